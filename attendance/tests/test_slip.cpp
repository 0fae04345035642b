// The attendance slip's save and delete with the employee's running
// counters, its numbers and its checks, on both back ends.
#include "attendance/slip.h"
#include "attendance/tests/attendancefixture.h"
#include "attendance/tests/refusewrite.h"
#include "attendance/wkdaywindow.h"
#include "database/cursor.h"
#include "database/docno.h"
#include "database/viewdef.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/stations.h"
#include "testsupport/testenv.h"

#include <QSet>
#include <functional>

using namespace qevra;
using namespace Qt::StringLiterals;
using namespace qevra::attendance;
using namespace qevra::attendance::test;

namespace {

// Fixture that adds the slip's tables and views to the attendance store. Its helpers put rows
// straight into the tables, open the two buffered cursors that saveSlip takes, and read back what
// was stored, so a test can compare the database with the buffers after a save.
class Slip : public AttendanceStore {
protected:
    void SetUp() override
    {
        AttendanceStore::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked for here before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"WKDAY", "SEQNO", "HOLITEM"})
            ASSERT_TRUE(db->createTable(*db::findTable(QString::fromLatin1(t)))) << t;
        for (const char *v : {"WKDAY_V", "WKDITEM_V"})
            ASSERT_TRUE(db->createView(*db::findView(QString::fromLatin1(v)))) << v;
    }
    // Counters not named in the list are not set by this row. The start date lies years back, so a
    // test about short service has to change it.
    void employee(const char *no, std::initializer_list<std::pair<const char *, const char *>> counters)
    {
        QVariantMap m{{"salesno", no}, {"salesname", QString::fromLatin1(no)}, {"startdate", QDate(2020, 1, 1)}};
        for (const auto &[f, v] : counters)
            m.insert(QString::fromLatin1(f), num(v));
        insert(u"SALES", m);
    }
    // The stored slip W00001 of A: five days of one attendance day, the first
    // with a day of special leave.
    void storedSlip(const char *salesno = "A")
    {
        // Only the slip is written, not the counters in SALES: the figures a test gives to
        // employee() must already include these 5 days and the day of leave. The header totals
        // agree with the five lines.
        insert(u"WKDAY", {{"tradeno", "W00001"}, {"salesno", salesno}, {"datadate", QDate(2026, 3, 1)},
                          {"twkday", num("5")}, {"tspday", num("1")}});
        for (int d = 2; d <= 6; ++d)
            insert(u"WKDITEM", {{"tradeno", "W00001"}, {"salesno", salesno}, {"tradedate", QDate(2026, 3, d)},
                                {"workday", num("1")}, {"spday", num(d == 2 ? "1" : "0")}});
    }
    // Opens the slip headers and stands on the first one, so a test that edits a stored slip
    // should have just that one in the table. With row buffering the edits stay in the cursor
    // until the slip is saved.
    std::optional<db::Cursor> header()
    {
        auto h = db->openView(*db::findView(u"WKDAY_V"));
        if (h) {
            h->buffering = db::Buffering::Row;
            h->first();
        }
        return h;
    }
    // Opens the lines of one slip with table buffering, which holds changes to several rows at
    // once. An empty number matches no stored line and gives the empty cursor a new slip starts
    // with.
    std::optional<db::Cursor> lines(const QString &tradeno)
    {
        auto l = db->openView(*db::findView(u"WKDITEM_V"), tradeno);
        if (l)
            l->buffering = db::Buffering::Table;
        return l;
    }
    // An invalid day leaves tradedate unset, which is how the tests make an undated line.
    void addLine(db::Cursor &l, QDate day, std::initializer_list<std::pair<const char *, const char *>> fields)
    {
        l.appendBlank();
        if (day.isValid())
            l.setValue(u"tradedate", day);
        for (const auto &[f, v] : fields)
            l.setValue(QString::fromLatin1(f), num(v));
    }
    // The order workday, spday, spdayt, sday is the one in which the expected lists are written;
    // change both together.
    std::vector<Decimal> counters(const char *salesno)
    {
        return {salesValue(salesno, "workday"), salesValue(salesno, "spday"), salesValue(salesno, "spdayt"),
                salesValue(salesno, "sday")};
    }
    // Yields -1 when the query fails or the slip is missing, a value no expected total has, so the
    // comparison fails and the test does not crash. A column name cannot be a bound parameter and
    // is therefore put into the statement's text.
    Decimal stored(const char *field, const char *tradeno = "W00001")
    {
        const auto c = db->query(QStringLiteral("SELECT %1 FROM \"WKDAY\" WHERE tradeno = ?").arg(QString::fromLatin1(field)),
                                 {QString::fromLatin1(tradeno)});
        return c && c->rowCount() ? Decimal::fromVariant(c->value(0)) : Decimal(-1);
    }
    int count(const char *table)
    {
        const auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::Database::quote(QString::fromLatin1(table))));
        return c ? c->value(0).toInt() : -1;
    }
};

std::vector<Decimal> decs(std::initializer_list<const char *> v)
{
    std::vector<Decimal> out;
    for (const char *s : v)
        out.push_back(dec(s));
    return out;
}

} // namespace

// workday, spday, spdayt, sday of A (and of B) after each change of the stored slip.
TEST_P(Slip, CountersMoveByTheChangeOfTheSlip)
{
    // One way to change the stored slip, given its open header and lines, with the counters
    // expected afterwards for employees A and B.
    struct Case {
        const char *name;
        std::function<SlipWrite(db::Database &, db::Cursor &h, db::Cursor &l)> change;
        std::vector<Decimal> a, b;
    };
    auto save = [](db::Database &d, db::Cursor &h, db::Cursor &l) { return saveSlip(d, h, l); };
    // Counters move by the new totals less the old ones. In the first case the slip goes from 5
    // days and 1 of leave to 6 and 2, so workday goes from 20 to 21 and spdayt from 3 to 4, while
    // spday, the leave still due, falls from 7 to 6.
    const Case cases[] = {
        {"edited to 6/2, sick 0.5",
         [&](db::Database &d, db::Cursor &h, db::Cursor &l) {
             addLine(l, QDate(2026, 3, 9), {{"workday", "1"}, {"spday", "1"}, {"sday", "0.5"}});
             addLine(l, QDate(), {{"workday", "3"}});   // no date: dropped, counts nowhere
             return save(d, h, l);
         },
         decs({"21", "6", "4", "1.5"}), decs({"2", "10", "0", "0"})},
        {"re-saved unchanged", save, decs({"20", "7", "3", "1"}), decs({"2", "10", "0", "0"})},
        {"all lines removed",
         [&](db::Database &d, db::Cursor &h, db::Cursor &l) {
             // There is no skip in this loop: it relies on markDeleted lowering rowCount and
             // leaving the cursor on a remaining row.
             for (l.first(); l.rowCount() > 0;)
                 l.markDeleted();
             return save(d, h, l);
         },
         decs({"15", "8", "2", "1"}), decs({"2", "10", "0", "0"})},
        {"deleted", [](db::Database &d, db::Cursor &h, db::Cursor &) { return deleteSlip(d, h); },
         decs({"15", "8", "2", "1"}), decs({"2", "10", "0", "0"})},
        {"employee A changed to B",
         [&](db::Database &d, db::Cursor &h, db::Cursor &l) {
             // A gets the whole slip back, 20 - 5 = 15 days and 7 + 1 = 8 of leave due, and B
             // takes it on with 2 + 5 = 7 and 10 - 1 = 9. This case must stay last, because the
             // checks after the loop read the tables it leaves.
             h.setValue(u"salesno", QStringLiteral("B"));
             return save(d, h, l);
         },
         decs({"15", "8", "2", "1"}), decs({"7", "9", "1", "0"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases expect the same starting figures, so the rows of the round before are removed
        // first.
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"SALES\"")));
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"WKDAY\"")));
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"WKDITEM\"")));
        employee("A", {{"workday", "20"}, {"spday", "7"}, {"spdayt", "3"}, {"sday", "1"}});
        employee("B", {{"workday", "2"}, {"spday", "10"}});
        storedSlip();
        ScopedRunEnv env;
        ScopedScriptedMessages boxes;
        auto h = header();
        ASSERT_TRUE(h && h->rowCount() == 1);
        auto l = lines(QStringLiteral("W00001"));
        ASSERT_TRUE(l && l->rowCount() == 5);
        EXPECT_EQ(c.change(*db, *h, *l), SlipWrite::Saved) << db->lastError().toStdString();
        EXPECT_EQ(counters("A"), c.a);
        EXPECT_EQ(counters("B"), c.b);
        EXPECT_FALSE(h->hasChanges());
        EXPECT_FALSE(l->hasChanges());
    }
    // The last save wrote the slip's totals and its lines under B.
    EXPECT_EQ(stored("twkday"), Decimal(5));
    EXPECT_EQ(stored("tspday"), Decimal(1));
    // The case changed the employee in the header alone, so five lines under B show that the save
    // carries the header's employee to its lines.
    const auto moved = db->query(QStringLiteral("SELECT COUNT(*) FROM \"WKDITEM\" WHERE salesno = 'B'"));
    EXPECT_EQ(moved->value(0).toInt(), 5);
}

TEST_P(Slip, NewSlipStoresLinesTotalsAndCountersAndRefusesATakenNumber)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    employee("A", {{"workday", "20"}, {"ot1h", "1.25"}});
    storedSlip("B");
    auto h = header();
    auto l = lines(QString());
    ASSERT_TRUE(h && l);
    h->appendBlank();
    // The number belongs to B's stored slip. The refused save must leave tables, counters and both
    // buffers alone, so that changing the number is enough to try again.
    h->setValue(u"tradeno", QStringLiteral("W00001"));   // typed, already stored
    h->setValue(u"salesno", QStringLiteral("A"));
    h->setValue(u"datadate", QDate(2026, 4, 1));
    addLine(*l, QDate(2026, 4, 1), {{"workday", "1"}, {"ot1h", "2.5"}, {"pnote3", "1.2345"}});
    addLine(*l, QDate(2026, 4, 2), {{"workday", "0.5"}, {"ud2day", "1"}});
    EXPECT_EQ(saveSlip(*db, *h, *l), SlipWrite::KeyExists);
    EXPECT_EQ(count("WKDAY"), 1);
    EXPECT_EQ(salesValue("A", "workday"), Decimal(20));
    EXPECT_EQ(l->rowCount(), 2);   // as typed
    EXPECT_TRUE(h->hasChanges());

    h->setValue(u"tradeno", QStringLiteral("W00002"));
    // Saves the same buffers under a free number. The totals are sums over the two lines, 1 + 0.5
    // = 1.5 days, and are added to the counters: 20 + 1.5 = 21.5 and 1.25 + 2.5 = 3.75.
    EXPECT_EQ(saveSlip(*db, *h, *l), SlipWrite::Saved);
    EXPECT_EQ(stored("twkday", "W00002"), dec("1.5"));
    EXPECT_EQ(stored("tot1h", "W00002"), dec("2.5"));
    EXPECT_EQ(stored("tpnote3", "W00002"), dec("1.2345"));
    EXPECT_EQ(stored("tud2day", "W00002"), Decimal(1));
    EXPECT_EQ(salesValue("A", "workday"), dec("21.5"));
    EXPECT_EQ(salesValue("A", "ot1h"), dec("3.75"));
    // The test set neither slip number, employee nor slip date on the lines; finding both rows by
    // these fields shows that the save filled them in from the header.
    const auto stamped = db->query(QStringLiteral("SELECT COUNT(*) FROM \"WKDITEM\" WHERE tradeno = 'W00002' AND salesno = 'A' "
                                                  "AND datadate = '20260401'"));
    EXPECT_EQ(stamped->value(0).toInt(), 2);
}

TEST_P(Slip, AFailedCounterWriteOrAnOverflowLeavesTablesAndBuffers)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    employee("A", {{"workday", "9999.5"}});
    employee("E002", {{"workday", "3"}});
    storedSlip("A");
    // Set up after E002's row has been inserted, so that its later change is what gets refused.
    refuseSalesUpdatesOfE002(*db);

    auto h = header();
    auto l = lines(QStringLiteral("W00001"));
    ASSERT_TRUE(h && l);
    addLine(*l, QDate(2026, 3, 9), {{"workday", "1"}});   // 9999.5 + 1 does not fit N(10,5)
    // The result, 10000.5, needs five digits before the point where the field has room for four.
    // The message has to name the counter, and neither the slip nor its new line may reach the
    // tables.
    EXPECT_EQ(saveSlip(*db, *h, *l), SlipWrite::Overflow);
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_TRUE(boxes.shown().last().message.contains(u"workday")) << boxes.shown().last().message.toStdString();
    EXPECT_EQ(salesValue("A", "workday"), dec("9999.5"));
    EXPECT_EQ(stored("twkday"), Decimal(5));
    EXPECT_EQ(count("WKDITEM"), 5);
    EXPECT_EQ(l->rowCount(), 6);
    EXPECT_TRUE(l->hasChanges());

    // Moving the slip to E002, whose SALES row refuses every write.
    h->setValue(u"salesno", QStringLiteral("E002"));
    EXPECT_EQ(saveSlip(*db, *h, *l), SlipWrite::Failed);
    EXPECT_EQ(salesValue("A", "workday"), dec("9999.5"));
    EXPECT_EQ(salesValue("E002", "workday"), Decimal(3));
    const auto who = db->query(QStringLiteral("SELECT salesno FROM \"WKDAY\""));
    EXPECT_EQ(who->value(0).toString(), QStringLiteral("A"));
    EXPECT_EQ(h->text(u"salesno"), QStringLiteral("E002"));
    EXPECT_EQ(l->rowCount(), 6);
}

TEST_P(Slip, SerialNumbersNeverFallBelowTheHighestStoredAndStopAfterTheLast)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    insert(u"SEQNO", {{"wkdayseqno", "A00007"}});
    // Only A00012 should decide here. A0001X does not end in five digits, A000123 has one digit
    // too many and would otherwise lead to 124, and B00099 has another letter.
    for (const char *no : {"A00012", " A00011 ", "A0001X", "A000123", "B00099"})
        insert(u"WKDAY", {{"tradeno", QString::fromLatin1(no)}});
    SlipSettings s;
    s.letter = QStringLiteral("A");
    EXPECT_EQ(proposeSlipNumber(*db, s), QStringLiteral("A00013"));
    const auto counter = [&] {
        const auto c = db->query(QStringLiteral("SELECT wkdayseqno FROM \"SEQNO\""));
        return c->value(0).toString();
    };
    EXPECT_EQ(counter(), QStringLiteral("A00007"));   // shown, not taken
    EXPECT_EQ(takeSlipNumber(*db, s), QStringLiteral("A00013"));
    EXPECT_EQ(counter(), QStringLiteral("A00013"));
    // No slip A00013 was stored, so the highest stored number is still 12 and only the counter
    // prevents 13 from being given out twice.
    EXPECT_EQ(takeSlipNumber(*db, s), QStringLiteral("A00014"));   // the counter ahead decides

    // A blank letter is the numbers' first character.
    s.letter = QStringLiteral(" ");
    // The padded A00011 stored above also begins with a space, but five digits do not follow it,
    // so it does not count for the blank letter.
    insert(u"WKDAY", {{"tradeno", " 00050"}});
    EXPECT_EQ(takeSlipNumber(*db, s), QStringLiteral(" 00051"));

    // A letter outside ASCII: every number is looked at.
    s.letter = QStringLiteral("甲");
    insert(u"WKDAY", {{"tradeno", QStringLiteral("甲00061")}});
    // Ends in a letter and is passed over, so the next number follows 00061.
    insert(u"WKDAY", {{"tradeno", QStringLiteral("甲0006Z")}});
    EXPECT_EQ(takeSlipNumber(*db, s), QStringLiteral("甲00062"));

    s.letter = QStringLiteral("A");
    // After 99999 there is no further five-digit number. The call gives no value, shows one
    // message naming the counter field and leaves the counter as the previous letter set it.
    insert(u"WKDAY", {{"tradeno", "A99999"}});
    const int before = int(boxes.shown().size());
    EXPECT_EQ(takeSlipNumber(*db, s), std::nullopt);
    ASSERT_EQ(int(boxes.shown().size()), before + 1);
    EXPECT_TRUE(boxes.shown().last().message.contains(u"wkdayseqno"));
    EXPECT_EQ(counter(), QStringLiteral("甲00062"));
}

TEST_P(Slip, ChecksOfSpecialLeaveAndSeniority)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    employee("A", {{"spday", "1"}});
    // Replaces the start date from employee(), so that A has served less than a year on the day of
    // the check.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE \"SALES\" SET startdate = '20260101'")));
    auto l = lines(QString());
    addLine(*l, QDate(2026, 3, 2), {{"spday", "1.5"}});
    addLine(*l, QDate(2026, 3, 3), {{"spday", "0.5"}});
    // The dated lines ask for 1.5 + 0.5 = 2.0 days against 1 still due. Counting this line would
    // make it 6.0, and the message below would differ.
    addLine(*l, QDate(), {{"spday", "4"}});   // undated: not counted
    SlipSettings s;
    s.dayDecimals = 1;
    const QDate today(2026, 4, 11);   // 100 days of service

    // Setting 2 refuses a new slip that takes more leave than is due, setting 1 shows the message
    // but lets it pass, and 0 does not hold it back. dayDecimals gives the figures in the message
    // their one decimal.
    s.leaveCheck = QStringLiteral("2");
    EXPECT_FALSE(checkSlip(*db, s, QStringLiteral("A"), *l, true, today));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().last().message.trimmed(), QStringLiteral("未休天數1.0小於特休天數2.0"));
    EXPECT_TRUE(checkSlip(*db, s, QStringLiteral("A"), *l, false, today));   // only new slips
    s.leaveCheck = QStringLiteral("1");
    EXPECT_TRUE(checkSlip(*db, s, QStringLiteral("A"), *l, true, today));   // told, not refused
    // One box from the refusal and one from the warning: the check of the existing slip in between
    // showed none.
    EXPECT_EQ(boxes.shown().size(), 2);

    s.leaveCheck = QStringLiteral("0");
    s.seniority = true;
    // The 100 days served are fewer than the 365 required, so the slip is refused. An unknown
    // employee is refused with a message of its own, and a requirement of zero days lets the slip
    // pass.
    s.yearDays = Decimal(365);
    EXPECT_FALSE(checkSlip(*db, s, QStringLiteral("A"), *l, true, today));
    EXPECT_EQ(boxes.shown().last().message, QStringLiteral("此員工年資未滿一年,請查明是否有特休年假"));
    EXPECT_FALSE(checkSlip(*db, s, QStringLiteral("Z"), *l, true, today));
    EXPECT_EQ(boxes.shown().last().message, QStringLiteral("員工基本資料,無此員工代號"));
    s.yearDays = Decimal(0);
    EXPECT_TRUE(checkSlip(*db, s, QStringLiteral("A"), *l, true, today));
}

TEST_P(Slip, QueryMatchesTheNameLiterallyAndTheEmployeeFirst)
{
    employee("A", {});
    // The names hold a quote and the LIKE wildcards. Read as a pattern, O_N would find O'N in P's
    // name as well as O_N in Q's.
    insert(u"SALES", {{"salesno", "P"}, {"salesname", "100%'s O'Neil"}});
    insert(u"SALES", {{"salesno", "Q"}, {"salesname", "100 x O_Neil"}});
    for (const char *e : {"A", "P", "Q"})
        insert(u"WKDAY", {{"tradeno", QStringLiteral("T") + QLatin1String(e)}, {"salesno", e}, {"datadate", QDate(2026, 3, 1)}});
    insert(u"WKDAY", {{"tradeno", "T0"}, {"salesno", "P"}, {"datadate", QDate(2025, 3, 1)}});
    const QDate day(2026, 3, 1);
    // Collects the slip numbers in the order the query returns them, so the expected lists check
    // the sorting too. An empty employee or name sets no condition.
    auto keys = [&](const QString &salesno, const QString &name, QDate from) {
        QStringList out;
        auto c = querySlips(*db, from, day, salesno, name);
        EXPECT_TRUE(c) << db->lastError().toStdString();
        for (c->first(); c && !c->eof(); c->skip())
            out << c->text(u"tradeno");
        return out;
    };
    EXPECT_EQ(keys({}, {}, day), (QStringList{u"TA"_s, u"TP"_s, u"TQ"_s}));
    EXPECT_EQ(keys({}, u"%'s O'"_s, day), QStringList{u"TP"_s});
    EXPECT_EQ(keys({}, u"O_N"_s, day), QStringList{u"TQ"_s});
    EXPECT_EQ(keys(u"A"_s, u"O'Neil"_s, day), QStringList{u"TA"_s});   // the number selects
    // Both ends of the period are included: T0 comes in through the earlier start and TP lies on
    // the last day itself.
    EXPECT_EQ(keys({}, u"O'Neil"_s, QDate(2025, 1, 1)), (QStringList{u"T0"_s, u"TP"_s}));
}

// Also covers the Slip test further down, since GoogleTest joins parameters and tests when the run
// starts and not at this point in the file.
QEVRA_BOTH_BACKENDS(Slip);

// Two stations as processes saving slips of one employee at the same time.
TEST_P(Slip, TwoStationProcessesSaveSlipsOfOneEmployee)
{
    employee("A", {{"workday", "10"}, {"spday", "100"}});
    // The counter starts behind the stored K00005, so the stations must step over that number; it
    // may not turn up among those they took.
    insert(u"SEQNO", {{"wkdayseqno", "K00000"}});
    insert(u"WKDAY", {{"tradeno", "K00005"}});
    constexpr int perStation = 200;
    // Each child process runs the test with this name, so it has to match SlipStation.Save below,
    // as the variable with the slip count has to match the one read there.
    qevra::test::StationProcesses run(QStringLiteral("SlipStation.Save"), settings());
    run.setEnv(QStringLiteral("QEVRA_SLIP_COUNT"), QString::number(perStation));
    ASSERT_TRUE(run.run(2)) << run.failure().toStdString();
    QSet<QString> numbers;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(run.lines(i).size(), perStation);
        for (const QString &n : run.lines(i))
            numbers.insert(n);
    }
    // A set keeps a number once, so 400 entries from two lists of 200 mean that no number was
    // given to both stations.
    EXPECT_EQ(numbers.size(), 2 * perStation);
    EXPECT_FALSE(numbers.contains(u"K00005"_s));
    EXPECT_EQ(count("WKDAY"), 2 * perStation + 1);
    EXPECT_EQ(count("WKDITEM"), 2 * 2 * perStation);
    // A lost update would show in these sums. Each slip adds 2 days, 0.75 of ot1h and 0.25 of
    // leave, so 400 slips take workday from 10 to 810 and spday from 100 to exactly 0.
    EXPECT_EQ(salesValue("A", "workday"), Decimal(10 + 2 * perStation * 2));
    EXPECT_EQ(salesValue("A", "ot1h"), dec("0.75") * Decimal(2 * perStation));
    EXPECT_EQ(salesValue("A", "spday"), Decimal(100) - dec("0.25") * Decimal(2 * perStation));
    EXPECT_EQ(salesValue("A", "spdayt"), dec("0.25") * Decimal(2 * perStation));
}

// The work of one station, started as a process by the test above. In an ordinary run there is no
// station to be, and it skips.
TEST(SlipStation, Save)
{
    const auto me = qevra::test::StationChild::current();
    if (!me)
        GTEST_SKIP() << "runs only as a station of TwoStationProcessesSaveSlipsOfOneEmployee";
    QString err;
    auto db = me->open(&err);
    ASSERT_TRUE(db) << err.toStdString();
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    SlipSettings s;
    s.letter = QStringLiteral("K");
    const int n = me->env(QStringLiteral("QEVRA_SLIP_COUNT")).toInt();
    auto h = db->openView(*db::findView(u"WKDAY_V"));
    ASSERT_TRUE(h);
    h->buffering = db::Buffering::Row;
    // Waits only after the connection and the header cursor are open, so that the stations begin
    // saving together and really compete for the counters.
    ASSERT_TRUE(me->waitForGo());
    for (int i = 0; i < n; ++i) {
        const auto no = takeSlipNumber(*db, s);
        ASSERT_TRUE(no) << db->lastError().toStdString();
        auto l = db->openView(*db::findView(u"WKDITEM_V"), QString());
        ASSERT_TRUE(l);
        l->buffering = db::Buffering::Table;
        // The header cursor is reused for the next slip, which works because a successful save
        // leaves no pending change in it.
        h->appendBlank();
        h->setValue(u"tradeno", *no);
        h->setValue(u"salesno", QStringLiteral("A"));
        h->setValue(u"datadate", QDate(2026, 3, 1));
        for (int d = 0; d < 2; ++d) {
            l->appendBlank();
            l->setValue(u"tradedate", QDate(2026, 3, 2 + d));
            l->setValue(u"workday", QVariant::fromValue(Decimal(1)));
            l->setValue(u"ot1h", QVariant::fromValue(d ? dec("0.5") : dec("0.25")));
            l->setValue(u"spday", QVariant::fromValue(d ? dec("0.25") : Decimal()));
        }
        ASSERT_EQ(saveSlip(*db, *h, *l), SlipWrite::Saved) << db->lastError().toStdString();
        // Reported only once the slip is saved, so the parent's line count is a count of stored
        // slips.
        me->write(*no);
    }
}
