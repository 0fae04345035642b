#pragma once
// The rules of the item condition window sterm, without widgets: which
// unit-amount options may be used after one was changed, the refusals of the
// save, the formula check at save, the labels of the late and early options.
//
//   UnitOptions enabled;                           // [00]..[05] and the formula box
//   enabled.after(1, !daypay.isZero());            // [01] left with a factor
//   if (auto r = refusal(row)) msgbox(r->zh, r->en);
#include "payroll/formulanames.h"

#include <QString>
#include <array>
#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::payroll {

// Enabled states of the unit-amount options [00]..[05] and of the formula box.
struct UnitOptions {
    std::array<bool, 6> option{true, true, true, true, true, true};
    bool formulaBox = true;
    // The rule applied when option n (0..5) is left: `set` is ticked or not zero.
    void after(int n, bool set);
    // Add and edit: all of them usable.
    void enableAll();
};

struct Refusal {
    QString zh, en;
};

// The save's refusals in order: [00] without a formula, [06] without a
// quantity or a quantity formula, [29] with [30].
std::optional<Refusal> refusal(const db::Cursor &row);

// The formulas of the row ([00] and [06]) parsed as the save does: a syntax
// error refuses (with its position); unknown names come back for a warning.
struct FormulaReview {
    std::optional<Refusal> error;
    QStringList unknown;
};
FormulaReview reviewFormulas(const db::Cursor &row, const FormulaNames &names);

// The labels of [14] and [15]: the name of the item coded getmark(314,3) /
// getmark(317,3), its first ten characters trimmed, or the fixed label.
QString lateLabel(db::Database &db);
QString earlyLabel(db::Database &db);
// The names of [24] and [25]: getmark(275,6) / getmark(281,6) or "其他1" / "其他2".
QString otherLabel(int n);

// The name SITEM holds for the code (first row), blank when none.
QString itemName(db::Database &db, const QString &sitemno);
// Every code of SITEM (one query).
QStringList itemCodes(db::Database &db);

} // namespace qevra::payroll
