/*
 * Runs whole maintenance windows against a real store on both back ends: adding, editing,
 * deleting, moving between records, line grids, browse windows and saves that clash with another
 * station. A test opens a window, acts through its buttons, boxes and grid, and then compares the
 * cursor in the window with what the database holds. Answers to message boxes are queued with
 * ui.boxes.answer() before the click that raises them and are used up in order. The mode in
 * pcondflag links the steps: 1 is adding, 2 viewing, 3 editing and 4 the state after a delete.
 */
#include "database/session.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/runenv.h"
#include "ui/cmdmenu.h"
#include "ui/cmdmenu2.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/recordset.h"
#include "ui/samplewindow.h"
#include "ui/tests/uifixture.h"
#include "ui/xbrowse.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace qevra;
using namespace qevra::ui;
using qevra::ui::test::UiEnv;

namespace {

class Maintenance : public qevra::ui::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The base set-up can end without a database. There is nothing to fill then, and the
        // inserts below would have no connection.
        if (!db)
            return;
        tables({"DEPT", "DEPTORG", "DORGITEM", "SACOM"});
        views({"DEPT_V", "DEPT_SV", "DEPTORG_V", "DEPTORG_SV", "DORGITEM_V", "SACOM_V"});
        for (const char *d : {"D01", "D02", "D03", "D04", "D05"})
            insert("DEPT", {{"deptno", d}, {"deptname", QStringLiteral("部門") + QLatin1String(d)}});
        for (const char *o : {"O1", "O2", "O3"})
            insert("DEPTORG", {{"orgno", o}, {"orgname", QStringLiteral("組織") + QLatin1String(o)}});
        // The uneven spread is used throughout: O2 has five lines, O1 gets one below and O3 has
        // none. That makes six lines in the table, and O3 serves for entering an empty grid.
        for (int i = 1; i <= 5; ++i)
            insert("DORGITEM", {{"orgno", "O2"}, {"line_no", QVariant::fromValue(Decimal(i))},
                                {"deptno", QStringLiteral("D0%1").arg(i)}});
        insert("DORGITEM", {{"orgno", "O1"}, {"line_no", QVariant::fromValue(Decimal(1))}, {"deptno", "D01"}});
    }

    // The database service has to point at this test's store before the window is opened. The
    // window then shows the first of its records, O1.
    SampleOrgWindow *openSample(UiEnv &)
    {
        windowServices().database = [this] { return db; };
        auto *w = new SampleOrgWindow;
        w->openWindow(StdForms::OpenArgs::pair(3, 5));
        return w;
    }
    // The condition is SQL text with ? marks filled from params. A failed query gives -1, so it
    // cannot pass for an empty table, which gives 0.
    int count(const char *table, const char *where = nullptr, const QVariantList &params = {})
    {
        const auto c = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM %1%2")
                                     .arg(db::Database::quote(QString::fromLatin1(table)), where ? QStringLiteral(" WHERE ") + QLatin1String(where) : QString()),
                                 params);
        return c ? c->value(0).toInt() : -1;
    }
    // Reads one value of the first row whose key matches, without its outer blanks. The column
    // goes into the SQL unquoted, so an expression such as a CAST can be asked for. A missing row,
    // a failed query and a blank value all come back as an empty string; use count() where the
    // difference matters.
    QString field(const char *table, const char *field, const char *key, const char *value)
    {
        const auto c = db->query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                     .arg(QLatin1String(field), db::Database::quote(QString::fromLatin1(table)), QLatin1String(key)),
                                 {QString::fromLatin1(value)});
        return c && c->rowCount() ? c->value(0).toString().trimmed() : QString();
    }
    // The path is a member's name with dots, such as "cmdmenu1.newbtn", and must lead to an
    // existing control.
    static bool enabled(StdForms *w, const char *path) { return w->member(QLatin1String(path))->isEnabled(); }
    // The departments' grid window of the single-table group on `w`.
    std::pair<CmdMenu2 *, XBrowse *> deptGroup(StdForms &w, db::DataSession &session, const QString &nameHeading)
    {
        w.setSession(&session);
        auto view = db->openView(*db::findView(u"DEPT_V"));
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
        // returning a pair does not allow. The test below it therefore guards the use of the view.
        EXPECT_TRUE(view);
        if (view)
            session.add(std::move(*view), QStringLiteral("dept_v"));
        auto *group = new CmdMenu2(&w);
        // The group and the grid name the same alias of the same session, so lines added through
        // the grid are the rows the group saves.
        group->setView(&session, QStringLiteral("dept_v"));
        auto *grid = new XBrowse(&w);
        grid->setSource(&session, QStringLiteral("dept_v"),
                        {{QStringLiteral("deptno"), QStringLiteral("部門代號")}, {QStringLiteral("deptname"), nameHeading}});
        return {group, grid};
    }
};

// Follows one new record from the add button to the stored rows. Along the way it shows which
// controls are open while adding and that blank lines never reach the table.
TEST_P(Maintenance, AddGivesOneBlankRowWithOnlySaveAndUndoThenSavesTheLines)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    db::Cursor *m = w->records()->main();
    ASSERT_EQ(m->rowCount(), 3);
    w->cmdmenu1->newbtn->click();
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_TRUE(m->text(u"orgno").isEmpty());
    // The lines must be those of the new, empty record; no line of the record shown before may
    // stay in the grid.
    EXPECT_EQ(w->records()->item(0)->rowCount(), 0);
    for (const char *b : {"newbtn", "seabtn", "editbtn", "delbtn", "closebtn", "prnbtn", "showbtn"})
        EXPECT_FALSE(enabled(w, (QByteArray("cmdmenu1.") + b).constData())) << b;
    EXPECT_TRUE(w->cmdmenu1->savebtn->isEnabled());
    EXPECT_TRUE(w->cmdmenu1->abortbtn->isEnabled());
    // Moving to another record would leave the half-entered one, so the navigator is shut as well
    // until the record is saved or undone.
    for (QPushButton *b : {w->fpointer1->topbtn, w->fpointer1->backbtn, w->fpointer1->nextbtn, w->fpointer1->endbtn,
                           w->fpointer1->browbtn})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(w->fgetkey1->Text1->hasFocus());

    QTest::keyClicks(w->fgetkey1->Text1, QStringLiteral("O9"));
    w->getkey1->setValue(QStringLiteral("新組織"));
    // Moves what the boxes hold into the row of the main cursor.
    w->binder()->store();
    w->xbrowse1->Grid1->setFocus();            // entering an empty grid adds a blank line
    db::Cursor *lines = w->records()->item(0);
    ASSERT_EQ(lines->rowCount(), 1);
    // Only this line gets a department. The next one stays blank, so the cursor holds two lines at
    // the save and the table one afterwards.
    lines->setValue(u"deptno", QStringLiteral("D03"));
    w->xbrowse1->appendLine();                 // a blank line, dropped on save
    // Answers the question whether to go on. No brings the window back to viewing, mode 2.
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!是否繼續"));
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(m->text(u"orgno"), QStringLiteral("O9"));
    EXPECT_EQ(field("DEPTORG", "orgname", "orgno", "O9"), QStringLiteral("新組織"));
    EXPECT_EQ(count("DORGITEM", "orgno = ?", {QStringLiteral("O9")}), 1);
    EXPECT_EQ(lines->rowCount(), 1);           // read back as stored
    EXPECT_TRUE(w->fpointer1->topbtn->isEnabled());
    w->release();
}

// A record and its lines edited in the window while another station changes
// them: the fields both changed are named by the window's captions and grid
// headings; No keeps the other station's values, the rest of the clerk's
// edits are saved, and the window shows the record and lines as stored.
TEST_P(Maintenance, FieldsAndLinesBothStationsChangedAreNamedByTheirCaptions)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->fpointer1->nextbtn->click();
    ASSERT_EQ(w->records()->currentKey(), QStringLiteral("O2"));
    w->cmdmenu1->editbtn->click();
    w->getkey1->setValue(QStringLiteral("甲站組織"));
    // A second field, which the other station leaves alone. It must be saved although the clash
    // over the name is settled in favour of the other station.
    w->getkey3->setValue(QStringLiteral("3"));
    w->binder()->store();
    db::Cursor *lines = w->records()->item(0);
    lines->goTo(1);
    lines->setValue(u"remark", QStringLiteral("甲"));
    // These changes have to come after the window read its rows and before it saves; otherwise
    // there would be nothing to clash with.
    db::Database *other = station();
    other->exec(QStringLiteral("UPDATE \"DEPTORG\" SET orgname = ? WHERE orgno = ?"), {QStringLiteral("乙站組織"), QStringLiteral("O2")});
    other->exec(QStringLiteral("UPDATE \"DORGITEM\" SET remark = ? WHERE orgno = ? AND deptno = ?"),
                {QStringLiteral("乙"), QStringLiteral("O2"), QStringLiteral("D02")});
    // The third line is changed by the other station alone. It is not asked about, and its "乙3"
    // appears in the window after the save.
    other->exec(QStringLiteral("UPDATE \"DORGITEM\" SET remark = ? WHERE orgno = ? AND deptno = ?"),
                {QStringLiteral("乙3"), QStringLiteral("O2"), QStringLiteral("D03")});
    // Two answers in the order of the boxes: the first No keeps the other station's values, the
    // second ends the editing.
    ui.boxes.answer(button::No);
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages(), (QStringList{QStringLiteral("下列欄位在讀取後已被其他工作站修改:\n"
                                                         "組織名稱:本站 甲站組織,其他工作站 乙站組織\n"
                                                         "第2行 備註:本站 甲,其他工作站 乙\n"
                                                         "是否以本站的資料存檔?(否:保留其他工作站的資料)"),
                                          QStringLiteral("存檔完畢!是否繼續")}));
    EXPECT_EQ(field("DEPTORG", "orgname", "orgno", "O2"), QStringLiteral("乙站組織"));
    // The cast gives a whole number to compare, however the field's decimals are stored.
    EXPECT_EQ(field("DEPTORG", "CAST(deptleve AS INTEGER)", "orgno", "O2"), QStringLiteral("3"));
    EXPECT_EQ(w->getkey1->value().trimmed(), QStringLiteral("乙站組織"));
    EXPECT_EQ(w->getkey3->value().trimmed(), QStringLiteral("3"));
    QStringList remarks;
    for (lines->first(); !lines->eof(); lines->skip())
        remarks << lines->text(u"remark").trimmed();
    EXPECT_EQ(remarks, (QStringList{QString(), QStringLiteral("乙"), QStringLiteral("乙3"), QString(), QString()}));
    w->release();
}

// A save over a main record and two item tables must be all or nothing. The last of the three is
// made to fail, and the two that could have been written must be unchanged in the store.
TEST_P(Maintenance, FailingSecondItemViewStoresNothingAndKeepsTheEdits)
{
    UiEnv ui;
    db::DataSession session(*db);
    RecordSetSpec spec;
    spec.ptablename = QStringLiteral("deptorg_v");
    spec.pmainfield = QStringLiteral("orgno");
    spec.pitemtable[0] = QStringLiteral("dorgitem_v");
    spec.pitemtable[1] = QStringLiteral("sacom_v");
    spec.potom = spec.pviewdbf = true;
    RecordSet records(session, spec);
    ASSERT_TRUE(records.open());
    StdForms w(QStringLiteral("twoitems"));
    auto *bar = new CmdMenu(&w);
    bar->setRecords(&records);
    w.openWindow(StdForms::OpenArgs::other());
    // findKey() moves the main cursor; requeryItems() then fetches the lines that belong to that
    // record. Without the second call the item cursors would not follow to O2.
    ASSERT_TRUE(records.findKey(QStringLiteral("O2")));
    records.requeryItems();
    bar->editbtn->click();
    // One change in each of the three cursors, so that the save has work to do before and at the
    // point where it fails.
    records.main()->setValue(u"orgname", QStringLiteral("改名"));
    records.item(0)->appendBlank();
    records.item(0)->setValue(u"orgno", QStringLiteral("O2"));
    records.item(0)->setValue(u"deptno", QStringLiteral("D09"));
    records.item(1)->appendBlank();
    records.item(1)->setValue(u"salesno", QStringLiteral("O2"));
    // The second item view cannot be written: another station dropped its table.
    station()->exec(GetParam() == db::Backend::Postgres ? QStringLiteral("DROP TABLE \"SACOM\" CASCADE")
                                                        : QStringLiteral("DROP TABLE \"SACOM\""));

    bar->savebtn->click();
    // The digits in the message tell the steps apart. Here the third is 0, with the second item
    // view failing; when the main record itself is gone, as in a later test, the first is 0.
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("存檔不成功!請檢查及重新輸入!(11011111111)")});
    EXPECT_EQ(field("DEPTORG", "orgname", "orgno", "O2"), QStringLiteral("組織O2"));
    EXPECT_EQ(count("DORGITEM", "orgno = ?", {QStringLiteral("O2")}), 5);
    // Still editing, with what was typed.
    EXPECT_EQ(w.pcondflag(), 3);
    EXPECT_TRUE(bar->savebtn->isEnabled());
    EXPECT_EQ(records.main()->text(u"orgname"), QStringLiteral("改名"));
    // Five stored lines and the one appended above: the failed save did not read the lines again,
    // and the clerk can go on from here.
    EXPECT_EQ(records.item(0)->rowCount(), 6);
    w.release();
}

// Starts from O2, the middle one of three, so that a record follows after the delete. A second
// delete then removes the last record and has to fall back to the one before.
TEST_P(Maintenance, DeleteOfAMiddleRecordShowsTheNextOne)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    RecordSet *rs = w->records();
    w->fpointer1->nextbtn->click();
    ASSERT_EQ(rs->currentKey(), QStringLiteral("O2"));
    ui.boxes.answer(button::No);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("是否確定刪除?"));
    // The mode becomes 4 even though the answer was No. The record stays, and pnowpos still gives
    // O2 its place 2, counted from 1.
    EXPECT_EQ(w->pcondflag(), 4);
    EXPECT_EQ(w->pnowpos, 2);
    EXPECT_EQ(count("DEPTORG"), 3);
    EXPECT_TRUE(w->cmdmenu1->newbtn->isEnabled());
    w->cmdmenu1->delbtn->click();   // no answer given: the preselected No
    EXPECT_EQ(ui.boxes.shown().last().defaultButton, button::No);
    EXPECT_EQ(count("DEPTORG"), 3);

    // With Yes the record goes together with its five lines, and O3 moves into view. The buttons
    // then have to fit the new place: next is still open here.
    ui.boxes.answer(button::Yes);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(rs->currentKey(), QStringLiteral("O3"));
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("O3"));
    EXPECT_EQ(count("DEPTORG"), 2);
    EXPECT_EQ(count("DORGITEM", "orgno = ?", {QStringLiteral("O2")}), 0);
    EXPECT_TRUE(w->fpointer1->nextbtn->isEnabled());
    EXPECT_EQ(w->pcondflag(), 4);

    // The last record: the new last one is shown, next and end off.
    ui.boxes.answer(button::Yes);
    // O3 was the last, so O1 is now both first and last. Next and end are shut, as they are at the
    // end of the view.
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(rs->currentKey(), QStringLiteral("O1"));
    EXPECT_FALSE(w->fpointer1->nextbtn->isEnabled());
    EXPECT_FALSE(w->fpointer1->endbtn->isEnabled());
    EXPECT_TRUE(w->fpointer1->backbtn->isEnabled());
    w->release();
}

TEST_P(Maintenance, DeleteOnAnEmptyViewAsksNothing)
{
    UiEnv ui;
    // Empties the main table alone. The six lines stay behind, so their unchanged number shows
    // that the click on delete touched nothing.
    db->exec(QStringLiteral("DELETE FROM \"DEPTORG\""));
    SampleOrgWindow *w = openSample(ui);
    ASSERT_EQ(w->records()->main()->rowCount(), 0);
    // No answer is queued and no box may appear: with no record to delete, the question is not
    // asked.
    w->cmdmenu1->delbtn->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(count("DORGITEM"), 6);
    EXPECT_TRUE(w->cmdmenu1->newbtn->isEnabled());
    w->release();
}

// Walks the navigator past both ends and over rows that another station changes or deletes between
// two clicks. The buttons, the message and the record shown must agree after each step.
TEST_P(Maintenance, NavigatorAtBothEndsAndOverRowsDeletedElsewhere)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    RecordSet *rs = w->records();
    w->fpointer1->endbtn->click();
    EXPECT_EQ(rs->currentKey(), QStringLiteral("O3"));
    EXPECT_FALSE(w->fpointer1->nextbtn->isEnabled());
    // At the last record next is disabled, and Qt ignores a click on a disabled button. This call
    // opens the buttons again, so the click gets through to the code that finds no further record.
    w->fpointer1->onoffbtn(3);
    w->fpointer1->nextbtn->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("已最後一筆")});
    EXPECT_EQ(rs->currentKey(), QStringLiteral("O3"));
    EXPECT_FALSE(w->fpointer1->nextbtn->isEnabled());
    EXPECT_FALSE(w->fpointer1->endbtn->isEnabled());
    EXPECT_TRUE(w->fpointer1->topbtn->isEnabled());

    w->fpointer1->topbtn->click();
    // Opened again for the same reason as at the end: back is shut on the first record.
    w->fpointer1->onoffbtn(3);
    w->fpointer1->backbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("已最上一筆"));
    EXPECT_EQ(rs->currentKey(), QStringLiteral("O1"));
    EXPECT_FALSE(w->fpointer1->backbtn->isEnabled());

    // Next fetches the row it lands on: a name changed elsewhere shows, and
    // a row deleted elsewhere is stepped over.
    db::Database *other = station();
    other->exec(QStringLiteral("UPDATE \"DEPTORG\" SET orgname = ? WHERE orgno = ?"), {QStringLiteral("別站改"), QStringLiteral("O2")});
    w->fpointer1->nextbtn->click();
    EXPECT_EQ(rs->currentKey(), QStringLiteral("O2"));
    EXPECT_EQ(w->getkey1->value(), QStringLiteral("別站改"));
    EXPECT_EQ(rs->item(0)->rowCount(), 5);
    // The window still shows O2 when its row disappears. Back must therefore start from a record
    // that no longer exists.
    other->exec(QStringLiteral("DELETE FROM \"DEPTORG\" WHERE orgno = ?"), {QStringLiteral("O2")});
    w->fpointer1->backbtn->click();   // from the deleted O2: the record before it
    EXPECT_EQ(rs->currentKey(), QStringLiteral("O1"));
    // O2 and O3 are both gone now, so there is nothing after O1. The window stays there and says
    // that it is the last record.
    other->exec(QStringLiteral("DELETE FROM \"DEPTORG\" WHERE orgno = ?"), {QStringLiteral("O3")});
    w->fpointer1->nextbtn->click();
    EXPECT_EQ(rs->currentKey(), QStringLiteral("O1"));
    EXPECT_EQ(ui.messages().last(), QStringLiteral("已最後一筆"));

    other->exec(QStringLiteral("DELETE FROM \"DEPTORG\""));
    // Earlier steps have left boxes in the list. The difference shows that the empty table gives
    // exactly one more.
    const int shown = int(ui.boxes.shown().size());
    w->fpointer1->topbtn->click();
    EXPECT_EQ(ui.boxes.shown().size(), shown + 1);
    EXPECT_EQ(ui.messages().last(), QStringLiteral("檔內無任何資料"));
    EXPECT_EQ(ui.boxes.shown().last().kind, u'S');
    w->release();
}

// The record on view is deleted elsewhere, and none follows it. Next has to fall back to O2, say
// that this is the last record and shut the buttons for going further.
TEST_P(Maintenance, NextFromALastRecordDeletedElsewhereSaysItIsTheLast)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    RecordSet *rs = w->records();
    w->fpointer1->endbtn->click();
    ASSERT_EQ(rs->currentKey(), QStringLiteral("O3"));
    station()->exec(QStringLiteral("DELETE FROM \"DEPTORG\" WHERE orgno = ?"), {QStringLiteral("O3")});
    w->fpointer1->onoffbtn(3);
    w->fpointer1->nextbtn->click();
    EXPECT_EQ(rs->currentKey(), QStringLiteral("O2"));
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("已最後一筆"));
    EXPECT_FALSE(w->fpointer1->nextbtn->isEnabled());
    EXPECT_FALSE(w->fpointer1->endbtn->isEnabled());
    w->release();
}

// Inserts, deletes and copies lines one after another on the five lines of O2. Each step starts
// from the result of the one before, so the lists below have to be read in order.
TEST_P(Maintenance, LineOperationsKeepTheNumbers)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    RecordSet *rs = w->records();
    rs->findKey(QStringLiteral("O2"));
    rs->requeryItems();
    db::Cursor *lines = rs->item(0);
    // Gives each line as number:department, "4:" for a line without one. It reads the rows by
    // index and leaves the cursor where it is, because the tests of position() that follow depend
    // on it.
    auto numbers = [&] {
        QStringList out;
        for (int i = 0; i < lines->rowCount(); ++i)
            out << Decimal::fromVariant(lines->rows()[size_t(lines->rowIndex(i))].values[lines->columnIndex(u"line_no")])
                       .toString(0)
                       + u':' + lines->rows()[size_t(lines->rowIndex(i))].values[lines->columnIndex(u"deptno")].toString();
        return out;
    };
    // Viewing: the buttons refuse.
    lines->goTo(2);
    w->xbrowse1->insertLine();
    EXPECT_EQ(lines->rowCount(), 5);

    w->cmdmenu1->editbtn->click();
    lines->goTo(2);
    // The new line goes in after the current one. From position 2, D03, it lands at position 3
    // with number 4, and D04 and D05 move up from 4 and 5 to 5 and 6.
    w->xbrowse1->insertLine();
    EXPECT_EQ(numbers(), (QStringList{"1:D01", "2:D02", "3:D03", "4:", "5:D04", "6:D05"}));
    EXPECT_EQ(lines->position(), 3);

    ui.flag(26, "1");   // delete keeps the numbers
    lines->goTo(1);
    w->xbrowse1->deleteLine();
    EXPECT_EQ(numbers(), (QStringList{"1:D01", "3:D03", "4:", "5:D04", "6:D05"}));
    // After a delete the line before becomes current: 1 was removed, so 0.
    EXPECT_EQ(lines->position(), 0);
    ui.flag(26, "0");
    // Position 3 is now D04, for D02 is gone. With the flag off the remaining lines are numbered
    // from 1 again, which also closes the gap that the delete before left at 2.
    lines->goTo(3);
    w->xbrowse1->deleteLine();
    EXPECT_EQ(numbers(), (QStringList{"1:D01", "2:D03", "3:", "4:D05"}));
    EXPECT_EQ(lines->position(), 2);

    lines->goTo(1);
    // The copy of D03 is put at the end with the next number, 5, and not beside its original.
    w->xbrowse1->copyLine();
    EXPECT_EQ(numbers(), (QStringList{"1:D01", "2:D03", "3:", "4:D05", "5:D03"}));

    // Save replaces the lines as a whole; the blank one is dropped.
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    // Five lines less the blank one. Numbers 4 and 5 become 3 and 4, so the stored lines run
    // without a gap.
    EXPECT_EQ(count("DORGITEM", "orgno = ?", {QStringLiteral("O2")}), 4);
    EXPECT_EQ(numbers(), (QStringList{"1:D01", "2:D03", "3:D05", "4:D03"}));

    // Undo after an edit brings the stored lines back.
    w->cmdmenu1->editbtn->click();
    // Takes a line away in the window only. Undo must read the four stored ones again.
    lines->goTo(0);
    w->xbrowse1->deleteLine();
    w->cmdmenu1->abortbtn->click();
    EXPECT_EQ(lines->rowCount(), 4);
    EXPECT_EQ(w->pcondflag(), 2);
    w->release();
}

TEST_P(Maintenance, GridEditableOnlyWhileEditingAndByItsMask)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // O3 has no lines, so a blank line added on entering would show in the row count at once.
    w->records()->findKey(QStringLiteral("O3"));
    w->records()->requeryItems();
    w->refresh();
    w->xbrowse1->Grid1->setFocus();
    EXPECT_EQ(w->records()->item(0)->rowCount(), 0);   // viewing: no blank line
    GridModel *model = w->xbrowse1->model();
    // Column 1 is open in the mask, yet shut here, since viewing closes the whole grid.
    EXPECT_FALSE(model->columnEditable(1));
    // The grid must lose the focus first. Otherwise the later setFocus() would be no entry, and no
    // blank line would be added.
    w->fgetkey1->setFocus();
    w->cmdmenu1->editbtn->click();
    w->xbrowse1->Grid1->setFocus();
    EXPECT_EQ(w->records()->item(0)->rowCount(), 1);
    EXPECT_FALSE(model->columnEditable(0));   // mask "0101"
    EXPECT_TRUE(model->columnEditable(1));
    EXPECT_FALSE(model->columnEditable(2));
    EXPECT_TRUE(model->columnEditable(3));
    // The model itself keeps to the mask: the open column takes the value, and the shut one
    // returns false without the help of any editor.
    EXPECT_TRUE(model->setData(model->index(0, 3), QStringLiteral("備")));
    EXPECT_FALSE(model->setData(model->index(0, 2), QStringLiteral("x")));
    // Headings are addressed from 1 and the model's sections from 0, so column 4 here is section 3
    // in the next line.
    w->xbrowse1->setColumnHeading(4, QStringLiteral("說明"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("說明"));
    w->release();
}

// Undo leads to different places: after adding, to the last record; after editing, back to the
// same record with its stored values. The log lines show which key was noted for the button.
TEST_P(Maintenance, UndoAfterAddShowsTheLastRecord)
{
    UiEnv ui;
    QList<LogLine> lines;
    windowServices().logTableExists = [](StdForms &) { return true; };
    windowServices().insertlog = [&](const LogLine &l, StdForms &) { lines << l; };
    SampleOrgWindow *w = openSample(ui);
    windowServices().database = [this] { return db; };
    windowServices().logTableExists = [](StdForms &) { return true; };
    windowServices().insertlog = [&](const LogLine &l, StdForms &) { lines << l; };
    // Starts on O1, so that ending on O3 cannot be mistaken for a return to where the add began.
    w->records()->findKey(QStringLiteral("O1"));
    w->cmdmenu1->newbtn->click();
    w->cmdmenu1->abortbtn->click();
    EXPECT_EQ(w->records()->main()->rowCount(), 3);
    EXPECT_EQ(w->records()->currentKey(), QStringLiteral("O3"));
    EXPECT_EQ(w->pcondflag(), 2);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last().cmdname, QStringLiteral("abortbtn"));
    // The log carries the key of the record shown after the undo, as the abandoned one had none.
    EXPECT_EQ(lines.last().tradeno, QStringLiteral("O3"));

    // Edit, change, undo: the stored values again.
    w->cmdmenu1->editbtn->click();
    w->getkey1->setValue(QStringLiteral("亂改"));
    // Puts the changed name into the cursor as well. Undo therefore has to restore the row and not
    // just the text in the box.
    w->binder()->store();
    w->cmdmenu1->abortbtn->click();
    EXPECT_EQ(w->getkey1->value(), QStringLiteral("組織O3"));
    // Closes the window through its own button, and that click is logged too.
    w->cmdmenu1->closebtn->click();
    EXPECT_EQ(lines.last().cmdname, QStringLiteral("closebtn"));
}

namespace {
// The sample window with one rule added: its date box, getkey2, fills itself with the work date
// when it is entered.
class TodayOrgWindow : public SampleOrgWindow {
public:
    TodayOrgWindow() { fillTodayOnEntry(getkey2); }
};
} // namespace

// The date may be filled in under three conditions together: the box is entered, it is empty, and
// the window is open for entry. The cases below take away the second and then the third.
TEST_P(Maintenance, AnEmptyTodayBoxGetsTheWorkDateWhenEnteredWhileEditing)
{
    UiEnv ui;
    windowServices().database = [this] { return db; };
    auto *w = new TodayOrgWindow;
    w->openWindow(StdForms::OpenArgs::pair(3, 5));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // A box outside the window turns the work date into text, so the comparison holds whatever
    // date form is set.
    GetKey today;
    today.setValue(run().workDate());
    // Passes through another box first. Giving the focus to a box that already has it is no entry,
    // and nothing would be filled in.
    const auto enter = [w] {
        w->getkey3->Text1->setFocus();
        w->getkey2->Text1->setFocus();
    };

    w->cmdmenu1->editbtn->click();
    w->getkey2->setValue(QString());
    enter();
    EXPECT_EQ(w->getkey2->value(), today.value()) << "editing";
    w->getkey2->setValue(QStringLiteral("1150101"));
    enter();
    EXPECT_EQ(w->getkey2->value(), QStringLiteral("1150101")) << "a date typed stays";
    w->cmdmenu1->abortbtn->click();

    // Undo has gone back to viewing. The same emptying and entering must now leave the box empty.
    ASSERT_FALSE(w->entryAllowed());
    w->getkey2->setValue(QString());
    enter();
    EXPECT_TRUE(isEmptyValue(w->getkey2->value())) << "viewing";
    w->release();
}

// The limit of a box comes from its field, and for text it counts bytes in code page 950 and not
// characters. The typed keys go well beyond it on purpose.
TEST_P(Maintenance, FieldBoxesTakeNoMoreThanTheirFieldsHold)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const db::Cursor *m = w->records()->main();
    const int nameWidth = m->columns()[m->columnIndex(u"orgname")].width;
    ASSERT_GT(nameWidth, 0);
    w->cmdmenu1->editbtn->click();

    const QString date = run().dateText(QDate(2026, 12, 27));
    w->getkey2->Text1->clear();
    // The date is typed twice over. The box is full after the first, so the second leaves no
    // trace.
    QTest::keyClicks(w->getkey2->Text1, date + date);
    EXPECT_EQ(w->getkey2->value(), date) << "twenty characters typed";
    w->getkey2->Text1->clear();
    // What does not belong in a date is dropped while typing: from "12x-27" the letter and the
    // hyphen go, and "1227" stays.
    QTest::keyClicks(w->getkey2->Text1, QStringLiteral("12x-27"));
    EXPECT_EQ(w->getkey2->value(), QStringLiteral("1227"));

    w->getkey1->Text1->clear();
    // One character takes two bytes, so this types about twice what fits. The character is sent as
    // the text of a key event, since it has no key code of its own.
    for (int i = 0; i < nameWidth; ++i)
        QTest::sendKeyEvent(QTest::Click, w->getkey1->Text1, Qt::Key_unknown, QStringLiteral("組"), Qt::NoModifier);
    // Whole characters only, so an odd width leaves one byte unused: a width of 15 would hold 7
    // characters, or 14 bytes.
    EXPECT_EQ(cp950::byteLength(w->getkey1->value()), nameWidth / 2 * 2);
    w->binder()->store();
    // The text comes back from the cursor unchanged, so nothing that the box accepted was cut when
    // it was stored in the field.
    EXPECT_EQ(w->records()->main()->text(u"orgname").trimmed(), w->getkey1->value());
    w->cmdmenu1->abortbtn->click();
    w->release();
}

// A query window hands back a key padded with blanks, or NOSHOW when it was left without a choice.
// The return value tells whether the window moved.
TEST_P(Maintenance, QueryResultMovesTheWindowUnlessCancelled)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    RecordSet *rs = w->records();
    EXPECT_FALSE(applyQueryResult(*rs, QStringLiteral("NOSHOW    ")));
    EXPECT_EQ(rs->currentKey(), QStringLiteral("O1"));
    EXPECT_TRUE(applyQueryResult(*rs, QStringLiteral("O2        ")));
    EXPECT_EQ(rs->currentKey(), QStringLiteral("O2"));
    EXPECT_EQ(rs->item(0)->rowCount(), 5);
    // A key that is not in the view still counts as an answer: the result is true, and the window
    // goes to the first record.
    EXPECT_TRUE(applyQueryResult(*rs, QStringLiteral("GONE")));
    EXPECT_EQ(rs->currentKey(), QStringLiteral("O1"));
    w->release();
}

// Takes the tables away while the window is open. A failed read has to be reported, and the window
// may not show lines that belong to a different record.
TEST_P(Maintenance, ReadFailuresAreShownAndNoLinesOfAnotherRecordStay)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    RecordSet *rs = w->records();
    ASSERT_EQ(rs->item(0)->rowCount(), 1);   // O1's line
    // Views are built on these tables, and Postgres refuses to drop a table that a view depends on
    // unless CASCADE is given.
    const QString cascade = GetParam() == db::Backend::Postgres ? QStringLiteral(" CASCADE") : QString();
    station()->exec(QStringLiteral("DROP TABLE \"DORGITEM\"") + cascade);
    w->fpointer1->nextbtn->click();
    // The main record could still be read and moves on to O2. Its lines could not, so the grid
    // must be empty instead of keeping the line of O1.
    EXPECT_EQ(rs->currentKey(), QStringLiteral("O2"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().last().startsWith(QStringLiteral("資料無法重新讀取:"))) << ui.messages().last().toStdString();
    EXPECT_EQ(ui.boxes.shown().last().kind, u'W');
    EXPECT_EQ(rs->item(0)->rowCount(), 0);

    station()->exec(QStringLiteral("DROP TABLE \"DEPTORG\"") + cascade);
    setEnglishMode(true);
    // Now the main table is missing too. Unlike a key that is not found, a failed read returns
    // false and leaves the window on O2.
    EXPECT_FALSE(applyQueryResult(*rs, QStringLiteral("O3")));
    EXPECT_TRUE(ui.messages().last().startsWith(QStringLiteral("The data cannot be read again: "))) << ui.messages().last().toStdString();
    EXPECT_EQ(rs->currentKey(), QStringLiteral("O2"));   // stays
    // browseStep() must report its own failure once. The count taken before keeps the earlier
    // boxes out of it.
    const int shown = int(ui.boxes.shown().size());
    EXPECT_FALSE(browseStep(*rs, QStringLiteral("lookdeptorgbrs"), w));
    EXPECT_EQ(ui.boxes.shown().size(), shown + 1);
    w->release();
}

// A field both stations changed is asked about in either kind of window; Yes
// writes this station's value, No keeps the other's. A record another station
// deleted still fails a single-record window's save.
TEST_P(Maintenance, TwoStationsOnOneFieldAreAskedForcedOrUnforced)
{
    UiEnv ui;
    db::Database *other = station();
    const QString question = QStringLiteral("下列欄位在讀取後已被其他工作站修改:\n%1\n是否以本站的資料存檔?(否:保留其他工作站的資料)");
    // Master/detail: forced; Yes writes this station's name, the line goes too.
    {
        db::DataSession session(*db);
        RecordSet rs(session, {QStringLiteral("deptorg_v"), QStringLiteral("orgno"), {QStringLiteral("dorgitem_v")}, true, true, {}});
        ASSERT_TRUE(rs.open());
        rs.findKey(QStringLiteral("O1"));
        rs.requeryItems();
        rs.main()->setValue(u"orgname", QStringLiteral("甲站"));
        rs.item(0)->setValue(u"remark", QStringLiteral("甲"));
        other->exec(QStringLiteral("UPDATE \"DEPTORG\" SET orgname = ? WHERE orgno = ?"), {QStringLiteral("乙站"), QStringLiteral("O1")});
        ui.boxes.answer(button::Yes);
        // Saves through the record set alone, without a button bar. Eleven ones mean that no step
        // failed.
        EXPECT_EQ(rs.save(), QStringLiteral("11111111111"));
        // No window has given captions here, so the question names the column itself, orgname.
        EXPECT_EQ(ui.messages(), QStringList{question.arg(QStringLiteral("orgname:本站 甲站,其他工作站 乙站"))});
        EXPECT_EQ(field("DEPTORG", "orgname", "orgno", "O1"), QStringLiteral("甲站"));
        EXPECT_EQ(field("DORGITEM", "remark", "orgno", "O1"), QStringLiteral("甲"));
    }
    // Single record (table mode): unforced; No keeps the other station's name.
    ui.boxes.clear();
    StdForms w(QStringLiteral("dept"));
    db::DataSession session(*db);
    RecordSet rs(session, {QStringLiteral("DEPT"), QStringLiteral("deptno"), {}, false, false, QStringLiteral("deptn")});
    ASSERT_TRUE(rs.open());
    auto *bar = new CmdMenu(&w);
    bar->setRecords(&rs);
    w.openWindow(StdForms::OpenArgs::other());
    bar->editbtn->click();
    rs.main()->setValue(u"deptname", QStringLiteral("甲站"));
    other->exec(QStringLiteral("UPDATE \"DEPT\" SET deptname = ? WHERE deptno = ?"), {QStringLiteral("乙站"), QStringLiteral("D01")});
    // The first No settles the clash, the second answers the question whether to go on.
    ui.boxes.answer(button::No);
    ui.boxes.answer(button::No);
    bar->savebtn->click();
    EXPECT_EQ(ui.messages(), (QStringList{question.arg(QStringLiteral("deptname:本站 甲站,其他工作站 乙站")),
                                          QStringLiteral("存檔完畢!是否繼續")}));
    EXPECT_EQ(ui.boxes.shown().front().defaultButton, button::No);
    EXPECT_EQ(field("DEPT", "deptname", "deptno", "D01"), QStringLiteral("乙站"));
    // The cursor has to take over the value that was kept. Otherwise the window would go on
    // showing this station's text, which was not stored.
    EXPECT_EQ(rs.main()->text(u"deptname"), QStringLiteral("乙站"));
    EXPECT_EQ(w.pcondflag(), 2);

    ui.boxes.clear();
    bar->editbtn->click();
    rs.main()->setValue(u"deptname", QStringLiteral("丙站"));
    // A deleted row leaves nothing to choose between, so no question is asked. The save fails with
    // 0 in the first place and the reason on a line of its own, and the window stays in editing.
    other->exec(QStringLiteral("DELETE FROM \"DEPT\" WHERE deptno = ?"), {QStringLiteral("D01")});
    bar->savebtn->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("存檔不成功!請檢查及重新輸入!(01111111111)\n此筆資料已被其他工作站刪除")});
    EXPECT_EQ(w.pcondflag(), 3);
    w.release();
}

// The grid is the record list itself here, and a row without a key must not be stored. Three rows
// are prepared: one never filled, one stored before and then blanked, and one new with a key.
TEST_P(Maintenance, SingleTableGroupDropsBlankKeysAndSaves)
{
    UiEnv ui;
    StdForms w(QStringLiteral("dept"));
    db::DataSession session(*db);
    auto [group, grid] = deptGroup(w, session, QStringLiteral("部門名稱"));
    // Tells the group which rows to drop on saving: those whose deptno is blank.
    group->pdelkey = CmdMenu2::blankField(QStringLiteral("deptno"));
    w.openWindow(StdForms::OpenArgs::other());
    EXPECT_FALSE(group->savebtn->isEnabled());
    group->editbtn->click();
    EXPECT_EQ(w.pcondflag(), 3);
    EXPECT_TRUE(group->savebtn->isEnabled());
    EXPECT_FALSE(group->closebtn->isEnabled());
    db::Cursor *v = group->view();
    grid->appendLine();                         // left without a key
    v->goTo(1);
    v->setValue(u"deptno", QString());          // a stored row whose key was blanked
    grid->appendLine();
    v->setValue(u"deptno", QStringLiteral("D06"));
    group->savebtn->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("存檔完畢!")});
    // Five stored rows, less the blanked D02, plus D06. The row that was never filled adds
    // nothing.
    EXPECT_EQ(count("DEPT"), 5);
    // An empty result here means that the row is gone, as the count above bears out: a row kept
    // with a blank key would have made it six.
    EXPECT_EQ(field("DEPT", "deptno", "deptno", "D02"), QString());
    EXPECT_EQ(field("DEPT", "deptno", "deptno", "D06"), QStringLiteral("D06"));
    // This group reports the save and asks nothing, so it returns to viewing without a queued
    // answer.
    EXPECT_EQ(w.pcondflag(), 2);
    EXPECT_FALSE(group->savebtn->isEnabled());
    EXPECT_EQ(v->rowCount(), 5);
    w.release();
}

// The grid group's rows are records: a cell another station changed too is
// asked about by its line and heading; No keeps the other station's value,
// the clerk's other cells are saved and the grid shows what is stored.
TEST_P(Maintenance, SingleTableGroupAsksAboutACellBothStationsChanged)
{
    UiEnv ui;
    StdForms w(QStringLiteral("dept"));
    db::DataSession session(*db);
    // The heading has a blank inside, as headings spaced out for display do. The question below
    // must name the column without it.
    CmdMenu2 *group = deptGroup(w, session, QStringLiteral("部門 名稱")).first;
    w.openWindow(StdForms::OpenArgs::other());
    group->editbtn->click();
    db::Cursor *v = group->view();
    v->goTo(1);
    v->setValue(u"deptname", QStringLiteral("甲"));
    v->goTo(2);
    v->setValue(u"deptname", QStringLiteral("丙"));
    // D02 is changed by both stations, D05 by the other one alone. Only the first may lead to a
    // question.
    station()->exec(QStringLiteral("UPDATE \"DEPT\" SET deptname = ? WHERE deptno = ?"), {QStringLiteral("乙"), QStringLiteral("D02")});
    station()->exec(QStringLiteral("UPDATE \"DEPT\" SET deptname = ? WHERE deptno = ?"), {QStringLiteral("丁"), QStringLiteral("D05")});
    // No answer is queued, so the question gets its preselected button, No, and the other
    // station's value stays.
    group->savebtn->click();
    EXPECT_EQ(ui.messages(), (QStringList{QStringLiteral("下列欄位在讀取後已被其他工作站修改:\n"
                                                         "第2行 部門名稱:本站 甲,其他工作站 乙\n"
                                                         "是否以本站的資料存檔?(否:保留其他工作站的資料)"),
                                          QStringLiteral("存檔完畢!")}));
    EXPECT_EQ(field("DEPT", "deptname", "deptno", "D02"), QStringLiteral("乙"));
    EXPECT_EQ(field("DEPT", "deptname", "deptno", "D03"), QStringLiteral("丙"));
    EXPECT_EQ(field("DEPT", "deptname", "deptno", "D05"), QStringLiteral("丁"));
    v->goTo(1);
    EXPECT_EQ(v->text(u"deptname"), QStringLiteral("乙"));
    // Nobody at this station touched D05. Its new name shows that the grid was read again after
    // the save.
    v->goTo(4);
    EXPECT_EQ(v->text(u"deptname"), QStringLiteral("丁"));
    EXPECT_EQ(w.pcondflag(), 2);
    w.release();
}

// Searches the sorted browse window for a key that exists, one that falls between two keys and one
// beyond the last, then changes the column it is sorted by.
TEST_P(Maintenance, SortedBrowseQuickSearchGoesToTheNearestKey)
{
    UiEnv ui;
    auto depts = db->selectTable(u"DEPT", u"deptn");
    ASSERT_TRUE(depts);
    depts->first();
    // Gives the first department a name that sorts ahead of the others, so the order by name has a
    // known first row.
    depts->setValue(u"deptname", QStringLiteral("乙"));
    // The window works on the cursor handed to it by pointer, so depts must live as long as the
    // window does.
    SortedBrowseWindow w(QStringLiteral("lookdeptbrs"), &*depts,
                         {{QStringLiteral("deptno"), QStringLiteral("部門代號")},
                          {QStringLiteral("deptname"), QStringLiteral("部門名稱")}},
                         {0, 1});
    w.openWindow(StdForms::OpenArgs::other());
    QTableView *grid = w.Showgrid1->Grid1;
    // Gives the key of the current row, or "-" when no row is current, which is how a search
    // without a result shows.
    auto keyAt = [&] { return grid->currentIndex().isValid() ? grid->model()->index(grid->currentIndex().row(), 0).data().toString() : QStringLiteral("-"); };
    EXPECT_EQ(w.sortlist->count(), 2);
    w.quickSearch(QStringLiteral("D03"));
    EXPECT_EQ(keyAt(), QStringLiteral("D03"));
    // D035 lies after D03 and before D04. The search goes to the first key that is not smaller.
    w.quickSearch(QStringLiteral("D035"));   // nearest: the next key
    EXPECT_EQ(keyAt(), QStringLiteral("D04"));
    w.quickSearch(QStringLiteral("E"));      // past the last key
    EXPECT_EQ(keyAt(), QStringLiteral("-"));
    w.sortlist->setCurrentIndex(1);
    EXPECT_EQ(w.sortColumn(), 1);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("乙"));   // Big5 order puts 乙 before 部
    // The column in use for sorting is marked by its background colour.
    EXPECT_EQ(grid->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(128, 255, 128));

    // Cancel leaves the answer as the caller set it; a pick writes the key.
    w.Showgrid1->Command2->click();
    // Still the ten blanks it began with, although a search had moved the grid to a row before.
    EXPECT_EQ(w.pkeyvalue, QString(10, u' '));
}

// Month-day-year text puts 01/15/2026 before 12/01/2025: a date column sorts
// and searches by its date.
TEST_P(Maintenance, SortedBrowseOrdersDatesByTheirValue)
{
    UiEnv ui;
    // Chooses the date form in which order by text and order by date differ, which the rows below
    // rely on.
    ui.env.engine.dateMode = datetext::Mode::MonthDayYear;
    db->exec(QStringLiteral("DELETE FROM \"DEPTORG\""));
    insert("DEPTORG", {{"orgno", "A"}, {"datadate", QDate(2026, 1, 15)}});
    insert("DEPTORG", {{"orgno", "B"}, {"datadate", QDate(2025, 12, 1)}});
    insert("DEPTORG", {{"orgno", "C"}});   // no date: first
    insert("DEPTORG", {{"orgno", "D"}, {"datadate", QDate(2025, 3, 9)}});
    auto orgs = db->selectTable(u"DEPTORG", u"deptorgn");
    ASSERT_TRUE(orgs);
    SortedBrowseWindow w(QStringLiteral("lookdeptorgbrs"), &*orgs,
                         {{QStringLiteral("orgno"), QStringLiteral("組織代號")},
                          {QStringLiteral("datadate"), QStringLiteral("建立日期")}},
                         {0, 1});
    w.openWindow(StdForms::OpenArgs::other());
    QTableView *grid = w.Showgrid1->Grid1;
    w.sortlist->setCurrentIndex(1);
    QStringList order;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        order << grid->model()->index(r, 0).data().toString();
    // By date: none, 2025-03-09, 2025-12-01, 2026-01-15. Sorted as text, A with "01/15/2026" would
    // come before D with "03/09/2025" and B with "12/01/2025".
    EXPECT_EQ(order, (QStringList{"C", "D", "B", "A"}));
    auto keyAt = [&] { return grid->currentIndex().isValid() ? grid->model()->index(grid->currentIndex().row(), 0).data().toString() : QStringLiteral("-"); };
    w.quickSearch(QStringLiteral("12/01/2025"));
    EXPECT_EQ(keyAt(), QStringLiteral("B"));
    // The end of June lies between D in March and B in December, so the search stops at B.
    w.quickSearch(QStringLiteral("06/30/2025"));   // nearest: the next date
    EXPECT_EQ(keyAt(), QStringLiteral("B"));
    w.quickSearch(QStringLiteral("01/01/2027"));   // past the last date
    EXPECT_EQ(keyAt(), QStringLiteral("-"));
    w.release();
}

TEST_P(Maintenance, PlainBrowseWritesItsPickIntoTheResultVariable)
{
    UiEnv ui;
    auto depts = db->selectTable(u"DEPT", u"deptn");
    ASSERT_TRUE(depts);
    for (const bool pick : {true, false}) {
        SCOPED_TRACE(pick ? "pick" : "cancel");
        // Set back to blanks on each pass. Otherwise the D03 of the first pass would still be
        // there when the cancel is tested.
        run().setPublic(QStringLiteral("cDeptno"), QString(10, u' '));
        auto *w = new BrowseWindow(QStringLiteral("lookdept"), &*depts,
                                   {{QStringLiteral("deptno"), QStringLiteral("部門代號")}}, 3);
        w->presultvar = QStringLiteral("cDeptno");
        w->openWindow(StdForms::OpenArgs::other({QString(10, u' ')}));
        // Row 2 is D03. It is made current in the cancel pass too, so that what counts is the
        // button and not the missing choice.
        w->Showgrid1->Grid1->setCurrentIndex(w->Showgrid1->Grid1->model()->index(2, 0));
        (pick ? w->Showgrid1->Command1 : w->Showgrid1->Command2)->click();
        EXPECT_EQ(run().value(u"cDeptno").toString(), pick ? QStringLiteral("D03") : QString(10, u' '));
    }
}

// Goes through the navigator's browse button twice, once with a pick and once with a cancel. The
// first moves the window and fills the public variable; the second may change neither.
TEST_P(Maintenance, BrowseStepMovesToThePickedRecord)
{
    UiEnv ui;
    // The browse button finds its window by name in a registry shared by the whole program. The
    // names are taken out again at the end so that they do not reach into other tests.
    registerSampleWindows();
    SampleOrgWindow *w = openSample(ui);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The click on the browse button returns only when the modal window is closed. What the clerk
    // does there is therefore queued beforehand and runs in that window's event loop.
    QTimer::singleShot(0, [] {
        auto *browse = qobject_cast<SortedBrowseWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(browse);
        EXPECT_EQ(browse->Showgrid1->Grid1->model()->rowCount(), 3);
        browse->quickSearch(QStringLiteral("O2"));
        browse->Showgrid1->Command1->click();
    });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(w->records()->currentKey(), QStringLiteral("O2"));
    EXPECT_EQ(run().value(u"cOrgno").toString().trimmed(), QStringLiteral("O2"));
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("O2"));
    EXPECT_EQ(w->records()->item(0)->rowCount(), 5);
    // The two left are the main view and the line view. A third would be a cursor that the browse
    // window left open.
    EXPECT_EQ(w->session()->aliases().size(), 2);   // the browse cursor is closed again

    QTimer::singleShot(0, [] {
        auto *browse = qobject_cast<SortedBrowseWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(browse);
        browse->Showgrid1->Command2->click();
    });
    // A value that no browse would write, so that any change made by the cancel can be seen.
    run().setPublic(QStringLiteral("cOrgno"), QStringLiteral("set"));
    w->fpointer1->browbtn->click();
    EXPECT_EQ(w->records()->currentKey(), QStringLiteral("O2"));
    EXPECT_EQ(run().value(u"cOrgno").toString(), QStringLiteral("set"));   // cancel leaves it
    for (const char *n : {"deptorg_sample", "hlt_sample", "seekdorg", "seekdept", "seekhlt", "lookdeptorgbrs", "lookhltbrs"})
        WindowRegistry::instance().unregisterWindow(QString::fromLatin1(n));
    w->release();
}

// Covers what follows a save, with the question and without it, and the check that can refuse to
// begin editing.
TEST_P(Maintenance, SaveQuestionAndTheEditCheck)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    w->cmdmenu1->editbtn->click();
    // Stays in the box, with no call to store() here. The save has to collect it by itself, as the
    // stored name shows.
    w->getkey1->setValue(QStringLiteral("再改"));
    ui.boxes.answer(button::Yes);   // go on editing the same record
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 3);
    EXPECT_EQ(w->records()->currentKey(), QStringLiteral("O1"));
    EXPECT_EQ(field("DEPTORG", "orgname", "orgno", "O1"), QStringLiteral("再改"));
    EXPECT_TRUE(w->cmdmenu1->savebtn->isEnabled());

    // With flag 113 on, the save shows no box and goes straight back to viewing, as after the
    // answer No.
    ui.flag(113, "1");   // no question
    const int shown = int(ui.boxes.shown().size());
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.boxes.shown().size(), shown);
    EXPECT_EQ(w->pcondflag(), 2);

    w->peoffile = QStringLiteral("SACOM");   // an empty table: nothing to edit
    setEnglishMode(true);
    w->cmdmenu1->editbtn->click();
    // This message comes in Chinese in English mode as well.
    EXPECT_EQ(ui.messages().last(), QStringLiteral("無資料可修改，請點選新增功能"));
    EXPECT_EQ(w->pcondflag(), 2);
    w->release();
}

// Calls the grid's delegate directly: it makes an editor, gives it a value and asks it to write
// that to the model. The value passes through the cell's check on this way, with no focus or key
// press involved.
TEST_P(Maintenance, GridCellsTakeTypedCodesAndTheirChecks)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    CellEditor list;
    list.kind = CellEditor::Kind::Combo;
    list.items = {QStringLiteral("甲"), QStringLiteral("乙")};
    // Columns are counted from 1 here and from 0 in the model, so 4 is the remark column that is
    // fetched below with index 3.
    w->xbrowse1->setCellEditor(4, list);
    QStringList checked;
    // Notes each call with row, column and value, and refuses one text. The window's numbers
    // arrive counted from 1, so the first row's remark is "1,4".
    w->xbrowse1->cellValid = [&](int row, int col, const QVariant &v) {
        checked << QStringLiteral("%1,%2=%3").arg(row).arg(col).arg(v.toString());
        return v.toString() != u"不行";
    };
    w->cmdmenu1->editbtn->click();
    QTableView *grid = w->xbrowse1->Grid1;
    const QModelIndex cell = grid->model()->index(0, 3);
    QStyleOptionViewItem option;
    std::unique_ptr<QWidget> editor(grid->itemDelegate()->createEditor(grid->viewport(), option, cell));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    ASSERT_TRUE(combo);
    EXPECT_TRUE(combo->isEditable());
    // The list is a help and not a limit: a code typed by hand is stored when the check lets it
    // pass.
    combo->setCurrentText(QStringLiteral("X9"));   // a code that is not in the list
    grid->itemDelegate()->setModelData(combo, grid->model(), cell);
    EXPECT_EQ(w->records()->item(0)->text(u"remark"), QStringLiteral("X9"));
    // The check says no, so the cell keeps the X9 stored before.
    combo->setCurrentText(QStringLiteral("不行"));
    grid->itemDelegate()->setModelData(combo, grid->model(), cell);
    EXPECT_EQ(w->records()->item(0)->text(u"remark"), QStringLiteral("X9"));
    EXPECT_EQ(checked, (QStringList{"1,4=X9", "1,4=不行"}));

    // A key column checks its code against its table.
    const QModelIndex key = grid->model()->index(0, 1);
    // The key column makes a key box as its editor, and with it comes the look-up: Z99 is refused
    // with the box's usual message, D05 is taken.
    std::unique_ptr<QWidget> keyEditor(grid->itemDelegate()->createEditor(grid->viewport(), option, key));
    auto *box = qobject_cast<BGetKey *>(keyEditor.get());
    ASSERT_TRUE(box);
    box->setText(QStringLiteral("Z99"));
    grid->itemDelegate()->setModelData(box, grid->model(), key);
    EXPECT_EQ(ui.messages().last(), QStringLiteral("此資料不在檔內"));
    EXPECT_EQ(w->records()->item(0)->text(u"deptno"), QStringLiteral("D01"));
    box->setText(QStringLiteral("D05"));
    grid->itemDelegate()->setModelData(box, grid->model(), key);
    EXPECT_EQ(w->records()->item(0)->text(u"deptno"), QStringLiteral("D05"));
    w->release();
}

// Return in a cell, whatever its editor: the value is taken once, the focus
// stays on the grid's line, the window goes on editing, and Qt has no editor
// to complain of.
TEST_P(Maintenance, ReturnInACellTakesTheValueOnceWhateverItsEditor)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    QTableView *grid = w->xbrowse1->Grid1;
    grid->setFocus(Qt::TabFocusReason);
    db::Cursor *lines = w->records()->item(0);
    // Qt's message handler is a plain function pointer, so the lambda cannot capture anything and
    // needs a static to count in. It is set to 0 by hand because the test runs once for each back
    // end.
    static int strayEditors;
    strayEditors = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        if (m.contains(u"does not belong to this view"))
            ++strayEditors;
    });
    struct Case {
        const char *name;
        int column;   // 0-based
        const char *field, *typed;
        bool list;
    };
    for (const Case &c : {Case{"text", 3, "remark", "note 1", false}, Case{"key", 1, "deptno", "D05", false},
                          Case{"list", 3, "remark", "X9", true}}) {
        SCOPED_TRACE(c.name);
        // Turns the remark column into a list. The case stands last, since the plain text case
        // needs the same column without one.
        if (c.list) {
            CellEditor list;
            list.kind = CellEditor::Kind::Combo;
            list.items = {QStringLiteral("甲"), QStringLiteral("乙")};
            w->xbrowse1->setCellEditor(4, list);
        }
        int taken = 0;
        // One accepted value gives one dataChanged. A second would mean that Return and the loss
        // of focus had each written the cell.
        const QMetaObject::Connection counting =
            QObject::connect(grid->model(), &QAbstractItemModel::dataChanged, grid, [&taken] { ++taken; });
        grid->setCurrentIndex(grid->model()->index(0, c.column));
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && grid->isAncestorOf(editor));
        auto *line = qobject_cast<QLineEdit *>(editor);
        // An editable combo box holds its text in a line edit of its own. The text is set there,
        // while Return goes to the widget that has the focus.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            line = combo->lineEdit();
        ASSERT_TRUE(line);
        line->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // The connection refers to taken, which ends with this pass of the loop.
        QObject::disconnect(counting);
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(lines->text(QString::fromLatin1(c.field)), QString::fromUtf8(c.typed));
        EXPECT_EQ(QApplication::focusWidget(), grid) << "the focus stays on the grid";
        EXPECT_EQ(grid->currentIndex().row(), 0);
        EXPECT_EQ(w->pcondflag(), 3);
    }
    // The handler applies to the whole program and must be put back, or the messages of later
    // tests would end here.
    qInstallMessageHandler(previous);
    EXPECT_EQ(strayEditors, 0);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
    w->release();
}

// Leaving the key box is what checks the key. Saving from inside the box has to go through that
// check first, whether it starts with the mouse or with F3.
TEST_P(Maintenance, SaveByMouseOrF3ChecksTheKeyFirst)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (const bool byF3 : {false, true}) {
        SCOPED_TRACE(byF3 ? "F3" : "mouse");
        ui.boxes.clear();
        w->cmdmenu1->newbtn->click();
        ASSERT_TRUE(w->fgetkey1->Text1->hasFocus());
        QTest::keyClicks(w->fgetkey1->Text1, QStringLiteral("O1"));
        // Sends a real press or key. click() on the button would leave the focus where it is, and
        // the way out of the key box would not be tested.
        if (byF3)
            QTest::keyClick(w->fgetkey1->Text1, Qt::Key_F3);
        else
            QTest::mouseClick(w->cmdmenu1->savebtn, Qt::LeftButton);
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("此編號已存在檔內")});
        // Three records as before: the number that exists was refused before anything was written.
        EXPECT_EQ(count("DEPTORG"), 3);
        EXPECT_EQ(w->pcondflag(), 1);
        EXPECT_TRUE(w->fgetkey1->Text1->hasFocus());
        // The box still holds the refused O1. Undo must get past it without a second check;
        // otherwise the clerk could not leave.
        w->cmdmenu1->abortbtn->click();   // undo needs no valid key
        EXPECT_EQ(w->pcondflag(), 2);
        EXPECT_EQ(w->records()->main()->rowCount(), 3);
    }

    // A new number: the check passes and F3 saves.
    w->cmdmenu1->newbtn->click();
    QTest::keyClicks(w->fgetkey1->Text1, QStringLiteral("O8"));
    ui.boxes.answer(button::No);
    // F3 is pressed while the key box still has the focus, so the new number is checked and stored
    // by this one key.
    QTest::keyClick(w->fgetkey1->Text1, Qt::Key_F3);
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!是否繼續"));
    EXPECT_EQ(count("DEPTORG"), 4);
    EXPECT_EQ(w->pcondflag(), 2);
    w->release();
}

// Keys typed on a cell that shows a value replace it, as a clerk types them
// (each key to the widget that has the focus), every time the cell is typed
// into, whatever its editor.
TEST_P(Maintenance, KeysTypedOnACellReplaceWhatItShowsEveryTime)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    QTableView *grid = w->xbrowse1->Grid1;
    grid->setFocus(Qt::TabFocusReason);
    db::Cursor *lines = w->records()->item(0);
    // Looks for the focus anew at each key: the first goes to the grid and opens the editor, the
    // following ones have to go to that editor, as they would from a keyboard.
    auto type = [](const QString &keys) {
        for (const QChar k : keys)
            QTest::keyClick(QApplication::focusWidget(), k.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // typed is a row of entries for one cell. Each entry replaces the one before it, so a cell
    // that takes the first entry and adds to it on the second is caught.
    struct Case {
        const char *name;
        int column;   // 0-based
        const char *field, *shown;
        QStringList typed;
        bool list;
    };
    for (const Case &c : {Case{"text", 3, "remark", "01", {"99", "7", "01"}, false},
                          Case{"key", 1, "deptno", "D01", {"D05", "D03"}, false},
                          Case{"list", 3, "remark", "01", {"99", "01", "7", "X9"}, true}}) {
        SCOPED_TRACE(c.name);
        if (c.list) {
            CellEditor list;
            list.kind = CellEditor::Kind::Combo;
            // The list shows "01  日班" but stores "01". Typed text must be matched with the stored
            // code, and the cell must show the code again afterwards.
            list.items = {QStringLiteral("01"), QStringLiteral("99")};
            list.shown = {QStringLiteral("01  日班"), QStringLiteral("99  夜班")};
            w->xbrowse1->setCellEditor(4, list);
        }
        // Puts the starting value in the cursor behind the grid's back, so the refresh below is
        // needed before the cell shows it.
        lines->goTo(0);
        lines->setValue(QString::fromLatin1(c.field), QString::fromLatin1(c.shown));
        w->xbrowse1->refresh();
        grid->setCurrentIndex(grid->model()->index(0, c.column));
        for (const QString &typed : c.typed) {
            type(typed);
            EXPECT_EQ(lines->text(QString::fromLatin1(c.field)).trimmed(), typed) << typed.toStdString();
            EXPECT_EQ(grid->model()->index(0, c.column).data().toString().trimmed(), typed);
            EXPECT_EQ(QApplication::focusWidget(), grid);
        }
        // Return alone in the editor keeps what the cell shows.
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(lines->text(QString::fromLatin1(c.field)).trimmed(), c.typed.last());
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
    w->release();
}

// A value a cell refuses: its box takes the focus while it is up, the cell
// keeps its value, and once the window is active again the grid, on the same
// cell, takes the clerk's next keys.
TEST_P(Maintenance, ARefusedCellValueGivesTheFocusBackToTheGrid)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    CellEditor list;
    list.kind = CellEditor::Kind::Combo;
    list.items = {QStringLiteral("甲"), QStringLiteral("乙")};
    w->xbrowse1->setCellEditor(4, list);
    w->xbrowse1->cellValid = [](int, int, const QVariant &v) {
        if (v.toString() != u"NO")
            return true;
        // The first letter gives the kind of box and is not shown, so the expected message below
        // is "不收" alone.
        msgbox(QStringLiteral("W不收"));
        return false;
    };
    // A date column besides: a text that is no date is refused by the cell itself.
    w->xbrowse1->pbrowmark = QStringLiteral("01011");
    w->xbrowse1->model()->setColumns({{QStringLiteral("line_no"), QStringLiteral("序號")},
                                      {QStringLiteral("deptno"), QStringLiteral("部門代號")},
                                      {QStringLiteral("deptname"), QStringLiteral("部門名稱")},
                                      {QStringLiteral("remark"), QStringLiteral("備註")},
                                      {QStringLiteral("datadate"), QStringLiteral("日期")}});
    w->xbrowse1->refresh();
    w->cmdmenu1->editbtn->click();
    QTableView *grid = w->xbrowse1->Grid1;
    grid->setFocus(Qt::TabFocusReason);
    db::Cursor *lines = w->records()->item(0);
    // These boxes take the window's activation while they are up, as a real one does. With the
    // usual fake the focus would never leave, and its way back could not be tested.
    ui::test::WindowTakingBoxes boxes;
    // Types the keys, ends with Return and makes the window active again. The result tells whether
    // it became active, without which the focus checks would mean nothing.
    auto type = [&](const char *keys) {
        for (const char *k = keys; *k; ++k)
            QTest::keyClick(QApplication::focusWidget(), *k);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    };
    struct Case {
        const char *name;
        int column;   // 0-based
        const char *field, *refused, *message, *taken, *stored;
    };
    // Month 12 becomes 13, which gives a text of the right length and form that is no date,
    // whatever order the date is written in.
    const QString bad = run().dateText(QDate(2026, 12, 31)).replace(QStringLiteral("12"), QStringLiteral("13"));
    // The cases hold bare pointers to characters. These named arrays own the bytes and have to
    // live until the loop is over.
    const QByteArray badDate = bad.toLatin1(), goodDate = run().dateText(QDate(2026, 12, 31)).toLatin1();
    const QByteArray badMessage = (QStringLiteral("輸入的資料格式不正確:") + bad).toUtf8();
    for (const Case &c : {Case{"key", 1, "deptno", "Z99", "此資料不在檔內", "D04", "D04"},
                          Case{"list", 3, "remark", "NO", "不收", "OK", "OK"},
                          Case{"date", 4, "datadate", badDate.constData(), badMessage.constData(), goodDate.constData(),
                               "2026-12-31"}}) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        grid->setCurrentIndex(grid->model()->index(0, c.column));
        const QString before = lines->text(QString::fromLatin1(c.field));
        ASSERT_TRUE(type(c.refused));
        EXPECT_EQ(lines->text(QString::fromLatin1(c.field)), before);
        // Exactly one box. The focus moving to the box and back must not run the check a second
        // time.
        EXPECT_EQ(ui::test::shownMessages(boxes), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, c.column));
        // Typed straight after the refusal, with no new setCurrentIndex(): the keys arrive in the
        // right cell only if the grid has both the focus and its old cell.
        ASSERT_TRUE(type(c.taken));
        EXPECT_EQ(lines->text(QString::fromLatin1(c.field)).trimmed(), QString::fromLatin1(c.stored));
    }
    w->release();
}

// F3 must first take over the cell that is still open and then save. In the other order the text
// in the editor would be lost.
TEST_P(Maintenance, F3InAGridCellSavesWhatWasTyped)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    QTableView *grid = w->xbrowse1->Grid1;
    grid->setFocus();
    const QModelIndex cell = grid->model()->index(0, 3);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != grid);
    QTest::keyClicks(editor, QStringLiteral("note 9"));
    // Queued for the question after the save, so that F3 ends in viewing.
    ui.boxes.answer(button::No);
    QTest::keyClick(editor, Qt::Key_F3);
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!是否繼續"));
    EXPECT_EQ(field("DORGITEM", "remark", "orgno", "O1"), QStringLiteral("note 9"));
    w->release();
}

// 40 lines scrolled to the bottom: leaving and re-entering the grid, a click
// from another field and an insert all act on the line the clerk sees.
TEST_P(Maintenance, GridKeepsTheCurrentLineOfAScrolledGrid)
{
    UiEnv ui;
    for (int i = 1; i <= 40; ++i)
        insert("DORGITEM", {{"orgno", "O3"}, {"line_no", QVariant::fromValue(Decimal(i))},
                            {"deptno", QStringLiteral("L%1").arg(i, 2, 10, QChar(u'0'))}});
    SampleOrgWindow *w = openSample(ui);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->fpointer1->endbtn->click();
    ASSERT_EQ(w->records()->currentKey(), QStringLiteral("O3"));
    w->cmdmenu1->editbtn->click();
    db::Cursor *lines = w->records()->item(0);
    ASSERT_EQ(lines->rowCount(), 40);
    QTableView *grid = w->xbrowse1->Grid1;
    auto deptAt = [&](int row) { return grid->model()->index(row, 1).data().toString(); };
    grid->setFocus(Qt::TabFocusReason);
    grid->scrollToBottom();
    grid->setCurrentIndex(grid->model()->index(30, 1));   // line 31
    const int top = grid->rowAt(0);
    ASSERT_GT(top, 0);
    ASSERT_LE(top, 30);

    w->getkey1->setFocus(Qt::TabFocusReason);
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(grid->currentIndex().row(), 30);
    EXPECT_EQ(lines->position(), 30);
    // Counted from 1 at the upper edge: if row 28 were at the top, row 30 would be the third
    // visible line.
    EXPECT_EQ(w->xbrowse1->pactiverow, 30 - top + 1);   // relative to the visible part

    // Leaving for another field, coming back by a click on the fifth visible line.
    grid->setCurrentIndex(grid->model()->index(39, 1));
    grid->setCurrentIndex(grid->model()->index(30, 1));
    // The position of the fifth visible line is worked out from top, so the scrolling must not
    // have changed in between.
    ASSERT_EQ(grid->rowAt(0), top);
    w->getkey1->setFocus(Qt::TabFocusReason);
    const QRect fifth = grid->visualRect(grid->model()->index(top + 4, 1));
    grid->setFocus(Qt::MouseFocusReason);   // what the press does first
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, fifth.center());
    // The line under the mouse must win. Restoring the old current line on entry must neither
    // scroll the grid nor take the click to another row.
    EXPECT_EQ(grid->currentIndex().row(), top + 4);
    EXPECT_EQ(lines->position(), top + 4);

    // Insert after line 31 from the button: the blank line 32 is current.
    grid->setCurrentIndex(grid->model()->index(30, 1));
    w->xbrowse1->Scmdbtn1->setFocus(Qt::MouseFocusReason);   // the press takes the focus first
    QTest::mouseClick(w->xbrowse1->Scmdbtn1, Qt::LeftButton);
    ASSERT_EQ(lines->rowCount(), 41);
    // Inserted after row 30, so the blank line is row 31 and L32 has moved on to 32. The cursor
    // and the grid must agree on this, although the button had the focus.
    EXPECT_EQ(lines->position(), 31);
    EXPECT_EQ(grid->currentIndex().row(), 31);
    EXPECT_EQ(deptAt(30), QStringLiteral("L31"));
    EXPECT_EQ(deptAt(31), QString());
    EXPECT_EQ(deptAt(32), QStringLiteral("L32"));
    // The next delete takes the blank line, not another one.
    w->xbrowse1->deleteLine();
    EXPECT_EQ(lines->rowCount(), 40);
    EXPECT_EQ(deptAt(31), QStringLiteral("L32"));
    // The blank line is gone, and the line before it, L31, is current again.
    EXPECT_EQ(lines->position(), 30);
    w->cmdmenu1->abortbtn->click();
    w->release();
}

// Insert works relative to a current line, and an empty grid has none. The button must then add
// line number 1 and put the focus on it.
TEST_P(Maintenance, InsertButtonOnAnEmptyGridAddsTheFirstLine)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    db::Cursor *lines = w->records()->item(0);
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(lines->rowCount(), 0);
    QTest::mouseClick(w->xbrowse1->Scmdbtn1, Qt::LeftButton);
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(lines->position(), 0);
    EXPECT_EQ(w->xbrowse1->Grid1->currentIndex().row(), 0);
    EXPECT_TRUE(w->xbrowse1->Grid1->hasFocus());
    EXPECT_EQ(Decimal::fromVariant(lines->rows()[size_t(lines->rowIndex(0))].values[lines->columnIndex(u"line_no")]).toString(0),
              QStringLiteral("1"));
    w->cmdmenu1->abortbtn->click();
    // Viewing: still refused.
    w->records()->findKey(QStringLiteral("O1"));
    w->records()->requeryItems();
    const int before = w->records()->item(0)->rowCount();
    QTest::mouseClick(w->xbrowse1->Scmdbtn1, Qt::LeftButton);
    EXPECT_EQ(w->records()->item(0)->rowCount(), before);
    w->release();
}

TEST_P(Maintenance, TwoGridsOverOneCursorAndCellEvents)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    // A second grid on the same alias with its columns in another order. Both must show the same
    // rows, and each has to find its fields by name.
    auto *page2 = new XBrowse(w);
    page2->setObjectName(QStringLiteral("xbrowse2"));
    page2->setSource(w->session(), QStringLiteral("dorgitem_v"),
                     {{QStringLiteral("remark"), QStringLiteral("備註")}, {QStringLiteral("deptno"), QStringLiteral("部門")}});
    w->fpointer1->nextbtn->click();   // O2 with five lines
    EXPECT_EQ(page2->model()->rowCount(), 5);
    w->cmdmenu1->editbtn->click();
    // Column 0 of this grid is the remark, which is column 3 in the first one. After the refresh
    // the change must be seen there.
    EXPECT_TRUE(page2->model()->setData(page2->model()->index(0, 0), QStringLiteral("第一頁改")));
    w->refresh();
    EXPECT_EQ(w->xbrowse1->model()->index(0, 3).data().toString(), QStringLiteral("第一頁改"));

    QStringList events;
    // The signals count rows and columns from 1. Moving from index 1,1 to 2,3 gives "in 2,2", "out
    // 2,2" and "in 3,4".
    QObject::connect(w->xbrowse1, &XBrowse::cellEntered, [&](int r, int c) { events << QStringLiteral("in %1,%2").arg(r).arg(c); });
    QObject::connect(w->xbrowse1, &XBrowse::cellLeft, [&](int r, int c) { events << QStringLiteral("out %1,%2").arg(r).arg(c); });
    QTableView *grid = w->xbrowse1->Grid1;
    grid->setCurrentIndex(grid->model()->index(1, 1));
    grid->setCurrentIndex(grid->model()->index(2, 3));
    // Looks at the last three only, as opening the window and starting to edit may have entered
    // cells before.
    EXPECT_EQ(events.mid(events.size() - 3), (QStringList{"in 2,2", "out 2,2", "in 3,4"}));
    EXPECT_EQ(w->xbrowse1->pactivecol, 4);
    EXPECT_EQ(w->records()->item(0)->position(), 2);   // the cursor follows the grid
    // Addressed from 1, so the grid's own column 2 is hidden.
    w->xbrowse1->setColumnVisible(3, false);
    EXPECT_TRUE(grid->isColumnHidden(2));
    w->release();
}

// Entering the first cell of a line still numbered 0 numbers it by its
// row, only while allowed; other cells and numbered lines stay as they are.
TEST_P(Maintenance, EnteringALineNumbersItOnlyWhenItIsStillZero)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    bool allowed = false;
    // The condition is asked on each entry and not once here, so changing allowed between two
    // cases takes effect.
    w->xbrowse1->numberLinesOnEntry([&] { return allowed; });
    w->fpointer1->nextbtn->click();   // O2 with five lines
    w->cmdmenu1->editbtn->click();
    db::Cursor *lines = w->records()->item(0);
    QTableView *grid = w->xbrowse1->Grid1;
    // Reads the number by row without moving the cursor, since its movement is part of what is
    // being tested.
    const auto lineNo = [&](int row) {
        return Decimal::fromVariant(lines->rows()[size_t(lines->rowIndex(row))].values[lines->columnIndex(u"line_no")]);
    };
    // Each case changes one thing against the third, the one that does number the line: there row
    // 3 goes from 0 to 3. Row 2 with the number 7 shows that a number already given is kept.
    const struct {
        int row, column;   // 1-based, as entered
        bool allowed;
        int before, after;
    } cases[] = {
        {3, 1, false, 0, 0},   // viewing or not allowed: untouched
        {3, 2, true, 0, 0},    // another cell
        {3, 1, true, 0, 3},
        {2, 1, true, 7, 7},    // numbered already
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column << " allowed " << c.allowed);
        grid->setCurrentIndex(grid->model()->index(4, 3));   // away first: entering the same cell emits nothing
        lines->goTo(c.row - 1);
        // Sets the starting number directly in the cursor, which leaves the grid's current cell
        // away from the line until the entry below.
        lines->setValue(u"line_no", QVariant::fromValue(Decimal(c.before)));
        allowed = c.allowed;
        grid->setCurrentIndex(grid->model()->index(c.row - 1, c.column - 1));
        EXPECT_EQ(lineNo(c.row - 1), Decimal(c.after));
    }
    w->cmdmenu1->abortbtn->click();
    w->release();
}

// In this mode the navigator asks the database for the next key and loads that single record,
// instead of moving through a view that holds them all. The window's own condition and the filter
// by values must both hold for each step.
TEST_P(Maintenance, KeyedModeReadsKeysUnderTheWindowsCondition)
{
    UiEnv ui;
    SampleOrgWindow *w = openSample(ui);
    Navigator::KeyQueries q;
    q.table = QStringLiteral("DEPTORG");
    q.where = QStringLiteral("orgno <> 'O2'");   // the window's own condition
    w->fpointer1->keyQueries = q;
    w->fpointer1->endbtn->click();
    EXPECT_EQ(w->pdispkey, QStringLiteral("O3"));
    EXPECT_EQ(w->records()->main()->rowCount(), 1);   // the view holds the record of pdispkey
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("O3"));
    w->fpointer1->backbtn->click();                   // O2 does not count
    EXPECT_EQ(w->pdispkey, QStringLiteral("O1"));
    EXPECT_EQ(w->records()->item(0)->rowCount(), 1);
    // Already on O1, so there is no smaller key. The record stays, and this mode has a message of
    // its own that covers the empty table as well.
    w->fpointer1->backbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("檔內無任何資料或已是最上筆資料"));
    EXPECT_FALSE(w->fpointer1->backbtn->isEnabled());
    EXPECT_EQ(w->records()->currentKey(), QStringLiteral("O1"));
    w->fpointer1->onoffbtn(3);
    w->fpointer1->nextbtn->click();
    // From O1 straight to O3: the condition shuts out O2 in this direction too.
    EXPECT_EQ(w->pdispkey, QStringLiteral("O3"));

    // A department-group filter with no groups lets no row through.
    q.filterField = QStringLiteral("orgno");
    // The filter replaces the condition, and O2, which was shut out before, is now the one record
    // allowed.
    q.filterValues = {QStringLiteral("O2")};
    q.where.clear();
    q.server = false;
    w->fpointer1->keyQueries = q;
    w->fpointer1->topbtn->click();
    EXPECT_EQ(w->pdispkey, QStringLiteral("O2"));
    // The filter field stays set while its list is emptied. That means no record at all, not that
    // the filter is off.
    w->fpointer1->keyQueries->filterValues.clear();
    w->fpointer1->onoffbtn(3);
    w->fpointer1->topbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("檔內無任何資料"));
    // The same text as for an empty table in the other mode, but in a box of kind W and not S.
    EXPECT_EQ(ui.boxes.shown().last().kind, u'W');
    w->release();
}

// Gives the suite its parameters, so each test above runs on both back ends. Where their SQL
// differs, a test asks GetParam().
QEVRA_UI_BOTH_BACKENDS(Maintenance);

} // namespace
