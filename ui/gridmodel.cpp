/*
 * Shows chosen fields of a cursor, or of a GridRows object, as grid columns. m_fields maps each
 * grid column to a field index of the current source; source() turns a grid index into a field
 * index through it, and field() and setField() then go to the rows when m_rows is set, else to the
 * base cursor model. Whatever changes the source or the columns must rebuild the map with
 * mapFields. Change signals are given in grid columns, not in field numbers.
 */
#include "ui/gridmodel.h"

#include "runtime/decimal.h"
#include "runtime/runenv.h"

#include <QSignalBlocker>

namespace qevra::ui {

int GridRows::columnIndex(QStringView name) const
{
    const QList<db::Column> &c = columns();
    for (int i = 0; i < c.size(); ++i)
        if (c[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    // With names that differ just in case the first match wins; -1 means no such field.
    return -1;
}

GridModel::GridModel(db::Cursor *cursor, QList<GridColumn> columns, QObject *parent)
    : db::CursorModel(cursor, parent), m_columns(std::move(columns))
{
    setDateMode(run().dateMode());
    // Runs in the body because it needs m_columns filled.
    mapFields(cursor, nullptr);
}

void GridModel::mapFields(const db::Cursor *c, const GridRows *rows)
{
    // The list stays parallel to m_columns: a column without a field gets -1 and not a gap, so
    // later columns keep their places. Rows go before a cursor when both are given.
    m_fields.clear();
    for (const GridColumn &col : m_columns)
        m_fields << (rows ? rows->columnIndex(col.field) : c ? c->columnIndex(col.field.toLower()) : -1);
}

void GridModel::setCursor(db::Cursor *c)
{
    m_rows = nullptr;
    // The map is renewed before the base takes the cursor, so that a view reading the model from
    // then on finds the new cursor's fields and not the old indexes.
    mapFields(c, nullptr);
    db::CursorModel::setCursor(c);
}

void GridModel::setRows(GridRows *rows)
{
    m_rows = rows;
    // This count is what rowsChanged() compares with to tell changed values from added or removed
    // rows.
    m_rowsDrawn = rows ? rows->rowCount() : 0;
    mapFields(nullptr, rows);
    db::CursorModel::setCursor(nullptr);
}

void GridModel::rowsChanged()
{
    // With 10 rows drawn and 10 now, the cells are just reported as changed; with 12 now, the rows
    // are set again, because dataChanged cannot tell a view of new rows.
    if (!m_rows || m_rows->rowCount() != m_rowsDrawn) {
        setRows(m_rows);
        return;
    }
    if (m_rowsDrawn > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(m_rowsDrawn - 1, columnCount() - 1));
}

const db::Column *GridModel::fieldColumn(int column) const
{
    const int f = fieldIndex(column);
    if (f < 0)
        return nullptr;
    const QList<db::Column> *c = m_rows ? &m_rows->columns() : cursor() ? &cursor()->columns() : nullptr;
    // The pointer leads into the source's own column list, so it must not be kept past a change of
    // source.
    return c && f < c->size() ? &(*c)[f] : nullptr;
}

void GridModel::setColumns(QList<GridColumn> columns)
{
    // The number of columns may change, so views need a full reset. The mask and the decimals go
    // by column position and are left as they were.
    beginResetModel();
    m_columns = std::move(columns);
    mapFields(cursor(), m_rows);
    endResetModel();
}

void GridModel::setHeading(int column, const QString &heading)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].heading = heading;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::setEditable(bool on)
{
    if (on == m_editable)
        return;
    m_editable = on;
    // An empty grid has no valid corner cells to report, so nothing is sent then.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int GridModel::fieldIndex(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
}

bool GridModel::columnEditable(int column) const
{
    // With the mask "101" column 1 is closed, columns 0 and 2 are open, and so is column 3, which
    // lies beyond the mask. A column without a field stays closed whatever the mask says.
    return m_editable && fieldIndex(column) >= 0 && (column >= m_mask.size() || m_mask.at(column) != u'0');
}

bool GridModel::tickColumn(int column) const
{
    const db::Column *c = fieldColumn(column);
    return m_ticks && c && c->type == db::FieldType::Logical;
}

QModelIndex GridModel::source(const QModelIndex &index) const
{
    // An invalid grid index has column -1, which finds no field, so the result is invalid as well.
    // The index made here carries a field number as its column and is meant for field() and
    // setField(), not for views.
    const int f = fieldIndex(index.column());
    return f < 0 ? QModelIndex() : createIndex(index.row(), f);
}

QVariant GridModel::field(const QModelIndex &s, int role) const
{
    if (!m_rows)
        return db::CursorModel::data(s, role);
    // Rows answer just the display and edit roles; for others, such as alignment or colour, the
    // view falls back to its defaults.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || s.row() < 0 || s.row() >= m_rows->rowCount())
        return {};
    const QVariant v = m_rows->value(s.row(), s.column());
    return role == Qt::EditRole ? v : displayValue(m_rows->columns()[s.column()], v, dateMode());
}

bool GridModel::setField(const QModelIndex &s, const QVariant &value)
{
    if (!m_rows) {
        // setData says the change in the grid's columns, not the cursor's.
        const QSignalBlocker quiet(this);
        return db::CursorModel::setData(s, value, Qt::EditRole);
    }
    return s.isValid() && s.row() < m_rows->rowCount() && m_rows->setValue(s.row(), s.column(), value);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (!m_rows)
        return db::CursorModel::rowCount(parent);
    return parent.isValid() ? 0 : m_rows->rowCount();
}

int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    const QModelIndex s = source(index);
    // Tick columns come first: the box carries the value, and the display text is left empty so
    // that T or F does not stand beside it.
    if (s.isValid() && tickColumn(index.column())) {
        if (role == Qt::CheckStateRole)
            return field(s, Qt::EditRole).toBool() ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QVariant();
    }
    if (s.isValid() && role == Qt::DisplayRole && m_decimals.contains(index.column())) {
        const QVariant v = field(s, Qt::EditRole);
        if (v.metaType() == QMetaType::fromType<Decimal>()) {
            const Decimal d = v.value<Decimal>();
            const int places = m_decimals.value(index.column());
            // With 2 places, 12.5 equals its rounded value and shows as 12.50; 12.345 does not, so
            // it goes out unrounded.
            if (d.round(places) == d)
                return d.toString(places);
            return d.normalized().toString();
        }
    }
    return s.isValid() ? field(s, role) : QVariant();
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!columnEditable(index.column()))
        return false;
    if (role == Qt::CheckStateRole && tickColumn(index.column())) {
        // A partly checked state counts as off.
        const bool on = value.toInt() == Qt::Checked;
        if (!setField(source(index), on))
            return false;
        // Sent after the value is stored, so that slots which read the model on dataChanged or
        // ticked get the new value.
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
        emit ticked(index.row(), index.column(), on);
        return true;
    }
    const QModelIndex s = source(index);
    if (!s.isValid() || role != Qt::EditRole || !setField(s, value))
        return false;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section].heading) : QVariant();
    // An empty text keeps row numbers out of the vertical header.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString();
    return db::CursorModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A tick column does not get ItemIsEditable, so no text editor opens over the box.
    if (tickColumn(index.column()))
        return columnEditable(index.column()) ? f | Qt::ItemIsUserCheckable : f;
    if (columnEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QString displayText(const QVariant &v)
{
    // Dates and decimals are told by their exact type before the general toString(), which would
    // not follow the run's date mode; an invalid date gives an empty text.
    if (v.metaType() == QMetaType::fromType<QDate>()) {
        const QDate d = v.toDate();
        return d.isValid() ? run().dateText(d) : QString();
    }
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

} // namespace qevra::ui
