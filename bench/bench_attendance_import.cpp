// The attendance import of the standard layout at 10 MB and 100 MB of valid
// rows, fixed-width and CSV, on both back ends: the load into the spool and
// the save of one document an employee, each with the peak resident size it
// takes above its start (the file written and the employees stored before).
// A month of 31 days, day after day, as a clock writes it.
#include "bench/benchmemory.h"
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/multirow.h"
#include "exchange/attendanceimport.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace qevra;

namespace {

// Writes an attendance file of a wanted size, stores the employees it names, and then measures
// loading the file into a row spool and saving that spool to the database. Both steps run in one
// iteration, so each has its own clock reading and memory peak in the counters, while the
// benchmark's own time covers the two together. The file, the employee table and the check on the
// loaded rows all rest on the same employee count. The record dates lie in January, which is what
// makes 31 days valid.
constexpr int kDays = 31;

// Six digits after the W: e = 42 gives W000042. The seven characters fit the ten-wide field of the
// fixed layout.
QByteArray employee(int e) { return QStringLiteral("W%1").arg(e, 6, 10, QLatin1Char('0')).toLatin1(); }

// One record of employee e on day d, in the kind's form.
QByteArray record(bool csv, int e, int d)
{
    const QByteArray date = QDate(2026, 1, d).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    // The seven values repeat over the 33 number columns, so columns 0, 7, 14, 21 and 28 hold
    // 1.000 and columns 2, 9, 16, 23 and 30 hold 0.500.
    const char *numbers[] = {"1.000", "0.000", "0.500", "0.000", "0.000", "0.000", "0.000"};
    QByteArray out;
    if (csv) {
        out = date + ',' + employee(e) + ",\"" + QByteArray("王先生") + "\",D";
        for (int i = 0; i < 33; ++i)
            out += ',' + QByteArray(numbers[i % 7]);
        return out + "\r\n";
    }
    // Fixed widths: 8 for the date, three fields of 10 with the name left blank, and 33 numbers of
    // 13, so 467 bytes and the line end.
    out = date + employee(e).leftJustified(10) + QByteArray(10, ' ') + QByteArray("D").leftJustified(10);
    for (int i = 0; i < 33; ++i)
        out += QByteArray(numbers[i % 7]).rightJustified(13);
    return out + "\r\n";
}

// A file of about `bytes`, whole months of its employees; their number.
int writeFile(const QString &path, bool csv, qint64 bytes)
{
    // Records of one kind are equally long, so the first one gives the size of all. At 10 MB
    // fixed-width a month takes 469 * 31 = 14,539 bytes, which gives 721 + 1 = 722 employees; the
    // added one also keeps the count above zero.
    const int employees = int(bytes / (record(csv, 0, 1).size() * kDays)) + 1;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return 0;
    if (csv)
        f.write("tradedate,salesno,salesname,worktype,workday\r\n");
    QByteArray chunk;
    // Days are the outer loop, so one employee's rows lie far apart and the save has to bring them
    // together itself.
    for (int d = 1; d <= kDays; ++d)
        for (int e = 0; e < employees; ++e) {
            chunk += record(csv, e, d);
            // Writing in pieces of about 1 MB keeps a 100 MB file from being built in memory.
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
    f.write(chunk);
    return employees;
}

bool fillEmployees(db::Database &db, int employees)
{
    for (const char *t : {"WKDAY", "WKDITEM", "SALES", "SEQNO"})
        if (!db.createTable(*db::findTable(QString::fromLatin1(t))))
            return false;
    std::vector<QVariantList> rows;
    for (int e = 0; e < employees; ++e) {
        rows.push_back({QString::fromLatin1(employee(e)), QStringLiteral("員工%1").arg(e), QVariant::fromValue(Decimal(10))});
        // The second condition sends the last, partly filled batch: 7,213 employees go in as 5,000
        // and 2,213.
        if (rows.size() == 5000 || e + 1 == employees) {
            if (!db::insertRows(db, u"SALES", {QStringLiteral("salesno"), QStringLiteral("salesname"), QStringLiteral("spday")}, rows))
                return false;
            rows.clear();
        }
    }
    return true;
}

void BM_AttendanceImport(benchmark::State &state)
{
    const auto backend = db::Backend(state.range(0));
    if (!bench::backendAvailable(state, backend))
        return;
    const bool csv = state.range(1) == 2;
    const qint64 megabytes = state.range(2);
    QTemporaryDir dir, files;
    const QString path = files.filePath(csv ? QStringLiteral("month.csv") : QStringLiteral("month.txt"));
    const int employees = writeFile(path, csv, megabytes << 20);
    QString schema;
    auto db = bench::openBenchStore(backend, dir, schema);
    // writeFile returns 0 when the file could not be opened, so that case ends here too.
    if (!employees || !db || !fillEmployees(*db, employees)) {
        state.SkipWithError("no file or store");
        bench::dropBenchStore(db.get(), schema);
        return;
    }
    const auto item = db->tableDef(u"WKDITEM");
    for (auto _ : state) {
        bench::WorkMemory memory;
        QElapsedTimer clock;
        clock.start();
        exchange::AttendanceLoad l =
            exchange::loadAttendanceFile(path, csv ? exchange::AttendanceFileKind::Csv : exchange::AttendanceFileKind::Txt,
                                         *item, files.path());
        state.counters["load_s"] = double(clock.elapsed()) / 1000;
        state.counters["load_MB"] = memory.peakMegabytes();
        // A load counts as good only if every written row arrived and none was reported: 722
        // employees must give 22,382 rows.
        if (!l.ok || !l.problems.isEmpty() || l.rows->count() != employees * kDays) {
            // Leaves by break, not return, so that the store is still dropped after the loop.
            state.SkipWithError(("load: " + l.message + l.problems.text(false)).toUtf8().constData());
            break;
        }
        state.counters["spool_MB"] = double(qint64(l.rows->count()) * l.rows->recordBytes()) / (1 << 20);
        // Starts the peak afresh, so the save's figure does not include the load's; the spool
        // itself stays alive, as the save reads from it.
        memory.restart();
        clock.restart();
        db->resetStatements();
        const exchange::AttendanceImportResult r = exchange::saveAttendance(*db, *l.rows, QDate(2026, 2, 1), QStringLiteral("A"));
        state.counters["save_s"] = double(clock.elapsed()) / 1000;
        state.counters["save_MB"] = memory.peakMegabytes();
        state.counters["statements"] = double(db->statements().total());
        if (!r.ok)
            state.SkipWithError(("save: " + r.message).toUtf8().constData());
    }
    state.counters["file_MB"] = double(QFile(path).size()) / (1 << 20);
    state.counters["rows"] = double(employees) * kDays;
    state.counters["peak_MB"] = bench::processPeakMegabytes();
    bench::dropBenchStore(db.get(), schema);
}
// One iteration only: a second would save the same month into a store that already holds its
// documents.
BENCHMARK(BM_AttendanceImport)
    ->ArgNames({"pg", "kind", "MB"})
    ->ArgsProduct({{int(db::Backend::Sqlite), int(db::Backend::Postgres)}, {1, 2}, {10, 100}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
