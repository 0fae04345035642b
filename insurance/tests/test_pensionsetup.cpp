/*
 * Checks against a database store how pension wages are proposed, priced and saved.
 * PensionSetup::load builds rows from the employees and the grade table; the cases hand those rows
 * to PensionSetup::save and read SALES and SAITEM back. Load and save get the same settings, since
 * these decide which items are written. The last case reaches the same two items through Regrading
 * instead, with its own settings, rows and groups.
 */
#include "database/database.h"
#include "insurance/pensionsetup.h"
#include "insurance/regrading.h"
#include "insurance/tests/regradefixture.h"

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;

namespace {

class Pension : public InsuranceStore {
protected:
    // A rate of 6 means six percent: the band that holds 28000 has its top at 28800, and 28800 * 6
    // / 100 = 1728. With addedOn set, a save also writes the negated amount to compItem; otherwise
    // that item keeps its value.
    PensionSettings settings(bool addedOn) const
    {
        PensionSettings s;
        s.rate = Decimal(6);
        s.retItem = QStringLiteral("R01");
        s.compItem = QStringLiteral("R02");
        s.addedOn = addedOn;
        return s;
    }
    // Returns nullptr when the employee is not in the load. The callers dereference the result at
    // once, so ask just for employees known to be loaded. The pointer leads into l.rows and must
    // not outlive it.
    const PensionRow *row(const PensionSetupLoad &l, const char *no)
    {
        for (const PensionRow &r : l.rows)
            if (r.salesno == QLatin1String(no))
                return &r;
        return nullptr;
    }
};

TEST_P(Pension, ProposesWagesFromTheTableAndSavesSalesAndItems)
{
    employee("E1", 28000, {{"datadate", QDate(2025, 3, 1)}});                 // graded on base pay
    employee("E2", 0, {{"retlabor", dv("0.5")}});                              // under the first band
    employee("E3", 90000, {{"retaccno", "ACC"}});                              // above the table
    employee("E4", 28000, {{"oldmk", dv(1)}, {"oldtyear", dv("3.5")}});        // old scheme
    employee("E5", 28000, {{"leftdate", QDate(2027, 1, 1)}});                  // leaving later: dropped
    employee("E6", 0);                                                         // 0 and 0
    item("E3", "R01", 5);
    item("E3", "R02", 5);
    item("E4", "R01", 5);
    const PensionSetupLoad l = PensionSetup::load(*db, {}, settings(true));
    ASSERT_TRUE(l.error.isEmpty()) << l.error.toStdString();
    // A leaving date is enough to drop E5, so five of the six employees remain.
    ASSERT_EQ(l.rows.size(), 5u);
    EXPECT_EQ(row(l, "E1")->retlabor, Decimal(28800));
    EXPECT_EQ(row(l, "E1")->payprice, Decimal(1728));
    EXPECT_EQ(row(l, "E2")->retlabor, Decimal(150));
    EXPECT_EQ(row(l, "E2")->payprice, Decimal(9));
    // 90000 is cut to the top wage of the table, 30300, which gives the 1818 (30300 * 6 / 100)
    // found after the save.
    EXPECT_EQ(row(l, "E3")->retlabor, Decimal(30300));
    EXPECT_EQ(row(l, "E4")->payprice, Decimal(0));
    EXPECT_EQ(row(l, "E4")->oldtyear, D("3.5"));
    EXPECT_EQ(row(l, "E6")->retlabor, Decimal(0));
    EXPECT_EQ(row(l, "E6")->payprice, Decimal(0));
    ASSERT_EQ(l.notes.size(), 1);
    EXPECT_TRUE(l.notes[0].startsWith(QStringLiteral("E3"))) << l.notes[0].toStdString();

    // Counted before the save so that the later count shows the added rows alone: E3 has both
    // items already and is updated, E4 is passed over.
    const int items = count("SAITEM");
    EXPECT_TRUE(PensionSetup::save(*db, l.rows, settings(true)).isEmpty());
    EXPECT_EQ(stored("SALES", "retlabor", "E1"), Decimal(28800));
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "R01"), Decimal(1728));        // added
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "R02"), Decimal(-1728));
    EXPECT_EQ(stored("SAITEM", "payprice", "E3", "R01"), Decimal(1818));        // updated
    EXPECT_EQ(stored("SAITEM", "payprice", "E3", "R02"), Decimal(-1818));
    EXPECT_EQ(stored("SAITEM", "payprice", "E4", "R01"), Decimal(5));           // old scheme: untouched
    EXPECT_EQ(stored("SALES", "oldtyear", "E4"), D("3.5"));
    EXPECT_EQ(stored("SAITEM", "payprice", "E6", "R01"), Decimal(0));
    EXPECT_EQ(count("SAITEM"), items + 2 * 3);                                 // E1, E2, E6
    const auto added = db->query(QStringLiteral("SELECT datadate FROM \"SAITEM\" WHERE salesno = 'E1' AND sitemno = 'R01'"));
    ASSERT_TRUE(added && added->rowCount());
    EXPECT_EQ(added->value(0).toString(), QStringLiteral("20250301"));
}

TEST_P(Pension, IncludedContributionsLeaveTheCompensatingItemAlone)
{
    employee("E1", 28000);
    item("E1", "R02", 5);
    const PensionSetupLoad l = PensionSetup::load(*db, {}, settings(false));
    ASSERT_EQ(l.rows.size(), 1u);
    EXPECT_TRUE(PensionSetup::save(*db, l.rows, settings(false)).isEmpty());
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "R02"), Decimal(5));
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "R01"), Decimal(1728));
    EXPECT_TRUE(PensionSetup::save(*db, {}, settings(false)).isEmpty());       // an empty grid writes nothing
}

TEST_P(Pension, ATypedWageGetsTheAmountOfItsBand)
{
    const PensionSetupLoad l = PensionSetup::load(*db, {}, settings(true));
    // No employee is stored, yet the load still brings the grades that amountFor needs.
    ASSERT_TRUE(l.grades);
    EXPECT_TRUE(l.rows.empty());
    // The amount comes from the top of the band, 28800, not from the typed wage: 20000 * 6 / 100
    // would be 1200. The 1 in the next call stands for the old scheme, whose amount is zero.
    EXPECT_EQ(PensionSetup::amountFor(*l.grades, Decimal(20000), 0, settings(true)), Decimal(1728));
    EXPECT_EQ(PensionSetup::amountFor(*l.grades, Decimal(20000), 1, settings(true)), Decimal(0));
}

TEST_P(Pension, ReGradingAnOldSchemeEmployeeWritesZeroIntoBothPensionItems)
{
    employee("E1", 29000, {{"oldmk", dv(1)}});
    item("E1", "R01", 5);
    item("E1", "R02", -5);
    RegradeSettings s;
    s.retItem = QStringLiteral("R01");
    s.compItem = QStringLiteral("R02");
    s.retRate = Decimal(6);
    RegradeLoad l = Regrading::load(*db, {}, s);
    ASSERT_EQ(l.rows.size(), 1u);
    EXPECT_EQ(l.rows[0].newretlp, Decimal(0));
    l.rows[0].ckmark = true;
    RegradeGroups g;
    g.pension = true;
    EXPECT_TRUE(Regrading::save(*db, l.rows, g, s).isEmpty());
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "R01"), Decimal(0));
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "R02"), Decimal(0));
    // The old scheme zeroes the amounts but not the wage: 29000 is above the band ending at 28800,
    // so 30300 is stored.
    EXPECT_EQ(stored("SALES", "retlabor", "E1"), Decimal(30300));
}

} // namespace

QEVRA_UI_BOTH_BACKENDS(Pension);
