// A number that overflowed in the computation that made it is never stored,
// neither as a wrapped value nor as 0.
#include "database/tests/tablefixture.h"
#include "runtime/decimal.h"

using namespace qevra;
using namespace qevra::db;
using qevra::db::test::Store;

namespace {

class TableOverflow : public Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
        if (!HasFailure() && !IsSkipped())
            makeTable(qevra::db::test::empTable());
    }
};

TEST_P(TableOverflow, AnOverflowedNumberFailsTheWriteNamingTheField)
{
    const Decimal overflowed = Decimal::fromString(u"100000000000000000000") * Decimal::fromString(u"100000000000000000000");
    ASSERT_FALSE(overflowed.isValid());
    const QVariant bad = QVariant::fromValue(overflowed);

    for (const char *field : {"amount", "kind"}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(db->insertRow(u"EMP", {{"salesno", "A001"}, {QString::fromLatin1(field), bad}}), 0);
        EXPECT_TRUE(db->lastError().contains(QStringLiteral("EMP.") + QString::fromLatin1(field)))
            << db->lastError().toStdString();
    }
    EXPECT_EQ(db->selectTable(u"EMP")->rowCount(), 0);

    const qint64 id = db->insertRow(u"EMP", {{"salesno", "A002"}, {"amount", 120}});
    ASSERT_GT(id, 0) << db->lastError().toStdString();
    EXPECT_FALSE(db->updateRow(u"EMP", id, {{"amount", bad}}));
    EXPECT_EQ(db->lastError(), QStringLiteral("number overflowed for EMP.amount"));
    auto c = db->selectTable(u"EMP");
    ASSERT_TRUE(c);
    EXPECT_EQ(Decimal::fromVariant(c->value(u"amount")), Decimal(120));

    // A cursor refuses it too, so a buffered save never carries it.
    EXPECT_FALSE(c->setValue(c->columnIndex(u"amount"), bad));
    EXPECT_EQ(Decimal::fromVariant(c->value(u"amount")), Decimal(120));
}

QEVRA_BOTH_BACKENDS(TableOverflow);

} // namespace
