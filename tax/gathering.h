#pragma once
// The three gatherings of a withholding statement's lines, without widgets:
// salary (PAY with its addition and deduction lines), piece work paid apart
// (QTY/QTITEM of give type 2) and allowances paid apart (WKPAY/WKPITEM of
// give type 2). Each reads every source once for the whole statement, with
// the selection in the statements; the totals are Decimal, each pay record
// counted once, one line per employee in employee-number order.
//
//   GatherSettings s = GatherSettings::fromRun();
//   GatherResult r = gatherSalary(db, statementSelection(header), s);
//   if (r.status == GatherStatus::Failed) show(r.error);
//   else for (const StatementLine &l : r.lines) ...   // empty: nothing found
#include "runtime/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::tax {

// The statement fields a gathering reads.
struct GatherSelection {
    QDate bdate, edate;   // the income period
    QString tyear;        // income year (trimmed)
    QString deptno;       // blank: every employee
    QString fmt;          // income format (piece work and allowances)
};
GatherSelection statementSelection(const db::Cursor &header);

struct GatherSettings {
    bool byYear = false;        // getNmark('4',44,1) "1": by tax year when the year is given
    bool net = false;           // get2mark(60,1) "1": deductions reduce the total paid
    QString taxItem;            // getmark(359,3): deduction lines beginning with it are tax
    QString selfItem;           // get2mark(139,6): the pension self-contribution item
    QString pieceItem;          // getmark(299,3): the piece-rate base-pay item
    QString loanItem;           // getmark(368,3): its lines repay a loan, never a deduction of income
    int amountDecimals = 0;     // getmark(266,1)
    static GatherSettings fromRun();
};

struct StatementLine {
    QString salesno;
    Decimal amounta, tax, tamount, trate, retlabor;
};

// tax / amount x 100 to two places, 0 for a zero amount.
Decimal withholdingRate(const Decimal &amount, const Decimal &tax);
// A line from its unrounded totals: whole amounts, the rate to two places.
StatementLine makeLine(const QString &salesno, const Decimal &amount, const Decimal &tax, const Decimal &self);

enum class GatherStatus { Ok, PieceExcluded, Failed };
struct GatherResult {
    GatherStatus status = GatherStatus::Ok;
    QList<StatementLine> lines;
    QString error;   // Failed: the back end's message
};

GatherResult gatherSalary(db::Database &db, const GatherSelection &sel, const GatherSettings &s);
GatherResult gatherPiecework(db::Database &db, const GatherSelection &sel, const GatherSettings &s);
GatherResult gatherAllowances(db::Database &db, const GatherSelection &sel, const GatherSettings &s);

} // namespace qevra::tax
