#pragma once
// A throw-away store on one back end and the stations (program instances)
// opened on it: SQLite in a fresh folder, or a PostgreSQL schema of its own
// that is dropped with the store.
//
//   qevra::test::TestStore store;
//   ASSERT_TRUE(store.create(db::Backend::Postgres, u"pay"_s, &err)) << err;
//   db::Database *a = store.station();   // two stations on one store
//   db::Database *b = store.station();
//
// For a PostgreSQL store check QEVRA_REQUIRE_POSTGRES() first. The fixtures
// qevra::db::test::Store (testsupport/tablefixture.h) and
// qevra::ui::test::StoreTest (testsupport/uifixture.h) run a test on both
// back ends over it.
#include "database/database.h"

#include <QString>
#include <memory>
#include <vector>

namespace qevra::test {

class TestStore {
public:
    TestStore() = default;
    ~TestStore();
    TestStore(const TestStore &) = delete;
    TestStore &operator=(const TestStore &) = delete;

    // A new empty store; `tag` names its folder or schema (letters only).
    // False with the reason when the first station cannot open it.
    bool create(db::Backend backend, const QString &tag, QString *error = nullptr);
    // Another station on the store, kept until the store ends; nullptr with
    // the reason when it cannot connect.
    db::Database *station(QString *error = nullptr);
    const std::vector<std::unique_ptr<db::Database>> &stations() const { return m_stations; }

    const db::ConnectionSettings &settings() const { return m_settings; }
    db::Backend backend() const { return m_settings.backend; }
    // Closes every station and drops the PostgreSQL schema.
    void drop();

private:
    db::ConnectionSettings m_settings;
    QString m_schema;
    std::vector<std::unique_ptr<db::Database>> m_stations;
};

// "Sqlite" or "Postgres", for test names.
std::string backendName(db::Backend backend);

} // namespace qevra::test
