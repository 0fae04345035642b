// The table layer on SQLite: 100,000 rows of a 50-field table loaded into a
// cursor, and 10,000 changed rows written back in one transaction; on both
// back ends what a statement costs beside taking its connection.
#include "bench/benchstore.h"
#include "database/database.h"
#include "database/tablesave.h"
#include "runtime/decimal.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;

namespace {

constexpr int kRows = 100000;
// Must divide kRows evenly for the changed rows to spread over the whole table: 100000 / 10000
// gives every tenth row.
constexpr int kChanged = 10000;

// Builds 20 character, 20 numeric, 5 date, 3 logical and 2 integer fields. Their order matters:
// Store binds its values in it, and other benchmarks address fields by position.
TableDef wideTable()
{
    TableDef t;
    t.name = QStringLiteral("WIDE");
    // Each field is marked updatable and names itself as its target, so the definition carries
    // what a write back needs.
    auto add = [&](const QString &name, FieldType type, int w, int d = 0) {
        Column c;
        c.name = name, c.type = type, c.width = w, c.decimals = d, c.updatable = true, c.targetField = name;
        t.fields.append(c);
    };
    for (int i = 0; i < 20; ++i)
        add(QStringLiteral("c%1").arg(i), FieldType::Character, 10 + i);
    // Even fields are whole numbers of width 9, odd ones have width 14 with four decimals; the
    // values bound in Store follow the same split.
    for (int i = 0; i < 20; ++i)
        add(QStringLiteral("n%1").arg(i), FieldType::Numeric, i % 2 ? 14 : 9, i % 2 ? 4 : 0);
    for (int i = 0; i < 5; ++i)
        add(QStringLiteral("d%1").arg(i), FieldType::Date, 8);
    for (int i = 0; i < 3; ++i)
        add(QStringLiteral("l%1").arg(i), FieldType::Logical, 1);
    for (int i = 0; i < 2; ++i)
        add(QStringLiteral("i%1").arg(i), FieldType::Integer, 4);
    // The tag on c0 is the order BM_LoadInTagOrder asks for by name.
    t.tags = {{QStringLiteral("widen"), QStringLiteral("c0")}};
    return t;
}

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    // The default initializer runs before the constructor body, so createTable gets the finished
    // definition.
    TableDef def = wideTable();

    Store()
    {
        QString err;
        db = Database::open(ConnectionSettings::sqlite(dir.filePath(QStringLiteral("zq.db"))), &err);
        if (!db || !db->createTable(def))
            qFatal("cannot create the store: %s", qPrintable(err + db->lastError()));
        // Names and placeholders are built in one pass over the definition, so the bind positions
        // below follow its field order.
        QStringList names, marks;
        for (const Column &c : def.fields)
            names << Database::quote(c.name), marks << QStringLiteral("?");
        db->transaction();
        QSqlQuery q(db->sql());
        // Prepared once and executed for each row; within the single transaction this keeps
        // filling 100,000 rows affordable.
        q.prepare(QStringLiteral("INSERT INTO \"WIDE\" (%1) VALUES (%2)").arg(names.join(','), marks.join(',')));
        const QString texts[] = {QStringLiteral("王小明"), QStringLiteral("A00123"), QStringLiteral("台北市"),
                                 QStringLiteral("薪資23")}; // within every width
        for (int r = 0; r < kRows; ++r) {
            int p = 0;
            // The text shifts by one with each column, so neighbouring fields differ. The longest
            // value, A00123 with three digits, takes 9 characters, and the narrowest field has 10.
            for (int i = 0; i < 20; ++i)
                q.bindValue(p++, texts[(r + i) % 4] + QString::number(r % 1000));
            // The fraction is padded to four digits so that it keeps its value: r = 12345 gives
            // 2346.2345, and r = 5 gives 5.0005 rather than 5.5.
            for (int i = 0; i < 20; ++i)
                q.bindValue(p++, i % 2 ? QStringLiteral("%1.%2").arg(r % 9999).arg(r % 10000, 4, 10, QLatin1Char('0'))
                                       : QString::number(r * 7 % 999999));
            // Dates are bound as eight-character text in year, month, day order.
            for (int i = 0; i < 5; ++i)
                q.bindValue(p++, QDate(2020, 1, 1).addDays(r % 2000 + i).toString(QStringLiteral("yyyyMMdd")));
            for (int i = 0; i < 3; ++i)
                q.bindValue(p++, (r + i) % 2);
            for (int i = 0; i < 2; ++i)
                q.bindValue(p++, r + i);
            q.exec();
        }
        db->commit();
    }
};

Store &store()
{
    static Store s;
    return s;
}

void BM_LoadCursor(benchmark::State &state)
{
    Store &s = store();
    for (auto _ : state) {
        auto c = s.db->selectTable(u"WIDE");
        // A short load would look like a fast one, so the row count is checked before the result
        // counts.
        if (!c || c->rowCount() != kRows)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(c);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LoadCursor)->Unit(benchmark::kMillisecond);

// Times the write back of one row in ten. Loading the cursor and editing it happen while the clock
// is stopped.
void BM_WriteBackChangedRows(benchmark::State &state)
{
    Store &s = store();
    // Goes into both edited values, so successive iterations write different data instead of
    // repeating the values just saved.
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto c = s.db->selectTable(u"WIDE");
        // Set before the first edit, so the changes collect in the cursor and are written together
        // by tableUpdate.
        c->buffering = Buffering::Table;
        ++round;
        for (int r = 0; r < kChanged; ++r) {
            // Steps of 10 spread the edits from position 0 to 99990 instead of packing them at the
            // start.
            c->goTo(r * (kRows / kChanged));
            c->setValue(1, QStringLiteral("改%1").arg(round));
            // In the order of the definition 1 is c1 and 21 is n1, a field with four decimals, so
            // .25 fits.
            c->setValue(21, QVariant::fromValue(Decimal::fromString(QStringLiteral("%1.25").arg(round))));
        }
        state.ResumeTiming();
        if (!tableUpdate(*s.db, *c, WriteMode::Unforced))
            state.SkipWithError(qPrintable(s.db->lastError()));
    }
    state.SetItemsProcessed(state.iterations() * kChanged);
}
BENCHMARK(BM_WriteBackChangedRows)->Unit(benchmark::kMillisecond);

} // namespace


namespace {
// The floor: the Qt driver's own walk over the same rows, values untouched.
void BM_DriverWalk(benchmark::State &state)
{
    Store &s = store();
    for (auto _ : state) {
        QSqlQuery q(s.db->sql());
        // Has to be set before exec. It lets the driver drop rows it has passed instead of caching
        // them, which would add to this lower bound.
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM \"WIDE\" ORDER BY \"_recno\""));
        int n = 0;
        while (q.next()) {
            // 51 values per row: the 50 defined fields and _recno.
            for (int i = 0; i < 51; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DriverWalk)->Unit(benchmark::kMillisecond);
} // namespace

namespace {
// The same rows in the order of a tag on Chinese text (Big5 order).
void BM_LoadInTagOrder(benchmark::State &state)
{
    Store &s = store();
    for (auto _ : state) {
        // Differs from BM_LoadCursor only in the tag, so the difference between the two times is
        // the price of the order.
        auto c = s.db->selectTable(u"WIDE", u"widen");
        if (!c || c->rowCount() != kRows)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(c);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LoadInTagOrder)->Unit(benchmark::kMillisecond);
} // namespace

// Qt SQL wants an application object.

// What counting a statement costs, against the cheapest statement there is.
static void BM_StatementCounter(benchmark::State &state)
{
    QTemporaryDir dir;
    auto db = Database::open(ConnectionSettings::sqlite(dir.filePath(QStringLiteral("zq.db"))));
    // This text is only counted, never run, so the new store needs no WIDE table. The leading
    // blanks make the counter find the verb behind white space.
    const QString sql = QStringLiteral("  UPDATE \"WIDE\" SET \"c1\"=? WHERE \"_recno\"=?");
    for (auto _ : state)
        db->countStatement(sql);
    // Reading the count afterwards gives the loop a visible result.
    benchmark::DoNotOptimize(db->statements().update);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StatementCounter);

// Needs no table, so the time is the fixed cost of a query: sending it, fetching one row and
// building the result.
static void BM_SelectOne(benchmark::State &state)
{
    QTemporaryDir dir;
    auto db = Database::open(ConnectionSettings::sqlite(dir.filePath(QStringLiteral("zq.db"))));
    for (auto _ : state)
        benchmark::DoNotOptimize(db->query(QStringLiteral("SELECT 1 AS n")));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SelectOne);

// The cheapest statement on either back end, and taking the connection for
// one (on PostgreSQL that looks whether the server ended the session).
static void BM_SelectOneOn(benchmark::State &state)
{
    auto s = bench::openStoreOf<bench::BenchStore>(state, bench::backendArg(state));
    // Without a store for the chosen back end there is nothing to time, and the benchmark ends
    // here.
    if (!s)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(s->db->query(QStringLiteral("SELECT 1 AS n")));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SelectOneOn)->ArgName("pg")->Arg(0)->Arg(1);

static void BM_ConnectionForAStatement(benchmark::State &state)
{
    auto s = bench::openStoreOf<bench::BenchStore>(state, bench::backendArg(state));
    if (!s)
        return;
    // Only takes the connection and runs no query. Set against BM_SelectOneOn for the same back
    // end, it shows which part of a statement's cost this is.
    for (auto _ : state)
        benchmark::DoNotOptimize(s->db->sql());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConnectionForAStatement)->ArgName("pg")->Arg(0)->Arg(1);
