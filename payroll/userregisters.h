#pragma once
// The reports whose columns come from a report format (AUTOFMT), without
// widgets: the user-defined payroll register ppayauto (one row per pay
// record, one run or one run a department), the department statistics
// ptpdauto (one line per department, rolled up to a level) and the salary
// sheets pspayauto (one run per employee).
//
//   UserReportSelection s;  s.period.from = ...;  s.repno = u"X1"_s;  s.order = 3;
//   UserReportResult r = buildUserReport(db, UserReportKind::Register, s, UserReportSettings::fromFlags());
//   if (r.stop) { r.problem.show(); ... }     // a bad formula, a value past N(9,0), a failed read
//   for (const UserReportRun &run : r.runs) ... xReport2(mode, run.layout, ..., *run.rows, run.values)
//
// Per pay record, on one store for the whole run (admin::FormatEvaluator):
// the employee variables from SALES (the defaults when the employee is not
// on file), every item variable 0, then the record's own lines (by its
// number) in stored order, additions before deductions, added up (register)
// or the last line of an item (statistics, sheets); the 23 formulas in
// column order; each value rounded half away from zero to a whole unit.
// Reads PAY, the lines (one statement), SALES, JOBGRADE, SITEM, AUTOFMT and
// DEPT once a run, whatever the number of records.
#include "admin/formats.h"
#include "output/rows.h"
#include "payroll/payselection.h"

#include <QString>
#include <QVariantHash>
#include <memory>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

enum class UserReportKind { Register, Statistics, SalarySheet };

struct UserReportSelection {
    PaySelection period;       // pay dates, employees (not the statistics), stored departments
    QString repno;             // the format code
    int order = 1;             // register: 1 by date, 2 by employee, 3 by department
    bool subtotals = false;    // register: the layouts with subtotals
    bool byDepartment = true;  // register: one report per department
    int level = 0;             // statistics: the department level rolled up to, 0 none
};

struct UserReportSettings {
    bool byPayDate = true;     // first string 248 "0": lcMonth from the single pay date
    QString paper;             // second string 120: "0" A4, else B4
    QDate today;               // seniority is counted to this day

    static UserReportSettings fromFlags();
};

struct UserReportRun {
    QString layout;
    QString key;               // the department or employee of the run
    std::shared_ptr<output::RowList> rows;
    QVariantHash values;
};

struct UserReportResult {
    // Shown before anything else and nothing printed: a blank code
    // ("s請輸入報表格式"), a format not on file ("w無此(X1  )報表格式",
    // followed by the empty message), a formula that fails, a value past
    // N(9,0), a failed read.
    bool stop = false;
    admin::FormatProblem problem;
    bool empty = false;        // nothing selected: "S無此資料"
    bool noLayout = false;     // a register of 7 columns: nothing printed, nothing said
    std::vector<UserReportRun> runs;
};

// The work-table fields, in order.
const QStringList &userReportFields(UserReportKind kind);

UserReportResult buildUserReport(db::Database &db, UserReportKind kind, const UserReportSelection &selection,
                                 const UserReportSettings &settings);

// A value in N(9,0) after rounding: -99999999 to 999999999.
bool fitsColumn(const Decimal &rounded);

// The statistics' layout of a format size (1 13 columns, 2 23, 3 7, 4 20).
QString statisticsLayout(int repfmt);

} // namespace qevra::payroll
