// The settlement windows driven offscreen on both back ends: ciadd in its
// modes with its numbering, calculation and messages; the quick adjustments;
// pcode; the query, the picker and the print.
#include "database/database.h"
#include "database/session.h"
#include "insurance/settlementwindows.h"
#include "insurance/tests/premiumfixture.h"
#include "insurance/windows.h"
#include "output/cursorrows.h"
#include "output/reportwindow.h"
#include "output/rows.h"
#include "output/xreport.h"
#include "testsupport/testenv.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "testsupport/windowdriver.h"
#include "ui/families.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QLabel>
#include <QTest>

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;
using qevra::ui::test::UiEnv;
using namespace Qt::StringLiterals;

namespace {

// Drives the settlement window by clicking its buttons, then checks its controls, its views, the
// messages and the stored tables. The usual path is settings, open, addOne and, for changes to a
// saved settlement, editingOne. Answers to message boxes are queued before the click that raises
// them, and whenModal is given its callback before the click that opens a modal window, because
// such a click returns only after that window has closed. The values of pcondflag the tests rely
// on are 1 for adding, 2 for viewing and 3 for editing.
class SettlementWindows : public PremiumStore {
protected:
    void seed() override
    {
        tables({"CIADD", "CIADDBI", "CIADDSI", "CIASEQNO", "SEQNO", "DEPT"});
        views({"CIADD_V", "CIADDBI_V", "CIADDSI_V", "CIADD_SV", "SALES_SV"});
        connectWindows();
        // The registry is one object for the whole process while seed runs for each test, so each
        // group is registered only if one of its windows is not yet known.
        if (!ui::WindowRegistry::instance().contains(u"seeksales"_s))
            ui::registerClassLibraryWindows();
        if (!ui::WindowRegistry::instance().contains(u"ciadd"_s))
            registerSettlementWindows();
        insert("SALES", {{"salesno", "E1"}, {"salesname", "甲"}, {"healinsu", dv(250)}});
        insert("SALES", {{"salesno", "E2"}, {"salesname", "乙"}, {"healinsu", dv(260)}});
        // P1 has a base and a premium, 30000 x 2.11 % = 633, and so gives a withholding line. P2
        // has neither and gives an employer line only. Together they pay 500 against 510 insured,
        // so the employer's base is 0.
        insert("PAY", {{"tradeno", "P1"}, {"salesno", "E1"}, {"pmonth", "011305"}, {"bassamo", dv(300)},
                       {"addfmt", "63"}, {"baddhifee", dv(30000)}, {"addhifee", dv(633)}});
        insert("PAY", {{"tradeno", "P2"}, {"salesno", "E2"}, {"pmonth", "011305"}, {"bassamo", dv(200)}});
    }
    // Has to run before the window is opened. The numbering argument is the mode: 0 for running
    // numbers, 1 for typed ones, 2 for numbers made from the date.
    void settings(UiEnv &ui, const char *numbering)
    {
        // A fixed day keeps the expected numbers, default months and stored dates independent of
        // the day the tests run.
        ui.env.today = [] { return QDate(2024, 6, 5); };
        ui.env._xformrgb = 14215660;   // the installation's default colour
        ui.flag(31, "0");
        setNmark(ui.env, u"7", 106, u"2.11  ");
        setNmark(ui.env, u"7", 176, QString::fromLatin1(numbering));
        setNmark(ui.env, u"7", 177, u"A");
    }
    // The caller owns the window in the sense that it has to call release on it when done.
    CiaddWindow *open()
    {
        auto *w = new CiaddWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 33));
        return w;
    }
    // A settlement of May 113 calculated and saved.
    void addOne(CiaddWindow *w, UiEnv &ui, bool warned = false)
    {
        w->cmdmenu1->newbtn->click();
        // A new settlement starts with the month of today, June, but the pay records belong to
        // May; without this the calculation would find none of them.
        w->records()->main()->setValue(u"pmonth", u"011305"_s);
        w->records()->main()->setValue(u"bpdate", QDate(2024, 5, 1));
        w->records()->main()->setValue(u"epdate", QDate(2024, 5, 31));
        // The values went into the view behind the controls, so the controls have to be told to
        // show them.
        w->refresh();
        w->calcbtn->click();
        if (warned)
            ui.boxes.answer(button::Ok);
        ui.boxes.answer(button::No);   // no further settlement
        w->cmdmenu1->savebtn->click();
    }
    // The window with the settlement of addOne saved and being edited.
    CiaddWindow *editingOne(UiEnv &ui)
    {
        CiaddWindow *w = open();
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        addOne(w, ui);
        w->cmdmenu1->editbtn->click();
        EXPECT_EQ(w->pcondflag(), 3);
        return w;
    }
    int count(const char *table)
    {
        const auto c = db->query(u"SELECT COUNT(*) FROM %1"_s.arg(db::Database::quote(QString::fromLatin1(table))));
        // A failed query gives -1, so it cannot pass for an empty table.
        return c ? c->value(0).toInt() : -1;
    }
};

// Takes one settlement through its whole life: refused actions, adding, saving, calculating again,
// a second one of the same month, and deletion.
TEST_P(SettlementWindows, AddCalculateAndSaveInEveryMode)
{
    UiEnv ui;
    settings(ui, "0");
    CiaddWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->pcondflag(), 2);

    // Viewing: the calculation refuses.
    w->calcbtn->click();
    EXPECT_EQ(ui.messages().last(), u"新增或修改時才可以使用結算計算功能");

    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    // In this mode the number is shown at once but the box is locked, as the clerk may not choose
    // it.
    EXPECT_EQ(w->fgetkey1->value(), u"A00001");
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    // These are two separate fields. Both start from June, paymonth as 11306 and pmonth with a
    // leading zero, and changing pmonth below leaves paymonth alone.
    EXPECT_EQ(w->paymonth->value(), u"11306");
    EXPECT_EQ(w->records()->main()->text(u"pmonth").trimmed(), u"011306");
    // Adding: the quick adjustment and the bonus update refuse.
    w->quickbi->click();
    EXPECT_EQ(ui.messages().last(), u"查詢狀態下才可以使用速調功能");
    w->bonusbtn->click();
    EXPECT_EQ(ui.messages().last(), u"查詢狀態時才可以使用更新累計獎金");

    w->records()->main()->setValue(u"pmonth", u"011305"_s);
    w->refresh();
    w->calcbtn->click();
    EXPECT_EQ(w->records()->item(0)->rowCount(), 2);
    EXPECT_EQ(w->records()->item(1)->rowCount(), 1);   // P2 has neither amount nor premium
    EXPECT_EQ(w->boxes[u"bdifamo"_s]->text(), u"0");   // 50 - 60 floored on the total
    EXPECT_EQ(w->boxes[u"spay63"_s]->text(), u"633");
    // Moving the grid's current cell moves the line view with it, and the name beside the grid
    // follows: row 1 is E2.
    w->bigrid->Grid1->setCurrentIndex(w->bigrid->model()->index(1, 1));
    EXPECT_EQ(w->biname->text(), u"乙");
    // A premium typed into its box does not stay.
    w->stdpage1->setCurrentIndex(2);
    w->taddhif->setFocus();
    w->taddhif->setText(u"999"_s);
    // Taking the focus away is what sets off the recomputation; setting the text alone would leave
    // 999 standing.
    w->paymonth->Text1->setFocus();
    EXPECT_EQ(w->taddhif->text(), u"0");

    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), u"存檔完畢!是否繼續");
    EXPECT_EQ(count("CIADD"), 1);
    EXPECT_EQ(count("CIADDBI"), 2);
    EXPECT_EQ(count("CIADDSI"), 1);
    // The head's date is stored with the line too, in the tables' yyyymmdd text form.
    EXPECT_EQ(number("SELECT COUNT(*) FROM \"CIADDSI\" WHERE tradeno = ? AND datadate = ?", {u"A00001"_s, u"20240605"_s}),
              Decimal(1));
    EXPECT_EQ(text("SELECT chgdate FROM \"CIADD\""), u"20240605");
    // Answering No to a further settlement returns the window to viewing.
    EXPECT_EQ(w->pcondflag(), 2);

    // Editing: calculate again with Yes: the same lines; a second settlement
    // of the month and business id warns.
    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    ui.boxes.answer(button::Yes);
    w->calcbtn->click();
    EXPECT_EQ(w->records()->item(1)->rowCount(), 1);
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    // The calculated line was replaced and saved again, not added a second time.
    EXPECT_EQ(count("CIADDSI"), 1);
    ASSERT_EQ(w->pcondflag(), 2);
    addOne(w, ui, true);
    EXPECT_TRUE(ui.messages().contains(u"已有相同給付年月及統一編號之結算單"_s)) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(count("CIADD"), 2);
    // Two saves have moved the counter to A00002. Calculating and saving again while editing took
    // no number.
    EXPECT_EQ(text("SELECT ciaseqno FROM \"SEQNO\""), u"A00002");
    EXPECT_EQ(text("SELECT MAX(tradeno) FROM \"CIADD\""), u"A00002");

    // Delete takes the lines with it.
    ui.boxes.answer(button::Yes);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(count("CIADD"), 1);
    // Each of the two settlements had two employer lines; those of the remaining one are still
    // there.
    EXPECT_EQ(count("CIADDBI"), 2);
    w->release();
}

// Every withholding line keeps its payment date: a pay record's pay date, a
// separately paid document line's own date (the declaration file carries it).
TEST_P(SettlementWindows, TheWithholdingLinesCarryTheirPaymentDates)
{
    UiEnv ui;
    settings(ui, "0");
    // The pay day is put after the period's end on purpose: the record is still found, because pay
    // is selected by its month 011305 and not by its date.
    ASSERT_TRUE(db->exec(u"UPDATE \"PAY\" SET tradedate = '20240605' WHERE tradeno = 'P1'"_s));
    document("W1", 2, {{"E2", "A01", 40000, "65"}}, QDate(2024, 5, 10));
    // Gives the document line a base and a premium, 40000 x 2.11 % = 844. It is the only line in
    // the table, so no condition is needed.
    ASSERT_TRUE(db->exec(u"UPDATE \"WKPITEM\" SET baddhifee = 40000, addhifee = 844"_s));
    CiaddWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    addOne(w, ui);
    // Key order puts the line of the pay record before that of the document.
    auto c = db->query(u"SELECT paymark, paydate FROM \"CIADDSI\" ORDER BY pkno"_s);
    ASSERT_TRUE(c);
    QStringList dates;
    for (c->first(); !c->eof(); c->skip())
        dates << c->value(0).toString().trimmed() + u':' + c->value(1).toString().trimmed();
    EXPECT_EQ(dates, (QStringList{u"薪:20240605"_s, u"津:20240510"_s}));
    w->release();
}

// A declared line asks for an extra confirmation, and No must leave everything as it was, both for
// a calculation and for a delete.
TEST_P(SettlementWindows, DeclaredLinesAreNamedBeforeACalculationOrADelete)
{
    UiEnv ui;
    settings(ui, "0");
    CiaddWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    addOne(w, ui);
    // Marks the stored line as declared directly in the table, behind the window's back.
    db->exec(u"UPDATE \"CIADDSI\" SET pubno = 'D0001', datatype = 'I'"_s);
    // The question counts the lines in the window's view, which has to be read again to see the
    // change.
    w->records()->requeryItems();
    w->cmdmenu1->editbtn->click();
    ui.boxes.answer(button::No);
    w->calcbtn->click();
    EXPECT_EQ(ui.messages().last(), u"此結算單有1筆代扣明細已申報,是否仍要重新計算?");
    EXPECT_EQ(w->records()->item(1)->text(u"pubno").trimmed(), u"D0001");   // nothing recalculated
    // Editing is given up first, so that the delete starts from the viewing state.
    w->cmdmenu1->abortbtn->click();
    ui.boxes.answer(button::No);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(ui.messages().last(), u"此結算單有1筆代扣明細已申報,是否仍要刪除?");
    EXPECT_EQ(count("CIADD"), 1);
    w->release();
}

// With employer lines present the calculation first asks whether to clear
// them (No preselected); No keeps them as they stand, Yes rebuilds them.
TEST_P(SettlementWindows, TheEmployerLinesAreClearedOnlyWhenTheClerkSaysSo)
{
    UiEnv ui;
    settings(ui, "0");
    CiaddWindow *w = editingOne(ui);
    db::Cursor *bi = w->records()->item(0);
    // The value is written to the current row, so the row of E1 has to be found first.
    ASSERT_TRUE(bi->locate([](const db::Cursor &c) { return c.text(u"salesno").trimmed() == u"E1"; }));
    bi->setValue(u"tamount", dv(999));   // adjusted by hand
    struct Case {
        int answer;
        int e1;        // E1's tamount after the calculation
        int bpayamo;
    };
    // No has to come first. After it E1 still has 999, giving 999 + 200 = 1199; Yes then reads the
    // pay again, giving 300 + 200 = 500. The other way round, the 999 would be lost before No
    // could be tried.
    for (const Case &c : {Case{button::No, 999, 1199}, Case{button::Yes, 300, 500}}) {
        SCOPED_TRACE(c.answer);
        // The list of shown boxes keeps growing, so each round looks only at those added since
        // this point.
        const qsizetype before = ui.boxes.shown().size();
        ui.boxes.answer(c.answer);        // the employer lines
        ui.boxes.answer(button::Yes);     // the withholding lines
        w->calcbtn->click();
        const auto shown = ui.boxes.shown().mid(before);
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[0].message, u"雇主發薪明細已有資料是否清除");
        // The preselected button is No, so that a hasty Enter does not throw away adjusted lines.
        EXPECT_EQ(shown[0].defaultButton, button::No);
        EXPECT_EQ(shown[1].message, u"員工代扣明細已有資料是否清除");
        ASSERT_EQ(bi->rowCount(), 2);
        // The calculation may have rebuilt the rows or moved the current one, so E1 is looked up
        // again.
        ASSERT_TRUE(bi->locate([](const db::Cursor &r) { return r.text(u"salesno").trimmed() == u"E1"; }));
        EXPECT_EQ(Decimal::fromVariant(bi->value(u"tamount")), Decimal(c.e1));
        // The total follows the lines that are there after the calculation, adjusted by hand or
        // not.
        EXPECT_EQ(Decimal::fromVariant(w->records()->main()->value(u"bpayamo")), Decimal(c.bpayamo));
    }
    w->cmdmenu1->abortbtn->click();
    w->release();
}

// Two edits sum with the unit-price decimals: the insured salaries of the
// employer lines and, on leaving a line's type, the bonus and other income.
TEST_P(SettlementWindows, TwoLineEditsSumWithTheUnitPriceDecimals)
{
    UiEnv ui;
    settings(ui, "0");
    // The two settings differ, 0 against 2, so decimals that survive in the sums show which one
    // was applied. They are set before the window opens.
    ui.flag(266, "0");
    ui.flag(265, "2");
    CiaddWindow *w = editingOne(ui);
    // Does what a clerk does in a cell: store the value, stand on the cell, leave it. Columns are
    // counted from 1 here and in cellLeft, but from 0 in the model. The signal is emitted by hand
    // because writing through the model does not leave a cell.
    auto type = [&](ui::XBrowse *grid, int row, int column, const char *value) {
        ASSERT_TRUE(grid->model()->setData(grid->model()->index(row, column - 1), QString::fromLatin1(value)));
        grid->Grid1->setCurrentIndex(grid->model()->index(row, column - 1));
        emit grid->cellLeft(row + 1, column);
    };
    type(w->bigrid, 0, 4, "30000.40");
    type(w->bigrid, 1, 4, "25000.30");
    // 30000.40 + 25000.30 = 55000.70; with no decimals the cents would be gone.
    EXPECT_EQ(Decimal::fromVariant(w->records()->main()->value(u"binsuamo")), Decimal::fromString(u"55000.7"_s));
    db::Cursor *si = w->records()->item(1);
    si->first();
    // Written straight into the view, so that the only event sent is the one for leaving the type.
    si->setValue(u"amount", dv("30000.45"));
    type(w->sigrid, 0, 3, "65");
    EXPECT_EQ(Decimal::fromVariant(w->records()->main()->value(u"stamo")), Decimal::fromString(u"30000.45"_s));
    w->cmdmenu1->abortbtn->click();
    w->release();
}

// The browse must sort by the date itself and not by the text it shows.
TEST_P(SettlementWindows, TheBrowseSortsThePaymentDeadlineByDate)
{
    UiEnv ui;
    settings(ui, "0");
    // With the month first, text order would be S3 (01), S1 (07), S2 (12). By date, the S2 of 2023
    // comes first.
    ui.env.engine.dateMode = datetext::Mode::MonthDayYear;   // text order differs from date order
    const struct {
        const char *no;
        QDate deadline;
    } rows[] = {{"S1", QDate(2024, 7, 10)}, {"S2", QDate(2023, 12, 1)}, {"S3", QDate(2024, 1, 5)}};
    for (const auto &r : rows)
        insert("CIADD", {{"tradeno", r.no}, {"paymdate", r.deadline}});
    CiaddWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QStringList order;
    qevra::test::whenModal<ui::SortedBrowseWindow>([&](ui::SortedBrowseWindow *b) {
        b->sortBy(3);
        // The rows are read through the proxy, which holds the sorted order.
        for (int r = 0; r < b->proxy()->rowCount(); ++r)
            order << b->proxy()->index(r, 0).data().toString().trimmed();
        b->release();   // cancelled: the window stays
    });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(order, (QStringList{u"S2"_s, u"S3"_s, u"S1"_s}));
    // The browse was closed without a choice, so the window still stands on the settlement it
    // opened with.
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"S1");
    w->release();
}

// Covers the modes in which the number depends on what the clerk enters: typed by hand, or made
// from the entry date.
TEST_P(SettlementWindows, TypedAndDateNumbers)
{
    UiEnv ui;
    settings(ui, "1");
    {
        CiaddWindow *w = open();
        w->cmdmenu1->newbtn->click();
        // With typed numbers the key box is open and starts empty, the reverse of the running
        // numbers.
        EXPECT_TRUE(w->fgetkey1->isEnabled());
        EXPECT_EQ(w->fgetkey1->value(), QString());
        w->cmdmenu1->savebtn->click();
        EXPECT_EQ(ui.messages().last(), u"結算單號無法為空白,故不可存檔");
        // A refused save leaves the window in adding, so the entry is not lost and the number can
        // still be typed.
        EXPECT_EQ(w->pcondflag(), 1);
        EXPECT_EQ(count("CIADD"), 0);
        w->cmdmenu1->abortbtn->click();
        w->release();
    }
    // The mode is changed between two windows; the first one has been released by now.
    setNmark(ui.env, u"7", 176, u"2");
    CiaddWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    // Taiwan year 0113, month 06, day 05, then the first number of that day, 01.
    EXPECT_EQ(w->fgetkey1->value(), u"0113060501");
    // Another day before the save: that day's number.
    w->datadate->Text1->setFocus();
    w->datadate->Text1->setValue(QDate(2024, 6, 7));
    w->paymonth->Text1->setFocus();
    EXPECT_EQ(w->fgetkey1->value(), u"0113060701");
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    // The stored number is that of 7 June, not the one first shown for the 5th.
    EXPECT_EQ(text("SELECT tradeno FROM \"CIADD\""), u"0113060701");
    // No date: refused.
    w->cmdmenu1->newbtn->click();
    // A date-based number cannot be made without a date, so the save must stop before anything is
    // stored.
    w->records()->main()->setValue(u"datadate", QDate());
    w->refresh();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), u"建檔日期未輸入,故不可存檔");
    EXPECT_EQ(count("CIADD"), 1);
    w->cmdmenu1->abortbtn->click();
    w->release();
}

// Changes one stored premium in the quick adjustment and expects the open window to show it
// without being told to read again. The windows for the barcodes and the allowance part follow on
// the same settlement.
TEST_P(SettlementWindows, QuickAdjustmentIsSavedAndShownByTheNextQuery)
{
    UiEnv ui;
    settings(ui, "0");
    CiaddWindow *w = open();
    addOne(w, ui);
    ASSERT_EQ(count("CIADDSI"), 1);
    ASSERT_EQ(w->pcondflag(), 2);

    qevra::test::whenModal<QuickAdjustWindow>([&](QuickAdjustWindow *q) {
        // Nothing has been queried yet, so saving is refused with a message and the window stays
        // open.
        q->savebtn->click();
        EXPECT_EQ(ui.messages().last(), u"無員工代扣明細資料，請先代入資料!");
        // Loads the stored lines of the settlement; there is one, since P2 gave no withholding
        // line.
        q->query();
        ASSERT_TRUE(q->lines());
        ASSERT_EQ(q->lines()->rowCount(), 1);
        q->lines()->setValue(u"addhifee", dv(700));
        q->lines()->appendBlank();     // a line the grid made: not saved, not counted
        ui.boxes.answer(button::No);   // closes
        q->save();
    });
    w->quicksi->click();
    EXPECT_EQ(run().publicValue(u"cNo").toInt(), 0);
    EXPECT_EQ(number("SELECT addhifee FROM \"CIADDSI\""), Decimal(700));
    EXPECT_EQ(number("SELECT spay63 FROM \"CIADD\""), Decimal(700));   // the totals follow
    // The added grid line has not come back with the new query.
    EXPECT_EQ(w->records()->item(1)->rowCount(), 1);
    w->records()->item(1)->first();
    EXPECT_EQ(Decimal::fromVariant(w->records()->item(1)->value(u"addhifee")), Decimal(700));
    // The box shows the head's total after the window has read the settlement again, not only the
    // changed line.
    EXPECT_EQ(w->boxes[u"spay63"_s]->text(), u"700");

    // pcode of 68: its labels and fields.
    qevra::test::whenModal<ui::StdForms>([&](ui::StdForms *p) {
        QStringList labels;
        for (QLabel *l : p->findChildren<QLabel *>())
            labels << l->text();
        EXPECT_TRUE(labels.contains(u"68繳費條碼1"_s) && labels.contains(u"68繳費條碼3"_s)) << labels.join(u',').toStdString();
        EXPECT_TRUE(p->findChild<QLineEdit *>(u"pcode683"_s));
        // The fields follow the state of the settlement window, which is viewing here, so they can
        // be read but not changed.
        EXPECT_TRUE(p->findChild<QLineEdit *>(u"pcode681"_s)->isReadOnly());   // viewing
        p->release();
    });
    w->barcodes[u"68"_s]->click();

    // lookciaddno: the allowance part of the current employer line, typed into the line.
    w->records()->item(0)->first();
    // Set in the view only and never saved. The window opened below shows 1500, so it reads the
    // current line and not the table.
    w->records()->item(0)->setValue(u"tamount2", dv(1500));
    qevra::test::whenModal<ui::StdForms>([&](ui::StdForms *p) {
        auto *box = p->findChild<QLineEdit *>(u"tamount2"_s);
        ASSERT_TRUE(box);
        EXPECT_EQ(Decimal::fromString(box->text()), Decimal(1500));
        box->setText(u"1800"_s);
        // Leaving by the exit button writes the typed 1800 back into that line.
        p->findChild<QPushButton *>(u"exitbtn"_s)->click();
    });
    ui::WindowRegistry::instance().openModal(u"lookciaddno"_s, {3}, w->bigrid);
    EXPECT_EQ(Decimal::fromVariant(w->records()->item(0)->value(u"tamount2")), Decimal(1800));
    w->release();
}

// Each of these windows gets its starting point from the settlement window's current key or from
// the arguments it is opened with.
TEST_P(SettlementWindows, QueryPickerAndPrint)
{
    UiEnv ui;
    settings(ui, "0");
    for (const char *no : {"101", "102", "1030"})
        insert("CIADD", {{"tradeno", no}, {"datadate", QDate(2024, 6, 5)}, {"paymonth", no[3] ? "10205" : "10301"},
                         {"paymdate", QDate(2024, 7, no[2] - '0')}});
    CiaddWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    struct Case {
        const char16_t *paymonth;
        const char16_t *shown;   // the settlement the window then shows
        bool nothing;
    } cases[] = {{u"1020", u"1030", false}, {u"999", u"101", true}};
    for (const Case &c : cases) {
        // Starting from 102, which neither case expects, shows that the query really moved the
        // window.
        w->records()->findKey(u"102"_s);
        qevra::test::whenModal<ui::QueryWindow>([&](ui::QueryWindow *q) {
            q->findChild<ui::GetKey *>(u"getkey3"_s)->setValue(QString::fromUtf16(c.paymonth));
            q->okbtn->click();
        });
        w->cmdmenu1->seabtn->click();
        EXPECT_EQ(w->records()->currentKey().trimmed(), QString::fromUtf16(c.shown)) << QString::fromUtf16(c.shown).toStdString();
        EXPECT_EQ(ui.messages().contains(u"查無資料"_s), c.nothing);
    }
    // Cancel: "NOSHOW" and four blanks, the window stays.
    w->records()->findKey(u"102"_s);
    qevra::test::whenModal<ui::QueryWindow>([](ui::QueryWindow *q) { q->cancelbtn->click(); });
    w->cmdmenu1->seabtn->click();
    // The public value has a fixed width of ten characters, so the comparison includes the blanks.
    EXPECT_EQ(run().publicValue(u"cTradeno").toString(), u"NOSHOW    ");
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"102");

    // The picker from "102" on.
    qevra::test::whenModal<ui::SelectionWindow>([](ui::SelectionWindow *s) {
        // Keys compare as text: 102 and 1030 follow from the starting key on, while 101 lies
        // before it.
        EXPECT_EQ(s->Showgrid1->Grid1->model()->rowCount(), 2);
        s->release();
    });
    ui::WindowRegistry::instance().openModal(u"seekciadd"_s, {u"102"_s, 5, 5}, w->fgetkey1);

    // The print of the stored settlement: its named values and lines.
    run().setPublic(u"cTradeno"_s, u"1030"_s);
    qevra::test::whenModal<output::ReportWindow>([](output::ReportWindow *p) {
        EXPECT_FALSE(p->printBar()->button(u"prgsetbtn"_s)->isVisible());
        p->release();
    });
    // Stands on a settlement that has no lines; the print window must open for it all the same.
    w->records()->findKey(u"1030"_s);
    w->refresh();
    w->cmdmenu1->prnbtn->click();
    w->release();
}

// Checks the values and lines the print is made of, then renders both layouts to PDF files.
TEST_P(SettlementWindows, ThePrintReadsTheStoredSettlementAndRenders)
{
    UiEnv ui;
    settings(ui, "0");
    CiaddWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    addOne(w, ui);
    const QString shots = qEnvironmentVariable("QEVRA_SETTLEMENT_SHOT");
    // Pictures are made only when the variable names a folder, and only in the SQLite run, since
    // the other run would write to the same file names.
    if (!shots.isEmpty() && GetParam() == db::Backend::Sqlite)
        for (int page = 0; page < 3; ++page) {
            w->stdpage1->setCurrentIndex(page);
            // Gives the page time to paint before it is grabbed.
            QTest::qWait(150);
            EXPECT_TRUE(w->grab().save(shots + u"/ciadd%1.png"_s.arg(page + 1)));
        }
    // The window is gone before the print is tested, so what follows can come only from the
    // database.
    w->release();

    QVariantHash values = settlementPrintValues(*db, u"A00001"_s);
    // June, although the pay is that of May: addOne changes pmonth and leaves paymonth at its
    // default.
    EXPECT_EQ(values.value(u"cPaymonth"_s).toString(), u"11306");
    EXPECT_EQ(Decimal::fromVariant(values.value(u"nSpay63"_s)), Decimal(633));
    EXPECT_EQ(Decimal::fromVariant(values.value(u"nBinsuamo"_s)), Decimal(510));
    // An unknown number gives no month and no failure.
    EXPECT_EQ(settlementPrintValues(*db, u"A09999"_s).value(u"cPaymonth"_s).toString(), QString());
    for (const bool employer : {true, false}) {
        auto rows = settlementPrintLines(*db, u"A00001"_s, employer);
        ASSERT_TRUE(rows);
        // Two employer lines, but one withholding line, because P2 gave none.
        ASSERT_EQ(rows->rowCount(), employer ? 2 : 1);
        rows->first();
        EXPECT_EQ(rows->text(u"salesname").trimmed(), u"甲");
        const output::CursorRows list(*rows);
        values.insert(u"nTotpage"_s, -1);
        output::ReportDriver driver(output::defaultReportServices({qevra::test::freshDir()}, QString(), qevra::test::freshDir()));
        const QString layout = employer ? u"rpciadd"_s : u"rpciadd1"_s;
        // The files go to a new folder unless the variable names one, which lets a developer keep
        // them and look at them.
        const QString pdf = (qEnvironmentVariableIsSet("QEVRA_KEEP_PDF") ? qEnvironmentVariable("QEVRA_KEEP_PDF")
                                                                        : qevra::test::freshDir())
                          + u'/' + layout + u".pdf"_s;
        EXPECT_TRUE(driver.bz_rpt2pdf(QString(), layout, pdf, list, values)) << layout.toStdString();
        for (const auto &m : ui.boxes.shown())
            if (m.kind != u'Y')
                ADD_FAILURE() << m.message.toStdString();
    }
}

} // namespace

QEVRA_UI_BOTH_BACKENDS(SettlementWindows);
