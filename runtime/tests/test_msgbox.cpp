#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace qevra;

namespace {

struct KindCase {
    const char16_t *text;
    QChar kind;
    const char16_t *chineseTitle;
    int defaultResult;
};

const KindCase kKinds[] = {
    {u"S訊息", u'S', u"訊息視窗", button::Ok},
    {u"s小寫", u'S', u"訊息視窗", button::Ok},
    {u"W錯誤", u'W', u"警示視窗", button::Ok},
    {u"X選擇", u'X', u"警示視窗", button::Ok},
    {u"Y問題", u'Y', u"選擇視窗", button::Yes},
    {u"z問題", u'Z', u"選擇視窗", button::Yes},
    {u"R重試", u'R', u"訊息視窗", button::Retry},
    {u"I失敗", u'I', u"訊息視窗", button::Abort},
};

} // namespace

TEST(MsgboxScripted, KindsTitlesAndDefaultResultsInBothLanguages)
{
    for (bool english : {false, true}) {
        setEnglishMode(english);
        for (const KindCase &c : kKinds) {
            ScopedScriptedMessages boxes;
            const QString text = QString::fromUtf16(c.text);
            EXPECT_EQ(msgbox(text), c.defaultResult) << text.toStdString();
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].kind, c.kind);
            EXPECT_EQ(boxes.shown()[0].title,
                      english ? QStringLiteral("Message window") : QString::fromUtf16(c.chineseTitle));
            EXPECT_EQ(boxes.shown()[0].message, text.mid(1));
        }
    }
    setEnglishMode(false);
}

TEST(MsgboxScripted, AnswersAndTheCallersNchoice)
{
    ScopedScriptedMessages boxes;
    int nchoice = 0;
    boxes.answer(button::No);
    EXPECT_EQ(msgbox(QStringLiteral("Y是否繼續"), nchoice), button::No);
    EXPECT_EQ(nchoice, 7);
    boxes.answer(button::Yes);
    msgbox(QStringLiteral("Y是否繼續"), QStringLiteral("YGo on?"), nchoice);
    EXPECT_EQ(nchoice, 6);
    nchoice = 99;
    msgbox(QStringLiteral("C進度"), nchoice);
    EXPECT_EQ(nchoice, 0);
    nchoice = 99;
    msgbox(QString(), nchoice);
    EXPECT_EQ(nchoice, 0);
}

TEST(MsgboxScripted, TrimsAndIgnoresUnknownKinds)
{
    ScopedScriptedMessages boxes;
    EXPECT_EQ(msgbox(QStringLiteral("S 此功能不支援  ")), button::Ok);
    EXPECT_EQ(boxes.shown().last().message, u"此功能不支援");
    const int before = int(boxes.shown().size());
    for (const QString &t : {QString(), QStringLiteral("Q不明"), QStringLiteral(" S前有空白"),
                             QStringLiteral("1數字")})
        EXPECT_EQ(msgbox(t), button::None) << t.toStdString();
    EXPECT_EQ(boxes.shown().size(), before);
    EXPECT_EQ(msgbox(QStringLiteral("D處理中")), button::None);
    EXPECT_EQ(msgbox(QStringLiteral("c資料整理中>1>>2")), button::None);
    ASSERT_EQ(boxes.shown().size(), before + 2);
    EXPECT_EQ(boxes.shown().last().kind, u'C');
    EXPECT_TRUE(boxes.shown().last().title.isEmpty());
}

// --- the real dialogs, offscreen -------------------------------------------------

namespace {

// Runs `act` on the first modal message box that appears.
void whenBoxAppears(std::function<void(QMessageBox *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        act(box);
    });
    timer->start();
}

struct DialogTest : ::testing::Test {
    DialogTest() : previous(messageBoxes()) { setMessageBoxes(&dialogs); }
    ~DialogTest() override { setMessageBoxes(previous); }
    DialogMessageBoxes dialogs;
    MessageBoxes *previous;
};

struct DialogCase {
    const char16_t *text;
    QMessageBox::Icon icon;
    QList<QMessageBox::StandardButton> buttons;   // the first is the default
    QMessageBox::StandardButton press;
    int result;
};

} // namespace

TEST_F(DialogTest, EveryKindShowsItsButtonsAndGivesItsResult)
{
    using B = QMessageBox;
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
            whenBoxAppears([&](QMessageBox *box) {
                title = box->windowTitle();
                shownText = box->text();
                icon = box->icon();
                for (QAbstractButton *b : box->buttons())
                    buttons << box->standardButton(b);
                defaultButton = box->standardButton(box->defaultButton());
                box->button(c.press)->click();
            });
            int nchoice = 0;
            EXPECT_EQ(msgbox(text, nchoice), c.result) << text.toStdString();
            EXPECT_EQ(nchoice, c.result);
            EXPECT_EQ(shownText, text.mid(1));
            EXPECT_EQ(icon, c.icon) << text.toStdString();
            EXPECT_EQ(defaultButton, c.buttons.first()) << text.toStdString();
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
    EXPECT_EQ(line->pos(), main.mapToGlobal(QPoint(fm.averageCharWidth() * 30, fm.height() * 12)));

    // C returns at once, replaces the D line and goes at the next key press
    EXPECT_EQ(msgbox(QStringLiteral("C資料整理中>1>>2--3")), 0);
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

// --- bellbox and appendkey ---------------------------------------------------------

namespace {
struct RecordingPlayer : SoundPlayer {
    QStringList played;
    void play(const QString &path) override { played << path; }
};

struct KeyRecorder : QObject {
    QList<int> keys;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent *>(e)->key();
        return false;
    }
};
} // namespace

TEST(Bellbox, PlaysThroughThePlayerInForce)
{
    RecordingPlayer player;
    setSoundPlayer(&player);
    bellbox(QStringLiteral("c:/snd/ding.wav"));
    EXPECT_EQ(player.played, QStringList{QStringLiteral("c:/snd/ding.wav")});
    setSoundPlayer(nullptr);
    bellbox(test::freshDir() + QStringLiteral("/missing.wav"));   // default player: nothing, no fault
}

TEST(Appendkey, EnterMovesOnOnlyWhileAddingOrEditing)
{
    struct Case {
        int key, mode;
        bool moves;
    } cases[] = {{13, 1, true}, {13, 3, true}, {13, 2, false}, {13, 0, false}, {9, 1, false}, {40, 3, false}};
    for (const Case &c : cases) {
        QLineEdit edit;
        KeyRecorder rec;
        edit.installEventFilter(&rec);
        appendkey(c.key, c.mode, &edit);
        QCoreApplication::processEvents();
        EXPECT_EQ(rec.keys, c.moves ? QList<int>{Qt::Key_Down} : QList<int>{})
            << c.key << " " << c.mode;
    }
    appendkey(13, 1);   // no focus widget: nothing
    QCoreApplication::processEvents();
}
