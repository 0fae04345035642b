// The demo restaurant screen put together: goods ordered through the panel,
// tables drawn. QEVRA_TOUCH_SCREENSHOT=<file.png> saves a picture of it.
#include "touch/tests/demohost.h"
#include <QPixmap>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::touch;
using namespace qevra::touch::test;

// Runs on the local database alone and checks the order's totals and the table captions before
// drawing the screen.
TEST(DemoScreen, OrdersAndDraws)
{
    // Declared before the host, so it is destroyed after it; the host works on the database held
    // here.
    SalesDatabases dbs;
    ASSERT_TRUE(dbs.open(false));
    ASSERT_TRUE(seedMenu(*dbs.local, TableNames::Local));
    struct T {
        int key;
        const char *no, *name, *state, *intime;
        int people, amount, tbtype;
    };
    const T tables[] = {{1, "A01", "", "用餐中", "11:20", 4, 1000, 0},  {2, "A02", "", "", "", 0, 0, 99},
                        {3, "A03", "", "已結帳", "10:50", 2, 360, 30}, {4, "A05", "包廂", "保留中", "", 0, 0, 20},
                        {5, "A06", "", "用餐中", "11:45", 6, 2400, 0}, {6, "A07", "", "", "", 0, 0, 99}};
    // insertRow gives 0 on failure, which ends the test here. Only the first table gets prncond 1.
    for (const T &t : tables)
        ASSERT_NE(dbs.local->insertRow(u"tstable", {{u"areano"_qs, u"A"_qs}, {u"pkno"_qs, t.key},
                                                    {u"line_no"_qs, t.key}, {u"tableno"_qs, QString::fromLatin1(t.no)},
                                                    {u"tablename"_qs, QString::fromUtf8(t.name)},
                                                    {u"nowcond"_qs, QString::fromUtf8(t.state)},
                                                    {u"intime"_qs, QString::fromLatin1(t.intime)},
                                                    {u"inpeople"_qs, t.people}, {u"tamount"_qs, t.amount},
                                                    {u"usetime"_qs, 90}, {u"tbtype"_qs, t.tbtype},
                                                    {u"prncond"_qs, t.key == 1 ? 1 : 0}}),
                  0);
    DemoHost host(*dbs.local, nullptr);
    host.settingsStore.set(u'7', 258, u"00010"_qs);
    host.settingsStore.set(u'7', 340, u"1"_qs);
    // At 12:30 A01 has been in for 70 minutes, A03 for 100 and A06 for 45, each with a usetime of
    // 90.
    host.time = QTime(12, 30);
    host.resize(1280, 800);
    host.showMenus();
    ASSERT_TRUE(host.showGoods(u"M1"_qs, 1));
    ASSERT_TRUE(host.loadTables(u"A"_qs));
    // Set ahead of the touches, so the invoice kind is in place when the totals are worked out.
    host.setField(Field::InvoiceKind, u"三聯"_qs);
    // Button 1 is touched twice, so four touches on three buttons give the quantity total of 4.
    for (int b : {1, 1, 4, 8})
        ASSERT_TRUE(host.goodsButton(b)->touch());
    EXPECT_EQ(host.field(Field::Amount), u"480"_qs);
    // 504 is the amount of 480 plus 24, which is 5% of it.
    EXPECT_EQ(host.field(Field::Total), u"504"_qs);
    EXPECT_EQ(host.field(Field::QuantityTotal), u"4"_qs);
    // A01 is stored with 1000 but shows 1100, a tenth more, while A03 shows its stored 360
    // unchanged.
    EXPECT_EQ(host.find(1)->tbinpno, u"4人$1100"_qs);
    EXPECT_EQ(host.find(3)->tbinpno, u"2人$360"_qs);
    host.show();
    const QPixmap shot = host.grab();
    EXPECT_FALSE(shot.isNull());
    const QString path = qEnvironmentVariable("QEVRA_TOUCH_SCREENSHOT");
    // With the variable unset or empty no file is written. The image format follows the file's
    // suffix, so an unknown suffix fails the check.
    if (!path.isEmpty()) {
        EXPECT_TRUE(shot.save(path));
    }
}
