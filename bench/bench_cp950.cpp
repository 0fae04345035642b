// Width of mixed Chinese and ASCII text in CP950 bytes, over a large batch.
#include "runtime/cp950.h"

#include <benchmark/benchmark.h>

#include <QStringList>

// Builds 100,000 strings from six patterns of Chinese, full-width and ASCII text. The index at the
// end makes them all different: number 7 is "A00123457".
static QStringList batch()
{
    QStringList out;
    const QString parts[] = {QStringLiteral("王小明"), QStringLiteral("A0012345"),
                             QStringLiteral("台北市中正區重慶南路一段122號"),
                             QStringLiteral("Salary 薪資 2023/05"), QStringLiteral("ＡＢＣ全形"),
                             QStringLiteral("加班費 overtime")};
    for (int i = 0; i < 100000; ++i)
        out << parts[i % 6] + QString::number(i);
    return out;
}

// Sums the widths and hands the total to DoNotOptimize, so the compiler cannot drop the calls.
static void BM_ByteLength(benchmark::State &state)
{
    const QStringList texts = batch();
    for (auto _ : state) {
        long long total = 0;
        for (const QString &t : texts)
            total += qevra::cp950::byteLength(t);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_ByteLength);

// Pads to 20 bytes. The batch has texts on both sides of that width: "王小明0" takes 7 bytes, while
// the address takes 29 before its index.
static void BM_PadRight(benchmark::State &state)
{
    const QStringList texts = batch();
    for (auto _ : state) {
        for (const QString &t : texts)
            benchmark::DoNotOptimize(qevra::cp950::padRight(t, 20));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_PadRight);
