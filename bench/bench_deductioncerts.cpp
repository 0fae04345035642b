// The premium deduction certificates over 10,000 employees x 12 monthly
// settlements (120,000 withholding lines, types 62, 63 and 66): the run's two
// reads and every certificate's rows and named values, as the print asks for
// them one after another (nothing rendered). Formats 1 (totals), 2 (months)
// and 3 (one per payment). SQLite and, when QEVRA_TEST_PG names a server,
// PostgreSQL.
#include "bench/benchpremiumpay.h"
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "insurance/deductioncerts.h"
#include "runtime/msgbox.h"

#include <benchmark/benchmark.h>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::insurance;

namespace {

struct Store : bench::BenchStore {
    Store(Backend backend, int n) : BenchStore(backend, {"SALES", "CIADD", "CIADDSI"})
    {
        if (!db)
            return;
        bench::premiumpay::fill(*db, backend, n, {QStringLiteral(", add2"), QStringLiteral(", '台北市中山路1號'")});
    }
};

// Args: back end (0 SQLite, 1 PostgreSQL), employees, format.
void BM_DeductionCertificates(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    auto s = bench::openStoreFor<Store>(state);
    if (!s)
        return;
    DeductionRequest r;
    r.beginMonth = QStringLiteral("11301");
    r.endMonth = QStringLiteral("11312");
    r.firstSalesno = QStringLiteral("E");
    r.lastSalesno = QStringLiteral("E99999");
    r.unitIdno = QStringLiteral("12345678");
    r.format = int(state.range(2));
    int certificates = 0;
    for (auto _ : state) {
        const std::shared_ptr<DeductionRun> run = DeductionRun::load(*s->db, r);
        if (!run->ok()) {
            state.SkipWithError(run->message.chinese.toStdString().c_str());
            return;
        }
        qint64 rows = 0;
        for (int i = 0; i < run->count(); ++i)
            rows += run->certificate(i).rows->rowCount();
        benchmark::DoNotOptimize(rows);
        certificates = run->count();
    }
    state.counters["certificates"] = certificates;
    state.SetItemsProcessed(state.iterations() * state.range(1) * 12);
}
BENCHMARK(BM_DeductionCertificates)
    ->ArgsProduct({{0, 1}, {1000, 10000}, {1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
