#pragma once
// The locks one save or delete takes, released when it ends (committed or
// rolled back); a lock the station held before stays held.
//
//   db::HeldLocks locks(db.locks());
//   if (!locks.file(u"SATRAN"_s) || !locks.row(u"TRPLAN"_s, recno))
//       return refused;   // each try waited as lockWithin waits
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace qevra::db {

class LockManager;

class HeldLocks {
public:
    explicit HeldLocks(LockManager &locks) : m_locks(locks) {}
    ~HeldLocks();
    HeldLocks(const HeldLocks &) = delete;
    HeldLocks &operator=(const HeldLocks &) = delete;
    bool row(const QString &table, qint64 recno);
    // Over row locks of this station the file lock stays with them, until
    // the station unlocks the table.
    bool file(const QString &table);

private:
    LockManager &m_locks;
    QList<std::pair<QString, qint64>> m_rows;
    QStringList m_files;
};

} // namespace qevra::db
