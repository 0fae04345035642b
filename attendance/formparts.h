#pragma once
// Pieces the attendance windows build alike.
//
//   cmdmenu1 = new WitemBar(this);
//   codeGridForm(*this, cmdmenu1, {QStringLiteral("WITEM"), QStringLiteral("1111"), 76, 33, 110}, fhelp1, xbrowse1);
//   upperCaseOnLeave(xbrowse1, cmdmenu1, 1, QStringLiteral("worktype"));

#include <QString>

class QWidget;

namespace qevra::ui {
class CmdMenu2;
class FHelp;
class StdForms;
class XBrowse;
} // namespace qevra::ui

namespace qevra::attendance {

// A code table edited in a grid: the bar on top without print and search,
// the help button beside it, the grid below.
struct CodeGridLayout {
    QString topic;       // help topic
    QString mark;        // the grid's column marks
    double barWidth;
    double helpWidth;    // the help button stands right of the bar
    double gridWidth;
};
void codeGridForm(ui::StdForms &w, ui::CmdMenu2 *bar, const CodeGridLayout &l, ui::FHelp *&help, ui::XBrowse *&grid);

// Leaving the code column writes the code in capitals.
void upperCaseOnLeave(ui::XBrowse *grid, ui::CmdMenu2 *bar, int column, const QString &field);

} // namespace qevra::attendance
