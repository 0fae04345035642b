// The withholding statement window driven offscreen on both back ends:
// numbering, the income-year default, the gathering buttons, the line
// recomputation and the save.
#include "database/docno.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "tax/statementwindow.h"
#include "tax/windows.h"
#include "testsupport/uifixture.h"
#include "ui/selectionwindow.h"
#include "ui/xbrowse.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace qevra;
using namespace qevra::tax;
using qevra::ui::test::UiEnv;

namespace {

QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }

// The seeded pay record P1 is what the salary gathering finds: 50000 paid, with 3000 under item
// 701. The tests open the window with open(), work its buttons and boxes as a user would, and must
// hand it to closeWindow() at the end.
class StatementWin : public qevra::ui::test::StoreTest {
protected:
    void seed() override
    {
        tables({"SEQNO", "TAXLT", "TAXITEM", "SALES", "DEPT", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "STERM", "SITEM", "QTY",
                "QTITEM", "WKPAY", "WKPITEM"});
        views({"TAXLT_V", "TAXITEM_V", "TAXLT_SV", "SALES_SV"});
        for (const char *e : {"E001", "E002"})
            insert("SALES", {{"salesno", e}, {"salesname", QStringLiteral("員工") + QLatin1String(e)}, {"idno", "A123456789"}});
        insert("PAY", {{"tradeno", "P1"}, {"salesno", "E001"}, {"tradedate", QDate(2023, 3, 5)}, {"amounta", num(50000)},
                       {"amount", num(45000)}, {"taxyear", "0112"}});
        insert("PAYITEMB", {{"tradeno", "P1"}, {"salesno", "E001"}, {"sitemno", "701"}, {"price", num(3000)},
                            {"tradedate", QDate(2023, 3, 5)}});
        // The registry lasts as long as the process, so a second registration is avoided. The
        // check further down does the same for the windows of the class library, looked up by a
        // name of its own.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("taxlt")))
            registerWindows();
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("seeksales")))
            ui::registerClassLibraryWindows();
    }
    // The tests create their UiEnv before they call this, so connecting and opening work with the
    // flags set there. The caller owns the window until closeWindow().
    StatementWindow *open()
    {
        connectWindows();
        auto *w = new StatementWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(8, 3));
        return w;
    }
    // Released and deleted while the store is still there.
    static void closeWindow(ui::StdForms *w)
    {
        w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Gives an empty string when SEQNO has no row, which is the state before the first number has
    // been taken. Blanks from the column are trimmed off.
    QString counter()
    {
        const auto c = db->query(QStringLiteral("SELECT taxseqno FROM \"SEQNO\""));
        return c && c->rowCount() ? c->value(0).toString().trimmed() : QString();
    }
};

TEST_P(StatementWin, NumbersGatheringRecomputationAndSave)
{
    UiEnv ui;
    // This day lies in era year 113, while the period entered below ends in 112, so a year box
    // that used today's date would be noticed.
    ui.env.today = [] { return QDate(2024, 2, 1); };
    // The letter in front of the numbers: the window shows T00001.
    ui.flag(270, "T");
    // The item under which the tax of P1 was stored.
    ui.flag(359, "701");
    run()._xformrgb = 0xECE9D8;   // the user's window colour (screenshots)
    StatementWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    // Not adding: the gathering refuses.
    w->salarybtn->setEnabled(true);
    // Called directly, with the button switched on by hand, so the refusal must come from the
    // gathering itself and not from a disabled button.
    w->gather(StatementWindow::Source::Salary);
    EXPECT_EQ(ui.messages().last(), u"本功能須於增修狀態下執行!");

    // New and Undo leave the counter.
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(w->fgetkey1->value(), u"T00001");
    // The number is assigned by the program and can't be typed over.
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    w->cmdmenu1->abortbtn->click();
    // The number on the screen is just a preview: after Undo nothing has been taken from the
    // counter, and the next New shows T00001 again.
    EXPECT_EQ(counter(), QString());
    w->cmdmenu1->newbtn->click();
    EXPECT_EQ(w->fgetkey1->value(), u"T00001");
    EXPECT_EQ(w->gov->value(), get2mark(10, 3));

    // The expected years below are era years, so the test stops at once if the store starts in
    // another date mode.
    ASSERT_EQ(run().dateMode(), datetext::Mode::TaiwanEra);
    w->bdate->setValue(run().dateText(QDate(2023, 1, 1)));
    w->edate->setValue(run().dateText(QDate(2023, 12, 31)));
    w->tyear->Text1->setFocus(Qt::TabFocusReason);   // empty: the period end's era year
    EXPECT_EQ(w->tyear->value(), u"0112");
    w->tyear->setValue(QStringLiteral("0111"));
    w->bossname->Text1->setFocus(Qt::TabFocusReason);
    w->tyear->Text1->setFocus(Qt::TabFocusReason);   // a typed year stands
    EXPECT_EQ(w->tyear->value(), u"0111");
    // Back to 0112, the tax year kept on the pay record P1 that the next step gathers.
    w->tyear->setValue(QStringLiteral("0112"));

    w->gather(StatementWindow::Source::Salary);
    db::Cursor *lines = w->records()->item(0);
    // One line for one employee with pay. E002 has none and must not appear.
    ASSERT_EQ(lines->rowCount(), 1);
    lines->first();
    EXPECT_EQ(lines->text(u"salesno"), u"E001");
    EXPECT_EQ(Decimal::fromVariant(lines->value(u"amounta")), Decimal(50000));
    EXPECT_EQ(Decimal::fromVariant(lines->value(u"tax")), Decimal(3000));

    if (const QString shots = qEnvironmentVariable("QEVRA_TAX_SCREENSHOT"); !shots.isEmpty()) {
        w->refresh();
        QTest::qWait(200);
        w->screen()->grabWindow(w->winId()).save(shots + QStringLiteral("/taxlt.png"));
    }

    // Leaving the tax cell recomputes net and rate.
    lines->setValue(u"tax", num(2500));
    // Setting the value on the cursor leaves the other columns as they were. Leaving the cell
    // gives 50000 - 2500 = 47500 and 2500 / 50000 = 5 per cent.
    w->taxCellLeft();
    EXPECT_EQ(Decimal::fromVariant(lines->value(u"tamount")), Decimal(47500));
    EXPECT_EQ(Decimal::fromVariant(lines->value(u"trate")), Decimal(5));

    // A second gathering asks first; No keeps the lines, and a gathering
    // that finds nothing keeps them too.
    ui.boxes.answer(button::No);
    w->gather(StatementWindow::Source::Allowances);
    EXPECT_EQ(ui.messages().last(), u"此單據已有資料,是否刪除重新抓入");
    // Still the 2500 typed above; a fresh gathering of the salary would have brought back 3000.
    EXPECT_EQ(Decimal::fromVariant(w->records()->item(0)->value(u"tax")), Decimal(2500));
    ui.boxes.answer(button::Yes);
    w->gather(StatementWindow::Source::Allowances);
    // Yes was answered, but the allowances find nothing here. The old lines may therefore go only
    // once there are new ones to take their place.
    EXPECT_EQ(w->records()->item(0)->rowCount(), 1);

    // Another station takes the number shown: the save takes the next one.
    EXPECT_EQ(db::getbotno(*station(), u"SEQNO", u"taxseqno", u"T", u"1"), QStringLiteral("T00001"));
    // Meant for the question after the save, whether to go on; it has to be set before the click
    // that raises it.
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), u"存檔完畢!是否繼續");
    auto stored = db->query(QStringLiteral("SELECT tradeno, tradedate, salesno FROM \"TAXITEM\""));
    ASSERT_TRUE(stored && stored->rowCount() == 1);
    stored->first();
    // T00001 was taken in the meantime, so the save draws a new number, and the line must carry
    // that one and not the one shown when it was entered.
    EXPECT_EQ(stored->value(u"tradeno").toString().trimmed(), u"T00002");
    EXPECT_EQ(stored->value(u"salesno").toString().trimmed(), u"E001");
    // Two numbers were drawn, one by the other station and one by the save. The previews before
    // them left no trace.
    EXPECT_EQ(counter(), u"T00002");
    closeWindow(w);
}

// Both boxes stand for the same field, so a year typed in one must show in the other and be
// stored, whichever of them the setting makes visible.
TEST_P(StatementWin, TheIncomeYearTypedInEitherBoxIsSaved)
{
    // [24] by period shows one year box, by year a second one on the same field.
    for (const char *byYear : {"0", "1"}) {
        UiEnv ui;
        // Set before open(), as the setting decides whether the second box is shown.
        setNmark(ui.env, u"4", 44, QString::fromLatin1(byYear));
        StatementWindow *w = open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->cmdmenu1->newbtn->click();
        ASSERT_EQ(w->pcondflag(), 1);
        EXPECT_EQ(w->tyear2->isVisibleTo(w), *byYear == '1');
        ui::GetKey *box = *byYear == '1' ? w->tyear2 : w->tyear;
        box->Text1->setFocus(Qt::TabFocusReason);
        // Select what the box already holds, so that the keys replace it and are not added to it.
        box->Text1->selectAll();
        // Real key strokes, since setValue() would bypass the way from the keyboard to the field
        // that is tested here.
        QTest::keyClicks(box->Text1, QStringLiteral("0113"));
        // Moving on to another box ends the entry; the checks below look at both boxes after that.
        w->bossname->Text1->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w->tyear->value(), u"0113");
        EXPECT_EQ(w->tyear2->value(), u"0113");
        ui.boxes.answer(button::No);
        w->cmdmenu1->savebtn->click();
        const auto c = db->query(QStringLiteral("SELECT tyear FROM \"TAXLT\" ORDER BY tradeno DESC"));
        // The store is kept for both rounds, so the second finds two statements. Sorted downwards
        // by number, the one just saved comes first.
        ASSERT_TRUE(c && c->rowCount() == (*byYear == '1' ? 2 : 1)) << byYear << ui.messages().join(u'|').toStdString();
        EXPECT_EQ(c->value(0).toString(), u"0113") << "[24] " << byYear;
        closeWindow(w);
    }
}

// Two refusals in one entry: a gathering that the item settings rule out, and a save with the same
// employee on two lines.
TEST_P(StatementWin, PieceworkExcludedAndASecondLineRefused)
{
    UiEnv ui;
    // Makes 120 the piece-rate item, which the STERM row below marks as excluded from the year's
    // income.
    ui.flag(299, "120");
    insert("STERM", {{"sitemno", "120"}, {"ytotmark", true}});   // the piece-rate item
    StatementWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    w->gather(StatementWindow::Source::Piecework);
    EXPECT_EQ(ui.messages().last(), u"計件薪資科目之條件設定為排除計算年度扣繳金額");
    db::Cursor *lines = w->records()->item(0);
    // The duplicate is put straight into the cursor, so the save itself has to find it.
    for (int i = 0; i < 2; ++i) {
        lines->appendBlank();
        lines->setValue(u"salesno", QStringLiteral("E002"));
    }
    w->cmdmenu1->savebtn->click();
    EXPECT_TRUE(ui.messages().last().contains(u"員工編號:E002 重複輸入")) << ui.messages().last().toStdString();
    // Still in the adding state, so the user can correct the lines and save again.
    EXPECT_EQ(w->pcondflag(), 1);
    closeWindow(w);
}

// Also covers the TEST_P blocks further down, since GoogleTest instantiates a suite as a whole
// wherever its tests are defined.
QEVRA_UI_BOTH_BACKENDS(StatementWin);

} // namespace

#include "output/reportwindow.h"
#include "output/xreport.h"
#include "tax/tests/printcapture.h"
#include "tax/taxwindows.h"

namespace {

// Follows the print button from the statement on the screen through the modal print window to the
// report driver, which is replaced by one that collects texts.
TEST_P(StatementWin, PrintButtonPrintsTheStatementsCertificatesInPairs)
{
    UiEnv ui;
    // A third employee makes the number odd, so the last pair is left half empty.
    insert("SALES", {{"salesno", "E003"}, {"salesname", QStringLiteral("員工E003")}});
    insert("TAXLT", {{"tradeno", "T9"}, {"fmt", "50"}, {"tyear", "0112"}, {"bdate", QDate(2023, 1, 1)}, {"edate", QDate(2023, 12, 31)}});
    for (const char *e : {"E001", "E002", "E003"})
        insert("TAXITEM", {{"tradeno", "T9"}, {"salesno", e}, {"amounta", num(1000)}, {"tax", num(50)}, {"tamount", num(950)},
                           {"trate", QVariant::fromValue(Decimal(5))}});
    int runs = 0;
    QStringList printed;
    output::ReportServices rs = firstPageTexts(printed, &runs);
    output::ReportDriver driver(rs);
    // The replacement refers to the local driver, so the former function is put back before the
    // test ends.
    const auto saved = taxReportDriver();
    taxReportDriver() = [&] { return &driver; };
    StatementWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // T9 is the one statement in the store, and the window opens on it without a search.
    ASSERT_EQ(w->records()->main()->text(u"tradeno"), u"T9");
    // Armed before the click, because the click doesn't return until the modal window is closed.
    // The handler prints and then releases the window, which lets the test continue.
    qevra::test::whenModal<output::ReportWindow>([](output::ReportWindow *p) {
        EXPECT_EQ(p->windowSetName(), u"ptaxlt");
        p->run(1, 0, 0, {});
        p->release();
    });
    w->cmdmenu1->prnbtn->click();
    EXPECT_EQ(runs, 2);   // two certificates, then one with an empty second half
    const QString text = printed.join(u'|');
    for (const char *e : {"員工E001", "員工E002", "員工E003"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(e))) << e;
    taxReportDriver() = saved;
    closeWindow(w);
}

} // namespace

namespace {

// Takes the three ways of looking something up one after the other: by a number that doesn't
// exist, by a range of dates, and the help text for the mark column.
TEST_P(StatementWin, QueryByNumberOrDatesAndTheCodeHelp)
{
    UiEnv ui;
    insert("TAXLT", {{"tradeno", "T1"}, {"tradedate", QDate(2023, 2, 1)}, {"tyear", "0112"}});
    insert("TAXLT", {{"tradeno", "T2"}, {"tradedate", QDate(2023, 3, 1)}, {"tyear", "0112"}});
    StatementWindow *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // A number that is not on file is handed back: the window stands on its first statement.
    qevra::test::whenModal<ui::QueryWindow>([](ui::QueryWindow *q) {
        EXPECT_EQ(q->windowTitle(), u"薪資扣繳處理資料查詢");
        // T9 is on file in the print test but not here.
        q->findChild<ui::FGetKey *>(QStringLiteral("fgetkey1"))->setValue(QStringLiteral("T9"));
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    // The number is handed on padded with blanks to ten characters, two typed and eight added.
    EXPECT_EQ(run().value(QStringLiteral("cTradeno")).toString(), u"T9        ");
    EXPECT_EQ(w->fgetkey1->value(), u"T1");
    // By dates: the list of the statements in the range, the pick taken.
    qevra::test::whenModal<ui::QueryWindow>([](ui::QueryWindow *q) {
        // The dates are written through dateText() so that they match the date mode the boxes
        // expect.
        q->findChild<ui::GetKey *>(QStringLiteral("getkey1"))->setValue(run().dateText(QDate(2023, 1, 1)));
        q->findChild<ui::GetKey *>(QStringLiteral("getkey2"))->setValue(run().dateText(QDate(2023, 12, 31)));
        // Armed inside the first handler, because the list opens out of the click on OK below,
        // while the query window is still open.
        qevra::test::whenModal<ui::BrowseWindow>([](ui::BrowseWindow *list) {
            EXPECT_EQ(list->windowTitle(), u"薪資扣繳資料選擇瀏覽");
            QAbstractItemModel *m = list->Showgrid1->Grid1->model();
            ASSERT_EQ(m->rowCount(), 2);
            // The second row is T2. The window stood on T1 before, so the check at the end can't
            // pass without the pick.
            list->Showgrid1->Grid1->setCurrentIndex(m->index(1, 0));
            list->Showgrid1->Command1->click();
        });
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value(), u"T2");

    // The code help of the mark column.
    qevra::test::whenModal<ui::StdForms>([](ui::StdForms *h) {
        // The title ends in a blank, and the comparison is exact.
        EXPECT_EQ(h->windowTitle(), u"註記輸入說明 ");
        auto *body = h->findChild<QLabel *>(QStringLiteral("body"));
        ASSERT_TRUE(body);
        EXPECT_TRUE(body->text().contains(u"12)非前述情形者。[空白]"));
        // Closing the help is what lets openModal() below return.
        h->findChild<QPushButton *>(QStringLiteral("closebtn"))->click();
    });
    ui::WindowRegistry::instance().openModal(QStringLiteral("taxifmtlt"), {}, w);
    closeWindow(w);
}

} // namespace
