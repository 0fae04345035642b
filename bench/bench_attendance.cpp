// The attendance counter rebuild and the day-line sums over stores of 1,000
// and 10,000 employees with 22 day lines a month, one month (220,000 lines at
// 10,000) or one year (2.6 million), on SQLite and, when QEVRA_TEST_PG names
// a server, on PostgreSQL.
#include "attendance/counterrebuild.h"
#include "attendance/daylinesums.h"
#include "database/catalogue.h"
#include "bench/benchstore.h"
#include "database/database.h"
#include "runtime/msgbox.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::attendance;

namespace {

// Builds a store of employees and day lines in bulk and times two readers of it. BM_Rebuild runs
// the counter rebuild over the whole of 2025, however many months the store holds, while
// BM_DayLineSums reads January alone. Each benchmark opens its own store and takes the employee
// and line counts for its counters from it or from a first read. Day numbers run from 1 to this
// constant, so it must stay at 28 or below for the dates to exist in every month.
constexpr int kLinesPerMonth = 22;

struct Store : bench::BenchStore {
    int employees = 0;
    // Counted in the table after the fill rather than computed, so the counter shows what was
    // really stored; -1 means the count could not be read.
    qint64 lines = 0;

    Store(Backend backend, int employeeCount, int months) : BenchStore(backend, {"SALES", "WKDITEM", "TYM"}), employees(employeeCount)
    {
        if (!db)
            return;
        // The series start at 0, so the last number is one less than the count: 1,000 employees
        // are E00000 to E00999.
        const QString n = QString::number(employees - 1), m = QString::number(months), d = QString::number(kLinesPerMonth);
        // printf patterns hold '%': the counts go in by replace(), not arg().
        auto run = [&](QString sql) {
            // replace() changes the string in place, which is why the lambda takes its own copy of
            // the statement.
            db->exec(sql.replace(QStringLiteral("{N}"), n).replace(QStringLiteral("{M}"), m).replace(QStringLiteral("{D}"), d));
        };
        if (backend == Backend::Postgres) {
            run(QStringLiteral("INSERT INTO \"SALES\" (salesno, tyear, tmonth) SELECT 'E' || lpad(i::text, 5, '0'), 3, 1 "
                               "FROM generate_series(0, {N}) i"));
            // Each month gives an employee 22 * 0.125 = 2.75 sday and, from days 11 and 22, 2 *
            // 0.5 = 1 spday. PostgreSQL cannot multiply a boolean, hence the cast to int; in
            // SQLite a comparison already yields 0 or 1.
            run(QStringLiteral("INSERT INTO \"WKDITEM\" (salesno, tradedate, worktype, workday, ot1h, sday, spday) "
                               "SELECT 'E' || lpad(i::text, 5, '0'), '2025' || lpad(m::text, 2, '0') || lpad(d::text, 2, '0'), "
                               "'A', 1, (i % 4) * 0.5, 0.125, (d % 11 = 0)::int * 0.5 "
                               "FROM generate_series(0, {N}) i, generate_series(1, {M}) m, generate_series(1, {D}) d"));
            // Gives the planner statistics on the new rows before the first timed statement.
            run(QStringLiteral("ANALYZE"));
        } else {
            run(QStringLiteral("INSERT INTO \"SALES\" (salesno, tyear, tmonth) WITH RECURSIVE e(i) AS (SELECT 0 UNION ALL "
                               "SELECT i + 1 FROM e WHERE i < {N}) SELECT printf('E%05d', i), 3, 1 FROM e"));
            // Each recursive part adds one while its number is below the limit, so the limit
            // itself is the last value; the unconditioned join of the three then makes one row per
            // employee, month and day.
            run(QStringLiteral("INSERT INTO \"WKDITEM\" (salesno, tradedate, worktype, workday, ot1h, sday, spday) "
                               "WITH RECURSIVE e(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM e WHERE i < {N}), "
                               "mo(m) AS (SELECT 1 UNION ALL SELECT m + 1 FROM mo WHERE m < {M}), "
                               "dy(d) AS (SELECT 1 UNION ALL SELECT d + 1 FROM dy WHERE d < {D}) "
                               "SELECT printf('E%05d', i), printf('2025%02d%02d', m, d), 'A', 1, (i % 4) * 0.5, 0.125, "
                               "(d % 11 = 0) * 0.5 FROM e, mo, dy"));
        }
        lines = count("WKDITEM");
    }
    qint64 count(const char *table)
    {
        auto c = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(Database::quote(QString::fromLatin1(table))));
        return c && c->rowCount() ? c->value(0).toLongLong() : -1;
    }
};

// The bounds work as text: E sorts before E00000 and EZ after E99999, so every employee of the
// store falls between them.
CounterRebuild wholeYear()
{
    CounterRebuild r;
    r.fromEmployee = QStringLiteral("E");
    r.toEmployee = QStringLiteral("EZ");
    r.from = QDate(2025, 1, 1);
    r.to = QDate(2025, 12, 31);
    r.rebuild = true;
    r.updateDue = true;
    return r;
}

// Args: back end (0 SQLite, 1 PostgreSQL), employees, months of day lines.
void BM_Rebuild(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    auto store = bench::openStoreOf<Store>(state, bench::backendArg(state), int(state.range(1)), int(state.range(2)));
    if (!store)
        return;
    // The store is not refilled between rounds, so from the second round on the rebuild meets
    // counters it has already written.
    for (auto _ : state)
        benchmark::DoNotOptimize(rebuildCounters(*store->db, wholeYear()));
    state.counters["employees"] = double(store->employees);
    state.counters["lines"] = double(store->lines);
    state.SetItemsProcessed(state.iterations() * store->employees);
}

void BM_DayLineSums(benchmark::State &state)
{
    auto store = bench::openStoreOf<Store>(state, bench::backendArg(state), int(state.range(1)), int(state.range(2)));
    if (!store)
        return;
    state.counters["lines"] = double(store->lines);
    {
        // One untimed read comes first. It reports an error before any timing starts, supplies the
        // employee counter, and leaves the January lines already read once when the clock starts.
        QString err;
        auto probe = DayLineSums::read(*store->db, QStringLiteral("E"), QStringLiteral("EZ"), QDate(2025, 1, 1), QDate(2025, 1, 31), &err);
        if (!probe) {
            state.SkipWithError(err.toStdString().c_str());
            return;
        }
        state.counters["employees"] = double(probe->employees().size());
    }
    // DoNotOptimize keeps the compiler from dropping a result that nothing else uses.
    for (auto _ : state)
        benchmark::DoNotOptimize(DayLineSums::read(*store->db, QStringLiteral("E"), QStringLiteral("EZ"),
                                                   QDate(2025, 1, 1), QDate(2025, 1, 31)));
    state.SetItemsProcessed(state.iterations() * store->employees);
}

} // namespace

// The largest case is 10,000 * 12 * 22 = 2,640,000 lines. The fixed three iterations stop the
// library from choosing a count of its own.
BENCHMARK(BM_Rebuild)
    ->ArgNames({"pg", "employees", "months"})
    ->Args({0, 1000, 1})->Args({0, 10000, 1})->Args({0, 10000, 12})
    ->Args({1, 1000, 1})->Args({1, 10000, 1})->Args({1, 10000, 12})
    ->Iterations(3)->Unit(benchmark::kMillisecond);
// The read covers January only, so one month of lines is enough here.
BENCHMARK(BM_DayLineSums)
    ->ArgNames({"pg", "employees", "months"})
    ->Args({0, 10000, 1})->Args({1, 10000, 1})
    ->Iterations(5)->Unit(benchmark::kMillisecond);
