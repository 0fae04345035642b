#pragma once
// A statement on SQLite's own handle, for the table layer's batch reads and
// writes: Qt's binding (a placeholder name formatted and hashed a value,
// every value copied twice) and its row copies cost as much as SQLite's own
// work. Values bind as Qt's driver binds them, so that the stored values are
// those a QSqlQuery would store.
//
//   sqlite3 *h = sqliteHandle(db);              // null on PostgreSQL
//   SqliteStatement st(h);
//   st.prepare(sql, &err) && st.bind(values, &err);
//   while (sqlite3_step(st.handle()) == SQLITE_ROW) ...
#include <QString>
#include <QVariantList>

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace qevra::db {

class Database;

// The station's SQLite handle; null on PostgreSQL.
sqlite3 *sqliteHandle(Database &db);

// Appends the UTF-8 of `t` to `out`; a text with a surrogate is left out
// (false), for SQLite's own conversion from UTF-16 to keep as it always did.
bool appendUtf8(QByteArray &out, QStringView t);

class SqliteStatement {
public:
    explicit SqliteStatement(sqlite3 *handle) : m_handle(handle) {}
    ~SqliteStatement() { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // `persistent`: run many times (a batch's chunks).
    bool prepare(const QString &sql, QString *error, bool persistent = true);
    // Resets the statement and binds `values`, which must outlive the run:
    // text and blobs are bound without a copy. A null text binds as NULL.
    bool bind(const QVariantList &values, QString *error);
    sqlite3_stmt *handle() const { return m_stmt; }
    // Steps the bound statement to its end, keeping the first column's
    // integers in *ids (when given), and resets it; false with message().
    bool run(std::vector<qint64> *ids, QString *error);
    // The handle's last error followed by `what`.
    QString message(const QString &what) const;

private:
    int bindOne(int at, const QVariant &v);
    std::pair<int, int> encode(const QString &t);

    sqlite3 *m_handle;
    sqlite3_stmt *m_stmt = nullptr;
    QByteArray m_utf8;
    std::vector<std::pair<int, int>> m_spans;
};

} // namespace qevra::db
