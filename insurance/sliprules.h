#pragma once
// The enrolment (RISKIN/RIITEM) and withdrawal (RISKOUT/ROITEM) slips
// without a window: the lines kept at save, the employees' labour insurance
// dates moved forward by the lines, the dependant fill of an enrolment line,
// the slip's number drawn past numbers on file, and the rows of the print.
//
//   SlipRules::prepareLines(SlipKind::In, header, lines);   // dropped, stamped, numbered
//   std::vector<EmployeeDate> d = SlipRules::employeeDates(SlipKind::In, lines);
//   SlipRules::moveDates(db, SlipKind::In, d);               // inside the save's transaction
#include "output/rows.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::insurance {

enum class SlipKind { In, Out };

struct EmployeeDate {
    QString salesno;
    QDate date;   // labordate (In) or lbrenddate (Out) at least this
};

struct Dependant {
    QString salesno, famname, famidno;
    QDate fambdate, insubdate;
};

class SlipRules {
public:
    // In: lines without employee and dependant name go; Out: lines without
    // employee go. The rest get the slip's number (and, Out, its date) and
    // the numbers 1, 2, ... in grid order (a line typed without one keeps
    // its place).
    static void prepareLines(SlipKind kind, const db::Cursor &header, db::Cursor &lines);
    // The latest date of each employee's "本人" lines (In: insubdate, Out:
    // rodate), empty dates left out, in the order of first appearance.
    static std::vector<EmployeeDate> employeeDates(SlipKind kind, const db::Cursor &lines);
    // Moves SALES.labordate (In) or lbrenddate (Out) forward to each date:
    // an earlier or empty stored date is replaced, a later one stays. One
    // statement an employee, bound values. False on a failed write.
    static bool moveDates(db::Database &db, SlipKind kind, const std::vector<EmployeeDate> &dates);
    // The enrolment line's dependant: the first of the employee's SAFAM rows
    // whose whole trimmed name equals the line's; its identity number, birth
    // and enrolment dates into the line. On a miss the typed fields stay.
    static bool fillDependant(db::Cursor &lines, const std::vector<Dependant> &dependants);
    static std::optional<std::vector<Dependant>> readDependants(db::Database &db);
    // The next number of the counter (prefix and five digits) that is no
    // slip's number yet; nullopt when none can be drawn.
    static std::optional<QString> drawNumber(db::Database &db, const QString &prefix);
    // The print's rows: the slip's lines in stored order with the slip's and
    // the employee's fields, padded with blank rows (In: up to 10 rows; Out:
    // to a multiple of 10). Out without lines: no rows at all.
    static std::shared_ptr<output::RowList> printRows(db::Database &db, SlipKind kind, const QString &tradeno,
                                                      QString *error);
};

} // namespace qevra::insurance
