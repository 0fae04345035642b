#pragma once
// The payroll register (pdaytot, layout rpdaytot) and the monthly salary
// summary (ptotsal, layouts rptotsal and rptesal), without widgets: one row
// per pay record of the selection with its lines spread over the fixed
// columns of the item-code settings, in the chosen order, as one run or one
// run per stored department; and the layout names of the customisation
// windows of the payslip and register reports.
//
//   RegisterSelection s;  s.period.to = today;  s.order = 3;  s.byDepartment = true;
//   auto report = buildRegister(db, RegisterKind::Register, s, RegisterSlots::fromFlags(), &error);
//   for (const RegisterRun &r : report->runs) ... xReport2(mode, r.layout, ..., *r.rows, r.values)
//
// Matching rule: the first three characters of a line's item code against
// the slots in table order; the first equal slot takes the line, a blank
// slot matches nothing, a line that matches none goes to the side's other
// column. Every column adds up its lines, so a row's columns add up to the
// record's own totals when its lines do. buildRegister counts the records
// (a department's, one run each) and reads JOBGRADE, SITEM for the headings
// and the footer; a run's rows then read PAY with the employee's SALES row,
// the additions and the deductions once each, in print order, as the report
// asks for them: one row held, whatever the number of records. A row asked
// before the one read last reads the run again from its start.
#include "output/rows.h"
#include "payroll/payselection.h"
#include "runtime/cp950.h"

#include <QString>
#include <QVariantHash>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

// The three-character item-code slots of the first settings string.
struct RegisterSlots {
    QString basepay[4];     // 290, 293, 296, 299
    QString workpay;        // 371
    QString gpay;           // 329
    QString tpay;           // 374
    QString wapay;          // 377
    QString allot[4];       // 302, 305, 308, 311
    QString qtypay;         // 380
    QString sday;           // 320
    QString eday;           // 323
    QString ptax;           // 359
    QString labor;          // 353
    QString health;         // 356
    QString borrow;         // 368
    QString later;          // 314
    bool byPayDate = true;  // 248 "0": the month of a single pay date is its month

    static RegisterSlots fromFlags();
};

// The register's addition columns (basepay ... qtypay, othera) and deduction
// columns (sday ... later, otherb), and the summary's (ptax ... later, other).
const QStringList &registerAdditionColumns();
const QStringList &registerDeductionColumns();
const QStringList &summaryColumns();

// The column a line goes to under the matching rule: an index into the lists above.
int additionColumn(const RegisterSlots &codes, QStringView sitemno);
int deductionColumn(const RegisterSlots &codes, QStringView sitemno);
int summaryColumn(const RegisterSlots &codes, QStringView sitemno);

enum class RegisterKind { Register, Summary };

struct RegisterSelection {
    PaySelection period;        // by pay date
    int order = 1;              // 1 "依日期", 2 "依員工", 3 "依部門"
    bool byDepartment = false;  // "依部門分別列印"
    bool bilingual = false;     // the summary's "中英文姓名": rptesal
};

struct RegisterRun {
    QString layout;
    QString deptno;                          // the department of a run by department
    std::shared_ptr<output::RowSource> rows;   // read as they are printed
    QVariantHash values;
};

struct RegisterReport {
    std::vector<RegisterRun> runs;           // empty: nothing selected ("S無此資料")
};

// The work-table fields, in order.
const QStringList &registerFields(RegisterKind kind);

// nullopt with the reason when a read fails.
std::optional<RegisterReport> buildRegister(db::Database &db, RegisterKind kind, const RegisterSelection &selection,
                                            const RegisterSlots &codes, QString *error = nullptr);

// --- layouts of the customisation windows -------------------------------

enum class UserReport { Register, SalarySheet };   // ppayauto, pspayauto

// The layout of a user-defined format: its size (AUTOFMT repfmt: 1 13
// columns, 2 23, 3 7, 4 20), the "小計" box (registers) and the paper setting
// (second string 120: "0" A4, else B4). Empty when the size names none.
QString userFormatLayout(UserReport report, int size, bool subtotals, QStringView paper);
// The department statistics' layout of option 1-4 ("7", "13", "20", "23").
QString departmentStatisticsLayout(int option);
// The message of a setting or format that names no layout.
QString noLayoutMessage();

// The positions of `order` split by their department (`deptno(i)`) in one
// pass: the departments in the order of their codes, each with its positions
// in the order given.
struct DepartmentRows {
    QString deptno;
    std::vector<int> rows;
};
std::vector<DepartmentRows> byDepartment(const std::vector<int> &order, const std::function<QString(int)> &deptno);
// The rows of a register's runs: one run with every position of `order` and
// no department, or, `split`, one a department (byDepartment); each its rows
// of `fields`, `row(i)` the row of a position.
struct RegisterPart {
    QString deptno;
    std::shared_ptr<output::RowList> rows;
};
std::vector<RegisterPart> registerParts(const std::vector<int> &order, bool split, const std::function<QString(int)> &deptno,
                                        const QStringList &fields, const std::function<QVariantList(int)> &row);

// A register's chosen order of the records' positions, stable on `order`:
// 2 by employee; 3 by department, employee and pay date; any other by pay date.
template <class Record>
void sortRegister(std::vector<int> &order, const std::vector<Record> &recs, int by)
{
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const Record &a = recs[size_t(x)], &b = recs[size_t(y)];
        switch (by) {
        case 2: return cp950::compare(a.salesno, b.salesno) < 0;
        case 3:
            if (const int k = cp950::compare(a.deptno, b.deptno))
                return k < 0;
            if (const int k = cp950::compare(a.salesno, b.salesno))
                return k < 0;
            return a.tradedate < b.tradedate;
        default: return a.tradedate < b.tradedate;
        }
    });
}

} // namespace qevra::payroll
