// The record navigator of a maintenance window over a long main view: one
// move (next) fetches the row it lands on and re-reads the item view of that
// record; it does not re-read the main view. 20,000 headers with 5 lines each.
#include "database/catalogue.h"
#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "runtime/decimal.h"
#include "ui/recordset.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace qevra;

namespace {

// Times single record moves over a filled SQLite store. The store's constructor creates tables and
// views and loads them; the benchmark then ties a record set to the header view and its item view,
// and steps through it with a navigator. The fill and the opening of the record set come before
// the timed loop.
constexpr int kHeaders = 20000;
constexpr int kLines = 5;

struct Store {
    // Declared before db, so it is destroyed after it: the database closes before its folder is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    Store()
    {
        QString err;
        db = db::Database::open(db::ConnectionSettings::sqlite(dir.filePath(QStringLiteral("zq.db"))), &err);
        // DEPT gets no rows here, so the lines' deptno values D1 to D5 have no match in it.
        for (const char *t : {"DEPT", "DEPTORG", "DORGITEM"})
            db->createTable(*db::findTable(QString::fromLatin1(t)));
        for (const char *v : {"DEPTORG_V", "DORGITEM_V"})
            db->createView(*db::findView(QString::fromLatin1(v)));
        // Lets the lines of one orgno be found without scanning all 100,000 rows of DORGITEM.
        db->exec(QStringLiteral("CREATE INDEX dorgitem_org ON \"DORGITEM\" (orgno)"));
        db->transaction();
        for (int i = 0; i < kHeaders; ++i) {
            const QString key = QStringLiteral("O%1").arg(i, 6, 10, QLatin1Char('0'));
            db->insertRow(u"DEPTORG", {{"orgno", key}, {"orgname", QStringLiteral("組織%1").arg(i)}});
            for (int l = 1; l <= kLines; ++l)
                db->insertRow(u"DORGITEM", {{"orgno", key}, {"line_no", QVariant::fromValue(Decimal(l))},
                                            {"deptno", QStringLiteral("D%1").arg(l)}});
        }
        db->commit();
    }
};

void BM_NavigatorNext(benchmark::State &state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the fill then runs once.
    static Store s;
    db::DataSession session(*s.db);
    ui::RecordSetSpec spec;
    spec.ptablename = QStringLiteral("deptorg_v");
    spec.pmainfield = QStringLiteral("orgno");
    spec.pitemtable[0] = QStringLiteral("dorgitem_v");
    spec.potom = spec.pviewdbf = true;
    ui::RecordSet records(session, spec);
    if (!records.open())
        state.SkipWithError("open failed");
    ui::Navigator nav(records);
    for (auto _ : state) {
        // A result of 2 is taken as the end of the records; going back to the first lets the loop
        // run for any number of iterations.
        if (nav.next() == 2)
            nav.first();
        benchmark::DoNotOptimize(records.item(0)->rowCount());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NavigatorNext)->Unit(benchmark::kMicrosecond);

} // namespace
