// The customisation windows of the allowance document and its reports.
#include "payroll/wkpayadjust.h"
#include "payroll/windows.h"
#include "runtime/installation.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/families.h"
#include "ui/windowregistry.h"

#include <QDir>
#include <QFileInfo>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;

namespace {

// Pins the pure mapping from settings to layout names; it needs no window or installation, so a
// failure here points at the two mapping functions alone.
TEST(WkpayAdjust, LayoutsBySettings)
{
    // Form 1 looks only at the premium setting: "0" gives the plain layout, while "1" and even a
    // blank give the h one. In form 2 the payslip setting decides first: "4" ignores the premium,
    // "5" takes the A5 pair, and "1" or "3" fall to rpwkpay1 with H added for a premium other than
    // "0". Form 3 ignores both.
    struct Case {
        int form;
        const char *premium, *payslip, *layout;
    } cases[] = {{1, "0", "1", "rpwkpay"},   {1, "1", "1", "rpwkpayh"},   {1, " ", "1", "rpwkpayh"},
                 {2, "0", "4", "rpwkpay2"},  {2, "1", "4", "rpwkpay2"},   {2, "0", "5", "rpwkpayA5"},
                 {2, "1", "5", "rpwkpayA5H"}, {2, "0", "1", "rpwkpay1"},   {2, "2", "3", "rpwkpay1H"},
                 {3, "0", "4", "rptotbk"},   {3, "1", "5", "rptotbk"}};
    for (const Case &c : cases)
        EXPECT_EQ(pwkpayLayout(c.form, QString::fromLatin1(c.premium), QString::fromLatin1(c.payslip)),
                  QString::fromLatin1(c.layout))
            << c.form << c.premium << c.payslip;
    EXPECT_EQ(pdwkpayLayout(u"0"_s), u"rpdwkpay");
    EXPECT_EQ(pdwkpayLayout(u"1"_s), u"rpdwkpayH");
}

TEST(WkpayAdjust, MissingProgramsAreNamedAndNotCreated)
{
    qevra::ui::test::UiEnv ui;
    // The registry outlives a single test, so the windows are registered only if an earlier test
    // has not done it.
    if (!ui::WindowRegistry::instance().contains(QStringLiteral("sitem")))
        payroll::registerWindows();
    const QString home = qevra::test::freshDir(u"wkpayadjust"_s);
    // The prg folder exists but is empty, so the message below comes from the missing program and
    // not from a missing folder.
    QDir(home).mkpath(u"prg"_s);
    ScopedRunEnv installation{Installation(home)};
    auto *w = qobject_cast<ui::CustomisationWindow *>(ui::WindowRegistry::instance().open(u"scr_wkpay"_s, 0, 0));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"調整視窗");
    ASSERT_EQ(w->options->count(), 4);
    EXPECT_EQ(w->options->option(3)->text(), u"自訂計算二程式調整");
    w->options->setValue(3);
    w->okbtn->click();
    // Stops the test here when no message came, because last() on an empty list is not allowed.
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_TRUE(ui.messages().last().startsWith(u"假日扣休調整檔(")) << ui.messages().last().toStdString();
    EXPECT_TRUE(ui.messages().last().contains(u"udfwkpay2")) << ui.messages().last().toStdString();
    EXPECT_TRUE(ui.messages().last().endsWith(u"),不存在"));
    EXPECT_TRUE(QDir(home + u"/prg"_s).entryList(QDir::Files).isEmpty()) << "nothing created";
    w->release();

    // The report variant: the roster is rptotbk; option 3 is the report window's export script.
    auto *r = qobject_cast<ui::CustomisationWindow *>(ui::WindowRegistry::instance().open(u"scr_pwkpay"_s, 0, 0));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->windowTitle(), u"調整處理視窗");
    auto *forms = r->findChild<ui::OpKey *>(u"options2"_s);
    ASSERT_TRUE(forms);
    // Form 3 gives rptotbk whatever the premium and payslip settings hold, so this check does not
    // depend on them.
    forms->setValue(3);
    EXPECT_EQ(r->layoutName(), u"rptotbk");
    r->options->setValue(3);
    r->okbtn->click();
    EXPECT_TRUE(ui.messages().last().contains(u"ex_pwkpay")) << ui.messages().last().toStdString();
    // The script is named after the report window, pwkpay, and not after scr_pwkpay, the name this
    // window was opened under.
    EXPECT_FALSE(ui.messages().last().contains(u"ex_scr_pwkpay"));
    r->release();
}

} // namespace
