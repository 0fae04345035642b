// The payroll run over generated employees: the load of the selection and
// the calculation (PayInputs::load + PayEngine::run), the writing of the
// numbered records (writePayRecords), both together, and the cost of empty
// payin/payexit scripts. Each employee has 30 lines (19 standing additions
// and a formula addition, 8 standing deductions, a formula deduction and
// the tax line, itself a formula), 22 day lines; one in ten has an
// allowance, one in ten a loan repayment, one in ten piece work. On SQLite
// and, when QEVRA_TEST_PG names a server, on PostgreSQL. Counters: employees
// per second, the statements of one load, the peak memory of the process.
//
// BM_PayrunVsRaw: the run as the clerk's calculation and save do it (the
// load, the calculation with the sources read as it goes, savePayRun) at
// 1,000, 10,000 and 50,000 employees, and in turn the raw-I/O bound
// (bench/benchraw.h): the same selects read and the same rows written (the
// columns the save writes, each value bound as it is stored) by a plain C
// program on the station's own connection, plus our calculation alone (timed again over sources read
// beforehand, calc_only_s). Counters in seconds and megabytes: ours, its
// load, calculation and save, the raw
// read and write, the bound and our ratio to it, the memory of our run itself
// (work_MB; peak_MB the process's while it runs) apart from the raw part's
// copy of the written rows (raw_MB), and its statements. The records are held packed between the
// calculation and the save, as the run window holds them. QEVRA_BENCH_DUMP=folder: the stored pay rows
// of the last round dumped into it, for comparing builds.
// scripts/bench-instructions counts the instructions of each part apart
// (ours-load, ours-calc, ours-save; bound-read, bound-calc, bound-write).
#include "bench/benchcallgrind.h"
#include "bench/benchdump.h"
#include "bench/benchmemory.h"
#include "bench/benchpayrun.h"
#include "bench/benchraw.h"
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "payroll/payengine.h"
#include "payroll/payrunsave.h"
#include "payroll/payscripts.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;

namespace {

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    QString schema;

    Store(Backend backend, int n)
    {
        db = bench::openBenchStore(backend, dir, schema);
        if (!db)
            return;
        for (const char *t : {"SALES", "SAITEM", "DEPT", "SITEM", "STERM", "WKPAY", "WKPITEM", "SALBK", "SABKITEM",
                              "QTY", "QTITEM", "WKDITEM", "HOLIDAY", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "LABOR", "HEALTH",
                              "RETLAB", "TAX", "SEQNO"})
            db->createTable(*findTable(QString::fromLatin1(t)));
        auto series = [backend](const char *name, int last) { return bench::payrun::series(backend, name, last); };
        auto pad = [backend](const char *prefix, const char *expr, int width) {
            return bench::payrun::code(backend, prefix, expr, width);
        };
        const QString no = pad("E", "i", 5);
        db->transaction();
        // Items: A01 base pay, A02..A19 additions, A30 a formula addition,
        // D01..D08 deductions, D30 a formula deduction, T01 the tax.
        auto item = [&](const QString &code, const char *type, const QVariantMap &cond) {
            bench::payrun::item(*db, code, type, cond);
        };
        const QVariant yes = true;
        item(QStringLiteral("A01"), "+", {{QStringLiteral("fremark"), yes}});
        for (int a = 2; a <= 19; ++a)
            item(QStringLiteral("A%1").arg(a, 2, 10, QChar(u'0')), "+",
                 a % 3 == 0 ? QVariantMap{{QStringLiteral("daypay"), QVariant::fromValue(Decimal(1))}, {QStringLiteral("wkdmark"), yes}}
                 : a % 3 == 1 ? QVariantMap{{QStringLiteral("salesprice"), QVariant::fromValue(Decimal(150))}, {QStringLiteral("ot1mark"), yes}}
                              : QVariantMap{{QStringLiteral("fremark"), yes}});
        bench::payrun::formulaItems(*db);
        for (int b = 0; b < 10; ++b) {
            QVariantMap row{{QStringLiteral("line_no"), QStringLiteral("%1").arg(b + 1, 4, 10, QChar(u'0'))},
                            {QStringLiteral("taxdown"), QVariant::fromValue(Decimal(b * 10000))},
                            {QStringLiteral("taxup"), QVariant::fromValue(Decimal(b * 10000 + 9999))},
                            {QStringLiteral("tcost"), QVariant::fromValue(Decimal(b * 300))}};
            for (int c = 1; c <= 11; ++c)
                row.insert(QStringLiteral("tcost%1").arg(c), QVariant::fromValue(Decimal(std::max(0, b * 300 - c * 50))));
            db->insertRow(u"TAX", row);
        }
        db->insertRow(u"SEQNO", {{QStringLiteral("payseqno"), QStringLiteral("P00000")}});
        db->exec(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, salarytype, salaryb, sex, people1, startdate, deptno) "
                                "SELECT %1, 'N', 1, 30000 + (i % 40) * 1000, i % 2, i % 4, '20200101', 'D1' FROM %2")
                     .arg(no, series("i", n - 1)));
        // 19 standing additions and 8 deductions, the formula addition and
        // deduction and the tax line: 30 lines.
        db->exec(QStringLiteral("INSERT INTO \"SAITEM\" (salesno, sitemno, payprice) "
                                "SELECT %1, CASE WHEN l < 19 THEN %2 WHEN l = 19 THEN 'A30' WHEN l < 28 THEN %3 "
                                "WHEN l = 28 THEN 'D30' ELSE 'T01' END, "
                                "CASE WHEN l = 0 THEN 30000 + (i % 40) * 1000 ELSE 100 + l END FROM %4 CROSS JOIN %5")
                     .arg(no, pad("A", "l + 1", 2), pad("D", "l - 19", 2), series("i", n - 1), series("l", 29)));
        bench::payrun::daysAndRepayments(*db, backend, no, n);
        db->insertRow(u"WKPAY", {{QStringLiteral("tradeno"), QStringLiteral("W1")}, {QStringLiteral("givetype"), QVariant::fromValue(Decimal(1))}});
        db->exec(QStringLiteral("INSERT INTO \"WKPITEM\" (tradeno, datadate, salesno, sitemno, payprice, tax) "
                                "SELECT 'W1', '20260115', %1, 'A05', 2000, 100 FROM %2 WHERE i % 10 = 0")
                     .arg(no, series("i", n - 1)));
        db->insertRow(u"QTY", {{QStringLiteral("tradeno"), QStringLiteral("Q1")}, {QStringLiteral("givetype"), QVariant::fromValue(Decimal(1))}});
        db->exec(QStringLiteral("INSERT INTO \"QTITEM\" (tradeno, tradedate, salesno, tradeqty, saleprice, tax) "
                                "SELECT 'Q1', '20260112', %1, 12.5, 80, 50 FROM %2 WHERE i % 10 = 2")
                     .arg(no, series("i", n - 1)));
        db->commit();
        bench::payrun::settle(*db, backend);
    }
    ~Store() { bench::dropBenchStore(db.get(), schema); }
};

// The stores go while the application still stands (their connections need it).
std::map<std::pair<int, int>, std::unique_ptr<Store>> &stores()
{
    static auto *all = [] {
        auto *m = new std::map<std::pair<int, int>, std::unique_ptr<Store>>;
        bench::atEnd([] { stores().clear(); });
        return m;
    }();
    return *all;
}

Store &store(Backend backend, int n)
{
    auto &s = stores()[{int(backend), n}];
    if (!s)
        s = std::make_unique<Store>(backend, n);
    return *s;
}

// A benchmark's run and boxes, and the store its arguments ask for (range
// 0: back end, range 1: employees); null, the benchmark skipped, where the
// back end has no server.
struct RunBench {
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    const Backend backend;
    const int n;
    Store &s;
    RunBench(Backend b, int employees) : backend(b), n(employees), s(store(b, employees)) {}
};

std::unique_ptr<RunBench> runBench(benchmark::State &state)
{
    const Backend backend = bench::backendArg(state);
    if (!bench::backendAvailable(state, backend))
        return nullptr;
    return std::make_unique<RunBench>(backend, int(state.range(1)));
}

PaySettings settings()
{
    PaySettings s = bench::payrun::settings();
    s.partialMonth = true;
    return s;
}

RunValues runValues()
{
    RunValues r;
    r.bdayno = QDate(2026, 1, 1);
    r.edayno = QDate(2026, 1, 31);
    r.payday = QDate(2026, 2, 5);
    r.pmonth = QStringLiteral("202601");
    r.taxyear = QStringLiteral("2026");
    return r;
}

// Load and calculate; the records of the last iteration stay in `records`.
double g_loadMs = 0, g_calcMs = 0;

bool calculate(benchmark::State &state, Database &db, PayScripts *scripts, std::vector<PayRecord> *records,
               qint64 *statements)
{
    QElapsedTimer clock;
    clock.start();
    const PaySettings s = settings();
    const RunValues r = runValues();
    QString err;
    db.resetStatements();
    auto in = PayInputs::load(db, r, s, &err);
    if (!in) {
        state.SkipWithError(err.toStdString().c_str());
        return false;
    }
    if (statements)
        *statements = db.statements().select;
    g_loadMs += double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    PayEngine engine(*in, s, r, scripts, &db);
    RunReport rep = engine.run();
    g_calcMs += double(clock.nsecsElapsed()) / 1e6;
    if (rep.stopped) {
        state.SkipWithError(rep.message.toStdString().c_str());
        return false;
    }
    if (records)
        *records = std::move(rep.records);
    return true;
}

bool write(benchmark::State &state, Database &db, std::vector<PayRecord> &records)
{
    int k = 0;
    for (PayRecord &rec : records)
        rec.setNumber(QStringLiteral("P%1").arg(++k, 6, 10, QChar(u'0')));
    QString err;
    if (!writePayRecords(db, records, &err)) {
        state.SkipWithError(err.toStdString().c_str());
        return false;
    }
    return true;
}

using bench::payrun::clearPay;

void finish(benchmark::State &state, int n, qint64 statements)
{
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["employees_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
    if (statements)
        state.counters["load_selects"] = double(statements);
    state.counters["peak_MB"] = bench::processPeakMegabytes();
}

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_PayrunCalculate(benchmark::State &state)
{
    auto b = runBench(state);
    if (!b)
        return;
    const int n = b->n;
    Store &s = b->s;
    qint64 statements = 0;
    g_loadMs = g_calcMs = 0;
    for (auto _ : state) {
        std::vector<PayRecord> records;
        if (!calculate(state, *s.db, nullptr, &records, &statements))
            return;
        benchmark::DoNotOptimize(records.data());
        if (records.size() != size_t(n)) {
            state.SkipWithError(QStringLiteral("%1 records of %2").arg(records.size()).arg(n).toStdString().c_str());
            return;
        }
    }
    finish(state, n, statements);
    state.counters["load_ms"] = g_loadMs / double(state.iterations());
    state.counters["calc_ms"] = g_calcMs / double(state.iterations());
}

void BM_PayrunWrite(benchmark::State &state)
{
    auto b = runBench(state);
    if (!b)
        return;
    const int n = b->n;
    Store &s = b->s;
    std::vector<PayRecord> computed;
    if (!calculate(state, *s.db, nullptr, &computed, nullptr))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        clearPay(*s.db);
        std::vector<PayRecord> records = computed;
        state.ResumeTiming();
        if (!write(state, *s.db, records))
            return;
    }
    clearPay(*s.db);
    finish(state, n, 0);
}

void BM_PayrunBoth(benchmark::State &state)
{
    auto b = runBench(state);
    if (!b)
        return;
    const int n = b->n;
    Store &s = b->s;
    for (auto _ : state) {
        state.PauseTiming();
        clearPay(*s.db);
        state.ResumeTiming();
        std::vector<PayRecord> records;
        if (!calculate(state, *s.db, nullptr, &records, nullptr) || !write(state, *s.db, records))
            return;
    }
    clearPay(*s.db);
    finish(state, n, 0);
}

// The calculation with empty payin and payexit present.
void BM_PayrunEmptyScripts(benchmark::State &state)
{
    auto b = runBench(state);
    if (!b)
        return;
    const int n = b->n;
    Store &s = b->s;
    QTemporaryDir prg;
    for (const char *name : {"payin.js", "payexit.js"}) {
        QFile f(prg.path() + u'/' + QString::fromLatin1(name));
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write("// nothing\n");
    }
    script::ScriptHost host(prg.path());
    SitePayScripts scripts(host);
    for (auto _ : state) {
        std::vector<PayRecord> records;
        if (!calculate(state, *s.db, &scripts, &records, nullptr))
            return;
        benchmark::DoNotOptimize(records.data());
    }
    finish(state, n, 0);
}

// The selects of the load as the table layer issues them, for the raw read.
std::vector<bench::RawQuery> loadQueries(Backend backend)
{
    auto fieldsOf = [](const char *table, bool numericOnly = false, const QStringList &only = {}) {
        QStringList out;
        for (const FieldSpec &f : findTable(QString::fromLatin1(table))->fields) {
            const QString name = QString::fromLatin1(f.name).toLower();
            if ((numericOnly && f.type != FieldType::Numeric) || (!only.isEmpty() && !only.contains(name)))
                continue;
            out << Database::quote(name);
        }
        return out;
    };
    auto whole = [&](const char *table, const QString &where = {}) {
        return QStringLiteral("SELECT \"_recno\", %1 FROM \"%2\"%3 ORDER BY \"_recno\"")
            .arg(fieldsOf(table).join(u','), QString::fromLatin1(table), where.isEmpty() ? QString() : u" WHERE "_s + where);
    };
    QStringList sales;
    for (const char *n : {"salesno", "salesname", "deptno", "sex", "salarytype", "paytype", "salaryb", "retlabor",
                          "laboinsu", "healinsu", "taxrate", "allbon", "people1", "oldmk", "tyear", "tmonth",
                          "leftdate", "startdate", "labordate", "lbrenddate", "npbdate", "npedate", "npaytype",
                          "workday", "ot1h", "ot2h", "ot3h", "ot4h", "latert", "earlyt", "sday", "eday", "dday",
                          "hday", "fday", "spdayt", "maday", "pday", "dother1", "dother2"})
        sales << Database::quote(QString::fromLatin1(n));
    QStringList dayNames{u"workday"_s};
    for (const char *n : {"dayoff", "ot1h", "ot2h", "ot3h", "ot4h", "latert", "earlyt", "sday", "eday", "dday",
                          "hday", "fday", "spday", "maday", "pday", "dother1", "dother2"})
        dayNames << QString::fromLatin1(n);
    for (int i = 1; i <= 15; ++i)
        dayNames << QStringLiteral("pnote%1").arg(i);
    for (int i = 1; i <= 6; ++i)
        dayNames << QStringLiteral("ud%1day").arg(i);
    const QStringList days = fieldsOf("WKDITEM", true, dayNames);
    const QString dayWhere = QStringLiteral("FROM \"WKDITEM\" WHERE \"tradedate\" >= ? AND \"tradedate\" <= ? AND "
                                            "\"salesno\" >= ? AND \"salesno\" <= ?");
    QString daySql;
    if (backend == Backend::Postgres) {
        QStringList sums;
        for (const QString &f : days)
            sums << QStringLiteral("SUM(%1)").arg(f);
        for (const char *c : {"\"worktype\" IN ('', 'A')", "\"worktype\" = 'B'", "\"worktype\" = 'C'", "\"worktype\" = 'D'",
                              "\"worktype\" = 'E'", "\"worktype\" NOT IN ('', 'A', 'B', 'C', 'D', 'E')"})
            sums << QStringLiteral("SUM(CASE WHEN %1 THEN \"workday\" ELSE 0 END)").arg(QLatin1String(c));
        daySql = QStringLiteral("SELECT \"salesno\", %1 %2 GROUP BY \"salesno\"").arg(sums.join(u','), dayWhere);
    } else {
        daySql = QStringLiteral("SELECT \"salesno\", \"worktype\", %1 %2").arg(days.join(u','), dayWhere);
    }
    const QStringList period{u"20260101"_s, u"20260131"_s};
    return {
        {whole("SITEM"), {}},
        {whole("STERM"), {}},
        {QStringLiteral("SELECT %1 FROM \"SALES\"").arg(sales.join(u',')), {}},
        {whole("DEPT"), {}},
        {QStringLiteral("SELECT \"salesno\",\"sitemno\",\"payprice\" FROM \"SAITEM\""), {}},
        {whole("WKPAY", u"\"givetype\"=?"_s), {u"1"_s}},
        {whole("WKPITEM", u"\"datadate\">=? AND \"datadate\"<=?"_s), period},
        {whole("QTY", u"\"givetype\"=?"_s), {u"1"_s}},
        {whole("QTITEM", u"\"tradedate\">=? AND \"tradedate\"<=?"_s), period},
        {whole("SALBK", u"\"givetype\"=?"_s), {u"2"_s}},
        {whole("SABKITEM", u"\"tradedate\">=? AND \"tradedate\"<=?"_s), period},
        {daySql, period + QStringList{u"E00000"_s, u"E99999"_s}},
        {whole("LABOR"), {}},
        {whole("HEALTH"), {}},
        {whole("RETLAB"), {}},
        {whole("TAX"), {}},
    };
}

// Args: back end, employees, rounds. Each round: ours, then the raw bound.
void BM_PayrunVsRaw(benchmark::State &state)
{
    auto b = runBench(state);
    if (!b)
        return;
    const int n = b->n;
    const int rounds = int(state.range(2));
    const Backend backend = b->backend;
    Store &s = b->s;
    bench::RawStore raw(*s.db, s.schema);
    if (!raw.ok()) {
        state.SkipWithError("no raw connection");
        return;
    }
    const std::vector<bench::RawQuery> queries = loadQueries(backend);
    const QStringList tables{u"PAY"_s, u"PAYITEMA"_s, u"PAYITEMB"_s};
    std::vector<double> ours, load, calc, calcOnly, save, rawRead, rawWrite, bound, memory, loadMemory, calcMemory, ratios,
        runPeak, rawMemory;
    StatementCounts statements;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            // Each round from the same store, its document marks cleared too, and
            // numbering from the start: 50,000 records a round fill five digits twice.
            clearPay(*s.db);
            s.db->exec(QStringLiteral("DELETE FROM \"PAYDOC\""));
            s.db->exec(QStringLiteral("UPDATE \"SEQNO\" SET payseqno = 'P00000'"));
            s.db->resetStatements();
            bench::WorkMemory mem;
            bench::mark("setup");
            QElapsedTimer clock;
            clock.start();
            const PaySettings ps = settings();
            const RunValues rv = runValues();
            QString err;
            // The records held packed, as the run window holds them; the
            // sources read as the run goes.
            PackedPayRecords records;
            {
                auto in = PayInputs::open(*s.db, rv, ps, &err);
                if (!in) {
                    state.SkipWithError(err.toStdString().c_str());
                    return;
                }
                load.push_back(double(clock.nsecsElapsed()) / 1e9);
                loadMemory.push_back(mem.peakMegabytes());
                bench::mark("ours-load");
                clock.restart();
                PayEngine engine(*in, ps, rv, nullptr, s.db.get());
                const RunReport rep = engine.run(records);
                if (rep.stopped) {
                    state.SkipWithError(rep.messageEn.toStdString().c_str());
                    return;
                }
            }
            calc.push_back(double(clock.nsecsElapsed()) / 1e9);
            calcMemory.push_back(mem.peakMegabytes());
            bench::mark("ours-calc");
            // The columns the save writes, which the raw part writes too.
            QStringList attendance;
            for (size_t i = 0; i < records.size(); ++i)
                records.addAttendanceFields(i, attendance);
            const QStringList written[] = {payRecordFields() + attendance, payLineFields(), payLineFields()};
            clock.restart();
            PayRunSave sv;
            sv.pmonth = rv.pmonth;
            sv.payday = rv.payday;
            sv.taxyear = rv.taxyear;
            sv.prefix = u"P"_s;
            bench::mark("setup");
            const PayRunSaveResult res = savePayRun(*s.db, records, sv);
            if (!res.ok() || res.written != n) {
                state.SkipWithError(("save: " + res.messageEn).toStdString().c_str());
                return;
            }
            save.push_back(double(clock.nsecsElapsed()) / 1e9);
            bench::mark("ours-save");
            records.clear();
            memory.push_back(mem.peakMegabytes());
            runPeak.push_back(bench::processPeakMegabytes());   // before the raw part's copy of the rows
            ours.push_back(load.back() + calc.back() + save.back());
            statements = s.db->statements();
            // The calculation alone, over sources read whole beforehand: the
            // bound's share of our work.
            {
                auto whole = PayInputs::load(*s.db, rv, ps, &err);
                if (!whole) {
                    state.SkipWithError(err.toStdString().c_str());
                    return;
                }
                PackedPayRecords again;
                bench::mark("setup");
                clock.restart();
                PayEngine engine(*whole, ps, rv, nullptr, s.db.get());
                engine.run(again);
                calcOnly.push_back(double(clock.nsecsElapsed()) / 1e9);
                bench::mark("bound-calc");
            }
            if (const QString p = bench::dumpPath(QStringLiteral("payrun-%1-%2.txt")
                                                      .arg(backend == Backend::Postgres ? u"pg"_s : u"sqlite"_s)
                                                      .arg(n));
                round == rounds - 1 && !p.isEmpty())
                raw.dump(tables + QStringList{u"PAYDOC"_s, u"SEQNO"_s}, p);
            // The raw bound over the very rows just written: the benchmark's
            // own memory, apart from the run's.
            bench::WorkMemory rawMem;
            std::vector<bench::RawRows> rows;
            for (qsizetype t = 0; t < tables.size(); ++t)
                rows.push_back(raw.rows(tables[t], written[t]));
            clearPay(*s.db);
            bench::mark("setup");
            const double read = raw.read(queries);
            bench::mark("bound-read");
            clock.restart();
            bool wrote = raw.begin();
            for (size_t t = 0; wrote && t < tables.size(); ++t)
                wrote = raw.write(tables[qsizetype(t)], written[t], rows[t]);
            wrote = wrote && raw.commit();
            bench::mark("bound-write");
            if (read < 0 || !wrote) {
                state.SkipWithError(raw.error().c_str());
                return;
            }
            rawRead.push_back(read / 1e3);
            rawWrite.push_back(double(clock.nsecsElapsed()) / 1e9);
            rows.clear();
            rawMemory.push_back(rawMem.peakMegabytes());
            bound.push_back(rawRead.back() + calcOnly.back() + rawWrite.back());
            ratios.push_back(ours.back() / bound.back());
        }
    }
    clearPay(*s.db);
    state.counters["ours_s"] = bench::median(ours);
    state.counters["load_s"] = bench::median(load);
    state.counters["calc_s"] = bench::median(calc);           // with the sources read as it goes
    state.counters["calc_only_s"] = bench::median(calcOnly); // over sources read beforehand
    state.counters["save_s"] = bench::median(save);
    state.counters["raw_read_s"] = bench::median(rawRead);
    state.counters["raw_write_s"] = bench::median(rawWrite);
    state.counters["bound_s"] = bench::median(bound);
    state.counters["ratio"] = bench::median(ours) / bench::median(bound);
    state.counters["round_ratio"] = bench::median(ratios);   // each round against its own bound
    state.counters["employees_per_s"] = double(n) / bench::median(ours);
    state.counters["work_MB"] = bench::median(memory);
    state.counters["load_MB"] = bench::median(loadMemory);   // the peak up to the end of the load
    state.counters["calc_MB"] = bench::median(calcMemory);   // and of the calculation
    state.counters["peak_MB"] = *std::max_element(runPeak.begin(), runPeak.end());   // the process while our run ran
    state.counters["raw_MB"] = bench::median(rawMemory);   // the raw part's copy of the written rows
    state.counters["selects"] = double(statements.select);
    state.counters["inserts"] = double(statements.insert);
    state.counters["statements"] = double(statements.total());
}

} // namespace

BENCHMARK(BM_PayrunCalculate)->Args({0, 1000})->Args({0, 10000})->Args({1, 1000})->Args({1, 10000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PayrunWrite)->Args({0, 10000})->Args({1, 10000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PayrunBoth)->Args({0, 10000})->Args({1, 10000})->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PayrunVsRaw)->ArgNames({"pg", "employees", "rounds"})->Args({0, 1000, 5})->Args({0, 10000, 5})->Args({0, 50000, 3})
    ->Args({1, 1000, 5})->Args({1, 10000, 5})->Args({1, 50000, 3})->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_PayrunEmptyScripts)->Args({0, 1000})->Args({1, 1000})->Unit(benchmark::kMillisecond)->Iterations(2);
