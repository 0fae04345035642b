// The code-table grids (dept, lictype, kind, jobgrade) and the pickers of
// their codes, driven offscreen on both back ends.
#include "personnel/codewindows.h"
#include "personnel/tests/orgfixture.h"
#include "database/session.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "runtime/installation.h"
#include "testsupport/testenv.h"

#include <QTest>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;
using namespace Qt::StringLiterals;
using qevra::test::whenModal;
using qevra::ui::test::UiEnv;

namespace {

class CodeWindows : public OrgTables {
protected:
    CodeGridWindow *open(UiEnv &ui, CodeGridSpec spec, int col, int row)
    {
        // The window takes over the spec by move. A window that fails to open shows up as
        // released, and the messages are printed to tell why. EXPECT does not stop the test, so
        // callers that go on to use the window assert the same condition again.
        auto *w = new CodeGridWindow(std::move(spec));
        w->openWindow(ui::StdForms::OpenArgs::pair(col, row));
        EXPECT_FALSE(w->isReleased()) << ui.messages().join(u" / "_s).toStdString();
        return w;
    }
    // Types a code (and a name) into a new line at the end.
    void addLine(CodeGridWindow *w, const QString &field, const QString &code, const QString &nameField = {},
                 const QString &name = {})
    {
        w->xbrowse1->appendLine();
        db::Cursor *v = w->cmdmenu1->view();
        // The cursor has to stand on the appended line before the values are set, or they would
        // overwrite another row. An empty nameField leaves the name untouched.
        v->last();
        v->setValue(field, code);
        if (!nameField.isEmpty())
            v->setValue(nameField, name);
    }
};

} // namespace

TEST_P(CodeWindows, KindRefusesADuplicateKeepsTheEditsAndNumbersInCodeOrder)
{
    UiEnv ui;
    connectWindows();
    // K2 goes in before K1, with the line numbers 7 and 3, so that both the sorting and the
    // renumbering have something to change.
    insert("KIND", {{"kindno", "K2"}, {"kindname", QStringLiteral("乙")}, {"line_no", num(7)}});
    insert("KIND", {{"kindno", "K1"}, {"kindname", QStringLiteral("甲")}, {"line_no", num(3)}});
    CodeGridWindow *w = open(ui, kindSpec(), 2, 7);
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("員工身份別建立"));
    EXPECT_FALSE(w->cmdmenu1->prnbtn->isVisible());
    EXPECT_FALSE(w->cmdmenu1->seabtn->isVisible());
    db::Cursor *v = w->cmdmenu1->view();
    ASSERT_EQ(v->rowCount(), 2);

    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    addLine(w, u"kindno"_s, u"K3"_s, u"kindname"_s, u"丙"_s);
    addLine(w, u"kindno"_s, u"K1"_s, u"kindname"_s, u"重複"_s);
    addLine(w, u"kindno"_s, QString());   // two blank rows are no duplicate
    addLine(w, u"kindno"_s, QString());
    w->cmdmenu1->savebtn->click();
    ASSERT_FALSE(ui.messages().isEmpty());
    // The message ends with the code that clashed. Two seeded rows and four added ones, less the
    // two blanks, leave the four rows expected next, while the table keeps its two.
    EXPECT_EQ(ui.messages().last(), QStringLiteral("身份別代號已重複K1"));
    EXPECT_EQ(w->pcondflag(), 3);
    EXPECT_EQ(v->rowCount(), 4);   // the blank rows went, every edit stayed
    EXPECT_EQ(count("KIND"), 2);

    // With the blanks gone, the last row is the second K1 line. Renamed to K0 it sorts first, so
    // the save must number K0 to K3 as 1 to 4; K1 goes from 3 to 2 and K2 from 7 to 3.
    v->last();
    v->setValue(u"kindno", u"K0"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!"));
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(rows("KIND", {u"kindno"_s, u"line_no"_s, u"kindname"_s}, "kindno"),
              (QStringList{u"K0|1|重複"_s, u"K1|2|甲"_s, u"K2|3|乙"_s, u"K3|4|丙"_s}));
    ASSERT_EQ(v->rowCount(), 4);   // read again in code order
    v->first();
    EXPECT_EQ(v->text(u"kindno"), QStringLiteral("K0"));

    // Every row deleted: the table is empty.
    w->cmdmenu1->editbtn->click();
    // A row marked deleted drops out of rowCount(), which is what ends this loop. Going to the
    // first row each time puts the cursor back on a row that still counts.
    while (v->rowCount() > 0) {
        v->first();
        v->markDeleted();
    }
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!"));
    EXPECT_EQ(count("KIND"), 0);
    w->release();
}

TEST_P(CodeWindows, ANarrowGridWindowKeepsItsBarsApart)
{
    UiEnv ui;
    connectWindows();
    CodeGridSpec narrow = kindSpec();
    // Only the width differs from the normal kind window, so a failure here points to the layout
    // at small widths.
    narrow.width = 60;
    CodeGridWindow *w = open(ui, narrow, 2, 7);
    ASSERT_FALSE(w->isReleased());
    // The help bar and the menu share the window as parent, so their geometries are in the same
    // coordinates and can be compared directly, also with the window's rect().
    EXPECT_FALSE(w->fhelp1->geometry().intersects(w->cmdmenu1->geometry()));
    EXPECT_TRUE(w->rect().contains(w->fhelp1->geometry()));
    EXPECT_TRUE(w->rect().contains(w->xbrowse1->geometry()));
    w->release();
}

TEST_P(CodeWindows, KindNumbersAnUnnumberedLineByItsPlaceOnEntry)
{
    UiEnv ui;
    connectWindows();
    insert("KIND", {{"kindno", "K1"}, {"line_no", num(1)}});
    CodeGridWindow *w = open(ui, kindSpec(), 2, 7);
    w->cmdmenu1->editbtn->click();
    w->xbrowse1->appendLine();
    QAbstractItemModel *m = w->xbrowse1->Grid1->model();
    // The number is given on entering the cell, so the current cell has to really move. Going by
    // way of column 1 makes the step to column 0 a change even if the new line already stood
    // there. Row 1 is the second line, hence the number 2.
    w->xbrowse1->Grid1->setCurrentIndex(m->index(1, 1));
    w->xbrowse1->Grid1->setCurrentIndex(m->index(1, 0));
    db::Cursor *v = w->cmdmenu1->view();
    v->goTo(1);
    EXPECT_EQ(Decimal::fromVariant(v->value(u"line_no")), Decimal(2));
    // Aborting must take the appended line away again, which leaves the one seeded row.
    w->cmdmenu1->abortbtn->click();
    EXPECT_EQ(v->rowCount(), 1);
    w->release();
}

TEST_P(CodeWindows, JobGradeKeepsTheHiddenRatesAndNamesADuplicate)
{
    UiEnv ui;
    connectWindows();
    // The test sets neither discrate nor dismark after this, so both must come back from the saves
    // as seeded. Four decimals in 12.3456 would show up any rounding on the way.
    insert("JOBGRADE", {{"jobno", "J1"}, {"jobgrade", QStringLiteral("一等")}, {"jobgrate", num(5)},
                        {"discrate", QVariant::fromValue(Decimal::fromString(u"12.3456"_s))}, {"dismark", 7}});
    insert("JOBGRADE", {{"jobno", "J2"}, {"jobgrade", QStringLiteral("二等")}, {"discrate", num(2)}, {"dismark", 3}});
    CodeGridWindow *w = open(ui, jobgradeSpec(), 2, 4);
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("職等資料建立"));
    db::Cursor *v = w->cmdmenu1->view();
    // The second pass starts from the rows as read again after the first save, so a value lost in
    // that reload would be written back as lost. The name ends as 一等1, from round 1.
    for (int round = 0; round < 2; ++round) {   // through any number of saves
        w->cmdmenu1->editbtn->click();
        v->first();
        v->setValue(u"jobgrade", QStringLiteral("一等%1").arg(round));
        w->cmdmenu1->savebtn->click();
        EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!"));
    }
    EXPECT_EQ(rows("JOBGRADE", {u"jobno"_s, u"jobgrade"_s, u"discrate"_s, u"dismark"_s}, "jobno"),
              (QStringList{u"J1|一等1|12.3456|7"_s, u"J2|二等|2|3"_s}));

    w->cmdmenu1->editbtn->click();
    addLine(w, u"jobno"_s, u"J2"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("職等代號已重複J2"));
    EXPECT_EQ(w->pcondflag(), 3);
    EXPECT_EQ(count("JOBGRADE"), 2);
    // The refused save leaves the window in editing, so the duplicate line is given up before the
    // window is released.
    w->cmdmenu1->abortbtn->click();
    w->release();
}

TEST_P(CodeWindows, DepartmentsSortedBlankDroppedDuplicateRefused)
{
    UiEnv ui;
    connectWindows();
    CodeGridWindow *w = open(ui, deptSpec(), 1, 1);
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("部門資料建立"));
    db::Cursor *v = w->cmdmenu1->view();
    EXPECT_EQ(v->rowCount(), 0);
    w->cmdmenu1->editbtn->click();
    w->xbrowse1->enterGrid();
    EXPECT_EQ(v->rowCount(), 1);   // an empty list gives one blank row
    v->first();
    // This fills the blank row made on entry, so the codes stand as C300, A100, blank, A100:
    // unsorted, with one line to drop and one clash.
    v->setValue(u"deptno", u"C300"_s);
    v->setValue(u"deptname", QStringLiteral("業務部"));
    addLine(w, u"deptno"_s, u"A100"_s, u"deptname"_s, u"總經理室"_s);
    // A name alone does not keep a line. Without a code it is dropped, and it is absent from the
    // saved rows below.
    addLine(w, u"deptno"_s, QString(), u"deptname"_s, u"沒有代號"_s);
    addLine(w, u"deptno"_s, u"A100"_s, u"deptname"_s, u"又一個"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("部門代號已重複A100"));
    // One clash stops the whole save: not even C300, which is unique, may have been written.
    EXPECT_EQ(count("DEPT"), 0);
    EXPECT_EQ(w->pcondflag(), 3);

    // The last row is the second A100 line, and changing its code to B200 removes the clash.
    v->last();
    v->setValue(u"deptno", u"B200"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!"));
    EXPECT_EQ(rows("DEPT", {u"deptno"_s, u"deptname"_s}, "deptno"),
              (QStringList{u"A100|總經理室"_s, u"B200|又一個"_s, u"C300|業務部"_s}));
    QStringList shown;
    // Walks the window's own cursor, because the query above sorts by deptno itself and so says
    // nothing about the order shown in the grid.
    for (v->first(); !v->eof(); v->skip(1))
        shown << v->text(u"deptno");
    EXPECT_EQ(shown, (QStringList{u"A100"_s, u"B200"_s, u"C300"_s}));
    w->release();
}

TEST_P(CodeWindows, CertificateTypeDuplicateRefusedAndAFailedWriteKeepsTheEdits)
{
    UiEnv ui;
    connectWindows();
    insert("LICTYPE", {{"licno", "L1"}, {"licname", QStringLiteral("技師")}, {"line_no", num(1)}});
    CodeGridWindow *w = open(ui, lictypeSpec(), 2, 6);
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("証照類別建立系統"));
    db::Cursor *v = w->cmdmenu1->view();
    w->cmdmenu1->editbtn->click();
    // The clash here is with a row already in the table, not between two new lines.
    addLine(w, u"licno"_s, u"L1"_s, u"licname"_s, u"再一次"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("証照代號已重複L1"));

    v->last();
    // The code is made unique first; otherwise the duplicate check would stop the save before it
    // reached the insert that is meant to fail.
    v->setValue(u"licno", u"L2"_s);
    refuseInserts("LICTYPE");
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔不成功!請重存!"));
    EXPECT_EQ(w->pcondflag(), 3);
    // After the failed write the grid must hold both lines while the table has just the seeded
    // one, so that saving again needs no retyping.
    ASSERT_EQ(v->rowCount(), 2);
    v->last();
    EXPECT_EQ(v->text(u"licname"), QStringLiteral("再一次"));
    EXPECT_EQ(count("LICTYPE"), 1);

    allowInserts("LICTYPE");
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!"));
    EXPECT_EQ(rows("LICTYPE", {u"licno"_s, u"licname"_s}, "licno"), (QStringList{u"L1|技師"_s, u"L2|再一次"_s}));
    w->release();
}

TEST_P(CodeWindows, KindRewriteSurvivesAFailedWriteAndSavesAfterIt)
{
    UiEnv ui;
    connectWindows();
    insert("KIND", {{"kindno", "K1"}, {"kindname", QStringLiteral("甲")}});
    CodeGridWindow *w = open(ui, kindSpec(), 2, 7);
    db::Cursor *v = w->cmdmenu1->view();
    w->cmdmenu1->editbtn->click();
    v->first();
    v->setValue(u"kindname", QStringLiteral("改過"));
    // Only an existing row was edited, yet refusing inserts makes the save fail: the table is
    // rewritten by inserting its rows.
    refuseInserts("KIND");
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔不成功!請重存!"));
    // The old row must still be there with its old name, so whatever the rewrite had removed
    // before the failed insert has to be put back.
    EXPECT_EQ(rows("KIND", {u"kindno"_s, u"kindname"_s}, "kindno"), (QStringList{u"K1|甲"_s}));
    ASSERT_EQ(v->rowCount(), 1);
    EXPECT_EQ(v->text(u"kindname"), QStringLiteral("改過"));
    allowInserts("KIND");
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!"));
    // K1 was seeded without a line number and gets 1 from the rewrite.
    EXPECT_EQ(rows("KIND", {u"kindno"_s, u"line_no"_s, u"kindname"_s}, "kindno"), (QStringList{u"K1|1|改過"_s}));
    w->release();
}

TEST_P(CodeWindows, PickersListFromTheTypedCodeAndCancelKeepsTheBox)
{
    UiEnv ui;
    connectWindows();
    dept("A100", "總經理室", 1);
    dept("B200", "人事部", 2);
    dept("B210", "薪資課", 3);
    dept("C300", "業務部", 2);
    insert("KIND", {{"kindno", "K1"}, {"kindname", QStringLiteral("甲")}});
    insert("KIND", {{"kindno", "K2"}, {"kindname", QStringLiteral("乙")}});
    // Declared ahead of the windows that point to it, so that it outlives them.
    db::DataSession session(*db);
    // The typed text is a lower bound and not a prefix: B lists B200 and B210 but also C300, while
    // D, beyond the last code, lists nothing. Empty text lists every code.
    struct Case {
        ui::SelectionSpec spec;
        const char *typed;
        QStringList listed;
    };
    const Case cases[] = {
        {seekdeptSpec(), "B", {u"B200"_s, u"B210"_s, u"C300"_s}},
        {seekdeptSpec(), "", {u"A100"_s, u"B200"_s, u"B210"_s, u"C300"_s}},
        {seekdeptSpec(), "D", {}},
        {seekkindSpec(), "K2", {u"K2"_s}},
        {seekkindSpec(), "", {u"K1"_s, u"K2"_s}},
        {seekkindSpec(), "L", {}},
    };
    for (const Case &c : cases) {
        ui::SelectionWindow w(c.spec, &session);
        w.openWindow(ui::StdForms::OpenArgs::other({QString::fromLatin1(c.typed), 5, 20}));
        QAbstractItemModel *m = w.Showgrid1->Grid1->model();
        QStringList listed;
        for (int r = 0; r < m->rowCount(); ++r)
            listed << m->index(r, 0).data().toString().trimmed();
        EXPECT_EQ(listed, c.listed) << c.spec.name.toStdString() << " " << c.typed;
        w.release();
    }
    // This window is not opened; the title and the columns are there from construction.
    ui::SelectionWindow depts(seekdeptSpec(), &session);
    EXPECT_EQ(depts.windowTitle(), QStringLiteral("部門選擇視窗"));
    EXPECT_EQ(depts.spec().columns.size(), 4);
    EXPECT_TRUE(depts.spec().centred);

    // From a key box: the pick is taken, cancel leaves the box as it was.
    ui::StdForms host(QStringLiteral("caller"));
    host.setSession(&session);
    auto *key = new ui::FGetKey(&host);
    key->props().pshowform = QStringLiteral("seekkind");
    key->props().pshowselect = QStringLiteral("KIND");
    key->props().pshowkey = QStringLiteral("kindno");
    host.openWindow(ui::StdForms::OpenArgs::other());
    // 3 is the state the grid windows have while editing, and the key box is used here as in such
    // a window.
    host.setPcondflag(3);
    key->setValue(QStringLiteral("K"));
    // The handler has to be in place before lookup(), which opens the picker modally and returns
    // once it is closed. Command2 cancels, so the typed K must stay as it is.
    whenModal<ui::SelectionWindow>([](ui::SelectionWindow *pick) {
        EXPECT_EQ(pick->windowTitle(), QStringLiteral("身份別選擇視窗"));
        pick->Showgrid1->Command2->click();
    });
    key->Text1->lookup();
    EXPECT_EQ(key->value(), QStringLiteral("K"));
    whenModal<ui::SelectionWindow>([](ui::SelectionWindow *pick) {
        // From K the picker lists K1 and K2, so row 1 is K2. Command1 takes the current row.
        pick->Showgrid1->Grid1->setCurrentIndex(pick->Showgrid1->Grid1->model()->index(1, 0));
        pick->Showgrid1->Command1->click();
    });
    key->Text1->lookup();
    EXPECT_EQ(key->value().trimmed(), QStringLiteral("K2"));
    host.release();
}

TEST_P(CodeWindows, LookdeptCancelLeavesNoshow)
{
    UiEnv ui;
    connectWindows();
    dept("A100", "總經理室", 1);
    db::DataSession session(*db);
    auto rows = db->selectTable(u"DEPT", u"deptn");
    ASSERT_TRUE(rows);
    // The session takes over the cursor under the name depts, so the local rows must not be used
    // after this line. The assertion before it keeps a failed select from being dereferenced.
    session.add(std::move(*rows), QStringLiteral("depts"));
    ui::StdForms host(QStringLiteral("caller"));
    host.setSession(&session);
    host.openWindow(ui::StdForms::OpenArgs::other());
    // Starts from a real code, so that NOSHOW below can only have been set by the cancelled
    // window.
    run().setPublic(QStringLiteral("cDeptno"), QStringLiteral("A100"));
    whenModal<ui::BrowseWindow>([](ui::BrowseWindow *b) {
        EXPECT_EQ(b->windowTitle(), QStringLiteral("部門資料瀏覽視窗"));
        EXPECT_EQ(b->Showgrid1->Grid1->model()->rowCount(), 1);
        b->Showgrid1->Command2->click();
    });
    ui::WindowRegistry::instance().openModal(QStringLiteral("lookdept"), {}, &host);
    EXPECT_EQ(run().value(u"cDeptno").toString(), QStringLiteral("NOSHOW"));
    // The variable now holds NOSHOW, so reading A100 afterwards proves that accepting the row
    // wrote it.
    whenModal<ui::BrowseWindow>([](ui::BrowseWindow *b) { b->Showgrid1->Command1->click(); });
    ui::WindowRegistry::instance().openModal(QStringLiteral("lookdept"), {}, &host);
    EXPECT_EQ(run().value(u"cDeptno").toString().trimmed(), QStringLiteral("A100"));
    host.release();
}

QEVRA_UI_BOTH_BACKENDS(CodeWindows);

// A plain TEST, run once and not per back end, because these windows are checked without any
// table.
TEST(AdjustWindows, ScreenAndReportVariantsNameTheirScripts)
{
    UiEnv ui;
    registerPersonnelOnce();
    // A fresh directory as home means that no script is there to be found, which leads okClick()
    // to its message.
    const QString home = qevra::test::freshDir(QStringLiteral("scrorg"));
    ScopedRunEnv env{Installation(home)};
    ScopedScriptedMessages boxes;
    for (const char *name : {"scr_dept", "scr_kind", "scr_jobgrade", "scr_lictype", "scr_saleslic", "scr_deptorg"}) {
        ui::StdForms *w = ui::WindowRegistry::instance().open(QString::fromLatin1(name), 0, 0);
        auto *adjust = qobject_cast<ui::CustomisationWindow *>(w);
        ASSERT_TRUE(adjust) << name;
        EXPECT_EQ(adjust->windowTitle(), QStringLiteral("調整視窗"));
        EXPECT_FALSE(adjust->reportVariant());
        adjust->okClick();   // no script: the message with its path, nothing compiled
        ASSERT_FALSE(boxes.shown().isEmpty());
        // The boxes collect over the whole loop, so the newest message is the one belonging to
        // this window.
        const QString shown = boxes.shown().back().message;
        EXPECT_TRUE(shown.startsWith(QStringLiteral("欄位名稱調整檔("))) << shown.toStdString();
        // mid(4) cuts off the four characters of scr_, so scr_dept is looked for as Scr_dept.
        // Upper and lower case are ignored because the file name may be spelled differently.
        EXPECT_TRUE(shown.contains(QStringLiteral("Scr_") + QString::fromLatin1(name).mid(4), Qt::CaseInsensitive))
            << shown.toStdString();
        adjust->release();
    }
    // The report variants differ in title and carry a layout name, which is given beside each
    // window name here since it can't be had by cutting the prefix: scr_psallic goes with
    // rpsallic.
    for (const auto &[name, layout] : {std::pair{"scr_pdeptorg", "rpdeptorg"}, std::pair{"scr_psallic", "rpsallic"}}) {
        auto *adjust = qobject_cast<ui::CustomisationWindow *>(ui::WindowRegistry::instance().open(QString::fromLatin1(name), 0, 0));
        ASSERT_TRUE(adjust) << name;
        EXPECT_EQ(adjust->windowTitle(), QStringLiteral("調整處理視窗"));
        EXPECT_TRUE(adjust->reportVariant());
        EXPECT_EQ(adjust->layoutName(), QString::fromLatin1(layout));
        EXPECT_EQ(adjust->options->count(), 3);
        adjust->release();
    }
}
