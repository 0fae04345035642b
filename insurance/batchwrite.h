#pragma once
// Forced writes of a batch by row id: a row known only by its id (its other
// values never read) whose listed fields the save writes, whatever they hold.
#include "database/cursor.h"
#include "database/database.h"

#include <QSet>
#include <algorithm>

namespace qevra::insurance {

// A field of def as the batch's save writes it back to the same field.
inline db::Column savedColumn(const db::TableDef &def, const char *name)
{
    db::Column c = def.fields[def.indexOf(QString::fromLatin1(name))];
    c.updatable = true;
    c.targetField = c.name;
    return c;
}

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

// Inside the save's transaction: rows another station deleted since the load
// are left out (one statement per table), so that the rest is written and
// the employee who is gone simply gets no write.
inline bool dropVanished(db::Database &db, db::Cursor &c)
{
    qint64 lo = 0, hi = 0;
    for (const db::Cursor::Row &r : c.rows())
        if (r.recno > 0) {
            lo = lo ? std::min(lo, r.recno) : r.recno;
            hi = std::max(hi, r.recno);
        }
    if (!hi)
        return true;
    const std::optional<db::Cursor> ids =
        db.query(QStringLiteral("SELECT \"_recno\" FROM %1 WHERE \"_recno\" >= ? AND \"_recno\" <= ?")
                     .arg(db::Database::quote(c.baseTable)),
                 {lo, hi});
    if (!ids)
        return false;
    QSet<qint64> present;
    for (const db::Cursor::Row &r : ids->rows())
        present.insert(r.recno);
    auto &rows = c.rows();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const db::Cursor::Row &r) { return r.recno > 0 && !present.contains(r.recno); }),
               rows.end());
    c.invalidate();
    return true;
}

} // namespace qevra::insurance
