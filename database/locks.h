#pragma once
// Locks of one station on the tables it opens.
//
// Every opened table holds a shared "open" lock, so an exclusive open sees
// other stations. A file lock keeps every other station from locking the
// table or any of its rows; a row lock keeps every other station from
// locking that row or the table. Several rows may be locked at once, and a
// lock the station already holds is granted again at once. Locks end with
// unlockAll (unlockdb), with closeTable, and with the process.
//
// Back ends: SQLite through operating-system byte-range locks on the lock
// file "<database>.lck" (open-file-description locks on Linux, so every
// station has its own; LockFileEx on Windows); PostgreSQL through session
// advisory locks, named by the database and schema the server says the
// connection reached (never by the connection's text).
//
// Who holds what (otherStations): on PostgreSQL the server's sessions that
// hold the table's items; on SQLite, whose locks name no process, every other
// station that has the database open, each having written its machine, user
// and process into a slot of the lock file that it holds locked.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSqlDatabase;

namespace qevra::db {

// One lockable item: a table namespace and an item within it
// (0 = open, 1 = file, 2 + recno = row).
class LockBackend {
public:
    virtual ~LockBackend() = default;
    // Non-blocking; a shared hold of the same item is converted to exclusive.
    virtual bool tryLock(quint32 table, qint64 item, bool exclusive) = 0;
    // Releases the item, whatever mode it is held in.
    virtual void unlock(quint32 table, qint64 item) = 0;
    // Takes again, in their modes, the items held, after the connection
    // holding them was opened anew; false when one is refused.
    virtual bool retake() { return true; }
    // The other stations holding `table`'s items, or (where the locks name
    // nobody) having the database open, as the clerk is told them.
    virtual QStringList holders(quint32 /*table*/) { return {}; }
};

// A station as the clerk is told it: "工作站 PC-2 使用者 amy 程序 1234".
struct StationName {
    QString machine, user;
    qint64 process = 0;
    QString text() const;
};

// Byte-range locks on a file, one byte per item (portable interface; the
// implementations live in lockfile_posix.cpp and lockfile_win.cpp).
class LockFile {
public:
    virtual ~LockFile() = default;
    static std::unique_ptr<LockFile> open(const QString &path, QString *error);
    // Non-blocking; converts a held shared lock to exclusive when asked.
    virtual bool tryLock(quint64 offset, bool exclusive) = 0;
    virtual void unlock(quint64 offset) = 0;
    // Whether another holder has a lock on the byte (nothing is taken).
    virtual bool heldElsewhere(quint64 offset) = 0;
    // The file's content (the stations' names), at an offset.
    virtual bool write(quint64 offset, const QByteArray &bytes) = 0;
    virtual QByteArray read(quint64 offset, int size) = 0;
};

std::unique_ptr<LockBackend> fileLockBackend(const QString &lockFilePath, QString *error);
// `connection` gives the station's connection at each call (opened again
// when the server ended it).
std::unique_ptr<LockBackend> advisoryLockBackend(std::function<QSqlDatabase()> connection, const QString &scope);

class LockManager {
public:
    explicit LockManager(std::unique_ptr<LockBackend> backend) : m_backend(std::move(backend)) {}
    ~LockManager();

    // Opening: shared for openfile, exclusive for openonly. False when
    // another station holds what conflicts. Opens are counted per table.
    bool openShared(const QString &table);
    bool openExclusive(const QString &table);
    void closeTable(const QString &table); // releases the open and every lock

    bool tryLockFile(const QString &table);
    bool tryLockRow(const QString &table, qint64 recno);
    void unlockAll(const QString &table);
    // Releases one row lock of this station (the others stay).
    void unlockRow(const QString &table, qint64 recno);

    // After the server ended the session that held them: every lock taken
    // again; false when another station holds one of them now.
    bool retake() { return m_backend->retake(); }
    // The other stations that hold `table` (PostgreSQL) or have the
    // database open (SQLite, whose locks name nobody), for a refusal's message.
    QStringList otherStations(const QString &table) { return m_backend->holders(tableKey(table)); }

    bool holdsFile(const QString &table) const;
    bool holdsRow(const QString &table, qint64 recno) const;
    // Any lock of the table beyond its open: the file or a row.
    bool holdsAny(const QString &table) const;
    // Shared opens of the table this station holds (its windows that have it open).
    int sharedOpens(const QString &table) const;

    static quint32 tableKey(const QString &table);

private:
    struct Held {
        int sharedOpens = 0;
        bool exclusiveOpen = false;
        bool file = false;
        bool fileShared = false; // shared hold of the file item that row locks take
        QSet<qint64> rows;
    };
    Held &held(const QString &table);
    std::unique_ptr<LockBackend> m_backend;
    QHash<QString, Held> m_held; // upper-case table name
};

// Tries a lock until it is granted. Each try waits up to `patienceMs` for
// another station's short hold (a counter's read-increment-write); a try that
// ends refused shows the information box (chinese or english), and after OK
// the next try begins.
inline constexpr int kLockPatienceMs = 2000;
void lockWithRetry(const std::function<bool()> &tryOnce, const QString &chinese, const QString &english,
                   int patienceMs = kLockPatienceMs);
// One try of that kind without a box: false when not granted within `patienceMs`.
bool lockWithin(const std::function<bool()> &tryOnce, int patienceMs = kLockPatienceMs);

} // namespace qevra::db
