// The monthly supplementary-premium settlement: the sources of a pay month
// read (the month's pay records and the lines of the separately paid
// allowance documents, 10 % of the employees with one), the lines and totals
// computed in the settlement window's views, keys, stamping and the save of
// header and lines in one transaction; for 1,000 and 10,000 employees on
// SQLite and, when QEVRA_TEST_PG names a server, on PostgreSQL. The counter
// "statements" (reads and writes of one settlement) and "reads" (the
// statements of the calculation alone) should stay flat in the reads.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "insurance/settlement.h"
#include "runtime/msgbox.h"
#include "ui/recordset.h"

#include <benchmark/benchmark.h>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::insurance;

namespace {

// Filled entirely by INSERT ... SELECT over a number series, so one statement per table writes the
// data whatever the number of employees. The base class gets the table names; the constructor body
// adds views and rows.
struct Store : bench::BenchStore {
    Store(Backend backend, int n) : BenchStore(backend, {"SALES", "PAY", "WKPAY", "WKPITEM", "CIADD", "CIADDBI", "CIADDSI", "CIASEQNO", "SEQNO"})
    {
        // The lines below dereference db, so a store without a connection stays empty.
        if (!db)
            return;
        // The record set in the benchmark opens these three views by name, so they must exist
        // before it does.
        for (const char *v : {"CIADD_V", "CIADDBI_V", "CIADDSI_V"})
            db->createView(*findView(QString::fromLatin1(v)));
        const QString rows = bench::seriesSql(backend, QString::number(n - 1));
        const QString no = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i"), 5);
        const QString rec = bench::codeSql(backend, QStringLiteral("P"), QStringLiteral("i"), 6);
        // Integer division puts a hundred consecutive employees on one document: i = 0 to 99 gives
        // number 0, i = 100 to 199 gives number 1.
        const QString doc = bench::codeSql(backend, QStringLiteral("W"), QStringLiteral("i / 100"), 5);
        db->transaction();
        // Insured amounts cycle from 30000 to 49000; only the employee with i = 0 gets empmark 1.
        db->exec(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, healinsu, empmark) SELECT %1, 'N', "
                                "30000 + (i % 20) * 1000, CASE WHEN i = 0 THEN 1 ELSE 0 END FROM %2")
                     .arg(no, rows));
        // Every seventh employee carries a premium already withheld: 20000 at the 2.11 rate set in
        // options() is 422. The others have an empty format and zeros.
        db->exec(QStringLiteral("INSERT INTO \"PAY\" (tradeno, tradedate, salesno, pmonth, bassamo, addfmt, baddhifee, addhifee,"
                                " insuamo) SELECT %1, '20240531', %2, '011305', 32000 + (i % 30) * 1000,"
                                " CASE WHEN i % 7 = 0 THEN '62' ELSE '' END, CASE WHEN i % 7 = 0 THEN 20000 ELSE 0 END,"
                                " CASE WHEN i % 7 = 0 THEN 422 ELSE 0 END, 30000 FROM %3")
                     .arg(rec, no, rows));
        // DISTINCT is what makes this one header per document; without it the hundred employees
        // sharing a number would each insert the same header.
        db->exec(QStringLiteral("INSERT INTO \"WKPAY\" (tradeno, datadate, givetype) SELECT DISTINCT %1, '20240515', 2 FROM %2")
                     .arg(doc, rows));
        // One line for every tenth employee, so ten per full document. 25000 at 2.11 % is 527.5,
        // stored as 528. The two format pairs alternate: i = 0 and 20 get 65 and 9A, i = 10 and 30
        // get 63 and 50.
        db->exec(QStringLiteral("INSERT INTO \"WKPITEM\" (tradeno, datadate, salesno, sitemno, payprice, addfmt, fmt, addhifee,"
                                " baddhifee) SELECT %1, '20240515', %2, 'A01', 25000, CASE WHEN i % 20 = 0 THEN '65' ELSE '63' END,"
                                " CASE WHEN i % 20 = 0 THEN '9A' ELSE '50' END, 528, 25000 FROM %3 WHERE i % 10 = 0")
                     .arg(doc, no, rows));
        db->commit();
        // Gives the PostgreSQL planner statistics on the freshly filled tables, so that the timed
        // reads aren't planned blind.
        if (backend == Backend::Postgres)
            db->exec(QStringLiteral("ANALYZE"));
    }
};

// The rate is a percentage and has to agree with the premiums seeded in Store. The floor of 20000
// equals the base of the seeded format 62 records, so these sit exactly on the limit.
SettlementOptions options()
{
    SettlementOptions o;
    o.premium.rate = Decimal::fromString(u"2.11");
    o.premium.floor = Decimal(20000);
    o.premium.cap = Decimal(10000000);
    o.premium.basicWage = Decimal(28590);
    return o;
}

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_SettlementCalculateAndSave(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    auto s = bench::openStoreFor<Store>(state);
    if (!s)
        return;
    const SettlementOptions o = options();
    qint64 statements = 0, reads = 0;
    int lines = 0, number = 0;
    for (auto _ : state) {
        // The previous iteration's result is deleted off the clock, so each settlement is saved
        // into empty tables.
        state.PauseTiming();
        s->db->exec(QStringLiteral("DELETE FROM \"CIADD\""));
        s->db->exec(QStringLiteral("DELETE FROM \"CIADDBI\""));
        s->db->exec(QStringLiteral("DELETE FROM \"CIADDSI\""));
        // Session and record set are new for each iteration, so no buffered rows carry over;
        // opening them is not timed either.
        DataSession session(*s->db);
        ui::RecordSet rs(session, {QStringLiteral("ciadd_v"), QStringLiteral("tradeno"),
                                   {QStringLiteral("ciaddbi_v"), QStringLiteral("ciaddsi_v")}, true, true, {}});
        rs.open();
        state.ResumeTiming();
        // Reset after the deletes and the opening, so the counts cover only the settlement itself.
        s->db->resetStatements();
        rs.appendBlank();
        // The counter lives outside the loop, so iterations get A00001, A00002 and so on.
        rs.main()->setValue(u"tradeno", QStringLiteral("A%1").arg(++number, 5, 10, QLatin1Char('0')));
        rs.main()->setValue(u"datadate", QDate(2024, 6, 5));
        // Pay month and date range match the seeded rows: PAY has pmonth 011305, and the documents
        // are dated 15 May 2024.
        const auto src = SettlementSources::load(*s->db, QStringLiteral("011305"), QDate(2024, 5, 1), QDate(2024, 5, 31));
        if (!src) {
            state.SkipWithError("load failed");
            // SkipWithError does not leave the loop by itself, and src is dereferenced below.
            return;
        }
        // item(0) and item(1) follow the order of the item views given to rs: ciaddbi_v, then
        // ciaddsi_v.
        SettlementViews v{*rs.main(), *rs.item(0), *rs.item(1)};
        calculateSettlement(o, *src, v, true);
        // Taken before the keys and the save, so their statements stay out of "reads". The count
        // is not reset here, so the later total includes these reads.
        reads = s->db->statements().total();
        ensureLineKeys(v);
        stampSettlement(v, QDate(2024, 6, 5));
        if (!ui::RecordSet::saved(rs.save())) {
            state.SkipWithError("save failed");
            return;
        }
        statements = s->db->statements().total();
        lines = v.employer.rowCount() + v.withholding.rowCount();
    }
    // The counters hold the values of the last iteration, not sums over all of them.
    state.counters["statements"] = double(statements);
    state.counters["reads"] = double(reads);
    state.counters["lines"] = lines;
    // range(1) is the number of employees, so items per second means employees per second.
    state.SetItemsProcessed(state.iterations() * state.range(1));
}
BENCHMARK(BM_SettlementCalculateAndSave)
    ->ArgsProduct({{0, 1}, {1000, 10000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
