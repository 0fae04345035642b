#pragma once
// What the grade-table windows labor, health and retlab do to their rows,
// without a window: the shares and premiums of a row from the head's rates
// (through laborShares and healthPremiums, nothing computed here), and the
// preparation of the save: rows without an amount dropped, the head's date
// and rates into every row, a stable sort by the amount, line numbers
// "0001"... (LABOR, HEALTH) or 1, 2... (RETLAB).
//
//   LaborHead head = laborHeadOf(view);         // the first row's date and rates
//   view.goTo(i); computeLaborShares(view, head.rates);
//   prepareLaborSave(view, head);               // then the command bar's save
#include "insurance/gradelookup.h"

#include <QDate>

namespace qevra::db {
class Cursor;
}

namespace qevra::insurance {

struct LaborHead {
    QDate datadate;
    LaborRates rates;
};
struct HealthHead {
    QDate datadate;
    HealthRates rates;
};

// The head of a table: its first row in line order (0 and no date when empty).
LaborHead laborHeadOf(const db::Cursor &view);
HealthHead healthHeadOf(const db::Cursor &view);

// The current row's stored shares and premiums from the given rates.
void computeLaborShares(db::Cursor &view, const LaborRates &rates);
void computeHealthPremiums(db::Cursor &view, const HealthRates &rates);

// A provisional line number: the position (1-based) as four digits.
QString lineText(int position);

void prepareLaborSave(db::Cursor &view, const LaborHead &head);
void prepareHealthSave(db::Cursor &view, const HealthHead &head);
void prepareRetlabSave(db::Cursor &view);

} // namespace qevra::insurance
