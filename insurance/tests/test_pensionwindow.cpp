/*
 * Drives the pension setup window through one session: load, type a wage, delete a line, save,
 * then load a range without data. The marks set before the window opens supply the two item
 * numbers and the rate. Edits go through the grid's cursor, and the saved result is read back from
 * the store.
 */
#include "database/cursor.h"
#include "insurance/pensionwindow.h"
#include "insurance/tests/regradefixture.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"

#include <QTest>

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;
using qevra::ui::test::UiEnv;

namespace {

class PensionWindowTest : public InsuranceStore {
protected:
    void seed() override
    {
        windowStore({"DEPT", "KIND", "JOBGRADE"});
    }
};

TEST_P(PensionWindowTest, LoadEditDeleteAndSave)
{
    employee("E1", 28000);
    employee("E2", 28000);
    employee("E3", 28000, {{"retlabor", dv(100)}});
    UiEnv ui;
    setNmark(ui.env, u"2", 360, u"R01");
    setNmark(ui.env, u"2", 363, u"R02");
    // Six percent, the rate behind the 1818 below: 30300 * 6 / 100.
    setNmark(ui.env, u"2", 366, u"06.00");
    setNmark(ui.env, u"2", 371, u"1");
    auto *w = new PensionSetupWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(5, 4));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_TRUE(w->savebtn->isEnabled());
    // The department, kind and grade ranges are blank on empty tables: no bound.
    w->loadbtn->click();
    db::Cursor *g = w->grid();
    ASSERT_EQ(g->rowCount(), 3);
    g->goTo(2);
    EXPECT_EQ(Decimal::fromVariant(g->value(u"retlabor")), Decimal(150));   // 100 falls in the band 1-150
    // A typed wage over a zero amount gets its amount; a non-zero amount stays.
    g->goTo(0);
    g->setValue(u"payprice", dv(0));
    g->setValue(u"retlabor", dv(30000));
    // Moving the current cell from column 6 to column 7 takes the edit through the grid as a user
    // would. The amount follows the top of the band, 30300, so it is 1818 and not 30000 * 6 / 100
    // = 1800.
    w->xbrowse1->Grid1->setCurrentIndex(w->xbrowse1->model()->index(0, 6));
    w->xbrowse1->Grid1->setCurrentIndex(w->xbrowse1->model()->index(0, 7));
    g->goTo(0);
    EXPECT_EQ(Decimal::fromVariant(g->value(u"payprice")), Decimal(1818));
    EXPECT_EQ(Decimal::fromVariant(g->value(u"retlabor")), Decimal(30000));   // kept as typed
    // The second employee is left out of the save.
    w->xbrowse1->Grid1->setCurrentIndex(w->xbrowse1->model()->index(1, 0));
    w->xbrowse1->deleteLine();
    ASSERT_EQ(g->rowCount(), 2);
    // The answer is queued before the click because the save ends with a question, which has to
    // find its reply waiting.
    ui.boxes.answer(button::Yes);
    w->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完成,是否繼續"));
    EXPECT_EQ(g->rowCount(), 0);
    EXPECT_FALSE(w->savebtn->isEnabled());
    EXPECT_EQ(stored("SALES", "retlabor", "E1"), Decimal(30000));
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "R01"), Decimal(1818));
    EXPECT_EQ(stored("SAITEM", "payprice", "E1", "R02"), Decimal(-1818));
    EXPECT_EQ(stored("SAITEM", "payprice", "E2", "R01"), Decimal(-999999));    // no row
    EXPECT_EQ(stored("SALES", "retlabor", "E3"), Decimal(150));

    // No employee number lies between X and Y, so the load finds nothing and leaves saving
    // disabled.
    w->pchoice_w1->xbeginno->setText(QStringLiteral("X"));
    w->pchoice_w1->xendno->setText(QStringLiteral("Y"));
    w->loadbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("無此期間資料"));
    EXPECT_FALSE(w->savebtn->isEnabled());
    w->release();
}

} // namespace

QEVRA_UI_BOTH_BACKENDS(PensionWindowTest);
