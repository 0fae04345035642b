/*
 * Holds one record view and its line views open in a data session, saves, reverts and deletes them
 * together, and moves from record to record. open() must come first, because the other methods
 * find their cursors again by alias in the session. The line views are read with a parameter taken
 * from the current main row, so they are read again after that row changes. Saving and deleting go
 * through db::saveCursors and leave the reason of a failure in m_failure and m_cause. The
 * navigator moves either through the rows already loaded or, with a key table, by asking for one
 * key at a time.
 */
#include "ui/recordset.h"

#include "database/database.h"
#include "database/heldlocks.h"
#include "database/locks.h"
#include "database/session.h"
#include "database/tablesave.h"
#include "database/viewdef.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "ui/gridmodel.h"
#include "ui/uitext.h"

#include <QApplication>

namespace qevra::ui {

RecordSet::RecordSet(db::DataSession &session, RecordSetSpec spec) : m_session(session), m_spec(std::move(spec)) {}

db::Database &RecordSet::database() const { return m_session.database(); }

db::Cursor *RecordSet::main() const { return m_session.cursor(mainAlias()); }

// Gives nullptr for an index out of range and for an unnamed slot, so loops over kItemViews can
// pass over gaps in the list.
db::Cursor *RecordSet::item(int i) const
{
    if (i < 0 || i >= kItemViews)
        return nullptr;
    const QString name = m_spec.pitemtable[size_t(i)].trimmed();
    return name.isEmpty() ? nullptr : m_session.cursor(name.toLower());
}

int RecordSet::keyColumn() const
{
    const db::Cursor *m = main();
    return m ? m->columnIndex(m_spec.pmainfield.trimmed().toLower()) : -1;
}

// Empty when there is no main view, no such key column, or no current row.
QString RecordSet::currentKey() const
{
    const db::Cursor *m = main();
    const int k = keyColumn();
    return m && k >= 0 && !m->eof() ? m->value(k).toString() : QString();
}

bool RecordSet::open(QString *error)
{
    db::Database &db = database();
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    std::optional<db::Cursor> mainCursor;
    // A name that has a view definition is opened as a view even without pviewdbf. With the flag
    // set, a missing definition is an error instead of a fall back to the table.
    if (m_spec.pviewdbf || db::findView(m_spec.ptablename)) {
        const db::ViewSpec *view = db::findView(m_spec.ptablename);
        if (!view)
            return fail(QStringLiteral("unknown view ") + m_spec.ptablename);
        if (m_spec.pkeyed)
            mainCursor = db.viewCursor(*view);
        else
            mainCursor = db.openView(*view);
    } else {
        mainCursor = db.selectTable(m_spec.ptablename.trimmed().toUpper(), m_spec.porder);
    }
    if (!mainCursor)
        return fail(db.lastError());
    mainCursor->buffering = db::Buffering::Row;
    // Must be in the session before the item views are opened: itemParameter reads the main row
    // through it.
    m_session.add(std::move(*mainCursor), mainAlias());
    for (int i = 0; i < kItemViews; ++i) {
        const QString name = m_spec.pitemtable[size_t(i)].trimmed();
        if (name.isEmpty())
            continue;
        const db::ViewSpec *view = db::findView(name);
        if (!view)
            return fail(QStringLiteral("unknown view ") + name);
        auto c = db.openView(*view, itemParameter(i));
        if (!c)
            return fail(db.lastError());
        // Table buffering lets several lines stay changed until one save; the main view above
        // holds its single record in row buffering.
        c->buffering = db::Buffering::Table;
        m_session.add(std::move(*c), name.toLower());
    }
    m_session.select(mainAlias());
    return true;
}

// The value that ties item view i to the main row. The field is the part after the last dot of the
// view's paramSource, so a source "a.b" reads field b; without a source or a dot it is the key
// field. With no current main row the parameter is an empty string.
QVariant RecordSet::itemParameter(int i) const
{
    const db::Cursor *c = item(i);
    // While open() runs, the item view is not in the session yet, so its definition is looked up
    // by name.
    const db::ViewSpec *view = c ? c->view : db::findView(m_spec.pitemtable[size_t(i)].trimmed());
    QString field = m_spec.pmainfield.trimmed();
    if (view && view->paramSource) {
        const QString source = QString::fromLatin1(view->paramSource);
        const int dot = source.lastIndexOf(u'.');
        if (dot >= 0)
            field = source.mid(dot + 1);
    }
    const db::Cursor *m = main();
    if (!m || m->eof())
        return QString();
    return m->value(field.toLower());
}

bool RecordSet::requeryMain()
{
    db::Cursor *m = main();
    if (!m)
        return false;
    const db::Buffering buffering = m->buffering;
    const bool ok = database().requery(*m);
    // Put back after success and failure alike, so that reading again cannot change how the main
    // view buffers its edits.
    m->buffering = buffering;
    if (!ok)
        reportReadFailure(database().lastError());
    return ok;
}

// A view that fails does not stop the others. The first error is kept and shown once at the end,
// so several failing views give one message, and the result is false if one of them failed.
bool RecordSet::requeryItems()
{
    QString error;
    for (int i = 0; i < kItemViews; ++i) {
        if (db::Cursor *c = item(i)) {
            if (!database().requery(*c, itemParameter(i))) {
                // The lines of the record before must not stand under this one.
                if (error.isEmpty())
                    error = database().lastError();
                c->clearRows();
            }
            c->first();
        }
    }
    if (!error.isEmpty())
        reportReadFailure(error);
    return error.isEmpty();
}

void reportReadFailure(const QString &error)
{
    msgbox(QStringLiteral("W資料無法重新讀取:") + error, QStringLiteral("WThe data cannot be read again: ") + error);
}

namespace {

// The first key of `field` in its order (the last with `last`), past `after`
// when one is given.
QString firstKey(db::Database &database, QStringView table, QStringView field, bool last, const QString *after)
{
    const auto def = database.tableDef(table);
    const int at = def ? def->indexOf(field) : -1;
    // An unknown table or field gives the same empty key as an empty table or a failed query.
    if (at < 0)
        return {};
    const db::Column &kc = def->fields[at];
    const QString order = database.orderExpression(kc, db::Database::quote(kc.name));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(db::Database::quote(kc.name), db::Database::quote(def->name));
    QVariantList params;
    if (after) {
        // The same order expression serves the comparison and the sort; with two different ones
        // the first row found might not be the neighbour of `after`.
        sql += QStringLiteral(" WHERE %1 > %2").arg(order, database.orderParameter(kc));
        params.append(*after);
    }
    sql += QStringLiteral(" ORDER BY %1 %2 LIMIT 1").arg(order, last ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    const auto rows = database.query(sql, params, {kc});
    return rows && rows->rowCount() ? rows->value(0).toString() : QString();
}

} // namespace

QString edgeKey(db::Database &database, QStringView table, QStringView field, bool last)
{
    return firstKey(database, table, field, last, nullptr);
}

// The comparison is strictly greater, so `key` itself need not be stored: with A1 and A5 in the
// table, the key after A3 is A5.
QString keyAfter(db::Database &database, QStringView table, QStringView field, const QString &key)
{
    return firstKey(database, table, field, false, &key);
}

bool RecordSet::findKey(const QString &key)
{
    db::Cursor *m = main();
    const int k = keyColumn();
    if (!m || k < 0)
        return false;
    if (m->locate([&](const db::Cursor &c) { return cp950::exactEquals(c.value(k).toString(), key); }))
        return true;
    // A miss shows the first row instead of staying where the search ended; the result still tells
    // the caller that the key was not found.
    m->first();
    return false;
}

// The main view's rows whose key equals `key`, compared in the key's index
// order so that the tag's index serves the fetch, then exactly.
std::optional<db::Cursor> RecordSet::fetchKey(const QVariant &key) const
{
    const db::Cursor *m = main();
    const int k = keyColumn();
    if (!m || k < 0 || !m->view)
        return std::nullopt;
    const db::Column &kc = m->columns()[k];
    QStringList cols{QStringLiteral("\"_recno\"")};
    for (const db::Column &c : m->columns())
        cols << db::Database::quote(c.name);
    // Brought to the column's own form first, so that the query parameter and the exact comparison
    // below work from one value.
    const QVariant wanted = db::normalizeValue(kc, key);
    QVariant bound;
    database().bindValue(kc, wanted, &bound);
    const QString param = database().orderParameter(kc);
    auto rows = database().query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                     .arg(cols.join(QStringLiteral(", ")),
                                          db::Database::quote(QString::fromLatin1(m->view->name).toUpper()),
                                          database().orderExpression(kc, db::Database::quote(kc.name)), param),
                                 {bound}, m->columns());
    if (!rows)
        return std::nullopt;
    // The loop header has no step because an erased row moves the next one into its place. With
    // rows match, other, match: the first is skipped over, the second erased, the third then
    // stands at the same position and is kept. Stepping after the erase would pass over it
    // unchecked.
    for (rows->first(); !rows->eof();) {
        if (db::sameValue(kc, rows->value(k), wanted)) {
            rows->skip(1);
            continue;
        }
        rows->rows().erase(rows->rows().begin() + rows->rowIndex(rows->position()));
        // The rows were changed directly, so the cursor must work out its positions again before
        // it is read.
        rows->invalidate();
    }
    rows->first();
    return rows;
}

// False means one thing: the row is gone from the table and was dropped here. Nothing to check,
// unsaved edits and a failed query all give true, so true does not prove that the row was read
// again.
bool RecordSet::refreshCurrent()
{
    db::Cursor *m = main();
    const int k = keyColumn();
    if (!m || k < 0 || m->eof() || !m->view)
        return true;
    const int ri = m->rowIndex(m->position());
    db::Cursor::Row &row = m->rows()[size_t(ri)];
    // A row with unsaved changes is left alone; fresh values would overwrite what the clerk typed.
    if (row.state != db::Cursor::RowState::Unchanged)
        return true;
    const auto fresh = fetchKey(row.values[k]);
    if (!fresh)
        return true;   // could not ask: keep what is shown
    if (fresh->rowCount() == 0) {
        // Positions count from 0. With five rows and position 2, the former row 3 stands at
        // position 2 after the erase; at position 4 only 0 to 3 remain, so the cursor ends past
        // the last row and callers must test eof().
        const int pos = m->position();
        m->rows().erase(m->rows().begin() + ri);
        m->invalidate();
        m->goTo(pos);
        return false;
    }
    row.values = fresh->currentRow()->values;
    return true;
}

// Replaces the main view's rows by those of one key. A failed query returns false with the old
// rows still there; a key that is not stored also returns false, but leaves the view empty.
bool RecordSet::loadKey(const QString &key)
{
    db::Cursor *m = main();
    auto one = fetchKey(key);
    if (!one)
        return false;
    // The fetched cursor takes over the identity of the main one, without which later saves and
    // reads would lose its table, view and buffering. The contents are then moved into the same
    // cursor object, so pointers from main() stay valid.
    one->alias = m->alias;
    one->baseTable = m->baseTable;
    one->view = m->view;
    one->parameter = m->parameter;
    one->buffering = m->buffering;
    one->database = m->database;
    *m = std::move(*one);
    return m->rowCount() > 0;
}

void RecordSet::appendBlank()
{
    if (db::Cursor *m = main())
        m->appendBlank();
    // Read for the blank row's parameter, so that the lines of the record before do not stay under
    // the new one.
    if (masterDetail())
        requeryItems();
}

// The result has one character for the main view and one for each item slot, '1' for no failure
// and '0' for a failed write: a result that begins "10" reports item view 0. The cause for the
// window's message is in m_failure, which is reset first so that an earlier failure does not
// linger.
QString RecordSet::save()
{
    m_failure = SaveFailure::None;
    m_cause = db::FailureCause::Unknown;
    QString result(1 + kItemViews, u'1');
    std::vector<db::Cursor *> cursors;
    std::vector<int> positions;
    db::Cursor *m = main();
    if (m) {
        cursors.push_back(m);
        positions.push_back(0);
    }
    if (m_spec.potom) {
        for (int i = 0; i < kItemViews; ++i)
            if (db::Cursor *c = item(i)) {
                cursors.push_back(c);
                // Ties an entry of `cursors` to its character in the result, as unnamed slots are
                // left out of `cursors`. With item views 0 and 2 the positions are 0, 1, 3, so a
                // failure of the third cursor marks character 3.
                positions.push_back(i + 1);
            }
    }
    // Noted before the save, which may leave the main view at another row or with fewer rows.
    const int mainPos = m ? m->position() : 0;
    const db::WriteMode mode = m_spec.potom ? db::WriteMode::Forced : db::WriteMode::Unforced;

    // The table layer checks records and lines, and the new key of the main
    // view (another station may have stored it since the key box checked it).
    db::SaveOptions options;
    if (m)
        options.uniqueKeys.push_back({m, m_spec.pmainfield});
    if (prepareInTransaction)
        options.check = [this] { return prepareInTransaction(); };
    options.mergeStored = mergeStored && masterDetail();
    // The conflicts name their cursor by its index, so this must be the same `cursors` list that
    // saveCursors is given.
    options.conflicts = [&](const std::vector<db::FieldConflict> &c) { return askBothChanged(cursors, c, m, fieldCaption); };
    const db::SaveResult saved = db::saveCursors(database(), cursors, mode, options);
    m_cause = saved.cause;
    switch (saved.refusal) {
    case db::SaveRefusal::None:
        break;
    case db::SaveRefusal::Write:
        for (size_t i = 0; i < saved.written.size(); ++i)
            if (!saved.written[i]) {
                result[positions[i]] = u'0';
                // Unforced: another station changed the record. Its values come
                // in where the clerk changed nothing, so that saving again works.
                if (!m_spec.potom)
                    db::refreshOriginals(database(), *cursors[i]);
            }
        // A failed write may name no cursor; the main view is then marked, so that the result does
        // not read as a full success.
        if (!result.contains(u'0'))
            result[0] = u'0';
        m_failure = SaveFailure::Write;
        break;
    // Has no failure kind of its own and is reported as a failed write; the main view's character
    // is set after the switch.
    case db::SaveRefusal::LinesLeft:
        m_failure = SaveFailure::Write;
        break;
    case db::SaveRefusal::HeaderGone:
        m_failure = SaveFailure::HeaderGone;
        break;
    case db::SaveRefusal::KeyExists:
        m_failure = SaveFailure::KeyExists;
        break;
    case db::SaveRefusal::Locked:
        m_failure = SaveFailure::Locked;
        break;
    case db::SaveRefusal::Refused:
        m_failure = SaveFailure::Refused;
        break;
    }
    if (m_failure != SaveFailure::None && saved.refusal != db::SaveRefusal::Write)
        result[0] = u'0'; // the record itself: nothing was written
    if (m && saved.ok()) {
        // Back to the row the clerk was on, or to the last row when fewer are left.
        m->goTo(std::min(mainPos, m->rowCount() - 1));
        refreshCurrent(); // with what the view joins to it
    }
    // After a failure the lines are not read again, since that would discard what the clerk
    // entered and still has to save.
    if (saved.ok() && masterDetail())
        requeryItems();
    return result;
}

namespace {

// A caption without the blanks that space Chinese characters out
// ("電        話" is "電話"); other runs of blanks become one.
QString plainCaption(const QString &caption)
{
    // Runs of blanks shrink to one first, so the loop has single blanks to judge. One is dropped
    // when both neighbours lie above 0x7f: "電 話" becomes "電話", while "電話 A" keeps its blank
    // because A is 0x41.
    const QString t = caption.simplified();
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u' ' && i > 0 && i + 1 < t.size() && t[i - 1].unicode() > 0x7f && t[i + 1].unicode() > 0x7f)
            continue;
        out += t[i];
    }
    return out;
}

QString shownValue(const QVariant &v)
{
    const QString t = displayText(v).trimmed();
    // A blank value gets a word of its own, so that the conflict message does not show a station
    // with nothing after it.
    return t.isEmpty() ? tx(QStringLiteral("(空白)"), QStringLiteral("(blank)")) : t;
}

} // namespace

// Puts one question for all the conflicts together, so the answer holds for the whole list,
// including fields beyond the twelve shown. With 15 conflicts the message lists 12 and counts 3
// more. A field without a caption appears under its column name.
db::ConflictChoice askBothChanged(const std::vector<db::Cursor *> &cursors, const std::vector<db::FieldConflict> &conflicts,
                                  const db::Cursor *record, const FieldCaption &caption)
{
    constexpr size_t kListed = 12; // the rest are counted
    QStringList zh, en;
    for (size_t n = 0; n < conflicts.size() && n < kListed; ++n) {
        const db::FieldConflict &f = conflicts[n];
        const db::Cursor &c = *cursors[f.cursor];
        const QString field = c.columns()[f.column].name;
        QString name = caption ? plainCaption(caption(c, field)) : QString();
        if (name.isEmpty())
            name = field;
        QString lineZh, lineEn;
        // Rows of the main record need no line number; the other cursors hold lines, and the clerk
        // must know which one is meant.
        if (&c != record) {
            int line = 1;
            while (line <= c.rowCount() && c.rowIndex(line - 1) != f.row)
                ++line;
            lineZh = QStringLiteral("第%1行 ").arg(line);
            lineEn = QStringLiteral("line %1 ").arg(line);
        }
        const QString mine = shownValue(f.mine), theirs = shownValue(f.theirs);
        zh << lineZh + name + QStringLiteral(":本站 ") + mine + QStringLiteral(",其他工作站 ") + theirs;
        en << lineEn + name + QStringLiteral(": this station ") + mine + QStringLiteral(", other station ") + theirs;
    }
    if (conflicts.size() > kListed) {
        zh << QStringLiteral("另有 %1 個欄位").arg(conflicts.size() - kListed);
        en << QStringLiteral("and %1 more fields").arg(conflicts.size() - kListed);
    }
    const int answer = askKeepFirst(
        QStringLiteral("Y下列欄位在讀取後已被其他工作站修改:\n") + zh.join(u'\n')
            + QStringLiteral("\n是否以本站的資料存檔?(否:保留其他工作站的資料)"),
        QStringLiteral("YAnother station changed these fields since they were read:\n") + en.join(u'\n')
            + QStringLiteral("\nSave this station's values? (No keeps the other station's values)"));
    // Answers other than Yes keep the other station's values, so its work is overwritten only on a
    // clear Yes.
    return answer == button::Yes ? db::ConflictChoice::Mine : db::ConflictChoice::Theirs;
}

// Drops the unsaved changes of the main view and, for a master/detail window, of its lines;
// nothing is read from the database here.
void RecordSet::revert()
{
    if (db::Cursor *m = main())
        m->revert();
    if (masterDetail())
        for (int i = 0; i < kItemViews; ++i)
            if (db::Cursor *c = item(i))
                c->revert();
}

bool RecordSet::deleteCurrent()
{
    m_failure = SaveFailure::None;
    m_cause = db::FailureCause::Unknown;
    db::Cursor *m = main();
    // With no current record the result is false while m_failure stays None, which sets this case
    // apart from a failed delete.
    if (!m || m->eof())
        return false;
    if (!masterDetail()) {
        m->markDeleted();
        const db::SaveResult deleted = db::saveCursors(database(), {m}, db::WriteMode::Forced);
        if (!deleted.ok()) {
            m_failure = SaveFailure::Write;
            m_cause = deleted.cause;
            // Takes the deletion mark back, so that the record still stored is shown again.
            m->revert();
            return false;
        }
        return true;
    }

    // The lines are read again inside the transaction, under the record's
    // lock that every save of its lines takes: all of them go, also those
    // another station added since this one read them.
    std::vector<db::Cursor *> cursors{m};
    // A fixed array, because `cursors` keeps pointers to its elements; they are still empty here
    // and are filled by the check during the save.
    std::array<db::Cursor, kItemViews> stored;
    std::array<QVariant, kItemViews> keys;
    for (int i = 0; i < kItemViews; ++i)
        if (item(i)) {
            // Taken while the main row is still current and unmarked; the check that uses the keys
            // runs after the row is marked deleted.
            keys[size_t(i)] = itemParameter(i);
            cursors.push_back(&stored[size_t(i)]);
        }
    db::HeldLocks locks(database().locks());
    // The lock is asked for before the row is marked, so a refusal has nothing to take back. A row
    // without a base table or a positive record number is not locked.
    if (!m->baseTable.isEmpty() && m->recno() > 0 && !locks.row(m->baseTable, m->recno())) {
        m_failure = SaveFailure::Locked;
        m_cause = db::saveFailureCause(database(), db::SaveRefusal::Locked);
        return false;
    }
    m->markDeleted();
    db::SaveOptions options;
    options.check = [&] {
        if (prepareDeleteInTransaction && !prepareDeleteInTransaction())
            return false;
        // Entry 0 is the main view. The loop passes over unnamed slots just as the one that filled
        // `cursors` did, so n keeps step: with item views 0 and 2, entries 1 and 2 receive them.
        size_t n = 1;
        for (int i = 0; i < kItemViews; ++i) {
            const db::Cursor *c = item(i);
            if (!c)
                continue;
            auto lines = c->view ? database().openView(*c->view, keys[size_t(i)]) : std::nullopt;
            // Lines that cannot be read refuse the whole delete; otherwise the record would go
            // while its lines stayed stored.
            if (!lines)
                return false;
            lines->alias = c->alias;
            lines->buffering = db::Buffering::Table;
            // markDeleted in the condition does the work, so the body is empty: it marks row after
            // row until none is left or a call returns false.
            for (lines->first(); lines->rowCount() > 0 && lines->markDeleted();) {
            }
            *cursors[n++] = std::move(*lines);
        }
        return true;
    };
    const db::SaveResult deleted = db::saveCursors(database(), cursors, db::WriteMode::Forced, options);
    if (!deleted.ok()) {
        m_failure = SaveFailure::Write;
        m_cause = deleted.cause;
        // The lines on screen need no revert, as the deletion worked on the separate cursors in
        // `stored`.
        m->revert();
        return false;
    }
    // As stored: the record's lines are gone.
    for (int i = 0; i < kItemViews; ++i)
        if (db::Cursor *c = item(i)) {
            c->revert();
            c->clearRows();
        }
    return true;
}

// A name already open in the session is judged by the rows it holds there, without a query;
// otherwise a view of that name is tried before a table. A view or table that cannot be read
// counts as empty.
bool RecordSet::isEmpty(const QString &name) const
{
    const QString n = name.trimmed();
    if (const db::Cursor *open = m_session.cursor(n.toLower()))
        return open->rowCount() == 0;
    db::Database &db = database();
    if (const db::ViewSpec *view = db::findView(n)) {
        // Without a parameter such a view cannot be judged, so it is not reported as empty.
        if (view->paramColumn)
            return false;
        const auto c = db.openView(*view);
        return !c || c->rowCount() == 0;
    }
    const auto c = db.selectTable(n.toUpper());
    return !c || c->rowCount() == 0;
}

// ------------------------------------------------------------------ navigator

namespace {
void noData(bool plainBox)
{
    if (plainBox)
        errorBox(QStringLiteral("檔內無任何資料"), QStringLiteral("File without any data"));
    else
        msgbox(QStringLiteral("S檔內無任何資料"), QStringLiteral("WFile without any data"));
}
} // namespace

// Fetches the landed row; a row deleted elsewhere is dropped and the move
// goes on in the same direction. False when the view ran out.
bool Navigator::landOn(int direction)
{
    db::Cursor *m = m_records.main();
    // Without pviewdbf rows are not fetched again; the answer is just whether the cursor stands on
    // one.
    if (!m_records.spec().pviewdbf)
        return !m->eof() && !m->bof();
    while (m->rowCount() > 0 && !m->eof() && !m->bof()) {
        if (m_records.refreshCurrent())
            return true;
        // Dropped: the next row is current now.
        if (direction < 0)
            m->skip(-1);
    }
    return false;
}

// One key from the key table: the smallest or greatest, or the nearest
// before or after the current one.
int Navigator::keyed(int which)
{
    // `which` is 0 for the first key, 2 for the last, -1 and 1 for the neighbours. The result is 0
    // when there is no data or no connection, 1 at the top, 2 at the end and 3 in between, the
    // same states that end() and step() return.
    const KeyQueries &q = *m_keys;
    db::Database &database = m_records.database();
    const auto def = database.tableDef(q.table.trimmed());
    const int ki = def ? def->indexOf(m_records.spec().pmainfield.trimmed().toLower()) : -1;
    auto unreachable = [&] {
        msgbox(QStringLiteral("W通道無法建立,請重新進入"), QStringLiteral("WThe connection can not be established, please re-enter"));
        return 0;
    };
    if (ki < 0)
        return unreachable();
    const db::Column &kc = def->fields[ki];
    const QString key = database.orderExpression(kc, db::Database::quote(kc.name));
    QStringList conds;
    QVariantList params;
    if (!q.where.trimmed().isEmpty())
        conds << u'(' + q.where + u')';   // the window's own clause, never user input
    if (!q.filterField.isEmpty()) {
        const int fi = def->indexOf(q.filterField.toLower());
        if (fi < 0)
            return unreachable();
        QStringList marks;
        for (const QString &v : q.filterValues) {
            QVariant b;
            database.bindValue(def->fields[fi], db::normalizeValue(def->fields[fi], v), &b);
            params << b;
            marks << QStringLiteral("?");
        }
        // An empty value list must match nothing, and IN () with no marks is not standard SQL,
        // hence a condition that is never true.
        conds << (marks.isEmpty() ? QStringLiteral("1 = 0")
                                  : db::Database::quote(def->fields[fi].name) + QStringLiteral(" IN (") + marks.join(u',') + u')');
    }
    // Comes after the filter because parameters are bound by order: the filter values fill the
    // marks of IN, the current key fills the last one.
    if (which == -1 || which == 1) {
        QVariant b;
        database.bindValue(kc, db::normalizeValue(kc, m_records.currentKey()), &b);
        params << b;
        conds << key + (which < 0 ? QStringLiteral(" < ") : QStringLiteral(" > "))
                     + database.orderParameter(kc);
    }
    // The nearest key before is the greatest of the smaller ones. With A1, A3, A5 and A5 current,
    // descending order gives A3; ascending order would jump to A1.
    const bool descending = which == 2 || which == -1;
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 %5 LIMIT 1")
                            .arg(db::Database::quote(kc.name), db::Database::quote(def->name),
                                 conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND ")),
                                 key, descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    const auto rows = database.query(sql, params, {kc});
    if (!rows)
        return unreachable();
    if (rows->rowCount() == 0) {
        if (which == 0 || which == 2) {
            if (q.server)
                msgbox(QStringLiteral("S檔內無任何資料"), QStringLiteral("WFile without any data"));
            else
                msgbox(QStringLiteral("W檔內無任何資料"), QStringLiteral("WFile without any data"));
            return 0;
        }
        if (which < 0)
            msgbox(QStringLiteral("W檔內無任何資料或已是最上筆資料"), QStringLiteral("WFile without any data or top data"));
        else
            msgbox(QStringLiteral("W檔內無任何資料或已是最後筆資料"),
                   QStringLiteral("WFile without any data or Has been for the last data"));
        // There is nowhere further to go, so the current record is loaded again and shows what is
        // stored now.
        m_records.loadKey(m_records.currentKey());
        if (m_records.spec().potom)
            m_records.requeryItems();
        return which < 0 ? 1 : 2;
    }
    m_dispkey = rows->value(0).toString();
    m_records.loadKey(m_dispkey);
    if (m_records.spec().potom)
        m_records.requeryItems();
    // A neighbour gives 3 even when it is the first or last key; the end is noticed on the next
    // move, when no row is found.
    return which == 0 ? 1 : which == 2 ? 2 : 3;
}

int Navigator::first() { return m_keys ? keyed(0) : end(1); }
int Navigator::last() { return m_keys ? keyed(2) : end(-1); }

// First (+1) or last (-1) row of the main view, re-read first.
int Navigator::end(int direction)
{
    db::Cursor *m = m_records.main();
    if (!m)
        return 0;
    if (m_records.spec().pviewdbf)
        m_records.requeryMain();
    if (m->rowCount() == 0) {
        noData(false);
        return 0;
    }
    // The fetch in landOn may drop rows deleted elsewhere, so the row finally shown can be a
    // neighbour of the first or last.
    if (direction > 0)
        m->first();
    else
        m->last();
    landOn(direction);
    if (m->eof() && m->rowCount() > 0)
        m->last();
    if (m_records.spec().potom)
        m_records.requeryItems();
    return direction > 0 ? 1 : 2;
}

int Navigator::previous() { return m_keys ? keyed(-1) : step(-1); }
int Navigator::next() { return m_keys ? keyed(1) : step(1); }

int Navigator::step(int direction)
{
    db::Cursor *m = m_records.main();
    if (!m)
        return 0;
    // The current row as stored now: when another station deleted it, the
    // row after it stands in its place.
    if (m_records.spec().pviewdbf && !m->eof())
        m_records.refreshCurrent();
    if (m->rowCount() == 0) {
        if (direction > 0)
            QApplication::beep();
        noData(true);
        return 0;
    }
    if (m->eof()) {
        // No row at or after the current key: it had the greatest key and
        // another station deleted it.
        if (direction < 0) {
            noData(true);
            return 0;
        }
        QApplication::beep();
        // Goes to the last row left and searches upward from there, since nothing lies below.
        m->last();
        landOn(-1);
        errorBox(QStringLiteral("已最後一筆"), QStringLiteral("Has been for the last data"));
        if (m_records.spec().potom)
            m_records.requeryItems();
        return 2;
    }
    int state = 3;
    m->skip(direction);
    // Runs out past either end. On the last of five rows, a step down leaves the view, returns to
    // the last row with the message and gives 2; the step that reached that row gave 3.
    if (!landOn(direction) || m->eof() || m->bof()) {
        QApplication::beep();
        if (direction < 0) {
            errorBox(QStringLiteral("已最上一筆"), QStringLiteral("The first data"));
            // Fetched downward from the top, so a first row deleted elsewhere gives way to the one
            // after it.
            m->first();
            landOn(1);
            state = 1;
        } else {
            m->last();
            errorBox(QStringLiteral("已最後一筆"), QStringLiteral("Has been for the last data"));
            state = 2;
        }
    }
    // Done after the final position is settled, also at the ends, so the lines belong to the row
    // shown.
    if (m_records.spec().potom)
        m_records.requeryItems();
    return state;
}

} // namespace qevra::ui
