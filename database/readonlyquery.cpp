// Database::readOnlyQuery: a statement typed by a user, run so that it reads only.
#include "database/database.h"
#include "database/pgconn.h"
#include "database/sqlitestatement.h"

#include <QAtomicInteger>
#include <QSqlError>

namespace qevra::db {

namespace {

QAtomicInteger<quint64> g_querySerial;

// Pragmas that take an argument and only report (the table or index named).
bool inspectingPragma(const char *name)
{
    static const char *const names[] = {"table_info",       "table_xinfo", "index_list",    "index_info",
                                        "index_xinfo",      "foreign_key_list", "foreign_key_check",
                                        "integrity_check",  "quick_check"};
    for (const char *n : names)
        if (sqlite3_stricmp(name, n) == 0)
            return true;
    return false;
}

// Admits what reads tables and nothing else: no write, no ATTACH (which also
// stands behind VACUUM INTO), no pragma that sets a value, no extension.
int readOnlyAuthorizer(void *denied, int action, const char *arg1, const char *arg2, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (arg2 && sqlite3_stricmp(arg2, "load_extension") != 0)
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

std::optional<Cursor> Database::readOnlyQuery(const QString &statement, bool *refusedKind)
{
    bool kind = false;
    std::optional<Cursor> rows;
    if (backend() == Backend::Sqlite) {
        sqlite3 *handle = sqliteHandle(*this);
        if (!handle) {
            m_error = QStringLiteral("the SQLite driver gives no handle");
        } else if (exec(QStringLiteral("PRAGMA query_only = 1"))) {
            sqlite3_set_authorizer(handle, readOnlyAuthorizer, &kind);
            rows = query(statement);
            sqlite3_set_authorizer(handle, nullptr, nullptr);
            exec(QStringLiteral("PRAGMA query_only = 0"));
            if (kind)
                m_error = QStringLiteral("not a statement that only reads: ") + statement;
        }
    } else if (PGconn *conn = postgresHandle(*this); !conn) {
        m_error = QStringLiteral("the PostgreSQL driver gives no handle");
    } else if (transaction()) {
        const QByteArray name = "qevra_query_" + QByteArray::number(++g_querySerial);
        bool prepared = false;
        // A superuser's read-only query still writes server files (lo_export),
        // reloads the server's settings or ends other sessions: it queries as
        // the server's role that reads every table and may do nothing else.
        const char *superuser = PQparameterStatus(conn, "is_superuser");
        const bool asReader = !superuser || qstrcmp(superuser, "off") != 0;
        if (exec(QStringLiteral("SET TRANSACTION READ ONLY"))
            && (!asReader || exec(QStringLiteral("SET LOCAL ROLE pg_read_all_data")))) {
            // Parse alone: the server takes exactly one statement this way.
            countStatement(statement);
            PGresult *r = PQprepare(conn, name.constData(), statement.toUtf8().constData(), 0, nullptr);
            prepared = PQresultStatus(r) == PGRES_COMMAND_OK;
            if (!prepared)
                m_error = pgError(conn, r);
            PQclear(r);
        }
        if (prepared) {
            // Only a statement that returns columns is a query (COPY, DO, LOAD and kin return none).
            PGresult *d = PQdescribePrepared(conn, name.constData());
            const bool described = PQresultStatus(d) == PGRES_COMMAND_OK;
            kind = described && PQnfields(d) == 0;
            if (!described)
                m_error = pgError(conn, d);
            else if (kind)
                m_error = QStringLiteral("not a statement that returns rows: ") + statement;
            PQclear(d);
            if (described && !kind) {
                QSqlQuery q(sql());
                q.setForwardOnly(true);
                q.setNumericalPrecisionPolicy(QSql::HighPrecision);
                const QString execute = QStringLiteral("EXECUTE ") + QString::fromLatin1(name);
                countStatement(execute);
                if (q.exec(execute))
                    rows = cursorOf(q, {});
                else
                    m_error = q.lastError().text();
            }
        }
        rollback();
        if (prepared) {
            // A prepared statement outlives the transaction.
            const QByteArray deallocate = "DEALLOCATE " + name;
            countStatement(QString::fromLatin1(deallocate));
            PGresult *r = PQexec(conn, deallocate.constData());
            PQclear(r);
        }
    }
    if (refusedKind)
        *refusedKind = kind;
    return kind ? std::nullopt : rows;
}

} // namespace qevra::db
