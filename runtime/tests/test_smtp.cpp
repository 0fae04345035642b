// Mail through SMTP, against the TLS stand-in of testsupport on loopback.
#include "runtime/configstore.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/secrets.h"
#include "runtime/smtp.h"
#include "testsupport/smtpserver.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <gtest/gtest.h>

using namespace qevra;
using qevra::test::FakeSmtpServer;

namespace {

// Sends mail through SmtpClient and SendMailByGmail to a test server on loopback and compares what
// the server recorded with what was asked for. The direct tests take their account from accountOf,
// while MailInstallation saves one in a store, where SendMailByGmail finds it. Refusals are
// checked from the server's side too: an empty transcript shows that no SMTP dialogue took place.
// Message boxes and the Qt log are captured, so the tests can read the outcome there and search
// both for the password.
const QByteArray kPassword = "Pa55-word";

// The options have to be the ones the server was started with, since the security mode and the
// login are copied from them. The default fits a server made without options.
SmtpAccount accountOf(const FakeSmtpServer &server, const FakeSmtpServer::Options &o = {})
{
    SmtpAccount a;
    a.server = QStringLiteral("localhost");
    a.port = server.port();
    a.security = o.startTls ? SmtpAccount::Security::StartTls : SmtpAccount::Security::Tls;
    a.user = o.user;
    a.password = o.password;
    // The server's certificate is accepted because of this file; a test below clears it and the
    // same send fails.
    a.caFile = FakeSmtpServer::caFile();
    a.timeoutSeconds = 10;
    return a;
}

QString file(const QString &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(dir).filePath(name);
    // EXPECT and not ASSERT, which works only in functions returning void. After a failed write
    // the path is still returned and the test goes on.
    EXPECT_TRUE(qevra::test::writeFile(path, bytes));
    return path;
}

// Every Qt log line of the process while it lives.
class LogCapture {
public:
    // Qt's handler is a plain function pointer that gets no object, so the lines are static and
    // two captures alive at once would share them. Each capture starts by emptying the list.
    LogCapture() { s_lines.clear(); m_previous = qInstallMessageHandler(&LogCapture::handle); }
    // Puts back the handler found at construction, so nested captures have to end in reverse
    // order.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QString all() const
    {
        QMutexLocker lock(&s_mutex);
        return s_lines.join(u'\n');
    }

private:
    // Any thread may log, hence the mutex. Lines are not passed on to the previous handler, so
    // they stay out of the test's output while a capture lives.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &m)
    {
        QMutexLocker lock(&s_mutex);
        s_lines << m;
    }
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// An installation whose store holds the mail account of the server.
struct MailInstallation {
    // Has to stay the first member: members are built in the order of declaration, and keys and
    // env both take their path from it.
    QString home = qevra::test::freshDir(QStringLiteral("mailhome"));
    secrets::KeyFileProvider keys{QDir(home).filePath(QLatin1String(secrets::kKeyFileName))};
    ScopedRunEnv env{Installation(home)};
    ScopedScriptedMessages boxes;

    explicit MailInstallation(const FakeSmtpServer &server)
    {
        // Set before the settings are saved and read back, because sealing and opening the
        // password go through these keys. The global setting holds the address of a member, which
        // the destructor takes back.
        secrets::setInstallationKeys(&keys);
        SmtpAccount a;
        a.server = QStringLiteral("localhost");
        a.port = server.port();
        a.security = SmtpAccount::Security::Tls;
        a.user = QStringLiteral("clerk@example.com");
        a.password = kPassword;
        a.caFile = FakeSmtpServer::caFile();
        const std::optional<StoreChanges> changes = mailSettingsChanges(env.installation(), a);
        EXPECT_TRUE(changes);
        QString error;
        EXPECT_TRUE(env.saveStore(RunEnv::Writer::SettingsWindow, &error)) << error.toStdString();
        EXPECT_TRUE(env.saveChanges(*changes, RunEnv::Writer::SettingsWindow, &error)) << error.toStdString();
        // Reading back at once makes a store that did not keep the account fail here, and not
        // later as a send that cannot be explained.
        const MailSettings read = readMailSettings(env.installation());
        EXPECT_EQ(read.account.port, a.port);
        EXPECT_EQ(read.account.security, SmtpAccount::Security::Tls);
        EXPECT_EQ(read.account.password, kPassword);
    }
    // A destructor's body runs before the members are destroyed, so the global pointer is cleared
    // while keys still exists.
    ~MailInstallation() { secrets::setInstallationKeys(nullptr); }
};

} // namespace

TEST(Smtp, HtmlMailWithTwoAttachmentsAndBlindCopyOverTlsAndStartTls)
{
    for (const bool startTls : {false, true}) {
        SCOPED_TRACE(startTls ? "STARTTLS" : "TLS");
        FakeSmtpServer::Options o;
        o.startTls = startTls;
        // A new server for each mode, so exactly one recorded mail is expected in each pass.
        FakeSmtpServer server(o);
        const QString dir = qevra::test::freshDir(QStringLiteral("attach"));
        SmtpMail mail;
        mail.from = QStringLiteral("clerk@example.com");
        mail.to = QStringLiteral("王小明 <ming@example.com>; hr@example.com");
        mail.bcc = {mail.from};
        mail.subject = QStringLiteral("十一月薪資單");
        // The tag is in upper case and opens the body, and the mail goes out as text/html. The
        // plain-text test below has its tag further on and stays text/plain.
        mail.body = QStringLiteral("<HTML><body>您好 ☺</body></html>");
        // The third name is not ASCII and takes the encoded form checked below.
        mail.attachments = {file(dir, QStringLiteral("a.pdf"), "%PDF-a"), file(dir, QStringLiteral("b.pdf"), "%PDF-b"),
                            file(dir, QStringLiteral("王小明薪資單.pdf"), "%PDF-c")};

        const SmtpResult r = SmtpClient().send(accountOf(server, o), mail);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        const QList<FakeSmtpServer::Mail> got = server.mails();
        ASSERT_EQ(got.size(), 1);
        const FakeSmtpServer::Mail &m = got.first();
        EXPECT_EQ(m.authUser, u"clerk@example.com");
        EXPECT_EQ(m.mailFrom, u"clerk@example.com");
        // The envelope lists the bare addresses of To in their order, then the blind copy; the
        // display name is dropped.
        EXPECT_EQ(m.rcptTo, (QStringList{QStringLiteral("ming@example.com"), QStringLiteral("hr@example.com"),
                                         QStringLiteral("clerk@example.com")}));
        const QByteArray data = m.data;
        // Six characters of three UTF-8 bytes make 18 bytes, or 24 base64 characters. With the 12
        // characters around them that is 36, which fits in one encoded word.
        EXPECT_TRUE(data.contains("Subject: =?UTF-8?B?" + QStringLiteral("十一月薪資單").toUtf8().toBase64() + "?="));
        EXPECT_FALSE(data.contains("Bcc:")) << "the blind copy is in the envelope only";
        EXPECT_TRUE(data.contains("To: =?UTF-8?B?" + QStringLiteral("王小明").toUtf8().toBase64()
                                  + "?= <ming@example.com>, hr@example.com\r\n"));
        EXPECT_TRUE(data.contains("Content-Type: text/html; charset=UTF-8"));
        EXPECT_TRUE(data.contains("filename=\"a.pdf\""));
        EXPECT_TRUE(data.contains("filename=\"b.pdf\""));
        const QByteArray chinese = QStringLiteral("王小明薪資單.pdf").toUtf8();
        // The name is written twice: as a base64 encoded word, and percent-encoded in filename*
        // for readers that know the extended form.
        EXPECT_TRUE(data.contains("filename=\"=?UTF-8?B?" + chinese.toBase64() + "?=\"; filename*=UTF-8''"
                                  + chinese.toPercentEncoding()))
            << "a Chinese file name travels encoded";
        // Six bytes give eight base64 characters without padding, so the text can be searched for
        // as it stands.
        EXPECT_TRUE(data.contains(QByteArray("%PDF-a").toBase64()));
        EXPECT_TRUE(data.contains(QByteArray("%PDF-b").toBase64()));
        EXPECT_FALSE(server.transcript().contains(kPassword)) << "the password travels only base64 inside TLS";
    }
}

TEST(Smtp, PlainBodyAndTheServersCertificateIsChecked)
{
    FakeSmtpServer server;
    SmtpMail mail{QStringLiteral("clerk@example.com"), QStringLiteral("a@example.com"), {}, QStringLiteral("Hi"),
                  QStringLiteral("line 1\nhtml later: <html>"), {}};
    SmtpAccount a = accountOf(server);
    // This send has to succeed first: it proves the account good, so the later failure can come
    // only from the cleared certificate file.
    ASSERT_TRUE(SmtpClient().send(a, mail).ok);
    EXPECT_TRUE(server.mails().value(0).data.contains("Content-Type: text/plain; charset=UTF-8"));
    EXPECT_TRUE(server.mails().value(0).data.contains("Subject: Hi\r\n"));

    a.caFile.clear(); // the system's certificates do not know ours
    const SmtpResult r = SmtpClient().send(a, mail);
    EXPECT_FALSE(r.ok);
    // A refused certificate counts as a failure of the sending step, unlike the refusals before
    // any connection in the next test.
    EXPECT_EQ(r.step, SmtpResult::Step::Send);
    // Still the one mail of the first send.
    EXPECT_EQ(server.mails().size(), 1);
}

TEST(Smtp, LineBreaksAndBadServersAreRefusedBeforeAnyConnection)
{
    FakeSmtpServer server;
    const SmtpAccount good = accountOf(server);
    const SmtpMail base{QStringLiteral("clerk@example.com"), QStringLiteral("a@example.com"), {},
                        QStringLiteral("Subject"), QStringLiteral("body"), {}};
    struct Case {
        const char *what;
        SmtpMail mail;
        QString server;
    };
    // Changes a copy of the good mail, so each case differs from it in one point only.
    auto with = [&](auto change) {
        SmtpMail m = base;
        change(m);
        return m;
    };
    const Case cases[] = {
        {"sender", with([](SmtpMail &m) { m.from += QStringLiteral("\r\nRCPT TO:<x@evil>"); }), good.server},
        {"recipient", with([](SmtpMail &m) { m.to += QStringLiteral("\nBcc: x@evil"); }), good.server},
        {"subject", with([](SmtpMail &m) { m.subject += QStringLiteral("\r\nBcc: x@evil"); }), good.server},
        {"bcc", with([](SmtpMail &m) { m.bcc = {QStringLiteral("a@b\n")}; }), good.server},
        {"no recipient", with([](SmtpMail &m) { m.to = QStringLiteral(" ; "); }), good.server},
        {"two senders", with([](SmtpMail &m) { m.from = QStringLiteral("a@b.c, d@e.f"); }), good.server},
        {"server with a path", base, QStringLiteral("localhost/x")},
        {"server with a user", base, QStringLiteral("u@localhost")},
        {"no server", base, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SmtpAccount a = good;
        // The port stays that of the running server, so a bad mail that got through to localhost
        // would show in the transcript.
        a.server = c.server;
        const SmtpResult r = SmtpClient().send(a, c.mail);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.step, SmtpResult::Step::Send);
    }
    EXPECT_TRUE(server.transcript().isEmpty());
}

TEST(Smtp, AddressLists)
{
    // The comma inside the quoted name does not separate. Outside quotes both semicolon and comma
    // do, and the empty entry between two commas is dropped, which leaves three addresses.
    EXPECT_EQ(mailAddresses(QStringLiteral("\"Wang, Ming\" <ming@example.com>; b@example.com,, <c@example.com>")),
              (QStringList{QStringLiteral("ming@example.com"), QStringLiteral("b@example.com"), QStringLiteral("c@example.com")}));
    // A plain ASCII subject passes unchanged, without an encoded word.
    EXPECT_EQ(encodedSubject(QStringLiteral("Pay 11")), QByteArray("Pay 11"));
    // Long subjects are cut into encoded words between characters.
    const QByteArray long_ = encodedSubject(QString(40, QChar(0x85AA)));
    for (const QByteArray &word : long_.split('\n')) {
        const QByteArray w = word.trimmed();
        ASSERT_TRUE(w.startsWith("=?UTF-8?B?") && w.endsWith("?=")) << w.constData();
        // Ten characters of prefix and two of suffix are taken off. Every character here has three
        // bytes, so a length divisible by three in each word means that no cut falls inside a
        // character.
        EXPECT_EQ(QByteArray::fromBase64(w.mid(10, w.size() - 12)).size() % 3, 0) << "whole characters";
    }
}

// A display name keeps its quoted string closed, whatever it ends with.
TEST(Smtp, DisplayNamesStayQuoted)
{
    FakeSmtpServer server;
    SmtpMail mail;
    // The name ends in a single backslash. Put between quotes as it is, it would escape the
    // closing quote, so the header must show it doubled.
    mail.from = QStringLiteral("Pay Office\\ <clerk@example.com>");
    // This name arrives quoted, with its inner quotes escaped, and must leave in the same form,
    // not escaped a second time.
    mail.to = QStringLiteral("\"Wang \\\"Ming\\\"\" <ming@example.com>");
    mail.subject = QStringLiteral("Pay");
    mail.body = QStringLiteral("Hello");
    const SmtpResult r = SmtpClient().send(accountOf(server), mail);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_EQ(server.mails().size(), 1);
    const QByteArray data = server.mails().first().data;
    EXPECT_TRUE(data.contains("From: \"Pay Office\\\\\" <clerk@example.com>\r\n")) << data.constData();
    EXPECT_TRUE(data.contains("To: \"Wang \\\"Ming\\\"\" <ming@example.com>\r\n")) << data.constData();
}

TEST(Smtp, OneBareAddress)
{
    // Spaces around the address are tolerated, and so are a dot and a plus sign before the @.
    for (const char *one : {"a@example.com", " a.b+c@mail.example.com "})
        EXPECT_TRUE(isSingleAddress(QString::fromLatin1(one))) << one;
    // Stricter than mailAddresses: even the form with a name, "A <a@x>", is refused, because
    // nothing may stand around the address. Two addresses fail whether a semicolon, a comma or a
    // space parts them.
    for (const char *not_ : {"", "a", "a@x;b@evil.example", "a@x, b@evil.example", "a@x b@evil.example",
                             "A <a@x>", "a@b@c", "\"a\"@x", "a@x\\", "(c)a@x"})
        EXPECT_FALSE(isSingleAddress(QString::fromLatin1(not_))) << not_;
}

TEST(Smtp, CarrayAndAttachmentLists)
{
    // The result has exactly as many entries as asked for; missing ones are filled with empty
    // strings.
    EXPECT_EQ(M_Carray(QStringLiteral("x;y"), QStringLiteral(";"), 4),
              (QStringList{QStringLiteral("x"), QStringLiteral("y"), QString(), QString()}));
    // The separator is trimmed before use, so " ; " splits at a bare semicolon, and two in a row
    // give an empty entry.
    EXPECT_EQ(M_Carray(QStringLiteral("a;;b"), QStringLiteral(" ; "), 3),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    // An empty separator means a space. The two spaces before c give an empty third entry.
    EXPECT_EQ(M_Carray(QStringLiteral("a b  c"), QString(), 4),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}));
    // Entries past the count are dropped, and the spaces inside an entry are kept.
    EXPECT_EQ(M_Carray(QStringLiteral(" p ,q"), QStringLiteral(","), 1), QStringList{QStringLiteral(" p ")});

    const QString dir = qevra::test::freshDir(QStringLiteral("list"));
    const QString a = file(dir, QStringLiteral("a.pdf"), "a"), b = file(dir, QStringLiteral("b.pdf"), "b");
    const QString missing = QDir(dir).filePath(QStringLiteral("gone.pdf"));
    struct Case {
        QString argument;
        QStringList files;
    };
    // An empty or blank entry ends the list, so b is lost after ";;" and after "; ;". A file that
    // does not exist is only skipped, and b after it is still taken.
    const Case cases[] = {
        {QString(), {}},
        {a, {a}},
        {missing, {}},
        {a + u';' + b, {a, b}},
        {a + u';' + b + u';', {a, b}},
        {a + QStringLiteral(";;") + b, {a}},
        {a + u';' + missing + u';' + b, {a, b}},
        {a + QStringLiteral("; ;") + b, {a}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mailAttachments(c.argument), c.files) << c.argument.toStdString();
    QStringList many;
    for (int i = 0; i < 120; ++i)
        many << file(dir, QStringLiteral("f%1.txt").arg(i), "x");
    // Of 120 existing files 99 are kept, the most a mail takes.
    EXPECT_EQ(mailAttachments(many.join(u';')).size(), 99);
}

TEST(Smtp, SendMailByGmailWithTheStoresAccount)
{
    FakeSmtpServer server;
    MailInstallation home(server);
    // Started after the installation is set up, so the captured lines are those of the sending.
    LogCapture log;
    const QString dir = qevra::test::freshDir(QStringLiteral("gm"));
    const QString a = file(dir, QStringLiteral("a.pdf"), "AAAA"), b = file(dir, QStringLiteral("b.pdf"), "BBBB");

    // No user or password is given, so the login comes from the store. The double semicolon ends
    // the attachment list after a.pdf.
    EXPECT_TRUE(SendMailByGmail(QStringLiteral("clerk@example.com"), QStringLiteral("ming@example.com"),
                                QStringLiteral("薪資單"), QStringLiteral("本月薪資單如附件"), a + QStringLiteral(";;") + b));
    ASSERT_EQ(server.mails().size(), 1);
    const FakeSmtpServer::Mail m = server.mails().first();
    // The sender is added as a recipient without being asked for and gets a copy.
    EXPECT_EQ(m.rcptTo, (QStringList{QStringLiteral("ming@example.com"), QStringLiteral("clerk@example.com")}));
    EXPECT_TRUE(m.data.contains("filename=\"a.pdf\""));
    EXPECT_FALSE(m.data.contains("filename=\"b.pdf\""));
    ASSERT_EQ(home.boxes.shown().size(), 1);
    EXPECT_EQ(home.boxes.shown()[0].kind, u'S');
    EXPECT_EQ(home.boxes.shown()[0].title, u"傳送成功");
    EXPECT_EQ(home.boxes.shown()[0].message, QStringLiteral("郵件已傳送成功至\rming@example.com"));

    // The store holds the password sealed only.
    EXPECT_FALSE(qevra::test::readFile(home.env.installation().storeFile()).contains(kPassword));
    EXPECT_FALSE(log.all().contains(QString::fromLatin1(kPassword)));
}

TEST(Smtp, RefusedLoginReturnsFalseWithTheFailureBoxAndNoPassword)
{
    FakeSmtpServer server;
    MailInstallation home(server);
    LogCapture log;
    // Given as the last argument, it is used in place of the good password in the store, which is
    // why the server refuses the login.
    const QByteArray wrong = "Wr0ng-secret";
    EXPECT_FALSE(SendMailByGmail(QStringLiteral("clerk@example.com"), QStringLiteral("ming@example.com"),
                                 QStringLiteral("s"), QStringLiteral("b"), QString(),
                                 QStringLiteral("clerk@example.com"), wrong));
    EXPECT_EQ(server.refusedLogins(), 1);
    EXPECT_TRUE(server.mails().isEmpty());
    ASSERT_EQ(home.boxes.shown().size(), 1);
    const ScriptedMessages::Shown box = home.boxes.shown()[0];
    EXPECT_EQ(box.kind, u'W');
    EXPECT_EQ(box.title, u"傳送失敗");
    EXPECT_TRUE(box.message.startsWith(QStringLiteral("錯誤代號: ")));
    EXPECT_TRUE(box.message.contains(QStringLiteral("\r錯誤行號: ")));
    EXPECT_TRUE(box.message.contains(QStringLiteral("\r錯誤訊息: ")));
    // The label takes six characters with its colon and space. The code follows, right-aligned in
    // ten, so 67 stands after eight spaces.
    EXPECT_EQ(box.message.mid(6, 10), QString::number(67).rightJustified(10)) << "CURLE_LOGIN_DENIED";
    // Neither the password passed in nor the one in the store may show up.
    for (const QByteArray &secret : {wrong, kPassword}) {
        EXPECT_FALSE(box.message.contains(QString::fromLatin1(secret)));
        EXPECT_FALSE(log.all().contains(QString::fromLatin1(secret)));
    }
}

TEST(Smtp, StationWithoutTheKeyDoesNotSend)
{
    FakeSmtpServer server;
    MailInstallation home(server);
    // The path lies in a new folder where no key has been made, while the store's password was
    // sealed with the key of home.
    secrets::KeyFileProvider otherKeys(QDir(qevra::test::freshDir(QStringLiteral("otherkey"))).filePath(QStringLiteral("k")));
    secrets::setInstallationKeys(&otherKeys);
    EXPECT_FALSE(readMailSettings(home.env.installation()).passwordAvailable);
    EXPECT_FALSE(SendMailByGmail(QStringLiteral("clerk@example.com"), QStringLiteral("a@example.com"),
                                 QStringLiteral("s"), QStringLiteral("b")));
    // The failure comes before any connection, so no login with an empty password is tried.
    EXPECT_TRUE(server.transcript().isEmpty());
    ASSERT_EQ(home.boxes.shown().size(), 1);
    EXPECT_EQ(home.boxes.shown()[0].title, u"傳送失敗");
}
