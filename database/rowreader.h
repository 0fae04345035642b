#pragma once
// Rows of a query one at a time, read through the back end's own interface
// (sqlite3; on PostgreSQL a server cursor fetched 2,000 rows at a time, the
// next 2,000 asked for while these are used) and
// typed by the columns given, with the values Database::query would hold, but
// no Cursor: for batches that read many rows once and keep only what they
// make of them.
//
//   db::RowReader r(db, u"SELECT salesno, payprice FROM \"SAITEM\" WHERE sitemno = ?"_s, {code},
//                   {salesnoColumn, paypriceColumn});
//   while (r.next())
//       total[r.text(0)] += r.number(1);
//   if (!r.ok()) ... r.error()                  // also the station's lastError()
//
// One column a result column, in order. Parameters as Database::query binds
// them (a null text as ''). The statement counts as the station's. Several
// readers may be open at once, with the station's other statements between
// their rows, on SQLite and inside a transaction of the station on
// PostgreSQL; outside one, a PostgreSQL reader reads in a read-only
// transaction of its own until its rows end: read to the end, or let the
// reader go, before the station writes.
//
// Streamed: for a statement read to its end with no other statement of the
// station between its rows. On PostgreSQL a plain query whose rows come one
// at a time (single-row mode), which the server may run in parallel (a
// cursor's never is); a statement of the station before the last row takes
// the rest of the rows and the reader fails.
#include "database/tabledef.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3_stmt;

namespace qevra::db {

class Database;

class RowReader {
public:
    enum class Mode { Fetched, Streamed };
    RowReader(Database &db, const QString &sql, const QVariantList &params, QList<Column> columns,
              Mode mode = Mode::Fetched);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // The next row; false past the last or on failure (see ok()).
    bool next();
    bool ok() const;
    const QString &error() const;
    // No more rows are read: a streamed read on PostgreSQL outside a
    // transaction is cancelled on the server, not read to its end.
    void stop();

    int columnCount() const { return int(m_columns.size()); }
    const QList<Column> &columns() const { return m_columns; }

    // The value of a column of the current row as Database::query holds it
    // (Database::readValue), and the same without a variant for the column's
    // own type: text of a character or memo column, number of a numeric,
    // date, integer, logical.
    QVariant value(int column) const;
    QString text(int column) const;
    Decimal number(int column) const;
    QDate date(int column) const;
    int integer(int column) const;
    qint64 integer64(int column) const;   // a row id
    bool logical(int column) const;
    bool isNull(int column) const;
    // A numeric column's value in whole units of its scale, number(i).units()
    // without making the Decimal: for sums.
    __int128 units(int column) const;
    // units() of `count` columns from `first` added into sum[0..count-1]: a
    // row's many sums in one call.
    void addUnits(int first, int count, __int128 *sum) const;
    // The stored text of a column of the current row as its bytes (UTF-8,
    // valid until the next row), before any cut or trim; false when the
    // column holds no text (null, a number). Equal bytes give equal
    // text(column): for telling rows apart without making their texts.
    bool bytes(int column, const char **p, int *n) const;

    class Source;

private:
    Database &m_db;
    QList<Column> m_columns;
    std::unique_ptr<Source> m_source;
    sqlite3_stmt *m_lite = nullptr;   // on SQLite: the statement, read without the source's indirection
};

} // namespace qevra::db
