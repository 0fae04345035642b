/*
 * Covers what the text entry boxes do beyond plain typing: double-click pickers, selection on
 * entry, keyboard layout switching and the right-click menu, then the range and printer choosers.
 * A double click looks at the box's props to choose an action, opens a window by its registered
 * name or calls a desktop service, and puts the answer into the box. The tests register windows
 * that answer at once and replace the services with lambdas, so no real dialog opens.
 */
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/pchoice.h"
#include "ui/stdforms.h"
#include "ui/tests/uifixture.h"

#include <QMenu>
#include <QTest>

using namespace qevra;
using namespace qevra::ui;
using qevra::ui::test::answering;
using qevra::ui::test::RecordingLayouts;
using qevra::ui::test::UiEnv;

namespace {

// The constructor ends in mode 3, so the boxes accept entry even in tests that never open the
// window.
class BoxWindow : public StdForms {
public:
    BoxWindow() : StdForms(QStringLiteral("boxes"))
    {
        resize(400, 300);
        getkey = new GetKey(this);
        place(getkey, 1, 1, 30, 1.5);
        stext = new STextBox(this);
        place(stext, 3, 1, 20, 1.5);
        text = new TextGet(this);
        place(text, 5, 1, 30, 4);
        other = new STextBox(this);
        place(other, 10, 1, 20, 1.5);
        setPcondflag(3);
    }
    GetKey *getkey;
    STextBox *stext, *other;
    TextGet *text;
};

TEST(EntryBoxes, PhraseIsAppendedToTheTrimmedValue)
{
    UiEnv ui;
    ui.flag(106, "0");
    QVariantList seen;
    // The fake picker returns its fixed answer and stores the arguments it was called with in
    // seen.
    ui.registerWindow(QStringLiteral("seekphra"), answering(QStringLiteral("費  "), &seen));
    BoxWindow w;
    w.getkey->props().penablephrase = true;
    w.getkey->props().penablecalendar = true;   // the phrase comes first

    // The value is trimmed before it is handed to the picker, and the phrase is added to that
    // trimmed text: " 加班  " becomes "加班", then "加班費". Without the trim, blanks would end up in the
    // middle.
    w.getkey->setValue(QStringLiteral(" 加班  "));
    w.getkey->Text1->doubleClickAction();
    EXPECT_EQ(w.getkey->value(), QStringLiteral("加班費"));
    EXPECT_EQ(seen, (QVariantList{QStringLiteral("加班"), 5, 20}));

    // A null value counts as empty text, so the phrase alone is left.
    w.getkey->setValue(QVariant());
    QTest::mouseDClick(w.getkey->Text1, Qt::LeftButton);
    EXPECT_EQ(w.getkey->value(), QStringLiteral("費"));

    // textget loses its own trailing blanks; the phrase keeps its.
    w.text->props.penablephrase = true;
    w.text->setValue(QStringLiteral("備註  "));
    w.text->pickPhrase();
    EXPECT_EQ(w.text->value(), QStringLiteral("備註費  "));
}

TEST(EntryBoxes, CancelledPickKeepsTheValue)
{
    UiEnv ui;
    ui.flag(106, "0");
    // NOSHOW is the answer for a cancelled pick. It must not be appended, and the trailing blank
    // must survive too, so trimming may not touch the box before a phrase is chosen.
    ui.registerWindow(QStringLiteral("seekphra"), answering(QStringLiteral("NOSHOW")));
    BoxWindow w;
    w.stext->props.penablephrase = true;
    w.stext->setText(QStringLiteral("加班 "));
    w.stext->doubleClickAction();
    EXPECT_EQ(w.stext->text(), QStringLiteral("加班 "));
}

TEST(EntryBoxes, MissingPickerSaysSoAndNamesIt)
{
    UiEnv ui;
    ui.flag(106, "0");
    // The registry is a single shared instance; removing the name makes the lookup fail whatever
    // was registered before.
    WindowRegistry::instance().unregisterWindow(QStringLiteral("seekphra"));
    BoxWindow w;
    w.stext->props.penablephrase = true;
    w.stext->setText(QStringLiteral("加班"));
    w.stext->doubleClickAction();
    EXPECT_EQ(w.stext->text(), QStringLiteral("加班"));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("此功能尚未提供:seekphra")});
}

TEST(EntryBoxes, CalendarSpreadsheetAndPhotoActions)
{
    UiEnv ui;
    // The expected text is built with the same dateText as the answer, so the test does not depend
    // on the date format in force.
    ui.registerWindow(QStringLiteral("kvcalendar"), answering(run().dateText(QDate(2026, 3, 20))));
    BoxWindow w;
    w.getkey->props().penablecalendar = true;
    w.getkey->Text1->doubleClickAction();
    EXPECT_EQ(w.getkey->value(), run().dateText(QDate(2026, 3, 20)));

    QStringList opened;
    QString offered;
    desktopServices().excelopen = [&](const QString &f) { opened << f; };
    // offered is captured by reference: empty it acts as a cancelled dialog, and later in the test
    // it holds a path.
    desktopServices().chooseFile = [&](QWidget *, const QString &, const QString &) { return offered; };
    // Declared after w, so it is destroyed first and leaves its parent's child list. In the
    // opposite order w would try to delete an object on the stack.
    GetKey sheet(&w);
    sheet.props().penableexcel = true;
    sheet.setValue(QStringLiteral("/tmp/a.xlsx"));
    sheet.Text1->doubleClickAction();
    EXPECT_EQ(opened, QStringList{QStringLiteral("/tmp/a.xlsx")});
    // An empty box asks for a file; a cancelled dialog empties it.
    sheet.setValue(QString());
    sheet.Text1->doubleClickAction();
    EXPECT_EQ(sheet.value(), QString());
    // Still one: the cancelled dialog must not open a spreadsheet.
    EXPECT_EQ(opened.size(), 1);

    GetKey photo(&w);
    photo.props().penablephoto = true;
    offered = QStringLiteral("/tmp/p.bmp");
    photo.Text1->doubleClickAction();
    EXPECT_EQ(photo.value(), QStringLiteral("/tmp/p.bmp"));
    desktopServices() = {};
}

TEST(EntryBoxes, EmptyValueIsSelectedOnEntry)
{
    UiEnv ui;
    BoxWindow w;
    w.openWindow(StdForms::OpenArgs::other());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.setPcondflag(3);
    w.getkey->setValue(QStringLiteral("0"));
    w.other->setFocus(Qt::TabFocusReason);
    // QLineEdit selects its text by itself on tab focus but not on mouse focus, so the selection
    // tested here has to come from the box. "0" counts as empty, and typing 5 must replace it,
    // giving neither "05" nor "50".
    w.getkey->Text1->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClicks(w.getkey->Text1, QStringLiteral("5"));
    EXPECT_EQ(w.getkey->value(), QStringLiteral("5"));

    w.stext->setText(QStringLiteral("12"));
    w.stext->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // Drops any selection and moves to the end, so the typed 3 extends the "12" instead of
    // replacing it.
    w.stext->end(false);
    QTest::keyClicks(w.stext, QStringLiteral("3"));
    EXPECT_EQ(w.stext->text(), QStringLiteral("123"));

    // Blanks, a number that is zero and a date with only its dots all count as empty. One other
    // digit or a letter is enough to make a value, as in "0.01".
    for (const char *empty : {"", "   ", "0.00", "  .  .  "})
        EXPECT_TRUE(isEmptyValue(QString::fromLatin1(empty))) << empty;
    for (const char *value : {"0.01", "A", "115.01.02"})
        EXPECT_FALSE(isEmptyValue(QString::fromLatin1(value))) << value;
    w.release();
}

TEST(EntryBoxes, KeyboardLayoutFollowsTheBoxWhenSwitchingIsOn)
{
    UiEnv ui;
    BoxWindow w;
    w.openWindow(StdForms::OpenArgs::other());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.stext->props.pimemode7 = true;
    w.text->props.pimemode7 = true;
    using L = KeyboardLayouts::Layout;

    w.stext->setFocus(Qt::TabFocusReason);
    w.other->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ui.layouts.calls.empty());   // position 129 not "!"

    ui.flag0(129, "!");
    w.stext->setFocus(Qt::TabFocusReason);
    w.text->setFocus(Qt::TabFocusReason);
    w.other->setFocus(Qt::TabFocusReason);   // no pimemode7: left alone
    // Entering stext asks for Chinese and leaving it for English; text then does the same. The
    // last box adds no call, which makes four.
    EXPECT_EQ(ui.layouts.calls, (std::vector<L>{L::Chinese, L::English, L::Chinese, L::English}));
    w.release();
}

TEST(EntryBoxes, QtLayoutsAskTheInputMethodThroughHints)
{
    QLineEdit box;
    QtKeyboardLayouts layouts;
    layouts.activate(KeyboardLayouts::Layout::English, &box);
    EXPECT_TRUE(box.inputMethodHints() & Qt::ImhPreferLatin);
    layouts.activate(KeyboardLayouts::Layout::Chinese, &box);
    // Switching back must remove the Latin hint set above, or the input method would stay in
    // Latin.
    EXPECT_FALSE(box.inputMethodHints() & (Qt::ImhPreferLatin | Qt::ImhLatinOnly));
}

TEST(EntryBoxes, RightClickOpensTheEditMenuExceptOnTheBareKeyBox)
{
    UiEnv ui;
    BoxWindow w;
    auto *key = new FGetKey(&w);
    auto *bare = new BGetKey(&w);
    // The casts give the list one element type, as the boxes belong to different classes.
    for (QWidget *box : {static_cast<QWidget *>(w.getkey->Text1), static_cast<QWidget *>(w.stext),
                         static_cast<QWidget *>(w.text), static_cast<QWidget *>(key->Text1)}) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(box, &click);
        auto *menu = box->findChild<QMenu *>();
        ASSERT_TRUE(menu) << box->metaObject()->className();
        QStringList captions;
        for (QAction *a : menu->actions())
            captions << a->text();
        EXPECT_EQ(captions, (QStringList{"剪  下", "複  製", "貼 上", "全 選"}));
        // Closes the popup before the next box gets its click.
        delete menu;
    }
    EXPECT_EQ(bare->contextMenuPolicy(), Qt::PreventContextMenu);

    // The menu acts on its box.
    w.stext->setText(QStringLiteral("abc"));
    QMenu menu;
    addEditActions(&menu, w.stext);
    // Index 3 is the select-all entry in the caption order checked above.
    menu.actions().at(3)->trigger();
    EXPECT_EQ(w.stext->selectedText(), QStringLiteral("abc"));
}

TEST(RangeChoosers, RightClickCopiesTheLowerBoundAndPanelStartsOnScreen)
{
    UiEnv ui;
    BoxWindow w;
    PChoiceX range(&w);
    EXPECT_EQ(range.Slabel1->text(), QStringLiteral("查詢範圍 從"));
    EXPECT_EQ(range.Slabel2->text(), QStringLiteral("至"));
    // The bounds start out different, so a right click that does nothing would be noticed. Both
    // the label and the upper box must copy the lower bound.
    range.xbeginno->setText(QStringLiteral("115.03.01"));
    range.xendno->setText(QStringLiteral("115.03.31"));
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QCoreApplication::sendEvent(range.Slabel2, &click);
    EXPECT_EQ(range.xendno->text(), QStringLiteral("115.03.01"));
    range.xbeginno->setText(QStringLiteral("A"));
    QCoreApplication::sendEvent(range.xendno, &click);
    EXPECT_EQ(range.xendno->text(), QStringLiteral("A"));

    PChoiceP panel;
    EXPECT_EQ(panel.value(), 2);
    EXPECT_EQ(panel.devset->option(3)->text(), QStringLiteral("檔  案"));
    int pageSetups = 0, printers = 0;
    // The two hooks are shared by PChoiceP objects, so the old ones are kept and put back after
    // the counters are used.
    auto keepSetup = PChoiceP::setprinter();
    auto keepPrinter = PChoiceP::printerDialog();
    PChoiceP::setprinter() = [&](QWidget *) { ++pageSetups; };
    PChoiceP::printerDialog() = [&](QWidget *) { ++printers; };
    panel.prnsetbtn->click();
    // Only this flag changes between the two clicks. One call to each hook therefore shows that it
    // decides which dialog the button opens.
    ui.flag(85, "1");
    panel.prnsetbtn->click();
    EXPECT_EQ(printers, 1);
    EXPECT_EQ(pageSetups, 1);
    PChoiceP::setprinter() = keepSetup;
    PChoiceP::printerDialog() = keepPrinter;
}

} // namespace
