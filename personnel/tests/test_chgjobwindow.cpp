/*
 * Opens the grade-change window on two employees and follows one round of work: fill the grid,
 * step the grades, correct a salary by hand and save. The seeded grades and amounts are chosen so
 * that a step has one visible result. The grid cursor carries the proposed values, and SALES is
 * read back after the save to see that they arrived. A last part empties the item and checks that
 * the actions refuse to run.
 */
#include "personnel/chgjobwindow.h"
#include "personnel/tests/orgfixture.h"
#include "runtime/flags.h"
#include "ui/keyboxes.h"

#include <QTest>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;
using qevra::ui::test::UiEnv;

namespace {

class ChgJobWindowTest : public OrgTables {
protected:
    void seed() override
    {
        tables({"SAITEM", "SITEM", "JOBSITEM", "PAYMV", "SEQNO", "LABOR", "HEALTH", "RETLAB", "TAX"});
        insert("SITEM", {{"sitemno", "SAL"}, {"itemname", QStringLiteral("本薪")}});
        insert("SITEM", {{"sitemno", "BON"}, {"itemname", QStringLiteral("職務加給")}});
        for (auto [no, job, pay] : {std::tuple{"E1", "G01", 30000}, {"E2", "G02", 32000}}) {
            insert("SALES", {{"salesno", no}, {"salesname", QStringLiteral("員工") + QLatin1String(no)}, {"kindno", "K1"},
                             {"jobno", job}, {"salaryb", num(pay)}, {"salarytype", num(1)}});
            insert("SAITEM", {{"salesno", no}, {"sitemno", "SAL"}, {"payprice", num(pay)}});
        }
        // The amounts per grade equal what the employees already earn: 30000 at G01 and 32000 at
        // G02. A step from G01 therefore has to give G02 and 32000.
        for (auto [job, amount] : {std::pair{"G01", 30000}, {"G02", 32000}})
            insert("JOBSITEM", {{"tradeno", "J1"}, {"sitemno", "SAL"}, {"kindno", "K1"}, {"jobno", job}, {"amount", num(amount)}});
    }
    ChgJobWindow *open(UiEnv &ui) { return openWith<ChgJobWindow>(ui, {{290, "SAL"}}, 4, 8); }
    // Returns the raw value so that salaries can be compared as Decimal and not as text. A missing
    // row gives an invalid QVariant.
    QVariant stored(const char *field, const char *no)
    {
        auto c = db->selectTable(u"SALES", {}, {{"salesno", "=", QString::fromLatin1(no)}});
        return c && c->rowCount() ? c->value(QString::fromLatin1(field)) : QVariant();
    }
};

TEST_P(ChgJobWindowTest, NewGradeCellPicksFromTheGrades)
{
    UiEnv ui;
    ChgJobWindow *w = open(ui);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->fillbtn->click();
    ASSERT_EQ(w->grid()->rowCount(), 2);
    // cellEditor() counts columns from 1 while the Qt model counts from 0, so column 7 here is
    // index 6 below.
    const ui::CellEditor *e = w->xbrowse1->cellEditor(7);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, ui::CellEditor::Kind::Key);
    EXPECT_EQ(e->pshowform, QStringLiteral("seekjobg"));
    EXPECT_EQ(e->pshowselect, QStringLiteral("JOBGRADE"));
    EXPECT_EQ(w->xbrowse1->cellEditor(8), nullptr);
    // Editing the cell opens the key box with the grade picker.
    const QModelIndex at = w->xbrowse1->model()->index(0, 6);
    w->xbrowse1->enterGrid(false);
    w->xbrowse1->Grid1->setCurrentIndex(at);
    w->xbrowse1->Grid1->edit(at);
    // The view makes its editor as a child widget when editing starts, so the key box can be found
    // only after edit().
    auto *box = w->xbrowse1->Grid1->findChild<ui::BGetKey *>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->props.pshowform, QStringLiteral("seekjobg"));
    w->release();
}

TEST_P(ChgJobWindowTest, FillStepEditAndSave)
{
    UiEnv ui;
    ChgJobWindow *w = open(ui);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->itemno->value(), QStringLiteral("SAL"));
    EXPECT_EQ(w->itemname->value(), QStringLiteral("本薪"));
    EXPECT_TRUE(w->ckinsu->isEnabled());
    EXPECT_EQ(w->pchoice_w1->xbeginno->text().trimmed(), QStringLiteral("E1"));
    EXPECT_EQ(w->pchoice_w1->xendno->text().trimmed(), QStringLiteral("E2"));
    w->fillbtn->click();
    ASSERT_EQ(w->grid()->rowCount(), 2);
    w->stepbtn->click();
    db::Cursor *g = w->grid();
    g->goTo(0);
    EXPECT_EQ(g->text(u"njobno").trimmed(), QStringLiteral("G02"));
    EXPECT_EQ(Decimal::fromVariant(g->value(u"nsalaryb")), Decimal(32000));
    // E2 already sits at G02, the highest grade seeded. Its salary is typed over as 33000 to show
    // that a value entered by hand is saved as well as a stepped one.
    g->goTo(1);
    ASSERT_TRUE(g->setValue(u"nsalaryb", QVariant::fromValue(Decimal(33000))));
    if (qEnvironmentVariableIsSet("QEVRA_SHOT"))
        w->grab().save(qEnvironmentVariable("QEVRA_SHOT"));
    // Yes goes on with another round, so the grid must be empty and the save button disabled
    // afterwards.
    ui.boxes.answer(button::Yes);
    w->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完成,是否繼續"));
    EXPECT_EQ(w->grid()->rowCount(), 0);
    EXPECT_FALSE(w->savebtn->isEnabled());
    EXPECT_EQ(stored("jobno", "E1").toString(), QStringLiteral("G02"));
    EXPECT_EQ(Decimal::fromVariant(stored("salaryb", "E1")), Decimal(32000));
    EXPECT_EQ(Decimal::fromVariant(stored("salaryb", "E2")), Decimal(33000));
    EXPECT_EQ(count("PAYMV"), 2);

    w->itemno->setValue(QString());
    w->itemChanged();
    EXPECT_FALSE(w->ckinsu->isEnabled());
    // Clears the earlier messages so that the list compared below holds just those from the four
    // calls that follow.
    ui.boxes.clear();
    for (ui::SCmdBtn *b : {w->fillbtn, w->stepbtn, w->keepbtn})
        b->click();
    // Called directly because the save button is disabled and a click on it would do nothing.
    // Three clicks and this call make the four equal messages.
    w->save();
    EXPECT_EQ(ui.messages(), QStringList(4, QStringLiteral("調整科目代號不可為空白，請重新輸入")));
    w->release();
}

QEVRA_BOTH_BACKENDS(ChgJobWindowTest);

} // namespace
