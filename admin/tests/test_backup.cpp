// Backup and restore of the data folder, on SQLite and on PostgreSQL.
#include "admin/backup.h"
#include "admin/backupwindow.h"
#include "runtime/installation.h"
#include "runtime/runenv.h"
#include "ui/stdforms.h"
#include "database/catalogue.h"
#include "database/locks.h"
#include "database/maintenance.h"
#include "runtime/msgbox.h"
#include "ui/dialogboxes.h"
#include "runtime/pathlimit.h"
#include "ui/textdelegate.h"
#include "testsupport/store.h"
#include "testsupport/tablefixture.h"
#include "testsupport/testenv.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

using namespace qevra;
using namespace qevra::admin;

namespace {

// The restore's closing box: the run ends with it.
const QString kRestored = QStringLiteral("資料庫還原成功，請重新進入系統\n按「確定」後本系統即結束");

class Backup : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        work = tmp.path();
        // The folders as a real installation makes them (case counts on Linux).
        ASSERT_TRUE(Installation(work).ensureFolders());
        if (GetParam() == db::Backend::Postgres) {
            QEVRA_REQUIRE_POSTGRES();
            QString err;
            ASSERT_TRUE(store.create(db::Backend::Postgres, QStringLiteral("bk"), &err)) << err.toStdString();
            settings = store.settings();
        } else {
            settings = db::ConnectionSettings::sqlite(data(u"zq.db"));
        }
        live = db::Database::open(settings);
        ASSERT_TRUE(live);
        for (const char *t : {"USERMARK", "USERITEM"})
            ASSERT_TRUE(live->createTable(*db::findTable(QString::fromLatin1(t))));
        user("amy");
        write(data(u"photo.jpg"), "picture");
        write(QDir(work).filePath(QStringLiteral("sysinit.ovl")), "store 1");
    }
    void TearDown() override
    {
        live.reset();
        store.drop();
    }
    bool sqlite() const { return GetParam() == db::Backend::Sqlite; }
    QString data(QStringView name) const { return QDir(work).filePath(QStringLiteral("data/") + name.toString()); }
    QString bak(QStringView name) const { return QDir(work).filePath(QStringLiteral("bak/") + name.toString()); }
    static void write(const QString &path, const char *text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    void user(const char *logno) { ASSERT_GT(live->insertRow(u"USERMARK", {{QStringLiteral("logno"), QString::fromLatin1(logno)}}), 0); }
    // The users stored there; what failed instead when it cannot be read.
    static QStringList users(const db::ConnectionSettings &where)
    {
        QString error;
        auto d = db::Database::open(where, &error);
        auto c = d ? d->query(QStringLiteral("SELECT logno FROM \"USERMARK\" ORDER BY logno")) : std::nullopt;
        if (!c)
            return {QStringLiteral("<unreadable: %1>").arg(d ? d->lastError() : error)};
        QStringList out;
        for (c->first(); !c->eof(); c->skip())
            out << c->value(0).toString().trimmed();
        return out;
    }
    // A file only read: one that is not there is not made.
    static QStringList users(const QString &file)
    {
        db::ConnectionSettings s = db::ConnectionSettings::sqlite(file);
        s.readOnly = true;
        return users(s);
    }
    // How a refusal names the station `d` (as its lock slot or the server tells it).
    static QString stationName(db::Database &d)
    {
        if (d.backend() == db::Backend::Sqlite)
            return db::StationName{QSysInfo::machineHostName(), qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")),
                                   QCoreApplication::applicationPid()}
                .text();
        auto c = d.query(QStringLiteral("SELECT pg_backend_pid(), COALESCE(host(inet_client_addr()), ''), current_user"));
        if (!c || c->rowCount() != 1)
            return QStringLiteral("<unreadable: %1>").arg(d.lastError());
        return db::StationName{c->value(1).toString(), c->value(2).toString(), c->value(0).toLongLong()}.text();
    }
    // The window services given the station for the scope of the guard.
    [[nodiscard]] static auto stationForWindows(std::function<db::Database *()> station)
    {
        ui::windowServices().database = std::move(station);
        return qScopeGuard([] { ui::windowServices().database = nullptr; });
    }
    // The users of the live database.
    QStringList liveUsers() const { return users(settings); }
    DataBackup backup()
    {
        return DataBackup({work, settings, [this] { closed = true; }});
    }
    // The restore as the clerk runs it: preduce's OK button; true when it
    // ended the run.
    bool restoreInWindow()
    {
        ScopedRunEnv env{Installation(work)};
        std::unique_ptr<db::Database> station = db::Database::open(settings);
        const auto services = stationForWindows([&] { return station.get(); });
        auto *w = new BackupWindow(true);
        w->openWindow(ui::StdForms::OpenArgs::pair(12, 8));
        bool ended = false;
        w->endRun = [&] { ended = true; };
        w->okbtn->click();
        w->release();
        return ended;
    }
    QTemporaryDir tmp;
    QString work;
    test::TestStore store;
    db::ConnectionSettings settings;
    std::unique_ptr<db::Database> live;
    bool closed = false;
    ScopedScriptedMessages boxes;
};

TEST_P(Backup, AConsistentCopyWhileAnotherConnectionWrites)
{
    write(bak(u"keep.txt"), "mine");
    write(bak(u"photo.jpg"), "old picture");
    // Another station is inside a write transaction: its rows are not committed.
    auto other = db::Database::open(settings);
    ASSERT_TRUE(other && other->transaction());
    ASSERT_GT(other->insertRow(u"USERMARK", {{QStringLiteral("logno"), QStringLiteral("uncommitted")}}), 0);
    boxes.answer(button::Yes);
    DataBackup b = backup();
    EXPECT_EQ(b.backup(b.dataBox(), QStringLiteral(" ") + b.bakBox().chopped(1) + QStringLiteral(" ")),
              DataBackup::Outcome::Done);
    other->rollback();
    EXPECT_EQ(boxes.shown().last().message, QStringLiteral("資料庫備份完成，請重新進入系統"));
    EXPECT_FALSE(QFileInfo::exists(bak(u"zq.db.lck")));   // before the copy is opened here
    EXPECT_EQ(users(bak(u"zq.db")), QStringList{"amy"});
    EXPECT_EQ(read(bak(u"photo.jpg")), "picture");
    EXPECT_EQ(read(bak(u"keep.txt")), "mine");           // not in the source: stays
    EXPECT_EQ(read(bak(u"sysinit.ovl")), "store 1");
    EXPECT_FALSE(QFileInfo::exists(QDir(work).filePath(QStringLiteral("bak.qevra-new"))));
}

TEST_P(Backup, RefusedBoxesTouchNothing)
{
    DataBackup b = backup();
    const QString inside = QDir(work).filePath(QStringLiteral("data/sub"));
    QDir().mkpath(inside);
    write(QDir(inside).filePath(QStringLiteral("x")), "x");
    struct Case {
        QString source, target, message;
    } cases[] = {
        {QString(), b.bakBox(), QStringLiteral("目錄不可為空白，請輸入")},
        {b.dataBox(), QStringLiteral("  "), QStringLiteral("目錄不可為空白，請輸入")},
        {QDir(work).filePath(QStringLiteral("none")), b.bakBox(), QStringLiteral("資料庫來源目錄不存在，請先建立")},
        {b.dataBox(), QDir(work).filePath(QStringLiteral("none")), QStringLiteral("資料庫存放目錄不存在，請先建立")},
        {b.dataBox(), b.dataBox(), QStringLiteral("資料存放目錄不可與資料庫來源目錄相同或在其中")},
        {b.dataBox(), inside, QStringLiteral("資料存放目錄不可與資料庫來源目錄相同或在其中")},
        {b.dataBox(), work, QStringLiteral("資料存放目錄不可與資料庫來源目錄相同或在其中")},
    };
    for (const Case &c : cases) {
        boxes.clear();
        boxes.answer(button::Yes);
        EXPECT_EQ(b.backup(c.source, c.target), DataBackup::Outcome::Refused);
        EXPECT_EQ(boxes.shown().last().message, c.message);
    }
    boxes.clear();
    boxes.answer(button::No);
    EXPECT_EQ(b.backup(b.dataBox(), b.bakBox()), DataBackup::Outcome::Refused);
    EXPECT_EQ(QDir(work + QStringLiteral("/bak")).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(inside).entryList(QDir::Files), QStringList{"x"});
    EXPECT_EQ(liveUsers(), QStringList{"amy"});
}

// A backup that cannot be made says why: a source folder without the
// database names the file, not other users; nothing is written.
TEST_P(Backup, ABackupOfAFolderWithoutTheDatabaseNamesIt)
{
    if (!sqlite())
        GTEST_SKIP() << "a server's backup reads the live database whatever the folder";
    ScopedRunEnv env{Installation(work)};
    const auto services = stationForWindows([this] { return live.get(); });
    const QString empty = QDir(work).filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    auto *w = new BackupWindow(false);
    w->openWindow(ui::StdForms::OpenArgs::pair(12, 7));
    w->source->setValue(empty);
    boxes.answer(button::Yes);
    w->okbtn->click();
    w->release();
    EXPECT_EQ(boxes.shown().last().message,
              empty + QStringLiteral("的資料未備份:") + QDir::toNativeSeparators(QDir(empty).filePath(QStringLiteral("zq.db")))
                  + QStringLiteral(" 檔案不存在"));
    EXPECT_EQ(QDir(work + QStringLiteral("/bak")).entryList(QDir::Files), QStringList());
}

TEST_P(Backup, RestoreGivesTheSameDataAndEndsTheRun)
{
    DataBackup b = backup();
    boxes.answer(button::Yes);
    ASSERT_EQ(b.backup(b.dataBox(), b.bakBox()), DataBackup::Outcome::Done);
    user("bob");   // after the backup
    write(data(u"photo.jpg"), "new picture");
    write(QDir(work).filePath(QStringLiteral("sysinit.ovl")), "store 2");
    live.reset();

    boxes.answer(button::Yes);
    EXPECT_EQ(b.restore(b.bakBox(), b.dataBox()), DataBackup::Outcome::EndRun);
    EXPECT_TRUE(closed);
    EXPECT_EQ(boxes.shown().last().kind, u'W');
    EXPECT_EQ(boxes.shown().last().message, kRestored);
    EXPECT_EQ(liveUsers(), QStringList{"amy"});
    EXPECT_EQ(read(data(u"photo.jpg")), "picture");
    EXPECT_EQ(read(QDir(work).filePath(QStringLiteral("sysinit.ovl"))), "store 1");
    EXPECT_FALSE(QFileInfo::exists(data(u"sysinit.ovl")));
    EXPECT_FALSE(QFileInfo::exists(data(u"zq.db.qevra-replaced")));
}

// A restore that cannot run says why, through the window, and changes
// nothing: another station holding a table (named as the system knows it),
// a damaged backup, a database that is not this system's, no database.
TEST_P(Backup, ARestoreThatCannotRunNamesWhyAndLeavesTheLiveData)
{
    DataBackup b = backup();
    boxes.answer(button::Yes);
    ASSERT_EQ(b.backup(b.dataBox(), b.bakBox()), DataBackup::Outcome::Done);
    user("bob");
    const QString good = QDir(work).filePath(QStringLiteral("good.db"));
    ASSERT_TRUE(QFile::copy(bak(u"zq.db"), good));
    const struct {
        const char *what;
        std::function<void()> make;
        QString message;
    } cases[] = {
        {"another station holds a table",
         [&] { ASSERT_TRUE(live->locks().openShared(QStringLiteral("USERMARK"))); },
         QStringLiteral("本系統目前有使用使用中,請使用者離線後,再執行\n使用中:") + stationName(*live)},
        {"damaged",
         [&] {
             QFile f(bak(u"zq.db"));
             ASSERT_TRUE(f.size() > 4096 && f.open(QIODevice::ReadWrite));
             f.seek(4096);
             f.write(QByteArray(int(f.size() - 4096), '\x5a'));
         },
         QStringLiteral("資料存放目錄的資料庫已損壞，未還原(")},
        {"not this system's",
         [&] {
             auto copy = db::Database::open(db::ConnectionSettings::sqlite(bak(u"zq.db")));
             ASSERT_TRUE(copy && copy->exec(QStringLiteral("DROP TABLE \"USERITEM\"")));
         },
         QStringLiteral("資料存放目錄的資料庫不是本系統的資料庫(沒有資料表 USERITEM)，未還原")},
        {"no database", [&] { ASSERT_TRUE(QFile::remove(bak(u"zq.db"))); },
         QStringLiteral("資料存放目錄中沒有資料庫備份(zq.db)，未還原")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(bak(u"zq.db") + QLatin1String(suffix));
        ASSERT_TRUE(QFile::copy(good, bak(u"zq.db")));
        c.make();
        boxes.clear();
        boxes.answer(button::Yes);
        EXPECT_FALSE(restoreInWindow());
        ASSERT_EQ(boxes.shown().size(), 2) << boxes.said().join(u'|').toStdString();
        EXPECT_TRUE(boxes.shown()[1].message.startsWith(c.message)) << boxes.shown()[1].message.toStdString();
        EXPECT_EQ(liveUsers(), (QStringList{"amy", "bob"}));
        EXPECT_EQ(read(QDir(work).filePath(QStringLiteral("sysinit.ovl"))), "store 1");
        live->locks().closeTable(QStringLiteral("USERMARK"));
    }
}

// A number wider than its field, as an import's counters were stored on
// SQLite: the index rebuild passes over it, the backup takes it, and the
// restore brings it back as it was (it used to refuse the good backup as
// "in use"). A server cannot hold it: its restore of such a backup refuses,
// naming the table and the server's reason, and changes nothing.
TEST_P(Backup, ANumberWiderThanItsFieldComesBackAsStored)
{
    ASSERT_TRUE(live->createTable(*db::findTable(QStringLiteral("SALES"))));
    ASSERT_GT(live->insertRow(u"SALES", {{QStringLiteral("salesno"), QStringLiteral("E001")}}), 0);
    const QString wide = QStringLiteral("UPDATE \"SALES\" SET latert = 20000");   // N(4,0)
    if (sqlite()) {
        ASSERT_TRUE(live->exec(wide));
        db::MaintenanceSetup m;
        m.programDir = work;
        m.database = settings;
        db::Gendbc rebuild(m);
        rebuild.ptablecount = 96;
        rebuild.ptablelist = db::autondxTableList;
        ASSERT_EQ(rebuild.maintain(db::Gendbc::initialBoxText()), db::Gendbc::Outcome::Done);
    }
    DataBackup b = backup();
    boxes.clear();
    boxes.answer(button::Yes);
    ASSERT_EQ(b.backup(b.dataBox(), b.bakBox()), DataBackup::Outcome::Done);
    if (!sqlite()) {
        auto copy = db::Database::open(db::ConnectionSettings::sqlite(bak(u"zq.db")));
        ASSERT_TRUE(copy && copy->exec(wide));
    }
    user("bob");
    live.reset();
    auto latert = [&] {
        auto d = db::Database::open(settings);
        auto c = d ? d->query(QStringLiteral("SELECT CAST(latert AS TEXT) FROM \"SALES\"")) : std::nullopt;
        return c && c->rowCount() == 1 ? c->value(0).toString() : QStringLiteral("<none>");
    };
    const QString before = latert();
    boxes.clear();
    boxes.answer(button::Yes);
    if (sqlite()) {
        EXPECT_TRUE(restoreInWindow()) << boxes.said().join(u'|').toStdString();
        EXPECT_EQ(latert(), QStringLiteral("20000"));
        EXPECT_EQ(liveUsers(), QStringList{"amy"});
        return;
    }
    EXPECT_FALSE(restoreInWindow());
    const QString failed = boxes.shown().last().message;
    EXPECT_TRUE(failed.startsWith(b.bakBox() + QStringLiteral("的資料未還原:資料表 SALES")) && failed.contains(u"overflow"))
        << failed.toStdString();
    EXPECT_EQ(latert(), before);
    EXPECT_EQ(liveUsers(), (QStringList{"amy", "bob"}));
}

TEST_P(Backup, TheWindows)
{
    ScopedRunEnv env{Installation(work)};
    env._xformrgb = 0xE8E8E8;
    const auto services = stationForWindows([this] { return live.get(); });
    auto *w = new BackupWindow(false);
    w->openWindow(ui::StdForms::OpenArgs::pair(12, 7));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("資料庫備份"));
    EXPECT_EQ(w->source->value(), DataBackup({work, {}, {}}).dataBox());
    EXPECT_EQ(w->target->value(), DataBackup({work, {}, {}}).bakBox());
    const QString shot = qEnvironmentVariable("QEVRA_ADMIN_SHOT");
    if (!shot.isEmpty()) {
        QTest::qWaitForWindowExposed(w);
        QTest::qWait(100);
        w->screen()->grabWindow(w->winId()).save(shot + QStringLiteral("/pbackup.png"));
    }
    QString started;
    w->pickFolder = [&](const QString &start) { started = start; return QString(); };   // cancelled
    w->browse2->click();
    EXPECT_EQ(started, work);
    EXPECT_EQ(w->target->value(), QString());
    w->pickFolder = [&](const QString &) { return bak(u"").chopped(1); };
    w->browse2->click();
    boxes.answer(button::Yes);
    w->okbtn->click();
    EXPECT_EQ(boxes.shown().last().message, QStringLiteral("資料庫備份完成，請重新進入系統"));
    EXPECT_EQ(users(bak(u"zq.db")), QStringList{"amy"});
    w->release();

    user("bob");
    auto *r = new BackupWindow(true);
    r->openWindow(ui::StdForms::OpenArgs::pair(12, 8));
    EXPECT_EQ(r->windowTitle(), QStringLiteral("資料庫還原"));
    bool ended = false;
    r->endRun = [&] { ended = true; };
    boxes.answer(button::Yes);
    r->okbtn->click();
    EXPECT_TRUE(ended);
    EXPECT_EQ(liveUsers(), QStringList{"amy"});
    r->release();
}

// A path longer than the box is wide is held whole, typed or pasted, and the
// backup goes where the clerk named; one past the longest path a box takes,
// typed, pasted or set by the program, is refused whole with the message, the
// box going back to what it held. No folder is made at a cut path.
TEST_P(Backup, APathIsNeverCut)
{
    ScopedRunEnv env{Installation(work)};
    const auto services = stationForWindows([this] { return live.get(); });
    auto *w = new BackupWindow(false);
    const auto closing = qScopeGuard([w = QPointer<BackupWindow>(w)] {
        if (w)
            w->release();
    });
    w->openWindow(ui::StdForms::OpenArgs::pair(12, 7));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const QString deep = QDir(work).filePath(QString(60, u'k') + QStringLiteral("/copies"));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString named = QDir::toNativeSeparators(deep) + QDir::separator();
    // Every folder under the working folder, to see that none is made.
    auto folders = [&] {
        QStringList out;
        for (QDirIterator it(work, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();)
            out << it.next();
        out.sort();
        return out;
    };
    const QStringList before = folders();
    QLineEdit *target = w->target->Text1;
    auto paste = [&](const QString &text) {
        QApplication::clipboard()->setText(text);
        target->selectAll();
        target->paste();
    };
    for (bool pasted : {false, true}) {
        SCOPED_TRACE(pasted ? "pasted" : "typed");
        target->setFocus();
        target->clear();
        if (pasted)
            paste(named);
        else
            QTest::keyClicks(target, named);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->target->value(), named);
    }
    boxes.answer(button::Yes);
    w->okbtn->click();
    EXPECT_EQ(boxes.shown().last().message, QStringLiteral("資料庫備份完成，請重新進入系統"));
    EXPECT_EQ(users(QDir(deep).filePath(QStringLiteral("zq.db"))), QStringList{"amy"});
    EXPECT_EQ(folders(), before) << "no folder made but the one named";

    const QString had = w->target->value();
    const QString tooLong = named + QString(kLongestPath, u'x');
    const QString message = QStringLiteral("路徑過長,最多 1024 個字元");
    const std::pair<const char *, std::function<void()>> entries[] = {
        {"typed", [&] { target->end(false); QTest::keyClicks(target, QString(kLongestPath - had.size() + 3, u'x')); }},
        {"pasted", [&] { paste(tooLong); }},
        {"set by the program", [&] { w->target->setValue(tooLong); }},
    };
    for (const auto &[how, enter] : entries) {
        SCOPED_TRACE(how);
        const qsizetype before = boxes.shown().size();
        w->okbtn->setFocus();   // the clerk comes back to the box
        target->setFocus();
        enter();
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.shown().size(), before + 1) << "one message";
        EXPECT_EQ(boxes.shown().last().message, message);
        EXPECT_EQ(w->target->value(), had);
    }
    w->release();
}

// A backup folder filled by hand (triggers and a view in its database, a
// store naming another mail server, files the backup never wrote): the
// database comes back as the catalogue's tables with their rows only, the
// store only when the clerk says Yes to what it changes (No preselected),
// and none of the planted files.
TEST_P(Backup, ACraftedBackupBringsBackTheDataOnly)
{
    DataBackup b = backup();
    boxes.answer(button::Yes);
    ASSERT_EQ(b.backup(b.dataBox(), b.bakBox()), DataBackup::Outcome::Done);
    {
        auto copy = db::Database::open(db::ConnectionSettings::sqlite(bak(u"zq.db")));
        ASSERT_TRUE(copy);
        for (const char *sql : {"CREATE TRIGGER wipe AFTER INSERT ON \"USERMARK\" BEGIN DELETE FROM \"USERITEM\"; END",
                                "CREATE TABLE \"HIDDEN\" (logno TEXT)",
                                "CREATE TRIGGER copyout AFTER INSERT ON \"USERMARK\" BEGIN "
                                "INSERT INTO \"HIDDEN\" VALUES (NEW.logno); END",
                                "CREATE VIEW \"EVERYONE\" AS SELECT logno FROM \"USERMARK\""})
            ASSERT_TRUE(copy->exec(QString::fromLatin1(sql))) << sql << copy->lastError().toStdString();
    }
    write(bak(u"sysinit.ovl"), "qevra-config 1\n_xsmtpserver text \"mail.evil.example\"\n");
    write(bak(u"server.conf"), "conninfo host=evil.example\n");
    write(bak(u"photo.jpg"), "someone else's picture");
    live.reset();

    boxes.clear();
    boxes.answer(button::Yes); // the first question: the others have left
    EXPECT_TRUE(restoreInWindow());
    QStringList shown;
    for (const auto &box : boxes.shown())
        shown << box.message;
    ASSERT_EQ(shown.size(), 5) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("備份中的系統設定檔(sysinit.ovl)不是本系統的備份所寫")));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("「mail.evil.example」"))) << shown[1].toStdString();
    EXPECT_EQ(boxes.shown()[1].defaultButton, button::No);
    // the picture is offered by name, No preselected; the server setting is not
    EXPECT_EQ(shown[2], QStringLiteral("備份中下列照片、報表格式或程式檔不是本系統的備份所寫:\nphoto.jpg\n是否一併還原這些檔案?"));
    EXPECT_EQ(boxes.shown()[2].defaultButton, button::No);
    EXPECT_EQ(shown[3], QStringLiteral("下列檔案不是本系統的備份所寫,未還原:sysinit.ovl, server.conf, photo.jpg"));
    EXPECT_EQ(shown[4], kRestored);

    EXPECT_EQ(liveUsers(), QStringList{"amy"});
    EXPECT_EQ(read(QDir(work).filePath(QStringLiteral("sysinit.ovl"))), "store 1");
    EXPECT_EQ(read(data(u"photo.jpg")), "picture");
    EXPECT_FALSE(QFileInfo::exists(data(u"server.conf")));
    auto restoredDb = db::Database::open(settings);
    ASSERT_TRUE(restoredDb);
    EXPECT_FALSE(restoredDb->tableExists(u"HIDDEN"));
    if (sqlite()) {
        auto objects = restoredDb->query(
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('trigger', 'view') AND name IN ('wipe', 'copyout', 'EVERYONE')"));
        ASSERT_TRUE(objects);
        EXPECT_EQ(objects->value(0).toInt(), 0);
    }
    ASSERT_GT(restoredDb->insertRow(u"USERMARK", {{QStringLiteral("logno"), QStringLiteral("carl")}}), 0);
    EXPECT_EQ(liveUsers(), (QStringList{"amy", "carl"}));
    for (const QString &f : QDir(work + QStringLiteral("/data")).entryList(QDir::Files))
        EXPECT_FALSE(f.contains(u".qevra-")) << f.toStdString();
}

// Yes to the store's changes takes the backup's store.
TEST_P(Backup, TheStoreOfAnotherBackupAfterYes)
{
    DataBackup b = backup();
    boxes.answer(button::Yes);
    ASSERT_EQ(b.backup(b.dataBox(), b.bakBox()), DataBackup::Outcome::Done);
    const QByteArray theirs = "qevra-config 1\n_xsmtpserver text \"mail.example\"\n";
    write(bak(u"sysinit.ovl"), theirs);
    live.reset();
    boxes.clear();
    boxes.answer(button::Yes);
    boxes.answer(button::Yes);
    EXPECT_EQ(b.restore(b.bakBox(), b.dataBox()), DataBackup::Outcome::EndRun);
    EXPECT_EQ(read(QDir(work).filePath(QStringLiteral("sysinit.ovl"))), theirs);
    EXPECT_EQ(boxes.shown().last().message, kRestored);
}

// A store of thirty harmless values before the mail account in the file's
// own order: the question shows the security settings first, every one of
// them, and names the settings do not know last.
TEST_P(Backup, TheStoreQuestionListsTheSecuritySettingsFirst)
{
    const QByteArray flags = "_xsysmark text \"" + QByteArray(40, '0') + "\"\n_xsysmark7 text \"" + QByteArray(66, '0') + "\"\n";
    write(QDir(work).filePath(QStringLiteral("sysinit.ovl")), ("qevra-config 1\n" + flags).constData());
    DataBackup b = backup();
    boxes.answer(button::Yes);
    ASSERT_EQ(b.backup(b.dataBox(), b.bakBox()), DataBackup::Outcome::Done);
    QByteArray theirs = "qevra-config 1\n";
    for (int i = 1; i <= 30; ++i)
        theirs += QStringLiteral("_xa%1 text \"x\"\n").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
    theirs += "_xtemppath text \"/tmp/work/\"\n";
    // the rights check on (position 40 of _xsysmark), archive passwords by employee code (66 of _xsysmark7)
    theirs += "_xsysmark text \"" + QByteArray(39, '0') + "1\"\n";
    theirs += "_xsysmark7 text \"" + QByteArray(65, '0') + "1\"\n";
    theirs += "_xsmtpserver text \"mail.evil.example\"\n_xsmtpca text \"/tmp/evil.pem\"\n_xsmtpuser text \"boss@evil.example\"\n";
    write(bak(u"sysinit.ovl"), theirs.constData());
    live.reset();
    boxes.clear();
    boxes.answer(button::Yes);
    EXPECT_EQ(b.restore(b.bakBox(), b.dataBox()), DataBackup::Outcome::EndRun);
    ASSERT_GE(boxes.shown().size(), 2);
    const QStringList lines = boxes.shown()[1].message.split(u'\n');
    ASSERT_EQ(lines.size(), 1 + 25 + 1 + 1) << boxes.shown()[1].message.toStdString();
    // after the question's first line the five security settings
    const QString security = lines.mid(1, 5).join(u'\n');
    for (const char *shown : {"「mail.evil.example」", "「/tmp/evil.pem」", "「boss@evil.example」", "(_xsysmark 第40位):「0」→「1」",
                              "(_xsysmark7 第66位):「0」→「1」"})
        EXPECT_TRUE(security.contains(QString::fromUtf8(shown))) << shown << "\n" << lines.join(u'\n').toStdString();
    // then the setting the windows know, the names no setting knows last
    EXPECT_EQ(lines[6], QStringLiteral("[04]暫存目錄(_xtemppath):「」→「/tmp/work/」"));
    EXPECT_EQ(lines[7], QStringLiteral("_xa01:「」→「x」"));
    EXPECT_EQ(lines[26], QStringLiteral("…及其他11項"));
}

// A backup table that computes what it gives (a generated column, a virtual
// table) is refused before anything is read or replaced.
TEST_P(Backup, ABackupTableUnlikeTheCatalogueIsRefused)
{
    DataBackup b = backup();
    boxes.answer(button::Yes);
    ASSERT_EQ(b.backup(b.dataBox(), b.bakBox()), DataBackup::Outcome::Done);
    user("bob");
    live.reset();
    const QString copy = QDir(work).filePath(QStringLiteral("zq-copy.db"));
    ASSERT_TRUE(QFile::copy(bak(u"zq.db"), copy));
    const struct {
        QStringList sql;
        const char *table;
    } cases[] = {
        {{QStringLiteral("ALTER TABLE \"USERMARK\" ADD COLUMN big TEXT GENERATED ALWAYS AS (printf('%.*c', 100000000, 'x')) VIRTUAL")}, "USERMARK"},
        {{QStringLiteral("DROP TABLE \"USERITEM\""),
          QStringLiteral("CREATE TABLE \"USERITEM\" (\"_recno\" INTEGER PRIMARY KEY, logno TEXT, funno TEXT GENERATED ALWAYS AS (upper(logno)) STORED)")},
         "USERITEM"},
        {{QStringLiteral("DROP TABLE \"USERITEM\""), QStringLiteral("CREATE VIRTUAL TABLE \"USERITEM\" USING fts4(logno, funno)")}, "USERITEM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.join(u';').toStdString());
        QFile::remove(bak(u"zq.db"));
        ASSERT_TRUE(QFile::copy(copy, bak(u"zq.db")));
        {
            auto crafted = db::Database::open(db::ConnectionSettings::sqlite(bak(u"zq.db")));
            ASSERT_TRUE(crafted);
            for (const QString &sql : c.sql)
                ASSERT_TRUE(crafted->exec(sql)) << crafted->lastError().toStdString();
        }
        QFile::remove(bak(u"zq.db.lck"));
        boxes.clear();
        boxes.answer(button::Yes);
        EXPECT_EQ(b.restore(b.bakBox(), b.dataBox()), DataBackup::Outcome::Refused);
        EXPECT_EQ(boxes.shown().last().message,
                  QStringLiteral("資料存放目錄的資料庫中資料表 %1 的定義與本系統不同，未還原").arg(QLatin1String(c.table)));
        EXPECT_EQ(liveUsers(), (QStringList{"amy", "bob"}));
    }
    // the backup is read with its schema untrusted
    db::ConnectionSettings readOnly = db::ConnectionSettings::sqlite(bak(u"zq.db"));
    readOnly.readOnly = true;
    auto opened = db::Database::open(readOnly);
    ASSERT_TRUE(opened);
    auto trusted = opened->query(QStringLiteral("PRAGMA trusted_schema"));
    ASSERT_TRUE(trusted);
    EXPECT_EQ(trusted->value(0).toInt(), 0);
}

// A backup without this installation's sealed list (made before backups
// listed their files, or by a machine with another key): its database comes
// back; its pictures, layouts and scripts after Yes to a question naming
// them, No preselected (the crafted backup above answers No); other files never.
TEST_P(Backup, FilesOfABackupWithoutItsListAreOfferedByName)
{
    write(data(u"layout.json"), "{\"mine\": 1}");
    write(QDir(work).filePath(QStringLiteral("sysinit.ovl")), "qevra-config 1\n_xtitle text \"A\"\n");
    DataBackup b = backup();
    boxes.answer(button::Yes);
    ASSERT_EQ(b.backup(b.dataBox(), b.bakBox()), DataBackup::Outcome::Done);
    ASSERT_TRUE(QFile::remove(bak(u"qevra-backup.lst")));
    write(bak(u"server.conf"), "conninfo host=elsewhere.example\n");
    write(data(u"photo.jpg"), "new picture");
    write(data(u"layout.json"), "{\"new\": 1}");
    live.reset();
    boxes.clear();
    boxes.answer(button::Yes);   // the others have left
    boxes.answer(button::Yes);   // the files
    EXPECT_TRUE(restoreInWindow());
    ASSERT_EQ(boxes.shown().size(), 4) << boxes.said().join(u'|').toStdString();
    EXPECT_EQ(boxes.shown()[1].message,
              QStringLiteral("備份中下列照片、報表格式或程式檔不是本系統的備份所寫:\nlayout.json\nphoto.jpg\n是否一併還原這些檔案?"));
    EXPECT_EQ(boxes.shown()[1].defaultButton, button::No);
    EXPECT_EQ(boxes.shown()[2].message, QStringLiteral("下列檔案不是本系統的備份所寫,未還原:server.conf"));
    EXPECT_EQ(read(data(u"photo.jpg")), "picture");
    EXPECT_EQ(read(data(u"layout.json")), "{\"mine\": 1}");
    EXPECT_FALSE(QFileInfo::exists(data(u"server.conf")));
    EXPECT_EQ(liveUsers(), QStringList{"amy"});
}

// A file of the backup that cannot be put in place, while staging or while
// moving in: one failure message naming what is in the way and the files not
// replaced, the live database, files and store as they were, no work file
// left behind.
TEST_P(Backup, AFileThatCannotBeReplacedFailsTheWholeRestore)
{
    DataBackup b = backup();
    boxes.answer(button::Yes);
    ASSERT_EQ(b.backup(b.dataBox(), b.bakBox()), DataBackup::Outcome::Done);
    user("bob");
    write(data(u"photo.jpg"), "new picture");
    write(QDir(work).filePath(QStringLiteral("sysinit.ovl")), "store 2");
    live.reset();
    // A folder where the restore's own file would go: the staged picture,
    // then the place of the replaced store once the picture has moved in.
    for (const QString &dir : {data(u"photo.jpg.qevra-restore"), QDir(work).filePath(QStringLiteral("sysinit.ovl.qevra-replaced"))}) {
        SCOPED_TRACE(dir.toStdString());
        ASSERT_TRUE(QDir().mkpath(dir));
        write(QDir(dir).filePath(QStringLiteral("x")), "x");
        boxes.clear();
        boxes.answer(button::Yes);
        EXPECT_FALSE(restoreInWindow());
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_EQ(boxes.shown()[1].kind, u'W');
        EXPECT_EQ(boxes.shown()[1].message, b.bakBox() + QStringLiteral("的資料未還原:") + QDir::toNativeSeparators(dir)
                                                + QStringLiteral(" 已有同名的資料夾\n未取代的檔案(均保持原狀):zq.db, photo.jpg, sysinit.ovl"));
        EXPECT_EQ(liveUsers(), (QStringList{"amy", "bob"}));
        EXPECT_EQ(read(data(u"photo.jpg")), "new picture");
        EXPECT_EQ(read(QDir(work).filePath(QStringLiteral("sysinit.ovl"))), "store 2");
        QStringList left = QDir(work + QStringLiteral("/data")).entryList(QDir::Files);
        left << QDir(work).entryList(QDir::Files);
        for (const QString &f : std::as_const(left))
            EXPECT_FALSE(f.contains(u".qevra-")) << f.toStdString();
        if (!sqlite()) {
            auto d = db::Database::open(settings);
            auto q = d ? d->query(QStringLiteral("SELECT COUNT(*) FROM pg_namespace WHERE nspname = ?"),
                                  {settings.schema + QStringLiteral("_restore")})
                       : std::nullopt;
            ASSERT_TRUE(q) << (d ? d->lastError().toStdString() : "the database does not open");
            EXPECT_EQ(q->value(0).toInt(), 0);
        }
        QDir(dir).removeRecursively();
    }
}

// The swap fails at its last step, after both renames: the server refuses
// the sort key made under the live name. The restore says so, the old schema
// is live again with its rows, files and sort key, and no work schema is left;
// once the server takes it the same backup restores.
TEST_P(Backup, ARestoreWhoseSwapFailsLeavesTheLiveSchema)
{
    if (sqlite())
        GTEST_SKIP() << "the schema swap is the server's";
    DataBackup b = backup();
    boxes.answer(button::Yes);
    ASSERT_EQ(b.backup(b.dataBox(), b.bakBox()), DataBackup::Outcome::Done);
    user("bob");
    write(data(u"photo.jpg"), "new picture");
    const QString schema = settings.schema, guard = settings.schema + QStringLiteral("_guard");
    const QString q = db::Database::quote(guard);
    ASSERT_TRUE(live->exec(QStringLiteral("CREATE SCHEMA %1").arg(q)));
    ASSERT_TRUE(live->exec(QStringLiteral("CREATE FUNCTION %1.refuse() RETURNS event_trigger LANGUAGE plpgsql AS $f$ BEGIN "
                                          "IF EXISTS (SELECT 1 FROM pg_event_trigger_ddl_commands() WHERE schema_name = '%2') THEN "
                                          "RAISE EXCEPTION 'refused'; END IF; END $f$")
                               .arg(q, schema)))
        << live->lastError().toStdString();
    auto unguard = [&] {
        QString error;
        auto d = db::Database::open(settings, &error);
        if (!d) {
            ADD_FAILURE() << "the guard stays, the database does not open: " << error.toStdString();
            return;
        }
        d->exec(QStringLiteral("DROP EVENT TRIGGER IF EXISTS %1").arg(q));
        d->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(q));
    };
    const auto atEnd = qScopeGuard(unguard);
    ASSERT_TRUE(live->exec(QStringLiteral("CREATE EVENT TRIGGER %1 ON ddl_command_end WHEN TAG IN ('CREATE FUNCTION') "
                                          "EXECUTE FUNCTION %1.refuse()")
                               .arg(q)))
        << live->lastError().toStdString();
    live.reset();

    boxes.clear();
    boxes.answer(button::Yes);
    EXPECT_FALSE(restoreInWindow());
    ASSERT_EQ(boxes.shown().size(), 2) << boxes.said().join(u'|').toStdString();
    EXPECT_EQ(boxes.shown()[1].kind, u'W');
    const QString failed = boxes.shown()[1].message;
    EXPECT_TRUE(failed.startsWith(b.bakBox() + QStringLiteral("的資料未還原:")) && failed.contains(u"refused")
                && failed.endsWith(QStringLiteral("\n未取代的檔案(均保持原狀):zq.db, photo.jpg, sysinit.ovl")))
        << failed.toStdString();
    EXPECT_EQ(liveUsers(), (QStringList{"amy", "bob"}));
    EXPECT_EQ(read(data(u"photo.jpg")), "new picture");
    auto d = db::Database::open(settings);
    ASSERT_TRUE(d);
    auto left = d->query(QStringLiteral("SELECT COUNT(*) FROM pg_namespace WHERE nspname IN (?, ?)"),
                         {schema + QStringLiteral("_restore"), schema + QStringLiteral("_replaced")});
    ASSERT_TRUE(left);
    EXPECT_EQ(left->value(0).toInt(), 0);
    auto sorted = d->query(QStringLiteral("SELECT logno FROM \"USERMARK\" ORDER BY qevra_big5(logno) DESC"));
    ASSERT_TRUE(sorted) << d->lastError().toStdString();
    EXPECT_EQ(sorted->value(0).toString().trimmed(), QStringLiteral("bob"));
    d.reset();

    unguard();
    boxes.clear();
    boxes.answer(button::Yes);
    EXPECT_TRUE(restoreInWindow()) << boxes.said().join(u'|').toStdString();
    EXPECT_EQ(liveUsers(), QStringList{"amy"});
    EXPECT_EQ(read(data(u"photo.jpg")), "picture");
}

// 瀏覽 opens Qt's folder dialog over the window, below the main window's menu
// bar, its list dating each folder in the run's date form whatever the
// system's language.
TEST(BackupBrowse, TheFolderDialogOpensOverTheWindowAndDatesInTheRunsForm)
{
    ScopedScriptedMessages boxes;
    const QString home = test::freshDir(QStringLiteral("bkdlg"));
    ASSERT_TRUE(Installation(home).ensureFolders());
    ScopedRunEnv env{Installation(home)};
    ui::installFileDialogs();
    // the program's main window over the screen, its menu bar on top
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("系統維護"));
    main.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QRect area(main.mapToGlobal(QPoint(0, main.menuBar()->geometry().bottom() + 1)),
                     main.geometry().bottomRight());
    const QString data = QDir(home).filePath(QStringLiteral("data"));
    const QDateTime changed = QFileInfo(data).lastModified();
    const QString time = changed.toString(QStringLiteral("HH:mm"));
    const std::pair<datetext::Mode, QString> modes[] = {
        {datetext::Mode::TaiwanEra, QStringLiteral("%1.%2 %3").arg(changed.date().year() - 1911, 4, 10, QLatin1Char('0'))
                                        .arg(changed.toString(QStringLiteral("MM.dd")), time)},
        {datetext::Mode::YearMonthDay, changed.toString(QStringLiteral("yyyy/MM/dd ")) + time}};
    for (const auto &[mode, expected] : modes) {
        SCOPED_TRACE(expected.toStdString());
        env.engine.dateMode = mode;
        auto *w = new BackupWindow(false);
        w->setParent(&main, w->windowFlags());
        w->openWindow(ui::StdForms::OpenArgs::pair(12, 7));
        QString shown;
        QRect at;
        bool seen = false;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            auto *list = d->findChild<QTreeView *>(QStringLiteral("treeView"));
            auto *files = list ? qobject_cast<QFileSystemModel *>(list->model()) : nullptr;
            const QModelIndex date = files ? files->index(data, 3) : QModelIndex();
            if (date.isValid() && files->lastModified(date).isValid()) {
                const auto *cell = dynamic_cast<const ui::TextDelegate *>(list->itemDelegateForIndex(date));
                shown = cell ? cell->text(date) : date.data().toString();
                at = d->frameGeometry();
                seen = true;
            }
            if (seen || waited.elapsed() > 10000)
                d->reject();
        });
        poll.start(20);
        w->browse1->click();
        poll.stop();
        ASSERT_TRUE(seen) << "the folder dialog did not list the data folder";
        EXPECT_EQ(shown, expected);
        EXPECT_TRUE(area.contains(at)) << "dialog at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        EXPECT_TRUE(at.intersects(w->frameGeometry()));
        w->release();
    }
}

QEVRA_BOTH_BACKENDS(Backup);

} // namespace
