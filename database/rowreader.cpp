#include "database/rowreader.h"

#include "database/database.h"
#include "database/pgconn.h"
#include "database/sqlitestatement.h"

#include <QAtomicInteger>
#include <QDateTime>

#include <cmath>
#include <cstring>

namespace qevra::db {

// What a back end hands for a column of the current row.
class RowReader::Source {
public:
    virtual ~Source() = default;
    virtual bool next() = 0;
    // The value as Qt's driver would have given it.
    virtual QVariant raw(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    // Stored as an integer (the value into *v).
    virtual bool integer(int column, qint64 *v) const = 0;
    // Stored as a binary double.
    virtual bool real(int column, double *v) const = 0;
    // Stored as text: its UTF-8 bytes (valid until the next row); numbers on
    // PostgreSQL come as their text.
    virtual bool utf8(int column, const char **p, int *n) const = 0;
    // Stored as a number in text (PostgreSQL's numeric).
    virtual bool numericText(int column, const char **p, int *n) const = 0;
    // Stored as text, whatever its characters: its bytes.
    virtual bool stored(int column, const char **p, int *n) const = 0;
    // SQLite's statement; null on other back ends.
    virtual sqlite3_stmt *lite() const { return nullptr; }
    // The rows still to come are not wanted.
    virtual void stop() {}

    bool ok = true;
    QString error;
};

namespace {

bool ascii(const char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

// An ASCII text (a number, a date) as UTF-16 on the stack.
template <class F>
auto withAscii(const char *p, int n, F &&f)
{
    char16_t buffer[64];
    if (n <= 64) {
        for (int i = 0; i < n; ++i)
            buffer[i] = char16_t(static_cast<unsigned char>(p[i]));
        return f(QStringView(buffer, n));
    }
    return f(QStringView(QString::fromLatin1(p, n)));
}

class SqliteSource final : public RowReader::Source {
public:
    SqliteSource(Database &db, sqlite3 *handle, const QString &sql, const QVariantList &params) : m_st(handle)
    {
        QVariantList bound = params;
        for (QVariant &v : bound)
            if (v.typeId() == QMetaType::QString && v.toString().isNull())
                v = QString(u""_qs);
        m_params = bound;
        db.countStatement(sql);
        if (!m_st.prepare(sql, &error, false) || !m_st.bind(m_params, &error))
            ok = false;
    }

    bool next() override
    {
        if (!ok || m_done)
            return false;
        const int rc = sqlite3_step(m_st.handle());
        if (rc == SQLITE_ROW)
            return true;
        m_done = true;
        if (rc != SQLITE_DONE) {
            ok = false;
            error = m_st.message(QStringLiteral("Unable to fetch row"));
        }
        return false;
    }

    QVariant raw(int i) const override
    {
        sqlite3_stmt *s = m_st.handle();
        switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(s, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(s, i);
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
        default:
            return text16(i);
        }
    }

    bool isNull(int i) const override { return sqlite3_column_type(m_st.handle(), i) == SQLITE_NULL; }

    bool integer(int i, qint64 *v) const override
    {
        if (sqlite3_column_type(m_st.handle(), i) != SQLITE_INTEGER)
            return false;
        *v = sqlite3_column_int64(m_st.handle(), i);
        return true;
    }

    bool real(int i, double *v) const override
    {
        if (sqlite3_column_type(m_st.handle(), i) != SQLITE_FLOAT)
            return false;
        *v = sqlite3_column_double(m_st.handle(), i);
        return true;
    }

    bool utf8(int i, const char **p, int *n) const override
    {
        if (sqlite3_column_type(m_st.handle(), i) != SQLITE_TEXT)
            return false;
        *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st.handle(), i));
        *n = sqlite3_column_bytes(m_st.handle(), i);
        // Other than ASCII, SQLite's own conversion to UTF-16 (as Qt's driver reads texts) decides.
        return *p && ascii(*p, *n);
    }

    bool numericText(int, const char **, int *) const override { return false; }

    bool stored(int i, const char **p, int *n) const override
    {
        if (sqlite3_column_type(m_st.handle(), i) != SQLITE_TEXT)
            return false;
        *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st.handle(), i));
        *n = sqlite3_column_bytes(m_st.handle(), i);
        return *p != nullptr;
    }

    sqlite3_stmt *lite() const override { return m_st.handle(); }

    QString text16(int i) const
    {
        const void *t = sqlite3_column_text16(m_st.handle(), i);
        return QString(static_cast<const QChar *>(t), sqlite3_column_bytes16(m_st.handle(), i) / int(sizeof(QChar)));
    }

private:
    SqliteStatement m_st;
    QVariantList m_params;
    bool m_done = false;
};

// PostgreSQL type ids as the server reports them.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
    kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kNumeric = 1700
};

// PostgreSQL: the rows through a cursor, fetched a batch at a time (one
// result a row would cost more than the row); outside a transaction of the
// station in one of its own, read-only, ended with the rows.
class PostgresSource final : public RowReader::Source {
public:
    static constexpr int kBatch = 2000;

    PostgresSource(Database &db, PGconn *c, const QString &sql, const QVariantList &params, bool streamed) : m_c(c)
    {
        static QAtomicInteger<quint64> serial;
        m_name = "qevra_rows_" + QByteArray::number(++serial);
        db.countStatement(sql);
        if (streamed) {
            stream(sql, params);
            return;
        }
        if (PQtransactionStatus(c) == PQTRANS_IDLE) {
            if (!command("BEGIN READ ONLY"))
                return;
            m_own = true;
        }
        const PgParams p(params);
        pgSettle(m_c);
        const QByteArray declare = "DECLARE " + m_name + " NO SCROLL CURSOR FOR " + pgStatement(sql);
        PGresult *r = PQexecParams(c, declare.constData(), p.count(), nullptr, p.values(), p.lengths(), p.formats(), 0);
        m_declared = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!m_declared) {
            fail(r);
            end();
        }
        PQclear(r);
    }
    ~PostgresSource() override
    {
        PQclear(m_batch);
        if (m_fetching)
            pgSettle(m_c);
        PQclear(m_next);
        end();
    }

    bool next() override
    {
        if (!ok || m_done)
            return false;
        if (m_streamed)
            return nextStreamed();
        if (m_batch && ++m_at < PQntuples(m_batch))
            return true;
        const bool last = m_batch && PQntuples(m_batch) < kBatch;   // the cursor gave its last rows
        PQclear(m_batch);
        m_batch = nullptr;
        if (last) {
            end();
            return false;
        }
        if (m_fetching)
            pgSettle(m_c);   // the batch asked for ahead
        if (m_next) {
            m_batch = m_next;
            m_next = nullptr;
        } else if (!m_lost.isEmpty()) {
            ok = false;
            error = m_lost;
            end();
            return false;
        } else {
            pgSettle(m_c);   // a row writer's COPY still at work
            m_batch = PQexec(m_c, fetch().constData());
        }
        m_at = 0;
        if (PQresultStatus(m_batch) != PGRES_TUPLES_OK) {
            fail(m_batch);
            end();
            return false;
        }
        const int n = PQntuples(m_batch);
        if (n == 0) {
            end();
            return false;
        }
        // The next batch asked for now: the server reads it while these rows are used.
        if (n == kBatch && (pgSettle(m_c), PQsendQuery(m_c, fetch().constData()) == 1)) {
            m_fetching = true;
            pgAwait(m_c, [this] { return collect(); });
        }
        return true;
    }

    QVariant raw(int i) const override
    {
        // As Qt's driver types the server's values (numerics as text: high precision).
        const Oid type = PQftype(m_batch, i);
        const bool null = PQgetisnull(m_batch, m_at, i);
        const char *v = PQgetvalue(m_batch, m_at, i);
        const int n = PQgetlength(m_batch, m_at, i);
        switch (type) {
        case kBool:
            return null ? QVariant(QMetaType::fromType<bool>()) : QVariant(v[0] == 't');
        case kInt8:
            return null ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(QByteArray(v, n).toLongLong());
        case kInt2:
        case kInt4:
        case kOid:
            return null ? QVariant(QMetaType::fromType<int>()) : QVariant(QByteArray(v, n).toInt());
        case kNumeric:
            return null ? QVariant(QMetaType::fromType<double>()) : QVariant(QString::fromLatin1(v, n));
        case kFloat4:
        case kFloat8:
            return null ? QVariant(QMetaType::fromType<double>()) : QVariant(QByteArray(v, n).toDouble());
        case kDate:
            return null ? QVariant(QMetaType::fromType<QDate>())
                        : QVariant(QDate::fromString(QString::fromLatin1(v, n), Qt::ISODate));
        case kBytea: {
            if (null)
                return QVariant(QMetaType::fromType<QByteArray>());
            size_t len = 0;
            unsigned char *b = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &len);
            QByteArray out(reinterpret_cast<const char *>(b), qsizetype(len));
            PQfreemem(b);
            return out;
        }
        default:
            return null ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromUtf8(v, n));
        }
    }

    bool isNull(int i) const override { return PQgetisnull(m_batch, m_at, i); }

    bool integer(int i, qint64 *out) const override
    {
        const Oid type = PQftype(m_batch, i);
        if ((type != kInt2 && type != kInt4 && type != kInt8) || PQgetisnull(m_batch, m_at, i))
            return false;
        const char *v = PQgetvalue(m_batch, m_at, i);
        bool neg = *v == '-';
        qint64 r = 0;
        for (const char *p = v + (neg ? 1 : 0); *p; ++p) {
            if (*p < '0' || *p > '9')
                return false;
            r = r * 10 + (*p - '0');
        }
        *out = neg ? -r : r;
        return true;
    }

    bool real(int, double *) const override { return false; }

    bool utf8(int i, const char **p, int *n) const override
    {
        const Oid type = PQftype(m_batch, i);
        if ((type != kText && type != kVarchar && type != kBpchar) || PQgetisnull(m_batch, m_at, i))
            return false;
        *p = PQgetvalue(m_batch, m_at, i);
        *n = PQgetlength(m_batch, m_at, i);
        return true;
    }

    bool numericText(int i, const char **p, int *n) const override
    {
        if (PQftype(m_batch, i) != kNumeric || PQgetisnull(m_batch, m_at, i))
            return false;
        *p = PQgetvalue(m_batch, m_at, i);
        *n = PQgetlength(m_batch, m_at, i);
        return true;
    }

    bool stored(int i, const char **p, int *n) const override { return utf8(i, p, n); }

    // A streamed read of its own is cancelled on the server, so the rows to
    // come are neither made nor sent; in the station's transaction (which a
    // cancelled statement would break) they are read and dropped.
    void stop() override
    {
        if (m_streamed && m_streaming && m_alone) {
            if (PGcancel *c = PQgetCancel(m_c)) {
                char why[256];
                PQcancel(c, why, int(sizeof why));
                PQfreeCancel(c);
            }
        }
        pgSettle(m_c);   // the rest read and dropped (taken())
        PQclear(m_batch);
        m_batch = nullptr;
        m_done = true;
    }

private:
    QByteArray fetch() const { return "FETCH FORWARD " + QByteArray::number(kBatch) + " FROM " + m_name; }

    // The statement sent whole, its rows to come one a result.
    void stream(const QString &sql, const QVariantList &params)
    {
        m_streamed = true;
        const PgParams p(params);
        pgSettle(m_c);
        m_alone = PQtransactionStatus(m_c) == PQTRANS_IDLE;
        if (PQsendQueryParams(m_c, pgStatement(sql).constData(), p.count(), nullptr, p.values(), p.lengths(), p.formats(), 0)
            != 1) {
            fail(nullptr);
            m_done = true;
            return;
        }
        m_streaming = PQsetSingleRowMode(m_c) == 1;
        if (!m_streaming) {
            fail(nullptr);
            drain();
            m_done = true;
            return;
        }
        pgAwait(m_c, [this] { return taken(); });
    }
    bool nextStreamed()
    {
        PQclear(m_batch);
        m_batch = nullptr;
        m_at = 0;
        if (!m_streaming) {
            ok = false;
            error = m_lost;
            m_done = true;
            return false;
        }
        m_batch = PQgetResult(m_c);
        if (PQresultStatus(m_batch) == PGRES_SINGLE_TUPLE)
            return true;
        if (PQresultStatus(m_batch) != PGRES_TUPLES_OK)
            fail(m_batch);
        PQclear(m_batch);
        m_batch = nullptr;
        end();
        return false;
    }
    // Another statement wants the connection (or the reader ends): the rows
    // still to come are read and dropped.
    QString taken()
    {
        if (m_streaming) {
            m_streaming = false;
            drain();
            m_lost = QStringLiteral("the rows of the query were taken by another statement");
        }
        return {};
    }
    void drain()
    {
        while (PGresult *r = PQgetResult(m_c))
            PQclear(r);
    }

    // The batch asked for ahead, into m_next; its failure is the reader's to
    // report, not the caller's of pgSettle.
    QString collect()
    {
        m_fetching = false;
        m_next = PQgetResult(m_c);
        if (!m_next)   // read by a statement run past the table layer
            m_lost = QStringLiteral("the rows of the query were taken by another statement");
        while (PGresult *r = PQgetResult(m_c))
            PQclear(r);
        return {};
    }

    bool command(const char *sql)
    {
        pgSettle(m_c);
        PGresult *r = PQexec(m_c, sql);
        const bool good = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!good)
            fail(r);
        PQclear(r);
        return good;
    }
    void fail(const PGresult *r)
    {
        if (ok)
            error = pgError(m_c, r);
        ok = false;
    }
    // The cursor closed and a transaction of the reader's own ended: the
    // connection is the station's again.
    void end()
    {
        if (m_done)
            return;
        m_done = true;
        pgSettle(m_c);   // a batch asked for ahead, a row writer's COPY
        if (m_declared && PQtransactionStatus(m_c) == PQTRANS_INTRANS)
            command(("CLOSE " + m_name).constData());
        if (m_own)
            command(PQtransactionStatus(m_c) == PQTRANS_INTRANS ? "COMMIT" : "ROLLBACK");
    }

    PGconn *m_c;
    QByteArray m_name;
    PGresult *m_batch = nullptr;
    PGresult *m_next = nullptr;   // the batch asked for ahead, once read
    bool m_fetching = false;      // ... while it is still to come
    QString m_lost;
    int m_at = 0;
    bool m_own = false, m_declared = false, m_done = false;
    bool m_streamed = false, m_streaming = false;   // streamed: its rows still to come
    bool m_alone = false;                           // ... outside a transaction
};

class FailedSource final : public RowReader::Source {
public:
    explicit FailedSource(const QString &why)
    {
        ok = false;
        error = why;
    }
    bool next() override { return false; }
    QVariant raw(int) const override { return {}; }
    bool isNull(int) const override { return true; }
    bool integer(int, qint64 *) const override { return false; }
    bool real(int, double *) const override { return false; }
    bool utf8(int, const char **, int *) const override { return false; }
    bool numericText(int, const char **, int *) const override { return false; }
    bool stored(int, const char **, int *) const override { return false; }
};

} // namespace

RowReader::RowReader(Database &db, const QString &sql, const QVariantList &params, QList<Column> columns, Mode mode)
    : m_db(db), m_columns(std::move(columns))
{
    if (sqlite3 *h = sqliteHandle(db))
        m_source = std::make_unique<SqliteSource>(db, h, sql, params);
    else if (PGconn *c = postgresHandle(db))
        m_source = std::make_unique<PostgresSource>(db, c, sql, params, mode == Mode::Streamed);
    else
        m_source = std::make_unique<FailedSource>(QStringLiteral("the connection is busy or gives no handle"));
    if (!m_source->ok)
        db.statementFailed(m_source->error);
    else
        m_lite = m_source->lite();
}

RowReader::~RowReader() = default;

bool RowReader::next()
{
    if (m_source->next())
        return true;
    if (!m_source->ok)
        m_db.statementFailed(m_source->error);
    return false;
}

void RowReader::stop() { m_source->stop(); }

bool RowReader::ok() const { return m_source->ok; }
const QString &RowReader::error() const { return m_source->error; }

QVariant RowReader::value(int i) const { return m_db.readValue(m_columns[i], m_source->raw(i)); }

bool RowReader::isNull(int i) const { return m_source->isNull(i); }

QString RowReader::text(int i) const
{
    const Column &c = m_columns[i];
    const char *p = nullptr;
    int n = 0;
    if ((c.type == FieldType::Character || c.type == FieldType::Memo) && m_source->utf8(i, &p, &n)) {
        QString t = ascii(p, n) ? QString::fromLatin1(p, n) : QString::fromUtf8(p, n);
        return c.type == FieldType::Character ? readCharacter(c, t) : t;
    }
    return value(i).toString();
}

namespace {

constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
constexpr double kPow10d[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// A number SQLite holds, in whole units of a scale, where readNumeric's own
// quick forms give them (false: the long way).
inline bool valueUnits(sqlite3_value *v, int decimals, __int128 *out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_value_int64(v);
        if (n <= -1000000000000000LL || n >= 1000000000000000LL)
            return false;
        *out = __int128(n) * kPow10[decimals];
        return true;
    }
    case SQLITE_FLOAT: {
        const double scaled = sqlite3_value_double(v) * kPow10d[decimals];
        if (!(std::abs(scaled) < 1e15))
            return false;
        *out = __int128(std::llround(scaled));
        return true;
    }
    default:
        return false;
    }
}

// The same for a column of the current row.
bool liteUnits(sqlite3_stmt *s, int i, const Column &c, __int128 *out)
{
    if (c.decimals < 0 || c.decimals >= 10)
        return false;
    // The cell looked up once (each sqlite3_column_ call looks it up again);
    // read at once, in the station's thread.
    return valueUnits(sqlite3_column_value(s, i), c.decimals, out);
}

} // namespace

Decimal RowReader::number(int i) const
{
    const Column &c = m_columns[i];
    __int128 u = 0;
    if (m_lite && c.type == FieldType::Numeric && liteUnits(m_lite, i, c, &u))
        return Decimal::fromUnits(u, c.decimals);
    if (c.type == FieldType::Numeric) {
        qint64 v = 0;
        double d = 0;
        const char *p = nullptr;
        int n = 0;
        if (m_source->integer(i, &v))
            return readNumeric(c, v);
        if (m_source->real(i, &d))
            return readNumeric(c, d);
        if (m_source->numericText(i, &p, &n))
            return withAscii(p, n, [&](QStringView t) { return readNumeric(c, t); });
    }
    return Decimal::fromVariant(value(i));
}

__int128 RowReader::units(int i) const
{
    const Column &c = m_columns[i];
    __int128 u = 0;
    if (m_lite && c.type == FieldType::Numeric && liteUnits(m_lite, i, c, &u))
        return u;
    // readNumeric gives the value at the field's scale already.
    return number(i).withScale(c.decimals).units();
}

void RowReader::addUnits(int first, int count, __int128 *sum) const
{
    const Column *c = m_columns.constData() + first;
    for (int k = 0; k < count; ++k) {
        __int128 u = 0;
        if (m_lite && c[k].type == FieldType::Numeric && c[k].decimals >= 0 && c[k].decimals < 10
            && valueUnits(sqlite3_column_value(m_lite, first + k), c[k].decimals, &u))
            sum[k] += u;
        else
            sum[k] += units(first + k);
    }
}

bool RowReader::bytes(int i, const char **p, int *n) const { return m_source->stored(i, p, n); }

QDate RowReader::date(int i) const
{
    const Column &c = m_columns[i];
    const char *p = nullptr;
    int n = 0;
    if (c.type == FieldType::Date && m_source->utf8(i, &p, &n) && ascii(p, n))
        return withAscii(p, n, [](QStringView t) { return readDate(t); });
    return value(i).toDate();
}

int RowReader::integer(int i) const
{
    qint64 v = 0;
    if (m_columns[i].type == FieldType::Integer && m_source->integer(i, &v))
        return int(v);
    return value(i).toInt();
}

qint64 RowReader::integer64(int i) const
{
    qint64 v = 0;
    if (m_columns[i].type == FieldType::Integer && m_source->integer(i, &v))
        return v;
    return value(i).toLongLong();
}

bool RowReader::logical(int i) const
{
    qint64 v = 0;
    if (m_columns[i].type == FieldType::Logical && m_source->integer(i, &v))
        return v != 0;
    return value(i).toBool();
}

} // namespace qevra::db
