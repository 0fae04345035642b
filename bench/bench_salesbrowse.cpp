// The employee window's browse looksalesbrs: the rows read in one query (every
// field but the verification code, with the department and job-grade names),
// the browse window opened over them and sorted by name and by start date.
#include "database/catalogue.h"
#include "database/database.h"
#include "database/session.h"
#include "personnel/employeepickers.h"
#include "personnel/employeequery.h"
#include "runtime/decimal.h"
#include "runtime/runenv.h"
#include "ui/families.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace qevra;

namespace {

struct Store {
    // Declared before db so that it is destroyed after it: the database closes before its folder
    // is removed.
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    void fill(int n)
    {
        db = db::Database::open(db::ConnectionSettings::sqlite(dir.path() + QStringLiteral("/zq.db")));
        for (const char *t : {"SALES", "DEPT", "JOBGRADE"})
            db->createTable(*db::findTable(QString::fromLatin1(t)));
        db->transaction();
        // Codes D00 to D19, the same that i % 20 gives the employees below, so each employee finds
        // a department name.
        for (int d = 0; d < 20; ++d)
            db->insertRow(u"DEPT", {{QStringLiteral("deptno"), QStringLiteral("D%1").arg(d, 2, 10, QChar(u'0'))},
                                    {QStringLiteral("deptname"), QStringLiteral("部門%1").arg(d)}});
        const QString surnames = QStringLiteral("王李張陳林黃吳劉蔡楊");
        // The multipliers scatter the values so that the sorts have work to do. As 7919 shares no
        // factor with 1,000 or 10,000, the numbers in the names are all different: with n = 1000,
        // i = 1 gets 919 and i = 2 gets 838. Start dates repeat after 9,000 rows. The product i *
        // 104729 is an int, which limits n to 20,506.
        for (int i = 0; i < n; ++i)
            db->insertRow(u"SALES", {{QStringLiteral("salesno"), QStringLiteral("E%1").arg(i + 1, 5, 10, QChar(u'0'))},
                                     {QStringLiteral("salesname"), surnames.mid((i * 7) % 10, 1) + QStringLiteral("員工%1").arg((i * 7919) % n)},
                                     {QStringLiteral("idno"), QStringLiteral("A%1").arg(100000000 + (i * 104729) % 899999999)},
                                     {QStringLiteral("startdate"), QDate(2000, 1, 1).addDays((i * 389) % 9000)},
                                     {QStringLiteral("deptno"), QStringLiteral("D%1").arg(i % 20, 2, 10, QChar(u'0'))}});
        db->commit();
    }
};

void BM_SalesBrowseOpenAndSort(benchmark::State &state)
{
    ScopedRunEnv env;
    Store store;
    // The store is filled once, before the timed loop.
    store.fill(int(state.range(0)));
    db::DataSession session(*store.db);
    for (auto _ : state) {
        auto rows = personnel::employeeBrowseRows(*store.db, true);
        // The rows are moved into the session, which the window then reads through the cursor
        // named brs.
        session.add(std::move(*rows), QStringLiteral("brs"));
        ui::SortedBrowseWindow w(QStringLiteral("looksalesbrs"), session.cursor(u"brs"), personnel::employeeBrowseColumns(),
                                 {0, 1, 2, 3});
        w.sortBy(1);   // by name
        w.sortBy(3);   // by start date
        benchmark::DoNotOptimize(w.proxy()->rowCount());
        // Frees the name brs for the next round, which adds a new cursor under it.
        session.close(QStringLiteral("brs"));
    }
    state.counters["employees"] = double(state.range(0));
}
BENCHMARK(BM_SalesBrowseOpenAndSort)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
