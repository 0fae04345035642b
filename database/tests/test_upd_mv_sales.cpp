/*
 * Runs upd_mv_sales over small SALES and PAYMV tables and checks the names left in PAYMV, the
 * messages shown and the locks given back. The first call is made while a second station holds
 * PAYMV and must fail; after the release the same call must succeed. The scripted message boxes
 * are cleared in between, so each call is held to exactly one message.
 */
#include "database/catalogue.h"
#include "database/upd_mv_sales.h"
#include "runtime/msgbox.h"
#include "tablefixture.h"

using namespace qevra;
using namespace qevra::db;

class UpdMvSales : public qevra::db::test::Store {};

TEST_P(UpdMvSales, NamesFromTheEmployeesBlankForTheGone)
{
    ScopedScriptedMessages boxes;
    ASSERT_TRUE(db->createTable(*findTable(u"SALES")));
    ASSERT_TRUE(db->createTable(*findTable(u"PAYMV")));
    const QString longName = QStringLiteral("陳") + QString(29, u'A'); // 31 bytes
    ASSERT_NE(db->insertRow(u"SALES", {{QStringLiteral("salesno"), QStringLiteral("E001")},
                                       {QStringLiteral("salesname"), longName}}), 0);
    ASSERT_NE(db->insertRow(u"PAYMV", {{QStringLiteral("tradeno"), QStringLiteral("M1")},
                                       {QStringLiteral("salesno"), QStringLiteral("E001")},
                                       {QStringLiteral("salesname"), QStringLiteral("old")}}), 0);
    // E404 has no row in SALES, so its old name has to give way to an empty one.
    ASSERT_NE(db->insertRow(u"PAYMV", {{QStringLiteral("tradeno"), QStringLiteral("M2")},
                                       {QStringLiteral("salesno"), QStringLiteral("E404")},
                                       {QStringLiteral("salesname"), QStringLiteral("gone")}}), 0);

    // another station holding PAYMV open keeps the repair out
    Database *other = station();
    ASSERT_TRUE(other->locks().openShared(QStringLiteral("PAYMV")));
    EXPECT_FALSE(upd_mv_sales(*db));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().message, QStringLiteral("檔案使用中(PAYMV)"));
    other->locks().closeTable(QStringLiteral("PAYMV"));
    boxes.clear();

    ASSERT_TRUE(upd_mv_sales(*db));
    auto orders = db->selectTable(u"PAYMV");
    orders->first();
    // 陳 counts as two bytes, so 2 + 18 = 20 of the 31 bytes arrive.
    EXPECT_EQ(orders->text(u"salesname"), QStringLiteral("陳") + QString(18, u'A'));
    orders->skip();
    EXPECT_EQ(orders->text(u"salesname"), QString());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().message, QStringLiteral("員工名稱更新完成"));
    // the tables are free again
    EXPECT_TRUE(other->locks().openExclusive(QStringLiteral("SALES")));
}

QEVRA_BOTH_BACKENDS(UpdMvSales);
