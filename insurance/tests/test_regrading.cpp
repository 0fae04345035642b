/*
 * Checks the regrading of insured amounts without its window. A load reads the selected employees,
 * grades them through the tables or formulas and returns rows plus notes on special cases. The
 * caller ticks and corrects those rows, and a save writes the chosen groups back to SALES and
 * SAITEM. Since rows are a snapshot, the tests also cover what happens when the store changes
 * between load and save.
 */
#include "database/database.h"
#include "insurance/regrading.h"
#include "insurance/tests/regradefixture.h"
#include "testsupport/refusewrite.h"

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;

namespace {

class Regrade : public InsuranceStore {
protected:
    // The self-contribution code carries trailing blanks on purpose: it still has to match the
    // item stored as S01. A dependant cap of "0" does not stop dependants from being charged, as
    // the health premium for E2 shows.
    RegradeSettings settings() const
    {
        RegradeSettings s;
        s.labItem = QStringLiteral("L01");
        s.healItem = QStringLiteral("H01");
        s.taxItem = QStringLiteral("T01");
        s.retItem = QStringLiteral("R01");
        s.compItem = QStringLiteral("R02");
        s.selfItem = QStringLiteral("S01   ");
        s.dependantCap = QStringLiteral("0");
        s.retRate = Decimal(6);
        s.taxSetting = QStringLiteral("0");
        return s;
    }
    // The pointer refers into the load's rows and is valid only while they stay in place. It is
    // null for an employee who was not loaded.
    const RegradeRow *row(const RegradeLoad &l, const char *no)
    {
        for (const RegradeRow &r : l.rows)
            if (r.salesno == QLatin1String(no))
                return &r;
        return nullptr;
    }
};

TEST_P(Regrade, GradesEveryEmployeeFromTheTablesAndKeepsTheOldItems)
{
    // E2 is inserted ahead of E1 so that the order of the result has to come from the load.
    employee("E2", 30000, {{"people2", dv(1)}, {"laboinsu", dv(11100)}});
    employee("E1", 28000, {{"people1", dv(1)}});
    employee("E3", 0, {});                                      // base pay 0
    employee("E4", 40000, {{"oldmk", dv(1)}});                 // old scheme
    employee("E5", 28000, {{"leftdate", QDate(2026, 1, 31)}}); // left
    employee("E6", 28000, {{"npaytype", true}});               // unpaid leave
    item("E2", "L01", 250);
    item("E2", "S01", 77);
    item("E2", "T01", 12);
    const RegradeLoad l = Regrading::load(*db, {}, settings());
    ASSERT_TRUE(l.error.isEmpty()) << l.error.toStdString();
    // Six employees are stored; the one who left and the one on unpaid leave are not loaded.
    ASSERT_EQ(l.rows.size(), 4u);
    EXPECT_EQ(l.rows[0].salesno, QStringLiteral("E1"));
    const RegradeRow *e2 = row(l, "E2");
    EXPECT_EQ(e2->laboinsu, Decimal(11100));
    EXPECT_EQ(e2->labprice, Decimal(250));
    EXPECT_EQ(e2->newlab, Decimal(30300));
    EXPECT_EQ(e2->newlabp, Decimal(735));
    EXPECT_EQ(e2->newheal, Decimal(30300));
    // The employee's own share of 367 plus one for the dependant makes 734.
    EXPECT_EQ(e2->newhealp, Decimal(367 * 2));                 // with one dependant
    EXPECT_EQ(e2->newretl, Decimal(30300));
    EXPECT_EQ(e2->newretlp, Decimal(1818));                    // 30,300 x 6%
    EXPECT_EQ(e2->newretlfp, Decimal(77));                     // the old self-contribution
    EXPECT_EQ(e2->newtaxp, Decimal(900));
    EXPECT_EQ(row(l, "E1")->newtaxp, Decimal(0));
    // Base pay 0 means no grade at all, not the lowest one.
    const RegradeRow *e3 = row(l, "E3");
    EXPECT_EQ(e3->newlab, Decimal(0));
    EXPECT_EQ(e3->newheal, Decimal(0));
    EXPECT_EQ(e3->newretl, Decimal(0));
    EXPECT_EQ(e3->newlabp, Decimal(0));
    // Under the old scheme the pension grade is still worked out, but the contribution is 0 where
    // 6% would give 1,818.
    const RegradeRow *e4 = row(l, "E4");
    EXPECT_EQ(e4->newretl, Decimal(30300));
    EXPECT_EQ(e4->newretlp, Decimal(0));
    EXPECT_EQ(e4->newtaxp, Decimal(900));
    for (const RegradeRow &r : l.rows)
        EXPECT_FALSE(r.ckmark);
}

TEST_P(Regrade, FormulasReadEachEmployeesOwnItemsAndTheTaxFormulaIsTheTaxUnderBang)
{
    employee("E1", 30000);
    employee("E2", 30000);
    item("E1", "A01", 28000);
    RegradeSelection sel;
    // In a formula, nA01 stands for the amount of the employee's item A01, so E1 is graded on
    // 28,000 and not on the base pay of 30,000.
    sel.labFormula = QStringLiteral("nA01");
    sel.taxFormula = QStringLiteral("nA01/100");
    RegradeLoad l = Regrading::load(*db, sel, settings());
    ASSERT_EQ(l.rows.size(), 2u);
    EXPECT_EQ(l.rows[0].salarybl, Decimal(28000));
    EXPECT_EQ(l.rows[0].newlab, Decimal(28800));
    EXPECT_EQ(l.rows[1].salarybl, Decimal(0));                 // not the first employee's amount
    // An amount of 0 that comes from a formula still lands on the grade 11,100, unlike an employee
    // whose base pay is 0.
    EXPECT_EQ(l.rows[1].newlab, Decimal(11100));
    EXPECT_EQ(l.rows[0].newtaxp, Decimal(0));                  // 280 looked up: first band
    RegradeSettings bang = settings();
    bang.taxSetting = QStringLiteral("!");
    l = Regrading::load(*db, sel, bang);
    // The formula gives 28,000 / 100 = 280. Under "!" that is the tax itself; otherwise it is the
    // amount looked up in the tax table.
    EXPECT_EQ(l.rows[0].newtaxp, Decimal(280));
    sel.taxFormula.clear();
    l = Regrading::load(*db, sel, bang);
    EXPECT_EQ(l.rows[0].newtaxp, Decimal(0));                  // "!" with a blank formula
}

TEST_P(Regrade, TheLoadNamesCappedNegativeOffTableAndFailedEmployees)
{
    employee("E1", 28000, {{"people2", dv(5)}});
    employee("E2", 28000, {{"people2", dv(-1)}});
    employee("E3", 90000);                                     // above the pension table
    employee("E4", 28000);
    RegradeSettings s = settings();
    s.dependantCap = QStringLiteral("3");
    RegradeLoad l = Regrading::load(*db, {}, s);
    ASSERT_EQ(l.rows.size(), 4u);
    // The load is captured by reference, so the counts below follow l when it is assigned again.
    auto named = [&](const char *no) {
        return std::count_if(l.notes.begin(), l.notes.end(), [&](const QString &n) { return n.startsWith(QLatin1String(no)); });
    };
    EXPECT_EQ(named("E1"), 1);
    EXPECT_EQ(named("E2"), 1);
    EXPECT_EQ(named("E3"), 1);
    EXPECT_EQ(named("E4"), 0);
    // Five dependants are cut to three, so 350 is charged four times, once for the employee.
    EXPECT_EQ(l.rows[0].newhealp, Decimal(350 * 4));            // three dependants charged
    RegradeSelection bad;
    // No employee has an item X99, so this formula fails for E4 as well, who had no note before.
    bad.healFormula = QStringLiteral("nX99 + 1");
    l = Regrading::load(*db, bad, s);
    EXPECT_EQ(named("E4"), 1);
    EXPECT_EQ(l.rows[3].newheal, Decimal(0));
    // One failing formula empties the labour value too, although the labour grading itself had no
    // fault in it.
    EXPECT_EQ(l.rows[3].newlab, Decimal(0));                    // the employee's new values stay empty
}

TEST_P(Regrade, TheSelectionBoundsEmployeesAndDepartments)
{
    employee("A1", 28000);
    employee("B1", 28000, {{"deptno", "D02"}});
    employee("B2", 28000);
    employee("C1", 28000);
    RegradeSelection sel;
    // The empty lower department bound leaves that side open. A1 falls below the employee range,
    // and B1 is inside it but belongs to D02.
    sel.salesFrom = QStringLiteral("B1");
    sel.salesTo = QStringLiteral("C1");
    sel.deptTo = QStringLiteral("D01");
    const RegradeLoad l = Regrading::load(*db, sel, settings());
    ASSERT_EQ(l.rows.size(), 2u);
    EXPECT_EQ(l.rows[0].salesno, QStringLiteral("B2"));
    EXPECT_EQ(l.rows[1].salesno, QStringLiteral("C1"));
    sel.salesFrom = QStringLiteral("X");
    EXPECT_TRUE(Regrading::load(*db, sel, settings()).rows.empty());
}

TEST_P(Regrade, SaveWritesTheTickedGroupsIntoExistingRowsOnly)
{
    employee("E1", 29000);
    employee("E2", 29000);
    item("E1", "L01", 1);
    item("E1", "R01", 1);
    item("E1", "R02", 1);
    item("E1", "T01", 1);
    item("E2", "L01", 1);
    RegradeLoad l = Regrading::load(*db, {}, settings());
    ASSERT_EQ(l.rows.size(), 2u);
    l.rows[0].ckmark = true;
    // The save writes the row's value as corrected, not a fresh 1,818, and the opposite item
    // follows it with -1,234.
    l.rows[0].newretlp = Decimal(1234);                        // the clerk's correction
    l.rows[0].salaryb = Decimal(5);                            // changes nothing
    // Counted before the save, to show that an item an employee does not have is never inserted.
    const int items = count("SAITEM");
    RegradeGroups g;
    g.labor = g.pension = true;
    EXPECT_TRUE(Regrading::save(*db, l.rows, g, settings()).isEmpty());
    EXPECT_EQ(stored("SALES", "laboinsu", "E1"), Decimal(30300));
    EXPECT_EQ(stored("SALES", "retlabor", "E1"), Decimal(30300));
    EXPECT_EQ(stored("SALES", "healinsu", "E1"), Decimal(0));   // group not ticked
    // The base pay in the row is for display and grading; the edited 5 does not reach the employee
    // record.
    EXPECT_EQ(stored("SALES", "salaryb", "E1"), Decimal(29000));
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "L01"), Decimal(735));
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "R01"), Decimal(1234));
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "R02"), Decimal(-1234));
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "T01"), Decimal(1));
    EXPECT_EQ(stored("SALES", "laboinsu", "E2"), Decimal(0));   // not ticked
    EXPECT_EQ(stored("SAITEM", "payprice", "E2", "L01"), Decimal(1));
    EXPECT_EQ(count("SAITEM"), items);
}

TEST_P(Regrade, AFailedItemWriteLeavesSalesUntouched)
{
    employee("E1", 29000);
    item("E1", "L01", 1);
    RegradeLoad l = Regrading::load(*db, {}, settings());
    ASSERT_EQ(l.rows.size(), 1u);
    l.rows[0].ckmark = true;
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"SAITEM\"")));   // another station emptied it
    ASSERT_TRUE(db::test::refuseWrites(*db, QStringLiteral("saitem_refuse"), QStringLiteral("SAITEM"), {QStringLiteral("UPDATE")}));
    // Only updates are refused, so the item can still be inserted. The rows are loaded again so
    // that they match the store before the save.
    item("E1", "L01", 1);
    l = Regrading::load(*db, {}, settings());
    l.rows[0].ckmark = true;
    EXPECT_FALSE(Regrading::save(*db, l.rows, RegradeGroups::all(), settings()).isEmpty());
    // The failed item update leaves the employee's insured amount at its old value, so the two
    // tables cannot disagree.
    EXPECT_EQ(stored("SALES", "laboinsu", "E1"), Decimal(0));
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "L01"), Decimal(1));
}

TEST_P(Regrade, TheStatementsOfTheLoadStayFlat)
{
    for (int i = 0; i < 3; ++i)
        employee(QStringLiteral("E%1").arg(i).toLatin1().constData(), 28000);
    // The inserts above count as statements too, so the counter is cleared just before the load.
    db->resetStatements();
    Regrading::load(*db, {}, settings());
    const db::StatementCounts few = db->statements();
    // The added employees differ in pay and each has an item of its own, so any query made per
    // employee would raise the count.
    for (int i = 3; i < 40; ++i) {
        const QByteArray no = QStringLiteral("E%1").arg(i).toLatin1();
        employee(no.constData(), 28000 + i);
        item(no.constData(), "A01", i);
    }
    db->resetStatements();
    const RegradeLoad l = Regrading::load(*db, {}, settings());
    EXPECT_EQ(l.rows.size(), 40u);
    // Forty employees cost exactly as many statements as three.
    EXPECT_EQ(db->statements(), few);
    EXPECT_LE(few.select, 8);
}

// Inverting works on the rows in memory alone, so this test needs no store.
TEST(RegradeTicks, InvertingTicksKeepsEmployeeOrder)
{
    std::vector<RegradeRow> rows(4);
    for (int i = 0; i < 4; ++i)
        rows[size_t(i)].salesno = QStringLiteral("E%1").arg(i + 1);
    rows[0].ckmark = rows[2].ckmark = true;
    Regrading::invertTicks(rows);
    EXPECT_FALSE(rows[0].ckmark);
    EXPECT_TRUE(rows[1].ckmark);
    EXPECT_FALSE(rows[2].ckmark);
    EXPECT_TRUE(rows[3].ckmark);
}

} // namespace

// The instantiation also covers tests of this suite defined further down, since they are expanded
// only when the program starts.
QEVRA_UI_BOTH_BACKENDS(Regrade);

namespace {

// An employee another station removed after the load gets no write; the
// others are saved.
TEST_P(Regrade, AnEmployeeDeletedSinceTheLoadIsSkipped)
{
    employee("E1", 29000);
    employee("E2", 29000);
    item("E1", "L01", 1);
    item("E2", "L01", 1);
    // Only the labour item has a code here, yet the save is asked for all groups; the blank codes
    // must not make it fail.
    RegradeSettings s;
    s.labItem = QStringLiteral("L01");
    RegradeLoad l = Regrading::load(*db, {}, s);
    ASSERT_EQ(l.rows.size(), 2u);
    l.rows[0].ckmark = l.rows[1].ckmark = true;
    // Removing E1 after the load leaves a ticked row that no longer has anything behind it.
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"SALES\" WHERE salesno = 'E1'")));
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"SAITEM\" WHERE salesno = 'E1'")));
    // Skipping a removed employee is not reported as an error.
    EXPECT_TRUE(Regrading::save(*db, l.rows, RegradeGroups::all(), s).isEmpty());
    EXPECT_EQ(stored("SALES", "laboinsu", "E2"), Decimal(30300));
    EXPECT_EQ(stored("SAITEM", "payprice", "E2", "L01"), Decimal(735));
    // The counts show that the save does not bring the removed employee or item back.
    EXPECT_EQ(count("SALES"), 1);
    EXPECT_EQ(count("SAITEM"), 1);
}

} // namespace
