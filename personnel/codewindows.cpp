/*
 * Describes each code table as a CodeGridSpec and lets one window class, CodeGridWindow, serve
 * them all. The constructor builds the bar and grid from the spec; openDataEnvironment() later
 * opens the view and ties both to it. A save passes through CodeGridBar::saveClick(), which lets
 * the spec's rules change or refuse the rows before the base bar writes them.
 * registerCodeWindows() makes the windows, their adjust windows, the pickers and the department
 * browse available by name, so it has to run before one of them is opened.
 */
#include "personnel/codewindows.h"

#include "database/session.h"
#include "runtime/decimal.h"
#include "runtime/runenv.h"
#include "ui/codegrid.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/selectionwindow.h"
#include "ui/sessionview.h"
#include "ui/showgrid.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <algorithm>

namespace qevra::personnel {

namespace {
ui::GridColumn col(const char *field, const char *heading)
{
    return {QString::fromLatin1(field), QString::fromUtf8(heading)};
}
} // namespace

CodeGridSpec deptSpec()
{
    CodeGridSpec s;
    s.name = QStringLiteral("dept");
    s.titleZh = QStringLiteral("部門資料建立");
    s.view = QStringLiteral("DEPT_V");
    s.alias = QStringLiteral("dept_v");
    s.columns = {col("deptno", "部門代號"), col("deptname", "部門名稱"), col("deptleve", "層級"),
                 col("charger", "主  管"), col("remark", "說    明")};
    s.widths = {10, 22, 6, 22, 32};
    s.mask = QStringLiteral("11111");
    // The two flags are numberRows and rewrite, in that order. With both off, a save only drops
    // blank codes and refuses a repeated one.
    s.rules = {QStringLiteral("deptno"), QStringLiteral("S 部門代號已重複"), false, false};
    return s;
}

CodeGridSpec lictypeSpec()
{
    CodeGridSpec s;
    s.name = QStringLiteral("lictype");
    s.titleZh = QStringLiteral("証照類別建立系統");
    s.view = QStringLiteral("LICTYPE_V");
    s.alias = QStringLiteral("lictype_v");
    s.columns = {col("line_no", "項次"), col("licno", "証照代號"), col("licname", "証照名稱"),
                 col("licnote", "証照說明"), col("licrem", "備註")};
    s.widths = {6, 10, 28, 28, 28};
    s.mask = QStringLiteral("11111");
    s.rules = {QStringLiteral("licno"), QStringLiteral("S 証照代號已重複"), false, false};
    // A line gets its number on entry, and the save leaves it alone because numberRows is off
    // above. Removing a line can therefore leave a gap in line_no.
    s.numberOnEntry = true;
    s.width = 112;
    return s;
}

CodeGridSpec kindSpec()
{
    CodeGridSpec s;
    s.name = QStringLiteral("kind");
    s.titleZh = QStringLiteral("員工身份別建立");
    s.view = QStringLiteral("KIND_V");
    s.alias = QStringLiteral("kind_v");
    s.columns = {col("line_no", "項次"), col("kindno", "身份別代號"), col("kindname", "名稱")};
    s.widths = {6, 12, 40};
    s.mask = QStringLiteral("111");
    s.rules = {QStringLiteral("kindno"), QStringLiteral("S 身份別代號已重複"), true, true};
    s.numberOnEntry = true;
    return s;
}

CodeGridSpec jobgradeSpec()
{
    CodeGridSpec s;
    s.name = QStringLiteral("jobgrade");
    s.titleZh = QStringLiteral("職等資料建立");
    s.view = QStringLiteral("JOBGRADE_V");
    s.alias = QStringLiteral("jobgrade_v");
    s.columns = {col("jobno", "職等代號"), col("jobgrade", "名    稱"), col("jobgrate", "比率%")};
    s.widths = {12, 24, 12};
    s.mask = QStringLiteral("111");
    // Rewritten like kind but not numbered, as this grid has no line_no column.
    s.rules = {QStringLiteral("jobno"), QStringLiteral("S 職等代號已重複"), false, true};
    return s;
}

// ------------------------------------------------------------------ bar

CodeGridBar::CodeGridBar(const CodeSaveRules &rules, QWidget *parent) : CmdMenu2(parent), m_rules(rules) {}

void CodeGridBar::saveClick()
{
    db::Cursor *v = view();
    ui::StdForms *f = form();
    // Checks still pending on the form must pass before the rules look at the rows; a failed one
    // leaves the cursor untouched. Without a view or a form there is nothing to save.
    if (!v || !f || !ui::KeyLine::runPendingChecks(f))
        return;
    if (!m_rules.prepare(*v)) {
        // The redraw is needed even though the save stops, because prepare() may already have
        // dropped blank rows.
        f->refresh();   // still editing, every edit kept
        return;
    }
    CmdMenu2::saveClick();
}

// ------------------------------------------------------------------ window

CodeGridWindow::CodeGridWindow(CodeGridSpec spec, QWidget *parent)
    : StdForms(spec.name, parent), m_spec(std::move(spec))
{
    // The body reads m_spec because spec has been moved from by now. The base class could still
    // take spec.name, since bases are initialised before members.
    setWindowTitle(m_spec.titleZh);
    pgetkey.clear();
    ppointer.clear();
    pxytype = 5;   // centred
    // Never narrower than its two bars side by side.
    const double width = std::max(m_spec.width, 0.5 + 60 + 1 + 35 + 0.5);
    // The bars need 0.5 + 60 + 1 + 35 + 0.5 = 97 cells, so the default 100 and the 112 of lictype
    // both stand as given; only a spec below 97 is widened.
    resize(cellX(width), cellY(26));
    cmdmenu1 = new CodeGridBar(m_spec.rules, this);
    ui::codeGridForm(*this, cmdmenu1, {m_spec.name.toUpper(), m_spec.mask, 60, 35, width - 2}, fhelp1, xbrowse1,
                     width - 36);
    // Both lambdas ask at the time of the call, not now: the bar has no view until
    // openDataEnvironment() has run. They capture the window, so the grid must not call them after
    // it is gone.
    if (m_spec.numberOnEntry)
        xbrowse1->numberLinesOnEntry([this] { return entryAllowed(); }, 1, [this] { return cmdmenu1->view(); });
}

void CodeGridWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void CodeGridWindow::openDataEnvironment()
{
    // When the view does not open, the bar and the grid stay without a source and the rest of the
    // set-up is skipped.
    if (!ui::openViewOrRelease(*this, m_spec.view, m_spec.alias))
        return;
    db::DataSession *s = session();
    cmdmenu1->setView(s, m_spec.alias);
    // Uses the same field as the save rules, so the bar and prepare() agree on which column marks
    // a line as blank.
    cmdmenu1->pdelkey = ui::CmdMenu2::blankField(m_spec.rules.codeField);
    xbrowse1->setSource(s, m_spec.alias, m_spec.columns);
    // Comes after setSource(), which hands the grid its columns. Widths match columns by position,
    // so a column added to a spec needs its width at the same place in the list.
    setColumnWidths(xbrowse1, m_spec.widths);
}

void setColumnWidths(ui::XBrowse *grid, const QList<double> &cells)
{
    const ui::StdForms *form = ui::StdForms::of(grid);
    // Cells are turned into pixels by the form that holds the grid. A grid outside a StdForms
    // gives no form, and the loop ends before its first turn.
    for (int i = 0; form && i < cells.size(); ++i)
        grid->Grid1->setColumnWidth(i, form->cellX(cells[i]));
}

// ------------------------------------------------------------------ pickers

ui::SelectionSpec seekdeptSpec()
{
    return {QStringLiteral("seekdept"), QStringLiteral("部門選擇視窗"), QStringLiteral("Department selection"),
            QStringLiteral("DEPT_SV"),
            {col("deptno", "部門代號"), col("deptname", "部  門  名  稱"), col("deptleve", "層級"),
             col("charger", "主    管")},
            true, 66, 20, true};
}

ui::SelectionSpec seekkindSpec()
{
    return {QStringLiteral("seekkind"), QStringLiteral("身份別選擇視窗"), QStringLiteral("Employee kind selection"),
            QStringLiteral("KIND_SV"), {col("kindno", "身份別代號"), col("kindname", "名  稱")},
            false, 60, 20, true};
}

ui::SelectionSpec seekjobgSpec()
{
    return {QStringLiteral("seekjobg"), QStringLiteral("職等查詢視窗"), QStringLiteral("Job grade selection"),
            QStringLiteral("JOBGRADE_SV"), {col("jobno", "職等代號"), col("jobgrade", "職  等  名  稱")},
            false, 50, 20, true};
}

ui::SelectionSpec seekdorgSpec()
{
    return {QStringLiteral("seekdorg"), QStringLiteral("部門組織選擇視窗"), QStringLiteral("Organisation unit selection"),
            QStringLiteral("DEPTORG_SV"),
            {col("orgno", "組織代號"), col("orgname", "組  織  名  稱"), col("deptleve", "層級"),
             col("datadate", "建檔日期")},
            false, 66, 20, true};
}

ui::SelectionSpec seeklictypeSpec()
{
    return {QStringLiteral("seeklictype"), QStringLiteral("証照選擇視窗"), QStringLiteral("Certificate type selection"),
            QStringLiteral("LICTYPE_SV"),
            {col("licno", "証照代號"), col("licname", "証照名稱"), col("licnote", "証照說明")},
            false, 90, 20, true};
}

// ------------------------------------------------------------------ adjust windows

ui::AdjustSpec siteScreenAdjust(const QString &name)
{
    // mid(4) cuts the leading "scr_", so "scr_dept" gives the script "Scr_dept". The name must
    // carry that four-character prefix, or the start of the window name is lost.
    return {.name = name, .script = QStringLiteral("Scr_") + name.mid(4), .screens = 2};
}

ui::AdjustSpec siteReportAdjust(const QString &name, const QString &reportWindow, const QString &layout)
{
    return {.name = name,
            .script = QStringLiteral("Scr_") + name.mid(4),
            .report = reportWindow,
            .layout = layout,
            .reportFromOpener = true};
}

ui::StdForms *screenAdjustWindow(const QString &name)
{
    return ui::adjustWindow(siteScreenAdjust(name), {});
}

// ------------------------------------------------------------------ registry

void registerCodeWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    for (CodeGridSpec (*spec)() : {&deptSpec, &lictypeSpec, &kindSpec, &jobgradeSpec}) {
        const QString name = spec().name;
        // The lambda copies the function pointer, as the loop variable moves on to the next table.
        // spec() runs again at each opening, so every window owns a fresh spec.
        reg.registerWindow(name, [spec](const ui::OpenRequest &) { return new CodeGridWindow(spec()); });
        // Gives each table its adjust window under the prefix siteScreenAdjust() expects: dept
        // gets scr_dept.
        ui::registerAdjust(siteScreenAdjust(QStringLiteral("scr_") + name));
    }
    for (ui::SelectionSpec (*spec)() : {&seekdeptSpec, &seekkindSpec, &seekjobgSpec, &seekdorgSpec, &seeklictypeSpec})
        ui::registerPicker(spec());
    // The department browse over the caller's current cursor; cancel answers "NOSHOW".
    ui::registerLookup({.name = QStringLiteral("lookdept"),
                        .title = QStringLiteral("部門資料瀏覽視窗"),
                        .columns = {col("deptno", "部門代號"), col("deptname", "部 門 名 稱"), col("deptleve", "層級"),
                                    col("charger", "主    管")},
                        .resultVariable = QStringLiteral("cDeptno"),
                        .windowSet = QStringLiteral("stdforms"),
                        .tune = [](ui::BrowseWindow *w) {
                            // Cancelling writes a word in place of a code, so the opener can tell
                            // it from a choice. The window is the context object of the
                            // connection, which therefore ends with it.
                            QObject::connect(w->Showgrid1->Command2, &QPushButton::clicked, w, [] {
                                ui::writeResultVariable(QStringLiteral("cDeptno"), QStringLiteral("NOSHOW"));
                            });
                        }});
}

} // namespace qevra::personnel
