// The payment slips and the web filing: the rounding of the web amounts, the
// slip layouts of the ticked boxes, the order of pages and messages of
// "網路列表" and the addresses a browser may be given (without a database);
// then on both back ends the barcodes written back, pciaweb driven offscreen
// (the key box loads its settlement, print and copy panel use only its
// values, the fill opens each page once in a recording opener) and webup.
#include "database/database.h"
#include "insurance/gradeprints.h"
#include "insurance/paymentslips.h"
#include "insurance/paymentslipwindow.h"
#include "insurance/tests/premiumfixture.h"
#include "insurance/webfiling.h"
#include "output/cursorrows.h"
#include "output/xreport.h"
#include "runtime/mail.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

// The desktop's browser in tests: the addresses it was given, and how many
// messages had been shown when each came.
class RecordingOpener : public DesktopLauncher {
public:
    // The object installs itself as the launcher for the whole process and the destructor takes it
    // out again, so no pointer to a dead object remains. Keep just one alive at a time, as a
    // second would replace the first.
    explicit RecordingOpener(const UiEnv *ui = nullptr) : m_ui(ui) { setDesktopLauncher(this); }
    ~RecordingOpener() override { setDesktopLauncher(nullptr); }
    QString findProgram(const QString &) override { return {}; }
    // Starting a program is reported as not started, so nothing is launched on the machine that
    // runs the tests.
    int run(const QString &, const QStringList &, int) override { return kNotStarted; }
    bool openUrl(const QUrl &url) override
    {
        // The address is noted before the result is returned, so an attempt that fails because
        // works is false is recorded too.
        opened << url.toString();
        messagesBefore << (m_ui ? int(m_ui->messages().size()) : 0);
        return works;
    }
    QStringList opened;
    QList<int> messagesBefore;
    bool works = true;

private:
    // Not owned, and null when a test has no UiEnv; the message count is then 0. The UiEnv must
    // outlive the opener, which the tests ensure by declaring it first.
    const UiEnv *m_ui;
};

// A slip with every type filled. The employer's amount of 812.5 rounds up to 813 and the types'
// 812.4 down to 812, so a test can tell from the result which amount was used.
PaymentSlip sample()
{
    PaymentSlip s;
    s.tradeno = u"A00001"_s;
    s.paymonth = u"11303"_s;
    s.cpyno = u"012345678"_s;
    s.cpyname = u"甲公司"_s;
    s.tel = u"02-1234"_s;
    s.idno = u"12345678"_s;
    s.taddhif = Decimal::fromString(u"812.5"_s);
    for (const QString &t : slipTypes())
        s.spay[t] = Decimal::fromString(u"812.4"_s);
    return s;
}

// Turns a step into one string, an address to open or a message, so that comparing two lists
// checks the kind, text and order of all steps at once.
QString step(const FillStep &s)
{
    return s.kind == FillStep::Kind::Open ? u"open "_s + s.page.address : s.message;
}

TEST(PaymentSlipRules, WholeAmountsRoundHalfAwayFromZero)
{
    // 812.5 and -20.5 tell this rounding from rounding half to even, which would give 812 and -20.
    // 812.4999 must not be rounded in two stages, through 812.5 to 813.
    const std::pair<const char *, const char *> cases[] = {
        {"812.5", "813"}, {"812.4", "812"}, {"812.4999", "812"}, {"-20.5", "-21"}, {"0", "0"}, {"1234567.5", "1234568"}};
    for (const auto &[in, want] : cases)
        EXPECT_EQ(wholeAmount(Decimal::fromString(QString::fromLatin1(in))), QString::fromLatin1(want)) << in;
    PaymentSlip s = sample();
    // The amount is the last value of either page and passes through the same rounding: 813 for
    // the employer, 812 for the type.
    EXPECT_EQ(employerFillValues(s).last().value, u"813"_s);
    const QList<FillValue> income = incomeFillValues(s, u"66"_s);
    EXPECT_EQ(income.at(3).element, u"ctl00$cphPage$ddl_IncomeType"_s);
    EXPECT_EQ(income.at(3).value, u"66"_s);
    EXPECT_EQ(income.last().value, u"812"_s);
}

TEST(PaymentSlipRules, LayoutsFollowTheFixedOrderOfTheBoxes)
{
    // The second case ticks 68 before 62 and still expects 62 first: the order comes from the
    // fixed list, not from the choice. The employer's layout precedes the types, and an empty
    // choice gives an empty list.
    const struct {
        bool employer;
        QStringList types;
        QStringList layouts;
    } cases[] = {
        {true, {u"66"_s}, {u"rpciaweb"_s, u"rpciaweb66"_s}},
        {false, {u"68"_s, u"62"_s}, {u"rpciaweb62"_s, u"rpciaweb68"_s}},
        {true, {}, {u"rpciaweb"_s}},
        {false, {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(slipLayouts(SlipChoice{c.employer, c.types}), c.layouts) << c.types.join(u',').toStdString();
}

TEST(PaymentSlipRules, WebFillOpensAndSaysInOrder)
{
    const QString boss = u"https://boss.example/slip"_s, emp = u"https://emp.example/slip"_s;
    const QString noBoss = u"S 未勾選雇主保費繳款書或網址未設定"_s, noType = u"S 未勾選保費繳款書或網址未設定"_s;
    const QString oneType = u"S 使用網路列表只能選擇一種代扣繳款書"_s;
    // The employer's step is settled first, and a refusal there doesn't stop the step for the
    // type. Two ticked types open neither of their pages, though the employer's page still opens.
    // An address that isn't a web address gives its own message and then also the one for an unset
    // address, hence three steps in the last case.
    const struct {
        const char *name;
        bool employer;
        QStringList types;
        QString bossAddress, empAddress;
        QStringList steps;
    } cases[] = {
        {"employer and one type", true, {u"65"_s}, boss, emp, {u"open "_s + boss, u"open "_s + emp}},
        {"employer only", true, {}, boss, emp, {u"open "_s + boss, noType}},
        {"one type only", false, {u"65"_s}, boss, emp, {noBoss, u"open "_s + emp}},
        {"two types", true, {u"62"_s, u"65"_s}, boss, emp, {u"open "_s + boss, oneType}},
        {"addresses unset", true, {u"65"_s}, u"  "_s, QString(), {noBoss, noType}},
        {"not a web address", true, {}, u"javascript:alert(1)"_s, emp,
         {u"S 網址須以 http:// 或 https:// 開頭: javascript:alert(1)"_s, noBoss, noType}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const FillStep &s : webFillSteps(sample(), SlipChoice{c.employer, c.types}, c.bossAddress, c.empAddress))
            got << step(s);
        EXPECT_EQ(got, c.steps);
    }
    PaymentSlip blank = sample();
    blank.tradeno = u"   "_s;
    // Without a settlement number there are no steps at all, not even messages, although both
    // addresses and a type are given.
    EXPECT_TRUE(webFillSteps(blank, SlipChoice{true, {u"65"_s}}, boss, emp).isEmpty());

    const QList<FillStep> both = webFillSteps(sample(), SlipChoice{true, {u"67"_s}}, boss, emp);
    ASSERT_EQ(both.size(), 2);
    // Five values for the employer and six for the type: together they are the eleven boxes the
    // copy panel shows in the window test below.
    EXPECT_EQ(both[0].page.values.size(), 5);
    EXPECT_EQ(both[1].page.values.size(), 6);
    EXPECT_EQ(both[1].page.title, u"代扣繳款書 67類 利息所得"_s);
}

TEST(PaymentSlipRules, OnlyWebAddressesReachTheBrowser)
{
    const std::pair<const char *, WebAddress> cases[] = {
        {"", WebAddress::Blank},
        {"   ", WebAddress::Blank},
        {"javascript:alert(1)", WebAddress::NotWeb},
        {"file:///etc/passwd", WebAddress::NotWeb},
        {"ftp://files.example/", WebAddress::NotWeb},
        {"http://", WebAddress::NotWeb},
        {"boss.example/slip", WebAddress::NotWeb},
        {" https://boss.example/a?b=1 ", WebAddress::Good},
        {"HTTP://boss.example", WebAddress::Good},
    };
    for (const auto &[address, want] : cases)
        EXPECT_EQ(checkWebAddress(QString::fromLatin1(address)), want) << address;

    RecordingOpener opener;
    EXPECT_EQ(openWebPage(u" "_s), u"S 網址未設定"_s);
    EXPECT_TRUE(openWebPage(u"file:///etc/passwd"_s).startsWith(u"S 網址須以 http:// 或 https:// 開頭"_s));
    EXPECT_TRUE(opener.opened.isEmpty());
    // An empty string means the page was opened. The address is trimmed before it is handed over,
    // as the recorded one shows.
    EXPECT_EQ(openWebPage(u" https://up.example/x "_s), QString());
    opener.works = false;
    EXPECT_TRUE(openWebPage(u"https://up.example/x"_s).startsWith(u"S 無法開啟網頁瀏覽器"_s));
    // Two entries, from the successful and the failed attempt. The refused addresses never got as
    // far as the opener.
    EXPECT_EQ(opener.opened, QStringList(2, u"https://up.example/x"_s));
}

// Fixture with two settlements that differ in name and employer amount, so a value taken from the
// wrong one shows up at once.
class PaymentSlips : public PremiumStore {
protected:
    void seed() override
    {
        tables({"CIADD"});
        views({"CIADD_SV"});
        settlement("A00001", u"甲公司"_s, "812.5");
        // The quotes and angle brackets would reveal any step that changes or cuts the text on its
        // way through the database, the layout, the panel or the clipboard.
        settlement("A00002", u"'\"</script>"_s, "100");
    }
    void settlement(const char *tradeno, const QString &name, const char *premium)
    {
        // Both settlements start with OLD1 as their first barcode. A test can thus see whether a
        // write touched the other row, and whether loading replaced a typed value.
        insert("CIADD", {{"tradeno", tradeno}, {"paymonth", "11303"}, {"paymdate", QDate(2024, 4, 30)},
                         {"cpyno", "012345678"}, {"cpyname", name}, {"tel", "02-1234"}, {"idno", "12345678"},
                         {"taddhif", dv(premium)}, {"spay66", dv("812.4")}, {"paycode1", "OLD1"}});
    }
};

TEST_P(PaymentSlips, BarcodesAreWrittenBackWholeOrNotAtAll)
{
    // The key is found despite its trailing blanks. An unknown or blank number gives no slip
    // instead of an empty one.
    std::optional<PaymentSlip> s = loadPaymentSlip(*db, u"A00001   "_s);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->cpyname, u"甲公司"_s);
    EXPECT_EQ(s->spay[u"66"_s], Decimal::fromString(u"812.4"_s));
    EXPECT_FALSE(loadPaymentSlip(*db, u"A09999"_s));
    EXPECT_FALSE(loadPaymentSlip(*db, u"  "_s));

    s->paycode = {u"1234567890123456789012345678901234567890"_s, u"P2"_s, QString()};
    s->pcode[u"66"_s] = {u"C661"_s, u"C662"_s, u"C663"_s};
    // The flag chooses the group to write: true for the employer's paycode fields, false for the
    // pcode fields of the types. An empty string means success.
    ASSERT_EQ(writeBackBarcodes(*db, *s, true), QString());
    EXPECT_EQ(text(u"SELECT paycode1 FROM \"CIADD\" WHERE tradeno = 'A00001'"_s), s->paycode[0]);
    EXPECT_EQ(text(u"SELECT paycode3 FROM \"CIADD\" WHERE tradeno = 'A00001'"_s), QString());
    EXPECT_EQ(text(u"SELECT pcode661 FROM \"CIADD\" WHERE tradeno = 'A00001'"_s), QString());   // the employer's only
    EXPECT_EQ(text(u"SELECT paycode1 FROM \"CIADD\" WHERE tradeno = 'A00002'"_s), u"OLD1"_s);
    ASSERT_EQ(writeBackBarcodes(*db, *s, false), QString());
    EXPECT_EQ(text(u"SELECT pcode663 FROM \"CIADD\" WHERE tradeno = 'A00001'"_s), u"C663"_s);

    // The third barcode of 68 is stored in 10 characters: a longer one is refused, nothing cut.
    s->pcode[u"66"_s] = {u"NEW661"_s, QString(), QString()};
    s->pcode[u"68"_s] = {QString(), QString(), u"12345678901"_s};
    // Eleven characters against a width of ten refuse the whole write. NEW661 would fit its own
    // field, yet pcode661 keeps C661; the message names the field and its width.
    EXPECT_TRUE(writeBackBarcodes(*db, *s, false).contains(u"pcode683(10)"_s));
    EXPECT_EQ(text(u"SELECT pcode661 FROM \"CIADD\" WHERE tradeno = 'A00001'"_s), u"C661"_s);

    // A row another station holds is not written.
    s->pcode[u"68"_s] = {};
    // A second connection plays the other station. The row's record number is needed for the lock,
    // so the row is fetched and made current first.
    db::Database *other = station();
    ASSERT_TRUE(other);
    auto rows = paymentSlipRows(*db, u"A00001"_s);
    ASSERT_TRUE(rows && rows->rowCount() == 1);
    rows->first();
    ASSERT_TRUE(other->locks().tryLockRow(u"CIADD"_s, rows->recno()));
    EXPECT_EQ(writeBackBarcodes(*db, *s, false), u"S目前記錄被鎖定,請重試"_s);
    EXPECT_EQ(text(u"SELECT pcode661 FROM \"CIADD\" WHERE tradeno = 'A00001'"_s), u"C661"_s);
    other->locks().unlockRow(u"CIADD"_s, rows->recno());
    // The same call succeeds once the lock is released, so the lock alone was the reason for the
    // refusal.
    EXPECT_EQ(writeBackBarcodes(*db, *s, false), QString());
    EXPECT_EQ(text(u"SELECT pcode661 FROM \"CIADD\" WHERE tradeno = 'A00001'"_s), u"NEW661"_s);
}

TEST_P(PaymentSlips, TheWindowPrintsAndFillsFromTheSettlementOfItsKeyBox)
{
    UiEnv ui;
    connectWindows();
    ui.env._xformrgb = 0xECE9D8;
    ui.env._xwebboss = u"https://boss.example/slip"_s;
    ui.env._xwebemp = u"https://emp.example/slip"_s;
    const QString home = qevra::test::freshDir();
    output::ReportServices services = output::defaultReportServices({home}, QString(), home);
    QStringList previewed, texts;
    // The preview keeps the name and text of each layout in lists, in place of a window, so that
    // the test can read what would have been shown.
    services.preview = [&](const output::DisplayList &l, const QString &name, bool) {
        previewed << name;
        texts << output::displayListText(l);
    };
    output::ReportDriver driver(services);
    const auto saved = gradePrintDriver();
    // The window gets its report driver through this global hook. It now refers to a local
    // variable, so the saved hook must be put back before the test ends.
    gradePrintDriver() = [&driver] { return &driver; };
    RecordingOpener opener(&ui);

    auto *w = new PaymentSlipWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 34));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_FALSE(w->printBar()->button(u"trsbtn"_s)->isVisible());
    EXPECT_FALSE(w->printBar()->button(u"exportbtn"_s)->isVisible());
    EXPECT_TRUE(w->printBar()->button(u"prvbtn"_s)->isVisible());

    w->employerSlip->setChecked(true);
    w->typeSlips[u"66"_s]->setChecked(true);
    // Boxes are ticked but no settlement is loaded, so the message comes and no layout is drawn.
    w->printBar()->previewClicked();
    EXPECT_EQ(ui.messages().value(0), u"結算單號未選擇"_s);
    EXPECT_TRUE(previewed.isEmpty());

    // Leaving the key box loads its settlement; another number replaces every box.
    auto leaveKeyWith = [&](const QString &number) {
        w->fgetkey1->Text1->setFocus();
        w->fgetkey1->Text1->setText(number);
        // Moving the focus to another box is what makes the key box load its settlement; setting
        // the text alone isn't enough. The short wait lets pending events run before the boxes are
        // read.
        w->paycode[0]->setFocus();
        QTest::qWait(20);
    };
    leaveKeyWith(u"A00001"_s);
    EXPECT_EQ(w->boxes[u"cpyname"_s]->text(), u"甲公司"_s);
    EXPECT_EQ(w->boxes[u"taddhif"_s]->text(), u"813"_s);   // the amount decimals are 0
    EXPECT_EQ(w->paycode[0]->text(), u"OLD1"_s);
    // This typed value must be gone after the next number is loaded, or one settlement's barcode
    // could be printed or stored with another.
    w->paycode[0]->setText(u"TYPED1"_s);
    leaveKeyWith(u"A00002"_s);
    EXPECT_EQ(w->boxes[u"cpyname"_s]->text(), u"'\"</script>"_s);
    EXPECT_EQ(w->paycode[0]->text(), u"OLD1"_s);

    w->paycode[1]->setText(u"TYPED2"_s);   // printed, not stored
    w->printBar()->previewClicked();
    EXPECT_EQ(previewed, (QStringList{u"rpciaweb"_s, u"rpciaweb66"_s}));
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(u"'\"</script>"_s)) << texts[0].toStdString();
    // Nothing of the settlement loaded earlier may remain in the print.
    EXPECT_FALSE(texts[0].contains(u"甲公司"_s));
    EXPECT_TRUE(texts[0].contains(u"A00002"_s));
    EXPECT_EQ(text(u"SELECT paycode2 FROM \"CIADD\" WHERE tradeno = 'A00002'"_s), QString());

    // The fill opens both pages once, the employer's first, and says nothing.
    const int before = int(ui.messages().size());
    // The fill accepts a single type, so 66 is unticked before 65 is ticked.
    w->typeSlips[u"66"_s]->setChecked(false);
    w->typeSlips[u"65"_s]->setChecked(true);
    w->webFill();
    EXPECT_EQ(opener.opened, (QStringList{u"https://boss.example/slip"_s, u"https://emp.example/slip"_s}));
    EXPECT_EQ(int(ui.messages().size()), before);
    ASSERT_TRUE(w->panel->isVisible());
    // The employer's five values come first, at 0 to 4, and the type's six follow at 5 to 10. Box
    // 4 is therefore the employer's amount, 100, and box 8 is value 3 of the second page (5 + 3),
    // the income type 65.
    ASSERT_EQ(w->panel->boxes.size(), 11);
    EXPECT_EQ(w->panel->boxes[1]->text(), u"'\"</script>"_s);
    EXPECT_TRUE(w->panel->boxes[1]->isReadOnly());
    EXPECT_EQ(w->panel->boxes[4]->text(), u"100"_s);
    EXPECT_EQ(w->panel->boxes[8]->text(), u"65"_s);
    w->panel->copyButtons[1]->click();
    EXPECT_EQ(QApplication::clipboard()->text(), u"'\"</script>"_s);
    w->panel->copyAll->click();
    const QString all = QApplication::clipboard()->text();
    // Each page is copied as its title, its address and then one line per value, with a tab
    // between label and value. An empty line separates the two pages.
    EXPECT_TRUE(all.startsWith(u"雇主保費繳款書\nhttps://boss.example/slip\n投保單位\t012345678\n單位名稱\t'\"</script>\n"_s))
        << all.toStdString();
    EXPECT_TRUE(all.contains(u"\n\n代扣繳款書 65類 執行業務收入\nhttps://emp.example/slip\n統一編號\t12345678\n"_s));

    // Pictures are saved on request and for one back end, so the second run doesn't overwrite the
    // file of the first.
    if (const QString shots = qEnvironmentVariable("QEVRA_SLIP_SHOTS"); !shots.isEmpty() && GetParam() == db::Backend::Sqlite) {
        QTest::qWait(100);
        w->grab().save(shots + u"/t55w-pciaweb.png"_s);
    }

    // Write-back of the typed barcodes, with the message.
    w->employerBack->click();
    EXPECT_EQ(ui.messages().last(), u"回填條碼完成"_s);
    EXPECT_EQ(text(u"SELECT paycode2 FROM \"CIADD\" WHERE tradeno = 'A00002'"_s), u"TYPED2"_s);
    EXPECT_EQ(text(u"SELECT paycode1 FROM \"CIADD\" WHERE tradeno = 'A00001'"_s), u"OLD1"_s);
    w->release();
    gradePrintDriver() = saved;
}

TEST_P(PaymentSlips, TheSlipLayoutsRender)
{
    std::optional<PaymentSlip> s = loadPaymentSlip(*db, u"A00001"_s);
    ASSERT_TRUE(s);
    s->paycode = {u"11303A000011234"_s, u"00000813"_s, QString()};
    s->pcode[u"66"_s] = {u"66A00001"_s, QString(), QString()};
    const QString home = qevra::test::freshDir();
    output::ReportDriver driver(output::defaultReportServices({home}, QString(), home));
    const QString dir = qEnvironmentVariableIsSet("QEVRA_KEEP_PDF") ? qEnvironmentVariable("QEVRA_KEEP_PDF")
                                                                    : qevra::test::freshDir();
    auto rows = paymentSlipRows(*db, u"A00001"_s);
    ASSERT_TRUE(rows);
    const output::CursorRows list(*rows);
    UiEnv ui;
    // Choosing the employer's slip and every type yields each layout that slipLayouts can name, so
    // a new type is covered here without a change to the test.
    for (const QString &layout : slipLayouts(SlipChoice{true, slipTypes()})) {
        QVariantHash values = slipValues(*s);
        values.insert(u"nTotpage"_s, -1);
        const QString pdf = dir + u'/' + layout + u".pdf"_s;
        EXPECT_TRUE(driver.bz_rpt2pdf(QString(), layout, pdf, list, values)) << layout.toStdString();
        EXPECT_GT(QFile(pdf).size(), 0) << layout.toStdString();
    }
    // A message box during the rendering counts as a failure even when the PDF was written, and
    // its text is reported.
    for (const auto &m : ui.boxes.shown())
        ADD_FAILURE() << m.message.toStdString();
}

TEST_P(PaymentSlips, WebupOpensOnlyAWebAddress)
{
    UiEnv ui;
    ui.env._xformrgb = 0xECE9D8;
    RecordingOpener opener(&ui);
    const struct {
        QString address;
        // The window shows the text without the leading "S " that the message of openWebPage
        // carries.
        QString message;   // as shown; empty: opened
    } cases[] = {
        {QString(), u"網址未設定"_s},
        {u"file:///etc/passwd"_s, u"網址須以 http:// 或 https:// 開頭: file:///etc/passwd"_s},
        {u"  https://up.example/upload  "_s, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // Set before the window opens, because the address box is already filled from it when
        // openWindow returns.
        ui.env._xwebtran = c.address;
        // Messages and addresses pile up over the passes. The counts taken here let mid() below
        // look at what this pass alone has added.
        const int shown = int(ui.messages().size()), opened = int(opener.opened.size());
        auto *w = new WebUploadWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 38));
        EXPECT_EQ(w->address->text(), c.address.trimmed());
        if (const QString shots = qEnvironmentVariable("QEVRA_SLIP_SHOTS"); !shots.isEmpty() && c.message.isEmpty()) {
            w->show();
            QTest::qWait(100);
            w->grab().save(shots + u"/t55w-webup.png"_s);
        }
        w->openbtn->click();
        if (c.message.isEmpty()) {
            EXPECT_EQ(int(ui.messages().size()), shown);
            EXPECT_EQ(opener.opened.mid(opened), QStringList{u"https://up.example/upload"_s});
        } else {
            EXPECT_EQ(ui.messages().mid(shown), QStringList{c.message});
            EXPECT_EQ(int(opener.opened.size()), opened);
        }
        w->closebtn->click();
    }
}

} // namespace

// Runs the PaymentSlips tests on both back ends; the PaymentSlipRules tests above need no database
// and run once.
QEVRA_UI_BOTH_BACKENDS(PaymentSlips);
