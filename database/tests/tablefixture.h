/*
 * Gives each table-layer test a store of its own, a first connection to it and a sample table
 * definition. SetUp settles the settings and opens db through station, which tests call again for
 * further connections to the same store. makeTable creates through db and tells the open stations,
 * while m_defs passes the definition on to stations opened later. The fixture owns the
 * connections; db and the pointers from station are only borrowed and end with TearDown.
 */
#pragma once
// A store on each back end for the table-layer tests: SQLite in a fresh
// folder, or a PostgreSQL schema of its own that is dropped afterwards.
#include "database/database.h"
#include "database/locks.h"
#include "testsupport/testenv.h"
#include <QUuid>
#include <gtest/gtest.h>

namespace qevra::db::test {

inline TableDef empTable()
{
    auto col = [](const char *name, FieldType t, int w, int d = 0) {
        Column c;
        c.name = QString::fromLatin1(name);
        c.type = t;
        c.width = w;
        c.decimals = d;
        c.updatable = true;
        c.targetField = c.name;
        return c;
    };
    TableDef t;
    t.name = QStringLiteral("EMP");
    // The field "end" is an SQL keyword, so statements that name it must quote it.
    t.fields = {col("salesno", FieldType::Character, 10), col("name", FieldType::Character, 12),
                col("amount", FieldType::Numeric, 9, 0),  col("rate", FieldType::Numeric, 14, 4),
                col("birthday", FieldType::Date, 8),      col("active", FieldType::Logical, 1),
                col("kind", FieldType::Integer, 4),       col("remark", FieldType::Memo, 4),
                col("photo", FieldType::General, 4),      col("end", FieldType::Character, 4),
                col("line_no", FieldType::Numeric, 5, 1)};
    // The tags range from single fields to joined ones with STR and DTOC; the STR in empl repeats
    // the 5 and 1 of line_no.
    t.tags = {{QStringLiteral("empn"), QStringLiteral("salesno")},
              {QStringLiteral("empname"), QStringLiteral("name")},
              {QStringLiteral("emps"), QStringLiteral("salesno+end")},
              {QStringLiteral("empl"), QStringLiteral("salesno+STR(line_no,5,1)")},
              {QStringLiteral("empd"), QStringLiteral("birthday")},
              {QStringLiteral("empdt"), QStringLiteral("salesno+DTOC(birthday)")}};
    return t;
}

class Store : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres) {
            QEVRA_REQUIRE_POSTGRES();
            m_schema = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
            m_settings = ConnectionSettings::postgresql(qevra::test::postgresConnection(), m_schema);
        } else {
            m_settings = ConnectionSettings::sqlite(qevra::test::freshDir(QStringLiteral("tl")) + QStringLiteral("/zq.db"));
        }
        db = station();
        ASSERT_TRUE(db);
    }
    void TearDown() override
    {
        // Connections close before the schema is dropped, since a transaction left open on its
        // tables would make the drop wait for its locks.
        m_stations.clear();
        db = nullptr;
        if (!m_schema.isEmpty()) {
            QString err;
            auto admin = Database::open(ConnectionSettings::postgresql(qevra::test::postgresConnection()), &err);
            if (admin)
                admin->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(m_schema)));
        }
    }
    // Another station (program instance) on the same store.
    Database *station()
    {
        QString err;
        auto s = Database::open(m_settings, &err);
        EXPECT_TRUE(s) << err.toStdString();
        if (!s)
            return nullptr;
        // A new connection is given the definitions of tables made before it was opened.
        for (const TableDef &d : m_defs)
            s->registerDef(d);
        m_stations.push_back(std::move(s));
        // Points at the Database itself, not at the vector's slot, so earlier pointers stay valid
        // as more stations are added.
        return m_stations.back().get();
    }
    void makeTable(const TableDef &def)
    {
        // A failure returns here, before the definition is recorded or registered anywhere.
        ASSERT_TRUE(db->createTable(def)) << db->lastError().toStdString();
        m_defs.append(def);
        for (auto &s : m_stations)
            s->registerDef(def);
    }
    const ConnectionSettings &settings() const { return m_settings; }

    Database *db = nullptr;

private:
    ConnectionSettings m_settings;
    QString m_schema;
    QList<TableDef> m_defs;
    std::vector<std::unique_ptr<Database>> m_stations;
};

inline std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    // GoogleTest puts this at the end of the test's name and accepts only letters, digits and
    // underscores there.
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// The names are qualified from the global namespace, so the macro does not depend on the using
// lines of the test that calls it.
#define QEVRA_BOTH_BACKENDS(Suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                      \
                             ::testing::Values(::qevra::db::Backend::Sqlite, ::qevra::db::Backend::Postgres), \
                             ::qevra::db::test::backendName)

} // namespace qevra::db::test
