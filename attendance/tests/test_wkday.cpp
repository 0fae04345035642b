// The attendance slip window driven offscreen on both back ends: its pages,
// its save with the counters, and its query windows.
#include "attendance/tests/attendancefixture.h"
#include "attendance/tests/refusewrite.h"
#include "attendance/windows.h"
#include "attendance/wkdaywindow.h"
#include "database/cursor.h"
#include "database/session.h"
#include "runtime/decimal.h"
#include "testsupport/stationedits.h"
#include "testsupport/uifixture.h"
#include "ui/families.h"
#include "ui/selectionwindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace qevra;
using namespace Qt::StringLiterals;
using namespace qevra::attendance;
using qevra::attendance::test::dec;
using qevra::test::whenModal;
using qevra::ui::test::UiEnv;

namespace {

class Wkday : public qevra::ui::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (!db)
            return;
        tables({"WITEM", "HOLIDAY", "HOLITEM", "SALES", "WKDAY", "WKDITEM", "SEQNO", "DEPT", "SITEM"});
        views({"WKDAY_V", "WKDITEM_V", "WKDAY_SV", "SALES_SV"});
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("wkday")))
            registerWindows();
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("seeksales")))
            ui::registerClassLibraryWindows();
        ui::windowServices().database = [this] { return db; };
        insert("SALES", {{"salesno", "E001"}, {"salesname", "王小明"}, {"deptno", "D1"}, {"startdate", QDate(2020, 1, 1)},
                         {"workday", QVariant::fromValue(Decimal(20))}, {"spday", QVariant::fromValue(Decimal(7))}});
        insert("SALES", {{"salesno", "E002"}, {"salesname", "李四"}, {"startdate", QDate(2020, 1, 1)}});
        insert("DEPT", {{"deptno", "D1"}, {"deptname", "業務部"}});
        insert("WITEM", {{"worktype", "A"}, {"workname", "日班"}, {"whours", QVariant::fromValue(Decimal(8))}});
    }
    void setUpFlags(UiEnv &ui)
    {
        ui.env.today = [] { return QDate(2026, 3, 14); };
        ui.env._xtoday = QDate(2026, 3, 14);
        ui.flag(366, "W");
        ui.flag(367, "0");
        ui.flag(273, "1");
        setNmark(ui.env, u"2", 183, u"0");
        setNmark(ui.env, u"2", 75, u"08.00");
    }
    // A slip W00001 of E001 with lines from the 1st to the `days`th of March.
    void storedSlip(int days)
    {
        insert("WKDAY", {{"tradeno", "W00001"}, {"salesno", "E001"}, {"datadate", QDate(2026, 3, 1)},
                         {"twkday", QVariant::fromValue(Decimal(days))}});
        for (int d = 1; d <= days; ++d)
            insert("WKDITEM", {{"tradeno", "W00001"}, {"salesno", "E001"}, {"tradedate", QDate(2026, 3, d)},
                               {"worktype", "A"}, {"workday", QVariant::fromValue(Decimal(1))}});
    }
    WkdayWindow *open()
    {
        auto *w = new WkdayWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(3, 3));
        return w;
    }
    static db::Cursor *lines(WkdayWindow *w) { return w->records()->item(0); }
    // Slip W00001 open for editing at station `on`.
    WkdayWindow *editing(db::Database *on)
    {
        ui::windowServices().database = [on] { return on; };
        WkdayWindow *w = open();
        EXPECT_EQ(w->fgetkey1->value(), u"W00001"_s);
        w->cmdmenu1->editbtn->click();
        EXPECT_EQ(w->pcondflag(), 3);
        return w;
    }
    Decimal stored(const char *table, const char *field, const char *where)
    {
        const auto c = db->query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                     .arg(QString::fromLatin1(field), db::Database::quote(QString::fromLatin1(table)),
                                          QString::fromLatin1(where)));
        return c && c->rowCount() ? Decimal::fromVariant(c->value(0)) : Decimal(-1);
    }
    int count(const char *table)
    {
        const auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::Database::quote(QString::fromLatin1(table))));
        return c ? c->value(0).toInt() : -1;
    }
    static QDate dateOf(WkdayWindow *w, int row)
    {
        db::Cursor *l = lines(w);
        return l->rows()[size_t(l->rowIndex(row - 1))].values.value(l->columnIndex(u"tradedate")).toDate();
    }
};

} // namespace

TEST_P(Wkday, LinesAreSharedByTheFourPagesAndTakeTheirDates)
{
    UiEnv ui;
    setUpFlags(ui);
    storedSlip(10);
    WkdayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->fgetkey1->value(), u"W00001"_s);
    EXPECT_EQ(w->stdpage1->count(), 4);
    EXPECT_EQ(w->stdpage1->tabText(3), u"註記記錄"_s);
    EXPECT_EQ(w->totals[0][0]->text(), u"10.0"_s);

    // Viewing: the handlers do nothing.
    emit w->grids[0]->cellEntered(10, 4);
    emit w->grids[0]->cellDoubleClicked(1, 5);
    EXPECT_TRUE(ui.messages().isEmpty());

    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    db::Cursor *l = lines(w);
    ASSERT_EQ(l->rowCount(), 10);
    // A line at the end takes the day after the last.
    w->grids[0]->appendLine();
    emit w->grids[0]->cellEntered(11, 1);
    EXPECT_EQ(dateOf(w, 11), QDate(2026, 3, 11));
    // A line inserted after the 3rd gets the 4th.
    w->grids[0]->Grid1->setFocus();
    w->grids[0]->Grid1->setCurrentIndex(w->grids[0]->model()->index(2, 0));
    w->grids[0]->insertLine();
    ASSERT_EQ(l->rowCount(), 12);
    emit w->grids[0]->cellEntered(4, 1);
    EXPECT_EQ(dateOf(w, 4), QDate(2026, 3, 4));
    EXPECT_EQ(dateOf(w, 5), QDate(2026, 3, 4));   // the stored 4th below it
    // Every page shows the same lines.
    for (int p = 1; p < 4; ++p) {
        w->stdpage1->setCurrentIndex(p);
        EXPECT_EQ(w->grids[size_t(p)]->model()->rowCount(), 12) << p;
    }
    // A line without a date takes today when its date cell on page 2 gets the focus.
    l->appendBlank();
    w->grids[1]->refresh();
    emit w->grids[1]->cellEntered(13, 1);
    EXPECT_EQ(dateOf(w, 13), QDate(2026, 3, 14));
    w->stdpage1->setCurrentIndex(0);
    EXPECT_EQ(w->grids[0]->model()->rowCount(), 13);
    w->cmdmenu1->abortbtn->click();
    w->release();
}

// A line added on a leave page stays there, its date typed there and the
// page's own leave next: on 事假記錄 the date and the "1" typed after it are a
// day of 事假 on that day, not an hour of class-1 overtime; on 公假記錄 a day
// of 公假. Saved, the slip holds the days typed.
TEST_P(Wkday, ALineAddedOnALeavePageTakesItsDateAndLeaveThere)
{
    UiEnv ui;
    setUpFlags(ui);
    WkdayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto keys = [](const QString &text, Qt::Key last) {
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), last);
        QApplication::processEvents();
    };
    auto cell = [&](int page) {
        const QModelIndex at = w->grids[size_t(page - 1)]->Grid1->currentIndex();
        return std::pair{at.row() + 1, at.column() + 1};
    };
    auto value = [&](int row, const char16_t *field) {
        db::Cursor *l = lines(w);
        return Decimal::fromVariant(l->rows()[size_t(l->rowIndex(row - 1))].values.value(l->columnIndex(field)));
    };
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    w->fgetkey2->setValue(u"E001"_s);
    db::Cursor *l = lines(w);

    // 出勤加班: a day's work on 0115.12.15.
    QTest::mouseClick(w->grids[0]->Grid1->viewport(), Qt::LeftButton);
    ASSERT_EQ(l->rowCount(), 1);
    w->grids[0]->Grid1->setCurrentIndex(w->grids[0]->model()->index(0, 0));
    keys(u"0115.12.15"_s, Qt::Key_Return);
    EXPECT_EQ(dateOf(w, 1), QDate(2026, 12, 15));

    struct Page {
        int page;
        const char *date;
        QDate day;
        const char16_t *leave;
        int column;
    };
    int row = 1;
    for (const Page &p : {Page{2, "0115.12.03", QDate(2026, 12, 3), u"eday", 5},
                          Page{3, "0115.12.04", QDate(2026, 12, 4), u"fday", 2}}) {
        SCOPED_TRACE(p.page);
        w->stdpage1->setCurrentIndex(p.page - 1);
        ui::XBrowse *g = w->grids[size_t(p.page - 1)];
        g->Grid1->setFocus(Qt::TabFocusReason);
        g->Grid1->setCurrentIndex(g->model()->index(row - 1, 1));
        // Its +: a line after the current one, on this page, on its date cell.
        g->Scmdbtn1->click();
        QApplication::processEvents();
        ++row;
        ASSERT_EQ(l->rowCount(), row);
        EXPECT_EQ(w->stdpage1->currentIndex(), p.page - 1);
        EXPECT_EQ(QApplication::focusWidget(), g->Grid1);
        EXPECT_EQ(cell(p.page), std::pair(row, 1));
        if (const QString shots = qEnvironmentVariable("QEVRA_SCREENSHOT_DIR"); !shots.isEmpty())
            w->grab().save(shots + u"/wkday-leave-plus-%1.png"_s.arg(p.page));
        keys(QString::fromLatin1(p.date), Qt::Key_Tab);
        EXPECT_EQ(dateOf(w, row), p.day);
        EXPECT_EQ(cell(p.page), std::pair(row, p.column)) << "the page's own leave after the date";
        keys(u"1"_s, Qt::Key_Tab);
        EXPECT_EQ(value(row, p.leave), Decimal(1));
        EXPECT_EQ(value(row, u"ot1h"), Decimal(0));
    }
    w->grids[0]->refresh();
    ui.boxes.answer(button::No);   // 存檔完成,是否繼續
    w->cmdmenu1->savebtn->click();
    ASSERT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(stored("WKDITEM", "eday", "tradedate = '20261203'"), Decimal(1));
    EXPECT_EQ(stored("WKDITEM", "fday", "tradedate = '20261204'"), Decimal(1));
    EXPECT_EQ(stored("WKDITEM", "SUM(ot1h)", "salesno = 'E001'"), Decimal(0));
    w->release();
}

// Each total box stands under the column it sums, also when the columns
// change width and the grid scrolls; one whose column is out of sight hides.
TEST_P(Wkday, TotalsStandUnderTheirColumns)
{
    UiEnv ui;
    setUpFlags(ui);
    storedSlip(3);
    WkdayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto misplaced = [w](int page) {
        QStringList faults;
        const QTableView *grid = w->grids[size_t(page)]->Grid1;
        const QHeaderView *header = grid->horizontalHeader();
        // The days and hours of page 1 from its third column, the others
        // from their second; notes 16 to 18 have no column.
        const QList<ui::STextBox *> &boxes = w->totals[size_t(page)];
        for (qsizetype n = 0; n < std::min<qsizetype>(boxes.size(), 15); ++n) {
            const ui::STextBox *box = boxes[n];
            const int column = int(n) + (page == 0 ? 3 : 2);
            const QRect cell(grid->viewport()->mapTo(w, QPoint(header->sectionViewportPosition(column - 1), 0)),
                             QSize(header->sectionSize(column - 1), 1));
            const bool inSight = cell.left() >= grid->viewport()->mapTo(w, QPoint(0, 0)).x()
                && cell.right() <= grid->viewport()->mapTo(w, QPoint(grid->viewport()->width(), 0)).x();
            const QRect at(box->mapTo(w, QPoint(0, 0)), box->size());
            if (inSight && (!box->isVisible() || at.left() != cell.left() || at.width() != cell.width()))
                faults << box->objectName() + QStringLiteral(" at %1+%2, its column at %3+%4")
                                                  .arg(at.left()).arg(at.width()).arg(cell.left()).arg(cell.width());
        }
        return faults;
    };
    ASSERT_EQ(w->totals[0].size(), 6);
    for (int page = 0; page < 4; ++page) {
        w->stdpage1->setCurrentIndex(page);
        QApplication::processEvents();
        EXPECT_EQ(misplaced(page), QStringList()) << "page " << page + 1;
    }
    // Page 1: a wider day column moves the boxes after it.
    w->stdpage1->setCurrentIndex(0);
    w->grids[0]->Grid1->setColumnWidth(2, w->grids[0]->Grid1->columnWidth(2) + 40);
    QApplication::processEvents();
    EXPECT_EQ(misplaced(0), QStringList());
    // Page 4 scrolls its fifteen notes: the boxes follow.
    w->stdpage1->setCurrentIndex(3);
    QApplication::processEvents();
    w->grids[3]->Grid1->horizontalScrollBar()->setValue(w->grids[3]->Grid1->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(misplaced(3), QStringList());
    EXPECT_FALSE(w->totals[3][0]->isVisible());   // note 1 scrolled out of sight
    EXPECT_TRUE(w->totals[3][14]->isVisible());
    w->release();
}

TEST_P(Wkday, CellsDefaultsConvertersSplitAndRunningTotals)
{
    UiEnv ui;
    setUpFlags(ui);
    ui.flag(274, "1");
    setNmark(ui.env, u"2", 69, u"2 ");
    setNmark(ui.env, u"2", 71, u"2 ");
    insert("HOLITEM", {{"hmonth", "202512"}, {"line_no", 1}, {"holdate", QDate(2026, 3, 3)}});
    insert("HOLITEM", {{"hmonth", "202603"}, {"line_no", 1}, {"holdate", QDate(2026, 3, 4)}});
    QVariantList gethourArgs, getminArgs;
    ui.registerWindow(u"gethour"_s, ui::test::answering(u"0.75"_s, &gethourArgs));
    ui.registerWindow(u"getmin"_s, ui::test::answering(u"-999"_s, &getminArgs));
    ui.registerWindow(u"getoth"_s, ui::test::answering(u"5"_s));
    WkdayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value(), u"W00001"_s);
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    db::Cursor *l = lines(w);
    w->grids[0]->enterGrid();
    ASSERT_EQ(l->rowCount(), 1);
    emit w->grids[0]->cellEntered(1, 1);
    EXPECT_EQ(dateOf(w, 1), QDate(2026, 3, 14));
    l->setValue(u"tradedate", QDate(2026, 3, 3));
    for (const char *day : {"4", "5"}) {
        w->grids[0]->appendLine();
        emit w->grids[0]->cellEntered(l->rowCount(), 1);
        Q_UNUSED(day);
    }
    EXPECT_EQ(dateOf(w, 3), QDate(2026, 3, 5));

    // Reminder: each time the attendance cell is entered without a shift.
    emit w->grids[0]->cellEntered(1, 3);
    emit w->grids[0]->cellEntered(1, 3);
    EXPECT_EQ(ui.messages().count(u"請輸入班別否則薪資計算無法統計天數"_s), 2);
    l->goTo(0);
    l->setValue(u"worktype", u"A"_s);
    emit w->grids[0]->cellEntered(1, 3);
    EXPECT_EQ(ui.messages().count(u"請輸入班別否則薪資計算無法統計天數"_s), 2);

    // Rest dates of any month: 0 becomes 1, 0.5 stays, another day nothing.
    l->goTo(1);
    l->setValue(u"dayoff", QVariant::fromValue(dec("0.5")));
    for (int r = 1; r <= 3; ++r)
        emit w->grids[0]->cellEntered(r, 4);
    auto field = [&](int row, const char *f) {
        return Decimal::fromVariant(l->rows()[size_t(l->rowIndex(row - 1))].values.value(l->columnIndex(QString::fromLatin1(f))));
    };
    EXPECT_EQ(field(1, "dayoff"), Decimal(1));
    EXPECT_EQ(field(2, "dayoff"), dec("0.5"));
    EXPECT_EQ(field(3, "dayoff"), Decimal(0));
    EXPECT_EQ(w->totals[0][1]->text(), u"0.0"_s);   // only when the cell is left
    emit w->grids[0]->cellLeft(1, 4);
    EXPECT_EQ(w->totals[0][1]->text(), u"1.5"_s);

    // 0.5 days at 8 hours a day opens gethour on 4 h 0 min; its answer replaces the cell.
    l->goTo(0);
    l->setValue(u"workday", QVariant::fromValue(dec("0.5")));
    emit w->grids[0]->cellRightClicked(1, 3);
    ASSERT_EQ(gethourArgs.size(), 4);
    EXPECT_EQ(dec(gethourArgs[0].toString().toLatin1().constData()), Decimal(0));
    EXPECT_EQ(dec(gethourArgs[1].toString().toLatin1().constData()), Decimal(4));
    EXPECT_EQ(dec(gethourArgs[2].toString().toLatin1().constData()), Decimal(8));
    EXPECT_EQ(gethourArgs[3].toInt(), 1);
    EXPECT_EQ(field(1, "workday"), dec("0.75"));
    // Quitting the minute converter leaves the cell.
    l->goTo(0);
    l->setValue(u"ot4h", QVariant::fromValue(dec("1.5")));
    emit w->grids[0]->cellRightClicked(1, 8);
    ASSERT_EQ(getminArgs.size(), 2);
    EXPECT_EQ(dec(getminArgs[0].toString().toLatin1().constData()), Decimal(90));
    EXPECT_EQ(field(1, "ot4h"), dec("1.5"));

    // Class 2 with caps (2,2) and a total of 5: 2, 2 and 1; holiday overtime kept.
    l->goTo(1);
    l->setValue(u"ot1h", QVariant::fromValue(Decimal(7)));
    emit w->grids[0]->cellLeft(2, 5);
    emit w->grids[0]->cellDoubleClicked(2, 6);
    EXPECT_EQ(field(2, "ot1h"), Decimal(2));
    EXPECT_EQ(field(2, "ot2h"), Decimal(2));
    EXPECT_EQ(field(2, "ot3h"), Decimal(1));
    // The totals of the three classes follow the split at once.
    EXPECT_EQ(w->totals[0][2]->text(), u"2.00"_s);
    EXPECT_EQ(w->totals[0][3]->text(), u"2.00"_s);
    EXPECT_EQ(w->totals[0][4]->text(), u"1.00"_s);
    if (qEnvironmentVariableIsSet("QEVRA_SCREENSHOT_DIR"))
        w->grab().save(qEnvironmentVariable("QEVRA_SCREENSHOT_DIR") + u"/win-wkday-split.png"_s);
    emit w->grids[0]->cellLeft(2, 6);
    EXPECT_EQ(w->totals[0][3]->text(), u"2.00"_s);

    // Two sick lines of 0.25 show 0.6 and save 0.5.
    for (int r = 0; r < 2; ++r) {
        l->goTo(r);
        l->setValue(u"sday", QVariant::fromValue(dec("0.25")));
    }
    emit w->grids[1]->cellLeft(1, 4);
    EXPECT_EQ(w->totals[1][2]->text(), u"0.6"_s);

    w->fgetkey2->setValue(u"E002"_s);
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), u"存檔完成,是否繼續"_s);
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(stored("WKDAY", "tsday", "tradeno = 'W00001'"), dec("0.5"));
    EXPECT_EQ(stored("SALES", "sday", "salesno = 'E002'"), dec("0.5"));
    EXPECT_EQ(stored("SALES", "ot2h", "salesno = 'E002'"), Decimal(2));
    EXPECT_EQ(w->totals[1][2]->text(), u"0.5"_s);
    w->release();
}

TEST_P(Wkday, RefusedAndFailedSavesKeepTheSlipAndTheMode)
{
    UiEnv ui;
    setUpFlags(ui);
    setNmark(ui.env, u"2", 183, u"2");
    qevra::attendance::test::refuseSalesUpdatesOfE002(*db);
    WkdayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    db::Cursor *l = lines(w);
    w->grids[0]->enterGrid();
    l->setValue(u"tradedate", QDate(2026, 3, 2));
    l->setValue(u"spday", QVariant::fromValue(Decimal(8)));
    w->fgetkey2->setValue(u"E001"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_TRUE(ui.messages().last().contains(u"未休天數7.0小於特休天數8.0"_s)) << ui.messages().last().toStdString();
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(count("WKDAY"), 0);
    EXPECT_EQ(count("SEQNO"), 0);   // no number taken

    // E002's counters refuse the write: nothing stored, the slip as typed.
    l->setValue(u"spday", QVariant::fromValue(Decimal(0)));
    l->setValue(u"workday", QVariant::fromValue(Decimal(1)));
    w->fgetkey2->setValue(u"E002"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), u"存檔不成功,請重存!"_s);
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(count("WKDAY"), 0);
    EXPECT_EQ(count("WKDITEM"), 0);
    EXPECT_EQ(l->rowCount(), 1);
    EXPECT_EQ(w->fgetkey2->value(), u"E002"_s);
    EXPECT_TRUE(w->cmdmenu1->savebtn->isEnabled());

    // The retry under E001 keeps the number already taken.
    w->fgetkey2->setValue(u"E001"_s);
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(count("WKDAY"), 1);
    EXPECT_EQ(stored("SALES", "workday", "salesno = 'E001'"), Decimal(21));
    EXPECT_EQ(w->fgetkey1->value(), u"W00001"_s);

    // Delete gives every counter back.
    ui.boxes.answer(button::Yes);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(count("WKDAY"), 0);
    EXPECT_EQ(stored("SALES", "workday", "salesno = 'E001'"), Decimal(20));
    w->release();
}

// Two stations edit one slip: a day both changed is asked about (No keeps the
// other station's, Yes writes this one's), a day only the other changed is
// kept, and the totals and the employee's counters are worked out from the
// lines as stored after the answer.
TEST_P(Wkday, ADayBothStationsChangedIsAskedAboutAndTheCountersFollowTheStoredLines)
{
    UiEnv ui;
    setUpFlags(ui);
    storedSlip(3);
    auto day = [](WkdayWindow *w, int row, const char *value) {
        db::Cursor *l = lines(w);
        l->goTo(row);
        l->setValue(u"workday", QVariant::fromValue(Decimal::fromString(QString::fromLatin1(value))));
    };
    const struct {
        int answer;
        const char *theirs, *theirsSecond, *mine;
        const char *first, *total, *counter; // line 1, the slip's total and the counter as stored
    } rounds[] = {{button::No, "0.5", "0", "0.8", "0.5", "1.5", "18.5"}, {button::Yes, "0.3", "0.2", "0.8", "0.8", "2", "19"}};
    for (const auto &c : rounds) {
        SCOPED_TRACE(c.answer == button::No ? "No" : "Yes");
        WkdayWindow *a = editing(db);
        WkdayWindow *b = editing(station());
        day(b, 0, c.theirs);
        day(b, 1, c.theirsSecond);
        b->cmdmenu1->savebtn->click();
        ASSERT_EQ(b->pcondflag(), 2) << ui.messages().join(u'|').toStdString();

        day(a, 0, c.mine);
        ui.boxes.clear();
        ui.boxes.answer(c.answer);
        a->cmdmenu1->savebtn->click();
        ASSERT_EQ(ui.boxes.shown().size(), 1u) << ui.messages().join(u'|').toStdString();
        const QString question = ui.boxes.shown().front().message;
        EXPECT_TRUE(question.startsWith(u"下列欄位在讀取後已被其他工作站修改:\n第1行 "_s)) << question.toStdString();
        auto shown = [](const char *v) { return Decimal::fromString(QString::fromLatin1(v)).toString(5); };   // the field's scale
        EXPECT_TRUE(question.contains(u":本站 %1,其他工作站 %2"_s.arg(shown(c.mine), shown(c.theirs))))
            << question.toStdString();
        EXPECT_EQ(ui.boxes.shown().front().defaultButton, button::No);
        EXPECT_EQ(a->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
        auto decimal = [](const char *v) { return Decimal::fromString(QString::fromLatin1(v)); };
        auto days = db->query(u"SELECT workday FROM \"WKDITEM\" ORDER BY tradedate"_s);
        ASSERT_TRUE(days && days->rowCount() == 3);
        std::vector<Decimal> stored3;
        for (days->first(); !days->eof(); days->skip())
            stored3.push_back(Decimal::fromVariant(days->value(0)));
        EXPECT_EQ(stored3, (std::vector<Decimal>{decimal(c.first), decimal(c.theirsSecond), Decimal(1)}));
        EXPECT_EQ(stored("WKDAY", "twkday", "tradeno = 'W00001'"), decimal(c.total));
        EXPECT_EQ(stored("SALES", "workday", "salesno = 'E001'"), decimal(c.counter));
        a->release();
        b->release();
    }
    ui::windowServices().database = [this] { return db; };
}

// The other station adds or deletes a day of a slip this one edits: the
// slip's totals and the employee's counters are worked out from the lines as
// stored; a day this one changed that the other deleted refuses the save.
TEST_P(Wkday, DaysAnotherStationAddedOrDeletedCountInTheTotalsAndCounters)
{
    UiEnv ui;
    setUpFlags(ui);
    using qevra::test::dropLine;
    auto day = [](int row, const char *value) { return qevra::test::setLine(row, u"workday"_s, QVariant::fromValue(dec(value))); };
    const qevra::test::LineEdit added = [](db::Cursor &l) {
        l.appendBlank();
        l.setValue(u"tradedate", QDate(2026, 3, 4));
        l.setValue(u"worktype", u"A"_s);
        l.setValue(u"workday", QVariant::fromValue(Decimal(1)));
    };
    const qevra::test::StationCase<> cases[] = {
        {"a day added", added, day(0, "0.5"), 4},
        {"a day deleted", dropLine(2), day(0, "0.5"), 2},
        {"a changed day deleted", dropLine(2), day(2, "0.5"), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db->exec(u"DELETE FROM \"WKDAY\""_s);
        db->exec(u"DELETE FROM \"WKDITEM\""_s);
        db->exec(u"UPDATE \"SALES\" SET workday = 20 WHERE salesno = 'E001'"_s);
        storedSlip(3);   // the counter holds 17 days besides the slip's
        WkdayWindow *a = editing(db);
        WkdayWindow *b = editing(station());
        c.theirs(*lines(b));
        ui.boxes.clear();
        ui.boxes.answer(button::No);
        b->cmdmenu1->savebtn->click();
        ASSERT_EQ(b->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
        const Decimal before = stored("WKDAY", "twkday", "tradeno = 'W00001'");

        c.mine(*lines(a));
        ui.boxes.clear();
        ui.boxes.answer(button::No);
        a->cmdmenu1->savebtn->click();
        if (c.lines) {
            EXPECT_EQ(a->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
            EXPECT_EQ(count("WKDITEM"), c.lines);
        } else {
            ASSERT_FALSE(ui.messages().isEmpty());
            EXPECT_EQ(ui.messages().last(), qevra::test::kSaveAgain);
            EXPECT_EQ(a->pcondflag(), 3);
            EXPECT_EQ(stored("WKDAY", "twkday", "tradeno = 'W00001'"), before);
        }
        const Decimal total = stored("WKDAY", "twkday", "tradeno = 'W00001'");
        EXPECT_EQ(total, stored("WKDITEM", "SUM(workday)", "tradeno = 'W00001'"));
        EXPECT_EQ(stored("SALES", "workday", "salesno = 'E001'"), Decimal(17) + total);
        a->release();
        b->release();
    }
    ui::windowServices().database = [this] { return db; };
}

TEST_P(Wkday, ADateCellTakesTheDateAsTypedInTheRunsDateMode)
{
    UiEnv ui;
    setUpFlags(ui);
    ui.env.engine.dateMode = datetext::Mode::TaiwanEra;
    storedSlip(1);
    WkdayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    QTableView *grid = w->grids[0]->Grid1;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    for (const char k : QByteArray("0115.03.02"))   // to the cell's editor once the first key opened it
        QTest::keyClick(QApplication::focusWidget(), k);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(dateOf(w, 1), QDate(2026, 3, 2));
    // A text that is no date is refused with its message; the date stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(grid->currentIndex().column(), 0);
    for (const char k : QByteArray("0115.13.40"))   // to the cell's editor once the first key opened it
        QTest::keyClick(QApplication::focusWidget(), k);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(ui.messages().contains(u"輸入的資料格式不正確:0115.13.40"_s)) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(dateOf(w, 1), QDate(2026, 3, 2));
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    const auto c = db->query(u"SELECT tradedate FROM \"WKDITEM\" WHERE tradeno = 'W00001'"_s);
    ASSERT_TRUE(c && c->rowCount() == 1);
    EXPECT_EQ(c->value(0).toString(), u"20260302"_s);
    w->release();
}

TEST_P(Wkday, RightsOfTheMenuPairOpenAndEdit)
{
    UiEnv ui;
    setUpFlags(ui);
    storedSlip(2);
    ui.flag(40, "1");
    ui.env._xur.reset(RunEnv::kPads, RunEnv::kRows);
    ui.env._xur.set(1, 1, u"0000000000"_s);
    ui.env._xur.set(3, 3, u"1111111111"_s);
    auto *w = qobject_cast<WkdayWindow *>(ui::WindowRegistry::instance().open(u"wkday"_s, 3, 3));
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    EXPECT_EQ(w->pcondflag(), 3);
    lines(w)->setValue(u"workday", QVariant::fromValue(Decimal(2)));
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(stored("WKDAY", "twkday", "tradeno = 'W00001'"), Decimal(3));
    EXPECT_EQ(stored("SALES", "workday", "salesno = 'E001'"), Decimal(21));
    w->release();
}

TEST_P(Wkday, QueryHandsBackAnUnknownNumberAndTheBrowseSortsDatesByValue)
{
    UiEnv ui;
    setUpFlags(ui);
    ui.env.engine.dateMode = datetext::Mode::MonthDayYear;
    insert("WKDAY", {{"tradeno", "W00001"}, {"salesno", "E001"}, {"datadate", QDate(2026, 1, 5)}});
    insert("WKDAY", {{"tradeno", "W00002"}, {"salesno", "E002"}, {"datadate", QDate(2025, 12, 30)}});
    insert("WKDAY", {{"tradeno", "W00003"}, {"salesno", "E001"}, {"datadate", QDate(2025, 2, 1)}});
    WkdayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    whenModal<ui::QueryWindow>([](ui::QueryWindow *q) {
        auto *box = q->findChild<ui::FGetKey *>(u"fgetkey1"_s);
        box->Text1->setFocus();
        box->setValue(u"X99"_s);
        box->Text1->valid();
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(ui.messages().last(), u"此資料不在檔內"_s);
    EXPECT_EQ(run().value(u"cTradeno").toString(), u"X99       "_s);
    EXPECT_EQ(w->fgetkey1->value(), u"W00001"_s);   // the first slip

    // The browse: by entry date across years, month first in this mode.
    QStringList order, byEmployee;
    whenModal<ui::SortedBrowseWindow>([&](ui::SortedBrowseWindow *b) {
        auto rows = [&] {
            QStringList out;
            for (int r = 0; r < b->proxy()->rowCount(); ++r)
                out << b->proxy()->index(r, 0).data().toString();
            return out;
        };
        EXPECT_EQ(b->sortlist->itemText(3), u"員工代號"_s);
        b->sortlist->lineEdit()->setText(u"員工代號"_s);   // typed
        emit b->sortlist->lineEdit()->editingFinished();
        byEmployee = rows();
        b->sortlist->lineEdit()->setText(u"薪資"_s);       // none of the five: the order stays
        emit b->sortlist->lineEdit()->editingFinished();
        EXPECT_EQ(rows(), byEmployee);
        b->sortlist->lineEdit()->setText(u"建檔日期"_s);
        emit b->sortlist->lineEdit()->editingFinished();
        order = rows();
        b->Showgrid1->Grid1->setCurrentIndex(b->proxy()->index(1, 0));
        b->Showgrid1->Command1->click();
    });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(order, (QStringList{u"W00003"_s, u"W00002"_s, u"W00001"_s}));
    EXPECT_EQ(byEmployee, (QStringList{u"W00001"_s, u"W00003"_s, u"W00002"_s}));
    EXPECT_EQ(w->fgetkey1->value(), u"W00002"_s);
    w->release();
}

TEST_P(Wkday, SpecialLeaveWarningOnLeavingTheCellAndMoreInEveryMode)
{
    UiEnv ui;
    setUpFlags(ui);
    setNmark(ui.env, u"2", 81, u"1");
    ui.flag(396, "365");
    insert("SALES", {{"salesno", "E003"}, {"startdate", QDate(2026, 3, 14).addDays(-100)}});
    storedSlip(2);
    QVariantList moreArgs;
    ui.registerWindow(u"wktotpnote"_s, ui::test::answering(QString(), &moreArgs));
    WkdayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->moreBtn->click();   // viewing
    EXPECT_EQ(moreArgs, QVariantList{2});
    w->adj_pnote->click();   // the note calculation tells that it needs adding or editing
    EXPECT_EQ(ui.messages().last(), u"本功能請於新增或修改狀態下方能執行!"_s);
    w->cmdmenu1->editbtn->click();
    db::Cursor *l = lines(w);
    const QString warning = u"此員工年資未滿一年,請查明是否有特休年假"_s, missing = u"員工基本資料,無此員工代號"_s;
    w->fgetkey2->setValue(u"E003"_s);
    l->goTo(0);
    l->setValue(u"spday", QVariant::fromValue(Decimal(1)));
    emit w->grids[2]->cellLeft(1, 3);
    EXPECT_EQ(ui.messages().count(warning), 1);
    EXPECT_EQ(Decimal::fromVariant(l->value(u"spday")), Decimal(1));   // the value stays
    emit w->grids[2]->cellLeft(2, 3);   // 0 days: nothing
    EXPECT_EQ(ui.messages().count(warning), 1);
    w->fgetkey2->setValue(u"E999"_s);
    emit w->grids[2]->cellLeft(2, 3);
    EXPECT_EQ(ui.messages().count(missing), 1);
    w->fgetkey2->setValue(u"E001"_s);   // five years of service
    emit w->grids[2]->cellLeft(1, 3);
    EXPECT_EQ(ui.messages().count(warning), 1);
    moreArgs.clear();
    w->moreBtn->click();
    EXPECT_EQ(moreArgs, QVariantList{2});
    w->cmdmenu1->abortbtn->click();
    w->release();
}

TEST_P(Wkday, HeaderBoxesFillFromTheEmployeeAndTheQueryButton)
{
    UiEnv ui;
    setUpFlags(ui);
    // The employee query stands in for the personnel window: it answers in cSalesno.
    ui.registerWindow(u"salesfmt"_s, [](const ui::OpenRequest &) -> ui::StdForms * {
        run().setPublic(u"cSalesno"_s, u"E002      "_s);
        return new ui::test::AnsweringWindow(QString(), nullptr);
    });
    WkdayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    // The shift list: code, name and times; the code is stored.
    const ui::CellEditor *shifts = w->grids[0]->cellEditor(2);
    ASSERT_TRUE(shifts);
    EXPECT_EQ(shifts->items, QStringList{u"A"_s});
    EXPECT_TRUE(shifts->shown.value(0).contains(u"日班"_s));

    w->fgetkey2->Text1->setText(u"E001"_s);
    emit w->fgetkey2->Text1->textEdited(u"E001"_s);
    EXPECT_EQ(w->getkey12->value(), u"王小明"_s);
    EXPECT_EQ(w->combo1->currentData().toString(), u"D1"_s);
    EXPECT_EQ(w->stextbox1->text(), u"業務部"_s);
    EXPECT_EQ(w->records()->main()->text(u"deptname"), u"業務部"_s);

    w->scmdbtn1->click();   // the employee query: the department stays
    EXPECT_EQ(w->fgetkey2->value(), u"E002"_s);
    EXPECT_EQ(w->getkey12->value(), u"李四"_s);
    EXPECT_EQ(w->combo1->currentData().toString(), u"D1"_s);
    w->cmdmenu1->abortbtn->click();
    w->scmdbtn1->click();   // viewing: nothing
    w->release();
}

// The slip's date fills in today when its box is entered empty, a new line's
// date cell when the cell is entered; the clerk's typing replaces either.
TEST_P(Wkday, TypingReplacesTheDatesFilledInOnEntry)
{
    UiEnv ui;
    setUpFlags(ui);
    WkdayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    QLineEdit *date = w->getkey28->Text1;
    date->clear();
    w->fgetkey2->Text1->setFocus();
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 3, date->height() / 2));
    QApplication::processEvents();
    ASSERT_EQ(date->text(), run().dateText(QDate(2026, 3, 14)));
    QTest::keyClicks(date, run().dateText(QDate(2026, 3, 2)));
    EXPECT_EQ(date->text(), run().dateText(QDate(2026, 3, 2)));

    w->fgetkey2->Text1->setText(u"E001"_s);
    emit w->fgetkey2->Text1->textEdited(u"E001"_s);
    QTableView *grid = w->grids[0]->Grid1;
    w->grids[0]->appendLine();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    emit w->grids[0]->cellEntered(1, 1);
    ASSERT_EQ(dateOf(w, 1), QDate(2026, 3, 14));
    for (const QChar k : run().dateText(QDate(2026, 3, 3)))   // to the cell's editor once the first key opened it
        QTest::keyClick(QApplication::focusWidget(), k.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(dateOf(w, 1), QDate(2026, 3, 3));
    w->cmdmenu1->abortbtn->click();
    w->release();
}

// The shift cell, typed into as a clerk types: a shift of WITEM is stored, a
// code that is none is refused with the message of a code not on file, the
// line keeps its shift and, once the box is closed, the grid takes the next keys.
TEST_P(Wkday, TheShiftCellTakesOnlyAShiftOfTheList)
{
    insert("WITEM", {{"worktype", "B"}, {"workname", "夜班"}, {"whours", QVariant::fromValue(Decimal(8))}});
    UiEnv ui;
    setUpFlags(ui);
    storedSlip(2);
    WkdayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    QTableView *grid = w->grids[0]->Grid1;
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex(grid->model()->index(1, 1));
    db::Cursor *l = lines(w);
    ui::test::WindowTakingBoxes boxes;
    struct Case {
        const char *typed, *stored;
        bool refused;
    };
    for (const Case &c : {Case{"B", "B", false}, Case{"Z", "B", true}, Case{"A", "A", false}, Case{"AB", "A", true},
                          Case{"B", "B", false}}) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        for (const char k : std::string_view(c.typed))
            QTest::keyClick(QApplication::focusWidget(), k);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        l->goTo(1);
        EXPECT_EQ(l->text(u"worktype").trimmed(), QString::fromLatin1(c.stored));
        EXPECT_EQ(ui::test::shownMessages(boxes), c.refused ? QStringList{u"此資料不在檔內"_s} : QStringList{});
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
    }
    l->goTo(0);
    EXPECT_EQ(l->text(u"worktype").trimmed(), u"A"_s) << "the line above keeps its shift";
    // A code the list lacks that the line holds already is kept when the cell is left unchanged.
    boxes.clear();
    l->setValue(u"worktype", u"Q"_s);
    w->grids[0]->refresh();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    l->goTo(0);
    EXPECT_EQ(l->text(u"worktype").trimmed(), u"Q"_s);
    EXPECT_TRUE(boxes.shown().isEmpty());
    w->cmdmenu1->abortbtn->click();
    w->release();
}

TEST_P(Wkday, CaptionsAndColumnsFromTheSettings)
{
    UiEnv ui;
    setUpFlags(ui);
    insert("SITEM", {{"sitemno", "L01"}, {"itemname", " 遲到扣款 "}});
    ui.flag(314, "L01");
    ui.flag(317, "X99");
    setNmark(ui.env, u"", 275, u"加班日");
    setNmark(ui.env, u"4", 1, u"補休  1");
    setNmark(ui.env, u"4", 8, u"0000001");
    setNmark(ui.env, u"4", 15, u"      1");
    setNmark(ui.env, u"4", 22, u"育嬰  0");
    WkdayWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto heading = [&](int page, int column) {
        return w->grids[size_t(page - 1)]->model()->headerData(column - 1, Qt::Horizontal).toString();
    };
    EXPECT_EQ(heading(2, 2), u"遲到扣款"_s);
    EXPECT_EQ(heading(2, 3), u"早退(次)"_s);
    EXPECT_EQ(heading(3, 6), u"加班日"_s);
    EXPECT_EQ(heading(3, 7), u"其他(天)"_s);
    EXPECT_EQ(heading(3, 8), u"補休(天)"_s);
    const QList<bool> hidden{false, true, true, true, true, true};
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(w->grids[2]->Grid1->isColumnHidden(6 + k), hidden[k - 1]) << k;
    w->stdpage1->setCurrentIndex(2);
    EXPECT_FALSE(w->grids[2]->Grid1->isColumnHidden(7));
    w->release();
}

QEVRA_UI_BOTH_BACKENDS(Wkday);

