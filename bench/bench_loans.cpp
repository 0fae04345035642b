// Loans: "整批帶入" over N open advance lines (ten lines an advance slip,
// every second one with an instalment) and the save of that repayment slip,
// which moves N balances, then its delete, which gives them back; on SQLite
// and, when QEVRA_TEST_PG names a server, on PostgreSQL.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "database/viewdef.h"
#include "payroll/loans.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <benchmark/benchmark.h>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::payroll;

namespace {

// Seeds n advance lines, one for each employee, for the fill, save and delete benchmarks. With no
// database the constructor returns at once and seeds nothing.
struct LoanStore : bench::BenchStore {
    LoanStore(Backend backend, int n) : BenchStore(backend, {"SALES", "SEQNO", "BITEM", "SALBW", "SABWITEM", "SALBK", "SABKITEM"})
    {
        if (!db)
            return;
        for (const char *v : {"SALBK_V", "SABKITEM_V"})
            db->createView(*findView(QString::fromLatin1(v)));
        // The bound is n - 1 because i starts at 0, which gives the n lines that BM_BatchFill
        // checks for.
        const QString series = bench::seriesSql(backend, QString::number(n - 1));
        // Integer division puts ten lines on a slip: i from 0 to 9 share slip 0, and i = 123 falls
        // on slip 12.
        const QString slip = bench::codeSql(backend, QStringLiteral("B"), QStringLiteral("i / 10"), 5);
        const QString emp = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i"), 5);
        // Even lines carry the instalment mark and odd lines an empty remark, so a fill meets both
        // cases equally often.
        const QString remark = QStringLiteral("CASE WHEN i % 2 = 0 THEN '#3000#' ELSE '' END");
        // One transaction around all the inserts avoids a commit for each statement.
        db->transaction();
        db->exec(QStringLiteral("INSERT INTO \"SALES\" (salesno) SELECT %1 FROM %2").arg(emp, series));
        db->exec(QStringLiteral("INSERT INTO \"SABWITEM\" (tradeno, tradedate, salesno, bitemno, bwprice, bkprice, remark) "
                                "SELECT %1, '20260105', %2, '01', 10000, 1000, %3 FROM %4")
                     .arg(slip, emp, remark, series));
        // The seed starts with K, the letter that BM_SaveAndDelete sets as repayLetter.
        db->insertRow(u"SEQNO", {{QStringLiteral("sabkseqno"), QStringLiteral("K00000")}});
        db->commit();
        // Run after the bulk load so that the PostgreSQL planner has statistics on the new rows
        // rather than on empty tables.
        if (backend == Backend::Postgres)
            db->exec(QStringLiteral("ANALYZE"));
    }
};

void BM_BatchFill(benchmark::State &state)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    auto s = bench::openStoreFor<LoanStore>(state);
    if (!s)
        return;
    const ViewSpec &items = *findView(u"SABKITEM_V");
    qint64 statements = 0;
    for (auto _ : state) {
        // Opened anew in each round. The filled lines stay in the buffer and are not saved here,
        // so the next round finds the same open advances and the same count.
        auto lines = s->db->openView(items, QString());
        lines->buffering = Buffering::Table;
        // Reset after the view is opened, so the counter holds the statements of fillAllOpen
        // alone.
        s->db->resetStatements();
        const auto n = fillAllOpen(*s->db, *lines);
        statements = s->db->statements().total();
        // An empty result and a wrong number of lines both count as failure; otherwise a fill that
        // did less work would look faster.
        if (!n || *n != state.range(1))
            state.SkipWithError("fill failed");
    }
    state.counters["statements"] = double(statements);
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

void BM_SaveAndDelete(benchmark::State &state)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    auto s = bench::openStoreFor<LoanStore>(state);
    if (!s)
        return;
    LoanSettings settings;
    settings.repayLetter = QStringLiteral("K");
    qint64 saveStatements = 0;
    for (auto _ : state) {
        // Opening the views and filling the slip prepare the save and are kept out of the time.
        state.PauseTiming();
        auto header = s->db->openView(*findView(u"SALBK_V"));
        auto lines = s->db->openView(*findView(u"SABKITEM_V"), QString());
        header->buffering = lines->buffering = Buffering::Table;
        header->appendBlank();
        header->setValue(u"givetype", QVariant::fromValue(Decimal(2)));
        fillAllOpen(*s->db, *lines);
        s->db->resetStatements();
        state.ResumeTiming();
        const LoanSave saved = saveRepayment(*s->db, settings, *header, *lines, true);
        // Read before the delete, so save_statements covers the save only, although the time
        // covers save and delete together.
        saveStatements = s->db->statements().total();
        if (!saved.ok) {
            state.SkipWithError(saved.message.toStdString().c_str());
            return;
        }
        // Besides being measured, the delete gives the balances back. Without it the next round
        // would not start from the same open lines.
        const LoanSave gone = deleteRepayment(*s->db, *header);
        if (!gone.ok) {
            state.SkipWithError(gone.message.toStdString().c_str());
            return;
        }
    }
    state.counters["save_statements"] = double(saveStatements);
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

} // namespace

// Gives four runs, each back end with each size; the second argument is the number of lines, which
// the benchmarks read as range(1).
BENCHMARK(BM_BatchFill)->ArgsProduct({{0, 1}, {1000, 10000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndDelete)->ArgsProduct({{0, 1}, {1000, 10000}})->Unit(benchmark::kMillisecond)->Iterations(3);
