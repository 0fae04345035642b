#pragma once
// USERMARK and USERITEM on a fresh store of each back end, with a run
// environment and scripted boxes: the login tests' common ground.
#include "database/catalogue.h"
#include "database/database.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/store.h"
#include "testsupport/testenv.h"

#include <gtest/gtest.h>

namespace qevra::shell::test {

class UserStoreTest : public ::testing::TestWithParam<db::Backend> {
protected:
    // `tag` names the store's folder or schema.
    explicit UserStoreTest(const QString &tag) : m_tag(tag) {}

    void SetUp() override
    {
        if (GetParam() == db::Backend::Postgres)
            QEVRA_REQUIRE_POSTGRES();
        QString err;
        ASSERT_TRUE(m_store.create(GetParam(), m_tag, &err)) << err.toStdString();
        database = m_store.stations().front().get();
        for (const char16_t *t : {u"USERMARK", u"USERITEM"})
            ASSERT_TRUE(database->createTable(*db::findTable(t))) << database->lastError().toStdString();
        env._xur.reset(RunEnv::kPads, RunEnv::kRows);
    }
    void TearDown() override
    {
        database = nullptr;
        m_store.drop();
    }

    db::Database *database = nullptr;
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;

private:
    QString m_tag;
    qevra::test::TestStore m_store;
};

} // namespace qevra::shell::test
