#include "database/tablesave.h"
#include "runtime/decimal.h"
#include "testsupport/tablefixture.h"

using namespace qevra;
using namespace qevra::db;

namespace {

class Statements : public qevra::db::test::EmpStore {
protected:
    void fill() override
    {
        db->resetStatements();
    }
    static StatementCounts counts(qint64 select, qint64 insert, qint64 update, qint64 del, qint64 other)
    {
        return {select, insert, update, del, other};
    }
    // Reads every row once and writes each back in one save: the statements
    // a batch over `n` employees issues.
    StatementCounts batch(int n)
    {
        db->exec(QStringLiteral("DELETE FROM \"EMP\""));
        for (int i = 0; i < n; ++i)
            db->insertRow(u"EMP", {{"salesno", QStringLiteral("E%1").arg(i)}, {"amount", i}});
        db->resetStatements();
        auto all = db->selectTable(u"EMP", u"empn");
        EXPECT_TRUE(all);
        all->buffering = Buffering::Table;
        for (all->first(); !all->eof(); all->skip())
            all->setValue(u"amount", QVariant::fromValue(all->value(u"amount").value<Decimal>() + Decimal(1)));
        EXPECT_TRUE(saveAll(*db, {&*all}, WriteMode::Forced)[0]) << db->lastError().toStdString();
        return db->statements();
    }
};

} // namespace

TEST_P(Statements, EachCallCountsByKindUntilReset)
{
    EXPECT_EQ(db->statements(), StatementCounts{});
    const qint64 a = db->insertRow(u"EMP", {{"salesno", "A1"}});
    db->insertRow(u"EMP", {{"salesno", "A2"}});
    ASSERT_TRUE(db->updateRow(u"EMP", a, {{"name", "Amy"}}));
    ASSERT_TRUE(db->selectTable(u"EMP"));
    ASSERT_TRUE(db->query(QStringLiteral("  with t as (select 1 as n) select n from t")));
    ASSERT_TRUE(db->deleteRow(u"EMP", a));
    EXPECT_EQ(db->statements(), counts(2, 2, 1, 1, 0));
    EXPECT_EQ(db->statements().total(), 6);

    // A failing statement was issued all the same; DDL and transaction control are "other".
    EXPECT_FALSE(db->exec(QStringLiteral("SELECT nosuchcolumn FROM \"EMP\"")));
    ASSERT_TRUE(db->transaction());
    ASSERT_TRUE(db->transaction()); // nested: nothing reaches the server
    ASSERT_TRUE(db->commit());
    ASSERT_TRUE(db->commit());
    ASSERT_TRUE(db->exec(QStringLiteral("CREATE INDEX \"EMP__x\" ON \"EMP\" (\"kind\")")));
    EXPECT_EQ(db->statements(), counts(3, 2, 1, 1, 3));

    db->resetStatements();
    EXPECT_EQ(db->statements(), StatementCounts{});
    // Each station counts its own.
    Database *other = station();
    other->selectTable(u"EMP");
    EXPECT_EQ(db->statements().total(), 0);
    EXPECT_EQ(other->statements().select, 1);
}

TEST_P(Statements, BufferedSaveCountsItsOwnStatements)
{
    db->insertRow(u"EMP", {{"salesno", "A1"}});
    db->insertRow(u"EMP", {{"salesno", "A2"}});
    auto c = db->selectTable(u"EMP");
    c->buffering = Buffering::Table;
    db->resetStatements();
    c->first();
    c->setValue(u"name", QStringLiteral("Amy"));
    c->skip();
    c->markDeleted();
    c->appendBlank();
    c->setValue(u"salesno", QStringLiteral("A3"));
    ASSERT_TRUE(tableUpdate(*db, *c, WriteMode::Unforced)) << db->lastError().toStdString();
    // BEGIN, the update, the delete, the insert, COMMIT
    EXPECT_EQ(db->statements(), counts(0, 1, 1, 1, 2));
}

// What batch tests show with the counter: one read, and the forced writes of
// the changed rows in multi-row statements, however many employees the
// batch covers.
TEST_P(Statements, ABatchIssuesOneReadWhateverTheSelection)
{
    const StatementCounts ten = batch(10);
    const StatementCounts hundred = batch(100);
    EXPECT_EQ(ten.select, 1);
    EXPECT_EQ(hundred.select, 1);
    EXPECT_EQ(hundred.update, 1);
    EXPECT_EQ(hundred.update, ten.update);
    EXPECT_EQ(hundred.other, ten.other);
}

QEVRA_BOTH_BACKENDS(Statements);
