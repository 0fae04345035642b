#include "database/multirow.h"

#include "database/database.h"
#include "runtime/decimal.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace qevra::db {

int parameterLimit(Backend backend)
{
    return backend == Backend::Postgres ? kPostgresParameterLimit : kSqliteParameterLimit;
}

int rowsPerStatement(Backend backend, int perRow)
{
    // Measured: on SQLite long statements cost more a row (16,000 values a
    // statement make chgjob's save eight times slower), a few hundred are
    // as fast as a thousand; PostgreSQL is flat from 2,000 to 16,000.
    const int wanted = backend == Backend::Sqlite ? 240 : 16000;
    return std::max(1, std::min(wanted, parameterLimit(backend)) / std::max(1, perRow));
}

namespace {

// A placeholder typed for PostgreSQL, where values in a VALUES list outside an
// insert would otherwise be taken as text.
QString typedMark(const Column &c, Backend b)
{
    if (b != Backend::Postgres)
        return QStringLiteral("?");
    switch (c.type) {
    case FieldType::Numeric:
        return QStringLiteral("CAST(? AS NUMERIC)");
    case FieldType::Integer:
        return QStringLiteral("CAST(? AS INTEGER)");
    case FieldType::Logical:
        return QStringLiteral("CAST(? AS SMALLINT)");
    case FieldType::General:
        return QStringLiteral("CAST(? AS BYTEA)");
    default:
        return QStringLiteral("CAST(? AS TEXT)");
    }
}

// Runs `rowCount` rows in statements of `perStatement` rows; `statement(n)`
// is the SQL of n rows, prepared once for the full chunks and once for the
// last; `done` reads each executed statement's result.
bool runChunks(Database &db, const QString &table, size_t rowCount, size_t perStatement,
               const std::function<QString(size_t rows)> &statement, const BoundRow &row,
               const std::function<bool(QSqlQuery &q, size_t rows)> &done, QString *error)
{
    QSqlQuery full(db.sql()), last(db.sql());
    full.setForwardOnly(true);
    last.setForwardOnly(true);
    size_t fullPrepared = 0, lastPrepared = 0;
    QVariantList bound;
    for (size_t start = 0; start < rowCount; start += perStatement) {
        const size_t end = std::min(rowCount, start + perStatement);
        const size_t count = end - start;
        QSqlQuery &q = count == perStatement ? full : last;
        size_t &prepared = count == perStatement ? fullPrepared : lastPrepared;
        const QString sql = statement(count);
        if (prepared != count) {
            if (!q.prepare(sql)) {
                *error = table + QStringLiteral(": ") + q.lastError().text();
                return false;
            }
            prepared = count;
        }
        int at = 0;
        for (size_t r = start; r < end; ++r) {
            bound.clear();
            if (!row(r, bound, error))
                return false;
            for (const QVariant &v : bound)
                q.bindValue(at++, v);
        }
        db.countStatement(sql);
        if (!q.exec()) {
            *error = table + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
        if (!done(q, count))
            return false;
    }
    return true;
}

QString refused(const QString &table, const Column &c, const QVariant &value)
{
    if (value.userType() == qMetaTypeId<Decimal>() && !value.value<Decimal>().isValid())
        return QStringLiteral("number overflowed for %1.%2").arg(table, c.name);
    return QStringLiteral("value out of range for %1.%2").arg(table, c.name);
}

// The catalogue columns of `fields`; false with the station's error.
bool fieldColumns(Database &db, QStringView table, const QStringList &fields, TableDef *def, QList<Column> *cols)
{
    const auto d = db.tableDef(table);
    if (!d) {
        db.setError(QStringLiteral("unknown table %1").arg(table));
        return false;
    }
    *def = *d;
    for (const QString &f : fields) {
        const int i = d->indexOf(f);
        if (i < 0) {
            db.setError(QStringLiteral("table %1 has no field %2").arg(d->name, f));
            return false;
        }
        *cols << d->fields[i];
    }
    return true;
}

// Appends the normalised and bound values of `values` in the columns' order.
bool bindAll(const Database &db, const QString &table, const QList<Column> &cols, const QVariantList &values,
             QVariantList &bound, QString *error)
{
    if (values.size() != cols.size()) {
        *error = QStringLiteral("%1: %2 values for %3 fields").arg(table).arg(values.size()).arg(cols.size());
        return false;
    }
    for (qsizetype f = 0; f < cols.size(); ++f) {
        bool ok = true;
        const QVariant n = normalizeValue(cols[f], values[f], &ok);
        if (!ok) {
            *error = refused(table, cols[f], values[f]);
            return false;
        }
        QVariant b;
        db.bindValue(cols[f], n, &b);
        bound << b;
    }
    return true;
}

// Runs `write` in the caller's transaction, or in one of its own.
bool allOrNothing(Database &db, const std::function<bool()> &write)
{
    const bool own = !db.inTransaction();
    if (own && !db.transaction())
        return false;
    if (!write()) {
        if (own) {
            const QString error = db.lastError();
            db.rollback();
            db.setError(error);
        }
        return false;
    }
    return !own || db.commit();
}

} // namespace

bool insertBoundRows(Database &db, const QString &table, const QList<Column> &columns, size_t rowCount,
                     const BoundRow &row, std::vector<qint64> *ids, QString *error)
{
    if (rowCount == 0)
        return true;
    if (columns.isEmpty()) {
        *error = table + QStringLiteral(": no fields to insert");
        return false;
    }
    QStringList names;
    for (const Column &c : columns)
        names << Database::quote(c.name);
    const QString one = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(Database::quote(table), names.join(u','));
    auto statement = [&](size_t rows) {
        return head + QStringList(qsizetype(rows), one).join(u',') + QStringLiteral(" RETURNING \"_recno\"");
    };
    std::vector<qint64> got;
    auto done = [&](QSqlQuery &q, size_t rows) {
        // The new ids, sorted, follow the VALUES list.
        got.clear();
        got.reserve(rows);
        while (q.next())
            got.push_back(q.value(0).toLongLong());
        if (got.size() != rows) {
            *error = table + QStringLiteral(": row ids not returned");
            return false;
        }
        std::sort(got.begin(), got.end());
        if (ids)
            ids->insert(ids->end(), got.begin(), got.end());
        return true;
    };
    const size_t per = size_t(rowsPerStatement(db.backend(), int(columns.size())));
    return runChunks(db, table, rowCount, per, statement, row, done, error);
}

bool updateBoundRows(Database &db, const QString &table, const QList<Column> &columns, size_t rowCount,
                     const BoundRow &row, qint64 *changed, QString *error)
{
    if (changed)
        *changed = 0;
    if (rowCount == 0 || columns.isEmpty())
        return true;
    const Backend b = db.backend();
    const QString t = Database::quote(table);
    QStringList sets, marks{b == Backend::Postgres ? QStringLiteral("CAST(? AS BIGINT)") : QStringLiteral("?")};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        sets << QStringLiteral("%1 = v.column%2").arg(Database::quote(columns[i].name)).arg(i + 2);
        marks << typedMark(columns[i], b);
    }
    const QString one = u'(' + marks.join(u',') + u')';
    // The new values as a VALUES list joined to the table by row id.
    auto statement = [&](size_t rows) {
        return QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS v WHERE %1.\"_recno\" = v.column1")
            .arg(t, sets.join(QStringLiteral(", ")), QStringList(qsizetype(rows), one).join(u','));
    };
    auto done = [&](QSqlQuery &q, size_t) {
        if (changed)
            *changed += q.numRowsAffected();
        return true;
    };
    const size_t per = size_t(rowsPerStatement(b, int(columns.size()) + 1));
    return runChunks(db, table, rowCount, per, statement, row, done, error);
}

bool insertRows(Database &db, QStringView table, const QStringList &fields, const std::vector<QVariantList> &rows,
                std::vector<qint64> *ids)
{
    TableDef def;
    QList<Column> cols;
    if (!fieldColumns(db, table, fields, &def, &cols))
        return false;
    std::vector<qint64> got;
    const bool ok = allOrNothing(db, [&] {
        if (cols.isEmpty()) {
            for (size_t i = 0; i < rows.size(); ++i) {
                const qint64 id = db.insertRow(table, {});
                if (!id)
                    return false;
                got.push_back(id);
            }
            return true;
        }
        QString error;
        if (insertBoundRows(
                db, def.name, cols, rows.size(),
                [&](size_t r, QVariantList &bound, QString *e) { return bindAll(db, def.name, cols, rows[r], bound, e); },
                &got, &error))
            return true;
        db.setError(error);
        return false;
    });
    if (ok && ids)
        ids->insert(ids->end(), got.begin(), got.end());
    return ok;
}

bool updateRows(Database &db, QStringView table, const QStringList &fields, const std::vector<RowUpdate> &rows,
                qint64 *changed)
{
    TableDef def;
    QList<Column> cols;
    if (!fieldColumns(db, table, fields, &def, &cols))
        return false;
    // A row id given twice: its last values, as one statement a row would leave it.
    QHash<qint64, size_t> last;
    for (size_t i = 0; i < rows.size(); ++i)
        last.insert(rows[i].recno, i);
    std::vector<size_t> take;
    take.reserve(size_t(last.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        if (last.value(rows[i].recno) == i)
            take.push_back(i);
    qint64 reached = 0;
    const bool ok = allOrNothing(db, [&] {
        QString error;
        if (updateBoundRows(
                db, def.name, cols, take.size(),
                [&](size_t r, QVariantList &bound, QString *e) {
                    const RowUpdate &u = rows[take[r]];
                    bound << u.recno;
                    return bindAll(db, def.name, cols, u.values, bound, e);
                },
                &reached, &error))
            return true;
        db.setError(error);
        return false;
    });
    if (changed)
        *changed = ok ? reached : 0;
    return ok;
}

bool insertRows(Database &db, QStringView table, const std::vector<QVariantMap> &rows, std::vector<qint64> *ids)
{
    std::vector<qint64> got;
    const bool ok = allOrNothing(db, [&] {
        for (size_t start = 0; start < rows.size();) {
            const QStringList fields = rows[start].keys();
            size_t end = start + 1;
            while (end < rows.size() && rows[end].keys() == fields)
                ++end;
            std::vector<QVariantList> run;
            run.reserve(end - start);
            for (size_t r = start; r < end; ++r)
                run.push_back(rows[r].values());
            if (!insertRows(db, table, fields, run, &got))
                return false;
            start = end;
        }
        return true;
    });
    if (ok && ids)
        ids->insert(ids->end(), got.begin(), got.end());
    return ok;
}

} // namespace qevra::db
