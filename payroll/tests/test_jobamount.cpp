// The job-grade amount rules on both back ends: the save's preparation, the
// push into standing items and base pay, the sheet report's pairs and the
// employees without a raise.
#include "database/database.h"
#include "payroll/jobamount.h"
#include "payroll/tests/payvalues.h"
#include "testsupport/refusewrite.h"
#include "testsupport/uifixture.h"

using namespace qevra;
using namespace qevra::payroll;

namespace {

// Checks the job-grade amount rules by storing a few sheets, employees and standing items, calling
// one rule and reading the result back. The push tests write through pushJobAmounts and then query
// SALES and SAITEM directly, so they judge what was stored and not what the call reports. The
// preparation test works on cursors alone, while the report and no-raise tests walk the cursor
// they are given. Amounts go in and out as Decimal, which keeps halves such as 1234.5 exact before
// rounding.
QVariant dv(const char *s) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(s))); }
QVariant dv(int n) { return QVariant::fromValue(Decimal(n)); }

// Creates the tables without storing any rows, so each test adds just the sheets, employees and
// items it needs.
class JobAmounts : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"JOBS", "JOBSITEM", "SALES", "SAITEM", "DEPT", "KIND"});
    }
    // Stores one sheet line: the amount of an item for a kind and grade. The line number matters
    // to the report test alone; elsewhere the default of 1 does.
    void line(const char *sheet, const char *kind, const char *item, const char *grade, const char *amount, int no = 1)
    {
        insert("JOBSITEM", {{"tradeno", sheet}, {"kindno", kind}, {"sitemno", item}, {"jobno", grade},
                            {"amount", dv(amount)}, {"line_no", dv(no)}});
    }
    // Entries in more are inserted last and replace a default of the same key, so a caller can
    // change a field as well as add one. The fixed lastsdd lets the push test prove that the date
    // is left alone.
    void employee(const char *no, const char *grade, const char *kind, int salaryb, QVariantMap more = {})
    {
        QVariantMap v{{"salesno", no}, {"jobno", grade}, {"kindno", kind}, {"salaryb", dv(salaryb)},
                      {"lastsdd", QDate(2020, 5, 1)}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        insert("SALES", v);
    }
    // Gives the employee a standing row for an item. The push updates such rows and does not
    // create them; the fixed datadate shows whether it was touched.
    void standing(const char *no, const char *item, int price)
    {
        insert("SAITEM", {{"salesno", no}, {"sitemno", item}, {"payprice", dv(price)}, {"datadate", QDate(2019, 1, 2)}});
    }
    Decimal stored(const char *table, const char *field, const char *salesno, const char *code = nullptr)
    {
        // Table and field names cannot be bound as parameters, so they are put into the text; the
        // employee and item values are bound.
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE salesno = ?")
                          .arg(QLatin1String(field), db::Database::quote(QString::fromLatin1(table)));
        QVariantList p{QString::fromLatin1(salesno)};
        // SAITEM can hold several items for one employee and needs the code to pick a row. SALES
        // is read without it.
        if (code) {
            sql += QStringLiteral(" AND sitemno = ?");
            p << QString::fromLatin1(code);
        }
        const auto c = db->query(sql, p);
        // No test expects -999999, so a missing row or a failed query cannot pass for an amount,
        // not even for zero.
        return c && c->rowCount() ? Decimal::fromVariant(c->value(0)) : Decimal(-999999);
    }
    // The condition goes into the statement as written, so pass constants of the test. A failed
    // query gives -1, which stays distinct from zero rows.
    int count(const char *table, const char *where = "1=1")
    {
        const auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                     .arg(db::Database::quote(QString::fromLatin1(table)), QLatin1String(where)));
        return c ? c->value(0).toInt() : -1;
    }
};

TEST(JobSheetRules, PriceMaskIsFourteenCharacters)
{
    EXPECT_EQ(priceMask(0), QStringLiteral("99999999999999"));
    // The decimal point takes one of the fourteen places: 11 + 1 + 2 here and 9 + 1 + 4 below.
    // Without decimals there is no point, and all fourteen are digits.
    EXPECT_EQ(priceMask(2), QStringLiteral("99999999999.99"));
    EXPECT_EQ(priceMask(4), QStringLiteral("999999999.9999"));
}

TEST_P(JobAmounts, PreparationDropsLinesWithoutGradeAndStampsTheRest)
{
    auto head = db->selectTable(u"JOBS");
    auto lines = db->selectTable(u"JOBSITEM");
    ASSERT_TRUE(head && lines);
    // Both cursors are table-buffered and no save is called, so the test judges the rows as
    // prepareJobLines leaves them in the cursor.
    head->buffering = lines->buffering = db::Buffering::Table;
    head->appendBlank();
    head->setValue(u"tradeno", QStringLiteral("000001"));
    head->setValue(u"kindno", QStringLiteral("K1"));
    head->setValue(u"sitemno", QStringLiteral("A00001"));   // six characters
    // An empty grade and a blank one both count as none. They stand first and between the two real
    // grades, so a loop that skipped a row after removing one would be noticed.
    for (const char *g : {"", "G1", " ", "G3"}) {
        lines->appendBlank();
        lines->setValue(u"jobno", QString::fromLatin1(g));
        lines->setValue(u"line_no", dv(7));                   // kept as typed
    }
    prepareJobLines(*head, *lines);
    ASSERT_EQ(lines->rowCount(), 2);
    // The lines were appended with a grade and a number alone; sheet, kind and item must have come
    // from the head.
    for (int r = 0; r < 2; ++r) {
        lines->goTo(r);
        EXPECT_EQ(lines->text(u"tradeno"), QStringLiteral("000001"));
        EXPECT_EQ(lines->text(u"kindno"), QStringLiteral("K1"));
        EXPECT_EQ(lines->text(u"sitemno"), QStringLiteral("A00001"));
        EXPECT_EQ(Decimal::fromVariant(lines->value(u"line_no")), Decimal(7));
    }
    // Every line without a grade: no line at all.
    auto empty = db->selectTable(u"JOBSITEM");
    empty->buffering = db::Buffering::Table;
    empty->appendBlank();
    prepareJobLines(*head, *empty);
    EXPECT_EQ(empty->rowCount(), 0);
}

TEST_P(JobAmounts, PushTheHigherSheetWinsRoundedAndOnlyStandingRows)
{
    line("000002", "K1", "A01", "G1", "1234.5");
    line("000001", "K1", "A01", "G1", "999");          // stored later, lower sheet
    line("000001", "K1", "A01", "G2", "10.4999");
    line("000003", "K2", "B01", "G1", "77");           // another item
    employee("E1", "G1", "K1", 30000);
    employee("E2", "G1", "K1", 30000, {{"leftdate", QDate(2021, 1, 1)}});   // left: updated all the same
    employee("E3", "G2", "K1", 30000);
    employee("E4", "G1", "K2", 30000);                 // other kind
    employee("E5", "G1", "K1", 30000);                 // no standing row of the item
    standing("E1", "A01", 1);
    standing("E2", "A01", 2);
    standing("E3", "A01", 3);
    standing("E4", "A01", 4);
    standing("E5", "B01", 5);
    // An employee is matched by kind and grade together. E1 and E2 (K1, G1) get 1234.5 from sheet
    // 000002, rounded to 1235; E3 (K1, G2) gets 10.4999, rounded to 10. K2 has no A01 line, so E4
    // keeps 4.
    const JobPushResult r = pushJobAmounts(*db, QStringLiteral("A01"), true, QStringLiteral("A02"));
    ASSERT_EQ(r.status, JobPushResult::Status::Done) << r.error.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("S 更新完成"));
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "A01"), Decimal(1235));
    EXPECT_EQ(stored("SAITEM", "payprice", "E2", "A01"), Decimal(1235));
    EXPECT_EQ(stored("SAITEM", "payprice", "E3", "A01"), Decimal(10));
    EXPECT_EQ(stored("SAITEM", "payprice", "E4", "A01"), Decimal(4));
    EXPECT_EQ(stored("SAITEM", "payprice", "E5", "B01"), Decimal(5));
    EXPECT_EQ(count("SAITEM", "salesno = 'E5'"), 1) << "no standing row is added";
    // Ticked, but not the base-pay item: base pay stays.
    EXPECT_EQ(stored("SALES", "salaryb", "E1"), Decimal(30000));
    // lastsdd and datadate stay.
    EXPECT_EQ(count("SALES", "lastsdd = '20200501'"), 5);
    // All five standing rows still carry the date they were stored with, although three of them
    // got a new price.
    EXPECT_EQ(count("SAITEM", "datadate = '20190102'"), 5);
}

TEST_P(JobAmounts, PushBasePayOnlyTickedWithTheBasePayItem)
{
    line("000001", "K1", "A00001", "G1", "31000.5");   // a six-character item
    employee("E1", "G1", "K1", 30000);
    standing("E1", "A00001", 1);
    // The item is the base-pay item here but the tick is off, so the standing price becomes 31001
    // and salaryb stays at 30000.
    ASSERT_EQ(pushJobAmounts(*db, QStringLiteral("A00001"), false, QStringLiteral("A00001")).status,
              JobPushResult::Status::Done);
    EXPECT_EQ(stored("SALES", "salaryb", "E1"), Decimal(30000));
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "A00001"), Decimal(31001));
    // Both conditions now hold. The trailing blank in the base-pay item must not count as a
    // difference.
    ASSERT_EQ(pushJobAmounts(*db, QStringLiteral("A00001"), true, QStringLiteral("A00001 ")).status,
              JobPushResult::Status::Done);
    EXPECT_EQ(stored("SALES", "salaryb", "E1"), Decimal(31001));
}

TEST_P(JobAmounts, PushWithoutLinesOrFailingChangesNothing)
{
    employee("E1", "G1", "K1", 30000);
    standing("E1", "A01", 1);
    // The tick is on and the items match, so the lack of sheet lines is the one reason for
    // stopping here.
    JobPushResult r = pushJobAmounts(*db, QStringLiteral("A01"), true, QStringLiteral("A01"));
    EXPECT_EQ(r.status, JobPushResult::Status::NoLines);
    EXPECT_EQ(r.message, QStringLiteral("S 沒有此科目金額資料!!!"));
    // An empty item selects the lines saved without an item: none here.
    EXPECT_EQ(pushJobAmounts(*db, QString(), false, {}).status, JobPushResult::Status::NoLines);

    line("000001", "K1", "A01", "G1", "500");
    // From here on the database refuses updates of SAITEM, which makes the push fail while it is
    // writing.
    ASSERT_TRUE(db::test::refuseWrites(*db, QStringLiteral("saitem_refuse"), QStringLiteral("SAITEM"), {QStringLiteral("UPDATE")}));
    r = pushJobAmounts(*db, QStringLiteral("A01"), true, QStringLiteral("A01"));
    EXPECT_EQ(r.status, JobPushResult::Status::Failed);
    EXPECT_EQ(r.message, QStringLiteral("S存檔不成功,請重存!"));
    // With tick and item matching, a push that went through would have set both tables to 500. The
    // refused one must leave both as they were, which calls for a single transaction.
    EXPECT_EQ(stored("SALES", "salaryb", "E1"), Decimal(30000)) << "SALES rolled back with SAITEM";
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "A01"), Decimal(1));
}

TEST_P(JobAmounts, PushStatementsStayFlat)
{
    line("000001", "K1", "A01", "G1", "500");
    line("000002", "K1", "A01", "G2", "600");
    for (int i = 0; i < 3; ++i) {
        const QByteArray no = QByteArray("E") + QByteArray::number(i);
        employee(no.constData(), "G1", "K1", 1);
        standing(no.constData(), "A01", 1);
    }
    // The counters are reset after the rows are stored, so the inserts of the set-up do not count.
    db->resetStatements();
    ASSERT_EQ(pushJobAmounts(*db, QStringLiteral("A01"), true, QStringLiteral("A01")).status, JobPushResult::Status::Done);
    // Kept as a copy, since the counters are reset again before the second push.
    const db::StatementCounts few = db->statements();
    for (int i = 3; i < 60; ++i) {
        const QByteArray no = QByteArray("E") + QByteArray::number(i);
        // The added employees alternate between the grades, so the larger run uses both sheet
        // lines: E3 is in G1 and E4 in G2.
        employee(no.constData(), i % 2 ? "G1" : "G2", "K1", 1);
        standing(no.constData(), "A01", 1);
    }
    db->resetStatements();
    ASSERT_EQ(pushJobAmounts(*db, QStringLiteral("A01"), true, QStringLiteral("A01")).status, JobPushResult::Status::Done);
    // The push selects as often for 60 employees as for 3. A select inside a loop over employees
    // would raise the count and fail here.
    EXPECT_EQ(db->statements().select, few.select);
    EXPECT_EQ(stored("SALES", "salaryb", "E4"), Decimal(600));
}

TEST_P(JobAmounts, ReportPairsLinesInLineOrder)
{
    QString message;
    // Neither head nor lines exist yet. This message ends in M; once the head is stored but has no
    // lines, the same text comes without it.
    EXPECT_FALSE(jobReportRows(*db, QStringLiteral("000001"), &message));
    EXPECT_EQ(message, QStringLiteral("W無此資料 M"));
    insert("JOBS", {{"tradeno", "000001"}, {"kindno", "K1"}, {"sitemno", "A00001"}});
    EXPECT_FALSE(jobReportRows(*db, QStringLiteral("000001"), &message));
    EXPECT_EQ(message, QStringLiteral("W無此資料"));

    struct Case {
        QList<int> numbers;     // stored in this order
        int rows;
        QString pairs;          // line_no1/line_no2 of every row
    };
    // Lines are sorted by number and then taken two at a time by position, not by odd and even
    // numbers: 8, 1, 3 gives 1-3 and then 8-0. A zero marks an empty right half.
    const Case cases[] = {{{1}, 1, QStringLiteral("1-0")},
                          {{4, 2, 3, 1}, 2, QStringLiteral("1-2 3-4")},
                          {{1, 2, 3, 4, 5}, 3, QStringLiteral("1-2 3-4 5-0")},
                          {{8, 1, 3}, 2, QStringLiteral("1-3 8-0")}};
    for (const Case &c : cases) {
        // Clears the lines of the previous case; the head in JOBS stays for all of them.
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"JOBSITEM\"")));
        for (int n : c.numbers)
            line("000001", "K1", "A00001", QByteArray("G" + QByteArray::number(n)).constData(), "12.5", n);
        std::optional<db::Cursor> r = jobReportRows(*db, QStringLiteral("000001"), &message);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->rowCount(), c.rows);
        QStringList pairs;
        for (r->first(); !r->eof(); r->skip()) {
            // Going through double prints a stored number without trailing zeros, so the text
            // compares as 1-2.
            pairs << QString::number(Decimal::fromVariant(r->value(u"line_no1")).toDouble()) + u'-' +
                         QString::number(Decimal::fromVariant(r->value(u"line_no2")).toDouble());
            EXPECT_EQ(r->text(u"sitemno"), QStringLiteral("A00001"));
            EXPECT_EQ(r->text(u"kindno"), QStringLiteral("K1"));
            EXPECT_EQ(r->text(u"tradeno"), QStringLiteral("000001"));
        }
        EXPECT_EQ(pairs.join(u' '), c.pairs);
        r->last();
        // An odd number of lines leaves the right half of the last row unfilled: its grade must be
        // empty and its amount zero.
        if (c.numbers.size() % 2) {
            EXPECT_TRUE(r->text(u"jobno2").isEmpty());
            EXPECT_EQ(Decimal::fromVariant(r->value(u"amount2")), Decimal(0));
        }
    }
}

TEST_P(JobAmounts, EmployeesWithoutARaise)
{
    insert("DEPT", {{"deptno", "D1"}, {"deptname", "總務"}});
    // The stored seniority of 9 years and 9 months fits none of the calculated results below, so
    // it shows which source a row was filled from.
    const QVariantMap start{{"startdate", QDate(2020, 1, 1)}, {"tyear", dv(9)}, {"tmonth", dv(9)}};
    // Number and last raise date are inserted after more and cannot be overridden by it; the
    // department and the start values can.
    auto emp = [&](const char *no, QVariant lastsdd, QVariantMap more) {
        QVariantMap v = start;
        v.insert(QStringLiteral("deptno"), "D1");
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        v.insert(QStringLiteral("salesno"), no);
        v.insert(QStringLiteral("lastsdd"), lastsdd);
        insert("SALES", v);
    };
    emp("E1", QDate(2021, 1, 1), {{"salarytype", dv(1)}});              // on the start date
    emp("E2", QDate(2021, 6, 30), {{"salarytype", dv(2)}});             // on the end date
    emp("E3", QDate(2020, 12, 31), {{"salarytype", dv(3)}});            // before
    emp("E4", QVariant(), {{"salarytype", dv(9)}});                      // never raised
    emp("E5", QDate(2019, 1, 1), {{"leftdate", QDate(2022, 1, 1)}});    // left
    emp("E6", QDate(2019, 1, 1), {{"deptno", ""}, {"startdate", QVariant()}});   // no department, no start
    NoRaiseSelection s;
    s.from = QDate(2021, 1, 1);
    s.to = QDate(2021, 6, 30);
    s.deptFrom = QString();
    s.deptTo = QStringLiteral("D1");
    s.autoSeniority = true;
    // Days per year and per month. E3 started on 2020-01-01, which is 425 days before today: one
    // year of 365 leaves 60 days, or two months of 30.
    s.lengths = {365, 30};
    s.today = QDate(2021, 3, 1);
    auto listed = [&](const NoRaiseSelection &sel) {
        QStringList out;
        std::optional<db::Cursor> c = noRaiseRows(*db, sel);
        EXPECT_TRUE(c);
        if (c)
            for (c->first(); !c->eof(); c->skip())
                out << c->text(u"salesno");
        return out.join(u',');
    };
    // Both ends of the period belong to it, so E1 and E2 count as raised. E5 is left out although
    // its leaving date is later than today: having one is enough. The empty first department lets
    // E6 in.
    EXPECT_EQ(listed(s), QStringLiteral("E3,E4,E6"));
    std::optional<db::Cursor> c = noRaiseRows(*db, s);
    ASSERT_TRUE(c && c->locate([](const db::Cursor &r) { return r.text(u"salesno") == u"E3"; }));
    EXPECT_EQ(c->text(u"accname"), QStringLiteral("時薪"));
    EXPECT_EQ(c->text(u"deptname"), QStringLiteral("總務"));
    EXPECT_EQ(Decimal::fromVariant(c->value(u"tyear")), Decimal(1));
    EXPECT_EQ(Decimal::fromVariant(c->value(u"tmonth")), Decimal(2));
    ASSERT_TRUE(c->locate([](const db::Cursor &r) { return r.text(u"salesno") == u"E4"; }));
    // Pay type 9 has no name and gives an empty text, where type 3 of E3 gave 時薪. The row is
    // listed all the same.
    EXPECT_EQ(c->text(u"accname"), QString());
    ASSERT_TRUE(c->locate([](const db::Cursor &r) { return r.text(u"salesno") == u"E6"; }));
    // Without a start date the calculation gives zero and does not fall back on the stored 9.
    EXPECT_EQ(Decimal::fromVariant(c->value(u"tyear")), Decimal(0)) << "no start date";
    EXPECT_EQ(Decimal::fromVariant(c->value(u"tmonth")), Decimal(0));

    // Automatic seniority off: the stored values.
    NoRaiseSelection off = s;
    off.autoSeniority = false;
    c = noRaiseRows(*db, off);
    ASSERT_TRUE(c && c->rowCount() > 0);
    // All employees were stored with 9, so it does not matter which row the cursor stands on.
    EXPECT_EQ(Decimal::fromVariant(c->value(u"tyear")), Decimal(9));

    // The first department not empty: no employee without a department.
    NoRaiseSelection d = s;
    d.deptFrom = QStringLiteral("D1");
    EXPECT_EQ(listed(d), QStringLiteral("E3,E4"));
    // The default period (earliest to latest lastsdd, empty first): nobody.
    const auto [lo, hi] = raiseDateBounds(*db);
    EXPECT_FALSE(lo.isValid());
    EXPECT_EQ(hi, QDate(2021, 6, 30));
    NoRaiseSelection def = s;
    // With an empty start the period also takes in the empty date of E4, who was listed while the
    // period began on a real day.
    def.from = lo;
    def.to = hi;
    EXPECT_EQ(listed(def), QString());
    // A start after the end: everyone in service.
    NoRaiseSelection inverted = s;
    // No date is both on or after 2022-01-01 and on or before 2018-01-01, so nobody counts as
    // raised. E5 stays out because of the leaving date, not the period.
    inverted.from = QDate(2022, 1, 1);
    inverted.to = QDate(2018, 1, 1);
    EXPECT_EQ(listed(inverted), QStringLiteral("E1,E2,E3,E4,E6"));
}

QEVRA_UI_BOTH_BACKENDS(JobAmounts);

} // namespace
