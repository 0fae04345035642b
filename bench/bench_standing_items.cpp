// The batch update of standing items over stores of 1,000 and 10,000
// employees with a structure of 30 items (base pay, full attendance, the
// premiums, the tax and 25 items with defaults) and five standing items
// each, on SQLite and, when QEVRA_TEST_PG names a server, on PostgreSQL.
// Each iteration replaces every employee's items in one transaction; time
// per employee (items_per_second) should stay flat between the two sizes,
// and so should the reads ("selects"). Measured: about 0.3 ms per employee
// on SQLite and 0.45 ms on PostgreSQL at both sizes.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "payroll/standingbatch.h"
#include "runtime/msgbox.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;

namespace {

struct Store : bench::BenchStore {
    Store(Backend backend, int employees) : BenchStore(backend, {"SALES", "SAITEM", "SITEM", "STERM", "JOBSITEM", "PAYEX", "LABOR", "HEALTH", "RETLAB", "TAX"})
    {
        if (!db)
            return;
        const QString n = QString::number(employees - 1);
        auto run = [&](QString sql) { db->exec(sql.replace(QStringLiteral("{N}"), n)); };
        const bool pg = backend == Backend::Postgres;
        const QString series = bench::seriesSql(backend, QStringLiteral("{N}"));
        const QString no = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i"), 5);
        run(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, deptno, salaryb, laboinsu, healinsu, allbon, allpre, people1, people2) "
                           "SELECT %1, 'N', 'D01', 26400 + (i % 28) * 1200, 26400 + (i % 28) * 1200, 26400 + (i % 28) * 1200, "
                           "1000, 1, i % 4, i % 3 FROM %2").arg(no, series));
        for (const char *code : {"OLD1", "OLD2", "OLD3", "OLD4", "OLD5"})
            run(QStringLiteral("INSERT INTO \"SAITEM\" (salesno, sitemno, payprice) SELECT %1, '%3', 100 FROM %2")
                    .arg(no, series, QString::fromLatin1(code)));
        QVariantMap structure{{QStringLiteral("tradeno"), QStringLiteral("P00001")}};
        const char *special[] = {"A01", "A05", "B01", "B02", "B03"};
        for (int i = 0; i < 5; ++i)
            structure.insert(QStringLiteral("noa%1").arg(i + 1), QString::fromLatin1(special[i]));
        for (int i = 0; i < 25; ++i) {
            const QString code = QStringLiteral("X%1").arg(i, 2, 10, QLatin1Char('0'));
            db->insertRow(u"SITEM", {{QStringLiteral("sitemno"), code}, {QStringLiteral("payprice"), 100 + i}});
            structure.insert(i < 15 ? QStringLiteral("noa%1").arg(i + 6) : QStringLiteral("nob%1").arg(i - 14), code);
        }
        db->insertRow(u"PAYEX", structure);
        db->insertRow(u"STERM", {{QStringLiteral("sitemno"), QStringLiteral("B03")}, {QStringLiteral("setupmk"), false}});
        bench::gradeTables(*db, 6, 12);
        if (pg)
            run(QStringLiteral("ANALYZE"));
    }
};

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_StandingItemBatch(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    personnel::PricingSettings s;
    s.basePay[0] = QStringLiteral("A01");
    s.attendance = QStringLiteral("A05");
    s.labour = QStringLiteral("B01");
    s.health = QStringLiteral("B02");
    s.taxItem = QStringLiteral("B03");
    s.healthCap = QStringLiteral("3");
    const payroll::StandingBatchRequest request{{}, QStringLiteral("E"), QStringLiteral("EZ"), QStringLiteral("P00001")};
    int employees = 0;
    qint64 selects = 0, rows = 0;
    for (auto _ : state) {
        store->db->resetStatements();
        const payroll::StandingBatchResult r = payroll::runStandingBatch(*store->db, request, s);
        if (!r.saved()) {
            state.SkipWithError(r.error.toStdString().c_str());
            return;
        }
        employees = r.employees;
        rows = r.rows;
        selects = store->db->statements().select;
    }
    state.counters["employees"] = employees;
    state.counters["rows"] = double(rows);
    state.counters["selects"] = double(selects);
    state.SetItemsProcessed(state.iterations() * employees);
}

} // namespace

BENCHMARK(BM_StandingItemBatch)->Apply(bench::storeSizes)->Iterations(3)->Unit(benchmark::kMillisecond);
