// The payment-request / hold-payment slip of a pay record and the adjust
// windows of the pay record and the slip, on both back ends.
#include "database/database.h"
#include "database/session.h"
#include "output/renderer.h"
#include "output/reportwindow.h"
#include "payroll/holdslip.h"
#include "payroll/sitemwindow.h"
#include "payroll/tests/payvalues.h"
#include "payroll/tests/reportfixture.h"
#include "payroll/windows.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/families.h"
#include "ui/windowregistry.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QPushButton>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;

// Stores one pay record with its item lines, opens them as cursors in a session, and runs the
// hold-payment slip and the adjust windows on that data. The value tests hand the cursors to
// holdSlipValues and look names up in the returned map. The print test reaches the same cursors
// through a caller window, and a capturing driver takes the pages instead of a printer. The adjust
// test needs no record, but works in an installation of its own. Hooks that a test replaces belong
// to the whole process, so they are put back at its end.
class HoldSlip : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        // PAY holds the record, PAYITEMA and PAYITEMB its lines; SITEM, SALES and DEPT supply the
        // names and the account that the slip looks up by code.
        tables({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SALES", "DEPT", "SITEM"});
        insert("SITEM", {{"sitemno", "A01"}, {"itemname", "本薪"}, {"itemtype", "+"}});
        insert("SITEM", {{"sitemno", "A02"}, {"itemname", "伙食津貼"}, {"itemtype", "+"}});
        insert("SITEM", {{"sitemno", "T01"}, {"itemname", "所得稅"}, {"itemtype", "-"}});
        insert("SALES", {{"salesno", "E1"}, {"salesname", "王大明"}, {"account", "0123456789"}});
        insert("DEPT", {{"deptno", "D1"}, {"deptname", "業務部"}});
        // The negative tamount is deliberate: it makes the slip write its amount in words with the
        // sign in front.
        insert("PAY", {{"tradeno", "P0001"}, {"salesno", "E1"}, {"deptno", "D1"}, {"tamount", num(-500)},
                       {"pdtname", "人事室"}, {"pmemo", "離職手續未完成"}, {"paymark", 1}});
        // Two lines of A01: the later one is handed over; Z99 is no item any more.
        insert("PAYITEMA", {{"tradeno", "P0001"}, {"salesno", "E1"}, {"sitemno", "A01"}, {"price", num(30000)}});
        insert("PAYITEMA", {{"tradeno", "P0001"}, {"salesno", "E1"}, {"sitemno", "A01"}, {"price", num(1200)}});
        insert("PAYITEMA", {{"tradeno", "P0001"}, {"salesno", "E1"}, {"sitemno", "Z99"}, {"price", num(70)}});
        insert("PAYITEMB", {{"tradeno", "P0001"}, {"salesno", "E1"}, {"sitemno", "T01"}, {"price", num(31770)}});
        // The registry is a single instance that outlives a test, while prepare runs again for the
        // next one. The check keeps the windows from being registered twice.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("ppay")))
            payroll::registerWindows();
        // This must come before the setNmark calls, which write into its environment. Each code
        // there takes six characters, so the 18 characters of the first string fill slots 1 to 3.
        ui = std::make_unique<UiEnv>();
        // Print order: A01, a blank code, Z99; deductions T01.
        setNmark(ui->env, u"2", 200, u"A01   "_s + QString(6, u' ') + u"Z99   "_s);
        setNmark(ui->env, u"2", 260, u"T01   "_s);
        session = std::make_unique<db::DataSession>(*db);
        // Selects the lines of P0001 and moves the cursor into the session under an alias, by
        // which the tests fetch it later. ASSERT_TRUE returns from the lambda alone, so prepare
        // itself carries on after a failed select.
        auto open = [&](QStringView table, const char *alias) {
            auto c = db->selectTable(table, {}, {{u"tradeno"_s, u"="_s, u"P0001"_s}});
            ASSERT_TRUE(c.has_value());
            c->first();
            session->add(std::move(*c), QString::fromLatin1(alias));
        };
        open(u"PAYITEMA", "payitema_v");
        open(u"PAYITEMB", "payitemb_v");
        open(u"PAY", "pay_v");
        // The record number is published padded with blanks to ten characters, unlike the bare
        // P0001 in the rows and filters above.
        run().setPublic(u"cTradeno"_s, u"P0001     "_s);
    }
    // Takes things down in reverse order of creation. The session was built on the base class's
    // database, so it has to go before the base's TearDown.
    void TearDown() override
    {
        session.reset();
        ui.reset();
        StoreTest::TearDown();
    }
    std::unique_ptr<UiEnv> ui;
    std::unique_ptr<db::DataSession> session;
};

TEST_P(HoldSlip, ValuesOfTheSlip)
{
    const QVariantHash v = holdSlipValues(*db, *session->cursor(u"pay_v"), session->cursor(u"payitema_v"),
                                          session->cursor(u"payitemb_v"));
    // An absent name reaches fromVariant as an invalid QVariant, so comparing with zero does not
    // prove that the name is in the map. The next test asks contains for that reason.
    auto dec = [&](const char *name) { return Decimal::fromVariant(v.value(QString::fromLatin1(name))); };
    // The lines of 30000 and 1200 are not added up: the result is 1200, not 31200.
    EXPECT_EQ(dec("nA01"), Decimal(1200)) << "the later line wins";
    EXPECT_EQ(dec("nA02"), Decimal(0)) << "an item without a line";
    EXPECT_EQ(dec("nZ99"), Decimal(70)) << "a line of an item gone from SITEM";
    EXPECT_EQ(dec("nSitema1"), Decimal(1200));
    EXPECT_EQ(v.value(u"cNamea1"_s).toString().trimmed(), u"本薪");
    // A blank slot keeps its number. Z99 therefore stays in slot 3 and does not move up to slot 2.
    EXPECT_EQ(dec("nSitema2"), Decimal(0)) << "a blank code";
    EXPECT_EQ(v.value(u"cNamea2"_s).toString(), u"");
    EXPECT_EQ(dec("nSitema3"), Decimal(70));
    EXPECT_EQ(v.value(u"cNamea3"_s).toString(), u"") << "no item of that code";
    EXPECT_EQ(dec("nSitemb1"), Decimal(31770));
    EXPECT_EQ(v.value(u"cSalesname"_s).toString().trimmed(), u"王大明");
    EXPECT_EQ(v.value(u"cAccount"_s).toString().trimmed(), u"0123456789");
    EXPECT_EQ(v.value(u"cDeptname"_s).toString().trimmed(), u"業務部");
    EXPECT_EQ(v.value(u"cPmemo"_s).toString().trimmed(), u"離職手續未完成");
    EXPECT_EQ(v.value(u"cTamount"_s).toString(), u"＜負＞伍佰圓整");
    EXPECT_EQ(v.value(u"nTotpage"_s).toInt(), -1);
}

// Codes that are no names take the formulas' variable names; a code that is
// a name keeps n + code.
TEST_P(HoldSlip, ItemCodesAreNamedAsFormulasNameThem)
{
    insert("SITEM", {{"sitemno", "A-1"}, {"itemname", "加班"}, {"itemtype", "+"}});
    insert("SITEM", {{"sitemno", "全勤"}, {"itemname", "全勤獎金"}, {"itemtype", "+"}});
    insert("PAYITEMA", {{"tradeno", "P0001"}, {"salesno", "E1"}, {"sitemno", "A-1"}, {"price", num(850)}});
    // Two Chinese characters and two blanks make six columns when each Chinese character counts as
    // two, the same width as A-1 with its three blanks.
    setNmark(ui->env, u"2", 200, u"A-1   全勤  "_s);
    // Selects afresh, because the session's cursors were opened in prepare, before the A-1 line
    // was stored.
    auto lines = [&](QStringView table) {
        auto c = db->selectTable(table, {}, {{u"tradeno"_s, u"="_s, u"P0001"_s}});
        // An ASSERT macro needs a function that returns void, and this lambda returns a cursor, so
        // the check is an EXPECT.
        EXPECT_TRUE(c.has_value());
        return std::move(*c);
    };
    db::Cursor a = lines(u"PAYITEMA"), b = lines(u"PAYITEMB");
    const QVariantHash v = holdSlipValues(*db, *session->cursor(u"pay_v"), &a, &b);
    struct Case {
        const char16_t *name;
        int amount;
    };
    // A character that cannot stand in a name becomes _u and its four hex digits: the hyphen is
    // U+002D, so A-1 gives nA_u002D1. 全勤 has no line and yields 0. A01 and T01 keep their values
    // under their own codes, although the print order for additions no longer lists A01.
    for (const Case &c : {Case{u"nA_u002D1", 850}, Case{u"n_u5168_u52E4", 0}, Case{u"nA01", 1200},
                          Case{u"nT01", 31770}, Case{u"nSitema1", 850}, Case{u"nSitema2", 0}}) {
        const QString name = QString::fromUtf16(c.name);
        ASSERT_TRUE(v.contains(name)) << name.toStdString();
        EXPECT_EQ(Decimal::fromVariant(v.value(name)), Decimal(c.amount)) << name.toStdString();
    }
    EXPECT_FALSE(v.contains(u"nA-1"_s));
    EXPECT_EQ(v.value(u"cNamea1"_s).toString().trimmed(), u"加班");
    EXPECT_EQ(v.value(u"cNamea2"_s).toString().trimmed(), u"全勤獎金");
}

TEST_P(HoldSlip, TheOptionChoosesTheLayoutAndTheCallersRightsHold)
{
    ui->flag(40, "1");   // rights in force
    payroll::test::PrintCapture capture;
    auto &[printed, driver] = capture;
    // The hook is shared by the process and hands out a pointer to a local driver, so it must be
    // cleared before capture goes out of scope.
    payrollReportDriver() = [&driver] { return &driver; };
    // Stands in for the pay window. The slip window gets it through the OpenRequest and takes the
    // session's cursors and the user's rights from it.
    ui::StdForms caller(u"pay"_s);
    caller.setSession(session.get());
    caller.puserright = u"1111100111"_s;   // no export
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // replaceWindow returns the factory it displaces, so an empty one is swapped in to get hold of
    // the real one, which goes back on the next line. Calling the factory directly gives the test
    // the window itself.
    const ui::WindowRegistry::Factory f = reg.replaceWindow(u"ppay"_s, {});
    reg.replaceWindow(u"ppay"_s, f);
    auto *w = dynamic_cast<output::ReportWindow *>(f(ui::OpenRequest{u"ppay"_s, {}, &caller}));
    ASSERT_TRUE(w);
    w->openWindow(ui::StdForms::OpenArgs::other());
    EXPECT_EQ(w->windowTitle(), u"暫不付款單列表處理");
    // isVisibleTo tells whether the button would show if the window did, so the check does not
    // depend on the window being on screen.
    EXPECT_FALSE(w->printBar()->button(u"exportbtn"_s)->isVisibleTo(w)) << "the pay window's rights";
    EXPECT_TRUE(w->printBar()->button(u"prtbtn"_s)->isVisibleTo(w));
    EXPECT_EQ(w->layoutName(), u"rppay1");
    // The first print is made before the option changes, so printed[0] holds layout rppay1 and
    // printed[1] holds rppay2.
    w->printBar()->printClicked();
    qobject_cast<ui::OpKey *>(w->input(u"format"_s))->setValue(2);
    EXPECT_EQ(w->layoutName(), u"rppay2");
    w->printBar()->printClicked();
    ASSERT_EQ(printed.size(), 2) << ui->messages().join(u'|').toStdString();
    const auto &text = payroll::test::firstPageText;
    EXPECT_TRUE(text(printed[0]).contains(u"付款申請單"_s)) << text(printed[0]).toStdString();
    EXPECT_TRUE(text(printed[1]).contains(u"暫不付款"_s));
    EXPECT_TRUE(text(printed[1]).contains(u"離職手續未完成"_s)) << text(printed[1]).toStdString();
    EXPECT_TRUE(text(printed[1]).contains(u"＜負＞伍佰圓整"_s));
    EXPECT_TRUE(text(printed[1]).contains(u"本薪"_s));
    payroll::test::keepShot(w, "QEVRA_PPAY_SHOT");
    w->release();
    const QString dir = qevra::test::freshDir(u"ppay"_s);
    for (int i = 0; i < 2; ++i) {
        const QString pdf = dir + QStringLiteral("/rppay%1.pdf").arg(i + 1);
        QString err;
        EXPECT_EQ(output::writePdf(printed[i], pdf, 1, 1, {}, &err), 1) << err.toStdString();
        // Set the variable to a path prefix to keep the files: a prefix ending in slip gives
        // slip1.pdf and slip2.pdf. QFile::copy does not replace an existing file, so remove older
        // copies first.
        if (const QByteArray keep = qgetenv("QEVRA_PPAY_PDF"); !keep.isEmpty())
            QFile::copy(pdf, QString::fromLocal8Bit(keep) + QStringLiteral("%1.pdf").arg(i + 1));
    }
    payrollReportDriver() = nullptr;
}

TEST_P(HoldSlip, AdjustWindowsEditTheirFilesAndCreateNone)
{
    QTemporaryDir home;
    // An installation in a temporary folder gives the test a script folder whose whole content it
    // knows. home is declared first and so destroyed last, after the environment that uses it.
    ScopedRunEnv local{Installation(home.path())};
    local._xsysmark = ui->env._xsysmark;
    const QString prg = local.installation().path(QStringLiteral("prg"));
    QDir().mkpath(prg);
    // These are the scripts behind options 2 and 3. The one for option 4 is left out on purpose,
    // to bring up the message about a missing file.
    for (const char *name : {"scr_getpnote.js", "payin.js"}) {
        QFile f(prg + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("var x = 1;\n");
    }
    QStringList edited;
    // Plain auto makes a copy of the callable. A reference would follow the replacement below, and
    // the last line would restore nothing.
    auto previous = ui::CustomisationWindow::editFile();
    ui::CustomisationWindow::editFile() = [&edited](const QString &path, QWidget *) { edited << QFileInfo(path).fileName(); };
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    auto make = [&](const QString &name, QVariantList args) {
        const ui::WindowRegistry::Factory f = reg.replaceWindow(name, {});
        reg.replaceWindow(name, f);
        auto *w = dynamic_cast<ui::CustomisationWindow *>(f(ui::OpenRequest{name, args, nullptr}));
        w->openWindow(ui::StdForms::OpenArgs::other(args));
        return w;
    };
    auto *pay = make(u"scr_pay"_s, {});
    EXPECT_EQ(pay->windowTitle(), u"發薪資料管理調整劃面");
    pay->options->setValue(2);
    pay->okbtn->click();
    pay->options->setValue(3);
    pay->okbtn->click();
    EXPECT_EQ(edited, (QStringList{u"scr_getpnote.js"_s, u"payin.js"_s})) << "option 2 is the notes window's script";
    pay->options->setValue(4);
    pay->okbtn->click();
    // Just the two ends of the message are compared; what stands between the brackets is left
    // open.
    EXPECT_TRUE(ui->messages().last().startsWith(u"欄位名稱調整檔(")) << ui->messages().last().toStdString();
    EXPECT_TRUE(ui->messages().last().endsWith(u"),不存在"));
    EXPECT_EQ(QDir(prg).entryList(QDir::Files).size(), 2) << "a missing script is not created";
    pay->release();

    auto *slip = make(u"scr_ppay"_s, {u"ppay"_s});
    // This window has two choices: opkey2 picks the slip layout, and options picks the file to
    // edit.
    auto *second = slip->findChild<ui::OpKey *>(u"opkey2"_s);
    ASSERT_TRUE(second);
    EXPECT_EQ(slip->layoutName(), u"rppay1");
    second->setValue(2);
    EXPECT_EQ(slip->layoutName(), u"rppay2");
    slip->options->setValue(3);
    slip->okbtn->click();
    EXPECT_TRUE(ui->messages().last().startsWith(u"匯出檔(")) << ui->messages().last().toStdString();
    EXPECT_TRUE(ui->messages().last().contains(u"ex_ppay"));
    slip->release();
    ui::CustomisationWindow::editFile() = previous;
}

} // namespace

// TEST_P bodies do not run until their suite is instantiated, which happens here.
QEVRA_UI_BOTH_BACKENDS(HoldSlip);
