/*
 * Finds course plans by number, or by first day and category, and registers the query window, its
 * list and the plan picker. Confirming hands over the typed number together with a callback that
 * runs plansStarting on the dates and category in the boxes. TRKD is read while the window is
 * built, into the drop-down and into the code-to-name map behind the name box, so later changes to
 * TRKD do not show in an open window. The order in listColumns binds the SELECT in plansStarting
 * and the two positions numberLeft picks from it: change them together.
 */
#include "talent/planquery.h"

#include "database/catalogue.h"
#include "database/database.h"
#include "database/session.h"
#include "personnel/queryboxes.h"
#include "runtime/cp950.h"
#include "runtime/runenv.h"
#include "talent/querylist.h"
#include "talent/talentrules.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/lookupbox.h"
#include "ui/recordset.h"
#include "ui/selectionwindow.h"
#include "ui/showgrid.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QTableView>

namespace qevra::talent {

namespace {
// The buttons, confirm and the looktrplan list must share this one name, or the answer is written
// where the caller does not look.
const QString kResult = QStringLiteral("cTrplano");

ui::GridColumn col(const char *field, const char16_t *heading)
{
    return {QString::fromLatin1(field), QString::fromUtf16(heading)};
}

QList<db::Column> listColumns()
{
    // The order must match the SELECT in plansStarting. trkdname belongs to TRKD and stands
    // fourth, which is why the TRPLAN fields are added in two runs around it. The names must exist
    // in the catalogue, as the pointers found are dereferenced directly.
    QList<db::Column> out;
    const db::TableSpec *p = db::findTable(u"TRPLAN");
    for (const char *f : {"trplano", "planame", "trkdno"})
        out << db::Column::fromField(*db::findField(*p, QString::fromLatin1(f)));
    out << db::Column::fromField(*db::findField(*db::findTable(u"TRKD"), u"trkdname"));
    for (const char *f : {"plandate", "trplace", "focusman"})
        out << db::Column::fromField(*db::findField(*p, QString::fromLatin1(f)));
    return out;
}

QHash<QString, QString> categoryNames(db::Cursor &trkd)
{
    QHash<QString, QString> out;
    // Starts from the first row wherever the cursor stood and leaves it at the end, so a caller
    // that needs its place must save it.
    for (trkd.first(); !trkd.eof(); trkd.skip(1)) {
        const QString code = trkd.text(u"trkdno").trimmed();
        if (!out.contains(code))   // the first of a code used twice
            out.insert(code, trkd.text(u"trkdname").trimmed());
    }
    return out;
}

// The looktrplan rows carry a real trkdname. The picker's list instead holds trkdno twice, and the
// second one (index 3, counted from 0) is turned into the name by a CodeNameDelegate set at
// registration. A nameField other than "trkdname" gives the picker's list.
const QList<ui::GridColumn> &planColumns(const char *nameField)
{
    static const QList<ui::GridColumn> lookup{col("trplano", u"課程編號"), col("planame", u"課程名稱"),
                                              col("trkdno", u"訓練類別"), col("trkdname", u"類別名稱"),
                                              col("plandate", u"訓練起始日"), col("trplace", u"地點"),
                                              col("focusman", u"主持人")};
    static const QList<ui::GridColumn> seek{col("trplano", u"課程編號"), col("planame", u"課程名稱"),
                                            col("trkdno", u"訓練類別"), col("trkdno", u"類別名稱"),
                                            col("plandate", u"訓練起始日"), col("trplace", u"地點"),
                                            col("focusman", u"主持人")};
    return QLatin1String(nameField) == QLatin1String("trkdname") ? lookup : seek;
}
} // namespace

// The function is kept as long as the delegate, so whatever it captures must live that long too.
CodeNameDelegate::CodeNameDelegate(std::function<QString(const QString &)> name, QObject *parent)
    : QStyledItemDelegate(parent), m_name(std::move(name))
{
}

// Changes just the text drawn; the model still holds the code.
QString CodeNameDelegate::displayText(const QVariant &value, const QLocale &) const { return m_name(value.toString()); }

void addCategoryItems(QComboBox &box, db::Cursor &trkd)
{
    for (trkd.first(); !trkd.eof(); trkd.skip(1)) {
        const QString code = trkd.text(u"trkdno").trimmed();
        // Code A1 shows as A1, eight blanks, one more blank and the name, while the item's data is
        // the bare A1. findData looks for that data, so callers must trim a stored code before
        // searching. A code used twice is listed twice, and findData gives the first.
        box.addItem(cp950::padRight(code, 10) + u' ' + trkd.text(u"trkdname").trimmed(), code);
    }
}

std::optional<db::Cursor> plansStarting(db::Database &db, const QDate &from, const QDate &to, const QString &category)
{
    QString where = QStringLiteral("a.plandate >= ? AND a.plandate <= ?");
    // The values stand in the order of the question marks: first day, last day, then the category
    // if there is one.
    QVariantList params{dateKey(from), dateKey(to)};
    // A category of blanks trims to nothing and adds no condition, so plans of every category are
    // listed, those without one included.
    const QString code = cp950::left(category, 10).trimmed();
    if (!code.isEmpty()) {
        where += QStringLiteral(" AND a.trkdno = ?");
        params << code;
    }
    // A category code used twice gives its first name, as the lists show it.
    return db.query(QStringLiteral("SELECT a.trplano, a.planame, a.trkdno, "
                                   "COALESCE((SELECT k.trkdname FROM \"TRKD\" k WHERE k.trkdno = a.trkdno "
                                   "ORDER BY k.\"_recno\" LIMIT 1), '') AS trkdname, "
                                   "a.plandate, a.trplace, a.focusman FROM \"TRPLAN\" a WHERE %1 ORDER BY a.trplano")
                        .arg(where),
                    params, listColumns());
}

PlanQueryWindow::PlanQueryWindow(db::DataSession *callerSession, QWidget *parent)
    : StdForms(QStringLiteral("trplanfmt"), parent)
{
    // Without a caller's session the window still opens, but the drop-down holds just its blank
    // item and numberLeft looks nothing up.
    setSession(callerSession);
    personnel::startQueryForm(*this, QStringLiteral("教育訓練課程查詢視窗"), 64, 13);
    fgetkey1 = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("課程編號"), QStringLiteral("seektrplan"),
                             QString(), QString(), QString());
    fgetkey1->Text1->setMaxLength(10);
    fgetkey1->Label1->setFixedWidth(cellX(10));
    // Needed by eventFilter, which opens the category and date boxes again when the number box is
    // entered.
    fgetkey1->Text1->installEventFilter(this);
    place(fgetkey1, 1, 2, 30, 1.6);

    place(new ui::SLabel(QStringLiteral("訓練類別"), this), 3, 2, 10, 1.6);
    category = new ui::Combo(this);
    category->setObjectName(QStringLiteral("trkdno"));
    place(category, 3, 12, 20, 1.6);
    categoryName = new ui::GetKey(this);
    categoryName->setObjectName(QStringLiteral("trkdname"));
    categoryName->setCaption(QStringLiteral("類別名稱"));
    categoryName->setEnabled(false);
    ui::setShownField(categoryName->Text1, u"TRKD", u"trkdname");
    place(categoryName, 3, 33, 30, 1.6);
    // The blank item must go in first: index 0 means no category chosen, and numberLeft falls back
    // to it.
    category->addItem(QString(), QString());
    if (callerSession)
        if (auto k = callerSession->database().selectTable(u"TRKD", u"trkdn")) {
            // Both calls walk the same cursor; that works because each starts with first().
            addCategoryItems(*category, *k);
            m_names = categoryNames(*k);
        }
    // activated fires on the clerk's choice and not on setCurrentIndex, so numberLeft has to call
    // showCategoryName itself.
    connect(category, &QComboBox::activated, this, [this] { showCategoryName(); });

    place(new ui::SLabel(QStringLiteral("查詢訓練起始日"), this), 5, 2, 16, 1.6);
    datefrom = rangeDateBox(*this, "datefrom", "從:", 7, 2);
    dateto = rangeDateBox(*this, "dateto", "至:", 7, 24);
    connect(fgetkey1->Text1, &QLineEdit::editingFinished, this, &PlanQueryWindow::numberLeft);
    addQueryButtons(*this, okbtn, cancelbtn, 10, 18, kResult, QStringLiteral("NOSHOW    "));
    connect(okbtn, &QPushButton::clicked, this, &PlanQueryWindow::confirm);
    // The cancelled answer stands from the start. It is ten characters long, like a padded number.
    pkeyvalue = QStringLiteral("NOSHOW    ");
}

// The number box loses the focus as the window goes: nothing may run then.
PlanQueryWindow::~PlanQueryWindow()
{
    fgetkey1->Text1->removeEventFilter(this);
    disconnect(fgetkey1->Text1, nullptr, this, nullptr);
}

bool PlanQueryWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Coming back to the number box opens the three boxes even while a number stands there;
    // numberLeft closes them again if it is still there on leaving. The event goes on to the base,
    // so the box gets its focus as usual.
    if (watched == fgetkey1->Text1 && event->type() == QEvent::FocusIn)
        for (QWidget *w : {static_cast<QWidget *>(category), static_cast<QWidget *>(datefrom), static_cast<QWidget *>(dateto)})
            w->setEnabled(true);
    return StdForms::eventFilter(watched, event);
}

void PlanQueryWindow::showCategoryName()
{
    // The blank item and a code missing from the map both give an empty text, which clears the
    // name box.
    categoryName->setValue(m_names.value(category->currentData().toString().trimmed()));
}

// A typed number shows its plan's category and first day and closes them;
// a blank one opens them again.
void PlanQueryWindow::numberLeft()
{
    const QString no = fgetkey1->value().trimmed();
    // Done before the lookup, so a number that turns out to be unknown closes the boxes too.
    for (QWidget *w : {static_cast<QWidget *>(category), static_cast<QWidget *>(datefrom), static_cast<QWidget *>(dateto)})
        w->setEnabled(no.isEmpty());
    // A blank number leaves the category and dates as they are, including those taken from a plan
    // looked up before.
    if (no.isEmpty() || !session())
        return;
    // Entries 2 and 4 of listColumns are trkdno and plandate, counted from 0, in the order this
    // SELECT names them.
    auto c = session()->database().query(QStringLiteral("SELECT trkdno, plandate FROM \"TRPLAN\" WHERE trplano = ?"),
                                         {cp950::left(no, 10)}, {listColumns()[2], listColumns()[4]});
    // A query that fails counts as not found, just like one without rows.
    const bool found = c && c->rowCount();
    if (!found)
        ui::errorBox(QStringLiteral("此資料不在檔內"), QStringLiteral("Numbers are not file"));
    {
        const QSignalBlocker block(category);
        // findData gives -1 for a category no longer in TRKD; max turns that into 0, the blank
        // item. A number not found ends there as well.
        category->setCurrentIndex(found ? std::max(0, category->findData(c->text(u"trkdno").trimmed())) : 0);
    }
    showCategoryName();
    // The plan's first day goes into both boxes, so the range shown is that single day; a number
    // not found empties both.
    const QString date = found ? run().dateText(c->value(u"plandate").toDate()) : QString();
    datefrom->setValue(date);
    dateto->setValue(date);
}

void PlanQueryWindow::confirm()
{
    // The dates and category are read inside the callback, when the list is asked for. The number
    // goes along as typed, so one that numberLeft reported as unknown is still answered.
    answerNumberOrList(*this, fgetkey1->value(), kResult, QStringLiteral("looktrplan"), okbtn, [this](db::Database &db) {
        return plansStarting(db, typedDate(datefrom), typedDate(dateto), category->currentData().toString());
    });
}

void registerPlanQueryWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("trplanfmt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new PlanQueryWindow(r.callerSession());
    });
    ui::registerLookup({.name = QStringLiteral("looktrplan"),
                        .title = QStringLiteral("教育訓練課程瀏覽視窗"),
                        .columns = planColumns("trkdname"),
                        .resultVariable = kResult,
                        .cursor = ui::LookupCursor::Named});
    // This picker uses the column list with trkdno twice; the callback below depends on that
    // layout.
    const ui::SelectionSpec seek{QStringLiteral("seektrplan"),
                                 QStringLiteral("教育訓練課程查詢視窗"),
                                 QStringLiteral("Course plan selection"),
                                 QStringLiteral("TRPLAN_SV"),
                                 planColumns("trkdno"),
                                 false, 100, 20, true};
    // The names are copied into the delegate's function, so it does not need the TRKD cursor after
    // the callback ends. With no session or no TRKD the delegate is not set, and column 3 shows
    // the bare code. The view does not own a column delegate, hence the window as its parent.
    ui::registerPicker(seek, [](ui::SelectionWindow *w) {
        if (db::DataSession *s = w->session())
            if (auto k = s->database().selectTable(u"TRKD", u"trkdn"))
                w->Showgrid1->Grid1->setItemDelegateForColumn(3, new CodeNameDelegate(
                    [names = categoryNames(*k)](const QString &code) { return names.value(code.trimmed()); }, w));
    });
}

} // namespace qevra::talent
