/*
 * Drives the basic input controls as a user would, with clicks, keys and focus changes, and
 * compares what they hold afterwards. ControlsWindow puts one of each on a form, and the
 * parameterised test repeats the same input under several pcondflag values, since the form's mode
 * decides whether a control reacts. The remaining tests need no form: they cover default captions,
 * page switching, the help strip with its calculator, and the calendar.
 */
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/stdforms.h"
#include "ui/tests/uifixture.h"

#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTest>

using namespace qevra;
using namespace qevra::ui;
using qevra::ui::test::UiEnv;

namespace {

// One of every input control, and a button the focus can always go to.
class ControlsWindow : public StdForms {
public:
    // Creation order matters here: it gives Qt's default tab chain, in which last follows getkey
    // and text. The mode test relies on that to see where refused focus ends up.
    ControlsWindow() : StdForms(QStringLiteral("controls"))
    {
        resize(500, 400);
        first = new SCmdBtn(QStringLiteral("開始"), this);
        place(first, 0, 0, 10, 1.5);
        chk = new ChkBox(this);
        place(chk, 2, 0, 10, 1.5);
        combo = new Combo(this);
        combo->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
        place(combo, 4, 0, 10, 1.5);
        opkey = new OpKey(this);
        place(opkey, 6, 0, 20, 1.5);
        spin = new Spin(this);
        place(spin, 8, 0, 10, 1.5);
        getkey = new GetKey(this);
        getkey->setObjectName(QStringLiteral("getkey1"));
        place(getkey, 10, 0, 30, 1.5);
        text = new TextGet(this);
        place(text, 12, 0, 30, 4);
        last = new SCmdBtn(QStringLiteral("結束"), this);
        place(last, 17, 0, 10, 1.5);
    }
    SCmdBtn *first, *last;
    ChkBox *chk;
    Combo *combo;
    OpKey *opkey;
    Spin *spin;
    GetKey *getkey;
    TextGet *text;
};

class ControlModes : public ::testing::TestWithParam<int> {};

TEST_P(ControlModes, EntryOnlyWhileAddingOrEditing)
{
    const int mode = GetParam();
    // Modes 1 and 3 accept entry. In the others the same clicks and keys must leave the starting
    // values: unchecked, option 1, spin 0, empty key.
    const bool open = mode == 1 || mode == 3;
    UiEnv ui;
    ControlsWindow w;
    w.openWindow(StdForms::OpenArgs::other());
    // hasFocus() is true only in an active window, so the focus checks below would fail without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.setPcondflag(mode);

    QTest::mouseClick(w.chk, Qt::LeftButton);
    EXPECT_EQ(w.chk->isChecked(), open);

    QTest::mouseClick(w.opkey->option(2), Qt::LeftButton);
    EXPECT_EQ(w.opkey->value(), open ? 2 : 1);

    w.spin->setFocus();
    EXPECT_EQ(w.spin->hasFocus(), open);
    QTest::mouseClick(w.spin->findChild<QLineEdit *>(), Qt::LeftButton);
    QTest::keyClick(w.spin, Qt::Key_Up);
    EXPECT_EQ(w.spin->value(), open ? 1 : 0);

    w.combo->setFocus();
    EXPECT_EQ(w.combo->hasFocus(), open);

    // A box that refuses the entry hands the focus on down the tab chain.
    w.getkey->Text1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.getkey->Text1->hasFocus(), open);
    if (!open) {
        EXPECT_TRUE(w.last->hasFocus());
    }
    // The keys are sent straight to Text1, with or without focus, so in a closed mode the box
    // itself has to refuse them.
    QTest::keyClicks(w.getkey->Text1, QStringLiteral("12"));
    EXPECT_EQ(w.getkey->value(), open ? QStringLiteral("12") : QString());

    // A textget that gets the focus all the same is read-only.
    w.text->setFocus();
    if (w.text->hasFocus()) {
        EXPECT_EQ(w.text->isReadOnly(), !open);
    }
    w.release();
}

// The generator names the cases by mode, Mode1 to Mode7, so a failure tells at once which
// pcondflag it belongs to.
INSTANTIATE_TEST_SUITE_P(Modes, ControlModes, ::testing::Values(1, 2, 3, 4, 7),
                         [](const auto &info) { return "Mode" + std::to_string(info.param); });

TEST(Controls, ClassDefaults)
{
    UiEnv ui;
    EXPECT_EQ(SLabel().text(), QStringLiteral("欄位說明"));
    EXPECT_EQ(SCmdBtn().text(), QStringLiteral("Command1"));
    EXPECT_EQ(ChkBox().text(), QStringLiteral("說明"));
    OpKey op;
    EXPECT_EQ(op.count(), 2);
    EXPECT_EQ(op.value(), 1);
    EXPECT_EQ(op.option(1)->text(), QStringLiteral("Option1"));
    Combo combo;
    EXPECT_FALSE(combo.pdropdown);
    combo.addItem(QStringLiteral("a"));
    combo.showPopup();
    combo.hidePopup();
    // pdropdown records that the list has been opened; closing the popup does not clear it.
    EXPECT_TRUE(combo.pdropdown);
    FGetKey key;
    EXPECT_EQ(key.Label1->text(), QStringLiteral("欄位說明"));
    EXPECT_EQ(key.Text1->toolTip(), QStringLiteral("按滑鼠二下可瀏覽資料"));
    // The language has to be set before the box is built, as the tooltip is checked on a new
    // FGetKey.
    setEnglishMode(true);
    FGetKey english;
    EXPECT_EQ(english.Text1->toolTip(), QStringLiteral("Browsable data under the mouse two"));
}

TEST(Controls, PageFrameRefreshesOnlyItsFirstTwoPages)
{
    UiEnv ui;
    // Red is in the lowest byte, then green, then blue: 10 + 5120 + 1966080 = 1971210 must come
    // out as QColor(10, 20, 30).
    ui.env._xformrgb = 10 + 256 * 20 + 65536 * 30;
    StdPage pages;
    EXPECT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.page(1)->palette().color(QPalette::Window), QColor(10, 20, 30));
    pages.addPage(QStringLiteral("Page3"));
    pages.addPage(QStringLiteral("Page4"));
    QSignalSpy refreshed(&pages, &StdPage::pageRefreshed);
    // The frame starts at index 0, so beginning with 1 makes each call a real change. Indexes 2
    // and 3 are silent, while 1 and 0 report the one-based page numbers 2 and 1.
    for (int i : {1, 2, 3, 0})
        pages.setCurrentIndex(i);
    ASSERT_EQ(refreshed.count(), 2);
    EXPECT_EQ(refreshed[0][0].toInt(), 2);
    EXPECT_EQ(refreshed[1][0].toInt(), 1);
}

TEST(Controls, HelpStrip)
{
    UiEnv ui;
    FHelp help;
    EXPECT_EQ(help.cacul->toolTip(), QStringLiteral("計算機"));
    EXPECT_EQ(help.kvhelp->toolTip(), QStringLiteral("操作說明"));
    EXPECT_EQ(help.cale->toolTip(), QStringLiteral("萬年曆"));
    QString shown;
    // showTopic() gives access to a hook shared by FHelp objects. This one writes to a local, so
    // it is cleared before the test goes on.
    FHelp::showTopic() = [&](const QString &topic, QWidget *) { shown = topic; };
    help.helpClicked();   // empty topic: nothing
    EXPECT_TRUE(shown.isEmpty());
    // The blanks around the topic are trimmed before the hook sees it.
    help.ptopic = QStringLiteral(" SALES ");
    help.kvhelp->click();
    EXPECT_EQ(shown, QStringLiteral("SALES"));
    FHelp::showTopic() = nullptr;

    // Multiplication binds first, giving 7 and not 9, and division keeps its fraction. An
    // unfinished expression yields an empty string instead of a partial result.
    EXPECT_EQ(CalculatorDialog::evaluate(QStringLiteral("1+2*3")), QStringLiteral("7"));
    EXPECT_EQ(CalculatorDialog::evaluate(QStringLiteral("10/4")), QStringLiteral("2.5"));
    EXPECT_EQ(CalculatorDialog::evaluate(QStringLiteral("1+")), QString());
}

TEST(Controls, CalendarWindow)
{
    UiEnv ui;
    CalendarDialog dlg(QDate(2026, 3, 15));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("萬年曆"));
    EXPECT_EQ(dlg.calendar()->size(), QSize(300, 192));
    EXPECT_EQ(dlg.calendar()->selectedDate(), QDate(2026, 3, 15));
    // Emitting activated replaces a double click on a day; the dialog must take its date as the
    // chosen one.
    emit dlg.calendar()->activated(QDate(2026, 3, 20));
    EXPECT_EQ(dlg.chosen(), QDate(2026, 3, 20));
    setEnglishMode(true);
    EXPECT_EQ(CalendarDialog(QDate()).windowTitle(), QStringLiteral("Calendar"));
}

} // namespace
