#pragma once
// Overtime settlements (OTTRAN with its attendance lines OTTWKDI and item
// lines OTTWKPI) without a window: the numbers, the bring-in of the period's
// overtime, the calculation into item lines and the save that writes the
// settlement and its allowance document (WKPAY/WKPITEM, give type 1) together.
//
//   OvertimeSettings s = OvertimeSettings::fromFlags();
//   auto in = readOvertime(db, from, to, firstEmployee, lastEmployee, dept, tradeno);  // one grouped query
//   fillAttendanceLines(attendance, in->totals);           // in->leftOut: what others took
//   OvertimeCalculation c = calculate(db, s, header, attendance);   // SALES once, SITEM/STERM once
//   if (!c.ok) msgbox(c.message); else replaceItemLines(items, c.lines, wkpno);
//   SettlementNumbers drawn;                               // kept across a failed save
//   SettlementSave r = saveSettlement(db, s, header, attendance, items, adding, today, drawn);
//
// Pricing goes through the pay lines' ItemEvaluator and the tax-free split
// through splitOvertime, the payroll run's own rule; rest-day hours reach the
// formulas in the tiers of each day's hours (attendance/restdays.h). A
// re-saved settlement replaces the allowance lines it wrote before as a set
// and restamps the document's date; lines added to the document by hand stay.
//
// Saved settlements take the hours of the day lines of their period (of the
// employees on their lines, of their department's slips when they name one),
// each as many of each class as it brought in, the earliest first, one
// settlement after another in the order they were first saved: a settlement
// brings in only what the others left, and the run pays only what all left.
#include "attendance/restdays.h"
#include "database/tablesave.h"
#include "payroll/itemconditions.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qevra::payroll {

struct OvertimeSettings {
    QString style = QStringLiteral("0");  // getNmark('7',83,1): "0" serial, "1" typed, "2".."4" by pay date
    QString prefix = QStringLiteral("0"); // getNmark('7',84,1)
    bool taiwan = true;                   // getmark(31,1) "0": Taiwan-era years
    // Items of overtime classes 1-3, holiday overtime (getmark 302, 305, 308,
    // 311), sick-leave and personal-leave compensation (get2mark 395, 398).
    QString items[6];
    bool split = false;                   // get2mark(64,1) "1"
    Decimal capMale, capOther;            // get2mark(65,2), get2mark(67,2)
    QString allowancePrefix = QStringLiteral("0"); // getmark(364,1)
    static OvertimeSettings fromFlags();
};

// ---- numbers ----

// True for the styles whose number is drawn from a counter ("0", "2".."4").
bool numberedByCounter(const QString &style);
// The style's period of the pay date: "2" yyyy(4)MMDD, "3" yyMM, "4" yyy(3)MMDD
// (years Taiwan-era when `taiwan`); empty for the other styles.
QString settlementPeriod(const QString &style, const QDate &payDate, bool taiwan);
// The next number: mode "0" shows it, "1" takes it under the counter's lock.
// nullopt for a typed style, a missing pay date under styles "2".."4", or a
// counter that gives none.
std::optional<QString> settlementNumber(db::Database &db, const OvertimeSettings &s, const QDate &payDate,
                                        QStringView mode);

// ---- bring in ----

struct OvertimeTotals {
    QString salesno;
    Decimal ot1h, ot2h, ot3h, ot4h, sday, eday;
};
struct BroughtIn {
    std::vector<OvertimeTotals> totals;
    QStringList leftOut;   // the hours other settlements took: an employee and settlement a line
};
// The day lines of the employee range and period summed per employee (only
// lines whose slip is of `dept` when it is not blank), in employee order,
// less the overtime other saved settlements took (all but `self`, the
// settlement brought in again).
std::optional<BroughtIn> readOvertime(db::Database &db, const QDate &from, const QDate &to, const QString &firstEmployee,
                                      const QString &lastEmployee, const QString &dept, const QString &self = {},
                                      QString *error = nullptr);
using RestDays = QHash<QString, std::vector<attendance::RestDay>>;
// The rest-day overtime of the same lines by employee and day, with the
// hours other saved settlements took of each day.
std::optional<RestDays> readRestDays(db::Database &db, const QDate &from, const QDate &to, const QString &firstEmployee,
                                     const QString &lastEmployee, const QString &dept, const QString &self = {},
                                     QString *error = nullptr);
// The attendance page replaced by one line an employee, numbered from 1; the
// paid hours preset to the totals.
void fillAttendanceLines(db::Cursor &lines, const std::vector<OvertimeTotals> &totals);

// ---- calculation ----

struct WorkLine {
    QString salesno, sitemno;
    Decimal tradeqty, unitpay, payprice;
};

// The SALES values the calculation reads, by employee.
struct OvertimeEmployee {
    int sex = 0, salarytype = 0, paytype = 0, people1 = 0;
    Decimal salaryb, laboinsu, healinsu;
    Decimal counters[17];     // workday, ot1h .. dother2 (_AA .. _AQ)
    QDate startdate, leftdate, npbdate, npedate;
    bool npaytype = false;
};
using OvertimeEmployees = QHash<QString, OvertimeEmployee>;
// The employees named on the attendance lines, one statement.
std::optional<OvertimeEmployees> readOvertimeEmployees(db::Database &db, const QStringList &salesnos,
                                                       QString *error = nullptr);

struct AttendanceQuantities {
    QString salesno;
    Decimal coth[4], csday, ceday;
};
// The quantities of the attendance page in page order.
std::vector<AttendanceQuantities> attendanceQuantities(const db::Cursor &lines);

struct OvertimeCalculation {
    bool ok = false;
    QString message;            // why it stopped (the item named)
    std::vector<WorkLine> lines; // amount 0 dropped, in the page's order
    QStringList notes;          // quantities no item prices (a blank code, no condition)
};
// `restDays`: each employee's rest days, whose tiers price the holiday hours
// paid (the first of the days' hours left to pay).
OvertimeCalculation calculate(const OvertimeSettings &s, const ItemConditions &items,
                              const OvertimeEmployees &employees, const std::vector<AttendanceQuantities> &page,
                              const RestDays &restDays = {});
// The same reading its sources (SALES, SITEM, STERM, the rest days of the
// settlement `header`'s period) from the database.
OvertimeCalculation calculate(db::Database &db, const OvertimeSettings &s, const db::Cursor &header,
                              const db::Cursor &attendance);

// The item page replaced by the work lines, numbered from 1, each with `wkpno`.
void replaceItemLines(db::Cursor &items, const std::vector<WorkLine> &lines, const QString &wkpno);

// ---- save and delete ----

// Numbers drawn by a save; kept by the caller so that a failed save's retry
// uses them again (a number drawn is never given back).
struct SettlementNumbers {
    QString tradeno, wkpno;
};

struct SettlementSave {
    bool ok = false;
    QString message;            // the box to show when !ok
    QString tradeno, wkpno;
};

// header: the settlement's row (OTTRAN_V); attendance and items its line
// pages. On success the buffers are the stored state; on failure nothing is
// written and the edits stay. `today` gives the income year of new allowance
// lines.
// A field of the header or its lines that another station changed too since
// it was read is put to `conflicts` (header 0, attendance 1, items 2); the
// lines and the allowance document follow the answer.
SettlementSave saveSettlement(db::Database &db, const OvertimeSettings &s, db::Cursor &header,
                              db::Cursor &attendance, db::Cursor &items, bool adding, const QDate &today,
                              SettlementNumbers &drawn,
                              const std::function<db::ConflictChoice(const std::vector<db::FieldConflict> &)> &conflicts = {});

// The allowance number of a settlement: the wkpno of its first stored item line.
QString allowanceNumber(db::Database &db, const QString &tradeno);
// Lines of the allowance document not written by the settlement (those left
// once each stored item line has claimed one line of its employee and item);
// -1 when the tables cannot be read.
int foreignAllowanceLines(db::Database &db, const QString &tradeno);

// The settlement with its lines and its whole allowance document, in one
// transaction; false with the message when it failed (nothing deleted).
bool deleteSettlement(db::Database &db, const QString &tradeno, QString *message = nullptr);

// ---- what the payroll run leaves to the settlements ----

// What the settlements took, for the payroll run over from..to: the
// allowance documents they wrote (their lines hold the amounts the
// settlement priced), and by employee the overtime hours of classes 1-3 and
// of holidays they took (see above) of the day lines dated from..to. Those
// hours are paid through the settlement's document or made good as leave,
// never by the run's own overtime lines; hours entered after a settlement
// was saved are left to the run. Empty without the settlement tables.
struct SettledHours {
    Decimal hours[4];
    QHash<QDate, Decimal> restDays;   // the holiday hours of each day
};
struct Settled {
    QSet<QString> documents;
    QHash<QString, SettledHours> hours;
};
std::optional<Settled> readSettled(db::Database &db, const QDate &from, const QDate &to, QString *error = nullptr);

} // namespace qevra::payroll
