// The allowance document print: the pay sheets of one document of 1,000
// employees (five lines each, one a deduction), built in one read and split
// per employee, the roster of the same document, its format print and the
// allowance period report over its lines; on SQLite and, when QEVRA_TEST_PG
// names a server, on PostgreSQL. The statements stay flat.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "payroll/wkpayformat.h"
#include "payroll/wkpayperiod.h"
#include "payroll/wkpayprints.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <benchmark/benchmark.h>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::payroll;

namespace {

// Times four reports over one allowance document, W1, held in a store whose size the second
// benchmark argument sets. The constructor loads employees, two pay items and five lines per
// employee with set-based inserts. Each benchmark opens that store, sets its selection outside the
// timed loop and calls one report function per round. The results are checked against what the
// load must give, so a failed or empty read ends up as an error and not as a fast time.
struct SheetStore : bench::BenchStore {
    SheetStore(Backend backend, int n) : BenchStore(backend, {"SALES", "SITEM", "DEPT", "JOBGRADE", "WKPAY", "WKPITEM", "SASIG"})
    {
        if (!db)
            return;
        const QString emp = bench::seriesSql(backend, QString::number(n - 1));
        // Five lines per employee: for n = 1000 the highest index is 4999.
        const QString lines = bench::seriesSql(backend, QString::number(5 * n - 1));
        const QString no = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i"), 5);
        // Integer division groups the lines by five: indexes 0 to 4 go to E00000 and 4999 goes to
        // E00999. Prefix and width must equal those of `no`, or the lines would belong to no
        // employee.
        const QString lineEmp = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i / 5"), 5);
        // The fifth line of each group is B01, stored below with itemtype '-'; the other four are
        // A01.
        const QString item = QStringLiteral("CASE WHEN i % 5 = 4 THEN 'B01' ELSE 'A01' END");
        db->transaction();
        db->exec(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, deptno, trantype, account) "
                                "SELECT %1, 'N', 'D1', 1, '0012345678' FROM %2").arg(no, emp));
        db->exec(QStringLiteral("INSERT INTO \"SITEM\" (sitemno, itemname, itemtype) VALUES ('A01', 'A', '+'), ('B01', 'B', '-')"));
        db->exec(QStringLiteral("INSERT INTO \"WKPAY\" (tradeno, givetype) VALUES ('W1', 1)"));
        // Amounts run from 1000 to 1006. As 7 is no multiple of 5, they shift between employees:
        // E00000 starts at 1000, E00001 at 1005.
        db->exec(QStringLiteral("INSERT INTO \"WKPITEM\" (tradeno, salesno, sitemno, payprice, tax, datadate) "
                                "SELECT 'W1', %1, %2, 1000 + i % 7, 10, '20260110' FROM %3").arg(lineEmp, item, lines));
        db->commit();
        if (backend == Backend::Postgres)
            db->exec(QStringLiteral("ANALYZE"));
    }
};

// Selects the whole document for the sheets and the roster: the upper bound E99999 lies above the
// last code, E00999 for 1,000 employees.
WkpaySelection all()
{
    WkpaySelection s;
    s.tradeno = QStringLiteral("W1");
    s.salesTo = QStringLiteral("E99999");
    return s;
}

void BM_PaySheets(benchmark::State &state)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    auto s = bench::openStoreFor<SheetStore>(state);
    if (!s)
        return;
    qint64 statements = 0;
    for (auto _ : state) {
        // Clears the count so that the counter shows one call's statements; comparing it at 100
        // and 1,000 employees tells whether it grows with the size.
        s->db->resetStatements();
        const auto sheets = wkpaySheets(*s->db, all(), 15);
        statements = s->db->statements().total();
        // Expects one sheet per employee. A missing result fails the test first, before its size
        // is read.
        if (!sheets || int(sheets->size()) != state.range(1))
            state.SkipWithError("sheets");
    }
    state.counters["statements"] = double(statements);
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

void BM_Roster(benchmark::State &state)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    auto s = bench::openStoreFor<SheetStore>(state);
    if (!s)
        return;
    for (auto _ : state) {
        const auto rows = wkpayRosterRows(*s->db, all());
        // The roster has one row per employee, whatever the number of lines.
        if (!rows || rows->rowCount() != state.range(1))
            state.SkipWithError("roster");
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

void BM_FormatPrint(benchmark::State &state)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    auto s = bench::openStoreFor<SheetStore>(state);
    if (!s)
        return;
    FormatPrint p;
    p.tradeno = QStringLiteral("W1");
    p.salesTo = QStringLiteral("E99999");
    // Lies above D1, the department of every employee.
    p.deptTo = QStringLiteral("ZZZZ");
    for (auto _ : state) {
        const auto rows = formatPrintRows(*s->db, p);
        // This print keeps a row for every line, so 100 employees must give 500 rows.
        if (!rows || rows->rowCount() != 5 * state.range(1))
            state.SkipWithError("format print");
    }
    state.SetItemsProcessed(state.iterations() * 5 * state.range(1));
}

void BM_PeriodReport(benchmark::State &state)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    auto s = bench::openStoreFor<SheetStore>(state);
    if (!s)
        return;
    AllowancePeriod p;
    // January 2026 takes in all lines, which are dated 20260110.
    p.from = QDate(2026, 1, 1);
    p.to = QDate(2026, 1, 31);
    p.salesTo = QStringLiteral("E99999");
    p.deptTo = QStringLiteral("ZZZZ");
    p.itemTo = QStringLiteral("ZZZZ");
    for (auto _ : state) {
        const auto rows = allowancePeriodRows(*s->db, p);
        // Asks only that some rows come back, with no exact count as in the other three.
        if (!rows || rows->rowCount() == 0)
            state.SkipWithError("period report");
    }
    // Counts the lines read, not the rows returned. The sheets and the roster count employees, so
    // their items per second are on another scale.
    state.SetItemsProcessed(state.iterations() * 5 * state.range(1));
}

} // namespace

// The product gives four runs: each back end, 0 or 1, with 100 and with 1,000 employees.
BENCHMARK(BM_FormatPrint)->ArgsProduct({{0, 1}, {100, 1000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeriodReport)->ArgsProduct({{0, 1}, {100, 1000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaySheets)->ArgsProduct({{0, 1}, {100, 1000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Roster)->ArgsProduct({{0, 1}, {100, 1000}})->Unit(benchmark::kMillisecond);
