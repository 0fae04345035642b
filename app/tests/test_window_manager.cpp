// The program under a real X server with a window manager (Xvfb + openbox):
// a window opened from the menu stays above the main window when the main
// window is clicked; neither asks for a close box (openbox draws one all the
// same, by design; the common desktops honour the request), and the close of
// the window manager leaves the window as its exit button. Skipped where
// the X tools are missing, except in CI, where that fails.
#include "testsupport/testenv.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int kStartMs = 90000;   // the program's first start builds its database
constexpr int kStepMs = 20000;

bool inCi() { return qEnvironmentVariable("CI") == u"true"; }

// Polls until `done` holds or `ms` pass; true when it held.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    for (;;) {
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

// A child process ended when the object goes: terminated, then killed.
struct Child {
    std::unique_ptr<QProcess> p = std::make_unique<QProcess>();
    ~Child()
    {
        if (p->state() == QProcess::NotRunning)
            return;
        p->terminate();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
};

// Xvfb on a display it finds free, openbox on it, and the X tools run there.
class XSession {
public:
    QString display;

    // Empty when it runs; else why not.
    QString start()
    {
        for (const char *tool : {"Xvfb", "openbox", "xprop", "xdotool"}) {
            const QString path = QStandardPaths::findExecutable(QLatin1String(tool));
            if (path.isEmpty())
                return QStringLiteral("%1 is not installed (packages.txt)").arg(QLatin1String(tool));
            m_tools.insert(QLatin1String(tool), path);
        }
        // -displayfd: the server takes a free display and writes its number.
        m_server.p->start(m_tools.value(QStringLiteral("Xvfb")),
                          {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
        QByteArray out;
        waitFor([&] {
            m_server.p->waitForReadyRead(50);
            out += m_server.p->readAllStandardOutput();
            return out.contains('\n') || m_server.p->state() == QProcess::NotRunning;
        }, kStepMs);
        bool ok = false;
        const int n = out.trimmed().toInt(&ok);
        if (!ok)
            return QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_server.p->readAllStandardError());
        display = u':' + QString::number(n);
        m_wm.p->setProcessEnvironment(environment());
        m_wm.p->start(m_tools.value(QStringLiteral("openbox")), {});
        if (!waitFor([&] { return root(QStringLiteral("_NET_SUPPORTING_WM_CHECK")).contains("window id"); }, kStepMs))
            return QStringLiteral("openbox did not start");
        return {};
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("XAUTHORITY"));
        return env;
    }

    // A tool's output; empty when it failed.
    QByteArray tool(const char *name, const QStringList &args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(m_tools.value(QLatin1String(name)), args);
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
    }
    QByteArray root(const QString &property) const
    {
        return tool("xprop", {QStringLiteral("-root"), QStringLiteral("-notype"), property});
    }
    QByteArray property(quint32 window, const QString &property) const
    {
        return tool("xprop", {QStringLiteral("-id"), QString::number(window), QStringLiteral("-notype"), property});
    }
    // The window ids of a root property holding a list of windows.
    QList<quint32> windows(const QString &name) const
    {
        QList<quint32> out;
        static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
        for (const QRegularExpressionMatch &m : hex.globalMatch(QString::fromLatin1(root(name))))
            out << m.captured().toUInt(nullptr, 16);
        return out;
    }
    // The managed windows of a process, bottom to top.
    QList<quint32> clientsOf(qint64 pid) const
    {
        QList<quint32> out;
        for (quint32 w : windows(QStringLiteral("_NET_CLIENT_LIST_STACKING")))
            if (property(w, QStringLiteral("_NET_WM_PID")).trimmed().endsWith(" " + QByteArray::number(pid)))
                out << w;
        return out;
    }
    // Clicks at x, y of a window.
    void click(quint32 window, int x, int y) const
    {
        tool("xdotool", {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                         QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }
    QSize size(quint32 window) const
    {
        const QString g = QString::fromLatin1(
            tool("xdotool", {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)}));
        static const QRegularExpression w(QStringLiteral("WIDTH=(\\d+)")), h(QStringLiteral("HEIGHT=(\\d+)"));
        return {w.match(g).captured(1).toInt(), h.match(g).captured(1).toInt()};
    }

private:
    QHash<QString, QString> m_tools;
    Child m_server, m_wm;   // ended in reverse order: the window manager first
};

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

// Skips (fails in CI) the test when no X session can be had.
#define START_X_SESSION(x)                                                                                       \
    XSession x;                                                                                                  \
    if (const QString why = x.start(); !why.isEmpty()) {                                                         \
        if (inCi())                                                                                              \
            FAIL() << qPrintable(why);                                                                           \
        GTEST_SKIP() << qPrintable(why);                                                                         \
    }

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
