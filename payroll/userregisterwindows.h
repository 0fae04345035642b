#pragma once
// The print windows of the reports with format columns, on the print-window
// frame over userregisters.h: ppayauto ("自定薪資清冊列印"), ptpdauto
// ("自訂部門薪資統計分析列印") and pspayauto ("員工自定薪資表").
#include "output/reportwindow.h"
#include "payroll/userregisters.h"

namespace qevra::payroll {

class UserReportWindow : public output::ReportWindow {
    Q_OBJECT
public:
    UserReportWindow(UserReportKind kind, output::ReportDriver *driver, QWidget *parent = nullptr);
    UserReportKind kind() const { return m_kind; }
    UserReportSelection userSelection(const output::ReportSelection &s) const;
    output::ReportPlan plan(const output::ReportSelection &s) const;

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    UserReportKind m_kind;
    int formatSize(const QString &repno) const;
};

// The layouts of the format reports as Qt resources.
void ensureUserReportResources();
void registerUserReportWindows();

} // namespace qevra::payroll
