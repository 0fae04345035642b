/*
 * Puts the salary items in an editable grid, guards their saving, prints them and supplies the
 * pickers that search them. The edits live in the session cursor sitem_v, which the grid,
 * saveClick, proposeCode and the print all work on. saveClick corrects and checks that cursor
 * before the base class saves it. prnClick passes the form along as caller, and makeItemPrint
 * reads its rows when the report is built, not when the window is made. registerSitemWindows has
 * to run before these windows can be opened by name.
 */
#include "payroll/sitemwindow.h"

#include "database/cursorcodes.h"

#include "database/cursor.h"
#include "database/session.h"
#include "output/reportwindow.h"
#include "output/xreport.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/adjust.h"
#include "ui/codegrid.h"
#include "ui/families.h"
#include "ui/sessionview.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QSet>
#include <memory>
#include <mutex>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that must be found at
// global scope.
static void initPayrollResources() { Q_INIT_RESOURCE(payroll); }

namespace qevra::payroll {

void ensurePayrollResources()
{
    // The print window and its customisation window both call this, so repeated calls must
    // register the resources once.
    static std::once_flag once;
    std::call_once(once, [] { initPayrollResources(); });
}

std::function<output::ReportDriver *()> &payrollReportDriver()
{
    // Built at the first call and returned by reference, so assigning to the result changes the
    // driver of the prints opened afterwards.
    static std::function<output::ReportDriver *()> f = output::ownDriver();
    return f;
}

void upperCaseItemCodes(db::Cursor &rows) { db::upperCaseField(rows, u"sitemno"); }

QString duplicateItemCode(db::Cursor &rows) { return db::firstDuplicate(rows, u"sitemno"); }

ui::StdForms *makeItemPrint(const ui::OpenRequest &request);

void SitemBar::saveClick()
{
    db::Cursor *v = view();
    ui::StdForms *f = form();
    if (!v || !f)
        return;
    // Capitals come before the check, so that "a01" and "A01" are caught as one code used twice.
    upperCaseItemCodes(*v);
    if (const QString dup = duplicateItemCode(*v); !dup.isEmpty()) {
        msgbox(QStringLiteral("W項目代號 ") + dup + QStringLiteral(" 重複,請修正後再存檔!"),
               QStringLiteral("WItem code ") + dup + QStringLiteral(" is used twice, please correct it and save again!"));
        // The capitals are already in the cursor, so the grid is redrawn to show them; returning
        // here skips the base save and leaves the edits open for correction.
        f->refresh();
        return;
    }
    CmdMenu2::saveClick();
}

void SitemBar::prnClick()
{
    ui::StdForms *f = form();
    if (!f || !f->allowed(6))
        return;
    // Opened without rights coordinates, so that it takes the rights of this
    // window (a pair of zeros would give it every right).
    ui::StdForms *w = makeItemPrint(ui::OpenRequest{QStringLiteral("psitem"), {}, f});
    // Qt applies the modality when a window is shown, so it is set before openWindow.
    w->setWindowModality(Qt::ApplicationModal);
    printWindow = w;
    w->openWindow(ui::StdForms::OpenArgs::other());
    // The window may have been released while opening. The QPointer is tested first because it
    // turns null when its object is deleted.
    if (printWindow && printWindow->isReleased())
        printWindow = nullptr;
}

SitemWindow::SitemWindow(QWidget *parent) : StdForms(QStringLiteral("sitem"), parent)
{
    setWindowTitle(ui::tx(QStringLiteral("薪資項目建立"), QStringLiteral("Salary items")));
    cmdmenu1 = new SitemBar(this);
    // Has to run before the connections below, which use the xbrowse1 it sets up.
    ui::codeGridForm(*this, cmdmenu1, {QStringLiteral("SITEM"), QStringLiteral("1111"), 62, 40, 80, true, 104}, fhelp1, xbrowse1, 63);
    connect(xbrowse1, &ui::XBrowse::cellEntered, this, &SitemWindow::proposeCode);
    ui::upperCaseOnLeave(xbrowse1, cmdmenu1, 1, QStringLiteral("sitemno"));
}

void SitemWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void SitemWindow::openDataEnvironment()
{
    if (!ui::openCodeGrid(*this, cmdmenu1, xbrowse1, u"SITEM_V", QStringLiteral("sitem_v"), QStringLiteral("sitemno"),
                          {{QStringLiteral("sitemno"), QStringLiteral("項目代號")},
                           {QStringLiteral("itemtype"), QStringLiteral("＋／－")},
                           {QStringLiteral("itemname"), QStringLiteral("名          稱")},
                           {QStringLiteral("payprice"), QStringLiteral("預設金額")}}))
        return;
}

db::Cursor *SitemWindow::rows() const { return session() ? session()->cursor(u"sitem_v") : nullptr; }

void SitemWindow::proposeCode(int, int column)
{
    db::Cursor *v = rows();
    // A proposal is made only in the code column, while entry is allowed, and for a row whose code
    // is still blank, so a typed code is not replaced.
    if (column != 1 || !entryAllowed() || !v || v->eof() || !v->text(u"sitemno").trimmed().isEmpty())
        return;
    // position() counts from 0: the first row gives "001" and the twelfth, at position 11, gives
    // "012". Three is a minimum width, so position 999 gives "1000".
    v->setValue(u"sitemno", QStringLiteral("%1").arg(v->position() + 1, 3, 10, QLatin1Char('0')));
    xbrowse1->refresh();
}

ui::SelectionSpec seeksitemSpec()
{
    ui::SelectionSpec s;
    s.name = QStringLiteral("seeksitem");
    s.captionZh = QStringLiteral("薪資項目查詢視窗");
    s.captionEn = QStringLiteral("Salary items");
    s.view = QStringLiteral("SITEM_SV");
    s.columns = {{QStringLiteral("sitemno"), QStringLiteral("項目代號")},
                 {QStringLiteral("itemname"), QStringLiteral("項  目  名  稱")},
                 {QStringLiteral("itemtype"), QStringLiteral("＋／－")},
                 {QStringLiteral("payprice"), QStringLiteral("預設金額")}};
    s.width = 56;
    return s;
}

ui::SelectionSpec seeksitemaSpec()
{
    ui::SelectionSpec s = seeksitemSpec();
    s.name = QStringLiteral("seeksitema");
    s.captionZh = QStringLiteral("薪資加項查詢視窗");
    s.captionEn = QStringLiteral("Addition items");
    s.view = QStringLiteral("SITEMA_SV");
    // Index 2 is itemtype in the list taken from seeksitemSpec; reordering the columns there would
    // drop a different one here.
    s.columns.removeAt(2);
    s.width = 48;
    return s;
}

ui::SelectionSpec seeksitembSpec()
{
    // Starts from the additions, and so inherits the three columns without itemtype and the width
    // of 48.
    ui::SelectionSpec s = seeksitemaSpec();
    s.name = QStringLiteral("seeksitemb");
    s.captionZh = QStringLiteral("薪資減項查詢視窗");
    s.captionEn = QStringLiteral("Deduction items");
    s.view = QStringLiteral("SITEMB_SV");
    return s;
}

ui::StdForms *makeItemPrint(const ui::OpenRequest &request)
{
    ensurePayrollResources();
    // A QPointer, as the builder below runs later and the item window may be gone by then. A
    // caller of another kind casts to null, and the report then answers that there is no data.
    QPointer<SitemWindow> items = qobject_cast<SitemWindow *>(request.callerForm());
    // The first call fetches the stored function, the second runs it to get the driver for this
    // window.
    auto *w = new output::ReportWindow(QStringLiteral("psitem"), QStringLiteral("薪資項目列印"), payrollReportDriver()());
    // The rights of the item window, not every right.
    if (items)
        w->setOpener(items);
    w->chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpsitemt"); };
    w->setBuilder([items](const output::ReportSelection &) {
        db::Cursor *v = items ? items->rows() : nullptr;
        if (!v || v->rowCount() == 0)
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
        // The rows as shown: unsaved changes in, unsaved deletions out.
        auto rows = std::make_shared<output::RowList>(
            QStringList{QStringLiteral("sitemno"), QStringLiteral("itemtype"), QStringLiteral("itemname"),
                        QStringLiteral("payprice")});
        rows->setAlias(QStringLiteral("sitem_v"));
        // Reading the rows moves the cursor that the grid shows, so its position is kept and put
        // back after the loop.
        const int keep = v->position();
        for (int r = 0; r < v->rowCount(); ++r) {
            v->goTo(r);
            rows->append({v->value(u"sitemno"), v->value(u"itemtype"), v->value(u"itemname"), v->value(u"payprice")});
        }
        if (!v->goTo(keep))
            v->first();
        output::ReportRun run;
        run.layout = QStringLiteral("rpsitemt");
        // The run shares ownership of the copied rows, so they outlive this call of the builder.
        run.rows = rows;
        run.values.insert(QStringLiteral("nTotpage"), -1);
        return output::ReportPlan::of({run});
    });
    return w;
}

void registerSitemWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("sitem"), [](const ui::OpenRequest &) { return new SitemWindow; });
    reg.registerWindow(QStringLiteral("psitem"), makeItemPrint);
    ui::AdjustSpec screen;
    screen.name = QStringLiteral("scr_sitem");
    screen.screens = 2;
    screen.chosen = 2;
    ui::registerAdjust(screen);
    ui::AdjustSpec print;
    print.name = QStringLiteral("scr_psitem");
    print.report = QStringLiteral("psitem");
    print.layout = QStringLiteral("rpsitemt");
    print.hidden = {2};
    // The customisation window can be opened before psitem ever was, so the layouts are loaded
    // here as well.
    print.tune = [](ui::CustomisationWindow &, const ui::OpenRequest &) { ensurePayrollResources(); };
    ui::registerAdjust(print);
    // Each function is called once, at registration; a further picker needs its spec function
    // added to this list.
    for (ui::SelectionSpec (*spec)() : {&seeksitemSpec, &seeksitemaSpec, &seeksitembSpec})
        ui::registerPicker(spec());
}

} // namespace qevra::payroll
