/*
 * Covers the way from a report definition and its data to printed text: JSON layouts are parsed
 * and looked up by name, expressions are evaluated against a row and the names around it, values
 * are formatted, Code 39 widths are built, and rows are read from CSV and table files. The parsers
 * and readers share one contract: a result that tests false on failure, with the reason left in a
 * QString passed by pointer. Failed checks therefore often stream that text. Tests keep no state
 * between them, and those that need files write them under freshDir().
 */
#include "fixtures.h"
#include "database/tablefile.h"
#include "output/barcode39.h"
#include "output/expression.h"
#include "runtime/cp950.h"
#include "output/samples.h"
#include "output/valueformat.h"
#include "testsupport/testenv.h"

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::output;

TEST(Layout, SampleAndFixtureParse)
{
    QString error;
    // The result is tested with ASSERT before any use, since the lines after it dereference it and
    // a failed parse yields nothing to point at.
    auto sample = parseLayout(sampleLayoutJson(), &error);
    ASSERT_TRUE(sample) << error.toStdString();
    EXPECT_TRUE(sample->title.present && sample->pageHeader.present && sample->columnHeader.present
                && sample->detail.present && sample->pageFooter.present && sample->summary.present);
    ASSERT_EQ(sample->groups.size(), 1);
    EXPECT_EQ(sample->groups[0].key, QStringLiteral("deptno"));
    EXPECT_DOUBLE_EQ(sample->page.pageWidth(), 210);
    auto three = parseLayout(fx::threePageLayoutJson(), &error);
    ASSERT_TRUE(three) << error.toStdString();
    EXPECT_DOUBLE_EQ(three->page.pageHeight(), 100);
}

TEST(Layout, PapersAndOrientation)
{
    // Expected sizes are those after turning the sheet: upright A4 is 210 by 297, so landscape
    // must report a width of 297 and a height of 210.
    const struct { const char *paper; double w, h; } cases[] = {{"A4", 297, 210}, {"A5", 210, 148}, {"B4JIS", 364, 257}};
    for (const auto &c : cases) {
        // The first raw string stops just inside the opening quote of the paper value and the
        // second starts with the closing quote, so A5 gives
        // "paper":"A5","orientation":"landscape".
        const QByteArray json = QByteArray(R"({"format":"qevra-report-layout","version":1,"page":{"paper":")")
            + c.paper + R"(","orientation":"landscape"},"bands":{"detail":{"height":5}}})";
        QString error;
        auto l = parseLayout(json, &error);
        ASSERT_TRUE(l) << c.paper << error.toStdString();
        EXPECT_DOUBLE_EQ(l->page.pageWidth(), c.w) << c.paper;
        EXPECT_DOUBLE_EQ(l->page.pageHeight(), c.h) << c.paper;
    }
    // A detail band may fill the printable height exactly (one label per form).
    QString error;
    // With all margins at zero the printable height is the full 38, so a band of 38 is the largest
    // that fits.
    EXPECT_TRUE(parseLayout(R"({"format":"qevra-report-layout","version":1,"page":{"paper":"continuous","width":101,"height":38,
        "margins":{"left":0,"top":0,"right":0,"bottom":0}},"bands":{"detail":{"height":38}}})", &error)) << error.toStdString();
    // The other side of the same limit: 38.5 on a form 38 high is refused, so the comparison lets
    // equality through and nothing more.
    EXPECT_FALSE(parseLayout(R"({"format":"qevra-report-layout","version":1,"page":{"paper":"continuous","width":101,"height":38,
        "margins":{"left":0,"top":0,"right":0,"bottom":0}},"bands":{"detail":{"height":38.5}}})", &error));
}

TEST(Layout, BadLayoutsAreRefusedWithAReason)
{
    // The second column is only a fragment of the message, matched with contains(), so wording
    // around it may change. The version 3 entry has no bands, yet the version must be what is
    // reported. The margins entry asks for 150 + 150 = 300 across, more than the default paper
    // offers.
    const struct { const char *json; const char *reason; } cases[] = {
        {"not json", "JSON error"},
        {R"({"format":"other","version":1})", "not a report layout"},
        {R"({"format":"qevra-report-layout","version":3})", "version 3"},
        {R"({"format":"qevra-report-layout","version":1,"bands":{"detail":{"height":5,"elements":[{"type":"chart"}]}}})",
         "unknown element type"},
        {R"({"format":"qevra-report-layout","version":1,"bands":{"summary":{"height":5,"elements":[
            {"type":"field","expr":"a","aggregate":"sum","reset":"group:nope"}]}}})", "unknown group"},
        {R"({"format":"qevra-report-layout","version":1,"page":{"paper":"custom"}})", "needs width and height"},
        {R"({"format":"qevra-report-layout","version":1,"page":{"margins":{"left":150,"right":150}}})",
         "no printable area"},
        {R"({"format":"qevra-report-layout","version":1,"bands":{"detail":{"height":400}}})", "do not fit"},
    };
    for (const auto &c : cases) {
        // A fresh string for each case, so a reason left by the case before cannot satisfy the
        // check.
        QString error;
        EXPECT_FALSE(parseLayout(c.json, &error)) << c.json;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
}

TEST(Layout, FoundByNameWithoutRegardToCaseAlongTheSearchPath)
{
    const QString a = qevra::test::freshDir(), b = qevra::test::freshDir();
    // Stored only under the second folder and in mixed case, so the search has to pass over the
    // empty first folder and ignore case in the subfolder, the name and the extension alike. The
    // path returned keeps the spelling on disk.
    ASSERT_TRUE(fx::writeFile(b + QStringLiteral("/RPT/RpSalBk.JSON"), sampleLayoutJson()));
    const QStringList path = {a, b};
    EXPECT_EQ(findLayoutFile(QStringLiteral("rpsalbk"), path), b + QStringLiteral("/RPT/RpSalBk.JSON"));
    // Blanks around the name are dropped before the comparison.
    EXPECT_EQ(findLayoutFile(QStringLiteral(" RPSALBK "), path), b + QStringLiteral("/RPT/RpSalBk.JSON"));
    // The same name now exists in both folders, and the earlier entry of the search path wins.
    // This copy also gives the "../rpt/rpsalbk" check below its point: joined to a/rpt, that text
    // would lead to a file that exists, so an empty answer means the name itself was refused.
    ASSERT_TRUE(fx::writeFile(a + QStringLiteral("/rpt/rpsalbk.json"), sampleLayoutJson()));
    EXPECT_EQ(findLayoutFile(QStringLiteral("rpsalbk"), path), a + QStringLiteral("/rpt/rpsalbk.json"));
    EXPECT_TRUE(findLayoutFile(QStringLiteral("missing"), path).isEmpty());
    // A name is never a path.
    EXPECT_TRUE(findLayoutFile(QStringLiteral("../rpt/rpsalbk"), {a + QStringLiteral("/rpt")}).isEmpty());
    QString error;
    EXPECT_FALSE(loadLayout(QStringLiteral("missing"), path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not found")));
}

TEST(Expression, NamesResolveFieldsThenReportThenVariablesThenGlobals)
{
    // The names overlap on purpose: "name" is both a field and a variable, and "cTitle" is both a
    // variable and a global, so each lookup shows which source is asked first.
    RowList rows({QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("flag")});
    rows.append({QStringLiteral("王小明  "), QVariant::fromValue(Decimal::fromString(u"1234.5")), true});
    QVariantHash report = {{QStringLiteral("_pageno"), 2}};
    QVariantHash vars = {{QStringLiteral("nTotpage"), 7}, {QStringLiteral("name"), QStringLiteral("var")},
                         {QStringLiteral("cTitle"), QStringLiteral("薪資")}};
    const QVariantHash globals = {{QStringLiteral("_xtitle"), QStringLiteral("公司")},
                                  {QStringLiteral("cTitle"), QStringLiteral("global")}};
    // The scope is given the addresses of the rows and the name tables, plus row index 0. Later
    // edits to report and vars therefore reach the evaluator without building a new scope, and
    // those objects must outlive it.
    EvalScope sc{&rows, 0, &report, &vars, &globals};
    FormulaEvaluator ev;
    // Turns a result into comparable text and fails on any error message. Decimal is a type of its
    // own inside the QVariant, so it is unwrapped and printed by its own toString(). The scope is
    // captured by reference, so a changed row index counts from the next call.
    auto text = [&](const char *expr) {
        QString error;
        const QVariant v = ev.evaluate(QString::fromUtf8(expr), sc, &error);
        EXPECT_TRUE(error.isEmpty()) << expr << ": " << error.toStdString();
        return v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString()
            : v.typeId() == QMetaType::Bool ? (v.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                                            : v.toString();
    };
    // The second case keeps the scale of its operand: 1234.5 * 2 gives 2469.0, not 2469. In the
    // third, ALLTRIM removes any padding left by STR, so page 2 of 7 reads 第2/7 without gaps.
    const struct { const char *expr; const char *text; } cases[] = {
        {"name", "王小明  "},                     // the field wins over the variable
        {"tmp.amount * 2", "2469.0"},           // alias prefix finds the field
        {"'第' + ALLTRIM(STR(_pageno)) + '/' + ALLTRIM(STR(nTotpage))", "第2/7"},
        {"cTitle + _xtitle", "薪資公司"},        // variables before globals
        {"amount > 1000 AND flag", "true"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(c.expr), QString::fromUtf8(c.text)) << c.expr;
    // Values read live: a changed or added name is seen by the next evaluation.
    report.insert(QStringLiteral("_pageno"), 3);
    vars.insert(QStringLiteral("nExtra"), 5);
    EXPECT_EQ(text("_pageno + nExtra"), QStringLiteral("8"));
    // The table holds four names before and after this swap, so an evaluator that noticed changes
    // by counting names would miss it. With _pageno at 3 and nOther at 1 the sum must be 4.
    vars.remove(QStringLiteral("nExtra"));   // same count of names, another name
    vars.insert(QStringLiteral("nOther"), 1);
    EXPECT_EQ(text("_pageno + nOther"), QStringLiteral("4"));
    // There is one row, so index 1 is just past the end. A variable called "name" with the value
    // "var" still exists, so the empty result also shows that the field hides it even without a
    // row.
    sc.row = 1;   // past the last row a field is empty text
    EXPECT_EQ(text("name"), QString());
    QString error;
    // An unknown name gives an invalid QVariant, and the message has to contain the name that was
    // not found.
    EXPECT_FALSE(ev.evaluate(QStringLiteral("nosuch + 1"), sc, &error).isValid());
    EXPECT_TRUE(error.contains(QStringLiteral("nosuch")));
}

TEST(ValueFormat, PicturesDatesAndRounding)
{
    // One element is reused by the whole test. The helper replaces its picture on each call, but
    // blankZero and date stay as last set, which is why they are changed explicitly between groups
    // of checks.
    Element e;
    // With decimals at -1 the picture decides the number of places; zero or more is a setting from
    // outside.
    auto fmt = [&](const QVariant &v, const char *picture, int decimals = -1) {
        e.picture = QString::fromLatin1(picture);
        return formatValue(v, e, decimals, datetext::Mode::TaiwanEra);
    };
    // Built from text so that halves are exact. As a binary double, 2.675 lies slightly below the
    // half and would round down to 2.67 instead of 2.68.
    auto dec = [](const char *t) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(t))); };
    EXPECT_EQ(fmt(dec("1234567.675"), "999,999,999.99"), QStringLiteral("1,234,567.68"));
    EXPECT_EQ(fmt(dec("2.675"), "9.99"), QStringLiteral("2.68"));
    // Halves go away from zero: -2.5 becomes -3, where rounding to even would give -2.
    EXPECT_EQ(fmt(dec("-2.5"), "999"), QStringLiteral("-3"));
    EXPECT_EQ(fmt(dec("-1234567"), "999,999,999"), QStringLiteral("-1,234,567"));
    // Rounding comes before grouping: 999.5 first becomes 1000, and only then is the comma placed.
    EXPECT_EQ(fmt(dec("999.5"), "9,999"), QStringLiteral("1,000"));
    EXPECT_EQ(fmt(dec("12.5"), "", 2), QStringLiteral("12.50"));       // decimals from the settings
    EXPECT_EQ(fmt(dec("12.345"), "999.9", 0), QStringLiteral("12"));   // the setting wins over the picture
    EXPECT_EQ(fmt(QStringLiteral(" 42000 "), "99,999"), QStringLiteral("42,000")); // text read as a number
    // Text that is no number skips the picture and merely loses its trailing blanks.
    EXPECT_EQ(fmt(QStringLiteral("ABC  "), "99,999"), QStringLiteral("ABC"));
    // With neither a picture nor a setting, trailing zeros of the fraction are dropped.
    EXPECT_EQ(fmt(dec("1.50"), ""), QStringLiteral("1.5"));
    e.blankZero = true;
    EXPECT_EQ(fmt(dec("0.00"), "999.99"), QString());
    e.blankZero = false;
    const QDate d(2023, 5, 1);
    e.picture.clear();
    e.date = DateStyle::TaiwanEra;
    // The element's own style overrides the mode passed in. The era year is 2023 - 1911 = 112,
    // padded to four digits.
    EXPECT_EQ(formatValue(d, e, -1, datetext::Mode::YearMonthDay), QStringLiteral("0112.05.01"));
    e.date = DateStyle::Gregorian;
    EXPECT_EQ(formatValue(d, e, -1, datetext::Mode::TaiwanEra), QStringLiteral("2023/05/01"));
    // This style follows the mode argument instead, so MonthDayYear puts the month first.
    e.date = DateStyle::Run;
    EXPECT_EQ(formatValue(d, e, -1, datetext::Mode::MonthDayYear), QStringLiteral("05/01/2023"));
    EXPECT_EQ(formatValue(QDate(), e, -1, datetext::Mode::TaiwanEra).trimmed(), QString());
}

TEST(Barcode39, PatternsAndRefusals)
{
    // "*A*": three characters of nine elements and two gaps.
    const QList<int> p = code39Pattern(QStringLiteral("a"));
    // 3 * 9 elements + 2 gaps = 29. The start mark fills 0 to 8, a gap sits at 9, A fills 10 to
    // 18, another gap sits at 19 and the stop mark fills 20 to 28. The lower-case input is encoded
    // as A.
    ASSERT_EQ(p.size(), 29);
    EXPECT_EQ(p.mid(0, 9), (QList<int>{1, 3, 1, 1, 3, 1, 3, 1, 1}));   // start/stop *
    EXPECT_EQ(p.mid(10, 9), (QList<int>{3, 1, 1, 1, 1, 3, 1, 1, 3})); // A
    int wide = 0;
    for (int k = 10; k < 19; ++k)
        wide += p[k] == 3;
    EXPECT_EQ(wide, 3);   // every Code 39 character has three wide elements
    EXPECT_TRUE(code39Pattern(QStringLiteral("E0001-$/+%. ")).size() > 0);
    // One character that cannot be encoded empties the whole pattern, so no partial bar code comes
    // out. The asterisk is refused inside the text because it serves as the start and stop mark.
    EXPECT_TRUE(code39Pattern(QStringLiteral("ab#")).isEmpty());
    EXPECT_TRUE(code39Pattern(QStringLiteral("員工")).isEmpty());
    EXPECT_TRUE(code39Pattern(QStringLiteral("A*B")).isEmpty());
}

TEST(Rows, CsvWithQuotesDatesAndBom)
{
    const QString dir = qevra::test::freshDir();
    const QString csv = dir + QStringLiteral("/w.csv");
    // Two records spread over three lines below the heading, because the second note has a line
    // break inside its quotes. The first note uses doubled quotes for literal ones, and the second
    // record leaves its date empty. Line ends mix CRLF and LF.
    ASSERT_TRUE(fx::writeFile(csv, QByteArray("\xEF\xBB\xBF") + "salesno,name,indate,note\r\n"
                                    "E1,\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E,2023-05-01,\"a, \"\"b\"\"\"\r\n"
                                    "E2,x,,\"two\nlines\"\n"));
    RowList rows;
    QString error;
    ASSERT_TRUE(readCsv(csv, &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.rowCount(), 2);
    // Columns are found without regard to case: the heading in the file is "name".
    EXPECT_EQ(rows.value(0, QStringLiteral("NAME")).toString(), QStringLiteral("王小明"));
    EXPECT_EQ(rows.value(0, QStringLiteral("indate")).toDate(), QDate(2023, 5, 1));
    EXPECT_EQ(rows.value(0, QStringLiteral("note")).toString(), QStringLiteral("a, \"b\""));
    EXPECT_EQ(rows.value(1, QStringLiteral("note")).toString(), QStringLiteral("two\nlines"));
    EXPECT_FALSE(readCsv(dir + QStringLiteral("/missing.csv"), &rows, &error));
    // A record past a bound is refused, not left out unsaid.
    ASSERT_TRUE(fx::writeFile(csv, "salesno,note\r\nE1," + QByteArray(70000, 'x') + "\r\nE2,y\r\n"));
    EXPECT_FALSE(readCsv(csv, &rows, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("第 2 行有欄位值超過 65536 個字元"))) << error.toStdString();
}

TEST(Rows, TableFileWithoutDeletedRows)
{
    const QString file = qevra::test::freshDir() + QStringLiteral("/work.dbf");
    db::TableFileWriter w;
    QList<db::TableFileField> fields(2);
    fields[0].name = QStringLiteral("salesno");
    fields[0].width = 10;
    fields[1].name = QStringLiteral("amount");
    fields[1].type = db::FieldType::Numeric;
    fields[1].width = 9;
    ASSERT_TRUE(w.create(file, fields));
    ASSERT_TRUE(w.append({QStringLiteral("E00001"), QVariant::fromValue(Decimal(100))}));
    // The last argument marks the record as deleted. It stands between two live ones, so the
    // reader must skip it and close the gap: the third record appended comes back as row 1.
    ASSERT_TRUE(w.append({QStringLiteral("E00002"), QVariant::fromValue(Decimal(200))}, true));
    ASSERT_TRUE(w.append({QStringLiteral("王小明"), QVariant::fromValue(Decimal(300))}));
    // Checked before reading back, so that a failed write is not mistaken for a fault in the
    // reader.
    ASSERT_TRUE(w.finish());
    RowList rows;
    QString error;
    ASSERT_TRUE(readTableFile(file, &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(1, QStringLiteral("salesno")).toString(), QStringLiteral("王小明"));
    EXPECT_EQ(rows.value(1, QStringLiteral("amount")).value<Decimal>(), Decimal(300));
    EXPECT_FALSE(readTableFile(file + QStringLiteral(".missing"), &rows, &error));
    EXPECT_FALSE(error.isEmpty());
}
