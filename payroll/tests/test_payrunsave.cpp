// The save of a payroll run and the deletion of a month on both back ends:
// numbering in one block, the double-pay guard, the supplementary premium,
// the zero premium lines, refusals, a failed save, two stations at once and a
// station killed during its save.
#include "database/catalogue.h"
#include "payroll/packedpay.h"
#include "payroll/payrunsave.h"
#include "payroll/tests/payvalues.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/stations.h"
#include "testsupport/tablefixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>

namespace qevra::payroll {
namespace {

using namespace Qt::StringLiterals;
using db::test::dec;
using db::test::num;

// Every table the tests of this fixture read or write. makeTables looks each name up in the
// catalogue, so a name added here must be one that db::findTable knows.
const char *const kTables[] = {"SALES", "SITEM", "STERM", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SEQNO", "WKPAY", "WKPITEM"};

// A pay line of one unit: price and saleprice get the same amount and the quantity is 1. Marks,
// number and month stay empty, so whatever a stored line carries there was filled in by the save.
PayRecordLine line(const char *code, int amount)
{
    PayRecordLine l;
    l.sitemno = QString::fromLatin1(code);
    l.price = Decimal(amount);
    l.saleprice = Decimal(amount);
    l.tradeqty = Decimal(1);
    return l;
}

// A computed but unsaved record of January 2026, paid on 5 February, the same pay date as
// monthSave(). It has no number yet, which is what the tests check after a refused or failed save.
PayRecord record(const char *who, std::vector<PayRecordLine> adds, std::vector<PayRecordLine> deds = {})
{
    PayRecord r;
    r.salesno = QString::fromLatin1(who);
    r.tradedate = QDate(2026, 2, 5);
    r.pmonth = QStringLiteral("202601  ");
    r.bpdate = QDate(2026, 1, 1);
    r.epdate = QDate(2026, 1, 31);
    r.additions = std::move(adds);
    r.deductions = std::move(deds);
    // Must come after both line lists are in place, because the totals are settled from the lines.
    // Packed records whose totals do not agree with their lines are refused by the save.
    r.settle();
    return r;
}

// Premium settings with round limits that make the expected amounts easy to follow by hand: a base
// of 30,000 at 2.11 percent gives 633, a base of 50,000 gives 1,055, and the cap of 10,000,000
// gives 211,000.
insurance::PremiumSettings premiumOn()
{
    insurance::PremiumSettings s;
    s.on = true;
    s.floor = Decimal(20000);
    s.cap = Decimal(10000000);
    s.rate = dec("2.11");
    s.multiple = Decimal(4);
    s.internalDeduction = true;
    s.periodEnd = QDate(2025, 12, 31);
    s.premiumItem = QStringLiteral("P01");
    s.basicWage = Decimal(28590);
    return s;
}

// A save of the fixture's month, as the window fills it.
PayRunSave monthSave()
{
    PayRunSave s;
    s.pmonth = QStringLiteral("202601  ");
    s.payday = QDate(2026, 2, 5);
    // Deliberately six characters long, a year and a month: the first test checks that only "2026"
    // reaches the stored record.
    s.taxyear = QStringLiteral("202601");
    s.prefix = QStringLiteral("A");
    // The choice, the shown numbers and the premium settings are left at their defaults. A test
    // that needs the premium or an answer to records on file sets them on its own copy.
    s.premiumStart = QDate(2026, 1, 1);
    s.premiumEnd = QDate(2026, 12, 31);
    return s;
}

// Returns void because ASSERT_TRUE can only be used in a function without a return value. A table
// that cannot be created is named in the failure.
void makeTables(db::Database &db)
{
    for (const char *t : kTables)
        ASSERT_TRUE(db.createTable(*db::findTable(QString::fromLatin1(t)))) << t;
}

// Asks as the window does: the records on file, the clerk's answer, the save;
// asked again when another station changed the month meanwhile.
template <class Records>
PayRunSaveResult saveAnswering(db::Database &db, Records &records, PayRunSave save, ExistingChoice answer)
{
    // Works on its own copy of the save, so the choice and the shown numbers set below do not
    // reach the caller's object. The template lets plain vectors and PackedPayRecords go through
    // the same steps.
    auto existing = existingPay(db, records, save);
    if (!existing)
        return {};
    // The number of rounds is bounded so that two stations which keep changing the month under
    // each other end in a failed test and not in an endless loop.
    for (int round = 0; round < 20; ++round) {
        // With nothing on file there is no question to answer, so the choice is None whatever the
        // caller passed. It is worked out again each round, as the other station may have added
        // the first records meanwhile.
        save.choice = existing->empty() ? ExistingChoice::None : answer;
        // The save is told which records the clerk saw when answering. If other ones are on file
        // by then it returns Changed with the current list, and the next round answers for that
        // list.
        save.shown = numbersOf(*existing);
        PayRunSaveResult r = savePayRun(db, records, save);
        if (r.status != PayRunSaveResult::Status::Changed)
            return r;
        *existing = r.existing;
    }
    return {};
}

// Each test runs once per back end, and GetParam() tells which one. SetUp creates the payroll
// tables and the items but no counter row and no employees, so a test adds those it needs before
// its first save.
class PayRunSaving : public db::test::Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function. Without
        // this check the lines below would go on to use the database of a store that was not set
        // up.
        if (IsSkipped() || HasFatalFailure())
            return;
        makeTables(*db);
        // The additions. The sign in itemtype sets them apart from the deductions below, and the
        // STERM rows then give some of them their marks.
        for (const char *a : {"A01", "B01", "B02"})
            insert(u"SITEM", {{"sitemno", a}, {"itemtype", "+"}});
        for (const char *d : {"T01", "P01", "D09"})
            insert(u"SITEM", {{"sitemno", d}, {"itemtype", "-"}});
        // B01 a bonus, B02 left out of the employer's amount, D09 a bonus deduction.
        insert(u"STERM", {{"sitemno", "B01"}, {"bonusmark", 1}});
        insert(u"STERM", {{"sitemno", "B02"}, {"bossadd", 1}});
        insert(u"STERM", {{"sitemno", "D09"}, {"bonusmark", 1}});
    }
    void insert(QStringView table, const QVariantMap &values)
    {
        // insertRow returns the new row's id, and 0 means it failed. The database's own error is
        // printed, since a bad fixture row would otherwise show up only as a puzzling result later
        // in the test.
        ASSERT_NE(db->insertRow(table, values), 0) << db->lastError().toStdString();
    }
    // The field map is taken by value so that the employee number can be added without touching
    // the caller's map. Fields left out keep whatever the table gives them.
    void employee(const char *no, QVariantMap f = {})
    {
        f.insert(QStringLiteral("salesno"), QString::fromLatin1(no));
        insert(u"SALES", f);
    }
    // Adds a row and does not update one. Call it once per test, or clear SEQNO first as the
    // numbering test does, because counterValue() reads a single row.
    void counter(const char *value) { insert(u"SEQNO", {{"payseqno", value}}); }
    // The last number drawn, or an empty string when the counter has no row or cannot be read.
    QString counterValue()
    {
        auto c = db->selectTable(u"SEQNO");
        return c && c->rowCount() ? c->text(u"payseqno").trimmed() : QString();
    }
    // number:employee of PAY in number order.
    QStringList stored()
    {
        QStringList out;
        // Sorted by number through the payn order, so the result shows which employee got which
        // number and does not depend on the order in which the rows were written.
        auto c = db->selectTable(u"PAY", u"payn");
        for (c->first(); !c->eof(); c->skip())
            out << c->text(u"tradeno").trimmed() + u':' + c->text(u"salesno").trimmed();
        return out;
    }
    // number:item:amount:bonusmark:bossadd of a line table in row order.
    QStringList lines(QStringView table)
    {
        QStringList out;
        auto c = db->selectTable(table);
        // The first arg() call fills the three texts in one pass, and the two integers then take
        // the remaining places. A bonus line of 50,000 reads "A00001:B01:50000:1:0".
        for (c->first(); !c->eof(); c->skip())
            out << QStringLiteral("%1:%2:%3:%4:%5")
                       .arg(c->text(u"tradeno").trimmed(), c->text(u"sitemno").trimmed(),
                            Decimal::fromVariant(c->value(u"price")).toString())
                       .arg(c->value(u"bonusmark").toInt())
                       .arg(c->value(u"bossadd").toInt());
        return out;
    }
    std::optional<db::Cursor> payOf(const char *who)
    {
        // Filters by employee only, not by month or pay date. A test that has several records for
        // one employee would get the first in number order, so callers that rely on a single
        // record check rowCount() first.
        auto c = db->selectTable(u"PAY", u"payn",
                                 {db::Condition{QStringLiteral("salesno"), QStringLiteral("="), QString::fromLatin1(who)}});
        if (c)
            c->first();
        return c;
    }
    // Every stored row of the tables but its row id, in row order, as "table:value|value|...".
    QStringList rowsOf(std::initializer_list<const char *> tables)
    {
        QStringList out;
        for (const char *t : tables) {
            // Sorting by row id makes the order of writing part of the comparison: two saves that
            // store the same rows in a different order do not compare equal.
            auto c = db->query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"_recno\"").arg(QLatin1String(t)));
            for (const db::Cursor::Row &row : c->rows()) {
                QStringList v;
                for (qsizetype k = 0; k < row.values.size(); ++k)
                    if (c->columns()[k].name != u"_recno")
                        v << row.values[k].toString();
                out << QLatin1String(t) + u':' + v.join(u'|');
            }
        }
        return out;
    }
    int count(const char *table)
    {
        auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::Database::quote(QString::fromLatin1(table))));
        // A query that fails gives -1, so a test that expects 0 rows cannot pass just because the
        // table could not be read.
        return c ? c->value(0).toInt() : -1;
    }
    ScopedRunEnv env;
};

// The run is in the order E003, E001, E002 on purpose: numbers must follow the run and not the
// employee numbers. With the counter at A00041, E003 gets A00042, E001 A00043 and E002 A00044, and
// each line carries the number of its record.
TEST_P(PayRunSaving, NumbersAreOneBlockInRunOrderOnRecordsAndLines)
{
    struct Case {
        const char *counter;   // nullptr: no counter row yet
        QStringList numbers;
    };
    // A missing counter row and a row with an empty number are separate cases with the same
    // outcome: with prefix A, the first block starts at A00001.
    for (const Case &c : {Case{"A00041", {"A00042", "A00043", "A00044"}}, Case{nullptr, {"A00001", "A00002", "A00003"}},
                          Case{"", {"A00001", "A00002", "A00003"}}}) {
        SCOPED_TRACE(c.counter ? c.counter : "no row");
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"SEQNO\"")));
        // Clearing PAY matters as much as clearing the counter. A block starts above the highest
        // number on file, so A00044 left from the first case would push the second one to A00045.
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"PAY\"")));
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"PAYITEMA\"")));
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"PAYITEMB\"")));
        // A null pointer stands for no row at all, while an empty string still inserts a row with
        // an empty number.
        if (c.counter)
            counter(c.counter);
        std::vector<PayRecord> run = {record("E003", {line("A01", 100)}, {line("T01", 5)}),
                                      record("E001", {line("A01", 200), line("B01", 20)}),
                                      record("E002", {line("A01", 300)})};
        PayRunSave save = monthSave();
        const PayRunSaveResult r = savePayRun(*db, run, save);
        ASSERT_TRUE(r.ok()) << r.messageEn.toStdString();
        EXPECT_EQ(r.written, 3);
        EXPECT_EQ(stored(), (QStringList{c.numbers[0] + u":E003"_s, c.numbers[1] + u":E001"_s, c.numbers[2] + u":E002"_s}));
        EXPECT_EQ(lines(u"PAYITEMA"), (QStringList{c.numbers[0] + u":A01:100:0:0"_s, c.numbers[1] + u":A01:200:0:0"_s,
                                                   c.numbers[1] + u":B01:20:0:0"_s, c.numbers[2] + u":A01:300:0:0"_s}));
        EXPECT_EQ(lines(u"PAYITEMB"), QStringList{c.numbers[0] + u":T01:5:0:0"_s});
        // The counter holds the last number given out, not the next free one.
        EXPECT_EQ(counterValue(), c.numbers[2]);
        EXPECT_EQ(run[1].tradeno, c.numbers[1]) << "the run's records carry their numbers";
        // The income year is cut to its four characters.
        EXPECT_EQ(payOf("E001")->text(u"taxyear"), u"2026");
    }
}

// Four cases are refused for what the save was asked to do, and one fails after its rows were
// written. In each case no row is left in PAY or PAYITEMA and the records stay without numbers, so
// the same run can be saved again.
TEST_P(PayRunSaving, RefusedAndFailedSavesStoreNothing)
{
    counter("A00041");
    std::vector<PayRecord> run = {record("E001", {line("A01", 100)}), record("E002", {line("A01", 200)})};
    struct Case {
        const char *name;
        std::function<void(PayRunSave &)> set;
        PayRunSaveResult::Status status;
        const char16_t *message;
    };
    // Each case changes one thing on a fresh monthSave(), and the expected text is the start of
    // the message shown to the clerk.
    const Case cases[] = {
        {"stopped", [](PayRunSave &s) { s.stopped = true; }, PayRunSaveResult::Status::Refused, u"W計算未完成"},
        {"premium period reversed",
         [](PayRunSave &s) {
             s.premium = premiumOn();
             s.premiumStart = QDate(2026, 2, 1);
             s.premiumEnd = QDate(2026, 1, 1);
         },
         PayRunSaveResult::Status::Refused, u"W補充保費計算期間起日大於止日"},
        {"premium period empty",
         [](PayRunSave &s) {
             s.premium = premiumOn();
             s.premiumEnd = QDate();
         },
         PayRunSaveResult::Status::Refused, u"W補充保費計算期間空白"},
        {"premium rate unset",
         [](PayRunSave &s) {
             s.premium = premiumOn();
             s.premium.rate = Decimal();
         },
         PayRunSaveResult::Status::Refused, u"W補充保費設定未完成"},
        {"failure inside the transaction", [](PayRunSave &s) { s.beforeCommit = [](db::Database &) { return false; }; },
         PayRunSaveResult::Status::Failed, u"S存檔不成功,請重存!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PayRunSave save = monthSave();
        c.set(save);
        // A fresh copy for each case, so that a number wrongly written into a record by one case
        // could not hide in the next, and the untouched run is there for the retry at the end.
        std::vector<PayRecord> copy = run;
        const PayRunSaveResult r = savePayRun(*db, copy, save);
        EXPECT_EQ(r.status, c.status);
        // Only the start is compared because a failure may add a detail after the general text,
        // such as the field that was out of range.
        EXPECT_TRUE(r.message.startsWith(QString::fromUtf16(c.message))) << r.message.toStdString();
        EXPECT_EQ(count("PAY"), 0);
        EXPECT_EQ(count("PAYITEMA"), 0);
        EXPECT_TRUE(copy[0].tradeno.isEmpty()) << "the run is left as it was";
    }
    // The retry after the failure is stored under numbers drawn again. On
    // SQLite the rolled-back draw never left the station, so they are the
    // same; on a server the failed draw stays taken and leaves a gap.
    const PayRunSaveResult r = savePayRun(*db, run, monthSave());
    ASSERT_TRUE(r.ok());
    // Only the failure inside the transaction drew numbers; the refused cases took none. On a
    // server it used up A00042 and A00043 for its two records, so the retry starts at A00044.
    const QString first = GetParam() == db::Backend::Sqlite ? u"A00042"_s : u"A00044"_s;
    const QString second = GetParam() == db::Backend::Sqlite ? u"A00043"_s : u"A00045"_s;
    EXPECT_EQ(stored(), (QStringList{first + u":E001"_s, second + u":E002"_s}));
}

// A counter set back below numbers on file: the block would reuse one.
// A counter behind the numbers on file (a restore, an import, a hand edit):
// the block starts above the highest of them.
TEST_P(PayRunSaving, ABlockIsDrawnAboveTheNumbersOnFile)
{
    counter("A00001");
    // The record belongs to another employee and another month, so only its number matters here
    // and the double-pay guard has nothing to report. Counting on from A00001 would give A00002,
    // A00003 and A00004, and the second of these is taken.
    insert(u"PAY", {{"tradeno", "A00003"}, {"salesno", "OLD"}, {"pmonth", "202512"}});
    std::vector<PayRecord> run = {record("E001", {line("A01", 1)}), record("E002", {line("A01", 2)}),
                                  record("E003", {line("A01", 3)})};
    const PayRunSaveResult r = savePayRun(*db, run, monthSave());
    EXPECT_EQ(r.status, PayRunSaveResult::Status::Saved) << r.message.toStdString();
    EXPECT_EQ(stored(), (QStringList{u"A00003:OLD"_s, u"A00004:E001"_s, u"A00005:E002"_s, u"A00006:E003"_s}));
    // The counter catches up with the numbers actually used, so the next block continues from
    // A00006.
    EXPECT_EQ(counterValue(), u"A00006");
    EXPECT_EQ(count("PAYITEMA"), 3);
}

// A number has five digits after the prefix. From A99998 only A99999 is still free while three are
// needed, and the save must not store the one record that would fit.
TEST_P(PayRunSaving, ABlockPastTheLastNumberIsRefusedWhole)
{
    counter("A99998");
    // Takes the message box that the save raises, so that the test can read its text and does not
    // wait for somebody to close it.
    ScopedScriptedMessages boxes;
    std::vector<PayRecord> run = {record("E001", {line("A01", 1)}), record("E002", {line("A01", 2)}),
                                  record("E003", {line("A01", 3)})};
    const PayRunSaveResult r = savePayRun(*db, run, monthSave());
    EXPECT_EQ(r.status, PayRunSaveResult::Status::Failed);
    EXPECT_EQ(count("PAY"), 0);
    // The counter keeps its value on both back ends: a block that does not fit is never taken,
    // unlike the block of a save that fails later.
    EXPECT_EQ(counterValue(), u"A99998");
    // Stops here when no box was shown, because front() on an empty list is undefined.
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_TRUE(boxes.shown().front().message.contains(u"上限")) << boxes.shown().front().message.toStdString();
}

// One employee per rule, all saved in a single run, so the test also shows that the premium is
// worked out record by record and that nothing carries over from one to the next.
TEST_P(PayRunSaving, TheSupplementaryPremiumOfEachRecord)
{
    // bonuspay is the bonus already paid before this run and healinsu the insured amount. EX
    // differs from E120 only in the ahifree mark, so any difference in their results comes from
    // the exemption.
    for (auto [no, fields] : std::initializer_list<std::pair<const char *, QVariantMap>>{
             {"E100", {{"bonuspay", num(Decimal(100000))}, {"healinsu", num(Decimal(30000))}}},
             {"E120", {{"bonuspay", num(Decimal(120000))}, {"healinsu", num(Decimal(30000))}}},
             {"EX", {{"bonuspay", num(Decimal(120000))}, {"healinsu", num(Decimal(30000))}, {"ahifree", 1}}},
             {"PTNEG", {{"pttmark", 1}}},
             {"PT20K", {{"pttmark", 1}}},
             {"PTBIG", {{"pttmark", 1}}},
             {"LOW", {{"healinsu", num(Decimal(30000))}}}})
        employee(no, fields);
    counter("A00000");
    std::vector<PayRecord> run = {
        record("E100", {line("A01", 40000), line("B01", 50000), line("B02", 7000)}, {line("T01", 1000)}),
        record("E120", {line("A01", 40000), line("B01", 50000)}),
        record("EX", {line("A01", 40000), line("B01", 50000)}),
        record("PTNEG", {line("A01", 10000), line("B01", 1000)}, {line("D09", 3000)}),
        record("PT20K", {line("B01", 20000)}),
        record("PTBIG", {line("B01", 12000000)}),
        record("LOW", {line("A01", 40000), line("B01", 10000)}),
    };
    PayRunSave save = monthSave();
    save.premium = premiumOn();
    const PayRunSaveResult r = savePayRun(*db, run, save);
    ASSERT_TRUE(r.ok()) << r.messageEn.toStdString();

    struct Expect {
        const char *who;
        const char *addfmt;
        Decimal base, premium, tamount, bassamo, totbonus;
    };
    // In E100 the additions come to 97,000. B02's 7,000 is left out of bassamo, giving 90,000, and
    // the deduction T01 does not lower it. tamount is 97,000 less 1,000 less the premium of 633,
    // which is 95,367.
    const Expect expected[] = {
        // 100,000 before + 50,000 now - 4 x 30,000 = 30,000 above, under the bonus: base 30,000.
        {"E100", "62", Decimal(30000), Decimal(633), Decimal(97000 - 1000 - 633), Decimal(90000), Decimal(150000)},
        // 120,000 before: the excess equals the bonus, the whole bonus.
        {"E120", "62", Decimal(50000), Decimal(1055), Decimal(90000 - 1055), Decimal(90000), Decimal(170000)},
        // Exempt: nothing, the category as calculated.
        {"EX", "", Decimal(0), Decimal(0), Decimal(90000), Decimal(0), Decimal(0)},
        // Part-timer whose bonus deductions pass the additions: 63, base 0.
        {"PTNEG", "63", Decimal(0), Decimal(0), Decimal(8000), Decimal(11000), Decimal(0)},
        // Below the basic wage: no premium.
        {"PT20K", "63", Decimal(0), Decimal(0), Decimal(20000), Decimal(20000), Decimal(0)},
        // Capped at the highest base.
        {"PTBIG", "63", Decimal(10000000), Decimal(211000), Decimal(12000000 - 211000), Decimal(12000000), Decimal(0)},
        // Not above four times the insured amount: 62, base 0, no line.
        {"LOW", "62", Decimal(0), Decimal(0), Decimal(50000), Decimal(50000), Decimal(10000)},
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.who);
        auto p = payOf(e.who);
        ASSERT_TRUE(p && p->rowCount() == 1);
        EXPECT_EQ(p->text(u"addfmt").trimmed(), QString::fromLatin1(e.addfmt));
        EXPECT_EQ(Decimal::fromVariant(p->value(u"baddhifee")), e.base);
        EXPECT_EQ(Decimal::fromVariant(p->value(u"addhifee")), e.premium);
        EXPECT_EQ(Decimal::fromVariant(p->value(u"tamount")), e.tamount);
        EXPECT_EQ(Decimal::fromVariant(p->value(u"bassamo")), e.bassamo);
        EXPECT_EQ(Decimal::fromVariant(p->value(u"totbonus")), e.totbonus);
        // The premium must be in the stored totals as well: what is paid out still equals amount
        // less tax after the save has added its line.
        EXPECT_EQ(Decimal::fromVariant(p->value(u"amount")) - Decimal::fromVariant(p->value(u"tax")),
                  Decimal::fromVariant(p->value(u"tamount")));
        EXPECT_EQ(p->value(u"benddate").toDate(), QDate(2026, 12, 31));
        // The premium line exactly when there is a premium, never negative.
        const QString no = p->text(u"tradeno").trimmed();
        // The premium lines of this record alone. The colon after the number and the item keeps a
        // longer item code that starts with P01 from matching.
        QStringList premiumLines;
        for (const QString &l : lines(u"PAYITEMB"))
            if (l.startsWith(no + u":P01:"_s))
                premiumLines << l;
        if (e.premium.isZero())
            EXPECT_TRUE(premiumLines.isEmpty()) << premiumLines.join(u' ').toStdString();
        else
            EXPECT_EQ(premiumLines, QStringList{no + u":P01:"_s + e.premium.toString() + u":0:0"_s});
    }
    // The stored lines carry the marks of their items.
    const QString e100 = payOf("E100")->text(u"tradeno").trimmed();
    // The records were built without marks, so the 1s here come from the STERM rows of the
    // fixture: B01 is a bonus and B02 is left out of the employer's amount. A01 has no such row
    // and stays 0:0.
    const QStringList a = lines(u"PAYITEMA");
    EXPECT_TRUE(a.contains(e100 + u":B01:50000:1:0"_s));
    EXPECT_TRUE(a.contains(e100 + u":B02:7000:0:1"_s));
    EXPECT_TRUE(a.contains(e100 + u":A01:40000:0:0"_s));
    EXPECT_TRUE(lines(u"PAYITEMB").contains(payOf("PTNEG")->text(u"tradeno").trimmed() + u":D09:3000:1:0"_s));
}

// The removal of zero premium lines must be limited to the records being saved. A clean-up over
// the whole table would also change records of earlier months.
TEST_P(PayRunSaving, ZeroPremiumLinesGoOnlyFromThisRun)
{
    counter("A00010");
    // An earlier record with a zero premium line stays as it is.
    insert(u"PAY", {{"tradeno", "A00001"}, {"salesno", "E001"}, {"pmonth", "202512"}});
    insert(u"PAYITEMB", {{"tradeno", "A00001"}, {"salesno", "E001"}, {"sitemno", "P01"}, {"price", num(Decimal(0))}});
    std::vector<PayRecord> run = {record("E001", {line("A01", 100)}, {line("P01", 0), line("T01", 3)})};
    PayRunSave save = monthSave();
    save.premium = premiumOn();
    // Only the calculation is switched off; internalDeduction and premiumItem stay set. The zero
    // P01 line is still dropped, and T01 alone is stored under A00011.
    save.premium.on = false;
    ASSERT_TRUE(savePayRun(*db, run, save).ok());
    EXPECT_EQ(lines(u"PAYITEMB"), (QStringList{u"A00001:P01:0:0:0"_s, u"A00011:T01:3:0:0"_s}));
}

// Goes through every answer to a month already on file, in sequence: each part builds on the
// records that the part before it left.
TEST_P(PayRunSaving, AMonthIsNeverPaidTwice)
{
    for (const char *e : {"E001", "E002"})
        employee(e, {{"bonuspay", num(Decimal(100000))}, {"healinsu", num(Decimal(30000))}});
    counter("A00000");
    // Builds the run anew for each part, because a save writes numbers and premium lines into the
    // records it is given.
    auto calc = [] {
        return std::vector<PayRecord>{record("E001", {line("A01", 100), line("B01", 50000)}),
                                      record("E002", {line("A01", 200)})};
    };
    PayRunSave save = monthSave();
    save.premium = premiumOn();
    std::vector<PayRecord> first = calc();
    ASSERT_TRUE(saveAnswering(*db, first, save, ExistingChoice::Replace).ok());
    ASSERT_EQ(stored(), (QStringList{u"A00001:E001"_s, u"A00002:E002"_s}));
    // E001 had 633 on the first save; N leaves the record being replaced out,
    // so the second save charges the same.
    EXPECT_EQ(Decimal::fromVariant(payOf("E001")->value(u"addhifee")), Decimal(633));

    // Without an answer the guard refuses and names the records on file.
    std::vector<PayRecord> again = calc();
    // Left without a choice and without shown numbers, as if the clerk had never been asked.
    PayRunSave unasked = save;
    const PayRunSaveResult changed = savePayRun(*db, again, unasked);
    ASSERT_EQ(changed.status, PayRunSaveResult::Status::Changed);
    ASSERT_EQ(changed.existing.size(), 2u);
    EXPECT_EQ(changed.existing[0].tradeno, u"A00001");

    // Replace: the old records and their lines go in the same transaction.
    ASSERT_TRUE(saveAnswering(*db, again, save, ExistingChoice::Replace).ok());
    // Replacing draws a new block and does not reuse A00001 and A00002.
    EXPECT_EQ(stored(), (QStringList{u"A00003:E001"_s, u"A00004:E002"_s}));
    EXPECT_EQ(Decimal::fromVariant(payOf("E001")->value(u"addhifee")), Decimal(633));
    for (const QString &l : lines(u"PAYITEMA") + lines(u"PAYITEMB"))
        EXPECT_TRUE(l.startsWith(u"A00003") || l.startsWith(u"A00004")) << l.toStdString();

    // Leave out: employees already paid are not saved again; a new one is.
    std::vector<PayRecord> third = calc();
    third.push_back(record("E003", {line("A01", 300)}));
    const PayRunSaveResult left = saveAnswering(*db, third, save, ExistingChoice::LeaveOut);
    ASSERT_TRUE(left.ok());
    // Records left out take no number: the block is only as long as the records really saved, so
    // E003 gets A00005 right after A00004.
    EXPECT_EQ(left.leftOut, 2);
    EXPECT_EQ(stored(), (QStringList{u"A00003:E001"_s, u"A00004:E002"_s, u"A00005:E003"_s}));

    // Another instalment of the month is no clash.
    std::vector<PayRecord> second = calc();
    PayRunSave instalment = save;
    // The instalment is set on the save and on each record, so that both describe the same second
    // payment of the month.
    instalment.paytype = 2;
    for (PayRecord &r : second)
        r.paytype = 2;
    auto existing = existingPay(*db, second, instalment);
    ASSERT_TRUE(existing);
    EXPECT_TRUE(existing->empty());
}

// Without the premium step a calculated run's packed records are written
// straight from their bytes: the rows stored and the records held afterwards
// are those of the same records saved plainly, whatever their texts.
TEST_P(PayRunSaving, PackedRecordsWithoutThePremiumStoreWhatPlainOnesStore)
{
    for (const char *e : {"E001", "E002", "E003"})
        employee(e);
    // Returns an equal run on each call, as the plain and the packed save both change what they
    // are given. The texts and figures set below cover fields that record() leaves empty, among
    // them text outside ASCII and a fraction.
    auto computed = [] {
        std::vector<PayRecord> r = {
            record("E001", {line("A01", 40000), line("B01", 50000)}, {line("T01", 1000), line("P01", 0)}),
            record("E002", {line("A01", 200)}),
            record("E003", {line("A01", 300), line("A02", 5)}, {line("P01", 0), line("T01", 3)}),
        };
        r[0].deptno = u"D1"_s;
        r[0].deptname = u"管理部"_s;
        r[0].additions[1].remark = u"年終獎金 12 月"_s;
        r[0].additions[1].unit = u"月"_s;
        r[1].other1 = u"W0001"_s;   // written as held, either way
        r[2].attendance = {{u"awkday"_s, Decimal(21)}, {u"dayoff"_s, dec("1.5")}};
        r[2].lmonth[0] = u"202512"_s;
        return r;
    };
    PayRunSave save = monthSave();
    save.premium.internalDeduction = true;   // the zero premium lines go, the module off
    save.premium.premiumItem = u"P01"_s;
    auto rows = [&] { return rowsOf({"PAY", "PAYITEMA", "PAYITEMB"}); };
    // What a record holds in memory after the save, as one text. A row id is shown only as present
    // or absent, since the two saves may get different ids for the same line.
    auto held = [](const PayRecord &r) {
        QStringList out{r.tradeno, r.salesno, r.taxyear, r.other1, r.other2, r.deptname, r.amountb.toString()};
        for (const auto *lines : {&r.additions, &r.deductions})
            for (const PayRecordLine &l : *lines)
                out << l.sitemno + u'/' + l.remark + u'/' + l.unit + u'/' + l.tradeno + u'/' + l.taxyear + u'/'
                           + l.pmonth + u'/' + l.salesno + u'/' + l.tradedate.toString(Qt::ISODate) + u'/'
                           + (l.recno > 0 ? u"id"_s : u"none"_s);
        return out.join(u' ');
    };
    counter("A00000");
    std::vector<PayRecord> plain = computed();
    ASSERT_TRUE(saveAnswering(*db, plain, save, ExistingChoice::Replace).ok());
    const QStringList plainRows = rows();
    // Three records, five additions (2 + 1 + 2) and two deductions: the T01 lines of E001 and
    // E003.
    ASSERT_EQ(plainRows.size(), 3 + 5 + 2);   // the zero P01 lines left out

    for (const char *t : {"PAY", "PAYITEMA", "PAYITEMB"})
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t))));
    // Sets the counter back so that the packed save draws the same numbers as the plain one.
    // Otherwise every row would differ in its number.
    ASSERT_TRUE(db->exec(u"UPDATE \"SEQNO\" SET payseqno = 'A00000'"_s));
    PackedPayRecords packed(computed());
    const PayRunSaveResult r = saveAnswering(*db, packed, save, ExistingChoice::Replace);
    ASSERT_TRUE(r.ok()) << r.messageEn.toStdString();
    EXPECT_EQ(rows(), plainRows);
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(held(packed.at(i)), held(plain[i])) << i;
    // The row ids held are the stored ones.
    auto p = payOf("E001");
    ASSERT_TRUE(p && p->rowCount() == 1);
    EXPECT_EQ(packed.at(0).recno, p->recno());

    // A record whose totals are not its lines' is refused, nothing stored, nothing changed.
    for (const char *t : {"PAY", "PAYITEMA", "PAYITEMB"})
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t))));
    std::vector<PayRecord> wrong = computed();
    // Changed after record() has settled the totals, so amounta no longer agrees with the record's
    // single line of 200.
    wrong[1].amounta = Decimal(1);
    PackedPayRecords bad(wrong);
    const PayRunSaveResult refused = saveAnswering(*db, bad, save, ExistingChoice::Replace);
    EXPECT_EQ(refused.status, PayRunSaveResult::Status::Failed);
    EXPECT_TRUE(refused.message.contains(u"薪資單合計與明細不符"_s)) << refused.message.toStdString();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(bad.at(0).tradeno.isEmpty());
}

// Packed lines written from their bytes over several chunks: values cut to
// their fields' widths, rounded to their places, whole and fractional, at
// the edges of their fields, stored as the same records saved plainly; a
// value refused in the last record, after chunks went to the database,
// leaves nothing stored and the records as they were, either way.
TEST_P(PayRunSaving, PackedLinesAreCutRoundedAndRefusedAsPlainOnes)
{
    // Each record has two additions, so this makes 160 rows in PAYITEMA. Lower it only if the
    // lines still fill more than one chunk; otherwise the late refusal below would no longer come
    // after rows were sent.
    constexpr int kRecords = 80;   // past a chunk of each table on SQLite
    auto computed = [](const char *refused) {
        std::vector<PayRecord> out;
        for (int i = 0; i < kRecords; ++i) {
            PayRecordLine odd = line("B01", 0);
            odd.price = dec(i % 2 ? "1234.5" : "-99999999");
            // The refused quantity goes into the last record only, so that everything before it is
            // valid and has been written by the time the save fails.
            odd.tradeqty = i == kRecords - 1 && refused ? dec(refused) : dec(i % 3 ? "1.23456" : "8");
            odd.saleprice = dec(i % 2 ? "-0.00005" : "150.25");
            // Between 4 and 60 characters, in steps of 4. From the sixth repeat on the text is
            // longer than its field, which holds 20 characters, so both cut and uncut remarks
            // occur.
            odd.remark = QStringLiteral("年終獎金").repeated(1 + i % 15);
            odd.unit = i % 2 ? QStringLiteral("月份") : QStringLiteral("h ");
            PayRecordLine whole = line("A01", 99999999 - i);
            whole.saleprice = Decimal(30000);
            // The temporary byte array lives until the whole call is finished, so the pointer
            // stays valid while record() copies the text.
            PayRecord r = record(QStringLiteral("E%1").arg(i, 3, 10, QChar(u'0')).toLatin1().constData(),
                                 {whole, odd}, {line("P01", 0), line("T01", i)});
            out.push_back(r);
        }
        return out;
    };
    PayRunSave save = monthSave();
    save.premium.internalDeduction = true;   // the zero premium lines go
    save.premium.premiumItem = u"P01"_s;
    auto rows = [&] { return rowsOf({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC"}); };
    // Empties the tables and sets the counter back, so that every save in this test starts at
    // A00001 and its rows can be compared directly.
    auto clear = [&] {
        for (const char *t : {"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC"})
            ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t))));
        ASSERT_TRUE(db->exec(u"UPDATE \"SEQNO\" SET payseqno = 'A00000'"_s));
    };
    counter("A00000");
    std::vector<PayRecord> plain = computed(nullptr);
    ASSERT_TRUE(saveAnswering(*db, plain, save, ExistingChoice::Replace).ok());
    const QStringList plainRows = rows();
    // Per record one PAY row, two additions, one deduction and one PAYDOC row, 400 in all. The
    // first record's T01 line has the amount 0 and is still counted: only zero lines of the
    // premium item are dropped.
    ASSERT_EQ(plainRows.size(), kRecords * (1 + 2 + 1 + 1));
    // tradeqty saleprice unit price remark of the odd lines of two records.
    auto odd = [&](const char *no) {
        auto c = db->query(u"SELECT tradeqty, saleprice, unit, price, remark FROM \"PAYITEMA\" WHERE tradeno = ? AND sitemno = 'B01'"_s,
                           {QString::fromLatin1(no)});
        // An empty text when the line is missing or stored twice, which no expected text below
        // matches.
        if (!c || c->rowCount() != 1)
            return QString();
        const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(0))].values;
        auto number = [](const QVariant &x) {   // without trailing zeros
            QString t = Decimal::fromVariant(x).toString();
            // The point is checked first so that whole numbers keep their zeros: "150.2500"
            // becomes "150.25" and "8.0000" becomes "8", but "100" stays as it is. This makes the
            // text the same however many places a back end returns.
            while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
                t.chop(1);
            return t;
        };
        return QStringList{number(v[0]), number(v[1]), v[2].toString().trimmed(), number(v[3]), v[4].toString().trimmed()}
            .join(u' ');
    };
    auto oddId = [&](const QString &no) {
        auto c = db->selectTable(u"PAYITEMA", {}, {db::Condition{u"tradeno"_s, u"="_s, no}, db::Condition{u"sitemno"_s, u"="_s, u"B01"_s}});
        if (!c || c->rowCount() != 1)
            return qint64(-1);
        c->first();
        return c->recno();
    };
    // Record 1. The quantity 1.23456 is rounded to four places, -0.00005 goes away from zero to
    // -0.0001, the two-character unit is cut to one, and 1234.5 becomes 1235 because the price has
    // no decimal places. The remark of 8 characters fits.
    EXPECT_EQ(odd("A00002"), u"1.2346 -0.0001 月 1235 年終獎金年終獎金"_s);
    // Record 14, whose remark was repeated 15 times: 60 characters are cut to 20, which is five
    // repeats. The price -99999999 is stored unchanged.
    EXPECT_EQ(odd("A00015"), u"1.2346 150.25 h -99999999 "_s + QStringLiteral("年終獎金").repeated(5));
    clear();
    PackedPayRecords packed(computed(nullptr));
    const PayRunSaveResult r = saveAnswering(*db, packed, save, ExistingChoice::Replace);
    ASSERT_TRUE(r.ok()) << r.messageEn.toStdString();
    EXPECT_EQ(rows(), plainRows);
    for (size_t i = 0; i < plain.size(); ++i) {
        const PayRecord held = packed.at(i);
        EXPECT_EQ(held.tradeno, plain[i].tradeno) << i;
        // The zero P01 line is gone from the packed record too, and T01 is left.
        EXPECT_EQ(held.deductions.size(), 1u) << i;
        EXPECT_EQ(held.additions.at(1).remark, plain[i].additions.at(1).remark) << i;   // held as computed
        EXPECT_EQ(held.additions.at(1).recno, oddId(held.tradeno)) << i;
    }

    // The third value is below 1000000000 as given and reaches it only when rounded to four
    // places, so the limit has to hold for the rounded value and not just for the input.
    for (const char *refused : {"1000000000", "-100000000", "999999999.99995"}) {
        SCOPED_TRACE(refused);
        clear();
        std::vector<PayRecord> wrongPlain = computed(refused);
        PackedPayRecords wrongPacked(computed(refused));
        // Both saves are finished before the loop body first runs, because the list is built in
        // full, in the order written. The empty tables checked inside therefore cover the plain
        // and the packed save together.
        for (const PayRunSaveResult &w : {saveAnswering(*db, wrongPlain, save, ExistingChoice::Replace),
                                          saveAnswering(*db, wrongPacked, save, ExistingChoice::Replace)}) {
            EXPECT_EQ(w.status, PayRunSaveResult::Status::Failed);
            EXPECT_TRUE(w.message.endsWith(u"\nvalue out of range for PAYITEMA.tradeqty"_s)) << w.message.toStdString();
            EXPECT_TRUE(rows().isEmpty());
        }
        EXPECT_TRUE(wrongPlain.front().tradeno.isEmpty());
        EXPECT_TRUE(wrongPacked.at(0).tradeno.isEmpty());
        // The zero P01 line is still there beside T01: a failed save must not leave its removal
        // behind in the packed records.
        EXPECT_EQ(wrongPacked.at(0).deductions.size(), 2u);
    }
}

// Records that pay allowance-document lines, packed as the run holds them:
// the same rows and document marks as saved plainly; a line deleted or paid
// by another record meanwhile refuses the save whole, either way.
TEST_P(PayRunSaving, PackedRecordsPayingDocumentLinesStoreWhatPlainOnesStore)
{
    for (const char *e : {"E001", "E002", "E003"})
        employee(e);
    // One allowance document with a line for E001 and two for E003. E002 has none, so the run
    // mixes records with and without document lines.
    insert(u"WKPAY", {{"tradeno", "W0001"}, {"givetype", num(Decimal(1))}});
    for (const char *who : {"E001", "E003"})
        insert(u"WKPITEM", {{"tradeno", "W0001"}, {"salesno", who}, {"sitemno", "A05"}, {"payprice", num(Decimal(2000))},
                            {"datadate", QDate(2026, 1, 15)}});
    insert(u"WKPITEM", {{"tradeno", "W0001"}, {"salesno", "E003"}, {"sitemno", "A06"}, {"payprice", num(Decimal(70))},
                        {"datadate", QDate(2026, 1, 16)}});
    // Describes the document line that a record pays. Item, amount and date repeat those of the
    // WKPITEM row, which is how the run took them from the document.
    auto paying = [](const char *item, int amount, int day) {
        PaidLine p;
        p.docno = u"W0001"_s;
        p.sitemno = QString::fromLatin1(item);
        p.payprice = Decimal(amount);
        p.datadate = QDate(2026, 1, day);
        return p;
    };
    auto computed = [&] {
        std::vector<PayRecord> r = {
            record("E001", {line("A01", 40000), line("A05", 2000)}, {line("T01", 1000)}),
            record("E002", {line("A01", 200)}),
            record("E003", {line("A01", 300), line("A05", 2000), line("A06", 70)}, {line("T01", 3)}),
        };
        r[0].paid = {paying("A05", 2000, 15)};
        r[2].paid = {paying("A05", 2000, 15), paying("A06", 70, 16)};
        return r;
    };
    auto rows = [&] { return rowsOf({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC"}); };
    auto clear = [&] {
        for (const char *t : {"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC"})
            ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t))));
        ASSERT_TRUE(db->exec(u"UPDATE \"SEQNO\" SET payseqno = 'A00000'"_s));
    };
    const PayRunSave save = monthSave();
    counter("A00000");
    std::vector<PayRecord> plain = computed();
    ASSERT_TRUE(saveAnswering(*db, plain, save, ExistingChoice::Replace).ok());
    const QStringList plainRows = rows();
    // Every record leaves one mark, including E002 which pays no document line, and each of the
    // three paid lines adds a row.
    ASSERT_EQ(plainRows.filter(QRegularExpression(u"^PAYDOC:"_s)).size(), 3 + 3);   // a mark a record, a row a line
    clear();
    PackedPayRecords packed(computed());
    const PayRunSaveResult r = saveAnswering(*db, packed, save, ExistingChoice::Replace);
    ASSERT_TRUE(r.ok()) << r.messageEn.toStdString();
    EXPECT_EQ(rows(), plainRows);
    EXPECT_EQ(packed.at(2).paid.size(), 2u);
    EXPECT_EQ(packed.at(2).tradeno, u"A00003");

    // E003's A06 line deleted from the document meanwhile.
    clear();
    // The runs built below still claim to pay A06, as if they had been calculated before the line
    // was deleted.
    ASSERT_TRUE(db->exec(u"DELETE FROM \"WKPITEM\" WHERE sitemno = 'A06'"_s));
    std::vector<PayRecord> gonePlain = computed();
    PackedPayRecords gonePacked(computed());
    for (const PayRunSaveResult &g : {saveAnswering(*db, gonePlain, save, ExistingChoice::Replace),
                                      saveAnswering(*db, gonePacked, save, ExistingChoice::Replace)}) {
        EXPECT_EQ(g.status, PayRunSaveResult::Status::Refused);
        // The message names the document, the employee and the item, so the clerk can see which
        // line went. The lines of E001 and E002 are in order, yet nothing of them is stored.
        EXPECT_EQ(g.message, u"W津貼單W0001員工E003的A06已刪除,請清除計算後重新計算"_s);
        EXPECT_TRUE(rows().isEmpty());
    }
    EXPECT_TRUE(gonePacked.at(2).tradeno.isEmpty());

    // E001's A05 line paid by a record of another month meanwhile.
    std::vector<PayRecord> other = {record("E001", {line("A05", 2000)})};
    // Another month on purpose: the double-pay guard looks at the month being saved and finds
    // nothing there, so it is the document line itself that must stop the second payment.
    other[0].pmonth = u"202512  "_s;
    other[0].paid = {paying("A05", 2000, 15)};
    PayRunSave december = save;
    december.pmonth = u"202512  "_s;
    ASSERT_TRUE(savePayRun(*db, other, december).ok());
    const QString by = other[0].tradeno;
    std::vector<PayRecord> takenPlain = computed();
    PackedPayRecords takenPacked(computed());
    for (const PayRunSaveResult &t : {saveAnswering(*db, takenPlain, save, ExistingChoice::Replace),
                                      saveAnswering(*db, takenPacked, save, ExistingChoice::Replace)}) {
        EXPECT_EQ(t.status, PayRunSaveResult::Status::Refused);
        // A06 is still missing from the document at this point, but the message is about E001's
        // line, which comes first in the run.
        EXPECT_EQ(t.message, u"W津貼單W0001員工E001的A05已由薪資單"_s + by + u"發放,請清除計算後重新計算"_s);
        EXPECT_EQ(stored(), QStringList{by + u":E001"_s});
    }
}

// Packed records, as the run window holds them: a failed save leaves them as
// they were; a saved one carries what was stored (numbers, premium, lines
// added and removed, row ids); a record left out stays as computed.
TEST_P(PayRunSaving, PackedRecordsCarryWhatWasStored)
{
    employee("E001", {{"bonuspay", num(Decimal(100000))}, {"healinsu", num(Decimal(30000))}});
    employee("E002");
    employee("E003");
    counter("A00000");
    // Puts E002 on file for the month before the packed run is saved, so that the answer LeaveOut
    // has one record to leave out.
    std::vector<PayRecord> paid = {record("E002", {line("A01", 1)})};
    ASSERT_TRUE(savePayRun(*db, paid, monthSave()).ok());
    const std::vector<PayRecord> computed = {
        record("E001", {line("A01", 40000), line("B01", 50000)}, {line("T01", 1000)}),
        record("E002", {line("A01", 200)}),
        record("E003", {line("A01", 300), line("A02", 5)}, {line("P01", 0), line("T01", 3)}),
    };
    PackedPayRecords packed(computed);
    PayRunSave save = monthSave();
    save.premium = premiumOn();

    PayRunSave failing = save;
    // The hook returns false after the save has done its work, which rolls everything back. The
    // packed records must then show no trace of the numbers, premium or line changes.
    failing.beforeCommit = [](db::Database &) { return false; };
    EXPECT_EQ(saveAnswering(*db, packed, failing, ExistingChoice::LeaveOut).status, PayRunSaveResult::Status::Failed);
    for (size_t i = 0; i < computed.size(); ++i) {
        const PayRecord r = packed.at(i);
        EXPECT_TRUE(r.tradeno.isEmpty()) << i;
        EXPECT_EQ(r.deductions.size(), computed[i].deductions.size()) << i;
        EXPECT_EQ(r.tamount, computed[i].tamount) << i;
    }

    const PayRunSaveResult r = saveAnswering(*db, packed, save, ExistingChoice::LeaveOut);
    ASSERT_TRUE(r.ok()) << r.messageEn.toStdString();
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(r.leftOut, 1);
    ASSERT_EQ(packed.size(), 3u);
    const PayRecord left = packed.at(1);
    EXPECT_TRUE(left.tradeno.isEmpty());
    // A record that was not stored has no row id, so a later step can tell it from a saved one.
    EXPECT_EQ(left.recno, 0);
    EXPECT_EQ(left.additions.at(0).price, Decimal(200));

    // item:amount:bonusmark:row id of a record's stored lines, in row order.
    auto storedLines = [&](QStringView table, const QString &no) {
        QStringList out;
        auto c = db->selectTable(table, {}, {db::Condition{QStringLiteral("tradeno"), QStringLiteral("="), no}});
        for (c->first(); !c->eof(); c->skip())
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(c->text(u"sitemno").trimmed(), Decimal::fromVariant(c->value(u"price")).toString())
                       .arg(c->value(u"bonusmark").toInt())
                       .arg(c->recno());
        return out;
    };
    // Gives the same text form as storedLines, but from memory, and checks on the way that every
    // held line carries its record's number. Comparing the two also compares the row ids.
    auto heldLines = [](const std::vector<PayRecordLine> &lines, const QString &no) {
        QStringList out;
        for (const PayRecordLine &l : lines) {
            EXPECT_EQ(l.tradeno, no);
            out << QStringLiteral("%1:%2:%3:%4").arg(l.sitemno, l.price.toString()).arg(l.bonusmark).arg(l.recno);
        }
        return out;
    };
    // The records that were saved; the one between them was left out and has been checked above.
    for (size_t i : {size_t(0), size_t(2)}) {
        SCOPED_TRACE(i);
        const PayRecord h = packed.at(i);
        auto p = payOf(i == 0 ? "E001" : "E003");
        ASSERT_TRUE(p && p->rowCount() == 1);
        EXPECT_EQ(h.tradeno, p->text(u"tradeno").trimmed());
        EXPECT_EQ(h.taxyear, u"2026");
        EXPECT_EQ(h.recno, p->recno());
        EXPECT_NE(h.recno, 0);
        EXPECT_EQ(h.addhifee, Decimal::fromVariant(p->value(u"addhifee")));
        EXPECT_EQ(h.tamount, Decimal::fromVariant(p->value(u"tamount")));
        EXPECT_EQ(heldLines(h.additions, h.tradeno), storedLines(u"PAYITEMA", h.tradeno));
        EXPECT_EQ(heldLines(h.deductions, h.tradeno), storedLines(u"PAYITEMB", h.tradeno));
    }
    // E001 got its premium line, E003 lost its zero one.
    EXPECT_EQ(packed.at(0).addhifee, Decimal(633));
    // T01 from the calculation and the P01 line added by the save: 633 is 2.11 percent of 100,000
    // + 50,000 - 4 x 30,000.
    EXPECT_EQ(packed.at(0).deductions.size(), 2u);
    EXPECT_EQ(packed.at(2).deductions.size(), 1u);
}

// An employee may get several allowance batches in one month, so a batch is matched by its pay
// date as well as its month, and calculated runs and batches are not matched with each other.
TEST_P(PayRunSaving, AnAllowanceBatchClashesOnlyOnTheSamePayDate)
{
    counter("A00000");
    std::vector<PayRecord> run = {record("E001", {line("B01", 500)})};
    PayRunSave save = monthSave();
    save.kind = RunKind::AllowanceBatch;
    ASSERT_TRUE(saveAnswering(*db, run, save, ExistingChoice::Replace).ok());
    std::vector<PayRecord> same = {record("E001", {line("B01", 500)})};
    EXPECT_EQ(existingPay(*db, same, save)->size(), 1u);
    PayRunSave otherDay = save;
    otherDay.payday = QDate(2026, 2, 20);
    // The pay date is moved on the records as well as on the save, so that the two agree as they
    // would in a real run.
    for (PayRecord &r : same)
        r.tradedate = otherDay.payday;
    EXPECT_TRUE(existingPay(*db, same, otherDay)->empty());
    // A calculated run of the month never meets the batch, whatever its pay
    // date, and saved beside it is met by the next calculated run only.
    PayRunSave calculated = otherDay;
    calculated.kind = RunKind::Calculated;
    EXPECT_TRUE(existingPay(*db, same, calculated)->empty());
    calculated.payday = save.payday;
    EXPECT_TRUE(existingPay(*db, same, calculated)->empty());
    std::vector<PayRecord> month = {record("E001", {line("A01", 30000)})};
    ASSERT_TRUE(saveAnswering(*db, month, calculated, ExistingChoice::Replace).ok());
    // Two records of E001 are now on file for the month with the same pay date, the batch and the
    // calculated one. Each kind of run finds exactly one of them.
    EXPECT_EQ(existingPay(*db, same, calculated)->size(), 1u);
    EXPECT_EQ(existingPay(*db, same, save)->size(), 1u) << "and the batch its own";
}

TEST_P(PayRunSaving, MonthDeletionTakesOnlyThatMonthAndPayDate)
{
    counter("A00000");
    std::vector<PayRecord> a = {record("E001", {line("A01", 1)}), record("E002", {line("A01", 2)})};
    ASSERT_TRUE(savePayRun(*db, a, monthSave()).ok());
    std::vector<PayRecord> b = {record("E003", {line("A01", 3)}, {line("T01", 1)})};
    // The save's own pay date stays 5 February. It is the date on the record that keeps E003 out
    // of the deletion below.
    b[0].tradedate = QDate(2026, 2, 20);
    ASSERT_TRUE(savePayRun(*db, b, monthSave()).ok());
    std::vector<PayRecord> c = {record("E004", {line("A01", 4)})};
    c[0].pmonth = QStringLiteral("202602");
    ASSERT_TRUE(savePayRun(*db, c, monthSave()).ok());

    EXPECT_EQ(countPayMonth(*db, u"202601  "_s, QDate(2026, 2, 5)), 2);
    // Returns the number of records deleted, the same figure that countPayMonth gave beforehand.
    // The lines go with their records: only those of E003 and E004 remain.
    EXPECT_EQ(deletePayMonth(*db, u"202601  "_s, QDate(2026, 2, 5)), 2);
    EXPECT_EQ(stored(), (QStringList{u"A00003:E003"_s, u"A00004:E004"_s}));
    EXPECT_EQ(lines(u"PAYITEMA"), (QStringList{u"A00003:A01:3:0:0"_s, u"A00004:A01:4:0:0"_s}));
    EXPECT_EQ(lines(u"PAYITEMB"), QStringList{u"A00003:T01:1:0:0"_s});
    // Nothing is left to delete, which is reported as 0 and not as an error.
    EXPECT_EQ(deletePayMonth(*db, u"202601"_s, QDate(2026, 2, 5)), 0);
}

// Two stations save the same month at once, each answering as a clerk would.
TEST_P(PayRunSaving, TwoStationsSavingOneMonthPayOnce)
{
    counter("A00000");
    for (const char *answer : {"replace", "leave"}) {
        SCOPED_TRACE(answer);
        for (const char *t : {"PAY", "PAYITEMA", "PAYITEMB"})
            ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM %1").arg(db::Database::quote(QString::fromLatin1(t)))));
        // Starts the named test below in separate processes on this test's database, so the two
        // saves meet through real connections and locks and not through threads of one program.
        qevra::test::StationProcesses run(u"PayRunStation.SavesTheMonth"_s, settings());
        run.setEnv(u"QEVRA_PAYRUN_ANSWER"_s, QString::fromLatin1(answer));
        ASSERT_TRUE(run.run(2)) << run.failure().toStdString();
        QStringList employees;
        for (const QString &s : stored())
            employees << s.section(u':', 1);
        // Only the employees are compared, sorted, because the numbers depend on which station
        // came first and on how often a block was drawn.
        employees.sort();
        EXPECT_EQ(employees, (QStringList{u"E001"_s, u"E002"_s, u"E003"_s}));
        // Every line belongs to a stored record.
        QSet<QString> numbers;
        for (const QString &s : stored())
            numbers.insert(s.section(u':', 0, 0));
        for (const QString &l : lines(u"PAYITEMA"))
            EXPECT_TRUE(numbers.contains(l.section(u':', 0, 0))) << l.toStdString();
        // Two lines for each of the three employees. Twelve would mean that both stations' lines
        // had stayed.
        EXPECT_EQ(count("PAYITEMA"), 6);
    }
}

// A station killed in the middle of its save leaves the month whole or absent.
TEST_P(PayRunSaving, AStationKilledDuringItsSaveLeavesNoPart)
{
    counter("A00000");
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QEVRA_PAYRUN_KILL_BACKEND"_s, GetParam() == db::Backend::Sqlite ? u"sqlite"_s : u"pg"_s);
    // The helper opens the same store on its own: a file path on SQLite, a schema name on the
    // server.
    env.insert(u"QEVRA_PAYRUN_KILL_TARGET"_s,
               GetParam() == db::Backend::Sqlite ? settings().sqlitePath : settings().schema);
    helper.setProcessEnvironment(env);
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=PayRunStation.KilledInItsSave"_s});
    ASSERT_TRUE(helper.waitForStarted(10000));
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // Waits until the helper reports its rows as written. The loop also ends when the helper stops
    // early or after a minute, and the check below then prints what it said.
    while (!out.contains("WRITTEN") && t.elapsed() < 60000 && helper.state() == QProcess::Running) {
        helper.waitForReadyRead(200);
        out += helper.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("WRITTEN")) << out.toStdString() << helper.readAllStandardError().toStdString();
    // The helper is asleep between writing and committing at this moment, so its transaction is
    // open and it has no chance to tidy up.
    helper.kill();
    helper.waitForFinished(10000);
    // Its records were written but never committed: nothing of the month.
    EXPECT_EQ(count("PAY"), 0);
    EXPECT_EQ(count("PAYITEMA"), 0);
    EXPECT_EQ(count("PAYITEMB"), 0);
    // The PAY lock died with it: this station saves the month at once.
    std::vector<PayRecord> run = {record("E001", {line("A01", 1)}), record("E002", {line("A01", 2)})};
    QElapsedTimer wait;
    wait.start();
    PayRunSaveResult r;
    do {
        r = saveAnswering(*db, run, monthSave(), ExistingChoice::Replace);
    } while (!r.ok() && wait.elapsed() < 20000 && (QThread::msleep(100), true));
    ASSERT_TRUE(r.ok()) << r.messageEn.toStdString();
    EXPECT_EQ(count("PAY"), 2);
    EXPECT_EQ(count("PAYITEMA"), 2);
}

QEVRA_BOTH_BACKENDS(PayRunSaving);

// The stations of the tests above: run only when started by them.
TEST(PayRunStation, SavesTheMonth)
{
    // Set only when StationProcesses started this process. In an ordinary run of all tests there
    // is no station, and the test skips itself.
    auto me = qevra::test::StationChild::current();
    if (!me)
        GTEST_SKIP() << "runs only as a station";
    QString err;
    auto db = me->open(&err);
    ASSERT_TRUE(db) << err.toStdString();
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;   // the lock's box, should one come
    // The same run in both stations, so that every record of one clashes with a record of the
    // other.
    std::vector<PayRecord> run = {record("E001", {line("A01", 1), line("B01", 2)}),
                                  record("E002", {line("A01", 3), line("B01", 4)}),
                                  record("E003", {line("A01", 5), line("B01", 6)})};
    const ExistingChoice answer =
        me->env(u"QEVRA_PAYRUN_ANSWER"_s) == u"leave" ? ExistingChoice::LeaveOut : ExistingChoice::Replace;
    // Comes after the database is open and the run is built, so that the stations begin their
    // saves as close together as possible.
    ASSERT_TRUE(me->waitForGo());
    const PayRunSaveResult r = saveAnswering(*db, run, monthSave(), answer);
    ASSERT_TRUE(r.ok()) << r.messageEn.toStdString();
    me->write(QString::number(r.written));
}

TEST(PayRunStation, KilledInItsSave)
{
    const QString backend = qEnvironmentVariable("QEVRA_PAYRUN_KILL_BACKEND");
    // The parent test passes the back end through the environment. Without it this test would have
    // no database to open and would only wait to be killed.
    if (backend.isEmpty())
        GTEST_SKIP() << "runs only when started by the kill test";
    const QString target = qEnvironmentVariable("QEVRA_PAYRUN_KILL_TARGET");
    QString err;
    auto db = db::Database::open(backend == u"sqlite"
                                     ? db::ConnectionSettings::sqlite(target)
                                     : db::ConnectionSettings::postgresql(qevra::test::postgresConnection(), target),
                                 &err);
    ASSERT_TRUE(db) << err.toStdString();
    ScopedRunEnv env;
    std::vector<PayRecord> run;
    // 200 records with three lines each, K0000 to K0199, so that a good number of rows is already
    // written when the process is killed.
    for (int i = 0; i < 200; ++i)
        run.push_back(record(QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1().constData(),
                             {line("A01", 100 + i), line("B01", i)}, {line("T01", 1)}));
    PayRunSave save = monthSave();
    // Called when the rows are written but not yet committed, the very point at which the parent
    // wants to strike.
    save.beforeCommit = [](db::Database &) {
        std::printf("WRITTEN\n");
        // Output to a pipe is held in a buffer, so without the flush the parent would not see the
        // word while this process sleeps.
        std::fflush(stdout);
        // Longer than the minute the parent waits for the word, so the save cannot reach its
        // commit before the kill.
        QThread::sleep(120);
        return true;
    };
    savePayRun(*db, run, save);
}

} // namespace
} // namespace qevra::payroll
