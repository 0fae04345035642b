// The statutory lookups after one load: a million calls of each, over tables
// of the size the authorities publish (18 labour grades, 50 health grades,
// 62 pension bands, 300 tax bands), with wages spread over the tables.
#include "database/catalogue.h"
#include "database/database.h"
#include "insurance/gradelookup.h"
#include "tax/taxlookup.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::insurance;
using namespace qevra::tax;

namespace {

constexpr int kCalls = 1000000;

// Wraps the number as a Decimal, so the rows are written with the project's exact type rather than
// a floating-point value.
QVariant num(long long v)
{
    return QVariant::fromValue(Decimal(v));
}
// Zero padding makes text order agree with number order: 2 becomes 0002, which sorts before 0010.
QString line4(int n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QChar(u'0'));
}

// Members are destroyed in reverse order, so db closes its file before dir removes the directory.
// Keep dir declared first.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::optional<GradeTables> grades;
    std::optional<TaxTable> tax;
    std::vector<Decimal> wages; // 1024 wages from 0 to 250,000, some with cents

    Store()
    {
        db = Database::open(ConnectionSettings::sqlite(dir.path() + QStringLiteral("/zq.db")));
        for (const char *t : {"LABOR", "HEALTH", "RETLAB", "TAX"})
            db->createTable(*findTable(QString::fromLatin1(t)));
        db->transaction();
        for (int i = 0; i < 18; ++i) {
            // The two formulas join without overlap: the first seven grades run from 11100 to
            // 26100, the rest from 28590 to 44190, so the amounts rise throughout.
            const long long insured = i < 7 ? 11100 + i * 2500 : 28590 + (i - 7) * 1560;
            db->insertRow(u"LABOR", {{QStringLiteral("line_no"), line4(i + 1)}, {QStringLiteral("laboinsu"), num(insured)},
                                     {QStringLiteral("laboprice"), num(insured / 40)}});
        }
        for (int i = 0; i < 50; ++i) {
            const long long insured = 28590 + i * 3800;
            QVariantMap m{{QStringLiteral("line_no"), line4(i + 1)}, {QStringLiteral("healinsu"), num(insured)}};
            // The unnumbered column is n = 0, followed by hcost1 to hcost5. The division truncates
            // before the multiplication: 28590 gives 443, so the six columns are exact multiples,
            // 443 up to 2658.
            for (int n = 0; n < 6; ++n)
                m.insert(n ? QStringLiteral("hcost%1").arg(n) : QStringLiteral("hcost"), num(insured * 155 / 10000 * (n + 1)));
            db->insertRow(u"HEALTH", m);
        }
        long long down = 1;
        for (int i = 0; i < 62; ++i) {
            // Bands are closed and leave no gap, since each starts one above the end of the last:
            // 1 to 1500, 1501 to 3900, and so on. The final band is set by hand and runs from
            // 145501 to 150000.
            const long long up = i == 61 ? 150000 : 1500 + i * 2400;
            db->insertRow(u"RETLAB", {{QStringLiteral("line_no"), num(i + 1)}, {QStringLiteral("paydown"), num(down)},
                                      {QStringLiteral("payup"), num(up)}, {QStringLiteral("retlabor"), num(up)}});
            down = up + 1;
        }
        for (int i = 0; i < 300; ++i) {
            // Each band is 1000 wide including both ends: 84501 to 85500 first, 383501 to 384500
            // last. Wages below 84501 therefore lie under the first row.
            const long long low = 84501 + i * 1000;
            QVariantMap m{{QStringLiteral("line_no"), line4(i + 1)}, {QStringLiteral("taxdown"), num(low)},
                          {QStringLiteral("taxup"), num(low + 999)}};
            for (int n = 0; n < kTaxColumns; ++n)
                m.insert(n ? QStringLiteral("tcost%1").arg(n) : QStringLiteral("tcost"), num(2000 + i * 50 - n * 100));
            db->insertRow(u"TAX", m);
        }
        db->commit();
        // The tables are loaded once, after the commit; the lookups below work on these loaded
        // objects.
        grades = GradeTables::load(*db);
        tax = TaxTable::load(*db, u"0");
        // The units are hundredths: i = 1 gives 24450, which is 244.50, and i = 1023 gives
        // 249612.00. Only wages with i % 3 equal to 1 end in 50 cents.
        for (int i = 0; i < 1024; ++i)
            wages.push_back(Decimal::fromUnits((i * 244LL) * 100 + (i % 3) * 50, 2));
    }
};

// Built on the first call and then shared by all benchmarks here, so the tables are created and
// filled once.
Store &store()
{
    static Store s;
    return s;
}

// Calls one lookup per iteration with the next wage. The callable is a template parameter, so the
// compiler can inline it and the time is mostly the lookup's own.
template <typename F>
void run(benchmark::State &state, F &&call)
{
    // Fetching the wages before the loop also builds the store, which keeps that work off the
    // clock.
    const std::vector<Decimal> &w = store().wages;
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division: 1024 & 1023 is 0 again. It depends on wages
        // holding exactly 1024 entries, a power of two. DoNotOptimize keeps the unused result from
        // being removed.
        benchmark::DoNotOptimize(call(w[i & 1023]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Times a full reload of both sets of tables from the database; the results are dropped, and the
// objects held in the store stay as they are.
static void BM_Load(benchmark::State &state)
{
    Store &s = store();
    for (auto _ : state) {
        benchmark::DoNotOptimize(GradeTables::load(*s.db));
        benchmark::DoNotOptimize(TaxTable::load(*s.db, u"0"));
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

static void BM_Getlabinsu(benchmark::State &state)
{
    run(state, [&](const Decimal &w) { return store().grades->getlabinsu(w); });
}
static void BM_Gethealinsu(benchmark::State &state)
{
    run(state, [&](const Decimal &w) { return store().grades->gethealinsu(w); });
}
static void BM_Getlabprice(benchmark::State &state)
{
    run(state, [&](const Decimal &w) { return store().grades->getlabprice(w).amount; });
}
static void BM_Gethealprice(benchmark::State &state)
{
    int n = 0;
    // The second argument cycles through 1 to 5 and 0, so successive calls vary both the wage and
    // the count.
    run(state, [&](const Decimal &w) { return store().grades->gethealprice(w, ++n % 6).amount; });
}
static void BM_Getretlabor(benchmark::State &state)
{
    run(state, [&](const Decimal &w) { return store().grades->getretlabor(w).wage; });
}
static void BM_Getretwage(benchmark::State &state)
{
    run(state, [&](const Decimal &w) { return store().grades->getretwage(w).wage; });
}
static void BM_Getretprice(benchmark::State &state)
{
    // Made once outside the loop, so building the rate is not part of the measured call.
    const Decimal rate(6);
    run(state, [&](const Decimal &w) { return store().grades->getretprice(w, rate).amount; });
}
static void BM_ChargedDependants(benchmark::State &state)
{
    int n = 0;
    // The wage is ignored here; only the count matters, and it cycles through 1 to 7 and 0.
    run(state, [&](const Decimal &) { return chargedDependants(++n % 8, u"3").charged; });
}
static void BM_TaxLookup(benchmark::State &state)
{
    int n = 0;
    // The second argument runs through 1 to 11 and 0, independently of the wage index.
    run(state, [&](const Decimal &w) { return store().tax->lookup(w, ++n % 12).tax; });
}
static void BM_WithholdingLine(benchmark::State &state)
{
    // The count stays at 2, so only the wage varies between calls.
    run(state, [&](const Decimal &w) { return withholdingLine(*store().tax, w, 2).price; });
}
// A fixed iteration count replaces the library's own choice, so every lookup is timed over the
// same million calls.
BENCHMARK(BM_Getlabinsu)->Iterations(kCalls);
BENCHMARK(BM_Gethealinsu)->Iterations(kCalls);
BENCHMARK(BM_Getlabprice)->Iterations(kCalls);
BENCHMARK(BM_Gethealprice)->Iterations(kCalls);
BENCHMARK(BM_Getretlabor)->Iterations(kCalls);
BENCHMARK(BM_Getretwage)->Iterations(kCalls);
BENCHMARK(BM_Getretprice)->Iterations(kCalls);
BENCHMARK(BM_ChargedDependants)->Iterations(kCalls);
BENCHMARK(BM_TaxLookup)->Iterations(kCalls);
BENCHMARK(BM_WithholdingLine)->Iterations(kCalls);
