// Employee exchange on both back ends: the export of 10,000 employees with
// five standing items each, the import of those files into another
// installation, and a mapped CSV import; the imports at 1,000 and 10,000
// employees (the second argument).
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "exchange/columnmap.h"
#include "exchange/exchangefiles.h"
#include "runtime/decimal.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qevra;

namespace {

// Size of the export run and the larger of the two import sizes.
constexpr int kEmployees = 10000;
constexpr int kItems = 5;

// All five tables are created, but fill() puts rows only into SALES and SAITEM.
const char *const kTables[] = {"SALES", "SAITEM", "SACOM", "SAFAM", "SATRAN"};

// Pads to six digits, so 42 becomes E000042 and text order equals number order; the range in
// everything() relies on that.
QString number(int i) { return QStringLiteral("E%1").arg(i, 6, 10, QLatin1Char('0')); }

bool makeTables(db::Database &db)
{
    // The result of findTable is dereferenced directly, so each name in kTables must exist in the
    // catalogue.
    for (const char *t : kTables)
        if (!db.createTable(*db::findTable(QString::fromLatin1(t))))
            return false;
    return true;
}

// Inserts the employees and their items in one transaction. The first failed insert ends both
// loops and the commit is then not reached, so true means that everything is stored.
bool fill(db::Database &db, int employees = kEmployees)
{
    bool ok = db.transaction();
    for (int i = 0; ok && i < employees; ++i) {
        ok = db.insertRow(u"SALES", {{QStringLiteral("salesno"), number(i)},
                                     {QStringLiteral("salesname"), QStringLiteral("王小明%1").arg(i % 97)},
                                     {QStringLiteral("salarytype"), QVariant::fromValue(Decimal(1))},
                                     {QStringLiteral("datadate"), QDate(2024, 1, 1 + i % 28)},
                                     {QStringLiteral("salaryb"), QVariant::fromValue(Decimal(30000 + i))}}) != 0;
        // Items A01 to A05 at 1000 to 5000; k = 2 gives A03 at 3000.
        for (int k = 0; ok && k < kItems; ++k)
            ok = db.insertRow(u"SAITEM", {{QStringLiteral("salesno"), number(i)},
                                          {QStringLiteral("sitemno"), QStringLiteral("A%1").arg(k + 1, 2, 10, QLatin1Char('0'))},
                                          {QStringLiteral("payprice"), QVariant::fromValue(Decimal(1000 * (k + 1)))},
                                          {QStringLiteral("datadate"), QDate(2024, 1, 1 + i % 28)}}) != 0;
    }
    return ok && db.commit();
}

// Bounds that take in every row of fill(): its dates run from 1 to 28 January 2024, and its
// numbers lie between "E" and "E999999". A change to the dates or the number format there needs a
// matching change here.
exchange::EmployeeExport everything(const QString &folder)
{
    return {QDate(2024, 1, 1), QDate(2024, 1, 31), QStringLiteral("E"), QStringLiteral("E999999"), 0, folder};
}

// A store of its own with the tables filled with `employees`; null, with the
// benchmark skipped, when it could not be filled.
std::unique_ptr<bench::BenchStore> filledStore(benchmark::State &state, int employees)
{
    // The benchmark argument is the enum value itself, so the 0 and 1 in the registrations must
    // stay in step with db::Backend.
    const auto backend = db::Backend(state.range(0));
    if (!bench::backendAvailable(state, backend))
        return nullptr;
    auto s = std::make_unique<bench::BenchStore>(backend);
    if (!s->db || !makeTables(*s->db) || !fill(*s->db, employees)) {
        state.SkipWithError("the store could not be filled");
        return nullptr;
    }
    return s;
}

// Times the export of the full set; each iteration writes to the same temporary folder.
void BM_ExportEmployees(benchmark::State &state)
{
    QTemporaryDir out;
    const auto store = filledStore(state, kEmployees);
    if (!store)
        return;
    auto &db = store->db;
    qint64 rows = 0;
    for (auto _ : state) {
        // Without the reset the statement counter would add up over the iterations.
        db->resetStatements();
        const exchange::ExchangeResult r = exchange::exportEmployees(*db, everything(out.path()), datetext::Mode::YearMonthDay);
        if (!r.ok)
            state.SkipWithError(r.message.toUtf8().constData());
        rows = r.rows;
    }
    state.counters["rows"] = double(rows);
    state.counters["statements"] = double(db->statements().total());
}
BENCHMARK(BM_ExportEmployees)->Arg(int(db::Backend::Sqlite))->Arg(int(db::Backend::Postgres))->Unit(benchmark::kMillisecond)->Iterations(3);

// Importing B1 and B2 into an installation that holds the same employees:
// every employee's rows deleted and appended again, in one transaction a file.
void BM_ImportEmployees(benchmark::State &state)
{
    QTemporaryDir out;
    const auto store = filledStore(state, int(state.range(1)));
    if (!store)
        return;
    auto &db = store->db;
    // The files come from the same store, outside the timed loop, so the import meets exactly the
    // employees it is about to replace.
    const exchange::ExchangeResult files = exchange::exportEmployees(*db, everything(out.path()), datetext::Mode::YearMonthDay);
    if (!files.ok) {
        state.SkipWithError("no export");
        return;
    }
    qint64 rows = 0;
    for (auto _ : state) {
        db->resetStatements();
        // Starts at zero in each iteration, so the counter gives the rows of one import of both
        // files.
        rows = 0;
        for (int k = 0; k < 2; ++k) {
            const exchange::ExchangeResult r = exchange::importEmployeeFile(*db, files.files[k]);
            if (!r.ok)
                state.SkipWithError(r.message.toUtf8().constData());
            rows += r.rows;
        }
    }
    state.counters["rows"] = double(rows);
    state.counters["statements"] = double(db->statements().total());
    state.counters["selects"] = double(db->statements().select);
    state.counters["updates"] = double(db->statements().update);
}
BENCHMARK(BM_ImportEmployees)->ArgNames({"pg", "employees"})->ArgsProduct({{0, 1}, {1000, kEmployees}})->Unit(benchmark::kMillisecond)->Iterations(3);

// A CSV of 10,000 employees through a map of five columns, into an empty
// employee table (first iteration) and over the same employees ("取代").
void BM_MappedCsvImport(benchmark::State &state)
{
    // This benchmark opens its store directly instead of through filledStore, because it needs an
    // empty SALES table and none of the others.
    const auto backend = db::Backend(state.range(0));
    if (!bench::backendAvailable(state, backend))
        return;
    // One folder for the store, the other for the CSV file.
    QTemporaryDir dir, files;
    QString schema;
    auto db = bench::openBenchStore(backend, dir, schema);
    if (!db || !db->createTable(*db::findTable(u"SALES"))) {
        state.SkipWithError("no store");
        return;
    }
    const int employees = int(state.range(1));
    const QString path = files.filePath(QStringLiteral("sales.csv"));
    {
        // The inner block closes the file, and so flushes it, before the import opens it by path.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray text = "salesno,salesname,startdate,salaryb,idno\r\n";
        // For i = 13 the line is E000013,"陳大文13",20230214,28013,A100000013. The day stays at or
        // below 28, so every month gives a valid date.
        for (int i = 0; i < employees; ++i)
            text += QStringLiteral("%1,\"陳大文%2\",2023%3%4,%5,A1%6\r\n")
                        .arg(number(i)).arg(i % 97).arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                        .arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(28000 + i).arg(i, 8, 10, QLatin1Char('0'))
                        .toUtf8();
        f.write(text);
    }
    // Columns count from one, in the order of the CSV header: salesname is column 2. Column 1,
    // salesno, is given no name here.
    exchange::ColumnMap map;
    map.setName(2, QStringLiteral("salesname"));
    map.setName(3, QStringLiteral("startdate"));
    map.setName(4, QStringLiteral("salaryb"));
    map.setName(5, QStringLiteral("idno"));
    for (auto _ : state) {
        db->resetStatements();
        const exchange::MapImportResult r = exchange::importByMap(*db, {exchange::MapFileKind::Csv, path, true, map});
        // The first iteration should add and the later ones replace, so only the sum of the two
        // can be checked against the employee count in every iteration.
        if (!r.ok || r.added + r.replaced != employees)
            state.SkipWithError(r.message.toUtf8().constData());
    }
    state.counters["rows"] = employees;
    state.counters["statements"] = double(db->statements().total());
    state.counters["selects"] = double(db->statements().select);
    state.counters["updates"] = double(db->statements().update);
    // No BenchStore object holds this store, so it is dropped by hand; the schema name was filled
    // in when it was opened.
    bench::dropBenchStore(db.get(), schema);
}
BENCHMARK(BM_MappedCsvImport)->ArgNames({"pg", "employees"})->ArgsProduct({{0, 1}, {1000, kEmployees}})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
