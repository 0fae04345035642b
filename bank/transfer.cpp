/*
 * Turns pay or allowance rows into one bank's fixed-width transfer file and reports the outcome.
 * The bank table maps a code, window and option to a writer, and the writer picks the layout.
 * TransferFileWriter takes rows one at a time through add(), which checks them and writes them to
 * a part file, and finish() decides whether that file replaces the target. State carries
 * everything between these calls, so they must run in that order, with finish() once at the end.
 * writeTransferFile() runs the whole sequence over a list.
 */
#include "bank/transfer.h"

#include "output/export.h"
#include "output/files/values.h"
#include "runtime/fileerror.h"

#include <algorithm>
#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace qevra::bank {

using namespace files;

QString writerName(Writer w)
{
    // Indexed by the enum's value, so the order must match Writer in the header: Writer::bank8 has
    // value 11 and reads the twelfth name. A writer inserted into the enum needs its name at the
    // same position here, as nothing checks the index.
    static const char *const names[] = {"bank1", "bank12", "bank7", "bank71", "bank2", "bank21",
                                        "bank3", "bank6", "bank4", "bank4_98", "bank5", "bank8",
                                        "bank9", "bank91", "bank017", "bank050", "bank806"};
    return QString::fromLatin1(names[int(w)]);
}

const QList<BankEntry> &bankTable()
{
    // An empty allowance writer, as for 017, 050 and 806, keeps the bank out of the allowance
    // window. The two windows may also differ: 808 uses bank9 for salary and bank91 for
    // allowances.
    static const QList<BankEntry> table = {
        {QStringLiteral("006"), QStringLiteral("006合作金庫"), Writer::bank1, Writer::bank12, QStringLiteral("EDI 匯出格式"),
         Writer::bank1, std::nullopt},
        {QStringLiteral("007"), QStringLiteral("007第一銀行"), Writer::bank7, Writer::bank71, QStringLiteral("匯款格式"),
         Writer::bank7, std::nullopt},
        {QStringLiteral("008"), QStringLiteral("008華南銀行"), Writer::bank2, Writer::bank21, QStringLiteral("99年舊格式"),
         Writer::bank2, std::nullopt},
        {QStringLiteral("011"), QStringLiteral("011上海銀行"), Writer::bank3, std::nullopt, QString(), Writer::bank3, std::nullopt},
        {QStringLiteral("014"), QStringLiteral("014遠東銀行"), Writer::bank6, std::nullopt, QString(), Writer::bank6, std::nullopt},
        {QStringLiteral("CCB"), QStringLiteral("CCB彰化銀行"), Writer::bank4, Writer::bank4_98, QStringLiteral("pccbmark"),
         Writer::bank4, Writer::bank4_98},
        {QStringLiteral("!!!"), QStringLiteral("!!!郵局"), Writer::bank5, std::nullopt, QString(), Writer::bank5, std::nullopt},
        {QStringLiteral("012"), QStringLiteral("012台北富邦"), Writer::bank8, std::nullopt, QString(), Writer::bank8, std::nullopt},
        {QStringLiteral("808"), QStringLiteral("808玉山銀行"), Writer::bank9, std::nullopt, QString(), Writer::bank91, std::nullopt},
        {QStringLiteral("017"), QStringLiteral("017兆豐銀行"), Writer::bank017, std::nullopt, QString(), std::nullopt, std::nullopt},
        {QStringLiteral("050"), QStringLiteral("050臺灣企銀"), Writer::bank050, std::nullopt, QString(), std::nullopt, std::nullopt},
        {QStringLiteral("806"), QStringLiteral("806元大銀行"), Writer::bank806, std::nullopt, QString(), std::nullopt, std::nullopt},
    };
    return table;
}

// Compares the first three characters, so the bare code and the whole list text both work:
// "008華南銀行" finds 008. The pointer leads into the static table and stays valid; an unknown code
// gives null.
const BankEntry *findBank(const QString &code)
{
    for (const BankEntry &e : bankTable())
        if (e.code == code.left(3))
            return &e;
    return nullptr;
}

std::optional<Writer> writerFor(const BankEntry &entry, TransferWindow window, bool option)
{
    // A ticked option counts where the entry has a second writer: 008 ticked gives bank21 and
    // unticked bank2, while 011 ticked still gives bank3.
    if (window == TransferWindow::Salary)
        return option && entry.salaryOption ? entry.salaryOption : std::optional<Writer>(entry.salary);
    if (!entry.allowance)
        return std::nullopt;
    return option && entry.allowanceOption ? entry.allowanceOption : entry.allowance;
}

QString transferFileName(const QString &bank, const QString &typed)
{
    QString name = typed.trimmed();
    // "pay" becomes "pay.txt" and "pay.dat" stays as typed. A blank name stays empty instead of
    // turning into a bare ".txt".
    if ((bank == QLatin1String("007") || bank == QLatin1String("012")) && !name.isEmpty()
        && QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".txt");
    return name;
}

Reason TransferOutcome::message() const
{
    // The first match wins: no data, then row problems, then a write error. The kind letter must
    // stay the first character in both languages.
    if (noData)
        return {QStringLiteral("S無此資料"), QStringLiteral("SNo data")};
    if (!problems.isEmpty())
        return {QStringLiteral("W轉帳檔未產生,下列資料有誤:\n") + problems.text(false),
                QStringLiteral("WThe transfer file was not written; these rows are wrong:\n") + problems.text(true)};
    if (!error.isEmpty())
        return {QStringLiteral("W") + error.chinese, QStringLiteral("W") + error.english};
    return {};
}

namespace {

bool hasHeaderOrTrailer(const FixedFile &f) { return f.header || f.trailer; }

// A layout carries the company's business number somewhere.
bool carriesCompanyId(const FixedFile &f)
{
    const QString name = QStringLiteral("companyId");
    return f.detail.indexOf(name) >= 0 || (f.header && f.header->indexOf(name) >= 0)
           || (f.trailer && f.trailer->indexOf(name) >= 0);
}

// Blank, or the zeros of a fresh setting.
bool unset(const QString &v)
{
    // all_of is true for an empty range, so blank text counts as unset just as "00000000" does,
    // while "01234567" does not.
    const QString t = v.trimmed();
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c == u'0'; });
}

const Reason kMissing{QStringLiteral("員工資料已不存在"), QStringLiteral("the employee no longer exists")};
const Reason kPostAccount{QStringLiteral("郵局帳號須為 14 位數字"), QStringLiteral("the post-office account must be 14 digits")};

} // namespace

// Lives on the heap at a fixed address: the builder is handed pointers to result and device, and
// its check captures this, so State must not be moved or copied while the builder exists.
struct TransferFileWriter::State {
    Writer w;
    FixedFile file;
    Values context;
    TransferOutcome out;
    bool companyUnset = false;
    int rows = 0;
    std::optional<output::PartFile> part;
    QFile device;
    WriteResult result;
    std::optional<FixedWidthBuilder> builder;
    const TransferRow *current = nullptr;   // the row being added, for the check
    std::optional<Problem> early;           // its post-office account problem
    QSet<int> missing;                      // rows whose employee is gone

    // The part file and the builder, at the first row (or at the end of an
    // empty file with a header or trailer). A part that cannot be made still
    // has its rows checked: their problems come first.
    void start()
    {
        // Runs for each row and again from finish(). Without this test a second call would replace
        // the part file and the builder, losing the rows already added.
        if (builder)
            return;
        part.emplace(out.path);
        device.setFileName(part->name());
        const bool opened = device.open(QIODevice::WriteOnly);
        if (!opened)
            out.error = cannotWrite(pathFailure(out.path, true));
        // The check adds two problems found outside the layout: the missing employee and the
        // post-office account. It reads current without a null test, so add() must set that before
        // it hands over the record.
        builder.emplace(file, context, &result, opened ? &device : nullptr,
                        [this](int row, const FixedRecord &rec, ProblemList *problems) {
                            if (current->employeeMissing)
                                problems->add(row, QString(), QString(), kMissing, rec.key);
                            if (early)
                                problems->add(*early);
                        });
    }
    Reason cannotWrite(const FileFailure &why) const { return cannotWriteReason(out.path, why); }
    void drop()
    {
        // The device has the part's file open, so it is closed before the part is let go.
        device.close();
        part.reset();
    }
};

TransferFileWriter::TransferFileWriter(Writer w, const TransferContext &c) : m(new State)
{
    m->w = w;
    m->file = transferLayout(w);
    // Settled before the first row. A layout without companyId goes ahead with an unset number;
    // with one that needs it, add() just counts and finish() refuses the file.
    m->companyUnset = carriesCompanyId(m->file) && unset(c.companyId);
    m->out.path = transferFileName(c.bank, c.fileName);
    // Layout fields find their values by these keys, so a renamed key must change in the layouts
    // too. bankBranch joins two values: "008" and "0012" give "0080012".
    m->context = {
        {QStringLiteral("date"), c.date},
        {QStringLiteral("bank"), c.bank},
        {QStringLiteral("branch"), c.branch},
        {QStringLiteral("bankBranch"), c.bank + c.branch},
        {QStringLiteral("customer"), c.customer},
        {QStringLiteral("companyId"), c.companyId},
        {QStringLiteral("taxNo"), c.taxNo},
        {QStringLiteral("outAccount"), c.outAccount},
        {QStringLiteral("giro"), c.giroAccount},
        {QStringLiteral("card"), c.cardNo},
        {QStringLiteral("edi"), c.ediNo},
        {QStringLiteral("hrfee"), c.handlingFee.left(2)},
        {QStringLiteral("erfee"), c.postageFee.left(2)},
        {QStringLiteral("title"), c.title},
        {QStringLiteral("etitle"), c.englishTitle},
    };
}

TransferFileWriter::~TransferFileWriter()
{
    // The builder was given a pointer to the device, so it goes before the device is closed.
    m->builder.reset();
    m->drop();
}

int TransferFileWriter::rows() const { return m->rows; }

void TransferFileWriter::add(const TransferRow &r)
{
    // Counted before the early return, so finish() can tell an empty selection from rows held back
    // by the unset company number. The first row is 1.
    const int row = ++m->rows;
    if (m->companyUnset)
        return;   // refused whole at the end
    m->start();
    FixedRecord rec;
    rec.key = r.key;
    rec.values = {
        {QStringLiteral("account"), r.account},
        {QStringLiteral("amount"), QVariant::fromValue(r.amount)},
        {QStringLiteral("idno"), r.idno},
        {QStringLiteral("name"), r.name},
        {QStringLiteral("holder"), r.holder},
        {QStringLiteral("rbankno"), r.remitCode},
        {QStringLiteral("rbkname"), r.remitName},
        {QStringLiteral("position"), r.position},
        {QStringLiteral("kind"), r.amount.sign() > 0 ? QStringLiteral("2") : QStringLiteral("1")},
    };
    // Cleared for each row, or one bad account would be reported again for the rows after it.
    m->early.reset();
    if (m->w == Writer::bank5) {
        QString digits = r.account;
        // "0001234-5678901" becomes 14 digits, split below into postno "0001234" and paccount
        // "5678901". The explicit range '0' to '9' also turns down full-width digits, which
        // QChar::isDigit() would accept.
        digits.remove(u'-').remove(u' ');
        bool ok = digits.size() == 14;
        for (QChar ch : digits)
            ok = ok && ch >= u'0' && ch <= u'9';
        if (!ok)
            m->early = Problem{row, r.key, QStringLiteral("account"), r.account, kPostAccount};
        rec.values.insert(QStringLiteral("postno"), digits.left(7));
        rec.values.insert(QStringLiteral("paccount"), digits.mid(7, 7));
    }
    if (r.employeeMissing)
        m->missing.insert(row);
    // Borrows the caller's row for the length of this call and is cleared afterwards, so no
    // pointer to a finished row is left behind.
    m->current = &r;
    m->builder->add(rec);
    m->current = nullptr;
}

TransferOutcome TransferFileWriter::finish()
{
    TransferOutcome &out = m->out;
    // With no rows, a layout that has a header or trailer still goes on to write a file; bank12 is
    // the exception and reports no data. The fresh outcome also clears the path, since no file was
    // written.
    if (m->rows == 0 && (!hasHeaderOrTrailer(m->file) || m->w == Writer::bank12)) {
        out = TransferOutcome();
        out.noData = true;
        return out;
    }
    if (m->companyUnset) {
        out = TransferOutcome();
        out.error = Reason{QStringLiteral("轉帳檔未產生:請至基本計薪設定[05]設定公司統一編號"),
                           QStringLiteral("The transfer file was not written: set the company's business number in "
                                          "the basic pay settings [05]")};
        return out;
    }
    m->start();
    const bool built = m->builder->finish();
    const WriteResult &result = m->result;
    // A row whose employee is gone is named for that alone, not for the blanks it left.
    for (const Problem &p : result.problems)
        if (p.row < 1 || !m->missing.contains(p.row) || p.reason.english == kMissing.english)
            out.problems.add(p);
    // Row problems outrank a failure to open the part file, so that error is cleared and the user
    // sees what to correct in the data first.
    if (!out.problems.isEmpty()) {
        out.error = Reason();
        m->drop();
        return out;
    }
    // An error left by start() is kept as the first cause; the builder's own failure is looked at
    // when there is none.
    if (out.error.isEmpty() && !built)
        out.error = m->cannotWrite(fileFailure(m->device, true));
    if (out.error.isEmpty()) {
        // Buffered bytes may fail as late as the flush or the close, for example on a full disk,
        // so both are checked before the part may replace an earlier file.
        const bool flushed = m->device.flush();
        m->device.close();
        if (!flushed || m->device.error() != QFileDevice::NoError)
            out.error = m->cannotWrite(fileFailure(m->device, true));
    }
    if (out.error.isEmpty() && !m->part->putInPlace())
        out.error = m->cannotWrite(pathFailure(out.path, true));
    if (!out.error.isEmpty()) {
        m->drop();
        return out;
    }
    // Filled in on success alone; a refused file leaves the counts at zero.
    out.lines = result.lines;
    out.details = result.details;
    out.total = result.totals.value(QStringLiteral("amount"));
    return out;
}

TransferOutcome writeTransferFile(Writer w, const TransferContext &c, const QList<TransferRow> &rows)
{
    TransferFileWriter file(w, c);
    for (const TransferRow &r : rows)
        file.add(r);
    return file.finish();
}

} // namespace qevra::bank
