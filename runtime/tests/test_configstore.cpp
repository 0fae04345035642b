/*
 * Tests the configuration store at two levels. The first tests pass entry lists and raw bytes
 * through format, parse, write and read, and expect either an exact round trip or a refusal that
 * changes nothing. The later ones run a RunEnv over a store file: Init loads it, saveStore merges
 * the run's values back, and a second RunEnv or a raw read shows what reached the disk. Each test
 * that touches the disk asks for a fresh folder, and scripted message boxes record the warnings a
 * start would show.
 */
#include "runtime/configstore.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <gtest/gtest.h>

using namespace qevra;

namespace {

using Kind = ConfigStore::Kind;

// A file that cannot be opened gives the same empty array as an empty file, so a comparison means
// something only when the expected bytes are not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT here leaves only this helper, not the test that called it. The bytes are flushed
// when f goes out of scope, so the file is complete once the call returns.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(ConfigStoreFormat, RoundTripsAwkwardValues)
{
    // The _xlone and _xpair values hold surrogates without a partner, which UTF-8 has no form for,
    // so the format has to carry them some other way. In _xpair a valid pair is followed by a low
    // and a high surrogate in the wrong order, which must not be joined or dropped.
    const QList<ConfigStore::Entry> entries = {
        {QStringLiteral("_xsysmark"), Kind::Text, QStringLiteral("  lead and trail  ")},
        {QStringLiteral("_xtitle"), Kind::Text, QStringLiteral("甲\"乙\\丙\n丁\r\t戊")},
        {QStringLiteral("_xbell"), Kind::Text, QString(QChar(7)) + QStringLiteral("x")},
        {QStringLiteral("_xempty"), Kind::Text, QString()},
        {QStringLiteral("_xlone"), Kind::Text, QString(QChar(0xdddd)) + QStringLiteral("a") + QChar(0xd800)},
        {QStringLiteral("_xpair"), Kind::Text, QStringLiteral("😀") + QChar(0xdc00) + QChar(0xd83d)},
        {QStringLiteral("_xformrgb"), Kind::Number, QStringLiteral("14215660")},
        {QStringLiteral("_xrate"), Kind::Number, QStringLiteral("-0.0125")},
        {QStringLiteral("_xday"), Kind::Date, QStringLiteral("2023-05-01")},
        {QStringLiteral("_xnoday"), Kind::Date, QString()},
        {QStringLiteral("_xon"), Kind::Logical, QStringLiteral("true")},
    };
    const QByteArray bytes = ConfigStore::format(entries);
    // Eleven entries and the header make 12 line ends. The line feed inside _xtitle must therefore
    // be written as an escape, or the count would be 13.
    EXPECT_EQ(bytes.count('\n'), entries.size() + 1);   // one value a line
    QList<ConfigStore::Entry> back;
    QString error;
    ASSERT_TRUE(ConfigStore::parse(bytes, &back, &error)) << error.toStdString();
    EXPECT_EQ(back, entries);
}

// The comment and a blank line stand around the header, so the header need not be the first line
// of the file. The value must come back without the carriage return of its line.
TEST(ConfigStoreFormat, AcceptsCommentsBlankLinesAndCrLf)
{
    QList<ConfigStore::Entry> back;
    QString error;
    ASSERT_TRUE(ConfigStore::parse("# site store\r\nqevra-config 1\r\n\r\n_xtel text \"02-1234\"\r\n",
                                   &back, &error))
        << error.toStdString();
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].value, u"02-1234");
}

TEST(ConfigStoreFormat, RejectsBrokenFilesWhole)
{
    // Apart from the first few, which fail at the header, these texts have a good header and fail
    // at an entry. They are C strings, so a case with a zero byte would be cut short there and
    // would test something else.
    const char *broken[] = {
        "",                                              // empty
        "_xtel text \"1\"\n",                            // no header
        "qevra-config 2\n",                              // other version
        "qevra-config 1\n_xtel text \"open\n",           // unterminated text
        "qevra-config 1\n_xtel text 1\n",                // text without quotes
        "qevra-config 1\n_xtel text \"a\"b\"\n",         // stray quote
        "qevra-config 1\n_xtel text \"a\\q\"\n",         // unknown escape
        "qevra-config 1\n_xtel text \"\\u12\"\n",        // short \\u
        "qevra-config 1\n_xformrgb number 12a\n",        // not a number
        "qevra-config 1\n_xday date 2023-02-30\n",       // no such day
        "qevra-config 1\n_xday date 2023-05-21junk\n",   // trailing text
        "qevra-config 1\n_xday date 2023-05-21\r\r\n",  // a carriage return left after the line's end
        "qevra-config 1\n_xday date  2023-05-21\n",      // a blank before it
        "qevra-config 1\n_xday date 2023-5-21\n",
        "qevra-config 1\n_xday date 2023-05-21T10:00\n",
        "qevra-config 1\n_xformrgb number 12 \n",
        "qevra-config 1\n_xon logical yes\n",
        "qevra-config 1\n_xtel blob \"1\"\n",            // unknown kind
        "qevra-config 1\nbad-name text \"1\"\n",
        "qevra-config 1\n_xtel text\n",                  // no value
        "qevra-config 1\n_xtel text \"1\"\n_XTEL text \"2\"\n",   // twice
        "qevra-config 1\n_xtel text \"\xff\xfe\"\n",     // not UTF-8
    };
    for (const char *b : broken) {
        // The list starts with one entry of its own, so a parser that cleared it or added to it
        // before failing would be noticed by the size check below.
        QList<ConfigStore::Entry> back = {{QStringLiteral("keep"), Kind::Text, QString()}};
        QString error;
        EXPECT_FALSE(ConfigStore::parse(QByteArray(b), &back, &error)) << b;
        EXPECT_FALSE(error.isEmpty()) << b;
        EXPECT_EQ(back.size(), 1) << b;   // nothing half-read
    }
}

// What write() takes reads back exactly; anything else is refused and the
// file is left as it was.
TEST(ConfigStoreFormat, WriteRefusesWhatWouldNotReadBackAsWritten)
{
    const QString path = qevra::test::freshDir(QStringLiteral("cfgstrict")) + QStringLiteral("/sysinit.ovl");
    const QList<ConfigStore::Entry> good = {{QStringLiteral("_xday"), Kind::Date, QStringLiteral("2023-05-21")}};
    ASSERT_TRUE(ConfigStore::write(path, good));
    // Taken after a good write, so that each refusal is compared with a real store and not with a
    // missing file.
    const QByteArray before = readAll(path);
    // The number with a line feed in it would, if written raw, put a second entry into the file.
    // The last list holds one name twice, since names are compared without regard to case.
    const QList<QList<ConfigStore::Entry>> refused = {
        {{QStringLiteral("_xday"), Kind::Date, QStringLiteral("2023-05-21\r")}},
        {{QStringLiteral("_xday"), Kind::Date, QStringLiteral("2023-05-21junk")}},
        {{QStringLiteral("_xrate"), Kind::Number, QStringLiteral("12\n_xinjected text \"x\"")}},
        {{QStringLiteral("_xrate"), Kind::Number, QStringLiteral("12\n")}},
        {{QStringLiteral("_xon"), Kind::Logical, QStringLiteral("true\r")}},
        {{QStringLiteral("bad name"), Kind::Text, QStringLiteral("x")}},
        {{QStringLiteral("_xtel"), Kind::Text, QStringLiteral("1")}, {QStringLiteral("_XTEL"), Kind::Text, QStringLiteral("2")}},
    };
    for (const auto &entries : refused) {
        QString error;
        EXPECT_FALSE(ConfigStore::write(path, entries, &error)) << entries[0].value.toStdString();
        EXPECT_FALSE(error.isEmpty());
        // Checked after each refusal, so a write that truncates the file first and validates later
        // fails at the entry that caused it.
        EXPECT_EQ(readAll(path), before);
    }
    // The refusals must also leave the store readable, with the one good entry in it.
    const ConfigStore::ReadResult r = ConfigStore::read(path);
    ASSERT_EQ(r.status, ConfigStore::Status::Ok);
    EXPECT_EQ(r.entries, good);
}

// Names are checked once each: a large store is read whole, and a name given
// twice far apart is still found.
TEST(ConfigStoreFormat, LargeStoresAreCheckedForTwiceGivenNames)
{
    QList<ConfigStore::Entry> entries;
    for (int i = 0; i < 40000; ++i)
        entries.append({QStringLiteral("_xn%1").arg(i), Kind::Number, QString::number(i)});
    QList<ConfigStore::Entry> back;
    QString error;
    ASSERT_TRUE(ConfigStore::parse(ConfigStore::format(entries), &back, &error)) << error.toStdString();
    EXPECT_EQ(back, entries);
    // _XN7 differs from the _xn7 near the top only in case and stands almost 40000 entries away,
    // so comparing neighbours alone would miss it.
    entries.append({QStringLiteral("_XN7"), Kind::Number, QStringLiteral("1")});
    EXPECT_FALSE(ConfigStore::parse(ConfigStore::format(entries), &back, &error));
    EXPECT_EQ(error, QStringLiteral("line 40002: name given twice"));
    // The same list must be refused without going through text, as a caller may check entries
    // before writing them.
    EXPECT_FALSE(ConfigStore::validEntries(entries, &error));
}

// The two failures have to stay apart: a missing store is the normal state of a new installation,
// while an unreadable one holds data that must not be overwritten lightly.
TEST(ConfigStoreFile, MissingAndUnreadable)
{
    const QString dir = test::freshDir(QStringLiteral("store"));
    EXPECT_EQ(ConfigStore::read(dir + QStringLiteral("/none.ovl")).status, ConfigStore::Status::Missing);
    writeAll(dir + QStringLiteral("/bad.ovl"), "garbage");
    const auto r = ConfigStore::read(dir + QStringLiteral("/bad.ovl"));
    EXPECT_EQ(r.status, ConfigStore::Status::Unreadable);
    EXPECT_TRUE(r.entries.isEmpty());
}

// --- the store as the run environment uses it ----------------------------------

namespace {

// Gives each stored name a value of its own by counting n up, so that two values swapped or
// written under the wrong name would show. Being a void helper, its ASSERT ends only the helper.
void fillEveryStoredValue(RunEnv &env, const QString &tag)
{
    int n = 0;
    for (const QString &name : RunEnv::storedNames()) {
        ++n;
        // These two take numbers. Flag strings are completed to their full form first, with the id
        // taken from behind the 9 characters of "_xsysmark": "_xsysmark2" gives "2" and the main
        // string gives "". The other names get text with a quote, a backslash and a trailing
        // blank, which the format must escape or keep.
        if (name == u"_xformrgb" || name == u"_xcpymk")
            ASSERT_TRUE(env.setValue(name, 1000 + n));
        else if (name.startsWith(u"_xsysmark"))
            env.setValue(name, completeFlagString(name.mid(9), tag + QStringLiteral("中") + QString::number(n)));
        else
            env.setValue(name, tag + QStringLiteral(" 值\"%1\\ ").arg(n));
    }
}

} // namespace

TEST(ConfigStoreRun, SavesAndRestoresEveryNamedValue)
{
    const Installation inst(test::freshDir(QStringLiteral("store")));
    ScopedScriptedMessages boxes;
    // Declared outside the block because it has to outlive the first environment, whose values it
    // is compared with.
    QMap<QString, QVariant> saved;
    {
        ScopedRunEnv env(inst);
        env.Init(1);
        fillEveryStoredValue(env, QStringLiteral("A"));
        // The user, password and rights belong to the run and not to the store. They are set here
        // so that the searches of the file below have something to find if one of them leaks.
        env._xnowuser = QStringLiteral("clerk7");
        env._xnowpwd = QStringLiteral("s3cret");
        env._xur.set(1, 1, QStringLiteral("1111111111"));
        QString error;
        ASSERT_TRUE(env.saveStore(RunEnv::Writer::SettingsWindow, &error)) << error.toStdString();
        for (const QString &name : RunEnv::storedNames())
            saved[name] = env.value(name);
    }
    // The raw bytes are searched rather than the parsed entries, so a leak under any name or
    // inside another value is found too.
    const QByteArray bytes = readAll(inst.storeFile());
    EXPECT_FALSE(bytes.contains("s3cret"));
    EXPECT_FALSE(bytes.contains("clerk7"));
    EXPECT_FALSE(bytes.contains("_xsysrunid"));
    EXPECT_FALSE(bytes.contains("_xur"));

    // The first environment is gone by now, so what this one holds can only have come from the
    // file.
    ScopedRunEnv again(inst);
    again.Init(1);
    for (const QString &name : RunEnv::storedNames())
        EXPECT_EQ(again.value(name), saved[name]) << name.toStdString();
    EXPECT_TRUE(again._xnowuser.isEmpty());
    // The rights set before the save must be absent here, not merely different.
    EXPECT_FALSE(again._xur.at(1, 1).has_value());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(ConfigStoreRun, KeepsNamesOfANewerVersion)
{
    const Installation inst(test::freshDir(QStringLiteral("store")));
    // Only _xtitle is a name this program stores; the other two stand for values written by a
    // later program and must survive a save by this one.
    writeAll(inst.storeFile(), "qevra-config 1\n"
                               "_xtitle text \"舊\"\n"
                               "_xfuture text \"from 7.0\"\n"
                               "_xfuturen number 42\n");
    ScopedScriptedMessages boxes;
    ScopedRunEnv env(inst);
    env.Init(1);
    EXPECT_EQ(env._xtitle, u"舊");
    env._xtitle = QStringLiteral("新");
    ASSERT_TRUE(env.saveStore());
    const auto r = ConfigStore::read(inst.storeFile());
    ASSERT_EQ(r.status, ConfigStore::Status::Ok);
    // Looked up by name because the order of entries after a save is not part of what is tested.
    QMap<QString, ConfigStore::Entry> byName;
    for (const auto &e : r.entries)
        byName[e.name] = e;
    EXPECT_EQ(byName[QStringLiteral("_xtitle")].value, u"新");
    EXPECT_EQ(byName[QStringLiteral("_xfuture")].value, u"from 7.0");
    // The kind is kept as well as the value, so an unknown number does not turn into text.
    EXPECT_EQ(byName[QStringLiteral("_xfuturen")].kind, Kind::Number);
    EXPECT_EQ(byName[QStringLiteral("_xfuturen")].value, u"42");
    // A save writes the whole set of stored names, though the file held only one of them before;
    // the two unknown names come on top.
    EXPECT_EQ(r.entries.size(), RunEnv::storedNames().size() + 2);
}

TEST(ConfigStoreRun, UnreadableStoreGivesDefaultsAndIsKept)
{
    const Installation inst(test::freshDir(QStringLiteral("store")));
    // The text has no closing quote, so the whole file is refused, including the part of the title
    // that could be read.
    const QByteArray damaged = "qevra-config 1\n_xtitle text \"cut off";
    writeAll(inst.storeFile(), damaged);
    ScopedScriptedMessages boxes;
    ScopedRunEnv env(inst);
    EXPECT_EQ(env.Init(1), RunEnv::InitOutcome::Done);
    EXPECT_EQ(env.storeState(), RunEnv::StoreState::Unreadable);
    // One warning is expected and no more, and it must name the file so the user can find it.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, u'W');
    EXPECT_TRUE(boxes.shown()[0].message.contains(u"sysinit.ovl"));
    EXPECT_TRUE(env._xtitle.isEmpty());
    // The flag string still has its full 500 blanks, since code that reads flags by position
    // relies on the length.
    EXPECT_EQ(env._xsysmark, QString(500, u' '));
    EXPECT_EQ(env._xformrgb, RunEnv::kDefaultFormRgb);

    // the program's own save (version stamp) leaves the file alone
    env._xoldverno = QStringLiteral("06.00.0237");
    QString error;
    // The refusal depends on the writer: a save the user did not ask for must not replace a store
    // that might still be repaired.
    EXPECT_FALSE(env.saveStore(RunEnv::Writer::Program, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(inst.storeFile()), damaged);

    // a settings window writes it, keeping the damaged file beside it
    env._xtitle = QStringLiteral("甲公司");
    ASSERT_TRUE(env.saveStore(RunEnv::Writer::SettingsWindow, &error)) << error.toStdString();
    EXPECT_EQ(readAll(inst.storeFile() + QStringLiteral(".bad")), damaged);
    // The good save changes the state, which is why the Program writer refused above is accepted
    // on the next line.
    EXPECT_EQ(env.storeState(), RunEnv::StoreState::Read);
    EXPECT_TRUE(env.saveStore(RunEnv::Writer::Program));

    ScopedRunEnv again(inst);
    again.Init(1);
    EXPECT_EQ(again._xtitle, u"甲公司");
    // The version was set before the refused save. It stayed in the environment and went out with
    // the settings window's save.
    EXPECT_EQ(again._xoldverno, u"06.00.0237");
}

TEST(ConfigStoreRun, CrashBeforeTheRenameLeavesTheOldStore)
{
    const Installation inst(test::freshDir(QStringLiteral("store")));
    ScopedScriptedMessages boxes;
    {
        ScopedRunEnv env(inst);
        env.Init(1);
        env._xtitle = QStringLiteral("old");
        ASSERT_TRUE(env.saveStore());
    }
    // Taken once the first environment has saved, so it holds the title "old".
    const QByteArray before = readAll(inst.storeFile());
    {
        // A writer that dies after writing half of the new store: the new file
        // is never renamed over the old one.
        QSaveFile f(inst.storeFile());
        // QSaveFile writes to a temporary file and replaces the target only on commit(), so
        // leaving the block without it discards the half-written text.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ConfigStore::format({{QStringLiteral("_xtitle"), Kind::Text, QStringLiteral("new")}})
                    .left(20));
        // destroyed without commit
    }
    // a stray half file beside the store (as a crash of another writer leaves)
    writeAll(inst.storeFile() + QStringLiteral(".tmp"), "qevra-config 1\n_xtitle text \"ne");
    EXPECT_EQ(readAll(inst.storeFile()), before);
    ScopedRunEnv env(inst);
    env.Init(1);
    // The stray .tmp file must not be picked up in place of the store, nor make it count as
    // unreadable.
    EXPECT_EQ(env.storeState(), RunEnv::StoreState::Read);
    EXPECT_EQ(env._xtitle, u"old");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The installation points to a subfolder the test never creates. Even the SettingsWindow writer,
// which may replace a damaged store, has to report failure with a message here.
TEST(ConfigStoreRun, SaveIntoAFolderThatIsGoneFails)
{
    const QString dir = test::freshDir(QStringLiteral("store"));
    const Installation inst(dir + QStringLiteral("/gone"));
    ScopedScriptedMessages boxes;
    ScopedRunEnv env(inst);
    QString error;
    EXPECT_FALSE(env.saveStore(RunEnv::Writer::SettingsWindow, &error));
    EXPECT_FALSE(error.isEmpty());
}
