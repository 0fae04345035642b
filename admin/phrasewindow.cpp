/*
 * Builds a modal grid for editing phrases and numbers new rows as the user enters them. Load opens
 * the private session first; openDataEnvironment then opens the view in it and binds the command
 * group and the grid to that same view, which view() also returns.
 */
#include "admin/phrasewindow.h"

#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/sessionview.h"

namespace qevra::admin {

namespace {
const QString kView = QStringLiteral("phrase_v");
}

// Five is a minimum width: row 3 gives "00003", while row 123456 keeps its six digits.
QString phraseNumber(int row) { return QStringLiteral("%1").arg(row, 5, 10, QLatin1Char('0')); }

PhraseWindow::PhraseWindow(QWidget *parent) : StdForms(QStringLiteral("phrase"), parent)
{
    setWindowTitle(QStringLiteral("片語資料建立"));
    setWindowModality(Qt::ApplicationModal);
    pxytype = 5;
    pgetkey.clear();
    ppointer.clear();
    resize(cellX(84), cellY(26));
    cmdmenu1 = new ui::CmdMenu2(this);
    cmdmenu1->keepOff({cmdmenu1->prnbtn, cmdmenu1->seabtn});
    cmdmenu1->pdelkey = ui::CmdMenu2::blankField(QStringLiteral("phrasename"));
    place(cmdmenu1, 0.3, 0.5, 50, 2.2);
    fhelp1 = new ui::FHelp(this);
    fhelp1->setObjectName(QStringLiteral("fhelp1"));
    fhelp1->ptopic = QStringLiteral("PHRASE");
    place(fhelp1, 0.3, 52, 30, 2.2);
    xbrowse1 = new ui::XBrowse(this);
    xbrowse1->pbrowmark = QStringLiteral("1111111");
    place(xbrowse1, 3, 0.5, 83, 22.5);
    connect(xbrowse1, &ui::XBrowse::cellEntered, this, &PhraseWindow::cellEntered);
}

db::Cursor *PhraseWindow::view() const { return session() ? session()->cursor(kView) : nullptr; }

void PhraseWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void PhraseWindow::openDataEnvironment()
{
    // Without the view there is nothing to bind below, so the method stops here.
    if (!ui::openViewOrRelease(*this, u"PHRASE_V", kView))
        return;
    cmdmenu1->setView(session(), kView);
    xbrowse1->setSource(session(), kView,
                        {{QStringLiteral("phraseno"), QStringLiteral("項次")},
                         {QStringLiteral("phrasename"), QStringLiteral("片      語       內        容")}});
    xbrowse1->Grid1->setColumnWidth(0, cellX(8));
    xbrowse1->Grid1->setColumnWidth(1, cellX(64));
}

void PhraseWindow::cellEntered(int row, int column)
{
    // Rows and columns arrive counted from 1, so column 1 is phraseno; other columns, and states
    // other than 1 and 3, change nothing.
    if (column != 1 || (pcondflag() != 1 && pcondflag() != 3))
        return;
    ui::GridModel *m = xbrowse1->model();
    // The model counts from 0: grid row 3 is index 2 and gets "00003". A number already there is
    // kept.
    const QModelIndex cell = m->index(row - 1, 0);
    if (!cell.isValid() || !m->data(cell, Qt::EditRole).toString().trimmed().isEmpty())
        return;
    m->setData(cell, phraseNumber(row), Qt::EditRole);
}

} // namespace qevra::admin
