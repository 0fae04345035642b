#pragma once
// The bulletin table CR_PUBMSG and its view on each back end (SQLite in a
// fresh folder, or a PostgreSQL schema of its own, dropped afterwards), a run
// environment, scripted boxes and the windows' database service.
#include "database/catalogue.h"
#include "database/database.h"
#include "database/viewdef.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/store.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/stdforms.h"

#include <QDate>
#include <gtest/gtest.h>

namespace qevra::shell::test {

class BoardTest : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Backend::Postgres)
            QEVRA_REQUIRE_POSTGRES();
        QString err;
        ASSERT_TRUE(m_store.create(GetParam(), QStringLiteral("board"), &err)) << err.toStdString();
        db = m_store.stations().front().get();
        ASSERT_TRUE(db->createTable(*db::findTable(u"CR_PUBMSG"))) << db->lastError().toStdString();
        ASSERT_TRUE(db->createView(*db::findView(u"PUBMSG_V"))) << db->lastError().toStdString();
        ui::windowServices() = {};
        ui::windowServices().database = [this] { return db; };
    }
    void TearDown() override
    {
        ui::windowServices() = {};
        db = nullptr;
        m_store.drop();
    }
    // Another station on the same store.
    db::Database *station()
    {
        QString err;
        db::Database *s = m_store.station(&err);
        EXPECT_TRUE(s) << err.toStdString();
        return s;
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
    QStringList messages() const { return ui::test::shownMessages(boxes); }

    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    db::Database *db = nullptr;

private:
    qevra::test::TestStore m_store;
};

inline std::string backendName(const ::testing::TestParamInfo<db::Backend> &info)
{
    return qevra::test::backendName(info.param);
}

#define QEVRA_BOARD_BOTH_BACKENDS(Suite)                                                                \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                           \
                             ::testing::Values(::qevra::db::Backend::Sqlite, ::qevra::db::Backend::Postgres), \
                             ::qevra::shell::test::backendName)

} // namespace qevra::shell::test
