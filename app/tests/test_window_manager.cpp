// The program under a real X server with a window manager (Xvfb + openbox):
// a window opened from the menu stays above the main window when the main
// window is clicked; neither asks for a close box (openbox draws one all the
// same, by design; the common desktops honour the request), and the close of
// the window manager leaves the window as its exit button.
#include "app/tests/xsession.h"
#include "testsupport/testenv.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

using namespace qevra::app::test;

// The program on a fresh installation under the session's window manager.
struct Program {
    Child child;
    qint64 pid = 0;
    quint32 main = 0;   // its main window, once maximised

    // Empty when the main window is up; else why not.
    QString start(const XSession &x, const QString &home)
    {
        child.p->setProcessEnvironment(x.environment());
        child.p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.p->setStandardOutputFile(QProcess::nullDevice());
        child.p->start(QStringLiteral(QEVRA_PROGRAM), {QStringLiteral("--home"), qevra::test::freshDir(home)});
        if (!child.p->waitForStarted(kStepMs))
            return QStringLiteral("the program did not start");
        pid = child.p->processId();
        if (!waitFor([&] {
                const QList<quint32> c = x.clientsOf(pid);
                main = c.size() == 1 && x.property(c[0], QStringLiteral("_NET_WM_STATE")).contains("MAXIMIZED") ? c[0] : 0;
                return main != 0;
            }, kStartMs))
            return QStringLiteral("no main window");
        return {};
    }

    // The window the keys typed on the menu bar's first pad open. The menu
    // bar may be installed a moment after the main window shows: the pad is
    // clicked again until its menu opens the window.
    quint32 openFromMenu(const XSession &x, const QStringList &keys) const
    {
        quint32 window = 0;
        waitFor([&] {
            x.click(main, 30, 12);
            x.tool("xdotool", QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")} + keys);
            return waitFor([&] {
                const QList<quint32> c = x.clientsOf(pid);
                window = c.size() == 2 ? (c[0] == main ? c[1] : c[0]) : 0;
                return window != 0;
            }, 3000);
        }, kStartMs);
        return window;
    }
};

} // namespace

TEST(UnderAWindowManager, AWindowFromTheMenuStaysAboveTheClickedMainWindowAndItsCloseBoxLeavesIt)
{
    START_X_SESSION(x);
    Program program;
    const QString why = program.start(x, QStringLiteral("wm"));
    ASSERT_TRUE(why.isEmpty()) << qPrintable(why);
    const qint64 pid = program.pid;
    const quint32 main = program.main;

    // 基本資料 → 公司部門建立: the first pad, its first entry.
    const quint32 window = program.openFromMenu(x, {QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_NE(window, 0u) << "the menu opened no window";

    EXPECT_TRUE(x.property(window, QStringLiteral("WM_TRANSIENT_FOR")).contains(QByteArray::number(main, 16)))
        << "not a transient window of the main window: " << x.property(window, QStringLiteral("WM_TRANSIENT_FOR")).data();
    // _MOTIF_WM_HINTS: flags, functions, decorations ...; the functions
    // given (flag 1), without close (0x20), for the window and the main window.
    for (const quint32 w : {window, main}) {
        const QList<QByteArray> hints = x.property(w, QStringLiteral("_MOTIF_WM_HINTS")).split('=').value(1).split(',');
        ASSERT_GE(hints.size(), 3);
        const uint flags = hints[0].trimmed().toUInt(nullptr, 0), functions = hints[1].trimmed().toUInt(nullptr, 0);
        EXPECT_TRUE((flags & 1) && !(functions & 0x20))
            << (w == main ? "the main window" : "the window") << " asks for a close box: " << hints.join(',').data();
    }

    // A click on the empty right end of the main window's menu bar: the main
    // window becomes the active one, the window stays above it.
    const QSize mainSize = x.size(main);
    x.click(main, mainSize.width() - 20, 12);
    ASSERT_TRUE(waitFor([&] { return x.windows(QStringLiteral("_NET_ACTIVE_WINDOW")).value(0) == main; }, kStepMs))
        << "the click did not reach the main window";
    const QList<quint32> stacking = x.clientsOf(pid);
    EXPECT_GT(stacking.indexOf(window), stacking.indexOf(main)) << "the window fell behind the main window";

    // openbox's close (its close box, Alt+F4) on the window: it leaves as by
    // its exit button, the main window stays.
    x.tool("xdotool", {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    x.tool("xdotool", {QStringLiteral("key"), QStringLiteral("alt+F4")});
    EXPECT_TRUE(waitFor([&] { return x.clientsOf(pid) == QList<quint32>{main}; }, kStepMs))
        << "the window manager's close left the window open";
}

// A window placed at the top of the work area (員工基本資料表 of the second
// pad) puts its frame below the menu bar, not its contents: the menu bar's
// first pad still takes a click.
TEST(UnderAWindowManager, AWindowAtTheTopOfTheMainWindowLeavesItsMenuBarInSight)
{
    START_X_SESSION(x);
    Program program;
    const QString why = program.start(x, QStringLiteral("wm-top"));
    ASSERT_TRUE(why.isEmpty()) << qPrintable(why);
    QStringList keys{QStringLiteral("Right")};   // the second pad, its first entry lit
    for (int i = 0; i < 8; ++i)
        keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    const quint32 window = program.openFromMenu(x, keys);
    ASSERT_NE(window, 0u) << "the menu opened no window";
    ASSERT_TRUE(waitFor([&] { return x.windows(QStringLiteral("_NET_ACTIVE_WINDOW")).value(0) == window; }, kStepMs))
        << "the window did not become the active one";

    x.click(program.main, 30, 12);
    EXPECT_TRUE(waitFor([&] { return x.windows(QStringLiteral("_NET_ACTIVE_WINDOW")).value(0) == program.main; }, kStepMs))
        << "the click on the menu bar's first pad did not reach the main window";
    x.tool("xdotool", {QStringLiteral("key"), QStringLiteral("Escape")});
}
