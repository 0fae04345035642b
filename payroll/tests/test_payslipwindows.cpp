// The payslip and register windows offscreen, their customisation windows,
// and a PDF page of every built-in layout, on both back ends.
#include "database/session.h"
#include "output/renderer.h"
#include "output/stopkey.h"
#include "output/xreport.h"
#include "payroll/payslipwindow.h"
#include "payroll/registerwindows.h"
#include "payroll/reportadjust.h"
#include "payroll/tests/payvalues.h"
#include "payroll/tests/reportfixture.h"
#include "payroll/windows.h"
#include "runtime/flags.h"
#include "testsupport/pdftext.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/pchoice.h"
#include "ui/windowservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;

// Windows are driven through their buttons and the reports they print are collected in printed.
// That list grows through a test, so tests check it against the size they last saw.
class SlipWindows : public qevra::ui::test::StoreTest, protected payroll::test::FolderReports {
protected:
    void prepare() override
    {
        tables({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SALES", "SITEM", "JOBGRADE", "DEPT", "SASIG", "AUTOFMT"});
        // The registry is one for the whole process, while this runs before every test and on each
        // back end; the check keeps the windows from being registered again.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("ppaylist")))
            payroll::registerWindows();
        // The windows are not handed a database by these tests; they ask this service for it. The
        // function captures the fixture, so it is of use for as long as the test runs.
        ui::windowServices().database = [this] { return db; };
        openReports(u"payslipwin"_s, "QEVRA_PAYSLIP_PDF");
    }
    void employee(const char *no, const char *name, const char *dept)
    {
        // The 5 days of leave are what the payslip prints as 5.0, and the English name is what
        // tells the bilingual summary from the plain one.
        insert("SALES", {{"salesno", no}, {"salesname", name}, {"esalesname", "Ming Wang"}, {"deptno", dept},
                         {"startdate", QDate(2019, 3, 1)}, {"posin", "專員"}, {"spday", num(5)}, {"trantype", num(1)}});
    }
    void record(const char *no, const char *emp, const char *dept, QDate date, int lines)
    {
        // Line i costs 1000 times i, and the two deductions are fixed at 100 and 200. Three lines
        // give 6000 - 300 = 5700, and less the tax of 50 a net pay of 5,650, the figure looked for
        // in the printed text.
        int a = 0, b = 0;
        for (int i = 0; i < lines; ++i) {
            const QString code = QStringLiteral("A%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            insert("PAYITEMA", {{"tradeno", no}, {"tradedate", date}, {"salesno", emp}, {"sitemno", code},
                                {"price", num(1000 * (i + 1))}, {"tradeqty", num(1)}, {"saleprice", num(1000 * (i + 1))},
                                {"unit", "月"}});
            a += 1000 * (i + 1);
        }
        for (int i = 0; i < 2; ++i) {
            const QString code = i ? u"L01"_s : u"B01"_s;
            insert("PAYITEMB", {{"tradeno", no}, {"tradedate", date}, {"salesno", emp}, {"sitemno", code},
                                {"price", num(100 * (i + 1))}, {"tradeqty", num(1)}});
            b += 100 * (i + 1);
        }
        insert("PAY", {{"tradeno", no}, {"tradedate", date}, {"salesno", emp}, {"deptno", dept},
                       {"deptname", QStringLiteral("部門") + QString::fromLatin1(dept)}, {"pmonth", "011405"},
                       {"amounta", num(a)}, {"amountb", num(b)}, {"amount", num(a - b)}, {"tax", num(50)},
                       {"tamount", num(a - b - 50)}, {"awkday", num(21)}, {"ot1h", num(3)}});
    }
    // Three employees in three departments with one record each, of 3, 2 and 1 lines. Counts such
    // as three payslips or three department runs in the tests below rest on this.
    void sample()
    {
        insert("SITEM", {{"sitemno", "A01"}, {"itemname", "本薪"}, {"itemtype", "+"}});
        insert("SITEM", {{"sitemno", "A02"}, {"itemname", "伙食津貼"}, {"itemtype", "+"}});
        insert("SITEM", {{"sitemno", "A03"}, {"itemname", "全勤獎金"}, {"itemtype", "+"}});
        insert("SITEM", {{"sitemno", "B01"}, {"itemname", "所得稅"}, {"itemtype", "-"}});
        insert("SITEM", {{"sitemno", "L01"}, {"itemname", "勞保費"}, {"itemtype", "-"}});
        insert("DEPT", {{"deptno", "D1"}, {"deptname", "行政部"}});
        insert("DEPT", {{"deptno", "D2"}, {"deptname", "業務部"}});
        insert("DEPT", {{"deptno", "D3"}, {"deptname", "生產部"}});
        employee("E01", "王小明", "D1");
        employee("E02", "李大同", "D2");
        employee("E03", "陳美麗", "D3");
        record("P1", "E01", "D1", QDate(2025, 5, 5), 3);
        record("P2", "E02", "D2", QDate(2025, 5, 5), 2);
        record("P3", "E03", "D3", QDate(2025, 5, 5), 1);
    }
    // Call this after creating a UiEnv, and again for every new one. Flags not set here can be
    // added or overridden afterwards, as several tests do.
    void setFlags(UiEnv &ui, const char *format)
    {
        ui::windowServices().database = [this] { return db; };   // UiEnv resets them
        run()._xformrgb = 0xF0F0F0;
        ui.flag(261, format);
        ui.flag(248, "0");
        ui.flag(31, "0");
        ui.flag(266, "0");
        ui.flag(273, "1");
        ui.flag(272, "1");
        ui.flag(359, "B01");
        ui.flag(353, "L01");
        ui.flag(290, "A01");
        // One write fills three item columns at once, since each code takes six characters, blanks
        // included.
        setNmark(u"2", 200, u"A01   A02   A03   ");
        setNmark(u"2", 260, u"B01   L01   ");
        // The windows take their default dates from this day and not from the clock, so the
        // expected defaults are fixed.
        run()._xtoday = QDate(2025, 5, 20);
        run()._xtitle = u"測試股份有限公司"_s;
    }
    // Opened, with May 2025 as the period (the window's Init sets today).
    template <class W>
    W *open(W *w, int pad, int row)
    {
        w->openWindow(ui::StdForms::OpenArgs::pair(pad, row));
        // A window without a period input of this kind gives null from the cast and is returned as
        // it opened.
        if (auto *range = qobject_cast<ui::PChoiceX *>(w->input(u"period"_s))) {
            EXPECT_EQ(range->xendno->text().isEmpty(), false);
            // Pad 6, row 14 is the payslip window. Its default, the first of the current month, is
            // checked before it is overwritten. The register windows keep their defaults, which
            // their own test checks.
            if (pad == 6 && row == 14) {
                const QDate today = run()._xtoday;
                EXPECT_EQ(w->selection().date(u"period_from"_s), QDate(today.year(), today.month(), 1));
                // The input takes Republic of China years: 0114 is 2025.
                range->xbeginno->setText(u"0114.05.01"_s);
                range->xendno->setText(u"0114.05.31"_s);
            }
        }
        return w;
    }
};

TEST_P(SlipWindows, EveryPayslipLayoutPrintsOnePayslipARecord)
{
    sample();
    int n = 0;
    for (const char *format : {"0", "1", "2", "3", "4", "5", "6", "7"}) {
        UiEnv ui;
        setFlags(ui, format);
        auto *w = open(new PayslipWindow(driver.get()), 6, 14);
        EXPECT_EQ(w->windowTitle(), u"員工薪資條(袋)列印"_s);
        EXPECT_EQ(w->selection().text(u"dept_from"_s).trimmed(), u""_s);
        w->printBar()->printClicked();
        // An ASSERT, as the lines below index the reports of this pass: n is the first of them and
        // each format adds three.
        ASSERT_EQ(printed.size(), n + 3) << format << ui.messages().join(u'|').toStdString();
        EXPECT_EQ(w->lastRunCount(), 3);
        const QString t = text(n);
        EXPECT_TRUE(t.contains(u"王小明"_s)) << format << t.toStdString();
        EXPECT_TRUE(t.contains(u"5,650"_s)) << format << t.toStdString();   // net pay of P1
        // The other formats, "4", "6" and "7", are checked for the name and the net pay but for
        // neither the marker nor the leave.
        if (QByteArray("01235").contains(format)) {
            EXPECT_TRUE(t.contains(u"***以下空白***"_s)) << format;
            EXPECT_TRUE(t.contains(u"特休剩餘|5.0|"_s)) << format << t.toStdString();
        }
        keepPdf(n, payslipFormat(QString::fromLatin1(format)).layout);
        n = int(printed.size());
        w->release();
    }
    // Setting 272 "0": the remaining special leave is left out.
    {
        UiEnv ui;
        setFlags(ui, "0");
        ui.flag(272, "0");
        auto *w = open(new PayslipWindow(driver.get()), 6, 14);
        w->printBar()->printClicked();
        ASSERT_EQ(printed.size(), n + 3);
        // With the leave left out, its label is followed directly by the next heading; the text
        // item with the number is gone, not printed as 0.
        EXPECT_TRUE(text(n).contains(u"特休剩餘|應發項目"_s)) << text(n).toStdString();
        n = int(printed.size());
        w->release();
    }
    // A format setting outside "0"-"7" names no layout.
    UiEnv ui;
    setFlags(ui, "9");
    auto *w = open(new PayslipWindow(driver.get()), 6, 14);
    w->printBar()->printClicked();
    EXPECT_EQ(printed.size(), n);
    // Nothing is printed and one message is shown, not one for each of the three records.
    // noLayoutMessage() carries a leading character that the recorded message does not have, hence
    // mid(1).
    EXPECT_EQ(ui.messages(), QStringList{noLayoutMessage().mid(1)});
    w->release();
}

TEST_P(SlipWindows, F4ExportAndAnEmptySelection)
{
    sample();
    UiEnv ui;
    setFlags(ui, "0");
    auto *w = open(new PayslipWindow(driver.get()), 6, 14);
    // Stands for the stop key pressed after the first report: the run of three payslips must end
    // there instead of going on with the next.
    stopAfterFirst = true;
    w->printBar()->printClicked();
    EXPECT_EQ(printed.size(), 1) << "F4 after the first payslip";
    stopAfterFirst = false;
    // Three payslips, no ex_ppaylist: asked once.
    ui.boxes.answer(button::No);
    // A second answer is supplied although one question is expected, so that a question repeated
    // per payslip would be answered too and show up in the count below.
    ui.boxes.answer(button::No);
    w->printBar()->exportClicked();
    EXPECT_EQ(ui.messages().filter(u"匯出格式檔未製作"_s).size(), 1) << ui.messages().join(u'|').toStdString();
    auto *range = qobject_cast<ui::PChoiceX *>(w->input(u"period"_s));
    // January 2024, where the sample has no record.
    range->xbeginno->setText(u"0113.01.01"_s);
    range->xendno->setText(u"0113.01.31"_s);
    w->printBar()->printClicked();
    EXPECT_EQ(ui.messages().last(), u"無此薪資資料"_s);
    // Still the one payslip from the stopped run: neither the refused export nor the empty period
    // printed anything.
    EXPECT_EQ(printed.size(), 1);
    if (const QByteArray shots = qgetenv("QEVRA_PAYSLIP_SHOTS"); !shots.isEmpty()) {
        range->xbeginno->setText(u"0114.05.01"_s);
        range->xendno->setText(u"0114.05.31"_s);
        w->resize(720, 330);
        // The variable's value is put directly before the file name, so a folder given there must
        // end with a separator. Without the variable no picture is taken.
        w->grab().save(QString::fromLocal8Bit(shots) + u"ppaylist.png"_s);
    }
    w->release();
}

TEST_P(SlipWindows, RegistersRunOnceOrOnceADepartment)
{
    sample();
    insert("SASIG", {{"signo", "AA"}, {"line_1", "製表:"}, {"line_2", "審核:"}, {"line_3", "核准:"}});
    UiEnv ui;
    setFlags(ui, "0");
    setNmark(u"2", 159, u"1AA");
    auto *w = open(new RegisterWindow(RegisterKind::Register, driver.get()), 6, 12);
    EXPECT_EQ(w->windowTitle(), u"員工薪資清冊列印"_s);
    // The register opens with no start date and today as the end. The payslip window starts at the
    // first of the month, and the summary further down at 5 May.
    EXPECT_TRUE(w->selection().date(u"period_from"_s).isNull());
    EXPECT_EQ(w->selection().date(u"period_to"_s), run()._xtoday);
    EXPECT_EQ(w->layoutName(), u"rpdaytot"_s);
    w->printBar()->printClicked();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(text(0).contains(u"製表:"_s)) << text(0).toStdString();
    EXPECT_TRUE(text(0).contains(u"所得稅"_s)) << text(0).toStdString();
    keepPdf(0, u"rpdaytot"_s);
    // From one run over all departments to one for each: the three sample departments bring the
    // count from 1 to 4.
    qobject_cast<ui::ChkBox *>(w->input(u"bydept"_s))->setChecked(true);
    w->printBar()->printClicked();
    ASSERT_EQ(printed.size(), 4);
    // Either name will do: the first is the one in DEPT, the second the one stored with the pay
    // record.
    EXPECT_TRUE(text(1).contains(u"行政部"_s) || text(1).contains(u"部門D1"_s)) << text(1).toStdString();
    EXPECT_TRUE(text(3).contains(u"部門D3"_s)) << text(3).toStdString();
    EXPECT_FALSE(text(3).contains(u"部門D1"_s));
    if (const QByteArray shots = qgetenv("QEVRA_PAYSLIP_SHOTS"); !shots.isEmpty()) {
        w->resize(720, 330);
        w->grab().save(QString::fromLocal8Bit(shots) + u"pdaytot.png"_s);
    }
    // The explanation window.
    bool shown = false;
    // Set up before the click, because the click does not return until the modal window is closed.
    // The handler therefore has to press the close button itself, and the shown variable proves
    // that it ran at all.
    qevra::test::whenModal<RegisterExplanationWindow>([&](RegisterExplanationWindow *ex) {
        shown = true;
        EXPECT_EQ(ex->windowTitle(), u"員工薪資清冊欄位說明"_s);
        EXPECT_EQ(ex->findChild<QLabel *>(u"cell24"_s)->text(), u"實發"_s);
        if (const QByteArray shots = qgetenv("QEVRA_PAYSLIP_SHOTS"); !shots.isEmpty())
            ex->grab().save(QString::fromLocal8Bit(shots) + u"pdaytotex.png"_s);
        ex->findChild<QPushButton *>(u"closebtn"_s)->click();
    });
    w->explainButton->click();
    EXPECT_TRUE(shown);
    w->release();

    auto *s = open(new RegisterWindow(RegisterKind::Summary, driver.get()), 6, 11);
    // The sample's pay date, not the first of the month and not today's 20 May.
    EXPECT_EQ(s->selection().date(u"period_from"_s), QDate(2025, 5, 5));
    // Choice 2 switches to the bilingual layout, which prints the English name; choice 1 returns
    // to the plain one, where that name must not appear.
    qobject_cast<ui::OpKey *>(s->input(u"names"_s))->setValue(2);
    EXPECT_EQ(s->layoutName(), u"rptesal"_s);
    s->printBar()->printClicked();
    ASSERT_EQ(printed.size(), 5);
    EXPECT_TRUE(text(4).contains(u"Ming Wang"_s)) << text(4).toStdString();
    keepPdf(4, u"rptesal"_s);
    qobject_cast<ui::OpKey *>(s->input(u"names"_s))->setValue(1);
    s->printBar()->printClicked();
    ASSERT_EQ(printed.size(), 6);
    EXPECT_FALSE(text(5).contains(u"Ming Wang"_s));
    keepPdf(5, u"rptotsal"_s);
    auto *range = qobject_cast<ui::PChoiceX *>(s->input(u"period"_s));
    // The end now lies before the start of 5 May, so nothing is selected. The message differs from
    // that of the payslip window.
    range->xendno->setText(u"0114.01.01"_s);
    s->printBar()->printClicked();
    EXPECT_EQ(ui.messages().last(), u"無此資料"_s);
    s->release();
}

// The register, whose pages show their count, is counted without reading its
// rows: printed whole or page by page to the report printer it reads them
// once, the pages alike.
TEST_P(SlipWindows, ARegisterPrintedPageByPageReadsItsRowsOnce)
{
    sample();
    // Sixty more records push the register over one page. They alternate between two employees and
    // spread over two departments, with one to three addition lines each.
    for (int i = 0; i < 60; ++i) {
        const QByteArray no = QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        record(no.constData(), i % 2 ? "E01" : "E02", i % 3 ? "D1" : "D2", QDate(2025, 5, 6), 1 + i % 3);
    }
    UiEnv ui;
    setFlags(ui, "0");
    // Printed whole.
    auto *w = open(new RegisterWindow(RegisterKind::Register, driver.get()), 6, 12);
    // Reset after the window is open, so that statements issued by opening it stay out of the
    // count. The paged print below is measured the same way.
    db->resetStatements();
    w->printBar()->printClicked();
    const db::StatementCounts whole = db->statements();
    ASSERT_EQ(printed.size(), 1);
    // With a single page the comparison of pages would prove nothing.
    ASSERT_GT(printed[0].pageCount(), 1);
    QStringList wholePages;
    for (int p = 0; p < printed[0].pageCount(); ++p) {
        QStringList t;
        for (const output::DrawItem &it : printed[0].pages.at(p).items)
            if (it.kind == output::DrawItem::Text)
                t << it.text;
        wholePages << t.join(u'|');
    }
    w->release();

    // One read of the rows: the register built and every row asked once.
    const RegisterSelection sel = [&] {
        // This window is opened just to turn its default inputs into the selection the two
        // printing windows use, so the direct builds below read the same records.
        auto *again = open(new RegisterWindow(RegisterKind::Register, driver.get()), 6, 12);
        const RegisterSelection s = again->registerSelection(again->selection());
        again->release();
        return s;
    }();
    db->resetStatements();
    QString err;
    ASSERT_TRUE(buildRegister(*db, RegisterKind::Register, sel, RegisterSlots::fromFlags(), &err)) << err.toStdString();
    // Selects needed to build the register without asking for a row.
    const qint64 build = db->statements().select;
    db->resetStatements();
    {
        const auto built = buildRegister(*db, RegisterKind::Register, sel, RegisterSlots::fromFlags(), &err);
        ASSERT_TRUE(built && built->runs.size() == 1) << err.toStdString();
        const output::RowSource &rows = *built->runs[0].rows;
        // One field of each row, in rising order: asking for an earlier row would start the read
        // again and spoil the count.
        for (int r = 0; r < rows.rowCount(); ++r)
            (void)rows.value(r, u"tradeno"_s);
    }
    // The block above built the register once more, so the cost of building is taken off and the
    // reading of the rows remains.
    const qint64 read = db->statements().select - build;   // the rows read once
    // Proves that rows are fetched when asked for and not while building; with 0 here the
    // comparisons at the end would say nothing about reading.
    ASSERT_GT(read, 0);

    QStringList pages;
    int finished = 0;
    output::ReportServices rs = driver->services();
    // Replaces page printing in a copy of the services, so the original driver is untouched. The
    // output keeps references to the two locals above, which outlive the driver made from it.
    rs.printPages = [&](int, int) -> std::unique_ptr<output::PageOutput> {
        struct Out final : output::PageOutput {
            QStringList &pages;
            int &finished;
            Out(QStringList &p, int &f) : pages(p), finished(f) {}
            bool page(const output::DisplayList &, int, const output::DisplayPage &page) override
            {
                QStringList t;
                for (const output::DrawItem &it : page.items)
                    if (it.kind == output::DrawItem::Text)
                        t << it.text;
                pages << t.join(u'|');
                return true;
            }
            int finish() override { return ++finished; }
        };
        return std::make_unique<Out>(pages, finished);
    };
    output::ReportDriver paged(rs);
    auto *p = open(new RegisterWindow(RegisterKind::Register, &paged), 6, 12);
    db->resetStatements();
    p->printBar()->printClicked();
    const db::StatementCounts printing = db->statements();
    p->release();
    // One report went through the page output from start to finish, and the next check shows that
    // it did not also arrive as a whole report.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(printed.size(), 1);
    EXPECT_EQ(pages, wholePages);
    // Building plus one read is all that printing costs, although the pages show their total;
    // counting the pages through a second read would exceed this sum. The paged route is held to
    // the same number.
    EXPECT_EQ(whole.select, build + read);
    EXPECT_EQ(printing.select, build + read);
    EXPECT_EQ(printing.total(), whole.total());
}

namespace {
// pdftotext -layout of a PDF; empty when the tool is missing or fails.
QString layoutText(const QString &pdf) { return qevra::test::pdfText(pdf, {u"-layout"_s}).value_or(QString()); }

// Report services whose mode-1 pages, of every report, go into the one PDF `pdf` holds.
output::ReportServices intoPdf(output::ReportServices rs, std::unique_ptr<output::PdfStream> &pdf)
{
    // The pointer is captured by reference, so a test can put in a new stream before each print
    // while keeping one driver. It must outlive the driver, and it must hold a stream by the time
    // a report starts.
    rs.printPages = [&pdf](int, int) -> std::unique_ptr<output::PageOutput> {
        struct Out final : output::PageOutput {
            output::PdfStream &pdf;
            explicit Out(output::PdfStream &p) : pdf(p) {}
            bool page(const output::DisplayList &report, int, const output::DisplayPage &page) override
            {
                return pdf.add(report, page);
            }
            // Ending one report gives the pages so far and leaves the stream open, since the next
            // report goes into the same file. Finishing the PDF is up to whoever created the
            // stream.
            int finish() override { return pdf.pages(); }
        };
        return std::make_unique<Out>(*pdf);
    };
    return rs;
}
} // namespace

TEST_P(SlipWindows, PayslipsPrintedIntoOnePdfInChunksKeepEverySlipInOrder)
{
    sample();
    const char *names[] = {"林志明", "張雅婷", "黃建國", "吳淑芬"};
    // Employees E10 to E13 sort after the sample's E01 to E03, so the expected order of the seven
    // slips is known from the codes.
    for (int i = 0; i < 4; ++i) {
        const QByteArray no = "E1" + QByteArray::number(i), slip = "Q" + QByteArray::number(i);
        employee(no.constData(), names[i], "D1");
        record(slip.constData(), no.constData(), "D1", QDate(2025, 5, 5), 1 + i % 3);
    }
    UiEnv ui;
    setFlags(ui, "0");
    std::unique_ptr<output::PdfStream> pdf;
    output::ReportDriver paged(intoPdf(driver->services(), pdf));
    QString failure;
    auto print = [&](const QString &file, int chunk) {
        pdf = std::make_unique<output::PdfStream>(file, chunk);
        auto *w = open(new PayslipWindow(&paged), 6, 14);
        w->printBar()->printClicked();
        EXPECT_EQ(w->lastRunCount(), 7);
        // The window is let go before the stream is finished, so no report can still be adding
        // pages.
        w->release();
        failure.clear();
        const int pages = pdf->finish(&failure);
        pdf.reset();
        return pages;
    };
    const QString one = home + u"/one.pdf"_s, chunked = home + u"/chunked.pdf"_s;
    // A chunk of 1000 is more than the seven pages, so this file is written in one go and serves
    // as the model for the chunked one.
    EXPECT_EQ(print(one, 1000), 7);
    // Three to a chunk splits the seven pages into 3, 3 and 1, so the result has to be joined from
    // three pieces.
    EXPECT_EQ(print(chunked, 3), 7) << failure.toStdString();
    const QString text = layoutText(chunked);
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_EQ(text, layoutText(one));
    // A slip a page, in employee order.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    const QStringList order = {u"王小明"_s, u"李大同"_s, u"陳美麗"_s, u"林志明"_s, u"張雅婷"_s, u"黃建國"_s, u"吳淑芬"_s};
    // pdftotext ends every page with a form feed; dropping empty parts above removes the piece
    // after the last one, and seven pages remain.
    ASSERT_EQ(pages.size(), 7) << text.toStdString();
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(pages.at(i).contains(order.at(i))) << i << pages.at(i).toStdString();
    EXPECT_FALSE(QFileInfo::exists(chunked + u".part"_s));

    // A chunk that cannot be written: the old file kept, no part left.
    const QByteArray before = qevra::test::readFile(one);
    // A folder in the place of the second part makes writing that part fail, after the first part
    // has already been written.
    ASSERT_TRUE(QDir().mkpath(one + u".part2"_s));
    EXPECT_EQ(print(one, 3), -1);
    EXPECT_TRUE(failure.contains(one)) << failure.toStdString();
    // Compared byte by byte: the earlier one.pdf must survive the failed print as it was.
    EXPECT_EQ(qevra::test::readFile(one), before);
    EXPECT_FALSE(QFileInfo::exists(one + u".part"_s));
    // The first part did exist and has to be cleared away. The second is not checked, as that name
    // is the folder made above.
    EXPECT_FALSE(QFileInfo::exists(one + u".part1"_s));
    EXPECT_FALSE(QFileInfo::exists(one + u".part3"_s));
}

TEST_P(SlipWindows, ThePrintBarsPageRangeTakesThosePagesOfEachPayslipToThePrinter)
{
    sample();
    employee("E04", "林志明", "D1");
    // With 150 lines this record takes at least three pages, while E04 as the highest code makes
    // it the last payslip, index 3 below.
    record("P4", "E04", "D1", QDate(2025, 5, 5), 150);   // a payslip of several pages
    UiEnv ui;
    setFlags(ui, "0");
    // Each payslip its own job on a PDF printer, as the program's report printer takes them.
    QStringList jobs;
    output::ReportServices rs = driver->services();
    rs.printPages = [&](int first, int last) -> std::unique_ptr<output::PageOutput> {
        struct Job final : output::PageOutput {
            QPrinter printer{QPrinter::HighResolution};
            // Declared after the printer because members are built in that order and the stream is
            // given the printer. Format and file name are set after both exist, so the stream must
            // not start painting before its first page: a QPrinter refuses such changes once
            // active.
            output::PrinterStream stream;
            Job(const QString &file, int first, int last) : stream(printer, first, last)
            {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(file);
            }
            bool page(const output::DisplayList &l, int n, const output::DisplayPage &p) override
            {
                return stream.add(l, n, p);
            }
            int finish() override { return stream.finish(); }
            void abandon() override { stream.abort(); }
        };
        // The file number is the count of jobs so far, so it keeps rising across prints and no
        // print overwrites the files of an earlier one.
        jobs << home + u"/job%1.pdf"_s.arg(jobs.size());
        return std::make_unique<Job>(jobs.last(), first, last);
    };
    output::ReportDriver printing(rs);
    // The pages each payslip's job printed, by the page range answered.
    auto print = [&](const QString &scope) {
        const qsizetype from = jobs.size();
        auto *w = open(new PayslipWindow(&printing), 6, 14);
        // Answers the page range in place of the window that would ask for it. The right click on
        // the print button is what asks.
        w->printBar()->setPageScopeAsker([scope] { return scope; });
        w->printBar()->printRightClicked();
        EXPECT_EQ(w->lastRunCount(), 4) << scope.toStdString();
        w->release();
        QList<QStringList> slips;
        // Just the jobs of this print. A payslip without a page in the range may leave no file; it
        // is entered as an empty list so that positions still match the payslips.
        for (qsizetype i = from; i < jobs.size(); ++i)
            slips << (QFileInfo::exists(jobs.at(i)) ? layoutText(jobs.at(i)).split(u'\f', Qt::SkipEmptyParts) : QStringList());
        return slips;
    };
    const QList<QStringList> all = print(u"ALL"_s);
    ASSERT_EQ(all.size(), 4);
    if (all.at(0).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_GE(all.at(3).size(), 3);
    EXPECT_TRUE(all.at(3).at(2).contains(u"林志明"_s)) << all.at(3).at(2).toStdString();
    // The ranges cover one inside the long payslip, a single page, one that runs past an end and
    // one that starts far back. Each applies to every payslip separately, not to the pages of the
    // whole run.
    for (const QString &scope : {u"2-3"_s, u"1-1"_s, u"3-9"_s, u"9-12"_s}) {
        // For "2-3" the expected pages are mid(1, 2) of the full print. mid() cuts off at the end
        // and gives an empty list when the start lies beyond it, which is the result wanted for a
        // payslip too short for the range.
        const int first = scope.section(u'-', 0, 0).toInt(), last = scope.section(u'-', 1).toInt();
        const QList<QStringList> range = print(scope);
        ASSERT_EQ(range.size(), 4) << scope.toStdString();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(range.at(i), all.at(i).mid(first - 1, last - first + 1)) << scope.toStdString() << " slip " << i;
    }
}

TEST_P(SlipWindows, CustomisationWindowsNameTheirLayouts)
{
    UiEnv ui;
    setFlags(ui, "6");
    auto *slip = new ReportAdjustWindow(AdjustedReport::Payslips, driver.get());
    slip->openWindow(ui::StdForms::OpenArgs::other({u"ppaylist"_s}));
    EXPECT_EQ(slip->windowTitle(), u"調整處理視窗"_s);
    EXPECT_EQ(slip->layoutName(), u"rpaylt93f"_s);
    // The layout name is worked out from the flag at each call, so the open window follows the
    // change without being opened again.
    ui.flag(261, "2");
    EXPECT_EQ(slip->layoutName(), u"rpayltu"_s);
    ui.flag(261, "8");
    // A format without a layout gives an empty name and shows the message as well; the name is not
    // looked up silently.
    EXPECT_EQ(slip->layoutName(), u""_s);
    EXPECT_EQ(ui.messages().last(), noLayoutMessage().mid(1));
    // The screen and export scripts: named after the window and the report; nothing created.
    slip->options->setValue(2);
    slip->okbtn->click();
    EXPECT_TRUE(ui.messages().last().startsWith(u"欄位名稱調整檔("_s)) << ui.messages().last().toStdString();
    EXPECT_TRUE(ui.messages().last().contains(u"scr_ppaylist"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(ui.messages().last().endsWith(u"),不存在"_s));
    slip->options->setValue(3);
    slip->okbtn->click();
    EXPECT_TRUE(ui.messages().last().startsWith(u"匯出檔("_s)) << ui.messages().last().toStdString();
    EXPECT_TRUE(ui.messages().last().contains(u"ex_ppaylist"_s));
    // Pressing the button for a script that does not exist reports its name and must not create an
    // empty one.
    EXPECT_TRUE(QDir(home + u"/prg"_s).entryList(QDir::Files).isEmpty());
    slip->release();

    insert("AUTOFMT", {{"repno", "R23"}, {"repname", "二十三欄"}, {"repfmt", num(2)}, {"repkind", num(1)}});
    auto *user = new ReportAdjustWindow(AdjustedReport::UserRegister, driver.get());
    user->openWindow(ui::StdForms::OpenArgs::other({u"ppayauto"_s}));
    ASSERT_TRUE(user->format);
    // Without a chosen format the size is unknown, so no layout can be named and the user is asked
    // for one.
    EXPECT_EQ(user->layoutName(), u""_s);
    EXPECT_EQ(ui.messages().last(), u"請輸入報表格式"_s);
    // A key not in AUTOFMT is refused; a blank one is taken.
    user->format->setText(u"R99"_s);
    EXPECT_FALSE(user->format->valid());
    user->format->setText(u""_s);
    EXPECT_TRUE(user->format->valid());
    user->format->setText(u"R23"_s);
    EXPECT_TRUE(user->format->valid());
    user->subtotals->setChecked(true);
    setNmark(u"2", 120, u"1");
    // The format R23 has size 2 (repfmt), and nmark 120 supplies the paper "1". Together with
    // subtotals that gives rppayauto5, and without them rppayauto6.
    EXPECT_EQ(user->layoutName(), u"rppayauto5"_s);
    user->subtotals->setChecked(false);
    EXPECT_EQ(user->layoutName(), u"rppayauto6"_s);
    // Option 1: the built-in layout is copied into the rpt folder and opened in the editor.
    QString edited;
    // The hook is shared by all customisation windows, so it is saved and put back after use. Left
    // in place, the replacement would refer to a local variable of a finished test.
    const auto editor = ui::CustomisationWindow::editFile();
    ui::CustomisationWindow::editFile() = [&](const QString &path, QWidget *) { edited = path; };
    user->options->setValue(1);
    user->okbtn->click();
    ui::CustomisationWindow::editFile() = editor;
    EXPECT_TRUE(edited.endsWith(u"rppayauto6.json"_s, Qt::CaseInsensitive)) << edited.toStdString();
    EXPECT_TRUE(QFileInfo::exists(edited)) << edited.toStdString();
    // A blank key leaves the scripts to the register, not to the salary sheet.
    user->format->setText(u""_s);
    // The count is taken to show that exactly one message follows, the one about the script, and
    // no request for a format before it.
    const qsizetype before = ui.messages().size();
    user->options->setValue(3);
    user->okbtn->click();
    EXPECT_TRUE(ui.messages().last().startsWith(u"匯出檔("_s));
    EXPECT_TRUE(ui.messages().last().contains(u"ex_ppayauto"_s));
    EXPECT_EQ(ui.messages().size(), before + 1);
    user->release();

    auto *sheet = new ReportAdjustWindow(AdjustedReport::SalarySheet, driver.get());
    sheet->openWindow(ui::StdForms::OpenArgs::other({u"pspayauto"_s}));
    // Unlike the register, the salary sheet needs a format for the scripts as well as for the
    // layout, so all three options ask for it.
    for (int option : {1, 2, 3}) {
        sheet->options->setValue(option);
        sheet->okbtn->click();
        EXPECT_EQ(ui.messages().last(), u"請輸入報表格式"_s) << option;
    }
    sheet->release();

    auto *stats = new ReportAdjustWindow(AdjustedReport::DepartmentStatistics, driver.get());
    stats->openWindow(ui::StdForms::OpenArgs::other({u"ptpdauto"_s}));
    EXPECT_EQ(stats->layoutName(), u"rptpdauto"_s);
    stats->layoutOption->setValue(3);
    // The name is taken from the option at the time of the call; option 3 does not simply append
    // its number to the base name.
    EXPECT_EQ(stats->layoutName(), u"rptpdauto20"_s);
    stats->release();

    auto *sum = new ReportAdjustWindow(AdjustedReport::Summary, driver.get());
    sum->openWindow(ui::StdForms::OpenArgs::other({u"ptotsal"_s}));
    EXPECT_EQ(sum->layoutName(), u"rptotsal"_s);
    sum->layoutOption->setValue(2);
    EXPECT_EQ(sum->layoutName(), u"rptesal"_s);
    sum->release();
}

QEVRA_UI_BOTH_BACKENDS(SlipWindows);

} // namespace
