#pragma once
// The work tables of the yearly attendance statistics (pywkday, pyhold,
// pylet, pydyoff, pyoth, pyotm): one row per employee with one column per
// month, JAN to DEC, from the attendance totals of the pay records (the
// overtime lines for pyotm). The sums are made by the server in one
// statement, whatever the number of employees.
//
//   YearlySelection s{113, u"E001", u"E999", {}, 1};
//   YearBounds b = yearBounds(113, datetext::Mode::TaiwanEra);   // "011301".."011312"
//   auto rows = yearlyRows(db, YearlyStat::Leave, s, b, byPayMonth);
#include "database/cursor.h"
#include "runtime/datetext.h"
#include <QDate>
#include <QStringList>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::attendance {

enum class YearlyStat { Workdays, RestDays, Lateness, Leave, OvertimeHours, OvertimePay };

struct YearlySelection {
    int year = 0;              // as typed: Taiwan era in mode TaiwanEra
    QString salesFrom, salesTo; // inclusive; blank does not bound
    QString deptno;             // the pay record's department; blank takes all
    int option = 1;             // 1-based, by statistic
};

struct YearBounds {
    QDate from, to;               // 1 January and 31 December
    QString firstMonth, lastMonth; // the year in four digits + "01" / "12"
};
YearBounds yearBounds(int year, datetext::Mode mode);

// The PAY fields of the sixteen leave types of pydyoff, in option order.
const QStringList &yearlyLeaveFields();
// The month columns' names, JAN to DEC.
const QStringList &monthColumns();

// salesno, salesname (for the layout) and the twelve months, in employee order, a row per employee with
// a selected record (pyoth: with a month not zero). `byPayMonth`: a record
// counts in its pmonth's month, else in its pay date's. `overtimeCodes`
// (pyotm) are the four overtime item codes; a line counts by its first
// three characters.
std::optional<db::Cursor> yearlyRows(db::Database &db, YearlyStat stat, const YearlySelection &s, const YearBounds &b,
                                     bool byPayMonth, const QStringList &overtimeCodes = {});

} // namespace qevra::attendance
