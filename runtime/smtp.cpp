/*
 * Turns an account and a mail into one SMTP transfer through libcurl and reports the outcome as a
 * value that names the failed step and its cause. The account is read from the configuration
 * store, where its password lies sealed, and is checked before any handle exists. Sending splits
 * the address texts twice, once into bare addresses for the envelope and once into encoded header
 * lines. The boxed entry points at the end chain these parts: read settings, compose, send, show
 * the result. No mail state is kept between calls; only the library's start-up is shared.
 */
#include "runtime/smtp.h"

#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/secrets.h"
#include "runtime/storechanges.h"

#include <algorithm>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace qevra {

namespace {

// Header lines reach the library as raw text, so a CR or LF inside a value would end its header
// and begin another.
bool hasLineBreak(const QString &s) { return s.contains(u'\r') || s.contains(u'\n'); }

// A host name or an address literal, nothing a URL could read otherwise.
bool plainHost(const QString &host)
{
    // Each label must begin and end with a letter or digit, so "a-b.c" passes while "-a.c" and
    // "a..b" do not. The bracketed form is checked only for its characters, not for being a
    // well-formed address.
    static const QRegularExpression re(QStringLiteral(R"(^([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$|^\[[0-9A-Fa-f:.]+\]$)"));
    return re.match(host).hasMatch();
}

// Blanks and angle brackets are refused because send puts "<" and ">" around the address for the
// envelope commands.
bool plainAddress(const QString &a)
{
    static const QRegularExpression re(QStringLiteral(R"(^[^\s<>@]+@[^\s<>@]+$)"));
    return re.match(a).hasMatch();
}

// libcurl keeps only the pointer to a list set as an option, so an object of this type must live
// until the transfer has ended.
struct CurlList {
    curl_slist *list = nullptr;
    ~CurlList() { curl_slist_free_all(list); }
    void append(const QByteArray &s) { list = curl_slist_append(list, s.constData()); }
};

// Owning both pointers here lets send return from any point without cleaning up by hand. Either
// may be null when the destructor runs, which both library calls accept.
struct CurlHandle {
    CURL *curl = curl_easy_init();
    curl_mime *mime = nullptr;
    ~CurlHandle()
    {
        curl_mime_free(mime);
        curl_easy_cleanup(curl);
    }
};

void globalInit()
{
    // Concurrent first senders wait here until the one initialisation is done; later calls pass
    // straight through.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Derives the cause from the step, so most callers name only where it failed. A Send failure comes
// out as Other, and send then replaces it with the result of causeOf; sendWithBoxes does the same
// for a password that does not open.
SmtpResult failed(SmtpResult::Step step, const QString &message, int code = 0)
{
    using Cause = SmtpResult::Cause;
    SmtpResult r;
    r.step = step;
    r.code = code;
    r.message = message;
    r.cause = step == SmtpResult::Step::Configure ? Cause::NotConfigured
        : step == SmtpResult::Step::Compose       ? Cause::Address
        : step == SmtpResult::Step::Attach        ? Cause::Attachment
                                                  : Cause::Other;
    return r;
}

// The cause of a failed transfer from the library's error and the server's reply.
SmtpResult::Cause causeOf(CURLcode code, long response)
{
    using Cause = SmtpResult::Cause;
    // The login replies are tested before the library's error, so a 535 counts as Authentication
    // whatever error code came with it.
    if (response == 530 || response == 534 || response == 535 || response == 538)
        return Cause::Authentication;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: return Cause::HostNotFound;
    case CURLE_COULDNT_CONNECT: return Cause::Refused;
    case CURLE_LOGIN_DENIED: return Cause::Authentication;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return Cause::Certificate;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED: return Cause::Encryption;
    case CURLE_OPERATION_TIMEDOUT: return Cause::Timeout;
    default: break;
    }
    // Reached only when the library's error was not decisive: a 550 becomes Rejected, while a 4xx
    // reply or no reply at all (0) becomes Other.
    return response >= 500 && response < 600 ? Cause::Rejected : Cause::Other;
}

} // namespace

namespace {

// The pieces of an address list cut at "," and ";" outside quotes.
QStringList addressPieces(const QString &list)
{
    QStringList pieces;
    QString current;
    bool quoted = false;
    for (QChar c : list) {
        // The quote marks stay in the piece, since headerAddress needs them to recognise a quoted
        // name. `"Lin, A" <a@x>; b@y` gives two pieces, because the comma stands inside quotes.
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && (c == u',' || c == u';')) {
            pieces << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // The last piece has no separator behind it and is added here; the empty pieces of a text like
    // "a@x;;" are then dropped.
    pieces << current.trimmed();
    pieces.removeAll(QString());
    return pieces;
}

// One address of a header: a display name that is not plain ASCII as an encoded word.
QByteArray headerAddress(const QString &piece)
{
    // The last "<" is taken because a display name may hold one itself. With no "<", or one at the
    // very start, there is no name to encode and the piece goes out as it is.
    const qsizetype lt = piece.lastIndexOf(u'<');
    if (lt <= 0)
        return piece.toUtf8();
    QString name = piece.left(lt).trimmed();
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) {
        // a quoted name as written: its quoted pairs stand for their characters
        const QString quoted = name.mid(1, name.size() - 2);
        name.clear();
        // Skipping the backslash keeps the character after it, so `a\"b` becomes `a"b`; a single
        // backslash at the very end is kept.
        for (qsizetype i = 0; i < quoted.size(); ++i) {
            if (quoted.at(i) == u'\\' && i + 1 < quoted.size())
                ++i;
            name += quoted.at(i);
        }
    }
    // encodedSubject returns plain ASCII unchanged and anything else as words starting with "=?".
    // Encoded words must stand outside quotes, or mail readers would show them literally, so only
    // the plain form is quoted below.
    const QByteArray encoded = encodedSubject(name);
    // a quoted string escapes its backslashes and quotes, so a name ending in "\" still closes
    const QByteArray shown = encoded.startsWith("=?")
        ? encoded
        : "\"" + QByteArray(encoded).replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
    return shown + " " + piece.mid(lt).toUtf8();
}

// Rebuilds the list with commas, the separator mail headers use: "a@x; b@y" becomes "a@x, b@y".
QByteArray headerAddresses(const QString &list)
{
    QList<QByteArray> out;
    for (const QString &p : addressPieces(list))
        out << headerAddress(p);
    return out.join(", ");
}

} // namespace

QStringList mailAddresses(const QString &list)
{
    QStringList out;
    for (QString piece : addressPieces(list)) {
        const qsizetype lt = piece.lastIndexOf(u'<');
        const qsizetype gt = piece.lastIndexOf(u'>');
        // A piece without a matching pair of brackets is kept whole, so a stray "a@x>" reaches
        // send and is refused there by plainAddress. An empty "<>" yields no address.
        if (lt >= 0 && gt > lt)
            piece = piece.mid(lt + 1, gt - lt - 1).trimmed();
        if (!piece.isEmpty())
            out << piece;
    }
    return out;
}

// Stricter than plainAddress: separators, quotes, parentheses, square brackets and backslashes are
// refused too. Blanks around the text are ignored, so a caller that stores it should trim it.
bool isSingleAddress(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(R"(^[^\s<>@,;"()\[\]\\]+@[^\s<>@,;"()\[\]\\]+$)"));
    return re.match(text.trimmed()).hasMatch();
}

// Only the first six characters count: leading blanks or a tag with attributes such as `<html
// lang="zh">` make the body plain text.
bool isHtmlBody(const QString &body) { return body.left(6).compare(QLatin1String("<html>"), Qt::CaseInsensitive) == 0; }

// Tabs and other control characters count as not printable, and an empty text passes. The cast
// matters because char may be signed, which would make bytes from 0x80 up negative.
bool printableAscii(const QByteArray &utf8)
{
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) >= 0x20 && uchar(c) < 0x7F; });
}

QByteArray encodedSubject(const QString &subject)
{
    const QByteArray utf8 = subject.toUtf8();
    if (printableAscii(utf8))
        return utf8;
    // Encoded words of at most 45 bytes of text each, never splitting a character.
    QByteArray out;
    // 45 bytes become 60 base64 characters, and with the 12 of the frame a word has 72, below the
    // limit of 75 for an encoded word.
    qsizetype i = 0;
    while (i < utf8.size()) {
        qsizetype end = std::min(i + 45, utf8.size());
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a lead byte.
        // For "A" followed by fifteen 3-byte characters (46 bytes) the cut goes from 45 to 43. It
        // moves back at most three bytes, so the outer loop still advances.
        while (end < utf8.size() && (uchar(utf8[end]) & 0xC0) == 0x80)
            --end;
        // Folds the header: the blank after the line break marks a continuation line, and readers
        // drop the white space between two neighbouring encoded words.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(i, end - i).toBase64() + "?=";
        i = end;
    }
    return out;
}

// The disposition of an attachment whose name is not plain ASCII: the name
// as an encoded word for the mail readers that expect one, and as the
// parameter value of RFC 2231 for those that follow it.
QByteArray attachmentDisposition(const QString &name)
{
    // Both forms are built from the same UTF-8 bytes: "é.pdf" gives "w6kucGRm" in the first and
    // "%C3%A9.pdf" in the second. Neither encoding can produce a quote mark or line break that
    // would end the parameter early.
    const QByteArray utf8 = name.toUtf8();
    return "Content-Disposition: attachment; filename=\"=?UTF-8?B?" + utf8.toBase64() + "?=\"; filename*=UTF-8''"
           + utf8.toPercentEncoding();
}

SmtpResult checkAccount(const SmtpAccount &account)
{
    // The name is trimmed here just as send trims it for the URL. An IPv6 address needs its
    // brackets, because the colons of a bare "::1" do not match the pattern.
    if (!plainHost(account.server.trimmed()) || account.port <= 0 || account.port > 65535)
        return failed(SmtpResult::Step::Configure, QStringLiteral("no valid mail server is set"));
    if (account.security == SmtpAccount::Security::Plain && !isLocalMailServer(account.server))
        return failed(SmtpResult::Step::Configure, QStringLiteral("a connection without TLS goes only to this machine"));
    SmtpResult r;
    r.ok = true;
    return r;
}

// Everything that can be judged without the library is checked first, then the handle is filled,
// and the connection is made only in curl_easy_perform. The strings and lists built on the way
// stay alive as locals until then.
SmtpResult SmtpClient::send(const SmtpAccount &account, const SmtpMail &mail)
{
    using Step = SmtpResult::Step;
    // Tested on the raw texts, before mailAddresses trims them, so a trailing line break is
    // refused as well.
    if (hasLineBreak(mail.from) || hasLineBreak(mail.to) || hasLineBreak(mail.subject))
        return failed(Step::Compose, QStringLiteral("a sender, recipient or subject holds a line break"));
    for (const QString &b : mail.bcc)
        if (hasLineBreak(b))
            return failed(Step::Compose, QStringLiteral("a blind-copy address holds a line break"));
    if (const SmtpResult usable = checkAccount(account); !usable.ok)
        return usable;
    const bool plain = account.security == SmtpAccount::Security::Plain;
    const QStringList fromAddress = mailAddresses(mail.from);
    if (fromAddress.size() != 1 || !plainAddress(fromAddress.first()))
        return failed(Step::Compose, QStringLiteral("the sender is not one mail address"));
    QStringList recipients = mailAddresses(mail.to);
    // Tested before the blind copies are added: a mail with only bcc addresses is refused.
    if (recipients.isEmpty())
        return failed(Step::Compose, QStringLiteral("no recipient"));
    for (const QString &b : mail.bcc)
        recipients += mailAddresses(b);
    for (const QString &r : std::as_const(recipients))
        if (!plainAddress(r))
            return failed(Step::Compose, QStringLiteral("not a mail address: %1").arg(r));

    globalInit();
    CurlHandle h;
    if (!h.curl)
        return failed(Step::Configure, QStringLiteral("the mail library cannot start"));
    CURL *c = h.curl;
    // Starts out empty so that the first character tells later whether the library wrote a detail.
    char errors[CURL_ERROR_SIZE] = {};
    const bool tls = account.security == SmtpAccount::Security::Tls;
    // The smtps scheme speaks TLS from the first byte; smtp starts in clear and serves both
    // STARTTLS and the plain relay.
    const QByteArray url = QStringLiteral("%1://%2:%3").arg(tls ? QStringLiteral("smtps") : QStringLiteral("smtp"),
                                                             account.server.trimmed()).arg(account.port).toUtf8();
    const QByteArray user = account.user.toUtf8();
    const QByteArray from = "<" + fromAddress.first().toUtf8() + ">";
    const QByteArray ca = QFile::encodeName(account.caFile);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
    // Keeps the library from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // CURLUSESSL_ALL makes the transfer fail when the server offers no STARTTLS, rather than going
    // on in clear with the login and the mail.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(plain ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate carries the server's name; the option before it
    // checks only the chain of trust.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    // Without a password no login is tried (a relay on this machine).
    if (!account.password.isEmpty()) {
        // The user name is set only together with a password, so an account with a user but an
        // empty password sends without login.
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, account.password.data());
    }
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(account.timeoutSeconds));
    // The whole transfer gets five times the connection limit: with the default of 60 seconds, 300
    // seconds including the upload of attachments.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(account.timeoutSeconds) * 5);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    // The envelope decides who receives the mail. It holds the To and the blind-copy addresses
    // alike, and a blind-copy address is written nowhere else.
    CurlList rcpt;
    for (const QString &r : std::as_const(recipients))
        rcpt.append("<" + r.toUtf8() + ">");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.list);

    // No Bcc header is added, so those who receive the mail see only the From and To texts.
    CurlList headers;
    headers.append("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    headers.append("From: " + headerAddresses(mail.from));
    headers.append("To: " + headerAddresses(mail.to));
    headers.append("Subject: " + encodedSubject(mail.subject));
    headers.append("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@qevra>");
    headers.append("MIME-Version: 1.0");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.list);

    // Held by the handle object, so the early return for an unreadable attachment below also frees
    // the parts built so far.
    h.mime = curl_mime_init(c);
    const QByteArray body = mail.body.toUtf8();
    curl_mimepart *text = curl_mime_addpart(h.mime);
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, isHtmlBody(mail.body) ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8");
    // Keeps the transferred text to ASCII and short lines, whatever characters or line lengths the
    // body has.
    curl_mime_encoder(text, "quoted-printable");
    for (const QString &path : mail.attachments) {
        curl_mimepart *part = curl_mime_addpart(h.mime);
        const QByteArray file = QFile::encodeName(path);
        // An unreadable file ends the send before any connection, so no mail goes out with an
        // attachment missing.
        if (curl_mime_filedata(part, file.constData()) != CURLE_OK)
            return failed(Step::Attach, QStringLiteral("cannot attach %1").arg(QFileInfo(path).fileName()));
        const QString name = QFileInfo(path).fileName();
        if (printableAscii(name.toUtf8())) {
            curl_mime_filename(part, name.toUtf8().constData());
        } else {
            // curl_mime_filedata has already set the file's name on the part. Clearing it stops
            // the library from writing its own disposition next to the one added below.
            curl_mime_filename(part, nullptr);
            curl_slist *disposition = curl_slist_append(nullptr, attachmentDisposition(name).constData());
            // The 1 hands the list over to the part, which frees it; holding it in a CurlList as
            // well would free it twice.
            curl_mime_headers(part, disposition, 1);
        }
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, h.mime);

    const CURLcode code = curl_easy_perform(c);
    // Stays 0 when no reply came, for example when the host was not found.
    long response = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
    if (code == CURLE_OK) {
        SmtpResult r;
        r.ok = true;
        r.response = int(response);
        return r;
    }
    // The library's general text and its detail are joined before the password is masked, so the
    // mask covers both. An empty password must skip that step, since replacing an empty text would
    // put "***" between all characters.
    QString message = QString::fromUtf8(curl_easy_strerror(code));
    if (errors[0])
        message += QStringLiteral(": ") + QString::fromUtf8(errors).trimmed();
    // A server that echoed the password gets it masked.
    if (!account.password.isEmpty())
        message.replace(QString::fromUtf8(account.password.view()), QStringLiteral("***"));
    SmtpResult r = failed(Step::Send, message, int(code));
    r.response = int(response);
    // Replaces the Other that failed gives for the Send step.
    r.cause = causeOf(code, response);
    return r;
}

QString mailFailureCause(const SmtpResult &result)
{
    using Cause = SmtpResult::Cause;
    if (result.ok)
        return {};
    // The English text is read as Latin-1, so it must stay within that range; the Chinese is a
    // UTF-16 literal for the same reason that it cannot.
    const auto tx = [](const char16_t *zh, const char *en) {
        return englishMode() ? QString::fromLatin1(en) : QString::fromUtf16(zh);
    };
    switch (result.cause) {
    case Cause::NotConfigured:
        return tx(u"郵件設定不完整或不正確,請至進階參數設定的薪資郵件精靈設定伺服器、連接埠及帳號",
                  "The mail settings are incomplete or not valid: set the server, the port and the account on the "
                  "payslip mail page of the advanced settings");
    case Cause::PasswordUnavailable:
        return tx(u"郵件密碼無法在本工作站開啟,請至進階參數設定重新輸入",
                  "The mail password cannot be opened on this workstation: enter it again in the advanced settings");
    case Cause::HostNotFound: return tx(u"找不到郵件伺服器", "The mail server was not found");
    case Cause::Refused:
        return tx(u"郵件伺服器拒絕連線,請確認伺服器名稱及連接埠",
                  "The mail server refused the connection: check the server and the port");
    case Cause::Authentication:
        return tx(u"郵件伺服器拒絕登入,請確認帳號及密碼", "The mail server refused the login: check the account and the password");
    case Cause::Certificate:
        return tx(u"郵件伺服器的憑證無法驗證", "The mail server's certificate cannot be verified");
    case Cause::Encryption:
        return tx(u"無法與郵件伺服器建立加密連線,請確認加密方式及連接埠",
                  "No encrypted connection to the mail server: check the security and the port");
    case Cause::Timeout: return tx(u"郵件伺服器沒有回應", "The mail server does not answer");
    case Cause::Rejected: return tx(u"郵件伺服器拒收此郵件", "The mail server refused this mail");
    case Cause::Address: return tx(u"郵件地址不正確", "The mail address is not valid");
    case Cause::Attachment: return tx(u"附件無法讀取", "The attachment cannot be read");
    default: return tx(u"郵件傳送失敗", "The mail was not sent");
    }
}

// A timeout counts as false, so a run goes on to its next mail. A cause newly added to the enum
// also falls to false until it is listed here.
bool failsEveryMail(SmtpResult::Cause cause)
{
    using Cause = SmtpResult::Cause;
    switch (cause) {
    case Cause::NotConfigured:
    case Cause::PasswordUnavailable:
    case Cause::HostNotFound:
    case Cause::Refused:
    case Cause::Authentication:
    case Cause::Certificate:
    case Cause::Encryption: return true;
    default: return false;
    }
}

// Uses the same trimming and pattern as checkAccount, so a name accepted here is not refused there
// for its form.
bool isMailHostName(const QString &host) { return plainHost(host.trimmed()); }

// Judges the text alone, without a lookup: another name that resolves to this machine does not
// count. checkAccount relies on this to allow a connection without TLS.
bool isLocalMailServer(const QString &host)
{
    QString h = host.trimmed().toLower();
    if (h.startsWith(u'[') && h.endsWith(u']'))
        h = h.mid(1, h.size() - 2);
    if (h == u"localhost" || h == u"::1")
        return true;
    const QStringList parts = h.split(u'.');
    if (parts.size() != 4 || parts[0] != u"127")
        return false;
    for (const QString &p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || v < 0 || v > 255)
            return false;
    }
    return true;
}

// Returns exactly `count` elements, or none when it is zero or less. "a;b" cut at ";" with count 4
// gives "a", "b" and two empty ones; with count 1 it gives "a" and the rest is dropped.
QStringList M_Carray(const QString &text, const QString &delimiter, int count)
{
    QString d = delimiter.trimmed();
    if (d.isEmpty())
        d = QStringLiteral(" ");
    QStringList out;
    qsizetype from = 0;
    // Set once the text behind the last delimiter has been handed out; without it that piece would
    // be repeated for each remaining element.
    bool used = false;
    for (int i = 0; i < count; ++i) {
        if (used) {
            out << QString();
            continue;
        }
        const qsizetype at = text.indexOf(d, from);
        if (at < 0) {
            out << text.mid(from);
            used = true;
        } else {
            out << text.mid(from, at - from);
            from = at + d.size();
        }
    }
    return out;
}

QStringList mailAttachments(const QString &argument)
{
    QStringList out;
    if (argument.trimmed().isEmpty())
        return out;
    const QStringList names = argument.contains(u';') ? M_Carray(argument, QStringLiteral(";"), 99)
                                                      : QStringList{argument};
    for (const QString &n : names) {
        // M_Carray pads its result to 99 with empty elements, so the first blank one ends the
        // list. It also means "a.pdf;;b.pdf" attaches only a.pdf.
        if (n.trimmed().isEmpty())
            break;
        // A missing file or a directory is passed over without a message, and the names after it
        // are still taken.
        if (QFileInfo(n.trimmed()).isFile())
            out << n.trimmed();
    }
    return out;
}

MailSettings readMailSettings(const Installation &installation)
{
    MailSettings s;
    const QString store = installation.storeFile();
    const ConfigStore::ReadResult stored = ConfigStore::read(store);
    // The first entry whose name matches in any case wins. If the store could not be read, every
    // value is empty: the result is port 465 with TLS and no server, which checkAccount refuses.
    auto text = [&](const char *name) {
        if (stored.status == ConfigStore::Status::Ok)
            for (const ConfigStore::Entry &e : stored.entries)
                if (e.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return e.value.trimmed();
        return QString();
    };
    s.account.server = text(kSmtpServerValue);
    bool ok = false;
    const int port = text(kSmtpPortValue).toInt(&ok);
    // A missing, unreadable or non-positive port becomes 465. One above 65535 is kept and left for
    // checkAccount to refuse.
    s.account.port = ok && port > 0 ? port : 465;
    // TLS from the first byte or STARTTLS (never in clear): as set, else by the port (465 TLS).
    const QString security = text(kSmtpSecurityValue).toUpper();
    // An empty value with port 587 gives STARTTLS, and an unknown word gives TLS. "NONE" also
    // makes this true, so it has to be tested first in the assignment below.
    const bool tls = security.isEmpty() ? s.account.port == 465 : security != u"STARTTLS";
    s.account.security = security == u"NONE" ? SmtpAccount::Security::Plain
        : tls                                 ? SmtpAccount::Security::Tls
                                              : SmtpAccount::Security::StartTls;
    s.account.user = text(kSmtpUserValue);
    s.account.caFile = text(kSmtpCaValue);
    const QString sealed = text(kSmtpPasswordValue);
    // Having no stored password is not an error: passwordAvailable stays true and send then tries
    // no login.
    if (!sealed.isEmpty()) {
        secrets::SecretStore secrets(secrets::installationKeys(installation));
        std::optional<secrets::SecretBytes> plain = secrets.unseal(sealed);
        s.passwordAvailable = plain.has_value();
        if (plain)
            s.account.password = std::move(*plain);
    }
    return s;
}

// The reverse of the reading in readMailSettings; the spellings must match there, since an unknown
// word is read as TLS.
QString securityValue(SmtpAccount::Security security)
{
    switch (security) {
    case SmtpAccount::Security::StartTls: return QStringLiteral("STARTTLS");
    case SmtpAccount::Security::Plain: return QStringLiteral("NONE");
    default: return QStringLiteral("TLS");
    }
}

// Only collects the changes; writing them is up to the caller. The timeout is not among them, so
// an account read back has the default one.
std::optional<StoreChanges> mailSettingsChanges(const Installation &installation, const SmtpAccount &account)
{
    StoreChanges c;
    c.setValue(QString::fromLatin1(kSmtpServerValue), account.server.trimmed());
    c.setValue(QString::fromLatin1(kSmtpPortValue), qint64(account.port));
    c.setValue(QString::fromLatin1(kSmtpSecurityValue), securityValue(account.security));
    c.setValue(QString::fromLatin1(kSmtpUserValue), account.user.trimmed());
    c.setValue(QString::fromLatin1(kSmtpCaValue), account.caFile.trimmed());
    secrets::SecretStore secrets(secrets::installationKeys(installation));
    const QString sealed = secrets.seal(account.password.view());
    // An empty seal is a failure only if there was a password. Returning nothing at all keeps the
    // caller from storing the new server with an empty password.
    if (sealed.isEmpty() && !account.password.isEmpty())
        return std::nullopt;
    c.setValue(QString::fromLatin1(kSmtpPasswordValue), sealed);
    return c;
}

SmtpMail composeMail(const QString &sender, const QString &recipient, const QString &subject, const QString &body,
                     const QString &attachments)
{
    SmtpMail mail;
    mail.from = sender;
    mail.to = recipient;
    // The sender's text may carry a display name; send reduces it to the bare address.
    mail.bcc = {sender};
    mail.subject = subject;
    mail.body = body;
    mail.attachments = mailAttachments(attachments);
    return mail;
}

QString mailFailureText(const SmtpResult &result)
{
    // The second figure is the position of the step in its enum (Configure 1, Compose 2, Attach 3,
    // Send 4), so reordering Step changes what is shown. Numbers are padded with blanks to ten
    // places.
    return QStringLiteral("錯誤代號: ") + QString::number(result.code).rightJustified(10) + u'\r'
           + QStringLiteral("錯誤行號: ") + QString::number(int(result.step)).rightJustified(10) + u'\r'
           + QStringLiteral("錯誤訊息: ") + result.message;
}

namespace {

// `user` and `password` must be both null or both set, as only `user` is tested before both are
// read.
bool sendWithBoxes(const QString &sender, const QString &recipient, const QString &subject, const QString &body,
                   const QString &attachments, const QString *user, const QByteArray *password)
{
    MailSettings s = readMailSettings(run().installation());
    SmtpResult r;
    if (user) {
        // Only the login is replaced; server, port, security and certificates still come from the
        // store.
        s.account.user = *user;
        s.account.password = *password;
    }
    // Without this stop the mail would be tried with an empty password, that is, with no login at
    // all. A login given by the caller makes the sealed password irrelevant.
    if (!user && !s.passwordAvailable) {
        r = failed(SmtpResult::Step::Configure, QStringLiteral("the mail password cannot be opened on this workstation"));
        r.cause = SmtpResult::Cause::PasswordUnavailable;
    } else {
        r = SmtpClient().send(s.account, composeMail(sender, recipient, subject, body, attachments));
    }
    if (r.ok)
        messageBoxes()->show(u'S', QStringLiteral("傳送成功"), QStringLiteral("郵件已傳送成功至") + u'\r' + recipient,
                             button::Ok);
    else
        messageBoxes()->show(u'W', QStringLiteral("傳送失敗"), mailFailureText(r), button::Ok);
    return r.ok;
}

} // namespace

bool SendMailByGmail(const QString &sender, const QString &recipient, const QString &subject, const QString &body,
                     const QString &attachments)
{
    return sendWithBoxes(sender, recipient, subject, body, attachments, nullptr, nullptr);
}

bool SendMailByGmail(const QString &sender, const QString &recipient, const QString &subject, const QString &body,
                     const QString &attachments, const QString &gmailacc, const QByteArray &gmailpwd)
{
    // Empty texts still replace the stored login here, and an empty password means that no login
    // is tried.
    return sendWithBoxes(sender, recipient, subject, body, attachments, &gmailacc, &gmailpwd);
}

} // namespace qevra
