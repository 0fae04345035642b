#pragma once
// A statement typed by a user (the administrator's command window), run so
// that it only reads, gains no right and ends. It runs on a connection of
// its own and on a thread of its own, so that the clerk can stop it, and
// nothing it takes (a lock, a setting) outlives it: that connection is
// closed after it.
//  - PostgreSQL: parsed alone through the extended protocol (text holding a
//    second statement is refused by the server), refused unless it returns
//    columns, run in a read-only transaction under a statement timeout as a
//    role that can do no more than read. On a superuser's station that is
//    the login role qevra_reader, which the station makes and keeps a member
//    of pg_read_all_data and of nothing else; its password is drawn afresh
//    for each connection, reaches the server only as its SCRAM verifier and
//    is taken away once the reader is in. On an ordinary role's station it
//    is that role, connected anew. Text naming a function that ends or
//    signals sessions, takes an advisory lock or runs a text as a statement
//    is refused, and every advisory lock is let go before the connection
//    closes.
//  - SQLite: the file opened read-only, one statement, an authorizer that
//    admits reads and an allow-list of functions, a progress handler that
//    ends it at the timeout or when stopped.
//  - The rows it hands back are bounded (kMaxBytes, counted as they come).
//
//   ReadOnlyQuery q(db, text, 30000);
//   if (q.start())
//       q.wait();                  // an event loop; a button may q.cancel()
//   QueryResult r = q.take();
#include "database/cursor.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class QThread;

namespace qevra::db {

class Database;

struct QueryResult {
    enum class Status {
        Rows,       // rows (perhaps none)
        Refused,    // not one statement that only reads and returns columns
        Failed,     // the database refused or failed it (error)
        NoReader,   // the reading connection could not be made (error)
        TimedOut,
        Cancelled,
        TooLarge,   // more rows than kMaxBytes
    };
    Status status = Status::Failed;
    std::optional<Cursor> rows;
    QString error;
};

class ReadOnlyQuery {
public:
    static constexpr int kDefaultTimeoutMs = 30000;
    // Bytes of rows held, counted as 32 a value and the value's text twice.
    static constexpr qint64 kMaxBytes = qint64(256) << 20;
    // The login role of a superuser's station.
    static constexpr const char *kReaderRole = "qevra_reader";

    ReadOnlyQuery(Database &db, QString statement, int timeoutMs = kDefaultTimeoutMs);
    ~ReadOnlyQuery();   // stops it and waits for its end
    ReadOnlyQuery(const ReadOnlyQuery &) = delete;
    ReadOnlyQuery &operator=(const ReadOnlyQuery &) = delete;

    // Opens the reading connection and starts the statement; false when it
    // could not start (take() tells why).
    bool start();
    // Asks it to stop; it ends as Cancelled soon after.
    void cancel();
    bool isDone() const;
    // Runs an event loop until it has ended, stopping it past its timeout
    // should the server not have.
    void wait();
    // The outcome, once it has ended.
    QueryResult take();

    struct State;

private:
    Database &m_db;
    QString m_statement;
    int m_timeoutMs;
    std::shared_ptr<State> m_state;
    QThread *m_thread = nullptr;
};

// The functions a PostgreSQL query may not name (ending or signalling
// sessions, advisory locks, statements run from a text), or an escaped
// name; the first found, empty when none.
QString refusedFunction(const QString &statement);

} // namespace qevra::db
