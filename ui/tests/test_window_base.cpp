/*
 * Opens StdForms windows under settings held in a UiEnv and checks what opening leaves behind:
 * rights, hidden buttons, site script, log line, colour, position and owner. Further tests drive
 * an open window through keys, its right-click menu, its close box and release(). Flags, the _xur
 * rights table and the windowServices() hooks are set before openWindow(), because opening reads
 * them. Windows made with new are ended by release(), and the deletion that follows is deferred,
 * so tests that check it or need it done deliver the DeferredDelete events themselves.
 */
#include "ui/cmdmenu.h"
#include "ui/entryboxes.h"
#include "ui/stdforms.h"
#include "ui/tests/uifixture.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QDir>
#include <QFile>

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace qevra;
using namespace qevra::ui;
using qevra::ui::test::UiEnv;

namespace {

// A window with a command bar and two entry boxes.
class BarWindow : public StdForms {
public:
    // With withBar false, bar stays null, so a test that opens such a window must not reach
    // through w->bar.
    explicit BarWindow(bool withBar = true) : StdForms(QStringLiteral("testwin"))
    {
        setWindowTitle(QStringLiteral("測試視窗"));
        resize(600, 300);
        if (withBar) {
            bar = new CmdMenu(this);
            place(bar, 0, 0, 70, 2);
        }
        // The object names are what the tests reach the boxes by: scripts write ooKey.getkey2,
        // member() takes form1.getkey1.text1, and pfocus_f entries hold the bare name. Renaming
        // one breaks those lookups, not the compile.
        key = new GetKey(this);
        key->setObjectName(QStringLiteral("getkey1"));
        place(key, 3, 1, 30, 1.5);
        other = new GetKey(this);
        other->setObjectName(QStringLiteral("getkey2"));
        place(other, 5, 1, 30, 1.5);
    }
    CmdMenu *bar = nullptr;
    GetKey *key = nullptr;
    GetKey *other = nullptr;
};

// One way of opening a window together with the results expected from it. The first three fields
// after the name are input; the rest are compared after openWindow().
struct RightsCase {
    const char *name;
    bool check;            // setting 40 "1"
    int form;              // 0 pad/row 3,5; 1 function number 12 and 0; 2 no parameters
    const char *element;   // _xur[3,5], nullptr for none
    // Expected as text: the pair 3,5 is kept as "03" and "05", while 12,0 is kept as "12" and "0".
    const char *menucol, *menurow, *rights;
    // Expected state of the add button. It also decides whether a direct newClick() must be
    // refused.
    bool addHidden;
};

class WindowRights : public ::testing::TestWithParam<RightsCase> {};

// Opens the window once per case, compares the stored rights string and the buttons derived from
// it, then calls the add action without its button to show that hiding is not the only barrier.
TEST_P(WindowRights, RightsStringButtonsAndTheActionItself)
{
    const RightsCase &c = GetParam();
    UiEnv ui;
    ui.flag(40, c.check ? "1" : "0");
    ui.env._xur.reset(RunEnv::kPads, RunEnv::kRows);
    // Without an element the freshly reset table holds nothing at 3,5, and the expected rights are
    // ten zeros, not ten ones.
    if (c.element)
        ui.env._xur.set(3, 5, QString::fromLatin1(c.element));
    auto *w = new BarWindow;
    const auto args = c.form == 0   ? StdForms::OpenArgs::pair(3, 5)
                      : c.form == 1 ? StdForms::OpenArgs::pair(12, 0)
                                    : StdForms::OpenArgs::other();
    w->openWindow(args);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->pmenucol, QString::fromLatin1(c.menucol));
    EXPECT_EQ(w->pmenurow, QString::fromLatin1(c.menurow));
    EXPECT_EQ(w->puserright, QString::fromLatin1(c.rights));
    EXPECT_EQ(w->bar->newbtn->isHidden(), c.addHidden);
    // rightsPosition counts from 1, hence pos - 1. With "1011111111" a button at position 2 reads
    // '0' and must be hidden, while one at position 5 reads '1' and stays. With the check off, the
    // && stops before the string is read and the button is expected to show. The add button is
    // left to addHidden above.
    for (QPushButton *b : {w->bar->seabtn, w->bar->editbtn, w->bar->delbtn, w->bar->prnbtn, w->bar->showbtn}) {
        const int pos = b->property("rightsPosition").toInt();
        EXPECT_EQ(b->isHidden(), c.check && QString::fromLatin1(c.rights).at(pos - 1) == u'0')
            << b->objectName().toStdString();
    }

    // Called directly (a script, a hot key), the forbidden add still refuses.
    w->bar->newClick();
    // A refused add leaves the flag at 2; one that goes through moves it to 1.
    EXPECT_EQ(w->pcondflag(), c.addHidden ? 2 : 1);
    w->release();
}

// Two cases expect ten ones although the check is on: only a pad and row pair is looked up in the
// table. CheckOff keeps a refusing element in the table and expects ten blanks, which shows that
// the table is then not consulted.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowRights,
    ::testing::Values(RightsCase{"PadRowWithRow", true, 0, "1011111111", "03", "05", "1011111111", true},
                      // a pair the user holds no line for grants nothing
                      RightsCase{"PadRowNoRow", true, 0, nullptr, "03", "05", "0000000000", true},
                      RightsCase{"NoParameters", true, 2, nullptr, "", "", "1111111111", false},
                      RightsCase{"FunctionNumber", true, 1, nullptr, "12", "0", "1111111111", false},
                      RightsCase{"CheckOff", false, 0, "1011111111", "03", "05", "          ", false}),
    [](const auto &info) { return std::string(info.param.name); });

// The same rights string also governs a print bar. In "1011101111" positions 2 and 6 are '0', so
// prtbtn and exportbtn must be hidden and disabled, and the other four left alone.
TEST(WindowBase, PrintBarButtonsFollowTheRightsOnActivation)
{
    UiEnv ui;
    ui.flag(40, "1");
    ui.env._xur.reset(RunEnv::kPads, RunEnv::kRows);
    ui.env._xur.set(9, 3, QStringLiteral("1011101111"));   // print (2) and export (6) refused
    auto *w = new BarWindow(false);
    // A plain QWidget with plain QPushButtons stands for the bar, so the window has only their
    // names to recognise them by. They must exist before openWindow(), which applies the rights.
    auto *bar = new QWidget(w);
    bar->setObjectName(QStringLiteral("prtseter1"));
    QMap<QString, QPushButton *> buttons;
    for (const char *n : {"prtbtn", "prvbtn", "trsbtn", "prtsetbtn", "exportbtn", "prgsetbtn"}) {
        auto *b = new QPushButton(QString::fromLatin1(n), bar);
        b->setObjectName(QString::fromLatin1(n));
        buttons[QString::fromLatin1(n)] = b;
    }
    w->openWindow(StdForms::OpenArgs::pair(9, 3));
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it) {
        const bool refused = it.key() == u"prtbtn" || it.key() == u"exportbtn";
        // isHidden() tells the button's own state, not whether the window is exposed, so this test
        // need not wait for exposure.
        EXPECT_EQ(it.value()->isHidden(), refused) << it.key().toStdString();
        EXPECT_EQ(it.value()->isEnabled(), !refused) << it.key().toStdString();
    }
    w->release();
}

// A failed script costs one warning and nothing else: the rights, the log line and the placement
// that belong to opening must still come about.
TEST(WindowBase, FailingSiteScriptShowsItsPathAndTheWindowStillOpens)
{
    UiEnv ui;
    ui.flag(104, "1");
    ui.flag(40, "1");
    ui.env._xur.reset(RunEnv::kPads, RunEnv::kRows);
    ui.env._xur.set(3, 5, QStringLiteral("1111111111"));
    QString seenRights;
    QString ranName;
    // Called from within openWindow(). The hook records the rights at that moment, so the order of
    // the steps can be checked afterwards: ten blanks here, ten ones once the window is open.
    windowServices().runScript = [&](const QString &name, StdForms &form) {
        ranName = name;
        seenRights = form.puserright;   // the script runs before the rights step
        return ScriptResult{ScriptResult::Status::Failed, QStringLiteral("prg\\") + name + QStringLiteral(".js")};
    };
    // The entry line needs flag 104 and, on the DBF backend, an existing log table; this hook
    // supplies the second condition.
    windowServices().logTableExists = [](StdForms &) { return true; };
    QList<LogLine> lines;
    windowServices().insertlog = [&](const LogLine &l, StdForms &) { lines << l; };

    auto *w = new BarWindow;
    // Type 1 takes its place from _xtop1 and _xleft1, which count cells, not pixels: left 4 and
    // top 2 give cellX(4) and cellY(2) from the corner of the screen's available area.
    w->pxytype = 1;
    ui.env._xtop1 = 2;
    ui.env._xleft1 = 4;
    w->openWindow(StdForms::OpenArgs::pair(3, 5));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

    EXPECT_EQ(ranName, QStringLiteral("Scr_testwin"));
    EXPECT_EQ(seenRights, QString(10, u' '));
    // ASSERT, not EXPECT, because the next lines index the first box.
    ASSERT_EQ(ui.boxes.shown().size(), 1);
    EXPECT_EQ(ui.boxes.shown()[0].kind, u'W');
    EXPECT_EQ(ui.boxes.shown()[0].message, QStringLiteral("調整程式prg\\Scr_testwin.js有誤,請修正"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->puserright, QStringLiteral("1111111111"));
    ASSERT_EQ(lines.size(), 1);   // the entry line is written all the same
    EXPECT_EQ(lines[0].sysname, QStringLiteral("測試視窗"));
    EXPECT_EQ(lines[0].tradeno, QStringLiteral("進入處理"));
    EXPECT_EQ(lines[0].cmdname, QStringLiteral("Form1"));
    EXPECT_EQ(lines[0].backend, QStringLiteral("DBF"));
    const QPoint origin = w->screen()->availableGeometry().topLeft();
    EXPECT_EQ(w->pos(), origin + QPoint(w->cellX(4), w->cellY(2)));
    w->release();
}

// Uses the real script services on files in a fresh folder, once with a script that succeeds and
// once with one that throws.
TEST(WindowBase, SiteScriptsRunThroughTheScriptHost)
{
    UiEnv ui;
    const QString home = qevra::test::freshDir(QStringLiteral("prg"));
    QDir(home).mkpath(QStringLiteral("prg"));
    // An ASSERT in a lambda leaves only the lambda, which must return void for it to compile. The
    // QFile closes when the lambda ends, so the script is completely written before a window looks
    // for it.
    auto write = [&](const char *name, const char *source) {
        QFile f(home + QStringLiteral("/prg/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(source);
    };
    // With pscrprg not set, the script looked for is Scr_ followed by the window's name, here
    // testwin.
    write("Scr_testwin.js", "ooKey.getkey2.visible = false;\n");
    write("scr_broken.js", "ooKey.getkey2.visible = false;\nthrow new Error('no');\n");
    installWindowServices(Installation(home), [] { return nullptr; });

    auto *w = new BarWindow(false);
    w->openWindow(StdForms::OpenArgs::other());
    EXPECT_TRUE(ui.boxes.shown().isEmpty());
    EXPECT_TRUE(w->other->isHidden());
    w->release();

    w = new BarWindow(false);
    // The name is given as Scr_broken but the file is scr_broken.js. It is found all the same, and
    // the message shows the spelling of the file, relative to the installation folder.
    w->pscrprg = QStringLiteral("Scr_broken");
    w->openWindow(StdForms::OpenArgs::other());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0], QStringLiteral("調整程式") + QDir::toNativeSeparators(QStringLiteral("prg/scr_broken.js"))
                                    + QStringLiteral("有誤,請修正"));
    EXPECT_TRUE(w->isVisible());
    w->release();
}

// A script the clerk runs from the right-click menu, after the rights hid
// the delete button, changes the window but never brings the button back.
TEST(WindowBase, AScriptCannotBringBackAButtonTheRightsHid)
{
    UiEnv ui;
    ui.flag(40, "1");
    ui.env._xur.reset(RunEnv::kPads, RunEnv::kRows);
    ui.env._xur.set(3, 5, QStringLiteral("1111011111"));   // delete (5) refused
    const QString home = qevra::test::freshDir(QStringLiteral("prghid"));
    QDir(home).mkpath(QStringLiteral("prg"));
    QFile f(home + QStringLiteral("/prg/showall.js"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ooKey.getkey2.visible = false;\n"
            "ooKey.cmdmenu1.delbtn.visible = true;\n"
            "ooKey.cmdmenu1.delbtn.enabled = true;\n");
    // f lives until the end of the test, so it has to be closed here for the script text to reach
    // the disk before it is run.
    f.close();
    installWindowServices(Installation(home), [] { return nullptr; });

    auto *w = new BarWindow;
    // A shortcut is written as caption@command. The caption is what the loop below searches for;
    // the command, showall, leads to prg/showall.js.
    w->pshortcut[0] = QStringLiteral("全部顯示@showall");
    w->openWindow(StdForms::OpenArgs::pair(3, 5));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // The starting point must hold, or the checks after the script would prove nothing: position 5
    // of "1111011111" is '0', so delete is hidden on opening.
    ASSERT_TRUE(w->bar->delbtn->isHidden());
    QMenu *menu = w->createContextMenu();
    QAction *entry = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == u"全部顯示")
            entry = a;
    ASSERT_TRUE(entry);
    // trigger() emits directly, so the script has run by the time the next line looks at the
    // window.
    entry->trigger();
    EXPECT_TRUE(w->other->isHidden());   // the script ran up to the hidden button
    EXPECT_TRUE(w->bar->delbtn->isHidden());
    EXPECT_FALSE(w->bar->delbtn->isEnabled());
    ASSERT_EQ(ui.messages().size(), 1);   // and was stopped there, with its message
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("showall.js"))) << ui.messages()[0].toStdString();
    // called directly, the delete still refuses
    w->bar->delClick();
    EXPECT_EQ(w->pcondflag(), 2);
    delete menu;
    w->release();
}

// pscrprg takes the place of the name derived from the window: the window is testwin, yet the
// message names Scr_shared.
TEST(WindowBase, ScriptNameAndEnglishFailureText)
{
    UiEnv ui;
    setEnglishMode(true);
    windowServices().runScript = [](const QString &name, StdForms &) {
        return ScriptResult{ScriptResult::Status::Failed, QStringLiteral("prg\\") + name + QStringLiteral(".js")};
    };
    auto *w = new BarWindow(false);
    w->pscrprg = QStringLiteral("Scr_shared");
    w->openWindow(StdForms::OpenArgs::other());
    ASSERT_EQ(ui.boxes.shown().size(), 1);
    EXPECT_EQ(ui.boxes.shown()[0].message, QStringLiteral("Adjustment program prg\\Scr_shared.js errors,please modify"));
    w->release();
}

// Three openings with the same hooks. On DBF without a log table nothing is written, and no
// message appears either.
TEST(WindowBase, EntryLineOnlyWithALogTableOrTheServer)
{
    UiEnv ui;
    ui.flag(104, "1");
    QList<LogLine> lines;
    windowServices().insertlog = [&](const LogLine &l, StdForms &) { lines << l; };
    windowServices().logTableExists = [](StdForms &) { return false; };

    auto *w = new BarWindow(false);
    w->openWindow(StdForms::OpenArgs::other());
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(ui.boxes.shown().isEmpty());
    w->release();

    // logTableExists still answers false, so this line is written because of the SQL setting
    // alone.
    ui.env._xprgver = QStringLiteral("SQL");
    w = new BarWindow(false);
    w->openWindow(StdForms::OpenArgs::other());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].backend, QStringLiteral("SQL"));
    w->release();

    // With flag 104 off the server no longer matters; the count staying at 1 means this third
    // opening added no line.
    ui.flag(104, "0");
    w = new BarWindow(false);
    w->openWindow(StdForms::OpenArgs::other());
    EXPECT_EQ(lines.size(), 1);
    w->release();
}

TEST(WindowBase, ColourPlacementAndCloseBox)
{
    UiEnv ui;
    // Red is the lowest byte, then green, then blue: 255 + 256 * 200 + 65536 * 100 must come out
    // as QColor(255, 200, 100).
    ui.env._xformrgb = 255 + 256 * 200 + 65536 * 100;
    ui.env._xtop3 = 10;
    ui.env._xleft3 = 20;

    auto *w = new BarWindow(false);
    // Type 5 centres the window, so neither the move() below nor _xtop3 and _xleft3 may show in
    // the result. On an area 1000 wide starting at 0, a window 600 wide would land at x 200.
    w->pxytype = 5;
    w->move(7, 9);
    w->openWindow(StdForms::OpenArgs::other());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 200, 100));
    const QRect area = w->screen()->availableGeometry();
    const QSize frame = w->size();   // placed before the frame was drawn
    EXPECT_EQ(w->pos(), QPoint(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2));

    // The window's own release closes it; a close() from code releases it
    // alike (only the window system's close box, which cannot be pressed
    // offscreen, is ignored).
    QPointer<StdForms> guard = w;
    QSignalSpy released(w, &StdForms::released);
    w->release();
    EXPECT_EQ(released.count(), 1);
    // Qt carries out a deferred delete from an event loop, which this test does not run, so the
    // event is delivered by hand before the guard is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    auto *other = new StdForms(QStringLiteral("other"));
    other->openWindow(StdForms::OpenArgs::other());
    QPointer<StdForms> second = other;
    QSignalSpy releasedByClose(other, &StdForms::released);
    EXPECT_TRUE(other->close());
    EXPECT_EQ(releasedByClose.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());

    auto *designed = new BarWindow(false);
    // With psetbackcolor 0 the form colour set above is not applied, and without a placement type
    // the window stays where move() put it.
    designed->psetbackcolor = 0;
    const QColor before = designed->palette().color(QPalette::Window);
    designed->move(30, 40);
    designed->openWindow(StdForms::OpenArgs::other());
    EXPECT_EQ(designed->palette().color(QPalette::Window), before);
    EXPECT_EQ(designed->pos(), QPoint(30, 40));
    designed->release();
}

// The window manager's close box (drawn by one that ignores the request for
// none) and its Alt+F4 press the window's exit button while there is one to
// press; during an edit, or in a window without one, they do nothing.
TEST(WindowBase, TheWindowManagersCloseBoxPressesTheExitButtonWhenItCanBePressed)
{
    UiEnv ui;
    struct Case {
        const char *name;
        bool withBar, exitEnabled, closes;
    };
    for (const Case &c : {Case{"exit button", true, true, true}, Case{"exit button disabled", true, false, false},
                          Case{"no exit button", false, false, false}}) {
        SCOPED_TRACE(c.name);
        auto *w = new BarWindow(c.withBar);
        w->openWindow(StdForms::OpenArgs::other());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        // The case without a bar has no button to set; its exitEnabled value plays no part.
        if (w->bar)
            w->bar->closebtn->setEnabled(c.exitEnabled);
        QPointer<StdForms> guard = w;
        QSignalSpy released(w, &StdForms::released);
        QCloseEvent fromWindowSystem;   // to the native window, as the window system delivers it
        QCoreApplication::sendEvent(w->windowHandle(), &fromWindowSystem);
        // Lets work queued by the close event run first, so that a release started from it has
        // already asked for its deletion when the next line delivers deferred deletes.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(released.count(), c.closes ? 1 : 0);
        EXPECT_EQ(guard.isNull(), c.closes);
        // w may be used only while guard is set: in the closing case the object is already gone.
        if (guard) {
            EXPECT_TRUE(w->isVisible());
            w->release();
        }
    }
}

// With the main window on the screen, windows open in its area below the
// menu bar: as designed from that corner, in a slot, centred, maximised
// within it, and moved back whole when they would run past its edge.
TEST(WindowBase, PlacementKeepsWindowsInTheMainWindowsAreaBelowItsMenuBar)
{
    UiEnv ui;
    // Slot 2 reads these: 3 rows down and 5 columns across, measured from the corner of the area.
    ui.env._xtop2 = 3;
    ui.env._xleft2 = 5;
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("基本資料"));
    main.setCentralWidget(new QWidget);
    main.setGeometry(0, 0, 1280, 800);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The central widget's geometry is relative to the main window, so the window's own corner is
    // added to get screen coordinates, which is what the opened windows' positions are in.
    const QRect area(main.geometry().topLeft() + main.centralWidget()->geometry().topLeft(), main.centralWidget()->size());
    ASSERT_GT(area.top(), main.geometry().top());   // below the menu bar
    const struct {
        const char *name;
        int pxytype;
        QPoint designed;
        QSize size;
        bool maximised;
    } cases[] = {{"designed", 0, {0, 0}, {600, 300}, false},
                 {"designed with an offset", 0, {30, 40}, {600, 300}, false},
                 {"slot 2", 2, {0, 0}, {600, 300}, false},
                 {"centred", 5, {0, 0}, {600, 300}, false},
                 {"past the right and bottom", 0, {1000, 700}, {600, 300}, false},
                 {"maximised", 0, {0, 0}, {600, 300}, true}};
    for (const auto &c : cases) {
        auto *w = new BarWindow(false);
        w->pxytype = c.pxytype;
        w->move(c.designed);
        w->resize(c.size);
        if (c.maximised)
            w->setWindowState(Qt::WindowMaximized);
        w->openWindow(StdForms::OpenArgs::other());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << c.name;
        const QRect frame = w->frameGeometry();
        // Checked for all six cases, and on the frame rather than the client area, so a title bar
        // outside the area would also fail.
        EXPECT_TRUE(area.contains(frame)) << c.name << ": " << frame.x() << "," << frame.y() << " " << frame.width()
                                          << "x" << frame.height();
        const QPoint corner = area.topLeft();
        // The default branch serves type 0. Of its rows only x 1000 is not below 600: 1000 + 600
        // passes the 1280 width and 700 + 300 the 800 height, so the window must end flush with
        // the bottom right corner. The others fit and keep their designed offset.
        switch (c.pxytype) {
        case 2: EXPECT_EQ(w->pos(), corner + QPoint(w->cellX(5), w->cellY(3))) << c.name; break;
        case 5:
            // Halving odd sizes rounds by a pixel in either direction, hence the allowance of 2
            // rather than an exact match.
            EXPECT_LE((frame.center() - area.center()).manhattanLength(), 2) << c.name;
            break;
        default:
            if (c.maximised)
                EXPECT_GE(frame.width(), area.width() - 8) << "it fills the area";
            else if (c.designed.x() < 600)
                EXPECT_EQ(w->pos(), corner + c.designed) << c.name;
            else
                EXPECT_EQ(frame.bottomRight(), area.bottomRight()) << c.name;
        }
        w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// However the registry opens a window (a menu entry, a command line's
// doform, modally), it becomes a transient window of the main window of the
// kind X11 marks so (a dialog-type window; Qt gives a plain one no
// WM_TRANSIENT_FOR), keeping its own title-bar hints; also a window that
// already has its native window or set plain-window flags of its own.
TEST(WindowBase, EveryOpeningMakesATransientWindowOfTheMainWindow)
{
    UiEnv ui;
    QMainWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    WindowRegistry &reg = WindowRegistry::instance();
    reg.setOwner(&main);
    // The registry outlives this test but main does not. The guard is declared after main, so it
    // runs first and clears the owner while main still exists.
    auto restore = qScopeGuard([&] { reg.setOwner(nullptr); });
    enum class Way { Menu, ByName, Modal };
    const struct {
        const char *name;
        Way way;
        bool nativeFirst;
        Qt::WindowFlags ownFlags;
    } cases[] = {{"menu", Way::Menu, false, {}},
                 {"by name", Way::ByName, false, {}},
                 {"modal", Way::Modal, false, {}},
                 {"native window first", Way::Menu, true, {}},
                 {"frameless plain window", Way::Menu, false, Qt::Window | Qt::FramelessWindowHint}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Registered again for each row, because the factory takes its flags from the current c by
        // reference.
        ui.registerWindow(QStringLiteral("transwin"), [&c](const OpenRequest &) {
            auto *w = new BarWindow(false);
            if (c.ownFlags)
                w->setWindowFlags(c.ownFlags);
            // winId() forces the native window into being, so the registry meets one that was
            // created before it had an owner.
            if (c.nativeFirst)
                w->winId();
            return w;
        });
        QPointer<StdForms> w;
        Qt::WindowFlags flags;
        // Runs while the window is open. A modal window is found as the active modal widget,
        // others by name in the registry. The ASSERT leaves only this lambda, so callers must
        // still test w.
        auto check = [&] {
            w = qobject_cast<StdForms *>(QApplication::activeModalWidget());
            if (!w)
                w = reg.window(QStringLiteral("transwin"));
            ASSERT_TRUE(w && w->windowHandle());
            EXPECT_EQ(w->windowHandle()->transientParent(), main.windowHandle());
            EXPECT_EQ(w->windowHandle()->type(), Qt::Dialog);
            // Copied now, because the modal window is released before the flags are compared.
            flags = w->windowFlags();
        };
        switch (c.way) {
        case Way::Menu: reg.open(QStringLiteral("transwin"), 3, 5); check(); break;
        case Way::ByName: reg.openByName(QStringLiteral("transwin"), {}, nullptr); check(); break;
        case Way::Modal:
            // openModal() blocks until the window closes, so the check is queued beforehand and
            // runs inside its event loop; the release() there lets openModal() return.
            QTimer::singleShot(0, [&] {
                check();
                if (w)
                    w->release();
            });
            reg.openModal(QStringLiteral("transwin"), {}, nullptr);
            break;
        }
        // The registry changes the window type to a dialog, so the type bits are masked out and
        // only the hints are compared, with those of an untouched StdForms.
        if (c.ownFlags)
            EXPECT_TRUE(flags & Qt::FramelessWindowHint);
        else
            EXPECT_EQ(flags & ~Qt::WindowType_Mask, StdForms(QStringLiteral("x")).windowFlags() & ~Qt::WindowType_Mask)
                << "the title-bar hints stay: no close box";
        if (w)
            w->release();
        // Ends this row's window before the next row opens another under the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(WindowBase, RightClickMenuStopsAtTheFirstEmptyShortcut)
{
    UiEnv ui;
    StdForms w(QStringLiteral("menus"));
    // Entry 0 is left empty on purpose: the menu stops there, so entry 1 must not appear, nor the
    // separator that would lead to it.
    w.pshortcut[1] = QStringLiteral("二@cmd2");
    // The caller owns the menu. It is declared after w and so destroyed before it.
    std::unique_ptr<QMenu> menu(w.createContextMenu());
    QStringList captions;
    for (QAction *a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"剪  下", "複  製", "貼 上", "全 選"}));

    QString ran;
    windowServices().runCommand = [&](const QString &cmd, StdForms &) { ran = cmd; };
    // The blanks around do_calc must be trimmed before the command is run.
    w.pshortcut[0] = QStringLiteral("計算機@ do_calc ");
    menu.reset(w.createContextMenu());
    captions.clear();
    for (QAction *a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"剪  下", "複  製", "貼 上", "全 選", "-", "計算機", "二"}));
    // Index 5 is the first shortcut: four edit entries at 0 to 3, the separator at 4.
    menu->actions().at(5)->trigger();
    EXPECT_EQ(ran, QStringLiteral("do_calc"));

    setEnglishMode(true);
    // Captions are fixed when a menu is built, so a new one is needed after the language changes.
    menu.reset(w.createContextMenu());
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Cut"));
    EXPECT_EQ(menu->actions().at(3)->text(), QStringLiteral("Select all"));
}

TEST(WindowBase, F3AndF4OnlyWithTheCommandBar)
{
    UiEnv ui;
    auto *w = new BarWindow;
    w->openWindow(StdForms::OpenArgs::other());
    // Keyboard focus needs an active window, not merely an exposed one; hasFocus() would otherwise
    // be false below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QSignalSpy saves(w->bar->savebtn, &QPushButton::clicked);
    QSignalSpy undos(w->bar->abortbtn, &QPushButton::clicked);
    w->setPcondflag(3);
    w->key->Text1->setFocus();
    ASSERT_TRUE(w->key->Text1->hasFocus());

    // A disabled save button is not pressed.
    QTest::keyClick(w->key->Text1, Qt::Key_F3);
    EXPECT_EQ(saves.count(), 0);

    // A window that names no command bar: nothing.
    w->bar->onoffcmd(CmdMenu::editState());
    w->pcmdmenu = QStringLiteral("nobar");
    QTest::keyClick(w->key->Text1, Qt::Key_F3);
    EXPECT_EQ(saves.count(), 0);

    w->pcmdmenu = QStringLiteral("cmdmenu1");
    // The key check of the save must not run the bar's data steps here.
    QObject::disconnect(w->bar->savebtn, nullptr, w->bar, nullptr);
    // Only connections whose receiver is the bar are cut. The spies are receivers of their own and
    // go on counting.
    QObject::disconnect(w->bar->abortbtn, nullptr, w->bar, nullptr);
    QTest::keyClick(w->key->Text1, Qt::Key_F3);
    EXPECT_EQ(saves.count(), 1);
    QTest::keyClick(w->key->Text1, Qt::Key_F4);
    EXPECT_EQ(undos.count(), 1);
    w->release();
}

TEST(WindowBase, EnterMovesOnToTheNextControl)
{
    UiEnv ui;
    auto *w = new BarWindow;
    // Created after the two boxes of BarWindow, so by Qt's default tab order it follows getkey2.
    auto *memo = new TextGet(w);
    memo->setObjectName(QStringLiteral("memo"));
    w->place(memo, 7, 1, 30, 3);
    w->openWindow(StdForms::OpenArgs::other());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->setPcondflag(3);
    w->key->Text1->setFocus();
    ASSERT_TRUE(w->key->Text1->hasFocus());
    QTest::keyClick(w->key->Text1, Qt::Key_Return);
    EXPECT_TRUE(w->other->Text1->hasFocus());
    // Return and the keypad's Enter are different key codes in Qt, so both are tried.
    QTest::keyClick(w->other->Text1, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(memo->hasFocus());
    // A memo box takes Enter as a new line.
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("b"));
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\nb"));
    w->release();
}

TEST(WindowBase, F5ToF12FocusTheirMembers)
{
    UiEnv ui;
    auto *w = new BarWindow(false);
    w->openWindow(StdForms::OpenArgs::other());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->setPcondflag(3);
    // Focus starts on the other box, so that F7 has a visible move to make.
    w->other->Text1->setFocus();
    QTest::keyClick(w->other->Text1, Qt::Key_F7);   // getkey1 by default
    EXPECT_TRUE(w->key->Text1->hasFocus());
    QTest::keyClick(w->key->Text1, Qt::Key_F8);     // names nothing
    EXPECT_TRUE(w->key->Text1->hasFocus());
    // pfocus_f() is indexed by the function key's number and returns a reference, so assigning to
    // it changes the target of F12.
    w->pfocus_f(12) = QStringLiteral("getkey2");
    QTest::keyClick(w->key->Text1, Qt::Key_F12);
    EXPECT_TRUE(w->other->Text1->hasFocus());
    // A name that matches no member must leave the focus where it was.
    w->pfocus_f(11) = QStringLiteral("nosuchbox");
    QTest::keyClick(w->other->Text1, Qt::Key_F11);
    EXPECT_TRUE(w->other->Text1->hasFocus());
    w->release();
}

// The window is never opened here, so the lookup works on the object tree alone. A leading form1
// stands for the window itself; an unknown last part or an empty path gives null.
TEST(WindowBase, MembersByPathWithoutRegardToCase)
{
    BarWindow w;
    EXPECT_EQ(w.member(QStringLiteral("CMDMENU1.SaveBtn")), w.bar->savebtn);
    EXPECT_EQ(w.member(QStringLiteral("form1.getkey1.text1")), w.key->Text1);
    EXPECT_EQ(w.member(QStringLiteral("cmdmenu1.nothing")), nullptr);
    EXPECT_EQ(w.member(QString()), nullptr);
}

} // namespace
