/*
 * Validates and stores a counter made of a prefix character and a fixed number of digits, in one
 * field of a table's first row. write() normalises the text, checks it with wellFormed(), compares
 * it with current() and asks before lowering it. Only then does it lock the table and update or
 * insert the row.
 */
#include "admin/counters.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/docno.h"
#include "database/locks.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"

namespace qevra::admin {

CounterEdit::CounterEdit(db::Database &db, const QString &table, const QString &field, int digits)
    : m_db(db), m_table(table), m_field(field), m_digits(digits)
{
}

// With a result of 0 as its digit count, wellFormed() accepts nothing but an empty value.
int CounterEdit::employeeDigits()
{
    const QString f = getNmark(u"3", 10, 1);
    const int d = f.isEmpty() || !f[0].isDigit() ? 0 : f[0].digitValue();
    return d >= 1 && d <= 9 ? d : 0;
}

QString CounterEdit::current() const
{
    std::optional<db::Cursor> rows = m_db.selectTable(m_table);
    if (!rows)
        return {};
    rows->first();
    return rows->eof() ? QString() : rows->text(m_field).trimmed();
}

bool CounterEdit::wellFormed(const QString &value) const
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return true;
    // With 5 digits "A00012" fits, being 6 characters long, and "A0012" does not.
    if (m_digits < 1 || v.size() != 1 + m_digits || v[0].isSpace() || v[0].unicode() > 0x7e)
        return false;
    // Compared by range because QChar::isDigit() also accepts digits outside ASCII.
    for (int i = 1; i < v.size(); ++i)
        if (v[i] < u'0' || v[i] > u'9')
            return false;
    return true;
}

namespace {

// The prefix is ignored: "A00012" gives 12, so a change to "B00003" counts as going down.
qint64 digitsOf(const QString &counter) { return counter.size() > 1 ? counter.mid(1).toLongLong() : 0; }

} // namespace

CounterEdit::Result CounterEdit::write(const QString &value)
{
    const QString v = value.trimmed().toUpper();
    if (!wellFormed(v)) {
        msgbox(QStringLiteral("W目前編碼須為起始字元加%1位數字,未存入").arg(m_digits),
               QStringLiteral("WThe current number must be the prefix and %1 digits; it was not stored").arg(m_digits));
        return Result::Refused;
    }
    const QString before = current();
    if (v == before)
        return Result::Unchanged;
    // Clearing has its own test because an empty value counts as 0, which is not below "A00000".
    if (digitsOf(v) < digitsOf(before) || v.isEmpty()) {
        const int answer = askNoFirst(
            QStringLiteral("目前編碼由%1改為較小的%2,可能產生重複單號,是否確定?").arg(before, v),
            QStringLiteral("The current number goes down from %1 to %2, which may issue numbers twice. Go on?").arg(before, v));
        if (answer != button::Yes)
            return Result::Declined;
    }
    // Locked after the question, so no lock is held while the user decides.
    db::lockCounterTable(m_db, m_table);
    bool ok = false;
    if (std::optional<db::Cursor> rows = m_db.selectTable(m_table)) {
        rows->first();
        ok = rows->eof() ? m_db.insertRow(m_table, {{m_field, v}}) != 0
                         : m_db.updateRow(m_table, rows->recno(), {{m_field, v}});
    }
    // Released before the failure message, which waits for the user.
    m_db.locks().unlockAll(m_table);
    if (!ok) {
        msgbox(QStringLiteral("W目前編碼無法存入:") + m_db.lastError(),
               QStringLiteral("WThe current number could not be stored: ") + m_db.lastError());
        return Result::Failed;
    }
    return Result::Written;
}

} // namespace qevra::admin
