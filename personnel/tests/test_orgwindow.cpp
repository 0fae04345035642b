// The organisation window deptorg with its query, browse and report, driven
// offscreen on both back ends, and the organisation rules.
#include "database/session.h"
#include "output/cursorrows.h"
#include "personnel/orgrules.h"
#include "personnel/orgwindow.h"
#include "personnel/tests/orgfixture.h"
#include "personnel/tests/reportpdf.h"
#include "testsupport/testenv.h"
#include "ui/families.h"
#include "ui/selectionwindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;
using namespace Qt::StringLiterals;
using qevra::test::whenModal;
using qevra::ui::test::UiEnv;

namespace {

// Seeds six departments on four levels and three units built from them. The units go in as B200,
// A100, C300, so a test that finds A100 first relies on the order of orgno and not on the order of
// insertion. C300 has a header and no lines, which the report test needs.
class OrgWindow : public OrgTables {
protected:
    void seed() override
    {
        dept("A100", "總經理室", 1);
        dept("B200", "人事部", 2);
        dept("B210", "薪資課", 3);
        dept("B211", "薪資股", 4);
        dept("C300", "業務部", 2);
        dept("C310", "北區", 3);
        insert("DEPTORG", {{"orgno", "B200"}, {"orgname", QStringLiteral("人事部")}, {"deptleve", num(2)},
                           {"datadate", QDate(2026, 1, 5)}});
        insert("DORGITEM", {{"orgno", "B200"}, {"line_no", num(1)}, {"deptno", "B210"}, {"remark", QStringLiteral("課")}});
        insert("DEPTORG", {{"orgno", "A100"}, {"orgname", QStringLiteral("總經理室")}, {"deptleve", num(1)},
                           {"datadate", QDate(2026, 1, 4)}});
        insert("DORGITEM", {{"orgno", "A100"}, {"line_no", num(1)}, {"deptno", "B200"}});
        insert("DORGITEM", {{"orgno", "A100"}, {"line_no", num(2)}, {"deptno", "C300"}});
        insert("DEPTORG", {{"orgno", "C300"}, {"orgname", QStringLiteral("業務部")}, {"deptleve", num(2)},
                           {"datadate", QDate(2026, 1, 6)}});   // no lines
    }
    // Returns a window that the test must end with release(); a test that stops at a failed ASSERT
    // does not get that far.
    DeptOrgWindow *open()
    {
        auto *w = new DeptOrgWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(1, 5));
        return w;
    }
    // Reads the saved lines of one unit as "number|department", such as "1|B200". It queries the
    // database and not the window's cursor, so edits that have not been saved do not show up here.
    QStringList lines(const char *orgno)
    {
        auto c = db->query(QStringLiteral("SELECT line_no, deptno FROM \"DORGITEM\" WHERE orgno = ? ORDER BY line_no"),
                           {QString::fromLatin1(orgno)});
        QStringList out;
        for (c->first(); !c->eof(); c->skip(1))
            out << QString::number(Decimal::fromVariant(c->value(0)).toDouble()) + u'|' + c->value(1).toString().trimmed();
        return out;
    }
};

} // namespace

// A member is accepted if its level number is greater than that of the unit. B200 is on level 2,
// so B211 on level 4 passes and C300, also on level 2, is refused.
TEST_P(OrgWindow, MembersMustLieDeeperThanTheUnit)
{
    UiEnv ui;
    connectWindows();
    DeptOrgWindow *w = open();
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("部門組織結構管理系統"));
    w->fpointer1->topClick();
    ASSERT_EQ(w->records()->currentKey().trimmed(), QStringLiteral("A100"));
    w->fpointer1->nextClick();
    ASSERT_EQ(w->records()->currentKey().trimmed(), QStringLiteral("B200"));   // level 2
    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    // cellValid is a callback that can be empty, so it is checked before the calls below use it.
    ASSERT_TRUE(w->xbrowse1->cellValid);
    EXPECT_TRUE(w->xbrowse1->cellValid(1, 2, u"B211"_s));   // level 4
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_FALSE(w->xbrowse1->cellValid(1, 2, u"C300"_s));  // level 2
    EXPECT_EQ(ui.messages().last(), QStringLiteral("無此部門代號，請重新輸入"));
    EXPECT_FALSE(w->xbrowse1->cellValid(1, 2, u"Z999"_s));  // no such department
    EXPECT_TRUE(w->xbrowse1->cellValid(1, 2, QString()));   // a blank cell passes

    // The member cell lists the departments deeper than the unit beginning with its text.
    db::Cursor *items = w->records()->item(0);
    items->first();
    // The text B2 matches B200, B210 and B211. B200 is on the unit's own level 2 and drops out,
    // which leaves two rows in the list.
    items->setValue(u"deptno", u"B2"_s);
    // The handler must be registered before chooseMember(), which opens the list as a modal
    // window; the choice has to be made from inside it.
    whenModal<ui::BrowseWindow>([](ui::BrowseWindow *b) {
        QAbstractItemModel *m = b->Showgrid1->Grid1->model();
        QStringList listed;
        for (int r = 0; r < m->rowCount(); ++r)
            listed << m->index(r, 0).data().toString().trimmed();
        EXPECT_EQ(listed, (QStringList{u"B210"_s, u"B211"_s}));
        // Row 1 of the list is B211. Accepting it must fill both the number and the name of the
        // item row, replacing the typed B2.
        b->Showgrid1->Grid1->setCurrentIndex(m->index(1, 0));
        b->Showgrid1->Command1->click();
    });
    w->chooseMember();
    items->first();
    EXPECT_EQ(items->text(u"deptno").trimmed(), QStringLiteral("B211"));
    EXPECT_EQ(items->text(u"deptname").trimmed(), QStringLiteral("薪資股"));
    EXPECT_EQ(w->session()->aliases().size(), 3);   // the list is closed again
    w->cmdmenu1->abortbtn->click();
    w->release();
}

TEST_P(OrgWindow, NewUnitTakesItsDepartmentAndADuplicateIsRefused)
{
    UiEnv ui;
    connectWindows();
    DeptOrgWindow *w = open();
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    // In a new record the key check looks for an existing unit, not for a department. B200 already
    // has a DEPTORG row and is refused, while Z900 passes although DEPT does not know it.
    w->fgetkey1->setValue(u"B200"_s);
    EXPECT_FALSE(w->fgetkey1->Text1->valid());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("此編號已存在檔內"));

    w->fgetkey1->setValue(u"Z900"_s);   // no department of that number
    EXPECT_TRUE(w->fgetkey1->Text1->valid());
    // valid() judges the number; the name and the level arrive with unitEntered(). For an unknown
    // department they become blank and 0, so that a level 1 department such as A100 can still be a
    // member.
    w->unitEntered();
    EXPECT_EQ(w->getkey1->value().trimmed(), QString());
    EXPECT_EQ(Decimal::fromVariant(w->records()->main()->value(u"deptleve")), Decimal(0));
    EXPECT_TRUE(w->xbrowse1->cellValid(1, 2, u"A100"_s));   // level 1 is deeper than 0

    w->fgetkey1->setValue(u"C310"_s);
    w->unitEntered();
    EXPECT_EQ(w->getkey1->value().trimmed(), QStringLiteral("北區"));
    EXPECT_EQ(Decimal::fromVariant(w->records()->main()->value(u"deptleve")), Decimal(3));
    w->cmdmenu1->savebtn->click();
    // The rows are sorted by orgno and C310 follows C300, so the new unit is the last one. Its
    // name and level are the ones taken from the department.
    EXPECT_EQ(rows("DEPTORG", {u"orgno"_s, u"orgname"_s, u"deptleve"_s}, "orgno").last(), QStringLiteral("C310|北區|3"));
    w->release();
}

TEST_P(OrgWindow, SaveDropsUnnumberedAndBlankLinesAndRenumbersInTheirOrder)
{
    UiEnv ui;
    connectWindows();
    ui.flag(113, "1");   // no "continue?" question after the save
    DeptOrgWindow *w = open();
    ASSERT_TRUE(w->records()->findKey(u"A100"_s));
    // The item rows are queried again after the move to A100, so that the count of two below
    // belongs to this unit.
    w->records()->requeryItems();
    w->refresh();
    w->cmdmenu1->editbtn->click();
    db::Cursor *items = w->records()->item(0);
    ASSERT_EQ(items->rowCount(), 2);
    // A blank line inserted with the grid's command carries a number, and no department.
    w->xbrowse1->Grid1->setCurrentIndex(w->xbrowse1->Grid1->model()->index(0, 1));
    w->xbrowse1->insertLine();
    ASSERT_EQ(items->rowCount(), 3);
    items->goTo(1);
    EXPECT_EQ(Decimal::fromVariant(items->value(u"line_no")), Decimal(2));
    EXPECT_EQ(items->text(u"deptno"), QString());
    items->goTo(2);
    items->setValue(u"line_no", num(5));   // C300 becomes 5
    // The clerk stays in the department column: new lines are not numbered on the way.
    w->xbrowse1->Grid1->setCurrentIndex(w->xbrowse1->Grid1->model()->index(2, 1));
    w->xbrowse1->appendLine();           // 3: B211
    items->last();
    items->setValue(u"line_no", num(3));
    items->setValue(u"deptno", u"B211"_s);
    w->xbrowse1->appendLine();           // never numbered: dropped
    items->last();
    items->setValue(u"deptno", u"C310"_s);
    w->xbrowse1->appendLine();           // numbered, no department: dropped too
    items->last();
    items->setValue(u"line_no", num(4));
    // Before the save the rows read 1 B200, 2 blank, 5 C300, 3 B211, unnumbered C310 and 4 blank.
    // Without the three incomplete ones and sorted by number, 1, 3 and 5 remain, and they are
    // stored as 1, 2 and 3.
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u" / "_s).toStdString();
    EXPECT_EQ(lines("A100"), (QStringList{u"1|B200"_s, u"2|B211"_s, u"3|C300"_s}));
    // The saved lines carry the date of their unit, 2026-01-04. The seeded lines had no datadate,
    // so the count of three shows that the save stamps old and new lines alike.
    auto stamped = db->query(QStringLiteral("SELECT COUNT(*) FROM \"DORGITEM\" WHERE orgno = 'A100' AND datadate = ?"),
                             {u"20260104"_s});
    ASSERT_TRUE(stamped);
    EXPECT_EQ(stamped->value(0).toInt(), 3);
    w->release();
}

TEST_P(OrgWindow, AFailedSaveKeepsTheEditsAndSavesAfterwards)
{
    UiEnv ui;
    connectWindows();
    ui.flag(113, "1");
    DeptOrgWindow *w = open();
    // The edit falls on A100, the unit the window stands on after opening, as the checks on the
    // saved rows further down show.
    w->cmdmenu1->editbtn->click();
    w->getkey1->setValue(QStringLiteral("總管理處"));
    db::Cursor *items = w->records()->item(0);
    w->xbrowse1->appendLine();
    items->last();
    items->setValue(u"line_no", num(3));
    items->setValue(u"deptno", u"C310"_s);
    // The refusal strikes the item table, so the save breaks off at the lines. The stored lines
    // must then still be the old two, even if the save had already begun to replace them.
    refuseInserts("DORGITEM");
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 3);
    EXPECT_EQ(lines("A100"), (QStringList{u"1|B200"_s, u"2|C300"_s}));
    // The failed save leaves the window in edit mode, with the new name and the third row in
    // place. The second save below must therefore succeed without anything being typed again.
    EXPECT_EQ(w->getkey1->value().trimmed(), QStringLiteral("總管理處"));
    ASSERT_EQ(items->rowCount(), 3);
    allowInserts("DORGITEM");
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u" / "_s).toStdString();
    EXPECT_EQ(lines("A100"), (QStringList{u"1|B200"_s, u"2|C300"_s, u"3|C310"_s}));
    EXPECT_EQ(rows("DEPTORG", {u"orgno"_s, u"orgname"_s}, "orgno").first(), QStringLiteral("A100|總管理處"));
    w->release();
}

TEST_P(OrgWindow, QueryAndBrowseMoveToTheChosenUnit)
{
    UiEnv ui;
    connectWindows();
    DeptOrgWindow *w = open();
    // The handler is set up before the click on seabtn, because the query runs as a modal window
    // inside that click.
    whenModal<ui::QueryWindow>([](ui::QueryWindow *q) {
        EXPECT_EQ(q->windowTitle(), QStringLiteral("部門組織結構查詢"));
        auto *box = q->findChild<ui::FGetKey *>(QStringLiteral("fgetkey1"));
        ASSERT_TRUE(box);
        box->setValue(u"ZZZ"_s);
        // The query turns the check of a new record around: here a number without a unit is
        // refused, and an existing one such as C300 is accepted.
        EXPECT_FALSE(box->Text1->valid());   // not a unit
        box->setValue(u"C300"_s);
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->records()->currentKey().trimmed(), QStringLiteral("C300"));
    // cOrgno is padded to ten characters, here C300 and six blanks. Code that compares it has to
    // trim it or pad the other side.
    EXPECT_EQ(run().value(u"cOrgno").toString(), QStringLiteral("C300      "));

    // The browse sorts dates by value in the month/day/year mode.
    ui.flag(31, "1");
    // With this date C300 is the oldest unit. Compared as month/day/year text, 12/31/2025 would
    // come after 01/04/2026 and C300 would be last; compared by value it comes first.
    db->exec(QStringLiteral("UPDATE \"DEPTORG\" SET datadate = '20251231' WHERE orgno = 'C300'"));
    whenModal<ui::SortedBrowseWindow>([](ui::SortedBrowseWindow *b) {
        EXPECT_EQ(b->sortlist->count(), 4);
        b->sortBy(3);
        QAbstractItemModel *m = b->Showgrid1->Grid1->model();
        QStringList order;
        for (int r = 0; r < m->rowCount(); ++r)
            order << m->index(r, 0).data().toString().trimmed();
        EXPECT_EQ(order, (QStringList{u"C300"_s, u"A100"_s, u"B200"_s}));
        b->Showgrid1->Grid1->setCurrentIndex(m->index(2, 0));
        b->Showgrid1->Command1->click();
    });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(w->records()->currentKey().trimmed(), QStringLiteral("B200"));
    // The item rows must move with the header. B200 has the single line B210, whereas A100 would
    // show two rows and C300 none.
    EXPECT_EQ(w->records()->item(0)->rowCount(), 1);
    EXPECT_EQ(run().value(u"cOrgno").toString().trimmed(), QStringLiteral("B200"));
    whenModal<ui::SortedBrowseWindow>([](ui::SortedBrowseWindow *b) { b->Showgrid1->Command2->click(); });
    w->fpointer1->browbtn->click();   // cancelled: nothing moves, cOrgno stays blank
    EXPECT_EQ(w->records()->currentKey().trimmed(), QStringLiteral("B200"));
    EXPECT_EQ(run().value(u"cOrgno").toString(), QString(10, u' '));
    w->release();
}

TEST_P(OrgWindow, ReportListsSmallerLevelsFirstAndLeavesOutUnitsWithoutLines)
{
    UiEnv ui;
    connectWindows();
    // The counter is reset so that statements from seeding and connecting do not count towards the
    // single read expected below.
    db->resetStatements();
    auto rowsRead = orgReportRows(*db, QString(), u"ZZZ"_s);
    EXPECT_EQ(db->statements().total(), 1);   // one read for every unit of the range
    ASSERT_TRUE(rowsRead) << db->lastError().toStdString();
    QStringList got;
    for (rowsRead->first(); !rowsRead->eof(); rowsRead->skip(1))
        got << rowsRead->text(u"orgno").trimmed() + u'|' + rowsRead->text(u"deptno").trimmed() + u'|'
                   + rowsRead->text(u"deptname").trimmed() + u'|' + rowsRead->text(u"orgname").trimmed();
    // Level 1 puts A100 with its two lines before B200 on level 2. C300 is missing as a unit
    // because it has no lines, yet it appears as a member of A100.
    EXPECT_EQ(got, (QStringList{u"A100|B200|人事部|總經理室"_s, u"A100|C300|業務部|總經理室"_s, u"B200|B210|薪資課|人事部"_s}));
    // The bounds are compared as text: B200 lies between B and B9, while A100 and C300 fall
    // outside. One row remains, the line B210.
    auto narrow = orgReportRows(*db, u"B"_s, u"B9"_s);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->rowCount(), 1);

    // The built-in layout renders the work table.
    if (const auto out = renderedReportText(u"rpdeptorg"_s, *rowsRead, {{QStringLiteral("nTotpage"), 1}})) {
        EXPECT_TRUE(out->contains(QStringLiteral("部門組織結構表"))) << out->toStdString();
        // Checks the order on the page: the name of unit A100 must come before the member of B200.
        // This runs when a rendered text is available; without one the test ends after the row
        // checks.
        EXPECT_LT(out->indexOf(QStringLiteral("總經理室")), out->indexOf(QStringLiteral("薪資課")));
    }
}

TEST_P(OrgWindow, PrintTakesTheRightsOfTheOrganisationWindow)
{
    UiEnv ui;
    connectWindows();
    ui.flag(40, "1");
    DeptOrgWindow *w = open();
    // The string has a single 0, in sixth place. The report window has to arrive with the same
    // string and with its exportbtn hidden.
    w->puserright = QStringLiteral("1111101111");
    whenModal<output::ReportWindow>([](output::ReportWindow *p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("部門組織結構資料查詢"));
        EXPECT_EQ(p->puserright, QStringLiteral("1111101111"));
        EXPECT_TRUE(p->printBar()->button(QStringLiteral("exportbtn"))->isHidden());
        auto *range = qobject_cast<output::PChoiceW *>(p->input(QStringLiteral("org")));
        // EXPECT with an if is used here because a failing ASSERT would leave the handler early,
        // and p->release() below would not be reached to end the modal run.
        EXPECT_TRUE(range);
        if (range) {
            // The range starts out on the first and the last existing unit, A100 and C300, without
            // any input.
            EXPECT_EQ(range->xbeginno->text().trimmed(), QStringLiteral("A100"));
            EXPECT_EQ(range->xendno->text().trimmed(), QStringLiteral("C300"));
        }
        p->release();
    });
    // The call hands over no rights. Passing cmdmenu1 is the one link to the open window whose
    // puserright the report has to take.
    ui::WindowRegistry::instance().openModal(QStringLiteral("pdeptorg"), {}, w->cmdmenu1);
    w->release();
}

// TEST_P only defines the cases; this line instantiates them, once for each back end.
QEVRA_UI_BOTH_BACKENDS(OrgWindow);
