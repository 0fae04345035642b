#pragma once
// The piece-work windows: the kinds worktype on cmdmenu2 over WORKTYPE_V
// (codes in capitals, blank codes dropped, a code used twice refused at
// save, naming it) with scr_worktype and the picker seekwktype; the sheets
// qty on the maintenance base with qtyfmt, seekqty, lookqtybrs, scr_qty and
// the bulk fill getallqty; the reports pqty (one report per employee) and
// pdqty (layouts rpqty, rpdqty1-4) with scr_pqty and scr_pdqty. The rules
// are piecework.h's.
#include "output/reportwindow.h"
#include "ui/cmdmenu2.h"
#include "ui/maintwindow.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <QHash>
#include <memory>

namespace qevra::attendance {

class WorktypeBar : public ui::CmdMenu2 {
    Q_OBJECT
public:
    using CmdMenu2::CmdMenu2;
    void saveClick() override;
};

class WorktypeWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit WorktypeWindow(QWidget *parent = nullptr);
    WorktypeBar *cmdmenu1;
    ui::XBrowse *xbrowse1;
    ui::FHelp *fhelp1;

protected:
    void Load() override;
    void openDataEnvironment() override;
};

class QtyWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit QtyWindow(QWidget *parent = nullptr);
    ui::GetKey *tradedate, *amount, *ttax, *tamount, *taxyear;
    ui::OpKey *opkey1;
    ui::SCmdBtn *fillbtn;
    // "代員工": the bulk fill through getallqty.
    void fillEmployees();
    // The header totals from the lines.
    void updateTotals();
    // The tax windows: one line at its rate (gettax), every line at the sheet's (gettaxh).
    void taxOfLine();
    void taxOfAll();

protected:
    void afterAdd() override;
    bool checkSave() override;
    void dataOpened() override;
    void initWindowSet(const OpenArgs &args) override;
    void print() override;

private:
    void loadNames();
    QHash<QString, QString> m_names, m_kinds;
};

class PieceReportWindow : public output::ReportWindow {
    Q_OBJECT
public:
    // pqty (per employee) or pdqty (one report).
    PieceReportWindow(bool perEmployee, std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~PieceReportWindow() override;

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    bool m_perEmployee;
    std::unique_ptr<output::ReportDriver> m_ownDriver;
};

void registerPieceWorkWindows();

} // namespace qevra::attendance
