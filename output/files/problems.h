#pragma once
// The one problem list that every file reader, writer and validation returns,
// so that an import or an export shows every problem at once.
//
//   ProblemList problems;
//   problems.add(3, "amount", "-1", {"金額不可為負數", "the amount is negative"});
//   if (!problems.isEmpty()) msgbox("W" + problems.text(false), "W" + problems.text(true));
#include <QList>
#include <QString>

namespace qevra::files {

// A reason in both languages.
struct Reason {
    QString chinese;
    QString english;
    bool isEmpty() const { return chinese.isEmpty() && english.isEmpty(); }
    QString text(bool english) const { return english ? this->english : chinese; }
};

struct Problem {
    int row = 0;          // 1-based record or line; 0: the file as a whole
    QString key;          // the caller's name for the row (a pay record number), may be empty
    QString field;        // field or column name; empty: the whole row
    QString value;        // the offending value as read or given
    Reason reason;

    // "第 3 筆 amount「-1」: 金額不可為負數" / "row 3, amount "-1": the amount is negative"
    QString text(bool english) const;
};

class ProblemList {
public:
    void add(Problem p)
    {
        if (m_limit >= 0 && m_list.size() >= m_limit)
            ++m_dropped;
        else
            m_list.append(std::move(p));
    }
    void add(int row, const QString &field, const QString &value, const Reason &reason,
             const QString &key = QString())
    {
        add(Problem{row, key, field, value, reason});
    }
    void append(const ProblemList &other)
    {
        for (const Problem &p : other.m_list)
            add(p);
        m_dropped += other.m_dropped;
    }
    // A reader of outside files keeps the first `keep` problems and counts
    // the rest, which text() tells as a number.
    void setLimit(int keep) { m_limit = keep; }
    int dropped() const { return m_dropped; }
    bool isEmpty() const { return m_list.isEmpty() && m_dropped == 0; }
    int size() const { return int(m_list.size()); }
    const Problem &at(int i) const { return m_list.at(i); }
    const QList<Problem> &list() const { return m_list; }
    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }
    void clear()
    {
        m_list.clear();
        m_dropped = 0;
    }

    // One line per problem; past `maxLines` (or the limit) a last line says how many more there are.
    QString text(bool english, int maxLines = 30) const;

private:
    QList<Problem> m_list;
    int m_limit = -1;
    int m_dropped = 0;
};

} // namespace qevra::files
