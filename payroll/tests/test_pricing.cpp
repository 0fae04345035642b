// The pricing engine: the cases of the unit, quantity, tax and fold rules,
// formula items and their failures, and the load of SITEM and STERM.
#include "database/itemkind.h"
#include "payroll/formulanames.h"
#include "payroll/pricing.h"
#include "personnel/tests/personnelfixture.h"

#include <QSet>
#include <gtest/gtest.h>

namespace qevra::payroll {
namespace {

using personnel::test::dec;

// One pricing condition written in short form, so a case names just the fields it varies; the rest
// stay zero, off or empty. Designated initializers must follow the order of these members, so
// moving a member breaks the cases that name it together with its neighbours.
struct Spec {
    const char *code = "X01";
    const char *daypay = "0", *hourpay = "0", *basepay = "0";
    bool fremark = false;
    int salesprice = 0;
    QStringList flags;       // quantity flags ticked
    int tradeqty = 0;
    const char *qtysetup = "";
    // Null means the item has no formula at all. A blank string still makes it a formula item,
    // which is how the blank formula failure is reached.
    const char *setupi = nullptr; // a formula item
    bool awkmark = false, tpaymark = false, taxmark = false;
    const char *taxrate = "0";
};

// Turns a Spec into a Condition in memory, without a table row. The numbers go through dec() as
// text, so a rate such as 0.05 stays an exact decimal.
Condition make(const Spec &s)
{
    Condition c;
    c.sitemno = QString::fromLatin1(s.code);
    c.daypay = dec(s.daypay);
    c.hourpay = dec(s.hourpay);
    c.basepay = dec(s.basepay);
    c.fremark = s.fremark;
    c.salesprice = Decimal(s.salesprice);
    c.tradeqty = Decimal(s.tradeqty);
    c.qtysetup = QString::fromLatin1(s.qtysetup);
    if (s.setupi) {
        c.setupmk = true;
        c.setupi = QString::fromUtf8(s.setupi);
    }
    c.awkmark = s.awkmark;
    c.tpaymark = s.tpaymark;
    c.taxmark = s.taxmark;
    c.taxrate = dec(s.taxrate);
    // The quantity rule is derived from the ticked flags by asking for each flag by name. The
    // order of the flags in the list therefore has no influence; the precedence lies in
    // setQuantityRule.
    setQuantityRule(c, [&](QStringView f) { return s.flags.contains(f.toString()); });
    return c;
}

// An employee: monthly pay `base`, 30 days a month, 8 hours a day.
class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All codes are registered as additions, B03 and B04 too. The deduction cases work through
        // the side passed to priceLine, not through the kind given here.
        for (const char *code : {"A01", "A10", "A11", "C05", "B03", "B04", "X01"})
            items.addItem({QString::fromLatin1(code), db::ItemKind::Addition, {}, {}});
    }
    // Creates the evaluator on first use and writes the default values at that moment. A test that
    // wants other values for these names has to call engine() before set(), or the defaults
    // overwrite them.
    ItemEvaluator &engine()
    {
        if (!ev) {
            ev = std::make_unique<ItemEvaluator>(items, store);
            store.set(QStringLiteral("nMd"), Value(Decimal(30)));
            store.set(QStringLiteral("nDh"), Value(Decimal(8)));
            store.set(QStringLiteral("cPridec"), Value(QStringLiteral("0")));
            store.set(QStringLiteral("nSalarytype"), Value(1));
            // The employee number that a PricingError reports; the failure cases expect to find
            // E001 in it.
            store.set(QStringLiteral("lcSalesno"), Value(QStringLiteral("E001")));
            ev->startEmployee();
        }
        return *ev;
    }
    void set(const char *name, const Decimal &v) { store.set(QString::fromLatin1(name), Value(v)); }
    // Prices one line under the given condition and returns it with its unit amount, quantity,
    // unit and price filled in. Cases reuse the code X01 within a test, so they rely on a later
    // condition for a code taking the place of the earlier one, and on the evaluator seeing
    // conditions added after it was built.
    PayLine price(const Condition &c, const Decimal &amount, Side side = Side::Addition)
    {
        items.addCondition(c);
        PayLine line{c.sitemno, amount, {}, {}, {}};
        engine().priceLine(line, side);
        return line;
    }

    // The evaluator is built on items and store, so both are declared before it: members are
    // destroyed in reverse order, and ev goes first.
    ItemConditions items;
    NamedValues store;
    std::unique_ptr<ItemEvaluator> ev;
};

TEST(ItemKind, BothWidthsOfEachSign)
{
    using db::ItemKind;
    EXPECT_EQ(db::itemtype(u"+"), ItemKind::Addition);
    EXPECT_EQ(db::itemtype(u"＋"), ItemKind::Addition);
    EXPECT_EQ(db::itemtype(u"- "), ItemKind::Deduction);
    EXPECT_EQ(db::itemtype(u"－"), ItemKind::Deduction);
    // The sign must stand alone apart from trailing blanks: "- " is a deduction, while "++" and
    // "+-" are neither kind.
    for (const char16_t *other : {u"", u" ", u"x", u"+-", u"++", u"＊"})
        EXPECT_EQ(db::itemtype(other), ItemKind::Neither) << QString::fromUtf16(other).toStdString();
}

// The unit amount by the salary type and the rule, with the days and hours
// divisors guarded; a quantity of one month unless the case says otherwise.
TEST_F(Engine, UnitAmountByRuleAndSalaryType)
{
    // The salary type says what nSalaryb is paid for: 1 a month, 2 a day, 3 an hour. An hourly
    // rate from monthly pay is 24000 / 30 / 8 × 1.5 = 150. Type 3 needs no hours divisor for it,
    // so 150 × 2 = 300 holds even with zero hours a day.
    struct Case {
        int type;
        const char *base, *md, *dh;
        Spec spec;
        const char *unit;
    } cases[] = {
        {1, "600", "30", "8", {.daypay = "1.5"}, "30"},
        {1, "600", "0", "8", {.daypay = "1.5"}, "0"},
        {2, "600", "30", "8", {.daypay = "1.5"}, "900"},
        {3, "100", "30", "8", {.daypay = "1"}, "800"},
        {1, "24000", "30", "8", {.hourpay = "1.5"}, "150"},
        {1, "24000", "30", "0", {.hourpay = "1.5"}, "0"},
        {2, "800", "30", "8", {.hourpay = "2"}, "200"},
        {3, "150", "30", "0", {.hourpay = "2"}, "300"},
        {1, "30000", "30", "8", {.basepay = "0.5"}, "15000"},
        {2, "1000", "30", "8", {.basepay = "1"}, "30000"},
        {3, "100", "30", "8", {.basepay = "1"}, "24000"},
        {4, "600", "30", "8", {.daypay = "1.5"}, "0"},           // no such salary type
        {1, "600", "30", "8", {.fremark = true}, "1234"},        // the line's own amount
        {1, "600", "30", "8", {.salesprice = 200}, "200"},
        {1, "600", "30", "8", {.daypay = "1", .salesprice = 200}, "20"}, // the first rule that applies
        {1, "600", "30", "8", {}, "0"},                          // no rule: 0, replacing the amount
    };
    // The evaluator is first created inside price(), after the first row's values are set, and its
    // defaults then replace type, days and hours. The first row must therefore keep type 1, 30
    // days and 8 hours.
    for (const Case &c : cases) {
        set("nSalarytype", Decimal(c.type));
        set("nSalaryb", dec(c.base));
        set("nMd", dec(c.md));
        set("nDh", dec(c.dh));
        // The amount 1234 is a marker: it may come back only for the row with fremark, and every
        // other row has to replace it.
        const PayLine line = price(make(c.spec), Decimal(1234));
        SCOPED_TRACE(testing::Message() << "type " << c.type << " base " << c.base << " md " << c.md);
        EXPECT_EQ(line.saleprice, dec(c.unit));
        EXPECT_EQ(line.tradeqty, Decimal(1));
        EXPECT_EQ(line.unit, QStringLiteral("月"));
        EXPECT_EQ(line.price, dec(c.unit).round(0));
    }
}

TEST_F(Engine, QuantityRulesInTheRunsOrder)
{
    // Called first so that the defaults are in place before the values below. With 600 a month, 30
    // days and a day factor of 1, each row has a unit amount of 20.
    engine();
    set("nSalaryb", Decimal(600));
    set("nAwkday", Decimal(15));
    set("nBwkday", Decimal(5));
    set("nSday", Decimal(2));
    set("nOt4h", Decimal(3));
    set("nLatert", Decimal(4));
    set("nPnote12", Decimal(7));
    set("nUd6day", Decimal(1));
    // Each quantity variable holds a different number, so a wrong choice of rule shows in the
    // result. Worked hours come from nAwkday + nBwkday = 20 days, times 8, which prices the first
    // row at 20 × 160 = 3200.
    struct Case {
        QStringList flags;
        int tradeqty;
        const char *qty;
        const char16_t *unit;
    } cases[] = {
        {{"wkhmark"}, 0, "160", u"時"},            // 20 days × 8 hours
        {{"wkdmark", "smark"}, 0, "20", u"日"},    // [07] before [16]
        {{"prmark", "wkhmark"}, 3, "3", u"件"},    // [06] before [08]
        {{"wkhmark", "wkdmark"}, 0, "160", u"時"}, // [08] before [07]
        {{"prmark"}, 0, "0", u"件"},               // no quantity, no formula
        {{"othmark"}, 0, "3", u"時"},
        {{"latmark", "smark"}, 0, "4", u"次"},
        {{"smark"}, 0, "2", u"日"},
        {{"pnote12mk"}, 0, "7", u"式"},
        {{"ud6mk"}, 0, "1", u"式"},
    };
    for (const Case &c : cases) {
        Spec s{.daypay = "1", .flags = c.flags, .tradeqty = c.tradeqty};
        const PayLine line = price(make(s), Decimal(999));
        SCOPED_TRACE(c.flags.join(u',').toStdString());
        EXPECT_EQ(line.saleprice, Decimal(20));
        EXPECT_EQ(line.tradeqty, dec(c.qty));
        EXPECT_EQ(line.unit, QString::fromUtf16(c.unit));
        EXPECT_EQ(line.price, Decimal(20) * dec(c.qty));
    }
}

TEST_F(Engine, UnitRoundedToItsDecimalsAmountToWholeUnits)
{
    engine();
    // The number of decimals for the unit amount is stored as text, not as a number. It has to
    // follow engine(), which writes "0".
    store.set(QStringLiteral("cPridec"), Value(QStringLiteral("2")));
    set("nSalaryb", dec("1234.567"));
    set("nAwkday", Decimal(3));
    const PayLine line = price(make({.basepay = "1", .flags = {"wkdmark"}}), {});
    EXPECT_EQ(line.saleprice, dec("1234.57"));
    // 1234.57 × 3 = 3703.71, rounded to 3704. The unit keeps its two decimals while the amount is
    // always whole.
    EXPECT_EQ(line.price, Decimal(3704));
    EXPECT_EQ(line.unit, QStringLiteral("日"));
    // Half away from zero at each step: 2.675 with two decimals.
    set("nSalaryb", dec("2.675"));
    set("nAwkday", Decimal(1));
    // 2.675 has no exact binary form and lies slightly below the half as a double, which would
    // give 2.67. The expected 2.68 needs decimal arithmetic throughout.
    EXPECT_EQ(price(make({.basepay = "1", .flags = {"wkdmark"}}), {}).saleprice, dec("2.68"));
}

TEST_F(Engine, QuantityFormulaWhenTheFixedQuantityIsZero)
{
    engine();
    set("nSalaryb", Decimal(600));
    set("_N", Decimal(2));
    // With a fixed quantity of zero the formula decides: 2 × 1.5 = 3, priced at 3 × 100 = 300. A
    // fixed quantity other than zero wins and the formula is left aside, as the second line shows.
    PayLine line = price(make({.salesprice = 100, .flags = {"prmark"}, .qtysetup = "_N*1.5"}), {});
    EXPECT_EQ(line.tradeqty, Decimal(3));
    EXPECT_EQ(line.price, Decimal(300));
    line = price(make({.salesprice = 100, .flags = {"prmark"}, .tradeqty = 2, .qtysetup = "_N*1.5"}), {});
    EXPECT_EQ(line.tradeqty, Decimal(2));
}

TEST_F(Engine, FormulaItems)
{
    engine();
    set("nA01", Decimal(24000));
    // No quantity option: the line keeps its amount, the formula shows as unit.
    PayLine line = price(make({.setupi = "nA01/30"}), Decimal(555));
    // The formula gives 24000 / 30 = 800, but it appears only as the unit amount; the price stays
    // at 555.
    EXPECT_EQ(line.price, Decimal(555));
    EXPECT_EQ(line.saleprice, Decimal(800));
    EXPECT_EQ(line.tradeqty, Decimal(1));
    EXPECT_EQ(line.unit, QStringLiteral("月"));
    // [06] with 1: the formula's value rounded to whole units.
    line = price(make({.flags = {"prmark"}, .tradeqty = 1, .setupi = "nA01/7"}), Decimal(555));
    // 24000 / 7 = 3428.57, rounded to 3429. The result is also stored as n plus the item code,
    // where formulas of later items read it.
    EXPECT_EQ(line.price, Decimal(3429));
    EXPECT_EQ(store.number(u"nX01"), Decimal(3429));
}

TEST_F(Engine, TaxAndFoldMarks)
{
    // The totals run on through this test, so each expectation includes the lines priced before it
    // and the order of the steps matters.
    engine();
    // An addition of -250 at 5 %: a negative tax, half away from zero.
    price(make({.code = "A10", .fremark = true, .taxmark = true, .taxrate = "0.05"}), Decimal(-250));
    // -250 × 0.05 = -12.5, which goes to -13 away from zero.
    EXPECT_EQ(engine().lnTotax(), Decimal(-13));
    EXPECT_EQ(engine().lnTottaxamt(), Decimal(-250));
    // A taxed deduction lowers both.
    price(make({.code = "B03", .fremark = true, .taxmark = true, .taxrate = "0.05"}), Decimal(1000),
          Side::Deduction);
    // The deduction's tax of 1000 × 0.05 = 50 is subtracted: -13 - 50 = -63. Its amount lowers the
    // taxed total from -250 to -1250.
    EXPECT_EQ(engine().lnTotax(), Decimal(-63));
    EXPECT_EQ(engine().lnTottaxamt(), Decimal(-1250));
    // A folded, taxed line: amount 0, its unit and quantity kept, the tax on the full amount.
    const PayLine folded =
        price(make({.code = "A11", .fremark = true, .tpaymark = true, .taxmark = true, .taxrate = "0.1"}),
              Decimal(2000));
    EXPECT_EQ(folded.price, Decimal(0));
    EXPECT_EQ(folded.saleprice, Decimal(2000));
    EXPECT_EQ(folded.tradeqty, Decimal(1));
    // The folded amount is gathered by side: additions in lnTbpay, deductions in lnMbpay.
    EXPECT_EQ(engine().lnTbpay(), Decimal(2000));
    // The tax is taken before the amount is folded to zero: 2000 × 0.1 = 200, and -63 + 200 = 137.
    EXPECT_EQ(engine().lnTotax(), Decimal(137));
    // Formulas see the folded amount, so the stored value is 0 and not 2000.
    EXPECT_EQ(store.number(u"nA11"), Decimal(0));
    price(make({.code = "B04", .fremark = true, .tpaymark = true}), Decimal(500), Side::Deduction);
    EXPECT_EQ(engine().lnMbpay(), Decimal(500));
    // A line without a condition keeps its amount, neither taxed nor folded.
    PayLine plain{QStringLiteral("C05"), Decimal(700), {}, {}, {}};
    engine().priceLine(plain, Side::Addition);
    EXPECT_EQ(plain.price, Decimal(700));
    EXPECT_EQ(plain.saleprice, Decimal(0));
    EXPECT_EQ(plain.tradeqty, Decimal(0));
    EXPECT_TRUE(plain.unit.isEmpty());
    EXPECT_EQ(store.number(u"nC05"), Decimal(700));
}

TEST_F(Engine, FullAttendanceMarkOnlyWithAQuantity)
{
    engine();
    set("nSalaryb", Decimal(600));
    // nSday is not set yet, so the quantity is zero and the mark has no effect. One day in the
    // next step is enough to lose full attendance, until startEmployee clears it for the next
    // employee.
    price(make({.daypay = "1", .flags = {"smark"}, .awkmark = true}), {});
    EXPECT_FALSE(engine().lostFullAttendance());
    set("nSday", Decimal(1));
    price(make({.daypay = "1", .flags = {"smark"}, .awkmark = true}), {});
    EXPECT_TRUE(engine().lostFullAttendance());
    engine().startEmployee();
    EXPECT_FALSE(engine().lostFullAttendance());
}

// The help's worked example, and its lateness formulas priced in both orders.
TEST_F(Engine, HelpExampleAndOrderOfFormulaItems)
{
    const char *sick = "(nA01+nA10+nA11+nC05)/240/2*8";
    const char *right = "(nA01+((nA01+nA10+nA11+nC05)/240/2*8*_N))/240*8";
    const char *wrong = "(nA01+nB03)/240*8";
    // Prices the sick leave and lateness lines in the chosen order and returns the lateness
    // amount. Each run has its own store and evaluator, since a priced item leaves its amount in
    // the store and would spoil the comparison.
    auto run = [&](const char *lateness, bool sickFirst) {
        ItemConditions t = items;
        NamedValues s;
        ItemEvaluator e(t, s);
        e.startEmployee();
        s.set(QStringLiteral("_N"), Value(Decimal(2)));
        s.set(QStringLiteral("nSday"), Value(Decimal(2)));
        s.set(QStringLiteral("nLatert"), Value(Decimal(1)));
        // The earnings are written straight into the store, as if their lines had been priced
        // already.
        for (auto [code, amount] : {std::pair{"A01", 24000}, {"A10", 2000}, {"A11", 1000}, {"C05", 1000}})
            s.set(QStringLiteral("n") + QLatin1String(code), Value(Decimal(amount)));
        t.addCondition(make({.code = "B03", .flags = {"smark"}, .setupi = sick}));
        t.addCondition(make({.code = "B04", .flags = {"latmark"}, .setupi = lateness}));
        PayLine b03{QStringLiteral("B03"), {}, {}, {}, {}}, b04{QStringLiteral("B04"), {}, {}, {}, {}};
        if (sickFirst)
            e.priceLine(b03, Side::Deduction);
        e.priceLine(b04, Side::Deduction);
        if (!sickFirst)
            e.priceLine(b03, Side::Deduction);
        // The formula gives 28000 / 240 / 2 × 8 = 466.67 a day, and two days make 933. Rounding
        // the day to 467 first would give 934, so the formula's value must not be cut to whole
        // units before the multiplication.
        EXPECT_EQ(b03.price, Decimal(933));
        return b04.price;
    };
    EXPECT_EQ(run(right, true), run(right, false));
    EXPECT_EQ(run(right, true), Decimal(831)); // (24000 + 933.33) / 240 × 8
    // This formula reads nB03, which holds 933 only once the sick leave line is priced. The other
    // formula works the sick leave out again from the earnings and so does not depend on the
    // order.
    EXPECT_NE(run(wrong, true), run(wrong, false));
}

TEST_F(Engine, FailingFormulasStopNamingItemAndEmployee)
{
    engine();
    struct Case {
        Spec spec;
        PricingError::Kind kind;
        const char *inMessage;
    } cases[] = {
        {{.setupi = "   "}, PricingError::Kind::BlankFormula, "S科目代號:X01公式欄未輸入資料"},
        {{.setupi = "nA01+nZZ9"}, PricingError::Kind::FormulaFailed, "nZZ9"},
        {{.setupi = "(nA01+"}, PricingError::Kind::FormulaFailed, "E001"},
        {{.salesprice = 1, .flags = {"prmark"}, .qtysetup = "_N*"}, PricingError::Kind::FormulaFailed, "X01"},
        {{.setupi = "\"a\"+1"}, PricingError::Kind::FormulaFailed, "X01"},
        {{.basepay = "99.9999", .flags = {"prmark"}, .tradeqty = 999999999}, PricingError::Kind::Overflow, "超出範圍"},
    };
    set("nSalaryb", dec("100000000000000000000000000000000"));
    for (const Case &c : cases) {
        PayLine line{QStringLiteral("X01"), Decimal(5), {}, {}, {}};
        // Adding a condition with a broken formula must not throw, so it stands outside the try;
        // the error is due when the line is priced.
        items.addCondition(make(c.spec));
        try {
            engine().priceLine(line, Side::Addition);
            ADD_FAILURE() << "priced " << line.price.toString().toStdString();
        } catch (const PricingError &e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.sitemno(), QStringLiteral("X01"));
            EXPECT_EQ(e.salesno(), QStringLiteral("E001"));
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.inMessage))) << e.message().toStdString();
        }
    }
}

TEST(FormulaNames, VariablesAndTheSaveCheck)
{
    // Codes are matched without their trailing blanks. A character that cannot stand in a name is
    // written as its code point, so A-1 is known as nA_u002D1.
    const FormulaNames names({QStringLiteral("A01"), QStringLiteral("B03  "), QStringLiteral("A-1")});
    for (const char *n : {"_A", "_z", "_MD", "_xPn7", "_xPn15", "_xUd6", "_AQ", "_ALLF", "_Tyear", "_Mrate",
                          "nA01", "NB03", "nSalaryb", "nFam", "nA_u002D1"})
        EXPECT_TRUE(names.known(QString::fromLatin1(n))) << n;
    EXPECT_FALSE(names.known(u"nA02"));
    FormulaCheck c = checkFormula(QStringLiteral("(nA01+nA99)/240*8+foo"), names);
    // Unknown names do not make the check fail; they are listed in order of appearance, and only a
    // syntax error clears ok.
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.unknown, (QStringList{"nA99", "foo"}));
    c = checkFormula(QStringLiteral("(nA01+)/2"), names);
    EXPECT_FALSE(c.ok);
    // Positions count from 1: the closing bracket, where an operand is due, is the seventh
    // character.
    EXPECT_EQ(c.position, 7);
    EXPECT_TRUE(c.error.contains(u"7")) << c.error.toStdString();
    // A blank formula passes this check, although pricing a formula item with one stops with
    // BlankFormula.
    EXPECT_TRUE(checkFormula(QStringLiteral("  "), names).ok);
}

// The load over the tables, on both back ends: two statements, the first row
// of a code, both widths of the kinds, the quantity rule and formulas ready.
class Load : public personnel::test::PersonnelStore {};

TEST_P(Load, OneQueryEachFirstRowWins)
{
    insert(u"SITEM", {{"sitemno", "A01"}, {"itemtype", "+"}, {"itemname", QStringLiteral("本薪")}});
    insert(u"SITEM", {{"sitemno", "A02"}, {"itemtype", QStringLiteral("＋")}});
    insert(u"SITEM", {{"sitemno", "B01"}, {"itemtype", QStringLiteral("－")}});
    // A second row for A01 with the opposite sign: if it won, the kind below would be a deduction.
    insert(u"SITEM", {{"sitemno", "A01"}, {"itemtype", "-"}});
    insert(u"SITEM", {{"sitemno", "Z01"}, {"itemtype", "x"}});
    insert(u"STERM", {{"sitemno", "A02"}, {"setupmk", true}, {"setupi", "nA01/30"}, {"wkdmark", true},
                      {"smark", true}, {"paytype", 3}});
    insert(u"STERM", {{"sitemno", "A02"}, {"salesprice", personnel::test::num(5)}});
    insert(u"STERM", {{"sitemno", "B01"}, {"setupmk", true}, {"setupi", "(nA01"}});
    // Reset after the inserts, so that the count covers the load alone.
    db->resetStatements();
    QString err;
    auto t = ItemConditions::load(*db, &err);
    ASSERT_TRUE(t) << err.toStdString();
    EXPECT_EQ(db->statements().total(), 2);
    EXPECT_EQ(t->itemCodes(), (QStringList{"A01", "A02", "B01", "Z01"}));
    EXPECT_EQ(t->kind(u"A01"), db::ItemKind::Addition);
    EXPECT_EQ(t->kind(u"A02"), db::ItemKind::Addition);
    EXPECT_EQ(t->kind(u"B01"), db::ItemKind::Deduction);
    EXPECT_EQ(t->kind(u"Z01"), db::ItemKind::Neither);
    // The lookup ignores trailing blanks in the code it is given.
    const Condition *a02 = t->condition(u"A02   ");
    ASSERT_TRUE(a02);
    EXPECT_TRUE(a02->setupmk);
    EXPECT_FALSE(a02->unitFormula.isNull());
    EXPECT_EQ(a02->quantity, QuantityRule::Days);
    EXPECT_EQ(a02->paytype, 3);
    const Condition *b01 = t->condition(u"B01");
    ASSERT_TRUE(b01);
    // A formula that does not parse leaves the load successful: the condition carries the error
    // text in place of a parsed formula.
    EXPECT_TRUE(b01->unitFormula.isNull());
    EXPECT_FALSE(b01->unitFormulaError.isEmpty());
    EXPECT_FALSE(t->condition(u"A01"));
}

QEVRA_BOTH_BACKENDS(Load);

} // namespace
} // namespace qevra::payroll
