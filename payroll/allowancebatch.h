#pragma once
// "代入津貼扣項": one allowance document (WKPITEM lines of one number) turned
// into pay records of the run, without the monthly calculation. UI-free.
//
//   std::vector<PayRecord> records;              // the run's records so far (or packed)
//   BatchOptions o{getmark(359, 3), getmark(240, 1) == u"1"};
//   BatchResult r = buildAllowanceBatch(db, run, u"W0001"_s, o, records);
//   if (!r.ok) msgbox(r.message, r.messageEn);   // records untouched
//
// Each line of an addition item (SITEM.itemtype "+" or "＋") becomes an
// addition line, with a deduction line of the tax item when its tax is not
// 0; each line of a deduction item a deduction line. Lines merge into the
// employee's record already in the run (a second batch), records come in
// the order their employees are first met, and every record's totals are
// rebuilt: amount = additions - deductions, tamount = amount, tax 0. A
// record lists the document lines it pays (PayRecord::paid, written into
// PAYDOC by the save); a line another record has paid (but one the save
// would replace) or the run holds already is left out, and so is a line of
// an item neither added nor deducted: the result's notes name each with the
// reason. A separately paid document's line carries the premium computed on
// it. Refused: an empty number and a run whose records were calculated. The
// run's records are read one at a time (a packed run stays packed).
#include "payroll/paytotcommands.h"

namespace qevra::payroll {

using BatchResult = PayRunCommandResult;

struct BatchOptions {
    QString taxItem;            // getmark(359,3)
    bool instalments = false;   // getmark(240,1) "1": the earlier months and the instalment go in
    bool calculated = false;    // the run's records came from a calculation
};

BatchResult buildAllowanceBatch(db::Database &db, const RunValues &run, const QString &batchNo,
                                const BatchOptions &options, PayRecordsRef records);

// Registers the builder as the run window's command kAllowanceBatch.
void registerAllowanceBatch();

} // namespace qevra::payroll
