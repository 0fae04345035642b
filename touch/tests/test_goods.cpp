// The goods button of the restaurant menu, driven through the demo host on
// the local sales database, and in server mode on PostgreSQL.
#include "database/catalogue.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"
#include "touch/tests/demohost.h"
#include "touch/totals.h"
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::touch;
using namespace qevra::touch::test;

namespace {

// Each test gets its own seeded local database, a demo host with no server, and a record of the
// messages that came up. The host is built on *dbs.local, and members are destroyed in reverse
// order of declaration, so dbs has to stay declared ahead of host.
class GoodsButtonTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may use host without
    // checking it.
    void SetUp() override
    {
        ASSERT_TRUE(dbs.open(false)) << dbs.error.toStdString();
        ASSERT_TRUE(seedMenu(*dbs.local, TableNames::Local));
        host = std::make_unique<DemoHost>(*dbs.local, nullptr);
    }
    // Takes the dish's code and name from its menu row, so a test names only the key. The row is
    // used unchecked: the key must be one seeded under menu M1. The price is the one the button
    // carries, not the one in the row, and "0" leaves the price to be found by the touch.
    GoodsItem item(int key, const char *price = "0")
    {
        auto row = host->data().select(u"tsmmg", {{u"tsmno"_qs, u"="_qs, u"M1"_qs}, {u"pkno"_qs, u"="_qs, key}});
        return {row->text(u"goodno"), row->text(u"goodname2"), d(price), u"M1"_qs, 1, key};
    }
    // Finds the dish through selectTable, then writes the given columns by record number, leaving
    // its other columns as seeded. A failed ASSERT returns from this helper only; the calling test
    // goes on.
    void setItem(int key, const QVariantMap &values)
    {
        auto row = dbs.local->selectTable(u"tsmmg", {}, {{u"tsmno"_qs, u"="_qs, u"M1"_qs}, {u"pkno"_qs, u"="_qs, key}});
        ASSERT_TRUE(dbs.local->updateRow(u"tsmmg", row->recno(), values));
    }
    // insertRow answers 0 on failure, and the database's last error is then put in the test
    // output. Table names here are the local ones, without the server's prefix.
    void add(const char *table, const QVariantMap &values)
    {
        ASSERT_NE(dbs.local->insertRow(QString::fromLatin1(table), values), 0) << dbs.local->lastError().toStdString();
    }
    SalesDatabases dbs;
    std::unique_ptr<DemoHost> host;
    ScopedScriptedMessages messages;
};

} // namespace

TEST(SalesTables, StayOutOfThePayrollCatalogue)
{
    // The names are taken before the sales databases are opened, so a table added by open itself
    // would show as a difference, not only one added by registerSalesTables.
    QStringList before;
    for (const db::TableSpec *t : db::applicationTables())
        before << QString::fromLatin1(t->name);
    SalesDatabases dbs;
    ASSERT_TRUE(dbs.open(false));
    registerSalesTables(*dbs.local, TableNames::Local);
    QStringList after;
    for (const db::TableSpec *t : db::applicationTables())
        after << QString::fromLatin1(t->name);
    EXPECT_EQ(before, after);
    for (const char *t : {"tsmmg", "goods", "tstable", "scr2_data"})
        EXPECT_EQ(db::findTable(QString::fromLatin1(t)), nullptr) << t;
    // The rest days are the attendance table's; the sales database holds its own copy.
    EXPECT_NE(db::findTable(u"HOLITEM"), nullptr);
    // Another station's database knows nothing of them.
    auto other = db::Database::open(db::ConnectionSettings::sqlite(qevra::test::freshDir() + u"/zq.db"_qs));
    // The definitions belong to the one database they were registered on: a second database opened
    // in the same process does not get them.
    EXPECT_FALSE(other->tableDef(u"tsmmg"));
    EXPECT_TRUE(dbs.local->tableDef(u"tsmmg"));
    EXPECT_EQ(serverName(u"tsmmg"), u"qb_tsmmg"_qs);
    EXPECT_EQ(serverName(u"goods"), u"jq_goods"_qs);
    EXPECT_EQ(serverName(u"holitem"), u"zq_holitem"_qs);
    // Not each sales table gets a prefix on the server: this one keeps its name, while the three
    // above take qb_, jq_ and zq_.
    EXPECT_EQ(serverName(u"scr2_datai"), u"scr2_datai"_qs);
}

TEST_F(GoodsButtonTest, OrdersALineWithKeysTotalsAndGrid)
{
    // The counters start at unequal values above zero, so the keys can be told from each other and
    // from the line number: the first line gets pkno 4 + 1 = 5, bpkno 2 + 1 = 3 and line_no 1.
    host->saleData.header.imaxno = 4;
    host->saleData.header.bmaxno = 2;
    host->setActiveRow(3);
    ASSERT_TRUE(GoodsTouch(*host).run(item(1)));
    ASSERT_EQ(host->saleData.lines.size(), 1);
    const SaleLine &l = host->saleData.lines[0];
    EXPECT_EQ(l.goodname2, u"牛肉麵"_qs);
    EXPECT_EQ(l.goodno, u"N001"_qs);
    EXPECT_EQ(l.pkno, Decimal(5));
    EXPECT_EQ(l.bpkno, Decimal(3));
    EXPECT_EQ(l.line_no, Decimal(1));
    EXPECT_EQ(l.saleprice, Decimal(120));
    EXPECT_EQ(l.cost, Decimal(30)); // the menu's cost over the goods'
    EXPECT_EQ(l.tsmno, u"M1"_qs);
    EXPECT_EQ(host->field(Field::Amount), u"120"_qs);
    EXPECT_EQ(host->field(Field::Total), u"120"_qs);
    EXPECT_EQ(host->field(Field::LineCount), u"1"_qs);
    EXPECT_EQ(host->field(Field::ItemName), u"牛肉麵"_qs);
    EXPECT_EQ(host->activeRow(), 4);

    // Triplicate invoice at the fixed rate 5 unless 4/235 is "!".
    host->setField(Field::InvoiceKind, u"三聯"_qs);
    // A rate other than 5 shows which one was used. Two lines make 120 + 60 = 180; at the fixed 5
    // the total is 189, at the header's 10 it would be 198.
    host->saleData.header.taxrate = 10;
    ASSERT_TRUE(GoodsTouch(*host).run(item(2)));
    EXPECT_EQ(host->field(Field::Amount), u"180"_qs);
    EXPECT_EQ(host->field(Field::Total), u"189"_qs);
    host->settingsStore.set(u'4', 235, u"!"_qs);
    ASSERT_TRUE(GoodsTouch(*host).run(item(2)));
    // Now the header's rate counts: 120 + 60 + 60 = 240, and 10 % on top gives 264. The fixed rate
    // would have given 252.
    EXPECT_EQ(host->field(Field::Total), u"264"_qs);
    EXPECT_EQ(host->saleData.lines[2].line_no, Decimal(3));
    // Three lines were written since the counter stood at 4, so it ends at 7.
    EXPECT_EQ(host->saleData.header.imaxno, Decimal(7));
}

TEST_F(GoodsButtonTest, StoppedDishEmptyNameAndMissingGoods)
{
    ASSERT_FALSE(GoodsTouch(*host).run(item(9)));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].message, u"此商品已停售"_qs);
    EXPECT_TRUE(host->saleData.lines.isEmpty());
    // A stopped dish is turned away before a key is taken. The timed sale further down differs:
    // there the counter has already gone up when the dish is refused.
    EXPECT_EQ(host->saleData.header.imaxno, Decimal(0));

    // An item with nothing in it counts as handled: run answers true and writes no line. True
    // alone is therefore no proof of an order, and the lines have to be looked at too.
    EXPECT_TRUE(GoodsTouch(*host).run(GoodsItem{}));
    EXPECT_TRUE(host->saleData.lines.isEmpty());

    // No goods row and price 0: the line at price 0. A code made to widen
    // the query finds nothing.
    ASSERT_TRUE(GoodsTouch(*host).run({u"1' OR '1'='1"_qs, u"特餐"_qs, 0, u"M9"_qs, 1, 1}));
    EXPECT_EQ(host->saleData.lines[0].saleprice, Decimal(0));
    auto rows = host->data().select(u"goods", {{u"goodno"_qs, u"="_qs, u"1' OR '1'='1"_qs}});
    // The result has to exist and be empty. Without this check a read that failed could be taken
    // for one that matched nothing.
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rowCount(), 0);
}

TEST_F(GoodsButtonTest, CustomerRateThenAPromotionReplacesIt)
{
    host->settingsStore.set(u'8', 317, u"1"_qs);
    // The blanks around the number are deliberate: the customer's rate must still be found.
    host->setField(Field::CustomerNo, u" C01 "_qs);
    ASSERT_TRUE(GoodsTouch(*host).run(item(1, "100")));
    EXPECT_EQ(host->saleData.lines[0].saleprice, Decimal(90));
    // saleprice2 keeps the price before the customer's discount, 100, while saleprice carries the
    // discounted 100 x 90 % = 90.
    EXPECT_EQ(host->saleData.lines[0].saleprice2, Decimal(100));

    // A time-limited sale at 90 %, then a time-limited promotion at 80 %.
    host->settingsStore.set(u'8', 362, u"11"_qs);
    // Shared by both rows, for dish 1 from 11:00 to 14:00 throughout December 2026. 8/362 gets two
    // characters here, for promotion3 and promotion1 together; the day-rule test sets 8/363 alone
    // for promotion1.
    const QVariantMap window{{u"tsmno"_qs, u"M1"_qs}, {u"gpkno"_qs, 1}, {u"begdate"_qs, QDate(2026, 12, 1)},
                             {u"enddate"_qs, QDate(2026, 12, 31)}, {u"beghour"_qs, u"11"_qs},
                             {u"begmin"_qs, u"00"_qs}, {u"endhour"_qs, u"14"_qs}, {u"endmin"_qs, u"00"_qs}};
    // Two separate copies of the window, so each row gets a percentage of its own.
    QVariantMap sale = window, promo = window;
    sale.insert(u"promdis"_qs, dv("90"));
    promo.insert(u"promdis"_qs, dv("80"));
    add("promotion3", sale);
    add("promotion1", promo);
    ASSERT_TRUE(GoodsTouch(*host).run(item(1, "100")));
    const SaleLine &l = host->saleData.lines[1];
    // The two timed rates are applied one on the other: 100 x 90 % = 90, then 90 x 80 % = 72. The
    // customer's 90 % is left out, or the price would be 64.8, and both price fields hold the 72.
    EXPECT_EQ(l.saleprice2, Decimal(72));
    EXPECT_EQ(l.saleprice, Decimal(72));
    EXPECT_EQ(l.okind, u"促"_qs);

    // Outside the sale's window: refused, the line is gone, the counters stay raised.
    host->time = QTime(15, 0);
    // Read before the touch, because a refused dish still uses up a key: the counter must end one
    // higher although no line stays. Code that reads the counter cannot take it for the number of
    // lines.
    const Decimal keys = host->saleData.header.imaxno;
    ASSERT_FALSE(messages.shown().size());
    // Refused by the sale window, yet run answers true, unlike the stopped dish, which answers
    // false. The message and the unchanged line count are what show the refusal.
    EXPECT_TRUE(GoodsTouch(*host).run(item(1, "100")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].message, u"此商品為限時銷售"_qs);
    EXPECT_EQ(host->saleData.lines.size(), 2);
    EXPECT_EQ(host->saleData.header.imaxno, keys + 1);
}

TEST_F(GoodsButtonTest, DayRulesOfTheTimedPromotion)
{
    host->settingsStore.set(u'8', 363, u"1"_qs);
    // The window covers the whole day, so the day columns alone decide the outcome. The fixed
    // promprice of 50 differs from the dish's usual 60, which shows whether the promotion was
    // used.
    QVariantMap promo{{u"tsmno"_qs, u"M1"_qs}, {u"gpkno"_qs, 2}, {u"begdate"_qs, QDate(2026, 12, 1)},
                      {u"enddate"_qs, QDate(2026, 12, 31)}, {u"beghour"_qs, u"00"_qs}, {u"begmin"_qs, u"00"_qs},
                      {u"endhour"_qs, u"23"_qs}, {u"endmin"_qs, u"59"_qs}, {u"promprice"_qs, dv("50")},
                      {u"day10"_qs, 1}};
    add("promotion1", promo);
    // Only day10: refused while the window is open.
    EXPECT_TRUE(GoodsTouch(*host).run(item(2)));
    // value(0) gives an empty message when none came up, so the comparison fails cleanly instead
    // of reading past the end of the list.
    EXPECT_EQ(messages.shown().value(0).message, u"此商品為限時促銷"_qs);
    EXPECT_TRUE(host->saleData.lines.isEmpty());

    // Saturday flagged (26 Dec 2026 is a Saturday): the price applies.
    dbs.local->exec(u"UPDATE \"promotion1\" SET \"day6\"=1"_qs);
    // The update left day10 at 1, so a matching weekday is enough for the price even with day10
    // still set.
    EXPECT_TRUE(GoodsTouch(*host).run(item(2)));
    EXPECT_EQ(host->saleData.lines.value(0).saleprice, Decimal(50));

    // Not on rest days, and today is one.
    dbs.local->exec(u"UPDATE \"promotion1\" SET \"day8\"=1, \"day10\"=0"_qs);
    add("holitem", {{u"hmonth"_qs, u"202612"_qs}, {u"holdate"_qs, QDate(2026, 12, 26)}});
    // On a rest day the promotion is passed over and the dish is not refused: the line is written
    // at its usual 60.
    EXPECT_TRUE(GoodsTouch(*host).run(item(2)));
    EXPECT_EQ(host->saleData.lines.value(1).saleprice, Decimal(60));
}

TEST_F(GoodsButtonTest, SizesTastesAndCancelledChoices)
{
    // A sizeqty above zero makes the touch ask for a size. No onSizeTaste is set yet, so the first
    // touch gets an unconfirmed choice.
    setItem(3, {{u"sizeqty"_qs, 2}});
    // Closed without confirming: cancelled, nothing written.
    EXPECT_FALSE(GoodsTouch(*host).run(item(3)));
    EXPECT_TRUE(host->saleData.lines.isEmpty());
    // The key is taken only after the choice is confirmed, so a cancelled chooser leaves the
    // counter at 0.
    EXPECT_EQ(host->saleData.header.imaxno, Decimal(0));
    ASSERT_EQ(host->requests.size(), 1);
    EXPECT_EQ(host->requests[0].tasteSource, u"1"_qs); // the category row answered for the tastes

    host->onSizeTaste = [](const ChoiceRequest &) {
        SizeTasteChoice c;
        c.confirmed = true;
        c.sizePrice = 120;
        // A size memo is the item key alone, right-justified to ten places, with no group code
        // ahead of it.
        c.smemo = u"         2"_qs;
        c.smemon = u"大"_qs;
        // A taste entry is a comma, the group code padded to 20 bytes and the item key
        // right-justified to ten. The widths are fixed, so one blank too few would shift the key.
        c.omemo = u","_qs + cp950::padRight(u"T1", 20) + u"         1"_qs;
        c.omemon = u"辣 "_qs;
        c.oaddprice = 10;
        return c;
    };
    ASSERT_TRUE(GoodsTouch(*host).run(item(3)));
    const SaleLine &l = host->saleData.lines[0];
    // The size's price replaces the dish's own. The taste's 10 goes into saleprice only: 120 + 10
    // = 130, with saleprice2 staying at 120.
    EXPECT_EQ(l.saleprice2, Decimal(120));
    EXPECT_EQ(l.saleprice, Decimal(130));
    // Size and taste names are joined with a slash, and the blank after the taste name is trimmed
    // off.
    EXPECT_EQ(l.rem, u"大/辣"_qs);
    EXPECT_EQ(l.sizerem, u"大"_qs);
}

TEST_F(GoodsButtonTest, SetMealComponentLinesInGroupOrder)
{
    setItem(5, {{u"pakmark"_qs, 1}, {u"pakqty"_qs, 2}});
    add("tsmmgp", {{u"tsmno"_qs, u"M1"_qs}, {u"kpkno"_qs, 1}, {u"gpkno"_qs, 5}, {u"line_no"_qs, 1}, {u"gtstno"_qs, u"G1"_qs}});
    add("tsmmgp", {{u"tsmno"_qs, u"M1"_qs}, {u"kpkno"_qs, 1}, {u"gpkno"_qs, 5}, {u"line_no"_qs, 2}, {u"gtstno"_qs, u"G2"_qs}});
    add("tststgi", {{u"gtstno"_qs, u"G1"_qs}, {u"pkno"_qs, 1}, {u"line_no"_qs, 2}, {u"pkgoodname"_qs, u" 紅茶 "_qs}, {u"goodno"_qs, u"D001"_qs}});
    add("tststgi", {{u"gtstno"_qs, u"G1"_qs}, {u"pkno"_qs, 2}, {u"line_no"_qs, 1}, {u"pkgoodname"_qs, u"綠茶"_qs}, {u"goodno"_qs, u"D002"_qs}});
    add("tststgi", {{u"gtstno"_qs, u"G2"_qs}, {u"pkno"_qs, 7}, {u"line_no"_qs, 1}, {u"pkgoodname"_qs, u"小菜"_qs}, {u"goodno"_qs, u"S001"_qs}});
    // Builds a memo key as the chooser does: 20 bytes of group code, then ten places for the item
    // key.
    auto key = [](const char *g, int k) { return cp950::padRight(QString::fromLatin1(g), 20) + QString::number(k).rightJustified(10); };
    host->onSetMeal = [&](const ChoiceRequest &) {
        SetMealChoice c;
        // The memo names G2 first, and G1 against its line order, to show that the component lines
        // follow the tables and not the memo. The quantities are five places wide: 3, blank and 0.
        c.pmemo = u","_qs + key("G2", 7) + u"    3"_qs + u","_qs + key("G1", 1) + u"     "_qs + u","_qs + key("G1", 2) + u"    0"_qs;
        c.pmemon = u"套餐"_qs;
        c.paddprice = 15;
        return c;
    };
    host->settingsStore.set(u'3', 91, u"2"_qs);
    host->settingsStore.set(u'8', 390, u"1"_qs);
    ASSERT_TRUE(GoodsTouch(*host).run(item(5)));
    const auto &lines = host->saleData.lines;
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].saleprice, Decimal(110));
    QStringList names;
    for (const SaleLine &l : lines)
        names << l.goodname2;
    // The dish comes first, then its components by group line and item line, each with a leading
    // dash.
    EXPECT_EQ(names, (QStringList{u"榨菜肉絲麵"_qs, u"-綠茶"_qs, u"-紅茶"_qs, u"-小菜"_qs}));
    EXPECT_EQ(lines[3].tradeqty, Decimal(3));
    // A quantity of 0 or blank in the memo counts as 1; only the 3 of the side dish is taken as
    // given.
    EXPECT_EQ(lines[1].tradeqty, Decimal(1));
    EXPECT_EQ(lines[2].tradeqty, Decimal(1));
    // Components share the dish's bpkno, which ties them to it, but each has its own line number
    // and key. Both counters started at 0, so for these lines the two are equal.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(lines[i].okind, u"附"_qs);
        EXPECT_EQ(lines[i].bpkno, lines[0].bpkno);
        EXPECT_EQ(lines[i].line_no, Decimal(i + 1));
        EXPECT_EQ(lines[i].pkno, Decimal(i + 1));
    }
    // Only the dish counts towards the quantity; the components' 1 + 1 + 3 stay out of it.
    EXPECT_EQ(host->field(Field::QuantityTotal), u"1"_qs);
    auto detail = dbs.local->selectTable(u"scr2_datai");
    EXPECT_EQ(detail->rowCount(), 4);

    // A set meal without choice groups: cancelled without a message.
    setItem(6, {{u"pakmark"_qs, 1}, {u"pakqty"_qs, 0}});
    EXPECT_FALSE(GoodsTouch(*host).run(item(6)));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(GoodsButtonTest, QuantityPromotionCountsUnusedLines)
{
    host->settingsStore.set(u'8', 364, u"1"_qs);
    // Two of dish 2 earn one of dish 1 of menu M2. Neither a price nor a percentage is given, so
    // the add-on costs nothing.
    add("promotion2", {{u"tsmno"_qs, u"M1"_qs}, {u"gpkno"_qs, 2}, {u"begdate"_qs, QDate(2026, 1, 1)},
                       {u"enddate"_qs, QDate(2026, 12, 31)}, {u"beghour"_qs, u"00"_qs}, {u"begmin"_qs, u"00"_qs},
                       {u"endhour"_qs, u"23"_qs}, {u"endmin"_qs, u"59"_qs}, {u"tsmno2"_qs, u"M2"_qs},
                       {u"gpkno2"_qs, 1}, {u"tradeqty"_qs, 2}, {u"tradeqty2"_qs, 1}});
    QList<AddOnOffer> offers;
    // Accepts each offer with a quantity of 1 and keeps a copy, so that both the number of offers
    // and their contents can be checked.
    host->onAddOn = [&](const AddOnOffer &o) {
        offers << o;
        return AddOnChoice{true, 1};
    };
    ASSERT_TRUE(GoodsTouch(*host).run(item(2)));
    // One dish is below the threshold of 2, so no offer is made.
    EXPECT_TRUE(offers.isEmpty());
    ASSERT_TRUE(GoodsTouch(*host).run(item(2)));
    ASSERT_EQ(offers.size(), 1);
    EXPECT_EQ(offers[0].countedQty, Decimal(2));
    EXPECT_EQ(offers[0].maxQty, Decimal(1));
    EXPECT_EQ(offers[0].goodname, u"紅茶"_qs);
    const auto &lines = host->saleData.lines;
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2].goodname2, u"紅茶"_qs);
    EXPECT_EQ(lines[2].saleprice, Decimal(0)); // both prices 0: free, still a promotion line
    EXPECT_EQ(lines[2].okind, u"促"_qs);
    // Both lines that earned the add-on are marked with "Y". The mark keeps them out of the next
    // count, so a third dish starts again at 1.
    EXPECT_EQ(lines[0].gnote15, u"Y"_qs);
    EXPECT_EQ(lines[1].gnote15, u"Y"_qs);
    ASSERT_TRUE(GoodsTouch(*host).run(item(2)));
    EXPECT_EQ(offers.size(), 1); // the used lines no longer count
}

TEST_F(GoodsButtonTest, PoleDisplayAndSecondScreen)
{
    host->settingsStore.set(u'3', 91, u"1"_qs);
    ASSERT_TRUE(GoodsTouch(*host).run(item(1)));
    // The name, the quantity 1, then the price and the sums, which are all 120 as this is the
    // first line. The display must get one form feed and this layout, no more, and its port must
    // be closed again afterwards.
    pole::Values v{u"牛肉麵"_qs, 1, 120, 120, 120};
    EXPECT_EQ(host->pole.sent, QByteArray(1, '\f') + pole::layoutA(v, 30, {}));
    EXPECT_FALSE(host->pole.isOpen());

    // A display that does not open: nothing sent, the totals still shown.
    host->pole.sent.clear();
    host->pole.failOpen = true;
    ASSERT_TRUE(GoodsTouch(*host).run(item(2)));
    EXPECT_TRUE(host->pole.sent.isEmpty());
    EXPECT_EQ(host->field(Field::Amount), u"180"_qs);

    // The eight-digit display on the host's open port.
    host->settingsStore.set(u'8', 396, u"2"_qs);
    // The host opens this port itself before the touch; the pole display above is closed again
    // after each touch.
    host->price.open();
    ASSERT_TRUE(GoodsTouch(*host).run(item(2)));
    // Without 0/171 the price of the line just ordered is sent, 60, and not the sum so far.
    EXPECT_EQ(host->price.sent, QByteArray("\x1bQA" "60\r\x1bs1"));
    host->price.sent.clear();
    host->settingsStore.set(u'0', 171, u"1"_qs);
    ASSERT_TRUE(GoodsTouch(*host).run(item(2)));
    // With 0/171 at "1" the running amount is sent instead: 120 + 60 x 3 = 300. The closing code
    // changes from s1 to s2 with it.
    EXPECT_EQ(host->price.sent, QByteArray("\x1bQA" "300\r\x1bs2"));

    host->settingsStore.set(u'3', 91, u"2"_qs);
    // The touch is given one existing row to fill; the texts and sums below are read back from it.
    ASSERT_NE(dbs.local->insertRow(u"scr2_data", {{u"autoexit"_qs, 0}}), 0);
    ASSERT_TRUE(GoodsTouch(*host).run(item(1)));
    auto s = dbs.local->selectTable(u"scr2_data");
    s->first();
    EXPECT_EQ(s->text(u"scr_line1"), u"牛肉麵"_qs);
    EXPECT_EQ(s->text(u"scr_line2"), u"1 X 120=120"_qs);
    // Five lines have been ordered in this test, 120 + 60 + 60 + 60 + 120, which gives the amount
    // of 420.
    EXPECT_EQ(s->value(u"itemcount").toInt(), 5);
    EXPECT_EQ(Decimal::fromVariant(s->value(u"tamount")), Decimal(420));
}

TEST(GoodsButtonServer, SameLinesAsLocalAndAFailedReadStops)
{
    QEVRA_REQUIRE_POSTGRES();
    SalesDatabases dbs;
    ASSERT_TRUE(dbs.open(true)) << dbs.error.toStdString();
    ASSERT_TRUE(seedMenu(*dbs.local, TableNames::Local));
    ASSERT_TRUE(seedMenu(*dbs.server, TableNames::Server)) << dbs.server->lastError().toStdString();
    ScopedScriptedMessages messages;
    // A promotion at 80 % on weekdays but not on rest days; today (a Saturday) is one
    // on neither side, so the price applies.
    for (db::Database *d : {dbs.local.get(), dbs.server.get()}) {
        // insertRow on the database itself takes the table's real name, so the server needs the
        // qb_ prefix spelled out here.
        const QString t = d == dbs.server.get() ? u"qb_promotion1"_qs : u"promotion1"_qs;
        ASSERT_NE(d->insertRow(t, {{u"tsmno"_qs, u"M1"_qs}, {u"gpkno"_qs, 8}, {u"begdate"_qs, QDate(2026, 12, 1)},
                                   {u"enddate"_qs, QDate(2026, 12, 31)}, {u"beghour"_qs, u"11"_qs},
                                   {u"begmin"_qs, u"00"_qs}, {u"endhour"_qs, u"13"_qs}, {u"endmin"_qs, u"30"_qs},
                                   {u"promdis"_qs, dv("80")}, {u"day6"_qs, 1}, {u"day8"_qs, 1}}),
                  0)
            << d->lastError().toStdString();
    }
    // Makes the same touches on a new host each time. Both hosts are given the server database, so
    // the server flag alone decides where the data is read. The lines are returned by value
    // because the host ends with the call.
    auto order = [&](bool server) {
        DemoHost host(*dbs.local, dbs.server.get());
        host.server = server;
        host.settingsStore.set(u'8', 363, u"1"_qs);
        host.settingsStore.set(u'8', 317, u"1"_qs);
        host.setField(Field::CustomerNo, u"C01"_qs);
        // The buttons as the panel fills them, eight to a page.
        EXPECT_TRUE(host.showGoods(u"M1"_qs, 1));
        // Ten dishes at eight to a page make two pages. On the second, button 1 is the stopped
        // dish 9 and button 2 is dish 10, so the five touches leave four lines.
        EXPECT_EQ(host.pages(u"goodctn"_qs).pages, 2);
        for (int b : {1, 2, 8})
            EXPECT_TRUE(host.goodsButton(b)->touch());
        EXPECT_TRUE(host.nextGoods());
        EXPECT_FALSE(host.goodsButton(1)->touch()); // stopped
        EXPECT_TRUE(host.goodsButton(2)->touch());
        return host.saleData.lines;
    };
    const auto local = order(false);
    const auto server = order(true);
    ASSERT_EQ(local.size(), 4);
    // Whole lines are compared, so a field that differs between the two sources fails here even if
    // no check below names it.
    EXPECT_EQ(local, server);
    EXPECT_EQ(local[0].goodname2, u"牛肉麵"_qs);
    EXPECT_EQ(local[0].saleprice, Decimal(108)); // 120 at the customer's 90 %
    EXPECT_EQ(local[3].goodname2, u"排骨麵"_qs);
    EXPECT_EQ(local[2].saleprice, Decimal(120)); // 150 at 80 %: the promotion replaces the discount
    EXPECT_EQ(local[2].okind, u"促"_qs);

    // A code made to widen the server query finds nothing.
    SalesData data(*dbs.local, dbs.server.get(), [] { return true; });
    auto rows = data.select(u"goods", {{u"goodno"_qs, u"="_qs, u"1' OR '1'='1"_qs}});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rowCount(), 0);

    // The server's goods table gone: the channel message, nothing written.
    ASSERT_TRUE(dbs.server->exec(u"DROP TABLE jq_goods"_qs));
    DemoHost host(*dbs.local, dbs.server.get());
    host.server = true;
    // The stopped dish brought up a message in each of the two orders above; they have to go
    // before the next message can be counted.
    messages.clear();
    EXPECT_FALSE(GoodsTouch(host).run({u"N001"_qs, u"牛肉麵"_qs, 0, u"M1"_qs, 1, 1}));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].message, u"無法建立通道,請重新進入系統"_qs);
    EXPECT_TRUE(host.saleData.lines.isEmpty());
}

TEST_F(GoodsButtonTest, AddOnBoundGrowsWithTheCountedQuantity)
{
    host->settingsStore.set(u'8', 364, u"1"_qs);
    add("promotion2", {{u"tsmno"_qs, u"M1"_qs}, {u"gpkno"_qs, 2}, {u"begdate"_qs, QDate(2026, 1, 1)},
                       {u"enddate"_qs, QDate(2026, 12, 31)}, {u"beghour"_qs, u"00"_qs}, {u"begmin"_qs, u"00"_qs},
                       {u"endhour"_qs, u"23"_qs}, {u"endmin"_qs, u"59"_qs}, {u"tsmno2"_qs, u"M2"_qs},
                       {u"gpkno2"_qs, 1}, {u"tradeqty"_qs, 2}, {u"tradeqty2"_qs, 1}, {u"promdis"_qs, dv("50")}});
    QList<Decimal> bounds;
    host->onAddOn = [&](const AddOnOffer &o) {
        bounds << o.maxQty;
        // The bound is stored first, so the size already includes this offer. The first two offers
        // are declined and the third is accepted with a quantity of 2.
        return AddOnChoice{bounds.size() == 3, 2};
    };
    // The first touch counts 1 and makes no offer. Declined offers leave their lines unmarked, so
    // the count goes on growing: 3 / 2 is still one whole time, 4 / 2 is two.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(GoodsTouch(*host).run(item(2)));
    // Counted 2, 3, 4: whole (count / threshold) x the add-on quantity.
    EXPECT_EQ(bounds, (QList<Decimal>{1, 1, 2}));
    const SaleLine &addOn = host->saleData.lines.last();
    EXPECT_EQ(addOn.goodname2, u"紅茶"_qs);
    EXPECT_EQ(addOn.tradeqty, Decimal(2));
    EXPECT_EQ(addOn.saleprice, Decimal(15)); // 30 at 50 %
    EXPECT_EQ(addOn.line_no, Decimal(5));
    EXPECT_EQ(addOn.bpkno, Decimal(5));
}

TEST_F(GoodsButtonTest, SpendThresholdAndCombination)
{
    host->settingsStore.set(u'8', 365, u"11"_qs);
    const QVariantMap window{{u"begdate"_qs, QDate(2026, 12, 1)}, {u"enddate"_qs, QDate(2026, 12, 31)},
                             {u"beghour"_qs, u"00"_qs}, {u"begmin"_qs, u"00"_qs}, {u"endhour"_qs, u"23"_qs},
                             {u"endmin"_qs, u"59"_qs}};
    QVariantMap spend = window;
    // Once the rest of the sale reaches 200, dish 3 costs 40 instead of its usual 80.
    spend.insert({{u"tsmno"_qs, u"M1"_qs}, {u"gpkno"_qs, 3}, {u"dstype"_qs, 2}, {u"setamo"_qs, 200}, {u"promprice"_qs, dv("40")}});
    add("promotion4", spend);
    ASSERT_TRUE(GoodsTouch(*host).run(item(3)));
    EXPECT_EQ(host->saleData.lines[0].saleprice, Decimal(80)); // the rest of the sale is 0
    ASSERT_TRUE(GoodsTouch(*host).run(item(1)));
    ASSERT_TRUE(GoodsTouch(*host).run(item(3)));
    // The sum counts the lines before this one, and reaching the amount exactly is enough.
    EXPECT_EQ(host->saleData.lines[2].saleprice, Decimal(40)); // 80 + 120 reach 200

    QVariantMap combo = window;
    combo.insert({{u"tsmno"_qs, u"M1"_qs}, {u"gpkno"_qs, 4}, {u"promno"_qs, u"P1"_qs}, {u"line_no"_qs, 1},
                  {u"tsmno2"_qs, u"M2"_qs}, {u"gpkno2"_qs, 1}, {u"tradeqty"_qs, 1}, {u"tradeqty2"_qs, 1},
                  {u"promdis"_qs, dv("50")}});
    add("promotion5", combo);
    int asked = 0;
    // The rows come by reference, and the choice is made by changing them: chosen and selqty are
    // read back after the call. The partner's price is already worked out as 30 x 50 % = 15.
    host->onCombination = [&](QList<ComboRow> &rows) {
        ++asked;
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].goodname2, u"紅茶"_qs);
        EXPECT_EQ(rows[0].promprice, Decimal(15));
        rows[0].chosen = true;
        rows[0].selqty = 2;
    };
    ASSERT_TRUE(GoodsTouch(*host).run(item(4)));
    EXPECT_EQ(asked, 1);
    const SaleLine &partner = host->saleData.lines.last();
    EXPECT_EQ(partner.goodname2, u"紅茶"_qs);
    EXPECT_EQ(partner.goodno, u"D001"_qs);
    EXPECT_EQ(partner.tradeqty, Decimal(2));
    EXPECT_EQ(partner.saleprice, Decimal(15));
    EXPECT_EQ(partner.okind, u"促"_qs);
    // The item's line is used: the next touch counts only itself.
    ASSERT_TRUE(GoodsTouch(*host).run(item(4)));
    // The callback ran again, so the second dish earned an offer of its own although the first
    // dish's line was already used.
    EXPECT_EQ(asked, 2);
}

TEST_F(GoodsButtonTest, CostPriceLabelAndARefusedDishLeavesTheSecondScreen)
{
    // No menu row: the goods cost, standard cost while m/328 is "0".
    ASSERT_TRUE(GoodsTouch(*host).run({u"N002"_qs, u"陽春麵"_qs, 0, u"M9"_qs, 1, 1}));
    // Menu M9 has no row for this dish, so the menu's cost cannot win as it does in the first
    // test. The goods row gives 33 at first and 35 once m/328 is "1".
    EXPECT_EQ(host->saleData.lines[0].cost, Decimal(33));
    EXPECT_EQ(host->saleData.lines[0].saleprice, Decimal(60));
    host->settingsStore.set(u'm', 328, u"1"_qs);
    ASSERT_TRUE(GoodsTouch(*host).run({u"N002"_qs, u"陽春麵"_qs, 0, u"M9"_qs, 1, 1}));
    EXPECT_EQ(host->saleData.lines[1].cost, Decimal(35));

    GoodsMenuButton button(*host);
    button.setItem(item(1, "120"));
    EXPECT_EQ(button.priceText(), u"NT$120"_qs);
    host->settingsStore.set(u'0', 92, u"U S"_qs);
    host->settingsStore.set(u'0', 95, u"!"_qs);
    // The blank inside the stored prefix is dropped, and the text is built when asked for, so a
    // changed setting shows without setting the item again.
    EXPECT_EQ(button.priceText(), u"US$120"_qs);
    button.setItem(item(1));
    // A price of 0 gives no text at all, not a currency sign with a zero.
    EXPECT_EQ(button.priceText(), QString());

    host->settingsStore.set(u'3', 91, u"2"_qs);
    host->settingsStore.set(u'8', 390, u"1"_qs);
    host->settingsStore.set(u'8', 362, u"1"_qs);
    // The window ended in January, so the dish is refused. The two lines ordered above stay, and
    // the settings are the ones under which a set meal writes its rows to scr2_datai.
    add("promotion3", {{u"tsmno"_qs, u"M1"_qs}, {u"gpkno"_qs, 1}, {u"begdate"_qs, QDate(2026, 1, 1)},
                       {u"enddate"_qs, QDate(2026, 1, 31)}});
    EXPECT_TRUE(GoodsTouch(*host).run(item(1)));
    EXPECT_EQ(host->saleData.lines.size(), 2);
    // No row may remain for a dish that was refused.
    EXPECT_EQ(dbs.local->selectTable(u"scr2_datai")->rowCount(), 0);
}
