#pragma once
// Employee loans without a window: the loan subjects (BITEM), the advance
// slips (SALBW with their lines SABWITEM) and the repayment slips (SALBK with
// SABKITEM), whose saves move the advance lines' repaid amounts.
//
//   LoanSettings s = LoanSettings::fromRun();
//   header.setValue(u"tradeno", *proposeRepaymentNumber(db, s));   // shown, not taken
//   fillAllOpen(db, lines);                                        // "整批帶入"
//   LoanSave r = saveRepayment(db, s, header, lines, adding);
//   if (!r.ok) msgbox(r.message, r.messageEnglish);               // nothing stored, edits kept
//
// The balance rule: an advance line's bkprice is the sum of saleprice over
// the stored repayment lines naming it (slip number, employee, subject; the
// first such advance line by row id when several). A repayment save gives
// back what the stored slip had repaid and applies the new lines inside one
// transaction, as bkprice = bkprice + delta on the advance rows, locked in key
// order and read again under the lock; a move that would take an advance line
// above its advance or below zero refuses the whole save.
#include "database/tablesave.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qevra::payroll {

// The question about fields of a slip (header 0, lines 1) that another
// station changed too since they were read; none given, the save overrides.
using SlipConflicts = std::function<db::ConflictChoice(const std::vector<db::FieldConflict> &)>;

struct LoanSettings {
    QString advanceLetter;      // getmark(390,1)
    bool advanceSerial = true;  // getmark(391,1) "0"
    QString repayLetter;        // getmark(392,1)
    bool repaySerial = true;    // getmark(393,1) "0"
    static LoanSettings fromRun();
};

struct LoanSave {
    bool ok = false;
    QString message, messageEnglish;   // the box to show when !ok
    QString tradeno;                   // the number written
};

// ---- numbers: the next number shown (nothing taken) ----
std::optional<QString> proposeAdvanceNumber(db::Database &db, const LoanSettings &s);
std::optional<QString> proposeRepaymentNumber(db::Database &db, const LoanSettings &s);

// ---- the instalment rule ----
// The number between the first two "#" of a remark: leading blanks, a sign,
// digits and one point up to the first other character; nullopt without two
// "#" with something between them; no digit gives 0.
std::optional<Decimal> instalmentOf(const QString &remark);
// What "整批帶入" proposes for an advance line: its open amount, or the
// instalment when the open amount is greater; whole units.
Decimal proposedRepayment(const Decimal &bwprice, const Decimal &bkprice, const QString &remark);

// ---- loan subjects ----
// Blank codes dropped, then every row written in one transaction. A code
// held twice is refused (nothing written, edits kept) naming it.
LoanSave saveSubjects(db::Database &db, db::Cursor &subjects);

// ---- advance slips ----
// True when the fill asks first: the first line names an employee.
bool advanceFillAsks(const db::Cursor &lines);
// "帶入資料": every line replaced by one line an employee numbered in
// [from, to] without a leaving date, in number order (only salesno set).
// Nullopt when the read failed (lines unchanged).
std::optional<int> fillAdvanceEmployees(db::Database &db, db::Cursor &lines, const QString &from, const QString &to);
// Lines without an employee go; the others take the slip's number and date.
void prepareAdvanceLines(const db::Cursor &header, db::Cursor &lines);
// Header and lines in one transaction: the number taken inside it (serial)
// or checked again there (typed, "此編號已存在檔內"); the stored lines read
// under their locks: a line with repayments is neither deleted nor given
// another employee or subject, and bwprice never falls below what is repaid;
// bkprice is never written (new lines 0); the totals summed from the lines
// as stored. On refusal or failure nothing is stored and the edits stay.
LoanSave saveAdvance(db::Database &db, const LoanSettings &s, db::Cursor &header, db::Cursor &lines, bool adding,
                     const SlipConflicts &conflicts = {});
// The current slip and its stored lines; refused while a line has repayments.
LoanSave deleteAdvance(db::Database &db, db::Cursor &header);

// ---- repayment slips ----
bool repaymentFillAsks(const db::Cursor &lines);   // the first line names an advance slip
// "@": the open lines of one advance slip replace the lines (bwno, salesno,
// bitemno; amount 0). Every fill and pick copies the advance line's bwprice
// and bkprice into the line for the grid.
std::optional<int> fillFromAdvance(db::Database &db, db::Cursor &lines, const QString &advanceNo);
// "整批帶入": every open advance line (open amount above 0) by slip number,
// with its remark and the proposed repayment.
std::optional<int> fillAllOpen(db::Database &db, db::Cursor &lines);

// seekbwno's answer: slip number (10), employee (10), subject (4), then
// bwprice, bkprice and the open amount right-aligned in 9 each: 51.
QString advancePickAnswer(const QString &tradeno, const QString &salesno, const QString &bitemno,
                          const Decimal &bwprice, const Decimal &bkprice);
struct AdvancePick {
    QString tradeno, salesno, bitemno;
    Decimal bwprice, bkprice, open;
};
std::optional<AdvancePick> readAdvancePick(const QString &answer);
// A picked advance line into the current repayment line: number, employee,
// subject and, as the amount, the open amount (never below 0).
void applyAdvancePick(db::Cursor &lines, const AdvancePick &pick);

// A slip number typed into the advance column: NotFound when the slip has
// no line; Filled when it has one open line (taken as a pick); Several when
// the caller opens seekbwno on that slip.
enum class TypedAdvance { NotFound, Filled, Several, Failed };
TypedAdvance typeAdvanceNumber(db::Database &db, db::Cursor &lines, const QString &advanceNo);

// Header and lines with the balance moves in one transaction (see above).
// Refused: givetype not 1 or 2, an amount without an employee, a negative
// amount, a repayment above what the advance line owes (this slip's stored
// amounts given back, its other lines on the line counted), a typed number
// already stored. The lines keep a copy of their advance line's bwprice and
// bkprice as stored after the save.
LoanSave saveRepayment(db::Database &db, const LoanSettings &s, db::Cursor &header, db::Cursor &lines, bool adding,
                       const SlipConflicts &conflicts = {});
// The current slip, its stored lines, and what they had repaid given back.
LoanSave deleteRepayment(db::Database &db, db::Cursor &header);

} // namespace qevra::payroll
