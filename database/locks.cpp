#include "database/locks.h"
#include "runtime/msgbox.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>

namespace qevra::db {

namespace {

// Items of a table: 0 open, 1 file, 2 + recno rows.
constexpr qint64 kOpenItem = 0;
constexpr qint64 kFileItem = 1;
qint64 rowItem(qint64 recno) { return 2 + recno; }

// This process as the stations' slots name it: machine, user, process.
StationName thisStation()
{
    return {QSysInfo::machineHostName(), qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")),
            QCoreApplication::applicationPid()};
}

class FileLocks : public LockBackend {
public:
    // The station takes the first free slot, held for its life, and writes
    // its name at the slot's place in the file.
    explicit FileLocks(std::unique_ptr<LockFile> f) : m_file(std::move(f))
    {
        for (int k = 0; k < kSlots && m_slot < 0; ++k)
            if (m_file->tryLock(slotOffset(k), true))
                m_slot = k;
        if (m_slot < 0)
            return;
        const StationName me = thisStation();
        QByteArray name = (QStringList{me.machine, me.user, QString::number(me.process)}.join(u'\t')).toUtf8();
        name.truncate(kNameSize - 1);
        name.append(QByteArray(kNameSize - name.size(), '\0'));
        m_file->write(quint64(m_slot) * kNameSize, name);
    }
    // Each table owns a window of 2^36 bytes of the lock file; the stations'
    // slots lie past every table's.
    static quint64 offset(quint32 table, qint64 item)
    {
        return (quint64(table & 0x3FFFFFF) << 36) + quint64(item & 0xFFFFFFFFFLL);
    }
    bool tryLock(quint32 table, qint64 item, bool exclusive) override
    {
        return m_file->tryLock(offset(table, item), exclusive);
    }
    void unlock(quint32 table, qint64 item) override { m_file->unlock(offset(table, item)); }
    // The locks name nobody: every other station with the database open.
    QStringList holders(quint32) override
    {
        QStringList out;
        for (int k = 0; k < kSlots; ++k) {
            if (k == m_slot || !m_file->heldElsewhere(slotOffset(k)))
                continue;
            const QList<QByteArray> parts = m_file->read(quint64(k) * kNameSize, kNameSize).split('\0').value(0).split('\t');
            StationName other;
            other.machine = QString::fromUtf8(parts.value(0));
            other.user = QString::fromUtf8(parts.value(1));
            other.process = parts.value(2).toLongLong();
            out << other.text();
        }
        return out;
    }

private:
    static constexpr int kSlots = 1024;
    static constexpr int kNameSize = 128;
    static quint64 slotOffset(int k) { return (quint64(1) << 62) + quint64(k); }
    std::unique_ptr<LockFile> m_file;
    int m_slot = -1;
};

class AdvisoryLocks : public LockBackend {
public:
    AdvisoryLocks(std::function<QSqlDatabase()> connection, quint32 scope) : m_connection(std::move(connection)), m_scope(scope) {}
    bool tryLock(quint32 table, qint64 item, bool exclusive) override
    {
        const qint64 k = key(table, item);
        const auto held = m_modes.constFind(k);
        if (held != m_modes.constEnd() && (*held || !exclusive))
            return true;
        if (!call(exclusive ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared", k))
            return false;
        if (held != m_modes.constEnd()) // converted: drop the shared hold
            call("pg_advisory_unlock_shared", k);
        m_modes.insert(k, exclusive);
        return true;
    }
    void unlock(quint32 table, qint64 item) override
    {
        const qint64 k = key(table, item);
        const auto held = m_modes.constFind(k);
        if (held == m_modes.constEnd())
            return;
        call(*held ? "pg_advisory_unlock" : "pg_advisory_unlock_shared", k);
        m_modes.remove(k);
    }

    bool retake() override
    {
        for (auto it = m_modes.cbegin(); it != m_modes.cend(); ++it)
            if (!call(*it ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared", it.key()))
                return false;
        return true;
    }

    // The server's other sessions holding an item of the table.
    QStringList holders(quint32 table) override
    {
        const qint64 k = key(table, 0);
        QSqlQuery q(m_connection());
        q.prepare(QStringLiteral("SELECT DISTINCT a.pid, COALESCE(host(a.client_addr), ''), a.usename FROM pg_locks l "
                                 "JOIN pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' "
                                 "AND CAST(l.classid AS BIGINT) = ? AND l.objsubid = 1 AND l.pid <> pg_backend_pid() "
                                 "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                                 "ORDER BY a.pid"));
        q.addBindValue(qint64(quint64(k) >> 32));
        QStringList out;
        if (!q.exec())
            return out;
        while (q.next()) {
            StationName s;
            s.machine = q.value(1).toString();
            s.user = q.value(2).toString();
            s.process = q.value(0).toLongLong();
            out << s.text();
        }
        return out;
    }

private:
    // 64-bit key: scope and table in the high half, the item in the low one.
    qint64 key(quint32 table, qint64 item) const
    {
        const quint64 high = quint64((table ^ (m_scope * 2654435761u)) & 0x7FFFFFFF);
        return qint64((high << 32) | quint64(item & 0xFFFFFFFF));
    }
    bool call(const char *function, qint64 k)
    {
        QSqlQuery q(m_connection());
        q.prepare(QStringLiteral("SELECT %1(?)").arg(QLatin1String(function)));
        q.addBindValue(k);
        return q.exec() && q.next() && q.value(0).toBool();
    }
    std::function<QSqlDatabase()> m_connection;
    quint32 m_scope;
    QHash<qint64, bool> m_modes; // held keys: true exclusive
};

quint32 fnv1a(const QByteArray &bytes)
{
    quint32 h = 2166136261u;
    for (const char ch : bytes) {
        h ^= quint8(ch);
        h *= 16777619u;
    }
    return h;
}

} // namespace

std::unique_ptr<LockBackend> fileLockBackend(const QString &lockFilePath, QString *error)
{
    auto f = LockFile::open(lockFilePath, error);
    if (!f)
        return nullptr;
    return std::make_unique<FileLocks>(std::move(f));
}

std::unique_ptr<LockBackend> advisoryLockBackend(std::function<QSqlDatabase()> connection, const QString &scope)
{
    return std::make_unique<AdvisoryLocks>(std::move(connection), fnv1a(scope.toUtf8()));
}

QString StationName::text() const
{
    QString t = QStringLiteral("工作站 %1").arg(machine.isEmpty() ? QStringLiteral("(本機)") : machine);
    if (!user.isEmpty())
        t += QStringLiteral(" 使用者 ") + user;
    if (process > 0)
        t += QStringLiteral(" 程序 %1").arg(process);
    return t;
}

quint32 LockManager::tableKey(const QString &table) { return fnv1a(table.toUpper().toUtf8()); }

LockManager::~LockManager()
{
    const QStringList tables = m_held.keys();
    for (const QString &t : tables)
        closeTable(t);
}

LockManager::Held &LockManager::held(const QString &table) { return m_held[table.toUpper()]; }

bool LockManager::openShared(const QString &table)
{
    Held &h = held(table);
    if (h.sharedOpens > 0 || h.exclusiveOpen) {
        ++h.sharedOpens;
        return true;
    }
    if (!m_backend->tryLock(tableKey(table), kOpenItem, false))
        return false;
    ++h.sharedOpens;
    return true;
}

bool LockManager::openExclusive(const QString &table)
{
    Held &h = held(table);
    if (h.exclusiveOpen)
        return true;
    if (!m_backend->tryLock(tableKey(table), kOpenItem, true))
        return false;
    h.exclusiveOpen = true;
    return true;
}

int LockManager::sharedOpens(const QString &table) const
{
    const auto it = m_held.constFind(table.toUpper());
    return it == m_held.constEnd() ? 0 : it->sharedOpens;
}

void LockManager::closeTable(const QString &table)
{
    const QString key = table.toUpper();
    if (!m_held.contains(key))
        return;
    unlockAll(table);
    Held &h = held(table);
    if (h.sharedOpens > 1 && !h.exclusiveOpen) {
        --h.sharedOpens;
        return;
    }
    if (h.exclusiveOpen || h.sharedOpens > 0)
        m_backend->unlock(tableKey(table), kOpenItem);
    m_held.remove(key);
}

bool LockManager::tryLockFile(const QString &table)
{
    Held &h = held(table);
    if (h.file)
        return true;
    if (!m_backend->tryLock(tableKey(table), kFileItem, true))
        return false;
    h.file = true;
    return true;
}

bool LockManager::tryLockRow(const QString &table, qint64 recno)
{
    Held &h = held(table);
    if (h.file || h.rows.contains(recno))
        return true;
    const quint32 t = tableKey(table);
    // A row lock holds the file item shared, so another station's file lock
    // and this one exclude each other.
    if (!h.fileShared) {
        if (!m_backend->tryLock(t, kFileItem, false))
            return false;
        h.fileShared = true;
    }
    if (!m_backend->tryLock(t, rowItem(recno), true)) {
        if (h.rows.isEmpty()) {
            m_backend->unlock(t, kFileItem);
            h.fileShared = false;
        }
        return false;
    }
    h.rows.insert(recno);
    return true;
}

void LockManager::unlockAll(const QString &table)
{
    const auto it = m_held.find(table.toUpper());
    if (it == m_held.end())
        return;
    Held &h = *it;
    const quint32 t = tableKey(table);
    for (const qint64 r : std::as_const(h.rows))
        m_backend->unlock(t, rowItem(r));
    h.rows.clear();
    if (h.file || h.fileShared)
        m_backend->unlock(t, kFileItem);
    h.file = false;
    h.fileShared = false;
}

void LockManager::unlockRow(const QString &table, qint64 recno)
{
    const auto it = m_held.find(table.toUpper());
    if (it == m_held.end() || !it->rows.contains(recno))
        return;
    const quint32 t = tableKey(table);
    m_backend->unlock(t, rowItem(recno));
    it->rows.remove(recno);
    if (it->rows.isEmpty() && it->fileShared && !it->file) {
        m_backend->unlock(t, kFileItem);
        it->fileShared = false;
    }
}

bool LockManager::holdsAny(const QString &table) const
{
    const auto it = m_held.constFind(table.toUpper());
    return it != m_held.constEnd() && (it->file || !it->rows.isEmpty());
}

bool LockManager::holdsFile(const QString &table) const
{
    const auto it = m_held.constFind(table.toUpper());
    return it != m_held.constEnd() && it->file;
}

bool LockManager::holdsRow(const QString &table, qint64 recno) const
{
    const auto it = m_held.constFind(table.toUpper());
    return it != m_held.constEnd() && (it->file || it->rows.contains(recno));
}

bool lockWithin(const std::function<bool()> &tryOnce, int patienceMs)
{
    QDeadlineTimer patience(patienceMs);
    do {
        if (tryOnce())
            return true;
        QThread::msleep(2);
    } while (!patience.hasExpired());
    return false;
}

void lockWithRetry(const std::function<bool()> &tryOnce, const QString &chinese, const QString &english,
                   int patienceMs)
{
    while (!lockWithin(tryOnce, patienceMs))
        msgbox(chinese, english);
}

} // namespace qevra::db
