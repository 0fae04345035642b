// The loan period reports: the rows selected and their order, and a PDF page
// of each layout, on both back ends.
#include "output/renderer.h"
#include "output/reportwindow.h"
#include "output/xreport.h"
#include "payroll/loanreports.h"
#include "payroll/tests/payvalues.h"
#include "payroll/tests/reportfixture.h"
#include "payroll/windows.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QFile>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;

namespace {

using qevra::payroll::test::num;

// The rows are chosen so that each range, each sort order and each missing master record shows up
// as a row that is present, absent or moved.
class LoanReports : public payroll::test::ReportStoreTest {
protected:
    void prepare() override
    {
        openStore({"SALES", "DEPT", "BITEM", "SALBW", "SABWITEM", "SALBK", "SABKITEM"});
        twoDepartments();
        insert("SALES", {{"salesno", "E1"}, {"salesname", "王大明"}, {"deptno", "D2"}});
        insert("SALES", {{"salesno", "E2"}, {"salesname", "李小華"}, {"deptno", "D1"}});
        insert("SALES", {{"salesno", "E3"}, {"salesname", "陳美玲"}, {"deptno", "D9"}});   // a department DEPT lacks
        insert("BITEM", {{"bitemno", "01"}, {"bitemname", "員工借支"}});
        insert("SALBW", {{"tradeno", "B1"}, {"tradedate", QDate(2026, 1, 5)}});
        insert("SALBW", {{"tradeno", "B2"}, {"tradedate", QDate(2026, 1, 20)}});
        // The line B2 of E1 is dated January 3, before the January 20 of its own head. This tells
        // line dates from head dates in both the row order and the default period.
        const struct {
            const char *no, *salesno, *bitemno;
            QDate date;
            int bw;
        } lines[] = {{"B1", "E2", "01", QDate(2026, 1, 5), 1000}, {"B1", "E1", "09", QDate(2026, 1, 5), 2000},
                     {"B2", "E1", "01", QDate(2026, 1, 3), 3000}, {"B2", "E3", "01", QDate(2026, 1, 20), 4000},
                     {"B2", "E8", "01", QDate(2026, 1, 20), 5000}};   // E8: no employee record
        for (const auto &l : lines)
            insert("SABWITEM", {{"tradeno", l.no}, {"salesno", l.salesno}, {"bitemno", l.bitemno},
                                {"tradedate", l.date}, {"bwprice", num(l.bw)}});
        insert("SALBK", {{"tradeno", "K1"}, {"tradedate", QDate(2026, 2, 1)}, {"givetype", num(2)}});
        // A partial repayment: 400 of the 1000 that E2 borrowed under B1.
        insert("SABKITEM", {{"tradeno", "K1"}, {"tradedate", QDate(2026, 2, 1)}, {"bwno", "B1"}, {"salesno", "E2"},
                            {"bitemno", "01"}, {"bwprice", num(1000)}, {"bkprice", num(400)}, {"saleprice", num(400)}});
    }
    // Reduces the result to "number:employee" per row, so that one comparison checks both the
    // selection and the order. The trimming drops the padding of stored keys.
    static QStringList keys(const output::RowList &r)
    {
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, u"tradeno"_s).toString().trimmed() + u':' + r.value(i, u"salesno"_s).toString().trimmed();
        return out;
    }
};

TEST_P(LoanReports, RowsOfThePeriodAndRanges)
{
    // A period is given as repayments or loans, first and last date, employee range, department
    // range and sort by employee. By default the earliest line date comes first, so B2:E1 of
    // January 3 leads. By employee, E1 comes before E2 and B1 before B2. An empty first department
    // sets no lower limit. E3 appears once the range reaches D9, although DEPT has no such record,
    // while E8 never appears, having no employee record.
    struct Case {
        LoanPeriod p;
        QStringList rows;
    } cases[] = {
        {{false, QDate(2026, 1, 1), QDate(2026, 1, 31), u"E1"_s, u"E9"_s, {}, u"D2"_s, false}, {u"B2:E1"_s, u"B1:E2"_s, u"B1:E1"_s}},
        {{false, QDate(2026, 1, 1), QDate(2026, 1, 31), u"E1"_s, u"E9"_s, {}, u"D2"_s, true}, {u"B1:E1"_s, u"B2:E1"_s, u"B1:E2"_s}},
        {{false, QDate(2026, 1, 1), QDate(2026, 1, 31), u"E1"_s, u"E9"_s, {}, u"D9"_s, false},
         {u"B2:E1"_s, u"B1:E2"_s, u"B1:E1"_s, u"B2:E3"_s}},
        {{false, QDate(2026, 1, 1), QDate(2026, 1, 31), u"E1"_s, u"E9"_s, u"D2"_s, u"D2"_s, false}, {u"B2:E1"_s, u"B1:E1"_s}},
        {{false, {}, {}, u"E1"_s, u"E9"_s, {}, u"D9"_s, false}, {}},                         // empty period boxes
        {{false, QDate(2026, 2, 1), QDate(2026, 1, 1), u"E1"_s, u"E9"_s, {}, u"D9"_s, false}, {}},   // backwards
        {{true, QDate(2026, 2, 1), QDate(2026, 2, 28), u"E1"_s, u"E9"_s, {}, u"D9"_s, false}, {u"K1:E2"_s}},
    };
    // Empty or reversed periods must still give a result with no rows; a null result would mean an
    // error and stops the test.
    for (const Case &c : cases) {
        QString err;
        const auto r = loanPeriodRows(*db, c.p, &err);
        ASSERT_TRUE(r) << err.toStdString();
        EXPECT_EQ(keys(*r), c.rows) << c.p.deptTo.toStdString() << c.p.byEmployee;
    }
    // The first case again, for the joined fields: row 0 is B2:E1, row 1 is B1:E2 of department
    // D1, and row 2 is B1:E1 with subject 09, which has no name record.
    const auto r = loanPeriodRows(*db, cases[0].p);
    EXPECT_EQ(r->value(1, u"deptname"_s).toString().trimmed(), u"行政部") << "the department's fields joined";
    EXPECT_EQ(r->value(2, u"bitemname"_s).toString().trimmed(), QString()) << "a subject BITEM lacks: no name";
    EXPECT_EQ(r->value(0, u"salesname"_s).toString().trimmed(), u"王大明");
}

TEST_P(LoanReports, EachLayoutRendersAPdfPage)
{
    qevra::ui::test::UiEnv ui;
    payroll::test::PrintCapture capture;
    // Both names refer into `capture`: what the windows print through `driver` turns up in
    // `printed`.
    auto &[printed, driver] = capture;
    for (bool repay : {false, true}) {
        auto *w = new LoanPeriodWindow(repay, &driver);
        w->openWindow(ui::StdForms::OpenArgs::pair(7, repay ? 13 : 12));
        // The loan window starts at January 5, the earliest head date, and not at January 3, the
        // earliest line date. For repayments it is the date of K1.
        EXPECT_EQ(w->selection().date(u"period_from"_s), repay ? QDate(2026, 2, 1) : QDate(2026, 1, 5));
        w->printBar()->printClicked();
        w->release();
    }
    ASSERT_EQ(printed.size(), 2);
    // In the order of the loop above, loans first and repayments second; each text is looked for
    // on the first page of its own report.
    const char *expected[] = {"李小華", "本次還款"};
    for (int i = 0; i < 2; ++i) {
        const QString texts = payroll::test::firstPageText(printed[i]);
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected[i]))) << texts.toStdString();
        const QString pdf = qevra::test::freshDir(u"loanreports"_s) + QStringLiteral("/r%1.pdf").arg(i);
        QString err;
        // The return value is the number of pages written, one for each report here.
        EXPECT_EQ(output::writePdf(printed[i], pdf, 1, 1, {}, &err), 1) << err.toStdString();
        // The variable is a path prefix, not a folder: "/tmp/loan" gives /tmp/loan0.pdf and
        // /tmp/loan1.pdf. `QFile::copy` leaves a file that already exists as it is.
        if (const QByteArray keep = qgetenv("QEVRA_LOAN_PDF"); !keep.isEmpty())
            QFile::copy(pdf, QString::fromLocal8Bit(keep) + QStringLiteral("%1.pdf").arg(i));
    }
}

// Runs both tests once on each back end, with the store filled anew by `prepare`.
QEVRA_UI_BOTH_BACKENDS(LoanReports);

} // namespace
