/*
 * Checks the menu catalogue, the rule that enables an entry, what choosing an entry does, and the
 * menu bar and window host that put both on screen. The MenuTest cases share a fresh run
 * environment, a FakeHost that records each request as text, and scripted message boxes. A case
 * changes the rights rows in _xur, flag characters through setNmark or the set of open windows,
 * then looks at the enabling or at host.calls. Entries are found by caption, so the blanks inside
 * a caption are part of the key.
 */
#include "fakehost.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/mmenu.h"
#include "shell/programhost.h"
#include "testsupport/testenv.h"
#include "ui/stdforms.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <gtest/gtest.h>

#include <map>

using namespace qevra;
using namespace qevra::shell;
using qevra::shell::test::FakeHost;
using K = MenuEntry::Kind;

namespace {

// A caption that is not found records a failure but does not stop the test, so the caller still
// needs something to work with. It gets an empty entry, which is static because a reference to it
// leaves the function.
const MenuEntry &entry(const char16_t *caption)
{
    const MenuEntry *e = findEntry(QString::fromUtf16(caption));
    if (!e)
        ADD_FAILURE() << "no entry " << QString::fromUtf16(caption).toStdString();
    static const MenuEntry none{};
    return e ? *e : none;
}

// googletest builds a new fixture for every test, so rights, flags and open windows set in one
// test do not reach the next.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<ScopedRunEnv>(Installation(qevra::test::freshDir(QStringLiteral("menu"))));
        env->Init(1);   // fresh store: login off, every module switch "0"
    }
    // Both helpers go through entry(), so a misspelt caption fails the test instead of passing for
    // a disabled entry.
    bool enabled(const char16_t *caption) { return entryEnabled(*env, host, entry(caption)); }
    void choose(const char16_t *caption) { chooseEntry(*env, host, entry(caption)); }

    std::unique_ptr<ScopedRunEnv> env;
    FakeHost host;
    ScopedScriptedMessages boxes;
};

TEST(MenuCatalogue, PadsEntriesAndSubMenus)
{
    // The list is compared whole, so the order counts: a pad's number in the entries is its place
    // here, counted from 1.
    QStringList pads;
    for (const MenuPad &p : menuPads())
        pads << QString::fromUtf16(p.caption);
    EXPECT_EQ(pads, (QStringList{u"基本資料"_qs, u"人事管理"_qs, u"出勤管理"_qs, u"異動調整"_qs, u"保費管理"_qs,
                                 u"發薪管理"_qs, u"薪資報表"_qs, u"所得申報"_qs, u"統計分析"_qs, u"匯入匯出"_qs,
                                 u"選購精靈"_qs, u"系統維護"_qs}));

    // Entries standing on each pad (sub-menus count as one), and those with a rights pair.
    std::map<int, int> onPad, withPair;
    // Entries inside a sub-menu are counted here and not on their pad. The sub-menu 補充保費精靈 adds 14
    // here, while its own entry adds one to its pad.
    std::map<QString, int> inSub;
    std::set<std::pair<int, int>> pairs;
    for (const MenuEntry &e : menuEntries()) {
        if (e.submenu)
            ++inSub[QString::fromUtf16(e.submenu)];
        else
            ++onPad[e.pad];
        // Row 0 stands for no rights pair. Sub-menu entries are left out, but the entries inside
        // them are counted. insert() answers false for a pair already in the set, so two entries
        // sharing one pair fail here.
        if (e.row > 0 && e.kind != K::SubMenu) {
            ++withPair[e.pad];
            EXPECT_TRUE(pairs.insert({e.pad, e.row}).second) << e.pad << "," << e.row;
        }
    }
    EXPECT_EQ(onPad, (std::map<int, int>{{1, 8}, {2, 18}, {3, 11}, {4, 12}, {5, 13}, {6, 19}, {7, 16},
                                         {8, 7}, {9, 19}, {10, 7}, {11, 8}, {12, 12}}));
    EXPECT_EQ(withPair[4], 11);
    // Three of the twelve entries on pad 12 have no pair: help, about and exit.
    EXPECT_EQ(withPair[12], 9);
    EXPECT_EQ(inSub, (std::map<QString, int>{{u"教育訓練精靈"_qs, 10}, {u"獎懲考核精靈"_qs, 6}, {u"薪資郵件精靈"_qs, 3},
                                             {u"出勤匯入精靈"_qs, 2}, {u"加班補休精靈"_qs, 2}, {u"補充保費精靈"_qs, 14},
                                             {u"待辦精靈模組"_qs, 3}}));

    // Captions as shown, blanks included, and their windows.
    struct Case {
        int pad, row;
        const char16_t *caption;
        const char *window;
    } cases[] = {{1, 6, u"公  佈  欄建立", "pubmsg"},       {3, 1, u" 每月公休設定", "holiday"},
                 {6, 9, u" 發薪計算處理", "paytot"},        {6, 14, u"員工薪資條(袋)", "ppaylist"},
                 {7, 9, u"期間 加 班 費 表", "pdotp"},      {7, 15, u"薪 資 科 目  總 計 表", "ptpysit"},
                 {9, 19, u"員工職等年齡分析表", "pagerange"}, {11, 1, u"精靈參數設定", "advmark"},
                 {11, 29, u"加 班 轉 補 休管理", "ottran"},  {11, 43, u"所  得  人資料匯出", "inmanout"},
                 {11, 48, u"期間待辦事項明細", "pdwkmsg"},   {12, 1, u"系統資料索引", "autondx"},
                 {12, 10, u"命令執行處理", "sqlquery"}};
    // Rows are keys, not positions: pad 11 shows 8 entries, yet one of its entries holds row 48.
    for (const Case &c : cases) {
        const MenuEntry *e = findEntry(c.pad, c.row);
        ASSERT_TRUE(e) << c.pad << "," << c.row;
        EXPECT_EQ(QString::fromUtf16(e->caption), QString::fromUtf16(c.caption));
        EXPECT_STREQ(e->window, c.window);
    }
    // A pair that no entry holds gives a null pointer, so callers must test the result.
    EXPECT_EQ(findEntry(12, 9), nullptr);
}

TEST_F(MenuTest, OpenWindowAndRefusedRightDisableAnEntry)
{
    EXPECT_TRUE(enabled(u"員工資料建立"));
    // The open window is matched by the entry's window name, not by its caption.
    host.openWindows.insert(QStringLiteral("sales"));
    EXPECT_FALSE(enabled(u"員工資料建立"));
    host.openWindows.clear();

    // The pair is pad 2, row 1. The first of the ten characters decides the enabling: here it is
    // "0" and refuses, although the other nine are "1". Further down "1000000000" is enough.
    env->_xur.set(2, 1, QStringLiteral("0111111111"));
    EXPECT_TRUE(enabled(u"員工資料建立"));                 // login off: rights not consulted
    // Position 40 of the main string switches the login on, and from here on the rights rows
    // count.
    setNmark(*env, u"", 40, u"1");
    EXPECT_FALSE(enabled(u"員工資料建立"));
    EXPECT_FALSE(enabled(u"人才資料建立"));                // no rights row: no right
    env->_xur.set(2, 2, QStringLiteral("1000000000"));
    EXPECT_TRUE(enabled(u"人才資料建立"));

    // Entries without a pair stay enabled; a disabled entry does nothing.
    env->_xur.set(12, 1, QStringLiteral("0000000000"));
    EXPECT_FALSE(enabled(u"系統資料索引"));
    for (const char16_t *c : {u"系統操作說明", u"軟體版本說明", u"結束系統作業"})
        EXPECT_TRUE(enabled(c));
    choose(u"員工資料建立");
    choose(u"系統資料索引");
    // Both entries are disabled at this point, one by (2, 1) and one by (12, 1). Choosing tests
    // the enabling itself and does not rely on the caller having done so.
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_FALSE(enabled(u"薪資科目整批調整"));

    // The administrator's command window only with its own right.
    EXPECT_FALSE(enabled(u"命令執行處理"));
    // No row was set for (12, 10) until now, hence the refusal above. After this just the first
    // character changes, and the answer follows it.
    env->_xur.set(12, 10, QStringLiteral("1111111111"));
    EXPECT_TRUE(enabled(u"命令執行處理"));
    env->_xur.set(12, 10, QStringLiteral("0111111111"));
    EXPECT_FALSE(enabled(u"命令執行處理"));
    choose(u"命令執行處理");
    EXPECT_TRUE(host.calls.isEmpty());
}

// The login stays off here, so the rights play no part and each change of an answer comes from a
// flag character.
TEST_F(MenuTest, SettingsAndModuleSwitchesGateTheirEntries)
{
    // Fresh main string: position 363 is blank, not "0".
    EXPECT_FALSE(enabled(u" 發薪計算處理"));
    setNmark(*env, u"", 363, u"0");
    EXPECT_TRUE(enabled(u" 發薪計算處理"));
    EXPECT_TRUE(enabled(u"健保明細及勞退計算"));            // string 2 starts with "0"s
    // The direction differs from the module switches below: for this entry "0" enables and "1"
    // disables.
    setNmark(*env, u"2", 83, u"1");
    EXPECT_FALSE(enabled(u"健保明細及勞退計算"));

    // Modules off: the sub-menu entry and all its entries.
    EXPECT_TRUE(enabled(u"精靈參數設定"));
    EXPECT_FALSE(enabled(u"教育訓練精靈"));
    EXPECT_FALSE(enabled(u"訓練類別資料建立系統"));
    // One character serves the sub-menu and the entries in it, so both turn on together. The other
    // module has its own position and stays off.
    setNmark(*env, u"7", 1, u"1");
    EXPECT_TRUE(enabled(u"教育訓練精靈"));
    EXPECT_TRUE(enabled(u"訓練類別資料建立系統"));
    EXPECT_FALSE(enabled(u"待辦精靈模組"));
    // "!" counts as switched on, just as "1" does.
    setNmark(*env, u"7", 181, u"!");
    EXPECT_TRUE(enabled(u"期間待辦事項明細"));
}

TEST_F(MenuTest, ChoosingEntries)
{
    choose(u"員工資料建立");
    choose(u"職等科目金額調整");            // position 121 of string 2 is "0"
    setNmark(*env, u"2", 121, u"1");
    choose(u"職等科目金額建立");
    setNmark(*env, u"7", 1, u"1");
    choose(u"教育訓練精靈參數設定");
    choose(u"軟體版本說明");
    choose(u"結束系統作業");
    // The recorded text is the window, its pad and row, then any argument: "advmark 11 3 1" passes
    // 1 as the settings page. A window without a pair gets 0 0.
    EXPECT_EQ(host.calls, (QStringList{u"open sales 2 1"_qs, u"open jobs 4 7"_qs, u"open advmark 11 3 1"_qs,
                                       u"open versview 0 0"_qs, u"end"_qs}));
    // The one box comes from 職等科目金額調整, which therefore left no call in the list above.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, u'S');
    EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("此功能不支援"));

    host.calls.clear();
    host.openWindows.insert(QStringLiteral("fmenuv5"));
    choose(u"系統資料索引");
    // Index maintenance closes the open home window first, runs modally and then ends the program.
    // The pair handed over is 10 1, while the catalogue keeps the entry under 12 1.
    EXPECT_EQ(host.calls, (QStringList{u"close fmenuv5"_qs, u"modal autondx 10 1"_qs, u"end"_qs}));
}

TEST_F(MenuTest, NotSupportedStaysChineseInEnglishMode)
{
    setEnglishMode(true);
    choose(u"職等科目金額調整");
    // The language mode is not part of the fixture, so it is put back before the first assertion
    // that could leave the test early.
    setEnglishMode(false);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("此功能不支援"));
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(MenuTest, MenuBarBuildsThePadsAndReworksTheEnablingWhenShown)
{
    QMenuBar bar;
    MenuBar menu(*env, host);
    menu.install(&bar);
    ASSERT_EQ(bar.actions().size(), 12);
    EXPECT_EQ(bar.actions()[11]->text(), QStringLiteral("系統維護"));

    // Pad 12: separators except between rows 7 and 8 and between help and about.
    QStringList shown;
    for (QAction *a : menu.padMenu(12)->actions())
        shown << (a->isSeparator() ? u"-"_qs : a->text());
    // Twelve entries have eleven gaps. Two of them carry no separator, which leaves nine.
    EXPECT_EQ(shown, (QStringList{u"系統資料索引"_qs, u"-"_qs, u"片語資料建立"_qs, u"-"_qs, u"系統密碼設定"_qs, u"-"_qs,
                                  u"系統參數設定"_qs, u"-"_qs, u"公司抬頭設定"_qs, u"-"_qs, u"全省地址維護"_qs, u"-"_qs,
                                  u"資料備份處理"_qs, u"資料還原處理"_qs, u"-"_qs, u"命令執行處理"_qs, u"-"_qs,
                                  u"系統操作說明"_qs, u"軟體版本說明"_qs, u"-"_qs, u"結束系統作業"_qs}));

    QAction *sales = menu.action(entry(u"員工資料建立"));
    ASSERT_TRUE(sales);
    EXPECT_TRUE(sales->isEnabled());
    host.openWindows.insert(QStringLiteral("sales"));
    // The bar is never shown here, so the signal is sent by hand; it makes the menu work out the
    // enabling again. The same action object is updated, so the pointer taken above stays good.
    emit menu.padMenu(2)->aboutToShow();
    EXPECT_FALSE(sales->isEnabled());
    host.openWindows.clear();
    // Without this second signal the action would still be disabled when it is triggered.
    emit menu.padMenu(2)->aboutToShow();
    sales->trigger();
    EXPECT_EQ(host.calls, QStringList{u"open sales 2 1"_qs});

    QAction *module = menu.action(entry(u"補充保費精靈"));
    ASSERT_TRUE(module && module->menu());
    // 14 entries with a separator in each gap: 14 + 13 = 27.
    EXPECT_EQ(module->menu()->actions().size(), 14 * 2 - 1);
    EXPECT_FALSE(module->isEnabled());

    menu.uninstall();
    EXPECT_TRUE(bar.actions().isEmpty());
}

TEST_F(MenuTest, RegistryOpensTheWindowWithItsPairAndTheHostTracksIt)
{
    // The real host takes the place of FakeHost here, so windows are truly created and destroyed.
    ProgramHost programHost;
    // The registry is one object for the whole process, so what is registered here must be taken
    // out again before the test ends.
    auto &registry = ui::WindowRegistry::instance();
    registry.registerWindow(QStringLiteral("dept"), [](const ui::OpenRequest &r) { return new ui::StdForms(r.name); });
    chooseEntry(*env, programHost, entry(u"公司部門建立"));
    QPointer<QWidget> w = programHost.window(QStringLiteral("dept"));
    auto *form = qobject_cast<ui::StdForms *>(w.data());
    ASSERT_TRUE(form);
    // The numeric pair reaches the form as two-digit text, 1 becoming "01".
    EXPECT_EQ(form->pmenucol, QStringLiteral("01"));
    EXPECT_EQ(form->pmenurow, QStringLiteral("01"));
    EXPECT_TRUE(programHost.isOpen(QStringLiteral("dept")));
    EXPECT_FALSE(entryEnabled(*env, programHost, entry(u"公司部門建立")));
    // The window is deleted directly, not closed through the host, which must notice the
    // destruction by itself and enable the entry again.
    delete form;
    EXPECT_FALSE(programHost.isOpen(QStringLiteral("dept")));
    EXPECT_TRUE(entryEnabled(*env, programHost, entry(u"公司部門建立")));
    registry.unregisterWindow(QStringLiteral("dept"));

    // A settings page chosen in a sub-menu reaches the window's factory.
    QVariantList advmarkArgs;
    // The factory writes to a local variable by reference, so it must not stay registered after
    // this test.
    registry.registerWindow(QStringLiteral("advmark"), [&](const ui::OpenRequest &r) {
        advmarkArgs = r.args;
        return new ui::StdForms(r.name);
    });
    setNmark(*env, u"7", 1, u"1");
    chooseEntry(*env, programHost, entry(u"教育訓練精靈參數設定"));
    EXPECT_EQ(advmarkArgs, QVariantList{1});
    delete programHost.window(QStringLiteral("advmark"));
    registry.unregisterWindow(QStringLiteral("advmark"));

    // A window that is not built yet: an information box naming it, nothing else.
    chooseEntry(*env, programHost, entry(u"銀行資料建立"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, u'S');
    EXPECT_TRUE(boxes.shown()[0].message.contains(QStringLiteral("bank")));
    EXPECT_NE(boxes.shown()[0].message, QStringLiteral("此功能不支援"));
    EXPECT_FALSE(programHost.isOpen(QStringLiteral("bank")));

    // The host's own windows come before the registry.
    int gotPad = -1;
    programHost.registerWindow(QStringLiteral("fmenuv5"), [&](const QString &name, int pad, int, const QVariantList &) {
        gotPad = pad;
        auto *l = new QLabel(name);
        l->show();
        return l;
    });
    programHost.open(QStringLiteral("fmenuv5"), 0, 0);
    EXPECT_EQ(gotPad, 0);
    EXPECT_TRUE(programHost.isOpen(QStringLiteral("fmenuv5")));
    programHost.close(QStringLiteral("fmenuv5"));
    EXPECT_FALSE(programHost.isOpen(QStringLiteral("fmenuv5")));
}

} // namespace
