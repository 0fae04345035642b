#pragma once
// The supplementary-premium settings of _xsysmark7, read afresh at every
// calculation from the store file (never a copy taken at start-up, so that
// another station's change through the merged store write counts at the
// next calculation; the run's copy when there is no file):
//
//   const PremiumSettings s = PremiumSettings::read();
//   if (!s.on) return;                            // the module is off
//   if (const PremiumRefusal r = s.refusal({}); !r.isEmpty())
//       return msgbox(r.chinese, r.english);       // nothing computed
//
// Amounts and rates read as the number at the start of their text (0 when
// there is none).
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace qevra {
class RunEnv;
}

namespace qevra::insurance {

// Positions of _xsysmark7.
namespace premiumpos {
constexpr int On = 85, Floor = 86, Cap = 96, Rate = 106, Multiple = 112, Deduction = 118, EmployerDeductions = 119,
              PeriodEnd = 120, Item = 130, UnitCode = 136, Phone = 156, AllowanceMode = 180, BasicWage = 184;
constexpr int FloorLen = 10, CapLen = 10, RateLen = 6, MultipleLen = 6, PeriodEndLen = 10, ItemLen = 6,
              BasicWageLen = 10;
} // namespace premiumpos

// Why no premium may be computed: a message box text naming the settings
// still missing; empty when there is nothing to refuse.
struct PremiumRefusal {
    QString chinese, english;
    bool isEmpty() const { return chinese.isEmpty(); }
};

// What a calculation applies beyond the rate and the cap, which every one
// needs: the type-62 rule (the multiple), the part-timers' floor of type
// 63 (the basic wage), the premium deduction line (its item, under
// internal deduction).
struct PremiumNeeds {
    bool bonusRule = true;
    bool partTime = true;
    bool deductionLine = false;
};

struct PremiumSettings {
    bool on = false;                  // 85(1) "1"
    Decimal floor;                    // F, 86(10)
    Decimal cap;                      // C, 96(10)
    Decimal rate;                     // R, 106(6), percent
    Decimal multiple;                 // M, 112(6)
    bool internalDeduction = true;    // 118(1) "0": the premium is a deduction line
    bool employerWithDeductions = false;   // 119(1) "1"
    QDate periodEnd;                  // 120(10); invalid when unset or unreadable
    QString premiumItem;              // 130(6), trimmed
    Decimal basicWage;                // 184(10): floor of type 63
    int amountDecimals = 0;           // _xsysmark 266(1)
    int priceDecimals = 0;            // _xsysmark 265(1)
    int allowanceMode = 0;            // 180(1): 0 ask, 1 automatic, 2 by hand
    QString unitCode;                 // 136(20), trimmed: the insured unit
    QString phone;                    // 156(20), trimmed: the paying unit's telephone
    int settlementNumbering = 0;      // 176(1): 0 serial, 1 typed, 2 date, 3 month
    QString settlementPrefix;         // 177(1), capitals
    int declarationNumbering = 0;     // 178(1), as 176
    QString declarationPrefix;        // 179(1), capitals

    static PremiumSettings read();
    static PremiumSettings read(const RunEnv &env);

    // The first day of a new bonus period: the day after 120(10); invalid
    // when 120 holds no date.
    QDate periodStart() const { return periodEnd.isValid() ? periodEnd.addDays(1) : QDate(); }

    // The captions of the settings a calculation needs that still hold 0
    // (rate, multiple, cap, period end, basic wage, and the premium item
    // under internal deduction); empty when all are set.
    QStringList unset() const;
    QStringList unsetEnglish() const;
    // The one refusal of every place that computes a premium (pay record,
    // payroll run, allowance document, detail window): the settings of
    // unset() that `needs` calls for, the period end left out (each place
    // asks its own period). Empty while the module is off.
    PremiumRefusal refusal(const PremiumNeeds &needs) const;
    // "W補充保費設定未完成: ..." naming them; empty when nothing is missing.
    QString unsetWarning() const;
    QString unsetWarningEnglish() const;
};

// The number at the start of a setting's text: "  29500   " 29500,
// "002.11" 2.11, "abc" 0.
Decimal leadingNumber(const QString &text);
// A decimals setting: its digit, 0 when it is none.
int decimalsSetting(const QString &text);
// The named values of every premium print: the decimals of quantities,
// prices and amounts as the settings hold them (cQtydec, cPridec, cAmodec:
// _xsysmark 264, 265, 266, trimmed) and nTotpage -1.
void insertPrintValues(QVariantHash &values);

} // namespace qevra::insurance
