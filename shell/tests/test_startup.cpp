/*
 * Runs the whole start order on a temporary installation folder and checks what happens, in which
 * order and how the run ends. Lambdas stand in for the steps and write to one log together with
 * the host's modal calls, so their relative order can be compared. A test usually writes
 * sysinit.ovl, queues answers for the message boxes, calls run() and compares outcome, log,
 * messages and stored version. A full run goes from the system gate through caption, data, version
 * check, menu, login and home window to the event loop and the release, and a refusal on the way
 * cuts it short.
 */
#include "fakehost.h"
#include "runtime/configstore.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "shell/globals.h"
#include "shell/startup.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::shell;
using qevra::shell::test::FakeHost;
using Kind = ConfigStore::Kind;

namespace {

// Positions count from 1, as in the flag functions, so {40, '1'} sets index 39. The other
// characters of the 500 stay blank.
QString flagsWith(std::initializer_list<std::pair<int, char>> set)
{
    QString s(500, u' ');
    for (auto [pos, c] : set)
        s[pos - 1] = QChar::fromLatin1(c);
    return s;
}

// A run of the whole order on its own installation folder, recording the
// steps and the host calls in one list.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = qevra::test::freshDir(QStringLiteral("startup"));
        env = std::make_unique<ScopedRunEnv>(Installation(home));
        // The lambda reads the member when it is called, so a test can still change osText or
        // loginAnswer after SetUp.
        steps.osText = [this] { return osText; };
        steps.setCaption = [this](const QString &c) {
            caption = c;
            log << QStringLiteral("caption");
        };
        // The values are copied while the menu is being installed, because the shut-down at the
        // end of the run releases globals before the test can look at them.
        steps.installMenu = [this] {
            log << QStringLiteral("menu");
            seen = {env->_xwebboss, env->_xwebemp, env->_xwebtran, env->_xsyspath, env->_xoldverno};
            searchPath = globals().searchPath;
        };
        steps.login = [this] {
            log << QStringLiteral("login");
            return loginAnswer;
        };
        steps.openHome = [this] { log << QStringLiteral("home"); };
        steps.eventLoop = [this] { log << QStringLiteral("loop"); };
        steps.releaseAll = [this] { log << QStringLiteral("release"); };
        // The modal call goes into the same list as the steps, which shows that maintenance comes
        // before the menu.
        host.onModal = [this](const QString &name) { log << QStringLiteral("modal ") + name; };
    }

    // A failed ASSERT leaves just this helper; the calling test goes on with its failure recorded.
    void writeStore(const QList<ConfigStore::Entry> &entries)
    {
        ASSERT_TRUE(ConfigStore::write(QDir(home).filePath(QStringLiteral("sysinit.ovl")), entries));
    }
    QString storedVersion()
    {
        const auto r = ConfigStore::read(QDir(home).filePath(QStringLiteral("sysinit.ovl")));
        for (const auto &e : r.entries)
            if (e.name == u"_xoldverno")
                return e.value;
        return QStringLiteral("<none>");
    }
    // Each call builds a new order on the same environment and folder, so a second call stands for
    // the next start.
    StartupOrder::Outcome run()
    {
        StartupOrder order(*env, host, steps);
        return order.run();
    }
    // The kind letter is put before the text, so one comparison covers both: "Y" for the question,
    // "S" and "W" for the boxes that only inform or warn.
    QStringList messages() const
    {
        QStringList out;
        for (const auto &m : boxes.shown())
            out << QString(m.kind) + m.message;
        return out;
    }

    QString home;
    std::unique_ptr<ScopedRunEnv> env;
    ScopedScriptedMessages boxes;
    FakeHost host;
    StartupSteps steps;
    QStringList log;
    QStringList seen, searchPath;
    QString caption;
    // A system text that the gate lets pass, so tests about other steps get beyond it.
    QString osText = QStringLiteral("WINDOWS 6.01");
    bool loginAnswer = true;
};

TEST_F(StartupTest, FreshInstallationAsksTheVersionQuestionAndYesRunsMaintenance)
{
    // Nothing is stored in a fresh folder, and a missing version counts as a different one. The
    // answer has to be queued before the run that asks for it.
    boxes.answer(button::Yes);
    EXPECT_EQ(run(), StartupOrder::Outcome::Finished);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Y請確認已先作備份及所有使用者已離線,是否繼續"),
                                       QStringLiteral("S版本已更新為06.00.0237")}));
    // The upgrade comes before the menu and the login; no login on a fresh store.
    EXPECT_EQ(log, (QStringList{QStringLiteral("caption"), QStringLiteral("modal autondx"), QStringLiteral("menu"),
                                QStringLiteral("home"), QStringLiteral("loop"), QStringLiteral("release")}));
    // Maintenance started by the start itself has no menu pair, hence 0 0.
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("modal autondx 0 0")});
    EXPECT_EQ(storedVersion(), QStringLiteral("06.00.0237"));

    // The next start asks nothing.
    boxes.clear();
    // Boxes and log are emptied so that what follows belongs to the second start alone.
    log.clear();
    EXPECT_EQ(run(), StartupOrder::Outcome::Finished);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("modal autondx")));
}

TEST_F(StartupTest, NoEndsTheRunWithoutStoringTheVersion)
{
    // The login is switched on here, so its absence from the log comes from the declined upgrade
    // and not from the setting.
    writeStore({{QStringLiteral("_xoldverno"), Kind::Text, QStringLiteral("06.00.0100")},
                {QStringLiteral("_xsysmark"), Kind::Text, flagsWith({{40, '1'}})}});
    boxes.answer(button::No);
    EXPECT_EQ(run(), StartupOrder::Outcome::UpgradeDeclined);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Y請確認已先作備份及所有使用者已離線,是否繼續"),
                                       QStringLiteral("S請重新確認後再執行本系統!")}));
    // Neither the maintenance window, the menu, the login nor the shut-down.
    EXPECT_EQ(log, QStringList{QStringLiteral("caption")});
    // The old version stays in the store, so the next start asks again.
    EXPECT_EQ(storedVersion(), QStringLiteral("06.00.0100"));
}

// The version question and its answers are Chinese in the English mode too.
TEST_F(StartupTest, VersionMessagesStayChineseInEnglishMode)
{
    QString string0 = QString(400, u'0') + QString(100, u' ');
    // Index 96 is position 97 of string 0, the character that puts this run into the English mode.
    string0[96] = u'!';
    writeStore({{QStringLiteral("_xoldverno"), Kind::Text, QStringLiteral("06.00.0100")},
                {QStringLiteral("_xsysmark0"), Kind::Text, string0}});
    boxes.answer(button::Yes);
    EXPECT_EQ(run(), StartupOrder::Outcome::Finished);
    boxes.answer(button::No);
    // The accepted upgrade stored the new version, so the old one is written back to bring the
    // question up again. The boxes are not cleared, and the list below covers both runs.
    writeStore({{QStringLiteral("_xoldverno"), Kind::Text, QStringLiteral("06.00.0100")},
                {QStringLiteral("_xsysmark0"), Kind::Text, string0}});
    EXPECT_EQ(run(), StartupOrder::Outcome::UpgradeDeclined);
    // The language mode outlasts the run and would otherwise carry over into later tests.
    setEnglishMode(false);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Y請確認已先作備份及所有使用者已離線,是否繼續"),
                                       QStringLiteral("S版本已更新為06.00.0237"),
                                       QStringLiteral("Y請確認已先作備份及所有使用者已離線,是否繼續"),
                                       QStringLiteral("S請重新確認後再執行本系統!")}));
}

TEST_F(StartupTest, BangAtPosition24SkipsTheVersionCheck)
{
    writeStore({{QStringLiteral("_xoldverno"), Kind::Text, QStringLiteral("05.00.0001")},
                {QStringLiteral("_xsysmark"), Kind::Text, flagsWith({{24, '!'}})}});
    // The check is skipped as a whole: no question, no maintenance, and the differing version is
    // left in the store as it was.
    EXPECT_EQ(run(), StartupOrder::Outcome::Finished);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(storedVersion(), QStringLiteral("05.00.0001"));
}

TEST_F(StartupTest, StoredVersionWithTrailingBlanksCountsAsEqual)
{
    writeStore({{QStringLiteral("_xoldverno"), Kind::Text, QStringLiteral("06.00.0237   ")}});
    EXPECT_EQ(run(), StartupOrder::Outcome::Finished);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(StartupTest, LoginSettingDecidesTheLoginAndAnAbandonedLoginSkipsTheLoop)
{
    writeStore({{QStringLiteral("_xoldverno"), Kind::Text, QStringLiteral("06.00.0237")},
                {QStringLiteral("_xsysmark"), Kind::Text, flagsWith({{40, '1'}})}});
    loginAnswer = false;
    EXPECT_EQ(run(), StartupOrder::Outcome::LoginAbandoned);
    // An abandoned login still opens the home window and releases everything; just the event loop
    // is missing.
    EXPECT_EQ(log, (QStringList{QStringLiteral("caption"), QStringLiteral("menu"), QStringLiteral("login"),
                                QStringLiteral("home"), QStringLiteral("release")}));
    EXPECT_FALSE(env->started());   // Init 0 ran

    log.clear();
    loginAnswer = true;
    EXPECT_EQ(run(), StartupOrder::Outcome::Finished);
    EXPECT_TRUE(log.contains(QStringLiteral("login")));
    EXPECT_TRUE(log.contains(QStringLiteral("loop")));

    // With "0" at position 40 the login step is not called at all, and the loop runs as after an
    // accepted login.
    writeStore({{QStringLiteral("_xoldverno"), Kind::Text, QStringLiteral("06.00.0237")},
                {QStringLiteral("_xsysmark"), Kind::Text, flagsWith({{40, '0'}})}});
    log.clear();
    EXPECT_EQ(run(), StartupOrder::Outcome::Finished);
    EXPECT_FALSE(log.contains(QStringLiteral("login")));
    EXPECT_TRUE(log.contains(QStringLiteral("loop")));
}

TEST_F(StartupTest, OperatingSystemGateAndItsMarker)
{
    writeStore({{QStringLiteral("_xoldverno"), Kind::Text, QStringLiteral("06.00.0237")}});
    // Written in mixed case on purpose: the gate does not depend on the case of the text.
    osText = QStringLiteral("Windows 6.03");
    EXPECT_EQ(run(), StartupOrder::Outcome::RefusedOs);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("W本版本與作業系統有相容性問題,無法使用,必須升級才能使用!")});
    // Not even the caption was set, so the gate comes before the other steps.
    EXPECT_TRUE(log.isEmpty());

    // The file stays empty; its existence alone lets the refused system pass.
    QFile marker(QDir(home).filePath(QStringLiteral("sysinit.pas")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    boxes.clear();
    EXPECT_EQ(run(), StartupOrder::Outcome::Finished);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(StartupTest, ServiceConsoleMarkerAndMissingDataEndTheRun)
{
    // SetUp leaves this step unset and the other tests run without it, so it is optional.
    // Answering false ends the run.
    steps.prepareData = [this] {
        log << QStringLiteral("data");
        return false;
    };
    EXPECT_EQ(run(), StartupOrder::Outcome::NoData);
    // Before the version question; the run is shut down.
    EXPECT_EQ(log, (QStringList{QStringLiteral("caption"), QStringLiteral("data"), QStringLiteral("release")}));
    // This fresh store would bring up the version question, so the missing box shows that the data
    // step comes first.
    EXPECT_TRUE(boxes.shown().isEmpty());

    QFile marker(QDir(home).filePath(QStringLiteral("sysinit.exe")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    log.clear();
    EXPECT_EQ(run(), StartupOrder::Outcome::EndedByInit);
    EXPECT_TRUE(log.isEmpty());
    // The start removes the marker itself, so it ends one run and not the ones after it.
    EXPECT_FALSE(marker.exists());
}

TEST(StartupGate, ComparesThePlatformTextWithTheLimit)
{
    // The expected answers follow text order, not version order: "WINDOWS 10.00" sorts before
    // "WINDOWS 6.03" because "1" comes before "6", so it passes. Case and trailing blanks make no
    // difference.
    struct Case {
        const char *os;
        bool refused;
    } cases[] = {{"WINDOWS 6.01", false}, {"WINDOWS 6.02", false}, {"WINDOWS 6.03", true},
                 {"windows 6.03 ", true}, {"WINDOWS 10.00", false}, {"LINUX 6.01", false}};
    for (const Case &c : cases)
        EXPECT_EQ(StartupOrder::osRefused(QString::fromLatin1(c.os)), c.refused) << c.os;

    // The minor number is filled to two digits and the rest is dropped: "6.3.9600" becomes "6.03".
    // The padding keeps the minor numbers comparable as text.
    EXPECT_EQ(StartupOrder::osTextOf(QStringLiteral("winnt"), QStringLiteral("6.3.9600")), QStringLiteral("WINDOWS 6.03"));
    EXPECT_EQ(StartupOrder::osTextOf(QStringLiteral("winnt"), QStringLiteral("10.0.19045")), QStringLiteral("WINDOWS 10.00"));
    EXPECT_EQ(StartupOrder::osTextOf(QStringLiteral("linux"), QStringLiteral("6.1.0-18-amd64")), QStringLiteral("LINUX 6.01"));
    // The system that runs the tests has to pass the gate as well.
    EXPECT_FALSE(StartupOrder::osRefused(StartupOrder::platformOsText()));
}

TEST_F(StartupTest, GlobalsPathAndCaption)
{
    writeStore({{QStringLiteral("_xoldverno"), Kind::Text, QStringLiteral("06.00.0237")},
                {QStringLiteral("_xtitle"), Kind::Text, QStringLiteral("大 明 公司 Ltd")},
                {QStringLiteral("_xwebboss"), Kind::Number, QStringLiteral("12")},
                {QStringLiteral("_xwebemp"), Kind::Text, QStringLiteral("https://example.test/emp")},
                {QStringLiteral("_xsyspath"), Kind::Text, QStringLiteral("data;prg")}});
    EXPECT_EQ(run(), StartupOrder::Outcome::Finished);
    // The blanks inside the stored company name are taken out for the caption.
    EXPECT_EQ(caption, QStringLiteral("人事薪資管理系統 公司名稱:大明公司Ltd   軟體版本:版序_06.00.0237"));
    ASSERT_EQ(seen.size(), 5);
    EXPECT_EQ(seen[0], QString());                                   // a number is no web address
    EXPECT_EQ(seen[1], QStringLiteral("https://example.test/emp"));
    EXPECT_EQ(seen[2], QString());                                   // missing
    // The stored "data;prg" has 8 characters, fewer than 12, and is replaced by the full list.
    EXPECT_EQ(seen[3], QStringLiteral("data;jpg;prg;rpt;scx;upt;lib"));
    // Tools folders first, then the installation's folders in their order.
    ASSERT_EQ(searchPath.size(), 13);
    EXPECT_TRUE(searchPath[0].endsWith(QStringLiteral("kvtools/dll")));
    EXPECT_EQ(searchPath[6], QDir(home).absoluteFilePath(QStringLiteral("data")));
    EXPECT_EQ(searchPath[12], QDir(home).absoluteFilePath(QStringLiteral("lib")));
}

TEST_F(StartupTest, PathListsOfTwelveCharactersStayAndAnEmptyOneKeepsTheRunDefault)
{
    // "data;prg;lib" has exactly 12 characters and stays, while the 8 of "data;prg" are too few. A
    // missing entry keeps the list the environment starts with, which is a different one.
    struct Case {
        const char *stored;   // nullptr: not in the store
        const char *after;
    } cases[] = {{"data;prg;lib", "data;prg;lib"},
                 {"data;prg", "data;jpg;prg;rpt;scx;upt;lib"},
                 {nullptr, "rpt,prg,udf;jpg;scx;lib"}};
    for (const Case &c : cases) {
        QList<ConfigStore::Entry> e{{QStringLiteral("_xoldverno"), Kind::Text, QStringLiteral("06.00.0237")}};
        // For nullptr the entry is left out altogether, which is not the same as storing an empty
        // text.
        if (c.stored)
            e.append({QStringLiteral("_xsyspath"), Kind::Text, QString::fromLatin1(c.stored)});
        writeStore(e);
        run();
        ASSERT_EQ(seen.size(), 5);
        EXPECT_EQ(seen[3], QString::fromLatin1(c.after)) << (c.stored ? c.stored : "(none)");
    }
}

TEST_F(StartupTest, LoginTimeAndRunIdCopyAreSetBeforeTheMenu)
{
    // A fixed time with one-digit parts shows the filling with zeros: 7, 5, 9 gives "07:05:09".
    steps.now = [] { return QTime(7, 5, 9); };
    QString time, idkey;
    // Replaces the step from SetUp, so seen is not filled in this test. The values are copied here
    // because the shut-down empties them.
    steps.installMenu = [&] {
        time = globals()._xlogin_time;
        idkey = globals()._xsysidkey;
        EXPECT_EQ(idkey, env->_xsysrunid);
    };
    // Nothing is stored, so the version question comes up, and without a Yes the run would not
    // reach the menu.
    boxes.answer(button::Yes);
    run();
    EXPECT_EQ(time, QStringLiteral("07:05:09"));
    EXPECT_EQ(idkey.size(), 10);
    EXPECT_TRUE(globals()._xsysidkey.isEmpty());   // released by the shut-down
}

} // namespace
