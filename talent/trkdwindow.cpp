/*
 * Edits the training categories in one grid. Load opens a private session, openDataEnvironment
 * binds the bar and the grid to the same cursor trkd_v, and a save passes the duplicate check
 * before the base bar's own save runs.
 */
#include "talent/trkdwindow.h"

#include "database/cursor.h"
#include "database/cursorcodes.h"
#include "database/session.h"
#include "runtime/runenv.h"
#include "talent/gridsave.h"
#include "ui/codegrid.h"
#include "ui/sessionview.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

namespace qevra::talent {

void TrkdBar::saveClick()
{
    db::Cursor *v = view();
    ui::StdForms *f = form();
    // The order of the tests matters: the view and the form are checked before either is
    // dereferenced. A refused duplicate returns before CmdMenu2::saveClick, so the base save does
    // not run.
    if (!v || !f
        || refusedTwice(*f, db::firstDuplicate(*v, u"trkdno"), QStringLiteral("訓練類別"),
                        QStringLiteral("Training category")))
        return;
    CmdMenu2::saveClick();
}

TrkdWindow::TrkdWindow(QWidget *parent) : StdForms(QStringLiteral("trkd"), parent)
{
    setWindowTitle(ui::tx(QStringLiteral("教育訓練課程類別建立"), QStringLiteral("Training categories")));
    pgetkey.clear();
    ppointer.clear();
    pxytype = 5;
    resize(cellX(86), cellY(26));
    cmdmenu1 = new TrkdBar(this);
    ui::codeGridForm(*this, cmdmenu1, {QStringLiteral("TRKD"), QStringLiteral("11"), 50, 34, 84}, fhelp1, xbrowse1, 51);
}

void TrkdWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void TrkdWindow::openDataEnvironment()
{
    // When the view does not open, setup ends here, before the bar or the grid is bound to it.
    if (!ui::openViewOrRelease(*this, u"TRKD_V", QStringLiteral("trkd_v")))
        return;
    db::DataSession *s = session();
    cmdmenu1->setView(s, QStringLiteral("trkd_v"));
    cmdmenu1->pdelkey = ui::CmdMenu2::blankField(QStringLiteral("trkdno"));
    xbrowse1->setSource(s, QStringLiteral("trkd_v"),
                        {{QStringLiteral("trkdno"), QStringLiteral("訓練類別")},
                         {QStringLiteral("trkdname"), QStringLiteral("名    稱")}});
    // The widths follow setSource because that call gives the grid its two columns.
    xbrowse1->Grid1->setColumnWidth(0, int(cellX(16)));
    xbrowse1->Grid1->setColumnWidth(1, int(cellX(30)));
}

void registerTrkdWindows()
{
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("trkd"),
                                                  [](const ui::OpenRequest &) { return new TrkdWindow; });
}

} // namespace qevra::talent
