/*
 * Drives the windows for the labour, health and pension grade tables the way a clerk does, and
 * checks both the rows they show and the rows they store. A test opens a window on seeded tables,
 * clicks edit, types rates into the head, changes rows through the window's cursor or grid, and
 * saves or aborts. Amounts are computed when the grid's current cell leaves a column or when the
 * calculate button is clicked, so the order of cell moves matters. Saving tidies the rows and
 * copies the head's rates into them. The last tests print the windows' rows to PDF, unsaved ones
 * included.
 */
#include "database/cursor.h"
#include "insurance/gradetablerules.h"
#include "insurance/gradewindows.h"
#include "runtime/decimal.h"
#include "testsupport/refusewrite.h"
#include "ui/tests/uifixture.h"

#include <QTest>

using namespace qevra;
using namespace qevra::insurance;
using qevra::ui::test::UiEnv;

namespace {

// Builds decimals from text, so 0.025 is exact and no binary floating-point value comes in
// between.
Decimal D(const char *s) { return Decimal::fromString(QString::fromLatin1(s)); }
// Wraps the Decimal itself in the variant, so a numeric column is given a number and not a string.
QVariant V(const char *s) { return QVariant::fromValue(D(s)); }

// Fixture with the three tables and their views, which the windows need before they open. Its
// helpers stand for a clerk's actions and read back what reached the database.
class GradeWindows : public qevra::ui::test::StoreTest {
protected:
    void seed() override
    {
        tables({"LABOR", "HEALTH", "RETLAB"});
        views({"LABOR_V", "HEALTH_V", "RETLAB_V"});
        connectWindows();
    }
    // The window is created on the heap and each test ends by calling release() on it. The row
    // picks the menu entry: 1 with LaborWindow, 2 with HealthWindow, 3 with RetlabWindow.
    template <typename W>
    W *open(int row)
    {
        auto *w = new W;
        w->openWindow(ui::StdForms::OpenArgs::pair(5, row));
        return w;
    }
    // Stored rows in line order: field values joined by "/".
    QStringList stored(const char *table, const char *tag, QStringList fields)
    {
        QStringList out;
        auto c = db->selectTable(QString::fromLatin1(table), QString::fromLatin1(tag));
        // An unreadable table gives a marker text. An empty list would look the same as a table
        // without rows.
        if (!c)
            return {QStringLiteral("unreadable")};
        for (c->first(); !c->eof(); c->skip()) {
            QStringList v;
            for (const QString &f : fields) {
                // A Decimal keeps its scale in the text, so a rate reads "10.50" and not "10.5";
                // other values lose the padding around them. Expected strings have to be written
                // with the column's decimals.
                const QVariant x = c->value(f);
                v << (x.canConvert<Decimal>() && x.userType() == qMetaTypeId<Decimal>() ? x.value<Decimal>().toString()
                                                                                      : x.toString().trimmed());
            }
            out << v.join(u'/');
        }
        return out;
    }
    static void type(ui::GetKey *box, const char *text) { box->Text1->setText(QString::fromUtf8(text)); }
    // Moves the grid's current cell (1-based), as a clerk's Tab does.
    static void moveTo(ui::XBrowse *grid, int row, int column)
    {
        // The model counts from 0, the helper from 1. Changing the current index is what makes the
        // grid notice that a cell was left or entered, and the windows' calculations hang on that.
        grid->Grid1->setCurrentIndex(grid->model()->index(row - 1, column - 1));
    }
};

TEST_P(GradeWindows, LaborSharesRoundEachProductAndLeavingTheAmountComputesTheRow)
{
    UiEnv ui;
    LaborWindow *w = open<LaborWindow>(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    db::Cursor *v = w->view();
    ASSERT_TRUE(v);
    w->cmdmenu1->editbtn->click();
    // pcondflag is 3 while editing and 2 after a successful save; the tests use it to tell the two
    // modes apart.
    ASSERT_EQ(w->pcondflag(), 3);
    type(w->lrate, "10.50");
    type(w->wrate, "1.00");
    type(w->sefrate, "20");
    type(w->bossrate, "70");
    type(w->govrate, "10");
    type(w->jbrate, "0.210");
    type(w->pyrate, "0.025");
    w->xbrowse1->enterGrid();               // a blank row on the empty table
    ASSERT_EQ(v->rowCount(), 1);
    moveTo(w->xbrowse1, 1, 1);
    EXPECT_EQ(v->text(u"line_no"), QStringLiteral("0001"));   // provisional number
    // Writing through the cursor bypasses the cell editor and computes nothing by itself. The two
    // moves that follow make column 3 current and then leave it, and that triggers the
    // calculation.
    v->setValue(u"laboinsu", V("720"));
    moveTo(w->xbrowse1, 1, 3);
    moveTo(w->xbrowse1, 1, 4);              // leaving 投保金額
    v->goTo(0);
    EXPECT_EQ(Decimal::fromVariant(v->value(u"laboprice")), Decimal(16));   // 15 + 1, not 16.56 -> 17
    EXPECT_EQ(Decimal::fromVariant(v->value(u"comprice")), Decimal(60));    // 53 + 5 + 2 + 0
    EXPECT_EQ(Decimal::fromVariant(v->value(u"govprice")), Decimal(9));     // 8 + 1, not 8.28 -> 8
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("存檔完畢!")});
    // Reads the table and not the window: the row has its final number, and the rates typed into
    // the head are stored with it.
    EXPECT_EQ(stored("LABOR", "laborn", {"line_no", "laboinsu", "laboprice", "comprice", "govprice", "lrate", "jbrate"}),
              QStringList{QStringLiteral("0001/720/16/60/9/10.50/0.210")});
    EXPECT_EQ(w->pcondflag(), 2);
    w->release();
}

TEST_P(GradeWindows, LaborSaveDropsAmountZeroSortsRenumbersAndStampsTheHeadWithoutRecomputing)
{
    // The rows are stored out of order and without line numbers. gradeno repeats the amount, so
    // after the sort it shows whether whole rows moved together, as in 0001/264/G264. The premium
    // 5 is no real result and would change if anything recomputed it.
    for (const char *amount : {"303", "264", "288", "0"})
        insert("LABOR", {{"line_no", QString()}, {"laboinsu", V(amount)}, {"laboprice", V("5")},
                         {"gradeno", QStringLiteral("G%1").arg(QLatin1String(amount))}, {"lrate", V("10")}});
    UiEnv ui;
    LaborWindow *w = open<LaborWindow>(1);
    ASSERT_TRUE(w->view());
    EXPECT_EQ(w->lrate->value().trimmed(), QStringLiteral("10.00"));
    w->calcbtn->click();                    // view mode: nothing
    EXPECT_EQ(stored("LABOR", "laborn", {"laboprice"}).count(QStringLiteral("5")), 4);
    w->cmdmenu1->editbtn->click();
    type(w->lrate, "11.50");                // no 計算: the shares stay
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(stored("LABOR", "laborn", {"line_no", "laboinsu", "gradeno", "laboprice", "lrate"}),
              (QStringList{QStringLiteral("0001/264/G264/5/11.50"), QStringLiteral("0002/288/G288/5/11.50"),
                           QStringLiteral("0003/303/G303/5/11.50")}));
    w->release();
}

TEST_P(GradeWindows, LaborUndoReloadsTheStoredRatesSoALaterSaveKeepsThem)
{
    // The head takes its rates from the stored rows. If the abort left the typed 99 in the head,
    // the second edit and save would write it into the table.
    insert("LABOR", {{"line_no", "0001"}, {"laboinsu", V("720")}, {"lrate", V("10.50")}, {"wrate", V("1")}});
    UiEnv ui;
    LaborWindow *w = open<LaborWindow>(1);
    ASSERT_TRUE(w->view());
    w->cmdmenu1->editbtn->click();
    type(w->lrate, "99");
    w->cmdmenu1->abortbtn->click();
    EXPECT_EQ(w->lrate->value().trimmed(), QStringLiteral("10.50"));
    w->cmdmenu1->editbtn->click();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(stored("LABOR", "laborn", {"lrate", "wrate"}), QStringList{QStringLiteral("10.50/1.000")});
    w->release();
}

// A refused write keeps the clerk's rows (sorted as the save left them) for another try.
TEST_P(GradeWindows, AFailedSaveKeepsTheEditsAndTheStoredTable)
{
    insert("LABOR", {{"line_no", "0001"}, {"laboinsu", V("303")}});
    insert("LABOR", {{"line_no", "0002"}, {"laboinsu", V("264")}});
    // Only updates of LABOR are refused, so the window opens and edits normally and the failure
    // comes during the save.
    ASSERT_TRUE(db::test::refuseWrites(*db, QStringLiteral("labor_refuse"), QStringLiteral("LABOR"), {QStringLiteral("UPDATE")}));
    UiEnv ui;
    LaborWindow *w = open<LaborWindow>(1);
    db::Cursor *v = w->view();
    ASSERT_TRUE(v);
    w->cmdmenu1->editbtn->click();
    type(w->lrate, "12");
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("存檔不成功!請重存!")});
    EXPECT_EQ(stored("LABOR", "laborn", {"line_no", "laboinsu", "lrate"}),
              (QStringList{QStringLiteral("0001/303/0.00"), QStringLiteral("0002/264/0.00")}));
    ASSERT_EQ(v->rowCount(), 2);
    v->goTo(0);
    EXPECT_EQ(Decimal::fromVariant(v->value(u"laboinsu")), Decimal(264));
    EXPECT_EQ(w->lrate->value().trimmed(), QStringLiteral("12.00"));   // the typed rate, as stamped into the rows
    // The window stays in edit mode, so the clerk can press save again without repeating the work.
    EXPECT_EQ(w->pcondflag(), 3);
    w->release();
}

TEST_P(GradeWindows, HealthBatchComputesPremiumsWithTheAllowanceAndTheAverageDependants)
{
    // Three rows for three outcomes: a plain grade, the same grade with an allowance of 10 for
    // each person, and an amount of zero that the save drops. One person at 900 pays 13.959,
    // rounded to 14, or 4 after the allowance.
    insert("HEALTH", {{"line_no", "0001"}, {"healinsu", V("900")}});
    insert("HEALTH", {{"line_no", "0002"}, {"healinsu", V("900")}, {"govallow", V("10")}});
    insert("HEALTH", {{"line_no", "0003"}, {"healinsu", V("0")}, {"hcost", V("7")}});
    UiEnv ui;
    HealthWindow *w = open<HealthWindow>(2);
    ASSERT_TRUE(w->view());
    w->cmdmenu1->editbtn->click();
    type(w->hrate, "5.17");
    type(w->sefrate, "30");
    type(w->bossrate, "60");
    type(w->hfamrate, "0.56");
    // A government share of 40 is stored with the rows but changes neither result: the insured
    // pays by the 30 and the employer by the 60, which with 0.56 average dependants gives 43.552,
    // so 44.
    type(w->govrate, "40");
    w->calcbtn->click();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("存檔完畢!")});
    EXPECT_EQ(stored("HEALTH", "healthn",
                     {"line_no", "hcost", "hcost1", "hcost2", "hcost3", "hcost4", "hcost5", "comcost", "hrate", "govrate"}),
              (QStringList{QStringLiteral("0001/14/28/42/56/70/84/44/5.17/40.00"),
                           QStringLiteral("0002/4/8/12/16/20/24/44/5.17/40.00")}));
    w->release();
}

TEST_P(GradeWindows, RetlabSortsByLowerBoundKeepsGradesAndDropsRowsWithoutBounds)
{
    UiEnv ui;
    RetlabWindow *w = open<RetlabWindow>(3);
    db::Cursor *v = w->view();
    ASSERT_TRUE(v);
    w->cmdmenu1->editbtn->click();
    // Lower bound, upper bound and grade number, out of order on purpose. The row 0 to 150 has one
    // bound and must survive; 0 to 0 has none and must go.
    const char *bands[][3] = {{"311", "450", "3"}, {"1", "150", "1"}, {"151", "310", "2"}, {"0", "150", "9"}, {"0", "0", "8"}};
    for (const auto &b : bands) {
        w->xbrowse1->appendLine();
        v->setValue(u"paydown", V(b[0]));
        v->setValue(u"payup", V(b[1]));
        v->setValue(u"gitem", V(b[2]));
        // Each row gets the same line number, so the numbers 1 to 4 after the save can come from
        // nothing but renumbering.
        v->setValue(u"line_no", V("7"));
    }
    // Leaving 上限工資 proposes the contribution wage; a typed one stays.
    moveTo(w->xbrowse1, 2, 5);
    // Leaving column 5 of the second row, the band 1 to 150, proposes its upper bound 150 as
    // contribution wage. The 180 set afterwards has to reach the table. The other rows never had
    // that cell left and keep 0.
    moveTo(w->xbrowse1, 2, 6);
    v->goTo(1);
    EXPECT_EQ(Decimal::fromVariant(v->value(u"retlabor")), Decimal(150));
    v->setValue(u"retlabor", V("180"));
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(stored("RETLAB", "retlabn", {"line_no", "paydown", "payup", "gitem", "retlabor"}),
              (QStringList{QStringLiteral("1.0/0/150/9/0"), QStringLiteral("2.0/1/150/1/180"),
                           QStringLiteral("3.0/151/310/2/0"), QStringLiteral("4.0/311/450/3/0")}));
    w->release();
}

// The current cell goes to column 2 first, so that the move to column 1 is a real entry into the
// line number. In the fourth row both the line and the grade become 4.
TEST_P(GradeWindows, RetlabEnteringALineNumberOfZeroNumbersLineAndGrade)
{
    UiEnv ui;
    RetlabWindow *w = open<RetlabWindow>(3);
    db::Cursor *v = w->view();
    ASSERT_TRUE(v);
    w->cmdmenu1->editbtn->click();
    for (int i = 0; i < 4; ++i)
        w->xbrowse1->appendLine();
    moveTo(w->xbrowse1, 4, 2);
    moveTo(w->xbrowse1, 4, 1);
    v->goTo(3);
    EXPECT_EQ(Decimal::fromVariant(v->value(u"line_no")), Decimal(4));
    EXPECT_EQ(Decimal::fromVariant(v->value(u"gitem")), Decimal(4));
    w->release();
}

TEST(GradeTableRules, TheSortIsStableAndEqualAmountsKeepTheirOrder)
{
    // This test calls the save preparation directly on a cursor built by hand, with no window or
    // database. The cursor therefore has to bring the amount, line and grade columns as well as
    // the date and rate columns of the labour table.
    db::Column amount{QStringLiteral("laboinsu"), db::FieldType::Numeric, 9, 0};
    db::Column line{QStringLiteral("line_no"), db::FieldType::Character, 4, 0};
    db::Column grade{QStringLiteral("gradeno"), db::FieldType::Character, 4, 0};
    QList<db::Column> cols{line, grade, amount, {QStringLiteral("datadate"), db::FieldType::Date, 8, 0}};
    for (const char *f : {"lrate", "sefrate", "bossrate", "govrate", "jbrate", "pyrate", "wrate"})
        cols << db::Column{QString::fromLatin1(f), db::FieldType::Numeric, 6, 2};
    db::Cursor c(cols);
    c.buffering = db::Buffering::Table;
    // B and C share the amount 300 and must stay in that order after the sort, and Z with amount 0
    // is dropped. Joining line number and grade letter shows order and numbering in one string:
    // 0001D, 0002A, 0003B, 0004C.
    const char *rows[][2] = {{"B", "300"}, {"A", "200"}, {"C", "300"}, {"Z", "0"}, {"D", "100"}};
    for (const auto &r : rows) {
        c.appendBlank();
        c.setValue(u"gradeno", QString::fromLatin1(r[0]));
        c.setValue(u"laboinsu", V(r[1]));
    }
    prepareLaborSave(c, {QDate(2026, 1, 1), {}});
    QStringList got;
    for (c.first(); !c.eof(); c.skip())
        got << c.text(u"line_no") + c.text(u"gradeno");
    EXPECT_EQ(got, (QStringList{QStringLiteral("0001D"), QStringLiteral("0002A"), QStringLiteral("0003B"),
                                QStringLiteral("0004C")}));
}

} // namespace

// GoogleTest expands the parameters when the run starts, so the TEST_P cases further down in this
// file are covered too.
QEVRA_UI_BOTH_BACKENDS(GradeWindows);

#include "insurance/gradeprints.h"
#include "output/xreport.h"
#include "testsupport/pdftext.h"
#include "testsupport/testenv.h"

#include <QFileInfo>
#include <optional>

namespace {

// The print takes the grid's unsaved rows in grid order and the first row's
// rates, and its built-in layout renders them.
TEST_P(GradeWindows, LaborPrintRunsOverTheUnsavedRowsWithTheFirstRowsRates)
{
    // The two rows carry different rates, 11.5 and 9, so the printed rate shows which row it came
    // from.
    insert("LABOR", {{"line_no", "0001"}, {"laboinsu", V("26400")}, {"lrate", V("11.5")}, {"laboprice", V("607")}});
    insert("LABOR", {{"line_no", "0002"}, {"laboinsu", V("27600")}, {"lrate", V("9")}, {"laboprice", V("635")}});
    UiEnv ui;
    LaborWindow *w = open<LaborWindow>(1);
    db::Cursor *v = w->view();
    ASSERT_TRUE(v);
    w->cmdmenu1->editbtn->click();
    // This third row exists in the window's cursor alone. Finding 28800 as the third printed row
    // proves that the print did not read the table again.
    w->xbrowse1->appendLine();
    v->setValue(u"laboinsu", V("28800"));
    v->setValue(u"line_no", QStringLiteral("0003"));
    GradePrintWindow p(laborPrint(), w);
    const output::ReportPlan plan = p.plan();
    ASSERT_EQ(plan.count, 1);
    output::ReportRun run = plan.make(0);
    EXPECT_EQ(run.layout, QStringLiteral("rplabor"));
    ASSERT_EQ(run.rows->rowCount(), 3);
    EXPECT_EQ(Decimal::fromVariant(run.rows->value(2, QStringLiteral("laboinsu"))), Decimal(28800));
    EXPECT_EQ(Decimal::fromVariant(run.values.value(QStringLiteral("nLrate"))), D("11.5"));
    // The print window is never shown, so isVisible() would be false for any button. isVisibleTo()
    // asks whether the button would appear if the window did.
    EXPECT_FALSE(p.printBar()->button(QStringLiteral("prgsetbtn"))->isVisibleTo(&p));

    // Fresh, empty directories hold no layout of their own, so the driver has to fall back on the
    // built-in one.
    output::ReportDriver driver(output::defaultReportServices({qevra::test::freshDir()}, QString(), qevra::test::freshDir()));
    const QString pdf = qevra::test::freshDir() + QStringLiteral("/rplabor.pdf");
    run.values.insert(QStringLiteral("nTotpage"), 1);
    ASSERT_TRUE(driver.bz_rpt2pdf(QString(), run.layout, pdf, *run.rows, run.values));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // The text is optional: where none can be extracted from the PDF, the size check above has to
    // do.
    if (const std::optional<QString> text = qevra::test::pdfText(pdf)) {
        const QString &out = *text;
        EXPECT_TRUE(out.contains(QStringLiteral("勞工保險費率表")));
        EXPECT_TRUE(out.contains(QStringLiteral("28,800")));
        EXPECT_TRUE(out.contains(QStringLiteral("11.50"))) << out.toStdString();
    }
    w->release();
}

// Each print's built-in layout renders its window's rows with the values it hands over.
TEST_P(GradeWindows, TheBuiltInLayoutsOfTheThreePrintsRender)
{
    insert("LABOR", {{"line_no", "0001"}, {"laboinsu", V("26400")}});
    insert("HEALTH", {{"line_no", "0001"}, {"healinsu", V("26400")}});
    insert("RETLAB", {{"line_no", V("1")}, {"paydown", V("1")}, {"payup", V("1500")}, {"rem", QStringLiteral("備註")}});
    UiEnv ui;
    // Each window is paired with the print that belongs to it. The windows are all open before the
    // loop starts, and each is released at the end of its own round.
    const QList<std::pair<ui::StdForms *, GradePrint>> prints{
        {open<LaborWindow>(1), laborPrint()}, {open<HealthWindow>(2), healthPrint()}, {open<RetlabWindow>(3), retlabPrint()}};
    for (const auto &[w, print] : prints) {
        GradePrintWindow p(print, w);
        output::ReportRun run = p.plan().make(0);
        run.values.insert(QStringLiteral("nTotpage"), 1);
        output::ReportDriver driver(output::defaultReportServices({qevra::test::freshDir()}, QString(), qevra::test::freshDir()));
        const QString pdf = qevra::test::freshDir() + u'/' + print.layout + QStringLiteral(".pdf");
        // Collects message boxes while the report runs, and each one becomes a failure with its
        // text. A layout that complains but still writes a PDF would otherwise pass.
        ScopedScriptedMessages boxes;
        EXPECT_TRUE(driver.bz_rpt2pdf(QString(), run.layout, pdf, *run.rows, run.values)) << print.layout.toStdString();
        for (const auto &m : boxes.shown())
            ADD_FAILURE() << print.layout.toStdString() << ": " << m.message.toStdString();
        w->release();
    }
}

} // namespace
