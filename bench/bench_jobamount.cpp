// The job-grade amount push over stores of 1,000 and 10,000 employees (ten
// grades, two kinds, each employee with five standing items), on SQLite and,
// when QEVRA_TEST_PG names a server, on PostgreSQL. Each run writes base pay
// and the item's standing row of every employee in one transaction. Time per
// employee (items_per_second) and the statements of one push ("statements")
// should stay flat between the two sizes.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "payroll/jobamount.h"
#include "runtime/msgbox.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;

namespace {

struct Store : bench::BenchStore {
    Store(Backend backend, int employees) : BenchStore(backend, {"SALES", "SAITEM", "JOBS", "JOBSITEM"})
    {
        if (!db)
            return;
        const QString n = QString::number(employees - 1);
        auto run = [&](QString sql) { db->exec(sql.replace(QStringLiteral("{N}"), n)); };
        const bool pg = backend == Backend::Postgres;
        const QString series = bench::seriesSql(backend, QStringLiteral("{N}"));
        const QString no = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i"), 5);
        const QString grade = pg ? QStringLiteral("'G' || (i % 10)::text") : QStringLiteral("'G' || (i % 10)");
        const QString kind = pg ? QStringLiteral("'K' || (i % 2)::text") : QStringLiteral("'K' || (i % 2)");
        run(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, jobno, kindno, salaryb) "
                           "SELECT %1, 'N', %3, %4, 30000 FROM %2").arg(no, series, grade, kind));
        for (const char *code : {"A01", "A10", "A20", "B01", "B02"})
            run(QStringLiteral("INSERT INTO \"SAITEM\" (salesno, sitemno, payprice) SELECT %1, '%3', 1000 FROM %2")
                    .arg(no, series, QString::fromLatin1(code)));
        // Two sheets of the item for each kind: the second one wins.
        int sheet = 0;
        for (int k = 0; k < 2; ++k)
            for (int s = 0; s < 2; ++s) {
                const QString tradeno = QStringLiteral("%1").arg(++sheet, 6, 10, QLatin1Char('0'));
                const QString kindno = QStringLiteral("K%1").arg(k);
                db->insertRow(u"JOBS", {{QStringLiteral("tradeno"), tradeno}, {QStringLiteral("kindno"), kindno},
                                        {QStringLiteral("sitemno"), QStringLiteral("A01")}});
                for (int g = 0; g < 10; ++g)
                    db->insertRow(u"JOBSITEM", {{QStringLiteral("tradeno"), tradeno}, {QStringLiteral("kindno"), kindno},
                                                {QStringLiteral("sitemno"), QStringLiteral("A01")},
                                                {QStringLiteral("line_no"), g + 1},
                                                {QStringLiteral("jobno"), QStringLiteral("G%1").arg(g)},
                                                {QStringLiteral("amount"), 30000 + s * 1000 + g * 500}});
            }
        if (pg)
            run(QStringLiteral("ANALYZE"));
    }
};

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_JobAmountPush(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    int employees = 0;
    qint64 statements = 0;
    for (auto _ : state) {
        store->db->resetStatements();
        const payroll::JobPushResult r =
            payroll::pushJobAmounts(*store->db, QStringLiteral("A01"), true, QStringLiteral("A01"));
        if (r.status != payroll::JobPushResult::Status::Done) {
            state.SkipWithError(r.error.toStdString().c_str());
            return;
        }
        statements = store->db->statements().total();
        employees = r.employees;
    }
    state.counters["employees"] = double(employees);
    state.counters["statements"] = double(statements);
    state.SetItemsProcessed(state.iterations() * qint64(employees));
}

} // namespace

BENCHMARK(BM_JobAmountPush)->Apply(bench::storeSizes)->Iterations(5)->Unit(benchmark::kMillisecond);
