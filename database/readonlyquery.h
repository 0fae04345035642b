#pragma once
// A statement typed by a user (the administrator's command window), run so
// that it only reads, gains no right and ends. It runs on a connection of
// its own and on a thread of its own, so that the clerk can stop it, and
// nothing it takes (a lock, a setting) outlives it: that connection is
// closed after it. What it hands back is bounded (kMaxBytes, counted as the
// rows come), and no single row past that bound reaches the station.
//  - PostgreSQL: one SELECT, VALUES, TABLE or WITH statement (or a SHOW),
//    read as the server's lexer reads it, calling only the functions a read
//    needs (checkPgQuery); parsed alone through the extended protocol,
//    refused unless it returns columns, and run in a read-only transaction
//    under a statement timeout, wrapped in a check that the server refuses
//    a row past the bound. On a superuser's station it runs as this
//    installation's reader (readerRole): a role that is a member of no role
//    and may use this schema and read its tables and views, nothing else;
//    the station keeps it so before each query (tables made since, a schema
//    a restore put in place) and lets it log in only for the moment its
//    connection is made, with a password drawn afresh that reaches the
//    server only as its SCRAM verifier. On an ordinary role's station it is
//    that role, connected anew.
//  - SQLite: the file opened read-only, one statement, an authorizer that
//    admits reads and an allow-list of functions, a length limit on each
//    value that keeps a row within the bound, printf and format that refuse
//    a text past that limit before making it, and a progress handler that
//    ends it at the timeout or when stopped.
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
        TooLarge,   // rows, or one row, past kMaxBytes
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

// A PostgreSQL query's text read token by token as the server's lexer reads
// it. Refused (why, in `refused`) unless it is one SELECT, VALUES, TABLE or
// WITH statement, or a SHOW, with its brackets balanced, nothing
// unterminated and no Unicode escape, calling only functions a read needs
// (text, dates, numbers, aggregates, windows, JSON, casts, the sort key
// qevra_big5), by their bare name or qualified by pg_catalog or `schema`.
struct PgQueryCheck {
    QString refused;
    bool show = false;   // a SHOW, run as it is; the others are wrapped
};
PgQueryCheck checkPgQuery(const QString &statement, const QString &schema);

// The reader of the installation in `schema` of `database` on a server.
QString readerRole(const QString &database, const QString &schema);

} // namespace qevra::db
