#pragma once
// The rules of the pay record window, on its buffered views and without
// widgets: the line edits and totals, the save's completion of the lines,
// the employee field's effects, the defaults of the month and income year,
// the copy from another record or from the standing items, the hidden tax
// recompute and the record's supplementary premium.
//
//   payedit::fillAmount(*lines);                       // leaving 單位金額 / 數量
//   payedit::sideTotal(*header, *lines, true);         // 加項小計, 應付金額
//   payedit::completeForSave(db, *header, *adds, *deds);
//
// `header` is the current row of pay_v, `additions` / `deductions` the rows
// of payitema_v / payitemb_v. Messages go through msgbox.
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::payroll::payedit {

// A buffered field as a number: 0 when it is empty, no number or too large.
inline Decimal num(const QVariant &v)
{
    const Decimal d = Decimal::fromVariant(v);
    return d.isValid() ? d : Decimal();
}

// The current line: an amount of 0 becomes quantity x unit amount rounded
// to whole units; a typed amount stays. True when the amount changed.
bool fillAmount(db::Cursor &line);
// The sum of the amounts of the lines (deleted lines left out).
Decimal lineSum(const db::Cursor &lines);
// 加項小計 (addition side) or 減項小計 from its lines, then 應付金額.
void sideTotal(db::Cursor &header, const db::Cursor &lines, bool addition);
// 實發金額 = 應付金額 - 應課稅額.
void netPay(db::Cursor &header);

// The save's completion: lines without an item code go; the others take the
// header's number, employee, pay date, month and income year; the four
// totals from the lines; a blank department becomes the employee's.
void completeForSave(db::Database &db, db::Cursor &header, db::Cursor &additions, db::Cursor &deductions);

// "所得年度": income is the year it is paid in, so the year of the pay date,
// or of today while there is none: of a pay record, a run and an allowance
// document (its date) alike. "本期月份": the month of a date. The
// Taiwan-era year in four digits (with the month: six characters) when
// `taiwan`, else the Gregorian ones.
QString incomeYear(const QDate &payday, const QDate &today, bool taiwan);
QString monthOf(const QDate &today, bool taiwan);

// Leaving the employee field: a known employee's name (returned), part-time
// mark and, when the record has none, department; then the income category
// "63" for a part-timer, "62" otherwise. Empty name: not found or blank.
QString employeeLeft(db::Database &db, db::Cursor &header);

// The copy dialog's answer: "Y", the source number (10), "Y"/"N" for the
// standing items; nullopt when cancelled.
struct CopyChoice {
    QString tradeno;
    bool standing = false;
};
std::optional<CopyChoice> parseCopyAnswer(const QString &answer);
// Fills the record: from the stored record `tradeno` (employee, department,
// totals, attendance and every line) or, with `standing` and no number,
// from the employee's standing items (amounts only). Asks before replacing
// addition lines; a blank employee is refused for the standing items; with
// neither a number nor `standing` nothing changes. True
// when the record changed.
bool copyInto(db::Database &db, const CopyChoice &choice, db::Cursor &header, db::Cursor &additions,
              db::Cursor &deductions);

// The own-rate tax of the lines: each line whose item's condition has the
// tax mark adds (additions) or subtracts (deductions) amount x rate, rounded
// to whole units, and its amount to the taxed total; into tax and taxamt.
bool recomputeTax(db::Database &db, db::Cursor &header, const db::Cursor &additions, const db::Cursor &deductions);

// The record's supplementary premium over the bonus period [start, end]:
// the item flags copied onto the lines, the premium fields, the premium
// deduction line (set, appended, or removed at 0) and the totals.
bool computePremium(db::Database &db, db::Cursor &header, db::Cursor &additions, db::Cursor &deductions,
                    const QDate &start, const QDate &end, QString *error = nullptr);

// A premium box left by hand (rule R): the boxes that depend on it.
enum class PremiumBoxLeft { Bonus, Insured, Total, Base, Other };
void premiumBoxLeft(db::Cursor &header, PremiumBoxLeft box);

} // namespace qevra::payroll::payedit
