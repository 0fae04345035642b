// The allowance batch into the run's records on both back ends: lines, tax
// lines, totals, merging of two batches, refusals, and the save of a batch
// twice for one pay date.
#include "database/catalogue.h"
#include "payroll/allowancebatch.h"
#include "payroll/payrunsave.h"
#include "runtime/cp950.h"
#include "runtime/runenv.h"
#include "testsupport/tablefixture.h"
#include <gtest/gtest.h>

namespace qevra::payroll {
namespace {

using namespace Qt::StringLiterals;

// SetUp() dereferences the catalogue entry of each name, so a name added here must exist in the
// catalogue. The PAY tables, PAYDOC and SEQNO serve the save at the end as well as the batch.
const char *const kTables[] = {"SALES", "DEPT",  "SITEM", "STERM", "PAY",  "PAYITEMA",
                               "PAYITEMB", "PAYDOC", "SEQNO", "WKPAY", "WKPITEM"};

// A January period paid in February. Only the pay date varies between calls, which lets the save
// test repeat one batch on another date with the rest unchanged.
RunValues febRun(QDate payday = QDate(2026, 2, 5))
{
    RunValues r;
    r.bdayno = r.bwkday = QDate(2026, 1, 1);
    r.edayno = r.ewkday = QDate(2026, 1, 31);
    r.payday = payday;
    r.pmonth = u"202601"_s;
    return r;
}

// item:price:qty:unit:remark of lines.
QStringList show(const std::vector<PayRecordLine> &lines)
{
    QStringList out;
    for (const auto &l : lines)
        out << QStringLiteral("%1:%2:%3:%4:%5")
                   .arg(l.sitemno, l.price.toString(), l.tradeqty.toString(), l.unit, l.remark);
    return out;
}

// line() stores batch lines, bring() turns them into pay records, and show() or count() checks the
// outcome. The records vector belongs to the test, so passing it to bring() again merges a further
// batch into it.
class AllowanceBatch : public db::test::Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
        // A skip or fatal failure in the base SetUp() returns from that function alone. Without
        // this check the code below would go on to use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : kTables)
            ASSERT_TRUE(db->createTable(*db::findTable(QString::fromLatin1(t)))) << t;
        // The signs cover half-width and full-width plus and minus, and "*" as neither. T01 is the
        // item that bring() names for the tax lines, and it is a deduction.
        insert(u"SITEM", {{"sitemno", "A01"}, {"itemtype", "+"}});
        insert(u"SITEM", {{"sitemno", "A02"}, {"itemtype", "＋"}});
        insert(u"SITEM", {{"sitemno", "D01"}, {"itemtype", "－"}});
        insert(u"SITEM", {{"sitemno", "T01"}, {"itemtype", "-"}});
        insert(u"SITEM", {{"sitemno", "X01"}, {"itemtype", "*"}});
        insert(u"SALES", {{"salesno", "E001"}, {"deptno", "D1"}});
        // D2 is deliberately without a DEPT row, so E002 has a department number but no department
        // name.
        insert(u"SALES", {{"salesno", "E002"}, {"deptno", "D2"}});
        insert(u"DEPT", {{"deptno", "D1"}, {"deptname", "業務部"}});
    }
    void insert(QStringView table, const QVariantMap &values)
    {
        // insertRow() reports failure as 0. The ASSERT ends this helper only, so the calling test
        // runs on with the failure recorded.
        ASSERT_NE(db->insertRow(table, values), 0) << db->lastError().toStdString();
    }
    // The amount goes into payprice. A tax other than 0 later becomes a deduction line of its own,
    // under the tax item.
    void line(const char *batch, const char *who, const char *item, int amount, int tax = 0, const QString &remark = {})
    {
        insert(u"WKPITEM", {{"tradeno", batch}, {"salesno", who}, {"sitemno", item}, {"payprice", amount},
                            {"tax", tax}, {"remark", remark}});
    }
    // Builds batch lines into records in place, with T01 as the tax item. With calculated set, the
    // build is expected to be refused.
    BatchResult bring(const char *batch, std::vector<PayRecord> &records, bool calculated = false,
                      QDate payday = QDate(2026, 2, 5))
    {
        BatchOptions o{u"T01"_s, false, calculated};
        return buildAllowanceBatch(*db, febRun(payday), QString::fromLatin1(batch), o, records);
    }
    // A failed query gives -1, which no expected count can equal.
    int count(const char *table)
    {
        auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::Database::quote(QString::fromLatin1(table))));
        return c ? c->value(0).toInt() : -1;
    }
    ScopedRunEnv env;
};

TEST_P(AllowanceBatch, LinesTaxLinesAndTotalsPerEmployee)
{
    // The remark has 29 double-byte characters, 58 bytes in code page 950, so the limit of 40
    // bytes keeps the first 20 and ends after 備註.
    const QString longRemark = u"年終獎金發放說明文字超過四十位元組的備註會被截斷於字元邊界"_s;
    line("W0001", "E001", "A01", 3000, 500, longRemark);
    line("W0001", "E001", "A02", 1200);            // full-width sign
    line("W0001", "E002", "D01", 800, 0, u"借支"_s);
    line("W0001", "E002", "X01", 999);             // neither kind
    line("W0001", "E002", "Z99", 999);             // not in SITEM
    line("W00011", "E001", "A01", 7777);           // another batch sharing the prefix
    // W000 is a prefix of W0001, as W0001 is of W00011. Matching the number loosely in either
    // direction would add 6666 or 7777 to E001's totals.
    line("W000", "E001", "A01", 6666);
    std::vector<PayRecord> records;
    ASSERT_TRUE(bring("W0001", records).ok);
    // E002 has a valid deduction, so its two ignored lines must show up as missing from the record
    // rather than as a missing record.
    ASSERT_EQ(records.size(), 2u);

    const PayRecord &a = records[0];
    const QString cut = cp950::left(longRemark, 40);
    EXPECT_EQ(cp950::encode(cut).size(), 40);
    EXPECT_EQ(a.salesno, u"E001");
    EXPECT_EQ(show(a.additions), (QStringList{u"A01:3000:1:式:"_s + cut, u"A02:1200:1:式:"_s}));
    // The tax of 500 comes out as a T01 line that carries the cut remark of the line it belongs
    // to.
    EXPECT_EQ(show(a.deductions), (QStringList{u"T01:500:1:式:"_s + cut}));
    EXPECT_EQ(a.amounta, Decimal(4200));
    EXPECT_EQ(a.amountb, Decimal(500));
    // 3000 + 1200 gives 4200 of additions, and less the 500 of tax 3700 remains.
    EXPECT_EQ(a.amount, Decimal(3700));
    EXPECT_EQ(a.tamount, Decimal(3700));
    // The tax is already among the deductions; a value here as well would show it twice.
    EXPECT_TRUE(a.tax.isZero());
    EXPECT_EQ(a.deptno, u"D1");
    EXPECT_EQ(a.deptname, u"業務部");
    // The month is padded to eight characters, so compare it padded or trim it first.
    EXPECT_EQ(a.pmonth, u"202601  ");
    EXPECT_EQ(a.tradedate, QDate(2026, 2, 5));
    // The period dates come from the run, while the trade date above is the pay date.
    EXPECT_EQ(a.bpdate, QDate(2026, 1, 1));
    EXPECT_EQ(a.ewdate, QDate(2026, 1, 31));
    for (const auto &l : a.additions) {
        EXPECT_EQ(l.salesno, u"E001");
        EXPECT_EQ(l.tradedate, QDate(2026, 2, 5));
    }

    const PayRecord &b = records[1];
    EXPECT_EQ(b.salesno, u"E002");
    EXPECT_TRUE(b.additions.empty());
    EXPECT_EQ(show(b.deductions), (QStringList{u"D01:800:1:式:借支"_s}));
    // With deductions alone the amount goes below zero; it is not held at 0.
    EXPECT_EQ(b.amount, Decimal(-800));
    EXPECT_EQ(b.deptname, u"") << "a department missing from DEPT has no name";
}

TEST_P(AllowanceBatch, TwoBatchesMergePerEmployee)
{
    line("W0001", "E002", "A01", 100);
    line("W0002", "E001", "A01", 300);
    line("W0002", "E002", "D01", 40);
    // An employee unknown to SALES is still paid: 50 less the tax of 5 leaves 45, with the
    // department left blank.
    line("W0002", "E003", "A02", 50, 5);   // not in SALES: no department
    std::vector<PayRecord> records;
    ASSERT_TRUE(bring("W0001", records).ok);
    ASSERT_TRUE(bring("W0002", records).ok);
    ASSERT_EQ(records.size(), 3u);
    // E002 came with the first batch and stays first, although E001 sorts before it; employees new
    // in the second batch follow at the end.
    EXPECT_EQ(records[0].salesno, u"E002") << "the run's records keep their places";
    EXPECT_EQ(show(records[0].additions), (QStringList{u"A01:100:1:式:"_s}));
    EXPECT_EQ(show(records[0].deductions), (QStringList{u"D01:40:1:式:"_s}));
    // 100 from the first batch less 40 from the second. The totals are worked out again over the
    // merged lines.
    EXPECT_EQ(records[0].amount, Decimal(60));
    EXPECT_EQ(records[1].salesno, u"E001");
    EXPECT_EQ(records[2].salesno, u"E003");
    EXPECT_EQ(records[2].deptno, u"");
    EXPECT_EQ(records[2].amount, Decimal(45));
}

// The run window holds its records packed: the batch over them gives the
// records it gives over plain ones, and a refusal leaves them as they were.
TEST_P(AllowanceBatch, PackedRecordsComeOutAsPlainOnes)
{
    line("W0002", "E001", "A01", 300);
    line("W0002", "E002", "D01", 40);
    line("W0002", "E004", "A02", 50, 5);
    line("W0003", "E005", "A01", 70);
    // The starting records cover a repeated employee, one without lines, and one that already pays
    // two documents.
    std::vector<PayRecord> earlier(4);
    earlier[0].salesno = u"E002"_s;   // one employee's two records of earlier documents merge
    earlier[0].paid.resize(1);
    earlier[0].paid[0].docno = u"W0001"_s;
    earlier[0].paid[0].sitemno = u"A01"_s;
    earlier[0].additions.resize(1);
    earlier[0].additions[0].sitemno = u"A01"_s;
    earlier[0].additions[0].price = Decimal(100);
    earlier[1].salesno = u"E003"_s;   // no lines: left out
    earlier[2] = earlier[0];
    earlier[2].additions[0].price = Decimal(200);
    earlier[3].salesno = u"E005"_s;   // of two documents already: a third merges
    earlier[3].paid = earlier[0].paid;
    earlier[3].paid.push_back(earlier[0].paid[0]);
    earlier[3].paid[1].docno = u"W0009"_s;
    earlier[3].deductions.resize(1);
    earlier[3].deductions[0].sitemno = u"D01"_s;
    // Joins the number, paid documents, department, amounts and lines into one string, so a
    // mismatch prints whole. Fields left out here, such as dates, are not compared.
    auto summary = [](const PayRecord &r) {
        QStringList docs;
        for (const PaidLine &p : r.paid)
            docs << p.docno + u':' + p.sitemno + u':' + p.payprice.toString();
        return QStringList{r.salesno, docs.join(u','), r.deptno, r.amount.toString(), r.tamount.toString(),
                           show(r.additions).join(u','), show(r.deductions).join(u',')}
            .join(u'|');
    };
    for (const char *batch : {"W0002", "W0003"}) {
        SCOPED_TRACE(batch);
        // The batch changes its records in place, so both forms start from the same untouched
        // copy.
        std::vector<PayRecord> plain = earlier;
        PackedPayRecords packed(earlier);
        const BatchResult a = bring(batch, plain);
        const BatchResult b = buildAllowanceBatch(*db, febRun(), QString::fromLatin1(batch), BatchOptions{u"T01"_s, false, false},
                                                  packed);
        EXPECT_EQ(a.ok, b.ok);
        EXPECT_EQ(a.message, b.message);
        const std::vector<PayRecord> back = packed.unpacked();
        // Must be fatal: the loop below indexes both vectors by the size of one.
        ASSERT_EQ(back.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_EQ(summary(back[i]), summary(plain[i])) << i;
    }
    std::vector<PayRecord> plain = earlier;
    ASSERT_TRUE(bring("W0002", plain).ok);
    // Four records again, but others: the two of E002 became one, E003 dropped out, E005 stayed,
    // and E001 and E004 were added.
    ASSERT_EQ(plain.size(), 4u);
    // 100 + 200 - 40 = 260. The amounts go by price, as the old lines have quantity 0. The two A01
    // lines stay separate, both paid entries for W0001 are kept, and the blank department is not
    // filled in from SALES.
    EXPECT_EQ(summary(plain[0]), u"E002|W0001:A01:0,W0001:A01:0,W0002:D01:40||260|260|A01:100:0::,A01:200:0::|D01:40:1:式:");
    EXPECT_EQ(plain[1].salesno, u"E005");
    // A record made by the batch does get its department, D1, unlike the merged one above.
    EXPECT_EQ(summary(plain[2]), u"E001|W0002:A01:300|D1|300|300|A01:300:1:式:|");
    EXPECT_EQ(plain[3].salesno, u"E004");
    std::vector<PayRecord> third = earlier;
    ASSERT_TRUE(bring("W0003", third).ok);
    // The deduction of price 0 stays in the list and takes nothing from the 70.
    EXPECT_EQ(summary(third[1]), u"E005|W0001:A01:0,W0009:A01:0,W0003:A01:70||70|70|A01:70:1:式:|D01:0:0::")
        << "a third document merges";
}

TEST_P(AllowanceBatch, RefusalsLeaveTheRunAsItWas)
{
    line("W0001", "E001", "A01", 100);
    struct Case {
        const char *batch;
        bool calculated;
    };
    for (const Case &c : {Case{"", false}, Case{"   ", false}, Case{"W0001", true}}) {
        SCOPED_TRACE(c.batch);
        std::vector<PayRecord> records(1);
        records[0].salesno = u"E009"_s;
        // The attendance value marks the record, so a refusal that rebuilt or cleared it would be
        // noticed.
        records[0].attendance = {{u"awkday"_s, Decimal(30)}};
        const BatchResult r = bring(c.batch, records, c.calculated);
        EXPECT_FALSE(r.ok);
        // The first character of a message is its kind; the refusals here are of kind W.
        EXPECT_TRUE(r.message.startsWith(u'W')) << r.message.toStdString();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].attendanceValue(u"awkday"), Decimal(30));
    }
    // A batch with nothing of either kind gives no record and is no failure.
    line("W0003", "E001", "X01", 100);
    // X01 has the sign "*", so the batch has a line but nothing to pay. Callers must tell this
    // empty success from a refusal by ok, not by the number of records.
    std::vector<PayRecord> none;
    EXPECT_TRUE(bring("W0003", none).ok);
    EXPECT_TRUE(none.empty());
}

TEST_P(AllowanceBatch, SavedTwiceForOnePayDateLeavesOneRecordPerEmployee)
{
    line("W0001", "E001", "A01", 100, 10);
    line("W0001", "E002", "A01", 200);
    // Follows the order a save needs: build the records, look up existing pay for them, choose
    // Replace if there is some, then save with the numbers found. It returns how many existing
    // records clashed.
    auto saveBatch = [&](QDate payday) {
        std::vector<PayRecord> records;
        EXPECT_TRUE(bring("W0001", records, false, payday).ok);
        PayRunSave s;
        s.kind = RunKind::AllowanceBatch;
        s.pmonth = u"202601"_s;
        s.payday = payday;
        s.taxyear = u"2026"_s;
        s.prefix = u"A"_s;
        auto existing = existingPay(*db, records, s);
        EXPECT_TRUE(existing.has_value());
        s.choice = existing && !existing->empty() ? ExistingChoice::Replace : ExistingChoice::None;
        s.shown = numbersOf(*existing);
        const PayRunSaveResult r = savePayRun(*db, records, s);
        EXPECT_TRUE(r.ok()) << r.messageEn.toStdString();
        return existing ? int(existing->size()) : -1;
    };
    EXPECT_EQ(saveBatch(QDate(2026, 2, 5)), 0);
    EXPECT_EQ(saveBatch(QDate(2026, 2, 5)), 2) << "the same pay date clashes: the records replaced pay again";
    // The second save replaced the first one's records, otherwise there would be four.
    EXPECT_EQ(count("PAY"), 2);
    EXPECT_EQ(count("PAYITEMA"), 2);
    // The single deduction is the T01 line for E001's tax of 10.
    EXPECT_EQ(count("PAYITEMB"), 1);
    // Two records and two batch lines make 4; the tax line has no row of its own here.
    EXPECT_EQ(count("PAYDOC"), 4) << "a row of each record and of each line it pays";
    // No clash does not mean a second payment: both lines were paid by the earlier save, so this
    // one succeeds and adds nothing.
    EXPECT_EQ(saveBatch(QDate(2026, 2, 20)), 0) << "another pay date is no clash";
    EXPECT_EQ(count("PAY"), 2) << "and pays nothing again";
}

TEST_P(AllowanceBatch, IsTheRunWindowsCommand)
{
    // Registration has to come before the lookup, which otherwise has no command to return.
    registerAllowanceBatch();
    const PayRunCommand command = PayRunCommands::find(QString::fromUtf16(kAllowanceBatch));
    ASSERT_TRUE(command);
    line("W0001", "E001", "A01", 100);
    std::vector<PayRecord> records;
    // The context refers to the vector, so what the command adds is seen in records afterwards.
    PayRunContext ctx{*db, febRun(), u"W0001"_s, records};
    EXPECT_TRUE(command(ctx).ok);
    EXPECT_EQ(records.size(), 1u);
    // The same context is refused once the run counts as calculated, as in a direct call.
    ctx.calculated = true;
    EXPECT_FALSE(command(ctx).ok);
}

QEVRA_BOTH_BACKENDS(AllowanceBatch);

} // namespace
} // namespace qevra::payroll
