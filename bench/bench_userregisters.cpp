// The reports with format columns from stored pay records, on SQLite and,
// when QEVRA_TEST_PG names a server, on PostgreSQL. BM_UserRegister builds
// the register of 1,000 or 10,000 pay records of 30 lines each through a
// 23-column format (formulas compiled once, one store); "statements" should
// be the same at both sizes. BM_SalarySheets builds 1,000 sheets and runs the
// per-employee loop: F4 tested before and after each, laid out on
// rppayautos3 and added to one PDF.
#include "bench/benchpayreports.h"
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "output/renderer.h"
#include "output/stopkey.h"
#include "output/xreport.h"
#include "payroll/userregisters.h"
#include "payroll/userregisterwindows.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

using namespace qevra;
using namespace qevra::db;

namespace {

// Times the building of pay reports whose columns come from a stored format. The store's
// constructor loads employees, pay records, their lines and one format, F23, which both benchmarks
// pick through selection(). The register benchmark keeps only row and statement counts from the
// result. The sheet benchmark first changes the format's repfmt, then sends each run through the
// report driver into one display list and writes that as a PDF.
constexpr int kLines = 30;

struct Store : bench::BenchStore {
    // Makes one employee and one pay record for each of `records`, and kLines lines per record:
    // 10,000 records give 200,000 rows in PAYITEMA and 100,000 in PAYITEMB. Without a database the
    // constructor returns early and loads nothing.
    Store(Backend backend, int records) : BenchStore(backend, {"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SALES", "SITEM", "JOBGRADE", "AUTOFMT", "SASIG", "DEPT"})
    {
        if (!db)
            return;
        const QString n = QString::number(records - 1);
        // Puts the highest index, 999 for 1,000 records, wherever the SQL has {N}. The text is
        // taken by value, so the replacement works on the lambda's own copy.
        auto run = [&](QString sql) { db->exec(sql.replace(QStringLiteral("{N}"), n)); };
        const bench::PayRecordCodes codes(backend);
        const QString &series = codes.series, &emp = codes.emp, &no = codes.no, &dept = codes.dept;
        run(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, deptno, jobno, startdate, salaryb, workday, trantype) "
                           "SELECT %1, '王小明', %3, 'J1', '20200301', 36000, 21, 1 FROM %2").arg(emp, series, dept));
        run(QStringLiteral("INSERT INTO \"PAY\" (tradeno, tradedate, pmonth, salesno, deptno, deptname, tamount) "
                           "SELECT %1, '20250505', '011405', %2, %4, '部門', 33000 FROM %3").arg(no, emp, series, dept));
        // One INSERT ... SELECT per line number writes that line for all records at once, so the
        // load takes 30 such statements whatever the record count.
        for (int l = 0; l < kLines; ++l) {
            const bool add = l < 20;
            const QString code = QStringLiteral("%1%2").arg(QChar(add ? u'A' : u'B')).arg(l, 2, 10, QLatin1Char('0'));
            // The first arg call fills %1 to %5 in one go; the second fills the remaining %6 with
            // the price, from 100 for A00 to 129 for B29.
            run(QStringLiteral("INSERT INTO %1 (tradeno, tradedate, salesno, sitemno, tradeqty, price, pmonth) "
                               "SELECT %2, '20250505', %3, '%5', 1, %6, '011405' FROM %4")
                    .arg(Database::quote(add ? QStringLiteral("PAYITEMA") : QStringLiteral("PAYITEMB")), no, emp, series, code)
                    .arg(100 + l));
            db->insertRow(u"SITEM", {{QStringLiteral("sitemno"), code}, {QStringLiteral("itemname"), code}});
        }
        // J1 is the jobno given to every employee above.
        db->insertRow(u"JOBGRADE", {{QStringLiteral("jobno"), QStringLiteral("J1")}, {QStringLiteral("jobgrade"), QStringLiteral("專員")}});
        QVariantMap f{{QStringLiteral("repno"), QStringLiteral("F23")}, {QStringLiteral("repname"), QStringLiteral("自訂清冊")},
                      {QStringLiteral("repfmt"), 2}, {QStringLiteral("repkind"), 1}};
        for (int k = 1; k <= 23; ++k) {
            // Column 1 adds three items, columns 2 to 19 build on the column before, and columns
            // 20 to 23 round a share of it. For k = 2 the rule is nCol1 + nA02 * 2 - nB22. The
            // term 20 + k % 10 stays within 20 to 29, so each nB name has a line code behind it.
            // As the columns form a chain, a change to an early rule reaches all later ones.
            const QString rule = k == 1   ? QStringLiteral("nA00 + nA01 + nA02")
                                 : k < 20 ? QStringLiteral("nCol%1 + nA%2 * 2 - nB%3").arg(k - 1).arg(k, 2, 10, QLatin1Char('0')).arg(20 + k % 10)
                                          : QStringLiteral("ROUND(_X / 30 * nCol%1 / 1000, 0) + _AA").arg(k - 1);
            f.insert(QStringLiteral("col%1").arg(k), QStringLiteral("欄%1").arg(k));
            f.insert(QStringLiteral("frule%1").arg(k), rule);
            f.insert(QStringLiteral("stype%1").arg(k), 1);
        }
        db->insertRow(u"AUTOFMT", f);
        // PostgreSQL plans from table statistics; gathering them right after the bulk load keeps
        // the timed queries from being planned on stale row counts.
        if (backend == Backend::Postgres)
            run(QStringLiteral("ANALYZE"));
    }
};

// Sets the upper ends of the ranges and leaves the lower ends at their defaults. The end date lies
// after the 20250505 of the loaded records.
payroll::UserReportSelection selection()
{
    payroll::UserReportSelection s;
    s.repno = QStringLiteral("F23");
    s.byDepartment = false;
    s.period.to = QDate(2025, 12, 31);
    s.period.salesTo = QStringLiteral("Z");
    s.period.deptTo = QStringLiteral("Z");
    return s;
}

// Args: back end (0 SQLite, 1 PostgreSQL), pay records.
void BM_UserRegister(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    ScopedRunEnv env;
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    int rows = 0;
    qint64 statements = 0;
    for (auto _ : state) {
        // Reset in each round, so the counter holds the statements of one build and not a running
        // sum.
        store->db->resetStatements();
        const payroll::UserReportResult r = payroll::buildUserReport(*store->db, payroll::UserReportKind::Register,
                                                                     selection(), payroll::UserReportSettings::fromFlags());
        if (r.stop || r.runs.empty()) {
            state.SkipWithError(r.problem.chinese.toStdString().c_str());
            return;
        }
        statements = store->db->statements().total();
        rows = r.runs.front().rows->rowCount();
    }
    state.counters["rows"] = rows;
    state.counters["statements"] = double(statements);
    // rows is the count of a single round; this flag multiplies it by the iterations before
    // dividing by the time.
    state.counters["records_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_UserRegister)->Args({0, 1000})->Args({0, 10000})->Args({1, 1000})->Args({1, 10000})
    ->ArgNames({"pg", "records"})->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

// Args: back end, employees (one record each).
void BM_SalarySheets(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    ScopedRunEnv env;
    payroll::ensureUserReportResources();
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    // Needs no WHERE, since the constructor stores a single format. From here on this store holds
    // the sheet variant, no longer the register's.
    store->db->exec(QStringLiteral("UPDATE \"AUTOFMT\" SET repfmt = 1"));
    QTemporaryDir dir;
    output::DisplayList all;
    // The driver's services gather the laid-out pages in `all`, which is declared first and so
    // outlives the driver.
    output::ReportDriver driver(bench::gatheringServices(all));
    int sheets = 0;
    for (auto _ : state) {
        // Without this a later round would add its pages to those of the round before, and both
        // the PDF and the pages counter would grow.
        all.pages.clear();
        output::StopKey::Batch batch;
        payroll::UserReportResult r = payroll::buildUserReport(*store->db, payroll::UserReportKind::SalarySheet,
                                                                     selection(), payroll::UserReportSettings::fromFlags());
        if (r.stop || r.runs.empty()) {
            state.SkipWithError(r.problem.chinese.toStdString().c_str());
            return;
        }
        sheets = 0;
        for (payroll::UserReportRun &run : r.runs) {
            if (output::StopKey::check())
                break;
            driver.xReport2(output::mode::Print, run.layout, 0, 0, QString(), *run.rows, run.values);
            // Counted between the two stop tests: a stop seen before the third sheet leaves 2, one
            // seen after it leaves 3.
            ++sheets;
            if (output::StopKey::check())
                break;
        }
        // Inside the timed loop, so sheets_per_s covers building, layout and writing the PDF.
        output::writePdf(all, dir.filePath(QStringLiteral("sheets.pdf")));
    }
    state.counters["sheets"] = sheets;
    state.counters["pages"] = double(all.pages.size());
    state.counters["sheets_per_s"] = benchmark::Counter(double(sheets), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SalarySheets)->Args({0, 1000})->Args({1, 1000})->ArgNames({"pg", "employees"})
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

} // namespace
