// The footer reader and the report-format evaluator on both back ends.
#include "admin/footers.h"
#include "admin/formats.h"
#include "runtime/flags.h"
#include "testsupport/uifixture.h"

using namespace qevra;
using namespace qevra::admin;
using qevra::ui::test::UiEnv;

namespace {

// Runs the footer reader against a database table; the parameterised base supplies db, tables()
// and insert() to the tests.
class FooterReader : public qevra::ui::test::StoreTest {};

TEST_P(FooterReader, FlagAndCodeChooseTheLines)
{
    UiEnv ui;
    tables({"SASIG"});
    // The byte count takes two bytes per character, 125 * 2; the same text in UTF-8 would be 375
    // bytes. A reader or column that cuts long text would fail the comparisons with full.
    const QString full = QString(125, QChar(u'說'));   // 250 bytes
    // The empty line_3 has to come back as an empty string, and line_4 is filled so that the size
    // check on values() shows it is not handed on.
    insert("SASIG", {{"signo", "A1"}, {"line_1", full}, {"line_2", QStringLiteral("第二行")}, {"line_3", ""},
                     {"line_4", QStringLiteral("不印")}});
    // Stored without the trailing blank that the lookup passes, and without a line_2, which must
    // then read as empty.
    insert("SASIG", {{"signo", "B"}, {"line_1", QStringLiteral("單字碼")}});

    struct Case { const char *flag, *code; QString l1, l2; };
    const Case cases[] = {
        {"0", "A1", {}, {}},               // flag "0": blank even with a code set
        {"1", "ZZ", {}, {}},               // a code with no row
        {"1", "A1", full, QStringLiteral("第二行")},
        {"1", "B ", QStringLiteral("單字碼"), {}},   // the code as two bytes, blank-padded
    };
    for (const Case &c : cases) {
        const FooterLines f = readFooter(*db, QString::fromLatin1(c.flag), QString::fromLatin1(c.code));
        // ok stays true for flag "0" and for an unknown code as well: having no footer is a normal
        // result, not a failure.
        EXPECT_TRUE(f.ok) << f.error.toStdString();
        EXPECT_EQ(f.lnLine_1, c.l1) << c.flag << c.code;
        EXPECT_EQ(f.lnLine_2, c.l2) << c.flag << c.code;
        EXPECT_EQ(f.lnLine_3, QString());
    }
    // From the settings: flag 162, code 163-164 of the second string.
    setNmark(u"2", 162, u"1A1");
    // This overload takes the position of the flag and finds the code right behind it. The text
    // "1A1" written from 162 puts "1" at 162 and "A1" at 163-164, so the row is the same as in the
    // third case above.
    const FooterLines f = readFooter(*db, 162);
    EXPECT_EQ(f.lnLine_1, full);
    EXPECT_EQ(f.values().value(QStringLiteral("lnLine_2")).toString(), QStringLiteral("第二行"));
    EXPECT_EQ(f.values().size(), 3);
}
// TEST_P bodies run only when their suite is instantiated, so without this line the test above
// would not execute.
QEVRA_UI_BOTH_BACKENDS(FooterReader);

// Builds a format from (column, formula) pairs. Columns count from 1 and frule from 0, so a key
// must be at least 1; columns not listed keep a blank formula. The number 0001 is repeated in the
// error texts checked below.
ReportFormat format(std::initializer_list<std::pair<int, const char *>> rules)
{
    ReportFormat f;
    f.repno = QStringLiteral("0001");
    f.repname = QStringLiteral("自訂清冊");
    for (const auto &[k, rule] : rules)
        f.frule[k - 1] = QString::fromUtf8(rule);
    return f;
}

TEST(FormatEvaluator, ColumnsInOrderBlankIsZeroItemsAndEmployee)
{
    UiEnv ui;
    // Column 4 is left out on purpose to cover a blank formula in the middle. With A01 = 100.5 and
    // B02 = 7, column 2 is 14, column 3 is 114.5 and column 5 adds _X to give 30114.5.
    ReportFormat f = format({{1, "nA01"}, {2, "nB02*2"}, {3, "nCol1+nCol2"}, {5, "nCol3 + _X"},
                             {6, "IIF(_Jobno = \"J1\", 1, 2)"}});
    f.col[0] = QStringLiteral("本薪");
    f.stype[2] = 1;
    f.repfmt = 2;
    FormatProblem p;
    // The item list fixes which names the formulas may use and which codes setItem accepts. C03 is
    // listed but never given a value, which must not stop the evaluation.
    auto ev = FormatEvaluator::prepare(f, {QStringLiteral("A01"), QStringLiteral("B02"), QStringLiteral("C03")},
                                       FormatEvaluator::Registers, &p);
    ASSERT_TRUE(ev) << p.chinese.toStdString();
    ev->setValue(QStringLiteral("_X"), Value(Decimal(30000)));
    ev->setValue(QStringLiteral("_Jobno"), Value(QStringLiteral("J1")));
    ev->clearItems();
    EXPECT_TRUE(ev->setItem(u"A01", Decimal::fromString(u"100.5")));
    EXPECT_TRUE(ev->setItem(u"B02", Decimal(7)));
    // A code outside the prepared list is reported by the return value and does not disturb the
    // evaluation that follows.
    EXPECT_FALSE(ev->setItem(u"Z99", Decimal(1)));
    ASSERT_TRUE(ev->evaluate(&p)) << p.chinese.toStdString();
    EXPECT_EQ(ev->column(1), Decimal::fromString(u"100.5"));
    EXPECT_EQ(ev->column(3), Decimal::fromString(u"114.5"));   // C = A + B
    EXPECT_EQ(ev->column(4), Decimal());                       // blank formula
    EXPECT_EQ(ev->column(5), Decimal::fromString(u"30114.5"));
    EXPECT_EQ(ev->column(6), Decimal(1));
    // The next row: items not given are 0 again.
    ev->clearItems();
    ASSERT_TRUE(ev->evaluate(&p));
    EXPECT_EQ(ev->column(3), Decimal());

    const QVariantHash v = ev->layoutValues();
    EXPECT_EQ(v.value(QStringLiteral("cRepname")).toString(), QStringLiteral("自訂清冊"));
    EXPECT_EQ(v.value(QStringLiteral("cName1")).toString(), QStringLiteral("本薪"));
    EXPECT_EQ(v.value(QStringLiteral("nTot3")).toInt(), 1);
    EXPECT_EQ(v.value(QStringLiteral("nTot4")).toInt(), 0);
    EXPECT_EQ(v.value(QStringLiteral("nRepfmt")).toInt(), 2);
    // The key exists even though column 23 was given no name, so a layout can refer to every
    // column's caption.
    EXPECT_TRUE(v.contains(QStringLiteral("cName23")));
}

TEST(FormatEvaluator, BadFormulasStopWithTheFormatAndColumn)
{
    UiEnv ui;
    struct Case { int column; const char *rule; const char *mentions; };
    // Each case has one formula, with all other columns blank, so the reported column can only
    // come from that formula. A formula may refer to earlier columns only.
    const Case cases[] = {
        {3, "nCol3+1", "nCol3"},      // its own column
        {2, "nCol5", "nCol5"},        // a later column
        {1, "nX99*2", "nX99"},        // no such item
        {4, "(nCol1+", "D.(nCol4)"},  // syntax
        {1, "_X1", "_X1"},            // the allowance variables are not the registers'
    };
    for (const Case &c : cases) {
        FormatProblem p;
        auto ev = FormatEvaluator::prepare(format({{c.column, c.rule}}), {QStringLiteral("A01")},
                                           FormatEvaluator::Registers, &p);
        EXPECT_FALSE(ev) << c.rule;
        EXPECT_TRUE(p.chinese.startsWith(u"W報表格式(0001) ")) << p.chinese.toStdString();
        EXPECT_TRUE(p.chinese.contains(columnLabel(c.column))) << p.chinese.toStdString();
        EXPECT_TRUE(p.chinese.contains(QString::fromUtf8(c.mentions))) << p.chinese.toStdString();
        EXPECT_FALSE(p.english.isEmpty());
    }
    // A type error shows at evaluation, stopping the row.
    FormatProblem p;
    // _Jobno is a known name, so preparing succeeds even with no items; its text value cannot
    // become a column amount, which is found only by evaluate().
    auto ev = FormatEvaluator::prepare(format({{2, "_Jobno"}}), {}, FormatEvaluator::Registers, &p);
    ASSERT_TRUE(ev);
    EXPECT_FALSE(ev->evaluate(&p));
    EXPECT_TRUE(p.chinese.contains(u"B.(nCol2)")) << p.chinese.toStdString();
}

TEST(FormatEvaluator, ItemCodesThatAreNoNamesAndAMissingEmployee)
{
    // Trailing blanks are dropped, while ASCII letters, digits and underscores stay. Other
    // characters become _u and four hex digits, inner blanks included. The last case reads as
    // _uFF21 for the full-width letter followed by a plain 1.
    const struct { const char16_t *code, *name; } names[] = {
        {u"A01", u"nA01"}, {u"A01   ", u"nA01"}, {u"A-1", u"nA_u002D1"}, {u"全勤", u"n_u5168_u52E4"},
        {u"A 1", u"nA_u00201"}, {u"x_y", u"nx_y"}, {u"Ａ1", u"n_uFF211"},
    };
    for (const auto &n : names)
        EXPECT_EQ(itemVariableName(QStringView(n.code)), QString::fromUtf16(n.name)) << QString::fromUtf16(n.code).toStdString();
    ReportFormat f;
    f.repno = QStringLiteral("F1");
    f.frule[0] = QStringLiteral("nA_u002D1 + n_u5168_u52E4");
    // The weights 1 and 10 keep the parts apart. With an employee the result is 300 + 0 + 0; after
    // clearEmployee() it is 0 + 1 + 10 = 11, so number, text and date must all fall back to empty
    // values that LEN and YEAR accept.
    f.frule[1] = QStringLiteral("_X + IIF(LEN(_Jobno) = 0, 1, 0) + IIF(YEAR(_Startdate) = 0, 10, 0)");
    FormatProblem p;
    auto ev = FormatEvaluator::prepare(f, {QStringLiteral("A-1"), QStringLiteral("全勤")}, FormatEvaluator::Registers, &p);
    ASSERT_TRUE(ev) << p.chinese.toStdString();
    ev->clearItems();
    // Values are set by the raw item code, while the formula uses the escaped name.
    EXPECT_TRUE(ev->setItem(u"A-1", Decimal(5)));
    EXPECT_TRUE(ev->setItem(u"全勤", Decimal(7)));
    ev->setValue(QStringLiteral("_X"), Value(Decimal(300)));
    ev->setValue(QStringLiteral("_Jobno"), Value(QStringLiteral("J1")));
    ev->setValue(QStringLiteral("_Startdate"), Value(QDate(2020, 1, 1)));
    ASSERT_TRUE(ev->evaluate(&p));
    EXPECT_EQ(ev->column(1), Decimal(12));
    EXPECT_EQ(ev->column(2), Decimal(300));
    ev->clearEmployee();
    ASSERT_TRUE(ev->evaluate(&p));
    EXPECT_EQ(ev->column(2), Decimal(11));
}

TEST(FormatEvaluator, AllowancesTakeThirteenColumnsAndTheAmountLast)
{
    UiEnv ui;
    // nCol99 is no valid column, so prepare() would fail if it looked at formula 14 for
    // allowances.
    ReportFormat f = format({{1, "nA01"}, {13, "nCol1*2"}, {14, "nCol99"}});   // 14 is not evaluated
    // The amount is worked out after the columns: 5 * 2 = 10 in column 13, plus _X1 = 6, gives 16.
    f.fincol = QStringLiteral("nCol13 + _X1");
    FormatProblem p;
    auto ev = FormatEvaluator::prepare(f, {QStringLiteral("A01")}, FormatEvaluator::Allowances, &p);
    ASSERT_TRUE(ev) << p.chinese.toStdString();
    ev->setItem(u"A01", Decimal(5));
    ev->setValue(QStringLiteral("_X1"), Value(Decimal(6)));
    ASSERT_TRUE(ev->evaluate(&p));
    EXPECT_EQ(ev->column(13), Decimal(10));
    EXPECT_EQ(ev->fincol(), Decimal(16));
    // Stored custom amounts kept, the amount formula alone.
    ev->setColumn(13, Decimal(100));
    // Calling evaluate() here would compute column 13 again as 10 and lose the stored 100.
    // evaluateFincol() uses the columns as they stand, 100 + 6.
    ASSERT_TRUE(ev->evaluateFincol(&p));
    EXPECT_EQ(ev->fincol(), Decimal(106));

    // Column 14 lies past the thirteen available here, so the amount formula is refused at
    // preparation, under its own caption instead of a column label.
    f.fincol = QStringLiteral("nCol14");
    EXPECT_FALSE(FormatEvaluator::prepare(f, {QStringLiteral("A01")}, FormatEvaluator::Allowances, &p));
    EXPECT_TRUE(p.chinese.contains(u"津貼/扣項金額欄位公式")) << p.chinese.toStdString();
}

class FormatLoad : public qevra::ui::test::StoreTest {};

TEST_P(FormatLoad, ReadsTheFormatItemsAndEmployee)
{
    UiEnv ui;
    tables({"AUTOFMT", "SITEM", "SALES"});
    insert("SITEM", {{"sitemno", "A01"}, {"itemname", QStringLiteral("本薪")}});
    insert("AUTOFMT", {{"repno", "0002"}, {"repname", QStringLiteral("清冊")}, {"repfmt", 4},
                       {"frule1", "nA01 + _Tyear"}, {"frule2", "_AA + _AQ"}, {"col1", QStringLiteral("甲")}});
    insert("SALES", {{"salesno", "E1"}, {"startdate", QDate(2020, 1, 1)}, {"tyear", 9}, {"workday", 20},
                     {"dother2", 1.5}});
    FormatProblem p;
    // missingFormat lets a caller tell an absent format from one whose formulas are bad.
    EXPECT_FALSE(FormatEvaluator::load(*db, u"0009", FormatEvaluator::Registers, &p));
    EXPECT_TRUE(p.missingFormat);
    EXPECT_EQ(p.chinese, QStringLiteral("w無此(0009)報表格式"));

    auto sales = db->selectTable(u"SALES");
    ASSERT_TRUE(sales);
    // Places the cursor on the employee's row before setEmployee() is given the table.
    sales->first();
    for (const char *autoSeniority : {"0", "1"}) {
        // Set before load() and setEmployee(), so both run under the chosen seniority setting.
        ui.flag(289, autoSeniority);
        auto ev = FormatEvaluator::load(*db, u"0002", FormatEvaluator::Registers, &p);
        ASSERT_TRUE(ev) << p.chinese.toStdString();
        EXPECT_EQ(ev->format().col[0], QStringLiteral("甲"));
        // A fixed date keeps the result independent of the day the test runs. From 2020-01-01 it
        // is six years and almost six months, and the part year is dropped: 1000 + 6.
        ev->setEmployee(*sales, QDate(2026, 6, 30));
        ev->clearItems();
        ev->setItem(u"A01", Decimal(1000));
        ASSERT_TRUE(ev->evaluate(&p)) << p.chinese.toStdString();
        // Stored seniority 9, or six whole years from the start date.
        EXPECT_EQ(ev->column(1), Decimal(*autoSeniority == '1' ? 1006 : 1009)) << autoSeniority;
        // The sum of workday 20 and dother2 1.5, the same under both settings.
        EXPECT_EQ(ev->column(2), Decimal::fromString(u"21.5"));
    }
}
QEVRA_UI_BOTH_BACKENDS(FormatLoad);

TEST(FormatCaptions, LabelsAndSizes)
{
    EXPECT_EQ(columnLabel(1), QStringLiteral("A.(nCol1)"));
    EXPECT_EQ(columnLabel(23), QStringLiteral("W.(nCol23)"));
    EXPECT_EQ(sizeCaption(1), QStringLiteral("13"));
    EXPECT_EQ(sizeCaption(2), QStringLiteral("23"));
    EXPECT_EQ(sizeCaption(3), QStringLiteral("7"));
    EXPECT_EQ(sizeCaption(4), QStringLiteral("20"));
    // Size 0 gives the same caption as size 4.
    EXPECT_EQ(sizeCaption(0), QStringLiteral("20"));
}

} // namespace
