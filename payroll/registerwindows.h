#pragma once
// The payroll register pdaytot ("員工薪資清冊列印") and the monthly salary
// summary ptotsal ("員工薪資總表列印") on the print-window frame over
// registers.h, one run or one run a department; their column explanation
// windows pdaytotex and ptotsalex.
#include "output/reportwindow.h"
#include "payroll/registers.h"

namespace qevra::payroll {

class RegisterWindow : public output::ReportWindow {
    Q_OBJECT
public:
    RegisterWindow(RegisterKind kind, output::ReportDriver *driver, QWidget *parent = nullptr);
    RegisterKind kind() const { return m_kind; }
    RegisterSelection registerSelection(const output::ReportSelection &s) const;
    output::ReportPlan plan(const output::ReportSelection &s) const;
    ui::SCmdBtn *explainButton;

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    RegisterKind m_kind;
};

// The column explanation: the report's columns as cells, the notes, a close button.
class RegisterExplanationWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit RegisterExplanationWindow(RegisterKind kind, QWidget *parent = nullptr);
};

void registerRegisterWindows();

} // namespace qevra::payroll
