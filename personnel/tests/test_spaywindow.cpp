/*
 * Works the SPAY entry window the way a user would, by setting fields and clicking buttons, and
 * then reads the table to see what was saved. A test opens the window with its marks set, adds,
 * edits, queries or browses, and releases it at the end. Answers to boxes and handlers for modal
 * windows have to be in place before the click that brings them up, because the click does not
 * return until they are dealt with. In one test a second station changes the record in the middle
 * of an edit.
 */
#include "personnel/spaywindow.h"
#include "personnel/tests/orgfixture.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/windowdriver.h"
#include "ui/showgrid.h"

#include <QTest>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;
using qevra::ui::test::UiEnv;

namespace {

class SpayWindowTest : public OrgTables {
protected:
    void seed() override
    {
        tables({"SPAY", "SEQNO"});
        views({"SPAY_SV", "SALES_SV"});
        dept("D1", "總務", 1);
        // E001 has a name, a department and a title, the values that choosing the employee brings
        // into the window.
        insert("SALES", {{"salesno", "E001"}, {"salesname", QStringLiteral("王小明")}, {"deptno", "D1"},
                         {"posin", QStringLiteral("專員")}});
    }
    SpayWindow *open(UiEnv &ui, const char *prefix = "0")
    {
        // The marks must be set before the window opens. The prefix becomes the first character of
        // the running numbers: "0" gives 000001, a blank gives a blank and 00001.
        ui.env._xsysmark3 = completeFlagString(u"3", {});
        setNmark(u"3", 7, QString::fromLatin1(prefix));
        return openWith<SpayWindow>(ui, {}, 11, 16);
    }
    void addOne(UiEnv &ui, SpayWindow *w)
    {
        w->cmdmenu1->newbtn->click();
        ASSERT_EQ(w->pcondflag(), 1);
        w->salesno->setValue(QStringLiteral("E001"));
        // Fetches the name, department and title for the number just set, so it has to follow the
        // setValue.
        w->employeeChosen();
        w->tkindno->setValue(QStringLiteral("嘉獎"));
        // Answers the question after the save whether to go on. With No the window leaves adding,
        // and the next addOne can start with the new button again.
        ui.boxes.answer(button::No);
        w->cmdmenu1->savebtn->click();
    }
};

TEST_P(SpayWindowTest, RunningNumbersAndTheEmployeesDepartmentAndTitle)
{
    UiEnv ui;
    SpayWindow *w = open(ui);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->cmdmenu1->newbtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("000001"));
    // The running number must not be open to typing; a disabled field and a read-only one both
    // satisfy this.
    EXPECT_FALSE(w->fgetkey1->isEnabled() && !w->fgetkey1->Text1->isReadOnly());
    w->salesno->setValue(QStringLiteral("E001"));
    w->employeeChosen();
    EXPECT_EQ(w->salesname->value(), QStringLiteral("王小明"));
    EXPECT_EQ(w->pos->value(), QStringLiteral("專員"));
    EXPECT_EQ(w->dtname->value(), QStringLiteral("總務"));
    w->sdocno->setValue(QStringLiteral("人字第1號"));
    // Saves a picture of the filled window if the variable names a file; the checks do not depend
    // on it.
    if (qEnvironmentVariableIsSet("QEVRA_SHOT"))
        w->grab().save(qEnvironmentVariable("QEVRA_SHOT"));
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!是否繼續"));
    EXPECT_EQ(w->pcondflag(), 2);
    addOne(ui, w);
    EXPECT_EQ(rows("SPAY", {"tradeno", "salesno", "deptno", "pos"}, "tradeno"),
              (QStringList{QStringLiteral("000001|E001|D1|專員"), QStringLiteral("000002|E001|D1|專員")}));

    // Editing: another employee keeps the stored department and title.
    insert("SALES", {{"salesno", "E002"}, {"salesname", QStringLiteral("李四")}, {"deptno", "D9"}, {"posin", "X"}});
    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    w->salesno->setValue(QStringLiteral("E002"));
    w->employeeChosen();
    w->cmdmenu1->savebtn->click();
    // The edit falls on 000002, the record added last, which the window still shows.
    EXPECT_EQ(rows("SPAY", {"tradeno", "salesno", "deptno", "pos"}, "tradeno").last(),
              QStringLiteral("000002|E002|D1|專員"));
    w->release();
}

TEST_P(SpayWindowTest, ABlankPrefixGivesABlankAndFiveDigits)
{
    UiEnv ui;
    SpayWindow *w = open(ui, " ");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    addOne(ui, w);
    EXPECT_EQ(rows("SPAY", {"tradeno"}, "tradeno"), QStringList{QStringLiteral("00001")});
    // The list above is compared trimmed and cannot show the blank, so the value is read once more
    // as it is stored.
    auto c = db->query(QStringLiteral("SELECT \"tradeno\" FROM \"SPAY\""));
    ASSERT_TRUE(c && c->rowCount());
    EXPECT_EQ(c->value(0).toString().left(6), QStringLiteral(" 00001"));
    w->release();
}

// Another station changed the kind since this one read it: the second save
// asks, naming the kind with both values, and the preselected No keeps the
// other station's.
TEST_P(SpayWindowTest, TheSecondOfTwoEditsOfOneFieldIsAskedAbout)
{
    UiEnv ui;
    SpayWindow *w = open(ui);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    addOne(ui, w);
    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    w->tkindno->setValue(QStringLiteral("小過"));
    // Comes after the edit began and before its save. Three values are then in play: 嘉獎 as read,
    // 小過 typed here and 大功 from the other station.
    station()->exec(QStringLiteral("UPDATE \"SPAY\" SET \"tkindno\" = ? WHERE \"tradeno\" = ?"),
                    {QStringLiteral("大功"), QStringLiteral("000001")});
    ui.boxes.clear(); // no answers: each box takes its preselected button
    w->cmdmenu1->savebtn->click();
    ASSERT_FALSE(ui.boxes.shown().isEmpty());
    const ScriptedMessages::Shown &asked = ui.boxes.shown().front();
    EXPECT_TRUE(asked.message.contains(QStringLiteral(":本站 小過,其他工作站 大功"))) << asked.message.toStdString();
    EXPECT_EQ(asked.defaultButton, button::No);
    // The preselected No has thrown away this station's 小過.
    EXPECT_EQ(rows("SPAY", {"tkindno"}, "tradeno"), QStringList{QStringLiteral("大功")});
    w->release();
}

TEST_P(SpayWindowTest, QueryByNameAndBrowseWithTheNames)
{
    insert("SALES", {{"salesno", "E002"}, {"salesname", QStringLiteral("100%李四")}, {"deptno", "D1"}});
    // Three cases for the joined names: employee and department both known, a department D9 that
    // has no record, and an employee E404 who is not in SALES.
    insert("SPAY", {{"tradeno", "000001"}, {"salesno", "E001"}, {"deptno", "D1"}, {"tkindno", "A"}});
    insert("SPAY", {{"tradeno", "000002"}, {"salesno", "E002"}, {"deptno", "D9"}, {"tkindno", "B"}});
    insert("SPAY", {{"tradeno", "000003"}, {"salesno", "E404"}, {"tkindno", "B"}});
    // Contains, literally: "%" is no wildcard; a missing employee is not listed.
    auto keys = [](std::optional<db::Cursor> c) {
        QStringList out;
        for (c->first(); c && !c->eof(); c->skip(1))
            out << c->text(u"tradeno").trimmed();
        return out;
    };
    EXPECT_EQ(keys(SpayQueryWindow::rows(*db, {}, QStringLiteral("0%李"), {})), QStringList{QStringLiteral("000002")});
    EXPECT_EQ(keys(SpayQueryWindow::rows(*db, {}, QStringLiteral("%"), {})), QStringList{QStringLiteral("000002")});
    // By kind alone 000003 is listed although its employee is missing; only a search by name
    // leaves it out.
    EXPECT_EQ(keys(SpayQueryWindow::rows(*db, {}, {}, QStringLiteral("B"))),
              (QStringList{QStringLiteral("000002"), QStringLiteral("000003")}));

    UiEnv ui;
    SpayWindow *w = open(ui);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("000001"));
    // The query by name lists the rows in lookspay; the pick moves the window.
    qevra::test::whenModal<SpayQueryWindow>([](SpayQueryWindow *q) {
        q->salesname->setValue(QStringLiteral("李四"));
        qevra::test::whenModal<ui::BrowseWindow>([](ui::BrowseWindow *b) { b->Showgrid1->Command1->click(); });
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("000002"));
    EXPECT_EQ(w->salesname->value(), QStringLiteral("100%李四"));

    // The browse carries the employee and department names; sorted by employee.
    QStringList seen;
    qevra::test::whenModal<ui::SortedBrowseWindow>([&seen](ui::SortedBrowseWindow *b) {
        const QAbstractItemModel *m = b->Showgrid1->Grid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            seen << m->index(r, 2).data().toString().trimmed() + u'|' + m->index(r, 6).data().toString().trimmed();
        // The search moves to 000003 before the button picks the current row, and the window then
        // has to show that record.
        b->quickSearch(QStringLiteral("000003"));
        b->Showgrid1->Command1->click();
    });
    w->fpointer1->browbtn->click();
    // Name and department by employee number: D9 has no name to show, and E404 has neither.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("王小明|總務"), QStringLiteral("100%李四|"), QStringLiteral("|")}));
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("000003"));
    w->release();
}

QEVRA_BOTH_BACKENDS(SpayWindowTest);

} // namespace
