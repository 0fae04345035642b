/*
 * Prices pay lines by passing intermediate results through slots of one shared named-value store,
 * so formulas, rules and marks all read and write the same figures. priceLine drives a line: it
 * resets the line's slots, gets a unit amount from a formula or from getprice, lets quantity turn
 * it into an amount, then applies the tax and fold marks and copies the results back. Tax and fold
 * sums grow from line to line, so startEmployee must run before each employee's first line.
 * setRunSettings must come before pricing that divides or multiplies by nMd or nDh. Failures leave
 * as PricingError.
 */
#include "payroll/pricing.h"
#include "admin/formats.h"
#include "payroll/formulanames.h"
#include "runtime/flags.h"

namespace qevra::payroll {
namespace {

// Unit words for cUnit: month for a line priced as a single amount, piece for a fixed quantity,
// hour and day for quantities taken from the shift counts.
const QString kMonth = QStringLiteral("月");
const QString kPiece = QStringLiteral("件");
const QString kHour = QStringLiteral("時");
const QString kDay = QStringLiteral("日");

// Text that is blank or not a number gives 0, which getprice then tests for before it divides.
Decimal numberOf(const QString &text)
{
    bool ok = false;
    const Decimal d = Decimal::fromString(text.trimmed(), &ok);
    return ok ? d : Decimal();
}

} // namespace

// The employee number is trimmed only inside the messages; salesno() returns it as given. The
// detail texts are used for a failed formula alone.
PricingError::PricingError(Kind kind, QString sitemno, QString salesno, QString detail, QString detailEn)
    : m_kind(kind), m_sitemno(std::move(sitemno)), m_salesno(std::move(salesno))
{
    if (kind == Kind::BlankFormula) {
        m_message = QStringLiteral("S科目代號:") + m_sitemno + QStringLiteral("公式欄未輸入資料");
        m_messageEn = QStringLiteral("SItem code:") + m_sitemno + QStringLiteral(" has no formula");
    } else if (kind == Kind::Overflow) {
        m_message = QStringLiteral("W員工編號:") + m_salesno.trimmed() + QStringLiteral(" 科目代號:") + m_sitemno +
                    QStringLiteral(" 金額數值超出範圍");
        m_messageEn = QStringLiteral("WEmployee ") + m_salesno.trimmed() + QStringLiteral(", item ") + m_sitemno +
                      QStringLiteral(": the amount is too large");
    } else {
        m_message = QStringLiteral("W員工編號:") + m_salesno.trimmed() + QStringLiteral(" 科目代號:") + m_sitemno +
                    QStringLiteral(" 公式無法計算:") + detail;
        m_messageEn = QStringLiteral("WEmployee ") + m_salesno.trimmed() + QStringLiteral(", item ") + m_sitemno +
                      QStringLiteral(": the formula failed: ") + detailEn;
    }
    // Kept as a member because what() hands out a pointer into it.
    m_what = m_messageEn.toStdString();
}

ItemEvaluator::ItemEvaluator(const ItemConditions &conditions, NamedValues &store, std::vector<Scope *> moreScopes)
    : m_conditions(conditions), m_store(store)
{
    m_scopes.append(&store);
    for (Scope *s : moreScopes)
        m_scopes.append(s);
    // Every name a formula may use exists, so that a formula fails only on a
    // name nobody defines.
    for (const QString &n : formulaVariables())
        store.define(n);
    // The name's prefix decides the starting type: c or lc gives empty text, d or ld an empty
    // date, anything else the default value.
    for (const QString &n : contextNames())
        store.define(n, n.startsWith(u'c') || n.startsWith(u"lc") ? Value(QString())
                        : n.startsWith(u'd') || n.startsWith(u"ld") ? Value(QDate())
                                                                     : Value());
    for (const AttendanceName &a : attendanceNames())
        store.define(QString::fromLatin1(a.context));
    m_nSalarytype = store.define(QStringLiteral("nSalarytype"));
    m_nSalaryb = store.define(QStringLiteral("nSalaryb"));
    m_nMd = store.define(QStringLiteral("nMd"));
    m_nDh = store.define(QStringLiteral("nDh"));
    m_cPridec = store.define(QStringLiteral("cPridec"), Value(QString()));
    m_lcSalesno = store.define(QStringLiteral("lcSalesno"), Value(QString()));
    m_lcSitemno = store.define(QStringLiteral("lcSitemno"), Value(QString()));
    static const char *shifts[6] = {"nAwkday", "nBwkday", "nCwkday", "nDwkday", "nEwkday", "nFwkday"};
    for (int i = 0; i < 6; ++i)
        m_shift[i] = store.define(QString::fromLatin1(shifts[i]));
    // Both vectors are filled in the order of quantityValues(), because quantity() indexes them
    // with the condition's quantityValue.
    for (const QuantityValue &q : quantityValues()) {
        m_values.push_back(store.define(QString::fromLatin1(q.name)));
        m_valueWords.push_back(QString::fromUtf16(q.unit));
    }
    m_lnPrice = store.define(QStringLiteral("lnPrice"));
    m_nUnitpay = store.define(QStringLiteral("nUnitpay"));
    m_nTotqty = store.define(QStringLiteral("nTotqty"));
    m_cUnit = store.define(QStringLiteral("cUnit"), Value(QString()));
    m_lcWmark = store.define(QStringLiteral("lcWmark"), Value(QStringLiteral("0")));
    m_lnTotax = store.define(QStringLiteral("lnTotax"));
    m_lnTottaxamt = store.define(QStringLiteral("lnTottaxamt"));
    m_lnTbpay = store.define(QStringLiteral("lnTbpay"));
    m_lnMbpay = store.define(QStringLiteral("lnMbpay"));
    for (const SalaryItem &it : conditions.items())
        m_itemSlots.push_back(amountSlot(it.sitemno));
}

void ItemEvaluator::setRunSettings()
{
    setNum(m_nMd, numberOf(getmark(249, 2)));
    setNum(m_nDh, numberOf(get2mark(75, 5)));
    m_store.set(m_cPridec, Value(getmark(265, 1)));
}

void ItemEvaluator::startEmployee()
{
    const Value zero{Decimal()};
    for (int s : m_itemSlots)
        m_store.set(s, zero);
    for (int s : {m_lnTotax, m_lnTottaxamt, m_lnTbpay, m_lnMbpay})
        m_store.set(s, zero);
    m_store.set(m_lcWmark, Value(QStringLiteral("0")));
}

// Codes are trimmed before the lookup, so "A01" and "A01 " share one slot.
int ItemEvaluator::amountSlot(const QString &sitemno)
{
    const QString code = sitemno.trimmed();
    const auto it = m_amounts.constFind(code);
    if (it != m_amounts.constEnd())
        return *it;
    const int slot = m_store.define(admin::itemVariableName(code));
    m_amounts.insert(code, slot);
    return slot;
}

// Finds a condition by its address in the table, which spares a hash lookup per line. A copy of a
// condition is not recognised this way and goes by its code.
int ItemEvaluator::conditionSlot(const Condition &c)
{
    const auto &all = m_conditions.conditions();
    const size_t i = size_t(&c - all.data());
    if (i >= all.size())
        return amountSlot(c.sitemno);   // a condition of another table
    // A changed table size discards the cached slots; -1 marks one not yet resolved.
    if (m_conditionSlots.size() != all.size())
        m_conditionSlots.assign(all.size(), -1);
    int &slot = m_conditionSlots[i];
    if (slot < 0)
        slot = amountSlot(c.sitemno);
    return slot;
}

// A slot holding text or a date counts as 0.
Decimal ItemEvaluator::num(int slot) const
{
    const Value &v = m_store.at(slot);
    return v.isNumber() ? v.numberRef() : Decimal();
}

// Only a single digit is accepted: "2" gives 2, while blank or "12" gives 0.
int ItemEvaluator::decimals() const
{
    const QString d = m_store.at(m_cPridec).text().trimmed();
    if (d.size() == 1 && d[0].isDigit())
        return d[0].digitValue();
    return 0;
}

// The first non-zero rate wins, in the order daypay, hourpay, basepay; then fremark takes the
// line's own amount, and salesprice comes last. If none applies, nUnitpay keeps its value.
void ItemEvaluator::getprice(const Condition &c)
{
    const int type = int(num(m_nSalarytype).toLongLong());
    const Decimal base = num(m_nSalaryb), md = num(m_nMd), dh = num(m_nDh);
    const int d = decimals();
    Decimal unit = num(m_nUnitpay);
    auto byType = [&](const Decimal &monthly, const Decimal &daily, const Decimal &hourly) {
        // Salary types 1, 2 and 3 read the base as monthly, daily or hourly pay. Another type
        // leaves the unit amount as it was.
        switch (type) {
        case 1: unit = monthly.round(d); break;
        case 2: unit = daily.round(d); break;
        case 3: unit = hourly.round(d); break;
        default: break;
        }
    };
    // Each rate converts the base to its own period. With nMd 30, nDh 8 and hourpay 2, a monthly
    // 30000 gives 30000 / 30 / 8 * 2 = 250, and a daily 1200 gives 1200 / 8 * 2 = 300. A zero
    // divisor yields 0.
    if (!c.daypay.isZero())
        byType(md.isZero() ? Decimal() : base / md * c.daypay, base * c.daypay, base * dh * c.daypay);
    else if (!c.hourpay.isZero())
        byType(md.isZero() || dh.isZero() ? Decimal() : base / md / dh * c.hourpay,
               dh.isZero() ? Decimal() : base / dh * c.hourpay, base * c.hourpay);
    else if (!c.basepay.isZero())
        byType(base * c.basepay, base * md * c.basepay, base * dh * md * c.basepay);
    else if (c.fremark)
        unit = num(m_lnPrice);
    else if (!c.salesprice.isZero())
        unit = c.salesprice;
    // Stored before the quantity rule runs, since that rule reads nUnitpay from the store.
    setNum(m_nUnitpay, unit);
    quantity(c, true);
}

void ItemEvaluator::getprice_1(const Condition &c) { quantity(c, false); }

// Without a quantity rule, plain decides: true makes the unit amount the price with quantity 1,
// false leaves the store's values standing.
void ItemEvaluator::quantity(const Condition &c, bool plain)
{
    Decimal q;
    const QString *word = nullptr;
    switch (c.quantity) {
    case QuantityRule::None:
        if (plain) {
            setNum(m_lnPrice, num(m_nUnitpay));
            setNum(m_nTotqty, Decimal(1));
            m_store.set(m_cUnit, Value(kMonth));
        }
        break;
    case QuantityRule::Fixed:
        // A non-zero tradeqty takes precedence, and the quantity formula is then not evaluated.
        q = !c.tradeqty.isZero() ? c.tradeqty : quantityFormula(c);
        word = &kPiece;
        break;
    case QuantityRule::Hours:
    case QuantityRule::Days:
        // The six shift counts are summed as days; for hours, 22 days with nDh 8 become 176.
        for (int s : m_shift)
            q += num(s);
        if (c.quantity == QuantityRule::Hours) {
            q = q * num(m_nDh);
            word = &kHour;
        } else {
            word = &kDay;
        }
        break;
    case QuantityRule::Value:
        q = num(m_values[size_t(c.quantityValue)]);
        word = &m_valueWords[size_t(c.quantityValue)];
        break;
    }
    // A word is set exactly when a rule produced a quantity, even a quantity of 0, which makes the
    // price 0. A unit amount of 187.5 times 4 gives 750.
    if (word) {
        setNum(m_lnPrice, (num(m_nUnitpay) * q).round(0));
        setNum(m_nTotqty, q);
        m_store.set(m_cUnit, Value(*word));
    }
    // Nothing here puts the mark back to "0", so one such line holds for the employee until
    // startEmployee. A line with the preset quantity 1 sets it too.
    if (c.awkmark && !num(m_nTotqty).isZero())
        m_store.set(m_lcWmark, Value(QStringLiteral("1")));
}

// Never returns, which is why the formula methods can end in a catch block without a return value.
void ItemEvaluator::fail(const Condition &c, const QString &text, const QString &error, const QString &errorEn)
{
    Q_UNUSED(text);
    throw PricingError(PricingError::Kind::FormulaFailed, c.sitemno, m_store.at(m_lcSalesno).text(), error,
                       errorEn);
}

// A blank quantity formula means quantity 0, unlike a blank unit formula, which raises an error.
Decimal ItemEvaluator::quantityFormula(const Condition &c)
{
    if (c.qtysetup.trimmed().isEmpty())
        return Decimal();
    // A null formula carries its stored error text, reported only when a line needs the formula.
    if (c.quantityFormula.isNull())
        fail(c, c.qtysetup, c.quantityFormulaError, c.quantityFormulaErrorEn);
    try {
        return c.quantityFormula.number(m_scopes);
    } catch (const formula::FormulaError &e) {
        fail(c, c.qtysetup, e.messageChinese(), e.message());
    }
}

Decimal ItemEvaluator::unitFormula(const Condition &c)
{
    if (c.setupi.trimmed().isEmpty())
        throw PricingError(PricingError::Kind::BlankFormula, c.sitemno, m_store.at(m_lcSalesno).text(), {}, {});
    if (c.unitFormula.isNull())
        fail(c, c.setupi, c.unitFormulaError, c.unitFormulaErrorEn);
    try {
        return c.unitFormula.number(m_scopes);
    } catch (const formula::FormulaError &e) {
        fail(c, c.setupi, e.messageChinese(), e.message());
    }
}

// Tax is rounded per line before it is summed: 30000 at rate 0.05 adds 1500 to lnTotax and 30000
// to lnTottaxamt.
void ItemEvaluator::taxmark_a(const Condition *c)
{
    if (!c || !c->taxmark)
        return;
    const Decimal price = num(m_lnPrice);
    setNum(m_lnTotax, num(m_lnTotax) + (price * c->taxrate).round(0));
    setNum(m_lnTottaxamt, num(m_lnTottaxamt) + price);
}

// Subtracts from the same two sums the additions feed, so they can fall below zero.
void ItemEvaluator::taxmark_b(const Condition *c)
{
    if (!c || !c->taxmark)
        return;
    const Decimal price = num(m_lnPrice);
    setNum(m_lnTotax, num(m_lnTotax) - (price * c->taxrate).round(0));
    setNum(m_lnTottaxamt, num(m_lnTottaxamt) - price);
}

// Moves the amount instead of copying it: lnPrice becomes 0, so the line does not count again
// beside lnTbpay.
void ItemEvaluator::tpaymark_a(const Condition *c)
{
    if (!c || !c->tpaymark)
        return;
    setNum(m_lnTbpay, num(m_lnTbpay) + num(m_lnPrice));
    setNum(m_lnPrice, Decimal());
}

// Deductions are added to lnMbpay as positive amounts, apart from lnTbpay.
void ItemEvaluator::tpaymark_b(const Condition *c)
{
    if (!c || !c->tpaymark)
        return;
    setNum(m_lnMbpay, num(m_lnMbpay) + num(m_lnPrice));
    setNum(m_lnPrice, Decimal());
}

void ItemEvaluator::priceLine(PayLine &line, Side side)
{
    priceLine(line, side, m_conditions.condition(line.sitemno));
}

// The line's fields are written only after the formulas and marks, so a failed formula leaves them
// untouched. After an overflow they and the running sums have already changed, and the caller must
// discard them.
void ItemEvaluator::priceLine(PayLine &line, Side side, const Condition *c)
{
    m_store.set(m_lcSitemno, Value(line.sitemno));
    // The line's incoming amount has to be in lnPrice first, as formulas and the fremark rule may
    // read it.
    setNum(m_lnPrice, line.price);
    setNum(m_nUnitpay, Decimal());
    setNum(m_nTotqty, Decimal());
    m_store.set(m_cUnit, Value(QString()));
    if (c) {
        if (c->setupmk) {
            setNum(m_nUnitpay, unitFormula(*c));
            setNum(m_nTotqty, Decimal(1));
            m_store.set(m_cUnit, Value(kMonth));
            getprice_1(*c);
        } else {
            getprice(*c);
        }
    }
    // The tax mark must precede the fold mark, which clears the lnPrice that the tax is computed
    // from.
    if (side == Side::Addition) {
        taxmark_a(c);
        tpaymark_a(c);
    } else {
        taxmark_b(c);
        tpaymark_b(c);
    }
    // A folded line ends with price 0 but keeps its unit amount and quantity.
    line.price = num(m_lnPrice).round(0);
    line.saleprice = num(m_nUnitpay);
    line.tradeqty = num(m_nTotqty);
    // A result too large to hold is no amount: the line is never stored with it.
    if (!line.price.isValid() || !line.saleprice.isValid() || !line.tradeqty.isValid() || !lnTotax().isValid())
        throw PricingError(PricingError::Kind::Overflow, line.sitemno, m_store.at(m_lcSalesno).text(), {}, {});
    line.unit = m_store.at(m_cUnit).text();
    // Formulas of later lines can read this amount, so line order matters. A second line with the
    // same code replaces the value and does not add to it.
    setNum(c ? conditionSlot(*c) : amountSlot(line.sitemno), line.price);
}

} // namespace qevra::payroll
