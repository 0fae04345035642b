// Button panels: pages by the rows and the button count, back and next at
// the ends, font strings and looks.
#include "runtime/msgbox.h"
#include "touch/panels.h"
#include "touch/tests/demohost.h"
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::touch;
using namespace qevra::touch::test;

namespace {

// Records what the engine does to a panel of `count` buttons.
class RecordingPanel : public PanelView {
public:
    // Every button starts hidden with an empty key, so whatever a test sees as visible was put
    // there by the engine. Buttons are numbered from 1 and the lists from 0, hence the n - 1 in
    // the methods below.
    explicit RecordingPanel(int count) : shown(count, false), keys(count) {}
    int buttonCount() const override { return int(shown.size()); }
    void clearButton(int n) override { keys[n - 1].clear(); }
    void showButton(int n, bool visible) override { shown[n - 1] = visible; }
    void setPagerVisible(bool v) override { pager = v; }
    void setPagerMode(int m) override { mode = m; }
    int pagerMode() const override { return mode; }
    // Hidden buttons are skipped, so a key left on one does not count as shown.
    QStringList visibleKeys() const
    {
        QStringList r;
        for (int i = 0; i < shown.size(); ++i)
            if (shown[i])
                r << keys[i];
        return r;
    }
    QList<bool> shown;
    QStringList keys;
    // Starts true so that a hidden pager proves a call to setPagerVisible(false).
    bool pager = true;
    int mode = 0;
};

class PanelTest : public ::testing::Test {
protected:
    // A failed ASSERT here is fatal, and gtest then skips the test body.
    void SetUp() override { ASSERT_TRUE(dbs.open(false)); registerSalesTables(*dbs.local, TableNames::Local); }
    // line_no runs against pkno: with n = 9, row 1 gets line_no 8 and row 9 gets 0. Sorting by
    // line_no therefore gives the keys 9 down to 1, which tells that order apart from insertion
    // order.
    void rows(int n)
    {
        for (int i = 1; i <= n; ++i)
            ASSERT_NE(dbs.local->insertRow(u"tsmmg", {{u"tsmno"_qs, u"M1"_qs}, {u"kpkno"_qs, 1}, {u"pkno"_qs, i},
                                                     {u"line_no"_qs, n - i}, {u"goodname2"_qs, QString::number(i)}}),
                      0);
    }
    RowSource source() const { return {u"tsmmg"_qs, {{u"tsmno"_qs, u"="_qs, u"M1"_qs}}, {u"line_no"_qs}}; }
    FillButton fill(RecordingPanel &p)
    {
        // The panel is captured by reference, so it must outlive the returned function.
        return [&p](int n, const db::Cursor &c) { p.keys[n - 1] = c.text(u"goodname2"); };
    }
    SalesDatabases dbs;
};

} // namespace

TEST_F(PanelTest, PagesByRowsAgainstTheButtonCount)
{
    SalesData data(*dbs.local, nullptr, [] { return false; });
    PanelEngine engine(data);
    struct Case {
        int rows, pages;
        bool pager;
        int onFirst;
    };
    // Five buttons hold four rows a page.
    for (const Case &c : {Case{0, 0, false, 0}, Case{4, 1, false, 4}, Case{5, 2, true, 4}, Case{9, 3, true, 4}}) {
        // rows() numbers from pkno 1 each time, so the rows of the previous case have to go first.
        dbs.local->exec(u"DELETE FROM \"tsmmg\""_qs);
        rows(c.rows);
        RecordingPanel panel(5);
        // Leftover values on purpose: current can only be 1 afterwards if fillFirst resets it.
        PageCounter pages{7, 3};
        ASSERT_TRUE(engine.fillFirst(panel, pages, source(), 3, fill(panel)));
        // Nine rows make 4 + 4 + 1, so three pages; no rows make zero pages, though current is
        // still 1.
        EXPECT_EQ(pages.pages, c.pages) << c.rows;
        EXPECT_EQ(pages.current, 1);
        EXPECT_EQ(panel.pager, c.pager) << c.rows;
        EXPECT_EQ(panel.visibleKeys().size(), c.onFirst);
        // The fifth button stays hidden even when four rows fit on one page and no pager is
        // needed.
        EXPECT_FALSE(panel.shown[4]);
        if (c.pager) {
            EXPECT_EQ(panel.mode, 3);
        }
    }
    // Nine rows in line order 8..0: page 1 the last four keys, then on.
    RecordingPanel panel(5);
    // The nine rows of the last case are still in the table.
    PageCounter pages;
    engine.fillFirst(panel, pages, source(), 3, fill(panel));
    EXPECT_EQ(panel.visibleKeys(), (QStringList{u"9"_qs, u"8"_qs, u"7"_qs, u"6"_qs}));
    engine.back(panel, pages, source(), fill(panel)); // back on page 1 shows page 1 again
    EXPECT_EQ(pages.current, 1);
    EXPECT_EQ(panel.visibleKeys(), (QStringList{u"9"_qs, u"8"_qs, u"7"_qs, u"6"_qs}));
    // Page 2 holds the keys 5 to 2, which leaves key 1 alone on page 3.
    engine.next(panel, pages, source(), fill(panel));
    engine.next(panel, pages, source(), fill(panel));
    EXPECT_EQ(pages.current, 3);
    EXPECT_EQ(panel.visibleKeys(), QStringList{u"1"_qs});
    engine.next(panel, pages, source(), fill(panel)); // on the last page it stays
    EXPECT_EQ(pages.current, 3);
    EXPECT_EQ(panel.visibleKeys(), QStringList{u"1"_qs});
    EXPECT_TRUE(panel.pager);
    // The rows of the page deleted meanwhile: an empty panel, the pager hidden.
    dbs.local->exec(u"DELETE FROM \"tsmmg\" WHERE \"pkno\"=1"_qs);
    // Staying on the last page still reads it again, which is how the deleted row is noticed.
    engine.next(panel, pages, source(), fill(panel));
    EXPECT_TRUE(panel.visibleKeys().isEmpty());
    EXPECT_FALSE(panel.pager);
    // Eight rows would now fill two pages, but next keeps the count that fillFirst made.
    EXPECT_EQ(pages.pages, 3);
}

TEST_F(PanelTest, AFailedReadShowsTheChannelMessage)
{
    ScopedScriptedMessages messages;
    SalesData data(*dbs.local, nullptr, [] { return false; });
    PanelEngine engine(data);
    RecordingPanel panel(5);
    PageCounter pages;
    EXPECT_FALSE(engine.fillFirst(panel, pages, {u"nosuch"_qs, {}, {}}, 1, fill(panel)));
    // Fatal on purpose, since the next line indexes the first message.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].message, u"無法建立通道,請重新進入系統"_qs);
}

TEST(Panels, FontStringsAndLooks)
{
    struct Case {
        const char *text;
        const char *name;
        double size;
    };
    Look base;
    base.fontName = u"Base"_qs;
    base.fontSize = 9;
    // A part counts when a comma closes it: "標楷體,14" takes the name but keeps size 9, while
    // "標楷體,14," also takes 14. An empty name, as in ",16,", keeps the base name.
    for (const Case &c : {Case{"標楷體,14,", "標楷體", 14}, Case{"標楷體,", "標楷體", 9}, Case{"標楷體,14", "標楷體", 9},
                          Case{"標楷體", "Base", 9}, Case{"  ", "Base", 9}, Case{",16,", "Base", 16}}) {
        Look l = base;
        applyFont(l, QString::fromUtf8(c.text));
        EXPECT_EQ(l.fontName, QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(l.fontSize, c.size) << c.text;
    }
    DefaultLooks d;
    d.fontMark = u"1"_qs;
    d.fontString = u"Serif,20,"_qs;
    const Look own = lookB(d, 0xFFFFFF, 0x0000FF, QString(), 0x00FF00);
    // Colour numbers carry red in the low byte, so 0x0000FF comes out as QColor(255, 0, 0).
    EXPECT_EQ(own.background, QColor(255, 0, 0));
    EXPECT_EQ(own.caption, QColor(0, 255, 0));
    EXPECT_EQ(own.fontName, u"Serif"_qs);
    // With the mark at "0" the first colour is the background, and the font name comes from
    // fontName instead of fontString.
    d.fontMark = u"0"_qs;
    const Look plain = lookB(d, 0xFFFFFF, 0x0000FF, QString(), 0x00FF00);
    EXPECT_EQ(plain.background, QColor(255, 255, 255));
    EXPECT_EQ(plain.fontName, d.fontName);

    MemorySettings s;
    s.set(u'8', 136, u"110"_qs); // background kept, caption colour and font dropped
    const Look c = lookC(s, d, 0xFFFFFF, true, 0x0000FF, u"Mono,8,"_qs, 0x00FF00);
    EXPECT_EQ(c.background, QColor(255, 0, 0));
    // A dropped caption colour becomes black, and a dropped font leaves the name empty; neither
    // falls back to the value passed in.
    EXPECT_EQ(c.caption, QColor(Qt::black));
    EXPECT_TRUE(c.fontName.isEmpty());
}

TEST(Panels, WidgetHidesTheLastButtonUnderThePager)
{
    PanelWidget w(u"gbtn"_qs, 4, 2, [](int, QWidget *p) { return new QPushButton(p); });
    // isVisible() is false for a child whose parent is not shown, so the widget must be shown
    // before the checks.
    w.show();
    EXPECT_EQ(w.button(4)->objectName(), u"gbtn4"_qs);
    w.setPagerVisible(true);
    EXPECT_TRUE(w.pager()->isVisible());
    EXPECT_FALSE(w.button(4)->isVisible());
    EXPECT_EQ(w.pager()->backButton()->text(), u"上頁"_qs);
    w.pager()->setEnglish(true);
    EXPECT_EQ(w.pager()->nextButton()->text(), u"PgDn"_qs);
}
