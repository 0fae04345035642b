// Allowance documents: the sum fill-in (getsumwkp) over three months of pay
// records of 1,000 and 10,000 employees (ten lines a record), the seniority
// batch (getyear) over the same employees with two standing items and
// three months of daily attendance lines each, and the save
// of a 10,000-line document, on SQLite and, when QEVRA_TEST_PG names a
// server, on PostgreSQL. The statements of one fill stay flat between the
// two sizes.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "database/viewdef.h"
#include "payroll/allowances.h"
#include "payroll/getyear.h"
#include "payroll/wkpfill.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <map>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::payroll;

namespace {

// Fills one store with employees, items, pay records and day lines by whole-set INSERT statements
// over number series, then measures three kinds of work on it. Both fills go through fillBatch,
// which opens the view, runs the given callable and keeps the statement and line counts of the
// last round. The save needs lines to write, so it first runs the sum fill with the clock stopped
// and times only AllowanceRules::save. A failed fill in fillBatch or a failed save ends its
// benchmark through SkipWithError instead of giving a figure.
struct Store : bench::BenchStore {
    Store(Backend backend, int n) : BenchStore(backend, {"SALES", "SITEM", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "WKPAY", "WKPITEM", "SEQNO", "SAITEM", "WKDITEM", "SALEFT", "HOLIDAY"})
    {
        if (!db)
            return;
        // Both views must exist before a benchmark runs, because the fills open WKPITEM_V and the
        // save opens WKPAY_V as well.
        for (const char *v : {"WKPAY_V", "WKPITEM_V"})
            db->createView(*findView(QString::fromLatin1(v)));
        const bool pg = backend == Backend::Postgres;
        auto series = [backend](const char *name, int last) { return bench::seriesOf(backend, name, last); };
        // Both dialects give the same key, so i = 7 is E00007 on either back end. Five digits hold
        // up to 100,000 employees; beyond that lpad would cut the number and produce duplicate
        // keys.
        const QString no = pg ? QStringLiteral("'E' || lpad(i::text, 5, '0')") : QStringLiteral("printf('E%05d', i)");
        const QString rec = pg ? QStringLiteral("'R' || lpad(i::text, 5, '0') || r::text") : QStringLiteral("printf('R%05d%d', i, r)");
        // r runs from 0 to 2 and gives 20240125, 20240225 and 20240325, all inside the period that
        // request() asks for.
        const QString day = pg ? QStringLiteral("'2024' || lpad((r + 1)::text, 2, '0') || '25'")
                               : QStringLiteral("printf('2024%02d25', r + 1)");
        const QString item = pg ? QStringLiteral("'A' || lpad(l::text, 2, '0')") : QStringLiteral("printf('A%02d', l)");
        db->transaction();
        db->exec(QStringLiteral("INSERT INTO \"SITEM\" (sitemno, itemtype) SELECT %1, '+' FROM %2").arg(item, series("l", 39)));
        // Start date, tyear and tmonth agree: from 2015-03-01 to the seniority end 2024-03-31 is 9
        // years and 1 month.
        db->exec(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, jobno, deptno, salarytype, startdate, tyear, tmonth) "
                                "SELECT %1, 'N', 'J1', 'D1', 1, '20150301', 9, 1 FROM %2")
                     .arg(no, series("i", n - 1)));
        // All values go in through one arg() call. The inserted printf patterns hold text such as
        // %05d, which a second, chained arg() would take for a place marker.
        db->exec(QStringLiteral("INSERT INTO \"SAITEM\" (salesno, sitemno, payprice) SELECT %1, %2, 2000 + l FROM %3 CROSS JOIN %4")
                     .arg(no, item, series("i", n - 1), series("l", 1)));
        // Integer division spreads r = 0 to 59 over twenty days in each of three months: r = 25
        // gives month 25 / 20 + 1 = 2 and day 25 % 20 + 1 = 6, so 20240206.
        const QString wday = pg ? QStringLiteral("'2024' || lpad((r / 20 + 1)::text, 2, '0') || lpad((r % 20 + 1)::text, 2, '0')")
                                : QStringLiteral("printf('2024%02d%02d', r / 20 + 1, r % 20 + 1)");
        // sday is 1 where r is 0, 19, 38 or 57, so an employee's lines total 4.
        db->exec(QStringLiteral("INSERT INTO \"WKDITEM\" (salesno, tradedate, workday, sday, ot1h) SELECT %1, %2, 1, "
                                "CASE WHEN r % 19 = 0 THEN 1 ELSE 0 END, 2 FROM %3 CROSS JOIN %4")
                     .arg(no, wday, series("i", n - 1), series("r", 59)));
        db->exec(QStringLiteral("INSERT INTO \"PAY\" (tradeno, tradedate, salesno, deptno) SELECT %1, %2, %3, 'D1' FROM %4 CROSS JOIN %5")
                     .arg(rec, day, no, series("i", n - 1), series("r", 2)));
        // Three records of ten lines make 30 rows an employee, 300,000 at 10,000 employees. The
        // items stop at A09, with prices from 1000 to 1009.
        db->exec(QStringLiteral("INSERT INTO \"PAYITEMA\" (tradeno, tradedate, salesno, sitemno, price) "
                                "SELECT %1, %2, %3, %4, 1000 + l FROM %5 CROSS JOIN %6 CROSS JOIN %7")
                     .arg(rec, day, no, item, series("i", n - 1), series("r", 2), series("l", 9)));
        db->insertRow(u"SEQNO", {{QStringLiteral("wkpayseqno"), QStringLiteral("A00000")}});
        db->commit();
        // Runs after the commit to give the PostgreSQL planner statistics on the freshly loaded
        // tables; without them its plans would rest on default estimates.
        if (pg)
            db->exec(QStringLiteral("ANALYZE"));
    }
};

// The upper bounds of ten Z sort behind the store's E, J and D keys, so they shut nobody out.
SumFill request()
{
    SumFill f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 3, 31);
    f.toEmployee = f.toGrade = f.toDept = QStringLiteral("ZZZZZZZZZZ");
    f.salaryType = 5;
    f.sitemno = QStringLiteral("A80");
    // A39 is a stored item without pay lines, so the formula also names an item that no record
    // carries.
    f.formula = QStringLiteral("(nA00+nA01+nA02)/3*0.5+nA39");
    f.fmt = QStringLiteral("50");
    f.rate = Decimal(5);
    return f;
}

// A fill batch over the allowance lines' view, each round on a view opened
// afresh: its statements and the lines it filled. Args: back end (0 SQLite,
// 1 PostgreSQL), employees.
template <class Fill>
void fillBatch(benchmark::State &state, Fill &&fill)
{
    ScopedScriptedMessages boxes;
    Store *const s = bench::keptStoreFor<Store>(state);
    if (!s)
        return;
    qint64 statements = 0;
    int lines = 0;
    for (auto _ : state) {
        std::optional<Cursor> view = s->db->openView(*findView(u"WKPITEM_V"), QString());
        // Reset after the view is opened: the opening counts in the time but not in the
        // statements.
        s->db->resetStatements();
        QString msg;
        const auto n = fill(*s->db, *view, &msg);
        statements = s->db->statements().total();
        // Only an empty optional is a failure, with its text in msg; a fill of zero lines passes.
        if (!n) {
            state.SkipWithError(msg.toStdString().c_str());
            return;
        }
        lines = *n;
    }
    state.counters["statements"] = double(statements);
    state.counters["lines"] = lines;
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_SumFill(benchmark::State &state)
{
    fillBatch(state, [](Database &db, Cursor &view, QString *msg) { return SumFill::run(db, request(), view, msg); });
}

// A new document of one line an employee, numbered and written in one
// transaction.
void BM_SaveDocument(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    Store *const s = bench::keptStoreFor<Store>(state);
    if (!s)
        return;
    qint64 statements = 0;
    for (auto _ : state) {
        // Header, view and lines are prepared with the clock stopped, and the statement count is
        // reset before it resumes, so time and statements both belong to the save alone. Earlier
        // documents are not removed between rounds.
        state.PauseTiming();
        std::optional<Cursor> header = s->db->openView(*findView(u"WKPAY_V"));
        std::optional<Cursor> view = s->db->openView(*findView(u"WKPITEM_V"), QString());
        header->appendBlank();
        AllowanceRules::newHeader(*s->db, *header, QDate(2024, 4, 10));
        QString msg;
        SumFill::run(*s->db, request(), *view, &msg);
        s->db->resetStatements();
        state.ResumeTiming();
        const AllowanceSave r = AllowanceRules::save(*s->db, *header, *view, true);
        statements = s->db->statements().total();
        if (!r.ok) {
            state.SkipWithError(r.message.toStdString().c_str());
            return;
        }
    }
    state.counters["statements"] = double(statements);
    // range(1) is the number of employees and, at one line each, also the number of lines saved.
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

void BM_SeniorityFill(benchmark::State &state)
{
    SeniorityFill f;
    f.sitemno = QStringLiteral("A80");
    // With _Sy 9, nA00 2000 and nSday 4 this gives 200 + 900 + 40 = 1140; below 5 for _Sy only the
    // nSday part remains.
    f.amountFormula = QStringLiteral("IIF(_Sy >= 5, nA00 * 0.1 + _Sy * 100, 0) + nSday * 10");
    f.quantityFormula = QStringLiteral("1 + _Sm / 12");
    f.end = QDate(2024, 3, 31);
    // A fixed day keeps the result independent of the date on which the benchmark runs.
    f.today = f.end;
    f.toEmployee = f.toGrade = f.toDept = QStringLiteral("ZZZZZZZZZZ");
    f.rate = Decimal(5);
    fillBatch(state, [&f](Database &db, Cursor &view, QString *msg) { return SeniorityFill::run(db, f, view, msg); });
}

} // namespace

BENCHMARK(BM_SeniorityFill)->Apply(bench::storeSizes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumFill)->Apply(bench::storeSizes)->Iterations(3)->Unit(benchmark::kMillisecond);
// The arguments are given directly because the save is measured at one size only, once on each
// back end.
BENCHMARK(BM_SaveDocument)
    ->ArgNames({"pg", "lines"})
    ->Args({0, 10000})->Args({1, 10000})
    ->Iterations(3)->Unit(benchmark::kMillisecond);
