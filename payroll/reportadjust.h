#pragma once
// The customisation windows of the payslip and register reports:
// scr_ppaylist (the layout of setting 261), scr_pdaytot, scr_ptotsal (the
// name option), scr_ppayauto and scr_pspayauto (a report format's size, the
// "小計" box and the paper setting, through userFormatLayout), scr_ptpdauto
// (the column count). Each is the report variant of ui::CustomisationWindow.
#include "ui/families.h"
#include "ui/keyboxes.h"

namespace qevra::output {
class ReportDriver;
}

namespace qevra::payroll {

enum class AdjustedReport { Payslips, Register, Summary, UserRegister, DepartmentStatistics, SalarySheet };

class ReportAdjustWindow : public ui::CustomisationWindow {
    Q_OBJECT
public:
    // `driver`: the layouts are found along its search path (null: the program's).
    ReportAdjustWindow(AdjustedReport report, output::ReportDriver *driver = nullptr, QWidget *parent = nullptr);
    AdjustedReport report() const { return m_report; }
    ui::OpKey *layoutOption = nullptr;    // ptotsal: 中文姓名/中英文姓名; ptpdauto: 7/13/20/23
    ui::BGetKey *format = nullptr;        // ppayauto, pspayauto: 報表格式
    ui::ChkBox *subtotals = nullptr;      // ppayauto: 小計
    // The OK button: the key check of the format windows, then the option.
    void okPressed();

protected:
    void openDataEnvironment() override;

private:
    AdjustedReport m_report;
    QString chosenLayout();
    int formatSize();
};

// scr_<name> of a report window.
QString adjustWindowName(AdjustedReport report);
void registerReportAdjustWindows();

// The customisation window `name` of a window's screen, its site script
// Scr_<window>, under `title` (empty: "調整視窗").
void registerScreenAdjust(const QString &name, const QString &title = {});

void ensurePayrollResources();
// The customisation window `name` of the report window `report`: its report
// option edits `layout`, `resources` (the report's layouts) loaded first;
// `fromOpener`: the opener's first argument, when given, names the report.
void registerReportAdjust(const QString &name, const QString &report, const QString &layout,
                          void (*resources)() = &ensurePayrollResources, bool fromOpener = false);

} // namespace qevra::payroll
