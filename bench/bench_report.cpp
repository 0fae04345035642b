// Report rendering: the 1,000-employee register of the sample layout
// (about 40 A4 pages) laid out, and laid out and written to PDF.
#include "output/layout.h"
#include "output/renderer.h"
#include "output/samples.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qevra::output;

namespace {
struct Register {
    Layout layout = *parseLayout(sampleLayoutJson());
    RowList rows = sampleEmployees(1000);
    QVariantHash vars = sampleVariables();
    RenderEnv env;
    Register()
    {
        // Roomier lines than the sample: 1,000 employees fill about 40 pages.
        layout.detail.height = 8.8;
        env.variables = &vars;
    }
};
Register &reg()
{
    static Register r;
    return r;
}
} // namespace

static void BM_LayoutRegister1000(benchmark::State &state)
{
    Register &r = reg();
    int pages = 0;
    for (auto _ : state) {
        const DisplayList list = layoutReport(r.layout, r.rows, r.env);
        pages = list.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LayoutRegister1000)->Unit(benchmark::kMillisecond);

// What xReport2 does for a PDF: count the pages, lay out again with the total, paint.
static void BM_RegisterToPdf1000(benchmark::State &state)
{
    Register &r = reg();
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("register.pdf"));
    int pages = 0;
    for (auto _ : state) {
        r.vars.insert(QStringLiteral("nTotpage"), layoutReport(r.layout, r.rows, r.env).pageCount());
        const DisplayList list = layoutReport(r.layout, r.rows, r.env);
        pages = writePdf(list, file);
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_RegisterToPdf1000)->Unit(benchmark::kMillisecond);
