// ReadOnlyQuery: a statement typed by a user, on a connection and a thread of
// its own, so that it reads only, gains no right and ends.
#include "database/readonlyquery.h"

#include "database/big5key.h"
#include "database/database.h"
#include "database/pgconn.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QEventLoop>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <climits>
#include <cstring>

namespace qevra::db {

namespace {

// A value read, before its column's kind is known.
struct RawRows {
    QStringList names;
    QList<Oid> types;               // PostgreSQL's, by column
    std::vector<QList<QVariant>> rows;
    qint64 bytes = 0;
};

qint64 cellBytes(qint64 payload) { return 32 + 2 * payload; }

// ---------------------------------------------------------------- the shape of the rows

QVariant valueAs(const Column &c, const QVariant &raw)
{
    if (raw.isNull())
        return emptyValue(c);
    switch (c.type) {
    case FieldType::Integer: return raw.toInt();
    case FieldType::Numeric:
        return raw.typeId() == QMetaType::Double ? QVariant::fromValue(readNumeric(c, raw.toDouble()))
                                                 : QVariant::fromValue(readNumeric(c, raw.toLongLong()));
    case FieldType::Logical: return raw.toBool();
    case FieldType::General: return raw.toByteArray();
    default:
        if (raw.typeId() == QMetaType::QByteArray)
            return QString::fromLatin1(raw.toByteArray().toHex());
        return raw.toString();
    }
}

// The kind of a SQLite column from the values it holds.
Column sqliteColumn(const QString &name, const RawRows &raw, int at)
{
    bool any = false, integers = true, numbers = true, blobs = true, small = true;
    for (const QList<QVariant> &row : raw.rows) {
        const QVariant &v = row[at];
        if (v.isNull())
            continue;
        any = true;
        const int t = v.typeId();
        integers = integers && t == QMetaType::LongLong;
        numbers = numbers && (t == QMetaType::LongLong || t == QMetaType::Double);
        blobs = blobs && t == QMetaType::QByteArray;
        if (t == QMetaType::LongLong && (v.toLongLong() > INT_MAX || v.toLongLong() < INT_MIN))
            small = false;
    }
    if (!any)
        return Column{name, FieldType::Memo};
    if (integers)
        return small ? Column{name, FieldType::Integer} : Column{name, FieldType::Numeric, 20, 0};
    if (numbers)
        return Column{name, FieldType::Numeric, 20, 5};
    if (blobs)
        return Column{name, FieldType::General};
    return Column{name, FieldType::Memo};
}

// The kind of a PostgreSQL column from its type.
Column postgresColumn(const QString &name, Oid type)
{
    switch (type) {
    case 16: return Column{name, FieldType::Logical};
    case 17: return Column{name, FieldType::General};
    case 21:
    case 23: return Column{name, FieldType::Integer};
    case 20:
    case 26: return Column{name, FieldType::Numeric, 20, 0};
    case 700:
    case 701: return Column{name, FieldType::Numeric, 20, 5};
    default: return Column{name, FieldType::Memo};   // numeric keeps its digits as text
    }
}

// The rows as a cursor; the hidden row id, when selected, is the rows' own.
Cursor cursorOf(RawRows &raw, bool postgres)
{
    QList<Column> cols;
    std::vector<int> from;
    int recno = -1;
    for (int i = 0; i < raw.names.size(); ++i) {
        const QString name = raw.names[i].toLower();
        if (name == u"_recno") {
            recno = i;
            continue;
        }
        cols << (postgres ? postgresColumn(name, raw.types.value(i)) : sqliteColumn(name, raw, i));
        from.push_back(i);
    }
    Cursor c(cols);
    for (QList<QVariant> &row : raw.rows) {
        QList<QVariant> values;
        values.reserve(cols.size());
        for (int k = 0; k < cols.size(); ++k)
            values.append(valueAs(cols[k], row[from[size_t(k)]]));
        c.addLoadedRow(recno >= 0 ? row[recno].toLongLong() : 0, std::move(values));
        row.clear();
    }
    raw.rows.clear();
    c.first();
    return c;
}

// ---------------------------------------------------------------- SQLite

// The functions a query may call: SQLite's own that compute from their
// arguments, aggregate, order windows, read dates, numbers and JSON.
bool allowedFunction(const char *name)
{
    static const char *const names[] = {
        // scalar
        "abs", "char", "coalesce", "concat", "concat_ws", "format", "glob", "hex", "if", "ifnull", "iif", "instr",
        "length", "like", "likelihood", "likely", "lower", "ltrim", "max", "min", "nullif", "octet_length", "printf",
        "quote", "random", "replace", "round", "rtrim", "sign", "soundex", "substr", "substring", "trim", "typeof",
        "unhex", "unicode", "unlikely", "upper", "sqlite_version",
        // dates
        "date", "time", "datetime", "julianday", "unixepoch", "strftime", "timediff",
        // aggregates and windows
        "avg", "count", "group_concat", "string_agg", "sum", "total", "row_number", "rank", "dense_rank",
        "percent_rank", "cume_dist", "ntile", "lag", "lead", "first_value", "last_value", "nth_value",
        // numbers
        "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos", "cosh", "degrees",
        "exp", "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power", "radians", "sin", "sinh", "sqrt",
        "tan", "tanh", "trunc",
        // JSON
        "json", "jsonb", "json_array", "jsonb_array", "json_array_length", "json_error_position", "json_extract",
        "jsonb_extract", "->", "->>", "json_insert", "jsonb_insert", "json_object", "jsonb_object", "json_patch",
        "jsonb_patch", "json_pretty", "json_remove", "jsonb_remove", "json_replace", "jsonb_replace", "json_set",
        "jsonb_set", "json_type", "json_valid", "json_quote", "json_group_array", "jsonb_group_array",
        "json_group_object", "jsonb_group_object", "json_each", "json_tree"};
    for (const char *n : names)
        if (sqlite3_stricmp(name, n) == 0)
            return true;
    return false;
}

// Pragmas that take an argument and only report (the table or index named).
bool inspectingPragma(const char *name)
{
    static const char *const names[] = {"table_info",      "table_xinfo",       "index_list",      "index_info",
                                        "index_xinfo",     "foreign_key_list",  "foreign_key_check",
                                        "integrity_check", "quick_check"};
    for (const char *n : names)
        if (sqlite3_stricmp(name, n) == 0)
            return true;
    return false;
}

// Admits what reads tables and calls an allowed function, nothing else: no
// write, no ATTACH (which also stands behind VACUUM INTO), no pragma that
// sets a value, no extension.
int readOnlyAuthorizer(void *denied, int action, const char *arg1, const char *arg2, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (arg2 && allowedFunction(arg2))
            return SQLITE_OK;
        break;
    case SQLITE_PRAGMA:
        if (arg1 && (!arg2 || inspectingPragma(arg1)))
            return SQLITE_OK;
        break;
    default:
        break;
    }
    *static_cast<bool *>(denied) = true;
    return SQLITE_DENY;
}

} // namespace

// What the thread and the waiting side share.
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

namespace {

using State = ReadOnlyQuery::State;

QueryResult::Status stopped(const State &s)
{
    return s.cancelled ? QueryResult::Status::Cancelled : QueryResult::Status::TimedOut;
}

int progress(void *state)
{
    auto *s = static_cast<State *>(state);
    if (s->deadline.hasExpired())
        s->overdue = true;
    return s->cancelled || s->overdue ? 1 : 0;
}

void runSqlite(State &s, const QString &path, const QString &statement)
{
    QueryResult &out = s.result;
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        out.status = QueryResult::Status::NoReader;
        out.error = QString::fromUtf8(h ? sqlite3_errmsg(h) : "out of memory");
        sqlite3_close(h);
        return;
    }
    {
        const QMutexLocker l(&s.lock);
        s.lite = h;
    }
    sqlite3_busy_timeout(h, 5000);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_limit(h, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, 1 << 24);
    sqlite3_create_collation_v2(h, "BIG5", SQLITE_UTF8, nullptr, big5Collate, nullptr);
    sqlite3_exec(h, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    bool denied = false;
    sqlite3_set_authorizer(h, readOnlyAuthorizer, &denied);
    sqlite3_progress_handler(h, 1000, progress, &s);

    const QByteArray text = statement.toUtf8();
    sqlite3_stmt *st = nullptr;
    const char *tail = nullptr;
    int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, &tail);
    auto refuse = [&](const QString &why) {
        out.status = QueryResult::Status::Refused;
        out.error = why;
    };
    if (rc != SQLITE_OK || !st) {
        if (rc == SQLITE_INTERRUPT)
            out.status = stopped(s);
        else if (denied)
            refuse(QStringLiteral("not a statement that only reads: ") + statement);
        else if (rc == SQLITE_OK)
            refuse(QStringLiteral("no statement"));
        else
            out.error = QString::fromUtf8(sqlite3_errmsg(h));
    } else {
        // Nothing may follow the statement but blanks and comments.
        sqlite3_stmt *more = nullptr;
        const char *end = text.constData() + text.size();
        if (tail && tail < end && sqlite3_prepare_v2(h, tail, int(end - tail), &more, nullptr) != SQLITE_OK)
            more = nullptr, denied = true;
        const bool second = more != nullptr;
        sqlite3_finalize(more);
        if (second || denied)
            refuse(QStringLiteral("not one statement that only reads: ") + statement);
        else if (!sqlite3_stmt_readonly(st) || sqlite3_column_count(st) == 0)
            refuse(QStringLiteral("not a statement that returns rows: ") + statement);
        else {
            RawRows raw;
            const int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i)
                raw.names << QString::fromUtf8(sqlite3_column_name(st, i));
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                QList<QVariant> row;
                row.reserve(n);
                for (int i = 0; i < n; ++i) {
                    switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER: row.append(qlonglong(sqlite3_column_int64(st, i))); break;
                    case SQLITE_FLOAT: row.append(sqlite3_column_double(st, i)); break;
                    case SQLITE_BLOB: {
                        const auto *b = static_cast<const char *>(sqlite3_column_blob(st, i));
                        row.append(QByteArray(b, sqlite3_column_bytes(st, i)));
                        break;
                    }
                    case SQLITE_NULL: row.append(QVariant()); break;
                    default: {
                        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                        row.append(QString::fromUtf8(t, sqlite3_column_bytes(st, i)));
                        break;
                    }
                    }
                    raw.bytes += cellBytes(sqlite3_column_bytes(st, i));
                }
                raw.rows.push_back(std::move(row));
                if (raw.bytes > ReadOnlyQuery::kMaxBytes)
                    break;
            }
            if (raw.bytes > ReadOnlyQuery::kMaxBytes)
                out.status = QueryResult::Status::TooLarge;
            else if (rc == SQLITE_INTERRUPT)
                out.status = stopped(s);
            else if (rc != SQLITE_DONE)
                out.error = QString::fromUtf8(sqlite3_errmsg(h));
            else {
                out.rows = cursorOf(raw, false);
                out.status = QueryResult::Status::Rows;
            }
        }
    }
    sqlite3_finalize(st);
    {
        const QMutexLocker l(&s.lock);
        s.lite = nullptr;
    }
    sqlite3_close(h);
}

// ---------------------------------------------------------------- PostgreSQL

QString pgText(PGresult *r)
{
    const QString e = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return e;
}

bool pgRun(PGconn *c, const char *sql, QString *error)
{
    PGresult *r = PQexec(c, sql);
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        PQclear(r);
        return true;
    }
    if (error)
        *error = pgText(r);
    else
        PQclear(r);
    return false;
}

QVariant pgValue(const PGresult *r, int row, int col, Oid type)
{
    if (PQgetisnull(r, row, col))
        return QVariant();
    const char *v = PQgetvalue(r, row, col);
    const int n = PQgetlength(r, row, col);
    switch (type) {
    case 16: return QVariant(v[0] == 't');
    case 17: {
        size_t len = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &len);
        QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(len));
        PQfreemem(bytes);
        return out;
    }
    case 20:
    case 21:
    case 23:
    case 26: return QByteArray(v, n).toLongLong();
    case 700:
    case 701: return QByteArray(v, n).toDouble();
    default: return QString::fromUtf8(v, n);
    }
}

// Runs the statement on the reading connection, which it closes.
void runPostgres(State &s, PGconn *c, const QString &statement)
{
    QueryResult &out = s.result;
    QString error;
    const QByteArray text = statement.toUtf8();
    if (!pgRun(c, "BEGIN TRANSACTION READ ONLY", &error)) {
        out.error = error;
    } else if (PGresult *p = PQprepare(c, "", text.constData(), 0, nullptr); PQresultStatus(p) != PGRES_COMMAND_OK) {
        out.error = pgText(p);
    } else {
        PQclear(p);
        // Only a statement that returns columns is a query (COPY, DO, LOAD and kin return none).
        PGresult *d = PQdescribePrepared(c, "");
        RawRows raw;
        if (PQresultStatus(d) != PGRES_COMMAND_OK) {
            out.error = pgText(d);
            d = nullptr;
        } else if (PQnfields(d) == 0) {
            out.status = QueryResult::Status::Refused;
            out.error = QStringLiteral("not a statement that returns rows: ") + statement;
        } else {
            for (int i = 0; i < PQnfields(d); ++i) {
                raw.names << QString::fromUtf8(PQfname(d, i));
                raw.types << PQftype(d, i);
            }
        }
        if (d)
            PQclear(d);
        if (!raw.names.isEmpty()) {
            if (!PQsendQueryPrepared(c, "", 0, nullptr, nullptr, nullptr, 0) || !PQsetSingleRowMode(c)) {
                out.error = pgError(c);
            } else {
                bool ended = false, tooLarge = false;
                QString failure, state;
                while (PGresult *r = PQgetResult(c)) {
                    switch (PQresultStatus(r)) {
                    case PGRES_SINGLE_TUPLE:
                        if (!tooLarge) {
                            QList<QVariant> row;
                            row.reserve(raw.names.size());
                            for (int i = 0; i < raw.names.size(); ++i) {
                                row.append(pgValue(r, 0, i, raw.types[i]));
                                raw.bytes += cellBytes(PQgetlength(r, 0, i));
                            }
                            raw.rows.push_back(std::move(row));
                            if (raw.bytes > ReadOnlyQuery::kMaxBytes) {
                                // the server stops; the rows already sent are drained
                                tooLarge = true;
                                raw.rows.clear();
                                char buf[256];
                                const QMutexLocker l(&s.lock);
                                if (s.pgCancel)
                                    PQcancel(s.pgCancel, buf, sizeof buf);
                            }
                        }
                        break;
                    case PGRES_TUPLES_OK: ended = true; break;
                    default:
                        if (const char *code = PQresultErrorField(r, PG_DIAG_SQLSTATE))
                            state = QString::fromLatin1(code);
                        failure = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
                        break;
                    }
                    PQclear(r);
                }
                if (tooLarge)
                    out.status = QueryResult::Status::TooLarge;
                else if (!failure.isEmpty() && state == u"57014")   // cancelled, by the clerk or the timeout
                    out.status = stopped(s);
                else if (!failure.isEmpty())
                    out.error = failure;
                else if (ended) {
                    out.rows = cursorOf(raw, true);
                    out.status = QueryResult::Status::Rows;
                }
            }
        }
    }
    // Whatever the statement took ends with it: its transaction, every advisory lock, the session.
    pgRun(c, "ROLLBACK", nullptr);
    pgRun(c, "SELECT pg_advisory_unlock_all()", nullptr);
    {
        const QMutexLocker l(&s.lock);
        PQfreeCancel(s.pgCancel);
        s.pgCancel = nullptr;
    }
    PQfinish(c);
}

// Names a query may not hold (lower case): functions that end or signal
// other sessions or the server, take advisory locks (every one of them has
// "advisory" in its name), or run a text as a statement (which could put
// any name together).
const char *const kRefusedNames[] = {
    "pg_terminate_backend", "pg_cancel_backend", "pg_reload_conf", "pg_rotate_logfile", "pg_promote",
    "pg_log_backend_memory_contexts", "pg_switch_wal", "pg_create_restore_point", "pg_backup_start",
    "pg_backup_stop", "pg_replication_origin", "pg_create_logical_replication_slot",
    "pg_create_physical_replication_slot", "pg_drop_replication_slot", "advisory", "query_to_xml",
    "query_to_xmlschema", "query_to_xml_and_xmlschema", "cursor_to_xml", "cursor_to_xmlschema", "ts_stat",
    "ts_rewrite", "dblink"};

// A fresh password of 32 random bytes as text.
QByteArray freshPassword()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bytes.data()),
                                         reinterpret_cast<quint32 *>(bytes.data() + bytes.size()));
    QByteArray text = bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    std::memset(bytes.data(), 0, size_t(bytes.size()));
    return text;
}

// The reader role as it must be: a login role that is no more than a member
// of pg_read_all_data. On the station's connection, a superuser's.
bool keepReaderRole(Database &db, QString *error)
{
    const QString reader = Database::quote(QString::fromLatin1(ReadOnlyQuery::kReaderRole));
    auto exists = db.query(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"),
                           {QString::fromLatin1(ReadOnlyQuery::kReaderRole)});
    if (!exists) {
        *error = db.lastError();
        return false;
    }
    const QString attributes = QStringLiteral(" LOGIN INHERIT NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION "
                                              "NOBYPASSRLS CONNECTION LIMIT -1 VALID UNTIL 'infinity'");
    // another installation of the server may make it at the same moment
    if (exists->rowCount() == 0)
        db.exec(QStringLiteral("CREATE ROLE ") + reader + attributes);
    if (!db.exec(QStringLiteral("ALTER ROLE ") + reader + attributes)) {
        *error = db.lastError();
        return false;
    }
    auto member = db.query(QStringLiteral("SELECT g.rolname FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid "
                                          "JOIN pg_roles u ON u.oid = m.member WHERE u.rolname = ?"),
                           {QString::fromLatin1(ReadOnlyQuery::kReaderRole)});
    if (!member) {
        *error = db.lastError();
        return false;
    }
    bool reads = false;
    for (member->first(); !member->eof(); member->skip()) {
        const QString group = member->value(0).toString();
        if (group == u"pg_read_all_data")
            reads = true;
        else if (!db.exec(QStringLiteral("REVOKE %1 FROM %2").arg(Database::quote(group), reader))) {
            *error = db.lastError();
            return false;
        }
    }
    if (!reads && !db.exec(QStringLiteral("GRANT pg_read_all_data TO ") + reader)) {
        *error = db.lastError();
        return false;
    }
    return true;
}

PGconn *connect(const QString &conninfo, const char *user, const char *password, QString *error)
{
    const QByteArray info = conninfo.toUtf8();
    std::vector<const char *> keys{"dbname", "application_name", "connect_timeout"};
    std::vector<const char *> values{info.constData(), "qevra-query", "10"};
    if (user) {
        keys.insert(keys.end(), {"user", "password"});
        values.insert(values.end(), {user, password});
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *c = PQconnectdbParams(keys.data(), values.data(), 1);
    if (PQstatus(c) != CONNECTION_OK) {
        *error = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        return nullptr;
    }
    return c;
}

// The reader's connection of a superuser's station: the role kept, a fresh
// password set as its verifier, the connection made, the password taken
// away; stations of the database take turns (an advisory lock of two keys,
// apart from the table locks' single keys).
PGconn *connectReader(Database &db, PGconn *station, QString *error)
{
    const QString conninfo = db.settings().postgres;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!db.exec(QStringLiteral("SELECT pg_advisory_lock(20717, 1)"))) {
            *error = db.lastError();
            return nullptr;
        }
        PGconn *c = nullptr;
        bool retry = false;
        if (keepReaderRole(db, error)) {
            QByteArray password = freshPassword();
            char *verifier = PQencryptPasswordConn(station, password.constData(), ReadOnlyQuery::kReaderRole,
                                                   "scram-sha-256");
            if (!verifier) {
                *error = pgError(station);
            } else if (db.exec(QStringLiteral("ALTER ROLE %1 PASSWORD '%2'")
                                   .arg(Database::quote(QString::fromLatin1(ReadOnlyQuery::kReaderRole)),
                                        QString::fromLatin1(verifier)))) {
                c = connect(conninfo, ReadOnlyQuery::kReaderRole, password.constData(), error);
                // Another installation on the server may have set its own password meanwhile.
                retry = !c;
                db.exec(QStringLiteral("ALTER ROLE %1 PASSWORD NULL")
                            .arg(Database::quote(QString::fromLatin1(ReadOnlyQuery::kReaderRole))));
            } else {
                *error = db.lastError();
            }
            if (verifier)
                PQfreemem(verifier);
            std::memset(password.data(), 0, size_t(password.size()));
        }
        db.exec(QStringLiteral("SELECT pg_advisory_unlock(20717, 1)"));
        if (c || !retry)
            return c;
    }
    return nullptr;
}

} // namespace

QString refusedFunction(const QString &statement)
{
    QString text = statement.toLower();
    // A name written in escapes could hide from the check.
    if (text.contains(u"u&\"") || text.contains(u"u&'"))
        return QStringLiteral("u&");
    text.remove(u'"');
    for (const char *name : kRefusedNames)
        if (text.contains(QLatin1String(name)))
            return QString::fromLatin1(name);
    return QString();
}

ReadOnlyQuery::ReadOnlyQuery(Database &db, QString statement, int timeoutMs)
    : m_db(db), m_statement(std::move(statement)), m_timeoutMs(timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs),
      m_state(std::make_shared<State>())
{
}

ReadOnlyQuery::~ReadOnlyQuery()
{
    if (m_thread) {
        cancel();
        m_thread->wait();
        delete m_thread;
    }
}

bool ReadOnlyQuery::start()
{
    State &s = *m_state;
    if (s.started)
        return false;
    s.started = true;
    s.deadline = QDeadlineTimer(m_timeoutMs);
    const std::shared_ptr<State> state = m_state;
    const QString statement = m_statement;
    if (m_db.backend() == Backend::Sqlite) {
        const QString path = m_db.settings().sqlitePath;
        m_thread = QThread::create([state, path, statement] { runSqlite(*state, path, statement); });
        m_thread->start();
        return true;
    }
    auto fail = [&](QueryResult::Status status, const QString &why) {
        s.result.status = status;
        s.result.error = why;
        return false;
    };
    if (const QString name = refusedFunction(statement); !name.isEmpty())
        return fail(QueryResult::Status::Refused, QStringLiteral("a query may not call %1").arg(name));
    PGconn *station = postgresHandle(m_db);
    if (!station || m_db.inTransaction())
        return fail(QueryResult::Status::NoReader, QStringLiteral("the station's connection is busy"));
    QString error;
    const char *superuser = PQparameterStatus(station, "is_superuser");
    PGconn *c = superuser && qstrcmp(superuser, "on") == 0 ? connectReader(m_db, station, &error)
                                                          : connect(m_db.settings().postgres, nullptr, nullptr, &error);
    if (!c)
        return fail(QueryResult::Status::NoReader, error);
    const QString schema = m_db.settings().schema.isEmpty() ? QStringLiteral("public") : m_db.settings().schema;
    const QByteArray setup = QStringLiteral("SET client_min_messages TO warning; SET search_path TO %1; "
                                            "SET statement_timeout TO %2; SET lock_timeout TO %2; "
                                            "SET idle_in_transaction_session_timeout TO %3; "
                                            "SET default_transaction_read_only TO on")
                                 .arg(Database::quote(schema))
                                 .arg(m_timeoutMs)
                                 .arg(m_timeoutMs + 10000)
                                 .toUtf8();
    if (!pgRun(c, setup.constData(), &error)) {
        PQfinish(c);
        return fail(QueryResult::Status::NoReader, error);
    }
    s.pgCancel = PQgetCancel(c);
    m_thread = QThread::create([state, c, statement] { runPostgres(*state, c, statement); });
    m_thread->start();
    return true;
}

void ReadOnlyQuery::cancel()
{
    State &s = *m_state;
    s.cancelled = true;
    const QMutexLocker l(&s.lock);
    if (s.pgCancel) {
        char buf[256];
        PQcancel(s.pgCancel, buf, sizeof buf);
    }
    if (s.lite)
        sqlite3_interrupt(s.lite);
}

bool ReadOnlyQuery::isDone() const { return !m_thread || m_thread->isFinished(); }

void ReadOnlyQuery::wait()
{
    if (isDone())
        return;
    QEventLoop loop;
    QObject::connect(m_thread, &QThread::finished, &loop, &QEventLoop::quit);
    // The server ends it at its timeout; should it not, it is stopped here.
    QTimer overdue;
    overdue.setSingleShot(true);
    QObject::connect(&overdue, &QTimer::timeout, &loop, [this] {
        m_state->overdue = true;
        State &s = *m_state;
        const QMutexLocker l(&s.lock);
        char buf[256];
        if (s.pgCancel)
            PQcancel(s.pgCancel, buf, sizeof buf);
        if (s.lite)
            sqlite3_interrupt(s.lite);
    });
    overdue.start(m_timeoutMs + 5000);
    if (!m_thread->isFinished())
        loop.exec();
    m_thread->wait();
}

QueryResult ReadOnlyQuery::take()
{
    if (m_thread)
        m_thread->wait();
    return std::move(m_state->result);
}

} // namespace qevra::db
