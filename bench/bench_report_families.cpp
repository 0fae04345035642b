// Report families: 10,000 one-page payslips through the print-window frame
// (built one by one, padded to the block, the layout read once, laid out),
// and a 10,000-row register of the register family laid out and written to PDF.
#include "output/families/worktable.h"
#include "output/layout.h"
#include "output/renderer.h"
#include "output/reportwindow.h"
#include "output/samplereports.h"
#include "runtime/decimal.h"
#include "runtime/msgbox.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qevra;
using namespace qevra::output;

namespace {

QVariantHash globals()
{
    // A fixed date keeps the printed content the same from one day to the next.
    return {{QStringLiteral("_xtitle"), QStringLiteral("範例科技股份有限公司")},
            {QStringLiteral("_xtoday"), QDate(2026, 12, 26)}};
}

// 10,000 employees in 20 departments, money with two decimals.
RowList registerRows(int n)
{
    // The sample lends its field names, which set the order of the values appended below, and the
    // names of its first five rows, which are used in turn.
    const FamilySample s = sampleRegister();
    RowList rows(s.rows.fieldNames());
    for (int i = 0; i < n; ++i) {
        // Rows come out grouped by department: with n = 10000 rows 0 to 499 give d = 0 (D01), and
        // row 9999 gives 19 (D20).
        const int d = i * 20 / n;
        // Amounts are built from whole hundredths, so row 1 has 2800000 + 1337 units, which is
        // 28013.37. The product i * 1337 is an int and stays in range for n well past the 10,000
        // used here.
        rows.append({QStringLiteral("D%1").arg(d + 1, 2, 10, QChar(u'0')), QStringLiteral("部門%1").arg(d + 1),
                     QStringLiteral("E%1").arg(i + 1, 5, 10, QChar(u'0')), s.rows.value(i % 5, QStringLiteral("name")),
                     QVariant::fromValue(Decimal::fromUnits(2800000 + (i * 1337) % 4500000, 2)),
                     QVariant::fromValue(Decimal::fromUnits(150000 + i % 50000, 2)),
                     QVariant::fromValue(Decimal::fromUnits(80000 + i % 7000, 2))});
    }
    return rows;
}

} // namespace

static void BM_PayslipsThroughTheFrame10000(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    // The services keep only a pointer to this hash, so it must outlive the driver and the window.
    const QVariantHash g = globals();
    int pages = 0, slips = 0;
    ReportServices s;
    s.globals = &g;
    // Answers any mark query with zeros of the length asked for, so no settings store is needed.
    s.getmark = [](int, int len) { return QString(len, u'0'); };
    s.decimals = [](int) { return -1; };
    // Stands in for the printer: it adds up the pages and reports them as printed, so the time
    // covers building and layout but no output device.
    s.print = [&](const DisplayList &l, int, int) {
        pages += l.pageCount();
        return l.pageCount();
    };
    ReportDriver driver(s);
    ReportWindow w(QStringLiteral("pslips"), QStringLiteral("員工薪資單列印"), &driver);
    w.setBuilder([](const ReportSelection &) { return samplePayslipPlan(10000); });
    for (auto _ : state) {
        // The print hook adds to this variable, so it is cleared to count one run only.
        pages = 0;
        boxes.clear();
        w.run(mode::Print, 0, 0, QString());
        slips = w.lastRunCount();
    }
    state.counters["slips"] = slips;
    state.counters["pages"] = pages;
    // The driver is created anew for each repetition, so this counts the layout reads of that
    // repetition alone.
    state.counters["layout_reads"] = driver.layoutReads();
    state.counters["slips_per_s"] = benchmark::Counter(double(slips), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PayslipsThroughTheFrame10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

static void BM_Register10000(benchmark::State &state)
{
    const Layout layout = *loadLayout(QStringLiteral("qregister"), {});
    const RowList rows = registerRows(10000);
    QVariantHash vars = sampleRegister().values;
    const QVariantHash g = globals();
    RenderEnv env;
    env.variables = &vars;
    env.globals = &g;
    env.decimals = [](int pos) { return pos == 266 ? 2 : -1; };
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("register.pdf"));
    // Both variants lay the report out; the difference between their times is the cost of writing
    // the PDF.
    const bool pdf = state.range(0) == 1;
    int pages = 0;
    for (auto _ : state) {
        const DisplayList list = layoutReport(layout, rows, env);
        pages = pdf ? writePdf(list, file) : list.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Register10000)->Arg(0)->Arg(1)->ArgNames({"pdf"})->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
