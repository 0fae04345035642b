#pragma once
// A real X server with a window manager for tests (Xvfb + openbox on a
// display of their own, 1600x1000), and the X tools run on it. Tests skip
// where the tools are missing, except in CI, where that fails.
#include <QDeadlineTimer>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qevra::app::test {

constexpr int kStartMs = 90000;   // the program's first start builds its database
constexpr int kStepMs = 20000;

inline bool inCi() { return qEnvironmentVariable("CI") == u"true"; }

// Polls until `done` holds or `ms` pass; true when it held.
inline bool waitFor(const std::function<bool()> &done, int ms)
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

} // namespace qevra::app::test

// Skips (fails in CI) the test when no X session can be had.
#define START_X_SESSION(x)                                                                                           \
    ::qevra::app::test::XSession x;                                                                                  \
    if (const QString why = x.start(); !why.isEmpty()) {                                                             \
        if (::qevra::app::test::inCi())                                                                              \
            FAIL() << qPrintable(why);                                                                               \
        GTEST_SKIP() << qPrintable(why);                                                                             \
    }
