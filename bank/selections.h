#pragma once
// What the transfer windows hand the writers and the roster layouts, without
// widgets: one query per selection, whatever the number of employees.
//
//   SalarySelection s; s.month = "011503"; s.bankno = "004";
//   TransferFileWriter file(w, ctx);
//   eachSalaryRow(db, s, [&](const TransferRow &r) { file.add(r); }, &error);   // one row per pay record
//   if (file.rows() == 0) msgbox("S無此資料") else file.finish();
//   auto rows = salaryRows(db, s, &error);           // for the roster, read as printed
//   PostOfficeRoster p = postOfficeRoster(rows, hyphen, branch, 35);   // rptotbkp, rptotbkt
//
// Rows keep the columns every roster layout reads (tradeno, salesno, deptno,
// idno, account, accname, bankname, bankno, trantype, tamount, tax, addhifee,
// postno, paccount) besides the source's own; `nosales` is 1 where the row's
// employee no longer exists.
#include "bank/transfer.h"
#include "output/rows.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::bank {

// The salary transfer: the month's pay records, in pay-record order, less
// employees paid in person or otherwise, held pay, other banks and other
// salary types. An employee with two records keeps two rows. Each row's
// `position` is its place among the month's records in the employee and
// department ranges, before those filters (the 806 serial).
struct SalarySelection {
    QString month;                       // pmonth, as typed
    int payType = 5;                     // 1..4 the salary type; 5 every type
    QString salesFrom, salesTo;          // blank bound: open
    QString deptFrom, deptTo;            // the pay record's department
    QString bankno;                      // blank: every bank
};
// The rows for a roster: counted, then read in full as they are printed,
// one held; null (error told) when they cannot be read.
std::shared_ptr<const output::RowSource> salaryRows(db::Database &db, const SalarySelection &s, QString *error = nullptr);
// The same rows one at a time as the writers take them, read once in
// pay-record order, none held; false (error told) when they cannot be read.
bool eachSalaryRow(db::Database &db, const SalarySelection &s, const std::function<void(const TransferRow &)> &row,
                   QString *error = nullptr);

// The allowance transfer: lines of separately paid documents netted of tax
// (and of the premium when asked), totalled per employee in employee order,
// less employees paid in person or otherwise.
struct AllowanceSelection {
    QString tradeno;                     // one document exactly; blank: by the ranges (givetype 2)
    QDate dateFrom, dateTo;              // datadate, both ends in
    QString salesFrom, salesTo;
    QString deptFrom, deptTo;            // the employee's current department
    QString remark;                      // blank: no filter; else the whole remark
    QString bankno;                      // blank: every bank
    bool mergePremium = false;           // "合併補充保費"
    int amountDecimals = 0;              // getmark(266,1)
};
struct AllowanceRows {
    output::RowList rows;
    bool paidWithSalary = false;         // the typed document is of givetype 1: nothing selected
};
std::optional<AllowanceRows> allowanceSelection(db::Database &db, const AllowanceSelection &s, QString *error = nullptr);

// The roster window: net pay per employee over a pay-date range.
struct RosterSelection {
    QDate from, to;                      // tradedate; an invalid date is the empty date
    QString deptno;                      // blank: every department
    QString bankno;                      // blank: every bank
    bool skipNoAccount = false;          // "不列印無轉帳帳號者"
    bool byAccount = true;               // false: by employee number
    bool byDept = false;                 // one roster per department
    bool monthByPayDate = true;          // getmark(248,1) == "0"
};
// Counted when made; the rows are read in print order as they are asked for
// (by account: in account order, equal accounts in employee order), one held.
struct Roster {
    QString deptno;
    QString cDeptname;                   // "部門:" + name when by department, else empty
    std::shared_ptr<const output::RowSource> rows;
};
struct RosterSet {
    std::vector<Roster> rosters;         // none only when by department with no employee
    QString lcMonth;
};
std::optional<RosterSet> rosterTotals(db::Database &db, const RosterSelection &s, QString *error = nullptr);

// The post-office roster: office number and account split from the account
// (with "-" before each check digit when `hyphen`), every trantype 1, the
// count and total, then filler rows to whole pages (the first one marked).
struct PostOfficeRoster {
    std::shared_ptr<const output::RowSource> rows;   // over the rows given, read as asked
    int nTotqty = 0;
    Decimal nTamount;
    QString lcBkno;                      // the branch as the layouts print it
};
PostOfficeRoster postOfficeRoster(std::shared_ptr<const output::RowSource> rows, bool hyphen, const QString &branch,
                                  int pageLines = 35);

// The branches of a bank in BANKLIST (unit code trimmed equal to `bank`),
// in branch-number order.
struct Branch {
    QString bkunitno, bran_num, bran_nam, address;
};
std::vector<Branch> branchList(db::Database &db, const QString &bank);

// The rows as the writers take them; a row's position is its `position`
// field, else its place in `rows`.
QList<TransferRow> transferRows(const output::RowSource &rows);

} // namespace qevra::bank
