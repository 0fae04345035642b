#pragma once
// What the lookup boxes and the range choosers ask of the data: whether a
// key exists in a table, and the smallest or largest value of a field.
// Table and field names must be known to the catalogue (or be work tables of
// the data environment); values travel only as bound parameters.
#include <QString>
#include <QVariant>

namespace qevra::db {
class DataSession;
}

namespace qevra::ui {

class KeyLookup {
public:
    enum class Result { Found, NotFound, Failed };
    enum class Match {
        Padded,   // the value padded or cut to the key field's width (a query)
        Trimmed,  // the value with blanks around removed (an index-tag search)
    };
    struct Request {
        QString table;     // pshowselect
        QString field;     // pshowkey
        QString tag;       // pshoworder
        QString value;
        Match match = Match::Padded;
        bool server = false;   // psqlview
        QString where;         // psqlwhere (server checks of fgetkey only)
    };
    virtual ~KeyLookup() = default;
    // `recno`: when found, the row number (1-based) of the current row of the
    // data environment's selected cursor before the check.
    virtual Result find(const Request &request, int *recno = nullptr) = 0;
    // Smallest (max false) or largest value of a field over all rows of a
    // table; an invalid QVariant when it has no rows or the read fails.
    virtual QVariant extreme(const QString &table, const QString &field, bool max) = 0;
};

// The checks over a data environment's database.
class SessionKeyLookup : public KeyLookup {
public:
    explicit SessionKeyLookup(db::DataSession &session) : m_session(session) {}
    Result find(const Request &request, int *recno = nullptr) override;
    QVariant extreme(const QString &table, const QString &field, bool max) override;

private:
    db::DataSession &m_session;
};

// The answer of a lookup window: cancelled when its first six characters
// are "NOSHOW".
inline bool isNoShow(const QString &answer) { return answer.left(6) == QLatin1String("NOSHOW"); }

} // namespace qevra::ui
