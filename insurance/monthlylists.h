#pragma once
// The work tables of the premium reports, without a window, each in one
// statement per source whatever the selection:
// - withholdingRows: the month's HLT records with the employee's and the
//   department's fields (plaborm, phealthm), by department then employee;
// - periodPremiumRows: one row per pay record with its labour premium in
//   `amount` and its health premium in `amountb` (pinsu);
// - yearPremiumRows: one row per employee with the twelve months of one
//   premium (pyinsu).
#include "output/rows.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"

#include <QDate>
#include <memory>

namespace qevra::db {
class Database;
}

namespace qevra::insurance {

struct WithholdingSelection {
    QString month;                  // the month key as typed
    QString deptFrom, deptTo, salesFrom, salesTo;
};
std::shared_ptr<output::RowList> withholdingRows(db::Database &db, const WithholdingSelection &s, QString *error);

struct PremiumCodes {
    QString labCode, healCode;      // getmark(353,3), getmark(356,3)
    bool additions = false;         // getNmark('3',1,1) "1": the addition lines, else the deductions
    static PremiumCodes fromFlags();
};

struct PeriodSelection {
    QDate from, to;
    QString salesFrom, salesTo;
    QString deptno;                 // blank: every department
    bool byDate = true;             // "依日期", else "依員工"
    datetext::Mode dateMode = datetext::Mode::TaiwanEra;
};
std::shared_ptr<output::RowList> periodPremiumRows(db::Database &db, const PeriodSelection &s, const PremiumCodes &codes,
                                                   QString *error);

struct YearSelection {
    int year = 0;                   // as typed: a Taiwan-era year in the Taiwan-era mode
    QString salesFrom, salesTo, deptno;
    bool health = false;            // "健保保費", else "勞保保費"
    bool byPayDate = true;          // getmark(248,1) "0"
    datetext::Mode dateMode = datetext::Mode::TaiwanEra;
};
// Fields salesno, salesname, JAN .. DEC.
std::shared_ptr<output::RowList> yearPremiumRows(db::Database &db, const YearSelection &s, const PremiumCodes &codes,
                                                 QString *error);

} // namespace qevra::insurance
