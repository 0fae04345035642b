#pragma once
// The salary items (SITEM) and their calculation conditions (STERM) as the
// pricing engine and the payroll steps read them: each table read once, the
// first row of a code taken, every formula compiled once at the load.
//
//   QString error;
//   auto items = ItemConditions::load(db, &error);   // two statements
//   if (const Condition *c = items->condition(u"A01")) ...
//
// A formula that does not parse does not stop the load: the condition keeps
// the error, and pricing the item raises it naming the item and the employee.
#include "database/itemkind.h"
#include "runtime/decimal.h"
#include "runtime/formula/formula.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::payroll {

struct SalaryItem {
    QString sitemno;   // trailing blanks dropped
    db::ItemKind kind = db::ItemKind::Neither;
    QString itemname;
    Decimal payprice;
};

// The quantity rule of a condition: the first ticked option in the run's
// order ([06], [08], [07], [09], [10]..[25], [33], [34]).
enum class QuantityRule : quint8 {
    None,
    Fixed,       // [06]: tradeqty, else the quantity formula, else 0; "件"
    Hours,       // [08]: attendance days of shifts A..F × hours of a day; "時"
    Days,        // [07]: attendance days of shifts A..F; "日"
    Value,       // one value of the context (quantityValue); its unit word
};

struct Condition {
    QString sitemno;
    bool setupmk = false;            // [00]
    QString setupi;                  // [00] formula text
    formula::Formula unitFormula;    // compiled setupi (null when blank or refused)
    QString unitFormulaError;        // the parse error of setupi, Chinese
    QString unitFormulaErrorEn;
    Decimal daypay, hourpay, basepay; // [01] [02] [03]
    bool fremark = false;            // [04]
    Decimal salesprice;              // [05]
    bool prmark = false;             // [06]
    Decimal tradeqty;
    QString qtysetup;
    formula::Formula quantityFormula;
    QString quantityFormulaError, quantityFormulaErrorEn;
    QuantityRule quantity = QuantityRule::None;
    int quantityValue = -1;          // QuantityRule::Value: index into quantityValues()
    bool awkmark = false;            // [26]
    bool tpaymark = false;           // [27]
    bool ytotmark = false;           // [28]
    bool nmpymark = false;           // [29]
    bool nmallpy = false;            // [30]
    bool taxmark = false;            // [31]
    Decimal taxrate;
    int paytype = 0;                 // [32]: 1 first, 2 second, 3 every instalment
    int bonusmark = 0;               // [35]
    int bossadd = 0;                 // [36]

    bool blankFormula() const { return setupmk && setupi.trimmed().isEmpty(); }
};

// The single-value quantities of the rule Value, in the run's order: the
// condition's flag, the context name whose value is the quantity, the unit word.
struct QuantityValue {
    const char *flag;
    const char *name;
    const char16_t *unit;
};
const std::vector<QuantityValue> &quantityValues();

class ItemConditions {
public:
    // SITEM and STERM, one query each. nullopt with "TABLE: why" when a
    // table cannot be read.
    static std::optional<ItemConditions> load(db::Database &db, QString *error = nullptr);
    // From cursors already read (tests, or callers holding the rows).
    static ItemConditions fromCursors(db::Cursor &sitem, db::Cursor &sterm);

    // The condition of the code (trailing blanks ignored), nullptr when none.
    const Condition *condition(QStringView sitemno) const;
    const Condition *condition(const QString &sitemno) const;
    const Condition *condition(const char16_t *sitemno) const { return condition(QStringView(sitemno)); }
    const SalaryItem *item(QStringView sitemno) const;
    db::ItemKind kind(QStringView sitemno) const;
    // SITEM's items in code order, one per code.
    const std::vector<SalaryItem> &items() const { return m_items; }
    const std::vector<Condition> &conditions() const { return m_conditions; }
    QStringList itemCodes() const;

    // Adds or replaces a condition (tests and the window's own checks);
    // its rule and formulas are prepared as the load does.
    void addCondition(Condition c);
    void addItem(SalaryItem item);
    // Fills the derived parts of a condition: the quantity rule and the
    // compiled formulas.
    static void prepare(Condition &c);

private:
    std::vector<SalaryItem> m_items;
    std::vector<Condition> m_conditions;
    QHash<QString, int> m_itemIndex, m_conditionIndex;
};

// A condition row read from a cursor's current row (STERM or a view of it).
Condition conditionFromRow(const db::Cursor &row);
// The quantity rule from the condition's quantity flags (prmark, wkhmark,
// wkdmark, dfdmark, ... ud6mk): the first ticked one in the run's order.
void setQuantityRule(Condition &c, const std::function<bool(QStringView flag)> &ticked);

} // namespace qevra::payroll
