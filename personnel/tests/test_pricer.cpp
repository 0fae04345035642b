/*
 * Checks how standing pay items are priced, first for one fixed employee against small hand-made
 * rate tables, then for growing numbers of employees. Rows and settings go in first;
 * PricingTables::load() and PricingSettings::fromRun() then feed a StandingItemPricer, which turns
 * a PayData and an item code into an amount and reports oddities to a note sink. That order
 * matters: a test that needs other rows or settings changes them before it loads the tables or
 * builds the pricer. Later tests drive the same pricer through replaceByStructure() and a page
 * over a buffered view, and the last one counts database statements.
 */
#include "personnel/batch.h"
#include "personnel/itempricer.h"
#include "personnel/itempage.h"
#include "database/viewdef.h"
#include "personnel/tests/personnelfixture.h"

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;

namespace {

// Gives the tests one set of rates and one employee whose amounts can be worked out by hand. Tests
// copy pay before changing it, so the base case stays as SetUp() left it.
class Pricer : public PersonnelStore {
protected:
    void SetUp() override
    {
        PersonnelStore::SetUp();
        // A skip or fatal failure in the base SetUp() returns only from that function, so it has
        // to be tested here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        setNmark(u"", 290, u"SAL");
        setNmark(u"", 293, u"DSA");
        setNmark(u"", 329, u"ATT");
        setNmark(u"", 353, u"LAB");
        setNmark(u"", 356, u"HEA");
        setNmark(u"", 359, u"TAX");
        setNmark(u"2", 80, u"3");
        setNmark(u"2", 121, u"0");
        // The trailing blanks are deliberate: the old-scheme test expects a line coded plain "RSE"
        // to match this setting and be removed.
        setNmark(u"2", 139, u"RSE   ");
        setNmark(u"2", 360, u"RET");
        setNmark(u"2", 363, u"RCO");
        // The pension rate in percent: 20,025 x 6 % = 1,201.5, which the tests expect as 1202.
        setNmark(u"2", 366, u"06.00");
        setNmark(u"2", 371, u"1");

        // Two grades with a gap between them. An insured amount of 30300 hits the second exactly,
        // while 25000 lies between the two and is charged as the second, 758, with a note.
        insert(u"LABOR", {{"line_no", "0001"}, {"laboinsu", num(20000)}, {"laboprice", num(500)}});
        insert(u"LABOR", {{"line_no", "0002"}, {"laboinsu", num(30300)}, {"laboprice", num(758)}});
        QVariantMap h{{"line_no", "0001"}, {"healinsu", num(20000)}};
        // The first column has no number, so hcost holds 300, hcost1 600 and so on up to hcost5
        // with 1800. The number in the name is the count of dependants charged.
        for (int n = 0; n < 6; ++n)
            h.insert(n ? QStringLiteral("hcost%1").arg(n) : QStringLiteral("hcost"), num(300 * (n + 1)));
        insert(u"HEALTH", h);
        insert(u"RETLAB", {{"line_no", num(1)}, {"paydown", num(1)}, {"payup", num(20100)}, {"retlabor", num(20025)}});
        insert(u"RETLAB", {{"line_no", num(2)}, {"paydown", num(20101)}, {"payup", num(40000)}, {"retlabor", num(30300)}});
        QVariantMap t{{"line_no", "0001"}, {"taxdown", num(0)}, {"taxup", num(80000)}};
        // Falls by 10 a column, from tcost = 1000 to tcost11 = 890, so an amount tells which
        // column was read: people1 = 2 gives tcost2 = 980.
        for (int n = 0; n < 12; ++n)
            t.insert(n ? QStringLiteral("tcost%1").arg(n) : QStringLiteral("tcost"), num(1000 - 10 * n));
        insert(u"TAX", t);
        for (const char *code : {"TAX", "RET"})
            insert(u"STERM", {{"sitemno", code}, {"setupmk", false}});
        // 999 differs from the base pay of 30000, so a result shows whether the base pay rule or
        // the item's own price was used.
        insert(u"SITEM", {{"sitemno", "SAL01"}, {"payprice", num(999)}});
        insert(u"SITEM", {{"sitemno", "OTH01"}, {"payprice", num(300)}});
        insert(u"SITEM", {{"sitemno", "TAX01"}, {"payprice", num(50)}});
        // Tradeno "B" is inserted before "A" so that taking the first row stored would give 1
        // instead of the expected 124.
        insert(u"JOBSITEM", {{"tradeno", "B"}, {"sitemno", "OTH01"}, {"kindno", "K1"}, {"jobno", "J1"}, {"amount", QVariant::fromValue(dec("1"))}});
        insert(u"JOBSITEM", {{"tradeno", "A"}, {"sitemno", "OTH01"}, {"kindno", "K1"}, {"jobno", "J1"}, {"amount", QVariant::fromValue(dec("123.5"))}});
        // noa2 is left out on purpose: a gap in the structure must not produce a line or end the
        // list.
        insert(u"PAYEX", {{"tradeno", "S01"}, {"noa1", "SAL01"}, {"noa3", "OTH01"}, {"nob1", "RET"}, {"nob2", "LAB"}});

        pay.salesno = QStringLiteral("E0007");
        pay.salesname = QStringLiteral("陳小華");
        pay.salaryb = Decimal(30000);
        pay.laboinsu = Decimal(30300);
        pay.healinsu = Decimal(20000);
        pay.retlabor = Decimal(20025);
        pay.allbon = Decimal(2000);
        pay.allpre = true;
        pay.kindno = QStringLiteral("K1");
        pay.jobno = QStringLiteral("J1");
        pay.people1 = 2;
        pay.people2 = 1;
    }
    PricingTables tables()
    {
        QString err;
        std::optional<PricingTables> t = PricingTables::load(*db, &err);
        EXPECT_TRUE(t) << err.toStdString();
        // Dereferencing the optional gives an lvalue, so without std::move the return would ask
        // for a copy of the tables.
        return std::move(*t);
    }
    NoteSink collect()
    {
        // The sink holds this fixture's address and adds to one list, so notes from several calls
        // in a test pile up and the sink must not outlive the test.
        return [this](const Note &n) { notes << n.chinese; };
    }
    // Turns lines into "code=amount" texts, so one comparison checks the codes, their order, their
    // amounts and that no line is extra. Trimming lets blank-padded codes compare equal.
    static QStringList codes(const QList<ItemLine> &lines)
    {
        QStringList out;
        for (const ItemLine &l : lines)
            out << l.sitemno.trimmed() + u'=' + l.payprice.toString();
        return out;
    }
    PayData pay;
    QStringList notes;
};

TEST_P(Pricer, EachRuleInOrder)
{
    const PricingTables t = tables();
    const StandingItemPricer p(t, PricingSettings::fromRun());
    struct Case {
        const char *code;
        int amount;
    } cases[] = {
        {"SAL01", 30000}, {"DSAX", 30000}, // base pay by its three characters, however long
        {"ATT", 2000},    {"LAB", 758},    {"HEA", 600}, // one dependant: hcost1
        {"TAX", 980},     {"TAX01", 0},    // the tax code + characters: neither taxed nor defaulted
        {"RET", 1202},    {"RET9", 0},     // 20,025 x 6 % = 1,201.5
        {"OTH01", 300},   {"NONE", 0},
    };
    // The price of 50 stored for TAX01 must not show up here: a code that merely starts with the
    // tax code gets 0 instead of falling back to the item's price.
    for (const Case &c : cases)
        EXPECT_EQ(p.price(QString::fromLatin1(c.code), pay, collect()), Decimal(c.amount)) << c.code;
    EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();

    // One copy serves both checks: allpre = false takes away the ATT amount, and oldmk = true
    // takes away the pension.
    PayData off = pay;
    off.allpre = false;
    off.oldmk = true;
    EXPECT_EQ(p.price(QStringLiteral("ATT"), off, collect()), Decimal(0));
    EXPECT_EQ(p.price(QStringLiteral("RET"), off, collect()), Decimal(0));
}

TEST_P(Pricer, ConditionsDecideTaxAndPension)
{
    clear("STERM");
    // Must come before tables(). TAX now has a condition of the other kind and RET has none, and
    // both cases price at 0.
    insert(u"STERM", {{"sitemno", "TAX"}, {"setupmk", true}});
    const PricingTables t = tables();
    const StandingItemPricer p(t, PricingSettings::fromRun());
    EXPECT_EQ(p.price(QStringLiteral("TAX"), pay, collect()), Decimal(0)); // the amount is a formula
    EXPECT_EQ(p.price(QStringLiteral("RET"), pay, collect()), Decimal(0)); // no condition
}

TEST_P(Pricer, FlagsBecomeNotesNamingTheEmployee)
{
    const PricingTables t = tables();
    const StandingItemPricer p(t, PricingSettings::fromRun());
    PayData d = pay;
    d.people2 = 5;         // the cap of 3
    d.laboinsu = Decimal(25000); // no grade: charged at 30,300
    // Beyond the last column, so tcost11 is used: 1000 - 110 = 890. Each of the three calls below
    // leaves exactly one note.
    d.people1 = 12;
    EXPECT_EQ(p.price(QStringLiteral("HEA"), d, collect()), Decimal(1200));
    EXPECT_EQ(p.price(QStringLiteral("LAB"), d, collect()), Decimal(758));
    EXPECT_EQ(p.price(QStringLiteral("TAX"), d, collect()), Decimal(890));
    ASSERT_EQ(notes.size(), 3);
    for (const QString &n : notes)
        EXPECT_TRUE(n.contains(u"[E0007 陳小華]")) << n.toStdString();
}

TEST_P(Pricer, CompensatingLineAndOldScheme)
{
    const PricingTables t = tables();
    const StandingItemPricer p(t, PricingSettings::fromRun());
    // The blank line is dropped. The RCO line already present stays at 0, and the compensating
    // amount is appended as a line of its own instead of being written into it.
    QList<ItemLine> lines{{QStringLiteral("RET"), {}}, {QStringLiteral("RCO"), {}}, {QString(), {}}, {QStringLiteral("OTH01"), {}}};
    p.priceAll(lines, pay, collect());
    EXPECT_EQ(codes(lines), (QStringList{u"RET=1202"_qs, u"RCO=0"_qs, u"OTH01=300"_qs, u"RCO=-1202"_qs}));

    setNmark(u"2", 371, u"0"); // included in pay: no compensating line
    // Settings reach a pricer when it is built, so the change needs a new one; the loaded tables
    // can be shared.
    const StandingItemPricer included(t, PricingSettings::fromRun());
    lines = {{QStringLiteral("RET"), {}}};
    included.priceAll(lines, pay, collect());
    EXPECT_EQ(codes(lines), QStringList{u"RET=1202"_qs});

    PayData old = pay;
    old.oldmk = true;
    // For an old-scheme employee priceAll() removes the three pension codes altogether instead of
    // leaving them at 0.
    lines = {{QStringLiteral("RET"), {}}, {QStringLiteral("RSE"), {}}, {QStringLiteral("RCO"), {}}, {QStringLiteral("SAL01"), {}}};
    p.priceAll(lines, old, collect());
    EXPECT_EQ(codes(lines), QStringList{u"SAL01=30000"_qs});
}

TEST_P(Pricer, JobGradeAmounts)
{
    setNmark(u"2", 121, u"1");
    const PricingTables t = tables();
    const StandingItemPricer p(t, PricingSettings::fromRun());
    EXPECT_EQ(p.price(QStringLiteral("OTH01"), pay, collect()), Decimal(124)); // tradeno "A" first, rounded
    EXPECT_EQ(p.price(QStringLiteral("TAX01"), pay, collect()), Decimal(0));   // no item default now
    EXPECT_EQ(p.price(QStringLiteral("SAL01"), pay, collect()), Decimal(30000));
    PayData other = pay;
    other.jobno = QStringLiteral("J2");
    // No row for job J2 means 0, not the item's price of 300.
    EXPECT_EQ(p.price(QStringLiteral("OTH01"), other, collect()), Decimal(0));
    EXPECT_EQ(p.handTypedDefault(QStringLiteral("OTH01"), pay), Decimal(124));
    EXPECT_EQ(p.handTypedDefault(QStringLiteral("OTH01"), other), Decimal(0));

    setNmark(u"2", 121, u"0");
    const StandingItemPricer plain(t, PricingSettings::fromRun());
    EXPECT_EQ(plain.handTypedDefault(QStringLiteral("OTH01"), pay), Decimal(300));
    // A typed code gets the item's stored price, 999, even where price() would apply the base pay
    // rule and give 30000.
    EXPECT_EQ(plain.handTypedDefault(QStringLiteral("SAL01"), pay), Decimal(999));
    EXPECT_EQ(plain.handTypedDefault(QString(), pay), Decimal(0));
}

TEST_P(Pricer, ReplacingByAStructure)
{
    const PricingTables t = tables();
    const StandingItemPricer p(t, PricingSettings::fromRun());
    // Builds a chooser that returns the given structure number, or nothing for a null pointer,
    // which stands for a cancelled choice.
    auto choose = [](const char *no) { return [=]() -> std::optional<QString> { return no ? std::optional<QString>(QString::fromLatin1(no)) : std::nullopt; }; };

    // A blank first line: no question.
    QList<ItemLine> lines{{QString(), {}}, {QStringLiteral("OTH01"), Decimal(5)}};
    EXPECT_TRUE(replaceByStructure(lines, p, pay, choose("S01"), collect()));
    EXPECT_TRUE(boxes.shown().isEmpty());
    // The old amount of 5 is gone: the structure's lines are priced afresh, and its RET line
    // brings the compensating RCO line with it.
    EXPECT_EQ(codes(lines), (QStringList{u"SAL01=30000"_qs, u"OTH01=300"_qs, u"RET=1202"_qs, u"LAB=758"_qs, u"RCO=-1202"_qs}));

    // Yes, then the chooser cancelled: no line.
    boxes.answer(button::Yes);
    // True means the old lines were given up, even though the cancelled choice put nothing in
    // their place.
    EXPECT_TRUE(replaceByStructure(lines, p, pay, choose(nullptr), collect()));
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(lines.isEmpty());
    // An unknown structure appends nothing either.
    EXPECT_TRUE(replaceByStructure(lines, p, pay, choose("NOPE"), collect()));
    EXPECT_TRUE(lines.isEmpty());

    // No: lines kept unpriced, but an old-scheme employee loses the pension lines.
    PayData old = pay;
    old.oldmk = true;
    lines = {{QStringLiteral("OTH01"), Decimal(5)}, {QStringLiteral("RET"), Decimal(9)}};
    boxes.clear();
    boxes.answer(button::No);
    // The chooser would supply S01, so the surviving OTH01 shows that it was not applied, and its
    // amount of 5 instead of 300 that nothing was repriced.
    EXPECT_FALSE(replaceByStructure(lines, p, old, choose("S01"), collect()));
    EXPECT_EQ(codes(lines), QStringList{u"OTH01=5"_qs});
}

TEST_P(Pricer, VariantsOfTheBatchUpdateAndTheTransfer)
{
    // The rate for old-scheme employees, used by the transfer variant.
    setNmark(u"2", 134, u"02.00");
    setNmark(u"2", 121, u"1"); // the job-grade table plays no part in either
    // Prices unlike any pension result, so 77 and 66 can only come from the item table.
    insert(u"SITEM", {{"sitemno", "RET"}, {"payprice", num(77)}});
    insert(u"SITEM", {{"sitemno", "RCO"}, {"payprice", num(66)}});
    const PricingTables t = tables();
    const StandingItemPricer batch(t, PricingSettings::fromRun(), PricingVariant::batchUpdate());
    const StandingItemPricer transfer(t, PricingSettings::fromRun(), PricingVariant::transfer());
    PayData old = pay;
    old.oldmk = true;
    struct Case {
        const StandingItemPricer *pricer;
        const char *what;
        QList<ItemLine> lines;
        const PayData *pay;
        QStringList expected;
    } cases[] = {
        // Tax by its three characters under the setting's condition; pension codes are ordinary items.
        {&batch, "batch", {{u"TAX01"_qs, {}}, {u"RET"_qs, {}}, {u"RCO"_qs, {}}, {u"OTH01"_qs, {}}}, &pay,
         {u"TAX01=980"_qs, u"RET=77"_qs, u"RCO=66"_qs, u"OTH01=300"_qs}},
        {&batch, "batch, old scheme", {{u"RET"_qs, {}}}, &old, {u"RET=77"_qs}},
        // The pension by its prefix, the compensating line, no job-grade amounts.
        {&transfer, "transfer", {{u"RET1"_qs, {}}, {u"OTH01"_qs, {}}, {u"RCO"_qs, {}}}, &pay,
         {u"RET1=1202"_qs, u"OTH01=300"_qs, u"RCO=0"_qs, u"RCO=-1202"_qs}},
        // An old-scheme employee keeps his pension line at the old-scheme rate: 20,025 x 2 % = 400.5.
        {&transfer, "transfer, old scheme", {{u"RET"_qs, {}}}, &old, {u"RET=401"_qs, u"RCO=-401"_qs}},
    };
    // By non-const reference, since priceAll() rewrites the case's own lines. The old-scheme
    // transfer also fixes the rounding: 400.5 becomes 401, where rounding to even would give 400,
    // and the compensating line negates the rounded amount.
    for (Case &c : cases) {
        c.pricer->priceAll(c.lines, *c.pay, collect());
        EXPECT_EQ(codes(c.lines), c.expected) << c.what;
    }
}

TEST_P(Pricer, StandingItemsPageOverTheBufferedView)
{
    ASSERT_TRUE(db->createView(*db::findView(u"SAITEM_V"))) << db->lastError().toStdString();
    insert(u"SAITEM", {{"salesno", "E0007"}, {"sitemno", "OTH01"}, {"payprice", num(5)}});
    insert(u"SAITEM", {{"salesno", "E0007"}, {"sitemno", "SAL01"}, {"payprice", num(6)}});
    std::optional<db::Cursor> view = db->openView(*db::findView(u"saitem_v"), QStringLiteral("E0007"));
    ASSERT_TRUE(view);
    ASSERT_EQ(view->rowCount(), 2);
    const PricingTables t = tables();
    const StandingItemPricer p(t, PricingSettings::fromRun());
    // The page works on the same buffered rows as the test: edits made through view show in
    // page.lines(), and the page's replacements show in view.
    StandingItemsPage page(*view, p);
    const auto cancel = []() -> std::optional<QString> { return std::nullopt; };
    const auto s01 = []() -> std::optional<QString> { return QStringLiteral("S01"); };

    page.structureButton(2, pay, s01, collect()); // viewing: nothing
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(codes(page.lines()), (QStringList{u"OTH01=5"_qs, u"SAL01=6"_qs}));

    // Yes, then the chooser cancelled: no line; the window's undo brings them back.
    boxes.answer(button::Yes);
    page.structureButton(3, pay, cancel, collect());
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(view->rowCount(), 0);
    view->revert();
    EXPECT_EQ(codes(page.lines()), (QStringList{u"OTH01=5"_qs, u"SAL01=6"_qs}));

    // A blank first code: replaced without the question.
    view->first();
    // Only the first row is blanked; the second still holds SAL01, yet no question is asked and
    // both rows are replaced.
    view->setValue(u"sitemno", QString());
    boxes.clear();
    page.structureButton(1, pay, s01, collect());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(codes(page.lines()), (QStringList{u"SAL01=30000"_qs, u"OTH01=300"_qs, u"RET=1202"_qs, u"LAB=758"_qs, u"RCO=-1202"_qs}));

    // Entering the code cell of a line at 0 fills the item default; other amounts stay.
    view->appendBlank();
    view->setValue(u"sitemno", QStringLiteral("OTH01"));
    // The new line has no amount yet, so the item's 300 is filled in. The second call finds 7 and
    // must leave it, or entering the cell would overwrite a typed amount.
    page.codeCellEntered(3, pay);
    EXPECT_EQ(view->value(u"payprice").value<Decimal>(), Decimal(300));
    view->setValue(u"payprice", QVariant::fromValue(Decimal(7)));
    page.codeCellEntered(3, pay);
    EXPECT_EQ(view->value(u"payprice").value<Decimal>(), Decimal(7));

    EXPECT_EQ(page.itemName(u"OTH01  "_qs), QString());
    EXPECT_FALSE(StandingItemsPage::amountColumnVisible(AmountRights::fromRightString(u"1111110111"_qs)));
}

// The TEST_P bodies run only once their suite is instantiated.
QEVRA_BOTH_BACKENDS(Pricer);

} // namespace

namespace {

// Reuses the rates and settings of Pricer, but is a suite of its own: it does not repeat the
// Pricer tests and needs its own instantiation below.
class Batch : public Pricer {};

TEST_P(Batch, StatementsStayFlatAsEmployeesGrow)
{
    // Starts from empty employee and item tables on each call, so the second run is not affected
    // by the rows of the first.
    auto run = [&](int employees) {
        clear("SALES");
        clear("SAITEM");
        EXPECT_TRUE(db->transaction());
        for (int i = 0; i < employees; ++i) {
            const QString no = QStringLiteral("E%1").arg(i, 4, 10, QChar(u'0'));
            // Odd numbers get the off-grade 25000, which still costs 758 but leaves a note. The
            // temporary made by toLatin1() lives until the call ends, so the pointer stays valid
            // for it.
            employee(no.toLatin1().constData(), {{"salaryb", num(30000)}, {"laboinsu", num(i % 2 ? 25000 : 30300)},
                                                 {"healinsu", num(20000)}, {"retlabor", num(20025)}, {"people2", num(1)}});
            for (const char *code : {"SAL01", "LAB", "HEA", "RET", "OTH01"})
                insert(u"SAITEM", {{"salesno", no}, {"sitemno", code}});
        }
        EXPECT_TRUE(db->commit());
        // Leaves the inserts out of the count. Everything from here to the return is counted,
        // pricing included, so a query inside priceAll() would show up too.
        db->resetStatements();
        QString err;
        auto t = PricingTables::load(*db, &err);
        // The empty filter selects every employee, as the size check further down confirms.
        auto pays = readPayData(*db, {}, &err);
        auto items = readStandingItems(*db, {}, &err);
        EXPECT_TRUE(t && pays && items) << err.toStdString();
        const StandingItemPricer p(*t, PricingSettings::fromRun());
        int notesSeen = 0;
        for (const PayData &pay : *pays) {
            QList<ItemLine> lines = items->value(pay.salesno);
            p.priceAll(lines, pay, [&](const Note &) { ++notesSeen; });
            EXPECT_EQ(codes(lines), (QStringList{u"SAL01=30000"_qs, u"LAB=758"_qs, u"HEA=600"_qs, u"RET=1202"_qs,
                                                 u"OTH01=300"_qs, u"RCO=-1202"_qs}));
        }
        EXPECT_EQ(int(pays->size()), employees);
        // Integer division matches the odd numbers: 1 of 3 employees, 20 of 40.
        EXPECT_EQ(notesSeen, employees / 2); // the off-grade labour amounts
        return db->statements().total();
    };
    const qint64 few = run(3);
    // One extra statement per employee would put the two totals 37 apart. Comparing the runs with
    // each other avoids fixing a number that may differ between backends.
    EXPECT_EQ(run(40), few);
}

QEVRA_BOTH_BACKENDS(Batch);

} // namespace
