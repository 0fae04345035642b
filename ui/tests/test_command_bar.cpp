/*
 * Drives the command bar, the registry of windows, the query windows and the adjust windows by
 * calling their click methods, then reads back button states, messages and keys. Every test starts
 * with a UiEnv, which holds the settings and collects the message boxes; a setting is made before
 * the window that should obey it is built or opened. The registry and the editFile() hook are
 * shared by the whole process, so a test that changes them by hand puts them back, since its
 * lambdas refer to its own locals.
 */
#include "ui/adjust.h"
#include "ui/cmdmenu.h"
#include "ui/families.h"
#include "ui/fpointer.h"
#include "ui/keylookup.h"
#include "ui/stdforms.h"
#include "ui/windowregistry.h"
#include "ui/tests/uifixture.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <QTest>

#include <memory>

using namespace qevra;
using namespace qevra::ui;
using qevra::ui::test::answering;
using qevra::ui::test::UiEnv;

namespace {

// The smallest window with both bars. Its name "dept" decides which adjust window the bar looks
// for, Scr_dept.
class BarWindow : public StdForms {
public:
    BarWindow() : StdForms(QStringLiteral("dept"))
    {
        bar = new CmdMenu(this);
        nav = new FPointer(this);
        nav->move(0, 40);
    }
    CmdMenu *bar;
    FPointer *nav;
};

// One digit per button, 1 for enabled, in the order new, search, edit, delete, close, save, abort,
// print, adjust. So 000001100 means that only save and abort can be pressed.
QString states(const CmdMenu &b)
{
    QString s;
    for (const QPushButton *x : {b.newbtn, b.seabtn, b.editbtn, b.delbtn, b.closebtn, b.savebtn, b.abortbtn, b.prnbtn, b.showbtn})
        s += x->isEnabled() ? u'1' : u'0';
    return s;
}

// The same for the record buttons, in the order top, back, next, end, browse.
QString navStates(const FPointer &n)
{
    QString s;
    for (const QPushButton *x : {n.topbtn, n.backbtn, n.nextbtn, n.endbtn, n.browbtn})
        s += x->isEnabled() ? u'1' : u'0';
    return s;
}

TEST(CommandBar, OnoffcmdAndOnoffporCodes)
{
    UiEnv ui;
    BarWindow w;
    EXPECT_EQ(states(*w.bar), QStringLiteral("111110011"));   // created in the view state
    w.bar->onoffcmd(CmdMenu::editState());
    EXPECT_EQ(states(*w.bar), QStringLiteral("000001100"));
    // ALL brings back the view state, not all nine buttons: save and abort go off again.
    w.bar->onoffcmd({u"ALL"_qs, {}, {}, {}, {}, {}, {}, {}});
    EXPECT_EQ(states(*w.bar), QStringLiteral("111110011"));
    // Starts from 111110011. Edit, delete, print and adjust go off and abort comes on, while new
    // stays on because n0 is in lower case.
    w.bar->onoffcmd({u"70"_qs, u"n0"_qs, u"X0"_qs, u"50"_qs, u"61"_qs, u"8x"_qs, u"E0"_qs, u"D0"_qs});
    EXPECT_EQ(states(*w.bar), QStringLiteral("110010100"));   // P0 both print and adjust; lower case ignored

    // Switched off by hand to follow what the codes do to it. With all four codes at 0 it stays
    // off; with T1 and B1 it comes on beside top and back, giving 11001. The call goes to the
    // command bar, which passes the states on to the record buttons of the same window.
    w.nav->browbtn->setEnabled(false);
    w.bar->onoffpor({u"T0"_qs, u"B0"_qs, u"N0"_qs, u"E0"_qs});
    EXPECT_EQ(navStates(*w.nav), QStringLiteral("00000"));   // never disables, nor enables, browse
    w.bar->onoffpor({u"T1"_qs, u"B1"_qs, u"N0"_qs, u"E0"_qs});
    EXPECT_EQ(navStates(*w.nav), QStringLiteral("11001"));
    w.bar->onoffpor({u"ALL"_qs});
    EXPECT_EQ(navStates(*w.nav), QStringLiteral("11111"));
    // With 1, top and back go off and the other three are on. The 9 below is no known position and
    // changes nothing.
    w.nav->onoffbtn(1);
    EXPECT_EQ(navStates(*w.nav), QStringLiteral("00111"));
    w.nav->onoffbtn(9);
    EXPECT_EQ(navStates(*w.nav), QStringLiteral("00111"));
}

TEST(CommandBar, HiddenAdjustStaysHiddenAndCaptionsFollowTheLanguage)
{
    UiEnv ui;
    // Set before the bar is built. Hidden and enabled are separate: P1 enables the adjust button,
    // yet it must not appear.
    ui.flag(111, "1");
    CmdMenu bar;
    EXPECT_TRUE(bar.showbtn->isHidden());
    bar.onoffcmd({u"P1"_qs});
    EXPECT_TRUE(bar.showbtn->isEnabled());
    EXPECT_TRUE(bar.showbtn->isHidden());
    EXPECT_EQ(bar.newbtn->text(), QStringLiteral("新增&A"));
    EXPECT_EQ(bar.abortbtn->toolTip(), QStringLiteral("放棄"));
    // The language is switched before the second bar and the record buttons are built, and only
    // these new ones are checked for English captions.
    setEnglishMode(true);
    CmdMenu english;
    FPointer nav;
    EXPECT_EQ(english.newbtn->text(), QStringLiteral(" New&A"));
    EXPECT_EQ(english.delbtn->text(), QStringLiteral(" Del&D"));
    EXPECT_EQ(english.showbtn->toolTip(), QStringLiteral("Modify the layout"));
    EXPECT_EQ(nav.topbtn->text(), QStringLiteral(" Top&I"));
    EXPECT_EQ(nav.endbtn->toolTip(), QStringLiteral(" End data"));
}

TEST(CommandBar, BrowseButtonHiddenBySetting29)
{
    UiEnv ui;
    ui.flag(29, "!");
    FPointer nav;
    EXPECT_TRUE(nav.browbtn->isHidden());
}

TEST(CommandBar, RightsHideOnlyTheForbiddenButtons)
{
    UiEnv ui;
    // The rights table gets its size first; the entry below then belongs to menu column 2, row 1,
    // the pair the window is opened with.
    ui.env._xur.reset(RunEnv::kPads, RunEnv::kRows);
    ui.env._xur.set(2, 1, QStringLiteral("1110100111"));   // edit (4) and print (6) refused
    ui.flag(40, "1");
    auto *w = new BarWindow;
    w->openWindow(StdForms::OpenArgs::pair(2, 1));
    EXPECT_FALSE(w->bar->newbtn->isHidden());
    EXPECT_TRUE(w->bar->editbtn->isHidden());
    EXPECT_TRUE(w->bar->prnbtn->isHidden());
    EXPECT_FALSE(w->bar->delbtn->isHidden());
    w->bar->onoffcmd({QStringLiteral("ALL")});
    EXPECT_TRUE(w->bar->editbtn->isHidden());   // stays hidden for the life of the window
    // A direct call does not pass through the hidden button, so the refused right has to hold
    // inside the method as well.
    w->bar->editClick();
    EXPECT_EQ(w->pcondflag(), 2);
    w->release();

    // The rights entry is still the same; only the setting differs, which shows that the hiding
    // depends on both.
    ui.flag(40, "0");   // rights check off: nothing hidden
    w = new BarWindow;
    w->openWindow(StdForms::OpenArgs::pair(2, 1));
    EXPECT_FALSE(w->bar->editbtn->isHidden());
    w->release();
}

TEST(CommandBar, AdjustOpensTheWindowsOwnOrTheStandardAdjustWindow)
{
    UiEnv ui;
    QVariantList seen;
    // Answers in place of the standard adjust window and notes its arguments. As nothing is
    // registered under Scr_dept yet, the bar falls back on it and passes that name along.
    ui.registerWindow(QStringLiteral("scr_stdadj"), answering(QString(), &seen));
    BarWindow w;
    w.bar->showClick();
    EXPECT_EQ(seen, QVariantList{QStringLiteral("Scr_dept")});
    bool own = false;
    // Once the window has an adjust window of its own, the same click opens that one.
    ui.registerWindow(QStringLiteral("Scr_dept"), [&](const OpenRequest &) {
        own = true;
        return new qevra::ui::test::AnsweringWindow(QString(), nullptr);
    });
    w.bar->showClick();
    EXPECT_TRUE(own);
}

TEST(Registry, UnknownWindowSaysItIsNotAvailableYet)
{
    UiEnv ui;
    EXPECT_EQ(WindowRegistry::instance().open(QStringLiteral("paytot"), 7, 1), nullptr);
    // Callers of a modal window get the same NOSHOW as from a cancelled one, so they need no
    // separate case for an unknown name.
    EXPECT_EQ(WindowRegistry::instance().openModal(QStringLiteral("seeknothing"), {}, nullptr), QStringLiteral("NOSHOW"));
    ASSERT_EQ(ui.boxes.shown().size(), 2);
    EXPECT_EQ(ui.boxes.shown()[0].kind, u'S');
    EXPECT_EQ(ui.boxes.shown()[0].message, QStringLiteral("此功能尚未提供:paytot"));

    // Case does not matter: registered as Dept, opened as DEPT, listed as dept. Opening also fills
    // in the menu column as two digits, 4 becoming "04", and the rights stored for column 4, row
    // 2.
    ui.registerWindow(QStringLiteral("Dept"), [](const OpenRequest &) { return new BarWindow; });
    ui.flag(40, "1");
    ui.env._xur.reset(RunEnv::kPads, RunEnv::kRows);
    ui.env._xur.set(4, 2, QStringLiteral("1111111111"));
    StdForms *w = WindowRegistry::instance().open(QStringLiteral("DEPT"), 4, 2);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->pmenucol, QStringLiteral("04"));
    EXPECT_EQ(w->puserright, QStringLiteral("1111111111"));
    EXPECT_TRUE(WindowRegistry::instance().names().contains(QStringLiteral("dept")));
    w->release();
}

TEST(Registry, ANameRegisteredTwiceIsRefusedAndReported)
{
    UiEnv ui;
    WindowRegistry &reg = WindowRegistry::instance();
    QStringList reported;
    // The handler refers to the local list, so the previous one is kept and put back before the
    // test ends.
    auto previous = reg.setDuplicateHandler([&](const QString &n) { reported << n; });
    bool first = false, second = false;
    EXPECT_TRUE(reg.registerWindow(QStringLiteral("twicewin"), [&](const OpenRequest &) {
        first = true;
        return new qevra::ui::test::AnsweringWindow(QString(), nullptr);
    }));
    // Other capitals and a trailing blank still make the same name. The second registration
    // returns false and the first function stays in force, as the call of openModal below shows.
    EXPECT_FALSE(reg.registerWindow(QStringLiteral("TwiceWin "), [&](const OpenRequest &) {
        second = true;
        return new qevra::ui::test::AnsweringWindow(QString(), nullptr);
    }));
    reg.setDuplicateHandler(previous);
    reg.openModal(QStringLiteral("twicewin"), {}, nullptr);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(reported, QStringList{QStringLiteral("twicewin")});

    // A test's stand-in replaces the window and gives it back.
    auto real = reg.replaceWindow(QStringLiteral("twicewin"), answering(QStringLiteral("X")));
    EXPECT_EQ(reg.openModal(QStringLiteral("twicewin"), {}, nullptr), QStringLiteral("X"));
    reg.replaceWindow(QStringLiteral("twicewin"), real);
    // Cleared first, so that it can only become true through the function that was just put back.
    first = false;
    reg.openModal(QStringLiteral("twicewin"), {}, nullptr);
    EXPECT_TRUE(first);
    // The registered function refers to local variables, so it must not stay in the registry after
    // this test.
    reg.unregisterWindow(QStringLiteral("twicewin"));
    EXPECT_FALSE(reg.contains(QStringLiteral("twicewin")));
}

TEST(Families, QueryWindowPadsTheKeyOrSaysNoshow)
{
    UiEnv ui;
    QueryWindow q(QStringLiteral("deptfmt"));
    EXPECT_EQ(q.pcondflag(), 3);
    // The typed key is padded to ten characters: D01 and seven blanks.
    q.typedKey = [] { return QStringLiteral("D01"); };
    q.okClick();
    EXPECT_EQ(q.pkeyvalue, QStringLiteral("D01       "));
    QueryWindow c(QStringLiteral("deptfmt"));
    c.criteria = [] { return QString(); };   // a browse closed without a pick: a blank key
    // An empty choice gives ten blanks, not NOSHOW, so the caller can tell a blank key from a
    // cancel.
    c.okClick();
    EXPECT_EQ(c.pkeyvalue, QString(10, u' '));
    QueryWindow n(QStringLiteral("deptfmt"));
    n.cancelClick();
    EXPECT_TRUE(isNoShow(n.pkeyvalue));
    // The result variable of the run, for callers and site scripts.
    QueryWindow t(QStringLiteral("payfmt"));
    // The key also goes into a variable of the run under this name. It is found in any case, so
    // ctradeno and CTRADENO reach the same value.
    t.presultvar = QStringLiteral("cTradeno");
    t.typedKey = [] { return QStringLiteral("P0001"); };
    t.okClick();
    EXPECT_EQ(run().value(u"ctradeno").toString(), QStringLiteral("P0001     "));
    EXPECT_TRUE(run().setValue(u"CTRADENO", QStringLiteral("x")));
    QueryWindow tc(QStringLiteral("payfmt"));
    tc.presultvar = QStringLiteral("cTradeno");
    tc.cancelClick();
    EXPECT_EQ(run().publicValue(u"cTradeno").toString(), QStringLiteral("NOSHOW"));
    run().Init(0);   // shut-down releases it
    EXPECT_FALSE(run().value(u"cTradeno").isValid());
    // Trailing blanks do not matter, but the whole word must be there: NOSHO is an ordinary key.
    EXPECT_TRUE(isNoShow(QStringLiteral("NOSHOW    ")));
    EXPECT_FALSE(isNoShow(QStringLiteral("NOSHO")));
}

TEST(Families, CustomisationWindowEditsAndChecksTheScript)
{
    UiEnv ui;
    const QString home = qevra::test::freshDir(QStringLiteral("adj"));
    // Takes the place of the UiEnv's environment for this test, so the prg folder made below is
    // the one the window searches.
    ScopedRunEnv env{Installation(home)};
    QDir(home).mkpath(QStringLiteral("prg"));
    QStringList edited;
    auto keep = CustomisationWindow::editFile();
    // Takes the place of the editor: it notes the file name and saves a script with a syntax
    // error. The assertion is allowed because the lambda returns nothing; if it fails, it leaves
    // the lambda only.
    CustomisationWindow::editFile() = [&](const QString &path, QWidget *) {
        edited << QFileInfo(path).fileName();
        ASSERT_TRUE(qevra::test::writeFile(path, "var x = ;\n"));   // saved with an error
    };
    CustomisationWindow missing(QStringLiteral("scr_dept"));
    EXPECT_EQ(missing.windowTitle(), QStringLiteral("調整視窗"));
    EXPECT_EQ(missing.psetbackcolor, 0);
    missing.okClick();
    EXPECT_EQ(ui.messages().last(),
              QStringLiteral("欄位名稱調整檔(") + QDir::toNativeSeparators(QStringLiteral("prg/scr_dept.js")) + QStringLiteral("),不存在"));
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_FALSE(QFile::exists(home + QStringLiteral("/prg/scr_dept.js")));   // not created

    // Stored with a capital S while the window asks for scr_dept; the file is found all the same
    // and edited under its real name.
    ASSERT_TRUE(qevra::test::writeFile(home + QStringLiteral("/prg/Scr_dept.js"), "var x = 1;\n"));
    ui.boxes.clear();
    CustomisationWindow w(QStringLiteral("scr_dept"));
    w.okClick();
    EXPECT_EQ(edited, QStringList{QStringLiteral("Scr_dept.js")});
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[0], QStringLiteral("請按確定鈕開始編譯程式!"));
    EXPECT_TRUE(ui.messages()[1].contains(QStringLiteral("第1行有誤")));

    // A second name makes it a report's adjust window with three choices. The third one looks for
    // the export script ex_plabel.js, named after the report.
    CustomisationWindow report(QStringLiteral("scr_plabel"), QStringLiteral("plabel"));
    EXPECT_EQ(report.windowTitle(), QStringLiteral("調整處理視窗"));
    EXPECT_EQ(report.options->count(), 3);
    report.options->setValue(3);
    report.okClick();
    EXPECT_EQ(ui.messages().last(),
              QStringLiteral("匯出檔(") + QDir::toNativeSeparators(QStringLiteral("prg/ex_plabel.js")) + QStringLiteral("),不存在"));
    // Put back because the replacement refers to the local list of this test.
    CustomisationWindow::editFile() = keep;
}

// A description turned into the window: the opener may name the report
// window, the options take their texts, visibility and choice from it.
TEST(Families, AdjustDescriptionMakesTheWindow)
{
    UiEnv ui;
    const AdjustSpec report{.name = QStringLiteral("scr_pdeptorg"),
                            .script = QStringLiteral("Scr_pdeptorg"),
                            .report = QStringLiteral("pdeptorg"),
                            .layout = QStringLiteral("rpdeptorg"),
                            .reportFromOpener = true,
                            .captions = {QStringLiteral("組織圖格式調整(Report)"), QString(), QString(), QStringLiteral("第四項")},
                            .hidden = {3}};
    struct {
        QVariantList args;
        const char *window;
    } const openers[] = {{{}, "pdeptorg"}, {{QStringLiteral("  ")}, "pdeptorg"}, {{QStringLiteral(" pdeptorg2 ")}, "pdeptorg2"}};
    // Without an argument, or with a blank one, the report named in the description stays.
    // Otherwise the opener's name is used without its outer blanks: " pdeptorg2 " gives pdeptorg2.
    for (const auto &o : openers) {
        OpenRequest r;
        r.args = o.args;
        std::unique_ptr<CustomisationWindow> w(adjustWindow(report, r));
        EXPECT_EQ(w->pfuture2.toString(), QLatin1String(o.window));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("調整處理視窗"));
        EXPECT_EQ(w->pscrprg, QStringLiteral("Scr_pdeptorg"));
        EXPECT_EQ(w->layoutName(), QStringLiteral("rpdeptorg"));
        // Four captions make four options, one more than the usual three, even though two of the
        // captions are empty.
        ASSERT_EQ(w->options->count(), 4);
        EXPECT_EQ(w->options->option(1)->text(), QStringLiteral("組織圖格式調整(Report)"));
        EXPECT_EQ(w->options->option(2)->text(), QStringLiteral("欄位名稱調整(Screen)"));   // an empty caption keeps it
        EXPECT_TRUE(w->options->option(3)->isHidden());
        EXPECT_EQ(w->options->option(4)->text(), QStringLiteral("第四項"));
        EXPECT_EQ(w->options->value(), 1);
    }

    // Screen only: one option, or two; the code grids' form hides and disables the first.
    std::unique_ptr<CustomisationWindow> one(adjustWindow({.name = QStringLiteral("scr_inmanout")}, {}));
    // One screen is the default, so the second option is hidden.
    EXPECT_TRUE(one->options->option(2)->isHidden());
    std::unique_ptr<CustomisationWindow> two(
        adjustWindow({.name = QStringLiteral("scr_hlt"), .title = QStringLiteral("調整劃面"), .screens = 2}, {}));
    EXPECT_EQ(two->windowTitle(), QStringLiteral("調整劃面"));
    EXPECT_FALSE(two->options->option(2)->isHidden());
    EXPECT_EQ(two->options->option(2)->text(), QStringLiteral("欄位名稱調整(Screen)"));
    EXPECT_EQ(two->options->value(), 1);
    std::unique_ptr<CustomisationWindow> grid(screenAdjust(QStringLiteral("scr_bank")));
    EXPECT_EQ(grid->windowTitle(), QStringLiteral("調整視窗"));
    // With the first option hidden and disabled, the choice moves to 2, so the OK button does not
    // act on an option the clerk cannot see.
    EXPECT_TRUE(grid->options->option(1)->isHidden());
    EXPECT_FALSE(grid->options->option(1)->isEnabled());
    EXPECT_FALSE(grid->options->option(2)->isHidden());
    EXPECT_EQ(grid->options->value(), 2);
    EXPECT_FALSE(grid->reportVariant());

    // What a window adds of its own runs last, with the request.
    QString seen;
    // The function finds the report name already set and gets the opener's argument as well, so it
    // sees ptaxlt and rptaxlt12. The argument did not replace the report name, since this
    // description leaves reportFromOpener unset.
    std::unique_ptr<CustomisationWindow> tuned(adjustWindow(
        {.name = QStringLiteral("scr_ptaxlt"),
         .report = QStringLiteral("ptaxlt"),
         .tune = [&](CustomisationWindow &w, const OpenRequest &r) { seen = w.pfuture2.toString() + r.args.value(0).toString(); }},
        [] {
            OpenRequest r;
            r.args = {QStringLiteral("rptaxlt12")};
            return r;
        }()));
    EXPECT_EQ(seen, QStringLiteral("ptaxltrptaxlt12"));
}

// The layout edited is the one the report driver prints: <name>.json or
// <name>.rpt.json in rpt (any case), then the installation folder, not any
// file of that base name; a report window may choose the layout.
TEST(Families, CustomisationWindowOpensTheLayoutTheDriverPrints)
{
    UiEnv ui;
    const QString home = qevra::test::freshDir(QStringLiteral("adjrpt"));
    ScopedRunEnv env{Installation(home)};
    QDir(home).mkpath(QStringLiteral("RPT"));
    // Two braces are enough as content, because only the choice of the file matters and the editor
    // is replaced below.
    auto touch = [&](const QString &path) { ASSERT_TRUE(qevra::test::writeFile(home + u'/' + path, "{}")); };
    touch(QStringLiteral("RPT/plabel.txt"));        // same base name, no layout
    touch(QStringLiteral("RPT/PLabel.rpt.json"));
    touch(QStringLiteral("payslip2.json"));         // beside rpt: found after it
    touch(QStringLiteral("RPT/payslip.json"));
    QStringList edited;
    auto keep = CustomisationWindow::editFile();
    CustomisationWindow::editFile() = [&](const QString &path, QWidget *) { edited << QDir(home).relativeFilePath(path); };

    CustomisationWindow report(QStringLiteral("scr_plabel"), QStringLiteral("plabel"));
    report.options->setValue(1);
    report.okClick();
    // The .txt file of the same base name is passed over, and the folder and file are found
    // although their capitals differ from the name asked for.
    EXPECT_EQ(edited, QStringList{QStringLiteral("RPT/PLabel.rpt.json")});

    // A payslip window picks its layout by a setting.
    CustomisationWindow payslip(QStringLiteral("scr_payslip"), QStringLiteral("payslip"));
    // Asked again at each click: with setting 120 unset the layout is payslip, and after setNmark
    // writes "1" the same window opens payslip2.
    payslip.chooseLayout = [](const CustomisationWindow &w) {
        return getmark(120, 1) == u"1" ? w.pfuture2.toString() + u'2' : w.pfuture2.toString();
    };
    payslip.options->setValue(1);
    edited.clear();
    payslip.okClick();
    setNmark(env, u"", 120, QStringLiteral("1"));
    payslip.okClick();
    EXPECT_EQ(edited, (QStringList{QStringLiteral("RPT/payslip.json"), QStringLiteral("payslip2.json")}));
    EXPECT_TRUE(ui.messages().isEmpty());

    CustomisationWindow missing(QStringLiteral("scr_pnone"), QStringLiteral("pnone"));
    missing.options->setValue(1);
    missing.okClick();
    // A missing layout is reported with the plain .json name in rpt, and the editor is not called:
    // the list still has its two entries.
    EXPECT_EQ(ui.messages().last(),
              QStringLiteral("報表格式檔(") + QDir::toNativeSeparators(QStringLiteral("rpt/pnone.json")) + QStringLiteral("),不存在"));
    EXPECT_EQ(edited.size(), 2);
    EXPECT_TRUE(CustomisationWindow::findLayout(QStringLiteral("../payslip"), {home + QStringLiteral("/RPT")}).isEmpty());
    // The replacement refers to this test's locals, so the real editor call goes back in.
    CustomisationWindow::editFile() = keep;
}

} // namespace
