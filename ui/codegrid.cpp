/*
 * Sets up windows that edit a whole code table in one grid. codeGridForm builds the widgets, then
 * openCodeGrid ties the bar and the grid to the same cursor through one alias, so what is typed in
 * the grid is what the bar saves.
 */
#include "ui/codegrid.h"

#include "database/cursor.h"
#include "ui/cmdmenu2.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/sessionview.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

namespace qevra::ui {

bool openCodeGrid(StdForms &w, CmdMenu2 *bar, XBrowse *grid, QStringView view, const QString &alias,
                  const QString &key, QList<GridColumn> columns)
{
    // On false the window has been released, so the caller must not go on using it.
    if (!openViewOrRelease(w, view, alias))
        return false;
    bar->setView(w.session(), alias);
    bar->pdelkey = CmdMenu2::blankField(key);
    grid->setSource(w.session(), alias, std::move(columns));
    return true;
}

void codeGridForm(StdForms &w, CmdMenu2 *bar, const CodeGridLayout &l, FHelp *&help, XBrowse *&grid, double helpColumn)
{
    w.pgetkey.clear();
    w.ppointer.clear();
    w.pxytype = 5;
    if (l.windowWidth > 0)
        w.resize(w.cellX(l.windowWidth), w.cellY(26));
    w.place(bar, 0.3, 0.5, l.barWidth, 2);
    help = new FHelp(&w);
    help->setObjectName(QStringLiteral("fhelp1"));
    help->ptopic = l.topic;
    // With a helpColumn of 0 and a bar 76 wide, the help button starts at column 78.
    w.place(help, 0.3, helpColumn > 0 ? helpColumn : l.barWidth + 2, l.helpWidth, 2);
    if (l.print)
        bar->keepOff({bar->seabtn});
    else
        bar->keepOff({bar->prnbtn, bar->seabtn});
    grid = new XBrowse(&w);
    grid->setObjectName(QStringLiteral("xbrowse1"));
    grid->pbrowmark = l.mark;
    w.place(grid, 2.8, 1, l.gridWidth, 22.5);
}

void upperCaseOnLeave(XBrowse *grid, CmdMenu2 *bar, int column, const QString &field)
{
    // The view is looked up when the signal arrives, so this may be connected before the data is
    // open. Only a changed code is written: "a1" becomes "A1", while "A1" leaves the row
    // untouched.
    QObject::connect(grid, &XBrowse::cellLeft, bar, [grid, bar, column, field](int, int left) {
        db::Cursor *v = bar->view();
        if (left != column || !v || v->eof())
            return;
        const QString code = v->text(field);
        if (code != code.toUpper()) {
            v->setValue(field, code.toUpper());
            grid->refresh();
        }
    });
}

} // namespace qevra::ui
