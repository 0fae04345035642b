// The start's database preparation: the generator builds a database only
// where there is none; a damaged, unreadable or incomplete one is never
// replaced.
#include "database/database.h"
#include "database/generator.h"
#include "database/maintenance.h"
#include "runtime/configstore.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/startup.h"
#include "shell/tests/fakehost.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::db;
using qevra::shell::GenerateOutcome;
using qevra::shell::StartupOrder;
using qevra::shell::StartupSteps;

namespace {

// Each test runs once per back end. SetUp points settings at a place of the test's own, a new
// directory for SQLite or a new schema for Postgres, without building anything there. The helpers
// open their own connection from settings and drop it on return, so the database is closed again
// before the start or the generator works on it. The scripted boxes record what the user would
// have seen.
class StartDatabase : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres) {
            QEVRA_REQUIRE_POSTGRES();
            // Process id and random number together keep two runs against the same server out of
            // each other's schemas.
            m_schema = QStringLiteral("start_%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate());
            settings = ConnectionSettings::postgresql(qevra::test::postgresConnection(), m_schema);
            home = qevra::test::freshDir(QStringLiteral("start"));
        } else {
            home = qevra::test::freshDir(QStringLiteral("start"));
            settings = ConnectionSettings::sqlite(home + QStringLiteral("/data/zq.db"));
        }
    }
    void TearDown() override
    {
        // The schema name is empty on SQLite and when SetUp ended before making it, so nothing is
        // dropped then. The connection is opened without the test's schema and from fresh
        // settings, so it works even after a test has spoilt its own. The two bak schemas exist
        // only after some tests, hence IF EXISTS.
        if (!m_schema.isEmpty())
            if (auto admin = Database::open(ConnectionSettings::postgresql(qevra::test::postgresConnection())))
                for (const QString &s : {m_schema, m_schema + QStringLiteral("_bak"), m_schema + QStringLiteral("_bak_new")})
                    admin->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(s)));
    }
    bool postgres() const { return GetParam() == Backend::Postgres; }
    // A generated database with a clerk's rows.
    void generateWithRows()
    {
        QString error;
        ASSERT_TRUE(_index(settings, {}, &error)) << error.toStdString();
        auto db = Database::open(settings, &error);
        ASSERT_TRUE(db) << error.toStdString();
        // One row in each of two tables: a test can drop or damage one part and still count the
        // other. A rebuilt database would show 0 rows instead of 1.
        ASSERT_GT(db->insertRow(u"SALES", {{"salesno", "A001"}, {"salesname", "王小明"}}), 0);
        ASSERT_GT(db->insertRow(u"DEPT", {{"deptno", "D1"}, {"deptname", "總務"}}), 0);
    }
    qsizetype rowsOf(const QString &table)
    {
        auto db = Database::open(settings);
        // -1 stands for a database or table that cannot be read, so a result of 0 proves that the
        // table is there and empty.
        if (!db)
            return -1;
        auto c = db->selectTable(table);
        return c ? c->rowCount() : -1;
    }
    bool hasTable(const QString &table)
    {
        auto db = Database::open(settings);
        // False also when the database does not open. The tests that expect a table to be absent
        // therefore count the rows of another table as well.
        return db && db->tableExists(table);
    }

    // A start of the installation as the program wires it: the database
    // prepared, its missing tables named, the structure update of the
    // maintenance window from its bak copy.
    StartupOrder::Outcome start(RunEnv &env)
    {
        StartupSteps steps;
        // A fixed text, so that the start does not depend on the machine the test runs on.
        steps.osText = [] { return QStringLiteral("WINDOWS 6.01"); };
        steps.prepareData = [this] { return shell::prepareDatabase(settings); };
        steps.missingTables = [this] {
            auto db = Database::open(settings);
            // A failed open yields an empty list, which to the start looks the same as a complete
            // database.
            return db ? missingTables(*db) : QStringList{};
        };
        steps.structureUpdate = [this] {
            MaintenanceSetup setup;
            setup.programDir = home;
            setup.database = settings;
            Gendbc update(setup);
            update.ptablecount = 96;
            update.ptablelist = autondxTableList;
            update.structureUpdate(Gendbc::initialBoxText());
        };
        StartupOrder order(env, host, steps);
        return order.run();
    }
    // The installation's store holds this version: no version question.
    void storeVersion()
    {
        ASSERT_TRUE(ConfigStore::write(QDir(home).filePath(QStringLiteral("sysinit.ovl")),
                                       {{u"_xoldverno"_qs, ConfigStore::Kind::Text, QString::fromUtf16(StartupOrder::kVersion)}}));
    }
    QStringList messages() const { return ui::test::shownMessages(boxes); }

    QString home;
    ConnectionSettings settings;
    // A box is answered with the button queued by answer(), or with its default button when none
    // is queued. Answers must be queued before the call that shows the box.
    ScopedScriptedMessages boxes;
    shell::test::FakeHost host;

private:
    QString m_schema;
};

TEST_P(StartDatabase, NothingThereIsBuilt)
{
    // On Postgres the new schema name is enough, as nothing has been created under it. SQLite gets
    // the harder case of a file that exists with 0 bytes. The QFile closes at the end of this
    // block, before the preparation opens the same path.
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
        // Postgres refuses to drop a table that other objects depend on unless CASCADE is given;
        // SQLite's DROP TABLE does not know the word.
        ASSERT_TRUE(db->exec(postgres() ? u"DROP TABLE \"SALES\" CASCADE"_qs : u"DROP TABLE \"SALES\""_qs))
            << db->lastError().toStdString();
    }
    // Present says that there is a readable database, not that it is complete: one missing table
    // must not count as "nothing there", or the generator would run over the clerk's rows. The
    // DEPT count of 1 below shows that it did not.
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
    // Only this copy of the settings is changed. TearDown builds its own, so it still reaches the
    // server to drop the schema.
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
    // The three places break different things. Offset 0 overwrites SQLite's 100-byte file header,
    // offset 100 leaves that intact and hits the page header behind it, and 3896 to 4095 is the
    // end of a 4096-byte page, where its cells are stored.
    for (const int offset : {0, 100, 4096 - 200}) {
        SCOPED_TRACE(offset);
        // A new directory per pass; otherwise the generator would meet the damaged file of the
        // pass before.
        settings = ConnectionSettings::sqlite(qevra::test::freshDir(QStringLiteral("start")) + QStringLiteral("/data/zq.db"));
        generateWithRows();
        QByteArray bytes;
        {
            QFile f(settings.sqlitePath);
            // ReadWrite keeps the content. WriteOnly alone would truncate the file, leaving the
            // 200 bytes in an otherwise empty one.
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(offset));
            ASSERT_EQ(f.write(QByteArray(200, char(0xA5))), 200);
            f.close();
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        // With a write-ahead log left over, SQLite could take pages from it and not see the
        // damage, and comparing the main file alone would prove little.
        ASSERT_FALSE(QFileInfo::exists(settings.sqlitePath + QStringLiteral("-wal")));

        boxes.clear();
        QString error;
        // Unreadable has to be told apart from missing: the answer is false, but with an error
        // set. A plain true here would let the generator replace the file.
        EXPECT_FALSE(databaseMissing(settings, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(shell::prepareDatabase(settings));
        ASSERT_EQ(boxes.shown().size(), 1);
        const QString shown = boxes.shown()[0].message;
        EXPECT_EQ(boxes.shown()[0].kind, u'W');
        EXPECT_TRUE(shown.startsWith(u"資料庫無法讀取,未作任何變更:"_qs)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(settings.sqlitePath))) << shown.toStdString();
        // Which of the two errors SQLite reports depends on the place of the damage: a broken
        // header makes it "not a database", a broken page "malformed".
        EXPECT_TRUE(shown.contains(u"malformed"_qs) || shown.contains(u"not a database"_qs)) << shown.toStdString();

        QFile f(settings.sqlitePath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == bytes) << "the file was changed";
    }
}

// A database of an earlier version lacking tables: the start names them and
// offers the structure update with No preselected. The default answer
// changes nothing; Yes adds them, keeping the rows, after the bak copy.
TEST_P(StartDatabase, MissingTablesAreNamedAndTheStructureUpdateOffered)
{
    generateWithRows();
    {
        auto db = Database::open(settings);
        for (const char *t : {"BANK", "TAXWK"})
            ASSERT_TRUE(db->exec(QStringLiteral("DROP TABLE %1%2").arg(Database::quote(QString::fromLatin1(t)),
                                                                       postgres() ? u" CASCADE"_qs : QString())));
    }
    // Without the stored version the start would ask its version question too, and the boxes
    // counted below would shift.
    storeVersion();
    {
        ScopedRunEnv env{Installation(home)};
        EXPECT_EQ(start(env), StartupOrder::Outcome::Finished);
    }
    // Box 0 is the question, box 1 the notice that follows the preselected No. ASSERT stops the
    // test here, so the indexes below are not read past the end.
    ASSERT_EQ(boxes.shown().size(), 2) << messages().join(u'|').toStdString();
    EXPECT_EQ(boxes.shown()[0].kind, u'Y');
    EXPECT_EQ(boxes.shown()[0].defaultButton, button::No);
    EXPECT_TRUE(boxes.shown()[0].message.startsWith(u"資料庫缺少下列2個資料表:\nBANK, TAXWK\n"_qs))
        << boxes.shown()[0].message.toStdString();
    EXPECT_TRUE(boxes.shown()[1].message.startsWith(u"未執行結構更新,資料庫未變更"_qs));
    EXPECT_FALSE(hasTable(u"BANK"_qs));
    EXPECT_FALSE(hasTable(u"TAXWK"_qs));
    EXPECT_EQ(rowsOf(u"SALES"_qs), 1);

    boxes.clear();
    boxes.answer(button::Yes);
    {
        ScopedRunEnv env{Installation(home)};
        EXPECT_EQ(start(env), StartupOrder::Outcome::Finished);
    }
    // Only the last message is compared, since the update may report other things on its way. The
    // row counts after it show that the existing tables came through with their content.
    EXPECT_EQ(messages().last(), u"資料結構更新完成"_qs);
    EXPECT_TRUE(hasTable(u"BANK"_qs));
    EXPECT_TRUE(hasTable(u"TAXWK"_qs));
    EXPECT_EQ(rowsOf(u"SALES"_qs), 1);
    EXPECT_EQ(rowsOf(u"DEPT"_qs), 1);

    boxes.clear();
    // A third start shows no box at all: the tables just added are no longer counted as missing,
    // and the update left nothing to ask about.
    ScopedRunEnv env{Installation(home)};
    EXPECT_EQ(start(env), StartupOrder::Outcome::Finished);
    EXPECT_TRUE(boxes.shown().isEmpty()) << messages().join(u'|').toStdString();
}

// --generate builds only where there is no database, and records the
// version as a fresh start does: the next start asks nothing. A database
// with rows (or one that cannot be read) is refused and kept as it was.
TEST_P(StartDatabase, GenerateBuildsOnlyWhereThereIsNoDatabase)
{
    QString message;
    {
        ScopedRunEnv env{Installation(home)};
        // The hook writes the new store to the installation. storeVersion() is deliberately not
        // called in this test, so the silent start that follows shows that generating recorded the
        // version itself.
        env.freshStore = [](RunEnv &e) { e.saveStore(RunEnv::Writer::Program); };
        EXPECT_EQ(shell::generateDatabase(env, settings, {}, &message), GenerateOutcome::Built) << message.toStdString();
    }
    EXPECT_EQ(rowsOf(u"SALES"_qs), 0);
    {
        ScopedRunEnv env{Installation(home)};
        EXPECT_EQ(start(env), StartupOrder::Outcome::Finished);
    }
    EXPECT_TRUE(boxes.shown().isEmpty()) << messages().join(u'|').toStdString();

    auto db = Database::open(settings);
    ASSERT_GT(db->insertRow(u"SALES", {{"salesno", "A001"}}), 0);
    // Closes the connection, so that the refusal is due to the row in the database and not to a
    // file still held open here.
    db.reset();
    {
        ScopedRunEnv env{Installation(home)};
        EXPECT_EQ(shell::generateDatabase(env, settings, {}, &message), GenerateOutcome::Refused);
    }
    EXPECT_TRUE(message.contains(u"已有資料庫,--generate 不會取代它"_qs)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"structure update"_qs));
    EXPECT_EQ(rowsOf(u"SALES"_qs), 1);
    // On SQLite this shows that the refusal comes before a bak copy is made, not after one.
    EXPECT_FALSE(QFileInfo::exists(home + u"/bak/zq.db"_qs));
}

INSTANTIATE_TEST_SUITE_P(Backends, StartDatabase, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return info.param == Backend::Sqlite ? "Sqlite" : "Postgres"; });

} // namespace
