// The job-grade amount windows driven offscreen on both back ends: numbering
// and save of jobs, its copy, query and browse, the push window and the two
// reports.
#include "database/database.h"
#include "database/docno.h"
#include "output/layout.h"
#include "output/printbar.h"
#include "output/reportwindow.h"
#include "output/xreport.h"
#include "payroll/jobswindow.h"
#include "payroll/sitemwindow.h"
#include "payroll/tests/reportfixture.h"
#include "payroll/windows.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/refusewrite.h"
#include "testsupport/uifixture.h"
#include "testsupport/windowdriver.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/windowservices.h"

#include <QCheckBox>
#include <QTest>

using namespace qevra;
using namespace qevra::payroll;
using qevra::ui::test::UiEnv;

namespace {

// Builds the decimal from text, so a value such as 1234.5 never passes through a binary double on
// its way into the store or a cursor.
QVariant dv(const char *s) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(s))); }

// Each test gets the small set of master rows from `prepare`, adds its own sheets with `sheet`,
// drives a window and then compares what `storedLines` reads back from the database, not only what
// the window shows.
class JobsWindows : public qevra::ui::test::StoreTest {
protected:
    // Only kind K1, item A00001 and grades G1 and G2 have master rows. Tests that use K2, K9 or G9
    // do so without a record behind them.
    void prepare() override
    {
        tables({"SEQNO", "JOBS", "JOBSITEM", "KIND", "SITEM", "JOBGRADE", "SALES", "SAITEM", "DEPT"});
        views({"JOBS_V", "JOBS_SV", "JOBSITEM_V"});
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("jobs")))
            payroll::registerWindows();
        // Set for each test, because the lambda reads `db` from the fixture object that is alive
        // at that time.
        ui::windowServices().database = [this] { return db; };
        insert("KIND", {{"kindno", "K1"}, {"kindname", "正職"}});
        insert("SITEM", {{"sitemno", "A00001"}, {"itemname", "職務加給"}});
        insert("JOBGRADE", {{"jobno", "G1"}});
        insert("JOBGRADE", {{"jobno", "G2"}});
    }
    // The caller ends the window with `release()`. The pair 4, 7 is the same one under which the
    // rights test stores the user's rights for this window.
    JobsWindow *openJobs()
    {
        auto *w = new JobsWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(4, 7));
        return w;
    }
    // Writes head and lines straight into the tables, past the window's numbering and checks, so a
    // test can store what it likes, such as two lines with the same number. Each line gets the
    // amount 100; an empty list stores a head alone.
    void sheet(const char *no, const char *kind, const char *item, QList<std::pair<int, const char *>> lines)
    {
        insert("JOBS", {{"tradeno", no}, {"kindno", kind}, {"sitemno", item}});
        for (const auto &[n, grade] : lines)
            insert("JOBSITEM", {{"tradeno", no}, {"kindno", kind}, {"sitemno", item}, {"line_no", QVariant::fromValue(Decimal(n))},
                                {"jobno", grade}, {"amount", dv("100")}});
    }
    // tradeno:kindno:sitemno:jobno:amount of the stored lines, in row order.
    QStringList storedLines()
    {
        QStringList out;
        // Ordered by record number and not by `line_no`, since line numbers may repeat and would
        // then leave the order open.
        auto c = db->query(QStringLiteral("SELECT tradeno, kindno, sitemno, jobno, amount FROM \"JOBSITEM\" ORDER BY \"_recno\""));
        // The amount goes through a double so that trailing zeros of the stored scale vanish:
        // 100.00 reads back as "100". Six significant digits are kept, which is enough for the
        // amounts used here.
        for (c->first(); !c->eof(); c->skip())
            out << QStringList{c->value(0).toString(), c->value(1).toString(), c->value(2).toString(), c->value(3).toString(),
                               QString::number(Decimal::fromVariant(c->value(4)).toDouble())}
                       .join(u':');
        return out;
    }
};

TEST_P(JobsWindows, AddShowsTheNextNumberAndSaveStampsTheLines)
{
    UiEnv ui;
    setNmark(u"2", 180, u"0");
    ui.flag(265, "2");
    // A sheet with a number of another form is already stored. The new sheet is still expected to
    // get 000001, so this one must not push the numbering on.
    sheet("X00009", "K1", "A00001", {});
    JobsWindow *w = openJobs();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(run().value(u"cPripic").toString(), QStringLiteral("99999999999.99"));
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("000001"));
    // The number is shown but cannot be typed over while adding.
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    w->kindno->setValue(QStringLiteral("K1"));
    w->sitemno->setValue(QStringLiteral("A00001"));   // six characters
    // Moving the focus into the grid gives the new sheet its first line. Without it the cursor has
    // no row for the `setValue` calls below.
    w->xbrowse1->Grid1->setFocus(Qt::TabFocusReason);
    db::Cursor *lines = w->records()->item(0);
    ASSERT_EQ(lines->rowCount(), 1);
    // Only the line's own fields are filled in. The sheet number, kind and item found in the
    // stored line afterwards come from the head, put there by the save.
    lines->setValue(u"line_no", QVariant::fromValue(Decimal(1)));
    lines->setValue(u"jobno", QStringLiteral("G1"));
    lines->setValue(u"amount", dv("1234.5"));
    w->xbrowse1->appendLine();   // no grade: dropped
    // The answer is queued first because the question comes up inside the click. After Yes the
    // window goes straight on to another new sheet: the flag stays 1 and the number moves from
    // 000001 to 000002.
    ui.boxes.answer(button::Yes);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(storedLines(), QStringList{QStringLiteral("000001:K1:A00001:G1:1234.5")});
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("000002"));
    // A sheet without any graded line is stored without lines.
    w->kindno->setValue(QStringLiteral("K1"));
    w->xbrowse1->Grid1->setFocus(Qt::TabFocusReason);
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    auto heads = db->query(QStringLiteral("SELECT tradeno FROM \"JOBS\" ORDER BY tradeno"));
    // Three heads: 000001, 000002 and the X00009 stored at the start. Digits sort before letters,
    // so row 1, counted from zero, is the sheet just saved.
    ASSERT_EQ(heads->rowCount(), 3);
    heads->goTo(1);
    EXPECT_EQ(heads->value(0).toString(), QStringLiteral("000002"));
    // Still the single line of the first sheet; the ungraded line of the second one was not
    // written.
    EXPECT_EQ(storedLines().size(), 1);
    w->release();
}

TEST_P(JobsWindows, AFailedSaveKeepsTheSheetAndItsLinesOnScreen)
{
    UiEnv ui;
    setNmark(u"2", 180, u"0");
    // Only inserts into the line table are refused, so the head by itself could be written. That
    // no head is found at the end shows that head and lines are stored together or not at all.
    ASSERT_TRUE(db::test::refuseWrites(*db, QStringLiteral("jobsitem_refuse"), QStringLiteral("JOBSITEM"), {QStringLiteral("INSERT")}));
    JobsWindow *w = openJobs();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    w->kindno->setValue(QStringLiteral("K1"));
    w->xbrowse1->Grid1->setFocus(Qt::TabFocusReason);
    db::Cursor *lines = w->records()->item(0);
    ASSERT_EQ(lines->rowCount(), 1);
    lines->setValue(u"jobno", QStringLiteral("G1"));
    lines->setValue(u"amount", dv("10"));
    w->cmdmenu1->savebtn->click();
    EXPECT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(w->pcondflag(), 1) << "still adding";
    EXPECT_EQ(w->kindno->value(), QStringLiteral("K1"));
    // The cursor is fetched again from the window's records, so the check covers what the window
    // holds after the failed save and not a pointer taken before it.
    ASSERT_EQ(w->records()->item(0)->rowCount(), 1);
    EXPECT_EQ(w->records()->item(0)->text(u"jobno"), QStringLiteral("G1"));
    EXPECT_EQ(storedLines(), QStringList());
    auto heads = db->query(QStringLiteral("SELECT COUNT(*) FROM \"JOBS\""));
    EXPECT_EQ(heads->value(0).toInt(), 0);
    // The window is still adding at this point, so the unsaved sheet is given up before the window
    // is released.
    w->cmdmenu1->abortbtn->click();
    w->release();
}

TEST_P(JobsWindows, EditingOneOfTwoLinesWithOneNumberChangesThatLine)
{
    UiEnv ui;
    // Both lines carry number 2 and differ only in their grade. A save that found its row by sheet
    // and line number would change both or the wrong one.
    sheet("000001", "K1", "A00001", {{2, "G1"}, {2, "G2"}});
    JobsWindow *w = openJobs();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    db::Cursor *lines = w->records()->item(0);
    ASSERT_EQ(lines->rowCount(), 2);
    // Rows count from zero, so this is the G2 line; 555 must land there while G1 keeps its 100.
    lines->goTo(1);
    lines->setValue(u"amount", dv("555"));
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(storedLines(), (QStringList{QStringLiteral("000001:K1:A00001:G1:100"), QStringLiteral("000001:K1:A00001:G2:555")}));
    w->release();
}

TEST_P(JobsWindows, CopyBringsTheStoredLinesOfTheSource)
{
    UiEnv ui;
    sheet("000001", "K1", "A00001", {{1, "G1"}, {2, "G2"}});
    sheet("000002", "K1", "A00001", {});
    JobsWindow *w = openJobs();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->editbtn->click();
    db::Cursor *lines = w->records()->item(0);
    lines->goTo(0);
    // G9 is never saved. If the copy took its lines from the screen instead of the store, G9 would
    // still be there afterwards.
    lines->setValue(u"jobno", QStringLiteral("G9"));   // an edit in progress
    // Only arms the handler for the dialog; nothing opens until `copyLines` runs. It therefore has
    // to be called before each copy.
    auto copyFrom = [](const char *no) {
        qevra::test::whenModal<ui::QueryWindow>([no](ui::QueryWindow *c) {
            EXPECT_EQ(c->windowSetName(), QStringLiteral("copyjobs"));
            c->findChild<ui::FGetKey *>(QStringLiteral("fgetkey1"))->setValue(QString::fromLatin1(no));
            c->okbtn->click();
        });
    };
    // From the sheet being edited: its stored lines come back.
    copyFrom("000001");
    ui.boxes.answer(button::Yes);
    w->copyLines();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("此[科目金額]已有資料,是否刪除重新抓入"));
    // The same cursor is read again after each copy, so the test relies on the copy refilling it
    // in place. Both stored lines are back, with G1 where G9 had been typed.
    ASSERT_EQ(lines->rowCount(), 2);
    lines->goTo(0);
    EXPECT_EQ(lines->text(u"jobno"), QStringLiteral("G1"));
    // From a sheet without lines: none left.
    copyFrom("000002");
    ui.boxes.answer(button::Yes);
    w->copyLines();
    // Sheet 000002 has a head only. The Yes removes the two lines on screen and nothing replaces
    // them.
    EXPECT_EQ(lines->rowCount(), 0);
    // An empty number, no question without lines.
    const int asked = ui.messages().size();
    copyFrom("");
    w->copyLines();
    // With no lines on screen there is nothing to delete, so the count of messages must not grow;
    // no answer is queued for this copy either.
    EXPECT_EQ(ui.messages().size(), asked);
    EXPECT_EQ(lines->rowCount(), 0);
    w->cmdmenu1->abortbtn->click();
    w->release();
}

TEST_P(JobsWindows, QueryByAKindWithoutSheetsShowsTheFirstSheetAndCancelStays)
{
    UiEnv ui;
    sheet("000001", "K1", "A00001", {{1, "G1"}});
    sheet("000002", "K2", "A00001", {{1, "G2"}});
    JobsWindow *w = openJobs();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Moves to the last sheet first. Staying there after a cancel can then be told apart from
    // falling back to the first sheet.
    w->fpointer1->endClick();
    // Trimmed because a number read from the store comes padded with blanks.
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("000002"));
    qevra::test::whenModal<ui::QueryWindow>([](ui::QueryWindow *q) { q->cancelbtn->click(); });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("000002"));
    qevra::test::whenModal<ui::QueryWindow>([&](ui::QueryWindow *q) {
        q->okbtn->click();   // nothing typed: refused, stays open
        EXPECT_EQ(ui.messages().last(), QStringLiteral("沒輸入何任資料請重新輸入!!"));
        auto *kind = q->findChild<ui::FGetKey *>(QStringLiteral("fgetkey2"));
        // Typing a kind locks the number box, so a query goes by one of the two and not by both.
        kind->setValue(QStringLiteral("K9"));
        EXPECT_FALSE(q->findChild<ui::FGetKey *>(QStringLiteral("fgetkey1"))->isEnabled());
        // The second click closes the dialog. No sheet has kind K9, and the window then shows
        // 000001 although it stood on 000002.
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("000001"));
    // Cancel in the browse leaves the sheet in place.
    w->fpointer1->endClick();
    qevra::test::whenModal<ui::SortedBrowseWindow>([](ui::SortedBrowseWindow *b) {
        EXPECT_EQ(b->windowSetName(), QStringLiteral("lookdorgbrs"));
        EXPECT_EQ(b->Showgrid1->Grid1->model()->rowCount(), 2);
        // Closing the browse without choosing a row counts as a cancel.
        b->release();
    });
    w->browse();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("000002"));
    w->release();
}

TEST_P(JobsWindows, PushWindowWritesAndReports)
{
    UiEnv ui;
    sheet("000001", "K1", "A00001", {{1, "G1"}});
    // The employee matches the sheet line in both grade and kind, which is what lets the push
    // reach the pay item stored below.
    insert("SALES", {{"salesno", "E1"}, {"jobno", "G1"}, {"kindno", "K1"}});
    insert("SAITEM", {{"salesno", "E1"}, {"sitemno", "A00001"}, {"payprice", dv("1")}});
    auto *w = new ChangJobsWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(4, 6));
    EXPECT_FALSE(w->basepay->isChecked());
    w->sitemno->setText(QStringLiteral("A00001"));
    w->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("更新完成"));
    const auto c = db->query(QStringLiteral("SELECT payprice FROM \"SAITEM\""));
    // The item's price goes from 1 to 100, the amount `sheet` gives each line.
    EXPECT_EQ(Decimal::fromVariant(c->value(0)), Decimal(100));
    // No sheet exists for ZZ, so this push ends with a message of its own instead of the one for a
    // finished update.
    w->sitemno->setText(QStringLiteral("ZZ"));
    w->okbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("沒有此科目金額資料!!!"));
    w->release();
}

TEST_P(JobsWindows, ReportsPrintAndTakeTheirRights)
{
    UiEnv ui;
    ui.flag(40, "1");   // rights checked
    // The rights table gets its size before the two entries are set in it.
    ui.env._xur.reset(RunEnv::kPads, RunEnv::kRows);
    ui.env._xur.set(4, 7, QStringLiteral("1111111111"));    // the user's lines of the jobs window
    ui.env._xur.set(7, 14, QStringLiteral("1111111111"));   // and of pnsdd
    // The line numbers have gaps and G1 comes twice, so the report is not fed a neat 1, 2, 3.
    sheet("000001", "K1", "A00001", {{1, "G1"}, {3, "G2"}, {8, "G1"}});
    insert("SALES", {{"salesno", "E1"}, {"salesname", "王小明"}, {"lastsdd", QDate(2020, 1, 1)}});
    payroll::test::PrintCapture prints;
    output::ReportDriver &driver = prints.driver;
    // The shared driver function is put back at the end of the test, because it points to an
    // object that goes away with `prints`.
    const auto saved = payrollReportDriver();
    payrollReportDriver() = [&] { return &driver; };
    JobsWindow *w = openJobs();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Armed before the print button is clicked, since the click does not return until the modal
    // report window is released.
    qevra::test::whenModal<output::ReportWindow>([&](output::ReportWindow *r) {
        EXPECT_EQ(r->windowSetName(), QStringLiteral("pjobs"));
        EXPECT_FALSE(r->printBar()->button(QStringLiteral("exportbtn"))->isHidden());
        r->printBar()->printClicked();
        r->release();
    });
    w->cmdmenu1->prnbtn->click();
    const QString text = prints.texts();
    EXPECT_TRUE(text.contains(QStringLiteral("A00001"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("G2"))) << text.toStdString();
    // The rights of the sheet window: without its export right no export button.
    w->puserright = QStringLiteral("1111101111");
    auto *r = new JobsPrintWindow(QStringLiteral("000001"), &driver);
    // Opener and session are set before the window opens, because the report takes its rights from
    // the sheet window that opened it.
    r->setOpener(w);
    r->setSession(w->session());
    r->openWindow(ui::StdForms::OpenArgs::other());
    // The number comes back padded to ten characters, the six given plus four blanks.
    EXPECT_EQ(r->tradeno(), QStringLiteral("000001    "));
    EXPECT_TRUE(r->printBar()->button(QStringLiteral("exportbtn"))->isHidden());
    r->release();
    w->release();

    // pnsdd: the default period finds nobody.
    auto *n = qobject_cast<output::ReportWindow *>(ui::WindowRegistry::instance().open(QStringLiteral("pnsdd"), 7, 14));
    ASSERT_TRUE(n);
    EXPECT_TRUE(qobject_cast<output::PChoiceW *>(n->input(QStringLiteral("dept")))->xbeginno->text().isEmpty());
    n->printBar()->printClicked();
    // The only employee has a `lastsdd` of 2020-01-01, which the default period does not cover.
    EXPECT_EQ(ui.messages().last(), QStringLiteral("無此資料"));
    n->release();
    payrollReportDriver() = saved;
}

// Needs no store, so it is a plain test that runs once and not once per back end.
TEST(JobsLayouts, TheBuiltInLayoutsLoad)
{
    // Registering the windows also brings in the built-in layouts, so this test can run alone or
    // after the others.
    if (!ui::WindowRegistry::instance().contains(QStringLiteral("jobs")))
        payroll::registerWindows();   // with the built-in layouts
    for (const char *name : {"rpjobs", "rpnsdd"}) {
        QString error;
        EXPECT_TRUE(output::loadLayout(QString::fromLatin1(name), {}, &error)) << name << ": " << error.toStdString();
    }
}

// Runs each TEST_P above once per back end; the plain layout test is not part of it.
QEVRA_UI_BOTH_BACKENDS(JobsWindows);

} // namespace
