// A whole payroll run as "薪資計算" then "計算存檔" do it: the load and the
// calculation (PayInputs::load + PayEngine::run), then the save
// (savePayRun: the existing-record check, one block of numbers, the
// supplementary premium of every record with its bonus sums, and the write),
// at 10,000 employees with 30 lines and 22 day lines each; one in ten has a
// bonus allowance, one in ten a loan repayment, one in ten piece work. On
// SQLite and, when QEVRA_TEST_PG names a server, on PostgreSQL. Counters:
// employees per second, statements of one run (all, selects, inserts: the
// inserts are multi-row, so they grow with the rows), the milliseconds of
// each part.
#include "bench/benchpayrun.h"
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "payroll/payengine.h"
#include "payroll/payrunsave.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <map>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::payroll;

namespace {

struct Store : bench::BenchStore {
    Store(Backend backend, int n) : BenchStore(backend)
    {
        if (!db)
            return;
        for (const char *t : {"SALES", "SAITEM", "DEPT", "SITEM", "STERM", "WKPAY", "WKPITEM", "SALBK", "SABKITEM",
                              "QTY", "QTITEM", "WKDITEM", "HOLIDAY", "PAY", "PAYITEMA", "PAYITEMB", "LABOR", "HEALTH",
                              "RETLAB", "TAX", "SEQNO"})
            db->createTable(*findTable(QString::fromLatin1(t)));
        auto series = [backend](const char *name, int last) { return bench::payrun::series(backend, name, last); };
        auto code = [backend](const char *prefix, const char *expr, int width) {
            return bench::payrun::code(backend, prefix, expr, width);
        };
        const QString no = code("E", "i", 5);
        db->transaction();
        const QVariant yes = true;
        auto item = [&](const QString &c, const char *type, const QVariantMap &cond) { bench::payrun::item(*db, c, type, cond); };
        // A01 base pay, A02..A19 (A02 and A05 bonuses), A30 a formula,
        // D01..D08, D30 a formula, T01 the tax, P01 the premium line.
        item(QStringLiteral("A01"), "+", {{QStringLiteral("fremark"), yes}});
        for (int a = 2; a <= 19; ++a) {
            QVariantMap c{{QStringLiteral("fremark"), yes}};
            if (a == 2 || a == 5)
                c.insert(QStringLiteral("bonusmark"), 1);
            if (a == 19)
                c.insert(QStringLiteral("bossadd"), 1);
            item(QStringLiteral("A%1").arg(a, 2, 10, QChar(u'0')), "+", c);
        }
        bench::payrun::formulaItems(*db);
        item(QStringLiteral("P01"), "-", {});
        for (int b = 0; b < 10; ++b) {
            QVariantMap row{{QStringLiteral("line_no"), QStringLiteral("%1").arg(b + 1, 4, 10, QChar(u'0'))},
                            {QStringLiteral("taxdown"), QVariant::fromValue(Decimal(b * 10000))},
                            {QStringLiteral("taxup"), QVariant::fromValue(Decimal(b * 10000 + 9999))},
                            {QStringLiteral("tcost"), QVariant::fromValue(Decimal(b * 300))}};
            db->insertRow(u"TAX", row);
        }
        db->insertRow(u"SEQNO", {{QStringLiteral("payseqno"), QStringLiteral("A00000")}});
        db->exec(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, salarytype, salaryb, sex, people1, startdate, "
                                "deptno, bonuspay, healinsu, pttmark) "
                                "SELECT %1, 'N', 1, 30000 + (i % 40) * 1000, i % 2, i % 4, '20200101', 'D1', "
                                "(i % 7) * 30000, 30000 + (i % 40) * 1000, CASE WHEN i % 20 = 0 THEN 1 ELSE 0 END FROM %2")
                     .arg(no, series("i", n - 1)));
        db->exec(QStringLiteral("INSERT INTO \"SAITEM\" (salesno, sitemno, payprice) "
                                "SELECT %1, CASE WHEN l < 19 THEN %2 WHEN l = 19 THEN 'A30' WHEN l < 28 THEN %3 "
                                "WHEN l = 28 THEN 'D30' ELSE 'T01' END, "
                                "CASE WHEN l = 0 THEN 30000 + (i % 40) * 1000 WHEN l = 1 THEN 20000 ELSE 100 + l END "
                                "FROM %4 CROSS JOIN %5")
                     .arg(no, code("A", "l + 1", 2), code("D", "l - 19", 2), series("i", n - 1), series("l", 29)));
        bench::payrun::daysAndRepayments(*db, backend, no, n);
        db->insertRow(u"WKPAY", {{QStringLiteral("tradeno"), QStringLiteral("W1")}, {QStringLiteral("givetype"), QVariant::fromValue(Decimal(1))}});
        db->exec(QStringLiteral("INSERT INTO \"WKPITEM\" (tradeno, datadate, salesno, sitemno, payprice) "
                                "SELECT 'W1', '20260115', %1, 'A05', 60000 FROM %2 WHERE i % 10 = 0")
                     .arg(no, series("i", n - 1)));
        db->insertRow(u"QTY", {{QStringLiteral("tradeno"), QStringLiteral("Q1")}, {QStringLiteral("givetype"), QVariant::fromValue(Decimal(1))}});
        db->exec(QStringLiteral("INSERT INTO \"QTITEM\" (tradeno, tradedate, salesno, tradeqty, saleprice) "
                                "SELECT 'Q1', '20260112', %1, 12.5, 80 FROM %2 WHERE i % 10 = 2")
                     .arg(no, series("i", n - 1)));
        db->commit();
        bench::payrun::settle(*db, backend);
    }
};

std::map<std::pair<int, int>, std::unique_ptr<Store>> &stores()
{
    static auto *all = [] {
        auto *m = new std::map<std::pair<int, int>, std::unique_ptr<Store>>;
        bench::atEnd([] { stores().clear(); });
        return m;
    }();
    return *all;
}

PayRunSave saveOf(const RunValues &r)
{
    PayRunSave s;
    s.pmonth = r.pmonth;
    s.payday = r.payday;
    s.taxyear = QStringLiteral("2026");
    s.prefix = QStringLiteral("A");
    s.premium.on = true;
    s.premium.cap = Decimal(10000000);
    s.premium.floor = Decimal(20000);
    s.premium.rate = Decimal::fromString(u"2.11");
    s.premium.multiple = Decimal(4);
    s.premium.basicWage = Decimal(28590);
    s.premium.premiumItem = QStringLiteral("P01");
    s.premium.periodEnd = QDate(2025, 12, 31);
    s.premiumStart = QDate(2026, 1, 1);
    s.premiumEnd = QDate(2026, 12, 31);
    return s;
}

using bench::payrun::clearPay;
using bench::payrun::settings;

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_PayrunCalculateAndSave(benchmark::State &state)
{
    const Backend backend = state.range(0) ? Backend::Postgres : Backend::Sqlite;
    if (!bench::backendAvailable(state, backend))
        return;
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    const int n = int(state.range(1));
    auto &slot = stores()[{int(backend), n}];
    if (!slot)
        slot = std::make_unique<Store>(backend, n);
    Database &db = *slot->db;
    double calcMs = 0, saveMs = 0;
    StatementCounts statements;
    for (auto _ : state) {
        state.PauseTiming();
        clearPay(db);
        db.resetStatements();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        RunValues r;
        r.bdayno = QDate(2026, 1, 1);
        r.edayno = QDate(2026, 1, 31);
        r.payday = QDate(2026, 2, 5);
        r.pmonth = QStringLiteral("202601");
        const PaySettings s = settings();
        QString err;
        auto in = PayInputs::open(db, r, s, &err);
        if (!in) {
            state.SkipWithError(err.toStdString().c_str());
            return;
        }
        PayEngine engine(*in, s, r, nullptr, &db);
        PackedPayRecords records;
        RunReport rep = engine.run(records);
        if (rep.stopped || records.size() != size_t(n)) {
            state.SkipWithError(rep.message.toStdString().c_str());
            return;
        }
        calcMs += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        const PayRunSave save = saveOf(r);
        if (!existingPay(db, records, save)) {
            state.SkipWithError("existing records");
            return;
        }
        const PayRunSaveResult res = savePayRun(db, records, save);
        if (!res.ok() || res.written != n) {
            state.SkipWithError(res.messageEn.toStdString().c_str());
            return;
        }
        saveMs += double(clock.nsecsElapsed()) / 1e6;
        statements = db.statements();
    }
    clearPay(db);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["employees_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["statements"] = double(statements.total());
    state.counters["selects"] = double(statements.select);
    state.counters["inserts"] = double(statements.insert);
    state.counters["calc_ms"] = calcMs / double(state.iterations());
    state.counters["save_ms"] = saveMs / double(state.iterations());
}

} // namespace

BENCHMARK(BM_PayrunCalculateAndSave)->Args({0, 1000})->Args({0, 10000})->Args({1, 1000})->Args({1, 10000})->Unit(benchmark::kMillisecond)->Iterations(2);
