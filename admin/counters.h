#pragma once
// A document counter typed into a settings window (the current number of
// SEQNO or CRSEQNO): written when its box is left, under the counter table's
// lock, and only when well formed: the prefix character and its digits (five,
// or for employee numbers the serial length). Moving a counter below the
// number it holds asks first; the first counter written makes a missing row.
//
//   CounterEdit edit(db, u"SEQNO", u"payseqno");
//   edit.current();                        // what the row holds
//   edit.write(u"A00012");                 // Written, Unchanged, Refused, Declined, Failed
#include <QString>

namespace qevra::db {
class Database;
}

namespace qevra::admin {

class CounterEdit {
public:
    enum class Result { Written, Unchanged, Refused, Declined, Failed };

    // `digits` is the number of digits after the prefix.
    CounterEdit(db::Database &db, const QString &table, const QString &field, int digits = 5);

    QString current() const;
    // The check without writing: empty or prefix + digits.
    bool wellFormed(const QString &value) const;
    Result write(const QString &value);

    // The digits of the employee counter from _xsysmark3 position 10
    // (0 when it is not a digit from 1 to 9).
    static int employeeDigits();

private:
    db::Database &m_db;
    QString m_table, m_field;
    int m_digits;
};

} // namespace qevra::admin
