/*
 * Takes row and file locks for one operation and releases in the destructor those it recorded; a
 * lock the station already holds counts as granted and is not recorded.
 */
#include "database/heldlocks.h"

#include "database/locks.h"

namespace qevra::db {

HeldLocks::~HeldLocks()
{
    for (const auto &[table, recno] : m_rows)
        m_locks.unlockRow(table, recno);
    for (const QString &table : std::as_const(m_files))
        m_locks.unlockAll(table);
}

bool HeldLocks::row(const QString &table, qint64 recno)
{
    if (m_locks.holdsRow(table, recno))
        return true;
    if (!lockWithin([&] { return m_locks.tryLockRow(table, recno); }))
        return false;
    m_rows.append({table, recno});
    return true;
}

bool HeldLocks::file(const QString &table)
{
    if (m_locks.holdsFile(table))
        return true;
    // Recorded tables are released through unlockAll, so one that already has row locks is left
    // off.
    const bool holdsRows = m_locks.holdsAny(table);
    if (!lockWithin([&] { return m_locks.tryLockFile(table); }))
        return false;
    if (!holdsRows)
        m_files << table;
    return true;
}

} // namespace qevra::db
