#pragma once
// The insurance basic-data report behind pinsubas, without a window: the
// selected employees with every SALES field, one row an employee and
// dependant, the premiums looked up through GradeTables (an amount between
// grades charged at its grade, the dependants as chargedDependants counts
// them), and the totals over the employees.
#include "output/rows.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QVariantHash>
#include <memory>

namespace qevra::db {
class Database;
}

namespace qevra::insurance {

struct BasicDataSelection {
    QString salesFrom, salesTo, deptFrom, deptTo, jobFrom, jobTo;
    int kind = 1;                   // 1 in service, 2 left, 3 all
    int yearsFrom = 0, yearsTo = 0; // to 0: no seniority filter
    bool byDepartment = false;      // "依部門小計"
    bool recomputeSeniority = false;
    QDate today;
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
