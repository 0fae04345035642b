/*
 * Lets the user find a personnel change order (SALESMV) or a leaving record (SALEFT) and hands its
 * number back in the public variable cTradeno. ChangeQueryWindow serves both tables, told apart by
 * the table name. Its boxes exclude one another while one is filled; OK runs confirmChoice(),
 * which either checks the typed number or searches by employee and opens a list over the rows
 * found. The registration function at the end makes the windows, pickers, lists and browses known
 * by name, and must have run before a list can be opened.
 */
#include "personnel/changepickers.h"

#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/keylookup.h"
#include "personnel/codewindows.h"
#include "personnel/queryboxes.h"
#include "ui/families.h"
#include "ui/lookupbox.h"
#include "ui/selectionwindow.h"
#include "ui/showgrid.h"
#include "ui/windowregistry.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace qevra::personnel {

namespace {
ui::GridColumn column(const char *field, const char *heading)
{
    return {QString::fromLatin1(field), QString::fromUtf8(heading)};
}

// The lists, the browses and the query window all answer through this one variable, which is why
// confirmChoice can read what the list picked.
const QString kResult = QStringLiteral("cTradeno");

void picker(const QString &name, const char *caption, const char *view, QList<ui::GridColumn> columns)
{
    const QString title = QString::fromUtf8(caption);
    ui::registerPicker({name, title, title, QString::fromLatin1(view), std::move(columns), false, 70, 20, true});
}

// A list of the caller's cursor (the alias passed, else its current one).
void list(const QString &name, const char *caption, QList<ui::GridColumn> columns)
{
    // NamedOrCurrent is what lets confirmChoice pass the alias of its temporary cursor to the list
    // when it opens it.
    ui::registerLookup({.name = name,
                        .title = QString::fromUtf8(caption),
                        .columns = std::move(columns),
                        .resultVariable = kResult,
                        .cursor = ui::LookupCursor::NamedOrCurrent});
}

void sortedBrowse(const QString &name, const QString &table, const char *caption, QList<ui::GridColumn> columns,
                  QList<int> sortable)
{
    ui::registerSortedBrowse(name, table, std::move(columns), std::move(sortable), kResult, QString::fromUtf8(caption));
}
// Runs a query with a single parameter and returns one column of its first row. A failed query, no
// row and an empty field all give an empty string, so callers cannot tell them apart.
QString firstText(db::Database &db, const QString &sql, const QString &key, int column = 0)
{
    auto c = db.query(sql, {key});
    return c && c->rowCount() ? c->value(column).toString() : QString();
}
} // namespace

// Builds the form for one of the two tables. Any table name other than SALESMV is treated as the
// leaving variant, which has no identity box and is two rows shorter, with its buttons at row 8
// instead of 10. The caller's session is set first because the lookups and the final search work
// in it.
ChangeQueryWindow::ChangeQueryWindow(const QString &table, db::DataSession *callerSession, QWidget *parent)
    : QueryWindow(table == u"SALESMV" ? QStringLiteral("salmvfmt") : QStringLiteral("saleftfmt"), 10, parent),
      m_table(table), m_list(table == u"SALESMV" ? QStringLiteral("looksalmv") : QStringLiteral("lookleft"))
{
    const bool orders = table == u"SALESMV";
    setSession(callerSession);
    startQueryForm(*this, orders ? QStringLiteral("員工人事調整查詢視窗") : QStringLiteral("員工離職調整查詢視窗"), 50,
                   orders ? 13 : 11, false);
    presultvar = kResult;
    number = queryKeyBox(this, QStringLiteral("fgetkey1"), QStringLiteral("序        號"),
                         orders ? QStringLiteral("seeksalmv") : QStringLiteral("seekleft"), table, QStringLiteral("tradeno"),
                         orders ? QStringLiteral("salesmvn") : QStringLiteral("saleftn"), 1);
    salesno = queryKeyBox(this, QStringLiteral("fgetkey2"), QStringLiteral("員工代號"), QStringLiteral("seeksales"), {},
                          QStringLiteral("salesno"), {}, 3);
    salesno->props().pexitcond = [] { return true; }; // no existence check
    salesname = queryTextBox(this, QStringLiteral("中文姓名"), 5, 20);
    // Only the change order window has this box; the other code tests idno before using it.
    if (orders) {
        idno = queryTextBox(this, QStringLiteral("身份證號"), 7, 10);
        // Rewrites the text only when it differs from its upper-case form, so typing digits or
        // capitals leaves the box untouched.
        connect(idno->Text1, &QLineEdit::textEdited, this, [this](const QString &t) {
            if (t != t.toUpper())
                idno->setValue(t.toUpper());
        });
        connect(idno->Text1, &QLineEdit::editingFinished, this, &ChangeQueryWindow::idLeft);
        connect(idno->Text1, &QLineEdit::textEdited, this, [this](const QString &t) { typing(idno, t); });
    }
    connect(salesno->Text1, &QLineEdit::textEdited, this, [this](const QString &t) { typing(salesno, t); });
    connect(salesname->Text1, &QLineEdit::textEdited, this, [this](const QString &t) { typing(salesname, t); });
    connect(number->Text1, &QLineEdit::editingFinished, this, &ChangeQueryWindow::numberLeft);
    connect(salesno->Text1, &QLineEdit::editingFinished, this, [this] {
        // Qt's textEdited does not fire when a value is set by code, so the locking is worked out
        // again when the box is left.
        typing(salesno, salesno->value());
        if (!session() || salesno->value().trimmed().isEmpty())
            return;
        const QString name = firstText(session()->database(),
                                       QStringLiteral("SELECT \"salesname\" FROM \"SALES\" WHERE \"salesno\" = ? "
                                                      "ORDER BY \"_recno\" LIMIT 1"),
                                       salesno->value().trimmed());
        // An unknown number leaves the name as it stands, and neither case stops the user from
        // leaving the box.
        if (!name.isEmpty())
            salesname->setValue(name);
    });
    const double bottom = orders ? 10 : 8;
    place(okbtn, bottom, 12, 10, 2);
    place(cancelbtn, bottom, 26, 10, 2);
    // The inherited click handlers are removed so that only the one below runs. The choice has to
    // be made and written before release() closes the window.
    disconnect(okbtn, &QPushButton::clicked, this, nullptr);
    connect(okbtn, &QPushButton::clicked, this, [this] {
        // An empty choice becomes ten blanks, so a search that fails also ends the window and
        // overwrites the caller's variable with blanks. A number such as 123 is returned with
        // seven blanks behind it.
        pkeyvalue = cp950::padRight(confirmChoice(), 10);
        ui::writeResultVariable(presultvar, pkeyvalue);
        release();
    });
    // Close leaves cTradeno as the caller set it.
    disconnect(cancelbtn, &QPushButton::clicked, this, nullptr);
    connect(cancelbtn, &QPushButton::clicked, this, [this] {
        pkeyvalue = run().value(kResult).toString();
        release();
    });
}

// While the given box holds text the other boxes are disabled, and emptying it enables them again.
// This way just one criterion is entered by hand. Blanks alone count as empty, and a box that does
// not exist in this variant is skipped.
void ChangeQueryWindow::typing(QWidget *box, const QString &text)
{
    const bool alone = !text.trimmed().isEmpty();
    for (QWidget *w : {static_cast<QWidget *>(number), static_cast<QWidget *>(salesno),
                       static_cast<QWidget *>(salesname), static_cast<QWidget *>(idno)})
        if (w && w != box)
            w->setEnabled(!alone);
}

// Runs when the number box is left. For change orders it shows the employee of that order; a
// number that is not found, or a failed query, clears both employee boxes. The leaving variant
// only updates the locking.
void ChangeQueryWindow::numberLeft()
{
    typing(number, number->value());
    if (!session() || m_table != u"SALESMV")
        return;
    auto c = session()->database().query(QStringLiteral("SELECT \"salesno\", \"salesname\" FROM \"SALESMV\" "
                                                        "WHERE \"tradeno\" = ? LIMIT 1"),
                                         {number->value().trimmed()});
    const bool found = c && c->rowCount();
    salesno->setValue(found ? c->value(0).toString().trimmed() : QString());
    salesname->setValue(found ? c->value(1).toString().trimmed() : QString());
}

// Finds an employee by the beginning of his identity number and fills in number and name, which
// confirmChoice then searches by. The first match in stored order wins, so a short entry may stand
// for several employees.
void ChangeQueryWindow::idLeft()
{
    if (!idno || !session() || idno->value().trimmed().isEmpty())
        return;
    // The shorter of the two decides how far they are compared.
    const QString typed = idno->value().trimmed();
    auto c = session()->database().query(
        QStringLiteral("SELECT \"salesno\", \"salesname\", \"idno\" FROM \"SALES\" ORDER BY \"_recno\""));
    if (!c)
        return;
    for (c->first(); !c->eof(); c->skip(1)) {
        const QString id = c->text(u"idno").trimmed();
        // Typing A123 against a stored A123456789 compares four characters and matches. Employees
        // without an identity number give n = 0, which must not match or the first of them would
        // always be taken.
        const int n = int(std::min(id.size(), typed.size()));
        if (n > 0 && id.left(n) == typed.left(n)) {
            salesno->setValue(c->text(u"salesno").trimmed());
            salesname->setValue(c->text(u"salesname").trimmed());
            return;
        }
    }
    // Both boxes are cleared so that an employee found earlier is not searched for by mistake.
    msgbox(QStringLiteral("s無此員工"), QStringLiteral("sNo such employee"));
    salesno->setValue(QString());
    salesname->setValue(QString());
}

// Selects the records of one employee. A number takes precedence and must match exactly; the name
// is used only without a number and may occur anywhere in the stored name. The caller makes sure
// that at least one of them is filled. The result is nullopt when the query fails.
std::optional<db::Cursor> ChangeQueryWindow::rows(db::Database &db, const QString &table, const QString &salesno,
                                                  const QString &name)
{
    const QString from = QStringLiteral("SELECT * FROM %1 ").arg(db::Database::quote(table));
    if (!salesno.trimmed().isEmpty())
        return db.query(from + QStringLiteral("WHERE \"salesno\" = ? ORDER BY \"salesno\", \"tradeno\""),
                        {salesno.trimmed()});
    // The two database kinds name their substring function differently, but both take the field
    // first and return a position above 0 when the text occurs. Unlike LIKE, neither treats % or _
    // in the name as a wildcard.
    const QString has = db.backend() == db::Backend::Postgres ? QStringLiteral("strpos(\"salesname\", ?) > 0")
                                                              : QStringLiteral("instr(\"salesname\", ?) > 0");
    return db.query(from + QStringLiteral("WHERE ") + has + QStringLiteral(" ORDER BY \"salesname\", \"tradeno\""),
                    {name.trimmed()});
}

// Works out the record number for OK, or an empty string when there is none. A typed record number
// is decisive: it is either found on file or refused, without falling back to the employee boxes.
// Otherwise the matching rows are put into the session as a temporary cursor and shown in the
// modal list.
QString ChangeQueryWindow::confirmChoice()
{
    db::DataSession *s = session();
    if (!s)
        return {};
    db::Database &db = s->database();
    const QString no = number->value().trimmed();
    if (!no.isEmpty()) {
        const QString found = firstText(db, QStringLiteral("SELECT \"tradeno\" FROM %1 WHERE \"tradeno\" = ? LIMIT 1")
                                                 .arg(db::Database::quote(m_table)), no);
        if (found.isEmpty()) {
            msgbox(QStringLiteral("W資料不在檔內"), QStringLiteral("WThe record is not on file"));
            return {};
        }
        return found.trimmed();
    }
    if (salesno->value().trimmed().isEmpty() && salesname->value().trimmed().isEmpty())
        return {};
    auto found = rows(db, m_table, salesno->value(), salesname->value());
    if (!found)
        return {};
    // Adding and closing the temporary cursor may change the session's selection, so the caller's
    // alias is remembered here and selected again at the end.
    const QString keep = s->selected();
    // A unique alias keeps the temporary cursor from colliding with one the caller already has
    // open in the same session.
    const QString alias = db::uniqueTempName().toLower();
    found->first();
    db::Cursor *c = s->add(std::move(*found), alias);
    // The variable is blanked before the list opens; otherwise a value left from earlier would
    // look like a pick.
    run().setPublic(kResult, QString(10, u' '));
    ui::WindowRegistry::instance().openModal(m_list, {alias}, this);
    // The row under the list's cursor, also when it was closed without a pick.
    QString v = run().value(kResult).toString().trimmed();
    // The row must be read before the alias is closed below, since c points to the cursor the
    // session holds. With no rows found the cursor is at its end and the result stays empty.
    if ((v.isEmpty() || ui::isNoShow(v)) && c && !c->eof())
        v = c->text(u"tradeno").trimmed();
    s->close(alias);
    if (!keep.isEmpty())
        s->select(keep);
    return ui::isNoShow(v) ? QString() : v;
}

// Registers everything under the names used elsewhere, among them the list names the constructor
// stores in m_list and the picker names given to its number box.
void registerChangePickers()
{
    for (const char *t : {"SALESMV", "SALEFT"}) {
        const QString table = QString::fromLatin1(t);
        // The factory captures the table name by value, because it is called long after this loop
        // has ended. The window works in the session of whoever opens it.
        ui::WindowRegistry::instance().registerWindow(
            table == u"SALESMV" ? QStringLiteral("salmvfmt") : QStringLiteral("saleftfmt"),
            [table](const ui::OpenRequest &r) -> ui::StdForms * {
                return new ChangeQueryWindow(table, r.callerSession());
            });
    }
    picker(QStringLiteral("seeksalmv"), "員工人事調整資料選擇視窗", "SALESMV_SV",
           {column("tradeno", "序        號"), column("salesno", "員工代號"), column("salesname", "員工名稱"),
            column("tradedate", "異動日期")});
    picker(QStringLiteral("seekleft"), "員工離職調整資料選擇視窗", "SALEFT_SV",
           {column("tradeno", "序    號"), column("salesno", "員工代號"), column("salesname", "員工名稱"),
            column("tradedate", "離職日期")});
    list(QStringLiteral("looksalmv"), "員工人事調整資料瀏覽",
         {column("tradeno", "序    號"), column("salesno", "員工代號"), column("salesname", "員工名稱"),
          column("tradedate", "異動日期")});
    list(QStringLiteral("lookleft"), "員工離職調整資料瀏覽",
         {column("tradeno", "序    號"), column("salesno", "員工代號"), column("salesname", "員工名稱"),
          column("tradedate", "離職日期")});
    // The last list gives the sortable columns by position from 0: here the record number,
    // employee number, name and date, but none of the before and after columns. Inserting a column
    // near the front means adjusting these positions.
    sortedBrowse(QStringLiteral("looksmvbrs"), QStringLiteral("SALESMV"), "員工人事調整資料瀏覽",
                 {column("tradeno", "序號"), column("salesno", "員工代號"), column("salesname", "員工名稱"),
                  column("tradedate", "異動日期"), column("odtname", "調整前部門"), column("oepos", "調整前英文職稱"),
                  column("owktype", "調整前班別"), column("opos", "調整前職稱"), column("ojobno", "調整前職等代號"),
                  column("ndtname", "調整後部門"), column("nepos", "調整後英文職稱"), column("njobno", "調整後職等代號"),
                  column("nwktype", "調整後班別"), column("npos", "調整後職稱")},
                 {0, 1, 2, 3});
    sortedBrowse(QStringLiteral("looksaleftbrs"), QStringLiteral("SALEFT"), "員工離職調整資料瀏覽",
                 {column("tradeno", "序     號"), column("tradedate", "離職日期"), column("salesno", "員工代號"),
                  column("salesname", "中文姓名")},
                 {0, 1, 2, 3});
    for (const char *name : {"scr_salesmv", "scr_saleft"})
        ui::registerAdjust(siteScreenAdjust(QString::fromLatin1(name)));
}

} // namespace qevra::personnel
