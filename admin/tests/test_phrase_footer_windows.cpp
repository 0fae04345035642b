// The phrase window, the phrase picker's answer and the footer window,
// offscreen on both back ends.
#include "admin/footerwindow.h"
#include "admin/phrasewindow.h"
#include "admin/windows.h"
#include "database/session.h"
#include "admin/tests/adminwindowfixture.h"
#include "testsupport/uifixture.h"
#include "ui/entryboxes.h"
#include "ui/selectionwindow.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace qevra;
using namespace qevra::admin;
using qevra::ui::test::UiEnv;

namespace {

// Drives the phrase window, the phrase picker and the footer window through their own buttons and
// grids. Each test creates the tables and views it needs, inserts its rows and only then opens a
// window, since the window shows what is there at opening. Saved data is checked with stored,
// which queries the table itself, so a value that reached only the grid does not pass. Modal
// windows are operated by an action queued before they open, and message boxes by an answer queued
// before the click that raises them.
class AdminWindows : public qevra::admintest::AdminWindowTest {
protected:
    void seed() override
    {
        serveWindows();
    }
    // Gives one string per row, the first two columns joined by |, in the order of the query. The
    // SQL therefore needs two columns and an ORDER BY to be comparable with a fixed list.
    QStringList stored(const char *sql)
    {
        QStringList out;
        auto c = db->query(QString::fromLatin1(sql));
        for (c->first(); c && !c->eof(); c->skip())
            out << c->value(0).toString() + u'|' + c->value(1).toString();
        return out;
    }
};

TEST_P(AdminWindows, PhraseNumbersBlankRowsAndEqualTexts)
{
    UiEnv ui;
    tables({"PHRASE"});
    views({"PHRASE_V"});
    // Insertion order matters for the last check, which sorts by _recno. In the grid the same rows
    // stand differently: row 0 is 第三 with its blank number, rows 1 and 2 are the two equal
    // phrases, row 3 is 00009 without a phrase.
    insert("PHRASE", {{"phraseno", "00001"}, {"phrasename", QStringLiteral("同")}});
    insert("PHRASE", {{"phraseno", "00002"}, {"phrasename", QStringLiteral("同")}});
    insert("PHRASE", {{"phraseno", ""}, {"phrasename", QStringLiteral("第三")}});
    insert("PHRASE", {{"phraseno", "00009"}, {"phrasename", QString()}});

    auto *w = new PhraseWindow;
    std::unique_ptr<PhraseWindow> owner(w);
    w->openWindow(ui::StdForms::OpenArgs::pair(12, 2));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("片語資料建立"));
    EXPECT_TRUE(w->cmdmenu1->prnbtn->isHidden());
    EXPECT_TRUE(w->cmdmenu1->seabtn->isHidden());
    w->cmdmenu1->editbtn->click();
    // The flag reads 3 while editing and 2 again after the save; the footer test below sees 1 for
    // a new record.
    ASSERT_EQ(w->pcondflag(), 3);
    db::Cursor *v = w->view();
    ASSERT_EQ(v->rowCount(), 4);
    // PHRASE_V orders by number: the blank number first.
    QTableView *grid = w->xbrowse1->Grid1;
    auto enter = [&](int row, int column) { grid->setCurrentIndex(grid->model()->index(row, column)); };
    // The current cell goes to column 1 first so that the step to column 0 is a real change;
    // setting a cell that is already current would trigger nothing.
    enter(0, 1);
    enter(0, 0);   // the blank 項次 of the first row
    // The number comes from the row's place, row 0 giving 00001. It is not made unique: row 1
    // already holds 00001 and keeps it.
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("00001"));
    enter(2, 0);   // filled numbers stay
    EXPECT_EQ(grid->model()->index(2, 0).data().toString(), QStringLiteral("00002"));
    // The two equal phrases edit apart: the second of them changes alone.
    grid->model()->setData(grid->model()->index(2, 1), QStringLiteral("異"), Qt::EditRole);
    // A third row's blank number becomes 00003 and stays on entering it again.
    grid->model()->setData(grid->model()->index(2, 0), QString(), Qt::EditRole);
    // Cell (2, 0) is still the current one, so the cursor has to leave it before it can be entered
    // again. Row 2 then gives 2 + 1, written as 00003.
    enter(1, 0);
    enter(2, 0);
    EXPECT_EQ(grid->model()->index(2, 0).data().toString(), QStringLiteral("00003"));
    // Editing the phrase and coming back must not number the row a second time, since its number
    // is no longer blank.
    grid->model()->setData(grid->model()->index(2, 1), QStringLiteral("異"), Qt::EditRole);
    enter(2, 1);
    enter(2, 0);
    EXPECT_EQ(grid->model()->index(2, 0).data().toString(), QStringLiteral("00003"));

    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(ui.messages().value(0), QStringLiteral("存檔完畢!"));
    // The blank phrase is gone; the equal texts were written apart by row id.
    EXPECT_EQ(stored("SELECT phraseno, phrasename FROM \"PHRASE\" ORDER BY _recno"),
              (QStringList{QStringLiteral("00001|同"), QStringLiteral("00003|異"), QStringLiteral("00001|第三")}));
}

TEST_P(AdminWindows, PhrasePickerListsAllAndAnswersFortyBytes)
{
    UiEnv ui;
    tables({"PHRASE"});
    views({"PHRASE_SV"});
    // Inserted against number order: the picker shows 00001 as row 0 and this phrase as row 1. Its
    // two leading blanks must survive the pick.
    insert("PHRASE", {{"phraseno", "00002"}, {"phrasename", QStringLiteral("  請假")}});
    insert("PHRASE", {{"phraseno", "00001"}, {"phrasename", QStringLiteral("遲到")}});
    // The registry is one instance for the whole process, so a later run can find the window
    // already registered.
    if (!ui::WindowRegistry::instance().contains(QStringLiteral("seekphra")))
        ui::registerClassLibraryWindows();

    // Declared before the caller, which keeps a pointer to it, and so destroyed after it.
    db::DataSession session(*db);
    ui::StdForms caller(QStringLiteral("caller"));
    caller.setSession(&session);
    ui::EntryLine box(&caller);
    box.props.penablephrase = true;
    box.setText(QStringLiteral("備註 "));
    ui.flag(106, "0");

    // Queues what the user would do in the next modal window, so it has to be called before each
    // opening. The lambda copies the pointer listed, not the number, so the variable must live
    // until the window has closed.
    auto pick = [&](int row, bool ok, int *listed) {
        QTimer::singleShot(0, [=] {
            auto *w = qobject_cast<ui::SelectionWindow *>(QApplication::activeModalWidget());
            ASSERT_TRUE(w);
            *listed = w->cursor()->rowCount();
            if (!ok) {
                w->Showgrid1->cancel();
                return;
            }
            w->Showgrid1->Grid1->setCurrentIndex(w->Showgrid1->Grid1->model()->index(row, 0));
            w->Showgrid1->pick();
        });
    };
    int listed = 0;
    pick(0, false, &listed);
    box.pickPhrase();
    EXPECT_EQ(listed, 2);                          // every phrase, whatever the text
    EXPECT_EQ(box.text(), QStringLiteral("備註 "));    // a cancelled pick changes nothing

    pick(1, true, &listed);
    box.pickPhrase();
    EXPECT_EQ(box.text(), QStringLiteral("備註  請假"));  // trimmed text + phrase without trailing blanks

    // The answer itself: the phrase as stored, 40 bytes.
    pick(0, true, &listed);
    // No phrase matches zzz, yet row 0 is still 遲到: the text passed in does not filter the list.
    const QString answer = ui::WindowRegistry::instance().openModal(
        QStringLiteral("seekphra"), {QStringLiteral("zzz"), 5, 20}, &caller);
    // The width counts cp950 bytes, not characters: two characters take 4 bytes, and 36 blanks
    // fill up to 40.
    EXPECT_EQ(answer, QStringLiteral("遲到") + QString(36, u' '));

    // A memo box takes the answer as returned.
    ui::TextGet memo(&caller);
    memo.props.penablephrase = true;
    memo.setValue(QStringLiteral("說明 "));
    pick(0, true, &listed);
    memo.pickPhrase();
    // The blank behind 說明 is dropped as in the entry line, but here the 36 blanks behind the
    // phrase stay.
    EXPECT_EQ(memo.value(), QStringLiteral("說明遲到") + QString(36, u' '));
}

TEST_P(AdminWindows, FooterWindowAddsAndPicks)
{
    UiEnv ui;
    tables({"SASIG"});
    views({"SASIG_SV"});
    insert("SASIG", {{"signo", "B1"}, {"line_1", QStringLiteral("舊的")}});
    // As with the picker, registering is skipped when an earlier test in this process has done it.
    if (!ui::WindowRegistry::instance().contains(QStringLiteral("seeksig")))
        admin::registerWindows();

    auto *w = new FooterWindow;
    std::unique_ptr<FooterWindow> owner(w);
    w->openWindow(ui::StdForms::OpenArgs::pair(1, 8));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("單尾說明建立系統"));
    EXPECT_TRUE(w->fpointer1->browbtn->isHidden());
    EXPECT_TRUE(w->cmdmenu1->seabtn->isHidden());
    EXPECT_TRUE(w->cmdmenu1->prnbtn->isHidden());
    // With a single row in SASIG, the window opens on B1 without any navigation.
    EXPECT_EQ(w->getkey1->Text1->text(), QStringLiteral("舊的"));
    EXPECT_TRUE(w->getkey1->props().penablephrase);

    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    w->fgetkey1->Text1->setText(QStringLiteral("A1"));
    // 125 characters of two bytes each make 250 bytes in cp950, and the line must come back uncut.
    const QString full = QString(125, QChar(u'長'));
    w->getkey1->Text1->setText(full);
    ui.boxes.answer(button::No);   // not another one
    // The save puts its question during the click, so the No is queued first; it leaves the window
    // at flag 2 instead of in another new record.
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'/').toStdString();
    // A1 sorts ahead of the older B1. The unchanged B1 shows that the new record was added and did
    // not overwrite the one on display.
    EXPECT_EQ(stored("SELECT signo, line_1 FROM \"SASIG\" ORDER BY signo"),
              (QStringList{QStringLiteral("A1|") + full, QStringLiteral("B1|舊的")}));
}

QEVRA_UI_BOTH_BACKENDS(AdminWindows);

} // namespace
