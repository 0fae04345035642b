#pragma once
// The payroll statistics without windows: one builder per report, taking the
// inputs of its window and the settings, reading each source once for the
// whole selection (ranges, separately paid headers and flagged items joined
// in the statement; SALES, DEPT, SITEM, JOBGRADE read once into memory) and
// summing in Decimal. Each gives the work table the layout prints (typed
// columns, the report's fields first, then the related fields the layouts
// read), the layout name and the named values, or the message shown instead.
//
//   StatsSettings set = StatsSettings::fromFlags();
//   AnnualIncomeInput in{112, u"E001"_s, u"E999"_s, 1, 1};
//   StatsReport r = annualIncome(db, in, set);     // pytpay: rpytpaye over salesno, JAN..DEC, deptno
//   if (!r.error.isEmpty()) ...; else if (!r.message.isEmpty()) msgbox(r.message); else print r.table
//
// Month columns, sums of departments and counts are wider than the fields
// they come from (a bonus month of 1,200,000 fits), and the standing-item
// columns hold "月薪" with seven digits.
#include "database/cursor.h"
#include "runtime/dateutil.h"
#include "runtime/datetext.h"

#include <QDate>
#include <QStringList>
#include <QVariantHash>

namespace qevra::db {
class Database;
}

namespace qevra::payroll::stats {

struct StatsReport {
    db::Cursor table;
    QString layout;
    QVariantHash values;
    QString message;   // shown instead of printing; empty: print the table (also when empty)
    QString error;     // a failed read
};

// The settings the reports read at every run.
struct StatsSettings {
    datetext::Mode dateMode = datetext::Mode::TaiwanEra;   // 31
    bool byPeriodMonth = false;      // 248: "1" by the period month, "0" by the pay date
    bool withDeductions = false;     // second string 60: "1" income less deductions
    QString pieceItem;               // 299 (3): the piece-rate base pay item
    QString loanItem;                // 368 (3): its deductions repay a loan, no deduction of income
    int pieceDecimals = 0;           // 266
    bool recomputeSeniority = false; // 289
    SeniorityLengths lengths;        // 396, 399
    QString dayDecimals;             // 273
    QDate today;
    // The 24 item codes of the department analysis: variable name, code (3 characters).
    QList<QPair<QString, QString>> deptCodes;

    static StatsSettings fromFlags();
    QString code(QStringView variable) const;
};

// --- annual income (pytpay) ------------------------------------------------------
struct AnnualIncomeInput {
    int year = 0;
    QString salesFrom, salesTo;
    int kind = 1;     // 1 全部, 2 薪資, 3 津貼/扣項(獨立發放), 4 計件薪資(獨立發放)
    int names = 1;    // 1 英文 (rpytpaye, by department), 2 中文 (rpytpayc, by employee)
};
StatsReport annualIncome(db::Database &db, const AnnualIncomeInput &in, const StatsSettings &set);

// --- period item payouts (ppaytot) -----------------------------------------------
struct PayoutInput {
    QDate from, to;
    int source = 1;   // 1 薪資, 2 津貼/扣項(獨立), 3 計件(獨立), 4 全部
    QString salesFrom, salesTo, deptFrom, deptTo;
};
StatsReport periodPayouts(db::Database &db, const PayoutInput &in, const StatsSettings &set);

// --- salary item totals (ptpysit) ------------------------------------------------
struct ItemTotalsInput {
    QDate from, to;
    QString itemFrom, itemTo;
    QString deptno;   // blank: every department
};
StatsReport itemTotals(db::Database &db, const ItemTotalsInput &in, const StatsSettings &set);

// --- standing items (psaitem) ----------------------------------------------------
struct StandingInput {
    QString salesFrom, salesTo, deptFrom, deptTo, jobFrom, jobTo;
    QStringList boxes;    // ten texts as typed
    QStringList names;    // the ten names shown beside them
    int yearsFrom = 0, yearsTo = 0;
    int kind = 1;         // 1 在職員工, 2 離職員工, 3 全部
};
StatsReport standingItems(db::Database &db, const StandingInput &in, const StatsSettings &set);

// The name beside an item box of psaitem: empty text clears it; "#01".."#06"
// their names; another "#" text or a code not in SITEM gives the message and
// keeps the box and its name as they are (`changed` false).
struct BoxName {
    bool changed = true;
    QString name;
    QString message;
};
BoxName standingBoxName(db::Database &db, const QString &text);
// ppayitem and pyitem: the item's name trimmed, empty for an empty or unknown code.
QString itemNameOf(db::Database &db, const QString &code);

// --- paid salary and items (ppayitem) ---------------------------------------------
struct PaidInput {
    QDate from, to;
    QString salesFrom, salesTo, deptFrom, deptTo;
    bool netPay = false;      // 1.實付薪資
    bool additions = false;   // 2.給付總額(加項小計)
    int kind = 1;             // 1 減項科目 (PAYITEMB), 2 加項科目 (PAYITEMA)
    QStringList boxes;        // the three codes of the shown set, as typed
    QStringList names;
};
StatsReport paidSalary(db::Database &db, const PaidInput &in, const StatsSettings &set);

// --- annual item analysis (pyitem) -----------------------------------------------
struct AnnualItemInput {
    int year = 0;
    QString salesFrom, salesTo;
    int kind = 1;         // 1 加項科目, 2 扣項科目
    QString sitemno;      // the code of the shown box
};
StatsReport annualItem(db::Database &db, const AnnualItemInput &in, const StatsSettings &set);

// --- department pay analysis (ptpaydp) and item totals (ptpydpsi) ------------------
struct DeptPayInput {
    QDate from, to;
    QString deptFrom, deptTo;
    int level = 0;
};
StatsReport departmentPay(db::Database &db, const DeptPayInput &in, const StatsSettings &set);

struct DeptItemsInput {
    QDate from, to;
    QString deptFrom, deptTo, itemFrom, itemTo;
    int level = 0;
};
StatsReport departmentItems(db::Database &db, const DeptItemsInput &in, const StatsSettings &set);

} // namespace qevra::payroll::stats
