/*
 * Drives the regrading window through its real buttons and grid against a store, then checks both
 * the messages shown and the values written. Loading fills the grid with employees and their new
 * grades, ticks choose the rows, and the group boxes choose which values a save writes. A
 * successful save empties the grid, while a refused or failed one keeps it for another try.
 */
#include "database/cursor.h"
#include "insurance/regradewindow.h"
#include "insurance/tests/regradefixture.h"
#include "runtime/flags.h"
#include "testsupport/refusewrite.h"

#include <QTest>

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;
using qevra::ui::test::UiEnv;

namespace {

class RegradeWindowTest : public InsuranceStore {
protected:
    void seed() override
    {
        windowStore({"DEPT"});
        insert("DEPT", {{"deptno", "D01"}});
    }
    // The caller gets a raw pointer and ends the window's use with release().
    RegradeWindow *open()
    {
        auto *w = new RegradeWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(4, 9));
        return w;
    }
    // The item codes and the pension rate come from flags, so this has to run before the window
    // loads.
    static void setItems(UiEnv &ui)
    {
        ui.flag(353, "L01");
        setNmark(ui.env, u"2", 360, u"R01");
        setNmark(ui.env, u"2", 363, u"R02");
        setNmark(ui.env, u"2", 366, u"06.00");
    }
};

TEST_P(RegradeWindowTest, LoadTickSaveAndTheRefusals)
{
    for (const char *no : {"E1", "E2", "E3", "E4"})
        employee(no, 29000);
    item("E2", "L01", 1);
    item("E2", "R01", 1);
    item("E2", "R02", 1);
    UiEnv ui;
    setItems(ui);
    RegradeWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->pchoice_w1->xbeginno->text().trimmed(), QStringLiteral("E1"));
    EXPECT_EQ(w->pchoice_w1->xendno->text().trimmed(), QStringLiteral("E4"));
    w->loadbtn->click();
    ASSERT_EQ(w->grid()->rowCount(), 4);
    db::Cursor *g = w->grid();
    // Setting a value acts on the current row, so the cursor has to be moved first.
    g->goTo(0);
    g->setValue(u"ckmark", 1);
    g->goTo(2);
    g->setValue(u"ckmark", 1);
    w->invertbtn->click();                  // 1, 3 of 4 -> 2, 4
    std::vector<RegradeRow> r = w->rows();
    EXPECT_EQ((std::vector<bool>{r[0].ckmark, r[1].ckmark, r[2].ckmark, r[3].ckmark}),
              (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(g->position(), 2);            // the current row number stays
    w->savebtn->click();                    // no group ticked
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("請勾選更新項目!")});
    EXPECT_EQ(w->grid()->rowCount(), 4);
    // The refusal comes before any write, and the rows stay loaded.
    EXPECT_EQ(stored("SALES", "laboinsu", "E2"), Decimal(0));
    w->ckpension->setChecked(true);
    w->ckall->setChecked(true);             // unticks the others, writes all groups
    EXPECT_FALSE(w->ckpension->isChecked());
    w->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完成"));
    EXPECT_EQ(w->grid()->rowCount(), 0);
    EXPECT_EQ(stored("SALES", "laboinsu", "E2"), Decimal(30300));
    EXPECT_EQ(stored("SALES", "laboinsu", "E4"), Decimal(30300));
    EXPECT_EQ(stored("SALES", "laboinsu", "E1"), Decimal(0));
    // 30,300 x 6% = 1,818; the second pension item carries the same amount with the opposite sign.
    EXPECT_EQ(stored("SAITEM", "payprice", "E2", "R01"), Decimal(1818));
    EXPECT_EQ(stored("SAITEM", "payprice", "E2", "R02"), Decimal(-1818));

    // No employee number lies between X and Y, so the load reports that and leaves an empty grid.
    w->pchoice_w1->xbeginno->setText(QStringLiteral("X"));
    w->pchoice_w1->xendno->setText(QStringLiteral("Y"));
    w->loadbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("查無資料"));
    EXPECT_EQ(w->grid()->rowCount(), 0);
    w->release();
}

TEST_P(RegradeWindowTest, AFailedSaveKeepsTheTickedRowsAndNamesTheFailure)
{
    employee("E1", 29000);
    employee("E2", 29000);
    item("E1", "L01", 1);
    UiEnv ui;
    setItems(ui);
    RegradeWindow *w = open();
    w->loadbtn->click();
    ASSERT_EQ(w->grid()->rowCount(), 2);
    w->allbtn->click();
    // Updates are refused only after the load, so that the save is what fails. E1 has an L01 item,
    // which gives the save a row to update.
    ASSERT_TRUE(db::test::refuseWrites(*db, QStringLiteral("saitem_refuse"), QStringLiteral("SAITEM"), {QStringLiteral("UPDATE")}));
    w->grid()->goTo(1);
    w->grid()->setValue(u"newlab", QVariant::fromValue(Decimal(28800)));   // the clerk's correction
    w->ckall->setChecked(true);
    w->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔不成功,請重存!"));
    // The employee record is unchanged too, so nothing is left half saved.
    EXPECT_EQ(stored("SALES", "laboinsu", "E1"), Decimal(0));
    ASSERT_EQ(w->grid()->rowCount(), 2);
    // The correction survives instead of the graded 30,300, so the clerk need not type it again.
    EXPECT_EQ(w->rows()[1].newlab, Decimal(28800));
    w->release();
}

} // namespace

// Parameterised tests run only once instantiated; without this line the suite would not execute.
QEVRA_UI_BOTH_BACKENDS(RegradeWindowTest);
