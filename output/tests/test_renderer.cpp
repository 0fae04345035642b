/*
 * Drives reports from end to end: JSON becomes a Layout, the layout and a row source become a
 * DisplayList, and its pages go to a PDF, a printer or an image. Many checks compare a page's
 * texts joined by bars, or the text pdftotext extracts from the file; where that tool is missing,
 * several tests skip. The streams, which take one page at a time, are held to the result of the
 * functions that take a whole list. The joiner is checked mostly on damaged parts, which it must
 * refuse with a fitting message.
 */
#include "fixtures.h"
#include "output/pdfjoin.h"
#include "output/samples.h"
#include "output/stopkey.h"
#include "testsupport/testenv.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

using namespace qevra;
using namespace qevra::output;

namespace {
// A parse failure is recorded with the parser's message but does not end the test: the caller goes
// on with an empty Layout, so failures after this one may only be its consequences.
Layout parsed(const QByteArray &json)
{
    QString error;
    auto l = parseLayout(json, &error);
    EXPECT_TRUE(l) << error.toStdString();
    return l.value_or(Layout());
}

// Lays the rows out with nTotpage set as the driver would leave it.
DisplayList render(const QByteArray &json, const RowSource &rows, int nTotpage)
{
    const QVariantHash vars = {{QStringLiteral("nTotpage"), nTotpage}};
    RenderEnv env;
    // env takes the address of vars, so vars has to live until layoutReport has returned.
    env.variables = &vars;
    DisplayList list = layoutReport(parsed(json), rows, env);
    EXPECT_TRUE(list.errors.isEmpty()) << list.errors.join(u';').toStdString();
    return list;
}
} // namespace

// Group B runs over the page break, which tells the two kinds of sum apart. Its group sum of 100
// is 10 + 20 + 30 + 40 and includes B5 from page 1, while page 2's sum of 390 is 20 + 30 + 40 +
// 100 + 200, its own five rows. The grand total of 710 is 10 + 100 + 600 over 11 rows.
TEST(Renderer, GroupSumsPageSumsAndPageNofN)
{
    const DisplayList list = render(fx::threePageLayoutJson(), fx::threePageRows(), 3);
    ASSERT_EQ(list.pageCount(), 3);
    EXPECT_EQ(fx::pageText(list, 0),
              QStringLiteral("P1/3|A1|1.00|A2|2.00|A3|3.00|A4|4.00|sum A|10|4|B5|10.00|20|pagesum"));
    EXPECT_EQ(fx::pageText(list, 1),
              QStringLiteral("P2/3|B6|20.00|B7|30.00|B8|40.00|sum B|100|4|C9|100.00|C10|200.00|390|pagesum"));
    EXPECT_EQ(fx::pageText(list, 2),
              QStringLiteral("P3/3|C11|300.00|sum C|600|3|total|710|11|300|pagesum"));
}

TEST(Renderer, GroupHeaderKeepsWithItsFirstRow)
{
    // 80 mm a page: group A's header and six rows fill 70 mm; B's header would
    // fit alone below them but not with its first row.
    const QByteArray json = R"json({
  "format": "qevra-report-layout", "version": 1,
  "page": {"paper": "custom", "width": 100, "height": 100,
           "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "bands": {"detail": {"height": 10, "elements": [{"type": "field", "expr": "code", "w": 20, "h": 5}]}},
  "groups": [{"name": "grp", "key": "grp",
    "header": {"height": 10, "elements": [{"type": "field", "expr": "'head ' + grp", "w": 20, "h": 5}]}}]
})json";
    RowList rows({QStringLiteral("grp"), QStringLiteral("code")});
    for (int i = 1; i <= 6; ++i)
        rows.append({QStringLiteral("A"), QStringLiteral("A%1").arg(i)});
    rows.append({QStringLiteral("B"), QStringLiteral("B7")});
    rows.append({QStringLiteral("B"), QStringLiteral("B8")});
    const DisplayList list = render(json, rows, 2);
    ASSERT_EQ(list.pageCount(), 2);
    EXPECT_EQ(fx::pageText(list, 0), QStringLiteral("head A|A1|A2|A3|A4|A5|A6"));
    // Had the header been left behind, page 1 would end in "head B" and this page would begin with
    // B7.
    EXPECT_EQ(fx::pageText(list, 1), QStringLiteral("head B|B7|B8"));
}

TEST(Renderer, EmptyWorkTableGivesOnePage)
{
    const RowList rows({QStringLiteral("grp"), QStringLiteral("code"), QStringLiteral("amount")});
    const DisplayList list = render(fx::threePageLayoutJson(), rows, 0);
    ASSERT_EQ(list.pageCount(), 1);
    // The 0 after the slash is the nTotpage handed in, not a count the layout makes itself.
    // Without rows no group lines appear, and the total's sum, its row count and the page sum each
    // print as 0.
    EXPECT_EQ(fx::pageText(list, 0), QStringLiteral("P1/0|total|0|0|0|pagesum"));
}

TEST(Renderer, NewPagePerGroupTitleAndPrintWhen)
{
    QByteArray json = fx::threePageLayoutJson();
    // Both edits patch the fixture's text and depend on its exact spelling. A pattern that is not
    // found leaves the JSON unchanged, and the checks on the page starts below then fail.
    json.replace(R"("key": "grp",)", R"("key": "grp", "new_page": true,)");
    json.replace(R"("bands": {)", R"("bands": {"title": {"height": 10, "elements": [
        {"type": "label", "text": "TITLE", "x": 0, "y": 0, "w": 50, "h": 5},
        {"type": "label", "text": "never", "print_when": "1 = 2", "x": 0, "y": 5, "w": 50, "h": 5}]},)");
    const DisplayList list = render(json, fx::threePageRows(), 0);
    ASSERT_EQ(list.pageCount(), 3);
    EXPECT_TRUE(fx::pageText(list, 0).startsWith(QStringLiteral("TITLE|P1/0|A1")));
    EXPECT_FALSE(fx::pageText(list, 0).contains(QStringLiteral("never")));
    // Without new_page B5 shares page 1 with group A, as in the first test. Now A1 to A4, B5 to B8
    // and C9 to C11 each begin a page, which again makes three.
    EXPECT_TRUE(fx::pageText(list, 1).startsWith(QStringLiteral("P2/0|B5|")));
    EXPECT_TRUE(fx::pageText(list, 2).startsWith(QStringLiteral("P3/0|C9|")));
    EXPECT_FALSE(fx::pageText(list, 1).contains(QStringLiteral("TITLE")));
}

TEST(Renderer, BarcodesOfEmptyValuesPrintNothing)
{
    const QByteArray json = R"json({
  "format": "qevra-report-layout", "version": 1,
  "page": {"paper": "custom", "width": 100, "height": 100,
           "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "bands": {"detail": {"height": 20, "elements": [
    {"type": "barcode39", "expr": "code", "show_text": false, "w": 60, "h": 10}]}}
})json";
    RowList rows({QStringLiteral("code")});
    for (const char *code : {"A1", "", "  "})
        rows.append({QString::fromLatin1(code)});
    const DisplayList list = render(json, rows, 0);
    ASSERT_EQ(list.pageCount(), 1);
    // The filled rectangles of one bar code share their top edge, so the number of different tops
    // is the number of codes drawn, however many bars each has. The row of two blanks counts as
    // empty, like the row without any text.
    QList<double> tops;
    for (const DrawItem &it : list.pages.at(0).items)
        if (it.kind == DrawItem::Rect && it.fill && !tops.contains(it.rect.top()))
            tops << it.rect.top();
    EXPECT_EQ(tops.size(), 1);   // the bars of "A1" only
}

TEST(Renderer, MultiAcrossLabelsFillRowsLeftToRight)
{
    const Layout layout = parsed(R"({"format":"qevra-report-layout","version":1,
        "page":{"paper":"custom","width":100,"height":60,"columns":3,"column_spacing":5,
                "margins":{"left":5,"top":5,"right":5,"bottom":5}},
        "bands":{"detail":{"height":20,"elements":[{"type":"field","expr":"code","x":1,"y":1,"w":20,"h":5}]}}})");
    RowList rows({QStringLiteral("code")});
    for (int i = 1; i <= 7; ++i)
        rows.append({QStringLiteral("L%1").arg(i)});
    const DisplayList list = layoutReport(layout, rows, RenderEnv());
    // A height of 60 less the two margins leaves 50 mm, room for two bands of 20. That is 2 × 3 =
    // 6 labels, and the seventh opens page 2.
    ASSERT_EQ(list.pageCount(), 2);   // two rows of three a page
    const auto &items = list.pages[0].items;
    ASSERT_EQ(items.size(), 6);
    // The 90 mm between the margins less two gaps of 5 leave 80 for three columns, about 26.67
    // each. The second label therefore starts at 5 + 26.67 + 5 + 1 = 37.67: margin, first column,
    // gap and the field's own x.
    const double col = (90.0 - 10.0) / 3.0;
    EXPECT_DOUBLE_EQ(items[1].rect.left(), 5 + col + 5 + 1);
    EXPECT_DOUBLE_EQ(items[1].rect.top(), items[0].rect.top());
    // Index 3 is the fourth label, the first of the second row, one band height further down.
    EXPECT_DOUBLE_EQ(items[3].rect.top(), items[0].rect.top() + 20);
    EXPECT_EQ(fx::pageText(list, 1), QStringLiteral("L7"));
}

TEST(Renderer, StretchingDetailGrowsForWrappedText)
{
    const Layout layout = parsed(R"({"format":"qevra-report-layout","version":1,
        "page":{"paper":"A5"},
        "bands":{"detail":{"height":6,"stretch":true,"elements":[
          {"type":"field","expr":"note","wrap":true,"x":0,"y":0,"w":30,"h":5},
          {"type":"label","text":"|","x":40,"y":0,"w":5,"h":5}]}}})");
    RowList rows({QStringLiteral("note")});
    rows.append({QStringLiteral("短")});
    rows.append({QStringLiteral("本月加班時數較多,另依規定核發交通津貼及伙食津貼,請人事部門複核")});
    rows.append({QStringLiteral("短")});
    const DisplayList list = layoutReport(layout, rows, RenderEnv());
    const auto &it = list.pages[0].items;
    // Each row draws two items, the note and then the bar label, so indexes 0, 2 and 4 are the
    // notes of the three rows.
    ASSERT_EQ(it.size(), 6);
    // The distance between two notes is the height of the upper one's band. A short note keeps the
    // 6 mm of the layout; stretch only adds to it.
    EXPECT_DOUBLE_EQ(it[2].rect.top() - it[0].rect.top(), 6);
    EXPECT_GT(it[4].rect.top() - it[2].rect.top(), 9);   // the long note takes several lines
    EXPECT_GT(it[2].rect.height(), 9);
}

TEST(Renderer, StopCheckEndsBetweenPages)
{
    const Layout layout = parsed(sampleLayoutJson());
    const RowList rows = sampleEmployees(300);
    const QVariantHash vars = sampleVariables();
    RenderEnv env;
    env.variables = &vars;
    int asked = 0;
    // False the first time and true the second: the render goes on after the first answer, ends at
    // the second and keeps the two pages laid out by then.
    env.stop = [&] { return ++asked >= 2; };
    const DisplayList list = layoutReport(layout, rows, env);
    EXPECT_TRUE(list.stopped);
    EXPECT_EQ(list.pageCount(), 2);

    // F4 arms the same stop through the key filter.
    StopKey::arm();
    EXPECT_FALSE(StopKey::check());
    QWidget w;
    w.show();
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_TRUE(StopKey::check());
    // Arming again drops the request made by the key, so an old F4 does not stop the next report.
    StopKey::arm();
    EXPECT_FALSE(StopKey::check());
    // In a window's series of reports the request outlives the next report's start.
    {
        // While a Batch lives, armForReport leaves a request that was already made in place, where
        // outside of one it clears it. One F4 can thus end a whole series.
        StopKey::Batch batch;
        StopKey::armForReport();
        QTest::keyClick(&w, Qt::Key_F4);
        StopKey::armForReport();
        EXPECT_TRUE(StopKey::check());
    }
    // The end of the batch has dropped the request, so it does not reach a report printed after
    // the series.
    EXPECT_FALSE(StopKey::check());
    StopKey::request();
    StopKey::armForReport();   // a single report starts afresh
    EXPECT_FALSE(StopKey::check());
    // The stop is reached without an object and outlives this test's locals, so it is disarmed
    // here and not left armed for the tests that follow.
    StopKey::disarm();
}

// The arguments are the page count, the first page and the last. A 0 at either end asks for the
// whole report even when the other end is set: (10, 3, 0) gives ten pages, not the eight from 3
// on. A last page past the end is cut back, so (5, 3, 70) gives 3 to 5, and a first page after the
// last gives none.
TEST(Renderer, PagesInRange)
{
    EXPECT_EQ(pagesInRange(10, 0, 7), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(pagesInRange(10, 3, 0).size(), 10);
    EXPECT_EQ(pagesInRange(10, 3, 7), (QList<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(pagesInRange(5, 3, 70), (QList<int>{3, 4, 5}));
    EXPECT_TRUE(pagesInRange(10, 9, 3).isEmpty());
}

TEST(Renderer, PdfHoldsEmbeddedFontsAndExtractableChinese)
{
    const Layout layout = parsed(sampleLayoutJson());
    const RowList rows = sampleEmployees(40);
    QVariantHash vars = sampleVariables();
    // Has to agree with the page count asserted below, because the "共 2 頁" looked for in the text
    // comes from this value.
    vars.insert(QStringLiteral("nTotpage"), 2);
    RenderEnv env;
    env.variables = &vars;
    const DisplayList list = layoutReport(layout, rows, env);
    ASSERT_TRUE(list.errors.isEmpty()) << list.errors.join(u';').toStdString();
    ASSERT_EQ(list.pageCount(), 2);
    const QString pdf = qevra::test::freshDir() + QStringLiteral("/s.pdf");
    QString error;
    ASSERT_EQ(writePdf(list, pdf, 0, 0, {}, &error), 2) << error.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // These three look at the raw bytes and so run even where pdftotext is missing. /FontFile2 is
    // the PDF key under which an embedded TrueType font program is stored.
    EXPECT_TRUE(bytes.contains("/FontFile2"));   // fonts embedded
    EXPECT_TRUE(bytes.contains("UMing"));
    EXPECT_TRUE(bytes.contains("UKai"));
    const QString text = fx::pdfText(pdf);
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains(QStringLiteral("員工薪資名冊")));
    EXPECT_TRUE(text.contains(QStringLiteral("部門小計 管理部")));
    EXPECT_TRUE(text.contains(QStringLiteral("第 2 頁 / 共 2 頁")));
    EXPECT_TRUE(text.contains(QStringLiteral("0094.01.01")));
    // Pages 2..2 only.
    ASSERT_EQ(writePdf(list, pdf, 2, 2), 1);
    EXPECT_FALSE(fx::pdfText(pdf).contains(QStringLiteral("員工薪資名冊")));
}

TEST(Renderer, PrinterGetsOnlyTheRangeAndImagesRender)
{
    const DisplayList list = render(fx::threePageLayoutJson(), fx::threePageRows(), 3);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = qevra::test::freshDir() + QStringLiteral("/p.pdf");
    printer.setOutputFileName(pdf);
    // The result counts the pages printed, two for 2 to 3; it is not the number of the last page.
    EXPECT_EQ(printList(list, printer, 2, 3), 2);
    const QString text = fx::pdfText(pdf);
    // Without pdftotext only these text checks are passed over. The test is not skipped, since the
    // image checks below need no tool.
    if (!text.isEmpty()) {
        EXPECT_FALSE(text.contains(QStringLiteral("P1/3")));
        EXPECT_TRUE(text.contains(QStringLiteral("P2/3")) && text.contains(QStringLiteral("P3/3")));
    }
    const QImage img = renderPageImage(list, 0, 96);
    // A page 100 mm wide at 96 dots an inch: 100 × 96 / 25.4 = 377.95, rounded to 378 pixels.
    EXPECT_EQ(img.width(), qRound(100 * 96 / 25.4));
    // Counts the pixels darker than mid-grey. The limit of 50 is only meant to tell a page with
    // something drawn on it from a blank one.
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
}


TEST(Renderer, APageSinkTakesEveryPageAsItIsFinishedAndKeepsNone)
{
    // The title on a page of its own, page numbers of the kept render, group
    // headers repeated: the pages handed over are those a render keeps.
    const Layout layout = parsed(sampleLayoutJson());
    const RowList rows = sampleEmployees(300);
    QVariantHash vars = sampleVariables();
    RenderEnv env;
    env.variables = &vars;
    const DisplayList kept = layoutReport(layout, rows, env);
    ASSERT_GT(kept.pageCount(), 3);
    QList<DisplayPage> handed;
    QList<int> numbers;
    // Starts at -1 so that a sink that is never called fails the check for 0 below.
    int heldAtHandOver = -1;
    env.pages = [&](const DisplayList &l, DisplayPage &&page) {
        // The count already includes the page being handed over, so the numbers run from 1, as the
        // loop below checks.
        numbers << l.handed;
        heldAtHandOver = qMax(heldAtHandOver, int(l.pages.size()));
        // The page arrives as an rvalue, so the sink may move it out instead of copying it.
        handed << std::move(page);
        return true;
    };
    const DisplayList sunk = layoutReport(layout, rows, env);
    EXPECT_TRUE(sunk.pages.isEmpty());
    EXPECT_EQ(heldAtHandOver, 0);
    // pageCount tells the pages produced even though pages is empty. With a sink it must not be
    // used as a bound for indexing pages.
    EXPECT_EQ(sunk.pageCount(), kept.pageCount());
    EXPECT_EQ(sunk.handed, kept.pageCount());
    EXPECT_FALSE(sunk.stopped);
    ASSERT_EQ(handed.size(), kept.pages.size());
    for (int i = 0; i < handed.size(); ++i) {
        EXPECT_EQ(numbers[i], i + 1);
        // pageText reads a page out of a list, so each single page is put into a copy of the kept
        // list, and the two copies differ in that page alone.
        DisplayList one = kept, other = kept;
        one.pages = {kept.pages[i]};
        other.pages = {handed[i]};
        EXPECT_EQ(fx::pageText(one, 0), fx::pageText(other, 0)) << "page " << i + 1;
    }

    // False from the sink ends the render there.
    int taken = 0;
    // The second call is the one that answers false. That page has been handed over all the same,
    // so taken stops at 2 and no third call follows.
    env.pages = [&](const DisplayList &, DisplayPage &&) { return ++taken < 2; };
    const DisplayList stopped = layoutReport(layout, rows, env);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(taken, 2);
}

TEST(Renderer, PdfStreamWritesPagesAsTheyComeAsWritePdfDoes)
{
    const DisplayList list = render(fx::threePageLayoutJson(), fx::threePageRows(), 3);
    const QString dir = qevra::test::freshDir();
    ASSERT_EQ(writePdf(list, dir + QStringLiteral("/whole.pdf")), 3);
    // Two reports' pages into one file: the second's follow the first's.
    {
        PdfStream pdf(dir + QStringLiteral("/stream.pdf"));
        for (int round = 0; round < 2; ++round)
            for (const DisplayPage &page : list.pages)
                EXPECT_TRUE(pdf.add(list, page));
        EXPECT_EQ(pdf.pages(), 6);
        QString error;
        EXPECT_EQ(pdf.finish(&error), 6) << error.toStdString();
    }
    const QString whole = fx::pdfText(dir + QStringLiteral("/whole.pdf"));
    const QString stream = fx::pdfText(dir + QStringLiteral("/stream.pdf"));
    if (whole.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // pdftotext ends each page with a form feed and adds nothing between documents, so the text of
    // the file with both reports is the single text twice over.
    EXPECT_EQ(stream, whole + whole);
    // Nothing added: an empty document, as writePdf writes one.
    PdfStream none(dir + QStringLiteral("/none.pdf"));
    // Zero pages is a success, distinct from the -1 of a failed stream.
    EXPECT_EQ(none.finish(), 0);
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/none.pdf")));
    // A file that cannot be made.
    PdfStream bad(dir + QStringLiteral("/no/such/folder/x.pdf"));
    // What add answers is not checked here. The failure has to show in finish at the latest,
    // together with a message.
    bad.add(list, list.pages.first());
    QString error;
    EXPECT_EQ(bad.finish(&error), -1);
    EXPECT_FALSE(error.isEmpty());
}

namespace {
// What a tool of the poppler utilities prints for a PDF; empty when it is missing.
QString popplerOutput(const char *tool, const QStringList &args)
{
    const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (exe.isEmpty())
        return {};
    QProcess p;
    // The arguments go to the program as a list, without a shell, so a path with blanks needs no
    // quoting.
    p.start(exe, args);
    // Waits at most 30 seconds. The exit code is not looked at and whatever was printed is
    // returned, so callers judge by the text.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList filesIn(const QString &dir)
{
    // Folders are listed too, so a leftover of either kind shows up. Sorting by name lets callers
    // compare with a fixed list, in which chunks100 comes before chunks2.
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The three pages of the sample report, each with a picture under its texts.
DisplayList threePagesWithPictures()
{
    DisplayList list = render(fx::threePageLayoutJson(), fx::threePageRows(), 3);
    QImage img(40, 20, QImage::Format_RGB32);
    for (int p = 0; p < list.pages.size(); ++p) {
        // The hues 0, 100 and 200 give three different pictures. fromHsv takes hues up to 359, so
        // this step of 100 serves four pages at most.
        img.fill(QColor::fromHsv(p * 100, 200, 200));
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        DrawItem it;
        it.kind = DrawItem::Image;
        it.rect = QRectF(150, 10, 20, 10);
        it.imageData = png;
        list.pages[p].items.append(it);
    }
    return list;
}
} // namespace

TEST(Renderer, PdfStreamInChunksIsOneFileOfEveryPageInOrder)
{
    const DisplayList list = threePagesWithPictures();
    const QString dir = qevra::test::freshDir();
    const QString wholeFile = dir + QStringLiteral("/whole.pdf");
    ASSERT_EQ(writePdf(list, wholeFile), 3);
    const QString whole = fx::pdfText(wholeFile);
    if (whole.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Three reports' pages: chunks of one page, of two (a report cut), of
    // four, exactly one chunk, and fewer pages than a chunk.
    for (int chunk : {1, 2, 4, 9, 100}) {
        const QString file = dir + QStringLiteral("/chunks%1.pdf").arg(chunk);
        {
            // The second argument is the number of pages in a chunk. Of the nine pages, 2 makes
            // four full chunks and one of a single page, 4 makes 4 + 4 + 1, and 100 leaves its
            // only chunk unfilled until finish.
            PdfStream pdf(file, chunk);
            for (int round = 0; round < 3; ++round)
                for (const DisplayPage &page : list.pages)
                    ASSERT_TRUE(pdf.add(list, page)) << chunk;
            EXPECT_FALSE(QFileInfo::exists(file)) << "the file appears when it is complete";
            QString error;
            EXPECT_EQ(pdf.finish(&error), 9) << chunk << error.toStdString();
        }
        const QString text = fx::pdfText(file);
        EXPECT_EQ(text, whole + whole + whole) << chunk;
        // One form feed a page, so this counts the pages apart from what is written on them.
        EXPECT_EQ(text.count(u'\f'), 9) << chunk;
        const QString info = popplerOutput("pdfinfo", {file});
        // pdfinfo pads its values with blanks, hence the " +". The line end after the 9 keeps a
        // longer number that starts with 9 from matching.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +9\n")))) << chunk << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +three\n")))) << chunk << info.toStdString();
        // Every page's own picture, in order.
        const QStringList images = popplerOutput("pdfimages", {QStringLiteral("-list"), file})
                                       .split(u'\n', Qt::SkipEmptyParts).mid(2);
        // pdfimages -list prints two heading lines, dropped by mid(2), and then one line for each
        // image with the page number in the first column. Nine lines numbered 1 to 9 therefore
        // mean one picture on each page.
        ASSERT_EQ(images.size(), 9) << chunk;
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(images.at(i).simplified().section(u' ', 0, 0).toInt(), i + 1) << chunk;
        // Page 8 drawn as page 2 of the one-file PDF is.
        EXPECT_EQ(popplerOutput("pdftotext", {QStringLiteral("-f"), QStringLiteral("8"), QStringLiteral("-l"),
                                              QStringLiteral("8"), QStringLiteral("-layout"), file, QStringLiteral("-")}),
                  popplerOutput("pdftotext", {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                              QStringLiteral("2"), QStringLiteral("-layout"), wholeFile,
                                              QStringLiteral("-")}));
    }
    // Nothing beside the files: no chunk, no part.
    EXPECT_EQ(filesIn(dir), (QStringList{QStringLiteral("chunks1.pdf"), QStringLiteral("chunks100.pdf"),
                                         QStringLiteral("chunks2.pdf"), QStringLiteral("chunks4.pdf"),
                                         QStringLiteral("chunks9.pdf"), QStringLiteral("whole.pdf")}));
}

TEST(Renderer, APdfStreamWhoseChunkFailsLeavesTheOldFile)
{
    const DisplayList list = render(fx::threePageLayoutJson(), fx::threePageRows(), 3);
    const QString dir = qevra::test::freshDir();
    const QString file = dir + QStringLiteral("/slips.pdf");
    fx::writeFile(file, "the old file");
    // The second chunk cannot be made: a folder stands where it goes.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral(".part2")));
    {
        PdfStream pdf(file, 2);
        EXPECT_TRUE(pdf.add(list, list.pages.at(0)));
        EXPECT_TRUE(pdf.add(list, list.pages.at(1)));
        // Pages 1 and 2 fill the first chunk, so the third page is the first to need .part2 and
        // fails there. The stream stays failed: the next add is refused as well, and finish gives
        // -1.
        EXPECT_FALSE(pdf.add(list, list.pages.at(2)));
        EXPECT_FALSE(pdf.add(list, list.pages.at(0)));
        QString error;
        EXPECT_EQ(pdf.finish(&error), -1);
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
    }
    // The target is replaced only by a complete document, so a failure leaves its content alone.
    // The listing shows that the finished first chunk is gone too, while the folder, which the
    // stream did not make, stays.
    EXPECT_EQ(fx::readFile(file), QByteArray("the old file"));
    EXPECT_EQ(filesIn(dir), (QStringList{QStringLiteral("slips.pdf"), QStringLiteral("slips.pdf.part2")}));
    // A stream dropped before its end leaves nothing either.
    QDir(file + QStringLiteral(".part2")).removeRecursively();
    {
        // Three pages in chunks of two leave one chunk full and a second one begun when the
        // destructor runs without a finish.
        PdfStream pdf(file, 2);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(pdf.add(list, list.pages.at(i)));
    }
    EXPECT_EQ(fx::readFile(file), QByteArray("the old file"));
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("slips.pdf")});
}

namespace {
// The joiner's cases start from `good`, the three-page report as a PDF in a
// fresh folder, and its `bytes`.
class PdfJoinParts : public ::testing::Test {
protected:
    void SetUp() override
    {
        const DisplayList list = render(fx::threePageLayoutJson(), fx::threePageRows(), 3);
        // A failed assertion in SetUp keeps the test body from running, so no test works on a
        // missing or short file.
        ASSERT_EQ(writePdf(list, good), 3);
        bytes = fx::readFile(good);
    }
    // Declared ahead of good, whose initialiser uses it: members are initialised in the order of
    // their declaration.
    const QString dir = qevra::test::freshDir();
    const QString good = dir + QStringLiteral("/good.pdf");
    QByteArray bytes;
};
} // namespace

TEST_F(PdfJoinParts, RefusesAPartItDoesNotKnow)
{
    // The catalogue's place in the table a byte off.
    QByteArray shifted = bytes;
    // Searched from the end and with a line end in front, so that the "xref" inside "startxref"
    // does not match. The + 1 steps over that line end.
    const qsizetype table = shifted.lastIndexOf("\nxref\n") + 1;
    // Passes two line ends, after "xref" and after the line with the section's first number and
    // count, to reach the first entry. Entries are 20 bytes long and count from object 0, so 2 *
    // 20 leads to object 2.
    const qsizetype entry = shifted.indexOf('\n', shifted.indexOf('\n', table) + 1) + 1 + 2 * 20;
    // An offset is the first ten digits of its entry. It is written back at the same width,
    // 0000000123 becoming 0000000124 for example, so no other byte moves and this offset alone is
    // wrong.
    shifted.replace(entry, 10, QByteArray::number(shifted.mid(entry, 10).toLongLong() + 1).rightJustified(10, '0'));
    // A page's resources named by a number no object has.
    QByteArray foreign = bytes;
    // Latin-1 turns each byte into one character, so positions in the match are also byte
    // positions in the file. A multi-byte decoding would shift them.
    const QRegularExpressionMatch resources = QRegularExpression(QStringLiteral("/Resources \\d\\d 0 R"))
                                                  .match(QString::fromLatin1(foreign));
    ASSERT_TRUE(resources.hasMatch());
    // "/Resources " is 11 characters long, which puts the replacement on the two digits. Two
    // digits for two keep the offsets in the table right, so nothing but the unknown number 99 is
    // left to refuse. It needs a file with fewer than 99 objects.
    foreign.replace(resources.capturedStart() + 11, 2, "99");
    // why is a piece of the message the case must produce, so a part refused for another reason
    // fails the test.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *why;
    } cases[] = {
        {"empty", QByteArray(), "not a PDF file"},
        {"text", QByteArray(200, 'x'), "no cross-reference table"},
        {"cut", bytes.left(bytes.size() - 200), "no cross-reference table"},
        {"shifted", shifted, "not where the table puts it"},
        {"foreign", foreign, "refers to object 99"},
    };
    for (const auto &c : cases) {
        const QString part = dir + u'/' + QString::fromLatin1(c.name);
        fx::writeFile(part, c.bytes);
        PdfJoin join(dir + QStringLiteral("/joined.pdf"));
        QString error;
        // The good part goes first, so each bad one meets a join already under way. The message
        // must name the bad part, not the good one.
        const bool appended = join.append(good, &error) && join.append(part, &error);
        EXPECT_FALSE(appended) << c.name;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.why)) && error.contains(part))
            << c.name << ": " << error.toStdString();
        // One refused part spoils the whole join: finish fails although the part before it was
        // accepted.
        EXPECT_FALSE(join.finish()) << c.name;
    }
    // The good part twice is one document of six pages.
    PdfJoin join(dir + QStringLiteral("/joined.pdf"));
    QString error;
    ASSERT_TRUE(join.append(good, &error) && join.append(good, &error) && join.finish(&error)) << error.toStdString();
    EXPECT_EQ(join.pages(), 6);
    const QString once = fx::pdfText(good);
    EXPECT_EQ(fx::pdfText(dir + QStringLiteral("/joined.pdf")), once + once);
}

namespace {
// Writes `bytes` to `path` with a hole of `hole` zero bytes at `at` (nothing
// on disk), the cross-reference offsets from `at` on moved past it.
void writeWithHole(const QString &path, QByteArray bytes, qsizetype at, qint64 hole)
{
    // The 5 steps over "xref" and its line end, to the line that holds the section's first object
    // number and its count.
    const qsizetype table = bytes.lastIndexOf("\nxref\n") + 1, section = table + 5;
    const qsizetype entries = bytes.indexOf('\n', section) + 1;
    // From a line such as "0 12" this takes the 12. A missing number gives 0, and the loop then
    // changes nothing.
    const int count = bytes.mid(section, entries - section).simplified().split(' ').value(1).toInt();
    // Byte 17 of an entry is its kind, after ten digits, a blank, five digits and a blank. Free
    // entries, marked f, hold no offset and are left alone. An offset equal to at moves as well,
    // since the hole goes in before that byte.
    for (qsizetype e = entries; e < entries + 20 * count; e += 20)
        if (const qint64 offset = bytes.mid(e, 10).toLongLong(); bytes.at(e + 17) == 'n' && offset >= at)
            bytes.replace(e, 10, QByteArray::number(offset + hole).rightJustified(10, '0'));
    // This number has no fixed width, so the text up to the line end is replaced and may grow.
    // That is done after the entries, which keep their length. Adding the whole hole is right only
    // while at lies before the table.
    const qsizetype sx = bytes.lastIndexOf("startxref\n") + 10;
    bytes.replace(sx, bytes.indexOf('\n', sx) - sx, QByteArray::number(table + hole));
    QFile f(path);
    // A failed ASSERT leaves this helper only; the calling test goes on with whatever file is
    // there.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes.left(at)), at);
    // Writing after a seek past the end makes the gap, which reads back as zeros.
    ASSERT_TRUE(f.seek(at + hole));
    ASSERT_EQ(f.write(bytes.mid(at)), bytes.size() - at);
}

// The most memory the process has held so far; 0 where the system does not say.
qint64 peakMemory()
{
#ifdef Q_OS_LINUX
    rusage u{};
    // Linux gives ru_maxrss in kilobytes, hence the 1024. It is a high-water mark that does not
    // fall when memory is freed, so two readings differ only by growth beyond the earlier peak.
    return getrusage(RUSAGE_SELF, &u) == 0 ? qint64(u.ru_maxrss) * 1024 : 0;
#else
    return 0;
#endif
}
} // namespace

TEST_F(PdfJoinParts, RefusesAnOversizedPartBeforeReadingOrWritingIt)
{
    const QString target = dir + QStringLiteral("/joined.pdf");
    QString error;

    // 256 MB after the header's first line: refused without reading them.
    const QString far = dir + QStringLiteral("/far.pdf");
    // The hole follows the first line directly, so everything after it, the objects included,
    // starts more than 256 MB into the file.
    writeWithHole(far, bytes, bytes.indexOf('\n') + 1, qint64(256) << 20);
    // Read after the file has been made, so that making it does not count towards the growth.
    const qint64 before = peakMemory();
    {
        PdfJoin join(target);
        EXPECT_FALSE(join.append(far, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("no PDF header")) && error.contains(far)) << error.toStdString();
    }
    // Loading the hole would need 256 MB, eight times the limit. Where peakMemory answers 0, both
    // readings are 0 and the check holds without measuring.
    EXPECT_LT(peakMemory() - before, qint64(32) << 20);

    // A page followed by 1 MB of zeros: refused before the zeros are copied.
    const QRegularExpressionMatch page = QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)")).match(QString::fromLatin1(bytes));
    ASSERT_TRUE(page.hasMatch());
    // The (?!s) in the pattern keeps /Pages, a node of the page tree, from matching, so this is
    // the end of a page object. The 6 steps over "endobj", and the hole begins right behind it.
    const qsizetype pageEnd = bytes.indexOf("endobj", page.capturedStart()) + 6;
    const QString padded = dir + QStringLiteral("/padded.pdf");
    writeWithHole(padded, bytes, pageEnd, qint64(1) << 20);
    {
        PdfJoin join(target);
        EXPECT_TRUE(join.append(good, &error)) << error.toStdString();
        EXPECT_FALSE(join.append(padded, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("followed by more")) && error.contains(padded)) << error.toStdString();
        EXPECT_FALSE(join.finish());
    }
    // The target may already hold the good part, or be absent, which gives a size of 0. The limit
    // leaves room for the good part but is there to catch the padding's extra megabyte.
    EXPECT_LT(QFileInfo(target).size(), 2 * bytes.size());
}

TEST(Renderer, PrinterStreamPrintsTheRangeAsPrintListDoes)
{
    const DisplayList list = render(fx::threePageLayoutJson(), fx::threePageRows(), 3);
    const QString dir = qevra::test::freshDir();
    // QPrinter cannot be copied, so the lambda hands out a pointer. Both printers are set up
    // alike, which lets their texts be compared.
    auto printer = [&](const QString &name) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(dir + name);
        return p;
    };
    const auto whole = printer(QStringLiteral("/list.pdf"));
    EXPECT_EQ(printList(list, *whole, 2, 3), 2);
    const auto streamed = printer(QStringLiteral("/stream.pdf"));
    {
        // The caller numbers the pages from 1 and the stream picks by that number. As with a page
        // sink, true asks for more pages and false says that no later one is wanted.
        PrinterStream out(*streamed, 2, 3);
        EXPECT_TRUE(out.add(list, 1, list.pages[0]));   // before the range: skipped, go on
        EXPECT_TRUE(out.add(list, 2, list.pages[1]));
        EXPECT_TRUE(out.add(list, 3, list.pages[2]));
        // The report has three pages only, so page 3's content is offered again under the number
        // 4. The number decides, not the content.
        EXPECT_FALSE(out.add(list, 4, list.pages[2]));   // past it: the render may stop
        // Two pages printed out of four calls: those before and after the range do not count.
        EXPECT_EQ(out.finish(), 2);
    }
    const QString a = fx::pdfText(dir + QStringLiteral("/list.pdf"));
    if (a.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_EQ(fx::pdfText(dir + QStringLiteral("/stream.pdf")), a);
    EXPECT_FALSE(a.contains(QStringLiteral("P1/3")));
}
