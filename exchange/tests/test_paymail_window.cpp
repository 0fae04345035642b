// mailsales driven offscreen on both back ends: the query, the checks, a run
// with one refused address, the re-mark button.
#include "exchange/paymailwindow.h"
#include "exchange/tests/scriptbutton.h"
#include "runtime/flags.h"
#include "runtime/installation.h"
#include "runtime/runenv.h"
#include "runtime/secrets.h"
#include "runtime/smtp.h"
#include "testsupport/smtpserver.h"
#include "testsupport/testenv.h"
#include "ui/tests/uifixture.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTest>

using namespace qevra;
using namespace qevra::exchange;
using namespace Qt::StringLiterals;
using qevra::ui::test::StoreTest;
using qevra::ui::test::UiEnv;

namespace {

QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }

class Refusing : public MailSender {
public:
    explicit Refusing(QStringList *sent) : m_sent(sent) {}
    SmtpResult send(const SmtpMail &mail) override
    {
        *m_sent << mail.to;
        SmtpResult r;
        r.ok = mail.to != u"E02@example.com";
        r.response = r.ok ? 250 : 550;
        return r;
    }

private:
    QStringList *m_sent;
};

class PayMailWindows : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        tables({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SALES", "SITEM", "JOBGRADE", "DEPT", "WKPAY", "WKPITEM"});
        insert("SITEM", {{"sitemno", "A01"}, {"itemname", "本薪"}, {"itemtype", "A"}});
        insert("DEPT", {{"deptno", "D1"}, {"deptname", "業務部"}});
        const char *names[] = {"王小明", "陳大文", "林小美"};
        for (int i = 0; i < 3; ++i) {
            const QString no = QStringLiteral("E0%1").arg(i + 1), trade = QStringLiteral("P00012%1").arg(i + 3);
            insert("SALES", {{"salesno", no}, {"salesname", QString::fromUtf8(names[i])}, {"deptno", "D1"},
                             {"email", no + u"@example.com"_s}});
            insert("PAYITEMA", {{"tradeno", trade}, {"tradedate", QDate(2025, 5, 5)}, {"salesno", no}, {"sitemno", "A01"},
                                {"price", num(5000)}, {"tradeqty", num(1)}});
            insert("PAY", {{"tradeno", trade}, {"tradedate", QDate(2025, 5, 5)}, {"salesno", no}, {"deptno", "D1"},
                           {"amounta", num(5000)}, {"amount", num(5000)}, {"tamount", num(5000)}});
        }
        ui::windowServices().database = [this] { return db; };
        previous = QDir::currentPath();
        QDir::setCurrent(qevra::test::freshDir());   // the files' folder when none is set
    }
    void TearDown() override
    {
        QDir::setCurrent(previous);
        ui::windowServices().database = nullptr;
        StoreTest::TearDown();
    }
    QString previous;
};

TEST_P(PayMailWindows, QueryTickMailAndTickTheFailedRow)
{
    UiEnv ui;
    ui.env._xformrgb = 0xE8E8E8;
    ui.env._xtoday = QDate(2025, 5, 20);
    ui.flag(248, "0");
    ui.flag(261, "0");
    auto *w = new PayMailWindow;
    QStringList sent;
    w->makeSender = [&] { return std::make_unique<Refusing>(&sent); };
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 22));
    EXPECT_EQ(w->windowTitle(), u"薪資郵件發送作業"_s);

    w->Pchoice_x1->xbeginno->setValue(QVariant());
    w->Pchoice_x1->xendno->setValue(QVariant());
    w->Scmdbtn3->click();
    EXPECT_EQ(ui.messages().last(), u"發薪日期不可為空白"_s);
    w->Pchoice_x1->xbeginno->setValue(QDate(2025, 5, 1));
    w->Pchoice_x1->xendno->setValue(QDate(2025, 5, 31));
    w->Scmdbtn3->click();
    ASSERT_EQ(w->Xbrowse1->rowCount(), 3);
    EXPECT_EQ(w->Xbrowse1->item(0, 1)->text(), u"王小明"_s);
    EXPECT_EQ(w->Xbrowse1->item(0, 3)->text(), u"業務部"_s);

    w->Getkey2->setValue(u"五月薪資單"_s);
    w->Textget1->setValue(u"請查收"_s);
    w->Scmdbtn6->click();
    EXPECT_EQ(ui.messages().last(), u"傳送資料未建立!"_s);
    EXPECT_EQ(w->Xbrowse1->rowCount(), 3);   // nothing removed on a refusal
    w->allbtn->click();
    if (const QString shot = qEnvironmentVariable("QEVRA_EXCHANGE_SHOT"); !shot.isEmpty() && GetParam() == db::Backend::Sqlite) {
        QTest::qWaitForWindowExposed(w);
        w->grab().save(shot + QStringLiteral("/mailsales.png"));
    }
    w->Scmdbtn6->click();
    EXPECT_EQ(sent.size(), 3);
    EXPECT_TRUE(ui.messages().last().contains(u"成功2筆,失敗1筆"_s)) << ui.messages().last().toStdString();
    EXPECT_EQ(w->Xbrowse1->item(1, 9)->text(), u"X"_s);
    EXPECT_EQ(w->Xbrowse1->item(0, 9)->text(), u""_s);
    w->failedbtn->click();
    const auto r = w->rows();
    EXPECT_FALSE(r[0].send);
    EXPECT_TRUE(r[1].send);
    EXPECT_FALSE(r[2].send);
    EXPECT_TRUE(QFile::exists(QDir::current().filePath(u"P000123.pdf"_s)));
    w->release();
}

TEST_P(PayMailWindows, AllowanceSlipsByDocument)
{
    UiEnv ui;
    ui.env._xformrgb = 0xE8E8E8;
    ui.flag(261, "0");
    insert("WKPAY", {{"tradeno", "W00012"}, {"givetype", num(1)}});
    insert("WKPAY", {{"tradeno", "W00013"}, {"givetype", num(2)}, {"datadate", QDate(2024, 1, 15)}});
    for (const char *emp : {"E01", "E01", "E03"})
        insert("WKPITEM", {{"tradeno", "W00013"}, {"salesno", emp}, {"sitemno", "A01"}, {"payprice", num(100)}});
    // The employee and department ranges (the department the employee is in now).
    struct Range {
        const char *salesTo, *deptTo;
        size_t rows;
    } ranges[] = {{"E03", "D1", 2}, {"E01", "D1", 1}, {"E03", "C9", 0}};
    for (const Range &r : ranges)
        EXPECT_EQ(AllowanceMailRun::query(*db, u"W00013"_s, u""_s, QString::fromLatin1(r.salesTo), u""_s,
                                          QString::fromLatin1(r.deptTo)).size(), r.rows)
            << r.salesTo << " " << r.deptTo;
    auto *w = new PayMailWindow(true);
    QStringList sent;
    w->makeSender = [&] { return std::make_unique<Refusing>(&sent); };
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 23));
    EXPECT_EQ(w->windowTitle(), u"津貼薪資郵件發送作業"_s);
    w->Scmdbtn3->click();
    EXPECT_EQ(ui.messages().last(), u"序號不可為空白"_s);
    w->Fgetkey1->setValue(u"W00012"_s);
    w->Scmdbtn3->click();
    EXPECT_EQ(ui.messages().last(), u"序號「W00012」發放方式不是獨立發放，請重新選取"_s);
    w->Fgetkey1->setValue(u"W00013"_s);
    w->Scmdbtn3->click();
    ASSERT_EQ(w->Xbrowse1->rowCount(), 2);
    w->allbtn->click();
    w->Getkey2->setValue(u"津貼"_s);
    w->Textget1->setValue(u"請查收"_s);
    w->Fgetkey1->setValue(u"W00012"_s);   // the document of the query is mailed
    w->Scmdbtn6->click();
    EXPECT_EQ(sent, (QStringList{u"E01@example.com"_s, u"E03@example.com"_s}));
    EXPECT_TRUE(ui.messages().last().contains(u"成功2筆,失敗0筆"_s)) << ui.messages().last().toStdString();
    w->release();
}

// Runs a query of May, ticks every row and presses "E-Mail".
void mailAll(PayMailWindow *w)
{
    w->Pchoice_x1->xbeginno->setValue(QDate(2025, 5, 1));
    w->Pchoice_x1->xendno->setValue(QDate(2025, 5, 31));
    w->Scmdbtn3->click();
    w->allbtn->click();
    w->Getkey2->setValue(u"五月薪資單"_s);
    w->Textget1->setValue(u"請查收"_s);
    w->Scmdbtn6->click();
}

// An address field holding a list would send the payslip to every address in it.
TEST_P(PayMailWindows, ARowWithMoreThanOneAddressStopsTheRunNamingTheEmployee)
{
    for (const char *field : {"E02@example.com;thief@evil.example", "E02@example.com, thief@evil.example",
                              "E02@example.com thief@evil.example", "Boss <thief@evil.example>"}) {
        SCOPED_TRACE(field);
        UiEnv ui;
        ui.flag(261, "0");
        ui::windowServices().database = [this] { return db; };   // the last test environment reset them
        ASSERT_TRUE(db->exec(u"UPDATE \"SALES\" SET email = ? WHERE salesno = 'E02'"_s, {QString::fromLatin1(field)}));
        auto *w = new PayMailWindow;
        QStringList sent;
        w->makeSender = [&] { return std::make_unique<Refusing>(&sent); };
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 22));
        mailAll(w);
        EXPECT_TRUE(sent.isEmpty());
        ASSERT_FALSE(ui.messages().isEmpty());
        EXPECT_TRUE(ui.messages().last().contains(u"員工E02"_s)) << ui.messages().last().toStdString();
        EXPECT_EQ(w->Xbrowse1->rowCount(), 3);   // nothing removed on a refusal
        EXPECT_TRUE(QDir::current().entryList(QDir::Files).isEmpty());
        w->release();
    }
}

// Two pay records of one employee in one period each keep an archive of
// their own; a PDF goes only once its archive reads back, so an employee
// whose archive cannot be made keeps the PDF.
TEST_P(PayMailWindows, EachPayRecordKeepsItsOwnArchive)
{
    UiEnv ui;
    ui.flag(261, "0");
    setNmark(ui.env, u"7", 71, u"1");   // archives
    setNmark(ui.env, u"7", 66, u"2");   // the ID number as password
    ASSERT_TRUE(db->exec(u"UPDATE \"SALES\" SET idno = 'A123456789' WHERE salesno = 'E01'"_s));
    ASSERT_TRUE(db->exec(u"UPDATE \"SALES\" SET idno = 'B223456789' WHERE salesno = 'E02'"_s));
    // E03 has no ID number: no archive can be made for it
    insert("PAYITEMA", {{"tradeno", "P000126"}, {"tradedate", QDate(2025, 5, 20)}, {"salesno", "E01"},
                        {"sitemno", "A01"}, {"price", num(800)}, {"tradeqty", num(1)}});
    insert("PAY", {{"tradeno", "P000126"}, {"tradedate", QDate(2025, 5, 20)}, {"salesno", "E01"}, {"deptno", "D1"},
                   {"amounta", num(800)}, {"amount", num(800)}, {"tamount", num(800)}});
    auto *w = new PayMailWindow;
    QStringList sent;
    w->makeSender = [&] { return std::make_unique<Refusing>(&sent); };
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 22));
    ui.boxes.answer(button::Yes);   // the ID number is easily guessed: sent all the same
    mailAll(w);
    ASSERT_GE(ui.boxes.shown().size(), 1);
    bool warned = false;
    for (const auto &b : ui.boxes.shown())
        warned = warned || (b.kind == u'Y' && b.message.contains(u"身分證號"_s));
    EXPECT_TRUE(warned);
    const QStringList files = QDir::current().entryList({u"*.pdf"_s, u"*.zip"_s}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{u"P000123-E01.zip"_s, u"P000124-E02.zip"_s, u"P000125.pdf"_s, u"P000126-E01.zip"_s}));
    EXPECT_EQ(sent, (QStringList{u"E01@example.com"_s, u"E01@example.com"_s, u"E02@example.com"_s}));
    EXPECT_EQ(w->Xbrowse1->item(3, 9)->text(), u"X"_s);   // E03
    w->release();
}

// The guessable passwords are confirmed first, and one password for all
// employees has a least length.
TEST_P(PayMailWindows, GuessablePasswordsAreConfirmedFirst)
{
    for (const char *source : {"2", "0"}) {
        SCOPED_TRACE(source);
        UiEnv ui;
        ui.flag(261, "0");
        ui::windowServices().database = [this] { return db; };
        setNmark(ui.env, u"7", 71, u"1");
        setNmark(ui.env, u"7", 66, QString::fromLatin1(source));
        auto *w = new PayMailWindow;
        QStringList sent;
        w->makeSender = [&] { return std::make_unique<Refusing>(&sent); };
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 22));
        ui.boxes.answer(button::No);
        mailAll(w);
        EXPECT_TRUE(sent.isEmpty());
        ASSERT_FALSE(ui.boxes.shown().isEmpty());
        const auto last = ui.boxes.shown().last();
        if (*source == '2') {
            EXPECT_EQ(last.kind, u'Y');
            EXPECT_TRUE(last.message.contains(u"身分證號"_s)) << last.message.toStdString();
        } else {
            // no fixed password stored: refused with its message, nothing asked
            EXPECT_EQ(last.kind, u'S');
            EXPECT_TRUE(last.message.contains(u"至少需8個字元"_s)) << last.message.toStdString();
        }
        w->release();
    }
}

// The mail account of an installation, as the mail page of the settings
// writes it: the password sealed with the installation's key.
struct MailHome {
    QString home = qevra::test::freshDir(QStringLiteral("mailhome"));
    secrets::KeyFileProvider keys{QDir(home).filePath(QLatin1String(secrets::kKeyFileName))};
    ScopedRunEnv env{Installation(home)};

    MailHome()
    {
        secrets::setInstallationKeys(&keys);
        env._xformrgb = RunEnv::kDefaultFormRgb;
        QString error;
        EXPECT_TRUE(env.saveStore(RunEnv::Writer::SettingsWindow, &error)) << error.toStdString();
    }
    ~MailHome() { secrets::setInstallationKeys(nullptr); }
    void account(const QString &server, int port, SmtpAccount::Security security, const QByteArray &password,
                 const QString &ca = qevra::test::FakeSmtpServer::caFile())
    {
        SmtpAccount a;
        a.server = server;
        a.port = port;
        a.security = security;
        a.user = u"clerk@example.com"_s;
        a.password = password;
        a.caFile = ca;
        const std::optional<StoreChanges> changes = mailSettingsChanges(env.installation(), a);
        ASSERT_TRUE(changes);
        QString error;
        ASSERT_TRUE(env.saveChanges(*changes, RunEnv::Writer::SettingsWindow, &error)) << error.toStdString();
    }
};

// A port of this machine nothing listens on.
quint16 closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

// A new folder for a run's files that fits the setting's 30 bytes whatever
// the temporary folder: under the current one, named relative to it.
QString runFolder()
{
    static int made = 0;
    const QString name = QStringLiteral("mailrun%1/").arg(++made);
    QDir().mkpath(name);
    return name;
}

QString logOf(const QString &folder)
{
    const QStringList logs = QDir(folder).entryList({u"paymail-*.log"_s}, QDir::Files);
    return logs.size() == 1 ? QString::fromUtf8(qevra::test::readFile(QDir(folder).filePath(logs.first()))) : QString();
}

// The run through the installation's own account against the test server: a
// wait of 00 seconds is none, every line of progress goes on without a key.
TEST_P(PayMailWindows, MailsGoToTheServerOfTheSettingsWithoutWaitingForAKey)
{
    qevra::test::FakeSmtpServer server;
    UiEnv ui;
    MailHome home;
    setNmark(home.env, u"", 261, u"0");
    setNmark(home.env, u"7", 67, u"00");
    home.account(u"localhost"_s, server.port(), SmtpAccount::Security::Tls, "Pa55-word");
    ui::windowServices().database = [this] { return db; };
    auto *w = new PayMailWindow;
    QStringList waits;
    w->pause = [&](const QString &text, int seconds) { waits << QStringLiteral("%1 %2").arg(text).arg(seconds); };
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 22));
    mailAll(w);
    ASSERT_EQ(server.mails().size(), 3) << ui.messages().join(u'\n').toStdString();
    EXPECT_EQ(server.mails()[0].authUser, u"clerk@example.com"_s);
    EXPECT_TRUE(ui.messages().last().contains(u"成功3筆,失敗0筆"_s)) << ui.messages().last().toStdString();
    EXPECT_TRUE(waits.isEmpty()) << waits.join(u',').toStdString();
    // A "D" line waits for a key or a click; the progress must not.
    QStringList progress;
    for (const auto &b : ui.boxes.shown()) {
        EXPECT_NE(b.kind, u'D') << b.message.toStdString();
        if (b.message.startsWith(u"傳送郵件中"_s))
            progress << b.message;
    }
    EXPECT_EQ(progress.size(), 3);
    EXPECT_EQ(logOf(QDir::currentPath()).count(u"\t成功"_s), 3);
    w->release();

    // Two seconds: both waits of every row, and still no key asked for.
    setNmark(home.env, u"7", 67, u"02");
    w = new PayMailWindow;
    w->pause = [&](const QString &text, int seconds) { waits << QStringLiteral("%1 %2").arg(text).arg(seconds); };
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 22));
    mailAll(w);
    EXPECT_EQ(server.mails().size(), 6);
    EXPECT_EQ(waits.size(), 6);
    EXPECT_EQ(waits.value(0), u"報表轉檔中 2"_s);
    EXPECT_EQ(waits.value(1), u"報表加密中 2"_s);
    w->release();
}

// A failure every row would meet (the server, its certificate, the login)
// marks each row with its cause and the run goes on: every payslip is made,
// the server is not tried again, and the closing box names the cause once
// above the rows; the log gives it on each row's line. The password is in
// neither.
TEST_P(PayMailWindows, AFailedRunNamesItsCauseInTheClosingBoxAndTheLog)
{
    qevra::test::FakeSmtpServer server;
    struct Case {
        const char *what;
        QString server;
        int port;
        QString ca;
        QByteArray password;
        const char16_t *cause;
    } cases[] = {
        {"host not found", u"no-such-host.invalid"_s, 465, qevra::test::FakeSmtpServer::caFile(), "Pa55-word", u"找不到郵件伺服器"},
        {"refused", u"localhost"_s, closedPort(), qevra::test::FakeSmtpServer::caFile(), "Pa55-word", u"郵件伺服器拒絕連線"},
        {"authentication", u"localhost"_s, server.port(), qevra::test::FakeSmtpServer::caFile(), "Wr0ng-word",
         u"郵件伺服器拒絕登入"},
        {"certificate", u"localhost"_s, server.port(), QString(), "Pa55-word", u"郵件伺服器的憑證無法驗證"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = runFolder();
        UiEnv ui;
        MailHome home;
        setNmark(home.env, u"", 261, u"0");
        setNmark(home.env, u"7", 35, folder);
        home.account(c.server, c.port, SmtpAccount::Security::Tls, c.password, c.ca);
        ui::windowServices().database = [this] { return db; };
        auto *w = new PayMailWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 22));
        mailAll(w);
        const QString cause = QString::fromUtf16(c.cause);
        const QStringList said = ui.messages();
        ASSERT_GE(said.size(), 2);
        const QString closing = said.last();
        EXPECT_TRUE(closing.contains(u"成功0筆,失敗3筆"_s)) << closing.toStdString();
        // The cause once, on its own line above the three rows.
        const qsizetype at = closing.indexOf(u'\r' + cause);
        EXPECT_TRUE(at > 0 && closing.indexOf(u"(3筆):\rE01 王小明 E01@example.com\rE02 陳大文 E02@example.com\rE03 林小美 E03@example.com"_s) > at)
            << closing.toStdString();
        EXPECT_EQ(closing.count(cause), 1) << closing.toStdString();
        for (const QString &box : said.mid(0, said.size() - 1))
            EXPECT_FALSE(box.contains(cause)) << "no box before the closing one: " << box.toStdString();
        const QString log = logOf(folder);
        EXPECT_TRUE(closing.contains(u"記錄檔"_s));
        EXPECT_EQ(log.count(u'\n'), 3) << log.toStdString();
        EXPECT_TRUE(log.contains(u"E01\t王小明\tE01@example.com\tP000123.pdf\t失敗\t"_s + cause)) << log.toStdString();
        EXPECT_EQ(log.count(u"\t失敗\t"_s + cause), 3) << log.toStdString();
        EXPECT_EQ(QDir(folder).entryList({u"*.pdf"_s}, QDir::Files).size(), 3) << "every payslip made";
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(w->Xbrowse1->item(r, 9)->text(), u"X"_s) << r;
        for (const QString &text : said + QStringList{log})
            EXPECT_FALSE(text.contains(QString::fromLatin1(c.password)));
        w->release();
    }
    EXPECT_TRUE(server.mails().isEmpty());
    EXPECT_EQ(server.refusedLogins(), 1) << "the login tried once, not once a row";
}

// Without TLS only to a relay on this machine; an account that cannot be
// used stops the run before any payslip is made.
TEST_P(PayMailWindows, APlainConnectionGoesOnlyToARelayOnThisMachine)
{
    qevra::test::FakeSmtpServer::Options relay;
    relay.relay = true;
    qevra::test::FakeSmtpServer server(relay);
    UiEnv ui;
    MailHome home;
    setNmark(home.env, u"", 261, u"0");
    home.account(u"127.0.0.1"_s, server.port(), SmtpAccount::Security::Plain, QByteArray());
    ui::windowServices().database = [this] { return db; };
    auto *w = new PayMailWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 22));
    mailAll(w);
    EXPECT_EQ(server.mails().size(), 3) << ui.messages().join(u'\n').toStdString();
    w->release();

    for (const QString &host : {u"mail.example.com"_s, QString()}) {
        ui.boxes.clear();
        const QString folder = runFolder();
        setNmark(home.env, u"7", 35, folder);
        home.account(host, server.port(), SmtpAccount::Security::Plain, QByteArray());
        w = new PayMailWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 22));
        mailAll(w);
        EXPECT_EQ(ui.messages().value(0), u"郵件設定不完整或不正確,請至進階參數設定的薪資郵件精靈設定伺服器、連接埠及帳號"_s)
            << host.toStdString();
        EXPECT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
        w->release();
    }
    EXPECT_EQ(server.mails().size(), 3);
}

// The adjust button's site script, shown only with the installation's marker file.
TEST_P(PayMailWindows, ScriptButtonOnlyWithTheMarkerFile)
{
    UiEnv ui;
    exchange::test::expectScriptButtonOnlyWithTheMarkerFile([] {
        auto *w = new PayMailWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 22));
        return w;
    });
}

QEVRA_UI_BOTH_BACKENDS(PayMailWindows);

} // namespace
