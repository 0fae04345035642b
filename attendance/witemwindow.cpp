/*
 * Puts the shift table in one editable grid and checks its codes before anything is written. The
 * window builds bar and grid in its constructor and fills them in openDataEnvironment(), while the
 * bar's saveClick() stands between the clerk's edits and the inherited save.
 */
#include "attendance/witemwindow.h"
#include "ui/codegrid.h"
#include "ui/sessionview.h"

#include "attendance/formparts.h"
#include "attendance/shifttable.h"
#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

namespace qevra::attendance {

// The inherited save runs last, once the codes have passed; without a view or form nothing
// happens.
void WitemBar::saveClick()
{
    db::Cursor *v = view();
    ui::StdForms *f = form();
    if (!v || !f)
        return;
    // Capitals come before the duplicate test, so "a1" and "A1" count as one code.
    upperCaseCodes(*v);
    if (const QString dup = duplicateShiftCode(*v); !dup.isEmpty()) {
        msgbox(QStringLiteral("W班別 ") + dup + QStringLiteral(" 重複,請修正後再存檔!"),
               QStringLiteral("WShift ") + dup + QStringLiteral(" is used twice, please correct it and save again!"));
        // The refresh brings the capitalised codes into the grid.
        f->refresh();
        return;
    }
    CmdMenu2::saveClick();
}

// Bar first, then grid: codeGridForm() and upperCaseOnLeave() are both handed the bar.
WitemWindow::WitemWindow(QWidget *parent) : StdForms(QStringLiteral("witem"), parent)
{
    setWindowTitle(ui::tx(QStringLiteral("公司班別建立管理系統"), QStringLiteral("Shifts")));
    pgetkey.clear();
    ppointer.clear();
    pxytype = 5;   // centred
    resize(cellX(112), cellY(26));
    cmdmenu1 = new WitemBar(this);
    ui::codeGridForm(*this, cmdmenu1, {QStringLiteral("WITEM"), QStringLiteral("1111"), 76, 33, 110}, fhelp1, xbrowse1);
    // Shift codes in capitals as they are typed.
    ui::upperCaseOnLeave(xbrowse1, cmdmenu1, 1, QStringLiteral("worktype"));
}

void WitemWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void WitemWindow::openDataEnvironment()
{
    if (!ui::openCodeGrid(*this, cmdmenu1, xbrowse1, u"WITEM_V", QStringLiteral("witem_v"), QStringLiteral("worktype"),
                          {{QStringLiteral("worktype"), QStringLiteral("班別")},
                           {QStringLiteral("workname"), QStringLiteral("班別名稱")},
                           {QStringLiteral("payrate"), QStringLiteral("底薪倍數")},
                           {QStringLiteral("sttime"), QStringLiteral("起始時間")},
                           {QStringLiteral("endtime"), QStringLiteral("終止時間")},
                           {QStringLiteral("worktime"), QStringLiteral("工作時數")}}))
        return;
}

void registerWitemWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("witem"), [](const ui::OpenRequest &) { return new WitemWindow; });
    // The return type is spelled out because the lambda holds a CustomisationWindow pointer while
    // the other opener yields a different window class.
    reg.registerWindow(QStringLiteral("scr_witem"), [](const ui::OpenRequest &) -> ui::StdForms * {
        ui::CustomisationWindow *w = ui::screenAdjust(QStringLiteral("scr_witem"));
        w->setWindowTitle(QStringLiteral("班別資料管理調整劃面"));
        return w;
    });
}

} // namespace qevra::attendance
