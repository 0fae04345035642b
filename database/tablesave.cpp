#include "database/tablesave.h"
#include "database/database.h"
#include "database/heldlocks.h"
#include "database/locks.h"
#include "database/multirow.h"
#include "database/viewdef.h"
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

namespace qevra::db {

namespace {

struct Accepted {
    int row;
    qint64 recno;
};

class Writer {
public:
    // `checked`: rows the save has read again under its locks and found as
    // an unforced write requires (their write needs no condition).
    Writer(Database &db, Cursor &c, const QSet<qint64> *checked) : m_db(db), m_c(c), m_checked(checked) {}

    bool writeRow(int index, WriteMode mode, std::vector<Accepted> &accepted)
    {
        Cursor::Row &r = m_c.rows()[index];
        switch (r.state) {
        case Cursor::RowState::Unchanged:
        case Cursor::RowState::AppendedDeleted:
            return true;
        case Cursor::RowState::Appended:
            return insert(index, r, accepted);
        case Cursor::RowState::Modified:
            return update(index, r, mode, accepted);
        case Cursor::RowState::Deleted:
            return remove(index, r, mode, accepted);
        }
        return false;
    }

    // The pending rows in order. Runs of added rows, and with a forced write
    // runs of changed rows that change the same fields, go as multi-row
    // statements; a run of one row, and every other row, as one statement.
    bool writeRows(const std::vector<int> &pending, WriteMode mode, std::vector<Accepted> &accepted)
    {
        enum class Kind { None, Insert, Update };
        Kind kind = Kind::None;
        std::vector<int> batch;
        std::vector<int> batchFields;
        auto flush = [&] {
            bool ok = true;
            if (batch.size() == 1)
                ok = writeRow(batch.front(), mode, accepted);
            else if (kind == Kind::Insert)
                ok = insertBatch(batch, accepted);
            else if (kind == Kind::Update)
                ok = updateBatch(batch, batchFields, accepted);
            batch.clear();
            kind = Kind::None;
            return ok;
        };
        for (const int i : pending) {
            const Cursor::Row &r = m_c.rows()[size_t(i)];
            Kind k = Kind::None;
            std::vector<int> fields;
            if (r.state == Cursor::RowState::Appended && !insertColumns().empty())
                k = Kind::Insert;
            else if (r.state == Cursor::RowState::Modified && mode == WriteMode::Forced && changedFields(r, fields))
                k = Kind::Update;
            if (k != Kind::None && k == kind && (k == Kind::Insert || fields == batchFields)) {
                batch.push_back(i);
                continue;
            }
            if (!batch.empty() && !flush())
                return false;
            if (k == Kind::None) {
                if (!writeRow(i, mode, accepted))
                    return false;
                continue;
            }
            kind = k;
            batchFields = std::move(fields);
            batch.push_back(i);
        }
        return batch.empty() || flush();
    }

    // A row of the write was gone: another station deleted it.
    bool gone() const { return m_gone; }

private:
    const QList<Column> &cols() const { return m_c.columns(); }

    // The columns an insert writes: each target field once.
    const std::vector<int> &insertColumns()
    {
        if (!m_insertKnown) {
            QStringList names;
            for (int i = 0; i < cols().size(); ++i)
                if (writes(cols()[i]) && !names.contains(cols()[i].targetField)) {
                    names << cols()[i].targetField;
                    m_insert.push_back(i);
                }
            m_insertKnown = true;
        }
        return m_insert;
    }

    // The written columns a changed row changes; false when none, or when
    // two of them share a target field (written one row a statement).
    bool changedFields(const Cursor::Row &r, std::vector<int> &fields) const
    {
        QStringList names;
        for (int i = 0; i < cols().size(); ++i) {
            const Column &c = cols()[i];
            if (!writes(c) || i >= int(r.changed.size()) || !r.changed[i])
                continue;
            if (names.contains(c.targetField))
                return false;
            names << c.targetField;
            fields.push_back(i);
        }
        return !fields.empty();
    }

    QList<Column> targets(const std::vector<int> &fields) const
    {
        QList<Column> out;
        for (const int i : fields) {
            Column c = cols()[i];
            c.name = c.targetField;
            out << c;
        }
        return out;
    }

    bool insertBatch(const std::vector<int> &rows, std::vector<Accepted> &accepted)
    {
        const std::vector<int> &fields = insertColumns();
        std::vector<qint64> ids;
        QString error;
        const bool ok = insertBoundRows(
            m_db, m_c.baseTable, targets(fields), rows.size(),
            [&](size_t k, QVariantList &bound, QString *) {
                const Cursor::Row &r = m_c.rows()[size_t(rows[k])];
                for (const int i : fields) {
                    QVariant b;
                    m_db.bindValue(cols()[i], r.values[i], &b);
                    bound << b;
                }
                return true;
            },
            &ids, &error);
        if (!ok) {
            m_db.setError(error);
            return false;
        }
        for (size_t k = 0; k < rows.size(); ++k)
            accepted.push_back({rows[k], ids[k]});
        return true;
    }

    // Forced writes only: the stored values are not compared.
    bool updateBatch(const std::vector<int> &rows, const std::vector<int> &fields, std::vector<Accepted> &accepted)
    {
        qint64 changed = 0;
        QString error;
        const bool ok = updateBoundRows(
            m_db, m_c.baseTable, targets(fields), rows.size(),
            [&](size_t k, QVariantList &bound, QString *) {
                const Cursor::Row &r = m_c.rows()[size_t(rows[k])];
                bound << r.recno;
                for (const int i : fields) {
                    QVariant b;
                    m_db.bindValue(cols()[i], r.values[i], &b);
                    bound << b;
                }
                return true;
            },
            &changed, &error);
        if (!ok) {
            m_db.setError(error);
            return false;
        }
        if (changed != qint64(rows.size())) {
            // A forced write overrides changes but brings back no row.
            m_db.setError(QStringLiteral("%1: the row was deleted by another user").arg(m_c.alias));
            m_gone = true;
            return false;
        }
        for (const int i : rows)
            accepted.push_back({i, 0});
        return true;
    }

    bool writes(const Column &c) const { return c.updatable && !c.targetField.isEmpty(); }

    QSqlQuery *prepared(const QString &sql)
    {
        auto it = m_queries.find(sql);
        if (it == m_queries.end()) {
            auto q = std::make_shared<QSqlQuery>(m_db.sql());
            if (!q->prepare(sql)) {
                m_db.setError(errorText(q->lastError()));
                return nullptr;
            }
            it = m_queries.insert(sql, q);
        }
        return it->get();
    }

    bool run(const QString &sql, const QVariantList &params, int *affected, QSqlQuery **out = nullptr)
    {
        QSqlQuery *q = prepared(sql);
        if (!q)
            return false;
        for (int i = 0; i < params.size(); ++i)
            q->bindValue(i, params[i]);
        m_db.countStatement(sql);
        if (!q->exec()) {
            m_db.setError(errorText(q->lastError()));
            return false;
        }
        if (affected)
            *affected = q->numRowsAffected();
        if (out)
            *out = q;
        return true;
    }

    // Conditions that the stored row still holds the originals of the key
    // fields and of the changed fields.
    void matchOriginals(const Cursor::Row &r, bool changedOnly, QStringList &conds, QVariantList &params)
    {
        for (int i = 0; i < cols().size(); ++i) {
            const Column &c = cols()[i];
            if (!writes(c))
                continue;
            const bool changed = i < int(r.changed.size()) && r.changed[i];
            if (!(c.key || (changedOnly ? changed : false)))
                continue;
            const QVariant orig = r.original.isEmpty() ? r.values[i] : r.original[i];
            if (c.nullable && orig.isNull()) {
                conds << Database::quote(c.targetField) + QStringLiteral(" IS NULL");
                continue;
            }
            QVariant bound;
            m_db.bindValue(c, orig, &bound);
            conds << Database::quote(c.targetField) + QStringLiteral("=?");
            params << bound;
        }
    }

    bool update(int index, const Cursor::Row &r, WriteMode mode, std::vector<Accepted> &accepted)
    {
        QStringList sets;
        QVariantList params;
        for (int i = 0; i < cols().size(); ++i) {
            const Column &c = cols()[i];
            if (!writes(c) || i >= int(r.changed.size()) || !r.changed[i])
                continue;
            QVariant bound;
            m_db.bindValue(c, r.values[i], &bound);
            sets << Database::quote(c.targetField) + QStringLiteral("=?");
            params << bound;
        }
        if (sets.isEmpty()) {
            accepted.push_back({index, 0});
            return true;
        }
        QStringList conds{QStringLiteral("\"_recno\"=?")};
        params << r.recno;
        if (mode == WriteMode::Unforced && !(m_checked && m_checked->contains(r.recno)))
            matchOriginals(r, true, conds, params);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(Database::quote(m_c.baseTable), sets.join(QStringLiteral(", ")),
                                     conds.join(QStringLiteral(" AND ")));
        int affected = 0;
        if (!run(sql, params, &affected))
            return false;
        if (affected != 1) {
            // Unforced: changed since it was read, or deleted. Forced: another
            // user deleted it; a forced write overrides changes but brings back no row.
            m_gone = mode == WriteMode::Forced || !stored(r.recno);
            m_db.setError(m_gone ? QStringLiteral("%1: the row was deleted by another user").arg(m_c.alias)
                                 : QStringLiteral("%1: the row was changed by another user").arg(m_c.alias));
            return false;
        }
        accepted.push_back({index, 0});
        return true;
    }

    // Whether the stored row is there (false also when that cannot be read).
    bool stored(qint64 recno)
    {
        QSqlQuery *q = nullptr;
        return run(QStringLiteral("SELECT 1 FROM %1 WHERE \"_recno\"=?").arg(Database::quote(m_c.baseTable)), {recno}, nullptr, &q)
               && q->next();
    }

    bool insert(int index, const Cursor::Row &r, std::vector<Accepted> &accepted)
    {
        QStringList names, marks;
        QVariantList params;
        for (int i = 0; i < cols().size(); ++i) {
            const Column &c = cols()[i];
            if (!writes(c) || names.contains(Database::quote(c.targetField)))
                continue;
            QVariant bound;
            m_db.bindValue(c, r.values[i], &bound);
            names << Database::quote(c.targetField);
            marks << QStringLiteral("?");
            params << bound;
        }
        const bool pg = m_db.backend() == Backend::Postgres;
        QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Database::quote(m_c.baseTable))
                                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(Database::quote(m_c.baseTable), names.join(QStringLiteral(", ")),
                                                 marks.join(QStringLiteral(", ")));
        if (pg)
            sql += QStringLiteral(" RETURNING \"_recno\"");
        QSqlQuery *q = nullptr;
        if (!run(sql, params, nullptr, &q))
            return false;
        const qint64 recno = pg ? (q->next() ? q->value(0).toLongLong() : 0) : q->lastInsertId().toLongLong();
        accepted.push_back({index, recno});
        return true;
    }

    bool remove(int index, const Cursor::Row &r, WriteMode mode, std::vector<Accepted> &accepted)
    {
        if (r.recno <= 0) {
            accepted.push_back({index, 0});
            return true;
        }
        QStringList conds{QStringLiteral("\"_recno\"=?")};
        QVariantList params{r.recno};
        if (mode == WriteMode::Unforced)
            matchOriginals(r, false, conds, params);
        int affected = 0;
        if (!run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(Database::quote(m_c.baseTable), conds.join(QStringLiteral(" AND "))),
                 params, &affected))
            return false;
        if (affected != 1 && mode == WriteMode::Unforced) {
            m_gone = !stored(r.recno);
            m_db.setError(m_gone ? QStringLiteral("%1: the row was deleted by another user").arg(m_c.alias)
                                 : QStringLiteral("%1: the row was changed by another user").arg(m_c.alias));
            return false;
        }
        accepted.push_back({index, 0});
        return true;
    }

    Database &m_db;
    Cursor &m_c;
    const QSet<qint64> *m_checked;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_queries;
    std::vector<int> m_insert;
    bool m_insertKnown = false;
    bool m_gone = false;
};

// `gone`, when given, is set when a row of the write was deleted by another station.
bool writeCursor(Database &db, Cursor &c, WriteMode mode, WriteScope scope, std::vector<Accepted> &accepted,
                 const QSet<qint64> *checked = nullptr, bool *gone = nullptr)
{
    if (!c.hasChanges())
        return true;
    if (c.baseTable.isEmpty() || (c.view && !c.view->sendsUpdates)) {
        db.setError(QStringLiteral("%1 sends no updates").arg(c.alias));
        return false;
    }
    Writer w(db, c, checked);
    bool ok = true;
    if (scope == WriteScope::CurrentRow) {
        const int i = c.rowIndex(c.position());
        ok = i < 0 || w.writeRow(i, mode, accepted);
    } else {
        ok = w.writeRows(c.pendingRows(), mode, accepted);
    }
    if (gone && w.gone())
        *gone = true;
    return ok;
}

void accept(Cursor &c, const std::vector<Accepted> &accepted, WriteScope scope)
{
    for (const Accepted &a : accepted)
        c.acceptRow(a.row, a.recno);
    if (scope == WriteScope::AllRows)
        c.acceptChanges(); // drops the deleted rows
    else
        c.invalidate();
}

// Stored rows of a cursor by row id, one value a column of the cursor: the
// columns a save writes (known), others invalid.
struct StoredRows {
    std::vector<bool> known;
    QHash<qint64, QList<QVariant>> rows;
};

// The stored rows of the cursor's rows given (indexes into rows()); with
// `lock` PostgreSQL locks them until the transaction ends. Nullopt when they
// cannot be read.
std::optional<StoredRows> readStored(Database &db, const Cursor &c, const std::vector<int> &rowIndexes, bool lock)
{
    QList<Column> read;
    QStringList select{QStringLiteral("\"_recno\"")};
    std::vector<int> readColumn; // cursor column of each read column
    StoredRows out;
    out.known.assign(size_t(c.fieldCount()), false);
    for (int i = 0; i < c.fieldCount(); ++i) {
        const Column &col = c.columns()[i];
        if (!col.updatable || col.targetField.isEmpty())
            continue;
        Column r = col;
        r.name = QStringLiteral("c%1").arg(i);
        read << r;
        readColumn.push_back(i);
        out.known[size_t(i)] = true;
        select << Database::quote(col.targetField) + QStringLiteral(" AS ") + r.name;
    }
    const QString forUpdate = lock && db.backend() == Backend::Postgres
                                  ? QStringLiteral(" ORDER BY \"_recno\" FOR UPDATE")
                                  : QString();
    constexpr size_t kChunk = 500;
    for (size_t from = 0; from < rowIndexes.size(); from += kChunk) {
        QVariantList params;
        QStringList marks;
        for (size_t k = from; k < std::min(rowIndexes.size(), from + kChunk); ++k) {
            params << c.rows()[size_t(rowIndexes[k])].recno;
            marks << QStringLiteral("?");
        }
        auto rows = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE \"_recno\" IN (%3)%4")
                                 .arg(select.join(QStringLiteral(", ")), Database::quote(c.baseTable), marks.join(u','),
                                      forUpdate),
                             params, read);
        if (!rows)
            return std::nullopt;
        for (const Cursor::Row &r : rows->rows()) {
            QList<QVariant> values(c.fieldCount());
            for (size_t k = 0; k < readColumn.size(); ++k)
                values[readColumn[k]] = normalizeValue(c.columns()[readColumn[k]], r.values.value(qsizetype(k)));
            out.rows.insert(r.recno, std::move(values));
        }
    }
    return out;
}

bool changedAt(const Cursor::Row &r, int column)
{
    return column < int(r.changed.size()) && r.changed[size_t(column)];
}

// The fields of a save changed here and by another station since they were
// read, found inside the save's transaction under its row locks.
class ConflictCheck {
public:
    // `merge`: the stored rows not changed here are read too (mergeStored).
    ConflictCheck(const std::vector<Cursor *> &cursors, bool merge)
        : m_cursors(cursors), m_stored(cursors.size()), m_checked(cursors.size()), m_merge(merge)
    {
    }

    // Reads the stored rows of every changed row; the first cursor whose rows
    // cannot be read, -1 when all were read.
    int read(Database &db)
    {
        for (size_t i = 0; i < m_cursors.size(); ++i) {
            const Cursor &c = *m_cursors[i];
            if (c.baseTable.isEmpty() || (c.view && !c.view->sendsUpdates) || (!m_merge && !c.hasChanges()))
                continue;
            std::vector<int> rows;
            if (m_merge) {
                for (int r = 0; r < int(c.rows().size()); ++r)
                    if (const Cursor::Row &row = c.rows()[size_t(r)]; row.recno > 0
                        && (row.state == Cursor::RowState::Modified || row.state == Cursor::RowState::Unchanged))
                        rows.push_back(r);
            } else {
                for (const int r : c.pendingRows())
                    if (c.rows()[size_t(r)].state == Cursor::RowState::Modified && c.rows()[size_t(r)].recno > 0)
                        rows.push_back(r);
            }
            if (rows.empty())
                continue;
            auto stored = readStored(db, c, rows, true);
            if (!stored)
                return int(i);
            m_stored[i] = std::move(*stored);
        }
        return -1;
    }

    std::vector<FieldConflict> conflicts() const
    {
        std::vector<FieldConflict> out;
        for (size_t i = 0; i < m_cursors.size(); ++i) {
            const Cursor &c = *m_cursors[i];
            const StoredRows &stored = m_stored[i];
            for (int r = 0; r < int(c.rows().size()); ++r) {
                const Cursor::Row &row = c.rows()[size_t(r)];
                const auto it = stored.rows.constFind(row.recno);
                if (row.state != Cursor::RowState::Modified || row.recno <= 0 || it == stored.rows.constEnd())
                    continue; // a row deleted elsewhere: its write says so
                for (int k = 0; k < c.fieldCount(); ++k) {
                    if (!stored.known[size_t(k)] || !changedAt(row, k))
                        continue;
                    const Column &col = c.columns()[k];
                    const QVariant &theirs = it->at(k);
                    if (!sameValue(col, theirs, row.original.value(k)) && !sameValue(col, theirs, row.values.value(k)))
                        out.push_back({i, r, k, row.values.value(k), theirs});
                }
            }
        }
        return out;
    }

    // No conflict left: the stored values of the changed fields count as
    // read. A row whose keys are stored as read is as an unforced write
    // requires (checked), compared as the columns compare.
    void settle()
    {
        for (size_t i = 0; i < m_cursors.size(); ++i) {
            Cursor &c = *m_cursors[i];
            const StoredRows &stored = m_stored[i];
            m_checked[i].clear();
            for (Cursor::Row &row : c.rows()) {
                const auto it = stored.rows.constFind(row.recno);
                if (row.state != Cursor::RowState::Modified || row.recno <= 0 || it == stored.rows.constEnd())
                    continue;
                bool keys = true;
                for (int k = 0; k < c.fieldCount(); ++k) {
                    if (!stored.known[size_t(k)])
                        continue;
                    if (changedAt(row, k))
                        row.original[k] = it->at(k);
                    else if (c.columns()[k].key)
                        keys = keys && sameValue(c.columns()[k], it->at(k), row.original.value(k));
                }
                if (keys)
                    m_checked[i].insert(row.recno);
            }
            if (m_merge)
                takeStored(c, stored);
        }
    }

    const QSet<qint64> &checked(size_t cursor) const { return m_checked[cursor]; }

    // The fields of the rows read that were not changed here hold what is
    // stored, the values read too; a changed row stored under other keys
    // keeps them (its write says so).
    void takeStored(Cursor &c, const StoredRows &stored) const
    {
        for (Cursor::Row &row : c.rows()) {
            const auto it = stored.rows.constFind(row.recno);
            if (row.recno <= 0 || it == stored.rows.constEnd()
                || (row.state != Cursor::RowState::Modified && row.state != Cursor::RowState::Unchanged))
                continue;
            const bool modified = row.state == Cursor::RowState::Modified;
            bool keys = true;
            for (int k = 0; modified && k < c.fieldCount(); ++k)
                if (stored.known[size_t(k)] && c.columns()[k].key && !changedAt(row, k))
                    keys = keys && sameValue(c.columns()[k], it->at(k), row.original.value(k));
            for (int k = 0; keys && k < c.fieldCount(); ++k)
                if (stored.known[size_t(k)] && !changedAt(row, k)) {
                    row.values[k] = it->at(k);
                    if (modified)
                        row.original[k] = it->at(k);
                }
        }
        c.invalidate();
    }

    // After the commit: the fields of the rows read that were not written
    // here hold what is stored (another station's changes).
    void showStored() const
    {
        for (size_t i = 0; i < m_cursors.size(); ++i) {
            Cursor &c = *m_cursors[i];
            const StoredRows &stored = m_stored[i];
            if (stored.rows.isEmpty())
                continue;
            for (Cursor::Row &row : c.rows()) {
                const auto it = stored.rows.constFind(row.recno);
                if (row.recno <= 0 || it == stored.rows.constEnd()
                    || (row.state != Cursor::RowState::Modified && row.state != Cursor::RowState::Unchanged))
                    continue;
                for (int k = 0; k < c.fieldCount(); ++k)
                    if (stored.known[size_t(k)] && !changedAt(row, k))
                        row.values[k] = it->at(k);
            }
            c.invalidate();
        }
    }

private:
    const std::vector<Cursor *> &m_cursors;
    std::vector<StoredRows> m_stored;
    std::vector<QSet<qint64>> m_checked;
    bool m_merge = false;
};

// The answer taken into the rows: the stored value becomes the value read,
// so that the next check passes; Theirs also takes it in place of the edit.
void applyChoice(const std::vector<Cursor *> &cursors, const std::vector<FieldConflict> &conflicts, ConflictChoice choice)
{
    for (const FieldConflict &f : conflicts) {
        Cursor &c = *cursors[f.cursor];
        Cursor::Row &row = c.rows()[size_t(f.row)];
        row.original[f.column] = f.theirs;
        if (choice == ConflictChoice::Theirs) {
            row.values[f.column] = f.theirs;
            row.changed[size_t(f.column)] = false;
        }
    }
    for (const FieldConflict &f : conflicts) {
        Cursor::Row &row = cursors[f.cursor]->rows()[size_t(f.row)];
        if (row.state == Cursor::RowState::Modified && std::find(row.changed.begin(), row.changed.end(), true) == row.changed.end()) {
            row.state = Cursor::RowState::Unchanged;
            row.original.clear();
            row.changed.clear();
        }
    }
    for (Cursor *c : cursors)
        c->invalidate();
}

} // namespace

bool tableUpdate(Database &db, Cursor &cursor, WriteMode mode, WriteScope scope)
{
    const bool own = !db.inTransaction();
    if (own && !db.transaction())
        return false;
    std::vector<Accepted> accepted;
    const bool ok = writeCursor(db, cursor, mode, scope, accepted);
    if (!ok) {
        if (own)
            db.rollback();
        return false;
    }
    if (own && !db.commit())
        return false;
    accept(cursor, accepted, scope);
    return true;
}

bool refreshOriginals(Database &db, Cursor &c)
{
    if (c.baseTable.isEmpty())
        return false;
    std::vector<int> pending;
    for (const int i : c.pendingRows()) {
        const Cursor::Row &r = c.rows()[size_t(i)];
        if (r.recno > 0 && (r.state == Cursor::RowState::Modified || r.state == Cursor::RowState::Deleted))
            pending.push_back(i);
    }
    const auto stored = readStored(db, c, pending, false);
    if (!stored)
        return false;
    std::vector<int> gone;
    for (const int i : pending) {
        const Cursor::Row &r = c.rows()[size_t(i)];
        const auto it = stored->rows.constFind(r.recno);
        if (it == stored->rows.constEnd()) {
            if (r.state == Cursor::RowState::Deleted)
                gone.push_back(i);
            continue;
        }
        c.refreshOriginal(i, *it, stored->known);
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        c.rows().erase(c.rows().begin() + *it);
    c.invalidate();
    return true;
}

namespace {

// ------------------------------------------------------------------ records and lines

bool written(const Cursor::Row &r)
{
    return r.state == Cursor::RowState::Appended || r.state == Cursor::RowState::Modified;
}

QVariant readValue(const Cursor::Row &r, int column)
{
    return r.original.isEmpty() ? r.values.value(column) : r.original.value(column);
}

bool keyChanged(const Cursor::Row &r, int column)
{
    return r.state == Cursor::RowState::Modified && column < int(r.changed.size()) && r.changed[size_t(column)];
}

bool blankKey(const QVariant &v) { return v.toString().trimmed().isEmpty(); }

// The column of a cursor that writes `field` of its base table; -1 when none.
int writingColumn(const Cursor &c, const QString &field)
{
    for (int i = 0; i < c.fieldCount(); ++i) {
        const Column &col = c.columns()[i];
        if (col.updatable && col.targetField.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The header view's table and key field an item view names ("deptorg_v.orgno").
struct HeaderOf {
    QString table; // upper case
    QString field; // lower case
};

std::optional<HeaderOf> headerOf(const ViewSpec &v)
{
    if (!v.paramColumn || !v.paramSource || !v.paramOp || qstrcmp(v.paramOp, "=") != 0)
        return std::nullopt;
    const QString source = QString::fromLatin1(v.paramSource);
    const qsizetype dot = source.indexOf(u'.');
    const ViewSpec *header = dot > 0 ? findView(QStringView(source).left(dot)) : nullptr;
    if (!header || !header->baseTable)
        return std::nullopt;
    const QString column = source.mid(dot + 1).toLower();
    QString field = column;
    for (const ViewFieldSpec &f : header->fields)
        if (column == QLatin1String(f.name) && f.target) {
            const QString target = QString::fromLatin1(f.target);
            field = target.mid(target.indexOf(u'.') + 1).toLower();
        }
    return HeaderOf{QString::fromLatin1(header->baseTable).toUpper(), field};
}

// The key field of the records of a header view (a view some item view
// names), by view; empty for other views.
QString headerKeyOf(const ViewSpec *view)
{
    static const QHash<const ViewSpec *, QString> keys = [] {
        QHash<const ViewSpec *, QString> out;
        for (const ViewSpec *v : applicationViews()) {
            const auto h = headerOf(*v);
            if (!h)
                continue;
            const QString source = QString::fromLatin1(v->paramSource);
            if (const ViewSpec *header = findView(QStringView(source).left(source.indexOf(u'.'))))
                out.insert(header, h->field);
        }
        return out;
    }();
    return view ? keys.value(view) : QString();
}

// Lines of one cursor and where their records are.
struct Relation {
    size_t lines = 0;   // the item view's cursor
    int lineKey = -1;   // its column holding the record's key
    QString table;      // the records' table
    Column key;         // the records' key field (name: the table's field)
    int header = -1;    // the records' cursor in this save, -1 when not part of it
    int headerKey = -1; // its column of the key
};

// A cursor whose new keys must be new to its table.
struct UniqueKey {
    size_t cursor = 0;
    int column = -1;
    Column key; // name: the table's field
};

std::optional<Column> tableField(Database &db, const QString &table, const QString &field)
{
    const auto def = db.tableDef(table);
    const int at = def ? def->indexOf(field) : -1;
    if (at < 0)
        return std::nullopt;
    return def->fields[at];
}

// Row ids of the rows of `table` whose `key` holds `value` exactly (compared
// in the key's order first, so that its index finds them); nullopt when they
// cannot be read.
std::optional<std::vector<qint64>> rowsWithKey(Database &db, const QString &table, const Column &key, const QVariant &value)
{
    const QVariant wanted = normalizeValue(key, value);
    QVariant bound;
    db.bindValue(key, wanted, &bound);
    const QString field = Database::quote(key.name);
    const auto rows = db.query(QStringLiteral("SELECT \"_recno\", %1 FROM %2 WHERE %3 = %4")
                                   .arg(field, Database::quote(table), db.orderExpression(key, field), db.orderParameter(key)),
                               {bound}, {key});
    if (!rows)
        return std::nullopt;
    std::vector<qint64> out;
    for (const Cursor::Row &r : rows->rows())
        if (sameValue(key, r.values.value(0), wanted))
            out.push_back(r.recno);
    return out;
}

// The distinct values a list holds, compared as the column compares them.
void addDistinct(QList<QVariant> &values, const Column &key, const QVariant &v)
{
    const QVariant n = normalizeValue(key, v);
    for (const QVariant &have : std::as_const(values))
        if (sameValue(key, have, n))
            return;
    values << n;
}

class SaveRules {
public:
    SaveRules(Database &db, const std::vector<Cursor *> &cursors, const SaveOptions &options)
        : m_db(db), m_cursors(cursors)
    {
        for (size_t i = 0; i < cursors.size(); ++i)
            if (const Cursor *c = cursors[i]; c->view)
                if (const auto h = headerOf(*c->view))
                    addRelation(i, *h);
        for (size_t i = 0; i < cursors.size(); ++i)
            if (const QString field = headerKeyOf(cursors[i]->view); !field.isEmpty())
                addUnique(i, writingColumn(*cursors[i], field));
        for (const auto &[cursor, name] : options.uniqueKeys)
            for (size_t i = 0; i < cursors.size(); ++i)
                if (cursors[i] == cursor) {
                    const int column = cursor->columnIndex(name.trimmed().toLower());
                    if (column >= 0)
                        addUnique(i, writingColumn(*cursor, cursor->columns()[column].targetField));
                }
    }

    bool any() const { return !m_relations.empty() || !m_unique.empty(); }

    // Before the transaction: the row of every stored record concerned, the
    // table of every new key (many rows of one table: the table).
    SaveRefusal lock(HeldLocks &locks)
    {
        QHash<QString, QSet<qint64>> rows;
        QSet<QString> files;
        for (const UniqueKey &u : m_unique)
            if (!newKeys(u).isEmpty())
                files.insert(m_cursors[u.cursor]->baseTable.toUpper());
        for (const Relation &r : m_relations) {
            const QList<QVariant> keys = lineKeys(r);
            QList<QVariant> inCursor; // keys of records the save holds
            if (r.header >= 0) {
                const Cursor &h = *m_cursors[size_t(r.header)];
                for (const Cursor::Row &row : h.rows()) {
                    if (row.state == Cursor::RowState::Appended || keyChanged(row, r.headerKey))
                        addDistinct(inCursor, r.key, row.values.value(r.headerKey)); // a new key: the table's lock
                    if (row.recno <= 0 || row.state == Cursor::RowState::Appended
                        || row.state == Cursor::RowState::AppendedDeleted)
                        continue;
                    const bool holds = holdsKey(keys, r.key, row.values.value(r.headerKey));
                    if (holds && row.state != Cursor::RowState::Deleted)
                        addDistinct(inCursor, r.key, row.values.value(r.headerKey));
                    if (row.state != Cursor::RowState::Unchanged || holds)
                        rows[r.table].insert(row.recno);
                }
            }
            for (const QVariant &k : keys) {
                if (holdsKey(inCursor, r.key, k))
                    continue;
                // Unreadable here: nothing to lock; the check after the writes refuses.
                if (const auto stored = rowsWithKey(m_db, r.table, r.key, k))
                    for (const qint64 recno : *stored)
                        rows[r.table].insert(recno);
            }
        }
        constexpr int kRowLocks = 32; // more rows of one table: its file lock
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            if (it.value().size() > kRowLocks)
                files.insert(it.key());
        for (const QString &t : std::as_const(files))
            if (!locks.file(t))
                return refuse(SaveRefusal::Locked, QStringLiteral("%1 is locked by another user").arg(t));
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            if (files.contains(it.key()))
                continue;
            for (const qint64 recno : it.value())
                if (!locks.row(it.key(), recno))
                    return refuse(SaveRefusal::Locked, QStringLiteral("a record of %1 is locked by another user").arg(it.key()));
        }
        return SaveRefusal::None;
    }

    // Inside the transaction, before the writes: every stored record that is
    // changed here or holds lines written here is still there as it was read.
    SaveRefusal beforeWrites()
    {
        for (const Relation &r : m_relations) {
            if (r.header < 0)
                continue;
            const QList<QVariant> keys = lineKeys(r);
            const Cursor &h = *m_cursors[size_t(r.header)];
            for (const Cursor::Row &row : h.rows()) {
                if (row.recno <= 0 || !(row.state == Cursor::RowState::Modified
                                        || (row.state == Cursor::RowState::Unchanged
                                            && holdsKey(keys, r.key, row.values.value(r.headerKey)))))
                    continue;
                const auto stored = m_db.query(QStringLiteral("SELECT %1 FROM %2 WHERE \"_recno\" = ?")
                                                   .arg(Database::quote(r.key.name), Database::quote(r.table)),
                                               {row.recno}, {r.key});
                if (!stored)
                    return SaveRefusal::Write;
                if (stored->rowCount() != 1
                    || !sameValue(r.key, stored->value(0), normalizeValue(r.key, readValue(row, r.headerKey))))
                    return refuse(SaveRefusal::HeaderGone,
                                  QStringLiteral("%1: the record was deleted by another user").arg(r.table));
            }
        }
        return SaveRefusal::None;
    }

    // Inside the transaction, before the rows are read again (mergeStored):
    // the lines of each stored record of the save become its stored lines
    // with this station's changes.
    SaveRefusal mergeLines()
    {
        for (const Relation &r : m_relations) {
            Cursor &lines = *m_cursors[r.lines];
            if (r.header < 0 || !lines.view || !lines.parameter.isValid() || !storedRecord(r, lines.parameter))
                continue;
            Cursor fresh(lines.columns());
            fresh.alias = lines.alias;
            fresh.view = lines.view;
            fresh.baseTable = lines.baseTable;
            if (!m_db.requery(fresh, lines.parameter))
                return SaveRefusal::Write;
            if (const SaveRefusal why = merge(lines, fresh); why != SaveRefusal::None)
                return why;
        }
        return SaveRefusal::None;
    }

    // Inside the transaction, after the writes: what is stored now.
    SaveRefusal afterWrites()
    {
        for (const Relation &r : m_relations) {
            for (const QVariant &k : lineKeys(r)) {
                const auto stored = rowsWithKey(m_db, r.table, r.key, k);
                if (!stored)
                    return SaveRefusal::Write;
                if (stored->empty())
                    return refuse(SaveRefusal::HeaderGone,
                                  QStringLiteral("%1: lines without their record %2").arg(m_cursors[r.lines]->alias, k.toString()));
            }
            if (r.header < 0)
                continue;
            const Cursor &lines = *m_cursors[r.lines];
            const auto lineField = tableField(m_db, lines.baseTable, lines.columns()[r.lineKey].targetField);
            if (!lineField)
                continue;
            for (const QVariant &k : vanishedKeys(r)) {
                const auto record = rowsWithKey(m_db, r.table, r.key, k);
                const auto left = record && record->empty() ? rowsWithKey(m_db, lines.baseTable, *lineField, k) : record;
                if (!record || !left)
                    return SaveRefusal::Write;
                if (record->empty() && !left->empty())
                    return refuse(SaveRefusal::LinesLeft,
                                  QStringLiteral("%1: lines of %2 would stay without their record").arg(lines.alias, k.toString()));
            }
        }
        for (const UniqueKey &u : m_unique)
            for (const QVariant &k : newKeys(u)) {
                const auto stored = rowsWithKey(m_db, m_cursors[u.cursor]->baseTable, u.key, k);
                if (!stored)
                    return SaveRefusal::Write;
                if (stored->size() > 1)
                    return refuse(SaveRefusal::KeyExists,
                                  QStringLiteral("%1: the key %2 is stored already").arg(m_cursors[u.cursor]->baseTable, k.toString()));
            }
        return SaveRefusal::None;
    }

private:
    void addRelation(size_t lines, const HeaderOf &h)
    {
        const Cursor &c = *m_cursors[lines];
        Relation r;
        r.lines = lines;
        r.lineKey = c.columnIndex(QString::fromLatin1(c.view->paramColumn));
        const auto key = tableField(m_db, h.table, h.field);
        if (r.lineKey < 0 || c.columns()[r.lineKey].targetField.isEmpty() || !key)
            return;
        r.table = h.table;
        r.key = *key;
        for (size_t j = 0; j < m_cursors.size() && r.header < 0; ++j)
            if (j != lines && m_cursors[j]->baseTable.compare(h.table, Qt::CaseInsensitive) == 0)
                if (const int k = writingColumn(*m_cursors[j], h.field); k >= 0) {
                    r.header = int(j);
                    r.headerKey = k;
                }
        m_relations.push_back(r);
    }

    void addUnique(size_t cursor, int column)
    {
        if (column < 0)
            return;
        for (const UniqueKey &u : m_unique)
            if (u.cursor == cursor && u.column == column)
                return;
        const Cursor &c = *m_cursors[cursor];
        if (const auto key = tableField(m_db, c.baseTable, c.columns()[column].targetField))
            m_unique.push_back({cursor, column, *key});
    }

    // The records' keys of the lines written (added or changed).
    QList<QVariant> lineKeys(const Relation &r) const
    {
        QList<QVariant> out;
        for (const Cursor::Row &row : m_cursors[r.lines]->rows())
            if (written(row))
                addDistinct(out, r.key, row.values.value(r.lineKey));
        return out;
    }

    // Keys records of this save no longer hold: deleted or re-keyed here.
    QList<QVariant> vanishedKeys(const Relation &r) const
    {
        QList<QVariant> out;
        for (const Cursor::Row &row : m_cursors[size_t(r.header)]->rows())
            if (row.recno > 0 && (row.state == Cursor::RowState::Deleted || keyChanged(row, r.headerKey)))
                addDistinct(out, r.key, readValue(row, r.headerKey));
        return out;
    }

    // The record's cursor holds a stored row read with this key, not deleted here.
    bool storedRecord(const Relation &r, const QVariant &key) const
    {
        const QVariant k = normalizeValue(r.key, key);
        for (const Cursor::Row &row : m_cursors[size_t(r.header)]->rows())
            if (row.recno > 0 && (row.state == Cursor::RowState::Unchanged || row.state == Cursor::RowState::Modified)
                && sameValue(r.key, normalizeValue(r.key, readValue(row, r.headerKey)), k))
                return true;
        return false;
    }

    // `fresh`, the lines as stored, into `lines`: a stored line not read here
    // goes after the line that precedes it in `fresh`; a line read here and
    // gone goes too, unless it was changed here.
    SaveRefusal merge(Cursor &lines, const Cursor &fresh)
    {
        QHash<qint64, int> storedAt;
        for (int i = 0; i < int(fresh.rows().size()); ++i)
            storedAt.insert(fresh.rows()[size_t(i)].recno, i);
        std::vector<Cursor::Row> kept;
        QHash<qint64, int> keptAt;
        for (Cursor::Row &row : lines.rows()) {
            if (row.recno > 0 && !storedAt.contains(row.recno)) {
                if (row.state == Cursor::RowState::Modified)
                    return refuse(SaveRefusal::HeaderGone,
                                  QStringLiteral("%1: the row was deleted by another user").arg(lines.alias));
                continue;
            }
            if (row.recno > 0)
                keptAt.insert(row.recno, int(kept.size()));
            kept.push_back(std::move(row));
        }
        // after[j]: the lines another station added that follow kept[j - 1].
        std::vector<std::vector<Cursor::Row>> after(kept.size() + 1);
        size_t anchor = 0;
        bool added = false;
        for (const Cursor::Row &row : fresh.rows()) {
            if (const auto it = keptAt.constFind(row.recno); it != keptAt.constEnd()) {
                anchor = size_t(*it) + 1;
                continue;
            }
            after[anchor].push_back(row);
            added = true;
        }
        const int current = lines.position();
        lines.rows().clear();
        for (size_t j = 0; j <= kept.size(); ++j) {
            for (Cursor::Row &row : after[j])
                lines.rows().push_back(std::move(row));
            if (j < kept.size())
                lines.rows().push_back(std::move(kept[j]));
        }
        lines.invalidate();
        if (added || current >= lines.rowCount())
            lines.first();
        else
            lines.goTo(current);
        return SaveRefusal::None;
    }

    QList<QVariant> newKeys(const UniqueKey &u) const
    {
        QList<QVariant> out;
        for (const Cursor::Row &row : m_cursors[u.cursor]->rows())
            if ((row.state == Cursor::RowState::Appended || keyChanged(row, u.column)) && !blankKey(row.values.value(u.column)))
                addDistinct(out, u.key, row.values.value(u.column));
        return out;
    }

    static bool holdsKey(const QList<QVariant> &keys, const Column &key, const QVariant &v)
    {
        const QVariant n = normalizeValue(key, v);
        for (const QVariant &k : keys)
            if (sameValue(key, k, n))
                return true;
        return false;
    }

    SaveRefusal refuse(SaveRefusal why, const QString &text)
    {
        m_db.setError(text);
        return why;
    }

    Database &m_db;
    const std::vector<Cursor *> &m_cursors;
    std::vector<Relation> m_relations;
    std::vector<UniqueKey> m_unique;
};

} // namespace

namespace {

// One try of a save. Fields changed here and elsewhere, found in a
// transaction of its own, go back in *ask after the rollback (the locks are
// released as it returns); inside a caller's transaction they are asked at once.
SaveResult saveOnce(Database &db, const std::vector<Cursor *> &cursors, WriteMode mode, const SaveOptions &options,
                    std::vector<FieldConflict> &ask, bool &gone)
{
    SaveResult result;
    result.written.assign(cursors.size(), false);
    auto fail = [&](SaveRefusal why) {
        result.refusal = why;
        std::fill(result.written.begin(), result.written.end(), false);
        if (options.revertOnFailure)
            for (Cursor *c : cursors)
                c->revert();
        return result;
    };
    SaveRules rules(db, cursors, options);
    HeldLocks locks(db.locks());
    if (rules.any())
        if (const SaveRefusal why = rules.lock(locks); why != SaveRefusal::None)
            return fail(why);
    const bool own = !db.inTransaction();
    if (!db.transaction())
        return fail(SaveRefusal::Write);
    auto rolledBack = [&](SaveRefusal why) {
        const QString reason = db.lastError();
        db.rollback();
        db.setError(reason);
        return fail(why);
    };
    std::optional<ConflictCheck> conflicts;
    if (options.conflicts) {
        conflicts.emplace(cursors, options.mergeStored);
        // The stored lines, read under the record's lock, do not change
        // while the question is asked.
        if (options.mergeStored)
            if (const SaveRefusal why = rules.mergeLines(); why != SaveRefusal::None)
                return rolledBack(why);
        for (;;) {
            if (const int unread = conflicts->read(db); unread >= 0) {
                rolledBack(SaveRefusal::Write);
                result.written.assign(cursors.size(), true); // which cursor could not be written
                result.written[size_t(unread)] = false;
                return result;
            }
            std::vector<FieldConflict> found = conflicts->conflicts();
            if (found.empty()) {
                conflicts->settle();
                break;
            }
            if (own) {
                db.rollback();
                ask = std::move(found);
                return result;
            }
            applyChoice(cursors, found, options.conflicts(found));
        }
    }
    if (options.check && !options.check())
        return rolledBack(SaveRefusal::Refused);
    if (rules.any())
        if (const SaveRefusal why = rules.beforeWrites(); why != SaveRefusal::None)
            return rolledBack(why);
    bool all = true;
    QString reason; // the first failed write's own words
    std::vector<std::vector<Accepted>> accepted(cursors.size());
    for (size_t i = 0; i < cursors.size(); ++i) {
        // A savepoint per cursor keeps the transaction usable after a failed
        // statement, so every cursor is attempted (while the transaction lasts).
        db.exec(QStringLiteral("SAVEPOINT qevra_save"));
        const bool ok = writeCursor(db, *cursors[i], mode, WriteScope::AllRows, accepted[i],
                                    conflicts ? &conflicts->checked(i) : nullptr, &gone);
        if (!ok && reason.isEmpty())
            reason = db.lastError();
        result.written[i] = ok;
        all = all && ok;
        // The back end may end the whole transaction on a failure (SQLite on
        // a full disk): the savepoint is gone, and nothing more is written,
        // which would be stored outside the transaction.
        if (!db.exec(ok ? QStringLiteral("RELEASE SAVEPOINT qevra_save") : QStringLiteral("ROLLBACK TO SAVEPOINT qevra_save"))) {
            if (reason.isEmpty())
                reason = db.lastError();
            result.written[i] = all = false;
            break;
        }
    }
    if (!all) {
        const std::vector<bool> written = result.written;
        db.rollback();
        db.setError(reason);
        fail(SaveRefusal::Write);
        result.written = written; // which cursor could not be written
        return result;
    }
    if (rules.any())
        if (const SaveRefusal why = rules.afterWrites(); why != SaveRefusal::None)
            return rolledBack(why);
    if (!db.commit())
        return fail(SaveRefusal::Write);
    if (conflicts)
        conflicts->showStored();
    for (size_t i = 0; i < cursors.size(); ++i)
        accept(*cursors[i], accepted[i], WriteScope::AllRows);
    return result;
}

} // namespace

FailureCause saveFailureCause(const Database &db, SaveRefusal refusal, bool gone)
{
    if (const FailureCause c = db.lastFailureCause(); c != FailureCause::Unknown)
        return c;
    if (refusal == SaveRefusal::HeaderGone || gone)
        return FailureCause::RecordGone;
    return refusal == SaveRefusal::Locked ? FailureCause::Locked : FailureCause::Unknown;
}

SaveResult saveCursors(Database &db, const std::vector<Cursor *> &cursors, WriteMode mode, const SaveOptions &options)
{
    for (;;) {
        std::vector<FieldConflict> ask;
        bool gone = false;
        SaveResult result = saveOnce(db, cursors, mode, options, ask, gone);
        if (!result.ok())
            result.cause = saveFailureCause(db, result.refusal, gone);
        if (ask.empty())
            return result;
        // Asked with nothing held; the next try reads the rows again.
        applyChoice(cursors, ask, options.conflicts(ask));
    }
}

std::vector<bool> saveAll(Database &db, const std::vector<Cursor *> &cursors, WriteMode mode, bool revertOnFailure)
{
    SaveOptions options;
    options.revertOnFailure = revertOnFailure;
    return saveCursors(db, cursors, mode, options).written;
}

std::vector<bool> saveAllChecked(Database &db, const std::vector<Cursor *> &cursors, WriteMode mode,
                                 const std::function<bool()> &check, bool revertOnFailure)
{
    SaveOptions options;
    options.check = check;
    options.revertOnFailure = revertOnFailure;
    return saveCursors(db, cursors, mode, options).written;
}

} // namespace qevra::db
