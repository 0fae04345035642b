// The run window paytot as a clerk uses it, driven offscreen: "薪資計算" of a
// month of n employees (30 standing lines each, the store of
// bench_payrun.cpp), the additions grid shown, scrolled to its last line,
// that line's quantity typed, and "計算存檔". On SQLite and, when
// QEVRA_TEST_PG names a server, on PostgreSQL. Counters: the milliseconds of
// each step, the work's peak memory (work_MB), the memory the window holds
// between the calculation and the save (held_MB, freed heap handed back
// first), the grid's lines.
// QEVRA_BENCH_DUMP: the stored pay rows of the last round; QEVRA_PAYTOT_SHOT:
// a folder for pictures of the window after the run, the scroll and typing,
// and the save.
#include "bench/benchdump.h"
#include "bench/benchmemory.h"
#include "bench/benchpayrun.h"
#include "bench/benchraw.h"
#include "bench/benchstore.h"
#include "payroll/paytot.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/windowservices.h"
#include "ui/xbrowse.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace qevra;
using namespace qevra::db;
using namespace Qt::StringLiterals;

namespace {

// The run's settings as the window reads them from the flags.
void runFlags(RunEnv &env)
{
    const std::pair<int, const char *> flags[] = {{31, "2"},    {362, "A"},   {363, "0"},   {249, "30"},
                                                  {290, "A01"}, {299, "A04"}, {302, "A04"}, {359, "T01"},
                                                  {368, "D08"}, {264, "0"},   {265, "0"}};
    for (const auto &[pos, text] : flags)
        setNmark(env, u"", pos, QString::fromLatin1(text));
    setNmark(env, u"2", 75, u"8    ");
    setNmark(env, u"2", 65, u"46");
    setNmark(env, u"2", 67, u"46");
    setNmark(env, u"7", 85, u"0");   // no supplementary premium
    env.Init(2);
}

void shot(QWidget *w, const char *step, int n)
{
    const QString dir = qEnvironmentVariable("QEVRA_PAYTOT_SHOT");
    if (!dir.isEmpty())
        w->grab().save(QStringLiteral("%1/paytot-%2-%3.png").arg(dir).arg(n).arg(QLatin1String(step)));
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_PaytotWindow(benchmark::State &state)
{
    const Backend backend = bench::backendArg(state);
    if (!bench::backendAvailable(state, backend))
        return;
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    env._xformrgb = RunEnv::kDefaultFormRgb;
    runFlags(env);
    const int n = int(state.range(1));
    bench::payrun::MonthStore &store = bench::payrun::monthStore(backend, n);
    Database &db = *store.db;
    ui::windowServices().database = [&db] { return &db; };
    double calcMs = 0, showMs = 0, scrollMs = 0, saveMs = 0, work = 0, held = 0;
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::payrun::clearPay(db);
        db.exec(u"UPDATE \"SEQNO\" SET payseqno = 'A00000'"_s);
        flushDeletes();
        bench::WorkMemory mem;
        const double base = bench::statusMegabytes("VmRSS");
        state.ResumeTiming();
        auto *w = new payroll::PaytotWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(6, 9));
        w->bdayno->setText(u"2026/01/01"_s);
        w->edayno->setText(u"2026/01/31"_s);
        w->getkey6->setValue(u"202601"_s);
        w->getkey2->setValue(u"2026/02/05"_s);
        QElapsedTimer clock;
        clock.start();
        w->calcbtn->click();
        calcMs += ms(clock);
        if (!boxes.shown().last().message.startsWith(u"計算完成")) {
            state.SkipWithError(boxes.shown().last().message.toStdString().c_str());
            w->release();
            break;
        }
        clock.restart();
        w->show();
        QCoreApplication::processEvents();
        w->gridA->Grid1->grab();
        showMs += ms(clock);
        shot(w, "run", n);
#if defined(__GLIBC__)
        malloc_trim(0);   // what the window holds, not the load's freed heap
#endif
        held += bench::statusMegabytes("VmRSS") - base;
        // The last line, as the scroll bar and the arrow keys reach it.
        QTableView *g = w->gridA->Grid1;
        lines = g->model()->rowCount();
        clock.restart();
        g->scrollToBottom();
        g->setCurrentIndex(g->model()->index(lines - 1, 7));
        g->grab();
        scrollMs += ms(clock);
        w->gridA->enterGrid(false);
        if (!g->model()->setData(g->currentIndex(), u"2"_s, Qt::EditRole)) {
            state.SkipWithError("the quantity was not taken");
            w->release();
            break;
        }
        shot(w, "typed", n);
        clock.restart();
        w->savebtn->click();
        saveMs += ms(clock);
        if (boxes.shown().last().message != u"存檔完成") {
            state.SkipWithError(boxes.shown().last().message.toStdString().c_str());
            w->release();
            break;
        }
        shot(w, "saved", n);
        w->release();
        flushDeletes();
        work += mem.peakMegabytes();
        state.PauseTiming();
        boxes.clear();
        state.ResumeTiming();
    }
    if (const QString p = bench::dumpPath(QStringLiteral("paytot-%1-%2.txt").arg(state.range(0) ? u"pg"_s : u"sqlite"_s).arg(n));
        !p.isEmpty()) {
        bench::RawStore raw(db, store.schema);
        raw.dump({u"PAY"_s, u"PAYITEMA"_s, u"PAYITEMB"_s, u"SEQNO"_s}, p);
    }
    bench::payrun::clearPay(db);
    ui::windowServices().database = nullptr;
    const double rounds = double(std::max<qint64>(1, state.iterations()));
    state.counters["calc_ms"] = calcMs / rounds;
    state.counters["show_ms"] = showMs / rounds;
    state.counters["scroll_ms"] = scrollMs / rounds;
    state.counters["save_ms"] = saveMs / rounds;
    state.counters["work_MB"] = work / rounds;
    state.counters["held_MB"] = held / rounds;
    state.counters["lines"] = lines;
}

} // namespace

BENCHMARK(BM_PaytotWindow)->ArgNames({"pg", "employees"})->Args({0, 1000})->Args({0, 10000})->Args({0, 50000})->Args({1, 10000})->Args({1, 50000})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
