#pragma once
// The rules of the to-do register (WKMSG), without widgets: the numbering
// by the settings, the query's criteria, the period print's selection and
// the browse's rows. The windows (todowindow.h) only call these.
//
//   TodoNumbering n = TodoNumbering::fromSettings();     // _xsysmark7 182/183, date mode 31
//   n.preview(db, created);    // shown, nothing stored
//   n.take(db, created);       // under the counter's lock; nullopt: no number (message shown)
//   TodoRules::query(db, {.subject = "合約"});           // the query's rows, in number order
//   TodoRules::printRows(db, from, to, handler, subject);
#include <QDate>
#include <QString>

#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::shell {

struct TodoNumbering {
    enum class Mode { Serial, Typed, Day, Month };
    Mode mode = Mode::Serial;
    QString prefix;          // modes Serial and Month; a blank is allowed
    bool eraYears = true;    // the Taiwan-era year in the number

    // Position 182 of _xsysmark7 ("0" to "3", above "3" counts as "3"), the
    // prefix at 183 and the date mode at 31 of _xsysmark (the era for "0"
    // and for a flag that names no mode, as the run's date mode).
    static TodoNumbering fromSettings();
    static Mode modeOf(const QString &flag);

    bool typed() const { return mode == Mode::Typed; }
    bool dated() const { return mode == Mode::Day || mode == Mode::Month; }
    // The period a creation date numbers in: YYYYMMDD (the year in 4 digits)
    // or YYMM; empty for an empty date and in the other modes.
    QString period(const QDate &created) const;

    // The next number without a lock, nothing stored; nullopt when the mode
    // types its numbers, the date is empty in a date mode or the counter is full.
    std::optional<QString> preview(db::Database &db, const QDate &created) const;
    // The number taken for a save under the counter table's lock.
    std::optional<QString> take(db::Database &db, const QDate &created) const;

private:
    std::optional<QString> draw(db::Database &db, const QDate &created, QStringView how) const;
};

// The query window's criteria: the first one not blank counts.
struct TodoCriteria {
    QString creator;   // tsalesno equals it, padded to 10
    QString subject;   // wksub contains it (trimmed, literally)
    QString content;   // wkmemo contains it (trimmed, literally)
};

namespace TodoRules {
// The WKMSG rows of the criteria in number order; nullopt on a read failure.
std::optional<db::Cursor> query(db::Database &db, const TodoCriteria &criteria);
// The rows of the period print: tradedate within from..to (both included),
// the handler when given (padded to 10), the subject contained when given;
// ordered by the creation date, then the number; all fields of WKMSG.
std::optional<db::Cursor> printRows(db::Database &db, const QDate &from, const QDate &to, const QString &handler,
                                    const QString &subject);
// The rows of the record browse: every item with its handler's salesname
// (blank when the handler is not in SALES) and the first 100 characters of
// its content, in number order.
std::optional<db::Cursor> browseRows(db::Database &db);
// The save check of a new item in a date mode: an empty creation date
// cannot be numbered ("S建檔日期未輸入,無法編號").
bool checkNumberable(const TodoNumbering &numbering, const QDate &created, bool adding);
} // namespace TodoRules

} // namespace qevra::shell
