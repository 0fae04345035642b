// Pictures of the shell's windows for a person to look at: QEVRA_SHELL_SHOT
// names a folder (run under a display server, e.g. xvfb-run with
// QT_QPA_PLATFORM=xcb). The home panel, a flow panel, the bulletin board, the
// about window and the launcher.
#include "runtime/flags.h"
#include "shell/aboutwindow.h"
#include "shell/homewindow.h"
#include "shell/pubmsgwindow.h"
#include "shell/tests/boardfixture.h"
#include "shell/tests/fakehost.h"

#include <QTest>

using namespace qevra;
using namespace qevra::shell;

namespace {

// Combines the bulletin board's data with the picture folder; the constructor passes the name of
// the environment variable.
class ShellScreenshot : public ui::test::Shots<shell::test::BoardTest> {
protected:
    ShellScreenshot() : Shots("QEVRA_SHELL_SHOT") {}
};

TEST_P(ShellScreenshot, Windows)
{
    // No start and no login run here, so version, company and user are set by hand.
    env._xverno = QStringLiteral("06.00.0237");
    env._xtitle = QStringLiteral("大 東 科技股份有限公司");
    env._xnowuser = QStringLiteral("ADMIN");
    setNmark(env, u"7", 85, u"1");
    notice(1, QDate(2026, 12, 1), QStringLiteral("十二月份薪資將於一月五日入帳"), QStringLiteral("詳細說明"), 1, 1, 1);
    notice(2, QDate(2026, 12, 15), QStringLiteral("年終尾牙訂於一月二十日晚間舉行"), {}, 1, 1, 2);
    notice(3, QDate(2026, 12, 20), QStringLiteral("員工健康檢查報名開始"));

    shell::test::FakeHost host;
    HomeWindow home;
    home.setHost(&host);
    // A fixed day after the December notices keeps the picture independent of the date of the run.
    home.setToday(QDate(2027, 1, 1));
    home.openWindow(ui::StdForms::OpenArgs::other());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    // The ticks are driven by hand, so the picture does not depend on how often a timer fired.
    for (int i = 0; i < 30; ++i)
        home.tickOnce();
    // Waiting runs the event loop, which lets pending painting finish before the grab.
    QTest::qWait(200);
    EXPECT_TRUE(home.grab().save(dir + QStringLiteral("/home.png")));
    home.showPanel(6);
    QTest::qWait(200);
    EXPECT_TRUE(home.grab().save(dir + QStringLiteral("/flow-payroll.png")));

    // Unlike the home window on the stack, this one is created with new and given up through
    // release(); the pointer is not used after that.
    auto *about = new AboutWindow;
    about->openWindow(ui::StdForms::OpenArgs::other());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    QTest::qWait(200);
    EXPECT_TRUE(about->grab().save(dir + QStringLiteral("/about.png")));
    about->release();

    auto *board = new PubMsgWindow;
    // The board opens with its menu pair, pad 1 and row 6; the other windows here open without
    // one.
    board->openWindow(ui::StdForms::OpenArgs::pair(1, 6));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(board));
    QTest::qWait(200);
    EXPECT_TRUE(board->grab().save(dir + QStringLiteral("/pubmsg.png")));
    board->release();

    auto *launcher = new LauncherWindow;
    // The host is set before the window opens, as for the home window.
    launcher->setHost(&host);
    launcher->openWindow(ui::StdForms::OpenArgs::other());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(launcher));
    QTest::qWait(300);
    EXPECT_TRUE(launcher->grab().save(dir + QStringLiteral("/launcher.png")));
    launcher->release();
}

QEVRA_BOARD_BOTH_BACKENDS(ShellScreenshot);

} // namespace
