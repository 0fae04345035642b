#include "database/rowwriter.h"

#include "database/database.h"
#include "database/multirow.h"
#include "database/pgconn.h"
#include "database/placeholders.h"
#include "database/sqlitestatement.h"
#include "runtime/cp950.h"
#include "runtime/decimaldigits.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <limits>
#include <vector>

namespace qevra::db {

// Where the encoded values of a chunk go.
class RowWriter::Sink {
public:
    virtual ~Sink() = default;
    virtual void text(QStringView t) = 0;   // never null: stored as ''
    // The back end's form of a text (false: none, written by text()), and
    // that form written as the next value.
    virtual bool encode(QStringView t, QByteArray *out) const = 0;
    virtual void encoded(const QByteArray &e) = 0;
    virtual void ascii(const char *p, int n) = 0;   // digits, signs and points only
    virtual void integer(qint64 v) = 0;
    // A number of `scale` places in whole units of them.
    virtual void number(__int128 units, int scale);
    virtual void blob(const QByteArray &b) = 0;
    virtual void null() = 0;
    // The row is complete; a full chunk is written.
    virtual bool endRow(std::vector<qint64> *ids, QString *error) = 0;
    virtual bool flush(std::vector<qint64> *ids, QString *error) = 0;
    // Every chunk written has been stored (or why not).
    virtual bool settle(QString *) { return true; }
};

// The text of a number held at its field's scale, as Decimal::toString(scale) writes it.
void RowWriter::Sink::number(__int128 units, int scale)
{
    char buf[64];
    char *const end = buf + sizeof buf;
    const char *p = writeDecimalDigits(end, units, scale);
    ascii(p, int(end - p));
}

namespace {

QString quotedNames(const QList<Column> &columns)
{
    QStringList names;
    for (const Column &c : columns)
        names << Database::quote(c.name);
    return names.join(u',');
}

// Whole numbers below this bind as integers on SQLite: 15 digits keep them exact.
constexpr qint64 kLiteWhole = 1000000000000000LL;

} // namespace

// SQLite: the chunk's values in one buffer, bound at its end to a multi-row
// insert prepared once for full chunks. The writer calls it directly (final:
// its small calls inline).
class RowWriter::LiteSink final : public RowWriter::Sink {
public:
    LiteSink(Database &db, sqlite3 *h, const QString &table, const QList<Column> &columns, bool wantIds)
        : m_db(db), m_handle(h), m_quoted(Database::quote(table)), m_full(h), m_last(h), m_wantIds(wantIds),
          m_perRow(int(columns.size()))
    {
        m_head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(Database::quote(table), quotedNames(columns));
        m_one = u'(' + placeholders(columns.size()) + u')';
        m_perStatement = rowsPerStatement(Backend::Sqlite, m_perRow);
        m_cells.resize(size_t(m_perStatement) * size_t(m_perRow));
    }

    void text(QStringView t) override
    {
        const qsizetype at = qsizetype(m_utf8.size());
        if (!appendText(t)) {
            cell() = {Cell::Text16, qint64(m_texts16.size()), t.size()};
            m_texts16.push_back(t.toString());
            return;
        }
        cell() = {Cell::Text, at, qsizetype(m_utf8.size()) - at};
    }
    bool encode(QStringView t, QByteArray *out) const override
    {
        out->clear();
        return appendUtf8(*out, t);
    }
    void encoded(const QByteArray &e) override { m_chunk.text(e.constData(), e.size()); }
    void ascii(const char *p, int n) override { m_chunk.text(p, n); }
    void integer(qint64 v) override { cell() = {Cell::Integer, v, 0}; }
    void number(__int128 units, int scale) override
    {
        // A whole number stores as the integer its text becomes in a NUMERIC
        // column (15 digits keep it exact); bound as one, SQLite need not read it.
        static constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
        if (scale == 0 && units > -kLiteWhole && units < kLiteWhole)   // whole amounts, most of them
            return integer(qint64(units));
        if (scale > 0 && scale < 10) {
            // Most amounts fit 64 bits: divided without the 128-bit routines.
            if (units > -__int128(INT64_MAX) && units < __int128(INT64_MAX)) {
                const qint64 u = qint64(units);
                if (u % kPow10[scale] == 0) {
                    const qint64 whole = u / kPow10[scale];
                    if (whole > -kLiteWhole && whole < kLiteWhole)
                        return integer(whole);
                }
            } else if (units % kPow10[scale] == 0) {
                const __int128 whole = units / kPow10[scale];
                if (whole > -kLiteWhole && whole < kLiteWhole)
                    return integer(qint64(whole));
            }
        }
        Sink::number(units, scale);
    }
    void blob(const QByteArray &b) override
    {
        cell() = {Cell::Blob, qint64(m_utf8.size()), b.size()};
        std::memcpy(m_utf8.grow(size_t(b.size())), b.constData(), size_t(b.size()));
    }
    void null() override { cell() = {Cell::Null, 0, 0}; }

    bool endRow(std::vector<qint64> *ids, QString *error) override
    {
        return ++m_rowsHeld < m_perStatement || flush(ids, error);
    }

    bool flush(std::vector<qint64> *ids, QString *error) override
    {
        if (m_rowsHeld == 0)
            return true;
        const bool full = m_rowsHeld == m_perStatement;
        SqliteStatement &st = full ? m_full : m_last;
        int &prepared = full ? m_fullRows : m_lastRows;
        QString &sql = full ? m_fullSql : m_lastSql;
        if (prepared != m_rowsHeld) {
            sql = m_head + QStringList(m_rowsHeld, m_one).join(u',');
            if (!st.prepare(sql, error))
                return false;
            prepared = m_rowsHeld;
        }
        sqlite3_stmt *s = st.handle();
        sqlite3_reset(s);   // every value is bound again below
        for (int i = 0; i < int(m_used); ++i) {
            const Cell &c = m_cells[size_t(i)];
            int rc = SQLITE_OK;
            switch (c.kind) {
            case Cell::Text:
                rc = sqlite3_bind_text(s, i + 1, m_utf8.data() + c.a, int(c.b), SQLITE_STATIC);
                break;
            case Cell::Text16: {
                const QString &t = m_texts16[size_t(c.a)];
                rc = sqlite3_bind_text16(s, i + 1, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_STATIC);
                break;
            }
            case Cell::Integer:
                rc = sqlite3_bind_int64(s, i + 1, c.a);
                break;
            case Cell::Blob:
                rc = sqlite3_bind_blob(s, i + 1, m_utf8.data() + c.a, int(c.b), SQLITE_STATIC);
                break;
            case Cell::Null:
                rc = sqlite3_bind_null(s, i + 1);
                break;
            }
            if (rc != SQLITE_OK) {
                *error = st.message(QStringLiteral("Unable to bind parameters"));
                return false;
            }
        }
        m_db.countStatement(sql);
        const sqlite3_int64 changedBefore = sqlite3_total_changes64(m_handle);
        if (!st.run(nullptr, error))
            return false;
        // A rowid table numbers the rows of one insert on from its last id,
        // in the VALUES order: the statement's last id and its count give
        // them all, when nothing else (a trigger) changed a row meanwhile
        // and the table numbers on from its highest id (settle()).
        if (sqlite3_changes64(m_handle) != m_rowsHeld || sqlite3_total_changes64(m_handle) - changedBefore != m_rowsHeld) {
            *error = QStringLiteral("the new rows' ids are not known");
            return false;
        }
        if (m_wantIds) {
            const qint64 last = sqlite3_last_insert_rowid(m_handle);
            for (qint64 id = last - m_rowsHeld + 1; id <= last; ++id)
                ids->push_back(id);
            m_tookIds = true;
        }
        m_used = 0;
        m_utf8.clear();   // its room kept for the next statement
        m_texts16.clear();
        m_rowsHeld = 0;
        return true;
    }

    // A table numbers rows at random once it holds the largest id: then the
    // ids worked out are not known to be the rows'.
    bool settle(QString *error) override
    {
        if (!m_tookIds)
            return true;
        m_tookIds = false;
        SqliteStatement st(m_handle);
        const QString sql =
            QStringLiteral("SELECT count(*) FROM %1 WHERE \"_recno\" = 9223372036854775807").arg(m_quoted);
        std::vector<qint64> count;
        if (!st.prepare(sql, error, false))
            return false;
        m_db.countStatement(sql);
        if (!st.run(&count, error))
            return false;
        if (count.size() != 1 || count[0] != 0) {
            *error = QStringLiteral("the new rows' ids are not known");
            return false;
        }
        return true;
    }

private:
    using Cell = RowWriter::Chunk::Cell;

    Database &m_db;
    sqlite3 *m_handle;
    QString m_quoted;
    SqliteStatement m_full, m_last;
    bool m_wantIds;
    bool m_tookIds = false;   // since the last settle()
    int m_perRow;
    int m_fullRows = 0, m_lastRows = 0;
    QString m_head, m_one, m_fullSql, m_lastSql;

public:
    // The chunk's values, which the writer appends to directly.
    RowWriter::Chunk m_chunk;

private:
    int &m_perStatement = m_chunk.perStatement;
    int &m_rowsHeld = m_chunk.rowsHeld;
    std::vector<Cell> &m_cells = m_chunk.cells;
    size_t &m_used = m_chunk.used;
    RowWriter::Chunk::Bytes &m_utf8 = m_chunk.utf8;
    Cell &cell() { return m_chunk.cell(); }
    // A text's UTF-8 bytes appended (ASCII copied as it is); false for one
    // holding a lone surrogate, which is bound as UTF-16.
    bool appendText(QStringView t)
    {
        const char16_t *p = t.utf16();
        const size_t n = size_t(t.size()), at = m_utf8.size();
        char *o = m_utf8.grow(3 * n);   // at most three bytes a unit (four a pair)
        char *const start = o;
        for (size_t i = 0; i < n; ++i) {
            const char16_t c = p[i];
            if (c < 0x80) {
                *o++ = char(c);
            } else if (c < 0x800) {
                *o++ = char(0xC0 | (c >> 6));
                *o++ = char(0x80 | (c & 0x3F));
            } else if (!QChar::isSurrogate(c)) {
                *o++ = char(0xE0 | (c >> 12));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
                const char32_t u = QChar::surrogateToUcs4(c, p[++i]);
                *o++ = char(0xF0 | (u >> 18));
                *o++ = char(0x80 | ((u >> 12) & 0x3F));
                *o++ = char(0x80 | ((u >> 6) & 0x3F));
                *o++ = char(0x80 | (u & 0x3F));
            } else {
                m_utf8.truncate(at);
                return false;
            }
        }
        m_utf8.truncate(at + size_t(o - start));
        return true;
    }
    std::vector<QString> m_texts16;
};

// PostgreSQL: the chunk's rows as COPY text, each behind the row id drawn for
// it from the table's identity sequence when the chunk goes.
namespace {

class PostgresSink final : public RowWriter::Sink {
public:
    static constexpr int kRowsPerCopy = 10000;

    PostgresSink(Database &db, PGconn *c, const QString &table, const QList<Column> &columns, bool wantIds)
        : m_db(db), m_c(c), m_table(table), m_wantIds(wantIds)
    {
        m_copy = QStringLiteral("COPY %1 (\"_recno\",%2) FROM STDIN").arg(Database::quote(table), quotedNames(columns));
        m_copyText = m_copy.toUtf8();
        m_idsText = pgStatement(kIds.toString());
    }

    void text(QStringView t) override
    {
        separator();
        // Plain ASCII goes in as it is; other texts as UTF-8, escaped.
        const qsizetype at = m_buffer.size();
        m_buffer.resize(at + t.size());
        char *out = m_buffer.data() + at;
        const char16_t *p = t.utf16();
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char16_t c = p[i];
            if (c >= 0x80 || c == u'\\' || c == u'\t' || c == u'\n' || c == u'\r') {
                m_buffer.resize(at);
                const QByteArray u = t.toUtf8();
                appendEscaped(u.constData(), u.size());
                return;
            }
            out[i] = char(c);
        }
    }
    bool encode(QStringView t, QByteArray *out) const override
    {
        out->clear();
        out->reserve(t.size());
        const char16_t *p = t.utf16();
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char16_t c = p[i];
            if (c >= 0x80 || c == u'\\' || c == u'\t' || c == u'\n' || c == u'\r') {
                out->clear();
                const QByteArray u = t.toUtf8();
                escaped(out, u.constData(), u.size());
                return true;
            }
            out->append(char(c));
        }
        return true;
    }
    void encoded(const QByteArray &e) override
    {
        separator();
        m_buffer += e;
    }
    void ascii(const char *p, int n) override
    {
        separator();
        m_buffer.append(p, n);
    }
    void integer(qint64 v) override
    {
        separator();
        char buf[24];
        char *const end = buf + sizeof buf;
        char *q = end;
        unsigned long long m = v < 0 ? 0ULL - (unsigned long long)v : (unsigned long long)v;
        do {
            *--q = char('0' + m % 10);
            m /= 10;
        } while (m);
        if (v < 0)
            *--q = '-';
        m_buffer.append(q, end - q);
    }
    void blob(const QByteArray &b) override
    {
        separator();
        m_buffer += "\\\\x";
        m_buffer += b.toHex();
    }
    void null() override
    {
        separator();
        m_buffer += "\\N";
    }

    bool endRow(std::vector<qint64> *ids, QString *error) override
    {
        m_buffer += '\n';
        m_first = true;
        m_rowStarts.push_back(m_nextRow);
        m_nextRow = m_buffer.size();
        // A chunk sent before (by any writer) goes on to the server as the socket takes it.
        if ((m_rowStarts.size() & 63) == 0 && PQisnonblocking(m_c) && PQflush(m_c) == 0)
            PQsetnonblocking(m_c, 0);
        return int(m_rowStarts.size()) < kRowsPerCopy || flush(ids, error);
    }

    ~PostgresSink() override
    {
        if (m_awaiting)
            pgSettle(m_c);
    }

    bool settle(QString *error) override
    {
        // The chunk before (this writer's or another's on the connection);
        // this writer's refusal also when another statement read it.
        *error = pgSettle(m_c);
        if (error->isEmpty())
            *error = m_refused;
        return error->isEmpty();
    }

    bool flush(std::vector<qint64> *ids, QString *error) override
    {
        if (!settle(error))
            return false;
        if (m_rowStarts.empty())
            return true;
        const int rows = int(m_rowStarts.size());
        const PgParams params({Database::quote(m_table), rows});
        m_db.countStatement(kIds);
        PGresult *r = PQexecParams(m_c, m_idsText.constData(), params.count(), nullptr, params.values(),
                                   params.lengths(), params.formats(), 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != rows) {
            *error = pgError(m_c, r);
            PQclear(r);
            return false;
        }
        std::vector<qint64> got(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i)
            got[size_t(i)] = QByteArray(PQgetvalue(r, i, 0)).toLongLong();
        PQclear(r);
        std::sort(got.begin(), got.end());
        // Each id into its row's place, zero-padded.
        for (int i = 0; i < rows; ++i) {
            char *place = m_buffer.data() + m_rowStarts[size_t(i)];
            unsigned long long v = (unsigned long long)got[size_t(i)];
            for (int k = kIdWidth - 1; k >= 0; --k, v /= 10)
                place[k] = char('0' + v % 10);
        }
        m_db.countStatement(m_copy);
        r = PQexec(m_c, m_copyText.constData());
        const bool started = PQresultStatus(r) == PGRES_COPY_IN;
        if (!started) {
            *error = pgError(m_c, r);
            PQclear(r);
            return false;
        }
        PQclear(r);
        // Handed to libpq whole, without waiting for the server: the rows go
        // out while the next chunk is made (endRow), their result is read
        // before the connection's next statement (collect).
        PQsetnonblocking(m_c, 1);
        bool sent = true;
        constexpr qsizetype kPiece = 1 << 20;
        for (qsizetype from = 0; sent && from < m_buffer.size(); from += kPiece) {
            const int n = int(std::min(kPiece, m_buffer.size() - from));
            int put = PQputCopyData(m_c, m_buffer.constData() + from, n);
            if (put == 0 && PQsetnonblocking(m_c, 0) == 0)   // libpq could not hold it: sent as it goes
                put = PQputCopyData(m_c, m_buffer.constData() + from, n);
            sent = put == 1;
        }
        int end = PQputCopyEnd(m_c, sent ? nullptr : "the rows could not be sent");
        if (end == 0 && PQsetnonblocking(m_c, 0) == 0)
            end = PQputCopyEnd(m_c, sent ? nullptr : "the rows could not be sent");
        const bool ended = end == 1;
        if (!sent || !ended) {
            *error = collect();
            if (error->isEmpty())
                *error = pgError(m_c);
            return false;
        }
        // The server stores the rows while the next chunk is made: its result
        // is read before the connection's next statement.
        m_awaiting = true;
        pgAwait(m_c, [this] { return collect(); });
        if (m_wantIds)
            ids->insert(ids->end(), got.begin(), got.end());
        m_buffer.resize(0);   // its room kept for the next chunk
        m_rowStarts.clear();
        m_nextRow = 0;
        return true;
    }

private:
    // The result of the COPY sent last: its error text, empty when it stored the rows.
    QString collect()
    {
        m_awaiting = false;
        QString error;
        // PQgetResult sends what is left of the rows first, waiting for the socket.
        while (PGresult *r = PQgetResult(m_c)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && error.isEmpty())
                error = pgError(m_c, r);
            PQclear(r);
        }
        if (PQisnonblocking(m_c) && PQsetnonblocking(m_c, 0) != 0 && error.isEmpty())
            error = pgError(m_c);
        if (m_refused.isEmpty())
            m_refused = error;
        return error;
    }

    // The ids first: no other statement may run while COPY is open. The
    // sequence is looked up once, not for every id (OFFSET 0 keeps the
    // planner from folding the look-up into each row).
    static constexpr QStringView kIds = u"SELECT nextval(q.s) FROM (SELECT pg_get_serial_sequence(?, '_recno')::regclass "
                                        u"AS s OFFSET 0) q CROSS JOIN generate_series(1, ?)";
    // A row begins with the place of its id, filled in when the chunk goes.
    static constexpr int kIdWidth = 19;
    void separator()
    {
        if (m_first && m_buffer.size() == m_nextRow) {
            static_assert(kIdWidth == 19);
            m_buffer.append("0000000000000000000\t", kIdWidth + 1);
        } else if (!m_first)
            m_buffer += '\t';
        m_first = false;
    }
    // COPY's text form: a backslash, tab, newline or carriage return escaped.
    void appendEscaped(const char *p, qsizetype n) { escaped(&m_buffer, p, n); }
    static void escaped(QByteArray *out, const char *p, qsizetype n)
    {
        qsizetype from = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char *esc = nullptr;
            switch (p[i]) {
            case '\\': esc = "\\\\"; break;
            case '\t': esc = "\\t"; break;
            case '\n': esc = "\\n"; break;
            case '\r': esc = "\\r"; break;
            default: continue;
            }
            out->append(p + from, i - from);
            out->append(esc, 2);
            from = i + 1;
        }
        out->append(p + from, n - from);
    }

    Database &m_db;
    PGconn *m_c;
    QString m_table, m_copy;
    QByteArray m_copyText, m_idsText;
    bool m_wantIds;
    QByteArray m_buffer;
    std::vector<qsizetype> m_rowStarts;
    qsizetype m_nextRow = 0;
    bool m_first = true;
    bool m_awaiting = false;   // the last COPY's result is still to come
    QString m_refused;         // why the server refused a chunk of this writer
};

// The stored text of a date (Database::bindValue's): yyyyMMdd, '' for the
// empty date; the last one's text kept (a batch's rows mostly repeat a date).
template <class Sink>
void writeDate(Sink &sink, const QDate &d, QDate *last, char *lastText)
{
    if (d.isValid() && d == *last)
        return sink.ascii(lastText, 8);
    int y = 0, m = 0, day = 0;
    if (d.isValid())
        d.getDate(&y, &m, &day);
    if (y >= 1000 && y <= 9999) {
        const char text[8] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10),
                              char('0' + m / 10),   char('0' + m % 10),       char('0' + day / 10),    char('0' + day % 10)};
        *last = d;
        std::copy(text, text + 8, lastText);
        return sink.ascii(text, 8);
    }
    sink.text(d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(u""_qs));
}

} // namespace

RowWriter::RowWriter(Database &db, const QString &table, QList<Column> columns, bool wantIds)
    : m_db(db), m_table(table), m_columns(std::move(columns))
{
    if (m_columns.isEmpty())
        m_error = table + QStringLiteral(": no fields to insert");
    else if (sqlite3 *h = sqliteHandle(db)) {
        auto lite = std::make_unique<LiteSink>(db, h, table, m_columns, wantIds);
        m_lite = lite.get();
        m_chunk = &lite->m_chunk;
        m_sink = std::move(lite);
    }
    else if (PGconn *c = postgresHandle(db))
        m_sink = std::make_unique<PostgresSink>(db, c, table, m_columns, wantIds);
    else
        m_error = table + QStringLiteral(": the connection is busy or gives no handle");
    // As Decimal::fitsNumeric bounds them: the digits before the point (less
    // the sign of a negative) and the places.
    m_bounds.resize(size_t(m_columns.size()));
    m_whole.resize(size_t(m_columns.size()));
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const Column &col = m_columns[i];
        const int whole = col.width - (col.decimals > 0 ? col.decimals + 1 : 0);
        if (col.type != FieldType::Numeric || whole < 1 || whole + col.decimals > 36)
            continue;
        __int128 pos = 1;
        for (int k = 0; k < whole + col.decimals; ++k)
            pos *= 10;
        m_bounds[size_t(i)] = {pos, pos / 10};
        if (col.decimals < 10) {
            __int128 unit = 1;
            for (int k = 0; k < col.decimals; ++k)
                unit *= 10;
            m_whole[size_t(i)] = {qint64(std::min<__int128>(pos / unit, kLiteWhole)),
                                  qint64(std::min<__int128>(pos / 10 / unit, kLiteWhole))};
        }
    }
}

RowWriter::~RowWriter() = default;

template <class F>
inline void RowWriter::toSink(F &&f)
{
    if (m_lite) [[likely]]
        f(*m_lite);
    else
        f(*m_sink);
}

inline const Column *RowWriter::nextColumn()
{
    if (ok() && m_at < m_columns.size()) [[likely]]
        return m_columns.constData() + m_at++;
    return pastColumns();
}

const Column *RowWriter::pastColumns()
{
    if (ok())
        m_error = QStringLiteral("%1: more values than fields").arg(m_table);
    return nullptr;
}

void RowWriter::refuse(const Column &c, const QVariant &v) { m_error = refusedValue(m_table, c.name, v); }

namespace {
// As normalizeValue: cut at a character boundary to the width, trailing blanks removed.
QStringView written(QStringView t, const Column &c, QString *cut)
{
    if (c.type == FieldType::Memo)
        return t;
    if (t.size() * 2 > c.width && cp950::byteLength(t) > c.width) {
        *cut = cp950::trimRight(cp950::left(t, c.width));
        return *cut;
    }
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    return t;
}
} // namespace

void RowWriter::checkedText(QStringView t)
{
    const Column *c = nextColumn();
    if (!c)
        return;
    if (c->type != FieldType::Memo && c->type != FieldType::Character) {
        --m_at;
        return value(t.toString());
    }
    QString cut;
    const QStringView w = written(t, *c, &cut);
    toSink([&](auto &s) { s.text(w); });
}

RowWriter::Text RowWriter::prepare(int column, const QString &t) const
{
    Text out;
    out.column = column;
    out.value = t;
    if (!m_sink || column < 0 || column >= m_columns.size())
        return out;
    const Column &c = m_columns[column];
    if (c.type != FieldType::Memo && c.type != FieldType::Character)
        return out;
    QString cut;
    out.ready = m_sink->encode(written(t, c, &cut), &out.encoded);
    return out;
}

void RowWriter::checkedText(const Text &t)
{
    if (!t.ready || t.column != m_at)
        return text(t.value);
    if (!nextColumn())
        return;
    toSink([&](auto &s) { s.encoded(t.encoded); });
}

namespace {
constexpr auto kPowers = [] {
    std::array<long long, Decimal::kMaxScale + 1> p{};
    p[0] = 1;
    for (size_t k = 1; k < p.size(); ++k)
        p[k] = p[k - 1] * 10;
    return p;
}();
} // namespace

// Most values: held at the column's scale or fewer places (the same units
// scaled up, exactly), within 64 bits, checked against its bounds worked out
// once. False, nothing written, for the others.
inline bool RowWriter::placed(__int128 units, int scale)
{
    if (!ok() || m_at >= m_columns.size()) [[unlikely]]
        return false;
    const Column &c = m_columns.constData()[m_at];
    const Bounds &b = m_bounds[size_t(m_at)];
    if (c.type != FieldType::Numeric || !b.pos || scale < 0 || scale > c.decimals || c.decimals > Decimal::kMaxScale)
        return false;
    const int up = c.decimals - scale;
    if (up > 0 && (units <= -kPowers[18] || units >= kPowers[18]))
        return false;
    const __int128 u = units * kPowers[size_t(up)];
    ++m_at;
    if (u >= b.pos || u <= -b.neg)
        refuse(c, QVariant::fromValue(Decimal::fromUnits(units, scale)));
    else
        toSink([&](auto &s) { s.number(u, c.decimals); });
    return true;
}

void RowWriter::checkedNumber(const Decimal &d)
{
    if (d.isValid() && placed(d.units(), d.scale()))
        return;
    const Column *c = nextColumn();
    if (!c)
        return;
    if (c->type != FieldType::Numeric) {
        --m_at;
        return value(QVariant::fromValue(d));
    }
    const Bounds &b = m_bounds[size_t(m_at - 1)];
    const Decimal n = d.isValid() && d.scale() == c->decimals ? d : d.round(c->decimals).withScale(c->decimals);
    if (b.pos && n.isValid() && n.scale() == c->decimals) {
        if (n.units() >= b.pos || n.units() <= -b.neg)
            return refuse(*c, QVariant::fromValue(d));
    } else if (!n.fitsNumeric(c->width, c->decimals)) {
        return refuse(*c, QVariant::fromValue(d));
    }
    if (n.scale() != c->decimals)   // more places than a Decimal holds
        return m_sink->text(n.toString(c->decimals));
    m_sink->number(n.units(), n.scale());   // n holds exactly the field's places
}

void RowWriter::checkedNumber(__int128 units, int scale)
{
    if (scale < 0 || scale > Decimal::kMaxScale || !placed(units, scale))
        checkedNumber(Decimal::fromUnits(units, scale));
}

void RowWriter::date(const QDate &d)
{
    const Column *c = nextColumn();
    if (!c)
        return;
    if (c->type != FieldType::Date) {
        --m_at;
        return value(d);
    }
    toSink([&](auto &s) { writeDate(s, d, &m_lastDate, m_lastDateText); });
}

void RowWriter::checkedInteger(int v)
{
    const Column *c = nextColumn();
    if (!c)
        return;
    if (c->type == FieldType::Integer)
        return toSink([&](auto &s) { s.integer(v); });
    --m_at;
    if (c->type == FieldType::Numeric)
        return number(Decimal(v));
    value(v);
}

void RowWriter::logical(bool v)
{
    const Column *c = nextColumn();
    if (!c)
        return;
    if (c->type == FieldType::Logical)
        return m_sink->integer(v ? 1 : 0);
    --m_at;
    value(v);
}

void RowWriter::value(const QVariant &v)
{
    const Column *c = nextColumn();
    if (!c)
        return;
    bool good = true;
    const QVariant n = normalizeValue(*c, v, &good);
    if (!good)
        return refuse(*c, v);
    QVariant b;
    m_db.bindValue(*c, n, &b);
    switch (b.typeId()) {
    case QMetaType::UnknownType:
        return m_sink->null();
    case QMetaType::QString:
        return m_sink->text(*static_cast<const QString *>(b.constData()));
    case QMetaType::QByteArray:
        return m_sink->blob(b.toByteArray());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return m_sink->integer(b.toLongLong());
    default:
        return m_sink->text(b.toString());
    }
}

bool RowWriter::checkedEndRow()
{
    if (!ok())
        return false;
    if (m_at != m_columns.size()) {
        m_error = QStringLiteral("%1: %2 values for %3 fields").arg(m_table).arg(m_at).arg(m_columns.size());
        return false;
    }
    m_at = 0;
    ++m_rows;
    QString e;
    if (!m_sink->endRow(&m_ids, &e)) {
        m_error = m_table + QStringLiteral(": ") + e;
        m_db.statementFailed(m_error);
        return false;
    }
    return true;
}

bool RowWriter::finish()
{
    if (!ok())
        return false;
    if (m_at != 0) {
        m_error = QStringLiteral("%1: a row without its last values").arg(m_table);
        return false;
    }
    QString e;
    if (!m_sink->flush(&m_ids, &e) || !m_sink->settle(&e)) {
        m_error = m_table + QStringLiteral(": ") + e;
        m_db.statementFailed(m_error);
        return false;
    }
    return true;
}

} // namespace qevra::db
