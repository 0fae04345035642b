// The set-menu screen (set menus, their items, the pager) and the taste
// buttons of the sales screen and of a taste dialog, on the demo host.
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"
#include "runtime/script/scripthost.h"
#include "touch/programbtn.h"
#include "touch/setmenubtn.h"
#include "touch/tastebtn.h"
#include "touch/tests/demohost.h"
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::touch;
using namespace qevra::touch::test;

namespace {

using Row = QVariantMap;

// Fills one database with the rows the set-menu tests count on. The caller picks the local or the
// server table names and asserts the result, so a failed insert stops the test before its
// expectations run. The item counts, prices and sort keys below are worked into those
// expectations; change them together.
bool seedSetMenus(db::Database &database, TableNames names)
{
    DemoRows rows(database, names);
    // The display index runs against the number: S3 has 1 and S1 has 2. Locally the screen must
    // start with S3, on the server, which sorts by number, with S1. S2 has showmk 0 and must not
    // appear.
    rows.add("tsmenu", {{u"tsmno"_qs, u"S1"_qs}, {u"tsmname"_qs, u"商業午餐"_qs}, {u"tindex"_qs, 2}, {u"showmk"_qs, 1}});
    rows.add("tsmenu", {{u"tsmno"_qs, u"S2"_qs}, {u"tsmname"_qs, u"停用"_qs}, {u"tindex"_qs, 3}, {u"showmk"_qs, 0}});
    rows.add("tsmenu", {{u"tsmno"_qs, u"S3"_qs}, {u"tsmname"_qs, u"早餐"_qs}, {u"tindex"_qs, 1}, {u"showmk"_qs, 1}});
    // Adds one item whose key also serves as display index and goods number, so key 4 gives G4 in
    // fourth place. The cost is 20 unless more says otherwise.
    auto item = [&](const char *menu, int pkno, const QString &name, const char *price, const Row &more = {}) {
        Row r{{u"tsmno"_qs, QString::fromLatin1(menu)}, {u"pkno"_qs, pkno}, {u"tiindex"_qs, pkno},
              {u"goodno"_qs, u"G%1"_qs.arg(pkno)}, {u"goodname"_qs, name}, {u"saleprice"_qs, dv(price)},
              {u"cost"_qs, dv("20")}};
        // QVariantMap::insert replaces a value already there, so an entry in more wins over the
        // default of the same column.
        for (auto it = more.begin(); it != more.end(); ++it)
            r.insert(it.key(), it.value());
        rows.add("tsmenui", r);
    };
    item("S1", 1, u"雞腿飯"_qs, "120", {{u"goodtype"_qs, 2}});
    item("S1", 2, u"秤重滷味"_qs, "50", {{u"weightmk"_qs, 1}});
    item("S1", 3, u"招牌麵"_qs, "90", {{u"goodtype"_qs, 1}});
    // Both dates are set here, and the test expects 79 instead of 100. Item 5 below has a first
    // date but no last one and must stay at 100, although its promotion price is filled in.
    item("S1", 4, u"促銷飯"_qs, "100", {{u"probdate"_qs, QDate(2026, 12, 26)}, {u"proedate"_qs, QDate(2026, 12, 31)},
                                        {u"proprice"_qs, dv("79")}});
    item("S1", 5, u"半促銷"_qs, "100", {{u"probdate"_qs, QDate(2026, 12, 1)}, {u"proprice"_qs, dv("79")}});
    item("S1", 6, u"會員餐"_qs, "100", {{u"mebprice"_qs, dv("85")}});
    // Three plain items bring S1 to nine, one more than the eight buttons, which forces a second
    // page. Item 7 at 60 is the item without any special price in the price tests.
    for (int i = 7; i <= 9; ++i)
        item("S1", i, u"餐%1"_qs.arg(i), "60");
    // Seven items is the most that still fits one page without the pager.
    for (int i = 1; i <= 7; ++i)
        item("S3", i, u"早點%1"_qs.arg(i), "40");
    // These three rows belong to item 1 of S1 and become its attached lines. The names are narrow
    // UTF-8 literals, hence fromUtf8 and not fromLatin1 as for the menu number.
    for (const char *c : {"湯", "飲料", "小菜"})
        rows.add("tststg", {{u"tsmno"_qs, u"S1"_qs}, {u"pkno"_qs, 1}, {u"goodname"_qs, QString::fromUtf8(c)},
                            {u"saleprice"_qs, dv("15")}});
    rows.add("tsfset", {{u"tsmno"_qs, u"S1"_qs}, {u"pkno"_qs, 3}, {u"fsetno"_qs, u"F1"_qs}});
    // 25 tastes: A1, A10, then B01..B23.
    rows.add("taste", {{u"tasteno"_qs, u"A1"_qs}, {u"taname"_qs, u"加蛋"_qs}, {u"taprice"_qs, dv("10")}});
    rows.add("taste", {{u"tasteno"_qs, u"A10"_qs}, {u"taname"_qs, u"加辣"_qs}, {u"taprice"_qs, dv("5")}});
    // The number is padded to two digits so that text order equals number order: B02 comes before
    // B10. B01 alone costs something, 20, and B09 alone has a colour. Its value 0x0000FF is
    // expected as QColor(255, 0, 0), so the low byte is red.
    for (int i = 1; i <= 23; ++i)
        rows.add("taste", {{u"tasteno"_qs, u"B%1"_qs.arg(i, 2, 10, QLatin1Char('0'))}, {u"taname"_qs, u"口味%1"_qs.arg(i)},
                           {u"taprice"_qs, dv(i == 1 ? "20" : "0")}, {u"tstbcolor"_qs, i == 9 ? 0x0000FF : 0}});
    // A rate of 90 means the customer pays 90 %: 60 becomes 54 in the server test.
    rows.add("ctm", {{u"ctmno"_qs, u"C01"_qs}, {u"discrate"_qs, dv("90")}});
    return rows.ok;
}

// The set-menu screen: 4 set-menu buttons, 8 item buttons, 10 taste buttons.
class SetMenuHost : public DemoHost {
public:
    // Builds the three panels on one real window, so the tests can click the buttons and pagers.
    // The layout makes the panels children of screen. As a member, screen is destroyed before the
    // DemoHost base, so the buttons, which refer to this host, go first.
    SetMenuHost(db::Database &local, db::Database *server) : DemoHost(local, server)
    {
        menus = new PanelWidget(u"kbtn"_qs, 4, 4, [this](int, QWidget *p) { return new SetMenuButton(*this, p); }, &screen);
        items = new PanelWidget(u"gbtn"_qs, 8, 4, [this](int, QWidget *p) { return new SetMenuItemButton(*this, p); },
                                &screen);
        tastes = new PanelWidget(u"mbtn"_qs, 10, 5,
                                 [this](int, QWidget *p) { return new TasteButton(*this, TasteButton::Screen, nullptr, p); },
                                 &screen);
        // A pager object is made for each click and thrown away, so the current page and the marks
        // have to live in the host. Tests can therefore mix clicks with pagers of their own and
        // still see one state.
        connect(tastes->pager(), &PagerWidget::nextClicked, tastes, [this] { TastePager(*this).next(); });
        connect(tastes->pager(), &PagerWidget::backClicked, tastes, [this] { TastePager(*this).back(); });
        // Set menus and items share one class for paging. The number carried by the signal tells
        // it which panel to turn; the tests pass 2 for the items.
        for (PanelWidget *p : {menus, items}) {
            connect(p->pager(), &PagerWidget::nextClicked, p, [this](int m) { SetMenuPanels(*this).next(m); });
            connect(p->pager(), &PagerWidget::backClicked, p, [this](int m) { SetMenuPanels(*this).back(m); });
        }
        auto *lay = new QVBoxLayout(&screen);
        for (PanelWidget *p : {menus, items, tastes})
            lay->addWidget(p);
        screen.resize(900, 640);
        // The window has to be shown because one test asks the pager for isVisible(), which is
        // false for any child of a hidden window and would then prove nothing.
        screen.show();
    }
    // Translates the names the touch code asks for into the widgets. They differ from the names
    // given to the panels above: goodctn is the panel built as gbtn. An unknown name gives null.
    // The page state read through pages() goes by the same three names.
    PanelView *panel(QStringView name) override
    {
        if (name == u"kindctn")
            return menus;
        if (name == u"goodctn")
            return items;
        if (name == u"menuctn")
            return tastes;
        return nullptr;
    }
    // The cast holds because the factory given to this panel makes nothing but SetMenuItemButton.
    // Buttons are numbered from 1, not from 0.
    SetMenuItemButton *item(int n) const { return static_cast<SetMenuItemButton *>(items->button(n)); }
    TasteButton *taste(int n) const { return static_cast<TasteButton *>(tastes->button(n)); }
    // Names on the item buttons that are showing, in button order. isVisibleTo asks whether a
    // button would be seen if the screen were, so the answer does not depend on the window itself.
    QStringList shownItems() const
    {
        QStringList out;
        for (int i = 1; i <= 8; ++i)
            if (item(i)->isVisibleTo(&screen))
                out << item(i)->item().goodname;
        return out;
    }
    // Codes of the tastes showing, with a star behind a chosen one, so one list comparison checks
    // order and marks together. Codes are padded to ten characters and trimmed here: a chosen A1
    // reads as A1*.
    QStringList shownTastes() const
    {
        QStringList out;
        for (int i = 1; i <= 10; ++i)
            if (taste(i)->isVisibleTo(&screen))
                out << taste(i)->taste().ptasteno.trimmed() + (taste(i)->taste().pselect ? u"*"_qs : QString());
        return out;
    }
    QWidget screen;
    PanelWidget *menus, *items, *tastes;
};

// Fixture for the local mode: each test gets its own databases, seed rows and host, and message
// boxes are recorded instead of shown.
class SetMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so no test meets a null
        // host.
        ASSERT_TRUE(dbs.open(false)) << dbs.error.toStdString();
        ASSERT_TRUE(seedSetMenus(*dbs.local, TableNames::Local));
        host = std::make_unique<SetMenuHost>(*dbs.local, nullptr);
        // The 5 % only shows in a total once the invoice kind asks for it, as the 377 further down
        // does.
        host->saleData.header.taxrate = 5;
    }
    // Fetches an item the way a user reaches it, by opening S1 and reading it off a button, so it
    // carries what the panel loaded. It has side effects: the item panel is on S1 afterwards, and
    // on another page if the key was not among the first seven.
    SetMenuItem itemOf(int pkno)
    {
        SetMenuPanels(*host).touchSetMenu(u"S1"_qs);
        for (int p = 0; p < 2; ++p) {
            // With two pages a page fills buttons 1 to 7 and leaves the eighth hidden. The name
            // check passes over a button that holds no item.
            for (int i = 1; i <= 7; ++i)
                if (host->item(i)->item().itemKey == Decimal(pkno) && !host->item(i)->item().goodname.isEmpty())
                    return host->item(i)->item();
            SetMenuPanels(*host).next(2);
        }
        // An unknown key gives an empty item. Running one returns true and orders nothing, so a
        // test must look at the lines and not just at the result.
        return {};
    }
    // The host keeps references into dbs, so dbs is declared first and destroyed after it.
    SalesDatabases dbs;
    std::unique_ptr<SetMenuHost> host;
    ScopedScriptedMessages messages;
};

} // namespace

// Follows the two panels from the list of set menus to the items and through both pages, partly by
// mouse and partly by direct calls, which must end in the same state.
TEST_F(SetMenuTest, SetMenusAndTheirItemsPage)
{
    SetMenuPanels panels(*host);
    ASSERT_TRUE(panels.fillSetMenus());
    auto *first = static_cast<SetMenuButton *>(host->menus->button(1));
    EXPECT_EQ(first->gname->text(), u"早餐"_qs) << "display order first";
    EXPECT_EQ(static_cast<SetMenuButton *>(host->menus->button(2))->data.ptsmenuno, u"S1"_qs);
    EXPECT_FALSE(host->menus->button(3)->isVisibleTo(&host->screen)) << "a hidden set menu stays out";

    // The release alone loads the items; no press comes before it. This is S3 with its seven
    // items, so there is one page and no pager.
    QTest::mouseRelease(first->Shape1, Qt::LeftButton);
    EXPECT_EQ(host->pages(u"goodctn"_qs).pages, 1);
    EXPECT_EQ(host->shownItems().size(), 7);
    EXPECT_FALSE(host->items->pager()->isVisible());

    // Nine items on eight buttons: 1-7, then 8 and 9; the ends show themselves again.
    ASSERT_TRUE(panels.touchSetMenu(u"S1"_qs));
    EXPECT_EQ(host->pages(u"goodctn"_qs).pages, 2);
    // Opening a set menu selects its first item, key 1 for S1. The end of this test checks that an
    // empty set menu leaves that key alone.
    EXPECT_EQ(host->selection().itemKey, Decimal(1));
    EXPECT_EQ(host->items->pager()->mode(), 2);
    EXPECT_EQ(host->shownItems().first(), u"雞腿飯"_qs);
    EXPECT_EQ(host->item(1)->gprice->text(), u"NT$120"_qs);
    // Row 4 is set before any paging so that the later check can tell an untouched row from one
    // that was reset.
    host->setActiveRow(4);
    QTest::mouseClick(host->items->pager()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(host->shownItems(), (QStringList{u"餐8"_qs, u"餐9"_qs}));
    // Already on the last page: the call succeeds and shows the same two items. The two calls of
    // back below do the same at the other end, from page 2 to 1 and then staying on 1.
    ASSERT_TRUE(panels.next(2));
    EXPECT_EQ(host->shownItems(), (QStringList{u"餐8"_qs, u"餐9"_qs}));
    ASSERT_TRUE(panels.back(2));
    ASSERT_TRUE(panels.back(2));
    EXPECT_EQ(host->shownItems().size(), 7);
    EXPECT_EQ(host->activeRow(), 4) << "paging leaves the grid's row";
    // Marks one taste so that the optional picture shows a chosen button. The code is a comma and
    // ten characters, here A10 and seven blanks.
    host->selection().tasteCodes = u",A10       "_qs;
    ASSERT_TRUE(TastePager(*host).fillFirst());
    // Without this environment variable the test writes no file.
    const QString shot = qEnvironmentVariable("QEVRA_TOUCH_SETMENU_SCREENSHOT");
    if (!shot.isEmpty())
        EXPECT_TRUE(host->screen.grab().save(shot));
    // A set menu without items keeps the item key.
    ASSERT_TRUE(panels.touchSetMenu(u"S9"_qs));
    // No items means zero pages, yet the current page stays 1 and not 0.
    EXPECT_EQ(host->pages(u"goodctn"_qs).pages, 0);
    EXPECT_EQ(host->pages(u"goodctn"_qs).current, 1);
    EXPECT_EQ(host->selection().itemKey, Decimal(1));
}

// Orders from the set menu and adds up the amounts step by step. Each block builds on the lines of
// the one before, so a new order in between shifts the totals after it.
TEST_F(SetMenuTest, ItemsOrderLinesComponentsAndTotals)
{
    // An empty item, as an unused button holds, counts as handled but adds no line.
    EXPECT_TRUE(SetMenuTouch(*host).run({}));
    EXPECT_TRUE(host->saleData.lines.isEmpty());

    // One line for the meal and one for each of its three components make four.
    ASSERT_TRUE(SetMenuTouch(*host).run(itemOf(1)));
    ASSERT_EQ(host->saleData.lines.size(), 4);
    const auto &l = host->saleData.lines;
    EXPECT_EQ(l[0].goodname2, u"雞腿飯"_qs);
    EXPECT_EQ(l[0].saleprice, Decimal(120));
    EXPECT_EQ(l[0].mkdname, u"商業午餐"_qs);
    EXPECT_EQ(l[0].cost, Decimal(20));
    QStringList parts;
    for (int i = 1; i < 4; ++i) {
        parts << l[i].goodname2;
        EXPECT_EQ(l[i].line_no, Decimal(1 + i));
        EXPECT_EQ(l[i].pkno, Decimal(1 + i));
        EXPECT_EQ(l[i].bpkno, Decimal(1));
        EXPECT_EQ(l[i].okind, u"附"_qs);
        EXPECT_EQ(l[i].listprice, Decimal(15));
        EXPECT_TRUE(l[i].saleprice.isZero());
    }
    EXPECT_EQ(parts, (QStringList{u"-湯"_qs, u"-飲料"_qs, u"-小菜"_qs}));
    // The components do not count: four lines, but a quantity of 1.
    EXPECT_EQ(host->field(Field::QuantityTotal), u"1"_qs);
    EXPECT_EQ(host->field(Field::Amount), u"120"_qs);

    // The promotion price on its first day; an item with one date never.
    ASSERT_TRUE(SetMenuTouch(*host).run(itemOf(4)));
    EXPECT_EQ(host->saleData.lines.last().saleprice, Decimal(79));
    EXPECT_EQ(host->saleData.lines.last().saleprice2, Decimal(79));
    ASSERT_TRUE(SetMenuTouch(*host).run(itemOf(5)));
    EXPECT_EQ(host->saleData.lines.last().saleprice, Decimal(100));
    // 120 + 79 + 100 = 299.
    EXPECT_EQ(host->field(Field::Amount), u"299"_qs);
    // With this invoice kind the tax comes on top. Item 7 brings the amount to 299 + 60 = 359, and
    // 359 x 1.05 = 376.95 is rounded to 377.
    host->setField(Field::InvoiceKind, u"三聯"_qs);
    ASSERT_TRUE(SetMenuTouch(*host).run(itemOf(7)));
    EXPECT_EQ(host->field(Field::Total), u"377"_qs); // 359 and 5 %

    // The quantity dialog of a pictured item: 0 stops before anything.
    host->settingsStore.set(u'2', 392, u"1"_qs);
    // No seeded item has a picture, so the mark is put on the copy. The dialog needs the mark as
    // well as the setting above.
    SetMenuItem pictured = itemOf(7);
    pictured.picture = true;
    const int lines = int(host->saleData.lines.size());
    // The list holds the answers the dialog will give. An answer of 0 makes the run return false,
    // and the line count must be as before.
    host->setMenuQuantities = {0};
    EXPECT_FALSE(SetMenuTouch(*host).run(pictured));
    EXPECT_EQ(host->saleData.lines.size(), lines);
    host->setMenuQuantities = {3};
    ASSERT_TRUE(SetMenuTouch(*host).run(pictured));
    EXPECT_EQ(host->saleData.lines.last().tradeqty, Decimal(3));
}

// Covers the two kinds of item that ask for something before the line is written: a weight from
// the scale, and tastes from the dialog.
TEST_F(SetMenuTest, WeighingTastesAndTheFlavourDialog)
{
    host->settingsStore.set(u'0', 172, u"1"_qs);
    host->settingsStore.set(u'0', 177, u"00"_qs);
    // Start values other than zero, so that 5 and 3 below show one step up from each and not a
    // reset.
    host->saleData.header.imaxno = 4;
    host->saleData.header.bmaxno = 2;
    // Zero weighing: one reading, the message, no line, counters still raised.
    ASSERT_TRUE(SetMenuTouch(*host).run(itemOf(2)));
    EXPECT_TRUE(host->saleData.lines.isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].message, u"讀取重量為0,請重試!"_qs);
    EXPECT_EQ(host->scaleDevice.ports.size(), 1);
    EXPECT_EQ(host->saleData.header.imaxno, Decimal(5));
    EXPECT_EQ(host->saleData.header.bmaxno, Decimal(3));
    // The refused weighing also leaves the item fields blank and at 0.
    EXPECT_EQ(host->field(Field::ItemName), QString());
    EXPECT_EQ(host->field(Field::ItemQuantity), u"0"_qs);
    // The line keeps the exact weight of 1.25, while the quantity field on the screen reads 1.
    host->scaleDevice.weights = {1.25};
    ASSERT_TRUE(SetMenuTouch(*host).run(itemOf(2)));
    EXPECT_EQ(host->saleData.lines.last().tradeqty, d("1.25"));
    EXPECT_EQ(host->field(Field::ItemQuantity), u"1"_qs);

    // Tastes from the taste dialog's buttons (gflavbtn), local mode.
    host->settingsStore.set(u'5', 373, u"1"_qs);
    // Stands in for the taste dialog: it is called with the request, presses buttons and returns
    // the choice. Its checks count only if it is called at all; the price of 120 after the run
    // proves that it was.
    host->onFlavors = [&](const FlavorRequest &r) {
        EXPECT_EQ(r.menuNo, u"S1        "_qs);
        EXPECT_EQ(r.itemName, u"招牌麵"_qs);
        // The dialog owns the buttons and is declared before the sheet, so the sheet, which holds
        // pointers to them, is gone before they are deleted.
        QWidget dialog;
        FlavorSheet sheet(*host);
        QList<TasteButton *> buttons;
        // Thirty-five buttons hold all 25 tastes at once, which puts A1, A10 and B01 on buttons 0,
        // 1 and 2.
        for (int i = 0; i < 35; ++i) {
            buttons << new TasteButton(*host, TasteButton::Dialog, &sheet, &dialog);
            sheet.buttons << buttons.last();
        }
        EXPECT_TRUE(sheet.fill());
        EXPECT_TRUE(buttons[0]->touch());   // A1 +10
        EXPECT_TRUE(buttons[1]->touch());   // A10 +5
        EXPECT_TRUE(buttons[1]->touch());   // off again
        EXPECT_TRUE(buttons[0]->taste().pselect);
        EXPECT_FALSE(buttons[1]->taste().pselect) << "A1 does not mark A10";
        EXPECT_TRUE(buttons[2]->touch());   // B01 +20
        // Names follow the remaining marks; the taste taken off again has left the text too.
        EXPECT_EQ(sheet.names, u"加蛋,口味1"_qs);
        return sheet.choice(true);
    };
    ASSERT_TRUE(SetMenuTouch(*host).run(itemOf(3)));
    const SaleLine &noodle = host->saleData.lines.last();
    // 10 for A1 and 20 for B01 make 30, on top of the item's 90. The codes are stored each with a
    // comma and padded to ten characters, which is what keeps A1 apart from A10.
    EXPECT_EQ(noodle.oaddpri, Decimal(30));
    EXPECT_EQ(noodle.saleprice, Decimal(120));
    EXPECT_EQ(noodle.rem, u"加蛋,口味1"_qs);
    EXPECT_EQ(noodle.omemo, u",A1        ,B01       "_qs);
}

// Tastes change the price of the line they are touched on, unless that line is a component; then
// the goods line it belongs to carries the surcharge.
TEST_F(SetMenuTest, TasteButtonsRepriceTheLineOrItsGoodsLine)
{
    TastePager pager(*host);
    ASSERT_TRUE(pager.fillFirst());
    // Nine tastes fit on a page of ten buttons: 9 + 9 + 7 = 25.
    EXPECT_EQ(host->pages(u"menuctn"_qs).pages, 3);
    SaleLine goods;
    goods.goodname2 = u"牛肉麵"_qs;
    // Both prices start at 100. The surcharge is added to the plain price, so repeated touches do
    // not pile up.
    goods.saleprice2 = goods.saleprice = 100;
    goods.tradeqty = 1;
    // A goods line points to itself; the attached lines below carry the same bpkno with a pkno of
    // their own.
    goods.bpkno = goods.pkno = 1;
    host->saleData.lines << goods;
    host->saleData.current = 0;
    // Tastes 10 and 5 on 100; one taken off again.
    QTest::mouseClick(host->taste(1), Qt::LeftButton);
    ASSERT_TRUE(host->taste(2)->touch());
    EXPECT_EQ(host->saleData.lines[0].oaddpri, Decimal(15));
    EXPECT_EQ(host->saleData.lines[0].saleprice, Decimal(115));
    EXPECT_EQ(host->saleData.lines[0].rem, u"加蛋,加辣"_qs);
    EXPECT_EQ(host->field(Field::Amount), u"115"_qs);
    ASSERT_TRUE(host->taste(2)->touch());
    EXPECT_EQ(host->saleData.lines[0].saleprice, Decimal(110));
    // A1 keeps its mark after A10 is taken off, although one code begins with the other.
    EXPECT_EQ(host->shownTastes().mid(0, 2), (QStringList{u"A1*"_qs, u"A10"_qs}));
    // The caption's click does not toggle.
    host->taste(3)->clickCaption();
    EXPECT_FALSE(host->taste(3)->taste().pselect);

    // Attached lines of a set meal: their tastes go to the goods line.
    Sale &sale = host->saleData;
    // Two lines of the kind a set meal writes for its components, with pkno 2 and 3 and no price
    // of their own.
    for (int i = 0; i < 2; ++i) {
        SaleLine a;
        a.goodname2 = u"-湯"_qs;
        a.okind = u"附"_qs;
        a.bpkno = 1;
        a.pkno = 2 + i;
        a.tradeqty = 1;
        sale.lines << a;
    }
    // The host keeps the panel's marks with the grid's line.
    auto onLine = [&](int i) {
        // The order matters: the line and its codes are set first, then the panel is filled from
        // them. On page 1 back() has nowhere to go and just draws the page again.
        sale.current = i;
        host->selection().tasteCodes = sale.lines[i].omemo;
        ASSERT_TRUE(TastePager(*host).back());
    };
    onLine(1);
    EXPECT_FALSE(host->taste(1)->taste().pselect);
    ASSERT_TRUE(host->taste(1)->touch()); // A1 10 on the first attached line
    onLine(2);
    // Looks for B01 by its code and not by its place. If it were not on this page nothing would be
    // touched, and the sum of 30 below would fail.
    for (int i = 1; i <= 10; ++i)
        if (host->taste(i)->taste().ptasteno.trimmed() == u"B01")
            ASSERT_TRUE(host->taste(i)->touch()); // 20
    // The goods line takes 10 from the first attached line and 20 from the second. The 10 it had
    // from its own A1 is not added on top, so the price is 100 + 30 = 130.
    EXPECT_EQ(sale.lines[0].oaddpri, Decimal(30));
    EXPECT_EQ(sale.lines[0].saleprice, Decimal(130));
    EXPECT_TRUE(sale.lines[2].saleprice.isZero());
    EXPECT_EQ(sale.current, 0) << "the goods line is shown";
}

// Paging through the tastes, with marks that come from the stored codes and must survive the
// change of page.
TEST_F(SetMenuTest, TastePagerPagesAndMarks)
{
    host->selection().tasteCodes = u",A1        ,B09       "_qs;
    TastePager pager(*host);
    ASSERT_TRUE(pager.fillFirst());
    EXPECT_EQ(host->shownTastes().size(), 9);
    EXPECT_EQ(host->shownTastes().mid(0, 2), (QStringList{u"A1*"_qs, u"A10"_qs}));
    QTest::mouseClick(host->tastes->pager()->nextButton(), Qt::LeftButton);
    // Page 2 of 25 tastes on 10 buttons: the 10th to the 18th.
    const QStringList page2 = host->shownTastes();
    // Page 1 held A1, A10 and B01 to B07, so page 2 runs from B08 to B16 and its tenth button is
    // hidden.
    ASSERT_EQ(page2.size(), 9);
    EXPECT_EQ(page2.first(), u"B08"_qs);
    EXPECT_EQ(page2[1], u"B09*"_qs);
    EXPECT_EQ(page2.last(), u"B16"_qs);
    EXPECT_FALSE(host->taste(10)->isVisibleTo(&host->screen));
    // 8/137 "0": the row's own background is dropped.
    for (int pos : {136, 137, 138})
        host->settingsStore.set(u'8', pos, u"1"_qs);
    // Leaving the page and coming back fills the buttons again, now under the changed settings.
    // Button 2 of this page is B09, the one taste with a colour.
    ASSERT_TRUE(pager.back());
    ASSERT_TRUE(pager.next());
    const QColor own = host->taste(2)->palette().color(QPalette::Window);
    EXPECT_EQ(own, QColor(255, 0, 0));
    host->settingsStore.set(u'8', 137, u"0"_qs);
    ASSERT_TRUE(pager.back());
    ASSERT_TRUE(pager.next());
    // Only the loss of the red is checked, since the colour that takes its place is not fixed by
    // this test.
    EXPECT_NE(host->taste(2)->palette().color(QPalette::Window), QColor(255, 0, 0));
    ASSERT_TRUE(pager.back());
    ASSERT_TRUE(pager.back());
    EXPECT_EQ(host->pages(u"menuctn"_qs).current, 1);
    EXPECT_EQ(host->shownTastes().first(), u"A1*"_qs);
}

namespace {

// Adds a script host on a given program folder to the demo host, which has none of its own.
class ScriptedHost : public DemoHost {
public:
    ScriptedHost(db::Database &local, const QString &prg) : DemoHost(local, nullptr), host(prg) {}
    script::ScriptHost *scripts() override { return &host; }
    script::ScriptHost host;
};

} // namespace

// A button finds its program by its object name: the name without outer blanks, then _click.js, so
// " discount " runs discount_click.js.
TEST(ProgramButton, RunsItsScriptOrWarns)
{
    SalesDatabases dbs;
    ASSERT_TRUE(dbs.open(false));
    const QString prg = qevra::test::freshDir(u"prg"_qs);
    qevra::test::writeFile(prg + u"/discount_click.js"_qs, "var touched = 1;\n");
    qevra::test::writeFile(prg + u"/broken_click.js"_qs, "throw new Error('no table');\n");
    ScriptedHost host(*dbs.local, prg);
    // Keeps the thrown error from being reported by itself, so that the messages counted below
    // come from the button alone.
    host.host.setReportFailures(false);
    ScopedScriptedMessages messages;
    struct Case {
        QString name;
        bool ran;
    } cases[] = {{u" discount "_qs, true}, {u"broken"_qs, false}, {u"x"_qs, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ui::UdfBtn b;
        b.setObjectName(c.name);
        attachProgramButton(b, host);
        EXPECT_EQ(b.runScript(), c.ran);
    }
    // Three buttons, two messages: the script that ran is silent, and one that throws is announced
    // in the same words as one that does not exist.
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[0].message, u"程式檔broken_click未建立,請先建立!"_qs);
    EXPECT_EQ(messages.shown()[1].message, u"程式檔x_click未建立,請先建立!"_qs);
    // Without a script host every program is missing.
    DemoHost bare(*dbs.local, nullptr);
    ui::UdfBtn b;
    b.setObjectName(u"discount"_qs);
    attachProgramButton(b, bare);
    // The file discount_click.js is still in the folder; without a script host the result is false
    // all the same.
    EXPECT_FALSE(b.runScript());
}

// The same seed rows on the server, where sorting, prices and weighing follow other rules than in
// local mode.
TEST(SetMenuServer, CustomerPriceRulesAndPanelsOnTheServer)
{
    QEVRA_REQUIRE_POSTGRES();
    SalesDatabases dbs;
    ASSERT_TRUE(dbs.open(true)) << dbs.error.toStdString();
    ASSERT_TRUE(seedSetMenus(*dbs.server, TableNames::Server));
    SetMenuHost host(*dbs.local, dbs.server.get());
    host.server = true;
    ScopedScriptedMessages messages;
    // Set menus by number on the server, items by name.
    ASSERT_TRUE(SetMenuPanels(host).fillSetMenus());
    EXPECT_EQ(static_cast<SetMenuButton *>(host.menus->button(1))->data.ptsmenuno, u"S1"_qs);
    ASSERT_TRUE(SetMenuPanels(host).touchSetMenu(u"S1"_qs));
    // The order of Chinese names depends on the collation of the database, so the expected list is
    // read from it and not written down. Seven rows are one page.
    auto byName = host.data().select(u"tsmenui", {{u"tsmno"_qs, u"="_qs, u"S1"_qs}}, {u"goodname"_qs}, 7);
    QStringList names;
    for (byName->first(); !byName->eof(); byName->skip())
        names << byName->text(u"goodname").trimmed();
    EXPECT_EQ(host.shownItems(), names);
    // Makes sure that the order by name differs from the order by key; otherwise the comparison
    // above could not tell them apart.
    EXPECT_NE(names.first(), u"雞腿飯"_qs);
    // Orders one item under a price rule for a customer and returns the price of the new line. The
    // item is made by hand with the name x, so a price of 60 or 85 must have been read from the
    // seeded row by set menu and key.
    auto priced = [&](const char *rule, const QString &customer, int item) {
        host.settingsStore.set(u'2', 353, QString::fromLatin1(rule));
        host.saleData.header.ctmno = customer;
        SetMenuItem it{u"x"_qs, 0, u"S1"_qs, item};
        EXPECT_TRUE(SetMenuTouch(host).run(it));
        return host.saleData.lines.last().saleprice;
    };
    // Rule 0 ignores the customer's rate of 90.
    EXPECT_EQ(priced("0", u"C01"_qs, 7), Decimal(60));
    EXPECT_EQ(priced("1", u"C01"_qs, 7), Decimal(54));   // 90 %
    EXPECT_EQ(priced("1", u"C99"_qs, 7), Decimal(60));   // no such customer
    EXPECT_EQ(priced("2", u"C01"_qs, 6), Decimal(85));   // the member price
    EXPECT_EQ(priced("2", u"C01"_qs, 7), Decimal(60));   // none: the item's
    // Weight marks are not read on the server: nothing is weighed.
    host.settingsStore.set(u'0', 172, u"1"_qs);
    // Item 2 carries the weight mark, yet it is sold at its plain 50, and the empty port list
    // shows that the scale was never asked.
    EXPECT_EQ(priced("0", u"C01"_qs, 2), Decimal(50));
    EXPECT_TRUE(host.scaleDevice.ports.isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
}
