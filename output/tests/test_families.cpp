/*
 * Takes sample rows and declarations of the layout families through loading and layout, and checks
 * the texts, positions and page counts of the resulting display lists. Sample tests share one
 * helper that lays a report out twice, so the page total is known when the final list is made.
 * Many checks rely on drawing order: a caption is found first, then the amounts are read from the
 * places after it. Other tests expect a declaration to be refused with a given message, follow a
 * layout file from the built-in resource to the site's copy, or call the row helpers without
 * drawing a page.
 */
#include "fixtures.h"
#include "output/families/editing.h"
#include "output/families/worktable.h"
#include "output/layout.h"
#include "output/renderer.h"
#include "output/samplereports.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::output;

namespace {

// The date is fixed so that printed dates can be compared: 2026-12-26 comes out as 0115.12.26 in
// the register, the year less 1911.
QVariantHash sampleGlobals()
{
    return {{QStringLiteral("_xtitle"), QStringLiteral("範例科技股份有限公司")},
            {QStringLiteral("_xtoday"), QDate(2026, 12, 26)}};
}

// The layout travels with the list because tests also check its paper, family and page width, and
// the PDF takes its file name from it. Both members are default-made when the load failed.
struct Rendered {
    Layout layout;
    DisplayList list;
};

// Lays the sample out as a report run would, with decimals266 as the answer for setting 266 and -1
// for any other position. The sample is not changed: its variables are copied before the page
// total is added.
Rendered renderSample(const FamilySample &s, int decimals266 = 2)
{
    QString error;
    // The empty list names no site folder, so the declaration comes from the built-in ones.
    auto l = loadLayout(s.layout, {}, &error);
    EXPECT_TRUE(l.has_value()) << error.toStdString();
    // The EXPECT above only records the failure, and an ASSERT cannot be used in a function that
    // returns a value, so the missing layout has to be caught here before it is dereferenced.
    if (!l)
        return {};
    const QVariantHash globals = sampleGlobals();
    // Counted first, as the driver does.
    QVariantHash values = s.values;
    // env holds pointers to values and globals, so both must live until the last layoutReport call
    // is done.
    RenderEnv env;
    env.variables = &values;
    env.globals = &globals;
    env.decimals = [decimals266](int pos) { return pos == 266 ? decimals266 : -1; };
    // The first pass serves only to count pages. Since env points at values, the inserted nTotpage
    // is seen by the second pass without setting env again; a text such as "第 1 頁 / 共 1 頁" depends
    // on it.
    values.insert(QStringLiteral("nTotpage"), layoutReport(*l, s.rows, env).pageCount());
    DisplayList list = layoutReport(*l, s.rows, env);
    // Only the errors of the second pass are checked, as the first one runs before nTotpage is set
    // here.
    EXPECT_TRUE(list.errors.isEmpty()) << list.errors.join(u'\n').toStdString();
    return {*l, list};
}

// Collects the texts in drawing order, page after page; lines and boxes are left out. The default
// of -1 takes all pages, and a page number past the end gives an empty list. Callers count on the
// order when they read amounts by their distance from a caption.
QStringList texts(const DisplayList &list, int page = -1)
{
    QStringList out;
    for (int p = 0; p < list.pageCount(); ++p)
        if (page < 0 || p == page)
            for (const DrawItem &it : list.pages.at(p).items)
                if (it.kind == DrawItem::Text)
                    out << it.text;
    return out;
}

// Finds the nth text, counted from 0, that equals the given one on a page. The result points into
// the list, so the list must outlive it; page must exist.
const DrawItem *findText(const DisplayList &list, const QString &text, int page = 0, int nth = 0)
{
    for (const DrawItem &it : list.pages.at(page).items)
        if (it.kind == DrawItem::Text && it.text == text && nth-- == 0)
            return &it;
    return nullptr;
}

// The PDFs of the samples, for a look at them (QEVRA_SAMPLE_PDF names a folder).
void keepPdf(const Rendered &r)
{
    const QString dir = qEnvironmentVariable("QEVRA_SAMPLE_PDF");
    // The file is named after the layout, so a later sample of the same layout replaces the
    // earlier PDF.
    if (!dir.isEmpty())
        writePdf(r.list, QDir(dir).filePath(r.layout.name + QStringLiteral(".pdf")));
}

} // namespace

TEST(Families, RegisterSubtotalsTotalsDecimalsFromTheSettingAndFooterLines)
{
    Rendered r = renderSample(sampleRegister(), 2);
    keepPdf(r);
    EXPECT_EQ(r.layout.family, QStringLiteral("register"));
    ASSERT_EQ(r.list.pageCount(), 1);
    const QStringList t = texts(r.list);
    // D01 salaries 45,231.25 + 38,100.40 + 29,500.00; D02 33,000.55 + 28,750.00.
    const qsizetype d01 = t.indexOf(QStringLiteral("部門:D01 管理部"));
    const qsizetype sub1 = t.indexOf(QStringLiteral("部門小計"));
    const qsizetype d02 = t.indexOf(QStringLiteral("部門:D02 業務部"));
    // The search starts one past the first subtotal, or the same caption would be found again.
    const qsizetype sub2 = t.indexOf(QStringLiteral("部門小計"), sub1 + 1);
    const qsizetype total = t.indexOf(QStringLiteral("總計"));
    // indexOf gives -1 for a missing caption, so the order is asserted before the positions are
    // used to cut out lines.
    ASSERT_TRUE(d01 >= 0 && d01 < sub1 && sub1 < d02 && d02 < sub2 && sub2 < total);
    // A totals line is eight texts: the caption, three pieces of the row count and four amounts.
    // The last amount is the first plus the second less the third: 112,831.65 + 5,500.75 -
    // 2,941.50 = 115,390.90.
    EXPECT_EQ(t.mid(sub1, 8).join(u' '), QStringLiteral("部門小計 共 3 筆 112,831.65 5,500.75 2,941.50 115,390.90"));
    EXPECT_EQ(t.mid(sub2, 8).join(u' '), QStringLiteral("部門小計 共 2 筆 61,750.55 8,250.75 1,590.50 68,410.80"));
    EXPECT_EQ(t.mid(total, 8).join(u' '), QStringLiteral("總計 共 5 筆 174,582.20 13,751.50 4,532.00 183,801.70"));
    EXPECT_TRUE(t.contains(QStringLiteral("第 1 頁 / 共 1 頁")));
    EXPECT_TRUE(t.contains(QStringLiteral("0115.12.26")));    // the print date in the run's mode
    // The footer lines under the totals, the blank one left out; then the page totals.
    const qsizetype line1 = t.indexOf(QStringLiteral("核准:              覆核:              製表:"));
    EXPECT_EQ(t.indexOf(QStringLiteral("本名冊金額以新臺幣元計")), line1 + 1);
    // Eight texts after the caption of the grand total its line is over, so the first footer line
    // must come directly behind it.
    EXPECT_EQ(line1, total + 8);
    EXPECT_EQ(t.at(line1 + 2), QStringLiteral("本頁小計"));

    // Setting 266 at 0 decimals: the same sums rounded half away from zero.
    const QStringList t0 = texts(renderSample(sampleRegister(), 0).list);
    // The sum is made from the unrounded amounts: 112,831.65 gives 112,832, while adding the
    // rounded salaries 45,231 + 38,100 + 29,500 would give 112,831.
    EXPECT_TRUE(t0.contains(QStringLiteral("112,832")));
    EXPECT_TRUE(t0.contains(QStringLiteral("45,231")));
}

// Covers two families: a list of 60 rows that runs on to a second page, and a wide sheet of
// numbered columns where only some columns are summed.
TEST(Families, ListAndColumnsOnB4LandscapeWithOnlyTheTickedTotals)
{
    Rendered list = renderSample(sampleList(60));
    keepPdf(list);
    EXPECT_EQ(list.list.pageCount(), 2);
    EXPECT_TRUE(texts(list.list).contains(QStringLiteral("60")));            // row count
    EXPECT_TRUE(texts(list.list, 1).contains(QStringLiteral("員工代號")));    // captions on every page

    Rendered r = renderSample(sampleColumns());
    keepPdf(r);
    EXPECT_EQ(r.layout.page.paper, Paper::B4Jis);
    EXPECT_TRUE(r.layout.page.landscape);
    const QStringList t = texts(r.list);
    EXPECT_TRUE(t.contains(QStringLiteral("本薪")));
    EXPECT_TRUE(t.contains(QStringLiteral("其他扣")));   // caption of column 23
    const qsizetype total = t.indexOf(QStringLiteral("合計"));
    // Without this stop a missing caption would make the position -1 and the cut below would start
    // at the first text of the report.
    ASSERT_GE(total, 0);
    // The totals line: the caption and the sums of the 12 odd columns only.
    const QStringList sums = t.mid(total + 1);
    // Columns 1, 3 and so on up to 23 make 12 sums. The cut runs to the end of the report, so the
    // count also shows that no text is drawn after the totals line.
    EXPECT_EQ(sums.size(), 12);
    EXPECT_EQ(sums.first(), QStringLiteral("275,000"));
    int subtotals = 0;
    for (const QString &s : t)
        subtotals += s == u"小計";
    // Only texts equal to the caption are counted, one for each group of the sample.
    EXPECT_EQ(subtotals, 2);
}

// Builds its declaration and rows by hand. The {i} in the field name stands for the column number,
// so the two columns read v1 and v2, while their captions come from the variables cName1 and
// cName2.
TEST(Families, ColumnsFromNamedFieldsUnderATitleExpression)
{
    auto l = parseLayout(QByteArray(R"j({"format":"qevra-report-layout","version":2,"family":"columns","name":"cf",
        "title_expr":"ALLTRIM(cRepname)","keys":[{"caption":"代號","expr":"no","width":6}],
        "n":2,"column":{"field":"v{i}","width":8,"picture":"99,999"}})j"));
    ASSERT_TRUE(l.has_value());
    RowList rows({QStringLiteral("no"), QStringLiteral("v1"), QStringLiteral("v2")});
    rows.append({QStringLiteral("A"), 1200, 30});
    rows.append({QStringLiteral("B"), 800, 5});
    const QVariantHash globals = sampleGlobals();
    // nTot1 and nTot2 are the ticks for totals, on for the first column and off for the second.
    // nTotpage is given here because this test calls layoutReport itself and makes no counting
    // pass.
    QVariantHash values{{QStringLiteral("cRepname"), QStringLiteral("  自訂清冊  ")}, {QStringLiteral("cName1"), QStringLiteral("本薪")},
                        {QStringLiteral("cName2"), QStringLiteral("津貼")}, {QStringLiteral("nTot1"), 1},
                        {QStringLiteral("nTot2"), 0}, {QStringLiteral("nTotpage"), 1}};
    RenderEnv env;
    env.variables = &values;
    env.globals = &globals;
    const DisplayList list = layoutReport(*l, rows, env);
    EXPECT_TRUE(list.errors.isEmpty()) << list.errors.join(u'\n').toStdString();
    const QStringList t = texts(list);
    // ALLTRIM in the title expression has taken off the blanks on both sides of the variable's
    // value.
    EXPECT_TRUE(t.contains(QStringLiteral("自訂清冊")));
    EXPECT_TRUE(t.contains(QStringLiteral("1,200")));
    EXPECT_TRUE(t.contains(QStringLiteral("津貼")));
    // Only the ticked column is totalled.
    const qsizetype total = t.indexOf(QStringLiteral("合計"));
    ASSERT_GE(total, 0);
    // 1,200 + 800 of the ticked column. The second column would have added 35, and comparing the
    // whole rest of the list shows that it is absent.
    EXPECT_EQ(t.mid(total + 1), QStringList{QStringLiteral("2,000")});
}

// Each row is an employee, with twelve months and the year across; the totals line has the same
// thirteen amounts.
TEST(Families, CrosstabOfTwelveMonthsWithRowAndColumnTotals)
{
    Rendered r = renderSample(sampleCrosstab());
    keepPdf(r);
    const QStringList t = texts(r.list);
    EXPECT_TRUE(t.contains(QStringLiteral("1月")));
    EXPECT_TRUE(t.contains(QStringLiteral("12月")));
    EXPECT_TRUE(t.contains(QStringLiteral("全年合計")));
    // Employee 1: 11 × 32,000 + 52,000.
    EXPECT_TRUE(t.contains(QStringLiteral("404,000")));
    const qsizetype total = t.indexOf(QStringLiteral("總計"));
    ASSERT_GE(total, 0);
    // January of the six: 6 × 32,000 + 1,500 × 15; December 20,000 more each; the year.
    const QStringList sums = t.mid(total + 1);
    // Twelve months and the year. The size is asserted because fixed positions are read next: 0 is
    // January, 11 December and 12 the year.
    ASSERT_EQ(sums.size(), 13);
    EXPECT_EQ(sums.at(0), QStringLiteral("214,500"));
    EXPECT_EQ(sums.at(11), QStringLiteral("334,500"));
    // Eleven months at 214,500 and December at 334,500 make 2,694,000.
    EXPECT_EQ(sums.at(12), QStringLiteral("2,694,000"));
}

// The rows are filled up before layout, so that the slip has whole blocks of lines, with the
// marker on the first of the added rows. Drawing then has to show that marker and put payments and
// deductions side by side.
TEST(Families, SlipPadsThirteenLinesToTwentyWithTheMarkerOnLineFourteen)
{
    FamilySample s = sampleSlip(13, 4);
    auto l = loadLayout(s.layout, {});
    ASSERT_TRUE(l);
    EXPECT_EQ(l->block, 10);
    // padToBlock changes the rows in place and returns how many it added: 13 lines in blocks of 10
    // go up to 20, which is 7 more.
    EXPECT_EQ(padToBlock(s.rows, l->block, QStringLiteral("itemname")), 7);
    ASSERT_EQ(s.rows.rowCount(), 20);
    // Rows count from 0, so index 13 is the fourteenth line.
    EXPECT_EQ(s.rows.value(13, QStringLiteral("itemname")).toString(), kBlankMarker);
    Rendered r = renderSample(s);
    const DrawItem *marker = findText(r.list, kBlankMarker, r.list.pageCount() - 1);
    // The marker is looked for on the last page first and then on the first one, so the check
    // holds wherever the block was broken.
    if (!marker)
        marker = findText(r.list, kBlankMarker, 0);
    ASSERT_TRUE(marker);
    // Both sides on the first lines, the deductions on the right half.
    const DrawItem *pay = findText(r.list, QStringLiteral("本薪"));
    const DrawItem *ins = findText(r.list, QStringLiteral("勞保費"));
    ASSERT_TRUE(pay && ins);
    // An equal top edge shows that the first payment and the first deduction share one printed
    // line.
    EXPECT_NEAR(pay->rect.top(), ins->rect.top(), 0.01);
    EXPECT_GT(ins->rect.left(), r.layout.page.pageWidth() / 2 - 5);
    const QStringList t = texts(r.list);
    EXPECT_TRUE(t.contains(QStringLiteral("員工薪資單")));
    EXPECT_TRUE(t.contains(QStringLiteral("E00001")));
    EXPECT_TRUE(t.contains(QStringLiteral("實發金額")));

    // Eight lines are filled to one block of ten, and one block must stay on one page.
    FamilySample one = sampleSlip(8, 5);
    padToBlock(one.rows, 10, QStringLiteral("itemname"));
    Rendered page = renderSample(one);
    keepPdf(page);
    EXPECT_EQ(page.list.pageCount(), 1);
}

// Labels run from left to right and then down: the second stands beside the first, the third
// starts the next row under the first.
TEST(Families, LabelsTwoAcrossAtTheirPitch)
{
    Rendered r = renderSample(sampleLabel(14));
    keepPdf(r);
    ASSERT_EQ(r.list.pageCount(), 1);
    const DrawItem *first = findText(r.list, QStringLiteral("(E00001)"));
    const DrawItem *second = findText(r.list, QStringLiteral("(E00002)"));
    const DrawItem *third = findText(r.list, QStringLiteral("(E00003)"));
    ASSERT_TRUE(first && second && third);
    // Left edges are compared, not gaps, so the differences are the pitch itself: 101 mm across
    // and 38.1 mm down.
    EXPECT_NEAR(second->rect.left() - first->rect.left(), 101, 0.01);
    EXPECT_NEAR(second->rect.top(), first->rect.top(), 0.01);
    EXPECT_NEAR(third->rect.top() - first->rect.top(), 38.1, 0.01);
    EXPECT_NEAR(third->rect.left(), first->rect.left(), 0.01);
    // Fifteen labels do not fit seven rows of two.
    EXPECT_EQ(renderSample(sampleLabel(15)).list.pageCount(), 2);
}

// Each row gets a page of its own, and each page carries the form twice, once for each copy
// caption.
TEST(Families, FormWithBoxedCellsParagraphCopiesAndABarCodeAPageARow)
{
    Rendered r = renderSample(sampleForm(2));
    keepPdf(r);
    ASSERT_EQ(r.list.pageCount(), 2);
    const QStringList t = texts(r.list, 0);
    EXPECT_TRUE(t.contains(QStringLiteral("第一聯 存根聯")));
    EXPECT_TRUE(t.contains(QStringLiteral("第二聯 收執聯")));
    EXPECT_TRUE(t.contains(QStringLiteral("0114.12.31")));   // era date
    EXPECT_TRUE(t.contains(QStringLiteral("612,000")));
    EXPECT_TRUE(t.contains(QStringLiteral("W114-00001")));   // the bar code's text
    EXPECT_TRUE(t.contains(QStringLiteral("茲證明 陳志明 君於 114 年度受領本單位給付之薪資所得如上,並已依法扣繳稅款,特此證明。")));
    EXPECT_TRUE(texts(r.list, 1).contains(QStringLiteral("W114-00002")));
    int boxes = 0, bars = 0;
    // Bars and boxes are both rectangles and differ only in fill: an outline counts as a box, a
    // filled one as a bar of the bar code.
    for (const DrawItem &it : r.list.pages.at(0).items) {
        boxes += it.kind == DrawItem::Rect && !it.fill;
        bars += it.kind == DrawItem::Rect && it.fill;
    }
    EXPECT_GE(boxes, 2 * 8);   // eight cells and the signature box, each copy
    EXPECT_GT(bars, 2 * 40);
}

// Each declaration has one reason to be refused. Version faults are reported without a layout
// name; the other messages begin with it and name the column, item or family concerned.
TEST(Families, DeclarationsRefusedAtLoadNameLayoutAndKey)
{
    const struct { const char *json, *expect; } cases[] = {
        {R"({"format":"qevra-report-layout","version":2,"family":"register","name":"wide","page":{"paper":"A5"},
             "columns":[{"caption":"代號","expr":"a","width":40},{"caption":"地址","expr":"b","width":60}]})",
         "layout wide: column \"地址\" does not fit on the page"},
        {R"({"format":"qevra-report-layout","version":1,"family":"list","name":"old","columns":[]})",
         "a family declaration needs version 2"},
        {R"({"format":"qevra-report-layout","version":3,"family":"list","name":"new"})",
         "layout version 3 is not supported"},
        {R"({"format":"qevra-report-layout","version":2,"family":"poster","name":"p"})",
         "layout p: unknown family \"poster\""},
        {R"({"format":"qevra-report-layout","version":2,"family":"columns","name":"c23","font":{"size":10},
             "n":23,"column":{"width":9}})",
         "layout c23: column \"11\" does not fit on the page (it ends at 192.3 mm, the page has 190.0 mm)"},
        {R"({"format":"qevra-report-layout","version":2,"family":"form","name":"f","items":[
             {"type":"text","text":"x {name","x":0,"y":0,"w":10,"h":1}]})",
         "layout f: items[0]: \"{\" without \"}\""},
    };
    for (const auto &c : cases) {
        // A new string for each case, so that a message left from the case before cannot satisfy
        // the check.
        QString error;
        EXPECT_FALSE(parseLayout(QByteArray(c.json), &error));
        // Only the beginning is compared, which leaves the message free to go on with measures.
        // The expected text holds Chinese captions and therefore has to be read as UTF-8.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.expect))) << error.toStdString();
    }
}

// A shipped declaration with one value replaced (a path of keys, the last may be an array index).
QByteArray shippedWith(const char *name, const QStringList &path, const QJsonValue &value)
{
    QJsonObject root = QJsonDocument::fromJson(fx::readFile(QStringLiteral(":/qevra/rpt/%1.json").arg(QLatin1String(name)))).object();
    // Qt's JSON values are copies, so a nested value cannot be changed in place. Each level takes
    // its object out, puts the changed child back and returns it to the level above. For the path
    // across, n the new n goes into across, and then across into the root. std::function lets the
    // lambda call itself.
    std::function<QJsonValue(QJsonValue, int)> set = [&](QJsonValue at, int i) -> QJsonValue {
        if (i == path.size())
            return value;
        // A key that is not there yields an empty object, so the path is created on the way.
        QJsonObject o = at.toObject();
        o.insert(path.at(i), set(o.value(path.at(i)), i + 1));
        return o;
    };
    return QJsonDocument(set(root, 0).toObject()).toJson();
}

// Counts far beyond a page are refused before anything is built: each of
// these took gigabytes and minutes when the count was followed.
TEST(Families, CountsBeyondWhatAPageHoldsAreRefused)
{
    QJsonArray copies;
    for (int i = 0; i < 5000; ++i)
        copies.append(QStringLiteral("第%1聯").arg(i + 1));
    // Labels a millionth of a millimetre wide, a hundred million across.
    QJsonObject label = QJsonDocument::fromJson(shippedWith("qlabel", {"across"}, 100000000)).object();
    // At this pitch a hundred million labels take only about 100 mm, so their width alone would
    // fit the page. The refusal has to come from the count.
    label.insert(QStringLiteral("label"), QJsonObject{{QStringLiteral("width"), 1e-6}, {QStringLiteral("height"), 38}});
    label.insert(QStringLiteral("pitch"), QJsonObject{{QStringLiteral("x"), 1e-6}, {QStringLiteral("y"), 38.1}});
    const QByteArray labels = QJsonDocument(label).toJson();
    // The qcolumns case asks for 40,000,000 columns and the message says 40,000,002, since the two
    // key columns are counted too. The last case changes no count: a tiny font would divide the
    // page into too many cells.
    const struct {
        QByteArray json;
        const char *expect;
    } cases[] = {
        {shippedWith("qcolumns", {"n"}, 40000000), "layout qcolumns: columns: \"n\" with the keys: 40000002 do not fit on the page (it holds "},
        {shippedWith("qcrosstab", {"across", "n"}, 2000000000), "layout qcrosstab: across: \"n\" with the keys: "},
        {shippedWith("qslip", {"lines", "k"}, 2000000000), "layout qslip: lines: k lines: 2000000000 do not fit on the page"},
        {shippedWith("qform", {"copies"}, copies), "layout qform: copies: 5000 do not fit on the page"},
        {labels, "layout qlabel: label: across: 100000000 do not fit on the page"},
        {shippedWith("qcolumns", {"font", "size"}, 1e-6), "layout qcolumns: font: a size of 1e-06 pt gives more than 2000 cells"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(parseLayout(c.json, &error)) << c.expect;
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.expect))) << error.toStdString();
    }
    // The shipped counts themselves pass.
    for (const char *name : {"qcolumns", "qcrosstab", "qslip", "qform", "qlabel"}) {
        QString error;
        // The same five declarations pass unchanged, so the refusals above come from the replaced
        // values and not from the files.
        EXPECT_TRUE(parseLayout(fx::readFile(QStringLiteral(":/qevra/rpt/%1.json").arg(QLatin1String(name))), &error))
            << name << ": " << error.toStdString();
    }

    // From the site's rpt folder through the check the layout window makes.
    const QString home = test::freshDir();
    // Gives the path of the site's copy, which is then overwritten with the first refused
    // declaration.
    const QString copy = layoutFileForEdit(QStringLiteral("qcolumns"), home + QStringLiteral("/rpt"), {home});
    ASSERT_TRUE(fx::writeFile(copy, cases[0].json));
    // Must be in place before the check, so that the message box is recorded here for the test to
    // read.
    ScopedScriptedMessages boxes;
    EXPECT_FALSE(checkEditedLayout(copy));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().at(0).message.contains(QStringLiteral("40000002 do not fit on the page")))
        << boxes.shown().at(0).message.toStdString();
    QString error;
    // The site's refused file makes the load fail; the built-in layout of the same name does not
    // step in for it.
    EXPECT_FALSE(loadLayout(QStringLiteral("qcolumns"), {home}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("do not fit on the page"))) << error.toStdString();
}

// Follows one name through its states: built-in only, copied for editing, replaced by another
// layout, and broken by an edit.
TEST(Families, TheSitesLayoutWinsOverTheBuiltInAndEditingCopiesTheBuiltIn)
{
    const QString home = test::freshDir();
    // A path that starts with a colon is a Qt resource, so the built-in file was found, and by a
    // name in capitals.
    EXPECT_TRUE(findLayoutFile(QStringLiteral("QREGISTER"), {home}).startsWith(u':'));
    const QString rpt = home + QStringLiteral("/rpt");
    const QString copy = layoutFileForEdit(QStringLiteral("qregister"), rpt, {home});
    EXPECT_EQ(copy, rpt + QStringLiteral("/qregister.json"));
    // The copy already exists at this point and is found before the resource, though nothing in it
    // has been edited.
    EXPECT_EQ(findLayoutFile(QStringLiteral("qregister"), {home}), copy);
    ASSERT_TRUE(fx::writeFile(copy, fx::threePageLayoutJson()));
    auto l = loadLayout(QStringLiteral("qregister"), {home});
    ASSERT_TRUE(l);
    // The name and the empty family belong to the file just written, which shows that the load
    // read the site's file.
    EXPECT_EQ(l->name, QStringLiteral("three"));
    EXPECT_TRUE(l->family.isEmpty());

    ScopedScriptedMessages boxes;
    // A good layout brings up no message; the single box counted further down belongs to the
    // broken one.
    EXPECT_TRUE(checkEditedLayout(copy));
    QByteArray broken = fx::readFile(QStringLiteral(":/qevra/rpt/qregister.json"));
    // Works on the raw text, so it needs the shipped file to write the width with exactly this
    // spacing. The column grows tenfold and runs off the page.
    broken.replace("\"width\": 13", "\"width\": 130");
    ASSERT_TRUE(fx::writeFile(copy, broken));
    EXPECT_FALSE(checkEditedLayout(copy));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().at(0).message.startsWith(
        QStringLiteral("報表格式檔有誤:qregister.json: layout qregister: column \"實發金額\"")))
        << boxes.shown().at(0).message.toStdString();
    // There is no built-in layout of this name to copy, so no path comes back.
    EXPECT_TRUE(layoutFileForEdit(QStringLiteral("nosuch"), rpt, {home}).isEmpty());
}

// The same text is drawn twice in each row, once with shrink and once without, both 30 mm wide. At
// 10 pt twelve full-width characters need about 42 mm, at 6 pt about 25 mm, so the second row fits
// after shrinking and the third must also be cut.
TEST(Families, FitShrinkTakesASmallerFontThenCutsAtACharacter)
{
    const QByteArray json = R"({"format":"qevra-report-layout","version":1,"name":"fit",
      "page":{"paper":"custom","width":100,"height":50,"margins":{"left":5,"top":5,"right":5,"bottom":5}},
      "bands":{"detail":{"height":6,"elements":[
        {"type":"field","expr":"t","x":0,"y":0,"w":30,"h":5,"fit":"shrink"},
        {"type":"field","expr":"t","x":40,"y":0,"w":30,"h":5}]}}})";
    auto l = parseLayout(json);
    ASSERT_TRUE(l);
    RowList rows({QStringLiteral("t")});
    rows.append({QStringLiteral("短名")});
    rows.append({QStringLiteral("台北市中正區重慶南路一段")});          // 24 bytes: a smaller font
    rows.append({QStringLiteral("台北市中正區重慶南路一段122號五樓之三請管理室代收")});
    const DisplayList list = layoutReport(*l, rows, {});
    QList<const DrawItem *> fit;
    for (const DrawItem &it : list.pages.at(0).items)
        if (it.rect.left() < 20)
            fit << &it;
    ASSERT_EQ(fit.size(), 3);
    EXPECT_EQ(fit[0]->font.size, 10);
    EXPECT_LT(fit[1]->font.size, 10);
    EXPECT_GE(fit[1]->font.size, 6);
    EXPECT_EQ(fit[1]->text, QStringLiteral("台北市中正區重慶南路一段"));
    // 6 pt is the smallest size used; what is still too long then loses its end.
    EXPECT_EQ(fit[2]->font.size, 6);
    EXPECT_TRUE(QStringLiteral("台北市中正區重慶南路一段122號五樓之三請管理室代收").startsWith(fit[2]->text));
    // The whole text has 26 characters, so a shorter one that is still its beginning was cut at
    // the end.
    EXPECT_LT(fit[2]->text.size(), 26);
    // Without fit the text stays whole.
    EXPECT_EQ(list.pages.at(0).items.last().text.size(), 26);
}

// Bands are 10 mm high. The 100 mm page less two margins and the page header leaves 70 mm, which
// is seven bands.
TEST(Families, RepeatHeaderPrintsTheGroupHeaderAgainAtopAContinuationPage)
{
    QByteArray json = R"({"format":"qevra-report-layout","version":1,"name":"rep",
      "page":{"paper":"custom","width":100,"height":100,"margins":{"left":10,"top":10,"right":10,"bottom":10}},
      "bands":{"page_header":{"height":10,"elements":[{"type":"label","text":"HEAD","x":0,"y":0,"w":20,"h":5}]},
               "detail":{"height":10,"elements":[{"type":"field","expr":"code","x":0,"y":0,"w":20,"h":5}]}},
      "groups":[{"name":"grp","key":"grp","repeat_header":true,
        "header":{"height":10,"elements":[{"type":"field","expr":"'G ' + grp","x":0,"y":0,"w":20,"h":5}]},
        "footer":{"height":10,"elements":[{"type":"field","expr":"'end ' + grp","x":0,"y":0,"w":20,"h":5}]}}]})";
    RowList rows({QStringLiteral("grp"), QStringLiteral("code")});
    for (int i = 1; i <= 10; ++i)
        rows.append({QStringLiteral("A"), QStringLiteral("A%1").arg(i)});
    rows.append({QStringLiteral("B"), QStringLiteral("B1")});
    auto l = parseLayout(json);
    ASSERT_TRUE(l);
    const DisplayList on = layoutReport(*l, rows, {});
    // Only the flag changes between the two runs, so any difference in the pages comes from it.
    json.replace("\"repeat_header\":true", "\"repeat_header\":false");
    const DisplayList off = layoutReport(*parseLayout(json), rows, {});
    // Seven bands a page below the page header.
    EXPECT_EQ(fx::pageText(on, 0), QStringLiteral("HEAD|G A|A1|A2|A3|A4|A5|A6"));
    EXPECT_EQ(fx::pageText(on, 1), QStringLiteral("HEAD|G A|A7|A8|A9|A10|end A"));
    // Page two has used six of its seven bands, yet the header of B moves on with its first row
    // and is not left alone at the bottom.
    EXPECT_EQ(fx::pageText(on, 2), QStringLiteral("HEAD|G B|B1|end B"));
    // Without the repeated header one band more is free, which is enough for the header of B and
    // its row on the second page.
    EXPECT_EQ(fx::pageText(off, 1), QStringLiteral("HEAD|A7|A8|A9|A10|end A|G B|B1"));
}

// Calls the row helpers directly: pairing two lists, filling blocks, repeating rows, and summing
// by key with or without columns across.
TEST(Families, WorkTableHelpers)
{
    auto lines = [](int n) {
        RowList r({QStringLiteral("itemname"), QStringLiteral("price")});
        for (int i = 0; i < n; ++i)
            r.append({QStringLiteral("item%1").arg(i + 1), QVariant::fromValue(Decimal(100 + i))});
        return r;
    };
    // 3 additions and 5 deductions paired, padded at 10.
    RowList paired = pairSides(lines(3), lines(5), {{QStringLiteral("itemname"), QStringLiteral("rem")},
                                                    {QStringLiteral("price"), QStringLiteral("amount")}});
    // The longer side decides the number of rows. Where the shorter one has run out, its text is
    // empty and its price is a zero Decimal.
    ASSERT_EQ(paired.rowCount(), 5);
    EXPECT_EQ(paired.value(2, QStringLiteral("itemname")).toString(), QStringLiteral("item3"));
    EXPECT_EQ(paired.value(3, QStringLiteral("itemname")).toString(), QString());
    EXPECT_EQ(paired.value(4, QStringLiteral("rem")).toString(), QStringLiteral("item5"));
    EXPECT_TRUE(paired.value(4, QStringLiteral("price")).value<Decimal>().isZero());
    EXPECT_EQ(padToBlock(paired, 10, QStringLiteral("itemname")), 5);
    EXPECT_EQ(paired.rowCount(), 10);
    EXPECT_EQ(paired.value(5, QStringLiteral("itemname")).toString(), kBlankMarker);
    EXPECT_EQ(paired.value(6, QStringLiteral("itemname")).toString(), QString());

    // Rows are filled to the next multiple of the block: 11 in tens give 20, 16 in fifteens give
    // 30. A full block and an empty list stay as they are.
    const struct { int n, k, rows; } pads[] = {{10, 10, 10}, {11, 10, 20}, {16, 15, 30}, {16, 20, 20},
                                              {23, 40, 40}, {0, 10, 0}};
    for (const auto &p : pads) {
        RowList r = lines(p.n);
        padToBlock(r, p.k, QStringLiteral("itemname"));
        EXPECT_EQ(r.rowCount(), p.rows) << p.n << " at " << p.k;
        int markers = 0;
        for (int i = 0; i < r.rowCount(); ++i)
            markers += r.value(i, QStringLiteral("itemname")).toString() == kBlankMarker;
        // One marker when rows were added and none otherwise; the remaining added rows are blank.
        EXPECT_EQ(markers, p.rows > p.n ? 1 : 0);
        if (p.rows > p.n)
            EXPECT_EQ(r.value(p.n, QStringLiteral("itemname")).toString(), kBlankMarker);
    }

    // Copies stand next to their original: item1, item1, item2 and so on, not the whole list
    // twice.
    EXPECT_EQ(repeatRows(lines(3), 2).value(1, QStringLiteral("itemname")).toString(), QStringLiteral("item1"));
    EXPECT_EQ(repeatRows(lines(3), 2).rowCount(), 6);

    RowList pay({QStringLiteral("dept"), QStringLiteral("month"), QStringLiteral("amount")});
    // The cases that matter are the key with a trailing blank, which must join D2, and month 13,
    // which has no column.
    const struct { const char *dept, *month; qint64 cents; } data[] = {
        {"D2", "01", 10050}, {"D1", "01", 20000}, {"D2", "02", 125}, {"D2 ", "01", 5}, {"D1", "13", 999}};
    for (const auto &d : data)
        pay.append({QLatin1String(d.dept), QLatin1String(d.month), QVariant::fromValue(Decimal::fromUnits(d.cents, 2))});
    int unplaced = 0;
    const RowList p = pivot(pay, {QStringLiteral("dept")}, QStringLiteral("month"), QStringLiteral("amount"),
                            {QStringLiteral("01"), QStringLiteral("02")}, QStringLiteral("nCol"), &unplaced);
    ASSERT_EQ(p.rowCount(), 2);
    // Rows come out in the order in which their keys first appear, so D2 stands before D1.
    EXPECT_EQ(p.value(0, QStringLiteral("dept")).toString(), QStringLiteral("D2"));
    // 100.50 and the 0.05 of the key with the blank. With 1.25 from month 02 the total is 101.80.
    EXPECT_EQ(p.value(0, QStringLiteral("nCol1")).value<Decimal>().toString(2), QStringLiteral("100.55"));
    EXPECT_EQ(p.value(0, QStringLiteral("nTotal")).value<Decimal>().toString(2), QStringLiteral("101.80"));
    // A month without a row gives zero, not an empty value.
    EXPECT_EQ(p.value(1, QStringLiteral("nCol2")).value<Decimal>().toString(2), QStringLiteral("0.00"));
    // The row of month 13 is counted here, and its 9.99 is in none of the columns.
    EXPECT_EQ(unplaced, 1);

    const RowList t = totalByKey(pay, {QStringLiteral("dept")}, {QStringLiteral("amount")});
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.value(0, QStringLiteral("amount")).value<Decimal>().toString(2), QStringLiteral("101.80"));
    // Totals by key pay no regard to the month, so D1 is 200.00 + 9.99.
    EXPECT_EQ(t.value(1, QStringLiteral("amount")).value<Decimal>().toString(2), QStringLiteral("209.99"));
    EXPECT_EQ(t.value(0, QStringLiteral("nCount")).value<Decimal>().toString(), QStringLiteral("3"));
}
