// The first start of a fresh installation with the program's pieces: the
// default store, the version stamp without the question, the payroll entry.
#include "admin/defaultstore.h"
#include "runtime/configstore.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/mmenu.h"
#include "shell/startup.h"
#include "shell/tests/fakehost.h"
#include "testsupport/testenv.h"

#include <gtest/gtest.h>

using namespace qevra;
using qevra::shell::StartupOrder;

namespace {

// Runs the startup sequence on a fresh directory with scripted message boxes and a fake host, then
// checks the store it leaves. Both tests go through start(), which wires the default-store writer
// and stub steps into a StartupOrder; home outlives each environment, so a later one opens the
// store an earlier one wrote.
struct FirstStart {
    QString home = test::freshDir(QStringLiteral("first"));
    ScopedScriptedMessages boxes;
    shell::test::FakeHost host;
    // The lambda in start() reads this when the step runs, so a test can change it between two
    // starts.
    bool created = true;

    StartupOrder::Outcome start(RunEnv &env)
    {
        env.freshStore = [](RunEnv &e) { admin::writeDefaultStore(e); };
        shell::StartupSteps steps;
        steps.osText = [] { return QStringLiteral("WINDOWS 6.01"); };
        steps.prepareData = [] { return true; };
        steps.dataCreated = [this] { return created; };
        StartupOrder order(env, host, steps);
        return order.run();
    }
};

} // namespace

TEST(FirstStart, AFreshInstallationStartsWithTheDefaultsAndNoVersionQuestion)
{
    FirstStart s;
    {
        ScopedRunEnv env{Installation(s.home)};
        EXPECT_EQ(s.start(env), StartupOrder::Outcome::Finished);
        EXPECT_TRUE(s.boxes.shown().isEmpty()) << s.boxes.shown().value(0).message.toStdString();
        EXPECT_TRUE(s.host.calls.isEmpty()) << "no maintenance window";
    }
    // Read from the file once the first environment's scope has closed, so the check covers what
    // was stored.
    const ConfigStore::ReadResult r = ConfigStore::read(Installation(s.home).storeFile());
    ASSERT_EQ(r.status, ConfigStore::Status::Ok);
    QString version;
    // The last matching entry wins; with none, version stays empty.
    for (const ConfigStore::Entry &e : r.entries)
        if (e.name == u"_xoldverno")
            version = e.value;
    EXPECT_EQ(version, QString::fromUtf16(StartupOrder::kVersion));

    // The next start reads it: employee numbers of 5 digits, three dependants,
    // the payroll run's entry on.
    ScopedRunEnv env{Installation(s.home)};
    env.Init(1);
    EXPECT_EQ(getNmark(u"3", 10, 1), u"5");
    EXPECT_EQ(get2mark(80, 1), u"3");
    const shell::MenuEntry *pay = shell::findEntry(QStringLiteral(" 發薪計算處理"));
    // Fatal, because the next check dereferences pay.
    ASSERT_TRUE(pay);
    EXPECT_TRUE(shell::entryEnabled(env, s.host, *pay));
}

TEST(FirstStart, AChangedVersionStillAsks)
{
    FirstStart s;
    {
        ScopedRunEnv env{Installation(s.home)};
        s.start(env);
    }
    StoreChanges older;
    older.setValue(u"_xoldverno", QStringLiteral("06.00.0001"));
    {
        RunEnv env{Installation(s.home)};
        env.Init(1);
        // If this save failed, the last start would still find the current stamp and have no
        // changed version to ask about.
        ASSERT_TRUE(env.saveChanges(older));
    }
    s.created = false;
    // Queued beforehand, since the question comes up inside start().
    s.boxes.answer(button::No);
    ScopedRunEnv env{Installation(s.home)};
    EXPECT_EQ(s.start(env), StartupOrder::Outcome::UpgradeDeclined);
    // Fatal, so that index 0 below is not read from an empty list.
    ASSERT_FALSE(s.boxes.shown().isEmpty());
    EXPECT_EQ(s.boxes.shown()[0].message, QStringLiteral("請確認已先作備份及所有使用者已離線,是否繼續"));
}
