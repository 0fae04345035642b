#pragma once
// The service console's ground: an installation in a fresh folder, its run
// environment, scripted boxes and the operation log on the installation's
// own SQLite store.
#include "database/database.h"
#include "database/oplog.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace qevra::db::test {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.Init(1);
        ASSERT_TRUE(inst.ensureFolders());
        QString err;
        log = Database::open(ConnectionSettings::sqlite(home + QStringLiteral("/data/zq.db")), &err);
        ASSERT_TRUE(log) << err.toStdString();
        ASSERT_TRUE(Crtkvlog(*log));
    }
    // The settings store file as written.
    QByteArray store()
    {
        QFile f(inst.storeFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int logRows() { return log->selectTable(u"SYSKVLOG")->rowCount(); }

    QString home = qevra::test::freshDir(QStringLiteral("kvtool"));
    Installation inst{home};
    ScopedScriptedMessages boxes;
    ScopedRunEnv env{inst};
    std::unique_ptr<Database> log;
};

} // namespace qevra::db::test
