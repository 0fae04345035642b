/*
 * Sets two stations, each a Database connection with its own DataSession, against each other on
 * one table and checks who is granted row locks, file locks and exclusive use. Scripted message
 * boxes take the user's place, so a wait for a lock can be counted in boxes and ended by a step
 * run from inside a box. Where the wait itself is not the subject, the tests probe the lock object
 * of a connection directly. The helper test at the end is a second process: it takes locks,
 * reports on standard output and is then killed.
 */
#include "database/session.h"
#include "database/tests/tablefixture.h"
#include "runtime/msgbox.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>
#include <functional>

using namespace qevra;
using namespace qevra::db;

namespace {

// Answers every box with OK and runs a step after the n-th one.
class AnswerAndAct : public ScopedScriptedMessages {
public:
    int show(QChar kind, const QString &title, const QString &message, int defaultButton) override
    {
        // The base call records the box first, so the count below includes the present one.
        const int r = ScopedScriptedMessages::show(kind, title, message, defaultButton);
        // Equality lets the step run at one box count. With after = 3 it runs inside the third
        // box, before the waiting caller gets its answer and tries again. The default 0 is never
        // reached, because the count is at least 1 here.
        if (int(shown().size()) == after && act)
            act();
        if (shown().size() > 50) // a wait that never ends fails the test instead of hanging it
            throw std::runtime_error("lock never granted");
        return r;
    }
    int after = 0;
    std::function<void()> act;
};

class Locks : public qevra::db::test::EmpStore {
protected:
    // Three rows, so positions 0 to 2 are valid in the tests and an appended row gets position 3.
    void fill() override
    {
        for (const char *no : {"A1", "A2", "A3"})
            db->insertRow(u"EMP", {{"salesno", no}});
        other = station();
        ASSERT_TRUE(other);
    }
    Database *other = nullptr;
};

TEST_P(Locks, FileLockBlocksOtherStationsRowLockUntilReleased)
{
    DataSession a(*db), b(*other);
    ASSERT_TRUE(openfile(a, "EMP"));
    ASSERT_TRUE(openfile(b, "EMP"));
    ASSERT_TRUE(lockfdb(a));
    AnswerAndAct boxes;
    boxes.after = 3;
    boxes.act = [&] { unlockdb(a); };
    b.current()->goTo(1);
    // Three tries are refused with a box each. The third box releases the file lock, so the fourth
    // try succeeds.
    ASSERT_TRUE(lockrdb(b));
    ASSERT_EQ(boxes.shown().size(), 3);
    for (const auto &s : boxes.shown()) {
        EXPECT_EQ(s.kind, QLatin1Char('S'));
        EXPECT_EQ(s.message, QStringLiteral("目前記錄被鎖定,請重試"));
    }
    EXPECT_TRUE(other->locks().holdsRow(u"EMP"_qs, b.current()->recno()));
    // Now the row lock keeps the first station from locking the file.
    AnswerAndAct again;
    // The count belongs to the new object and starts again, whatever the first wait showed.
    again.after = 2;
    again.act = [&] { unlockdb(b); };
    ASSERT_TRUE(lockfdb(a));
    ASSERT_EQ(again.shown().size(), 2);
    EXPECT_EQ(again.shown().front().message, QStringLiteral("目前檔案被鎖定,請重試"));
}

TEST_P(Locks, RowLocksOfTwoStationsAndReentry)
{
    DataSession a(*db), b(*other);
    Cursor *ca = openfile(a, "EMP");
    Cursor *cb = openfile(b, "EMP");
    ASSERT_TRUE(ca && cb);
    ScopedScriptedMessages boxes;
    ca->goTo(0);
    ASSERT_TRUE(lockrdb(a));
    ca->goTo(1);
    ASSERT_TRUE(lockrdb(a)); // several rows at once
    ASSERT_TRUE(lockrdb(a)); // held already: granted at once
    cb->goTo(2);
    ASSERT_TRUE(lockrdb(b)); // another row of the same table
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(other->locks().tryLockRow(u"EMP"_qs, ca->recno()));
    // Station a's two row locks are what refuses this.
    EXPECT_FALSE(other->locks().tryLockFile(u"EMP"_qs));
    // A file lock over one's own row locks.
    unlockdb(b);
    // Station b had to release its row first, or this call would wait. The row locks station a
    // holds itself do not stand in its way.
    ASSERT_TRUE(lockfdb(a));
    EXPECT_TRUE(boxes.shown().isEmpty());
    unlockdb(a);
    EXPECT_TRUE(other->locks().tryLockFile(u"EMP"_qs)); // nothing remains
    // The probe above really took the file lock, so it must be given back before station a asks
    // for it again.
    other->locks().unlockAll(u"EMP"_qs);
    // Closing the table ends its locks too.
    ASSERT_TRUE(lockfdb(a));
    a.close(u"emp");
    EXPECT_TRUE(other->locks().tryLockFile(u"EMP"_qs));
}

TEST_P(Locks, AppenddbAddsAnEmptyLockedCurrentRow)
{
    DataSession a(*db);
    Cursor *c = openfile(a, "EMP");
    ASSERT_TRUE(c);
    ASSERT_TRUE(appenddb(a));
    EXPECT_EQ(c->rowCount(), 4);
    EXPECT_EQ(c->position(), 3);
    EXPECT_EQ(c->text(u"salesno"), QString());
    // A second cursor sees the fourth row before any value is set: the append reaches the table at
    // once.
    EXPECT_EQ(db->selectTable(u"EMP")->rowCount(), 4);
    // The new row is locked from the append until unlockdb, so another station cannot take it
    // while it is being filled.
    EXPECT_FALSE(other->locks().tryLockRow(u"EMP"_qs, c->recno()));
    ASSERT_TRUE(c->setValue(u"salesno", "A4"));
    unlockdb(a);
    EXPECT_TRUE(other->locks().tryLockRow(u"EMP"_qs, c->recno()));
    auto t = db->selectTable(u"EMP");
    t->last();
    EXPECT_EQ(t->text(u"salesno"), QStringLiteral("A4"));
}

TEST_P(Locks, OpenonlyOfAnAliasOpenHereSaysSoOnceAndOpensNothing)
{
    DataSession a(*db);
    ASSERT_TRUE(openfile(a, "EMP"));
    ScopedScriptedMessages boxes;
    // The blanks around the name are dropped for the comparison and for the message, while its
    // case is kept: "EMP" here, "emp" below.
    EXPECT_EQ(openonly(a, " EMP "), nullptr);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, QLatin1Char('W'));
    EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("檔案使用中(EMP)"));
    EXPECT_EQ(a.aliases(), QStringList{u"emp"_qs});
    setEnglishMode(true);
    openonly(a, "emp");
    // The mode outlives the call, so it is set back for the tests that follow.
    setEnglishMode(false);
    EXPECT_EQ(boxes.shown().last().message, QStringLiteral("File in use(emp)"));
}

TEST_P(Locks, ExclusiveUseSeesOtherStations)
{
    DataSession a(*db), b(*other);
    ASSERT_TRUE(openfile(b, "EMP"));
    ScopedScriptedMessages boxes;
    EXPECT_EQ(openonly(a, "EMP"), nullptr); // another station has it open
    EXPECT_EQ(boxes.shown().size(), 1);
    b.close(u"emp");
    ASSERT_TRUE(openonly(a, "EMP"));
    // Exclusive use also turns away an ordinary open until closeAll ends it.
    EXPECT_EQ(openfile(b, "EMP"), nullptr); // held exclusively elsewhere
    a.closeAll();
    EXPECT_TRUE(openfile(b, "EMP"));
}

// Stations reaching the same schema of the same server share their locks
// however their connection is written; another schema keeps its own.
TEST_P(Locks, EverySpellingOfTheServerMeetsTheSameLocks)
{
    if (GetParam() != Backend::Postgres)
        GTEST_SKIP() << "the server's";
    const QString conninfo = settings().postgres;
    // Without this text the replacement below would change nothing, and the spellings would not
    // differ in their host.
    ASSERT_TRUE(conninfo.contains(u"host=127.0.0.1"_qs)) << conninfo.toStdString();
    QString byName = conninfo;
    byName.replace(u"host=127.0.0.1"_qs, u"host=localhost"_qs);
    QString noDbname = byName;
    // Turns "host=localhost dbname=x user=y" into "host=localhost user=y", which leaves the choice
    // of database to libpq.
    noDbname.remove(QRegularExpression(QStringLiteral("\\s*dbname=\\S+")));
    // Two kinds of lock are held, on two tables, so that each is met by its own request below: a
    // shared open and a row lock.
    ASSERT_TRUE(db->locks().openExclusive(u"EMP"_qs));
    ASSERT_TRUE(db->locks().tryLockFile(u"DEPT"_qs));
    for (const QString &spelling : {byName, u"  "_qs + noDbname + u" connect_timeout=10"_qs}) {
        SCOPED_TRACE(spelling.toStdString());
        QString err;
        auto s = Database::open(ConnectionSettings::postgresql(spelling, settings().schema), &err);
        ASSERT_TRUE(s) << err.toStdString();
        EXPECT_FALSE(s->locks().openShared(u"EMP"_qs));
        EXPECT_FALSE(s->locks().tryLockRow(u"DEPT"_qs, 1));
    }
    auto elsewhere = Database::open(ConnectionSettings::postgresql(byName, settings().schema + u"_other"_qs));
    ASSERT_TRUE(elsewhere);
    EXPECT_TRUE(elsewhere->locks().openShared(u"EMP"_qs));
    elsewhere->exec(QStringLiteral("DROP SCHEMA %1").arg(Database::quote(settings().schema + u"_other"_qs)));
}

TEST_P(Locks, KilledStationLeavesNoLock)
{
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (GetParam() == Backend::Sqlite) {
        env.insert(QStringLiteral("QEVRA_LOCK_HELPER_DB"), settings().sqlitePath);
    } else {
        env.insert(QStringLiteral("QEVRA_LOCK_HELPER_PG"), settings().postgres);
        env.insert(QStringLiteral("QEVRA_LOCK_HELPER_SCHEMA"), settings().schema);
    }
    helper.setProcessEnvironment(env);
    // READY is looked for in standard output alone; the error text stays apart for the failure
    // message.
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=LockStationHelper.HoldsLocks")});
    ASSERT_TRUE(helper.waitForStarted(10000));
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // The output is gathered because the word may arrive in pieces. The loop also ends after 30
    // seconds or when the helper exits early.
    while (!out.contains("READY") && t.elapsed() < 30000 && helper.state() == QProcess::Running) {
        helper.waitForReadyRead(500);
        out += helper.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("READY")) << out.toStdString() << helper.readAllStandardError().toStdString();
    // The helper's row lock refuses the file lock, and its open table refuses exclusive use.
    EXPECT_FALSE(db->locks().tryLockFile(u"EMP"_qs));
    EXPECT_FALSE(db->locks().openExclusive(u"EMP"_qs));
    // A killed process runs no destructors, so the locks must vanish without its help.
    helper.kill();
    helper.waitForFinished(10000);
    // The server may take a moment to notice the dead connection.
    bool granted = false;
    for (int i = 0; i < 100 && !granted; ++i) {
        // If just the first request is granted, the next turn asks for a file lock already held.
        // With 100 pauses of 100 ms the wait lasts about ten seconds.
        granted = db->locks().tryLockFile(u"EMP"_qs) && db->locks().openExclusive(u"EMP"_qs);
        if (!granted)
            QThread::msleep(100);
    }
    EXPECT_TRUE(granted);
}

QEVRA_BOTH_BACKENDS(Locks);

// The station that the test above kills: runs only when started by it.
TEST(LockStationHelper, HoldsLocks)
{
    const QString path = qEnvironmentVariable("QEVRA_LOCK_HELPER_DB");
    const QString pg = qEnvironmentVariable("QEVRA_LOCK_HELPER_PG");
    // In an ordinary run neither variable is set, and the test must not sleep for two minutes.
    if (path.isEmpty() && pg.isEmpty())
        GTEST_SKIP() << "helper of KilledStationLeavesNoLock";
    QString err;
    auto station = Database::open(path.isEmpty()
                                      ? ConnectionSettings::postgresql(pg, qEnvironmentVariable("QEVRA_LOCK_HELPER_SCHEMA"))
                                      : ConnectionSettings::sqlite(path),
                                  &err);
    ASSERT_TRUE(station) << err.toStdString();
    station->registerDef(qevra::db::test::empTable());
    DataSession s(*station);
    ASSERT_TRUE(openfile(s, "EMP"));
    ASSERT_TRUE(lockrdb(s));
    std::printf("READY\n");
    // Output to a pipe is buffered; without the flush the parent would wait in vain for READY.
    std::fflush(stdout);
    // Outlasts the parent's 30 second wait, yet ends by itself should the parent never kill it.
    QThread::sleep(120);
}

} // namespace
