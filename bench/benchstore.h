#pragma once
// A throw-away store for a benchmark: SQLite in a temporary folder, or a
// schema of its own on the server QEVRA_TEST_PG names.
//   QTemporaryDir dir; QString schema;
//   auto db = openBenchStore(Backend::Sqlite, dir, schema); // null: not opened
//   ... dropBenchStore(db.get(), schema);                    // the schema goes
#include "database/database.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QUuid>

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

// False, with the benchmark skipped, when PostgreSQL is asked for and no server is named.
inline bool backendAvailable(benchmark::State &state, db::Backend backend)
{
    if (backend == db::Backend::Postgres && qEnvironmentVariableIsEmpty("QEVRA_TEST_PG")) {
        state.SkipWithError("QEVRA_TEST_PG is not set");
        return false;
    }
    return true;
}

} // namespace qevra::bench
