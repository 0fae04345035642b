// The work tables of the attendance reports over stores of 1,000 and 10,000
// employees with 22 day lines a month (one slip per employee), built each in
// one pass: pdwkday (attendance record), pdayoffi with year to date,
// ptdyof1 by attendance date, ptwkdr (absence-rate hours by shift). SQLite, and PostgreSQL when QEVRA_TEST_PG
// names a server. Counters: lines, rows, statements, peak resident memory.
#include "attendance/absencerates.h"
#include "attendance/attendancerecord.h"
#include "attendance/periodlists.h"
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "runtime/msgbox.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::attendance;

namespace {

double peakMegabytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    QString schema;
    qint64 lines = 0;

    Store(Backend backend, int employees, int months)
    {
        db = bench::openBenchStore(backend, dir, schema);
        if (!db)
            return;
        for (const char *t : {"SALES", "WKDITEM", "WKDAY", "DEPT", "WITEM", "HOLITEM"})
            db->createTable(*findTable(QString::fromLatin1(t)));
        const QString n = QString::number(employees - 1), m = QString::number(months);
        auto run = [&](QString sql) {
            db->exec(sql.replace(QStringLiteral("{N}"), n).replace(QStringLiteral("{M}"), m));
        };
        if (backend == Backend::Postgres) {
            run(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, startdate, allpre) SELECT 'E' || lpad(i::text, 5, '0'), "
                               "'N' || i, '20200101', true FROM generate_series(0, {N}) i"));
            run(QStringLiteral("INSERT INTO \"WKDAY\" (tradeno, salesno, deptno) SELECT 'W' || lpad(i::text, 5, '0'), "
                               "'E' || lpad(i::text, 5, '0'), 'D' || (i % 20) FROM generate_series(0, {N}) i"));
            run(QStringLiteral("INSERT INTO \"WKDITEM\" (tradeno, salesno, tradedate, worktype, workday, ot1h, sday, latert) "
                               "SELECT 'W' || lpad(i::text, 5, '0'), 'E' || lpad(i::text, 5, '0'), "
                               "'2025' || lpad(m::text, 2, '0') || lpad(d::text, 2, '0'), 'A', 1, (i % 4) * 0.5, "
                               "(d % 11 = 0)::int * 0.5, (d % 7 = 0)::int "
                               "FROM generate_series(0, {N}) i, generate_series(1, {M}) m, generate_series(1, 22) d"));
            run(QStringLiteral("ANALYZE"));
        } else {
            const QString e = QStringLiteral("WITH RECURSIVE e(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM e WHERE i < {N}) ");
            run(e + QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, startdate, allpre) "
                                   "SELECT printf('E%05d', i), 'N' || i, '20200101', 1 FROM e"));
            run(e + QStringLiteral("INSERT INTO \"WKDAY\" (tradeno, salesno, deptno) "
                                   "SELECT printf('W%05d', i), printf('E%05d', i), 'D' || (i % 20) FROM e"));
            run(QStringLiteral("INSERT INTO \"WKDITEM\" (tradeno, salesno, tradedate, worktype, workday, ot1h, sday, latert) "
                               "WITH RECURSIVE e(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM e WHERE i < {N}), "
                               "mo(m) AS (SELECT 1 UNION ALL SELECT m + 1 FROM mo WHERE m < {M}), "
                               "dy(d) AS (SELECT 1 UNION ALL SELECT d + 1 FROM dy WHERE d < 22) "
                               "SELECT printf('W%05d', i), printf('E%05d', i), printf('2025%02d%02d', m, d), 'A', 1, "
                               "(i % 4) * 0.5, (d % 11 = 0) * 0.5, (d % 7 = 0) FROM e, mo, dy"));
        }
        auto c = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM \"WKDITEM\""));
        lines = c && c->rowCount() ? c->value(0).toLongLong() : -1;
    }
    ~Store() { bench::dropBenchStore(db.get(), schema); }
};

enum Report { Record, DetailYtd, LeaveTotals, Rates };

void BM_AttendanceReport(benchmark::State &state)
{
    const Backend backend = state.range(0) ? Backend::Postgres : Backend::Sqlite;
    if (!bench::backendAvailable(state, backend))
        return;
    ScopedScriptedMessages boxes;
    const int months = int(state.range(2));
    Store store(backend, int(state.range(1)), months);
    if (!store.db) {
        state.SkipWithError("no store");
        return;
    }
    const Report report = Report(state.range(3));
    // The period: the last month held; the accumulation: the whole year.
    const PeriodSelection s{QDate(2025, months, 1), QDate(2025, months, 28), {}, {}, {}, {}, PeriodOrder::Employee};
    DetailOptions ytd;
    ytd.yearToDate = true;
    ytd.ytdFrom = QDate(2025, 1, 1);
    ytd.ytdTo = QDate(2025, 12, 31);
    FullAttendance rules;
    rules.lateAllowed = 9;
    RateSettings rates;
    rates.hoursPerDay = Decimal(8);
    int rows = 0;
    for (auto _ : state) {
        store.db->resetStatements();
        std::optional<Cursor> c;
        switch (report) {
        case Record: c = attendanceRecordRows(*store.db, s, rules, QDate(2025, 12, 31), true); break;
        case DetailYtd: c = detailRows(*store.db, s, ytd); break;
        case LeaveTotals: c = leaveTotalRows(*store.db, s, false); break;
        case Rates: c = absenceRateRows(*store.db, s, rates); break;
        }
        if (!c) {
            state.SkipWithError(store.db->lastError().toStdString().c_str());
            return;
        }
        rows = c->rowCount();
        state.counters["statements"] = double(store.db->statements().total());
    }
    state.counters["lines"] = double(store.lines);
    state.counters["rows"] = double(rows);
    state.counters["peakMB"] = peakMegabytes();
}

} // namespace

BENCHMARK(BM_AttendanceReport)
    ->ArgNames({"pg", "employees", "months", "report"})
    ->Args({0, 1000, 12, Record})->Args({0, 1000, 12, DetailYtd})->Args({0, 1000, 12, LeaveTotals})
    ->Args({0, 10000, 1, Record})->Args({0, 10000, 1, DetailYtd})->Args({0, 10000, 1, LeaveTotals})->Args({0, 10000, 1, Rates})
    ->Args({0, 10000, 12, Record})->Args({0, 10000, 12, DetailYtd})->Args({0, 10000, 12, LeaveTotals})->Args({0, 10000, 12, Rates})
    ->Args({1, 10000, 12, Record})->Args({1, 10000, 12, DetailYtd})->Args({1, 10000, 12, LeaveTotals})->Args({1, 10000, 12, Rates})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
