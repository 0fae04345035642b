/*
 * Checks tax lookups against TAX rows stored on both database back ends. Each test writes bands
 * through the fixture, turns the stored rows into a TaxTable and compares the results of its
 * lookups with the expected tax and flags. A TaxTable holds what it read at load time, so bands
 * have to be stored before load() and a later change in the store does not reach it. The setting
 * "!" makes the table step aside and hands the amount back as the tax.
 */
#include "database/catalogue.h"
#include "database/tests/tablefixture.h"
#include "tax/taxlookup.h"

namespace qevra {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// Decimal to show readable values in failure messages.
inline void PrintTo(const Decimal &d, std::ostream *os) { *os << d.toString().toStdString(); }
} // namespace qevra

using namespace qevra;
using namespace qevra::tax;
using qevra::db::Database;

namespace {

using qevra::db::test::dec;
using qevra::db::test::num;

class Tax : public qevra::db::test::CatalogueStore {
protected:
    Tax() : CatalogueStore({"TAX"}) {}
    // A band whose tax for n dependants is base + n.
    void band(const char *line, int down, int up, int base)
    {
        // The column for no dependants is tcost without a digit: with base 200, tcost holds 200
        // and tcost7 holds 207.
        QVariantMap m{{"line_no", line}, {"taxdown", num(down)}, {"taxup", num(up)}};
        for (int n = 0; n < kTaxColumns; ++n)
            m.insert(n == 0 ? QStringLiteral("tcost") : QStringLiteral("tcost%1").arg(n), num(base + n));
        insert(u"TAX", m);
    }
    TaxTable load(QStringView setting = u"0")
    {
        QString err;
        std::optional<TaxTable> t = TaxTable::load(*db, setting, &err);
        EXPECT_TRUE(t) << err.toStdString();
        // After a failed load the test is already marked as failed; the "!" table, which needs no
        // TAX, lets it run on without reading an empty optional.
        return t ? *t : *TaxTable::load(*db, u"!");
    }
    struct Case {
        const char *what;
        const char *amount;
        int dependants;
        int tax;
        bool lastColumn = false, negative = false;
        const char *fill = "";   // what the caller reports: "gap", "above", "empty"
    };
    void check(const TaxTable &t, std::initializer_list<Case> cases)
    {
        for (const Case &c : cases) {
            const TaxResult r = t.lookup(dec(c.amount), c.dependants);
            EXPECT_EQ(r.tax, Decimal(c.tax)) << c.what;
            EXPECT_EQ(r.lastColumn, c.lastColumn) << c.what;
            EXPECT_EQ(r.negative, c.negative) << c.what;
            EXPECT_FALSE(r.tableSkipped) << c.what;
            // As a std::string the comparison is by text. The flag named must be set and the other
            // two clear; an empty fill wants all three clear.
            const std::string fill = c.fill;
            EXPECT_EQ(r.belowGap, fill == "gap") << c.what;
            EXPECT_EQ(r.aboveTable, fill == "above") << c.what;
            EXPECT_EQ(r.emptyTable, fill == "empty") << c.what;
        }
    }
};

} // namespace

TEST_P(Tax, Bands)
{
    band("0002", 2001, 3000, 200); // stored before its predecessor: line order counts
    band("0001", 1000, 2000, 100);
    band("0003", 3001, 4000, 300);
    // 2000.5 lies past 2000 and short of 2001, so it takes the 100 of the band below. Twelve
    // dependants use the column for eleven, 200 + 11 = 211, and -1 uses the column for none.
    check(load(), {
                      {"upper bound U", "2000", 0, 100},
                      {"U + 1", "2001", 0, 200},
                      {"U + 0.5, between bands", "2000.5", 0, 100, false, false, "gap"},
                      {"just below the next band", "3000.9999", 1, 201, false, false, "gap"},
                      {"above the last row", "4500", 3, 303, false, false, "above"},
                      {"below the first row", "999.99", 0, 0},
                      {"7 dependants", "2500", 7, 207},
                      {"11 dependants", "2500", 11, 211},
                      {"12 dependants", "2500", 12, 211, true, false},
                      {"-1 dependants", "2500", -1, 200, false, true},
                      {"above the table, 12 dependants", "9999999", 12, 311, true, false, "above"},
                  });
}

TEST_P(Tax, OverlapsAndEmptyTable)
{
    check(load(), {{"empty table", "2500", 2, 0, false, false, "empty"}});
    band("0002", 1000, 2000, 200);
    band("0001", 1500, 2500, 100);
    check(load(), {
                      {"in both: the lower line number", "1800", 0, 100},
                      {"in the second only", "1200", 0, 200},
                  });
}

TEST_P(Tax, TheSettingSkipsTheTable)
{
    band("0001", 1000, 2000, 100);
    const TaxTable t = load(u"!");
    EXPECT_TRUE(t.skipsTable());
    for (int dependants : {0, 3, 12, -1}) {
        const TaxResult r = t.lookup(dec("1500.25"), dependants);
        EXPECT_EQ(r.tax, dec("1500.25")) << dependants;
        EXPECT_TRUE(r.tableSkipped);
        EXPECT_FALSE(r.lastColumn || r.negative);
    }
    // Not read at all: a store without TAX loads with "!" and fails without.
    ASSERT_TRUE(db->dropTable(u"TAX"));
    EXPECT_TRUE(TaxTable::load(*db, u"!"));
    QString err;
    EXPECT_FALSE(TaxTable::load(*db, u"0", &err));
    EXPECT_TRUE(err.contains(QStringLiteral("TAX"))) << err.toStdString();
}

TEST_P(Tax, WithholdingLineAfterTheStationIsGone)
{
    Database *own = station();
    ASSERT_TRUE(own);
    band("0001", 45001, 46000, 1230);
    std::optional<TaxTable> t = TaxTable::load(*own, u"0");
    ASSERT_TRUE(t);
    ASSERT_TRUE(db->dropTable(u"TAX"));
    // With the table dropped and the connection closed, the line can only come from the rows in
    // memory: 45800 with 2 dependants gives 1230 + 2 = 1232.
    QSqlDatabase::database(own->connectionName(), false).close();
    const WithholdingLine line = withholdingLine(*t, Decimal(45800), 2);
    EXPECT_EQ(line.price, Decimal(1232));
    EXPECT_EQ(line.saleprice, Decimal(45800));
    EXPECT_EQ(line.tradeqty, Decimal(1));
    EXPECT_EQ(line.unit, QStringLiteral("月"));
    EXPECT_FALSE(line.result.lastColumn || line.result.negative || line.result.tableSkipped);
}

QEVRA_BOTH_BACKENDS(Tax);
