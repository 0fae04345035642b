// Packed pay records read back as they went in: every field, null and empty
// texts apart, invalid dates and numbers, scales, wide numbers, texts beyond
// Latin-1, lines whose header fields differ from their record's, the line
// counts alone; records changed in place and removed, their row ids set
// alone.
#include "payroll/packedpay.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace qevra::payroll {
namespace {

// Equal texts, and both null or neither.
void expectText(const QString &a, const QString &b, const char *what)
{
    // QString treats a null text and an empty one as equal, so the first check alone would accept
    // an empty text that came back null. The second check keeps the two apart.
    EXPECT_EQ(a, b) << what;
    EXPECT_EQ(a.isNull(), b.isNull()) << what << " null";
}

// Validity is compared first, and the digits only when both sides are valid, so two invalid
// numbers count as equal whatever they hold inside. Units and scale are checked one by one because
// a zero with no decimals and a zero with two have the same units and differ only in scale.
void expectNumber(const Decimal &a, const Decimal &b, const char *what)
{
    EXPECT_EQ(a.isValid(), b.isValid()) << what;
    if (a.isValid() && b.isValid()) {
        // The units can be wider than 64 bits, so they are compared as a plain condition and the
        // message prints both numbers as text.
        EXPECT_TRUE(a.units() == b.units()) << what << ": " << a.toString().toStdString() << " vs " << b.toString().toStdString();
        EXPECT_EQ(a.scale(), b.scale()) << what;
    }
}

// The line's own header fields are compared as well as its item fields. A line may carry a number,
// month or date other than its record's, and it must not come back with the record's values filled
// in.
void expectLine(const PayRecordLine &a, const PayRecordLine &b)
{
    expectText(a.sitemno, b.sitemno, "sitemno");
    expectText(a.unit, b.unit, "unit");
    expectText(a.remark, b.remark, "remark");
    expectText(a.tradeno, b.tradeno, "line tradeno");
    expectText(a.salesno, b.salesno, "line salesno");
    expectText(a.pmonth, b.pmonth, "line pmonth");
    expectText(a.taxyear, b.taxyear, "line taxyear");
    expectNumber(a.price, b.price, "price");
    expectNumber(a.saleprice, b.saleprice, "saleprice");
    expectNumber(a.tradeqty, b.tradeqty, "tradeqty");
    EXPECT_EQ(a.bonusmark, b.bonusmark);
    EXPECT_EQ(a.bossadd, b.bossadd);
    EXPECT_EQ(a.tradedate, b.tradedate);
    EXPECT_EQ(a.recno, b.recno);
}

// Compares two whole records group by group. A field added to PayRecord has to be added to the
// matching table here, or its loss in packing passes unnoticed. A failed size check leaves this
// helper only, so the calling test goes on after it.
void expectRecord(const PayRecord &a, const PayRecord &b)
{
    // The tables hold pointers into both records, so nothing is copied, and a name that the
    // failure message can give.
    const std::vector<std::tuple<const QString *, const QString *, const char *>> texts{
        {&a.tradeno, &b.tradeno, "tradeno"},    {&a.salesno, &b.salesno, "salesno"},    {&a.deptno, &b.deptno, "deptno"},
        {&a.deptname, &b.deptname, "deptname"}, {&a.pmonth, &b.pmonth, "pmonth"},       {&a.taxyear, &b.taxyear, "taxyear"},
        {&a.other1, &b.other1, "other1"},       {&a.other2, &b.other2, "other2"},       {&a.lmonth[0], &b.lmonth[0], "lmonth1"}, {&a.lmonth[1], &b.lmonth[1], "lmonth2"},
        {&a.lmonth[2], &b.lmonth[2], "lmonth3"}, {&a.addfmt, &b.addfmt, "addfmt"}};
    for (const auto &[x, y, what] : texts)
        expectText(*x, *y, what);
    EXPECT_EQ(a.paytype, b.paytype);
    const std::vector<std::pair<const QDate *, const QDate *>> dates{
        {&a.tradedate, &b.tradedate}, {&a.bpdate, &b.bpdate}, {&a.epdate, &b.epdate},
        {&a.bwdate, &b.bwdate},       {&a.ewdate, &b.ewdate}, {&a.benddate, &b.benddate}};
    for (const auto &[x, y] : dates) {
        EXPECT_EQ(*x, *y);
        EXPECT_EQ(x->isValid(), y->isValid());
    }
    const std::vector<std::tuple<const Decimal *, const Decimal *, const char *>> numbers{
        {&a.amounta, &b.amounta, "amounta"},       {&a.amountb, &b.amountb, "amountb"},   {&a.amount, &b.amount, "amount"},
        {&a.tax, &b.tax, "tax"},                   {&a.tamount, &b.tamount, "tamount"},   {&a.taxamt, &b.taxamt, "taxamt"},
        {&a.bbonus, &b.bbonus, "bbonus"},          {&a.nbonus, &b.nbonus, "nbonus"},      {&a.tnbonus, &b.tnbonus, "tnbonus"},
        {&a.totbonus, &b.totbonus, "totbonus"},    {&a.insuamo, &b.insuamo, "insuamo"},   {&a.baddhifee, &b.baddhifee, "baddhifee"},
        {&a.addhifee, &b.addhifee, "addhifee"},    {&a.bassamo, &b.bassamo, "bassamo"}};
    for (const auto &[x, y, what] : numbers)
        expectNumber(*x, *y, what);
    // The sizes must agree before the loop, since both lists are read by one index. Pairs are
    // matched by position, so a changed order of attendance fields fails too.
    ASSERT_EQ(a.attendance.size(), b.attendance.size());
    for (size_t i = 0; i < a.attendance.size(); ++i) {
        expectText(a.attendance[i].first, b.attendance[i].first, "attendance field");
        expectNumber(a.attendance[i].second, b.attendance[i].second, "attendance value");
    }
    EXPECT_EQ(a.recno, b.recno);
    ASSERT_EQ(a.paid.size(), b.paid.size());
    for (size_t i = 0; i < a.paid.size(); ++i) {
        const PaidLine &x = a.paid[i], &y = b.paid[i];
        expectText(x.docno, y.docno, "paid docno");
        expectText(x.sitemno, y.sitemno, "paid sitemno");
        expectText(x.addfmt, y.addfmt, "paid addfmt");
        EXPECT_EQ(x.premium, y.premium);
        EXPECT_EQ(x.datadate, y.datadate);
        EXPECT_EQ(x.benddate, y.benddate);
        for (auto [m, n] : {std::pair{&x.payprice, &y.payprice}, std::pair{&x.bbonus, &y.bbonus}, std::pair{&x.nbonus, &y.nbonus},
                            std::pair{&x.tnbonus, &y.tnbonus}, std::pair{&x.totbonus, &y.totbonus}, std::pair{&x.insuamo, &y.insuamo},
                            std::pair{&x.baddhifee, &y.baddhifee}, std::pair{&x.addhifee, &y.addhifee}})
            expectNumber(*m, *n, "paid number");
    }
    // Additions and deductions go through the same check, and the index in the trace tells which
    // line failed, as expectLine names just the field.
    for (const bool additions : {true, false}) {
        const auto &x = additions ? a.additions : a.deductions;
        const auto &y = additions ? b.additions : b.deductions;
        ASSERT_EQ(x.size(), y.size());
        for (size_t i = 0; i < x.size(); ++i) {
            SCOPED_TRACE(i);
            expectLine(x[i], y[i]);
        }
    }
}

// Makes a line of quantity 1 whose unit amount equals its price. It sets no header fields, so a
// test that needs them must fill them in itself.
PayRecordLine line(const char *code, Decimal price)
{
    PayRecordLine l;
    l.sitemno = QString::fromLatin1(code);
    l.price = price;
    l.saleprice = price;
    l.tradeqty = Decimal(1);
    return l;
}

// A numbered record with every field set, and lines of every shape.
PayRecord full()
{
    PayRecord r;
    r.salesno = u"E00001"_s;
    r.deptno = u"D1"_s;
    r.deptname = u"業務部"_s;
    r.pmonth = u"202601  "_s;
    r.taxyear = u"2026"_s;
    r.other1 = u""_s;   // empty, not null
    r.other2 = u"W0002"_s;
    r.lmonth[0] = u"202512  "_s;
    r.addfmt = u"62"_s;
    r.paytype = 2;
    r.tradedate = QDate(2026, 2, 5);
    r.bpdate = QDate(2026, 1, 1);
    r.epdate = QDate(2026, 1, 31);
    // One date before 1900 and one in 2100 widen the range to be packed. ewdate is never set, so
    // an invalid date sits in the same record as valid ones.
    r.bwdate = QDate(1899, 12, 31);
    r.benddate = QDate(2100, 1, 1);
    r.attendance = {{u"awkday"_s, Decimal::fromString(u"21.5")}, {u"aot1h"_s, Decimal(0)}, {u"latert"_s, Decimal(-3)}};
    // The third price has 2 to the power of 100 as its units, which takes 101 bits, so storage of
    // 64 bits would lose it. bbonus below does the same for a negative number with 18 decimals.
    r.additions = {line("A01", Decimal(45000)), line("A02", Decimal::fromString(u"1234.567")),
                   line("A03", Decimal::fromUnits(__int128(1) << 100, 4))};
    r.additions[1].unit = u"時"_s;
    r.additions[1].remark = u"加班 1/5 ~ 1/9"_s;
    r.additions[2].tradeqty = Decimal::fromString(u"0.00");
    r.deductions = {line("D01", Decimal(-120)), line("D02", Decimal::invalid())};
    r.deductions[0].bonusmark = 1;
    r.deductions[1].bossadd = 1;
    r.tax = Decimal(800);
    r.taxamt = Decimal::invalid();
    r.bbonus = Decimal::fromUnits(-(__int128(1) << 90), 18);
    r.insuamo = Decimal::fromString(u"0.05");
    // The record is settled and numbered before the deduction lines are altered below. Whatever
    // these two calls do to the lines, they cannot undo the differing number, month and date given
    // afterwards.
    r.settle();
    r.setNumber(u"P00001"_s);
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so a row id cut to 32 bits
    // would show.
    r.recno = 4'000'000'000LL;
    for (size_t i = 0; i < r.additions.size(); ++i)
        r.additions[i].recno = qint64(i) + 1;
    // Lines as a batch may hold them: one of another number and month, one unstamped.
    r.deductions[0].tradeno = u"P00009"_s;
    r.deductions[0].pmonth = u"202512  "_s;
    r.deductions[0].tradedate = QDate();
    r.deductions[1] = PayRecordLine{};
    r.deductions[1].sitemno = u"D02"_s;
    // Document lines it pays, one with the premium its document computed.
    PaidLine plain;
    plain.docno = u"W0001"_s;
    plain.sitemno = u"A02"_s;
    plain.payprice = Decimal(700);
    plain.datadate = QDate(2026, 1, 15);
    // Starting from a copy leaves the item code and the data date the same in both paid lines. The
    // premium amounts are set on this one alone, with nbonus invalid among valid neighbours.
    PaidLine bonus = plain;
    bonus.docno = u"W0002"_s;
    bonus.payprice = Decimal(200000);
    bonus.premium = true;
    bonus.addfmt = u"62"_s;
    bonus.bbonus = Decimal(0);
    bonus.tnbonus = Decimal(200000);
    bonus.totbonus = Decimal(200000);
    bonus.insuamo = Decimal(42000);
    bonus.baddhifee = Decimal(32000);
    bonus.addhifee = Decimal(675);
    bonus.nbonus = Decimal::invalid();
    bonus.benddate = QDate(2026, 1, 31);
    r.paid = {plain, bonus};
    return r;
}

// Three very different records are packed into one container: a full one, one left at its
// defaults, and one with 200 additions. Data of one running into the next would show when they are
// read back by index.
TEST(PackedPayRecords, EveryFieldReadsBackAsItWent)
{
    PayRecord empty;   // all null, invalid dates, zero numbers, no lines
    PayRecord wide = full();
    wide.salesno = u"員工甲"_s;
    // full() has three additions. resize keeps them and appends 197 copies of the A99 line, so the
    // long record mixes varied lines with repeated ones.
    wide.additions.resize(200, line("A99", Decimal(7)));
    const std::vector<PayRecord> records{full(), empty, wide};
    PackedPayRecords packed(records);
    ASSERT_EQ(packed.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        expectRecord(packed.at(i), records[i]);
        expectText(packed.salesno(i), records[i].salesno, "salesno alone");
        // Additions come first in the pair. The expected counts are 3 and 2, then 0 and 0, then
        // 200 and 2.
        EXPECT_EQ(packed.lineCounts(i), std::make_pair(records[i].additions.size(), records[i].deductions.size()));
    }
    // The list already holds aot1h, so record 0 adds just awkday and latert, and the empty record
    // adds nothing. Names already present must be neither repeated nor moved.
    QStringList fields{u"aot1h"_s};
    packed.addAttendanceFields(0, fields);
    packed.addAttendanceFields(1, fields);
    EXPECT_EQ(fields, (QStringList{u"aot1h"_s, u"awkday"_s, u"latert"_s}));
    const std::vector<PayRecord> back = packed.unpacked();
    ASSERT_EQ(back.size(), records.size());
    expectRecord(back[2], records[2]);
}

TEST(PackedPayRecords, RecordsChangedAndRemovedInPlace)
{
    PackedPayRecords packed;
    for (int i = 0; i < 5; ++i) {
        PayRecord r = full();
        r.salesno = QStringLiteral("E%1").arg(i);
        packed.push_back(r);
    }
    // at() gives a record of its own to edit, and the container changes only when set() puts it
    // back.
    PayRecord changed = packed.at(3);
    changed.deductions.clear();
    changed.additions[0].sitemno = u"A77"_s;   // a code the table did not hold yet
    changed.setNumber(u"P12345"_s);
    packed.set(3, changed);
    // The indexes mean positions before the call. Taking out 0 and 2 removes E0 and E2 and leaves
    // E1, E3 and E4, so the changed record moves from position 3 to 1.
    packed.erase({0, 2});
    ASSERT_EQ(packed.size(), 3u);
    EXPECT_EQ(packed.lineCounts(1), std::make_pair(changed.additions.size(), size_t(0)));
    EXPECT_EQ(packed.salesno(0), u"E1");
    EXPECT_EQ(packed.salesno(2), u"E4");
    expectRecord(packed.at(1), changed);
    // Row ids set alone, the rest of the record as it was; ids far apart and
    // going down pack too.
    const std::vector<qint64> a{9, 10, 11};
    // The ids are given as the record's own, then one per addition, then one per deduction. The
    // last list is empty because this record has lost its deductions.
    packed.setIds(1, 8, a, {});
    PayRecord withIds = changed;
    withIds.recno = 8;
    for (size_t i = 0; i < a.size(); ++i)
        withIds.additions[i].recno = a[i];
    expectRecord(packed.at(1), withIds);
    changed.deductions = {line("D01", Decimal(1)), line("D02", Decimal(2))};
    packed.set(1, changed);
    // The block is packed here but placed only after another record's ids have been changed, so it
    // has to stay usable across that change.
    PackedPayRecords::Block block = packed.packBeside(full());
    // The first id needs more than 32 bits and the second is smaller than the first, which covers
    // both a wide value and a negative step between neighbours.
    const std::vector<qint64> b{5'000'000'000LL, 1};
    packed.setIds(1, 3, a, b);
    EXPECT_EQ(packed.at(1).deductions.at(0).recno, 5'000'000'000LL);
    EXPECT_EQ(packed.at(1).deductions.at(1).recno, 1);
    EXPECT_EQ(packed.at(1).additions.at(2).recno, 11);
    EXPECT_EQ(packed.at(1).recno, 3);
    // Placing the block replaces the record of E4 at position 2, so the employee number read there
    // afterwards is E00001, the one from full().
    packed.place(2, std::move(block));
    withIds = full();
    const std::vector<qint64> none{0, 0};
    // full() sets no row ids on its deductions, so the two zeros are expected to match what those
    // lines hold by default.
    packed.setIds(2, 0, a, none);
    for (size_t i = 0; i < a.size(); ++i)
        withIds.additions[i].recno = a[i];
    withIds.recno = 0;
    expectRecord(packed.at(2), withIds);
    EXPECT_EQ(packed.salesno(2), u"E00001");
    // A cleared container must take records again, with nothing left over from those it held
    // before.
    packed.clear();
    EXPECT_TRUE(packed.empty());
    packed.push_back(full());
    expectRecord(packed.at(0), full());
}

} // namespace
} // namespace qevra::payroll
