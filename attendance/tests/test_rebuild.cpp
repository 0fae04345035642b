#include "attendance/counterrebuild.h"
#include "attendance/counters.h"
#include "attendancefixture.h"
#include "refusewrite.h"
#include "runtime/msgbox.h"

#include <functional>

using namespace qevra;
using namespace qevra::attendance;
using namespace qevra::attendance::test;
using qevra::db::Database;

namespace {

// Records the boxes and lets a test act when one is shown.
class Boxes : public ScriptedMessages {
public:
    Boxes() : m_previous(messageBoxes()) { setMessageBoxes(this); }
    ~Boxes() override { setMessageBoxes(m_previous); }
    std::function<void(QChar kind, const QString &message)> onShow;
    int show(QChar kind, const QString &title, const QString &message, int defaultButton) override
    {
        if (onShow)
            onShow(kind, message);
        return ScriptedMessages::show(kind, title, message, defaultButton);
    }
    QStringList messages() const { return said(); }

private:
    MessageBoxes *m_previous;
};

const QDate kMarch1(2025, 3, 1), kMarch31(2025, 3, 31);

class Rebuild : public AttendanceStore {
protected:
    void SetUp() override
    {
        AttendanceStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // E001 and E002 at work, E003 left; every counter holds an old value.
        for (const char *no : {"E001", "E002", "E003", "E004"}) {
            QVariantMap m{{"salesno", no}, {"tyear", num("2")}, {"tmonth", num("7")}, {"spdaydue", num("12")}};
            for (const Counter &c : counters())
                m.insert(QString(c.counter), num("3"));
            if (QLatin1StringView(no) == QLatin1StringView("E003"))
                m.insert(QStringLiteral("leftdate"), QDate(2025, 1, 31));
            insert(u"SALES", m);
        }
    }
    CounterRebuild request(bool rebuild, bool updateDue = false)
    {
        CounterRebuild r;
        r.fromEmployee = QStringLiteral("E001");
        r.toEmployee = QStringLiteral("E003");
        r.from = kMarch1;
        r.to = kMarch31;
        r.rebuild = rebuild;
        r.updateDue = updateDue;
        return r;
    }
    Boxes boxes;
};

} // namespace

TEST_P(Rebuild, ResetLeavesLeaversAndOthersAlone)
{
    EXPECT_EQ(rebuildCounters(*db, request(false)), RebuildOutcome::Done);
    for (const Counter &c : rebuiltCounters())
        EXPECT_EQ(salesValue("E001", c.counter.data()), Decimal(0)) << c.counter.data();
    EXPECT_EQ(salesValue("E001", "spday"), Decimal(3)); // the box unticked
    EXPECT_EQ(salesValue("E002", "ot4h"), Decimal(0));
    EXPECT_EQ(salesValue("E003", "workday"), Decimal(3)); // has left
    EXPECT_EQ(salesValue("E004", "workday"), Decimal(3)); // outside the range
    EXPECT_EQ(boxes.messages(), (QStringList{QStringLiteral("C處理中,請稍待"), QStringLiteral("S資料計算完成")}));

    EXPECT_EQ(rebuildCounters(*db, request(false, true)), RebuildOutcome::Done);
    EXPECT_EQ(salesValue("E001", "spday"), Decimal(0));
    EXPECT_EQ(salesValue("E003", "spday"), Decimal(3));
}

TEST_P(Rebuild, CountersBecomeTheTotalsOfThePeriod)
{
    line("E001", QDate(2025, 3, 3), "A", {{"workday", "1"}, {"ot1h", "2.5"}, {"latert", "1"}, {"spday", "0.5"}, {"dother2", "0.25"}});
    line("E001", QDate(2025, 3, 4), "B", {{"workday", "0.5"}, {"ot1h", "1.25"}, {"sday", "0.5"}, {"ud1day", "1"}});
    line("E001", QDate(2025, 4, 1), "A", {{"workday", "1"}}); // after the period
    line("E003", QDate(2025, 3, 3), "A", {{"workday", "1"}}); // has left: rebuilt all the same
    line("E009", QDate(2025, 3, 3), "A", {{"workday", "1"}}); // not in SALES
    EXPECT_EQ(rebuildCounters(*db, request(true)), RebuildOutcome::Done);
    EXPECT_EQ(salesValue("E001", "workday"), dec("1.5"));
    EXPECT_EQ(salesValue("E001", "ot1h"), dec("3.75"));
    EXPECT_EQ(salesValue("E001", "latert"), Decimal(1));
    EXPECT_EQ(salesValue("E001", "sday"), dec("0.5"));
    EXPECT_EQ(salesValue("E001", "spdayt"), dec("0.5"));
    EXPECT_EQ(salesValue("E001", "dother2"), dec("0.25"));
    EXPECT_EQ(salesValue("E001", "ot4h"), Decimal(0));
    EXPECT_EQ(salesValue("E001", "spday"), Decimal(3)); // the box unticked
    EXPECT_EQ(salesValue("E002", "workday"), Decimal(3)); // no line in the period: as it was
    EXPECT_EQ(salesValue("E003", "workday"), Decimal(1));
    EXPECT_EQ(boxes.messages().last(), QStringLiteral("S資料計算完成"));

    // A reversed period changes nothing.
    line("E001", QDate(2025, 3, 5), "A", {{"workday", "1"}});
    CounterRebuild reversed = request(true);
    std::swap(reversed.from, reversed.to);
    EXPECT_EQ(rebuildCounters(*db, reversed), RebuildOutcome::Done);
    EXPECT_EQ(salesValue("E001", "workday"), dec("1.5"));
}

TEST_P(Rebuild, SpecialLeaveDue)
{
    line("E001", QDate(2025, 3, 3), "A", {{"spday", "1.5"}});
    line("E002", QDate(2025, 3, 3), "A", {{"spday", "2"}});
    // No TYM row at or below the service: minus what was taken.
    EXPECT_EQ(rebuildCounters(*db, request(true, true)), RebuildOutcome::Done);
    EXPECT_EQ(salesValue("E001", "spday"), dec("-1.5"));

    insert(u"TYM", {{"ymno", "0300"}, {"spday", num("14")}});
    insert(u"TYM", {{"ymno", "0100"}, {"spday", num("7")}});
    insert(u"TYM", {{"ymno", "0200"}, {"spday", num("10")}});
    EXPECT_EQ(rebuildCounters(*db, request(true, true)), RebuildOutcome::Done);
    EXPECT_EQ(salesValue("E001", "spday"), dec("8.5")); // 2 years 7 months: the row "0200"
    EXPECT_EQ(salesValue("E002", "spday"), Decimal(8));
    EXPECT_EQ(salesValue("E001", "spdayt"), dec("1.5"));

    CounterRebuild own = request(true, true);
    own.dueFromEmployee = true; // the setting "1": the employee's spdaydue
    EXPECT_EQ(rebuildCounters(*db, own), RebuildOutcome::Done);
    EXPECT_EQ(salesValue("E001", "spday"), dec("10.5"));
}

TEST_P(Rebuild, AnOverflowingTotalWritesNothing)
{
    line("E001", QDate(2025, 3, 3), "A", {{"workday", "1"}});
    line("E002", QDate(2025, 3, 3), "A", {{"ot1h", "6000"}});
    line("E002", QDate(2025, 3, 4), "A", {{"ot1h", "6000"}});
    EXPECT_EQ(rebuildCounters(*db, request(true)), RebuildOutcome::Overflow);
    EXPECT_EQ(salesValue("E001", "workday"), Decimal(3));
    EXPECT_EQ(salesValue("E002", "ot1h"), Decimal(3));
    const QString last = boxes.messages().last();
    EXPECT_TRUE(last.contains(QStringLiteral("E002")) && last.contains(QStringLiteral("ot1h"))) << last.toStdString();
    EXPECT_FALSE(boxes.messages().contains(QStringLiteral("S資料計算完成")));
}

TEST_P(Rebuild, AFailedWriteShowsOneMessageAndChangesNothing)
{
    line("E001", QDate(2025, 3, 3), "A", {{"workday", "1"}});
    line("E002", QDate(2025, 3, 3), "A", {{"workday", "1"}});
    // Refuses any change of E002's row, so the write fails after E001's.
    ASSERT_NO_FATAL_FAILURE(attendance::test::refuseSalesUpdatesOfE002(*db));
    EXPECT_EQ(rebuildCounters(*db, request(true)), RebuildOutcome::NotSaved);
    EXPECT_EQ(salesValue("E001", "workday"), Decimal(3));
    EXPECT_EQ(boxes.messages(), (QStringList{QStringLiteral("C處理中,請稍待"), QStringLiteral("S存檔不成功,請重新計算!")}));
}

// More employees than one write statement carries.
TEST_P(Rebuild, ManyEmployeesInBatches)
{
    ASSERT_TRUE(db->transaction());
    for (int i = 0; i < 620; ++i) {
        const QString no = QStringLiteral("F%1").arg(i, 4, 10, QChar(u'0'));
        insert(u"SALES", {{"salesno", no}});
        insert(u"WKDITEM", {{"salesno", no}, {"tradedate", QDate(2025, 3, 3)},
                            {"workday", QVariant::fromValue(Decimal::fromUnits(i, 2))}});
    }
    ASSERT_TRUE(db->commit());
    CounterRebuild r = request(true);
    r.fromEmployee = QStringLiteral("F");
    r.toEmployee = QStringLiteral("FZ");
    EXPECT_EQ(rebuildCounters(*db, r), RebuildOutcome::Done);
    EXPECT_EQ(salesValue("F0000", "workday"), Decimal(0));
    EXPECT_EQ(salesValue("F0499", "workday"), dec("4.99"));
    EXPECT_EQ(salesValue("F0500", "workday"), dec("5"));
    EXPECT_EQ(salesValue("F0619", "workday"), dec("6.19"));
    EXPECT_EQ(salesValue("E001", "workday"), Decimal(3));
}

// Every employee's counters in one statement per chunk of employees, counted
// like every other: as many reads and writes for ten employees as for two.
TEST_P(Rebuild, StatementsStayFlatAsEmployeesGrow)
{
    auto rebuildOf = [&](const char *prefix, int employees) {
        for (int i = 0; i < employees; ++i) {
            const QString no = QString::fromLatin1(prefix) + QString::number(i);
            insert(u"SALES", {{"salesno", no}, {"tyear", num("2")}, {"tmonth", num("7")}});
            insert(u"WKDITEM", {{"salesno", no}, {"tradedate", QDate(2025, 3, 3)}, {"workday", num("1")}, {"spday", num("0.5")}});
        }
        CounterRebuild r = request(true, true);
        r.fromEmployee = QString::fromLatin1(prefix);
        r.toEmployee = QString::fromLatin1(prefix) + u'Z';
        db->resetStatements();
        EXPECT_EQ(rebuildCounters(*db, r), RebuildOutcome::Done);
        return db->statements();
    };
    const db::StatementCounts two = rebuildOf("G", 2), ten = rebuildOf("H", 10);
    EXPECT_EQ(two.update, 1);
    EXPECT_EQ(ten, two);
    EXPECT_EQ(salesValue("H9", "workday"), Decimal(1));
    EXPECT_EQ(salesValue("H9", "spdayt"), dec("0.5"));
    EXPECT_EQ(salesValue("G0", "workday"), Decimal(1));
}

// A slip saved by another station while the rebuild runs is counted exactly
// once: one that holds the counters first is waited for and counted, one that
// comes while the rebuild holds them waits and is applied after it.
TEST_P(Rebuild, ASlipSavedMeanwhileIsCountedOnce)
{
    Database *other = station();
    ASSERT_TRUE(other);
    line("E001", QDate(2025, 3, 3), "A", {{"workday", "1"}});

    // The other station's slip save: under the counters lock, its line and
    // the change of the employee's counter in one transaction.
    auto beginSlip = [&](const QDate &day) {
        ASSERT_TRUE(CountersLock::tryLock(*other));
        ASSERT_TRUE(other->transaction());
        line(*other, "E001", day, "A", {{"workday", "1"}});
        ASSERT_TRUE(other->exec(QStringLiteral("UPDATE \"SALES\" SET \"workday\" = \"workday\" + 1 WHERE \"salesno\" = 'E001'")));
    };
    auto endSlip = [&] {
        ASSERT_TRUE(other->commit());
        CountersLock::unlock(*other);
    };

    beginSlip(QDate(2025, 3, 4));
    bool refusedDuringRebuild = false;
    boxes.onShow = [&](QChar kind, const QString &message) {
        if (message.contains(QStringLiteral("鎖定")))
            endSlip(); // the rebuild waits for the slip in progress
        if (kind == u'C')
            refusedDuringRebuild = !CountersLock::tryLock(*other);
    };
    EXPECT_EQ(rebuildCounters(*db, request(true)), RebuildOutcome::Done);
    EXPECT_TRUE(refusedDuringRebuild);
    EXPECT_EQ(salesValue("E001", "workday"), Decimal(2)); // both lines, the slip's once

    boxes.onShow = nullptr;
    beginSlip(QDate(2025, 3, 5)); // after the rebuild: applied to its result
    endSlip();
    EXPECT_EQ(salesValue("E001", "workday"), Decimal(3));
    EXPECT_EQ(rebuildCounters(*db, request(true)), RebuildOutcome::Done);
    EXPECT_EQ(salesValue("E001", "workday"), Decimal(3));
}

QEVRA_BOTH_BACKENDS(Rebuild);
