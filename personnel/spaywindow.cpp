/*
 * Maintains SPAY records in an entry window and offers a query window and lists to find them. The
 * entry window names its helpers as text in a specification, so they are reached through the
 * window registry, and registerSpayWindows has to run before the names are used. The query window
 * and the browse lists pass the chosen number through the public variable cTradeno, where ten
 * blanks mean that nothing was chosen. Employee and department names are looked up in SALES and
 * DEPT when a record is shown.
 */
#include "personnel/spaywindow.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "personnel/codewindows.h"
#include "personnel/queryboxes.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keylookup.h"
#include "ui/lookupbox.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"

namespace qevra::personnel {

namespace {
ui::MaintenanceSpec spaySpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("spay");
    s.titleZh = QStringLiteral("人事獎懲建立系統");
    s.titleEn = QStringLiteral("Rewards and punishments");
    s.width = 92;
    s.height = 30;
    s.labelWidth = 10;
    s.records = {QStringLiteral("SPAY"), QStringLiteral("tradeno"), {}, false, false, QStringLiteral("spayn")};
    s.keyCaption = QStringLiteral("序        號:");
    s.keyPicker = QStringLiteral("seekspay");
    s.keyTable = QStringLiteral("SPAY");
    s.keyOrder = QStringLiteral("spayn");
    s.browseWindow = QStringLiteral("lookspaybrs");
    s.queryWindow = QStringLiteral("spaysfmt");
    s.printWindow = QStringLiteral("pspay");
    s.counter.field = QStringLiteral("sseqno");
    // The prefix is read once, while the specification is built; an empty one falls back to 0.
    s.counter.prefix = getNmark(u"3", 7, 1);
    if (s.counter.prefix.isEmpty())
        s.counter.prefix = QStringLiteral("0"); // a fresh flag string
    // Stored as a function, so the flag is read each time the counter asks and a changed setting
    // reaches a window that is already open.
    s.counter.gapless = [] { return getNmark(u"3", 6, 1) == u"0"; };
    return s;
}

// The statement must hold exactly one placeholder, for the key. A blank key returns without a
// query; a failed query and a number not found both give an empty text too, so callers cannot tell
// these cases apart.
QString lookupText(db::Database &db, const char *sql, const QString &key)
{
    if (key.trimmed().isEmpty())
        return {};
    auto c = db.query(QString::fromLatin1(sql), {key.trimmed()});
    return c && c->rowCount() ? c->value(0).toString() : QString();
}
} // namespace

SpayWindow::SpayWindow(QWidget *parent) : MaintenanceWindow(spaySpec(), parent)
{
    // These boxes get no field name, unlike those made by addField and addCode; showNames fills
    // them.
    auto display = [this](const QString &caption, double top, double left) {
        auto *box = new ui::GetKey(this);
        box->setCaption(caption);
        // The same ten cells as labelWidth in the specification, so these captions line up with
        // those of the fields.
        box->Label1->setFixedWidth(cellX(10));
        place(box, top, left, 40, 1.6);
        return box;
    };
    salesname = display(QStringLiteral("中文姓名:"), 5, 46);
    tradedate = addField(QStringLiteral("建檔日期:"), QStringLiteral("tradedate"), 7, 1, 30);
    tradedate->props().penablecalendar = true;
    salesno = addCode(QStringLiteral("員工代號:"), QStringLiteral("salesno"), QStringLiteral("seeksales"),
                      QStringLiteral("SALES"), 7, 46, 30);
    deptno = addCode(QStringLiteral("部門代號:"), QStringLiteral("deptno"), QStringLiteral("seekdept"), QString(), 9, 1, 30);
    dtname = display(QStringLiteral("部門名稱:"), 9, 46);
    ui::setShownField(salesname->Text1, u"SALES", u"salesname");
    ui::setShownField(dtname->Text1, u"DEPT", u"deptname");
    pos = addField(QStringLiteral("職        稱:"), QStringLiteral("pos"), 11, 1, 40);
    tkindno = addField(QStringLiteral("類　　別:"), QStringLiteral("tkindno"), 11, 46, 40);
    tkindno->props().penablephrase = true;
    sdocno = addField(QStringLiteral("獎懲文號:"), QStringLiteral("sdocno"), 13, 1, 85);
    sdocno->props().penablephrase = true;
    atvdate = addField(QStringLiteral("生效日期:"), QStringLiteral("atvdate"), 15, 1, 30);
    atvdate->props().penablecalendar = true;
    resrem = addField(QStringLiteral("事　　由:"), QStringLiteral("resrem"), 17, 1, 85);
    resultm = addField(QStringLiteral("結　　果:"), QStringLiteral("resultm"), 19, 1, 85);
    remark = addField(QStringLiteral("備　　註:"), QStringLiteral("remark"), 21, 1, 85);
    for (ui::GetKey *m : {resrem, resultm, remark})
        m->props().penablephrase = true;
    // Qt sends editingFinished on Enter or when the box loses focus, so the employee is looked up
    // once per entry and not at every keystroke.
    connect(salesno->Text1, &QLineEdit::editingFinished, this, &SpayWindow::employeeChosen);
    connect(deptno->Text1, &QLineEdit::editingFinished, this, [this] {
        // The signal also comes when the clerk merely passes through the box, so nothing is looked
        // up unless entry is allowed.
        if (!records() || !entryAllowed())
            return;
        const QString name = lookupText(records()->database(),
                                        "SELECT \"deptname\" FROM \"DEPT\" WHERE \"deptno\" = ? LIMIT 1", deptno->value());
        if (!name.isEmpty())
            dtname->setValue(name);
    });
    connect(this, &ui::StdForms::refreshed, this, &SpayWindow::showNames);
    connect(this, &ui::StdForms::modeChanged, this, &SpayWindow::showNames);
}

void SpayWindow::showNames()
{
    // Set again at each refresh and mode change, so the two names stay read-only while the record
    // is being edited.
    salesname->Text1->setReadOnly(true);
    dtname->Text1->setReadOnly(true);
    db::Cursor *m = records() ? records()->main() : nullptr;
    // Without a current record the names are emptied, or those of the previous record would stay
    // on show.
    if (!m || m->eof()) {
        salesname->setValue(QString());
        dtname->setValue(QString());
        return;
    }
    db::Database &db = records()->database();
    // When several SALES rows share a number, the lowest _recno decides. employeeChosen orders the
    // same way, so the name comes from the same row as the copied department and title.
    salesname->setValue(lookupText(db, "SELECT \"salesname\" FROM \"SALES\" WHERE \"salesno\" = ? ORDER BY \"_recno\" LIMIT 1",
                                   m->text(u"salesno")));
    dtname->setValue(lookupText(db, "SELECT \"deptname\" FROM \"DEPT\" WHERE \"deptno\" = ? LIMIT 1", m->text(u"deptno")));
}

// Both dates of a new record start at the program's working date, which is read once so that they
// agree. The clerk can still change them.
void SpayWindow::afterAdd()
{
    if (db::Cursor *m = records()->main()) {
        const QDate today = run().workDate();
        m->setValue(u"tradedate", today);
        m->setValue(u"atvdate", today);
    }
}

void SpayWindow::employeeChosen()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    if (!m || m->eof() || !entryAllowed() || salesno->value().trimmed().isEmpty())
        return;
    // Whatever has been typed must be in the record before refresh() shows the record again,
    // otherwise the other boxes would lose their new text. It also precedes the lookup, so the
    // typed number is kept when no employee is found.
    binder()->store();
    auto c = records()->database().query(
        QStringLiteral("SELECT \"salesname\", \"deptno\", \"posin\" FROM \"SALES\" WHERE \"salesno\" = ? "
                       "ORDER BY \"_recno\" LIMIT 1"),
        {salesno->value().trimmed()});
    if (!c || !c->rowCount())
        return;
    if (pcondflag() == 1) { // editing keeps the stored department and title
        // The values are copied into the SPAY record, not joined when read, so a later change of
        // department in SALES does not reach this record through the lookup.
        m->setValue(u"deptno", c->value(1));
        m->setValue(u"pos", c->value(2));
    }
    // The names need no code here: showNames is connected to the refreshed signal.
    refresh();
}

namespace {
// Headings hold Chinese characters and must be decoded as UTF-8; fromLatin1 would turn each byte
// into a character of its own. Field names are plain ASCII.
ui::GridColumn column(const char *field, const char *heading)
{
    return {QString::fromLatin1(field), QString::fromUtf8(heading)};
}

// The browse's rows: every record with its employee's and department's names.
const char *kBrowseSql =
    "SELECT p.\"tradeno\", p.\"salesno\", COALESCE(s.\"salesname\", '') AS \"salesname\", p.\"tradedate\", "
    "p.\"sdocno\", p.\"tkindno\", COALESCE(d.\"deptname\", '') AS \"deptname\", p.\"pos\", "
    "SUBSTR(p.\"resrem\", 1, 100) AS \"resrem\", SUBSTR(p.\"resultm\", 1, 100) AS \"resultm\", "
    "SUBSTR(p.\"remark\", 1, 100) AS \"remark\" FROM \"SPAY\" p "
    "LEFT JOIN (SELECT \"salesno\", MIN(\"salesname\") AS \"salesname\" FROM \"SALES\" GROUP BY \"salesno\") s "
    "ON s.\"salesno\" = p.\"salesno\" "
    "LEFT JOIN (SELECT \"deptno\", MIN(\"deptname\") AS \"deptname\" FROM \"DEPT\" GROUP BY \"deptno\") d "
    "ON d.\"deptno\" = p.\"deptno\" ORDER BY p.\"tradeno\"";
} // namespace

// ------------------------------------------------------------------ spaysfmt

namespace {
const QString kResult = QStringLiteral("cTradeno");
} // namespace

SpayQueryWindow::SpayQueryWindow(db::DataSession *callerSession, QWidget *parent)
    : QueryWindow(QStringLiteral("spaysfmt"), 10, parent)
{
    // Working in the caller's session lets listRows add its cursor where the list window can find
    // it.
    setSession(callerSession);
    startQueryForm(*this, QStringLiteral("人事獎懲查詢視窗"), 50, 13, false);
    presultvar = kResult;
    number = queryKeyBox(this, QStringLiteral("fgetkey1"), QStringLiteral("序        號"), QStringLiteral("seekspay"),
                         QStringLiteral("SPAY"), QStringLiteral("tradeno"), QStringLiteral("spayn"), 1);
    salesno = queryKeyBox(this, QStringLiteral("fgetkey2"), QStringLiteral("員工代號"), QStringLiteral("seeksales"),
                          QStringLiteral("SALES"), QStringLiteral("salesno"), QStringLiteral("salesn"), 3);
    salesname = queryTextBox(this, QStringLiteral("中文姓名"), 5, 20);
    tkindno = queryTextBox(this, QStringLiteral("類　　別"), 7, 20);
    // Qt sends textEdited for typing but not for setText, so writing the capitals back does not
    // start this again. Text already in capitals is left alone, which spares the caret a jump.
    // Typing a1 gives A1.
    connect(tkindno->Text1, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper())
            tkindno->setValue(t.toUpper());
    });
    for (QLineEdit *e : std::initializer_list<QLineEdit *>{salesno->Text1, salesname->Text1, tkindno->Text1})
        connect(e, &QLineEdit::textChanged, this, &SpayQueryWindow::typing);
    // The number box counts as filled only once its entry is finished, while the three others
    // switch their neighbours off from the first character.
    connect(number->Text1, &QLineEdit::editingFinished, this, &SpayQueryWindow::typing);
    place(okbtn, 10, 12, 10, 2);
    place(cancelbtn, 10, 26, 10, 2);
    // Both are functions, so the boxes are read when the answer is wanted and not now: typedKey
    // gives the number as typed, criteria the one picked from the list.
    typedKey = [this] { return number->value(); };
    criteria = [this] { return listRows(); };
    // Nothing typed: the caller's record stays.
    disconnect(okbtn, &QPushButton::clicked, this, nullptr);
    // The window's former connection to this button has been removed, so okClick() runs only if it
    // is called here. With all four boxes blank it is skipped and no search starts.
    connect(okbtn, &QPushButton::clicked, this, [this] {
        if (number->value().trimmed().isEmpty() && salesno->value().trimmed().isEmpty()
            && salesname->value().trimmed().isEmpty() && tkindno->value().trimmed().isEmpty()) {
            pkeyvalue = QString(10, u' ');
            ui::writeResultVariable(presultvar, pkeyvalue);
            release();
            return;
        }
        okClick();
    });
}

// Lets one criterion be used at a time by disabling the other boxes; once the filled box is
// emptied, all four are enabled again.
void SpayQueryWindow::typing()
{
    const QList<QWidget *> boxes{number, salesno, salesname, tkindno};
    const QStringList texts{number->value(), salesno->value(), salesname->value(), tkindno->value()};
    int filled = -1;
    // The first filled box wins unless a later filled one has the focus. With number and tkindno
    // both filled and the focus in tkindno, filled goes from 0 to 3 and only tkindno stays
    // enabled.
    for (int i = 0; i < texts.size(); ++i)
        if (!texts[i].trimmed().isEmpty() && (filled < 0 || boxes[i]->hasFocus()))
            filled = i;
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setEnabled(filled < 0 || i == filled);
}

// The first criterion that is not blank decides, in the order number, name, kind, and the rest are
// ignored. With none given there is no query and the result is empty, as listRows expects.
std::optional<db::Cursor> SpayQueryWindow::rows(db::Database &db, const QString &salesno, const QString &salesname,
                                                const QString &tkindno)
{
    const QString cols = QStringLiteral(
        "SELECT p.\"tradeno\", p.\"salesno\", COALESCE((SELECT MIN(s.\"salesname\") FROM \"SALES\" s "
        "WHERE s.\"salesno\" = p.\"salesno\"), '') AS \"salesname\", p.\"tradedate\", p.\"sdocno\" FROM \"SPAY\" p ");
    const QString order = QStringLiteral(" ORDER BY p.\"salesno\", p.\"tradeno\"");
    if (!salesno.trimmed().isEmpty())
        return db.query(cols + QStringLiteral("WHERE p.\"salesno\" = ?") + order, {salesno.trimmed()});
    if (!salesname.trimmed().isEmpty()) {
        // EXISTS tests for a matching employee without joining, so a record is listed once even
        // when several SALES rows match. The name may match anywhere in the field.
        const QString has = db.backend() == db::Backend::Postgres ? QStringLiteral("strpos(s.\"salesname\", ?) > 0")
                                                                  : QStringLiteral("instr(s.\"salesname\", ?) > 0");
        return db.query(cols + QStringLiteral("WHERE EXISTS (SELECT 1 FROM \"SALES\" s WHERE s.\"salesno\" = "
                                              "p.\"salesno\" AND ") + has + u')' + order,
                        {salesname.trimmed()});
    }
    if (!tkindno.trimmed().isEmpty())
        return db.query(cols + QStringLiteral("WHERE p.\"tkindno\" = ?") + order, {tkindno.trimmed()});
    return std::nullopt;
}

// Runs the search, shows the rows in a modal list and returns the picked number, or an empty text
// when there is no session, no result or no choice.
QString SpayQueryWindow::listRows()
{
    db::DataSession *s = session();
    if (!s)
        return {};
    auto found = rows(s->database(), salesno->value(), salesname->value(), tkindno->value());
    if (!found)
        return {};
    // Adding and closing a cursor can change which one is selected, so the caller's selection is
    // noted here and put back at the end.
    const QString keep = s->selected();
    // A fresh name keeps this cursor from replacing one the caller already has open.
    const QString alias = db::uniqueTempName().toLower();
    found->first();
    s->add(std::move(*found), alias);
    // Blanked before the list opens, so a list closed without a choice cannot return the number
    // left by an earlier one.
    run().setPublic(kResult, QString(10, u' '));
    ui::WindowRegistry::instance().openModal(QStringLiteral("lookspay"), {alias}, this);
    // The cursor may go only after openModal has returned, because the list reads from it until
    // then.
    s->close(alias);
    if (!keep.isEmpty())
        s->select(keep);
    const QString v = run().value(kResult).toString();
    return ui::isNoShow(v) ? QString() : v.trimmed();
}

void registerSpayWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("spay"), [](const ui::OpenRequest &) { return new SpayWindow; });
    ui::registerAdjust(siteScreenAdjust(QStringLiteral("scr_spay")));
    ui::registerPicker({QStringLiteral("seekspay"), QStringLiteral("人事獎懲資料選擇視窗"), QStringLiteral("Reward selection"),
                        QStringLiteral("SPAY_SV"),
                        {column("tradeno", "序        號"), column("salesno", "員工代號"), column("tkindno", "類　　別"),
                         column("tradedate", "建檔日期"), column("sdocno", "獎懲文號")},
                        false, 80, 20, true});
    reg.registerWindow(QStringLiteral("spaysfmt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new SpayQueryWindow(r.callerSession());
    });
    // The query's list over the caller's current cursor; quit: ten blanks.
    ui::registerLookup({.name = QStringLiteral("lookspay"),
                        .title = QStringLiteral("人事獎懲資料瀏覽"),
                        .columns = {column("tradeno", "序    號"), column("salesno", "員工代號"),
                                    column("salesname", "員工名稱"), column("tradedate", "建檔日期"),
                                    column("sdocno", "獎懲文號")},
                        .resultVariable = kResult,
                        .cursor = ui::LookupCursor::NamedOrCurrent,
                        .tune = [](ui::BrowseWindow *w) {
                            // Passing w as the context ends the connection together with the
                            // window.
                            QObject::connect(w->Showgrid1->Command2, &QPushButton::clicked, w,
                                             [] { ui::writeResultVariable(kResult, QString(10, u' ')); });
                        }});
    // The navigator's browse: its own rows with the names joined; the cursor
    // the base passed stays unused.
    reg.registerWindow(QStringLiteral("lookspaybrs"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        db::DataSession *s = r.callerSession();
        db::Cursor *c = nullptr;
        if (s) {
            const QString alias = r.args.value(0).toString();
            // Employees and departments are grouped to one row per number before the join, so a
            // duplicate in SALES or DEPT cannot double a record, and the left joins keep records
            // whose employee or department is unknown.
            if (auto rows = s->database().query(QString::fromLatin1(kBrowseSql))) {
                rows->first();
                s->add(std::move(*rows), alias);
            }
            // Fetched by name because the rows were moved into the session. Without a session c
            // stays null and the window is still created.
            c = s->cursor(alias);
        }
        auto *w = new ui::SortedBrowseWindow(
            QStringLiteral("lookspaybrs"), c,
            {column("tradeno", "序號"), column("salesno", "員工代號"), column("salesname", "員工名稱"),
             column("tradedate", "建檔日期"), column("sdocno", "獎懲文號"), column("tkindno", "類別"),
             column("deptname", "部門名稱"), column("pos", "職稱"), column("resrem", "事由"),
             column("resultm", "結果"), column("remark", "備註")},
            {0, 1, 2, 3, 4, 5});
        w->setRowsTables({QStringLiteral("SPAY"), QStringLiteral("SALES")});
        w->setSession(s);
        w->setWindowTitle(QStringLiteral("人事獎懲建立系統"));
        // Must be the same name as kResult, the variable the query window and its list use.
        w->presultvar = QStringLiteral("cTradeno");
        return w;
    });
}

} // namespace qevra::personnel
