#pragma once
// The code-table windows kept whole in one grid on the command bar cmdmenu2
// (edit, save, undo, close, adjust): departments `dept`, certificate types
// `lictype`, employee kinds `kind` and job grades `jobgrade`. Their save
// runs the table's CodeSaveRules (coderules.h) before the bar writes: blank
// codes dropped, a code held twice refused naming it with every edit kept.
// Also the pickers of these codes and of the organisation units
// (`seekdept`, `seekkind`, `seekjobg`, `seekdorg`, `seeklictype`) and the
// department browse `lookdept`.
#include "personnel/coderules.h"
#include "ui/adjust.h"
#include "ui/cmdmenu2.h"
#include "ui/controls.h"
#include "ui/gridmodel.h"
#include "ui/selectionwindow.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

namespace qevra::ui {
class FGetKey;
class GetKey;
}

namespace qevra::personnel {

struct CodeGridSpec {
    QString name;                 // window set name: dept
    QString titleZh;
    QString view, alias;          // DEPT_V, dept_v
    QList<ui::GridColumn> columns;
    QList<double> widths;         // column widths in character cells
    QString mask;                 // pbrowmark
    CodeSaveRules rules;
    // Entering the first column of a line numbered 0 numbers it by its place.
    bool numberOnEntry = false;
    double width = 100;
};

CodeGridSpec deptSpec();
CodeGridSpec lictypeSpec();
CodeGridSpec kindSpec();
CodeGridSpec jobgradeSpec();

class CodeGridBar : public ui::CmdMenu2 {
    Q_OBJECT
public:
    CodeGridBar(const CodeSaveRules &rules, QWidget *parent);
    void saveClick() override;

private:
    CodeSaveRules m_rules;
};

class CodeGridWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit CodeGridWindow(CodeGridSpec spec, QWidget *parent = nullptr);
    CodeGridBar *cmdmenu1;
    ui::XBrowse *xbrowse1;
    ui::FHelp *fhelp1;
    const CodeGridSpec &spec() const { return m_spec; }

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    CodeGridSpec m_spec;
};

// The pickers: the department picker is centred, the others stand at the
// row and column they are given. Each answers the code as stored.
ui::SelectionSpec seekdeptSpec();
ui::SelectionSpec seekkindSpec();
ui::SelectionSpec seekjobgSpec();
ui::SelectionSpec seekdorgSpec();
ui::SelectionSpec seeklictypeSpec();

// The customisation windows scr_<window> that edit the site script
// Scr_<window>: the screen variant with both options, and a report's, whose
// opener may name the report window.
ui::AdjustSpec siteScreenAdjust(const QString &name);
ui::AdjustSpec siteReportAdjust(const QString &name, const QString &reportWindow, const QString &layout);
ui::StdForms *screenAdjustWindow(const QString &name);

// Column widths of a grid in character cells, in the order of its columns.
void setColumnWidths(ui::XBrowse *grid, const QList<double> &cells);

void registerCodeWindows();

} // namespace qevra::personnel
