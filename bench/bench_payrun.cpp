// A whole payroll run as "薪資計算" then "計算存檔" do it: the load and the
// calculation (PayInputs::load + PayEngine::run), then the save
// (savePayRun: the existing-record check, one block of numbers, the
// supplementary premium of every record with its bonus sums, and the write),
// at 10,000 employees with 30 lines and 22 day lines each; one in ten has a
// bonus allowance, one in ten a loan repayment, one in ten piece work. On
// SQLite and, when QEVRA_TEST_PG names a server, on PostgreSQL. Counters:
// employees per second, statements of one run (all, selects, inserts: the
// inserts are multi-row, so they grow with the rows), the milliseconds of
// each part.
#include "bench/benchpayrun.h"
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "payroll/payengine.h"
#include "payroll/payrunsave.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::payroll;

namespace {

PayRunSave saveOf(const RunValues &r)
{
    PayRunSave s;
    s.pmonth = r.pmonth;
    s.payday = r.payday;
    s.taxyear = QStringLiteral("2026");
    s.prefix = QStringLiteral("A");
    s.premium.on = true;
    s.premium.cap = Decimal(10000000);
    s.premium.floor = Decimal(20000);
    s.premium.rate = Decimal::fromString(u"2.11");
    s.premium.multiple = Decimal(4);
    s.premium.basicWage = Decimal(28590);
    s.premium.premiumItem = QStringLiteral("P01");
    s.premium.periodEnd = QDate(2025, 12, 31);
    s.premiumStart = QDate(2026, 1, 1);
    s.premiumEnd = QDate(2026, 12, 31);
    return s;
}

using bench::payrun::clearPay;
using bench::payrun::settings;

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_PayrunCalculateAndSave(benchmark::State &state)
{
    const Backend backend = bench::backendArg(state);
    if (!bench::backendAvailable(state, backend))
        return;
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    const int n = int(state.range(1));
    bench::payrun::MonthStore &store = bench::payrun::monthStore(backend, n);
    Database &db = *store.db;
    double calcMs = 0, saveMs = 0;
    StatementCounts statements;
    for (auto _ : state) {
        state.PauseTiming();
        clearPay(db);
        db.resetStatements();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        RunValues r;
        r.bdayno = QDate(2026, 1, 1);
        r.edayno = QDate(2026, 1, 31);
        r.payday = QDate(2026, 2, 5);
        r.pmonth = QStringLiteral("202601");
        const PaySettings s = settings();
        QString err;
        auto in = PayInputs::open(db, r, s, &err);
        if (!in) {
            state.SkipWithError(err.toStdString().c_str());
            return;
        }
        PayEngine engine(*in, s, r, nullptr, &db);
        PackedPayRecords records;
        RunReport rep = engine.run(records);
        if (rep.stopped || records.size() != size_t(n)) {
            state.SkipWithError(rep.message.toStdString().c_str());
            return;
        }
        calcMs += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        const PayRunSave save = saveOf(r);
        if (!existingPay(db, records, save)) {
            state.SkipWithError("existing records");
            return;
        }
        const PayRunSaveResult res = savePayRun(db, records, save);
        if (!res.ok() || res.written != n) {
            state.SkipWithError(res.messageEn.toStdString().c_str());
            return;
        }
        saveMs += double(clock.nsecsElapsed()) / 1e6;
        statements = db.statements();
    }
    clearPay(db);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["employees_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["statements"] = double(statements.total());
    state.counters["selects"] = double(statements.select);
    state.counters["inserts"] = double(statements.insert);
    state.counters["calc_ms"] = calcMs / double(state.iterations());
    state.counters["save_ms"] = saveMs / double(state.iterations());
}

} // namespace

BENCHMARK(BM_PayrunCalculateAndSave)->Args({0, 1000})->Args({0, 10000})->Args({1, 1000})->Args({1, 10000})->Unit(benchmark::kMillisecond)->Iterations(2);
