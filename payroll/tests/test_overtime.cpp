// Overtime settlements: pricing and the tax-free split of the calculation,
// the numbers, the bring-in and the save into an allowance document, on both
// back ends.
#include "database/database.h"
#include "database/viewdef.h"
#include "payroll/overtime.h"
#include "payroll/tests/payvalues.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/refusewrite.h"
#include "testsupport/uifixture.h"

using namespace qevra;
using namespace qevra::payroll;
using qevra::ui::test::UiEnv;

namespace {

// Parsing from text keeps fractions such as 1.34 as written; a double literal would already carry
// a binary rounding error into the expected amounts.
Decimal dec(const char *v) { return Decimal::fromString(QString::fromLatin1(v)); }
// A number without trailing zeros: "274.50" -> "274.5", "225.0" -> "225".
QString plain(const Decimal &d)
{
    // The test for a point protects whole numbers: "500" has none and keeps its zeros, while
    // "225.0" loses first the zero and then the bare point. This makes expected strings
    // independent of the scale a result or a column carries.
    QString t = d.toString();
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}
// Takes the Decimal path just for a value stored as a Decimal. canConvert alone could also accept
// other types that convert to one, and text such as "000001" must stay as it is. Other values are
// compared as trimmed text, so blanks around a column's value don't count.
QString plain(const QVariant &v)
{
    return v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>() ? plain(v.value<Decimal>())
                                                                           : v.toString().trimmed();
}
using qevra::payroll::test::num;

// Items 101..103 weekday classes, 104 holiday, 105/106 leave compensation.
OvertimeSettings overtimeSettings()
{
    OvertimeSettings s;
    const char *codes[6] = {"101", "102", "103", "104", "105", "106"};
    for (int i = 0; i < 6; ++i)
        s.items[i] = QString::fromLatin1(codes[i]);
    // Caps on the weekday hours that stay tax-free, used when split is set: capMale for sex 1,
    // capOther for the rest. TaxFreeSplit turns split on and varies capMale by case.
    s.capMale = Decimal(46);
    s.capOther = Decimal(54);
    return s;
}

// A condition that prices an hour as the employee's hourly pay times the multiple. With multiple 1
// the unit amount is the hourly pay itself, which keeps the expected amounts easy to check.
Condition hourly(const char *code, const char *multiple)
{
    Condition c;
    c.sitemno = QString::fromLatin1(code);
    c.hourpay = dec(multiple);
    return c;
}

// Runs the calculation on items and employees held in memory, with no tables. Google Test builds a
// new fixture for each test, so conditions and employees added in one test don't reach the next.
class Calculation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The monthly example divides by 30 and by 8, and the daily one by 8, so the expected unit
        // amounts hold just with the 30 and 8.000 set here.
        ui.flag(249, "30");
        setNmark(ui.env, u"2", 75, u"8.000");
        ui.flag(265, "2");
        // The codes ending in _1 are the taxable counterparts to which the split moves weekday
        // hours above the cap. The holiday item 104 has none, because its hours are not split.
        for (const char *code : {"101", "102", "103", "104", "105", "106", "101_1", "102_1", "103_1"})
            items.addItem({QString::fromLatin1(code), db::ItemKind::Addition, {}, {}});
    }
    // salarytype decides how salaryb becomes an hourly rate: 1 monthly, 2 daily, 3 hourly, 4 piece
    // rate. sex picks the cap.
    void employee(const char *no, int salarytype, const char *salaryb, int sex = 1)
    {
        OvertimeEmployee e;
        e.salarytype = salarytype;
        e.salaryb = dec(salaryb);
        e.sex = sex;
        employees.insert(QString::fromLatin1(no), e);
    }
    // c1 to c3 are the hours of the three weekday classes and c4 the holiday hours; sick and
    // personal are the quantities for the leave compensation items 105 and 106.
    AttendanceQuantities hours(const char *no, const char *c1, const char *c2 = "0", const char *c3 = "0",
                               const char *c4 = "0", const char *sick = "0", const char *personal = "0")
    {
        AttendanceQuantities q;
        q.salesno = QString::fromLatin1(no);
        q.coth[0] = dec(c1);
        q.coth[1] = dec(c2);
        q.coth[2] = dec(c3);
        q.coth[3] = dec(c4);
        q.csday = dec(sick);
        q.ceday = dec(personal);
        return q;
    }
    // "salesno item qty unit amount" per line.
    static QStringList shown(const OvertimeCalculation &c)
    {
        QStringList out;
        // Lines are listed in the order the calculation returns them, without sorting, so a
        // comparison with this list checks the order as well as the amounts.
        for (const WorkLine &w : c.lines)
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(w.salesno, w.sitemno, plain(w.tradeqty), plain(w.unitpay), plain(w.payprice));
        return out;
    }

    UiEnv ui;
    ItemConditions items;
    OvertimeEmployees employees;
};

TEST_F(Calculation, UnitAmountsByPayKindAndKind)
{
    // Each item gets another way of pricing, so one call covers them all: hourly multiples on 101
    // and 102, a multiple of the base pay on 103, a fixed amount on 104, the default value on 105
    // and no condition on 106.
    items.addCondition(hourly("101", "1.5"));
    items.addCondition(hourly("102", "1.34"));
    Condition base;
    base.sitemno = QStringLiteral("103");
    base.basepay = dec("0.01");
    items.addCondition(base);
    Condition fixed;
    fixed.sitemno = QStringLiteral("104");
    fixed.salesprice = Decimal(500);
    items.addCondition(fixed);
    Condition byDefault;
    byDefault.sitemno = QStringLiteral("105");
    byDefault.fremark = true;
    items.addCondition(byDefault);
    // 106 has no condition.
    employee("H1", 3, "183");
    // M1's hourly rate is 30000 / 30 / 8 = 125, times 1.34 = 167.5. D1's is 1200 / 8 = 150, times
    // 1.5 = 225.
    employee("M1", 1, "30000");
    employee("D1", 2, "1200");
    const OvertimeCalculation c = calculate(overtimeSettings(), items, employees,
                                            {hours("H1", "1", "0", "0", "0", "1", "1"), hours("M1", "0", "2", "0", "2"),
                                             hours("D1", "2", "0", "0", "0"), hours("X9", "3")});
    // X9 is in the page but not among the employees. Such a row is passed over and the calculation
    // still succeeds. D1's item 103 is missing from the result too: without hours, neither hourly
    // nor daily pay yields a line for a base multiple, while monthly pay does. H1's 274.5 for one
    // hour is paid as 275, so the amount is rounded to a whole number and the unit amount is not.
    ASSERT_TRUE(c.ok) << c.message.toStdString();
    // H1's base multiple (hourly: 183 x 8 x 30 x 0.01) has no hours and is dropped,
    // the default-value kind (105) prices 0, 106 has no condition, X9 no record.
    EXPECT_EQ(shown(c), (QStringList{
                            "H1 101 1 274.5 275",   // 183 x 1.5, one hour
                            "M1 102 2 167.5 335",   // 30,000 / 30 / 8 x 1.34, two hours
                            "M1 103 0 300 300",     // a monthly base multiple: the quantity counts 1
                            "M1 104 2 500 1000",    // fixed amount
                            "D1 101 2 225 450",     // 1,200 / 8 x 1.5
                        }));
}

TEST_F(Calculation, FormulaItems)
{
    Condition f;
    f.sitemno = QStringLiteral("101");
    f.setupmk = true;
    // _X stands for the employee's salaryb: 24000 / 240 = 100 per hour, so three hours pay 300.
    f.setupi = QStringLiteral("_X / 240");
    items.addCondition(f);
    employee("E1", 4, "24000");   // piece rate: the formula's value stands
    OvertimeCalculation c = calculate(overtimeSettings(), items, employees, {hours("E1", "3")});
    ASSERT_TRUE(c.ok) << c.message.toStdString();
    EXPECT_EQ(shown(c), QStringList{"E1 101 3 100 300"});

    // The empty formula has its own message, checked in full. For the unfinished expression and
    // the unknown name it is enough that the message names the item, so the wording of parser
    // errors is free to change.
    struct Case {
        const char *formula, *expected;
    } cases[] = {
        {"", "S科目代號:101公式欄未輸入資料"},
        {"_X +", "101"},
        {"nNoSuchName * 2", "101"},
    };
    for (const Case &k : cases) {
        f.setupi = QString::fromLatin1(k.formula);
        // Adding a condition for item 101 again has to override the one before. If the first
        // stayed in force, "_X / 240" would still price the hours and no case would fail.
        items.addCondition(f);
        c = calculate(overtimeSettings(), items, employees, {hours("E1", "3")});
        EXPECT_FALSE(c.ok) << k.formula;
        // A bad formula fails the whole calculation; no partial lines come back that a caller
        // could put on the item page.
        EXPECT_TRUE(c.lines.empty());
        EXPECT_TRUE(c.message.contains(QString::fromUtf8(k.expected))) << k.formula << " " << c.message.toStdString();
    }
}

TEST_F(Calculation, TaxFreeSplit)
{
    // Multiple 1 on a rate of 100 makes each amount the hours times 100, so the expected lines
    // show directly how the hours were divided.
    for (const char *code : {"101", "102", "103", "104"})
        items.addCondition(hourly(code, "1"));
    employee("E1", 3, "100", 1);   // male: cap 46
    employee("E2", 3, "100", 2);   // cap 54
    OvertimeSettings s = overtimeSettings();
    s.split = true;

    // First case: class 1 takes 30 of the 46 hours and leaves 16. Class 2 has 20, so 16 stay on
    // 102 and 4 go to 102_1, added after the employee's other lines. The cap is then used up, and
    // class 3 changes its code to 103_1 in its place. The 8 holiday hours neither use the cap nor
    // move.
    struct Case {
        const char *name;
        Decimal capMale;
        std::vector<AttendanceQuantities> page;
        // With cap 0 the class 1 line is the one that crosses the cap: all 30 hours go to a line
        // added at the end, and the emptied 101 line is dropped. That is why 101_1 comes after
        // 102_1 and 104. In the third case 50 hours stay below 54, so nothing moves.
        QStringList expected;
    } cases[] = {
        {"cap crossed by class 2, class 3 moves whole",
         Decimal(46),
         {hours("E1", "30", "20", "5", "8")},
         {"E1 101 30 100 3000", "E1 102 16 100 1600", "E1 103_1 5 100 500", "E1 104 8 100 800",
          "E1 102_1 4 100 400"}},
        {"cap 0: every weekday hour taxable",
         Decimal(0),
         {hours("E1", "30", "20", "0", "8")},
         {"E1 102_1 20 100 2000", "E1 104 8 100 800", "E1 101_1 30 100 3000"}},
        {"the other cap for sex 2",
         Decimal(46),
         {hours("E2", "30", "20")},
         {"E2 101 30 100 3000", "E2 102 20 100 2000"}},
        {"employees by code",
         Decimal(46),
         {hours("E2", "1"), hours("E1", "2")},
         {"E1 101 2 100 200", "E2 101 1 100 100"}},
    };
    for (const Case &k : cases) {
        // Just the male cap changes between cases; E2 keeps the 54 from overtimeSettings, which
        // shows that sex 2 doesn't use capMale.
        s.capMale = k.capMale;
        const OvertimeCalculation c = calculate(s, items, employees, k.page);
        ASSERT_TRUE(c.ok) << c.message.toStdString();
        EXPECT_EQ(shown(c), k.expected) << k.name;
    }

    // Items walked by code: a class-2 item below the class-1 item uses the cap first.
    s.items[1] = QStringLiteral("100");
    // The new class 2 code must be a known item with its own condition, as the fixture registered
    // just 101 to 106 and the taxable codes.
    items.addItem({QStringLiteral("100"), db::ItemKind::Addition, {}, {}});
    items.addCondition(hourly("100", "2"));
    s.capMale = Decimal(10);
    const OvertimeCalculation c = calculate(s, items, employees, {hours("E1", "8", "6")});
    ASSERT_TRUE(c.ok);
    // Item 100 sorts first and takes 6 of the 10 hours. Class 1 then has 4 left for its 8 hours,
    // so 4 stay on 101 and 4 become taxable. Walking by class instead would keep all 8 on 101 and
    // split item 100.
    EXPECT_EQ(shown(c), (QStringList{"E1 100 6 200 1200", "E1 101 4 100 400", "E1 101_1 4 100 400"}));
}

// ---- with the tables ----

class Settlements : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"OTTRAN", "OTTWKDI", "OTTWKPI", "OTTSEQNO", "SEQNO", "WKPAY", "WKPITEM", "SALES", "SITEM", "STERM",
                "WKDAY", "WKDITEM"});
        views({"OTTRAN_V", "OTTWKDI_V", "OTTWKPI_V"});
        // The counter holds the last number used, so the first allowance document drawn is A00042.
        // No ottseqno is given, and settlement numbers start at 000001.
        insert("SEQNO", {{"wkpayseqno", "A00041"}});
        ui.flag(31, "0");
        ui.flag(249, "30");
        setNmark(ui.env, u"2", 75, u"8.000");
        ui.flag(265, "2");
        // With an hourly multiple of 1 on each item, an hour pays E1 100 and E2 200, the salaryb
        // values inserted below.
        for (const char *code : {"101", "102", "103", "104", "105", "106"}) {
            insert("SITEM", {{"sitemno", code}, {"itemtype", "+"}});
            insert("STERM", {{"sitemno", code}, {"hourpay", num("1")}});
        }
        insert("SALES", {{"salesno", "E1"}, {"salarytype", num("3")}, {"salaryb", num("100")}, {"sex", num("1")}});
        insert("SALES", {{"salesno", "E2"}, {"salarytype", num("3")}, {"salaryb", num("200")}, {"sex", num("2")}});
        s = overtimeSettings();
        // The prefix matches the A of the stored A00041, so numbering carries on from that
        // counter.
        s.allowancePrefix = QStringLiteral("A");
    }
    // Both results are dereferenced at once, so name must be a known view. For the line views, p
    // is the settlement number whose lines are loaded; tests that edit a saved settlement pass
    // "000001".
    db::Cursor view(const char *name, const QVariant &p = {}) { return *db->openView(*db::findView(QString::fromLatin1(name)), p); }
    int count(const QString &sql, const QVariantList &p = {})
    {
        // A failed query gives -1, so it can't pass for a count of 0 in the tests that expect
        // empty tables.
        const auto c = db->query(sql, p);
        return c && c->rowCount() ? c->value(0).toInt() : -1;
    }
    QStringList rows(const QString &sql)
    {
        // One string per row, with the fields joined by blanks and numbers shown without trailing
        // zeros. A failed query gives an empty list, the same as no rows; the tests that call this
        // expect at least one row, so a failure still shows.
        QStringList out;
        auto c = db->query(sql);
        for (int r = 0; c && r < c->rowCount(); ++r) {
            c->goTo(r);
            QStringList f;
            for (int i = 0; i < c->fieldCount(); ++i)
                f << plain(c->value(i));
            out << f.join(u' ');
        }
        return out;
    }
    // A new settlement with the page's quantities calculated.
    void prepare(db::Cursor &h, db::Cursor &a, db::Cursor &i, std::vector<OvertimeTotals> totals,
                 const QDate &payDate = QDate(2026, 12, 21))
    {
        // The order matters: calculate reads the pay date from the header and the quantities from
        // the attendance page, so both must be filled before it runs, and its lines then fill the
        // item page.
        h.appendBlank();
        h.setValue(u"datadate", payDate);
        fillAttendanceLines(a, totals);
        const OvertimeCalculation c = calculate(*db, s, h, a);
        // A fatal assertion in a helper returns from the helper alone. The calling test goes on,
        // with an item page that was not filled.
        ASSERT_TRUE(c.ok) << c.message.toStdString();
        // The last argument is the allowance document the lines belong to. A new settlement has
        // none yet; the save draws it.
        replaceItemLines(i, c.lines, {});
    }
    // Totals as the bring-in would deliver them, with class 1 and holiday hours set and the other
    // quantities left at their defaults.
    static OvertimeTotals totals(const char *no, const char *ot1, const char *ot4 = "0")
    {
        OvertimeTotals t;
        t.salesno = QString::fromLatin1(no);
        t.ot1h = dec(ot1);
        t.ot4h = dec(ot4);
        return t;
    }
    // Reads the counter as stored, trimmed; an empty string means there was no row or the query
    // failed.
    QString counter(const char *table, const char *field)
    {
        const auto c = db->query(QStringLiteral("SELECT %1 FROM \"%2\"").arg(QLatin1StringView(field), QLatin1StringView(table)));
        return c && c->rowCount() ? c->value(0).toString().trimmed() : QString();
    }

    UiEnv ui;
    OvertimeSettings s;
    // Differs from the pay date of the 21st on purpose of the checks: a document dated with the
    // day of saving would show up in the expected rows.
    const QDate today{2026, 12, 27};
};

TEST_P(Settlements, NumbersByStyle)
{
    // Styles 2 to 4 are built from the pay date. The Taiwan year of 2026 is 2026 - 1911 = 115.
    // Style 2 gives 0115 + 1221 + 01, or 2026 + 1221 + 01 with the western year. Style 3 gives the
    // prefix, the year's last two digits, the month and 0001; style 4 gives 115 + 1221 + 001.
    // Style 0 counts from SEQNO and ignores the date.
    struct Case {
        const char *style, *prefix;
        bool taiwan;
        const char *expected;
    } cases[] = {
        {"0", "0", true, "000001"},
        {"2", "0", true, "0115122101"},
        {"2", "0", false, "2026122101"},
        {"3", "A", true, "A15120001"},
        {"4", "0", true, "1151221001"},
    };
    for (const Case &k : cases) {
        s.style = QString::fromLatin1(k.style);
        s.prefix = QString::fromLatin1(k.prefix);
        s.taiwan = k.taiwan;
        // No settlement is stored between the cases, so each dated style starts its sequence at 1.
        // A missing number becomes "none", which makes a failure readable.
        EXPECT_EQ(settlementNumber(*db, s, QDate(2026, 12, 21), u"0").value_or(QStringLiteral("none")),
                  QString::fromLatin1(k.expected))
            << k.style;
    }
    s.style = QStringLiteral("2");
    EXPECT_FALSE(settlementNumber(*db, s, QDate(), u"0")) << "no pay date, no number";
    // With style 1 the user enters the number in the header, so there is nothing to draw, even
    // with a valid pay date.
    s.style = QStringLiteral("1");
    EXPECT_FALSE(settlementNumber(*db, s, QDate(2026, 12, 21), u"0")) << "typed numbers";
}

TEST_P(Settlements, BringInSumsThePeriodPerEmployee)
{
    // The department stands on the slip, not on the day line, so a filter by department has to go
    // through the line's tradeno.
    insert("WKDAY", {{"tradeno", "W1"}, {"deptno", "D1"}});
    insert("WKDAY", {{"tradeno", "W2"}, {"deptno", "D2"}});
    // Each line also carries one class 2 hour. It adds to coth2 and to the total toth13, so sums
    // over several lines can be told from sums of class 1 alone.
    auto dayLine = [&](const char *slip, const char *no, QDate d, const char *ot1, const char *sday) {
        insert("WKDITEM", {{"tradeno", slip}, {"salesno", no}, {"tradedate", d}, {"ot1h", num(ot1)},
                           {"ot2h", num("1")}, {"sday", num(sday)}});
    };
    // E1's two lines lie on the first and the last day of the period, and both must count: 2 + 3 =
    // 5 hours of class 1, 2 of class 2, 7 in all.
    dayLine("W1", "E1", QDate(2026, 11, 1), "2", "0.5");
    dayLine("W2", "E1", QDate(2026, 11, 30), "3", "0");
    dayLine("W1", "E2", QDate(2026, 11, 15), "1", "0");
    dayLine("W1", "E2", QDate(2026, 12, 1), "9", "0");   // after the period
    // A line whose slip isn't on file still counts when no department is asked for, but can't
    // match one, so E3 disappears from the D1 page.
    dayLine("", "E3", QDate(2026, 11, 15), "4", "0");    // no slip

    db::Cursor a = view("OTTWKDI_V", QString());
    auto page = [&](const QString &dept) {
        const auto t = readOvertime(*db, QDate(2026, 11, 1), QDate(2026, 11, 30), u"E1"_qs, u"E3"_qs, dept);
        EXPECT_TRUE(t);
        // The same page is filled three times, so filling must replace the lines already there.
        // The last call, with no totals, shows that it also clears them.
        fillAttendanceLines(a, t ? t->totals : std::vector<OvertimeTotals>{});
        QStringList out;
        for (a.first(); !a.eof(); a.skip())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(plain(a.value(u"line_no")), a.text(u"salesno"), plain(a.value(u"toth13")),
                            plain(a.value(u"coth1")), plain(a.value(u"coth2")), plain(a.value(u"tsday")));
        return out;
    };
    EXPECT_EQ(page({}), (QStringList{"1 E1 7 5 2 0.5", "2 E2 2 1 1 0", "3 E3 5 4 1 0"}));
    EXPECT_EQ(page(u"D1"_qs), (QStringList{"1 E1 3 2 1 0.5", "2 E2 2 1 1 0"})) << "the slip's department";
    EXPECT_EQ(page(u"D9"_qs), QStringList{}) << "nothing in the period empties the page";
}

// The hours the payroll run leaves to the settlements: those a saved
// settlement brought in of the day lines in its period of an employee it
// holds (of its department's slips when it names one), each once however
// many settlements cover it, taken as the period's earliest; hours entered
// after it was saved are left to one run. And the documents they wrote.
TEST_P(Settlements, TheHoursAndDocumentsSettlementsTook)
{
    insert("WKDAY", {{"tradeno", "W1"}, {"deptno", "D1"}});
    insert("WKDAY", {{"tradeno", "W2"}, {"deptno", "D2"}});
    auto dayLine = [&](const char *slip, const char *no, QDate d, const char *ot1, const char *ot4) {
        insert("WKDITEM", {{"tradeno", slip}, {"salesno", no}, {"tradedate", d}, {"ot1h", num(ot1)}, {"ot4h", num(ot4)}});
    };
    dayLine("W1", "E1", QDate(2026, 12, 1), "2", "0");
    dayLine("W1", "E1", QDate(2026, 12, 5), "0", "8");
    dayLine("W2", "E1", QDate(2026, 12, 8), "3", "0");    // another department's slip
    dayLine("W1", "E1", QDate(2026, 12, 20), "1", "0");   // after the settled period
    // These hours keep E2 out of the result for a reason: having day lines in a settled period is
    // not enough, the settlement must hold the employee.
    dayLine("W1", "E2", QDate(2026, 12, 2), "4", "0");    // an employee no settlement holds
    // What each brought in: hours of classes 1-3, of holidays.
    auto settlement = [&](const char *no, const char *dept, QDate from, QDate to, const char *classes, const char *holidays) {
        // Writes a saved settlement straight into the tables: the header with period and
        // department, E1's quantities, and an item line that names the allowance document. toth13
        // and toth4 are the hours brought in, coth1 and coth4 the hours settled.
        insert("OTTRAN", {{"tradeno", no}, {"deptno", dept}, {"wkbdate", from}, {"wkedate", to}});
        insert("OTTWKDI", {{"tradeno", no}, {"salesno", "E1"}, {"toth13", num(classes)}, {"toth4", num(holidays)},
                           {"coth1", num(classes)}, {"coth4", num(holidays)}});
        insert("OTTWKPI", {{"tradeno", no}, {"salesno", "E1"}, {"sitemno", "101"}, {"wkpno", QStringLiteral("A%1").arg(no)}});
    };
    // Covers the D1 slips from the 1st to the 15th: the 2 hours of the 1st and the 8 holiday hours
    // of the 5th. W2's 3 hours belong to D2 and the 20th is out of range, so both are left to the
    // run.
    settlement("1", "D1", QDate(2026, 12, 1), QDate(2026, 12, 15), "2", "8");
    // Names no department and covers a day that settlement 1 already holds. Adding up the two
    // settlements would give 16 holiday hours; the day line has 8, and 8 is the answer.
    settlement("2", "", QDate(2026, 12, 5), QDate(2026, 12, 5), "0", "8");   // covers the 5th again

    auto shown = [&](const QDate &from, const QDate &to) {
        const auto settled = readSettled(*db, from, to);
        EXPECT_TRUE(settled);
        const SettledHours h = settled ? settled->hours.value(u"E1"_qs) : SettledHours{};
        return QStringList({plain(h.hours[0]), plain(h.hours[1]), plain(h.hours[2]), plain(h.hours[3])});
    };
    const auto settled = readSettled(*db, QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_TRUE(settled);
    ASSERT_EQ(settled->hours.size(), 1);
    EXPECT_EQ(shown(QDate(2026, 12, 1), QDate(2026, 12, 31)), (QStringList{"2", "0", "0", "8"}));
    EXPECT_EQ(shown(QDate(2026, 12, 1), QDate(2026, 12, 4)), (QStringList{"2", "0", "0", "0"})) << "the first four days";
    EXPECT_EQ(settled->documents, (QSet<QString>{u"A1"_qs, u"A2"_qs}));

    // An hour of the settled period entered after the save: the month's run
    // pays it, and of two runs over halves of the period only the one holding
    // the hours beyond those brought in.
    dayLine("W1", "E1", QDate(2026, 12, 10), "1", "0");
    EXPECT_EQ(shown(QDate(2026, 12, 1), QDate(2026, 12, 31)), (QStringList{"2", "0", "0", "8"}));
    EXPECT_EQ(shown(QDate(2026, 12, 1), QDate(2026, 12, 4)), (QStringList{"2", "0", "0", "0"}));
    EXPECT_EQ(shown(QDate(2026, 12, 5), QDate(2026, 12, 31)), (QStringList{"0", "0", "0", "8"}));
}

// A second settlement of a month brings in only what the first left: the
// hours entered since, and the first's hours named in what it left out; the
// first brought in again gets its own back. The run leaves both
// settlements' hours (the sum, each hour once), and a rest day's hours a
// settlement took are that day's first.
TEST_P(Settlements, ASecondSettlementOfAMonthTakesWhatTheFirstLeft)
{
    auto dayLine = [&](QDate d, const char *ot1, const char *ot4) {
        insert("WKDITEM", {{"tradeno", "W1"}, {"salesno", "E1"}, {"tradedate", d}, {"ot1h", num(ot1)}, {"ot4h", num(ot4)}});
    };
    auto settlement = [&](const char *no, const char *classes, const char *holidays) {
        insert("OTTRAN", {{"tradeno", no}, {"wkbdate", QDate(2026, 12, 1)}, {"wkedate", QDate(2026, 12, 31)}});
        insert("OTTWKDI", {{"tradeno", no}, {"salesno", "E1"}, {"toth13", num(classes)}, {"toth4", num(holidays)},
                           {"coth1", num(classes)}, {"coth4", num(holidays)}});
        insert("OTTWKPI", {{"tradeno", no}, {"salesno", "E1"}, {"sitemno", "101"}, {"wkpno", QStringLiteral("A%1").arg(no)}});
    };
    // self is the number of the settlement being brought in again, whose own hours don't count as
    // taken. The messages about hours left out follow the totals in one list, so a test checks
    // both together.
    auto brought = [&](const char *self) {
        const auto in = readOvertime(*db, QDate(2026, 12, 1), QDate(2026, 12, 31), u"E1"_qs, u"E1"_qs, {},
                                     QString::fromLatin1(self));
        EXPECT_TRUE(in);
        QStringList out;
        for (const OvertimeTotals &t : in ? in->totals : std::vector<OvertimeTotals>{})
            out << t.salesno + u' ' + plain(t.ot1h) + u' ' + plain(t.ot4h);
        return out + (in ? in->leftOut : QStringList{});
    };
    dayLine(QDate(2026, 12, 1), "2", "0");
    dayLine(QDate(2026, 12, 12), "0", "10");
    settlement("000001", "2", "10");
    // Entered after the first was saved: an hour of class 1, and 2 more on the 12th.
    dayLine(QDate(2026, 12, 15), "1", "0");
    dayLine(QDate(2026, 12, 12), "0", "2");
    // Class 1 has 2 + 1 = 3 hours, less the 2 taken leaves 1; the holiday hours are 10 + 2 = 12,
    // less 10 leaves 2. The message states for E1 the hours of each kind that settlement 000001
    // already took.
    EXPECT_EQ(brought(""), (QStringList{u"E1 1 2"_qs, u"員工E1 第1類加班2小時 假日加班10小時 已由加班單000001轉出"_qs}));
    EXPECT_EQ(brought("000001"), QStringList{u"E1 3 12"_qs}) << "its own hours brought in again";
    const auto days = readRestDays(*db, QDate(2026, 12, 1), QDate(2026, 12, 31), u"E1"_qs, u"E1"_qs, {}, {});
    ASSERT_TRUE(days);
    // The tier depends on an hour's place in the day, not on how many hours remain. The ten
    // settled hours fill the lower places of the 12th, so the two left over land in the third
    // tier.
    const attendance::RestDayTiers left = attendance::restDayTiers(days->value(u"E1"_qs));
    EXPECT_EQ(QStringList({plain(left.hours[0]), plain(left.hours[1]), plain(left.hours[2])}),
              (QStringList{u"0"_qs, u"0"_qs, u"2"_qs}))
        << "the 11th and 12th hours of the 12th";

    settlement("000002", "1", "2");
    // Nothing is left after the second settlement, yet E1 stays in the result with zeros, and
    // there is one message for each settlement that took hours.
    EXPECT_EQ(brought(""), (QStringList{u"E1 0 0"_qs, u"員工E1 第1類加班2小時 假日加班10小時 已由加班單000001轉出"_qs,
                                        u"員工E1 第1類加班1小時 假日加班2小時 已由加班單000002轉出"_qs}));
    const auto settled = readSettled(*db, QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_TRUE(settled);
    const SettledHours h = settled->hours.value(u"E1"_qs);
    // The two settlements took different hours of the same month, so here they add up: 2 + 1 = 3
    // of class 1, and 10 + 2 = 12 holiday hours, all on the 12th.
    EXPECT_EQ(plain(h.hours[0]), u"3");
    EXPECT_EQ(plain(h.hours[3]), u"12");
    EXPECT_EQ(plain(h.restDays.value(QDate(2026, 12, 12))), u"12");
}

// Each class keeps the hours the settlement settled of it: a line of
// another class entered later, dated before the settled ones, is the run's;
// hours the settlement made good as leave are taken of any class; a line
// typed in without its totals takes what it pays.
TEST_P(Settlements, TheSettledHoursOfEachClass)
{
    struct Case {
        const char *employee, *toth13, *coth1, *coth2;
        QStringList expected;
    };
    // E3: had the 3 hours been taken by date across classes, the 2nd's 2 class 2 hours would go
    // first; by class it stays 2 and 1. E4: 3 brought in but 1 + 1 paid, and the missing hour
    // became leave, so all 3 of the 10th count as settled. E5: toth13 is 0, so the 2 paid hours
    // decide.
    const Case cases[] = {
        {"E3", "3", "2", "1", {"2", "1", "0", "0"}},   // the 2nd's 2 class-2 hours entered later
        {"E4", "3", "1", "1", {"2", "1", "0", "0"}},   // one hour made good as leave
        {"E5", "0", "2", "0", {"2", "0", "0", "0"}},   // typed in: 2 of the 10th's 3 hours
    };
    insert("OTTRAN", {{"tradeno", "9"}, {"deptno", ""}, {"wkbdate", QDate(2026, 12, 1)}, {"wkedate", QDate(2026, 12, 31)}});
    for (const Case &c : cases) {
        const QString no = QString::fromLatin1(c.employee);
        insert("OTTWKDI", {{"tradeno", "9"}, {"salesno", no}, {"toth13", num(c.toth13)}, {"coth1", num(c.coth1)},
                           {"coth2", num(c.coth2)}});
        // E5 gets 3 class 1 hours on the 10th and no class 2, one more than its settlement pays;
        // the others get 2 and 1.
        const bool typed = no == u"E5";
        insert("WKDITEM", {{"tradeno", "W1"}, {"salesno", no}, {"tradedate", QDate(2026, 12, 10)},
                           {"ot1h", num(typed ? "3" : "2")}, {"ot2h", num(typed ? "0" : "1")}});
    }
    insert("WKDITEM", {{"tradeno", "W1"}, {"salesno", "E3"}, {"tradedate", QDate(2026, 12, 2)}, {"ot2h", num("2")}});
    const auto settled = readSettled(*db, QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_TRUE(settled);
    for (const Case &c : cases) {
        const SettledHours h = settled->hours.value(QString::fromLatin1(c.employee));
        EXPECT_EQ(QStringList({plain(h.hours[0]), plain(h.hours[1]), plain(h.hours[2]), plain(h.hours[3])}), c.expected)
            << c.employee;
    }
}

TEST_P(Settlements, SaveWritesTheAllowanceDocument)
{
    db::Cursor h = view("OTTRAN_V"), a = view("OTTWKDI_V", QString()), i = view("OTTWKPI_V", QString());
    prepare(h, a, i, {totals("E1", "2", "1"), totals("E2", "3")});
    // Receives the numbers drawn during the save, so that a repeated attempt can use them again.
    SettlementNumbers drawn;
    // The true marks a new settlement, for which the save draws the settlement number and the
    // allowance number.
    const SettlementSave r = saveSettlement(*db, s, h, a, i, true, today, drawn);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.tradeno, QStringLiteral("000001"));
    EXPECT_EQ(r.wkpno, QStringLiteral("A00042"));
    EXPECT_EQ(rows(QStringLiteral("SELECT tradeno, givetype, datadate, taxyear FROM \"WKPAY\"")),
              QStringList{"A00042 1 20261221 0115"});
    // E1 has 2 hours at 100 and 1 holiday hour at 100; E2 has 3 hours at 200 = 600. Pay date and
    // tax year are repeated on each line of the document, and 0115 is 2026 in the Taiwan calendar.
    EXPECT_EQ(rows(QStringLiteral("SELECT tradeno, salesno, sitemno, payprice, fmt, addfmt, datadate, taxyear "
                                  "FROM \"WKPITEM\" ORDER BY salesno, sitemno")),
              (QStringList{"A00042 E1 101 200 50 62 20261221 0115", "A00042 E1 104 100 50 62 20261221 0115",
                           "A00042 E2 101 600 50 62 20261221 0115"}));
    // The allowance number is written back to the item lines. This link is how a later save finds
    // the document it must replace lines in.
    EXPECT_EQ(rows(QStringLiteral("SELECT tradeno, line_no, salesno, wkpno FROM \"OTTWKPI\" ORDER BY line_no")),
              (QStringList{"000001 1 E1 A00042", "000001 2 E1 A00042", "000001 3 E2 A00042"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"OTTWKDI\" WHERE tradeno = '000001' AND datadate = '20261221'")), 2);
    EXPECT_EQ(counter("SEQNO", "ottseqno"), QStringLiteral("000001"));
}

TEST_P(Settlements, ResavingReplacesItsLinesAndRestampsTheDocument)
{
    db::Cursor h = view("OTTRAN_V"), a = view("OTTWKDI_V", QString()), i = view("OTTWKPI_V", QString());
    prepare(h, a, i, {totals("E1", "2", "1"), totals("E2", "3")});
    SettlementNumbers drawn;
    ASSERT_TRUE(saveSettlement(*db, s, h, a, i, true, today, drawn).ok);
    // A line added by hand in the allowance window.
    insert("WKPITEM", {{"tradeno", "A00042"}, {"salesno", "E2"}, {"sitemno", "900"}, {"payprice", num("77")},
                       {"datadate", QDate(2026, 12, 21)}});
    // Counts the lines of the allowance document that the settlement did not write itself, here
    // the one for item 900.
    EXPECT_EQ(foreignAllowanceLines(*db, u"000001"_qs), 1);

    // Edit: E1 loses the holiday hours, E2 gets more; a new pay date.
    db::Cursor h2 = view("OTTRAN_V"), a2 = view("OTTWKDI_V", u"000001"_qs), i2 = view("OTTWKPI_V", u"000001"_qs);
    ASSERT_EQ(h2.rowCount(), 1);
    h2.setValue(u"datadate", QDate(2027, 1, 5));
    fillAttendanceLines(a2, {totals("E1", "2"), totals("E2", "5")});
    const OvertimeCalculation c = calculate(*db, s, h2, a2);
    ASSERT_TRUE(c.ok);
    // Passing the existing allowance number keeps the new lines tied to A00042 after the old lines
    // are replaced.
    replaceItemLines(i2, c.lines, allowanceNumber(*db, u"000001"_qs));
    SettlementNumbers none;
    // With false the settlement is already on file: it keeps its number, and the save replaces its
    // old lines instead of adding a second set.
    const SettlementSave r = saveSettlement(*db, s, h2, a2, i2, false, today, none);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // E1's 104 line has gone with the holiday hours, and E2 now has 5 x 200 = 1000. The hand-made
    // line keeps its 77 but takes the new pay date, since the document has one date for all its
    // lines.
    EXPECT_EQ(rows(QStringLiteral("SELECT salesno, sitemno, payprice, datadate FROM \"WKPITEM\" ORDER BY salesno, sitemno")),
              (QStringList{"E1 101 200 20270105", "E2 101 1000 20270105", "E2 900 77 20270105"}))
        << "the old set replaced, the hand-made line kept, every line restamped";
    EXPECT_EQ(rows(QStringLiteral("SELECT tradeno, datadate FROM \"WKPAY\"")), QStringList{"A00042 20270105"});
    EXPECT_EQ(counter("SEQNO", "wkpayseqno"), QStringLiteral("A00042")) << "the same document";

    // Emptied of its amounts: the settlement's lines leave, the hand-made one stays.
    db::Cursor h3 = view("OTTRAN_V"), a3 = view("OTTWKDI_V", u"000001"_qs), i3 = view("OTTWKPI_V", u"000001"_qs);
    // The item lines stay on the page with an amount of 0. Such lines aren't written to the
    // allowance document, so the save removes what it wrote before.
    for (i3.first(); !i3.eof(); i3.skip())
        i3.setValue(u"payprice", num("0"));
    ASSERT_TRUE(saveSettlement(*db, s, h3, a3, i3, false, today, none).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT salesno, sitemno FROM \"WKPITEM\"")), QStringList{"E2 900"});

    ASSERT_TRUE(deleteSettlement(*db, u"000001"_qs));
    for (const char *t : {"OTTRAN", "OTTWKDI", "OTTWKPI"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1StringView(t))), 0) << t;
}

TEST_P(Settlements, RefusalsAndEmptyPages)
{
    db::Cursor h = view("OTTRAN_V"), a = view("OTTWKDI_V", QString()), i = view("OTTWKPI_V", QString());
    prepare(h, a, i, {totals("E1", "2")}, QDate());
    SettlementNumbers drawn;
    // The pay date is checked before the number, so all three styles give the same message,
    // including style 1 with no number typed.
    for (const char *style : {"0", "1", "2"}) {
        s.style = QString::fromLatin1(style);
        const SettlementSave r = saveSettlement(*db, s, h, a, i, true, today, drawn);
        EXPECT_FALSE(r.ok) << style;
        EXPECT_EQ(r.message, QStringLiteral("W 計薪日期未輸入"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"OTTRAN\"")), 0);
    EXPECT_TRUE(drawn.tradeno.isEmpty()) << "no number drawn for a refused save";

    // An empty item page: the settlement is kept, no allowance document made.
    s.style = QStringLiteral("0");
    db::Cursor h2 = view("OTTRAN_V"), a2 = view("OTTWKDI_V", QString()), i2 = view("OTTWKPI_V", QString());
    // Zero hours yield no priced lines, so the item page is empty. The allowance counter must then
    // stay at A00041, as no document needs a number.
    prepare(h2, a2, i2, {totals("E1", "0")});
    EXPECT_EQ(i2.rowCount(), 0);
    const SettlementSave r = saveSettlement(*db, s, h2, a2, i2, true, today, drawn);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"WKPAY\"")), 0);
    EXPECT_EQ(counter("SEQNO", "wkpayseqno"), QStringLiteral("A00041"));

    // A typed number already on file.
    s.style = QStringLiteral("1");
    db::Cursor h3 = view("OTTRAN_V"), a3 = view("OTTWKDI_V", QString()), i3 = view("OTTWKPI_V", QString());
    prepare(h3, a3, i3, {totals("E1", "1")});
    // 000001 was drawn and stored by the save just above, so typing it for a new settlement makes
    // a duplicate.
    h3.setValue(u"tradeno", u"000001"_qs);
    SettlementNumbers none;
    EXPECT_EQ(saveSettlement(*db, s, h3, a3, i3, true, today, none).message, QStringLiteral("S此編號已存在檔內"));
}

TEST_P(Settlements, AFailedSaveChangesNoTableAndKeepsItsNumbers)
{
    // Refusing inserts into WKPITEM lets the save get as far as the allowance lines, after both
    // numbers are drawn, so the test shows that the tables are undone and the counters are not.
    ASSERT_TRUE(db::test::refuseWrites(*db, QStringLiteral("refuse"), QStringLiteral("WKPITEM"), {QStringLiteral("INSERT")}));
    db::Cursor h = view("OTTRAN_V"), a = view("OTTWKDI_V", QString()), i = view("OTTWKPI_V", QString());
    prepare(h, a, i, {totals("E1", "2"), totals("E2", "3")});
    SettlementNumbers drawn;
    const SettlementSave r = saveSettlement(*db, s, h, a, i, true, today, drawn);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("S存檔不成功,請重存!"));
    for (const char *t : {"OTTRAN", "OTTWKDI", "OTTWKPI", "WKPAY", "WKPITEM"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1StringView(t))), 0) << t;
    EXPECT_EQ(counter("SEQNO", "ottseqno"), QStringLiteral("000001")) << "numbers drawn stay used";
    EXPECT_EQ(counter("SEQNO", "wkpayseqno"), QStringLiteral("A00042"));
    EXPECT_EQ(drawn.tradeno, QStringLiteral("000001"));
    // Two lines, item 101 for E1 and for E2. The failed save must not clear the cursors, because
    // the retry below saves from the same ones.
    EXPECT_EQ(i.rowCount(), 2) << "the edits stay";

    // The retry takes the same numbers.
    ASSERT_TRUE(db::test::allowWrites(*db, QStringLiteral("refuse"), QStringLiteral("WKPITEM")));
    // drawn still holds the numbers of the failed attempt, and passing it again is what keeps
    // them. An empty one would draw the next numbers, 000002 and A00043, and leave a gap.
    const SettlementSave again = saveSettlement(*db, s, h, a, i, true, today, drawn);
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_EQ(again.tradeno, QStringLiteral("000001"));
    EXPECT_EQ(again.wkpno, QStringLiteral("A00042"));
}

// Google Test runs TEST_P cases only once the suite is instantiated; this line does that for the
// two back ends. The Calculation tests use TEST_F and need no such line.
QEVRA_UI_BOTH_BACKENDS(Settlements);

} // namespace
