#pragma once
// The work tables of the period lists (leave, overtime, overtime pay, rest
// days) and the pieces every period report shares: the selection, the
// grouping by a key (sums, else the group's first row, stable) and the
// orders. Each builder reads its lines in one query, whatever the number of
// employees; the detail, the leave totals, the record and the rates group
// them by employee (on SQLite as the lines come in the order of the
// employee tag, the employees' fields read beside them) and spool their rows
// in print order (spooledrows.h): a null result is a failed read (the
// station's error), a spool that could not be written is not ok().
//
//   PeriodSelection s{from, to, u"E001", u"E999", {}, {}, PeriodOrder::Date};
//   auto rows = dayoffRows(db, s);            // the work table of rpdayoff
//   auto pay = overtimePayRows(db, s, {"A01", "A02", "A03", "A04"});
//
// Ranges are inclusive; a blank key bound or a null date does not bound.
// An attendance line passes the department range on its slip's department
// (a line without a slip header never passes), a pay line on its record's.
#include "attendance/spooledrows.h"
#include "database/cursor.h"
#include "runtime/decimal.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::attendance {

enum class PeriodOrder { Date = 1, Employee = 2, Department = 3 };

struct PeriodSelection {
    QDate from, to;
    QString salesFrom, salesTo;
    QString deptFrom, deptTo;
    PeriodOrder order = PeriodOrder::Date;
};

// One row per key in key order: `sums` hold the group's sums, every other
// column the value of the group's first row. Rows with equal keys keep
// their order. Keys compare as CP950 text, dates and numbers by value.
void groupRows(db::Cursor &rows, const QStringList &keys, const QStringList &sums);
// Drops the rows whose `fields` are all zero.
void dropZeroRows(db::Cursor &rows, const QStringList &fields);
// A stable order: by date (value, then department), employee or department.
void orderRows(db::Cursor &rows, PeriodOrder order, const QString &dateField = QStringLiteral("tradedate"));

// pdayoff: every WKDITEM column, deptno and deptname of the slip, salesname;
// one row per slip, employee and date with the leave and lateness sums,
// rows without any dropped.
std::optional<db::Cursor> dayoffRows(db::Database &db, const PeriodSelection &s);
// pdot: the same with the four overtime sums.
std::optional<db::Cursor> overtimeRows(db::Database &db, const PeriodSelection &s);
// The attendance lines of the selection with the slip's department and the
// employee's name, in slip, employee and date order (the source of both).
std::optional<db::Cursor> periodLines(db::Database &db, const PeriodSelection &s);
// The same over [from, to] with further SALES columns after salesname.
std::optional<db::Cursor> selectLinesWith(db::Database &db, const QDate &from, const QDate &to, const PeriodSelection &s,
                                          const QList<db::Column> &salesFields);
// The lines of [from, to] in the selection's ranges grouped by employee,
// whatever the number of employees: each group's first line
// as stored (the columns of groupColumns: WKDITEM's, deptno and deptname of
// its slip, salesname, `salesFields`) and the sums of `sums` (WKDITEM
// fields, in that order), in employee order (with `byDepartment` by the
// first line's department first); with `byShift` a group an employee and
// shift (worktype), an employee's groups in the order of their first lines.
struct EmployeeGrouping {
    QList<db::Column> salesFields;
    QStringList sums;
    bool byShift = false;
    bool byDepartment = false;
};
using GroupStep = std::function<bool(QList<QVariant> &&first, std::vector<Decimal> &&sums)>;
std::optional<QList<db::Column>> groupColumns(db::Database &db, const QList<db::Column> &salesFields);
// False when the read failed (the station's error), `step` returned false
// or the department order's spool could not be written (why in *failure).
bool eachEmployeeGroup(db::Database &db, const QDate &from, const QDate &to, const PeriodSelection &s,
                       const EmployeeGrouping &grouping, const GroupStep &step, QString *failure = nullptr);
// What an employee's rows are grouped by: the code as CP950 bytes without trailing blanks.
QByteArray employeeKey(const QVariant &salesno);

// The first and last day of the selection's lines (invalid when there are
// none); false with the station's error.
bool lineDateBounds(db::Database &db, const PeriodSelection &s, QDate *first, QDate *last);

// pdayoffi: the attendance detail.
struct DetailOptions {
    bool notes = false;          // the layout "註記" (else "出勤")
    bool excludeZero = false;    // "排除為0的資料"
    bool excludeLeavers = false; // "排除離職": any leaving date
    bool yearToDate = false;     // "列印年度累計" over [ytdFrom, ytdTo]
    QDate ytdFrom, ytdTo;
};
// Without year to date: one row per line, every WKDITEM column, deptno and
// deptname of the slip, salesname and leftdate. With it: one row per
// employee, the period's totals of the 39 figures and beside them their
// totals over the accumulation period in the columns named figure + "y"
// (also spdaydue); the other columns from the employee's first line.
std::shared_ptr<SpooledRows> detailRows(db::Database &db, const PeriodSelection &s, const DetailOptions &o);
// The 39 figures of the year-to-date detail.
const QStringList &detailFigures();

// ptdyof1: one row per employee in employee order with the days worked,
// rest and leave days summed, rows whose sums are all zero dropped. By
// attendance date: the lines (WKDITEM columns, deptno of the slip,
// salesname). By pay date: the PAY records paid in the period (their own
// department), awkday to fwkday in place of workday.
std::shared_ptr<SpooledRows> leaveTotalRows(db::Database &db, const PeriodSelection &s, bool byPayDate);

// pdotp: every PAYITEMA column, salesname, the record's deptno and deptname;
// one row per pay record with its overtime lines' amounts in amounta,
// amount, tax and tamount (classes 1 to 3 and holiday). `codes` are the four
// item codes; a line's class is the first code its first three characters
// equal.
std::optional<db::Cursor> overtimePayRows(db::Database &db, const PeriodSelection &s, const QStringList &codes);

// pdhold: the HOLITEM lines of the months [fromMonth, toMonth] with hwkday
// of their month (null without a HOLIDAY row), in month order.
std::optional<db::Cursor> restDayRows(db::Database &db, const QString &fromMonth, const QString &toMonth);

// The heading of attendance class other 1 or 2: the trimmed name + "(天)",
// or `fallback` when the name is blank.
QString otherHeading(const QString &name, const QString &fallback);

} // namespace qevra::attendance
