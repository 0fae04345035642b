// The report-format window: the kind and size rules, a new format's size,
// the query window and the picker's size column, on both back ends.
#include "admin/autofmtwindow.h"
#include "admin/formatrules.h"
#include "admin/windows.h"
#include "database/cursor.h"
#include "runtime/formula/value.h"
#include "runtime/runenv.h"
#include "admin/tests/adminwindowfixture.h"
#include "testsupport/uifixture.h"
#include "ui/recordset.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace qevra;
using namespace qevra::admin;
using qevra::ui::test::UiEnv;

namespace {

// Tests how a report's kind and paper size depend on each other, first as plain rules and then in
// the window that applies them. Leaving the kind sets a size, leaving the size only warns, and
// saving refuses a pair that does not fit. The window cases start from two seeded formats and
// check the message texts, the window's state and the stored row. One case calls the leave
// handlers directly and another reaches them by moving the focus. The last one answers the modal
// query and picker from timers queued before they open.
TEST(FormatRules, KindAndSize)
{
    using namespace formatrules;
    EXPECT_EQ(sizeForKind(1), 1);
    EXPECT_EQ(sizeForKind(2), 3);
    EXPECT_EQ(sizeForKind(3), 3);
    EXPECT_EQ(sizeForKind(0), 0);
    // Kind 3 takes only size 3, or none chosen as checked below; leaving the size and saving give
    // the same text.
    for (int size : {1, 2, 4}) {
        EXPECT_EQ(sizeLeftMessage(3, size), QStringLiteral("s報表大小請選擇 7"));
        EXPECT_EQ(saveMessage(3, size), QStringLiteral("s報表大小請選擇 7"));
    }
    // The two texts differ only in the order of the sizes, and each is fixed here as it is.
    EXPECT_EQ(sizeLeftMessage(1, 3), QStringLiteral("s報表大小請選擇13或23或20"));
    EXPECT_EQ(saveMessage(1, 3), QStringLiteral("s報表大小請選擇13或20或23"));
    // Kinds 0 and 2 never stop a save, whatever the size, although kind 2 proposes size 3.
    for (int size : {0, 1, 2, 3, 4}) {
        EXPECT_TRUE(saveMessage(2, size).isEmpty());
        EXPECT_TRUE(saveMessage(0, size).isEmpty());
    }
    EXPECT_TRUE(saveMessage(3, 3).isEmpty());
    EXPECT_TRUE(saveMessage(3, 0).isEmpty());
    EXPECT_TRUE(saveMessage(1, 4).isEmpty());
}

// Format 0002 is inserted before 0001, so that opening on 0001 proves the order by number. The two
// differ in size, kind and ticks, so moving between them visibly changes the controls.
class FormatWindow : public qevra::admintest::AdminWindowTest {
protected:
    void seed() override
    {
        tables({"AUTOFMT"});
        views({"AUTOFMT_SV"});
        insert("AUTOFMT", {{"repno", "0002"}, {"repname", QStringLiteral("二號")}, {"repfmt", 0}, {"stype2", 1}});
        insert("AUTOFMT", {{"repno", "0001"}, {"repname", QStringLiteral("一號")}, {"repfmt", 3}, {"repkind", 3}});
        serveWindows("autofmt");
    }
    QString stored(const char *repno, const char *field)
    {
        auto c = db->selectTable(u"AUTOFMT", {}, {{QStringLiteral("repno"), QStringLiteral("="), QString::fromLatin1(repno)}});
        if (!c || c->rowCount() == 0)
            return QStringLiteral("<none>");
        c->first();
        return Value::fromVariant(c->value(QString::fromLatin1(field))).toString();
    }
};

TEST_P(FormatWindow, KindSizeRulesAndANewFormat)
{
    UiEnv ui;
    auto *w = new AutofmtWindow;
    // Frees the window on every way out, also when an ASSERT ends the test early.
    std::unique_ptr<AutofmtWindow> owner(w);
    w->openWindow(ui::StdForms::OpenArgs::pair(1, 7));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("報表格式設定管理系統"));
    EXPECT_EQ(w->fgetkey1->Text1->text(), QStringLiteral("0001"));    // autofmtn order
    EXPECT_EQ(w->sizeGroup->value(), 3);
    EXPECT_EQ(w->kindGroup->value(), 3);
    EXPECT_FALSE(w->sizeGroup->isEnabled());
    EXPECT_TRUE(w->fpointer1->browbtn->isHidden());
    EXPECT_TRUE(w->cmdmenu1->prnbtn->isHidden());
    w->fpointer1->nextbtn->click();
    // Format 0002 has stype2 set; the controls count from 0, so it shows in ticks[1].
    EXPECT_TRUE(w->ticks[1]->isChecked());
    EXPECT_FALSE(w->ticks[0]->isChecked());

    // A new format: size 13, no kind.
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->sizeGroup->value(), 1);
    EXPECT_EQ(w->kindGroup->value(), 0);
    w->fgetkey1->Text1->setText(QStringLiteral("0003"));

    // Allowances: leaving the kind proposes 7; 13 then warns and the save is refused.
    w->kindGroup->option(3)->click();
    // The handler is called directly here; the focus test below covers the way a clerk reaches it.
    w->kindLeft();
    EXPECT_EQ(w->sizeGroup->value(), 3);
    w->sizeGroup->option(1)->click();
    w->sizeLeft();
    // The rule's text starts with "s", which is not part of what the box shows.
    EXPECT_EQ(ui.messages().value(0), QStringLiteral("報表大小請選擇 7"));
    EXPECT_EQ(w->sizeGroup->value(), 1);   // only a warning
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().value(1), QStringLiteral("報表大小請選擇 7"));
    // Still 1, the state of a new format: the refused save keeps the entry open and, as checked
    // next, stores nothing.
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(stored("0003", "repno"), QStringLiteral("<none>"));

    // Payroll register with size 7: the two orders of the message.
    w->kindGroup->option(1)->click();
    w->sizeGroup->option(3)->click();
    w->sizeLeft();
    w->cmdmenu1->savebtn->click();
    // Messages 0 and 1 came from the allowance case, so 2 is the warning on leaving the size and 3
    // the refusal of the save.
    EXPECT_EQ(ui.messages().value(2), QStringLiteral("報表大小請選擇13或23或20"));
    EXPECT_EQ(ui.messages().value(3), QStringLiteral("報表大小請選擇13或20或23"));
    // Tabbing through the kind resets the size chosen before.
    w->kindLeft();
    EXPECT_EQ(w->sizeGroup->value(), 1);

    // Formula and tick stored as typed.
    w->formulas[2]->setText(QStringLiteral("nCol1+nCol2"));
    w->ticks[2]->setChecked(true);
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'/').toStdString();
    // Index 2 in the window is number 3 in the table, for the formula (frule3) as for the tick
    // (stype3).
    EXPECT_EQ(stored("0003", "frule3"), QStringLiteral("nCol1+nCol2"));
    EXPECT_EQ(stored("0003", "stype3"), QStringLiteral("1"));
    EXPECT_EQ(stored("0003", "repfmt"), QStringLiteral("1"));
    EXPECT_EQ(stored("0003", "repkind"), QStringLiteral("1"));
}

TEST_P(FormatWindow, FocusLeavingTheKindGroupSetsTheSize)
{
    UiEnv ui;
    auto *w = new AutofmtWindow;
    std::unique_ptr<AutofmtWindow> owner(w);
    w->openWindow(ui::StdForms::OpenArgs::pair(1, 7));
    w->show();
    QApplication::setActiveWindow(w);
    // Focus changes reach the controls only in an active window, so the rest of the test depends
    // on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    w->kindGroup->option(2)->setFocus();
    // A click from code does not move the focus, so size 4 is set while the focus is still in the
    // kind group. Moving it afterwards triggers the proposal, which replaces 4 with 3.
    w->sizeGroup->option(4)->click();
    w->sizeGroup->option(4)->setFocus();   // leaving the kind: size 7 for statistics
    EXPECT_EQ(w->sizeGroup->value(), 3);
    w->kindGroup->option(3)->click();
    w->kindGroup->option(3)->setFocus();   // leaving the size: 7 suits allowances, no warning
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'/').toStdString();
    w->repname->Text1->setFocus();         // leaving the kind again
    EXPECT_EQ(w->sizeGroup->value(), 3);
}

TEST_P(FormatWindow, QueryGoesToTheNumberOrTheFirstAndThePickerShowsSizes)
{
    UiEnv ui;
    auto *w = new AutofmtWindow;
    std::unique_ptr<AutofmtWindow> owner(w);
    w->openWindow(ui::StdForms::OpenArgs::pair(1, 7));
    auto answerQuery = [](const QString &typed, bool ok) {
        // Captures by value because the timer fires after answerQuery has returned, when the
        // caller's string may be gone.
        QTimer::singleShot(0, [=] {
            auto *q = qobject_cast<AutoseaWindow *>(QApplication::activeModalWidget());
            ASSERT_TRUE(q);
            EXPECT_EQ(q->windowTitle(), QStringLiteral("報表自訂格式查詢視窗"));
            q->fgetkey1->Text1->setText(typed);
            (ok ? q->okbtn : q->cancelbtn)->click();
        });
    };
    answerQuery(QStringLiteral("0002"), true);
    w->cmdmenu1->seabtn->click();
    // The number is handed over padded to ten characters, "0002" and six blanks; a cancelled query
    // below leaves four blanks instead.
    EXPECT_EQ(run().publicValue(u"cRepno").toString(), QStringLiteral("0002      "));
    EXPECT_EQ(w->fgetkey1->Text1->text(), QStringLiteral("0002"));
    answerQuery(QStringLiteral("0002"), false);
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(run().publicValue(u"cRepno").toString(), QStringLiteral("    "));
    // Cancelling does not stay on 0002 but goes back to the first format.
    EXPECT_EQ(w->fgetkey1->Text1->text(), QStringLiteral("0001"));
    answerQuery(QString(), true);
    // Moves off the first format, so that the return to 0001 after an empty query can be seen.
    w->fpointer1->nextbtn->click();
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->Text1->text(), QStringLiteral("0001"));

    // The picker: from "0002" on, size 0 shown as 20.
    QString shown;
    int rows = 0;
    QTimer::singleShot(0, [&] {
        auto *p = qobject_cast<ui::SelectionWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(p);
        QTableView *grid = p->Showgrid1->Grid1;
        rows = grid->model()->rowCount();
        const QModelIndex size = grid->model()->index(0, 2);
        QStyleOptionViewItem option;
        shown = grid->itemDelegateForColumn(2)->property("x").toString();
        // The model holds the stored size 0; the column's delegate turns it into the text the
        // clerk sees, so the delegate is asked and not the model.
        shown = static_cast<QStyledItemDelegate *>(grid->itemDelegateForColumn(2))
                    ->displayText(size.data(), QLocale());
        p->Showgrid1->pick();
    });
    const QString answer =
        ui::WindowRegistry::instance().openModal(QStringLiteral("seekauto"), {QStringLiteral("0002"), 5, 20}, w);
    // The list starts at the number passed in, so 0001 is left out and one row remains.
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(shown, QStringLiteral("20"));
    EXPECT_EQ(answer.trimmed(), QStringLiteral("0002"));
}

QEVRA_UI_BOTH_BACKENDS(FormatWindow);

} // namespace
