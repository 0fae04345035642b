// The withholding reports from pay records on both back ends.
#include "tax/payreports.h"
#include "testsupport/uifixture.h"

using namespace qevra;
using namespace qevra::tax;

namespace {

QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }

// One employee in department D1. The tests write pay records with pay() and their item lines with
// line(), then call the report functions directly; the last test prints the same data through the
// windows.
class PayReports : public qevra::ui::test::StoreTest {
protected:
    void seed() override
    {
        tables({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "STERM", "SALES", "WKPAY", "WKPITEM", "QTY", "QTITEM"});
        insert("SALES", {{"salesno", "E001"}, {"salesname", QStringLiteral("王大明")}, {"deptno", "D1"}});
    }
    // Both amounts are given apart because the reports choose between them: declaredIncome()
    // starts from amounta, or from amount when net is set.
    void pay(const char *no, QDate d, const char *month, int amounta, int amount, int tax = 0)
    {
        insert("PAY", {{"tradeno", no}, {"salesno", "E001"}, {"tradedate", d}, {"pmonth", month}, {"deptno", "D1"},
                       {"amounta", num(amounta)}, {"amount", num(amount)}, {"tax", num(tax)}});
    }
    // PAYITEMA and PAYITEMB take the same columns here, so the table is passed as a parameter.
    void line(const char *table, const char *no, QDate d, const char *month, const char *item, int price)
    {
        insert(table, {{"tradeno", no}, {"salesno", "E001"}, {"tradedate", d}, {"pmonth", month}, {"sitemno", item},
                       {"price", num(price)}});
    }
};

// A pay record with several lines of the tax item must give one row: the line prices are added,
// but the tax kept on the record itself is taken once.
TEST_P(PayReports, PeriodTaxMergesLinesAndCountsTheRecordTaxOnce)
{
    pay("P1", QDate(2023, 3, 5), "202303", 30000, 28000, 50);
    line("PAYITEMB", "P1", QDate(2023, 3, 5), "202303", "701", 1000);
    // Item 70101 starts with the 701 asked for and is counted with it, so the price is 1000 + 200
    // = 1200. The record tax of 50 must not become 100 because there are two lines.
    line("PAYITEMB", "P1", QDate(2023, 3, 5), "202303", "70101", 200);
    // Stored after P1 but dated earlier, so the order of the rows can't come from the order of the
    // inserts.
    pay("P0", QDate(2023, 1, 5), "202301", 30000, 28000, 0);
    line("PAYITEMB", "P0", QDate(2023, 1, 5), "202301", "701", 10);
    auto rows = periodTax(*db, QDate(2023, 1, 1), QDate(2023, 12, 31), {}, {}, false, QStringLiteral("701"), nullptr);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).tradeno, u"P0");   // by date value
    EXPECT_EQ(rows->at(1).price, Decimal(1200));
    EXPECT_EQ(rows->at(1).tax, Decimal(50));
    EXPECT_EQ(rows->at(1).salesname, u"王大明");
    // The record belongs to D1, so asking for D2 gives an empty list, not a failed read.
    EXPECT_TRUE(periodTax(*db, QDate(2023, 1, 1), QDate(2023, 12, 31), {}, QStringLiteral("D2"), false, QStringLiteral("701"), nullptr)->isEmpty());
}

TEST_P(PayReports, DeclaredIncomeLessExcludedItemsAndByWholeMonthKey)
{
    // 900 is the base without net and 700 the base with net; the figures below are worked out from
    // these two.
    pay("P1", QDate(2023, 1, 25), "202301", 900, 700);
    line("PAYITEMA", "P1", QDate(2023, 1, 25), "202301", "150", 100);
    line("PAYITEMB", "P1", QDate(2023, 1, 25), "202301", "820", 200);
    // The mark excludes item 150 from the declared income: 900 - 100 = 800, and with net 700 - 100
    // = 600.
    insert("STERM", {{"sitemno", "150"}, {"ytotmark", true}});
    DeclaredSelection s;
    s.dateFrom = QDate(2023, 1, 1);
    s.dateTo = QDate(2024, 12, 31);
    auto rows = declaredIncome(*db, s, nullptr);
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(rows->at(0).tax, Decimal(800));
    EXPECT_EQ(rows->at(0).tradeno, u"P1");
    s.net = true;
    EXPECT_EQ(declaredIncome(*db, s, nullptr)->at(0).tax, Decimal(600));
    // 820 the loan item: its repayment lowers no income, once also when marked.
    s.loanItem = QStringLiteral("820");
    // 700 - 100 + 200 = 800: the repayment of 820 had lowered the net amount and is added back.
    EXPECT_EQ(declaredIncome(*db, s, nullptr)->at(0).tax, Decimal(800));
    insert("STERM", {{"sitemno", "820"}, {"ytotmark", true}});
    // Item 820 is now both the loan item and a marked item. Adding it back for each reason would
    // give 1000.
    EXPECT_EQ(declaredIncome(*db, s, nullptr)->at(0).tax, Decimal(800));
    s.loanItem.clear();
    // Without the loan setting the mark alone adds the 200 back, so the result stays at 800.
    EXPECT_EQ(declaredIncome(*db, s, nullptr)->at(0).tax, Decimal(800));

    // January of two years stays two rows by month key.
    pay("P2", QDate(2024, 1, 25), "202401", 1000, 1000);
    // Back to the gross base, where the marked 820 changes nothing: the first row is again 900 -
    // 100 = 800.
    s.net = false;
    s.byMonth = true;
    s.monthFrom = QStringLiteral("202301");
    s.monthTo = QStringLiteral("202412");
    rows = declaredIncome(*db, s, nullptr);
    ASSERT_TRUE(rows);
    // Grouping by the month alone would put both Januaries into one row of 1800.
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).tax, Decimal(800));
    EXPECT_EQ(rows->at(1).tax, Decimal(1000));
}

// The same records are asked for by month key and by date, and P1 is placed so that the two ways
// disagree about its year.
TEST_P(PayReports, YearTaxByMonthKeyAndAllSources)
{
    pay("P1", QDate(2024, 1, 5), "011212", 30000, 28000);   // December 112 paid January 113
    line("PAYITEMB", "P1", QDate(2024, 1, 5), "011212", "701", 500);
    pay("P2", QDate(2023, 3, 5), "011203", 30000, 28000);
    line("PAYITEMB", "P2", QDate(2023, 3, 5), "011203", "701", 1000);
    // The second source of tax, a work payment with its line in March 2023. It must stay out under
    // Salary and be counted under All.
    insert("WKPAY", {{"tradeno", "W1"}, {"givetype", num(2)}});
    insert("WKPITEM", {{"tradeno", "W1"}, {"salesno", "E001"}, {"datadate", QDate(2023, 3, 10)}, {"tax", num(300)}});
    YearTaxSelection s;
    s.year = 112;
    s.taxItem = QStringLiteral("701");
    s.byMonth = true;
    s.source = TaxSource::Salary;
    auto rows = yearTax(*db, s, nullptr);
    ASSERT_TRUE(rows && rows->size() == 1);
    // The months count from zero, so December is index 11. P1 is there by its key 011212 although
    // it was paid in January.
    EXPECT_EQ(rows->at(0).months[11], Decimal(500));
    s.year = 113;
    // The payment date would fall in year 113, but by month key nothing belongs to that year.
    EXPECT_TRUE(yearTax(*db, s, nullptr)->isEmpty());
    s.year = 112;
    s.byMonth = false;
    s.source = TaxSource::All;
    rows = yearTax(*db, s, nullptr);
    ASSERT_TRUE(rows && rows->size() == 1);
    // March has 1000 from P2 and 300 from W1. By date P1 drops out, as it was paid in 2024, so
    // December is zero.
    EXPECT_EQ(rows->at(0).months[2], Decimal(1300));
    EXPECT_TRUE(rows->at(0).months[11].isZero());
}

// The instantiation holds for the whole suite, so it also covers the TEST_P that follows further
// down.
QEVRA_UI_BOTH_BACKENDS(PayReports);

} // namespace

#include "output/reportwindow.h"
#include "output/xreport.h"
#include "tax/tests/printcapture.h"
#include "tax/taxwindows.h"
#include "tax/windows.h"

namespace {

TEST_P(PayReports, WindowsPrintThroughTheirLayouts)
{
    qevra::ui::test::UiEnv ui;
    // Item 701 is the item of the PAYITEMB line stored below.
    ui.flag(359, "701");
    ui.env.today = [] { return QDate(2023, 6, 1); };
    pay("P2", QDate(2023, 3, 5), "011203", 30000, 28000, 20);
    line("PAYITEMB", "P2", QDate(2023, 3, 5), "011203", "701", 1000);
    QStringList printed;
    output::ReportServices rs = firstPageTexts(printed);
    output::ReportDriver driver(rs);
    // The driver is reached through a shared function object, and the one set here refers to a
    // local variable. The former one is kept and put back at the end, before that variable is
    // gone.
    const auto saved = taxReportDriver();
    taxReportDriver() = [&] { return &driver; };
    connectWindows();
    if (!ui::WindowRegistry::instance().contains(QStringLiteral("ptax")))
        registerWindows();
    for (const char *name : {"ptax", "pmtpay", "pytax"}) {
        // Emptied for each window, so that the name printed by one can't satisfy the check for the
        // next.
        printed.clear();
        // The cast gives null when the name opens another kind of window, and the assertion then
        // names it.
        auto *w = qobject_cast<output::ReportWindow *>(ui::WindowRegistry::instance().open(QString::fromLatin1(name), 7, 7));
        ASSERT_TRUE(w) << name;
        // This window must come up with a year already filled in, as the test enters none before
        // printing.
        if (QString::fromLatin1(name) == u"pytax")
            EXPECT_FALSE(w->selection().text(QStringLiteral("year")).trimmed().isEmpty());
        w->run(1, 0, 0, {});
        EXPECT_TRUE(printed.join(u'|').contains(u"王大明")) << name << ui.messages().join(u'|').toStdString();
        w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    taxReportDriver() = saved;
}

} // namespace
