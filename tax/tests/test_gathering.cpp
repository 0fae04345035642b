// The gatherings of a statement's lines and the statement rules, on both
// back ends: one read per source, each pay record once.
#include "database/cursor.h"
#include "tax/gathering.h"
#include "tax/statements.h"
#include "testsupport/uifixture.h"

using namespace qevra;
using namespace qevra::tax;

namespace {

QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }
// Drops trailing zeros, so that 1.00 and 1 compare equal whatever scale a result carries.
QString text(const Decimal &d) { return d.normalized().toString(); }

// Each test runs on a fresh fixture object, so changes to the settings and the selection do not
// reach the next test.
class Gathering : public qevra::ui::test::StoreTest {
protected:
    void seed() override
    {
        tables({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "STERM", "SITEM", "SALES", "QTY", "QTITEM", "WKPAY", "WKPITEM"});
        s.taxItem = QStringLiteral("701");
        s.selfItem = QStringLiteral("709");
        s.pieceItem = QStringLiteral("120");
        sel.bdate = QDate(2023, 1, 1);
        sel.edate = QDate(2023, 12, 31);
        // The income year is four-character text in the Taiwan era: 2023 - 1911 = 112, written
        // 0112. It agrees with the period set above.
        sel.tyear = QStringLiteral("0112");
    }
    // The defaults put a record inside both the period and the year, so a test names them only
    // when it is about selection.
    void pay(const char *no, const char *emp, int amounta, int amount, QDate d = QDate(2023, 3, 5), const char *year = "0112")
    {
        insert("PAY", {{"tradeno", no}, {"salesno", emp}, {"tradedate", d}, {"amounta", num(amounta)},
                       {"amount", num(amount)}, {"taxyear", year}});
    }
    void line(const char *table, const char *no, const char *emp, const char *item, int price, QDate d = QDate(2023, 3, 5),
              const char *year = "0112")
    {
        insert(table, {{"tradeno", no}, {"salesno", emp}, {"sitemno", item}, {"price", num(price)}, {"tradedate", d},
                       {"taxyear", year}});
    }
    void excluded(const char *item) { insert("STERM", {{"sitemno", item}, {"ytotmark", true}}); }
    // Renders each line as employee:paid/tax/net/rate/self-contribution, so one string comparison
    // checks every figure as well as the order of the lines.
    static QStringList shown(const GatherResult &r)
    {
        QStringList out;
        for (const StatementLine &l : r.lines)
            out << QStringLiteral("%1:%2/%3/%4/%5/%6").arg(l.salesno, text(l.amounta), text(l.tax), text(l.tamount),
                                                          text(l.trate), text(l.retlabor));
        return out;
    }
    GatherSettings s;
    GatherSelection sel;
};

TEST_P(Gathering, SalaryCountsEachRecordOnceAndItsTaxLines)
{
    pay("P1", "E001", 30000, 28000);
    line("PAYITEMB", "P1", "E001", "701", 500);     // tax
    line("PAYITEMB", "P1", "E001", "70101", 100);   // a longer code beginning with the tax code
    line("PAYITEMB", "P1", "E001", "709", 600);     // self-contribution
    line("PAYITEMB", "P1", "E001", "801", 700);     // another deduction
    pay("P2", "E001", 30000, 28000, QDate(2023, 4, 5));
    pay("P3", "E002", 0, 0);
    const GatherResult r = gatherSalary(*db, sel, s);
    ASSERT_EQ(r.status, GatherStatus::Ok) << r.error.toStdString();
    // The two records give 60000, although P1 has four deduction lines that could multiply it in a
    // join. Tax is 500 + 100 = 600, the net 59400 and the rate 600 / 60000 = 1 %. The 801 line
    // appears nowhere. E002 keeps a line with zeros, its rate 0 instead of a division by zero.
    EXPECT_EQ(shown(r), (QStringList{"E001:60000/600/59400/1/600", "E002:0/0/0/0/0"}));
}

TEST_P(Gathering, ExcludedItemsMoveTheTotalByMode)
{
    pay("P1", "E001", 900, 700);
    line("PAYITEMA", "P1", "E001", "150", 100);
    line("PAYITEMB", "P1", "E001", "820", 200);
    excluded("150");
    // Starts from amounta: 900 - 100 = 800. The deduction of 200 plays no part in this mode.
    EXPECT_EQ(shown(gatherSalary(*db, sel, s)), QStringList{"E001:800/0/800/0/0"});   // additions less the excluded one
    s.net = true;
    // Net mode starts from amount: 700 - 100 = 600.
    EXPECT_EQ(shown(gatherSalary(*db, sel, s)), QStringList{"E001:600/0/600/0/0"});   // net less the excluded addition
    excluded("820");
    // The 200 had already been taken off in amount, so excluding that deduction puts it back: 600
    // + 200 = 800.
    EXPECT_EQ(shown(gatherSalary(*db, sel, s)), QStringList{"E001:800/0/800/0/0"});   // an excluded deduction raises it
}

// A loan repayment (a deduction of the loan item) lowers no income, marked
// [28] or not, and is added back once.
TEST_P(Gathering, ALoanRepaymentLowersNoIncome)
{
    pay("P1", "E001", 30000, 28000);
    line("PAYITEMB", "P1", "E001", "B01", 2000);
    insert("WKPAY", {{"tradeno", "W1"}, {"givetype", num(2)}});
    insert("SITEM", {{"sitemno", "A01"}, {"itemtype", "+"}});
    insert("SITEM", {{"sitemno", "B01"}, {"itemtype", "-"}});
    for (const auto &[item, price] : {std::pair{"A01", 1000}, {"B01", 300}})
        insert("WKPITEM", {{"tradeno", "W1"}, {"salesno", "E001"}, {"sitemno", item}, {"payprice", num(price)},
                           {"datadate", QDate(2023, 7, 1)}, {"fmt", "9A"}});
    sel.fmt = QStringLiteral("9A");
    s.net = true;
    EXPECT_EQ(shown(gatherSalary(*db, sel, s)), QStringList{"E001:28000/0/28000/0/0"}) << "no loan item named";
    // Net allowances subtract the deduction item here: 1000 - 300 = 700.
    EXPECT_EQ(shown(gatherAllowances(*db, sel, s)), QStringList{"E001:700/0/700/0/0"});
    s.loanItem = QStringLiteral("B01");
    // The unmarked pass must come first, because the exclusion row stays in the table once
    // inserted.
    for (bool marked : {false, true}) {
        if (marked)
            excluded("B01");
        // 28000 + 2000 = 30000. In the marked pass the repayment qualifies both as loan and as
        // excluded item; adding it twice would give 32000.
        EXPECT_EQ(shown(gatherSalary(*db, sel, s)), QStringList{"E001:30000/0/30000/0/0"}) << marked;
        EXPECT_EQ(shown(gatherAllowances(*db, sel, s)), QStringList{"E001:1000/0/1000/0/0"}) << marked;
    }
}

TEST_P(Gathering, SelectionByYearOrPeriodAndDepartmentFromSales)
{
    pay("P1", "E001", 1000, 1000, QDate(2024, 1, 10), "0112");   // paid in January, income of 112
    pay("P2", "E002", 2000, 2000, QDate(2023, 6, 1), "2023");     // year in another form
    insert("SALES", {{"salesno", "E001"}, {"deptno", "D1"}});
    insert("SALES", {{"salesno", "E002"}, {"deptno", "D2"}});
    // By period only the trade date counts, so P2 is taken whatever its year text says, and P1,
    // paid in 2024, is not.
    EXPECT_EQ(shown(gatherSalary(*db, sel, s)), QStringList{"E002:2000/0/2000/0/0"});   // by period
    s.byYear = true;
    // By year the text is matched as stored: "2023" is not converted to 0112, so P2 drops out
    // although it was paid in that year.
    EXPECT_EQ(shown(gatherSalary(*db, sel, s)), QStringList{"E001:1000/0/1000/0/0"});
    sel.deptno = QStringLiteral("D2");
    // D2 is the department of E002, whose record fails the year, while E001 fails the department;
    // nothing is left.
    EXPECT_TRUE(gatherSalary(*db, sel, s).lines.isEmpty());
    sel.tyear.clear();   // a blank year selects by period
    EXPECT_EQ(shown(gatherSalary(*db, sel, s)), QStringList{"E002:2000/0/2000/0/0"});
    // With neither a year nor a start date the result is empty but still Ok, not an error.
    sel.bdate = QDate();
    const GatherResult none = gatherSalary(*db, sel, s);
    EXPECT_EQ(none.status, GatherStatus::Ok);
    EXPECT_TRUE(none.lines.isEmpty());
}

TEST_P(Gathering, PieceworkOfTheFormatPaidApart)
{
    // givetype decides which documents are read: Q1 with 2 is gathered, Q2 with 1 is left out.
    insert("QTY", {{"tradeno", "Q1"}, {"givetype", num(2)}});
    insert("QTY", {{"tradeno", "Q2"}, {"givetype", num(1)}});
    auto piece = [this](const char *no, const char *emp, const char *qty, const char *price, int tax, const char *fmt) {
        insert("QTITEM", {{"tradeno", no}, {"salesno", emp}, {"tradedate", QDate(2023, 5, 1)},
                          {"tradeqty", QVariant::fromValue(Decimal::fromString(QString::fromLatin1(qty)))},
                          {"saleprice", QVariant::fromValue(Decimal::fromString(QString::fromLatin1(price)))},
                          {"tax", num(tax)}, {"fmt", fmt}});
    };
    piece("Q1", "E001", "3", "33.335", 10, "50");   // 100.005 -> 100
    piece("Q1", "E001", "1", "50", 5, "50");
    piece("Q1", "E001", "1", "999", 0, "9A");       // another format
    piece("Q2", "E001", "1", "999", 0, "50");       // merged into a pay run
    sel.fmt = QStringLiteral("50");
    // Each amount is rounded before adding: 100 + 50 = 150. Tax is 10 + 5 = 15, the net 135 and
    // the rate 15 / 150 = 10 %.
    EXPECT_EQ(shown(gatherPiecework(*db, sel, s)), QStringList{"E001:150/15/135/10/0"});
    excluded("120");
    // Excluding the piecework item itself is reported through a status of its own, so a caller can
    // tell it from a selection without rows.
    EXPECT_EQ(gatherPiecework(*db, sel, s).status, GatherStatus::PieceExcluded);
}

TEST_P(Gathering, AllowancesAdditionsAndNetDeductions)
{
    insert("WKPAY", {{"tradeno", "W1"}, {"givetype", num(2)}});
    insert("SITEM", {{"sitemno", "A01"}, {"itemtype", "+"}});
    // The item type may be a full-width sign; it has to count the same as the ASCII one.
    insert("SITEM", {{"sitemno", "A02"}, {"itemtype", "＋"}});
    insert("SITEM", {{"sitemno", "B01"}, {"itemtype", "－"}});
    auto wk = [this](const char *emp, const char *item, int price, int tax) {
        insert("WKPITEM", {{"tradeno", "W1"}, {"salesno", emp}, {"sitemno", item}, {"payprice", num(price)},
                           {"tax", num(tax)}, {"datadate", QDate(2023, 7, 1)}, {"fmt", "9A"}});
    };
    wk("E001", "A01", 1000, 100);
    wk("E001", "A02", 500, 50);
    wk("E001", "B01", 200, 0);
    wk("E002", "A02", 300, 30);
    excluded("A02");
    sel.fmt = QStringLiteral("9A");
    // The excluded A02 loses its tax along with its price, leaving 1000 and 100. B01 is ignored
    // outside net mode. E002 has only the excluded item and still gets a line of zeros.
    EXPECT_EQ(shown(gatherAllowances(*db, sel, s)), (QStringList{"E001:1000/100/900/10/0", "E002:0/0/0/0/0"}));
    s.net = true;
    // Net mode takes off B01: 1000 - 200 = 800, so the unchanged tax of 100 becomes 12.5 %.
    EXPECT_EQ(shown(gatherAllowances(*db, sel, s)), (QStringList{"E001:800/100/700/12.5/0", "E002:0/0/0/0/0"}));
}

// The reads stay flat as employees grow: one per source.
TEST_P(Gathering, StatementsFlatAsEmployeesGrow)
{
    // The range is half open, so fill(0, 5) and fill(5, 60) create no employee twice.
    auto fill = [this](int from, int to) {
        db->transaction();
        for (int i = from; i < to; ++i) {
            const QByteArray no = QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
            const QByteArray rec = "P" + no;
            pay(rec.constData(), no.constData(), 1000, 900);
            line("PAYITEMB", rec.constData(), no.constData(), "701", 10);
            line("PAYITEMA", rec.constData(), no.constData(), "150", 10);
        }
        db->commit();
    };
    s.net = true;
    sel.deptno = QStringLiteral("D1");
    fill(0, 5);
    // Clears the counters after the inserts, so that only the statements of the gathering are
    // compared.
    db->resetStatements();
    ASSERT_EQ(gatherSalary(*db, sel, s).status, GatherStatus::Ok);
    const auto few = db->statements();
    fill(5, 60);
    db->resetStatements();
    gatherSalary(*db, sel, s);
    EXPECT_EQ(db->statements(), few);
    EXPECT_LE(few.select, 4);
}

TEST_P(Gathering, StatementRulesRecomputeAndRefuse)
{
    qevra::ui::test::UiEnv ui;
    tables({"TAXITEM"});
    auto lines = db->selectTable(u"TAXITEM");
    ASSERT_TRUE(lines);
    replaceLines(*lines, {makeLine("E001", Decimal(50000), Decimal(0), Decimal(0)), makeLine("E002", 0, 0, 0)});
    lines->first();
    lines->setValue(u"tax", num(3000));
    // Recomputes net and rate from the paid amount and the tax: 50000 - 3000 = 47000, and 3000 /
    // 50000 = 6 %.
    EXPECT_TRUE(recomputeLine(*lines));
    EXPECT_EQ(text(Decimal::fromVariant(lines->value(u"tamount"))), u"47000");
    EXPECT_EQ(text(Decimal::fromVariant(lines->value(u"trate"))), u"6");
    lines->skip();
    lines->setValue(u"tax", num(10));   // paid 0: rate 0
    EXPECT_TRUE(recomputeLine(*lines));
    EXPECT_TRUE(Decimal::fromVariant(lines->value(u"trate")).isZero());
    EXPECT_TRUE(checkStatementLines(*lines));
    // recomputeLine is not called after this change, yet the check below must still find the rate
    // out of range.
    lines->setValue(u"amounta", num(5));   // tax 10 of 5: 200 %
    lines->appendBlank();
    lines->setValue(u"salesno", QStringLiteral("E001"));
    EXPECT_FALSE(checkStatementLines(*lines));
    ASSERT_FALSE(ui.messages().isEmpty());
    // One message carries all faults, each with its employee, so the check does not stop at the
    // first bad line.
    EXPECT_EQ(ui.messages().last(), u"資料有誤,存檔不成功;員工編號:E002 扣繳率超出範圍(-9.99~99.99);員工編號:E001 重複輸入");
}

TEST(StatementYear, DefaultByDateMode)
{
    using datetext::Mode;
    EXPECT_EQ(defaultIncomeYear(QDate(2023, 12, 31), QDate(2024, 2, 1), Mode::TaiwanEra), u"0112");
    EXPECT_EQ(defaultIncomeYear(QDate(), QDate(2024, 2, 1), Mode::TaiwanEra), u"");
    // In this date mode the year follows the second date: 2024 - 1911 = 113. In the Taiwan era
    // mode above it follows the first, and a null first date gives an empty year.
    EXPECT_EQ(defaultIncomeYear(QDate(2023, 12, 31), QDate(2024, 2, 1), Mode::YearMonthDay), u"0113");
}

QEVRA_UI_BOTH_BACKENDS(Gathering);

} // namespace
