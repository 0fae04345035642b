// The supplementary premium of a payroll run: N for every employee of the
// run (BonusSums, with the employees' premium fields and the item flags)
// over a year of pay lines, 11 earlier records of 30 lines each per
// employee (a bonus deduction and a separately paid allowance line too),
// and recordPremium for every record of the run, for runs of 1,000 and
// 10,000 records on SQLite and, when QEVRA_TEST_PG names a server, on
// PostgreSQL. Time per record (items_per_second) and the statements of one
// load should stay flat between the two sizes.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "insurance/bonussums.h"
#include "insurance/premiumrules.h"
#include "runtime/msgbox.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <map>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::insurance;

namespace {

// The employees list holds the codes of the rows put into SALES, in the same order, so the
// benchmarks can ask for the whole run by code without reading the table back. Without a database
// it stays empty.
struct Store : bench::BenchStore {
    QStringList employees;

    Store(Backend backend, int n) : BenchStore(backend, {"SALES", "STERM", "PAYITEMA", "PAYITEMB", "PAYDOC", "WKPAY", "WKPITEM"})
    {
        if (!db)
            return;
        const bool pg = backend == Backend::Postgres;
        // The second argument is the last value, not a count: counting from 0, i runs to n - 1, r
        // to 10 and l to 29, which gives n employees, 11 records and 30 lines.
        auto series = [backend](const char *name, int last) { return bench::seriesOf(backend, name, last); };
        // Five padded digits, so i = 12 gives E00012; the loop that fills employees must build the
        // same text. PostgreSQL's lpad cuts longer text, so from i = 100000 on the codes would
        // repeat there.
        const QString no = pg ? QStringLiteral("'E' || lpad(i::text, 5, '0')") : QStringLiteral("printf('E%05d', i)");
        // Employee and record number together keep the document number unique: i = 12 and r = 3
        // give R0001203.
        const QString rec = pg ? QStringLiteral("'R' || lpad(i::text, 5, '0') || lpad(r::text, 2, '0')")
                               : QStringLiteral("printf('R%05d%02d', i, r)");
        // The 15th of months 01 to 11, so the earlier records all fall inside the year 2024 that
        // the benchmarks load.
        const QString day = pg ? QStringLiteral("'2024' || lpad((r + 1)::text, 2, '0') || '15'")
                               : QStringLiteral("printf('2024%02d15', r + 1)");
        // The modulo signs need the space after them, or arg would read them as place markers.
        // Both texts go in with one arg call, which does not rescan what it inserts: the SQLite
        // code text holds %05d, and a chained call could take that for a marker.
        db->exec(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, healinsu, bonuspay, ahifree, pttmark) "
                                "SELECT %1, 'N', 30000 + (i % 20) * 1000, (i % 50) * 4000, CASE WHEN i % 97 = 0 THEN 1 ELSE 0 END, "
                                "CASE WHEN i % 31 = 0 THEN 1 ELSE 0 END FROM %2")
                     .arg(no, series("i", n - 1)));
        db->insertRow(u"STERM", {{QStringLiteral("sitemno"), QStringLiteral("A50")}, {QStringLiteral("bonusmark"), 1}});
        db->insertRow(u"STERM", {{QStringLiteral("sitemno"), QStringLiteral("A01")}});
        db->insertRow(u"STERM", {{QStringLiteral("sitemno"), QStringLiteral("A60")}, {QStringLiteral("bossadd"), 1}});
        // One transaction spans the bulk inserts, so the store is committed once; at 10,000
        // employees PAYITEMA alone gets 10,000 * 11 * 30 = 3.3 million rows.
        db->transaction();
        // 30 lines a record: two bonus lines, one excluded item, the rest salary.
        db->exec(QStringLiteral("INSERT INTO \"PAYITEMA\" (tradeno, tradedate, salesno, sitemno, price) "
                                "SELECT %1, %2, %3, CASE WHEN l < 2 THEN 'A50' WHEN l = 2 THEN 'A60' ELSE 'A01' END, 1000 + l * 10 "
                                "FROM %4 CROSS JOIN %5 CROSS JOIN %6")
                     .arg(rec, day, no, series("i", n - 1), series("r", 10), series("l", 29)));
        // One A50 deduction of 300 in each record makes 3300 an employee, beside A50 additions of
        // 11 * (1000 + 1010) = 22110.
        db->exec(QStringLiteral("INSERT INTO \"PAYITEMB\" (tradeno, tradedate, salesno, sitemno, price) "
                                "SELECT %1, %2, %3, 'A50', 300 FROM %4 CROSS JOIN %5")
                     .arg(rec, day, no, series("i", n - 1), series("r", 10)));
        // A single header W1 carries the separately paid lines of the whole run, one of 5000 for
        // each employee; the lines repeat its number and date.
        db->insertRow(u"WKPAY", {{QStringLiteral("tradeno"), QStringLiteral("W1")}, {QStringLiteral("givetype"), 2},
                                 {QStringLiteral("datadate"), QDate(2024, 6, 1)}});
        db->exec(QStringLiteral("INSERT INTO \"WKPITEM\" (tradeno, datadate, salesno, sitemno, payprice, addfmt) "
                                "SELECT 'W1', '20240601', %1, 'A50', 5000, '62' FROM %2")
                     .arg(no, series("i", n - 1)));
        db->commit();
        // After a bulk load PostgreSQL's planner has no fresh statistics for these tables; without
        // them the timings could reflect badly chosen plans.
        if (pg)
            db->exec(QStringLiteral("ANALYZE"));
        for (int i = 0; i < n; ++i)
            employees << QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0'));
    }
};

PremiumSettings settings()
{
    PremiumSettings s;
    s.on = true;
    s.floor = Decimal(20000);
    s.cap = Decimal(10000000);
    // Read from text so that the rate is exactly 2.11, which a binary floating-point literal could
    // not hold.
    s.rate = Decimal::fromString(u"2.11");
    s.multiple = Decimal(4);
    s.basicWage = Decimal(28590);
    s.periodEnd = QDate(2023, 12, 31);
    s.premiumItem = QStringLiteral("B90");
    return s;
}

// This month's record of each employee: 30 lines as the run computed them.
std::vector<PremiumRecord> runRecords(const QStringList &employees, const ItemFlags &flags)
{
    std::vector<PremiumRecord> out;
    out.reserve(size_t(employees.size()));
    int k = 0;
    for (const QString &e : employees) {
        PremiumRecord r;
        r.tradeno = QStringLiteral("N%1").arg(k++);
        r.salesno = e;
        r.tax = Decimal(500);
        for (int l = 0; l < 30; ++l) {
            const QString code = l < 2 ? QStringLiteral("A50") : (l == 2 ? QStringLiteral("A60") : QStringLiteral("A01"));
            // The marks come from the loaded item table rather than from constants, so the records
            // agree with the STERM rows: A50 has bonusmark, A60 has bossadd and A01 has neither.
            const ItemFlag f = flags.of(code);
            // The first line gets 60000 on top, so the two bonus lines of a record come to 61000 +
            // 1010 = 62010; the salary lines run from 1030 to 1290.
            r.additions.push_back({code, Decimal(1000 + l * 10 + (l == 0 ? 60000 : 0)), f.bonusmark, f.bossadd});
        }
        r.deductions.push_back({QStringLiteral("B01"), Decimal(700), false, false});
        out.push_back(std::move(r));
    }
    return out;
}

// Args: back end (0 SQLite, 1 PostgreSQL), records of the run.
void BM_BonusSums(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    Store *const s = bench::keptStoreFor<Store>(state);
    if (!s)
        return;
    qint64 statements = 0;
    Decimal check;
    for (auto _ : state) {
        // Reset in each round, so the counter reports the statements of one load and not the sum
        // over the iterations.
        s->db->resetStatements();
        const auto sums = BonusSums::load(*s->db, s->employees, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, {});
        const auto emps = loadPremiumEmployees(*s->db, s->employees);
        const auto flags = ItemFlags::load(*s->db);
        statements = s->db->statements().total();
        // The results are dereferenced below, so a failed load has to leave the function here.
        if (!sums || !emps || !flags) {
            state.SkipWithError("load failed");
            return;
        }
        // The last employees of the two sizes, E00999 and E09999, have the same pay lines,
        // healinsu 49000, bonuspay 196000 and neither mark, so N_last should not differ between
        // the sizes.
        check = sums->of(s->employees.last());
        benchmark::DoNotOptimize(check);
    }
    state.counters["statements"] = double(statements);
    state.counters["N_last"] = check.toDouble();
    state.SetItemsProcessed(state.iterations() * s->employees.size());
}

void BM_RecordPremium(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    Store *const s = bench::keptStoreFor<Store>(state);
    if (!s)
        return;
    // Loading and building the records stay outside the timed loop; what is timed is recordPremium
    // with its lookups of the employee and of N.
    const auto sums = BonusSums::load(*s->db, s->employees, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, {});
    const auto emps = loadPremiumEmployees(*s->db, s->employees);
    const auto flags = ItemFlags::load(*s->db);
    if (!sums || !emps || !flags) {
        state.SkipWithError("load failed");
        return;
    }
    const std::vector<PremiumRecord> records = runRecords(s->employees, *flags);
    const PremiumSettings set = settings();
    Decimal total;
    for (auto _ : state) {
        // Cleared each round, so the premiums counter is the total of one pass over the run
        // whatever the number of iterations.
        total = Decimal();
        for (const PremiumRecord &r : records) {
            const RecordPremium p = recordPremium(PremiumPlace::Run, set, emps->value(r.salesno), r, sums->of(r.salesno),
                                                  QDate(2024, 12, 31));
            total += p.fields.addhifee;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["premiums"] = total.toDouble();
    state.SetItemsProcessed(state.iterations() * qint64(records.size()));
}

} // namespace

BENCHMARK(BM_BonusSums)
    ->ArgNames({"pg", "records"})
    ->Args({0, 1000})->Args({0, 10000})->Args({1, 1000})->Args({1, 10000})
    ->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordPremium)
    ->ArgNames({"pg", "records"})
    ->Args({0, 1000})->Args({0, 10000})->Args({1, 1000})->Args({1, 10000})
    ->Iterations(5)->Unit(benchmark::kMillisecond);
