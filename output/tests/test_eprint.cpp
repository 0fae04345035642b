/*
 * Runs the EPrint list engine over small in-memory row lists and checks the sheets it makes. Full
 * runs set descriptors and hook names on the engine, call eprint(), then read list.xlsx back from
 * disk, so they cover the writing of the workbook too. The listdata tests skip the file and look
 * at cells in the engine's own sheet. Message boxes are collected by a ScopedScriptedMessages
 * object, which has to exist before eprint() is called. Most checks find a row by its text first
 * and count on from there, so the height of the title block does not matter to them.
 */
#include "output/eprint.h"
#include "runtime/msgbox.h"
#include "test_export_fixtures.h"
#include "test_xlsxread.h"
#include "testsupport/testenv.h"

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::output;

namespace {

// An engine over the rows writing into a fresh folder, opening nothing.
struct Engine {
    QString dir = test::freshDir();
    RowList rows;
    std::unique_ptr<EPrint> e;
    QStringList opened;
    explicit Engine(RowList r, int first = 0) : rows(std::move(r))
    {
        // Built from the member, because the parameter r has already been moved from. The start
        // row counts from zero: 1 begins with the second row.
        e = std::make_unique<EPrint>(rows, first);
        e->outputFile = dir + QStringLiteral("/list.xlsx");
        // Takes the place of opening the finished workbook. The path is noted instead, so a test
        // can tell whether the engine got that far.
        e->open = [this](const QString &f) { opened << f; };
        e->getmark = [](int, int) { return QString(); };
        // The trailing blanks are deliberate test data: the title test expects the name in B1
        // without them.
        e->_xtitle = QStringLiteral("範例公司  ");
        e->_xaddress = QStringLiteral("台北市 ");
        e->_xtel = QStringLiteral("02-1234");
        e->_xfax = QStringLiteral("02-5678");
        // A fixed date keeps the printed date line the same on every run. In Taiwan-era years 2024
        // is 2024 - 1911 = 113.
        e->_xtoday = QDate(2024, 3, 5);
        e->dateMode = datetext::Mode::TaiwanEra;
    }
    // Needs a finished eprint() run, since it reads the file and not the engine's memory. Check ok
    // before relying on the cells.
    xr::XSheet read() const { return xr::readXlsx(dir + QStringLiteral("/list.xlsx")); }
};

RowList amounts()
{
    RowList rows({QStringLiteral("name"), QStringLiteral("a"), QStringLiteral("b")});
    // Built from text so the decimals are exact. The plain sum is 7.5; rounded to whole numbers
    // first, the values are 1, 3 and 4.
    const char *v[] = {"1.4", "2.6", "3.5"};
    int i = 0;
    for (const char *x : v)
        rows.append({QStringLiteral("N%1").arg(++i), QVariant::fromValue(Decimal::fromString(QString::fromLatin1(x))),
                     QVariant::fromValue(Decimal::fromString(QString::fromLatin1(x)))});
    return rows;
}

// The sheet row (1-based) whose column A or B holds the text, 0 when none.
int rowOf(const xr::XSheet &s, const QString &text)
{
    for (auto it = s.cells.cbegin(); it != s.cells.cend(); ++it)
        if (it.value().value == text)
            return it.key().mid(1).toInt();
    return 0;
}

} // namespace

TEST(EPrintColumns, LettersRunFromAToZThenAA)
{
    // The cases sit on both sides of each carry. The letters have no zero digit: 52 is 1 * 26 +
    // 26, hence AZ, and 702 is 26 * 26 + 26, hence ZZ, so 703 needs a third letter.
    const struct { int col; const char *letters; } cases[] = {
        {1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto &c : cases)
        EXPECT_EQ(columnLetters(c.col), QString::fromLatin1(c.letters)) << c.col;
}

TEST(EPrintColumns, DescriptorsAreReadByPosition)
{
    // One EColumn is filled by all the parses, so the later width and expression checks would also
    // catch a value left over from an earlier descriptor.
    EColumn c;
    ASSERT_TRUE(parseFldtype(QStringLiteral("S,2,0012,23,14,  ,本薪,amount"), &c));
    EXPECT_TRUE(c.summed());
    EXPECT_EQ(c.decimals, 2);
    EXPECT_DOUBLE_EQ(c.width, 12);
    // The fourth part, 23, is two separate digits: the first picks the font, the second the style.
    EXPECT_EQ(c.fontDigit, u'2');
    EXPECT_EQ(c.styleDigit, u'3');
    EXPECT_EQ(c.size, 14);
    EXPECT_EQ(c.caption, QStringLiteral("本薪"));
    EXPECT_EQ(c.expr, QStringLiteral("amount"));
    // The X mark wins over the stated width 0020.
    ASSERT_TRUE(parseFldtype(QStringLiteral("X,0,0020,11,11,,,LEFT(name,2)"), &c));
    EXPECT_DOUBLE_EQ(c.width, 0.01) << "a hidden column";
    EXPECT_EQ(c.expr, QStringLiteral("LEFT(name,2)")) << "commas after the seventh belong to the expression";
    // A width part of blanks gives the default width, not zero.
    ASSERT_TRUE(parseFldtype(QStringLiteral(" ,0,    ,11,11,,姓名,name"), &c));
    EXPECT_DOUBLE_EQ(c.width, 8.38);
    EXPECT_EQ(c.caption, QStringLiteral("姓名")) << "the caption lies between the sixth and the seventh comma";
    // Only six commas here, so there is no seventh one to end the caption and the parse must fail.
    EXPECT_FALSE(parseFldtype(QStringLiteral("S,0,0012,11,11,,name"), &c));
}

TEST(EPrintRun, SummedColumnsRoundEachValueBeforeAdding)
{
    Engine en(amounts());
    EPrint &e = *en.e;
    e.nfieldn = 3;
    e.cFldtype = {QStringLiteral(" ,0,0010,11,11,,姓名,name"), QStringLiteral("S,0,0010,11,11,,A,a"),
                  QStringLiteral("S,2,0010,11,11,,B,b")};
    e.ncontentline = 1;
    // An asterisk asks for the engine's own total line. Another text is taken as the name of an
    // entry in programs.
    e.cEndprg = QStringLiteral("*");
    ScopedScriptedMessages boxes;
    ASSERT_TRUE(e.eprint());
    // A run without trouble shows just one box, the notice to wait, whose text the English test
    // checks.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).kind, u'C');
    EXPECT_EQ(en.opened, QStringList{en.dir + QStringLiteral("/list.xlsx")});
    const xr::XSheet s = en.read();
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    EXPECT_FALSE(s.gridLines);
    // The count is padded with blanks, and these belong to the text that is searched for.
    const int total = rowOf(s, QStringLiteral("總計:共   3 筆"));
    ASSERT_GT(total, 0);
    EXPECT_TRUE(s.cells.value(QStringLiteral("B%1").arg(total)).isNumber());
    // Column A of the descriptors has no decimals: 1.4, 2.6 and 3.5 count as 1, 3 and 4, together
    // 8. Column B keeps two decimals and gives 7.5.
    EXPECT_EQ(s.text(QStringLiteral("B%1").arg(total)), QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(s.text(QStringLiteral("C%1").arg(total)).toDouble(), 7.5);
    EXPECT_EQ(s.style(QStringLiteral("C%1").arg(total)).numFmt, QStringLiteral("0.00"));
    // The data rows: numbers stay numbers; texts are text cells.
    const int first = rowOf(s, QStringLiteral("N1"));
    ASSERT_GT(first, 0);
    EXPECT_EQ(s.style(QStringLiteral("A%1").arg(first)).numFmt, QStringLiteral("@"));
    // The third data row still holds 3.5 although the column has no decimals: rounding goes into
    // the total, not into the stored value.
    EXPECT_TRUE(s.cells.value(QStringLiteral("B%1").arg(first + 2)).isNumber());
    EXPECT_DOUBLE_EQ(s.text(QStringLiteral("B%1").arg(first + 2)).toDouble(), 3.5);
    EXPECT_NEAR(s.widths.value(1), 10.71, 0.01) << "10 characters and the cell padding";
}

TEST(EPrintRun, GroupsLeaveRepeatedKeysBlankAndEndWithSubtotals)
{
    RowList rows({QStringLiteral("dept"), QStringLiteral("pay")});
    rows.append({QStringLiteral("A"), QVariant::fromValue(Decimal(100))});
    rows.append({QStringLiteral("A"), QVariant::fromValue(Decimal(200))});
    rows.append({QStringLiteral("B"), QVariant::fromValue(Decimal(50))});
    Engine en(rows);
    EPrint &e = *en.e;
    e.nfieldn = 3;
    e.cFldtype = {QStringLiteral(" ,0,0008,11,11,,部門,dept"), QStringLiteral(" ,0,0012,11,11,,註,'x'"),
                  QStringLiteral("S,0,0010,11,11,,本薪,pay")};
    // With this mark the list is cut into groups wherever the value of the first column changes.
    e.cSubmark = QStringLiteral("1");
    e.cSubtotprg = QStringLiteral("*");
    e.cEndprg = QStringLiteral("*");
    e.ncontentline = 1;
    ScopedScriptedMessages boxes;
    ASSERT_TRUE(e.eprint());
    // Two groups were closed, A and B.
    EXPECT_EQ(e.nsubno, 2);
    const xr::XSheet s = en.read();
    ASSERT_TRUE(s.ok);
    // Rows expected below the captions: A 100, blank 200, subtotal 300, B 50, subtotal 50, total
    // 350. Each offset below follows from this order, so an extra line anywhere shifts all later
    // checks.
    const int caption = rowOf(s, QStringLiteral("部門"));
    ASSERT_GT(caption, 0);
    // An address missing from the sheet yields an empty cell, so the isEmpty checks pass both for
    // a blank cell and for one never written.
    auto at = [&](const char *col, int row) { return s.cells.value(QLatin1String(col) + QString::number(row)); };
    EXPECT_EQ(at("A", caption + 1).value, QStringLiteral("A"));
    EXPECT_TRUE(at("A", caption + 2).value.isEmpty()) << "second row of the group";
    EXPECT_EQ(at("C", caption + 2).value, QStringLiteral("200"));
    EXPECT_EQ(at("B", caption + 3).value, QStringLiteral("小計:共   2 筆"));
    EXPECT_EQ(at("C", caption + 3).value, QStringLiteral("300"));
    EXPECT_EQ(at("A", caption + 4).value, QStringLiteral("B")) << "a new group shows its key";
    EXPECT_EQ(at("B", caption + 5).value, QStringLiteral("小計:共   1 筆"));
    EXPECT_EQ(at("C", caption + 5).value, QStringLiteral("50"));
    // The grand total puts its text in the first column, while the subtotals put theirs in the
    // second.
    EXPECT_EQ(at("A", caption + 6).value, QStringLiteral("總計:共   3 筆"));
    EXPECT_EQ(at("C", caption + 6).value, QStringLiteral("350"));
    // The subtotal row is boxed (line type 2).
    const xr::XStyle first = s.style(QStringLiteral("A%1").arg(caption + 3));
    const xr::XStyle mid = s.style(QStringLiteral("B%1").arg(caption + 3));
    EXPECT_EQ(first.left, QStringLiteral("thin"));
    EXPECT_EQ(mid.top, QStringLiteral("thin"));
    EXPECT_TRUE(mid.left.isEmpty());
}

// A group-end program writing the subtotal, then the next customer's line.
TEST(EPrintRun, CustomerLineHoldsTheNameOfTheCurrentRow)
{
    RowList rows({QStringLiteral("ctmno"), QStringLiteral("ctmname"), QStringLiteral("amt")});
    rows.append({QStringLiteral("C1"), QStringLiteral("甲商行  "), QVariant::fromValue(Decimal(10))});
    rows.append({QStringLiteral("C1"), QStringLiteral("甲商行  "), QVariant::fromValue(Decimal(20))});
    rows.append({QStringLiteral("C2"), QStringLiteral("乙公司"), QVariant::fromValue(Decimal(5))});
    Engine en(rows);
    EPrint &e = *en.e;
    e.nfieldn = 3;
    // The name column has an empty expression, so a customer name found in column B can only come
    // from eprint_l.
    e.cFldtype = {QStringLiteral(" ,0,0008,21,12,,客戶,ctmno"), QStringLiteral(" ,0,0012,12,10,,名稱,''"),
                  QStringLiteral("S,0,0010,11,11,,金額,amt")};
    e.cSubmark = QStringLiteral("1");
    e.cSubtotprg = QStringLiteral("sub");
    // Runs when a group ends, with row() already on the row that follows the group. After C1 that
    // is row 2 of 3, so the name line for C2 is written. After C2 it is 3, past the last row, and
    // the check keeps eprint_l from being called without a current row. The subtotal goes first
    // because each call adds the next line of the sheet.
    e.programs[QStringLiteral("sub")] = [](EPrint &p) {
        p.eprint_s();
        if (p.row() < p.rows().rowCount())
            p.eprint_l();
    };
    ScopedScriptedMessages boxes;
    ASSERT_TRUE(e.eprint());
    const xr::XSheet s = en.read();
    ASSERT_TRUE(s.ok);
    const int sub = rowOf(s, QStringLiteral("小計:共   2 筆"));
    ASSERT_GT(sub, 0);
    auto at = [&](const char *col, int row) { return s.cells.value(QLatin1String(col) + QString::number(row)); };
    EXPECT_TRUE(at("A", sub + 1).value.isEmpty()) << "the first cell is left alone";
    EXPECT_EQ(at("B", sub + 1).value, QStringLiteral("乙公司")) << "the row the list goes on with";
    EXPECT_TRUE(at("C", sub + 1).value.isEmpty());
    EXPECT_EQ(s.style(QStringLiteral("B%1").arg(sub + 1)).top, QStringLiteral("thin"));
    EXPECT_EQ(at("A", sub + 2).value, QStringLiteral("C2"));
    EXPECT_EQ(rowOf(s, QStringLiteral("甲商行")), 0) << "no line before the first group";
    EXPECT_EQ(rowOf(s, QStringLiteral("小計:共   1 筆")), sub + 3);
}

TEST(EPrintRun, AMalformedDescriptorStopsBeforeTheWorkbook)
{
    Engine en(amounts());
    EPrint &e = *en.e;
    e.nfieldn = 2;
    // The second descriptor has five commas instead of at least seven. The first one is well
    // formed, so the run must fail on a later column as well.
    e.cFldtype = {QStringLiteral(" ,0,0010,11,11,,姓名,name"), QStringLiteral("S,0,0010,11,11,a")};
    ScopedScriptedMessages boxes;
    EXPECT_FALSE(e.eprint());
    ASSERT_EQ(boxes.shown().size(), 1);
    // The message ends with the rejected descriptor, which tells the user which column to correct.
    EXPECT_EQ(boxes.shown().at(0).message, QStringLiteral("欄位設定格式錯誤!S,0,0010,11,11,a"));
    EXPECT_FALSE(QFile::exists(en.dir + QStringLiteral("/list.xlsx")));
    EXPECT_TRUE(en.opened.isEmpty());
}

TEST(EPrintRun, TitleBlockHeadLinesAndCaptions)
{
    Engine en(amounts());
    EPrint &e = *en.e;
    e.nfieldn = 3;
    // The company, address and function lines are centred on this column, which is why they are
    // looked up in B below.
    e.nmidcol = 2;
    e.cfunction = QStringLiteral("薪資清冊");
    e.nheadline = 2;
    // A leading exclamation mark is dropped from the text and makes the line wrap in cells merged
    // across all three columns. The other line stays in its one cell.
    e.cHead = {QStringLiteral("!很長的說明文字"), QStringLiteral("部門:全部")};
    e.ncontentline = 1;
    e.cFldtype = {QStringLiteral(" ,0,0010,11,11,,姓名,name"), QStringLiteral("S,0,0010,22,14,,A,a"),
                  QStringLiteral("S,0,0010,11,00,,B,b")};
    ScopedScriptedMessages boxes;
    ASSERT_TRUE(e.eprint());
    const xr::XSheet s = en.read();
    ASSERT_TRUE(s.ok);
    // Expected rows: 1 company, 2 address, 3 date and page, 4 function, 5 and 6 the head lines, 7
    // the captions, 8 the first data row.
    EXPECT_EQ(s.text(QStringLiteral("B1")), QStringLiteral("範例公司"));
    EXPECT_EQ(s.style(QStringLiteral("B1")).font, QStringLiteral("標楷體"));
    EXPECT_TRUE(s.style(QStringLiteral("B1")).bold);
    EXPECT_EQ(s.style(QStringLiteral("B1")).size, 18);
    EXPECT_EQ(s.style(QStringLiteral("B1")).halign, QStringLiteral("center"));
    EXPECT_EQ(s.text(QStringLiteral("B2")), QStringLiteral("台北市     TEL:02-1234     FAX:02-5678"));
    // The era year is padded to four digits, 113 becoming 0113.
    EXPECT_EQ(s.text(QStringLiteral("A3")), QStringLiteral("列印日期:0113.03.05/頁次:1"));
    EXPECT_EQ(s.text(QStringLiteral("B4")), QStringLiteral("薪資清冊"));
    EXPECT_EQ(s.style(QStringLiteral("B4")).size, 14);
    EXPECT_EQ(s.text(QStringLiteral("A5")), QStringLiteral("很長的說明文字"));
    EXPECT_TRUE(s.style(QStringLiteral("A5")).wrap);
    EXPECT_TRUE(s.merges.contains(QStringLiteral("A5:C5")));
    EXPECT_EQ(s.text(QStringLiteral("A6")), QStringLiteral("部門:全部"));
    EXPECT_FALSE(s.style(QStringLiteral("A6")).wrap);
    EXPECT_EQ(s.style(QStringLiteral("A6")).numFmt, QStringLiteral("@"));
    // Captions with the descriptor's font, style and size (11 when 0).
    EXPECT_EQ(s.text(QStringLiteral("B7")), QStringLiteral("A"));
    EXPECT_EQ(s.style(QStringLiteral("B7")).font, QStringLiteral("新細明體"));
    EXPECT_TRUE(s.style(QStringLiteral("B7")).bold);
    EXPECT_EQ(s.style(QStringLiteral("B7")).size, 14);
    EXPECT_EQ(s.style(QStringLiteral("C7")).size, 11);
    EXPECT_EQ(s.style(QStringLiteral("C7")).top, QStringLiteral("medium"));
    EXPECT_EQ(s.style(QStringLiteral("C7")).bottom, QStringLiteral("medium"));
    EXPECT_EQ(s.style(QStringLiteral("C7")).left, QStringLiteral("thin"));
    EXPECT_EQ(s.text(QStringLiteral("A8")), QStringLiteral("N1"));
}

TEST(EPrintRows, LineTypesDrawTheirBorders)
{
    // The order is left, top, bottom, right; the table below depends on it.
    struct Edges { int l, t, b, r; };
    // Type 2 draws one box around the whole row, so only the end cells get a side edge, while type
    // 3 boxes every cell. A negative type draws the borders of its positive twin and wraps the
    // text. Zero cannot carry a sign, so -99 stands for no borders with wrapping.
    const struct { int type; Edges first, middle, last; bool blankAfter; } cases[] = {
        {0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
        {1, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, true},
        {2, {1, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 1}, true},
        {3, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, true},
        {4, {0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}, true},
        {7, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, true},
        {8, {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}, true},
        {-3, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, true},
        {-99, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
    };
    const RowList rows = amounts();
    for (const auto &c : cases) {
        // A new engine for each case, so the row lands in row 1 and no cell of the previous type
        // is left behind.
        EPrint e(rows);
        // Each segment between # signs gives font and style digit, size and value for one cell.
        e.listdata(3, QStringLiteral("#11,10,@a#11,10,@b#11,10,@c#"), c.type);
        auto check = [&](int col, const Edges &x) {
            const ECell *cell = e.sheet().find(1, col);
            ASSERT_NE(cell, nullptr);
            const ECellFormat &f = cell->format;
            EXPECT_EQ(f.left, x.l) << c.type << " col " << col;
            EXPECT_EQ(f.top, x.t) << c.type << " col " << col;
            EXPECT_EQ(f.bottom, x.b) << c.type << " col " << col;
            EXPECT_EQ(f.right, x.r) << c.type << " col " << col;
            EXPECT_EQ(f.wrap, c.type < 0) << c.type;
        };
        check(1, c.first);
        check(2, c.middle);
        check(3, c.last);
        // Types with borders put a single blank in the cell after the last column; the others
        // leave that cell alone or absent, hence the null check.
        const ECell *after = e.sheet().find(1, 4);
        EXPECT_EQ(after != nullptr && after->value == QStringLiteral(" "), c.blankAfter) << c.type;
        EXPECT_EQ(e.nrow, 2);
    }
}

TEST(EPrintRows, ValueSpecificationsOfARowString)
{
    RowList rows({QStringLiteral("name"), QStringLiteral("pay")});
    rows.append({QStringLiteral("王小明  "), QVariant::fromValue(Decimal::fromString(QStringLiteral("123.40")))});
    EPrint e(rows);
    e.dateMode = datetext::Mode::TaiwanEra;
    // Filled beforehand so that the sixth segment, a lone @, has something to leave untouched.
    e.sheet().cell(1, 6).value = QStringLiteral("kept");
    // One segment for each kind of value: $ a number, @ a literal text that keeps its leading
    // zeros, ! a date in the current date mode, NULL, and otherwise an expression over the row.
    // Eight columns are asked for, but the empty segment after pay ends the row at seven, so
    // "late" is never written.
    e.listdata(8,
               QStringLiteral("#12,14,$12.50#11,10,@00123#11,10,!113.02.29#11,10,NULL#99,10,name#@#11,10,pay##11,10,@late#"),
               -1);
    const ESheet &s = e.sheet();
    EXPECT_EQ(s.find(1, 1)->value.value<Decimal>(), Decimal::fromString(QStringLiteral("12.5")));
    // The format follows the decimals as typed: 12.50 has two, although its value equals 12.5.
    EXPECT_EQ(s.find(1, 1)->format.numFormat, QStringLiteral("0.00"));
    EXPECT_EQ(s.find(1, 1)->format.fontName, QStringLiteral("標楷體"));
    EXPECT_TRUE(s.find(1, 1)->format.bold);
    EXPECT_EQ(s.find(1, 1)->format.fontSize, 14);
    EXPECT_EQ(s.find(1, 2)->value, QStringLiteral("00123"));
    EXPECT_TRUE(s.find(1, 2)->format.textFormat);
    // Year 113 is 2024, a leap year, so 29 February is valid.
    EXPECT_EQ(s.find(1, 3)->value.toDate(), QDate(2024, 2, 29));
    EXPECT_FALSE(s.find(1, 4)->value.isValid()) << "NULL: no value";
    EXPECT_TRUE(s.find(1, 4)->format.fontName.isEmpty()) << "and no font";
    EXPECT_EQ(s.find(1, 5)->value, QStringLiteral("王小明")) << "a field's text without its blanks";
    EXPECT_TRUE(s.find(1, 5)->format.fontName.isEmpty()) << "an unknown font digit sets no font";
    EXPECT_EQ(s.find(1, 6)->value, QStringLiteral("kept")) << "@ leaves the cell as it is";
    EXPECT_FALSE(s.find(1, 6)->format.wrap) << "and does not wrap it";
    EXPECT_EQ(s.find(1, 6)->format.left, edge::Thin) << "but draws its borders";
    EXPECT_EQ(s.find(1, 7)->value.value<Decimal>(), Decimal::fromString(QStringLiteral("123.40")));
    EXPECT_EQ(s.find(1, 7)->format.numFormat, QStringLiteral("0.00"));
    EXPECT_EQ(s.find(1, 8), nullptr) << "an empty segment ends the row";
}

TEST(EPrintRows, TheTwentySeventhColumnIsAA)
{
    RowList rows({QStringLiteral("v")});
    rows.append({QStringLiteral("x")});
    Engine en(rows);
    EPrint &e = *en.e;
    e.nfieldn = 52;
    for (int i = 0; i < 52; ++i)
        e.cFldtype << QStringLiteral(" ,0,0004,11,11,,C%1,v").arg(i + 1);
    e.ncontentline = 1;
    ScopedScriptedMessages boxes;
    ASSERT_TRUE(e.eprint());
    const xr::XSheet s = en.read();
    ASSERT_TRUE(s.ok);
    // Works because the first caption stands in column A and whole texts are compared: C10 to C19
    // do not match C1.
    const int caption = rowOf(s, QStringLiteral("C1"));
    EXPECT_EQ(s.text(QStringLiteral("AA%1").arg(caption)), QStringLiteral("C27"));
    EXPECT_EQ(s.text(QStringLiteral("AZ%1").arg(caption)), QStringLiteral("C52"));
    EXPECT_EQ(s.style(QStringLiteral("AA%1").arg(caption + 1)).left, QStringLiteral("thin"));
    EXPECT_EQ(s.style(QStringLiteral("AZ%1").arg(caption + 1)).right, QStringLiteral("thin"));
    // Column 53 is BA, where the blank after a bordered row of 52 columns belongs.
    EXPECT_EQ(s.text(QStringLiteral("BA%1").arg(caption + 1)), QStringLiteral(" "));
}

TEST(EPrintHooks, ProgramsSeeAndChangeTheEngine)
{
    Engine en(amounts());
    EPrint &e = *en.e;
    e.nfieldn = 1;
    e.cFldtype = {QStringLiteral(" ,0,0010,11,11,,姓名,name")};
    e.cTitleprg = QStringLiteral("mytitle");
    e.cFuncprg = QStringLiteral("nothing");
    e.cPlistprg = QStringLiteral("before");
    e.cListprg = QStringLiteral("after");
    e.cEndprg = QStringLiteral("missing");
    QList<int> rowsSeen;
    // A title program has to move nrow on itself. Without the increment the next line would be
    // written over the T in row 1.
    e.programs[QStringLiteral("mytitle")] = [](EPrint &p) { p.sheet().cell(p.nrow++, 1).value = QStringLiteral("T"); };
    // An empty program suppresses the lines it replaces, so the data follow the title directly in
    // row 2.
    e.programs[QStringLiteral("nothing")] = [](EPrint &) {};
    // Runs before each row is written and edits the row's expressions. A3 is expected to be RN2,
    // not RRN2, so the edit must not pile up from row to row.
    e.programs[QStringLiteral("before")] = [](EPrint &p) { p.csavedata.replace(QStringLiteral("name"), QStringLiteral("'R'+name")); };
    // Runs after each row is written, so the second row is already in the sheet when the exit mark
    // is set, and the third is never reached.
    e.programs[QStringLiteral("after")] = [&](EPrint &p) {
        rowsSeen << p.ncounter;
        if (p.ncounter == 2)
            p.cexitmark = QStringLiteral("1");
    };
    ScopedScriptedMessages boxes;
    ASSERT_TRUE(e.eprint());
    EXPECT_EQ(rowsSeen, (QList<int>{1, 2})) << "cexitmark stops after the current row";
    EXPECT_TRUE(e.cexitmark.isEmpty());
    // An engine used for another list needs its hooks set again.
    EXPECT_TRUE(e.cTitleprg.isEmpty()) << "hook names are emptied at the end";
    ASSERT_EQ(boxes.shown().size(), 2);
    // An unknown program name is only reported: eprint() still returns true and the workbook is
    // written. The box at index 0 is the notice to wait.
    EXPECT_EQ(boxes.shown().at(1).message, QStringLiteral("程式不存在:missing"));
    const xr::XSheet s = en.read();
    EXPECT_EQ(s.text(QStringLiteral("A1")), QStringLiteral("T"));
    EXPECT_EQ(s.text(QStringLiteral("A2")), QStringLiteral("RN1"));
    EXPECT_EQ(s.text(QStringLiteral("A3")), QStringLiteral("RN2"));
    EXPECT_TRUE(s.text(QStringLiteral("A4")).isEmpty());
}

TEST(EPrintHooks, EndConditionAndStartRow)
{
    Engine en(amounts(), 1);
    EPrint &e = *en.e;
    e.nfieldn = 2;
    e.cFldtype = {QStringLiteral(" ,0,0010,11,11,,姓名,name"), QStringLiteral("S,1,0010,11,11,,A,a")};
    // Tested before a row is written: 2.6 passes, 3.5 ends the list. The total line still follows.
    e.cEndstatus = QStringLiteral("a > 3");
    e.cEndprg = QStringLiteral("*");
    e.nlinetype = 0;
    ScopedScriptedMessages boxes;
    ASSERT_TRUE(e.eprint());
    // Counts the rows listed, not the position in the row list, so starting at the second row
    // still gives 1.
    EXPECT_EQ(e.ncounter, 1) << "from the second row, stopped before the third";
    const xr::XSheet s = en.read();
    const int total = rowOf(s, QStringLiteral("總計:共   1 筆"));
    ASSERT_GT(total, 0);
    EXPECT_DOUBLE_EQ(s.text(QStringLiteral("B%1").arg(total)).toDouble(), 2.6);
    EXPECT_GT(rowOf(s, QStringLiteral("N2")), 0);
    EXPECT_EQ(rowOf(s, QStringLiteral("N1")), 0);
}

TEST(EPrintHooks, EnglishTotals)
{
    setEnglishMode(true);
    Engine en(amounts());
    EPrint &e = *en.e;
    e.nfieldn = 2;
    e.cFldtype = {QStringLiteral(" ,0,0010,11,11,,姓名,name"), QStringLiteral("S,0,0010,11,11,,A,a")};
    e.cEndprg = QStringLiteral("*");
    ScopedScriptedMessages boxes;
    ASSERT_TRUE(e.eprint());
    // The mode is not a setting of the engine and would carry over into later tests, which look
    // for the Chinese totals.
    setEnglishMode(false);
    EXPECT_GT(rowOf(en.read(), QStringLiteral("Total:   3 records")), 0);
    EXPECT_EQ(boxes.shown().at(0).message, QStringLiteral("MS.Excel please wait for data conversion...."));
}
