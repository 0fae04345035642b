// The filing units and agents: drawn codes, the search by unified number and
// the query window's cancel, on both back ends.
#include "database/docno.h"
#include "tax/filingunitwindow.h"
#include "tax/windows.h"
#include "testsupport/uifixture.h"
#include "ui/selectionwindow.h"

#include <QTest>

using namespace qevra;
using namespace qevra::tax;
using qevra::ui::test::UiEnv;

namespace {

// All tests here start from the same three units, whose codes and unified numbers rise together;
// K00001 is therefore the first row and K00003 the last.
class FilingUnits : public qevra::ui::test::StoreTest {
protected:
    void seed() override
    {
        tables({"SEQNO", "TAXWK"});
        views({"TAXWK_V", "TAXWK_SV"});
        // The numbers lie on both sides of the search text: compared as text, 79999999 comes
        // before "8", while 80000000 and 90000000 come after it.
        for (const auto &[no, id] : {std::pair{"K00001", "79999999"}, {"K00002", "80000000"}, {"K00003", "90000000"}})
            insert("TAXWK", {{"twkno", no}, {"idno", id}, {"twkname", QStringLiteral("單位") + QLatin1String(no)}});
        // The registry is shared by the whole process while seed() runs for each test, so the
        // windows are registered only the first time.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("taxwk")))
            registerWindows();
    }
    static void closeWindow(ui::StdForms *w)
    {
        w->release();
        // Delivers the pending deferred deletes at once, so the window is gone before the objects
        // of the test that it works with.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_P(FilingUnits, SearchByNumberListsItAndAllAbove)
{
    auto rows = FilingUnitRules::byNumber(*db, QStringLiteral("8"));
    ASSERT_TRUE(rows);
    QStringList codes;
    for (rows->first(); !rows->eof(); rows->skip())
        codes << rows->text(u"twkno");
    EXPECT_EQ(codes, (QStringList{"K00002", "K00003"}));
    auto all = db->selectTable(u"TAXWK");
    EXPECT_EQ(all->rowCount(), 3);   // nothing touched
}

TEST_P(FilingUnits, DrawnCodeAtSaveAndCancelledListChoosesNothing)
{
    UiEnv ui;
    setNmark(ui.env, u"2", 17, u"W");
    connectWindows();
    auto *w = new FilingUnitWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(8, 2));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value(), u"W00001");
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    // Draws from the sequence directly, as a second user would. It still returns W00001, so the
    // code displayed in the new row has not used up a number yet.
    EXPECT_EQ(db::getbotno(*station(), u"SEQNO", u"twkseqno", u"W", u"1"), QStringLiteral("W00001"));
    w->twkname->setValue(QStringLiteral("會計師事務所"));
    w->mark3->setChecked(true);
    // The answer is queued before the click, because the click does not return until its message
    // box is answered.
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    auto saved = db->query(QStringLiteral("SELECT twkno, mark3 FROM \"TAXWK\" WHERE twkname = ?"), {QStringLiteral("會計師事務所")});
    ASSERT_TRUE(saved && saved->rowCount() == 1);
    saved->first();
    // W00001 went to the direct draw above, so the save has to take the next number instead of the
    // one first displayed.
    EXPECT_EQ(saved->value(u"twkno").toString().trimmed(), u"W00002");

    // The query by number: the list cancelled leaves the window on its first row.
    qevra::test::whenModal<ui::StdForms>([](ui::StdForms *q) {
        ASSERT_EQ(q->windowSetName(), u"twkfmt");
        auto *number = q->findChild<ui::GetKey *>(QStringLiteral("getkey1"));
        number->setValue(QStringLiteral("9"));
        // Armed before okbtn is clicked, since that click blocks in the list it opens; the outer
        // handler is likewise armed before seabtn.
        qevra::test::whenModal<ui::BrowseWindow>([](ui::BrowseWindow *list) {
            EXPECT_EQ(list->Showgrid1->Grid1->model()->rowCount(), 1);
            list->Showgrid1->Command2->click();
        });
        q->findChild<QPushButton *>(QStringLiteral("okbtn"))->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value(), u"K00001");
    closeWindow(w);
}

QEVRA_UI_BOTH_BACKENDS(FilingUnits);

} // namespace

namespace {

TEST_P(FilingUnits, BrowseShowsTheMarksAndPicksACode)
{
    UiEnv ui;
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE \"TAXWK\" SET mark2 = 1 WHERE twkno = ?"), {QStringLiteral("K00002")}));
    connectWindows();
    auto *w = new FilingUnitWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(8, 2));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    qevra::test::whenModal<ui::SortedBrowseWindow>([](ui::SortedBrowseWindow *b) {
        QAbstractItemModel *m = b->Showgrid1->Grid1->model();
        ASSERT_EQ(m->rowCount(), 3);
        // Only K00002, the second row, was marked, so the same column has to be empty in the first
        // row.
        EXPECT_EQ(m->index(1, 8).data().toString(), u"V");
        EXPECT_EQ(m->index(0, 8).data().toString(), u"");
        // Picks the last row, so the code expected below cannot be the K00001 on which the window
        // opens.
        b->Showgrid1->Grid1->setCurrentIndex(m->index(2, 0));
        b->Showgrid1->Command1->click();
    });
    w->fpointer1->browse();
    EXPECT_EQ(w->fgetkey1->value(), u"K00003");
    w->release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
