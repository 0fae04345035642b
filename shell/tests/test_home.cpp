// The home window's rules (slots, ticker, calendar, launch and exit) and the
// window itself offscreen over the bulletin table on both back ends.
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "shell/functionmap.h"
#include "shell/homerules.h"
#include "shell/homewindow.h"
#include "shell/tests/boardfixture.h"
#include "shell/tests/fakehost.h"
#include "ui/windowregistry.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>

using namespace qevra;
using namespace qevra::shell;

namespace {

// Tops are fixed offsets from the window's top, while lefts add the window's left edge. With L =
// 12 the lefts become 12.5, 12.5, 39.75 and 12.5, and the tops stay as they are for L = 0.
TEST(HomeRules, PositionSlotsFromTheWindowsTopAndLeft)
{
    for (double L : {0.0, 12.0}) {
        const PositionSlots s = positionSlots(0, L);
        const double expected[4][2] = {{0.25, L + 0.5}, {3.25, L + 0.5}, {3.25, L + 27.75}, {10.25, L + 0.5}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(s.top[i], expected[i][0]) << "slot " << i + 1;
            EXPECT_DOUBLE_EQ(s.left[i], expected[i][1]) << "slot " << i + 1;
        }
        ScopedRunEnv env;
        s.applyTo(env);
        EXPECT_DOUBLE_EQ(env._xtop3, 3.25);
        EXPECT_DOUBLE_EQ(env._xleft3, L + 27.75);
        // There are four slots, so applyTo leaves the fifth pair of the fresh run environment at
        // zero.
        EXPECT_DOUBLE_EQ(env._xtop5, 0);
    }
}

// Ticks until the first notice has left the strip; the texts shown whole.
struct TickerRun {
    // Counts ticks that changed the strip; a tick with nothing to show adds nothing.
    int ticks = 0;
    QStringList whole;
    bool anyFrame = false;
};
// Drives a Ticker from a map of order number to text. A missing order is answered with nullopt,
// which is how the ticker learns of a gap. maxTicks bounds the loop, so a list that never finishes
// a notice still ends the run.
TickerRun runTicker(const std::map<int, QString> &notices, int maxTicks, bool stopAfterFirst)
{
    Ticker t;
    TickerRun r;
    auto fetch = [&](int order) -> std::optional<QString> {
        const auto it = notices.find(order);
        if (it == notices.end())
            return std::nullopt;
        // The ticker gets its text padded to 50 CP950 bytes, as a fixed-width column would give
        // it. A Chinese character takes two of those bytes, so the character count depends on the
        // text.
        return cp950::padRight(it->second, 50);
    };
    for (int i = 0; i < maxTicks; ++i) {
        const TickerFrame f = t.tick(fetch);
        r.anyFrame |= f.changed;
        // This state marks the turn from entering to leaving, when the strip holds the full text.
        // Sampling there records a notice once per pass; trimmed() drops the padding blanks.
        if (f.changed && t.pscroloop == 2 && t.pscrotime == 0)
            r.whole << f.text.trimmed();
        if (f.changed)
            ++r.ticks;
        // pscroget back at 1 means the ticker wants its next notice. The check stands after the
        // count, so the frame that finishes the notice is included in ticks.
        if (stopAfterFirst && f.changed && t.pscroget == 1)
            break;
    }
    return r;
}

// The scroll length follows the characters after widening, not the bytes. "ABC" padded to 50 bytes
// is 50 characters and takes 50 ticks in and 50 out, 100 in all. 25 Chinese characters fill the
// same 50 bytes but need 25 + 25 = 50 ticks.
TEST(HomeRules, TickerScrollsEachNoticeInTwiceItsWidthInTicks)
{
    const QString letters = QStringLiteral("ABC");
    EXPECT_EQ(Ticker::doubleWidth(letters).size(), 50);
    // The padding blanks are widened too, into ideographic spaces, so the whole strip keeps one
    // character width.
    EXPECT_TRUE(Ticker::doubleWidth(letters).startsWith(QStringLiteral("ＡＢＣ　")));
    EXPECT_EQ(runTicker({{1, letters}}, 1000, true).ticks, 100);
    const QString chinese = QString(25, QChar(0x85AA));   // 25 × 薪
    EXPECT_EQ(Ticker::doubleWidth(chinese).size(), 25);
    EXPECT_EQ(runTicker({{1, chinese}}, 1000, true).ticks, 50);

    // Enters from the right one character a tick, leaves to the left.
    Ticker t;
    auto fetch = [](int order) -> std::optional<QString> {
        return order == 1 ? std::optional<QString>(cp950::padRight(QStringLiteral("AB"), 50)) : std::nullopt;
    };
    TickerFrame f = t.tick(fetch);
    EXPECT_TRUE(f.alignRight);
    EXPECT_EQ(f.text, QStringLiteral("Ａ"));
    // With the tick above, this makes 52. The 50 characters have all come in by then and the
    // first, Ａ, has gone out again, which leaves 49 starting with Ｂ and the alignment switched to
    // the left.
    for (int i = 1; i < 52; ++i)
        f = t.tick(fetch);
    EXPECT_FALSE(f.alignRight);
    EXPECT_EQ(f.text.size(), 49);
    EXPECT_TRUE(f.text.startsWith(QStringLiteral("Ｂ")));
}

TEST(HomeRules, TickerFollowsTheOrdersAndStartsAgainAtAGap)
{
    // A notice of this width takes 100 ticks, so 600 ticks are enough for several rounds of orders
    // 1 and 2. Order 3 is missing, which sends the ticker back to 1 and keeps order 4 from being
    // reached.
    const TickerRun gap = runTicker({{1, QStringLiteral("one")}, {2, QStringLiteral("two")}, {4, QStringLiteral("four")}},
                                    600, false);
    EXPECT_TRUE(gap.whole.contains(QStringLiteral("ｏｎｅ")));
    EXPECT_TRUE(gap.whole.contains(QStringLiteral("ｔｗｏ")));
    EXPECT_FALSE(gap.whole.contains(QStringLiteral("ｆｏｕｒ")));
    EXPECT_GE(gap.whole.count(QStringLiteral("ｏｎｅ")), 2);   // started again at 1

    // The ticker begins at order 1 and does not search for the lowest order present, so a list
    // starting at 2 shows nothing at all.
    const TickerRun none = runTicker({{2, QStringLiteral("two")}, {3, QStringLiteral("three")}}, 300, false);
    EXPECT_FALSE(none.anyFrame);

    // Without order 1 every tick fetches again.
    int fetches = 0;
    // A failed fetch must not leave the ticker stuck or finished: ten ticks give ten fetches, so a
    // notice added later as order 1 can be picked up on the next tick.
    Ticker t;
    for (int i = 0; i < 10; ++i)
        t.tick([&](int) -> std::optional<QString> {
            ++fetches;
            return std::nullopt;
        });
    EXPECT_EQ(fetches, 10);
}

TEST(HomeRules, CalendarLeaves)
{
    // The day is padded to two places with a blank (" 1") but the month with a zero ("/01"). The
    // red flag follows Saturday and Sunday alone, so 1 January 2027, a Friday, is not red.
    struct Case {
        QDate date;
        const char *day, *yearMonth;
        const char16_t *weekday;
        bool red;
    } cases[] = {
        {QDate(2026, 12, 31), "31", "2026 /12", u"星 期 四", false},
        {QDate(2027, 1, 1), " 1", "2027 /01", u"星 期 五", false},   // the leaf after 31 December
        {QDate(2027, 1, 2), " 2", "2027 /01", u"星 期 六", true},    // after a Friday
        {QDate(2009, 1, 4), " 4", "2009 /01", u"星 期 日", true},
    };
    for (const Case &c : cases) {
        const CalendarLeaf l = calendarLeaf(c.date);
        EXPECT_EQ(l.day, QLatin1String(c.day)) << c.date.toString().toStdString();
        EXPECT_EQ(l.yearMonth, QLatin1String(c.yearMonth));
        EXPECT_EQ(l.weekday, QString::fromUtf16(c.weekday));
        EXPECT_EQ(l.weekend, c.red);
    }
}

// Covers the outcomes of a launch in turn: silently ignored when the program or folder is blank, a
// message when the file is missing, a start, and a message when the start itself fails.
TEST(HomeRules, LaunchSlots)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    const QString dir = qevra::test::freshDir(QStringLiteral("launch"));
    // An empty file is enough, because the program has to exist but the fake starter below runs
    // nothing.
    QFile program(dir + QStringLiteral("/tool.sh"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    QStringList started;
    bool startOk = true;
    // Captures startOk by reference, so changing the variable later makes the same starter report
    // failure.
    const StartDetached start = [&](const QString &p, const QString &f) {
        started << p + u'@' + f;
        return startOk;
    };
    const QString cwd = QDir::currentPath();
    launch({QString(), dir}, start);
    // A folder of blanks counts as unset, just like the empty program name above: no start and no
    // message.
    launch({QStringLiteral("tool.sh"), QStringLiteral("  ")}, start);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
    launch({QStringLiteral("missing.sh"), dir}, start);
    // The blanks around the name are trimmed before the path is built; otherwise this file would
    // not be found.
    launch({QStringLiteral(" tool.sh "), dir}, start);
    startOk = false;
    launch({QStringLiteral("tool.sh"), dir}, start);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("路徑未設定或系統未安裝!"));
    EXPECT_EQ(boxes.shown()[1].message, QStringLiteral("無法執行!"));
    // The missing program never reached the starter. The two entries are the successful start and
    // the one that was told to fail.
    EXPECT_EQ(started.size(), 2);
    EXPECT_EQ(started[0], QFileInfo(program).absoluteFilePath() + u'@' + dir);
    // The folder is handed to the starter; the launch must not move this process's own working
    // directory.
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST(HomeRules, ExitLogLineOnlyWithTheLogOn)
{
    ScopedRunEnv env;
    EXPECT_FALSE(exitLogLine(env, QStringLiteral("R1")));
    // Mark 104 switches the log on. The same call that gave nothing above now gives a line, with
    // the trade number passed through unchanged.
    setNmark(env, u"", 104, u"1");
    const std::optional<ExitLog> l = exitLogLine(env, QStringLiteral("R1"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->sysname, QStringLiteral("離開系統"));
    EXPECT_EQ(l->tradeno, QStringLiteral("R1"));
}

// A stand-in of fpubmsg that records the text it was given.
class RecordingText : public ui::StdForms {
public:
    // The list belongs to the fixture and must outlive this form, which holds a bare pointer to
    // it.
    explicit RecordingText(QStringList *seen) : StdForms(QStringLiteral("stdforms")), m_seen(seen) {}

protected:
    // Runs while the form is being opened. It notes the first open argument, which is the detail
    // text, and releases the form at once, so no window is left waiting for a user.
    void initWindowSet(const OpenArgs &args) override
    {
        *m_seen << args.values.value(0).toString();
        release();
    }

private:
    QStringList *m_seen;
};

// Opens the home window over the bulletin table with a fake host and with fpubmsg swapped for a
// recorder. Tests must call open() or fill window themselves before using visiblePanels().
class HomeWindowTest : public shell::test::BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        // The registry is shared by the whole process and the new factory captures this fixture.
        // The earlier factory is therefore kept and put back in TearDown, before the fixture goes
        // away.
        m_previous = ui::WindowRegistry::instance().replaceWindow(QStringLiteral("fpubmsg"), [this](const ui::OpenRequest &) {
            return new RecordingText(&detailShown);
        });
    }
    void TearDown() override
    {
        ui::WindowRegistry::instance().replaceWindow(QStringLiteral("fpubmsg"), std::move(m_previous));
        BoardTest::TearDown();
    }
    // Opens the home window with a fake host; deleted at the end of the test.
    HomeWindow *open()
    {
        // The host and the date are set before openWindow, since opening fills the calendar
        // leaves. The fixed date of 31 December makes the next leaf cross into a new year. The
        // returned pointer is not owned by the caller; window keeps the object.
        auto *w = new HomeWindow;
        w->setHost(&host);
        w->setToday(QDate(2026, 12, 31));
        w->openWindow(ui::StdForms::OpenArgs::other());
        window.reset(w);
        return w;
    }
    int visiblePanels() const
    {
        int n = 0;
        // Panels count from 0 while the navigation labels count from 1, so label 7 belongs to
        // panel 6 and label 9 to panel 8.
        for (int i = 0; i < 9; ++i)
            n += window->panel(i)->isVisible();
        return n;
    }

    // Declared before window on purpose of lifetime: members are destroyed in reverse order, so
    // the window goes before the host it points to.
    shell::test::FakeHost host;
    QStringList detailShown;
    std::unique_ptr<HomeWindow> window;

private:
    ui::WindowRegistry::Factory m_previous;
};

// Newest date first, and the higher number first within a date. Notices 1 to 20 carry 2 to 21
// January and notice 21 shares the last date, so the lines run 21, 20, 19 and so on, and the
// fifteenth is 21 - 14 = 7. Notice 22 has the latest date but is unpublished and must not appear.
TEST_P(HomeWindowTest, ListsTheFifteenNewestPublishedNotices)
{
    for (int i = 1; i <= 20; ++i)
        notice(i, QDate(2026, 1, 1).addDays(i), QStringLiteral("notice %1").arg(i));
    notice(21, QDate(2026, 1, 21), QStringLiteral("same day, higher number"));
    notice(22, QDate(2026, 12, 1), QStringLiteral("not published"), QStringLiteral("x"), 0);
    const std::vector<BulletinLine> lines = bulletinLines(*db, env);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0].pkno, 21);
    EXPECT_EQ(lines[1].pkno, 20);
    EXPECT_EQ(lines[14].pkno, 7);
    EXPECT_EQ(lines[0].text, env.dateText(QDate(2026, 1, 21)) + QStringLiteral(" same day, higher number"));
}

TEST_P(HomeWindowTest, OpensWithOnePanelTheBulletinAndTheSlots)
{
    notice(1, QDate(2026, 12, 1), QStringLiteral("薪資入帳"), QStringLiteral("十二月五日入帳"));
    notice(2, QDate(2026, 12, 2), QStringLiteral("尾牙"), QStringLiteral("   "));
    // A ticker notice with order 1, not a bulletin one. It must stay out of ppub and feed the
    // strip instead.
    notice(3, QDate(2026, 12, 3), QStringLiteral("跑馬燈"), {}, 0, 1, 1);
    HomeWindow *w = open();
    EXPECT_EQ(visiblePanels(), 1);
    EXPECT_TRUE(w->panel(0)->isVisible());
    EXPECT_TRUE(w->navigation(9)->isHidden());   // supplementary premium off
    EXPECT_TRUE(w->adjustButton()->isHidden());   // no marker file
    EXPECT_EQ(w->ppub[0], 2);
    EXPECT_EQ(w->ppub[1], 1);
    EXPECT_EQ(w->ppub[2], 0);
    EXPECT_TRUE(w->bulletinLine(2)->isVisible());
    EXPECT_FALSE(w->bulletinLine(3)->isVisible());
    EXPECT_DOUBLE_EQ(env._xtop1, 0.25);
    EXPECT_DOUBLE_EQ(env._xtop4, 10.25);
    EXPECT_EQ(w->leafDay(1)->text(), QStringLiteral(" 1"));

    // A blank detail text opens nothing; a text opens fpubmsg with it.
    QTest::mouseClick(w->bulletinLine(1), Qt::LeftButton);
    EXPECT_TRUE(detailShown.isEmpty());
    QTest::mouseClick(w->bulletinLine(2), Qt::LeftButton);
    EXPECT_EQ(detailShown, QStringList{QStringLiteral("十二月五日入帳")});

    // The ticker reads the table.
    w->tickOnce();
    EXPECT_EQ(w->ticker()->text(), QStringLiteral("跑"));

    // The labels switch the panels; the flow panels' hotspots open through the host.
    const qreal before = QFontInfo(w->navigation(7)->font()).pointSizeF();
    QTest::mouseClick(w->navigation(7), Qt::LeftButton);
    EXPECT_EQ(visiblePanels(), 1);
    EXPECT_EQ(w->navigation(7)->palette().color(QPalette::WindowText), QColor(Qt::yellow));
    EXPECT_EQ(w->navigation(1)->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The labels keep the window's font after the click.
    for (int label : {1, 7})
        EXPECT_EQ(QFontInfo(w->navigation(label)->font()).pointSizeF(), QFontInfo(w->font()).pointSizeF()) << label;
    EXPECT_EQ(QFontInfo(w->navigation(7)->font()).pointSizeF(), before);
    EXPECT_TRUE(w->panel(6)->isVisible());
    QTest::mouseClick(w->flowPanel(6)->hotspot(11), Qt::LeftButton);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("open sales 2 1")});
    w->showPanel(8);
    EXPECT_TRUE(w->panel(6)->isVisible());   // f8 cannot be reached
}

TEST_P(HomeWindowTest, SupplementaryPanelAndTheExitAreas)
{
    // Both marks have to be set before the window opens. Mark 85 brings up the ninth label, and
    // mark 104 turns on the exit log.
    setNmark(env, u"7", 85, u"1");
    setNmark(env, u"", 104, u"1");
    QList<ui::LogLine> logged;
    // The log services are replaced by a table that is always there and a writer that only
    // collects lines, so the test needs no log table.
    ui::windowServices().logTableExists = [](ui::StdForms &) { return true; };
    ui::windowServices().insertlog = [&](const ui::LogLine &l, ui::StdForms &) { logged << l; };
    HomeWindow *w = open();
    ASSERT_FALSE(w->navigation(9)->isHidden());
    QTest::mouseClick(w->navigation(9), Qt::LeftButton);
    EXPECT_TRUE(w->panel(8)->isVisible());
    EXPECT_EQ(visiblePanels(), 1);
    QTest::mouseClick(w->flowPanel(8)->hotspot(1), Qt::LeftButton);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("open advmark 11 31 6")});

    // Leaving through an exit area both writes one log line and tells the host to end.
    QTest::mouseClick(w->exitArea(2), Qt::LeftButton);
    EXPECT_EQ(host.calls.last(), QStringLiteral("end"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].sysname, QStringLiteral("離開系統"));
}

// The site script fills the launch slots; only those areas show, and a click
// starts the program in its folder.
TEST_P(HomeWindowTest, LaunchAreasOfTheSlotsTheScriptSets)
{
    const QString dir = qevra::test::freshDir(QStringLiteral("slots"));
    QFile program(dir + QStringLiteral("/tool.sh"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    // Stands in for the site script that runs while the window opens. It sets slot 2 by property
    // name and leaves slot 1 empty, which is why area 1 stays hidden below.
    ui::windowServices().runScript = [&](const QString &name, ui::StdForms &form) {
        EXPECT_EQ(name, QStringLiteral("Scr_fmenu"));
        form.setProperty("psys02exe", QStringLiteral("tool.sh"));
        form.setProperty("psys02path", dir);
        return ui::ScriptResult{ui::ScriptResult::Status::Ok, {}};
    };
    auto *w = new HomeWindow;
    QStringList started;
    w->setStarter([&](const QString &p, const QString &f) {
        // Keeps just the file name of the program, so the comparison does not depend on how the
        // full path is written.
        started << QFileInfo(p).fileName() + u'@' + f;
        return true;
    });
    w->setHost(&host);
    w->openWindow(ui::StdForms::OpenArgs::other());
    window.reset(w);
    EXPECT_TRUE(w->launchArea(1)->isHidden());
    ASSERT_FALSE(w->launchArea(2)->isHidden());
    QTest::mouseClick(w->launchArea(2), Qt::LeftButton);
    EXPECT_EQ(started, QStringList{QStringLiteral("tool.sh@") + dir});
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Parameterised tests run only through an instantiation such as this one.
QEVRA_BOARD_BOTH_BACKENDS(HomeWindowTest);

} // namespace
