/*
 * Lets a report read a cursor by row number and field name, with names trimmed and lower-cased
 * before lookup.
 */
#include "output/cursorrows.h"

namespace qevra::output {

QStringList CursorRows::fieldNames() const
{
    QStringList names;
    for (const db::Column &c : m_cursor.columns())
        names << c.name;
    return names;
}

QVariant CursorRows::value(int row, const QString &field) const
{
    const int c = m_cursor.columnIndex(field.trimmed().toLower());
    if (c < 0 || row < 0 || row >= m_cursor.rowCount())
        return {};
    // rowIndex turns a position in cursor order into an index into the stored rows.
    return m_cursor.rows()[size_t(m_cursor.rowIndex(row))].values.value(c);
}

bool CursorRows::hasField(const QString &field) const
{
    return m_cursor.columnIndex(field.trimmed().toLower()) >= 0;
}

} // namespace qevra::output
