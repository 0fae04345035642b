// The employee query and browse windows and their searches, on both back ends.
#include "personnel/tests/employeewindowfixture.h"

#include "database/cursor.h"
#include "database/session.h"
#include "runtime/datetext.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/windowdriver.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/keylookup.h"
#include "ui/selectionwindow.h"
#include "ui/showgrid.h"

#include <QApplication>
#include <QPainter>
#include <QTableView>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;

namespace {

// Searches for employees through the query functions and through the windows built on them, and
// checks both the hits and what the caller gets back. seed() stores four employees chosen to
// separate the cases, all() makes criteria that admit them all and numbers() turns criteria into
// the numbers found. The window tests register a handler with whenModal() first and then press the
// button that opens the modal window, since that call returns only after the window has closed. A
// choice or a cancel is then read from the public cSalesno, the returned value or the employee
// window's key field.
class Pickers : public EmployeeStore {
protected:
    // Two share the surname 王, E0003 has no birth date and has "%" and "'" in the name, and E0004
    // is marked as transferred. The IDs of E0001 and E0002 begin with the whole ID of E0004, which
    // tells a prefix search from an exact one.
    void seed() override
    {
        const struct {
            const char *no, *name, *id;
            QDate birth, start;
            int left;
        } rows[] = {
            {"E0001", "王大同", "A123456789", QDate(1980, 5, 1), QDate(2010, 1, 4), 0},
            {"E0002", "王小明", "A128888888", QDate(1990, 12, 31), QDate(2012, 3, 1), 0},
            {"E0003", "李100%'s", "B123456780", {}, QDate(2015, 6, 1), 0},
            {"E0004", "陳轉出", "A12", QDate(1975, 1, 1), QDate(2001, 12, 1), 1},
        };
        // The names are UTF-8 bytes in the table and need fromUtf8(). Everyone gets the same
        // English name, so a search on it finds all four or none.
        for (const auto &r : rows)
            employee(r.no, {{"salesname", QString::fromUtf8(r.name)}, {"idno", r.id}, {"birthdate", r.birth},
                            {"startdate", r.start}, {"leftmark", r.left}, {"esalesname", QStringLiteral("Wang")}});
        // A caller with the employee window's data environment.
        connectWindows();
    }
    // A query window opened by a caller window, as the registry opens it.
    SalesQueryWindow *openQuery(ui::StdForms *caller)
    {
        // The query works in the caller's session, so the caller has to stay open as long as it
        // does. openWindow() returns with the window still open, and the test presses its buttons
        // directly.
        auto *q = new SalesQueryWindow(caller->session());
        q->openWindow(ui::StdForms::OpenArgs::other());
        return q;
    }
    // The text criteria stay empty and restrict nothing; a test narrows the result by changing one
    // field at a time.
    SalesCriteria all()
    {
        // Bounds come from the stored employees, the transferred one included: the first starting
        // date is 2001-12-01, that of E0004.
        const auto b = employeeDateBounds(*db);
        SalesCriteria c;
        c.birthFrom = b->birthFirst;
        c.birthTo = b->birthLast;
        c.startFrom = b->startFirst;
        c.startTo = b->startLast;
        return c;
    }
    // Keeps the order in which the search returns the rows. The numbers are trimmed so that they
    // compare equal to the bare ones, padded or not.
    QStringList numbers(const SalesCriteria &c)
    {
        QStringList out;
        auto hits = findEmployees(*db, c);
        EXPECT_TRUE(hits) << db->lastError().toStdString();
        for (hits->first(); !hits->eof(); hits->skip())
            out << hits->text(u"salesno").trimmed();
        return out;
    }
};

TEST_P(Pickers, SalesfmtCriteriaAreLiteralPrefixesAndDateRanges)
{
    UiEnv ui;
    // The defaults admit every employee, also one without a birth date.
    SalesCriteria c = all();
    // An empty birth date counts as earlier than every real one. E0003 has none, so the first
    // bound is empty too, and an empty lower bound lets E0003 in.
    EXPECT_FALSE(c.birthFrom.isValid());
    EXPECT_EQ(c.startFrom, QDate(2001, 12, 1));
    EXPECT_EQ(numbers(c), (QStringList{"E0001", "E0002", "E0003", "E0004"}));
    c.birthFrom = QDate(1975, 1, 1);   // a lower bound leaves the empty birth date out
    // E0004 was born on the very day of the bound and is still found: the bound itself belongs to
    // the range.
    EXPECT_EQ(numbers(c), (QStringList{"E0001", "E0002", "E0004"}));
    c.idno = QStringLiteral("A12");
    EXPECT_EQ(numbers(c), (QStringList{"E0001", "E0002", "E0004"}));   // a prefix
    c = all();
    // With both ends empty the range holds the empty date and nothing else, which is not the same
    // as no restriction.
    c.birthFrom = {};
    c.birthTo = {};   // only the empty birth dates
    EXPECT_EQ(numbers(c), (QStringList{"E0003"}));
    // Added to the empty birth dates, as all criteria apply together. The text stands in the
    // middle of 李100%'s, so a name is found by any part of it, not only by its beginning.
    c.salesname = QStringLiteral("%'");
    EXPECT_EQ(numbers(c), (QStringList{"E0003"}));   // "%" and "'" are plain characters
    // As a wildcard "_" would stand for any one character and find E0003 again; no name contains
    // it literally, so nothing is found.
    c.salesname = QStringLiteral("_");
    EXPECT_EQ(numbers(c), QStringList());
    c = all();
    c.esalesname = QStringLiteral("wang");   // case-sensitive
    EXPECT_EQ(numbers(c), QStringList());
    c.esalesname = QStringLiteral(" Wan ");   // trimmed
    // "Wan" with its blanks removed is part of "Wang", the English name of all four.
    EXPECT_EQ(numbers(c).size(), 4);
    // getidno: the ID exactly.
    auto exact = employeesByIdno(*db, QStringLiteral("A12"));
    ASSERT_TRUE(exact);
    // As a prefix A12 would find three employees; as the exact ID it finds one.
    ASSERT_EQ(exact->rowCount(), 1);
    exact->first();
    EXPECT_EQ(exact->text(u"salesno").trimmed(), QStringLiteral("E0004"));
    EXPECT_LT(exact->columnIndex(u"password"), 0);   // never in a list
}

// One query window goes through three attempts: nothing entered, a name nobody has, and a name two
// employees have. Only the last one closes it.
TEST_P(Pickers, SalesfmtMessagesKeepItOpenAndSeveralHitsOpenTheList)
{
    UiEnv ui;
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    SalesQueryWindow *q = openQuery(w);
    // The dates are cleared as well, so that with no text typed the form is really empty.
    for (ui::GetKey *d : {q->birthFrom, q->birthTo, q->startFrom, q->startTo})
        d->setValue(QString());
    q->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("沒輸入何任資料請重新輸入!!"));
    EXPECT_FALSE(q->isReleased());
    q->salesname->setValue(QStringLiteral("不存在"));
    q->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" 查無資料").trimmed());
    EXPECT_FALSE(q->isReleased());
    q->salesname->setValue(QStringLiteral("王"));
    // Wide ranges that take in both employees named 王. The dates are entered as text in the form
    // the run uses, so they go through dateText().
    q->startTo->setValue(run().dateText(QDate(2030, 1, 1)));
    q->startFrom->setValue(run().dateText(QDate(2000, 1, 1)));
    q->birthFrom->setValue(run().dateText(QDate(1900, 1, 1)));
    q->birthTo->setValue(run().dateText(QDate(2030, 1, 1)));
    QStringList listed;
    // Registered before the click on okbtn, which does not return until the list is closed.
    // `listed` may be captured by reference for that reason.
    qevra::test::whenModal<ui::BrowseWindow>([&](ui::BrowseWindow *b) {
        for (int r = 0; r < b->Showgrid1->Grid1->model()->rowCount(); ++r)
            listed << b->Showgrid1->Grid1->model()->index(r, 0).data().toString().trimmed();
        // Row 1 is the second one, E0002; Command1 takes the current row.
        b->Showgrid1->Grid1->setCurrentIndex(b->Showgrid1->Grid1->model()->index(1, 0));
        b->Showgrid1->Command1->click();
    });
    q->okbtn->click();
    EXPECT_EQ(listed, (QStringList{"E0001", "E0002"}));
    // Choosing from the list closes the query too, and the number is left in the public cSalesno
    // for the caller.
    EXPECT_TRUE(q->isReleased());
    EXPECT_EQ(run().value(QStringLiteral("cSalesno")).toString().trimmed(), QStringLiteral("E0002"));
    done(w);
}

// Goes through the employee window's own search button, once with a hit and once cancelled.
TEST_P(Pickers, EmployeeQueryMovesTheWindowAndCancelLeavesIt)
{
    UiEnv ui;
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    qevra::test::whenModal<SalesQueryWindow>([](SalesQueryWindow *q) {
        // Only the ID of E0002 begins with A128. With a single hit no list opens, so no handler
        // for one is registered.
        q->idno->setValue(QStringLiteral("A128"));
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("E0002"));
    qevra::test::whenModal<SalesQueryWindow>([](SalesQueryWindow *q) { q->cancelbtn->click(); });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("E0002"));
    // After a cancel cSalesno holds the no-show mark instead of a number, so a caller has to test
    // for it before using the value.
    EXPECT_TRUE(ui::isNoShow(run().value(QStringLiteral("cSalesno")).toString()));
    done(w);
}

TEST_P(Pickers, GetsalesOffersTheWholeRangeAndSeeksalesLeavesOutTransferred)
{
    UiEnv ui;
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Accepted as it opens: the range offered runs from the first number to the last, with the
    // transferred E0004 as its end.
    qevra::test::whenModal<SalesRangeWindow>([](SalesRangeWindow *r) { r->okbtn->click(); });
    const std::optional<SalesRange> range = askSalesRange(w->cmdmenu1);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->from, QStringLiteral("E0001"));
    EXPECT_EQ(range->to, QStringLiteral("E0004"));
    qevra::test::whenModal<SalesRangeWindow>([](SalesRangeWindow *r) { r->cancelbtn->click(); });
    // A cancelled range gives no value at all, not an empty range.
    EXPECT_FALSE(askSalesRange(w->cmdmenu1));

    QStringList listed;
    qevra::test::whenModal<ui::SelectionWindow>([&](ui::SelectionWindow *s) {
        for (int r = 0; r < s->Showgrid1->Grid1->model()->rowCount(); ++r)
            listed << s->Showgrid1->Grid1->model()->index(r, 0).data().toString().trimmed();
        // Command2 leaves the list without a choice, and the caller gets the text NOSHOW.
        s->Showgrid1->Command2->click();
    });
    EXPECT_EQ(ui::WindowRegistry::instance().openModal(QStringLiteral("seeksales"), {QString(), 5, 20}, w->fgetkey1),
              QStringLiteral("NOSHOW"));
    // E0004 has leftmark 1 and is not offered here, though the range above includes it.
    EXPECT_EQ(listed, (QStringList{"E0001", "E0002", "E0003"}));
    done(w);
}

// Two ways to one employee number: the exact ID answers at once, while a name goes through a list
// to choose from.
TEST_P(Pickers, GetidnoExactIdOrNamesThroughLookidno)
{
    UiEnv ui;
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    qevra::test::whenModal<IdnoQueryWindow>([](IdnoQueryWindow *q) {
        q->idno->setValue(QStringLiteral("A12"));
        // Once an ID is entered the name can no longer be typed, so the two are not combined.
        EXPECT_FALSE(q->salesname->isEnabled());
        q->okbtn->click();
    });
    // The answer is the employee's number, not the ID that was typed.
    EXPECT_EQ(queryIdno(w->cmdmenu1), QStringLiteral("E0004"));
    qevra::test::whenModal<IdnoQueryWindow>([](IdnoQueryWindow *q) {
        q->salesname->setValue(QStringLiteral("王"));
        // The list opens from within the query window, so its handler is registered inside the
        // outer one, before okbtn is pressed.
        qevra::test::whenModal<ui::BrowseWindow>([](ui::BrowseWindow *b) {
            EXPECT_EQ(b->windowTitle(), QStringLiteral("員工資料瀏覽視窗"));
            b->Showgrid1->Command1->click();   // the first in name order
        });
        q->okbtn->click();
    });
    const std::optional<QString> byName = queryIdno(w->cmdmenu1);
    ASSERT_TRUE(byName);
    // Which of the two names comes first is left open; either number passes.
    EXPECT_TRUE(*byName == u"E0001" || *byName == u"E0002");
    qevra::test::whenModal<IdnoQueryWindow>([](IdnoQueryWindow *q) { q->cancelbtn->click(); });
    EXPECT_FALSE(queryIdno(w->cmdmenu1));
    done(w);
}

// The browse window is driven from inside the handler; what it showed is kept in local variables
// and checked after browse() has returned.
TEST_P(Pickers, BrowseQuickSearchAndChronologicalStartDates)
{
    UiEnv ui;
    ui.flag(31, "1");   // month/day/year date text
    EmployeeWindow *w = openSales();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QStringList byStart;
    bool pastEnd = false;
    qevra::test::whenModal<ui::SortedBrowseWindow>([&](ui::SortedBrowseWindow *b) {
        EXPECT_EQ(b->Showgrid1->Grid1->model()->columnCount(), 18);
        // Columns count from 0: the number is column 0, and the quick search below looks in the
        // column sorted here, the name.
        b->sortBy(1);
        // 王大明 would stand between 王大同 and 王小明, so the search stops at the latter, E0002.
        b->quickSearch(QStringLiteral("王大明"));   // absent: the next name
        EXPECT_EQ(b->Showgrid1->Grid1->currentIndex().siblingAtColumn(0).data().toString().trimmed(), QStringLiteral("E0002"));
        // This character sorts after every name stored. With no name at or after it, the grid is
        // left without a current row.
        b->quickSearch(QStringLiteral("龘"));
        pastEnd = !b->Showgrid1->Grid1->currentIndex().isValid();
        b->sortBy(3);
        QAbstractItemModel *m = b->Showgrid1->Grid1->model();
        // Reads the numbers from column 0 whatever column is sorted, so they show the order of the
        // rows.
        for (int r = 0; r < m->rowCount(); ++r)
            byStart << m->index(r, 0).data().toString().trimmed();
        b->Showgrid1->Command1->click();   // the sort went back to the first row
    });
    w->fpointer1->browse();
    EXPECT_TRUE(pastEnd);
    // Only three rows: the transferred E0004 is missing from the browse window as well.
    EXPECT_EQ(byStart, (QStringList{"E0001", "E0002", "E0003"}));   // 2010, 2012, 2015
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("E0001"));
    done(w);
}

// A TEST_P runs only for the parameters its suite is instantiated with, so each fixture class here
// needs a line of its own.
QEVRA_UI_BOTH_BACKENDS(Pickers);

} // namespace

namespace {

// Pictures of the nine pages, salesfmt and looksalesbrs with a sample
// employee (QEVRA_SALES_SCREENSHOTS=folder; skipped otherwise).
class SalesPictures : public EmployeeStore {};

// Fills one employee with data for the pages and the tables behind them, then saves each page, the
// query and the browse window as pictures. Both back ends use the same file names, so the later
// run replaces the pictures of the earlier one.
TEST_P(SalesPictures, NinePagesQueryAndBrowse)
{
    const QString folder = qEnvironmentVariable("QEVRA_SALES_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set QEVRA_SALES_SCREENSHOTS";
    UiEnv ui;
    ui.env._xformrgb = RunEnv::kDefaultFormRgb;
    // Relative to the working directory. The employee's photopath below holds only the file name,
    // without this folder.
    QDir().mkpath(QStringLiteral("jpg"));
    QImage face(120, 150, QImage::Format_RGB32);
    face.fill(QColor(230, 210, 190));
    {
        // The painter lives in a block of its own, so that it has finished with the image before
        // the image is saved.
        QPainter p(&face);
        p.setBrush(QColor(120, 80, 60));
        p.drawEllipse(30, 20, 60, 75);
        p.setBrush(QColor(40, 60, 120));
        p.drawRect(15, 100, 90, 50);
    }
    face.save(QStringLiteral("jpg/E0001.jpg"), "JPG");
    employee("E0001", {{"salesname", QStringLiteral("王小明")}, {"esalesname", QStringLiteral("Wang Hsiao-ming")},
                       {"idno", "A123456789"}, {"sex", QVariant::fromValue(Decimal(1))}, {"birthdate", QDate(1988, 4, 2)},
                       {"startdate", QDate(2019, 7, 1)}, {"deptno", "D01"}, {"posin", QStringLiteral("專員")},
                       {"salaryb", QVariant::fromValue(Decimal(36000))}, {"laboinsu", QVariant::fromValue(Decimal(36300))},
                       {"healinsu", QVariant::fromValue(Decimal(36300))}, {"retlabor", QVariant::fromValue(Decimal(36300))},
                       {"add1", QStringLiteral("臺北市中正區重慶南路一段122號")}, {"tel", "02-23456789"},
                       {"people1", QVariant::fromValue(Decimal(1))}, {"fam", QVariant::fromValue(Decimal(1))},
                       {"photopath", "E0001.jpg"}, {"bankno", "004"}, {"account", "123-456-789012"}, {"jobno", "J1"},
                       {"bornl", QStringLiteral("臺北")}, {"remark", QStringLiteral("到職時通過試用。")},
                       {"workday", QVariant::fromValue(Decimal(21))}, {"salarytype", QVariant::fromValue(Decimal(1))}});
    // A second employee, so that the browse window has more than one row to show.
    employee("E0002", {{"salesname", QStringLiteral("李美華")}, {"idno", "B223456781"}, {"startdate", QDate(2021, 2, 15)}, {"deptno", "D01"}});
    // The rows of the side tables belong to E0001 by salesno and are stored before the window
    // opens and reads them.
    insert("SAITEM", {{"salesno", "E0001"}, {"sitemno", "A01"}, {"payprice", QVariant::fromValue(Decimal(36000))}});
    insert("SAITEM", {{"salesno", "E0001"}, {"sitemno", "A02"}, {"payprice", QVariant::fromValue(Decimal(2400))}});
    insert("SAITEM", {{"salesno", "E0001"}, {"sitemno", "B01"}, {"payprice", QVariant::fromValue(Decimal(-908))}});
    insert("SACOM", {{"salesno", "E0001"}, {"line_no", QVariant::fromValue(Decimal(1))}, {"befcom", QStringLiteral("大同資訊")},
                     {"befposin", QStringLiteral("助理")}, {"befstart", QDate(2015, 1, 5)}, {"befend", QDate(2019, 6, 30)}});
    insert("SAFAM", {{"salesno", "E0001"}, {"line_no", QVariant::fromValue(Decimal(1))}, {"famp", QStringLiteral("母")},
                     {"famname", QStringLiteral("陳秀英")}, {"famlive", QStringLiteral("存")}, {"faminsu", true}});
    insert("SATRAN", {{"salesno", "E0001"}, {"line_no", QVariant::fromValue(Decimal(1))}, {"tkind", QStringLiteral("內訓")},
                      {"trplano", "C01"}, {"tbegdate", QDate(2019, 7, 2)}});
    insert("SADOC", {{"salesno", "E0001"}, {"line_no", QVariant::fromValue(Decimal(1))}, {"dockind", QStringLiteral("學歷")},
                     {"docrem", QStringLiteral("畢業證書")}, {"docpath", "E0001.jpg"}});
    EmployeeWindow *w = openSales();
    // Back to the normal state first: a maximized window would not keep the size set next.
    w->setWindowState(Qt::WindowNoState);
    w->resize(w->cellX(113), w->cellY(39));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Pages count from 0 and the files from 1, so index 8 becomes sales-page9.png.
    for (int i = 0; i < 9; ++i) {
        w->pages->setCurrentIndex(i);
        // Lets the event loop run, so that the page just chosen is laid out and painted before it
        // is grabbed.
        QTest::qWait(50);
        w->grab().save(folder + QStringLiteral("/sales-page%1.png").arg(i + 1));
    }
    // Grabbed while open and then cancelled, so the employee window stays where it is for the next
    // picture.
    qevra::test::whenModal<SalesQueryWindow>([folder](SalesQueryWindow *q) {
        q->salesname->setValue(QStringLiteral("王"));
        QTest::qWait(50);
        q->grab().save(folder + QStringLiteral("/salesfmt.png"));
        q->cancelbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    qevra::test::whenModal<ui::SortedBrowseWindow>([folder](ui::SortedBrowseWindow *b) {
        b->resize(1200, 400);
        b->sortBy(1);
        QTest::qWait(50);
        b->grab().save(folder + QStringLiteral("/looksalesbrs.png"));
        // Left without a choice once the picture is taken; browse() returns only then.
        b->Showgrid1->Command2->click();
    });
    w->fpointer1->browse();
    done(w);
}

QEVRA_UI_BOTH_BACKENDS(SalesPictures);

} // namespace
