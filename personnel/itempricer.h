#pragma once
// The standing-item pricer: the default amounts of an employee's standing
// salary items (SAITEM) from his pay data, the one copy every caller uses
// (employee window, salary structures, batch updates, employee transfer).
//
//   QString err;
//   auto tables = PricingTables::load(db, &err);     // every table once
//   StandingItemPricer pricer(*tables, PricingSettings::fromRun());
//   QList<ItemLine> lines = structureLines(*tables, u"S01");
//   pricer.priceAll(lines, pay, notes);              // rules, compensating line, old scheme
//
// Rules of one line, in order, a later one overwriting an earlier amount:
// base pay, full attendance, labour and health premium (three-character
// prefixes), withholding tax and pension contribution (whole code, only with
// a non-formula STERM condition), the job-grade amount (JOBSITEM, when the
// job-grade table is in use), the item default (SITEM.payprice) for an
// ordinary item when it is not. Amounts are whole units.
#include "insurance/gradelookup.h"
#include "personnel/payrules.h"
#include "runtime/decimal.h"
#include "tax/taxlookup.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::personnel {

struct ItemLine {
    QString sitemno;
    Decimal payprice;
};

struct PricingSettings {
    QString basePay[4];       // getmark(290,3) (293,3) (296,3) (299,3)
    QString attendance;       // getmark(329,3)
    QString labour;           // getmark(353,3)
    QString health;           // getmark(356,3)
    QString taxItem;          // getmark(359,3)
    QString healthCap;        // get2mark(80,1)
    QString jobTable;         // get2mark(121,1): "1" the job-grade amounts are used
    QString pension;          // get2mark(360,3)
    QString compensating;     // get2mark(363,3)
    QString selfContribution; // get2mark(139,6)
    QString pensionRate;      // get2mark(366,5), "06.00"
    QString oldSchemeRate;    // get2mark(134,5), the old-scheme rate of the transfer
    QString pensionOnTop;     // get2mark(371,1): "1" a compensating line is added
    static PricingSettings fromRun();
    bool jobAmounts() const { return jobTable == u"1"; }
};

// The callers' variants of the rules.
struct PricingVariant {
    // Tax and pension lines by their whole code, each with its own condition;
    // otherwise by the three characters, with the condition of the setting's code.
    bool wholeCodeTaxPension = true;
    bool pension = true;          // the pension rule (and so the compensating line)
    bool jobAmounts = true;       // the job-grade rule, when its setting is on
    bool oldSchemeRemoval = true; // an old-scheme employee loses the pension lines
    bool oldSchemeRate = false;   // an old-scheme employee priced at get2mark(134,5) instead of 0
    // The pension and compensating codes are no ordinary items (no item default).
    bool pensionCodesSpecial = true;

    static PricingVariant employeeWindow() { return {}; }
    // The batch update of standing items: base pay, full attendance, labour,
    // health and tax; every other code its item default.
    static PricingVariant batchUpdate() { return {false, false, false, false, false, false}; }
    // Standing items of a transferred employee.
    static PricingVariant transfer() { return {false, true, false, false, true, true}; }
};

class PricingTables {
public:
    // SITEM, STERM, JOBSITEM, PAYEX, the grade tables and TAX, each read once
    // (TAX always: the standing tax is priced from the table). nullopt with
    // the reason when one cannot be read.
    static std::optional<PricingTables> load(db::Database &db, QString *error = nullptr);

    const insurance::GradeTables &grades() const { return *m_grades; }
    const tax::TaxTable &taxTable() const { return *m_tax; }
    // SITEM.payprice of the code, 0 when SITEM has none.
    Decimal itemDefault(const QString &sitemno) const;
    bool hasItem(const QString &sitemno) const;
    // SITEM's kind (addition or deduction) and name of the code; blank when none.
    QString itemType(const QString &sitemno) const { return m_itemTypes.value(rtrimmed(sitemno)); }
    QString itemName(const QString &sitemno) const { return m_itemNames.value(rtrimmed(sitemno)); }
    static QString rtrimmed(const QString &s);
    // STERM has a condition for the item whose amount is no formula.
    bool plainCondition(const QString &sitemno) const;
    // The first JOBSITEM amount in tradeno order for the kind, item and job grade.
    std::optional<Decimal> jobAmount(const QString &kindno, const QString &sitemno, const QString &jobno) const;
    // The codes noa1..noa20 then nob1..nob20 of structure `tradeno`, blanks
    // left out; nullopt when PAYEX has no such structure.
    std::optional<QStringList> structureCodes(const QString &tradeno) const;

private:
    PricingTables() = default;
    std::optional<insurance::GradeTables> m_grades;
    std::optional<tax::TaxTable> m_tax;
    QHash<QString, Decimal> m_items;      // first row of each code
    QHash<QString, QString> m_itemTypes, m_itemNames;
    QHash<QString, bool> m_conditions;    // code -> formula option of its first condition
    struct JobAmount {
        QString tradeno, kindno, sitemno, jobno;
        Decimal amount;
    };
    std::vector<JobAmount> m_jobAmounts;  // tradeno order, stored order within
    QHash<QString, QStringList> m_structures;
};

class StandingItemPricer {
public:
    StandingItemPricer(const PricingTables &tables, PricingSettings settings,
                       PricingVariant variant = PricingVariant::employeeWindow());

    // The amount of one line. `pensionMemo` receives the negative of a
    // pension amount when the compensating line is wanted.
    Decimal price(const QString &sitemno, const PayData &pay, const NoteSink &notes,
                  std::optional<Decimal> *pensionMemo = nullptr) const;

    // Prices every line in turn, appends the compensating pension line (the
    // negative of the last pension amount, when not 0 and the setting asks
    // for it), drops blank lines and, for an old-scheme employee, the pension
    // lines.
    void priceAll(QList<ItemLine> &lines, const PayData &pay, const NoteSink &notes) const;

    // Blank lines out, and for an old-scheme employee the pension,
    // compensating and self-contribution lines (also when nothing was priced).
    void dropLines(QList<ItemLine> &lines, const PayData &pay) const;

    // The amount a hand-typed line gets when its code cell is entered with an
    // amount of 0: the item default, or the job-grade amount when the
    // job-grade table is in use (0 when none).
    Decimal handTypedDefault(const QString &sitemno, const PayData &pay) const;

    const PricingSettings &settings() const { return m_settings; }
    const PricingTables &tables() const { return m_tables; }

private:
    bool prefixIs(const QString &code, const QString &setting) const;
    bool wholeIs(const QString &code, const QString &setting) const;
    const PricingTables &m_tables;
    PricingSettings m_settings;
    PricingVariant m_variant;
};

// Lines of a structure, each at amount 0; empty when it does not exist.
QList<ItemLine> structureLines(const PricingTables &tables, const QString &tradeno);

// What the button "薪資結構" does to the page's lines. `chooseStructure`
// stands for the chooser: the structure number, or nullopt when cancelled.
// Gives false when the clerk answered No to the question (only the
// old-scheme removal then ran).
bool replaceByStructure(QList<ItemLine> &lines, const StandingItemPricer &pricer, const PayData &pay,
                        const std::function<std::optional<QString>()> &chooseStructure, const NoteSink &notes);

} // namespace qevra::personnel
