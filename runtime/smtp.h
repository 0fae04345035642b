#pragma once
// Sending mail through an SMTP server: the account, the mail, the client.
// UI-free; the callers show what they need (SendMailByGmail its boxes, the
// payslip mail a line per employee).
//
//   SmtpAccount account = readMailAccount(installation);   // server, port, user, sealed password
//   SmtpMail mail{from, to, subject, body};
//   mail.bcc = {from};
//   mail.attachments = {"/tmp/a.pdf"};
//   SmtpResult r = SmtpClient().send(account, mail);
//   if (!r.ok) ... r.message ...
//
// Over TLS (implicit TLS, port 465, or STARTTLS), the server's certificate
// and name checked, authenticated when a password is given; a plain
// connection only to a relay on this machine (isLocalMailServer). The body is UTF-8, HTML when
// its text starts with "<html>" in any case; the subject is encoded. A
// sender, recipient or subject holding a line break is refused before any
// connection. The password never reaches a message, a log or a file.
#include "runtime/secrets.h"
#include "runtime/storechanges.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace qevra {

class Installation;

struct SmtpAccount {
    enum class Security { Tls, StartTls, Plain };
    QString server;                 // host name
    int port = 465;
    Security security = Security::Tls;
    QString user;
    secrets::SecretBytes password;  // plain, in locked memory only
    QString caFile;                 // certificates to trust; empty: the system's
    int timeoutSeconds = 60;
};

struct SmtpMail {
    QString from;                   // one address
    QString to;                     // one address or a list separated by "," or ";"
    QStringList bcc;
    QString subject;
    QString body;
    QStringList attachments;        // paths of existing files
};

struct SmtpResult {
    enum class Step { None, Configure, Compose, Attach, Send };
    // Why it failed, as the clerk is told (mailFailureCause).
    enum class Cause {
        None,
        NotConfigured,       // no server, a bad port, plain to another machine
        PasswordUnavailable, // the sealed password does not open on this station
        HostNotFound,
        Refused,             // nothing listens there, or the connection was refused
        Authentication,      // the account or its password refused
        Certificate,         // the server's certificate is not trusted or not its name's
        Encryption,          // no TLS could be agreed (no STARTTLS, a handshake failure)
        Timeout,
        Rejected,            // the server refused the mail (a recipient, the sender, its size)
        Address,             // a sender or recipient that is no address
        Attachment,
        Other,
    };
    bool ok = false;
    Step step = Step::None;         // where it failed
    Cause cause = Cause::None;
    int code = 0;                   // the transfer library's error number, 0 when none
    int response = 0;               // the server's last reply code
    QString message;                // what went wrong, without any secret
};

// The cause of a failure in the clerk's words (Chinese, or English in the
// English mode); empty for a mail sent.
QString mailFailureCause(const SmtpResult &result);
// Whether a cause fails every mail of a run alike (the server, its
// certificate, the login): after the first, a run marks every later mail
// with it without trying the server again.
bool failsEveryMail(SmtpResult::Cause cause);
// Whether the host is this machine: "localhost", 127.x.x.x, ::1.
bool isLocalMailServer(const QString &host);
// Whether the text is a host name or an address literal ("[::1]"), nothing
// a mail address could read otherwise.
bool isMailHostName(const QString &host);

class SmtpClient {
public:
    SmtpResult send(const SmtpAccount &account, const SmtpMail &mail);
};
// Whether an account can be used at all, before any connection: a server
// name, a port, a plain connection only to this machine.
SmtpResult checkAccount(const SmtpAccount &account);

// The bare addresses of a recipient text: "A <a@x>, b@y; c@z" -> a@x, b@y, c@z.
QStringList mailAddresses(const QString &list);
// Whether the text is exactly one bare address (a@x): no list, no name, no
// second "@".
bool isSingleAddress(const QString &text);
// Whether a body text is sent as HTML.
bool isHtmlBody(const QString &body);
// The subject as an encoded word when it is not plain ASCII.
QByteArray encodedSubject(const QString &subject);

// The elements 1..count of `text` cut at `delimiter` (outer blanks of the
// delimiter removed, empty meaning one blank); pieces untrimmed, elements
// past the end of the text empty.
QStringList M_Carray(const QString &text, const QString &delimiter, int count);
// The attachment argument of SendMailByGmail as files: a ";" list of up to
// 99 names taken in order up to the first blank one, or one name; names of
// files that do not exist are left out.
QStringList mailAttachments(const QString &argument);

// The mail of SendMailByGmail's arguments, for callers that send without its
// boxes (the payslip mail): a blind copy to the sender, the attachment list
// of mailAttachments.
SmtpMail composeMail(const QString &sender, const QString &recipient, const QString &subject, const QString &body,
                     const QString &attachments);

// The mail account of the configuration store (the mail page of advmark):
// _xsmtpserver, _xsmtpport (465 when missing), _xsmtpsecurity ("TLS",
// "STARTTLS" or "NONE"; when empty, TLS on port 465 and STARTTLS on any
// other), _xsmtpuser, _xsmtpca and the password sealed in _xsmtppwd.
// `passwordAvailable` false when a sealed password cannot be opened with
// this station's key.
struct MailSettings {
    SmtpAccount account;
    bool passwordAvailable = true;
};
MailSettings readMailSettings(const Installation &installation);
// The store changes that set the account, the password sealed with the
// installation's key; nullopt when no key can be had for a password.
std::optional<StoreChanges> mailSettingsChanges(const Installation &installation, const SmtpAccount &account);
// The stored value of _xsmtpsecurity: "TLS", "STARTTLS", "NONE".
QString securityValue(SmtpAccount::Security security);
inline constexpr const char *kSmtpServerValue = "_xsmtpserver";
inline constexpr const char *kSmtpPortValue = "_xsmtpport";
inline constexpr const char *kSmtpUserValue = "_xsmtpuser";
inline constexpr const char *kSmtpPasswordValue = "_xsmtppwd";
inline constexpr const char *kSmtpCaValue = "_xsmtpca";
inline constexpr const char *kSmtpSecurityValue = "_xsmtpsecurity";

// SendMailByGmail(sender, recipient, subject, body, attachments [, account,
// password]): one mail with a blind copy to the sender, the account of the
// store unless both of the last two are given; "傳送成功" or "傳送失敗" in a
// box. Returns whether the mail was sent.
bool SendMailByGmail(const QString &sender, const QString &recipient, const QString &subject,
                     const QString &body, const QString &attachments = {});
bool SendMailByGmail(const QString &sender, const QString &recipient, const QString &subject,
                     const QString &body, const QString &attachments, const QString &gmailacc,
                     const QByteArray &gmailpwd);
// The failure box's text of a result.
QString mailFailureText(const SmtpResult &result);

} // namespace qevra
