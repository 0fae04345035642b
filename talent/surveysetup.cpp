/*
 * Builds the two catalogue windows, categories and item texts, from one class switched by the
 * items flag. Load opens a private session, openDataEnvironment opens the flag's view in it and
 * hands that view to both the command bar and the grid, and initWindowSet sets the opening state.
 * The bar edits and saves the same cursor the grid shows, so its duplicate check sees the rows as
 * they stand on screen. A save reaches the base class only when that check finds nothing.
 */
#include "talent/surveysetup.h"

#include "database/cursor.h"
#include "database/session.h"
#include "runtime/decimal.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "talent/gridsave.h"
#include "talent/surveyrules.h"
#include "ui/codegrid.h"
#include "ui/sessionview.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

namespace qevra::talent {

// The check runs before the base save, so a refusal returns with nothing written and the edits
// still in the cursor. Without a view or form there is nothing to check or save.
void CatalogueBar::saveClick()
{
    db::Cursor *v = view();
    ui::StdForms *f = form();
    if (!v || !f)
        return;
    if (m_items) {
        if (const auto dup = duplicateItemText(*v)) {
            msgbox(QStringLiteral("W評估項目內容 ") + dup->item + QStringLiteral(" 在類別 ") + dup->category
                       + QStringLiteral(" 重複,請修正後再存檔!"),
                   QStringLiteral("WItem text ") + dup->item + QStringLiteral(" appears twice under category ")
                       + dup->category + QStringLiteral(", please correct it and save again!"));
            f->refresh();
            return;
        }
    } else if (refusedTwice(*f, duplicateCategory(*v), QStringLiteral("評估項目類別"), QStringLiteral("Category"))) {
        return;
    }
    CmdMenu2::saveClick();
}

CatalogueWindow::CatalogueWindow(bool items, QWidget *parent)
    : StdForms(items ? QStringLiteral("trckcont") : QStringLiteral("trckkind"), parent), m_items(items)
{
    setWindowTitle(items ? QStringLiteral("評估項目內容建立") : QStringLiteral("評估項目類別資料建立"));
    pgetkey.clear();
    ppointer.clear();
    pxytype = 5;
    resize(cellX(items ? 100 : 90), cellY(26));
    cmdmenu1 = new CatalogueBar(items, this);
    ui::codeGridForm(*this, cmdmenu1,
                     {items ? QStringLiteral("TRCKCONT") : QStringLiteral("TRCKKIND"), items ? QStringLiteral("111") : QStringLiteral("11"),
                      50, items ? 48.0 : 38.0, items ? 98.0 : 88.0},
                     fhelp1, xbrowse1, 51);
    // The cursor is fetched through a callback because the bar gets its view only later, in
    // openDataEnvironment.
    xbrowse1->numberLinesOnEntry([this] { return entryAllowed(); }, 1, [this] { return cmdmenu1->view(); });
}

void CatalogueWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void CatalogueWindow::openDataEnvironment()
{
    const QString view = m_items ? QStringLiteral("TRCKCONT_V") : QStringLiteral("TRCKKIND_V");
    const QString alias = view.toLower();
    // On failure the bar is left without a view, which saveClick tests for.
    if (!ui::openViewOrRelease(*this, view, alias))
        return;
    db::DataSession *s = session();
    cmdmenu1->setView(s, alias);
    // A row counts as deleted when its line_no is zero. The duplicate checks skip the same rows,
    // so a row zeroed to discard it cannot block the save.
    cmdmenu1->pdelkey = [](const db::Cursor &row) { return Decimal::fromVariant(row.value(u"line_no")).isZero(); };
    QList<ui::GridColumn> columns{{QStringLiteral("line_no"), QStringLiteral("項次")}};
    if (m_items)
        columns << ui::GridColumn{QStringLiteral("trciname"), QStringLiteral("評估項目內容")};
    // The category comes last in both windows: column 2 in trckkind, column 3 in trckcont, after
    // the item text.
    columns << ui::GridColumn{QStringLiteral("trckname"), QStringLiteral("評估項目類別")};
    xbrowse1->setSource(s, alias, columns);
    xbrowse1->Grid1->setColumnWidth(0, cellX(7));
    xbrowse1->Grid1->setColumnWidth(1, cellX(m_items ? 52 : 68));
    if (m_items) {
        xbrowse1->Grid1->setColumnWidth(2, cellX(34));
        // setCellEditor counts columns from 1 and setColumnWidth from 0, so 3 here and 2 above are
        // the same category column.
        xbrowse1->setCellEditor(3, {ui::CellEditor::Kind::Key, {}, QStringLiteral("seektrckkind"),
                                    QStringLiteral("TRCKKIND"), QStringLiteral("trckname"), {}});
    }
}

void CatalogueWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    // The item texts open editable (editClick refuses without the edit
    // right); both open with save and undo on.
    if (m_items)
        cmdmenu1->editClick();
    cmdmenu1->savebtn->setEnabled(true);
    cmdmenu1->abortbtn->setEnabled(true);
}

void registerSurveySetupWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    for (bool items : {false, true}) {
        const QString name = items ? QStringLiteral("trckcont") : QStringLiteral("trckkind");
        // The flag is captured by value: the factory runs long after the loop variable is gone.
        reg.registerWindow(name, [items](const ui::OpenRequest &) { return new CatalogueWindow(items); });
    }
}

} // namespace qevra::talent
