// Pay and attendance exchange on both back ends: the pay export of 1,000,
// 10,000 or 50,000 employees x 12 records (a line of each side per record)
// and its import into a fresh installation, and the save of an attendance
// import of as many employees x 22 days (the second argument), the rows by
// employee or day after day. work_MB: the memory of the export and import
// (or of the save) itself, beside the process's peak.
#include "bench/benchdump.h"
#include "bench/benchmemory.h"
#include "bench/benchraw.h"
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/multirow.h"
#include "exchange/attendanceimport.h"
#include "exchange/payexchange.h"
#include "runtime/decimal.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace qevra;

namespace {

// The middle size; the registrations also run 1000 and five times this number.
constexpr int kEmployees = 10000;
constexpr int kMonths = 12;
constexpr int kDays = 22;

// Zero padding makes text order equal number order: 42 becomes E000042. Six digits hold the
// largest run of 50,000.
QString employee(int i) { return QStringLiteral("E%1").arg(i, 6, 10, QLatin1Char('0')); }
QVariant money(int v) { return QVariant::fromValue(Decimal(v)); }

// Stops at the first table that cannot be made. The result of findTable is dereferenced unchecked,
// so the names must stand in the catalogue.
bool makeTables(db::Database &db, std::initializer_list<const char *> tables)
{
    for (const char *t : tables)
        if (!db.createTable(*db::findTable(QString::fromLatin1(t))))
            return false;
    return true;
}

// Builds the three row sets in memory, then writes them in one transaction. The && chain stops at
// the first failure, so a partial fill is never committed and the caller gets false.
bool fillPay(db::Database &db, int employees)
{
    std::vector<QVariantList> pay, a, b;
    // Runs on across employees and months, so a number is never repeated: 50,000 employees by 12
    // months end at A0600000, within the seven digits.
    int no = 0;
    for (int i = 0; i < employees; ++i)
        for (int m = 1; m <= kMonths; ++m) {
            const QString t = QStringLiteral("A%1").arg(++no, 7, 10, QLatin1Char('0'));
            const QDate d(2024, m, 25);
            const QString month = QStringLiteral("0113%1").arg(m, 2, 10, QLatin1Char('0'));
            // The header agrees with its lines: 30000 on the A side less 1000 on the B side is
            // 29000.
            pay.push_back({t, d, employee(i), month, money(30000), money(1000), money(29000)});
            a.push_back({t, d, employee(i), month, QStringLiteral("A01"), QString(), money(30000)});
            b.push_back({t, d, employee(i), month, QStringLiteral("B01"), QString(), money(1000)});
        }
    // Shared by both line tables. The order must match the values pushed into a and b, which are
    // bound by position.
    const QStringList lineFields{QStringLiteral("tradeno"), QStringLiteral("tradedate"), QStringLiteral("salesno"),
                                 QStringLiteral("pmonth"),  QStringLiteral("sitemno"),   QStringLiteral("remark"),
                                 QStringLiteral("price")};
    return db.transaction()
           && db::insertRows(db, u"PAY", {u"tradeno"_qs, u"tradedate"_qs, u"salesno"_qs, u"pmonth"_qs, u"amounta"_qs,
                                          u"amountb"_qs, u"amount"_qs}, pay)
           && db::insertRows(db, u"PAYITEMA", lineFields, a) && db::insertRows(db, u"PAYITEMB", lineFields, b) && db.commit();
}

exchange::PayExport everything(const QString &folder)
{
    exchange::PayExport x;
    x.from = QDate(2024, 1, 1);
    x.to = QDate(2024, 12, 31);
    // As text, 0113 sorts before 011301 and 01131299 after 011312, so the bounds enclose the
    // twelve months fillPay writes.
    x.monthFrom = QStringLiteral("0113");
    x.monthTo = QStringLiteral("01131299");
    x.salesFrom = QStringLiteral("E");
    x.salesTo = QStringLiteral("E999999");
    x.folder = folder;
    return x;
}

void BM_PayExportImport(benchmark::State &state)
{
    const auto backend = db::Backend(state.range(0));
    if (!bench::backendAvailable(state, backend))
        return;
    // Declared before the databases, so they are destroyed after them: the connections close
    // before the folders are removed.
    QTemporaryDir dir, dir2, out;
    QString schema, schema2;
    auto db = bench::openBenchStore(backend, dir, schema);
    auto fresh = bench::openBenchStore(backend, dir2, schema2);
    // The null tests come first because the later terms dereference both stores. Only db is
    // filled; fresh gets empty tables.
    if (!db || !fresh || !makeTables(*db, {"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SEQNO"})
        || !makeTables(*fresh, {"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SEQNO"}) || !fillPay(*db, int(state.range(1)))) {
        state.SkipWithError("the store could not be filled");
        return;
    }
    qint64 rows = 0;
    double work = 0;
    for (auto _ : state) {
        bench::WorkMemory mem;
        const exchange::ExchangeResult r = exchange::exportPay(*db, everything(out.path()), datetext::Mode::YearMonthDay);
        if (!r.ok)
            state.SkipWithError(r.message.toUtf8().constData());
        // Starts again in each pass, so the counter shows the rows of one import, not a sum.
        rows = 0;
        // The export reads through db and the import writes through fresh, so the import counters
        // below leave the export's statements out.
        fresh->resetStatements();
        for (const QString &f : r.files) {
            // The callback gives the same answer whenever it is called, so the import runs without
            // a clerk.
            const exchange::PayImportResult in = exchange::importPayFile(*fresh, f, [] { return QStringLiteral("1"); });
            if (!in.ok)
                state.SkipWithError(in.message.toUtf8().constData());
            rows += in.rows;
        }
        // Taken before the dumps below, so their memory is not charged to the export and import.
        work = mem.peakMegabytes();
        const QString tag = QStringLiteral("%1-%2").arg(backend == db::Backend::Postgres ? "pg" : "sqlite").arg(state.range(1));
        // The two-string arg() fills both places at once, so a percent sign in a file name cannot
        // be taken for a place marker.
        for (const QString &f : r.files)
            bench::dumpFile(f, QStringLiteral("payexport-%1-%2").arg(tag, QFileInfo(f).fileName()));
        if (const QString p = bench::dumpPath(QStringLiteral("payimport-%1.txt").arg(tag)); !p.isEmpty())
            bench::RawStore(*fresh, schema2).dump({QStringLiteral("PAY"), QStringLiteral("PAYITEMA"), QStringLiteral("PAYITEMB")}, p);
    }
    state.counters["rows"] = double(rows);
    state.counters["work_MB"] = work;
    state.counters["peak_MB"] = bench::processPeakMegabytes();
    state.counters["import_statements"] = double(fresh->statements().total());
    state.counters["import_selects"] = double(fresh->statements().select);
    state.counters["import_updates"] = double(fresh->statements().update);
    bench::dropBenchStore(db.get(), schema);
    bench::dropBenchStore(fresh.get(), schema2);
}
// Six runs, two back ends by three sizes. One iteration only: a second would import into a store
// that already holds the records.
BENCHMARK(BM_PayExportImport)->ArgNames({"pg", "employees"})->ArgsProduct({{0, 1}, {1000, kEmployees, 5 * kEmployees}})->Unit(benchmark::kMillisecond)->Iterations(1);

// The rows employee by employee, or (byDay) day after day as a clock gives them.
void attendanceImportSave(benchmark::State &state, bool byDay)
{
    const auto backend = db::Backend(state.range(0));
    if (!bench::backendAvailable(state, backend))
        return;
    const int employees = int(state.range(1));
    for (auto _ : state) {
        // Making the store and spooling the rows are preparation and stay untimed. Each pass gets
        // a new store, so the save meets empty attendance tables.
        state.PauseTiming();
        QTemporaryDir dir;
        QString schema;
        auto db = bench::openBenchStore(backend, dir, schema);
        std::vector<QVariantList> sales;
        for (int i = 0; i < employees; ++i)
            sales.push_back({employee(i)});
        if (!db || !makeTables(*db, {"WKDAY", "WKDITEM", "SALES", "SEQNO"}) || !db::insertRows(*db, u"SALES", {u"salesno"_qs}, sales)) {
            state.SkipWithError("the store could not be made");
            return;
        }
        // The rows spooled as a load spools them.
        exchange::AttendanceRows rows(*db->tableDef(u"WKDITEM"), dir.path());
        // The positions are looked up once, not per row; the largest run appends 1,100,000 rows.
        const int no = rows.columnIndex(u"salesno"), date = rows.columnIndex(u"tradedate"), workday = rows.columnIndex(u"workday"),
                  ot1h = rows.columnIndex(u"ot1h");
        // One list is reused for every row. The four columns set below are overwritten each time,
        // and the others stay null.
        QVariantList values(rows.columns().size());
        for (int k = 0; k < employees * kDays; ++k) {
            // With 1000 employees, row 1003 is employee 45 on day 13 when going by employee (45 *
            // 22 = 990), but employee 3 on day 1 when going by day. Both orders yield the same set
            // of rows.
            const int i = byDay ? k % employees : k / kDays, d = byDay ? k / employees : k % kDays;
            values[no] = employee(i);
            values[date] = QDate(2024, 1, 1).addDays(d);
            values[workday] = money(1);
            values[ot1h] = QVariant::fromValue(Decimal::fromString(u"1.5"));
            rows.append(values);
        }
        // Rows still held back must reach the spool before the save reads them, and a failure to
        // write shows here.
        if (!rows.flush()) {
            state.SkipWithError("the rows could not be spooled");
            return;
        }
        // Counts and memory start after the spooling, so both describe the save alone.
        db->resetStatements();
        bench::WorkMemory mem;
        state.ResumeTiming();
        const exchange::AttendanceImportResult r = exchange::saveAttendance(*db, rows, QDate(2024, 2, 1), QStringLiteral("A"));
        if (!r.ok)
            state.SkipWithError(r.message.toUtf8().constData());
        // The counters are taken inside the loop because db belongs to this pass and is gone after
        // it.
        state.counters["statements"] = double(db->statements().total());
        state.counters["selects"] = double(db->statements().select);
        state.counters["updates"] = double(db->statements().update);
        state.counters["work_MB"] = mem.peakMegabytes();
        // The dump and the drop of the store are not part of the save.
        state.PauseTiming();
        const QString p = bench::dumpPath(QStringLiteral("attimport-%1-%2%3.txt")
                                              .arg(backend == db::Backend::Postgres ? "pg" : "sqlite")
                                              .arg(employees)
                                              .arg(byDay ? "-byday" : ""));
        if (!p.isEmpty())
            bench::RawStore(*db, schema).dump({QStringLiteral("WKDAY"), QStringLiteral("WKDITEM")}, p);
        bench::dropBenchStore(db.get(), schema);
        // The timer must be running again when the pass ends, since the next pass begins by
        // pausing it.
        state.ResumeTiming();
    }
    state.counters["rows"] = double(employees) * kDays;
    state.counters["peak_MB"] = bench::processPeakMegabytes();
}
// BENCHMARK registers a function that takes only the state, so each row order has its own wrapper.
void BM_AttendanceImportSave(benchmark::State &state) { attendanceImportSave(state, false); }
void BM_AttendanceImportSaveByDay(benchmark::State &state) { attendanceImportSave(state, true); }
BENCHMARK(BM_AttendanceImportSave)->ArgNames({"pg", "employees"})->ArgsProduct({{0, 1}, {1000, kEmployees, 5 * kEmployees}})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AttendanceImportSaveByDay)->ArgNames({"pg", "employees"})->ArgsProduct({{0, 1}, {1000, kEmployees, 5 * kEmployees}})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
