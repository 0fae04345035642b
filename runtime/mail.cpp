/*
 * Hands a mail draft to the desktop's mail client. kvmail tries xdg-email through the launcher in
 * force and, when that is absent or fails, opens a mailto: URL, but only for a draft without
 * attachment. kvmailOrWarn adds a message box on failure. Process starts and URL opening go
 * through DesktopLauncher, so a replacement set with setDesktopLauncher sees them all.
 */
#include "runtime/mail.h"

#include "runtime/msgbox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace qevra {

namespace {

class SystemLauncher : public DesktopLauncher {
public:
    QString findProgram(const QString &name) override
    {
        return QStandardPaths::findExecutable(name);
    }

    int run(const QString &program, const QStringList &arguments, int waitMs) override
    {
        // On the heap and owned by the application, because the client may outlive this call and
        // the destructor of a QProcess kills a program that is still running.
        auto *process = new QProcess(QCoreApplication::instance());
        process->setProgram(program);
        process->setArguments(arguments);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->start();
        // Both waits may take waitMs, so the call can block for up to twice that time.
        if (!process->waitForStarted(waitMs)) {
            delete process;
            return kNotStarted;
        }
        if (!process->waitForFinished(waitMs))
            return kStillRunning; // the client goes on; the process object cleans up after it
        // After a crash the exit code means nothing, so 1 is reported and the caller sees a
        // failure.
        const int code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : 1;
        process->deleteLater();
        return code;
    }

    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

SystemLauncher g_system;
// Null means g_system is in force.
DesktopLauncher *g_launcher = nullptr;

bool blank(const QString &s) { return s.trimmed().isEmpty(); }

// Restores the current folder when it goes out of scope.
class FolderKeeper {
public:
    FolderKeeper() : m_path(QDir::currentPath()) {}
    ~FolderKeeper()
    {
        if (QDir::currentPath() != m_path)
            QDir::setCurrent(m_path);
    }

private:
    QString m_path;
};

} // namespace

DesktopLauncher *desktopLauncher() { return g_launcher ? g_launcher : &g_system; }
void setDesktopLauncher(DesktopLauncher *launcher) { g_launcher = launcher; }

QStringList xdgEmailArguments(const MailDraft &draft)
{
    QStringList args;
    // The address goes last because everything after "--" is taken as an operand. Subject "Hi"
    // with address "-x" gives --utf8 --subject Hi -- -x.
    args << QStringLiteral("--utf8");
    if (!blank(draft.subject))
        args << QStringLiteral("--subject") << draft.subject;
    if (!blank(draft.text))
        args << QStringLiteral("--body") << draft.text;
    if (!blank(draft.attachment))
        args << QStringLiteral("--attach") << draft.attachment.trimmed();
    if (!blank(draft.address)) {
        // an address is never read as an option
        if (draft.address.trimmed().startsWith(u'-'))
            args << QStringLiteral("--");
        args << draft.address.trimmed();
    }
    return args;
}

QUrl mailtoUrl(const MailDraft &draft)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    if (!blank(draft.address))
        url.setPath(draft.address.trimmed());
    QStringList query;
    // Values are encoded before they are joined, so a & in the text cannot split the query: the
    // subject "A & B" becomes subject=A%20%26%20B.
    auto add = [&](const char *name, const QString &value) {
        if (!blank(value))
            query << QLatin1String(name) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    add("subject", draft.subject);
    add("body", draft.text);
    if (!query.isEmpty())
        url.setQuery(query.join(u'&'), QUrl::StrictMode);
    return url;
}

bool kvmail(const QString &address, const QString &subject, const QString &text,
            const QString &attachment)
{
    // Declared first so that the folder is restored on every return path below.
    const FolderKeeper keeper;
    const MailDraft draft{address, subject, text, attachment};
    // A missing attachment fails here, before any program is started.
    if (!blank(attachment) && !QFileInfo(attachment.trimmed()).isFile())
        return false;
    DesktopLauncher *launcher = desktopLauncher();
    const QString xdg = launcher->findProgram(QStringLiteral("xdg-email"));
    if (!xdg.isEmpty()) {
        const int code = launcher->run(xdg, xdgEmailArguments(draft), 5000);
        // A client still open after the wait counts as success; any other non-zero result falls
        // through to the mailto: URL.
        if (code == 0 || code == DesktopLauncher::kStillRunning)
            return true;
    }
    if (!blank(attachment))
        return false;
    return launcher->openUrl(mailtoUrl(draft));
}

bool kvmailOrWarn(const QString &address, const QString &subject, const QString &text,
                  const QString &attachment)
{
    if (kvmail(address, subject, text, attachment))
        return true;
    // The leading W in both texts is the box kind that msgbox strips off, not part of the message.
    msgbox(QStringLiteral("W電子郵件服務程式未安裝完整,請洽硬體資訊人員"),
           QStringLiteral("W The e-mail service is not install the full Please contact hardware "
                          "information staff"));
    return false;
}

} // namespace qevra
