// A user-defined format of 23 columns over 150 salary items, evaluated for
// one pay record: the register's cost per row.
#include "admin/formats.h"
#include "runtime/runenv.h"

#include <benchmark/benchmark.h>

using namespace qevra;
using namespace qevra::admin;

namespace {

void BM_Format23ColumnsPerRow(benchmark::State &state)
{
    ScopedRunEnv env;
    QStringList codes;
    // Two digits are a minimum width, not a limit: the codes run from A00 through A99 to A149.
    for (int i = 0; i < 150; ++i)
        codes << QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
    ReportFormat f;
    f.repno = QStringLiteral("0001");
    // Rule k is stored at index k - 1: k = 1 gives "nA01 + nA51" and k = 20 gives "nA20 + nA70".
    for (int k = 1; k <= 20; ++k)
        f.frule[k - 1] = QStringLiteral("nA%1 + nA%2").arg(k, 2, 10, QLatin1Char('0')).arg(k + 50);
    // Index 20 is column 21. These last three rules refer only to columns before their own, so a
    // left-to-right evaluation finds each value ready.
    f.frule[20] = QStringLiteral("nCol1+nCol2+nCol3+nCol4+nCol5+nCol6+nCol7+nCol8+nCol9+nCol10");
    f.frule[21] = QStringLiteral("ROUND(nCol21*_X/30, 0)");
    f.frule[22] = QStringLiteral("nCol21 - nCol22");
    FormatProblem p;
    auto ev = FormatEvaluator::prepare(f, codes, FormatEvaluator::Registers, &p);
    if (!ev) {
        state.SkipWithError("format refused");
        return;
    }
    ev->setValue(QStringLiteral("_X"), Value(Decimal(36000)));
    for (auto _ : state) {
        ev->clearItems();
        // Fills every fifth code, A00 to A145, so 30 of the 150 items have a value, from 12345.00
        // to 12345.29.
        for (int i = 0; i < 30; ++i)
            ev->setItem(codes[i * 5], Decimal::fromUnits(1234500 + i, 2));
        benchmark::DoNotOptimize(ev->evaluate(&p));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Format23ColumnsPerRow)->Iterations(100000)->Unit(benchmark::kMicrosecond);

} // namespace
