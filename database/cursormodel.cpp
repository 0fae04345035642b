/*
 * Shows a cursor's visible rows to Qt views and writes edits back through the cursor. A model row
 * is a visible position, which data() turns into an index of the raw rows, so deleted rows do not
 * appear. Reads leave the current row alone; an edit has to move it and put it back. Without a
 * cursor the table has no rows and no columns.
 */
#include "database/cursormodel.h"
#include "runtime/decimal.h"

namespace qevra::db {

CursorModel::CursorModel(Cursor *cursor, QObject *parent) : QAbstractTableModel(parent), m_cursor(cursor) {}

void CursorModel::setCursor(Cursor *cursor)
{
    beginResetModel();
    m_cursor = cursor;
    endResetModel();
}

void CursorModel::refresh()
{
    // The cursor has already changed by now; the empty reset makes the views drop their indexes
    // and read everything again.
    beginResetModel();
    endResetModel();
}

int CursorModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() || !m_cursor ? 0 : m_cursor->rowCount();
}

int CursorModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_cursor ? 0 : m_cursor->fieldCount();
}

QVariant CursorModel::data(const QModelIndex &index, int role) const
{
    if (!m_cursor || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int row = m_cursor->rowIndex(index.row());
    if (row < 0 || index.column() >= m_cursor->fieldCount())
        return {};
    const QVariant v = m_cursor->rows()[row].values[index.column()];
    if (role == Qt::EditRole)
        return v;
    return displayValue(m_cursor->columns()[index.column()], v, m_mode);
}

QVariant CursorModel::displayValue(const Column &c, const QVariant &v, datetext::Mode mode)
{
    switch (c.type) {
    case FieldType::Numeric:
        return Decimal::fromVariant(v).toString(c.decimals);
    case FieldType::Date:
        return datetext::format(v.toDate(), mode);
    case FieldType::Logical:
        return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case FieldType::General:
        return {};
    default:
        return v.toString();
    }
}

bool CursorModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_cursor || !index.isValid() || role != Qt::EditRole)
        return false;
    // setValue works on the current row, so the edited row is made current for the write.
    const int keep = m_cursor->position();
    m_cursor->goTo(index.row());
    const bool ok = m_cursor->setValue(index.column(), value);
    m_cursor->goTo(keep);
    if (ok)
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return ok;
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_cursor)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_cursor->fieldCount() ? m_cursor->columns()[section].name : QVariant();
    return section + 1;
}

Qt::ItemFlags CursorModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !m_cursor)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // With Buffering::None a column is editable whatever its updatable mark says.
    if (m_cursor->columns()[index.column()].updatable || m_cursor->buffering == Buffering::None)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace qevra::db
