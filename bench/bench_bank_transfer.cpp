// The salary transfer of 10,000 or 50,000 employees: the month's selection
// and the writer of bank 006; the roster window's totals over a year of pay
// records (twelve per employee). On SQLite and, when QEVRA_TEST_PG names a
// server, on PostgreSQL. The statements stay flat; work_MB is the batch's own
// memory.
#include "bank/selections.h"
#include "bank/transferpress.h"
#include "bench/benchdump.h"
#include "bench/benchmemory.h"
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::bank;

namespace {

// Store with n employees and twelve pay records for each, filled by two INSERT ... SELECT
// statements over generated number series, so that set-up sends no row from the client. Employee
// codes have five digits and record numbers seven, which holds the largest size here: 50,000
// employees and 600,000 records.
struct PayStore : bench::BenchStore {
    PayStore(Backend backend, int n) : BenchStore(backend, {"SALES", "PAY", "DEPT", "SASIG"})
    {
        // The base may have left db null; the fill would dereference it.
        if (!db)
            return;
        const QString emp = bench::seriesSql(backend, QString::number(n - 1));
        // Record i belongs to employee i / 12 and month i % 12 + 1, by integer division. Record 25
        // is employee 2 in February: pmonth '011502', tradedate '20260205'.
        const QString recs = bench::seriesSql(backend, QString::number(12 * n - 1));
        const QString no = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i"), 5);
        const QString recEmp = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i / 12"), 5);
        const QString recNo = bench::codeSql(backend, QStringLiteral("P"), QStringLiteral("i"), 7);
        // Both forms give a two-digit month. SQLite puts a '0' in front and keeps the last two
        // characters: '03' stays '03', '012' becomes '12'.
        const QString month = backend == Backend::Postgres ? QStringLiteral("'0115' || LPAD(CAST(i % 12 + 1 AS TEXT), 2, '0')")
                                                          : QStringLiteral("'0115' || substr('0' || (i % 12 + 1), -2)");
        const QString date = backend == Backend::Postgres ? QStringLiteral("'2026' || LPAD(CAST(i % 12 + 1 AS TEXT), 2, '0') || '05'")
                                                         : QStringLiteral("'2026' || substr('0' || (i % 12 + 1), -2) || '05'");
        db->transaction();
        db->exec(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, deptno, trantype, account, idno, accname, salarytype) "
                                "SELECT %1, 'N', 'D1', 1, '0012345678', 'A123456789', 'N', 1 FROM %2").arg(no, emp));
        db->exec(QStringLiteral("INSERT INTO \"PAY\" (tradeno, salesno, deptno, tamount, pmonth, tradedate, paymark) "
                                "SELECT %1, %2, 'D1', 30000 + i % 7, %3, %4, 0 FROM %5").arg(recNo, recEmp, month, date, recs));
        db->commit();
        // PostgreSQL has no planner statistics for rows just loaded until they are analysed; this
        // runs after the commit.
        if (backend == Backend::Postgres)
            db->exec(QStringLiteral("ANALYZE"));
    }
};

// Times salaryTransfer for one month out of the twelve in the store. Arguments are the back end (0
// SQLite, 1 PostgreSQL) and the number of employees. The counters keep the values of the last
// iteration.
void BM_SalaryTransfer(benchmark::State &state)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    auto s = bench::openStoreFor<PayStore>(state);
    if (!s)
        return;
    TransferForm f;
    // Matches the pmonth that PayStore writes for March, so one record in twelve is selected.
    f.month = QStringLiteral("011503");
    f.bank = QStringLiteral("006合作金庫");
    f.branch = QStringLiteral("0012");
    f.fileName = QDir::temp().filePath(QStringLiteral("qevra-bench-transfer.txt"));
    f.date = QDate(2026, 3, 5);
    TransferSettings set;
    set.comid = QStringLiteral("12345678");
    qint64 statements = 0;
    double work = 0;
    for (auto _ : state) {
        s->db->resetStatements();
        // Created right before the batch and read right after it, so the store's set-up stays out
        // of work_MB.
        bench::WorkMemory mem;
        const PressResult r = salaryTransfer(*s->db, f, set);
        work = mem.peakMegabytes();
        statements = s->db->statements().total();
        // Each employee has exactly one record in the month, so 10,000 employees must give 10,000
        // detail lines; any other count fails the run instead of reporting a time for the wrong
        // work.
        if (!r.written || r.outcome.details != state.range(1))
            state.SkipWithError(r.message.toStdString().c_str());
    }
    // The dump reads the file of the last iteration, so it has to come before the removal.
    bench::dumpFile(f.fileName, QStringLiteral("transfer-%1-%2.txt").arg(state.range(0) ? "pg" : "sqlite").arg(state.range(1)));
    QFile::remove(f.fileName);
    state.counters["statements"] = double(statements);
    state.counters["work_MB"] = work;
    state.counters["peak_MB"] = bench::processPeakMegabytes();
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

// Times rosterTotals over the whole year together with the reading of its result. The arguments
// are those of the transfer benchmark.
void BM_RosterYear(benchmark::State &state)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    auto s = bench::openStoreFor<PayStore>(state);
    if (!s)
        return;
    RosterSelection sel;
    // The records are dated the 5th of each month of 2026, so this range takes in all twelve per
    // employee.
    sel.from = QDate(2026, 1, 1);
    sel.to = QDate(2026, 12, 31);
    qint64 statements = 0;
    double work = 0;
    for (auto _ : state) {
        s->db->resetStatements();
        bench::WorkMemory mem;
        auto r = rosterTotals(*s->db, sel);
        // Twelve records must fold into one row per employee: 120,000 records give 10,000 rows.
        if (!r || r->rosters.empty() || r->rosters[0].rows->rowCount() != state.range(1)) {
            state.SkipWithError("roster");
        } else {
            // Every value of every row, as the layout asks for them.
            const output::RowSource &rows = *r->rosters[0].rows;
            const QStringList fields = rows.fieldNames();
            for (int i = 0; i < rows.rowCount(); ++i)
                for (const QString &field : fields)
                    benchmark::DoNotOptimize(rows.value(i, field));
            bench::dumpRows(rows, QStringLiteral("roster-%1-%2.txt").arg(state.range(0) ? "pg" : "sqlite").arg(state.range(1)));
        }
        // Counted after the values are read, so a statement run while reading rows would show up
        // too.
        statements = s->db->statements().total();
        r.reset();
        work = mem.peakMegabytes();
    }
    state.counters["statements"] = double(statements);
    state.counters["work_MB"] = work;
    state.counters["peak_MB"] = bench::processPeakMegabytes();
    // An item here is a pay record, not an employee, hence the factor of twelve.
    state.SetItemsProcessed(state.iterations() * state.range(1) * 12);
}

} // namespace

BENCHMARK(BM_SalaryTransfer)->ArgsProduct({{0, 1}, {1000, 10000, 50000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RosterYear)->ArgsProduct({{0, 1}, {1000, 10000, 50000}})->Unit(benchmark::kMillisecond);
