#pragma once
// Special leave: the seniority key, the entitlement table TYM and the
// seniority batch of saltyear.
//
//   auto table = LeaveTable::read(db);                  // TYM, one statement
//   Decimal days = table->entitlement(seniorityKey(1, 6)); // the row "0106" or the one below it
//
//   SeniorityBatch b;
//   b.fromEmployee = "E001"; b.toEmployee = "E999"; b.option = 3;
//   b.end = today; b.today = today; b.reset = true; b.policy = get2mark(84, 1);
//   SeniorityOutcome o = runSeniorityBatch(db, b);      // "S資料計算完成" or "S存檔不成功,請重新計算!"
//
// The batch reads SALES joined with SALEFT in one statement and TYM once,
// and writes only tyear, tmonth, tduring, spdaydue and spday, all employees in
// one transaction.
#include "database/cursor.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::attendance {

// Years and months as two digits each, the last two digits of the value
// (1 y 6 m -> "0106"; -1 -> "99").
QString seniorityKey(int years, int months);

// TYM ordered by its key: the days of the row with the greatest key not above
// the one asked for; 0 when none is (an empty table, a key below the first row).
class LeaveTable {
public:
    static std::optional<LeaveTable> read(db::Database &db, QString *error = nullptr);
    static LeaveTable fromRows(std::vector<std::pair<QString, Decimal>> rows);
    Decimal entitlement(const QString &key) const;
    bool empty() const { return m_rows.empty(); }

private:
    std::vector<std::pair<QString, Decimal>> m_rows; // (ymno, spday) by ymno; of equal keys the first stored
};

// The carry-over of the due days: "0" fresh, "1" added to the balance,
// "2" the balance capped at last year's days, "3" at half of them; anything
// else is taken as "0". `last` is 0 under one year of service.
Decimal dueDays(QStringView policy, const Decimal &balance, const Decimal &last, const Decimal &current);

// Calendar months of [from, to] as seniority counts them; 0 for an empty or
// inverted period.
int serviceMonths(const QDate &from, const QDate &to);

// A break in service (SALEFT), both dates filled.
struct ServiceBreak {
    QDate from, to;
};

struct Seniority {
    int years = 0, months = 0, days = 0;
};
// Seniority from `start` to `end` net of the breaks, each clipped to the
// service period; net months and days below 0 count 0. Without a start date
// everything is 0.
Seniority netSeniority(const QDate &start, const QDate &end, const std::vector<ServiceBreak> &breaks);

struct SeniorityBatch {
    QString fromEmployee, toEmployee;  // both included
    int option = 1;                    // 1 seniority, 2 special-leave days, 3 both
    QDate end;                         // "計算終止日"
    QDate today;                       // the run's date
    bool reset = true;                 // "重置目前未休特休天數"
    bool automaticSeniority = false;   // getmark(289,1) "1": seniority from the start date to today
    QString policy = QStringLiteral("0"); // get2mark(84,1)
};

enum class SeniorityOutcome { Done, NotSaved };

// The employees of the range in service (no leaving date and not on leave
// without pay, or a leaving date on or after today). Ends with "S資料計算完成";
// a failed read or write shows only "S存檔不成功,請重新計算!" and changes nothing.
SeniorityOutcome runSeniorityBatch(db::Database &db, const SeniorityBatch &batch, int *employees = nullptr);

// The work table of punrest: every SALES field of the employees in the ranges
// without a leaving date, with deptname and jobgrade; spday the days due
// (spdaydue, or the table's for the seniority), otherdrvid "年", langoth "月";
// tyear and tmonth counted to today under automatic seniority. A seniority
// range whose upper end is 0 selects every seniority.
struct UnrestSelection {
    QString salesFrom, salesTo, deptFrom, deptTo, jobFrom, jobTo;
    int yearFrom = 0, yearTo = 0;
    int order = 1;                 // 1 department, 2 employee, 3 start date, 4 seniority
    bool dueFromEmployee = false;  // get2mark(321,1) "1"
    bool automaticSeniority = false;
    QDate today;
};
std::optional<db::Cursor> punrestRows(db::Database &db, const UnrestSelection &s);
QString punrestOrderCaption(int order);

} // namespace qevra::attendance
