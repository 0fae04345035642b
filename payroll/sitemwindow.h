#pragma once
// The salary items window sitem: every row of SITEM_V in one grid on the
// command bar cmdmenu2 (edit, save, undo, print, close, adjust). Codes are
// typed in capitals; entering the code cell of a row without a code proposes
// its place ("001", "012"); rows left without a code are dropped at save; a
// code used twice is refused at save, naming it, and the edits stay. Print
// opens psitem over the rows as shown (unsaved ones included), with the
// rights of sitem. The pickers seeksitem, seeksitema and seeksitemb.
#include "ui/cmdmenu2.h"
#include "ui/controls.h"
#include "ui/selectionwindow.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <QPointer>
#include <functional>

namespace qevra::output {
class ReportDriver;
}
namespace qevra::ui {
struct OpenRequest;
}

namespace qevra::payroll {

class SitemBar : public ui::CmdMenu2 {
    Q_OBJECT
public:
    using CmdMenu2::CmdMenu2;
    void saveClick() override;
    void prnClick() override;
    QPointer<ui::StdForms> printWindow;   // the psitem opened last
};

class SitemWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit SitemWindow(QWidget *parent = nullptr);
    SitemBar *cmdmenu1;
    ui::XBrowse *xbrowse1;
    ui::FHelp *fhelp1;
    db::Cursor *rows() const;   // sitem_v, the rows as shown

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    void proposeCode(int row, int column);
};

// The code of the first code typed twice among the rows (blank codes left
// out), empty when none. Codes compare without trailing blanks.
QString duplicateItemCode(db::Cursor &rows);
// Codes in capitals.
void upperCaseItemCodes(db::Cursor &rows);

ui::SelectionSpec seeksitemSpec();
ui::SelectionSpec seeksitemaSpec();
ui::SelectionSpec seeksitembSpec();

// The report driver of the payroll prints (the program's by default; tests set their own).
std::function<output::ReportDriver *()> &payrollReportDriver();
// The built-in layouts rpsitemt and rpsitem (once).
void ensurePayrollResources();
// The customisation window `name` of the report window `report`: its report
// option edits `layout`, `resources` (the report's layouts) loaded first;
// `fromOpener`: the opener's first argument, when given, names the report.
void registerReportAdjust(const QString &name, const QString &report, const QString &layout,
                          void (*resources)() = &ensurePayrollResources, bool fromOpener = false);

// psitem over the rows of the sitem window that is the request's caller.
ui::StdForms *makeItemPrint(const ui::OpenRequest &request);

void registerSitemWindows();

} // namespace qevra::payroll
