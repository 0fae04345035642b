// The monthly settlement without windows, on the buffered views of its
// window, on both back ends: numbering, the calculation from pay records and
// separately paid allowance lines, totals, edits, keys and the save.
#include "database/database.h"
#include "database/docno.h"
#include "database/session.h"
#include "insurance/settlement.h"
#include "insurance/tests/premiumfixture.h"
#include "runtime/flags.h"
#include "ui/recordset.h"

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;
using qevra::ui::test::UiEnv;
using namespace Qt::StringLiterals;

namespace {

// Runs the settlement functions without a window, against a database that the fixture fills. The
// helpers employee and pay store source rows, start opens the head and its two line views with one
// new head for May 2024, and calculate loads the sources and fills those views. The tests then
// send edit events, recalculate or save, and read the results back through head, lines or SQL.
// Options, session and record set are shared members, so start has to run before sv, calculate,
// head or lines, and a changed option counts for the calls that follow it.
class Settlement : public PremiumStore {
protected:
    void seed() override
    {
        tables({"CIADD", "CIADDBI", "CIADDSI", "CIASEQNO", "SEQNO"});
        views({"CIADD_V", "CIADDBI_V", "CIADDSI_V"});
        // The rate is a percentage: a base of 60 gives 60 x 2.11 / 100 = 1.266, which is stored as
        // 1.
        o.premium.rate = Decimal::fromString(u"2.11");
        o.premium.floor = Decimal(20000);
        o.premium.cap = Decimal(10000000);
        o.premium.basicWage = Decimal(28590);
    }
    // The healinsu stored here is what the calculation later subtracts from the pay as the
    // employee's insured salary. Keys in more replace the defaults, because inserting into a
    // QVariantMap overwrites an existing key.
    void employee(const char *no, int healinsu, QVariantMap more = {})
    {
        QVariantMap v{{"salesno", no}, {"healinsu", dv(healinsu)}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        insert("SALES", v);
    }
    // The month 011305 is the one calculate asks for, so these records are found unless more
    // overrides it. Amounts not given stay unset, and a record with neither amount nor premium
    // gets an employer line but no withholding line.
    void pay(const char *tradeno, const char *salesno, int bassamo, QVariantMap more = {})
    {
        QVariantMap v{{"tradeno", tradeno}, {"salesno", salesno}, {"pmonth", "011305"}, {"bassamo", dv(bassamo)},
                      {"tradedate", QDate(2024, 5, 31)}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        insert("PAY", v);
    }
    // A settlement being added in the window's views.
    void start()
    {
        session = std::make_unique<db::DataSession>(*db);
        // The order of the two line views fixes their index for the whole fixture: item 0 holds
        // the employer lines, item 1 the withholding lines.
        rs = std::make_unique<ui::RecordSet>(
            *session, ui::RecordSetSpec{QStringLiteral("ciadd_v"), QStringLiteral("tradeno"),
                                        {QStringLiteral("ciaddbi_v"), QStringLiteral("ciaddsi_v")}, true, true, {}});
        // A failed ASSERT leaves only this helper, not the test that called it, so the first error
        // reported is the one to look at.
        ASSERT_TRUE(rs->open());
        rs->appendBlank();
        rs->main()->setValue(u"pmonth", QStringLiteral("011305"));
        rs->main()->setValue(u"bpdate", QDate(2024, 5, 1));
        rs->main()->setValue(u"epdate", QDate(2024, 5, 31));
    }
    // Built anew on each call from the open record set. The order is head, employer lines,
    // withholding lines, and it must match the order of the views in start.
    SettlementViews sv() { return {*rs->main(), *rs->item(0), *rs->item(1)}; }
    // With clear set, the line views are rebuilt from the sources alone. Without it, lines typed
    // by hand survive and the calculated ones are replaced.
    void calculate(bool clear = true)
    {
        QString err;
        // The sources are read completely before a view is touched, so a failed load leaves the
        // settlement as it was and its reason in err.
        const auto src = SettlementSources::load(*db, u"011305"_s, QDate(2024, 5, 1), QDate(2024, 5, 31), &err);
        ASSERT_TRUE(src) << err.toStdString();
        calculateSettlement(o, *src, sv(), clear);
    }
    // Going through Decimal makes the comparison one of numbers, whatever variant type the view
    // holds.
    Decimal head(const char *f) { return Decimal::fromVariant(rs->main()->value(QString::fromLatin1(f))); }
    // "salesno:value" of a field over the lines of view i.
    QStringList lines(int i, const char *f)
    {
        db::Cursor &c = *rs->item(i);
        QStringList out;
        for (int r = 0; r < c.rowCount(); ++r) {
            // This moves the view's current row and does not put it back. A test that edits a line
            // after calling lines has to go to that line first.
            c.goTo(r);
            const QVariant v = c.value(QString::fromLatin1(f));
            // Text loses its padding and numbers are normalized, so 50 and 50.00 compare alike in
            // the expected lists.
            out << c.text(u"salesno").trimmed() + u':' +
                       (v.typeId() == QMetaType::QString ? v.toString().trimmed() : Decimal::fromVariant(v).normalized().toString());
        }
        return out;
    }
    SettlementOptions o;
    // Declared before rs on purpose: members are destroyed in reverse order, so the record set
    // goes before the session it was built on.
    std::unique_ptr<db::DataSession> session;
    std::unique_ptr<ui::RecordSet> rs;
};

// Each mode goes through the same four calls: preview, preview again, take, preview. The last
// argument decides whether the number is taken, and only a taken number moves the next one on.
TEST_P(Settlement, NumbersInEachMode)
{
    // The table holds the last number taken, not the next free one, so the first preview is
    // A00042.
    insert("SEQNO", {{"ciaseqno", "A00041"}});
    const QDate may5(2024, 5, 5);
    o.premium.settlementPrefix = u"A"_s;
    struct Case {
        int mode;
        const char16_t *preview, *taken, *next;
    } cases[] = {
        {0, u"A00042", u"A00042", u"A00043"},
        {2, u"0113050501", u"0113050501", u"0113050502"},
        {3, u"A13050001", u"A13050001", u"A13050002"},
        {1, u"", u"", u""},
    };
    for (const Case &c : cases) {
        o.premium.settlementNumbering = c.mode;
        EXPECT_EQ(settlementNumber(*db, o, may5, false), QString::fromUtf16(c.preview)) << c.mode;
        EXPECT_EQ(settlementNumber(*db, o, may5, false), QString::fromUtf16(c.preview)) << c.mode << " preview kept nothing";
        EXPECT_EQ(settlementNumber(*db, o, may5, true), QString::fromUtf16(c.taken)) << c.mode;
        EXPECT_EQ(settlementNumber(*db, o, may5, false), QString::fromUtf16(c.next)) << c.mode;
    }
    // One number was taken in mode 0, and the other three modes left this counter alone.
    EXPECT_EQ(text("SELECT ciaseqno FROM \"SEQNO\""), u"A00042");
    // Modes 2 and 3 share the table, one row per period; a date is needed.
    EXPECT_EQ(number("SELECT COUNT(*) FROM \"CIASEQNO\""), Decimal(2));
    o.premium.settlementNumbering = 2;
    // Without a date mode 2 has no period to count in, so the result is nullopt, which a caller
    // can tell from mode 1's empty string.
    EXPECT_EQ(settlementNumber(*db, o, QDate(), true), std::nullopt);
    // Gregorian date mode: the year in full.
    o.taiwanEra = false;
    // The count starts again at 01 although 0113050501 was taken above, because it belongs to the
    // period as text, and 20240505 is a new one.
    EXPECT_EQ(settlementNumber(*db, o, may5, false), u"2024050501");
    EXPECT_EQ(settlementPeriod(3, may5, false), u"2405");
}

// A line keeps its negative difference; only the head's base is cut off at 0. E1 has 300 - 250 =
// 50 and E2 has 200 - 260 = -60, so the head gets 500 - 510 = -10, stored as 0. Flooring each line
// first would wrongly give 50.
TEST_P(Settlement, EmployerBaseIsFlooredOnTheTotalOnly)
{
    UiEnv ui;
    employee("E1", 250);
    employee("E2", 260);
    pay("P1", "E1", 300);
    pay("P2", "E2", 200);
    start();
    calculate();
    EXPECT_EQ(lines(0, "tsubamo"), (QStringList{u"E1:50"_s, u"E2:-60"_s}));
    EXPECT_EQ(head("bpayamo"), Decimal(500));
    EXPECT_EQ(head("binsuamo"), Decimal(510));
    EXPECT_EQ(head("bdifamo"), Decimal(0));
    EXPECT_EQ(head("taddhif"), Decimal(0));
    recalculateSettlement(o, sv());
    EXPECT_EQ(head("bdifamo"), Decimal(0));
    // An edit of an insured salary: still the total that is floored.
    rs->item(0)->goTo(0);
    rs->item(0)->setValue(u"insuamo", dv(240));
    // The view is changed first and the event sent afterwards, since the event works from what the
    // lines hold at that moment: 240 + 260 = 500.
    settlementEdit(o, sv(), SettlementEdit::EmployerInsured);
    settlementEdit(o, sv(), SettlementEdit::EmployerInsuredLeft);
    EXPECT_EQ(head("binsuamo"), Decimal(500));
    EXPECT_EQ(head("bdifamo"), Decimal(0));   // 60 - 60
    // Deleting the second line leaves 60 of base.
    rs->item(0)->goTo(1);
    rs->item(0)->markDeleted();
    // Sent after the row is marked, so that the sums leave it out: 300 - 240 = 60 remains.
    settlementEdit(o, sv(), SettlementEdit::EmployerDeleted);
    EXPECT_EQ(head("bdifamo"), Decimal(60));
    EXPECT_EQ(head("taddhif"), Decimal(1));   // 60 x 2.11 % = 1.266
    // A premium typed into the box does not stay.
    rs->main()->setValue(u"taddhif", dv(999));
    // The premium is derived again from the base of 60, which is why the 999 is gone.
    settlementEdit(o, sv(), SettlementEdit::PremiumBoxLeft);
    EXPECT_EQ(head("taddhif"), Decimal(1));
}

// Follows every kind of source into the lines and totals at once. The expected head values can be
// added up from the lists of lines checked before them.
TEST_P(Settlement, SourcesEmployerMarkAndSeparatelyPaidDocuments)
{
    UiEnv ui;
    employee("E1", 30000);
    // The mark makes B1's insured salary count as 0 in the employer lines, in spite of the 45800
    // stored here.
    employee("B1", 45800, {{"empmark", dv(1)}});
    // The premium fits its base, 20000 x 2.11 % = 422. The insuamo of 1 is a decoy: E1's
    // withholding lines must show the 30000 from SALES, while B1's line shows the 33300 of its own
    // pay record.
    pay("P1", "E1", 40000, {{"addfmt", "62"}, {"tnbonus", dv(50000)}, {"baddhifee", dv(20000)},
                            {"addhifee", dv(422)}, {"insuamo", dv(1)}});
    pay("P2", "B1", 60000, {{"insuamo", dv(33300)}, {"addfmt", "63"}, {"baddhifee", dv(60000)}, {"addhifee", dv(1266)}});
    pay("P3", "X9", 1000);   // not in SALES
    // Paid with the pay: nothing. Paid separately: every line a withholding
    // line; the "50" lines also count in the employer's pay.
    document("W1", 1, {{"E1", "A01", 9000, "62"}}, QDate(2024, 5, 10));
    document("W3", 2, {{"E1", "A01", 1500, "63"}, {"E1", "A02", 500, "63"}}, QDate(2024, 5, 12));
    // The 9A replaces the default kind, so the 25000 becomes a withholding line but stays out of
    // the employer's pay.
    document("W2", 2, {{"E1", "A03", 25000, "65"}}, QDate(2024, 5, 11), "9A");
    document("W4", 2, {{"E1", "A01", 7000, "63"}}, QDate(2024, 6, 1));   // out of range
    start();
    calculate();
    // Lines come in order of employee number, not of insertion. E1's 42000 is the pay of 40000
    // plus W3's 1500 and 500. X9 still gets a line, with an insured salary of 0.
    EXPECT_EQ(lines(0, "tamount"), (QStringList{u"B1:60000"_s, u"E1:42000"_s, u"X9:1000"_s}));
    EXPECT_EQ(lines(0, "tamount2"), (QStringList{u"B1:0"_s, u"E1:2000"_s, u"X9:0"_s}));
    EXPECT_EQ(lines(0, "insuamo"), (QStringList{u"B1:0"_s, u"E1:30000"_s, u"X9:0"_s}));
    // The remark names the records that made up the pay, which is why W2 is missing from E1's.
    EXPECT_EQ(lines(0, "rem"), (QStringList{u"B1:P2"_s, u"E1:P1,W3"_s, u"X9:P3"_s}));
    EXPECT_EQ(lines(0, "pkno"), (QStringList{u"B1:1"_s, u"E1:2"_s, u"X9:3"_s}));
    // The pay records (X9's has neither amount nor premium: dropped), then
    // the documents; 62 takes the bonus paid, others the base or payprice.
    EXPECT_EQ(lines(1, "amount"),
              (QStringList{u"B1:60000"_s, u"E1:50000"_s, u"E1:25000"_s, u"E1:1500"_s, u"E1:500"_s}));
    EXPECT_EQ(lines(1, "insuamo"),
              (QStringList{u"B1:33300"_s, u"E1:30000"_s, u"E1:30000"_s, u"E1:30000"_s, u"E1:30000"_s}));
    // The mark tells the source of a line: 薪 for a pay record, 津 for a separately paid document
    // line.
    EXPECT_EQ(lines(1, "paymark"), (QStringList{u"B1:薪"_s, u"E1:薪"_s, u"E1:津"_s, u"E1:津"_s, u"E1:津"_s}));
    EXPECT_EQ(lines(1, "pkno"), (QStringList{u"B1:1"_s, u"E1:2"_s, u"E1:3"_s, u"E1:4"_s, u"E1:5"_s}));
    // The head remembers the highest key given out in each line view, 3 for the employer lines and
    // 5 for the withholding lines.
    EXPECT_EQ(head("imaxno"), Decimal(3));
    EXPECT_EQ(head("imaxno2"), Decimal(5));
    EXPECT_EQ(head("samount62"), Decimal(50000));
    // 60000 from P2 plus 1500 and 500 from W3.
    EXPECT_EQ(head("samount63"), Decimal(62000));
    EXPECT_EQ(head("samount65"), Decimal(25000));
    EXPECT_EQ(head("sbonus"), Decimal(50000));
    // 62000 + 25000; the bonus of 50000 is kept apart in sbonus.
    EXPECT_EQ(head("stamo"), Decimal(87000));
    EXPECT_EQ(head("sbamo62"), Decimal(20000));
    EXPECT_EQ(head("sbamo63"), Decimal(60000));   // the document lines bear no premium
    EXPECT_EQ(head("spay63"), Decimal(1266));
    // The bases that bear a premium, 20000 + 60000, not the amounts paid.
    EXPECT_EQ(head("stdifamo"), Decimal(80000));
    EXPECT_EQ(head("bdifamo"), Decimal(73000));   // 103000 - 30000
    EXPECT_EQ(head("taddhif"), Decimal(1540));    // 1540.3
}

// Covers both answers to clearing. A calculation has to be repeatable without doubling lines,
// shifting keys or changing totals.
TEST_P(Settlement, CalculatingAgainReplacesWhatACalculationMadeAndKeepsTypedLines)
{
    UiEnv ui;
    employee("E1", 30000);
    pay("P1", "E1", 40000, {{"addfmt", "63"}, {"baddhifee", dv(40000)}, {"addhifee", dv(844)}});
    start();
    calculate();
    // A line typed by hand, with a declaration number.
    db::Cursor &si = *rs->item(1);
    si.appendBlank();
    si.setValue(u"salesno", QStringLiteral("E1"));
    si.setValue(u"addfmt", QStringLiteral("65"));
    si.setValue(u"amount", dv(30000));
    si.setValue(u"pubno", QStringLiteral("D1"));
    // The new line has no key yet; it gets 2, the next after the calculated line's 1.
    newLineKey(sv(), false);
    // The premium is worked out on leaving the amount: 30000 x 2.11 % = 633.
    settlementEdit(o, sv(), SettlementEdit::AmountLeft, {});
    EXPECT_EQ(lines(1, "pkno"), (QStringList{u"E1:1"_s, u"E1:2"_s}));
    EXPECT_EQ(lines(1, "addhifee"), (QStringList{u"E1:844"_s, u"E1:633"_s}));
    // A line counts as declared when it has a declaration number, and as typed when no calculation
    // made it. This line is both; the calculated one is neither.
    EXPECT_EQ(declaredLines(si), 1);
    EXPECT_EQ(typedLines(si), 1);
    // No: the typed line stays, the calculated one is replaced, not doubled.
    calculate(false);
    // The kept line now stands first and the calculated one is added behind it. The keys are given
    // again from 1, so the typed line changes from 2 to 1.
    EXPECT_EQ(lines(1, "amount"), (QStringList{u"E1:30000"_s, u"E1:40000"_s}));
    EXPECT_EQ(lines(1, "pkno"), (QStringList{u"E1:1"_s, u"E1:2"_s}));
    EXPECT_EQ(head("spay63"), Decimal(844));
    EXPECT_EQ(head("spay65"), Decimal(633));
    // Yes, twice: the same lines, keys and totals.
    calculate(true);
    // Taken after the first clearing run, as the state that the second run must reproduce exactly.
    const QStringList amounts = lines(1, "amount"), keys = lines(1, "pkno"), bi = lines(0, "pkno");
    const Decimal base = head("stdifamo"), employer = head("taddhif");
    calculate(true);
    EXPECT_EQ(amounts, (QStringList{u"E1:40000"_s}));
    EXPECT_EQ(lines(1, "amount"), amounts);
    EXPECT_EQ(lines(1, "pkno"), keys);
    EXPECT_EQ(lines(0, "pkno"), bi);
    EXPECT_EQ(head("stdifamo"), base);
    EXPECT_EQ(head("taddhif"), employer);
    // The recalculation right after changes nothing.
    recalculateSettlement(o, sv());
    EXPECT_EQ(head("taddhif"), employer);
    // Deleting the last line: every withholding total 0.
    si.goTo(0);
    si.markDeleted();
    settlementEdit(o, sv(), SettlementEdit::WithholdingDeleted);
    // Sums over no lines have to be written as 0; otherwise the head would keep the figures of the
    // deleted line.
    for (const char *f : {"samount63", "sbamo63", "spay63", "stamo", "stdifamo"})
        EXPECT_EQ(head(f), Decimal(0)) << f;
}

// The rule is a pure function of options, type, amount and exemption, so its limits are checked
// without any view.
TEST_P(Settlement, LineRuleOfATypedAmount)
{
    struct Case {
        const char16_t *type;
        int amount;
        bool exempt;
        // Says whether the caller should write base and premium at all. An exempt earner gives
        // true with zeros, so old values are overwritten; a 62 line gives false, so its values
        // stay.
        bool changed;
        int base, premium;
    } cases[] = {
        {u"63", 20000, false, true, 0, 0},          // under the basic wage, as the pay window does
        {u"63", 28590, false, true, 28590, 603},    // 603.249
        {u"65", 19999, false, true, 0, 0},          // under F
        {u"65", 20000, false, true, 20000, 422},    // F itself keeps its base
        {u"68", 20000000, false, true, 10000000, 211000},   // capped at C
        {u"65", 30000, true, true, 0, 0},           // an exempt earner
        {u"62", 30000, false, false, 0, 0},         // the 62 rule belongs to its detail window
    };
    for (const Case &c : cases) {
        const SettlementLineRule r = settlementLineRule(o, QString::fromUtf16(c.type), Decimal(c.amount), c.exempt);
        EXPECT_EQ(r.changed, c.changed) << c.amount;
        EXPECT_EQ(r.base, Decimal(c.base)) << c.amount;
        EXPECT_EQ(r.premium, Decimal(c.premium)) << c.amount;
    }
    // F and C unset: every non-62 amount to 0.
    o.premium.floor = o.premium.cap = Decimal();
    // Unset limits do not mean unlimited: 30000 ends with a base of 0.
    EXPECT_EQ(settlementLineRule(o, u"65"_s, Decimal(30000), false).base, Decimal(0));
}

// Each event is checked for the fields it has to fill, on lines entered by hand with no
// calculation before them.
TEST_P(Settlement, EditsOfWithholdingLines)
{
    UiEnv ui;
    employee("E1", 30000);
    start();
    db::Cursor &si = *rs->item(1);
    si.appendBlank();
    si.setValue(u"salesno", QStringLiteral("E1"));
    si.setValue(u"addfmt", QStringLiteral("62"));
    // The third value in the braces is the earner's insured salary. The event copies it into the
    // line, whose insuamo was never set here.
    settlementEdit(o, sv(), SettlementEdit::TypeLeft, {false, false, Decimal(30000)});
    EXPECT_EQ(lines(1, "insuamo"), QStringList{u"E1:30000"_s});
    // The note window closed on a 62 line: its amount is the bonus paid.
    si.setValue(u"tnbonus", dv(88000));
    si.setValue(u"baddhifee", dv(10000));
    si.setValue(u"addhifee", dv(211));
    // The 88000 becomes the line's amount, while the premium stays based on the 10000 entered with
    // it: 10000 x 2.11 % = 211.
    settlementEdit(o, sv(), SettlementEdit::NoteClosed);
    EXPECT_EQ(lines(1, "amount"), QStringList{u"E1:88000"_s});
    EXPECT_EQ(head("sbamo62"), Decimal(10000));
    settlementEdit(o, sv(), SettlementEdit::AmountValidated);
    settlementEdit(o, sv(), SettlementEdit::PremiumValidated);
    EXPECT_EQ(head("samount62"), Decimal(88000));
    EXPECT_EQ(head("spay62"), Decimal(211));
    // A 66 line takes its amount as the dividend paid.
    si.appendBlank();
    si.setValue(u"addfmt", QStringLiteral("66"));
    si.setValue(u"amount", dv(50000));
    settlementEdit(o, sv(), SettlementEdit::AmountLeft, {});
    // The first line keeps a payprice of 0, as the copying concerns the 66 line. That line has no
    // employee number, hence nothing before its colon.
    EXPECT_EQ(lines(1, "payprice"), (QStringList{u"E1:0"_s, u":50000"_s}));
    // 50000 x 2.11 % = 1055; the 62 line's premium is not recomputed.
    EXPECT_EQ(lines(1, "addhifee"), (QStringList{u"E1:211"_s, u":1055"_s}));
}

// The insured salaries of the employer lines and, on leaving a line's type,
// the bonus and other income sum with the unit-price decimals; the
// recalculation with the amount decimals.
TEST_P(Settlement, TwoEditRecomputationsRoundWithTheUnitPriceDecimals)
{
    UiEnv ui;
    // The two settings must differ, or the sums below could not show which of them an event used.
    o.premium.amountDecimals = 0;
    o.premium.priceDecimals = 2;
    start();
    for (db::Cursor *c : {rs->item(0), rs->item(1)})
        for (int i = 0; i < 2; ++i) {
            c->appendBlank();
            c->setValue(u"insuamo", dv("100.4"));
            c->setValue(u"amount", dv("10.4"));
            c->setValue(u"addfmt", QStringLiteral("65"));
        }
    settlementEdit(o, sv(), SettlementEdit::EmployerInsured);
    settlementEdit(o, sv(), SettlementEdit::TypeLeft);
    EXPECT_EQ(head("binsuamo"), Decimal::fromString(u"200.8"_s));
    EXPECT_EQ(head("stamo"), Decimal::fromString(u"20.8"_s));
    recalculateSettlement(o, sv());
    EXPECT_EQ(head("binsuamo"), Decimal(200));
    EXPECT_EQ(head("stamo"), Decimal(20));
}

// Covers the way to the save: repeated and missing keys are put right first, then the lines are
// stamped and stored.
TEST_P(Settlement, EveryLineGetsItsOwnKeyAndTheSaveStoresThem)
{
    UiEnv ui;
    employee("E1", 250);
    employee("E2", 260);
    pay("P1", "E1", 300, {{"addfmt", "63"}, {"baddhifee", dv(300)}});
    pay("P2", "E2", 200, {{"addfmt", "63"}, {"baddhifee", dv(200)}});
    start();
    calculate();
    db::Cursor &si = *rs->item(1);
    // A copied line (with its key) and a line never visited (key 0).
    si.goTo(0);
    // Taken by value before appendBlank moves to the new row. It includes key 1, so two lines now
    // share it.
    const QVariantList copy = si.currentRow()->values;
    si.appendBlank();
    for (int i = 0; i < si.fieldCount(); ++i)
        si.setValue(i, copy[i]);
    si.appendBlank();
    si.setValue(u"salesno", QStringLiteral("E3"));
    si.setValue(u"amount", dv(10));
    // The first holder of a key keeps it. The copy gets 3 and the line with key 0 gets 4,
    // continuing from the head's highest key of 2.
    ensureLineKeys(sv());
    EXPECT_EQ(lines(1, "pkno"), (QStringList{u"E1:1"_s, u"E2:2"_s, u"E1:3"_s, u"E3:4"_s}));
    // Only pkno has to be unique: the copy keeps the line_no of 1 it was copied with, while the
    // untouched line is given 4.
    EXPECT_EQ(lines(1, "line_no"), (QStringList{u"E1:1"_s, u"E2:2"_s, u"E1:1"_s, u"E3:4"_s}));
    EXPECT_EQ(head("imaxno2"), Decimal(4));
    rs->main()->setValue(u"tradeno", QStringLiteral("A00001"));
    rs->main()->setValue(u"datadate", QDate(2024, 6, 5));
    // Has to follow the entry of number and date. The stored lines carry the head's date, and the
    // second argument ends up in chgdate.
    stampSettlement(sv(), QDate(2024, 6, 6));
    ASSERT_TRUE(ui::RecordSet::saved(rs->save()));
    EXPECT_EQ(number("SELECT COUNT(*) FROM \"CIADDSI\" WHERE tradeno = ? AND datadate = ?", {u"A00001"_s, u"20240605"_s}),
              Decimal(4));
    // Counting distinct keys shows that the copied line was stored beside its original and not in
    // its place.
    EXPECT_EQ(number("SELECT COUNT(DISTINCT pkno) FROM \"CIADDSI\" WHERE tradeno = ?", {u"A00001"_s}), Decimal(4));
    EXPECT_EQ(number("SELECT COUNT(*) FROM \"CIADDBI\" WHERE tradeno = ?", {u"A00001"_s}), Decimal(2));
    EXPECT_EQ(text("SELECT chgdate FROM \"CIADD\""), u"20240606");
    EXPECT_EQ(number("SELECT bdifamo FROM \"CIADD\""), Decimal(0));
}

// The number of statements must not grow with the staff: a query for each employee would make more
// than 40 here.
TEST_P(Settlement, TheSourcesAreReadInThreeStatements)
{
    for (int i = 0; i < 40; ++i) {
        const QByteArray no = "E" + QByteArray::number(i);
        employee(no.constData(), 100);
        // The temporary byte arrays live until the end of this statement, long enough for the
        // insert.
        pay(("P" + QByteArray::number(i)).constData(), no.constData(), 300);
    }
    document("W1", 2, {{"E1", "A01", 100, "63"}, {"E2", "A01", 100, "63"}}, QDate(2024, 5, 10));
    // Read after the fixture's own work, so the difference counts the load alone.
    const db::StatementCounts before = db->statements();
    const auto src = SettlementSources::load(*db, u"011305"_s, QDate(2024, 5, 1), QDate(2024, 5, 31));
    ASSERT_TRUE(src);
    EXPECT_EQ(db->statements().select - before.select, 3) << "pay, documents, documents brought into pay";
    EXPECT_EQ(src->pay.size(), 40u);
    EXPECT_EQ(src->allowance.size(), 2u);
    EXPECT_EQ(src->employees.size(), 40);
}

// The quick adjustment works on stored rows rather than on the window's views, so the settlement
// has to be numbered and saved first.
TEST_P(Settlement, QuickAdjustWritesTheLinesAndTheTotalsInOneTransaction)
{
    UiEnv ui;
    employee("E1", 250);
    employee("E2", 260);
    pay("P1", "E1", 300, {{"addfmt", "63"}, {"baddhifee", dv(30000)}, {"addhifee", dv(633)}});
    pay("P2", "E2", 200, {{"addfmt", "65"}, {"baddhifee", dv(25000)}, {"addhifee", dv(528)}});
    start();
    calculate();
    rs->main()->setValue(u"tradeno", QStringLiteral("A00001"));
    stampSettlement(sv(), QDate(2024, 6, 6));
    ASSERT_TRUE(ui::RecordSet::saved(rs->save()));

    // The lines of one employee, of one type, of all.
    QString err;
    // An empty employee or type means no restriction by it.
    EXPECT_EQ(quickAdjustLines(*db, QuickLines::Employer, u"A00001"_s, u"E2"_s, {}, &err)->rowCount(), 1);
    EXPECT_EQ(quickAdjustLines(*db, QuickLines::Withholding, u"A00001"_s, {}, u"65"_s, &err)->rowCount(), 1);
    EXPECT_EQ(quickAdjustLines(*db, QuickLines::Withholding, u"A00001"_s, {}, {}, &err)->rowCount(), 2);

    std::optional<db::Cursor> bi = quickAdjustLines(*db, QuickLines::Employer, u"A00001"_s, {}, {}, &err);
    ASSERT_TRUE(bi && bi->rowCount() == 2);
    // Row 1 is E2, with a pay of 200.
    bi->goTo(1);
    bi->setValue(u"insuamo", dv(100));
    bi->setValue(u"tsubamo", dv(100));   // stored as typed
    bi->appendBlank();                   // a row added in the grid: nothing
    bi->setValue(u"salesno", QStringLiteral("E9"));
    bi->setValue(u"pkno", 9);
    ASSERT_TRUE(saveQuickAdjust(*db, o, QuickLines::Employer, u"A00001"_s, *bi, &err)) << err.toStdString();
    // The added row is left out although it has an employee and a key: saving updates the lines
    // that were read and inserts none.
    EXPECT_EQ(number("SELECT COUNT(*) FROM \"CIADDBI\""), Decimal(2));
    EXPECT_EQ(number("SELECT tsubamo FROM \"CIADDBI\" WHERE salesno = ?", {u"E2"_s}), Decimal(100));
    // The head is summed again from the stored lines: 250 + 100 = 350 insured, and 500 - 350 = 150
    // of base.
    EXPECT_EQ(number("SELECT binsuamo FROM \"CIADD\""), Decimal(350));
    EXPECT_EQ(number("SELECT bdifamo FROM \"CIADD\""), Decimal(150));   // 50 + 100
    EXPECT_EQ(number("SELECT taddhif FROM \"CIADD\""), Decimal(3));     // 3.165

    // Only E1's line is loaded here, yet the head must still cover E2's.
    std::optional<db::Cursor> si = quickAdjustLines(*db, QuickLines::Withholding, u"A00001"_s, u"E1"_s, {}, &err);
    ASSERT_TRUE(si && si->rowCount() == 1);
    si->setValue(u"addhifee", dv(700));
    ASSERT_TRUE(saveQuickAdjust(*db, o, QuickLines::Withholding, u"A00001"_s, *si, &err));
    EXPECT_EQ(number("SELECT spay63 FROM \"CIADD\""), Decimal(700));
    // E2's premium was not in the saved cursor. It stays in the totals because they are taken over
    // all lines of the settlement.
    EXPECT_EQ(number("SELECT spay65 FROM \"CIADD\""), Decimal(528));
}

} // namespace

QEVRA_UI_BOTH_BACKENDS(Settlement);
