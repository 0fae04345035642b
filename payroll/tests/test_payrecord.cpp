// The pay record rules over a record open as the pay window holds it (pay_v
// with one record, payitema_v, payitemb_v) on both back ends: the
// recalculation in run type 2 and its identity with the run, the copy, the
// hidden tax recompute and the supplementary premium of one record.
#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "insurance/premiumrules.h"
#include "insurance/premiumsettings.h"
#include "payroll/payedit.h"
#include "payroll/payengine.h"
#include "payroll/payrecalc.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "testsupport/uifixture.h"
#include "ui/recordset.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qevra::payroll {
namespace {

using ui::test::UiEnv;

// The two overloads let the rows be written with plain numbers. The text form takes fractions such
// as 0.05 without passing through a double, and a literal 0 picks the int form because that is the
// exact match.
QVariant n(int v) { return QVariant::fromValue(Decimal(v)); }
QVariant n(const char *v) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(v))); }
Decimal d(const QVariant &v) { return Decimal::fromVariant(v); }
// A box's text as shown: its kind letter in capitals ("w..." shows as "W...").
QString shownAs(const char16_t *text)
{
    QString t = QString::fromUtf16(text);
    // Only the first character changes, so a message already written with a capital, like the S
    // one below, passes through as it is.
    t[0] = t[0].toUpper();
    return t;
}

// Fixture that holds one pay record the way the window does. A test stores rows with stored(),
// loads them with open(), then runs a rule on the cursors h(), a() and b(): the header, the
// additions and the deductions. Expected boxes are answered in advance through ui->boxes.
class PayRecordRules : public ui::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The base setup can leave db empty; nothing below may then run. TearDown copes with this,
        // because resetting an empty pointer does nothing.
        if (!db)
            return;
        tables({"PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SALES", "SAITEM", "DEPT", "SITEM", "STERM", "WKPAY", "WKPITEM",
                "SALBK", "SABKITEM", "QTY", "QTITEM", "WKDITEM", "HOLIDAY", "LABOR", "HEALTH", "RETLAB", "TAX"});
        views({"PAY_V", "PAYITEMA_V", "PAYITEMB_V"});
        ui = std::make_unique<UiEnv>();
        settings.nMd = Decimal(30);
        settings.nDh = Decimal(8);
        settings.cBasep[0] = u"A01"_s;
        // The item type decides the side: items with + end up among the additions and items with -
        // among the deductions, whatever letter the code starts with.
        for (const char *a : {"A01", "A02", "A50", "B01"})
            item(a, "+");
        for (const char *b : {"D01", "D50", "H01", "T01"})
            item(b, "-");
        // The pay period and the work period are both January 2026, in the order bdayno, edayno,
        // bwkday, ewkday.
        periods = {QDate(2026, 1, 1), QDate(2026, 1, 31), QDate(2026, 1, 1), QDate(2026, 1, 31)};
        // The premium settings.
        setNmark(ui->env, u"7", 85, u"1");
        // The blanks fill each field up to the start of the next: ten characters from 86 reach 96,
        // ten from there reach 106, six reach 112 and six more reach 118. A shorter text would
        // leave old characters behind.
        setNmark(ui->env, u"7", 86, u"0         ");
        setNmark(ui->env, u"7", 96, u"10000000  ");
        // This is the rate in percent and the next line the multiple of the insured amount. For
        // 30000 insured the threshold is 4 x 30000 = 120000, and an excess of 30000 costs 30000 x
        // 2.11% = 633.
        setNmark(ui->env, u"7", 106, u"2.11  ");
        setNmark(ui->env, u"7", 112, u"4.00  ");
        setNmark(ui->env, u"7", 118, u"0");
        setNmark(ui->env, u"7", 119, u"0");
        setNmark(ui->env, u"7", 130, u"H01   ");
        setNmark(ui->env, u"7", 184, u"29500     ");
    }
    void TearDown() override
    {
        // The reverse order of creation: the record set works on the session, and the session on
        // the database.
        records.reset();
        session.reset();
        ui.reset();
        StoreTest::TearDown();
    }
    void item(const char *code, const char *type)
    {
        insert("SITEM", {{"sitemno", code}, {"itemname", QStringLiteral("項目") + QString::fromLatin1(code)}, {"itemtype", type}});
    }
    // A stored record with its lines: {code, amount} each.
    void stored(const char *tradeno, const char *salesno, std::initializer_list<std::pair<const char *, int>> adds,
                std::initializer_list<std::pair<const char *, int>> deds, QVariantMap fields = {})
    {
        // The number and employee given as arguments replace any in fields. The totals are not
        // worked out from the lines, so a test that needs them must pass them itself.
        fields.insert(u"tradeno"_s, QString::fromLatin1(tradeno));
        fields.insert(u"salesno"_s, QString::fromLatin1(salesno));
        if (!fields.contains(u"tradedate"_s))
            fields.insert(u"tradedate"_s, QDate(2026, 2, 5));
        insert("PAY", fields);
        // Each line repeats the number, employee and pay date of its header, so the record set can
        // find it by tradeno.
        for (auto [code, amount] : adds)
            insert("PAYITEMA", {{"tradeno", tradeno}, {"salesno", salesno}, {"sitemno", code}, {"price", n(amount)},
                                {"tradedate", fields.value(u"tradedate"_s)}});
        for (auto [code, amount] : deds)
            insert("PAYITEMB", {{"tradeno", tradeno}, {"salesno", salesno}, {"sitemno", code}, {"price", n(amount)},
                                {"tradedate", fields.value(u"tradedate"_s)}});
    }
    // The record as the window holds it.
    void open(const char *tradeno)
    {
        // The old record set refers to the old session and must go before the session is replaced.
        // Opening again also drops changes made only in the cursors and reads the stored rows.
        records.reset();
        session = std::make_unique<db::DataSession>(*db);
        ui::RecordSetSpec spec{u"pay_v"_s, u"tradeno"_s, {u"payitema_v"_s, u"payitemb_v"_s}, true, true, {}};
        spec.pkeyed = true;
        records = std::make_unique<ui::RecordSet>(*session, spec);
        // The order matters: the lines are fetched for the key just loaded. A failing ASSERT here
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(records->open());
        ASSERT_TRUE(records->loadKey(QString::fromLatin1(tradeno)));
        ASSERT_TRUE(records->requeryItems());
    }
    // These three dereference the open record set, so open() must have succeeded first. The item
    // numbers follow the order of the aliases in the spec.
    db::Cursor &h() { return *records->main(); }
    db::Cursor &a() { return *records->item(0); }
    db::Cursor &b() { return *records->item(1); }
    // The date is fixed so that results do not depend on the clock, and it equals run.today in the
    // comparison with the run.
    RecalcOutcome recalc() { return recalculateRecord(*db, settings, periods, h(), a(), b(), nullptr, QDate(2026, 6, 30)); }
    // "code:amount" of the visible lines in order.
    static QStringList lines(const db::Cursor &c)
    {
        QStringList out;
        for (int i = 0; i < c.rowCount(); ++i) {
            // rowIndex turns a visible position into a stored row, so the lines are read without
            // moving the cursor's current row.
            const QList<QVariant> &v = c.rows()[size_t(c.rowIndex(i))].values;
            out << v.value(c.columnIndex(u"sitemno")).toString().trimmed() + u':'
                       + d(v.value(c.columnIndex(u"price"))).toString(0);
        }
        return out;
    }
    // Reads the header's current row, so it shows what a rule has just written even if nothing was
    // saved.
    Decimal field(const char16_t *name) { return d(h().value(name)); }
    // The boxes shown, each with its kind letter.
    QStringList said() const { return ui->boxes.said(); }

    std::unique_ptr<UiEnv> ui;
    std::unique_ptr<db::DataSession> session;
    std::unique_ptr<ui::RecordSet> records;
    PaySettings settings;
    RecalcPeriods periods;
};

// ------------------------------------------------------------------ recalculation

TEST_P(PayRecordRules, RecalculationRefusalsLeaveTheRecordAsItWas)
{
    insert("SALES", {{"salesno", "E4"}, {"salarytype", n(1)}, {"paytype", n(4)}});
    // The leave from 16 January to 1 March overlaps the January period, which is what makes EL a
    // case for refusal.
    insert("SALES", {{"salesno", "EL"}, {"salarytype", n(1)}, {"npaytype", true}, {"npbdate", QDate(2026, 1, 16)},
                     {"npedate", QDate(2026, 3, 1)}});
    insert("SAITEM", {{"salesno", "EL"}, {"sitemno", "A01"}, {"payprice", n(30000)}});
    // B01 is marked as having a formula, but the formula is blank. EF has B01 as a standing item,
    // so the gap shows up only during the calculation.
    insert("STERM", {{"sitemno", "B01"}, {"setupmk", true}, {"setupi", ""}});
    insert("SALES", {{"salesno", "EF"}, {"salarytype", n(1)}});
    insert("SAITEM", {{"salesno", "EF"}, {"sitemno", "A01"}, {"payprice", n(30000)}});
    insert("SAITEM", {{"salesno", "EF"}, {"sitemno", "B01"}, {"payprice", n(0)}});
    // EF's attendance gives 2 where the stored record has 9. If the header were written before the
    // late refusal, the check on sday would notice.
    insert("WKDITEM", {{"salesno", "EF"}, {"tradedate", QDate(2026, 1, 5)}, {"workday", n(1)}, {"sday", n(2)}});
    const struct {
        const char *employee;
        bool partialMonth;
        const char16_t *message;
    } cases[] = {
        {"E4", false, u"s此員工基本資料之發薪方式為[不計薪],請查明更改後再計算"},
        {"EL", false, u"s此員工基本資料為[留職停薪],請查明更改後再計算"},
        {"  ", false, u"w請輸入員工代號"},
        {"NOBODY", false, u"w員工基本資料,無此員工代號"},
        {"EF", false, u"S科目代號:B01公式欄未輸入資料"},   // a blank formula, after "Yes" to the question
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.employee);
        // All cases reuse the number P1, so the tables are emptied before each one.
        db->exec(u"DELETE FROM \"PAY\""_s);
        db->exec(u"DELETE FROM \"PAYITEMA\""_s);
        db->exec(u"DELETE FROM \"PAYITEMB\""_s);
        stored("P1", c.employee, {{"A01", 100}}, {{"D01", 10}},
               {{"amounta", n(100)}, {"amountb", n(10)}, {"amount", n(90)}, {"tamount", n(90)}, {"sday", n(9)}});
        open("P1");
        settings.partialMonth = c.partialMonth;
        // Clearing first makes sure the last message belongs to this case. The last one is
        // compared because EF is asked the question before it is refused.
        ui->boxes.clear();
        ui->boxes.answer(button::Yes);
        EXPECT_EQ(recalc(), RecalcOutcome::Refused);
        ASSERT_FALSE(said().isEmpty());
        EXPECT_EQ(said().last(), shownAs(c.message));
        EXPECT_EQ(lines(a()), QStringList{u"A01:100"_s});
        EXPECT_EQ(lines(b()), QStringList{u"D01:10"_s});
        EXPECT_EQ(field(u"amounta"), Decimal(100));
        EXPECT_EQ(field(u"tamount"), Decimal(90));
        EXPECT_EQ(field(u"sday"), Decimal(9));
        // The stored record has no period, so a valid date here would mean that part of the new
        // header had been written.
        EXPECT_FALSE(h().value(u"bpdate").toDate().isValid());
    }
    // The unpaid-leave refusal comes only while partial-month pay is typed by hand.
    db->exec(u"UPDATE \"PAY\" SET salesno = 'EL'"_s);
    // What is left is the record of the last case, EF, now given to EL. Its header and lines serve
    // again without a new insert.
    open("P1");
    settings.partialMonth = true;
    ui->boxes.answer(button::Yes);
    EXPECT_EQ(recalc(), RecalcOutcome::Done);
    ASSERT_EQ(lines(a()).size(), 1);
    // Only the code is compared; the amount for the partial month is not part of this test.
    EXPECT_TRUE(lines(a())[0].startsWith(u"A01:"));
}

TEST_P(PayRecordRules, ExistingLinesQuestionZeroLinesAndOldScheme)
{
    settings.keepZeroRows = true;
    settings.cRetlano = u"D50"_s;
    settings.nRetrate = Decimal(6);
    insert("SALES", {{"salesno", "E1"}, {"salarytype", n(1)}, {"oldmk", n(1)}, {"retlabor", n(30000)}});
    insert("SAITEM", {{"salesno", "E1"}, {"sitemno", "A01"}, {"payprice", n(30000)}});
    // A price of 0 yields the zero line that must be missing after the rebuild, even though
    // keepZeroRows is set.
    insert("SAITEM", {{"salesno", "E1"}, {"sitemno", "A02"}, {"payprice", n(0)}});
    insert("SAITEM", {{"salesno", "E1"}, {"sitemno", "D01"}, {"payprice", n(700)}});
    // D50 is the code in cRetlano. The employee has oldmk 1, and the rebuilt deductions must not
    // contain it even though retlabor is 30000 and the rate 6.
    insert("SAITEM", {{"salesno", "E1"}, {"sitemno", "D50"}, {"payprice", n(0)}});
    insert("WKDITEM", {{"salesno", "E1"}, {"tradedate", QDate(2026, 1, 5)}, {"workday", n(1)}, {"sday", n(2)},
                       {"ot1h", n(3)}});
    // A99 and D99 are not standing items of E1, so it is plain afterwards whether the old lines
    // stayed or were rebuilt. RD is likewise found nowhere in the employee's row.
    stored("P1", "E1", {{"A99", 1}}, {{"D99", 2}},
           {{"amounta", n(1)}, {"amountb", n(2)}, {"amount", n(-1)}, {"tamount", n(-1)}, {"deptno", "RD"}});
    insert("SITEM", {{"sitemno", "A99"}, {"itemtype", "+"}});

    // No: the attendance and the periods are the new ones, the lines and totals stay.
    open("P1");
    ui->boxes.answer(button::No);
    // No protects the lines, not the whole record: the attendance and period dates are already the
    // new ones, while the total of -1 no longer has anything to do with them.
    EXPECT_EQ(recalc(), RecalcOutcome::HeaderOnly);
    EXPECT_EQ(said().last(), u"Y此員工薪資已有資料,是否刪除重新抓入"_s);
    EXPECT_EQ(field(u"sday"), Decimal(2));
    EXPECT_EQ(field(u"ot1h"), Decimal(3));
    EXPECT_EQ(h().value(u"bpdate").toDate(), QDate(2026, 1, 1));
    EXPECT_EQ(h().value(u"ewdate").toDate(), QDate(2026, 1, 31));
    EXPECT_EQ(lines(a()), QStringList{u"A99:1"_s});
    EXPECT_EQ(lines(b()), QStringList{u"D99:2"_s});
    EXPECT_EQ(field(u"tamount"), Decimal(-1));

    // Yes: lines rebuilt; the zero line goes although 9 keeps zero rows, and
    // the old-scheme pension line goes too; the record keeps its department.
    ui->boxes.answer(button::Yes);
    // This works on the same open cursors, where A99 is still present, so the question comes
    // again. The new total is 30000 - 700 = 29300.
    EXPECT_EQ(recalc(), RecalcOutcome::Done);
    EXPECT_EQ(lines(a()), QStringList{u"A01:30000"_s});
    EXPECT_EQ(lines(b()), QStringList{u"D01:700"_s});
    EXPECT_EQ(field(u"amounta"), Decimal(30000));
    EXPECT_EQ(field(u"amountb"), Decimal(700));
    EXPECT_EQ(field(u"tamount"), Decimal(29300));
    EXPECT_EQ(h().text(u"deptno").trimmed(), u"RD");

    // Only deduction lines: no question, they are replaced.
    db->exec(u"DELETE FROM \"PAYITEMA\""_s);
    open("P1");
    ui->boxes.clear();
    EXPECT_EQ(recalc(), RecalcOutcome::Done);
    EXPECT_TRUE(ui->messages().isEmpty()) << ui->messages().join(u'|').toStdString();
    EXPECT_EQ(lines(b()), QStringList{u"D01:700"_s});
}

// The run's records and the recalculation of each of them, line for line.
TEST_P(PayRecordRules, RecalculationEqualsTheRunForAHundredEmployees)
{
    settings.workingDaysLessLeave = true;   // custom leave is subtracted by both
    // The month has 22 working days, the figure from which custom leave is subtracted in the last
    // check.
    insert("HOLIDAY", {{"hmonth", "202601"}, {"hwkday", n(22)}});
    // The formula gives 250 * 2 = 500, and the rate of 0.05 makes 25 of tax, as checked for the
    // first record.
    insert("STERM", {{"sitemno", "B01"}, {"setupmk", true}, {"setupi", "250 * 2"}, {"taxmark", true}, {"taxrate", n("0.05")}});
    insert("STERM", {{"sitemno", "A02"}, {"setupmk", true}, {"setupi", "_G * 200"}});
    // The different divisors spread the special cases: D01 for every second employee, B01 for
    // every fifth, sday for every seventh and ud1day for every sixth. E000 meets all of these,
    // while E001 has just the standing items A01 and A02.
    for (int i = 0; i < 100; ++i) {
        const QString no = QStringLiteral("E%1").arg(i, 3, 10, QChar(u'0'));
        insert("SALES", {{"salesno", no}, {"salarytype", n(1)}, {"salaryb", n(20000 + 137 * i)},
                         {"deptno", QStringLiteral("D%1").arg(i % 3)}, {"startdate", QDate(2020, 1, 1)}});
        insert("SAITEM", {{"salesno", no}, {"sitemno", "A01"}, {"payprice", n(20000 + 137 * i)}});
        insert("SAITEM", {{"salesno", no}, {"sitemno", "A02"}, {"payprice", n(0)}});
        if (i % 2 == 0)
            insert("SAITEM", {{"salesno", no}, {"sitemno", "D01"}, {"payprice", n(100 + i)}});
        if (i % 5 == 0)
            insert("SAITEM", {{"salesno", no}, {"sitemno", "B01"}, {"payprice", n(500)}});
        // The five days have the extras on separate dates: ot1h on the 5th, sday on the 6th and
        // ud1day on the 7th, so no row mixes two of them.
        for (int day = 5; day <= 9; ++day)
            insert("WKDITEM", {{"salesno", no}, {"tradedate", QDate(2026, 1, day)}, {"workday", n(1)},
                               {"ot1h", n(day == 5 ? i % 4 : 0)}, {"sday", n(day == 6 && i % 7 == 0 ? 1 : 0)},
                               {"ud1day", n(day == 7 && i % 6 == 0 ? 1 : 0)}});
    }
    // The run gets the same periods and the same today as recalc(); with any other value the two
    // results would not be comparable.
    RunValues run;
    run.bdayno = periods.bdayno;
    run.edayno = periods.edayno;
    run.bwkday = periods.bwkday;
    run.ewkday = periods.ewkday;
    run.payday = QDate(2026, 2, 5);
    run.pmonth = u"202601"_s;
    run.taxyear = u"2026"_s;
    run.today = QDate(2026, 6, 30);
    QString err;
    auto in = PayInputs::load(*db, run, settings, &err);
    ASSERT_TRUE(in) << err.toStdString();
    PayEngine engine(*in, settings, run, nullptr, db);
    RunReport report = engine.run();
    ASSERT_FALSE(report.stopped) << report.message.toStdString();
    {
        QStringList got;
        for (const PayRecord &r : report.records)
            got << r.salesno + u':' + r.tamount.toString(0);
        ASSERT_EQ(report.records.size(), 100u) << got.join(u' ').toStdString();
    }
    // The records need numbers before they are written, since the loop below loads each one by its
    // tradeno. They run from P00001 to P00100.
    for (size_t i = 0; i < report.records.size(); ++i)
        report.records[i].setNumber(QStringLiteral("P%1").arg(i + 1, 5, 10, QChar(u'0')));
    ASSERT_TRUE(writePayRecords(*db, report.records, &err)) << err.toStdString();

    // Turns the lines in the cursor into texts of six fields. It must keep the same fields, order
    // and decimals as expected(), which does this for the lines the run holds in memory.
    auto shown = [](const db::Cursor &c) {
        QStringList out;
        for (int i = 0; i < c.rowCount(); ++i) {
            const QList<QVariant> &v = c.rows()[size_t(c.rowIndex(i))].values;
            auto f = [&](const char16_t *name) { return v.value(c.columnIndex(name)); };
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(f(u"sitemno").toString().trimmed(), d(f(u"price")).toString(0), d(f(u"saleprice")).toString(4),
                            d(f(u"tradeqty")).toString(4), f(u"unit").toString().trimmed(), f(u"remark").toString().trimmed());
        }
        return out;
    };
    auto expected = [](const std::vector<PayRecordLine> &ls) {
        QStringList out;
        for (const PayRecordLine &l : ls)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(l.sitemno.trimmed(), l.price.toString(0), l.saleprice.toString(4), l.tradeqty.toString(4),
                     l.unit.trimmed(), l.remark.trimmed());
        return out;
    };
    int differences = 0;
    for (const PayRecord &r : report.records) {
        SCOPED_TRACE(r.salesno.toStdString());
        // The temporary byte array lives until the call has returned, so passing its pointer is
        // valid.
        open(r.tradeno.toLatin1().constData());
        // The written records already have additions, so the recalculation asks before it replaces
        // them.
        ui->boxes.answer(button::Yes);
        ASSERT_EQ(recalc(), RecalcOutcome::Done) << ui->messages().join(u'|').toStdString();
        if (shown(a()) != expected(r.additions) || shown(b()) != expected(r.deductions))
            ++differences;
        EXPECT_EQ(shown(a()), expected(r.additions));
        EXPECT_EQ(shown(b()), expected(r.deductions));
        const std::pair<const char16_t *, Decimal> totals[] = {{u"amounta", r.amounta}, {u"amountb", r.amountb},
                                                               {u"amount", r.amount},   {u"tax", r.tax},
                                                               {u"taxamt", r.taxamt},   {u"tamount", r.tamount}};
        for (const auto &[t, v] : totals)
            EXPECT_EQ(field(t), v) << QString::fromUtf16(t).toStdString();
        // The attendance is compared by the field names the run itself carries, so a field added
        // there is checked here too.
        for (const auto &[f, v] : r.attendance)
            EXPECT_EQ(d(h().value(f)), v) << f.toStdString();
        // Stops after the fourth employee that differs, so that one general error does not print a
        // hundred times.
        if (differences > 3)
            break;
    }
    // Variety: some records carry the formula line, the tax, a deduction.
    EXPECT_EQ(report.records[0].tax, Decimal(25));
    // E001 has no B01, so its two additions are A01 and A02. A02's standing price is 0, so that
    // line comes from its formula.
    EXPECT_EQ(report.records[1].additions.size(), 2u);
    // E006 is the first after E000 with ud1day set, and its one day of leave takes 22 down to 21.
    EXPECT_EQ(report.records[6].attendanceValue(u"awkday"), Decimal(22 - 1)); // custom leave subtracted
}

// ------------------------------------------------------------------ copy and tax

TEST_P(PayRecordRules, CopyFromARecordOrFromTheStandingItems)
{
    insert("SALES", {{"salesno", "E1"}, {"salesname", "王一"}, {"deptno", "D1"}});
    insert("SAITEM", {{"salesno", "E1"}, {"sitemno", "A01"}, {"payprice", n(30000)}});
    insert("SAITEM", {{"salesno", "E1"}, {"sitemno", "D01"}, {"payprice", n(800)}});
    // The totals agree with each other: 31200 - 800 = 30400, less 100 tax gives 30300. A02 is not
    // a standing item of E1, so the two kinds of copy lead to different lines.
    stored("S1", "E1", {{"A01", 30000}, {"A02", 1200}}, {{"D01", 800}},
           {{"deptno", "D1"}, {"amounta", n(31200)}, {"amountb", n(800)}, {"amount", n(30400)}, {"tax", n(100)},
            {"tamount", n(30300)}, {"sday", n(2)}, {"ot1h", n("1.5")}, {"pmonth", "202512"}});
    // The target has no employee but its own month and pay date, which shows what the copy fills
    // in and what it leaves alone.
    stored("P9", "", {}, {}, {{"pmonth", "202601"}, {"tradedate", QDate(2026, 2, 5)}});

    using payedit::CopyChoice;
    // An answer starting with N yields no choice at all, whereas a confirmed one yields a choice
    // with the padding of the number removed.
    EXPECT_FALSE(payedit::parseCopyAnswer(u"N"_s));
    const auto fromRecord = payedit::parseCopyAnswer(u"YS1        N"_s);
    ASSERT_TRUE(fromRecord);
    EXPECT_EQ(fromRecord->tradeno, u"S1");
    EXPECT_FALSE(fromRecord->standing);

    open("P9");
    ASSERT_TRUE(payedit::copyInto(*db, *fromRecord, h(), a(), b()));
    EXPECT_EQ(h().text(u"salesno").trimmed(), u"E1");
    EXPECT_EQ(h().text(u"deptno").trimmed(), u"D1");
    EXPECT_EQ(field(u"tamount"), Decimal(30300));
    EXPECT_EQ(field(u"sday"), Decimal(2));
    EXPECT_EQ(field(u"ot1h"), Decimal::fromString(u"1.5"));
    EXPECT_EQ(h().text(u"pmonth").trimmed(), u"202601");          // not copied
    EXPECT_EQ(h().value(u"tradedate").toDate(), QDate(2026, 2, 5));
    EXPECT_EQ(lines(a()), (QStringList{u"A01:30000"_s, u"A02:1200"_s}));
    EXPECT_EQ(lines(b()), QStringList{u"D01:800"_s});

    // Lines there: the question; No changes nothing.
    ui->boxes.answer(button::No);
    // An empty number with the second member true asks for the standing items. Additions are
    // present, so the question comes first, and after No the function returns false.
    EXPECT_FALSE(payedit::copyInto(*db, CopyChoice{{}, true}, h(), a(), b()));
    EXPECT_EQ(said().last(), u"Y已有發薪資料,是否刪除重新抓入"_s);
    EXPECT_EQ(lines(a()).size(), 2);

    // Standing items: amounts only, totals unchanged.
    ui->boxes.answer(button::Yes);
    ASSERT_TRUE(payedit::copyInto(*db, CopyChoice{{}, true}, h(), a(), b()));
    // A02 came with the copy from S1 and goes again, because only the standing items of E1 are put
    // in.
    EXPECT_EQ(lines(a()), QStringList{u"A01:30000"_s});
    EXPECT_EQ(lines(b()), QStringList{u"D01:800"_s});
    a().first();
    EXPECT_TRUE(d(a().value(u"tradeqty")).isZero());
    EXPECT_TRUE(a().text(u"unit").trimmed().isEmpty());
    // The total still comes from S1. The lines now hold 30000 and 800, so a caller must not take
    // the header to match them after this kind of copy.
    EXPECT_EQ(field(u"tamount"), Decimal(30300));

    // A blank employee is refused for the standing items.
    db->exec(u"DELETE FROM \"PAYITEMA\" WHERE tradeno = 'P9'"_s);
    // Opening again reads the stored P9, whose employee is still blank, because the copies above
    // changed the cursors and not the stored header.
    open("P9");
    ui->boxes.clear();
    EXPECT_FALSE(payedit::copyInto(*db, CopyChoice{{}, true}, h(), a(), b()));
    EXPECT_EQ(said(), QStringList{shownAs(u"w請輸入員工代號")});

    // Confirmed with neither a record nor the standing items: nothing to
    // fetch, so the record keeps its lines (no question guards deductions
    // alone).
    stored("P8", "E1", {}, {{"D01", 500}});
    // Both the full answer and the short Y must be accepted by the parser, even though the short
    // one ends before the positions of the number and the mark.
    for (const char *answer : {"Y          N", "Y"}) {
        SCOPED_TRACE(answer);
        open("P8");
        ui->boxes.clear();
        const auto neither = payedit::parseCopyAnswer(QString::fromLatin1(answer));
        ASSERT_TRUE(neither);
        // False here means that nothing was copied, just as after No, but without a box.
        EXPECT_FALSE(payedit::copyInto(*db, *neither, h(), a(), b()));
        EXPECT_EQ(lines(b()), QStringList{u"D01:500"_s});
        EXPECT_EQ(h().text(u"salesno").trimmed(), u"E1");
        EXPECT_TRUE(said().isEmpty());
    }
}

TEST_P(PayRecordRules, HiddenTaxRecomputeAndSaveCompletion)
{
    // A01 and D01 carry a tax mark and A02 does not, so A02's 999 must stay out of the taxed
    // amount.
    insert("STERM", {{"sitemno", "A01"}, {"taxmark", true}, {"taxrate", n("0.05")}});
    insert("STERM", {{"sitemno", "D01"}, {"taxmark", true}, {"taxrate", n("0.05")}});
    insert("SALES", {{"salesno", "E1"}, {"deptno", "D7"}});
    stored("P1", "E1", {{"A01", 30010}, {"A02", 999}}, {{"D01", 1010}}, {{"pmonth", "202601"}, {"taxyear", "2026"}});
    open("P1");
    ASSERT_TRUE(payedit::recomputeTax(*db, h(), a(), b()));
    EXPECT_EQ(field(u"tax"), Decimal(1501 - 51));   // 1500.5 and 50.5, each rounded
    // The deduction lowers the taxed amount: 30010 - 1010 = 29000.
    EXPECT_EQ(field(u"taxamt"), Decimal(30010 - 1010));

    // The save's completion: blank codes go, the rest are stamped, totals and department.
    a().appendBlank();
    a().setValue(u"price", n(5));
    payedit::completeForSave(*db, h(), a(), b());
    EXPECT_EQ(lines(a()), (QStringList{u"A01:30010"_s, u"A02:999"_s}));
    // 30010 + 999 = 31009. A02 counts in the total even though it is not taxed.
    EXPECT_EQ(field(u"amounta"), Decimal(31009));
    EXPECT_EQ(field(u"amountb"), Decimal(1010));
    // The tax of 1450 computed above is still in the header and is taken off as well, which leaves
    // 28549.
    EXPECT_EQ(field(u"tamount"), Decimal(31009 - 1010 - 1450));
    // The stored record has no department, so it is filled in from the employee's row.
    EXPECT_EQ(h().text(u"deptno").trimmed(), u"D7");
    // The last line is A02. It was stored without a year or month, so what it shows comes from the
    // header.
    a().last();
    EXPECT_EQ(a().text(u"taxyear").trimmed(), u"2026");
    EXPECT_EQ(a().text(u"pmonth").trimmed(), u"202601");
}

// ------------------------------------------------------------------ premium

TEST_P(PayRecordRules, PremiumOfOneRecord)
{
    // A60 is not among the items of the fixture, so it is added here. It has the bossadd mark,
    // while A50 and D50 have the bonus mark.
    insert("SITEM", {{"sitemno", "A60"}, {"itemtype", "+"}});
    insert("STERM", {{"sitemno", "A50"}, {"bonusmark", 1}});
    insert("STERM", {{"sitemno", "D50"}, {"bonusmark", 1}});
    insert("STERM", {{"sitemno", "A60"}, {"bossadd", 1}});
    // All three are insured at 30000, so the threshold is 120000 for each. They differ in the
    // bonus already paid: none for E0, exactly the threshold for E3, and far above it for the
    // exempt EX.
    insert("SALES", {{"salesno", "E0"}, {"bonuspay", n(0)}, {"healinsu", n(30000)}});
    insert("SALES", {{"salesno", "EX"}, {"bonuspay", n(500000)}, {"healinsu", n(30000)}, {"ahifree", 1}});
    insert("SALES", {{"salesno", "E3"}, {"bonuspay", n(120000)}, {"healinsu", n(30000)}});
    const QDate start(2026, 1, 1), end(2026, 12, 31);
    struct Case {
        const char *name, *employee, *addfmt;
        int bonus, negative;           // A50 and D50 amounts
        const char16_t *cap;           // 7/96
        int base, premium;
        bool line;                     // a premium line H01
        bool bonusFields;
    };
    // E3 has 120000 from before and gets 30000: 150000 - 120000 leaves 30000, and 2.11% of that is
    // 633. E0's 100000 stays below 120000 and costs nothing. With a highest base of 0 nothing is
    // left to charge. For 63 the net is 100 - 500, below zero, so the base is 0.
    const Case cases[] = {
        {"exempt employee", "EX", "62", 300000, 0, u"10000000  ", 0, 0, false, true},
        {"62 under the threshold", "E0", "62", 100000, 0, u"10000000  ", 0, 0, false, true},
        {"E equal to C", "E3", "62", 30000, 0, u"10000000  ", 30000, 633, true, true},
        {"highest base 0, not 62", "E3", "65", 30000, 0, u"0         ", 0, 0, false, false},
        {"63 with a negative net", "E0", "63", 100, 500, u"10000000  ", 0, 0, false, false},
        {"66: bonus fields 0", "E3", "66", 30000, 0, u"10000000  ", 30000, 633, true, false},
    };
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The highest base is set before the calculation of each case, since the fourth one needs
        // 0 and its neighbours do not.
        setNmark(ui->env, u"7", 96, c.cap);
        const QByteArray no = QStringLiteral("P%1").arg(++k).toLatin1();
        stored(no.constData(), c.employee, {{"A50", c.bonus}, {"A60", 1000}}, {{"D50", c.negative}},
               {{"addfmt", c.addfmt}, {"amounta", n(c.bonus + 1000)}});
        open(no.constData());
        ASSERT_TRUE(payedit::computePremium(*db, h(), a(), b(), start, end));
        EXPECT_EQ(field(u"baddhifee"), Decimal(c.base));
        EXPECT_EQ(field(u"addhifee"), Decimal(c.premium));
        // For a premium of 0 the text looked for is H01:0, so this also shows that no line with a
        // zero amount is left behind.
        EXPECT_EQ(lines(b()).contains(QStringLiteral("H01:%1").arg(c.premium)), c.line) << lines(b()).join(u',').toStdString();
        EXPECT_EQ(h().text(u"addfmt").trimmed(), QString::fromLatin1(c.addfmt));   // never changed
        // Only the cases marked false are checked, so 65, 63 and 66 must leave these four fields
        // at 0. For 66 this holds even though a premium of 633 is charged.
        if (!c.bonusFields)
            for (const char16_t *f : {u"bbonus", u"nbonus", u"tnbonus", u"totbonus"})
                EXPECT_TRUE(field(f).isZero()) << QString::fromUtf16(f).toStdString();
        if (QLatin1String(c.employee) == QLatin1String("EX"))
            EXPECT_TRUE(field(u"bassamo").isZero());
        // The copied flags.
        a().first();
        // The stored line had no mark. The calculation copied it from the item's settings onto the
        // line.
        EXPECT_EQ(a().value(u"bonusmark").toInt(), 1);
        // The rows are removed after each case, while the employees stay for the next one.
        db->exec(u"DELETE FROM \"PAY\""_s);
        db->exec(u"DELETE FROM \"PAYITEMA\""_s);
        db->exec(u"DELETE FROM \"PAYITEMB\""_s);
    }
    setNmark(ui->env, u"7", 96, u"10000000  ");

    // 119 "1": the employer's amount leaves the premium line out; the line
    // counts in the totals; the same record in the run's place gives one premium.
    setNmark(ui->env, u"7", 119, u"1");
    stored("R1", "E3", {{"A50", 30000}, {"A60", 1000}}, {{"D01", 200}},
           {{"addfmt", "62"}, {"amounta", n(31000)}, {"tax", n(50)}});
    open("R1");
    ASSERT_TRUE(payedit::computePremium(*db, h(), a(), b(), start, end));
    EXPECT_EQ(field(u"addhifee"), Decimal(633));
    EXPECT_EQ(lines(b()), (QStringList{u"D01:200"_s, u"H01:633"_s}));
    // The base amount is 31000 less the 1000 of A60 and the 200 of D01, that is 29800. Taking off
    // H01 as well would make the result depend on its own premium.
    EXPECT_EQ(field(u"bassamo"), Decimal(30000 - 200));   // A60 excluded, H01 never counts
    EXPECT_EQ(field(u"amountb"), Decimal(833));
    // The new line raises the deductions to 200 + 633 = 833, and the total is computed again with
    // the 50 of tax: 30117.
    EXPECT_EQ(field(u"tamount"), Decimal(31000 - 833 - 50));
    // The same record built by hand for the run. It has no H01 line, and the two flags on each
    // line match the marks stored above, the bonus mark first and bossadd second.
    insurance::PremiumRecord r{u"R1"_s, u"E3"_s, u"62"_s, Decimal(31000), Decimal(50),
                               {{u"A50"_s, Decimal(30000), true, false}, {u"A60"_s, Decimal(1000), false, true}},
                               {{u"D01"_s, Decimal(200), false, false}}};
    // 120000 and 30000 repeat E3's bonuspay and healinsu. They must be kept in step with the
    // inserted row, or the two places would be given different data.
    const insurance::RecordPremium byRun = insurance::recordPremium(
        insurance::PremiumPlace::Run, insurance::PremiumSettings::read(), {Decimal(120000), Decimal(30000), false, false},
        r, Decimal(0), end);
    EXPECT_EQ(byRun.fields.addhifee, field(u"addhifee"));
    EXPECT_EQ(byRun.fields.bassamo, field(u"bassamo"));

    // Recalculated to 0 (the employee became exempt): the premium line goes.
    db->exec(u"UPDATE \"SALES\" SET ahifree = 1 WHERE salesno = 'E3'"_s);
    // Runs on the same cursors, which still hold the H01 line of the first calculation. It has to
    // be removed and the deductions brought back from 833 to 200.
    ASSERT_TRUE(payedit::computePremium(*db, h(), a(), b(), start, end));
    EXPECT_EQ(field(u"addhifee"), Decimal(0));
    EXPECT_EQ(lines(b()), QStringList{u"D01:200"_s});
    EXPECT_EQ(field(u"amountb"), Decimal(200));
}

TEST_P(PayRecordRules, PremiumBoxesByHandFollowRuleR)
{
    // There are no lines and no employee row here, because this rule works from the header fields
    // alone.
    stored("P1", "E1", {}, {}, {{"bbonus", n(100000)}, {"nbonus", n(20000)}, {"tnbonus", n(30000)}, {"insuamo", n(30000)}});
    open("P1");
    payedit::premiumBoxLeft(h(), payedit::PremiumBoxLeft::Bonus);
    // Leaving a bonus box adds the three parts: 100000 + 20000 + 30000.
    EXPECT_EQ(field(u"totbonus"), Decimal(150000));
    EXPECT_EQ(field(u"baddhifee"), Decimal(30000));   // E = 150000 - 120000 = C
    EXPECT_EQ(field(u"addhifee"), Decimal(633));
    h().setValue(u"insuamo", n(35000));
    payedit::premiumBoxLeft(h(), payedit::PremiumBoxLeft::Insured);
    // The larger insured amount lifts the threshold to 4 x 35000 = 140000, so 150000 leaves 10000,
    // and 2.11% of that is 211.
    EXPECT_EQ(field(u"baddhifee"), Decimal(10000));
    EXPECT_EQ(field(u"addhifee"), Decimal(211));
    // A base typed by hand stands: the premium follows from 12345. Had the base been derived again
    // as 10000, the result would be 211.
    h().setValue(u"baddhifee", n(12345));
    payedit::premiumBoxLeft(h(), payedit::PremiumBoxLeft::Base);
    EXPECT_EQ(field(u"addhifee"), Decimal(260));   // 260.4795 rounded
    payedit::premiumBoxLeft(h(), payedit::PremiumBoxLeft::Other);
    // Leaving a box of the remaining kind must not change the premium.
    EXPECT_EQ(field(u"addhifee"), Decimal(260));
}

// Parameterised tests run only once they are instantiated; this line does that for each back end.
QEVRA_UI_BOTH_BACKENDS(PayRecordRules);

} // namespace
} // namespace qevra::payroll
