// The pay record window over 60,000 pay records (two addition lines and a
// deduction line each): opening it, and "下筆" (next) once it is open; for
// comparison, reading the whole header view as a window without the keyed
// main view would. On SQLite and, when QEVRA_TEST_PG names a server, on
// PostgreSQL.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "payroll/paywindow.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/fpointer.h"
#include "ui/recordset.h"
#include "ui/stdforms.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;

namespace {

// Trade numbers run from P00000 to P59999. The padding in Store keeps five digits, so this may not
// go above 100,000 without numbers repeating. PayWindowNext takes its last expected record from
// here too.
constexpr int kRecords = 60000;

struct Store : bench::BenchStore {

    explicit Store(Backend backend) : BenchStore(backend, {"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SEQNO", "SALES", "SITEM", "DEPT"})
    {
        if (!db)
            return;
        for (const char *v : {"PAY_V", "PAYITEMA_V", "PAYITEMB_V"})
            db->createView(*findView(QString::fromLatin1(v)));
        const bool pg = backend == Backend::Postgres;
        const QString series = bench::seriesSql(backend, QString::number(kRecords - 1));
        // Both forms give five digits with leading zeros: for i = 42 SQLite takes the last five
        // characters of '0000042', which is '00042'. The two must agree, because the checks in the
        // benchmarks compare trade numbers on either back end.
        const QString pad = pg ? QStringLiteral("lpad(i::text, 5, '0')") : QStringLiteral("substr('00000' || i, -5, 5)");
        // The records share 1,000 employees, 60 records each: i = 12345 belongs to E00345. The
        // SALES series below ends at 999 so that these numbers find their employee row.
        const QString emp = pg ? QStringLiteral("lpad((i % 1000)::text, 5, '0')") : QStringLiteral("substr('00000' || (i % 1000), -5, 5)");
        db->exec(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname) SELECT 'E' || %1, 'N' || %1 FROM %2")
                     .arg(pad, bench::seriesSql(backend, QStringLiteral("999"))));
        // The header sums fit the lines added next: two additions of 15500 make 31000, and a
        // deduction of 500 leaves 30500.
        db->exec(QStringLiteral("INSERT INTO \"PAY\" (tradeno, salesno, pmonth, amounta, amountb, amount, tamount) "
                                "SELECT 'P' || %1, 'E' || %2, '202601', 31000, 500, 30500, 30500 FROM %3")
                     .arg(pad, emp, series));
        // The lines are selected from PAY and take over its trade and employee numbers, so PAY has
        // to be filled first. Two codes give 120,000 rows.
        for (const char *code : {"A01", "A02"})
            db->exec(QStringLiteral("INSERT INTO \"PAYITEMA\" (tradeno, salesno, sitemno, price) "
                                    "SELECT tradeno, salesno, '%1', 15500 FROM \"PAY\"")
                         .arg(QLatin1String(code)));
        db->exec(QStringLiteral("INSERT INTO \"PAYITEMB\" (tradeno, salesno, sitemno, price) "
                                "SELECT tradeno, salesno, 'D01', 500 FROM \"PAY\""));
        // PostgreSQL plans by table statistics, which a fresh bulk insert does not have yet.
        // Gathering them here keeps the timings from depending on when autovacuum comes by.
        if (pg)
            db->exec(QStringLiteral("ANALYZE"));
    }
};

// What a window needs around it while it runs. The database service holds a bare pointer, so the
// store must outlive the session: the benchmarks declare the store first, and it is therefore
// destroyed last.
struct Session {
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    Session(Database *db)
    {
        setNmark(env, u"", 113, u"1");
        setNmark(env, u"3", 5, u"1");
        ui::windowServices().database = [db] { return db; };
    }
    ~Session() { ui::windowServices().database = nullptr; }
};

// deleteLater() is carried out by an event loop, and the benchmark loops run none. This does the
// pending deletions at once, so that they do not pile up between rounds.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void PayWindowOpen(benchmark::State &state, Backend backend)
{
    const auto s = bench::openStoreOf<Store>(state, backend);
    if (!s)
        return;
    Session session(s->db.get());
    for (auto _ : state) {
        auto *w = new payroll::PayWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(6, 10));
        // P00000 is the lowest trade number. A window that closed itself or stayed empty would
        // give a short time that means nothing, so the run is marked as failed instead.
        if (w->isReleased() || w->fgetkey1->value().trimmed() != u"P00000") {
            state.SkipWithError("the window did not open on the first record");
            break;
        }
        // Only construction and opening are timed; taking the window down is not part of the
        // figure.
        state.PauseTiming();
        w->release();
        flushDeletes();
        state.ResumeTiming();
    }
    state.counters["records"] = kRecords;
}

// One window serves the whole run and is opened before the loop, so only the click and what it
// sets off are timed.
void PayWindowNext(benchmark::State &state, Backend backend)
{
    const auto s = bench::openStoreOf<Store>(state, backend);
    if (!s)
        return;
    Session session(s->db.get());
    auto *w = new payroll::PayWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(6, 10));
    int moves = 0;
    for (auto _ : state) {
        w->fpointer1->nextbtn->click();
        ++moves;
    }
    // Checked once, outside the timing: 500 clicks from P00000 must end on P00500. The cap at
    // P59999 is for runs with more clicks than records.
    if (w->fgetkey1->value().trimmed() != QStringLiteral("P%1").arg(std::min(moves, kRecords - 1), 5, 10, QChar(u'0')))
        state.SkipWithError("next did not move one record");
    w->release();
    flushDeletes();
    state.SetItemsProcessed(moves);
}

// What the keyed main view saves: the whole header view read at opening.
void PayHeaderViewRead(benchmark::State &state, Backend backend)
{
    const auto s = bench::openStoreOf<Store>(state, backend);
    if (!s)
        return;
    for (auto _ : state) {
        auto rows = s->db->openView(*findView(u"PAY_V"));
        benchmark::DoNotOptimize(rows ? rows->rowCount() : 0);
    }
    state.counters["records"] = kRecords;
}

BENCHMARK_CAPTURE(PayWindowOpen, sqlite, Backend::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(PayWindowOpen, postgres, Backend::Postgres)->Unit(benchmark::kMillisecond)->Iterations(20);
// The fixed count decides how far the window travels: 500 moves stay well inside the 60,000
// records, so no click is spent at the end of the table.
BENCHMARK_CAPTURE(PayWindowNext, sqlite, Backend::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK_CAPTURE(PayWindowNext, postgres, Backend::Postgres)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK_CAPTURE(PayHeaderViewRead, sqlite, Backend::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PayHeaderViewRead, postgres, Backend::Postgres)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
