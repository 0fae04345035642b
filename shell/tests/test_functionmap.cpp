// The function map, the launcher areas and the settings gates they share with the menu.
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/functionmap.h"
#include "shell/menucatalogue.h"
#include "shell/mmenu.h"
#include "shell/tests/fakehost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace qevra;
using namespace qevra::shell;
using test::FakeHost;

namespace {

// Starts each test with the rights check on and every right granted, so a refusal comes from the
// one setting or line the test itself changes.
class FunctionMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // the user holds a line for every function, as the users window gives one
        env._xur.reset(RunEnv::kPads, RunEnv::kRows);
        // Pads and rows are counted from 1, so both loops include their upper limit.
        for (int pad = 1; pad <= RunEnv::kPads; ++pad)
            for (int row = 1; row <= RunEnv::kRows; ++row)
                env._xur.set(pad, row, QStringLiteral("1111111111"));
        setNmark(env, u"", 40, u"1");
    }
    QStringList messages() const
    {
        QStringList out;
        // A box becomes a string such as "S|使用權限不足,不可使用此功能". The helper box() builds the same form
        // from "S 使用…" or "s發薪…", whose letter case and blank would otherwise make the comparison
        // fail.
        for (const auto &s : boxes.shown())
            out << QString(s.kind) + u'|' + s.message;
        return out;
    }
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    FakeHost host;
};

// A message as the box shows it: its kind, then the text after the kind letter.
QString box(const QString &message) { return message.left(1).toUpper() + u'|' + message.mid(1).trimmed(); }

} // namespace

TEST_F(FunctionMapTest, PanelsHoldTheirHotspotsWithTheMenusPairs)
{
    // The hotspots per panel, from panel 1 to 8; together they make the 144 entries checked below.
    const int counts[] = {24, 19, 12, 18, 18, 23, 15, 15};
    EXPECT_EQ(functionMap().size(), 144u);
    std::set<QString> windows;
    for (int p = 1; p <= 8; ++p) {
        const auto spots = hotspots(p);
        ASSERT_EQ(int(spots.size()), counts[p - 1]) << "panel " << p;
        for (size_t i = 0; i < spots.size(); ++i) {
            const Hotspot &h = spots[i];
            // Numbers run from 1 without a gap, in the order hotspots() returns them.
            EXPECT_EQ(h.number, int(i) + 1) << "panel " << p;
            windows.insert(QString::fromLatin1(h.window));
            // A hotspot must agree with one menu entry in window, pad, row and page together.
            // Entries without a window are passed over first, since strcmp must not be given a
            // null pointer.
            bool inMenu = false;
            for (const MenuEntry &e : menuEntries())
                inMenu |= e.window && std::strcmp(e.window, h.window) == 0 && e.pad == h.pad && e.row == h.row
                          && e.page == h.page;
            EXPECT_TRUE(inMenu) << h.window << " (" << h.pad << ", " << h.row << ") on panel " << p;
        }
    }
    // 144 hotspots lead to 96 different windows, so some windows can be reached from more than one
    // spot.
    EXPECT_EQ(windows.size(), 96u);
}

// Each gate holds for the menu entry and the hotspot of its window on the same setting.
TEST_F(FunctionMapTest, MenuAndHotspotsShareTheGates)
{
    struct Case {
        int panel, number;
        const char16_t *string;
        int position;
        // The value that passes differs by gate: position 121 wants "1", the two numbering
        // settings want "0".
        const char16_t *passes, *fails;
    } cases[] = {
        {4, 7, u"2", 121, u"1", u"0"},   // jobs
        {4, 11, u"2", 121, u"1", u"0"},  // changjobs
        {5, 12, u"2", 83, u"0", u"1"},   // hltfam
        {6, 17, u"", 363, u"0", u"1"},   // paytot
    };
    for (const Case &c : cases) {
        const Hotspot *h = findHotspot(c.panel, c.number);
        ASSERT_TRUE(h);
        // The entry is looked up by pad and row alone, so the window names are compared next to
        // make sure both sides mean the same function.
        const MenuEntry *entry = findEntry(h->pad, h->row);
        ASSERT_TRUE(entry);
        ASSERT_STREQ(entry->window, h->window);
        // Both values are set explicitly, so a case does not depend on what the case before it
        // left behind; the first two share position 121.
        for (bool pass : {true, false}) {
            setNmark(env, c.string, c.position, pass ? c.passes : c.fails);
            boxes.clear();
            host.calls.clear();
            EXPECT_EQ(gatePasses(env, h->gate), pass) << h->window;
            // A gated click reports Gated and shows the gate's message once; one that passes shows
            // no box at all.
            EXPECT_EQ(clickHotspot(env, host, *h), pass ? ClickResult::Opened : ClickResult::Gated) << h->window;
            EXPECT_EQ(messages(), pass ? QStringList() : QStringList{box(gateMessage(h->gate))}) << h->window;
            // The menu: the job-table entries say the same, the numbering entries are disabled.
            if (entry->kind == MenuEntry::Kind::NeedsJobTable) {
                // The click on the hotspot may already have shown this message, so the list is
                // emptied before the menu has its turn.
                boxes.clear();
                chooseEntry(env, host, *entry);
                EXPECT_EQ(messages(), pass ? QStringList() : QStringList{box(gateMessage(h->gate))});
            } else {
                // Here the menu shows no message: the entry is disabled for as long as the gate
                // fails.
                EXPECT_EQ(entryEnabled(env, host, *entry), pass) << h->window;
            }
        }
    }
    EXPECT_EQ(gateMessage(Gate::SerialPayNumbers), QStringLiteral("s發薪單號之參數設定為流水碼才可使用本功能"));
    EXPECT_EQ(gateMessage(Gate::SerialHealthNumbers),
              QStringLiteral("s勞健保及勞退費用管理系統單號之參數設定為流水碼才可使用本功能"));
}

TEST_F(FunctionMapTest, RightsComeBeforeTheGate)
{
    setNmark(env, u"", 363, u"1");   // pay numbers typed by hand: the gate fails
    // The first character of the line is the right to open the window. Now both the right and the
    // gate fail, and the single rights message proves which is asked first.
    env._xur.set(6, 9, QStringLiteral("0111111111"));
    EXPECT_EQ(clickHotspot(env, host, *findHotspot(6, 17)), ClickResult::Refused);
    EXPECT_EQ(messages(), QStringList{box(QStringLiteral("S 使用權限不足,不可使用此功能"))});
    EXPECT_TRUE(host.calls.isEmpty());

    // The right of (4, 10) refuses psalmv, whatever (4, 9) holds.
    boxes.clear();
    env._xur.set(4, 9, QStringLiteral("1111111111"));
    env._xur.set(4, 10, QStringLiteral("0111111111"));
    EXPECT_EQ(clickHotspot(env, host, *findHotspot(4, 16)), ClickResult::Refused);
    // A pair the user holds no line for is refused; with a line it opens.
    boxes.clear();
    env._xur.clear(2, 1);
    EXPECT_EQ(clickHotspot(env, host, *findHotspot(2, 9)), ClickResult::Refused);
    EXPECT_EQ(messages(), QStringList{box(QStringLiteral("S 使用權限不足,不可使用此功能"))});
    env._xur.set(2, 1, QStringLiteral("1111111111"));
    EXPECT_EQ(clickHotspot(env, host, *findHotspot(2, 9)), ClickResult::Opened);
    // One entry after three refusals and one success: a refused click does not reach the host.
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("open sales 2 1")});
}

TEST_F(FunctionMapTest, RightsOffOpensEveryWindowAndEachClickANewOne)
{
    setNmark(env, u"", 40, u"0");
    // Not one right is granted for this pair, and the window opens all the same because position
    // 40 is "0".
    env._xur.set(6, 10, QStringLiteral("0000000000"));
    const Hotspot *pay = findHotspot(6, 18);
    ASSERT_STREQ(pay->window, "pay");
    EXPECT_EQ(clickHotspot(env, host, *pay), ClickResult::Opened);
    // FakeHost does not note opened windows itself, so the name is inserted by hand. The second
    // click must then open pay again although it counts as open.
    host.openWindows.insert(QStringLiteral("pay"));
    EXPECT_EQ(clickHotspot(env, host, *pay), ClickResult::Opened);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("open pay 6 10"), QStringLiteral("open pay 6 10")}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(FunctionMapTest, SupplementaryPanelOpensTheSettingsOnTheirSixthPage)
{
    const Hotspot *advmark = findHotspot(8, 1);
    ASSERT_STREQ(advmark->window, "advmark");
    EXPECT_EQ(clickHotspot(env, host, *advmark), ClickResult::Opened);
    // 11 and 31 are the menu pair; the 6 is the page, handed over as an extra value.
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("open advmark 11 31 6")});
}

TEST_F(FunctionMapTest, LauncherUsesTheMenusPairs)
{
    ASSERT_EQ(launcherAreas().size(), 40u);
    auto area = [](const char *window) -> const LauncherArea & {
        for (const LauncherArea &a : launcherAreas())
            if (std::strcmp(a.window, window) == 0)
                return a;
        // The lambda returns a reference and has nothing to return for an unknown name; the
        // exception makes the test fail with that name.
        throw std::runtime_error(window);
    };
    for (const LauncherArea &a : launcherAreas())
        EXPECT_TRUE(menuEntryOf(a.window)) << a.window;

    // Rights off: paytot with its menu pair after the gate, hltfam after its gate without one, sales without one.
    setNmark(env, u"", 40, u"0");
    // Three areas, three outcomes with the rights off: paytot and hltfam need their numbering
    // settings at "0", sales needs none, and paytot alone carries its menu pair to the host.
    setNmark(env, u"", 363, u"0");
    setNmark(env, u"2", 83, u"0");
    EXPECT_EQ(clickLauncherArea(env, host, area("paytot")), ClickResult::Opened);
    EXPECT_EQ(clickLauncherArea(env, host, area("hltfam")), ClickResult::Opened);
    EXPECT_EQ(clickLauncherArea(env, host, area("sales")), ClickResult::Opened);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("open paytot 6 9"), QStringLiteral("open hltfam 0 0"),
                                       QStringLiteral("open sales 0 0")}));
    // The gate still counts with the rights off; switching off position 40 lifts the rights check
    // only.
    setNmark(env, u"", 363, u"1");
    EXPECT_EQ(clickLauncherArea(env, host, area("paytot")), ClickResult::Gated);
    EXPECT_EQ(messages(), QStringList{box(QStringLiteral("s發薪單號之參數設定為流水碼才可使用本功能"))});

    // Rights on: the menu pair is checked (the rights message only) and passed.
    host.calls.clear();
    boxes.clear();
    setNmark(env, u"", 40, u"1");
    // Position 363 is still "1" from above, so the gate would fail too. Refused instead of Gated
    // shows that the launcher also asks for the rights first.
    env._xur.set(6, 9, QStringLiteral("0111111111"));
    EXPECT_EQ(clickLauncherArea(env, host, area("paytot")), ClickResult::Refused);
    EXPECT_EQ(messages(), QStringList{box(QStringLiteral("S 使用權限不足,不可使用此功能"))});
    EXPECT_EQ(clickLauncherArea(env, host, area("sales")), ClickResult::Opened);
    // The same area gave "open sales 0 0" with the rights off; with them on, the pair that was
    // checked goes along.
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("open sales 2 1")});
}
