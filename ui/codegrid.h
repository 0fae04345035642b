#pragma once
// A code table edited whole in one grid (shifts, banks, departments ...):
//
//   cmdmenu1 = new WitemBar(this);
//   ui::codeGridForm(*this, cmdmenu1, {QStringLiteral("WITEM"), QStringLiteral("1111"), 76, 33, 110}, fhelp1, xbrowse1);
//   ui::upperCaseOnLeave(xbrowse1, cmdmenu1, 1, QStringLiteral("worktype"));
//   // on opening its data:
//   ui::openCodeGrid(*this, cmdmenu1, xbrowse1, u"WITEM_V", QStringLiteral("witem_v"), QStringLiteral("worktype"),
//                    {{QStringLiteral("worktype"), QStringLiteral("班別")}, ...});
//
// and its screen-only customisation window scr_<window>.
#include "ui/adjust.h"
#include "ui/gridmodel.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace qevra::ui {

class CmdMenu2;
class FHelp;
class StdForms;
class XBrowse;

// The bar on top without print and search, the help button beside it, the
// grid below.
struct CodeGridLayout {
    QString topic;       // help topic
    QString mark;        // the grid's column marks
    double barWidth;
    double helpWidth;
    double gridWidth;
};
// `helpColumn`: where the help button starts; 0 right of the bar.
void codeGridForm(StdForms &w, CmdMenu2 *bar, const CodeGridLayout &l, FHelp *&help, XBrowse *&grid,
                  double helpColumn = 0);

// The table's view opened into the window's session (else the window is
// released: false), the bar on it dropping the rows whose `key` is blank on
// saving, the grid showing `columns`.
bool openCodeGrid(StdForms &w, CmdMenu2 *bar, XBrowse *grid, QStringView view, const QString &alias,
                  const QString &key, QList<GridColumn> columns);

// Leaving the code column writes the code in capitals.
void upperCaseOnLeave(XBrowse *grid, CmdMenu2 *bar, int column, const QString &field);

} // namespace qevra::ui
