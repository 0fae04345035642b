/*
 * Checks the login from the rules up to the dialog. The fixture writes users and rights straight
 * into the tables; LoginCheck::enter then compares the password, loads the rights into the run
 * environment's array and sets the current user, and GetPass drives the same check through its
 * boxes and buttons. The tests read the result from the returned code, the scripted message boxes
 * and the environment they share with the check. A refused or failed login has to leave that
 * environment untouched. Rows must therefore be in place before enter is called, and the hash cost
 * of the check has to match the stored one unless a test wants a rehash.
 */
#include "database/catalogue.h"
#include "database/database.h"
#include "database/password.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/getpass.h"
#include "shell/login.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "userstore.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::shell;
using db::Backend;

namespace {

constexpr int kTestIterations = 1000;   // a cheap hash; the stored form carries its count

// USERMARK and USERITEM on SQLite in a fresh folder, or in a PostgreSQL
// schema of their own that is dropped afterwards.
class LoginTest : public shell::test::UserStoreTest {
protected:
    // Stores the password hashed at the test cost. insertRow gives 0 on failure. A failed ASSERT
    // here leaves this helper but not the calling test, which then goes on without the user.
    void addUser(const QString &logno, const QString &password)
    {
        ASSERT_NE(database->insertRow(u"USERMARK", {{QStringLiteral("logno"), logno},
                                                    {QStringLiteral("logid"), db::hashPassword(password, kTestIterations)}}),
                  0)
            << database->lastError().toStdString();
    }
    // funno decides where the right lands in the array. menucol and menurow are filled in so that
    // a test can show they have no influence.
    void addRight(const QString &logno, const QString &funno, const QString &usright, int menucol = 0, int menurow = 0)
    {
        ASSERT_NE(database->insertRow(u"USERITEM", {{QStringLiteral("logno"), logno},
                                                    {QStringLiteral("funno"), funno},
                                                    {QStringLiteral("usright"), usright},
                                                    {QStringLiteral("menucol"), menucol},
                                                    {QStringLiteral("menurow"), menurow}}),
                  0)
            << database->lastError().toStdString();
    }
    // Walks the whole array, whose pads and rows count from 1. Comparing the total shows that no
    // element was set beyond those a test names.
    int filledElements() const
    {
        int n = 0;
        for (int p = 1; p <= env._xur.pads(); ++p)
            for (int r = 1; r <= env._xur.rows(); ++r)
                n += env._xur.at(p, r).has_value();
        return n;
    }
};

TEST_P(LoginTest, RefusalsGiveTheirMessagesAndChangeNothing)
{
    addUser(QStringLiteral("admin"), QStringLiteral("secret"));
    addUser(QStringLiteral("clerk"), QStringLiteral("pw"));
    addRight(QStringLiteral("admin"), QStringLiteral("02-01"), QStringLiteral("1111111111"));
    LoginCheck check(*database, env);
    // The same cost as addUser uses, so a stored hash counts as current and an accepted login does
    // not rewrite it.
    check.hashIterations = kTestIterations;

    // The clerk's password is right, but he has no USERITEM row, so he is refused with a message
    // of his own. The order of the checks shows here: the password comes first and the rights
    // after it.
    struct Case {
        const char *user, *password;
        LoginCheck::Result result;
        const char16_t *message;
    } cases[] = {
        {"nobody", "secret", LoginCheck::Result::UnknownUser, u"密碼不符,請重新輸入"},
        {"ADMIN", "secret", LoginCheck::Result::UnknownUser, u"密碼不符,請重新輸入"},   // letter case counts
        // the same text for a wrong password: a refusal tells no one which ids exist
        {"admin", "Secret", LoginCheck::Result::WrongPassword, u"密碼不符,請重新輸入"},
        {"admin", "", LoginCheck::Result::WrongPassword, u"密碼不符,請重新輸入"},
        {"clerk", "pw", LoginCheck::Result::NoRights, u"使用等級未建立,請洽系統管理員"},
    };
    for (const Case &c : cases) {
        // Emptied for each case, so that the size of 1 below means one message for this attempt
        // and not a running total.
        boxes.clear();
        EXPECT_EQ(check.enter(QString::fromLatin1(c.user), QString::fromLatin1(c.password)), c.result) << c.user;
        ASSERT_EQ(boxes.shown().size(), 1) << c.user;
        EXPECT_EQ(boxes.shown()[0].kind, u'W');
        EXPECT_EQ(boxes.shown()[0].message, QString::fromUtf16(c.message)) << c.user;
        EXPECT_TRUE(env._xnowuser.isEmpty());
        EXPECT_EQ(filledElements(), 0);
    }
}

// The login's messages are Chinese in both language modes; only the box titles change.
TEST_P(LoginTest, MessagesStayChineseInEnglishMode)
{
    addUser(QStringLiteral("clerk"), QStringLiteral("pw"));
    LoginCheck check(*database, env);
    check.hashIterations = kTestIterations;
    // The mode is global. It is switched back before the comparison, so later tests do not inherit
    // it.
    setEnglishMode(true);
    // One attempt for each refusal: an unknown id, a wrong password, and a right password without
    // rights.
    check.enter(u"nobody", u"x");
    check.enter(u"clerk", u"x");
    check.enter(u"clerk", u"pw");
    setEnglishMode(false);
    const QStringList shown = ui::test::shownMessages(boxes);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("密碼不符,請重新輸入"), QStringLiteral("密碼不符,請重新輸入"),
                                  QStringLiteral("使用等級未建立,請洽系統管理員")}));
}

// Mixes usable rows with rows that must be skipped. Of the six rights, "06?09" fills pad 6, row 9,
// and the two "02-01" rows share one element, so exactly two elements end up set.
TEST_P(LoginTest, AcceptedUserFillsTheRightsByFunctionNumber)
{
    addUser(QStringLiteral("admin"), QStringLiteral("12345678901234567890"));
    // The third character is not checked, so "?" separates as well as "-". The menu position 3, 4
    // is given only to show that it is not used as an index.
    addRight(QStringLiteral("admin"), QStringLiteral("06?09"), QStringLiteral("1000000000"), 3, 4);
    addRight(QStringLiteral("admin"), QStringLiteral("02-01"), QStringLiteral("0111111111"));
    addRight(QStringLiteral("admin"), QStringLiteral("02-01"), QStringLiteral("0000000001"));   // the later one stands
    addRight(QStringLiteral("admin"), QStringLiteral("ab-01"), QStringLiteral("1111111111"));   // names no element
    // Pads start at 1, so this well-formed number is skipped like the lettered one, without
    // failing the login.
    addRight(QStringLiteral("admin"), QStringLiteral("00-05"), QStringLiteral("1111111111"));
    addRight(QStringLiteral("other"), QStringLiteral("01-01"), QStringLiteral("0000000000"));
    LoginCheck check(*database, env);
    check.hashIterations = kTestIterations;

    // Blanks around the id; a password of more than 20 characters counts by its first 20.
    EXPECT_EQ(check.enter(u"  admin ", u"12345678901234567890XYZ"), LoginCheck::Result::Accepted);
    EXPECT_TRUE(boxes.shown().isEmpty());
    // The user is kept as a fixed 20-character code: "admin" has 5 characters, so 15 blanks
    // follow.
    EXPECT_EQ(env._xnowuser, QStringLiteral("admin") + QString(15, u' '));
    EXPECT_EQ(env._xur.at(6, 9), QStringLiteral("1000000000"));
    EXPECT_FALSE(env._xur.at(3, 4).has_value());   // menucol and menurow play no part
    EXPECT_EQ(env._xur.at(2, 1), QStringLiteral("0000000001"));
    EXPECT_FALSE(env._xur.at(1, 1).has_value());   // another user's row
    EXPECT_EQ(filledElements(), 2);
}

TEST_P(LoginTest, EmptyStoredPasswordTakesAnEmptyBox)
{
    addUser(QStringLiteral("guest"), QString());
    addRight(QStringLiteral("guest"), QStringLiteral("12-01"), QStringLiteral("0"));
    LoginCheck check(*database, env);
    check.hashIterations = kTestIterations;
    // The blanks typed in the box are trimmed away, which leaves the empty password that was
    // stored.
    EXPECT_EQ(check.enter(u"guest", u"   "), LoginCheck::Result::Accepted);
    // A short right is padded with blanks to its ten places, so code that reads a place by
    // position finds a character there.
    EXPECT_EQ(env._xur.at(12, 1), QStringLiteral("0         "));
}

TEST_P(LoginTest, OlderStoredFormsAreReplacedByTheSaltedHashAtLogin)
{
    // Reads the stored form afresh from the table, so the test sees what was really written. An
    // empty string means the row was not found exactly once.
    auto storedOf = [this](const QString &logno) {
        auto c = database->selectTable(u"USERMARK", {}, {{QStringLiteral("logno"), QStringLiteral("="), logno}});
        return c && c->rowCount() == 1 ? c->text(u"logid") : QString();
    };
    // A row of an earlier version with the password as typed, and a hash of a lower cost.
    ASSERT_NE(database->insertRow(u"USERMARK", {{QStringLiteral("logno"), QStringLiteral("old")},
                                                {QStringLiteral("logid"), QStringLiteral("pw1")}}),
              0);
    addRight(QStringLiteral("old"), QStringLiteral("01-01"), QStringLiteral("1111111111"));
    addUser(QStringLiteral("cheap"), QStringLiteral("pw2"));
    addRight(QStringLiteral("cheap"), QStringLiteral("01-01"), QStringLiteral("1111111111"));
    const QString cheapBefore = storedOf(QStringLiteral("cheap"));

    LoginCheck check(*database, env);
    // One above the cost used by addUser. The hash of "cheap", made with 1000 iterations, is thus
    // below the wanted 1001 and due for replacement.
    check.hashIterations = kTestIterations + 1;
    EXPECT_EQ(check.enter(u"old", u"wrong"), LoginCheck::Result::WrongPassword);
    EXPECT_EQ(storedOf(QStringLiteral("old")), QStringLiteral("pw1"));   // nothing changes on a refusal
    // A typed password is trimmed before it is compared, also against a stored form that is still
    // plain text.
    EXPECT_EQ(check.enter(u"old", u" pw1 "), LoginCheck::Result::Accepted);
    const QString hashed = storedOf(QStringLiteral("old"));
    EXPECT_TRUE(db::isPasswordHash(hashed));
    EXPECT_FALSE(hashed.contains(QStringLiteral("pw1")));
    EXPECT_EQ(check.enter(u"old", u"pw1"), LoginCheck::Result::Accepted);   // and the hash now serves

    EXPECT_EQ(check.enter(u"cheap", u"pw2"), LoginCheck::Result::Accepted);
    const QString cheapAfter = storedOf(QStringLiteral("cheap"));
    EXPECT_NE(cheapAfter, cheapBefore);
    // The new hash has to meet the raised cost; otherwise it would be replaced again at every
    // login.
    EXPECT_FALSE(db::passwordNeedsRehash(cheapAfter, kTestIterations + 1));
}

// A stored form that cannot be replaced fails the login and leaves the
// rights and the user as they were.
TEST_P(LoginTest, FailedRehashLeavesTheRightsUnchanged)
{
    if (GetParam() != Backend::Sqlite)
        GTEST_SKIP() << "the refusing trigger is written for SQLite";
    ASSERT_NE(database->insertRow(u"USERMARK", {{QStringLiteral("logno"), QStringLiteral("old")},
                                                {QStringLiteral("logid"), QStringLiteral("pw1")}}),
              0);
    addRight(QStringLiteral("old"), QStringLiteral("02-01"), QStringLiteral("0111111111"));
    // Makes each update of USERMARK abort while reading still works. The password can then be
    // checked, but its replacement cannot be written.
    ASSERT_TRUE(database->exec(QStringLiteral(
        "CREATE TRIGGER usermark_frozen BEFORE UPDATE ON USERMARK BEGIN SELECT RAISE(ABORT, 'read only'); END")))
        << database->lastError().toStdString();
    LoginCheck check(*database, env);
    check.hashIterations = kTestIterations;
    // The password is right, yet the result is Failed. The rights row exists too, so the empty
    // array below shows that nothing of a failed login stays in the environment.
    EXPECT_EQ(check.enter(u"old", u"pw1"), LoginCheck::Result::Failed);
    EXPECT_EQ(filledElements(), 0);
    EXPECT_TRUE(env._xnowuser.isEmpty());
}

// Two refusals are free, and the wait starts with the third. Four wrong attempts give two waits,
// 1000 ms and then 2000 ms.
TEST_P(LoginTest, RepeatedRefusalsWaitLongerAndASuccessStartsAgain)
{
    addUser(QStringLiteral("admin"), QStringLiteral("pw"));
    addRight(QStringLiteral("admin"), QStringLiteral("01-01"), QStringLiteral("1111111111"));
    LoginCheck check(*database, env);
    check.hashIterations = kTestIterations;
    QList<int> waits;
    // Replaces the real wait with a note of its length, so the test does not sleep.
    check.delay = [&](int ms) { waits << ms; };
    for (int i = 0; i < 4; ++i)
        check.enter(u"nobody", u"x");
    EXPECT_EQ(waits, (QList<int>{1000, 2000}));
    EXPECT_EQ(check.enter(u"admin", u"pw"), LoginCheck::Result::Accepted);
    // The accepted login resets the count, so the next mistyped password is again answered without
    // a wait.
    EXPECT_EQ(check.refusals(), 0);
}

TEST_P(LoginTest, WindowStaysOpenAfterARefusalAndAbandonGivesFalse)
{
    addUser(QStringLiteral("admin"), QStringLiteral("pw"));
    addRight(QStringLiteral("admin"), QStringLiteral("01-01"), QStringLiteral("1111111111"));
    LoginCheck check(*database, env);
    check.hashIterations = kTestIterations;
    env._xtitle = QStringLiteral("大 明");
    {
        GetPass w(check, env);
        w.show();
        w.userBox()->setText(QStringLiteral("admin"));
        w.passwordBox()->setText(QStringLiteral("wrong"));
        // A refusal must not end the dialog; the user corrects the password in the same window.
        w.enterButton()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.passwordBox()->text(), QStringLiteral("wrong"));   // the boxes keep their text
        w.close();                                                        // no close box
        EXPECT_TRUE(w.isVisible());
        w.passwordBox()->setText(QStringLiteral("pw"));
        w.enterButton()->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    {
        GetPass w(check, env);
        w.show();
        w.abandonButton()->click();
        EXPECT_FALSE(w.isVisible());
        // A QDialog's result is Rejected from the start, so this value proves little alone. The
        // hidden window above is what shows that the button ended the dialog.
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
}

// Rights that cannot be placed (the run's rights array is not there) accept
// no one: the window stays open, no user is set and no right is loaded. The
// message is Chinese in both language modes, as the login's others.
TEST_P(LoginTest, AFailedRightsLoadAcceptsNoOne)
{
    addUser(QStringLiteral("admin"), QStringLiteral("pw"));
    addRight(QStringLiteral("admin"), QStringLiteral("01-01"), QStringLiteral("0111111111"));
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        boxes.clear();
        setEnglishMode(english);
        // A default-built array has no elements to place a right in. It is set again in each
        // round, so both language modes start from the same state.
        env._xur = RightsArray();
        LoginCheck check(*database, env);
        check.hashIterations = kTestIterations;
        GetPass w(check, env);
        w.show();
        w.userBox()->setText(QStringLiteral("admin"));
        w.passwordBox()->setText(QStringLiteral("pw"));
        w.enterButton()->click();
        // Switched back before the checks, because a failing ASSERT leaves the test at once and
        // would otherwise leave English mode on for the tests after it.
        setEnglishMode(false);
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].kind, u'W');
        EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("使用者權限資料讀取失敗"));
        // The password was accepted before the load failed, so an empty user here shows that the
        // user is not set ahead of the rights.
        EXPECT_TRUE(env._xnowuser.isEmpty());
        w.abandonButton()->click();
    }
}

// Enter in the user-id box goes on to the password; only Enter in the
// password box (or the button) tries the login.
TEST_P(LoginTest, EnterInTheUserBoxMovesToThePassword)
{
    addUser(QStringLiteral("admin"), QStringLiteral("pw"));
    addRight(QStringLiteral("admin"), QStringLiteral("01-01"), QStringLiteral("1111111111"));
    LoginCheck check(*database, env);
    check.hashIterations = kTestIterations;
    // Hides the fixture's member of the same name; the counts below come from this one.
    ScopedScriptedMessages boxes;
    GetPass w(check, env);
    w.show();
    // Keyboard focus belongs to the active window, so without this the hasFocus checks would fail.
    QApplication::setActiveWindow(&w);
    w.userBox()->setFocus();
    QTest::keyClicks(w.userBox(), QStringLiteral("admin"));
    QTest::keyClick(w.userBox(), Qt::Key_Return);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.passwordBox()->hasFocus());
    // The keypad's Enter is a different key code from Return and has to behave the same. It is
    // sent to the user box directly, although the focus has already moved on.
    QTest::keyClick(w.userBox(), Qt::Key_Enter);
    EXPECT_TRUE(boxes.shown().isEmpty());

    QTest::keyClicks(w.passwordBox(), QStringLiteral("wrong"));
    QTest::keyClick(w.passwordBox(), Qt::Key_Return);
    ASSERT_EQ(boxes.shown().size(), 1);
    // After a refusal the focus goes back to the user id, since either entry may be the wrong one.
    EXPECT_TRUE(w.userBox()->hasFocus());

    // Back to the password, which keeps its text but is replaced by what is typed.
    QTest::keyClick(w.userBox(), Qt::Key_Return);
    EXPECT_EQ(w.passwordBox()->text(), QStringLiteral("wrong"));
    // Typing over the kept text works because it replaces the old entry. Were it appended, the box
    // would hold "wrongpw" and the next Return would bring a second message.
    QTest::keyClicks(w.passwordBox(), QStringLiteral("pw"));
    QTest::keyClick(w.passwordBox(), Qt::Key_Return);
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// Runs each LoginTest case once per back end; the lambda gives the runs readable name endings
// instead of index numbers.
INSTANTIATE_TEST_SUITE_P(Backends, LoginTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return info.param == Backend::Sqlite ? "Sqlite" : "Postgres"; });

TEST(LoginRules, UserCodeAndRightsPair)
{
    // Outer blanks go and inner ones stay: "ab c" is 4 characters and gets 16 blanks to reach 20.
    // Longer input is cut to its first 20 characters.
    EXPECT_EQ(LoginCheck::userCode(u"  ab c  "), QStringLiteral("ab c") + QString(16, u' '));
    EXPECT_EQ(LoginCheck::userCode(u"123456789012345678901234"), QStringLiteral("12345678901234567890"));

    // Two digits, any separator, two digits. The pad runs from 1 to 60, so 61 is refused, and both
    // halves must be above 0. "01-1" is too short and "0a" is not a number.
    struct Case {
        const char16_t *funno;
        bool ok;
        int pad, row;
    } cases[] = {{u"06?09", true, 6, 9}, {u"12-01", true, 12, 1}, {u"60-99", true, 60, 99},
                 {u"61-01", false, 0, 0}, {u"00-05", false, 0, 0}, {u"01-00", false, 0, 0},
                 {u"0a-01", false, 0, 0}, {u"01-1", false, 0, 0}, {u"", false, 0, 0}};
    for (const Case &c : cases) {
        int pad = 0, row = 0;
        EXPECT_EQ(LoginCheck::rightsPair(QString::fromUtf16(c.funno), &pad, &row), c.ok) << QString::fromUtf16(c.funno).toStdString();
        // The outputs are compared for accepted numbers alone; a refused one makes no promise
        // about them.
        if (c.ok) {
            EXPECT_EQ(pad, c.pad);
            EXPECT_EQ(row, c.row);
        }
    }
}

TEST(LoginRules, CaptionOfTheWindow)
{
    // Every part of the date and time is zero-padded, so 5 March 14:02:07 gives 20240305-14:02:07.
    // The station and user text follows the "#" as it was passed in.
    EXPECT_EQ(GetPass::captionText(QDateTime(QDate(2024, 3, 5), QTime(14, 2, 7)), QStringLiteral("PC01 mary")),
              QStringLiteral("系統登入處理          [20240305-14:02:07]#PC01 mary"));
}

} // namespace
