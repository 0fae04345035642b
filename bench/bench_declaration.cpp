// The supplementary-premium declaration media file over 10,000 (or 50,000)
// employees x 12 monthly settlements (120,000 withholding lines, types 62,
// 63 and 66): the first build numbers every line (year-month numbers) and
// writes the file as it goes, in memory that does not grow with the lines
// (work_MB); a rebuild
// draws nothing; the declaration form, the declared list and the two premium
// reports over the same lines. SQLite and, when QEVRA_TEST_PG names a server,
// PostgreSQL.
#include "bench/benchdump.h"
#include "bench/benchmemory.h"
#include "bench/benchraw.h"
#include "bench/benchpremiumpay.h"
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "insurance/declaration.h"
#include "insurance/declarationreports.h"
#include "runtime/msgbox.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::insurance;

namespace {

struct Store : bench::BenchStore {
    Store(Backend backend, int n) : BenchStore(backend, {"SALES", "CIADD", "CIADDSI", "VATSEQNO", "SEQNO"})
    {
        if (!db)
            return;
        db->exec(QStringLiteral("INSERT INTO \"SEQNO\" (vatseqno) VALUES ('A00000')"));
        bench::premiumpay::fill(*db, backend, n, {},
                                {QStringLiteral(", insuamo, totbonus, divnote"), QStringLiteral(", 30000, 150000, '現金股利'")});
    }
};

// The year 113's declaration of unit 12345678, into DPR.TXT in `dir`.
DeclarationRequest request(const QTemporaryDir &dir)
{
    DeclarationRequest r;
    r.beginMonth = QStringLiteral("11301");
    r.endMonth = QStringLiteral("11312");
    r.idno = QStringLiteral("12345678");
    r.date = QDate(2025, 1, 10);
    r.path = dir.filePath(QStringLiteral("DPR.TXT"));
    return r;
}

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_DeclarationFile(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    auto s = bench::openStoreFor<Store>(state);
    if (!s)
        return;
    QTemporaryDir dir;
    DeclarationSettings settings;
    settings.mode = QStringLiteral("3");   // eight digits: 120,000 lines outrun the five of mode 0
    settings.startChar = QStringLiteral("A");
    settings.unitCode = QStringLiteral("012345678");
    const DeclarationRequest r = request(dir);
    int details = 0;
    double work = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s->db->exec(QStringLiteral("UPDATE \"CIADDSI\" SET pubno = '', datatype = ''"));
        s->db->exec(QStringLiteral("DELETE FROM \"VATSEQNO\""));
        s->db->resetStatements();
        bench::WorkMemory mem;
        state.ResumeTiming();
        {
            const DeclarationResult res = buildDeclaration(*s->db, settings, r);
            if (!res.ok()) {
                state.SkipWithError(res.message.chinese.toStdString().c_str());
                return;
            }
            details = res.details;
        }
        work = mem.peakMegabytes();
    }
    const QString tag = QStringLiteral("%1-%2").arg(state.range(0) ? "pg" : "sqlite").arg(state.range(1));
    bench::dumpFile(r.path, QStringLiteral("declaration-%1.txt").arg(tag));
    if (const QString p = bench::dumpPath(QStringLiteral("declaration-rows-%1.txt").arg(tag)); !p.isEmpty())
        bench::RawStore(*s->db, s->schema).dump({QStringLiteral("CIADDSI"), QStringLiteral("VATSEQNO")}, p);
    state.counters["details"] = details;
    state.counters["statements"] = double(s->db->statements().total());
    state.counters["work_MB"] = work;
    state.counters["peak_MB"] = bench::processPeakMegabytes();
    state.SetItemsProcessed(state.iterations() * details);
}
BENCHMARK(BM_DeclarationFile)->ArgsProduct({{0, 1}, {1000, 10000, 50000}})->Unit(benchmark::kMillisecond)->Iterations(2);

// A rebuild of numbered lines: reads and writes only.
void BM_DeclarationRebuild(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    auto s = bench::openStoreFor<Store>(state);
    if (!s)
        return;
    QTemporaryDir dir;
    DeclarationSettings settings;
    settings.mode = QStringLiteral("0");
    settings.startChar = QStringLiteral("A");
    const DeclarationRequest r = request(dir);
    s->db->exec(QStringLiteral("UPDATE \"CIADDSI\" SET pubno = 'X' || pkno, datatype = 'I'"));
    for (auto _ : state) {
        const DeclarationResult res = buildDeclaration(*s->db, settings, r);
        if (!res.ok() || res.drawn.count != 0) {
            state.SkipWithError("rebuild failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(1) * 12);
}
BENCHMARK(BM_DeclarationRebuild)->ArgsProduct({{0, 1}, {1000, 10000}})->Unit(benchmark::kMillisecond)->Iterations(2);

// Args: back end, employees, report (0 form, 1 declared list, 2 premium lines, 3 premiums by month).
void BM_DeclarationReports(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    Store *s = bench::keptStoreFor<Store>(state);
    if (!s)
        return;
    const DeclarationReportRequest r{QStringLiteral("11301"), QStringLiteral("11312"), QStringLiteral("12345678")};
    PremiumReportRequest p;
    p.firstDate = QDate(2024, 1, 1);
    p.lastDate = QDate(2024, 12, 31);
    p.firstMonth = QStringLiteral("11301");
    p.lastMonth = QStringLiteral("11312");
    p.lastSalesno = QStringLiteral("E99999");
    p.lastDeptno = QStringLiteral("ZZZZ");
    p.lastType = QStringLiteral("99");
    for (auto _ : state) {
        DeclarationReport out;
        switch (state.range(2)) {
        case 0: out = declarationFormRows(*s->db, r); break;
        case 1: out = declaredListRows(*s->db, r, 20); break;
        case 2: out = premiumLineRows(*s->db, p); break;
        default: out = premiumYearRows(*s->db, p); break;
        }
        if (!out.ok() || !out.rows) {
            state.SkipWithError(out.message.english.toStdString().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(1) * 12);
}
BENCHMARK(BM_DeclarationReports)->ArgsProduct({{0, 1}, {1000, 10000}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
