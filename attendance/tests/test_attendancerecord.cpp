/*
 * Checks who counts as fully attending a period, first by the bare rules and then in the report's
 * rows. A table of cases runs verdict() on figures made by hand, and a second test reads the rules
 * from the run's flag characters. The last stores slips, day lines and employees on each back end,
 * and reads what attendanceRecordRows() makes of them through cursorOf().
 */
#include "attendance/attendancerecord.h"
#include "attendancefixture.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

using namespace qevra;
using namespace qevra::attendance;
using namespace qevra::attendance::test;

namespace {

const QDate from(2024, 6, 1), to(2024, 6, 30);

FullAttendance fresh()
{
    FullAttendance f; // a flag string of "0": sick, personal and other 1 break
    return f;
}

} // namespace

TEST(FullAttendanceVerdict, RulesInOrder)
{
    struct Case {
        const char *what;
        std::function<void(FullAttendance &, RecordFigures &, QDate &, QDate &)> set;
        bool full;
        const char *remark;
    };
    // Limits are inclusive: 2 late of 2 pass and 3 fail, special leave of 1 day passes and 1.5
    // fails. Leave counts only while its rule is on, so five special days pass without
    // specialBreaks. Joining on `from` itself still makes a whole period, a day later does not.
    // The remark tells of marriage leave, other leave 2 or a leaving date, but stays empty for
    // lateness and sick leave.
    const Case cases[] = {
        {"two late of two allowed", [](auto &r, auto &f, auto &, auto &) { r.lateAllowed = 2; f.latert = Decimal(2); }, true, ""},
        {"three late of two", [](auto &r, auto &f, auto &, auto &) { r.lateAllowed = 2; f.latert = Decimal(3); }, false, ""},
        {"early counted apart", [](auto &r, auto &f, auto &, auto &) { r.earlyAllowed = 2; f.earlyt = Decimal(2); }, true, ""},
        {"half a sick day", [](auto &, auto &f, auto &, auto &) { f.sday = dec("0.5"); }, false, ""},
        {"marriage leave, fresh flags", [](auto &, auto &f, auto &, auto &) { f.maday = Decimal(1); }, true, ""},
        {"special within allowance", [](auto &r, auto &f, auto &, auto &) { r.specialBreaks = true; r.specialAllowed = 1; f.spday = Decimal(1); }, true, ""},
        {"special beyond", [](auto &r, auto &f, auto &, auto &) { r.specialBreaks = true; r.specialAllowed = 1; f.spday = dec("1.5"); }, false, ""},
        {"special, 90 off", [](auto &, auto &f, auto &, auto &) { f.spday = Decimal(5); }, true, ""},
        {"joined on day 1", [](auto &r, auto &, auto &s, auto &) { r.joinLeaveBreaks = true; s = from; }, true, ""},
        {"joined on day 2", [](auto &r, auto &, auto &s, auto &) { r.joinLeaveBreaks = true; s = from.addDays(1); }, false, ""},
        {"left within", [](auto &r, auto &, auto &, auto &l) { r.joinLeaveBreaks = true; l = QDate(2024, 6, 15); }, false, "20240615離"},
        {"leaves next year", [](auto &r, auto &, auto &, auto &l) { r.joinLeaveBreaks = true; l = QDate(2025, 3, 1); }, true, ""},
        {"injury and marriage", [](auto &r, auto &f, auto &, auto &) { r.injuryBreaks = r.marriageBreaks = true; f.hday = Decimal(1); f.maday = Decimal(3); }, false, "婚假3天"},
        {"one decimal", [](auto &r, auto &f, auto &, auto &) { r.marriageBreaks = true; r.dayDecimals = 1; f.maday = Decimal(3); }, false, "婚假3.0天"},
        {"other 2 with its name as stored", [](auto &r, auto &f, auto &, auto &) { r.other2Breaks = true; r.header2 = QStringLiteral("補休  "); f.dother2 = Decimal(2); }, false, "補休  2天"},
        {"lateness only: no remark", [](auto &, auto &f, auto &, auto &) { f.latert = Decimal(1); }, false, ""},
    };
    for (const Case &c : cases) {
        // Rules, figures and dates are new for each case, so nothing carries over; a date left
        // null stands for none given.
        FullAttendance rules = fresh();
        RecordFigures f;
        QDate start, left;
        c.set(rules, f, start, left);
        const Verdict v = rules.verdict(f, start, left, from, to);
        EXPECT_EQ(v.full, c.full) << c.what;
        EXPECT_EQ(v.remark, QString::fromUtf8(c.remark)) << c.what;
    }
}

TEST(FullAttendanceVerdict, SettingsFromTheSecondFlagString)
{
    ScopedRunEnv scoped;
    // A 0 does not mean off for each rule: with all 500 characters 0, sick, personal and other 1
    // leave break the record, while marriage leave does not.
    run()._xsysmark2 = QString(500, u'0');
    FullAttendance f = FullAttendance::fromFlags();
    EXPECT_TRUE(f.sickBreaks && f.personalBreaks && f.other1Breaks);
    EXPECT_FALSE(f.marriageBreaks || f.joinLeaveBreaks || f.needsFlag);
    setNmark(u"2", 86, u"3");
    setNmark(u"2", 100, u"1");
    setNmark(u"2", 97, u"1");
    setNmark(u"2", 91, u"x");
    // Read again, as `f` still holds the settings from before the changes. The 3 becomes the
    // number of late arrivals allowed, and the two 1s turn sickBreaks off and marriageBreaks on.
    f = FullAttendance::fromFlags();
    EXPECT_EQ(f.lateAllowed, 3);
    EXPECT_EQ(f.specialAllowed, 0);
    EXPECT_FALSE(f.sickBreaks);
    EXPECT_TRUE(f.marriageBreaks);
}

namespace {
class AttendanceRecord : public AttendanceStore {
protected:
    // A skip or a failed ASSERT in the base SetUp() only returns from that function, so both are
    // checked here before `db` is used.
    void SetUp() override
    {
        AttendanceStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"WKDAY", "DEPT"})
            ASSERT_TRUE(db->createTable(*db::findTable(QString::fromLatin1(t)))) << t;
    }
    // Unlike line(), fills tradeno, which ties the line to its WKDAY slip and so to a department.
    // The shift is A throughout.
    void dayLine(const char *tradeno, const char *salesno, QDate day,
                 std::initializer_list<std::pair<const char *, const char *>> fields)
    {
        QVariantMap m{{"tradeno", tradeno}, {"salesno", salesno}, {"tradedate", day}, {"worktype", "A"}};
        for (const auto &[f, v] : fields)
            m.insert(QString::fromLatin1(f), num(v));
        insert(u"WKDITEM", m);
    }
};
} // namespace

TEST_P(AttendanceRecord, RowsPerEmployeeWithTheMark)
{
    insert(u"DEPT", {{"deptno", "D1"}, {"deptname", "總務部"}});
    insert(u"WKDAY", {{"tradeno", "W01"}, {"salesno", "E001"}, {"deptno", "D2"}});
    insert(u"WKDAY", {{"tradeno", "W02"}, {"salesno", "E002"}, {"deptno", "D1"}});
    insert(u"WKDAY", {{"tradeno", "W03"}, {"salesno", "E003"}, {"deptno", "D1"}});
    insert(u"SALES", {{"salesno", "E001"}, {"salesname", "甲"}, {"allpre", true}, {"startdate", QDate(2020, 1, 1)},
                      {"leftdate", QDate(2023, 7, 10)}});
    insert(u"SALES", {{"salesno", "E002"}, {"salesname", "乙"}, {"allpre", false}, {"startdate", QDate(2022, 6, 1)}});
    // The result's ot1h is expected to hold all the overtime: 1 + 2 + 0.5 + 4 here and 1 on the
    // next day make 8.5. The two late arrivals reach lateAllowed but do not pass it, so E001 keeps
    // the mark.
    dayLine("W01", "E001", from, {{"ot1h", "1"}, {"ot2h", "2"}, {"ot3h", "0.5"}, {"ot4h", "4"}, {"latert", "1"}});
    dayLine("W01", "E001", from.addDays(1), {{"ot1h", "1"}, {"latert", "1"}});
    dayLine("W02", "E002", from, {{"workday", "1"}});
    dayLine("W03", "E003", from, {{"workday", "1"}}); // no employee record
    FullAttendance rules;
    rules.lateAllowed = 2;
    PeriodSelection s{from, to, {}, {}, {}, {}, PeriodOrder::Date};
    auto rows = cursorOf(attendanceRecordRows(*db, s, rules, QDate(2024, 8, 15), true));
    ASSERT_TRUE(rows) << db->lastError().toStdString();
    QStringList order, marks;
    for (rows->first(); !rows->eof(); rows->skip()) {
        order << rows->text(u"salesno").trimmed();
        marks << rows->text(u"worktype").trimmed();
    }
    EXPECT_EQ(order, (QStringList{"E002", "E003", "E001"})); // department, then employee
    EXPECT_EQ(marks, (QStringList{"V", "V", "V"}));
    rows->goTo(2);
    EXPECT_EQ(rows->value(u"ot1h").value<Decimal>(), dec("8.5")); // the four classes
    EXPECT_EQ(rows->value(u"ot2h").value<Decimal>(), Decimal(2)); // the first line's
    EXPECT_EQ(rows->value(u"latert").value<Decimal>(), Decimal(2));
    // These two fields carry the words for year and month that go with tyear and tmonth.
    EXPECT_EQ(rows->text(u"tradeno").trimmed(), "年");
    EXPECT_EQ(rows->text(u"remark").trimmed(), "月");
    EXPECT_EQ(rows->text(u"deptname").trimmed(), ""); // D2 is not kept
    // A leaver's seniority runs to the leaving date.
    EXPECT_EQ(rows->value(u"tyear").value<Decimal>(), Decimal(3));
    // 1 January 2020 to 10 July 2023 is 3 years, 6 months and 9 days; the days are dropped.
    EXPECT_EQ(rows->value(u"tmonth").value<Decimal>(), Decimal(6));
    rows->goTo(0);
    EXPECT_EQ(rows->text(u"deptname").trimmed(), "總務部");
    // E002 has no leaving date, so the time runs to the 15 August 2024 passed in: from 1 June 2022
    // that is 2 years and 2 months, where the end of the period would give 2 years and 0.
    EXPECT_EQ(rows->value(u"tyear").value<Decimal>(), Decimal(2));
    EXPECT_EQ(rows->value(u"tmonth").value<Decimal>(), Decimal(2));

    rules.needsFlag = true; // 320: the employee's own flag, none without a record
    rows = cursorOf(attendanceRecordRows(*db, s, rules, QDate(2024, 8, 15), false));
    ASSERT_TRUE(rows);
    marks.clear();
    for (rows->first(); !rows->eof(); rows->skip())
        marks << rows->text(u"worktype").trimmed();
    // E002 has allpre false and E003 has no SALES row, so both lose the mark; E001 has allpre
    // true.
    EXPECT_EQ(marks, (QStringList{"", "", "V"}));
}

QEVRA_BOTH_BACKENDS(AttendanceRecord);
