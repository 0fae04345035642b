// Special leave: the seniority key, the entitlement lookup, the carry-over,
// the month count and the seniority batch on both back ends.
#include "attendance/specialleave.h"
#include "attendancefixture.h"
#include "refusewrite.h"
#include "runtime/msgbox.h"

using namespace qevra;
using namespace qevra::attendance;
using namespace qevra::attendance::test;

namespace {

// The key is two digits of years followed by two digits of months, so keys compared as text come
// out in order of seniority. Years wrap at a hundred: 104 gives 04, and -1 gives 99 instead of
// putting a sign into the key.
TEST(SpecialLeave, SeniorityKeys)
{
    struct Case {
        int years, months;
        const char *key;
    } cases[] = {{1, 6, "0106"}, {0, 0, "0000"}, {30, 11, "3011"}, {-1, 6, "9906"}, {104, 2, "0402"}};
    for (const Case &c : cases)
        EXPECT_EQ(seniorityKey(c.years, c.months), QString::fromLatin1(c.key)) << c.years << " " << c.months;
}

// The lookup takes the row with the greatest key that is not above the one asked for. The rows go
// in unsorted, so the answer may not lean on their order. Key 0011 lies between 0006 and 0100 and
// earns 3 days; 0003 is below the first step and earns 0.
TEST(SpecialLeave, EntitlementIsTheRowAtOrBelowTheKey)
{
    const LeaveTable t = LeaveTable::fromRows(
        {{QStringLiteral("0200"), dec("10")}, {QStringLiteral("0006"), dec("3")}, {QStringLiteral("0100"), dec("7")}});
    struct Case {
        int years, months;
        const char *days;
    } cases[] = {{0, 3, "0"}, {0, 6, "3"}, {0, 11, "3"}, {1, 0, "7"}, {1, 5, "7"}, {2, 0, "10"}, {30, 0, "10"}};
    for (const Case &c : cases)
        EXPECT_EQ(t.entitlement(seniorityKey(c.years, c.months)), dec(c.days)) << c.years << " y " << c.months;
    EXPECT_EQ(LeaveTable().entitlement(u"3000"_qs), Decimal()) << "an empty table";
    const LeaveTable twice = LeaveTable::fromRows({{QStringLiteral("0100"), dec("7")}, {QStringLiteral("0100"), dec("9")}});
    EXPECT_EQ(twice.entitlement(u"0105"_qs), dec("7")) << "of one key, the first stored";
}

TEST(SpecialLeave, CarryOverPolicies)
{
    // R is the balance. Policy 0 ignores it, and so does the unknown policy 9. Policy 1 adds it
    // whole, sign included: 7 - 2 = 5. Policy 2 adds at most last year's days: min(10, 7) + 10 =
    // 17, and nothing when last year had 0. Policy 3 adds at most half of them: min(10, 3.5) + 10
    // = 13.5, but min(3, 3.5) + 10 = 13.
    struct Case {
        const char *policy, *balance, *last, *current, *due;
    } cases[] = {
        {"0", "10", "7", "10", "10"}, {"1", "-2", "7", "7", "5"},   {"1", "3", "7", "7", "10"},
        {"2", "10", "7", "10", "17"}, {"2", "5", "7", "10", "15"},  {"3", "10", "7", "10", "13.5"},
        {"3", "3", "7", "10", "13"},  {"9", "10", "7", "10", "10"}, {"2", "10", "0", "3", "3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dueDays(QString::fromLatin1(c.policy), dec(c.balance), dec(c.last), dec(c.current)), dec(c.due))
            << c.policy << " R " << c.balance;
}

TEST(SpecialLeave, NetSeniority)
{
    // Both end dates count, so 1 January to 30 June is 181 days. Months are not derived from the
    // days: 365 days make 1 y 0 m from 1 March but 0 y 11 m from 15 January. Leave comes off both
    // figures: 24 months less a quarter is 21, or 1 y 9 m, and 731 days less 91 is 640.
    struct Case {
        const char *name;
        QDate start, end;
        std::vector<ServiceBreak> breaks;
        int years, months, days;
    } cases[] = {
        {"a year to the day before", {2025, 3, 1}, {2026, 2, 28}, {}, 1, 0, 365},
        {"a day short of the half month", {2025, 1, 15}, {2026, 1, 14}, {}, 0, 11, 365},
        {"past the half month", {2025, 1, 15}, {2026, 1, 16}, {}, 1, 0, 367},
        {"a quarter's leave", {2024, 1, 1}, {2025, 12, 31}, {{{2025, 4, 1}, {2025, 6, 30}}}, 1, 9, 731 - 91},
        {"leave before the start is clipped", {2025, 1, 1}, {2025, 12, 31}, {{{2024, 10, 1}, {2025, 1, 31}}}, 0, 11, 365 - 31},
        {"leave after the end counts nothing", {2025, 1, 1}, {2025, 6, 30}, {{{2025, 7, 1}, {2025, 9, 30}}}, 0, 6, 181},
        {"no start date", {}, {2025, 6, 30}, {}, 0, 0, 0},
        {"start after the end", {2025, 7, 1}, {2025, 6, 30}, {}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const Seniority s = netSeniority(c.start, c.end, c.breaks);
        EXPECT_EQ(s.years, c.years) << c.name;
        EXPECT_EQ(s.months, c.months) << c.name;
        EXPECT_EQ(s.days, c.days) << c.name;
    }
}

// A store with one employee for each case the batch must tell apart. The tests compare what SALES
// holds after a run with the values employee() put there, so a record that was skipped shows up as
// unchanged.
class SeniorityRun : public AttendanceStore {
protected:
    void SetUp() override
    {
        AttendanceStore::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked for here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db->createTable(*db::findTable(u"SALEFT")));
        // The three steps are 6 months, 1 year and 2 years. Naming std::pair on the first element
        // gives the braced list its element type.
        for (const auto &[key, days] : {std::pair{"0006", "3"}, {"0100", "7"}, {"0200", "10"}})
            insert(u"TYM", {{"ymno", key}, {"spday", num(days)}});
        // E001 2 y 6 m at the end date with a quarter's leave; E002 under a year;
        // E003 leaves today; E004 left; E005 on leave without pay.
        employee("E001", QDate(2023, 1, 1), {}, "10");
        employee("E002", QDate(2025, 6, 1), {}, "10");
        // A left date equal to the batch's today still counts as in service, which makes this the
        // boundary case against E004.
        employee("E003", QDate(2024, 1, 1), kToday, "3");
        employee("E004", QDate(2020, 1, 1), QDate(2025, 1, 31), "4");
        employee("E005", QDate(2020, 1, 1), {}, "4", true);
        // The quarter is 30 + 31 + 30 = 91 days and three whole months, all of it inside the
        // service of E001.
        insert(u"SALEFT", {{"salesno", "E001"}, {"tradedate", QDate(2024, 4, 1)}, {"backdate", QDate(2024, 6, 30)}});
        insert(u"SALEFT", {{"salesno", "E001"}, {"tradedate", QDate(2025, 2, 1)}});   // no end: nothing off
    }
    // The seniority 1 y 2 m, the 1 day and the 1 day due match none of the computed results, so
    // they mark a record the batch left alone.
    void employee(const char *no, QDate start, QDate left, const char *spday, bool npaytype = false)
    {
        insert(u"SALES", {{"salesno", no}, {"startdate", start}, {"leftdate", left}, {"spday", num(spday)},
                          {"tyear", num("1")}, {"tmonth", num("2")}, {"tduring", num("1")}, {"spdaydue", num("1")},
                          {"npaytype", npaytype}});
    }
    // Option 1 writes the seniority fields, option 2 the days due from the seniority already
    // stored, and option 3 both in one run. Tests change single members of the returned batch
    // before running it.
    SeniorityBatch batch(int option)
    {
        SeniorityBatch b;
        b.fromEmployee = QStringLiteral("E001");
        b.toEmployee = QStringLiteral("E999");
        b.option = option;
        b.end = QDate(2025, 12, 31);
        b.today = kToday;
        b.policy = QStringLiteral("2");
        return b;
    }
    // Joins the five fields in a fixed order: years, months, days, days due, balance. The numbers
    // appear with their stored scale, which is why the last two carry five decimals in the
    // expected strings.
    QString fields(const char *no)
    {
        QStringList out;
        for (const char *f : {"tyear", "tmonth", "tduring", "spdaydue", "spday"})
            out << salesValue(no, f).toString();
        return out.join(u' ');
    }
    // A fixed date keeps the results independent of the clock. It equals the end date of batch(),
    // so seniority up to either one is the same until a test changes today.
    const QDate kToday{2025, 12, 31};
    ScopedScriptedMessages boxes;
};

TEST_P(SeniorityRun, OptionsWriteTheirFields)
{
    int n = 0;
    // The later steps build on what this run stores, hence ASSERT. Option 1 must leave the days
    // due at 1 and the balance as it was.
    ASSERT_EQ(runSeniorityBatch(*db, batch(1), &n), SeniorityOutcome::Done);
    EXPECT_EQ(n, 3) << "E001, E002 and E003 are in service";
    // E001: 36 months less 3 of leave; 1,096 days less 91.
    EXPECT_EQ(fields("E001"), QStringLiteral("2 9 1005 1.00000 10.00000"));
    // June to December is 7 months and 214 days, with both end dates counted.
    EXPECT_EQ(fields("E002"), QStringLiteral("0 7 214 1.00000 10.00000"));
    EXPECT_EQ(fields("E004"), QStringLiteral("1 2 1 1.00000 4.00000")) << "left: untouched";
    EXPECT_EQ(fields("E005"), QStringLiteral("1 2 1 1.00000 4.00000")) << "on leave without pay: untouched";

    // Days by the stored seniority, policy "2", no reset.
    SeniorityBatch b = batch(2);
    // Without the reset the balance stays at 10 while the days due change, so the run with option
    // 3 below still starts from R 10.
    b.reset = false;
    ASSERT_EQ(runSeniorityBatch(*db, b), SeniorityOutcome::Done);
    // E001 2 y 9 m: this 10, last (1 y 9 m) 7, R 10 -> 17. E002 0 y 7 m: this 3, no last year -> 3.
    EXPECT_EQ(fields("E001"), QStringLiteral("2 9 1005 17.00000 10.00000"));
    EXPECT_EQ(fields("E002"), QStringLiteral("0 7 214 3.00000 10.00000"));

    // Both, with the reset.
    b = batch(3);
    // With the reset the new days due are written to the balance as well. E001 gets min(10, 7 / 2)
    // + 10 = 13.5 in both fields, worked out from the balance as it was before the reset.
    b.policy = QStringLiteral("3");
    ASSERT_EQ(runSeniorityBatch(*db, b), SeniorityOutcome::Done);
    EXPECT_EQ(fields("E001"), QStringLiteral("2 9 1005 13.50000 13.50000"));
    EXPECT_EQ(fields("E003"), QStringLiteral("2 0 731 13.00000 13.00000")) << "R 3 under half of last year's 7";
    EXPECT_EQ(boxes.shown().back().message, QStringLiteral("資料計算完成"));
}

TEST_P(SeniorityRun, AutomaticSeniorityCountsToToday)
{
    SeniorityBatch b = batch(2);
    // Seniority is now counted from the start date to today, not read from the record. The stored
    // 1 y 2 m would earn 7 days; 3 y 6 m reaches the 0200 step and earns 10.
    b.automaticSeniority = true;
    b.today = QDate(2026, 7, 1);   // E001 3 y 6 m, no leave deducted
    b.policy = QStringLiteral("0");
    ASSERT_EQ(runSeniorityBatch(*db, b), SeniorityOutcome::Done);
    EXPECT_EQ(fields("E001"), QStringLiteral("1 2 1 10.00000 10.00000")) << "the stored seniority stays";
}

TEST_P(SeniorityRun, AFailedWriteChangesNobody)
{
    // The refusal concerns one employee, yet E001 must keep its old values too: the batch is saved
    // as a whole or not at all.
    refuseSalesUpdatesOfE002(*db);
    ASSERT_EQ(runSeniorityBatch(*db, batch(3)), SeniorityOutcome::NotSaved);
    EXPECT_EQ(fields("E001"), QStringLiteral("1 2 1 1.00000 10.00000"));
    QStringList shown;
    // Boxes of kind 'C' are left out, so the comparison covers the remaining messages and would
    // catch a success message next to the failure.
    for (const auto &s : boxes.shown())
        if (s.kind != u'C')
            shown << s.message;
    EXPECT_EQ(shown, QStringList{QStringLiteral("存檔不成功,請重新計算!")}) << "and no word of success";
}

// Tests written with TEST_P run only once their suite is instantiated.
QEVRA_BOTH_BACKENDS(SeniorityRun);

} // namespace

namespace {

// Employees for the listing, chosen so that each sort order gives a different sequence and the
// year ranges have someone on and just beyond their limits.
class UnrestRows : public AttendanceStore {
protected:
    void SetUp() override
    {
        AttendanceStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"DEPT", "JOBGRADE"})
            ASSERT_TRUE(db->createTable(*db::findTable(QString::fromLatin1(t))));
        // D0, D2 and D3 get no row here although employees carry them. Those employees are still
        // expected in the list, so a missing department must not drop a line.
        insert(u"DEPT", {{"deptno", "D1"}, {"deptname", "業務部"}});
        // There is no step at two years, so E007 with 2 y 11 m stays on the 7 days of key 0100.
        for (const auto &[key, days] : {std::pair{"0006", "3"}, {"0100", "7"}, {"0300", "14"}})
            insert(u"TYM", {{"ymno", key}, {"spday", num(days)}});
        // years, months, department, start
        employee("E001", 0, 4, "D2", QDate(2025, 8, 1));
        employee("E002", 1, 2, "D1", QDate(2024, 10, 1));
        employee("E003", 3, 0, "D1", QDate(2022, 12, 1));
        employee("E004", 5, 6, "D0", QDate(2020, 6, 1));
        employee("E005", 6, 0, "D1", QDate(2019, 12, 1));
        employee("E006", 4, 0, "D1", QDate(2021, 12, 1), QDate(2026, 6, 30));   // leaves later: not listed
        employee("E007", 2, 11, "D3", QDate(2023, 1, 1), {}, true);             // on leave without pay: listed
    }
    void employee(const char *no, int years, int months, const char *dept, QDate start, QDate left = {},
                  bool npaytype = false)
    {
        insert(u"SALES", {{"salesno", no}, {"tyear", QVariant::fromValue(Decimal(years))},
                          {"tmonth", QVariant::fromValue(Decimal(months))}, {"deptno", dept}, {"startdate", start},
                          {"leftdate", left}, {"npaytype", npaytype}, {"spdaydue", num("1.5")}, {"spdayt", num("2")}});
    }
    // Runs the listing and reduces each row to the employee and the days. The upper limits are set
    // here and the lower ones stay blank, so employee, department and job shut nobody out.
    QStringList listed(UnrestSelection s)
    {
        s.salesTo = QStringLiteral("E999");
        s.deptTo = QStringLiteral("ZZ");
        s.jobTo = QStringLiteral("ZZ");
        s.today = QDate(2025, 12, 31);
        auto rows = punrestRows(*db, s);
        EXPECT_TRUE(rows);
        QStringList out;
        for (rows->first(); rows && !rows->eof(); rows->skip())
        {
            // Trailing zeros go first and then the point: 14.00000 becomes 14. The test for a
            // point stops the loop there, so a whole number such as 10 does not lose its own zero.
            QString d = rows->value(u"spday").value<Decimal>().toString();
            while (d.contains(u'.') && (d.endsWith(u'0') || d.endsWith(u'.')))
                d.chop(1);
            out << rows->text(u"salesno") + u' ' + d;
        }
        return out;
    }
};

TEST_P(UnrestRows, SeniorityRangesOrdersAndDueDays)
{
    UnrestSelection s;
    s.order = 2;
    const QStringList everyone{"E001 0", "E002 7", "E003 14", "E004 14", "E005 14", "E007 7"};
    EXPECT_EQ(listed(s), everyone) << "0 to 0";
    s.yearFrom = 3;
    EXPECT_EQ(listed(s), everyone) << "3 to 0: the range is ignored";
    // The range compares whole years, so E004 with 5 y 6 m is still inside 3 to 5 and E005 with 6
    // y 0 m is outside.
    s.yearTo = 5;
    EXPECT_EQ(listed(s), (QStringList{"E003 14", "E004 14"})) << "3 to 5";

    s = {};
    EXPECT_EQ(listed(s), (QStringList{"E004 14", "E002 7", "E003 14", "E005 14", "E001 0", "E007 7"}))
        << "by department, then employee";
    // Order 4 runs by seniority, shortest first: 0 y 4 m, 1 y 2 m, 2 y 11 m, 3 y 0 m, 5 y 6 m, 6 y
    // 0 m.
    s.order = 4;
    EXPECT_EQ(listed(s), (QStringList{"E001 0", "E002 7", "E007 7", "E003 14", "E004 14", "E005 14"}));
    s.order = 3;
    EXPECT_EQ(listed(s).first(), QStringLiteral("E005 14")) << "by start date";

    s = {};
    s.order = 2;
    // The days now come from the employee's own spdaydue of 1.5, where the table would give E001
    // nothing.
    s.dueFromEmployee = true;
    EXPECT_EQ(listed(s).first(), QStringLiteral("E001 1.5"));
    s.dueFromEmployee = false;
    s.automaticSeniority = true;   // E001 counted to today: 0 y 5 m, still below the first step
    s.yearFrom = 6;
    s.yearTo = 6;
    EXPECT_EQ(listed(s), QStringList{"E005 14"});
    // The selection is filled by position, so adding or moving a member of UnrestSelection shifts
    // these values.
    auto rows = punrestRows(*db, UnrestSelection{{}, u"E999"_qs, {}, u"ZZ"_qs, {}, u"ZZ"_qs, 0, 0, 2, false, false, {}});
    ASSERT_TRUE(rows);
    rows->first();
    EXPECT_EQ(rows->text(u"otherdrvid"), QStringLiteral("年"));
    EXPECT_EQ(rows->text(u"langoth"), QStringLiteral("月"));
}

QEVRA_BOTH_BACKENDS(UnrestRows);

} // namespace
