#pragma once
// Salary-transfer files: one fixed-width layout per supported bank, written
// through the fixed-width writer of output/files.
//
//   TransferContext ctx;            // what the transfer window gathered
//   ctx.fileName = "c:/temp/pay.txt"; ctx.date = ...; ctx.bank = "008"; ctx.branch = "0012"; ...
//   QList<TransferRow> rows = ...;  // the selection, in the order to write
//   const TransferOutcome r = writeTransferFile(writerFor(*findBank("008"), TransferWindow::Salary, false),
//                                               ctx, rows);
//   if (!r.ok()) msgbox(r.message...)   // "S無此資料", the problem list, or why the write failed
//
// Every row is checked before a byte is written (negative or too wide amounts,
// text code page 950 cannot encode, blank or too long accounts, IDs not of ten
// letters and digits, employees who are gone, post-office accounts not of 14
// digits): any problem refuses the whole file and lists pay record, field and
// reason; an earlier file stays untouched.
#include "output/files/fixedwidth.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace qevra::bank {

// The writers, one per layout.
enum class Writer {
    bank1, bank12, bank7, bank71, bank2, bank21, bank3, bank6,
    bank4, bank4_98, bank5, bank8, bank9, bank91, bank017, bank050, bank806,
};
QString writerName(Writer w);

// What the caller hands a writer (the named values of the transfer windows).
struct TransferContext {
    QString fileName;         // lcFname: the "檔案位置" text
    QDate date;               // ldDate: the transfer date
    QString bank;             // lcBank: first three characters of the list entry
    QString branch;           // lcBkno
    QString customer;         // lcCtmno, trimmed
    QString companyId;        // cComid (for 008 the customer number when one was typed)
    QString taxNo;            // cBtaxno: business tax registration number
    QString outAccount;       // lcOutAccno: the company's paying account
    QString giroAccount;      // lcAccount: the company's postal giro account
    QString cardNo;           // lcCardno: post-office card type code
    QString ediNo;            // lcEdino: EDI user code of bank 006
    QString handlingFee = QStringLiteral("10");   // lcHrcostpay
    QString postageFee = QStringLiteral("10");    // lcErcostpay
    QString title;            // _xtitle: the company name
    QString englishTitle;     // _xetitle
};

// One row of the selection.
struct TransferRow {
    Decimal amount;           // tamount, whole units
    QString account;
    QString idno;
    QString name;             // salesname
    QString holder;           // accname
    QString remitCode;        // rbankno
    QString remitName;        // rbkname
    int position = 0;         // position in the selection as first built (bank806)
    QString key;              // the pay record (or document) number, named in problems
    bool employeeMissing = false;   // the row's employee no longer exists
};

// Which window calls the writer.
enum class TransferWindow { Salary, Allowance };

// One entry of the bank list.
struct BankEntry {
    QString code;                       // "006" ... "!!!"
    QString listText;                   // "006合作金庫"
    Writer salary;                      // paybank's writer
    std::optional<Writer> salaryOption; // paybank's writer when the entry's option is ticked
    QString optionCaption;              // "EDI 匯出格式", "匯款格式", "99年舊格式"; CCB: the pccbmark property
    std::optional<Writer> allowance;    // wkpbank's writer; none where the bank is not offered there
    std::optional<Writer> allowanceOption;
};
const QList<BankEntry> &bankTable();
const BankEntry *findBank(const QString &code);
// The writer for an entry, window and option (ticked box or pccbmark); none
// when the window does not offer the bank.
std::optional<Writer> writerFor(const BankEntry &entry, TransferWindow window, bool option);

// The record layouts of a writer, shared by the writer and its tests.
files::FixedFile transferLayout(Writer w);
// The name the file is written under: the text trimmed; for banks 007 and 012
// ".txt" is added to a name without an extension.
QString transferFileName(const QString &bank, const QString &typed);

struct TransferOutcome {
    QString path;                 // the file written
    int lines = 0;
    int details = 0;
    Decimal total;                // of the amounts written
    bool noData = false;          // nothing to write: "S無此資料", no file
    files::ProblemList problems;  // the rows refused
    files::Reason error;          // the file could not be written
    bool ok() const { return !noData && problems.isEmpty() && error.isEmpty(); }
    // The message for the caller's msgbox, with its kind letter, in both languages.
    files::Reason message() const;
};

TransferOutcome writeTransferFile(Writer w, const TransferContext &context, const QList<TransferRow> &rows);

// The same file written as its rows come, none held: to a part file beside
// it (opened at the first row), put in place by finish() only when every row
// passed; let go before finish(), it leaves the target untouched.
//   TransferFileWriter file(w, ctx);
//   while (...) file.add(row);
//   const TransferOutcome r = file.finish();
class TransferFileWriter {
public:
    TransferFileWriter(Writer w, const TransferContext &context);
    ~TransferFileWriter();
    TransferFileWriter(const TransferFileWriter &) = delete;
    TransferFileWriter &operator=(const TransferFileWriter &) = delete;
    void add(const TransferRow &row);
    int rows() const;
    TransferOutcome finish();

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace qevra::bank
