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
    void text(const QString &t);
    void text(QStringView t);
    // A text for column `column` (0-based) ready to be written for many rows.
    struct Text {
        int column = -1;
        QString value;        // as given, when it could not be made ready
        QByteArray encoded;   // the back end's form of the value, cut and trimmed
        bool ready = false;
    };
    Text prepare(int column, const QString &t) const;
    // The next column's value, made ready for that column by prepare().
    void text(const Text &t);
    void number(const Decimal &d);
    void date(const QDate &d);
    void integer(int v);
    void logical(bool v);
    void value(const QVariant &v);
    // The row is complete (a full chunk goes to the server). False when a
    // value was refused or the server refused the chunk; the writer then
    // takes no more rows.
    bool endRow();
    // The last chunk.
    bool finish();

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const std::vector<qint64> &ids() const { return m_ids; }
    qint64 rows() const { return m_rows; }

    class Sink;
    class LiteSink;

private:
    // The value into the sink: SQLite's called directly.
    template <class F>
    void toSink(F &&f);
    const Column *nextColumn();
    const Column *pastColumns();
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
