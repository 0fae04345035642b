// The retail goods touch, driven through the demo retail host on the local
// sales and inventory databases.
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"
#include "touch/retailbtn.h"
#include "touch/serverbtn.h"
#include "touch/simplebtn.h"
#include "runtime/cp950.h"
#include "touch/weighbtn.h"
#include "touch/tests/demohost.h"
#include "touch/tests/retailhost.h"
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::touch;
using namespace qevra::touch::test;

namespace {

// Runs the touch buttons for goods against freshly seeded databases and checks the sale lines,
// display fields and messages that result. A test first puts settings, goods rows or promotions in
// place, then touches a code and reads the outcome back from the host. Touches within one test
// work on the same sale, so line counts, totals and settings carry over and later steps depend on
// earlier ones. Settings are addressed by a group character and a number, written 9/393 in the
// comments here. Fields are often cleared or filled with a marker first, to show whether a touch
// rewrote them.
class RetailTest : public ::testing::Test {
protected:
    // The order matters: the databases must be open before they are seeded, and the host is built
    // on them last. A failed ASSERT in SetUp keeps the test body from running, so tests may use
    // host without a null check.
    void SetUp() override
    {
        ASSERT_TRUE(dbs.open(false)) << dbs.error.toStdString();
        ASSERT_TRUE(seedRetail(*dbs.local, *dbs.inventory, TableNames::Local));
        // The null third argument is the place of the server database, so the tests of this
        // fixture run on the local tables alone.
        host = std::make_unique<RetailHost>(*dbs.local, *dbs.inventory, nullptr);
    }
    // Changes columns of one goods row, found by its number and written back by its record number.
    // A failed ASSERT leaves just this helper, not the calling test, which then goes on with the
    // old values.
    void set(const char *goodno, const QVariantMap &values)
    {
        auto row = dbs.local->selectTable(u"goods", {}, {{u"goodno"_qs, u"="_qs, QString::fromLatin1(goodno)}});
        ASSERT_TRUE(row && !row->eof());
        ASSERT_TRUE(dbs.local->updateRow(u"goods", row->recno(), values));
    }
    // Inserts one row, where a result of 0 from insertRow counts as failure. Promotions need
    // inventory = true, since they are kept in the inventory database and not beside the goods.
    void add(const char *table, const QVariantMap &values, bool inventory = false)
    {
        db::Database &target = inventory ? *dbs.inventory : *dbs.local;
        ASSERT_NE(target.insertRow(QString::fromLatin1(table), values), 0) << target.lastError().toStdString();
    }
    // A promotion of the whole day in 2026.
    QVariantMap window(const char *goodno)
    {
        // The map holds the goods and the period but no benefit, so callers insert promdis or
        // promprice before adding it. Dates are QDate values, while hours and minutes are
        // two-digit text.
        return {{u"goodno"_qs, QString::fromLatin1(goodno)}, {u"begdate"_qs, QDate(2026, 1, 1)},
                {u"enddate"_qs, QDate(2026, 12, 31)}, {u"beghour"_qs, u"00"_qs}, {u"begmin"_qs, u"00"_qs},
                {u"endhour"_qs, u"23"_qs}, {u"endmin"_qs, u"59"_qs}};
    }
    // Builds a new RetailTouch for each code, so whatever carries over between touches is held by
    // the host. True does not mean that goods were sold: an unknown code also gives true, while a
    // blank code or stopped goods give false.
    bool touch(const char *code) { return RetailTouch(*host).run(QString::fromLatin1(code)); }
    // Declared before host and therefore destroyed after it, because host works on these
    // databases.
    SalesDatabases dbs;
    std::unique_ptr<RetailHost> host;
    // Gathers messages over the whole test. A touch that shows nothing leaves shown().last() at an
    // older message.
    ScopedScriptedMessages messages;
};

} // namespace

TEST_F(RetailTest, AddsALineByNumberOrBarcodeWithTotals)
{
    // With 9/393 at "1" a repeated touch adds to the existing line. Left unset, as in most tests
    // here, each touch appends a line of its own.
    host->settingsStore.set(u'9', 393, u"1"_qs);
    ASSERT_TRUE(touch("A001"));
    // The barcode resolves to A001, so this touch lands on the line of the first one: still one
    // line, now with quantity 2.
    ASSERT_TRUE(touch("4710001"));
    ASSERT_EQ(host->saleData.lines.size(), 1);
    const SaleLine &l = host->saleData.lines[0];
    EXPECT_EQ(l.goodno, u"A001"_qs);
    EXPECT_EQ(l.tradeqty, Decimal(2));
    EXPECT_EQ(l.saleprice, Decimal(200));
    EXPECT_EQ(l.saleprice2, Decimal(200));
    EXPECT_EQ(l.pkno, Decimal(1));
    EXPECT_EQ(l.line_no, Decimal(1));
    EXPECT_EQ(l.cost, Decimal(140)); // m/328 "0": the standard cost
    // 2 x 200 = 400. The line count stays 1 although the quantity is 2.
    EXPECT_EQ(host->field(Field::Amount), u"400"_qs);
    EXPECT_EQ(host->field(Field::RetailQuantity), u"2.00"_qs);
    EXPECT_EQ(host->field(Field::LineCount), u"1"_qs);
    EXPECT_EQ(host->field(Field::ItemName), u"白米"_qs);
    EXPECT_EQ(host->field(Field::Total), u"400"_qs);

    // The stock warning is only a message.
    host->settingsStore.set(u'9', 397, u"1"_qs);
    set("A002", {{u"safeqty"_qs, dv("100")}});
    // Selling one unit leaves 99.00 in stock, just under the safety stock of 100 set above. The
    // line is added all the same.
    ASSERT_TRUE(touch("A002"));
    EXPECT_EQ(messages.shown().last().message, u"注意!銷售後庫存量: 99.00 將小於安全庫存"_qs);
    EXPECT_EQ(host->saleData.lines.size(), 2);
    // Taking the line out by hand does not refresh the fields. The totals catch up at the next
    // touch that recomputes them, which is why the unknown code below must bring the amount back
    // to 400.
    host->saleData.lines.removeLast();
    host->settingsStore.set(u'9', 397, u"0"_qs);

    // Unknown code: the message, nothing added, totals still written.
    host->setField(Field::Amount, {});
    ASSERT_TRUE(touch("ZZZ"));
    EXPECT_EQ(messages.shown().last().message, u"無此貨品,請重新輸入"_qs);
    EXPECT_EQ(host->saleData.lines.size(), 1);
    EXPECT_EQ(host->field(Field::Amount), u"400"_qs);
    // A blank code does nothing, not even the totals.
    host->setField(Field::Amount, {});
    EXPECT_FALSE(touch("  "));
    EXPECT_TRUE(host->field(Field::Amount).isEmpty());
}

TEST_F(RetailTest, StopSalePeriodByGoodsNumberAndBarcode)
{
    // A gmark of 0 means the stop is in force.
    add("endsales", {{u"goodno"_qs, u"A005"_qs}, {u"gmark"_qs, 0}, {u"besdate"_qs, QDate(2026, 3, 1)},
                     {u"eesdate"_qs, QDate(2026, 3, 10)}});
    const QString stopped = u"此商品目前於2026/03/01~2026/03/10停賣狀態,請選擇其它商品"_qs;
    // Both end days belong to the period: the 1st and the 10th are refused, and the 11th sells
    // again.
    for (int day : {1, 10}) {
        host->day = QDate(2026, 3, day);
        EXPECT_FALSE(touch("A005")) << day;
        EXPECT_EQ(messages.shown().last().message, stopped);
        // The barcode resolves to the same goods: stopped too.
        EXPECT_FALSE(touch("4710005")) << day;
        EXPECT_TRUE(host->saleData.lines.isEmpty());
    }
    host->day = QDate(2026, 3, 11);
    EXPECT_TRUE(touch("A005"));
    EXPECT_EQ(host->saleData.lines.size(), 1);

    // Resumed: sold within the period.
    auto row = dbs.local->selectTable(u"endsales");
    // The select has no filter, so this relies on the A005 row coming first. The rows for A006 and
    // A007 are added only afterwards.
    ASSERT_TRUE(dbs.local->updateRow(u"endsales", row->recno(), {{u"gmark"_qs, 1}}));
    host->day = QDate(2026, 3, 5);
    EXPECT_TRUE(touch("4710005"));
    EXPECT_EQ(host->saleData.lines.size(), 2);

    // An empty begin stops up to the end; an empty end never stops.
    add("endsales", {{u"goodno"_qs, u"A006"_qs}, {u"gmark"_qs, 0}, {u"eesdate"_qs, QDate(2026, 3, 10)}});
    // With no eesdate the stop has no effect: on 5 March, four days after its begin, A007 is still
    // sold.
    add("endsales", {{u"goodno"_qs, u"A007"_qs}, {u"gmark"_qs, 0}, {u"besdate"_qs, QDate(2026, 3, 1)}});
    EXPECT_FALSE(touch("A006"));
    EXPECT_TRUE(touch("A007"));
    host->day = QDate(2026, 3, 11);
    EXPECT_TRUE(touch("A006"));
    // Two lines of A005, one of A007 and one of A006. The refused touches left nothing behind.
    EXPECT_EQ(host->saleData.lines.size(), 4);
}

TEST_F(RetailTest, QuantityBreaks)
{
    host->settingsStore.set(u'9', 393, u"1"_qs);
    // 9/392 turns the quantity breaks on. The price then follows the accumulated quantity of the
    // line, so 9/393 is needed as well.
    host->settingsStore.set(u'9', 392, u"1"_qs);
    set("A001", {{u"maxqty1"_qs, dv("10")}, {u"mprice1"_qs, dv("95")}, {u"maxqty2"_qs, dv("50")},
                 {u"mprice2"_qs, dv("90")}});
    host->saleData.lines.clear();
    ASSERT_TRUE(touch("A001"));
    // A break includes its own limit: 10 pieces still cost 95, and 11 fall into the second break
    // at 90. Beyond the last limit, at 51, the second price goes on applying.
    const QList<std::pair<int, int>> cases{{10, 95}, {11, 90}, {51, 90}};
    for (auto [qty, price] : cases) {
        // The touch adds one unit itself, so the line is set one short. For the first case 9 + 1 =
        // 10, which gives 95.
        host->saleData.lines[0].tradeqty = qty - 1;
        ASSERT_TRUE(touch("A001"));
        const SaleLine &l = host->saleData.lines[0];
        EXPECT_EQ(l.tradeqty, Decimal(qty));
        EXPECT_EQ(l.saleprice, Decimal(price)) << qty;
        EXPECT_EQ(l.saleprice2, Decimal(price)) << qty;
        // A break price is written with a discount rate of 100, whereas the price from the
        // customer's list below leaves the rate at 0.
        EXPECT_EQ(l.discrate, Decimal(100));
    }
    // No tier set: the customer's price list price stays.
    host->settingsStore.set(u'3', 133, u"4"_qs);
    host->setField(Field::CustomerNo, u"C01"_qs);
    // Price rule "4" in 3/133 takes the price of this goods and customer pair from cgitem. The
    // breaks are still on, but A002 has none, so 77 must survive them.
    add("cgitem", {{u"goodno"_qs, u"A002"_qs}, {u"ctmno"_qs, u"C01"_qs}, {u"saleprice"_qs, dv("77")}});
    ASSERT_TRUE(touch("A002"));
    EXPECT_EQ(host->saleData.lines.last().saleprice, Decimal(77));
    EXPECT_EQ(host->saleData.lines.last().discrate, Decimal(0));
}

TEST_F(RetailTest, PriceRules)
{
    host->setField(Field::CustomerNo, u"C01"_qs); // dealer level 2, 90 %
    // m/274 allows dealer prices, and a/241 lets such a price set the priority mark that the cases
    // check.
    host->settingsStore.set(u'm', 274, u"1"_qs);
    host->settingsStore.set(u'a', 241, u"1"_qs);
    set("A001", {{u"listprice2"_qs, dv("180")}, {u"discrate"_qs, dv("80")}});
    // Valid to 10 March 2026, one day before the host's usual day of 11 March, so rule "4" must
    // pass over this price of 150.
    add("cgitem", {{u"goodno"_qs, u"A001"_qs}, {u"ctmno"_qs, u"C01"_qs}, {u"saleprice"_qs, dv("150")},
                   {u"edate"_qs, QDate(2026, 3, 10)}});
    add("cgitem", {{u"goodno"_qs, u"A002"_qs}, {u"ctmno"_qs, u"C01"_qs}, {u"saleprice"_qs, dv("0")}});
    // The newer trade is inserted first. Rule "5" must choose by tradedate and so find 170, not
    // the 160 of the row added last.
    add("opitem", {{u"goodno"_qs, u"A001"_qs}, {u"ctmno"_qs, u"C01"_qs}, {u"tradedate"_qs, QDate(2026, 2, 1)},
                   {u"saleprice"_qs, dv("170")}});
    add("opitem", {{u"goodno"_qs, u"A001"_qs}, {u"ctmno"_qs, u"C01"_qs}, {u"tradedate"_qs, QDate(2026, 1, 1)},
                   {u"saleprice"_qs, dv("160")}});
    struct Case {
        const char *rule, *code, *price, *priority;
    };
    // For A001 the dealer price is listprice2 = 180. Rule "1" takes it as it is, "2" applies the
    // goods' own 80 % (144), and "3" applies the customer's 90 % (162). Rules "0" and "7" fall
    // back to the list price of 200. A002 shows that a listed price of 0 sells at the list price
    // of 90 but still sets the mark, while a missing trade under rule "5" gives 90 without it.
    const Case cases[] = {
        {"0", "A001", "200", "0"}, {"1", "A001", "180", "1"}, {"2", "A001", "144", "1"},
        {"3", "A001", "162", "1"}, {"4", "A001", "200", "0"}, // expired on the 10th
        {"4", "A002", "90", "1"},                             // a valid price of 0
        {"5", "A001", "170", "1"}, {"5", "A002", "90", "0"},  {"7", "A001", "200", "0"},
    };
    for (const Case &c : cases) {
        host->settingsStore.set(u'3', 133, QString::fromLatin1(c.rule));
        // Built here instead of through touch(), because priority() has to be read from the same
        // object after the run.
        RetailTouch t(*host);
        ASSERT_TRUE(t.run(QString::fromLatin1(c.code)));
        EXPECT_EQ(host->saleData.lines.last().saleprice, d(c.price)) << c.rule << c.code;
        EXPECT_EQ(t.priority(), QString::fromLatin1(c.priority)) << c.rule << c.code;
    }
    // Dealer prices off: level 0, the list price.
    host->settingsStore.set(u'm', 274, u"0"_qs);
    // Rule "1" would give 180 here if the dealer level still counted.
    host->settingsStore.set(u'3', 133, u"1"_qs);
    ASSERT_TRUE(touch("A001"));
    EXPECT_EQ(host->saleData.lines.last().saleprice, Decimal(200));
}

TEST_F(RetailTest, CompositeBarcodeGivesPriceAndRemark)
{
    // The settings that follow hold start and length pairs, with positions counted from 1: the
    // barcode at 1 for 7 characters, the price at 8 for 5, and the remark at 13 for 3.
    host->settingsStore.set(u'5', 206, u"1"_qs);
    host->settingsStore.set(u'5', 207, u"01"_qs);
    host->settingsStore.set(u'5', 209, u"07"_qs);
    host->settingsStore.set(u'5', 211, u"08"_qs);
    host->settingsStore.set(u'5', 213, u"05"_qs);
    host->settingsStore.set(u'5', 215, u"13"_qs);
    host->settingsStore.set(u'5', 217, u"03"_qs);
    host->settingsStore.set(u'3', 133, u"1"_qs);
    host->settingsStore.set(u'9', 392, u"1"_qs); // no tier: the label's price stays
    // Splits into 4710003, 00123 and R07. The barcode leads to A003, the digits with leading zeros
    // become a price of 123, and the rest is kept as the remark.
    ASSERT_TRUE(touch("471000300123R07"));
    const SaleLine &l = host->saleData.lines.last();
    EXPECT_EQ(l.goodno, u"A003"_qs);
    EXPECT_EQ(l.saleprice, Decimal(123));
    EXPECT_EQ(l.rem, u"R07"_qs);
}

TEST_F(RetailTest, WeighingAttemptsAndTare)
{
    host->settingsStore.set(u'0', 172, u"1"_qs);
    // Gives the scale port, which the device records once per reading.
    host->settingsStore.set(u'0', 174, u"03"_qs);
    set("A003", {{u"weightmk"_qs, 1}, {u"wgw"_qs, dv("0.05")}});
    // Sets how many readings are tried before the weighing counts as 0.
    host->settingsStore.set(u'0', 177, u"03"_qs);
    // Two zero readings are passed over and the third is used: 1.25 less the tare wgw of 0.05
    // gives 1.2.
    host->scaleDevice.weights = {0, 0, 1.25};
    ASSERT_TRUE(touch("A003"));
    ASSERT_EQ(host->saleData.lines.size(), 1);
    EXPECT_EQ(host->saleData.lines[0].tradeqty, d("1.2"));
    EXPECT_EQ(host->scaleDevice.ports, (QList<int>{3, 3, 3}));

    // With two attempts the 1.25 in third place is never reached. The touch still returns true but
    // adds no line.
    host->settingsStore.set(u'0', 177, u"02"_qs);
    host->scaleDevice.weights = {0, 0, 1.25};
    ASSERT_TRUE(touch("A003"));
    EXPECT_EQ(host->saleData.lines.size(), 1);
    EXPECT_EQ(messages.shown().last().message, u"讀取重量為0,請重試!"_qs);
    // A reading at the tare is a zero weighing, never a negative quantity.
    for (double w : {0.05, 0.03}) {
        // 0.05 - 0.05 is 0, and 0.03 - 0.05 would be -0.02. Both must end without a new line.
        host->scaleDevice.weights = {w};
        ASSERT_TRUE(touch("A003"));
        EXPECT_EQ(host->saleData.lines.size(), 1) << w;
    }
    // With accumulation the weighed quantity adds to the line.
    host->settingsStore.set(u'9', 393, u"1"_qs);
    // 0.55 - 0.05 = 0.5 is added to the 1.2 already on the line, giving 1.7.
    host->scaleDevice.weights = {0.55};
    ASSERT_TRUE(touch("A003"));
    EXPECT_EQ(host->saleData.lines[0].tradeqty, d("1.7"));
    // 0/173 not "0": no weighing, one unit.
    host->settingsStore.set(u'0', 173, u"1"_qs);
    // One unit is added to a weighed quantity, 1.7 + 1 = 2.7, and no reading is prepared for this
    // touch.
    ASSERT_TRUE(touch("A003"));
    EXPECT_EQ(host->saleData.lines[0].tradeqty, d("2.7"));
}

TEST_F(RetailTest, ComponentsFollowTheProduct)
{
    host->settingsStore.set(u'7', 84, u"1"_qs);
    host->settingsStore.set(u'9', 393, u"1"_qs);
    host->settingsStore.set(u'6', 208, u"1"_qs);
    host->settingsStore.set(u'6', 308, u"1"_qs);
    set("A004", {{u"cobmk"_qs, 1}});
    // A004 is marked as assembled by cobmk, so the touch brings its component A006 along as a
    // second line.
    ASSERT_TRUE(touch("A004"));
    ASSERT_EQ(host->saleData.lines.size(), 2);
    const SaleLine &part = host->saleData.lines[1];
    EXPECT_EQ(part.goodno, u"A006"_qs);
    // This mark sets a component line apart from one sold on its own, and prodno names the product
    // it belongs to.
    EXPECT_EQ(part.okind, u"附"_qs);
    EXPECT_EQ(part.prodno, u"A004"_qs);
    EXPECT_EQ(part.line_no, Decimal(2));
    EXPECT_EQ(part.cost, Decimal(3));
    // Keeps the component quantity for one product, from which the line can grow with it. The text
    // is compared trimmed. For promotion lines the same column holds a "Y" instead.
    EXPECT_EQ(part.gnote15.trimmed(), u"2.00"_qs);
    // Components are priced at 0, so the amount of the sale comes from the product alone.
    EXPECT_EQ(part.saleprice, Decimal(0));
    ASSERT_TRUE(touch("A004"));
    ASSERT_TRUE(touch("A004"));
    ASSERT_EQ(host->saleData.lines.size(), 2);
    EXPECT_EQ(host->saleData.lines[0].tradeqty, Decimal(3));
    // Three products at two components each give 6. Accumulation has to reach both lines, not just
    // the one touched.
    EXPECT_EQ(host->saleData.lines[1].tradeqty, Decimal(6));
    auto rows = dbs.local->selectTable(u"scr2_datai");
    // One row per sale line, not per touch: three touches, two lines, two rows.
    EXPECT_EQ(rows->rowCount(), 2);
    // A touch that only has attached lines of the goods gets its own line.
    ASSERT_TRUE(touch("A006"));
    // Accumulation is on and A006 is already in the sale, yet the attached line must not take the
    // unit. It belongs to the product, and its price is 0.
    EXPECT_EQ(host->saleData.lines.size(), 3);
    EXPECT_EQ(host->saleData.lines.last().okind, QString());
}

TEST_F(RetailTest, TimedPromotionPriorityAndLimit)
{
    // 9/299 turns timed promotions on.
    host->settingsStore.set(u'9', 299, u"1"_qs);
    QVariantMap p = window("A001");
    p.insert(u"promdis"_qs, dv("90"));
    add("promotion1", p, true);
    ASSERT_TRUE(touch("A001"));
    // promdis is the percentage to be paid: 90 % of 200 is 180.
    EXPECT_EQ(host->saleData.lines.last().saleprice, Decimal(180));
    EXPECT_EQ(host->saleData.lines.last().okind, u"促"_qs);

    // A dealer price of 200 sets the priority mark.
    host->setField(Field::CustomerNo, u"C01"_qs);
    host->settingsStore.set(u'm', 274, u"1"_qs);
    host->settingsStore.set(u'a', 241, u"1"_qs);
    host->settingsStore.set(u'3', 133, u"1"_qs);
    set("A001", {{u"listprice2"_qs, dv("200")}});
    // While the priority mark is set, limitprice is a floor for the promotion. The promotion price
    // of 180 is below 190, so the goods sell at 190 without the promotion mark. With a limit of
    // 150 the 180 stands and the line is marked.
    for (auto [limit, price, kind] : {std::tuple{"190", "190", ""}, std::tuple{"150", "180", "促"}}) {
        set("A001", {{u"limitprice"_qs, dv(limit)}});
        ASSERT_TRUE(touch("A001"));
        EXPECT_EQ(host->saleData.lines.last().saleprice, d(price)) << limit;
        EXPECT_EQ(host->saleData.lines.last().okind, QString::fromUtf8(kind)) << limit;
    }
    // a/241 "0": no priority, so the promotion wins over the limit.
    host->settingsStore.set(u'a', 241, u"0"_qs);
    set("A001", {{u"limitprice"_qs, dv("190")}});
    ASSERT_TRUE(touch("A001"));
    EXPECT_EQ(host->saleData.lines.last().saleprice, Decimal(180));
}

TEST_F(RetailTest, AccumulatedPromotionKeepsItsBase)
{
    host->settingsStore.set(u'9', 299, u"1"_qs);
    host->settingsStore.set(u'9', 393, u"1"_qs);
    QVariantMap p = window("A001");
    p.insert(u"promdis"_qs, dv("90"));
    add("promotion1", p, true);
    // Each touch prices the whole line again and must start from the list price of 200. Starting
    // from the price already on the line would give 180, then 162, then 145.8.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(touch("A001"));
    ASSERT_EQ(host->saleData.lines.size(), 1);
    EXPECT_EQ(host->saleData.lines[0].saleprice, Decimal(180));
    EXPECT_EQ(host->saleData.lines[0].tradeqty, Decimal(3));
    // 3 x 180 = 540.
    EXPECT_EQ(host->field(Field::Amount), u"540"_qs);
}

TEST_F(RetailTest, PromotionDaysOnlyRefuseTheGoodsWithItsComponents)
{
    host->settingsStore.set(u'9', 299, u"1"_qs);
    host->settingsStore.set(u'7', 84, u"1"_qs);
    host->settingsStore.set(u'6', 208, u"1"_qs);
    host->settingsStore.set(u'6', 308, u"1"_qs);
    set("A004", {{u"cobmk"_qs, 1}});
    // Sold first, so that the refusal of A004 can be seen to leave an earlier line alone.
    ASSERT_TRUE(touch("A002"));
    QVariantMap p = window("A004");
    p.insert(u"promprice"_qs, dv("400"));
    // With day10 as the only day mark, the promotion does not hold on the host's day. A004 is then
    // refused altogether, not sold at its ordinary price.
    p.insert(u"day10"_qs, 1);
    add("promotion1", p, true);
    ASSERT_TRUE(touch("A004"));
    EXPECT_EQ(messages.shown().last().message, u"此商品為限時促銷"_qs);
    // Product and component are both gone again, and the second screen's rows and the amount are
    // back at A002 alone. The touch itself returns true.
    ASSERT_EQ(host->saleData.lines.size(), 1);
    EXPECT_EQ(host->saleData.lines[0].goodno, u"A002"_qs);
    EXPECT_EQ(dbs.local->selectTable(u"scr2_datai")->rowCount(), 1);
    EXPECT_EQ(host->field(Field::Amount), u"90"_qs);
    // Today's weekday set too (11 March 2026 is a Wednesday): sold at the promotion price.
    auto row = dbs.inventory->selectTable(u"promotion1");
    ASSERT_TRUE(dbs.inventory->updateRow(u"promotion1", row->recno(), {{u"day3"_qs, 1}}));
    ASSERT_TRUE(touch("A004"));
    // A002, then A004 with its component A006. The product's price is therefore on the middle
    // line.
    EXPECT_EQ(host->saleData.lines.size(), 3);
    EXPECT_EQ(host->saleData.lines[1].saleprice, Decimal(400));
}

TEST_F(RetailTest, QuantityPromotionAddOn)
{
    // 9/300 turns quantity promotions on. Here every 3 of A002 allow 2 of A007 at 50 %.
    host->settingsStore.set(u'9', 300, u"1"_qs);
    QVariantMap p = window("A002");
    p.insert(u"goodno2"_qs, u"A007"_qs);
    p.insert(u"tradeqty"_qs, dv("3"));
    p.insert(u"tradeqty2"_qs, dv("2"));
    p.insert(u"promdis"_qs, dv("50"));
    add("promotion2", p, true);
    // A declined offer. The quantity of 1 in the answer has no effect, and the same units are
    // offered again at the next touch.
    host->onAddOn = [](const AddOnOffer &) { return AddOnChoice{false, 1}; };
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(touch("A002"));
    // Opened at counts 3 and 4; the bound is int(count / threshold) x tradeqty2.
    ASSERT_EQ(host->offers.size(), 2);
    // int(3 / 3) x 2 = 2. At a count of 4 the result is the same, since int(4 / 3) is still 1; a
    // bound of 4 would take 6 units.
    EXPECT_EQ(host->offers[0].maxQty, Decimal(2));
    EXPECT_EQ(host->offers[1].countedQty, Decimal(4));
    EXPECT_EQ(host->offers[1].maxQty, Decimal(2));
    EXPECT_EQ(host->offers[1].goodname, u"果汁"_qs);
    EXPECT_EQ(host->offers[1].itemName, u"鮮奶"_qs);
    host->onAddOn = [](const AddOnOffer &) { return AddOnChoice{true, 2}; };
    ASSERT_TRUE(touch("A002"));
    // Five touches of A002 gave five lines, because accumulation is off, and the accepted add-on
    // is the sixth.
    ASSERT_EQ(host->saleData.lines.size(), 6);
    const SaleLine &addon = host->saleData.lines.last();
    EXPECT_EQ(addon.goodno, u"A007"_qs);
    EXPECT_EQ(addon.tradeqty, Decimal(2));
    EXPECT_EQ(addon.saleprice, Decimal(25));
    EXPECT_EQ(addon.okind, u"促"_qs);
    EXPECT_EQ(addon.gnote15, u"Y"_qs);
    EXPECT_EQ(addon.line_no, Decimal(6));
    EXPECT_EQ(addon.cost, Decimal(18));
    // Accepting marks all lines that were counted, and the add-on too. The "Y" is what keeps them
    // out of the next count.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(host->saleData.lines[i].gnote15, u"Y"_qs);
    // The redeemed lines count no more.
    ASSERT_TRUE(touch("A002"));
    // Two declined offers and one accepted. The new A002 line counts as 1, below the threshold of
    // 3, so no fourth offer opens.
    EXPECT_EQ(host->offers.size(), 3);
}

TEST_F(RetailTest, InvoiceAmountsAndTax)
{
    host->setField(Field::InvoiceKind, u"三聯"_qs);
    // Unlike the fixed 5 %, so the two rates give different results: 10 % of 300 would be 30, not
    // 15.
    host->saleData.header.taxrate = 10;
    set("A003", {{u"notaxmk"_qs, 1}});
    set("A007", {{u"zmark"_qs, 1}, {u"listprice"_qs, dv("100")}});
    for (const char *c : {"A003", "A007"})
        ASSERT_TRUE(touch(c));
    set("A002", {{u"listprice"_qs, dv("100")}});
    ASSERT_TRUE(touch("A002"));
    // Switch off: a fixed 5 % of the amount, whatever the sale's rate.
    EXPECT_EQ(host->field(Field::Tax), u"15"_qs);
    EXPECT_EQ(host->field(Field::Total), u"315"_qs);
    EXPECT_EQ(host->saleData.header.taxamount, Decimal(300));
    host->settingsStore.set(u'5', 394, u"!"_qs);
    // An unknown code adds no line but recomputes the totals, which makes it a way to refresh them
    // after a changed setting.
    ASSERT_TRUE(touch("ZZZ"));
    // A003 has notaxmk and leaves the taxable amount, 300 - 100 = 200. A007 is zero-rated: it
    // stays within the 200 and is also shown by itself in taxamount0.
    EXPECT_EQ(host->saleData.header.taxamount, Decimal(200));
    EXPECT_EQ(host->saleData.header.taxamount0, Decimal(100));
    EXPECT_EQ(host->field(Field::Tax), u"10"_qs);
    // Another invoice kind keeps the tax typed.
    host->setField(Field::InvoiceKind, u"二聯"_qs);
    host->setField(Field::Tax, u"7"_qs);
    ASSERT_TRUE(touch("ZZZ"));
    EXPECT_EQ(host->field(Field::Tax), u"7"_qs);
}

TEST_F(RetailTest, DisplaysGroupGoodsAndEditor)
{
    host->settingsStore.set(u'3', 91, u"1"_qs);
    set("A002", {{u"pgmark"_qs, 1}});
    host->settingsStore.set(u'7', 255, u"1"_qs);
    ASSERT_TRUE(touch("A002"));
    // The hand-over follows from pgmark on the goods row.
    EXPECT_EQ(host->groupHandOvers, 1);
    EXPECT_EQ(host->editorsOpened, 1);
    EXPECT_FALSE(host->pole.sent.isEmpty());
    EXPECT_EQ(host->photos, QStringList{u"emplogo.bmp"_qs});
    // A barcode button of group goods hands over as well (the resolved number counts).
    ASSERT_TRUE(touch("4710002"));
    EXPECT_EQ(host->groupHandOvers, 2);
    // Second screen on: no pole, the summary row.
    host->pole.sent.clear();
    host->settingsStore.set(u'6', 208, u"1"_qs);
    ASSERT_TRUE(dbs.local->insertRow(u"scr2_data", {{u"itemcount"_qs, 0}}));
    ASSERT_TRUE(touch("A001"));
    EXPECT_TRUE(host->pole.sent.isEmpty());
    auto row = dbs.local->selectTable(u"scr2_data");
    EXPECT_EQ(row->text(u"scr_line1"), u"白米"_qs);
    // Counts the whole sale, with the two A002 touches before this one.
    EXPECT_EQ(row->value(u"itemcount").toInt(), 3);
}

TEST_F(RetailTest, PointsAndTimedGoods)
{
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(UnitTouch(*host, UnitTouch::Kind::Points).run(u"P001"_qs));
    ASSERT_EQ(host->saleData.lines.size(), 2);
    // Points are held as a negative quantity in pointqty, and the two lines of -50 add up to
    // -100.00.
    EXPECT_EQ(host->saleData.lines[1].pointqty, Decimal(-50));
    EXPECT_EQ(host->field(Field::RetailQuantity), u"-100.00"_qs);

    // Starts a new sale but replaces the header as well, so the tax rate has to be set again. The
    // host's fields keep their contents.
    host->saleData = {};
    host->setField(Field::InvoiceKind, u"三聯"_qs);
    host->saleData.header.taxrate = 10;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(UnitTouch(*host, UnitTouch::Kind::Timed).run(u"T001"_qs));
    EXPECT_EQ(host->field(Field::RetailQuantity), u"180.00"_qs);
    // Each touch stands for 90 in tunitqty. The retail quantity shows the sum of 180, and the time
    // total shows 180 / 60 = 3.00.
    EXPECT_EQ(host->field(Field::TimeTotal), u"(3.00)"_qs);
    EXPECT_EQ(host->field(Field::Amount), u"600"_qs);
    EXPECT_EQ(host->field(Field::Tax), u"60"_qs); // the sale's rate, not 5 %
    EXPECT_EQ(host->saleData.lines[1].tunitqty, Decimal(90));
    EXPECT_EQ(host->saleData.lines[1].cost, Decimal(100)); // 2/267 not "1": cost
    // By goods number only: a barcode finds nothing.
    ASSERT_TRUE(UnitTouch(*host, UnitTouch::Kind::Timed).run(u"4719001"_qs));
    EXPECT_EQ(messages.shown().last().message, u"無此貨品,請重新輸入"_qs);
    EXPECT_EQ(host->saleData.lines.size(), 2);
    // A disabled item: the message, nothing refreshed.
    set("T001", {{u"stopmark"_qs, 1}});
    host->setField(Field::Amount, {});
    EXPECT_FALSE(UnitTouch(*host, UnitTouch::Kind::Timed).run(u"T001"_qs));
    EXPECT_EQ(messages.shown().last().message, u"此品項目前停用狀態,請選擇其它品項"_qs);
    EXPECT_TRUE(host->field(Field::Amount).isEmpty());
}

TEST_F(RetailTest, GoodsEntryFillsTheHostFields)
{
    ASSERT_TRUE(GoodsEntryTouch(*host).run(u"4718001"_qs));
    // This touch uses the host's fields for purposes of its own: the customer number field
    // receives the goods number, here resolved from the barcode. Elsewhere the same field decides
    // the dealer price, so the two uses must not be mixed in one test.
    EXPECT_EQ(host->field(Field::CustomerNo), u"W001"_qs);
    EXPECT_EQ(host->field(Field::EntryName), u"香蕉"_qs);
    EXPECT_EQ(host->field(Field::EntrySpec), u"台灣"_qs);
    EXPECT_EQ(host->field(Field::EntryWeightUnit), u"公斤"_qs);
    EXPECT_EQ(host->field(Field::EntryWeightPrice), u"60"_qs);
    EXPECT_EQ(host->field(Field::Tax), u"1"_qs);
    EXPECT_EQ(host->field(Field::Amount), u"1.00"_qs);
    EXPECT_EQ(host->field(Field::QuantityTotal), u"商品"_qs);
    EXPECT_TRUE(host->saleData.lines.isEmpty());
    // Without 2/1 the scale is not read at all, and the amount field gets the plain 1.00.
    EXPECT_TRUE(host->scaleDevice.ports.isEmpty());
    // Weighed: the first reading that is not 0, no tare.
    host->settingsStore.set(u'2', 1, u"1"_qs);
    // The port comes from 2/2 and the number of attempts from 0/5, not from the 0/174 and 0/177
    // that the retail touch uses.
    host->settingsStore.set(u'2', 2, u"04"_qs);
    host->settingsStore.set(u'0', 5, u"02"_qs);
    host->scaleDevice.weights = {0, 0.75};
    ASSERT_TRUE(GoodsEntryTouch(*host).run(u"W001"_qs));
    EXPECT_EQ(host->field(Field::Amount), u"0.75"_qs);
    EXPECT_EQ(host->scaleDevice.ports, (QList<int>{4, 4}));
    // Two attempts both read 0 and the 1 is never reached. The field is still written, as 0.00,
    // and the touch returns true.
    host->scaleDevice.weights = {0, 0, 1};
    ASSERT_TRUE(GoodsEntryTouch(*host).run(u"W001"_qs));
    EXPECT_EQ(host->field(Field::Amount), u"0.00"_qs);
    EXPECT_EQ(messages.shown().last().message, u"讀取重量為0,請重試!"_qs);
}

TEST_F(RetailTest, RentalLinesByGrade)
{
    host->settingsStore.set(u'm', 336, u"1"_qs);
    set("A004", {{u"listprice3"_qs, dv("0")}, {u"listprice"_qs, dv("1000")}, {u"unitp"_qs, dv("3")}});
    // The grade in outside selects the list price column: grade 3 reads listprice3, which was set
    // to 0 above.
    add("ctm", {{u"ctmno"_qs, u"C03"_qs}, {u"outside"_qs, 3}});
    add("ctm", {{u"ctmno"_qs, u"C07"_qs}, {u"outside"_qs, 7}});
    host->setField(Field::InvoiceKind, u"三聯"_qs);
    host->setField(Field::CustomerNo, u"C03"_qs);
    ASSERT_TRUE(RentalTouch(*host).run(u"A004"_qs));
    // A grade price of 0 is kept as the price. The weighing button differs and falls back to the
    // list price.
    EXPECT_EQ(host->rentalData.lines.last().saleprice, Decimal(0));
    EXPECT_EQ(host->field(Field::Amount), u"0"_qs);
    // Grade 7 is priced from the plain listprice of 1000.
    host->setField(Field::CustomerNo, u"C07"_qs);
    ASSERT_TRUE(RentalTouch(*host).run(u"4710004"_qs)); // a barcode: the goods number
    ASSERT_EQ(host->rentalData.lines.size(), 2);
    const SaleLine &l = host->rentalData.lines[1];
    EXPECT_EQ(l.goodno, u"A004"_qs);
    EXPECT_EQ(l.rentqty, Decimal(1));
    EXPECT_EQ(l.saleprice, Decimal(1000));
    EXPECT_EQ(l.unitp, Decimal(3));
    EXPECT_EQ(l.line_no, Decimal(2));
    // The lines cost 0 and 1000, so 5 % tax is 50 and the total 1050.
    EXPECT_EQ(host->field(Field::Tax), u"50"_qs);
    EXPECT_EQ(host->field(Field::Total), u"1050"_qs);
    EXPECT_EQ(host->rentalData.header.taxamount, Decimal(1000));
    EXPECT_EQ(host->field(Field::RetailQuantity), u"2.00"_qs);
    // Rental lines have a document of their own, and the sale must stay untouched.
    EXPECT_TRUE(host->saleData.lines.isEmpty());
}

TEST_F(RetailTest, WeighingButtonRatesPricesAndTax)
{
    host->settingsStore.set(u'0', 172, u"1"_qs);
    host->settingsStore.set(u'0', 177, u"03"_qs);
    host->settingsStore.set(u'5', 293, u"1"_qs);
    host->settingsStore.set(u'5', 400, u"1"_qs);
    host->settingsStore.set(u'6', 34, u"1"_qs);
    host->settingsStore.set(u'5', 123, u"1"_qs);
    set("A003", {{u"weightmk"_qs, 1}, {u"gw"_qs, dv("0.05")}, {u"gdrate1"_qs, dv("30")}, {u"gdrate5"_qs, dv("5")},
                 {u"peoplemk"_qs, 1}});
    // Offered by the host but not used: peoplemk and 5/123 are set, yet the local mode leaves
    // peopleqty at 0. The server test shows the case where it is taken.
    host->headCount = 4;
    // The third reading counts, less the tare: 1.25 - 0.05 = 1.2. For this button the tare is in
    // gw, not in wgw as for the retail touch.
    host->scaleDevice.weights = {0, 0, 1.25};
    ASSERT_TRUE(WeighingTouch(*host).run(u"4710003"_qs));
    ASSERT_EQ(host->saleData.lines.size(), 1);
    const SaleLine &l = host->saleData.lines[0];
    EXPECT_EQ(l.goodno, u"A003"_qs);
    EXPECT_EQ(l.tradeqty, d("1.2"));
    EXPECT_EQ(l.rate1, Decimal(30));
    EXPECT_EQ(l.rate5, Decimal(5));
    EXPECT_EQ(l.cost, Decimal(50)); // 6/40 not "1": cost
    EXPECT_EQ(l.peopleqty, Decimal(0)); // no head count in local mode
    // A reading at the tare adds nothing to the line.
    host->scaleDevice.weights = {0.05};
    ASSERT_TRUE(WeighingTouch(*host).run(u"A003"_qs));
    EXPECT_EQ(host->saleData.lines[0].tradeqty, d("1.2"));
    EXPECT_EQ(messages.shown().last().message, u"讀取重量為0,請重試!"_qs);

    // Rule "3" with a grade above 5: dealer price 0, so the list price.
    host->settingsStore.set(u'6', 32, u"3"_qs);
    // Grade 9 has no dealer price column. The customer's 50 % must not be applied to the list
    // price instead, which would give 100.
    add("ctm", {{u"ctmno"_qs, u"C09"_qs}, {u"outside"_qs, 9}, {u"discrate"_qs, dv("50")}});
    host->setField(Field::CustomerNo, u"C09"_qs);
    ASSERT_TRUE(WeighingTouch(*host).run(u"A001"_qs));
    EXPECT_EQ(host->saleData.lines.last().saleprice, Decimal(200));
    host->setField(Field::CustomerNo, u"C01"_qs); // grade 2, 90 %
    set("A002", {{u"listprice2"_qs, dv("80")}});
    ASSERT_TRUE(WeighingTouch(*host).run(u"A002"_qs));
    // Grade 2 reads listprice2, and the customer's 90 % applies to it: 80 x 0.9 = 72.
    EXPECT_EQ(host->saleData.lines.last().saleprice, Decimal(72));

    // T5: a fixed 5 % of taxable less zero-rated.
    host->saleData = {};
    host->settingsStore.set(u'6', 41, u"1"_qs);
    host->setField(Field::InvoiceKind, u"三聯"_qs);
    set("A003", {{u"weightmk"_qs, 0}, {u"notaxmk"_qs, 1}});
    set("A007", {{u"zmark"_qs, 1}, {u"listprice"_qs, dv("100")}});
    set("A002", {{u"listprice"_qs, dv("100")}});
    // Without a customer no dealer price applies, so the list prices of 100 set above are used.
    host->setField(Field::CustomerNo, {});
    for (const char *c : {"A003", "A007", "A002"})
        ASSERT_TRUE(WeighingTouch(*host).run(QString::fromLatin1(c)));
    // A003 is exempt and left out. A007 and A002 make 200, of which A007's 100 is zero-rated, so
    // the tax is 5 % of 200 - 100, which is 5.
    EXPECT_EQ(host->saleData.header.taxamount, Decimal(200));
    EXPECT_EQ(host->saleData.header.taxamount0, Decimal(100));
    EXPECT_EQ(host->field(Field::Tax), u"5"_qs);
    // Accumulating in the middle of the sale keeps that line current.
    ASSERT_TRUE(WeighingTouch(*host).run(u"A007"_qs));
    // A007 is the second of three lines. A value of 3 would mean that the last line had been made
    // current.
    EXPECT_EQ(host->field(Field::LineNumber), u"2"_qs);
}

// The server's tables on PostgreSQL give the lines the local tables give on SQLite.
TEST(RetailServer, SameLinesAsLocal)
{
    QEVRA_REQUIRE_POSTGRES();
    SalesDatabases dbs;
    ASSERT_TRUE(dbs.open(true)) << dbs.error.toStdString();
    ASSERT_TRUE(seedRetail(*dbs.local, *dbs.inventory, TableNames::Local));
    // The server holds sales and inventory tables in one database, so it is passed for both, with
    // the server's table names.
    ASSERT_TRUE(seedRetail(*dbs.server, *dbs.server, TableNames::Server)) << dbs.server->lastError().toStdString();
    // The same change goes to both databases. Any difference in the results then comes from the
    // way they are read.
    for (db::Database *d : {dbs.local.get(), dbs.server.get()}) {
        const bool server = d == dbs.server.get();
        auto row = d->selectTable(server ? u"jq_goods"_qs : u"goods"_qs, {}, {{u"goodno"_qs, u"="_qs, u"A003"_qs}});
        ASSERT_TRUE(d->updateRow(server ? u"jq_goods"_qs : u"goods"_qs, row->recno(),
                                 {{u"weightmk"_qs, 1}, {u"gw"_qs, dv("0.05")}, {u"peoplemk"_qs, 1},
                                  {u"maxqty1"_qs, dv("5")}, {u"mprice1"_qs, dv("90")}}));
    }
    ScopedScriptedMessages messages;
    // Plays one fixed series of touches in the given mode on a new host and returns the lines.
    // Both runs must use the same settings and readings, or the comparison means nothing.
    auto sell = [&](bool server) {
        RetailHost host(*dbs.local, *dbs.inventory, dbs.server.get());
        host.server = server;
        host.settingsStore.set(u'0', 172, u"1"_qs);
        host.settingsStore.set(u'5', 123, u"1"_qs);
        host.settingsStore.set(u'9', 392, u"1"_qs);
        host.headCount = 3;
        // The first reading is for the weighing button, 1.05 - 0.05 = 1. The second is for the
        // retail touch, as A003 is weighed there too.
        host.scaleDevice.weights = {1.05, 2};
        EXPECT_TRUE(WeighingTouch(host).run(u"4710003"_qs));
        EXPECT_TRUE(RetailTouch(host).run(u"A003"_qs)); // local tables in either mode
        EXPECT_TRUE(UnitTouch(host, UnitTouch::Kind::Timed).run(u"T001"_qs));
        EXPECT_TRUE(UnitTouch(host, UnitTouch::Kind::Timed).run(u"T001"_qs));
        EXPECT_EQ(host.field(Field::TimeTotal), u"(3.00)"_qs);
        host.onProcess = [](QList<ProcessStep> &steps) {
            // Indexing the second step relies on the dialog opening only for goods that have
            // steps. S001 has them, while the A002 touch below adds a plain line.
            steps[1].chosen = true;
            return ProcessChoice{true, Decimal(1), Decimal(120), {}, {}};
        };
        EXPECT_TRUE(WeighingTouch(host, WeighingTouch::Kind::Process).run(u"S001"_qs));
        EXPECT_TRUE(WeighingTouch(host, WeighingTouch::Kind::Process).run(u"4710002"_qs));
        return host.saleData.lines;
    };
    const auto local = sell(false);
    auto server = sell(true);
    // A003 twice, T001 twice, S001 with its one chosen step, and A002 make 7. The step is
    // therefore at index 5 and A002 at 6.
    ASSERT_EQ(local.size(), 7);
    EXPECT_EQ(local[5].goodname2, u"-收邊"_qs);
    EXPECT_EQ(local[6].goodno, u"A002"_qs);
    EXPECT_EQ(local[0].tradeqty, Decimal(1));
    // Two pieces are within the first break, which reaches up to 5 at a price of 90.
    EXPECT_EQ(local[1].saleprice, Decimal(90));
    // Only the server run asks the head count, on the weighed line.
    EXPECT_EQ(local[0].peopleqty, Decimal(0));
    EXPECT_EQ(server[0].peopleqty, Decimal(3));
    // Levels out the one expected difference, so that the lines can be compared as a whole.
    server[0].peopleqty = Decimal(0);
    EXPECT_EQ(local, server);
    {
        // Accumulated in the middle of the sale: the count goes on the touched line.
        RetailHost host(*dbs.local, *dbs.inventory, dbs.server.get());
        host.server = true;
        host.saleData.lines = server;
        // The lines were taken over without their header, so the highest key has to be moved past
        // theirs before another touch.
        host.saleData.header.imaxno = 10;
        host.settingsStore.set(u'5', 123, u"1"_qs);
        host.settingsStore.set(u'6', 34, u"1"_qs);
        host.headCount = 5;
        EXPECT_TRUE(WeighingTouch(host).run(u"A003"_qs));
        // 0/172 is not set on this host, so A003 is not weighed and one unit is added: 1 + 1 = 2.
        EXPECT_EQ(host.saleData.lines[0].tradeqty, Decimal(2));
        // The count on this line was reset to 0 before the copy, so the 5 can only come from this
        // touch.
        EXPECT_EQ(host.saleData.lines[0].peopleqty, Decimal(5));
        EXPECT_EQ(host.saleData.lines.last().peopleqty, Decimal(0));
    }

    // A server read that fails: the channel message, false, nothing added.
    ASSERT_TRUE(dbs.server->exec(u"DROP TABLE jq_goods"_qs));
    RetailHost host(*dbs.local, *dbs.inventory, dbs.server.get());
    host.server = true;
    EXPECT_FALSE(WeighingTouch(host).run(u"A001"_qs));
    EXPECT_FALSE(UnitTouch(host, UnitTouch::Kind::Timed).run(u"T001"_qs));
    EXPECT_EQ(messages.shown().last().message, u"無法建立通道,請重新進入系統"_qs);
    EXPECT_TRUE(host.saleData.lines.isEmpty());
}

TEST_F(RetailTest, ProcessGoodsWithChosenSteps)
{
    using K = WeighingTouch::Kind;
    ASSERT_TRUE(WeighingTouch(*host, K::Process).run(u"A001"_qs));
    // The final check expects 1 to 4, so the touch must renumber lines that were already there,
    // not just number its own.
    host->saleData.lines[0].line_no = 5; // numbered with a gap
    const QString quantityBefore = host->field(Field::RetailQuantity);
    ASSERT_EQ(quantityBefore, u"1.00"_qs);
    QList<ProcessStep> offered;
    // Takes a copy of the steps before marking any, so offered shows what the dialog was given.
    // The steps are passed by reference, and that is how the choice gets back to the touch.
    host->onProcess = [&](QList<ProcessStep> &steps) {
        offered = steps;
        for (ProcessStep &s : steps)
            if (s.pkno == Decimal(3) || s.pkno == Decimal(5)) {
                s.chosen = true;
                // The trailing blank is deliberate: the remark on the step's line is expected
                // without it.
                s.mkspec = s.pkno == Decimal(3) ? u"短2公分 "_qs : u""_qs;
            }
        return ProcessChoice{true, Decimal(2), Decimal(150), u"P2"_qs, u"P3"_qs};
    };
    ASSERT_TRUE(WeighingTouch(*host, K::Process).run(u"S001"_qs));
    ASSERT_EQ(offered.size(), 3);
    EXPECT_EQ(offered[0].mkname, u"改短"_qs);
    // A001, S001 and one line for each of the two chosen steps. The third step was offered but not
    // chosen and leaves no line.
    ASSERT_EQ(host->saleData.lines.size(), 4);
    const SaleLine &g = host->saleData.lines[1];
    EXPECT_EQ(g.goodno, u"S001"_qs);
    EXPECT_EQ(g.tradeqty, Decimal(2));
    EXPECT_EQ(g.saleprice, Decimal(150));
    // The keys of the chosen steps, each followed by a comma, the last one too.
    EXPECT_EQ(g.pklist1, u"3,5,"_qs);
    EXPECT_EQ(g.pklist2, u"P2"_qs);
    EXPECT_EQ(g.cost, Decimal(40)); // m/328 "0": the standard cost
    // bpkno ties goods and steps together: A001 is group 1, and S001 and both its steps share
    // group 2.
    EXPECT_EQ(g.bpkno, Decimal(2));
    const SaleLine &s1 = host->saleData.lines[2], &s2 = host->saleData.lines[3];
    EXPECT_EQ(s1.goodname2, u"-改短"_qs);
    EXPECT_EQ(s1.rem, u"短2公分"_qs);
    EXPECT_EQ(s2.goodname2, u"-收邊"_qs);
    for (const SaleLine *l : {&s1, &s2}) {
        EXPECT_EQ(l->okind, u"附"_qs);
        EXPECT_EQ(l->tradeqty, Decimal(2));
        EXPECT_EQ(l->saleprice, Decimal(0));
        EXPECT_EQ(l->bpkno, Decimal(2));
    }
    EXPECT_EQ(s2.pkno, Decimal(4));
    // The header holds the highest key given out, equal to the pkno of the last line.
    EXPECT_EQ(host->saleData.header.imaxno, Decimal(4));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(host->saleData.lines[i].line_no, Decimal(i + 1));
    EXPECT_EQ(host->field(Field::RetailQuantity), u"3.00"_qs); // + 2: step lines not counted
    // 200 for A001 plus 2 x 150 for S001. The steps are priced at 0.
    EXPECT_EQ(host->field(Field::Amount), u"500"_qs);          // + 300
    EXPECT_EQ(host->field(Field::ItemName), u"西裝修改"_qs);

    // A cancelled dialog changes nothing, takes no key or group.
    host->onProcess = [](QList<ProcessStep> &) { return ProcessChoice{}; };
    host->setField(Field::Amount, u"x"_qs);
    ASSERT_TRUE(WeighingTouch(*host, K::Process).run(u"S001"_qs));
    EXPECT_EQ(host->saleData.lines.size(), 4);
    EXPECT_EQ(host->saleData.header.bmaxno, Decimal(2));
    EXPECT_EQ(host->field(Field::Amount), u"x"_qs);

    // Ordinary goods accumulate on their line and keep its group; T4 uses the sale's rate.
    host->settingsStore.set(u'6', 333, u"1"_qs);
    host->setField(Field::InvoiceKind, u"三聯"_qs);
    host->saleData.header.taxrate = 10;
    // A001 has no steps, so the cancelling callback above does not stop it. The unit goes to the
    // first line, although other lines follow it.
    ASSERT_TRUE(WeighingTouch(*host, K::Process).run(u"A001"_qs));
    EXPECT_EQ(host->saleData.lines[0].tradeqty, Decimal(2));
    EXPECT_EQ(host->saleData.lines[0].bpkno, Decimal(1));
    // 2 x 200 + 2 x 150 = 700, and 10 % of that is 70. The fixed 5 % would give 35.
    EXPECT_EQ(host->field(Field::Tax), u"70"_qs);
}

// thobjs reads the server whatever the host's mode.
TEST(RetailServer, ServerGoodsButton)
{
    QEVRA_REQUIRE_POSTGRES();
    SalesDatabases dbs;
    ASSERT_TRUE(dbs.open(true)) << dbs.error.toStdString();
    // Only the server is seeded, so goods that are found must have come from there.
    ASSERT_TRUE(seedRetail(*dbs.server, *dbs.server, TableNames::Server)) << dbs.server->lastError().toStdString();
    db::Database &srv = *dbs.server;
    // Like the fixture's set(), but on the server's jq_goods. A failed ASSERT returns from the
    // lambda alone.
    auto update = [&](const char *goodno, const QVariantMap &values) {
        auto row = srv.selectTable(u"jq_goods", {}, {{u"goodno"_qs, u"="_qs, QString::fromLatin1(goodno)}});
        ASSERT_TRUE(row && !row->eof());
        ASSERT_TRUE(srv.updateRow(u"jq_goods", row->recno(), values));
    };
    update("A001", {{u"goodname"_qs, u"台灣濁水溪白米"_qs}});
    update("A004", {{u"cobmk"_qs, 1}});
    // The server keeps quantity breaks in a table of their own, not on the goods row as the local
    // tables do.
    ASSERT_NE(srv.insertRow(u"jq_goods2", {{u"goodno"_qs, u"A001"_qs}, {u"maxqty1"_qs, dv("5")}, {u"mprice1"_qs, dv("90")},
                                           {u"maxqty2"_qs, dv("10")}, {u"mprice2"_qs, dv("80")}}),
              0);
    ASSERT_NE(srv.insertRow(u"jq_goods2", {{u"goodno"_qs, u"A002"_qs}}), 0); // no tier set
    ASSERT_NE(srv.insertRow(u"jq_endsales", {{u"goodno"_qs, u"A005"_qs}, {u"gmark"_qs, 0},
                                             {u"besdate"_qs, QDate(2026, 3, 1)}, {u"eesdate"_qs, QDate(2026, 3, 10)}}),
              0);
    ASSERT_NE(srv.insertRow(u"jq_cgitem", {{u"goodno"_qs, u"A002"_qs}, {u"ctmno"_qs, u"C01"_qs},
                                           {u"saleprice"_qs, dv("70")}}),
              0);
    ScopedScriptedMessages messages;
    RetailHost host(*dbs.local, *dbs.inventory, dbs.server.get()); // local mode: thobjs still reads the server
    host.settingsStore.set(u'9', 338, u"1"_qs);
    host.settingsStore.set(u'4', 80, u"1"_qs);
    host.settingsStore.set(u'6', 378, u"24"_qs);
    host.settingsStore.set(u'4', 79, u"4"_qs);
    host.setField(Field::CustomerNo, u"C01"_qs);

    ASSERT_TRUE(ServerRetailTouch(host).run(u"A001"_qs));
    const SaleLine &l = host.saleData.lines[0];
    // One piece is within the first break, up to 5, and costs 90.
    EXPECT_EQ(l.saleprice, Decimal(90));
    EXPECT_EQ(l.gamount, Decimal(90));
    EXPECT_EQ(l.discrate, Decimal(100));
    EXPECT_EQ(l.cost, Decimal(140));
    // The pole gets the first five characters, ten bytes in CP950, followed directly by the X. The
    // item name field keeps six of the seven.
    EXPECT_TRUE(host.pole.sent.contains(cp950::encode(u"台灣濁水溪X")));
    EXPECT_EQ(host.field(Field::ItemName), u"台灣濁水溪白"_qs);
    // The customer's price stays under a break row with no tier.
    ASSERT_TRUE(ServerRetailTouch(host).run(u"A002"_qs));
    EXPECT_EQ(host.saleData.lines[1].saleprice, Decimal(70));
    // Stopped, also through its barcode.
    host.day = QDate(2026, 3, 10);
    EXPECT_FALSE(ServerRetailTouch(host).run(u"4710005"_qs));
    EXPECT_EQ(messages.shown().last().message, u"此商品目前於2026/03/01~2026/03/10停賣狀態,請選擇其它商品"_qs);
    host.day = QDate(2026, 3, 11);
    ASSERT_TRUE(ServerRetailTouch(host).run(u"4710005"_qs));
    // An assembled product: component lines numbered by their keys.
    ASSERT_TRUE(ServerRetailTouch(host).run(u"A004"_qs));
    // A001, A002, A005, then A004 with its component. The refused touch of A005 added nothing.
    ASSERT_EQ(host.saleData.lines.size(), 5);
    EXPECT_EQ(host.saleData.lines[3].line_no, Decimal(4));
    EXPECT_EQ(host.saleData.lines[4].line_no, Decimal(5));
    EXPECT_EQ(host.saleData.lines[4].okind, u"附"_qs);
    EXPECT_EQ(host.saleData.lines[4].cost, Decimal(3));
    // The amount is quantity x price, even where the host changed a quantity.
    host.saleData.lines[0].tradeqty = 3;
    ASSERT_TRUE(ServerRetailTouch(host).run(u"ZZZ"_qs));
    EXPECT_EQ(host.field(Field::Amount), u"1140"_qs); // 270 + 70 + 300 + 500 + 0
    EXPECT_EQ(host.saleData.currentLine(), nullptr);   // no goods: no line current
    EXPECT_EQ(host.field(Field::LineNumber), u"0"_qs);  // and the line's number and quantity read 0
    EXPECT_EQ(host.field(Field::ItemQuantity), u"0.00"_qs);
    // A failed read: the channel message and false.
    ASSERT_TRUE(srv.exec(u"DROP TABLE jq_endsales"_qs));
    EXPECT_FALSE(ServerRetailTouch(host).run(u"A001"_qs));
    EXPECT_EQ(messages.shown().last().message, u"無法建立通道,請重新進入系統"_qs);
    EXPECT_EQ(host.saleData.lines.size(), 5);
}
