#pragma once
// The batch update of standing items behind saitemex, without a window: the
// standing items (SAITEM) of every employee in a number range, optionally of
// one department, replaced by the codes of one salary structure and priced
// by the standing-item pricer's batch variant. Each source is read once
// (SALES and the pricer's tables), so the reads stay flat however many
// employees; the deletes (by employee) and the inserts (a few hundred a
// statement) are written in one transaction: all employees or none.
//
//   StandingBatchRequest r{.deptno = "D01", .salesFrom = "E0001", .salesTo = "E0999", .tradeno = "P00001"};
//   StandingBatchResult res = runStandingBatch(db, r, PricingSettings::fromRun());
//   msgbox(res.message());            // "S資料存檔成功" ... and the named employees
#include "personnel/itempricer.h"
#include "personnel/payrules.h"

#include <QString>
#include <QStringList>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

struct StandingBatchRequest {
    QString deptno;              // blank: every department
    QString salesFrom, salesTo;  // both included
    QString tradeno;             // the structure
};

struct StandingBatchResult {
    enum class Outcome {
        Saved,
        NoStructure,    // blank or missing structure: refused, nothing changed
        ReadFailed,     // a source could not be read: nothing changed
        WriteFailed,    // the write was rolled back: nothing changed
    };
    Outcome outcome = Outcome::Saved;
    int employees = 0;       // employees updated
    int rows = 0;            // SAITEM rows written
    QString error;           // the database's reason of a failure
    // One line per employee and cause (dependants capped or negative, an
    // off-grade insured amount), each naming the employee.
    QStringList notes;
    bool saved() const { return outcome == Outcome::Saved; }
    // The closing message (Chinese, English) with the notes after it.
    QString messageZh() const;
    QString messageEn() const;
};

StandingBatchResult runStandingBatch(db::Database &db, const StandingBatchRequest &request,
                                     const personnel::PricingSettings &settings);

} // namespace qevra::payroll
