/*
 * Hands out document numbers from counter tables, either as a preview that reserves nothing or as
 * a draw that moves the counter on. Draws go through drawLocked, which locks the counter table,
 * reads its rows, lets a callback choose the new value and commits it. The counter is either a
 * single row with a one-character prefix before the serial, or one row per period of digits.
 * Refused arguments, a full counter and a failed statement give nullopt; a full counter also shows
 * a message. Another station may draw a previewed number first.
 */
#include "database/docno.h"

#include "database/catalogue.h"
#include "database/database.h"
#include "database/locks.h"
#include "runtime/cp950.h"
#include "runtime/dateutil.h"
#include "runtime/msgbox.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <functional>


namespace qevra::db {

namespace {

enum class Mode { Preview, Take, Other };

// Blanks around the mode are ignored, so " 1 " takes a number; anything but 0 and 1 becomes Other,
// which the callers refuse.
Mode modeOf(QStringView mode)
{
    const QStringView m = mode.trimmed();
    if (m == u"0")
        return Mode::Preview;
    if (m == u"1")
        return Mode::Take;
    return Mode::Other;
}

// Table and character field of the catalogue, by name.
struct Counter {
    QString table;
    QString field;
    // The catalogue's field width, which caps period plus serial in the per-period counters.
    int width = 0;
};

// Table and field come back in the catalogue's spelling, so the names later quoted into SQL are
// the catalogue's and not the caller's text. Fields of other types than Character are refused.
std::optional<Counter> counterOf(QStringView table, QStringView field)
{
    const TableSpec *spec = findTable(table);
    if (!spec)
        return std::nullopt;
    const FieldSpec *f = findField(*spec, field);
    if (!f || f->type != FieldType::Character)
        return std::nullopt;
    return Counter{QString::fromLatin1(spec->name), QString::fromLatin1(f->name), f->width};
}

// The counter of a draw of `count` numbers of `length` digits; none when either is out of bounds.
std::optional<Counter> drawCounter(QStringView table, QStringView field, int count, int length)
{
    if (count < 1 || length < 1 || length > 9)
        return std::nullopt;
    return counterOf(table, field);
}

// Pads but never cuts: digits(42, 5) is "00042" and digits(100000, 5) is "100000". The checks for
// a full counter rely on that extra character.
QString digits(qint64 value, int width) { return QString::number(value).rightJustified(width, u'0'); }

void counterFull(const QString &table, const QString &field)
{
    msgbox(QStringLiteral("W單據編號已達上限,無法再取號(%1.%2)").arg(table, field),
           QStringLiteral("WThe document number counter is at its last number; no number was "
                          "taken (%1.%2)")
               .arg(table, field));
}

// Closes the counter table and drops its locks when it goes out of scope.
class OpenCounter {
public:
    OpenCounter(Database &db, QString table) : m_db(db), m_table(std::move(table))
    {
        m_db.locks().openShared(m_table);
    }
    ~OpenCounter()
    {
        m_db.locks().unlockAll(m_table);
        m_db.locks().closeTable(m_table);
    }

private:
    Database &m_db;
    QString m_table;
};

struct StoredRow {
    qint64 recno = 0;
    QString value;
};

// What a draw writes: the new value of a row (recno 0: a new row).
struct CounterWrite {
    qint64 recno = 0;
    QString value;
};

// The counter's reads and writes, on the connection and in the transaction
// that keep a drawn number unique (see drawLocked).
class CounterTx {
public:
    CounterTx(Database &db, const Counter &counter) : m_db(db), m_counter(counter) {}
    // Rolls back a transaction that is still open; the preview in getbotnoFloor relies on this to
    // end its read on PostgreSQL.
    ~CounterTx()
    {
        if (m_open)
            finish(false);
    }

    bool begin()
    {
        if (m_db.backend() == Backend::Sqlite) {
            m_open = m_db.transaction();
            return m_open;
        }
        // The side connection is separate from the caller's, so committing the number leaves the
        // caller's open transaction alone.
        m_conn = m_db.sideConnection();
        if (!m_conn.isValid())
            return false;
        m_db.countStatement(u"BEGIN");
        m_open = m_conn.transaction();
        if (!m_open)
            m_db.setError(m_conn.lastError().text());
        return m_open;
    }
    // Commits (or rolls back); on SQLite inside the caller's transaction
    // only the count of the nesting changes.
    bool finish(bool commit)
    {
        // Cleared first, so the destructor does not end the transaction a second time even when
        // the commit fails.
        m_open = false;
        if (m_db.backend() == Backend::Sqlite)
            return commit ? m_db.commit() : m_db.rollback();
        m_db.countStatement(commit ? u"COMMIT" : u"ROLLBACK");
        // A failed commit falls through to the rollback, with its error saved before. A requested
        // rollback also returns false here; the callers that ask for one ignore the result.
        if (commit && m_conn.commit())
            return true;
        if (commit)
            m_db.setError(m_conn.lastError().text());
        m_conn.rollback();
        return false;
    }

    std::optional<QList<StoredRow>> rows()
    {
        QSqlQuery q(connection());
        q.setForwardOnly(true);
        // The order matters to takeBlockInRow, which treats the first row as the counter.
        const QString sql = QStringLiteral("SELECT \"_recno\", %1 FROM %2 ORDER BY \"_recno\"")
                                .arg(Database::quote(m_counter.field), Database::quote(m_counter.table));
        if (!run(q, sql, {}))
            return std::nullopt;
        QList<StoredRow> out;
        while (q.next())
            out.append({q.value(0).toLongLong(), m_db.readValue(column(), q.value(1)).toString()});
        return out;
    }
    bool write(const CounterWrite &w)
    {
        QVariant bound;
        m_db.bindValue(column(), normalizeValue(column(), w.value), &bound);
        QSqlQuery q(connection());
        // Record number 0 stands for no row yet, so the value is inserted; other columns are left
        // to the table's defaults.
        if (w.recno == 0)
            return run(q, QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(Database::quote(m_counter.table), Database::quote(m_counter.field)),
                       {bound});
        // An update that hits no row counts as a failure; otherwise a number would be given out
        // without the counter moving.
        return run(q, QStringLiteral("UPDATE %1 SET %2 = ? WHERE \"_recno\" = ?").arg(Database::quote(m_counter.table), Database::quote(m_counter.field)),
                   {bound, w.recno})
            && q.numRowsAffected() == 1;
    }

    // The largest serial of `length` digits after `prefix` in a field (blanks
    // around it ignored, but a blank prefix), on the counter's connection; -1
    // when none.
    // By the field's index: from the top of the prefix's numbers down to the
    // first of the right form, then the few values that begin with a blank.
    std::optional<qint64> highestUsed(const Counter &used, const QString &prefix, int length)
    {
        // nullopt means the lookup failed, while -1 means no number of this form exists. On
        // PostgreSQL the side connection does not see rows the caller has yet to commit; numbers
        // drawn for those are covered by the counter's own value.
        const auto def = m_db.tableDef(used.table);
        const int fi = def ? def->indexOf(used.field) : -1;
        if (fi < 0)
            return std::nullopt;
        const Column &col = def->fields[fi];
        const QString key = m_db.orderExpression(col, Database::quote(col.name));
        const QString param = m_db.orderParameter(col);
        // Only the first character of the prefix counts, and an empty prefix is searched as a
        // blank.
        const QChar l = prefix.isEmpty() ? QChar(u' ') : prefix.front();
        // Returns the serial of a stored value, or -1 when it has another form. With prefix A and
        // length 5, "A00042" and " A00042" give 42, while "A0042" and "A0004X" give -1.
        auto serial = [&](const QString &stored) -> qint64 {
            // For a blank prefix the leading blank is part of the number, so only the right end is
            // trimmed.
            const QString v = l == u' ' ? cp950::trimRight(stored) : stored.trimmed();
            if (v.size() != length + 1 || v.front() != l)
                return -1;
            for (int i = 1; i < v.size(); ++i)
                if (v[i] < u'0' || v[i] > u'9')
                    return -1;
            return v.mid(1).toLongLong();
        };
        // Raises best to the largest serial among the rows matching where. With firstOnly it stops
        // at the first value of the right form: such values all have the same length, so
        // descending text order is descending numeric order.
        auto scan = [&](const QString &where, const QVariantList &params, bool firstOnly, qint64 &best) {
            QSqlQuery q(connection());
            q.setForwardOnly(true);
            const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 DESC")
                                    .arg(Database::quote(col.name), Database::quote(used.table), where, key);
            if (!run(q, sql, params))
                return false;
            while (q.next()) {
                const qint64 v = serial(q.value(0).toString());
                // A value of another form yields -1 and cannot lower best, so the scan simply
                // moves past it.
                best = std::max(best, v);
                if (firstOnly && v >= 0)
                    break;
            }
            return true;
        };
        qint64 best = -1;
        if (l.unicode() < 0x20 || l.unicode() >= 0x7f) {
            // No range of the index holds them: every value is looked at.
            return scan(QStringLiteral("1 = 1"), {}, false, best) ? std::optional<qint64>(best) : std::nullopt;
        }
        // Both bounds are bound values. The colon follows 9 in ASCII, so for prefix A the range
        // from "A0" up to but excluding "A:" holds the values where a digit follows the A.
        const QString range = QStringLiteral("%1 >= %2 AND %1 < %2").arg(key, param);
        // The second scan covers values that begin with a blank, as "!" is the character after it.
        // These sort by their blanks, so the first hit need not be the largest and all are looked
        // at. A blank prefix needs this scan alone.
        if ((l != u' ' && !scan(range, {QString(l) + u'0', QString(l) + u':'}, true, best))
            || !scan(range, {QStringLiteral(" "), QStringLiteral("!")}, false, best))
            return std::nullopt;
        return best;
    }

private:
    // On SQLite the counter is reached through the station's own connection, which holds the write
    // transaction; m_conn is used on PostgreSQL only.
    QSqlDatabase connection() const { return m_db.backend() == Backend::Sqlite ? m_db.sql() : m_conn; }
    // Looked up on first use and kept; an empty name marks it as not loaded. When the table's
    // definition lacks the field, the catalogue's name and width stand in.
    const Column &column()
    {
        if (m_column.name.isEmpty()) {
            const auto def = m_db.tableDef(m_counter.table);
            const int i = def ? def->indexOf(m_counter.field) : -1;
            if (i >= 0)
                m_column = def->fields[i];
            else
                m_column.name = m_counter.field, m_column.type = FieldType::Character, m_column.width = m_counter.width;
        }
        return m_column;
    }
    // These queries go to the connection directly, so the statement is counted and a failure
    // copied to m_db here, where callers find it with lastError().
    bool run(QSqlQuery &q, const QString &sql, const QVariantList &params)
    {
        m_db.countStatement(sql);
        if (!q.prepare(sql)) {
            m_db.setError(q.lastError().text());
            return false;
        }
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params[i]);
        if (!q.exec()) {
            m_db.setError(q.lastError().text());
            return false;
        }
        return true;
    }

    Database &m_db;
    // A reference, so the Counter must outlive this object.
    const Counter &m_counter;
    QSqlDatabase m_conn;
    Column m_column;
    // True from a successful begin until finish.
    bool m_open = false;
};

// Reads the counter's rows under its lock, lets `decide` choose the write,
// and makes the write last before another station can read the counter:
//  - SQLite: inside a write transaction of the station's connection, the
//    caller's own when one is open, begun before the counter's lock is
//    taken. The database's write lock keeps every other station from the
//    counter until the outermost commit or rollback; a rolled-back number
//    is given again, never twice.
//  - PostgreSQL: in a short transaction of the station's side connection,
//    committed before the counter's lock is released, whatever the caller's
//    open transaction does afterwards; a number of a save that then rolls
//    back is a gap, never a duplicate. No lock outlives the draw, so a
//    station's long save cannot hold up another's numbers, and two saves
//    cannot wait for each other through the counter.
// `decide` returns nullopt when nothing is to be written.
std::optional<bool> drawLocked(Database &db, const Counter &counter,
                               const std::function<std::optional<CounterWrite>(const QList<StoredRow> &, CounterTx &)> &decide)
{
    // Declared before tx and therefore destroyed after it, so the counter's lock outlasts the
    // transaction on every way out.
    OpenCounter open(db, counter.table);
    CounterTx tx(db, counter);
    const bool sqlite = db.backend() == Backend::Sqlite;
    if (sqlite && !tx.begin())
        return std::nullopt;
    lockCounterTable(db, counter.table);
    if (!sqlite && !tx.begin())
        return std::nullopt;
    const auto rows = tx.rows();
    if (!rows) {
        tx.finish(false);
        return std::nullopt;
    }
    const auto w = decide(*rows, tx);
    // Deciding against a write still closes the transaction and returns false, which callers can
    // tell from nullopt, a failure of the database.
    if (!w)
        return tx.finish(true) ? std::optional<bool>(false) : std::nullopt;
    if (!tx.write(*w)) {
        tx.finish(false);
        return std::nullopt;
    }
    // The number counts as drawn only once this commit succeeds; on nullopt the callers discard
    // what decide prepared.
    if (!tx.finish(true))
        return std::nullopt;
    return true;
}

// Exactly one character: "AB" gives "A" and an empty prefix a blank. The serial can therefore be
// read from position 1 of a stored number.
QString prefixOf(QStringView prefix) { return prefix.left(1).toString().leftJustified(1, u' '); }

// The block must hold a value; both callers test it first.
QStringList listOf(const std::optional<NumberBlock> &block)
{
    QStringList numbers;
    numbers.reserve(block->count);
    for (int i = 0; i < block->count; ++i)
        numbers << block->at(i);
    return numbers;
}

// getbotno and getbotno2: `count` numbers from the one row of the counter
// table; with `used`, above the highest number of their form on file there.
std::optional<NumberBlock> takeBlockInRow(Database &db, const Counter &counter, QStringView prefix, int count,
                                          int length, const Counter *used = nullptr)
{
    NumberBlock numbers;
    bool full = false;
    const auto done = drawLocked(db, counter, [&](const QList<StoredRow> &rows, CounterTx &tx) -> std::optional<CounterWrite> {
        const QString last = rows.isEmpty() ? QString() : rows.first().value;
        // "A00041" with length 5 reads as 41, so next is 42. The stored prefix is not compared, so
        // draws under different prefixes share one run of serials.
        qint64 next = leadingNumber(last.mid(1, length)) + 1;
        if (used) {
            const auto highest = tx.highestUsed(*used, prefixOf(prefix), length);
            // Without the highest used number a draw might repeat one on file, so a failed lookup
            // writes nothing.
            if (!highest)
                return std::nullopt;
            // With 42 next by the counter and 57 the highest on file, the draw starts at 58. A
            // highest of -1 gives 0 and so does not raise the start.
            next = std::max(next, *highest + 1);
        }
        // The block is refused as a whole when its last number does not fit: with length 5 and
        // next at 99998, two numbers end at 99999, but three would end at 100000.
        if (digits(next + count - 1, length).size() > length) {
            full = true;
            return std::nullopt;
        }
        numbers = NumberBlock{prefixOf(prefix), next, length, count};
        // The counter keeps the last number given out: next 42 and count 3 store A00044, and the
        // following draw starts at 45.
        return CounterWrite{rows.isEmpty() ? 0 : rows.first().recno, numbers.at(count - 1)};
    });
    // Shown only after drawLocked has returned, so the counter's lock is not held while the
    // message waits for the user.
    if (full)
        counterFull(counter.table, counter.field);
    if (!done || !*done)
        return std::nullopt;
    return numbers;
}

std::optional<QStringList> takeInRow(Database &db, const Counter &counter, QStringView prefix, int count, int length,
                                     const Counter *used = nullptr)
{
    const auto block = takeBlockInRow(db, counter, prefix, count, length, used);
    if (!block)
        return std::nullopt;
    return listOf(block);
}

std::optional<QString> nextInRow(Database &db, QStringView table, QStringView field,
                                 QStringView prefix, QStringView mode, int length)
{
    const Mode m = modeOf(mode);
    const auto counter = counterOf(table, field);
    if (m == Mode::Other || !counter || length < 1 || length > 9)
        return std::nullopt;
    if (m == Mode::Take) {
        const auto one = takeInRow(db, *counter, prefix, 1, length);
        return one ? std::optional<QString>(one->first()) : std::nullopt;
    }
    // A preview reads without the counter's lock and writes nothing, apart from making a missing
    // row below.
    std::optional<Cursor> rows = db.selectTable(counter->table);
    if (!rows)
        return std::nullopt;
    if (rows->rowCount() == 0) {
        // The counter's one row, made under the lock so that only one station makes it.
        const auto made = drawLocked(db, *counter, [](const QList<StoredRow> &stored, CounterTx &) -> std::optional<CounterWrite> {
            // Looked at again under the lock: a row that another station made since the read above
            // leaves nothing to write.
            return stored.isEmpty() ? std::optional<CounterWrite>(CounterWrite{}) : std::nullopt;
        });
        // Only a failure stops here; false means the row was already there, and the new read below
        // finds it.
        if (!made)
            return std::nullopt;
        rows = db.selectTable(counter->table);
        if (!rows || rows->rowCount() == 0)
            return std::nullopt;
    }
    rows->first();
    const qint64 next = leadingNumber(rows->text(counter->field).mid(1, length)) + 1;
    const QString number = digits(next, length);
    if (number.size() > length) {
        counterFull(counter->table, counter->field);
        return std::nullopt;
    }
    return prefixOf(prefix) + number;
}

// getbotn: the per-period counter's last serial of `period` (without prefix).
struct PeriodLast {
    // The period and serial together, trimmed, as the counter stores them.
    QString value;
    // Stays 0 when the period has no row yet, which makes the write an insert.
    qint64 recno = 0;
};

PeriodLast lastOfPeriod(const QList<StoredRow> &rows, const QString &per, int length)
{
    PeriodLast last;
    for (const StoredRow &r : rows) {
        // Text comparison finds the largest number because those of one period have equal length.
        // For period 202401, rows 202401007, 202401012 and 202402003 give 202401012.
        const QString v = r.value.trimmed();
        if (v.startsWith(per) && v > per && v > last.value)
            last = {v, r.recno};
    }
    // A new period starts from serial zero: 202401 with length 3 gives 202401000, so the first
    // number drawn is 202401001.
    if (last.value.isEmpty())
        last.value = per + QString(length, u'0');
    return last;
}

} // namespace

void lockCounterTable(Database &db, const QString &table)
{
    lockWithRetry([&] { return db.locks().tryLockFile(table); }, QStringLiteral("S目前檔案被鎖定,請重試"),
                  QStringLiteral("SThe current file is locked, please try again"));
}

std::optional<QString> getbotno(Database &db, QStringView table, QStringView field,
                                QStringView prefix, QStringView mode, QStringView)
{
    return nextInRow(db, table, field, prefix, mode, 5);
}

// The caller chooses the serial's length, where getbotno uses five digits; nextInRow refuses
// lengths outside 1 to 9.
std::optional<QString> getbotno2(Database &db, QStringView table, QStringView field,
                                 QStringView prefix, QStringView mode, QStringView, int length)
{
    return nextInRow(db, table, field, prefix, mode, length);
}

std::optional<QString> getbotn(Database &db, QStringView table, QStringView field,
                               QStringView prefix, QStringView mode, QStringView,
                               QStringView period, int length, QStringView)
{
    const Mode m = modeOf(mode);
    const auto counter = counterOf(table, field);
    const QString per = period.toString();
    // Period and serial are counted as one number, so together they must fit the field and stay
    // within 18 digits, which a qint64 can hold.
    const int width = int(per.size()) + length;
    if (m == Mode::Other || !counter || length < 1 || width > qMin(counter->width, 18))
        return std::nullopt;
    // The period must be digits only, since it is part of the number that is raised by one.
    for (QChar c : per)
        if (c < u'0' || c > u'9')
            return std::nullopt;

    if (m == Mode::Take) {
        const auto one = takePeriodNumbers(db, table, field, prefix, period, length, 1);
        return one ? std::optional<QString>(one->first()) : std::nullopt;
    }
    std::optional<Cursor> rows = db.selectTable(counter->table);
    if (!rows)
        return std::nullopt;
    QList<StoredRow> stored;
    for (rows->first(); !rows->eof(); rows->skip())
        stored.append({rows->recno(), rows->text(counter->field)});
    // The padding restores zeros at the front of a period: period 05 with length 3 turns "05007"
    // into 5008 and then into "05008".
    const QString next = digits(leadingNumber(lastOfPeriod(stored, per, length).value) + 1, width);
    // A carry out of the serial changes the period: 202401999 plus one is 202402000, which no
    // longer starts with 202401, so the counter is full.
    if (next.size() != width || !next.startsWith(per)) {
        counterFull(counter->table, counter->field);
        return std::nullopt;
    }
    // The prefix is added whole and is not part of the stored value, unlike in the one-row
    // counters.
    return prefix.toString() + next;
}

std::optional<QString> getbotnoFloor(Database &db, QStringView table, QStringView field, QStringView prefix,
                                     QStringView mode, QStringView usedTable, QStringView usedField)
{
    constexpr int length = 5;
    const Mode m = modeOf(mode);
    const auto counter = counterOf(table, field);
    const auto used = counterOf(usedTable, usedField);
    if (m == Mode::Other || !counter || !used)
        return std::nullopt;
    const QString letter = prefixOf(prefix);
    // The same rule takeBlockInRow applies to a draw, so a preview shows the number a draw would
    // give at that moment.
    auto serialOf = [&](const QString &last, qint64 highest) {
        return std::max(leadingNumber(last.mid(1, length)), highest) + 1;
    };
    if (m == Mode::Preview) {
        std::optional<Cursor> rows = db.selectTable(counter->table);
        if (!rows)
            return std::nullopt;
        rows->first();
        CounterTx read(db, *counter);
        // On PostgreSQL highestUsed runs on the side connection, which exists only after begin; on
        // SQLite it reads through the station's connection and needs no transaction of its own.
        if (db.backend() == Backend::Postgres && !read.begin())
            return std::nullopt;
        const auto highest = read.highestUsed(*used, letter, length);
        if (!highest)
            return std::nullopt;
        const qint64 next = serialOf(rows->rowCount() ? rows->text(counter->field) : QString(), *highest);
        if (digits(next, length).size() > length) {
            counterFull(counter->table, counter->field);
            return std::nullopt;
        }
        return letter + digits(next, length);
    }
    const auto one = takeInRow(db, *counter, prefix, 1, length, &*used);
    return one ? std::optional<QString>(one->first()) : std::nullopt;
}

// The numbers come from one draw and are consecutive; if they do not all fit, none is taken.
std::optional<QStringList> takeNumbers(Database &db, QStringView table, QStringView field, QStringView prefix,
                                       int count, int length)
{
    const auto counter = drawCounter(table, field, count, length);
    if (!counter)
        return std::nullopt;
    return takeInRow(db, *counter, prefix, count, length);
}

// The whole list lies above the highest number in the used field: with 57 on file and the counter
// lower, three numbers are 58 to 60.
std::optional<QStringList> takeNumbersFloor(Database &db, QStringView table, QStringView field, QStringView prefix,
                                            int count, QStringView usedTable, QStringView usedField, int length)
{
    const auto counter = counterOf(table, field);
    const auto used = counterOf(usedTable, usedField);
    if (!counter || !used || count < 1 || length < 1 || length > 9)
        return std::nullopt;
    return takeInRow(db, *counter, prefix, count, length, &*used);
}

// Counts from 0 and does not check i against count. With prefix A, first 42 and width 5, at(2) is
// "A00044"; in a period block, first includes the period.
QString NumberBlock::at(int i) const { return prefix + digits(first + i, width); }

// Draws as takeNumbers does but returns the block itself, so a large count builds no list of
// strings.
std::optional<NumberBlock> takeNumberBlock(Database &db, QStringView table, QStringView field, QStringView prefix,
                                           int count, int length)
{
    const auto counter = drawCounter(table, field, count, length);
    if (!counter)
        return std::nullopt;
    return takeBlockInRow(db, *counter, prefix, count, length);
}

std::optional<QStringList> takePeriodNumbers(Database &db, QStringView table, QStringView field, QStringView prefix,
                                             QStringView period, int length, int count)
{
    const auto block = takePeriodNumberBlock(db, table, field, prefix, period, length, count);
    if (!block)
        return std::nullopt;
    return listOf(block);
}

std::optional<NumberBlock> takePeriodNumberBlock(Database &db, QStringView table, QStringView field,
                                                 QStringView prefix, QStringView period, int length, int count)
{
    const auto counter = counterOf(table, field);
    const QString per = period.toString();
    const int width = int(per.size()) + length;
    if (!counter || count < 1 || length < 1 || width > qMin(counter->width, 18))
        return std::nullopt;
    // The period is checked here as well as in getbotn, because this function can be called
    // directly.
    for (QChar c : per)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    NumberBlock numbers;
    bool full = false;
    const auto done = drawLocked(db, *counter, [&](const QList<StoredRow> &rows, CounterTx &) -> std::optional<CounterWrite> {
        const PeriodLast last = lastOfPeriod(rows, per, length);
        const qint64 next = leadingNumber(last.value) + 1;
        // Testing the last number is enough: if it still has the period in front, so do the
        // smaller ones before it.
        const QString final = digits(next + count - 1, width);
        if (final.size() != width || !final.startsWith(per)) {
            full = true;
            return std::nullopt;
        }
        numbers = NumberBlock{prefix.toString(), next, width, count};
        // Only this period's row changes, or a new one is added when recno is 0; rows of other
        // periods keep their last numbers.
        return CounterWrite{last.recno, final};
    });
    if (full)
        counterFull(counter->table, counter->field);
    if (!done || !*done)
        return std::nullopt;
    return numbers;
}

// Takes the first non-blank character in upper case, so " ab" gives "A". A blank setting gives an
// empty text, which prefixOf later turns into a blank.
QString numberPrefix(QStringView setting) { return setting.trimmed().left(1).toString().toUpper(); }

} // namespace qevra::db
