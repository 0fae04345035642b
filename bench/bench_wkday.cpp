// The attendance slip: saves of 22-line slips with the employee's counters
// (number drawn, slip, lines and SALES in one transaction), and the slip
// window's keyed moves next and previous over 120,000 slips; on SQLite and,
// when QEVRA_TEST_PG names a server, on PostgreSQL.
#include "attendance/slip.h"
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "runtime/decimal.h"
#include "runtime/msgbox.h"
#include "ui/recordset.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::attendance;

namespace {

// Times the saving of attendance slips and the moves between them on either back end. The
// constructor adds the views and 1,000 employees and keeps the series SQL, which SlipMoves uses
// again for its bulk load. SlipSaves fills a header and a lines cursor for each slip and hands
// both to saveSlip. SlipMoves opens a record set over the loaded slips and steps back and forth
// with a navigator. Both functions build a store of their own on every call.
struct Store : bench::BenchStore {

    explicit Store(Backend backend) : BenchStore(backend, {"SALES", "WKDAY", "WKDITEM", "SEQNO"})
    {
        if (!db)
            return;
        for (const char *v : {"WKDAY_V", "WKDITEM_V"})
            db->createView(*findView(QString::fromLatin1(v)));
        // Both forms yield a column i from 0 up to and including %1; SQLite gets it from a
        // recursive query.
        const QString series = backend == Backend::Postgres
                                   ? QStringLiteral("SELECT i FROM generate_series(0, %1) i")
                                   : QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s");
        // Pads to five digits: for i = 42 SQLite joins '0000042' and keeps the last five
        // characters, 00042.
        const QString pad = backend == Backend::Postgres ? QStringLiteral("lpad(i::text, 5, '0')")
                                                         : QStringLiteral("substr('00000' || i, -5, 5)");
        // Creates E00000 to E00999, the codes SlipSaves cycles through. Its 10,000 slips come to
        // ten per employee with one spday each, well within the 1,000 given here.
        db->exec(QStringLiteral("INSERT INTO \"SALES\" (salesno, spday) SELECT 'E' || %1, 1000 FROM (%2) x")
                     .arg(pad, series.arg(999)));
        seriesSql = series;
        padSql = pad;
    }
    QString seriesSql, padSql;
};

void SlipSaves(benchmark::State &state, Backend backend)
{
    if (!bench::backendAvailable(state, backend))
        return;
    ScopedScriptedMessages boxes;
    Store s(backend);
    if (!s.db) {
        state.SkipWithError("no store");
        return;
    }
    SlipSettings settings;
    settings.letter = QStringLiteral("A");
    // As in the slip window, whose main view holds the one slip it shows.
    auto empty = s.db->openView(*findView(u"WKDAY_V"));
    empty->buffering = Buffering::Row;
    int n = 0;
    for (auto _ : state) {
        const auto no = takeSlipNumber(*s.db, settings);
        auto lines = s.db->openView(*findView(u"WKDITEM_V"), QString());
        // The 22 appended lines stay pending in the cursor together until saveSlip takes them; the
        // header needs row buffering only, for its one row.
        lines->buffering = Buffering::Table;
        // A fresh copy of the empty header cursor for each slip, so no round queries the view
        // again or starts with the previous slip's row.
        auto header = std::make_optional(*empty);
        header->appendBlank();
        header->setValue(u"tradeno", *no);
        // Slip 1000 returns to E00000. The modulo has to match the number of employees the
        // constructor creates.
        header->setValue(u"salesno", QStringLiteral("E%1").arg(n % 1000, 5, 10, QChar(u'0')));
        header->setValue(u"datadate", QDate(2026, 3, 1));
        for (int d = 0; d < 22; ++d) {
            lines->appendBlank();
            // The lines run from 1 to 22 March; the one with d = 7, 8 March, is the only one with
            // a spday.
            lines->setValue(u"tradedate", QDate(2026, 3, 1).addDays(d));
            lines->setValue(u"worktype", QStringLiteral("A"));
            lines->setValue(u"workday", QVariant::fromValue(Decimal(1)));
            lines->setValue(u"ot1h", QVariant::fromValue(Decimal::fromString(u"0.5")));
            lines->setValue(u"spday", QVariant::fromValue(Decimal(d == 7 ? 1 : 0)));
        }
        if (saveSlip(*s.db, *header, *lines) != SlipWrite::Saved) {
            state.SkipWithError(s.db->lastError().toStdString().c_str());
            return;
        }
        // Reached only after a successful save, so the item count and the rate rest on slips
        // really stored.
        ++n;
    }
    state.SetItemsProcessed(n);
    state.counters["slips/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

void SlipMoves(benchmark::State &state, Backend backend)
{
    if (!bench::backendAvailable(state, backend))
        return;
    ScopedScriptedMessages boxes;
    Store s(backend);
    if (!s.db) {
        state.SkipWithError("no store");
        return;
    }
    const bool pg = backend == Backend::Postgres;
    // Numbers the slips A000000 to A119999, six digits wide, so that text order is also number
    // order. All of them belong to E00001.
    s.db->exec(QStringLiteral("INSERT INTO \"WKDAY\" (tradeno, salesno, datadate) SELECT 'A' || %1, 'E00001', '20260301' FROM (%2) x")
                   .arg(pg ? QStringLiteral("lpad(i::text, 6, '0')") : QStringLiteral("substr('000000' || i, -6, 6)"),
                        s.seriesSql.arg(119999)));
    // Selects from WKDAY, so it has to follow the insert above; each slip gets one line.
    s.db->exec(QStringLiteral("INSERT INTO \"WKDITEM\" (tradeno, salesno, tradedate, workday) SELECT tradeno, salesno, '20260302', 1 "
                              "FROM \"WKDAY\""));
    if (backend == Backend::Postgres)
        s.db->exec(QStringLiteral("ANALYZE"));
    DataSession session(*s.db);
    ui::RecordSet records(session, {QStringLiteral("wkday_v"), QStringLiteral("tradeno"), {QStringLiteral("wkditem_v")}, true, true, {}});
    // The window's opening reads every slip header once (no row selection).
    QElapsedTimer opening;
    // The opening is timed by hand because it lies outside the measured loop; it is reported as
    // open_ms.
    opening.start();
    if (!records.open()) {
        state.SkipWithError("open failed");
        return;
    }
    const double openMs = double(opening.nsecsElapsed()) / 1e6;
    // Starts in the middle, far from both ends, so each move has a neighbour to land on.
    records.loadKey(QStringLiteral("A060000"));
    ui::Navigator nav(records);
    ui::Navigator::KeyQueries keys;
    keys.table = QStringLiteral("WKDAY");
    keys.server = false;
    nav.setKeyQueries(keys);
    int moves = 0;
    for (auto _ : state) {
        // Even moves go forward and odd ones back, so the position swings between two neighbouring
        // slips however many iterations run.
        if (moves % 2)
            nav.previous();
        else
            nav.next();
        ++moves;
    }
    state.SetItemsProcessed(moves);
    state.counters["open_ms"] = openMs;
}

} // namespace

// The fixed count gives both back ends the same work. Wall time is used because work done in a
// PostgreSQL server process does not show in this process's CPU time.
BENCHMARK_CAPTURE(SlipSaves, sqlite, Backend::Sqlite)->Iterations(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SlipSaves, postgres, Backend::Postgres)->Iterations(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
// With no fixed count the library may call SlipMoves several times with growing iteration counts,
// and each call loads its 120,000 slips anew before timing starts.
BENCHMARK_CAPTURE(SlipMoves, sqlite, Backend::Sqlite)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SlipMoves, postgres, Backend::Postgres)->UseRealTime()->Unit(benchmark::kMicrosecond);
