// Partial-month employees: the cases, the rates and the posting on both
// back ends (one record per employee, all or nothing).
#include "database/catalogue.h"
#include "payroll/partialmonth.h"
#include "runtime/runenv.h"
#include "testsupport/tablefixture.h"
#include <gtest/gtest.h>

namespace qevra::payroll {
namespace {

using namespace Qt::StringLiterals;

// The period used throughout is January 2024, 31 calendar days long, while the default divisor for
// a monthly salary below is 30.
const QDate B(2024, 1, 1), E(2024, 1, 31);

// The defaults give 30 days per month, 7.5 hours per day and amounts without decimals. A case
// passes its own values where the rate depends on them.
PartialMonthPeriod period(int daysPerMonth = 30, const char *hours = "7.5", int decimals = 0)
{
    return {B, E, Decimal(daysPerMonth), Decimal::fromString(QString::fromLatin1(hours)), decimals};
}

// A monthly salary of 30000 gives a day rate of exactly 1000 at 30 days. Leaving out the second
// date means the employee has not left.
PartialEmployee monthly(QDate start, QDate left = {})
{
    PartialEmployee e;
    e.salesno = u"E1"_s;
    e.salarytype = 1;
    e.salaryb = Decimal(30000);
    e.startdate = start;
    e.leftdate = left;
    return e;
}

TEST(PartialMonth, CasesDaysAndRemarks)
{
    struct Case {
        const char *what;
        PartialEmployee e;
        PartialUse use;
        bool listed;
        int days;
        const char16_t *remark;
    };
    // These employees share an old start date, so what puts them on the list or changes their days
    // comes from the leave and leaving fields alone.
    PartialEmployee leave = monthly(QDate(2020, 1, 1));
    leave.npaytype = true;
    leave.npbdate = B;
    PartialEmployee back = monthly(QDate(2020, 1, 1));
    back.npaytype = true;
    back.npedate = E;
    PartialEmployee over = monthly(QDate(2020, 1, 1));   // no longer on leave, old start
    over.npedate = QDate(2024, 1, 10);
    PartialEmployee unpaidLeaver = monthly(QDate(2020, 1, 1), QDate(2024, 1, 20));
    unpaidLeaver.npaytype = true;
    // Days are counted with both ends included: a start on the 22nd gives 22 to 31, which is 10,
    // and the 5th to the 14th is also 10. A start on the first day is a whole month and not
    // listed, yet leaving on that day is listed with 1 day. The last two cases are one employee,
    // who gets 0 days and a remark for the posting but 20 plain days in the list.
    const Case cases[] = {
        {"start on B", monthly(B), PartialUse::Posting, false, 0, u""},
        {"start on E", monthly(E), PartialUse::Posting, true, 1, u""},
        {"start in the period", monthly(QDate(2024, 1, 22)), PartialUse::Posting, true, 10, u""},
        {"leaving on B", monthly(QDate(2020, 1, 1), B), PartialUse::Posting, true, 1, u""},
        {"joined and left", monthly(QDate(2024, 1, 5), QDate(2024, 1, 14)), PartialUse::Posting, true, 10, u""},
        {"unpaid leave from B", leave, PartialUse::Posting, true, 0, u"留職停薪"},
        {"back on E", back, PartialUse::Posting, true, 0, u"復職"},
        {"old start, not on leave", over, PartialUse::Posting, true, 31, u""},
        {"unpaid leave and leaving: posting", unpaidLeaver, PartialUse::Posting, true, 0, u"請查明身份"},
        {"unpaid leave and leaving: list", unpaidLeaver, PartialUse::List, true, 20, u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // isPartial decides whether there is a row at all, so the days and the remark are compared
        // for listed employees only.
        EXPECT_EQ(isPartial(c.e, B, E), c.listed);
        if (!c.listed)
            continue;
        const PartialRow r = partialRow(c.e, period(), c.use);
        EXPECT_EQ(r.days, c.days);
        EXPECT_EQ(r.remark, QString::fromUtf16(c.remark));
    }
    // The row holds its own copy of the employee with the dates to show. Leave from the 1st
    // appears as leaving on the 1st, and leave ending on the 31st appears as a start on 1
    // February.
    const PartialRow l = partialRow(leave, period(), PartialUse::Posting);
    EXPECT_EQ(l.e.leftdate, B) << "the leave start shows as the leave date";
    EXPECT_EQ(partialRow(back, period(), PartialUse::Posting).e.startdate, E.addDays(1));
}

TEST(PartialMonth, RatesAndAmounts)
{
    struct Case {
        const char *what;
        int type;
        int base;
        int daysPerMonth;
        const char *hours;
        int days;
        const char *rate, *amount;
    };
    // The rate is rounded before it is multiplied: 30000 / 31 is 967.74, which becomes 968, and 10
    // days give 9680 rather than 9677. Hourly pay is 183 x 7.5 = 1372.5, rounded to 1373 per day.
    // Zero days per month gives 0 instead of a division by zero.
    const Case cases[] = {
        {"monthly at 30", 1, 30000, 30, "8", 10, "1000", "10000"},
        {"monthly at 31, 0 decimals", 1, 30000, 31, "8", 10, "968", "9680"},
        {"monthly, no days per month", 1, 30000, 0, "8", 10, "0", "0"},
        {"daily", 2, 1500, 30, "8", 10, "1500", "15000"},
        {"hourly at 7.5", 3, 183, 30, "7.5", 1, "1373", "1373"},
        {"piece rate", 4, 500, 30, "8", 10, "0", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The start date is worked back from the wanted number of days: 10 days give 31 January
        // less 9, which is the 22nd, and 1 day gives the 31st itself.
        PartialEmployee e = monthly(E.addDays(1 - c.days));
        e.salarytype = c.type;
        e.salaryb = Decimal(c.base);
        const PartialRow r = partialRow(e, period(c.daysPerMonth, c.hours), PartialUse::Posting);
        EXPECT_EQ(r.days, c.days);
        EXPECT_EQ(r.rate, Decimal::fromString(QString::fromLatin1(c.rate)));
        EXPECT_EQ(r.amount, Decimal::fromString(QString::fromLatin1(c.amount)));
    }
    PartialEmployee e = monthly(QDate(2024, 1, 22));
    // With two decimals the same division keeps 967.74, so the rounding follows the period's
    // setting.
    EXPECT_EQ(partialRow(e, period(31, "8", 2), PartialUse::Posting).rate, Decimal::fromString(u"967.74"_s));
}

class PartialPostingTest : public db::test::Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"SALES", "DEPT", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SEQNO"})
            ASSERT_TRUE(db->createTable(*db::findTable(QString::fromLatin1(t)))) << t;
        insert(u"SEQNO", {{"payseqno", "A00010"}});
        insert(u"DEPT", {{"deptno", "D1"}, {"deptname", "業務部"}});
        // E2 is inserted before E1 so that the order of the selected rows cannot come from the
        // order of insertion. E3 worked the whole month and must not be selected.
        insert(u"SALES", {{"salesno", "E2"}, {"deptno", "D1"}, {"salarytype", 1}, {"salaryb", n(30000)},
                          {"startdate", QDate(2024, 1, 22)}});
        insert(u"SALES", {{"salesno", "E1"}, {"salarytype", 4}, {"salaryb", n(100)}, {"startdate", QDate(2024, 1, 30)}});
        insert(u"SALES", {{"salesno", "E3"}, {"salarytype", 1}, {"salaryb", n(30000)}, {"startdate", QDate(2019, 1, 1)}});
        // A record of the monthly run for the piece-rate employee, and another month's.
        insert(u"PAY", {{"tradeno", "A00001"}, {"salesno", "E1"}, {"pmonth", "202401"}, {"tradedate", QDate(2024, 2, 5)}});
        insert(u"PAYITEMB", {{"tradeno", "A00001"}, {"salesno", "E1"}, {"pmonth", "202401"}, {"sitemno", "T01"}});
        insert(u"PAY", {{"tradeno", "A00002"}, {"salesno", "E1"}, {"pmonth", "202312"}, {"tradedate", QDate(2024, 1, 5)}});
    }
    static QVariant n(int v) { return QVariant::fromValue(Decimal(v)); }
    void insert(QStringView table, const QVariantMap &values)
    {
        ASSERT_NE(db->insertRow(table, values), 0) << db->lastError().toStdString();
    }
    int count(const char *table)
    {
        // A failed query gives -1, which matches none of the expected counts, so it cannot pass
        // for an empty table.
        auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::Database::quote(QString::fromLatin1(table))));
        return c ? c->value(0).toInt() : -1;
    }
    PartialPosting posting()
    {
        PartialPosting p;
        p.payday = QDate(2024, 2, 5);
        p.pmonth = u"202401"_s;
        p.item = u"A01"_s;
        p.prefix = u"A"_s;
        return p;
    }
    ScopedRunEnv env;
};

TEST_P(PartialPostingTest, PostsOneRecordPerEmployeeReplacingTheMonth)
{
    auto rows = selectPartialMonth(*db, period(), PartialUse::Posting);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].e.salesno, u"E1");
    EXPECT_EQ((*rows)[1].e.deptname, u"業務部");
    // Just the January record of E1 counts as replaced. Its December record belongs to another
    // month and stays out of the count.
    EXPECT_EQ(countPartialReplaced(*db, *rows, u"202401"_s), 1);
    // The second round posts the same rows again. The first replaces the one record of the monthly
    // run, the second replaces the two that the first wrote, and the table holds three records
    // after either round.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const PartialPostResult r = postPartialMonth(*db, *rows, posting());
        ASSERT_TRUE(r.ok) << r.messageEn.toStdString();
        EXPECT_EQ(r.message, u"S薪資轉檔成功");
        EXPECT_EQ(r.replaced, round == 0 ? 1 : 2);
        EXPECT_EQ(count("PAY"), 3) << "one record per employee, the other month kept";
        EXPECT_EQ(count("PAYITEMA"), 2);
        EXPECT_EQ(count("PAYITEMB"), 0) << "the run's deduction lines went with its record";
    }
    auto c = db->query(u"SELECT salesno, amounta, amount, tamount, awkday, deptname FROM \"PAY\" WHERE pmonth = '202401' ORDER BY salesno"_s);
    ASSERT_TRUE(c.has_value());
    c->first();
    EXPECT_EQ(c->value(0).toString().trimmed(), u"E1");
    EXPECT_TRUE(Decimal::fromVariant(c->value(1)).isZero()) << "piece rate posted at 0";
    c->skip();
    EXPECT_EQ(Decimal::fromVariant(c->value(1)), Decimal(10000));
    EXPECT_EQ(Decimal::fromVariant(c->value(2)), Decimal(10000)) << "amount = amounta";
    EXPECT_EQ(Decimal::fromVariant(c->value(3)), Decimal(10000));
    EXPECT_EQ(Decimal::fromVariant(c->value(4)), Decimal(10));
    auto line = db->query(u"SELECT sitemno, tradeqty, saleprice, price, unit FROM \"PAYITEMA\" WHERE salesno = 'E2'"_s);
    ASSERT_TRUE(line.has_value() && line->rowCount() == 1);
    line->first();
    EXPECT_EQ(line->value(0).toString().trimmed(), u"A01");
    EXPECT_EQ(Decimal::fromVariant(line->value(2)), Decimal(1000));
    EXPECT_EQ(line->value(4).toString().trimmed(), u"天");
}

TEST_P(PartialPostingTest, AFailureChangesNothingAndNoOneWritesNothing)
{
    auto rows = selectPartialMonth(*db, period(), PartialUse::Posting);
    ASSERT_TRUE(rows.has_value());
    PartialPosting p = posting();
    // Returning false here fails the posting after its work is done but before the commit. The old
    // record and its deduction line must then still be there, so the removal has to be undone
    // together with the inserts.
    p.beforeCommit = [](db::Database &) { return false; };
    const PartialPostResult r = postPartialMonth(*db, *rows, p);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, u"S資料傳輸不成功,請重新傳輸!");
    EXPECT_EQ(count("PAY"), 2);
    EXPECT_EQ(count("PAYITEMB"), 1);

    PartialMonthPeriod empty = period();
    // Nobody starts, leaves or is on leave on this single day, so the selection is empty. Posting
    // an empty list counts as a success and leaves the table as it was.
    empty.begin = empty.end = QDate(2030, 1, 1);
    auto none = selectPartialMonth(*db, empty, PartialUse::Posting);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    const PartialPostResult n = postPartialMonth(*db, *none, posting());
    EXPECT_TRUE(n.ok);
    EXPECT_EQ(n.message, u"S薪資轉檔成功");
    EXPECT_EQ(count("PAY"), 2);
}

QEVRA_BOTH_BACKENDS(PartialPostingTest);

} // namespace
} // namespace qevra::payroll
