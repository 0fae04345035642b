// Payslips and the payroll register from stored pay records, on SQLite and,
// when QEVRA_TEST_PG names a server, on PostgreSQL. BM_Payslips runs the
// per-employee loop over 100 to 50,000 pay records of three additions and
// five deductions (each read once, as the payslips need them): F4 tested
// before and after each payslip, the payslip built, laid out on rpaylt10 by
// the report driver and written into one PDF page by page, in chunks joined
// as they are done (the layout found once for the batch: layout_reads;
// pdf_MB the file's size). "statements" should not grow with the
// employees; work_MB is the run's own memory, which should not either.
// BM_Register builds the register of 10,000 or 50,000 records and writes it
// to PDF page by page. QEVRA_BENCH_DUMP=folder: the PDFs, for comparing
// builds (pdftotext).
#include "bench/benchdump.h"
#include "bench/benchmessages.h"
#include "bench/benchpayreports.h"
#include "bench/benchmemory.h"
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "output/renderer.h"
#include "output/stopkey.h"
#include "output/xreport.h"
#include "payroll/payslips.h"
#include "payroll/payslipwindow.h"
#include "payroll/registers.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

using namespace qevra;
using namespace qevra::db;

namespace {

struct Store : bench::BenchStore {
    Store(Backend backend, int records) : BenchStore(backend, {"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SALES", "SITEM", "JOBGRADE"})
    {
        if (!db)
            return;
        const QString n = QString::number(records - 1);
        auto run = [&](QString sql) { db->exec(sql.replace(QStringLiteral("{N}"), n)); };
        const bench::PayRecordCodes codes(backend);
        const QString &series = codes.series, &emp = codes.emp, &no = codes.no, &dept = codes.dept;
        run(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, deptno, jobno, startdate, spday) "
                           "SELECT %1, '王小明', %3, 'J1', '20200301', 5 FROM %2").arg(emp, series, dept));
        run(QStringLiteral("INSERT INTO \"PAY\" (tradeno, tradedate, pmonth, salesno, deptno, deptname, awkday, "
                           "amounta, amountb, amount, tax, tamount) SELECT %1, '20250505', '011405', %2, %4, '部門', 21, "
                           "36000, 2600, 33400, 400, 33000 FROM %3").arg(no, emp, series, dept));
        const char *adds[] = {"A01", "A02", "A03"}, *deds[] = {"B01", "B02", "B03", "B04", "B05"};
        for (const char *c : adds)
            run(QStringLiteral("INSERT INTO \"PAYITEMA\" (tradeno, tradedate, salesno, sitemno, tradeqty, price, pmonth) "
                               "SELECT %1, '20250505', %2, '%4', 1, 12000, '011405' FROM %3")
                    .arg(no, emp, series, QString::fromLatin1(c)));
        for (const char *c : deds)
            run(QStringLiteral("INSERT INTO \"PAYITEMB\" (tradeno, tradedate, salesno, sitemno, tradeqty, price, pmonth) "
                               "SELECT %1, '20250505', %2, '%4', 1, 520, '011405' FROM %3")
                    .arg(no, emp, series, QString::fromLatin1(c)));
        for (const char *c : {"A01", "A02", "A03", "B01", "B02", "B03", "B04", "B05"})
            db->insertRow(u"SITEM", {{QStringLiteral("sitemno"), QString::fromLatin1(c)},
                                     {QStringLiteral("itemname"), QStringLiteral("項目") + QString::fromLatin1(c)}});
        db->insertRow(u"JOBGRADE", {{QStringLiteral("jobno"), QStringLiteral("J1")}, {QStringLiteral("jobgrade"), QStringLiteral("專員")}});
        if (backend == Backend::Postgres)
            run(QStringLiteral("ANALYZE"));
    }
};

void settings(RunEnv &env)
{
    setNmark(env, u"", 261, u"0");
    setNmark(env, u"", 248, u"0");
    setNmark(env, u"", 31, u"0");
    setNmark(env, u"", 359, u"B01");
    setNmark(env, u"", 353, u"B02");
    setNmark(env, u"", 290, u"A01");
}

// What both benchmarks print with: the run's settings, a report driver
// writing the pages into one PDF as they come, a folder for the PDF.
struct Printing {
    bench::ScopedQuietMessages boxes;   // a status line a payslip, none kept
    ScopedRunEnv env;
    QTemporaryDir dir;
    std::unique_ptr<output::PdfStream> pdf;
    output::ReportDriver driver{bench::pdfServices(pdf)};
    Printing()
    {
        settings(env);
        payroll::ensurePayslipResources();
    }
};

// Args: back end (0 SQLite, 1 PostgreSQL), pay records.
void BM_Payslips(benchmark::State &state)
{
    Printing p;
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    QTemporaryDir &dir = p.dir;
    output::ReportDriver &driver = p.driver;
    payroll::PayslipSelection sel;
    sel.period.from = QDate(2025, 5, 1);
    sel.period.to = QDate(2025, 5, 31);
    sel.period.salesTo = QStringLiteral("Z");
    sel.period.deptTo = QStringLiteral("Z");
    int slips = 0, pages = 0;
    qint64 statements = 0;
    double work = 0;
    for (auto _ : state) {
        bench::WorkMemory mem;
        p.pdf = std::make_unique<output::PdfStream>(dir.filePath(QStringLiteral("slips.pdf")));
        store->db->resetStatements();
        output::StopKey::Batch batch;
        QString err;
        auto b = payroll::PayslipBuilder::load(*store->db, sel, payroll::PayslipSettings::fromFlags(), &err);
        if (!b) {
            state.SkipWithError(err.toStdString().c_str());
            return;
        }
        statements = store->db->statements().total();
        slips = 0;
        for (int i = 0; i < b->count(); ++i) {
            if (output::StopKey::check())
                break;
            payroll::Payslip slip = b->build(i);
            driver.xReport2(output::mode::Print, slip.layout, 0, 0, QString(), *slip.rows, slip.values);
            ++slips;
            if (output::StopKey::check())
                break;
        }
        pages = p.pdf->finish();
        p.pdf.reset();
        work = mem.peakMegabytes();
    }
    state.counters["pdf_MB"] = double(QFileInfo(dir.filePath(QStringLiteral("slips.pdf"))).size()) / (1 << 20);
    bench::dumpFile(dir.filePath(QStringLiteral("slips.pdf")),
                    QStringLiteral("payslips-%1-%2.pdf").arg(state.range(0) ? "pg" : "sqlite").arg(state.range(1)));
    state.counters["slips"] = slips;
    state.counters["work_MB"] = work;
    state.counters["peak_MB"] = bench::processPeakMegabytes();
    state.counters["layout_reads"] = driver.layoutReads();
    state.counters["pages"] = pages;
    state.counters["statements"] = double(statements);
    state.counters["slips_per_s"] = benchmark::Counter(double(slips), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Payslips)->Args({0, 100})->Args({0, 1000})->Args({0, 10000})->Args({0, 50000})->Args({1, 100})->Args({1, 1000})
    ->Args({1, 10000})->Args({1, 50000})->ArgNames({"pg", "records"})
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

// Args: back end, pay records.
void BM_Register(benchmark::State &state)
{
    Printing p;
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    QTemporaryDir &dir = p.dir;
    output::ReportDriver &driver = p.driver;
    payroll::RegisterSelection sel;
    sel.period.to = QDate(2025, 12, 31);
    sel.period.salesTo = QStringLiteral("Z");
    sel.period.deptTo = QStringLiteral("Z");
    int pages = 0, rows = 0;
    qint64 statements = 0;
    double build = 0, work = 0;
    for (auto _ : state) {
        store->db->resetStatements();
        bench::WorkMemory mem;
        QElapsedTimer t;
        t.start();
        QString err;
        auto r = payroll::buildRegister(*store->db, payroll::RegisterKind::Register, sel, payroll::RegisterSlots::fromFlags(), &err);
        if (!r || r->runs.empty()) {
            state.SkipWithError(err.toStdString().c_str());
            return;
        }
        build = double(t.elapsed());
        statements = store->db->statements().total();
        payroll::RegisterRun &run = r->runs.front();
        rows = run.rows->rowCount();
        p.pdf = std::make_unique<output::PdfStream>(dir.filePath(QStringLiteral("register.pdf")));
        driver.xReport2(output::mode::Print, run.layout, 0, 0, QString(), *run.rows, run.values);
        pages = p.pdf->finish();
        p.pdf.reset();
        r.reset();
        work = mem.peakMegabytes();
    }
    bench::dumpFile(dir.filePath(QStringLiteral("register.pdf")),
                    QStringLiteral("register-%1-%2.pdf").arg(state.range(0) ? "pg" : "sqlite").arg(state.range(1)));
    state.counters["rows"] = rows;
    state.counters["work_MB"] = work;
    state.counters["peak_MB"] = bench::processPeakMegabytes();
    state.counters["pages"] = pages;
    state.counters["statements"] = double(statements);
    state.counters["build_ms"] = build;
}
BENCHMARK(BM_Register)->Args({0, 10000})->Args({0, 50000})->Args({1, 10000})->Args({1, 50000})->ArgNames({"pg", "records"})
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

} // namespace
