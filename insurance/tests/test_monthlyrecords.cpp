/*
 * Checks how a month's insurance records are worked out from employees, their dependants and their
 * pay lines, then stored and deleted. Most tests seed rows through the fixture's helpers, call
 * gather to compute the records in memory, and compare amounts worked out by hand; the later ones
 * pass that result to write and look at HLT and HLTITEM. Gathering comes first because write takes
 * its records, and the list of those already on file, from the gathered result. The rates set in
 * seed and the codes in settings stand behind the expected amounts, so changing either shifts
 * figures across several tests.
 */
#include "database/database.h"
#include "database/docno.h"
#include "insurance/monthlyrecords.h"
#include "insurance/tests/regradefixture.h"

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;

namespace {

// A fixed day handed to gather, so that datadate can be compared exactly whatever day the tests
// run.
const QDate kToday(2026, 5, 20);

class Monthly : public InsuranceStore {
protected:
    void seed() override
    {
        // The UPDATE statements below have no WHERE, so every rate row gets the same figures and
        // the expected amounts don't depend on which row is picked.
        tables({"HLT", "HLTITEM", "SEQNO", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SAFAM"});
        // The authorities' rates on the first rows (the fixture's rows hold none).
        db->exec(QStringLiteral("UPDATE \"LABOR\" SET lrate = 11.5, wrate = 1, sefrate = 20, bossrate = 70, jbrate = 0.21, pyrate = 0.025"));
        db->exec(QStringLiteral("UPDATE \"HEALTH\" SET hrate = 5.17, bossrate = 60, hfamrate = 0.57"));
    }
    // The rate is a percentage: 2 on a base of 30300 gives 606. The trailing blanks in selfItem
    // are deliberate, as it must still match the stored item R01S. The additions flag isn't set
    // here; a test that wants PAYITEMA lines counted turns it on in its own copy.
    MonthlySettings settings() const
    {
        MonthlySettings s;
        s.labCode = QStringLiteral("L01");
        s.healCode = QStringLiteral("H01");
        s.penCode = QStringLiteral("R01");
        s.selfItem = QStringLiteral("R01S  ");
        s.oldRate = Decimal(2);
        s.prefix = QStringLiteral("0");
        return s;
    }
    // A pay record of the month with its deduction lines (code, amount).
    void pay(const char *trade, const char *salesno, const char *dept, std::initializer_list<std::pair<const char *, int>> lines,
             const char *month = "011505", const char *table = "PAYITEMB")
    {
        // Header and lines carry the same trade number, employee and month. The lines go to
        // PAYITEMB unless the caller names PAYITEMA, the table that counts only with additions on.
        insert("PAY", {{"tradeno", trade}, {"salesno", salesno}, {"deptno", dept}, {"pmonth", month}});
        for (const auto &l : lines)
            insert(table, {{"tradeno", trade}, {"salesno", salesno}, {"sitemno", l.first}, {"price", dv(l.second)},
                           {"pmonth", month}});
    }
    void dependant(const char *salesno, int line, const char *name, bool insured)
    {
        insert("SAFAM", {{"salesno", salesno}, {"line_no", dv(line)}, {"famname", name}, {"famidno", QByteArray("A1") + name},
                         {"famp", "子"}, {"faminsu", dv(insured ? 1 : 0)}});
    }
    MonthlyGather gather(const char *month = "011505") { return MonthlyRecords::gather(*db, QString::fromLatin1(month), settings(), kToday); }
    // Returns a pointer into g.records, so g must outlive it; don't pass a temporary. An employee
    // without a record gives nullptr, which is why tests check the number of records before they
    // dereference.
    const MonthlyRecord *record(const MonthlyGather &g, const char *no)
    {
        for (const MonthlyRecord &r : g.records)
            if (r.salesno == QLatin1String(no))
                return &r;
        return nullptr;
    }
    int recordsOf(const char *month)
    {
        const auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM \"HLT\" WHERE pmonth = ?"), {QString::fromLatin1(month)});
        // A failed query gives -1, so it can't pass for a month with no records.
        return c ? c->value(0).toInt() : -1;
    }
};

TEST(DependantShares, TheFirstChargedDependantsShareThePremiumAndTheRestGetNothing)
{
    // The share is premium / (1 + people2), rounded, and goes to the first people2 insured
    // dependants: 2000 / 3 gives 667 twice and 0 for the third. There is one share per insured
    // dependant, so 1000 with three charged but one insured gives a single 250. With people2 at -1
    // the divisor would be 0, and the share must come out as 0.
    struct Case {
        int premium, people2, insured;
        std::vector<int> shares;
    } cases[] = {
        {2000, 2, 3, {667, 667, 0}},   // the insured person keeps 666
        {2000, 0, 2, {0, 0}},
        {1500, 2, 2, {500, 500}},
        {0, 2, 2, {0, 0}},
        {1000, 3, 1, {250}},
        {1000, -1, 1, {0}},
    };
    for (const Case &c : cases) {
        const std::vector<Decimal> got = dependantShares(Decimal(c.premium), c.people2, c.insured);
        // Must stop the test on a mismatch, since the loop below indexes c.shares by the size of
        // got.
        ASSERT_EQ(got.size(), c.shares.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], Decimal(c.shares[i])) << c.premium << " " << c.people2 << " #" << i;
    }
}

TEST_P(Monthly, AnOldSchemeEmployeeWithoutPayLinesGetsTheOldSchemeContribution)
{
    // Only E1 meets every condition for a record without pay lines. Each of the others breaks one:
    // E2 has left, E3 has paytype 4, E4 has npaytype set and E5 lacks oldmk.
    employee("E1", 30300, {{"oldmk", dv(1)}, {"retlabor", dv(30300)}, {"laboinsu", dv(30300)}, {"healinsu", dv(30300)},
                           {"people2", dv(1)}, {"people1", dv(2)}, {"deptno", "D07"}});
    employee("E2", 30300, {{"oldmk", dv(1)}, {"retlabor", dv(30300)}, {"leftdate", QDate(2026, 1, 31)}});
    employee("E3", 30300, {{"oldmk", dv(1)}, {"retlabor", dv(30300)}, {"paytype", dv(4)}});
    employee("E4", 30300, {{"oldmk", dv(1)}, {"retlabor", dv(30300)}, {"npaytype", true}});
    employee("E5", 30300, {{"retlabor", dv(30300)}});
    const MonthlyGather g = gather();
    ASSERT_TRUE(g.error.isEmpty()) << g.error.toStdString();
    ASSERT_EQ(g.records.size(), 1u);
    const MonthlyRecord &r = g.records[0];
    EXPECT_EQ(r.salesno, QStringLiteral("E1"));
    // 30300 at the 2 percent of oldRate.
    EXPECT_EQ(r.retlabm, Decimal(606));
    EXPECT_EQ(r.oldmk, 1);
    EXPECT_EQ(r.deptno, QStringLiteral("D07"));
    EXPECT_EQ(r.laboinsu, Decimal(30300));
    EXPECT_EQ(r.people2, 1);
    EXPECT_EQ(r.people1, 2);
    EXPECT_EQ(r.datadate, kToday);
    EXPECT_TRUE(r.healp.isZero());
}

TEST_P(Monthly, EmployerSharesFollowTheStatutoryRates)
{
    const QVariantMap insured{{"laboinsu", dv(30300)}, {"healinsu", dv(30300)}, {"people2", dv(2)}};
    for (const char *no : {"E1", "E2", "E3", "E4"})
        employee(no, 30300, insured);
    // Inserted out of order on purpose: the lines must come back by line_no, because the order
    // decides who is charged. The fourth dependant isn't insured and must get no line.
    dependant("E1", 2, "乙", true);
    dependant("E1", 1, "甲", true);
    dependant("E1", 3, "丙", true);
    dependant("E1", 4, "丁", false);
    dependant("E2", 1, "戊", true);
    pay("P1", "E1", "D01", {{"H01", 2000}, {"L01", 758}});
    pay("P2", "E2", "D02", {{"H01", 0}, {"L01", 400}});
    pay("P3", "E3", "D03", {{"L01", 0}});
    pay("P4", "E4", "D04", {{"H01X", 500}, {"L01", 300}, {"L01", 100}});   // two labour lines add up
    const MonthlyGather g = gather();
    ASSERT_EQ(g.records.size(), 4u);
    const MonthlyRecord *e1 = record(g, "E1");
    EXPECT_EQ(e1->healp, Decimal(2000));
    // 30300 x 5.17% x 60% x (1 + 0.57) = 1475.65, rounded to 1476.
    EXPECT_EQ(e1->hcomcost, Decimal(1476));
    EXPECT_EQ(e1->labop, Decimal(758));
    // The parts are rounded before they are added: 30300 x 12.5% x 70% gives 2651, 0.21% gives 64
    // and 0.025% gives 8, together 2723. Rounding only the sum, 2722.455, would give 2722.
    EXPECT_EQ(e1->lcomcost, Decimal(2723));
    EXPECT_EQ(e1->deptno, QStringLiteral("D01"));
    ASSERT_EQ(e1->lines.size(), 3u);
    EXPECT_EQ(e1->lines[0].famname, QStringLiteral("甲"));
    EXPECT_EQ(e1->lines[1].famname, QStringLiteral("乙"));
    EXPECT_EQ(e1->lines[2].line_no, 3);
    EXPECT_EQ(e1->lines[0].famcost, Decimal(667));
    EXPECT_EQ(e1->lines[1].famcost, Decimal(667));
    EXPECT_EQ(e1->lines[2].famcost, Decimal(0));
    const MonthlyRecord *e2 = record(g, "E2");
    // A health line of 0 brings the employer's share to 0 even though healinsu is 30300. The
    // dependant still gets a line, with a cost of 0.
    EXPECT_EQ(e2->hcomcost, Decimal(0));
    ASSERT_EQ(e2->lines.size(), 1u);
    EXPECT_EQ(e2->lines[0].famcost, Decimal(0));
    // The full worker's share is 30300 x 12.5% x 20% = 757.5, rounded to 758. Only 400 was
    // deducted, so the employer's share shrinks in proportion: 2723 x 400 / 758 = 1436.9, stored
    // as 1437.
    EXPECT_EQ(e2->lcomcost, Decimal(1437));
    EXPECT_EQ(record(g, "E3")->lcomcost, Decimal(1437 * 0));   // 0 of 758: scaled to 0
    const MonthlyRecord *e4 = record(g, "E4");
    EXPECT_EQ(e4->labop, Decimal(400));
    EXPECT_EQ(e4->lcomcost, Decimal(1437));
    EXPECT_TRUE(e4->healp.isZero());                           // H01X is no health line
    EXPECT_TRUE(e4->lines.empty());
}

TEST_P(Monthly, WithoutAWorkerShareTheWholeEmployerShareIsStored)
{
    // With sefrate at 0 the worker's full share is 0, so there is nothing to divide the 123
    // deducted by, and the employer's 2723 must stay unscaled.
    db->exec(QStringLiteral("UPDATE \"LABOR\" SET sefrate = 0"));
    employee("E1", 30300, {{"laboinsu", dv(30300)}});
    pay("P1", "E1", "D01", {{"L01", 123}});
    const MonthlyGather g = gather();
    ASSERT_EQ(g.records.size(), 1u);
    EXPECT_EQ(g.records[0].lcomcost, Decimal(2723));
}

TEST_P(Monthly, PensionLinesAddUpAndTheOldSchemeAmountReplacesThem)
{
    employee("E1", 30300, {{"retlabor", dv(30300)}});
    employee("E2", 30300, {{"retlabor", dv(30300)}, {"oldmk", dv(1)}});
    employee("E3", 30300, {{"retlabor", dv(30300)}});
    // Pension items match by their beginning, unlike the health and labour codes: R01 and R01A add
    // up to 1500. R01S begins the same way but is the self-paid item, so its 250 must go to
    // retlabself and not into that sum.
    pay("P1", "E1", "D01", {{"R01", 1200}, {"R01A", 300}, {"R01S", 250}});
    pay("P2", "E2", "D02", {{"R01", 1200}, {"H01X", 9}});
    pay("P3", "E3", "D03", {{"H01X", 9}, {"A01", 5}});          // nothing of the four items
    const MonthlyGather g = gather();
    ASSERT_EQ(g.records.size(), 2u);
    const MonthlyRecord *e1 = record(g, "E1");
    EXPECT_EQ(e1->retlabm, Decimal(1500));
    EXPECT_EQ(e1->retlabself, Decimal(250));
    EXPECT_EQ(e1->oldmk, 0);
    const MonthlyRecord *e2 = record(g, "E2");
    // The 1200 deducted is dropped for 30300 x 2% = 606, not added to it.
    EXPECT_EQ(e2->retlabm, Decimal(606));
    EXPECT_EQ(e2->oldmk, 1);
    EXPECT_EQ(record(g, "E3"), nullptr);
}

TEST_P(Monthly, AdditionLinesCountOnlyWhenPremiumsAreAdded)
{
    employee("E1", 30300, {{"healinsu", dv(30300)}});
    pay("P1", "E1", "D01", {{"H01", 700}}, "011505", "PAYITEMA");
    // The same pay line yields no record while additions is off, so the 700 found below comes from
    // the flag alone.
    EXPECT_TRUE(gather().records.empty());
    MonthlySettings s = settings();
    s.additions = true;
    const MonthlyGather g = MonthlyRecords::gather(*db, QStringLiteral("011505"), s, kToday);
    ASSERT_EQ(g.records.size(), 1u);
    EXPECT_EQ(g.records[0].healp, Decimal(700));
}

TEST_P(Monthly, WritingNumbersEachRecordAndItsLinesAndDeletingRemovesBoth)
{
    employee("E1", 30300, {{"healinsu", dv(30300)}, {"people2", dv(1)}});
    employee("E2", 30300, {{"oldmk", dv(1)}, {"retlabor", dv(30300)}});
    dependant("E1", 1, "甲", true);
    pay("P1", "E1", "D01", {{"H01", 800}});
    // Pay for the following month, which must not leak into the first gather; it gives the later
    // write for 011506 a health record.
    pay("P9", "E1", "D01", {{"H01", 800}}, "011506");
    MonthlyGather g = gather();
    ASSERT_EQ(g.records.size(), 2u);
    MonthlyResult r = MonthlyRecords::write(*db, g, ExistingRecords::Replace, settings());
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.written, 2);
    const auto rows = db->query(QStringLiteral("SELECT tradeno, salesno FROM \"HLT\" ORDER BY tradeno"));
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->value(0).toString(), QStringLiteral("000001"));
    const auto lines = db->query(QStringLiteral("SELECT tradeno, famcost, pmonth, salesno FROM \"HLTITEM\""));
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(lines->value(0).toString(), QStringLiteral("000001"));
    // 800 / (1 + 1), the share of the one charged dependant.
    EXPECT_EQ(Decimal::fromVariant(lines->value(1)), Decimal(400));
    EXPECT_EQ(lines->value(2).toString(), QStringLiteral("011505"));

    // Another month is kept apart; the delete takes the month's records and lines.
    ASSERT_TRUE(MonthlyRecords::write(*db, gather("011506"), ExistingRecords::Replace, settings()).error.isEmpty());
    EXPECT_EQ(recordsOf("011506"), 2);
    // Trailing blanks in the month must not stop it from matching. The result counts the HLT
    // records, not their lines, and a second delete finds 0.
    EXPECT_EQ(MonthlyRecords::deleteMonth(*db, QStringLiteral("011505  ")), 2);
    EXPECT_EQ(recordsOf("011505"), 0);
    EXPECT_EQ(recordsOf("011506"), 2);
    EXPECT_EQ(count("HLTITEM"), 1);
    EXPECT_EQ(MonthlyRecords::deleteMonth(*db, QStringLiteral("011505")), 0);
}

TEST_P(Monthly, ARunOnAMonthOnFileReplacesOrLeavesOutButNeverAddsASecondSet)
{
    employee("E1", 30300, {{"healinsu", dv(30300)}, {"people2", dv(1)}});
    employee("E2", 30300, {{"oldmk", dv(1)}, {"retlabor", dv(30300)}});
    dependant("E1", 1, "甲", true);
    pay("P1", "E1", "D01", {{"H01", 800}});
    ASSERT_TRUE(MonthlyRecords::write(*db, gather(), ExistingRecords::Replace, settings()).error.isEmpty());
    // Added after the first write, so E3 is the one employee whose record isn't on file when the
    // month is run again.
    employee("E3", 30300, {{"oldmk", dv(1)}, {"retlabor", dv(10000)}});

    MonthlyGather g = gather();
    ASSERT_EQ(g.existing.size(), 2u);
    MonthlyResult r = MonthlyRecords::write(*db, g, ExistingRecords::LeaveOut, settings());
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.leftOut, 2);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(recordsOf("011505"), 3);
    // The two left out keep their rows, and E1's dependant line isn't written a second time.
    EXPECT_EQ(count("HLTITEM"), 1);

    r = MonthlyRecords::write(*db, gather(), ExistingRecords::Replace, settings());
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.replaced, 3);
    EXPECT_EQ(r.written, 3);
    const auto per = db->query(QStringLiteral("SELECT salesno, COUNT(*) FROM \"HLT\" GROUP BY salesno HAVING COUNT(*) > 1"));
    EXPECT_EQ(per->rowCount(), 0);
    EXPECT_EQ(recordsOf("011505"), 3);
    EXPECT_EQ(count("HLTITEM"), 1);   // the replaced record's line went with it
    const auto min = db->query(QStringLiteral("SELECT MIN(tradeno) FROM \"HLT\""));
    // Replaced records get fresh numbers: the first run used 1 and 2, the second 3, so the three
    // new ones start at 000004.
    EXPECT_EQ(min->value(0).toString(), QStringLiteral("000004"));
}

TEST_P(Monthly, TwoStationsNeverShareANumber)
{
    employee("E1", 30300, {{"oldmk", dv(1)}, {"retlabor", dv(30300)}});
    employee("E2", 30300, {{"oldmk", dv(1)}, {"retlabor", dv(30300)}});
    db::Database *other = station();
    ASSERT_TRUE(other);
    // Both sets are gathered before either is written, and for different months, so the runs can
    // clash only over the numbers they draw.
    const MonthlyGather a = gather("011505");
    const MonthlyGather b = MonthlyRecords::gather(*other, QStringLiteral("011506"), settings(), kToday);
    // The other station draws while this one is between its draw and its commit.
    ASSERT_TRUE(db->transaction());
    ASSERT_TRUE(MonthlyRecords::write(*db, a, ExistingRecords::Replace, settings()).error.isEmpty());
    // Drawn on the other connection while the first write is uncommitted. Getting 000003 shows
    // that the two numbers already taken are visible there before the commit. This number goes to
    // no record, so gaps in the sequence are allowed. The step runs on Postgres only.
    const std::optional<QString> mid = db->backend() == db::Backend::Postgres
        ? db::getbotno(*other, u"SEQNO", u"hltseqno", u"0", u"1") : std::optional<QString>();
    ASSERT_TRUE(db->commit());
    ASSERT_TRUE(MonthlyRecords::write(*other, b, ExistingRecords::Replace, settings()).error.isEmpty());
    const auto rows = db->query(QStringLiteral("SELECT tradeno FROM \"HLT\" GROUP BY tradeno HAVING COUNT(*) > 1"));
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_EQ(count("HLT"), 4);
    if (mid)
        EXPECT_EQ(*mid, QStringLiteral("000003"));
}

TEST_P(Monthly, StatementsStayFlatAsEmployeesGrow)
{
    auto add = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            // Padded to three digits, E007 for 7. The byte arrays must be named locals, since the
            // helpers receive bare pointers into them.
            const QByteArray no = QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
            const QByteArray trade = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
            employee(no.constData(), 30300, {{"healinsu", dv(30300)}, {"laboinsu", dv(30300)}, {"people2", dv(1)},
                                             {"oldmk", dv(i % 3 == 0 ? 1 : 0)}, {"retlabor", dv(30300)}});
            dependant(no.constData(), 1, "甲", true);
            pay(trade.constData(), no.constData(), "D01", {{"H01", 800}, {"L01", 758}, {"R01", 1818}});
        }
    };
    add(0, 3);
    // Reset after the rows are added, or the fixture's own inserts would be counted too.
    db->resetStatements();
    MonthlyGather g = gather();
    const db::StatementCounts few = db->statements();
    ASSERT_EQ(g.records.size(), 3u);
    add(3, 40);
    db->resetStatements();
    g = gather();
    EXPECT_EQ(g.records.size(), 40u);
    // The counts must be equal for 3 and for 40 employees; a query made per employee inside gather
    // would break this.
    EXPECT_EQ(db->statements(), few);
    EXPECT_LE(few.select, 10);
    // The write: one draw of numbers, the 80 rows in multi-row inserts.
    db->resetStatements();
    const MonthlyResult r = MonthlyRecords::write(*db, g, ExistingRecords::Replace, settings());
    ASSERT_TRUE(r.error.isEmpty());
    // At least one insert each for HLT and HLTITEM; the upper bound leaves room for splitting into
    // batches but not for a statement per row.
    EXPECT_GE(db->statements().insert, 2);
    EXPECT_LE(db->statements().insert, 7);   // and the counter's row on its first draw
    EXPECT_LE(db->statements().select, 4);
}

} // namespace

// The TEST_P cases above run only through this instantiation, once per backend; the plain
// DependantShares test needs no database and stands outside it.
QEVRA_UI_BOTH_BACKENDS(Monthly);
