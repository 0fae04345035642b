#pragma once
// The payslip mail run of mailsales, without widgets: each ticked row's
// payslip (its own pay record's lines and totals) rendered to a PDF, packed
// into an AES-256 zip when the archive option is on, and mailed to the row's
// one address through a MailSender.
//
//   std::vector<PayMailRow> rows = ...;             // the grid
//   PayMailRequest req;  req.selection = ...; req.subject = ...; req.body = ...;
//   SmtpMailSender sender(readMailSettings(inst).account);
//   PayMailRun run(db, PayMailSettings::fromFlags(), passwords);
//   if (run.prepare(req, rows))                      // checks, drops incomplete rows
//       PayMailOutcome o = run.send(req, rows, sender, driver, progress);
//
// The run reads PAY, PAYITEMA, PAYITEMB, SALES ... once for the period (the
// payslip builder) and SALES once for the passwords. A row whose pay record
// is missing or belongs to another employee, a row without a password while
// the archive option is on, and a row the server refuses are marked "X"; a
// failure that would fail every row alike (the server not found or refusing,
// its certificate, the login) marks that row and every later one with its
// cause, the later ones' files still made but not sent again. Each row's
// outcome, with the cause of a failure, goes into the run's log in the files'
// folder and the failures into the closing box, a cause every later row met
// named once. Passwords never reach a message or a log.
#include "payroll/payslips.h"
#include "runtime/datetext.h"
#include "runtime/secrets.h"
#include "runtime/smtp.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}
namespace qevra::output {
class ReportDriver;
}

namespace qevra::exchange {

// One grid row of mailsales.
struct PayMailRow {
    QString salesno, salesname, esalesname, deptno, deptname;
    QDate startdate;
    QString email;
    bool send = false;          // sendmark
    QString tradeno;
    QDate tradedate;
    QString okmark;             // "" or "X"
    QString pmonth;
};

// The settings of the seventh string the run reads.
struct PayMailSettings {
    QString folder;                         // position 35 (30)
    QChar namePattern = u'0';               // 65: "0" number, "1" number-name-month, "2" number-employee-month
    QChar passwordSource = u'0';            // 66: "0" fixed, "1" employee number, "2" idno, "3" verification code
    bool archive = false;                   // 71 "1"
    QChar allowancePattern = u'0';          // 69: "0" number-name-date, "1" number-employee-date
    int waitSeconds = 0;                    // 67 (2): each of the two waits of a row; 0 none

    static PayMailSettings fromFlags();
};

// A part of a file name with path separators, "..", ":" and the characters
// no file system takes removed; trimmed.
QString cleanFileNamePart(const QString &part);
// The PDF's file name (without the folder) of pattern 65.
QString payslipFileName(QChar pattern, const QString &tradeno, const QString &salesno, const QString &salesname,
                        const QString &month);
// "傳送郵件中,共    3筆/目前第    1筆"
QString payMailProgress(int total, int current);

// Whether libzip can write AES-256 entries.
bool zipAesSupported();
// Writes `file` (without its folder) into a new AES-256 zip at `zipPath`,
// read back before it replaces an archive of that name; false leaves no new
// file and the old archive as it was.
bool writeEncryptedZip(const QString &zipPath, const QString &file, QByteArrayView password, QString *error);
// Whether the archive holds exactly `file`, AES-256 encrypted, opening with `password`.
bool encryptedZipHolds(const QString &zipPath, const QString &file, QByteArrayView password);
// The archive's file name (without the folder): the number of the pay record
// (or allowance document) and the employee, one archive each.
QString archiveFileName(const QString &tradeno, const QString &salesno);

// Where the mails go: the SMTP client in the program, a recorder in tests.
class MailSender {
public:
    virtual ~MailSender() = default;
    virtual SmtpResult send(const SmtpMail &mail) = 0;
    // Whether mails can go out at all (checked before the run).
    virtual SmtpResult ready() const
    {
        SmtpResult r;
        r.ok = true;
        return r;
    }
};

class SmtpMailSender : public MailSender {
public:
    explicit SmtpMailSender(SmtpAccount account) { m_settings.account = std::move(account); }
    explicit SmtpMailSender(MailSettings settings) : m_settings(std::move(settings)) {}
    SmtpResult send(const SmtpMail &mail) override { return SmtpClient().send(m_settings.account, mail); }
    // The account's server and port, and a password this station can open.
    SmtpResult ready() const override;

private:
    MailSettings m_settings;
};

// Whether a failed send was the server refusing the login (the run stops).
bool loginRefused(const SmtpResult &result);

// The secrets the archive passwords come from.
struct PayMailPasswords {
    std::optional<secrets::SecretBytes> fixed;   // unsealed default password; nullopt or empty: none
    // The clear verification code of a stored SALES.password; nullopt when it
    // cannot be opened here.
    std::function<std::optional<QString>(const QString &stored)> verificationCode;
};

struct PayMailRequest {
    payroll::PayslipSelection selection;   // the window's period and zero option
    QString subject, body;
    QString from;                          // the sender's address
};

struct PayMailOutcome {
    struct Failure {
        QString salesno, salesname, email;
        QString cause;                     // in the clerk's words
    };
    int sent = 0, failed = 0;
    bool stopped = false;                  // the data could not be read: no row was tried
    QString stopMessage;
    // The failure every mail met from the row it first failed on (the
    // server, its certificate, the login); empty when there was none.
    QString everyMail;
    std::vector<Failure> failures;         // in the rows' order
    QString log;                           // the run's log file, empty when it could not be written
};

class PayMailRun {
public:
    PayMailRun(db::Database &db, PayMailSettings settings, PayMailPasswords passwords,
               payroll::PayslipSettings slips = payroll::PayslipSettings::fromFlags())
        : m_db(db), m_settings(std::move(settings)), m_passwords(std::move(passwords)), m_slips(std::move(slips))
    {
    }

    // The checks before the run, each with its message: subject, text, a
    // line break in the subject or an address, the warning of a guessable
    // password; then drops the rows without employee, address or tick.
    // False (nothing changed) when the run cannot start.
    bool prepare(const PayMailRequest &request, std::vector<PayMailRow> &rows) const;

    // Mails every row; `progress` (may be empty) gets the progress text.
    PayMailOutcome send(const PayMailRequest &request, std::vector<PayMailRow> &rows, MailSender &sender,
                        output::ReportDriver &driver, const std::function<void(const QString &)> &progress = {});

    // The closing message of an outcome: the counts, the folder, each
    // failure with its cause (the first ten; the failure every later mail met
    // named once, above its rows) and the log.
    static QString closingMessage(const PayMailOutcome &outcome, const QString &folder);

    // The folder the files go to, with its separator.
    QString folder() const;

    // The waits of a row ("報表轉檔中" after the PDF, "報表加密中" after the
    // archive step), called only for a wait setting above 0.
    std::function<void(const QString &text, int seconds)> pause;

protected:
    // Renders each row's PDF through `render` (a failure's cause, empty when
    // rendered: the row is "X" otherwise), packs and mails it.
    PayMailOutcome mailRows(const PayMailRequest &request, std::vector<PayMailRow> &rows, MailSender &sender,
                            const std::function<void(const QString &)> &progress,
                            const std::function<QString(const PayMailRow &, QString *pdf)> &render);
    static PayMailOutcome failAll(std::vector<PayMailRow> &rows, const QString &why);
    // The causes of a row without a payslip: none found, or not written.
    static QString noSlip();
    static QString noPdf();

    db::Database &m_db;
    PayMailSettings m_settings;
    PayMailPasswords m_passwords;
    payroll::PayslipSettings m_slips;
};

// The grid of a query: the pay records of the selection (PAY with SALES and
// DEPT, one read), by employee and pay date, unticked. Empty with `error`
// set when the read fails.
std::vector<PayMailRow> queryPayMailRows(db::Database &db, const payroll::PaySelection &selection,
                                         QString *error = nullptr);

// The passwords of this installation: the sealed default one and the
// employees' verification codes, opened with the installation key.
PayMailPasswords installationPasswords();

// The allowance slips of mailsales2: one allowance document, one slip per
// employee (all of the employee's lines of the document).
class AllowanceMailRun : public PayMailRun {
public:
    using PayMailRun::PayMailRun;
    // "S 序號不可為空白", the refusal of a document merged into the payroll;
    // empty when the document can be mailed.
    static QString documentRefusal(db::Database &db, const QString &tradeno);
    // The employees of the document in the ranges, one row each.
    static std::vector<PayMailRow> query(db::Database &db, const QString &tradeno, const QString &salesFrom,
                                         const QString &salesTo, const QString &deptFrom, const QString &deptTo,
                                         QString *error = nullptr);
    PayMailOutcome sendSlips(const PayMailRequest &request, const QString &tradeno, std::vector<PayMailRow> &rows,
                             MailSender &sender, output::ReportDriver &driver,
                             const std::function<void(const QString &)> &progress = {});
};
// The date part of an allowance slip's file name: "1130115" in the Taiwan
// era, else "20240115".
QString allowanceFileDate(const QDate &date, datetext::Mode mode);

// Unticks every row, then ticks the rows marked "X".
void tickFailedRows(std::vector<PayMailRow> &rows);

} // namespace qevra::exchange
