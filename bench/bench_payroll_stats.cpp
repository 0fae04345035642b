// The annual income statistics (pytpay) over stores of 1,000 and 10,000
// employees with 12 pay records of 20 lines each (16 additions, one of them
// an item left out of the annual income, and 4 deductions), and 10 % of the
// employees with separately paid allowance lines and piece work every month.
// Time to the work table, and to the PDF of rpytpaye; the statements issued
// (the same at both sizes). SQLite, and PostgreSQL when QEVRA_TEST_PG names a server.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "output/layout.h"
#include "output/cursorrows.h"
#include "output/renderer.h"
#include "payroll/paystats.h"
#include "payroll/paystatswindows.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

using namespace qevra;
using namespace qevra::db;

namespace {

// Gives a FROM item whose single column carries the passed name, so the INSERT statements can use
// i, m or l the same way on both databases. Listing two of them, as in "FROM I, M", crosses them:
// 1000 employees by 12 months gives 12000 rows.
QString series(Backend b, const char *name, int from, int to)
{
    if (b == Backend::Postgres)
        return QStringLiteral("generate_series(%1, %2) %3").arg(from).arg(to).arg(QLatin1String(name));
    // The first SELECT yields its row before any bound is tested, so from must not exceed to;
    // series(5, 4) would still give 5 here but no row from generate_series. The derived table gets
    // its own alias, "it" for column i.
    return QStringLiteral("(WITH RECURSIVE s(v) AS (SELECT %1 UNION ALL SELECT v + 1 FROM s WHERE v < %2) SELECT v AS %3 FROM s) %3t")
        .arg(from)
        .arg(to)
        .arg(QLatin1String(name));
}

struct Store : bench::BenchStore {
    // Counts PAYITEMA and PAYITEMB rows only, not the separately paid or piece work lines. For
    // 1000 employees that is 192000 + 48000 = 240000.
    qint64 lines = 0;
    Store(Backend backend, int employees) : BenchStore(backend, {"SALES", "DEPT", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SITEM", "STERM", "WKPAY", "WKPITEM", "QTY", "QTITEM"})
    {
        // Without a database nothing is filled and lines stays 0.
        if (!db)
            return;
        const QString emp = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i"), 5);
        // i * 12 + m is unique for each employee and month: employee 0 takes 1 to 12, employee 1
        // takes 13 to 24. Pay headers and their item lines are built from this same expression,
        // which is what joins them.
        const QString pay = bench::codeSql(backend, QStringLiteral("P"), QStringLiteral("i * 12 + m"), 7);
        const QString date = bench::codeSql(backend, QStringLiteral("2023"), QStringLiteral("m"), 2) + QStringLiteral(" || '05'");
        const QString month = bench::codeSql(backend, QStringLiteral("0112"), QStringLiteral("m"), 2);
        // The space in "i % 20" matters: written as %20 it would be a place marker to
        // QString::arg. The same goes for "i % 10" in the statements further down.
        const QString dept = bench::codeSql(backend, QStringLiteral("D"), QStringLiteral("i % 20"), 2);
        const QString I = series(backend, "i", 0, employees - 1), M = series(backend, "m", 1, 12);
        // A failed statement ends the program, since timings over a half-filled store would mean
        // nothing.
        auto run = [&](const QString &sql) {
            if (!db->exec(sql))
                qFatal("%s: %s", qPrintable(sql), qPrintable(db->lastError()));
        };
        run(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, esalesname, deptno) SELECT %1, 'N' || i, 'Name ' || i, %2 FROM %3")
                .arg(emp, dept, I));
        run(QStringLiteral("INSERT INTO \"DEPT\" (deptno, deptname) SELECT %1, 'Dept' FROM %2")
                .arg(bench::codeSql(backend, QStringLiteral("D"), QStringLiteral("i"), 2), series(backend, "i", 0, 19)));
        // The amounts agree with the lines inserted below: 16 additions of 1000 make 16000, 4
        // deductions of 100 make 400, and 15600 remains. Change them together with the line counts
        // or prices.
        run(QStringLiteral("INSERT INTO \"PAY\" (tradeno, salesno, tradedate, pmonth, deptno, amounta, amountb, amount, tamount) "
                           "SELECT %1, %2, %3, %4, %5, 16000, 400, 15600, 15600 FROM %6, %7")
                .arg(pay, emp, date, month, dept, I, M));
        for (const bool deductions : {false, true}) {
            const int n = deductions ? 4 : 16;
            const QString code = bench::codeSql(backend, deductions ? QStringLiteral("B") : QStringLiteral("A"), QStringLiteral("l"), 2);
            run(QStringLiteral("INSERT INTO \"SITEM\" (sitemno, itemtype) SELECT %1, '%2' FROM %3")
                    .arg(code, deductions ? QStringLiteral("-") : QStringLiteral("+"), series(backend, "l", 1, n)));
            // Only the last code of each group gets ytotmark 1, that is l = 16 for the additions
            // and l = 4 for the deductions. These numbers must follow n.
            run(QStringLiteral("INSERT INTO \"STERM\" (sitemno, ytotmark) SELECT %1, CASE WHEN l = %2 THEN 1 ELSE 0 END FROM %3")
                    .arg(code)
                    .arg(deductions ? 4 : 16)
                    .arg(series(backend, "l", 1, n)));
            run(QStringLiteral("INSERT INTO %1 (tradeno, salesno, tradedate, pmonth, sitemno, price) SELECT %2, %3, %4, %5, %6, %7 FROM %8, %9, %10")
                    .arg(deductions ? QStringLiteral("\"PAYITEMB\"") : QStringLiteral("\"PAYITEMA\""), pay, emp, date, month, code,
                         deductions ? QStringLiteral("100") : QStringLiteral("1000"), I, M, series(backend, "l", 1, n)));
            lines += qint64(employees) * 12 * n;
        }
        // A tenth of the employees: separately paid lines and piece work every month.
        const QString sep = bench::codeSql(backend, QStringLiteral("W"), QStringLiteral("i"), 6);
        const QString qty = bench::codeSql(backend, QStringLiteral("Q"), QStringLiteral("i"), 6);
        // One header per chosen employee, shared by that employee's twelve monthly lines; 1000
        // employees give 100 headers and 1200 lines.
        run(QStringLiteral("INSERT INTO \"WKPAY\" (tradeno, givetype) SELECT %1, 2 FROM %2 WHERE i % 10 = 0").arg(sep, I));
        run(QStringLiteral("INSERT INTO \"WKPITEM\" (tradeno, salesno, datadate, sitemno, payprice) SELECT %1, %2, %3, 'A01', 500 FROM %4, %5 "
                           "WHERE i % 10 = 0")
                .arg(sep, emp, date, I, M));
        run(QStringLiteral("INSERT INTO \"QTY\" (tradeno, givetype) SELECT %1, 2 FROM %2 WHERE i % 10 = 0").arg(qty, I));
        // 3 pieces at 40.35 come to 121.05, an amount with a fraction, unlike the whole amounts of
        // the pay lines.
        run(QStringLiteral("INSERT INTO \"QTITEM\" (tradeno, salesno, tradedate, qitemno, tradeqty, saleprice) SELECT %1, %2, %3, 'K1', 3, 40.35 "
                           "FROM %4, %5 WHERE i % 10 = 0")
                .arg(qty, emp, date, I, M));
        // Gives the PostgreSQL planner statistics on the rows just loaded, so its plans do not
        // depend on whether autovacuum has already come by.
        if (backend == Backend::Postgres)
            run(QStringLiteral("ANALYZE"));
    }
};

payroll::stats::StatsSettings settings()
{
    payroll::stats::StatsSettings s;
    s.dateMode = datetext::Mode::TaiwanEra;
    s.withDeductions = true;
    s.pieceDecimals = 2;
    return s;
}

// Shared body of both benchmarks. Opening the store and loading the layout stay outside the timed
// loop; the report, and with pdf the rendering too, are inside it.
void annualIncome(benchmark::State &state, bool pdf)
{
    auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    payroll::ensurePayStatsResources();
    // Year 112 of the Taiwan era is 2023, the year of the generated dates. The code range spans
    // employee numbers up to 99999, so it takes in both store sizes.
    const payroll::stats::AnnualIncomeInput in{112, QStringLiteral("E00000"), QStringLiteral("E99999"), 1, 1};
    const payroll::stats::StatsSettings set = settings();
    const auto layout = output::loadLayout(QStringLiteral("rpytpaye"), {});
    // Checked for the work table run as well, so a missing layout skips both benchmarks.
    if (!layout) {
        state.SkipWithError("no layout rpytpaye");
        return;
    }
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("rpytpaye.pdf"));
    int rows = 0, pages = 0;
    qint64 statements = 0;
    for (auto _ : state) {
        // Reset in each pass, so the total read after the report covers one report and not the sum
        // of the passes, and leaves out the rendering.
        store->db->resetStatements();
        payroll::stats::StatsReport r = payroll::stats::annualIncome(*store->db, in, set);
        statements = store->db->statements().total();
        rows = r.table.rowCount();
        if (pdf) {
            QVariantHash vars = r.values;
            const QVariantHash g;
            output::RenderEnv env;
            // env only points at vars and g, so both must live until writePdf returns.
            env.variables = &vars;
            env.globals = &g;
            output::CursorRows source(r.table);
            pages = output::writePdf(output::layoutReport(*layout, source, env), file);
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["employees"] = double(state.range(1));
    state.counters["pay_lines"] = double(store->lines);
    state.counters["rows"] = rows;
    state.counters["statements"] = double(statements);
    if (pdf)
        state.counters["pages"] = pages;
}

void BM_AnnualIncomeWorkTable(benchmark::State &state) { annualIncome(state, false); }
void BM_AnnualIncomePdf(benchmark::State &state) { annualIncome(state, true); }

} // namespace

// Four combinations, each database with each size. A single iteration is timed per run, and the
// two repetitions show how far the times spread.
BENCHMARK(BM_AnnualIncomeWorkTable)
    ->ArgsProduct({{0, 1}, {1000, 10000}})
    ->ArgNames({"pg", "employees"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);
BENCHMARK(BM_AnnualIncomePdf)
    ->ArgsProduct({{0, 1}, {1000, 10000}})
    ->ArgNames({"pg", "employees"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
