#pragma once
// Many rows in few statements: inserts of several rows a statement, and
// updates by row id of several rows a statement, with bound values only, in
// chunks under each back end's limit of bound values (inserts on PostgreSQL
// bind one array of values a column instead). For batches that would
// otherwise write one row a statement.
//
//   std::vector<qint64> ids;
//   db::insertRows(db, u"PAYMV", {"tradeno", "salesno", "nsalaryb"},
//                  {{"P00001", "E001", amount}, ...}, &ids);        // ids in the rows' order
//   db::updateRows(db, u"SAITEM", {"payprice"}, {{recno, {amount}}, ...});
//
// Values are normalised and bound as Database::insertRow and updateRow do.
// A call writes all its rows or none: in the caller's transaction (a failure
// leaves what earlier chunks wrote to the caller's rollback), or in one of
// its own when none is open; a value out of range refuses it. The bound
// forms below run inside the caller's transaction. Updates are forced (no check of the stored values) and, like updateRow,
// skip a row id that is not there; a row id given twice takes its last
// values. The number of rows the updates reached comes back in `changed`.
#include "database/cursor.h"

#include <QStringList>
#include <QVariantMap>
#include <QVariantList>

#include <functional>
#include <vector>

namespace qevra::db {

class Database;
enum class Backend;

// Bound values one statement may carry: SQLite's default build limit since
// 3.32 (Debian's build allows 250,000), PostgreSQL's protocol limit.
constexpr int kSqliteParameterLimit = 32766;
constexpr int kPostgresParameterLimit = 65535;
int parameterLimit(Backend backend);

// Rows of `perRow` bound values a multi-row statement carries: within the
// limit, and short on SQLite, where long statements cost more a row.
int rowsPerStatement(Backend backend, int perRow);

// A placeholder typed for PostgreSQL, where values in a VALUES list outside an
// insert would otherwise be taken as text.
QString typedMark(const Column &c, Backend b);

// The bound values of row `row` of a batch (Database::bindValue's output),
// appended to `bound`; false with `error` refuses the batch.
using BoundRow = std::function<bool(size_t row, QVariantList &bound, QString *error)>;

// Inserts `rowCount` rows into `table`'s `columns` (catalogue names), their
// values from `row`; the new rows' ids in the rows' order into `ids`.
bool insertBoundRows(Database &db, const QString &table, const QList<Column> &columns, size_t rowCount,
                     const BoundRow &row, std::vector<qint64> *ids, QString *error);

// Sets `columns` of `rowCount` rows by row id: `row` appends the row id, then
// the bound values. Row ids must differ. The rows reached into `changed`.
bool updateBoundRows(Database &db, const QString &table, const QList<Column> &columns, size_t rowCount,
                     const BoundRow &row, qint64 *changed, QString *error);

struct RowUpdate {
    qint64 recno = 0;
    QVariantList values;   // in the order of the fields
};

// The catalogue forms: field names of the table, values as Database::insertRow
// takes them. The error is the station's lastError().
bool insertRows(Database &db, QStringView table, const QStringList &fields, const std::vector<QVariantList> &rows,
                std::vector<qint64> *ids = nullptr);
bool updateRows(Database &db, QStringView table, const QStringList &fields, const std::vector<RowUpdate> &rows,
                qint64 *changed = nullptr);
// The same for `rowCount` rows made one at a time by `row` (k from 0 up),
// for a batch that holds no list of them; row ids must differ.
bool updateRows(Database &db, QStringView table, const QStringList &fields, size_t rowCount,
                const std::function<bool(size_t k, RowUpdate &row)> &row, qint64 *changed = nullptr);
// Rows as Database::insertRow takes them, by field name; consecutive rows of
// the same fields share statements.
bool insertRows(Database &db, QStringView table, const std::vector<QVariantMap> &rows,
                std::vector<qint64> *ids = nullptr);

} // namespace qevra::db
