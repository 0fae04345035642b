#pragma once
// The pricing engine of pay lines: the item evaluator every caller uses (the
// payroll run, the pay-record recalculation, the allowance fill-in windows,
// the overtime settlement). UI-free; it shows nothing and reads no table.
//
// It works on the run's named-value store, the one formulas and site scripts
// see: the employee's values go in under their names (nSalarytype, nSalaryb,
// nMd, nDh, cPridec, nAwkday.., nSday.., nPnote1.., nUd1day..) and the results
// come out under theirs (lnPrice, nUnitpay, nTotqty, cUnit, lcWmark, lnTotax,
// lnTottaxamt, lnTbpay, lnMbpay). Slots are resolved once, at construction;
// every formula variable and "n" + item code is defined there (0).
//
//   NamedValues store;                       // the run's
//   ItemEvaluator ev(conditions, store);
//   ev.setRunSettings();                     // nMd, nDh, cPridec from the settings
//   store.set(u"nSalarytype"_s, 1); store.set(u"nSalaryb"_s, Decimal(30000)); ...
//   ev.startEmployee();                      // item amounts and running sums 0
//   PayLine line{u"A01"_s, Decimal(30000)};
//   ev.priceLine(line, Side::Addition);      // getprice or the formula, tax mark, fold mark
//
// A formula that is blank, does not parse or fails raises PricingError naming
// the item and the employee (lcSalesno); no line is ever priced 0 for it.
#include "payroll/itemconditions.h"
#include "runtime/namedvalues.h"

#include <QHash>
#include <exception>
#include <string>

namespace qevra::payroll {

enum class Side { Addition, Deduction };

// A pay line as the passes price it (PAYITEMA / PAYITEMB fields).
struct PayLine {
    QString sitemno;
    Decimal price;       // amount, whole units
    Decimal saleprice;   // unit amount
    Decimal tradeqty;    // quantity
    QString unit;        // unit word
};

class PricingError : public std::exception {
public:
    enum class Kind { BlankFormula, FormulaFailed, Overflow };
    PricingError(Kind kind, QString sitemno, QString salesno, QString detail, QString detailEn);
    Kind kind() const { return m_kind; }
    const QString &sitemno() const { return m_sitemno; }
    const QString &salesno() const { return m_salesno; }
    // Blank: "S科目代號:A01公式欄未輸入資料"; failed: naming the employee, the
    // item and the formula's own error; overflow: an amount too large to hold.
    const QString &message() const { return m_message; }
    const QString &messageEn() const { return m_messageEn; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    QString m_sitemno, m_salesno, m_message, m_messageEn;
    std::string m_what;
};

class ItemEvaluator {
public:
    // The store must outlive the evaluator. Further scopes (for instance a
    // site script's) may follow the store in the formulas' chain.
    ItemEvaluator(const ItemConditions &conditions, NamedValues &store, std::vector<Scope *> moreScopes = {});

    // nMd = getmark(249,2), nDh = get2mark(75,5), cPridec = getmark(265,1).
    void setRunSettings();
    // Every item amount "n" + code to 0, lnTotax, lnTottaxamt, lnTbpay,
    // lnMbpay to 0 and lcWmark to "0" (the start of an employee's passes).
    void startEmployee();

    // The five routines, on the store, for the condition the caller chose.
    // getprice: the unit amount by the unit rule and the salary type, then the
    // quantity rule. Before it: lnPrice the line's amount, nUnitpay 0,
    // nTotqty 0, cUnit blank.
    void getprice(const Condition &c);
    // The quantity rule alone (the caller has put the formula's value in
    // nUnitpay, 1 in nTotqty and "月" in cUnit).
    void getprice_1(const Condition &c);
    // Own-rate tax of an addition / deduction line ([31]); nothing without a condition.
    void taxmark_a(const Condition *c);
    void taxmark_b(const Condition *c);
    // Fold into base pay ([27]); nothing without a condition.
    void tpaymark_a(const Condition *c);
    void tpaymark_b(const Condition *c);

    // The value of the unit-amount formula setupi over the store.
    Decimal unitFormula(const Condition &c);

    // One line the way a pass prices it: lcSitemno, lnPrice, nUnitpay, nTotqty
    // and cUnit set; getprice, or (a formula item) the formula with getprice_1;
    // the tax mark, the fold mark; the line takes the results (its amount
    // rounded to whole units) and "n" + code its amount. A line whose item has
    // no condition keeps its amount with unit amount 0, quantity 0 and no unit.
    void priceLine(PayLine &line, Side side);
    void priceLine(PayLine &line, Side side, const Condition *c);

    // The results of the last routine.
    Decimal lnPrice() const { return num(m_lnPrice); }
    Decimal nUnitpay() const { return num(m_nUnitpay); }
    Decimal nTotqty() const { return num(m_nTotqty); }
    QString cUnit() const { return m_store.at(m_cUnit).text(); }
    bool lostFullAttendance() const { return m_store.at(m_lcWmark).text() == u"1"; }
    Decimal lnTotax() const { return num(m_lnTotax); }
    Decimal lnTottaxamt() const { return num(m_lnTottaxamt); }
    Decimal lnTbpay() const { return num(m_lnTbpay); }
    Decimal lnMbpay() const { return num(m_lnMbpay); }

    // The slot of "n" + code (defined when missing).
    int amountSlot(const QString &sitemno);
    const ItemConditions &conditions() const { return m_conditions; }
    NamedValues &store() const { return m_store; }
    const Scopes &scopes() const { return m_scopes; }

private:
    Decimal num(int slot) const;
    void setNum(int slot, const Decimal &d) { m_store.set(slot, Value(d)); }
    void quantity(const Condition &c, bool plain);
    Decimal quantityFormula(const Condition &c);
    [[noreturn]] void fail(const Condition &c, const QString &text, const QString &error, const QString &errorEn);
    int decimals() const;

    const ItemConditions &m_conditions;
    NamedValues &m_store;
    Scopes m_scopes;
    int m_nSalarytype, m_nSalaryb, m_nMd, m_nDh, m_cPridec, m_lcSalesno, m_lcSitemno;
    int m_shift[6];                 // nAwkday .. nFwkday
    std::vector<int> m_values;      // quantityValues(), in order
    std::vector<QString> m_valueWords; // their unit words
    int m_lnPrice, m_nUnitpay, m_nTotqty, m_cUnit, m_lcWmark;
    int m_lnTotax, m_lnTottaxamt, m_lnTbpay, m_lnMbpay;
    QHash<QString, int> m_amounts;  // code -> slot of "n" + code
    std::vector<int> m_itemSlots;   // the SITEM items' amount slots
    std::vector<int> m_conditionSlots; // by condition: the slot of "n" + its code
    int conditionSlot(const Condition &c);
};

} // namespace qevra::payroll
