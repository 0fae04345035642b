/*
 * Runs the report driver through xReport2, the older xReport and bz_rpt2pdf, and checks what
 * reaches the printer, the preview, the script host and the message boxes. DriverFixture makes a
 * fresh installation on disk and gives the driver services that record a call instead of carrying
 * it out. A test that needs another service copies the fixture's services, swaps that one and
 * builds a new driver, so the rest still lands in the recorders. The caller's variables go in by
 * reference and nTotpage may come back changed, so it is set anew before a run that depends on it.
 */
#include "fixtures.h"
#include "output/samples.h"
#include "output/xlsxexport.h"
#include "test_xlsxread.h"
#include "output/xreport.h"
#include "runtime/cp950.h"
#include "database/cursor.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"

#include <QPrinterInfo>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::output;

namespace {

// One call of the print service: the range as the driver passed it on, the page count of the whole
// report and the texts of its first page. A range of 0 to 0 means all pages.
struct PrintCall {
    int first, last, pages;
    QString firstPage;
};

// An installation with the three-page layout, a prg folder and a temporary folder,
// and a driver whose output goes to recorders.
struct DriverFixture {
    // prg and temp are built from home, so home has to be declared before them: members are
    // initialised in the order of declaration.
    QString home = qevra::test::freshDir();
    QString prg = home + QStringLiteral("/prg");
    QString temp = home + QStringLiteral("/tmp");
    QHash<int, QString> marks;
    QList<PrintCall> printed;
    QStringList previewed, scriptsRun, chosen, opened;
    // Empty is the answer of a user who cancels the file choice.
    QString exportTarget;
    RowList rows = fx::threePageRows();
    std::unique_ptr<ReportDriver> driver;

    DriverFixture()
    {
        fx::writeFile(home + QStringLiteral("/rpt/three.json"), fx::threePageLayoutJson());
        fx::writeFile(home + QStringLiteral("/rpt/qsample.json"), sampleLayoutJson());
        QDir().mkpath(prg);
        QDir().mkpath(temp);
        ReportServices s;
        s.searchPath = {home};
        s.prgFolder = prg;
        s.tempFolder = temp;
        // A setting that is not in marks reads as zeros of the length asked for. The lambdas hold
        // this, so marks can be changed after the driver is built, and the fixture has to outlive
        // each driver made from its services.
        s.getmark = [this](int pos, int len) { return marks.value(pos, QString(len, u'0')); };
        s.print = [this](const DisplayList &l, int f, int t) {
            printed.append({f, t, l.pageCount(), fx::pageText(l, 0)});
            return l.pageCount();
        };
        s.preview = [this](const DisplayList &l, const QString &name, bool convert) {
            // The flag goes in as 0 or 1: a plain preview of the three pages is noted as
            // three:0:3.
            previewed << QStringLiteral("%1:%2:%3").arg(name).arg(convert).arg(l.pageCount());
        };
        s.runScript = [this](const QString &file, const RowSource &r, QVariantHash &, const ScriptRoutines &) {
            // Notes the script and the number of rows it was given, ex_psalbk.js:11 for the
            // fixture's rows, and runs nothing.
            scriptsRun << QStringLiteral("%1:%2").arg(QFileInfo(file).fileName()).arg(r.rowCount());
            return true;
        };
        s.chooseExportFile = [this](const QString &suggested) {
            chosen << suggested;
            return exportTarget;
        };
        s.openSpreadsheet = [this](const QString &file) { opened << file; };
        driver = std::make_unique<ReportDriver>(s);
    }
    QStringList tempFiles() const { return QDir(temp).entryList(QDir::Files | QDir::NoDotAndDotDot); }
};

// Each entry is the kind letter of the box followed by its text, so a W at the front is a warning.
QStringList messages(const ScriptedMessages &m) { return m.said(); }

} // namespace

TEST(Driver, TotalPageCountingRules)
{
    const QVariant undefined;
    // With setting 112 at 0, a positive count and -3 stay as they came, while 0, -1, -2 and a text
    // are replaced by the counted 3. At 1 or 2 the count is made even for -3 or 25. An undefined
    // variable is counted too, but is not left behind in vars.
    const struct { QVariant entry; const char *m112; int after; bool removed; } cases[] = {
        {0, "0", 3, false},   {-1, "0", 3, false},  {-2, "0", 3, false},  {-3, "0", -3, false},
        {25, "0", 25, false}, {-3, "1", 3, false},  {25, "2", 3, false},  {-1, "1", 3, false},
        {QStringLiteral("x"), "0", 3, false},       {undefined, "0", 3, true},
    };
    for (const auto &c : cases) {
        DriverFixture f;
        f.marks[112] = QString::fromLatin1(c.m112);
        QVariantHash vars;
        // The undefined case leaves the variable out altogether instead of storing an invalid
        // value.
        if (c.entry.isValid())
            vars.insert(QStringLiteral("nTotpage"), c.entry);
        ScopedScriptedMessages boxes;
        f.driver->xReport2(mode::Print, QStringLiteral("THREE"), 0, 0, QString(), f.rows, vars);
        const std::string what = c.entry.toString().toStdString() + " / 112=" + c.m112;
        // The header prints the variable itself: where -3 is kept, page 1 reads P1/-3, and where
        // 25 is kept, P1/25.
        ASSERT_EQ(f.printed.size(), 1) << what;
        // The layout prints the count the driver made.
        EXPECT_TRUE(f.printed[0].firstPage.startsWith(QStringLiteral("P1/%1|").arg(c.after))) << what;
        if (c.removed)
            EXPECT_FALSE(vars.contains(QStringLiteral("nTotpage"))) << what;
        else
            EXPECT_EQ(vars.value(QStringLiteral("nTotpage")).toInt(), c.after) << what;
        EXPECT_TRUE(f.tempFiles().isEmpty()) << what << " left " << f.tempFiles().join(u' ').toStdString();
        EXPECT_EQ(messages(boxes), QStringList{QStringLiteral("C報表資料整理中,請稍後!....")}) << what;
    }
}

TEST(Driver, ModesAndPageRanges)
{
    DriverFixture f;
    // The first run counts and leaves 3 here; the later ones find a positive count and take it
    // over.
    QVariantHash vars = {{QStringLiteral("nTotpage"), -1}};
    ScopedScriptedMessages boxes;
    // A first page of 0 asks for the whole report, so the 7 is dropped. 3 to 7 goes through
    // although there are three pages: cutting the range to the report is left to the print
    // service.
    f.driver->xReport2(1, QStringLiteral("three"), 0, 7, QString(), f.rows, vars);
    f.driver->xReport2(1, QStringLiteral("three"), 3, 7, QString(), f.rows, vars);
    f.driver->xReport2(1, QStringLiteral("three"), 9, 3, QString(), f.rows, vars);
    ASSERT_EQ(f.printed.size(), 3);
    EXPECT_EQ(f.printed[0].first, 0);   // all pages
    EXPECT_EQ(f.printed[0].last, 0);
    EXPECT_EQ(f.printed[1].first, 3);
    EXPECT_EQ(f.printed[1].last, 7);
    EXPECT_EQ(f.printed[2].first, 9);   // handed on unchanged
    EXPECT_EQ(f.printed[2].last, 3);
    f.driver->xReport2(2, QStringLiteral("three"), 0, 0, QString(), f.rows, vars);
    f.driver->xReport2(3, QStringLiteral("three"), 0, 0, QString(), f.rows, vars);
    EXPECT_EQ(f.previewed, (QStringList{QStringLiteral("three:0:3"), QStringLiteral("three:1:3")}));
    const qsizetype shown = boxes.shown().size();
    // 6 is missing from the list because it exports. These four are to do nothing, not even show
    // the status text, which is why the boxes are counted beforehand.
    for (int m : {0, 4, 5, 7})
        f.driver->xReport2(m, QStringLiteral("three"), 0, 0, QStringLiteral("ex_x"), f.rows, vars);
    EXPECT_EQ(boxes.shown().size(), shown);
    EXPECT_EQ(f.printed.size(), 3);
    EXPECT_EQ(f.previewed.size(), 2);
    EXPECT_TRUE(f.scriptsRun.isEmpty());
}

TEST(Driver, PrintPagesTakesTheReportPageByPageOnceTheCountFoundItSound)
{
    DriverFixture f;
    struct Got {
        int first, last;
        QStringList pages;   // "number:first text of the page"
        int held = 0;        // pages the render held while handing one over
        int finished = 0;
    };
    QList<Got> got;
    ReportServices s = f.driver->services();
    s.printPages = [&got](int first, int last) -> std::unique_ptr<PageOutput> {
        struct Out final : PageOutput {
            // Refers to the list and not to one record, since a later append may move the records
            // in memory.
            QList<Got> &got;
            explicit Out(QList<Got> &g) : got(g) {}
            bool page(const DisplayList &report, int number, const DisplayPage &page) override
            {
                // Wrapped in a list of its own so that pageText can read it; section then keeps
                // the first text, the page header.
                DisplayList one;
                one.pages = {page};
                got.last().pages << QStringLiteral("%1:%2").arg(number).arg(fx::pageText(one, 0).section(u'|', 0, 0));
                // The list of the render is expected to stay at 0 pages: a page is handed over on
                // its own and not kept, so the memory needed does not grow with the report.
                got.last().held = qMax(got.last().held, int(report.pages.size()));
                return true;
            }
            int finish() override { return ++got.last().finished; }
        };
        got.append({first, last, {}, 0, 0});
        return std::make_unique<Out>(got);
    };
    f.driver = std::make_unique<ReportDriver>(s);
    ScopedScriptedMessages boxes;
    QVariantHash vars = {{QStringLiteral("nTotpage"), -1}};
    f.driver->xReport2(1, QStringLiteral("three"), 0, 0, QString(), f.rows, vars);
    EXPECT_EQ(vars.value(QStringLiteral("nTotpage")).toInt(), 3);
    // The run before left 3, which would count as given and send the report to print instead.
    vars.insert(QStringLiteral("nTotpage"), -1);
    f.driver->xReport2(1, QStringLiteral("three"), 2, 3, QString(), f.rows, vars);
    ASSERT_EQ(got.size(), 2);
    // Page 1 already shows the total of 3, so the count was made before the first page went out.
    EXPECT_EQ(got[0].pages, (QStringList{u"1:P1/3"_qs, u"2:P2/3"_qs, u"3:P3/3"_qs}));
    EXPECT_EQ(got[0].held, 0);
    EXPECT_EQ(got[0].finished, 1);
    EXPECT_EQ(got[1].first, 2);   // the output keeps to its range
    EXPECT_EQ(got[1].last, 3);
    EXPECT_TRUE(f.printed.isEmpty());
    // No count asked (nTotpage given): the report is laid out whole for `print`.
    vars.insert(QStringLiteral("nTotpage"), 25);
    f.driver->xReport2(1, QStringLiteral("three"), 0, 0, QString(), f.rows, vars);
    ASSERT_EQ(f.printed.size(), 1);
    EXPECT_EQ(f.printed[0].pages, 3);
    // A faulty layout prints nothing and says why, as before.
    fx::writeFile(f.home + QStringLiteral("/rpt/bad.json"),
                  R"({"format":"qevra-report-layout","version":1,"bands":{"detail":{"height":5,"elements":[
                     {"type":"field","expr":"nosuchfield","w":10,"h":5}]}}})");
    QVariantHash none;
    // The unknown field is noticed before an output is asked for, so got keeps its 2 records.
    f.driver->xReport2(1, QStringLiteral("bad"), 0, 0, QString(), f.rows, none);
    EXPECT_EQ(got.size(), 2);
    EXPECT_EQ(f.printed.size(), 1);
    EXPECT_TRUE(messages(boxes).last().startsWith(QStringLiteral("W報表格式運算式有誤:")));
    // Without the right to print, no output is asked for.
    {
        const ScopedOutputRights rights({false, true});
        // The assignment sets the count back to -1 and passes vars itself, so with the right to
        // print this run would go page by page.
        f.driver->xReport2(1, QStringLiteral("three"), 0, 0, QString(), f.rows, vars = {{QStringLiteral("nTotpage"), -1}});
    }
    EXPECT_EQ(got.size(), 2);
    EXPECT_EQ(f.printed.size(), 1);
}

// A report whose pages read no page count is laid out once, its rows read
// once from the first, each page printed as it comes; a fault found on a
// later page drops what was printed, and the count is given at the end.
TEST(Driver, AReportWithoutAPageCountIsLaidOutOnce)
{
    DriverFixture f;
    QByteArray plain = fx::threePageLayoutJson();
    // Matches the header expression in fixtures.h by its exact text. Were that expression changed,
    // replace would find nothing and the layout would still read the count.
    plain.replace("+ '/' + ALLTRIM(STR(nTotpage))", "");
    fx::writeFile(f.home + QStringLiteral("/rpt/plain.json"), plain);
    // The rows, counting how often they are read again from an earlier row.
    struct Rows final : RowSource {
        RowList rows = fx::threePageRows();
        // mutable, since value() is const in the interface but has to note the row it was asked
        // for.
        mutable int last = -1, rewinds = 0;
        QStringList fieldNames() const override { return rows.fieldNames(); }
        int rowCount() const override { return rows.rowCount(); }
        QVariant value(int row, const QString &field) const override
        {
            // A step back of one row is not counted: after row 5, reading row 4 adds nothing and
            // reading row 3 adds 1.
            rewinds += row < last - 1 ? 1 : 0;
            last = row;
            return rows.value(row, field);
        }
    };
    struct Got {
        QStringList pages;
        int finished = 0, abandoned = 0;
    };
    QList<Got> got;
    ReportServices s = f.driver->services();
    s.printPages = [&got](int, int) -> std::unique_ptr<PageOutput> {
        struct Out final : PageOutput {
            QList<Got> &got;
            explicit Out(QList<Got> &g) : got(g) {}
            bool page(const DisplayList &, int number, const DisplayPage &page) override
            {
                DisplayList one;
                one.pages = {page};
                got.last().pages << QStringLiteral("%1:%2").arg(number).arg(fx::pageText(one, 0).section(u'|', 0, 0));
                return true;
            }
            int finish() override { return ++got.last().finished; }
            void abandon() override { ++got.last().abandoned; }
        };
        got.append(Got());
        return std::make_unique<Out>(got);
    };
    f.driver = std::make_unique<ReportDriver>(s);
    ScopedScriptedMessages boxes;
    Rows rows;
    QVariantHash vars = {{QStringLiteral("nTotpage"), -1}};
    f.driver->xReport2(1, QStringLiteral("plain"), 0, 0, QString(), rows, vars);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].pages, (QStringList{u"1:P1"_qs, u"2:P2"_qs, u"3:P3"_qs}));
    EXPECT_EQ(got[0].finished, 1);
    // A second pass would go back from row 10 to row 0 and be counted.
    EXPECT_EQ(rows.rewinds, 0);
    EXPECT_EQ(vars.value(QStringLiteral("nTotpage")).toInt(), 3);
    // The last group's name a number: its footer's expression fails on the last page.
    rows.rows = RowList(rows.rows.fieldNames());
    const RowList three = fx::threePageRows();
    for (int i = 0; i < three.rowCount(); ++i) {
        QVariantList v = three.row(i);
        // Group C alone gets the number. Its footer falls on page 3, after pages 1 and 2 have been
        // filled with good rows, and there joining 'sum ' to 3 fails.
        if (v[0] == u"C"_qs)
            v[0] = 3;
        rows.rows.append(v);
    }
    // Back to the start value, or row 0 of the new run would count as a rewind after row 10.
    rows.last = -1;
    f.driver->xReport2(1, QStringLiteral("plain"), 0, 0, QString(), rows, vars = {{QStringLiteral("nTotpage"), -1}});
    ASSERT_EQ(got.size(), 2);
    EXPECT_FALSE(got[1].pages.isEmpty());
    // A report that breaks off ends in abandon and not in finish, so the output can tell a whole
    // print from one to be dropped.
    EXPECT_EQ(got[1].abandoned, 1);
    EXPECT_EQ(got[1].finished, 0);
    EXPECT_TRUE(messages(boxes).last().startsWith(QStringLiteral("W報表格式運算式有誤:"))) << messages(boxes).last().toStdString();
    EXPECT_TRUE(f.printed.isEmpty());
}

TEST(Driver, MissingLayoutAndBadExpressionAreReported)
{
    DriverFixture f;
    fx::writeFile(f.home + QStringLiteral("/rpt/bad.json"),
                  R"({"format":"qevra-report-layout","version":1,"bands":{"detail":{"height":5,"elements":[
                     {"type":"field","expr":"nosuchfield","w":10,"h":5}]}}})");
    fx::writeFile(f.home + QStringLiteral("/rpt/broken.json"), "{");
    QVariantHash vars;
    ScopedScriptedMessages boxes;
    f.driver->xReport2(1, QStringLiteral("nosuch"), 0, 0, QString(), f.rows, vars);
    f.driver->xReport2(1, QStringLiteral("bad"), 0, 0, QString(), f.rows, vars);
    f.driver->xReport2(1, QStringLiteral("broken"), 0, 0, QString(), f.rows, vars);
    EXPECT_TRUE(f.printed.isEmpty());
    const QStringList m = messages(boxes);
    // Two boxes a run, the status text and then the warning, so the warnings stand at 1, 3 and 5.
    ASSERT_EQ(m.size(), 6);
    EXPECT_EQ(m[1], QStringLiteral("W報表格式檔不存在:nosuch"));
    EXPECT_TRUE(m[3].startsWith(QStringLiteral("W報表格式運算式有誤:")) && m[3].contains(QStringLiteral("nosuchfield")))
        << m[3].toStdString();
    EXPECT_TRUE(m[5].startsWith(QStringLiteral("W報表格式檔有誤:"))) << m[5].toStdString();
}

TEST(Driver, ExportWithoutScriptAsksThenCopiesTheTemplate)
{
    DriverFixture f;
    fx::writeFile(f.prg + QStringLiteral("/stdrptexport.js"), "// export\n");
    fx::writeFile(f.prg + QStringLiteral("/stdrptexport.fxp"), "compiled");
    QVariantHash vars;
    {
        ScopedScriptedMessages boxes;
        // No to exporting the raw data, then Yes to making a script from the template.
        boxes.answer(button::No);
        boxes.answer(button::Yes);
        // Mode 6 exports. The script's name comes with blanks around it, which are gone in the
        // messages and in the file names.
        f.driver->xReport2(6, QString(), 0, 0, QStringLiteral(" ex_psalbk "), f.rows, vars);
        EXPECT_EQ(messages(boxes),
                  (QStringList{QStringLiteral("Y匯出格式檔未製作,檔名:ex_psalbk  !以原始資料匯出EXCEL"),
                               QStringLiteral("Y自動產生匯出格式檔:ex_psalbk"),
                               QStringLiteral("S自生匯出格式檔:prg\\ex_psalbk.* 已完成,修改格式請至調整功能修改")}));
    }
    // the site's own template is kept and copied as it is
    EXPECT_EQ(fx::readFile(f.prg + QStringLiteral("/stdrptexport.js")), QByteArray("// export\n"));
    EXPECT_EQ(fx::readFile(f.prg + QStringLiteral("/ex_psalbk.js")), QByteArray("// export\n"));
    EXPECT_EQ(fx::readFile(f.prg + QStringLiteral("/ex_psalbk.fxp")), QByteArray("compiled"));
    // The template's two files and their two copies: the .js and the .fxp are copied alike.
    EXPECT_EQ(QDir(f.prg).entryList(QDir::Files).size(), 4);
    EXPECT_TRUE(f.chosen.isEmpty());   // nothing exported on that press
    EXPECT_TRUE(f.scriptsRun.isEmpty());
    {
        ScopedScriptedMessages boxes;
        // Capitals find the file made in lower case, and now that it exists the driver goes
        // straight to the script.
        f.driver->xReport2(6, QString(), 0, 0, QStringLiteral("EX_PSALBK"), f.rows, vars);
        EXPECT_TRUE(boxes.shown().isEmpty());   // no status text, no questions
    }
    ASSERT_EQ(f.scriptsRun.size(), 1);
    EXPECT_TRUE(f.scriptsRun[0].startsWith(QStringLiteral("ex_psalbk.js")));
    EXPECT_TRUE(f.scriptsRun[0].endsWith(QStringLiteral(":11")));
    EXPECT_TRUE(f.printed.isEmpty());
}

TEST(Driver, ExportQuestionsNoNoAndAnUnwritablePrgFolder)
{
    DriverFixture f;
    QVariantHash vars;
    {
        ScopedScriptedMessages boxes;
        boxes.answer(button::No);
        boxes.answer(button::No);
        f.driver->xReport2(6, QString(), 0, 0, QStringLiteral("ex_pdept"), f.rows, vars);
        EXPECT_EQ(boxes.shown().size(), 2);
    }
    EXPECT_TRUE(QDir(f.prg).entryList(QDir::Files).isEmpty());
    ReportServices s = f.driver->services();
    // A folder that does not exist makes the copy fail. The driver warns in a third box and does
    // not create the folder.
    s.prgFolder = f.home + QStringLiteral("/noprg");
    ReportDriver driver(s);
    {
        ScopedScriptedMessages boxes;
        boxes.answer(button::No);
        boxes.answer(button::Yes);
        driver.xReport2(6, QString(), 0, 0, QStringLiteral("ex_pdept"), f.rows, vars);
        ASSERT_EQ(boxes.shown().size(), 3);
        EXPECT_EQ(boxes.shown()[2].kind, u'W');
        EXPECT_TRUE(boxes.shown()[2].message.startsWith(QStringLiteral("無法寫入檔案:")));
    }
    EXPECT_FALSE(QFileInfo::exists(f.home + QStringLiteral("/noprg")));
}

TEST(Driver, DefaultExportScriptOnAFreshInstallationExportsTheWorkTable)
{
    DriverFixture f;
    ReportServices s = f.driver->services();
    // The script service is the one the program uses; the file choice and the opening still go to
    // the recorders.
    s.runScript = defaultReportServices({f.home}, f.prg, f.temp).runScript;
    ReportDriver driver(s);
    QVariantHash vars;
    {
        ScopedScriptedMessages boxes;
        boxes.answer(button::No);
        boxes.answer(button::Yes);
        driver.xReport2(6, QString(), 0, 0, QStringLiteral("ex_pdept"), f.rows, vars);
        EXPECT_EQ(messages(boxes),
                  (QStringList{QStringLiteral("Y匯出格式檔未製作,檔名:ex_pdept  !以原始資料匯出EXCEL"),
                               QStringLiteral("Y自動產生匯出格式檔:ex_pdept"),
                               QStringLiteral("S自生匯出格式檔:prg\\ex_pdept.* 已完成,修改格式請至調整功能修改")}));
    }
    // The template was missing, so the driver writes its built-in one as well as the copy, and
    // both hold the same bytes.
    EXPECT_EQ(QDir(f.prg).entryList(QDir::Files),
              (QStringList{QStringLiteral("ex_pdept.js"), QStringLiteral("stdrptexport.js")}));
    EXPECT_EQ(fx::readFile(f.prg + QStringLiteral("/stdrptexport.js")), defaultExportScript());
    EXPECT_EQ(fx::readFile(f.prg + QStringLiteral("/ex_pdept.js")), defaultExportScript());
    EXPECT_TRUE(f.chosen.isEmpty());

    // The next press runs the copy, which exports the work table once.
    if (!xlsxAvailable())
        GTEST_SKIP() << "built without libxlsxwriter";
    f.exportTarget = f.home + QStringLiteral("/out/pdept.xlsx");
    QDir().mkpath(f.home + QStringLiteral("/out"));
    ScopedScriptedMessages boxes;
    driver.xReport2(6, QString(), 0, 0, QStringLiteral("ex_pdept"), f.rows, vars);
    EXPECT_TRUE(boxes.shown().isEmpty()) << messages(boxes).join(u'|').toStdString();
    ASSERT_EQ(f.chosen.size(), 1);
    EXPECT_TRUE(f.chosen[0].endsWith(QStringLiteral("pdept.xlsx")));
    ASSERT_EQ(f.opened, QStringList{f.exportTarget});
    const xr::XSheet sheet = xr::readXlsx(f.exportTarget);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.text(QStringLiteral("A1")), QStringLiteral("grp"));
    EXPECT_EQ(sheet.text(QStringLiteral("C1")), QStringLiteral("amount"));
    EXPECT_EQ(sheet.text(QStringLiteral("B2")), QStringLiteral("A1"));
    // Row 1 holds the field names, so the 11 rows fill rows 2 to 12 and A13 stays empty.
    EXPECT_EQ(sheet.text(QStringLiteral("B12")), QStringLiteral("C11"));
    EXPECT_EQ(sheet.text(QStringLiteral("C12")), QStringLiteral("300"));
    EXPECT_FALSE(sheet.cells.contains(QStringLiteral("A13")));
    // The script exports the amount as text, so 300 is read back as a string and not as a number
    // cell.
    EXPECT_FALSE(sheet.cells.value(QStringLiteral("C12")).isNumber());
    EXPECT_TRUE(sheet.gridLines);
}

TEST(Driver, RawExportWritesTextCellsWhereTheUserChooses)
{
    if (!xlsxAvailable())
        GTEST_SKIP() << "built without libxlsxwriter";
    DriverFixture f;
    // A text that starts like a formula and an amount with a trailing zero: both must reach the
    // sheet as written.
    RowList rows({QStringLiteral("salesno"), QStringLiteral("formula"), QStringLiteral("amount")});
    rows.append({QStringLiteral("E00001"), QStringLiteral("=HYPERLINK(\"http://x\")"),
                 QVariant::fromValue(Decimal::fromString(u"1234.50"))});
    QVariantHash vars;
    {
        // The user cancels the file choice: nothing is written.
        ScopedScriptedMessages boxes;
        f.driver->xReport2(6, QString(), 0, 0, QStringLiteral("ex_pemp"), rows, vars);
        EXPECT_EQ(f.chosen.size(), 1);
        EXPECT_TRUE(f.opened.isEmpty());
    }
    f.exportTarget = f.home + QStringLiteral("/out/pemp.xlsx");
    QDir().mkpath(f.home + QStringLiteral("/out"));
    ScopedScriptedMessages boxes;
    f.driver->xReport2(6, QString(), 0, 0, QStringLiteral("ex_pemp"), rows, vars);
    ASSERT_EQ(f.opened, QStringList{f.exportTarget});
    EXPECT_TRUE(f.chosen.last().endsWith(QStringLiteral("pemp.xlsx")));
    QFile x(f.exportTarget);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_TRUE(x.read(2) == "PK");
    // The finished workbook stands alone under the chosen name, with no partial file beside it.
    EXPECT_FALSE(QFile::exists(f.exportTarget + QStringLiteral(".part")));
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    // Without unzip the test ends here as passed, on the strength of the checks above.
    if (unzip.isEmpty())
        return;
    auto part = [&](const char *name) {
        QProcess p;
        p.start(unzip, {QStringLiteral("-p"), f.exportTarget, QString::fromLatin1(name)});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString strings = part("xl/sharedStrings.xml");
    EXPECT_TRUE(strings.contains(QStringLiteral("=HYPERLINK(&quot;http://x&quot;)"))
                || strings.contains(QStringLiteral("=HYPERLINK(\"http://x\")")));
    EXPECT_TRUE(strings.contains(QStringLiteral("1234.50")));
    // An f element is how a sheet stores a formula; its absence shows that the text stayed a text.
    EXPECT_FALSE(part("xl/worksheets/sheet1.xml").contains(QStringLiteral("<f>")));
}

TEST(Driver, Rpt2PdfIsCompleteOnReturnAndRestoresTheDefaultPrinter)
{
    DriverFixture f;
    const RowList rows = sampleEmployees(30);
    QVariantHash vars = sampleVariables();
    vars.insert(QStringLiteral("nTotpage"), -1);
    // Another printer is set first, so that finding the default one afterwards proves the reset.
    setCurrentReportPrinter(QStringLiteral("SomeOtherPrinter"));
    const QString pdf = f.home + QStringLiteral("/mail/E00001.pdf");
    QDir().mkpath(f.home + QStringLiteral("/mail"));
    ScopedScriptedMessages boxes;
    ASSERT_TRUE(f.driver->bz_rpt2pdf(QString(), QStringLiteral("qsample"), pdf, rows, vars));
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Checked at once and without waiting, as the PDF has to be finished when the call returns.
    EXPECT_TRUE(QFileInfo(pdf).size() > 1000);
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".part")));
    // The -1 stays, unlike in xReport2, where it is replaced by the counted pages.
    EXPECT_EQ(vars.value(QStringLiteral("nTotpage")).toInt(), -1);   // no count made
    EXPECT_EQ(currentReportPrinter(), QPrinterInfo::defaultPrinterName());
    const QString text = fx::pdfText(pdf);
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains(QStringLiteral("員工薪資名冊")));
    EXPECT_TRUE(text.contains(QStringLiteral("範例科技股份有限公司")));
    // An unwritable target is reported, not taken for success.
    EXPECT_FALSE(f.driver->bz_rpt2pdf(QString(), QStringLiteral("qsample"), f.home + QStringLiteral("/no/such/x.pdf"),
                                      rows, vars));
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST(Driver, OlderDriverPrintsPreviewsAndConvertsToText)
{
    DriverFixture f;
    QVariantHash vars = {{QStringLiteral("nTotpage"), 3}};
    // A value no page total can have, to show whether the question was put.
    int askedTotal = -99;
    ReportServices s = f.driver->services();
    s.askPageRange = [&](int total, int *first, int *last) {
        askedTotal = total;
        *first = 2;
        *last = 3;
        return true;
    };
    ReportDriver old(s);
    ScopedScriptedMessages boxes;
    old.xReport(1, QStringLiteral("three"), 0, f.rows, vars);
    // Setting 78 turns on the question for the page range. The driver sees the change because its
    // getmark reads the fixture's marks at the time of the call.
    f.marks[78] = QStringLiteral("1");
    old.xReport(1, QStringLiteral("three"), 0, f.rows, vars);
    ASSERT_EQ(f.printed.size(), 2);
    EXPECT_EQ(f.printed[0].first, 0);
    EXPECT_EQ(askedTotal, 3);
    EXPECT_EQ(f.printed[1].first, 2);
    EXPECT_EQ(f.printed[1].last, 3);
    old.xReport(2, QStringLiteral("three"), 0, f.rows, vars);
    EXPECT_EQ(f.previewed.size(), 1);
    old.xReport(3, QStringLiteral("three"), 0, f.rows, vars);
    const QStringList m = messages(boxes);
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("C檔案名稱:")));
    EXPECT_TRUE(m[1].endsWith(QStringLiteral("  轉檔完成")));
    // Skips the kind letter C and the five characters of the label, which leaves the path.
    const QString file = m[0].mid(6);
    QFile t(file);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly)) << file.toStdString();
    const QString text = cp950::decode(t.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("sum A")));
    // Three pages have two form feeds between them; none follows the last page.
    EXPECT_EQ(text.count(u'\f'), 2);
}

// Conversion kind 1 lists the selected rows in a workbook through the list
// engine, from the caller's variables; no report layout is needed.
TEST(Driver, OlderDriverConvertsKindOneIntoAListWorkbook)
{
    DriverFixture f;
    // Builds a fresh set for each run, as a run empties the hook variables. The names are written
    // in differing case and are still found. A field descriptor has eight parts separated by
    // commas, the field's name last.
    auto variables = [] {
        return QVariantHash{{QStringLiteral("nfieldn"), 2},
                            {QStringLiteral("cFldtype1"), QStringLiteral(" ,0,0008,11,11,,組別,grp")},
                            {QStringLiteral("CFLDTYPE2"), QStringLiteral("S,0,0010,11,11,,金額,amount")},
                            {QStringLiteral("cfunction"), QStringLiteral("分組清單")},
                            {QStringLiteral("ncontentline"), 1},
                            {QStringLiteral("cSubmark"), QStringLiteral("1")},
                            {QStringLiteral("cSubtotprg"), QStringLiteral("*")},
                            {QStringLiteral("cEndprg"), QStringLiteral("*")}};
    };
    ScopedScriptedMessages boxes;
    QVariantHash vars = variables();
    f.driver->xReport(3, QStringLiteral("nosuchlayout"), 1, f.rows, vars);
    EXPECT_EQ(messages(boxes), QStringList{QStringLiteral("CMS.Excel資料轉檔中,請稍待...........")});
    ASSERT_EQ(f.opened.size(), 1);
    EXPECT_EQ(QFileInfo(f.opened[0]).absolutePath(), QFileInfo(f.temp).absoluteFilePath());
    const xr::XSheet s = xr::readXlsx(f.opened[0]);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    int subtotals = 0, total = 0;
    for (auto it = s.cells.cbegin(); it != s.cells.cend(); ++it) {
        // Adds 1 for each subtotal row, as the comparison turns into 0 or 1.
        subtotals += it.value().value.startsWith(QStringLiteral("小計:共"));
        if (it.value().value == QStringLiteral("總計:共  11 筆"))
            total = it.key().mid(1).toInt();
    }
    EXPECT_EQ(subtotals, 3) << "groups A, B and C";
    // Holds the row number cut from a key such as A15; 0 means that no total row was found.
    ASSERT_GT(total, 0);
    // The groups add up to 10 + 100 + 600.
    EXPECT_EQ(s.text(QStringLiteral("B%1").arg(total)), QStringLiteral("710"));
    // The hook variables are emptied for the next run.
    EXPECT_EQ(vars.value(QStringLiteral("cSubmark")).toString(), QString());
    EXPECT_EQ(vars.value(QStringLiteral("cEndprg")).toString(), QString());

    // Kind 0 takes setting 58's digit.
    f.marks[58] = QStringLiteral("1");
    vars = variables();
    f.driver->xReport(3, QStringLiteral("nosuchlayout"), 0, f.rows, vars);
    EXPECT_EQ(f.opened.size(), 2);

    // A malformed descriptor stops the engine before a workbook is written.
    boxes.clear();
    vars = variables();
    vars.insert(QStringLiteral("CFLDTYPE2"), QStringLiteral("S,0,0010,11,11,amount"));
    f.driver->xReport(3, QStringLiteral("nosuchlayout"), 1, f.rows, vars);
    // The bad descriptor has six parts where the good ones have eight. The warning is the one box
    // shown, so the engine stops before its status text.
    EXPECT_EQ(messages(boxes), QStringList{QStringLiteral("W欄位設定格式錯誤!S,0,0010,11,11,amount")});
    EXPECT_EQ(f.opened.size(), 2);
}

TEST(Driver, SampleWindowRunsTheRangeThroughTheDriver)
{
    DriverFixture f;
    const RowList employees = sampleEmployees(50);
    // The window is given a plain pointer to the fixture's driver; declared after the fixture, it
    // is destroyed first.
    SampleReportWindow w(employees, f.driver.get());
    EXPECT_EQ(w.range()->xbeginno->text(), QStringLiteral("E00001"));
    EXPECT_EQ(w.range()->xendno->text(), QStringLiteral("E00050"));
    w.range()->xbeginno->setText(QStringLiteral("E00011"));
    w.range()->xendno->setText(QStringLiteral("E00020"));
    ScopedScriptedMessages boxes;
    w.printBar()->printClicked();
    // Both ends belong to the range: E00011 to E00020 are 10 rows.
    EXPECT_EQ(w.lastRowCount(), 10);
    ASSERT_EQ(f.printed.size(), 1);
    EXPECT_TRUE(f.printed[0].firstPage.contains(QStringLiteral("第 1 頁 / 共 1 頁")));
    boxes.answer(button::No);
    boxes.answer(button::No);
    w.printBar()->exportClicked();
    EXPECT_TRUE(boxes.shown().last().message.startsWith(QStringLiteral("自動產生匯出格式檔:ex_psample")));
}

TEST(Driver, WorkTableCursorAndRunGlobals)
{
    ScopedRunEnv env;
    // Not among vars: the layout's _xtitle is taken from the run environment.
    env._xtitle = QStringLiteral("範例公司");
    DriverFixture f;
    fx::writeFile(f.home + QStringLiteral("/rpt/cur.json"),
                  R"({"format":"qevra-report-layout","version":1,"bands":{
                      "title":{"height":5,"elements":[{"type":"field","expr":"_xtitle","w":50,"h":5}]},
                      "detail":{"height":5,"elements":[{"type":"field","expr":"w.salesno","w":50,"h":5},
                                                        {"type":"field","expr":"amount","w":50,"h":5,"x":50,
                                                         "picture":"99,999"}]}}})");
    db::Column key;
    key.name = QStringLiteral("salesno");
    key.width = 10;
    db::Column amount;
    amount.name = QStringLiteral("amount");
    amount.type = db::FieldType::Numeric;
    amount.width = 9;
    db::Cursor work({key, amount});
    // Padded with blanks to the column's width of 10; the printed line below shows the padding
    // gone.
    work.addLoadedRow(1, {QStringLiteral("E00001    "), QVariant::fromValue(Decimal(12000))});
    work.addLoadedRow(2, {QStringLiteral("E00002    "), QVariant::fromValue(Decimal(34567))});
    // Leaves the cursor on the last row, so printing both rows proves that the driver goes back to
    // the first by itself.
    work.last();
    QVariantHash vars = {{QStringLiteral("nTotpage"), -3}};
    ScopedScriptedMessages boxes;
    f.driver->xReport2(1, QStringLiteral("cur"), 0, 0, QString(), work, vars);
    ASSERT_EQ(f.printed.size(), 1);
    EXPECT_EQ(f.printed[0].firstPage, QStringLiteral("範例公司|E00001|12,000|E00002|34,567"));
    EXPECT_EQ(work.position(), 0);
}

TEST(Driver, ExportScriptRunsInTheScriptHost)
{
    DriverFixture f;
    ReportServices s = f.driver->services();
    const ReportServices program = defaultReportServices({f.home}, f.prg, f.temp);
    s.runScript = program.runScript;
    ReportDriver driver(s);
    // Sums the work table into a value the window reads afterwards.
    fx::writeFile(f.prg + QStringLiteral("/EX_Three.JS"),
                  "var total = 0;\n"
                  "for (worktable.goTop(); !worktable.eof(); worktable.skip())\n"
                  "    total += Number(worktable.amount);\n"
                  "nTotal = total; cSeen = cTitle + '/' + worktable.reccount();\n");
    // cTitle goes into the script from here. nTotal and cSeen, which the script assigns without
    // declaring them, come back the same way as new entries.
    QVariantHash vars = {{QStringLiteral("cTitle"), QStringLiteral("薪資")}};
    ScopedScriptedMessages boxes;
    // The name in lower case finds EX_Three.JS.
    driver.xReport2(6, QString(), 0, 0, QStringLiteral("ex_three"), f.rows, vars);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(vars.value(QStringLiteral("nTotal")).value<Decimal>(), Decimal(710));
    EXPECT_EQ(vars.value(QStringLiteral("cSeen")).toString(), QStringLiteral("薪資/11"));
    // A failing script is reported by the host with the run's message.
    fx::writeFile(f.prg + QStringLiteral("/ex_bad.js"), "this is not javascript(\n");
    // The text does not parse as a script, and the run reports that in a single box.
    driver.xReport2(6, QString(), 0, 0, QStringLiteral("ex_bad"), f.rows, vars);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].message.startsWith(QStringLiteral("調整程式"))) << boxes.shown()[0].message.toStdString();
}
