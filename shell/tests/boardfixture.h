#pragma once
// The bulletin table CR_PUBMSG and its view on each back end (SQLite in a
// fresh folder, or a PostgreSQL schema of its own, dropped afterwards), a run
// environment, scripted boxes and the windows' database service.
#include "database/catalogue.h"
#include "database/database.h"
#include "database/viewdef.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "ui/stdforms.h"

#include <QDate>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qevra::shell::test {

class BoardTest : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Backend::Postgres) {
            QEVRA_REQUIRE_POSTGRES();
            m_schema = QStringLiteral("board_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
            m_settings = db::ConnectionSettings::postgresql(qevra::test::postgresConnection(), m_schema);
        } else {
            m_settings = db::ConnectionSettings::sqlite(qevra::test::freshDir(QStringLiteral("board")) + QStringLiteral("/zq.db"));
        }
        db = station();
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->createTable(*db::findTable(u"CR_PUBMSG"))) << db->lastError().toStdString();
        ASSERT_TRUE(db->createView(*db::findView(u"PUBMSG_V"))) << db->lastError().toStdString();
        ui::windowServices() = {};
        ui::windowServices().database = [this] { return db; };
    }
    void TearDown() override
    {
        ui::windowServices() = {};
        m_stations.clear();
        db = nullptr;
        if (m_schema.isEmpty())
            return;
        QString err;
        if (auto admin = db::Database::open(db::ConnectionSettings::postgresql(qevra::test::postgresConnection()), &err))
            admin->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(db::Database::quote(m_schema)));
    }
    db::Database *station()
    {
        QString err;
        auto s = db::Database::open(m_settings, &err);
        EXPECT_TRUE(s) << err.toStdString();
        if (!s)
            return nullptr;
        m_stations.push_back(std::move(s));
        return m_stations.back().get();
    }
    void notice(int pkno, const QDate &date, const QString &rem, const QString &memo = {}, int pubmark = 1,
                int runmark = 0, int runorder = 0)
    {
        ASSERT_GT(db->insertRow(u"CR_PUBMSG", {{QStringLiteral("pkno"), pkno},
                                              {QStringLiteral("pubdate"), date},
                                              {QStringLiteral("pubrem"), rem},
                                              {QStringLiteral("pubmemo"), memo},
                                              {QStringLiteral("pubmark"), pubmark},
                                              {QStringLiteral("runmark"), runmark},
                                              {QStringLiteral("runorder"), runorder}}),
                  0)
            << db->lastError().toStdString();
    }
    // pkno of every stored notice, ordered.
    QList<int> storedNumbers()
    {
        QList<int> out;
        if (auto c = db->selectTable(u"CR_PUBMSG", u"cr_pubmsgn"))
            for (c->first(); !c->eof(); c->skip(1))
                out << c->value(u"pkno").toInt();
        return out;
    }
    QStringList messages() const
    {
        QStringList out;
        for (const auto &s : boxes.shown())
            out << s.message;
        return out;
    }

    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    db::Database *db = nullptr;

private:
    db::ConnectionSettings m_settings;
    QString m_schema;
    std::vector<std::unique_ptr<db::Database>> m_stations;
};

inline std::string backendName(const ::testing::TestParamInfo<db::Backend> &info)
{
    return info.param == db::Backend::Sqlite ? "Sqlite" : "Postgres";
}

#define QEVRA_BOARD_BOTH_BACKENDS(Suite)                                                                \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                           \
                             ::testing::Values(::qevra::db::Backend::Sqlite, ::qevra::db::Backend::Postgres), \
                             ::qevra::shell::test::backendName)

} // namespace qevra::shell::test
