#pragma once
// Rows inserted as a batch makes them, each value bound straight from the
// caller's field, without lists of rows: multi-row inserts of a thousand
// values on SQLite (bound through its own interface, as insertBoundRows
// does; the new rows' ids from the insert's last id and count), COPY on PostgreSQL (the row ids drawn first from the table's
// sequence, one statement a chunk; the server stores a chunk while the next
// is made, and a refusal of it fails a later endRow() or finish(), which
// waits for the last). Values are cut, rounded and refused as
// Database::insertRow does it, and stored as it stores them. The rows go into
// the caller's transaction; a failure leaves it to the caller's rollback.
//
//   db::RowWriter w(db, u"PAYITEMA"_s, columns);    // catalogue columns, in the order the values come
//   for (const Line &l : lines) {
//       w.text(l.sitemno); w.number(l.price); w.date(l.tradedate); w.integer(l.mark);
//       if (!w.endRow()) return fail(w.error());
//   }
//   if (!w.finish()) return fail(w.error());
//   w.ids();                                       // the new rows' ids, in the rows' order
//
// A value of another type than its column's goes through value(), as
// Database::insertRow would take it. A text that many rows repeat (a line's
// record number) is made ready once, cut and encoded, and written as it is:
//   const db::RowWriter::Text no = w.prepare(0, record.tradeno);
//   for (...) { w.text(no); ... }
// Memory: one chunk of encoded values.
#include "database/tabledef.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace qevra::db {

class Database;

class RowWriter {
public:
    RowWriter(Database &db, const QString &table, QList<Column> columns, bool wantIds = true);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    // The next column's value.
    void text(const QString &t) { text(QStringView(t)); }
    void text(QStringView t)
    {
        // Plain ASCII that fits its column (a byte a character: nothing to
        // cut) goes into SQLite's chunk as it is, trailing blanks dropped.
        if (m_chunk && m_at < m_columns.size() && ok()) [[likely]] {
            const Column &c = m_columns.constData()[m_at];
            const bool memo = c.type == FieldType::Memo;
            if ((memo || (c.type == FieldType::Character && t.size() <= c.width)) && m_chunk->ascii(t, !memo)) {
                ++m_at;
                return;
            }
        }
        checkedText(t);
    }
    // A text for column `column` (0-based) ready to be written for many rows.
    struct Text {
        int column = -1;
        QString value;        // as given, when it could not be made ready
        QByteArray encoded;   // the back end's form of the value, cut and trimmed
        bool ready = false;
    };
    Text prepare(int column, const QString &t) const;
    // The next column's value, made ready for that column by prepare().
    void text(const Text &t)
    {
        if (m_chunk && t.ready && t.column == m_at && m_at < m_columns.size() && ok()) [[likely]] {
            ++m_at;
            return m_chunk->text(t.encoded.constData(), t.encoded.size());
        }
        checkedText(t);
    }
    void number(const Decimal &d)
    {
        if (d.isValid() && d.scale() == 0 && whole(d.units()))
            return;
        checkedNumber(d);
    }
    // The same for Decimal::fromUnits(units, scale), without making it.
    void number(__int128 units, int scale)
    {
        if (scale == 0 && whole(units))
            return;
        checkedNumber(units, scale);
    }
    void date(const QDate &d);
    void integer(int v)
    {
        if (m_chunk && m_at < m_columns.size() && ok() && m_columns.constData()[m_at].type == FieldType::Integer) [[likely]] {
            ++m_at;
            m_chunk->cell() = {Chunk::Cell::Integer, v, 0};
            return;
        }
        checkedInteger(v);
    }
    void logical(bool v);
    void value(const QVariant &v);
    // The row is complete (a full chunk goes to the server). False when a
    // value was refused or the server refused the chunk; the writer then
    // takes no more rows.
    bool endRow()
    {
        if (m_chunk && m_at == m_columns.size() && m_chunk->rowsHeld + 1 < m_chunk->perStatement && ok()) [[likely]] {
            ++m_chunk->rowsHeld;
            m_at = 0;
            ++m_rows;
            return true;
        }
        return checkedEndRow();
    }
    // The last chunk.
    bool finish();

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const std::vector<qint64> &ids() const { return m_ids; }
    qint64 rows() const { return m_rows; }

    class Sink;
    class LiteSink;
    // SQLite's chunk: the values of the rows held, their bytes in one buffer
    // (its room grows and is kept), bound when the chunk goes.
    struct Chunk {
        struct Cell {
            enum Kind : char { Text, Text16, Integer, Blob, Null } kind;
            qint64 a;      // offset in utf8, index of a UTF-16 text, or the integer
            qsizetype b;   // length
        };
        struct Bytes {
            std::vector<char> room;
            size_t used = 0;
            char *grow(size_t n)
            {
                if (used + n > room.size()) [[unlikely]]
                    room.resize(std::max(room.size() * 2, used + n + 4096));
                char *p = room.data() + used;
                used += n;
                return p;
            }
            size_t size() const { return used; }
            const char *data() const { return room.data(); }
            void clear() { used = 0; }
            void truncate(size_t n) { used = n; }
        };
        std::vector<Cell> cells;   // room for a full chunk made once
        size_t used = 0;
        Bytes utf8;
        int rowsHeld = 0, perStatement = 1;
        Cell &cell()
        {
            if (used == cells.size()) [[unlikely]]
                cells.resize(cells.size() * 2 + 64);
            return cells[used++];
        }
        void text(const char *p, qsizetype n)
        {
            cell() = {Cell::Text, qint64(utf8.size()), n};
            std::memcpy(utf8.grow(size_t(n)), p, size_t(n));
        }
        // t's bytes when it is all ASCII (false, nothing written, when not),
        // without its trailing blanks if `trim`.
        bool ascii(QStringView t, bool trim)
        {
            const char16_t *p = t.utf16();
            qsizetype n = t.size();
            if (trim)
                while (n > 0 && p[n - 1] == u' ')
                    --n;
            const size_t at = utf8.size();
            char *o = utf8.grow(size_t(n));
            for (qsizetype i = 0; i < n; ++i) {
                if (p[i] >= 0x80) [[unlikely]] {
                    utf8.truncate(at);
                    return false;
                }
                o[i] = char(p[i]);
            }
            cell() = {Cell::Text, qint64(at), n};
            return true;
        }
    };

private:
    // The value into the sink: SQLite's called directly.
    template <class F>
    void toSink(F &&f);
    const Column *nextColumn();
    const Column *pastColumns();
    bool placed(__int128 units, int scale);
    // A whole amount that SQLite stores as an integer, into the chunk as one
    // (as the sink stores it); false, nothing written, for any other.
    bool whole(__int128 units)
    {
        if (!m_chunk || m_at >= m_columns.size() || !ok())
            return false;
        const Whole &w = m_whole[size_t(m_at)];
        if (units >= w.pos || units <= -w.neg)
            return false;
        ++m_at;
        m_chunk->cell() = {Chunk::Cell::Integer, qint64(units), 0};
        return true;
    }
    void checkedText(const Text &t);
    void checkedText(QStringView t);
    void checkedNumber(const Decimal &d);
    void checkedNumber(__int128 units, int scale);
    void checkedInteger(int v);
    bool checkedEndRow();
    void refuse(const Column &c, const QVariant &v);

    Database &m_db;
    QString m_table;
    QList<Column> m_columns;
    // A numeric column's bounds of whole units at its scale (0: none known):
    // a value at the column's scale fits when -neg < units < pos.
    struct Bounds {
        __int128 pos = 0, neg = 0;
    };
    std::vector<Bounds> m_bounds;
    // The whole numbers a column stores as integers on SQLite: -neg < v < pos
    // (both 0: none).
    struct Whole {
        qint64 pos = 0, neg = 0;
    };
    std::vector<Whole> m_whole;
    Chunk *m_chunk = nullptr;   // SQLite's, appended to straight
    std::unique_ptr<Sink> m_sink;
    LiteSink *m_lite = nullptr;   // m_sink on SQLite
    int m_at = 0;             // the column of the next value
    qint64 m_rows = 0;
    std::vector<qint64> m_ids;
    QString m_error;
    QDate m_lastDate;          // the last date written as yyyyMMdd, and that text
    char m_lastDateText[8] = {};
};

} // namespace qevra::db
