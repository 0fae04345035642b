#pragma once
// The seniority and attendance formula batch (getyear): one line an
// employee for one item, amount = amount formula x quantity formula, both
// evaluated on one store of named values (items n<code>, the employee's
// fields and counters, attendance sums up to an end date, seniority and the
// settings) reset for each employee.
//
//   SeniorityFill f;  f.sitemno = u"A70"_qs; f.amountFormula = u"_Sy*1000"_qs; f.quantityFormula = u"1"_qs;
//   std::optional<int> n = SeniorityFill::run(db, f, lines, &message);   // lines appended
//
// Each source is read once for the whole selection (SALES, SAITEM, WKDITEM
// summed in one grouped statement, SALEFT, SITEM, HOLIDAY); the formulas are
// compiled once.
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::payroll {

struct SeniorityFill {
    QString sitemno, amountFormula, quantityFormula, fmt;
    Decimal rate;                 // income tax, percent
    QDate end;                    // end of the computation
    QDate today;                  // automatic seniority (289 "1") runs to today
    bool recompute = false;       // seniority to `end` without the leave spans
    int salaryType = 1;           // 1-4, 5 all
    QString fromEmployee, toEmployee, fromGrade, toGrade, fromDept, toDept;
    int amountDecimals = 0;       // of amounts (266): the tax's rounding

    // Appends the lines after the existing ones and drops lines without an
    // employee. nullopt with the message when a check refuses ("S 科目代號不可
    // 為空白，請輸入", "S查無資料") or a formula fails ("S非正確公式格式 請確認":
    // the earlier employees' lines stay).
    static std::optional<int> run(db::Database &db, const SeniorityFill &f, db::Cursor &lines, QString *message);
};

} // namespace qevra::payroll
