#pragma once
// The period reports of the loans: psalbw (期間員工借支明細查詢) the advance
// lines, psalbk (期間員工歸還明細查詢) the repayment lines of a period, an
// employee range and a department range (the employee's department now), by
// date or by employee, each row with the employee's name and department, the
// subject's name and the department's fields; layouts rpsalbw, rpsalbk.
// Their adjust windows scr_psalbw and scr_psalbk.
#include "output/reportwindow.h"
#include "output/rows.h"

#include <QDate>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

struct LoanPeriod {
    bool repayments = false;          // false: advance lines
    QDate from, to;                   // null: nothing selected
    QString salesFrom, salesTo, deptFrom, deptTo;
    bool byEmployee = false;          // false: by date
};

// The lines in one statement, by slip number, then stably by date or employee.
std::optional<output::RowList> loanPeriodRows(db::Database &db, const LoanPeriod &p, QString *error = nullptr);

class LoanPeriodWindow : public output::ReportWindow {
    Q_OBJECT
public:
    LoanPeriodWindow(bool repayments, output::ReportDriver *driver, QWidget *parent = nullptr);
    LoanPeriod period(const output::ReportSelection &s) const;

protected:
    void openDataEnvironment() override;

private:
    bool m_repay;
};

void ensureLoanResources();
void registerLoanReportWindows();

} // namespace qevra::payroll
