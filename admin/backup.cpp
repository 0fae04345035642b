#include "admin/backup.h"

#include "database/catalogue.h"
#include "database/databasecopy.h"
#include "database/locks.h"
#include "database/maintenance.h"
#include "database/storelock.h"
#include "runtime/msgbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qevra::admin {

namespace {

const QString kDatabaseFile = QStringLiteral("zq.db");
const QString kStoreFile = QStringLiteral("sysinit.ovl");

bool askFirst() { return askKeepFirst(QStringLiteral("Y請確定其他人員已離開系統，以免造成資料的流失")) == button::Yes; }

// A box's folder: trimmed, backslashes as separators allowed; empty when blank.
QString folderOf(const QString &box)
{
    QString f = box.trimmed();
    f.replace(u'\\', u'/');
    return f;
}

QString canonical(const QString &folder) { return QFileInfo(folder).canonicalFilePath(); }

// True when one folder is the other or lies inside it.
bool overlapping(const QString &a, const QString &b)
{
    const QString x = canonical(a) + u'/', y = canonical(b) + u'/';
    return x.startsWith(y) || y.startsWith(x);
}

// Moves every file of `staging` into `target`, each replacing its namesake
// by rename; the staging folder goes. False (the rest staying staged) on failure.
bool moveInto(const QString &staging, const QString &target, QString *error)
{
    for (const QFileInfo &f : QDir(staging).entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString to = QDir(target).filePath(f.fileName());
        const QString old = to + QStringLiteral(".qevra-old");
        QFile::remove(old);
        const bool had = QFileInfo::exists(to);
        if (had && !QFile::rename(to, old)) {
            *error = to;
            return false;
        }
        if (!QFile::rename(f.absoluteFilePath(), to)) {
            if (had)
                QFile::rename(old, to);
            *error = to;
            return false;
        }
        QFile::remove(old);
    }
    QDir(staging).removeRecursively();
    return true;
}

// What one direction says when it refuses its folders.
struct FolderMessages {
    QString sourceMissing, targetMissing, overlap;
};

// Asks first, then checks both boxes; false (the refusal
// shown) when the run must not go on, else the two folders.
bool checkFolders(const BackupSetup &setup, const QString &sourceBox, const QString &targetBox,
                  const FolderMessages &m, QString *source, QString *target)
{
    if (!askFirst())
        return false;
    *source = folderOf(sourceBox);
    *target = folderOf(targetBox);
    if (source->isEmpty() || target->isEmpty()) {
        msgbox(QStringLiteral("W 目錄不可為空白，請輸入"));
        return false;
    }
    if (!QFileInfo(*source).isDir()) {
        msgbox(m.sourceMissing);
        return false;
    }
    if (!QFileInfo(*target).isDir()) {
        msgbox(m.targetMissing);
        return false;
    }
    if (overlapping(*source, *target)) {
        msgbox(m.overlap);
        return false;
    }
    return true;
}

} // namespace

QString DataBackup::dataBox() const { return QDir::toNativeSeparators(QDir(m_setup.workDir).filePath(QStringLiteral("data"))) + QDir::separator(); }
QString DataBackup::bakBox() const { return QDir::toNativeSeparators(QDir(m_setup.workDir).filePath(QStringLiteral("bak"))) + QDir::separator(); }

DataBackup::Outcome DataBackup::backup(const QString &sourceBox, const QString &targetBox)
{
    QString source, target;
    if (!checkFolders(m_setup, sourceBox, targetBox,
                      {QStringLiteral("W 資料庫來源目錄不存在，請先建立"), QStringLiteral("W 資料庫存放目錄不存在，請先建立"),
                       QStringLiteral("W 資料存放目錄不可與資料庫來源目錄相同或在其中")},
                      &source, &target))
        return Outcome::Refused;
    const QString shown = sourceBox.trimmed();
    auto inUse = [&] {
        msgbox(QStringLiteral("S ") + shown + QStringLiteral("資料被暫用，請確定其他人都退出系統"));
        return Outcome::Failed;
    };
    const bool sqlite = m_setup.database.backend == db::Backend::Sqlite;
    const QString dbFile = QDir(source).filePath(kDatabaseFile);
    if (sqlite && !QFileInfo::exists(dbFile))
        return inUse();
    const QString staging = canonical(target) + QStringLiteral(".qevra-new");
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging))
        return inUse();
    QString error;
    bool ok = false;
    {
        // On a server the live database, whatever folder is typed; the copy goes beside its files.
        std::unique_ptr<db::Database> from =
            db::Database::open(sqlite ? db::ConnectionSettings::sqlite(dbFile) : m_setup.database, &error);
        ok = from && db::copyDataFolder(*from, dbFile, staging, &error);
    }
    const QString store = QDir(m_setup.workDir).filePath(kStoreFile);
    if (ok && QFileInfo::exists(store)) {
        QFile::remove(QDir(staging).filePath(kStoreFile));
        ok = QFile::copy(store, QDir(staging).filePath(kStoreFile));
    }
    if (!ok || !moveInto(staging, target, &error)) {
        QDir(staging).removeRecursively();
        return inUse();
    }
    msgbox(QStringLiteral("S 資料庫備份完成，請重新進入系統"));
    return Outcome::Done;
}

DataBackup::Outcome DataBackup::restore(const QString &sourceBox, const QString &targetBox)
{
    QString source, target;
    if (!checkFolders(m_setup, sourceBox, targetBox,
                      {QStringLiteral("W 資料庫存放目錄不存在，請先建立"), QStringLiteral("W 資料庫還原目錄不存在，請先建立"),
                       QStringLiteral("W 資料庫還原目錄不可與資料存放目錄相同或在其中")},
                      &source, &target))
        return Outcome::Refused;
    const QString shown = sourceBox.trimmed();
    auto inUse = [&] {
        msgbox(QStringLiteral("W ") + shown + QStringLiteral("資料被暫用，請確定其他人都退出系統"));
        return Outcome::Failed;
    };
    const QString live = QDir(target).filePath(kDatabaseFile);
    const QString backupFile = QDir(source).filePath(kDatabaseFile);
    const QString restored = live + QStringLiteral(".qevra-restore");
    const QString replaced = live + QStringLiteral(".qevra-replaced");
    QString error;

    // The backup must open and hold every catalogue table the live database has.
    std::unique_ptr<db::Database> from = QFileInfo::exists(backupFile)
                                             ? db::Database::open(db::ConnectionSettings::sqlite(backupFile), &error)
                                             : nullptr;
    const bool sqlite = m_setup.database.backend == db::Backend::Sqlite;
    std::unique_ptr<db::Database> here =
        db::Database::open(sqlite ? db::ConnectionSettings::sqlite(live) : m_setup.database, &error);
    bool valid = from && here;
    for (const db::TableSpec *t : db::applicationTables()) {
        if (!valid)
            break;
        const QString name = QString::fromLatin1(t->name);
        valid = !here->tableExists(name) || from->tableExists(name);
    }
    if (!valid) {
        msgbox(QStringLiteral("W 資料存放目錄的資料庫無法開啟或不完整，未還原"));
        return Outcome::Refused;
    }

    if (m_setup.closeDatabases)
        m_setup.closeDatabases();
    // Exclusive use, as the structure update takes it: no other station.
    bool alone = here->locks().openExclusive(QStringLiteral("ZQ"));
    for (const db::TableSpec *t : db::applicationTables())
        alone = alone && here->locks().openExclusive(QString::fromLatin1(t->name));
    if (!alone) {
        msgbox(QStringLiteral("W本系統目前有使用使用中,請使用者離線後,再執行"));
        return Outcome::Refused;
    }

    // SQLite: the backup's database in a consistent copy beside the live one, then one rename.
    QFile::remove(restored);
    if (sqlite) {
        if (!db::backupDatabase(*from, restored, &error))
            return inUse();
        from.reset();
    }
    // The store back first, under its lock: a failure leaves the data as it was.
    const QString storeBackup = QDir(source).filePath(kStoreFile);
    if (QFileInfo::exists(storeBackup)) {
        db::StoreLock lock(*here);
        const QString store = QDir(m_setup.workDir).filePath(kStoreFile);
        const QString staged = store + QStringLiteral(".qevra-restore");
        QFile::remove(staged);
        const bool ok = QFile::copy(storeBackup, staged);
        if (!ok || !(QFile::remove(store) || !QFileInfo::exists(store)) || !QFile::rename(staged, store)) {
            QFile::remove(staged);
            QFile::remove(restored);
            return inUse();
        }
    }
    if (!sqlite) {
        // The restored schema swapped in while this connection holds exclusive use.
        const bool ok = db::restoreDatabase(*here, *from, &error);
        from.reset();
        here.reset();
        if (!ok)
            return inUse();
    } else {
        // Connections of this routine closed before the files move (the locks go with them).
        here.reset();
        QFile::remove(replaced);
        if (!QFile::rename(live, replaced)) {
            QFile::remove(restored);
            return inUse();
        }
        if (!QFile::rename(restored, live)) {
            QFile::rename(replaced, live);
            QFile::remove(restored);
            return inUse();
        }
        for (const char *j : {"-wal", "-shm", "-journal"})
            QFile::remove(live + QLatin1String(j));
    }
    // The backup's other files (not its database, store or journals).
    for (const QFileInfo &f : QDir(source).entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString n = f.fileName();
        if (n.startsWith(kDatabaseFile) || n == kStoreFile || f.suffix() == QLatin1String("lck"))
            continue;
        const QString to = QDir(target).filePath(n);
        const QString staged = to + QStringLiteral(".qevra-restore");
        QFile::remove(staged);
        if (!QFile::copy(f.absoluteFilePath(), staged) || (QFileInfo::exists(to) && !QFile::remove(to))
            || !QFile::rename(staged, to)) {
            inUse();
            break;
        }
    }
    QFile::remove(QDir(target).filePath(kStoreFile));
    QFile::remove(replaced);
    msgbox(QStringLiteral("W 資料庫還原成功，請重新進入系統"));
    return Outcome::EndRun;
}

} // namespace qevra::admin
