// The payroll calculation engine over a store on both back ends: the
// context, the lines, the settlement, the mends, the flat load, and the
// writer of numbered pay records.
#include "database/catalogue.h"
#include "database/tabledef.h"
#include "payroll/payengine.h"
#include "personnel/seniority.h"
#include "personnel/tests/personnelfixture.h"
#include "runtime/msgbox.h"

#include <gtest/gtest.h>

namespace qevra::payroll {
namespace {

using personnel::test::dec;
using namespace Qt::StringLiterals;

// The two overloads wrap whole numbers and decimals given as text, so that 0.001 or 12.5 reach the
// store as exact decimals and not through a floating point value.
QVariant n(int v) { return QVariant::fromValue(Decimal(v)); }
QVariant n(const char *v) { return QVariant::fromValue(dec(v)); }
QVariant yes() { return true; }

// The boxes a window shows for a message of the run (kind and text): a
// message without its kind shows nothing.
QStringList shownOf(const QString &zh, const QString &en)
{
    // The boxes are scripted, so the call returns without a user. The kind goes in front of the
    // text, as in W followed by the message, which lets a test check both in one comparison.
    ScopedScriptedMessages boxes;
    msgbox(zh, en);
    QStringList out;
    for (const auto &b : boxes.shown())
        out << QString(b.kind) + b.message;
    return out;
}

// Holds the settings and run values that a test adjusts first, fills the tables through short
// helpers, and then calls calculate(). The inputs and the engine stay in the fixture, so a test
// can read the engine's named values after the run.
class PayRun : public db::test::Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
        // Without this check a test skipped or failed in the base class would go on to create
        // tables in a store that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"SALES", "SAITEM", "DEPT", "SITEM", "STERM", "WKPAY", "WKPITEM", "SALBK", "SABKITEM",
                              "QTY", "QTITEM", "WKDITEM", "HOLIDAY", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "LABOR", "HEALTH",
                              "RETLAB", "TAX"})
            ASSERT_TRUE(db->createTable(*db::findTable(QString::fromLatin1(t)))) << t;
        // The month divisor is 30 although the period below has 31 days, so a test can tell which
        // of the two a result was worked out with.
        settings.nMd = Decimal(30);
        settings.nDh = Decimal(8);
        settings.cBasep[0] = QStringLiteral("A01");
        settings.cBasep[3] = QStringLiteral("A04");
        settings.cTax = QStringLiteral("T01");
        settings.cRetlano = QStringLiteral("R01");
        settings.cRetlbno = QStringLiteral("R02");
        settings.cRetlcno = QStringLiteral("R03");
        settings.cBorrow = QStringLiteral("L01");
        settings.nRetrate = Decimal(6);
        run.bdayno = QDate(2026, 1, 1);
        run.edayno = QDate(2026, 1, 31);
        run.payday = QDate(2026, 2, 5);
        run.pmonth = QStringLiteral("202601");
        run.today = QDate(2026, 6, 30);
        // The item type decides the side of the record: a standing line of a + item becomes an
        // addition, one of a - item a deduction. The helper has to run before any line uses the
        // code.
        for (const char *a : {"A01", "A02", "A04", "A05", "A99", "B01", "B02"})
            item(a, "+");
        for (const char *d : {"T01", "R01", "R02", "R03", "L01", "D01"})
            item(d, "-");
    }
    void insert(QStringView table, const QVariantMap &values)
    {
        ASSERT_NE(db->insertRow(table, values), 0) << db->lastError().toStdString();
    }
    void item(const char *code, const char *type) { insert(u"SITEM", {{"sitemno", code}, {"itemtype", QString::fromUtf8(type)}}); }
    // Takes the fields by value because it adds the item code to them before the insert. An item
    // without such a row has no conditions attached.
    void condition(const char *code, QVariantMap fields = {})
    {
        fields.insert(QStringLiteral("sitemno"), QString::fromLatin1(code));
        insert(u"STERM", fields);
    }
    void employee(const char *no, QVariantMap fields = {})
    {
        fields.insert(QStringLiteral("salesno"), QString::fromLatin1(no));
        // Monthly pay is the default. A test that passes its own salarytype keeps it.
        if (!fields.contains(QStringLiteral("salarytype")))
            fields.insert(QStringLiteral("salarytype"), n(1));
        insert(u"SALES", fields);
    }
    void standing(const char *no, const char *code, const QVariant &amount)
    {
        insert(u"SAITEM", {{"salesno", no}, {"sitemno", code}, {"payprice", amount}});
    }
    void day(const char *no, const QDate &d, QVariantMap fields)
    {
        fields.insert(QStringLiteral("salesno"), QString::fromLatin1(no));
        fields.insert(QStringLiteral("tradedate"), d);
        insert(u"WKDITEM", fields);
    }
    // Loads everything anew from the store and builds a new engine on each call, so changes to
    // settings or run count only when made before it. The load is checked with EXPECT because a
    // fatal assertion cannot be used in a function that returns a value.
    RunReport calculate()
    {
        QString err;
        auto in = PayInputs::load(*db, run, settings, &err);
        EXPECT_TRUE(in) << err.toStdString();
        if (!in)
            return {};
        // The loaded inputs move into the fixture before the engine is built on them, so they
        // outlive this function together with the engine.
        inputs = std::move(*in);
        engine = std::make_unique<PayEngine>(inputs, settings, run, nullptr, db);
        return engine->run();
    }
    const PayRecord *record(const RunReport &r, const char *no)
    {
        for (const PayRecord &p : r.records)
            if (p.salesno == QLatin1String(no))
                return &p;
        return nullptr;
    }
    // Finds the first line with the code, or null when there is none. The pointer goes into the
    // given vector, so it is good only while that vector lives unchanged.
    static const PayRecordLine *line(const std::vector<PayRecordLine> &lines, const char *code)
    {
        for (const PayRecordLine &l : lines)
            if (l.sitemno == QLatin1String(code))
                return &l;
        return nullptr;
    }
    PaySettings settings;
    RunValues run;
    PayInputs inputs;
    // Declared after inputs, so it is destroyed before the data it was built on.
    std::unique_ptr<PayEngine> engine;
    ScopedRunEnv env;
};

TEST_P(PayRun, PeriodSelectionAndPartialMonth)
{
    settings.partialMonth = true;
    // The limit lies between the first two: who left on the first day of the period is out, who
    // left a day later is in. E004 and E005 fall out by pay type and by a start after the period.
    employee("E001", {{"startdate", QDate(2020, 1, 1)}, {"leftdate", QDate(2026, 1, 1)}}); // on B: left out
    employee("E002", {{"startdate", QDate(2020, 1, 1)}, {"leftdate", QDate(2026, 1, 2)}}); // on B+1
    employee("E003", {{"startdate", QDate(2020, 1, 1)}, {"leftdate", QDate(2026, 1, 10)}});
    employee("E004", {{"startdate", QDate(2020, 1, 1)}, {"paytype", n(4)}});               // not paid
    employee("E005", {{"startdate", QDate(2026, 2, 1)}});                                   // starts after E
    for (const char *no : {"E002", "E003"})
        standing(no, "A01", n(30000));
    settings.keepZeroRows = true;
    const RunReport r = calculate();
    ASSERT_FALSE(r.stopped) << r.message.toStdString();
    // The divisor of the setting, 30, and the calendar length of the period, 31, are kept as two
    // separate values.
    EXPECT_EQ(engine->store().number(u"nTotMRange"), Decimal(30));
    EXPECT_EQ(engine->store().number(u"_MD"), Decimal(31));
    QStringList computed;
    for (const PayRecord &p : r.records)
        computed << p.salesno;
    EXPECT_EQ(computed, (QStringList{"E002", "E003"}));
    // The last employee computed is the leaver on the 10th.
    EXPECT_EQ(engine->store().number(u"nUmday"), Decimal(10));
    EXPECT_EQ(engine->store().number(u"_Mrate"), Decimal(10) / Decimal(30));
    EXPECT_EQ(engine->store().text(u"cUmark"), u"1");
}

TEST_P(PayRun, UnpaidLeaveDays)
{
    settings.partialMonth = true;
    // The period ends on the 30th here, so the days after a leave are counted up to the 30th.
    run.edayno = QDate(2026, 1, 30);
    employee("E001", {{"npaytype", yes()}, {"npbdate", QDate(2026, 1, 16)}, {"npedate", QDate(2026, 3, 1)}});
    employee("E002", {{"npaytype", yes()}, {"npbdate", QDate(2025, 12, 1)}, {"npedate", QDate(2026, 1, 20)}});
    settings.keepZeroRows = true;
    QString err;
    // calculate() is not used because it would leave the values of the last employee only.
    // Computing the employees one by one allows a look at the store after each.
    auto in = PayInputs::load(*db, run, settings, &err);
    ASSERT_TRUE(in) << err.toStdString();
    inputs = std::move(*in);
    PayEngine eng(inputs, settings, run);
    RunReport rep;
    PayRecord rec;
    // E001 is on leave from the 16th and is paid the 1st to the 15th, 15 days. E002 is back after
    // the 20th and is paid the 21st to the 30th, 10 days.
    const Decimal expected[2] = {Decimal(15), Decimal(10)};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(eng.computeEmployee(inputs.employees[size_t(i)], rec, rep));
        EXPECT_EQ(eng.store().number(u"nUmday"), expected[i]) << i;
    }
}

TEST_P(PayRun, AttendanceDaysAndShifts)
{
    // Three days of three shifts fall in the period. The fourth is dated a day after it and must
    // not count: it would make nAwkday 2 and _ALLF 4.
    day("E001", QDate(2026, 1, 5), {{"workday", n(1)}, {"worktype", "A"}});
    day("E001", QDate(2026, 1, 6), {{"workday", n(1)}, {"worktype", "G"}});
    day("E001", QDate(2026, 1, 7), {{"workday", n(1)}, {"worktype", "B"}, {"ot1h", n(2)}});
    day("E001", QDate(2026, 2, 1), {{"workday", n(1)}, {"worktype", "A"}}); // after the period
    employee("E001", {{"salaryb", n(30000)}});
    standing("E001", "A01", n(30000));
    const RunReport r = calculate();
    ASSERT_EQ(r.records.size(), 1u);
    NamedValues &st = engine->store();
    EXPECT_EQ(st.number(u"nAwkday"), Decimal(1));
    EXPECT_EQ(st.number(u"nBwkday"), Decimal(1));
    EXPECT_EQ(st.number(u"nFwkday"), Decimal(1)); // shift "G" is class F
    EXPECT_EQ(st.number(u"_ALLF"), Decimal(3));
    EXPECT_EQ(st.number(u"_G"), Decimal(2));
    // The attendance totals go into the record too, under the plain field name, while the engine's
    // store has them with an n in front.
    EXPECT_EQ(r.records[0].attendanceValue(u"fwkday"), Decimal(1));
    EXPECT_EQ(r.records[0].attendanceValue(u"ot1h"), Decimal(2));
}

TEST_P(PayRun, WorkingDaysLessLeaveAndCustomLeave)
{
    settings.workingDaysLessLeave = true;
    // The month's working days come from this row, which is found by the month of the run, 202601.
    insert(u"HOLIDAY", {{"hmonth", "202601"}, {"hwkday", n(22)}});
    // The setting turns the count round: working days are the month's 22 less the leave. E001 has
    // 2 days of sday, which leaves 20. E002 has 2 and one of ud1day, which leaves 19.
    day("E001", QDate(2026, 1, 5), {{"workday", n(1)}, {"sday", n(2)}});
    day("E002", QDate(2026, 1, 5), {{"sday", n(2)}, {"ud1day", n(1)}});
    employee("E001");
    employee("E002");
    // The amounts are only there to give both employees a line. The test looks at the day counts.
    standing("E001", "A01", n(1));
    standing("E002", "A01", n(1));
    QString err;
    auto in = PayInputs::load(*db, run, settings, &err);
    ASSERT_TRUE(in) << err.toStdString();
    inputs = std::move(*in);
    PayEngine eng(inputs, settings, run);
    RunReport rep;
    PayRecord rec;
    ASSERT_TRUE(eng.computeEmployee(inputs.employees[0], rec, rep));
    EXPECT_EQ(eng.store().number(u"_A"), Decimal(20));
    EXPECT_EQ(eng.store().number(u"lnHwkday"), Decimal(22));
    // The day of attendance that E001 has on file does not enter this total, since under this
    // setting the days come from the month and the leave.
    EXPECT_EQ(eng.store().number(u"_ALLF"), Decimal(0));
    ASSERT_TRUE(eng.computeEmployee(inputs.employees[1], rec, rep));
    EXPECT_EQ(eng.store().number(u"nAwkday"), Decimal(19)); // custom leave too
}

TEST_P(PayRun, UnitAmountDecimalsAndDays)
{
    settings.cPridec = QStringLiteral("2");
    employee("E001", {{"salarytype", n(2)}, {"salaryb", n(1234567)}});
    // The unit amount is the salary times daypay: 1234567 x 0.001 = 1234.567, cut to two decimals
    // by cPridec as 1234.57. wkdmark makes the quantity the days worked, here 3. The product
    // 3703.71 then comes out as the whole amount 3704.
    condition("A02", {{"daypay", n("0.001")}, {"wkdmark", yes()}});
    standing("E001", "A02", n(0));
    for (int d = 5; d <= 7; ++d)
        day("E001", QDate(2026, 1, d), {{"workday", n(1)}});
    const RunReport r = calculate();
    ASSERT_EQ(r.records.size(), 1u);
    const PayRecordLine *l = line(r.records[0].additions, "A02");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->saleprice, dec("1234.57"));
    EXPECT_EQ(l->tradeqty, Decimal(3));
    EXPECT_EQ(l->price, Decimal(3704));
    EXPECT_EQ(l->unit, u"日");
}

TEST_P(PayRun, PieceWorkAndLoanLines)
{
    // Of the two piece-work documents just the one with givetype 1 is paid with the salary. For
    // the loan further down it is the one with givetype 2 that has to come through, so the value
    // does not mean the same for both.
    insert(u"QTY", {{"tradeno", "Q1"}, {"givetype", n(1)}});
    insert(u"QTY", {{"tradeno", "Q2"}, {"givetype", n(2)}});
    // 12.5 pieces at 80 make 1000. The tax of 100 is kept apart and joins the tax line later.
    insert(u"QTITEM", {{"tradeno", "Q1"}, {"salesno", "E001"}, {"tradedate", QDate(2026, 1, 9)},
                       {"tradeqty", n("12.5")}, {"saleprice", n(80)}, {"tax", n(100)}});
    insert(u"QTITEM", {{"tradeno", "Q2"}, {"salesno", "E001"}, {"tradedate", QDate(2026, 1, 9)},
                       {"tradeqty", n(1)}, {"saleprice", n(999)}}); // not paid with the salary
    insert(u"SALBK", {{"tradeno", "K1"}, {"givetype", n(2)}});
    insert(u"SABKITEM", {{"tradeno", "K1"}, {"salesno", "E001"}, {"tradedate", QDate(2026, 1, 9)}, {"saleprice", n(3000)}});
    insert(u"WKPAY", {{"tradeno", "W1"}, {"givetype", n(1)}});
    insert(u"WKPITEM", {{"tradeno", "W1"}, {"salesno", "E001"}, {"datadate", QDate(2026, 1, 20)}, {"sitemno", "B01"},
                        {"payprice", n(500)}, {"tax", n(50)}, {"remark", "bonus"}});
    insert(u"WKPITEM", {{"tradeno", "W1"}, {"salesno", "E001"}, {"datadate", QDate(2026, 2, 1)}, {"sitemno", "B01"},
                        {"payprice", n(700)}}); // a day after the period
    employee("E001");
    // The piece-work total takes the place of this standing 20000, so the A04 line is expected at
    // 1000.
    standing("E001", "A04", n(20000));
    standing("E001", "B01", n(100));
    // The sources are loaded without a run, so that the two line builders can be checked on their
    // own, before the engine adds tax and settles.
    QString err;
    auto in = PayInputs::load(*db, run, settings, &err);
    ASSERT_TRUE(in) << err.toStdString();
    // This refers into the loaded inputs, so it is used only up to the point where they are moved
    // into the fixture.
    const EmployeeSources &src = in->sources[QStringLiteral("E001")];
    const auto adds = buildAdditions(settings, src);
    ASSERT_EQ(adds.size(), 3u);
    EXPECT_EQ(adds[0].sitemno, u"A04");
    EXPECT_EQ(adds[0].price, Decimal(1000));
    EXPECT_EQ(adds[0].saleprice, Decimal(1000));
    EXPECT_EQ(adds[0].tradeqty, Decimal(1));
    EXPECT_EQ(adds[0].unit, u"式");
    EXPECT_EQ(adds[1].sitemno, u"B01"); // the allowance line before the standing one
    EXPECT_EQ(adds[1].remark, u"bonus");
    EXPECT_EQ(adds[2].price, Decimal(100));
    const auto deds = buildDeductions(settings, src);
    ASSERT_EQ(deds.size(), 1u);
    EXPECT_EQ(deds[0].sitemno, u"L01");
    EXPECT_EQ(deds[0].price, Decimal(3000));
    EXPECT_EQ(deds[0].unit, u"月");
    // Without a standing piece-rate line one is appended.
    EmployeeSources none;
    // An amount of piece work with nothing else is enough to get a line, under the fourth base pay
    // code of the settings.
    none.qtyprice = Decimal(1000);
    const auto appended = buildAdditions(settings, none);
    ASSERT_EQ(appended.size(), 1u);
    EXPECT_EQ(appended[0].sitemno, u"A04");

    // The run: piece-work tax 100 and allowance tax 50 make one tax line of 150.
    inputs = std::move(*in);
    engine = std::make_unique<PayEngine>(inputs, settings, run);
    const RunReport r = engine->run();
    ASSERT_EQ(r.records.size(), 1u);
    const PayRecordLine *t = line(r.records[0].deductions, "T01");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->price, Decimal(150));
    // The unit amount shows the piece-work part of the tax, while the price holds both parts.
    EXPECT_EQ(t->saleprice, Decimal(100));
    // The additions are 1000 of piece work, 500 of allowance and 100 standing, 1600 together. The
    // deductions are 3000 of loan and 150 of tax.
    EXPECT_EQ(r.records[0].amounta, Decimal(1600));
    EXPECT_EQ(r.records[0].amountb, Decimal(3150));
}

TEST(Overtime, SplitByFreeHours)
{
    // Returns a fresh set of lines each time, because splitOvertime changes the vector it is given
    // and the test needs the starting state twice.
    auto lines = [] {
        std::vector<PayRecordLine> v;
        for (auto [code, hours] : {std::pair{"O01", 30}, {"O02", 20}, {"O03", 5}, {"O04", 8}}) {
            PayRecordLine l;
            l.sitemno = QString::fromLatin1(code);
            l.tradeqty = Decimal(hours);
            l.saleprice = Decimal(200);
            l.price = Decimal(hours * 200);
            v.push_back(l);
        }
        return v;
    };
    // Only hours under these codes use up the free hours. O04 is not among them and keeps its 8
    // hours and its place.
    const QStringList codes{"O01", "O02", "O03"};
    auto v = lines();
    // Of 46 free hours O01 takes 30, which leaves 16. O02 keeps those 16 and its other 4 go to a
    // new line O02_1 at the end. For O03 nothing is left, so the whole line is renamed O03_1 where
    // it stands. Four lines thus become five.
    splitOvertime(v, codes, Decimal(46));
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0].tradeqty, Decimal(30));
    EXPECT_EQ(v[1].sitemno, u"O02");
    EXPECT_EQ(v[1].tradeqty, Decimal(16));
    EXPECT_EQ(v[1].price, Decimal(3200));
    EXPECT_EQ(v[2].sitemno, u"O03_1");
    EXPECT_EQ(v[2].tradeqty, Decimal(5));
    EXPECT_EQ(v[3].sitemno, u"O04"); // holiday overtime never counts
    EXPECT_EQ(v[4].sitemno, u"O02_1");
    EXPECT_EQ(v[4].tradeqty, Decimal(4));
    EXPECT_EQ(v[4].price, Decimal(800));
    EXPECT_EQ(v[4].unit, u"時");
    // No free hours: the first line keeps none.
    auto z = lines();
    // The limit is reached at once, in the first line. That line stays with 0 hours and its 30
    // hours go to a new line at the end, which is why index 4 holds O01_1.
    splitOvertime(z, codes, Decimal(0));
    EXPECT_EQ(z[0].tradeqty, Decimal(0));
    EXPECT_EQ(z[0].price, Decimal(0));
    EXPECT_EQ(z[4].sitemno, u"O01_1");
    EXPECT_EQ(z[4].tradeqty, Decimal(30));
}

TEST_P(PayRun, OvertimeSplitInTheRun)
{
    settings.overtimeSplit = true;
    settings.nMoth = Decimal(46);
    settings.cOt[0] = QStringLiteral("A05");
    // The taxed part of A05 gets the code with _1 added, and that code needs an item of its own
    // here.
    item("A05_1", "+");
    // ot1mark takes the quantity from the ot1h hours of the attendance, so the standing amount of
    // 0 plays no part.
    condition("A05", {{"salesprice", n(200)}, {"ot1mark", yes()}});
    employee("E001", {{"sex", n(1)}});
    day("E001", QDate(2026, 1, 5), {{"ot1h", n(50)}});
    standing("E001", "A05", n(0));
    const RunReport r = calculate();
    ASSERT_EQ(r.records.size(), 1u);
    const PayRecordLine *taxed = line(r.records[0].additions, "A05_1");
    ASSERT_TRUE(taxed);
    // 50 hours less 46 free ones leave 4 taxed hours at 200, which is 800. The free part is 46 x
    // 200 = 9200. Both are available to formulas as n followed by the code.
    EXPECT_EQ(taxed->tradeqty, Decimal(4));
    EXPECT_EQ(engine->store().number(u"nA05_1"), Decimal(800));
    EXPECT_EQ(engine->store().number(u"nA05"), Decimal(9200));
}

TEST_P(PayRun, DependantsOutsideTheTable)
{
    // A single row covers every salary used here, so the column alone decides the tax: tcost is
    // 900 for no dependants, and tcost1 to tcost11 go down by 10 each, from 890 to 790.
    QVariantMap row{{"line_no", "0001"}, {"taxdown", n(0)}, {"taxup", n(999999)}, {"tcost", n(900)}};
    for (int i = 1; i <= 11; ++i)
        row.insert(QStringLiteral("tcost%1").arg(i), n(900 - i * 10));
    insert(u"TAX", row);
    // The formula gives the amount to be taxed. The tax itself is then read from the table row
    // that this amount falls into.
    condition("T01", {{"setupmk", yes()}, {"setupi", "_X"}});
    employee("E001", {{"salaryb", n(40000)}, {"people1", n(12)}, {"salesname", "王小明"}});
    employee("E002", {{"salaryb", n(40000)}, {"people1", n(-1)}});
    employee("E003", {{"salaryb", n(40000)}, {"people1", n(7)}});
    for (const char *no : {"E001", "E002", "E003"}) {
        standing(no, "A01", n(40000));
        standing(no, "T01", n(0));
    }
    const RunReport r = calculate();
    ASSERT_EQ(r.records.size(), 3u);
    // 12 dependants are more than the table has columns for, so the last column is used, and -1
    // falls back to the first. Both employees get a note, while E003 with 7 dependants is within
    // the table and gets none.
    EXPECT_EQ(line(r.records[0].deductions, "T01")->price, Decimal(790)); // tcost11
    EXPECT_EQ(line(r.records[0].deductions, "T01")->saleprice, Decimal(40000));
    EXPECT_EQ(line(r.records[1].deductions, "T01")->price, Decimal(900)); // tcost
    EXPECT_EQ(line(r.records[2].deductions, "T01")->price, Decimal(830)); // tcost7
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_EQ(r.notes[0].salesno, u"E001");
    EXPECT_TRUE(r.notes[0].chinese.contains(u"王小明"));
    EXPECT_EQ(r.notes[1].salesno, u"E002");
}

TEST_P(PayRun, TaxTableSkippedAndFullAttendanceLost)
{
    // With this setting the tax table is not used, and what the formula of the tax item returns is
    // the tax itself.
    settings.taxSkip = QStringLiteral("!");
    // A05 becomes the full attendance bonus. The condition of D01 below ties a day of sick leave
    // both to a deduction of 100 and to the loss of that bonus.
    settings.cAllwk = QStringLiteral("A05");
    condition("T01", {{"setupmk", yes()}, {"setupi", "_X * 0.05"}});
    condition("A05", {{"fremark", yes()}});
    condition("D01", {{"salesprice", n(100)}, {"smark", yes()}, {"awkmark", yes()}}); // sick leave costs the bonus
    employee("E001", {{"salaryb", n(40000)}});
    standing("E001", "A01", n(40000));
    standing("E001", "A05", n(1000));
    standing("E001", "T01", n(0));
    standing("E001", "D01", n(0));
    // This one sick day is the difference that matters between the two employees: E001 loses the
    // 1000 and E002, with no leave on file, keeps it.
    day("E001", QDate(2026, 1, 5), {{"sday", n(1)}});
    employee("E002", {{"salaryb", n(40000)}});
    standing("E002", "A01", n(40000));
    standing("E002", "A05", n(1000));
    standing("E002", "D01", n(0));
    const RunReport r = calculate();
    ASSERT_EQ(r.records.size(), 2u);
    const PayRecordLine *t = line(r.records[0].deductions, "T01");
    ASSERT_TRUE(t);
    // 40000 x 0.05 = 2000, which stands as price and as unit amount, since no taxable amount is
    // kept apart from it.
    EXPECT_EQ(t->price, Decimal(2000)); // the formula's value is the tax
    EXPECT_EQ(t->saleprice, Decimal(2000));
    // The lost bonus has neither amount nor quantity, so the zero filter takes it.
    EXPECT_FALSE(line(r.records[0].additions, "A05"));
    EXPECT_EQ(r.records[0].amounta, Decimal(40000));
    ASSERT_TRUE(line(r.records[1].additions, "A05"));
    EXPECT_EQ(line(r.records[1].additions, "A05")->price, Decimal(1000));
}

TEST_P(PayRun, SeniorityOfALeaverEndsOnTheLeavingDate)
{
    // Seniority is counted from the start date. For a leaver it must end on the leaving date and
    // not on today's date, 30 June.
    settings.seniorityFromStart = true;
    run.bdayno = QDate(2026, 6, 1);
    run.edayno = QDate(2026, 6, 30);
    employee("E001", {{"startdate", QDate(2020, 1, 20)}, {"leftdate", QDate(2026, 6, 10)}});
    standing("E001", "A01", n(1));
    const RunReport r = calculate();
    ASSERT_EQ(r.records.size(), 1u);
    const personnel::Seniority toLeave = personnel::seniority(QDate(2020, 1, 20), QDate(2026, 6, 10), QDate(2026, 6, 10));
    const personnel::Seniority toToday = personnel::seniority(QDate(2020, 1, 20), QDate(), run.today);
    // The two dates have to give different months, or the checks below would pass whichever of
    // them the engine used. From 20 January 2020 the months differ because 20 June lies between 10
    // and 30 June.
    ASSERT_NE(toLeave.months, toToday.months);
    EXPECT_EQ(engine->store().number(u"_Tyear"), Decimal(toLeave.years));
    EXPECT_EQ(engine->store().number(u"_Tmonth"), Decimal(toLeave.months));
}

TEST_P(PayRun, PensionAndItsCompensatingLine)
{
    settings.pensionOnTop = true;
    // The only row of the table ends at 45800, below the salary of 50000. The pension is then
    // worked out from the insured amount of that row: 6 percent of 45800 is 2748.
    insert(u"RETLAB", {{"line_no", n(1)}, {"paydown", n(1)}, {"payup", n(45800)}, {"retlabor", n(45800)}});
    // The formula gives the wage, and it is this 50000 that shows as unit amount on the pension
    // line and on its counterpart.
    condition("R01", {{"setupmk", yes()}, {"setupi", "_X"}});
    employee("E001", {{"salaryb", n(50000)}});
    standing("E001", "A01", n(50000));
    standing("E001", "R01", n(0));
    employee("E002", {{"salaryb", n(30000)}});
    standing("E002", "A01", n(30000));
    const RunReport r = calculate();
    ASSERT_EQ(r.records.size(), 2u);
    const PayRecord &p = r.records[0];
    EXPECT_EQ(line(p.deductions, "R01")->price, Decimal(2748));
    EXPECT_EQ(line(p.deductions, "R01")->saleprice, Decimal(50000));
    EXPECT_EQ(line(p.deductions, "R02")->price, Decimal(-2748));
    EXPECT_EQ(line(p.deductions, "R02")->saleprice, Decimal(50000));
    // 2748 and -2748 cancel out among the deductions, so net pay stays at the full 50000.
    EXPECT_EQ(p.tamount, Decimal(50000)); // not reduced by the pension
    // Without a pension line: a compensating line of 0, quantity 1, kept by the zero filter.
    const PayRecordLine *zero = line(r.records[1].deductions, "R02");
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->price, Decimal(0));
    EXPECT_EQ(zero->tradeqty, Decimal(1));
    EXPECT_EQ(zero->unit, u"月");
}

TEST_P(PayRun, ProRatedBaseLine)
{
    settings.partialMonth = true;
    condition("A01", {{"fremark", yes()}});
    condition("A02", {{"fremark", yes()}, {"nmpymark", yes()}});
    condition("A05", {{"fremark", yes()}, {"nmallpy", yes()}});
    // Leaving on the 10th gives 10 paid days of a 30-day month, which all three lines start from.
    employee("E001", {{"salaryb", n(30000)}, {"startdate", QDate(2020, 1, 1)}, {"leftdate", QDate(2026, 1, 10)}});
    standing("E001", "A01", n(30000));
    standing("E001", "A02", n(600));
    standing("E001", "A05", n(900));
    const RunReport r = calculate();
    ASSERT_EQ(r.records.size(), 1u);
    const PayRecordLine *b = line(r.records[0].additions, "A01");
    // The base pay becomes a day rate times days: 30000 / 30 = 1000, times 10 days is 10000, with
    // the unit changed to days.
    EXPECT_EQ(b->price, Decimal(10000));
    EXPECT_EQ(b->saleprice, Decimal(1000));
    EXPECT_EQ(b->tradeqty, Decimal(10));
    EXPECT_EQ(b->unit, u"天");
    // The two marks go opposite ways. nmpymark pays nothing in a partial month, and the line stays
    // in the record at 0. nmallpy pays the full 900, and the quantity still shows the 10 days.
    EXPECT_EQ(line(r.records[0].additions, "A02")->price, Decimal(0));
    EXPECT_EQ(line(r.records[0].additions, "A05")->price, Decimal(900));
    EXPECT_EQ(line(r.records[0].additions, "A05")->tradeqty, Decimal(10));
}

TEST_P(PayRun, FoldIntoBasePay)
{
    // tpaymark adds an item into the base pay line in place of showing its own amount. An addition
    // raises the base pay and a deduction lowers it.
    condition("B01", {{"fremark", yes()}, {"tpaymark", yes()}});
    condition("D01", {{"fremark", yes()}, {"tpaymark", yes()}});
    employee("E001");
    standing("E001", "A01", n(30000));
    standing("E001", "B01", n(2000));
    standing("E001", "D01", n(500));
    // No base line at all: the folded lines keep their own amounts, noted.
    employee("E002", {{"salesname", "林"}});
    standing("E002", "B01", n(2000));
    standing("E002", "D01", n(500));
    const RunReport r = calculate();
    ASSERT_EQ(r.records.size(), 2u);
    // 30000 + 2000 - 500 = 31500. The folded lines remain at 0, so their amounts are not counted a
    // second time in the net pay.
    EXPECT_EQ(line(r.records[0].additions, "A01")->price, Decimal(31500));
    EXPECT_EQ(line(r.records[0].additions, "B01")->price, Decimal(0));
    EXPECT_EQ(line(r.records[0].deductions, "D01")->price, Decimal(0));
    EXPECT_EQ(r.records[0].tamount, Decimal(31500));
    EXPECT_EQ(line(r.records[1].additions, "B01")->price, Decimal(2000));
    EXPECT_EQ(line(r.records[1].deductions, "D01")->price, Decimal(500));
    // With no base line to fold into, the net pay is 2000 - 500 = 1500. Setting the lines to 0
    // here would lose the money, so they keep their amounts and the employee is noted.
    EXPECT_EQ(r.records[1].tamount, Decimal(1500));
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].salesno, u"E002");
}

TEST_P(PayRun, FirstInstalmentFoldKept)
{
    settings.instalments = true;
    settings.cTmpay = QStringLiteral("A99");
    // This is the first of two instalments. Items whose condition has paytype 3 are paid in it,
    // while B02 with paytype 2 has to wait for the second.
    run.paytype = 1;
    condition("A01", {{"fremark", yes()}, {"paytype", n(3)}});
    condition("A99", {{"fremark", yes()}, {"paytype", n(3)}});
    condition("B01", {{"fremark", yes()}, {"tpaymark", yes()}, {"paytype", n(3)}});
    condition("B02", {{"fremark", yes()}, {"paytype", n(2)}}); // second instalment only
    employee("E001");
    standing("E001", "A01", n(30000));
    standing("E001", "B01", n(2000));
    standing("E001", "B02", n(700));
    const RunReport r = calculate();
    ASSERT_FALSE(r.stopped) << r.message.toStdString();
    ASSERT_EQ(r.records.size(), 1u);
    const PayRecordLine *pay = line(r.records[0].additions, "A99");
    ASSERT_TRUE(pay);
    // No employee line of A99 is on file, so the engine makes it: 30000 of base pay and 2000 of
    // the folded B01.
    EXPECT_EQ(pay->price, Decimal(32000));
    EXPECT_FALSE(line(r.records[0].additions, "B02")); // zeroed, then dropped
    EXPECT_TRUE(r.notes.empty());
}

TEST_P(PayRun, OldSchemePensionNotDeducted)
{
    // oldmk leaves the employee's standing pension line of 1200 out of the deductions, so the net
    // pay is the whole 30000.
    employee("E001", {{"oldmk", n(1)}});
    standing("E001", "A01", n(30000));
    standing("E001", "R01", n(1200));
    const RunReport r = calculate();
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_FALSE(line(r.records[0].deductions, "R01"));
    EXPECT_EQ(r.records[0].amountb, Decimal(0));
    EXPECT_EQ(r.records[0].tamount, Decimal(30000));
}

TEST_P(PayRun, BlankFormulaStopsTheRun)
{
    // The item is marked as calculated by a formula, but the formula is empty. That is an error of
    // the setup and not an amount of 0, so the run stops.
    condition("B01", {{"setupmk", yes()}, {"setupi", ""}});
    employee("E001");
    standing("E001", "A01", n(30000));
    employee("E002");
    standing("E002", "A01", n(30000));
    standing("E002", "B01", n(0));
    employee("E003");
    standing("E003", "A01", n(30000));
    const RunReport r = calculate();
    // The employees are computed in order of their numbers. E001 was finished before the stop and
    // its settled record is kept, E002 is named as the place of the stop, and E003 is not reached.
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.stoppedAt, u"E002");
    EXPECT_EQ(r.message, u"S科目代號:B01公式欄未輸入資料");
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].salesno, u"E001");
    EXPECT_EQ(r.records[0].tamount, Decimal(30000));
}

TEST_P(PayRun, FailingFormulaStopsNamingTheEmployee)
{
    // A name that nothing defines makes the formula fail. The first employee is the one affected,
    // so no record exists when the run stops, and the message has to name the item.
    condition("B01", {{"setupmk", yes()}, {"setupi", "1 / nNoSuchName"}});
    employee("E001");
    standing("E001", "B01", n(0));
    const RunReport r = calculate();
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.stoppedAt, u"E001");
    EXPECT_TRUE(r.message.contains(u"B01")) << r.message.toStdString();
    EXPECT_TRUE(r.records.empty());
}

// Codes that are not names reach formulas under the names the report
// formats give them; a code that is a name keeps its plain n+code.
TEST_P(PayRun, ItemCodesThatAreNotNamesReachFormulas)
{
    item("A-1", "+");
    item("全勤", "+");
    // A character that cannot stand in a name is written as _u and its four hex digits: the hyphen
    // is U+002D, and the two characters of the other code are U+5168 and U+52E4. na01 in small
    // letters shows that case does not matter.
    condition("B01", {{"setupmk", yes()}, {"setupi", "nA_u002D1 + n_u5168_u52E4 * 10 + na01 * 100"}});
    employee("E001");
    standing("E001", "A01", n(3));
    standing("E001", "A-1", n(1));
    standing("E001", "全勤", n(2));
    standing("E001", "B01", n(0));
    const RunReport r = calculate();
    ASSERT_FALSE(r.stopped) << r.message.toStdString();
    ASSERT_EQ(r.records.size(), 1u);
    const PayRecordLine *b = line(r.records[0].additions, "B01");
    ASSERT_TRUE(b);
    // The factors give each item a digit of its own: 1 + 2 x 10 + 3 x 100 = 321. A wrong or
    // missing value can be read off the result.
    EXPECT_EQ(b->saleprice, Decimal(321));   // the formula's value, as unit amount
}

TEST(PayRunRefusal, BeforeTheLoop)
{
    PaySettings s;
    s.nMd = Decimal(30);
    // An empty text means the run may start. The check needs just the settings, neither a store
    // nor an employee.
    EXPECT_TRUE(PayEngine::refusal(s).isEmpty());
    s.instalments = true;
    s.cBasep[0] = QStringLiteral("A01");
    // The code that instalment pay is written under must differ from the base pay codes, as the
    // base pay is folded into it.
    s.cTmpay = QStringLiteral("A01");
    QString en;
    EXPECT_FALSE(PayEngine::refusal(s, &en).isEmpty());
    EXPECT_TRUE(en.contains(u"A01"));
    // A refusal is a warning, shown with kind W, and names the code in conflict.
    EXPECT_EQ(shownOf(PayEngine::refusal(s), en), QStringList{u"W本期薪資科目不可與底薪科目相同:A01"_qs});
    s.cTmpay = QStringLiteral("A99");
    EXPECT_TRUE(PayEngine::refusal(s).isEmpty());
    // A partial month divides by the days per month, so 0 is refused as soon as partial months are
    // in use.
    s.partialMonth = true;
    s.nMd = Decimal(0);
    EXPECT_FALSE(PayEngine::refusal(s).isEmpty());
    EXPECT_EQ(shownOf(PayEngine::refusal(s, &en), en), QStringList{u"W未滿月薪資計算需設定每月天數"_qs});
    // The mode is global. It is set back at the end so that later tests get Chinese messages
    // again.
    setEnglishMode(true);
    EXPECT_EQ(shownOf(PayEngine::refusal(s, &en), en).size(), 1);
    setEnglishMode(false);
}

TEST_P(PayRun, RefusedRunComputesNothing)
{
    settings.partialMonth = true;
    settings.nMd = Decimal(0);
    employee("E001");
    standing("E001", "A01", n(30000));
    const RunReport r = calculate();
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(r.records.empty());
    EXPECT_FALSE(r.message.isEmpty());
    // One box must come up, which shows that the message reached the report with its kind letter
    // in front.
    EXPECT_EQ(shownOf(r.message, r.messageEn).size(), 1);
}

TEST_P(PayRun, EmptySelection)
{
    // The only employee is one that is not paid, so the selection is empty. That is reported as a
    // stop with a message, not as a finished run without records.
    employee("E001", {{"paytype", n(4)}});
    const RunReport r = calculate();
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.message, u"S無此查詢資料");
}

TEST_P(PayRun, ZeroRowsDroppedUnlessKept)
{
    employee("E001");
    standing("E001", "A01", n(30000));
    standing("E001", "A02", n(0));
    employee("E002");
    standing("E002", "A01", n(0));
    RunReport r = calculate();
    // The zero filter works on two levels: E001 loses the zero line A02, and E002 loses its whole
    // record because no amount is left in it.
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_FALSE(line(r.records[0].additions, "A02"));
    // With the setting on, the same data gives both records.
    settings.keepZeroRows = true;
    r = calculate();
    EXPECT_EQ(r.records.size(), 2u);
}

// The run as the window makes it: the sources read while it computes, the
// records packed.
struct PackedRun {
    RunReport report;
    PackedPayRecords records;
};

// A script that stops the run at one employee.
class StopAt : public PayScripts {
public:
    // Compares the employee number that the engine puts among the named values. For other
    // employees payin returns true and the run goes on. For this one it returns false with an
    // error text, which stops the run before the employee's record is finished.
    explicit StopAt(QString no) : m_no(std::move(no)) {}
    bool payin(Scopes &values, int, QString *error) override
    {
        if (values.value(u"lcSalesno").text() != m_no)
            return true;
        *error = QStringLiteral("stop");
        return false;
    }
    bool payexit(Scopes &, int, PayRecord &, QString *) override { return true; }

private:
    QString m_no;
};

// Each source is read in the order of employee numbers as the run goes:
// rows on file in any order, leavers computed after the others, numbers
// whose code-page order is not the run's, employees outside the selection.
TEST_P(PayRun, StreamedSourcesReachTheirEmployees)
{
    // Run order E001 E003 丁1 乙1, then the leaver E002; in code-page
    // order (the sources') 乙1 comes before 丁1.
    const QStringList nos{u"E003"_s, u"乙1"_s, u"E001"_s, u"丁1"_s, u"E002"_s, u"E009"_s};
    for (const QString &no : nos) {
        QVariantMap f{{"salesno", no}, {"salarytype", n(1)}};
        if (no == u"E002")
            f.insert(QStringLiteral("leftdate"), QDate(2026, 1, 20));
        if (no == u"E009")
            f.insert(QStringLiteral("paytype"), n(4)); // not paid
        insert(u"SALES", f);
    }
    // Each employee gets an amount of its own from the position in the list: E003 1000, 乙1 2000,
    // E001 3000 and so on. A row read for the wrong employee therefore shows as a wrong amount.
    auto amount = [&](const QString &no) { return int(1000 * (nos.indexOf(no) + 1)); };
    // The A01 lines of everyone are written before the first A02 line, so no employee's rows lie
    // together on file. The second round adds 1 to tell the two codes apart.
    for (int round = 0; round < 2; ++round)
        for (const QString &no : nos)
            insert(u"SAITEM", {{"salesno", no}, {"sitemno", round ? "A02" : "A01"}, {"payprice", n(amount(no) + round)}});
    for (int d = 5; d <= 7; ++d)
        for (const QString &no : nos)
            insert(u"WKDITEM", {{"salesno", no}, {"tradedate", QDate(2026, 1, d)}, {"workday", n(1)}, {"worktype", "A"},
                                {"ot1h", n(int(nos.indexOf(no)))}});
    insert(u"WKPAY", {{"tradeno", "W1"}, {"givetype", n(1)}});
    // Allowances exist for three employees and a loan for one. Reading must step over employees
    // without rows and over the rows of E009, who is not computed, and still be in place for the
    // next one.
    for (const QString &no : {u"乙1"_s, u"E002"_s, u"E009"_s})
        insert(u"WKPITEM", {{"tradeno", "W1"}, {"salesno", no}, {"datadate", QDate(2026, 1, 20)}, {"sitemno", "B01"},
                            {"payprice", n(amount(no) / 10)}});
    insert(u"SALBK", {{"tradeno", "K1"}, {"givetype", n(2)}});
    insert(u"SABKITEM", {{"tradeno", "K1"}, {"salesno", u"丁1"_s}, {"tradedate", QDate(2026, 1, 9)}, {"saleprice", n(300)}});

    QString err;
    // open() leaves the sources to be read while the engine computes, where load() reads them
    // beforehand. The store has to stay open until the run has ended.
    auto in = PayInputs::open(*db, run, settings, &err);
    ASSERT_TRUE(in) << err.toStdString();
    inputs = std::move(*in);
    PayEngine eng(inputs, settings, run, nullptr, db);
    PackedPayRecords packed;
    const RunReport r = eng.run(packed);
    ASSERT_FALSE(r.stopped) << r.message.toStdString();
    const QStringList order{u"E001"_s, u"E003"_s, u"丁1"_s, u"乙1"_s, u"E002"_s};
    ASSERT_EQ(packed.size(), size_t(order.size()));
    for (size_t i = 0; i < packed.size(); ++i) {
        const PayRecord rec = packed.at(i);
        const QString &no = order[qsizetype(i)];
        SCOPED_TRACE(no.toStdString());
        EXPECT_EQ(rec.salesno, no);
        const PayRecordLine *a01 = line(rec.additions, "A01");
        const PayRecordLine *a02 = line(rec.additions, "A02");
        ASSERT_TRUE(a01 && a02);
        EXPECT_EQ(a01->price, Decimal(amount(no)));
        EXPECT_EQ(a02->price, Decimal(amount(no) + 1));
        const PayRecordLine *b01 = line(rec.additions, "B01");
        // A missing line counts as 0, so the employees without an allowance are checked by the
        // same statement.
        EXPECT_EQ(b01 ? b01->price : Decimal(0), no == u"乙1" || no == u"E002" ? Decimal(amount(no) / 10) : Decimal(0));
        const PayRecordLine *l01 = line(rec.deductions, "L01");
        EXPECT_EQ(l01 ? l01->price : Decimal(0), no == u"丁1" ? Decimal(300) : Decimal(0));
        EXPECT_EQ(rec.attendanceValue(u"awkday"), Decimal(3));
        // Three days with the list position as overtime hours: E002 is at position 4, so its total
        // is 12.
        EXPECT_EQ(rec.attendanceValue(u"ot1h"), Decimal(3 * int(nos.indexOf(no))));
    }
    // The statements of the sources have ended with the run.
    EXPECT_FALSE(db->inTransaction());
}

// An employee's standing lines of one code come in the order they were
// written, also when the table holds them in another (a line moved to the
// employee later moves on PostgreSQL's file and in its index).
TEST_P(PayRun, StandingLinesKeepTheOrderTheyWereWritten)
{
    employee("E001");
    employee("E002");
    // E009 is a number without an employee. Its two lines are written before those of E001 with
    // the same codes and are handed over to E001 by the update below.
    standing("E009", "A02", n(150));
    standing("E002", "A02", n(101));
    standing("E001", "A02", n(200));
    standing("E009", "D01", n(57));
    standing("E001", "A02", n(300));
    standing("E001", "D01", n(8));
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE \"SAITEM\" SET salesno = 'E001' WHERE salesno = 'E009'")));
    QString err;
    auto in = PayInputs::load(*db, run, settings, &err);
    ASSERT_TRUE(in) << err.toStdString();
    auto prices = [](const std::vector<SourceLine> &lines) {
        QStringList out;
        for (const SourceLine &l : lines)
            out << l.sitemno + u' ' + l.payprice.toString();
        return out.join(u", ");
    };
    // The lines are grouped by item code, and within a code the first written comes first. So 150
    // and 57, once of E009, stand ahead of the lines E001 had from the start.
    EXPECT_EQ(prices(in->sources[u"E001"_s].additions), u"A02 150, A02 200, A02 300"_s);
    EXPECT_EQ(prices(in->sources[u"E001"_s].deductions), u"D01 57, D01 8"_s);
    EXPECT_EQ(prices(in->sources[u"E002"_s].additions), u"A02 101"_s);
}

// The packed run leaves out rows without amounts as it packs; a run that
// stops keeps what it computed, zero rows and all.
TEST_P(PayRun, PackedRunDropsZeroRowsUnlessItStops)
{
    employee("E001");
    standing("E001", "A01", n(0));                 // a record without an amount
    employee("E002");
    standing("E002", "A02", n(0));
    standing("E002", "A01", n(30000));
    standing("E002", "D01", n(0));
    standing("E002", "A05", n(0));
    employee("E003");
    standing("E003", "A01", n(20000));
    // Opens the sources anew for each run, so the stopped run starts from the same data as the
    // finished one.
    auto packedRun = [&](PayScripts *scripts) {
        QString err;
        auto in = PayInputs::open(*db, run, settings, &err);
        EXPECT_TRUE(in) << err.toStdString();
        PackedRun out;
        if (!in)
            return out;
        inputs = std::move(*in);
        PayEngine eng(inputs, settings, run, scripts, db);
        out.report = eng.run(out.records);
        return out;
    };
    auto codes = [](const std::vector<PayRecordLine> &lines) {
        QStringList out;
        for (const PayRecordLine &l : lines)
            out << l.sitemno;
        return out.join(u' ');
    };
    PackedRun done = packedRun(nullptr);
    ASSERT_FALSE(done.report.stopped);
    // E001 has nothing but a zero line, so its record is left out. E002 keeps A01 alone, as its
    // other lines have no amount.
    ASSERT_EQ(done.records.size(), 2u);
    EXPECT_EQ(done.records.at(0).salesno, u"E002");
    EXPECT_EQ(codes(done.records.at(0).additions), u"A01");
    EXPECT_EQ(codes(done.records.at(0).deductions), u"");
    EXPECT_EQ(done.records.at(1).salesno, u"E003");

    StopAt stop(u"E003"_s);
    PackedRun stopped = packedRun(&stop);
    ASSERT_TRUE(stopped.report.stopped);
    // computed counts the employees finished before the stop. Both of their records are there,
    // though E001 has no amount, because the zero rows of a stopped run are kept.
    EXPECT_EQ(stopped.report.computed, 2);
    ASSERT_EQ(stopped.records.size(), 2u);
    EXPECT_EQ(stopped.records.at(0).salesno, u"E001");
    EXPECT_EQ(codes(stopped.records.at(0).additions), u"A01");
    const PayRecord e2 = stopped.records.at(1);
    EXPECT_EQ(e2.salesno, u"E002");
    // The lines were written as A02, A01, A05 and come out in the order of their codes.
    EXPECT_EQ(codes(e2.additions), u"A01 A02 A05");
    EXPECT_EQ(codes(e2.deductions), u"D01");
    // As the vector run gives them.
    StopAt again(u"E003"_s);
    QString err;
    auto in = PayInputs::load(*db, run, settings, &err);
    ASSERT_TRUE(in);
    inputs = std::move(*in);
    PayEngine eng(inputs, settings, run, &again, db);
    const RunReport whole = eng.run();
    ASSERT_EQ(whole.records.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(codes(whole.records[i].additions), codes(stopped.records.at(i).additions)) << i;
        EXPECT_EQ(codes(whole.records[i].deductions), codes(stopped.records.at(i).deductions)) << i;
        EXPECT_EQ(whole.records[i].tamount, stopped.records.at(i).tamount) << i;
    }
}

// Bulk rows for the load test: one multi-row insert per chunk.
void bulkInsert(db::Database &db, const char *table, const QStringList &fields, const std::vector<QVariantList> &rows)
{
    const auto def = db.tableDef(QString::fromLatin1(table));
    ASSERT_TRUE(def);
    // One transaction around all chunks saves a commit per statement, which matters for the 10000
    // rows per table of the larger load.
    ASSERT_TRUE(db.transaction());
    // With the three fields used here, 2000 rows bind 6000 values in one statement. PostgreSQL
    // takes at most 65535, so a call with many more fields would need a smaller chunk.
    const size_t per = 2000;
    for (size_t s = 0; s < rows.size(); s += per) {
        QStringList tuples;
        QVariantList params;
        for (size_t r = s; r < std::min(rows.size(), s + per); ++r) {
            tuples << QStringLiteral("(") + QStringList(fields.size(), QStringLiteral("?")).join(u',') + u')';
            for (qsizetype f = 0; f < fields.size(); ++f) {
                // The field must exist in the table, since its index is used without a check.
                const db::Column &c = def->fields[size_t(def->indexOf(fields[f]))];
                QVariant bound;
                // Values pass through the store's own conversion for the column, since this insert
                // does not go through insertRow.
                db.bindValue(c, db::normalizeValue(c, rows[r][f]), &bound);
                params << bound;
            }
        }
        QStringList quoted;
        for (const QString &f : fields)
            quoted << db::Database::quote(f);
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(db::Database::quote(def->name), quoted.join(u','), tuples.join(u',')),
                            params))
            << db.lastError().toStdString();
    }
    ASSERT_TRUE(db.commit());
}

TEST_P(PayRun, LoadStatementsStayFlat)
{
    // The settings for working days, instalments and an earlier month are switched on so that the
    // load has more than the plain sources to read.
    settings.workingDaysLessLeave = true;
    settings.instalments = true;
    settings.cTmpay = QStringLiteral("A99");
    run.paytype = 2;
    run.lmonth[0] = QStringLiteral("202512");
    auto statementsFor = [&](int employees) {
        // Rows of the previous size are removed first, so the second count is taken with exactly
        // 10000 employees.
        for (const char *t : {"SALES", "SAITEM", "WKDITEM"})
            EXPECT_TRUE(db->exec(QStringLiteral("DELETE FROM ") + db::Database::quote(QString::fromLatin1(t))));
        std::vector<QVariantList> sales, items, days;
        for (int i = 0; i < employees; ++i) {
            const QString no = QStringLiteral("E%1").arg(i, 5, 10, QChar(u'0'));
            sales.push_back({no, n(1), n(30000)});
            items.push_back({no, QStringLiteral("A01"), n(30000)});
            days.push_back({no, QDate(2026, 1, 5), n(1)});
        }
        bulkInsert(*db, "SALES", {"salesno", "salarytype", "salaryb"}, sales);
        bulkInsert(*db, "SAITEM", {"salesno", "sitemno", "payprice"}, items);
        bulkInsert(*db, "WKDITEM", {"salesno", "tradedate", "workday"}, days);
        // Reset after the inserts, so that only the statements of the load are counted.
        db->resetStatements();
        QString err;
        auto in = PayInputs::load(*db, run, settings, &err);
        EXPECT_TRUE(in) << err.toStdString();
        const db::StatementCounts counts = db->statements();
        EXPECT_EQ(in ? in->employees.size() : 0u, size_t(employees));
        return counts;
    };
    const db::StatementCounts few = statementsFor(100);
    const db::StatementCounts many = statementsFor(10000);
    // A hundred times as many employees must cost the same number of statements. A query per
    // employee anywhere in the load would break this at once.
    EXPECT_EQ(few, many);
    EXPECT_LE(few.select, 20);
}

TEST_P(PayRun, WriterNumbersRecordsInOneTransaction)
{
    employee("E001");
    standing("E001", "A01", n(30000));
    standing("E001", "D01", n(500));
    employee("E002");
    standing("E002", "A01", n(20000));
    run.taxyear = QStringLiteral("2026");
    RunReport r = calculate();
    ASSERT_EQ(r.records.size(), 2u);
    // Unnumbered records are refused.
    QString err;
    // The run gives its records no number, and the writer takes none without one. Numbering is up
    // to the caller, before the writing.
    EXPECT_FALSE(writePayRecords(*db, r.records, &err));
    r.records[0].setNumber(QStringLiteral("P00001"));
    r.records[1].setNumber(QStringLiteral("P00002"));
    ASSERT_TRUE(writePayRecords(*db, r.records, &err)) << err.toStdString();
    // The writer puts the new row ids back into the records and their lines, which is how the line
    // on file can be matched with lineId below.
    EXPECT_GT(r.records[0].recno, 0);
    ASSERT_EQ(r.records[0].additions.size(), 1u);
    const qint64 lineId = r.records[0].deductions[0].recno;
    EXPECT_GT(lineId, 0);
    auto b = db->selectTable(u"PAYITEMB");
    ASSERT_TRUE(b);
    ASSERT_EQ(b->rowCount(), 1);
    b->first();
    EXPECT_EQ(b->recno(), lineId);
    // Number, tax year and pay date are read from the line's own row, since the detail tables
    // repeat these header fields.
    EXPECT_EQ(b->text(u"tradeno").trimmed(), u"P00001");
    EXPECT_EQ(b->text(u"taxyear").trimmed(), u"2026");
    EXPECT_EQ(b->value(u"tradedate").toDate(), run.payday);
    auto pay = db->selectTable(u"PAY", u"payn");
    ASSERT_TRUE(pay);
    ASSERT_EQ(pay->rowCount(), 2);
    pay->first();
    // 30000 less the deduction of 500.
    EXPECT_EQ(Decimal::fromVariant(pay->value(u"tamount")), Decimal(29500));
    EXPECT_EQ(pay->value(u"epdate").toDate(), run.edayno);

    // A number PAY already holds: nothing of the batch is written.
    std::vector<PayRecord> again = r.records;
    // The first record of the batch gets a free number and the second keeps P00002, which is
    // taken. The count of 2 afterwards shows that the valid first record was not written either.
    again[0].setNumber(QStringLiteral("P00003"));
    EXPECT_FALSE(writePayRecords(*db, again, &err));
    EXPECT_TRUE(err.contains(u"P00002")) << err.toStdString();
    pay = db->selectTable(u"PAY");
    EXPECT_EQ(pay->rowCount(), 2);
    // Totals that do not match the lines are refused.
    again[1].setNumber(QStringLiteral("P00004"));
    // The lines still add up to 20000, so a total of 1 contradicts them. The number P00004 is
    // free, which leaves the total as the reason for the refusal.
    again[1].amounta = Decimal(1);
    EXPECT_FALSE(writePayRecords(*db, again, &err));
}

// Run type 2: one employee's record, whatever the run's selection says.
TEST_P(PayRun, RecalculationOfOneRecord)
{
    // Switched on to show that a recalculation drops zero lines even when a normal run would keep
    // them.
    settings.keepZeroRows = true;
    insert(u"DEPT", {{"deptno", "D1"}, {"deptname", "總務"}});
    employee("E001", {{"startdate", QDate(2026, 3, 1)}, {"deptno", "D1"}}); // joins after the period
    standing("E001", "A01", n(30000));
    standing("E001", "A02", n(0));
    employee("E002", {{"paytype", n(4)}});
    employee("E003", {{"npaytype", yes()}, {"npbdate", QDate(2026, 1, 16)}, {"npedate", QDate(2026, 3, 1)}});
    standing("E003", "A01", n(30000));
    employee("E004");
    standing("E004", "A02", n(0));
    run.runType = 2;
    // The department comes from the record being recalculated. It differs from the employee's D1
    // on purpose, so the check shows which of the two was taken.
    run.deptno = QStringLiteral("D9");
    run.deptname = QStringLiteral("record's own");
    auto recalc = [&](const char *no) {
        QString err;
        // The last argument limits the load to the one employee, who need not fit the selection of
        // the run. That lets E001 be computed although the start date is after the period.
        auto in = PayInputs::load(*db, run, settings, &err, {QString::fromLatin1(no)});
        EXPECT_TRUE(in) << err.toStdString();
        inputs = std::move(*in);
        engine = std::make_unique<PayEngine>(inputs, settings, run, nullptr, db);
        return engine->recalculate();
    };
    RunReport r = recalc("E001");
    ASSERT_FALSE(r.stopped) << r.message.toStdString();
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].tamount, Decimal(30000));
    EXPECT_EQ(r.records[0].deptno, u"D9");
    EXPECT_EQ(r.records[0].tradedate, run.payday);
    EXPECT_EQ(r.records[0].additions.size(), 1u); // the zero line goes whatever the setting
    NamedValues &st = engine->store();
    EXPECT_EQ(st.number(u"lnSaruntype"), Decimal(2));
    EXPECT_EQ(st.get(u"ldTradedate").date(), run.payday);
    EXPECT_FALSE(st.contains(u"cDeptname") && !st.text(u"cDeptname").isEmpty());
    EXPECT_EQ(st.text(u"cTPAalias"), u"payitema_v");

    // A recalculation gives its reason where a normal run would pass the employee over. E002 is
    // not paid at all, and E003 is on unpaid leave.
    r = recalc("E002");
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.message, u"s此員工基本資料之發薪方式為[不計薪],請查明更改後再計算");
    r = recalc("E003");
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.message, u"s此員工基本資料為[留職停薪],請查明更改後再計算");
    // Once partial months are in use the leave is no obstacle: E003 is paid for the 1st to the
    // 15th, 15 days. The setting stays on for E004 below.
    settings.partialMonth = true;
    r = recalc("E003");
    ASSERT_FALSE(r.stopped) << r.message.toStdString();
    EXPECT_EQ(engine->store().number(u"nUmday"), Decimal(15));
    // A record of net pay 0 stays.
    r = recalc("E004");
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].tamount, Decimal(0));
    // The zero line goes, but the record itself is returned, since the one being recalculated has
    // to get a result even when that is 0.
    EXPECT_TRUE(r.records[0].additions.empty());
    EXPECT_EQ(engine->store().number(u"nPytype"), Decimal(0));
}

QEVRA_BOTH_BACKENDS(PayRun);

} // namespace
} // namespace qevra::payroll
