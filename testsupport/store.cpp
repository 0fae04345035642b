/*
 * Makes a store for one test, owns the connections to it and takes it down. create() settles where
 * the store lives, and station() opens each connection from those settings. Pointers from
 * station() end with drop(), which create() and the destructor also call.
 */
#include "testsupport/store.h"
#include "database/readonlyquery.h"
#include "testsupport/testenv.h"

#include <QUuid>

namespace qevra::test {

TestStore::~TestStore() { drop(); }

bool TestStore::create(db::Backend backend, const QString &tag, QString *error)
{
    drop();
    const QString name = tag.isEmpty() ? QStringLiteral("t") : tag;
    if (backend == db::Backend::Postgres) {
        // Keeps test processes sharing one server apart: "t" becomes "t_" and 20 hex digits, 22
        // characters in all.
        m_schema = name + u'_' + QUuid::createUuid().toString(QUuid::Id128).left(20);
        m_settings = db::ConnectionSettings::postgresql(postgresConnection(), m_schema);
    } else {
        m_settings = db::ConnectionSettings::sqlite(freshDir(name) + QStringLiteral("/zq.db"));
    }
    return station(error) != nullptr;
}

db::Database *TestStore::station(QString *error)
{
    QString err;
    auto s = db::Database::open(m_settings, &err);
    if (!s) {
        if (error)
            *error = err;
        return nullptr;
    }
    m_stations.push_back(std::move(s));
    return m_stations.back().get();
}

void TestStore::drop()
{
    // Closed first, since a station's open transaction could hold locks that block DROP SCHEMA. An
    // SQLite store has no schema name and ends here.
    m_stations.clear();
    if (m_schema.isEmpty())
        return;
    auto admin = db::Database::open(db::ConnectionSettings::postgresql(postgresConnection()));
    if (admin) {
        admin->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(db::Database::quote(m_schema)));
        // and the reader its queries made
        if (auto where = admin->query(QStringLiteral("SELECT current_database()")); where && where->rowCount() == 1)
            admin->exec(QStringLiteral("DROP ROLE IF EXISTS %1")
                            .arg(db::Database::quote(db::readerRole(where->value(0).toString(), m_schema))));
    }
    m_schema.clear();
}

std::string backendName(db::Backend backend) { return backend == db::Backend::Sqlite ? "Sqlite" : "Postgres"; }

} // namespace qevra::test
