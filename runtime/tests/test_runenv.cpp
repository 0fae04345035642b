/*
 * Starts a RunEnv over a fresh installation folder whose store holds chosen values, then checks
 * the globals, engine settings, folders and hooks that Init leaves behind. Init(1) is the full
 * start, 2 a window's private environment, 3 a reduced start for tools and 0 the shut-down. A test
 * writes the store first, then sets up the message recorder and the environment, and sets its
 * hooks before calling Init. Flags are single characters at positions counted from 1 in long
 * strings, so the stores are built with padding that puts a flag in its place.
 */
#include "runtime/configstore.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qevra;

namespace {

using Entries = QList<ConfigStore::Entry>;

ConfigStore::Entry text(const char *name, const QString &value)
{
    return {QLatin1String(name), ConfigStore::Kind::Text, value};
}
// Differs from text() only in the kind: the value is passed as a string here too, such as "255".
ConfigStore::Entry number(const char *name, const QString &value)
{
    return {QLatin1String(name), ConfigStore::Kind::Number, value};
}

// An installation folder with a store of the given values.
struct Home {
    explicit Home(const Entries &store = {}, bool writeStore = true)
        : inst(test::freshDir(QStringLiteral("runenv")))
    {
        if (writeStore) {
            // A non-fatal check, because a fatal googletest assertion cannot be used in a
            // constructor.
            EXPECT_TRUE(ConfigStore::write(inst.storeFile(), store));
        }
    }
    QByteArray storeBytes() const
    {
        QFile f(inst.storeFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    Installation inst;
};

} // namespace

TEST(RunEnvStart, CompletesTheFlagStrings)
{
    // Three cases of a wrong length: 520 characters are cut to 500, 40 blanks count as no value
    // and give the default, and a lone "7" keeps its place and gets 499 blanks. _xsysmarkb is the
    // exception and keeps its 12 characters.
    Home home({text("_xsysmark", QString(520, u'1')), text("_xsysmark2", QString(40, u' ')),
               text("_xsysmarkb", QStringLiteral("123456789012")),
               text("_xsysmark7", QStringLiteral("7"))});
    ScopedScriptedMessages boxes;
    ScopedRunEnv env(home.inst);
    ASSERT_EQ(env.Init(1), RunEnv::InitOutcome::Done);
    EXPECT_EQ(env._xsysmark, QString(500, u'1'));
    EXPECT_EQ(env._xsysmark2, QString(400, u'0') + QString(100, u' '));
    EXPECT_EQ(env._xsysmark7, QStringLiteral("7") + QString(499, u' '));
    // Not in the store at all, yet it ends up the same as the blank _xsysmark2: 400 zeros, then
    // 100 blanks.
    EXPECT_EQ(env._xsysmark0, QString(400, u'0') + QString(100, u' '));
    EXPECT_EQ(env._xsysmarkb, u"123456789012");
    // Position 13 lies just past the 12 characters, so the answer is an empty string and not a
    // blank.
    EXPECT_EQ(getNmark(u"b", 13, 1), u"");
    EXPECT_EQ(env._xsysmarka, QString(500, u'0'));
    EXPECT_EQ(env._ysysmark, QString(500, u'0'));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(RunEnvStart, DefaultsAfterTheStore)
{
    // The second row shows that a stored 0 or an all-blank text is treated as not set. In the
    // third, "red" is no number, so the colour falls back to the default while the two texts
    // beside it are taken. Only 255 in the last row survives as a colour.
    struct Case {
        Entries store;
        qint64 formRgb;
        QString prgver, syspath;
    } cases[] = {
        {{}, RunEnv::kDefaultFormRgb, QStringLiteral("DBF"), QStringLiteral("rpt,prg,udf;jpg;scx;lib")},
        {{number("_xformrgb", QStringLiteral("0")), text("_xprgver", QStringLiteral("   "))},
         RunEnv::kDefaultFormRgb, QStringLiteral("DBF"), QStringLiteral("rpt,prg,udf;jpg;scx;lib")},
        {{text("_xformrgb", QStringLiteral("red")), text("_xprgver", QStringLiteral("SQL")),
          text("_xsyspath", QStringLiteral("data;jpg"))},
         RunEnv::kDefaultFormRgb, QStringLiteral("SQL"), QStringLiteral("data;jpg")},
        {{number("_xformrgb", QStringLiteral("255"))}, 255, QStringLiteral("DBF"),
         QStringLiteral("rpt,prg,udf;jpg;scx;lib")},
    };
    for (const Case &c : cases) {
        Home home(c.store);
        ScopedScriptedMessages boxes;
        ScopedRunEnv env(home.inst);
        env.Init(1);
        EXPECT_EQ(env._xformrgb, c.formRgb);
        EXPECT_EQ(env._xprgver, c.prgver);
        EXPECT_EQ(env._xsyspath, c.syspath);
        EXPECT_EQ(env._xbkdir, u"KV_BACK");
        EXPECT_EQ(env._xcpymk, 0);
        EXPECT_EQ(env._xdtglist, u"DBUSER");
        EXPECT_EQ(env._xnowdtgno, u"DBUSER");
        // The password starts out empty even on a full start.
        EXPECT_TRUE(env._xnowpwd.isEmpty());
        EXPECT_EQ(env._xur.pads(), 60);
        EXPECT_EQ(env._xur.rows(), 200);
        // The array has its size, 60 by 200, but its cells hold no value until one is assigned.
        EXPECT_FALSE(env._xur.at(1, 1).has_value());
        EXPECT_EQ(env._xurt.pads(), 1);
        // Only the shape can be checked: an underscore and nine capitals or digits.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^_[A-Z0-9]{9}$")).match(env._xsysrunid).hasMatch())
            << env._xsysrunid.toStdString();
    }
}

TEST(RunEnvStart, EngineSettingsOfTheRun)
{
    // 37 blanks put "1" at position 38, and 23 more after it put "0" at position 62.
    Home home({text("_xsysmark", QString(37, u' ') + QStringLiteral("1") + QString(23, u' ') + QStringLiteral("0"))});
    ScopedScriptedMessages boxes;
    ScopedRunEnv env(home.inst);
    env.Init(1);
    const EngineSettings &e = env.engine;
    EXPECT_TRUE(e.hideDeleted);
    EXPECT_TRUE(e.sharedAccess);
    EXPECT_TRUE(e.exactCompare);
    EXPECT_TRUE(e.multiLocks);
    EXPECT_FALSE(e.engineTalk);
    EXPECT_TRUE(e.statusBar);          // flag 38 "1"
    EXPECT_TRUE(e.retryLocksForever);
    EXPECT_FALSE(e.confirmOverwrite);
    // A lower bound only, so a setting that was already higher also passes.
    EXPECT_GE(e.decimals, 5);
    EXPECT_TRUE(e.hours24);
    EXPECT_TRUE(e.fourDigitYears);
    EXPECT_TRUE(e.nullAsEmpty);        // flag 62 "0"

    // Shuts down the same environment, so the checks below show which settings are turned back and
    // which stay as the start left them.
    env.Init(0);
    EXPECT_FALSE(env.started());
    EXPECT_FALSE(env.engine.hideDeleted);
    EXPECT_FALSE(env.engine.sharedAccess);
    EXPECT_FALSE(env.engine.exactCompare);
    EXPECT_TRUE(env.engine.engineTalk);
    EXPECT_TRUE(env.engine.statusBar);
    EXPECT_TRUE(env.engine.confirmOverwrite);
    EXPECT_FALSE(env.engine.fourDigitYears);
    EXPECT_FALSE(env.engine.nullAsEmpty);
    EXPECT_TRUE(env.engine.multiLocks);  // unchanged by the shut-down
    EXPECT_GE(env.engine.decimals, 5);
    EXPECT_TRUE(env.engine.hours24);
    // globals released
    EXPECT_TRUE(env._xsysmark.isEmpty());
    EXPECT_TRUE(env._xsysrunid.isEmpty());
    EXPECT_EQ(env._xur.pads(), 0);
    // With the strings released a flag reads as empty, so code that runs after the shut-down must
    // not expect a blank or "0".
    EXPECT_EQ(getmark(38, 1), u"");
}

TEST(RunEnvStart, DateModeByFlag31)
{
    // The default form counts years from 1911: 2023 - 1911 = 112, padded to "0112". A flag of "0",
    // a blank or an unlisted digit such as "9" leads there; only "1", "2" and "3" choose another
    // order.
    const QDate may1(2023, 5, 1);
    struct Case {
        QString flag;
        QString text;
    } cases[] = {
        {QStringLiteral("1"), QStringLiteral("05/01/2023")},
        {QStringLiteral("2"), QStringLiteral("2023/05/01")},
        {QStringLiteral("3"), QStringLiteral("01/05/2023")},
        {QStringLiteral("0"), QStringLiteral("0112.05.01")},
        {QStringLiteral(" "), QStringLiteral("0112.05.01")},
        {QStringLiteral("9"), QStringLiteral("0112.05.01")},
    };
    for (const Case &c : cases) {
        // 30 blanks come first, so that the flag lands on position 31.
        Home home({text("_xsysmark", QString(30, u' ') + c.flag)});
        ScopedScriptedMessages boxes;
        ScopedRunEnv env(home.inst);
        env.Init(1);
        EXPECT_EQ(env.dateText(may1), c.text) << c.flag.toStdString();
        // a window's private environment follows a changed flag
        setNmark(u"", 31, u"2");
        // The changed flag sits only in memory, so Init(2) must take it from the running strings
        // and not from the store. Each row ends with the same date form, whatever it started with.
        env.Init(2);
        EXPECT_EQ(env.dateText(may1), u"2023/05/01");
    }
}

TEST(RunEnvStart, CreatesTheWorkingFolders)
{
    // The stored path has backslashes and one at the end; the checks below expect an ordinary
    // two-level folder under the installation and no trailing separator.
    Home home({text("_xtemppath", QStringLiteral("work\\tmp\\"))});
    ScopedScriptedMessages boxes;
    ScopedRunEnv env(home.inst);
    env.Init(1);
    for (const char *f : {"upd", "bak", "jpg", "prg", "work/tmp"})
        EXPECT_TRUE(QFileInfo(home.inst.path(QLatin1String(f))).isDir()) << f;
    EXPECT_EQ(env.tempFolder(), QDir::cleanPath(home.inst.path(QStringLiteral("work/tmp"))));
    // Creating folders that are not there yet is normal and must not bring up a message.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(RunEnvStart, FolderThatCannotBeMadeIsReported)
{
    Home home;
    // a file where the prg folder should be
    QFile blocker(home.inst.path(QStringLiteral("prg")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedScriptedMessages boxes;
    ScopedRunEnv env(home.inst);
    // A folder that cannot be made is a warning, not a reason to stop: the outcome is still Done,
    // and jpg exists at the end.
    EXPECT_EQ(env.Init(1), RunEnv::InitOutcome::Done);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, u'W');
    EXPECT_TRUE(boxes.shown()[0].message.startsWith(u"無法建立資料夾:"));
    EXPECT_TRUE(QFileInfo(home.inst.path(QStringLiteral("jpg"))).isDir());
}

TEST(RunEnvStart, MarkerFileRunsOnlyTheServiceConsole)
{
    // Position 104 is "1", the flag that asks for the log check on a normal start. That makes the
    // zero count below meaningful: the check is left out because of the marker file, not because
    // of the flag.
    Home home({text("_xsysmark", QString(103, u' ') + QStringLiteral("1"))});
    QFile marker(home.inst.path(QStringLiteral("sysinit.exe")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    ScopedScriptedMessages boxes;
    ScopedRunEnv env(home.inst);
    int console = 0, logCheck = 0;
    env.serviceConsole = [&](RunEnv &e) {
        ++console;
        // Restored also means completed: the stored string has 104 characters and is already
        // filled up to 500 when the console runs.
        EXPECT_EQ(e._xsysmark.size(), 500);   // the store is restored first
    };
    env.logTableCheck = [&](RunEnv &) { ++logCheck; };
    // The caller has to tell this outcome from Done and end the program, since the rest of the
    // start has not happened.
    EXPECT_EQ(env.Init(1), RunEnv::InitOutcome::EndProgram);
    EXPECT_EQ(console, 1);
    EXPECT_EQ(logCheck, 0);
    // Init removes the marker, so the same file cannot bring up the console a second time.
    EXPECT_FALSE(QFileInfo::exists(marker.fileName()));
    // The missing prg folder shows that Init stopped before the step that creates the working
    // folders.
    EXPECT_FALSE(QFileInfo(home.inst.path(QStringLiteral("prg"))).exists());
}

TEST(RunEnvStart, LogCheckAndKeyboardByFlags)
{
    // Position 104 must be exactly "1" for the log check; a blank is not enough. Position 129 of
    // string zero loads the keyboard layouts with "!". The last row has both flags on, yet neither
    // step runs, because load type 3 skips them.
    struct Case {
        QString flag104, flag0_129;
        int loadtype;
        int logChecks;
        bool keyboard;
    } cases[] = {
        {QStringLiteral("1"), QStringLiteral("!"), 1, 1, true},
        {QStringLiteral("0"), QStringLiteral("0"), 1, 0, false},
        {QStringLiteral(" "), QStringLiteral("!"), 1, 0, true},
        {QStringLiteral("1"), QStringLiteral("!"), 3, 0, false},   // service-tool start
    };
    for (const Case &c : cases) {
        Home home({text("_xsysmark", QString(103, u' ') + c.flag104),
                   text("_xsysmark0", QString(128, u'0') + c.flag0_129)});
        ScopedScriptedMessages boxes;
        ScopedRunEnv env(home.inst);
        int logChecks = 0, layouts = 0;
        env.logTableCheck = [&](RunEnv &) { ++logChecks; };
        env.loadKeyboardLayouts = [&] { ++layouts; };
        env.Init(c.loadtype);
        EXPECT_EQ(logChecks, c.logChecks);
        EXPECT_EQ(env.keyboardLayoutsLoaded(), c.keyboard);
        // Counts the calls, so loading the layouts twice in one start would fail as well.
        EXPECT_EQ(layouts, c.keyboard ? 1 : 0);
    }
}

TEST(RunEnvStart, ReducedStartLeavesTheToolValuesAlone)
{
    Home home({text("_xbkdir", QStringLiteral("MYBACK")), text("_xprgver", QStringLiteral("SQL")),
               text("_xtitle", QStringLiteral("公司"))});
    ScopedScriptedMessages boxes;
    ScopedRunEnv env(home.inst);
    // A value set before Init, so that a reduced start overwriting it from the store or with a
    // default would show.
    env._xbkdir = QStringLiteral("before");
    env.Init(3);
    EXPECT_EQ(env._xbkdir, u"before");
    // Neither the stored "SQL" nor the default "DBF" is taken, so a tool must not rely on this
    // value.
    EXPECT_TRUE(env._xprgver.isEmpty());
    EXPECT_EQ(env._xtitle, u"公司");
    EXPECT_EQ(env._xsysmark.size(), 500);
    // a tool that saves keeps the values it did not take
    env._xtitle = QStringLiteral("新公司");
    // At this point memory holds "before" and an empty _xprgver. Saving must not write these over
    // the stored MYBACK and SQL; only values the reduced start took, such as _xtitle, may change
    // the store.
    ASSERT_TRUE(env.saveStore());
    // Reads the file just saved through a second environment, so the checks see the store and not
    // values left in memory.
    ScopedRunEnv full(home.inst);
    full.Init(1);
    EXPECT_EQ(full._xbkdir, u"MYBACK");
    EXPECT_EQ(full._xprgver, u"SQL");
    EXPECT_EQ(full._xtitle, u"新公司");
}

TEST(RunEnvStart, WindowOpenedAfterMidnightTakesTheNewDate)
{
    Home home;
    ScopedScriptedMessages boxes;
    ScopedRunEnv env(home.inst);
    QDate day(2024, 2, 28);
    // Captures day by reference, so changing the variable later moves the clock for the running
    // environment.
    env.today = [&] { return day; };
    int closes = 0;
    env.closeData = [&](bool) { ++closes; };
    env.Init(1);
    EXPECT_EQ(env._xtoday, QDate(2024, 2, 28));
    // 2024 is a leap year, so the next day is 29 February and not 1 March.
    day = day.addDays(1);
    // An arbitrary value that would be lost if opening a window reset the globals.
    env._xtop1 = 3.25;
    env.Init(2);
    EXPECT_EQ(env._xtoday, QDate(2024, 2, 29));
    EXPECT_EQ(env._xtop1, 3.25);      // mode 2 touches no other global
    // The single call comes from Init(1).
    EXPECT_EQ(closes, 1);             // and closes nothing
    // A mode that is not known is reported as Ignored.
    EXPECT_EQ(env.Init(7), RunEnv::InitOutcome::Ignored);
}

TEST(RunEnvStart, ShutDownClosesEverythingByFlag39)
{
    for (const QString &flag : {QStringLiteral("1"), QStringLiteral("0")}) {
        // 38 blanks put the flag at position 39.
        Home home({text("_xsysmark", QString(38, u' ') + flag)});
        ScopedScriptedMessages boxes;
        ScopedRunEnv env(home.inst);
        QList<bool> calls;
        env.closeData = [&](bool everything) { calls << everything; };
        env.Init(1);
        env.Init(0);
        // The first call belongs to the start and passes false whatever the flag says. The second
        // comes from the shut-down and passes true only for "1".
        EXPECT_EQ(calls, (QList<bool>{false, flag == u"1"}));
    }
}

TEST(RunEnvStart, HelpTableWhenThePresent)
{
    Home home;
    // An empty file will do here, as it is the file's presence that switches the help table.
    QFile help(home.inst.path(QStringLiteral("helpkv.dbf")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    ScopedScriptedMessages boxes;
    ScopedRunEnv env(home.inst);
    // Set before the start to play the table that was in use earlier. Init(1) keeps its name in
    // _xsethelp, and Init(0) puts it back.
    env.engine.helpTable = QStringLiteral("oldhelp");
    env.Init(1);
    EXPECT_EQ(env.engine.helpTable, u"helpkv");
    EXPECT_EQ(env._xsethelp, u"oldhelp");
    env.Init(0);
    EXPECT_EQ(env.engine.helpTable, u"oldhelp");
}

TEST(RunEnvNames, ValuesReachableByName)
{
    Home home;
    ScopedScriptedMessages boxes;
    ScopedRunEnv env(home.inst);
    env.Init(1);
    // The name is given in capitals here, so the lookup must not depend on case.
    EXPECT_EQ(env.value(u"_XSYSMARK").toString(), env._xsysmark);
    EXPECT_TRUE(env.setValue(u"_xtitle", QStringLiteral("甲公司")));
    EXPECT_EQ(env._xtitle, u"甲公司");
    // Text is converted to the type of the global: blanks around the digits are accepted. Text
    // that is no number is refused below, and the old value 255 stays.
    EXPECT_TRUE(env.setValue(u"_xformrgb", QStringLiteral(" 255 ")));
    EXPECT_EQ(env._xformrgb, 255);
    EXPECT_FALSE(env.setValue(u"_xformrgb", QStringLiteral("red")));
    EXPECT_EQ(env._xformrgb, 255);
    EXPECT_TRUE(env.setValue(u"_xtop2", 3.25));
    EXPECT_EQ(env._xtop2, 3.25);
    EXPECT_EQ(env.value(u"_xtoday").toDate(), env._xtoday);
    // An unknown name gives an invalid value and is not created by setting it.
    EXPECT_FALSE(env.value(u"_nosuch").isValid());
    EXPECT_FALSE(env.setValue(u"_nosuch", 1));
    // Pins the size of the store; adding or removing a stored global has to change this number
    // too.
    EXPECT_EQ(RunEnv::storedNames().size(), 42);
    // These belong to one run or one user, the password among them, and must not reach the store
    // file.
    for (const char *never : {"_xnowuser", "_xnowpwd", "_xsysrunid", "_xtoday", "_xconnectionid"})
        EXPECT_FALSE(RunEnv::storedNames().contains(QLatin1String(never))) << never;
}

TEST(RunEnvLanguage, EnglishModeIsPosition97OfStringZero)
{
    // 96 zeros put "!" at position 97, which Init turns into English mode.
    Home home({text("_xsysmark0", QString(96, u'0') + QStringLiteral("!"))});
    ScopedScriptedMessages boxes;
    ScopedRunEnv env(home.inst);
    env.Init(1);
    EXPECT_TRUE(englishMode());
    msgbox(QStringLiteral("W中文"), QStringLiteral("WEnglish"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].message, u"English");
    EXPECT_EQ(boxes.shown()[0].title, u"Message window");
    // No Init follows, so the mode must track the flag at once. The next lines go the other way:
    // setEnglishMode writes "!" back into the string, so the flag and the mode are one state.
    setNmark(u"0", 97, u"0");
    EXPECT_FALSE(englishMode());
    setEnglishMode(true);
    EXPECT_EQ(getNmark(u"0", 97, 1), u"!");
    env.Init(0);
    // The mode would otherwise carry over into the tests that run afterwards.
    setEnglishMode(false);
}
