// Weekly folder backups into the weekday folders.
#include "output/weeklybackup.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "runtime/msgbox.h"
#include "testsupport/store.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::output;

namespace {

// Weekday 3 by ISO counting, which puts the copies of this date in folder 3.
const QDate kWednesday(2026, 12, 23);

// A small program home and a backup drive in fresh folders, with counters for the callbacks a
// backup makes. home is declared before dbFile, whose initial value is built from it.
struct Installation {
    QString home = test::freshDir(QStringLiteral("wkhome"));
    QString drive = test::freshDir(QStringLiteral("wkdrive"));
    QString dbFile = QDir(home).filePath(QStringLiteral("data/zq.db"));
    int closed = 0, ended = 0;
    QString storedFolder;

    // Puts one file into each place the copy has to cover: rpt, prg, data and the home folder
    // itself. The database holds one committed row, the mark by which a later copy is recognised.
    Installation()
    {
        test::writeFile(QDir(home).filePath(QStringLiteral("rpt/rpay.json")), "{\"layout\":1}");
        test::writeFile(QDir(home).filePath(QStringLiteral("prg/Scr_sales.js")), "// script");
        test::writeFile(QDir(home).filePath(QStringLiteral("data/server.note")), "beside the database");
        test::writeFile(QDir(home).filePath(QStringLiteral("sysinit.ovl")), "store");
        QString error;
        auto db = db::Database::open(db::ConnectionSettings::sqlite(dbFile), &error);
        EXPECT_TRUE(db) << error.toStdString();
        EXPECT_TRUE(db->exec(QStringLiteral("CREATE TABLE t (v TEXT)")));
        EXPECT_TRUE(db->exec(QStringLiteral("INSERT INTO t VALUES ('first')")));
    }
    // The default folder name has outer blanks and a trailing backslash on purpose, so each test
    // using it also covers their removal.
    WeeklyBackupSetup setup(const QString &dir = QStringLiteral(" KV_BACK\\ "))
    {
        WeeklyBackupSetup s;
        s.programDir = home;
        s.bkdisk = drive;
        s.bkdir = dir;
        s.database = db::ConnectionSettings::sqlite(dbFile);
        // The callbacks hold this, so the object must stay in place as long as a backup built from
        // the setup may run.
        s.closeDatabases = [this] { ++closed; };
        s.endProgram = [this] { ++ended; };
        s.storeBackupFolder = [this](const QString &f) { storedFolder = f; };
        s.today = [] { return kWednesday; };
        return s;
    }
    QString day() const { return QDir(drive).filePath(QStringLiteral("KV_BACK/QEVRA_V60/3")); }
};

// One string per box, the kind letter in front of the text: C, Y and S below.
QStringList texts(const ScriptedMessages &boxes) { return boxes.said(); }

} // namespace

TEST(WeeklyBackup, WritesTheWeekdaysFolderAndAFailureKeepsThePrevious)
{
    ScopedScriptedMessages boxes;
    Installation inst;
    WeeklyBackup backup(inst.setup());
    EXPECT_EQ(backup.rootFolder(), QDir(inst.drive).filePath(QStringLiteral("KV_BACK/QEVRA_V60")));
    EXPECT_EQ(backup.dayFolder(kWednesday), inst.day());

    // Another station is in the middle of a write: the copy holds the committed rows only.
    auto other = db::Database::open(db::ConnectionSettings::sqlite(inst.dbFile));
    ASSERT_TRUE(other && other->transaction());
    ASSERT_TRUE(other->exec(QStringLiteral("INSERT INTO t VALUES ('uncommitted')")));
    // Runs while the other connection still holds its open transaction, so the copy cannot wait
    // for the commit that follows.
    ASSERT_EQ(backup.backup7(), WeeklyBackup::Outcome::Done);
    ASSERT_TRUE(other->commit());
    // Stored without the blanks and backslash it was set up with.
    EXPECT_EQ(inst.storedFolder, u"KV_BACK");
    EXPECT_EQ(inst.closed, 1);
    EXPECT_EQ(inst.ended, 1);
    const QDir day(inst.day());
    // Journal and lock file belong to the live database and its connections; next to the copy a
    // stale journal could be taken for its own.
    EXPECT_FALSE(QFile::exists(day.filePath(QStringLiteral("data/zq.db-journal"))));
    EXPECT_FALSE(QFile::exists(day.filePath(QStringLiteral("data/zq.db.lck"))));
    EXPECT_EQ(test::readFile(day.filePath(QStringLiteral("rpt/rpay.json"))), "{\"layout\":1}");
    EXPECT_EQ(test::readFile(day.filePath(QStringLiteral("prg/Scr_sales.js"))), "// script");
    EXPECT_EQ(test::readFile(day.filePath(QStringLiteral("data/server.note"))), "beside the database");
    EXPECT_EQ(test::readFile(day.filePath(QStringLiteral("sysinit.ovl"))), "store");
    // All seven weekday folders exist after one run, though the backup was for day 3.
    for (int n = 1; n <= 7; ++n)
        EXPECT_TRUE(QFileInfo(backup.rootFolder() + QStringLiteral("/%1").arg(n)).isDir()) << n;
    {
        auto copy = db::Database::open(db::ConnectionSettings::sqlite(day.filePath(QStringLiteral("data/zq.db"))));
        ASSERT_TRUE(copy);
        auto c = copy->query(QStringLiteral("SELECT v FROM t"));
        ASSERT_TRUE(c);
        // The live table has two rows by now, so 1 shows the copy was taken without the
        // uncommitted one.
        EXPECT_EQ(c->rowCount(), 1);
    }
    const QStringList shown = texts(boxes);
    EXPECT_EQ(shown.value(0), u"C備份執行中請稍候......");
    EXPECT_EQ(shown.value(1), QStringLiteral("Y備份目錄不存,產生備份目錄") + QDir::toNativeSeparators(backup.rootFolder()));
    // Eight progress lines, from no step done to all seven, where a finished step turns its --
    // into >>. They take places 2 to 9, which leaves the closing message at 10.
    EXPECT_EQ(shown.mid(2, 8), (QStringList{QStringLiteral("C資料整理中>1--2--3--4--5--6--7--OK"),
                                            QStringLiteral("C資料整理中>1>>2--3--4--5--6--7--OK"),
                                            QStringLiteral("C資料整理中>1>>2>>3--4--5--6--7--OK"),
                                            QStringLiteral("C資料整理中>1>>2>>3>>4--5--6--7--OK"),
                                            QStringLiteral("C資料整理中>1>>2>>3>>4>>5--6--7--OK"),
                                            QStringLiteral("C資料整理中>1>>2>>3>>4>>5>>6--7--OK"),
                                            QStringLiteral("C資料整理中>1>>2>>3>>4>>5>>6>>7--OK"),
                                            QStringLiteral("C資料整理中>1>>2>>3>>4>>5>>6>>7>>OK")}));
    EXPECT_EQ(shown.value(10), u"S備份完成,請離開系統,重新進入!");

    // The next Wednesday's backup fails at the database: last week's copy stays whole.
    boxes.clear();
    test::writeFile(QDir(inst.home).filePath(QStringLiteral("rpt/rnew.json")), "new");
    WeeklyBackupSetup broken = inst.setup();
    // A folder cannot be opened as a SQLite file, which makes the database step fail.
    broken.database = db::ConnectionSettings::sqlite(QDir(inst.home).filePath(QStringLiteral("rpt")));   // a folder
    EXPECT_EQ(WeeklyBackup(broken).backupcld(), WeeklyBackup::Outcome::Failed);
    // The program is ended after a failed run too.
    EXPECT_EQ(inst.ended, 2);
    EXPECT_TRUE(QFile::exists(day.filePath(QStringLiteral("data/zq.db"))));
    EXPECT_TRUE(QFile::exists(day.filePath(QStringLiteral("rpt/rpay.json"))));
    // rnew.json was in the home folder before the failed run, so its absence shows that it was not
    // mixed into last week's copy. No .new folder may be left beside it either.
    EXPECT_FALSE(QFile::exists(day.filePath(QStringLiteral("rpt/rnew.json"))));
    EXPECT_FALSE(QFileInfo::exists(inst.day() + QStringLiteral(".new")));
    EXPECT_EQ(texts(boxes).last(), QStringLiteral("S[") + QDir::toNativeSeparators(backup.rootFolder())
                                       + QStringLiteral("]資料被暫用或是檔案不存在，請確定其他人都退出系統或檢查目錄"));

    // A good run replaces it.
    ASSERT_EQ(WeeklyBackup(inst.setup()).backup7(), WeeklyBackup::Outcome::Done);
    EXPECT_TRUE(QFile::exists(day.filePath(QStringLiteral("rpt/rnew.json"))));
}

// A server installation's week copy holds its tables as a SQLite file.
TEST(WeeklyBackup, AServerDatabaseIsCopiedAsAFile)
{
    QEVRA_REQUIRE_POSTGRES();
    ScopedScriptedMessages boxes;
    Installation inst;
    test::TestStore store;
    QString error;
    ASSERT_TRUE(store.create(db::Backend::Postgres, QStringLiteral("wk"), &error)) << error.toStdString();
    // Borrowed pointer: the store owns the connection.
    db::Database *live = store.stations().front().get();
    ASSERT_TRUE(live->createTable(*db::findTable(u"USERMARK")));
    ASSERT_GT(live->insertRow(u"USERMARK", {{QStringLiteral("logno"), QStringLiteral("amy")}}), 0);
    WeeklyBackupSetup s = inst.setup();
    // The home folder still has its own SQLite file with table t. Finding USERMARK in the copy
    // therefore shows it was written from the server and not copied from that file.
    s.database = store.settings();
    ASSERT_EQ(WeeklyBackup(s).backup7(), WeeklyBackup::Outcome::Done);
    auto copy = db::Database::open(db::ConnectionSettings::sqlite(QDir(inst.day()).filePath(QStringLiteral("data/zq.db"))));
    ASSERT_TRUE(copy);
    auto c = copy->query(QStringLiteral("SELECT logno FROM \"USERMARK\""));
    ASSERT_TRUE(c && c->rowCount() == 1);
    c->first();
    EXPECT_EQ(c->value(0).toString().trimmed(), QStringLiteral("amy"));
    EXPECT_EQ(test::readFile(QDir(inst.day()).filePath(QStringLiteral("data/server.note"))), "beside the database");
}

TEST(WeeklyBackup, RefusalsBeforeCopying)
{
    ScopedScriptedMessages boxes;
    Installation inst;
    WeeklyBackupSetup noDrive = inst.setup();
    // A missing drive is noticed first, before the tables are closed and before the question.
    noDrive.bkdisk = QDir(inst.drive).filePath(QStringLiteral("gone"));
    EXPECT_EQ(WeeklyBackup(noDrive).backup7(), WeeklyBackup::Outcome::Refused);
    EXPECT_EQ(texts(boxes).last(), u"S設定備份磁碟不存在,請檢查設定");
    EXPECT_EQ(inst.closed, 0) << "nothing closed";

    boxes.answer(button::No);
    // A No stops the run after the tables are closed but before a folder is made, and the program
    // goes on.
    EXPECT_EQ(WeeklyBackup(inst.setup()).backup7(), WeeklyBackup::Outcome::Refused);
    EXPECT_EQ(inst.closed, 1) << "the tables are closed before the question";
    EXPECT_EQ(inst.ended, 0);
    EXPECT_FALSE(QFileInfo::exists(QDir(inst.drive).filePath(QStringLiteral("KV_BACK"))));
}

// With no folder set, a folder named by the weekday on the backup drive is
// someone else's: it stays, and the copy goes to the root the question named.
// Inside the root, only a folder the backup made is replaced.
TEST(WeeklyBackup, ReplacesOnlyAFolderItMadeItself)
{
    ScopedScriptedMessages boxes;
    Installation inst;
    // The name 3 is the very one the weekday would give, but it lies directly on the drive and not
    // under QEVRA_V60.
    test::writeFile(QDir(inst.drive).filePath(QStringLiteral("3/thesis.doc")), "mine");
    WeeklyBackup blank(inst.setup(QStringLiteral(" ")));
    ASSERT_EQ(blank.backup7(), WeeklyBackup::Outcome::Done);
    EXPECT_EQ(test::readFile(QDir(inst.drive).filePath(QStringLiteral("3/thesis.doc"))), "mine");
    const QDir day(QDir(inst.drive).filePath(QStringLiteral("QEVRA_V60/3")));
    EXPECT_EQ(texts(boxes).value(1), QStringLiteral("Y備份目錄不存,產生備份目錄") + QDir::toNativeSeparators(blank.rootFolder()));
    EXPECT_EQ(test::readFile(day.filePath(QStringLiteral("rpt/rpay.json"))), "{\"layout\":1}");
    EXPECT_TRUE(QFile::exists(day.filePath(QLatin1String(WeeklyBackup::kMarker))));
    // Same day, same folder: the second run finds the marker of the first and may replace the
    // copy.
    ASSERT_EQ(WeeklyBackup(inst.setup(QStringLiteral(" "))).backup7(), WeeklyBackup::Outcome::Done);   // its own: replaced

    // A day folder holding something else is refused before anything is touched.
    boxes.clear();
    // Taking the marker away is not enough for a refusal, as the last step shows; the foreign
    // notes.txt is what makes the folder someone else's.
    QFile::remove(day.filePath(QLatin1String(WeeklyBackup::kMarker)));
    test::writeFile(day.filePath(QStringLiteral("notes.txt")), "keep");
    EXPECT_EQ(WeeklyBackup(inst.setup(QStringLiteral(" "))).backup7(), WeeklyBackup::Outcome::Refused);
    EXPECT_EQ(test::readFile(day.filePath(QStringLiteral("notes.txt"))), "keep");
    EXPECT_TRUE(QFile::exists(day.filePath(QStringLiteral("rpt/rpay.json"))));
    EXPECT_TRUE(texts(boxes).last().contains(QDir::toNativeSeparators(day.path()))) << texts(boxes).last().toStdString();

    // The copy of an earlier version (its own entries only, no marker) is replaced.
    QFile::remove(day.filePath(QStringLiteral("notes.txt")));
    // With notes.txt gone the folder holds known entries only and is accepted; the new copy gets a
    // marker again.
    ASSERT_EQ(WeeklyBackup(inst.setup(QStringLiteral(" "))).backup7(), WeeklyBackup::Outcome::Done);
    EXPECT_TRUE(QFile::exists(day.filePath(QLatin1String(WeeklyBackup::kMarker))));
}

TEST(WeeklyBackup, FolderRules)
{
    Installation inst;
    struct Case {
        QString disk, dir;
        QDate date;
        QString root, day;
    };
    const QString d = inst.drive;
    // Two days back from Wednesday is Monday, folder 1; four days on is Sunday, folder 7. A drive
    // given as the bare letter D gets its colon and slash, and a backslash inside the folder name
    // becomes a separator.
    const Case cases[] = {
        {d, QStringLiteral("KV_BACK"), kWednesday, d + QStringLiteral("/KV_BACK/QEVRA_V60"), d + QStringLiteral("/KV_BACK/QEVRA_V60/3")},
        {d, QStringLiteral("KV_BACK\\"), kWednesday.addDays(-2), d + QStringLiteral("/KV_BACK/QEVRA_V60"), d + QStringLiteral("/KV_BACK/QEVRA_V60/1")},
        // no folder set: still the root the question names
        {d, QStringLiteral("  "), kWednesday.addDays(4), d + QStringLiteral("/QEVRA_V60"), d + QStringLiteral("/QEVRA_V60/7")},
        {d, QStringLiteral("a\\b"), kWednesday, d + QStringLiteral("/a/b/QEVRA_V60"), d + QStringLiteral("/a/b/QEVRA_V60/3")},
        {QStringLiteral("D"), QStringLiteral("KV_BACK"), kWednesday, QStringLiteral("D:/KV_BACK/QEVRA_V60"), QStringLiteral("D:/KV_BACK/QEVRA_V60/3")},
    };
    for (const Case &c : cases) {
        WeeklyBackupSetup s = inst.setup(c.dir);
        s.bkdisk = c.disk;
        // Only the paths are computed here, so drive D need not exist.
        const WeeklyBackup b(s);
        EXPECT_EQ(b.rootFolder(), c.root) << c.dir.toStdString();
        EXPECT_EQ(b.dayFolder(c.date), c.day) << c.dir.toStdString();
    }
    EXPECT_EQ(WeeklyBackup::weekday(QDate(2026, 12, 27)), 7);
    EXPECT_EQ(WeeklyBackup::weekday(QDate(2026, 12, 21)), 1);
}
