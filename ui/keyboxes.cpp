/*
 * Runs entry boxes whose value is a key in a table: F2 or a double click opens a lookup window,
 * and leaving the box checks the value against the table. The check is put off: focusOutEvent
 * marks it pending and starts a zero timer, and runPendingCheck() does the work through valid(),
 * either from that timer or earlier when runPendingChecks() asks for it. The window's StdForms
 * carries state shared by its boxes, above all pfuture2, which lets one check be skipped around a
 * lookup. SessionKeyLookup answers the table questions from the session's database.
 */
#include "ui/keyboxes.h"

#include "database/database.h"
#include "database/session.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/conventions.h"
#include "ui/keylookup.h"
#include "ui/stdforms.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>

namespace qevra::ui {

// ------------------------------------------------------------------ data checks

KeyLookup::Result SessionKeyLookup::find(const Request &r, int *recno)
{
    db::Database &database = m_session.database();
    const auto def = database.tableDef(r.table.trimmed());
    const int at = def ? def->indexOf(r.field.trimmed().toLower()) : -1;
    // An unknown table or field counts as a failure, not as "not found", so a wrong setup cannot
    // pass for a new key.
    if (at < 0)
        return Result::Failed;
    const db::Column &col = def->fields[at];
    const QString value = r.match == Match::Trimmed ? r.value.trimmed() : r.value;
    bool found = false;
    if (r.server) {
        QVariant bound;
        // The value is first brought to the column's form and bound as a parameter, so quotes in
        // it cannot break the statement.
        database.bindValue(col, db::normalizeValue(col, value), &bound);
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?")
                          .arg(db::Database::quote(col.name), db::Database::quote(def->name));
        // The extra condition is the window's own clause, never user input.
        if (!r.where.trimmed().isEmpty())
            sql += QStringLiteral(" AND (") + r.where + u')';
        const auto rows = database.query(sql, {bound}, {col});
        // A query that did not run is kept apart from one without rows; valid() gives each its own
        // message.
        if (!rows)
            return Result::Failed;
        found = rows->rowCount() > 0;
    } else {
        const auto rows = database.selectTable(def->name, {}, {{col.name, QStringLiteral("="), value}});
        if (!rows)
            return Result::Failed;
        found = rows->rowCount() > 0;
    }
    if (found && recno) {
        // The number is the 1-based row of the session's current cursor: position 4 gives 5. It is
        // 0 when there is no cursor or it stands at its end.
        const db::Cursor *current = m_session.current();
        *recno = current && !current->eof() ? current->position() + 1 : 0;
    }
    return found ? Result::Found : Result::NotFound;
}

QVariant SessionKeyLookup::extreme(const QString &table, const QString &field, bool max)
{
    db::Database &database = m_session.database();
    const auto def = database.tableDef(table.trimmed());
    const int at = def ? def->indexOf(field.trimmed().toLower()) : -1;
    if (at < 0)
        return {};
    // Sorts by the database's order expression for the column and takes one row: descending for
    // the largest value, ascending for the smallest. An unknown field, a failed query and an empty
    // table all give an invalid value.
    const db::Column &col = def->fields[at];
    const QString quoted = db::Database::quote(col.name);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 %4 LIMIT 1")
                            .arg(quoted, db::Database::quote(def->name), database.orderExpression(col, quoted),
                                 max ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    const auto rows = database.query(sql, {}, {col});
    if (!rows || rows->rowCount() == 0)
        return {};
    return rows->value(0);
}

// ------------------------------------------------------------------ KeyLine

namespace {
// The selected cursor of the window's data environment, and for bgetkey its
// row, put back after a lookup window or a check.
class WorkAreaKeeper {
public:
    WorkAreaKeeper(const StdForms *form, bool keepRow) : m_session(form ? form->session() : nullptr)
    {
        if (!m_session)
            return;
        m_alias = m_session->selected();
        // At the end of the cursor -1 is kept, which the destructor leaves alone just like the
        // starting -2.
        if (keepRow)
            if (db::Cursor *c = m_session->current())
                m_row = c->eof() ? -1 : c->position();
    }
    ~WorkAreaKeeper()
    {
        if (!m_session || m_alias.isEmpty())
            return;
        m_session->select(m_alias);
        if (m_row >= 0)
            if (db::Cursor *c = m_session->current()) {
                // The rows may have changed meanwhile: a kept row 7 in a cursor that now has 5
                // rows goes to the first row instead.
                if (m_row < c->rowCount())
                    c->goTo(m_row);
                else
                    c->first();
            }
    }

private:
    db::DataSession *m_session;
    QString m_alias;
    int m_row = -2;
};

// The mark lookup() leaves in pfuture2; the next valid() in the window that finds it clears it and
// passes without a check.
const QString kWindows = QStringLiteral("WINDOWS");
} // namespace

KeyLine::KeyLine(bool bare, QWidget *parent) : QLineEdit(parent), m_bare(bare)
{
    setToolTip(tx(QStringLiteral("按滑鼠二下可瀏覽資料"), QStringLiteral("Browsable data under the mouse two")));
    if (bare) {
        props.pshowcol = 5;
        setContextMenuPolicy(Qt::PreventContextMenu);   // no edit menu on the bare box
    }
    InputConventions *c = InputConventions::install(this, bare ? InputConventions::None : InputConventions::EditMenu);
    c->setEntryRule([this] {
        const StdForms *form = StdForms::of(this);
        if (!form)
            return true;
        // A main key box is open at pcondflag 1 alone; other boxes follow the window's general
        // entry state.
        return props.pmainkey ? form->pcondflag() == 1 : form->entryAllowed();
    });
    c->setOnEntryAttempt([this] {
        if (StdForms *form = StdForms::of(this))
            form->pshowmark = false;
    });
    c->setKeyHandler([this](int key) {
        // Returning false leaves the key to its normal handling; true says F2 has been used up.
        if (key != Qt::Key_F2)
            return false;
        lookup();
        return true;
    });
    // textEdited comes from the user's edits and not from setText(), so upperCase() can set the
    // text without calling itself again.
    connect(this, &QLineEdit::textEdited, this, &KeyLine::upperCase);
}

// A box filled with blanks to its width (a key box starts so): what is typed
// takes the place of the blanks, of all of them when the box holds nothing
// else, else of those after the cursor.
void KeyLine::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // A selection is left to QLineEdit, which replaces it and so makes its own room. Without a
    // selection a full box would refuse the key, as nothing goes in past maxLength.
    if (!typed.isEmpty() && typed.front().isPrint() && !hasSelectedText() && maxLength() > 0 && !isReadOnly()) {
        QString t = text();
        const qsizetype over = t.size() + typed.size() - maxLength();
        const bool blank = t.trimmed().isEmpty();
        const int at = blank ? 0 : cursorPosition();
        qsizetype blanks = blank ? t.size() : 0;
        // Takes as many trailing blanks as the typed text needs, none before the cursor. With
        // width 10, "AB" plus 8 blanks and the cursor at 2, typing C gives over = 1, so one blank
        // goes and C fits. In a wholly blank box blanks starts at 10, and the text becomes just
        // the typed letter.
        while (blanks < over && t.size() - blanks > at && t.at(t.size() - 1 - blanks) == u' ')
            ++blanks;
        if (over > 0 && blanks > 0) {
            t.chop(blanks);
            setText(t);
            setCursorPosition(at);
        }
    }
    QLineEdit::keyPressEvent(event);
}

void KeyLine::upperCase(const QString &typed)
{
    if (getmark(80, 1) != u"1")
        return;
    const QString upper = typed.toUpper();
    if (upper == typed)
        return;
    // setText() moves the cursor to the end; without putting it back, typing in the middle would
    // jump.
    const int pos = cursorPosition();
    setText(upper);
    setCursorPosition(pos);
}

void KeyLine::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    lookup();
}

void KeyLine::lookup()
{
    StdForms *form = StdForms::of(this);
    const QString current = text();
    QString answer;
    {
        // The block ends before the answer is set, so the window's selected cursor, and on a bare
        // box its row, are back before slots on the text's change run.
        WorkAreaKeeper keep(form, m_bare);
        // Set before the window opens, because opening it can take the focus from this box.
        if (form)
            form->pfuture2 = kWindows;
        answer = WindowRegistry::instance().openModal(props.pshowform, {current, props.pshowrow, props.pshowcol}, this);
    }
    // Without a pick the box keeps its text, and pshowmark becomes false.
    const bool picked = !isNoShow(answer);
    if (picked)
        setText(answer);
    if (form)
        form->pshowmark = picked;
    setFocus(Qt::OtherFocusReason);
}

bool KeyLine::valid()
{
    StdForms *form = StdForms::of(this);
    // The order of these early exits matters: the lookup mark is taken back first, even when a
    // later exit would also have passed the box, so that it does not excuse another check.
    if (form && form->pfuture2.toString() == kWindows) {
        form->pfuture2 = QString();
        return true;
    }
    if (form && form->pcondflag() == 7)
        return true;
    // A box the window's mode keeps closed is not checked: a refusal there
    // would hand the focus straight on and check again, without end.
    if (const InputConventions *c = InputConventions::of(this); c && !c->entryAllowed())
        return true;
    const QString value = text();
    // An empty box passes; this check does not make an entry compulsory.
    if (value.trimmed().isEmpty())
        return true;

    KeyLookup::Request r;
    r.table = props.pshowselect;
    r.field = props.pshowkey;
    r.tag = props.pshoworder;
    r.value = value;
    // A server check carries the extra condition for the full box alone and leaves the match at
    // its default; a local check chooses between trimmed and padded, by a flag on the bare box and
    // by pquickseek on the other.
    if (props.psqlview) {
        r.server = true;
        if (!m_bare)
            r.where = props.psqlwhere;
    } else if (m_bare) {
        r.match = getmark(61, 1) == u"1" ? KeyLookup::Match::Padded : KeyLookup::Match::Trimmed;
    } else {
        r.match = props.pquickseek ? KeyLookup::Match::Trimmed : KeyLookup::Match::Padded;
    }

    KeyLookup *lookup = form ? form->keyLookup() : nullptr;
    int recno = 0;
    // Starts as Failed, so a box whose window has no lookup is refused with the connection
    // message.
    KeyLookup::Result result = KeyLookup::Result::Failed;
    {
        // A find may select another cursor; the keeper puts the selection back, but not the row.
        WorkAreaKeeper keep(form, false);
        if (lookup)
            result = lookup->find(r, &recno);
    }

    // While a main key is being added the answers swap their meaning: a key found is a duplicate
    // and is refused, a key not found is accepted.
    const bool adding = props.pmainkey && form && form->pcondflag() == 1;
    bool ok = false;
    switch (result) {
    case KeyLookup::Result::Failed:
        errorBox(QStringLiteral("無法連接資料通道,請重新執行"), QStringLiteral("Can not connect the data connection,rerun"));
        break;
    case KeyLookup::Result::Found:
        if (adding) {
            errorBox(QStringLiteral("此編號已存在檔內"), QStringLiteral("This number already exists within the file"));
        } else {
            ok = true;
            if (m_bare && form)
                form->pshowfind = recno;
        }
        break;
    case KeyLookup::Result::NotFound:
        // pexitcond is asked only when the key is missing and not being added; returning true lets
        // the value stand.
        if (adding || (props.pexitcond && props.pexitcond()))
            ok = true;
        else
            errorBox(QStringLiteral("此資料不在檔內"), QStringLiteral("Numbers are not file"));
        break;
    }
    // In touch mode a refused value is wiped, so the next entry starts in an empty box.
    if (!ok && run()._xtouchmode == u"!")
        clear();
    return ok;
}

void KeyLine::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    switch (event->reason()) {
    // With these reasons the focus has gone to another window, a popup or the menu bar, not to
    // another field, so the entry is not taken as finished.
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return;
    default: break;
    }
    // Buttons that leave without a check (undo, close) carry this property.
    if (QWidget *next = QApplication::focusWidget(); next && next->property("qevraSkipsCheck").toBool())
        return;
    // While a check is pending or running no second one is queued, so the focus lost to an error
    // box does not start another round.
    if (m_checking || !checkOnLeave)
        return;
    m_checking = true;
    // Waiting for the event loop lets the focus change finish before an error box opens or the
    // focus is pulled back. With the box as context, the call is dropped when the box is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { runPendingCheck(); });
}

bool KeyLine::runPendingCheck()
{
    // If the check was already run by hand, the timer finds the flag cleared and does nothing.
    if (!m_checking)
        return true;
    // A window that closed meanwhile checks nothing.
    if (const StdForms *f = StdForms::of(this); f && f->isReleased()) {
        m_checking = false;
        return true;
    }
    const bool ok = valid();
    // Cleared after valid() and not before, so the flag also covers the time its message is open.
    m_checking = false;
    if (!ok)
        setFocus(Qt::OtherFocusReason);
    return ok;
}

bool KeyLine::runPendingChecks(QWidget *window)
{
    bool ok = true;
    for (KeyLine *k : window->findChildren<KeyLine *>())
        ok = k->runPendingCheck() && ok;
    return ok;
}

// ------------------------------------------------------------------ classes

FGetKey::FGetKey(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    Label1 = new SLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new KeyLine(false, this);
    Text1->setObjectName(QStringLiteral("Text1"));
    lay->addWidget(Label1);
    lay->addWidget(Text1, 1);
    // Focus given to the whole control goes to the text box.
    setFocusProxy(Text1);
}

BGetKey::BGetKey(QWidget *parent) : KeyLine(true, parent) {}

void BGetKey::applyStartValue()
{
    // 1 starts the box with the smallest key and 2 with the largest; other values leave it as it
    // is.
    if (props.pdispvalue != 1 && props.pdispvalue != 2)
        return;
    const StdForms *form = StdForms::of(this);
    KeyLookup *lookup = form ? form->keyLookup() : nullptr;
    if (!lookup)
        return;
    const QVariant v = lookup->extreme(props.pshowselect, props.pshowkey, props.pdispvalue == 2);
    // An empty table or a failed read empties the box.
    setText(v.isValid() ? v.toString() : QString());
}

} // namespace qevra::ui
