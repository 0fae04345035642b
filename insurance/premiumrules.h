#pragma once
// The supplementary-premium rules, without windows or tables: the income
// type of a line, the accumulated-bonus rule of type 62, the amount rule,
// the premium, the employer's countable amount, the premium deduction line
// and the record totals; and the places that apply them: a pay record in the
// pay window or in the payroll run (recordPremium), the lines of a
// separately paid allowance document (allowancePremium), the detail window
// of a type-62 line (type62Detail) and the box edits of the pay window
// (premiumBoxEdit). The callers read the data (insurance/bonussums.h) and
// write the results in their own transactions.
//
//   const PremiumSettings s = PremiumSettings::read();
//   const BonusSums sums = BonusSums::load(db, employees, start, end, {tradeno}, {});
//   RecordPremium r = recordPremium(PremiumPlace::Run, s, employee, record,
//                                   sums.of(record.salesno), end);
//   // r.fields -> PAY, r.line -> the premium line of PAYITEMB, r.totals -> PAY
//
// Every place gives one result for one record: type 62 capped at C, types
// 65 to 68 (and a pay record without type) floored at F and capped at C,
// type 63 floored at the basic wage and capped at C; an exempt employee pays
// on no kind; a negative base is 0; the premium line never counts in the
// employer's amount.
#include "insurance/premiumsettings.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace qevra::insurance {

// The six income types with their names, in the order of the choice lists.
struct IncomeTypeName {
    const char16_t *code;
    const char16_t *name;
};
const std::vector<IncomeTypeName> &incomeTypes();
// Their codes alone, in the same order.
const QStringList &incomeTypeCodes();

// The type of an allowance line given an income format: "9A"/"9B" 65, "51"
// 68, "50" 62 (63 for a part-timer), "5A"/"5B"/"5C"/"52" 67, "54" 66; any
// other format keeps `current`.
QString incomeType(const QString &format, bool partTimer, const QString &current);
// The type when a line's employee is chosen: a part-timer's line takes its
// type from its format, 63 when the format is blank; anyone else's keeps it.
QString typeOnEmployee(const QString &format, bool partTimer, const QString &current);

// Type 62 (the accumulated-bonus rule): T = B + N (when > 0) + P (when > 0);
// E = T - I x M; the base is the smaller of P and E, never below 0.
struct Type62 {
    Decimal total;   // T
    Decimal base;
};
Type62 type62Rule(const Decimal &p, const Decimal &b, const Decimal &n, const Decimal &i, const Decimal &m);
// The amount rule: below F 0, above C C, else A.
Decimal amountRule(const Decimal &a, const Decimal &floor, const Decimal &cap);
// base x R %, rounded to `decimals`.
Decimal premiumOf(const Decimal &base, const Decimal &ratePercent, int decimals);
// The floor and the cap of a kind: 62 only the cap; 63 the basic wage;
// every other kind (and none) F. A base of 0 or below is 0.
Decimal floorAndCap(const QString &type, const Decimal &base, const PremiumSettings &s);

// A line of a pay record with the item's flags as STERM holds them now.
struct PremiumPayLine {
    QString sitemno;
    Decimal price;
    bool bonusmark = false;
    bool bossadd = false;
};

struct PremiumEmployee {
    Decimal bonuspay;   // B
    Decimal healinsu;   // I
    bool exempt = false;
    bool partTimer = false;
};

struct PremiumRecord {
    QString tradeno;
    QString salesno;
    QString addfmt;           // the record's type (the pay window keeps it)
    Decimal amounta;          // the pay window's current addition total
    Decimal tax;
    std::vector<PremiumPayLine> additions, deductions;   // the premium line may be among them
};

enum class PremiumPlace { PayWindow, Run };

// What each place does differently.
struct PlaceOptions {
    bool setsType = false;              // the run: "63" part-timer, "62" others
    bool additionsFromLines = false;    // the run: amounta = its lines; the pay window: its total
    static PlaceOptions of(PremiumPlace place);
};

enum class PremiumCategory { Exempt, Bonus, PartTime, Untyped, OtherType };

struct PremiumFields {
    QString addfmt;
    Decimal bbonus, nbonus, tnbonus, totbonus, insuamo, baddhifee, addhifee, bassamo;
    QDate benddate;
};

// The premium deduction line of the record.
struct PremiumLineChange {
    enum class Kind { Keep, Set, Remove } kind = Kind::Keep;
    QString sitemno;
    Decimal amount;   // quantity 1, unit price and amount this (Set)
};

struct PremiumTotals {
    Decimal amounta, amountb, amount, tamount;
};

struct RecordPremium {
    PremiumFields fields;
    PremiumCategory category = PremiumCategory::Bonus;
    PremiumLineChange line;
    PremiumTotals totals;
};

// P of a record: its bonus-marked additions minus its bonus-marked
// deductions, each line rounded to the unit-price decimals; the premium line
// left out.
Decimal recordBonus(const PremiumRecord &r, const PremiumSettings &s);
// The employer's countable amount: 0 when exempt; else the additions whose
// item is not excluded, minus (119 "1") such deductions; the premium line
// never counts.
Decimal bassamo(const PremiumRecord &r, bool exempt, const PremiumSettings &s);

// One pay record in the pay window or in the run; n = N of the employee
// over the period, this record's own lines left out.
RecordPremium recordPremium(PremiumPlace place, const PremiumSettings &s, const PremiumEmployee &e,
                            const PremiumRecord &r, const Decimal &n, const QDate &periodEnd);

// --- allowance documents --------------------------------------------------

struct PremiumAllowanceLine {
    QString salesno;
    QString sitemno;
    QString addfmt;
    Decimal payprice;
    bool bonusmark = false;   // STERM, now
};

struct AllowanceLinePremium {
    bool changed = false;        // false: an unmarked line, left as it is
    bool bonusFields = false;    // a type-62 line: B, N, P, T, I and the end too
    Decimal bbonus, nbonus, tnbonus, totbonus, insuamo, baddhifee, addhifee;
    QDate benddate;
};

struct AllowancePremium {
    QString error, errorEnglish;   // a merged document: nothing computed
    std::vector<AllowanceLinePremium> lines;
};

// True when a line has type 62, so the bonus period must be asked.
bool allowanceNeedsPeriod(const std::vector<PremiumAllowanceLine> &lines);
// The lines of one document; `n` holds N per employee over the period from
// the pay lines and the other documents' lines (this document left out);
// each type-62 line adds the same employee's earlier bonus-marked lines of
// this document.
AllowancePremium allowancePremium(const PremiumSettings &s, int givetype,
                                  const std::vector<PremiumAllowanceLine> &lines,
                                  const QHash<QString, PremiumEmployee> &employees,
                                  const QHash<QString, Decimal> &n, const QDate &periodEnd);

// The detail window of a type-62 line, "計算": base by the type-62 rule from
// the shown T, I and P, capped at C, and the premium rounded.
struct DetailPremium {
    Decimal base, premium;
};
DetailPremium type62Detail(const Decimal &total, const Decimal &insured, const Decimal &payment,
                           const PremiumSettings &s);

// The pay window's premium boxes, edited by hand.
struct PremiumBoxes {
    Decimal bbonus, nbonus, tnbonus, totbonus, insuamo, baddhifee, addhifee;
};
enum class PremiumBox { Bonus, Insured, Total, Base };
// Leaving a box: Bonus (上期獎金累計, 本期已累計額, 本次獎金合計) sets T
// from the three, then base and premium; Insured and Total recompute base
// and premium from the shown T; Base recomputes the premium of the typed
// base.
PremiumBoxes premiumBoxEdit(PremiumBox left, PremiumBoxes v, const PremiumSettings &s);

} // namespace qevra::insurance
