/*
 * Works over the visible rows of a grid's cursor: one pass rewrites a field in capitals, one marks
 * blank rows deleted, and one looks for a repeated value without moving the current row.
 */
#include "database/cursorcodes.h"

#include "database/cursor.h"

#include <QSet>

#include <algorithm>

namespace qevra::db {

namespace {
QString textAt(const Cursor &rows, int position, int column)
{
    return rows.rows()[size_t(rows.rowIndex(position))].values.value(column).toString();
}
} // namespace

void upperCaseField(Cursor &rows, QStringView field)
{
    const int column = rows.columnIndex(field);
    if (column < 0)
        return;
    const int keep = rows.position();
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QString code = textAt(rows, i, column);
        if (code != code.toUpper() && rows.goTo(i))
            rows.setValue(column, code.toUpper());
    }
    // False when the cursor stood past the last row; it then ends on the first one.
    if (!rows.goTo(keep))
        rows.first();
}

void dropBlankField(Cursor &rows, QStringView field)
{
    const int keep = rows.position();
    rows.first();
    while (!rows.eof()) {
        // A deleted row leaves the visible rows, so the next one moves into the current position;
        // skipping as well would pass over it unchecked.
        if (rows.value(field).toString().trimmed().isEmpty())
            rows.markDeleted();
        else
            rows.skip(1);
    }
    if (rows.rowCount() > 0)
        rows.goTo(std::clamp(keep, 0, rows.rowCount() - 1));
}

QString firstDuplicate(const Cursor &rows, QStringView field)
{
    const int column = rows.columnIndex(field);
    if (column < 0)
        return {};
    QSet<QString> seen;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QString code = textAt(rows, i, column).trimmed();
        if (code.isEmpty())
            continue;
        if (seen.contains(code))
            return code;
        seen.insert(code);
    }
    return {};
}

} // namespace qevra::db
