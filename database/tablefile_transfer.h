#pragma once
// Rows between tables and table files, matched by field name.
//
//   TransferResult r = appendFromTableFile(*db, u"ADDR", path);    // a table file
//   r = appendFromTable(*db, u"SALES", *bak, u"SALES");            // another database
//   r = copyToTableFile(*db, u"SALES", path, {"salesno", "name"}); // by field list
//   if (!r.ok()) msgbox("W" + r.error.chinese, "W" + r.error.english);
//
// An append fills each field of the target from the source field of the same
// name; fields the source lacks start empty (blanks, zero, the empty date,
// false, an empty memo), fields the target lacks are dropped, rows marked
// deleted are skipped. Values are converted to the target's type and cut or
// rounded to its width and scale; a value that cannot be converted, or a
// number that does not fit, fails the append. All rows go in one
// transaction: a failure appends nothing.
#include "database/cursor.h"
#include "database/tablefile.h"

#include <QStringList>

namespace qevra::db {

class Database;

struct TransferResult {
    qint64 rows = 0;           // rows appended, or written to the file
    qint64 skippedDeleted = 0; // rows of the source marked deleted, left out
    QStringList filled;        // target fields taken from the source
    QStringList emptied;       // target fields the source lacks
    QStringList dropped;       // source fields the target lacks
    bool sourceMissing = false; // the source file or table does not exist
    TableFileError error;
    bool ok() const { return error.isEmpty(); }
};

// Appends the live rows of a table file into `table` (a table of the
// catalogue or a work table of the station).
TransferResult appendFromTableFile(Database &db, QStringView table, const QString &path);
// A number outside its field's range: refused (what comes from outside), or
// kept as the source holds it (a restore of what an installation held: SQLite
// stored such numbers; a server refuses them with its own error).
enum class WideNumbers { Refuse, Keep };

// Appends the rows of `sourceTable` in the database `source` (the bak copy,
// another data folder), whatever structure that table has there.
TransferResult appendFromTable(Database &db, QStringView table, Database &source, QStringView sourceTable,
                               WideNumbers wide = WideNumbers::Refuse);
// Appends the visible rows of a cursor, in its order.
TransferResult appendFromCursor(Database &db, QStringView table, const Cursor &source);

// Writes the visible rows of a cursor, in its order, to a table file with the
// fields named in `fields` in that order (empty: every field). Replaces an
// existing file.
TransferResult copyToTableFile(const Cursor &source, const QString &path, const QStringList &fields = {});
// The rows of a query, typed by `columns` (one a result column: the file's
// fields), read and written one at a time.
TransferResult copyToTableFile(Database &db, const QString &sql, const QVariantList &params,
                               const QList<Column> &columns, const QString &path);
// The same for a table, in the order of `tag` (empty: as stored).
TransferResult copyToTableFile(Database &db, QStringView table, const QString &path,
                               const QStringList &fields = {}, QStringView tag = {});

// A value of any field type (or as a back end returns it) brought to a
// column of another type: numbers and dates as text, text as numbers or
// dates, logicals as 1/0 and back. ok=false when the value cannot be
// converted or does not fit the column.
QVariant convertForColumn(const Column &column, const QVariant &value, bool *ok = nullptr);

} // namespace qevra::db
