/*
 * Stores slips, day lines, pay records and rest days, then checks what the period lists select,
 * group, sum and order from them, and drives the list windows offscreen to inspect the pages they
 * print. A day line gets its department from its slip, so the tests store both. The row functions
 * are called directly and read back through cursors; the window tests set the database hook first
 * and hand in a report driver whose print function keeps or counts the pages. Orders are checked
 * by Big5 value, on both back ends.
 */
#include "attendance/absencerates.h"
#include "attendance/attendancerecord.h"
#include "attendance/periodlists.h"
#include "attendance/periodwindows.h"
#include "attendancefixture.h"
#include "output/cursorrows.h"
#include "output/rangechoosers.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/controls.h"
#include "ui/pchoice.h"
#include "runtime/runenv.h"
#include "ui/windowservices.h"

#include <QCheckBox>
#include <QFile>
#include <QProcess>

using namespace qevra;
using namespace qevra::attendance;
using namespace qevra::attendance::test;
using namespace Qt::StringLiterals;

namespace {

// Adds to the base store the tables of slips, pay and rest days, and short builders for their
// rows. The builders fill just the columns a test names, so what a test leaves out reaches the
// lists as blank or zero.
class PeriodLists : public AttendanceStore {
protected:
    void SetUp() override
    {
        AttendanceStore::SetUp();
        // A skip or fatal failure inside the base SetUp ends that function alone, so its outcome
        // has to be asked for before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The result of findTable is dereferenced, so each name has to be one of the known table
        // definitions.
        for (const char *t : {"WKDAY", "PAY", "PAYITEMA", "HOLITEM"})
            ASSERT_TRUE(db->createTable(*db::findTable(QString::fromLatin1(t)))) << t;
    }
    // Stores a slip header. The department's name is made from its code, D1 giving D1部, so a test
    // can tell that the name came with the slip.
    void slip(const char *tradeno, const char *salesno, const char *deptno)
    {
        insert(u"WKDAY", {{"tradeno", tradeno}, {"salesno", salesno}, {"deptno", deptno},
                          {"deptname", QString::fromLatin1(deptno) + QStringLiteral("部")}});
    }
    // Stores one line of a slip, for one employee, day and shift. The employee's code is given on
    // the line as well as on the slip, and the figures are passed as text to keep their decimals
    // exact.
    void dayLine(const char *tradeno, const char *salesno, QDate day, const char *worktype,
                 std::initializer_list<std::pair<const char *, const char *>> fields)
    {
        QVariantMap m{{"tradeno", tradeno}, {"salesno", salesno}, {"tradedate", day}, {"worktype", worktype}};
        for (const auto &[f, v] : fields)
            m.insert(QString::fromLatin1(f), num(v));
        insert(u"WKDITEM", m);
    }
    // Stores the header of a pay record, whose own department and pay date are what the lists by
    // pay date go by.
    void payRecord(const char *tradeno, const char *salesno, const char *deptno, QDate paid)
    {
        insert(u"PAY", {{"tradeno", tradeno}, {"salesno", salesno}, {"deptno", deptno}, {"tradedate", paid}});
    }
    // Stores one pay item of a record. Number, employee and date repeat those of the header and
    // have to agree with it.
    void payLine(const char *tradeno, const char *salesno, QDate paid, const char *item, const char *price,
                 const char *remark = "")
    {
        insert(u"PAYITEMA", {{"tradeno", tradeno}, {"salesno", salesno}, {"tradedate", paid}, {"sitemno", item},
                             {"price", num(price)}, {"remark", remark}});
    }
    // Collects a column in the cursor's order, which is how most tests check both selection and
    // order. It leaves the cursor past the last row, so a caller has to use goTo before it reads a
    // single value.
    static QStringList column(db::Cursor &c, const char *field)
    {
        QStringList out;
        for (c.first(); !c.eof(); c.skip())
            out << c.value(QString::fromLatin1(field)).toString().trimmed();
        return out;
    }
    // Moves the cursor to the row, counted from 0, and leaves it there. A value that is not a
    // Decimal, such as a blank, comes back as the default Decimal, which equals 0.
    static Decimal at(db::Cursor &c, int row, const char *field)
    {
        c.goTo(row);
        return c.value(QString::fromLatin1(field)).value<Decimal>();
    }
    // Report services whose print keeps the pages in `printed`.
    static output::ReportServices printingInto(output::DisplayList *printed)
    {
        output::ReportServices services =
            output::defaultReportServices({qevra::test::freshDir()}, QString(), qevra::test::freshDir());
        // The lambda keeps the pointer, so the list has to outlive the services and any driver
        // made from them. A second print replaces the pages of the first.
        services.print = [printed](const output::DisplayList &pages, int, int) {
            *printed = pages;
            return pages.pageCount();
        };
        return services;
    }
    const QDate d1{2024, 6, 3}, d2{2024, 6, 4};
};

} // namespace

TEST_P(PeriodLists, LinesGroupBySlipEmployeeAndDate)
{
    insert(u"SALES", {{"salesno", "E001"}, {"salesname", "王小明"}});
    slip("W01", "E001", "D1");
    slip("W02", "E001", "D1");
    // Two shifts of one day on one slip: one row, the first line's other values.
    dayLine("W01", "E001", d1, "A", {{"workday", "0.5"}, {"sday", "0.5"}, {"latert", "1"}});
    dayLine("W01", "E001", d1, "B", {{"workday", "0.5"}, {"sday", "0.25"}, {"latert", "2"}, {"ot1h", "1"}});
    // The same day on another slip: a row of its own.
    dayLine("W02", "E001", d1, "C", {{"eday", "1"}});
    // Overtime only: not a leave row, an overtime row.
    dayLine("W01", "E001", d2, "A", {{"ot2h", "2.5"}});
    // Outside the period.
    dayLine("W01", "E001", QDate(2024, 7, 1), "A", {{"sday", "1"}});

    // The fields are the first and last day, the employee codes from and to, the department codes
    // from and to, and the order. An empty bound leaves that side open.
    PeriodSelection s{d1, QDate(2024, 6, 30), {}, {}, {}, {}, PeriodOrder::Employee};
    auto leave = dayoffRows(*db, s);
    ASSERT_TRUE(leave) << db->lastError().toStdString();
    // One row for the two shifts on W01 and one for W02. The overtime on the 4th and the line in
    // July give none.
    ASSERT_EQ(leave->rowCount(), 2);
    EXPECT_EQ(column(*leave, "tradeno"), (QStringList{"W01", "W02"}));
    // The leave and the late count are summed over both shifts, 0.5 + 0.25 and 1 + 2, while
    // workday stays at the first line's 0.5 and does not become 1.
    EXPECT_EQ(at(*leave, 0, "sday"), dec("0.75"));
    EXPECT_EQ(at(*leave, 0, "latert"), Decimal(3));
    EXPECT_EQ(at(*leave, 0, "workday"), dec("0.5"));
    EXPECT_EQ(at(*leave, 0, "ot1h"), Decimal(0)); // not summed here: the first line's
    leave->goTo(0);
    EXPECT_EQ(leave->text(u"worktype").trimmed(), "A");
    EXPECT_EQ(leave->text(u"salesname").trimmed(), "王小明");
    EXPECT_EQ(leave->text(u"deptname").trimmed(), "D1部");
    EXPECT_EQ(at(*leave, 1, "eday"), Decimal(1));

    auto ot = overtimeRows(*db, s);
    ASSERT_TRUE(ot);
    // The two shifts of the 3rd qualify through the second one's hour, although the first has no
    // overtime; here that hour is summed into the row.
    ASSERT_EQ(ot->rowCount(), 2); // W02 has no overtime
    ot->goTo(1);
    EXPECT_EQ(ot->value(u"tradedate").toDate(), d2);
    EXPECT_EQ(at(*ot, 0, "ot1h"), Decimal(1));
    EXPECT_EQ(at(*ot, 1, "ot2h"), dec("2.5"));
}

TEST_P(PeriodLists, DepartmentOfTheSlipAndEmployeeRange)
{
    slip("W01", "E001", "D1");
    slip("W02", "E002", "D2");
    dayLine("W01", "E001", d1, "A", {{"sday", "1"}});
    dayLine("W02", "E002", d1, "A", {{"sday", "1"}});
    dayLine("W09", "E003", d1, "A", {{"sday", "1"}}); // no slip header: never passes
    // A line whose employee is not kept passes with an empty name.
    PeriodSelection all{{}, {}, {}, {}, {}, {}, PeriodOrder::Employee};
    auto rows = dayoffRows(*db, all);
    ASSERT_TRUE(rows);
    // E003 is missing because the department comes from the slip and its line has none. No
    // employee is stored in this test, which costs the rows their names but does not drop them.
    EXPECT_EQ(column(*rows, "salesno"), (QStringList{"E001", "E002"}));
    EXPECT_EQ(column(*rows, "salesname"), (QStringList{"", ""}));

    // The same code at both ends picks a single department, that of the slip; the line itself has
    // none.
    PeriodSelection dept{{}, {}, {}, {}, "D2", "D2", PeriodOrder::Date};
    rows = dayoffRows(*db, dept);
    ASSERT_TRUE(rows);
    EXPECT_EQ(column(*rows, "salesno"), QStringList{"E002"});
    PeriodSelection emp{{}, {}, "E001", "E001", {}, {}, PeriodOrder::Date};
    rows = dayoffRows(*db, emp);
    ASSERT_TRUE(rows);
    EXPECT_EQ(column(*rows, "salesno"), QStringList{"E001"});
}

TEST_P(PeriodLists, OrdersByDateValueThenDepartment)
{
    // Slips and lines are stored in neither of the two orders checked, so the order of storage
    // cannot pass for a sorted result.
    slip("W01", "E001", "D2");
    slip("W02", "E002", "D1");
    dayLine("W01", "E001", QDate(2024, 2, 1), "A", {{"sday", "1"}});
    dayLine("W01", "E001", QDate(2025, 1, 5), "A", {{"sday", "1"}});
    dayLine("W02", "E002", QDate(2025, 1, 5), "A", {{"sday", "1"}});
    dayLine("W02", "E002", QDate(2024, 3, 1), "A", {{"sday", "1"}});
    auto rows = dayoffRows(*db, {{}, {}, {}, {}, {}, {}, PeriodOrder::Date});
    ASSERT_TRUE(rows);
    QStringList seen;
    // Date and department are joined into one text, which shows the main order and the tie on 5
    // January 2025, where D1 comes before D2 although it was stored later.
    for (rows->first(); !rows->eof(); rows->skip())
        seen << rows->value(u"tradedate").toDate().toString(Qt::ISODate) + u' ' + rows->text(u"deptno").trimmed();
    // Chronological whatever the date format (a month-first text would put 01/05 first).
    EXPECT_EQ(seen, (QStringList{"2024-02-01 D2", "2024-03-01 D1", "2025-01-05 D1", "2025-01-05 D2"}));
    rows = dayoffRows(*db, {{}, {}, {}, {}, {}, {}, PeriodOrder::Department});
    ASSERT_TRUE(rows);
    // Just the department is checked here; the order of the lines within it is left open.
    EXPECT_EQ(column(*rows, "deptno"), (QStringList{"D1", "D1", "D2", "D2"}));
}

TEST_P(PeriodLists, EmptyAttendanceSelectsNothing)
{
    auto rows = dayoffRows(*db, {{}, {}, {}, {}, {}, {}, PeriodOrder::Date});
    // No rows is a valid result and differs from a failed read: the cursor is there and has its
    // columns, so a layout can still look up salesname.
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_GE(rows->columnIndex(u"salesname"), 0);
}

TEST_P(PeriodLists, OvertimePayByClass)
{
    const QDate paid(2024, 6, 30);
    payRecord("P01", "E001", "D1", paid);
    payRecord("P02", "E002", "D1", paid);
    payRecord("P03", "E003", "D1", paid);
    payRecord("P04", "E004", "D2", paid);
    payLine("P01", "E001", paid, "A01", "1000", "first");
    payLine("P01", "E001", paid, "A01_1", "200");
    payLine("P01", "E001", paid, "A02", "300");
    payLine("P01", "E001", paid, "A04", "50");
    payLine("P01", "E001", paid, "B10", "9999"); // not overtime
    payLine("P02", "E002", paid, "B10", "500");  // no overtime line: absent
    payLine("P03", "E003", paid, "A03", "0");    // zero overtime: listed
    payLine("P04", "E004", paid, "A02", "70");
    // A code's place in the list is its overtime class. A repeated code counts for the first place
    // it holds, so amounts are not added twice.
    const QStringList codes{"A01", "A02", "A03", "A02"}; // A02 set twice: class 2 only
    auto rows = overtimePayRows(*db, {{}, {}, {}, {}, {}, {}, PeriodOrder::Employee}, codes);
    ASSERT_TRUE(rows) << db->lastError().toStdString();
    // P02 has no line of the listed codes and is left out, while P03 stays: having an overtime
    // line decides, not its amount.
    EXPECT_EQ(column(*rows, "tradeno"), (QStringList{"P01", "P03", "P04"}));
    // Class 1 takes A01 and its variant A01_1, 1000 + 200. The 50 of A04 goes nowhere, as that
    // code is not in the list.
    EXPECT_EQ(at(*rows, 0, "amounta"), Decimal(1200));
    EXPECT_EQ(at(*rows, 0, "amount"), Decimal(300));
    EXPECT_EQ(at(*rows, 0, "tamount"), Decimal(0));
    // Columns that are not class amounts keep the value of one line and are not summed, so price
    // stays at 1000 and the remark is that line's.
    EXPECT_EQ(at(*rows, 0, "price"), Decimal(1000)); // the first matching line
    rows->goTo(0);
    EXPECT_EQ(rows->text(u"remark").trimmed(), "first");
    EXPECT_EQ(at(*rows, 1, "tax"), Decimal(0));
    EXPECT_EQ(at(*rows, 2, "amount"), Decimal(70));
    EXPECT_EQ(at(*rows, 2, "tamount"), Decimal(0));
    rows->goTo(2);
    EXPECT_EQ(rows->text(u"deptno").trimmed(), "D2");

    // The department is that of the pay record; no slip is stored in this test.
    rows = overtimePayRows(*db, {{}, {}, {}, {}, "D2", "D2", PeriodOrder::Date}, codes);
    ASSERT_TRUE(rows);
    EXPECT_EQ(column(*rows, "tradeno"), QStringList{"P04"});
    // With no class set up nothing can match, and the result is an empty table and not a failure.
    rows = overtimePayRows(*db, {{}, {}, {}, {}, {}, {}, PeriodOrder::Date}, {"", "", "", ""});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rowCount(), 0);
}

TEST_P(PeriodLists, RestDaysWithTheMonthsWorkingDays)
{
    // The month key is the year counted from 1911 in four digits and the month in two, so 011306
    // is June 2024.
    insert(u"HOLIDAY", {{"hmonth", "011306"}, {"hwkday", num("21")}});
    insert(u"HOLIDAY", {{"hmonth", "011307"}, {"hwkday", num("22")}}); // no lines: absent
    insert(u"HOLITEM", {{"hmonth", "011306"}, {"line_no", num("2")}, {"holdate", QDate(2024, 6, 9)}});
    insert(u"HOLITEM", {{"hmonth", "011306"}, {"line_no", num("1")}, {"holdate", QDate(2024, 6, 2)}});
    insert(u"HOLITEM", {{"hmonth", "011308"}, {"line_no", num("1")}, {"holdate", QDate(2024, 8, 4)}});
    insert(u"HOLITEM", {{"hmonth", "011309"}, {"line_no", num("1")}, {"holdate", QDate(2024, 9, 1)}});
    auto rows = restDayRows(*db, "011306", "011308");
    ASSERT_TRUE(rows) << db->lastError().toStdString();
    // The rows come from the rest-day lines, with the month's working days looked up beside them.
    // Both bounds belong to the range: 011306 and 011308 are in, 011309 is out.
    EXPECT_EQ(column(*rows, "hmonth"), (QStringList{"011306", "011306", "011308"}));
    EXPECT_EQ(at(*rows, 0, "line_no"), Decimal(1));
    EXPECT_EQ(at(*rows, 0, "hwkday"), Decimal(21));
    EXPECT_EQ(at(*rows, 2, "hwkday"), Decimal(0)); // a month without a HOLIDAY row: blank
}

TEST_P(PeriodLists, DetailZeroTestsLeaversAndYearToDate)
{
    insert(u"SALES", {{"salesno", "E001"}, {"salesname", "甲"}, {"spdaydue", num("7")}});
    insert(u"SALES", {{"salesno", "E002"}, {"salesname", "乙"}, {"leftdate", QDate(2025, 3, 1)}});
    insert(u"SALES", {{"salesno", "E003"}, {"salesname", "丙"}});
    slip("W01", "E001", "D2");
    slip("W02", "E002", "D1");
    slip("W03", "E003", "D1");
    const QDate jan(2024, 1, 10);
    dayLine("W01", "E001", d1, "A", {{"ud1day", "1"}, {"pnote16", "3"}});        // custom leave and a late note only
    dayLine("W01", "E001", jan, "A", {{"sday", "2"}, {"workday", "1"}});           // accumulation only
    dayLine("W02", "E002", d2, "A", {{"workday", "1"}, {"pnote2", "1.5"}});        // leaves next year
    dayLine("W03", "E003", jan, "B", {{"workday", "1"}, {"eday", "0.5"}});         // accumulation only
    PeriodSelection s{d1, QDate(2024, 6, 30), {}, {}, {}, {}, PeriodOrder::Date};
    DetailOptions o;
    // The detail is not returned as a cursor; cursorOf reads its rows into one so that they can be
    // walked and compared like the other lists.
    auto rows = cursorOf(detailRows(*db, s, o));
    ASSERT_TRUE(rows) << db->lastError().toStdString();
    // E003 has a line in January alone and is absent. E001 comes first in spite of department D2,
    // because the date order means employee order in this list.
    EXPECT_EQ(column(*rows, "salesno"), (QStringList{"E001", "E002"}));
    // The zero test looks at chosen figures. In June E001 has a day of custom leave and note 16,
    // neither of which counts here; E002 is kept by its working day.
    o.excludeZero = true;
    rows = cursorOf(detailRows(*db, s, o));
    ASSERT_TRUE(rows);
    EXPECT_EQ(column(*rows, "salesno"), QStringList{"E002"}); // the custom leave does not count here
    o.notes = true;                                             // notes 16 to 20 do not count either
    rows = cursorOf(detailRows(*db, s, o));
    ASSERT_TRUE(rows);
    EXPECT_EQ(column(*rows, "salesno"), QStringList{"E002"});
    // E002 leaves in March 2025, long after the period, and is dropped all the same, so nothing
    // remains.
    o.excludeLeavers = true;                                    // whatever the leaving date
    rows = cursorOf(detailRows(*db, s, o));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rowCount(), 0);

    // Fresh options, so the exclusions set above do not carry over. The accumulation has its own
    // dates, independent of the period's.
    DetailOptions y;
    y.yearToDate = true;
    y.ytdFrom = QDate(2024, 1, 1);
    y.ytdTo = QDate(2024, 12, 31);
    s.order = PeriodOrder::Date; // the employee order
    rows = cursorOf(detailRows(*db, s, y));
    ASSERT_TRUE(rows) << db->lastError().toStdString();
    // An employee with lines in either period gets a row, which brings in E003.
    EXPECT_EQ(column(*rows, "salesno"), (QStringList{"E001", "E002", "E003"}));
    EXPECT_EQ(at(*rows, 0, "ud1day"), Decimal(1));
    EXPECT_EQ(at(*rows, 0, "ud1dayy"), Decimal(1)); // in both periods: counts in both
    // The sick leave was in January, so the period shows 0 and the accumulation, in the column
    // with y added to its name, shows 2.
    EXPECT_EQ(at(*rows, 0, "sday"), Decimal(0));
    EXPECT_EQ(at(*rows, 0, "sdayy"), Decimal(2));
    EXPECT_EQ(at(*rows, 0, "workdayy"), Decimal(1));
    EXPECT_EQ(at(*rows, 0, "spdaydue"), Decimal(7));
    rows->goTo(0);
    EXPECT_EQ(rows->value(u"tradedate").toDate(), d1); // the period's line first
    // E003 has no line in June, so its period figures are 0 beside the 0.5 accumulated in January.
    EXPECT_EQ(at(*rows, 2, "workday"), Decimal(0));
    EXPECT_EQ(at(*rows, 2, "edayy"), dec("0.5"));
    y.excludeZero = true; // the custom leave keeps E001; E003 has period zeros only
    rows = cursorOf(detailRows(*db, s, y));
    ASSERT_TRUE(rows);
    EXPECT_EQ(column(*rows, "salesno"), (QStringList{"E001", "E002"}));
    y.excludeZero = false;
    s.order = PeriodOrder::Department;
    rows = cursorOf(detailRows(*db, s, y));
    ASSERT_TRUE(rows);
    // E002 and E003 share D1 and follow their codes; E001 of D2 comes last.
    EXPECT_EQ(column(*rows, "salesno"), (QStringList{"E002", "E003", "E001"}));
    // Another year's accumulation.
    y.ytdFrom = QDate(2023, 1, 1);
    y.ytdTo = QDate(2023, 12, 31);
    rows = cursorOf(detailRows(*db, s, y));
    ASSERT_TRUE(rows);
    // No line falls in 2023, so E003, which was there for its accumulation alone, disappears. The
    // two with lines in June stay, with zeros in the accumulation.
    EXPECT_EQ(column(*rows, "salesno"), (QStringList{"E002", "E001"}));
    EXPECT_EQ(at(*rows, 1, "ud1dayy"), Decimal(0));
}

TEST_P(PeriodLists, LeaveTotalsByAttendanceOrPayDate)
{
    slip("W01", "E001", "D1");
    slip("W02", "E002", "D2");
    slip("W03", "E003", "D1");
    dayLine("W01", "E001", d1, "A", {{"workday", "1"}});
    dayLine("W01", "E001", d2, "A", {{"workday", "0.5"}, {"sday", "0.5"}, {"ot1h", "3"}});
    // Overtime, lateness and leaving early are not among the totals of this list, so the row would
    // be all zero and is dropped.
    dayLine("W02", "E002", d1, "A", {{"ot1h", "2"}, {"latert", "1"}, {"earlyt", "1"}}); // no row
    dayLine("W03", "E003", d1, "A", {{"eday", "1"}});
    PeriodSelection s{d1, QDate(2024, 6, 30), {}, {}, {}, {}, PeriodOrder::Employee};
    // The last argument chooses the source: false sums the attendance lines by their date, true
    // the pay records by their pay date.
    auto rows = cursorOf(leaveTotalRows(*db, s, false));
    ASSERT_TRUE(rows) << db->lastError().toStdString();
    EXPECT_EQ(column(*rows, "salesno"), (QStringList{"E001", "E003"}));
    // 1 + 0.5 working days over the two lines of E001.
    EXPECT_EQ(at(*rows, 0, "workday"), dec("1.5"));
    EXPECT_EQ(at(*rows, 0, "sday"), dec("0.5"));
    // Only the lower bound is set. The one employee on a D2 slip is E002, whose totals are zero,
    // so nothing is left.
    s.deptFrom = "D2"; // the slip's department
    rows = cursorOf(leaveTotalRows(*db, s, false));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rowCount(), 0);

    // By pay date: the record's own date and department.
    auto record = [&](const char *no, const char *emp, const char *dept, QDate paid, const char *awk, const char *sday) {
        insert(u"PAY", {{"tradeno", no}, {"salesno", emp}, {"deptno", dept}, {"tradedate", paid},
                        {"awkday", num(awk)}, {"sday", num(sday)}});
    };
    record("P01", "E001", "D2", QDate(2024, 6, 5), "10", "1");
    record("P02", "E001", "D1", QDate(2024, 6, 20), "5", "0");
    record("P03", "E002", "D1", QDate(2024, 7, 1), "20", "0"); // paid on the 1st: next month
    record("P04", "E003", "D1", QDate(2024, 6, 5), "0", "0");  // all zero
    // The same employees now come from PAY, where E001 has one record in D2 and one in D1.
    PeriodSelection p{QDate(2024, 6, 1), QDate(2024, 6, 30), {}, {}, {}, {}, PeriodOrder::Employee};
    rows = cursorOf(leaveTotalRows(*db, p, true));
    ASSERT_TRUE(rows) << db->lastError().toStdString();
    EXPECT_EQ(column(*rows, "salesno"), QStringList{"E001"});
    // 10 + 5 over both records of the month. E003 has a record of zeros and gets no row.
    EXPECT_EQ(at(*rows, 0, "awkday"), Decimal(15));
    EXPECT_EQ(at(*rows, 0, "sday"), Decimal(1));
    rows->goTo(0);
    EXPECT_EQ(rows->text(u"deptno").trimmed(), "D2"); // the first record's
    // The department bound is applied to the records before they are summed: P01 of D2 falls out
    // and the 5 of P02 remain.
    p.deptFrom = "D1";
    p.deptTo = "D1";
    rows = cursorOf(leaveTotalRows(*db, p, true));
    ASSERT_TRUE(rows);
    EXPECT_EQ(at(*rows, 0, "awkday"), Decimal(5));
    // The record paid on 1 July belongs to July and not to the month before it.
    p = {QDate(2024, 7, 1), QDate(2024, 7, 31), {}, {}, {}, {}, PeriodOrder::Employee};
    rows = cursorOf(leaveTotalRows(*db, p, true));
    ASSERT_TRUE(rows);
    EXPECT_EQ(column(*rows, "salesno"), QStringList{"E002"});
}

TEST_P(PeriodLists, InterleavedLinesSumByEmployeeInCodeOrder)
{
    // Lines of three employees stored turn about; 十 sorts before 三 in
    // Big5 (A451, A454), after it in Unicode.
    for (const char *e : {"三01", "十01", "E01"})
        insert(u"SALES", {{"salesno", e}, {"salesname", QString::fromUtf8(e) + u"名"_s}});
    slip("W1", "三01", "D1");
    slip("W2", "十01", "D1");
    slip("W3", "E01", "D2");
    dayLine("W1", "三01", d1, "A", {{"workday", "1"}, {"sday", "1"}});
    dayLine("W2", "十01", d1, "A", {{"workday", "1"}, {"sday", "0.5"}});
    dayLine("W3", "E01", d1, "A", {{"workday", "1"}, {"eday", "1"}});
    dayLine("W1", "三01", d2, "B", {{"workday", "1"}, {"sday", "1"}, {"ot2h", "1.5"}});
    dayLine("W3", "E01", d2, "A", {{"workday", "1"}, {"eday", "1"}, {"ot1h", "2"}});
    dayLine("W2", "十01", d2, "A", {{"workday", "0.5"}, {"ot1h", "1"}});
    // Seen by the accumulation of the detail alone; the other lists must leave it out.
    dayLine("W2", "十01", QDate(2024, 1, 5), "A", {{"workday", "1"}, {"hday", "1"}});   // before the period
    const PeriodSelection s{d1, QDate(2024, 6, 30), {}, {}, {}, {}, PeriodOrder::Employee};
    // The order expected of the lists sorted by employee. Code-point order would put 三01 before
    // 十01, so this tells the two apart.
    const QStringList order{u"E01"_s, u"十01"_s, u"三01"_s};

    FullAttendance rules;
    auto record = cursorOf(attendanceRecordRows(*db, s, rules, QDate(2024, 12, 31), false));
    ASSERT_TRUE(record) << db->lastError().toStdString();
    // In department order (the first line's slip), then the employees'.
    EXPECT_EQ(column(*record, "salesno"), (QStringList{u"十01"_s, u"三01"_s, u"E01"_s}));
    EXPECT_EQ(column(*record, "salesname"), (QStringList{u"十01名"_s, u"三01名"_s, u"E01名"_s}));
    // The ot1h column of the record gathers the overtime classes: 2 hours of class 1 for E01 here,
    // 1.5 hours of class 2 for 三01 below.
    EXPECT_EQ(at(*record, 2, "ot1h"), Decimal(2));
    EXPECT_EQ(at(*record, 0, "sday"), dec("0.5"));
    EXPECT_EQ(at(*record, 1, "sday"), Decimal(2));
    EXPECT_EQ(at(*record, 1, "ot1h"), dec("1.5"));   // every overtime class
    EXPECT_EQ(column(*record, "worktype"), (QStringList{u""_s, u""_s, u""_s}));   // leave breaks the mark

    auto leave = cursorOf(leaveTotalRows(*db, s, false));
    ASSERT_TRUE(leave) << db->lastError().toStdString();
    EXPECT_EQ(column(*leave, "salesno"), order);
    // 十01 has 1 + 0.5 days in June. Its line in January is outside the period.
    EXPECT_EQ(at(*leave, 1, "workday"), dec("1.5"));
    EXPECT_EQ(at(*leave, 0, "eday"), Decimal(2));

    DetailOptions y;
    y.yearToDate = true;
    y.ytdFrom = QDate(2024, 1, 1);
    y.ytdTo = QDate(2024, 12, 31);
    auto detail = cursorOf(detailRows(*db, s, y));
    ASSERT_TRUE(detail) << db->lastError().toStdString();
    EXPECT_EQ(column(*detail, "salesno"), order);
    EXPECT_EQ(at(*detail, 1, "workday"), dec("1.5"));
    // The accumulation spans the whole year and so includes June: 1 + 0.5 + 1 = 2.5.
    EXPECT_EQ(at(*detail, 1, "workdayy"), dec("2.5"));
    EXPECT_EQ(at(*detail, 1, "hdayy"), Decimal(1));
    detail->goTo(2);
    EXPECT_EQ(detail->value(u"tradedate").toDate(), d1);   // the employee's first line
    EXPECT_EQ(detail->text(u"worktype").trimmed(), u"A"_s);

    RateSettings r;
    // Turns leave days into hours: the two sick days of 三01 become 16.
    r.hoursPerDay = Decimal(8);
    auto rates = cursorOf(absenceRateRows(*db, s, r));
    ASSERT_TRUE(rates) << db->lastError().toStdString();
    EXPECT_EQ(column(*rates, "salesno"), order);
    EXPECT_EQ(at(*rates, 2, "sday"), Decimal(16));
}

TEST_P(PeriodLists, CodesThatOrderAlikeStayApartAndEachGroupTakesItsFirstLine)
{
    // Three codes that order alike (characters without a Big5 form count as
    // '?'), their lines stored turn about; E01's first stored line lies
    // before the period, E02's lines before and after it only; E03's slip is
    // of a department outside the range.
    const char *alike[] = {"X?1", "X\xF0\x9F\x98\x80" "1", "X\xF0\x9F\x98\x81" "1"};
    // Each code has its own total of sick leave, so rows merged or exchanged between the alike
    // codes would show in the figures.
    const char *sick[] = {"1", "0.5", "0.25"};
    const QByteArray slips[] = {"A0", "A1", "A2"};
    for (int c = 0; c < 3; ++c) {
        insert(u"SALES", {{"salesno", alike[c]}, {"salesname", QString::fromUtf8(alike[c]) + u"名"_s}});
        slip(slips[c].constData(), alike[c], "D1");
    }
    for (const char *e : {"E01", "E02", "E03"})
        insert(u"SALES", {{"salesno", e}, {"salesname", QString::fromLatin1(e) + u"名"_s}});
    slip("W01", "E01", "D2");
    slip("W02", "E02", "D1");
    slip("W03", "E03", "D9");
    dayLine("W01", "E01", QDate(2024, 1, 10), "B", {{"workday", "1"}, {"sday", "2"}});
    dayLine("W02", "E02", QDate(2024, 12, 10), "B", {{"workday", "1"}, {"sday", "1"}});
    // The outer loop runs over the days, so the three codes alternate in storage. Each gets its
    // sick leave on a different day, which leaves the first line of the second and third code at
    // 0: the total has to come from later lines, the date from the first.
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            dayLine(slips[c].constData(), alike[c], QDate(2024, 6, 3 + k), "A", {{"workday", "1"}, {"sday", k == c ? sick[c] : "0"}});
    dayLine("W01", "E01", QDate(2024, 6, 10), "A", {{"workday", "1"}, {"sday", "1"}});
    dayLine("W02", "E02", QDate(2024, 1, 10), "A", {{"workday", "1"}});
    dayLine("W03", "E03", QDate(2024, 6, 10), "A", {{"workday", "1"}, {"sday", "1"}});
    // A row as code|name|first line's date|sick leave (|the accumulation's).
    auto texts = [](const std::optional<db::Cursor> &rows, bool ytd) {
        // Reads the values through rowIndex, which maps a place in the cursor's order to the
        // stored row, and so does not move the cursor. A failed read gives an empty list, which
        // the size checks that follow turn into a failure.
        QStringList out;
        for (int i = 0; rows && i < rows->rowCount(); ++i) {
            const auto &v = rows->rows()[size_t(rows->rowIndex(i))].values;
            auto value = [&](const char *f) { return v[rows->columnIndex(QString::fromLatin1(f))]; };
            QString t = value("salesno").toString().trimmed() + u'|' + value("salesname").toString().trimmed() + u'|'
                        + value("tradedate").toDate().toString(Qt::ISODate) + u'|'
                        + QString::number(value("sday").value<Decimal>().toDouble());
            if (ytd)
                t += u'|' + QString::number(value("sdayy").value<Decimal>().toDouble());
            out << t;
        }
        return out;
    };
    // The expected rows: the first line's date is 3 June for all three codes, whichever day the
    // sick leave fell on.
    QStringList xs;
    for (int c = 0; c < 3; ++c)
        xs << QString::fromUtf8(alike[c]) + u'|' + QString::fromUtf8(alike[c]) + u"名|2024-06-0"_s + QString::number(3)
                  + u'|' + QString::fromLatin1(sick[c]);
    // Codes that compare equal may come in any order among themselves, so their rows are sorted
    // before they are compared.
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    // Departments D1 to D2 shut out the D9 slip of E03. E02 has no line in June and can appear
    // through an accumulation alone.
    PeriodSelection s{QDate(2024, 6, 1), QDate(2024, 6, 30), {}, {}, u"D1"_s, u"D2"_s, PeriodOrder::Employee};
    // The row starts from the first line within the period, 10 June with 1 day, although a line of
    // January was stored earlier.
    const QString e01 = u"E01|E01名|2024-06-10|1"_s;

    // Four rows: E01, which sorts before the X codes, then the three alike codes, still apart.
    const QStringList leave = texts(cursorOf(leaveTotalRows(*db, s, false)), false);
    ASSERT_EQ(leave.size(), 4) << leave.join(u'\n').toStdString();
    EXPECT_EQ(leave[0], e01);
    EXPECT_EQ(sorted(leave.mid(1)), xs);

    const QStringList record = texts(cursorOf(attendanceRecordRows(*db, s, FullAttendance(), QDate(2024, 12, 31), false)), false);
    ASSERT_EQ(record.size(), 4) << record.join(u'\n').toStdString();
    // The record goes by department, so the three of D1 come before E01 of D2.
    EXPECT_EQ(sorted(record.mid(0, 3)), xs);   // D1 first
    EXPECT_EQ(record[3], e01);

    DetailOptions y;
    y.yearToDate = true;
    y.ytdFrom = QDate(2024, 1, 1);
    y.ytdTo = QDate(2024, 12, 31);
    // All lines of the alike codes lie in June, so the accumulated sick leave equals the period's;
    // section 3 is that last figure, repeated.
    QStringList xy;
    for (const QString &x : xs)
        xy << x + u'|' + x.section(u'|', 3);
    // E01 has 2 days in January and 1 in June, 3 in all. E02 takes its date from 10 December, the
    // accumulation line stored first, and not from 10 January, which is earlier but was stored
    // later.
    const QString e01y = e01 + u"|3"_s, e02y = u"E02|E02名|2024-12-10|0|1"_s;
    const QStringList detail = texts(cursorOf(detailRows(*db, s, y)), true);
    ASSERT_EQ(detail.size(), 5) << detail.join(u'\n').toStdString();
    EXPECT_EQ(detail.mid(0, 2), (QStringList{e01y, e02y}));
    EXPECT_EQ(sorted(detail.mid(2)), xy);
    s.order = PeriodOrder::Department;
    // The same five rows by department: E02 and the alike codes in D1, then E01 in D2.
    const QStringList byDepartment = texts(cursorOf(detailRows(*db, s, y)), true);
    ASSERT_EQ(byDepartment.size(), 5) << byDepartment.join(u'\n').toStdString();
    EXPECT_EQ(byDepartment[0], e02y);
    EXPECT_EQ(sorted(byDepartment.mid(1, 3)), xy);
    EXPECT_EQ(byDepartment[4], e01y);
}

TEST_P(PeriodLists, YearToDateDetailInDepartmentOrderWhateverTheCodes)
{
    // With these costs at zero the planner may share even a few rows among workers, and rows from
    // several workers arrive in no fixed order. An order that relied on storage would break here.
    if (db->backend() == db::Backend::Postgres) {
        // Parallel workers even for a small table (the setting's name up to 15, and from 16 on).
        for (const char *set : {"parallel_setup_cost = 0", "parallel_tuple_cost = 0", "min_parallel_table_scan_size = 0",
                                "max_parallel_workers_per_gather = 2"})
            ASSERT_TRUE(db->exec(QStringLiteral("SET ") + QString::fromLatin1(set)));
        // The server knows one of the two names and refuses the other. That does no harm outside a
        // transaction; inside one, Postgres would reject the statements that follow.
        ASSERT_TRUE(db->exec(QStringLiteral("SET force_parallel_mode = on"))
                    || db->exec(QStringLiteral("SET debug_parallel_query = on")));
    }
    // 十 sorts before 三 in Big5 (A451, A454), after it in Unicode; E04 has
    // lines of the accumulation only.
    for (const char *e : {"E01", "E02", "E03", "E04"})
        insert(u"SALES", {{"salesno", e}});
    // Slip, employee and department. The departments of E01 and E02 are not ASCII and sort after
    // D1, 十D before 三D.
    const char *depts[][3] = {{"W1", "E01", "十D"}, {"W2", "E02", "三D"}, {"W3", "E03", "D1"}, {"W4", "E04", "D1"}};
    for (const auto &d : depts) {
        slip(d[0], d[1], d[2]);
        if (QByteArray(d[1]) != "E04")
            dayLine(d[0], d[1], d1, "A", {{"workday", "1"}});
        dayLine(d[0], d[1], QDate(2024, 2, 1), "A", {{"workday", "2"}});
    }
    DetailOptions y;
    y.yearToDate = true;
    y.ytdFrom = QDate(2024, 1, 1);
    y.ytdTo = QDate(2024, 12, 31);
    // The bounds are employee codes. The first case takes in the two employees of D1, the second
    // all four.
    struct Case { QString from, to; QStringList order; };
    // Every code plain ASCII, then the departments' codes not.
    for (const Case &c : {Case{u"E03"_s, u"E04"_s, {u"E03"_s, u"E04"_s}}, Case{{}, {}, {u"E03"_s, u"E04"_s, u"E01"_s, u"E02"_s}}}) {
        // The department bounds stay open; the range of employees decides which department codes
        // the query meets.
        const PeriodSelection s{d1, QDate(2024, 6, 30), c.from, c.to, {}, {}, PeriodOrder::Department};
        auto detail = cursorOf(detailRows(*db, s, y));
        ASSERT_TRUE(detail) << db->lastError().toStdString();
        EXPECT_EQ(column(*detail, "salesno"), c.order);
        // E03 and E04 lead in both cases, so the same figures hold for either. E03 has 1 day in
        // June and 1 + 2 in the year.
        EXPECT_EQ(at(*detail, 0, "workday"), Decimal(1));
        EXPECT_EQ(at(*detail, 0, "workdayy"), Decimal(3));
        EXPECT_EQ(at(*detail, 1, "workday"), Decimal(0));   // E04: the accumulation's lines only
        EXPECT_EQ(at(*detail, 1, "workdayy"), Decimal(2));
    }
    // The plain read given up leaves the connection sound, in the station's
    // own transaction too, which still writes and commits.
    ASSERT_TRUE(db->transaction());
    auto inside = cursorOf(detailRows(*db, {d1, QDate(2024, 6, 30), {}, {}, {}, {}, PeriodOrder::Department}, y));
    ASSERT_TRUE(inside) << db->lastError().toStdString();
    EXPECT_EQ(column(*inside, "salesno"), (QStringList{u"E03"_s, u"E04"_s, u"E01"_s, u"E02"_s}));
    // Writing after the read is the proof: on a connection left in a failed state the insert or
    // the commit would be refused.
    insert(u"SALES", {{"salesno", "E05"}});
    ASSERT_TRUE(db->commit()) << db->lastError().toStdString();
    auto count = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM \"SALES\""));
    ASSERT_TRUE(count);
    // The four employees stored at the start and E05, so the commit took effect.
    EXPECT_EQ(count->value(0).toInt(), 5);
}

// Every value of every row with its type, in order.
static QStringList rowTexts(const db::Cursor &c)
{
    QStringList out;
    for (int i = 0; i < c.rowCount(); ++i) {
        // The type's name stands before each value, so a 0 held as an integer differs from a 0
        // held as a Decimal, and a null date from an empty text.
        QStringList line;
        for (const QVariant &v : c.rows()[size_t(c.rowIndex(i))].values)
            line << QString::fromLatin1(v.typeName())
                        + u':' + (v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString());
        out << line.join(u'|');
    }
    return out;
}

TEST_P(PeriodLists, GroupedReportsFollowTheGroupingRuleOfTheirLines)
{
    // Twelve employees (ASCII and Big5 codes, one without a record) in two
    // departments, their lines stored out of order over several slips: the
    // first half of the year only, June only, or both; one all zero.
    const char *codes[] = {"E07", "十02", "E01", "三01", "E10", "E03", "十01", "E05", "E02", "三02", "E09", "E04"};
    // The employee at place 5, E03, has no record and so no name. The one at place 3, 三01, is the
    // leaver that the last part of the test filters out.
    for (int e = 0; e < 12; ++e) {
        if (e != 5)
            insert(u"SALES", {{"salesno", codes[e]}, {"salesname", QString::fromUtf8(codes[e]) + u"名"_s},
                              {"spdaydue", num("7")}, {"leftdate", e == 3 ? QVariant(QDate(2024, 6, 20)) : QVariant()}});
        // Two slips for each employee. As (e + k) % 3 decides the department, some employees have
        // slips in both, and the first line's slip then fixes the row's department.
        for (int k = 0; k < 2; ++k)
            slip(QStringLiteral("W%1%2").arg(e).arg(k).toLatin1().constData(), codes[e], (e + k) % 3 ? "D2" : "D1");
    }
    // A small generator with a fixed seed, so both back ends get the same lines and a failure can
    // be repeated. Unsigned arithmetic wraps by definition, and the lowest bits, the least random
    // ones, are shifted away.
    unsigned seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 1000; };
    const char *halves[] = {"0", "0.5", "1", "1.25"};
    for (int round = 0; round < 6; ++round)
        for (int i = 0; i < 12; ++i) {
            const int e = int(next() % 12);
            // The employee's place decides where the lines fall: a multiple of 3 has lines in
            // January to May alone, remainder 1 in June alone, and remainder 2 in either, by
            // chance.
            const bool june = e % 3 != 0 && (e % 3 == 1 || next() % 2);
            const QDate day = june ? QDate(2024, 6, 3 + int(next() % 20)) : QDate(2024, 1 + int(next() % 5), 2 + int(next() % 20));
            const QByteArray slipNo = QStringLiteral("W%1%2").arg(e).arg(next() % 2).toLatin1();
            // The employee at place 10, E09, has lines without figures and so becomes the all-zero
            // row.
            if (e == 10)
                dayLine(slipNo.constData(), codes[e], day, "A", {});
            else
                dayLine(slipNo.constData(), codes[e], day, next() % 2 ? "A" : "B",
                        {{"workday", halves[next() % 4]}, {"sday", halves[next() % 4]}, {"eday", halves[next() % 4]},
                         {"ot1h", halves[next() % 4]}, {"ot3h", halves[next() % 4]}, {"latert", "1"},
                         {"pnote2", halves[next() % 4]}, {"ud3day", halves[next() % 4]}});
        }
    // The two selections do not overlap: the accumulation used here ends on 31 May, so no line
    // counts in both.
    const PeriodSelection june{QDate(2024, 6, 1), QDate(2024, 6, 30), {}, {}, {}, {}, PeriodOrder::Employee};
    const PeriodSelection half{QDate(2024, 1, 1), QDate(2024, 5, 31), {}, {}, {}, {}, PeriodOrder::Employee};

    // The leave totals: the period's lines grouped by employee, all-zero rows dropped.
    const QStringList leaveSums{u"workday"_s, u"dayoff"_s, u"sday"_s, u"eday"_s, u"dday"_s, u"hday"_s,
                                u"fday"_s, u"spday"_s, u"maday"_s, u"pday"_s, u"dother1"_s, u"dother2"_s};
    // The expected rows are built in memory from the plain lines: grouped by employee, figures
    // summed, zero rows dropped. The report has to match them value for value.
    auto expected = periodLines(*db, june);
    ASSERT_TRUE(expected) << db->lastError().toStdString();
    groupRows(*expected, {u"salesno"_s}, leaveSums);
    dropZeroRows(*expected, leaveSums);
    auto leave = cursorOf(leaveTotalRows(*db, june, false));
    ASSERT_TRUE(leave) << db->lastError().toStdString();
    // Keeps the comparison meaningful, as two nearly empty results would agree as well.
    ASSERT_GT(leave->rowCount(), 3);
    EXPECT_EQ(rowTexts(*leave), rowTexts(*expected));

    // The year-to-date detail: each employee of either period once, the
    // period's figures (0 without lines there) beside the accumulation's,
    // the other columns from the first period line, else the first of the
    // accumulation; in employee or department order.
    const auto salesDef = db->tableDef(u"SALES");
    ASSERT_TRUE(salesDef);
    // These columns belong to the employee and not to the line, so they are asked for as extras
    // when the lines are read.
    const QList<db::Column> extra{salesDef->fields[salesDef->indexOf(u"spdaydue"_s)],
                                  salesDef->fields[salesDef->indexOf(u"leftdate"_s)]};
    auto periodGroups = selectLinesWith(*db, june.from, june.to, june, extra);
    auto accGroups = selectLinesWith(*db, half.from, half.to, half, extra);
    ASSERT_TRUE(periodGroups && accGroups);
    // Grouping leaves one row for each employee, with the figures summed and the other columns
    // from the first line.
    groupRows(*periodGroups, {u"salesno"_s}, detailFigures());
    groupRows(*accGroups, {u"salesno"_s}, detailFigures());
    QMap<QString, std::pair<QStringList, QStringList>> byEmployee;   // the first line's texts, the accumulation's
    auto texts = [](const db::Cursor &c, int row, const QStringList &fields) {
        QStringList out;
        for (const QString &f : fields) {
            const QVariant v = c.rows()[size_t(c.rowIndex(row))].values[c.columnIndex(f)];
            out << (v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString());
        }
        return out;
    };
    // The columns that are not summed, and so have to come from a first line.
    QStringList firstFields;
    for (const db::Column &col : periodGroups->columns())
        if (!detailFigures().contains(col.name))
            firstFields << col.name;
    // Employees with lines in the period come first. Their text is the first line's columns
    // followed by the period's figures.
    for (int i = 0; i < periodGroups->rowCount(); ++i)
        byEmployee[texts(*periodGroups, i, {u"salesno"_s})[0].trimmed()].first =
            texts(*periodGroups, i, firstFields) + texts(*periodGroups, i, detailFigures());
    QStringList zeros;
    for (int i = 0; i < detailFigures().size(); ++i)
        zeros << u"0"_s;
    // An employee not met yet has no lines in the period: the other columns then come from the
    // accumulation's first line and the period's figures are zeros. For the rest just the second
    // text is added.
    for (int i = 0; i < accGroups->rowCount(); ++i) {
        auto &e = byEmployee[texts(*accGroups, i, {u"salesno"_s})[0].trimmed()];
        if (e.first.isEmpty())
            e.first = texts(*accGroups, i, firstFields) + zeros;
        e.second = texts(*accGroups, i, detailFigures());
    }
    // An accumulated figure has the name of its column with y added, so sday is matched by sdayy.
    QStringList mirrors;
    for (const QString &f : detailFigures())
        mirrors << f + u'y';
    DetailOptions y;
    y.yearToDate = true;
    y.ytdFrom = half.from;
    y.ytdTo = half.to;
    for (const PeriodOrder order : {PeriodOrder::Employee, PeriodOrder::Department}) {
        PeriodSelection s = june;
        s.order = order;
        auto detail = cursorOf(detailRows(*db, s, y));
        ASSERT_TRUE(detail) << db->lastError().toStdString();
        // Each employee of either period has one row, no more and no fewer; the loop then compares
        // row by row.
        ASSERT_EQ(detail->rowCount(), byEmployee.size());
        QStringList seen, keys;
        for (int i = 0; i < detail->rowCount(); ++i) {
            const QString no = texts(*detail, i, {u"salesno"_s})[0].trimmed();
            const auto &e = byEmployee.value(no);
            EXPECT_EQ(texts(*detail, i, firstFields) + texts(*detail, i, detailFigures()), e.first) << no.toStdString();
            // An employee without accumulation has an empty second text, which the report has to
            // show as zeros.
            EXPECT_EQ(texts(*detail, i, mirrors), e.second.isEmpty() ? zeros : e.second) << no.toStdString();
            seen << no;
            // In department order the key is department and code on two lines, otherwise the code
            // alone.
            keys << (order == PeriodOrder::Department ? texts(*detail, i, {u"deptno"_s})[0].trimmed() + u'\n' : QString())
                        + no;
        }
        QStringList sorted = keys;
        // Compares the parts one by one by their Big5 value, so that the department decides before
        // the code. If the rows are in order already, sorting changes nothing.
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            const auto x = a.split(u'\n'), z = b.split(u'\n');
            for (int k = 0; k < x.size(); ++k)
                if (const int c = cp950::compare(x[k], z[k]); c != 0)
                    return c < 0;
            return false;
        });
        EXPECT_EQ(keys, sorted);
        EXPECT_TRUE(seen.contains(u"三01"_s) && seen.contains(u"E09"_s));   // accumulation only, all zero
    }
    // Leavers and all-zero rows left out.
    y.excludeLeavers = true;
    y.excludeZero = true;
    // The same detail with both exclusions: 三01 goes as a leaver and E09 for its zeros.
    auto kept = cursorOf(detailRows(*db, june, y));
    ASSERT_TRUE(kept);
    const QStringList left = column(*kept, "salesno");
    EXPECT_FALSE(left.contains(u"三01"_s) || left.contains(u"E09"_s));
    // E10 has lines in June alone, with figures and no leaving date, so it shows that the filters
    // do not empty the list.
    EXPECT_TRUE(left.contains(u"E10"_s));
}

// The texts of every page, in order.
static QStringList pageTexts(const output::DisplayList &list)
{
    // The page number stands before each text, so a line that moves to another page shows up even
    // if the sequence of texts stays the same.
    QStringList out;
    for (int p = 0; p < list.pages.size(); ++p)
        for (const output::DrawItem &item : list.pages[p].items)
            if (item.kind == output::DrawItem::Text)
                out << QStringLiteral("%1:%2").arg(p).arg(item.text);
    return out;
}

TEST_P(PeriodLists, SpooledReportsPrintTheirRowsOverSeveralPages)
{
    // 90 employees in two departments, their lines stored day by day: pages
    // of rows read back from the spool, counted first, then printed.
    for (int e = 0; e < 90; ++e) {
        // Codes from E000 to E089, each also used as the number of the employee's slip. Padding to
        // three digits makes text order follow number order.
        const QByteArray no = QStringLiteral("E%1").arg(e, 3, 10, QChar(u'0')).toLatin1();
        insert(u"SALES", {{"salesno", no.constData()}, {"salesname", QStringLiteral("名%1").arg(e)}});
        slip(no.constData(), no.constData(), e % 2 ? "D1" : "D2");
    }
    // Stored day by day and from the highest code down, so the two lines of an employee lie 90
    // rows apart and the order of storage is against the order of printing.
    for (const QDate day : {d1, d2})
        for (int e = 89; e >= 0; --e) {
            const QByteArray no = QStringLiteral("E%1").arg(e, 3, 10, QChar(u'0')).toLatin1();
            dayLine(no.constData(), no.constData(), day, "A",
                    {{"workday", "1"}, {"sday", e % 3 ? "0" : "0.5"}, {"ot1h", e % 4 ? "1" : "0"}});
        }
    qevra::ui::test::UiEnv ui;
    ui::windowServices().database = [this] { return db; };
    for (const PeriodList kind : {PeriodList::Detail, PeriodList::LeaveTotals, PeriodList::Record, PeriodList::Rates}) {
        output::DisplayList printed;
        output::ReportServices services = printingInto(&printed);
        auto *w = new PeriodListWindow(kind, std::make_unique<output::ReportDriver>(services));
        w->openWindow(ui::StdForms::OpenArgs::pair(3, 9));
        ASSERT_FALSE(w->isReleased());
        auto *period = qobject_cast<ui::PChoiceX *>(w->input(QStringLiteral("period")));
        ASSERT_TRUE(period);
        // The date fields take years counted from 1911, so 0113/06/01 is 1 June 2024, the start of
        // the selection built below.
        period->xbeginno->setText(QStringLiteral("0113/06/01"));
        period->xendno->setText(QStringLiteral("0113/06/30"));
        // Not all of these windows have a choice of order. Option 1 corresponds to
        // PeriodOrder::Date, which the direct calls below use as well.
        if (auto *order = qobject_cast<ui::OpKey *>(w->input(QStringLiteral("order"))))
            order->setValue(1);
        const PeriodSelection s{QDate(2024, 6, 1), QDate(2024, 6, 30), {}, {}, {}, {}, PeriodOrder::Date};
        std::optional<db::Cursor> rows;
        // The rows are fetched again by a direct call with the settings the window was given, and
        // the rules taken from the flags as the window would.
        if (kind == PeriodList::Detail) {
            auto *ytd = qobject_cast<QCheckBox *>(w->input(QStringLiteral("ytd")));
            auto *acc = qobject_cast<ui::PChoiceX *>(w->input(QStringLiteral("acc")));
            ASSERT_TRUE(ytd && acc);
            // The accumulation is switched on before its range is filled in.
            ytd->setChecked(true);
            acc->xbeginno->setText(QStringLiteral("0113/01/01"));
            acc->xendno->setText(QStringLiteral("0113/12/31"));
            DetailOptions o;
            o.yearToDate = true;
            o.ytdFrom = QDate(2024, 1, 1);
            o.ytdTo = QDate(2024, 12, 31);
            rows = cursorOf(detailRows(*db, s, o));
        } else if (kind == PeriodList::LeaveTotals) {
            rows = cursorOf(leaveTotalRows(*db, s, false));
        } else if (kind == PeriodList::Record) {
            rows = cursorOf(attendanceRecordRows(*db, s, FullAttendance::fromFlags(), QDate(2024, 8, 1), false));
        } else {
            rows = cursorOf(absenceRateRows(*db, s, RateSettings::fromFlags()));
        }
        ASSERT_TRUE(rows) << db->lastError().toStdString();
        // Each list has one row for each of the 90 employees, as all of them have working days.
        ASSERT_EQ(rows->rowCount(), 90);
        ScopedScriptedMessages boxes;
        w->run(1, 0, 0, QString());
        for (const auto &m : boxes.shown())
            if (!m.message.startsWith(QStringLiteral("報表資料整理中")))
                ADD_FAILURE() << m.message.toStdString();
        // On a single page neither the page breaks nor the rows carried over them would be tested.
        ASSERT_GE(printed.pageCount(), 2) << w->layoutName().toStdString();
        // The same layout over the same rows held in a cursor.
        output::DisplayList held;
        // A copy of the services with a print function of its own, so the second printing does not
        // overwrite the pages of the first.
        output::ReportServices again = services;
        again.print = [&](const output::DisplayList &pages, int, int) {
            held = pages;
            return pages.pageCount();
        };
        output::ReportDriver driver(again);
        output::CursorRows source(*rows);
        // The headings and other values of the window's run are used again, so a difference can
        // come just from the rows or from the way they are read.
        QVariantHash values = w->lastValues();
        driver.xReport2(1, w->layoutName(), 0, 0, QString(), source, values);
        EXPECT_EQ(pageTexts(printed), pageTexts(held)) << w->layoutName().toStdString();
        EXPECT_EQ(printed.pageCount(), held.pageCount());
        w->release();
    }
}

TEST_P(PeriodLists, RecordInDepartmentOrderOverMoreEmployeesThanASortHolds)
{
    // 1,100 employees in three departments, a slip and a line each, stored
    // in code order: the record sorts them by department in several runs.
    const int count = 1100;
    // Counts from 0 to count - 1: the step adds a row while i is below count - 1, so 1099 is the
    // last. Generating the rows in the database avoids thousands of single inserts.
    const QString e = QStringLiteral("WITH RECURSIVE e(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM e WHERE i < %1) ").arg(count - 1);
    // Codes run from E1000 to E2099, four digits throughout, so text order equals number order.
    // The departments go D2, D1, D0 as i rises, against the order of storage.
    ASSERT_TRUE(db->exec(e + u"INSERT INTO \"WKDAY\" (tradeno, salesno, deptno) SELECT 'W' || (1000 + i), 'E' || (1000 + i), "
                             "'D' || (2 - i % 3) FROM e"_s)) << db->lastError().toStdString();
    // Sick leave and overtime are worked out from i by different divisors, so that a row can be
    // checked from its code alone.
    ASSERT_TRUE(db->exec(e + u"INSERT INTO \"WKDITEM\" (tradeno, salesno, tradedate, worktype, workday, sday, ot2h) "
                             "SELECT 'W' || (1000 + i), 'E' || (1000 + i), '20240603', 'A', 1, (i % 4) * 0.5, i % 5 FROM e"_s))
        << db->lastError().toStdString();
    const PeriodSelection s{QDate(2024, 6, 1), QDate(2024, 6, 30), {}, {}, {}, {}, PeriodOrder::Employee};
    auto record = cursorOf(attendanceRecordRows(*db, s, FullAttendance(), QDate(2024, 12, 31), false));
    ASSERT_TRUE(record) << db->lastError().toStdString();
    ASSERT_EQ(record->rowCount(), count);
    // Starts empty, which is below any real key, so the first row needs no special case.
    QString last;
    for (int r = 0; r < count; ++r) {
        record->goTo(r);
        const QString dept = record->text(u"deptno").trimmed(), code = record->text(u"salesno").trimmed();
        // Takes i back out of the code: E1005 gives 5, hence department D0, 0.5 days of sick leave
        // and no overtime.
        const int i = code.mid(1).toInt() - 1000;
        ASSERT_EQ(dept, u"D"_s + QString::number(2 - i % 3)) << r;
        // Strictly rising keys prove the order and also that no employee comes twice, for instance
        // where one sorted run meets the next.
        EXPECT_LT(last, dept + u' ' + code) << r;
        last = dept + u' ' + code;
        EXPECT_EQ(at(*record, r, "sday"), Decimal(i % 4) * dec("0.5")) << r;
        EXPECT_EQ(at(*record, r, "ot1h"), Decimal(i % 5)) << r;   // every class
    }
}

TEST_P(PeriodLists, OneStatementWhateverTheEmployees)
{
    for (int e = 0; e < 30; ++e) {
        const QByteArray no = "E" + QByteArray::number(100 + e);
        slip(no.constData(), no.constData(), "D1");
        dayLine(no.constData(), no.constData(), d1, "A", {{"sday", "1"}, {"ot1h", "1"}});
    }
    // Clears the count after the inserts, so that just the list's own reading is counted.
    db->resetStatements();
    auto rows = dayoffRows(*db, {{}, {}, {}, {}, {}, {}, PeriodOrder::Date});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rowCount(), 30);
    // Thirty employees on thirty slips still take one statement, so names and departments are not
    // fetched row by row.
    EXPECT_EQ(db->statements().total(), 1);
}

TEST_P(PeriodLists, WindowsOpenOnThePeriodHeldAndPrintTheirLayouts)
{
    insert(u"SALES", {{"salesno", "E001"}, {"salesname", "王小明"}});
    slip("W01", "E001", "D1");
    dayLine("W01", "E001", d1, "A", {{"sday", "1"}, {"ot1h", "2"}});
    // A second, later day, so the period proposed on opening has different first and last days.
    dayLine("W01", "E001", QDate(2024, 6, 20), "A", {{"eday", "0.5"}});
    payRecord("P01", "E001", "D1", QDate(2024, 6, 30));
    payLine("P01", "E001", QDate(2024, 6, 30), "A01", "1000");
    insert(u"HOLIDAY", {{"hmonth", "011306"}, {"hwkday", num("21")}});
    insert(u"HOLITEM", {{"hmonth", "011306"}, {"line_no", num("1")}, {"holdate", QDate(2024, 6, 2)}});
    qevra::ui::test::UiEnv ui;
    ui::windowServices().database = [this] { return db; };
    // Names the code of the first overtime class. The overtime-pay list selects by it, and its
    // heading cOt1 shows it.
    ui.flag(302, "A01");
    // The menu place passed to openWindow, the expected title, and the range the window should
    // propose.
    struct Case {
        PeriodList kind;
        int pad, row;
        const char *title, *first, *last;
    };
    // The proposed range comes from the data: the first and last attendance days for the
    // attendance lists, the pay date for overtime pay, and the month with rest days for that list.
    for (const Case &c : {Case{PeriodList::Dayoff, 3, 9, "期間請假明細列印", "01130603", "01130620"},
                          Case{PeriodList::Overtime, 7, 8, "期間加班明細列印", "01130603", "01130620"},
                          Case{PeriodList::OvertimePay, 7, 9, "期間加班費表", "01130630", "01130630"},
                          Case{PeriodList::RestDays, 3, 7, "公休日期明細表列印", "011306", "011306"},
                          Case{PeriodList::LeaveTotals, 3, 10, "期間休假合計列印", "01130603", "01130620"},
                          Case{PeriodList::Record, 3, 11, "期間考勤記錄列印", "01130603", "01130620"},
                          Case{PeriodList::Rates, 9, 18, "出缺勤率分析列印", "01130603", "01130620"}}) {
        int printed = 0;
        output::ReportServices services =
            output::defaultReportServices({qevra::test::freshDir()}, QString(), qevra::test::freshDir());
        services.print = [&](const output::DisplayList &pages, int, int) {
            printed = pages.pageCount();
            return printed;
        };
        auto *w = new PeriodListWindow(c.kind, std::make_unique<output::ReportDriver>(services));
        w->openWindow(ui::StdForms::OpenArgs::pair(c.pad, c.row));
        ASSERT_FALSE(w->isReleased());
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
        // Nothing in the ranges: "無此資料", nothing printed.
        auto nothingInAnEmptyPeriod = [&] {
            // Sets a period in the year 0120, where nothing is stored. The messages of this run go
            // to a list of their own, as the notice expected here would count as a failure among
            // the outer ones.
            auto *period = qobject_cast<ui::PChoiceX *>(w->input(QStringLiteral("period")));
            period->xbeginno->setText(QStringLiteral("0120/01/01"));
            period->xendno->setText(QStringLiteral("0120/01/31"));
            printed = 0;
            ScopedScriptedMessages none;
            w->run(1, 0, 0, QString());
            EXPECT_EQ(printed, 0);
            bool said = false;
            for (const auto &m : none.shown())
                said = said || m.message.contains(QStringLiteral("無此資料"));
            EXPECT_TRUE(said);
        };
        // The rest-day list is chosen by month, with another kind of range control, so both kinds
        // are tried below.
        QWidget *range = w->input(c.kind == PeriodList::RestDays ? QStringLiteral("month") : QStringLiteral("period"));
        QString from, to;
        if (auto *x = qobject_cast<ui::PChoiceX *>(range)) {
            from = x->xbeginno->text().trimmed();
            to = x->xendno->text().trimmed();
        } else if (auto *k = qobject_cast<output::PChoiceW *>(range)) {
            from = k->xbeginno->text().trimmed();
            to = k->xendno->text().trimmed();
        }
        // The separators are removed, so the check does not depend on how a date is written on
        // screen.
        EXPECT_EQ(from.remove(u'/').remove(u'.'), QString::fromLatin1(c.first)) << c.title;
        EXPECT_EQ(to.remove(u'/').remove(u'.'), QString::fromLatin1(c.last)) << c.title;
        ScopedScriptedMessages boxes;
        w->run(1, 0, 0, QString());
        for (const auto &m : boxes.shown())
            if (!m.message.startsWith(QStringLiteral("報表資料整理中")))
                ADD_FAILURE() << c.title << ": " << m.message.toStdString();
        EXPECT_EQ(w->lastRunCount(), 1) << c.title;
        EXPECT_GE(printed, 1) << c.title;
        EXPECT_EQ(w->lastValues().value(QStringLiteral("nTotpage")).toInt(), -1);
        // No name is set for this class, so its heading falls back to the default.
        if (c.kind == PeriodList::Dayoff)
            EXPECT_EQ(w->lastValues().value(QStringLiteral("cHeader1")).toString(), QStringLiteral("其他1(天)"));
        if (c.kind == PeriodList::LeaveTotals) {
            // By pay date: the other range shows, the same layout prints.
            auto *type = qobject_cast<ui::OpKey *>(w->input(QStringLiteral("dtype")));
            ASSERT_TRUE(type);
            // isVisible is false for a child of a window that is not shown, so the window has to
            // be on screen for these checks.
            w->show();
            EXPECT_TRUE(w->input(QStringLiteral("period"))->isVisible());
            EXPECT_FALSE(w->input(QStringLiteral("payperiod"))->isVisible());
            // Switching the source exchanges the two ranges, so that just the one in force can be
            // seen.
            type->setValue(2);
            EXPECT_FALSE(w->input(QStringLiteral("period"))->isVisible());
            EXPECT_TRUE(w->input(QStringLiteral("payperiod"))->isVisible());
            // The pay record stored earlier has no day figures and would give a zero row, which
            // this list drops. This one has 3 days, so there is something to print.
            insert(u"PAY", {{"tradeno", "P09"}, {"salesno", "E001"}, {"deptno", "D1"}, {"tradedate", QDate(2024, 6, 30)},
                            {"awkday", num("3")}});
            printed = 0;
            w->run(1, 0, 0, QString());
            for (const auto &m : boxes.shown())
                if (!m.message.startsWith(QStringLiteral("報表資料整理中")))
                    ADD_FAILURE() << c.title << ": " << m.message.toStdString();
            EXPECT_GE(printed, 1);
            EXPECT_EQ(w->lastValues().value(QStringLiteral("lnDtype")).toInt(), 2);
        }
        if (c.kind == PeriodList::Record) {
            // The department subtotals: another layout over the same rows.
            auto *sub = qobject_cast<QCheckBox *>(w->input(QStringLiteral("subtotal")));
            ASSERT_TRUE(sub);
            // The tick alone changes the layout's name; the run that follows has to print with it.
            sub->setChecked(true);
            EXPECT_EQ(w->layoutName(), QStringLiteral("rpdwkday1"));
            printed = 0;
            w->run(1, 0, 0, QString());
            for (const auto &m : boxes.shown())
                if (!m.message.startsWith(QStringLiteral("報表資料整理中")))
                    ADD_FAILURE() << c.title << ": " << m.message.toStdString();
            EXPECT_GE(printed, 1);
            EXPECT_EQ(w->lastValues().value(QStringLiteral("cHeader1")).toString(), QStringLiteral("其他"));
            // On request, the window's picture and a page of its layout.
            if (const QByteArray keep = qgetenv("QEVRA_ATTENDANCE_SHOT_DIR"); !keep.isEmpty()) {
                const QString dir = QString::fromLocal8Bit(keep);
                w->grab().save(dir + QStringLiteral("/pdwkday.png"));
                auto rows = cursorOf(attendanceRecordRows(*db, {{}, {}, {}, {}, {}, {}, PeriodOrder::Date}, FullAttendance::fromFlags(),
                                                 QDate(2024, 8, 1), true));
                ASSERT_TRUE(rows);
                output::ReportDriver driver(services);
                output::CursorRows source(*rows);
                QVariantHash values = w->lastValues();
                values.insert(QStringLiteral("nTotpage"), 1);
                EXPECT_TRUE(driver.bz_rpt2pdf(QString(), QStringLiteral("rpdwkday"), dir + QStringLiteral("/rpdwkday.pdf"),
                                              source, values));
            }
            // Comes last because it leaves the window's period on the empty year.
            nothingInAnEmptyPeriod();
        }
        if (c.kind == PeriodList::OvertimePay)
            EXPECT_EQ(w->lastValues().value(QStringLiteral("cOt1")).toString(), QStringLiteral("A01"));
        if (c.kind == PeriodList::Rates) {
            EXPECT_EQ(w->lastValues().value(QStringLiteral("cDothern")).toString(), QStringLiteral("曠職"));
            EXPECT_EQ(w->lastValues().value(QStringLiteral("cHeader2")).toString(), QStringLiteral("其他2"));
            if (const QByteArray keep = qgetenv("QEVRA_ATTENDANCE_SHOT_DIR"); !keep.isEmpty())
                w->grab().save(QString::fromLocal8Bit(keep) + QStringLiteral("/ptwkdr.png"));
            // Also the last step for this window, as its period is changed for good.
            nothingInAnEmptyPeriod();
        }
        w->release();
    }
}

TEST_P(PeriodLists, DetailWindowChoosesItsLayoutAndShowsTheAccumulation)
{
    insert(u"SALES", {{"salesno", "E001"}, {"salesname", "王小明"}});
    slip("W01", "E001", "D1");
    dayLine("W01", "E001", d1, "A", {{"workday", "1"}, {"pnote1", "2"}});
    qevra::ui::test::UiEnv ui;
    ui::windowServices().database = [this] { return db; };
    int printed = 0;
    output::ReportServices services =
        output::defaultReportServices({qevra::test::freshDir()}, QString(), qevra::test::freshDir());
    // Keeps the page count for the checks and returns the same number as the pages printed.
    services.print = [&](const output::DisplayList &pages, int, int) { return printed = pages.pageCount(); };
    auto *w = new PeriodListWindow(PeriodList::Detail, std::make_unique<output::ReportDriver>(services));
    w->openWindow(ui::StdForms::OpenArgs::pair(3, 8));
    // Shown so that isVisible can tell whether the accumulation's range appears.
    w->show();
    ASSERT_FALSE(w->isReleased());
    auto *acc = qobject_cast<ui::PChoiceX *>(w->input(QStringLiteral("acc")));
    auto *ytd = qobject_cast<QCheckBox *>(w->input(QStringLiteral("ytd")));
    auto *format = qobject_cast<ui::OpKey *>(w->input(QStringLiteral("format")));
    ASSERT_TRUE(acc && ytd && format);
    EXPECT_FALSE(acc->isVisible());
    // Follows the same current date as the window: the one held by the run environment if it is
    // valid, else the machine's.
    const int year = run()._xtoday.isValid() ? run()._xtoday.year() : QDate::currentDate().year();
    // The year counted from 1911 in four digits, so 2024 becomes 0113. The accumulation should
    // open on 1 January to 31 December of that year.
    const QString era = QStringLiteral("%1").arg(year - 1911, 4, 10, QChar(u'0'));
    EXPECT_EQ(acc->xbeginno->text().remove(u'/').remove(u'.').trimmed(), era + QStringLiteral("0101"));
    EXPECT_EQ(acc->xendno->text().remove(u'/').remove(u'.').trimmed(), era + QStringLiteral("1231"));
    // Two independent choices give four layouts: the name takes a 2 when the notes are printed and
    // a y when the accumulation is.
    for (const auto &[notes, year, layout] : {std::tuple{false, false, "rpdayoffi"}, std::tuple{false, true, "rpdayoffiy"},
                                              std::tuple{true, false, "rpdayoffi2"}, std::tuple{true, true, "rpdayoffi2y"}}) {
        format->setValue(notes ? 2 : 1);
        ytd->setChecked(year);
        EXPECT_EQ(acc->isVisible(), year);
        EXPECT_EQ(w->layoutName(), QString::fromLatin1(layout));
        // Reset before each run, so pages of the layout before cannot satisfy the check.
        printed = 0;
        ScopedScriptedMessages boxes;
        w->run(1, 0, 0, QString());
        for (const auto &m : boxes.shown())
            if (!m.message.startsWith(QStringLiteral("報表資料整理中")))
                ADD_FAILURE() << layout << ": " << m.message.toStdString();
        EXPECT_GE(printed, 1) << layout;
    }
    w->release();
}

TEST_P(PeriodLists, DetailWindowPrintsTheAccumulationInCodeOrderWhateverTheCodes)
{
    // 十 sorts before 三 in Big5 (A451, A454), after it in their bytes; E03
    // has lines of the accumulation only. First every code ASCII, then not.
    for (const char *e : {"三01", "E02", "十01", "E01", "E03"})
        insert(u"SALES", {{"salesno", e}, {"salesname", QString::fromUtf8(e) + u"名"_s}});
    int k = 0;
    // Stored in mixed order, each on a slip of its own, so that neither storage nor slip number
    // gives the order expected.
    for (const char *e : {"三01", "E02", "十01", "E01", "E03"}) {
        const QByteArray no = "W" + QByteArray::number(++k);
        slip(no.constData(), e, "D1");
        if (QByteArray(e) != "E03")
            dayLine(no.constData(), e, d1, "A", {{"workday", "1"}});
        dayLine(no.constData(), e, QDate(2024, 2, 1), "A", {{"workday", "2"}});
    }
    qevra::ui::test::UiEnv ui;
    ui::windowServices().database = [this] { return db; };
    struct Case { const char *from, *to; QStringList order; };
    // Bounds E01 to E03 select ASCII codes alone; blank bounds take in the other two as well,
    // which go after the E codes, 十01 first.
    for (const Case &c : {Case{"E01", "E03", {u"E01"_s, u"E02"_s, u"E03"_s}},
                          Case{"", "", {u"E01"_s, u"E02"_s, u"E03"_s, u"十01"_s, u"三01"_s}}}) {
        output::DisplayList printed;
        output::ReportServices services = printingInto(&printed);
        auto *w = new PeriodListWindow(PeriodList::Detail, std::make_unique<output::ReportDriver>(services));
        w->openWindow(ui::StdForms::OpenArgs::pair(3, 8));
        ASSERT_FALSE(w->isReleased());
        auto *period = qobject_cast<ui::PChoiceX *>(w->input(QStringLiteral("period")));
        auto *acc = qobject_cast<ui::PChoiceX *>(w->input(QStringLiteral("acc")));
        auto *ytd = qobject_cast<QCheckBox *>(w->input(QStringLiteral("ytd")));
        auto *order = qobject_cast<ui::OpKey *>(w->input(QStringLiteral("order")));
        auto *sales = qobject_cast<output::PChoiceW *>(w->input(QStringLiteral("sales")));
        ASSERT_TRUE(period && acc && ytd && order && sales);
        period->xbeginno->setText(QStringLiteral("0113/06/01"));
        period->xendno->setText(QStringLiteral("0113/06/30"));
        ytd->setChecked(true);
        acc->xbeginno->setText(QStringLiteral("0113/01/01"));
        acc->xendno->setText(QStringLiteral("0113/12/31"));
        // The option's number is the value of the enumerator.
        order->setValue(int(PeriodOrder::Employee));
        sales->xbeginno->setText(QString::fromLatin1(c.from));
        sales->xendno->setText(QString::fromLatin1(c.to));
        ScopedScriptedMessages boxes;
        w->run(1, 0, 0, QString());
        for (const auto &m : boxes.shown())
            if (!m.message.startsWith(QStringLiteral("報表資料整理中")))
                ADD_FAILURE() << m.message.toStdString();
        // Each employee once, in the codes' order, beside its name.
        QStringList codes, names;
        for (const auto &page : printed.pages)
            for (const output::DrawItem &item : page.items)
                if (item.kind == output::DrawItem::Text) {
                    // The codes and names are picked out of all the printed texts by their shape:
                    // a code has three characters and starts with E or ends in 01, a name is a
                    // code followed by 名. Headings and figures do not fit either.
                    const QString t = item.text.trimmed();
                    if (t.size() == 3 && (t.startsWith(u'E') || t.endsWith(u"01")))
                        codes << t;
                    else if (t.size() == 4 && t.at(1).isDigit() && t.endsWith(u'名'))
                        names << t;
                }
        EXPECT_EQ(codes, c.order) << c.from;
        // Names in the same order as the codes show that each name was printed with its own
        // employee.
        QStringList expectedNames;
        for (const QString &code : c.order)
            expectedNames << code + u'名';
        EXPECT_EQ(names, expectedNames) << c.from;
        w->release();
    }
}

TEST_P(PeriodLists, EmptyAttendanceLeavesThePeriodBlank)
{
    qevra::ui::test::UiEnv ui;
    ui::windowServices().database = [this] { return db; };
    auto *w = new PeriodListWindow(PeriodList::Dayoff, std::make_unique<output::ReportDriver>(output::defaultReportServices()));
    w->openWindow(ui::StdForms::OpenArgs::pair(3, 9));
    auto *x = qobject_cast<ui::PChoiceX *>(w->input(QStringLiteral("period")));
    ASSERT_TRUE(x);
    // A blank date field may still show its separators, so they are removed before the text is
    // compared with nothing.
    EXPECT_EQ(x->xbeginno->text().trimmed().remove(u'/').remove(u'.'), QString());
    EXPECT_EQ(x->xendno->text().trimmed().remove(u'/').remove(u'.'), QString());
    w->release();
}

TEST_P(PeriodLists, RatesTurnDaysIntoHoursByShift)
{
    insert(u"SALES", {{"salesno", "E001"}, {"salesname", "王小明"}, {"posin", "組長"}});
    insert(u"WITEM", {{"worktype", "A"}, {"whours", num("8")}});
    insert(u"WITEM", {{"worktype", "N"}, {"whours", num("10")}});
    insert(u"WITEM", {{"worktype", "N"}, {"whours", num("12")}}); // the first row of a code holds
    insert(u"WITEM", {{"worktype", "Z"}, {"whours", num("0")}});  // zero hours: the setting
    slip("W01", "E001", "D1");
    dayLine("W01", "E001", d1, "A", {{"workday", "1"}, {"ot1h", "1"}, {"ot4h", "2"}, {"hday", "1"}});
    dayLine("W01", "E001", d2, "N", {{"workday", "1"}, {"sday", "0.5"}, {"dother1", "1"}, {"dother2", "0.5"}});
    dayLine("W01", "E001", QDate(2024, 6, 5), "Z", {{"eday", "1"}});
    // The setting of 7.5 hours stands in for shift Z, whose own hours are zero; shifts A and N use
    // the 8 and 10 of their rows.
    RateSettings r;
    r.hoursPerDay = dec("7.5");
    // The spaces around the name are deliberate: it has to be trimmed before it is recognised.
    r.other2 = QStringLiteral(" 曠職 ");
    auto rows = cursorOf(absenceRateRows(*db, {d1, QDate(2024, 6, 5), {}, {}, {}, {}, PeriodOrder::Employee}, r));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rowCount(), 1);
    // Days are turned into hours line by line: 1 x 8 on shift A and 1 x 10 on shift N give 18.
    EXPECT_EQ(at(*rows, 0, "workday"), dec("18"));
    // Overtime is in hours already, so classes 1 and 4 are just added: 1 + 2.
    EXPECT_EQ(at(*rows, 0, "ot1h"), dec("3"));
    // Half a day on the 10-hour shift N. The day of shift Z below is worth 7.5 hours, from the
    // setting.
    EXPECT_EQ(at(*rows, 0, "sday"), dec("5"));
    EXPECT_EQ(at(*rows, 0, "eday"), dec("7.5"));
    EXPECT_EQ(at(*rows, 0, "dayoff"), dec("8")); // the first line's hours per day
    // Other 2 is the absenteeism; the total keeps other 1 (5 + 7.5 + 10).
    EXPECT_EQ(at(*rows, 0, "dother1"), dec("5"));
    // The day of hday on shift A is not part of this total; it would have added 8.
    EXPECT_EQ(at(*rows, 0, "spday"), dec("22.5"));
    EXPECT_EQ(rows->value(u"posin").toString().trimmed(), QStringLiteral("組長"));
    EXPECT_EQ(rows->value(u"deptno").toString().trimmed(), QStringLiteral("D1"));
    // Neither class named: no absenteeism, the total unchanged.
    r.other2.clear();
    rows = cursorOf(absenceRateRows(*db, {d1, QDate(2024, 6, 5), {}, {}, {}, {}, PeriodOrder::Employee}, r));
    ASSERT_TRUE(rows);
    EXPECT_EQ(at(*rows, 0, "dother1"), Decimal());
    EXPECT_EQ(at(*rows, 0, "spday"), dec("22.5"));
    // Nothing selected: an empty table, the roster not read.
    r.expected = true;
    // January 2025 has no lines. Even with expected hours switched on, employees are not listed
    // when nothing was selected.
    rows = cursorOf(absenceRateRows(*db, {QDate(2025, 1, 1), QDate(2025, 1, 31), {}, {}, {}, {}, PeriodOrder::Employee}, r));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rowCount(), 0);
}

TEST_P(PeriodLists, RatesRowIsTheEmployeesFirstLineWhateverItsShift)
{
    // E01 starts on the night shift, then days; a shift's hours turn its own days into hours.
    insert(u"WITEM", {{"worktype", "A"}, {"whours", num("8")}});
    insert(u"WITEM", {{"worktype", "N"}, {"whours", num("10")}});
    for (const char *e : {"E01", "E02"}) {
        insert(u"SALES", {{"salesno", e}, {"salesname", QString::fromLatin1(e) + u"名"_s}});
        slip(e, e, "D1");
    }
    // E02 is stored first, so the order of the rows has to come from the codes.
    dayLine("E02", "E02", d1, "A", {{"workday", "1"}, {"sday", "1"}});
    dayLine("E01", "E01", d1, "N", {{"workday", "1"}, {"sday", "1"}});
    dayLine("E01", "E01", d2, "A", {{"workday", "1"}, {"sday", "0.5"}});
    dayLine("E01", "E01", QDate(2024, 6, 5), "N", {{"workday", "1"}});
    RateSettings r;
    r.hoursPerDay = Decimal(8);
    auto rows = cursorOf(absenceRateRows(*db, {d1, QDate(2024, 6, 30), {}, {}, {}, {}, PeriodOrder::Employee}, r));
    ASSERT_TRUE(rows) << db->lastError().toStdString();
    EXPECT_EQ(column(*rows, "salesno"), (QStringList{u"E01"_s, u"E02"_s}));
    // E01 has lines of two shifts and still gives one row, marked with the shift of its first line
    // and not split or sorted by shift.
    EXPECT_EQ(column(*rows, "worktype"), (QStringList{u"N"_s, u"A"_s}));
    rows->goTo(0);
    EXPECT_EQ(rows->value(u"tradedate").toDate(), d1);
    EXPECT_EQ(at(*rows, 0, "sday"), Decimal(14));   // 1 day of 10 hours, half a day of 8
    EXPECT_EQ(at(*rows, 1, "sday"), Decimal(8));
}

TEST_P(PeriodLists, RatesExpectedHoursWithTheRoster)
{
    const QDate from(2024, 6, 1), to(2024, 6, 30);
    insert(u"SALES", {{"salesno", "E001"}, {"salesname", "甲"}, {"deptno", "D1"}});
    insert(u"SALES", {{"salesno", "E002"}, {"salesname", "乙"}, {"deptno", "D1"}});             // roster only
    insert(u"SALES", {{"salesno", "E003"}, {"deptno", "D1"}, {"leftdate", QDate(2024, 5, 31)}}); // left
    insert(u"SALES", {{"salesno", "E004"}, {"deptno", "D1"}, {"npaytype", true}});              // unpaid leave
    insert(u"SALES", {{"salesno", "E005"}, {"deptno", "D9"}});                                  // other department
    insert(u"SALES", {{"salesno", "E006"}, {"deptno", "D9"}, {"leftdate", QDate(2024, 6, 20)}});
    insert(u"WITEM", {{"worktype", "A"}, {"whours", num("10")}}); // not consulted
    // Eight rest lines, two of them on one date; one outside the period.
    for (int day : {1, 2, 8, 9, 15, 16, 22, 22})
        insert(u"HOLITEM", {{"hmonth", "201306"}, {"holdate", QDate(2024, 6, day)}});
    // The lines are matched on holdate and not on hmonth, whose values here do not follow the
    // dates. 6 July lies outside the period and must not be subtracted.
    insert(u"HOLITEM", {{"hmonth", "201307"}, {"holdate", QDate(2024, 7, 6)}});
    slip("W01", "E001", "D1");
    slip("W06", "E006", "D1"); // a leaver with lines, on a slip of D1
    dayLine("W01", "E001", d1, "A", {{"workday", "1"}, {"sday", "1"}});
    dayLine("W01", "E001", d2, "A", {{"workday", "1"}, {"eday", "0.5"}, {"ot2h", "2"}});
    dayLine("W06", "E006", d1, "A", {{"workday", "1"}});
    RateSettings r;
    r.expected = true;
    r.hoursPerDay = dec("8");
    // Counted from here on, so the inserts above do not matter.
    db->resetStatements();
    auto rows = cursorOf(absenceRateRows(*db, {from, to, {}, {}, QStringLiteral("D1"), QStringLiteral("D1"), PeriodOrder::Employee}, r));
    ASSERT_TRUE(rows);
    EXPECT_LE(db->statements().total(), 4);
    // E003 left before the period, E004 is on unpaid leave and E005 belongs to another department,
    // so the roster does not add them. E006 is there through its line on a slip of D1, in spite of
    // its own department and its leaving date.
    EXPECT_EQ(column(*rows, "salesno"), (QStringList{"E001", "E002", "E006"}));
    // 22 June is stored twice and counts twice, which makes 8 rest lines. The 22 days left at 8
    // hours give 176 for everyone, whether or not they have lines.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(*rows, i, "workday"), dec("176")) << i; // (30 - 8) x 8, not summed
    // One day at the setting's 8 hours, although shift A has 10: with expected hours the shifts
    // are not looked up. Half a day gives 4, and the total is 8 + 4 = 12.
    EXPECT_EQ(at(*rows, 0, "sday"), dec("8"));
    EXPECT_EQ(at(*rows, 0, "eday"), dec("4"));
    EXPECT_EQ(at(*rows, 0, "ot1h"), dec("2"));
    EXPECT_EQ(at(*rows, 0, "spday"), dec("12"));
    // E002 comes from the roster without any line, so its row has the code and the expected hours
    // but no name, department or leave.
    rows->goTo(1);
    EXPECT_EQ(rows->value(u"salesname").toString().trimmed(), QString());
    EXPECT_EQ(rows->value(u"deptno").toString().trimmed(), QString());
    EXPECT_EQ(at(*rows, 1, "spday"), Decimal());
    // Other 1 named "曠職" stays the absenteeism.
    dayLine("W01", "E001", QDate(2024, 6, 5), "A", {{"dother1", "1"}, {"dother2", "3"}});
    r.other1 = QStringLiteral("曠職");
    r.other2 = QStringLiteral("曠職");
    // With both classes named alike the first wins: 1 day x 8 hours gives 8, where the second
    // would give 24.
    rows = cursorOf(absenceRateRows(*db, {from, to, {}, {}, QStringLiteral("D1"), QStringLiteral("D1"), PeriodOrder::Employee}, r));
    ASSERT_TRUE(rows);
    EXPECT_EQ(at(*rows, 0, "dother1"), dec("8"));
}

TEST_P(PeriodLists, RatesBlankBoundTakesTheSelectedLinesFirstOrLastDay)
{
    insert(u"SALES", {{"salesno", "E001"}, {"deptno", "D1"}});
    // Falls within each of the first three ranges below, so one day comes off each of them.
    insert(u"HOLITEM", {{"hmonth", "202406"}, {"holdate", QDate(2024, 6, 8)}});
    slip("W01", "E001", "D1");
    slip("W09", "E001", "D9"); // another department's slip: not its days
    dayLine("W01", "E001", QDate(2024, 6, 3), "A", {{"workday", "1"}});
    dayLine("W01", "E001", QDate(2024, 6, 12), "A", {{"workday", "1"}});
    dayLine("W01", "E001", QDate(), "A", {{"workday", "1"}}); // no date: no bound
    dayLine("W09", "E001", QDate(2024, 5, 20), "A", {{"workday", "1"}});
    dayLine("W09", "E001", QDate(2024, 6, 30), "A", {{"workday", "1"}});
    RateSettings r;
    r.expected = true;
    r.hoursPerDay = dec("8");
    // A blank bound is replaced by a day of the selected lines. 3 to 12 June is 10 days, less the
    // rest day 9, x 8 = 72; the next two ranges are 8 days each, so 7 x 8 = 56. The days of the D9
    // slip, 20 May and 30 June, must not widen them.
    const struct {
        QDate from, to;
        const char *workday;   // (days - the rest day) x 8
    } cases[] = {
        {QDate(), QDate(), "72"},                    // 6/3 .. 6/12
        {QDate(), QDate(2024, 6, 10), "56"},         // 6/3 .. 6/10
        {QDate(2024, 6, 5), QDate(), "56"},          // 6/5 .. 6/12
        {QDate(2024, 6, 13), QDate(), "0"},          // no line: no days
    };
    for (const auto &c : cases) {
        auto rows = cursorOf(absenceRateRows(*db, {c.from, c.to, {}, {}, QStringLiteral("D1"), QStringLiteral("D1"), PeriodOrder::Employee}, r));
        ASSERT_TRUE(rows) << db->lastError().toStdString();
        // "0" stands for no row at all: from 13 June on D1 has no line, so there is no last day to
        // count to and the roster is not used either.
        if (QByteArray(c.workday) == "0") {
            EXPECT_EQ(rows->rowCount(), 0) << c.from.toString().toStdString();
            continue;
        }
        ASSERT_EQ(rows->rowCount(), 1) << c.from.toString().toStdString();
        EXPECT_EQ(at(*rows, 0, "workday"), dec(c.workday)) << c.from.toString().toStdString() << c.to.toString().toStdString();
    }
}

TEST(PeriodHeadings, OtherClassHeading)
{
    // A name that is set is trimmed and gets the unit for days; one of blanks alone gives way to
    // the default heading, which has its unit already.
    EXPECT_EQ(otherHeading(QStringLiteral("  補休 "), QStringLiteral("其他1(天)")), QStringLiteral("補休(天)"));
    EXPECT_EQ(otherHeading(QStringLiteral("      "), QStringLiteral("其他1(天)")), QStringLiteral("其他1(天)"));
}

// Runs the fixture's tests on both back ends. The heading test above needs no store and runs once.
QEVRA_BOTH_BACKENDS(PeriodLists);
