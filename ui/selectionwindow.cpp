/*
 * Shows the rows of a catalogue selection view in a pick grid; ShowGrid writes the answer into the
 * window. The constructor sets up an empty grid, initWindowSet opens the view at the start value
 * and requery reads it for another key. The cursor lives in the window and the model only points
 * to it, so the model is handed the cursor again after each read. The register functions store
 * factories that build a new window at each open.
 */
#include "ui/selectionwindow.h"

#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QVBoxLayout>

namespace qevra::ui {

// The base is initialised before m_spec, so spec.name is read before spec is moved from. The body
// must use m_spec, as the parameter is empty by then.
SelectionWindow::SelectionWindow(SelectionSpec spec, db::DataSession *callerSession, QWidget *parent)
    : StdForms(spec.name, parent), m_spec(std::move(spec))
{
    setSession(callerSession);
    setWindowTitle(tx(m_spec.captionZh, m_spec.captionEn));
    pgetkey.clear();
    ppointer.clear();
    // 5 makes StdForms::placeForm centre the window; 0 keeps the position that initWindowSet moves
    // it to.
    pxytype = m_spec.centred ? 5 : 0;
    auto *lay = new QVBoxLayout(this);
    Showgrid1 = new ShowGrid(this);
    lay->addWidget(Showgrid1);
    m_model = new GridModel(nullptr, m_spec.columns, this);
    Showgrid1->setModel(m_model);
    resize(cellX(m_spec.width), cellY(m_spec.height));
}

void SelectionWindow::initWindowSet(const OpenArgs &args)
{
    pkeyvalue = args.values.value(0).toString();
    // The values are start value, row and column, so index 2 gives x and index 1 gives y. The move
    // comes after the first placeForm, which takes the changed position as the designed one when
    // it runs again at the show.
    if (!m_spec.centred && args.values.size() >= 3)
        move(cellX(args.values.value(2).toDouble()), cellY(args.values.value(1).toDouble()));
    const db::ViewSpec *view = db::findView(m_spec.view);
    // Without a session or a known view m_cursor stays empty, and the window still opens, on an
    // empty grid. A view without a parameter column gets a null parameter.
    if (session() && view) {
        QVariant param;
        if (view->paramColumn)
            param = pkeyvalue;
        m_cursor = session()->database().openView(*view, param);
    }
    // Leaves the stored width of the key column as a property for ShowGrid::pick, which pads the
    // answer to it: with width 8, A01 goes back with five blanks behind it.
    if (m_spec.padAnswer && cursor() && cursor()->fieldCount() > 0) {
        const int key = cursor()->columnIndex(m_spec.columns.value(0).field);
        if (key >= 0)
            setProperty("qevraPadPick", cursor()->columns().at(key).width);
    }
    m_model->setCursor(cursor());
    // Set again although the grid has this model: ShowGrid::setModel makes the first row current
    // only when there are rows, and there were none in the constructor.
    Showgrid1->setModel(m_model);
    Showgrid1->Grid1->setFocus();
    refresh();
}

bool SelectionWindow::requery(const QString &key)
{
    const db::ViewSpec *view = db::findView(m_spec.view);
    if (!session() || !view)
        return false;
    const QVariant param = view->paramColumn ? QVariant(key) : QVariant();
    bool ok = false;
    // An open cursor is read again in place; if the view could not be opened before, it is tried
    // afresh. Either way the grid is shown with what the cursor then holds, and the result tells
    // whether the read worked.
    if (m_cursor) {
        ok = session()->database().requery(*m_cursor, param);
    } else if ((m_cursor = session()->database().openView(*view, param))) {
        ok = true;
    }
    m_model->setCursor(cursor());
    Showgrid1->setModel(m_model);
    refresh();
    return ok;
}

SelectionSpec seeksalesSpec()
{
    return {QStringLiteral("seeksales"),
            QStringLiteral("員工資料選擇視窗"),
            QStringLiteral("Employee selection"),
            QStringLiteral("SALES_SV"),
            {{QStringLiteral("salesno"), QStringLiteral("員工代號")},
             {QStringLiteral("salesname"), QStringLiteral("員  工  名  稱")},
             {QStringLiteral("startdate"), QStringLiteral("到 職 日")},
             {QStringLiteral("idno"), QStringLiteral("身份證號")}},
            true};
}

// The first column is the answer, so this picker hands back the phrase text and not phraseno,
// padded to the column's width.
SelectionSpec seekphraSpec()
{
    return {QStringLiteral("seekphra"),
            QStringLiteral("片語選擇視窗"),
            QStringLiteral("Phrase selection"),
            QStringLiteral("PHRASE_SV"),
            {{QStringLiteral("phrasename"), QStringLiteral("片  語  內  容")},
             {QStringLiteral("phraseno"), QStringLiteral("代號")}},
            false, 60, 20, true};
}

void registerClassLibraryWindows()
{
    WindowRegistry &reg = WindowRegistry::instance();
    // The lambda keeps a pointer to the spec function, so each open builds its spec anew; the call
    // here serves only to get the name.
    for (SelectionSpec (*spec)() : {&seeksalesSpec, &seekphraSpec}) {
        reg.registerWindow(spec().name, [spec](const OpenRequest &r) -> StdForms * {
            return new SelectionWindow(spec(), r.callerSession());
        });
    }
}

void registerPicker(SelectionSpec spec, std::function<void(SelectionWindow *)> tune)
{
    // Copied out first: spec is moved into the lambda within the same call, and the order in which
    // arguments are evaluated is not fixed.
    const QString name = spec.name;
    WindowRegistry::instance().registerWindow(
        name, [spec = std::move(spec), tune = std::move(tune)](const OpenRequest &r) -> StdForms * {
            auto *w = new SelectionWindow(spec, r.callerSession());
            // An empty std::function would throw when called. At this point the view is not open
            // yet, so cursor() is still null inside `tune`.
            if (tune)
                tune(w);
            return w;
        });
}

} // namespace qevra::ui
