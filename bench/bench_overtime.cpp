// The overtime settlement's bring-in and calculation, and the seniority
// batch of saltyear, over 10,000 employees with a month of day lines (22 a
// employee), on SQLite and, when QEVRA_TEST_PG names a server, on PostgreSQL.
// The counters show the statements each run issues.
#include "attendance/specialleave.h"
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/cursor.h"
#include "database/database.h"
#include "payroll/overtime.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <benchmark/benchmark.h>

using namespace qevra;
using namespace qevra::db;

namespace {

struct Store : bench::BenchStore {
    int employees = 0;
    // The base is handed the names of the tables this store needs, and employees is set before the
    // body uses it. The body then fills the tables with set-based SQL, one dialect per back end,
    // so that both hold the same rows.
    Store(Backend backend, int count) : BenchStore(backend, {"SALES", "SALEFT", "WKDITEM", "WKDAY", "TYM", "SITEM", "STERM", "OTTWKDI"}), employees(count)
    {
        // Without a database nothing is filled; open() finds db null and skips the benchmark.
        if (!db)
            return;
        // Both dialects include their upper bound, so {N} is the last index, not the count: 1000
        // employees give 999 and the codes E00000 to E00999.
        const QString n = QString::number(employees - 1);
        // The statement is taken by value because replace() changes the string in place.
        auto run = [&](QString sql) { db->exec(sql.replace(QStringLiteral("{N}"), n)); };
        if (backend == Backend::Postgres) {
            // The columns cycle with different periods to mix the cases. Employee 7 gets
            // salarytype 2, salaryb 183 + 7 * 600 = 4383, sex 2 and startdate 20070815.
            run(QStringLiteral("INSERT INTO \"SALES\" (salesno, salarytype, salaryb, sex, startdate, spday, tyear, tmonth) "
                               "SELECT 'E' || lpad(i::text, 5, '0'), 1 + i % 3, 183 + i % 50 * 600, 1 + i % 2, "
                               "(2000 + i % 25)::text || '0' || (1 + i % 9)::text || '15', i % 7, i % 25, i % 12 "
                               "FROM generate_series(0, {N}) i"));
            // The series steps by 10, so one employee in ten has a row here: E00000, E00010 and so
            // on.
            run(QStringLiteral("INSERT INTO \"SALEFT\" (salesno, tradedate, backdate, leftype) "
                               "SELECT 'E' || lpad(i::text, 5, '0'), '20240401', '20240630', 2 "
                               "FROM generate_series(0, {N}, 10) i"));
            // The two series are crossed: 10,000 employees by 22 days make 220,000 lines.
            // PostgreSQL does not multiply a boolean, hence the ::int casts. On day 21, ot4h is 8
            // and ot2h is 0; sday is 0.5 on days 11 and 22.
            run(QStringLiteral("INSERT INTO \"WKDITEM\" (salesno, tradedate, worktype, workday, ot1h, ot2h, ot4h, sday) "
                               "SELECT 'E' || lpad(i::text, 5, '0'), '202511' || lpad(d::text, 2, '0'), 'A', 1, "
                               "(i % 4) * 0.5, (d % 3) * 0.5, (d % 7 = 0)::int * 8, (d % 11 = 0)::int * 0.5 "
                               "FROM generate_series(0, {N}) i, generate_series(1, 22) d"));
            // The tables were just filled in bulk; fresh statistics let the planner choose by
            // their real sizes.
            run(QStringLiteral("ANALYZE"));
        } else {
            // A recursive query stands in for generate_series. The test is on the row before, so i
            // = N - 1 still yields N and the recursion ends there. Formulas must stay equal to the
            // PostgreSQL branch, or the two back ends would measure different data.
            run(QStringLiteral("INSERT INTO \"SALES\" (salesno, salarytype, salaryb, sex, startdate, spday, tyear, tmonth) "
                               "WITH RECURSIVE e(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM e WHERE i < {N}) "
                               "SELECT printf('E%05d', i), 1 + i % 3, 183 + i % 50 * 600, 1 + i % 2, "
                               "printf('%04d%02d15', 2000 + i % 25, 1 + i % 9), i % 7, i % 25, i % 12 FROM e"));
            // Here the test is on the next value: with N = 999 the last row is 990, as in the
            // stepped series of the other branch.
            run(QStringLiteral("INSERT INTO \"SALEFT\" (salesno, tradedate, backdate, leftype) "
                               "WITH RECURSIVE e(i) AS (SELECT 0 UNION ALL SELECT i + 10 FROM e WHERE i + 10 <= {N}) "
                               "SELECT printf('E%05d', i), '20240401', '20240630', 2 FROM e"));
            // In SQLite a comparison is already 0 or 1, so it is multiplied without a cast.
            run(QStringLiteral("INSERT INTO \"WKDITEM\" (salesno, tradedate, worktype, workday, ot1h, ot2h, ot4h, sday) "
                               "WITH RECURSIVE e(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM e WHERE i < {N}), "
                               "dy(d) AS (SELECT 1 UNION ALL SELECT d + 1 FROM dy WHERE d < 22) "
                               "SELECT printf('E%05d', i), printf('202511%02d', d), 'A', 1, (i % 4) * 0.5, "
                               "(d % 3) * 0.5, (d % 7 = 0) * 8, (d % 11 = 0) * 0.5 FROM e, dy"));
        }
        const char *codes[] = {"101", "102", "103", "104", "105", "106"};
        const char *multiples[] = {"1.34", "1.67", "2", "2", "0", "0"};
        // The first four codes are paid by an hourpay multiple, the last two by a daypay of 1. The
        // codes and their order are those settings() puts into its items, so a change belongs in
        // both places.
        for (int k = 0; k < 6; ++k) {
            db->insertRow(u"SITEM", {{QStringLiteral("sitemno"), QString::fromLatin1(codes[k])},
                                     {QStringLiteral("itemtype"), QStringLiteral("+")}});
            QVariantMap c{{QStringLiteral("sitemno"), QString::fromLatin1(codes[k])}};
            if (k < 4)
                c.insert(QStringLiteral("hourpay"), QVariant::fromValue(Decimal::fromString(QString::fromLatin1(multiples[k]))));
            else
                c.insert(QStringLiteral("daypay"), QVariant::fromValue(Decimal(1)));
            db->insertRow(u"STERM", c);
        }
        // Only the first pair spells out its type; the element type of the list is deduced from
        // it, and the plain braces after it convert to that type.
        for (const auto &[key, days] : {std::pair{"0006", 3}, {"0100", 7}, {"0200", 10}, {"0300", 14}, {"0500", 15}})
            db->insertRow(u"TYM", {{QStringLiteral("ymno"), QString::fromLatin1(key)},
                                   {QStringLiteral("spday"), QVariant::fromValue(Decimal(days))}});
    }
    payroll::OvertimeSettings settings() const
    {
        payroll::OvertimeSettings s;
        const char *codes[] = {"101", "102", "103", "104", "105", "106"};
        // The slot number ties each item to its code: slot 0 is 101 and slot 5 is 106, the codes
        // the constructor wrote to SITEM and STERM.
        for (int k = 0; k < 6; ++k)
            s.items[k] = QString::fromLatin1(codes[k]);
        s.split = true;
        // Both caps are equal, so the alternating sex of the generated employees does not change
        // the limit that applies.
        s.capMale = Decimal(46);
        s.capOther = Decimal(46);
        return s;
    }
    // An empty page with the fields of OTTWKDI; readOvertime and fillAttendanceLines give it its
    // lines. It reads through db, so the store must have passed open().
    Cursor attendancePage() { return Cursor(db->tableDef(u"OTTWKDI")->fields); }
    // A settlement of November over every employee.
    Cursor november()
    {
        // Only the field list of OTTRAN is needed: the header lives in memory, and the constructor
        // does not ask for that table.
        Cursor h(db->tableDef(u"OTTRAN")->fields);
        h.appendBlank();
        h.setValue(u"wkbdate", QDate(2025, 11, 1));
        h.setValue(u"wkedate", QDate(2025, 11, 30));
        // As text, E sorts before E00000 and EZ after E99999, since digits come before letters, so
        // the range takes in the generated employees whatever their count.
        h.setValue(u"bsalesno", QStringLiteral("E"));
        h.setValue(u"esalesno", QStringLiteral("EZ"));
        return h;
    }
};

// The run state a benchmark needs. The members are built before the constructor body, so setNmark
// already has a live env to write its marks to.
struct Env {
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    Env()
    {
        setNmark(env, u"", 249, u"30");
        setNmark(env, u"2", 75, u"8.000");
        setNmark(env, u"", 265, u"2");
    }
};

// Returns a filled store, or null when the back end is not available or the database did not open.
// Callers must return at once on null, before their timing loop. The employee count is the second
// benchmark argument.
std::unique_ptr<Store> open(benchmark::State &state)
{
    const Backend backend = bench::backendArg(state);
    if (!bench::backendAvailable(state, backend))
        return nullptr;
    auto store = std::make_unique<Store>(backend, int(state.range(1)));
    if (!store->db) {
        state.SkipWithError("no store");
        return nullptr;
    }
    return store;
}

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_OvertimeBringIn(benchmark::State &state)
{
    // Declared before the store, so it is destroyed after it and the store never outlives the run
    // environment.
    Env env;
    auto store = open(state);
    if (!store)
        return;
    Cursor page = store->attendancePage();
    // Filling the store issued statements too; the reset keeps them out of the counter.
    store->db->resetStatements();
    for (auto _ : state) {
        // Reading the day lines and filling the page are timed together. The page is shared by the
        // iterations, and its changes are accepted before the next fill.
        auto totals = payroll::readOvertime(*store->db, QDate(2025, 11, 1), QDate(2025, 11, 30), QStringLiteral("E"),
                                            QStringLiteral("EZ"), {});
        payroll::fillAttendanceLines(page, totals->totals);
        page.acceptChanges();
    }
    state.counters["lines"] = double(page.rowCount());
    // The total covers the whole loop, so it is divided: 12 statements over 3 iterations are
    // reported as 4.
    state.counters["statements"] = double(store->db->statements().total()) / double(state.iterations());
    // Items are employees, so the reported rate is employees per second.
    state.SetItemsProcessed(state.iterations() * store->employees);
}

void BM_OvertimeCalculate(benchmark::State &state)
{
    Env env;
    auto store = open(state);
    if (!store)
        return;
    Cursor page = store->attendancePage();
    // The bring-in runs once, before the reset and the loop, so neither its time nor its
    // statements count towards the calculation.
    auto totals = payroll::readOvertime(*store->db, QDate(2025, 11, 1), QDate(2025, 11, 30), QStringLiteral("E"),
                                        QStringLiteral("EZ"), {});
    payroll::fillAttendanceLines(page, totals->totals);
    const payroll::OvertimeSettings s = store->settings();
    const Cursor header = store->november();
    store->db->resetStatements();
    size_t made = 0;
    for (auto _ : state) {
        const payroll::OvertimeCalculation c = payroll::calculate(*store->db, s, header, page);
        // A failed calculation would give a meaningless time; the return is needed because
        // skipping does not by itself leave a range-based loop.
        if (!c.ok) {
            state.SkipWithError(c.message.toStdString().c_str());
            return;
        }
        made = c.lines.size();
    }
    state.counters["item_lines"] = double(made);
    state.counters["statements"] = double(store->db->statements().total()) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * store->employees);
}

void BM_SeniorityBatch(benchmark::State &state)
{
    Env env;
    auto store = open(state);
    if (!store)
        return;
    attendance::SeniorityBatch b;
    b.fromEmployee = QStringLiteral("E");
    b.toEmployee = QStringLiteral("EZ");
    b.option = 3;
    // Both dates are fixed so that the result does not depend on the day of the run. Generated
    // start dates lie in 2000 to 2024, before this end.
    b.end = QDate(2025, 12, 31);
    b.today = QDate(2025, 12, 31);
    b.policy = QStringLiteral("2");
    store->db->resetStatements();
    int n = 0;
    // The store is not refilled between iterations, so the second and third batches work on what
    // the first left. n holds the count of the last one.
    for (auto _ : state)
        if (attendance::runSeniorityBatch(*store->db, b, &n) != attendance::SeniorityOutcome::Done) {
            state.SkipWithError("not saved");
            return;
        }
    state.counters["employees"] = double(n);
    state.counters["statements"] = double(store->db->statements().total()) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * store->employees);
}

} // namespace

// The iteration count is fixed, so the slow back ends are not repeated until a minimum time is
// reached. Each argument pair builds its own store.
BENCHMARK(BM_OvertimeBringIn)->ArgNames({"pg", "employees"})->Args({0, 1000})->Args({0, 10000})->Args({1, 10000})
    ->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvertimeCalculate)->ArgNames({"pg", "employees"})->Args({0, 1000})->Args({0, 10000})->Args({1, 10000})
    ->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeniorityBatch)->ArgNames({"pg", "employees"})->Args({0, 1000})->Args({0, 10000})->Args({1, 10000})
    ->Iterations(3)->Unit(benchmark::kMillisecond);
