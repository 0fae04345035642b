// The talent pool window intview and the number window getint, offscreen on
// both back ends: numbering from the counter across stations, typed numbers,
// the save's lines, a failed save, query, browse and undo.
#include "database/docno.h"
#include "database/session.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "talent/intviewwindow.h"
#include "talent/tests/talentfixture.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"

#include <QTest>

using namespace qevra;
using namespace qevra::talent;
using namespace qevra::talent::test;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

// Runs the talent window against a second station on the same database, then the small number
// window by itself. A serial number is proposed when an addition starts and settled at the save,
// which also gives the header's number and date to the four line tables. The tests check the
// screen, the stored rows and the counter after each step, since a failed save must keep the edits
// and leave the tables alone. Query and browser hand their choice back through the run value
// cTradeno, while the number window answers in pkeyvalue.
class TalentPool : public TalentStore {
protected:
    static void typeKey(TalentWindow *w, const QString &text) { type(w->fgetkey1, text); }
    // The value is the last number given out, so T00041 makes T00042 the next.
    void counter(const char *last) { insert("SEQNO", {{"intvseqno", QString::fromLatin1(last)}}); }
};

TEST_P(TalentPool, SerialNumberShownAtAddTakenAtSaveAfterAnotherStation)
{
    UiEnv ui;
    counter("T00041");
    talent("T00001", {{"salesname", u"舊人才"_s}});
    TalentWindow *w = openTalents(ui, "0");
    ASSERT_FALSE(w->isReleased()) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(w->windowTitle(), u"人才基本資料建立系統"_s);
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"T00042"_s);
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    EXPECT_TRUE(w->address1Button->isEnabled());
    EXPECT_EQ(counterValue(), u"T00041"_s);   // shown, not taken

    // Another station takes T00042 and stores its talent first.
    db::Database *other = station();
    ASSERT_TRUE(other);
    // The other station takes its number from the counter as a real save would, so the T00042 on
    // this screen is out of date before the save.
    ASSERT_EQ(db::getbotno(*other, u"SEQNO", u"intvseqno", u"T", u"1"), std::optional<QString>(u"T00042"_s));
    ASSERT_GT(other->insertRow(u"INTVIEW", {{"tradeno", "T00042"}, {"salesname", u"別站"_s}}), 0);

    type(w->salesname, u"王小明"_s);
    type(w->datadate, run().dateText(QDate(2026, 3, 1)));
    line(w->records()->item(0), {{"line_no", num(1)}, {"befcom", u"前公司"_s}});
    line(w->records()->item(1), {{"line_no", num(1)}, {"famname", u"王大明"_s}});
    line(w->records()->item(1), {{"famname", u"無號"_s}});   // line 0: dropped
    line(w->records()->item(2), {{"line_no", num(1)}, {"tkind", u"電腦"_s}});
    line(w->records()->item(3), {{"line_no", num(1)}, {"dockind", u"學歷"_s}});
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    // The save asks the counter again instead of trusting the number on screen: T00042 is gone, so
    // the talent becomes T00043.
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"T00043"_s);
    EXPECT_EQ(field("INTVIEW", "salesname", "T00043"), u"王小明"_s);
    EXPECT_EQ(field("INTVIEW", "salesname", "T00042"), u"別站"_s);
    EXPECT_EQ(counterValue(), u"T00043"_s);
    // The lines were entered without number or date, so both come from the header. The one row in
    // INTFAM also shows that the line without a number was not stored.
    for (const char *t : {"INTCOM", "INTFAM", "INTRAN", "INTDOC"})
        EXPECT_EQ(count(t, "tradeno = ? AND datadate = ?", {u"T00043"_s, u"20260301"_s}), 1) << t;
    EXPECT_FALSE(w->address1Button->isEnabled());
    done(w);
}

TEST_P(TalentPool, SerialNumberSkipsOneATypedTalentHolds)
{
    UiEnv ui;
    counter("T00041");
    talent("T00042");
    talent("T00043");
    TalentWindow *w = openTalents(ui, "0");
    w->cmdmenu1->newbtn->click();
    // The counter alone would give T00042; that and T00043 are held by talents, so the proposal
    // moves on to T00044.
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"T00044"_s);
    type(w->salesname, u"新人"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(field("INTVIEW", "salesname", "T00044"), u"新人"_s) << ui.messages().join(u'|').toStdString();
    // The counter jumps over the held numbers to the one really used, so the next addition does
    // not have to pass them again.
    EXPECT_EQ(counterValue(), u"T00044"_s);
    done(w);
}

TEST_P(TalentPool, TypedNumbersLeaveTheCounterAndRefuseBlankAndTakenOnes)
{
    UiEnv ui;
    counter("T00041");
    talent("X001");
    TalentWindow *w = openTalents(ui, "1");
    w->cmdmenu1->newbtn->click();
    EXPECT_TRUE(w->fgetkey1->isEnabled());
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"T00042"_s);   // proposed only
    // Blank: refused, the edits kept.
    typeKey(w, QString());
    type(w->salesname, u"空號"_s);
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_TRUE(ui.messages().join(u'|').contains(u"人才編號不可空白"_s)) << ui.messages().join(u'|').toStdString();
    // The one row is X001 from the start of the test.
    EXPECT_EQ(count("INTVIEW"), 1);
    // A number another station stores meanwhile: refused inside the save.
    typeKey(w, u"X002"_s);
    // X002 is stored after it was typed here, so a check made when the box was left cannot see it;
    // the save has to look again.
    ASSERT_GT(station()->insertRow(u"INTVIEW", {{"tradeno", "X002"}}), 0);
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_TRUE(ui.messages().join(u'|').contains(u"此編號已存在檔內"_s)) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(w->salesname->value(), u"空號"_s);
    // The proposal kept as typed is stored as it stands; the counter stays.
    typeKey(w, u"T00042"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(field("INTVIEW", "salesname", "T00042"), u"空號"_s);
    EXPECT_EQ(counterValue(), u"T00041"_s);
    done(w);
}

TEST_P(TalentPool, EditRestampsEveryLineAndAFailedSaveKeepsTheEdits)
{
    UiEnv ui;
    talent("T00001", {{"salesname", u"舊名"_s}, {"datadate", QDate(2025, 1, 1)}});
    // The lines start with the old date, so a new date on them later can only come from the save.
    for (const char *t : {"INTCOM", "INTFAM", "INTRAN", "INTDOC"})
        insert(t, {{"tradeno", "T00001"}, {"line_no", num(1)}, {"datadate", QDate(2025, 1, 1)}});
    TalentWindow *w = openTalents(ui, "0");
    ASSERT_EQ(w->records()->currentKey().trimmed(), u"T00001"_s);
    w->cmdmenu1->editbtn->click();
    type(w->salesname, u"新名"_s);
    type(w->datadate, run().dateText(QDate(2026, 5, 2)));
    // The new line carries no date and joins the stored one; both have to end up with the header's
    // new date.
    line(w->records()->item(1), {{"line_no", num(2)}, {"famname", u"甲"_s}});
    // The family lines cannot be written.
    ASSERT_TRUE(station()->exec(u"ALTER TABLE \"INTFAM\" RENAME TO \"INTFAM_AWAY\""_s));
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    // The table comes back before the checks, and the later save needs it.
    ASSERT_TRUE(db->exec(u"ALTER TABLE \"INTFAM_AWAY\" RENAME TO \"INTFAM\""_s));
    // Here the 0 is third, the place of item(1), the family lines.
    EXPECT_TRUE(ui.messages().contains(u"存檔不成功!請檢查及重新輸入!(11011111111)"_s))
        << ui.messages().join(u'|').toStdString();
    // The other digits are 1, yet the header still has its old name: one failed table undoes the
    // whole save.
    EXPECT_EQ(field("INTVIEW", "salesname", "T00001"), u"舊名"_s);
    EXPECT_EQ(w->pcondflag(), 3);
    EXPECT_EQ(w->salesname->value(), u"新名"_s);
    EXPECT_EQ(w->records()->item(1)->rowCount(), 2);
    // Nothing is typed again; the kept edits are enough for the second save to succeed.
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(field("INTVIEW", "salesname", "T00001"), u"新名"_s);
    // These lines were not touched on screen and still get the new date.
    for (const char *t : {"INTCOM", "INTRAN", "INTDOC"})
        EXPECT_EQ(count(t, "datadate = ?", {u"20260502"_s}), 1) << t;
    EXPECT_EQ(count("INTFAM", "datadate = ?", {u"20260502"_s}), 2);
    done(w);
}

TEST_P(TalentPool, UndoQueryBrowseAndDelete)
{
    UiEnv ui;
    counter("T00002");
    talent("T00001", {{"salesname", u"甲"_s}});
    talent("T00002", {{"salesname", u"乙"_s}});
    insert("INTCOM", {{"tradeno", "T00002"}, {"line_no", num(1)}});
    // Query and browse hand back a number through cTradeno.
    ui.registerWindow(u"intvfmt"_s, [](const ui::OpenRequest &) -> ui::StdForms * {
        run().setPublic(u"cTradeno"_s, u"T00002    "_s);
        return new ui::test::AnsweringWindow(u"T00002"_s, nullptr);
    });
    QString browsed;
    ui.registerWindow(u"lookintvbrs"_s, [&browsed](const ui::OpenRequest &r) -> ui::StdForms * {
        browsed = r.args.value(0).toString();
        // T09999 has no talent, so the window has to fall back to the first record instead of
        // showing an empty one.
        run().setPublic(u"cTradeno"_s, u"T09999    "_s);   // no such talent: the first
        return new ui::test::AnsweringWindow(u"T09999"_s, nullptr);
    });
    TalentWindow *w = openTalents(ui, "0");
    w->cmdmenu1->newbtn->click();
    w->cmdmenu1->abortbtn->click();
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_FALSE(w->address1Button->isEnabled());
    EXPECT_EQ(counterValue(), u"T00002"_s);   // undoing an addition takes no number
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"T00002"_s);
    // Moving to another talent loads its lines too: T00002 has one company line, T00001 none.
    EXPECT_EQ(w->records()->item(0)->rowCount(), 1);
    w->fpointer1->browse();
    EXPECT_FALSE(browsed.isEmpty());
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"T00001"_s);
    // The browser left the window on T00001, so the query goes back to T00002, the talent that has
    // a line to delete with it.
    w->cmdmenu1->seabtn->click();
    ui.boxes.answer(button::Yes);   // 是否確定刪除?
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(count("INTVIEW", "tradeno = ?", {u"T00002"_s}), 0) << ui.messages().join(u'|').toStdString();
    // The company line goes with its talent; left behind, it would belong to a number that can be
    // given out again.
    EXPECT_EQ(count("INTCOM"), 0);
    done(w);
}

TEST_P(TalentPool, GetintGivesTenCharactersOrNothing)
{
    UiEnv ui;
    talent("T00001");
    connectWindows();
    const struct {
        const char *typed;
        bool confirm;
        QString answer;
    } cases[] = {{"", true, QString(10, u' ')}, {"T00001", true, u"T00001    "_s}, {"T00001", false, QString()}};
    for (const auto &k : cases) {
        // Confirming pads the number to ten characters, so a blank box gives ten blanks. Cancel
        // gives an empty string even with a number typed, which lets the caller tell the two
        // apart.
        TalentNumberWindow w;
        w.setSession(nullptr);
        w.openWindow(ui::StdForms::OpenArgs::other());
        w.fgetkey1->Text1->setText(QString::fromLatin1(k.typed));
        (k.confirm ? w.okbtn : w.cancelbtn)->click();
        EXPECT_EQ(w.pkeyvalue, k.answer) << k.typed << " " << k.confirm;
    }
}

// The box starts as ten blanks: what the clerk types takes their place,
// typed at once, after a click into the box, or after part of a number.
TEST_P(TalentPool, GetintTakesTheNumberTyped)
{
    UiEnv ui;
    talent("T000000001");
    connectWindows();
    const struct {
        bool click;
        const char *first, *then, *answer;
    } cases[] = {{false, "T000000001", "", "T000000001"},
                 {true, "T000000001", "", "T000000001"},
                 {false, "T0000", "00001", "T000000001"},
                 {false, "T000000001", "9", "T000000001"}};   // past the width: nothing more
    for (const auto &k : cases) {
        // Names the case in a failure message, as the loop runs the same checks for all four.
        SCOPED_TRACE(std::string(k.first) + k.then);
        TalentNumberWindow w;
        w.setSession(nullptr);
        w.openWindow(ui::StdForms::OpenArgs::other());
        QLineEdit *box = w.fgetkey1->Text1;
        if (k.click)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
        // Real key events are needed here, because setText would replace the ten blanks by itself
        // and hide whether typing does. If the blanks stayed, they would fill the box and leave no
        // room for the number.
        QTest::keyClicks(box, QString::fromLatin1(k.first));
        // An empty string sends no keys. In the third case the second part has to follow T0000 and
        // not replace it, so the blanks give way just once.
        QTest::keyClicks(box, QString::fromLatin1(k.then));
        w.okbtn->click();
        EXPECT_EQ(w.pkeyvalue, QString::fromLatin1(k.answer));
    }
}

QEVRA_UI_BOTH_BACKENDS(TalentPool);

} // namespace
