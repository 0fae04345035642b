// Pictures of the overtime settlement and piece-work windows for a person to
// look at: QEVRA_PAYROLL_SHOT names a folder (run under a display server,
// e.g. xvfb-run with QT_QPA_PLATFORM=xcb): ottran after a calculation, qty
// with its lines, and the first page of rpdqty1 as a PDF.
#include "attendance/pieceworkwindows.h"
#include "attendance/windows.h"
#include "output/renderer.h"
#include "payroll/overtimewindow.h"
#include "payroll/tests/payvalues.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/uifixture.h"
#include "ui/windowservices.h"

#include <QTest>

using namespace qevra;

namespace {

// Each test of this suite runs on both back ends. The base class is given the name of the
// environment variable and supplies the store and the output folder used below.
class OvertimeShots : public qevra::ui::test::ShotTest {
protected:
    OvertimeShots() : ShotTest("QEVRA_PAYROLL_SHOT") {}
};

using qevra::payroll::test::num;

TEST_P(OvertimeShots, Windows)
{
    qevra::ui::test::UiEnv ui;
    ui.env._xformrgb = 14215660;
    // A fixed day keeps the dates in the pictures the same from run to run.
    ui.env.today = [] { return QDate(2026, 12, 21); };
    ui.flag(31, "0");
    // Flags 302, 305 and 311 hold the codes 101, 102 and 104, which must match the SITEM and STERM
    // rows inserted below; change them together.
    ui.flag(302, "101");
    ui.flag(305, "102");
    ui.flag(311, "104");
    ui.flag(265, "2");
    ui.flag(249, "30");
    setNmark(ui.env, u"2", 75, u"8.000");
    ui.flag(364, "A");
    ui.flag(262, "Q");
    ui.flag(263, "0");
    setNmark(ui.env, u"7", 83, u"0");
    setNmark(ui.env, u"7", 84, u"0");
    tables({"OTTRAN", "OTTWKDI", "OTTWKPI", "OTTSEQNO", "SEQNO", "WKPAY", "WKPITEM", "SALES", "SITEM", "STERM",
            "WKDAY", "WKDITEM", "DEPT", "QTY", "QTITEM", "WORKTYPE"});
    views({"OTTRAN_V", "OTTWKDI_V", "OTTWKPI_V", "OTTRAN_SV", "QTY_V", "QTITEM_V", "QTITEM_SV", "WORKTYPE_SV"});
    insert("SEQNO", {{"wkpayseqno", "A00041"}, {"qtyseqno", "Q00007"}});
    // Only the first element spells out std::pair: the list takes its element type from it, and
    // the bare braces after it convert to that type.
    for (const auto &[code, multiple] : {std::pair{"101", "1.34"}, {"102", "1.67"}, {"104", "2"}}) {
        insert("SITEM", {{"sitemno", code}, {"itemtype", "+"}});
        insert("STERM", {{"sitemno", code}, {"hourpay", num(multiple)}});
    }
    const char16_t *names[] = {u"王大明", u"李小華", u"陳志強", u"林美玲"};
    // Employees E001 to E004 earn 30000, 32000, 34000 and 36000. Each has attendance on 5, 10 and
    // 15 November, with ot4h filled only on the 10th and ot2h only for odd i, so the lines differ
    // in the picture.
    for (int i = 0; i < 4; ++i) {
        const QString no = QStringLiteral("E%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        insert("SALES", {{"salesno", no}, {"salesname", QString::fromUtf16(names[i])}, {"salarytype", num("1")},
                         {"salaryb", QVariant::fromValue(Decimal(30000 + 2000 * i))}, {"deptno", "D1"}});
        for (int d = 1; d <= 3; ++d)
            insert("WKDITEM", {{"salesno", no}, {"tradedate", QDate(2026, 11, d * 5)}, {"ot1h", num("2")},
                               {"ot2h", QVariant::fromValue(Decimal(i % 2))}, {"ot4h", num(d == 2 ? "8" : "0")}});
        // For i = 1 this gives 135 of K02 at 4.5 with tax 5. All four lines carry the number of
        // the one QTY row inserted after the loop.
        insert("QTITEM", {{"tradeno", "Q00007"}, {"tradedate", QDate(2026, 12, 1 + i)}, {"salesno", no},
                          {"qitemno", i % 2 ? "K02" : "K01"}, {"tradeqty", QVariant::fromValue(Decimal(120 + 15 * i))},
                          {"saleprice", num(i % 2 ? "4.5" : "3.2")}, {"tax", QVariant::fromValue(Decimal(5 * i))}});
    }
    insert("QTY", {{"tradeno", "Q00007"}, {"tradedate", QDate(2026, 12, 1)}, {"givetype", num("1")}, {"taxyear", "0115"}});
    insert("WORKTYPE", {{"qitemno", "K01"}, {"qitemname", QStringLiteral("車縫")}, {"unit", QStringLiteral("件")}});
    insert("WORKTYPE", {{"qitemno", "K02"}, {"qitemname", QStringLiteral("包裝")}, {"unit", QStringLiteral("箱")}});
    ui::windowServices().database = [this] { return db; };
    // The registry outlives a single test and this body runs once per back end, so each set of
    // windows is registered only if its name is not there yet.
    if (!ui::WindowRegistry::instance().contains(QStringLiteral("ottran")))
        payroll::registerOvertimeWindows();
    if (!ui::WindowRegistry::instance().contains(QStringLiteral("qty")))
        attendance::registerWindows();

    // ASSERT_TRUE leaves only this lambda, not the test: a window that is never exposed counts as
    // a failure, but the remaining pictures are still tried. The wait runs the event loop so that
    // pending painting is done before the grab.
    auto shoot = [&](ui::StdForms *w, const char *file) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QTest::qWait(200);
        EXPECT_TRUE(w->grab().save(dir + u'/' + QLatin1String(file)));
    };
    auto *ott = new payroll::OttranWindow;
    ott->openWindow(ui::StdForms::OpenArgs::pair(11, 29));
    ott->cmdmenu1->newbtn->click();
    db::Cursor *m = ott->records()->main();
    // The dates go straight into the record, past the input boxes, so the binder is loaded before
    // the bring-in.
    m->setValue(u"wkbdate", QDate(2026, 11, 1));
    m->setValue(u"wkedate", QDate(2026, 11, 30));
    m->setValue(u"datadate", QDate(2026, 12, 21));
    ott->binder()->load();
    ott->bringbtn->click();
    shoot(ott, "ottran.png");
    ott->calcbtn->click();
    shoot(ott, "ottran-items.png");
    ott->release();

    auto *qty = new attendance::QtyWindow;
    qty->openWindow(ui::StdForms::OpenArgs::pair(6, 6));
    shoot(qty, "qty.png");
    qty->release();

    output::ReportServices services = output::defaultReportServices({qevra::test::freshDir()}, QString(), dir);
    // Printing is replaced by writing page 1 to a PDF, and the two integers are ignored. This has
    // to be set before the driver is built from the services. The lambda captures by reference, so
    // the report must be done before the test ends.
    services.print = [&](const output::DisplayList &pages, int, int) {
        return output::writePdf(pages, dir + u"/rpdqty1.pdf"_qs, 1, 1);
    };
    auto *report = new attendance::PieceReportWindow(false, std::make_unique<output::ReportDriver>(services));
    report->openWindow(ui::StdForms::OpenArgs::pair(7, 11));
    shoot(report, "pdqty.png");
    report->run(1, 0, 0, QString());
    EXPECT_TRUE(QFileInfo::exists(dir + u"/rpdqty1.pdf"_qs));
    report->release();
}

QEVRA_UI_BOTH_BACKENDS(OvertimeShots);

} // namespace
