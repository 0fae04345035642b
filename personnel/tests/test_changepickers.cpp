/*
 * Drives the search and browse windows of the change orders on both backends, first through the
 * row query alone and then through the document window. A search starts at a button of the
 * document window, opens a modal query, may open a list on top of it, and ends with the chosen
 * order shown in the document window. Every step inside a modal window is therefore registered
 * with whenModal before the click that opens it. The steps of the window test build on each other,
 * since each begins at the order the previous one left.
 */
#include "personnel/changepickers.h"
#include "personnel/changewindows.h"
#include "personnel/tests/orgfixture.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/windowdriver.h"
#include "ui/showgrid.h"

#include <QTest>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;
using qevra::test::whenModal;
using qevra::ui::test::UiEnv;

namespace {

class ChangeQueryTest : public OrgTables {
protected:
    void seed() override
    {
        tables({"SALESMV", "SALEFT", "SEQNO"});
        views({"SALESMV_SV", "SALEFT_SV", "SALES_SV"});
        insert("SALES", {{"salesno", "E001"}, {"salesname", QStringLiteral("王小明")}, {"idno", "A123456789"}});
        // The percent sign is part of the name: as an SQL wildcard it would match every order,
        // taken literally only those of E002.
        insert("SALES", {{"salesno", "E002"}, {"salesname", QStringLiteral("李%四")}, {"idno", "B223456789"}});
        insert("SALESMV", {{"tradeno", "M00001"}, {"salesno", "E001"}, {"salesname", QStringLiteral("王小明")},
                           {"tradedate", QDate(2026, 3, 1)}});
        insert("SALESMV", {{"tradeno", "M00002"}, {"salesno", "E002"}, {"salesname", QStringLiteral("李%四")},
                           {"tradedate", QDate(2026, 1, 5)}});
        // The highest number has the earliest date, so sorting by number and sorting by date give
        // different orders.
        insert("SALESMV", {{"tradeno", "M00003"}, {"salesno", "E002"}, {"salesname", QStringLiteral("李%四")},
                           {"tradedate", QDate(2025, 12, 31)}});
    }
    static QStringList keys(std::optional<db::Cursor> c)
    {
        QStringList out;
        // Without a cursor the list stays empty, the same as for a query that finds no rows.
        if (c)
            for (c->first(); !c->eof(); c->skip(1))
                out << c->text(u"tradeno").trimmed();
        return out;
    }
};

TEST_P(ChangeQueryTest, NamesContainLiterallyAndEmployeesMatchExactly)
{
    EXPECT_EQ(keys(ChangeQueryWindow::rows(*db, QStringLiteral("SALESMV"), {}, QStringLiteral("%"))),
              (QStringList{QStringLiteral("M00002"), QStringLiteral("M00003")}));
    EXPECT_EQ(keys(ChangeQueryWindow::rows(*db, QStringLiteral("SALESMV"), {}, QStringLiteral("小"))),
              QStringList{QStringLiteral("M00001")});
    // E00 begins both employee numbers but equals neither, so nothing is found.
    EXPECT_EQ(keys(ChangeQueryWindow::rows(*db, QStringLiteral("SALESMV"), QStringLiteral("E00"), {})), QStringList{});
}

TEST_P(ChangeQueryTest, QueryWindowOfTheOrders)
{
    UiEnv ui;
    SalesMvWindow *w = openChangeOrders(ui);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // An ID beginning finds its employee; the list closed without a pick
    // hands back the row under its cursor.
    whenModal<ChangeQueryWindow>([](ChangeQueryWindow *q) {
        q->idno->setValue(QStringLiteral("B22"));
        q->idLeft();
        EXPECT_EQ(q->salesno->value(), QStringLiteral("E002"));
        EXPECT_EQ(q->salesname->value(), QStringLiteral("李%四"));
        // Registered before okbtn is clicked, because the list opens during that click and holds
        // it until closed.
        whenModal<ui::BrowseWindow>([](ui::BrowseWindow *b) { b->Showgrid1->Command2->click(); });
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("M00002"));

    // An unknown ID, then an unknown number.
    whenModal<ChangeQueryWindow>([](ChangeQueryWindow *q) {
        q->idno->setValue(QStringLiteral("Z9"));
        q->idLeft();
        EXPECT_EQ(q->salesno->value(), QString());
        // The ID is emptied so that the second half searches by the order number alone.
        q->idno->setValue(QString());
        q->number->setValue(QStringLiteral("M09999"));
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_TRUE(ui.messages().contains(QStringLiteral("無此員工")));
    EXPECT_EQ(ui.messages().last(), QStringLiteral("資料不在檔內"));
    // After the failed search the window stands on M00001, no longer on the M00002 it showed
    // before.
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("M00001"));

    // The browse sorts the dates by value.
    QStringList order;
    whenModal<ui::SortedBrowseWindow>([&order](ui::SortedBrowseWindow *b) {
        b->sortBy(3);
        const QAbstractItemModel *m = b->Showgrid1->Grid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            order << m->index(r, 0).data().toString().trimmed();
        // The same number is looked up under both sort orders; the row it lands on is the one
        // Command1 hands back.
        b->quickSearch(QStringLiteral("M00003"));
        b->sortBy(0);
        b->quickSearch(QStringLiteral("M00003"));
        b->Showgrid1->Command1->click();
    });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(order, (QStringList{QStringLiteral("M00003"), QStringLiteral("M00002"), QStringLiteral("M00001")}));
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("M00003"));
    w->release();
}

QEVRA_BOTH_BACKENDS(ChangeQueryTest);

} // namespace
