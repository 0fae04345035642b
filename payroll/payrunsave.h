#pragma once
// The save of a payroll run ("計算存檔") and the deletion of a month's pay
// ("刪除發薪"), without a window.
//
//   PayRunSave save;                       // month key, instalment, pay date, income year ...
//   save.premium = insurance::PremiumSettings::read();
//   auto existing = existingPay(db, records, save);       // already paid: ask the clerk
//   save.choice = ExistingChoice::Replace;                  // or LeaveOut; None when nothing was found
//   save.shown = numbersOf(*existing);
//   PayRunSaveResult r = savePayRun(db, records, save);
//   if (r.status == PayRunSaveResult::Status::Changed) ... ask again about r.existing ...
//
// The save, in one transaction under the PAY file lock held until the
// commit: the records already on file for the run's employees are read again
// (same month key and instalment, and of the same kind: a calculated run
// meets the calculated records, a batch from an allowance document the batch
// records of its pay date, PAYDOC telling the kinds apart) and must be the
// ones the clerk was asked about, else nothing is written and the result
// says Changed; a document line the records pay that another record (not
// replaced) has paid meanwhile refuses the save; replaced records are
// deleted with their lines and PAYDOC rows; the numbers
// are one block of SEQNO.payseqno in the records' order, above every number
// PAY already holds; the income year is stamped; with the premium module
// on, the item marks of STERM go on the lines and every record's
// supplementary premium is settled (N over the premium period, the replaced
// records left out; a record paying a separately paid document's lines
// carries the premium the document computed on them); zero premium lines of
// the run's records are removed; then the records, their lines and their
// PAYDOC rows are written. On failure nothing is stored and
// `records` are as they were; on success the written records carry their
// numbers and premium figures.
#include "insurance/premiumsettings.h"
#include "payroll/packedpay.h"
#include "payroll/paidlinewriter.h"
#include "payroll/payrecord.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

enum class ExistingChoice { None, Replace, LeaveOut };

struct StoredPay {
    QString tradeno, salesno;
};

struct PayRunSave {
    RunKind kind = RunKind::Calculated;
    QString pmonth;             // month key (trailing blanks ignored)
    int paytype = 0;            // instalment, 0 none
    QDate payday;
    QString taxyear;            // income year box; its first 4 characters are stored
    QString prefix;             // getmark(362,1)
    bool stopped = false;       // the calculation stopped: nothing may be saved
    ExistingChoice choice = ExistingChoice::None;
    QSet<QString> shown;        // numbers of the stored records the clerk was asked about
    insurance::PremiumSettings premium;
    QDate premiumStart, premiumEnd;   // the premium period boxes
    // Tests: runs inside the transaction after the writes, before the commit;
    // false fails the save.
    std::function<bool(db::Database &)> beforeCommit;
};

struct PayRunSaveResult {
    enum class Status { Saved, Refused, Changed, Failed };
    Status status = Status::Failed;
    QString message, messageEn;       // the box to show (Refused, Failed)
    std::vector<StoredPay> existing;  // Changed: the records on file now
    int written = 0, replaced = 0, leftOut = 0;
    bool ok() const { return status == Status::Saved; }
};

// Holds the PAY file lock from the first check to the commit of a write to
// the pay records (the run's save, month deletion, the partial-month
// posting); a lock the station held before (another of its windows) is left
// to its holder.
class PayLock {
public:
    explicit PayLock(db::Database &db);
    ~PayLock();
    PayLock(const PayLock &) = delete;
    PayLock &operator=(const PayLock &) = delete;

private:
    db::Database &m_db;
    bool m_had;
};

// The stored records of the run's employees that the save would pay twice:
// same month key, instalment and kind (and pay date for an allowance batch),
// in number order. nullopt when PAY cannot be read.
std::optional<std::vector<StoredPay>> existingPay(db::Database &db, const std::vector<PayRecord> &records,
                                                  const PayRunSave &save, QString *error = nullptr);
std::optional<std::vector<StoredPay>> existingPay(db::Database &db, const PackedPayRecords &records,
                                                  const PayRunSave &save, QString *error = nullptr);
// The same for the employees `employees` (trimmed numbers).
std::optional<std::vector<StoredPay>> existingPay(db::Database &db, const QSet<QString> &employees,
                                                  const PayRunSave &save, QString *error = nullptr);
QSet<QString> numbersOf(const std::vector<StoredPay> &stored);

// Why the premium step cannot run (a message box text), empty when it can or
// the module is off: an empty or reversed period, or a setting at 0.
QString premiumRefusal(const PayRunSave &save, QString *english = nullptr);

PayRunSaveResult savePayRun(db::Database &db, std::vector<PayRecord> &records, const PayRunSave &save);
PayRunSaveResult savePayRun(db::Database &db, PackedPayRecords &records, const PayRunSave &save);

// The records of a month key and pay date: how many (-1 when PAY cannot be
// read), and the deletion of them with all their lines in one transaction
// (the number deleted, 0 when there were none, -1 on failure).
int countPayMonth(db::Database &db, const QString &pmonth, const QDate &payday, QString *error = nullptr);
int deletePayMonth(db::Database &db, const QString &pmonth, const QDate &payday, QString *error = nullptr);

} // namespace qevra::payroll
