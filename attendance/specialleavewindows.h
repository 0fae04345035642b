#pragma once
// The special-leave windows: the table tym on cmdmenu2 over TYM_V (rows of
// line number 0 dropped, keys rebuilt from years and months, a key used twice
// refused at save, naming it), its adjust window scr_tym, the seniority batch
// saltyear over specialleave.h, and the report punrest with scr_punrest
// (layout rpunrest).
#include "output/reportwindow.h"
#include "ui/cmdmenu2.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "attendance/formparts.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <memory>

namespace qevra::attendance {

class TymBar : public ui::CmdMenu2 {
    Q_OBJECT
public:
    using CmdMenu2::CmdMenu2;
    void saveClick() override;
};

class TymWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit TymWindow(QWidget *parent = nullptr);
    TymBar *cmdmenu1;
    ui::XBrowse *xbrowse1;
    ui::FHelp *fhelp1;

protected:
    void Load() override;
    void openDataEnvironment() override;
};

class SaltyearWindow : public EmployeeRangeRun {
    Q_OBJECT
public:
    explicit SaltyearWindow(QWidget *parent = nullptr);
    ui::OpKey *opkey1;
    ui::STextBox *xenddate;
    ui::ChkBox *chkbox1;
    ui::SCmdBtn *okbtn, *closebtn;
    void okClick();

protected:
    void openDataEnvironment() override;
};

class PunrestWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit PunrestWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~PunrestWindow() override;
    const QVariantHash &lastValues() const { return m_lastValues; }

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    std::unique_ptr<output::ReportDriver> m_ownDriver;
    QVariantHash m_lastValues;
};

void registerSpecialLeaveWindows();

} // namespace qevra::attendance
