#include "attendance/formparts.h"

#include "database/cursor.h"
#include "ui/cmdmenu2.h"
#include "ui/controls.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

namespace qevra::attendance {

void codeGridForm(ui::StdForms &w, ui::CmdMenu2 *bar, const CodeGridLayout &l, ui::FHelp *&help, ui::XBrowse *&grid)
{
    w.place(bar, 0.3, 0.5, l.barWidth, 2);
    help = new ui::FHelp(&w);
    help->setObjectName(QStringLiteral("fhelp1"));
    help->ptopic = l.topic;
    w.place(help, 0.3, l.barWidth + 2, l.helpWidth, 2);
    for (QPushButton *b : {bar->prnbtn, bar->seabtn}) {
        b->hide();
        b->setEnabled(false);
    }
    grid = new ui::XBrowse(&w);
    grid->setObjectName(QStringLiteral("xbrowse1"));
    grid->pbrowmark = l.mark;
    w.place(grid, 2.8, 1, l.gridWidth, 22.5);
    QObject::connect(&w, &ui::StdForms::modeChanged, bar, [bar] {
        for (QPushButton *b : {bar->prnbtn, bar->seabtn})
            b->setEnabled(false);
    });
}

void upperCaseOnLeave(ui::XBrowse *grid, ui::CmdMenu2 *bar, int column, const QString &field)
{
    QObject::connect(grid, &ui::XBrowse::cellLeft, bar, [grid, bar, column, field](int, int left) {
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

} // namespace qevra::attendance
