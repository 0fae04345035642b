// Maintenance on SQLite: pack and reindex of the 96 tables, and the
// structure update (bak copy, generator, rows carried by field name) of a
// database with 2,000 employees, 40,000 attendance lines and 40,000 pay lines.
#include "database/generator.h"
#include "database/maintenance.h"
#include "runtime/decimal.h"
#include "runtime/msgbox.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::db;

namespace {

constexpr int kEmployees = 2000;
// Must stay a multiple of kEmployees for all employees to get the same number of lines, now 20
// each.
constexpr int kLines = 40000;

// Creates and fills one database in a temporary program directory and makes a Gendbc for it on
// request. The constructor's connection is a local variable, so it is closed before a benchmark
// starts its maintenance.
struct Site {
    QTemporaryDir dir;
    ConnectionSettings settings;
    Site()
    {
        // SQLite creates a database file but not its directory, so the directory has to exist
        // first.
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        settings = ConnectionSettings::sqlite(dir.filePath(QStringLiteral("data/zq.db")));
        // Has to come before the inserts: nothing else in this constructor creates the tables they
        // write to.
        _index(settings);
        auto db = Database::open(settings);
        db->transaction();
        // Days stay between 1 and 28, so the date is valid in each month; i = 30 gives 3 July
        // 2015.
        for (int i = 0; i < kEmployees; ++i)
            db->insertRow(u"SALES", {{"salesno", QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'))},
                                     {"salesname", QStringLiteral("王小明%1").arg(i % 97)},
                                     {"salaryb", QVariant::fromValue(Decimal(30000 + i))},
                                     {"startdate", QDate(2015, 1 + i % 12, 1 + i % 28)}});
        for (int i = 0; i < kLines; ++i) {
            const QString emp = QStringLiteral("A%1").arg(i % kEmployees, 5, 10, QLatin1Char('0'));
            db->insertRow(u"WKDITEM", {{"salesno", emp}, {"tradedate", QDate(2024, 1, 1).addDays(i / kEmployees)}});
            db->insertRow(u"PAYITEMA", {{"tradeno", QStringLiteral("P%1").arg(i / 20, 9, 10, QLatin1Char('0'))},
                                        {"salesno", emp},
                                        {"sitemno", QStringLiteral("I%1").arg(i % 20, 3, 10, QLatin1Char('0'))},
                                        {"amount", QVariant::fromValue(Decimal(1000 + i % 500))}});
        }
        db->commit();
        // Stops the program if a table cannot be read or is empty, since the benchmarks would
        // otherwise time work on no rows. The null test comes first because the cursor is used
        // right after it.
        for (const char *t : {"SALES", "WKDITEM", "PAYITEMA"})
            if (auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(t))); !c || c->value(0).toInt() == 0)
                qFatal("no rows in %s", t);
    }
    Gendbc gendbc() const
    {
        MaintenanceSetup s;
        s.programDir = dir.path();
        s.database = settings;
        Gendbc g(s);
        // The count belongs to the table list set on the next line; the two have to change
        // together.
        g.ptablecount = 96;
        g.ptablelist = autondxTableList;
        return g;
    }
};

Site &site()
{
    // Built on the first call, outside the timed loops. Both benchmarks share it, so the later one
    // works on the database as the earlier one left it.
    static Site i;
    return i;
}

} // namespace

static void BM_MaintainAllTables(benchmark::State &state)
{
    Site &inst = site();
    ScopedScriptedMessages boxes;
    for (auto _ : state) {
        Gendbc g = inst.gendbc();
        if (g.maintain(Gendbc::initialBoxText()) != Gendbc::Outcome::Done)
            state.SkipWithError("maintain failed");
        // Emptied after each round so that messages do not pile up over the iterations.
        boxes.clear();
    }
}
BENCHMARK(BM_MaintainAllTables)->Unit(benchmark::kMillisecond);

static void BM_StructureUpdateFromBak(benchmark::State &state)
{
    Site &inst = site();
    ScopedScriptedMessages boxes;
    for (auto _ : state) {
        Gendbc g = inst.gendbc();
        if (g.structureUpdate(Gendbc::initialBoxText()) != Gendbc::Outcome::Done)
            state.SkipWithError("structure update failed");
        boxes.clear();
    }
    // Counts the seeded rows of the three tables, 2,000 + 2 × 40,000 = 82,000 for each update.
    state.SetItemsProcessed(state.iterations() * (kEmployees + 2 * kLines));
}
BENCHMARK(BM_StructureUpdateFromBak)->Unit(benchmark::kMillisecond);
