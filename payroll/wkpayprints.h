#pragma once
// The print of one allowance document, pwkpay (員工津貼/扣項列印), in three
// forms: "總表" (every line, deductions negative, net in price2; rpwkpay or
// rpwkpayh), "薪資表" (one run per employee, additions in payprice and
// deductions in price2, padded to the payslip form's block; rpwkpay1, 1H, 2,
// A5, A5H) and "轉帳名冊" (the net per employee paid by transfer; rptotbk).
// The rows are built here without widgets; the window is on the print frame.
#include "output/reportwindow.h"
#include "output/rows.h"
#include "runtime/decimal.h"

#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

struct WkpaySelection {
    QString tradeno;
    QString salesFrom, salesTo;   // the employee range
    QString deptno;               // blank: every department
    QString remark;               // blank: no filter; otherwise the whole remark
    bool byDept = false;          // false: by employee
    bool mergePremium = false;    // roster: the line's premium taken off its net
    int amountDecimals = 0;       // getmark(266,1)
};

// "總表": nullopt when the read failed; `empty` when the document has no line
// in the employee range (checked before the remark and department filters).
std::optional<output::RowList> wkpaySummaryRows(db::Database &db, const WkpaySelection &s, bool *empty,
                                                QString *error = nullptr);
// "轉帳名冊": one row per employee paid by transfer (trantype 1).
std::optional<output::RowList> wkpayRosterRows(db::Database &db, const WkpaySelection &s, QString *error = nullptr);

// "薪資表": one sheet per employee with lines.
struct PaySheet {
    QString salesno, salesname, deptno, deptname;
    output::RowList rows;
    Decimal payprice, price2, tax, amount, tprice;   // lnPayprice .. lnTprice
};
// The payslip form's block: 10 for forms "4" and "5", else 15.
int paySheetBlock(const QString &payslipMark);
std::optional<std::vector<PaySheet>> wkpaySheets(db::Database &db, const WkpaySelection &s, int block,
                                                 QString *error = nullptr);

class WkpayPrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit WkpayPrintWindow(output::ReportDriver *driver, QWidget *parent = nullptr);
    WkpaySelection selectionOf(const output::ReportSelection &s) const;
    QString tradeno;   // the document handed over at opening

protected:
    void initWindowSet(const OpenArgs &args) override;
};

void registerWkpayPrintWindows();

} // namespace qevra::payroll
