// The salary adjustment reports: the period rows, the padded change order
// and a PDF page of each, on both back ends.
#include "database/session.h"
#include "output/renderer.h"
#include "output/reportwindow.h"
#include "output/xreport.h"
#include "payroll/adjustreports.h"
#include "payroll/paymvwindow.h"
#include "payroll/sitemwindow.h"
#include "payroll/tests/payvalues.h"
#include "payroll/tests/reportfixture.h"
#include "payroll/windows.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QDate>
#include <QFile>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;

// The tests store change orders through order(), and keys() flattens a row list into short
// strings, so that content and order are compared in one step.
class AdjustReports : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"PAYMV", "PAYMVI", "SALES", "SAITEM", "SITEM", "DEPT", "SEQNO", "STERM", "JOBSITEM", "PAYEX", "LABOR",
                "HEALTH", "RETLAB", "TAX", "KIND", "JOBGRADE"});
        views({"PAYMV_V", "PAYMVI_V", "PAYMV_SV"});
        // The registry is one instance for the process and outlives a test, while prepare() runs
        // again for the next test and back end. Finding "paymv" stands for the whole set being
        // registered already.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("paymv")))
            payroll::registerWindows();
        // The provider captures this fixture, so it is set anew for each test. Windows opened
        // afterwards then read the store that order() fills.
        ui::windowServices().database = [this] { return db; };
    }
    // Writes one PAYMV header and its PAYMVI lines. Line numbers count from 1 but items from A00,
    // and the new price is 200 plus the index: three lines give A00 to A02 at 200 to 202. With
    // lines at 0 the header stands alone.
    void order(const char *no, const char *emp, QDate date, int nstype, const char *kind, const char *doc, int lines)
    {
        insert("PAYMV", {{"tradeno", no}, {"salesno", emp}, {"tradedate", date}, {"nstype", num(nstype)},
                         {"tkindno", kind}, {"docno", doc}, {"odtname", "行政部"}, {"ndtname", "業務部"}});
        for (int i = 0; i < lines; ++i)
            insert("PAYMVI", {{"tradeno", no}, {"line_no", num(i + 1)}, {"sitemno", QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'))},
                              {"payprice", num(100)}, {"newprice", num(200 + i)}, {"salesno", emp}, {"pkno", i + 1}});
    }
    // Gives order number, item and salary type text as "M1:A00:月薪". Number and item are trimmed so
    // that column padding on either back end does not matter.
    static QStringList keys(const output::RowList &r)
    {
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, u"tradeno"_s).toString().trimmed() + u':' + r.value(i, u"sitemno"_s).toString().trimmed() +
                       u':' + r.value(i, u"cNstype"_s).toString();
        return out;
    }
};

TEST_P(AdjustReports, PeriodRowsByWholeCategoryAndDocumentAndInDateOrder)
{
    UiEnv ui;
    order("M1", "E02", QDate(2024, 7, 1), 1, "年度調薪", "A-1", 2);
    order("M2", "E01", QDate(2024, 7, 1), 0, "年度調薪", "A-1", 1);   // same day, smaller employee
    order("M3", "E01", QDate(2024, 6, 1), 5, "年度調薪二", "A-12", 1);
    order("M4", "E03", QDate(2024, 6, 15), 2, "年度調薪", "A-1", 0);   // no lines
    AdjustmentPeriod p{QDate(2024, 1, 1), QDate(2024, 12, 31), u"E01"_s, u"E09"_s, {}, {}, false};
    QString err;
    auto r = adjustmentPeriodRows(*db, p, &err);
    ASSERT_TRUE(r) << err.toStdString();
    // M3 leads by its June date; M2 and M1 share 1 July, so employee E01 goes before E02. Type 1
    // has the text 月薪, while types 0 and 5 come out without one. M4 has no lines and so gives no
    // row.
    EXPECT_EQ(keys(*r), (QStringList{u"M3:A00:"_s, u"M2:A00:"_s, u"M1:A00:月薪"_s, u"M1:A01:月薪"_s}));
    p.byEmployee = true;   // one employee's orders as stored
    // Grouped by employee, E01 keeps M2 before M3 although M3 is a month older: within an employee
    // the date no longer sorts.
    EXPECT_EQ(keys(*adjustmentPeriodRows(*db, p)), (QStringList{u"M2:A00:"_s, u"M3:A00:"_s, u"M1:A00:月薪"_s, u"M1:A01:月薪"_s}));
    // The category and the document number match the whole value.
    p.tkindno = u"年度調薪"_s;
    // M3 drops out, because its category 年度調薪二 merely begins with the one asked for.
    EXPECT_EQ(keys(*adjustmentPeriodRows(*db, p)), (QStringList{u"M2:A00:"_s, u"M1:A00:月薪"_s, u"M1:A01:月薪"_s}));
    // Cleared so that the document number filters alone; A-1 must then not bring in A-12 of M3.
    p.tkindno.clear();
    p.docno = u"A-1"_s;
    EXPECT_EQ(keys(*adjustmentPeriodRows(*db, p)), (QStringList{u"M2:A00:"_s, u"M1:A00:月薪"_s, u"M1:A01:月薪"_s}));
    p = {QDate(2024, 6, 1), QDate(2024, 6, 30), u"E01"_s, u"E09"_s, {}, {}, false};
    // M3 lies on the first day of the period, so the lower bound is inclusive. M4 is inside June
    // too but has no lines.
    EXPECT_EQ(keys(*adjustmentPeriodRows(*db, p)), QStringList{u"M3:A00:"_s});
}

TEST_P(AdjustReports, ChangeOrderPaddedToWholePages)
{
    order("M1", "E01", QDate(2024, 7, 1), 1, "", "", 3);
    order("M2", "E01", QDate(2024, 7, 1), 1, "", "", 15);
    order("M3", "E01", QDate(2024, 7, 1), 1, "", "", 0);
    // Three lines fill up to 15 rows, none still give a page of 15, and exactly 15 go on to 30: a
    // full page is followed by a padded one.
    for (auto [no, rows] : {std::pair{"M1", 15}, {"M2", 30}, {"M3", 15}}) {
        auto r = changeOrderRows(*db, QString::fromLatin1(no));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->rowCount(), rows) << no;
    }
    auto r = changeOrderRows(*db, u"M1"_s);
    EXPECT_EQ(r->value(0, u"sitemno"_s).toString().trimmed(), u"A00"_s);
    // Row 3 is the first padding row after the lines A00 to A02.
    EXPECT_TRUE(r->value(3, u"sitemno"_s).toString().isEmpty());
}

TEST_P(AdjustReports, EachReportRendersAPdfPage)
{
    UiEnv ui;
    insert("SALES", {{"salesno", "E01"}, {"salesname", "王小明"}, {"startdate", QDate(2020, 3, 1)}});
    order("M1", "E01", QDate(2024, 7, 1), 1, "年度調薪", "人字第1號", 3);
    payroll::test::PrintCapture capture;
    auto &[printedLists, driver] = capture;
    const auto &text = payroll::test::firstPageText;
    auto *period = new AdjustmentPeriodWindow(&driver);
    period->openWindow(ui::StdForms::OpenArgs::pair(4, 11));
    // The period opens on the date of the one stored order, so printing needs no typed dates.
    EXPECT_EQ(period->selection().date(u"period_from"_s), QDate(2024, 7, 1));
    period->printBar()->printClicked();
    ASSERT_EQ(printedLists.size(), 1);
    EXPECT_TRUE(text(printedLists[0]).contains(u"年度調薪"_s)) << text(printedLists[0]).toStdString();
    // 201 is the new price of the second line, which shows that the page prints line values and
    // not just the header.
    EXPECT_TRUE(text(printedLists[0]).contains(u"201"_s)) << text(printedLists[0]).toStdString();
    period->release();

    // ppaymv2 in the order window's data environment, with its rights.
    auto *w = new PaymvWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(4, 2));
    ASSERT_FALSE(w->isReleased());
    // The change order window is not handed a number in its open arguments; the public variable
    // names the order and has to be set before it opens.
    run().setPublic(u"cTradeno"_s, u"M1"_s);
    auto *order = new ChangeOrderWindow(&driver);
    // Opener and session are both set before openWindow(), since opening is where the window
    // starts to use them.
    order->setOpener(w);
    order->setSession(w->session());
    order->openWindow(ui::StdForms::OpenArgs::other());
    order->printBar()->printClicked();
    ASSERT_EQ(printedLists.size(), 2);
    const QString t = text(printedLists[1]);
    // The name is stored in SALES alone, so finding it proves the join from the order's employee
    // number.
    EXPECT_TRUE(t.contains(u"王小明"_s)) << t.toStdString();
    EXPECT_TRUE(t.contains(u"業務部"_s)) << t.toStdString();
    EXPECT_TRUE(t.contains(u"A02"_s)) << t.toStdString();
    order->release();
    w->release();
    for (int i = 0; i < 2; ++i) {
        const QString pdf = qevra::test::freshDir(u"ppaymv"_s) + QStringLiteral("/r%1.pdf").arg(i);
        QString err;
        EXPECT_EQ(output::writePdf(printedLists[i], pdf, 1, 1, {}, &err), 1) << err.toStdString();
        // The variable holds a path prefix, not a folder: "/tmp/p" keeps /tmp/p0.pdf and
        // /tmp/p1.pdf. QFile::copy does not overwrite, so earlier copies stay until they are
        // removed.
        if (const QByteArray keep = qgetenv("QEVRA_PPAYMV_PDF"); !keep.isEmpty())
            QFile::copy(pdf, QString::fromLocal8Bit(keep) + QStringLiteral("%1.pdf").arg(i));
    }
}

// TEST_P bodies run only when instantiated; this line supplies the back ends as the parameter.
QEVRA_UI_BOTH_BACKENDS(AdjustReports);

} // namespace
