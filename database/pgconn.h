#pragma once
// The station's libpq connection, for the table layer's batch reads and
// writes (a server cursor fetched 2,000 rows at a time, COPY), which Qt's
// driver does not offer: it is the very connection of the station, inside its
// open transaction.
//
//   PGconn *c = postgresHandle(db);             // null on SQLite
//   PgParams p(params);                          // QVariants as text parameters
//   PQsendQueryParams(c, pgStatement(sql), p.count(), nullptr, p.values(), p.lengths(), p.formats(), 0);
#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <libpq-fe.h>

#include <functional>
#include <vector>

class QSqlDatabase;

namespace qevra::db {

class Database;

// The station's connection; null on SQLite, or while another statement of
// it still has rows to give (a command is in progress).
PGconn *postgresHandle(Database &db);

// The connection of a station's Qt database (null if it is no PostgreSQL one).
PGconn *pgConnectionOf(const QSqlDatabase &d);

// A statement whose result is still to come (a COPY with all its rows sent):
// the server works on it while the table layer goes on. At most one a
// connection: `collect` reads the result (an error text, empty when it went
// well), and pgSettle runs it before anything else talks to the server
// (postgresHandle() and Database::sql() do).
void pgAwait(PGconn *c, std::function<QString()> collect);
// Reads the result still to come on `c`, if any: its error text.
QString pgSettle(PGconn *c);

// The statement with its ? marks (outside quotes) as $1, $2, ...
QByteArray pgStatement(const QString &sql);

// Parameters as libpq takes them: texts (a null text as '', as the table
// layer binds it), numbers, and blobs in binary; an invalid QVariant is NULL.
class PgParams {
public:
    explicit PgParams(const QVariantList &params);
    int count() const { return int(m_values.size()); }
    const char *const *values() const { return m_values.data(); }
    const int *lengths() const { return m_lengths.data(); }
    const int *formats() const { return m_formats.data(); }

private:
    std::vector<QByteArray> m_data;
    std::vector<const char *> m_values;
    std::vector<int> m_lengths, m_formats;
};

// The server's error text of a result (or of the connection).
QString pgError(PGconn *c, const PGresult *r = nullptr);

} // namespace qevra::db
