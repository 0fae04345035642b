// One run of a small site script: what a window pays for its Scr_ script.
#include "runtime/script/scripthost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qevra;
using namespace qevra::script;

namespace {

void BM_ScriptRun(benchmark::State &state)
{
    QTemporaryDir prg;
    // The file name without .js is the name that host.run is given below.
    QFile f(QDir(prg.path()).filePath(QStringLiteral("Scr_bench.js")));
    if (!f.open(QIODevice::WriteOnly))
        return state.SkipWithError("no prg folder");
    // The loop gives 4950 and the lower-cased letter adds 1, so nA01 becomes 4951. Multiplying the
    // old nA01 by 0 reads the variable yet keeps the result the same in every run.
    f.write("var s = 0; for (var i = 0; i < 100; ++i) s += i; nA01 = s + nA01 * 0 + String('X').toLowerCase().length;");
    // Closing writes out the buffered text before the host looks for the script.
    f.close();
    ScriptHooks hooks;
    hooks.getmark = [](int, int) { return QString(); };
    hooks.get2mark = hooks.getmark;
    hooks.getNmark = [](const QString &, int, int) { return QString(); };
    // Built once outside the loop, so its construction is not part of the time per run.
    ScriptHost host(prg.path(), hooks);
    NamedValues values;
    values.set(QStringLiteral("nA01"), Decimal(1));
    Scopes scopes{&values};
    ScriptCall call;
    call.values = &scopes;
    for (auto _ : state)
        if (!host.run(QStringLiteral("Scr_bench"), call).ok())
            state.SkipWithError("script failed");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScriptRun)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
