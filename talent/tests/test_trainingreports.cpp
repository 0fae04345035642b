// The training and course-evaluation reports: their selections and work
// tables on both back ends, the windows' runs (messages, cards, one export
// question, the caller's rights) and the layouts rendered.
#include "database/multirow.h"
#include "output/xreport.h"
#include "personnel/tests/reportpdf.h"
#include "runtime/runenv.h"
#include "talent/tests/talentfixture.h"
#include "talent/trainingprints.h"
#include "talent/trainingreports.h"
#include "testsupport/testenv.h"
#include "ui/controls.h"
#include "ui/pchoice.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QInputMethodEvent>
#include <QTest>

using namespace qevra;
using namespace qevra::talent;
using namespace qevra::talent::test;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

// The period that most selections here share. Test rows are placed just outside it, such as a plan
// begun on 25 February or one on 1 April, to show where it cuts.
const QDate kMar1(2026, 3, 1), kMar31(2026, 3, 31);

// Fixture for the queries behind the reports. Its inserters write plans, enrolments and employees
// with the few columns a test cares about, and its readers turn a cursor into short strings.
// Comparing lists of "plan/employee" keys checks which rows were selected and their order at once.
class TrainingReports : public TalentStore {
protected:
    void seed() override
    {
        tables({"TRPLAN", "TRPLANS", "TRKD", "TRCK", "TRCKITEM", "TRCKKIND", "TRCKCONT"});
    }
    // The number, both dates and the category replace entries of the same name in `more`. The
    // course name is the exception: it is made up, as in 課程P01, only when the caller gives none.
    void plan(const char *no, QDate from, QDate to, const char *kind, QVariantMap more = {})
    {
        more.insert(u"trplano"_s, QString::fromLatin1(no));
        more.insert(u"plandate"_s, from);
        more.insert(u"planedate"_s, to);
        more.insert(u"trkdno"_s, QString::fromLatin1(kind));
        if (!more.contains(u"planame"_s))
            more.insert(u"planame"_s, u"課程"_s + QLatin1String(no));
        insert("TRPLAN", more);
    }
    // An enrolment with the plan's start day copied, as the plan window stores it.
    void attendee(const char *no, int line, const char *salesno, const char *dept, bool attended = true,
                  QVariantMap more = {})
    {
        // The plan must be inserted before its attendees, because its dates are looked up here.
        // The field definitions go along with the query to describe the two result columns.
        auto p = db->query(u"SELECT plandate, planedate FROM \"TRPLAN\" WHERE trplano = ?"_s, {QString::fromLatin1(no)},
                           {db::Column::fromField(*db::findField(*db::findTable(u"TRPLAN"), u"plandate")),
                            db::Column::fromField(*db::findField(*db::findTable(u"TRPLAN"), u"planedate"))});
        // Without a plan nothing is copied, and the enrolment is stored without dates unless
        // `more` brings them. That is how a test makes a row whose plan is gone.
        if (p && p->rowCount()) {
            p->first();
            // A start day given by the caller wins, so that a test can make the row's copy
            // disagree with the plan. The end day has no such way out.
            if (!more.contains(u"plandate"_s))
                more.insert(u"plandate"_s, p->value(0));
            more.insert(u"planedate"_s, p->value(1));
        }
        more.insert(u"trplano"_s, QString::fromLatin1(no));
        more.insert(u"line_no"_s, num(line));
        more.insert(u"salesno"_s, QString::fromLatin1(salesno));
        more.insert(u"deptno"_s, QString::fromLatin1(dept));
        more.insert(u"outmark"_s, attended);
        insert("TRPLANS", more);
    }
    // Every employee starts on the same day, 2020-01-06, which the record tests look for and the
    // card layout shows as 109/01/06.
    void employee(const char *no, const char *name, const char *dept = "D1")
    {
        insert("SALES", {{"salesno", no}, {"salesname", QString::fromUtf8(name)}, {"deptno", dept},
                         {"startdate", QDate(2020, 1, 6)}});
    }
    // Decimals keep their scale in the text, so a stored line number reads "1.0" and a share
    // "33.33". Other values are trimmed, which lets padded fields compare equal to short literals.
    static QString shown(const QVariant &v)
    {
        return v.metaType() == QMetaType::fromType<Decimal>() ? Decimal::fromVariant(v).toString() : v.toString().trimmed();
    }
    // "plan/employee" of each row.
    static QStringList keys(const std::optional<db::Cursor> &rows, const char16_t *second = u"salesno")
    {
        // A failed query yields a list that no case expects. An empty list here would let it pass
        // wherever no rows are expected.
        if (!rows)
            return {u"query failed"_s};
        QStringList out;
        for (int r = 0; r < rows->rowCount(); ++r) {
            // rowIndex() turns a position in the cursor's order into a place in the stored rows.
            // Going through it keeps that order and leaves the current record where it is.
            const auto &v = rows->rows()[size_t(rows->rowIndex(r))].values;
            out << shown(v.value(rows->columnIndex(u"trplano"))) + u'/' + shown(v.value(rows->columnIndex(second)));
        }
        return out;
    }
    static QString at(const db::Cursor &c, int row, const char16_t *field)
    {
        return shown(c.rows()[size_t(c.rowIndex(row))].values.value(c.columnIndex(field)));
    }
};

TEST_P(TrainingReports, PeriodDetailSelectsByTheFirstTrainingDay)
{
    employee("E001", "甲");
    // E002 belongs to D2 but is enrolled under D1, and E001 of D1 is enrolled under D2 in P03.
    // Selecting D1 must give P01/E001 and P03/E002; going by the employee's own department would
    // give E001 twice.
    employee("E002", "乙", "D2");
    insert("DEPT", {{"deptno", "D1"}, {"deptname", u"業務部"_s}});
    plan("P03", QDate(2026, 3, 20), QDate(2026, 3, 21), "K1", {{"clasrep", u"Excel 進階"_s}});
    plan("P01", QDate(2026, 3, 5), QDate(2026, 3, 6), "K2", {{"clasrep", u"安全衛生"_s}});
    plan("P00", QDate(2026, 2, 25), QDate(2026, 3, 10), "K1");   // begun before the period
    plan("P04", QDate(2026, 4, 1), QDate(2026, 4, 1), "K1");
    attendee("P03", 1, "E002", "D1", false);   // not attended: still listed; department as stored
    attendee("P03", 2, "E001", "D2");
    attendee("P01", 1, "E001", "D1");
    attendee("P00", 1, "E001", "D1");
    attendee("P04", 1, "E001", "D1");
    attendee("P01", 2, "E009", "D9");          // unknown employee and department keep the row

    const PeriodTrainingSelection all{kMar1, kMar31, u"E001"_s, u"E999"_s};
    // The selection's fields are filled by position: period, employee range, department, category,
    // content, and last the 2 that asks for one row a course. Fields left out at the end take
    // their defaults.
    const struct {
        const char *what;
        PeriodTrainingSelection s;
        QStringList rows;
    } cases[] = {
        {"every enrolment by start day", all, {"P01/E001", "P01/E009", "P03/E002", "P03/E001"}},
        {"employee range", {kMar1, kMar31, u"E001"_s, u"E001"_s}, {"P01/E001", "P03/E001"}},
        {"department stored on the row", {kMar1, kMar31, u"E001"_s, u"E999"_s, u"D1        "_s}, {"P01/E001", "P03/E002"}},
        {"category", {kMar1, kMar31, u"E001"_s, u"E999"_s, {}, u"K1"_s}, {"P03/E002", "P03/E001"}},
        {"content, case counts", {kMar1, kMar31, u"E001"_s, u"E999"_s, {}, {}, u"excel"_s}, {}},
        {"content found", {kMar1, kMar31, u"E001"_s, u"E999"_s, {}, {}, u" Excel "_s}, {"P03/E002", "P03/E001"}},
        {"one row a course, by number", {kMar1, kMar31, u"E001"_s, u"E999"_s, {}, {}, {}, 2}, {"P01/E001", "P03/E002"}},
        {"a course once though one attendee is of the department",
         {kMar1, kMar31, u"E001"_s, u"E999"_s, u"D2"_s, {}, {}, 2}, {"P03/E001"}},
        {"nothing in the period", {QDate(2026, 5, 1), QDate(2026, 5, 31), u"E001"_s, u"E999"_s}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keys(periodTrainingRows(*db, c.s)), c.rows) << c.what;

    auto rows = periodTrainingRows(*db, all);
    ASSERT_TRUE(rows);
    EXPECT_EQ(at(*rows, 0, u"deptname"), u"業務部"_s);
    EXPECT_EQ(at(*rows, 0, u"salesname"), u"甲"_s);
    // Row 1 is P01/E009, who has no employee record. The name is blank, but the row is still
    // there.
    EXPECT_EQ(at(*rows, 1, u"salesname"), QString());
    EXPECT_EQ(at(*rows, 2, u"clasrep"), u"Excel 進階"_s);
    // Row 2 is P03/E002, the enrolment that was not attended. The mark is read as a bool and not
    // through at(), whose text form of it is of no use here.
    EXPECT_EQ(rows->rows()[size_t(rows->rowIndex(2))].values.value(rows->columnIndex(u"outmark")).toBool(), false);
}

TEST_P(TrainingReports, PlanPrintListsEveryAttendeeByLineWithThePlansValues)
{
    employee("E001", "甲");
    insert("TRKD", {{"trkdno", "K1"}, {"trkdname", u"專業訓練"_s}});
    plan("P01", QDate(2026, 3, 5), QDate(2026, 3, 6), "K1", {{"focusman", u"王講師"_s}, {"planhrs", num(3)}});
    plan("P02", QDate(2026, 3, 5), QDate(2026, 3, 6), "K9");
    attendee("P01", 2, "E001", "D1", false);
    attendee("P01", 1, "E002", "D1");
    // A key padded to ten characters finds the same plan as the short one.
    EXPECT_EQ(keys(planAttendeeRows(*db, u"P01       "_s), u"line_no"), (QStringList{"P01/1.0", "P01/2.0"}));
    EXPECT_EQ(keys(planAttendeeRows(*db, u"P02"_s)), QStringList());
    // An empty key selects nothing and is no failure: keys() would have answered "query failed".
    EXPECT_EQ(keys(planAttendeeRows(*db, QString())), QStringList());

    const QVariantHash v = planPrintValues(*db, u"P01"_s);
    EXPECT_EQ(v.value(u"lcTrkdname"_s).toString(), u"專業訓練"_s);
    EXPECT_EQ(v.value(u"lcFocusman"_s).toString(), u"王講師"_s);
    EXPECT_EQ(v.value(u"ldPlanedate"_s).toDate(), QDate(2026, 3, 6));
    EXPECT_EQ(Decimal::fromVariant(v.value(u"lnPlanhrs"_s)), Decimal(3));
    const QVariantHash none = planPrintValues(*db, u"P99"_s);
    // An unknown plan still gives every name, each with an empty value, so a layout that refers to
    // them finds the same set as for a known plan.
    EXPECT_EQ(none.size(), v.size());
    EXPECT_EQ(none.value(u"lcPlaname"_s).toString(), QString());
    EXPECT_FALSE(none.value(u"ldPlandate"_s).toDate().isValid());
    EXPECT_EQ(planPrintValues(*db, u"P02"_s).value(u"lcTrkdname"_s).toString(), QString());   // category unknown
}

TEST_P(TrainingReports, TrainingRecordByThePlansStartAndCardsOfAtLeast35Rows)
{
    // Employees and plans are both stored against the expected order: E002 before E001, and P01,
    // which starts on 20 March, before P02, which starts on the 2nd.
    employee("E002", "乙");
    employee("E001", "甲");
    plan("P01", QDate(2026, 3, 20), QDate(2026, 3, 20), "K1", {{"planame", u"品質管理"_s}});
    plan("P02", QDate(2026, 3, 2), QDate(2026, 3, 2), "K1", {{"planame", u"品質管理進階"_s}});
    attendee("P01", 1, "E002", "D1");
    attendee("P02", 1, "E002", "D2", false);
    // The row's own copy of the date is not what counts: the plan's start.
    attendee("P01", 2, "E001", "D1", true, {{"plandate", QDate(2025, 1, 1)}});
    attendee("P77", 1, "E001", "D1");   // plan gone: no start day

    const TrainingRecordSelection all{kMar1, kMar31, u"E001"_s, u"E999"_s};
    const struct {
        const char *what;
        TrainingRecordSelection s;
        QStringList rows;
    } cases[] = {
        {"by the plan's start", all, {"P02/E002", "P01/E001", "P01/E002"}},
        {"the whole course name", {kMar1, kMar31, u"E001"_s, u"E999"_s, u"品質管理"_s}, {"P01/E001", "P01/E002"}},
        {"a part of a name selects nothing", {kMar1, kMar31, u"E001"_s, u"E999"_s, u"品質"_s}, {}},
        {"the row's department", {kMar1, kMar31, u"E001"_s, u"E999"_s, {}, u"D2"_s}, {"P02/E002"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keys(trainingRecordRows(*db, c.s)), c.rows) << c.what;

    auto rows = trainingRecordRows(*db, all);
    ASSERT_TRUE(rows);
    // Row 0 is P02/E002, so the course name comes from the plan and the start date below it from
    // the employee's record.
    EXPECT_EQ(at(*rows, 0, u"planame"), u"品質管理進階"_s);
    EXPECT_EQ(rows->rows()[size_t(rows->rowIndex(0))].values.value(rows->columnIndex(u"startdate")).toDate(),
              QDate(2020, 1, 6));

    // Cards: one an employee in employee order, padded to 35; 40 rows stay 40.
    plan("P03", QDate(2026, 3, 3), QDate(2026, 3, 3), "K1");
    plan("P04", QDate(2026, 3, 4), QDate(2026, 3, 4), "K1");
    attendee("P03", 1, "E001", "D1");
    attendee("P04", 1, "E001", "D1");
    // Forty courses for one employee go past the 35 rows of a card. The remainder by 28 keeps the
    // start days between 1 and 28 March, inside the period. E003 has no employee record and must
    // get a card all the same.
    for (int i = 0; i < 40; ++i) {
        // The array has to be a named variable, since the inserters receive a pointer into its
        // text.
        const QByteArray no = "Q" + QByteArray::number(100 + i);
        plan(no.constData(), QDate(2026, 3, 1).addDays(i % 28), QDate(2026, 3, 1).addDays(i % 28), "K1");
        attendee(no.constData(), 1, "E003", "D1");
    }
    auto many = trainingRecordRows(*db, all);
    ASSERT_TRUE(many);
    const QList<db::Cursor> cards = trainingRecordCards(*many);
    ASSERT_EQ(cards.size(), 3);
    // E001 has P01, P03 and P04, since P77 was not selected; E002 has P02 and P01. Their cards get
    // 32 and 33 blank rows, while the 40 of E003 need none.
    const struct {
        const char *salesno;
        int rows, filled;
    } expected[] = {{"E001", 35, 3}, {"E002", 35, 2}, {"E003", 40, 40}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(at(cards[i], 0, u"salesno"), QString::fromLatin1(expected[i].salesno));
        EXPECT_EQ(cards[i].rowCount(), expected[i].rows) << expected[i].salesno;
        int filled = 0;
        // A padding row is known by its blank plan number, so the count gives the rows that carry
        // a course.
        for (int r = 0; r < cards[i].rowCount(); ++r)
            filled += at(cards[i], r, u"trplano").isEmpty() ? 0 : 1;
        EXPECT_EQ(filled, expected[i].filled) << expected[i].salesno;
        EXPECT_TRUE(at(cards[i], expected[i].filled - 1, u"trplano").size() > 0);   // rows first, then blanks
    }
    EXPECT_EQ(at(cards[1], 0, u"trplano"), u"P02"_s);   // the employee's rows by start day
    EXPECT_EQ(at(cards[1], 1, u"trplano"), u"P01"_s);
    // A cursor with columns but no rows gives no card at all, not one of 35 blank rows.
    EXPECT_TRUE(trainingRecordCards(db::Cursor(many->columns())).isEmpty());
}

TEST_P(TrainingReports, AttendanceCountsAttendedRowsPerStoredDepartment)
{
    insert("DEPT", {{"deptno", "A"}, {"deptname", u"甲部"_s}});
    insert("DEPT", {{"deptno", "B"}, {"deptname", u"乙部"_s}});
    // Only P01 has a host, which lets the host cases below separate the two courses. P03 has a
    // blank category, so it lies under the range that starts at K1.
    plan("P01", QDate(2026, 3, 5), QDate(2026, 3, 5), "K1", {{"focusman", u"王講師"_s}});
    plan("P02", QDate(2026, 3, 9), QDate(2026, 3, 9), "K2");
    plan("P03", QDate(2026, 3, 9), QDate(2026, 3, 9), "");   // no category
    attendee("P01", 1, "E003", "A");
    attendee("P01", 2, "E001", "B");
    attendee("P02", 1, "E001", "B");                  // the same employee counts twice
    attendee("P02", 2, "E002", "B", false, {{"ltmark", true}});   // sat in only
    attendee("P03", 1, "E004", "A");

    const AttendanceSelection all{kMar1, kMar31, {}, u"ZZ"_s, u"E001"_s, u"E999"_s, u"K1"_s, u"K9"_s};
    AttendanceShares a = departmentAttendance(*db, all);
    ASSERT_TRUE(a.rows);
    // Three enrolments count: E003 in A, and E001 twice in B. The row that only sat in is left
    // out, and so is P03 by its category.
    EXPECT_EQ(a.attended, 3);
    EXPECT_EQ(a.nTotp, Decimal(3));
    ASSERT_EQ(a.rows->rowCount(), 2);
    const struct {
        // The result reuses enrolment fields: line_no carries the department's head count and
        // planhrs its share in percent. One of three gives 33.33 and two of three 66.67.
        const char *dept, *name, *count, *share, *salesno;
    } rows[] = {{"A", "甲部", "1", "33.33", "E003"}, {"B", "乙部", "2", "66.67", "E001"}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(at(*a.rows, i, u"deptno"), QString::fromLatin1(rows[i].dept));
        EXPECT_EQ(at(*a.rows, i, u"deptname"), QString::fromUtf8(rows[i].name));
        EXPECT_EQ(at(*a.rows, i, u"line_no"), QString::fromLatin1(rows[i].count));
        EXPECT_EQ(at(*a.rows, i, u"planhrs"), QString::fromLatin1(rows[i].share));
        EXPECT_EQ(at(*a.rows, i, u"salesno"), QString::fromLatin1(rows[i].salesno));   // the department's first row
    }

    // The total is taken before the host filter, the department rows after it. With 王講師 or just 王
    // the total stays 3, but 王 is not a whole host name and leaves no department. The department
    // and category ranges act on the total too: B alone gives 2, and an empty lower category lets
    // P03 in for 4.
    const struct {
        const char *what;
        AttendanceSelection s;
        int attended, departments;
    } cases[] = {
        {"the category range's bottom takes the plan without one", {kMar1, kMar31, {}, u"ZZ"_s, u"E001"_s, u"E999"_s, {}, u"K9"_s}, 4, 2},
        {"host filter", {kMar1, kMar31, {}, u"ZZ"_s, u"E001"_s, u"E999"_s, u"K1"_s, u"K9"_s, u"王講師"_s}, 3, 2},
        {"host filter removes every row", {kMar1, kMar31, {}, u"ZZ"_s, u"E001"_s, u"E999"_s, u"K1"_s, u"K9"_s, u"王"_s}, 3, 0},
        {"department range", {kMar1, kMar31, u"B"_s, u"B"_s, u"E001"_s, u"E999"_s, u"K1"_s, u"K9"_s}, 2, 1},
        {"nothing attended in the period", {QDate(2026, 4, 1), QDate(2026, 4, 30), {}, u"ZZ"_s, u"E001"_s, u"E999"_s, {}, u"K9"_s}, 0, 0},
    };
    for (const auto &c : cases) {
        AttendanceShares r = departmentAttendance(*db, c.s);
        // Rows must be present even when nothing was attended; an empty result is then told from a
        // failed query by this check.
        ASSERT_TRUE(r.rows) << c.what;
        EXPECT_EQ(r.attended, c.attended) << c.what;
        EXPECT_EQ(r.rows->rowCount(), c.departments) << c.what;
    }
}

TEST_P(TrainingReports, AttendanceCountsPast999InOneDepartment)
{
    plan("P01", QDate(2026, 3, 5), QDate(2026, 3, 5), "K1");
    // The rows are built here and stored in one call, without attendee(), so the start day that it
    // would have copied is set by hand.
    std::vector<QVariantMap> rows;
    for (int i = 0; i < 1001; ++i)
        rows.push_back({{u"trplano"_s, u"P01"_s}, {u"plandate"_s, QDate(2026, 3, 5)}, {u"line_no"_s, num(1)},
                        {u"salesno"_s, QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0'))}, {u"deptno"_s, u"A"_s},
                        {u"outmark"_s, true}});
    ASSERT_TRUE(db::insertRows(*db, u"TRPLANS", rows)) << db->lastError().toStdString();
    // The employees run from E0000 to E1000, all within the range given, so the full 1001 must be
    // counted.
    AttendanceShares a = departmentAttendance(*db, {kMar1, kMar31, {}, u"ZZ"_s, u"E0000"_s, u"E9999"_s, u"K1"_s, u"K1"_s});
    ASSERT_TRUE(a.rows);
    ASSERT_EQ(a.rows->rowCount(), 1);
    // The head count comes back without decimals and with four digits. As the only department, A
    // has the whole share.
    EXPECT_EQ(at(*a.rows, 0, u"line_no"), u"1001"_s);
    EXPECT_EQ(at(*a.rows, 0, u"planhrs"), u"100.00"_s);
}

TEST_P(TrainingReports, SurveyFormAndEvaluationDetail)
{
    insert("TRCK", {{"tradeno", "S1"}, {"datadate", QDate(2026, 3, 10)}, {"planame", u"品質管理"_s},
                    {"salesname", u"甲"_s}, {"hrem", u"請填寫"_s}});
    insert("TRCK", {{"tradeno", "S2"}, {"datadate", QDate(2026, 4, 10)}});
    // Writes one survey line, graded ten times its number. No header is needed for it, which is
    // how the S9 line comes to belong to no survey.
    const auto line = [this](const char *no, int n, const char *plan, const char *dept, const char *kind,
                             const char *text) {
        insert("TRCKITEM", {{"tradeno", no}, {"line_no", num(n)}, {"trplano", plan}, {"deptno", dept},
                            {"trckname", QString::fromUtf8(kind)}, {"trciname", QString::fromUtf8(text)},
                            {"ckgrade", num(n * 10)}});
    };
    line("S1", 2, "P01", "D1", "講師", "表達清楚");
    line("S1", 1, "P01", "D1", "課程", "內容實用");
    line("S1", 3, "P02", "D2", "課程", "時間適當");
    line("S2", 1, "P01", "D1", "課程", "內容實用");   // outside March
    line("S9", 1, "P01", "D1", "課程", "內容實用");   // survey gone

    // The number is given padded to 14, as the windows hand it over, and must match the short
    // stored one.
    auto form = surveyFormRows(*db, u"S1            "_s);
    ASSERT_TRUE(form);
    ASSERT_EQ(form->rowCount(), 3);
    EXPECT_EQ(at(*form, 0, u"trciname"), u"內容實用"_s);
    // The header's remark and name are repeated on the item rows, so the form needs just this one
    // cursor.
    EXPECT_EQ(at(*form, 0, u"hrem"), u"請填寫"_s);
    EXPECT_EQ(at(*form, 0, u"salesname"), u"甲"_s);
    // An unknown survey gives an empty result here and not an error; the print window relies on
    // the same to show an empty form.
    EXPECT_EQ(keys(surveyFormRows(*db, u"S7"_s)), QStringList());

    const EvaluationSelection all{kMar1, kMar31, u"P01"_s, u"P99"_s, u"D1"_s, u"D9"_s};
    // Makes "survey/line category" strings. Just the first character of the line number is kept,
    // turning "1.0" into "1", so this works for line numbers of one digit.
    const auto rows = [this](EvaluationSelection s) {
        QStringList out;
        auto c = evaluationRows(*db, s);
        if (!c)
            return QStringList{u"query failed"_s};
        for (int r = 0; r < c->rowCount(); ++r)
            out << at(*c, r, u"tradeno") + u'/' + at(*c, r, u"line_no").left(1) + u' ' + at(*c, r, u"trckname");
        return out;
    };
    const struct {
        const char *what;
        EvaluationSelection s;
        QStringList rows;
    } cases[] = {
        {"by category", all, {u"S1/1 課程"_s, u"S1/3 課程"_s, u"S1/2 講師"_s}},
        {"category alone", {kMar1, kMar31, u"P01"_s, u"P99"_s, u"D1"_s, u"D9"_s, {}, u"講師"_s}, {u"S1/2 講師"_s}},
        {"a text that begins the item", {kMar1, kMar31, u"P01"_s, u"P99"_s, u"D1"_s, u"D9"_s, u"內容"_s}, {u"S1/1 課程"_s}},
        {"text and category both", {kMar1, kMar31, u"P01"_s, u"P99"_s, u"D1"_s, u"D9"_s, u"內容"_s, u"講師"_s}, {}},
        {"a text beginning no item", {kMar1, kMar31, u"P01"_s, u"P99"_s, u"D1"_s, u"D9"_s, u"實用"_s}, {}},
        {"course range", {kMar1, kMar31, u"P02"_s, u"P99"_s, u"D1"_s, u"D9"_s}, {u"S1/3 課程"_s}},
        {"department range", {kMar1, kMar31, u"P01"_s, u"P99"_s, u"D1"_s, u"D1"_s}, {u"S1/1 課程"_s, u"S1/2 講師"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(c.s), c.rows) << c.what;
}

// Covers the tests of this fixture alone. The fixtures derived from it are test suites of their
// own and have their own instantiations further down.
QEVRA_UI_BOTH_BACKENDS(TrainingReports);

// --- the windows -------------------------------------------------------------

class TrainingPrints : public TrainingReports {
protected:
    // Each test works in a new directory, so a report folder or script from another test cannot
    // influence it.
    QString home = qevra::test::freshDir();
    QStringList previewed, scripts, chosen;
    std::unique_ptr<output::ReportDriver> driver;
    // The driver source found at the start of the test, kept so that TearDown can put it back.
    std::function<output::ReportDriver *()> savedDriver;

    void SetUp() override
    {
        TrainingReports::SetUp();
        QDir().mkpath(home + u"/prg"_s);
        // Starts from the default services and replaces those that would reach a printer, a
        // viewer, a script or a dialog. The tests then run unattended and can check what was asked
        // for.
        output::ReportServices s = output::defaultReportServices({home}, home, home);
        s.prgFolder = home + u"/prg"_s;
        s.getmark = [](int, int len) { return QString(len, u'0'); };
        s.print = [](const output::DisplayList &l, int, int) { return l.pageCount(); };
        s.preview = [this](const output::DisplayList &l, const QString &name, bool) {
            previewed << QStringLiteral("%1:%2").arg(name).arg(l.pageCount());
        };
        // Notes the script and reports success without running it.
        s.runScript = [this](const QString &file, const output::RowSource &r, QVariantHash &, const output::ScriptRoutines &) {
            scripts << QStringLiteral("%1:%2").arg(QFileInfo(file).fileName()).arg(r.rowCount());
            return true;
        };
        // Returns no file name, as a cancelled file dialog would, so an export gets as far as the
        // question and the choice but names no target.
        s.chooseExportFile = [this](const QString &suggested) {
            chosen << suggested;
            return QString();
        };
        driver = std::make_unique<output::ReportDriver>(s);
        savedDriver = trainingPrintDriver();
        // The driver source is shared by the whole program and this one captures the fixture. It
        // must be replaced again before the fixture goes, or a later call would reach a destroyed
        // object.
        trainingPrintDriver() = [this] { return driver.get(); };
    }
    void TearDown() override
    {
        trainingPrintDriver() = savedDriver;
        TrainingReports::TearDown();
    }
    // Builds a print window on the test's driver. With a caller it opens in the way of a window
    // called from another form, otherwise with a pair of arguments. The window may release itself
    // while opening, so tests check isReleased() before using it, and they end with release().
    TrainingPrintWindow *open(TrainingPrintWindow::Kind kind, ui::StdForms *caller = nullptr, const QString &key = {})
    {
        connectWindows();
        auto *w = new TrainingPrintWindow(kind, driver.get(), caller, key);
        w->openWindow(caller ? ui::StdForms::OpenArgs::other() : ui::StdForms::OpenArgs::pair(11, 12));
        return w;
    }
};

TEST_P(TrainingPrints, RecordCardsRunOncePerEmployeeAndAskAboutTheExportScriptOnce)
{
    UiEnv ui;
    for (const char *no : {"E001", "E002", "E003"})
        employee(no, "員工");
    plan("P01", QDate(2026, 3, 5), QDate(2026, 3, 5), "K1");
    plan("P02", QDate(2026, 3, 12), QDate(2026, 3, 12), "K1");
    // Four enrolments but three employees, with E001 on both courses: a run per enrolment would
    // count 4, a run per employee 3.
    attendee("P01", 1, "E001", "D1");
    attendee("P01", 2, "E002", "D1");
    attendee("P02", 1, "E003", "D1");
    attendee("P02", 2, "E001", "D1");
    auto *w = open(TrainingPrintWindow::Kind::Record);
    ASSERT_FALSE(w->isReleased()) << ui.messages().join(u'|').toStdString();
    // The period defaults to the plans' first and last start days.
    EXPECT_EQ(w->selection().date(u"date_from"_s), QDate(2026, 3, 5));
    EXPECT_EQ(w->selection().date(u"date_to"_s), QDate(2026, 3, 12));
    // The check box decides the layout, so it has to be set before the run.
    qobject_cast<QCheckBox *>(w->input(u"card"_s))->setChecked(true);
    EXPECT_EQ(w->layoutName(), u"rptrplans1"_s);

    // With 2 as its first argument the run ends in the preview service, which records one page for
    // each card.
    w->run(2, 0, 0, QString());
    EXPECT_EQ(w->lastRunCount(), 3);
    EXPECT_EQ(previewed, (QStringList{u"rptrplans1:1"_s, u"rptrplans1:1"_s, u"rptrplans1:1"_s}));

    // Export without ex_ptrplans: one question for the three cards.
    ui.boxes.answer(button::Yes);
    // The answer is queued before the click because the question is asked while exportClicked() is
    // still running.
    w->printBar()->exportClicked();
    int questions = 0;
    // The list holds every box since the test began, so only those of kind Y are counted as
    // questions.
    for (const auto &m : ui.boxes.shown())
        questions += m.kind == u'Y' ? 1 : 0;
    EXPECT_EQ(questions, 1) << ui.messages().join(u'|').toStdString();
    // The file is also asked for once, not once a card.
    EXPECT_EQ(chosen.size(), 1);

    // No rows: no card and no message.
    const int shown = int(ui.boxes.shown().size());
    // A course name that no plan has leaves the selection without rows. The number of boxes was
    // noted just before, so a new message of any kind would show.
    qobject_cast<QLineEdit *>(w->input(u"planame"_s))->setText(u"沒有這門課"_s);
    w->run(2, 0, 0, QString());
    EXPECT_EQ(w->lastRunCount(), 0);
    EXPECT_EQ(int(ui.boxes.shown().size()), shown);
    w->release();
}

TEST_P(TrainingPrints, EmptySelectionsMessageOrPrintAsEachReportDoes)
{
    UiEnv ui;
    plan("P01", QDate(2026, 3, 5), QDate(2026, 3, 5), "K1");
    // This enrolment serves two cases: it leaves the attendance report without anything to count,
    // yet gives the plan print its one row.
    attendee("P01", 1, "E001", "D1", false);   // not attended
    insert("TRCK", {{"tradeno", "S1"}, {"datadate", QDate(2026, 3, 5)}});
    using K = TrainingPrintWindow::Kind;
    // An empty message means the run must say nothing. The survey and evaluation prints have no
    // lines in this data and still count one run, while the plan print of P09 stops with a message
    // and counts none.
    const struct {
        K kind;
        const char *key, *message;
        int runs;
    } cases[] = {
        {K::Attendance, "", "無此資料", 0},      // nothing attended
        {K::Plan, "P09", "無此資料", 0},         // no attendee row
        {K::Plan, "P01", "", 1},
        {K::Survey, "S1", "", 1},                // a survey without lines prints its empty form
        {K::Survey, "S9", "", 1},                // so does one not saved yet
        {K::Evaluation, "", "", 1},
        {K::PeriodDetail, "", "", 1},
    };
    for (const auto &c : cases) {
        // The caller is made anew for each case and declared before the window, which is released
        // before the caller goes out of scope.
        ui::StdForms caller(u"trplan"_s);
        const bool called = c.kind == K::Plan || c.kind == K::Survey;
        auto *w = open(c.kind, called ? &caller : nullptr, QString::fromLatin1(c.key));
        ASSERT_FALSE(w->isReleased()) << ui.messages().join(u'|').toStdString();
        // Messages pile up over the cases, so the position is noted and only what this run adds is
        // compared.
        const int before = int(ui.messages().size());
        w->run(2, 0, 0, QString());
        QStringList said = ui.messages().mid(before);
        said.removeIf([](const QString &m) { return m.startsWith(u"報表資料整理中"_s); });   // the wait notice
        EXPECT_EQ(said.join(u'|'), QString::fromUtf8(c.message)) << w->windowSetName().toStdString();
        EXPECT_EQ(w->lastRunCount(), c.runs) << w->windowSetName().toStdString();
        w->release();
    }
}

// The host is a field of 20 bytes: ten Chinese characters, not twenty.
TEST_P(TrainingPrints, TheAttendancesHostBoxTakesTheBytesOfItsField)
{
    UiEnv ui;
    auto *w = open(TrainingPrintWindow::Kind::Attendance);
    ASSERT_FALSE(w->isReleased()) << ui.messages().join(u'|').toStdString();
    auto *host = qobject_cast<QLineEdit *>(w->input(u"focusman"_s));
    ASSERT_TRUE(host);
    host->setFocus();
    // Twelve characters are sent one at a time, so the limit has to hold at each step. The first
    // ten fill the 20 bytes, and the last two, 八 and 九, must be refused.
    for (const QChar c : u"王講師一二三四五六七八九"_s) {   // as an input method commits them
        QInputMethodEvent e;
        e.setCommitString(QString(c));
        QApplication::sendEvent(host, &e);
    }
    EXPECT_EQ(host->text(), u"王講師一二三四五六七"_s);
    host->clear();
    // Single-byte text may use all 20 places: the typed name has 22 characters and loses the blank
    // and the 2 at its end.
    QTest::keyClicks(host, u"Dr. Wang Da-Ming Lin 2"_s);
    EXPECT_EQ(host->text(), u"Dr. Wang Da-Ming Lin"_s);
    w->release();
}

TEST_P(TrainingPrints, PlanAndSurveyPrintsTakeTheCallersRights)
{
    UiEnv ui;
    ui.flag(40, "1");   // export offered where the rights allow it
    for (auto kind : {TrainingPrintWindow::Kind::Plan, TrainingPrintWindow::Kind::Survey}) {
        ui::StdForms caller(u"trplan"_s);
        // The sixth place is the only 0. With the flag for export set, the hidden button must come
        // from these rights, which the window takes over from its caller unchanged.
        caller.puserright = u"1111101111"_s;
        auto *w = open(kind, &caller, u"P01"_s);
        EXPECT_EQ(w->puserright, u"1111101111"_s);
        EXPECT_TRUE(w->printBar()->button(u"exportbtn"_s)->isHidden());
        if (kind == TrainingPrintWindow::Kind::Survey) {
            // The survey number is given by the caller and not typed, so its box is hidden. The
            // key still reaches the selection through it, padded from 3 to 14 characters.
            EXPECT_TRUE(w->input(u"tradeno"_s)->isHidden());
            EXPECT_EQ(w->selection().text(u"tradeno"_s), u"P01           "_s);
        }
        w->release();
    }
}

TEST_P(TrainingPrints, CombosOfferTheTablesRowsAndTakeTypedTexts)
{
    UiEnv ui;
    // K2 is stored first, but K1 must be the first category offered, so the list is sorted by
    // number.
    insert("TRKD", {{"trkdno", "K2"}, {"trkdname", u"管理"_s}});
    insert("TRKD", {{"trkdno", "K1"}, {"trkdname", u"專業"_s}});
    plan("P01", QDate(2026, 3, 5), QDate(2026, 3, 5), "K1");
    plan("P02", QDate(2026, 3, 6), QDate(2026, 3, 6), "K2");
    employee("E001", "甲");
    attendee("P01", 1, "E001", "D1");
    attendee("P02", 1, "E001", "D1");
    auto *w = open(TrainingPrintWindow::Kind::PeriodDetail);
    QComboBox *kinds = w->combo(u"trkdno"_s);
    ASSERT_TRUE(kinds);
    // One entry stands before the two categories, which is why K1 is looked for at index 1.
    ASSERT_EQ(kinds->count(), 3);
    EXPECT_EQ(kinds->itemText(1), u"K1 專業"_s);
    // A whole entry, a bare code and a code that is not in the list are all accepted. K7 selects
    // no rows, but this report still runs and previews, as it does not stop on an empty selection.
    for (const auto &[text, runs] : {std::pair{u"K2 管理"_s, 1}, std::pair{u"K2"_s, 1}, std::pair{u"K7"_s, 1}}) {
        kinds->setCurrentText(text);
        w->run(2, 0, 0, QString());
        EXPECT_EQ(w->lastRunCount(), runs);
    }
    EXPECT_EQ(previewed.size(), 3);
    w->release();
}

QEVRA_UI_BOTH_BACKENDS(TrainingPrints);

// --- the layouts -------------------------------------------------------------

class TrainingLayouts : public TrainingReports {};

TEST_P(TrainingLayouts, EveryLayoutRendersItsRows)
{
    // Must come before the first rendering, which looks the layouts up by name.
    loadTrainingLayouts();
    insert("DEPT", {{"deptno", "A"}, {"deptname", u"業務部"_s}});
    insert("DEPT", {{"deptno", "B"}, {"deptname", u"管理部"_s}});
    employee("E001", "王小明", "A");
    employee("E002", "李美華", "B");
    employee("E003", "陳志強", "B");
    insert("TRKD", {{"trkdno", "K1"}, {"trkdname", u"專業訓練"_s}});
    plan("P01", QDate(2026, 3, 5), QDate(2026, 3, 6), "K1",
         {{"planame", u"品質管理實務"_s}, {"focusman", u"林講師"_s}, {"planhrs", num(6)}, {"trplace", u"第一會議室"_s},
          {"plamemo", u"品質概論"_s}, {"clasrep", u"實作演練"_s}});
    // Of the four attendees, one from A and two from B attended. These give the 33.33 and 66.67
    // expected of the attendance layout.
    attendee("P01", 1, "E001", "A", true, {{"posin", u"專員"_s}, {"planhrsi", num(12)}, {"trem", u"收穫良多"_s}});
    attendee("P01", 2, "E002", "B", true, {{"posin", u"組長"_s}, {"planhrsi", num(12)}});
    attendee("P01", 3, "E003", "B", true, {{"posin", u"助理"_s}});
    attendee("P01", 4, "E004", "B", false);   // not attended: listed, not counted
    insert("TRCK", {{"tradeno", "S0000000000001"}, {"datadate", QDate(2026, 3, 7)}, {"planame", u"品質管理實務"_s},
                    {"salesname", u"王小明"_s}});
    insert("TRCKITEM", {{"tradeno", "S0000000000001"}, {"line_no", num(1)}, {"trplano", "P01"}, {"deptno", "A"},
                        {"trckname", u"課程"_s}, {"trciname", u"內容實用"_s}, {"ckgrade", num(90)}});

    // Values that the windows would otherwise supply, passed here as finished text. Years are
    // counted from 1911, so 2026 appears as 115.
    const QVariantHash common{{u"nTotpage"_s, 1}, {u"cPeriod"_s, u"115/03/01 至 115/03/31"_s}, {u"lcDeptname"_s, u"所有部門"_s},
                              {u"lcTrkdname"_s, u"所有類別"_s}, {u"lcStradeno"_s, u"S0000000000001"_s},
                              {u"cPlaname"_s, u"品質管理實務"_s}, {u"cSalesname"_s, u"王小明"_s}, {u"cDatadate"_s, u"115/03/07"_s}};
    QVariantHash planValues = common;
    // The plan's own values are put in after the common ones and replace those of the same name.
    // So 所有類別 gives way to 專業訓練, which the plan layout is expected to show.
    planValues.insert(planPrintValues(*db, u"P01"_s));
    planValues.insert(u"lcTrplano"_s, u"P01"_s);
    planValues.insert(u"cPlanperiod"_s, u"115/03/05 至 115/03/06"_s);
    const TrainingRecordSelection record{kMar1, kMar31, u"E001"_s, u"E999"_s};
    auto records = trainingRecordRows(*db, record);
    ASSERT_TRUE(records);
    // The cards are cut while the records are still here, because the case table below moves the
    // records away.
    QList<db::Cursor> cards = trainingRecordCards(*records);
    ASSERT_FALSE(cards.isEmpty());
    QVariantHash cardValues = common;
    // These belong to E001, since cards come in employee order and the first one is rendered.
    cardValues.insert({{u"cSalesno"_s, u"E001"_s}, {u"cSalesname"_s, u"王小明"_s}, {u"cDeptname"_s, u"業務部"_s},
                       {u"cStartdate"_s, u"109/01/06"_s}});
    AttendanceShares shares = departmentAttendance(*db, {kMar1, kMar31, {}, u"ZZ"_s, u"E001"_s, u"E999"_s, u"K1"_s, u"K1"_s});
    ASSERT_TRUE(shares.rows);
    QVariantHash shareValues = common;
    // The total is stored as a Decimal and read before the rows are moved out of the shares.
    shareValues.insert(u"nTotp"_s, QVariant::fromValue(shares.nTotp));

    // Each layout gets its rows, its values and some texts that must turn up on the page. The
    // texts mix row fields with passed values, so that both ways into the layout are tried.
    // Cursors made earlier are moved in and must not be used after this.
    const struct {
        const char *layout;
        std::optional<db::Cursor> rows;
        QVariantHash values;
        QStringList texts;
    } cases[] = {
        {"rpdtrplan", periodTrainingRows(*db, {kMar1, kMar31, u"E001"_s, u"E999"_s}), common, {u"王小明"_s, u"所有部門"_s}},
        {"rpdtrplanc", periodTrainingRows(*db, {kMar1, kMar31, u"E001"_s, u"E999"_s, {}, {}, {}, 2}), common, {u"實作演練"_s}},
        {"rptrplan", planAttendeeRows(*db, u"P01"_s), planValues, {u"品質管理實務"_s, u"陳志強"_s, u"收穫良多"_s, u"專業訓練"_s}},
        {"rptrplans", planAttendeeRows(*db, u"P01"_s), planValues, {u"簽到"_s, u"李美華"_s}},
        {"rptrplana", std::move(records), common, {u"李美華"_s, u"品質管理實務"_s}},
        {"rptrplans1", std::move(cards[0]), cardValues, {u"王小明"_s, u"109/01/06"_s, u"收穫良多"_s}},
        {"rpttrplan", std::move(shares.rows), shareValues, {u"管理部"_s, u"33.33"_s, u"66.67"_s}},
        {"rptrck1", surveyFormRows(*db, u"S0000000000001"_s), common, {u"內容實用"_s, u"90"_s}},
        {"rptrck2", surveyFormRows(*db, u"S0000000000001"_s), common, {u"內容實用"_s}},
        {"rptrplani", evaluationRows(*db, {kMar1, kMar31, u"P01"_s, u"P99"_s, u"A"_s, u"Z"_s}), common, {u"內容實用"_s}},
    };
    // When this variable names a directory, it is handed on under the name used for the personnel
    // reports. That setting then lasts for the rest of the process.
    const QString shots = qEnvironmentVariable("QEVRA_TRAINING_PDF_DIR");
    for (const auto &c : cases) {
        ASSERT_TRUE(c.rows) << c.layout;
        if (!shots.isEmpty())
            qputenv("QEVRA_PERSONNEL_PDF_DIR", shots.toLocal8Bit());
        const std::optional<QString> text = personnel::test::renderedReportText(QString::fromLatin1(c.layout), *c.rows, c.values);
        // No text means that the PDF could not be read back. The test is then skipped as a whole,
        // including the layouts still to come.
        if (!text)
            GTEST_SKIP() << "pdftotext is not at hand";
        // Looks for the text anywhere in the output, so positions are not checked. On failure the
        // whole page text is printed to show what came out instead.
        for (const QString &t : c.texts)
            EXPECT_TRUE(text->contains(t)) << c.layout << ": " << t.toStdString() << "\n" << text->toStdString();
    }
}

// Runs the layouts against the rows of both back ends, since the types and padding a query returns
// reach the page from there.
QEVRA_UI_BOTH_BACKENDS(TrainingLayouts);

} // namespace
