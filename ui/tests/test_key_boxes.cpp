/*
 * Drives the key boxes FGetKey and BGetKey on a small window whose look-ups go to a fake, then
 * runs SessionKeyLookup against tables on both back ends. A box's valid() turns its text into a
 * look-up request, and the outcome is read from the return value, the message boxes recorded by
 * UiEnv and the requests kept by the fake. The window's pcondflag decides which rule applies, so a
 * test sets it before it checks a box. Tests that move the focus first show the window and wait
 * until it is active.
 */
#include "ui/keyboxes.h"
#include "ui/keylookup.h"
#include "ui/stdforms.h"
#include "ui/tests/uifixture.h"

#include <QTest>

using namespace qevra;
using namespace qevra::ui;
using qevra::ui::test::answering;
using qevra::ui::test::UiEnv;

namespace {

// Keys A01 and B02 exist; records what was asked.
class FakeLookup : public KeyLookup {
public:
    QList<Request> asked;
    bool fail = false;
    Result find(const Request &r, int *recno) override
    {
        // Noted before the failure branch, so failed look-ups are counted as well.
        asked << r;
        if (fail)
            return Result::Failed;
        // Trimmed drops the blanks at both ends, Padded compares the text as it comes: " A01" is
        // found by the first and not by the second.
        const QString v = r.match == Match::Trimmed ? r.value.trimmed() : r.value;
        const bool found = v == u"A01" || v == u"B02";
        // The row number is optional and written only when the key is found. The 7 is what the
        // bare box test later looks for in pshowfind.
        if (found && recno)
            *recno = 7;
        return found ? Result::Found : Result::NotFound;
    }
    QVariant extreme(const QString &, const QString &, bool max) override
    {
        return max ? QStringLiteral("B02") : QStringLiteral("A01");
    }
};

class KeyWindow : public StdForms {
public:
    KeyWindow() : StdForms(QStringLiteral("keys"))
    {
        resize(400, 200);
        mainKey = new FGetKey(this);
        mainKey->setObjectName(QStringLiteral("fgetkey1"));
        // This mark sets the two FGetKey boxes apart: the main key must be new while adding,
        // whereas the code box must hold a key that exists.
        mainKey->props().pmainkey = true;
        mainKey->props().pshowform = QStringLiteral("seektest");
        mainKey->props().pshowselect = QStringLiteral("DEPT");
        mainKey->props().pshowkey = QStringLiteral("deptno");
        place(mainKey, 1, 1, 30, 1.5);
        code = new FGetKey(this);
        code->props().pshowform = QStringLiteral("seektest");
        code->props().pshowselect = QStringLiteral("DEPT");
        code->props().pshowkey = QStringLiteral("deptno");
        place(code, 3, 1, 30, 1.5);
        bare = new BGetKey(this);
        bare->props.pshowform = QStringLiteral("seektest");
        place(bare, 5, 1, 20, 1.5);
        // Sends the checks of the three boxes to the fake, so that asked shows which of them
        // looked something up and how.
        setKeyLookup(&lookup);
    }
    FakeLookup lookup;
    FGetKey *mainKey, *code;
    BGetKey *bare;
};

TEST(KeyBoxes, MainKeyWhileAddingRefusesAnExistingNumber)
{
    UiEnv ui;
    KeyWindow w;
    w.setPcondflag(1);
    w.mainKey->setValue(QStringLiteral("A01"));
    EXPECT_FALSE(w.mainKey->Text1->valid());
    ASSERT_EQ(ui.boxes.shown().size(), 1);
    EXPECT_EQ(ui.boxes.shown()[0].message, QStringLiteral("此編號已存在檔內"));
    EXPECT_EQ(ui.boxes.shown()[0].title, QStringLiteral("訊息視窗"));
    EXPECT_EQ(ui.boxes.shown()[0].kind, u'W');

    w.mainKey->setValue(QStringLiteral("C09"));   // a new key
    EXPECT_TRUE(w.mainKey->Text1->valid());
    // Still the one box from the refusal above: an accepted key shows nothing.
    EXPECT_EQ(ui.boxes.shown().size(), 1);
    EXPECT_EQ(w.lookup.asked.last().match, KeyLookup::Match::Padded);

    // Editing: the same existing key is the record's own and accepted.
    w.setPcondflag(3);
    w.mainKey->setValue(QStringLiteral("A01"));
    EXPECT_TRUE(w.mainKey->Text1->valid());
}

TEST(KeyBoxes, CodeMustExistUnlessTheExitConditionHolds)
{
    UiEnv ui;
    KeyWindow w;
    w.setPcondflag(3);
    w.code->setValue(QStringLiteral("Z99"));
    EXPECT_FALSE(w.code->Text1->valid());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("此資料不在檔內")});

    // The exit condition overrules the look-up: Z99 was refused a moment ago and passes now
    // without a second message.
    w.code->props().pexitcond = [] { return true; };
    EXPECT_TRUE(w.code->Text1->valid());
    EXPECT_EQ(ui.boxes.shown().size(), 1);

    // Blanks pass without a look-up, in every mode; undoing checks nothing.
    const int asked = int(w.lookup.asked.size());
    w.code->props().pexitcond = [] { return false; };
    // asked is compared once, after the mode 7 check, so that one comparison covers the four blank
    // values here and the undo case together.
    for (int mode : {1, 2, 3, 4}) {
        w.setPcondflag(mode);
        w.code->setValue(QStringLiteral("   "));
        EXPECT_TRUE(w.code->Text1->valid());
    }
    w.setPcondflag(7);
    w.code->setValue(QStringLiteral("Z99"));
    EXPECT_TRUE(w.code->Text1->valid());
    EXPECT_EQ(w.lookup.asked.size(), asked);

    // The language is picked when the message is shown, so the same Z99 in the same box now gives
    // English text and title.
    setEnglishMode(true);
    w.setPcondflag(3);
    EXPECT_FALSE(w.code->Text1->valid());
    EXPECT_EQ(ui.boxes.shown().last().message, QStringLiteral("Numbers are not file"));
    EXPECT_EQ(ui.boxes.shown().last().title, QStringLiteral("Message window"));
}

TEST(KeyBoxes, FailedLookupAndTouchScreenEmptying)
{
    UiEnv ui;
    KeyWindow w;
    w.setPcondflag(3);
    // A look-up that fails is not the same as a key that is missing: A01 exists and is refused all
    // the same, with a message of its own, and the typed value stays in the box.
    w.lookup.fail = true;
    w.code->setValue(QStringLiteral("A01"));
    EXPECT_FALSE(w.code->Text1->valid());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("無法連接資料通道,請重新執行")});
    EXPECT_EQ(w.code->value(), QStringLiteral("A01"));
    // In touch mode "!" a refused value is wiped, so the clerk can type anew. Without it the value
    // stays, as the A01 above did.
    ui.env._xtouchmode = QStringLiteral("!");
    w.lookup.fail = false;
    w.code->setValue(QStringLiteral("Z99"));
    EXPECT_FALSE(w.code->Text1->valid());
    EXPECT_EQ(w.code->value(), QString());
}

// A box the mode closes (viewing after a save) hands the focus on when it is
// entered: a failed check there would come back without end.
TEST(KeyBoxes, AFailedLookupIsShownOnceAndNotInAClosedBox)
{
    UiEnv ui;
    KeyWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.setPcondflag(3);
    w.lookup.fail = true;
    // The value is set before the box gets the focus. Leaving the box is then what runs the
    // failing check, and that must give one message, not one for each move of the focus.
    w.code->setValue(QStringLiteral("A01"));
    w.code->Text1->setFocus();
    QTest::qWait(20);
    w.mainKey->Text1->setFocus();   // closed while editing: the focus goes on
    QTest::qWait(50);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("無法連接資料通道,請重新執行")});
    EXPECT_TRUE(w.code->Text1->hasFocus());

    ui.boxes.clear();
    // Viewing closes the boxes. The look-up still fails here, so a check run while the focus is
    // handed on would show up as a message.
    w.setPcondflag(2);
    w.mainKey->Text1->setFocus();
    QTest::qWait(100);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().size() << " boxes";
}

TEST(KeyBoxes, LookupTakesTheAnswerAndSkipsExactlyOneCheck)
{
    UiEnv ui;
    QVariantList seen;
    // Opening "seektest" now answers B02 at once and stores in seen the arguments the window was
    // opened with.
    ui.registerWindow(QStringLiteral("seektest"), answering(QStringLiteral("B02"), &seen));
    KeyWindow w;
    w.openWindow(StdForms::OpenArgs::other());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.setPcondflag(3);
    w.code->Text1->setFocus(Qt::TabFocusReason);
    w.code->setValue(QStringLiteral("B "));
    QTest::keyClick(w.code->Text1, Qt::Key_F2);
    // The look-up window gets the typed text untrimmed, "B " with its blank, followed by two
    // numbers.
    EXPECT_EQ(seen, (QVariantList{QStringLiteral("B "), 5, 20}));
    EXPECT_EQ(w.code->value(), QStringLiteral("B02"));
    EXPECT_TRUE(w.pshowmark);
    // This text is the marker that lets the next check pass. The first valid() below clears it.
    EXPECT_EQ(w.pfuture2.toString(), QStringLiteral("WINDOWS"));

    const int asked = int(w.lookup.asked.size());
    // Z99 does not exist, so a true result can come only from the marker. The unchanged size of
    // asked confirms that no look-up was made.
    w.code->setValue(QStringLiteral("Z99"));
    EXPECT_TRUE(w.code->Text1->valid());   // the marker is consumed
    EXPECT_TRUE(w.pfuture2.toString().isEmpty());
    EXPECT_EQ(w.lookup.asked.size(), asked);
    EXPECT_FALSE(w.code->Text1->valid());   // the next one checks

    // NOSHOW is the answer of a look-up left without a choice: the box keeps A01, and pshowmark is
    // false again.
    ui.registerWindow(QStringLiteral("seektest"), answering(QStringLiteral("NOSHOW")));
    w.code->setValue(QStringLiteral("A01"));
    QTest::mouseDClick(w.code->Text1, Qt::LeftButton);
    EXPECT_EQ(w.code->value(), QStringLiteral("A01"));
    EXPECT_FALSE(w.pshowmark);
    w.release();
}

TEST(KeyBoxes, LeavingTheBoxChecksAndARefusalKeepsTheFocus)
{
    UiEnv ui;
    KeyWindow w;
    w.openWindow(StdForms::OpenArgs::other());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.setPcondflag(3);
    w.code->Text1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.code->Text1, QStringLiteral("Z99"));
    // Tab runs the check before the focus may move on. The refusal brings it back, hence the
    // processEvents() before the focus is tested.
    QTest::keyClick(w.code->Text1, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("此資料不在檔內")});
    EXPECT_TRUE(w.code->Text1->hasFocus());

    // Replaces the refused Z99 as a whole; typed keys would be added to it. With a valid key Tab
    // goes on to the next box, the bare one.
    w.code->Text1->setText(QStringLiteral("A01"));
    QTest::keyClick(w.code->Text1, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.boxes.shown().size(), 1);
    EXPECT_TRUE(w.bare->hasFocus());
    w.release();
}

TEST(KeyBoxes, EntryRulesOfTheMainKeyAndUpperCase)
{
    UiEnv ui;
    // Flag 80 at "1" turns typed letters into capitals. At "0", further down, "ab" stays as typed.
    ui.flag(80, "1");
    KeyWindow w;
    w.openWindow(StdForms::OpenArgs::other());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_FALSE(w.mainKey->Text1->hasFocus());   // viewing: not even on opening
    w.setPcondflag(3);
    w.bare->setFocus(Qt::TabFocusReason);
    // Set by hand, so that the reset on trying to enter the box can be seen.
    w.pshowmark = true;
    w.mainKey->Text1->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(w.mainKey->Text1->hasFocus());   // editing: the record's key stays
    EXPECT_FALSE(w.pshowmark);                     // set false whether or not it enters
    EXPECT_TRUE(w.code->Text1->hasFocus());

    w.setPcondflag(1);
    w.mainKey->Text1->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w.mainKey->Text1->hasFocus());
    QTest::keyClicks(w.mainKey->Text1, QStringLiteral("a01b"));
    EXPECT_EQ(w.mainKey->value(), QStringLiteral("A01B"));
    EXPECT_EQ(w.mainKey->Text1->cursorPosition(), 4);
    // Typing in the middle must leave the cursor behind the new letter: "A01B" with x typed at 1
    // gives "AX01B" and cursor 2. Putting back the capitalised text must not send the cursor to
    // the end.
    w.mainKey->Text1->setCursorPosition(1);
    QTest::keyClicks(w.mainKey->Text1, QStringLiteral("x"));
    EXPECT_EQ(w.mainKey->value(), QStringLiteral("AX01B"));
    EXPECT_EQ(w.mainKey->Text1->cursorPosition(), 2);

    ui.flag(80, "0");
    w.code->Text1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.code->Text1, QStringLiteral("ab"));
    EXPECT_EQ(w.code->value(), QStringLiteral("ab"));
    w.release();
}

TEST(KeyBoxes, BareBoxChecksTrimmedOrByQueryAndNotesTheRow)
{
    UiEnv ui;
    KeyWindow w;
    w.setPcondflag(3);
    w.bare->setText(QStringLiteral(" A01"));
    // Flag 61 chooses the way of matching for the bare box. At "0" the blank in " A01" is trimmed
    // and the key found; at "1" the text is taken as it stands and refused.
    ui.flag(61, "0");
    EXPECT_TRUE(w.bare->valid());
    EXPECT_EQ(w.lookup.asked.last().match, KeyLookup::Match::Trimmed);
    // The row number the fake gave for the found key, passed on to the window.
    EXPECT_EQ(w.pshowfind, 7);
    ui.flag(61, "1");
    EXPECT_FALSE(w.bare->valid());
    EXPECT_EQ(w.lookup.asked.last().match, KeyLookup::Match::Padded);

    // Start value 2 asks the look-up for the greatest key, which is B02 in the fake.
    w.bare->props.pdispvalue = 2;
    w.bare->applyStartValue();
    EXPECT_EQ(w.bare->text(), QStringLiteral("B02"));
    EXPECT_EQ(w.bare->props.pshowcol, 5);
}

// The checks over the database on both back ends.
class KeyChecks : public qevra::ui::test::StoreTest {};

TEST_P(KeyChecks, PaddedTrimmedAndServerChecks)
{
    tables({"DEPT"});
    insert("DEPT", {{"deptno", "A01"}, {"deptname", QStringLiteral("總務部")}});
    db::DataSession session(*db);
    SessionKeyLookup lookup(session);
    using M = KeyLookup::Match;
    using R = KeyLookup::Result;
    // Asks for the table in small letters and the field in capitals, the reverse of how they are
    // inserted above, so each Found also shows that the case of the names does not matter.
    auto ask = [&](const char *value, M match, bool server = false, const char *where = "") {
        return lookup.find({QStringLiteral("dept"), QStringLiteral("DEPTNO"), QStringLiteral("deptn"),
                            QString::fromUtf8(value), match, server, QString::fromUtf8(where)});
    };
    EXPECT_EQ(ask("A01", M::Padded), R::Found);
    EXPECT_EQ(ask("A01   ", M::Padded), R::Found);    // padded to the width
    EXPECT_EQ(ask(" A01", M::Padded), R::NotFound);   // a leading blank counts
    EXPECT_EQ(ask(" A01", M::Trimmed), R::Found);
    EXPECT_EQ(ask("A0", M::Padded), R::NotFound);
    EXPECT_EQ(ask("A01", M::Padded, true), R::Found);
    // The extra condition is true for no row, so the key that was found just before is now
    // missing. This shows that the condition reaches the query.
    EXPECT_EQ(ask("A01", M::Padded, true, "1 = 0"), R::NotFound);
    // An unknown table or field must give Failed and not NotFound, since a box tells the clerk
    // something different in each case.
    KeyLookup::Request bad;
    bad.value = QStringLiteral("A01");
    bad.table = QStringLiteral("nosuch");
    bad.field = QStringLiteral("deptno");
    EXPECT_EQ(lookup.find(bad), R::Failed);
    bad.table = QStringLiteral("dept");
    bad.field = QStringLiteral("nosuch");
    EXPECT_EQ(lookup.find(bad), R::Failed);
    // A value that looks like SQL is only a value.
    EXPECT_EQ(ask("A01' OR '1'='1", M::Padded), R::NotFound);

    // With a second key the two ends differ: the least is A01, the greatest B02.
    insert("DEPT", {{"deptno", "B02"}});
    EXPECT_EQ(lookup.extreme(QStringLiteral("DEPT"), QStringLiteral("deptno"), false).toString(), QStringLiteral("A01"));
    EXPECT_EQ(lookup.extreme(QStringLiteral("DEPT"), QStringLiteral("deptno"), true).toString(), QStringLiteral("B02"));
}

// Runs the suite's TEST_P body once for each back end. Without this line googletest has no
// parameters to run it with.
QEVRA_UI_BOTH_BACKENDS(KeyChecks);

} // namespace
