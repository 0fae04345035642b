// Pictures of the payroll windows for a person to look at: QEVRA_PAYROLL_SHOT
// names a folder (run under a display server, e.g. xvfb-run with
// QT_QPA_PLATFORM=xcb): sitem, sterm with every option ticked, stermex,
// psitema, payex, saitemex, paymv.
#include "payroll/itemreports.h"
#include "payroll/paymvwindow.h"
#include "payroll/saitemexwindow.h"
#include "payroll/sitemwindow.h"
#include "payroll/structurewindow.h"
#include "payroll/stermwindow.h"
#include "payroll/tests/payvalues.h"
#include "payroll/windows.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "testsupport/uifixture.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QDate>
#include <QTabWidget>
#include <QTest>

using namespace qevra;
using namespace qevra::payroll;

namespace {

class PayrollScreenshot : public qevra::ui::test::ShotTest {
protected:
    PayrollScreenshot() : ShotTest("QEVRA_PAYROLL_SHOT") {}
};

using qevra::payroll::test::num;

TEST_P(PayrollScreenshot, Windows)
{
    qevra::ui::test::UiEnv ui;
    ui.env._xformrgb = 14215660;
    ui.flag(240, "1");
    ui.flag(314, "B05");
    ui.flag(317, "B06");
    setNmark(run(), u"2", 61, u"1");
    tables({"SITEM", "STERM"});
    views({"SITEM_V", "SITEM_SV", "STERM_SV"});
    const struct {
        const char *code, *kind;
        const char16_t *name;
        int price;
    } items[] = {{"A01", "+", u"本薪", 0},       {"A02", "+", u"伙食津貼", 2400}, {"A10", "+", u"職務加給", 3000},
                 {"A11", "＋", u"職務獎金", 1000}, {"B01", "-", u"勞保費", 0},      {"B02", "-", u"健保費", 0},
                 {"B03", "－", u"病假", 0},       {"B05", "-", u"遲到扣款", 0},    {"B06", "-", u"早退扣款", 0},
                 {"Z01", "x", u"備忘項目", 0}};
    for (const auto &i : items)
        insert("SITEM", {{"sitemno", i.code}, {"itemtype", QString::fromUtf8(i.kind)},
                         {"itemname", QString::fromUtf16(i.name)}, {"payprice", QVariant::fromValue(Decimal(i.price))}});
    QVariantMap all{{"sitemno", "B03"}, {"setupmk", true}, {"setupi", "(nA01+nA10+nA11+nA02)/240/2*8"},
                    {"daypay", num("1.5")}, {"hourpay", num("1.3333")}, {"basepay", num("1")}, {"fremark", true},
                    {"salesprice", num("200")}, {"prmark", true}, {"tradeqty", num("1")}, {"qtysetup", "_N"},
                    {"taxrate", num("0.05")}, {"paytype", num("3")}, {"itemname", QStringLiteral("病假")},
                    {"bonusmark", 1}, {"bossadd", 1}};
    for (const char *f : {"wkdmark", "dfdmark", "wkhmark", "ot1mark", "ot2mark", "ot3mark", "othmark", "taxmark",
                          "tpaymark", "latmark", "earmark", "smark", "emark", "dmark", "hmark", "fmark", "spmark",
                          "mamark", "pmark", "do1mark", "do2mark", "awkmark", "ytotmark", "nmpymark", "nmallpy"})
        all.insert(QString::fromLatin1(f), true);
    for (int i = 1; i <= 15; ++i)
        all.insert(QStringLiteral("pnote%1mk").arg(i), true);
    for (int i = 1; i <= 6; ++i)
        all.insert(QStringLiteral("ud%1mk").arg(i), true);
    insert("STERM", all);
    ui::windowServices() = {};
    ui::windowServices().database = [this] { return db; };
    if (!ui::WindowRegistry::instance().contains(QStringLiteral("sitem")))
        payroll::registerWindows();

    auto shoot = [&](ui::StdForms *w, const char *file) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QTest::qWait(200);
        EXPECT_TRUE(w->grab().save(dir + u'/' + QLatin1String(file)));
    };
    auto *items_ = new SitemWindow;
    items_->openWindow(ui::StdForms::OpenArgs::pair(6, 1));
    shoot(items_, "sitem.png");
    items_->release();

    auto *sterm = new StermWindow;
    sterm->openWindow(ui::StdForms::OpenArgs::pair(6, 4));
    sterm->cmdmenu1->editbtn->click();
    shoot(sterm, "sterm.png");
    sterm->cmdmenu1->abortbtn->click();
    sterm->release();

    auto *help = new StermHelpWindow;
    help->openWindow(ui::StdForms::OpenArgs::other());
    for (int page = 0; page < 3; ++page) {
        help->pages->setCurrentIndex(page);
        shoot(help, QStringLiteral("stermex%1.png").arg(page + 1).toLatin1().constData());
    }
    help->release();

    tables({"PAY", "SALES", "DEPT"});
    auto *report = new ItemDetailWindow(Side::Addition, payrollReportDriver()());
    report->openWindow(ui::StdForms::OpenArgs::pair(7, 2));
    shoot(report, "psitema.png");
    report->release();

    tables({"PAYEX", "SEQNO", "SAITEM", "JOBSITEM", "LABOR", "HEALTH", "RETLAB", "TAX"});
    views({"SITEMA_SV", "SITEMB_SV", "PAYEX_SV"});
    insert("PAYEX", {{"tradeno", "P00001"}, {"struname", "行政人員標準結構"}, {"noa1", "A01"}, {"noa2", "A02"},
                     {"noa3", "A10"}, {"noa5", "A11"}, {"noa11", "B03"}, {"nob1", "B01"}, {"nob2", "B02"},
                     {"nob3", "B05"}, {"nob11", "Z01"}});
    insert("SALES", {{"salesno", "E0001"}, {"salesname", "王小明"}});
    insert("SALES", {{"salesno", "E0120"}, {"salesname", "陳大華"}});
    auto *payex = new PayexWindow;
    payex->openWindow(ui::StdForms::OpenArgs::pair(6, 3));
    shoot(payex, "payex.png");
    payex->release();
    auto *batch = new SaitemexWindow;
    batch->openWindow(ui::StdForms::OpenArgs::other());
    batch->tradeno->Text1->setText(QStringLiteral("P00001"));
    shoot(batch, "saitemex.png");
    batch->release();

    tables({"PAYMV", "PAYMVI", "KIND", "JOBGRADE"});
    views({"PAYMV_V", "PAYMVI_V", "PAYMV_SV"});
    setNmark(run(), u"2", 121, u"1");
    insert("PAYMV", {{"tradeno", "M00001"}, {"salesno", "E0001"}, {"salesname", "王小明"}, {"tradedate", QDate(2024, 7, 1)},
                     {"atvdate", QDate(2024, 7, 1)}, {"tkindno", "年度調薪"}, {"docno", "人字第113001號"},
                     {"ostype", "月薪"}, {"nstype", num("1")}, {"osalaryb", num("30000")}, {"nsalaryb", num("32000")},
                     {"oinsu", num("30300")}, {"ninsu", num("33300")}, {"oheainsu", num("30300")}, {"nheainsu", num("33300")},
                     {"opeo1", num("1")}, {"npeo1", num("1")}, {"opeo2", num("0")}, {"npeo2", num("1")},
                     {"okindno", "K1"}, {"nkindno", "K1"}, {"ojobno", "J1"}, {"njobno", "J2"}, {"odeptno", "D01"},
                     {"ndeptno", "D02"}, {"odtname", "行政部"}, {"ndtname", "業務部"}, {"opos", "專員"}, {"npos", "組長"},
                     {"oretlabor", num("30300")}, {"nretlabor", num("33300")}, {"imaxno", 3}});
    const struct {
        const char *code;
        int old, now, del;
    } lines[] = {{"A01", 30000, 32000, 0}, {"A02", 2400, 2400, 0}, {"B05", 100, 0, 1}};
    for (int i = 0; i < 3; ++i)
        insert("PAYMVI", {{"tradeno", "M00001"}, {"line_no", num(QByteArray::number(i + 1).constData())},
                          {"sitemno", lines[i].code}, {"payprice", QVariant::fromValue(Decimal(lines[i].old))},
                          {"newprice", QVariant::fromValue(Decimal(lines[i].now))}, {"salesno", "E0001"},
                          {"delmark", lines[i].del}, {"pkno", i + 1}});
    auto *paymv = new PaymvWindow;
    paymv->openWindow(ui::StdForms::OpenArgs::pair(4, 2));
    shoot(paymv, "paymv.png");
    paymv->release();
    QApplication::processEvents();
}

QEVRA_UI_BOTH_BACKENDS(PayrollScreenshot);

} // namespace
