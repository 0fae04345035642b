#pragma once
// The insurance basic-data report behind pinsubas, without a window: the
// selected employees with every SALES field, one row an employee and
// dependant, the premiums looked up through GradeTables (an amount between
// grades charged at its grade, the dependants as chargedDependants counts
// them), and the totals over the employees.
#include "insurance/employeeselect.h"
#include "output/rows.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QVariantHash>
#include <memory>

namespace qevra::db {
class Database;
}

namespace qevra::insurance {

struct BasicDataSelection : EmployeeSelection {
    bool byDepartment = false;      // "依部門小計"
    QString dependantCap;           // get2mark(80,1)
};

struct BasicData {
    std::shared_ptr<output::RowList> rows;
    QVariantHash values;            // lcPtype, lnCounter, lnLinsu, lnTlpay, lnHinsu, lnThpay
    QStringList notes;              // capped dependants and off-grade amounts, by employee
    QString error;
};

BasicData basicDataRows(db::Database &db, const BasicDataSelection &s);

} // namespace qevra::insurance
