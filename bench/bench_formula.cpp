// A 10-term formula evaluated against a store of 300 names.
#include "runtime/formula/formula.h"

#include <benchmark/benchmark.h>

using namespace qevra;

namespace {

// Fills the store on the first call only and hands out the same object afterwards, so a name set
// by one benchmark stays for the next. With two decimals, nA000 is 10000.00 and nA010 is 10013.70.
NamedValues &store()
{
    static NamedValues values;
    if (values.count() == 0)
        for (int i = 0; i < 300; ++i)
            values.set(QStringLiteral("nA%1").arg(i, 3, 10, QLatin1Char('0')),
                       Decimal::fromUnits(1000000 + i * 137, 2));
    return values;
}

const QString kTenTerms = QStringLiteral(
    "(nA001+nA010+nA011+nA105)/240/2*8 + nA200*1.5 - nA299 + ROUND(nA150/30,0) + nA077*_N - nA003");

void BM_Formula10Terms(benchmark::State &state)
{
    NamedValues &v = store();
    // The formula also uses _N, which store() does not provide, so it has to be set here before
    // evaluation.
    v.set(QStringLiteral("_N"), Decimal(2));
    const Scopes scopes{&v};
    // Compiled ahead of the loop, which leaves only the evaluation in the time.
    const formula::Formula f = formula::Formula::compile(kTenTerms);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.number(scopes));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Formula10Terms)->Iterations(1000000)->Unit(benchmark::kNanosecond);

// The same through the one-shot form: the text is looked up in the cache each time.
void BM_Formula10TermsByText(benchmark::State &state)
{
    NamedValues &v = store();
    v.set(QStringLiteral("_N"), Decimal(2));
    const Scopes scopes{&v};
    for (auto _ : state)
        benchmark::DoNotOptimize(formula::evaluateNumber(kTenTerms, scopes));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Formula10TermsByText)->Iterations(1000000)->Unit(benchmark::kNanosecond);

void BM_FormulaCompile(benchmark::State &state)
{
    for (auto _ : state) {
        // Emptied in each round so that no earlier compilation of the same text can be reused; the
        // clearing itself counts in the time.
        formula::clearCache();
        benchmark::DoNotOptimize(formula::Formula::compile(kTenTerms));
    }
}
BENCHMARK(BM_FormulaCompile);

} // namespace
