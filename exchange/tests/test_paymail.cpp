// The payslip mail run without the window: file names, the checks before the
// run, the PDF per pay record, the encrypted archive and its passwords, the
// rows marked "X", on both back ends.
#include "exchange/paymail.h"
#include "database/database.h"
#include "output/xreport.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include <QFileInfo>
#include "testsupport/pdftext.h"
#include "testsupport/smtpserver.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"

#include <QDir>
#include <QFile>

#include <zip.h>

using namespace qevra;
using namespace qevra::exchange;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }
// The date mode of the current run, needed where an expected file name contains a date written by
// the run.
datetext::Mode run_mode() { return run().dateMode(); }

// Keeps every mail; fails the addresses listed, or refuses the login.
class RecordingSender : public MailSender {
public:
    QList<SmtpMail> mails;
    // Compared with the mail's whole address, not with the employee number.
    QStringList refused;
    bool refuseLogin = false;
    SmtpResult send(const SmtpMail &mail) override
    {
        // Recorded before the outcome is decided, so mails holds the failed attempts too. Tests
        // use its size to count how often the run tried to send.
        mails.append(mail);
        SmtpResult r;
        if (refuseLogin) {
            // A refused login sets a code as well as the server's reply, while a refused mailbox
            // sets only the reply. The run has to tell them apart: the first affects every mail,
            // the second one address.
            r.code = 67;
            r.response = 535;
            r.message = u"login denied"_s;
        } else if (refused.contains(mail.to)) {
            r.response = 550;
            r.message = u"mailbox unavailable"_s;
        } else {
            r.ok = true;
        }
        return r;
    }
};

// The text of a zip's one entry opened with `password`; nullopt when it does not open.
std::optional<QByteArray> zipEntry(const QString &path, const char *password)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return std::nullopt;
    // Only entry 0 is read, as an archive is expected to hold a single payslip. A wrong password
    // makes this call fail, which ends in nullopt.
    zip_file_t *f = zip_fopen_index_encrypted(z, 0, 0, password);
    if (!f) {
        // zip_discard() closes the archive without writing anything back, which suits a file
        // opened read-only.
        zip_discard(z);
        return std::nullopt;
    }
    QByteArray out, buf(65536, '\0');
    zip_int64_t n;
    // zip_fread() gives the number of bytes read, 0 at the end and a negative value on an error.
    // After the loop n therefore tells a complete read from a broken one, and a partial text is
    // never returned.
    while ((n = zip_fread(f, buf.data(), buf.size())) > 0)
        out.append(buf.constData(), n);
    const bool ok = n == 0;
    zip_fclose(f);
    zip_discard(z);
    return ok ? std::optional(out) : std::nullopt;
}

TEST(PayMailNames, PatternsCleanTheirParts)
{
    // Pattern 0 uses the record number alone, 1 adds name and month, 2 adds employee number and
    // month. Path and wildcard characters are dropped from each part: ../E:1 becomes E1 and
    // ..\..\x becomes x, so a name cannot lead out of the folder. Blanks around a part go too, and
    // an empty month still keeps its hyphen, as in P1-E1-.pdf.
    struct Case {
        char pattern;
        const char *tradeno, *salesno, *name, *month, *file;
    } cases[] = {
        {'0', "P000123", "E01", "王小明", "011301", "P000123.pdf"},
        {'1', "P000123", "E01", "王小明", "011301", "P000123-王小明-011301.pdf"},
        {'2', "P000123", "E01", "王小明", "011301", "P000123-E01-011301.pdf"},
        {'2', "P1", "../E:1", "x", "", "P1-E1-.pdf"},
        {'1', "P\\2", "E", "a/b*c?\"<>|", " 01 ", "P2-abc-01.pdf"},
        {'0', "..\\..\\x", "", "", "", "x.pdf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(payslipFileName(QChar(c.pattern), QString::fromUtf8(c.tradeno), QString::fromUtf8(c.salesno),
                                  QString::fromUtf8(c.name), QString::fromUtf8(c.month)),
                  QString::fromUtf8(c.file))
            << c.tradeno << " " << c.pattern;
    // Both numbers are padded with blanks to a width of five.
    EXPECT_EQ(payMailProgress(3, 1), u"傳送郵件中,共    3筆/目前第    1筆"_s);
}

// Fixture for the mail run without its window. SetUp() stores three employees with one pay record
// each; rows(), request() and settings() build what the window would hand over, and a test changes
// single values in them before calling prepare() and send().
class PayMail : public qevra::ui::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (!db)
            return;
        tables({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SALES", "SITEM", "JOBGRADE", "DEPT"});
        folder = qevra::test::freshDir();
        insert("SITEM", {{"sitemno", "A01"}, {"itemname", "本薪"}, {"itemtype", "A"}});
        insert("SITEM", {{"sitemno", "B01"}, {"itemname", "勞保費"}, {"itemtype", "B"}});
        employee("E01", "王小明", "A123456789");
        employee("E02", "陳大文", "B223456789");
        // E03 has no identity number on purpose: where that number is the archive password, this
        // employee's row has to fail.
        employee("E03", "林小美", "");
        record("P000123", "E01", 5000, 500);
        record("P000124", "E02", 7000, 700);
        record("P000125", "E03", 9000, 900);
    }
    // The address is made from the employee number in the same way as in rows(), so both sides
    // agree.
    void employee(const char *no, const char *name, const char *idno)
    {
        insert("SALES", {{"salesno", no}, {"salesname", QString::fromUtf8(name)}, {"idno", idno}, {"deptno", "D1"},
                         {"startdate", QDate(2020, 1, 1)}, {"email", QStringLiteral("%1@example.com").arg(no)}});
    }
    // Writes a record whose totals fit its lines: with 5000 added and 500 deducted the amount is
    // 4500. The date lies inside the period that request() selects.
    void record(const char *no, const char *emp, int add, int ded)
    {
        const QDate d(2025, 5, 5);
        insert("PAYITEMA", {{"tradeno", no}, {"tradedate", d}, {"salesno", emp}, {"sitemno", "A01"},
                            {"price", num(add)}, {"tradeqty", num(1)}, {"pmonth", "01140500"}});
        insert("PAYITEMB", {{"tradeno", no}, {"tradedate", d}, {"salesno", emp}, {"sitemno", "B01"},
                            {"price", num(ded)}, {"tradeqty", num(1)}, {"pmonth", "01140500"}});
        insert("PAY", {{"tradeno", no}, {"tradedate", d}, {"salesno", emp}, {"deptno", "D1"}, {"pmonth", "01140500"},
                       {"amounta", num(add)}, {"amountb", num(ded)}, {"amount", num(add - ded)},
                       {"tamount", num(add - ded)}});
    }
    // The rows match the stored records one to one and are all ticked, so an unchanged list is one
    // that can be sent in full.
    std::vector<PayMailRow> rows() const
    {
        std::vector<PayMailRow> out;
        const char *data[][3] = {{"E01", "王小明", "P000123"}, {"E02", "陳大文", "P000124"}, {"E03", "林小美", "P000125"}};
        for (auto &d : data) {
            PayMailRow r;
            r.salesno = QString::fromUtf8(d[0]);
            r.salesname = QString::fromUtf8(d[1]);
            r.tradeno = QString::fromUtf8(d[2]);
            r.email = r.salesno + u"@example.com"_s;
            r.send = true;
            out.push_back(r);
        }
        return out;
    }
    PayMailRequest request() const
    {
        PayMailRequest q;
        q.selection.period.from = QDate(2025, 5, 1);
        q.selection.period.to = QDate(2025, 5, 31);
        q.selection.period.salesTo = u"ZZZ"_s;
        q.selection.period.deptTo = u"ZZZ"_s;
        q.subject = u"五月薪資單"_s;
        // The single carriage return is intended; a test below expects it to arrive as a proper
        // line end.
        q.body = u"您好\r請查收"_s;
        q.from = u"clerk@example.com"_s;
        return q;
    }
    // The password source is 0 for one fixed password, 1 for the employee number, 2 for the
    // identity number and 3 for the verification code. It matters only when archive is true.
    // folder is read at the time of the call, so a test that changes folder must do so first.
    PayMailSettings settings(bool archive = false, char source = '0') const
    {
        PayMailSettings s;
        s.folder = folder;   // without its separator
        s.archive = archive;
        s.passwordSource = QChar(source);
        return s;
    }
    output::ReportDriver driver() const
    {
        // The report services work in fresh directories of their own, so nothing they write turns
        // up among the payslips in folder.
        return output::ReportDriver(
            output::defaultReportServices({qevra::test::freshDir()}, QString(), qevra::test::freshDir()));
    }
    // The payslips and archives (the run's log beside them aside).
    QStringList files() const
    {
        // Sorted by name, so tests can compare the list directly.
        return QDir(folder).entryList({u"*.pdf"_s, u"*.zip"_s}, QDir::Files, QDir::Name);
    }

    QString folder;
};

TEST_P(PayMail, ChecksComeBeforeAnythingChanges)
{
    // One failing check per case, each with its own message. A line break in the subject is
    // refused because in a mail the text after it would start a new header line.
    struct Case {
        const char *subject, *body;
        bool tick;
        const char *message;
    } cases[] = {
        {"  ", "text", true, "主旨不可為空白"},
        {"s", " \r\n ", true, "發送內容不可為空白"},
        {"s", "text", false, "傳送資料未建立!"},
        {"a\r\nBcc: x@y", "text", true, "主旨不可含換行"},
    };
    for (const Case &c : cases) {
        UiEnv ui;
    ui.flag(261, "0");
        ui.flag(261, "0");
        PayMailRequest q = request();
        q.subject = QString::fromUtf8(c.subject);
        q.body = QString::fromUtf8(c.body);
        auto r = rows();
        for (PayMailRow &row : r)
            row.send = c.tick;
        PayMailRun run(*db, settings(), {});
        EXPECT_FALSE(run.prepare(q, r)) << c.message;
        EXPECT_EQ(ui.messages(), QStringList{QString::fromUtf8(c.message)});
        // The text checks run before the list is reduced: when one of them fails the three rows
        // are still there. Only the case without any tick gets as far as dropping rows and ends
        // with none.
        EXPECT_EQ(r.size(), c.tick ? 3u : 0u);
    }

    // Rows without employee, address or tick are dropped, not marked.
    UiEnv ui;
    ui.flag(261, "0");
    // Each of the four rows tests one condition: no address, no tick, complete, no employee. Only
    // the complete one, E03, may remain, and no message is shown since there is still something to
    // send.
    auto r = rows();
    r[0].email = u" "_s;
    r[1].send = false;
    PayMailRow blank;
    blank.send = true;
    blank.email = u"x@example.com"_s;
    r.push_back(blank);
    PayMailRun run(*db, settings(), {});
    ASSERT_TRUE(run.prepare(request(), r));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].salesno, u"E03"_s);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_P(PayMail, EachRowGetsItsOwnPayslipAndAFailedRowIsMarked)
{
    UiEnv ui;
    ui.flag(261, "0");
    auto r = rows();
    r[2].tradeno = u"P000123"_s;   // another employee's record: never mailed
    RecordingSender sender;
    // E02 fails only at the server, after its payslip was made. E03 above fails earlier, because
    // record P000123 belongs to E01. That is why two mails were tried and two PDFs exist, but no
    // P000125.pdf.
    sender.refused = {u"E02@example.com"_s};
    PayMailRun run(*db, settings(), {});
    PayMailRequest q = request();
    ASSERT_TRUE(run.prepare(q, r));
    QStringList progress;
    auto d = driver();
    const PayMailOutcome o = run.send(q, r, sender, d, [&](const QString &t) { progress << t; });
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'\n').toStdString() << o.stopMessage.toStdString();
    EXPECT_EQ(o.sent, 1);
    EXPECT_EQ(o.failed, 2);
    EXPECT_FALSE(o.stopped);
    EXPECT_EQ(r[0].okmark, u""_s);
    EXPECT_EQ(r[1].okmark, u"X"_s);
    EXPECT_EQ(r[2].okmark, u"X"_s);
    // Progress is reported for failing rows too, three calls for three rows.
    EXPECT_EQ(progress.size(), 3);
    EXPECT_EQ(progress.last(), u"傳送郵件中,共    3筆/目前第    3筆"_s);

    ASSERT_EQ(sender.mails.size(), 2);   // E01 and the refused E02
    const SmtpMail &m = sender.mails[0];
    EXPECT_EQ(m.to, u"E01@example.com"_s);
    EXPECT_TRUE(m.bcc.isEmpty());
    EXPECT_EQ(m.subject, u"五月薪資單"_s);
    // The lone carriage return from request() has become a full CR LF, as mail requires.
    EXPECT_EQ(m.body, u"您好\r\n請查收"_s);
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_EQ(m.attachments[0], folder + u"/P000123.pdf"_s);
    if (const QString shot = qEnvironmentVariable("QEVRA_EXCHANGE_SHOT"); !shot.isEmpty() && GetParam() == db::Backend::Sqlite) {
        // QFile::copy() does not overwrite, so a picture from an earlier run has to be removed
        // first.
        QFile::remove(shot + u"/payslip.pdf"_s);
        QFile::copy(m.attachments[0], shot + u"/payslip.pdf"_s);
    }
    // If the PDF cannot be read the text is empty, and the checks below fail and print it instead
    // of the test breaking off here.
    const QString text = qevra::test::pdfText(m.attachments[0]).value_or(QString());
    EXPECT_TRUE(text.contains(u"王小明"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"本薪"_s)) << text.toStdString();
    EXPECT_EQ(files(), (QStringList{u"P000123.pdf"_s, u"P000124.pdf"_s}));

    // Prepares a second attempt: the row that was sent loses its tick, and the rows marked X keep
    // theirs.
    tickFailedRows(r);
    EXPECT_FALSE(r[0].send);
    EXPECT_TRUE(r[1].send);
    EXPECT_TRUE(r[2].send);
    EXPECT_TRUE(PayMailRun::closingMessage(o, folder).contains(u"成功1筆,失敗2筆"_s));
}

// A refused login fails every mail: the run goes on, each row's payslip made
// and the row marked with that cause, the login not tried again.
TEST_P(PayMail, ARefusedLoginMarksEveryRowWithItsCause)
{
    UiEnv ui;
    ui.flag(261, "0");
    auto r = rows();
    RecordingSender sender;
    sender.refuseLogin = true;
    PayMailRun run(*db, settings(), {});
    auto d = driver();
    const PayMailOutcome o = run.send(request(), r, sender, d);
    EXPECT_FALSE(o.stopped);
    // everyMail holds the cause that applies to all mails. Once it is set the run stops sending,
    // which is why one attempt is recorded against three failures, but it goes on making payslips
    // and marking rows.
    EXPECT_FALSE(o.everyMail.isEmpty());
    EXPECT_EQ(sender.mails.size(), 1);
    EXPECT_EQ(o.failed, 3);
    ASSERT_EQ(o.failures.size(), 3u);
    for (const PayMailOutcome::Failure &f : o.failures)
        EXPECT_EQ(f.cause, o.everyMail) << f.salesno.toStdString();
    for (const PayMailRow &row : r)
        EXPECT_EQ(row.okmark, u"X"_s);
    EXPECT_EQ(files().size(), 3) << files().join(u',').toStdString();
    const QString closing = PayMailRun::closingMessage(o, folder);
    // The shared cause is told once in the closing text, not repeated for each of the three
    // employees.
    EXPECT_EQ(closing.count(o.everyMail), 1) << closing.toStdString();
}

TEST_P(PayMail, ArchivesOpenOnlyWithTheirPassword)
{
    // Without AES support in the zip library none of the cases below could work, so the test ends
    // here with a clear cause.
    ASSERT_TRUE(zipAesSupported());
    // With source 2, E03 has no identity number and gets no archive. With source 3 only E01 has a
    // verification code. The rows without a password are marked X and no mail goes out for them.
    struct Case {
        char source;
        std::optional<QByteArray> fixed;
        const char *passwords[3];   // per row; nullptr: the row is "X"
    } cases[] = {
        {'0', QByteArray("Fix-1234"), {"Fix-1234", "Fix-1234", "Fix-1234"}},
        {'2', std::nullopt, {"A123456789", "B223456789", nullptr}},
        {'3', std::nullopt, {"CODE-E01", nullptr, nullptr}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        // A fresh folder per case, because the file names repeat and archives of the previous case
        // would be counted again. It must be set before settings() copies it.
        folder = qevra::test::freshDir();
        UiEnv ui;
        ui.flag(261, "0");
        ui.boxes.answer(button::Yes);   // the guessable password, sent all the same
        PayMailPasswords pw;
        pw.fixed = c.fixed;
        ASSERT_TRUE(db->exec(u"UPDATE \"SALES\" SET \"password\" = ? WHERE salesno = ?"_s, {u"sealed-E01"_s, u"E01"_s}));
        // Turns the stored column value into the code. For employees without one it returns an
        // empty string, not nullopt, and the run has to treat that as having no password.
        pw.verificationCode = [](const QString &stored) -> std::optional<QString> {
            if (stored == u"sealed-E01")
                return u"CODE-E01"_s;
            return QString();
        };
        auto r = rows();
        RecordingSender sender;
        PayMailRun run(*db, settings(true, c.source), pw);
        ASSERT_TRUE(run.prepare(request(), r));
        auto d = driver();
        run.send(request(), r, sender, d);
        // Counts mails, while i counts rows. The two drift apart as soon as a row is marked X,
        // since such a row has no mail.
        int k = 0;
        for (int i = 0; i < 3; ++i) {
            if (!c.passwords[i]) {
                EXPECT_EQ(r[size_t(i)].okmark, u"X"_s) << i;
                continue;
            }
            EXPECT_EQ(r[size_t(i)].okmark, u""_s) << i;
            ASSERT_LT(k, sender.mails.size());
            const QString zip = sender.mails[k++].attachments.value(0);
            EXPECT_TRUE(zip.endsWith(u".zip"_s)) << zip.toStdString();
            // Shows that the archive is really encrypted; without this check an open archive would
            // pass the next one too.
            EXPECT_FALSE(zipEntry(zip, "wrong"));
            const auto pdf = zipEntry(zip, c.passwords[i]);
            ASSERT_TRUE(pdf) << i;
            // Checks the decrypted content and not only that the entry could be opened.
            EXPECT_TRUE(pdf->startsWith("%PDF"));
        }
        EXPECT_EQ(sender.mails.size(), k);
        // The archives stay, and a clear PDF only where no archive could be
        // made (the row is "X"); no password in any box.
        for (const QString &f : files()) {
            if (f.endsWith(u".zip"_s))
                continue;
            bool failedRow = false;
            for (const PayMailRow &row : r)
                failedRow = failedRow || (f.startsWith(row.tradeno) && row.okmark == u"X"_s);
            EXPECT_TRUE(failedRow) << f.toStdString();
        }
        for (const QString &m : ui.messages())
            EXPECT_FALSE(m.contains(u"Fix-1234"_s) || m.contains(u"CODE-E01"_s) || m.contains(u"A123456789"_s));
    }
}

// One password for all employees must be there and long enough before anything is mailed.
TEST_P(PayMail, AFixedPasswordNeedsItsLeastLength)
{
    // No password, an empty one and one of seven characters. Eight is the minimum, so Fix-1234 in
    // the test above is just long enough.
    for (const std::optional<QByteArray> &fixed :
         {std::optional<QByteArray>(), std::optional<QByteArray>(QByteArray()), std::optional<QByteArray>("Fix-123")}) {
        UiEnv ui;
        ui.flag(261, "0");
        PayMailPasswords pw;
        pw.fixed = fixed;
        auto r = rows();
        PayMailRun run(*db, settings(true, '0'), pw);
        EXPECT_FALSE(run.prepare(request(), r));
        ASSERT_EQ(ui.boxes.shown().size(), 1);
        EXPECT_EQ(ui.boxes.shown()[0].kind, u'S');
        EXPECT_TRUE(ui.messages()[0].contains(u"至少需8個字元"_s)) << ui.messages()[0].toStdString();
        // The refusal comes before the list is reduced, so the user's rows are kept.
        EXPECT_EQ(r.size(), 3u);
    }
}

TEST_P(PayMail, TheEmployeeNumberAsPasswordIsConfirmedFirst)
{
    // Answer 6 lets prepare() go on and 7 ends it. The question must come up exactly once either
    // way.
    for (int answer : {7, 6}) {
        UiEnv ui;
    ui.flag(261, "0");
        ui.flag(261, "0");
        ui.boxes.answer(answer);
        auto r = rows();
        PayMailRun run(*db, settings(true, '1'), {});
        EXPECT_EQ(run.prepare(request(), r), answer == 6);
        ASSERT_EQ(ui.boxes.shown().size(), 1);
        EXPECT_TRUE(ui.boxes.shown()[0].message.contains(u"員工代號"_s));
    }
}

TEST_P(PayMail, MailsReachTheServerOverTls)
{
    UiEnv ui;
    ui.flag(261, "0");
    test::FakeSmtpServer server;
    SmtpAccount account;
    account.server = u"localhost"_s;
    account.port = server.port();
    account.user = u"clerk@example.com"_s;
    account.password = "Pa55-word";
    // The sender is given the fake server's own CA file, which it needs to accept the certificate
    // of this connection.
    account.caFile = test::FakeSmtpServer::caFile();
    SmtpMailSender sender(account);
    auto r = rows();
    // E03 is taken out because source 2 needs an identity number; the two rows left can both be
    // sent.
    r.pop_back();
    PayMailSettings s = settings(true, '2');
    PayMailRun run(*db, s, {});
    auto d = driver();
    const PayMailOutcome o = run.send(request(), r, sender, d);
    EXPECT_EQ(o.sent, 2);
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 2);
    // Each mail goes to one recipient, so no employee sees another's address or payslip.
    ASSERT_EQ(mails[0].rcptTo.size(), 1);
    EXPECT_TRUE(mails[0].rcptTo[0].contains(u"E01@example.com"_s));
    ASSERT_EQ(mails[1].rcptTo.size(), 1);
    for (const auto &m : mails) {
        // The archive password must not travel with the archive: it is looked for in each mail
        // and, below, in the whole exchange with the server.
        EXPECT_FALSE(m.data.contains("A123456789"));
        EXPECT_TRUE(m.data.contains("\r\n"));
    }
    EXPECT_FALSE(server.transcript().contains("A123456789"));
}

TEST_P(PayMail, AllowanceSlipsOnePerEmployeeOfTheDocument)
{
    UiEnv ui;
    ui.flag(261, "0");
    tables({"WKPAY", "WKPITEM"});
    // Besides the types A and B there are + and the full-width －. The first must add to the slip's
    // total and the second must reduce it.
    insert("SITEM", {{"sitemno", "A02"}, {"itemname", "加給"}, {"itemtype", "+"}});
    insert("SITEM", {{"sitemno", "B09"}, {"itemname", "代扣"}, {"itemtype", "－"}});
    // The two documents differ only in number and givetype; 1 is refused below and 2 is accepted
    // for separate slips.
    insert("WKPAY", {{"tradeno", "W00012"}, {"givetype", num(1)}, {"datadate", QDate(2024, 1, 15)}});
    insert("WKPAY", {{"tradeno", "W00013"}, {"givetype", num(2)}, {"datadate", QDate(2024, 1, 15)}});
    // For E01 the slip shows 5000 + 2000 - 500 - 350 = 6150: the deduction and the tax both come
    // off. E02 has a single line of 100.
    struct Line {
        const char *emp, *item;
        int amount, tax;
    } lines[] = {{"E01", "A01", 5000, 0}, {"E01", "A02", 2000, 0}, {"E01", "B09", 500, 350}, {"E02", "A01", 100, 0}};
    for (const Line &l : lines)
        insert("WKPITEM", {{"tradeno", "W00013"}, {"salesno", l.emp}, {"sitemno", l.item}, {"payprice", num(l.amount)},
                           {"tax", num(l.tax)}, {"datadate", QDate(2024, 1, 15)}});

    EXPECT_EQ(AllowanceMailRun::documentRefusal(*db, u"W00012"_s), u"S 序號「W00012」發放方式不是獨立發放，請重新選取"_s);
    EXPECT_EQ(AllowanceMailRun::documentRefusal(*db, u" "_s), u"S 序號不可為空白"_s);
    EXPECT_EQ(AllowanceMailRun::documentRefusal(*db, u"W00013"_s), u""_s);
    // The upper ends ZZZ leave both ranges open. Four lines of two employees come back as two
    // rows.
    auto r = AllowanceMailRun::query(*db, u"W00013"_s, u""_s, u"ZZZ"_s, u""_s, u"ZZZ"_s);
    ASSERT_EQ(r.size(), 2u);   // one row per employee
    // The rows are ticked here because prepare() drops those without a tick.
    for (PayMailRow &row : r)
        row.send = true;
    AllowanceMailRun run(*db, settings(), {});
    ASSERT_TRUE(run.prepare(request(), r));
    RecordingSender sender;
    auto d = driver();
    const PayMailOutcome o = run.sendSlips(request(), u"W00013"_s, r, sender, d);
    EXPECT_EQ(o.sent, 2) << ui.messages().join(u'\n').toStdString();
    ASSERT_EQ(sender.mails.size(), 2);
    const QString pdf = sender.mails[0].attachments.value(0);
    EXPECT_EQ(QFileInfo(pdf).fileName(),
              u"W00013-王小明-"_s + allowanceFileDate(QDate(2024, 1, 15), run_mode()) + u".pdf"_s);
    const QString text = qevra::test::pdfText(pdf).value_or(QString());
    // The total is accepted with or without a thousands separator.
    EXPECT_TRUE(text.contains(u"6,150"_s) || text.contains(u"6150"_s)) << text.toStdString();
    // Unlike the pay exchange names, the full era year is used here: 2024 is year 113, giving
    // 1130115.
    EXPECT_EQ(allowanceFileDate(QDate(2024, 1, 15), datetext::Mode::TaiwanEra), u"1130115"_s);
    EXPECT_EQ(allowanceFileDate(QDate(2024, 1, 15), datetext::Mode::YearMonthDay), u"20240115"_s);
}

QEVRA_UI_BOTH_BACKENDS(PayMail);

} // namespace
