#pragma once
// Pieces the attendance windows build alike.
//
//   cmdmenu1 = new WitemBar(this);
//   codeGridForm(*this, cmdmenu1, {QStringLiteral("WITEM"), QStringLiteral("1111"), 76, 33, 110}, fhelp1, xbrowse1);
//   upperCaseOnLeave(xbrowse1, cmdmenu1, 1, QStringLiteral("worktype"));
//
//   employeeRangeBoxes(this, grid, 0, xbeginno, xendno);
//   lay->addLayout(okButtons(this, okbtn, closebtn, ButtonQuit));
//
//   box = keyQueryForm(*this, {QStringLiteral("計件單號"), QStringLiteral("seekqty"), QStringLiteral("QTITEM"),
//                              QStringLiteral("tradeno"), QStringLiteral("qtitemn")});

#include <QString>

class QGridLayout;
class QHBoxLayout;
class QWidget;

namespace qevra::ui {
class BGetKey;
class CmdMenu2;
class CustomisationWindow;
class FGetKey;
class FHelp;
class QueryWindow;
class SCmdBtn;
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

// "員工代號 從 .. 至 .." on a grid row: xbeginno and xendno over SALES.
void employeeRangeBoxes(QWidget *parent, QGridLayout *grid, int row, ui::BGetKey *&from, ui::BGetKey *&to);

// The OK button and its partner (quit or cancel, which skips the pending checks), right-aligned.
enum SecondButton { ButtonQuit, ButtonCancel };
QHBoxLayout *okButtons(QWidget *parent, ui::SCmdBtn *&ok, ui::SCmdBtn *&second, SecondButton kind);

// A query window over one key: the picker box above OK and cancel. OK hands back
// the typed key, or "NOSHOW" when none is typed.
struct KeyQuery {
    QString caption;
    QString picker;      // pshowform
    QString table;       // pshowselect
    QString key;         // pshowkey
    QString order;       // pshoworder
};
ui::FGetKey *keyQueryForm(ui::QueryWindow &w, const KeyQuery &q);

// The screen-only customisation window scr_<window> ("調整視窗").
ui::CustomisationWindow *screenAdjust(const QString &name);

} // namespace qevra::attendance
