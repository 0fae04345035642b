#pragma once
// The period detail of the allowance and deduction lines, pdwkpay
// (期間員工津貼/扣項明細列印): the lines of every document dated in a period,
// by employee, department and item ranges, project code and payment method,
// deductions negative and the net in price2, in one of three orders, printed
// whole or one run per department or per employee; layouts rpdwkpay and
// rpdwkpayH (the supplementary premium on).
#include "output/reportwindow.h"
#include "output/rows.h"

#include <QDate>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

struct AllowancePeriod {
    QDate from, to;
    QString salesFrom, salesTo, deptFrom, deptTo, itemFrom, itemTo;
    QString caseno;            // blank: every one
    int givetype = 0;          // 0 all, 1 merged, 2 separately paid
    int order = 1;             // 1 employee, 2 department, 3 department and employee
    int amountDecimals = 0;
};

std::optional<output::RowList> allowancePeriodRows(db::Database &db, const AllowancePeriod &p, QString *error = nullptr);
// The rows split into runs: by department (perDept), by employee (order 1)
// or department and employee (order 3) when perEmployee; else one run.
std::vector<output::RowList> allowancePeriodGroups(const output::RowList &rows, int order, bool perDept, bool perEmployee);

class AllowancePeriodWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit AllowancePeriodWindow(output::ReportDriver *driver, QWidget *parent = nullptr);
    AllowancePeriod periodOf(const output::ReportSelection &s) const;

protected:
    void openDataEnvironment() override;
};

void registerAllowancePeriodWindow();

} // namespace qevra::payroll
