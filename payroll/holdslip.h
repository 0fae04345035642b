#pragma once
// The payment-request / hold-payment slip of one pay record (window ppay,
// layouts rppay1 and rppay2) and the adjust windows scr_pay, scr_ppay.
//
//   QVariantHash v = holdSlipValues(db, *payV, payitemaV, payitembV);
//   v["n101"], v["cSalesname"], v["cTamount"] (capprice), v["cSitema1"] ...
//
// The slip prints from these values over a work table of one blank row.
#include "database/cursor.h"

#include <QString>
#include <QVariantHash>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

// The values of the slip of the current row of `pay`: the amount variable
// of every SITEM row (0) and of every line (the later line of an item wins;
// named as formulas name it, admin::itemVariableName: "A-1" -> "nA_u002D1"), the
// employee, department and hold details, the net pay in figures and words,
// and the ten addition and ten deduction items of the print order
// (get2mark 200.. and 260.., six bytes each) with their amounts and names.
QVariantHash holdSlipValues(db::Database &db, const db::Cursor &pay, db::Cursor *additions, db::Cursor *deductions);

void registerHoldSlipWindows();

} // namespace qevra::payroll
