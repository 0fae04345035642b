// The retail goods buttons: their two refresh forms and the touch of each
// kind, on the demo retail screen. QEVRA_TOUCH_RETAIL_SCREENSHOT=<file.png>
// saves a picture of the screen.
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"
#include "touch/tests/demohost.h"
#include "touch/tests/retailhost.h"
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::touch;
using namespace qevra::touch::test;
using Kind = RetailGoodsButton::Kind;

namespace {

// Retail buttons read from the inventory database as well as the sales database, so both are
// seeded and handed to the host. As the host is built on them, dbs stays declared before it.
class GoodsButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbs.open(false)) << dbs.error.toStdString();
        ASSERT_TRUE(seedRetail(*dbs.local, *dbs.inventory, TableNames::Local));
        host = std::make_unique<RetailHost>(*dbs.local, *dbs.inventory, nullptr);
    }
    // Visibility of the members, in the order given.
    static QString shown(const RetailGoodsButton &b, const QStringList &members)
    {
        QString s;
        // isVisibleTo answers whether the member would show if the button were shown. isVisible
        // would be false throughout, since these tests never put the button on the screen.
        for (const QString &m : members)
            s += b.member(m)->isVisibleTo(&b) ? u'1' : u'0';
        return s;
    }
    SalesDatabases dbs;
    std::unique_ptr<RetailHost> host;
    ScopedScriptedMessages messages;
};

// The order here is the order of the digits in each expected string below; changing one means
// changing the other.
const QStringList kPicture{u"Image1"_qs, u"Slabel1"_qs, u"Shape1"_qs, u"Stextbox1"_qs, u"Shape2"_qs, u"Stextbox2"_qs};

} // namespace

TEST_F(GoodsButtons, PictureButtonRefresh)
{
    // A real picture is written, because the button tells an existing file from a missing one: the
    // same path setting gives different members in the first two cases.
    const QString png = qevra::test::freshDir(u"pics"_qs) + u"/a.png"_qs;
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));
    RetailGoodsButton b(*host, Kind::Retail);
    struct Case {
        bool pictures, prices;
        const char *goodno, *price;
        QString path;
        const char *visible; // Image1 Slabel1 Shape1 Stextbox1 Shape2 Stextbox2
    };
    // The first digit is the picture and the last two are the name box. Switching prices off hides
    // both Shape1 and Stextbox1, whereas a price of 0 hides only Stextbox1 and leaves its
    // background.
    const Case cases[] = {
        {true, true, "A001", "200", png, "101111"},
        {true, true, "A001", "200", u"/nowhere/x.png"_qs, "001111"}, // missing file: the name box alone
        {true, false, "A001", "200", {}, "000011"},
        {false, true, "A001", "200", png, "011100"},
        {false, true, "A001", "0", {}, "011000"},                   // price 0: background only
        {true, true, "  ", "200", png, "000000"},                   // an empty slot shows nothing
    };
    // One button goes through all cases in turn, so each refresh also has to undo the one before:
    // Shape1 is hidden in the third case and must be back in the fourth.
    for (const Case &c : cases) {
        host->pictures = c.pictures;
        host->prices = c.prices;
        b.setProperties({QString::fromLatin1(c.goodno), u"白米"_qs, Decimal::fromString(QString::fromLatin1(c.price)),
                         c.path, {}, {}});
        b.refresh();
        EXPECT_EQ(shown(b, kPicture), QString::fromLatin1(c.visible)) << c.pictures << c.prices << c.goodno;
        EXPECT_EQ(b.pshowname(), c.pictures);
        // This member stays visible even on the empty slot, unlike the touch shape of a text
        // button, which goes when the slot is empty.
        EXPECT_TRUE(b.member(u"Shape3")->isVisibleTo(&b));
    }
    // The last case was the empty slot: the box is hidden, but it still holds the name it was
    // given.
    EXPECT_EQ(static_cast<QLineEdit *>(b.member(u"Stextbox2"))->text(), u"白米"_qs);
    // The empty slot takes the touch and does nothing.
    EXPECT_FALSE(b.touch());
    EXPECT_TRUE(host->saleData.lines.isEmpty());
}

TEST_F(GoodsButtons, TextButtonsShowPointsMinutesAndPrice)
{
    host->settingsStore.set(u'm', 264, u"220"_qs);
    RetailGoodsButton points(*host, Kind::Points), timed(*host, Kind::Timed);
    // The properties are code, name, price, picture path, points and minutes. Each button leaves
    // the values of the other kind empty.
    points.setProperties({u"P001"_qs, u"點數兌換"_qs, Decimal(0), {}, Decimal(50), {}});
    timed.setProperties({u"T001"_qs, u"包廂"_qs, Decimal(300), {}, {}, Decimal(90)});
    points.refresh();
    timed.refresh();
    auto text = [](const RetailGoodsButton &b, const char *m) {
        return static_cast<QLineEdit *>(b.member(QString::fromLatin1(m)))->text();
    };
    EXPECT_EQ(text(points, "Stextbox1"), u"50.00"_qs);
    // A price of 0 leaves the price box empty, while the points above are shown with two decimals.
    EXPECT_EQ(text(points, "Stextbox2"), QString());
    EXPECT_EQ(text(timed, "Stextbox1"), u"90"_qs);
    EXPECT_EQ(text(timed, "Stextbox2"), u"300.00"_qs);
    EXPECT_TRUE(timed.touch());
    // The 90 minutes are totalled in hours: 90 / 60 = 1.50.
    EXPECT_EQ(host->field(Field::TimeTotal), u"(1.50)"_qs);
    // An empty text slot hides its touch shape and takes no touch.
    timed.setProperties({});
    timed.refresh();
    EXPECT_EQ(shown(timed, {u"Slabel1"_qs, u"Stextbox1"_qs, u"Stextbox2"_qs, u"Shape1"_qs}), u"0000"_qs);
    EXPECT_FALSE(timed.touch());
    // The one line is from the touch made while the button still had its goods; the touch on the
    // empty slot added none.
    EXPECT_EQ(host->saleData.lines.size(), 1);
}

// The name size of the text buttons (3/91, two digits, 0 meaning 12) is set
// on the button's own label; the panel's label of the same name keeps its size.
TEST_F(GoodsButtons, TextButtonsSizeTheirOwnName)
{
    // The panel's label bears the same object name as the buttons' own. A search by name that
    // started at the panel instead of the button could find this one.
    QWidget panel;
    auto *panelLabel = new QLabel(&panel);
    panelLabel->setObjectName(u"Slabel1"_qs);
    QFont pf = panelLabel->font();
    // 9 is none of the sizes set below, so a change to the panel's label by mistake would show in
    // each case.
    pf.setPointSize(9);
    panelLabel->setFont(pf);
    auto *points = new RetailGoodsButton(*host, Kind::Points, &panel);
    auto *picture = new RetailGoodsButton(*host, Kind::Retail, &panel);
    // Read before any setting is made, as the measure for the picture button in each pass.
    const int pictureSize = picture->member(u"Slabel1")->font().pointSize();
    points->setProperties({u"P001"_qs, u"點數兌換"_qs, Decimal(0), {}, Decimal(50), {}});
    // Zero and blank both fall back to 12, and a leading zero is part of the number: "08" gives 8.
    const struct {
        const char *setting;
        int size;
    } cases[] = {{"16", 16}, {"00", 12}, {"  ", 12}, {"08", 8}};
    for (const auto &c : cases) {
        host->settingsStore.set(u'3', 91, QString::fromLatin1(c.setting));
        points->refresh();
        picture->refresh();
        EXPECT_EQ(points->member(u"Slabel1")->font().pointSize(), c.size) << c.setting;
        EXPECT_EQ(panelLabel->font().pointSize(), 9);
        EXPECT_EQ(picture->member(u"Slabel1")->font().pointSize(), pictureSize) << "picture buttons keep theirs";
    }
}

TEST_F(GoodsButtons, RetailDemoScreen)
{
    host->resize(1100, 700);
    host->settingsStore.set(u'3', 91, u"1"_qs);
    // The place in this list is the button's number, counted from 0. The last code matches no
    // goods and stands for an empty slot.
    ASSERT_TRUE(host->showGoods({{u"A001"_qs, Kind::Retail}, {u"A002"_qs, Kind::Retail}, {u"A003"_qs, Kind::Retail},
                                 {u"A004"_qs, Kind::Retail}, {u"A007"_qs, Kind::Retail}, {u"A004"_qs, Kind::Rental},
                                 {u"W001"_qs, Kind::Entry}, {u"P001"_qs, Kind::Points}, {u"T001"_qs, Kind::Timed},
                                 {u"A003"_qs, Kind::Weighing}, {u"S001"_qs, Kind::Process}, {u"none"_qs, Kind::Retail}}));
    host->setField(Field::InvoiceKind, u"三聯"_qs);
    // Button 0 is touched twice on purpose, to have the same goods ordered again. The four touches
    // make 540, and 5 % of it is the tax of 27.
    for (int b : {0, 0, 1, 4})
        ASSERT_TRUE(host->goodsButton(b)->touch());
    EXPECT_EQ(host->field(Field::Amount), u"540"_qs);
    EXPECT_EQ(host->field(Field::Tax), u"27"_qs);
    EXPECT_EQ(host->field(Field::Total), u"567"_qs);
    EXPECT_FALSE(host->pole.sent.isEmpty());
    // The steps come by reference and the first is marked in place; the returned choice confirms
    // it with a quantity of 1 at 120.
    host->onProcess = [](QList<ProcessStep> &steps) {
        steps[0].chosen = true;
        return ProcessChoice{true, Decimal(1), Decimal(120), {}, {}};
    };
    host->saleData.header.taxrate = 5;
    ASSERT_TRUE(host->goodsButton(8)->touch());
    ASSERT_TRUE(host->goodsButton(10)->touch());
    // The timed goods and the processing add 420 to the 540, 120 of it from the processing. The
    // tax follows the new sum: 960 x 5 % = 48.
    EXPECT_EQ(host->field(Field::Amount), u"960"_qs);
    EXPECT_EQ(host->field(Field::Tax), u"48"_qs);
    EXPECT_EQ(host->field(Field::TimeTotal), u"(1.50)"_qs);
    // Six touches leave seven lines, so a touch can write more than one line and the two must not
    // be taken as equal.
    EXPECT_EQ(host->saleData.lines.size(), 7);
    host->show();
    const QPixmap shot = host->grab();
    EXPECT_FALSE(shot.isNull());
    // With the variable unset the picture is only checked for being there, and no file is written.
    const QString path = qEnvironmentVariable("QEVRA_TOUCH_RETAIL_SCREENSHOT");
    if (!path.isEmpty()) {
        EXPECT_TRUE(shot.save(path));
    }
}
