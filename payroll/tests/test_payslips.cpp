// Payslips and the fixed-column registers from stored pay records, without
// windows, on both back ends.
#include "database/database.h"
#include "payroll/payslips.h"
#include "payroll/registers.h"
#include "payroll/tests/payvalues.h"
#include "runtime/flags.h"
#include "testsupport/uifixture.h"

#include <QDate>
#include <deque>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;
// Conversion goes through text without decimals. toInt gives 0 for text it cannot parse or that
// does not fit an int, so an expected 0 says less than another number; prefer fixture values that
// give something other than 0.
int intOf(const QVariant &v) { return Decimal::fromVariant(v).toString(0).toInt(); }

// One addition or deduction line. The code is a borrowed pointer, so its text must outlive the use
// of the struct: literals do, and lines() keeps its texts in static storage. A line written
// {"A01", 30000} has quantity 1; a test of the zero filter has to give the quantity itself.
struct L {
    const char *code;
    int price;
    int qty = 1;
};

// Fixture of both suites below. Tests write rows straight into the tables, set flags, and then
// read through PayslipBuilder or buildRegister, so nothing passes through the program's entry
// windows and a record may be as inconsistent as a test needs.
class PaySlips : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        // No test here puts rows in PAYDOC, JOBGRADE or DEPT, so an expected text cannot come from
        // them; department names, for one, are those record() writes into PAY.
        tables({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SALES", "SITEM", "JOBGRADE", "DEPT", "SASIG"});
    }
    // The default start date lies more than five years before the pay dates used, so the one-year
    // limit on special leave matters just to tests that pass their own date. The jobno written has
    // no JOBGRADE row.
    void employee(const char *no, const char *name, const char *dept, QDate start = QDate(2020, 1, 1), int spday = 0)
    {
        insert("SALES", {{"salesno", no}, {"salesname", name}, {"deptno", dept}, {"startdate", start},
                         {"spday", num(spday)}, {"jobno", "J1"}, {"trantype", num(2)}, {"esalesname", "Wang"}});
    }
    // Codes used in pay lines without a row here still give lines, with a blank name. Several
    // tests leave codes out on purpose to check that.
    void item(const char *code, const char *name, const char *type)
    {
        insert("SITEM", {{"sitemno", code}, {"itemname", name}, {"itemtype", type}});
    }
    // A pay record with its lines; the totals are those of the lines.
    void record(const char *no, const char *emp, QDate date, const char *dept, const std::vector<L> &adds,
                const std::vector<L> &deds, const char *month = "011405", int tax = 0)
    {
        // The totals add the prices and leave the quantity out: {"X0", 0, 2} adds 0, and a price
        // of 50 with quantity 2 would add 50. Expected totals must be worked out the same way.
        int a = 0, b = 0;
        for (const L &l : adds) {
            insert("PAYITEMA", {{"tradeno", no}, {"tradedate", date}, {"salesno", emp}, {"sitemno", l.code},
                                {"price", num(l.price)}, {"tradeqty", num(l.qty)}, {"pmonth", month}});
            a += l.price;
        }
        for (const L &l : deds) {
            insert("PAYITEMB", {{"tradeno", no}, {"tradedate", date}, {"salesno", emp}, {"sitemno", l.code},
                                {"price", num(l.price)}, {"tradeqty", num(l.qty)}, {"pmonth", month}});
            b += l.price;
        }
        // Additions of 30000 and 500, a deduction of 700 and a tax of 300 give amounta 30500,
        // amountb 700, amount 29800 and tamount 29500. The two day counts, 20 and 2, are what a
        // payslip shows as 22 work days.
        insert("PAY", {{"tradeno", no}, {"tradedate", date}, {"salesno", emp}, {"deptno", dept},
                       {"deptname", QStringLiteral("部門") + QString::fromLatin1(dept)}, {"pmonth", month},
                       {"amounta", num(a)}, {"amountb", num(b)}, {"amount", num(a - b)}, {"tax", num(tax)},
                       {"tamount", num(a - b - tax)}, {"awkday", num(20)}, {"bwkday", num(2)}});
    }
    // Selection by pay date, the whole of May 2025, with the lower ends left open. "ZZZ" is high
    // enough for codes such as E01 or D9 but not for lower-case or Chinese ones, which sort after
    // it; a test with those must raise salesTo.
    PayslipSelection may(bool byDepartment = false) const
    {
        PayslipSelection s;
        s.period.from = QDate(2025, 5, 1);
        s.period.to = QDate(2025, 5, 31);
        s.period.salesFrom = u""_s;
        s.period.salesTo = u"ZZZ"_s;
        s.period.deptTo = u"ZZZ"_s;
        s.byDepartment = byDepartment;
        return s;
    }
    // The settings are taken from the flags on each call. A test that changes a flag or an nmark
    // therefore loads again rather than reusing its builder, and the UiEnv with its flags has to
    // exist before the call.
    PayslipBuilder load(const PayslipSelection &s, const PayslipOptions &o = {})
    {
        QString err;
        auto b = PayslipBuilder::load(*db, s, PayslipSettings::fromFlags(), &err, o);
        EXPECT_TRUE(b) << err.toStdString();
        return b ? std::move(*b) : std::move(*PayslipBuilder::load(*db, s, PayslipSettings::fromFlags()));
    }
    // Trimming removes the blanks that pad fixed-width columns. A null, a blank and a filler row
    // all come out as an empty string, so this list cannot tell them apart.
    static QStringList column(const output::RowList &r, const char *field)
    {
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, QString::fromLatin1(field)).toString().trimmed();
        return out;
    }
    static std::vector<L> lines(const char *prefix, int n)
    {
        // Each L points into these strings. A deque does not move its elements on push_back, while
        // a vector would on growing and leave the earlier pointers dangling. Being static, the
        // strings also outlive this call; they pile up until the program ends.
        static std::deque<std::string> codes;
        std::vector<L> out;
        for (int i = 0; i < n; ++i) {
            // Starting at 10 keeps two digits for up to 90 lines, so text order equals number
            // order. lines("A", 3) gives A10, A11 and A12 at 100, 101 and 102.
            codes.push_back(std::string(prefix) + std::to_string(10 + i));
            out.push_back({codes.back().c_str(), 100 + i});
        }
        return out;
    }
};

TEST_P(PaySlips, RowsArePairedFilteredAndFilledToTheFormatsBlock)
{
    // Additions and deductions stand side by side, so the longer list sets the number of used
    // rows: 3 and 5 use 5, filled to 10 with the marker in row 5, counted from 0. Ten used rows in
    // format "0" fill the block exactly and get no marker, and the eleventh opens a second block.
    // Formats "6" and "7" are not filled at all.
    struct Case {
        const char *format;
        int adds, deds;
        int rows;      // after filling
        int marker;    // row of "***以下空白***", -1 none
    } cases[] = {
        {"0", 3, 5, 10, 5}, {"0", 10, 0, 10, -1}, {"0", 11, 2, 20, 11}, {"2", 16, 0, 30, 16},
        {"3", 4, 16, 30, 16}, {"1", 16, 1, 20, 16}, {"5", 1, 0, 10, 1}, {"6", 16, 3, 16, -1}, {"7", 2, 1, 2, -1},
    };
    int n = 0;
    for (const Case &c : cases) {
        UiEnv ui;
        ui.flag(261, c.format);
        // Rows of earlier cases stay in the tables, so each case has its own record number and
        // employee, P1 with E01 up to P9 with E09, and the selection is narrowed to that one
        // employee. Without that the count would grow with every case.
        const QString no = QStringLiteral("P%1").arg(++n);
        const QString emp = QStringLiteral("E%1").arg(n, 2, 10, QLatin1Char('0'));
        record(no.toLatin1().constData(), emp.toLatin1().constData(), QDate(2025, 5, 5), "D1", lines("A", c.adds),
               lines("B", c.deds));
        PayslipSelection s = may();
        s.period.salesFrom = s.period.salesTo = emp;
        PayslipBuilder b = load(s);
        ASSERT_EQ(b.count(), 1);
        const Payslip p = b.build(0);
        const QString what = QStringLiteral("format %1, %2 + %3").arg(QLatin1String(c.format)).arg(c.adds).arg(c.deds);
        EXPECT_EQ(p.rows->rowCount(), c.rows) << what.toStdString();
        EXPECT_EQ(column(*p.rows, "itemname").indexOf(u"***以下空白***"_s), c.marker) << what.toStdString();
        EXPECT_EQ(p.layout, payslipFormat(QString::fromLatin1(c.format)).layout);
        if (c.adds == 3 && c.deds == 5) {
            // Rows 4 and 5 carry deductions only.
            EXPECT_EQ(column(*p.rows, "sitemno").mid(0, 5), (QStringList{u"A10"_s, u"A11"_s, u"A12"_s, u""_s, u""_s}));
            // The price column belongs to the addition and the amount column to the deduction of a
            // row. Row 4 holds the fifth deduction, B14 at 104. It has no addition beside it, yet
            // must still carry the record number.
            EXPECT_EQ(intOf(p.rows->value(4, u"amount"_s)), 104);
            EXPECT_EQ(p.rows->value(4, u"tradeno"_s).toString(), no);
        }
    }
    UiEnv ui;
    ui.flag(261, "8");
    // A code that names no format is answered with an empty layout, not with a default one, so a
    // caller has to test for it before printing.
    EXPECT_TRUE(payslipFormat(u"8").layout.isEmpty());
    EXPECT_TRUE(payslipFormat(u"").layout.isEmpty());
}

TEST_P(PaySlips, HiddenZeroAndPensionLines)
{
    item("A01", "本薪", "+");
    item("B10", "勞退自提", "-");
    item("B11", "勞退補償", "-");
    // The codes are chosen to overlap: A1 and 10 are parts of A10, and B0 is part of B05, so a
    // hiding rule that searched for substrings would drop too much. X0 has amount 0 but quantity 2
    // and must stay. B10 and B11 cancel each other out.
    record("P1", "E01", QDate(2025, 5, 5), "D1", {{"A01", 30000}, {"A1", 50}, {"10", 60}, {"A10", 70}, {"X0", 0, 2}},
           {{"B10", 1800}, {"B11", -1800}, {"B05", 5}, {"B0", 6}});
    // Gives each row as "addition code/deduction name", with _xRT beside the list. Format "7" adds
    // no filler rows, so the list holds nothing but real ones. Every call loads a new builder,
    // which is how a setNmark made between two calls takes effect.
    auto codes = [&](const PayslipOptions &o = {}) {
        const Payslip p = load(may(), o).build(0);
        QStringList out;
        for (int i = 0; i < p.rows->rowCount(); ++i)
            out << p.rows->value(i, u"sitemno"_s).toString().trimmed() + u'/' + p.rows->value(i, u"rem"_s).toString().trimmed();
        return std::pair{out, intOf(p.values.value(u"_xRT"_s))};
    };
    {
        UiEnv ui;
        ui.flag(261, "7");
        // These two entries name the pension items: B10 is the employee's contribution, whose 1800
        // appears as _xRT, and B11 the line that offsets it.
        setNmark(u"2", 360, u"B10");
        setNmark(u"2", 363, u"B11");
        // Contribution added and not printed: neither pension line, _xRT kept.
        setNmark(u"2", 371, u"1");
        setNmark(u"3", 2, u"1");
        // With B10 and B11 gone, B05 and B0 move up beside A01 and A1. Neither has a SITEM row, so
        // the part after the slash is blank everywhere. Five additions still make five rows.
        EXPECT_EQ(codes().first, (QStringList{u"A01/"_s, u"A1/"_s, u"10/"_s, u"A10/"_s, u"X0/"_s}));
        EXPECT_EQ(codes().second, 1800);
        // Contained in the pay: both printed whatever the third string says.
        setNmark(u"2", 371, u"0");
        // B10 comes before B11, B05 and B0 here because the lines keep the order they were written
        // in; sorted by code, B0 would stand beside A01.
        EXPECT_EQ(codes().first.mid(0, 2), (QStringList{u"A01/勞退自提"_s, u"A1/勞退補償"_s}));
        // The listed codes are hidden, whole codes only: A10 and B05, not A1, 10 or B0.
        setNmark(u"4", 45, u"!");
        // The list mixes a full-width comma, a semicolon and doubled blanks. B11 and B0 are the
        // deductions left, so B11's name now stands in the first row and B0's blank one in the
        // second.
        setNmark(u"4", 46, u"A10，B05;  B10");
        EXPECT_EQ(codes().first, (QStringList{u"A01/勞退補償"_s, u"A1/"_s, u"10/"_s, u"X0/"_s}));
        EXPECT_EQ(codes().second, 0) << "a hidden contribution gives no _xRT";
        // The payslip mail may print them all.
        PayslipOptions all;
        // Turning hiding off brings back A10 and B10 although the settings are unchanged: five
        // rows again, and 1800 as _xRT.
        all.applyHiding = false;
        EXPECT_EQ(codes(all).second, 1800);
        EXPECT_EQ(codes(all).first.size(), 5);
        // Not "!": nothing hidden.
        setNmark(u"4", 45, u"0");
        EXPECT_EQ(codes().first.size(), 5);
    }
    // Blanks, commas and semicolons separate codes in both half and full width, and the blanks at
    // either end must not yield empty entries.
    EXPECT_EQ(hiddenItemCodes(u" A10 B05,C1；D2;E3　F4 "),
              (QStringList{u"A10"_s, u"B05"_s, u"C1"_s, u"D2"_s, u"E3"_s, u"F4"_s}));
}

TEST_P(PaySlips, RowFilterKeepsQuantitiesAndAZeroBesideAnAmount)
{
    record("P1", "E01", QDate(2025, 5, 5), "D1", {{"A01", 0, 0}, {"A02", 0, 0}, {"A03", 0, 2}, {"A04", 0, 0}},
           {{"B01", 40}, {"B02", 0, 0}});
    UiEnv ui;
    ui.flag(261, "6");
    // Format "6" adds no filler, so the returned codes are the rows that survived the filter.
    auto kept = [&](bool dropZero) {
        PayslipSelection s = may();
        s.dropZero = dropZero;
        return column(*load(s).build(0).rows, "sitemno");
    };
    // A01 (0/0) beside B01 (40) stays; A02 beside an empty 0/0 B02 and A04 alone go; A03 (quantity 2) stays.
    EXPECT_EQ(kept(false), (QStringList{u"A01"_s, u"A03"_s}));
    // "金額0不印": every line of amount 0 goes, quantity or not.
    EXPECT_EQ(kept(true), (QStringList{u""_s}));
}

TEST_P(PaySlips, ItemColumnsSumTheConfiguredItems)
{
    item("A01", "本薪", "+");
    record("P1", "E01", QDate(2025, 5, 5), "D1", {{"A01", 30000}, {"A01", 500}, {"A02", 7}, {"ZZ9", 1}},
           {{"B01", 40}, {"B01", 2}});
    UiEnv ui;
    ui.flag(261, "6");
    setNmark(u"2", 200, u"A01   ");
    setNmark(u"2", 206, u"A02   ");
    // The addition columns lie six characters apart from position 200: 206 is the second, 212 the
    // third and 218 the fourth. Codes are padded with blanks to that width.
    setNmark(u"2", 212, u"A01   ");   // set twice: summed in both columns
    setNmark(u"2", 218, u"Q99   ");   // not in SITEM: blank name, still summed (0)
    setNmark(u"2", 260, u"B01   ");
    const Payslip p = load(may()).build(0);
    EXPECT_EQ(intOf(p.values.value(u"nPricea1"_s)), 30500);
    EXPECT_EQ(intOf(p.values.value(u"nPricea3"_s)), 30500);
    EXPECT_EQ(intOf(p.values.value(u"nPricea2"_s)), 7);
    EXPECT_EQ(p.values.value(u"cNamea1"_s).toString(), u"本薪"_s);
    EXPECT_EQ(p.values.value(u"cNamea4"_s).toString(), u""_s);
    EXPECT_EQ(p.values.value(u"cSitema4"_s).toString(), u"Q99   "_s);
    // Sum of the columns, not of the record: 30500 + 7 + 30500 + 0. A01 counts twice because two
    // columns name it, and ZZ9 is absent because none does.
    EXPECT_EQ(intOf(p.values.value(u"nTotA"_s)), 61007);
    // The first deduction column adds both B01 lines, 40 and 2.
    EXPECT_EQ(intOf(p.values.value(u"nTotb"_s)), 42);
    // The record's own totals stand beside them.
    EXPECT_EQ(intOf(p.values.value(u"lnAmounta"_s)), 30508);
}

// Two departments are in play: the one stored with the pay record, which the range filters on, and
// the employee's current one from SALES, which sorts and is given as p.deptno. The test keeps them
// apart by letting them differ for E02.
TEST_P(PaySlips, OnePayslipPerRecordInDepartmentOrder)
{
    employee("E01", "王小明", "D2");
    employee("E02", "李大同", "D1");
    // E01's two records in May; E02 moved from D9 (stored) to D1 (current).
    record("P2", "E01", QDate(2025, 5, 20), "D2", {{"A01", 1000}}, {{"B01", 100}});
    record("P1", "E01", QDate(2025, 5, 5), "D2", {{"A01", 30000}, {"A02", 500}}, {{"B01", 700}}, "011405", 300);
    record("P3", "E02", QDate(2025, 5, 5), "D9", {{"A01", 2000}}, {});
    record("P4", "E03", QDate(2025, 5, 5), "D1", {{"A01", 9}}, {});   // not in SALES
    // Its pmonth is still the default 011405, so it is the pay date alone that leaves this record
    // out.
    record("P5", "E01", QDate(2025, 6, 5), "D2", {{"A01", 1}}, {});   // another month
    UiEnv ui;
    ui.flag(261, "0");
    PayslipSelection s = may();
    s.period.deptFrom = u"D2"_s;
    s.period.deptTo = u"D9"_s;
    // Each entry reads number, current department, stored department. "P3:D1:D9" is thus an
    // employee now in D1 whose pay was recorded in D9.
    auto order = [&](const PayslipSelection &sel) {
        PayslipBuilder b = load(sel);
        QStringList out;
        for (int i = 0; i < b.count(); ++i) {
            const Payslip p = b.build(i);
            out << p.tradeno + u':' + p.deptno + u':' + p.values.value(u"lcDeptno"_s).toString();
        }
        return out;
    };
    // P3 is selected through its stored D9 although D1 lies outside the range, and P4 falls out
    // through its stored D1. Within E01 the pay date decides, so P1 precedes P2 although it was
    // inserted later.
    EXPECT_EQ(order(s), (QStringList{u"P1:D2:D2"_s, u"P2:D2:D2"_s, u"P3:D1:D9"_s}));
    s.byDepartment = true;
    EXPECT_EQ(order(s), (QStringList{u"P3:D1:D9"_s, u"P1:D2:D2"_s, u"P2:D2:D2"_s}));
    // An employee not in SALES sorts with a blank department, first.
    s.period.deptFrom = u""_s;
    // The department is blank, not taken over from the record, which gives the two colons in a
    // row. Widening the lower end of the range is what lets P4's stored D1 in.
    EXPECT_EQ(order(s).first(), u"P4::D1"_s);

    // Each of E01's payslips carries its own lines and totals.
    s = may();
    s.period.salesFrom = s.period.salesTo = u"E01"_s;
    PayslipBuilder b = load(s);
    ASSERT_EQ(b.count(), 2);
    for (int i = 0; i < 2; ++i) {
        const Payslip p = b.build(i);
        int adds = 0, deds = 0;
        for (int r = 0; r < p.rows->rowCount(); ++r) {
            adds += intOf(p.rows->value(r, u"price"_s));
            deds += intOf(p.rows->value(r, u"amount"_s));
            // P1 has two used rows and P2 one; the rest fill the block of format "0" and must
            // carry no number. They add 0 to the sums, so summing over all rows is still right.
            EXPECT_EQ(p.rows->value(r, u"tradeno"_s).toString().trimmed(), r < (i ? 1 : 2) ? p.tradeno : u""_s);
        }
        EXPECT_EQ(adds, intOf(p.values.value(u"lnAmounta"_s))) << p.tradeno.toStdString();
        EXPECT_EQ(deds, intOf(p.values.value(u"lnAmountb"_s))) << p.tradeno.toStdString();
        EXPECT_EQ(intOf(p.values.value(u"lnAmount"_s)) - intOf(p.values.value(u"lnTax"_s)),
                  intOf(p.values.value(u"lnTamount"_s)));
    }
    const Payslip first = b.build(0);
    EXPECT_EQ(first.values.value(u"lcTradeno"_s).toString(), u"P1"_s);
    // 30500 in additions less 700 in deductions is 29800, and less the tax of 300 it is 29500.
    EXPECT_EQ(intOf(first.values.value(u"lnTamount"_s)), 29500);
    EXPECT_EQ(intOf(first.values.value(u"lnWorkday"_s)), 22);
    EXPECT_EQ(first.values.value(u"lcSalesname"_s).toString(), u"王小明"_s);
    // Year 2025 is 114 in the Republic of China calendar, written here with four digits.
    EXPECT_EQ(first.values.value(u"lcYear"_s).toString(), u"0114"_s);
    EXPECT_EQ(first.values.value(u"lcMonth"_s).toString(), u"05"_s);
}

// Employee order and date order both differ from the order of insertion, and the records have
// different numbers of lines. A line read under the wrong payslip would therefore show in the
// joined text.
TEST_P(PaySlips, CodesOrderWithEachRecordsOwnLinesReadAsThePayslipsCome)
{
    // Codes in the order of their CP950 bytes: B2 < a1 < 王1; each record's lines its own.
    for (const char *e : {"a1", "B2", "王1"})
        employee(e, "x", "D1");
    record("R1", "王1", QDate(2025, 5, 5), "D1", {{"A01", 1}, {"A02", 2}}, {{"B01", 3}});
    record("R2", "a1", QDate(2025, 5, 20), "D1", {{"A01", 4}}, {});
    record("R3", "a1", QDate(2025, 5, 5), "D1", {}, {{"B01", 5}, {"B02", 6}});
    record("R4", "B2", QDate(2025, 5, 5), "D1", {{"A03", 7}}, {{"B03", 8}});
    UiEnv ui;
    ui.flag(261, "7");
    PayslipSelection s = may();
    // The usual "ZZZ" sorts before both a1 and 王1 and would cut them off; 王王 lies after them in
    // the same byte order.
    s.period.salesTo = u"王王"_s;
    PayslipBuilder b = load(s);
    ASSERT_EQ(b.count(), 4);
    // One line of text a payslip: the number, then "addition code/deduction amount" for each row.
    // R3 has no additions, so its rows read "/5" and "/6"; R1's second addition has no deduction
    // and reads "A02/0".
    auto slip = [&](int i) {
        const Payslip p = b.build(i);
        QStringList out{p.tradeno};
        for (int r = 0; r < p.rows->rowCount(); ++r)
            out << p.rows->value(r, u"sitemno"_s).toString().trimmed() + u'/' + QString::number(intOf(p.rows->value(r, u"amount"_s)));
        return out.join(u' ');
    };
    const QStringList expected{u"R4 A03/8"_s, u"R3 /5 /6"_s, u"R2 A01/0"_s, u"R1 A01/3 A02/0"_s};
    QStringList inOrder;
    for (int i = 0; i < 4; ++i)
        inOrder << slip(i);
    EXPECT_EQ(inOrder, expected);
    // Asked again out of order: read from the start again.
    EXPECT_EQ(slip(1), expected[1]);
    // After the step back to 1, this one jumps forward over R2, whose lines must be skipped and
    // not handed to R1. The next call goes back to the very first payslip.
    EXPECT_EQ(slip(3), expected[3]);
    EXPECT_EQ(slip(0), expected[0]);
    // build() returns no status, so a read that failed on the way shows up here and not in the
    // payslip.
    EXPECT_TRUE(b.error().isEmpty());
    // An index equal to the count gives a payslip with an empty row list, not a null one.
    EXPECT_EQ(b.build(4).rows->rowCount(), 0);
}

TEST_P(PaySlips, ANumberStoredTwiceGivesOnePayslipWithItsLinesOnce)
{
    employee("E01", "王小明", "D1");
    record("P1", "E01", QDate(2025, 5, 5), "D1", {{"A01", 30000}}, {{"B01", 700}});
    // The same number again (a damaged store): the first record is the payslip.
    insert("PAY", {{"tradeno", "P1"}, {"tradedate", QDate(2025, 5, 6)}, {"salesno", "E01"}, {"deptno", "D1"},
                   {"pmonth", "011405"}, {"amounta", num(1)}});
    UiEnv ui;
    ui.flag(261, "7");
    PayslipBuilder b = load(may());
    // Both PAY rows fall in the period. Lines matched to each of them by number would come out
    // twice; the checks below want A01 once, and 30000 rather than the second row's 1.
    ASSERT_EQ(b.count(), 1);
    const Payslip p = b.build(0);
    EXPECT_EQ(intOf(p.values.value(u"lnAmounta"_s)), 30000);
    EXPECT_EQ(column(*p.rows, "sitemno"), QStringList{u"A01"_s});
    EXPECT_EQ(intOf(p.rows->value(0, u"amount"_s)), 700);
}

TEST_P(PaySlips, MonthKeySpecialLeaveAndNothingSelected)
{
    // Start dates are counted back from 5 May, the pay date of P1 and P2: E01 has 300 days of
    // service and E02 exactly 365. Both have 7 days of leave on file.
    employee("E01", "王小明", "D1", QDate(2025, 5, 5).addDays(-300), 7);
    employee("E02", "李大同", "D1", QDate(2025, 5, 5).addDays(-365), 7);
    record("P1", "E01", QDate(2025, 5, 5), "D1", {{"A01", 1}}, {}, "011405");
    record("P2", "E02", QDate(2025, 5, 5), "D1", {{"A01", 1}}, {}, "011405");
    // This key begins with 011405 and the next one, 01140, is a beginning of it. They catch a
    // month comparison that matches by prefix in either direction.
    record("P3", "E01", QDate(2025, 5, 6), "D1", {{"A01", 1}}, {}, "0114051");
    record("P4", "E01", QDate(2025, 5, 7), "D1", {{"A01", 1}}, {}, "01140");
    UiEnv ui;
    ui.flag(261, "0");
    ui.flag(248, "1");
    // With "2" here, leave is shown once the days of service reach the number in flag 396, and the
    // limit itself counts: 300 gives 0, 365 gives 7.
    ui.flag(272, "2");
    ui.flag(396, "365");
    PayslipSelection s = may();
    s.period.month = u"011405"_s;
    PayslipBuilder b = load(s);
    ASSERT_EQ(b.count(), 2);
    EXPECT_EQ(b.build(0).tradeno, u"P1"_s);
    EXPECT_EQ(intOf(b.build(0).values.value(u"lnTspday"_s)), 0) << "300 days: under a year";
    EXPECT_EQ(intOf(b.build(1).values.value(u"lnTspday"_s)), 7) << "365 days: a year";
    EXPECT_EQ(b.build(0).values.value(u"lcYear"_s).toString(), u"0114"_s);
    s.period.month = u"01140"_s;
    EXPECT_EQ(load(s).count(), 1);
    // With "1" the length of service is not looked at, so E01 gets the 7 days despite having just
    // 300 days.
    ui.flag(272, "1");
    s.period.month = u"011405"_s;
    EXPECT_EQ(intOf(load(s).build(0).values.value(u"lnTspday"_s)), 7);
    s.period.month = u"011412"_s;
    // A month without records is no failure: load() still expects a builder, and that builder
    // counts 0.
    EXPECT_EQ(load(s).count(), 0);
}

TEST_P(PaySlips, StatementsStayFlatAsEmployeesGrow)
{
    UiEnv ui;
    ui.flag(261, "0");
    auto statements = [&](int employees) {
        // The batch size is part of every number and code, so the second call does not collide
        // with the rows of the first. The range from "F2-" to "F2-~" picks one batch, as "~" sorts
        // after the digits.
        for (int i = 0; i < employees; ++i) {
            const QByteArray no = QStringLiteral("N%1-%2").arg(employees).arg(i).toLatin1();
            const QByteArray emp = QStringLiteral("F%1-%2").arg(employees).arg(i).toLatin1();
            employee(emp.constData(), "x", "D1");
            record(no.constData(), emp.constData(), QDate(2025, 5, 5), "D1", {{"A01", 1}, {"A02", 2}}, {{"B01", 1}});
        }
        PayslipSelection s = may();
        s.period.salesFrom = QStringLiteral("F%1-").arg(employees);
        s.period.salesTo = QStringLiteral("F%1-~").arg(employees);
        // Reset after the inserts, so that what is counted is the load and the builds. The
        // payslips are built in rising order, as going back would read again and change the count.
        db->resetStatements();
        PayslipBuilder b = load(s);
        for (int i = 0; i < b.count(); ++i)
            b.build(i);
        EXPECT_EQ(b.count(), employees);
        return db->statements();
    };
    // Equal counts for 2 and 30 employees mean that no statement is issued per payslip; a query
    // added inside build() would break this.
    EXPECT_EQ(statements(2), statements(30));
}

// --- registers ----------------------------------------------------------

class PayRegisters : public PaySlips {
protected:
    // Assigns item codes to register columns. Just B03 and L01 get a SITEM row, so their headings
    // have names while that of H01 stays blank, which the column test relies on.
    void slotsOn(UiEnv &ui)
    {
        ui.flag(290, "A01");   // [01] base pay
        ui.flag(371, "A01");   // [23] as well: base pay wins
        ui.flag(302, "A05");   // [02] overtime
        ui.flag(329, "A03");   // [11]
        ui.flag(359, "B03");   // [21] income tax
        ui.flag(353, "L01");   // [19] labour insurance
        ui.flag(356, "H01");
        ui.flag(368, "B06");
        ui.flag(314, "B07");
        ui.flag(320, "B08");
        ui.flag(248, "0");
        item("B03", "所得稅", "-");
        item("L01", "勞保費", "-");
    }
    // The start date stays unset, which leaves the period open at the front. Order 1 sorts by date
    // and then employee, 2 by employee and then date, 3 by department first.
    RegisterSelection all(int order = 1, bool byDepartment = false) const
    {
        RegisterSelection s;
        s.period.to = QDate(2025, 12, 31);
        s.period.salesTo = u"ZZZ"_s;
        s.period.deptTo = u"ZZZ"_s;
        s.order = order;
        s.byDepartment = byDepartment;
        return s;
    }
    // An empty selection succeeds with no runs at all, so a test that takes runs[0] must be sure
    // that at least one record is selected.
    RegisterReport build(RegisterKind kind, const RegisterSelection &s)
    {
        QString err;
        auto r = buildRegister(*db, kind, s, RegisterSlots::fromFlags(), &err);
        EXPECT_TRUE(r) << err.toStdString();
        return r ? *r : RegisterReport{};
    }
};

TEST_P(PayRegisters, LinesLandInTheirColumns)
{
    UiEnv ui;
    slotsOn(ui);
    employee("E01", "王小明", "D1");
    record("P1", "E01", QDate(2025, 5, 5), "D1", {{"A01", 30000}, {"A05", 100}, {"A05_1", 20}, {"A03", 5}, {"Q1", 7}, {"", 1}},
           {{"B03", 300}, {"L01", 600}, {"L01A", 6}, {"B08", 40}, {"ZZZ", 9}});
    record("P2", "E02", QDate(2025, 5, 6), "D2", {}, {{"B03", 50}});   // deductions only, employee missing
    const RegisterReport r = build(RegisterKind::Register, all(2));
    ASSERT_EQ(r.runs.size(), 1u);
    const output::RowSource &rows = *r.runs[0].rows;
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.fieldNames(), registerFields(RegisterKind::Register));
    EXPECT_EQ(rows.fieldNames().size(), 32);
    auto at = [&](int row, const char *f) { return intOf(rows.value(row, QString::fromLatin1(f))); };
    EXPECT_EQ(at(0, "basepay"), 30000);
    EXPECT_EQ(at(0, "workpay"), 0);
    // A code belongs to the slot it begins with: A05 with 100 and A05_1 with 20 both land here.
    // L01A joins L01 the same way, making 606.
    EXPECT_EQ(at(0, "allot"), 120);
    EXPECT_EQ(at(0, "gpay"), 5);
    // Q1 with 7 and the line without a code with 1 match no slot and are collected here, so no
    // amount is lost from the row.
    EXPECT_EQ(at(0, "othera"), 8);
    EXPECT_EQ(at(0, "ptax"), 300);
    EXPECT_EQ(at(0, "labor"), 606);
    EXPECT_EQ(at(0, "sday"), 40);
    EXPECT_EQ(at(0, "otherb"), 9);
    // 300 + 606 + 40 + 9, that is every deduction column in use.
    EXPECT_EQ(at(0, "amountb"), 955);
    EXPECT_EQ(rows.value(0, u"trantype"_s).toString(), u"*"_s);
    EXPECT_EQ(rows.value(0, u"salesname"_s).toString(), u"王小明"_s);
    EXPECT_EQ(at(1, "amounta"), 0);
    EXPECT_EQ(at(1, "ptax"), 50);
    // E02 has no SALES row. The record keeps its line in the register, and the employee's fields
    // are null rather than blank text.
    EXPECT_TRUE(rows.value(1, u"posin"_s).isNull());
    EXPECT_TRUE(rows.value(1, u"jobgrade"_s).isNull());
    EXPECT_EQ(r.runs[0].values.value(u"cTaxn"_s).toString(), u"所得稅"_s);
    EXPECT_EQ(r.runs[0].values.value(u"cHealthn"_s).toString(), u""_s);
    EXPECT_EQ(r.runs[0].layout, u"rpdaytot"_s);

    // The summary: every column adds its group, so the columns add up to amountb.
    const RegisterReport s = build(RegisterKind::Summary, all(2));
    const output::RowSource &srows = *s.runs[0].rows;
    EXPECT_EQ(srows.fieldNames().size(), 21);
    auto sat = [&](const char *f) { return intOf(srows.value(0, QString::fromLatin1(f))); };
    EXPECT_EQ(sat("labor"), 606);
    // The summary has fewer columns: the 40 of B08, which has its own column in the register,
    // joins the 9 of ZZZ here.
    EXPECT_EQ(sat("other"), 49);
    EXPECT_EQ(sat("ptax") + sat("labor") + sat("health") + sat("borrow") + sat("later") + sat("other"), sat("amountb"));
    EXPECT_EQ(s.runs[0].layout, u"rptotsal"_s);
    RegisterSelection bi = all(2);
    bi.bilingual = true;
    EXPECT_EQ(build(RegisterKind::Summary, bi).runs[0].layout, u"rptesal"_s);

    // The matching rule on its own.
    const RegisterSlots codes = RegisterSlots::fromFlags();
    EXPECT_EQ(additionColumn(codes, u"A05_1"), 5);
    EXPECT_EQ(additionColumn(codes, u"A01"), 0);
    // The test runs one way: the item must begin with the slot's code. A0 is shorter than A01 or
    // A05 and so falls to the last column, the one for others.
    EXPECT_EQ(additionColumn(codes, u"A0"), 7);
    // Every text begins with an empty one, so an unset slot has to be skipped explicitly or it
    // would take all the lines that reach it.
    EXPECT_EQ(additionColumn(codes, u""), 7) << "a blank slot matches nothing";
    EXPECT_EQ(summaryColumn(codes, u"B08"), 5);
}

TEST_P(PayRegisters, OrdersDepartmentsMonthAndFooters)
{
    UiEnv ui;
    slotsOn(ui);
    for (const char *e : {"E01", "E02", "E03"})
        employee(e, "x", "D1");
    record("P1", "E03", QDate(2025, 5, 5), "D2", {{"A01", 1}}, {}, "011405");
    record("P2", "E01", QDate(2025, 5, 6), "D3", {{"A01", 1}}, {}, "011405");
    record("P3", "E02", QDate(2025, 5, 5), "D1", {{"A01", 1}}, {}, "011406");
    record("P4", "E01", QDate(2025, 5, 5), "D3", {{"A01", 1}}, {}, "011405");
    auto numbers = [](const RegisterRun &r) {
        QStringList out;
        for (int i = 0; i < r.rows->rowCount(); ++i)
            out << r.rows->value(i, u"tradeno"_s).toString();
        return out.join(u',');
    };
    // On 5 May the employees decide, E01, E02, E03, which is P4, P3, P1; P2 follows on 6 May.
    EXPECT_EQ(numbers(build(RegisterKind::Register, all(1)).runs[0]), u"P4,P3,P1,P2"_s);
    EXPECT_EQ(numbers(build(RegisterKind::Register, all(2)).runs[0]), u"P4,P2,P3,P1"_s);
    EXPECT_EQ(numbers(build(RegisterKind::Register, all(3)).runs[0]), u"P3,P1,P4,P2"_s);
    const RegisterReport depts = build(RegisterKind::Register, all(1, true));
    EXPECT_EQ(build(RegisterKind::Summary, all(1, true)).runs.size(), 3u);
    ASSERT_EQ(depts.runs.size(), 3u);
    // All three employees are in D1 in SALES, so three runs show that the split follows the
    // department stored with the record.
    EXPECT_EQ(depts.runs[0].deptno + depts.runs[1].deptno + depts.runs[2].deptno, u"D1D2D3"_s);
    EXPECT_EQ(numbers(depts.runs[2]), u"P4,P2"_s);
    // Rows asked out of their order are read again from the start.
    const RegisterRun run = build(RegisterKind::Register, all(2)).runs[0];
    EXPECT_EQ(run.rows->value(3, u"tradeno"_s).toString(), u"P1"_s);
    EXPECT_EQ(run.rows->value(0, u"tradeno"_s).toString(), u"P4"_s);
    EXPECT_EQ(numbers(run), u"P4,P2,P3,P1"_s);

    // The month of a single pay date.
    RegisterSelection one = all();
    one.period.from = one.period.to = QDate(2025, 5, 5);
    EXPECT_EQ(build(RegisterKind::Register, one).runs[0].values.value(u"lcMonth"_s).toString(), u"05"_s);
    ui.flag(248, "1");
    // P1, P3 and P4 fall on this day with two different month keys, and a single one is shown. It
    // keeps the blanks that pad it to eight characters.
    EXPECT_EQ(build(RegisterKind::Register, one).runs[0].values.value(u"lcMonth"_s).toString(), u"011405  "_s);
    one.period.deptFrom = u"D1"_s;
    one.period.deptTo = u"D1"_s;
    EXPECT_EQ(build(RegisterKind::Register, one).runs[0].values.value(u"lcMonth"_s).toString(), u"011406  "_s);
    EXPECT_EQ(build(RegisterKind::Register, all()).runs[0].values.value(u"lcMonth"_s).toString(), u""_s);

    // Footers: 159 for the register, 156 for the summary.
    insert("SASIG", {{"signo", "AA"}, {"line_1", "製表"}, {"line_2", "審核"}, {"line_3", "核准"}, {"line_4", "不印"}});
    insert("SASIG", {{"signo", "BB"}, {"line_1", "總表"}});
    // The first character switches the footer on and the rest is the signo of the SASIG row.
    // Further down "0BB" names the same row, switched off, and the line comes out blank.
    setNmark(u"2", 159, u"1AA");
    setNmark(u"2", 156, u"1BB");
    EXPECT_EQ(build(RegisterKind::Register, all()).runs[0].values.value(u"lnLine_3"_s).toString(), u"核准"_s);
    EXPECT_EQ(build(RegisterKind::Summary, all()).runs[0].values.value(u"lnLine_1"_s).toString(), u"總表"_s);
    setNmark(u"2", 156, u"0BB");
    EXPECT_EQ(build(RegisterKind::Summary, all()).runs[0].values.value(u"lnLine_1"_s).toString(), u""_s);

    RegisterSelection none = all();
    none.period.to = QDate(2024, 1, 1);
    // Nothing selected gives no run, rather than one run with no rows.
    EXPECT_TRUE(build(RegisterKind::Register, none).runs.empty());
}

TEST_P(PayRegisters, StatementsStayFlatAsRecordsGrow)
{
    UiEnv ui;
    slotsOn(ui);
    auto statements = [&](int records) {
        for (int i = 0; i < records; ++i) {
            const QByteArray no = QStringLiteral("N%1-%2").arg(records).arg(i).toLatin1();
            const QByteArray emp = QStringLiteral("F%1-%2").arg(records).arg(i).toLatin1();
            employee(emp.constData(), "x", "D1");
            // Alternating departments give two runs for 2 records as well as for 30. The number of
            // runs is thus the same in both batches and cannot account for a difference in
            // statements.
            record(no.constData(), emp.constData(), QDate(2025, 5, 5), i % 2 ? "D1" : "D2", {{"A01", 1}}, {{"B03", 1}});
        }
        RegisterSelection s = all(3, true);
        s.period.salesFrom = QStringLiteral("F%1-").arg(records);
        s.period.salesTo = QStringLiteral("F%1-~").arg(records);
        db->resetStatements();
        EXPECT_EQ(build(RegisterKind::Register, s).runs.size(), 2u);
        return db->statements();
    };
    EXPECT_EQ(statements(2), statements(30));
}

TEST(PayReportLayouts, UserFormatsAndStatistics)
{
    // An unknown size, 0 or 3, names no layout for the register but falls back to rppayautos3 for
    // the salary sheet. Callers must expect an empty name from the first kind.
    struct Case {
        UserReport report;
        int size;
        bool subtotals;
        const char16_t *paper, *layout;
    } cases[] = {
        {UserReport::Register, 1, true, u"0", u"rppayauto3"},    {UserReport::Register, 1, false, u"1", u"rppayauto1"},
        {UserReport::Register, 2, true, u"0", u"rppayauto4"},    {UserReport::Register, 2, true, u"1", u"rppayauto5"},
        {UserReport::Register, 2, false, u"0", u"rppayauto2"},   {UserReport::Register, 2, false, u"1", u"rppayauto6"},
        {UserReport::Register, 4, true, u"0", u"rppayauto7"},    {UserReport::Register, 4, true, u"1", u"rppayauto8"},
        {UserReport::Register, 4, false, u"0", u"rppayauto9"},   {UserReport::Register, 4, false, u"2", u"rppayauto10"},
        {UserReport::Register, 3, true, u"0", u""},              {UserReport::Register, 0, false, u"0", u""},
        {UserReport::SalarySheet, 1, false, u"0", u"rppayautos3"}, {UserReport::SalarySheet, 2, false, u"0", u"rppayautos4"},
        {UserReport::SalarySheet, 2, true, u"1", u"rppayautos5"},  {UserReport::SalarySheet, 4, false, u"0", u"rppayautos7"},
        {UserReport::SalarySheet, 4, false, u"1", u"rppayautos8"}, {UserReport::SalarySheet, 3, false, u"0", u"rppayautos3"},
        {UserReport::SalarySheet, 0, false, u"0", u"rppayautos3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(userFormatLayout(c.report, c.size, c.subtotals, QStringView(c.paper)), QString::fromUtf16(c.layout))
            << c.size << c.subtotals;
    EXPECT_EQ(departmentStatisticsLayout(1), u"rptpdauto"_s);
    EXPECT_EQ(departmentStatisticsLayout(4), u"rptpdauto23"_s);
}

// TEST_P bodies run when their suite is instantiated, so a new fixture class needs its own line
// here. Deriving PayRegisters from PaySlips shares the helpers, not the tests.
QEVRA_UI_BOTH_BACKENDS(PaySlips);
QEVRA_UI_BOTH_BACKENDS(PayRegisters);

} // namespace
