// A station killed at random moments while it saves records with their lines:
// what is stored stays whole, each record with all its lines or with none of
// the save's changes, and no line without its record.
#include "database/session.h"
#include "runtime/decimal.h"
#include "ui/recordset.h"
#include "ui/tests/orgfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>

using namespace qevra;
using namespace qevra::ui;

namespace {

const char *const kDbVar = "QEVRA_KILL_DB";
const char *const kPgVar = "QEVRA_KILL_PG";
const char *const kSchemaVar = "QEVRA_KILL_SCHEMA";
const char *const kRunVar = "QEVRA_KILL_RUN";

// A record's name tells how many lines it has: "n=7".
QString countName(int lines) { return QStringLiteral("n=%1").arg(lines); }

// A save, again while the locks of a station killed before are still held
// (the server takes a moment to notice that it is gone).
bool saveAgainWhileLocked(RecordSet &rs)
{
    for (int i = 0; i < 30; ++i)
        if (RecordSet::saved(rs.save()) || rs.lastFailure() != SaveFailure::Locked)
            break;
    return rs.lastFailure() == SaveFailure::None;
}

bool deleteAgainWhileLocked(RecordSet &rs)
{
    for (int i = 0; i < 30; ++i)
        if (rs.deleteCurrent() || rs.lastFailure() != SaveFailure::Locked)
            break;
    return rs.lastFailure() == SaveFailure::None;
}

void addLines(RecordSet &rs, const QString &key, int from, int to)
{
    db::Cursor *lines = rs.item(0);
    for (int j = from; j <= to; ++j) {
        lines->appendBlank();
        lines->setValue(u"orgno", key);
        lines->setValue(u"line_no", QVariant::fromValue(Decimal(j)));
        lines->setValue(u"deptno", QStringLiteral("D%1").arg(j));
    }
}

class KilledSaves : public qevra::ui::test::OrgStoreTest {
protected:
    // Every record has exactly the lines its name counts; every line has its record.
    void expectWhole()
    {
        auto headers = db->query(QStringLiteral("SELECT h.orgno, h.orgname, (SELECT COUNT(*) FROM \"DORGITEM\" l "
                                                "WHERE l.orgno = h.orgno) AS n FROM \"DEPTORG\" h"));
        ASSERT_TRUE(headers) << db->lastError().toStdString();
        for (headers->first(); !headers->eof(); headers->skip())
            EXPECT_EQ(headers->value(1).toString(), countName(headers->value(2).toInt())) << headers->value(0).toString().toStdString();
        auto orphans = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM \"DORGITEM\" l WHERE NOT EXISTS "
                                                "(SELECT 1 FROM \"DEPTORG\" h WHERE h.orgno = l.orgno)"));
        ASSERT_TRUE(orphans);
        EXPECT_EQ(orphans->value(0).toInt(), 0);
        auto duplicates = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM (SELECT orgno FROM \"DEPTORG\" "
                                                   "GROUP BY orgno HAVING COUNT(*) > 1) d"));
        ASSERT_TRUE(duplicates);
        EXPECT_EQ(duplicates->value(0).toInt(), 0);
        if (GetParam() == db::Backend::Sqlite) {
            auto check = db->query(QStringLiteral("PRAGMA integrity_check"));
            ASSERT_TRUE(check);
            EXPECT_EQ(check->value(0).toString(), u"ok"_qs);
        }
    }
};

// The station that the test below kills: runs only when started by it. It
// adds records of 1 to 20 lines, adds a line to the record before, and
// deletes every third one, saying "SAVED n" after each save.
TEST(MasterDetailKillHelper, SavesUntilKilled)
{
    const QString path = qEnvironmentVariable(kDbVar);
    const QString pg = qEnvironmentVariable(kPgVar);
    if (path.isEmpty() && pg.isEmpty())
        GTEST_SKIP() << "helper of KilledSaves.LeaveEveryRecordWhole";
    QString err;
    auto station = db::Database::open(path.isEmpty() ? db::ConnectionSettings::postgresql(pg, qEnvironmentVariable(kSchemaVar))
                                                     : db::ConnectionSettings::sqlite(path),
                                      &err);
    ASSERT_TRUE(station) << err.toStdString();
    db::DataSession session(*station);
    RecordSet rs(session, qevra::ui::test::orgRecords());
    ASSERT_TRUE(rs.open());
    const QString run = qEnvironmentVariable(kRunVar);
    std::printf("READY\n");
    std::fflush(stdout);
    QStringList mine;
    for (int i = 1;; ++i) {
        const QString key = QStringLiteral("K%1-%2").arg(run).arg(i);
        const int n = 1 + int(QRandomGenerator::global()->bounded(20));
        rs.appendBlank();
        rs.main()->setValue(u"orgno", key);
        rs.main()->setValue(u"orgname", countName(n));
        addLines(rs, key, 1, n);
        ASSERT_TRUE(saveAgainWhileLocked(rs)) << station->lastError().toStdString();
        mine << key;
        if (mine.size() >= 2 && rs.findKey(mine[mine.size() - 2])) {
            rs.requeryItems();
            const int had = rs.item(0)->rowCount();
            rs.main()->setValue(u"orgname", countName(had + 1));
            addLines(rs, rs.currentKey(), had + 1, had + 1);
            ASSERT_TRUE(saveAgainWhileLocked(rs)) << station->lastError().toStdString();
        }
        if (i % 3 == 0 && rs.findKey(mine.first())) {
            rs.requeryItems();
            ASSERT_TRUE(deleteAgainWhileLocked(rs)) << station->lastError().toStdString();
            mine.removeFirst();
        }
        std::printf("SAVED %d\n", i);
        std::fflush(stdout);
    }
}

TEST_P(KilledSaves, LeaveEveryRecordWhole)
{
    int saved = 0;
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (GetParam() == db::Backend::Sqlite) {
            env.insert(QString::fromLatin1(kDbVar), db->settings().sqlitePath);
        } else {
            env.insert(QString::fromLatin1(kPgVar), db->settings().postgres);
            env.insert(QString::fromLatin1(kSchemaVar), db->settings().schema);
        }
        env.insert(QString::fromLatin1(kRunVar), QString::number(round));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=MasterDetailKillHelper.SavesUntilKilled"_qs});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (!out.contains("SAVED 1\n") && clock.elapsed() < 60000 && child.state() == QProcess::Running) {
            child.waitForReadyRead(200);
            out += child.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains("SAVED 1\n")) << out.toStdString();
        // A random moment in the middle of the saves.
        const int wait = 20 + int(QRandomGenerator::global()->bounded(400));
        clock.restart();
        while (clock.elapsed() < wait && child.state() == QProcess::Running) {
            child.waitForReadyRead(5);
            out += child.readAllStandardOutput();
        }
        ASSERT_EQ(child.state(), QProcess::Running) << out.toStdString();
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));
        saved += int(out.count("SAVED "));
        expectWhole();
    }
    EXPECT_GE(saved, 4);
}

} // namespace

QEVRA_UI_BOTH_BACKENDS(KilledSaves);
