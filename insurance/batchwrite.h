#pragma once
// Forced writes of a batch by row id: a row known only by its id (its other
// values never read) whose listed fields the save writes, whatever they hold.
#include "database/cursor.h"

namespace qevra::insurance {

// A row of `recno` with every value unknown, made current.
inline void addStoredRow(db::Cursor &c, qint64 recno)
{
    c.addLoadedRow(recno, QList<QVariant>(c.fieldCount()));
    c.goTo(c.rowCount() - 1);
}

// The field of the current row is written by the save, even when its value
// looks like the unknown one (a 0 over a value never read).
inline void writeField(db::Cursor &c, int column, const QVariant &value)
{
    c.setValue(column, value);
    db::Cursor::Row &r = c.rows()[size_t(c.rowIndex(c.position()))];
    if (r.original.isEmpty()) {
        r.original = r.values;
        r.changed.assign(size_t(c.fieldCount()), false);
    }
    if (!r.values[column].isValid())
        r.values[column] = value;
    r.changed[size_t(column)] = true;
    if (r.state == db::Cursor::RowState::Unchanged)
        r.state = db::Cursor::RowState::Modified;
}

} // namespace qevra::insurance
