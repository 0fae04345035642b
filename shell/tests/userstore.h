#pragma once
// USERMARK and USERITEM on a fresh store of each back end, with a run
// environment and scripted boxes: the login tests' common ground.
#include "database/catalogue.h"
#include "database/database.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"

#include <gtest/gtest.h>

namespace qevra::shell::test {

class UserStoreTest : public ui::test::StoreTest {
protected:
    void prepare() override
    {
        database = db;
        tables({"USERMARK", "USERITEM"});
        env._xur.reset(RunEnv::kPads, RunEnv::kRows);
    }
    void TearDown() override
    {
        database = nullptr;
        StoreTest::TearDown();
    }

    db::Database *database = nullptr;
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
};

} // namespace qevra::shell::test
