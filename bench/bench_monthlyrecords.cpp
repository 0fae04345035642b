// The monthly insurance record batch (hltfam) over stores of 1,000 and 10,000
// employees with a health, a labour and a pension deduction line each, an
// insured dependant for every third and the old scheme for every tenth, on
// SQLite and, when QEVRA_TEST_PG names a server, on PostgreSQL. One iteration
// gathers the month and writes it, replacing the month's records of the
// iteration before. The statements of the gathering ("gather_statements")
// stay the same between the two sizes; the write adds one insert a row.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "insurance/certificates.h"
#include "insurance/monthlyrecords.h"
#include "runtime/msgbox.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::insurance;

namespace {

struct Store : bench::BenchStore {
    Store(Backend backend, int employees) : BenchStore(backend, {"SALES", "SAFAM", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "LABOR", "HEALTH", "RETLAB", "HLT", "HLTITEM", "SEQNO"})
    {
        if (!db)
            return;
        const QString n = QString::number(employees - 1);
        auto run = [&](QString sql) { db->exec(sql.replace(QStringLiteral("{N}"), n)); };
        const bool pg = backend == Backend::Postgres;
        const QString series = bench::seriesSql(backend, QStringLiteral("{N}"));
        const QString no = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i"), 5);
        const QString trade = bench::codeSql(backend, QStringLiteral("P"), QStringLiteral("i"), 5);
        run(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, deptno, laboinsu, healinsu, retlabor, people1, people2, oldmk) "
                           "SELECT %1, 'N', 'D01', 30300, 30300, 30300, i % 3, i % 3, CASE WHEN i % 10 = 0 THEN 1 ELSE 0 END FROM %2")
                .arg(no, series));
        run(QStringLiteral("INSERT INTO \"SAFAM\" (salesno, line_no, famname, famidno, faminsu) "
                           "SELECT %1, 1, 'F', 'A123456789', 1 FROM %2 WHERE i % 3 = 0").arg(no, series));
        run(QStringLiteral("INSERT INTO \"PAY\" (tradeno, salesno, deptno, pmonth) SELECT %1, %2, 'D01', '011505' FROM %3")
                .arg(trade, no, series));
        for (const auto &[code, price] : {std::pair{"H01", 826}, std::pair{"L01", 758}, std::pair{"R01", 1818}, std::pair{"T01", 99}})
            run(QStringLiteral("INSERT INTO \"PAYITEMB\" (tradeno, salesno, sitemno, price, pmonth) SELECT %1, %2, '%3', %4, '011505' FROM %5")
                    .arg(trade, no, QString::fromLatin1(code), QString::number(price), series));
        db->insertRow(u"LABOR", {{QStringLiteral("line_no"), QStringLiteral("0001")}, {QStringLiteral("laboinsu"), 30300},
                                 {QStringLiteral("lrate"), 11.5}, {QStringLiteral("wrate"), 1}, {QStringLiteral("sefrate"), 20},
                                 {QStringLiteral("bossrate"), 70}, {QStringLiteral("jbrate"), 0.21}, {QStringLiteral("pyrate"), 0.025}});
        db->insertRow(u"HEALTH", {{QStringLiteral("line_no"), QStringLiteral("0001")}, {QStringLiteral("healinsu"), 30300},
                                  {QStringLiteral("hrate"), 5.17}, {QStringLiteral("bossrate"), 60}, {QStringLiteral("hfamrate"), 0.57}});
        if (pg)
            run(QStringLiteral("ANALYZE"));
    }
};

MonthlySettings settings()
{
    MonthlySettings s;
    s.labCode = QStringLiteral("L01");
    s.healCode = QStringLiteral("H01");
    s.penCode = QStringLiteral("R01");
    s.selfItem = QStringLiteral("R01S");
    s.oldRate = Decimal(2);
    s.prefix = QStringLiteral("0");
    return s;
}

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_MonthlyRecords(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    size_t records = 0;
    qint64 gatherStatements = 0, writeStatements = 0;
    for (auto _ : state) {
        store->db->resetStatements();
        const MonthlyGather g = MonthlyRecords::gather(*store->db, QStringLiteral("011505"), settings(), QDate(2026, 5, 20));
        gatherStatements = store->db->statements().total();
        store->db->resetStatements();
        const MonthlyResult r = MonthlyRecords::write(*store->db, g, ExistingRecords::Replace, settings());
        writeStatements = store->db->statements().total();
        if (!r.error.isEmpty()) {
            state.SkipWithError(r.error.toStdString().c_str());
            return;
        }
        records = g.records.size();
    }
    state.counters["records"] = double(records);
    state.counters["gather_statements"] = double(gatherStatements);
    state.counters["write_statements"] = double(writeStatements);
    state.SetItemsProcessed(state.iterations() * qint64(records));
}

} // namespace

BENCHMARK(BM_MonthlyRecords)->Apply(bench::storeSizes)->Iterations(3)->Unit(benchmark::kMillisecond);

namespace {

// The premium certificates of 1,000 employees with twelve monthly records
// and a dependant line each: one read per source for the selection, then the
// per-employee loop that makes each certificate's report run.
void BM_Certificates(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    // Twelve months of records from the batch itself.
    for (int m = 1; m <= 12; ++m) {
        const QString month = QStringLiteral("0113%1").arg(m, 2, 10, QLatin1Char('0'));
        store->db->exec(QStringLiteral("UPDATE \"PAYITEMB\" SET pmonth = ?"), {month});
        const MonthlyGather g = MonthlyRecords::gather(*store->db, month, settings(), QDate(2024, m, 28));
        MonthlyRecords::write(*store->db, g, ExistingRecords::Replace, settings());
    }
    CertificateSelection sel;
    sel.year = 113;
    size_t certificates = 0;
    qint64 statements = 0;
    for (auto _ : state) {
        store->db->resetStatements();
        const CertificateLoad l = Certificates::load(*store->db, sel);
        statements = store->db->statements().total();
        for (const Certificate &c : l.certificates) {
            output::ReportRun r = Certificates::run(c, QStringLiteral("rpinsudoc"), QStringLiteral("B"), QDate(2025, 1, 5),
                                                    datetext::Mode::TaiwanEra, sel);
            benchmark::DoNotOptimize(r.values);
        }
        certificates = l.certificates.size();
    }
    state.counters["certificates"] = double(certificates);
    state.counters["statements"] = double(statements);
    state.SetItemsProcessed(state.iterations() * qint64(certificates));
}

} // namespace

BENCHMARK(BM_Certificates)
    ->ArgNames({"pg", "employees"})
    ->Args({0, 1000})->Args({1, 1000})
    ->Iterations(3)->Unit(benchmark::kMillisecond);
