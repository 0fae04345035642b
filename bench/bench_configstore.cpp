// Reading a configuration store of 40,000 entries (the duplicate-name check
// must stay linear).
#include "runtime/configstore.h"

#include <benchmark/benchmark.h>

using namespace qevra;

namespace {

// Times ConfigStore::parse alone; the input is formatted once before the loop. Entries alternate
// between dates (even) and texts (odd), and all names differ, so the duplicate check has to get
// through all 40,000 without a hit.
void BM_ConfigStoreParse40000(benchmark::State &state)
{
    QList<ConfigStore::Entry> entries;
    for (int i = 0; i < 40000; ++i)
        entries.append({QStringLiteral("_xname%1").arg(i), i % 2 ? ConfigStore::Kind::Text : ConfigStore::Kind::Date,
                        i % 2 ? QStringLiteral("value %1").arg(i) : QStringLiteral("2023-05-21")});
    const QByteArray bytes = ConfigStore::format(entries);
    for (auto _ : state) {
        // A new list each time, so no iteration appends to an earlier result.
        QList<ConfigStore::Entry> out;
        QString error;
        if (!ConfigStore::parse(bytes, &out, &error))
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * entries.size());
}
BENCHMARK(BM_ConfigStoreParse40000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
