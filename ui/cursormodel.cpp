/*
 * Presents the visible rows of a cursor to Qt's views as a flat, read-only table. reload looks up
 * the field index for each grid column, and data combines those indexes with the cursor's own row
 * mapping. The cursor is held by plain pointer and may be null, which gives no rows.
 */
#include "ui/cursormodel.h"

#include "runtime/decimal.h"
#include "runtime/runenv.h"

namespace qevra::ui {

CursorModel::CursorModel(db::Cursor *cursor, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_cursor(cursor), m_columns(std::move(columns))
{
    reload();
}

void CursorModel::setCursor(db::Cursor *cursor)
{
    m_cursor = cursor;
    reload();
}

void CursorModel::reload()
{
    beginResetModel();
    m_fields.clear();
    // One entry per grid column, in the same order; data leaves a column with a negative index
    // empty.
    for (const GridColumn &c : m_columns)
        m_fields << (m_cursor ? m_cursor->columnIndex(c.field) : -1);
    endResetModel();
}

int CursorModel::fieldIndex(int column) const { return column >= 0 && column < m_fields.size() ? m_fields[column] : -1; }

int CursorModel::rowCount(const QModelIndex &parent) const
{
    // A table row has no children, so a valid parent reports no rows.
    return parent.isValid() || !m_cursor ? 0 : m_cursor->rowCount();
}

int CursorModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QString CursorModel::displayText(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<QDate>()) {
        const QDate d = v.toDate();
        return d.isValid() ? run().dateText(d) : QString();
    }
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    if (v.metaType() == QMetaType::fromType<bool>())
        return v.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    return v.toString();
}

QVariant CursorModel::data(const QModelIndex &index, int role) const
{
    if (!m_cursor || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int f = fieldIndex(index.column());
    // The view counts visible rows; rowIndex turns that number into a position in rows().
    const int ri = m_cursor->rowIndex(index.row());
    if (f < 0 || ri < 0)
        return {};
    const QVariant &v = m_cursor->rows()[size_t(ri)].values[f];
    // Editors get the raw value, so a date stays a date there.
    return role == Qt::DisplayRole ? QVariant(displayText(v)) : v;
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section].heading) : QVariant();
    return QVariant();
}

} // namespace qevra::ui
