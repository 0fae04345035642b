// The reports with format columns: the pay-record variables, the register,
// the department statistics and the salary sheets, without widgets and as
// windows offscreen, on both back ends.
#include "database/session.h"
#include "output/renderer.h"
#include "output/stopkey.h"
#include "output/xreport.h"
#include "payroll/reportadjust.h"
#include "payroll/tests/reportfixture.h"
#include "payroll/userregisters.h"
#include "payroll/userregisterwindows.h"
#include "payroll/windows.h"
#include "runtime/flags.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/keyboxes.h"
#include "ui/pchoice.h"
#include "ui/windowservices.h"

#include <QDir>
#include <QFile>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

// Seeds and expectations share one number type: the value travels as a Decimal inside a QVariant,
// so what goes into a numeric column is compared later as a decimal and not as a double.
QVariant num(double v) { return QVariant::fromValue(Decimal::fromDouble(v)); }
const QDate kMay5(2025, 5, 5);

// Fixture for the reports built without a window. A test seeds employees, pay records and formats,
// calls build() and reads the cells back with at(). The window fixture further down derives from
// it and reuses the same seeding helpers.
class UserReports : public qevra::ui::test::StoreTest {
protected:
    // Runs before the test body, so the five salary items and the one job grade are on file in
    // each test here. DEPT, DEPTORG and SASIG start out empty; a test that needs department names
    // or levels inserts them itself.
    void prepare() override
    {
        tables({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SALES", "SITEM", "JOBGRADE", "DEPT", "DEPTORG", "DORGITEM", "SASIG",
                "AUTOFMT"});
        insert("SITEM", {{"sitemno", "A01"}, {"itemname", "本薪"}, {"itemtype", "+"}});
        insert("SITEM", {{"sitemno", "A02"}, {"itemname", "津貼"}, {"itemtype", "+"}});
        insert("SITEM", {{"sitemno", "B01"}, {"itemname", "所得稅"}, {"itemtype", "-"}});
        // A code with a character that cannot stand in a formula name. A formula reaches it with
        // the character's code written out: nA_u002D1 stands for A-1.
        insert("SITEM", {{"sitemno", "A-1"}, {"itemname", "夜班"}, {"itemtype", "+"}});
        // On file, but no pay record in these tests carries a line for it. That separates a known
        // item without a line, which counts as 0, from an unknown name such as nZ99, which stops
        // the report.
        insert("SITEM", {{"sitemno", "B02"}, {"itemname", "福利金"}, {"itemtype", "-"}});
        // The single job grade on file. An employee given another job number, as J9 in the salary
        // sheet test, gets a rate of 0. The fraction in 12.5 shows that the rate reaches the sheet
        // unrounded.
        insert("JOBGRADE", {{"jobno", "J1"}, {"jobgrade", "一等"}, {"jobgrate", num(12.5)}});
    }
    // The fixed figures are the ones the formulas read back: _X gives the 30000 of salaryb and _AA
    // the 21 of workday. The stored seniority is 6 years and 2 months whatever the start date, so
    // a test can tell it from a computed one. The department is D1 here even when the pay record
    // names another.
    void employee(const char *no, const char *name, int trantype = 1, const char *jobno = "J1",
                  QDate start = QDate(2019, 3, 1))
    {
        insert("SALES", {{"salesno", no}, {"salesname", name}, {"esalesname", "E " + QByteArray(no)}, {"deptno", "D1"},
                         {"startdate", start}, {"posin", "專員"}, {"trantype", num(trantype)}, {"jobno", jobno},
                         {"salaryb", num(30000)}, {"laboinsu", num(31800)}, {"taxrate", num(3)}, {"tyear", num(6)},
                         {"tmonth", num(2)}, {"workday", num(21)}});
    }
    // Writes one PAY row with its lines, additions to PAYITEMA and deductions to PAYITEMB. The
    // amount on the record is a flat 1000 and not the sum of the lines, so a summed tamount tells
    // how many records went in. The department name is written as an old name, to tell it from the
    // current one in DEPT.
    void record(const char *no, const char *emp, const char *dept, QDate date,
                std::initializer_list<std::pair<const char *, double>> adds,
                std::initializer_list<std::pair<const char *, double>> deds = {})
    {
        // A code may occur twice in the list and then gives two rows. The test of adding up item
        // lines depends on that.
        for (const auto &[code, v] : adds)
            insert("PAYITEMA", {{"tradeno", no}, {"tradedate", date}, {"salesno", emp}, {"sitemno", code}, {"price", num(v)}});
        for (const auto &[code, v] : deds)
            insert("PAYITEMB", {{"tradeno", no}, {"tradedate", date}, {"salesno", emp}, {"sitemno", code}, {"price", num(v)}});
        insert("PAY", {{"tradeno", no}, {"tradedate", date}, {"salesno", emp}, {"deptno", dept},
                       {"deptname", QStringLiteral("舊名") + QString::fromLatin1(dept)}, {"pmonth", "011405"},
                       {"tamount", num(1000)}});
    }
    // A format with formulas by column (1-based) and a size.
    void format(const char *repno, std::initializer_list<std::pair<int, const char *>> rules, int size = 2,
                const char *name = "自訂清冊")
    {
        // The size is a key and not a column count: 1 stands for 13 columns, 2 for 23, 3 for 7 and
        // 4 for 20, as the layout names in the tests show.
        QVariantMap m{{"repno", repno}, {"repname", name}, {"repfmt", num(size)}, {"repkind", num(1)}};
        // Captions and total marks are filled for the full 23 columns whatever the size. Odd
        // columns get 1 and even ones 0, which is why nTot3 is later expected as 1 and nTot4 as 0.
        for (int k = 1; k <= 23; ++k) {
            m.insert(QStringLiteral("col%1").arg(k), QStringLiteral("欄%1").arg(k));
            m.insert(QStringLiteral("stype%1").arg(k), num(k % 2));
        }
        // Columns not named in the list get no frule value at all, and the reports must then give
        // 0 for them.
        for (const auto &[k, rule] : rules)
            m.insert(QStringLiteral("frule%1").arg(k), QString::fromUtf8(rule));
        insert("AUTOFMT", m);
    }
    // The widest selection: the upper bounds ZZZ lie above the codes used here, even department Z,
    // and the dates stay unset. Without the split by department the register comes as a single
    // run, which is why tests can read runs[0].
    UserReportSelection all(const char *repno = "F1")
    {
        UserReportSelection s;
        s.repno = QString::fromLatin1(repno);
        s.byDepartment = false;
        s.period.salesTo = u"ZZZ"_s;
        s.period.deptTo = u"ZZZ"_s;
        return s;
    }
    // The day is fixed so that computed seniority does not depend on the clock. The paper value
    // "0" or "1" chooses between two layouts of the same column count.
    UserReportSettings settings(QDate today = QDate(2025, 5, 20), const char *paper = "0")
    {
        UserReportSettings s;
        s.today = today;
        s.paper = QString::fromLatin1(paper);
        return s;
    }
    UserReportResult build(UserReportKind kind, const UserReportSelection &s, const UserReportSettings &st)
    {
        return buildUserReport(*db, kind, s, st);
    }
    UserReportResult build(UserReportKind kind, const UserReportSelection &s) { return build(kind, s, settings()); }
    // Reads through Decimal::fromVariant, so the comparison does not depend on which variant type
    // a back end delivers for a number.
    static Decimal at(const UserReportRun &run, int row, const QString &field)
    {
        return Decimal::fromVariant(run.rows->value(row, field));
    }
};

// Columns 1 to 3 form a chain of 100, 200 and 300, and the formula under test sits in column 4. A
// wrong result there can thus be told from a failure in the chain before it.
TEST_P(UserReports, ColumnValuesOfOnePayRecord)
{
    employee("E01", "王小明");
    record("P1", "E01", "D1", kMay5, {{"A01", 30000}, {"A02", 1200}, {"A-1", 40}}, {{"B01", 500}});
    // Results are rounded to whole numbers with halves going away from zero: 12.5 gives 13, -12.5
    // gives -13, and 2.675 gives 3. nA01 - nB01 is 30000 - 500 = 29500, _X + _AA is 30000 + 21,
    // and na02 shows that names are found in lower case too.
    struct Case {
        const char *rule;
        double expected;
    } cases[] = {
        {"12.5", 13}, {"-12.5", -13}, {"nA01 - nB01", 29500}, {"nA_u002D1 * 2", 80}, {"na02", 1200},
        {"_X + _AA", 30021}, {"nB02", 0}, {"IIF(_Jobno = 'J1', 1, 2)", 1}, {"", 0}, {"2.675", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        // format() inserts a new row under the same number F1, so the row of the previous case has
        // to go first.
        db->exec(u"DELETE FROM \"AUTOFMT\""_s);
        format("F1", {{1, "100"}, {2, "nCol1 * 2"}, {3, "nCol1+nCol2"}, {4, c.rule}});
        const UserReportResult r = build(UserReportKind::Register, all());
        // The asserts guard the runs[0] below: a report that stops has no runs, and the message
        // tells which formula failed.
        ASSERT_FALSE(r.stop) << r.problem.chinese.toStdString();
        ASSERT_EQ(r.runs.size(), 1u);
        const UserReportRun &run = r.runs[0];
        // 100 * 2 = 200, then 100 + 200 = 300: a column can use the results of the columns to its
        // left.
        EXPECT_EQ(at(run, 0, u"sitem3"_s), Decimal(300));
        EXPECT_EQ(at(run, 0, u"sitem4"_s), Decimal::fromDouble(c.expected));
        EXPECT_EQ(at(run, 0, u"sitem23"_s), Decimal(0));
    }
    // 23 blank formulas: 23 zeros; the layout values from the format row.
    db->exec(u"DELETE FROM \"AUTOFMT\""_s);
    // The blanks around the name are there to be trimmed: cRepname is expected without them.
    format("F1", {}, 2, "  七月清冊  ");
    const UserReportResult r = build(UserReportKind::Register, all());
    ASSERT_EQ(r.runs.size(), 1u);
    for (int k = 1; k <= 23; ++k)
        EXPECT_EQ(at(r.runs[0], 0, QStringLiteral("sitem%1").arg(k)), Decimal(0)) << k;
    EXPECT_EQ(r.runs[0].values.value(u"cRepname"_s).toString(), u"七月清冊"_s);
    EXPECT_EQ(r.runs[0].values.value(u"cName23"_s).toString(), u"欄23"_s);
    EXPECT_EQ(r.runs[0].values.value(u"nTot3"_s).toInt(), 1);
    EXPECT_EQ(r.runs[0].values.value(u"nTot4"_s).toInt(), 0);
}

// One set of lines read by three reports. P1 has item A02 twice, 100 and then 250. The register
// adds them to 350; the salary sheet takes the last, 250; the statistics take the last of each
// record and add the records, 250 + 7 = 257.
TEST_P(UserReports, ItemLinesAddUpInTheRegisterAndTheLastCountsElsewhere)
{
    employee("E01", "王小明");
    // A standing line and a document line of one item; another record of the same day keeps its own.
    record("P1", "E01", "D1", kMay5, {{"A02", 100}, {"A01", 30000}, {"A02", 250}});
    record("P2", "E01", "D1", kMay5, {{"A02", 7}});
    format("F1", {{1, "nA02"}});
    const UserReportResult reg = build(UserReportKind::Register, all());
    ASSERT_EQ(reg.runs.size(), 1u);
    ASSERT_EQ(reg.runs[0].rows->rowCount(), 2) << "paid twice: two rows";
    EXPECT_EQ(at(reg.runs[0], 0, u"sitem1"_s), Decimal(350));
    EXPECT_EQ(at(reg.runs[0], 1, u"sitem1"_s), Decimal(7));
    const UserReportResult sheet = build(UserReportKind::SalarySheet, all());
    ASSERT_EQ(sheet.runs.size(), 1u);
    EXPECT_EQ(at(sheet.runs[0], 0, u"sitem1"_s), Decimal(250));
    const UserReportResult stat = build(UserReportKind::Statistics, all());
    ASSERT_EQ(stat.runs.size(), 1u);
    EXPECT_EQ(at(stat.runs[0], 0, u"citem1"_s), Decimal(257));
    // The quantity counts pay records and not employees: E01 was paid twice, so it is 2. The
    // amount is the fixed 1000 of each record, 2000 together.
    EXPECT_EQ(at(stat.runs[0], 0, u"pqty"_s), Decimal(2));
    EXPECT_EQ(at(stat.runs[0], 0, u"tamount"_s), Decimal(2000));
}

TEST_P(UserReports, EmployeeVariablesAndSeniority)
{
    UiEnv ui;
    // With "1" the seniority is worked out from the start date and the day in the settings, and
    // the stored 6 years and 2 months are ignored.
    ui.flag(289, "1");
    employee("E01", "王小明", 1, "J1", QDate(2023, 2, 1));   // 27 months before May 2025
    // No start date at all: the computed seniority must be 0 years and 0 months and must not fall
    // back to the stored figures.
    employee("E02", "李大同", 1, "J1", QDate());
    record("P1", "E01", "D1", kMay5, {});
    // E09 has no SALES row. Its record stands between two employees that are found, so values left
    // over from E01, such as the 30000 of _X, would show up in row 1.
    record("P2", "E09", "D1", kMay5, {});                     // deleted after a found one
    record("P3", "E02", "D1", kMay5, {});
    // A column must come out as a number, so the empty job number and the empty date are tested
    // inside IIF and show as 1.
    format("F1", {{1, "_Tyear"}, {2, "_Tmonth"}, {3, "_X"}, {4, "IIF(LEN(_Jobno) = 0, 1, 0)"},
                  {5, "IIF(YEAR(_Startdate) = 0, 1, 0)"}, {6, "_Y"}});
    // From 1 February 2023 to May 2025 are 27 months, or 2 years and 3 months. On the 10th that is
    // the result; on the 20th the running month counts as well and gives 28 months, 2 years and 4.
    struct Case {
        QDate today;
        int row, year, month;
    } cases[] = {{QDate(2025, 5, 10), 0, 2, 3}, {QDate(2025, 5, 20), 0, 2, 4}, {QDate(2025, 5, 20), 2, 0, 0}};
    for (const Case &c : cases) {
        const UserReportResult r = build(UserReportKind::Register, all(), settings(c.today));
        ASSERT_EQ(r.runs.size(), 1u) << r.problem.chinese.toStdString();
        EXPECT_EQ(at(r.runs[0], c.row, u"sitem1"_s), Decimal(c.year)) << c.today.toString().toStdString() << c.row;
        EXPECT_EQ(at(r.runs[0], c.row, u"sitem2"_s), Decimal(c.month)) << c.today.toString().toStdString() << c.row;
    }
    const UserReportResult r = build(UserReportKind::Register, all());
    const UserReportRun &run = r.runs[0];
    EXPECT_EQ(at(run, 0, u"sitem3"_s), Decimal(30000));
    EXPECT_EQ(at(run, 0, u"sitem4"_s), Decimal(0));
    EXPECT_EQ(run.rows->value(1, u"salesno"_s).toString(), u"E09"_s);
    EXPECT_EQ(at(run, 1, u"sitem3"_s), Decimal(0)) << "defaults after a found employee";
    EXPECT_EQ(at(run, 1, u"sitem4"_s), Decimal(1));
    EXPECT_EQ(at(run, 1, u"sitem5"_s), Decimal(1));
    EXPECT_EQ(at(run, 1, u"sitem6"_s), Decimal(0));
    EXPECT_EQ(at(run, 1, u"sitem1"_s), Decimal(0));
    EXPECT_EQ(run.rows->value(1, u"salesname"_s).toString(), u""_s);
    EXPECT_EQ(run.rows->value(1, u"trantype"_s).toString(), u""_s);
    // Without 289 the stored seniority.
    ui.flag(289, "0");
    EXPECT_EQ(at(build(UserReportKind::Register, all()).runs[0], 0, u"sitem1"_s), Decimal(6));
}

// A format that cannot be worked out stops the whole report with a message that names the format
// and the column, and no run is delivered, so a half-right list cannot be printed.
TEST_P(UserReports, FormatsThatStopTheReport)
{
    employee("E01", "王小明");
    record("P1", "E01", "D1", kMay5, {{"A01", 30000}});
    format("F1", {{1, "1000000000"}});
    // Column 2 refers to itself. A formula may use the columns before its own, and the message
    // says that this one uses its own column or a later one.
    format("F2", {{2, "nCol2 + 1"}});
    format("F3", {{1, "nZ99"}});
    // The values that still fit: 999999999 has the full nine digits, and -99999999 takes nine
    // places with its sign. F1 is one digit longer and is refused.
    format("F4", {{1, "999999999"}, {2, "-99999999"}});
    format("F5", {{1, "'text'"}});
    // The first letter of a message belongs to the text as the builder returns it. The window
    // tests below see the same messages without that letter.
    struct Case {
        const char *repno, *message;
    } cases[] = {
        {"", "s請輸入報表格式"},
        {"F1", "W報表格式(F1) A.(nCol1) 的值 1000000000 超過 9 位數,無法列印(薪資單 P1)"},
        {"F2", "W報表格式(F2) B.(nCol2) 公式無法計算:用到本欄或其後的欄位 nCol2"},
        {"F3", "W報表格式(F3) A.(nCol1) 公式無法計算:未定義的名稱 nZ99"},
        {"F5", "(薪資單 P1)"},
    };
    for (const Case &c : cases) {
        const UserReportResult r = build(UserReportKind::Register, all(c.repno));
        EXPECT_TRUE(r.stop) << c.repno;
        EXPECT_TRUE(r.runs.empty());
        EXPECT_TRUE(r.problem.chinese.contains(QString::fromUtf8(c.message))) << r.problem.chinese.toStdString();
    }
    const UserReportResult fits = build(UserReportKind::Register, all("F4"));
    ASSERT_EQ(fits.runs.size(), 1u) << fits.problem.chinese.toStdString();
    EXPECT_EQ(at(fits.runs[0], 0, u"sitem2"_s), Decimal(-99999999));
    // Not on file: the message, then nothing selected.
    const UserReportResult missing = build(UserReportKind::SalarySheet, all("X1"));
    // An unknown format is no stop: the result is marked empty and still carries the message. The
    // code in it is padded to four places, hence the two blanks after X1.
    EXPECT_FALSE(missing.stop);
    EXPECT_TRUE(missing.empty);
    EXPECT_EQ(missing.problem.chinese, u"w無此(X1  )報表格式"_s);
    // Nothing selected: the format is not looked at.
    UserReportSelection none = all("X1");
    // The end date lies before the seeded record. Although X1 is not on file there is no message,
    // so the records are selected before the format is looked up.
    none.period.to = QDate(2024, 1, 1);
    const UserReportResult empty = build(UserReportKind::Register, none);
    EXPECT_TRUE(empty.empty);
    EXPECT_TRUE(empty.problem.chinese.isEmpty());
}

// The four records are inserted out of order, with numbers that follow neither date nor employee
// nor department alone, so each sort order gives its own sequence.
TEST_P(UserReports, RegisterOrdersRunsMonthAndLayouts)
{
    UiEnv ui;
    ui.flag(248, "0");
    employee("E02", "李大同", 2);
    employee("E01", "王小明", 1);
    employee("E03", "陳美麗", 3);
    record("P4", "E02", "D2", kMay5, {{"A01", 4}});
    record("P1", "E03", "D3", QDate(2025, 5, 1), {{"A01", 1}});
    record("P2", "E01", "D1", kMay5, {{"A01", 2}});
    record("P3", "E01", "D2", QDate(2025, 5, 3), {{"A01", 3}});
    format("F1", {{1, "nA01"}}, 2);
    format("S7", {{1, "nA01"}}, 3);
    format("T2", {{1, "nA01"}}, 4);
    // Joins one column of a run into a single string, so that one comparison covers the number of
    // rows, their order and their contents.
    auto column = [](const UserReportRun &run, const QString &field) {
        QStringList v;
        for (int i = 0; i < run.rows->rowCount(); ++i)
            v << run.rows->value(i, field).toString().trimmed();
        return v.join(u',');
    };
    UserReportSelection s = all();
    s.order = 1;
    UserReportResult r = build(UserReportKind::Register, s);
    ASSERT_EQ(r.runs.size(), 1u);
    // Order 1 goes by date: the 1st, the 3rd, then the two records of the 5th.
    EXPECT_EQ(column(r.runs[0], u"tradeno"_s), u"P1,P3,P2,P4"_s);
    // The star marks the employees seeded with trantype 2 and 3; type 1 stays blank. In the order
    // P1, P3, P2, P4 that gives a star, two blanks and a star.
    EXPECT_EQ(column(r.runs[0], u"trantype"_s), u"*,,,*"_s);
    EXPECT_EQ(r.runs[0].layout, u"rppayauto2"_s);
    EXPECT_EQ(r.runs[0].values.value(u"lcMonth"_s).toString(), u""_s);
    s.order = 2;
    // Order 2 goes by employee. Within E01 the record P2 comes before P3 although its date is
    // later.
    EXPECT_EQ(column(build(UserReportKind::Register, s).runs[0], u"tradeno"_s), u"P2,P3,P4,P1"_s);
    s.order = 3;
    s.byDepartment = true;
    s.subtotals = true;
    r = build(UserReportKind::Register, s, settings(QDate(2025, 5, 20), "1"));
    // Split by department there is one run for each of D1, D2 and D3, in that order, and lnPtype
    // hands the chosen order 3 to the layout.
    ASSERT_EQ(r.runs.size(), 3u);
    EXPECT_EQ(column(r.runs[0], u"tradeno"_s), u"P2"_s);
    EXPECT_EQ(column(r.runs[1], u"tradeno"_s), u"P3,P4"_s);
    EXPECT_EQ(column(r.runs[2], u"tradeno"_s), u"P1"_s);
    EXPECT_EQ(r.runs[1].layout, u"rppayauto5"_s);
    EXPECT_EQ(r.runs[1].values.value(u"lnPtype"_s).toInt(), 3);
    // One day in both boxes: its two-digit month, or with 248 "1" the lowest record's pay month.
    s.period.from = s.period.to = kMay5;
    r = build(UserReportKind::Register, s);
    EXPECT_EQ(r.runs[0].values.value(u"lcMonth"_s).toString(), u"05"_s);
    // For the same single day the statistics show year and month, 202505, where the register shows
    // 05.
    EXPECT_EQ(build(UserReportKind::Statistics, s).runs[0].values.value(u"lcMonth"_s).toString(), u"202505"_s);
    // settings() fills in just the day and the paper, so this flag is brought in through
    // fromFlags(). The stored pay month 011405 then comes out padded to eight places.
    ui.flag(248, "1");
    EXPECT_EQ(build(UserReportKind::Register, s, UserReportSettings::fromFlags()).runs[0].values.value(u"lcMonth"_s).toString(),
              u"011405  "_s);
    // Seven columns print nothing in the register; the sizes name the layouts.
    EXPECT_TRUE(build(UserReportKind::Register, all("S7")).noLayout);
    // A size without a register layout is reported through noLayout and gives no runs. The same
    // format does print as statistics and as a salary sheet, as the lines below show.
    EXPECT_TRUE(build(UserReportKind::Register, all("S7")).runs.empty());
    EXPECT_EQ(build(UserReportKind::Register, all("T2")).runs[0].layout, u"rppayauto9"_s);
    EXPECT_EQ(build(UserReportKind::Register, all("T2"), settings(kMay5, "1")).runs[0].layout, u"rppayauto10"_s);
    EXPECT_EQ(build(UserReportKind::Statistics, all("S7")).runs[0].layout, u"rptpdauto"_s);
    EXPECT_EQ(build(UserReportKind::SalarySheet, all("S7")).runs[0].layout, u"rppayautos3"_s);
    EXPECT_EQ(build(UserReportKind::SalarySheet, all("T2")).runs[0].layout, u"rppayautos7"_s);
    EXPECT_EQ(build(UserReportKind::SalarySheet, all("T2"), settings(kMay5, "1")).runs[0].layout, u"rppayautos8"_s);
    // The argument is the size key and the number in the name is the column count: 1 gives 13, 4
    // gives 20 and 2 gives 23. The paper plays no part in the statistics.
    EXPECT_EQ(statisticsLayout(1), u"rptpdauto13"_s);
    EXPECT_EQ(statisticsLayout(4), u"rptpdauto20"_s);
    EXPECT_EQ(statisticsLayout(2), u"rptpdauto23"_s);
}

// Three levels, A over B over C. The amounts are powers of ten, so a sum shows which records went
// into it: 1110 is B's 10 and C's 100 and 1000, without A's 1.
TEST_P(UserReports, StatisticsRollUpToALevel)
{
    insert("DEPT", {{"deptno", "A"}, {"deptname", "總公司"}, {"deptleve", num(1)}});
    insert("DEPT", {{"deptno", "B"}, {"deptname", "事業部"}, {"deptleve", num(2)}});
    insert("DEPT", {{"deptno", "C"}, {"deptname", "新課名"}, {"deptleve", num(3)}});
    insert("DEPTORG", {{"orgno", "A"}, {"orgname", "總公司"}, {"deptleve", num(1)}});
    insert("DEPTORG", {{"orgno", "B"}, {"orgname", "事業部"}, {"deptleve", num(2)}});
    insert("DORGITEM", {{"orgno", "A"}, {"deptno", "B"}});
    insert("DORGITEM", {{"orgno", "B"}, {"deptno", "C"}});
    employee("E01", "王小明");
    record("P1", "E01", "A", kMay5, {{"A01", 1}});
    record("P2", "E01", "B", kMay5, {{"A01", 10}});
    record("P3", "E01", "C", kMay5, {{"A01", 100}});
    record("P4", "E01", "C", kMay5, {{"A01", 1000}});
    record("P5", "E01", "Z", kMay5, {{"A01", 10000}});   // not in DEPT
    format("F1", {{1, "nA01"}}, 1);
    // Turns one statistics run into lines of department, name, record count and amount. The names
    // are expected from DEPT and not from the pay record, so Z, which is not on file there, has a
    // blank name and two blanks in its line.
    auto lines = [&](int level, const char *from = "", const char *to = "") {
        UserReportSelection s = all();
        s.level = level;
        if (*from) {
            s.period.deptFrom = QString::fromLatin1(from);
            s.period.deptTo = QString::fromLatin1(to);
        }
        const UserReportResult r = build(UserReportKind::Statistics, s);
        QStringList out;
        if (r.runs.empty())
            return out;
        const UserReportRun &run = r.runs[0];
        EXPECT_EQ(run.layout, u"rptpdauto13"_s);
        for (int i = 0; i < run.rows->rowCount(); ++i)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(run.rows->value(i, u"deptno"_s).toString().trimmed(),
                            run.rows->value(i, u"deptname"_s).toString().trimmed(),
                            at(run, i, u"pqty"_s).toString(), at(run, i, u"citem1"_s).toString());
        return out;
    };
    EXPECT_EQ(lines(0), (QStringList{u"A 總公司 1 1"_s, u"B 事業部 1 10"_s, u"C 新課名 2 1100"_s, u"Z  1 10000"_s}));
    // At level 2 department C is added to B: 1 + 2 = 3 records and 10 + 1100 = 1110. A lies above
    // that level and keeps its own line, and so does Z, which has no place in the tree.
    EXPECT_EQ(lines(2), (QStringList{u"A 總公司 1 1"_s, u"B 事業部 3 1110"_s, u"Z  1 10000"_s}));
    EXPECT_EQ(lines(1), (QStringList{u"A 總公司 4 1111"_s, u"Z  1 10000"_s}));
    // The department bounds apply to the record's own department before the roll-up: C to C picks
    // the two records of C, which are then shown under A.
    EXPECT_EQ(lines(1, "C", "C"), (QStringList{u"A 總公司 2 1100"_s}));
}

TEST_P(UserReports, OneSheetAnEmployee)
{
    // J9 has no row in JOBGRADE: the sheet still shows the job number but has a rate of 0.
    employee("E02", "李大同", 1, "J9");
    employee("E01", "王小明");
    employee("E03", "陳美麗");
    record("P1", "E01", "D2", QDate(2025, 5, 9), {{"A01", 1}});
    record("P2", "E01", "D1", QDate(2025, 4, 9), {{"A01", 2}});
    record("P3", "E03", "D1", kMay5, {{"A01", 3}});
    record("P4", "E02", "D1", kMay5, {{"A01", 4}});
    format("F1", {{1, "nA01"}}, 1);
    const UserReportResult r = build(UserReportKind::SalarySheet, all());
    // Three employees give three runs even without the split by department, sorted by employee. P3
    // of E03 therefore comes after P4 of E02.
    ASSERT_EQ(r.runs.size(), 3u);
    EXPECT_EQ(r.runs[0].key, u"E01"_s);
    EXPECT_EQ(r.runs[1].key, u"E02"_s);
    EXPECT_EQ(r.runs[2].key, u"E03"_s);
    const UserReportRun &e1 = r.runs[0];
    ASSERT_EQ(e1.rows->rowCount(), 2);
    // P2 has the earlier date and the lower department, and it leads the sheet. The department
    // name in the heading is the old one stored on the pay record.
    EXPECT_EQ(e1.rows->value(0, u"tradeno"_s).toString().trimmed(), u"P2"_s);
    EXPECT_EQ(e1.values.value(u"cDeptno"_s).toString(), u"D1"_s);
    EXPECT_EQ(e1.values.value(u"cDeptname"_s).toString(), u"舊名D1"_s);
    EXPECT_EQ(e1.values.value(u"cSalesname"_s).toString(), u"王小明"_s);
    EXPECT_EQ(e1.values.value(u"cJobno"_s).toString(), u"J1"_s);
    EXPECT_EQ(Decimal::fromVariant(e1.values.value(u"nJobgrate"_s)), Decimal::fromDouble(12.5));
    EXPECT_EQ(Decimal::fromVariant(e1.values.value(u"nTaxrate"_s)), Decimal(3));
    EXPECT_EQ(e1.rows->value(0, u"jobgrade"_s).toString(), u"一等"_s);
    EXPECT_EQ(Decimal::fromVariant(r.runs[1].values.value(u"nJobgrate"_s)), Decimal(0)) << "no such job grade";
    EXPECT_EQ(r.runs[1].values.value(u"cJobno"_s).toString(), u"J9"_s);
}

// The number of database statements must not depend on the number of records. A lookup made once
// per record or employee would make the count for 30 larger than the count for 2.
TEST_P(UserReports, StatementsStayFlatAsRecordsGrow)
{
    format("F1", {{1, "nA01 + _X"}, {2, "nCol1 * 2"}});
    auto statements = [&](int records) {
        for (int i = 0; i < records; ++i) {
            // The batch size is part of the numbers, so the two batches can stand in the tables
            // side by side whichever call is evaluated first.
            const QByteArray no = QStringLiteral("N%1-%2").arg(records).arg(i).toLatin1();
            const QByteArray emp = QStringLiteral("F%1-%2").arg(records).arg(i).toLatin1();
            employee(emp.constData(), "x");
            record(no.constData(), emp.constData(), i % 2 ? "D1" : "D2", kMay5, {{"A01", 1}, {"A02", 2}}, {{"B01", 1}});
        }
        int total = 0;
        for (UserReportKind k : {UserReportKind::Register, UserReportKind::Statistics, UserReportKind::SalarySheet}) {
            UserReportSelection s = all();
            s.byDepartment = true;
            s.level = 1;
            s.period.salesFrom = QStringLiteral("F%1-").arg(records);
            // The tilde sorts after the digits, so F30- to F30-~ takes in F30-0 to F30-29 and
            // leaves out the batch F2-.
            s.period.salesTo = QStringLiteral("F%1-~").arg(records);
            s.period.deptFrom = u"D1"_s;
            s.period.deptTo = u"D2"_s;
            // Reset after the seeding, so the inserts of the batch, which do grow with it, stay
            // out of the count.
            db->resetStatements();
            const UserReportResult r = build(k, s);
            // Without this an empty selection would give equal counts and the comparison would
            // prove nothing.
            EXPECT_FALSE(r.runs.empty());
            total += int(db->statements().total());
        }
        return total;
    };
    EXPECT_EQ(statements(2), statements(30));
}

// --- the windows --------------------------------------------------------

class UserReportWindows : public UserReports, protected payroll::test::FolderReports {
protected:
    // The base class has to run first, because it provides db. The window registry outlives a
    // single test, so the windows are registered just once and not again for the next test or back
    // end.
    void SetUp() override
    {
        UserReports::SetUp();
        if (!db)
            return;
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("ppayauto")))
            payroll::registerWindows();
        openReports(u"userreports"_s, "QEVRA_USERREPORT_PDF");
    }
    // One employee in each of three departments, so both the split by department and the salary
    // sheets give three reports. P4 gives E01 a second record and moves the latest date to 25 May,
    // which the window must propose as the end of the period.
    void sample()
    {
        insert("DEPT", {{"deptno", "D1"}, {"deptname", "行政部"}, {"deptleve", num(1)}});
        insert("DEPT", {{"deptno", "D2"}, {"deptname", "業務部"}, {"deptleve", num(1)}});
        insert("DEPT", {{"deptno", "D3"}, {"deptname", "生產部"}, {"deptleve", num(1)}});
        insert("SASIG", {{"signo", "AA"}, {"line_1", "製表:"}, {"line_2", "審核:"}, {"line_3", "核准:"}});
        employee("E01", "王小明", 2);
        employee("E02", "李大同");
        employee("E03", "陳美麗");
        record("P1", "E01", "D1", kMay5, {{"A01", 30000}, {"A02", 1200}}, {{"B01", 500}});
        record("P2", "E02", "D2", kMay5, {{"A01", 32000}}, {{"B01", 700}});
        record("P3", "E03", "D3", kMay5, {{"A01", 28000}, {"A02", 800}}, {{"B01", 300}});
        record("P4", "E01", "D1", QDate(2025, 5, 25), {{"A02", 900}});
        const char *rules = "nA01|nA02|nB01|nCol1+nCol2-nCol3|_X|_AA";
        QList<std::pair<int, const char *>> r;
        // Owns the formula texts while r holds bare pointers into them. Growing the vector moves
        // the byte arrays but leaves their buffers in place, so the pointers stay good as long as
        // keep lives.
        std::vector<QByteArray> keep;
        int k = 0;
        for (const QByteArray &p : QByteArray(rules).split('|')) {
            keep.push_back(p);
            r << std::pair{++k, keep.back().constData()};
        }
        // Columns 7 to 23 each add their own number to the column before. With the 21 workdays in
        // column 6, column 7 is 28 and column 8 is 36.
        for (int i = 7; i <= 23; ++i) {
            keep.push_back(QStringLiteral("nCol%1 + %2").arg(i - 1).arg(i).toLatin1());
            r << std::pair{i, keep.back().constData()};
        }
        auto make = [&](const char *no, int size, const char *name) {
            QVariantMap m{{"repno", no}, {"repname", name}, {"repfmt", num(size)}, {"repkind", num(1)}};
            const char *caps[] = {"本薪", "津貼", "所得稅", "實發", "底薪", "出勤"};
            for (int i = 1; i <= 23; ++i) {
                m.insert(QStringLiteral("col%1").arg(i), i <= 6 ? QString::fromUtf8(caps[i - 1]) : QStringLiteral("欄%1").arg(i));
                // Base pay and attendance, columns 5 and 6, are the two that are not marked for
                // totals.
                m.insert(QStringLiteral("stype%1").arg(i), num(i == 5 || i == 6 ? 0 : 1));
            }
            for (const auto &[i, rule] : r)
                m.insert(QStringLiteral("frule%1").arg(i), QString::fromUtf8(rule));
            insert("AUTOFMT", m);
        };
        make("M13", 1, "十三欄薪資清冊");
        make("M23", 2, "二十三欄薪資清冊");
        make("M07", 3, "七欄統計");
        make("M20", 4, "二十欄薪資清冊");
    }
    // Call it before opening a window: it supplies the database the windows work on and fixes the
    // day. Entry 120 holds the paper value, which later loops set again to switch layouts. The AA
    // in entry 162 matches the signature row of sample(), whose texts are looked for on the page.
    void setFlags(UiEnv &ui, const char *paper = "0")
    {
        ui::windowServices().database = [this] { return db; };
        run()._xformrgb = 0xF0F0F0;
        ui.flag(248, "0");
        ui.flag(31, "0");
        setNmark(u"2", 120, QString::fromLatin1(paper));
        setNmark(u"2", 162, u"1AA");
        run()._xtoday = QDate(2025, 5, 28);
        run()._xtitle = u"測試股份有限公司"_s;
    }
    UserReportWindow *open(UserReportKind kind, int pad, int row)
    {
        auto *w = new UserReportWindow(kind, driver.get());
        w->openWindow(ui::StdForms::OpenArgs::pair(pad, row));
        return w;
    }
    void setFormat(UserReportWindow *w, const QString &repno)
    {
        qobject_cast<ui::BGetKey *>(w->input(u"repno"_s))->setText(repno);
    }
    // Does nothing unless the environment variable names a folder, so normal runs leave no
    // pictures behind.
    void shot(QWidget *w, const char *name)
    {
        if (const QByteArray shots = qgetenv("QEVRA_USERREPORT_SHOTS"); !shots.isEmpty()) {
            w->resize(720, 360);
            w->grab().save(QString::fromLocal8Bit(shots) + QString::fromLatin1(name) + u".png"_s);
        }
    }
};

TEST_P(UserReportWindows, RegisterWindowEveryShape)
{
    sample();
    UiEnv ui;
    setFlags(ui);
    auto *w = open(UserReportKind::Register, 6, 13);
    EXPECT_EQ(w->windowTitle(), u"自定薪資清冊列印"_s);
    // The period is proposed from the stored pay records, the earliest and the latest date, and
    // not from today's date.
    EXPECT_EQ(w->selection().date(u"period_from"_s), kMay5);
    EXPECT_EQ(w->selection().date(u"period_to"_s), QDate(2025, 5, 25));
    EXPECT_TRUE(w->selection().checked(u"bydept"_s));
    EXPECT_EQ(w->findChild<QLabel *>(u"f4label"_s)->text(), u"*F4中斷列印"_s);
    w->printBar()->printClicked();
    EXPECT_EQ(ui.messages(), QStringList{u"請輸入報表格式"_s});
    EXPECT_TRUE(printed.isEmpty());
    setFormat(w, u"X1"_s);
    w->printBar()->printClicked();
    // An unknown format brings two messages, first that the format does not exist and then that
    // there is no data, because the builder reports it as an empty result and not as a stop.
    EXPECT_EQ(ui.messages().mid(1), (QStringList{u"無此(X1  )報表格式"_s, u"無此資料"_s}));
    EXPECT_TRUE(printed.isEmpty());
    // By department: three reports.
    setFormat(w, u"M23"_s);
    qobject_cast<ui::OpKey *>(w->input(u"order"_s))->setValue(3);
    w->printBar()->printClicked();
    ASSERT_EQ(printed.size(), 3) << ui.messages().join(u'|').toStdString();
    EXPECT_TRUE(text(0).contains(u"二十三欄薪資清冊"_s)) << text(0).toStdString();
    // The star after the name comes from trantype 2, given to E01 in sample().
    EXPECT_TRUE(text(0).contains(u"王小明*"_s)) << text(0).toStdString();
    EXPECT_TRUE(text(0).contains(u"製表:"_s));
    EXPECT_TRUE(text(0).contains(u"30,700"_s)) << text(0).toStdString();   // 30000 + 1200 - 500
    EXPECT_FALSE(text(0).contains(u"李大同"_s));
    keepPdf(0, u"rppayauto2"_s);
    shot(w, "ppayauto");
    // F4 after the first department stops the rest.
    stopAfterFirst = true;
    w->printBar()->printClicked();
    // Three reports from the run before and one from this one: the stop keeps the other two
    // departments from printing.
    EXPECT_EQ(printed.size(), 4);
    stopAfterFirst = false;
    // One report, each shape.
    qobject_cast<ui::ChkBox *>(w->input(u"bydept"_s))->setChecked(false);
    // Together with rppayauto2, printed above, the table goes through the register layouts 1 to
    // 10. Column count, paper and subtotals each take part in the choice.
    struct Case {
        const char *repno, *paper;
        bool subtotals;
        const char *layout;
    } cases[] = {
        {"M13", "0", false, "rppayauto1"}, {"M13", "0", true, "rppayauto3"}, {"M23", "0", true, "rppayauto4"},
        {"M23", "1", true, "rppayauto5"},  {"M23", "1", false, "rppayauto6"}, {"M20", "0", true, "rppayauto7"},
        {"M20", "1", true, "rppayauto8"},  {"M20", "0", false, "rppayauto9"}, {"M20", "1", false, "rppayauto10"},
    };
    for (const Case &c : cases) {
        setNmark(u"2", 120, QString::fromLatin1(c.paper));
        setFormat(w, QString::fromLatin1(c.repno));
        qobject_cast<ui::ChkBox *>(w->input(u"subtotal"_s))->setChecked(c.subtotals);
        EXPECT_EQ(w->layoutName(), QString::fromLatin1(c.layout));
        const qsizetype before = printed.size();
        w->printBar()->printClicked();
        ASSERT_EQ(printed.size(), before + 1) << c.layout << ui.messages().join(u'|').toStdString();
        const QString t = text(int(before));
        EXPECT_TRUE(t.contains(u"合計"_s)) << c.layout;
        // The grand total is on the page in both cases, the subtotal exactly when the box is
        // ticked.
        EXPECT_EQ(t.contains(u"小計"_s), c.subtotals) << c.layout << t.toStdString();
        keepPdf(int(before), QString::fromLatin1(c.layout));
    }
    // Seven columns: nothing, silently.
    const QStringList said = ui.messages();
    setFormat(w, u"M07"_s);
    const qsizetype before = printed.size();
    w->printBar()->printClicked();
    EXPECT_EQ(printed.size(), before);
    // The message list is compared as a whole, so even a notice that there is no data would fail
    // the test.
    EXPECT_EQ(ui.messages(), said);
    w->release();
}

TEST_P(UserReportWindows, StatisticsWindow)
{
    sample();
    UiEnv ui;
    setFlags(ui);
    auto *w = open(UserReportKind::Statistics, 9, 12);
    EXPECT_EQ(w->windowTitle(), u"自訂部門薪資統計分析列印"_s);
    // The statistics have no employee range, so input() finds no such box.
    EXPECT_EQ(w->input(u"emp_from"_s), nullptr);
    struct Case {
        const char *repno, *layout;
    } cases[] = {{"M07", "rptpdauto"}, {"M13", "rptpdauto13"}, {"M20", "rptpdauto20"}, {"M23", "rptpdauto23"}};
    for (const Case &c : cases) {
        setFormat(w, QString::fromLatin1(c.repno));
        EXPECT_EQ(w->layoutName(), QString::fromLatin1(c.layout));
        const qsizetype before = printed.size();
        w->printBar()->printClicked();
        ASSERT_EQ(printed.size(), before + 1) << c.layout << ui.messages().join(u'|').toStdString();
        const QString t = text(int(before));
        EXPECT_TRUE(t.contains(u"行政部"_s)) << t.toStdString();   // the current name
        EXPECT_FALSE(t.contains(u"舊名D1"_s));
        keepPdf(int(before), QString::fromLatin1(c.layout));
    }
    // A level that is no number: said, nothing printed.
    const qsizetype before = printed.size();
    auto *level = qobject_cast<ui::STextBox *>(w->input(u"level"_s));
    ASSERT_TRUE(level);
    // The accepted range is 0 to 99: a letter, a negative number and 100, the first value above
    // it, are each refused with the same message.
    for (const char *bad : {"x", "-1", "100"}) {
        level->setText(QString::fromLatin1(bad));
        w->printBar()->printClicked();
        EXPECT_EQ(ui.messages().last(), u"部門層級請輸入 0 至 99 的數字"_s) << bad;
    }
    EXPECT_EQ(printed.size(), before);
    level->setText(u"1"_s);
    w->printBar()->printClicked();
    EXPECT_EQ(printed.size(), before + 1);
    shot(w, "ptpdauto");
    w->release();
}

TEST_P(UserReportWindows, SalarySheetWindowF4AndExport)
{
    sample();
    UiEnv ui;
    setFlags(ui);
    auto *w = open(UserReportKind::SalarySheet, 7, 1);
    EXPECT_EQ(w->windowTitle(), u"員工自定薪資表"_s);
    setFormat(w, u"M13"_s);
    w->printBar()->printClicked();
    // One sheet per employee: the two records of E01 share a sheet, so four records give three
    // prints.
    ASSERT_EQ(printed.size(), 3) << ui.messages().join(u'|').toStdString();
    EXPECT_TRUE(text(0).contains(u"王小明"_s)) << text(0).toStdString();
    EXPECT_TRUE(text(2).contains(u"陳美麗"_s));
    keepPdf(0, u"rppayautos3"_s);
    struct Case {
        const char *repno, *paper, *layout;
    } cases[] = {{"M23", "0", "rppayautos4"}, {"M23", "1", "rppayautos5"}, {"M20", "0", "rppayautos7"}, {"M20", "1", "rppayautos8"}};
    for (const Case &c : cases) {
        setNmark(u"2", 120, QString::fromLatin1(c.paper));
        setFormat(w, QString::fromLatin1(c.repno));
        EXPECT_EQ(w->layoutName(), QString::fromLatin1(c.layout));
        const qsizetype before = printed.size();
        w->printBar()->printClicked();
        ASSERT_EQ(printed.size(), before + 3) << c.layout << ui.messages().join(u'|').toStdString();
        keepPdf(int(before), QString::fromLatin1(c.layout));
    }
    // F4 after the first sheet stops the rest.
    const qsizetype before = printed.size();
    stopAfterFirst = true;
    w->printBar()->printClicked();
    EXPECT_EQ(printed.size(), before + 1);
    stopAfterFirst = false;
    // Three sheets without ex_pspayauto: asked once.
    ui.boxes.answer(button::No);
    // Two answers are queued in case of questions during the export. The count below then checks
    // that the notice comes once for the three sheets and not once for each.
    ui.boxes.answer(button::No);
    w->printBar()->exportClicked();
    EXPECT_EQ(ui.messages().filter(u"匯出格式檔未製作"_s).size(), 1) << ui.messages().join(u'|').toStdString();
    shot(w, "pspayauto");
    w->release();
}

// A parameterized suite runs just where it is instantiated. The line for the base fixture does not
// cover the derived one, so a new fixture needs a line of its own.
QEVRA_UI_BOTH_BACKENDS(UserReports);
QEVRA_UI_BOTH_BACKENDS(UserReportWindows);

} // namespace
