/*
 * Checks the formula language from text to result: operators and functions, the errors with their
 * positions, and how names find their values. A formula is compiled once and evaluated against a
 * chain of scopes, so a name gets its meaning at evaluation and one compiled object can serve
 * changing data. The fixture's store stands for one employee and is the scope for formulas run
 * through eval. Compiled formulas also go into a cache shared between tests, which the cache test
 * empties before it counts.
 */
#include "runtime/formula/formula.h"

#include <gtest/gtest.h>

using namespace qevra;
using qevra::formula::Formula;
using qevra::formula::FormulaError;

namespace {

Decimal D(const char *s) { return Decimal::fromString(QString::fromUtf8(s)); }

// The run's values of one employee.
class FormulaTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so a test may overwrite or clear these values
    // without affecting the next.
    void SetUp() override
    {
        run.set(QStringLiteral("nA01"), D("30000"));
        run.set(QStringLiteral("nA10"), D("2000"));
        run.set(QStringLiteral("nA11"), D("1000"));
        run.set(QStringLiteral("nC05"), D("1800"));
        run.set(QStringLiteral("_N"), D("1.5"));
        run.set(QStringLiteral("_X"), D("26400"));
        run.set(QStringLiteral("_Jobno"), QStringLiteral("B2"));
        run.set(QStringLiteral("_Startdate"), QDate(2021, 3, 15));
        // A null date serves as the empty date: YEAR gives 0, adding days leaves it empty, and it
        // sorts before a real date.
        run.set(QStringLiteral("_Birthdate"), QDate());
        run.set(QStringLiteral("cName"), QStringLiteral("王小明"));
        // Already invalid when stored; reading it in a formula must raise an overflow error and
        // not pass as a number.
        run.set(QStringLiteral("nOverflowed"), Decimal::invalid());
    }

    Value eval(const QString &text) { return formula::evaluate(text, Scopes{&run}); }
    // Drops trailing zeros so that the expected text states the value and not the scale that the
    // steps happened to leave.
    QString num(const QString &text) { return eval(text).number().normalized().toString(); }

    NamedValues run;
};

TEST_F(FormulaTest, NumericCases)
{
    // The second row puts 1.5 times 580, or 870, on top of 30000 and gets 30870/240*8 = 1029.
    // Equal operators run from left to right, a sign may follow an operator, and NOT binds looser
    // than the = behind it. INT cuts toward zero where FLOOR goes down, so -7.9 gives -7 but
    // FLOOR(-7.1) gives -8. After a division by zero the rest of the formula carries on with the
    // 0.
    struct Case { const char *formula; const char *expected; } cases[] = {
        // the worked example: (30000+2000+1000+1800)/240/2*8
        {"(nA01+nA10+nA11+nC05)/240/2*8", "580"},
        {"(nA01+((nA01+nA10+nA11+nC05)/240/2*8*_N))/240*8", "1029"},
        {"1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"10-4-3", "3"},
        {"100/4/5", "5"},
        {"-3*2", "-6"},
        {"2*-3", "-6"},
        {"-(2+3)", "-5"},
        {"--4", "4"},
        {"+5-+2", "3"},
        {"-2+5", "3"},
        {".5+1.25", "1.75"},
        {"NA01 + na01", "60000"},       // names in any case
        {"nA01/0", "0"},                  // division by zero gives 0
        {"nA01/(nA10-2000)*3+1", "1"},
        {"ROUND(2.675,2)", "2.68"},
        {"ROUND(-2.5,0)", "-3"},
        {"ROUND(2.5,0)", "3"},
        {"ROUND(12.5)", "13"},
        {"ROUND(1234.5,-1)", "1230"},
        {"ROUND(nA01/240*8*1.5,0)", "1500"},
        {"ROUND(35000/240*3,0)", "438"},   // 437.5 although the quotient is cut off
        {"INT(1/3*3)", "1"},
        {"INT(-7.9)", "-7"},
        {"INT(7.9)", "7"},
        {"CEILING(7.1)", "8"},
        {"CEILING(-7.1)", "-7"},
        {"FLOOR(-7.1)", "-8"},
        {"ABS(-12.5)", "12.5"},
        {"MOD(7,3)", "1"},
        {"MOD(-7,3)", "2"},
        {"MOD(7,0)", "0"},
        {"MAX(1,5,3)", "5"},
        {"MIN(nA10,nA11,nC05)", "1000"},
        {"IIF(_N>1,100,200)", "100"},
        {"IIF(_N>1 AND nA01>50000,100,IIF(_N=1.5,ROUND(nA01/3,0),0))", "10000"},
        {"iif(.not. (_N < 1) .and. .T., 1, 2)", "1"},
        {"IIF(NOT _N=1.5 OR .F., 1, 2)", "2"},
        {"YEAR(_Startdate)*100+MONTH(_Startdate)", "202103"},
        {"DAY(_Startdate)", "15"},
        {"YEAR(_Birthdate)", "0"},
        {"LEN(cName)", "6"},                 // CP950 bytes
        {"LEN(ALLTRIM('  ab  '))", "2"},
        {"VAL('  -12.5abc')", "-12.5"},
        {"VAL('abc')", "0"},
        {"VAL(STR(nA01/7,12,2))", "4285.71"},
        {"(_Startdate+30)-_Startdate", "30"},
        {"_Startdate-(_Startdate-1)", "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(num(QString::fromUtf8(c.formula)), QString::fromUtf8(c.expected)) << c.formula;
}

TEST_F(FormulaTest, TextLogicalAndDateCases)
{
    // Lengths and positions count CP950 bytes, two for each character of cName, so three bytes
    // hold one whole character. STR pads on the left, to a width of 10 if none is given; it gives
    // up decimals when the number is too wide, as with 123.45 in 5, and prints stars when the
    // whole part does not fit either. 1e21 with 18 places takes 41 characters, hence the single
    // blank at width 42.
    struct Case { const char *formula; Value expected; } cases[] = {
        {"LEFT(cName,4)", Value(QStringLiteral("王小"))},
        {"LEFT(cName,3)", Value(QStringLiteral("王"))}, // no half character
        {"SUBSTR(cName,3,2)", Value(QStringLiteral("小"))},
        {"SUBSTR(cName,3)", Value(QStringLiteral("小明"))},
        {"SUBSTR(cName,9)", Value(QString())},
        {"ALLTRIM('  a b  ')", Value(QStringLiteral("a b"))},
        {"_Jobno+'-'+\"x\"", Value(QStringLiteral("B2-x"))},
        {"STR(12.5)", Value(QStringLiteral("        13"))},
        {"STR(-2.675,8,2)", Value(QStringLiteral("   -2.68"))},
        {"STR(123456,3)", Value(QStringLiteral("***"))},
        {"STR(12.345,5,2)", Value(QStringLiteral("12.35"))},
        {"STR(123.45,5,2)", Value(QStringLiteral("123.5"))}, // decimals give way
        // more places than a large number can be scaled to are written out, not wrapped
        {"STR(1000000000000000000000,42,18)", Value(QStringLiteral(" 1000000000000000000000.000000000000000000"))},
        {"_Jobno='B2'", Value::logical(true)},
        {"_Jobno=='B2  '", Value::logical(true)},           // blank-padded compare
        {"_Jobno<>'B'", Value::logical(true)},
        {"'A'<'B'", Value::logical(true)},
        {"BETWEEN(_N,1,2)", Value::logical(true)},
        {"BETWEEN(_Jobno,'A','B')", Value::logical(false)},
        {"_Birthdate<_Startdate", Value::logical(true)},    // the empty date comes first
        {"_Startdate+17", Value(QDate(2021, 4, 1))},
        {"_Startdate-15", Value(QDate(2021, 2, 28))},
        {"_Birthdate+5", Value(QDate())},
        {"MAX(_Startdate,_Birthdate)", Value(QDate(2021, 3, 15))},
        {"IIF(_N>0,'yes','no')", Value(QStringLiteral("yes"))},
        {"1=1 AND 2#3", Value::logical(true)},
        {"1 != 1 OR !.F.", Value::logical(true)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.formula)), c.expected) << c.formula;
}

TEST_F(FormulaTest, ErrorsNameTheFormulaAndPosition)
{
    // Positions count from 1. A missing operand is reported where it was expected, so nA01+ gives
    // 6, one past its end; an unclosed bracket or quote is reported where it opened. Wrong types
    // are blamed on the operator, or on the function's name. In the ROUND row the inner * at 30
    // gets the blame and not ROUND, because the error arises where the number first fails to fit.
    struct Case { const char *formula; FormulaError::Kind kind; int position; } cases[] = {
        {"(nA01+nX99)/2", FormulaError::Kind::UnknownName, 7},
        {"nA01+", FormulaError::Kind::Syntax, 6},
        {"(nA01+1", FormulaError::Kind::Syntax, 1},
        {"nA01 nA10", FormulaError::Kind::Syntax, 6},
        {"3*)", FormulaError::Kind::Syntax, 3},
        {"12abc", FormulaError::Kind::Syntax, 3},
        {"'abc", FormulaError::Kind::Syntax, 1},
        {"nA01 ? 2", FormulaError::Kind::Syntax, 6},
        {"", FormulaError::Kind::Syntax, 1},
        {"   ", FormulaError::Kind::Syntax, 1},
        {"FOO(1)", FormulaError::Kind::UnknownName, 1},
        {"ROUND(1,2,3)", FormulaError::Kind::Syntax, 1},
        {"_Jobno*2", FormulaError::Kind::Type, 7},
        {"1+'a'", FormulaError::Kind::Type, 2},
        {"IIF(1,2,3)", FormulaError::Kind::Type, 1},
        {"1 AND .T.", FormulaError::Kind::Type, 3},
        {"_Startdate>1", FormulaError::Kind::Type, 11},
        {"LEFT(nA01,2)", FormulaError::Kind::Type, 1},
        {"-_Jobno", FormulaError::Kind::Type, 1},
        // numbers too large to hold are errors, not wrapped or zero results
        {"100000000000000000000*100000000000000000000", FormulaError::Kind::Overflow, 22},
        {"1000000000000000000000/0.000000000000000001", FormulaError::Kind::Overflow, 23},
        {"1+ROUND(100000000000000000000*100000000000000000000,2)", FormulaError::Kind::Overflow, 30},
        {"VAL('1000000000000000000000000000000000000000')+1", FormulaError::Kind::Overflow, 1},
        {"nOverflowed", FormulaError::Kind::Overflow, 1},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.formula);
        try {
            eval(text);
            ADD_FAILURE() << "no error for " << c.formula;
        } catch (const FormulaError &e) {
            EXPECT_EQ(int(e.kind()), int(c.kind)) << c.formula << ": " << e.what();
            EXPECT_EQ(e.position(), c.position) << c.formula << ": " << e.what();
            EXPECT_EQ(e.text(), text);
            EXPECT_TRUE(e.message().contains(text)) << e.what();
            EXPECT_TRUE(e.messageChinese().contains(text));
        }
    }
    // The same formula heads the table above, which already fails if nothing is thrown, so this
    // block compares the wording alone.
    try {
        eval(QStringLiteral("(nA01+nX99)/2"));
    } catch (const FormulaError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Formula \"(nA01+nX99)/2\": unknown name nX99 at position 7"));
        EXPECT_EQ(e.messageChinese(), QStringLiteral("公式「(nA01+nX99)/2」第7個字元有誤:未定義的名稱 nX99"));
    }
}

TEST_F(FormulaTest, OverlongFormulasAreRefusedNotCrashed)
{
    // Input that could exhaust the stack has to end in a FormulaError: 300 nested brackets and
    // 2001 terms are refused, while the 501 terms at the end still add up to 500 * 30000.
    const QString deep = QString(300, u'(') + QStringLiteral("1") + QString(300, u')');
    EXPECT_THROW(eval(deep), FormulaError);
    QString chain = QStringLiteral("1");
    for (int i = 0; i < 2000; ++i)
        chain += QStringLiteral("+1");
    EXPECT_THROW(eval(chain), FormulaError);
    QString fine = QStringLiteral("0");
    for (int i = 0; i < 500; ++i)
        fine += QStringLiteral("+nA01");
    EXPECT_EQ(num(fine), QStringLiteral("15000000"));
}

TEST_F(FormulaTest, ResultTypeChecks)
{
    // Compiling does not check the type of the result. The text is refused when number() asks for
    // it, as is a number where condition() needs a logical value.
    const Formula f = Formula::compile(QStringLiteral("_Jobno"));
    EXPECT_THROW(f.number(Scopes{&run}), FormulaError);
    EXPECT_THROW(Formula::compile(QStringLiteral("nA01")).condition(Scopes{&run}), FormulaError);
    EXPECT_TRUE(Formula::compile(QStringLiteral("nA01>0")).condition(Scopes{&run}));
    // A default-constructed formula has nothing to evaluate and reports that with the same
    // exception.
    EXPECT_THROW(Formula().evaluate(Scopes{&run}), FormulaError);
    // an unknown name in the branch not taken is not evaluated
    EXPECT_EQ(num(QStringLiteral("IIF(.T., 1, nNothing)")), QStringLiteral("1"));
}

TEST_F(FormulaTest, NamesSeeChangesAndNewNamesOfTheStore)
{
    // Names are looked up at evaluation, so compiling succeeds although nB03 does not exist yet,
    // and the same object serves through the changes below.
    const Formula f = Formula::compile(QStringLiteral("nA01 + nB03"));
    const Scopes scopes{&run};
    EXPECT_THROW(f.evaluate(scopes), FormulaError); // nB03 not yet a name
    run.set(QStringLiteral("NB03"), D("5"));
    EXPECT_EQ(f.number(scopes), D("30005"));
    run.set(QStringLiteral("na01"), D("100")); // same slot, any case
    EXPECT_EQ(f.number(scopes), D("105"));
    run.set(QStringLiteral("nA01"), QStringLiteral("x")); // type replaced
    EXPECT_THROW(f.evaluate(scopes), FormulaError);
    // After clear() the two names come back in the opposite order, so f must look them up afresh
    // and not rely on slots it found before. 2 + 1 gives 3.
    run.clear();
    run.set(QStringLiteral("nB03"), D("1"));
    run.set(QStringLiteral("nA01"), D("2"));
    EXPECT_EQ(f.number(scopes), D("3"));
    EXPECT_EQ(f.names(), (QStringList{QStringLiteral("nA01"), QStringLiteral("nB03")}));
}

// A scope over the fields of a current row, behind the run's values.
class RowScope : public Scope {
public:
    // Parallel to row: the index found here is the slot that value() reads, and value() reads row
    // anew on each call. nA01 is also a name in the run, which lets a test tell which scope was
    // asked first.
    QStringList fields{QStringLiteral("price"), QStringLiteral("pay.tradeno"), QStringLiteral("nA01")};
    QList<Value> row{Value(D("12.5")), Value(QStringLiteral("P001")), Value(D("7"))};
    int find(QStringView name) const override
    {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        // -1 says that the name is not known here, which leaves it to the other scopes in the
        // chain.
        return -1;
    }
    Value value(int slot) const override { return row[slot]; }
};

TEST_F(FormulaTest, ChainOfScopesNearestFirst)
{
    RowScope fields;
    const Formula f = Formula::compile(QStringLiteral("nA01 + PRICE*2"));
    // The first scope that knows a name wins: 30000 + 12.5*2 = 30025 with run in front, and 7 +
    // 12.5*2 = 32 with the row in front.
    EXPECT_EQ(f.number(Scopes{&run, &fields}), D("30025"));
    EXPECT_EQ(f.number(Scopes{&fields, &run}), D("32"));
    fields.row[0] = Value(D("1")); // the current row moved
    EXPECT_EQ(f.number(Scopes{&fields, &run}), D("9"));
    EXPECT_EQ(eval(QStringLiteral("1")).number(), D("1"));
    EXPECT_EQ(formula::evaluate(QStringLiteral("Pay.TradeNo+'x'"), Scopes{&run, &fields}),
              Value(QStringLiteral("P001x")));

    Scopes s{&fields, &run};
    EXPECT_TRUE(s.set(QStringLiteral("nNew"), D("3"))); // new names go to the store
    EXPECT_EQ(run.number(u"NNEW"), D("3"));
    // price belongs to the row scope, which cannot be written, so the call fails; adding it to the
    // store would leave a value hidden behind the field.
    EXPECT_FALSE(s.set(QStringLiteral("price"), D("3"))); // read-only scope
}

TEST(FormulaCache, ParsesOnce)
{
    // Formulas compiled by earlier tests may still be in the cache, so the count has to start from
    // an empty one.
    formula::clearCache();
    const Formula a = Formula::compile(QStringLiteral("1+2"));
    const Formula b = Formula::compile(QStringLiteral("1+2"));
    EXPECT_EQ(formula::cacheSize(), 1);
    EXPECT_EQ(a.text(), b.text());
    EXPECT_THROW(Formula::compile(QStringLiteral("1+")), FormulaError);
    // A formula that fails to parse leaves no entry behind.
    EXPECT_EQ(formula::cacheSize(), 1);
}

TEST(NamedValuesStore, DefineResetAndNames)
{
    NamedValues v;
    const int slot = v.define(QStringLiteral("nA01"), D("5"));
    EXPECT_EQ(v.define(QStringLiteral("NA01"), D("9")), slot); // existing value kept
    EXPECT_EQ(v.number(u"na01"), D("5"));
    v.set(QStringLiteral("cX"), QStringLiteral("abc"));
    v.set(QStringLiteral("dX"), QDate(2024, 1, 1));
    v.set(QStringLiteral("lX"), Value::logical(true));
    const quint64 gen = v.generation();
    // Resetting gives each value the empty value of its own type and keeps the names, so the
    // generation must not move.
    v.resetValues();
    EXPECT_EQ(v.generation(), gen);
    EXPECT_EQ(v.get(u"nA01"), Value(D("0")));
    EXPECT_EQ(v.get(u"cx"), Value(QString()));
    EXPECT_EQ(v.get(u"DX"), Value(QDate()));
    EXPECT_EQ(v.get(u"lx"), Value::logical(false));
    // Names come in the order of their definition and with the spelling first used; NA01 above did
    // not replace nA01.
    EXPECT_EQ(v.names(), (QStringList{QStringLiteral("nA01"), QStringLiteral("cX"), QStringLiteral("dX"),
                                      QStringLiteral("lX")}));
    EXPECT_EQ(v.get(u"none", Value(7)), Value(7));
    EXPECT_EQ(Value::fromVariant(QVariant(2.5)), Value(D("2.5")));
    EXPECT_EQ(Value::fromVariant(QVariant::fromValue(D("1.25"))).toVariant().value<Decimal>(), D("1.25"));
}

} // namespace
