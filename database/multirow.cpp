/*
 * Writes batches of rows in few SQL statements. The catalogue forms, insertRows and updateRows,
 * look up the fields with fieldColumns, enter a transaction through allOrNothing and turn each row
 * into bound values with bindAll. They hand those rows, through a callback, to insertBoundRows or
 * updateBoundRows, which build the SQL text, and runChunks prepares, binds and executes it chunk
 * by chunk. The lower layers report failure in an error string; the catalogue forms copy it into
 * the database's last error before allOrNothing decides on a rollback.
 */
#include "database/multirow.h"

#include "database/database.h"
#include "database/placeholders.h"
#include "database/sqlitestatement.h"
#include "runtime/decimal.h"

#include <QHash>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace qevra::db {

int parameterLimit(Backend backend)
{
    return backend == Backend::Postgres ? kPostgresParameterLimit : kSqliteParameterLimit;
}

int rowsPerStatement(Backend backend, int perRow)
{
    // Measured: on SQLite, bound through its own interface, a thousand values
    // a statement save 10-20 % of a payroll run's write over 240 and are as
    // fast as 2,000 to 4,000 (through Qt's binding 16,000 made chgjob's save
    // eight times slower); PostgreSQL is flat from 2,000 to 16,000.
    const int wanted = backend == Backend::Sqlite ? 1000 : 16000;
    // With 8 values a row SQLite gets 1000 / 8 = 125 rows, and with 5 a row PostgreSQL gets 16000
    // / 5 = 3200. The inner max avoids a division by zero; the outer one keeps at least one row
    // even for a table wider than the wanted count, as runChunks steps by this number and would
    // never end with 0.
    return std::max(1, std::min(wanted, parameterLimit(backend)) / std::max(1, perRow));
}

QString typedMark(const Column &c, Backend b)
{
    // SQLite takes the bare mark; the casts are needed only where PostgreSQL has to be told the
    // type.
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

namespace {

// Rows of one insert on PostgreSQL, where the values go as arrays.
constexpr size_t kPostgresArrayRows = 5000;

// What one executed statement gave: the values of its first result column
// (when asked for) and the rows it changed.
struct ChunkResult {
    std::vector<qint64> ids;
    qint64 changed = 0;
};

// Runs `rowCount` rows in statements of `perStatement` rows; `statement(n)`
// is the SQL of n rows, prepared once for the full chunks and once for the
// last; `done` reads each executed statement's result.
bool runChunks(Database &db, const QString &table, size_t rowCount, size_t perStatement,
               const std::function<QString(size_t rows)> &statement, const BoundRow &row, bool wantIds,
               const std::function<bool(const ChunkResult &r, size_t rows)> &done, QString *error,
               const std::function<void(QVariantList &bound, size_t rows)> &reshape = {})
{
    // `why` may be *error itself: the new text is built in full before it is assigned.
    auto failed = [&](const QString &why) {
        *error = table + QStringLiteral(": ") + why;
        return false;
    };
    // A handle means the statements go through SQLite's own interface; without one they go through
    // QSqlQuery. Only the pair of statements for the chosen way is created.
    sqlite3 *handle = sqliteHandle(db);
    std::optional<SqliteStatement> fullLite, lastLite;
    std::optional<QSqlQuery> fullQt, lastQt;
    if (handle) {
        fullLite.emplace(handle);
        lastLite.emplace(handle);
    } else {
        fullQt.emplace(db.sql());
        lastQt.emplace(db.sql());
        fullQt->setForwardOnly(true);
        lastQt->setForwardOnly(true);
    }
    // The number of rows each statement was prepared for; 0 means not prepared yet.
    size_t fullPrepared = 0, lastPrepared = 0;
    QString fullSql, lastSql;
    QVariantList bound;
    ChunkResult result;
    for (size_t start = 0; start < rowCount; start += perStatement) {
        const size_t end = std::min(rowCount, start + perStatement);
        const size_t count = end - start;
        // 300 rows at 125 a statement run as 125, 125 and 50: the first two share the full
        // statement and the 50 use the last one. A batch smaller than one chunk prepares only the
        // last one.
        const bool full = count == perStatement;
        size_t &prepared = full ? fullPrepared : lastPrepared;
        QString &sql = full ? fullSql : lastSql;
        if (prepared != count) {
            sql = statement(count);
            if (handle) {
                if (!(full ? *fullLite : *lastLite).prepare(sql, error))
                    return failed(*error);
            } else if (QSqlQuery &q = full ? *fullQt : *lastQt; !q.prepare(sql))
                return failed(errorText(q.lastError()));
            prepared = count;
        }
        bound.clear();
        // The callback appends to `bound`, so the rows lie one after another in it. Its own error
        // goes back unchanged, without the table name put in front.
        for (size_t r = start; r < end; ++r)
            if (!row(r, bound, error))
                return false;
        // Runs before binding and may change how many values there are: on PostgreSQL inserts,
        // rows times columns values become one for each column.
        if (reshape)
            reshape(bound, count);
        db.countStatement(sql);
        result.ids.clear();
        result.changed = 0;
        if (handle) {
            SqliteStatement &st = full ? *fullLite : *lastLite;
            if (!st.bind(bound, error))
                return failed(*error);
            if (!st.run(wantIds ? &result.ids : nullptr, error))
                return failed(*error);
            // SQLite reports the changes of the latest completed statement on the connection, so
            // this is read before anything else runs there.
            result.changed = sqlite3_changes64(handle);
        } else {
            QSqlQuery &q = full ? *fullQt : *lastQt;
            for (int at = 0; at < int(bound.size()); ++at)
                q.bindValue(at, bound[at]);
            if (!q.exec())
                return failed(errorText(q.lastError()));
            while (wantIds && q.next())
                result.ids.push_back(q.value(0).toLongLong());
            result.changed = q.numRowsAffected();
        }
        if (!done(result, count))
            return false;
    }
    return true;
}

// PostgreSQL: the rows of a chunk as one array a column, unnested into the
// table. Qt's driver writes every bound value into the statement's text as a
// literal, which the server parses back: a statement of thousands of values
// costs more there than the insert. Each element is the text a bound value
// would have been given as, cast to the column's type as the literal was.
QString arrayType(const Column &c)
{
    switch (c.type) {
    case FieldType::Numeric:
        // PostgreSQL refuses a precision below 1, hence the max. A width of 10 with 2 decimals
        // gives NUMERIC(10,2).
        return QStringLiteral("NUMERIC(%1,%2)").arg(std::max(c.width, 1)).arg(c.decimals);
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::Logical:
        return QStringLiteral("SMALLINT");
    case FieldType::General:
        return QStringLiteral("BYTEA");
    default:
        return QStringLiteral("TEXT");
    }
}

// Writes one element of a PostgreSQL array literal. A bare NULL is the null value, while the same
// word in quotes would be ordinary text, so text is always quoted and nulls never are. Quoting
// also keeps commas, braces and empty strings from being read as array syntax.
void appendElement(QString &out, const QVariant &v)
{
    const auto quoted = [&out](QStringView t) {
        out += u'"';
        qsizetype from = 0;
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t[i] == u'"' || t[i] == u'\\') {
                out += t.mid(from, i - from);
                out += u'\\';
                // The run restarts at the special character itself, so it is copied right after
                // its backslash: a"b comes out as "a\"b".
                from = i;
            }
        out += t.mid(from);
        out += u'"';
    };
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        out += QLatin1String("NULL");
        return;
    case QMetaType::QString: {
        const QString *t = static_cast<const QString *>(v.constData());
        // A null string is stored as NULL, an empty one as "".
        if (t->isNull())
            out += QLatin1String("NULL");
        else
            quoted(*t);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray *b = static_cast<const QByteArray *>(v.constData());
        if (b->isNull())
            out += QLatin1String("NULL");
        else
            quoted(QString(QLatin1String("\\x") + QLatin1String(b->toHex())));
        return;
    }
    case QMetaType::Bool:
        // Digits rather than true or false, because logical columns are cast from text to
        // SMALLINT.
        out += v.toBool() ? u'1' : u'0';
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        out += QString::number(v.toLongLong());
        return;
    default:
        if (v.isNull())
            out += QLatin1String("NULL");
        else
            quoted(v.toString());
        return;
    }
}

// The chunk's values, row after row, into one array literal a column.
void toArrays(QVariantList &bound, size_t rows, qsizetype columns)
{
    // Turns rows into columns: the values 1, a, 2, b of two rows with two columns become {1,2} and
    // {"a","b"}. The index below relies on every row having appended exactly `columns` values;
    // bindAll's size check ensures that for the catalogue forms.
    QVariantList arrays;
    arrays.reserve(columns);
    for (qsizetype c = 0; c < columns; ++c) {
        QString a;
        a.reserve(qsizetype(rows) * 12);
        a += u'{';
        for (size_t r = 0; r < rows; ++r) {
            if (r)
                a += u',';
            appendElement(a, bound[qsizetype(r) * columns + c]);
        }
        a += u'}';
        arrays << a;
    }
    bound = std::move(arrays);
}

// The catalogue columns of `fields`; false with the station's error.
bool fieldColumns(Database &db, QStringView table, const QStringList &fields, TableDef *def, QList<Column> *cols)
{
    // Failures are set on the database here, as no transaction has been opened yet. Callers go on
    // with def->name, the catalogue's name, rather than the name they were given.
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
    // Values are matched to columns by position alone, so a wrong count refuses the row before
    // anything is appended.
    if (values.size() != cols.size()) {
        *error = QStringLiteral("%1: %2 values for %3 fields").arg(table).arg(values.size()).arg(cols.size());
        return false;
    }
    for (qsizetype f = 0; f < cols.size(); ++f) {
        bool ok = true;
        // A value that normalizeValue refuses ends the whole batch, with the field and the value
        // as given in the message.
        const QVariant n = normalizeValue(cols[f], values[f], &ok);
        if (!ok) {
            *error = refusedValue(table, cols[f].name, values[f]);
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
    // A nested call finds the transaction open and joins it, leaving commit and rollback to the
    // outermost one.
    const bool own = !db.inTransaction();
    if (own && !db.transaction())
        return false;
    if (!write()) {
        if (own) {
            // Kept across the rollback, so that the caller reads why the write failed.
            const QString error = db.lastError();
            db.rollback();
            db.setError(error);
        }
        return false;
    }
    // With a transaction of its own, success means that the commit succeeded too.
    return !own || db.commit();
}

} // namespace

bool insertBoundRows(Database &db, const QString &table, const QList<Column> &columns, size_t rowCount,
                     const BoundRow &row, std::vector<qint64> *ids, QString *error)
{
    // An empty batch succeeds even with no columns, so this test comes before the next one.
    if (rowCount == 0)
        return true;
    if (columns.isEmpty()) {
        *error = table + QStringLiteral(": no fields to insert");
        return false;
    }
    QStringList names;
    for (const Column &c : columns)
        names << Database::quote(c.name);
    const QString one = u'(' + placeholders(columns.size()) + u')';
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(Database::quote(table), names.join(u','));
    // Two rows of two columns give INSERT INTO t (a,b) VALUES (?,?),(?,?) RETURNING "_recno".
    auto statement = [&](size_t rows) {
        return head + QStringList(qsizetype(rows), one).join(u',') + QStringLiteral(" RETURNING \"_recno\"");
    };
    std::vector<qint64> got;
    auto done = [&](const ChunkResult &r, size_t rows) {
        // The new ids, sorted, follow the VALUES list.
        if (r.ids.size() != rows) {
            *error = table + QStringLiteral(": row ids not returned");
            return false;
        }
        // Holds one chunk's ids. Chunks run in row order, so appending each sorted chunk keeps
        // `ids` in the order of the rows. After a failure `ids` may still hold those of earlier
        // chunks.
        got = r.ids;
        std::sort(got.begin(), got.end());
        if (ids)
            ids->insert(ids->end(), got.begin(), got.end());
        return true;
    };
    if (db.backend() == Backend::Postgres) {
        QStringList arrays, casts, aliases;
        // A text column and an integer column give SELECT CAST(u.c0 AS TEXT),CAST(u.c1 AS INTEGER)
        // FROM unnest(CAST(? AS TEXT[]),CAST(? AS TEXT[])). The elements travel as text and get
        // their column's type only in the select. The ordinality column n holds each element's
        // place and serves the ORDER BY.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            arrays << QStringLiteral("CAST(? AS TEXT[])");
            aliases << QStringLiteral("c%1").arg(i);
            casts << QStringLiteral("CAST(u.c%1 AS %2)").arg(i).arg(arrayType(columns[i]));
        }
        // The rows go in the arrays' order, so the new ids rise with them.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM unnest(%4) WITH ORDINALITY AS u(%5, n) "
                                           "ORDER BY u.n RETURNING \"_recno\"")
                                .arg(Database::quote(table), names.join(u','), casts.join(u','), arrays.join(u','),
                                     aliases.join(u','));
        const qsizetype width = columns.size();
        // The SQL is the same for any number of rows, since the arrays carry the count; the
        // statement callback can ignore its argument. Only as many values are bound as there are
        // columns, so the parameter limit doesn't decide the chunk size here.
        return runChunks(
            db, table, rowCount, kPostgresArrayRows, [&](size_t) { return sql; }, row, true, done, error,
            [width](QVariantList &bound, size_t rows) { toArrays(bound, rows, width); });
    }
    const size_t per = size_t(rowsPerStatement(db.backend(), int(columns.size())));
    return runChunks(db, table, rowCount, per, statement, row, true, done, error);
}

bool updateBoundRows(Database &db, const QString &table, const QList<Column> &columns, size_t rowCount,
                     const BoundRow &row, qint64 *changed, QString *error)
{
    // Set before the early return, so that a batch with nothing to do reports 0.
    if (changed)
        *changed = 0;
    if (rowCount == 0 || columns.isEmpty())
        return true;
    const Backend b = db.backend();
    const QString t = Database::quote(table);
    // The first mark of each row is its row id, so the callback has to append the id before the
    // values.
    QStringList sets, marks{b == Backend::Postgres ? QStringLiteral("CAST(? AS BIGINT)") : QStringLiteral("?")};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Both back ends name the columns of a VALUES list column1, column2 and so on. column1 is
        // the row id, so field 0 reads column2.
        sets << QStringLiteral("%1 = v.column%2").arg(Database::quote(columns[i].name)).arg(i + 2);
        marks << typedMark(columns[i], b);
    }
    const QString one = u'(' + marks.join(u',') + u')';
    // The new values as a VALUES list joined to the table by row id.
    auto statement = [&](size_t rows) {
        // One field and two rows give UPDATE t SET a = v.column2 FROM (VALUES (?,?),(?,?)) AS v
        // WHERE t."_recno" = v.column1. With a row id listed twice the table row would match two
        // value rows, and which one is used is not defined; hence the rule that ids differ.
        return QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS v WHERE %1.\"_recno\" = v.column1")
            .arg(t, sets.join(QStringLiteral(", ")), QStringList(qsizetype(rows), one).join(u','));
    };
    auto done = [&](const ChunkResult &r, size_t) {
        if (changed)
            *changed += r.changed;
        return true;
    };
    // The row id counts as a bound value too: three fields make 4 values a row, so 250 rows a
    // statement on SQLite.
    const size_t per = size_t(rowsPerStatement(b, int(columns.size()) + 1));
    return runChunks(db, table, rowCount, per, statement, row, false, done, error);
}

bool insertRows(Database &db, QStringView table, const QStringList &fields, const std::vector<QVariantList> &rows,
                std::vector<qint64> *ids)
{
    TableDef def;
    QList<Column> cols;
    if (!fieldColumns(db, table, fields, &def, &cols))
        return false;
    // Collected here first, so that the caller's list gets no ids of rows that were rolled back.
    std::vector<qint64> got;
    const bool ok = allOrNothing(db, [&] {
        // Without fields there is no VALUES list to build, so each row is inserted on its own with
        // no values given. An id of 0 means failure.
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
        // Must be set inside the lambda: allOrNothing reads the last error as soon as the lambda
        // returns false.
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
    // A row id given twice: its last values, as one statement a row would leave it.
    QHash<qint64, size_t> last;
    // A later index replaces an earlier one. For the row ids 7, 9, 7 the map holds 7 at 2 and 9 at
    // 1, and the loop below keeps the indexes 1 and 2, so each id is left once with its last
    // values.
    for (size_t i = 0; i < rows.size(); ++i)
        last.insert(rows[i].recno, i);
    std::vector<size_t> take;
    take.reserve(size_t(last.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        if (last.value(rows[i].recno) == i)
            take.push_back(i);
    return updateRows(
        db, table, fields, take.size(),
        [&](size_t k, RowUpdate &u) {
            u = rows[take[k]];
            return true;
        },
        changed);
}

bool updateRows(Database &db, QStringView table, const QStringList &fields, size_t rowCount,
                const std::function<bool(size_t k, RowUpdate &row)> &row, qint64 *changed)
{
    TableDef def;
    QList<Column> cols;
    if (!fieldColumns(db, table, fields, &def, &cols))
        return false;
    qint64 reached = 0;
    // One object is reused for all rows, so the callback has to set both the row id and the values
    // each time; what it leaves alone carries over from the row before.
    RowUpdate u;
    const bool ok = allOrNothing(db, [&] {
        QString error;
        if (updateBoundRows(
                db, def.name, cols, rowCount,
                [&](size_t r, QVariantList &bound, QString *e) {
                    if (!row(r, u)) {
                        *e = def.name + QStringLiteral(": a row could not be read");
                        return false;
                    }
                    // The id goes first, to match column1, and bindAll then appends the fields.
                    bound << u.recno;
                    return bindAll(db, def.name, cols, u.values, bound, e);
                },
                &reached, &error))
            return true;
        db.setError(error);
        return false;
    });
    // Chunks that ran before a failure have already been counted, so the count is given only on
    // success.
    if (changed)
        *changed = ok ? reached : 0;
    return ok;
}

bool insertRows(Database &db, QStringView table, const std::vector<QVariantMap> &rows, std::vector<qint64> *ids)
{
    std::vector<qint64> got;
    // The outer transaction spans all runs; the insertRows call for each run finds it open and
    // joins it, so a failure in a later run undoes the earlier ones as well.
    const bool ok = allOrNothing(db, [&] {
        for (size_t start = 0; start < rows.size();) {
            // A QMap gives keys() and values() in the same key order, so fields and values line
            // up.
            const QStringList fields = rows[start].keys();
            size_t end = start + 1;
            // Rows with the fields {a,b}, {a,b}, {a} make two runs. Only neighbours are joined,
            // which keeps the ids in the order of the rows; a batch that alternates between field
            // sets gets one statement a row.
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
