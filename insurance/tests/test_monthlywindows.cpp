// The monthly record windows driven offscreen on both back ends: the batch
// hltfam and the record window hlt.
#include "database/database.h"
#include "database/docno.h"
#include "insurance/monthlywindows.h"
#include "insurance/tests/regradefixture.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "testsupport/windowdriver.h"
#include "ui/families.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"

#include <QTest>

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;
using qevra::ui::test::UiEnv;

namespace {

// Fixture for the batch and record window tests. The seed sets up one month of pay for two
// employees, and each test then fixes the date and parameters through flags(), opens a window,
// clicks its buttons and reads HLT and HLTITEM back from the database. What a window shows and
// what it stored are therefore checked apart.
class MonthlyWindows : public InsuranceStore {
protected:
    void seed() override
    {
        windowStore({"HLT", "HLTITEM", "SEQNO", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SAFAM", "DEPT"});
        views({"HLT_V", "HLT_SV", "HLTITEM_V", "SALES_SV", "DEPT_SV"});
        // The registry is one instance for the whole process, while the seed can run again for the
        // next test or back end. The guards keep the windows from being registered a second time.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("seeksales")))
            ui::registerClassLibraryWindows();
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("hltsfmt")))
            registerMonthlyWindows();
        insert("DEPT", {{"deptno", "D01"}, {"deptname", "總務部"}});
        // The two employees reach their records by different ways: E1 through the pay line below,
        // E2 through oldmk without any pay. That makes two HLT records for the month.
        employee("E1", 30300, {{"healinsu", dv(30300)}, {"people2", dv(1)}});
        employee("E2", 30300, {{"oldmk", dv(1)}, {"retlabor", dv(30300)}});
        // The one SAFAM row belongs to E1, so a run of the batch yields exactly one HLTITEM line
        // beside the two records.
        insert("SAFAM", {{"salesno", "E1"}, {"line_no", dv(1)}, {"famname", "甲"}, {"famidno", "A100000001"}, {"faminsu", dv(1)}});
        insert("PAY", {{"tradeno", "P1"}, {"salesno", "E1"}, {"deptno", "D01"}, {"pmonth", "011505"}});
        // H01 must be the same item number that flags() sets under 356, or the batch would not
        // find E1's premium in the pay.
        insert("PAYITEMB", {{"tradeno", "P1"}, {"salesno", "E1"}, {"sitemno", "H01"}, {"price", dv(800)}, {"pmonth", "011505"}});
    }
    void flags(UiEnv &ui)
    {
        // A fixed day makes the default month predictable: 2026 - 1911 = 115, and May gives
        // "011505", the month of the seeded pay. Call flags() before opening a window, since the
        // default is already in place when the window is open.
        ui.env.today = [] { return QDate(2026, 5, 20); };
        ui.env._xformrgb = 14215660;   // the installation's default colour
        ui.flag(356, "H01");
        setNmark(ui.env, u"2", 134, u"02.00");
    }
    int records(const char *month = "011505")
    {
        // A failed query gives -1, so it can't be mistaken for a month without records where a
        // test expects 0.
        const auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM \"HLT\" WHERE pmonth = ?"), {QString::fromLatin1(month)});
        return c ? c->value(0).toInt() : -1;
    }
};

TEST_P(MonthlyWindows, TheBatchRunsAMonthOnceAndDeletesIt)
{
    UiEnv ui;
    flags(ui);
    auto *w = new HltfamWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(5, 7));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->pmonth->value(), QStringLiteral("011505"));
    if (qEnvironmentVariableIsSet("QEVRA_SCREENSHOT_DIR"))
        w->grab().save(qEnvironmentVariable("QEVRA_SCREENSHOT_DIR") + QStringLiteral("/hltfam.png"));

    // The default month is cleared first, to show that a blank month ends in a message. The count
    // of 2 after the next run also proves that this click stored nothing.
    w->pmonth->setValue(QString());
    w->runbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("本期月份空白不能計算"));

    w->pmonth->setValue(QStringLiteral("011505"));
    w->runbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完成"));
    EXPECT_EQ(records(), 2);
    EXPECT_EQ(count("HLTITEM"), 1);

    // Again: leave out, replace, cancel; never a second set.
    for (int answer : {button::No, button::Yes, button::Cancel}) {
        // The answer is set before the click, because the question comes up while the click is
        // being handled. After No and Yes another message follows the question, so the question is
        // the last but one; after Cancel it is the last itself.
        ui.boxes.answer(answer);
        w->runbtn->click();
        EXPECT_TRUE(ui.messages()[ui.messages().size() - (answer == button::Cancel ? 1 : 2)].startsWith(
            QStringLiteral("健保費用管理檔,已有011505月份的資料(共2筆)")));
        EXPECT_EQ(records(), 2);
        EXPECT_EQ(count("HLTITEM"), 1);
    }
    // The first run used 000001 and 000002. Only the Yes pass deletes these and numbers two new
    // records, from 000003. Had No replaced them as well, the lowest number would now be higher.
    const auto min = db->query(QStringLiteral("SELECT MIN(tradeno) FROM \"HLT\""));
    EXPECT_EQ(min->value(0).toString(), QStringLiteral("000003"));   // replaced once
    // Enter on the question of the month on file, and on the month's deletion, keeps it.
    ui.boxes.clear();
    // No new answer is given for this click. The test reads the button that Enter would press, and
    // the record count and lowest number checked after the block show that the month was left as
    // it was.
    w->runbtn->click();
    ASSERT_FALSE(ui.boxes.shown().isEmpty());
    EXPECT_EQ(ui.boxes.shown().last().defaultButton, button::Cancel);
    {
        // Using a second window leaves the delete button of w unused for the confirmed deletion at
        // the end of the test.
        auto *other = new HltfamWindow;   // the button serves one deletion a window
        other->openWindow(ui::StdForms::OpenArgs::pair(5, 7));
        other->pmonth->setValue(QStringLiteral("011505"));
        other->delbtn->click();
        ASSERT_FALSE(ui.boxes.shown().isEmpty());
        EXPECT_TRUE(ui.boxes.shown().last().message.startsWith(QStringLiteral("確定刪除[")));
        EXPECT_EQ(ui.boxes.shown().last().defaultButton, button::No);
        other->release();
    }
    EXPECT_EQ(records(), 2);
    EXPECT_EQ(db->query(QStringLiteral("SELECT MIN(tradeno) FROM \"HLT\""))->value(0).toString(), QStringLiteral("000003"));

    // A confirmed deletion takes the lines along with their records, and the button stays disabled
    // afterwards.
    ui.boxes.answer(button::Yes);
    w->delbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("資料已刪除"));
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(count("HLTITEM"), 0);
    EXPECT_FALSE(w->delbtn->isEnabled());
    w->release();
}

// Before the month's pay the batch says that the pay records are needed; a
// month paid without premiums has no records to make.
TEST_P(MonthlyWindows, AMonthWithoutPayRecordsAsksForThePayFirst)
{
    UiEnv ui;
    flags(ui);
    // 011507 has a pay record but no PAYITEMB line, while 011506 has no pay at all. The two months
    // thus reach the two different messages.
    insert("PAY", {{"tradeno", "P2"}, {"salesno", "E1"}, {"deptno", "D01"}, {"pmonth", "011507"}});
    // E2 would otherwise get a record through oldmk even without pay, and 011507 would no longer
    // be an empty month.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE \"SALES\" SET oldmk = 0")));   // no record without a pay line
    auto *w = new HltfamWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(5, 7));
    for (const auto &[month, said] :
         {std::pair{"011506", "011506月份尚無薪資資料,請先完成本月份薪資計算並存檔後再計算"}, {"011507", "無此查詢資料"}}) {
        w->pmonth->setValue(QString::fromLatin1(month));
        w->runbtn->click();
        EXPECT_EQ(ui.messages().last(), QString::fromUtf8(said)) << month;
        EXPECT_EQ(records(month), 0);
    }
    w->release();
}

TEST_P(MonthlyWindows, ABatchWithTypedNumbersIsRefused)
{
    UiEnv ui;
    flags(ui);
    // This has to be set before the window opens: the refusal is already among the messages after
    // openWindow, without a click on the run button.
    setNmark(ui.env, u"2", 83, u"1");
    auto *w = new HltfamWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(5, 7));
    EXPECT_TRUE(ui.messages().contains(QStringLiteral("勞健保及勞退費用管理系統單號之參數設定為流水碼才可使用本功能")));
    EXPECT_EQ(records(), 0);
}

TEST_P(MonthlyWindows, TheRecordWindowNumbersAtSaveAndDropsLinesWithoutAnIdentity)
{
    UiEnv ui;
    flags(ui);
    auto *w = new HltWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(5, 8));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    // The flag is 1 while a record is being entered. It is 2 again after a save or an undo, as
    // checked further down.
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("000001"));   // shown only
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    // Another station draws 000001 while this window still shows it. The save must then take the
    // next number, 000002, which proves that the number on show was not reserved.
    EXPECT_EQ(db::getbotno(*station(), u"SEQNO", u"hltseqno", u"0", u"1"), QStringLiteral("000001"));
    EXPECT_EQ(w->pmonth->value(), QStringLiteral("011505"));
    w->salesno->setValue(QStringLiteral("E1"));
    // The signal is sent by hand because setting the value doesn't amount to a user leaving the
    // box. Its handler looks up the employee's name, department and department name.
    emit w->salesno->Text1->editingFinished();
    EXPECT_EQ(w->salesname->text(), QStringLiteral("員工E1"));
    EXPECT_EQ(w->deptno->value(), QStringLiteral("D01"));
    EXPECT_EQ(w->deptname->text(), QStringLiteral("總務部"));
    w->healp->setValue(QStringLiteral("826"));
    w->oldmk->setChecked(true);
    w->xbrowse1->Grid1->setFocus(Qt::TabFocusReason);
    db::Cursor *lines = w->records()->item(0);
    ASSERT_EQ(lines->rowCount(), 1);
    lines->setValue(u"famidno", QStringLiteral("A123456789"));
    lines->setValue(u"famname", QStringLiteral("王小明"));
    w->xbrowse1->appendLine();
    lines->setValue(u"famname", QStringLiteral("無證號"));   // dropped
    w->xbrowse1->appendLine();
    // A line number of 0 stands for a line not yet numbered. With the line lacking an identity
    // gone, only 1 is in use, so this one is stored as 2.
    lines->setValue(u"line_no", QVariant::fromValue(Decimal(0)));
    lines->setValue(u"famidno", QStringLiteral("B223456789"));   // numbered, kept
    w->xbrowse1->refresh();
    if (qEnvironmentVariableIsSet("QEVRA_SCREENSHOT_DIR"))
        w->grab().save(qEnvironmentVariable("QEVRA_SCREENSHOT_DIR") + QStringLiteral("/hlt.png"));
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    const auto h = db->query(QStringLiteral("SELECT tradeno, salesno, deptno, healp, oldmk FROM \"HLT\""));
    ASSERT_EQ(h->rowCount(), 1);
    EXPECT_EQ(h->value(0).toString(), QStringLiteral("000002"));
    EXPECT_EQ(h->value(2).toString(), QStringLiteral("D01"));
    // Both sides are compared as Decimal, so it doesn't matter in which variant type a back end
    // returns its numbers.
    EXPECT_EQ(Decimal::fromVariant(h->value(3)), Decimal(826));
    EXPECT_EQ(Decimal::fromVariant(h->value(4)), Decimal(1));
    auto l = db->query(QStringLiteral("SELECT tradeno, line_no, famidno, salesno, pmonth FROM \"HLTITEM\" ORDER BY line_no"));
    ASSERT_EQ(l->rowCount(), 2);
    // The lines carry the number drawn at the save, not the one shown during entry, together with
    // the employee and month of their record.
    EXPECT_EQ(l->value(0).toString(), QStringLiteral("000002"));
    EXPECT_EQ(l->value(3).toString(), QStringLiteral("E1"));
    EXPECT_EQ(l->value(4).toString(), QStringLiteral("011505"));
    // value() reads the current row, so the cursor has to move on before the second line can be
    // checked.
    l->skip();
    EXPECT_EQ(Decimal::fromVariant(l->value(1)), Decimal(2));
    EXPECT_EQ(l->value(2).toString(), QStringLiteral("B223456789"));
    // The window prints nothing: print stays off after the save and an undo.
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_FALSE(w->cmdmenu1->prnbtn->isEnabled()) << "after the save";
    w->cmdmenu1->newbtn->click();
    w->cmdmenu1->abortbtn->click();
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_FALSE(w->cmdmenu1->prnbtn->isEnabled()) << "after an undo";
    EXPECT_TRUE(w->cmdmenu1->newbtn->isEnabled());
    w->release();
}

// The query goes to a typed number, or lists the dates' records (a cancelled
// list: the first record); the browse goes to the record picked.
TEST_P(MonthlyWindows, QueryAndBrowseFindTheRecord)
{
    UiEnv ui;
    flags(ui);
    // Two of the three records bear the fixed day of flags() and one an earlier date, so a list by
    // date and a list of all records differ in length.
    insert("HLT", {{"tradeno", "000001"}, {"salesno", "E1"}, {"pmonth", "011504"}, {"datadate", QDate(2026, 4, 30)}});
    insert("HLT", {{"tradeno", "000002"}, {"salesno", "E2"}, {"pmonth", "011505"}, {"datadate", QDate(2026, 5, 20)}});
    insert("HLT", {{"tradeno", "000003"}, {"salesno", "E1"}, {"pmonth", "011505"}, {"datadate", QDate(2026, 5, 20)}});
    auto *w = new HltWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(5, 8));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("000001"));

    // The handler is set up before the click, because the click doesn't return until the modal
    // window has closed.
    qevra::test::whenModal<ui::QueryWindow>([](ui::QueryWindow *q) {
        q->findChild<ui::FGetKey *>(QStringLiteral("fgetkey1"))->setValue(QStringLiteral("000002"));
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("000002"));
    EXPECT_EQ(w->salesname->text(), QStringLiteral("員工E2"));

    // Today's records, picked from the list; then the list cancelled.
    qevra::test::whenModal<ui::QueryWindow>([](ui::QueryWindow *q) {
        // Confirming the query opens the list inside the same click, so the handler for the list
        // must be in place before okbtn is pressed. Rows count from 0: row 1 of the day's two
        // records is 000003.
        qevra::test::whenModal<ui::BrowseWindow>([](ui::BrowseWindow *b) {
            EXPECT_EQ(b->Showgrid1->Grid1->model()->rowCount(), 2);
            b->Showgrid1->Grid1->setCurrentIndex(b->Showgrid1->Grid1->model()->index(1, 0));
            b->Showgrid1->Command1->click();
        });
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("000003"));
    qevra::test::whenModal<ui::QueryWindow>([](ui::QueryWindow *q) {
        qevra::test::whenModal<ui::BrowseWindow>([](ui::BrowseWindow *b) { b->Showgrid1->Command2->click(); });
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    // The window stood on 000003 before, so 000001 shows that cancelling moves to the first record
    // and doesn't stay on the current one.
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("000001"));

    qevra::test::whenModal<ui::SortedBrowseWindow>([](ui::SortedBrowseWindow *b) {
        // The browse isn't limited to the day: it lists all three records, and row 1 is now
        // 000002.
        EXPECT_EQ(b->Showgrid1->Grid1->model()->rowCount(), 3);
        b->Showgrid1->Grid1->setCurrentIndex(b->Showgrid1->Grid1->model()->index(1, 0));
        b->Showgrid1->Command1->click();
    });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("000002"));
    w->release();
}

} // namespace

// Creates the tests of the fixture for both back ends; without it the TEST_P bodies would not run.
QEVRA_UI_BOTH_BACKENDS(MonthlyWindows);
