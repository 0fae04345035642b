#pragma once
// The employee data sheet (psalfmt) without its window: the employees of a
// number range in one query, and the layout's variables of one employee.
//
//   auto rows = dataSheetEmployees(db, u"E0001", u"E0009", true);   // salesno order
//   QVariantHash v = dataSheetValues(*rows, deptNames, DataSheetAmounts::fromRun(), today);
#include "database/cursor.h"

#include <QDate>
#include <QHash>
#include <QVariantHash>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::personnel {

// Every SALES field but the verification code of the employees from..to (both
// included), without those who have a leaving date when `leaveOutLeavers`.
std::optional<db::Cursor> dataSheetEmployees(db::Database &db, const QString &from, const QString &to,
                                             bool leaveOutLeavers);

// Which amounts the sheet carries: with rights checked position 7 (base pay)
// and 8 (insured salaries) of the employee function; without, the base pay
// unless getmark(269,1) is "1", the insured salaries always.
struct DataSheetAmounts {
    bool basePay = true, insured = true;
    bool automaticSeniority = false;   // getmark(289,1) not "0"
    QString dayDecimals;               // getmark(273,1)
    static DataSheetAmounts fromRun();
};

// The variables of the current row of `employees` (cSalesno, nSex/cSex,
// cDeptname, nYear/nMonth ...). `deptNames` maps a department code to its name.
QVariantHash dataSheetValues(const db::Cursor &employees, const QHash<QString, QString> &deptNames,
                             const DataSheetAmounts &amounts, const QDate &today);

} // namespace qevra::personnel
