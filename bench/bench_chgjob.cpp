// The batch grade change over 1,000 and 10,000 employees with five standing
// items each, on SQLite and, when QEVRA_TEST_PG names a server, on
// PostgreSQL: fill and grade step, then the save with the insurance and tax
// options. "selects" must stay flat between the sizes; the writes go in
// multi-row statements.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "personnel/chgjob.h"
#include "runtime/msgbox.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::personnel;

namespace {

// Store for the grade change: employees spread evenly over twenty grades, five standing items
// each, and the grade and amount tables they refer to. Employee 37 gets grade G17 and salaryb
// 43000.
struct Store : bench::BenchStore {

    Store(Backend backend, int employees) : BenchStore(backend, {"SALES", "SAITEM", "JOBSITEM", "JOBGRADE", "PAYMV", "SEQNO", "LABOR", "HEALTH", "RETLAB", "TAX"})
    {
        if (!db)
            return;
        const QString n = QString::number(employees - 1);
        // Takes the SQL by value because replace() edits the string in place. {N} is the last
        // index, not the count, since both series start at 0 and include their end.
        auto run = [&](QString sql) { db->exec(sql.replace(QStringLiteral("{N}"), n)); };
        const bool pg = backend == Backend::Postgres;
        // Both forms yield one column named i, so the statements below are the same for either
        // back end.
        const QString series = pg ? QStringLiteral("generate_series(0, {N}) i")
                                  : QStringLiteral("(WITH RECURSIVE e(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM e WHERE i < {N}) SELECT i FROM e)");
        const QString no = pg ? QStringLiteral("'E' || lpad(i::text, 5, '0')") : QStringLiteral("printf('E%05d', i)");
        const QString grade = pg ? QStringLiteral("'G' || lpad((i % 20)::text, 2, '0')") : QStringLiteral("printf('G%02d', i % 20)");
        run(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, deptno, kindno, jobno, salaryb, salarytype, people1, people2) "
                           "SELECT %1, 'N', 'D01', 'K1', %3, 26000 + (i % 20) * 1000, 1, i % 3, i % 4 FROM %2")
                .arg(no, series, grade));
        // One statement per item code; 10,000 employees end up with 50,000 SAITEM rows.
        for (const char *code : {"SAL", "BON", "LAB", "HEA", "TAX"})
            run(QStringLiteral("INSERT INTO \"SAITEM\" (salesno, sitemno, payprice) SELECT %1, '%3', 1000 FROM %2")
                    .arg(no, series, QString::fromLatin1(code)));
        // Makes G00 to G20, one more than the employees use, so that the highest grade held, G19,
        // still has one above it.
        for (int g = 0; g < 21; ++g) {
            const QString code = QStringLiteral("G%1").arg(g, 2, 10, QLatin1Char('0'));
            db->insertRow(u"JOBGRADE", {{QStringLiteral("jobno"), code}, {QStringLiteral("jobgrade"), code}});
            // The amount follows the same formula as salaryb above: G17 is 26000 + 17 * 1000 =
            // 43000. Change both together, or the employees no longer sit on their grade's amount.
            db->insertRow(u"JOBSITEM", {{QStringLiteral("tradeno"), QStringLiteral("J1")}, {QStringLiteral("sitemno"), QStringLiteral("SAL")},
                                        {QStringLiteral("kindno"), QStringLiteral("K1")}, {QStringLiteral("jobno"), code},
                                        {QStringLiteral("amount"), 26000 + g * 1000}});
        }
        // Comes before ANALYZE, so the statistics cover these tables as well.
        bench::gradeTables(*db);
        if (pg)
            run(QStringLiteral("ANALYZE"));
    }
};

// The item codes must be among those the store inserts into SAITEM and the salary item the one in
// JOBSITEM; a code changed on one side only would match no rows.
ChgJobSettings settings()
{
    ChgJobSettings s;
    s.baseItem = QStringLiteral("SAL");
    s.laborItem = QStringLiteral("LAB");
    s.healthItem = QStringLiteral("HEA");
    s.taxItem = QStringLiteral("TAX");
    s.paymvPrefix = QStringLiteral("P");
    s.healthCap = QStringLiteral("3");
    return s;
}

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_ChgJobFillAndStep(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    // One job serves all iterations; fill() is called again at the start of each.
    ChgJob job(*store->db, settings());
    qint64 selects = 0;
    for (auto _ : state) {
        // Reset in each iteration, so "selects" is the count of one fill and step, not a sum that
        // grows with the iterations.
        store->db->resetStatements();
        job.fill({}, QStringLiteral("SAL"));
        job.gradeStep(QStringLiteral("SAL"));
        selects = store->db->statements().select;
    }
    // Takes the rows the job really holds rather than the requested size, so an incomplete fill
    // would show in the counter.
    state.counters["employees"] = double(job.rows().size());
    state.counters["selects"] = double(selects);
    state.SetItemsProcessed(state.iterations() * qint64(job.rows().size()));
}

// Times save() alone. Every iteration first fills and steps the job again with the clock stopped,
// so that each save has a new step to write.
void BM_ChgJobSave(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    ChgJob job(*store->db, settings());
    qint64 selects = 0, total = 0;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        job.fill({}, QStringLiteral("SAL"));
        job.gradeStep(QStringLiteral("SAL"));
        state.ResumeTiming();
        // Reset after the fill and the step, so the counts below belong to the save only.
        store->db->resetStatements();
        // Once a save has failed, the short circuit skips the later ones; the failure is reported
        // after the loop.
        ok = ok && job.save(QStringLiteral("SAL"), true, true, QDate(2026, 12, 27)) == ChgJob::Save::Saved;
        selects = store->db->statements().select;
        total = store->db->statements().total();
    }
    if (!ok)
        state.SkipWithError("save failed");
    state.counters["employees"] = double(job.rows().size());
    state.counters["selects"] = double(selects);
    state.counters["statements"] = double(total);
    state.SetItemsProcessed(state.iterations() * qint64(job.rows().size()));
}

} // namespace

// With a fixed iteration count the library makes no trial runs to find one, each of which would
// call openStoreFor again.
BENCHMARK(BM_ChgJobFillAndStep)->Apply(bench::storeSizes)->Iterations(3)->Unit(benchmark::kMillisecond);
// The store is not rebuilt between the two iterations: the second fill reads what the first save
// left.
BENCHMARK(BM_ChgJobSave)->Apply(bench::storeSizes)->Iterations(2)->Unit(benchmark::kMillisecond);
