/*
 * Runs gtest cases over report conversion at three levels. Some call the small helpers for page
 * ranges, default names and number texts, some call one format's writer and read the file back,
 * and some drive ReportConverter or the FrmOptions window as a user would. In the ReportConverter
 * cases a lambda stands in for the window, and ScopedScriptedMessages collects the message boxes
 * so that their kind and text can be compared. The converter cases share process-wide state, the
 * current folder, which InFreshFolder sets and puts back; the language switch is likewise global,
 * so a case that turns English on must turn it off again. Pages are counted from 1, and a range of
 * 0, 0 handed to a writer means the whole report.
 */
#include "output/docformat.h"
#include "output/docopen_zip.h"
#include "output/export.h"
#include "output/exportdialog.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "test_export_fixtures.h"
#include "test_xlsxread.h"
#include "testsupport/office.h"
#include "testsupport/testenv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::output;

namespace {

// The dialog's answer: a file name and a page range (empty: all pages).
ReportConverter::AskOptions answer(const QString &file, const QString &range = {})
{
    // Both texts are captured by value because the returned function runs later, inside convert(),
    // when the arguments of answer() may be gone.
    return [file, range](CusOptions &o, const QString &) {
        o.cOutputFile = file;
        o.cPagescope = range;
    };
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened gives the same empty array as an empty file, so callers compare
    // with content they expect and not with emptiness.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ExportPages, RangeTextsResolveAsTheButtonsReadThem)
{
    // Reversed ends are swapped, so "9-5" is 5 to 9. A zero end follows the start, so "3-0" is
    // page 3 alone, and where neither end holds a number above zero the result is page 1. A text
    // without a hyphen gives 0, 0, all pages: "12" therefore does not mean page 12.
    const struct { const char *text; int first, last; } cases[] = {
        {"9-5", 5, 9}, {"0-0", 1, 1}, {"3-0", 3, 3}, {"2-4", 2, 4}, {"  7-  8", 7, 8},
        {"-", 1, 1}, {"", 0, 0}, {"ALL", 0, 0}, {"12", 0, 0},
    };
    for (const auto &c : cases) {
        const PageSpan s = resolvePageSpan(QString::fromLatin1(c.text));
        EXPECT_EQ(s.first, c.first) << c.text;
        EXPECT_EQ(s.last, c.last) << c.text;
    }
}

TEST(ExportPages, DefaultNamesCarryTheExtensionOfWhatIsWritten)
{
    // The extension follows the file really written and not the target's code: XLS produces XLSX
    // and DOC produces ODT.
    EXPECT_EQ(defaultFileName(QStringLiteral("output"), target::XLS), QStringLiteral("output.XLSX"));
    EXPECT_EQ(defaultFileName(QStringLiteral("output"), target::DOC), QStringLiteral("output.ODT"));
    EXPECT_EQ(defaultFileName(QStringLiteral("output"), target::PDF), QStringLiteral("output.PDF"));
    EXPECT_EQ(defaultFileName(QStringLiteral("output"), target::HTML), QStringLiteral("output.HTML"));
    EXPECT_EQ(defaultFileName(QStringLiteral("output"), target::TXT), QStringLiteral("output.TXT"));
    EXPECT_EQ(defaultFileName(QStringLiteral("output"), target::JPG), QStringLiteral("output.JPG"));
    EXPECT_EQ(defaultFileName(QStringLiteral("output"), target::QRD), QStringLiteral("output.QRD"));
    // The folder is dropped and only the last suffix is replaced, so the inner ".old" stays part
    // of the name.
    EXPECT_EQ(defaultFileName(QStringLiteral("/tmp/x/pay.old.PDF"), target::TXT), QStringLiteral("pay.old.TXT"));
}

TEST(ExportPages, HintsFollowTheLanguage)
{
    // The language is set outright and not assumed, since it is global and an earlier case may
    // have changed it.
    setEnglishMode(false);
    EXPECT_TRUE(exportHint(target::XLS).startsWith(QStringLiteral("Excel轉檔會因資料")));
    EXPECT_TRUE(exportHint(target::DOC).startsWith(QStringLiteral("WORD轉檔會因資料")));
    EXPECT_TRUE(exportHint(target::HTML).startsWith(QStringLiteral("HTML轉檔會因資料")));
    EXPECT_EQ(exportHint(target::TXT), QStringLiteral("轉文字檔之表頭為欄位排列順序說明,與內容資料非對位,資料內容為對齊"));
    setEnglishMode(true);
    EXPECT_TRUE(exportHint(target::DOC).startsWith(QStringLiteral("WORD Conversion information")));
    EXPECT_TRUE(exportHint(target::HTML).startsWith(QStringLiteral("HTML Conversion information")));
    for (const QString &code : {target::PDF, target::QRD, target::JPG})
        EXPECT_FALSE(exportHint(code).isEmpty());
    // The checks above are EXPECTs, which carry on after a failure, so this reset is reached even
    // when a hint is wrong. Later cases compare Chinese texts and depend on it.
    setEnglishMode(false);
}

TEST(ExportJpeg, ThreePagesGiveOnePictureEachAndTheMessage)
{
    // The answer below is a bare file name, so the pictures land in whatever folder is current;
    // this makes it an empty one where the file list can be compared exactly.
    fx::InFreshFolder here(test::freshDir());
    const DisplayList list = fx::threePages();
    ASSERT_EQ(list.pageCount(), 3);
    ScopedScriptedMessages boxes;
    ReportConverter conv(&list);
    conv.setAskOptions(answer(QStringLiteral("output.JPG")));
    ASSERT_TRUE(conv.convert(target::JPG));
    // The page number goes between the base name and the extension, and no plain output.JPG is
    // left. files() sorts by name, which makes comparing whole lists dependable.
    EXPECT_EQ(here.files(), (QStringList{QStringLiteral("output1.JPG"), QStringLiteral("output2.JPG"),
                                         QStringLiteral("output3.JPG")}));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).kind, u'S');
    // The count is padded with blanks to five places, and the name shown is the first picture
    // written and not the name that was typed.
    EXPECT_EQ(boxes.shown().at(0).message, QStringLiteral("轉檔完成,共轉    3張,主檔名為:output1.JPG...."));
    QImage img;
    ASSERT_TRUE(img.load(here.dir + QStringLiteral("/output2.JPG"), "JPEG"));
    // Width and height are whole pixels, so a square page may miss a ratio of exactly 1 slightly.
    EXPECT_NEAR(double(img.width()) / img.height(), 1.0, 0.02);   // the 100 x 100 mm page
}

TEST(ExportJpeg, LowerCaseNameKeepsItsExtensionAndARangeLimitsThePictures)
{
    fx::InFreshFolder here(test::freshDir());
    const DisplayList list = fx::threePages();
    ScopedScriptedMessages boxes;
    ReportConverter conv(&list);
    // The range is reversed on purpose: it must come out as pages 2 and 3, in that order.
    conv.setAskOptions(answer(QStringLiteral("pic.jpg"), QStringLiteral("3-2")));
    ASSERT_TRUE(conv.convert(target::JPG));
    // The lower-case ".jpg" is not taken as the extension, so number and ".JPG" are added after
    // it. The numbers are those of the report's pages, 2 and 3, and do not restart at 1.
    EXPECT_EQ(here.files(), (QStringList{QStringLiteral("pic.jpg2.JPG"), QStringLiteral("pic.jpg3.JPG")}));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).message, QStringLiteral("轉檔完成,共轉    2張,主檔名為:pic.jpg2.JPG...."));
}

TEST(ExportDialogs, CancelWritesNothingAndSaysNothing)
{
    fx::InFreshFolder here(test::freshDir());
    const DisplayList list = fx::threePages();
    ScopedScriptedMessages boxes;
    ReportConverter conv(&list);
    // An empty file name is how the options callback says cancel; convert() must then return false
    // before it writes or shows anything.
    conv.setAskOptions([](CusOptions &o, const QString &) { o.cOutputFile.clear(); });
    for (const QString &code : {target::XLS, target::DOC, target::PDF, target::HTML, target::TXT, target::QRD, target::JPG})
        EXPECT_FALSE(conv.convert(code)) << code.toStdString();
    EXPECT_TRUE(here.files().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(ExportDialogs, ARangeIsShownInAWaitWindowExceptBeforeHtml)
{
    fx::InFreshFolder here(test::freshDir());
    const DisplayList list = fx::threePages();
    // JPG is left out because it writes one file per page and ends with a different message. The
    // others write a single file each, all into the same folder under different extensions.
    for (const QString &code : {target::XLS, target::DOC, target::PDF, target::HTML, target::TXT, target::QRD}) {
        ScopedScriptedMessages boxes;
        ReportConverter conv(&list);
        conv.setAskOptions(answer(QStringLiteral("r.") + fileExtension(code), QStringLiteral("2-3")));
        ASSERT_TRUE(conv.convert(code)) << code.toStdString();
        // Then the box naming the file written.
        const QString done = QStringLiteral("S檔案名稱:")
                             + QDir::toNativeSeparators(QDir(here.dir).absoluteFilePath(QStringLiteral("r.") + fileExtension(code)))
                             + QStringLiteral("  轉檔完成");
        // said() joins the kind letter and the text of a box, so "D2-3" is the wait window with
        // its range. For HTML the closing box must be the only one.
        if (code == target::HTML)
            EXPECT_EQ(boxes.said(), QStringList{done});
        else
            EXPECT_EQ(boxes.said(), (QStringList{QStringLiteral("D2-3"), done})) << code.toStdString();
    }
    // Six formats with six different extensions make six files; a seventh would be a leftover from
    // one of the writers.
    EXPECT_EQ(here.files().size(), 6);
}

TEST(ExportDialogs, ARangeBeyondTheLastPageWritesNothingAndSaysSo)
{
    fx::InFreshFolder here(test::freshDir());
    const DisplayList list = fx::threePages();
    for (const QString &code : {target::JPG, target::TXT, target::XLS, target::QRD}) {
        ScopedScriptedMessages boxes;
        ReportConverter conv(&list);
        // "9-5" resolves to 5 to 9, which lies wholly behind the last of the three pages.
        conv.setAskOptions(answer(QStringLiteral("far.") + fileExtension(code), QStringLiteral("9-5")));
        EXPECT_FALSE(conv.convert(code)) << code.toStdString();
        // Exactly one box is expected: the warning comes alone, with no wait window for the range
        // before it.
        ASSERT_EQ(boxes.shown().size(), 1) << code.toStdString();
        EXPECT_EQ(boxes.shown().at(0).kind, u'W') << code.toStdString();
    }
    EXPECT_TRUE(here.files().isEmpty());
    // A range that reaches past the end keeps the pages it holds.
    ScopedScriptedMessages boxes;
    ReportConverter conv(&list);
    // 2 to 9 is cut to 2 to 3, and the pictures keep those page numbers in their names.
    conv.setAskOptions(answer(QStringLiteral("tail.JPG"), QStringLiteral("2-9")));
    ASSERT_TRUE(conv.convert(target::JPG));
    EXPECT_EQ(here.files(), (QStringList{QStringLiteral("tail2.JPG"), QStringLiteral("tail3.JPG")}));
}

TEST(ExportDialogs, AnExistingFileIsOverwrittenOnlyAfterYes)
{
    fx::InFreshFolder here(test::freshDir());
    const DisplayList list = fx::threePages();
    // The content is a marker: finding "keep" afterwards shows that the file was not touched,
    // which its mere existence would not.
    ASSERT_TRUE(fx::writeFile(here.dir + QStringLiteral("/old.TXT"), "keep"));
    ReportConverter conv(&list);
    conv.setAskOptions(answer(QStringLiteral("old.TXT")));
    {
        ScopedScriptedMessages boxes;
        // The reply must be set before convert(), because the question is asked and answered
        // inside that call.
        boxes.answer(button::No);
        EXPECT_FALSE(conv.convert(target::TXT));
        // After No the question stays the only box: declining is not reported as an error.
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().at(0).kind, u'Y');
        EXPECT_EQ(readAll(here.dir + QStringLiteral("/old.TXT")), QByteArray("keep"));
    }
    {
        ScopedScriptedMessages boxes;
        // The same converter is used again, so a refusal must leave nothing behind that blocks the
        // next conversion.
        boxes.answer(button::Yes);
        EXPECT_TRUE(conv.convert(target::TXT));
        EXPECT_TRUE(readAll(here.dir + QStringLiteral("/old.TXT")).contains("P1/3"));
    }
}

TEST(ExportDialogs, AFileThatCannotBeWrittenIsReported)
{
    fx::InFreshFolder here(test::freshDir());
    const DisplayList list = fx::threePages();
    ScopedScriptedMessages boxes;
    ReportConverter conv(&list);
    // The path is absolute and its folders do not exist, so opening the output fails. The failure
    // has to surface as one warning and a false result, not as a folder created on the way.
    conv.setAskOptions(answer(here.dir + QStringLiteral("/no/such/folder/r.PDF")));
    EXPECT_FALSE(conv.convert(target::PDF));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).kind, u'W');
    EXPECT_TRUE(here.files().isEmpty());
}

TEST(ExportText, PagesOfARangeOnACharacterGridInCp950)
{
    const QString dir = test::freshDir();
    const DisplayList list = fx::threePages();
    const QString file = dir + QStringLiteral("/r.txt");
    QString error;
    ASSERT_TRUE(writeReportText(list, file, 2, 3, &error)) << error.toStdString();
    // The file holds CP950 bytes, so it is decoded with that code page before any text is
    // searched; reading it as UTF-8 would garble the Chinese.
    const QString text = cp950::decode(readAll(file));
    EXPECT_FALSE(text.contains(QStringLiteral("P1/3")));
    EXPECT_TRUE(text.contains(QStringLiteral("P2/3")));
    EXPECT_TRUE(text.contains(QStringLiteral("P3/3")));
    // Form feeds stand between pages and not after the last one: two pages give one.
    EXPECT_EQ(text.count(u'\f'), 1);
}

TEST(ExportXlsx, TwoPageRegisterKeepsNumbersInTheSameColumns)
{
    // Five rows fit on a page, so eight rows fill one page and put three on a second. That is what
    // lets the column checks below compare across a page break.
    const RowList rows = fx::registerRows(8);
    const DisplayList list = fx::render(fx::registerLayoutJson(), rows);
    ASSERT_EQ(list.pageCount(), 2);
    const QString file = test::freshDir() + QStringLiteral("/register.xlsx");
    QString error;
    ASSERT_TRUE(writeReportXlsx(list, file, 0, 0, &error)) << error.toStdString();
    const xr::XSheet sheet = xr::readXlsx(file);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();

    // Where each code landed: its row, and the column of every other value of the row.
    int found = 0;
    QSet<QChar> amountColumns, dayColumns, codeColumns;
    for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
        // Splits a key such as "B7" into column letter and row number. The pattern accepts one
        // letter only, so a sheet wider than column Z would stop the test here.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^([A-Z])(\\d+)$")).match(it.key());
        ASSERT_TRUE(m.hasMatch());
        // Only codes such as 00003 match, which makes them the anchors of the data rows; headings,
        // names and amounts are passed over.
        if (!QRegularExpression(QStringLiteral("^000\\d\\d$")).match(it.value().value).hasMatch())
            continue;
        ++found;
        EXPECT_FALSE(it.value().isNumber()) << "a code with leading zeros stays text";
        codeColumns << m.captured(1).at(0);
        // The code gives the row's expected values: "00003" becomes 3, so the same row must hold
        // 3234.5 as amount and 23 as days.
        const int i = it.value().value.toInt();
        const QString row = m.captured(2);
        bool amount = false, days = false;
        // The row is searched from A to H instead of at a fixed letter, since the grid decides the
        // columns. The sets gather where the values were found.
        for (QChar c = u'A'; c <= u'H'; c = QChar(c.unicode() + 1)) {
            const xr::XCell cell = sheet.cells.value(c + row);
            if (!cell.isNumber() || cell.value.isEmpty())
                continue;
            // The amount is compared as a double within a tolerance and tried first. Amounts start
            // at 1234.5 and days run from 21 to 28, so one can't be mistaken for the other.
            if (qAbs(cell.value.toDouble() - (1000 * i + 234.5)) < 1e-9) {
                amount = true;
                amountColumns << c;
                EXPECT_EQ(sheet.style(c + row).numFmt, QStringLiteral("#,##0.00"));
            } else if (cell.value.toInt() == 20 + i) {
                days = true;
                dayColumns << c;
            }
        }
        EXPECT_TRUE(amount) << i;
        EXPECT_TRUE(days) << i;
    }
    EXPECT_EQ(found, 8);
    // A set of size one proves that all eight rows, from both pages, used the same column; a shift
    // on page two would add a second letter.
    EXPECT_EQ(codeColumns.size(), 1);
    EXPECT_EQ(amountColumns.size(), 1);
    EXPECT_EQ(dayColumns.size(), 1);
    // The headings of both pages are there too, as text.
    int headings = 0;
    // The comparison yields 0 or 1, so the sum counts the cells with this heading, one for each
    // page.
    for (const xr::XCell &c : sheet.cells)
        headings += c.value == QStringLiteral("金額");
    EXPECT_EQ(headings, 2);
}

TEST(ExportXlsx, RightAlignedTotalsShareTheColumnOfTheirAmounts)
{
    // Amounts right-aligned in a 30 mm box, their total in a wider box that
    // ends at the same edge, a mark starting just inside that edge.
    auto text = [](double left, double right, double top, const char *t, HAlign align) {
        DrawItem it;
        it.rect = QRectF(QPointF(left, top), QPointF(right, top + 5));
        it.text = QString::fromUtf8(t);
        it.align = align;
        return it;
    };
    DisplayList list;
    DisplayPage page;
    // Items with the same top form one printed row; the tops 10, 15, 20 and 25 give four rows.
    page.items << text(10, 30, 10, "姓名", HAlign::Left) << text(60, 90, 10, "本薪", HAlign::Right);
    page.items << text(10, 30, 15, "王小明", HAlign::Left) << text(60, 90, 15, "28,000", HAlign::Right)
               << text(89.5, 93, 15, "*", HAlign::Left);
    page.items << text(10, 30, 20, "李大同", HAlign::Left) << text(60, 90, 20, "1,500", HAlign::Right);
    // The total's box begins at 40, inside the label's box that ends at 55. Placing it by its left
    // edge would pull it away from the amounts; its right edge at 90 is what ties it to them.
    page.items << text(30, 55, 25, "合計", HAlign::Left) << text(40, 90, 25, "29,500", HAlign::Right);
    list.pages << page;

    const SheetGrid grid = reportGrid(list, 0, 0);
    // Cells are looked up by text, which works because no text occurs twice on this page; a
    // repeated one would overwrite the earlier cell.
    QHash<QString, SheetCell> at;
    for (const SheetCell &c : grid.cells)
        at.insert(c.text, c);
    for (const char *t : {"姓名", "本薪", "王小明", "28,000", "*", "李大同", "1,500", "合計", "29,500"})
        ASSERT_TRUE(at.contains(QString::fromUtf8(t))) << t << " has a cell of its own";
    const int amounts = at.value(QStringLiteral("28,000")).column;
    EXPECT_EQ(at.value(QStringLiteral("1,500")).column, amounts);
    EXPECT_EQ(at.value(QStringLiteral("29,500")).column, amounts) << "the total stands under its amounts";
    EXPECT_EQ(at.value(QStringLiteral("本薪")).column, amounts);
    EXPECT_LT(at.value(QStringLiteral("合計")).column, amounts);
    // The mark starts at 89.5, half a millimetre before the amounts end, and must still get the
    // column to their right instead of sharing theirs.
    EXPECT_GT(at.value(QStringLiteral("*")).column, amounts);
    EXPECT_LT(at.value(QStringLiteral("王小明")).column, at.value(QStringLiteral("合計")).column);
    EXPECT_TRUE(at.value(QStringLiteral("29,500")).isNumber);
    // Four columns: names from 10, the total's label from 30, amounts ending at 90, and the mark.
    // An extra one would mean that nearly equal edges had not been merged.
    ASSERT_EQ(grid.columnWidths.size(), 4);
    for (double w : grid.columnWidths)
        EXPECT_GE(w, 2.0);
}

TEST(ExportXlsx, NumbersAsReportsPrintThem)
{
    // Leading zeros make a code, so "00123" is text, while "0" and "0.5" are numbers. A comma must
    // part full groups of three, which rules out "1,23", and a second point rules out "112.05.01".
    // The 16-digit text stays text because a spreadsheet keeps 15 significant digits and would
    // alter the last one.
    const struct { const char *text; bool number; int decimals; bool grouped; } cases[] = {
        {"1,234.50", true, 2, true}, {"-12", true, 0, false}, {"0.5", true, 1, false}, {"0", true, 0, false},
        {"00123", false, 0, false}, {"1,23", false, 0, false}, {"112.05.01", false, 0, false},
        {"A12", false, 0, false}, {"1234567890123456", false, 0, false}, {"", false, 0, false},
    };
    for (const auto &c : cases) {
        int d = -1;
        bool g = false;
        EXPECT_EQ(reportNumber(QString::fromLatin1(c.text), &d, &g), c.number) << c.text;
        // Decimals and grouping are compared for numbers only; for other texts nothing is expected
        // of the two outputs.
        if (c.number) {
            EXPECT_EQ(d, c.decimals) << c.text;
            EXPECT_EQ(g, c.grouped) << c.text;
        }
    }
}

TEST(ExportOdt, TheDocumentHoldsThePagesAndOpensInTheWordProcessor)
{
    const QString dir = test::freshDir();
    const DisplayList list = fx::threePages();
    const QString file = dir + QStringLiteral("/output.odt");
    QString error;
    ASSERT_TRUE(writeReportOdt(list, file, 0, 0, &error)) << error.toStdString();
    QList<zip::Entry> entries;
    ASSERT_TRUE(zip::readArchiveFile(file, &entries, &error)) << error.toStdString();
    // An ODT file is a zip archive whose text is in content.xml, so the pages can be checked
    // without an office program. These checks run before the skips below and count on every
    // machine.
    const QString content = QString::fromUtf8(zip::entryData(entries, QStringLiteral("content.xml")));
    for (const char *t : {"P1/3", "P2/3", "P3/3", "C11"})
        EXPECT_TRUE(content.contains(QLatin1String(t))) << t;

    const QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "no word processor installed";
    auto toPdf = [&](const QString &source) {
        QString log;
        // The converter names its result after the source, so output.odt becomes output.pdf in the
        // same folder. The log is returned to explain a missing file.
        test::runOffice(dir, {QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), dir, source},
                        &log);
        return log;
    };
    // An office suite without its word processor converts nothing at all.
    ASSERT_TRUE(fx::writeFile(dir + QStringLiteral("/probe.txt"), "probe"));
    // The plain text file is tried first so that a failure on the ODT afterwards points to the
    // document and not to the installation.
    toPdf(dir + QStringLiteral("/probe.txt"));
    if (!QFile::exists(dir + QStringLiteral("/probe.pdf")))
        GTEST_SKIP() << "the office suite has no word processor";
    const QString err = toPdf(file);
    ASSERT_TRUE(QFile::exists(dir + QStringLiteral("/output.pdf"))) << err.toStdString();
    const QString text = fx::pdfText(dir + QStringLiteral("/output.pdf"));
    // Empty text is taken as having no way to read the PDF, and the page checks are then left out.
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains(QStringLiteral("P3/3")));
        // Counts pages whether or not the text ends in a form feed: three feeds with one at the
        // end give 3 + 0, two feeds between pages give 2 + 1.
        EXPECT_EQ(text.count(u'\f') + (text.endsWith(u'\f') ? 0 : 1), 3) << "a page break before each page";
    }
}

TEST(ExportHtml, EveryPageWithItsTextsEscaped)
{
    RowList rows = fx::registerRows(8);
    // A ninth row whose code is made of markup characters; it still fits on the second page.
    rows.append({QStringLiteral("<b>&"), QStringLiteral("x"), QVariant::fromValue(Decimal(1)), QVariant::fromValue(Decimal(1))});
    const DisplayList list = fx::render(fx::registerLayoutJson(), rows);
    const QString file = test::freshDir() + QStringLiteral("/r.html");
    QString error;
    ASSERT_TRUE(writeReportHtml(list, file, 0, 0, &error));
    const QString html = QString::fromUtf8(readAll(file));
    // Each page has one element of this class, so the count must equal the pages of the list.
    EXPECT_EQ(html.count(QStringLiteral("class=\"page\"")), list.pageCount());
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;&amp;")));
    // The raw form must be absent too: finding the escaped text alone would not rule out a second,
    // unescaped copy.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>&")));
    EXPECT_TRUE(html.contains(QStringLiteral("1,234.50")));
}

TEST(ExportFiles, AFileWrittenBesideReplacesTheTargetOnlyWhenComplete)
{
    const QString dir = test::freshDir();
    const QString file = dir + QStringLiteral("/薪資清冊.xlsx");   // a Chinese name survives the move
    ASSERT_TRUE(fx::writeFile(file, "old"));
    QString error;
    // writeBeside() hands the callback a path ending in ".part" and a place for the reason. This
    // callback leaves half a file there and then fails, so the old content must survive, the part
    // must be gone and the reason must reach the caller unchanged.
    EXPECT_FALSE(writeBeside(file, [](const QString &part, QString *why) {
        fx::writeFile(part, "half");
        *why = QStringLiteral("disk full");
        return false;
    }, &error));
    EXPECT_EQ(error, QStringLiteral("disk full"));
    EXPECT_EQ(readAll(file), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));

    // On success the part takes the place of a target that already exists, not just of a free
    // name.
    EXPECT_TRUE(writeBeside(file, [](const QString &part, QString *) { return fx::writeFile(part, "new"); }, &error));
    EXPECT_EQ(readAll(file), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
}

TEST(ExportPdf, ARangeWritesItsPages)
{
    const QString dir = test::freshDir();
    const DisplayList list = fx::threePages();
    QString error;
    ASSERT_TRUE(writeReportPdf(list, dir + QStringLiteral("/r.pdf"), 2, 2, &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/r.pdf.part")));
    const QString text = fx::pdfText(dir + QStringLiteral("/r.pdf"));
    // No text means that the PDF could not be read here; by then the write and the absence of a
    // part file have been checked.
    if (text.isEmpty())
        GTEST_SKIP() << "no pdftotext";
    EXPECT_TRUE(text.contains(QStringLiteral("P2/3")));
    EXPECT_FALSE(text.contains(QStringLiteral("P1/3")));
}

TEST(ExportDocument, ASavedDocumentReopensIdentical)
{
    const QString dir = test::freshDir();
    const RowList rows = fx::registerRows(8);
    const DisplayList list = fx::render(fx::registerLayoutJson(), rows);
    const QString file = dir + QStringLiteral("/r.QRD");
    QString error;
    ASSERT_TRUE(saveDocument(list, file, 0, 0, &error)) << error.toStdString();
    DisplayList back;
    ASSERT_TRUE(loadDocument(file, &back, &error)) << error.toStdString();
    EXPECT_TRUE(sameDisplayList(list, back));
    // The name is compared separately, so the round trip is checked for it whatever
    // sameDisplayList() covers.
    EXPECT_EQ(back.name, list.name);

    ASSERT_TRUE(saveDocument(list, file, 2, 2, &error));
    // The list from the first load is used again: loading must replace its pages and not append to
    // them, or the count would exceed 1.
    ASSERT_TRUE(loadDocument(file, &back, &error));
    ASSERT_EQ(back.pageCount(), 1);
    EXPECT_TRUE(sameDisplayList(selectPages(list, 2, 2), back));
}

TEST(ExportDocument, DamagedOrForeignFilesAreRefused)
{
    const QString dir = test::freshDir();
    const DisplayList list = fx::threePages();
    const QString good = dir + QStringLiteral("/g.QRD");
    ASSERT_TRUE(saveDocument(list, good));
    const QByteArray bytes = readAll(good);
    DisplayList out;
    QString error;
    // Each case breaks in another way: no bytes, foreign bytes, a real document cut in half, and a
    // real beginning of six bytes followed by 0xff bytes, which turn any count read there into an
    // extreme value. The loader has to return false for all of them.
    const struct { const char *name; QByteArray data; } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("hello, this is not a report")},
        {"truncated", bytes.left(bytes.size() / 2)},
        {"huge count", bytes.left(4 + 2) + QByteArray(64, '\xff')},
    };
    for (const auto &c : cases) {
        const QString f = dir + QStringLiteral("/%1.QRD").arg(QLatin1String(c.name));
        ASSERT_TRUE(fx::writeFile(f, c.data));
        EXPECT_FALSE(loadDocument(f, &out, &error)) << c.name;
    }
    EXPECT_FALSE(loadDocument(dir + QStringLiteral("/missing.QRD"), &out, &error));
}

TEST(ExportDialogWindow, ShowsTheButtonsFormatAndReturnsTheChoice)
{
    setEnglishMode(false);
    // The window keeps a pointer to these options and writes the answers into them, so they are
    // declared before it and outlive it.
    CusOptions o{QString(), target::DOC, QStringLiteral("output")};
    FrmOptions dlg(&o, exportHint(target::DOC));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("轉檔處理視窗"));
    // The format was chosen by the button that opened the window; here it is shown but can't be
    // changed.
    EXPECT_FALSE(dlg.formatList()->isEnabled());
    EXPECT_EQ(dlg.formatList()->currentText(), QStringLiteral("Word"));
    EXPECT_EQ(dlg.fileName()->text(), QStringLiteral("output.ODT"));
    EXPECT_TRUE(dlg.option1()->isChecked());
    // The range box follows the radio buttons: off for all pages, on once option 2 is chosen.
    EXPECT_FALSE(dlg.rangeBox()->isEnabled());
    EXPECT_TRUE(dlg.hintLabel()->text().startsWith(QStringLiteral("WORD")));
    EXPECT_TRUE(dlg.okButton()->isDefault());
    EXPECT_EQ(dlg.okButton()->text(), QStringLiteral("產生檔案(&G)"));

    dlg.option2()->setChecked(true);
    EXPECT_TRUE(dlg.rangeBox()->isEnabled());
    dlg.rangeBox()->setFocus();
    // Typing must begin in the first number. The hyphen is not typed: the two blanks carry the
    // cursor through the rest of that number, and the 5 lands behind the hyphen.
    dlg.rangeBox()->setCursorPosition(0);
    QTest::keyClicks(dlg.rangeBox(), QStringLiteral("9  5"));
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The window stores the range as text, and resolvePageSpan() puts 9 and 5 in order.
    EXPECT_EQ(resolvePageSpan(o.cPagescope).first, 5);
    EXPECT_EQ(resolvePageSpan(o.cPagescope).last, 9);
    EXPECT_EQ(o.cOutputFile, QStringLiteral("output.ODT"));
    dlg.option1()->setChecked(true);
    EXPECT_FALSE(dlg.rangeBox()->isEnabled());
}

TEST(ExportDialogWindow, EmptyRangeMeansPageOneAndCancelClearsTheName)
{
    // Both windows below share these options: the range that the first one stores is what the
    // second one opens with.
    CusOptions o{QString(), target::PDF, QStringLiteral("output")};
    {
        FrmOptions dlg(&o, QString());
        dlg.option2()->setChecked(true);
        // Accepting with nothing typed must still store a range text that resolves to page 1; a
        // truly empty text would mean all pages.
        dlg.okButton()->click();
        const PageSpan s = resolvePageSpan(o.cPagescope);
        EXPECT_EQ(s.first, 1);
        EXPECT_EQ(s.last, 1);
    }
    {
        FrmOptions dlg(&o, QString());
        EXPECT_TRUE(dlg.option2()->isChecked()) << "a given range chooses option 2";
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        // The emptied name is the cancel sign that convert() looks for.
        EXPECT_TRUE(o.cOutputFile.isEmpty());
    }
}

TEST(ExportDialogWindow, TheSaveDialogChoosesTheFolderAndTheFormatStays)
{
    CusOptions o{QString(), target::XLS, QStringLiteral("output")};
    FrmOptions dlg(&o, QString());
    QString filter;
    // Replaces the file chooser, so no system dialog opens and the filter it was given can be
    // examined.
    dlg.setChooseFile([&](const QString &, const QString &f) {
        filter = f;
        // The chosen name has no extension on purpose; the window must add the one of its fixed
        // format.
        return QStringLiteral("/tmp/pay/march");
    });
    dlg.browseButton()->click();
    EXPECT_TRUE(filter.contains(QStringLiteral("*.XLSX")));
    EXPECT_EQ(QDir::fromNativeSeparators(dlg.fileName()->text()), QStringLiteral("/tmp/pay/march.XLSX"));
    // An empty answer stands for a cancelled chooser, after which the name chosen before has to
    // stay.
    dlg.setChooseFile([](const QString &, const QString &) { return QString(); });
    dlg.browseButton()->click();
    EXPECT_EQ(QDir::fromNativeSeparators(dlg.fileName()->text()), QStringLiteral("/tmp/pay/march.XLSX"));
}

TEST(ExportDialogWindow, EnglishCaptions)
{
    // Must come before the window is built for its captions to be in English.
    setEnglishMode(true);
    CusOptions o{QString(), target::TXT, QStringLiteral("output")};
    FrmOptions dlg(&o, QString());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("File conversion window"));
    EXPECT_EQ(dlg.cancelButton()->text(), QStringLiteral("&Canceled"));
    setEnglishMode(false);
}
