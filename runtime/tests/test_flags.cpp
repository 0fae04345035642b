/*
 * Checks the flag strings of a run, the rights that flag 40 switches on, two lookups of live
 * widgets by name, and the report of changed flags. The fixture starts a run over an empty folder;
 * tests write to the strings in env directly or through setNmark, and the functions under test
 * find that run without being passed it. Positions count from 1 in CP950 bytes, so a Chinese
 * character fills two. The change report needs its calls in order: INIT takes a snapshot, then
 * COMP compares the present strings with it.
 */
#include "runtime/flags.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qevra;

namespace {

// A started run over an empty installation: fresh flag strings.
struct FlagsTest : ::testing::Test {
    FlagsTest() : env(Installation(test::freshDir(QStringLiteral("flags")))) { env.Init(1); }
    // Declared ahead of env, so it is built first and destroyed last and is in place for the whole
    // life of the run.
    ScopedScriptedMessages boxes;
    ScopedRunEnv env;
};

} // namespace

TEST_F(FlagsTest, FreshStringsReadAsTheirFill)
{
    EXPECT_EQ(getmark(31, 1), u" ");                 // Taiwan era
    EXPECT_EQ(get2mark(450, 1), u" ");
    EXPECT_EQ(get2mark(400, 1), u"0");
    // Position 400 is the last one filled with zeros and 401 starts the blanks, so four positions
    // from 399 straddle the border.
    EXPECT_EQ(get2mark(399, 4), u"00  ");
    EXPECT_EQ(getNmark(u"b", 498, 5), u"000");       // runs past the end: shorter
    EXPECT_EQ(getNmark(u"b", 501, 1), u"");          // starts beyond the end
    EXPECT_EQ(getNmark(u"", 40, 1), getmark(40, 1));
}

TEST_F(FlagsTest, IdsAreCaseInsensitiveAndTrimmed)
{
    env._xsysmarka = QStringLiteral("xyz");
    env._xsysmark7 = QStringLiteral("ABCDEF");
    EXPECT_EQ(getNmark(u"A", 1, 3), u"xyz");
    EXPECT_EQ(getNmark(u"a", 1, 3), u"xyz");
    EXPECT_EQ(getNmark(u" a ", 2, 2), u"yz");
    EXPECT_EQ(getNmark(u"7", 3, 2), u"CD");
    EXPECT_EQ(getNmark(u"1", 1, 1), u"");            // no string "1"
    EXPECT_EQ(getNmark(u"k", 1, 1), u"");
    EXPECT_EQ(getNmark(u"ab", 1, 1), u"");
}

TEST_F(FlagsTest, ChineseCharacterTakesTwoPositions)
{
    env._xsysmark5 = QStringLiteral("A中B");
    EXPECT_EQ(getNmark(u"5", 2, 2), u"中");
    EXPECT_EQ(getNmark(u"5", 4, 1), u"B");
    EXPECT_EQ(getNmark(u"5", 2, 1), u"");   // half a character is left out
    // completion pads by bytes: 500 bytes in all
    const QString done = completeFlagString(u"", QStringLiteral("中文"));
    // The two characters take four bytes; 496 blanks complete the 500, which makes 498 characters.
    EXPECT_EQ(done.size(), 498);
    EXPECT_EQ(getNmark(u"", 1, 0), u"");
}

TEST(FlagCompletion, RulesPerString)
{
    // A blank value of 2, 0 or c is replaced by a default containing zeros, while one with
    // content, such as 12 in 9, is padded with blanks. b and j keep their length once they hold
    // something, be it 12 or 700, where 3 is cut to 500.
    const QString zeros400(400, u'0');
    struct Case {
        const char16_t *id;
        QString stored;
        QString expected;
    } cases[] = {
        {u"", QString(520, u'x'), QString(500, u'x')},
        {u"", QString(), QString(500, u' ')},
        {u"", QStringLiteral("1"), QStringLiteral("1") + QString(499, u' ')},
        {u"2", QString(30, u' '), zeros400 + QString(100, u' ')},
        {u"0", QString(), zeros400 + QString(100, u' ')},
        {u"9", QStringLiteral("12"), QStringLiteral("12") + QString(498, u' ')},
        {u"3", QString(600, u'3'), QString(500, u'3')},
        {u"b", QString(12, u'1'), QString(12, u'1')},
        {u"j", QString(700, u'1'), QString(700, u'1')},
        {u"c", QStringLiteral("   "), QString(500, u'0')},
    };
    for (const Case &c : cases)
        EXPECT_EQ(completeFlagString(c.id, c.stored), c.expected) << QString::fromUtf16(c.id).toStdString();
}

TEST_F(FlagsTest, SetNmarkReplacesBytesAndKeepsLength)
{
    ASSERT_TRUE(setNmark(u"", 31, u"2"));
    EXPECT_EQ(getmark(31, 1), u"2");
    EXPECT_EQ(cp950::byteLength(env._xsysmark), 500);
    env._xsysmarkb = QStringLiteral("12");
    ASSERT_TRUE(setNmark(u"b", 5, u"xy"));
    // b may be shorter than the position written, so it grows to reach 5, and the gap at 3 and 4
    // fills with blanks.
    EXPECT_EQ(env._xsysmarkb, u"12  xy");
    // a double-byte character half overwritten becomes blanks, length kept
    env._xsysmark5 = QStringLiteral("A中B");
    // z overwrites byte 2; byte 3 would be left as a lone half character and turns into a blank.
    ASSERT_TRUE(setNmark(u"5", 2, u"z"));
    EXPECT_EQ(env._xsysmark5, u"Az B");
    EXPECT_FALSE(setNmark(u"1", 1, u"x"));
    EXPECT_FALSE(setNmark(u"", 0, u"x"));
}

TEST_F(FlagsTest, IsGetRight)
{
    // A leading 1 in the line grants the pair and 0 denies it, yet isgetright answers true for the
    // denial, so true means refusal.
    env._xur.set(1, 1, QStringLiteral("0111111111"));
    env._xur.set(2, 5, QStringLiteral("1111111111"));
    setNmark(u"", 40, u"0");
    EXPECT_FALSE(isgetright(1, 1));      // rights off: everything allowed
    setNmark(u"", 40, u"1");
    EXPECT_TRUE(isgetright(1, 1));
    EXPECT_FALSE(isgetright(2, 5));
    EXPECT_TRUE(isgetright(3, 3));       // no line for the pair: no right
    EXPECT_TRUE(isgetright(61, 1));      // outside the array
    env._xur.set(60, 200, QStringLiteral("0"));
    EXPECT_TRUE(isgetright(60, 200));
}

TEST_F(FlagsTest, RightsTextGrantsNothingWithoutALine)
{
    // In this text 1 grants. The third digit is 0 so that hasRight at position 3 differs between
    // rights checked and rights off, where the stored line is ignored.
    env._xur.set(2, 5, QStringLiteral("1101111111"));
    struct Case {
        const char *check;
        int pad, row;
        const char *text;
        bool third;   // position 3
    };
    const Case cases[] = {
        {"1", 2, 5, "1101111111", false},
        {"1", 3, 3, "0000000000", false},   // never filled
        {"1", 99, 1, "0000000000", false},  // outside the array
        {"0", 3, 3, "1111111111", true},    // rights off
        {"0", 2, 5, "1111111111", true},
    };
    for (const Case &c : cases) {
        setNmark(u"", 40, QString::fromLatin1(c.check));
        EXPECT_EQ(rightsText(c.pad, c.row), QString::fromLatin1(c.text)) << c.pad << "," << c.row;
        EXPECT_EQ(hasRight(c.pad, c.row, 3), c.third) << c.pad << "," << c.row;
    }
}

TEST(IsNullObj, FollowsTheWindowsLife)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("dept"));
    // Despite the name, the answer is true while the window exists. The part before the first dot
    // is matched against object names, in any case.
    EXPECT_TRUE(isnullobj(u"dept.form1.name"));
    EXPECT_TRUE(isnullobj(u"DEPT"));
    EXPECT_FALSE(isnullobj(u"sales.form1.name"));
    delete w;
    EXPECT_FALSE(isnullobj(u"dept.form1.name"));

    // a control of that name inside another window is no window
    QWidget other;
    auto *control = new QWidget(&other);
    control->setObjectName(QStringLiteral("sales"));
    EXPECT_FALSE(isnullobj(u"sales.form1.name"));
    // a window shown as a sub-window of the main window is
    QMdiArea area;
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("pay"));
    // The area wraps the form in a QMdiSubWindow, so the form has a parent just like the control
    // above and must still be told apart from it.
    area.addSubWindow(form);
    EXPECT_TRUE(isnullobj(u"pay.form1.name"));
}

TEST(IsSenabled, ReadsPropertiesBelowTheActiveForm)
{
    QWidget form;
    form.setObjectName(QStringLiteral("form1"));
    form.setProperty("pmode", 3);
    auto *page = new QWidget(&form);
    page->setObjectName(QStringLiteral("page1"));
    auto *box = new QCheckBox(page);
    box->setObjectName(QStringLiteral("check1"));
    box->setChecked(true);
    form.show();
    QApplication::setActiveWindow(&form);
    if (QApplication::activeWindow() != &form)
        GTEST_SKIP() << "the platform gives no active window";
    // A name without dots reads the form itself; two dots lead through page and control to the
    // property.
    EXPECT_EQ(isSenabled(u"pmode"), QVariant(3));
    EXPECT_EQ(isSenabled(u"page1.check1.checked"), QVariant(true));
    EXPECT_EQ(isSenabled(u"page1.enabled"), QVariant(false));        // exactly one dot
    EXPECT_EQ(isSenabled(u"page9.check1.checked"), QVariant(false)); // missing object
    EXPECT_EQ(isSenabled(u"nosuch"), QVariant(false));
}

TEST_F(FlagsTest, ChkSysMarkReportsChangedPositions)
{
    env._xsysmark = QString(500, u'0');
    EXPECT_EQ(chksysMark(u"INIT"), u"INIT");
    EXPECT_EQ(chksysMark(u"COMP"), u"");            // nothing changed, flag 107 off
    EXPECT_TRUE(boxes.shown().isEmpty());
    setNmark(u"", 31, u"1");
    // Each entry reads position:old/new. COMP does not renew the snapshot, so position 31 turns up
    // again in the next report.
    EXPECT_EQ(chksysMark(u"COMP"), u"<參 >  31:0/1,");
    setNmark(u"3", 5, u"9");
    EXPECT_EQ(chksysMark(u"COMP"), u"<參 >  31:0/1,<參3>   5:0/9,");
    EXPECT_EQ(chksysMark(u"other"), u"INIT");
}

TEST_F(FlagsTest, ChkSysMarkLengthsAndEnglishTags)
{
    env._xsysmark = QString(500, u'0');
    chksysMark(u"INIT");
    env._xsysmark.chop(1);
    // Besides the two lengths, a position the shorter string no longer has is shown as ^.
    EXPECT_EQ(chksysMark(u"COMP"), u"<參 >原長:500新長:499, 500:0/^,");
    chksysMark(u"INIT");
    setNmark(u"0", 97, u"!");                // English mode
    setNmark(u"4", 1, u"1");
    setNmark(u"2", 1, u"1");
    // Entries do not follow the order in which the flags were set, and 2 keeps its Chinese tag in
    // English mode while 4 and 0 change theirs.
    EXPECT_EQ(chksysMark(u"COMP"), u"<參2>   1:0/1,<Parameter4>   1:0/1,<Parameter0>  97:0/!,");
}

TEST_F(FlagsTest, ChkSysMarkShowsWhenFlag107IsOn)
{
    // Set before INIT, so the flag is part of the snapshot and does not itself count as a change.
    setNmark(u"", 107, u"!");
    chksysMark(u"INIT");
    EXPECT_EQ(chksysMark(u"COMP"), u"參數無異動");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, u'S');
    EXPECT_EQ(boxes.shown()[0].message, u"參數無異動");
    setNmark(u"", 31, u"2");
    EXPECT_EQ(chksysMark(u"COMP"), u"<參 >  31: /2,");
    EXPECT_EQ(boxes.shown().last().message, u"<參 >  31: /2,");
}

TEST_F(FlagsTest, ChkSysMarkShowsChineseCharacters)
{
    env._xsysmark2 = completeFlagString(u"2", QString());
    chksysMark(u"INIT");
    setNmark(u"2", 10, u"中");
    // One character replaces the zeros at bytes 10 and 11. Both positions are reported, each with
    // the whole character, since half of one cannot be shown.
    EXPECT_EQ(chksysMark(u"COMP"), u"<參2>  10:0/中,  11:0/中,");
}
