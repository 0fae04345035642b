// The save of one record on SQLite as a clerk's click makes it: a header and
// its lines in one transaction (one commit, so the cost of making the commit
// durable shows), and the edit of one line of a stored record. The argument is
// the synchronous setting: 2 FULL (the program's), 1 NORMAL for comparison.
// The store lives beside the program, on the disk (not a memory file system).
#include "database/catalogue.h"
#include "database/database.h"
#include "database/tablesave.h"
#include "runtime/decimal.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;

namespace {

// Shared by both benchmarks, so a new record and the edited one have the same number of lines.
constexpr int kLines = 10;

// A header and its lines, each keyed by the document number.
constexpr FieldSpec kHeaderFields[] = {{"docno", FieldType::Character, 10, 0}, {"name", FieldType::Character, 20, 0},
                                       {"docdate", FieldType::Date, 8, 0}, {"total", FieldType::Numeric, 12, 2}};
constexpr TagSpec kHeaderTags[] = {{"hdrn", "docno"}};
constexpr FieldSpec kLineFields[] = {{"docno", FieldType::Character, 10, 0}, {"lineno", FieldType::Integer, 4, 0},
                                     {"item", FieldType::Character, 20, 0}, {"amount", FieldType::Numeric, 12, 2}};
constexpr TagSpec kLineTags[] = {{"linn", "docno"}};

TableDef headerTable() { return TableDef::fromSpec({"HDR", kHeaderFields, kHeaderTags}); }
TableDef lineTable() { return TableDef::fromSpec({"LIN", kLineFields, kLineTags}); }

struct Store {
    // The X's are replaced by a unique ending. The folder is declared before db so that the
    // database closes before the folder is removed.
    QTemporaryDir dir{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-save-XXXXXX"))};
    std::unique_ptr<Database> db;
    // Counts on across all calls, because the store is shared and a key must not come twice.
    int serial = 0;

    Store()
    {
        QString err;
        db = Database::open(ConnectionSettings::sqlite(dir.filePath(QStringLiteral("zq.db"))), &err);
        // Without both tables nothing can be measured, so the program stops. The database's own
        // error is added only if it opened, since db is null otherwise.
        if (!db || !db->createTable(headerTable()) || !db->createTable(lineTable()))
            qFatal("cannot create the store: %s", qPrintable(err + (db ? db->lastError() : QString())));
    }
    void synchronous(int mode)
    {
        // The setting belongs to the connection and lasts until changed, so each benchmark sets it
        // before it starts; any mode but 1 means FULL.
        db->exec(QStringLiteral("PRAGMA synchronous=%1").arg(mode == 1 ? QStringLiteral("NORMAL") : QStringLiteral("FULL")));
    }
    std::optional<Cursor> empty(QStringView table)
    {
        // No record here has the number "-", so this gives a cursor with the table's fields and no
        // rows, ready for appending.
        return db->selectTable(table, {}, {{QStringLiteral("docno"), QStringLiteral("="), QStringLiteral("-")}});
    }
};

Store &store()
{
    static Store s;
    return s;
}

void BM_SaveNewRecordWithLines(benchmark::State &state)
{
    Store &s = store();
    s.synchronous(int(state.range(0)));
    for (auto _ : state) {
        // Building the record is not timed; the clock runs again just before saveAll.
        state.PauseTiming();
        auto header = s.empty(u"HDR");
        auto lines = s.empty(u"LIN");
        header->buffering = Buffering::Row;
        lines->buffering = Buffering::Table;
        const QString key = QStringLiteral("D%1").arg(++s.serial, 6, 10, QLatin1Char('0'));
        header->appendBlank();
        // Values go in by position in kHeaderFields and kLineFields, so a change to the order
        // there must be followed here. The date and total of the header stay blank.
        header->setValue(0, key);
        header->setValue(1, QStringLiteral("王小明"));
        for (int i = 0; i < kLines; ++i) {
            lines->appendBlank();
            lines->setValue(0, key);
            lines->setValue(1, i + 1);
            lines->setValue(2, QStringLiteral("項目%1").arg(i));
            lines->setValue(3, QVariant::fromValue(Decimal::fromString(QStringLiteral("%1.50").arg(i))));
        }
        state.ResumeTiming();
        // Header and lines go in one call so that they share a transaction; the result has one
        // entry for each cursor, in the same order.
        const auto ok = saveAll(*s.db, {&*header, &*lines}, WriteMode::Forced);
        if (!ok[0] || !ok[1])
            state.SkipWithError(qPrintable(s.db->lastError()));
    }
    state.SetLabel(state.range(0) == 1 ? "synchronous=NORMAL" : "synchronous=FULL");
}
BENCHMARK(BM_SaveNewRecordWithLines)->Arg(2)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SaveEditedLine(benchmark::State &state)
{
    Store &s = store();
    s.synchronous(int(state.range(0)));
    // The letter E keeps this record apart from the D numbers of the other benchmark.
    const QList<Condition> record{{QStringLiteral("docno"), QStringLiteral("="), QStringLiteral("E000001")}};
    // The function is called more than once on the same store, so the record is added only when
    // its lines are not there yet.
    if (s.db->selectTable(u"LIN", {}, record)->rowCount() == 0) {
        auto lines = s.empty(u"LIN");
        lines->buffering = Buffering::Table;
        for (int i = 0; i < kLines; ++i) {
            lines->appendBlank();
            lines->setValue(0, QStringLiteral("E000001"));
            lines->setValue(1, i + 1);
        }
        saveAll(*s.db, {&*lines}, WriteMode::Forced);
    }
    auto lines = s.db->selectTable(u"LIN", {}, record);
    lines->buffering = Buffering::Table;
    int round = 0;
    for (auto _ : state) {
        lines->first();
        // The amount differs from one round to the next, so each following round has a change to
        // write; the remainder keeps it below 1000.
        lines->setValue(3, QVariant::fromValue(Decimal(++round % 1000)));
        const auto ok = saveAll(*s.db, {&*lines}, WriteMode::Unforced);
        if (!ok[0])
            state.SkipWithError(qPrintable(s.db->lastError()));
    }
    state.SetLabel(state.range(0) == 1 ? "synchronous=NORMAL" : "synchronous=FULL");
}
BENCHMARK(BM_SaveEditedLine)->Arg(2)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
