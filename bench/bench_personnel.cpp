// Re-pricing the standing items of a selection of employees: the tables are
// read once, then every employee is priced from memory. The counter
// "statements" stays the same whatever the number of employees.
#include "database/catalogue.h"
#include "database/database.h"
#include "personnel/batch.h"
#include "personnel/itempricer.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::personnel;

namespace {

QVariant num(long long v) { return QVariant::fromValue(Decimal(v)); }

// One store serves all sizes and only grows. The database is declared after the folder, so it is
// destroyed first and its file is closed before the folder is removed.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    int employees = 0;

    // Brings the store up to n employees. The rate tables are filled on the first call only, and
    // later calls add just the missing employees: going from 1,000 to 10,000 inserts 9,000.
    // Calling again with the same n adds nothing. The sizes have to come in rising order, because
    // rows are not taken away.
    void fill(int n)
    {
        if (!db) {
            db = Database::open(ConnectionSettings::sqlite(dir.path() + QStringLiteral("/zq.db")));
            for (const char *t : {"SALES", "SAITEM", "SITEM", "STERM", "JOBSITEM", "PAYEX", "LABOR", "HEALTH", "RETLAB", "TAX"})
                db->createTable(*findTable(QString::fromLatin1(t)));
            // One transaction for the whole fill; with a commit per row SQLite would have to sync
            // the file for each insert.
            db->transaction();
            // Eighteen grades from 28590 to 55110. The employees below use the same formula with i
            // % 18, so their insured wage hits a grade exactly; change both together. HEALTH does
            // the same with 50 grades.
            for (int i = 0; i < 18; ++i)
                db->insertRow(u"LABOR", {{QStringLiteral("laboinsu"), num(28590 + i * 1560)}, {QStringLiteral("laboprice"), num(700 + i * 40)}});
            for (int i = 0; i < 50; ++i) {
                QVariantMap m{{QStringLiteral("healinsu"), num(28590 + i * 3800)}};
                // Six cost columns, hcost and hcost1 to hcost5, as multiples of the first: 443,
                // 886 and so on up to 2658 in the lowest grade.
                for (int d = 0; d < 6; ++d)
                    m.insert(d ? QStringLiteral("hcost%1").arg(d) : QStringLiteral("hcost"), num((443 + i * 59) * (d + 1)));
                db->insertRow(u"HEALTH", m);
            }
            long long down = 1;
            for (int i = 0; i < 62; ++i) {
                const long long up = 1500 + i * 2400;
                db->insertRow(u"RETLAB", {{QStringLiteral("line_no"), num(i + 1)}, {QStringLiteral("paydown"), num(down)},
                                          {QStringLiteral("payup"), num(up)}, {QStringLiteral("retlabor"), num(up)}});
                // Bands join without gap or overlap: 1 to 1500, then 1501 to 3900. A wage of 28137
                // falls in 27901 to 30300.
                down = up + 1;
            }
            // Brackets 1,000 wide, from 0 to 299999, which covers the highest wage made below,
            // 147999. The twelve cost columns of a row hold the same amount.
            for (int i = 0; i < 300; ++i) {
                QVariantMap m{{QStringLiteral("line_no"), QStringLiteral("%1").arg(i + 1, 4, 10, QChar(u'0'))},
                              {QStringLiteral("taxdown"), num(i * 1000)}, {QStringLiteral("taxup"), num(i * 1000 + 999)}};
                for (int d = 0; d < 12; ++d)
                    m.insert(d ? QStringLiteral("tcost%1").arg(d) : QStringLiteral("tcost"), num(i * 10));
                db->insertRow(u"TAX", m);
            }
            for (const char *code : {"TAX", "RET"})
                db->insertRow(u"STERM", {{QStringLiteral("sitemno"), QString::fromLatin1(code)}, {QStringLiteral("setupmk"), false}});
            for (int i = 0; i < 40; ++i)
                db->insertRow(u"SITEM", {{QStringLiteral("sitemno"), QStringLiteral("X%1").arg(i, 2, 10, QChar(u'0'))}, {QStringLiteral("payprice"), num(100 + i)}});
            db->commit();
        }
        db->transaction();
        for (int i = employees; i < n; ++i) {
            const QString no = QStringLiteral("E%1").arg(i, 6, 10, QChar(u'0'));
            // Spreads the wages over 28000 to 147999 without random numbers, so runs are
            // comparable: i = 1 gets 28137, and i = 1000 wraps round to 45000.
            const long long wage = 28000 + (i * 137) % 120000;
            db->insertRow(u"SALES", {{QStringLiteral("salesno"), no}, {QStringLiteral("salaryb"), num(wage)},
                                     {QStringLiteral("laboinsu"), num(28590 + (i % 18) * 1560)},
                                     {QStringLiteral("healinsu"), num(28590 + (i % 50) * 3800)},
                                     {QStringLiteral("retlabor"), num(wage)}, {QStringLiteral("people1"), num(i % 4)},
                                     {QStringLiteral("people2"), num(i % 3)}});
            // Eight lines each, inserted without a price. The first six codes are those the flags
            // in BM_PriceSelection name; X01 and X02 are plain SITEM rows at 101 and 102.
            for (const char *code : {"SAL", "ATT", "LAB", "HEA", "TAX", "RET", "X01", "X02"})
                db->insertRow(u"SAITEM", {{QStringLiteral("salesno"), no}, {QStringLiteral("sitemno"), QString::fromLatin1(code)}});
        }
        db->commit();
        employees = n;
    }
};

// Lives until the program ends. The library calls a benchmark several times to settle its
// iteration count, and this way those calls find the store already filled.
Store &store()
{
    static Store s;
    return s;
}

} // namespace

static void BM_PriceSelection(benchmark::State &state)
{
    ScopedRunEnv env;
    // These codes must match the ones fill() writes to SAITEM and STERM, otherwise the lines would
    // not be priced as the items meant here.
    setNmark(u"", 290, u"SAL");
    setNmark(u"", 329, u"ATT");
    setNmark(u"", 353, u"LAB");
    setNmark(u"", 356, u"HEA");
    setNmark(u"", 359, u"TAX");
    setNmark(u"2", 121, u"0");
    setNmark(u"2", 360, u"RET");
    setNmark(u"2", 363, u"RCO");
    setNmark(u"2", 366, u"06.00");
    setNmark(u"2", 371, u"1");
    Store &s = store();
    s.fill(int(state.range(0)));
    qint64 statements = 0;
    // A round includes the reads as well as the pricing, so the time per employee falls as the
    // fixed cost is shared by more of them. Resetting the counter each round leaves the count of a
    // single round.
    for (auto _ : state) {
        s.db->resetStatements();
        auto tables = PricingTables::load(*s.db);
        auto pays = readPayData(*s.db, {});
        auto items = readStandingItems(*s.db, {});
        const StandingItemPricer pricer(*tables, PricingSettings::fromRun());
        for (const PayData &p : *pays) {
            // Pricing changes the lines, so it works on a list of its own and not on the one held
            // in the map.
            QList<ItemLine> lines = items->value(p.salesno);
            pricer.priceAll(lines, p, {});
            benchmark::DoNotOptimize(lines);
        }
        statements = s.db->statements().total();
    }
    state.counters["statements"] = double(statements);
    state.counters["employees"] = double(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Rising order, as fill() needs.
BENCHMARK(BM_PriceSelection)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
