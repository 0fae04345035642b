// The re-grading load over stores of 1,000 and 10,000 employees with five
// standing items each and a labour formula over their items, on SQLite and,
// when QEVRA_TEST_PG names a server, on PostgreSQL. Time per employee
// (items_per_second) and the statements of one load ("statements") should
// stay flat between the two sizes.
#include "database/catalogue.h"
#include "bench/benchstore.h"
#include "database/database.h"
#include "insurance/regrading.h"
#include "runtime/msgbox.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::insurance;

namespace {

struct Store : bench::BenchStore {
    Store(Backend backend, int employees) : BenchStore(backend, {"SALES", "SAITEM", "SITEM", "LABOR", "HEALTH", "RETLAB", "TAX"})
    {
        if (!db)
            return;
        // The last index, not the count: 1,000 employees are numbered 0 to 999.
        const QString n = QString::number(employees - 1);
        // The text is taken by value because replace changes it in place. {N} is filled in last,
        // after arg has put the series text into the statement.
        auto run = [&](QString sql) { db->exec(sql.replace(QStringLiteral("{N}"), n)); };
        const bool pg = backend == Backend::Postgres;
        const QString series = bench::seriesSql(backend, QStringLiteral("{N}"));
        const QString no = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i"), 5);
        // Pay runs from 26000 to 45500 in steps of 500, people1 from 0 to 2 and people2 from 0 to
        // 3, so the employees do not all look alike to the load.
        run(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, deptno, salaryb, people1, people2) "
                           "SELECT %1, 'N', 'D01', 26000 + (i % 40) * 500, i % 3, i % 4 FROM %2").arg(no, series));
        // Each pass adds the item itself and then, in one statement, a standing amount of 1000 to
        // 1006 for every employee.
        for (const char *code : {"A01", "A10", "L01", "H01", "T01"}) {
            db->insertRow(u"SITEM", {{QStringLiteral("sitemno"), QString::fromLatin1(code)}});
            run(QStringLiteral("INSERT INTO \"SAITEM\" (salesno, sitemno, payprice) SELECT %1, '%3', 1000 + i % 7 FROM %2")
                    .arg(no, series, QString::fromLatin1(code)));
        }
        bench::gradeTables(*db, 1, 1, true);
        if (pg)
            run(QStringLiteral("ANALYZE"));
    }
};

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_RegradeLoad(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    RegradeSettings s;
    // These three codes are among the standing items given to every employee above.
    s.labItem = QStringLiteral("L01");
    s.healItem = QStringLiteral("H01");
    s.taxItem = QStringLiteral("T01");
    s.dependantCap = QStringLiteral("3");
    s.retRate = Decimal(6);
    RegradeSelection sel;
    // The range takes in every code of the store: E sorts before E00000, and digits sort before
    // the Z of EZ.
    sel.salesFrom = QStringLiteral("E");
    sel.salesTo = QStringLiteral("EZ");
    // Both items exist for every employee; for i = 3 each is 1003, so the formula gives 1003 * 20
    // + 1003 = 21063.
    sel.labFormula = QStringLiteral("nA01 * 20 + nA10");
    size_t rows = 0;
    qint64 statements = 0;
    for (auto _ : state) {
        store->db->resetStatements();
        const RegradeLoad l = Regrading::load(*store->db, sel, s);
        statements = store->db->statements().total();
        // Taken from the result and not from the argument, so a selection that misses employees
        // shows in the employees counter and in the rate.
        rows = l.rows.size();
        benchmark::DoNotOptimize(l.rows.data());
    }
    state.counters["employees"] = double(rows);
    state.counters["statements"] = double(statements);
    state.SetItemsProcessed(state.iterations() * qint64(rows));
}

} // namespace

BENCHMARK(BM_RegradeLoad)->Apply(bench::storeSizes)->Iterations(5)->Unit(benchmark::kMillisecond);
