#pragma once
// The lock of the installation's settings store (sysinit.ovl), taken through
// the database so that every station sharing it sees it: a file lock on the
// reserved name _SYSINIT, waited for as a counter's lock is.
//
//   { db::StoreLock lock(db); env.saveChanges(changes); }
#include <QString>

namespace qevra::db {

class Database;

class StoreLock {
public:
    static constexpr const char16_t *kName = u"_SYSINIT";
    explicit StoreLock(Database &db);
    ~StoreLock();
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;
    // Without waiting: false when another station holds it.
    static bool tryLock(Database &db);
    static void unlock(Database &db);

private:
    Database &m_db;
};

} // namespace qevra::db
