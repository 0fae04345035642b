#pragma once
// Partial-month employees: those who joined, left, began or ended unpaid
// leave inside a period, their days to pay, daily rate and pro-rated base
// pay, and the posting of one pay record with one addition line each.
// UI-free.
//
//   PartialMonthPeriod p{B, E, Decimal(30), dec("8"), 0};
//   auto rows = selectPartialMonth(db, p, PartialUse::Posting, &err);   // one read of SALES
//   PartialPosting post{payday, u"202401"_s, getmark(290, 3), getmark(362, 1)};
//   PartialPostResult r = postPartialMonth(db, *rows, post);   // one transaction
//
// Days are clamped to 0 .. E - B + 1: an employee no longer on leave with an
// old start date gets at most the period.
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

struct PartialMonthPeriod {
    QDate begin, end;       // B, E
    Decimal daysPerMonth;   // D, getmark(249,2)
    Decimal hoursPerDay;    // H, get2mark(75,5)
    int priceDecimals = 0;  // getmark(265,1)
};

// The list and the posting treat an unpaid-leave employee with a leave date
// (and employees of no case) differently.
enum class PartialUse { List, Posting };

struct PartialEmployee {
    QString salesno, salesname, deptno, deptname;
    int salarytype = 0;
    Decimal salaryb;
    QDate startdate, leftdate, npbdate, npedate;
    bool npaytype = false;
};

struct PartialRow {
    PartialEmployee e;      // leftdate / startdate as the list shows them
    int days = 0;
    Decimal rate, amount;
    QString remark;         // "請查明身份", "留職停薪", "復職" or blank
};

// Is the employee partial in the period?
bool isPartial(const PartialEmployee &e, const QDate &begin, const QDate &end);
// Days, remark, rate and amount of one employee.
PartialRow partialRow(const PartialEmployee &e, const PartialMonthPeriod &p, PartialUse use);

// The selected employees in ascending number, with their department names.
std::optional<std::vector<PartialRow>> selectPartialMonth(db::Database &db, const PartialMonthPeriod &p, PartialUse use,
                                                          QString *error = nullptr);

struct PartialPosting {
    QDate payday;
    QString pmonth;                 // padded to 8
    QString item;                   // getmark(241,3) with instalments, else getmark(290,3)
    QString prefix;                 // getmark(362,1)
    bool instalments = false;
    int paytype = 0;
    QString lmonth[3];
    // Tests: runs inside the transaction after the writes; false fails it.
    std::function<bool(db::Database &)> beforeCommit;
};

struct PartialPostResult {
    bool ok = false;
    int written = 0, replaced = 0;
    QString message, messageEn;     // "S薪資轉檔成功" or why it failed
};

// How many stored records of the month key the posting would replace.
int countPartialReplaced(db::Database &db, const std::vector<PartialRow> &rows, const QString &pmonth,
                         QString *error = nullptr);
// Removes the employees' records of the month key with their lines and
// writes the new records, numbered in one draw, in one transaction.
PartialPostResult postPartialMonth(db::Database &db, const std::vector<PartialRow> &rows, const PartialPosting &post);

} // namespace qevra::payroll
