/*
 * Runs LibreOffice as a blocking child process and hands its merged output back to the caller. The
 * program is looked up again for each run, so a machine without it gives false and a reason in the
 * log. A run that starts ends by itself or at its time limit, and both ways pass through the same
 * reading of the output.
 */
#include "testsupport/office.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace qevra::test {

QString officeProgram()
{
    QString p = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (p.isEmpty())
        p = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    return p;
}

bool runOffice(const QString &dir, const QStringList &arguments, QString *log, int timeoutMs)
{
    const QString office = officeProgram();
    if (office.isEmpty()) {
        *log = QStringLiteral("LibreOffice is not installed");
        return false;
    }
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_UNIX
    // Runs in the child before the program is loaded. It makes the child's pid the id of a new
    // process group, which the negative pid in the kill below relies on.
    p.setChildProcessModifier([] { ::setsid(); });
#endif
    p.start(office, QStringList{QStringLiteral("-env:UserInstallation=")
                                    + QUrl::fromLocalFile(QDir(dir).absoluteFilePath(QStringLiteral("lo-profile"))).toString(),
                                QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                QStringLiteral("--nologo"), QStringLiteral("--nodefault")}
                        + arguments);
    if (!p.waitForStarted(30000)) {
        *log = p.errorString();
        return false;
    }
    const bool done = p.waitForFinished(timeoutMs);
    if (!done) {
#ifdef Q_OS_UNIX
        ::kill(-pid_t(p.processId()), SIGKILL);   // the whole group: soffice.bin too
#endif
        p.kill();
        p.waitForFinished(5000);
    }
    *log = QString::fromLocal8Bit(p.readAll());
    if (!done)
        log->prepend(QStringLiteral("LibreOffice did not finish in %1 s\n").arg(timeoutMs / 1000));
    // The exit code has a meaning only after a normal exit, so both are checked.
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace qevra::test
