// File formats: 10,000 fixed-width records written with validation, and
// 10,000 lines of CSV and of fixed-width text read back.
#include "output/files/csv.h"
#include "output/files/fixedwidth.h"
#include "runtime/cp950.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::files;

namespace {

// Shared by the writer and both readers, and the factor in SetItemsProcessed, so items per second
// means rows per second in all three.
constexpr int kRows = 10000;

// A transfer-like file: header, details of eight fields, trailer with total and count.
FixedFile transfer()
{
    FixedFile f;
    // Width comes before start column in these calls, and columns count from 1. The fields tile
    // the record without gaps: 1, 2-7, 8-11, 12-24, then 56 blanks from 25 to 80.
    f.header = RecordLayout(QStringLiteral("h"), 80, {fw::literal(QStringLiteral("1"), 1), fw::eraDate6("date", 2),
                                                      fw::text("branch", 4, 8), fw::total("amount", FieldKind::Whole, 13, 12),
                                                      fw::blanks(56, 25)});
    // The same tiling over 80 columns: the account takes 12-25, idno 26-35, the amount 36-48, "00"
    // 49-50, the name 51-70 and blanks 71-80. Changing one width means moving each start after it.
    // The amount is marked summed because header and trailer both carry a total under that name.
    f.detail = RecordLayout(QStringLiteral("d"), 80, {
        fw::literal(QStringLiteral("2"), 1), fw::eraDate6("date", 2), fw::text("branch", 4, 8),
        fw::text("account", 14, 12).trimmed().right('0').required().refuseLongerValues(),
        fw::text("idno", 10, 26).required(), fw::whole("amount", 13, 36).summed(), fw::literal(QStringLiteral("00"), 49),
        fw::fullWidth("name", 20, 51), fw::blanks(10, 71)});
    // The total is in cents here and 16 wide, against whole units and 13 in the header. The
    // generated amounts add up to 324,995,000, which fits both.
    f.trailer = RecordLayout(QStringLiteral("t"), 80, {fw::literal(QStringLiteral("3"), 1),
                                                       fw::total("amount", FieldKind::Cents, 16, 2), fw::count(10, 18),
                                                       fw::blanks(53, 28)});
    return f;
}

QList<FixedRecord> records()
{
    QList<FixedRecord> out;
    out.reserve(kRows);
    // Row 5007 gets account 12350685, idno A100005007, amount 30007 and a name ending in 7. The
    // idno is exactly as long as its field of 10, and the account stays at 8 digits for all rows,
    // well within its 14.
    for (int i = 0; i < kRows; ++i)
        out.append({{{QStringLiteral("account"), QStringLiteral("%1").arg(12345678 + i)},
                     {QStringLiteral("idno"), QStringLiteral("A%1").arg(100000000 + i)},
                     {QStringLiteral("amount"), QVariant::fromValue(Decimal(30000 + i % 5000))},
                     {QStringLiteral("name"), QStringLiteral("王小明%1").arg(i % 10)}},
                    QStringLiteral("P%1").arg(i)});
    return out;
}

// Supplies date and branch, which the header and detail layouts name but no record carries.
const Values kContext{{QStringLiteral("date"), QDate(2026, 12, 21)}, {QStringLiteral("branch"), QStringLiteral("0012")}};

// The attendance import's 37 fields: date, three texts, 33 numbers of 13 with 3 decimals.
RecordLayout attendance()
{
    // The date takes 8 and the three texts 10 each, 38 together; 33 numbers of 13 add 429, which
    // gives the record length of 467.
    QList<FixedField> fields{fw::date8("tradedate"), fw::text("salesno", 10), fw::text("salesname", 10),
                             fw::text("worktype", 10)};
    for (int i = 0; i < 33; ++i)
        fields << fw::point(QStringLiteral("n%1").arg(i), 13, 3, ' ').scale(2);
    return RecordLayout(QStringLiteral("wkditem"), 467, fields);
}

QByteArray attendanceText()
{
    // Padded for the encoded form, where a Chinese character takes two bytes: the name is 6 bytes
    // and 4 blanks, the shift 4 bytes and 6 blanks. Counted in QString characters the columns
    // would look too short.
    QString line = QStringLiteral("20261221E01       王先生    晚班      ");
    // Nine right-aligned places and ".125" make the 13 of one field; i = 5 gives eight blanks and
    // 1.125.
    for (int i = 0; i < 33; ++i)
        line += QStringLiteral("%1").arg(i % 4, 9) + QStringLiteral(".125");
    // Encoded once and then repeated, so each line is 469 bytes with its line end and all rows are
    // identical.
    QByteArray one = cp950::encode(line) + "\r\n";
    QByteArray all;
    all.reserve(one.size() * kRows);
    for (int i = 0; i < kRows; ++i)
        all += one;
    return all;
}

QString csvText()
{
    // Row 7 has the amount "1,007" and a remark with a comma inside. Both are quoted, so the
    // parser must honour quotes: split at each comma, the row would give six columns instead of
    // four.
    QString t = QStringLiteral("salesno,salesname,amount,remark\r\n");
    for (int i = 0; i < kRows; ++i)
        t += QStringLiteral("E%1,王小明,\"1,%2\",\"備註,含逗號\"\r\n").arg(i).arg(i % 1000, 3, 10, QLatin1Char('0'));
    return t;
}

} // namespace

static void BM_WriteFixedWidth10k(benchmark::State &state)
{
    const QList<FixedRecord> data = records();
    const FixedFile file = transfer();
    QTemporaryDir dir;
    // One path for all iterations, so each round writes the same file again and the directory does
    // not fill up.
    const QString path = dir.filePath(QStringLiteral("bank.txt"));
    for (auto _ : state) {
        WriteResult r;
        if (!writeFixedWidth(path, file, kContext, data, &r))
            state.SkipWithError("refused");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WriteFixedWidth10k)->Unit(benchmark::kMillisecond);

static void BM_ReadFixedWidth10k(benchmark::State &state)
{
    const QByteArray bytes = attendanceText();
    const RecordLayout layout = attendance();
    for (auto _ : state) {
        FixedReadResult r;
        readFixedWidth(bytes, layout, &r);
        benchmark::DoNotOptimize(r.rows.size());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadFixedWidth10k)->Unit(benchmark::kMillisecond);

static void BM_ReadCsv10k(benchmark::State &state)
{
    // The conversion to UTF-8 is done before timing, while decodeText runs inside the loop and
    // counts.
    const QByteArray bytes = csvText().toUtf8();
    for (auto _ : state) {
        CsvTable t;
        ProblemList problems;
        parseCsv(decodeText(bytes), CsvReadOptions(), &t, &problems);
        // Adds up column 2, the amount, so that turning text into Decimal is part of the measured
        // work and its result is used.
        Decimal sum;
        for (int i = 0; i < t.rowCount(); ++i)
            sum += Decimal::fromString(t.value(i, 2));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadCsv10k)->Unit(benchmark::kMillisecond);
