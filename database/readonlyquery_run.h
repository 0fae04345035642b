#pragma once
// What the parts of ReadOnlyQuery share: the state its thread and the
// waiting side hold, the rows as they come, and each back end's run.
#include "database/readonlyquery.h"

#include <QDeadlineTimer>
#include <QMutex>

#include <libpq-fe.h>

#include <atomic>
#include <vector>

struct sqlite3;

namespace qevra::db {

struct ReadOnlyQuery::State {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> overdue{false};
    QDeadlineTimer deadline;
    QMutex lock;                      // guards pgCancel and lite
    PGcancel *pgCancel = nullptr;
    sqlite3 *lite = nullptr;
    QueryResult result;
    bool started = false;
};

namespace readonly {

using State = ReadOnlyQuery::State;

// A value read, before its column's kind is known.
struct RawRows {
    QStringList names;
    QList<Oid> types;               // PostgreSQL's, by column
    std::vector<QList<QVariant>> rows;
    qint64 bytes = 0;
};

// What a value of `payload` bytes counts against ReadOnlyQuery::kMaxBytes.
inline qint64 cellBytes(qint64 payload) { return 32 + 2 * payload; }

// The rows as a cursor (RawRows emptied); the hidden row id, when selected, is the rows' own.
Cursor cursorOf(RawRows &raw, bool postgres);

QueryResult::Status stopped(const State &s);
// Stops the statement running on either back end.
void interrupt(State &s);

// Runs the statement on the SQLite file at `path`, read-only.
void runSqlite(State &s, const QString &path, const QString &statement);

// Opens the reading connection of a PostgreSQL station and sets it up
// (s.pgCancel set); nullptr with s.result filled when it cannot.
PGconn *openPostgresReader(State &s, Database &db, int timeoutMs);
// Runs the statement on the reading connection, which it closes; `wrap`:
// in the check that refuses a row past the bound (checkPgQuery's show off).
void runPostgres(State &s, PGconn *c, const QString &statement, bool wrap);

} // namespace readonly

} // namespace qevra::db
