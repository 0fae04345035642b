#pragma once
// The raw-I/O bound of a batch: the same statements and the same rows through
// the back ends' own C interfaces (sqlite3, libpq) with nothing around them,
// no value typed, copied or checked. A benchmark reports it beside its own
// figure. Also the dump of stored rows by which a change shows that a batch
// stores what it stored before.
//
//   bench::RawStore raw(*db, schema);                  // the store's SQLite handle, or a libpq connection
//   double ms = raw.read({{sql, {"20260101", ...}}, ...});   // every value of every row fetched
//   auto rows = raw.rows(u"PAY", columns);             // stored rows as stored, in row-id order
//   raw.begin(); raw.write(u"PAY", columns, rows); raw.commit();
//   raw.dump({u"PAY", u"PAYITEMA"}, path);             // every column of every row, typed
//
// Writes: multi-row inserts of `valuesPerStatement` values (the row ids taken
// from each insert's last id, as the table layer's writer does) on SQLite, each value bound as
// the type it is stored as (an integer as an integer, text as text: nothing
// for SQLite to convert); COPY on PostgreSQL. The rows are held in one
// buffer a table, a few bytes a value.
#include "database/database.h"
#include "database/pgconn.h"
#include "database/sqlitestatement.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

namespace qevra::bench {

struct RawQuery {
    QString sql;             // with ? marks
    QStringList params;      // as text
};

// The rows of a table as stored, one after the other: each value a kind
// byte ('i' integer, 'r' real, 't' text or bytes, 'n' null) and its bytes
// (eight for a number, a four-byte length and the bytes for text).
struct RawRows {
    std::string bytes;
    size_t count = 0;
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    void addInteger(long long v) { bytes += 'i'; bytes.append(reinterpret_cast<const char *>(&v), sizeof v); }
    void addReal(double v) { bytes += 'r'; bytes.append(reinterpret_cast<const char *>(&v), sizeof v); }
    void addNull() { bytes += 'n'; }
    void addText(const char *p, int n)
    {
        bytes += 't';
        bytes.append(reinterpret_cast<const char *>(&n), sizeof n);
        bytes.append(p, size_t(n));
    }
    // Reads a value at `at`, which moves past it.
    struct Value {
        char kind;
        long long i;
        double r;
        const char *p;
        int n;
    };
    Value next(size_t &at) const
    {
        Value v{bytes[at++], 0, 0, nullptr, 0};
        switch (v.kind) {
        case 'i': std::memcpy(&v.i, bytes.data() + at, 8); at += 8; break;
        case 'r': std::memcpy(&v.r, bytes.data() + at, 8); at += 8; break;
        case 't':
            std::memcpy(&v.n, bytes.data() + at, 4);
            v.p = bytes.data() + at + 4;
            at += 4 + size_t(v.n);
            break;
        default: break;
        }
        return v;
    }
};

class RawStore {
public:
    RawStore(db::Database &db, const QString &schema) : m_backend(db.backend())
    {
        if (m_backend == db::Backend::Sqlite) {
            m_lite = db::sqliteHandle(db);
            return;
        }
        m_pg = PQconnectdb(qEnvironmentVariable("QEVRA_TEST_PG").toUtf8().constData());
        if (PQstatus(m_pg) != CONNECTION_OK)
            return;
        exec("SET client_encoding TO 'UTF8'");
        exec(("SET search_path TO \"" + schema.toStdString() + "\"").c_str());
    }
    ~RawStore()
    {
        if (m_pg)
            PQfinish(m_pg);
    }
    RawStore(const RawStore &) = delete;
    RawStore &operator=(const RawStore &) = delete;

    bool ok() const { return m_lite || (m_pg && PQstatus(m_pg) == CONNECTION_OK); }
    const std::string &error() const { return m_error; }

    // Runs the queries, fetching every value of every row; the milliseconds.
    double read(const std::vector<RawQuery> &queries)
    {
        QElapsedTimer clock;
        clock.start();
        for (const RawQuery &q : queries)
            if (!readOne(q))
                return -1;
        return double(clock.nsecsElapsed()) / 1e6;
    }

    // Stored rows of `columns`, in row-id order, as stored (PostgreSQL: as text).
    RawRows rows(const QString &table, const QStringList &columns)
    {
        RawRows out;
        const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY \"_recno\"")
                                .arg(quoted(columns).join(u','), db::Database::quote(table));
        if (m_lite) {
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v2(m_lite, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
                m_error = sqlite3_errmsg(m_lite);
                return out;
            }
            const int n = sqlite3_column_count(s);
            while (sqlite3_step(s) == SQLITE_ROW) {
                for (int i = 0; i < n; ++i)
                    switch (sqlite3_column_type(s, i)) {
                    case SQLITE_INTEGER: out.addInteger(sqlite3_column_int64(s, i)); break;
                    case SQLITE_FLOAT: out.addReal(sqlite3_column_double(s, i)); break;
                    case SQLITE_NULL: out.addNull(); break;
                    default:
                        out.addText(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
                        break;
                    }
                ++out.count;
            }
            sqlite3_finalize(s);
            return out;
        }
        each(sql, [&](int n, auto &&value) {
            for (int i = 0; i < n; ++i) {
                const std::string v = value(i);
                out.addText(v.data(), int(v.size()));
            }
            ++out.count;
        });
        return out;
    }

    bool begin() { return exec("BEGIN"); }
    bool commit() { return exec("COMMIT"); }
    bool exec(const char *sql)
    {
        if (m_lite) {
            char *e = nullptr;
            if (sqlite3_exec(m_lite, sql, nullptr, nullptr, &e) != SQLITE_OK) {
                m_error = e ? e : "sqlite3_exec";
                sqlite3_free(e);
                return false;
            }
            return true;
        }
        PGresult *r = PQexec(m_pg, sql);
        const bool good = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!good)
            m_error = PQerrorMessage(m_pg);
        PQclear(r);
        return good;
    }

    // Inserts the rows; false with error() when the back end refused.
    bool write(const QString &table, const QStringList &columns, const RawRows &rows, int valuesPerStatement = 1000)
    {
        if (rows.empty())
            return true;
        return m_lite ? insertLite(table, columns, rows, valuesPerStatement) : copyPg(table, columns, rows);
    }

    // Every column of every row of the tables, typed, in row-id order, into `path`.
    bool dump(const QStringList &tables, const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        for (const QString &t : tables) {
            f.write("== " + t.toUtf8() + '\n');
            each(QStringLiteral("SELECT * FROM %1 ORDER BY \"_recno\"").arg(db::Database::quote(t)),
                 [&](int n, auto &&value) {
                     std::string line;
                     for (int i = 0; i < n; ++i) {
                         if (i)
                             line += '|';
                         line += value(i);
                     }
                     f.write(line.data(), qint64(line.size()));
                     f.write("\n");
                 },
                 true);
        }
        return true;
    }

private:
    static QStringList quoted(const QStringList &names)
    {
        QStringList q;
        for (const QString &n : names)
            q << db::Database::quote(n);
        return q;
    }

    // Calls row(columns, value) for each row, value(i) the text of column i
    // (typed: with the stored kind in front).
    template <class F>
    void each(const QString &sql, F &&row, bool typed = false)
    {
        if (m_lite) {
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v2(m_lite, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
                m_error = sqlite3_errmsg(m_lite);
                return;
            }
            const int n = sqlite3_column_count(s);
            while (sqlite3_step(s) == SQLITE_ROW)
                row(n, [&](int i) {
                    const int type = sqlite3_column_type(s, i);
                    const char *t = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
                    std::string v = t ? std::string(t, size_t(sqlite3_column_bytes(s, i))) : std::string();
                    if (typed)
                        v = std::string(1, "?irtbn"[type < 1 || type > 5 ? 0 : type]) + ':' + v;
                    return v;
                });
            sqlite3_finalize(s);
            return;
        }
        PGresult *r = PQexec(m_pg, sql.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            m_error = PQerrorMessage(m_pg);
            PQclear(r);
            return;
        }
        const int n = PQnfields(r);
        for (int k = 0; k < PQntuples(r); ++k)
            row(n, [&](int i) {
                if (typed && PQgetisnull(r, k, i))
                    return std::string("NULL");
                return std::string(PQgetvalue(r, k, i), size_t(PQgetlength(r, k, i)));
            });
        PQclear(r);
    }

    bool readOne(const RawQuery &q)
    {
        std::vector<std::string> params;
        for (const QString &p : q.params)
            params.push_back(p.toStdString());
        const QByteArray sql = m_backend == db::Backend::Postgres ? db::pgStatement(q.sql) : q.sql.toUtf8();
        if (m_lite) {
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v2(m_lite, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
                m_error = sqlite3_errmsg(m_lite);
                return false;
            }
            for (size_t i = 0; i < params.size(); ++i)
                sqlite3_bind_text(s, int(i) + 1, params[i].data(), int(params[i].size()), SQLITE_STATIC);
            const int n = sqlite3_column_count(s);
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                for (int i = 0; i < n; ++i)
                    switch (sqlite3_column_type(s, i)) {
                    case SQLITE_INTEGER: m_sink += double(sqlite3_column_int64(s, i)); break;
                    case SQLITE_FLOAT: m_sink += sqlite3_column_double(s, i); break;
                    case SQLITE_NULL: break;
                    default: m_sink += double(sqlite3_column_bytes(s, i)) + double(*sqlite3_column_text(s, i)); break;
                    }
            sqlite3_finalize(s);
            if (rc != SQLITE_DONE) {
                m_error = sqlite3_errmsg(m_lite);
                return false;
            }
            return true;
        }
        std::vector<const char *> values;
        for (const std::string &p : params)
            values.push_back(p.c_str());
        PGresult *r = PQexecParams(m_pg, sql.constData(), int(values.size()), nullptr, values.data(), nullptr,
                                   nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            m_error = PQerrorMessage(m_pg);
            PQclear(r);
            return false;
        }
        const int n = PQnfields(r);
        for (int k = 0; k < PQntuples(r); ++k)
            for (int i = 0; i < n; ++i)
                m_sink += double(PQgetlength(r, k, i)) + double(*PQgetvalue(r, k, i));
        PQclear(r);
        return true;
    }

    bool insertLite(const QString &table, const QStringList &columns, const RawRows &rows, int valuesPerStatement)
    {
        const size_t perRow = size_t(columns.size());
        const size_t per = std::max<size_t>(1, size_t(valuesPerStatement) / perRow);
        const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                                 .arg(db::Database::quote(table), quoted(columns).join(u','));
        const QString one = u'(' + QStringList(qsizetype(perRow), QStringLiteral("?")).join(u',') + u')';
        auto statement = [&](size_t n) {
            const QByteArray sql =
                (head + QStringList(qsizetype(n), one).join(u',')).toUtf8();
            sqlite3_stmt *s = nullptr;
            sqlite3_prepare_v3(m_lite, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
            return s;
        };
        sqlite3_stmt *full = statement(per), *last = nullptr;
        bool good = full != nullptr;
        size_t pos = 0;
        for (size_t start = 0; good && start < rows.size(); start += per) {
            const size_t n = std::min(per, rows.size() - start);
            sqlite3_stmt *s = full;
            if (n != per)
                s = last = statement(n);
            int at = 1;
            for (size_t k = 0; k < n * perRow; ++k, ++at) {
                const RawRows::Value v = rows.next(pos);
                switch (v.kind) {
                case 'i': sqlite3_bind_int64(s, at, v.i); break;
                case 'r': sqlite3_bind_double(s, at, v.r); break;
                case 't': sqlite3_bind_text(s, at, v.p, v.n, SQLITE_STATIC); break;
                default: sqlite3_bind_null(s, at); break;
                }
            }
            good = sqlite3_step(s) == SQLITE_DONE;
            if (good)
                m_sink += double(sqlite3_last_insert_rowid(m_lite) - sqlite3_int64(n) + 1);
            if (!good)
                m_error = sqlite3_errmsg(m_lite);
            sqlite3_reset(s);
        }
        sqlite3_finalize(full);
        sqlite3_finalize(last);
        return good;
    }

    bool copyPg(const QString &table, const QStringList &columns, const RawRows &rows)
    {
        const QByteArray sql =
            QStringLiteral("COPY %1 (%2) FROM STDIN").arg(db::Database::quote(table), quoted(columns).join(u',')).toUtf8();
        PGresult *r = PQexec(m_pg, sql.constData());
        const bool started = PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        if (!started) {
            m_error = PQerrorMessage(m_pg);
            return false;
        }
        std::string buffer;
        size_t pos = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (int i = 0; i < columns.size(); ++i) {
                if (i)
                    buffer += '\t';
                const RawRows::Value v = rows.next(pos);
                for (int k = 0; k < v.n; ++k)
                    switch (const char c = v.p[k]) {
                    case '\\': buffer += "\\\\"; break;
                    case '\t': buffer += "\\t"; break;
                    case '\n': buffer += "\\n"; break;
                    case '\r': buffer += "\\r"; break;
                    default: buffer += c;
                    }
            }
            buffer += '\n';
            if (buffer.size() > (1 << 16)) {
                PQputCopyData(m_pg, buffer.data(), int(buffer.size()));
                buffer.clear();
            }
        }
        if (!buffer.empty())
            PQputCopyData(m_pg, buffer.data(), int(buffer.size()));
        PQputCopyEnd(m_pg, nullptr);
        r = PQgetResult(m_pg);
        const bool good = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!good)
            m_error = PQerrorMessage(m_pg);
        PQclear(r);
        while ((r = PQgetResult(m_pg)))
            PQclear(r);
        return good;
    }

    db::Backend m_backend;
    sqlite3 *m_lite = nullptr;
    PGconn *m_pg = nullptr;
    std::string m_error;
    double m_sink = 0;
};

} // namespace qevra::bench
