// The premium rules and their places, without tables.
#include "insurance/premiumrules.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::insurance;
using namespace Qt::StringLiterals;

namespace {

// Decimals are parsed from text, so a rate like 2.11 never passes through a binary floating-point
// value that could shift a rounding result.
Decimal D(const char *s) { return Decimal::fromString(QString::fromLatin1(s)); }

// The shared baseline for the premium tests. The rate is a percentage: a base of 30,000 gives
// 30,000 x 2.11 / 100 = 633. Tests that need another setup change their own copy, and fields not
// set here keep the defaults of PremiumSettings.
PremiumSettings settings()
{
    PremiumSettings s;
    s.on = true;
    s.floor = D("20000");
    s.cap = D("10000000");
    s.rate = D("2.11");
    s.multiple = D("4");
    s.basicWage = D("28590");
    s.periodEnd = QDate(2024, 12, 31);
    s.premiumItem = QStringLiteral("B90");
    return s;
}

// A line marked bonus counts towards the payment P; one marked bossadd is left out of the
// employer's amount.
PremiumPayLine line(const char *code, int price, bool bonus, bool bossadd = false)
{
    return {QString::fromLatin1(code), Decimal(price), bonus, bossadd};
}

// A pay record: salary 40,000 (not bonus), bonus 50,000, a deduction 1,000, tax 900.
PremiumRecord record(int bonus = 50000)
{
    // The income type stays empty, so the run has to choose it from the employee while the pay
    // window treats the record as untyped.
    PremiumRecord r;
    r.tradeno = QStringLiteral("P0001");
    r.salesno = QStringLiteral("A001");
    r.additions = {line("A01", 40000, false), line("A50", bonus, true)};
    r.deductions = {line("B01", 1000, false)};
    // The gross has to match the addition lines, so it follows the bonus argument: 40,000 + 50,000
    // = 90,000 by default.
    r.amounta = Decimal(40000 + bonus);
    r.tax = Decimal(900);
    return r;
}

// The first number is B, the bonus already accumulated before this payment. With the default
// insured amount and the multiple 4 the threshold is 4 x 30,000 = 120,000.
PremiumEmployee employee(int b, int insured = 30000)
{
    return {Decimal(b), Decimal(insured), false, false};
}

// T is B + P + N, and the excess E is T less the insured amount times the multiple. The base is
// the smaller of P and E, and 0 while T stays under the threshold.
TEST(PremiumRules, TheType62RuleTakesTheSmallerOfPaymentAndExcess)
{
    struct Case {
        int t, p;        // T expected with B = T - P, N 0
        int base;
    };
    // I 30,000, M 4: the threshold is 120,000.
    for (const Case c : {Case{150000, 50000, 30000}, Case{170000, 50000, 50000}, Case{110000, 50000, 0},
                         Case{170000, 50000, 50000}}) {
        // B is derived as T - P so that each case can be stated by its total. For T 150,000 and P
        // 50,000, B is 100,000 and E is 30,000, less than P, so the base is 30,000. At T 170,000 E
        // equals P, and at 110,000 the threshold is not reached.
        const Type62 r = type62Rule(Decimal(c.p), Decimal(c.t - c.p), Decimal(), Decimal(30000), Decimal(4));
        EXPECT_EQ(r.total, Decimal(c.t)) << c.t;
        EXPECT_EQ(r.base, Decimal(c.base)) << c.t;
    }
    // E equal to P: the whole payment.
    EXPECT_EQ(type62Rule(Decimal(50000), Decimal(120000), Decimal(), Decimal(30000), Decimal(4)).base, Decimal(50000));
    // P <= 0 gives 0 and adds nothing to T; a negative N adds nothing either.
    const Type62 neg = type62Rule(Decimal(-5000), Decimal(200000), Decimal(-7000), Decimal(30000), Decimal(4));
    // B alone is 80,000 above the threshold here, yet a payment that is not positive has no base
    // of its own.
    EXPECT_EQ(neg.base, Decimal());
    EXPECT_EQ(neg.total, Decimal(200000));
    // Insured amount 0: every positive payment is its own base.
    EXPECT_EQ(type62Rule(Decimal(800), Decimal(), Decimal(), Decimal(), Decimal(4)).base, Decimal(800));
}

// Three steps are checked apart: amountRule with explicit bounds, premiumOf for the percentage and
// its rounding, and floorAndCap, which picks the bounds by income type.
TEST(PremiumRules, TheAmountRuleFloorCapAndRounding)
{
    const Decimal f(20000), c(10000000);
    // The floor is inclusive: exactly 20,000 is kept whole, while one less gives 0 and not a
    // reduced amount.
    EXPECT_EQ(amountRule(Decimal(20000), f, c), Decimal(20000));
    EXPECT_EQ(amountRule(Decimal(19999), f, c), Decimal());
    EXPECT_EQ(amountRule(Decimal(12000000), f, c), c);
    // A cap of zero does not mean unlimited: it brings the base down to 0.
    EXPECT_EQ(amountRule(Decimal(50000), f, Decimal()), Decimal());
    // 12,345 x 2.11% is 260.4795, which the last argument rounds to 260 with no decimals and to
    // 260.48 with two.
    EXPECT_EQ(premiumOf(Decimal(12345), D("2.11"), 0), Decimal(260));
    EXPECT_EQ(premiumOf(Decimal(12345), D("2.11"), 2), D("260.48"));
    EXPECT_EQ(premiumOf(D("23696.68"), D("2.11"), 0), Decimal(500));   // 499.999948 up

    const PremiumSettings s = settings();
    // Type 63 is measured against the basic wage of 28,590 instead of the general floor, so 20,000
    // gives 0 here although the same amount passes for an empty type below.
    EXPECT_EQ(floorAndCap(u"63"_s, Decimal(20000), s), Decimal()) << "below the basic wage";
    EXPECT_EQ(floorAndCap(u"63"_s, Decimal(28590), s), Decimal(28590));
    EXPECT_EQ(floorAndCap(u"63"_s, Decimal(-3000), s), Decimal()) << "a negative base";
    EXPECT_EQ(floorAndCap(u"62"_s, Decimal(12000000), s), s.cap);
    // Type 62 skips the floor because its base is an excess over a threshold and may be small; the
    // cap still applies to it.
    EXPECT_EQ(floorAndCap(u"62"_s, Decimal(300), s), Decimal(300)) << "no floor for 62";
    EXPECT_EQ(floorAndCap(u"65"_s, Decimal(19999), s), Decimal());
    EXPECT_EQ(floorAndCap(QString(), Decimal(20000), s), Decimal(20000));
}

// incomeType maps a format code to a type and hands back its third argument for a code it does not
// map. typeOnEmployee starts from the type already chosen and replaces it only for a part-timer.
TEST(PremiumRules, IncomeTypesFromFormats)
{
    struct Case {
        const char *format;
        bool partTimer;
        const char *type;
    };
    // The part-timer flag matters for format 50 alone in these cases, turning 62 into 63. Formats
    // 53, 91 and blank fall through to the XX fallback.
    for (const Case c : {Case{"9A", false, "65"}, Case{"9B", false, "65"}, Case{"51", false, "68"},
                         Case{"50", false, "62"}, Case{"50", true, "63"}, Case{"54", false, "66"},
                         Case{"5B", false, "67"}, Case{"52", false, "67"}, Case{"53", false, "XX"},
                         Case{"91", false, "XX"}, Case{"", false, "XX"}})
        EXPECT_EQ(incomeType(QString::fromLatin1(c.format), c.partTimer, u"XX"_s), QString::fromLatin1(c.type))
            << c.format;
    // Choosing a part-timer: the format decides, a blank format 63.
    EXPECT_EQ(typeOnEmployee(u"9A"_s, true, u"62"_s), u"65");
    // A blank format is treated differently from incomeType: a part-timer gets 63 here and not the
    // fallback.
    EXPECT_EQ(typeOnEmployee(u""_s, true, u"62"_s), u"63");
    EXPECT_EQ(typeOnEmployee(u"50"_s, true, u"62"_s), u"63");
    // For anyone who is not a part-timer the current type stays, even though format 9A by itself
    // would map to 65.
    EXPECT_EQ(typeOnEmployee(u"9A"_s, false, u"62"_s), u"62");
    // The size is asserted first because the next check indexes the list.
    ASSERT_EQ(incomeTypes().size(), 6u);
    EXPECT_EQ(QString::fromUtf16(incomeTypes()[0].name), u"逾投保金額四倍之獎金");
}

// The settings live at fixed positions in flag strings. The test first reads a string with nothing
// filled in, then writes each field and reads again.
TEST(PremiumRules, SettingsAreReadFromTheFlagStringAndNamedWhileZero)
{
    ScopedRunEnv env;
    // Completing an empty string gives fields that exist but hold nothing usable, the state in
    // which unset() has to name them.
    env._xsysmark7 = completeFlagString(u"7", QString());
    env._xsysmark = QString(500, u' ');
    PremiumSettings fresh = PremiumSettings::read(env);
    EXPECT_FALSE(fresh.on);
    EXPECT_FALSE(fresh.periodEnd.isValid()) << "ten zeros are no date";
    EXPECT_FALSE(fresh.periodStart().isValid());
    const QStringList unset = fresh.unset();
    // Only membership is checked, so unset() may list further names without failing the test.
    for (const char16_t *name : {u"[03]補充保費費率", u"[04]補充保費獎金超過投保月薪扣費倍數", u"[02]最高費基",
                                 u"[07]獎金累計止日", u"[15]基本工資", u"[11]補充報費扣費科目代號"})
        EXPECT_TRUE(unset.contains(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();
    EXPECT_TRUE(fresh.unsetWarning().startsWith(u"W補充保費設定未完成"));

    setNmark(env, u"7", 85, u"1");
    // Values are padded to the full width of their field: ten characters from 86 end at 95, and
    // the next field starts at 96. The padding also clears the rest of a longer earlier value.
    setNmark(env, u"7", 86, u"20000     ");
    setNmark(env, u"7", 96, u"10000000  ");
    setNmark(env, u"7", 106, u"2.11  ");
    setNmark(env, u"7", 112, u"4.00  ");
    setNmark(env, u"7", 118, u"0");
    setNmark(env, u"7", 119, u"1");
    setNmark(env, u"7", 120, env.dateText(QDate(2024, 5, 31)));
    setNmark(env, u"7", 130, u"B90   ");
    setNmark(env, u"7", 184, u"28590     ");
    setNmark(env, u"7", 136, u"12345678            ");
    setNmark(env, u"7", 176, u"2");
    setNmark(env, u"7", 177, u"c");
    setNmark(env, u"", 266, u"0");
    setNmark(env, u"", 265, u"2");
    // A settings object is a snapshot, so the values written since need a new read; the earlier
    // object still shows the unset state.
    const PremiumSettings s = PremiumSettings::read(env);
    EXPECT_TRUE(s.on);
    EXPECT_EQ(s.floor, Decimal(20000));
    EXPECT_EQ(s.cap, Decimal(10000000));
    EXPECT_EQ(s.rate, D("2.11"));
    EXPECT_EQ(s.multiple, Decimal(4));
    EXPECT_TRUE(s.internalDeduction);
    EXPECT_TRUE(s.employerWithDeductions);
    // The start is derived from the stored end date and rolls over into the next month.
    EXPECT_EQ(s.periodStart(), QDate(2024, 6, 1)) << "the day after the 31st";
    EXPECT_EQ(s.premiumItem, u"B90");
    EXPECT_EQ(s.basicWage, Decimal(28590));
    EXPECT_EQ(s.priceDecimals, 2);
    EXPECT_EQ(s.unitCode, u"12345678");
    EXPECT_EQ(s.settlementNumbering, 2);
    // The prefix was stored as a lowercase c and is read in upper case.
    EXPECT_EQ(s.settlementPrefix, u"C");
    EXPECT_TRUE(s.unset().isEmpty());
    EXPECT_TRUE(s.unsetWarning().isEmpty());

    // Read at each calculation: a change counts at once.
    setNmark(env, u"7", 106, u"abc   ");
    EXPECT_TRUE(PremiumSettings::read(env).rate.isZero());
    // Parsing skips leading blanks and stops at the first character that cannot belong to the
    // number; a lone sign counts as zero.
    EXPECT_EQ(leadingNumber(u"  12.5x"_s), D("12.5"));
    EXPECT_EQ(leadingNumber(u"-"_s), Decimal());
}

// The run types the record, works out the base and premium, then rebuilds the totals with the
// premium as a deduction line.
TEST(PremiumPlaces, TheRunChargesTheBonusAndSetsThePremiumLine)
{
    const PremiumSettings s = settings();
    // B 100,000, P 50,000: T 150,000, E 30,000 -> 633.
    RecordPremium r = recordPremium(PremiumPlace::Run, s, employee(100000), record(), Decimal(), s.periodEnd);
    // The record came in without a type, so 62 is the run's choice for an ordinary employee.
    EXPECT_EQ(r.fields.addfmt, u"62");
    EXPECT_EQ(r.fields.totbonus, Decimal(150000));
    EXPECT_EQ(r.fields.tnbonus, Decimal(50000));
    EXPECT_EQ(r.fields.baddhifee, Decimal(30000));
    EXPECT_EQ(r.fields.addhifee, Decimal(633));
    EXPECT_EQ(r.fields.benddate, QDate(2024, 12, 31));
    EXPECT_EQ(r.line.kind, PremiumLineChange::Kind::Set);
    EXPECT_EQ(r.line.sitemno, u"B90");
    EXPECT_EQ(r.line.amount, Decimal(633));
    EXPECT_EQ(r.totals.amounta, Decimal(90000));
    // The premium joins the existing deduction: 1,000 + 633 = 1,633, and 90,000 - 1,633 leaves
    // 88,367 before tax.
    EXPECT_EQ(r.totals.amountb, Decimal(1633));
    EXPECT_EQ(r.totals.amount, Decimal(88367));
    EXPECT_EQ(r.totals.tamount, Decimal(88367 - 900)) << "tamount = amounta - amountb - tax";
    // The employer's amount is the sum of the additions, 40,000 + 50,000. The 1,000 deduction does
    // not lower it under these settings.
    EXPECT_EQ(r.fields.bassamo, Decimal(90000));

    // B 120,000: already above the threshold, the whole payment.
    r = recordPremium(PremiumPlace::Run, s, employee(120000), record(), Decimal(), s.periodEnd);
    // T is 170,000, so E is 50,000 and equals P; 50,000 x 2.11% = 1,055.
    EXPECT_EQ(r.fields.addhifee, Decimal(1055));
    // N counts: B 100,000 and N 20,000 is the same as B 120,000.
    r = recordPremium(PremiumPlace::Run, s, employee(100000), record(), Decimal(20000), s.periodEnd);
    EXPECT_EQ(r.fields.nbonus, Decimal(20000));
    EXPECT_EQ(r.fields.addhifee, Decimal(1055));
    // A rerun replaces its own old premium line instead of adding to it.
    PremiumRecord again = record();
    // The record already holds a line under the premium item. Adding the new premium on top would
    // give 1,000 + 500 + 633 = 2,133, while replacing gives 1,633.
    again.deductions.push_back(line("B90", 500, false));
    r = recordPremium(PremiumPlace::Run, s, employee(100000), again, Decimal(), s.periodEnd);
    EXPECT_EQ(r.totals.amountb, Decimal(1633));
}

TEST(PremiumPlaces, ExemptAndPartTimeEmployees)
{
    PremiumSettings s = settings();
    // With B at 500,000 an ordinary employee would be far above the threshold, so the zeros below
    // can only come from the exemption.
    PremiumEmployee exempt = employee(500000);
    exempt.exempt = true;
    RecordPremium r = recordPremium(PremiumPlace::Run, s, exempt, record(), Decimal(), s.periodEnd);
    EXPECT_EQ(r.category, PremiumCategory::Exempt);
    EXPECT_EQ(r.fields.addfmt, u"") << "the run leaves an exempt employee's type empty";
    EXPECT_EQ(r.fields.baddhifee, Decimal());
    EXPECT_EQ(r.fields.addhifee, Decimal());
    EXPECT_EQ(r.fields.bassamo, Decimal());
    // The change is Remove and not a line of amount 0, so a premium line left from an earlier
    // calculation goes away too.
    EXPECT_EQ(r.line.kind, PremiumLineChange::Kind::Remove);
    EXPECT_EQ(r.totals.amountb, Decimal(1000));
    // The pay window too, whatever the record's type.
    PremiumRecord typed = record();
    // On an ordinary employee, type 65 with a bonus of 50,000 would pass the floor and be charged.
    typed.addfmt = QStringLiteral("65");
    r = recordPremium(PremiumPlace::PayWindow, s, exempt, typed, Decimal(), s.periodEnd);
    EXPECT_EQ(r.fields.addhifee, Decimal());
    EXPECT_EQ(r.line.kind, PremiumLineChange::Kind::Remove);

    PremiumEmployee part = employee(0);
    part.partTimer = true;
    // For type 63 the base is the bonus-marked amount of this record, 30,000, without the salary
    // of 40,000 and without any threshold. It passes the basic wage of 28,590, and 2.11% of it is
    // 633.
    r = recordPremium(PremiumPlace::Run, s, part, record(30000), Decimal(), s.periodEnd);
    EXPECT_EQ(r.fields.addfmt, u"63");
    EXPECT_EQ(r.category, PremiumCategory::PartTime);
    EXPECT_EQ(r.fields.baddhifee, Decimal(30000));
    EXPECT_EQ(r.fields.addhifee, Decimal(633));
    EXPECT_EQ(r.fields.totbonus, Decimal()) << "bonus fields 0 off type 62";
    // Below the basic wage, and a negative base: no premium, no line.
    r = recordPremium(PremiumPlace::Run, s, part, record(20000), Decimal(), s.periodEnd);
    // 20,000 would meet the general floor but lies under the basic wage, so the base is 0.
    EXPECT_EQ(r.fields.baddhifee, Decimal());
    EXPECT_EQ(r.line.kind, PremiumLineChange::Kind::Remove);
    PremiumRecord negative = record(0);
    // A bonus-marked deduction counts against the bonus: 0 - 3,000 makes the base negative before
    // floorAndCap turns it into 0.
    negative.deductions.push_back(line("A50", 3000, true));
    r = recordPremium(PremiumPlace::Run, s, part, negative, Decimal(), s.periodEnd);
    EXPECT_EQ(r.fields.baddhifee, Decimal());
    EXPECT_EQ(r.fields.addhifee, Decimal());

    // External deduction: no premium line is touched.
    s.internalDeduction = false;
    // Keep differs from Remove: the record's lines stay as they are, and the deductions total
    // stays at 1,000 with no premium in it.
    r = recordPremium(PremiumPlace::Run, s, employee(100000), record(), Decimal(), s.periodEnd);
    EXPECT_EQ(r.line.kind, PremiumLineChange::Kind::Keep);
    EXPECT_EQ(r.totals.amountb, Decimal(1000));
}

// Unlike the run, the pay window does not assign a type. An untyped record is calculated by the
// type-62 rule and then also passes the floor, which a record typed 62 does not have.
TEST(PremiumPlaces, ThePayWindowKeepsTheTypeAndAppliesFloorAndCap)
{
    const PremiumSettings s = settings();
    // Untyped: the type-62 rule (30,000), then floor and cap; the type stays empty.
    PremiumRecord r = record();
    r.amounta = Decimal(90000);
    RecordPremium w = recordPremium(PremiumPlace::PayWindow, s, employee(100000), r, Decimal(), s.periodEnd);
    EXPECT_EQ(w.fields.addfmt, u"");
    EXPECT_EQ(w.category, PremiumCategory::Untyped);
    EXPECT_EQ(w.fields.baddhifee, Decimal(30000));
    EXPECT_EQ(w.fields.bbonus, Decimal()) << "bonus fields 0 off type 62";
    // Just below the floor after the rule: 0.
    w = recordPremium(PremiumPlace::PayWindow, s, employee(89999), r, Decimal(), s.periodEnd);   // E 19,999
    EXPECT_EQ(w.fields.baddhifee, Decimal());
    // Type 62 of 12,000,000 over the threshold: capped at C.
    PremiumRecord big = record(12000000);
    big.addfmt = QStringLiteral("62");
    big.amounta = Decimal(12040000);
    w = recordPremium(PremiumPlace::PayWindow, s, employee(1000000), big, Decimal(), s.periodEnd);
    EXPECT_EQ(w.fields.baddhifee, s.cap);
    // The cap limits the base only; the accumulated total keeps its full 1,000,000 + 12,000,000.
    EXPECT_EQ(w.fields.totbonus, Decimal(13000000));

    // The pay window and the run agree on a record the run typed 62.
    PremiumRecord typed = record();
    typed.addfmt = QStringLiteral("62");
    // The run gets the untyped record and the pay window the typed one, as after a run has stored
    // its type. A difference between the two would change an employee's premium just by reopening
    // the record.
    const RecordPremium run = recordPremium(PremiumPlace::Run, s, employee(100000), record(), Decimal(), s.periodEnd);
    const RecordPremium pay = recordPremium(PremiumPlace::PayWindow, s, employee(100000), typed, Decimal(), s.periodEnd);
    EXPECT_EQ(run.fields.addhifee, pay.fields.addhifee);
    EXPECT_EQ(run.fields.baddhifee, pay.fields.baddhifee);
    EXPECT_EQ(run.fields.bassamo, pay.fields.bassamo);
    EXPECT_EQ(run.totals.tamount, pay.totals.tamount);
    // ... and with the allowance window, the same bonus paid as a document line.
    const AllowancePremium a = allowancePremium(s, 2, {{u"A001"_s, u"A50"_s, u"62"_s, Decimal(50000), true}},
                                                {{u"A001"_s, employee(100000)}}, {}, s.periodEnd);
    ASSERT_EQ(a.lines.size(), 1u);
    EXPECT_EQ(a.lines[0].addhifee, run.fields.addhifee);
    EXPECT_EQ(a.lines[0].totbonus, run.fields.totbonus);
}

// bassamo adds up the additions, and subtracts deductions only when employerWithDeductions is on.
// Lines marked bossadd are skipped on both sides.
TEST(PremiumPlaces, TheEmployersAmountSkipsExcludedItemsAndThePremiumLine)
{
    PremiumSettings s = settings();
    PremiumRecord r = record();
    r.additions.push_back(line("A60", 7000, false, true));   // excluded
    r.deductions.push_back(line("B02", 2000, false, true));  // excluded
    r.deductions.push_back(line("B90", 633, false));         // the premium line
    EXPECT_EQ(bassamo(r, false, s), Decimal(90000));
    s.employerWithDeductions = true;
    // Of the deductions only B01 counts: 90,000 - 1,000 = 89,000. Subtracting the premium line as
    // well would make the employer's amount depend on the premium already charged.
    EXPECT_EQ(bassamo(r, false, s), Decimal(89000)) << "deductions subtracted, the premium line left out";
    EXPECT_EQ(bassamo(r, true, s), Decimal());
    // Unit-price decimals round each line.
    s.priceDecimals = 0;
    // Each 100.5 rounds to 101 before the sum, giving 202; rounding the sum of 201 would give 201.
    PremiumRecord cents;
    cents.additions = {{u"A01"_s, D("100.5"), false, false}, {u"A02"_s, D("100.5"), false, false}};
    EXPECT_EQ(bassamo(cents, false, s), Decimal(202));
}

// Lines are worked through in order, because an earlier type-62 line of the same employee raises N
// for the later ones. Reordering the list below would change the expected numbers.
TEST(PremiumPlaces, AllowanceLines)
{
    const PremiumSettings s = settings();
    PremiumEmployee exempt = employee(0);
    exempt.exempt = true;
    const QHash<QString, PremiumEmployee> emps{{u"A001"_s, employee(100000)}, {u"X001"_s, exempt}};
    const std::vector<PremiumAllowanceLine> lines = {
        {u"A001"_s, u"A50"_s, u"62"_s, Decimal(10000), true},   // T 110,000 + N 5,000: below
        {u"A001"_s, u"A50"_s, u"62"_s, Decimal(20000), true},   // N includes the first: T 135,000
        {u"A001"_s, u"A70"_s, u"65"_s, Decimal(30000), false},  // not bonus-marked: untouched
        {u"X001"_s, u"A50"_s, u"65"_s, Decimal(30000), true},   // exempt on every kind
        {u"A001"_s, u"A50"_s, u"65"_s, Decimal(19999), true},   // below F
        {u"A001"_s, u"A50"_s, u"68"_s, Decimal(12000000), true},
    };
    // The accumulated bonus is needed as soon as a bonus-marked type-62 line is present; a lone
    // type-65 line, checked at the end, does not need it.
    EXPECT_TRUE(allowanceNeedsPeriod(lines));
    const AllowancePremium a = allowancePremium(s, 2, lines, emps, {{u"A001"_s, Decimal(5000)}}, s.periodEnd);
    ASSERT_TRUE(a.error.isEmpty());
    ASSERT_EQ(a.lines.size(), lines.size());
    EXPECT_EQ(a.lines[0].nbonus, Decimal(5000));
    // T is 100,000 + 10,000 + 5,000 = 115,000, under the threshold of 120,000.
    EXPECT_EQ(a.lines[0].baddhifee, Decimal());
    // N is the 5,000 passed in plus the 10,000 of the first line, although that line itself
    // carried no premium. T becomes 135,000 and E 15,000, less than the payment of 20,000.
    EXPECT_EQ(a.lines[1].nbonus, Decimal(15000));
    EXPECT_EQ(a.lines[1].totbonus, Decimal(135000));
    EXPECT_EQ(a.lines[1].baddhifee, Decimal(15000));
    EXPECT_EQ(a.lines[1].addhifee, Decimal(317));   // 316.5
    EXPECT_EQ(a.lines[1].benddate, s.periodEnd);
    // An unchanged line tells the caller to leave its stored values alone, whereas the exempt line
    // next is changed, so that its premium is actually set to 0.
    EXPECT_FALSE(a.lines[2].changed);
    EXPECT_TRUE(a.lines[3].changed);
    EXPECT_EQ(a.lines[3].addhifee, Decimal());
    EXPECT_EQ(a.lines[4].baddhifee, Decimal());
    EXPECT_EQ(a.lines[5].baddhifee, s.cap);
    // Outside type 62 the accumulated bonus values have no meaning, and bonusFields says so.
    EXPECT_FALSE(a.lines[5].bonusFields);

    // Mode 1 is refused as a whole: the error is set and no line results come back, so a caller
    // has to check the error before indexing lines.
    const AllowancePremium merged = allowancePremium(s, 1, lines, emps, {}, s.periodEnd);
    EXPECT_EQ(merged.error, u"S採合併薪資時，當月計算薪資時才計算補充保費");
    EXPECT_TRUE(merged.lines.empty());
    EXPECT_FALSE(allowanceNeedsPeriod({{u"A001"_s, u"A50"_s, u"65"_s, Decimal(1), true}}));
}

// Both entry points start from typed numbers instead of a record. type62Detail takes the total T
// ready made, while premiumBoxEdit recalculates what depends on the edited box.
TEST(PremiumPlaces, DetailWindowAndBoxEdits)
{
    const PremiumSettings s = settings();
    DetailPremium d = type62Detail(Decimal(150000), Decimal(30000), Decimal(50000), s);
    EXPECT_EQ(d.base, Decimal(30000));
    EXPECT_EQ(d.premium, Decimal(633));
    d = type62Detail(Decimal(13000000), Decimal(30000), Decimal(12000000), s);
    EXPECT_EQ(d.base, s.cap);

    // The same boxes are carried through all three edits, so each step starts from the results of
    // the one before.
    PremiumBoxes v;
    v.bbonus = Decimal(100000);
    v.nbonus = Decimal(20000);
    v.tnbonus = Decimal(50000);
    v.insuamo = Decimal(30000);
    // Editing the bonus rebuilds the whole chain: T 170,000, then E 50,000 against the 120,000
    // threshold, then the premium.
    v = premiumBoxEdit(PremiumBox::Bonus, v, s);
    EXPECT_EQ(v.totbonus, Decimal(170000));
    EXPECT_EQ(v.baddhifee, Decimal(50000));
    EXPECT_EQ(v.addhifee, Decimal(1055));
    v.insuamo = Decimal(40000);   // threshold 160,000: E 10,000
    v = premiumBoxEdit(PremiumBox::Insured, v, s);
    EXPECT_EQ(v.baddhifee, Decimal(10000));
    EXPECT_EQ(v.addhifee, Decimal(211));
    // A base typed by hand is kept and only the premium follows from it. Recalculating from T
    // would put 10,000 back.
    v.baddhifee = Decimal(12345);
    v = premiumBoxEdit(PremiumBox::Base, v, s);
    EXPECT_EQ(v.addhifee, Decimal(260));
    EXPECT_EQ(v.baddhifee, Decimal(12345));
}

} // namespace
