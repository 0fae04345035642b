// The partial-month list and posting at 10,000 employees, every one of them
// partial (started in the month), with a record of the month on file for
// each: the selection (one read of SALES and DEPT), then the posting (the
// count, the removal, one block of numbers and the multi-row write in one
// transaction). On SQLite and, when QEVRA_TEST_PG names a server, on
// PostgreSQL. Counters: the milliseconds of each part, statements.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "payroll/partialmonth.h"
#include "runtime/runenv.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <map>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::payroll;

namespace {

struct Store : bench::BenchStore {
    Store(Backend backend, int n) : BenchStore(backend, {"SALES", "DEPT", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SEQNO"})
    {
        if (!db)
            return;
        const QString series = bench::seriesOf(backend, "i", n - 1);
        const QString no = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i"), 5);
        db->transaction();
        db->insertRow(u"SEQNO", {{QStringLiteral("payseqno"), QStringLiteral("A00000")}});
        db->insertRow(u"DEPT", {{QStringLiteral("deptno"), QStringLiteral("D1")}, {QStringLiteral("deptname"), QStringLiteral("業務部")}});
        db->exec(QStringLiteral("INSERT INTO \"SALES\" (salesno, deptno, salarytype, salaryb, startdate) "
                                "SELECT %1, 'D1', 1, 30000, '20240122' FROM %2")
                     .arg(no, series));
        db->commit();
    }
};

std::map<std::pair<int, int>, std::unique_ptr<Store>> &stores()
{
    static std::map<std::pair<int, int>, std::unique_ptr<Store>> s;
    static const bool dropped = (bench::atEnd([] { s.clear(); }), true); // while the connections stand
    (void)dropped;
    return s;
}

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_PartialMonthListAndPost(benchmark::State &state)
{
    const Backend backend = bench::backendArg(state);
    if (!bench::backendAvailable(state, backend))
        return;
    ScopedRunEnv env;
    const int n = int(state.range(1));
    auto &slot = stores()[{int(backend), n}];
    if (!slot)
        slot = std::make_unique<Store>(backend, n);
    Database &db = *slot->db;
    const PartialMonthPeriod p{QDate(2024, 1, 1), QDate(2024, 1, 31), Decimal(30), Decimal(8), 0};
    PartialPosting post;
    post.payday = QDate(2024, 2, 5);
    post.pmonth = QStringLiteral("202401");
    post.item = QStringLiteral("A01");
    post.prefix = QStringLiteral("A");
    double listMs = 0, postMs = 0;
    StatementCounts statements;
    for (auto _ : state) {
        db.resetStatements();
        QElapsedTimer clock;
        clock.start();
        QString err;
        auto rows = selectPartialMonth(db, p, PartialUse::Posting, &err);
        if (!rows || rows->size() != size_t(n)) {
            state.SkipWithError("selection");
            return;
        }
        listMs += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        const PartialPostResult r = postPartialMonth(db, *rows, post);   // replaces the last round's records
        if (!r.ok || r.written != n) {
            state.SkipWithError(r.messageEn.toStdString().c_str());
            return;
        }
        postMs += double(clock.nsecsElapsed()) / 1e6;
        statements = db.statements();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["statements"] = double(statements.total());
    state.counters["list_ms"] = listMs / double(state.iterations());
    state.counters["post_ms"] = postMs / double(state.iterations());
}

} // namespace

BENCHMARK(BM_PartialMonthListAndPost)->Args({0, 1000})->Args({0, 10000})->Args({1, 1000})->Args({1, 10000})->Unit(benchmark::kMillisecond)->Iterations(3);
