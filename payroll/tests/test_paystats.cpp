// The payroll statistics: the builders over small stores on both back ends,
// the windows run to a PDF, and the adjust windows.
#include "database/session.h"
#include "output/families/editing.h"
#include "output/renderer.h"
#include "output/reportkit.h"
#include "output/xreport.h"
#include "payroll/paystats.h"
#include "payroll/paystatswindows.h"
#include "payroll/sitemwindow.h"
#include "payroll/tests/payvalues.h"
#include "payroll/windows.h"
#include "runtime/cp950.h"
#include "runtime/installation.h"
#include "runtime/runenv.h"
#include "testsupport/printedpage.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/pchoice.h"
#include "ui/windowservices.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

using namespace qevra;
using namespace qevra::payroll;
using namespace qevra::payroll::stats;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;
// Puts every number through one normalised Decimal text, so the expected strings can say 48000 or
// 121.05 whatever scale the back end hands back.
QString money(const QVariant &v) { return Decimal::fromVariant(v).normalized().toString(); }

// The helpers below write one record each, straight into the tables, and keep nothing consistent
// between them: totals, item signs and departments agree only where a test makes them agree.
// Several tests rely on that, giving a record with zero totals or lines without their PAY row.
class PayStats : public qevra::ui::test::StoreTest {
protected:
    // Each test starts from the same settings and then changes set in place, so a change made in
    // one step of a test carries on into the steps after it unless it is put back.
    void prepare() override
    {
        tables({"SITEM", "STERM", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SALES", "DEPT", "WKPAY", "WKPITEM", "QTY", "QTITEM", "WORKTYPE",
                "SAITEM", "JOBGRADE", "DEPTORG", "DORGITEM"});
        // The registry is a singleton and outlives a single test, so the windows are registered
        // only if an earlier test in the process has not done it.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("pytpay")))
            payroll::registerWindows();
        // The lambda reads db when it is called, not now, and is bound to this fixture; the next
        // prepare() replaces it.
        ui::windowServices().database = [this] { return db; };
        set.dateMode = datetext::Mode::TaiwanEra;
        set.pieceDecimals = 2;
        // A fixed day keeps the seniority texts stable. E2 of the standing items starts on
        // 2024-01-01, which is 181 days before this date; with the 30 set below that makes the
        // expected 6 months.
        set.today = QDate(2024, 6, 30);
        set.lengths = {365, 30};
    }
    // The entries of more are put in last and replace a default of the same key, so a test can
    // also override deptno or salesname here.
    void employee(const char *no, const char *dept, const QVariantMap &more = {})
    {
        QVariantMap v{{"salesno", no}, {"deptno", dept}, {"salesname", QStringLiteral("員工") + QLatin1String(no)}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        insert("SALES", v);
    }
    void dept(const char *no, int level = 0) { insert("DEPT", {{"deptno", no}, {"deptname", QStringLiteral("部") + QLatin1String(no)}, {"deptleve", num(level)}}); }
    // An item needs both rows: SITEM holds the sign and the name, STERM holds the flag that takes
    // the item out of the annual income.
    void item(const char *code, const QString &kind, const char *name, bool flagged = false)
    {
        insert("SITEM", {{"sitemno", code}, {"itemtype", kind}, {"itemname", QString::fromUtf8(name)}});
        insert("STERM", {{"sitemno", code}, {"ytotmark", flagged}});
    }
    // The pay date and the period month are given apart, so that a record can be paid in one year
    // and belong to another. Both amount and tamount get the net, amounta less amountb; the caller
    // has to count any lines into these totals himself.
    void pay(const char *no, const char *salesno, QDate date, const char *pmonth, const char *deptno, int amounta, int amountb)
    {
        insert("PAY", {{"tradeno", no}, {"salesno", salesno}, {"tradedate", date}, {"pmonth", pmonth}, {"deptno", deptno},
                       {"deptname", QStringLiteral("部") + QLatin1String(deptno)}, {"amounta", num(amounta)}, {"amountb", num(amountb)},
                       {"amount", num(amounta - amountb)}, {"tamount", num(amounta - amountb)}});
    }
    // The table name picks the side: PAYITEMA holds additions, PAYITEMB deductions. No PAY row is
    // written or updated.
    void line(const char *table, const char *no, const char *salesno, QDate date, const char *pmonth, const char *code, int price)
    {
        insert(table, {{"tradeno", no}, {"salesno", salesno}, {"tradedate", date}, {"pmonth", pmonth}, {"sitemno", code}, {"price", num(price)}});
    }
    // The head carries givetype and the line carries the date, the item and the price. Only
    // givetype 2 is paid apart; 1 was merged into a pay run and must not count a second time.
    void separate(const char *no, int givetype, const char *salesno, QDate date, const char *code, int price)
    {
        insert("WKPAY", {{"tradeno", no}, {"givetype", num(givetype)}});
        insert("WKPITEM", {{"tradeno", no}, {"salesno", salesno}, {"datadate", date}, {"sitemno", code}, {"payprice", num(price)}});
    }
    // Quantity and price are passed as text, so a test can write 40.35 without a floating point
    // literal. The amount is not stored: the builders have to work out quantity times price.
    void piece(const char *no, int givetype, const char *salesno, QDate date, const char *kind, const char *qty, const char *price)
    {
        insert("QTY", {{"tradeno", no}, {"givetype", num(givetype)}});
        insert("QTITEM", {{"tradeno", no}, {"salesno", salesno}, {"tradedate", date}, {"qitemno", kind}, {"tradeqty", num(qty)},
                          {"saleprice", num(price)}});
    }
    // field=value of each row, the named fields.
    static QStringList rows(db::Cursor &&t, const QStringList &fields) { return rows(t, fields); }
    // Walks the cursor from its first row to the end and leaves it there. An empty field still
    // takes its place between the blanks, so two or more blanks in a row in an expected string
    // mean empty columns.
    static QStringList rows(db::Cursor &t, const QStringList &fields)
    {
        QStringList out;
        for (t.first(); !t.eof(); t.skip()) {
            QStringList v;
            for (const QString &f : fields) {
                const QVariant x = t.value(f);
                // Only Decimal columns are normalised; codes, names and dates keep their own text,
                // so a code such as 0112 does not lose its zero.
                v << (x.metaType() == QMetaType::fromType<Decimal>() ? money(x) : x.toString());
            }
            out << v.join(u' ');
        }
        return out;
    }
    // Year 112 of the Taiwan era is 2023. The last value is the choice of names: 2 leads to the
    // layout rpytpayc, 1 to rpytpaye. Employee numbers are compared as text, so E0 to E9 also
    // takes in E10 or E29.
    AnnualIncomeInput year112(int kind = 1) { return {112, QStringLiteral("E0"), QStringLiteral("E9"), kind, 2}; }
    StatsSettings set;
};

// One set of records is run under changing settings, so each expected row shows what a single
// switch does. E1 has only pay records, E2 only separately paid lines and piece work, which lets
// the kind of source be read off from who is listed.
TEST_P(PayStats, AnnualIncomeBySourceSettingAndMonth)
{
    UiEnv ui;
    dept("A");
    dept("B");
    employee("E1", "B");
    employee("E2", "B");
    item("A01", QStringLiteral("+"), "本薪");
    // A09 and B09 are written with full-width signs, the others with half-width ones. The amounts
    // below come out right only if both spellings are taken as the same sign.
    item("A09", QStringLiteral("＋"), "免稅加給", true);
    item("B09", QStringLiteral("－"), "排除扣項", true);
    item("B01", QStringLiteral("-"), "借支");
    item("Q01", QStringLiteral("+"), "計件");
    // E1: March in A (additions 50,000 less 3,000, a flagged addition of 2,000
    // and a flagged deduction of 500), June and December in B; the period
    // month 011212 paid in January of the next year.
    pay("P1", "E1", QDate(2023, 3, 5), "011203", "A", 50000, 3000);
    line("PAYITEMA", "P1", "E1", QDate(2023, 3, 5), "011203", "A09", 2000);
    line("PAYITEMB", "P1", "E1", QDate(2023, 3, 5), "011203", "B09", 500);
    line("PAYITEMB", "P1", "E1", QDate(2023, 3, 5), "011203", "B01", 1000);   // a loan repaid, of the 3,000
    pay("P2", "E1", QDate(2023, 6, 5), "011206", "B", 30000, 0);
    // The pay date lies in year 113 and the period month in 112, so this 1,200,000 shows up in DEC
    // only when counting by period month.
    pay("P3", "E1", QDate(2024, 1, 5), "011212", "B", 1200000, 0);
    // E2: only separately paid lines and piece work.
    separate("W1", 2, "E2", QDate(2023, 4, 2), "A01", 700);
    separate("W2", 2, "E2", QDate(2023, 4, 3), "B01", 100);
    separate("W3", 2, "E2", QDate(2023, 4, 4), "B09", 40);
    separate("W4", 1, "E2", QDate(2023, 4, 5), "A01", 99999);   // merged into a pay run: not counted
    separate("W5", 2, "E2", QDate(2023, 4, 6), "A09", 5);        // flagged addition: counts nothing
    // 3 times 40.3 is 120.9, which the annual table shows as the whole number 121.
    piece("Q1", 2, "E2", QDate(2023, 5, 9), "K1", "3", "40.3");
    piece("Q2", 1, "E2", QDate(2023, 5, 9), "K1", "100", "1");   // merged: not counted

    const QStringList f{QStringLiteral("salesno"), QStringLiteral("MAR"), QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                        QStringLiteral("DEC"), QStringLiteral("deptno")};
    // kind picks the sources: 1 takes all of them, 2 the pay records, 3 the separately paid lines
    // and 4 the piece work. An employee without anything in the chosen source gets no row.
    struct Case {
        bool withDeductions, byPeriodMonth;
        int kind;
        QStringList expected;
    };
    // E2's April follows the deduction switch in the opposite sense to what one might expect:
    // switched off it is 700 - 100 - 40 = 560, switched on the flagged 40 is left out and it is
    // 700 - 100 = 600.
    const Case cases[] = {
        // 50,000 - 2,000 (flagged addition); the deduction line under "0" still lowers the separately paid ones.
        {false, false, 1, {"E1 48000 0 0 30000 0 B", "E2 0 560 121 0 0 B"}},
        // 47,000 - 2,000 + 500; a flagged separately paid deduction no longer lowers.
        {true, false, 1, {"E1 45500 0 0 30000 0 B", "E2 0 600 121 0 0 B"}},
        // By the period month 011212 counts in DEC of 112.
        {false, true, 1, {"E1 48000 0 0 30000 1200000 B", "E2 0 560 121 0 0 B"}},
        {false, true, 2, {"E1 48000 0 0 30000 1200000 B"}},
        {false, true, 3, {"E2 0 560 0 0 0 B"}},
        {false, true, 4, {"E2 0 0 121 0 0 B"}},
    };
    for (const Case &c : cases) {
        set.withDeductions = c.withDeductions;
        set.byPeriodMonth = c.byPeriodMonth;
        StatsReport r = annualIncome(*db, year112(c.kind), set);
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(rows(r.table, f), c.expected) << c.kind << c.withDeductions << c.byPeriodMonth;
        // The year goes to the layout padded to four digits, 112 as 0112.
        EXPECT_EQ(r.values.value(QStringLiteral("lcYear")).toString(), QStringLiteral("0112"));
        EXPECT_EQ(r.layout, QStringLiteral("rpytpayc"));
    }
    // B01 the loan item: its repayments lower no income (1,000 of the
    // record, 100 paid apart).
    set.loanItem = QStringLiteral("B01");
    // With deductions, E1's March is 47,000 - 2,000 + 500 + 1,000 = 46,500, and E2's April keeps
    // the full 700. Without them E1 stays at 48,000, since nothing was deducted there to give
    // back, while E2 has 700 - 40 = 660.
    for (const bool withDeductions : {true, false}) {
        set.withDeductions = withDeductions;
        set.byPeriodMonth = false;
        StatsReport r = annualIncome(*db, year112(), set);
        EXPECT_EQ(rows(r.table, f), (withDeductions ? QStringList{"E1 46500 0 0 30000 0 B", "E2 0 700 121 0 0 B"}
                                                    : QStringList{"E1 48000 0 0 30000 0 B", "E2 0 660 121 0 0 B"}))
            << withDeductions;
    }
    set.loanItem.clear();
    // The month column holds a bonus month of 1,200,000.
    const StatsReport r = annualIncome(*db, year112(), set);
    // The last loop left the count on the pay date, so DEC is 0 in this run; the column must be
    // wide enough for a large month no matter which values it holds.
    EXPECT_GE(r.table.columns().at(r.table.columnIndex(u"DEC")).width, 12);
}

// E1 is paid in two departments within the year and must still come out as one row, under the
// later one. The second half shows what happens to piece work once its base item is flagged.
TEST_P(PayStats, AnnualIncomeLatestDepartmentOrderAndExcludedPieceWork)
{
    UiEnv ui;
    dept("A");
    dept("B");
    employee("E1", "B");
    employee("E2", "A");
    employee("E3", "A");
    item("A01", QStringLiteral("+"), "本薪");
    item("P01", QStringLiteral("+"), "計件底薪");
    // The department changes in June. The period month is left empty, so these records can only be
    // placed by their pay date.
    for (int m = 1; m <= 12; ++m) {
        const QByteArray no = "E1-" + QByteArray::number(m);
        pay(no.constData(), "E1", QDate(2023, m, 5), "", m < 6 ? "A" : "B", 1000, 0);
    }
    pay("X2", "E2", QDate(2023, 2, 5), "", "A", 10, 0);
    pay("X3", "E3", QDate(2023, 2, 5), "", "A", 10, 0);
    piece("Q1", 2, "E3", QDate(2023, 3, 1), "K1", "3", "40.35");
    // English names: by department, employees in number order within it.
    AnnualIncomeInput in = year112();
    // The order changes too: the two employees of A come before E1 of B, although E1 has the
    // lowest number.
    in.names = 1;
    StatsReport r = annualIncome(*db, in, set);
    EXPECT_EQ(r.layout, QStringLiteral("rpytpaye"));
    EXPECT_EQ(rows(r.table, {QStringLiteral("salesno"), QStringLiteral("deptno"), QStringLiteral("MAR")}),
              (QStringList{"E2 A 0", "E3 A 121", "E1 B 1000"}));
    // The piece-rate base item left out: "全部" without piece work, "計件" stops.
    set.pieceItem = QStringLiteral("P01");
    // Changed by an UPDATE because item() has already written the STERM row of P01; calling it
    // again would insert a second one.
    db->exec(QStringLiteral("UPDATE \"STERM\" SET \"ytotmark\" = 1 WHERE \"sitemno\" = 'P01'"));
    // E3's 121 in March disappears, but the row stays because of the 10 paid in February.
    r = annualIncome(*db, in, set);
    EXPECT_EQ(rows(r.table, {QStringLiteral("salesno"), QStringLiteral("MAR")}), (QStringList{"E2 0", "E3 0", "E1 1000"}));
    // When piece work is the only source asked for, the builder gives a message and an empty table
    // instead of a list of zeros.
    r = annualIncome(*db, year112(4), set);
    EXPECT_EQ(r.message, QStringLiteral("S計件薪資科目之條件設定為排除計算年度扣繳金額"));
    EXPECT_EQ(r.table.rowCount(), 0);
}

// Guards against a query per employee: the number of statements has to be the same for 2 employees
// as for 29. Each employee gets a record of every source, so that no source can hide such a loop.
TEST_P(PayStats, AnnualIncomeStatementsStayFlatAsEmployeesGrow)
{
    UiEnv ui;
    dept("A");
    item("A09", QStringLiteral("+"), "免稅", true);
    // The upper bound is left out: people(1, 3) adds E1 and E2, people(3, 30) adds E3 to E29,
    // which makes 29 employees in all.
    auto people = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const QByteArray no = "E" + QByteArray::number(i);
            employee(no.constData(), "A");
            pay(("P" + no).constData(), no.constData(), QDate(2023, 5, 1), "011205", "A", 100, 0);
            line("PAYITEMA", ("P" + no).constData(), no.constData(), QDate(2023, 5, 1), "011205", "A09", 10);
            separate(("W" + no).constData(), 2, no.constData(), QDate(2023, 5, 2), "A09", 1);
            piece(("Q" + no).constData(), 2, no.constData(), QDate(2023, 5, 3), "K", "1", "1");
        }
    };
    set.withDeductions = true;
    people(1, 3);
    // The counts are cleared after the records are written, so that only the statements of the
    // builder are compared.
    db->resetStatements();
    annualIncome(*db, year112(), set);
    const db::StatementCounts few = db->statements();
    people(3, 30);
    db->resetStatements();
    StatsReport r = annualIncome(*db, year112(), set);
    EXPECT_EQ(db->statements(), few);
    EXPECT_LE(few.total(), 8);
    // Shows that the second run really worked through the larger store; equal counts would mean
    // little if the new employees had been left out.
    EXPECT_EQ(r.table.rowCount(), 29);
}

// The amounts come from the lines and not from the totals of the record: P1 has zero totals and
// still yields 1,200 for A01. Lines of one item are added up per employee.
TEST_P(PayStats, PeriodPayoutsBySource)
{
    UiEnv ui;
    dept("D1");
    employee("E1", "D1");
    employee("E2", "ZZ");   // a department not in DEPT: left out under every source
    item("A01", QStringLiteral("+"), "本薪");
    item("B01", QStringLiteral("-"), "借支");
    item("X01", QStringLiteral("+"), "已刪");
    insert("WORKTYPE", {{"qitemno", "K1"}, {"qitemname", QStringLiteral("車縫")}});
    const QDate d(2023, 5, 10);
    pay("P1", "E1", d, "011205", "D1", 0, 0);
    line("PAYITEMA", "P1", "E1", d, "011205", "A01", 1000);
    line("PAYITEMA", "P1", "E1", d, "011205", "A01", 200);
    line("PAYITEMB", "P1", "E1", d, "011205", "B01", 30);
    line("PAYITEMA", "P2", "E2", d, "011205", "A01", 5);
    separate("W1", 2, "E1", d, "A01", 50);
    separate("W2", 2, "E1", d, "X01", 70);
    piece("Q1", 2, "E1", d, "K1", "3", "40.35");
    // The separately paid line W2 now points to an item that no longer exists. Without its sign
    // the 70 belongs to neither side, so the expected row keeps the code but has 0 in both columns
    // and no name.
    db->exec(QStringLiteral("DELETE FROM \"SITEM\" WHERE \"sitemno\" = 'X01'"));
    // The department range runs up to ZZ and so takes in E2's department; E2 is missing from the
    // results because DEPT has no such row, not because of the range.
    PayoutInput in{d, d, 1, QStringLiteral("E0"), QStringLiteral("E9"), QStringLiteral(""), QStringLiteral("ZZ")};
    const QStringList f{QStringLiteral("salesno"), QStringLiteral("sitemno"), QStringLiteral("price1"), QStringLiteral("price2"),
                        QStringLiteral("itemname")};
    struct Case {
        int source;
        QStringList expected;
    };
    // Source 4 puts the other three together: A01 is 1,200 + 50 = 1,250. Piece work keeps its
    // fraction when asked for alone, 3 times 40.35 = 121.05, and is rounded to 121 in the joint
    // list.
    const Case cases[] = {
        {1, {"E1 A01 1200 0 本薪", "E1 B01 0 30 借支"}},
        {2, {"E1 A01 50 0 本薪", "E1 X01 0 0 "}},
        {3, {"E1 K1 121.05 0 車縫"}},
        {4, {"E1 A01 1250 0 本薪", "E1 B01 0 30 借支", "E1 K1 121 0 車縫", "E1 X01 0 0 "}},
    };
    for (const Case &c : cases) {
        in.source = c.source;
        StatsReport r = periodPayouts(*db, in, set);
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(rows(r.table, f), c.expected) << c.source;
    }
    // The start now lies after the end, so no record can match and the builder answers with its
    // message.
    in.from = d.addDays(1);
    StatsReport r = periodPayouts(*db, in, set);
    EXPECT_EQ(r.message, QStringLiteral("S無此資料"));
}

// The totals are per item and side, across employees. Neither DEPT nor SALES has a row here, so
// the builder must get by without them.
TEST_P(PayStats, ItemTotalsMonthOfOneDayAndBothSides)
{
    UiEnv ui;
    item("A01", QStringLiteral("+"), "本薪");
    item("C01", QStringLiteral("+"), "沖銷");
    const QDate d(2023, 5, 10);
    pay("P1", "E1", d, "011205", "D1", 0, 0);
    pay("P2", "E2", d, "011205", "D2", 0, 0);
    line("PAYITEMA", "P1", "E1", d, "", "A01", 1000);
    line("PAYITEMA", "P2", "E2", d, "", "A01", 300);
    // A deduction line of an item whose sign is an addition. The table decides the side, so A01
    // gets a second row with 40 under tamount instead of being set off against the 1,300.
    line("PAYITEMB", "P1", "E1", d, "", "A01", 40);
    line("PAYITEMA", "P1", "E1", d, "", "C01", 10);
    line("PAYITEMA", "P2", "E2", d, "", "C01", -10);   // adds up to 0: left out
    // An empty department means all of them. The row of 1,300 adds up D1 and D2 and carries the
    // department D1.
    ItemTotalsInput in{d, d, QStringLiteral("A"), QStringLiteral("Z"), QString()};
    StatsReport r = itemTotals(*db, in, set);
    EXPECT_EQ(rows(r.table, {QStringLiteral("sitemno"), QStringLiteral("price"), QStringLiteral("tamount"), QStringLiteral("deptno")}),
              (QStringList{"A01 1300 0 D1", "A01 0 40 D1"}));
    EXPECT_EQ(r.values.value(QStringLiteral("lcMonth")).toString(), QStringLiteral("011205"));
    set.dateMode = datetext::Mode::YearMonthDay;
    // Within D2 alone there is nothing to cancel C01's -10, so the item that was left out above
    // now appears.
    in.deptno = QStringLiteral("D2");
    r = itemTotals(*db, in, set);
    EXPECT_EQ(rows(r.table, {QStringLiteral("sitemno"), QStringLiteral("price"), QStringLiteral("deptno")}), (QStringList{"A01 300 D2", "C01 -10 D2"}));
    EXPECT_EQ(r.values.value(QStringLiteral("lcMonth")).toString(), QStringLiteral("202305"));
    // The month is given only when the period is a single day; with two days it stays empty even
    // though the same records are found.
    in.to = d.addDays(1);
    EXPECT_EQ(itemTotals(*db, in, set).values.value(QStringLiteral("lcMonth")).toString(), QString());
    in.from = d.addDays(2);
    EXPECT_EQ(itemTotals(*db, in, set).message, QStringLiteral("S無此資料"));
}

// Ten boxes choose the columns. An item code selects employees by their standing items and fills a
// column; a pseudo code beginning with # fills its column from the employee's own data and selects
// nobody.
TEST_P(PayStats, StandingItemsPseudoCodesPrefixesAndSeniority)
{
    UiEnv ui;
    dept("D1");
    insert("JOBGRADE", {{"jobno", "J1"}, {"jobgrade", QStringLiteral("專員")}});
    // Left on 31 May 2023 after 3 years and 5 months; today is a year later.
    employee("E1", "D1", {{"jobno", "J1"}, {"salarytype", num(1)}, {"salaryb", num(36000)}, {"startdate", QDate(2019, 12, 20)},
                          {"leftdate", QDate(2023, 5, 31)}, {"laboinsu", num(36300)}});
    employee("E2", "D1", {{"salarytype", num(1)}, {"salaryb", num(1234567)}, {"startdate", QDate(2024, 1, 1)}});
    employee("E3", "D1");   // no standing item: never listed
    item("A01", QStringLiteral("+"), "本薪");
    item("A02", QStringLiteral("+"), "伙食");
    insert("SAITEM", {{"salesno", "E1"}, {"sitemno", "A01"}, {"payprice", num(36000)}});
    insert("SAITEM", {{"salesno", "E1"}, {"sitemno", "A02"}, {"payprice", num(2400)}});
    insert("SAITEM", {{"salesno", "E2"}, {"sitemno", "A02"}, {"payprice", num(1800)}});
    set.recomputeSeniority = true;
    StandingInput in;
    in.salesFrom = QStringLiteral("E0");
    in.salesTo = QStringLiteral("E9");
    in.deptTo = QStringLiteral("ZZ");
    in.jobTo = QStringLiteral("ZZ");
    in.kind = 3;
    const QStringList f{QStringLiteral("salesno"), QStringLiteral("jobgrade"), QStringLiteral("sitem1"), QStringLiteral("sitem2"),
                        QStringLiteral("sitem3"), QStringLiteral("sitem4"), QStringLiteral("sitem5")};
    struct Case {
        QStringList boxes;
        QStringList expected;
    };
    // In the first case #02 gives the seniority and #03 the salary, the third and fourth columns
    // stay empty, and A01 fills the fifth. E2 has no A01 and no job grade, hence the blanks. In
    // the last case E2 is listed only because of the empty boxes.
    const Case cases[] = {
        // A prefix selects but fills nothing; #07 leaves its column empty.
        {{"#02", "#03", "A0", "#07", "A01", "#01", "#04", "#05", "#06", "A02"}, {"E1 專員 3年5月 月薪36000   36000", "E2  0年6月 月薪1234567   "}},
        // Only pseudo codes: nothing selected.
        {{"#01", "#02", "#03", "#04", "#05", "#06", "#01", "#02", "#03", "#04"}, {}},
        // An empty box selects every standing item.
        {{"A01", "", "", "", "", "", "", "", "", ""}, {"E1 專員 36000    ", "E2      "}},
    };
    for (const Case &c : cases) {
        in.boxes = c.boxes;
        StatsReport r = standingItems(*db, in, set);
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(rows(r.table, f), c.expected) << c.boxes.join(u',').toStdString();
    }
    // Seniority 3 to 3 years keeps the leaver; employed only drops him.
    in.boxes = QStringList{"A02", "", "", "", "", "", "", "", "", ""};
    in.yearsFrom = in.yearsTo = 3;
    EXPECT_EQ(rows(standingItems(*db, in, set).table, {QStringLiteral("salesno")}), QStringList{"E1"});
    in.yearsFrom = in.yearsTo = 0;
    in.kind = 1;
    EXPECT_EQ(rows(standingItems(*db, in, set).table, {QStringLiteral("salesno")}), QStringList{"E2"});
    // The lookups of the name box keep the typed text.
    struct Name {
        const char *text, *name, *message;
        bool changed;
    };
    // A cleared box gives an empty name and counts as a change. Unknown codes leave changed false,
    // with one message for an unknown # code and another for an unknown item.
    const Name names[] = {{"", "", "", true}, {"#02", "年資", "", true}, {"#07", "", "W無此設定的科目代號", false},
                          {"A01", "本薪", "", true}, {"Z99", "", "W無此科目代號", false}};
    for (const Name &n : names) {
        const BoxName b = standingBoxName(*db, QString::fromUtf8(n.text));
        EXPECT_EQ(b.name, QString::fromUtf8(n.name)) << n.text;
        EXPECT_EQ(b.message, QString::fromUtf8(n.message)) << n.text;
        EXPECT_EQ(b.changed, n.changed) << n.text;
    }
}

// P1 has two lines of B01, so joining lines to records would count its pay twice. Expected is
// 39,000 for P1 and 30,000 for P2, 69,000 together, while the lines themselves add up to 500 + 300
// = 800.
TEST_P(PayStats, PaidSalaryAddsLinesOfOneItemAndCountsARecordOnce)
{
    UiEnv ui;
    employee("E1", "D1");
    const QDate d(2023, 5, 10);
    pay("P1", "E1", d, "011205", "D1", 40000, 1000);
    pay("P2", "E1", d.addDays(1), "011205", "D2", 30000, 0);
    line("PAYITEMB", "P1", "E1", d, "", "B01", 500);
    line("PAYITEMB", "P1", "E1", d, "", "B01", 300);
    // A longer code that begins with B01. It must stay out of the 800, so the box is matched as a
    // whole code.
    line("PAYITEMB", "P1", "E1", d, "", "B011", 7);
    line("PAYITEMB", "P2", "E1", d.addDays(1), "", "B02", 9);
    PaidInput in;
    in.from = d;
    in.to = d.addDays(5);
    in.salesFrom = QStringLiteral("E0");
    in.salesTo = QStringLiteral("E9");
    in.deptTo = QStringLiteral("ZZ");
    in.netPay = true;
    // The empty boxes let every record through, so P2 counts in the sum although it has no line of
    // B01. The row carries the number of the first record, P1, and amounta stays 0 when net pay is
    // asked for.
    in.boxes = QStringList{"B01", "", ""};
    StatsReport r = paidSalary(*db, in, set);
    const QStringList f{QStringLiteral("salesno"), QStringLiteral("tradeno"), QStringLiteral("tamount"), QStringLiteral("amounta"),
                        QStringLiteral("sitem1"), QStringLiteral("sitem2")};
    EXPECT_EQ(rows(r.table, f), QStringList{"E1 P1 69000 0 800 0"});
    // Three codes: a record without any of them is not counted.
    in.boxes = QStringList{"B01", "B09", "B08"};
    EXPECT_EQ(rows(paidSalary(*db, in, set).table, f), QStringList{"E1 P1 39000 0 800 0"});
    // P1 belongs to D1 and is now out of range, and P2 has none of the three codes, so nothing is
    // left.
    in.deptFrom = QStringLiteral("D2");
    EXPECT_EQ(paidSalary(*db, in, set).table.rowCount(), 0);
}

// Only lines are written, no PAY rows. January stays at 100 and does not become 107, because B01_1
// is an item of its own.
TEST_P(PayStats, AnnualItemWholeCodeAndYearInEveryMode)
{
    UiEnv ui;
    employee("E1", "D1");
    line("PAYITEMB", "P1", "E1", QDate(2026, 1, 5), "011412", "B01", 100);
    line("PAYITEMB", "P1", "E1", QDate(2026, 1, 5), "011412", "B01_1", 7);
    line("PAYITEMB", "P2", "E1", QDate(2026, 3, 5), "011503", "B01", 1200000);
    line("PAYITEMB", "P3", "E1", QDate(2026, 3, 6), "011503", "B01", 50);
    AnnualItemInput in{115, QStringLiteral("E0"), QStringLiteral("E9"), 2, QStringLiteral("B01")};
    const QStringList f{QStringLiteral("salesno"), QStringLiteral("JAN"), QStringLiteral("MAR"), QStringLiteral("DEC")};
    StatsReport r = annualItem(*db, in, set);
    EXPECT_EQ(rows(r.table, f), QStringList{"E1 100 1200050 0"});
    EXPECT_EQ(r.values.value(QStringLiteral("lcYear")).toString(), QStringLiteral("0115"));
    // The January payment belongs to 011412, the last month of year 114. By period month it leaves
    // year 115 altogether and does not move to DEC.
    set.byPeriodMonth = true;
    EXPECT_EQ(rows(annualItem(*db, in, set).table, f), QStringList{"E1 0 1200050 0"});
    set.byPeriodMonth = false;
    // In this mode the year is typed as 2026, the same year as 115, and has to give the same row.
    set.dateMode = datetext::Mode::DayMonthYear;
    in.year = 2026;
    EXPECT_EQ(rows(annualItem(*db, in, set).table, f), QStringList{"E1 100 1200050 0"});
    // Without an item code the result is empty; it does not fall back to all items.
    in.sitemno.clear();
    EXPECT_EQ(annualItem(*db, in, set).table.rowCount(), 0);
}

// The tree is U1 over U2 over D3. DEPTORG has a row for each upper department and DORGITEM links
// it to those directly below, so D3 reaches U1 only through U2.
TEST_P(PayStats, DepartmentPayCountsRecordsAndGathersUpTheTree)
{
    UiEnv ui;
    dept("U1", 1);
    dept("U2", 2);
    dept("D3", 3);
    insert("DEPTORG", {{"orgno", "U1"}, {"deptleve", num(1)}});
    insert("DEPTORG", {{"orgno", "U2"}, {"deptleve", num(2)}});
    insert("DORGITEM", {{"orgno", "U1"}, {"deptno", "U2"}});
    insert("DORGITEM", {{"orgno", "U2"}, {"deptno", "D3"}});
    const QDate d(2023, 5, 10);
    pay("P1", "E1", d, "011205", "D3", 1000, 100);
    line("PAYITEMA", "P1", "E1", d, "", "A10", 600);
    line("PAYITEMA", "P1", "E1", d, "", "A10_1", 40);
    line("PAYITEMA", "P1", "E1", d, "", "A01", 360);
    line("PAYITEMB", "P1", "E1", d, "", "B20", 60);
    line("PAYITEMB", "P1", "E1", d, "", "B40", 40);
    pay("P2", "E2", d, "011205", "D3", 0, 0);   // no lines: counted
    pay("P3", "E3", d, "011205", "U1", 5, 0);
    // Each setting names the item code that feeds a column. A10 also takes A10_1 with it, giving
    // allot 600 + 40 = 640; A01 is not named anywhere and falls into othera with 360.
    set.deptCodes = {{QStringLiteral("cOt1"), QStringLiteral("A10")}, {QStringLiteral("cLater"), QStringLiteral("B20")},
                     {QStringLiteral("cLabor"), QStringLiteral("B20")}, {QStringLiteral("cHealth"), QStringLiteral("B40")}};
    DeptPayInput in{d, d, QStringLiteral(""), QStringLiteral("ZZ"), 0};
    const QStringList f{QStringLiteral("deptno"), QStringLiteral("deptname"), QStringLiteral("pqty"), QStringLiteral("allot"),
                        QStringLiteral("othera"), QStringLiteral("wkdayb"), QStringLiteral("insulh"), QStringLiteral("amounta")};
    // Level 0 leaves every record in its own department. D3 counts 2 records: P1 once despite its
    // five lines, and P2 although it has none.
    StatsReport r = departmentPay(*db, in, set);
    EXPECT_EQ(rows(r.table, f), (QStringList{"D3 部D3 2 640 360 60 40 1000", "U1 部U1 1 0 0 0 0 5"}));
    // By pay date the month has the western year, even though the date mode is the Taiwan era;
    // only counting by period month below gives 011205.
    EXPECT_EQ(r.values.value(QStringLiteral("lcMonth")).toString(), QStringLiteral("202305"));
    in.level = 1;
    r = departmentPay(*db, in, set);
    EXPECT_EQ(rows(r.table, f), QStringList{"U1 部U1 3 640 360 60 40 1005"});
    // D3's two records go up to U2 and stop there. U1 already stands above level 2 and keeps its
    // own single record.
    in.level = 2;
    EXPECT_EQ(rows(departmentPay(*db, in, set).table, {QStringLiteral("deptno"), QStringLiteral("pqty")}),
              (QStringList{"U1 1", "U2 2"}));
    set.byPeriodMonth = true;
    EXPECT_EQ(departmentPay(*db, in, set).values.value(QStringLiteral("lcMonth")).toString(), QStringLiteral("011205"));
    in.from = d.addDays(1);
    EXPECT_EQ(departmentPay(*db, in, set).message, QStringLiteral("S無此資料"));
}

// Here the sub-code is not joined to its item, unlike in the department pay: A01 is 600 and not
// 640. Additions and deductions share one row, 600 and 5.
TEST_P(PayStats, DepartmentItemsByWholeCode)
{
    UiEnv ui;
    dept("U1", 1);
    dept("D2", 2);
    insert("DEPTORG", {{"orgno", "U1"}, {"deptleve", num(1)}});
    insert("DORGITEM", {{"orgno", "U1"}, {"deptno", "D2"}});
    item("A01", QStringLiteral("+"), "加班費");
    const QDate d(2023, 5, 10);
    pay("P1", "E1", d, "011205", "D2", 0, 0);
    pay("P2", "E2", d, "011205", "U1", 0, 0);
    line("PAYITEMA", "P1", "E1", d, "", "A01", 600);
    line("PAYITEMA", "P1", "E1", d, "", "A01_1", 40);
    line("PAYITEMB", "P1", "E1", d, "", "A01", 5);
    line("PAYITEMA", "P2", "E2", d, "", "A01", 1);
    DeptItemsInput in{d, d, QStringLiteral(""), QStringLiteral("ZZ"), QStringLiteral("A01"), QStringLiteral("A01"), 0};
    const QStringList f{QStringLiteral("deptno"), QStringLiteral("sitemno"), QStringLiteral("itemname"), QStringLiteral("price"),
                        QStringLiteral("tamount")};
    EXPECT_EQ(rows(departmentItems(*db, in, set).table, f), (QStringList{"D2 A01 加班費 600 5", "U1 A01 加班費 1 0"}));
    in.level = 1;
    EXPECT_EQ(rows(departmentItems(*db, in, set).table, f), QStringList{"U1 A01 加班費 601 5"});
    // The wider range takes in A01_1 as a row of its own. It has no SITEM entry, so its name is
    // empty, which shows as the double blank.
    in.itemTo = QStringLiteral("A01_1");
    EXPECT_EQ(rows(departmentItems(*db, in, set).table, f), (QStringList{"U1 A01 加班費 601 5", "U1 A01_1  40 0"}));
}

// The windows: a run to a PDF page, the empty period, the work table erased, the adjust windows.
class PayStatsWindows : public PayStats, protected qevra::test::PrintedPage {
protected:
    PayStatsWindows() : PrintedPage("QEVRA_PAYSTATS_PDF") {}
};

// Runs the whole path from the input boxes to the text on the page. The driver is shared by both
// windows and has to outlive them, so each one is released before the test ends.
TEST_P(PayStatsWindows, AnnualIncomeAndDepartmentPayPrintAPage)
{
    UiEnv ui;
    // Makes the current year 113, while the record was paid in 112; the year therefore has to be
    // typed in before printing.
    run()._xtoday = QDate(2024, 2, 1);
    dept("D1", 1);
    employee("E1", "D1", {{"esalesname", QStringLiteral("Amy Wang")}});
    item("A01", QStringLiteral("+"), "本薪");
    pay("P1", "E1", QDate(2023, 3, 5), "011203", "D1", 1200000, 0);
    line("PAYITEMA", "P1", "E1", QDate(2023, 3, 5), "011203", "A01", 1200000);
    output::ReportDriver driver(rs);
    auto *w = new PayStatsWindow(PayStat::AnnualIncome, &driver);
    w->openWindow(ui::StdForms::OpenArgs::other());
    auto *year = qobject_cast<QLineEdit *>(w->input(QStringLiteral("year")));
    ASSERT_TRUE(year);
    const QString thisYear = QString::number(output::kit::currentYear(run()._xtoday, run().dateMode()));
    EXPECT_EQ(year->text(), thisYear);
    year->setText(QStringLiteral("112"));
    // Entering the box takes the current year again.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(year, &in);
    EXPECT_EQ(year->text(), thisYear);
    // The focus event has just overwritten the year, so it is typed once more for the run.
    year->setText(QStringLiteral("112"));
    w->printBar()->printClicked();
    ASSERT_GE(printed.pageCount(), 1);
    EXPECT_TRUE(pageText().contains(QStringLiteral("1,200,000"))) << pageText().toStdString();
    // The English name shows that the window starts with the English choice, since nothing was
    // selected here.
    EXPECT_TRUE(pageText().contains(QStringLiteral("Amy Wang"))) << pageText().toStdString();
    keepPdf("rpytpaye");
    EXPECT_FALSE(w->session()->cursor(w->lastAlias())) << "the work table is erased after the run";
    w->release();

    // The page count is cleared before every run; otherwise the pages of the previous window would
    // pass for those of the next.
    printed = {};
    auto *dp = new PayStatsWindow(PayStat::DeptPay, &driver);
    dp->openWindow(ui::StdForms::OpenArgs::other());
    // The period is left as the window opens it, and the record of March 2023 must still be found.
    dp->printBar()->printClicked();
    ASSERT_GE(printed.pageCount(), 1);
    EXPECT_TRUE(pageText().contains(QStringLiteral("部D1"))) << pageText().toStdString();
    keepPdf("rptpaydp");
    // An empty period: "無此資料", nothing printed.
    printed = {};
    auto *period = qobject_cast<ui::PChoiceX *>(dp->input(QStringLiteral("period")));
    period->xbeginno->setText(QStringLiteral("0113.01.01"));
    period->xendno->setText(QStringLiteral("0113.01.31"));
    dp->printBar()->printClicked();
    EXPECT_EQ(printed.pageCount(), 0);
    EXPECT_TRUE(ui.messages().join(u',').contains(QStringLiteral("無此資料"))) << ui.messages().join(u',').toStdString();
    dp->release();
}

// Covers the six reports the test above does not print. One small set of records has to give each
// of them at least one row, hence the standing item next to the pay record.
TEST_P(PayStatsWindows, EveryReportPrintsThroughItsBuiltInLayout)
{
    UiEnv ui;
    dept("D1", 1);
    employee("E1", "D1");
    item("A01", QStringLiteral("+"), "本薪");
    pay("P1", "E1", QDate(2023, 3, 5), "011203", "D1", 100, 0);
    line("PAYITEMA", "P1", "E1", QDate(2023, 3, 5), "011203", "A01", 100);
    insert("SAITEM", {{"salesno", "E1"}, {"sitemno", "A01"}, {"payprice", num(100)}});
    output::ReportDriver driver(rs);
    for (PayStat k : {PayStat::Payouts, PayStat::ItemTotals, PayStat::Standing, PayStat::Paid, PayStat::AnnualItem, PayStat::DeptItems}) {
        printed = {};
        auto *w = new PayStatsWindow(k, &driver);
        w->openWindow(ui::StdForms::OpenArgs::other());
        // This report needs both boxes: its year has to be that of the record, and an empty item
        // code would give no rows.
        if (k == PayStat::AnnualItem) {
            qobject_cast<QLineEdit *>(w->input(QStringLiteral("year")))->setText(QStringLiteral("112"));
            w->itemBoxes().at(0)->setText(QStringLiteral("A01"));
        }
        w->printBar()->printClicked();
        EXPECT_GE(printed.pageCount(), 1) << w->windowSetName().toStdString() << ui.messages().join(u',').toStdString();
        if (printed.pageCount() > 0)
            keepPdf(w->layoutName());
        w->release();
    }
}

TEST_P(PayStatsWindows, AdjustWindowsPickTheLayoutAndReportMissingScripts)
{
    UiEnv ui;
    QStringList edited;
    // The edit hook is shared by all windows of this class. It is replaced so that no editor
    // starts, and the names of the files are collected instead.
    const auto savedEdit = ui::CustomisationWindow::editFile();
    ui::CustomisationWindow::editFile() = [&](const QString &path, QWidget *) { edited << QFileInfo(path).fileName(); };
    const auto *row = output::kit::adjustRow(payStatsAdjustRows(), u"scr_pytpay");
    ASSERT_TRUE(row);
    ensurePayStatsResources();
    ui::CustomisationWindow *w = output::kit::makeAdjustWindow(*row);
    // Option 1 edits the built-in layout copied into an rpt folder.
    const QString home = qevra::test::freshDir(QStringLiteral("paystats-adjust"));
    w->locateLayout = output::layoutEditLocator({home});
    w->openWindow(ui::StdForms::OpenArgs::other({QStringLiteral("pytpay")}));
    auto *choice = w->findChild<ui::OpKey *>(QStringLiteral("opkey2"));
    ASSERT_TRUE(choice);
    EXPECT_EQ(w->layoutName(), QStringLiteral("rpytpaye"));
    // The choice alone moves the layout name from the English to the Chinese one; the edit below
    // must then open that second file.
    choice->setValue(2);
    EXPECT_EQ(w->layoutName(), QStringLiteral("rpytpayc"));
    EXPECT_EQ(choice->option(2)->text(), QStringLiteral("中文"));
    w->options->setValue(1);
    w->okClick();
    EXPECT_EQ(edited, QStringList{"rpytpayc.json"});
    w->options->setValue(2);
    w->okClick();
    w->options->setValue(3);
    w->okClick();
    const QStringList shown = ui.messages();
    // Two messages for three clicks: the layout edit passes silently, and the two missing scripts
    // are reported in the order they were asked for.
    ASSERT_EQ(shown.size(), 2) << shown.join(u',').toStdString();
    // The path between the brackets depends on the installation, so only the two ends of the
    // message and the script name are compared.
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("欄位名稱調整檔(")) && shown.at(0).contains(QStringLiteral("scr_pytpay"))
                && shown.at(0).endsWith(QStringLiteral("),不存在")))
        << shown.at(0).toStdString();
    EXPECT_TRUE(shown.at(1).startsWith(QStringLiteral("匯出檔(")) && shown.at(1).contains(QStringLiteral("ex_pytpay"))
                && shown.at(1).endsWith(QStringLiteral("),不存在")))
        << shown.at(1).toStdString();
    // Asking for a missing script must not create it, so the program folder is searched without
    // regard to case.
    const QStringList made = QDir(run().installation().path(QStringLiteral("prg"))).entryList(QDir::Files);
    EXPECT_FALSE(made.contains(QStringLiteral("scr_pytpay"), Qt::CaseInsensitive) || made.contains(QStringLiteral("ex_pytpay.js"), Qt::CaseInsensitive));
    w->release();
    // The table: eight windows, one layout each but pytpay's two; scr_ptpysit's own texts.
    EXPECT_EQ(payStatsAdjustRows().size(), 8);
    const auto *sit = output::kit::adjustRow(payStatsAdjustRows(), u"scr_ptpysit");
    ASSERT_TRUE(sit);
    ui::CustomisationWindow *s = output::kit::makeAdjustWindow(*sit);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("科目薪資總計表調整劃面"));
    EXPECT_EQ(s->options->option(1)->text(), QStringLiteral("科目薪資總計表欄位名稱調整(Report]"));
    EXPECT_EQ(s->layoutName(), QStringLiteral("rptpysit"));
    delete s;
    // The replacement writes into a local list of this test, so the hook has to be put back before
    // that list is gone.
    ui::CustomisationWindow::editFile() = savedEdit;
}

class PayStatsShots : public qevra::ui::test::Shots<PayStatsWindows> {
protected:
    PayStatsShots() : Shots("QEVRA_PAYSTATS_SHOT") {}
};

// Pictures for a person to look at: QEVRA_PAYSTATS_SHOT names a folder (run
// under a display server: xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_P(PayStatsShots, Screenshots)
{
    UiEnv ui;
    ui.env._xformrgb = 14215660;
    dept("D1");
    employee("E001", "D1");
    employee("E250", "D1");
    item("A01", QStringLiteral("+"), "本薪");
    pay("P1", "E001", QDate(2023, 3, 5), "011203", "D1", 100, 0);
    output::ReportDriver driver(rs);
    for (PayStat k : {PayStat::AnnualIncome, PayStat::Standing, PayStat::Paid, PayStat::DeptPay}) {
        auto *w = new PayStatsWindow(k, &driver);
        w->openWindow(ui::StdForms::OpenArgs::other());
        if (k == PayStat::Standing) {
            w->itemBoxes().at(0)->setText(QStringLiteral("A01"));
            w->itemBoxes().at(1)->setText(QStringLiteral("#02"));
            w->nameBoxes.at(0)->setText(QStringLiteral("本薪"));
            w->nameBoxes.at(1)->setText(QStringLiteral("年資"));
        }
        w->show();
        // Lets the pending layout and paint events run, so that the picture does not show a
        // half-built window.
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(dir + u'/' + w->windowSetName() + QStringLiteral(".png")));
        w->release();
    }
}

} // namespace

// Every fixture needs its own line: tests belong to the class named in TEST_P, and a derived
// fixture does not run those of its base again.
QEVRA_UI_BOTH_BACKENDS(PayStats);
QEVRA_UI_BOTH_BACKENDS(PayStatsWindows);
QEVRA_UI_BOTH_BACKENDS(PayStatsShots);
