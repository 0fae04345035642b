#include "database/docno.h"

#include "database/catalogue.h"
#include "database/database.h"
#include "database/locks.h"
#include "runtime/dateutil.h"
#include "runtime/msgbox.h"


namespace qevra::db {

namespace {

enum class Mode { Preview, Take, Other };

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
    int width = 0;
};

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
    void unlock() { m_db.locks().unlockAll(m_table); }

private:
    Database &m_db;
    QString m_table;
};

// getbotno and getbotno2: the one row of the counter table.
std::optional<QString> nextInRow(Database &db, QStringView table, QStringView field,
                                 QStringView prefix, QStringView mode, int length)
{
    const Mode m = modeOf(mode);
    const auto counter = counterOf(table, field);
    if (m == Mode::Other || !counter || length < 1 || length > 9)
        return std::nullopt;
    OpenCounter open(db, counter->table);

    auto firstRow = [&]() -> std::optional<Cursor> { return db.selectTable(counter->table); };
    std::optional<Cursor> rows = firstRow();
    if (!rows)
        return std::nullopt;
    if (rows->rowCount() == 0) {
        lockCounterTable(db, counter->table);
        rows = firstRow();
        if (!rows)
            return std::nullopt;
        if (rows->rowCount() == 0) {
            if (db.insertRow(counter->table, {{counter->field, QString()}}) == 0)
                return std::nullopt;
            rows = firstRow();
            if (!rows || rows->rowCount() == 0)
                return std::nullopt;
        }
        open.unlock();
    }
    if (m == Mode::Take) {
        lockCounterTable(db, counter->table);
        rows = firstRow(); // read only under the lock
        if (!rows || rows->rowCount() == 0)
            return std::nullopt;
    }
    rows->first();
    const QString last = rows->text(counter->field);
    const qint64 next = leadingNumber(last.mid(1, length)) + 1;
    const QString number = digits(next, length);
    if (number.size() > length) {
        counterFull(counter->table, counter->field);
        return std::nullopt;
    }
    const QString result = prefix.left(1).toString().leftJustified(1, u' ') + number;
    if (m == Mode::Take && !db.updateRow(counter->table, rows->recno(), {{counter->field, result}}))
        return std::nullopt;
    return result;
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
    const int width = int(per.size()) + length;
    if (m == Mode::Other || !counter || length < 1 || width > qMin(counter->width, 18))
        return std::nullopt;
    for (QChar c : per)
        if (c < u'0' || c > u'9')
            return std::nullopt;

    OpenCounter open(db, counter->table);
    if (m == Mode::Take)
        lockCounterTable(db, counter->table);
    std::optional<Cursor> rows = db.selectTable(counter->table);
    if (!rows)
        return std::nullopt;

    QString last;
    qint64 keptRecno = 0;
    for (rows->first(); !rows->eof(); rows->skip()) {
        const QString v = rows->text(counter->field).trimmed();
        if (v.startsWith(per) && v > per && v > last) {
            last = v;
            keptRecno = rows->recno();
        }
    }
    if (last.isEmpty())
        last = per + QString(length, u'0');
    const QString next = digits(leadingNumber(last) + 1, width);
    if (next.size() != width || !next.startsWith(per)) {
        counterFull(counter->table, counter->field);
        return std::nullopt;
    }
    if (m == Mode::Take) {
        const bool ok = keptRecno ? db.updateRow(counter->table, keptRecno, {{counter->field, next}})
                                  : db.insertRow(counter->table, {{counter->field, next}}) != 0;
        if (!ok)
            return std::nullopt;
    }
    return prefix.toString() + next;
}

} // namespace qevra::db
