#include "database/tablesave.h"
#include "database/database.h"
#include "database/multirow.h"
#include <QHash>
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
    Writer(Database &db, Cursor &c) : m_db(db), m_c(c) {}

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
                m_db.setError(q->lastError().text());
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
            m_db.setError(q->lastError().text());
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
        if (mode == WriteMode::Unforced)
            matchOriginals(r, true, conds, params);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(Database::quote(m_c.baseTable), sets.join(QStringLiteral(", ")),
                                     conds.join(QStringLiteral(" AND ")));
        int affected = 0;
        if (!run(sql, params, &affected))
            return false;
        if (affected != 1) {
            // Unforced: changed since it was read. Forced: another user deleted
            // it; a forced write overrides changes but brings back no row.
            m_db.setError(mode == WriteMode::Unforced
                              ? QStringLiteral("%1: the row was changed by another user").arg(m_c.alias)
                              : QStringLiteral("%1: the row was deleted by another user").arg(m_c.alias));
            return false;
        }
        accepted.push_back({index, 0});
        return true;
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
            m_db.setError(QStringLiteral("%1: the row was changed by another user").arg(m_c.alias));
            return false;
        }
        accepted.push_back({index, 0});
        return true;
    }

    Database &m_db;
    Cursor &m_c;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_queries;
    std::vector<int> m_insert;
    bool m_insertKnown = false;
};

bool writeCursor(Database &db, Cursor &c, WriteMode mode, WriteScope scope, std::vector<Accepted> &accepted)
{
    if (!c.hasChanges())
        return true;
    if (c.baseTable.isEmpty() || (c.view && !c.view->sendsUpdates)) {
        db.setError(QStringLiteral("%1 sends no updates").arg(c.alias));
        return false;
    }
    Writer w(db, c);
    if (scope == WriteScope::CurrentRow) {
        const int i = c.rowIndex(c.position());
        return i < 0 || w.writeRow(i, mode, accepted);
    }
    return w.writeRows(c.pendingRows(), mode, accepted);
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
    QList<Column> read;
    QStringList select{QStringLiteral("\"_recno\"")};
    std::vector<int> readColumn; // cursor column of each read column
    for (int i = 0; i < c.fieldCount(); ++i) {
        const Column &col = c.columns()[i];
        if (!col.updatable || col.targetField.isEmpty())
            continue;
        Column r = col;
        r.name = QStringLiteral("c%1").arg(i);
        read << r;
        readColumn.push_back(i);
        select << Database::quote(col.targetField) + QStringLiteral(" AS ") + r.name;
    }
    std::vector<int> pending;
    for (const int i : c.pendingRows()) {
        const Cursor::Row &r = c.rows()[size_t(i)];
        if (r.recno > 0 && (r.state == Cursor::RowState::Modified || r.state == Cursor::RowState::Deleted))
            pending.push_back(i);
    }
    QHash<qint64, QList<QVariant>> stored;
    constexpr size_t kChunk = 500;
    for (size_t from = 0; from < pending.size(); from += kChunk) {
        QVariantList params;
        QStringList marks;
        for (size_t k = from; k < std::min(pending.size(), from + kChunk); ++k) {
            params << c.rows()[size_t(pending[k])].recno;
            marks << QStringLiteral("?");
        }
        auto rows = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE \"_recno\" IN (%3)")
                                 .arg(select.join(QStringLiteral(", ")), Database::quote(c.baseTable), marks.join(u',')),
                             params, read);
        if (!rows)
            return false;
        for (const Cursor::Row &r : rows->rows())
            stored.insert(r.recno, r.values);
    }
    std::vector<bool> known(size_t(c.fieldCount()), false);
    for (const int i : readColumn)
        known[size_t(i)] = true;
    std::vector<int> gone;
    for (const int i : pending) {
        const Cursor::Row &r = c.rows()[size_t(i)];
        const auto it = stored.constFind(r.recno);
        if (it == stored.constEnd()) {
            if (r.state == Cursor::RowState::Deleted)
                gone.push_back(i);
            continue;
        }
        QList<QVariant> values(c.fieldCount());
        for (size_t k = 0; k < readColumn.size(); ++k)
            values[readColumn[k]] = it->value(qsizetype(k));
        c.refreshOriginal(i, values, known);
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        c.rows().erase(c.rows().begin() + *it);
    c.invalidate();
    return true;
}

std::vector<bool> saveAll(Database &db, const std::vector<Cursor *> &cursors, WriteMode mode, bool revertOnFailure)
{
    return saveAllChecked(db, cursors, mode, {}, revertOnFailure);
}

std::vector<bool> saveAllChecked(Database &db, const std::vector<Cursor *> &cursors, WriteMode mode,
                                 const std::function<bool()> &check, bool revertOnFailure)
{
    std::vector<bool> result(cursors.size(), false);
    if (!db.transaction())
        return result;
    const bool checked = !check || check();
    bool all = checked;
    std::vector<std::vector<Accepted>> accepted(cursors.size());
    for (size_t i = 0; checked && i < cursors.size(); ++i) {
        // A savepoint per cursor keeps the transaction usable after a failed
        // statement, so every cursor is attempted.
        db.exec(QStringLiteral("SAVEPOINT qevra_save"));
        const bool ok = writeCursor(db, *cursors[i], mode, WriteScope::AllRows, accepted[i]);
        db.exec(ok ? QStringLiteral("RELEASE SAVEPOINT qevra_save") : QStringLiteral("ROLLBACK TO SAVEPOINT qevra_save"));
        result[i] = ok;
        all = all && ok;
    }
    if (all && db.commit()) {
        for (size_t i = 0; i < cursors.size(); ++i)
            accept(*cursors[i], accepted[i], WriteScope::AllRows);
        return result;
    }
    if (all)
        std::fill(result.begin(), result.end(), false); // the commit failed
    else
        db.rollback();
    if (revertOnFailure)
        for (Cursor *c : cursors)
            c->revert();
    return result;
}

} // namespace qevra::db
