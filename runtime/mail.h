#pragma once
// Opening a filled-in new mail in the workstation's mail client.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace qevra {

struct MailDraft {
    QString address;
    QString subject;
    QString text;
    QString attachment; // path of a file, or empty
};

// Starting programs and opening URLs on the desktop; replaced in tests.
class DesktopLauncher {
public:
    static constexpr int kStillRunning = -2;
    static constexpr int kNotStarted = -1;
    virtual ~DesktopLauncher() = default;
    // Full path of a program on the search path, empty when there is none.
    virtual QString findProgram(const QString &name) = 0;
    // Starts the program with an argument list (no shell) and waits up to
    // waitMs for it: its exit code, kNotStarted, or kStillRunning (it is left
    // running).
    virtual int run(const QString &program, const QStringList &arguments, int waitMs) = 0;
    virtual bool openUrl(const QUrl &url) = 0;
};

// The launcher in force (the desktop's own by default). Not owned.
DesktopLauncher *desktopLauncher();
void setDesktopLauncher(DesktopLauncher *launcher);

// Arguments of xdg-email for the draft (blank parts left out).
QStringList xdgEmailArguments(const MailDraft &draft);
// mailto: URL of the draft without its attachment.
QUrl mailtoUrl(const MailDraft &draft);

// Opens the compose window of the mail client with the draft: xdg-email
// where it exists, else a mailto: URL (which cannot carry an attachment, so a
// draft with one fails there). Blank parts are left out. The current folder
// is the same afterwards. False when no mail client took the draft.
bool kvmail(const QString &address, const QString &subject, const QString &text,
            const QString &attachment);

// kvmail as the about, home and preview windows call it: a failure shows
// the mail-service message.
bool kvmailOrWarn(const QString &address, const QString &subject = {}, const QString &text = {},
                  const QString &attachment = {});

} // namespace qevra
