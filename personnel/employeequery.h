#pragma once
// The employee searches behind the query and browse windows (salesfmt,
// getidno, getsales, looksalesbrs), without widgets. Every criterion is a
// bound parameter cut to its CP950 width; "contains" is literal and
// case-sensitive ("%", "_" and "'" are plain characters). No result carries
// the verification code.
//
//   SalesCriteria c;  c.salesname = u"王";  c.birthFrom = ...;
//   std::optional<db::Cursor> hits = findEmployees(db, c);   // salesno order
#include "database/cursor.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>

namespace qevra::db {
class Database;
}

namespace qevra::personnel {

struct SalesCriteria {
    QString idno;        // prefix, first 10
    QString salesname;   // contains, first 20, trimmed
    QString esalesname;  // contains, first 40
    QString tel;         // contains, first 20
    QString deptno;      // prefix, first 10
    QString add2;        // contains, first 60
    QDate birthFrom, birthTo, startFrom, startTo;   // an empty "to" admits only empty dates
    // Nothing typed and no date: "S沒輸入何任資料請重新輸入!!".
    bool isEmpty() const;
};

// salesno, salesname, startdate, birthdate, idno of every SALES row that
// meets the criteria (transferred and left employees too), in salesno order.
std::optional<db::Cursor> findEmployees(db::Database &db, const SalesCriteria &criteria);

// The earliest and latest birth and start dates of SALES (salesfmt's
// defaults); empty dates when SALES has no row with one. An employee
// without the date would fall below the earliest: then the earliest is left
// empty (no lower bound), so that the defaults admit every employee.
struct DateBounds {
    QDate birthFirst, birthLast, startFirst, startLast;
};
std::optional<DateBounds> employeeDateBounds(db::Database &db);

// The smallest and largest employee number (getsales' range), blank when none.
std::optional<std::pair<QString, QString>> employeeNumberSpan(db::Database &db);

// getidno: the ID exactly (padded to 10, the first row in table order), else
// the rows whose Chinese (or English) name contains the text, in that
// name's order. Fields as SALES has them, without the verification code.
std::optional<db::Cursor> employeesByIdno(db::Database &db, const QString &idno);
std::optional<db::Cursor> employeesByName(db::Database &db, const QString &text, bool english);

// The browse of the employee window and the certificate window: every field
// of SALES but the verification code, with deptname of DEPT and jobgrade of
// JOBGRADE (left joins), in salesno order; `leaveOutTransferred`: without
// the employees whose leftmark is 1.
std::optional<db::Cursor> employeeBrowseRows(db::Database &db, bool leaveOutTransferred);

// The SALES fields a list may show: all but the verification code, as
// "a.field" items of a select list.
QString salesSelectList(const QString &qualifier = QStringLiteral("a"));

} // namespace qevra::personnel
