#pragma once
// Work tables and named values for the sample layout of each report family
// (built-in layouts qlist, qregister, qcolumns, qcrosstab, qslip, qform,
// qlabel), and a payslip plan for the print-window frame. Tests, benchmarks
// and the documentation's pictures use them.
#include "output/reportwindow.h"
#include "output/rows.h"

#include <QVariantHash>

namespace qevra::output {

struct FamilySample {
    QString layout;
    RowList rows;
    QVariantHash values;
};

// Two departments (D01 管理部 three employees, D02 業務部 two), money with
// two decimals: salary, allowance, deduction.
FamilySample sampleRegister();
// Employees with their address, `count` rows.
FamilySample sampleList(int count = 30);
// 23 numbered columns nCol1..nCol23 with captions cName1..; totals ticked
// (nTot = 1) on the odd columns.
FamilySample sampleColumns();
// Twelve months of pay pivoted per employee (nCol1..nCol12), two departments.
FamilySample sampleCrosstab();
// One payslip: `additions` and `deductions` lines paired side by side,
// padded to the layout's block of 10 by the frame (padField itemname).
FamilySample sampleSlip(int additions = 8, int deductions = 5, int employee = 0);
// Withholding certificates, one a page, two copies, a bar code each.
FamilySample sampleForm(int count = 2);
// Mailing labels two across.
FamilySample sampleLabel(int count = 14);

// `employees` payslips for the frame, built one by one as their turn comes.
ReportPlan samplePayslipPlan(int employees);

} // namespace qevra::output
