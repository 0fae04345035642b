// The menu, category and goods panels with their pagers, and the size, taste
// and set-meal choosers, driven through the demo host. QEVRA_TOUCH_CHOOSER_SCREENSHOT
// =<file.png> saves a picture of the size-and-taste chooser.
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"
#include "touch/tests/demohost.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::touch;
using namespace qevra::touch::test;

namespace {

using Row = QVariantMap;

// More of the demo menu: priced categories, sizes, tastes and set meals.
bool seedChoices(db::Database &database, TableNames names)
{
    // Writes under the local or the server names as asked. A failed write is kept in rows.ok,
    // which is returned at the end, so the caller's one check covers the lot.
    DemoRows rows(database, names);
    auto kind = [&](int pkno, const char *name, qint64 colour = 0, const char *font = "", qint64 back = 0) {
        rows.add("tsmmk", {{u"tsmno"_qs, u"M1"_qs}, {u"pkno"_qs, pkno}, {u"line_no"_qs, pkno},
                           {u"mkdname"_qs, QString::fromUtf8(name)}, {u"tskcolor"_qs, colour},
                           {u"tskfont"_qs, QString::fromLatin1(font)}, {u"tskbcolor"_qs, back}});
    };
    // Counts on through all categories, so within each of them the dishes keep the order in which
    // they are written here, whatever their keys.
    int line = 100;
    auto dish = [&](int kpkno, int pkno, const QString &goodno, const QString &name, const char *price,
                    const Row &more = {}) {
        Row r{{u"tsmno"_qs, u"M1"_qs}, {u"kpkno"_qs, kpkno}, {u"pkno"_qs, pkno}, {u"line_no"_qs, ++line},
              {u"goodno"_qs, goodno}, {u"goodname2"_qs, name}, {u"listprice"_qs, dv(price)}, {u"cost"_qs, dv("10")}};
        // insert replaces a value that is already there, so the extra columns also win over the
        // defaults above.
        for (auto it = more.begin(); it != more.end(); ++it)
            r.insert(it.key(), it.value());
        rows.add("tsmmg", r);
    };
    auto goods = [&](const QString &goodno, const char *price) {
        rows.add("goods", {{u"goodno"_qs, goodno}, {u"goodname"_qs, goodno}, {u"listprice"_qs, dv(price)},
                           {u"cost"_qs, dv("10")}});
    };
    // Category 3: colours; 4: 8 dishes; 5: 9 dishes, the last dearer on the
    // menu than in the goods; 6: 17 dishes; 7: none.
    kind(3, "飯類", 0x0000FF, "Serif,14,", 0x00FF00);
    kind(4, "小菜");
    kind(5, "湯品");
    kind(6, "點心");
    kind(7, "甜點");
    // The low byte of a stored colour is red: 0xFF0000 comes out as blue, QColor(0, 0, 255), and
    // the category's 0x0000FF as red.
    dish(3, 1, u"R01"_qs, u"滷肉飯"_qs, "100", {{u"tsgcolor"_qs, 0xFF0000}});
    dish(3, 2, u"R02"_qs, u"雞肉飯"_qs, "45", {{u"tsgfont"_qs, u"Sans,9,"_qs}});
    dish(3, 3, u"R03"_qs, u"排骨飯"_qs, "45", {{u"tsgbcolor"_qs, 0x808080}});
    goods(u"R01"_qs, "80");  // the goods price wins
    goods(u"R03"_qs, "0");   // no price of its own: the menu's
    // Eight dishes fill one page exactly, the case in which no pager may appear.
    for (int i = 1; i <= 8; ++i)
        dish(4, i, u"S%1"_qs.arg(i), u"小菜%1"_qs.arg(i), "30");
    // The ninth dish is alone on the second page, and its menu price of 100 differs from the 80 of
    // its goods row. That shows whether later pages look up the price as the first one does.
    for (int i = 1; i <= 9; ++i)
        dish(5, i, u"U%1"_qs.arg(i), u"湯%1"_qs.arg(i), i == 9 ? "100" : "40");
    goods(u"U9"_qs, "80");
    // 8 + 8 + 1 makes three pages, enough to be on a page that the next category does not have.
    for (int i = 1; i <= 17; ++i)
        dish(6, i, u"P%1"_qs.arg(i), u"點心%1"_qs.arg(i), "50");

    // 牛肉麵 (M1, 1, 1) has sizes and its own tastes; 套餐 (M1, 2, 20) a set meal.
    rows.ok = rows.ok
              && database.exec(QStringLiteral("UPDATE %1 SET sizeqty = 1, tstqty = 1 WHERE goodno = ?").arg(rows.table("tsmmg")),
                               {u"N001"_qs});
    rows.add("tsmmgs", {{u"tsmno"_qs, u"M1"_qs}, {u"kpkno"_qs, 1}, {u"gpkno"_qs, 1}, {u"pkno"_qs, 1}, {u"line_no"_qs, 1},
                        {u"sizename"_qs, u"小碗"_qs}, {u"listprice"_qs, dv("100")}});
    rows.add("tsmmgs", {{u"tsmno"_qs, u"M1"_qs}, {u"kpkno"_qs, 1}, {u"gpkno"_qs, 1}, {u"pkno"_qs, 2}, {u"line_no"_qs, 2},
                        {u"sizename"_qs, u"大碗"_qs}, {u"listprice"_qs, dv("150")}});
    // Four groups on a chooser with four group buttons: one button has to go to the pager, so the
    // last group moves to page 2.
    const char *groups[][2] = {{"T01", "辣度"}, {"T02", "加料"}, {"T03", "麵條"}, {"T04", "湯頭"}};
    int g = 0;
    for (auto &gr : groups) {
        rows.add("tsmmgt", {{u"tsmno"_qs, u"M1"_qs}, {u"kpkno"_qs, 1}, {u"gpkno"_qs, 1}, {u"line_no"_qs, ++g},
                            {u"gtstno"_qs, QString::fromLatin1(gr[0])}});
        rows.add("tstst", {{u"gtstno"_qs, QString::fromLatin1(gr[0])}, {u"gtstname"_qs, QString::fromUtf8(gr[1])}});
    }
    // With one set, a newly touched taste replaces the group's other one. A max above 0 bounds how
    // many of the group may be chosen.
    auto taste = [&](const char *group, int pkno, const QString &name, const char *add_, int one, int max) {
        rows.add("tststm", {{u"gtstno"_qs, QString::fromLatin1(group)}, {u"pkno"_qs, pkno}, {u"line_no"_qs, pkno},
                            {u"tstname"_qs, name}, {u"addprice"_qs, dv(add_)}, {u"oneflag"_qs, one},
                            {u"maxflag"_qs, max}});
    };
    taste("T01", 1, u"小辣"_qs, "0", 1, 0);
    taste("T01", 2, u"中辣"_qs, "0", 1, 0);
    taste("T01", 3, u"大辣"_qs, "5", 1, 0);
    const char *extras[] = {"加蛋", "加麵", "加肉", "加菜", "加豆干", "加海帶", "加貢丸", "加酸菜", "加辣油"};
    // The 12.5 makes rounding visible: the summary text shows whole numbers while the sum keeps
    // the half.
    const char *prices[] = {"10", "5", "12.5", "5", "10", "10", "15", "0", "0"};
    for (int i = 0; i < 9; ++i)
        taste("T02", i + 1, QString::fromUtf8(extras[i]), prices[i], 0, 2);
    taste("T03", 1, u"細麵"_qs, "0", 0, 0);
    taste("T04", 1, u"清燉"_qs, "0", 0, 0);

    // Key 20 in category 2. The choosers find the groups by category and dish key, so the rows
    // below have to repeat both.
    dish(2, 20, u"SET1"_qs, u"商業套餐"_qs, "200", {{u"pakmark"_qs, 1}, {u"pakqty"_qs, 1}});
    rows.add("tsmmgp", {{u"tsmno"_qs, u"M1"_qs}, {u"kpkno"_qs, 2}, {u"gpkno"_qs, 20}, {u"line_no"_qs, 1},
                        {u"gtstno"_qs, u"P01"_qs}, {u"pkname"_qs, u"主菜"_qs}});
    rows.add("tsmmgp", {{u"tsmno"_qs, u"M1"_qs}, {u"kpkno"_qs, 2}, {u"gpkno"_qs, 20}, {u"line_no"_qs, 2},
                        {u"gtstno"_qs, u"P02"_qs}, {u"pkname"_qs, u"飲料"_qs}});
    // The two groups add to the price in different ways. P01 takes each item's add price times its
    // quantity; P02 adds its fixed 50 whatever is chosen.
    rows.add("tststg", {{u"gtstno"_qs, u"P01"_qs}, {u"addmark"_qs, 1}, {u"taddpri"_qs, 0}});
    rows.add("tststg", {{u"gtstno"_qs, u"P02"_qs}, {u"addmark"_qs, 0}, {u"taddpri"_qs, dv("50")}});
    // With qtyflag set, the touch takes a quantity from the dialog; without it the entry is
    // written with a quantity of 1.
    auto meal = [&](const char *group, int pkno, const QString &name, const char *add_, int qtyflag, int max = 0) {
        rows.add("tststgi", {{u"gtstno"_qs, QString::fromLatin1(group)}, {u"pkno"_qs, pkno}, {u"line_no"_qs, pkno},
                             {u"pkgoodname"_qs, name}, {u"goodno"_qs, u"X%1"_qs.arg(pkno)}, {u"addprice"_qs, dv(add_)},
                             {u"qtyflag"_qs, qtyflag}, {u"maxflag"_qs, max}});
    };
    meal("P01", 1, u"炸雞腿"_qs, "10", 1);
    meal("P01", 2, u"烤鯖魚"_qs, "0", 0);
    // Brings the main dishes to nine, so 8 and 9 land on the second page of items.
    for (int i = 3; i <= 9; ++i)
        meal("P01", i, u"主菜%1"_qs.arg(i), "0", 0);
    meal("P02", 1, u"紅茶"_qs, "0", 0);
    meal("P02", 2, u"咖啡"_qs, "20", 0);
    return rows.ok;
}

// Adds the wider menu to the demo menu, in that order, since seedChoices also updates a dish that
// seedMenu wrote. The host comes last, on tables that are already filled.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbs.open(false)) << dbs.error.toStdString();
        ASSERT_TRUE(seedMenu(*dbs.local, TableNames::Local));
        ASSERT_TRUE(seedChoices(*dbs.local, TableNames::Local));
        host = std::make_unique<DemoHost>(*dbs.local, nullptr);
    }
    // The visible goods: "name price" of each shown button.
    QStringList shownGoods() const
    {
        QStringList out;
        for (int i = 1; i <= host->goodsPanel()->buttonCount(); ++i) {
            GoodsMenuButton *b = host->goodsButton(i);
            // A button keeps its item when it is hidden, so visibility to the host, and not the
            // item, decides what counts as shown.
            if (b->isVisibleTo(host.get()))
                out << b->item().goodname + u' ' + b->item().price.normalized().toString();
        }
        return out;
    }
    // Finds a category's button by its key, because its position changes with the page. Null means
    // the category is not on the current page, so a test has to turn there before using the
    // result.
    MenuButton *kind(int key) const
    {
        for (int i = 1; i <= 6; ++i)
            if (host->kindButton(i)->data.ptskno == Decimal(key) && host->kindButton(i)->isVisibleTo(host.get()))
                return host->kindButton(i);
        return nullptr;
    }
    SalesDatabases dbs;
    std::unique_ptr<DemoHost> host;
    ScopedScriptedMessages messages;
};

QColor background(QWidget *w) { return w->palette().color(QPalette::Window); }
// The colour is set on the label inside the button, not on the button itself, so it is read from
// the child named gname.
QColor caption(QWidget *w) { return w->findChild<QLabel *>(u"gname"_qs)->palette().color(QPalette::WindowText); }

} // namespace

TEST_F(MenuTest, MenuAndCategoryTouchesFillThePanels)
{
    host->show();
    // A key that no category has: the 1 seen after the touch can then only have come from the
    // touch.
    host->selection().kindKey = 99;
    ASSERT_TRUE(MenuPanels(*host).fillMenus());
    EXPECT_EQ(host->menuButton(1)->gname->text(), u"午餐"_qs);
    EXPECT_EQ(host->menuButton(2)->data.ptsmenuno, u"M2"_qs);
    EXPECT_FALSE(host->menuButton(3)->isVisible());

    // The click goes to Shape1, the part that takes touches. Clicking there runs the same path as
    // a clerk's finger, while calling touch() would pass over it.
    QTest::mouseClick(host->menuButton(1)->Shape1, Qt::LeftButton);
    EXPECT_TRUE(host->menuButton(1)->lastTouch());
    // Seven categories, five to a page; the first one is current.
    EXPECT_EQ(host->pages(u"kindctn"_qs).pages, 2);
    EXPECT_EQ(host->selection().menuNo, u"M1"_qs);
    EXPECT_EQ(host->selection().kindKey, Decimal(1));
    EXPECT_EQ(host->selection().itemKey, Decimal(1));
    EXPECT_TRUE(host->kindPanel()->pager()->isVisible());
    EXPECT_EQ(host->kindPanel()->pager()->mode(), 2);
    EXPECT_EQ(host->kindButton(1)->gname->text(), u"麵食"_qs);
    EXPECT_EQ(host->goodsPanel()->pager()->mode(), 3);
    EXPECT_EQ(shownGoods().size(), 8);

    // The category pager: the two last categories alone.
    QTest::mouseClick(host->kindPanel()->pager()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(host->pages(u"kindctn"_qs).current, 2);
    EXPECT_EQ(host->kindButton(1)->gname->text(), u"點心"_qs);
    EXPECT_EQ(host->kindButton(2)->gname->text(), u"甜點"_qs);
    EXPECT_FALSE(host->kindButton(3)->isVisible());

    // A click on the caption only presses the button.
    kind(6)->clickLabel();
    // The press alone must not change the category, so the key is still 1 until Shape1 is clicked.
    EXPECT_TRUE(kind(6)->isPressed());
    EXPECT_EQ(host->selection().kindKey, Decimal(1));
    QTest::mouseClick(kind(6)->Shape1, Qt::LeftButton);
    EXPECT_EQ(host->selection().kindKey, Decimal(6));
    EXPECT_EQ(host->pages(u"goodctn"_qs).pages, 3);
    EXPECT_EQ(host->pages(u"kindctn"_qs).current, 2) << "the category touch keeps the category page";

    // An empty category: nothing shown, page count 0, the goods key kept.
    const Decimal before = host->selection().itemKey;
    ASSERT_TRUE(MenuPanels(*host).touchKind(u"M1"_qs, 7));
    EXPECT_TRUE(shownGoods().isEmpty());
    EXPECT_FALSE(host->goodsPanel()->pager()->isVisible());
    EXPECT_EQ(host->pages(u"goodctn"_qs).pages, 0);
    // With no pages the current page still reads 1, not 0, so code that pages on from here starts
    // at a valid number.
    EXPECT_EQ(host->pages(u"goodctn"_qs).current, 1);
    EXPECT_EQ(host->selection().itemKey, before);

    // A menu without categories leaves the category key as it was.
    ASSERT_TRUE(MenuPanels(*host).touchMenu(u"M2"_qs));
    EXPECT_EQ(host->pages(u"kindctn"_qs).pages, 0);
    EXPECT_EQ(host->pages(u"kindctn"_qs).current, 1);
    // The 7 is from the touchKind call above. Only the page count tells that menu M2 has no
    // categories.
    EXPECT_EQ(host->selection().kindKey, Decimal(7));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(MenuTest, PagesAndPricesAlike)
{
    host->show();
    MenuPanels panels(*host);
    // Nine buttons: eight dishes a page, the ninth place the pager's.
    struct Case {
        int kind, pages;
        QStringList first, second;
    } cases[] = {
        {4, 1, {u"小菜1 30"_qs, u"小菜2 30"_qs, u"小菜3 30"_qs, u"小菜4 30"_qs, u"小菜5 30"_qs, u"小菜6 30"_qs,
                u"小菜7 30"_qs, u"小菜8 30"_qs}, {}},
        {5, 2, {u"湯1 40"_qs, u"湯2 40"_qs, u"湯3 40"_qs, u"湯4 40"_qs, u"湯5 40"_qs, u"湯6 40"_qs, u"湯7 40"_qs,
                u"湯8 40"_qs}, {u"湯9 80"_qs}},
        // The goods price wins on page 1 as on later pages; without one, the menu's.
        {3, 1, {u"滷肉飯 80"_qs, u"雞肉飯 45"_qs, u"排骨飯 45"_qs}, {}},
    };
    // Two-page cases are also pushed past both ends: next on the last page and back on the first
    // must leave the same dishes in place.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(panels.touchKind(u"M1"_qs, c.kind));
        EXPECT_EQ(host->pages(u"goodctn"_qs).pages, c.pages);
        EXPECT_EQ(shownGoods(), c.first);
        EXPECT_EQ(host->goodsPanel()->pager()->isVisible(), c.pages > 1);
        // The ninth button stays hidden even where a single page needs no pager, so a dish never
        // takes the pager's place.
        EXPECT_FALSE(host->goodsButton(9)->isVisible());
        if (c.pages > 1) {
            QTest::mouseClick(host->goodsPanel()->pager()->nextButton(), Qt::LeftButton);
            EXPECT_EQ(shownGoods(), c.second);
            ASSERT_TRUE(panels.next(3)); // the last page again
            EXPECT_EQ(shownGoods(), c.second);
            ASSERT_TRUE(panels.back(3));
            EXPECT_EQ(shownGoods(), c.first);
            ASSERT_TRUE(panels.back(3));
            EXPECT_EQ(shownGoods(), c.first);
        }
    }
    // The dish ordered from a later page is priced as on page 1.
    ASSERT_TRUE(panels.touchKind(u"M1"_qs, 5));
    ASSERT_TRUE(panels.next(3));
    ASSERT_TRUE(host->goodsButton(1)->touch());
    // The order takes the price that the page showed, 80, and not the 100 of the menu row.
    EXPECT_EQ(host->saleData.lines.last().saleprice, Decimal(80));
    EXPECT_EQ(host->goodsButton(1)->priceText(), u"NT$80"_qs);

    // Paged to page 3, then another category: its page 1, and next is its page 2.
    ASSERT_TRUE(panels.touchKind(u"M1"_qs, 6));
    ASSERT_TRUE(panels.next(3));
    ASSERT_TRUE(panels.next(3));
    EXPECT_EQ(host->pages(u"goodctn"_qs).current, 3);
    EXPECT_EQ(shownGoods(), QStringList{u"點心17 50"_qs});
    ASSERT_TRUE(panels.touchKind(u"M1"_qs, 1));
    // Page 3 does not carry over to the new category, which has only two pages; otherwise the
    // panel would come up empty.
    EXPECT_EQ(host->pages(u"goodctn"_qs).current, 1);
    EXPECT_EQ(shownGoods().first(), u"牛肉麵 120"_qs);
    ASSERT_TRUE(panels.next(3));
    EXPECT_EQ(shownGoods(), (QStringList{u"擔仔麵 65"_qs, u"排骨麵 110"_qs}));

    // A pager of no mode only refreshes the screen.
    const int refreshes = host->screenRefreshes;
    ASSERT_TRUE(panels.next(0));
    EXPECT_EQ(host->screenRefreshes, refreshes + 1);
    EXPECT_EQ(shownGoods().size(), 2);
}

TEST_F(MenuTest, ItemLooksBeforeTheCategoryAndNoCategoryBackground)
{
    host->show();
    MenuPanels panels(*host);
    ASSERT_TRUE(panels.touchMenu(u"M1"_qs));
    ASSERT_TRUE(panels.touchKind(u"M1"_qs, 3));
    // The host's default background is the measure for dishes that have none of their own.
    const QColor goodsDefault = rgbColor(host->looks().goodsColor);
    // Without the looks mark the rows give nothing of theirs.
    EXPECT_EQ(caption(host->goodsButton(1)), QColor(Qt::black));
    EXPECT_EQ(background(host->goodsButton(3)), goodsDefault);

    // A host that differs in its looks only: the mark switches on the colours and fonts stored in
    // the rows, and the font string serves buttons whose row names none.
    struct Looks : DemoHost {
        using DemoHost::DemoHost;
        DefaultLooks looks() const override
        {
            DefaultLooks d = DemoHost::looks();
            d.fontMark = u"1"_qs;
            d.fontString = u"Monospace,11,"_qs;
            return d;
        }
    } marked(*dbs.local, nullptr);
    marked.show();
    MenuPanels lookPanels(marked);
    ASSERT_TRUE(lookPanels.touchMenu(u"M1"_qs));
    ASSERT_TRUE(lookPanels.touchKind(u"M1"_qs, 3));
    auto *rice = marked.goodsButton(1);
    EXPECT_EQ(caption(rice), QColor(0, 0, 255)) << "the dish's colour before the category's";
    EXPECT_EQ(background(rice), goodsDefault) << "never the category's background";
    EXPECT_EQ(caption(marked.goodsButton(2)), QColor(255, 0, 0)) << "the category's colour";
    // Each look is settled by itself: this dish has its own colour but no font, so the font is the
    // category's. The next dish is the reverse, with its own Sans and the category's colour.
    EXPECT_EQ(rice->findChild<QLabel *>(u"gname"_qs)->font().family(), u"Serif"_qs);
    EXPECT_EQ(marked.goodsButton(2)->findChild<QLabel *>(u"gname"_qs)->font().family(), u"Sans"_qs);
    EXPECT_EQ(background(marked.goodsButton(3)), QColor(128, 128, 128));
    // The category button of its own colours; the others the default font.
    MenuButton *rices = nullptr;
    // The button is searched by key, since its place depends on the order of the categories.
    for (int i = 1; i <= 5; ++i)
        if (marked.kindButton(i)->data.ptskno == Decimal(3))
            rices = marked.kindButton(i);
    ASSERT_NE(rices, nullptr);
    // The category's background belongs to its own button; only the dishes beneath it leave it
    // out.
    EXPECT_EQ(background(rices), QColor(0, 255, 0));
    EXPECT_EQ(caption(rices), QColor(255, 0, 0));
    EXPECT_EQ(marked.kindButton(1)->gname->font().family(), u"Monospace"_qs);
    // Paging clears the looks before each page: the later page's dishes plain.
    ASSERT_TRUE(lookPanels.touchKind(u"M1"_qs, 5));
    ASSERT_TRUE(lookPanels.next(3));
    EXPECT_EQ(caption(marked.goodsButton(1)), QColor(Qt::black));
}

TEST_F(MenuTest, MenuPagerPagesEveryMenu)
{
    // With the two seeded menus this makes seven, five to a page, so M6 and M7 are on the second
    // page.
    for (int i = 3; i <= 7; ++i)
        ASSERT_NE(dbs.local->insertRow(u"tsmenu"_qs, {{u"tsmno"_qs, u"M%1"_qs.arg(i)},
                                                     {u"tsmname"_qs, u"菜單%1"_qs.arg(i)}}),
                  0);
    host->show();
    MenuPanels panels(*host);
    ASSERT_TRUE(panels.fillMenus());
    EXPECT_EQ(host->pages(u"menuctn"_qs).pages, 2);
    EXPECT_TRUE(host->menuPanel()->pager()->isVisible());
    EXPECT_EQ(host->menuPanel()->pager()->mode(), 1);
    QTest::mouseClick(host->menuPanel()->pager()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(host->menuButton(1)->gname->text(), u"菜單6"_qs);
    EXPECT_EQ(host->menuButton(2)->data.ptsmenuno, u"M7"_qs);
    EXPECT_FALSE(host->menuButton(3)->isVisible());
}

namespace {

// Category 1, dish 1. The "0" says that the dish's own tastes are used; the request for a dish
// with its category's tastes carries "1".
ChoiceRequest noodles() { return {false, 1, 1, menuKey(u"M1"_qs), u"0"_qs}; }
// Category 2, dish 20, the set meal that seedChoices adds. The taste source stays empty, as a set
// meal asks for none.
ChoiceRequest setMeal() { return {false, 2, 20, menuKey(u"M1"_qs), {}}; }

// The shown items of a chooser's item panel: "name" with "*" when marked and
// the note when there is one.
QStringList shownItems(DemoChooser &w)
{
    QStringList out;
    for (int i = 1; i <= w.items->buttonCount(); ++i) {
        ChoiceButton *b = w.item(i);
        if (!b->isVisibleTo(&w))
            continue;
        // A marked dish with a quantity of 3 reads as its name followed by "*X3", so one string
        // checks name, mark and note together.
        out << b->gname->text() + (b->Chkbox1->isChecked() ? u"*"_qs : QString()) + b->gnote->text();
    }
    return out;
}

// Null when the item is on another page. The tests touch the result directly, so the page has to
// be turned first.
ChoiceButton *itemNamed(DemoChooser &w, const QString &name)
{
    for (int i = 1; i <= w.items->buttonCount(); ++i)
        if (w.item(i)->isVisibleTo(&w) && w.item(i)->gname->text() == name)
            return w.item(i);
    return nullptr;
}

} // namespace

TEST_F(MenuTest, TasteChooserKeysLimitsAndSummary)
{
    DemoChooser w(*host, noodles(), Chooser::SizeTaste);
    w.show();
    ASSERT_TRUE(w.open());
    // Four taste groups on four buttons: three and the pager.
    EXPECT_EQ(w.chooser.groupPages.pages, 2);
    EXPECT_EQ(w.group(1)->gname->text(), u"辣度"_qs);
    // The chooser holds the group code at its full width of 20, as it stands in the memo keys, so
    // a bare "T01" would not compare equal.
    EXPECT_EQ(w.chooser.group, u"T01"_qs.leftJustified(20));
    EXPECT_EQ(w.chooser.groupFirstItem, Decimal(1));
    EXPECT_EQ(shownItems(w), (QStringList{u"小辣"_qs, u"中辣"_qs, u"大辣"_qs}));
    EXPECT_EQ(w.item(3)->gprice->text(), u"+5"_qs);

    // The group pager: back on page 1 keeps the looks, next gives the plain one.
    w.group(1)->setPalette(QPalette(QColor(1, 2, 3)));
    ASSERT_TRUE(w.chooser.back(2));
    EXPECT_EQ(background(w.group(1)), QColor(1, 2, 3));
    ASSERT_TRUE(w.chooser.next(2));
    EXPECT_EQ(w.group(1)->gname->text(), u"湯頭"_qs);
    EXPECT_NE(background(w.group(1)), QColor(1, 2, 3));
    ASSERT_TRUE(w.chooser.back(2));
    EXPECT_EQ(w.group(3)->gname->text(), u"麵條"_qs);

    // One taste of the group: the second touched replaces the first.
    ASSERT_TRUE(w.item(1)->touch());
    ASSERT_TRUE(w.item(2)->touch());
    EXPECT_EQ(shownItems(w), (QStringList{u"小辣"_qs, u"中辣*"_qs, u"大辣"_qs}));
    EXPECT_EQ(w.chooser.memo.omemo, u","_qs + choiceEntryKey(u"T01"_qs, 2));
    // One entry is a comma, 20 places of group code and 10 of item key. Had the first taste stayed
    // beside the second, the size would be 62.
    EXPECT_EQ(w.chooser.memo.omemo.size(), 31);

    // The extras: at most two, counted over every page of the group.
    QTest::mouseClick(w.group(2)->Shape1, Qt::LeftButton);
    EXPECT_EQ(w.chooser.itemPages.pages, 2);
    // Nine extras on eight buttons: seven to a page, with the last place for the pager.
    EXPECT_EQ(shownItems(w).size(), 7);
    ASSERT_TRUE(itemNamed(w, u"加肉"_qs)->touch());      // 12.5
    // The text rounds the 12.5 to 13. The sum checked next keeps the half, so the price must not
    // be worked out from the text.
    EXPECT_EQ(w.chooser.memo.omemon, u"中辣,加肉(+13)"_qs);
    EXPECT_EQ(w.chooser.memo.oaddprice, d("12.5"));
    EXPECT_EQ(w.stextbox[1]->text(), u"中辣,加肉(+13)"_qs);
    EXPECT_EQ(w.stextbox[3]->text(), u"12.5"_qs);
    QTest::mouseClick(w.items->pager()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(shownItems(w), (QStringList{u"加酸菜"_qs, u"加辣油"_qs}));
    // The second extra is chosen on page 2, so the limit below is reached by marks that are never
    // on the screen together.
    ASSERT_TRUE(itemNamed(w, u"加辣油"_qs)->touch());
    QTest::mouseClick(w.items->pager()->backButton(), Qt::LeftButton);
    EXPECT_EQ(itemNamed(w, u"加肉"_qs)->Chkbox1->isChecked(), true) << "marks come back on paging";
    // Kept to show that a refused touch changes nothing: the memo stays as it was and the check
    // box is not left marked.
    const QString before = w.chooser.memo.omemo;
    EXPECT_FALSE(itemNamed(w, u"加蛋"_qs)->touch());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].message, u"最多只能選2項"_qs);
    EXPECT_EQ(w.chooser.memo.omemo, before);
    EXPECT_FALSE(itemNamed(w, u"加蛋"_qs)->Chkbox1->isChecked());
    // Touching a chosen one unchooses it.
    ASSERT_TRUE(itemNamed(w, u"加肉"_qs)->touch());
    EXPECT_EQ(w.chooser.memo.omemon, u"中辣,加辣油"_qs);
    EXPECT_EQ(w.chooser.memo.oaddprice, Decimal(0));

    // The same key under another group marks nothing: 中辣 is key 2 of T01,
    // 加麵 key 2 of T02.
    EXPECT_FALSE(itemNamed(w, u"加麵"_qs)->Chkbox1->isChecked());

    // Sizes: one at a time, touched again none.
    ASSERT_TRUE(w.size(2)->touch());
    EXPECT_EQ(w.chooser.memo.smemon, u"大碗"_qs);
    EXPECT_EQ(w.chooser.memo.sizePrice, Decimal(150));
    ASSERT_TRUE(w.size(1)->touch());
    EXPECT_FALSE(w.size(2)->Chkbox1->isChecked());
    // A size memo holds a single key and no group code, because only one size can be chosen. The
    // new size overwrites the old one.
    EXPECT_EQ(w.chooser.memo.smemo, choiceItemKey(1));
    EXPECT_EQ(w.stextbox[0]->text(), u"小碗"_qs);
    ASSERT_TRUE(w.size(1)->touch());
    // Unchoosing clears the price along with the memo; a leftover size price would otherwise still
    // reach the line.
    EXPECT_TRUE(w.chooser.memo.smemo.isEmpty());
    EXPECT_EQ(w.chooser.memo.sizePrice, Decimal(0));
    EXPECT_EQ(w.chooser.summary[2], u"0"_qs);
}

TEST_F(MenuTest, SetMealQuantitiesAndGroupAddPrices)
{
    DemoChooser w(*host, setMeal(), Chooser::SetMeal);
    w.show();
    ASSERT_TRUE(w.open());
    EXPECT_EQ(w.group(2)->gname->text(), u"飲料"_qs);
    // Add mode 1: the add price times the quantity the dialog gave.
    host->quantities = {3};
    ASSERT_TRUE(itemNamed(w, u"炸雞腿"_qs)->touch());
    EXPECT_EQ(itemNamed(w, u"炸雞腿"_qs)->gnote->text(), u"X3"_qs);
    // The text shows the add price already multiplied, 10 x 3 = 30.
    EXPECT_EQ(w.chooser.memo.pmemon, u"炸雞腿(+30)"_qs);
    EXPECT_EQ(w.chooser.memo.paddprice, Decimal(30));
    EXPECT_EQ(w.chooser.memo.pmemo, u","_qs + choiceEntryKey(u"P01"_qs, 1) + u"    3"_qs);
    // The drinks group's fixed 50 is its own: the main dish keeps its 30.
    QTest::mouseClick(w.group(2)->Shape1, Qt::LeftButton);
    ASSERT_TRUE(itemNamed(w, u"咖啡"_qs)->touch());
    // The text still names the coffee's own 20, but its group is charged at the fixed 50: 30 + 50
    // = 80.
    EXPECT_EQ(w.chooser.memo.pmemon, u"炸雞腿(+30),咖啡(+20)"_qs);
    EXPECT_EQ(w.chooser.memo.paddprice, Decimal(80));
    EXPECT_EQ(w.stextbox[2]->text(), u"80"_qs);
    // Back on the main dishes the quantity shows again; touched, it goes.
    QTest::mouseClick(w.group(1)->Shape1, Qt::LeftButton);
    EXPECT_EQ(shownItems(w).first(), u"炸雞腿*X3"_qs);
    ASSERT_TRUE(itemNamed(w, u"炸雞腿"_qs)->touch());
    EXPECT_EQ(itemNamed(w, u"炸雞腿"_qs)->gnote->text(), QString());
    EXPECT_EQ(w.chooser.memo.paddprice, Decimal(50));
    // The chicken's entry is gone whole, quantity included. The coffee's has a quantity of 1,
    // although no dialog asked for it.
    EXPECT_EQ(w.chooser.memo.setMeal().pmemo, u","_qs + choiceEntryKey(u"P02"_qs, 2) + u"    1"_qs);

    // A memo quantity of 12 shows on each page turn that shows the dish.
    w.chooser.memo.pmemo += u","_qs + choiceEntryKey(u"P01"_qs, 9) + u"   12"_qs;
    ASSERT_TRUE(w.chooser.next(3));
    EXPECT_EQ(shownItems(w), (QStringList{u"主菜8"_qs, u"主菜9*X12"_qs}));
    ASSERT_TRUE(w.chooser.back(3));
    ASSERT_TRUE(w.chooser.next(3));
    EXPECT_EQ(shownItems(w), (QStringList{u"主菜8"_qs, u"主菜9*X12"_qs}));
}

TEST_F(MenuTest, ChoicePriceTexts)
{
    DemoChooser w(*host, noodles(), Chooser::SizeTaste);
    ChoiceButton b(w.chooser, *host);
    // A button that stands alone, with its choice filled in by hand. Only pmode and the quantity
    // change from case to case; the price is 12.5 throughout.
    b.choice() = {0, 1, d("12.5"), {}, false, u"大碗"_qs};
    struct Case {
        int pmode;
        const char *pri, *mark95, *prefix;
        const char *qty;
        // The price is shown as 12.50, 13 or 12.5 as m/265 is 2, 0 or 1. Size prices, pmode 0,
        // have the currency sign, while the others have a plus. A quantity of 0 gives no note.
        QString price, note;
    } cases[] = {
        {0, "2", "0", "", "0", u"NT$12.50"_qs, {}},
        {0, "2", "!", "   ", "0", u"$12.50"_qs, {}},
        {0, "0", "!", "US ", "0", u"US$13"_qs, {}},
        {1, "2", "0", "", "2", u"+12.50"_qs, u"X2"_qs},
        {2, "1", "0", "", "3", u"+12.5"_qs, u"X3"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pmode);
        host->settingsStore.set(u'm', 265, QString::fromLatin1(c.pri));
        host->settingsStore.set(u'0', 95, QString::fromLatin1(c.mark95));
        // The settings stay from one case to the next. An empty prefix here means that it is left
        // as it is, whereas the three blanks of the second case are stored and give a bare dollar
        // sign.
        if (*c.prefix)
            host->settingsStore.set(u'0', 92, QString::fromLatin1(c.prefix));
        b.choice().pmode = c.pmode;
        b.choice().pqty = d(c.qty);
        b.refresh();
        EXPECT_EQ(b.gprice->text(), c.price);
        EXPECT_EQ(b.gnote->text(), c.note);
    }
    // Memo entries are read whole: a key never matches across entries.
    const QString memo = u","_qs + choiceEntryKey(u"A1"_qs, 10) + u","_qs + choiceEntryKey(u"A10"_qs, 1);
    const QList<MemoEntry> e = memoEntries(memo, false);
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(e[1].key, choiceEntryKey(u"A10"_qs, 1));
    EXPECT_EQ(memoText(e, false), memo);
}

// Keys are fixed CP950 widths (group 20 bytes, item 10): a Chinese group code
// takes fewer characters than bytes, and its entries still read back whole.
TEST(ChoiceMemo, EntriesOfChineseGroupCodesReadBackWhole)
{
    // The pairs mix plain, Chinese and combined codes. The one of ten Chinese characters fills all
    // 20 bytes, so nothing is left to pad.
    struct Case {
        QString first, second;
    } cases[] = {
        {u"A1"_qs, u"A10"_qs},
        {u"辣度"_qs, u"加料"_qs},
        {u"甜點A"_qs, u"T02"_qs},
        {u"一二三四五六七八九十"_qs, u"飲"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        for (bool withQty : {false, true}) {
            // Without quantities the entries carry an empty Decimal, which is also what has to
            // come back.
            const QList<MemoEntry> entries{{choiceEntryKey(c.first, 3), withQty ? Decimal(12) : Decimal()},
                                           {choiceEntryKey(c.second, 10), withQty ? Decimal(1) : Decimal()}};
            const QString memo = memoText(entries, withQty);
            // Measured in CP950 bytes: two entries of 1 + 20 + 10 make 62, and a five-place
            // quantity on each makes 72. The number of characters is smaller for Chinese codes, so
            // cutting by characters would go wrong.
            EXPECT_EQ(cp950::byteLength(memo), withQty ? 72 : 62);
            const QList<MemoEntry> back = memoEntries(memo, withQty);
            ASSERT_EQ(back.size(), 2) << withQty;
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(back[i].key, entries[i].key);
                EXPECT_EQ(back[i].qty, entries[i].qty);
            }
            // A cut-off last entry is no entry.
            EXPECT_EQ(memoEntries(memo.chopped(1), withQty).size(), 1);
        }
    }
}

namespace {

// Holds copies of the results, because the host they come from ends with the function.
struct Ordered {
    QList<SaleLine> lines;
    QString amount, total;
};

// Menu, category, dish, chooser, lines and totals, as a clerk touches them.
Ordered orderThroughTheScreen(SalesDatabases &dbs, bool server, bool screenshot)
{
    Ordered out;
    DemoHost host(*dbs.local, dbs.server.get());
    // Set before the first panel is filled, so that menus, dishes and choosers are all read from
    // the same side.
    host.server = server;
    host.resize(1280, 800);
    host.show();
    host.showMenus();
    QTest::mouseClick(host.menuButton(1)->Shape1, Qt::LeftButton);
    QTest::mouseClick(host.kindButton(1)->Shape1, Qt::LeftButton);
    EXPECT_EQ(host.goodsButton(1)->item().goodname, u"牛肉麵"_qs);
    // Runs while the touch of the dish waits for its chooser. The answer true confirms the
    // choices, and anything that fails inside is reported as a failure of the test.
    host.inChooser = [&](DemoChooser &w) {
        w.resize(640, 560);
        w.show();
        EXPECT_TRUE(w.size(2)->touch());
        EXPECT_TRUE(itemNamed(w, u"大辣"_qs)->touch());
        QTest::mouseClick(w.group(2)->Shape1, Qt::LeftButton);
        EXPECT_TRUE(itemNamed(w, u"加肉"_qs)->touch());
        EXPECT_TRUE(itemNamed(w, u"加蛋"_qs)->touch());
        const QString path = qEnvironmentVariable("QEVRA_TOUCH_CHOOSER_SCREENSHOT");
        // Taken while the choices are marked. The caller has to ask for it as well, so the server
        // test does not overwrite the picture.
        if (screenshot && !path.isEmpty())
            EXPECT_TRUE(w.grab().save(path));
        return true;
    };
    EXPECT_TRUE(host.goodsButton(1)->touch());
    QTest::mouseClick(host.kindButton(2)->Shape1, Qt::LeftButton);
    EXPECT_EQ(host.goodsButton(1)->item().goodname, u"商業套餐"_qs);
    host.quantities = {2};
    // Replaced before the next dish is touched, since the first callback looks for sizes and
    // tastes that the set meal does not have.
    host.inChooser = [&](DemoChooser &w) {
        EXPECT_TRUE(itemNamed(w, u"炸雞腿"_qs)->touch());
        QTest::mouseClick(w.group(2)->Shape1, Qt::LeftButton);
        EXPECT_TRUE(itemNamed(w, u"紅茶"_qs)->touch());
        return true;
    };
    EXPECT_TRUE(host.goodsButton(1)->touch());
    out.lines = host.saleData.lines;
    out.amount = host.field(Field::Amount);
    out.total = host.field(Field::Total);
    return out;
}

} // namespace

TEST_F(MenuTest, OrderThroughMenusAndChoosers)
{
    const Ordered o = orderThroughTheScreen(dbs, false, true);
    // Checked before the lines are indexed, since a failed order would leave fewer than three.
    ASSERT_GE(o.lines.size(), 3);
    const SaleLine &noodle = o.lines[0];
    EXPECT_EQ(noodle.goodname2, u"牛肉麵"_qs);
    // The three tastes add 5 + 12.5 + 10 = 27.5. On the size's 150, which replaces the dish's own
    // price, this makes 177.5.
    EXPECT_EQ(noodle.oaddpri, d("27.5"));
    EXPECT_EQ(noodle.saleprice, d("177.5"));
    const SaleLine &meal = o.lines[1];
    EXPECT_EQ(meal.goodname2, u"商業套餐"_qs);
    EXPECT_EQ(meal.paddpri, Decimal(70)); // 10 x 2 and the drinks' fixed 50
    // The 70 of add prices on the meal's own 200.
    EXPECT_EQ(meal.saleprice, Decimal(270));
    // The chosen main dish follows its meal as a line of its own, with the quantity of 2 given in
    // the dialog.
    EXPECT_EQ(o.lines[2].goodname2, u"-炸雞腿"_qs);
    EXPECT_EQ(o.lines[2].tradeqty, Decimal(2));
    // 177.5 + 270 = 447.5, shown rounded to a whole number.
    EXPECT_EQ(o.amount, u"448"_qs);
}

TEST(MenuServer, SameOrderOnTheServer)
{
    QEVRA_REQUIRE_POSTGRES();
    SalesDatabases dbs;
    ASSERT_TRUE(dbs.open(true)) << dbs.error.toStdString();
    // Both sides get the same rows, differing only in table names, so a difference in the orders
    // comes from how they are read.
    for (db::Database *d : {dbs.local.get(), dbs.server.get()}) {
        const TableNames names = d == dbs.server.get() ? TableNames::Server : TableNames::Local;
        ASSERT_TRUE(seedMenu(*d, names));
        ASSERT_TRUE(seedChoices(*d, names));
    }
    ScopedScriptedMessages messages;
    const Ordered local = orderThroughTheScreen(dbs, false, false);
    const Ordered server = orderThroughTheScreen(dbs, true, false);
    // The noodles, the meal and its two components. Without this count two empty orders would
    // compare equal and pass.
    ASSERT_EQ(local.lines.size(), 4);
    EXPECT_EQ(server.lines, local.lines);
    EXPECT_EQ(server.amount, local.amount);
    EXPECT_TRUE(messages.shown().isEmpty());
}
