/*
 * Exercises the insurance grade lookups and the premium arithmetic against small tables with known
 * answers. Each database test stores a few LABOR, HEALTH or RETLAB rows, loads them into a
 * GradeTables and asks that object for grades, premiums and contribution wages. The tables are
 * read at load time, so rows stored or cleared afterwards need a new load before they count.
 * Lookups with different result types are wrapped as lambdas that return an amount and a flag,
 * which lets one checker run them from a list. The StatutoryArithmetic tests need no database and
 * feed rates straight into the share and premium functions.
 */
#include "database/catalogue.h"
#include "database/tests/tablefixture.h"
#include "insurance/gradelookup.h"

#include <functional>

namespace qevra {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of
// Decimal. Without it a failed comparison would not show the amounts as decimal text.
inline void PrintTo(const Decimal &d, std::ostream *os) { *os << d.toString().toStdString(); }
} // namespace qevra

using namespace qevra;
using namespace qevra::insurance;
using qevra::db::Backend;
using qevra::db::Database;

namespace {

using qevra::db::test::dec;
using qevra::db::test::num;

// Fixture of the database tests: short writers for the three tables, a load that reports its
// error, and a runner for lists of lookups. The writers name just the columns a lookup needs; a
// test that wants rates inserts its rows itself.
class Grades : public qevra::db::test::CatalogueStore {
protected:
    Grades() : CatalogueStore({"LABOR", "HEALTH", "RETLAB"}) {}
    void labor(const char *line, int insured, int price)
    {
        insert(u"LABOR", {{"line_no", line}, {"laboinsu", num(insured)}, {"laboprice", num(price)}});
    }
    // hcost .. hcost5 of the grade: the insured amount / 10 times 1 .. 6.
    void health(const char *line, int insured)
    {
        QVariantMap m{{"line_no", line}, {"healinsu", num(insured)}};
        // The integer division comes first and the product second, so the amounts stay whole: 200
        // gives 20, 40 .. 120, and 28590 gives 2859 in hcost and 8577 in hcost2. The number in the
        // column name is the count of dependants, with plain hcost for none.
        for (int n = 0; n < 6; ++n)
            m.insert(n == 0 ? QStringLiteral("hcost") : QStringLiteral("hcost%1").arg(n), num(insured / 10 * (n + 1)));
        insert(u"HEALTH", m);
    }
    // Here line_no is a number, while LABOR and HEALTH take it as text such as "0001".
    void band(int line, int down, int up, int retlabor)
    {
        insert(u"RETLAB", {{"line_no", num(line)}, {"paydown", num(down)}, {"payup", num(up)}, {"retlabor", num(retlabor)}});
    }
    void clear(QStringView table) { ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM ") + Database::quote(table))); }
    GradeTables load()
    {
        QString err;
        std::optional<GradeTables> g = GradeTables::load(*db, &err);
        // A fatal assertion needs a function returning void, so this one is an EXPECT with the
        // load's own message attached.
        EXPECT_TRUE(g) << err.toStdString();
        return g ? *g : *GradeTables::load(*db);
    }

    // One row of a lookup list. The pair in the signature is what lets labour, health and pension
    // lookups share a list although their own result types differ.
    struct Case {
        const char *what;
        std::function<std::pair<Decimal, bool>(const GradeTables &)> lookup;
        Decimal result;
        bool flag; // offGrade, capped, negative or aboveTable as the case says
    };
    // Uses EXPECT, so one wrong case does not hide the ones after it; the text in what tells them
    // apart in the output.
    void check(const GradeTables &g, const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            const auto [result, flag] = c.lookup(g);
            EXPECT_EQ(result, c.result) << c.what;
            EXPECT_EQ(flag, c.flag) << c.what;
        }
    }
};

using Wage = std::pair<Decimal, bool>;
// getlabinsu returns a bare amount, so the flag is a fixed false and the cases expect false. The
// lambdas here keep the pointer and convert it when they run, which is fine for string literals
// because these live as long as the program.
auto labinsu(const char *w) { return [=](const GradeTables &g) { return Wage{g.getlabinsu(dec(w)), false}; }; }
auto labprice(const char *w) { return [=](const GradeTables &g) { auto p = g.getlabprice(dec(w)); return Wage{p.amount, p.offGrade}; }; }
auto retlabor(const char *w) { return [=](const GradeTables &g) { auto p = g.getretlabor(dec(w)); return Wage{p.wage, p.aboveTable}; }; }
auto retwage(const char *w) { return [=](const GradeTables &g) { auto p = g.getretwage(dec(w)); return Wage{p.wage, p.aboveTable}; }; }
// The rate is a percentage: a contribution wage of 150 at 6 gives 9.
auto retprice(const char *w, int rate)
{
    return [=](const GradeTables &g) { auto p = g.getretprice(dec(w), Decimal(rate)); return Wage{p.amount, p.aboveTable}; };
}
// The health premium of grade 200 for people2 under the cap setting; the flag is capped or negative.
auto healprice(int people2, const char *cap)
{
    // Two steps, as a caller would do them: the cap setting turns people2 into a charged count,
    // and the count picks the column. With grade 200, 4 dependants under cap "3" are charged as 3
    // and cost 80; under "0" the cap is off and they cost 100. The table ends at five dependants,
    // so 6 still come down to 5 and set the flag.
    return [=](const GradeTables &g) {
        const ChargedDependants n = chargedDependants(people2, QString::fromLatin1(cap));
        return Wage{g.gethealprice(Decimal(200), n.charged).amount, n.capped || n.negative};
    };
}

} // namespace

TEST_P(Grades, InsuredGradesAndPremiums)
{
    labor("0001", 100, 2);
    labor("0002", 200, 4);
    labor("0003", 200, 5); // the same grade again: the first row stored charges
    labor("0004", 300, 6);
    health("0001", 200);
    const GradeTables g = load();
    check(g, {
                 {"labour 150", labinsu("150"), 200, false},
                 {"labour 200", labinsu("200"), 200, false},
                 {"labour 200.01", labinsu("200.01"), 300, false},
                 {"labour 50", labinsu("50"), 100, false},
                 {"labour 350", labinsu("350"), 300, false},
                 {"price of 150, no grade", labprice("150"), 4, true},
                 {"price of 200", labprice("200"), 4, false},
                 {"price of 350, above the top", labprice("350"), 6, true},
                 {"price of 0, not insured", labprice("0"), 0, false},
                 {"4 dependants, cap 3", healprice(4, "3"), 80, true},   // hcost3
                 {"4 dependants, no cap", healprice(4, "0"), 100, false}, // hcost4
                 {"6 dependants, no cap", healprice(6, "0"), 120, true},  // hcost5
                 {"-1 dependants", healprice(-1, "3"), 20, true},         // hcost
             });
    // With 200 as the sole health grade, 199.5 is raised to it and 201 falls back to it as the
    // top.
    EXPECT_EQ(g.gethealinsu(dec("199.5")), Decimal(200));
    EXPECT_EQ(g.gethealinsu(dec("201")), Decimal(200));
    // The lambda above joins both flags with "or", so this checks separately that a negative count
    // is reported as negative and not as capped.
    const ChargedDependants neg = chargedDependants(-1, u"3");
    EXPECT_TRUE(neg.negative);
    EXPECT_FALSE(neg.capped);
}

TEST_P(Grades, PensionBands)
{
    band(1, 1, 150, 150);
    band(2, 151, 300, 300);
    band(3, 301, 330, 330);
    check(load(), {
                      {"retlabor 350", retlabor("350"), 330, true},
                      {"retlabor 150.5, in the gap", retlabor("150.5"), 300, false},
                      {"retwage 350", retwage("350"), 330, true},
                      {"retwage 150.5", retwage("150.5"), 300, false},
                      {"retwage 0.5, below the first band", retwage("0.5"), 150, false},
                      {"retwage 0", retwage("0"), 0, false},
                      {"retprice 0.5", retprice("0.5", 6), 9, false},
                      {"retprice 150.5", retprice("150.5", 6), 18, false},
                  });

    clear(u"RETLAB");
    band(2, 151, 300, 300); // stored out of line order: line order counts
    band(3, 301, 999, 330);
    band(1, 1, 150, 150);
    check(load(), {
                      {"retlabor 500", retlabor("500"), 330, false},
                      {"retlabor 1200", retlabor("1200"), 330, true},
                      {"retwage 1200", retwage("1200"), 330, true},
                      {"retprice 999, 6", retprice("999", 6), 20, false},
                      {"retprice 150, 6", retprice("150", 6), 9, false},
                      {"retprice 150, 5: 7.5 rounds up", retprice("150", 5), 8, false},
                      {"retprice 0, 6", retprice("0", 6), 0, false},
                      {"retprice 1200, 6", retprice("1200", 6), 20, true},
                  });

    // Overlapping bands: the top-bound form takes the smallest contribution
    // wage, the own-wage forms the band stored first. A band from 0 holds 0.
    clear(u"RETLAB");
    // A wage of 150 lies in both bands. retlabor gives the smaller 150 of the second band, while
    // retwage gives 200 from the first, and retprice charges 10 % of that 200, which is 20.
    band(1, 0, 200, 200);
    band(2, 100, 300, 150);
    check(load(), {
                      {"overlap retlabor", retlabor("150"), 150, false},
                      {"overlap retwage", retwage("150"), 200, false},
                      {"overlap retprice", retprice("150", 10), 20, false},
                      {"0 in a band from 0", retwage("0"), 200, false},
                      {"above both", retlabor("301"), 150, true},
                  });
}

// Empty tables load without error and answer zero. The flags differ: a labour premium counts as
// off grade because no grade matches 150, whereas the pension forms leave aboveTable false since
// there is no top to exceed.
TEST_P(Grades, EmptyTables)
{
    const GradeTables g = load();
    check(g, {
                 {"labour of an empty table", labinsu("150"), 0, false},
                 {"price of an empty table", labprice("150"), 0, true},
                 {"retlabor of an empty table", retlabor("150"), 0, false},
                 {"retwage of an empty table", retwage("150"), 0, false},
                 {"retprice of an empty table", retprice("150", 6), 0, false},
             });
    EXPECT_EQ(g.gethealinsu(Decimal(150)), Decimal(0));
    EXPECT_EQ(g.laborRates().lrate, Decimal(0));
}

// The rates come from the first row in line order, whatever order the rows were stored in.
TEST_P(Grades, RatesFromTheFirstRowInLineOrder)
{
    insert(u"LABOR", {{"line_no", "0002"}, {"laboinsu", num(200)}, {"lrate", num(dec("9.5"))}});
    insert(u"LABOR", {{"line_no", "0001"}, {"laboinsu", num(100)}, {"lrate", num(dec("11.5"))},
                      {"sefrate", num(20)}, {"bossrate", num(70)}, {"govrate", num(10)},
                      {"jbrate", num(dec("0.21"))}, {"pyrate", num(dec("0.025"))}, {"wrate", num(1)}});
    insert(u"HEALTH", {{"line_no", "0002"}, {"healinsu", num(200)}, {"hrate", num(dec("4.91"))}});
    insert(u"HEALTH", {{"line_no", "0001"}, {"healinsu", num(100)}, {"hrate", num(dec("5.17"))},
                       {"sefrate", num(30)}, {"bossrate", num(60)}, {"govrate", num(10)},
                       {"hfamrate", num(dec("0.56"))}});
    const GradeTables g = load();
    const LaborRates l = g.laborRates();
    EXPECT_EQ(l.lrate, dec("11.5"));
    EXPECT_EQ(l.sefrate, Decimal(20));
    EXPECT_EQ(l.bossrate, Decimal(70));
    EXPECT_EQ(l.govrate, Decimal(10));
    EXPECT_EQ(l.jbrate, dec("0.21"));
    EXPECT_EQ(l.pyrate, dec("0.025"));
    EXPECT_EQ(l.wrate, Decimal(1));
    const HealthRates h = g.healthRates();
    EXPECT_EQ(h.hrate, dec("5.17"));
    EXPECT_EQ(h.sefrate, Decimal(30));
    EXPECT_EQ(h.bossrate, Decimal(60));
    EXPECT_EQ(h.govrate, Decimal(10));
    EXPECT_EQ(h.hfamrate, dec("0.56"));
}

// After load the answers come from memory: the station is gone, the tables dropped.
TEST_P(Grades, NoDatabaseAfterLoad)
{
    // The tables are loaded over a second connection, so it can be closed below while db is still
    // there to drop them.
    Database *own = station();
    ASSERT_TRUE(own);
    labor("0001", 28590, 715);
    health("0001", 28590);
    band(1, 28591, 28800, 28800);
    std::optional<GradeTables> g = GradeTables::load(*own);
    ASSERT_TRUE(g);
    for (const char *t : {"LABOR", "HEALTH", "RETLAB"})
        ASSERT_TRUE(db->dropTable(QString::fromLatin1(t)));
    // The false argument fetches the connection without opening it again if it is closed.
    QSqlDatabase::database(own->connectionName(), false).close();
    EXPECT_EQ(g->getlabinsu(Decimal(27470)), Decimal(28590));
    EXPECT_EQ(g->getlabprice(Decimal(28590)).amount, Decimal(715));
    // Two dependants read hcost2, stored as 2859 times 3. Further down, the wage 28600 falls in
    // the band paying 28800, and 6 % of that is 1728.
    EXPECT_EQ(g->gethealprice(Decimal(28590), 2).amount, Decimal(8577));
    EXPECT_EQ(g->getretlabor(Decimal(28600)).wage, Decimal(28800));
    EXPECT_EQ(g->getretprice(Decimal(28600), Decimal(6)).amount, Decimal(1728));
}

// The load has to give no tables at all when one of the three cannot be read, and its message has
// to name that table.
TEST_P(Grades, AMissingTableFailsTheLoad)
{
    ASSERT_TRUE(db->dropTable(u"RETLAB"));
    QString err;
    EXPECT_FALSE(GradeTables::load(*db, &err));
    EXPECT_TRUE(err.contains(QStringLiteral("RETLAB"))) << err.toStdString();
}

// Parameterised tests need an instantiation to run. The plain tests below take no backend and stay
// outside it.
QEVRA_BOTH_BACKENDS(Grades);

// The statutory arithmetic, exact to the dollar: each product rounded on its own.
TEST(StatutoryArithmetic, LabourShares)
{
    // Labour 11.5 % and employment 1 %, shares 20/70/10; the accident (0.21 %)
    // and wage-arrears (0.025 %) rates are the employer's alone.
    const LaborRates now{dec("11.5"), 20, 70, 10, dec("0.21"), dec("0.025"), 1};
    // Setting single rates to zero isolates the parts of a share. For 28590 the employee pays
    // 657.57, rounded to 658, for labour and 57.18, rounded to 57, for employment, together 715.
    // With the two rates the employer bears alone, 60 and 7 are added to 2501, giving 2568.
    const LaborRates premiumsOnly{dec("11.5"), 20, 70, 10, 0, 0, 1};
    const LaborRates labourOnly{dec("11.5"), 20, 70, 10, 0, 0, 0};
    const LaborRates employmentOnly{0, 20, 70, 10, 0, 0, 1};
    const LaborRates older{dec("10.5"), 20, 70, 10, dec("0.21"), dec("0.025"), 1};
    struct {
        int insured;
        LaborRates rates;
        int employee, employer, government;
    } cases[] = {
        {28590, premiumsOnly, 715, 2501, 358}, // the published shares of the lowest grade
        {28590, labourOnly, 658, 2301, 329},
        {28590, employmentOnly, 57, 200, 29},
        {45800, premiumsOnly, 1145, 4008, 573}, // 1,053 + 92; the top grade
        {28590, now, 715, 2568, 358},
        {30300, now, 758, 2723, 378},
        {720, older, 16, 60, 9}, // 15 + 1; 53 + 5 + 2 + 0; 8 + 1 (not 17 and 8)
    };
    for (const auto &c : cases) {
        const LaborShares s = laborShares(Decimal(c.insured), c.rates);
        EXPECT_EQ(s.employee, Decimal(c.employee)) << c.insured;
        EXPECT_EQ(s.employer, Decimal(c.employer)) << c.insured;
        EXPECT_EQ(s.government, Decimal(c.government)) << c.insured;
    }
}

TEST(StatutoryArithmetic, HealthPremiums)
{
    struct {
        int insured, allowance;
        HealthRates rates;
        int hcost, comcost;
    } cases[] = {
        {28590, 0, {dec("5.17"), 30, 60, 10, dec("0.56")}, 443, 1384},
        {45800, 0, {dec("5.17"), 30, 60, 10, dec("0.56")}, 710, 2216},
        {30300, 0, {dec("5.17"), 30, 60, 10, dec("0.57")}, 470, 1476},
        {900, 0, {dec("5.17"), 30, 60, 10, dec("0.56")}, 14, 44},  // 13.959 and 43.552 rounded
        {900, 10, {dec("5.17"), 30, 60, 10, dec("0.56")}, 4, 44},  // the allowance goes with every person
        {900, 20, {dec("5.17"), 30, 60, 10, dec("0.56")}, -6, 44},
    };
    for (const auto &c : cases) {
        const HealthPremiums p = healthPremiums(Decimal(c.insured), Decimal(c.allowance), c.rates);
        // The premium of one person is rounded first and then multiplied. For 28590 one person
        // pays 443.43, so 443, and five dependants make it 6 times 443 = 2658; rounding after the
        // multiplication would give 2661.
        for (int n = 0; n < 6; ++n)
            EXPECT_EQ(p.hcost[n], Decimal(c.hcost * (n + 1))) << c.insured << " with " << n;
        EXPECT_EQ(p.comcost, Decimal(c.comcost)) << c.insured;
    }
}
