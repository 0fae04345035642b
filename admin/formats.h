#pragma once
// User-defined report formats (AUTOFMT) without widgets: the one evaluator
// the user-defined registers, the department statistics and the allowance
// documents use.
//
//   FormatProblem problem;
//   auto ev = FormatEvaluator::load(db, repno, FormatEvaluator::Registers, &problem);
//   if (!ev) { problem.show(); return; }          // "w無此(0001)報表格式", a bad formula
//   for (each pay record) {
//       ev->setEmployee(salesCursor, run()._xtoday);  // the SALES row of the record
//       ev->clearItems();
//       ev->setItem(u"A01", amount);                  // nA01 ...
//       if (!ev->evaluate(&problem)) { problem.show(); break; }
//       row.nCol1 = ev->column(1); ...
//   }
//   values.insert(ev->layoutValues());               // cRepname, cName1.., nTot1.., nRepfmt
//
// Formulas are compiled once, at load, and taken in column order; a blank
// formula is 0. A formula that names its own or a later column, a name no
// format variable has, or one that cannot be evaluated stops the print with
// a message naming the format and the column (never a column of 0).
#include "runtime/caseindex.h"
#include "runtime/decimal.h"
#include "runtime/formula/formula.h"
#include "runtime/namedvalues.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <array>
#include <memory>
#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::admin {

constexpr int kFormatColumns = 23;

// One AUTOFMT row.
struct ReportFormat {
    QString repno, repname, remnote, fincol;
    int repfmt = 0;  // 1 = 13 columns, 2 = 23, 3 = 7, 4 = 20, 0 none
    int repkind = 0; // 1 payroll register, 2 department statistics, 3 allowances
    std::array<QString, kFormatColumns> col, frule;
    std::array<int, kFormatColumns> stype{};

    // The current row of a cursor over AUTOFMT (or AUTOFMT_SV).
    static ReportFormat fromCursor(const db::Cursor &c);
};

// "A.(nCol1)" .. "W.(nCol23)"
QString columnLabel(int k);
// The size as the picker shows it: "13", "23", "7", else "20".
QString sizeCaption(int repfmt);

// A message for the reader to show; missingFormat when the number is not on file.
struct FormatProblem {
    QString chinese, english;
    bool missingFormat = false;
    int show() const;
};

// The formula variables of one employee, from a SALES row.
void setEmployeeVariables(NamedValues &values, const db::Cursor &sales, const QDate &today, bool autoSeniority);
// The same variables as for an employee not on file: 0, "" and the empty date.
void clearEmployeeVariables(NamedValues &values);

// The variable of an item's amount: "n" + the code without its blanks, each
// character a name cannot hold (not an ASCII letter, digit or "_") written
// as "_u" + its four hex digits: "A-1" -> "nA_u002D1", "全勤" -> "n_u5168_u52E4".
QString itemVariableName(QStringView code);

class FormatEvaluator {
public:
    enum Reader {
        Registers,  // formulas 1 to 23
        Allowances, // formulas 1 to 13 and the amount formula fincol
    };

    // Reads the format (tag autofmtn) and the item codes of SITEM once.
    static std::unique_ptr<FormatEvaluator> load(db::Database &db, QStringView repno, Reader reader,
                                                 FormatProblem *problem);
    // The same over a format and item codes already read.
    static std::unique_ptr<FormatEvaluator> prepare(const ReportFormat &format, const QStringList &itemCodes,
                                                    Reader reader, FormatProblem *problem);

    const ReportFormat &format() const { return m_format; }
    int columnCount() const { return m_columns; }

    // Employee variables (_X, _Tyear, _AA ...) from the current SALES row.
    // Seniority by getcalynew when position 289 of the settings is "1" (read at load).
    void setEmployee(const db::Cursor &sales, const QDate &today);
    // The employee variables of an employee not on file.
    void clearEmployee();
    // Every nCODE to 0, then the amounts of this row.
    void clearItems();
    // False when SITEM has no such code (the amount is then not used).
    bool setItem(QStringView code, const Decimal &amount);
    // Any other variable (tests, callers with values of their own).
    void setValue(const QString &name, const Value &v) { m_values.set(name, v); }

    // Columns 1..columnCount() in order, then fincol for the allowances.
    bool evaluate(FormatProblem *problem);
    // Only fincol, over the columns as they stand (setColumn).
    bool evaluateFincol(FormatProblem *problem);

    Decimal column(int k) const;    // 1-based
    void setColumn(int k, const Decimal &v);
    Decimal fincol() const { return m_fincolValue; }

    // cRepname, cName1..cName23, nTot1..nTot23, nRepfmt for the layouts.
    QVariantHash layoutValues() const;

private:
    FormatEvaluator() = default;
    bool run(int k, FormatProblem *problem);

    ReportFormat m_format;
    Reader m_reader = Registers;
    int m_columns = kFormatColumns;
    bool m_autoSeniority = false;
    NamedValues m_values;
    Scopes m_scopes;
    std::array<int, kFormatColumns> m_colSlot{};
    std::array<formula::Formula, kFormatColumns> m_compiled;
    formula::Formula m_fincol;
    Decimal m_fincolValue;
    CaseIndex m_itemSlot; // item code -> slot
    std::vector<int> m_itemSlots;
};

} // namespace qevra::admin
