/*
 * Maps the settings store's lock onto a file lock under one reserved name: the constructor retries
 * tryLock() through lockWithRetry(), and the destructor releases what is held under that name.
 */
#include "database/storelock.h"

#include "database/database.h"
#include "database/locks.h"

namespace qevra::db {

bool StoreLock::tryLock(Database &db) { return db.locks().tryLockFile(QString::fromUtf16(kName)); }

void StoreLock::unlock(Database &db) { db.locks().unlockAll(QString::fromUtf16(kName)); }

StoreLock::StoreLock(Database &db) : m_db(db)
{
    lockWithRetry([&] { return tryLock(db); }, QStringLiteral("S系統設定檔正由其他工作站存檔,請稍候重試"),
                  QStringLiteral("SAnother station is saving the settings, please try again"));
}

StoreLock::~StoreLock() { unlock(m_db); }

} // namespace qevra::db
