// Lookups as a grid's display column makes them (one getname a painted row),
// and document numbers taken one after another.
#include "database/catalogue.h"
#include "database/database.h"
#include "database/docno.h"
#include "database/lookups.h"
#include "runtime/msgbox.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace qevra::db;

namespace {

// The directory is declared before the database, and members are destroyed in reverse order, so
// the connection closes before its file is removed. With items = 0 both tables stay empty, which
// is how the document number benchmarks use it.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    Store(int items)
    {
        db = Database::open(ConnectionSettings::sqlite(dir.path() + QStringLiteral("/zq.db")));
        db->createTable(*findTable(u"SITEM"));
        db->createTable(*findTable(u"SEQNO"));
        // One transaction for all rows; on SQLite a commit for each insert would make the setup of
        // 5,000 items slow.
        db->transaction();
        for (int i = 0; i < items; ++i)
            db->insertRow(u"SITEM", {{QStringLiteral("sitemno"), QStringLiteral("A%1").arg(i, 5, 10, QChar(u'0'))},
                                     {QStringLiteral("itemname"), QStringLiteral("項目%1").arg(i)}});
        db->commit();
    }
};

} // namespace

// A repaint of 40 rows over an item table of state.range(0) rows.
static void BM_GetnameRepaint(benchmark::State &state)
{
    const int items = int(state.range(0));
    Store store(items);
    // Opened once outside the loop, so only the lookups are timed.
    Cursor sitem = *store.db->selectTable(u"SITEM");
    QStringList keys;
    // Scatters the keys over the table instead of taking neighbours: with 1,000 items they begin
    // A00000, A00919, A00838. The remainder is below items, so each key exists, and 7919 shares no
    // factor with the three sizes, so the 40 keys differ.
    for (int i = 0; i < 40; ++i)
        keys << QStringLiteral("A%1").arg((i * 7919) % items, 5, 10, QChar(u'0'));
    for (auto _ : state) {
        for (const QString &k : keys)
            benchmark::DoNotOptimize(getname(sitem, k, u"sitemno", u"itemname"));
    }
    // Counts lookups, 40 for each repaint, not repaints.
    state.SetItemsProcessed(state.iterations() * keys.size());
}
BENCHMARK(BM_GetnameRepaint)->Arg(100)->Arg(1000)->Arg(5000);

static void BM_GetbotnoTake(benchmark::State &state)
{
    qevra::ScopedScriptedMessages boxes;
    Store store(0);
    // The store is kept for the whole run, so each call continues from the state the one before it
    // left.
    for (auto _ : state)
        benchmark::DoNotOptimize(getbotno(*store.db, u"SEQNO", u"payseqno", u"A", u"1"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetbotnoTake)->Iterations(2000);

// A batch's numbers in one draw, against one draw each (BM_GetbotnoTake).
static void BM_TakeNumbersBlock(benchmark::State &state)
{
    qevra::ScopedScriptedMessages boxes;
    Store store(0);
    const int block = int(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(takeNumbers(*store.db, u"SEQNO", u"payseqno", u"A", block, 9));
    }
    // Counts numbers rather than calls, which makes the rate comparable with BM_GetbotnoTake; 200
    // rounds of 250 draw 50,000 numbers.
    state.SetItemsProcessed(state.iterations() * block);
}
BENCHMARK(BM_TakeNumbersBlock)->Arg(250)->Iterations(200);
