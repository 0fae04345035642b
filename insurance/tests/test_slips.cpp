// The enrolment and withdrawal slips: their rules and the slip windows
// driven offscreen on both back ends.
#include "database/database.h"
#include "database/docno.h"
#include "insurance/sliprules.h"
#include "insurance/slipwindows.h"
#include "insurance/tests/regradefixture.h"
#include "runtime/flags.h"
#include "output/xreport.h"
#include "testsupport/testenv.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;
using qevra::ui::test::UiEnv;

namespace {

// Each test starts from the store seed() builds: E1 has both an enrolment and a withdrawal date,
// E2 has neither, and E1 has two dependants. open() gives a window on a slip, line() fills its
// line cursor, and stored() reads back the employee date that saving the slip may have moved. The
// tests end a window from open() with release().
class Slips : public InsuranceStore {
protected:
    void seed() override
    {
        windowStore({"RISKIN", "RIITEM", "RISKOUT", "ROITEM", "SEQNO", "SAFAM", "DEPT"});
        views({"RISKIN_V", "RIITEM_V", "RISKIN_SV", "RISKOUT_V", "ROITEM_V", "RISKOUT_SV", "SALES_SV"});
        // The registry is one instance for the whole process while seed() runs again for later
        // tests, so one known name is looked up first to keep the group from being registered
        // twice.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("seeksales")))
            ui::registerClassLibraryWindows();
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("riskinsfmt")))
            registerSlipWindows();
        // The two dates give the forward-only rule something to refuse: an enrolment before
        // 2023-01-05 or a withdrawal before 2023-06-30 must leave E1 as it is. E2 covers the first
        // date ever written.
        employee("E1", 30000, {{"labordate", QDate(2023, 1, 5)}, {"lbrenddate", QDate(2023, 6, 30)}});
        employee("E2", 30000);
        // The shorter name 王小明 is the beginning of this one, so a fill that compared only a prefix
        // would pick the wrong dependant. Only the second record has an insubdate.
        insert("SAFAM", {{"salesno", "E1"}, {"famname", "王小明的兒子"}, {"famidno", "A111111111"}, {"fambdate", QDate(2010, 2, 3)}});
        insert("SAFAM", {{"salesno", "E1"}, {"famname", "王小明"}, {"famidno", "A222222222"}, {"fambdate", QDate(2011, 4, 5)},
                         {"insubdate", QDate(2023, 2, 1)}});
    }
    SlipWindow *open(SlipKind k)
    {
        auto *w = new SlipWindow(k);
        w->openWindow(ui::StdForms::OpenArgs::pair(5, k == SlipKind::In ? 5 : 6));
        return w;
    }
    QDate stored(const char *field, const char *salesno)
    {
        // The field name is pasted into the SQL text, so it must be a literal column name; the
        // employee number is bound as a parameter. The result column is declared as a date so that
        // the value can be read with toDate().
        const auto c = db->query(QStringLiteral("SELECT %1 FROM \"SALES\" WHERE salesno = ?").arg(QLatin1String(field)),
                                 {QString::fromLatin1(salesno)}, {[&] {
                                     db::Column c;
                                     c.name = QString::fromLatin1(field);
                                     c.type = db::FieldType::Date;
                                     c.width = 8;
                                     return c;
                                 }()});
        // A failed query or an unknown employee gives 0001-01-01, which is a valid date. A test
        // expecting an empty date through isValid() therefore cannot pass just because the row was
        // not found.
        return c && c->rowCount() ? c->value(0).toDate() : QDate(1, 1, 1);
    }
    // A slip line (In: insubdate, Out: rodate) with the "本人" tick.
    static void line(db::Cursor &lines, const char *salesno, QDate date, bool self = true, const char *name = "")
    {
        lines.appendBlank();
        lines.setValue(u"salesno", QString::fromLatin1(salesno));
        lines.setValue(u"famname", QString::fromUtf8(name));
        lines.setValue(u"schk", QVariant::fromValue(Decimal(self ? 1 : 0)));
        // The enrolment lines have an insubdate column and the withdrawal lines a rodate column;
        // looking for the first lets one helper serve both slips.
        lines.setValue(lines.columnIndex(u"insubdate") >= 0 ? u"insubdate" : u"rodate", date);
    }
};

// Three slips for E1 are saved one after another. Labordate starts at 2023-01-05; 2022-12-01 is
// earlier and changes nothing, 2023-03-01 moves it, and an empty date leaves 2023-03-01 standing.
// The cases build on each other, so their order matters.
TEST_P(Slips, EnrolmentDatesMoveForwardOnlyAndTheNumbersRunOn)
{
    UiEnv ui;
    ui.env._xformrgb = 14215660;   // the installation's default colour
    SlipWindow *w = open(SlipKind::In);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    struct Case {
        QDate insub;
        QDate expected;
    } cases[] = {
        {QDate(2022, 12, 1), QDate(2023, 1, 5)},
        {QDate(2023, 3, 1), QDate(2023, 3, 1)},
        {QDate(), QDate(2023, 3, 1)},
    };
    int n = 0;
    for (const Case &c : cases) {
        w->cmdmenu1->newbtn->click();
        // pcondflag() is 1 while a slip is being added and 2 after the save.
        ASSERT_EQ(w->pcondflag(), 1);
        // The number is already drawn when the new slip opens: with n at 0 the field shows 000001.
        // It is disabled because drawn numbers are not typed.
        EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("%1").arg(n + 1, 6, 10, QLatin1Char('0')));
        EXPECT_FALSE(w->fgetkey1->isEnabled());
        line(*w->records()->item(0), "E1", c.insub);
        line(*w->records()->item(0), "", QDate(), false, "");   // dropped
        // The answer is queued before the call because the question comes up inside saveSlip(),
        // which would leave the test no chance to reply.
        ui.boxes.answer(button::No);
        w->saveSlip();
        ++n;
        EXPECT_EQ(w->pcondflag(), 2);
        EXPECT_EQ(stored("labordate", "E1"), c.expected) << n;
        // n has been raised by now, so it is the number of the slip just saved. Two lines were
        // added and one is counted, which shows that the line with neither employee nor name was
        // left out.
        const auto lines = db->query(QStringLiteral("SELECT COUNT(*) FROM \"RIITEM\" WHERE tradeno = ?"),
                                     {QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'))});
        EXPECT_EQ(lines->value(0).toInt(), 1);
    }
    // Two lines of one employee: the later date; an employee without a date stays empty.
    w->cmdmenu1->newbtn->click();
    // E2 has no labordate yet, so both lines would move it; 2024-08-01 must win over 2024-05-01
    // within the same slip.
    line(*w->records()->item(0), "E2", QDate(2024, 5, 1));
    line(*w->records()->item(0), "E2", QDate(2024, 8, 1));
    line(*w->records()->item(0), "", QDate(), false, "眷屬甲");   // a dependant without an employee stays
    w->ridno->setValue(QStringLiteral("01234567"));
    w->hidno->setValue(QStringLiteral("H9876543"));
    w->xbrowse1->refresh();
    // The picture is written only when the variable names a directory; no check depends on it.
    if (qEnvironmentVariableIsSet("QEVRA_SCREENSHOT_DIR"))
        w->grab().save(qEnvironmentVariable("QEVRA_SCREENSHOT_DIR") + QStringLiteral("/riskin.png"));
    ui.boxes.answer(button::No);
    w->saveSlip();
    EXPECT_EQ(stored("labordate", "E2"), QDate(2024, 8, 1));
    // Three slips of one line each plus the three lines of this one.
    EXPECT_EQ(count("RIITEM"), 6);
    // Deleting the slip keeps the date.
    ui.boxes.answer(button::Yes);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(stored("labordate", "E2"), QDate(2024, 8, 1));
    w->release();
}

// The counter stands at 41 and the prefix is A, so the new slip shows A00042. That number is
// already on file, and the save moves on to A00043: the number shown while adding is provisional.
TEST_P(Slips, ThePrefixChangesAndTheSerialRunsOnPastNumbersOnFile)
{
    UiEnv ui;
    db->insertRow(u"SEQNO", {{QStringLiteral("riskinseqno"), QStringLiteral("000041")}});
    insert("RISKIN", {{"tradeno", "A00042"}});   // typed once; the draw passes over it
    // The prefix takes the place of the first digit, so the number keeps its six characters:
    // 000042 becomes A00042.
    setNmark(ui.env, u"2", 178, u"A");
    SlipWindow *w = open(SlipKind::In);
    w->cmdmenu1->newbtn->click();
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("A00042"));
    line(*w->records()->item(0), "E2", QDate(2024, 5, 1));
    ui.boxes.answer(button::No);
    w->saveSlip();
    auto c = db->query(QStringLiteral("SELECT tradeno FROM \"RISKIN\" ORDER BY tradeno"));
    ASSERT_EQ(c->rowCount(), 2);
    // The typed slip A00042 sorts first, so the last row is the one saved here.
    c->last();
    EXPECT_EQ(c->value(0).toString(), QStringLiteral("A00043"));
    w->release();
}

// The lines table is dropped after the slip has been opened, so the save fails at the lines.
// Neither the slip's header nor the employee's date may survive that.
TEST_P(Slips, AFailedLinesWriteRollsEverythingBackWithItsResult)
{
    UiEnv ui;
    SlipWindow *w = open(SlipKind::In);
    w->cmdmenu1->newbtn->click();
    line(*w->records()->item(0), "E1", QDate(2023, 3, 1));
    // PostgreSQL refuses to drop a table that views depend on unless CASCADE is given.
    ASSERT_TRUE(db->exec(db->backend() == db::Backend::Postgres ? QStringLiteral("DROP TABLE \"RIITEM\" CASCADE")
                                                                : QStringLiteral("DROP TABLE \"RIITEM\"")));
    w->saveSlip();
    EXPECT_TRUE(ui.messages().contains(QStringLiteral("存檔不成功!請檢查及重新輸入!(101)"))) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(count("RISKIN"), 0);
    // 2023-03-01 is later than the stored date and a successful save would have moved it, so the
    // old value shows that the employee update did not survive either.
    EXPECT_EQ(stored("labordate", "E1"), QDate(2023, 1, 5));
    // A failed write still ends adding, unlike the refusal of a blank number, which leaves the
    // flag at 1.
    EXPECT_EQ(w->pcondflag(), 2);
    w->release();
}

// E1 starts with 2023-06-30. The line of 2023-05-01 is earlier and is ignored, the one of
// 2023-07-15 moves the date. Four lines are entered and three are stored.
TEST_P(Slips, WithdrawalDatesMoveForwardAndLinesWithoutAnEmployeeGo)
{
    UiEnv ui;
    SlipWindow *w = open(SlipKind::Out);
    w->cmdmenu1->newbtn->click();
    // Withdrawal numbers are typed, so the field opens empty and enabled, where the enrolment slip
    // shows a drawn number and locks it.
    EXPECT_TRUE(w->fgetkey1->isEnabled());
    EXPECT_EQ(w->fgetkey1->value(), QString());
    w->fgetkey1->setValue(QStringLiteral("o1"));
    w->datadate->setValue(QDate(2023, 7, 20));
    line(*w->records()->item(0), "E1", QDate(2023, 5, 1));
    line(*w->records()->item(0), "E1", QDate(2023, 7, 15));
    // Without the 本人 tick the line is stored but its date must not reach the employee, so E2 keeps
    // an empty lbrenddate.
    line(*w->records()->item(0), "E2", QDate(2023, 9, 1), false);
    w->records()->item(0)->setValue(u"line_no", QVariant::fromValue(Decimal(0)));   // numbered, kept
    // The enrolment slip keeps a line that has only a dependant's name; here the name does not
    // save it.
    line(*w->records()->item(0), "", QDate(2023, 9, 1), true, "眷屬乙");   // no employee: dropped
    ui.boxes.answer(button::No);
    w->saveSlip();
    EXPECT_EQ(stored("lbrenddate", "E1"), QDate(2023, 7, 15));
    EXPECT_FALSE(stored("lbrenddate", "E2").isValid());
    auto l = db->query(QStringLiteral("SELECT tradeno, datadate, line_no FROM \"ROITEM\" ORDER BY line_no"));
    ASSERT_EQ(l->rowCount(), 3);
    EXPECT_EQ(l->value(0).toString(), QStringLiteral("o1"));   // typed as it is
    // The slip's own datadate is copied to its lines, stored as eight digits.
    EXPECT_EQ(l->value(1).toString(), QStringLiteral("20230720"));
    l->last();
    EXPECT_EQ(Decimal::fromVariant(l->value(2)), Decimal(3));
    w->release();
}

// A slip whose number is typed is refused while the number is blank, and
// nothing is stored: the withdrawal slip always, the enrolment slip when its
// numbers are typed.
TEST_P(Slips, ATypedSlipNumberMayNotBeBlank)
{
    UiEnv ui;
    setNmark(ui.env, u"2", 179, u"1");   // enrolment numbers typed
    for (SlipKind k : {SlipKind::Out, SlipKind::In}) {
        SCOPED_TRACE(k == SlipKind::In ? "in" : "out");
        SlipWindow *w = open(k);
        w->cmdmenu1->newbtn->click();
        // Spaces alone count as blank.
        w->fgetkey1->setValue(QStringLiteral("   "));
        w->datadate->setValue(QDate(2023, 7, 20));
        line(*w->records()->item(0), "E2", QDate(2023, 7, 15));
        w->saveSlip();
        // The same environment serves both passes, so the last message is the one that belongs to
        // this save.
        EXPECT_EQ(ui.messages().last(), k == SlipKind::In ? u"轉入單號無法為空白,故不可存檔" : u"轉出單號無法為空白,故不可存檔");
        EXPECT_EQ(w->pcondflag(), 1) << "still adding";
        const auto c = db->query(k == SlipKind::In ? QStringLiteral("SELECT COUNT(*) FROM \"RISKIN\"")
                                                   : QStringLiteral("SELECT COUNT(*) FROM \"RISKOUT\""));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->value(0).toInt(), 0);
        // The refusal kept the slip and its line in the window, so typing a number is enough for
        // the same slip to be saved.
        w->fgetkey1->setValue(QStringLiteral("N1"));
        ui.boxes.answer(button::No);
        w->saveSlip();
        EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
        w->release();
    }
}

// The two slips fill up differently. Enrolment gets at least ten rows, so 3 lines give 10 and 12
// stay 12. Withdrawal goes up to whole tens, so 13 lines give 20, and a slip without lines gives
// no rows at all.
TEST_P(Slips, PrintsFillTheirFormsOfTenRows)
{
    insert("RISKIN", {{"tradeno", "I1"}, {"ridno", "R-1"}});
    insert("RISKOUT", {{"tradeno", "O1"}, {"ridno", "R-2"}});
    insert("RISKOUT", {{"tradeno", "O2"}});
    // Line numbers start at 1 again on each call, so a second batch repeats those of the first.
    // seed() creates no employee E9, which is how rows without a salesname arise.
    auto lines = [&](const char *table, const char *trade, int n) {
        for (int i = 1; i <= n; ++i)
            insert(table, {{"tradeno", trade}, {"line_no", dv(i)}, {"salesno", i == 1 ? "E1" : "E9"}});
    };
    QString err;
    const struct {
        SlipKind kind;
        const char *table, *trade;
        int lines, rows;
    } cases[] = {{SlipKind::In, "RIITEM", "I1", 3, 10},  {SlipKind::In, "RIITEM", "I1", 9, 12},
                 {SlipKind::Out, "ROITEM", "O1", 3, 10}, {SlipKind::Out, "ROITEM", "O1", 10, 20},
                 {SlipKind::Out, "ROITEM", "O2", 0, 0}};
    for (const auto &c : cases) {
        lines(c.table, c.trade, c.lines);   // cumulative: 3, then 12; 3, then 13
        auto rows = SlipRules::printRows(*db, c.kind, QString::fromLatin1(c.trade), &err);
        ASSERT_TRUE(rows) << err.toStdString();
        EXPECT_EQ(rows->rowCount(), c.rows) << c.trade;
        // An empty result has no first row to read.
        if (c.rows) {
            EXPECT_EQ(rows->value(0, QStringLiteral("ridno")).toString().left(1), QStringLiteral("R"));
            EXPECT_EQ(rows->value(0, QStringLiteral("salesname")).toString(), QStringLiteral("員工E1"));
            EXPECT_EQ(rows->value(1, QStringLiteral("salesname")).toString(), QString());
        }
    }
    // An enrolment number that is not on file still gives the ten blank rows of the form.
    auto none = SlipRules::printRows(*db, SlipKind::In, QStringLiteral("I9"), &err);
    EXPECT_EQ(none->rowCount(), 10);

    // The forms render; a withdrawal slip without lines prints nothing.
    UiEnv ui;
    EXPECT_EQ(slipPrintPlan(*db, SlipKind::Out, QStringLiteral("O2")).emptyZh, QStringLiteral("s無此轉出單號資料"));
    for (const auto &[kind, trade] : {std::pair{SlipKind::In, "I1"}, std::pair{SlipKind::Out, "O1"}}) {
        const output::ReportPlan plan = slipPrintPlan(*db, kind, QString::fromLatin1(trade));
        ASSERT_EQ(plan.count, 1);
        output::ReportRun run = plan.make(0);
        EXPECT_EQ(run.values.value(QStringLiteral("cRidno")).toString().left(1), QStringLiteral("R"));
        output::ReportDriver driver(output::defaultReportServices({qevra::test::freshDir()}, QString(), qevra::test::freshDir()));
        const QString pdf = (qEnvironmentVariableIsSet("QEVRA_KEEP_PDF") ? qEnvironmentVariable("QEVRA_KEEP_PDF") : qevra::test::freshDir())
                          + u'/' + run.layout + QStringLiteral(".pdf");
        EXPECT_TRUE(driver.bz_rpt2pdf(QString(), run.layout, pdf, *run.rows, run.values)) << run.layout.toStdString();
        // A message box raised while rendering fails the test with its text.
        for (const auto &m : ui.boxes.shown())
            ADD_FAILURE() << m.message.toStdString();
    }
}

// The lookup needs the employee, the exact name and hchk set to 1. A hit overwrites the identity
// number; a miss returns false and leaves what was typed.
TEST_P(Slips, TheDependantFillComparesTheWholeNameAndKeepsTypedFieldsOnAMiss)
{
    const auto deps = SlipRules::readDependants(*db);
    ASSERT_TRUE(deps);
    // The lines are a cursor built by hand, so the rule is tried without a window.
    db::Cursor lines({[] { db::Column c; c.name = QStringLiteral("salesno"); c.width = 10; return c; }(),
                      [] { db::Column c; c.name = QStringLiteral("famname"); c.width = 20; return c; }(),
                      [] { db::Column c; c.name = QStringLiteral("famidno"); c.width = 10; return c; }(),
                      [] { db::Column c; c.name = QStringLiteral("hchk"); c.type = db::FieldType::Numeric; c.width = 1; return c; }(),
                      [] { db::Column c; c.name = QStringLiteral("fambdate"); c.type = db::FieldType::Date; c.width = 8; return c; }(),
                      [] { db::Column c; c.name = QStringLiteral("insubdate"); c.type = db::FieldType::Date; c.width = 8; return c; }()});
    lines.buffering = db::Buffering::Table;
    lines.appendBlank();
    lines.setValue(u"salesno", QStringLiteral("E1"));
    lines.setValue(u"hchk", QVariant::fromValue(Decimal(1)));
    lines.setValue(u"famname", QStringLiteral("王小明"));
    EXPECT_TRUE(SlipRules::fillDependant(lines, *deps));
    EXPECT_EQ(lines.text(u"famidno"), QStringLiteral("A222222222"));
    EXPECT_EQ(lines.value(u"insubdate").toDate(), QDate(2023, 2, 1));
    lines.setValue(u"famname", QStringLiteral("王小明的"));   // a prefix of another name: no match
    lines.setValue(u"famidno", QStringLiteral("B999999999"));
    // 王小明的 begins with one stored name and is itself the beginning of the other, so a prefix match
    // in either direction would show up here.
    EXPECT_FALSE(SlipRules::fillDependant(lines, *deps));
    EXPECT_EQ(lines.text(u"famidno"), QStringLiteral("B999999999"));
    lines.setValue(u"famname", QStringLiteral("王小明的兒子"));
    EXPECT_TRUE(SlipRules::fillDependant(lines, *deps));
    EXPECT_EQ(lines.text(u"famidno"), QStringLiteral("A111111111"));
    // The name matches a dependant again, so only the cleared hchk can make the fill return false.
    lines.setValue(u"hchk", QVariant::fromValue(Decimal(0)));
    lines.setValue(u"famname", QStringLiteral("王小明"));
    EXPECT_FALSE(SlipRules::fillDependant(lines, *deps));
}

TEST_P(Slips, GridDateCellsTakeTheDateAsTypedAndABlankOneStaysBlank)
{
    // The date setting [31]: Taiwan-era years, or Gregorian year first.
    struct Case {
        const char *setting;
        datetext::Mode mode;
        const char *typed;
    } cases[] = {{"0", datetext::Mode::TaiwanEra, "0114.03.01"}, {"2", datetext::Mode::YearMonthDay, "2025/03/01"}};
    int n = 0;
    UiEnv ui;
    for (const Case &c : cases) {
        ui.flag(31, c.setting);
        ui.env.engine.dateMode = c.mode;
        SlipWindow *w = open(SlipKind::In);
        // The keys below go to QApplication::focusWidget(), which is null while no window of the
        // application is active.
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << ui.messages().join(u'|').toStdString();
        w->cmdmenu1->newbtn->click();
        QTableView *grid = w->xbrowse1->Grid1;
        grid->setFocus();   // entering the grid while adding gives the first line
        db::Cursor *lines = w->records()->item(0);
        ASSERT_EQ(lines->rowCount(), 1);
        lines->goTo(0);
        lines->setValue(u"salesno", QStringLiteral("E2"));
        lines->setValue(u"schk", QVariant::fromValue(Decimal(1)));
        // The birth date is tabbed through, the date of the line typed as shown
        // two cells on.
        const int fambdate = 8, ridate = 10;
        grid->setCurrentIndex(grid->model()->index(0, fambdate));
        grid->edit(grid->currentIndex());
        // The focus widget is asked for again at each key because a Tab closes one cell's editor
        // and moves on to the next: 8 to 9, then 9 to 10.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // If the grid's columns move, the test stops here instead of typing the date into another
        // cell.
        ASSERT_EQ(grid->currentIndex().column(), ridate);
        for (const char k : QByteArray(c.typed))
            QTest::keyClick(QApplication::focusWidget(), k);
        if (qEnvironmentVariableIsSet("QEVRA_SCREENSHOT_DIR") && c.mode == datetext::Mode::TaiwanEra)
            w->grab().save(qEnvironmentVariable("QEVRA_SCREENSHOT_DIR") + QStringLiteral("/win-riskin-date.png"));
        // Leaving the cell commits the typed text; the cell must then show it in the same form.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(grid->model()->index(0, ridate).data().toString().trimmed(), QString::fromLatin1(c.typed));
        ui.boxes.answer(button::No);
        w->saveSlip();
        // The numbers run on across the two windows, so the passes look for 000001 and 000002.
        ++n;
        const auto saved = db->query(QStringLiteral("SELECT fambdate, ridate FROM \"RIITEM\" WHERE tradeno = ?"),
                                     {QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'))});
        ASSERT_TRUE(saved && saved->rowCount() == 1) << c.typed;
        EXPECT_EQ(saved->value(0).toString().trimmed(), QString()) << "a blank date stays blank";
        EXPECT_EQ(saved->value(1).toString(), QStringLiteral("20250301")) << c.typed;
        w->release();
        // Deletions that are still pending are carried out now, before the next pass changes the
        // date setting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

// TEST_P bodies run only when their suite is instantiated; this line does it for both back ends.
QEVRA_UI_BOTH_BACKENDS(Slips);
