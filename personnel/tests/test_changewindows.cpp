/*
 * Drives the change-order and leaving windows through their own buttons and boxes, then checks the
 * window state, the messages and the rows that reach the tables. The fixture seeds one employee,
 * E001, and the tests change that row through a window and read it back with stored(). The answer
 * to the question asked on saving is queued in ui.boxes before the save button is clicked, because
 * the save runs to its end inside the click. Checks on pcondflag() follow the window from viewing
 * (2) to a new record (1) or an edit (3) and back.
 */
#include "personnel/changewindows.h"
#include "personnel/tests/orgfixture.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

#include <QTest>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;
using qevra::ui::test::UiEnv;

namespace {

class SalesMvWindowTest : public OrgTables {
protected:
    void seed() override
    {
        tables({"SALESMV", "SEQNO"});
        views({"SALESMV_SV", "SALES_SV"});
        // The last number handed out is seeded as M00041, so the first new order must show M00042.
        insert("SEQNO", {{"salmvseqno", "M00041"}});
        dept("D1", "總務", 1);
        dept("D2", "業務", 1);
        insert("SALES", {{"salesno", "E001"}, {"salesname", QStringLiteral("王小明")}, {"deptno", "D1"},
                         {"posin", QStringLiteral("專員")}, {"worktype", "A"}, {"jobno", "G01"}, {"idno", "A1"}});
    }
    // Selects from the database again instead of asking the window, so a match means the save
    // reached SALES. A failed select or a missing row gives an empty string, and trimming keeps
    // column padding out of the comparisons.
    QString stored(const char *field)
    {
        auto c = db->selectTable(u"SALES", {}, {{"salesno", "=", QStringLiteral("E001")}});
        return c && c->rowCount() ? c->text(QString::fromLatin1(field)).trimmed() : QString();
    }
};

TEST_P(SalesMvWindowTest, AddChooseTheEmployeeAndSave)
{
    UiEnv ui;
    SalesMvWindow *w = openChangeOrders(ui);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("M00042"));
    EXPECT_TRUE(w->salesno->isEnabled());
    // The value is set from code, so employeeChosen() is called by hand to fill the order from the
    // employee. D1 then stands as both the old and the new department until the new one is
    // changed.
    w->salesno->setValue(QStringLiteral("E001"));
    w->employeeChosen();
    db::Cursor *m = w->records()->main();
    EXPECT_EQ(m->text(u"odeptno"), QStringLiteral("D1"));
    EXPECT_EQ(m->text(u"ndeptno"), QStringLiteral("D1"));
    EXPECT_EQ(m->text(u"odtname"), QStringLiteral("總務"));
    EXPECT_EQ(w->npos->value(), QStringLiteral("專員"));
    EXPECT_TRUE(w->before.first()->Text1->isReadOnly());
    w->ndeptno->setValue(QStringLiteral("D2"));
    w->npos->setValue(QStringLiteral("組長"));
    if (qEnvironmentVariableIsSet("QEVRA_SHOT"))
        w->grab().save(qEnvironmentVariable("QEVRA_SHOT"));
    // With No as the answer the window must return to viewing, not start another record.
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完成,是否繼續"));
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(stored("deptno"), QStringLiteral("D2"));
    EXPECT_EQ(stored("posin"), QStringLiteral("組長"));
    // The order does not touch idno, so finding A1 here shows that the save left the employee's
    // other fields alone.
    EXPECT_EQ(stored("idno"), QStringLiteral("A1"));
    EXPECT_EQ(count("SALESMV"), 1);
    EXPECT_EQ(m->text(u"tradeno"), QStringLiteral("M00042"));
    EXPECT_FALSE(w->salesno->isEnabled());

    // Editing the order writes the employee again; no question after an edit.
    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    EXPECT_FALSE(w->salesno->isEnabled());
    w->npos->setValue(QStringLiteral("課長"));
    // ui.messages() keeps growing, so the count is taken just before the save. An equal count
    // afterwards means that this save asked and reported nothing.
    const int shown = int(ui.messages().size());
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(int(ui.messages().size()), shown) << ui.messages().join(u'/').toStdString();
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(stored("posin"), QStringLiteral("課長"));
    EXPECT_EQ(count("SALESMV"), 1);
    w->release();
}

TEST_P(SalesMvWindowTest, ShiftListOffersTheShiftsAndTheBoxTakesTheCode)
{
    // Shift 02 is inserted before 01 so that the list order checked below can't come from the
    // order of insertion.
    tables({"WITEM"});
    insert("WITEM", {{"workno", "02"}, {"worktype", "BX"}, {"workname", QStringLiteral("晚班")}, {"sttime", "16:00"}});
    insert("WITEM", {{"workno", "01"}, {"worktype", "A"}, {"workname", QStringLiteral("日班")}, {"sttime", "08:00"},
                     {"endtime", "17:00"}});
    UiEnv ui;
    SalesMvWindow *w = openChangeOrders(ui);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QAbstractItemModel *list = w->shiftlist->model();
    ASSERT_EQ(list->rowCount(), 2);
    // In shift-number order, four columns.
    EXPECT_EQ(list->index(0, 0).data().toString(), QStringLiteral("A"));
    EXPECT_EQ(list->index(0, 1).data().toString(), QStringLiteral("日班"));
    EXPECT_EQ(list->index(0, 3).data().toString(), QStringLiteral("17:00"));
    EXPECT_EQ(list->index(1, 0).data().toString(), QStringLiteral("BX"));
    // Closed while viewing.
    w->shiftlist->showPopup();
    EXPECT_FALSE(w->shiftlist->view()->isVisible());

    w->cmdmenu1->newbtn->click();
    w->salesno->setValue(QStringLiteral("E001"));
    w->employeeChosen();
    EXPECT_EQ(w->nwktype->value(), QStringLiteral("A"));
    // QComboBox does not emit activated() when the index is changed from code, so the signal a
    // user's pick would send is emitted by hand. Row 1 is BX, which the order cuts to B.
    w->shiftlist->setCurrentIndex(1);
    emit w->shiftlist->activated(1);
    db::Cursor *m = w->records()->main();
    EXPECT_EQ(m->text(u"nwktype"), QStringLiteral("B"));   // the order keeps the first character
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(stored("worktype"), QStringLiteral("B"));
    w->release();
}

// A new record is a leaving as it stands: the option shown is the type saved.
TEST_P(SalesMvWindowTest, ANewLeavingRecordSavesAsShownAndAnUnpaidLeaveAsChosen)
{
    tables({"SALEFT"});
    UiEnv ui;
    auto *w = openWith<LeavingWindow>(ui, {{388, "0"}, {389, "0"}}, 4, 3);
    // Waits for an active window, not just an exposed one, because the typing below depends on
    // keyboard focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Types as a user would: selecting the old text makes the keys replace it, and Tab leaves the
    // box so that whatever hangs on leaving it gets to run. That is how the employee's name
    // appears below without a direct call.
    auto type = [&](auto *box, const QString &text) {
        box->Text1->setFocus();
        box->Text1->selectAll();
        QTest::keyClicks(box->Text1, text);
        QTest::keyClick(box->Text1, Qt::Key_Tab);
    };
    auto save = [&] {
        ui.boxes.answer(button::No);
        w->cmdmenu1->savebtn->click();
    };
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("000001"));
    EXPECT_TRUE(w->leftype->option(1)->isChecked());
    type(w->salesno, QStringLiteral("E001"));
    EXPECT_EQ(w->salesname->value(), QStringLiteral("王小明"));
    type(w->tradedate, run().dateText(QDate(2026, 3, 1)));
    type(w->remark1, QStringLiteral("R"));
    if (qEnvironmentVariableIsSet("QEVRA_SHOT2"))
        w->grab().save(qEnvironmentVariable("QEVRA_SHOT2"));
    save();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("存檔完成,是否繼續")});
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(count("SALEFT"), 1);
    EXPECT_EQ(stored("leftdate"), QStringLiteral("2026-03-01"));
    // These fields are read from SALES, not SALEFT: saving the record also updates the employee.
    // The typed R is expected there between slashes.
    EXPECT_EQ(stored("remark"), QStringLiteral("/R/"));
    EXPECT_TRUE(w->leftype->option(1)->isChecked());

    // A leave without pay, chosen; the first record shows its own type again.
    w->cmdmenu1->newbtn->click();
    type(w->salesno, QStringLiteral("E001"));
    type(w->tradedate, run().dateText(QDate(2026, 4, 1)));
    // For option 2 the same tradedate box feeds npbdate, and backdate feeds npedate. The leftdate
    // written by the first record must stay at 2026-03-01.
    w->leftype->option(2)->click();
    type(w->backdate, run().dateText(QDate(2026, 5, 31)));
    save();
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(stored("npbdate"), QStringLiteral("2026-04-01"));
    EXPECT_EQ(stored("npedate"), QStringLiteral("2026-05-31"));
    EXPECT_EQ(stored("leftdate"), QStringLiteral("2026-03-01"));
    EXPECT_EQ(count("SALEFT"), 2);
    EXPECT_EQ(w->leftype->value(), 2);
    // Moving to the first record must bring the option back from 2 to 1, so the option group has
    // to follow the record and not the last click.
    w->fpointer1->topbtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("000001"));
    EXPECT_EQ(w->leftype->value(), 1);
    w->release();
}

QEVRA_BOTH_BACKENDS(SalesMvWindowTest);

} // namespace
