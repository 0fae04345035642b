#pragma once
// A throw-away store for a benchmark: SQLite in a temporary folder, or a
// schema of its own on the server QEVRA_TEST_PG names.
//   QTemporaryDir dir; QString schema;
//   auto db = openBenchStore(Backend::Sqlite, dir, schema); // null: not opened
//   ... dropBenchStore(db.get(), schema);                    // the schema goes
// or derive a benchmark's store from BenchStore, which does both, and fill it
// with INSERT ... SELECT over seriesSql() rows numbered i; keptStoreFor<S>()
// fills one a back end and size for all the program's benchmarks.
#include "database/catalogue.h"
#include "database/database.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <map>
#include <vector>

namespace qevra::bench {

inline std::unique_ptr<db::Database> openBenchStore(db::Backend backend, const QTemporaryDir &dir, QString &schema)
{
    QString err;
    if (backend == db::Backend::Postgres) {
        schema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
        return db::Database::open(db::ConnectionSettings::postgresql(qEnvironmentVariable("QEVRA_TEST_PG"), schema), &err);
    }
    return db::Database::open(db::ConnectionSettings::sqlite(dir.path() + QStringLiteral("/zq.db")), &err);
}

inline void dropBenchStore(db::Database *db, const QString &schema)
{
    if (db && !schema.isEmpty())
        db->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(db::Database::quote(schema)));
}

// Work left for when every benchmark has run (stores kept for all of them
// dropped): benchmain runs it, last added first, while the application and
// its SQL connections still stand. Qt's post routines come too late: the
// connections are closed by then and a schema would stay on the server.
inline std::vector<std::function<void()>> &endRoutines()
{
    static std::vector<std::function<void()>> routines;
    return routines;
}
inline void atEnd(std::function<void()> routine) { endRoutines().push_back(std::move(routine)); }
inline void runEndRoutines()
{
    std::vector<std::function<void()>> routines = std::move(endRoutines());
    endRoutines().clear();
    for (auto it = routines.rbegin(); it != routines.rend(); ++it)
        (*it)();
}

// False, with the benchmark skipped, when PostgreSQL is asked for and no server is named.
inline bool backendAvailable(benchmark::State &state, db::Backend backend)
{
    if (backend == db::Backend::Postgres && qEnvironmentVariableIsEmpty("QEVRA_TEST_PG")) {
        state.SkipWithError("QEVRA_TEST_PG is not set");
        return false;
    }
    return true;
}

// The back end range 0 of a benchmark's arguments names (0 SQLite, 1 PostgreSQL).
inline db::Backend backendArg(const benchmark::State &state)
{
    return state.range(0) ? db::Backend::Postgres : db::Backend::Sqlite;
}

// The opened store of a benchmark, dropped again when it goes; db is null when
// it could not be opened.
struct BenchStore {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    QString schema;

    explicit BenchStore(db::Backend backend) { db = openBenchStore(backend, dir, schema); }
    // ... with the catalogue's tables of those names made.
    BenchStore(db::Backend backend, std::initializer_list<const char *> tables) : BenchStore(backend)
    {
        for (const char *t : tables)
            if (db)
                db->createTable(*db::findTable(QString::fromLatin1(t)));
    }
    ~BenchStore() { dropBenchStore(db.get(), schema); }
    BenchStore(const BenchStore &) = delete;
    BenchStore &operator=(const BenchStore &) = delete;
};

// The store S(backend, args...) of a benchmark; null, with the benchmark
// skipped, when there is none.
template <class S, class... A>
std::unique_ptr<S> openStoreOf(benchmark::State &state, db::Backend backend, A &&...args)
{
    if (!backendAvailable(state, backend))
        return nullptr;
    auto store = std::make_unique<S>(backend, std::forward<A>(args)...);
    if (!store->db) {
        state.SkipWithError("no store");
        return nullptr;
    }
    return store;
}

// The store a benchmark's arguments ask for (range 0: 0 SQLite, 1 PostgreSQL;
// range 1: employees).
template <class S>
std::unique_ptr<S> openStoreFor(benchmark::State &state)
{
    return openStoreOf<S>(state, backendArg(state), int(state.range(1)));
}

// A benchmark's arguments for both back ends at 1,000 and 10,000 employees.
inline void storeSizes(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"pg", "employees"})->Args({0, 1000})->Args({0, 10000})->Args({1, 1000})->Args({1, 10000});
}

// The store of a back end and size, filled once for all the program's
// benchmarks and dropped at their end (while the connections stand).
template <class S>
S &keptStore(db::Backend backend, int n)
{
    static std::map<std::pair<int, int>, std::unique_ptr<S>> stores;
    static const bool dropped = (atEnd([] { stores.clear(); }), true);
    (void)dropped;
    auto &s = stores[{int(backend), n}];
    if (!s)
        s = std::make_unique<S>(backend, n);
    return *s;
}

// That store for a benchmark's arguments (as openStoreFor); null, with the
// benchmark skipped, when there is none.
template <class S>
S *keptStoreFor(benchmark::State &state)
{
    const db::Backend backend = backendArg(state);
    if (!backendAvailable(state, backend))
        return nullptr;
    S &s = keptStore<S>(backend, int(state.range(1)));
    if (!s.db) {
        state.SkipWithError("no store");
        return nullptr;
    }
    return &s;
}

// 28 labour and health grades from 26,400 by 1,200 and 200 tax bands of 500,
// with the health cost of `healthCosts` household sizes (the own one, then
// one more each) and the tax of `taxCosts` dependant counts; with `pension`
// also 60 pension bands of 1,000.
inline void gradeTables(db::Database &db, int healthCosts = 1, int taxCosts = 1, bool pension = false)
{
    for (int g = 0; g < 28; ++g) {
        const QString line = QStringLiteral("%1").arg(g + 1, 4, 10, QLatin1Char('0'));
        const int amount = 26400 + g * 1200;
        db.insertRow(u"LABOR", {{QStringLiteral("line_no"), line}, {QStringLiteral("laboinsu"), amount},
                                {QStringLiteral("laboprice"), amount / 40}});
        QVariantMap h{{QStringLiteral("line_no"), line}, {QStringLiteral("healinsu"), amount}};
        for (int d = 0; d < healthCosts; ++d)
            h.insert(d ? QStringLiteral("hcost%1").arg(d) : QStringLiteral("hcost"), amount / 65 * (d + 1));
        db.insertRow(u"HEALTH", h);
    }
    for (int b = 0; pension && b < 60; ++b)
        db.insertRow(u"RETLAB", {{QStringLiteral("line_no"), b + 1}, {QStringLiteral("paydown"), b * 1000 + 1},
                                 {QStringLiteral("payup"), (b + 1) * 1000}, {QStringLiteral("retlabor"), (b + 1) * 1000}});
    for (int b = 0; b < 200; ++b) {
        QVariantMap t{{QStringLiteral("line_no"), QStringLiteral("%1").arg(b + 1, 4, 10, QLatin1Char('0'))},
                      {QStringLiteral("taxdown"), b * 500}, {QStringLiteral("taxup"), b * 500 + 499}};
        for (int d = 0; d < taxCosts; ++d)
            t.insert(d ? QStringLiteral("tcost%1").arg(d) : QStringLiteral("tcost"), b * 10);
        db.insertRow(u"TAX", t);
    }
}

// The rows name = 0 .. last as a FROM item.
inline QString seriesOf(db::Backend backend, const char *name, int last)
{
    if (backend == db::Backend::Postgres)
        return QStringLiteral("generate_series(0, %1) %2").arg(last).arg(QLatin1String(name));
    return QStringLiteral("(WITH RECURSIVE s(v) AS (SELECT 0 UNION ALL SELECT v + 1 FROM s WHERE v < %1) "
                          "SELECT v AS %2 FROM s)")
        .arg(last)
        .arg(QLatin1String(name));
}

// The rows i = 0 .. top (top an SQL expression or a placeholder) as a FROM item.
inline QString seriesSql(db::Backend backend, const QString &top)
{
    if (backend == db::Backend::Postgres)
        return QStringLiteral("generate_series(0, %1) i").arg(top);
    return QStringLiteral("(WITH RECURSIVE e(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM e WHERE i < %1) SELECT i FROM e)").arg(top);
}

// A number as a code: prefix and the integer expression zero-padded to width.
inline QString codeSql(db::Backend backend, const QString &prefix, const QString &expr, int width)
{
    if (backend == db::Backend::Postgres) {
        const QString text = expr == QLatin1String("i") ? QStringLiteral("i::text") : QStringLiteral("(%1)::text").arg(expr);
        return QStringLiteral("'%1' || lpad(%2, %3, '0')").arg(prefix, text).arg(width);
    }
    return QStringLiteral("printf('") + prefix + QStringLiteral("%0") + QString::number(width) + QStringLiteral("d', ") + expr + QStringLiteral(")");
}

} // namespace qevra::bench
