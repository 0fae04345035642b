/*
 * Exercises the real message boxes and status lines behind msgbox and askNoFirst. The first
 * character of a msgbox text selects the kind of message and the rest is displayed. Because a
 * modal box blocks its caller, each test first queues what should happen to the box and then makes
 * the call; the queued action runs in the box's own event loop, copies out what it needs and
 * closes it. DialogTest routes the global message boxes to real dialogs for the length of one
 * test.
 */
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"
#include "ui/dialogboxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace qevra;

// --- the real dialogs, offscreen -------------------------------------------------

namespace {

// Runs `act` on the first modal message box that appears.
void whenBoxAppears(std::function<void(QMessageBox *)> act)
{
    // Polls every 5 ms, because the box does not exist yet when this is called. Call it before
    // msgbox, once for each expected box; act has to close the box, or msgbox never returns.
    auto *timer = new QTimer;
    timer->setInterval(5);
    // timer and act are captured by value, since this function has returned long before the timer
    // fires.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopping comes first so that an event loop run by act cannot trigger it a second time.
        // The timer is still emitting here, hence deleteLater and not delete.
        timer->stop();
        timer->deleteLater();
        act(box);
    });
    timer->start();
}

// The old handler is saved before the constructor body installs the new one. The destructor body
// puts it back before the member dialogs is destroyed, so the global pointer does not outlive its
// target.
struct DialogTest : ::testing::Test {
    DialogTest() : previous(messageBoxes()) { setMessageBoxes(&dialogs); }
    ~DialogTest() override { setMessageBoxes(previous); }
    ui::DialogMessageBoxes dialogs;
    MessageBoxes *previous;
};

// One row of the table below: the text with its kind letter, what the box must look like, the
// button to press and the number msgbox must return for it.
struct DialogCase {
    const char16_t *text;
    QMessageBox::Icon icon;
    QList<QMessageBox::StandardButton> buttons;   // the first is the default
    QMessageBox::StandardButton press;
    int result;
};

} // namespace

TEST_F(DialogTest, AShortMessageLeavesRoomForTheWholeTitle)
{
    for (const char16_t *text : {u"S存檔完成", u"Y是否繼續", u"W錯"}) {
        int width = 0, room = 0;
        whenBoxAppears([&](QMessageBox *box) {
            // The required width depends on the font. With a title 80 pixels wide and a line
            // height of 16, it is 80 + 64 + 96 = 240, however short the message is.
            room = box->fontMetrics().horizontalAdvance(box->windowTitle()) + 4 * box->fontMetrics().height() + 96;
            width = box->width();
            box->defaultButton()->click();
        });
        msgbox(QString::fromUtf16(text));
        EXPECT_GE(width, room) << QString::fromUtf16(text).toStdString();
    }
}

TEST(QtDialogs, QtsOwnTextsAreChineseInAChineseRun)
{
    // Translations go in before the button box is built, as the captions are read from a new box.
    // Without them the comparisons below mean nothing, so the test stops here.
    ASSERT_TRUE(ui::installQtTranslations(false)) << "Qt's zh_TW translations are not installed";
    QDialogButtonBox chinese(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(chinese.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(chinese.button(QDialogButtonBox::Open)->text(), QStringLiteral("開啟"));
    // The picture is taken only on request. Qt's own dialog is forced because grab() can render
    // only widgets that Qt draws itself.
    if (qEnvironmentVariableIsSet("QEVRA_SCREENSHOT_DIR")) {
        QFileDialog files(nullptr, QStringLiteral("選擇檔案"));
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.show();
        QTest::qWait(300);
        files.grab().save(qEnvironmentVariable("QEVRA_SCREENSHOT_DIR") + QStringLiteral("/win-qt-filedialog.png"));
    }
    ASSERT_TRUE(ui::installQtTranslations(true));
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

TEST_F(DialogTest, EveryKindShowsItsButtonsAndGivesItsResult)
{
    using B = QMessageBox;
    // The result belongs to the button, not to its place: Cancel gives 2 as the second button of X
    // and as the third of Z. Upper and lower case x show the same box, so only the pressed button
    // separates those two rows.
    const DialogCase cases[] = {
        {u"S訊息", B::Information, {B::Ok}, B::Ok, 1},
        {u"W錯誤", B::Critical, {B::Ok}, B::Ok, 1},
        {u"X選擇", B::Critical, {B::Ok, B::Cancel}, B::Ok, 1},
        {u"x選擇", B::Critical, {B::Ok, B::Cancel}, B::Cancel, 2},
        {u"Y問題", B::Question, {B::Yes, B::No}, B::Yes, 6},
        {u"Y問題", B::Question, {B::Yes, B::No}, B::No, 7},
        {u"Z問題", B::Question, {B::Yes, B::No, B::Cancel}, B::Yes, 6},
        {u"Z問題", B::Question, {B::Yes, B::No, B::Cancel}, B::No, 7},
        {u"Z問題", B::Question, {B::Yes, B::No, B::Cancel}, B::Cancel, 2},
        {u"R重試", B::Question, {B::Retry, B::Cancel}, B::Retry, 4},
        {u"R重試", B::Question, {B::Retry, B::Cancel}, B::Cancel, 2},
        {u"I失敗", B::Question, {B::Abort, B::Retry, B::Ignore}, B::Abort, 3},
        {u"I失敗", B::Question, {B::Abort, B::Retry, B::Ignore}, B::Retry, 4},
        {u"I失敗", B::Question, {B::Abort, B::Retry, B::Ignore}, B::Ignore, 5},
    };
    for (bool english : {false, true}) {
        setEnglishMode(english);
        for (const DialogCase &c : cases) {
            const QString text = QString::fromUtf16(c.text);
            QString title, shownText;
            QMessageBox::Icon icon = B::NoIcon;
            QList<B::StandardButton> buttons;
            B::StandardButton defaultButton = B::NoButton;
            // The box is read while it is still open; the checks wait until msgbox has returned
            // and use these copies.
            whenBoxAppears([&](QMessageBox *box) {
                title = box->windowTitle();
                shownText = box->text();
                icon = box->icon();
                for (QAbstractButton *b : box->buttons())
                    buttons << box->standardButton(b);
                defaultButton = box->standardButton(box->defaultButton());
                box->button(c.press)->click();
            });
            // The answer comes back twice, as return value and through nchoice. Starting from 0,
            // which no row expects, shows that nchoice was really written.
            int nchoice = 0;
            EXPECT_EQ(msgbox(text, nchoice), c.result) << text.toStdString();
            EXPECT_EQ(nchoice, c.result);
            EXPECT_EQ(shownText, text.mid(1));
            EXPECT_EQ(icon, c.icon) << text.toStdString();
            EXPECT_EQ(defaultButton, c.buttons.first()) << text.toStdString();
            // Qt lists the buttons in its own order, so both lists are sorted before comparing.
            // The default was checked above against the unsorted row, where being first has a
            // meaning.
            std::sort(buttons.begin(), buttons.end());
            QList<B::StandardButton> expected = c.buttons;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(buttons, expected) << text.toStdString();
            if (english) {
                EXPECT_EQ(title, u"Message window");
            } else if (c.icon == B::Critical) {
                EXPECT_EQ(title, u"警示視窗");
            }
        }
    }
    // The language is global and the fixture restores only the message boxes, so it is set back by
    // hand.
    setEnglishMode(false);
}

TEST_F(DialogTest, EnterPressesTheDefaultButton)
{
    for (const char16_t *t : {u"Y問題", u"I失敗", u"R重試"}) {
        whenBoxAppears([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
        const int r = msgbox(QString::fromUtf16(t));
        EXPECT_EQ(r, ScriptedMessages::defaultButton(QString::fromUtf16(t).at(0)));
    }
}

TEST_F(DialogTest, ButtonCaptionsFollowTheLanguage)
{
    QStringList captions;
    for (bool english : {false, true}) {
        setEnglishMode(english);
        whenBoxAppears([&](QMessageBox *box) {
            // Two captions per round: entries 0 and 1 are Chinese, 2 and 3 English.
            captions << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
            box->button(QMessageBox::No)->click();
        });
        EXPECT_EQ(msgbox(QStringLiteral("Y是否繼續"), QStringLiteral("YGo on?")), button::No);
    }
    setEnglishMode(false);
    ASSERT_EQ(captions.size(), 4);
    EXPECT_EQ(captions[0], u"是(&Y)");
    EXPECT_EQ(captions[1], u"否(&N)");
    EXPECT_NE(captions[2], captions[0]);
}

TEST_F(DialogTest, CarriageReturnsBreakLines)
{
    QString shown;
    whenBoxAppears([&](QMessageBox *box) {
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // A lone carriage return and a CR LF pair each become one line break, so the pair must not
    // leave an empty line.
    msgbox(QStringLiteral("S第一行\r第二行\r\n第三行"));
    EXPECT_EQ(shown, u"第一行\n第二行\n第三行");
}

TEST_F(DialogTest, StatusLinesReplaceEachOther)
{
    QWidget main;
    main.resize(800, 600);
    main.move(0, 0);
    main.show();
    dialogs.setMainWindow(&main);

    // D waits for a key press and stays shown afterwards
    bool pressed = false;
    // msgbox blocks while a D line waits, so the key has to be queued beforehand. The flag proves
    // that the call returned after the key and not at once.
    QTimer::singleShot(20, [&] {
        QWidget *line = dialogs.statusLine();
        ASSERT_NE(line, nullptr);
        pressed = true;
        QTest::keyClick(line, Qt::Key_Space);
    });
    EXPECT_EQ(msgbox(QStringLiteral("D處理中")), 0);
    EXPECT_TRUE(pressed);
    auto *line = qobject_cast<QLabel *>(dialogs.statusLine());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), u"處理中");
    const QFontMetrics fm(main.font());
    // The line sits 30 average characters across and 12 text lines down in the main window's font,
    // in screen coordinates. With a character width of 7 and a height of 16 that is 210, 192 from
    // the window's corner.
    EXPECT_EQ(line->pos(), main.mapToGlobal(QPoint(fm.averageCharWidth() * 30, fm.height() * 12)));

    // C returns at once, replaces the D line and goes at the next key press
    EXPECT_EQ(msgbox(QStringLiteral("C資料整理中>1>>2--3")), 0);
    // The same label is reused with a new text, so the pointer taken above must still match.
    ASSERT_EQ(dialogs.statusLine(), line);
    EXPECT_EQ(line->text(), u"資料整理中>1>>2--3");
    QTest::keyClick(&main, Qt::Key_A);
    EXPECT_EQ(dialogs.statusLine(), nullptr);

    // a C line is replaced by the next one before any key
    msgbox(QStringLiteral("C第一步"));
    msgbox(QStringLiteral("C第二步"));
    ASSERT_NE(dialogs.statusLine(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel *>(dialogs.statusLine())->text(), u"第二步");
    QTest::mouseClick(&main, Qt::LeftButton);
    EXPECT_EQ(dialogs.statusLine(), nullptr);
}


// The key or click that ends a D wait is the clerk's answer to the line, not
// input for the field or button under it; after a C line it goes on.
TEST_F(DialogTest, TheKeyOrClickThatEndsADWaitIsConsumed)
{
    QWidget main;
    auto *lay = new QVBoxLayout(&main);
    auto *edit = new QLineEdit(&main);
    auto *button = new QPushButton(QStringLiteral("確定"), &main);
    lay->addWidget(edit);
    lay->addWidget(button);
    main.show();
    dialogs.setMainWindow(&main);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    // The key is aimed at the edit field while the D line waits. If it were passed on, the field
    // would hold an "a", and the later check would find "ab" instead of "b".
    QTimer::singleShot(20, [&] { QTest::keyClick(edit, Qt::Key_A); });
    msgbox(QStringLiteral("D處理中"));
    EXPECT_EQ(edit->text(), QString());
    QTimer::singleShot(20, [&] { QTest::mouseClick(button, Qt::LeftButton); });
    msgbox(QStringLiteral("D處理中"));
    EXPECT_EQ(clicks, 0);

    // Once the wait is over keys and clicks reach their targets again.
    QTest::keyClick(edit, Qt::Key_B);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("b"));
    EXPECT_EQ(clicks, 1);
    msgbox(QStringLiteral("C資料整理中"));
    // After a C line one key does two things: it reaches the field and it removes the line.
    QTest::keyClick(edit, Qt::Key_C);
    EXPECT_EQ(edit->text(), QStringLiteral("bc"));
    EXPECT_EQ(dialogs.statusLine(), nullptr);
}

TEST_F(DialogTest, DeleteQuestionPreselectsNoWithChineseCaptions)
{
    QString title, yes, no;
    bool noFirst = false;
    whenBoxAppears([&](QMessageBox *box) {
        title = box->windowTitle();
        yes = box->button(QMessageBox::Yes)->text();
        no = box->button(QMessageBox::No)->text();
        // Here No is the default, the reverse of a Y message, so Enter pressed without reading
        // must not confirm a deletion.
        noFirst = box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The texts go in without a kind letter, unlike those for msgbox.
    EXPECT_EQ(askNoFirst(QStringLiteral("是否確定刪除?"), QStringLiteral("Are you sure you deleted?")), button::No);
    EXPECT_EQ(title, QStringLiteral("訊息視窗"));
    EXPECT_EQ(yes, QStringLiteral("是(&Y)"));
    EXPECT_EQ(no, QStringLiteral("否(&N)"));
    EXPECT_TRUE(noFirst);
}
