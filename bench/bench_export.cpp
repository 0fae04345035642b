// Conversions of the preview: the 1,000-employee register of the sample
// layout (about 40 pages) to a spreadsheet, HTML, text and our own document,
// one preview page drawn, and the list engine over the same employees.
#include "output/docformat.h"
#include "output/eprint.h"
#include "output/export.h"
#include "output/layout.h"
#include "output/renderer.h"
#include "output/samples.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qevra::output;

namespace {
// Builds the 1,000 employees, the variables and the finished display list once, so the timed loops
// measure conversion and drawing, not sampling or layout. The two member initializers run before
// the constructor body, which needs rows and vars for the layout. The temporary directory lives as
// long as the object, so paths from file() stay usable in each benchmark.
struct Register {
    RowList rows = sampleEmployees(1000);
    QVariantHash vars = sampleVariables();
    DisplayList list;
    QTemporaryDir dir;
    Register()
    {
        Layout layout = *parseLayout(sampleLayoutJson());
        // Must be set before layoutReport: the detail height decides how many of the 1,000 rows
        // fit a page, so a change here moves the "pages" counter and the timings with it.
        layout.detail.height = 8.8;
        RenderEnv env;
        // The environment holds a pointer, not a copy; vars is a member and so outlives the layout
        // call.
        env.variables = &vars;
        list = layoutReport(layout, rows, env);
    }
    QString file(const char *name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};
Register &reg()
{
    // Built on the first call, which each benchmark makes ahead of its loop, and then shared by
    // reference.
    static Register r;
    return r;
}

void pages(benchmark::State &state, const Register &r)
{
    state.counters["pages"] = r.list.pageCount();
}
} // namespace

static void BM_RegisterToXlsx1000(benchmark::State &state)
{
    Register &r = reg();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeReportXlsx(r.list, r.file("r.xlsx"), 0, 0, nullptr));
    pages(state, r);
}
BENCHMARK(BM_RegisterToXlsx1000)->Unit(benchmark::kMillisecond);

static void BM_RegisterToHtml1000(benchmark::State &state)
{
    Register &r = reg();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeReportHtml(r.list, r.file("r.html"), 0, 0, nullptr));
    pages(state, r);
}
BENCHMARK(BM_RegisterToHtml1000)->Unit(benchmark::kMillisecond);

static void BM_RegisterToText1000(benchmark::State &state)
{
    Register &r = reg();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeReportText(r.list, r.file("r.txt"), 0, 0, nullptr));
    pages(state, r);
}
BENCHMARK(BM_RegisterToText1000)->Unit(benchmark::kMillisecond);

static void BM_RegisterDocumentSaveAndOpen1000(benchmark::State &state)
{
    Register &r = reg();
    for (auto _ : state) {
        // A new list for each round, so the load never starts from pages already read. The save
        // has to come first, because the load reads the file it has just written; the time covers
        // both.
        DisplayList back;
        saveDocument(r.list, r.file("r.qrd"));
        benchmark::DoNotOptimize(loadDocument(r.file("r.qrd"), &back));
    }
    pages(state, r);
}
BENCHMARK(BM_RegisterDocumentSaveAndOpen1000)->Unit(benchmark::kMillisecond);

// One page turn of the preview at 100 % on a 96-dpi screen.
static void BM_PreviewPageAt96Dpi(benchmark::State &state)
{
    Register &r = reg();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderPageImage(r.list, 1, 96));
}
BENCHMARK(BM_PreviewPageAt96Dpi)->Unit(benchmark::kMillisecond);

static void BM_EPrintEmployees1000(benchmark::State &state)
{
    Register &r = reg();
    for (auto _ : state) {
        EPrint e(r.rows);
        e.outputFile = r.file("list.xlsx");
        // An empty callback, so a call to open starts no viewer during the run.
        e.open = [](const QString &) {};
        e.getmark = [](int, int) { return QString(); };
        // Matches the four entries of cFldtype below; a column added there needs this number
        // changed as well.
        e.nfieldn = 4;
        e.cFldtype = {QStringLiteral(" ,0,0010,11,11,  ,員工代號,salesno"), QStringLiteral(" ,0,0010,11,11,  ,姓名,name"),
                      QStringLiteral(" ,0,0012,11,11,  ,部門,deptname"), QStringLiteral("S,0,0012,11,11,  ,本薪,amount")};
        e.ncontentline = 1;
        e.cSubmark = QStringLiteral("0");
        e.cEndprg = QStringLiteral("*");
        benchmark::DoNotOptimize(e.eprint());
    }
}
BENCHMARK(BM_EPrintEmployees1000)->Unit(benchmark::kMillisecond);
