/*
 * Turns pay records or allowance sheets into PDF slips and mails one for each row, packed in an
 * AES-256 ZIP if the settings ask for it. prepare() checks the request and cuts the rows to those
 * that can be mailed. The two senders then load their data and give mailRows() a callback that
 * renders one row's PDF. mailRows() is the shared loop: it renders, archives, sends, logs and
 * marks each row, and gathers the counts and causes in a PayMailOutcome. closingMessage() words
 * that outcome for the user, and the okmark left on the rows lets tickFailedRows() pick the
 * failures for another run.
 */
#include "exchange/paymail.h"

#include "database/database.h"
#include "output/xreport.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/installation.h"
#include "runtime/secrets.h"
#include "runtime/storechanges.h"
#include "personnel/verification.h"
#include "payroll/wkpayprints.h"
#include "payroll/wkpayadjust.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <zip.h>

// The payslip layouts live in the payroll library's resources.
static void initPayslipLayouts() { Q_INIT_RESOURCE(payslips); }
// Q_INIT_RESOURCE declares an external function, so both helpers stand at global scope. Inside a
// namespace the declared name would belong to that namespace and would not link.
static void initAllowanceLayouts() { Q_INIT_RESOURCE(loans); }

namespace qevra::exchange {

using db::Database;

namespace {

QString seventh(int pos, int len) { return getNmark(u"7", pos, len); }

bool hasLineBreak(const QString &s) { return s.contains(u'\r') || s.contains(u'\n'); }

// The mail text with every lone CR or LF as CR LF.
QString crlf(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A CR swallows the LF right after it, so "a\r\nb" keeps one break, while "a\r\r\nb" comes
        // out with two.
        if (c == u'\r') {
            out += QStringLiteral("\r\n");
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// An empty one-character setting becomes '0'. That value, like any other character without a
// branch of its own, leads to the defaults further on: the bare record number as file name, the
// fixed archive password and the employee's name in allowance files.
PayMailSettings PayMailSettings::fromFlags()
{
    PayMailSettings s;
    s.folder = seventh(35, 30).trimmed();
    const QString p = seventh(65, 1), w = seventh(66, 1);
    s.namePattern = p.isEmpty() ? u'0' : p.at(0);
    s.passwordSource = w.isEmpty() ? u'0' : w.at(0);
    s.archive = seventh(71, 1) == u"1";
    const QString a = seventh(69, 1);
    s.allowancePattern = a.isEmpty() ? u'0' : a.at(0);
    // Text that is no number converts to 0 and a negative one is raised to 0; mailRows() pauses
    // just for values above 0.
    s.waitSeconds = std::max(0, seventh(67, 2).trimmed().toInt());
    return s;
}

// Makes a data value usable as part of a file name. Pairs of dots go first, then control
// characters and the characters Windows forbids in names, so "A/1..2" becomes "A12". Both
// separators are among those dropped, so a value cannot bring a folder of its own into the path.
// The result may be empty.
QString cleanFileNamePart(const QString &part)
{
    QString s = part;
    s.replace(QStringLiteral(".."), QString());
    QString out;
    out.reserve(s.size());
    for (const QChar c : std::as_const(s)) {
        if (c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c))
            continue;
        out += c;
    }
    return out.trimmed();
}

// With number "P001", employee "A01" and month "202401", pattern '2' gives "P001-A01-202401.pdf"
// and an unlisted pattern gives "P001.pdf". An empty month leaves its dash standing, as in
// "P001-A01-.pdf"; send() passes one when the selection is not by month.
QString payslipFileName(QChar pattern, const QString &tradeno, const QString &salesno, const QString &salesname,
                        const QString &month)
{
    const QString no = cleanFileNamePart(tradeno);
    QString name;
    if (pattern == u'1')
        name = no + u'-' + cleanFileNamePart(salesname) + u'-' + cleanFileNamePart(month);
    else if (pattern == u'2')
        name = no + u'-' + cleanFileNamePart(salesno) + u'-' + cleanFileNamePart(month);
    else
        name = no;
    return name + QStringLiteral(".pdf");
}

// The employee number is needed beside the record number: the rows of an allowance run all carry
// the same document number, and their archives would otherwise overwrite each other.
QString archiveFileName(const QString &tradeno, const QString &salesno)
{
    return cleanFileNamePart(tradeno) + u'-' + cleanFileNamePart(salesno) + QStringLiteral(".zip");
}

// Both numbers are padded to five places, so 7 of 120 shows as "    7" and "  120" and the text
// keeps its length while the run counts up.
QString payMailProgress(int total, int current)
{
    return QStringLiteral("傳送郵件中,共%1筆/目前第%2筆").arg(total, 5).arg(current, 5);
}

// The second argument 1 asks whether the library can encrypt with this method; 0 would ask about
// decrypting. prepare() uses the answer to refuse an archive run before a single slip is made.
bool zipAesSupported() { return zip_encryption_method_supported(ZIP_EM_AES_256, 1) != 0; }

// Packs one file as the single entry of a new archive. It returns true once the result has been
// decrypted and compared by encryptedZipHolds() and moved to its place. Failures go through the
// fail lambda, which fills the optional error text and removes the part file; an open zip handle
// has to be discarded before that call.
bool writeEncryptedZip(const QString &zipPath, const QString &file, QByteArrayView password, QString *error)
{
    // Written beside its place and checked before it takes it: an archive
    // already there stays until the new one is sound.
    const QString part = zipPath + QStringLiteral(".part");
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        QFile::remove(part);
        return false;
    };
    if (password.isEmpty())
        return fail(QStringLiteral("no password"));
    // ZIP_EXCL makes zip_open fail if the file exists, so a part file left by an interrupted run
    // has to go first.
    QFile::remove(part);
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(part).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!z)
        return fail(QStringLiteral("cannot create %1").arg(part));
    // Start 0 and length -1 mean the whole file. The library reads it during zip_close(), not
    // here, so the file has to stay in place until then.
    zip_source_t *src = zip_source_file(z, QFile::encodeName(file).constData(), 0, -1);
    if (!src) {
        zip_discard(z);
        return fail(QStringLiteral("cannot read %1").arg(file));
    }
    // The entry carries the bare file name without its folder. encryptedZipHolds() derives the
    // name the same way to find the entry again.
    const QByteArray entry = QFileInfo(file).fileName().toUtf8();
    const zip_int64_t index = zip_file_add(z, entry.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // zip_file_add() takes over the source when it succeeds. Only when it fails does the source
    // still belong to this function, so this is the one branch that frees it; doing so later would
    // free it twice.
    if (index < 0) {
        zip_source_free(src);
        zip_discard(z);
        return fail(QStringLiteral("cannot add %1").arg(file));
    }
    const secrets::SecretBytes pw(password);   // ends in a NUL
    if (zip_file_set_encryption(z, zip_uint64_t(index), ZIP_EM_AES_256, pw.data()) != 0) {
        zip_discard(z);
        return fail(QStringLiteral("AES-256 not available"));
    }
    // The work happens here: the source is read, compressed, encrypted and written, so a full disk
    // or an unreadable file shows up at this call. A failed zip_close() leaves the handle open,
    // hence the discard.
    if (zip_close(z) != 0) {
        zip_discard(z);
        return fail(QStringLiteral("cannot write %1").arg(part));
    }
    if (!encryptedZipHolds(part, file, password))
        return fail(QStringLiteral("%1 does not read back").arg(part));
    // QFile::rename() does not replace an existing file, so the earlier archive has to make way
    // first. This comes after the read-back check, so a bad new archive does not cost the old one.
    QFile::remove(zipPath);
    if (!QFile::rename(part, zipPath))
        return fail(QStringLiteral("cannot write %1").arg(zipPath));
    return true;
}

// Checks an archive by undoing it: it must hold exactly one entry, under the file's name, AES-256
// encrypted, and the password must give back the file byte for byte. Both the file and the
// decrypted entry are held in memory for the comparison.
bool encryptedZipHolds(const QString &zipPath, const QString &file, QByteArrayView password)
{
    QFile original(file);
    if (!original.open(QIODevice::ReadOnly))
        return false;
    const QByteArray expected = original.readAll();
    int code = 0;
    // ZIP_CHECKCONS adds stricter consistency checks on opening, so a damaged directory is caught
    // before any entry is read.
    zip_t *z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z)
        return false;
    const QByteArray entry = QFileInfo(file).fileName().toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    const secrets::SecretBytes pw(password);
    // The order of the tests matters: zip_stat() has to succeed before st means anything, and each
    // field counts only if its bit in st.valid is set.
    bool same = zip_get_num_entries(z, 0) == 1 && zip_stat(z, entry.constData(), ZIP_FL_ENC_UTF_8, &st) == 0
                && (st.valid & ZIP_STAT_SIZE) && st.size == zip_uint64_t(expected.size())
                && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_AES_256;
    if (same) {
        zip_file_t *f = zip_fopen_encrypted(z, entry.constData(), ZIP_FL_ENC_UTF_8, pw.data());
        QByteArray read(expected.size(), Qt::Uninitialized);
        same = f && zip_fread(f, read.data(), zip_uint64_t(read.size())) == zip_int64_t(read.size()) && read == expected;
        // One more read past the expected bytes must return 0, the end of the entry. More data
        // would return 1 and a read error -1, and either rejects the archive.
        char extra = 0;
        same = same && zip_fread(f, &extra, 1) == 0;
        if (f)
            zip_fclose(f);
    }
    // Nothing was changed, so the handle is dropped without writing. The file must be closed
    // before writeEncryptedZip() renames it, since Windows does not rename an open file.
    zip_discard(z);
    return same;
}

// Tells whether mail can be sent at all, without contacting the server. The checks run from the
// account through the sender address to the password, and the first that fails is reported, so the
// user sees one cause at a time.
SmtpResult SmtpMailSender::ready() const
{
    if (SmtpResult r = checkAccount(m_settings.account); !r.ok)
        return r;
    SmtpResult r;
    // The account is the sender too.
    if (!isSingleAddress(m_settings.account.user)) {
        r.step = SmtpResult::Step::Configure;
        r.cause = SmtpResult::Cause::NotConfigured;
        r.message = QStringLiteral("the mail account is not one mail address");
        return r;
    }
    if (!m_settings.passwordAvailable) {
        r.step = SmtpResult::Step::Configure;
        r.cause = SmtpResult::Cause::PasswordUnavailable;
        r.message = QStringLiteral("the mail password cannot be opened on this workstation");
        return r;
    }
    r.ok = true;
    return r;
}

bool loginRefused(const SmtpResult &result)
{
    // 67: the transfer library's "login denied"; 535: the server's refusal.
    return !result.ok && (result.code == 67 || result.response == 535);
}

// Callers append file names directly to the result, so it must end in a slash. "C:\pay" becomes
// "C:/pay/", and an empty setting stands for the current directory.
QString PayMailRun::folder() const
{
    QString f = m_settings.folder.trimmed();
    if (f.isEmpty())
        f = QDir::currentPath();
    f.replace(u'\\', u'/');
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

// Returns true when the run may start. False means either that a message was shown or that the
// user declined, so the caller needs no message of its own. The checks of the text and addresses
// leave rows untouched; after them rows is replaced by the ticked ones that have both a number and
// an address, and it stays reduced even if the user then answers No.
bool PayMailRun::prepare(const PayMailRequest &request, std::vector<PayMailRow> &rows) const
{
    const QString subject = request.subject.trimmed();
    if (subject.isEmpty()) {
        msgbox(QStringLiteral("S 主旨不可為空白"));
        return false;
    }
    if (request.body.trimmed().isEmpty()) {
        msgbox(QStringLiteral("S 發送內容不可為空白"));
        return false;
    }
    // Subject and address become mail header lines, where a break would start another header. The
    // subject was trimmed before, so a break at its very end does not count.
    if (hasLineBreak(subject)) {
        msgbox(QStringLiteral("S 主旨不可含換行"));
        return false;
    }
    for (const PayMailRow &r : rows) {
        if (r.send && hasLineBreak(r.email)) {
            msgbox(QStringLiteral("S 員工%1的E-MAIL不可含換行").arg(r.salesno.trimmed()));
            return false;
        }
        // one address a row: a list or a second address would get the payslip too
        if (r.send && !r.salesno.trimmed().isEmpty() && !r.email.trimmed().isEmpty() && !isSingleAddress(r.email)) {
            msgbox(QStringLiteral("S 員工%1的E-MAIL只能是一個郵件地址:%2").arg(r.salesno.trimmed(), r.email.trimmed()),
                   QStringLiteral("S The e-mail of employee %1 must be one mail address: %2")
                       .arg(r.salesno.trimmed(), r.email.trimmed()));
            return false;
        }
    }
    if (m_settings.archive && !zipAesSupported()) {
        msgbox(QStringLiteral("S 此工作站無法建立加密壓縮檔"));
        return false;
    }
    std::vector<PayMailRow> kept;
    // Kept rows are moved out, which leaves emptied ones behind in rows; the assignment after the
    // loop replaces the whole vector, so nobody sees them.
    for (PayMailRow &r : rows)
        if (r.send && !r.salesno.trimmed().isEmpty() && !r.email.trimmed().isEmpty())
            kept.push_back(std::move(r));
    rows = std::move(kept);
    if (rows.empty()) {
        msgbox(QStringLiteral("W傳送資料未建立!"));
        return false;
    }
    if (!m_settings.archive)
        return true;
    // mailRows() switches on the same characters to form the password, so a new source needs a
    // case in both places. The verification code ('3') starts without a question; the other
    // sources ask first, because more people than the employee could open the archive.
    switch (m_settings.passwordSource.unicode()) {
    case u'1':
        return msgbox(QStringLiteral("Y壓縮檔密碼為員工代號，容易被猜中，確定要傳送嗎?")) == button::Yes;
    case u'2':
        return msgbox(QStringLiteral("Y壓縮檔密碼為身分證號，容易被猜中，確定要傳送嗎?"),
                      QStringLiteral("YThe archive password is the ID number, which is easily guessed. Send anyway?"))
               == button::Yes;
    case u'3':
        return true;
    default: {
        const secrets::SecretBytes fixed = m_passwords.fixed ? m_passwords.fixed->trimmed() : secrets::SecretBytes();
        // The length is counted in decoded characters, not bytes: four Chinese characters take 12
        // bytes in UTF-8 but count as 4. A password that was not set counts as 0.
        if (QString::fromUtf8(fixed.view()).size() < secrets::kMinFixedPasswordLength) {
            msgbox(QStringLiteral("S 壓縮檔固定密碼至少需%1個字元,請先至參數設定修改").arg(secrets::kMinFixedPasswordLength),
                   QStringLiteral("S The fixed archive password needs at least %1 characters: change it in the settings first")
                       .arg(secrets::kMinFixedPasswordLength));
            return false;
        }
        return msgbox(QStringLiteral("Y壓縮檔密碼為所有員工共用的固定密碼，其他員工也能開啟，確定要傳送嗎?"),
                      QStringLiteral("YThe archive password is one password for all employees, which any of them can "
                                     "open. Send anyway?"))
               == button::Yes;
    }
    }
}

// Reads and builds all payslips before the first mail goes out, so a read error fails the whole
// run instead of stopping it halfway with some employees already served.
PayMailOutcome PayMailRun::send(const PayMailRequest &request, std::vector<PayMailRow> &rows, MailSender &sender,
                                output::ReportDriver &driver, const std::function<void(const QString &)> &progress)
{
    // The comma expression registers the layouts as a side effect of initialising a static, so it
    // runs on the first call and not again.
    static const bool layouts = (initPayslipLayouts(), true);
    Q_UNUSED(layouts);
    QString error;
    auto slips = payroll::PayslipBuilder::load(m_db, request.selection, m_slips, &error,
                                               payroll::PayslipOptions{.applyHiding = false});
    if (!slips)
        return failAll(rows, QStringLiteral("S 薪資資料讀取失敗:") + error);
    // Each pay record's payslip, built once.
    QHash<QString, payroll::Payslip> byRecord;
    // build() returns a payslip and reports trouble through error(), so the error is looked at
    // after each one, before the slip is stored.
    for (int i = 0; i < slips->count(); ++i) {
        payroll::Payslip p = slips->build(i);
        if (!slips->error().isEmpty())
            return failAll(rows, QStringLiteral("S 薪資資料讀取失敗:") + slips->error());
        // The key is the trimmed record number, not the employee, so someone with two pay records
        // in the selection gets two different slips.
        byRecord.insert(p.tradeno.trimmed(), std::move(p));
    }
    const QString month = request.selection.period.byMonth ? request.selection.period.month.left(8).trimmed() : QString();
    const QString dir = folder();
    return mailRows(request, rows, sender, progress, [&](const PayMailRow &r, QString *pdf) {
        const QString salesno = r.salesno.trimmed();
        // The record number finds the slip, and the employee number must agree as well. If a
        // record has come to belong to someone else since the rows were listed, the row fails
        // instead of mailing one person's pay to another.
        const auto at = byRecord.constFind(r.tradeno.trimmed());
        if (at == byRecord.constEnd() || at->salesno.trimmed() != salesno)
            return noSlip();
        *pdf = dir + payslipFileName(m_settings.namePattern, at->tradeno, salesno,
                                     at->values.value(QStringLiteral("lcSalesname")).toString(), month);
        QVariantHash values = at->values;
        return driver.bz_rpt2pdf(QString(), at->layout, *pdf, *at->rows, values) ? QString() : noPdf();
    });
}

// Ends a run before any row was tried: every row is marked and listed with the same cause. The
// text comes with the leading letter msgbox() expects, which stopMessage keeps and the failure
// list drops, so "S 員工資料讀取失敗" is listed as "員工資料讀取失敗".
PayMailOutcome PayMailRun::failAll(std::vector<PayMailRow> &rows, const QString &why)
{
    PayMailOutcome out;
    for (PayMailRow &r : rows) {
        r.okmark = QStringLiteral("X");
        out.failures.push_back({r.salesno.trimmed(), r.salesname.trimmed(), r.email.trimmed(), why.mid(1).trimmed()});
    }
    out.failed = int(rows.size());
    out.stopped = true;
    out.stopMessage = why;
    return out;
}

namespace {

// The run's log in the files' folder: a line per row, tab-separated, in UTF-8.
class RunLog {
public:
    // The name carries the time to the second, and appending lets two runs within one second share
    // a file. If the file cannot be opened the mailing goes on without a log: line() does nothing
    // and path() is empty, so closingMessage() leaves the log out.
    explicit RunLog(const QString &dir)
        : m_file(dir + QStringLiteral("paymail-%1.log").arg(QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss")))
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            return;
        m_open = true;
    }
    QString path() const { return m_open ? m_file.fileName() : QString(); }
    void line(const PayMailRow &r, const QString &file, const QString &outcome, const QString &detail = {})
    {
        if (!m_open)
            return;
        QStringList f{QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"), r.salesno.trimmed(),
                      r.salesname.trimmed(), r.email.trimmed(), QFileInfo(file).fileName(), outcome};
        if (!detail.isEmpty())
            f << detail;
        // A tab or line break inside a name or an error text would shift the columns or split the
        // line, so each becomes a blank.
        for (QString &x : f)
            x.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
        m_file.write(f.join(u'\t').toUtf8() + '\n');
        // Flushed after each row, so the rows handled so far are on record if the program ends
        // during a long run.
        m_file.flush();
    }

private:
    QFile m_file;
    bool m_open = false;
};

QString sentText() { return englishMode() ? QStringLiteral("sent") : QStringLiteral("成功"); }
QString failedText() { return englishMode() ? QStringLiteral("failed") : QStringLiteral("失敗"); }
QString notTriedText() { return englishMode() ? QStringLiteral("not tried again") : QStringLiteral("未再嘗試傳送"); }

// What the library said, for the log: its text and the server's reply code.
QString detailOf(const SmtpResult &r)
{
    QString d = r.message;
    if (r.response > 0)
        d += QStringLiteral(" (%1)").arg(r.response);
    return d.trimmed();
}

} // namespace

QString PayMailRun::noSlip()
{
    return englishMode() ? QStringLiteral("no payslip of this employee") : QStringLiteral("找不到此員工的薪資單");
}

QString PayMailRun::noPdf()
{
    return englishMode() ? QStringLiteral("the payslip could not be written as PDF") : QStringLiteral("薪資單無法轉成PDF");
}

// Handles the rows in order, and a failed row does not stop the next. render sets the path of the
// PDF and returns an empty string, or returns the reason it could not. Each row ends either sent
// or failed, so after a full pass the two counts add up to the number of rows.
PayMailOutcome PayMailRun::mailRows(const PayMailRequest &request, std::vector<PayMailRow> &rows, MailSender &sender,
                                    const std::function<void(const QString &)> &progress,
                                    const std::function<QString(const PayMailRow &, QString *)> &render)
{
    PayMailOutcome out;
    // The password fields of the employees, read once.
    struct Secrets {
        QString idno, code;
    };
    QHash<QString, Secrets> secrets;
    // The employee table is read just for the ID number and the verification code; the other
    // sources take the password from the row or from the settings.
    if (m_settings.archive && (m_settings.passwordSource == u'2' || m_settings.passwordSource == u'3')) {
        auto sales = m_db.query(QStringLiteral("SELECT salesno, idno, %1 FROM %2")
                                    .arg(Database::quote(QStringLiteral("password")), Database::quote(QStringLiteral("SALES"))));
        if (!sales)
            return failAll(rows, QStringLiteral("S 員工資料讀取失敗"));
        for (const db::Cursor::Row &row : sales->rows())
            secrets.insert(cp950::trimRight(row.values.at(0).toString()),
                           {row.values.at(1).toString().trimmed(), row.values.at(2).toString()});
    }

    const QString dir = folder();
    // The folder must exist before the log is opened, because the log is created in it and does
    // not create folders itself.
    QDir().mkpath(dir);
    RunLog log(dir);
    out.log = log.path();
    const int total = int(rows.size());
    const QString subject = request.subject.trimmed();
    const QString body = crlf(request.body);
    auto wait = [&](const QString &text) {
        if (pause && m_settings.waitSeconds > 0)
            pause(text, m_settings.waitSeconds);
    };
    auto fail = [&](PayMailRow &r, const QString &file, const QString &cause, const QString &detail = {}) {
        r.okmark = QStringLiteral("X");
        ++out.failed;
        out.failures.push_back({r.salesno.trimmed(), r.salesname.trimmed(), r.email.trimmed(), cause});
        log.line(r, file, failedText(), detail.isEmpty() ? cause : cause + QStringLiteral(": ") + detail);
    };
    for (int i = 0; i < total; ++i) {
        PayMailRow &r = rows[size_t(i)];
        if (progress)
            progress(payMailProgress(total, i + 1));
        const QString salesno = r.salesno.trimmed();
        // Tested here again because callers can reach this loop without prepare(). The SmtpResult
        // is filled in just so that mailFailureCause() words the cause as it does for a failed
        // mail.
        if (!isSingleAddress(r.email)) {
            SmtpResult bad;
            bad.cause = SmtpResult::Cause::Address;
            fail(r, QString(), mailFailureCause(bad));
            continue;
        }
        QString pdf;
        if (const QString why = render(r, &pdf); !why.isEmpty()) {
            fail(r, pdf, why);
            continue;
        }
        wait(QStringLiteral("報表轉檔中"));
        QString attachment = pdf;
        if (m_settings.archive) {
            secrets::SecretBytes password;
            switch (m_settings.passwordSource.unicode()) {
            case u'1': password = salesno.toUtf8(); break;
            // An employee missing from the table gives an empty record here, so the password is
            // empty and the row fails at the check below.
            case u'2': password = secrets.value(salesno).idno.toUtf8(); break;
            case u'3': {
                // A missing callback, a code that cannot be opened and a blank code all end as an
                // empty password, so they share one failure below.
                const std::optional<QString> code = m_passwords.verificationCode
                                                        ? m_passwords.verificationCode(secrets.value(salesno).code)
                                                        : std::nullopt;
                password = code ? code->trimmed().toUtf8() : QByteArray();
                break;
            }
            default: password = m_passwords.fixed ? m_passwords.fixed->trimmed() : secrets::SecretBytes(); break;
            }
            const QString zipPath = dir + archiveFileName(r.tradeno, salesno);
            if (password.isEmpty()) {
                fail(r, pdf, englishMode() ? QStringLiteral("no archive password for this employee")
                                           : QStringLiteral("此員工無壓縮檔密碼"));
                continue;
            }
            // only the archive stays, once it is written and read back; a PDF
            // whose archive failed stays for the clerk
            QString zipError;
            if (!writeEncryptedZip(zipPath, pdf, password.view(), &zipError)) {
                fail(r, pdf, englishMode() ? QStringLiteral("the archive could not be written") : QStringLiteral("壓縮檔無法建立"),
                     zipError);
                continue;
            }
            QFile::remove(pdf);
            attachment = zipPath;
        }
        wait(QStringLiteral("報表加密中"));
        // What failed every mail once the later rows meet too, unsent.
        if (!out.everyMail.isEmpty()) {
            // The slip was already rendered and, if asked for, archived, so its file lies in the
            // folder although no mail goes out. The row counts as failed and can be ticked for a
            // later run.
            fail(r, attachment, out.everyMail, notTriedText());
            continue;
        }
        SmtpMail mail;
        mail.from = request.from;
        mail.to = r.email.trimmed();
        mail.subject = subject;
        mail.body = body;
        mail.attachments = {attachment};
        const SmtpResult sent = sender.send(mail);
        if (sent.ok) {
            // Clears an "X" left by an earlier run; otherwise tickFailedRows() would choose this
            // row again and the employee would get the mail twice.
            r.okmark.clear();
            ++out.sent;
            log.line(r, attachment, sentText());
            continue;
        }
        const QString cause = mailFailureCause(sent);
        fail(r, attachment, cause, detailOf(sent));
        // Not tried again for every later row (a refused login many times over
        // can lock the account; an absent server costs its timeout each time).
        if (failsEveryMail(sent.cause) || loginRefused(sent))
            out.everyMail = cause;
    }
    return out;
}

// Builds the closing text from the counts, at most ten failures and the log path. With 30 sent and
// 12 failed, 8 of them from the shared cause, it names that cause with 8, lists those 8 and 2 of
// the others, and ends with "...其餘2筆". The '\r' separates lines in the message.
QString PayMailRun::closingMessage(const PayMailOutcome &outcome, const QString &folder)
{
    QString text = QStringLiteral("S通知郵件傳送完成!成功%1筆,失敗%2筆 %3").arg(outcome.sent).arg(outcome.failed).arg(folder);
    constexpr qsizetype kShown = 10;
    auto who = [](const PayMailOutcome::Failure &f) { return QStringList{f.salesno, f.salesname, f.email}.join(u' ').simplified(); };
    // The failure every later mail met, named once above its rows; the
    // other rows with their own causes.
    QStringList common, own;
    for (const PayMailOutcome::Failure &f : outcome.failures) {
        // The row that first met the shared cause holds the same text as the later unsent ones, so
        // it is counted with them.
        if (!outcome.everyMail.isEmpty() && f.cause == outcome.everyMail)
            common << who(f);
        else
            own << who(f) + QStringLiteral(": ") + f.cause;
    }
    if (!common.isEmpty())
        text += QStringLiteral("\r%1(%2筆):").arg(outcome.everyMail).arg(common.size());
    const QStringList listed = (common + own).mid(0, kShown);
    for (const QString &l : listed)
        text += u'\r' + l;
    if (outcome.failures.size() > size_t(listed.size()))
        text += QStringLiteral("\r...其餘%1筆").arg(qsizetype(outcome.failures.size()) - listed.size());
    if (!outcome.log.isEmpty())
        text += QStringLiteral("\r記錄檔: ") + QDir::toNativeSeparators(outcome.log);
    return text;
}

// Lists a row for each pay record, so an employee with several records in the selection appears
// several times. Records without a matching employee stay in the list with an empty address, and
// prepare() drops them later. An empty result can mean no match or a failure; the error text tells
// them apart.
std::vector<PayMailRow> queryPayMailRows(db::Database &db, const payroll::PaySelection &selection, QString *error)
{
    std::vector<PayMailRow> out;
    QVariantList params;
    // condition() writes the text and fills its parameters together, so both must go into the same
    // query. The alias "p" has to match the one given to PAY in the FROM clause.
    const QString where = selection.condition(db, QStringLiteral("p"), &params);
    const auto pay = db.tableDef(u"PAY");
    const auto sales = db.tableDef(u"SALES");
    if (!pay || !sales) {
        if (error)
            *error = QStringLiteral("PAY, SALES");
        return out;
    }
    // Copies a field definition under the name it has in the result, so the query can treat the
    // joined columns by their table types. The field has to exist in the table.
    auto col = [](const db::TableDef &d, const char *f, const char *as) {
        db::Column c = d.fields.at(d.indexOf(QString::fromLatin1(f)));
        c.name = QString::fromLatin1(as);
        return c;
    };
    const QList<db::Column> columns{col(*pay, "salesno", "salesno"),     col(*sales, "salesname", "salesname"),
                                    col(*sales, "esalesname", "esalesname"), col(*pay, "deptno", "deptno"),
                                    col(*sales, "startdate", "startdate"), col(*sales, "email", "email"),
                                    col(*pay, "tradeno", "tradeno"),     col(*pay, "tradedate", "tradedate"),
                                    col(*pay, "pmonth", "pmonth")};
    auto c = db.query(QStringLiteral("SELECT p.salesno, s.salesname, s.esalesname, p.deptno, s.startdate, s.email, "
                                     "p.tradeno, p.tradedate, p.pmonth, d.deptname AS deptname "
                                     "FROM %1 p LEFT JOIN %2 s ON s.salesno = p.salesno "
                                     "LEFT JOIN %3 d ON d.deptno = p.deptno WHERE %4 ORDER BY p.salesno, p.tradedate")
                          .arg(Database::quote(QStringLiteral("PAY")), Database::quote(QStringLiteral("SALES")),
                               Database::quote(QStringLiteral("DEPT")), where),
                      params, columns);
    if (!c) {
        if (error)
            *error = db.lastError();
        return out;
    }
    for (c->first(); !c->eof(); c->skip()) {
        PayMailRow r;
        r.salesno = cp950::trimRight(c->text(u"salesno"));
        r.salesname = cp950::trimRight(c->text(u"salesname"));
        r.esalesname = cp950::trimRight(c->text(u"esalesname"));
        r.deptno = cp950::trimRight(c->text(u"deptno"));
        r.deptname = cp950::trimRight(c->text(u"deptname"));
        r.startdate = c->value(u"startdate").toDate();
        r.email = c->text(u"email").trimmed();
        r.tradeno = cp950::trimRight(c->text(u"tradeno"));
        r.tradedate = c->value(u"tradedate").toDate();
        r.pmonth = c->text(u"pmonth");
        out.push_back(std::move(r));
    }
    return out;
}

// Collects the two password sources that need the installation's keys. fixed stays unset when
// nothing is stored, which prepare() then refuses as too short.
PayMailPasswords installationPasswords()
{
    PayMailPasswords p;
    const Installation &inst = run().installation();
    const QString sealed = readStoredValue(inst.storeFile(), u"_xzippwd").toString();
    if (!sealed.isEmpty()) {
        secrets::SecretStore store(secrets::installationKeys(inst));
        p.fixed = store.unseal(sealed);
    }
    // The function is called row by row, long after this one has returned, so it builds its own
    // store instead of referring to a local one. Only an unavailable code gives nullopt;
    // mailRows() handles an empty one.
    p.verificationCode = [](const QString &stored) -> std::optional<QString> {
        secrets::SecretStore store(secrets::installationKeys(run().installation()));
        personnel::VerificationCodes codes(store);
        const auto shown = codes.reveal(stored);
        if (shown.state == personnel::VerificationCodes::State::Unavailable)
            return std::nullopt;
        return shown.code;
    };
    return p;
}

// For 5 March 2024 this gives "20240305", or "1130305" in the Taiwan era with its offset of 1911.
// An invalid date gives an empty string.
QString allowanceFileDate(const QDate &date, datetext::Mode mode)
{
    if (!date.isValid())
        return {};
    if (mode == datetext::Mode::TaiwanEra)
        return QString::number(date.year() - datetext::kEraOffset) + date.toString(QStringLiteral("MMdd"));
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// Returns the message that refuses a document, or an empty string when there is no objection, so
// callers test for emptiness.
QString AllowanceMailRun::documentRefusal(db::Database &db, const QString &tradeno)
{
    const QString no = tradeno.trimmed();
    if (no.isEmpty())
        return QStringLiteral("S 序號不可為空白");
    auto c = db.selectTable(u"WKPAY", {}, {{QStringLiteral("tradeno"), QStringLiteral("="), no}});
    if (c && c->rowCount()) {
        c->first();
        if (Decimal::fromVariant(c->value(u"givetype")).toString(0) == u"1")
            return QStringLiteral("S 序號「%1」發放方式不是獨立發放，請重新選取").arg(no);
    }
    return {};
}

// Lists the employees of one allowance document, each once, within the employee and department
// ranges. The employee range is part of the query; the department range is applied afterwards with
// cp950::compare(), so it follows that order and not the database's. Both ends count: from D10 to
// D20, D20 is kept and D21 left out.
std::vector<PayMailRow> AllowanceMailRun::query(db::Database &db, const QString &tradeno, const QString &salesFrom,
                                                const QString &salesTo, const QString &deptFrom, const QString &deptTo,
                                                QString *error)
{
    std::vector<PayMailRow> out;
    const auto sales = db.tableDef(u"SALES");
    const auto item = db.tableDef(u"WKPITEM");
    if (!sales || !item) {
        if (error)
            *error = QStringLiteral("SALES, WKPITEM");
        return out;
    }
    // The document number comes first because its placeholder precedes the range in the WHERE
    // clause; keyRange() appends its own values after it.
    QVariantList params{tradeno.trimmed()};
    const QString where = payroll::keyRange(db, item->fields.at(item->indexOf(u"salesno")), QStringLiteral("i"), salesFrom,
                                            salesTo, &params);
    // The current department's range, compared as the codes stand (trailing blanks aside).
    const QString dFrom = cp950::trimRight(deptFrom), dTo = cp950::trimRight(deptTo);
    auto c = db.query(QStringLiteral("SELECT DISTINCT s.salesno, s.salesname, s.esalesname, s.deptno, s.startdate, s.email, "
                                     "d.deptname AS deptname FROM %1 i JOIN %2 s ON s.salesno = i.salesno "
                                     "LEFT JOIN %3 d ON d.deptno = s.deptno WHERE i.tradeno = ? AND %4 ORDER BY s.salesno")
                          .arg(Database::quote(QStringLiteral("WKPITEM")), Database::quote(QStringLiteral("SALES")),
                               Database::quote(QStringLiteral("DEPT")), where),
                      params,
                      {sales->fields.at(sales->indexOf(u"salesno")), sales->fields.at(sales->indexOf(u"startdate"))});
    if (!c) {
        if (error)
            *error = db.lastError();
        return out;
    }
    QSet<QString> seen;
    for (c->first(); !c->eof(); c->skip()) {
        PayMailRow r;
        r.salesno = cp950::trimRight(c->text(u"salesno"));
        // DISTINCT compares whole rows, so one employee number can still come back more than once
        // if another column differs. The first row in range wins.
        if (seen.contains(r.salesno))
            continue;
        seen.insert(r.salesno);
        r.salesname = cp950::trimRight(c->text(u"salesname"));
        r.esalesname = cp950::trimRight(c->text(u"esalesname"));
        r.deptno = cp950::trimRight(c->text(u"deptno"));
        if (cp950::compare(r.deptno, dFrom) < 0 || cp950::compare(r.deptno, dTo) > 0) {
            // The number is forgotten again, so that a later row of the same employee whose
            // department is in range can still be taken.
            seen.remove(r.salesno);
            continue;
        }
        r.deptname = cp950::trimRight(c->text(u"deptname"));
        r.startdate = c->value(u"startdate").toDate();
        r.email = c->text(u"email").trimmed();
        r.tradeno = tradeno.trimmed();
        out.push_back(std::move(r));
    }
    return out;
}

// Loads the sheets for the span from the lowest to the highest employee number among the rows,
// then mails just the rows. With A03, A01 and A07 the span is A01 to A07; a sheet for A05 would be
// read too, but nobody is mailed it.
PayMailOutcome AllowanceMailRun::sendSlips(const PayMailRequest &request, const QString &tradeno,
                                           std::vector<PayMailRow> &rows, MailSender &sender,
                                           output::ReportDriver &driver, const std::function<void(const QString &)> &progress)
{
    static const bool layouts = (initAllowanceLayouts(), true);
    Q_UNUSED(layouts);
    payroll::WkpaySelection sel;
    sel.tradeno = tradeno.trimmed();
    for (const PayMailRow &r : rows) {
        // Nothing sorts below an empty string, so the first row has to seed the lower bound
        // explicitly. The upper bound needs no such test, since a real number sorts above the
        // empty start value.
        if (sel.salesFrom.isEmpty() || cp950::compare(r.salesno, sel.salesFrom) < 0)
            sel.salesFrom = r.salesno;
        if (cp950::compare(r.salesno, sel.salesTo) > 0)
            sel.salesTo = r.salesno;
    }
    sel.amountDecimals = getmark(266, 1).toInt();
    const QString mark = getmark(261, 1);
    QString error;
    auto sheets = payroll::wkpaySheets(m_db, sel, payroll::paySheetBlock(mark), &error);
    if (!sheets)
        return failAll(rows, QStringLiteral("S 津貼資料讀取失敗:") + error);
    // The hash holds pointers into *sheets, so that list must stay alive and unchanged until
    // mailRows() has returned.
    QHash<QString, const payroll::PaySheet *> bySales;
    for (const payroll::PaySheet &p : *sheets)
        bySales.insert(cp950::trimRight(p.salesno), &p);
    // Stays invalid if the document cannot be read; the date part of the file names is then empty.
    QDate date;
    if (auto doc = m_db.selectTable(u"WKPAY", {}, {{QStringLiteral("tradeno"), QStringLiteral("="), sel.tradeno}});
        doc && doc->rowCount()) {
        doc->first();
        date = doc->value(u"datadate").toDate();
    }
    // The mark that picked the block for loading the sheets also picks the layout, so the rows and
    // the form that prints them belong together.
    const QString layout = payroll::pwkpayLayout(2, getNmark(u"7", 85, 1), mark);
    const QString dateText = allowanceFileDate(date, run().dateMode());
    const QString dir = folder();
    auto money = [](const Decimal &d) { return QVariant::fromValue(d); };
    return mailRows(request, rows, sender, progress, [&](const PayMailRow &r, QString *pdf) {
        const payroll::PaySheet *p = bySales.value(r.salesno.trimmed());
        if (!p)
            return noSlip();
        // For document W01, employee A01 and 5 March 2024, pattern '1' gives
        // "W01-A01-20240305.pdf" in the western calendar; otherwise the employee's name stands in
        // the middle.
        const QString middle = m_settings.allowancePattern == u'1' ? r.salesno : p->salesname;
        *pdf = dir + cleanFileNamePart(sel.tradeno) + u'-' + cleanFileNamePart(middle) + u'-' + cleanFileNamePart(dateText)
               + QStringLiteral(".pdf");
        QVariantHash values{{QStringLiteral("cQtydec"), getmark(264, 1)}, {QStringLiteral("cPridec"), getmark(265, 1)},
                            {QStringLiteral("cAmodec"), getmark(266, 1)}, {QStringLiteral("cDaydec"), getmark(273, 1)},
                            {QStringLiteral("lcTradeno"), sel.tradeno},   {QStringLiteral("lcPtype"), QStringLiteral("薪資表")},
                            {QStringLiteral("ldDate"), date},             {QStringLiteral("lcSalesno"), p->salesno},
                            {QStringLiteral("lcSalesname"), p->salesname}, {QStringLiteral("cDeptno"), p->deptno},
                            {QStringLiteral("lcDeptname"), p->deptname},  {QStringLiteral("lnPayprice"), money(p->payprice)},
                            {QStringLiteral("lnPrice2"), money(p->price2)}, {QStringLiteral("lnTax"), money(p->tax)},
                            {QStringLiteral("lnAmount"), money(p->amount)}, {QStringLiteral("lnTprice"), money(p->tprice)},
                            {QStringLiteral("nTotpage"), -1}};
        return driver.bz_rpt2pdf(QString(), layout, *pdf, p->rows, values) ? QString() : noPdf();
    });
}

// Prepares a repeat run: rows marked "X" are ticked and all others unticked, so prepare() then
// keeps the failures and nobody already served gets a second mail.
void tickFailedRows(std::vector<PayMailRow> &rows)
{
    for (PayMailRow &r : rows)
        r.send = r.okmark == u"X";
}

} // namespace qevra::exchange
