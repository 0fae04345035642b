#pragma once
// The rules of the employee certificates (LICITEM lines of an employee, each
// naming a LICTYPE certificate type), without widgets: the preparation of
// the lines before a save, the delete of an employee's certificates, and the
// rows of the certificate list.
//
//   prepareLicenceLines(salesV, licitemV);            // before the class save
//   deleteLicences(db, "E001");                       // his lines only, never the employee
//   auto rows = licenceReportRows(db, selection);     // the work table of rpsallic
#include "database/cursor.h"

#include <QString>

#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::personnel {

// Lines without a certificate type go; every line gets the employee's
// number. The lines end on their first row; their numbers stay.
void prepareLicenceLines(const db::Cursor &employee, db::Cursor &lines);

// Removes every stored certificate line of the employee in one transaction
// (lines other stations added too); the employee row and his other lines
// stay. False when the write failed (nothing removed).
bool deleteLicences(db::Database &db, const QString &salesno);

struct LicenceSelection {
    enum class Order { Department = 1, Employee = 2, Type = 3 };
    QString licno;                    // the certificate type (required)
    QString salesFrom, salesTo;       // blank from: no lower bound
    QString deptFrom, deptTo;
    Order order = Order::Department;
};

// The certificates of the type whose employee lies in the employee range and
// whose employee's department lies in the department range, each with the
// employee's deptno, salesname, posin and jobno, in the chosen order (then
// employee and line). nullopt when the read fails.
std::optional<db::Cursor> licenceReportRows(db::Database &db, const LicenceSelection &s);

} // namespace qevra::personnel
