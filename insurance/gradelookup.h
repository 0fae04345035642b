#pragma once
// The one home of the insurance and pension grade rules: a wage becomes the
// labour and health insured amounts, the employee's premiums, the pension
// contribution wage and the contribution amount. Every caller (employee
// window, salary adjustment, re-grading, payroll run, insurance records,
// personnel changes, employee exchange) asks here; none keeps a copy.
//
//   QString err;
//   std::optional<GradeTables> g = GradeTables::load(db, &err); // LABOR, HEALTH, RETLAB once
//   if (!g) ...report err...
//   Decimal L = g->getlabinsu(salary);               // 28,590
//   Premium p = g->getlabprice(L);                   // 715; p.offGrade when L is no grade
//   ChargedDependants n = chargedDependants(people2, get2mark(80, 1));
//   Premium h = g->gethealprice(g->gethealinsu(salary), n.charged);
//   PensionWage w = g->getretlabor(salary);
//   PensionAmount c = g->getretprice(w.wage, rate);   // rate in percent
//
// After load nothing touches the database. Amounts are Decimal; every
// product is rounded half away from zero to a whole amount on its own before
// products are added. What a caller must report comes back as a flag, never a
// message: the caller knows the employee to name.
#include "runtime/bandindex.h"
#include "runtime/decimal.h"
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::insurance {

// Rates as stored, in percent (LABOR's first row in line order).
struct LaborRates {
    Decimal lrate, sefrate, bossrate, govrate, jbrate, pyrate, wrate;
};
// HEALTH's first row in line order; hfamrate is the average number of
// dependants, a plain number.
struct HealthRates {
    Decimal hrate, sefrate, bossrate, govrate, hfamrate;
};

struct Premium {
    Decimal amount;
    // The insured amount is no grade of the table: the grade it falls into
    // (the next one up, the top one above the table) was charged.
    bool offGrade = false;
};

struct PensionWage {
    Decimal wage;
    bool aboveTable = false; // above every band: the top band's contribution wage
};

struct PensionAmount {
    Decimal amount;
    bool aboveTable = false;
};

struct ChargedDependants {
    int charged = 0;
    bool capped = false;   // lowered to the cap, or to five when there is none
    bool negative = false; // a count below 0, taken as 0
};

// The employee's health dependants as charged: the count lowered to the cap
// of the setting (a digit; "0" or anything else no cap), never above the five
// columns of the table, never below 0.
ChargedDependants chargedDependants(int people2, QStringView capSetting);

// Shares of a labour grade, as the grade table's computation stores them in
// laboprice, comprice and govprice.
struct LaborShares {
    Decimal employee, employer, government;
};
LaborShares laborShares(const Decimal &insured, const LaborRates &rates);

// Premiums of a health grade: hcost[0] the insured alone (the allowance
// subtracted), hcost[n] with n dependants = (n + 1) x hcost[0]; comcost the
// employer's premium including the average dependants.
struct HealthPremiums {
    std::array<Decimal, 6> hcost;
    Decimal comcost;
};
HealthPremiums healthPremiums(const Decimal &insured, const Decimal &allowance, const HealthRates &rates);

class GradeTables {
public:
    // Reads LABOR, HEALTH and RETLAB once, in line order. nullopt (with the
    // reason in *error) when a table cannot be read: never an empty table.
    static std::optional<GradeTables> load(db::Database &db, QString *error = nullptr);

    // The lowest grade not below the wage; the first grade below the table,
    // the top grade above it; 0 for an empty table.
    Decimal getlabinsu(const Decimal &wage) const;
    Decimal gethealinsu(const Decimal &wage) const;

    // The employee premium of an insured amount: the first row of that grade.
    // An amount that is no grade charges the grade it falls into, flagged
    // offGrade; an amount of 0 (not insured) costs 0 unless a grade of 0 exists.
    Premium getlabprice(const Decimal &insured) const;
    // `charged` as chargedDependants gives it (0..5; others are held to it).
    Premium gethealprice(const Decimal &insured, int charged) const;

    // Pension bands read as (previous payup, payup]: a wage no band holds
    // belongs to the band above it (a positive wage below the first band to
    // the first); above every band the top band (the last in line order)
    // gives its retlabor, flagged aboveTable; a wage of 0 or less that no band
    // holds gives 0. Overlapping bands: getretlabor takes the band with the
    // smallest retlabor, getretwage and getretprice the one stored first.
    PensionWage getretlabor(const Decimal &wage) const;
    PensionWage getretwage(const Decimal &wage) const;
    // ROUND(band's retlabor x rate / 100, 0), the band found as getretwage does.
    PensionAmount getretprice(const Decimal &wage, const Decimal &ratePercent) const;

    LaborRates laborRates() const { return m_laborRates; }
    HealthRates healthRates() const { return m_healthRates; }

    struct Grade {
        Decimal insured;
        std::array<Decimal, 6> premium; // LABOR: premium[0] only
    };
    struct Band {
        Decimal paydown, payup, retlabor;
    };
    struct BandHit {
        int row = -1;       // -1: 0
        bool above = false; // the top band, for a wage above every band
    };

private:
    GradeTables() = default;

    std::vector<Grade> m_labor;  // one per grade amount, ascending, its first row's premiums
    std::vector<Grade> m_health;
    std::vector<Band> m_bands;   // line order
    BandIndex<BandHit> m_smallestWage; // getretlabor
    BandIndex<BandHit> m_firstStored;  // getretwage, getretprice
    LaborRates m_laborRates;
    HealthRates m_healthRates;
};

} // namespace qevra::insurance
