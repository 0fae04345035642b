#pragma once
// ppaylist, "員工薪資條(袋)列印": one payslip report per pay record of the
// selection (payslips.h), on the layout of setting 261, through the
// print-window frame (F4 between the payslips, a missing export script asked
// about once). Its adjust window is scr_ppaylist (reportadjust.h).
#include "output/reportwindow.h"
#include "payroll/payslips.h"

namespace qevra::payroll {

class PayslipWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit PayslipWindow(output::ReportDriver *driver, QWidget *parent = nullptr);
    // The selection as the builder reads it.
    PayslipSelection payslipSelection(const output::ReportSelection &s) const;
    // The runs of the inputs as they stand (tests, the bench).
    output::ReportPlan plan(const output::ReportSelection &s) const;

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    bool m_byMonth;
};

// The built-in layouts of the payslips and registers (payslips.qrc), once.
void ensurePayslipResources();
void registerPayslipWindows();

} // namespace qevra::payroll
