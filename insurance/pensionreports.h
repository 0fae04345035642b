#pragma once
// The work tables of the pension reports, without a window:
// - contributionRows (psalretdi): the selected employees with every SALES
//   field, the contribution wage, rate and amount worked out from the
//   pension wage through GradeTables::getretwage;
// - pensionMonthRows (pretlabm): the HLT records of a range of month keys
//   with the employee's and the department's fields.
#include "insurance/employeeselect.h"
#include "output/rows.h"
#include "runtime/decimal.h"

#include <QDate>
#include <memory>

namespace qevra::db {
class Database;
}

namespace qevra::insurance {

class GradeTables;

struct ContributionSelection : EmployeeSelection {
    int order = 1;            // 1 department, 2 employee, 3 start date, 4 job grade, 5 seniority
    QDate bornFrom, bornTo;           // to empty: no birth-date filter
    Decimal newRate, oldRate;         // percent
    bool convert = false;             // output mode 3: retaccno behind a character of code 1
};

// The contribution wage of a pension wage and its amount at the rate: 0 for
// a wage of 0; the amount rounded on the contribution wage.
struct Contribution {
    Decimal wage, amount;
};
Contribution contributionOf(const GradeTables &g, const Decimal &pensionWage, const Decimal &ratePercent);

std::shared_ptr<output::RowList> contributionRows(db::Database &db, const ContributionSelection &s, QString *error);

struct PensionMonthSelection {
    QString monthFrom, monthTo, deptFrom, deptTo, salesFrom, salesTo;
    bool byDepartment = true;
};
std::shared_ptr<output::RowList> pensionMonthRows(db::Database &db, const PensionMonthSelection &s, QString *error);

} // namespace qevra::insurance
