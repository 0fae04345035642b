#pragma once
// The fill-in of an allowance document from summed pay items (getsumwkp):
// one line an employee for one item, its amount an item formula over the
// employee's pay-line amounts summed by item over a range of pay dates.
//
//   SumFill f;  f.from = ...; f.sitemno = u"A80"_qs; f.formula = u"nA01*0.5"_qs;
//   std::optional<int> n = SumFill::run(db, f, lines, &message);   // lines replaced
//
// The pay lines of the whole selection come in one grouped statement; the
// formula is compiled once and evaluated on one store of n<item> variables,
// reset for each employee.
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::payroll {

struct SumFill {
    QDate from, to;                                   // pay dates, both included
    QString fromEmployee, toEmployee, fromGrade, toGrade, fromDept, toDept;
    int salaryType = 1;                               // 1-4, 5 all
    QString sitemno, formula, fmt;
    Decimal rate;                                     // income tax, percent
    int amountDecimals = 0;                           // of amounts (266): the tax's rounding

    // Replaces every line of `lines` by the employees' lines; nullopt with
    // the message when nothing may change (blank item, bad formula, failed
    // read), the lines kept.
    static std::optional<int> run(db::Database &db, const SumFill &f, db::Cursor &lines, QString *message);
};

} // namespace qevra::payroll
