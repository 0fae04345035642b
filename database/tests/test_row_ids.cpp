// What a save relies on in the store: row ids are never reused (a forced
// write of a row another station deleted finds no row, even when that station
// has added one since), and a commit on SQLite reaches the disk before it is
// reported.
#include "database/generator.h"
#include "database/tablesave.h"
#include "database/tests/tablefixture.h"

using namespace qevra;
using namespace qevra::db;

namespace {

class RowIds : public qevra::db::test::EmpStore {
protected:
    void fill() override
    {
        for (const char *no : {"Y1", "Y2"})
            ASSERT_GT(db->insertRow(u"EMP", {{"salesno", no}, {"name", "原值"}}), 0);
        other = station();
        ASSERT_TRUE(other);
    }
    // Station A's buffered cursor on the last row, Y2.
    Cursor readY2()
    {
        auto c = db->selectTable(u"EMP", u"empn");
        EXPECT_TRUE(c);
        c->buffering = Buffering::Table;
        c->last();
        EXPECT_EQ(c->text(u"salesno"), u"Y2"_qs);
        return std::move(*c);
    }
    // Station B deletes Y2 and adds Z9.
    qint64 replaceY2WithZ9()
    {
        auto c = other->selectTable(u"EMP", {}, {{u"salesno"_qs, u"="_qs, u"Y2"_qs}});
        EXPECT_TRUE(c && c->rowCount() == 1);
        EXPECT_TRUE(other->deleteRow(u"EMP", c->recno()));
        return other->insertRow(u"EMP", {{"salesno", "Z9"}, {"name", "新人"}});
    }
    QString nameOf(const char *no)
    {
        auto c = db->selectTable(u"EMP", {}, {{u"salesno"_qs, u"="_qs, QString::fromLatin1(no)}});
        return c && c->rowCount() == 1 ? c->text(u"name") : QStringLiteral("<%1 rows>").arg(c ? c->rowCount() : -1);
    }
    Database *other = nullptr;
};

TEST_P(RowIds, ForcedEditOfARowDeletedElsewhereFailsAndLeavesTheNewRowAlone)
{
    Cursor a = readY2();
    const qint64 y2 = a.recno();
    const qint64 z9 = replaceY2WithZ9();
    ASSERT_GT(z9, 0);
    EXPECT_NE(z9, y2);

    a.setValue(u"name", u"A改的"_qs);
    EXPECT_FALSE(tableUpdate(*db, a, WriteMode::Forced));
    EXPECT_EQ(nameOf("Z9"), u"新人"_qs);
}

TEST_P(RowIds, ForcedDeleteOfARowDeletedElsewhereLeavesTheNewRowAlone)
{
    Cursor a = readY2();
    ASSERT_GT(replaceY2WithZ9(), 0);
    ASSERT_TRUE(a.markDeleted());
    tableUpdate(*db, a, WriteMode::Forced);
    EXPECT_EQ(nameOf("Z9"), u"新人"_qs);
    EXPECT_EQ(nameOf("Y1"), u"原值"_qs);
}

// A database made before ids were kept gets them at its next structure update;
// the generator's tables have them from the start.
TEST_P(RowIds, TheGeneratorsTablesNeverReuseAnId)
{
    ASSERT_TRUE(_index(*db)) << db->lastError().toStdString();
    for (const char *no : {"A1", "A2"})
        ASSERT_GT(db->insertRow(u"SALES", {{"salesno", no}}), 0);
    auto c = db->selectTable(u"SALES", {}, {{u"salesno"_qs, u"="_qs, u"A2"_qs}});
    ASSERT_TRUE(c && c->rowCount() == 1);
    const qint64 last = c->recno();
    ASSERT_TRUE(db->deleteRow(u"SALES", last));
    EXPECT_GT(db->insertRow(u"SALES", {{"salesno", "A3"}}), last);
}

TEST(SqliteDurability, EveryCommitIsSyncedToTheDisk)
{
    auto db = Database::open(ConnectionSettings::sqlite(qevra::test::freshDir(QStringLiteral("sync")) + QStringLiteral("/zq.db")));
    ASSERT_TRUE(db);
    auto mode = db->query(QStringLiteral("PRAGMA synchronous"));
    ASSERT_TRUE(mode && mode->rowCount() == 1);
    EXPECT_EQ(mode->value(0).toInt(), 2); // FULL
    auto journal = db->query(QStringLiteral("PRAGMA journal_mode"));
    ASSERT_TRUE(journal && journal->rowCount() == 1);
    EXPECT_EQ(journal->value(0).toString(), u"wal"_qs);
}

} // namespace

QEVRA_BOTH_BACKENDS(RowIds);
