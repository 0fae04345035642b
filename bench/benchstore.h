#pragma once
// A throw-away store for a benchmark: SQLite in a temporary folder, or a
// schema of its own on the server QEVRA_TEST_PG names.
//   QTemporaryDir dir; QString schema;
//   auto db = openBenchStore(Backend::Sqlite, dir, schema); // null: not opened
#include "database/database.h"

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

} // namespace qevra::bench
