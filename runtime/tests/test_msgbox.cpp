/*
 * Checks the message boxes without showing any, and then the sound and key helpers. The first
 * letter of a text picks the kind of box and the rest is the message; ScopedScriptedMessages
 * records each box and returns the answer queued for it, or the preselected button if none is
 * queued. Language is shared state, so the tests that switch it to English switch it back at the
 * end. The sound and key tests swap in small recorders in the same way.
 */
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>

using namespace qevra;

namespace {

struct KindCase {
    const char16_t *text;
    QChar kind;
    const char16_t *chineseTitle;
    // Result expected when no answer is queued; the destructive-question test also compares it
    // with the preselected button.
    int defaultResult;
};

// Two rows start with a lower-case letter and still expect the upper-case kind, so the letter's
// case must not matter.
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
            // A new recorder for each row keeps the box under test at index 0.
            ScopedScriptedMessages boxes;
            const QString text = QString::fromUtf16(c.text);
            EXPECT_EQ(msgbox(text), c.defaultResult) << text.toStdString();
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].kind, c.kind);
            // English has one title for all these kinds, while the Chinese title depends on the
            // kind.
            EXPECT_EQ(boxes.shown()[0].title,
                      english ? QStringLiteral("Message window") : QString::fromUtf16(c.chineseTitle));
            EXPECT_EQ(boxes.shown()[0].message, text.mid(1));
        }
    }
    // Later tests compare Chinese titles without setting the language themselves.
    setEnglishMode(false);
}

TEST(MsgboxScripted, AnswersAndTheCallersNchoice)
{
    ScopedScriptedMessages boxes;
    int nchoice = 0;
    boxes.answer(button::No);
    EXPECT_EQ(msgbox(QStringLiteral("Y是否繼續"), nchoice), button::No);
    // Compared as a plain number on purpose: callers see 7 for No and 6 for Yes, so these values
    // must not shift.
    EXPECT_EQ(nchoice, 7);
    boxes.answer(button::Yes);
    msgbox(QStringLiteral("Y是否繼續"), QStringLiteral("YGo on?"), nchoice);
    EXPECT_EQ(nchoice, 6);
    // 99 is no result of any box here, so reading 0 afterwards proves that the call wrote nchoice
    // even though nobody answered. The same holds for the empty text below.
    nchoice = 99;
    msgbox(QStringLiteral("C進度"), nchoice);
    EXPECT_EQ(nchoice, 0);
    nchoice = 99;
    msgbox(QString(), nchoice);
    EXPECT_EQ(nchoice, 0);
}

TEST(MsgboxScripted, DeleteQuestionPreselectsNoUnderTheInformationTitle)
{
    for (bool english : {false, true}) {
        setEnglishMode(english);
        ScopedScriptedMessages boxes;
        // The text carries no kind letter, yet a Y box is expected. With no answer queued the
        // result is the preselected No, and the blanks around the text are gone from the message.
        EXPECT_EQ(askNoFirst(QStringLiteral(" 是否確定刪除? "), QStringLiteral("Are you sure you deleted?")), button::No);
        boxes.answer(button::Yes);
        EXPECT_EQ(askNoFirst(QStringLiteral("是否確定刪除?"), QStringLiteral("Are you sure you deleted?")), button::Yes);
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_EQ(boxes.shown()[0].kind, u'Y');
        EXPECT_EQ(boxes.shown()[0].defaultButton, button::No);
        EXPECT_EQ(boxes.shown()[0].title, english ? QStringLiteral("Message window") : QStringLiteral("訊息視窗"));
        EXPECT_EQ(boxes.shown()[0].message,
                  english ? QStringLiteral("Are you sure you deleted?") : QStringLiteral("是否確定刪除?"));
    }
    setEnglishMode(false);
}

TEST(MsgboxScripted, DestructiveQuestionsPreselectTheAnswerThatKeepsTheData)
{
    // For the three-way Z question the preselected answer is Cancel, not No, since No here means
    // skip and carry on.
    const KindCase cases[] = {
        {u"Y此單已有資料,是否刪除重新抓入", u'Y', u"選擇視窗", button::No},
        {u"z已有資料\n是:刪除\n否:略過\n取消:不存檔", u'Z', u"選擇視窗", button::Cancel},
        {u"S存檔完成", u'S', u"訊息視窗", button::Ok},   // not a question: as msgbox
    };
    for (const KindCase &c : cases) {
        ScopedScriptedMessages boxes;
        // The same text is given for both languages, so the expected message does not depend on
        // the mode.
        EXPECT_EQ(askKeepFirst(QString::fromUtf16(c.text), QString::fromUtf16(c.text)), c.defaultResult);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].kind, c.kind);
        EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf16(c.chineseTitle));
        EXPECT_EQ(boxes.shown()[0].defaultButton, c.defaultResult);
        EXPECT_EQ(boxes.shown()[0].message, QString::fromUtf16(c.text).mid(1));
        // The S box is no question, so a Yes answer has no meaning for it.
        if (c.kind == u'S')
            continue;
        boxes.answer(button::Yes);   // a Yes pressed still goes through
        EXPECT_EQ(askKeepFirst(QString::fromUtf16(c.text)), button::Yes);
    }
}

TEST(MsgboxScripted, TrimsAndIgnoresUnknownKinds)
{
    ScopedScriptedMessages boxes;
    EXPECT_EQ(msgbox(QStringLiteral("S 此功能不支援  ")), button::Ok);
    EXPECT_EQ(boxes.shown().last().message, u"此功能不支援");
    // Only blanks go: carriage returns and the ideographic space stay.
    msgbox(QStringLiteral("S \u3000第一行\r第二行\r \t"));
    // The blank after S is cut, but the one before the tab stays: the tab ends the text and is not
    // a blank, so trimming stops there.
    EXPECT_EQ(boxes.shown().last().message, QStringLiteral("\u3000第一行\r第二行\r \t"));
    // Refused texts must leave no box behind, so the count is taken first. A leading blank is
    // refused too, because the kind is read from the very first character.
    const int before = int(boxes.shown().size());
    for (const QString &t : {QString(), QStringLiteral("Q不明"), QStringLiteral(" S前有空白"),
                             QStringLiteral("1數字")})
        EXPECT_EQ(msgbox(t), button::None) << t.toStdString();
    EXPECT_EQ(boxes.shown().size(), before);
    EXPECT_EQ(msgbox(QStringLiteral("D處理中")), button::None);
    EXPECT_EQ(msgbox(QStringLiteral("c資料整理中>1>>2")), button::None);
    // Progress texts return None like the refused ones, but they are recorded; the count is what
    // tells the two apart.
    ASSERT_EQ(boxes.shown().size(), before + 2);
    EXPECT_EQ(boxes.shown().last().kind, u'C');
    EXPECT_TRUE(boxes.shown().last().title.isEmpty());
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
        // Returning false lets the key go on to the edit, so recording does not change what
        // happens.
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
    // The player is a local variable, so it has to be withdrawn before the test ends.
    setSoundPlayer(nullptr);
    bellbox(test::freshDir() + QStringLiteral("/missing.wav"));   // default player: nothing, no fault
}

TEST(Appendkey, EnterMovesOnOnlyWhileAddingOrEditing)
{
    struct Case {
        // Enter is 13. It turns into one Key_Down in modes 1 and 3 and does nothing in 2 and 0;
        // keys 9 and 40 give nothing even in those two modes.
        int key, mode;
        bool moves;
    } cases[] = {{13, 1, true}, {13, 3, true}, {13, 2, false}, {13, 0, false}, {9, 1, false}, {40, 3, false}};
    for (const Case &c : cases) {
        QLineEdit edit;
        KeyRecorder rec;
        edit.installEventFilter(&rec);
        appendkey(c.key, c.mode, &edit);
        // Delivers events that were queued rather than sent, so that rec.keys is complete before
        // it is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(rec.keys, c.moves ? QList<int>{Qt::Key_Down} : QList<int>{})
            << c.key << " " << c.mode;
    }
    appendkey(13, 1);   // no focus widget: nothing
    QCoreApplication::processEvents();
}
