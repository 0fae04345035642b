// Traditional/simplified mapping and code-page conversion of texts, and
// setdb_code over a table of 10,000 rows on either back end.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/session.h"
#include "output/setdbcode.h"
#include "runtime/cp950.h"
#include "runtime/textconv.h"

#include <benchmark/benchmark.h>

using namespace qevra;

namespace {

// Times text conversion first in memory, then as a job over a whole stored table. All three
// benchmarks draw on the same generated lines: the first maps them directly, the second sends
// their encoded bytes out and back, and the third loads them into WKMSG of a temporary store. Only
// the loops over state are timed, so making the texts and filling the table stay out of the
// figures.
constexpr int kTexts = 10000;

QStringList texts()
{
    QStringList out;
    for (int i = 0; i < kTexts; ++i)
        out << QStringLiteral("臺灣員工薪資計算%1號：發薪與勞健保").arg(i);
    return out;
}

void BM_ToSimplified(benchmark::State &state)
{
    const QStringList in = texts();
    for (auto _ : state)
        for (const QString &t : in)
            benchmark::DoNotOptimize(toSimplified(t));
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_ToSimplified)->Unit(benchmark::kMillisecond);

void BM_Big2GbAndBack(benchmark::State &state)
{
    QList<QByteArray> in;
    // Encoding happens ahead of the timed loop, so only the two conversions between code pages are
    // measured.
    for (const QString &t : texts())
        in << cp950::encode(t);
    for (auto _ : state)
        for (const QByteArray &b : in)
            benchmark::DoNotOptimize(gb2big(big2gb(b, true)));
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_Big2GbAndBack)->Unit(benchmark::kMillisecond);

void BM_SetDbCode(benchmark::State &state)
{
    const auto backend = db::Backend(state.range(0));
    if (!bench::backendAvailable(state, backend))
        return;
    QTemporaryDir dir;
    QString schema;
    auto db = bench::openBenchStore(backend, dir, schema);
    db->createTable(*db::findTable(u"WKMSG"));
    db->transaction();
    const QStringList in = texts();
    // Row 0 gets tradeno W000000 and row 9999 gets W009999. The memo joins a text with the one
    // after it; the modulo lets the last row wrap round to in[0] instead of reading past the list.
    for (int i = 0; i < kTexts; ++i)
        db->insertRow(u"WKMSG", {{QStringLiteral("tradeno"), QStringLiteral("W%1").arg(i, 6, 10, QLatin1Char('0'))},
                                 {QStringLiteral("wksub"), in[i]},
                                 {QStringLiteral("wkmemo"), in[i] + in[(i + 1) % kTexts]}});
    db->commit();
    db::DataSession session(*db);
    bool simplified = false;
    for (auto _ : state) {
        // Each round asks for the other code, so it finds text to change. Four iterations run GB,
        // BIG, GB, BIG.
        simplified = !simplified;
        if (!output::setdb_code(session, QStringLiteral("WKMSG"), simplified ? QStringLiteral("GB") : QStringLiteral("BIG")))
            state.SkipWithError("setdb_code failed");
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
    bench::dropBenchStore(db.get(), schema);
}
BENCHMARK(BM_SetDbCode)->Arg(int(db::Backend::Sqlite))->Arg(int(db::Backend::Postgres))->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
