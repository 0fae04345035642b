/*
 * Builds the one-grid window over CHKITEM_V, the duplicate check on its save and the seekchkitem
 * picker. The constructor lays out the bar and the grid before there is any data;
 * openDataEnvironment later opens the view and gives it to both. A save click then scans that same
 * view for a repeated code and reaches the base save only when none is found.
 */
#include "talent/chkitemwindow.h"

#include "database/cursor.h"
#include "database/cursorcodes.h"
#include "database/session.h"
#include "personnel/codewindows.h"
#include "runtime/decimal.h"
#include "runtime/runenv.h"
#include "talent/gridsave.h"
#include "ui/codegrid.h"
#include "ui/selectionwindow.h"
#include "ui/sessionview.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

namespace qevra::talent {

QString duplicateItemCode(db::Cursor &items) { return db::firstDuplicate(items, u"chkitemno"); }

void ChkItemBar::saveClick()
{
    // Without a view or a form the click ends here with nothing saved; both tests must stay ahead
    // of the duplicate check, which dereferences the two pointers.
    db::Cursor *v = view();
    ui::StdForms *f = form();
    if (!v || !f || refusedTwice(*f, duplicateItemCode(*v), QStringLiteral("項目代號"), QStringLiteral("Item code")))
        return;
    CmdMenu2::saveClick();
}

ChkItemWindow::ChkItemWindow(QWidget *parent) : StdForms(QStringLiteral("chkitem"), parent)
{
    setWindowTitle(ui::tx(QStringLiteral("考核項目建立"), QStringLiteral("Appraisal items")));
    pgetkey.clear();
    ppointer.clear();
    pxytype = 5;
    resize(cellX(80), cellY(26));
    cmdmenu1 = new ChkItemBar(this);
    // The bar is passed in, so it must exist by now, while xbrowse1 has no value before this call;
    // the numbering below has to follow it.
    ui::codeGridForm(*this, cmdmenu1, {QStringLiteral("CHKITEM"), QStringLiteral("111"), 50, 28, 78}, fhelp1, xbrowse1, 51);
    // The view is asked for at each call because setView only runs later, in openDataEnvironment.
    xbrowse1->numberLinesOnEntry([this] { return entryAllowed(); }, 1, [this] { return cmdmenu1->view(); });
}

void ChkItemWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void ChkItemWindow::openDataEnvironment()
{
    if (!ui::openViewOrRelease(*this, u"CHKITEM_V", QStringLiteral("chkitem_v")))
        return;
    db::DataSession *s = session();
    cmdmenu1->setView(s, QStringLiteral("chkitem_v"));
    // Blank codes are not counted as duplicates either, so several unfilled rows never stop a
    // save.
    cmdmenu1->pdelkey = ui::CmdMenu2::blankField(QStringLiteral("chkitemno"));
    xbrowse1->setSource(s, QStringLiteral("chkitem_v"),
                        {{QStringLiteral("line_no"), QStringLiteral("項次")},
                         {QStringLiteral("chkitemno"), QStringLiteral("項目代號")},
                         {QStringLiteral("chkname"), QStringLiteral("考核名稱")}});
}

void registerChkItemWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("chkitem"), [](const ui::OpenRequest &) { return new ChkItemWindow; });
    ui::registerAdjust(personnel::siteScreenAdjust(QStringLiteral("scr_chkitem")));
    // A window set of its own: the catalogue's site script never runs in the picker.
    ui::SelectionSpec seek{QStringLiteral("seekchkitem"),
                           QStringLiteral("考核項目資料查詢視窗"),
                           QStringLiteral("Appraisal item selection"),
                           QStringLiteral("CHKITEM_SV"),
                           {{QStringLiteral("chkitemno"), QStringLiteral("項目代號")},
                            {QStringLiteral("chkname"), QStringLiteral("項目名稱")}},
                           false, 50, 18, false};
    ui::registerPicker(seek);
}

} // namespace qevra::talent
