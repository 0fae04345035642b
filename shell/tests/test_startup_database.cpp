// The start's database preparation: the generator builds a database only
// where there is none; a damaged, unreadable or incomplete one is never
// replaced.
#include "database/database.h"
#include "database/generator.h"
#include "runtime/msgbox.h"
#include "shell/startup.h"
#include "testsupport/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::db;

namespace {

class StartDatabase : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres) {
            QEVRA_REQUIRE_POSTGRES();
            m_schema = QStringLiteral("start_%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate());
            settings = ConnectionSettings::postgresql(qevra::test::postgresConnection(), m_schema);
        } else {
            settings = ConnectionSettings::sqlite(qevra::test::freshDir(QStringLiteral("start")) + QStringLiteral("/data/zq.db"));
        }
    }
    void TearDown() override
    {
        if (!m_schema.isEmpty())
            if (auto admin = Database::open(ConnectionSettings::postgresql(qevra::test::postgresConnection())))
                admin->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(m_schema)));
    }
    bool postgres() const { return GetParam() == Backend::Postgres; }
    // A generated database with a clerk's rows.
    void generateWithRows()
    {
        QString error;
        ASSERT_TRUE(_index(settings, {}, &error)) << error.toStdString();
        auto db = Database::open(settings, &error);
        ASSERT_TRUE(db) << error.toStdString();
        ASSERT_GT(db->insertRow(u"SALES", {{"salesno", "A001"}, {"salesname", "王小明"}}), 0);
        ASSERT_GT(db->insertRow(u"DEPT", {{"deptno", "D1"}, {"deptname", "總務"}}), 0);
    }
    qsizetype rowsOf(const QString &table)
    {
        auto db = Database::open(settings);
        if (!db)
            return -1;
        auto c = db->selectTable(table);
        return c ? c->rowCount() : -1;
    }
    bool hasTable(const QString &table)
    {
        auto db = Database::open(settings);
        return db && db->tableExists(table);
    }

    ConnectionSettings settings;
    ScopedScriptedMessages boxes;

private:
    QString m_schema;
};

TEST_P(StartDatabase, NothingThereIsBuilt)
{
    if (!postgres()) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settings.sqlitePath).absolutePath()));
        QFile empty(settings.sqlitePath); // a file without a byte: nothing to lose
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    QStringList texts;
    EXPECT_TRUE(shell::prepareDatabase(settings, [&](const QString &t) { texts << t; }));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(texts.value(0), QStringLiteral("Creating database..."));
    EXPECT_EQ(rowsOf(u"SALES"_qs), 0);
}

TEST_P(StartDatabase, AnExistingDatabaseIsLeftAsItIsEvenWithoutSomeTables)
{
    generateWithRows();
    {
        auto db = Database::open(settings);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->exec(postgres() ? u"DROP TABLE \"SALES\" CASCADE"_qs : u"DROP TABLE \"SALES\""_qs))
            << db->lastError().toStdString();
    }
    EXPECT_EQ(inspectDatabase(settings), DatabaseState::Present);
    EXPECT_FALSE(databaseMissing(settings));
    EXPECT_TRUE(shell::prepareDatabase(settings));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(hasTable(u"SALES"_qs)); // the structure update is the way to add it
    EXPECT_EQ(rowsOf(u"DEPT"_qs), 1);
}

TEST_P(StartDatabase, AnUnreachableServerEndsTheRun)
{
    if (!postgres())
        GTEST_SKIP() << "a server's";
    settings.postgres += QStringLiteral(" port=1"); // nobody listens there
    QString error;
    EXPECT_EQ(inspectDatabase(settings, &error), DatabaseState::Unreadable);
    EXPECT_TRUE(error.contains(settings.schema)) << error.toStdString();
    EXPECT_FALSE(shell::prepareDatabase(settings));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, u'W');
    EXPECT_TRUE(boxes.shown()[0].message.startsWith(u"資料庫無法讀取,未作任何變更:"_qs));
}

// 200 damaged bytes in the first page of a database with rows: the start
// names the file and SQLite's error, ends, and the file keeps every byte.
TEST_P(StartDatabase, ADamagedFileIsNamedAndKeptByteForByte)
{
    if (postgres())
        GTEST_SKIP() << "a file's";
    for (const int offset : {0, 100, 4096 - 200}) {
        SCOPED_TRACE(offset);
        settings = ConnectionSettings::sqlite(qevra::test::freshDir(QStringLiteral("start")) + QStringLiteral("/data/zq.db"));
        generateWithRows();
        QByteArray bytes;
        {
            QFile f(settings.sqlitePath);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(offset));
            ASSERT_EQ(f.write(QByteArray(200, char(0xA5))), 200);
            f.close();
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        ASSERT_FALSE(QFileInfo::exists(settings.sqlitePath + QStringLiteral("-wal")));

        boxes.clear();
        QString error;
        EXPECT_FALSE(databaseMissing(settings, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(shell::prepareDatabase(settings));
        ASSERT_EQ(boxes.shown().size(), 1);
        const QString shown = boxes.shown()[0].message;
        EXPECT_EQ(boxes.shown()[0].kind, u'W');
        EXPECT_TRUE(shown.startsWith(u"資料庫無法讀取,未作任何變更:"_qs)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(settings.sqlitePath))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(u"malformed"_qs) || shown.contains(u"not a database"_qs)) << shown.toStdString();

        QFile f(settings.sqlitePath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == bytes) << "the file was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StartDatabase, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return info.param == Backend::Sqlite ? "Sqlite" : "Postgres"; });

} // namespace
