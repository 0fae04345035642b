// Table files: writing, reading and appending into SQLite, 10,000 rows of a
// pay-record-like layout with Chinese text and a memo.
#include "database/database.h"
#include "database/tablefile.h"
#include "database/tablefile_transfer.h"
#include "runtime/decimal.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;

namespace {

constexpr int kRows = 10000;

// The order of these nine fields is a contract with rows(), which lists its values by position. A
// field added here needs a value at the same place there. The list is also the source of the
// SQLite table's columns.
const QList<TableFileField> &layout()
{
    static const QList<TableFileField> fields = {
        {"tradeno", FieldType::Character, 10, 0}, {"salesno", FieldType::Character, 10, 0},
        {"salesname", FieldType::Character, 12, 0}, {"amount", FieldType::Numeric, 9, 0},
        {"bonus", FieldType::Numeric, 14, 4},     {"tradedate", FieldType::Date, 8, 0},
        {"okmark", FieldType::Logical, 1, 0},     {"pkno", FieldType::Integer, 4, 0},
        {"remark", FieldType::Memo, 4, 0},
    };
    return fields;
}

QList<TableFileRow> rows()
{
    QList<TableFileRow> out;
    out.reserve(kRows);
    // The values vary so that each field type has real work: amounts rise, the bonus starts at
    // 12.3456 (123456 units with four decimals), and only every tenth row has a memo. Days stay
    // within 1 to 28, so every date is valid in February too. The number in salesno is padded with
    // blanks to five places.
    for (int i = 0; i < kRows; ++i)
        out.append({i % 50 == 0,
                    {QStringLiteral("P%1").arg(i, 9, 10, QLatin1Char('0')), QStringLiteral("A%1").arg(i % 900, 5),
                     QStringLiteral("王小明") + QString::number(i % 7), QVariant::fromValue(Decimal(30000 + i)),
                     QVariant::fromValue(Decimal::fromUnits(123456 + i, 4)), QDate(2023, 1 + i % 12, 1 + i % 28),
                     i % 2 == 0, i, i % 10 == 0 ? QStringLiteral("備註：加班與津貼調整") : QString()}});
    return out;
}

// Writes the file once for the read and append benchmarks. It lives inside dir, so the file exists
// only as long as the fixture does.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    Fixture()
    {
        path = dir.filePath(QStringLiteral("pay.dbf"));
        writeTableFile(path, layout(), rows());
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

} // namespace

static void BM_WriteTableFile(benchmark::State &state)
{
    // The rows are built before the loop, so the time covers writing the file, not making the
    // data.
    const QList<TableFileRow> data = rows();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.dbf"));
    for (auto _ : state) {
        TableFileError e;
        if (!writeTableFile(path, layout(), data, &e))
            state.SkipWithError(e.english.toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WriteTableFile)->Unit(benchmark::kMillisecond);

static void BM_ReadTableFile(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        // A new reader for each iteration, so opening the file counts towards the time.
        TableFileReader r;
        r.open(f.path);
        // One row object is reused for the whole walk, which spares making a new one per record.
        TableFileRow row;
        qint64 n = 0;
        while (r.next(&row))
            ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadTableFile)->Unit(benchmark::kMillisecond);

static void BM_AppendTableFileIntoSqlite(benchmark::State &state)
{
    Fixture &f = fixture();
    QTemporaryDir dir;
    QString err;
    auto db = Database::open(ConnectionSettings::sqlite(dir.filePath(QStringLiteral("zq.db"))), &err);
    TableDef def;
    def.name = QStringLiteral("PAYX");
    // The columns are copied from layout(), so table and file agree in names, types and widths.
    for (const TableFileField &ff : layout()) {
        Column c;
        c.name = ff.name;
        c.type = ff.type;
        c.width = ff.width;
        c.decimals = ff.decimals;
        def.fields.append(c);
    }
    db->createTable(def);
    for (auto _ : state) {
        const TransferResult r = appendFromTableFile(*db, u"PAYX", f.path);
        if (!r.ok())
            state.SkipWithError(r.error.english.toStdString().c_str());
        // The appended rows are removed off the clock. Otherwise the table would grow by 10,000
        // rows with each iteration, and later iterations would measure a larger table.
        state.PauseTiming();
        db->exec(QStringLiteral("DELETE FROM \"PAYX\""));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_AppendTableFileIntoSqlite)->Unit(benchmark::kMillisecond);
