/*
 * Prepares a fresh home folder and a live database for each maintenance test, and drops afterwards
 * what was made on a PostgreSQL server. SetUp settles home and live first; the helpers that
 * connect or start a run build on them, and progress and status messages of a run collect in the
 * fixture's lists. SetUp reads ownDatabase, so a derived fixture has to set it before calling this
 * SetUp.
 */
#pragma once
// An installation with a generated database on each back end for the
// maintenance tests: SQLite in <home>/data/zq.db, or a PostgreSQL schema of
// its own whose bak schemas are dropped with it.
#include "database/generator.h"
#include "database/maintenance.h"
#include "database/tests/tablefixture.h"
#include "runtime/msgbox.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QUuid>

namespace qevra::db::test {

class Installed : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        home = qevra::test::freshDir(QStringLiteral("maint"));
        QDir(home).mkpath(QStringLiteral("data"));
        QDir(home).mkpath(QStringLiteral("bak"));
        if (GetParam() == Backend::Postgres) {
            QEVRA_REQUIRE_POSTGRES();
            // Two characters and 20 hex digits; even with "_bak_new" added the name has 30, well
            // below PostgreSQL's limit of 63 bytes, so the three schema names are never cut to the
            // same text.
            m_schema = QStringLiteral("m_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
            m_conninfo = qevra::test::postgresConnection();
            if (ownDatabase) {
                // What VACUUM may remove depends on the open transactions of
                // the whole database: other tests' must not hold rows back.
                auto admin = Database::open(ConnectionSettings::postgresql(m_conninfo));
                ASSERT_TRUE(admin && admin->exec(QStringLiteral("CREATE DATABASE %1").arg(Database::quote(m_schema))));
                m_database = m_schema;
                static const QRegularExpression dbname(QStringLiteral("dbname=\\S+"));
                // The connection text keeps its other settings: "host=h dbname=a" becomes "host=h
                // dbname=m_..." with the new database.
                m_conninfo.remove(dbname);
                m_conninfo += QStringLiteral(" dbname=") + m_database;
            }
            live = ConnectionSettings::postgresql(m_conninfo, m_schema);
        } else {
            live = ConnectionSettings::sqlite(home + QStringLiteral("/data/zq.db"));
        }
        QString error;
        ASSERT_TRUE(_index(live, {}, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        // Stays empty on SQLite, where no server holds anything to drop.
        if (m_schema.isEmpty())
            return;
        // Uses the original connection text, not m_conninfo: PostgreSQL refuses to drop the
        // database that the session itself is connected to.
        auto admin = Database::open(ConnectionSettings::postgresql(qevra::test::postgresConnection()));
        if (!admin)
            return;
        if (!m_database.isEmpty()) {
            // FORCE ends sessions still connected, which would otherwise make the drop fail. The
            // schemas go with their database, hence the return.
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Database::quote(m_database)));
            return;
        }
        for (const QString &s : {m_schema, m_schema + QStringLiteral("_bak"), m_schema + QStringLiteral("_bak_new")})
            admin->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(s)));
    }

    bool postgres() const { return GetParam() == Backend::Postgres; }

    std::unique_ptr<Database> open(const ConnectionSettings &s) const
    {
        QString error;
        auto db = Database::open(s, &error);
        // ASSERT_TRUE would need a void function, so a failed open is recorded here and the caller
        // still receives null.
        EXPECT_TRUE(db) << error.toStdString();
        return db;
    }
    std::unique_ptr<Database> open() const { return open(live); }

    // The bak copy of the live database.
    ConnectionSettings bak() const
    {
        return postgres() ? ConnectionSettings::postgresql(m_conninfo, m_schema + QStringLiteral("_bak"))
                          : ConnectionSettings::sqlite(home + QStringLiteral("/bak/zq.db"));
    }
    bool bakExists() const
    {
        if (!postgres())
            return QFileInfo::exists(home + QStringLiteral("/bak/zq.db"));
        auto db = open();
        // Looks for the schema alone; whether it holds tables is not asked.
        auto q = db->query(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"), {m_schema + QStringLiteral("_bak")});
        return q && q->rowCount() > 0;
    }

    MaintenanceSetup setup(DataSession *session = nullptr)
    {
        MaintenanceSetup s;
        s.programDir = home;
        s.database = live;
        s.session = session;
        // This callback and the next capture the fixture, so the setup and a Gendbc made from it
        // must not outlive the test.
        s.progress = [this](int n, int count) { progressTexts << Gendbc::progressText(n, count); };
        s.status = [this](const QString &t) { statusTexts << t; };
        return s;
    }
    Gendbc gendbc(MaintenanceSetup s)
    {
        Gendbc g(std::move(s));
        // The same 96 that the catalogue test expects of generatedTables.
        g.ptablecount = 96;
        g.ptablelist = autondxTableList;
        return g;
    }

    static qint64 count(Database &db, const QString &table)
    {
        auto q = db.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(Database::quote(table)));
        EXPECT_TRUE(q) << db.lastError().toStdString();
        // -1 tells a failed query from an empty table, which gives 0.
        return q ? q->value(0).toLongLong() : -1;
    }
    static QStringList columns(Database &db, const QString &table)
    {
        QSqlQuery q(db.sql());
        // The condition matches no row, yet the result still describes its columns, so this works
        // on an empty table too.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(Database::quote(table))));
        QStringList out;
        for (int i = 0; i < q.record().count(); ++i)
            out << q.record().fieldName(i).toLower();
        return out;
    }
    static QStringList messages(const ScriptedMessages &boxes) { return boxes.said(); }

    QString home;
    ConnectionSettings live;
    bool ownDatabase = false; // PostgreSQL: a database of its own, not only a schema
    QStringList progressTexts;
    QStringList statusTexts;

private:
    QString m_schema;
    QString m_conninfo;
    QString m_database;
};

} // namespace qevra::db::test
