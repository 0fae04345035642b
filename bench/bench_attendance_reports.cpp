// The work tables of the attendance reports over stores of 1,000, 10,000 and
// 50,000 employees with 22 day lines a month (one slip per employee), built each in
// one pass: pdwkday (attendance record), pdayoffi with year to date,
// ptdyof1 by attendance date, ptwkdr (absence-rate hours by shift). SQLite, and PostgreSQL when QEVRA_TEST_PG
// names a server. Each made ready to print and read back once, as a page
// pass reads it. Counters: lines, rows, statements, the report's own memory
// (work_MB), SQLite's own peak heap while it works (sqlite_MB) and the
// process's peak (peakMB). Under callgrind a report's instructions are the
// part "report" (scripts/bench-instructions).
//
// BM_DetailYtdVsRaw: the year-to-date detail at 1,000, 10,000 and 50,000
// employees (a year of lines) beside the raw-I/O bound: the same three reads
// (the period's lines, the accumulation's sums and first lines) by a plain C
// program (bench/benchraw.h), medians of the rounds.
#include "attendance/absencerates.h"
#include "attendance/attendancerecord.h"
#include "attendance/periodlists.h"
#include "bench/benchcallgrind.h"
#include "bench/benchdump.h"
#include "bench/benchmemory.h"
#include "bench/benchraw.h"
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "runtime/msgbox.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::attendance;
using namespace Qt::StringLiterals;

namespace {

// Fills a store with one slip per employee and its day lines, then measures reports that are built
// as spooled rows and read back in full. BM_AttendanceReport picks one of four reports by its last
// argument and records time, statements and memory for it. BM_DetailYtdVsRaw runs the year-to-date
// detail in turn with the plain queries from detailQueries, and gives the ratio of the two
// medians. In both, the rows are read back through readBack before the figures are taken, so the
// cost of reaching the spooled values is included.
struct Store : bench::BenchStore {
    qint64 lines = 0;

    Store(Backend backend, int employees, int months) : BenchStore(backend, {"SALES", "WKDITEM", "WKDAY", "DEPT", "WITEM", "HOLITEM"})
    {
        if (!db)
            return;
        // Numbers start at 0, so the last is employees - 1. With five digits in the keys, the
        // 50,000 employees end at E49999.
        const QString n = QString::number(employees - 1), m = QString::number(months);
        auto run = [&](QString sql) {
            db->exec(sql.replace(QStringLiteral("{N}"), n).replace(QStringLiteral("{M}"), m));
        };
        if (backend == Backend::Postgres) {
            run(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, startdate, allpre) SELECT 'E' || lpad(i::text, 5, '0'), "
                               "'N' || i, '20200101', 1 FROM generate_series(0, {N}) i"));
            // The slip shares its employee's number, W00007 for E00007, and the remainder spreads
            // the slips over the departments D0 to D19.
            run(QStringLiteral("INSERT INTO \"WKDAY\" (tradeno, salesno, deptno) SELECT 'W' || lpad(i::text, 5, '0'), "
                               "'E' || lpad(i::text, 5, '0'), 'D' || (i % 20) FROM generate_series(0, {N}) i"));
            // A month gives an employee half an sday on days 11 and 22, so 1 in all, and a latert
            // of 1 on days 7, 14 and 21, so 3. ot1h follows the employee number: 0, 0.5, 1 or 1.5
            // a day.
            run(QStringLiteral("INSERT INTO \"WKDITEM\" (tradeno, salesno, tradedate, worktype, workday, ot1h, sday, latert) "
                               "SELECT 'W' || lpad(i::text, 5, '0'), 'E' || lpad(i::text, 5, '0'), "
                               "'2025' || lpad(m::text, 2, '0') || lpad(d::text, 2, '0'), 'A', 1, (i % 4) * 0.5, "
                               "(d % 11 = 0)::int * 0.5, (d % 7 = 0)::int "
                               "FROM generate_series(0, {N}) i, generate_series(1, {M}) m, generate_series(1, 22) d"));
            // Lets PostgreSQL plan the reports with real row counts instead of default estimates
            // for newly filled tables.
            run(QStringLiteral("ANALYZE"));
        } else {
            // The employee series is shared by the next two statements. The placeholder in it is
            // replaced only in run(), after the pieces are joined.
            const QString e = QStringLiteral("WITH RECURSIVE e(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM e WHERE i < {N}) ");
            run(e + QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, startdate, allpre) "
                                   "SELECT printf('E%05d', i), 'N' || i, '20200101', 1 FROM e"));
            run(e + QStringLiteral("INSERT INTO \"WKDAY\" (tradeno, salesno, deptno) "
                                   "SELECT printf('W%05d', i), printf('E%05d', i), 'D' || (i % 20) FROM e"));
            // Carries its own WITH clause because it needs the month and day series beside the
            // employees.
            run(QStringLiteral("INSERT INTO \"WKDITEM\" (tradeno, salesno, tradedate, worktype, workday, ot1h, sday, latert) "
                               "WITH RECURSIVE e(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM e WHERE i < {N}), "
                               "mo(m) AS (SELECT 1 UNION ALL SELECT m + 1 FROM mo WHERE m < {M}), "
                               "dy(d) AS (SELECT 1 UNION ALL SELECT d + 1 FROM dy WHERE d < 22) "
                               "SELECT printf('W%05d', i), printf('E%05d', i), printf('2025%02d%02d', m, d), 'A', 1, "
                               "(i % 4) * 0.5, (d % 11 = 0) * 0.5, (d % 7 = 0) FROM e, mo, dy"));
        }
        auto c = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM \"WKDITEM\""));
        // -1 marks a count that could not be read, as distinct from an empty table.
        lines = c && c->rowCount() ? c->value(0).toLongLong() : -1;
    }
};

// The value is the benchmark's fourth argument and also the last number in the dump's file name,
// so a new order would change what existing arguments and dumps refer to.
enum Report { Record, DetailYtd, LeaveTotals, Rates };

// The rows read back once in order, every value, as a report's page pass
// reads them; their count.
int readBack(const SpooledRows &rows)
{
    // The sum has no use of its own; handed to DoNotOptimize, it keeps the compiler from removing
    // the loop that fetches the rows.
    qint64 values = 0;
    for (int i = 0; i < rows.rowCount(); ++i)
        if (const QList<QVariant> *v = rows.row(i))
            values += v->size();
    benchmark::DoNotOptimize(values);
    return rows.rowCount();
}

// The column names, then every row, one value a column (as bench::dumpCursor writes a cursor).
void dumpRows(const SpooledRows &rows, const QString &name)
{
    const QString path = bench::dumpPath(name);
    QFile f(path);
    // An empty path means no dump is wanted. Truncate makes a repeated run replace its earlier
    // file rather than add to it.
    if (path.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QStringList line;
    for (const Column &col : rows.columns())
        line << col.name;
    f.write(line.join(u'|').toUtf8() + '\n');
    for (int i = 0; i < rows.rowCount(); ++i) {
        line.clear();
        for (const QVariant &v : *rows.row(i))
            line << bench::dumpText(v);
        f.write(line.join(u'|').toUtf8() + '\n');
    }
}

void BM_AttendanceReport(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    const int months = int(state.range(2));
    auto store = bench::openStoreOf<Store>(state, bench::backendArg(state), int(state.range(1)), months);
    if (!store)
        return;
    const Report report = Report(state.range(3));
    // The period: the last month held; the accumulation: the whole year.
    const PeriodSelection s{QDate(2025, months, 1), QDate(2025, months, 28), {}, {}, {}, {}, PeriodOrder::Employee};
    // Used by the DetailYtd report alone; the other three take their own settings or none.
    DetailOptions ytd;
    ytd.yearToDate = true;
    ytd.ytdFrom = QDate(2025, 1, 1);
    ytd.ytdTo = QDate(2025, 12, 31);
    FullAttendance rules;
    rules.lateAllowed = 9;
    RateSettings rates;
    rates.hoursPerDay = Decimal(8);
    int rows = 0;
    double work = 0;
    for (auto _ : state) {
        store->db->resetStatements();
        bench::WorkMemory mem;
        // Takes the bytes SQLite holds now and then sets its high-water mark back to that level.
        // The mark read after the report, less this base, is what the work added at its peak;
        // without the reset it could still show the filling of the store.
        const double liteBase = double(sqlite3_memory_used()) / 1048576.0;
        sqlite3_memory_highwater(1);
        // Closes the part that holds the preparation, so the instructions counted from here to the
        // next mark belong to the report.
        bench::mark("setup");
        std::shared_ptr<SpooledRows> c;
        // Each case returns shared rows, or null on failure; a number outside the enum would leave
        // the pointer null as well and end in the same error branch.
        switch (report) {
        case Record: c = attendanceRecordRows(*store->db, s, rules, QDate(2025, 12, 31), true); break;
        case DetailYtd: c = detailRows(*store->db, s, ytd); break;
        case LeaveTotals: c = leaveTotalRows(*store->db, s, false); break;
        case Rates: c = absenceRateRows(*store->db, s, rates); break;
        }
        if (!c) {
            state.SkipWithError(store->db->lastError().toStdString().c_str());
            return;
        }
        // Comes before the mark on purpose: reading the rows belongs to the report's cost.
        rows = readBack(*c);
        bench::mark("report");
        // Comes after the mark, so its instructions stay out of the report's part; when a dump is
        // written, its time still falls within the measured iteration.
        dumpRows(*c, QStringLiteral("attendance-%1-%2-%3-%4.txt")
                         .arg(store->db->backend() == Backend::Postgres ? u"pg"_s : u"sqlite"_s)
                         .arg(state.range(1))
                         .arg(months)
                         .arg(int(report)));
        c.reset();
        work = mem.peakMegabytes();
        state.counters["sqlite_MB"] = double(sqlite3_memory_highwater(0)) / 1048576.0 - liteBase;
        state.counters["statements"] = double(store->db->statements().total());
    }
    state.counters["lines"] = double(store->lines);
    state.counters["rows"] = double(rows);
    state.counters["work_MB"] = work;
    state.counters["peakMB"] = bench::processPeakMegabytes();
}

// The reads of the year-to-date detail as plain statements: the period's
// lines with their slip and employee, the accumulation's sums by employee,
// its first line of each employee.
std::vector<bench::RawQuery> detailQueries(Database &db, int months)
{
    QStringList lineFields, sums;
    const auto def = db.tableDef(u"WKDITEM");
    // One pass serves two queries: every column goes into the line list, and the numeric ones also
    // become sums. COALESCE turns the sum of a column with only nulls into 0.
    for (const Column &c : def->fields) {
        lineFields << u"i."_s + Database::quote(c.name);
        if (c.type == FieldType::Numeric)
            sums << QStringLiteral("COALESCE(SUM(i.%1), 0)").arg(Database::quote(c.name));
    }
    const bool pg = db.backend() == Backend::Postgres;
    // SQLite can use an index for a comparison only under the index's own collation. The BIG5 term
    // can therefore use an index in that collation, and the plain term also asks for equality
    // under the column's own.
    const QString join = pg ? u"h.tradeno = i.tradeno"_s : u"h.tradeno COLLATE BIG5 = i.tradeno COLLATE BIG5 AND h.tradeno = i.tradeno"_s;
    const QString sales = pg ? u"e.salesno = i.salesno"_s : u"e.salesno COLLATE BIG5 = i.salesno COLLATE BIG5 AND e.salesno = i.salesno"_s;
    // The inner join drops lines without a slip, while the left join keeps lines whose employee is
    // not in SALES and gives them an empty name.
    const QString lines = QStringLiteral("SELECT %1, h.deptno, h.deptname, COALESCE(e.salesname, ''), e.spdaydue, e.leftdate "
                                         "FROM \"WKDITEM\" i JOIN \"WKDAY\" h ON %2 LEFT JOIN \"SALES\" e ON %3 "
                                         "WHERE i.tradedate >= ? AND i.tradedate <= ?")
                              .arg(lineFields.join(u", "), join, sales);
    const QString source = QStringLiteral("FROM \"WKDITEM\" i JOIN \"WKDAY\" h ON %1 WHERE i.tradedate >= ? AND i.tradedate <= ?").arg(join);
    // Padded to two digits, so month 1 gives 202501. Dates stored as yyyymmdd text sort as dates,
    // so plain text bounds select the period.
    const QString month = QStringLiteral("2025%1").arg(months, 2, 10, QChar(u'0'));
    // Values are bound in the order of their question marks. The third query has four: two for the
    // outer lines and two for the subquery that finds each employee's lowest record number. That
    // subquery declares its own i, which hides the outer one.
    return {
        {lines + u" ORDER BY i.\"_recno\""_s, {month + u"01"_s, month + u"28"_s}},
        {QStringLiteral("SELECT i.salesno, %1 %2 GROUP BY i.salesno").arg(sums.join(u", "), source), {u"20250101"_s, u"20251231"_s}},
        {lines + QStringLiteral(" AND i.\"_recno\" IN (SELECT MIN(i.\"_recno\") %1 GROUP BY i.salesno) ORDER BY i.\"_recno\"").arg(source),
         {u"20250101"_s, u"20251231"_s, u"20250101"_s, u"20251231"_s}},
    };
}

// Args: back end, employees, rounds; a year of lines, the period its last month.
void BM_DetailYtdVsRaw(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    const int months = 12;
    auto store = bench::openStoreOf<Store>(state, bench::backendArg(state), int(state.range(1)), months);
    if (!store)
        return;
    bench::RawStore raw(*store->db, store->schema);
    const PeriodSelection s{QDate(2025, months, 1), QDate(2025, months, 28), {}, {}, {}, {}, PeriodOrder::Employee};
    DetailOptions ytd;
    ytd.yearToDate = true;
    ytd.ytdFrom = QDate(2025, 1, 1);
    ytd.ytdTo = QDate(2025, 12, 31);
    const std::vector<bench::RawQuery> queries = detailQueries(*store->db, months);
    std::vector<double> ours, bound, memory;
    int rows = 0;
    StatementCounts statements;
    for (auto _ : state) {
        // The rounds run inside the single iteration and alternate between report and raw read, so
        // both sides meet similar conditions. The benchmark's own time therefore covers both; the
        // comparison is in the counters.
        for (int round = 0; round < int(state.range(2)); ++round) {
            store->db->resetStatements();
            bench::WorkMemory mem;
            QElapsedTimer clock;
            clock.start();
            std::shared_ptr<SpooledRows> c = detailRows(*store->db, s, ytd);
            if (!c) {
                state.SkipWithError(store->db->lastError().toStdString().c_str());
                return;
            }
            rows = readBack(*c);
            // Releasing the rows before the clock is read puts the cost of freeing them into the
            // report's time.
            c.reset();
            // Nanoseconds become seconds here, and the raw time is divided by 1e3 below, so both
            // lists hold the same unit before they are compared.
            ours.push_back(double(clock.nsecsElapsed()) / 1e9);
            memory.push_back(mem.peakMegabytes());
            // Copied before the raw read, so the count covers only what the report itself sent.
            statements = store->db->statements();
            const double r = raw.read(queries);
            // A negative time is the raw reader's sign of failure and must not enter the medians.
            if (r < 0) {
                state.SkipWithError(raw.error().c_str());
                return;
            }
            bound.push_back(r / 1e3);
        }
    }
    // With three rounds the median ignores one outlier: 1.0, 1.1 and 4.0 give 1.1. With a single
    // round it is that round's value.
    state.counters["ours_s"] = bench::median(ours);
    state.counters["raw_read_s"] = bench::median(bound);
    // A ratio of medians, not a median of ratios: 1.2 s against 0.8 s gives 1.5, so the report
    // takes half as long again as the bare reads.
    state.counters["ratio"] = bench::median(ours) / bench::median(bound);
    state.counters["work_MB"] = bench::median(memory);
    state.counters["peak_MB"] = bench::processPeakMegabytes();
    state.counters["statements"] = double(statements.total());
    state.counters["lines"] = double(store->lines);
    state.counters["rows"] = double(rows);
}

} // namespace

// The 50,000 employees run with one month only, 1,100,000 lines; the most lines come from 10,000
// employees over twelve months, 2,640,000. One iteration suffices, as the counters are overwritten
// in each.
BENCHMARK(BM_AttendanceReport)
    ->ArgNames({"pg", "employees", "months", "report"})
    ->Args({0, 1000, 12, Record})->Args({0, 1000, 12, DetailYtd})->Args({0, 1000, 12, LeaveTotals})->Args({0, 1000, 12, Rates})
    ->Args({1, 1000, 12, Record})->Args({1, 1000, 12, DetailYtd})->Args({1, 1000, 12, LeaveTotals})->Args({1, 1000, 12, Rates})
    ->Args({0, 10000, 1, Record})->Args({0, 10000, 1, DetailYtd})->Args({0, 10000, 1, LeaveTotals})->Args({0, 10000, 1, Rates})
    ->Args({0, 10000, 12, Record})->Args({0, 10000, 12, DetailYtd})->Args({0, 10000, 12, LeaveTotals})->Args({0, 10000, 12, Rates})
    ->Args({1, 10000, 12, Record})->Args({1, 10000, 12, DetailYtd})->Args({1, 10000, 12, LeaveTotals})->Args({1, 10000, 12, Rates})
    ->Args({1, 10000, 1, Record})->Args({1, 10000, 1, DetailYtd})->Args({1, 10000, 1, LeaveTotals})->Args({1, 10000, 1, Rates})
    ->Args({0, 50000, 1, Record})->Args({0, 50000, 1, DetailYtd})->Args({0, 50000, 1, LeaveTotals})->Args({0, 50000, 1, Rates})
    ->Args({1, 50000, 1, Record})->Args({1, 50000, 1, DetailYtd})->Args({1, 50000, 1, LeaveTotals})->Args({1, 50000, 1, Rates})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
// The largest store holds 50,000 * 12 * 22 = 13,200,000 lines and gets one round; the smaller ones
// get three.
BENCHMARK(BM_DetailYtdVsRaw)->ArgNames({"pg", "employees", "rounds"})
    ->Args({0, 1000, 3})->Args({0, 10000, 3})->Args({0, 50000, 1})->Args({1, 1000, 3})->Args({1, 10000, 3})->Args({1, 50000, 1})
    ->Iterations(1)->Unit(benchmark::kSecond);
