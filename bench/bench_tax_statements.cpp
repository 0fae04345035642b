// The year's salary gathering of a withholding statement and the media file
// over stores of 1,000 and 10,000 employees (twelve pay records each with a
// tax, a self-contribution and an excluded line), on SQLite and, when
// QEVRA_TEST_PG names a server, on PostgreSQL. Time per employee
// (items_per_second) and the statements of one run ("statements") should stay
// flat between the two sizes.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "runtime/msgbox.h"
#include "tax/gathering.h"
#include "tax/mediafile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::tax;

namespace {

// Seeds a year in which the monthly records and the finished statement lines agree, so the
// gathering and the media file work on matching figures. Each employee gets 12 pay records and 48
// item lines.
struct Store : bench::BenchStore {
    Store(Backend backend, int employees) : BenchStore(backend, {"SALES", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "STERM", "TAXLT", "TAXITEM"})
    {
        if (!db)
            return;
        const QString n = QString::number(employees - 1);
        // The last index of the pay records: 1000 employees give 11999, twelve for each.
        const QString m = QString::number(employees * 12 - 1);
        // Takes the text by value because replace changes it in place. The marks are filled in
        // last, so the series text can carry {N} or {M} through the arg calls.
        auto run = [&](QString sql) {
            db->exec(sql.replace(QStringLiteral("{N}"), n).replace(QStringLiteral("{M}"), m));
        };
        const bool pg = backend == Backend::Postgres;
        auto series = [backend](const char *top) { return bench::seriesSql(backend, QString::fromLatin1(top)); };
        // For tables with a row per pay record: integer division gives records 0 to 11 to the
        // first employee and 12 to 23 to the second.
        const QString emp = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i / 12"), 5);
        const QString rec = bench::codeSql(backend, QStringLiteral("P"), QStringLiteral("i"), 7);
        // Spreads an employee's twelve records over the months: record 0 is 20230125, record 11 is
        // 20231225. The SQLite text contains %02d, so it must go in through one arg call with all
        // the strings; chained calls would scan the inserted text for place markers again.
        const QString date = pg ? QStringLiteral("'2023' || lpad((i % 12 + 1)::text, 2, '0') || '25'")
                                : QStringLiteral("printf('2023%02d25', i % 12 + 1)");
        // For tables with a row per employee, where i is the employee's own index; it yields the
        // same codes as the division by 12 above.
        const QString eno = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i"), 5);
        run(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, idno, add1, deptno) "
                           "SELECT %1, '王大明', 'A123456789', '台北市中正區重慶南路1段1號', 'D01' FROM %2").arg(eno, series("{N}")));
        // The net amount fits the item lines below: 40000 less 1200, 2400 and 400 is 36000.
        run(QStringLiteral("INSERT INTO \"PAY\" (tradeno, tradedate, salesno, amounta, amount, taxyear) "
                           "SELECT %1, %2, %3, 40000, 36000, '0112' FROM %4").arg(rec, date, emp, series("{M}")));
        // One statement per item, each adding a line to every pay record. Only the first element
        // spells out its tuple type; the others are converted to it.
        for (const auto &[table, item, price] : {std::tuple{"PAYITEMB", "701", 1200}, {"PAYITEMB", "709", 2400},
                                                 {"PAYITEMB", "801", 400}, {"PAYITEMA", "150", 1000}})
            run(QStringLiteral("INSERT INTO \"%1\" (tradeno, tradedate, salesno, sitemno, price, taxyear) "
                               "SELECT %2, %3, %4, '%5', %6, '0112' FROM %7")
                    .arg(QString::fromLatin1(table), rec, date, emp, QString::fromLatin1(item), QString::number(price), series("{M}")));
        // Marks item 150, whose 1000 a month is the excluded line.
        db->insertRow(u"STERM", {{QStringLiteral("sitemno"), QStringLiteral("150")}, {QStringLiteral("ytotmark"), true}});
        // The year's statement lines for the media file: one statement, one line per employee.
        db->insertRow(u"TAXLT", {{QStringLiteral("tradeno"), QStringLiteral("T1")}, {QStringLiteral("fmt"), QStringLiteral("50")},
                                 {QStringLiteral("tyear"), QStringLiteral("0112")}});
        // The yearly figures follow from the monthly ones: 12 times 40000 less the excluded 1000
        // is 468000, the tax is 12 times 1200 = 14400, the contribution 12 times 2400 = 28800, and
        // 468000 less 14400 is 453600. The number T1 ties the lines to the TAXLT row.
        run(QStringLiteral("INSERT INTO \"TAXITEM\" (tradeno, salesno, amounta, tax, tamount, retlabor) "
                           "SELECT 'T1', %1, 468000, 14400, 453600, 28800 FROM %2").arg(eno, series("{N}")));
        if (pg)
            run(QStringLiteral("ANALYZE"));
    }
};

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_SalaryGathering(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    GatherSettings s;
    // Both item numbers must match the lines seeded in PAYITEMB. Item 801 is named in neither
    // setting.
    s.taxItem = QStringLiteral("701");
    s.selfItem = QStringLiteral("709");
    s.net = true;
    GatherSelection sel;
    // The whole of 2023, so all twelve seeded records of each employee fall inside.
    sel.bdate = QDate(2023, 1, 1);
    sel.edate = QDate(2023, 12, 31);
    size_t rows = 0;
    qint64 statements = 0;
    for (auto _ : state) {
        // Reset in each iteration, so "statements" shows one run and not the sum of three.
        store->db->resetStatements();
        const GatherResult r = gatherSalary(*store->db, sel, s);
        statements = store->db->statements().total();
        rows = r.lines.size();
        benchmark::DoNotOptimize(r.lines.data());
    }
    state.counters["employees"] = double(rows);
    state.counters["statements"] = double(statements);
    state.SetItemsProcessed(state.iterations() * qint64(rows));
}

void BM_MediaFile(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    MediaSettings settings;
    settings.gov = QStringLiteral("031");
    settings.companyNo = QStringLiteral("12345675");
    MediaRequest request;
    // Has to equal the tyear of the seeded TAXLT row, since the income rows are read by this year.
    request.year = QStringLiteral("0112");
    request.startNumber = QStringLiteral("1");
    request.summary = true;
    request.today = QDate(2023, 5, 10);
    size_t rows = 0;
    qint64 statements = 0, bytes = 0;
    for (auto _ : state) {
        store->db->resetStatements();
        QString error;
        auto incomes = readIncomeRows(*store->db, request.year, &error);
        // If the read returns nothing, the file is built from an empty list rather than by
        // dereferencing an empty optional.
        const MediaBuild b = buildMediaFile(request, settings, incomes ? *incomes : QList<IncomeRow>{});
        // Taken after the build, so it covers statements from both the reading and the building.
        statements = store->db->statements().total();
        rows = b.rows.size();
        bytes = b.bytes.size();
        benchmark::DoNotOptimize(b.bytes.data());
    }
    state.counters["employees"] = double(rows);
    state.counters["statements"] = double(statements);
    state.counters["bytes"] = double(bytes);
    // Items are the rows of the last run times the iterations, which fits because each iteration
    // repeats the same request.
    state.SetItemsProcessed(state.iterations() * qint64(rows));
}

} // namespace

// Three fixed iterations keep the run short, as one pass over the larger store is already a long
// measurement.
BENCHMARK(BM_SalaryGathering)->Apply(bench::storeSizes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MediaFile)->Apply(bench::storeSizes)->Iterations(3)->Unit(benchmark::kMillisecond);
