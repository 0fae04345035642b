// The course-evaluation survey window trck and the item catalogue windows
// trckkind and trckcont, offscreen on both back ends: numbering, the lines
// stamped at save, the copy from an earlier survey, the category and item
// cells, failed saves, query, browse, print and delete.
#include "database/session.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "talent/surveyrules.h"
#include "talent/surveysetup.h"
#include "talent/surveywindow.h"
#include "talent/tests/talentfixture.h"
#include "talent/trainingwindows.h"
#include "testsupport/refusewrite.h"
#include "testsupport/windowdriver.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/showgrid.h"

#include <QPlainTextEdit>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace qevra;
using namespace qevra::talent;
using namespace qevra::talent::test;
using namespace Qt::StringLiterals;
using qevra::test::whenModal;
using qevra::ui::test::UiEnv;

namespace {

// A stored value as text; numbers without their decimals.
QString cell(const QVariant &v)
{
    // The exact type is asked for as well, because canConvert also accepts values that could
    // merely be turned into a Decimal, and those should stay texts.
    if (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>())
        return QString::number(v.value<Decimal>().toLongLong());
    return v.toString().trimmed();
}

// Holds the catalogue and master rows the windows look up, opens a survey window in a chosen
// numbering mode, and offers two views of the lines: storedLines reads the table, shownLines the
// window's own cursor. Comparing them tells an unsaved edit from a saved one.
class Surveys : public TalentStore {
protected:
    void seed() override
    {
        tables({"TRCK", "TRCKITEM", "TRCKKIND", "TRCKCONT", "TRPLAN"});
        views({"TRCK_V", "TRCKITEM_V", "TRCK_SV", "TRCKKIND_V", "TRCKCONT_V", "TRCKKIND_SV", "TRCKCONT_SV",
               "TRCKCONT_CV"});
        insert("SALES", {{"salesno", "E001"}, {"salesname", u"王一"_s}});
        insert("SALES", {{"salesno", "E002"}, {"salesname", u"李二"_s}});
        insert("DEPT", {{"deptno", "D01"}, {"deptname", u"人事"_s}});
        insert("TRPLAN", {{"trplano", "P01"}, {"planame", u"安全訓練"_s}});
        insert("TRCKKIND", {{"line_no", num(1)}, {"trckname", u"講師"_s}});
        insert("TRCKKIND", {{"line_no", num(2)}, {"trckname", u"教材"_s}});
        insert("TRCKKIND", {{"line_no", num(3)}, {"trckname", u"場地"_s}});   // no item text
        // Each of the two item texts belongs to its own category, which lets the cell tests pair a
        // category with another one's item.
        insert("TRCKCONT", {{"line_no", num(1)}, {"trckname", u"講師"_s}, {"trciname", u"表達清楚"_s}});
        insert("TRCKCONT", {{"line_no", num(2)}, {"trckname", u"教材"_s}, {"trciname", u"內容實用"_s}});
    }
    // Settings 154 (prefix) and 155 ("0" serial, "1" typed) of the second string.
    SurveyWindow *open(UiEnv &ui, const char *mode = "0", const char *prefix = "0")
    {
        ui.flag(113, "1");
        // The numbering settings are in place before the window is created, so it opens in the
        // mode asked for.
        setNmark(u"2", 154, QString::fromLatin1(prefix));
        setNmark(u"2", 155, QString::fromLatin1(mode));
        connectWindows();
        auto *w = new SurveyWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 6));
        // A window that does not become active is recorded as a failure but still returned, as
        // ASSERT cannot be used in a method with a result.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Adds a line to the window's cursor, not to the table. The survey number, plan, department
    // and employee are left out on purpose of the tests that expect the save to stamp them.
    static void line(db::Cursor *c, int no, const QString &category, const QString &item, int grade,
                     const QString &note = {}, const QString &remark = {})
    {
        c->appendBlank();
        c->setValue(u"line_no", num(no));
        c->setValue(u"trckname", category);
        c->setValue(u"trciname", item);
        c->setValue(u"ckgrade", num(grade));
        c->setValue(u"trnote", note);
        c->setValue(u"trrem", remark);
    }
    void survey(const char *no, const QString &hrem, const QString &rem)
    {
        // Goes straight into the table, so the survey exists before a window opens and no
        // numbering rule is applied.
        insert("TRCK", {{"tradeno", QString::fromLatin1(no)}, {"salesno", "E001"}, {"hrem", hrem}, {"rem", rem}});
    }
    void surveyLine(const char *no, int line_no, const QString &item, int grade, const QString &note = {})
    {
        // The lines share one category, and the remark is made from the item text.
        insert("TRCKITEM", {{"tradeno", QString::fromLatin1(no)}, {"line_no", num(line_no)}, {"trckname", u"講師"_s},
                            {"trciname", item}, {"ckgrade", num(grade)}, {"trnote", note}, {"trrem", u"備"_s + item}});
    }
    // Each row the query read as its cells joined by '/'.
    static QStringList joinedRows(std::optional<db::Cursor> c)
    {
        QStringList out;
        if (!c) {
            // The failure is recorded here because the empty list returned next could equal an
            // expected empty one.
            ADD_FAILURE() << "the query failed";
            return out;
        }
        for (c->first(); !c->eof(); c->skip(1)) {
            QStringList row;
            for (int i = 0; i < c->columns().size(); ++i)
                row << cell(c->value(i));
            out << row.join(u'/');
        }
        return out;
    }
    QStringList storedLines(const char *no, const char *fields = "line_no, trciname")
    {
        // Column names cannot be bound as parameters, so they are put into the statement; the
        // survey number is bound.
        return joinedRows(db->query(QStringLiteral("SELECT %1 FROM \"TRCKITEM\" WHERE tradeno = ? ORDER BY line_no")
                                        .arg(QString::fromLatin1(fields)),
                                    {QString::fromLatin1(no)}));
    }
    static QStringList shownLines(db::Cursor *c)
    {
        // Reads the rows in the order the cursor holds them, unsaved ones included, and leaves the
        // cursor at its end.
        QStringList out;
        for (c->first(); !c->eof(); c->skip(1))
            out << QString::number(Decimal::fromVariant(c->value(u"line_no")).toLongLong()) + u'/' + c->text(u"trciname")
                       + u'/' + QString::number(Decimal::fromVariant(c->value(u"ckgrade")).toLongLong()) + u'/'
                       + c->text(u"trnote");
        return out;
    }
    QString seqno()
    {
        auto c = db->selectTable(u"SEQNO");
        // An empty text means that no counter row could be read, which is how a counter that was
        // never used shows itself.
        return c && c->rowCount() ? c->text(u"trckseqno").trimmed() : QString();
    }
    // Joins the messages shown so far. Comparing the result with one text therefore also proves
    // that no second box came up.
    static QString lines(UiEnv &ui) { return ui.messages().join(u'|'); }
};

// seektrckkdct's answer is split by CP950 bytes, not characters.
TEST(SurveyRules, CategoryAndItemSplitAtTheirByteWidths)
{
    // The answer is 100 bytes: 40 for the category and 60 for the item. Counted in characters the
    // item would start at a different place each time: at 20 after this full category, but at 38
    // after 講師, which is two characters plus 36 blanks.
    const QString full40 = QString(20, QChar(0x8A55));   // 20 double-byte characters: 40 bytes
    const QString full60 = QString(30, QChar(0x4F30));
    const struct {
        QString category, item;
    } cases[] = {{u"講師"_s, u"表達清楚"_s}, {full40, full60}, {u"A"_s, full60}, {full40, QString()}, {QString(), u"x"_s}};
    for (const auto &c : cases) {
        const QString answer = categoryAndItem(c.category, c.item);
        EXPECT_EQ(cp950::byteLength(answer), 100);
        // The padding is taken off both parts again, so short and empty texts come back as they
        // went in.
        const CategoryItem split = splitCategoryAndItem(answer);
        EXPECT_EQ(split.category, c.category);
        EXPECT_EQ(split.item, c.item);
    }
}

TEST_P(Surveys, SerialNumberLinesStampedAndAChangedEmployeeRestamped)
{
    UiEnv ui;
    SurveyWindow *w = open(ui);
    ASSERT_FALSE(w->isReleased()) << lines(ui).toStdString();
    // Copying belongs to adding a survey; the button opens with the new one further down.
    EXPECT_FALSE(w->copybtn->isEnabled());
    w->cmdmenu1->newbtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"000001"_s);
    // With serial numbers the number is shown but cannot be typed over.
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    EXPECT_TRUE(w->copybtn->isEnabled());
    type(w->trplano, u"P01"_s);
    EXPECT_EQ(w->planame->value().trimmed(), u"安全訓練"_s);
    type(w->deptno, u"D01"_s);
    type(w->salesno, u"E001"_s);
    EXPECT_EQ(w->salesname->value().trimmed(), u"王一"_s);
    w->hrem->setFocus();
    w->hrem->setPlainText(u"請據實填寫"_s);
    db::Cursor *l = w->records()->item(0);
    line(l, 1, u"講師"_s, u"表達清楚"_s, 5);
    // This line lies between two numbered ones and its item returns in the third with another
    // grade, so the stored grade 3 shows which of the two was kept.
    line(l, 0, u"教材"_s, u"內容實用"_s, 4);   // never numbered: dropped
    line(l, 2, u"教材"_s, u"內容實用"_s, 3);
    w->cmdmenu1->savebtn->click();
    // pcondflag is 1 while adding, 2 while viewing and 3 while editing. A save that went through
    // therefore ends at 2, and a refused one stays where it was.
    ASSERT_EQ(w->pcondflag(), 2) << lines(ui).toStdString();
    EXPECT_EQ(seqno(), u"000001"_s);
    EXPECT_EQ(field("TRCK", "planame", "000001"), u"安全訓練"_s);
    EXPECT_EQ(field("TRCK", "hrem", "000001"), u"請據實填寫"_s);
    // The lines were filled without number, plan, department or employee, so those columns can
    // come from the survey's head alone.
    EXPECT_EQ(storedLines("000001", "line_no, trckname, ckgrade, tradeno, trplano, deptno, salesno"),
              (QStringList{u"1/講師/5/000001/P01/D01/E001"_s, u"2/教材/3/000001/P01/D01/E001"_s}));

    w->cmdmenu1->editbtn->click();
    type(w->salesno, u"E002"_s);
    EXPECT_EQ(w->salesname->value().trimmed(), u"李二"_s);
    w->cmdmenu1->savebtn->click();
    ASSERT_EQ(w->pcondflag(), 2) << lines(ui).toStdString();
    // The lines were not touched in this edit. Both must still follow the new employee of the
    // head.
    EXPECT_EQ(count("TRCKITEM", "salesno = ?", {u"E002"_s}), 2);
    EXPECT_EQ(field("TRCK", "salesname", "000001"), u"李二"_s);
    done(w);
}

TEST_P(Surveys, TypedNumbers)
{
    UiEnv ui;
    SurveyWindow *w = open(ui, "1");
    w->cmdmenu1->newbtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"000001"_s);
    // With typed numbers the next number is a proposal and the box stays open.
    EXPECT_TRUE(w->fgetkey1->isEnabled());

    // Blank: refused before anything is written.
    w->fgetkey1->setValue(QString());
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(lines(ui), u"序號不可空白!"_s);
    EXPECT_EQ(w->pcondflag(), 1);

    // Stored by another station after the box checked it: refused in the save.
    w->fgetkey1->setValue(u"T0001"_s);
    // Written through another connection, so the window's own check of the number has already
    // passed when the row appears.
    ASSERT_GT(station()->insertRow(u"TRCK"_s, {{u"tradeno"_s, u"T0001"_s}}), 0);
    line(w->records()->item(0), 1, u"講師"_s, u"表達清楚"_s, 5);
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(lines(ui), u"此編號已存在檔內"_s);
    EXPECT_EQ(w->pcondflag(), 1);
    // The refused save must leave the line in the window, and the next check shows that it left
    // none in the table.
    EXPECT_EQ(w->records()->item(0)->rowCount(), 1);
    EXPECT_EQ(count("TRCKITEM"), 0);

    // A new number is enough for the retry; the line entered before the refusal is stored under
    // it.
    w->fgetkey1->setValue(u"T0002"_s);
    w->cmdmenu1->savebtn->click();
    ASSERT_EQ(w->pcondflag(), 2) << lines(ui).toStdString();
    EXPECT_EQ(storedLines("T0002"), (QStringList{u"1/表達清楚"_s}));
    EXPECT_EQ(seqno(), QString()) << "typed numbers leave the counter alone";

    // The same number typed again while adding: the box refuses it.
    w->cmdmenu1->newbtn->click();
    ui.boxes.clear();
    w->fgetkey1->setValue(u"T0002"_s);
    // The check is called directly, as it would run on leaving the box.
    EXPECT_FALSE(w->fgetkey1->Text1->valid());
    EXPECT_EQ(lines(ui), u"此編號已存在檔內"_s);
    w->cmdmenu1->abortbtn->click();
    done(w);

    // Back to serial numbers: one a typed survey holds is skipped.
    insert("TRCK", {{"tradeno", "000001"}});
    SurveyWindow *s = open(ui, "0");
    s->cmdmenu1->newbtn->click();
    EXPECT_EQ(s->fgetkey1->value().trimmed(), u"000002"_s);
    s->cmdmenu1->abortbtn->click();
    done(s);
}

// "複製" into a survey that has two lines of its own.
TEST_P(Surveys, CopyFromAnEarlierSurvey)
{
    survey("000003", u"表頭三"_s, u"表尾三"_s);
    // Stored out of line order: the copy keeps the source's line order.
    surveyLine("000003", 1, u"甲"_s, 5, u"心得甲"_s);
    surveyLine("000003", 3, u"丙"_s, 3);
    surveyLine("000003", 2, u"乙"_s, 4, u"心得乙"_s);
    survey("000004", u"表頭四"_s, u"表尾四"_s);   // no lines
    const struct {
        const char *name;
        const char *number;   // the survey's own number box
        const char *answer;   // what gettradeno gives back
        QStringList lines;    // line/item/grade/note after the copy
        QString hrem, rem;
        const char *message;
    } cases[] = {
        {"three lines",
         "000009",
         "000003        ",
         {u"1/自己一/1/"_s, u"2/自己二/2/"_s, u"3/甲/5/心得甲"_s, u"4/乙/4/心得乙"_s, u"5/丙/3/"_s},
         u"表頭三"_s,
         u"表尾三"_s,
         ""},
        {"a survey without lines", "000009", "000004        ", {u"1/自己一/1/"_s, u"2/自己二/2/"_s}, {}, {}, ""},
        {"cancelled", "000009", "", {u"1/自己一/1/"_s, u"2/自己二/2/"_s}, u"原表頭"_s, u"原表尾"_s, ""},
        {"blank number", "", "000003        ", {u"1/自己一/1/"_s, u"2/自己二/2/"_s}, u"原表頭"_s, u"原表尾"_s,
         "請先輸入序號"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        UiEnv ui;
        // Stands in for the window that asks which survey to copy from. An empty answer is a
        // cancelled choice.
        ui.registerWindow(u"gettradeno"_s, ui::test::answering(QString::fromLatin1(k.answer)));
        SurveyWindow *w = open(ui, "1");
        w->cmdmenu1->newbtn->click();
        db::Cursor *m = w->records()->main();
        // Set in the cursor instead of typed, which also allows the blank number of the last case.
        m->setValue(u"tradeno", QString::fromLatin1(k.number));
        m->setValue(u"hrem", u"原表頭"_s);
        m->setValue(u"rem", u"原表尾"_s);
        // Brings the values written to the cursor into the boxes; the check of the shown text
        // below relies on the boxes following it.
        w->refresh();
        db::Cursor *l = w->records()->item(0);
        line(l, 1, u"講師"_s, u"自己一"_s, 1);
        line(l, 2, u"講師"_s, u"自己二"_s, 2);
        ui.boxes.clear();
        w->copybtn->click();
        EXPECT_EQ(lines(ui), QString::fromUtf8(k.message));
        EXPECT_EQ(shownLines(l), k.lines);
        EXPECT_EQ(m->text(u"hrem"), k.hrem);
        EXPECT_EQ(m->text(u"rem"), k.rem);
        // The cursor and the box are checked apart, since a copy could change the record without
        // the window showing it.
        EXPECT_EQ(w->hrem->value(), k.hrem) << "shown";
        // The button is off after all four outcomes, the cancelled and the refused one included.
        EXPECT_FALSE(w->copybtn->isEnabled());
        w->cmdmenu1->abortbtn->click();
        done(w);
    }
    // The surveys being added were aborted, so what remains are the three lines stored at the
    // start.
    EXPECT_EQ(count("TRCKITEM"), 3) << "the source is untouched";
}

TEST_P(Surveys, CategoryAndItemCells)
{
    UiEnv ui;
    // The picker answers with category and item in one text of fixed byte widths, which the cell
    // has to split.
    ui.registerWindow(u"seektrckkdct"_s, ui::test::answering(categoryAndItem(u"教材"_s, u"內容實用"_s)));
    SurveyWindow *w = open(ui);
    w->cmdmenu1->newbtn->click();
    db::Cursor *l = w->records()->item(0);
    line(l, 1, u"講師"_s, u"表達清楚"_s, 5);
    QTableView *grid = w->xbrowse1->Grid1;
    QStyleOptionViewItem option;
    // Edits a cell through the delegate as a grid view does: create the editor, load it, change
    // it, write it back. Columns count from 1 in the window and from 0 in the model, hence column
    // - 1.
    const auto edit = [&](int column, const QString &text, bool pick) {
        const QModelIndex cell = grid->model()->index(0, column - 1);
        std::unique_ptr<QWidget> editor(grid->itemDelegate()->createEditor(grid->viewport(), option, cell));
        auto *box = qobject_cast<ui::BGetKey *>(editor.get());
        EXPECT_TRUE(box);
        if (!box)
            return;
        // Loaded first, so the editor starts from the cell's present value and not from an empty
        // box.
        grid->itemDelegate()->setEditorData(box, cell);
        if (pick)
            box->lookup();
        else
            box->setText(text);
        grid->itemDelegate()->setModelData(box, grid->model(), cell);
    };
    using C = SurveyWindow::Column;
    // The picker fills category and item text together.
    edit(C::CCategory, {}, true);
    // The category cell alone was edited, yet the item changes with it.
    EXPECT_EQ(l->text(u"trckname"), u"教材"_s);
    EXPECT_EQ(l->text(u"trciname"), u"內容實用"_s);
    EXPECT_EQ(grid->model()->index(0, C::CItem - 1).data().toString().trimmed(), u"內容實用"_s);

    // Typed values are checked against the item texts, each cell on its own.
    const struct {
        // The rows build on each other. After the second, category 講師 stands beside 內容實用, an item
        // of 教材, and the typed item replaces it two rows later. A blank item is accepted without a
        // message.
        int column;
        const char16_t *typed;
        bool taken;
    } typed[] = {
        {C::CCategory, u"場地", false},      // a category with no item text
        {C::CCategory, u"講師", true},       // paired with another category's item: allowed
        {C::CItem, u"不存在的項目", false},
        {C::CItem, u"表達清楚", true},
        {C::CItem, u"", true},
    };
    for (const auto &t : typed) {
        SCOPED_TRACE(QString::fromUtf16(t.typed).toStdString());
        const QString field = t.column == C::CCategory ? u"trckname"_s : u"trciname"_s;
        // A refused value must leave the cell as it was, so the old text is kept for the
        // comparison.
        const QString before = l->text(field);
        ui.boxes.clear();
        edit(t.column, QString::fromUtf16(t.typed), false);
        EXPECT_EQ(l->text(field), t.taken ? QString::fromUtf16(t.typed) : before);
        EXPECT_EQ(lines(ui), t.taken ? QString() : u"此資料不在檔內"_s);
    }
    EXPECT_EQ(l->text(u"trckname"), u"講師"_s);
    EXPECT_EQ(l->text(u"trciname"), QString());
    w->cmdmenu1->abortbtn->click();
    done(w);
}

TEST_P(Surveys, TheNoteButtonEditsItsLineWhileEditing)
{
    UiEnv ui;
    survey("000001", {}, {});
    surveyLine("000001", 1, u"甲"_s, 5, u"舊心得"_s);
    surveyLine("000001", 2, u"乙"_s, 4);
    SurveyWindow *w = open(ui);
    // Opens the note of the second line, types into it if the viewer allows that, and closes it.
    // The handler is set up first because noteOpened runs the viewer as a modal window.
    const auto note = [&](const QString &text) {
        whenModal<MemoViewer>([text](MemoViewer *v) {
            // While the survey is just viewed the memo is read-only, so the first call changes
            // nothing. The same call succeeds once editing has begun.
            if (!v->edit->isReadOnly())
                v->edit->setPlainText(text);
            v->closebtn->click();
        });
        w->noteOpened(2);
    };
    note(u"看過不改"_s);
    EXPECT_EQ(storedLines("000001", "trnote"), (QStringList{u"舊心得"_s, QString()}));
    w->cmdmenu1->editbtn->click();
    note(u"下次再加強"_s);
    w->cmdmenu1->savebtn->click();
    ASSERT_EQ(w->pcondflag(), 2) << lines(ui).toStdString();
    // The new text belongs to the second line; the note of the first must not change with it.
    EXPECT_EQ(storedLines("000001", "trnote"), (QStringList{u"舊心得"_s, u"下次再加強"_s}));
    done(w);
}

TEST_P(Surveys, AFailedSaveKeepsTheEditsAndTheRetryKeepsTheNumber)
{
    UiEnv ui;
    // Inserts of lines are refused while the survey's head could still be written, so the save
    // fails partway.
    ASSERT_TRUE(db::test::refuseWrites(*db, u"trckitem_refuse"_s, u"TRCKITEM"_s, {u"INSERT"_s}));
    SurveyWindow *w = open(ui);
    w->cmdmenu1->newbtn->click();
    type(w->salesno, u"E001"_s);
    line(w->records()->item(0), 1, u"講師"_s, u"表達清楚"_s, 5);
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    // The start of the message is compared; the text behind the bracket is left open.
    EXPECT_TRUE(lines(ui).startsWith(u"存檔不成功!請檢查及重新輸入!("_s)) << lines(ui).toStdString();
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->salesno->value().trimmed(), u"E001"_s);
    EXPECT_EQ(w->records()->item(0)->rowCount(), 1);
    // No head may stay behind without its lines: the save is all or nothing.
    EXPECT_EQ(count("TRCK"), 0);

    ASSERT_TRUE(db::test::allowWrites(*db, u"trckitem_refuse"_s, u"TRCKITEM"_s));
    w->cmdmenu1->savebtn->click();
    ASSERT_EQ(w->pcondflag(), 2) << lines(ui).toStdString();
    // The retry stores 000001, so the failed attempt has not used up a number.
    EXPECT_EQ(storedLines("000001", "salesno, trciname"), (QStringList{u"E001/表達清楚"_s}));
    done(w);
}

TEST_P(Surveys, QueryBrowsePrintAndDelete)
{
    UiEnv ui;
    for (const char *no : {"000001", "000002", "000003"}) {
        survey(no, QString::fromLatin1(no), {});
        surveyLine(no, 1, u"甲"_s, 1);
    }
    surveyLine("000002", 2, u"乙"_s, 2);
    QVariantList printed;
    // Replaces the print window and keeps the arguments it is opened with.
    ui.registerWindow(u"ptrck"_s, ui::test::answering({}, &printed));
    SurveyWindow *w = open(ui);
    // Answers the number window that the search button opens and returns the survey the window
    // stands on afterwards.
    const auto query = [&](const QString &number) {
        whenModal<SurveyNumberWindow>([number](SurveyNumberWindow *q) {
            q->fgetkey1->setValue(number);
            q->okbtn->click();
        });
        w->cmdmenu1->seabtn->click();
        return w->records()->currentKey().trimmed();
    };
    EXPECT_EQ(query(u"000002"_s), u"000002"_s);
    // The lines and the head text must follow the record, so both are checked after the move.
    EXPECT_EQ(w->records()->item(0)->rowCount(), 2);
    EXPECT_EQ(w->hrem->value(), u"000002"_s);
    EXPECT_EQ(query(QString()), u"000001"_s) << "a blank number: the first survey";

    whenModal<ui::SortedBrowseWindow>([](ui::SortedBrowseWindow *b) {
        // Finds the row by its number, and the button then takes it as the choice.
        b->quickSearch(u"000003"_s);
        b->Showgrid1->Command1->click();
    });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"000003"_s);

    w->cmdmenu1->prnbtn->click();
    // The number is handed over at its full width of fourteen: six digits and eight blanks.
    EXPECT_EQ(printed.value(0).toString(), u"000003        "_s);
    EXPECT_EQ(run().value(u"lcTradeno").toString(), u"000003        "_s);

    // Browsing left the window on 000003, so it goes back before the delete.
    query(u"000002"_s);
    // Added after the window has read its two lines. The delete therefore has to work by survey
    // number and not by the rows it has loaded.
    ASSERT_GT(station()->insertRow(u"TRCKITEM"_s, {{u"tradeno"_s, u"000002"_s}, {u"line_no"_s, num(3)}}), 0);
    // The answer to the question has to be ready before the click that raises it.
    ui.boxes.answer(button::Yes);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(count("TRCK"), 2) << lines(ui).toStdString();
    EXPECT_EQ(count("TRCKITEM", "tradeno = ?", {u"000002"_s}), 0) << "also the line another station added";
    // One line each for 000001 and 000003.
    EXPECT_EQ(count("TRCKITEM"), 2);
    done(w);
}

// ------------------------------------------------------------------ catalogue

class Catalogue : public Surveys {
protected:
    // One window class serves both catalogues: items chooses the item texts, otherwise the
    // categories, and the second opening argument changes with it from 7 to 8.
    CatalogueWindow *openCatalogue(UiEnv &ui, bool items)
    {
        connectWindows();
        auto *w = new CatalogueWindow(items);
        w->openWindow(ui::StdForms::OpenArgs::pair(11, items ? 8 : 7));
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_FALSE(w->isReleased()) << ui.messages().join(u'|').toStdString();
        return w;
    }
    QStringList stored(const char *table, const char *fields)
    {
        // Rows with the same line number are put in record order, so the comparison does not
        // depend on the back end.
        return joinedRows(db->query(QStringLiteral("SELECT %1 FROM %2 ORDER BY line_no, _recno")
                                        .arg(QString::fromLatin1(fields), db::Database::quote(QString::fromLatin1(table)))));
    }
};

TEST_P(Catalogue, CategoriesSwappedByRowIdAndANameUsedTwiceRefused)
{
    UiEnv ui;
    CatalogueWindow *w = openCatalogue(ui, false);
    EXPECT_EQ(w->pcondflag(), 2) << "opens viewing";
    // Save and abort are open in this window even while viewing, unlike the search button, which
    // is not shown.
    EXPECT_TRUE(w->cmdmenu1->savebtn->isEnabled());
    EXPECT_TRUE(w->cmdmenu1->abortbtn->isEnabled());
    EXPECT_FALSE(w->cmdmenu1->seabtn->isVisible());
    w->cmdmenu1->editbtn->click();
    db::Cursor *v = w->cmdmenu1->view();
    ASSERT_EQ(v->rowCount(), 3);
    // The rows' key (line_no) swapped between two rows.
    v->goTo(0);
    // For a moment two rows carry line number 2. The save has to tell the rows apart by their
    // record id, or one category would overwrite the other.
    v->setValue(u"line_no", num(2));
    v->goTo(1);
    v->setValue(u"line_no", num(1));
    v->appendBlank();
    v->setValue(u"trckname", u"未編號"_s);   // numbered 0: dropped
    v->appendBlank();
    v->setValue(u"line_no", num(4));
    // The first row already has this name, so the save is refused as a whole.
    v->setValue(u"trckname", u"講師"_s);
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(lines(ui), u"評估項目類別 講師 重複,請修正後再存檔!"_s);
    // Three stored rows and two added ones. The unnumbered row is still among them, as a refused
    // save drops nothing.
    EXPECT_EQ(v->rowCount(), 5) << "the edits stay";
    EXPECT_EQ(w->pcondflag(), 3);
    // Positions count from 0, so this is the second added row, the one with the repeated name.
    v->goTo(4);
    v->setValue(u"trckname", u"課程安排"_s);
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(lines(ui), u"存檔完畢!"_s);
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(stored("TRCKKIND", "line_no, trckname"),
              (QStringList{u"1/教材"_s, u"2/講師"_s, u"3/場地"_s, u"4/課程安排"_s}));
    // Item texts refer to a category by its name, so changing line numbers leaves them alone.
    EXPECT_EQ(stored("TRCKCONT", "trckname"), (QStringList{u"講師"_s, u"教材"_s})) << "item texts keep their names";
    done(w);
}

TEST_P(Catalogue, ItemTextsCheckTheirCategoryAndRefuseARepeat)
{
    UiEnv ui;
    // Stands for an item text whose category is no longer in the catalogue.
    insert("TRCKCONT", {{"line_no", num(3)}, {"trckname", u"舊類別"_s}, {"trciname", u"準時開始"_s}});
    ui.registerWindow(u"seektrckkind"_s, ui::test::answering(u"場地"_s));
    CatalogueWindow *w = openCatalogue(ui, true);
    EXPECT_EQ(w->pcondflag(), 3) << "opens editing";
    EXPECT_TRUE(w->cmdmenu1->savebtn->isEnabled());
    db::Cursor *v = w->cmdmenu1->view();
    ASSERT_EQ(v->rowCount(), 3);
    // The new row begins without a category, so the cell can show both a refused and an accepted
    // value.
    v->appendBlank();
    v->setValue(u"line_no", num(4));
    v->setValue(u"trciname", u"表達清楚"_s);
    // The row was added to the cursor directly; the grid has to take it in before its cell at row
    // index 3 is edited.
    w->xbrowse1->refresh();
    QTableView *grid = w->xbrowse1->Grid1;
    const auto category = [&](const QString &text, bool pick) {
        const QModelIndex cell = grid->model()->index(3, 2);
        QStyleOptionViewItem option;
        std::unique_ptr<QWidget> editor(grid->itemDelegate()->createEditor(grid->viewport(), option, cell));
        auto *box = qobject_cast<ui::BGetKey *>(editor.get());
        ASSERT_TRUE(box);
        if (pick)
            box->lookup();   // seektrckkind
        else
            box->setText(text);
        grid->itemDelegate()->setModelData(box, grid->model(), cell);
    };
    // Another item text carries it, TRCKKIND does not: refused.
    ui.boxes.clear();
    // Shows that the category is looked up in the category table and not among the categories
    // other item texts use.
    category(u"舊類別"_s, false);
    EXPECT_EQ(lines(ui), u"此資料不在檔內"_s);
    EXPECT_EQ(v->text(u"trckname"), QString());
    category(u"講師"_s, false);
    EXPECT_EQ(v->text(u"trckname"), u"講師"_s);

    // The same text under the same category: refused, naming both.
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(lines(ui), u"評估項目內容 表達清楚 在類別 講師 重複,請修正後再存檔!"_s);
    EXPECT_EQ(v->rowCount(), 4);
    // The same text is allowed again as soon as its category differs, so the pair counts and not
    // the text.
    category({}, true);
    v->goTo(3);
    EXPECT_EQ(v->text(u"trckname"), u"場地"_s);
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(lines(ui), u"存檔完畢!"_s);
    // The row with the old category goes through the save unchanged: the category is checked when
    // its cell is edited, not for rows already stored.
    EXPECT_EQ(stored("TRCKCONT", "trckname, trciname"),
              (QStringList{u"講師/表達清楚"_s, u"教材/內容實用"_s, u"舊類別/準時開始"_s, u"場地/表達清楚"_s}));
    done(w);
}

TEST_P(Catalogue, AFailedSaveKeepsTheItemTexts)
{
    UiEnv ui;
    CatalogueWindow *w = openCatalogue(ui, true);
    db::Cursor *v = w->cmdmenu1->view();
    v->goTo(0);
    v->setValue(u"trciname", u"表達清楚易懂"_s);
    // With the table renamed away the save has nowhere to write, which brings about a failure on
    // either back end.
    ASSERT_TRUE(station()->exec(u"ALTER TABLE \"TRCKCONT\" RENAME TO \"TRCKCONT_AWAY\""_s));
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    // Renamed back before the results are looked at, since the retry needs the table.
    ASSERT_TRUE(db->exec(u"ALTER TABLE \"TRCKCONT_AWAY\" RENAME TO \"TRCKCONT\""_s));
    EXPECT_EQ(lines(ui), u"存檔不成功!請重存!"_s);
    EXPECT_EQ(w->pcondflag(), 3);
    v->goTo(0);
    EXPECT_EQ(v->text(u"trciname"), u"表達清楚易懂"_s);
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(lines(ui), u"存檔完畢!"_s);
    // The retry stores the text typed before the failure, without it being entered again.
    EXPECT_EQ(stored("TRCKCONT", "trciname"), (QStringList{u"表達清楚易懂"_s, u"內容實用"_s}));
    done(w);
}

TEST_P(Catalogue, ItemTextsOpenReadOnlyWithoutTheEditRight)
{
    UiEnv ui;
    ui.flag(40, "1");
    ui.env._xur.reset(60, 200);
    // The rights are filed under 11 and 8, the pair openCatalogue uses for the item texts, and
    // must be there before the window opens. One place in the row is switched off.
    ui.env._xur.set(11, 8, u"1110111111"_s);
    CatalogueWindow *w = openCatalogue(ui, true);
    // With the right this window opens editing, at 3, as the test of the item texts shows. Without
    // it the window stays at viewing and can still be closed.
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_FALSE(w->xbrowse1->model()->editable());
    EXPECT_TRUE(w->cmdmenu1->closebtn->isEnabled());
    done(w);
}

QEVRA_UI_BOTH_BACKENDS(Surveys);
// Catalogue inherits the fixture of Surveys but not its instantiation, so its tests need one of
// their own.
QEVRA_UI_BOTH_BACKENDS(Catalogue);

} // namespace
