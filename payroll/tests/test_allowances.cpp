// The allowance documents' rules: numbers, categories, tax, the save, the
// fills and the premium, on both back ends.
#include "database/database.h"
#include "database/docno.h"
#include "database/viewdef.h"
#include "payroll/allowances.h"
#include "payroll/payedit.h"
#include "payroll/columnformula.h"
#include "payroll/getyear.h"
#include "payroll/tests/payvalues.h"
#include "payroll/wkpfill.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/uifixture.h"

using namespace qevra;
using namespace qevra::payroll;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;
// Builds the value from text, so fractions such as 61.75 never pass through a binary double.
Decimal dec(const char *v) { return Decimal::fromString(QString::fromLatin1(v)); }

// The category follows from the income format, the part-time mark and the category already on the
// line. Format 50 gives 62, or 63 for a part-timer, while 9A gives 65 for both and even replaces a
// 63.
TEST(AllowanceRulesPlain, Categories)
{
    struct Case {
        const char *fmt;
        bool partTimer;
        const char *current, *expected;
    } cases[] = {
        {"50", false, "", "62"}, {"50", true, "", "63"},  {"9A", false, "", "65"}, {"9B", true, "", "65"},
        {"51", false, "", "68"}, {"5A", false, "", "67"}, {"5B", false, "", "67"}, {"5C", false, "", "67"},
        {"52", false, "", "67"}, {"54", false, "", "66"}, {"53", false, "65", "65"}, {"54M", false, "66", "66"},
        {"91", false, "68", "68"}, {"92", false, "", ""}, {"93", false, "62", "62"}, {"", false, "67", "67"},
        {"", true, "", "63"}, {" 50 ", false, "", "62"}, {"9A", true, "63", "65"},
    };
    // Formats without a category of their own, such as 53, 54M and 91, hand back the current one.
    // " 50 " shows that blanks around the format are ignored.
    for (const Case &c : cases)
        EXPECT_EQ(AllowanceRules::category(QString::fromLatin1(c.fmt), c.partTimer, QString::fromLatin1(c.current)),
                  QString::fromLatin1(c.expected))
            << c.fmt << " " << c.partTimer;
}

TEST(AllowanceRulesPlain, TaxAndRate)
{
    // The arguments are tax and amount. If either is zero no rate can be worked out and 6 is
    // proposed; otherwise 50 of 1000 gives 5 percent.
    EXPECT_EQ(AllowanceRules::proposedRate(Decimal(0), Decimal(12345)), Decimal(6));
    EXPECT_EQ(AllowanceRules::proposedRate(Decimal(50), Decimal(0)), Decimal(6));
    EXPECT_EQ(AllowanceRules::proposedRate(Decimal(50), Decimal(1000)), Decimal(5));
    // 12345 at 6 percent is 740.70. The last argument is the number of decimals kept, so 0 rounds
    // to 741 and 2 keeps the fraction.
    EXPECT_EQ(AllowanceRules::taxAt(Decimal(12345), Decimal(6), 0), Decimal(741));
    EXPECT_EQ(AllowanceRules::taxAt(Decimal(12345), Decimal(6), 2), dec("740.70"));
    EXPECT_EQ(AllowanceRules::taxAt(Decimal(1235), Decimal(5), 0), Decimal(62));
    EXPECT_EQ(AllowanceRules::taxAt(Decimal(1235), Decimal(5), 2), dec("61.75"));
    // -2.5 becomes -3: halves round away from zero, so a reversal mirrors the positive amount.
    EXPECT_EQ(AllowanceRules::taxAt(Decimal(-25), Decimal(10), 0), Decimal(-3));
    EXPECT_EQ(AllowanceRules::net(Decimal(12345), Decimal(741), 0), Decimal(11604));
}

TEST(AllowanceRulesPlain, YearsAndStamps)
{
    // With the flag on, the year is counted in the Republic of China calendar, 2024 - 1911 = 113,
    // and padded to four digits. The second date stands in for today and counts only when the
    // first is null.
    EXPECT_EQ(payedit::incomeYear(QDate(2024, 5, 3), QDate(2023, 1, 1), true), QStringLiteral("0113"));
    EXPECT_EQ(payedit::incomeYear(QDate(2024, 5, 3), QDate(2023, 1, 1), false), QStringLiteral("2024"));
    EXPECT_EQ(payedit::incomeYear(QDate(), QDate(2023, 1, 1), true), QStringLiteral("0112")) << "no date: today's year";
    // Year and two-digit month without a separator, 0113 and 05. Both calendars give six
    // characters.
    EXPECT_EQ(AllowanceRules::remarkStamp(QDate(2024, 5, 3), true), QStringLiteral("011305"));
    EXPECT_EQ(AllowanceRules::remarkStamp(QDate(2024, 11, 3), false), QStringLiteral("202411"));
}

TEST(AllowanceRulesPlain, PackedAnswers)
{
    // An amount is rounded to a whole number and right-aligned in nine characters, the minus sign
    // included.
    EXPECT_EQ(packed::amount(dec("1234.56")), QStringLiteral("     1235"));
    EXPECT_EQ(packed::amount(dec("-1234.56")), QStringLiteral("    -1235"));
    EXPECT_EQ(packed::text(u"54M"_qs, 4), QStringLiteral("54M "));
    EXPECT_EQ(packed::text(QString(), 4), QStringLiteral("    "));
    // Five bytes hold two double-byte characters; the third would be split, so the last byte is
    // filled with a blank.
    EXPECT_EQ(packed::text(u"年終獎金"_qs, 5), QStringLiteral("年終 ")) << "cut at whole characters";
    EmployeeFill f;
    f.fromEmployee = QStringLiteral("E1");
    f.toEmployee = QStringLiteral("E9");
    f.toGrade = QStringLiteral("J9");
    f.salaryType = 2;
    f.sitemno = QStringLiteral("A10");
    f.amount = dec("1234.56");
    f.fmt = QStringLiteral("54M");
    f.remark = QStringLiteral("年終獎金");
    const QString p = packed::employees(f);
    // The widths are code page 950 bytes, not characters. The remark is last and is not padded: 71
    // fixed bytes plus 8 for its four characters.
    EXPECT_EQ(cp950::byteLength(p), 71 + 8);
    EXPECT_EQ(cp950::mid(p, 59, 9), QStringLiteral("     1235"));
    const auto back = packed::readEmployees(p);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toEmployee, QStringLiteral("E9"));
    EXPECT_EQ(back->salaryType, 2);
    // The amount was rounded when packed, so 1234.56 does not survive the round trip.
    EXPECT_EQ(back->amount, Decimal(1235));
    EXPECT_EQ(back->fmt, QStringLiteral("54M"));
    EXPECT_EQ(back->remark, QStringLiteral("年終獎金"));
    // A lone blank is no answer; callers must test the result before reading its fields.
    EXPECT_FALSE(packed::readEmployees(u" "_qs));
    // The month is right-aligned in two places, so March is " 3", and the format closes the
    // string.
    EXPECT_EQ(packed::birthdays(3, u"A20"_qs, Decimal(500), u"50"_qs), QStringLiteral("Y 3A20         50050"));
    EXPECT_EQ(packed::readBirthdays(packed::birthdays(3, u"A20"_qs, Decimal(500), u"50"_qs))->month, 3);
    EXPECT_EQ(packed::copy(u"A00042"_qs), QStringLiteral("YA00042    "));
}

// header() and lines() open edit cursors, line() fills them in memory, and AllowanceRules::save()
// writes them. count() and counter() then read the stored tables, so a test can tell a kept edit
// from a saved one.
class Allowances : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"WKPAY", "WKPITEM", "SEQNO", "SALES", "SITEM", "STERM", "PAYITEMA", "PAYITEMB", "PAYDOC", "PAY"});
        views({"WKPAY_V", "WKPITEM_V"});
        // The counter holds the last number taken, so the next document is A00042.
        insert("SEQNO", {{"wkpayseqno", "A00041"}});
        ui.flag(364, "A");
        // With flag 365 at 0 the save takes numbers from the counter; the typed-number test sets
        // it to 1.
        ui.flag(365, "0");
        ui.flag(31, "1");
    }
    void employee(const char *no, QVariantMap more = {})
    {
        more.insert(QStringLiteral("salesno"), no);
        insert("SALES", more);
    }
    db::Cursor header() { return *db->openView(*db::findView(u"WKPAY_V")); }
    // Without a number the view opens with no lines, ready for a new document; with one it holds
    // that document's stored lines.
    db::Cursor lines(const QString &no = {}) { return *db->openView(*db::findView(u"WKPITEM_V"), no); }
    // Leaves the cursor on the new row, and nothing reaches the database until the save. The texts
    // go through Latin-1, so pass plain ASCII.
    void line(db::Cursor &l, const char *salesno, const char *item, int amount, const char *remark = "",
              const char *addfmt = "")
    {
        l.appendBlank();
        l.setValue(u"salesno", QString::fromLatin1(salesno));
        l.setValue(u"sitemno", QString::fromLatin1(item));
        l.setValue(u"payprice", num(amount));
        l.setValue(u"remark", QString::fromLatin1(remark));
        l.setValue(u"addfmt", QString::fromLatin1(addfmt));
    }
    // Gives -1 if the query fails or has no row, so an error cannot pass for a count of zero.
    int count(const QString &sql, const QVariantList &p = {})
    {
        const auto c = db->query(sql, p);
        return c && c->rowCount() ? c->value(0).toInt() : -1;
    }
    QString counter()
    {
        const auto c = db->query(QStringLiteral("SELECT wkpayseqno FROM \"SEQNO\""));
        return c ? c->value(0).toString().trimmed() : QString();
    }
    UiEnv ui;
};

TEST_P(Allowances, SerialNumbersPreviewAndTakeInTheSave)
{
    db::Cursor h1 = header(), l1 = lines();
    h1.appendBlank();
    // Fills the number preview, the give type and the tax year, the last one from the date passed
    // in.
    AllowanceRules::newHeader(*db, h1, QDate(2024, 5, 3));
    EXPECT_EQ(h1.text(u"tradeno").trimmed(), QStringLiteral("A00042"));
    EXPECT_EQ(Decimal::fromVariant(h1.value(u"givetype")), Decimal(1));
    EXPECT_EQ(h1.text(u"taxyear"), QStringLiteral("2024"));
    EXPECT_EQ(counter(), QStringLiteral("A00041")) << "a preview takes nothing";

    // A second station saves first: it gets A00042, this one A00043.
    db::Database *other = station();
    ASSERT_TRUE(other);
    db::Cursor h2 = *other->openView(*db::findView(u"WKPAY_V")), l2 = *other->openView(*db::findView(u"WKPITEM_V"), QString());
    h2.appendBlank();
    AllowanceRules::newHeader(*other, h2, QDate(2024, 5, 3));
    line(l2, "E1", "A01", 100);
    // This save takes A00042 although the first station's header still shows it. A previewed
    // number is not reserved.
    const AllowanceSave s2 = AllowanceRules::save(*other, h2, l2, true);
    ASSERT_TRUE(s2.ok) << s2.message.toStdString();
    EXPECT_EQ(s2.tradeno, QStringLiteral("A00042"));

    line(l1, "E1", "A01", 200);
    line(l1, "", "A01", 300);   // a blank employee: dropped
    const AllowanceSave s1 = AllowanceRules::save(*db, h1, l1, true);
    ASSERT_TRUE(s1.ok) << s1.message.toStdString();
    // The save takes the next number at that moment and returns it, so callers must use s1.tradeno
    // and not the one shown before.
    EXPECT_EQ(s1.tradeno, QStringLiteral("A00043"));
    // The save copies tax year and date from the header onto the lines, the date as yyyymmdd text.
    // One row also proves that the line without an employee was left out.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"WKPITEM\" WHERE tradeno = 'A00043' AND taxyear = '2024' "
                                   "AND datadate = '20240503'")),
              1);
    // One line from each station.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"WKPITEM\"")), 2);
}

TEST_P(Allowances, TypedNumbersNeverMoveTheCounterAndAreCheckedInTheSave)
{
    ui.flag(365, "1");
    insert("WKPAY", {{"tradeno", "T1"}});
    db::Cursor h = header(), l = lines();
    h.appendBlank();
    AllowanceRules::newHeader(*db, h, QDate(2024, 5, 3));
    // Replaces what newHeader() put there with a number that is already stored.
    h.setValue(u"tradeno", QStringLiteral("T1"));
    line(l, "E1", "A01", 100);
    const AllowanceSave bad = AllowanceRules::save(*db, h, l, true);
    EXPECT_FALSE(bad.ok);
    // The duplicate is found by the save itself, not while typing, so a number stored by another
    // station in between is caught too.
    EXPECT_EQ(bad.message, QStringLiteral("S此編號已存在檔內"));
    EXPECT_EQ(l.rowCount(), 1) << "the edits stay";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"WKPITEM\"")), 0);

    // The same cursors are saved again after the correction, so a refused save must leave them
    // usable.
    h.setValue(u"tradeno", QStringLiteral("T2"));
    const AllowanceSave good = AllowanceRules::save(*db, h, l, true);
    ASSERT_TRUE(good.ok) << good.message.toStdString();
    EXPECT_EQ(good.tradeno, QStringLiteral("T2"));
    EXPECT_EQ(counter(), QStringLiteral("A00041"));
}

TEST_P(Allowances, LinesWithOneKeyStayTwoRows)
{
    db::Cursor h = header(), l = lines();
    h.appendBlank();
    AllowanceRules::newHeader(*db, h, QDate(2024, 5, 3));
    // Both lines agree in document, employee, item and amount, so these values cannot tell the
    // rows apart.
    line(l, "E1", "A01", 100);
    line(l, "E1", "A01", 100);
    ASSERT_TRUE(AllowanceRules::save(*db, h, l, true).ok);
    // Opened again so that the edit below starts from stored rows and the save has to find the
    // right one.
    db::Cursor again = lines(QStringLiteral("A00042"));
    ASSERT_EQ(again.rowCount(), 2);
    // goTo() counts from 0, so this is the second of the twin rows.
    again.goTo(1);
    again.setValue(u"payprice", num(555));
    // The last argument is false for a document already stored; the saves of new documents pass
    // true.
    ASSERT_TRUE(AllowanceRules::save(*db, h, again, false).ok);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"WKPITEM\" WHERE payprice = 555")), 1);
    // An update by the shared key would have changed both rows and left none at 100.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"WKPITEM\" WHERE payprice = 100")), 1);
}

TEST_P(Allowances, FillsAndCategories)
{
    employee("E1", {{"pttmark", 1}, {"birthdate", QDate(1980, 3, 9)}});
    employee("E2", {{"birthdate", QDate(1985, 3, 1)}, {"jobno", "J2"}});
    employee("E3", {{"leftdate", QDate(2024, 4, 30)}, {"birthdate", QDate(1990, 3, 1)}});
    // E4's leaving date is after the fill date of 10 May, so it still counts as employed; E3 left
    // on 30 April and does not.
    employee("E4", {{"leftdate", QDate(2024, 6, 30)}, {"salarytype", num(2)}});
    db::Cursor l = lines();
    EmployeeFill f;
    f.fromEmployee = QStringLiteral("E1");
    f.toEmployee = QStringLiteral("E9");
    f.sitemno = QStringLiteral("A01");
    f.fmt = QStringLiteral("50");
    f.amount = Decimal(1000);
    EXPECT_EQ(AllowanceRules::fillEmployees(*db, l, f, QDate(2024, 5, 10)), 3) << "E3 left before the date";
    // The fill sets format 50 on the lines, and this second step derives the category. E1 becomes
    // 63 through the part-time mark in SALES, the others 62.
    ASSERT_TRUE(AllowanceRules::deriveCategories(*db, l));
    QStringList got;
    for (l.first(); !l.eof(); l.skip(1))
        got << l.text(u"salesno").trimmed() + u':' + l.text(u"addfmt").trimmed();
    EXPECT_EQ(got, (QStringList{u"E1:63"_qs, u"E2:62"_qs, u"E4:62"_qs}));
    f.salaryType = 2;
    // Salary type 2 leaves E4 alone. The fill goes on adding to the same cursor but returns the
    // number of lines of this call.
    EXPECT_EQ(AllowanceRules::fillEmployees(*db, l, f, QDate(2024, 5, 10)), 1);
    f.salaryType = 5;
    f.fromGrade = QStringLiteral("J1");
    f.toGrade = QStringLiteral("J3");
    // E2 comes through on its grade, J2 within J1 to J3, though its row sets no salary type; type
    // 5 therefore does not shut it out.
    EXPECT_EQ(AllowanceRules::fillEmployees(*db, l, f, QDate(2024, 5, 10)), 1);

    db::Cursor b = lines();
    // E1, E2 and E3 were all born in March. The year and day of birth do not matter.
    EXPECT_EQ(AllowanceRules::fillBirthdays(*db, b, 3, u"A01"_qs, Decimal(500), u"50"_qs), 2) << "E3 has left";
    EXPECT_EQ(AllowanceRules::fillBirthdays(*db, b, 7, u"A01"_qs, Decimal(500), u"50"_qs), 0);
}

TEST_P(Allowances, CopyTakesEveryFieldOfTheSource)
{
    insert("WKPAY", {{"tradeno", "S1"}, {"givetype", num(2)}, {"datadate", QDate(2024, 2, 1)}});
    insert("WKPITEM", {{"tradeno", "S1"}, {"salesno", "E1"}, {"sitemno", "A50"}, {"payprice", num(900)},
                       {"addfmt", "62"}, {"addhifee", num(19)}, {"tax", num("45.5")}});
    db::Cursor h = header(), l = lines();
    h.appendBlank();
    // A line already in the document, to show when copying replaces it.
    line(l, "E9", "A01", 1);
    EXPECT_FALSE(AllowanceRules::copyDocument(*db, u"NONE"_qs, h, l));
    // An unknown source is refused before the existing line is touched.
    EXPECT_EQ(l.rowCount(), 1);
    ASSERT_TRUE(AllowanceRules::copyDocument(*db, u"S1"_qs, h, l));
    // Copying replaces the lines rather than adding to them, so E9 is gone.
    ASSERT_EQ(l.rowCount(), 1);
    EXPECT_EQ(l.text(u"salesno").trimmed(), QStringLiteral("E1"));
    // Tax and category are taken over as stored: 45.5 is neither rounded nor worked out again from
    // the 900.
    EXPECT_EQ(Decimal::fromVariant(l.value(u"tax")), dec("45.5"));
    EXPECT_EQ(l.text(u"addfmt").trimmed(), QStringLiteral("62"));
    EXPECT_EQ(Decimal::fromVariant(h.value(u"givetype")), Decimal(2));
    EXPECT_EQ(h.value(u"datadate").toDate(), QDate(2024, 2, 1));
}

TEST_P(Allowances, PremiumOfASeparatelyPaidDocument)
{
    employee("E1", {{"bonuspay", num(100000)}, {"healinsu", num(30000)}});
    // Exempt from the premium, which the second line tests with an amount well above the floor.
    employee("E2", {{"ahifree", 1}});
    insert("STERM", {{"sitemno", "A50"}, {"bonusmark", 1}});
    insert("STERM", {{"sitemno", "A01"}});
    insurance::PremiumSettings s;
    s.on = true;
    s.rate = dec("2.11");
    s.multiple = Decimal(4);
    s.floor = Decimal(20000);
    s.cap = Decimal(10000000);
    s.basicWage = Decimal(27470);
    s.periodEnd = QDate(2023, 12, 31);
    db::Cursor l = lines();
    line(l, "E1", "A50", 50000, "", "62");
    line(l, "E2", "A50", 30000, "", "65");
    line(l, "E1", "A01", 30000, "", "65");   // not a bonus item: left alone
    // A value put in beforehand on the line that is no bonus. It must still be 7 at the end, while
    // a reset would leave 0.
    l.goTo(2);
    l.setValue(u"addhifee", num(7));

    // The third argument is the give type. 1 means paid together with the salary, where the
    // premium belongs to the salary calculation, so it is refused here.
    const PremiumOutcome merged = AllowanceRules::computePremium(*db, s, 1, u"D1"_qs, l, {}, {});
    EXPECT_FALSE(merged.ok);
    EXPECT_EQ(merged.message, QStringLiteral("S採合併薪資時，當月計算薪資時才計算補充保費"));

    insurance::PremiumSettings noRate = s;
    noRate.rate = Decimal(0);
    EXPECT_FALSE(AllowanceRules::computePremium(*db, noRate, 2, u"D1"_qs, l, {}, {}).ok);
    // A missing period end in the settings is fatal here because the start date passed in is null
    // as well.
    insurance::PremiumSettings noPeriod = s;
    noPeriod.periodEnd = QDate();
    const PremiumOutcome np = AllowanceRules::computePremium(*db, noPeriod, 2, u"D1"_qs, l, QDate(), QDate(2024, 5, 1));
    EXPECT_FALSE(np.ok);
    EXPECT_TRUE(np.message.contains(QStringLiteral("[07]"))) << np.message.toStdString();
    l.first();
    EXPECT_TRUE(Decimal::fromVariant(l.value(u"addhifee")).isZero()) << "nothing computed";

    const PremiumOutcome r =
        AllowanceRules::computePremium(*db, s, 2, u"D1"_qs, l, QDate(2024, 1, 1), QDate(2024, 5, 1));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    l.goTo(0);
    // The year's bonus of 100000 plus this 50000 makes 150000. Less four times the insured 30000,
    // that is 120000, a base of 30000 is left, and 2.11 percent of it is 633.
    EXPECT_EQ(Decimal::fromVariant(l.value(u"addhifee")), Decimal(633));
    EXPECT_EQ(Decimal::fromVariant(l.value(u"baddhifee")), Decimal(30000));
    // The running total includes the line itself, so it is 150000 and not the 100000 in SALES.
    EXPECT_EQ(Decimal::fromVariant(l.value(u"totbonus")), Decimal(150000));
    // The last date passed in is written to the line as the end of the span.
    EXPECT_EQ(l.value(u"benddate").toDate(), QDate(2024, 5, 1));
    l.goTo(1);
    EXPECT_TRUE(Decimal::fromVariant(l.value(u"addhifee")).isZero()) << "an exempt employee's 65 line";
    l.goTo(2);
    EXPECT_EQ(Decimal::fromVariant(l.value(u"addhifee")), Decimal(7));
}

QEVRA_UI_BOTH_BACKENDS(Allowances);

} // namespace

namespace {

// The pay records in prepare() are the source, and SumFill::run() sums them by employee and item
// into the lines of the open document. shown() then reads the result as employee:amount:tax.
class SumFills : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"WKPITEM", "SALES", "SITEM", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC"});
        views({"WKPITEM_V"});
        for (const char *i : {"A01", "A02", "B01"})
            insert("SITEM", {{"sitemno", i}});
        insert("SALES", {{"salesno", "E1"}, {"jobno", "J1"}, {"salarytype", num(1)}});
        insert("SALES", {{"salesno", "E2"}, {"jobno", "J1"}, {"salarytype", num(1)}});
        insert("SALES", {{"salesno", "E3"}, {"jobno", "J1"}, {"salarytype", num(4)}});
        // E1 has records in two months within the period, E2 in one; E3 differs by its salary type
        // and P5 by its date. SALES has no department here, so the department comes from PAY.
        record("P1", "E1", "D1", QDate(2024, 1, 31), {{"A01", 30000}, {"A02", 1000}}, {{"B01", 700}});
        record("P2", "E2", "D2", QDate(2024, 1, 31), {{"A01", 20000}}, {});
        record("P3", "E1", "D1", QDate(2024, 2, 29), {{"A01", 30000}}, {});
        record("P4", "E3", "D1", QDate(2024, 1, 31), {{"A01", 9000}}, {});
        record("P5", "E1", "D1", QDate(2024, 4, 30), {{"A01", 99999}}, {});   // outside
    }
    // Writes one PAY row, with additions in PAYITEMA and deductions in PAYITEMB. All carry the
    // same number, employee and date.
    void record(const char *no, const char *who, const char *dept, const QDate &d,
                std::initializer_list<std::pair<const char *, int>> adds,
                std::initializer_list<std::pair<const char *, int>> deds)
    {
        insert("PAY", {{"tradeno", no}, {"salesno", who}, {"deptno", dept}, {"tradedate", d}});
        for (const auto &[item, price] : adds)
            insert("PAYITEMA", {{"tradeno", no}, {"salesno", who}, {"sitemno", item}, {"price", num(price)}, {"tradedate", d}});
        for (const auto &[item, price] : deds)
            insert("PAYITEMB", {{"tradeno", no}, {"salesno", who}, {"sitemno", item}, {"price", num(price)}, {"tradedate", d}});
    }
    // The period is January to March. The upper bounds of Z's sort after the codes used here, and
    // the lower ones are left empty, so a test narrows just what it is about.
    SumFill fill(const char *formula)
    {
        SumFill f;
        f.from = QDate(2024, 1, 1);
        f.to = QDate(2024, 3, 31);
        f.fromEmployee = f.fromGrade = f.fromDept = QString();
        f.toEmployee = f.toGrade = f.toDept = QStringLiteral("ZZZZZZZZZZ");
        f.sitemno = QStringLiteral("A80");
        f.formula = QString::fromLatin1(formula);
        f.fmt = QStringLiteral("50");
        f.rate = Decimal(10);
        return f;
    }
    // The tax is rounded to whole numbers for display, so a fraction would not show up here.
    QStringList shown(db::Cursor &l)
    {
        QStringList out;
        for (l.first(); !l.eof(); l.skip(1))
            out << l.text(u"salesno").trimmed() + u':' + Decimal::fromVariant(l.value(u"payprice")).toString() + u':' +
                       Decimal::fromVariant(l.value(u"tax")).round(0).toString();
        return out;
    }
};

TEST_P(SumFills, SumsPerEmployeeAndItemReplaceTheLines)
{
    db::Cursor l = *db->openView(*db::findView(u"WKPITEM_V"), QString());
    l.appendBlank();
    l.setValue(u"salesno", QStringLiteral("OLD"));
    QString msg;
    db->resetStatements();
    EXPECT_EQ(SumFill::run(*db, fill("nA01*0.5+nA02-nB01"), l, &msg), 2) << msg.toStdString();
    // A formula name is "n" plus the item, with its sum over the period: E1 has 60000 * 0.5 + 1000
    // - 700 = 30300, with 10 percent tax. The earlier OLD line is gone, as the fill replaces the
    // document.
    EXPECT_EQ(shown(l), (QStringList{u"E1:30300:3030"_qs, u"E2:10000:1000"_qs}))
        << "E3 is paid by the piece; E2's nA02 is 0 after E1's";

    EXPECT_EQ(SumFill::run(*db, fill("nA01/10+0.6"), l, &msg), 2);   // 6000.6 -> 6001, tax 600.1 -> 600
    EXPECT_EQ(shown(l), (QStringList{u"E1:6001:600"_qs, u"E2:2001:200"_qs}));

    SumFill d = fill("");
    // P2 is the only record of department D2, so E2 alone is left.
    d.fromDept = d.toDept = QStringLiteral("D2");
    EXPECT_EQ(SumFill::run(*db, d, l, &msg), 1);
    EXPECT_EQ(shown(l), (QStringList{u"E2:0:0"_qs}));
    SumFill none = fill("nA01");
    none.from = none.to = QDate(2024, 3, 1);
    EXPECT_EQ(SumFill::run(*db, none, l, &msg), 0);
    // Finding nothing clears the lines, unlike a refusal, which keeps them. A caller must not
    // treat the two alike.
    EXPECT_EQ(l.rowCount(), 0) << "no qualifying pay line empties the document";
}

TEST_P(SumFills, RefusalsKeepTheLines)
{
    db::Cursor l = *db->openView(*db::findView(u"WKPITEM_V"), QString());
    l.appendBlank();
    l.setValue(u"salesno", QStringLiteral("OLD"));
    QString msg;
    EXPECT_FALSE(SumFill::run(*db, fill("nA01*("), l, &msg));
    EXPECT_EQ(msg, QStringLiteral("S非正確公式格式 請確認"));
    // An unknown item name is refused instead of counting as 0. Contrast A02 for E2 above, a known
    // item without pay.
    EXPECT_FALSE(SumFill::run(*db, fill("nZZ9+1"), l, &msg)) << "an unknown name";
    SumFill blank = fill("nA01");
    blank.sitemno.clear();
    EXPECT_FALSE(SumFill::run(*db, blank, l, &msg));
    EXPECT_EQ(msg, QStringLiteral("S 科目代號不可為空白，請輸入"));
    // The formula and the item are checked before the lines are replaced, so OLD survives all
    // three refusals.
    EXPECT_EQ(l.rowCount(), 1);
}

QEVRA_UI_BOTH_BACKENDS(SumFills);

} // namespace

namespace {

// E1 and E2 qualify; the other employees differ from them in one respect each and are left out of
// the fills. SeniorityFill adds its lines after the existing ones, where SumFill replaces them.
class SeniorityFills : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"WKPITEM", "SALES", "SAITEM", "SITEM", "WKDITEM", "HOLIDAY", "SALEFT"});
        views({"WKPITEM_V"});
        for (const char *i : {"A01", "A05", "A70"})
            insert("SITEM", {{"sitemno", i}});
        ui.flag(289, "0");
        employee("E1", QDate(2014, 1, 1), {{"tyear", num(10)}, {"tmonth", num(3)}, {"salaryb", num(30000)}});
        employee("E2", QDate(2020, 7, 1), {{"tyear", num(3)}, {"tmonth", num(9)}});
        // Left before the end date of 31 March used by fill().
        employee("E3", QDate(2015, 1, 1), {{"leftdate", QDate(2024, 1, 31)}});
        employee("E4", QDate(2015, 1, 1), {{"npaytype", true}});
        employee("E5", QDate(2024, 6, 1));   // starts after the end date
        employee("E6", QDate(2015, 1, 1), {{"paytype", num(4)}});
        insert("SAITEM", {{"salesno", "E1"}, {"sitemno", "A05"}, {"payprice", num(2000)}});
        // E2 has four attendance rows, January to April. February is of type B, and April lies
        // after the end date, so three sick days count.
        for (int m = 1; m <= 4; ++m)
            insert("WKDITEM", {{"salesno", "E2"}, {"tradedate", QDate(2024, m, 10)}, {"sday", num(1)},
                               {"workday", num(20)}, {"worktype", m == 2 ? "B" : ""}});
    }
    // Sets the fields that make an employee qualify; the extra values are those that matter for
    // the case. Fixed fields are written last and win over the same names in them.
    void employee(const char *no, const QDate &start, QVariantMap more = {})
    {
        more.insert(QStringLiteral("salesno"), no);
        more.insert(QStringLiteral("startdate"), start);
        more.insert(QStringLiteral("salarytype"), num(1));
        more.insert(QStringLiteral("jobno"), QStringLiteral("J1"));
        more.insert(QStringLiteral("deptno"), QStringLiteral("D1"));
        insert("SALES", more);
    }
    // The quantity is a formula like the amount and is 1 unless given. Today is later than the end
    // date, so the two cannot be mixed up unnoticed.
    SeniorityFill fill(const char *amount, const char *quantity = "1")
    {
        SeniorityFill f;
        f.sitemno = QStringLiteral("A70");
        f.amountFormula = QString::fromLatin1(amount);
        f.quantityFormula = QString::fromLatin1(quantity);
        f.fmt = QStringLiteral("50");
        f.end = QDate(2024, 3, 31);
        f.today = QDate(2024, 5, 1);
        f.toEmployee = f.toGrade = f.toDept = QStringLiteral("ZZZZZZZZZZ");
        return f;
    }
    // Shows the tax with two decimals, which the rounding checks at 5 percent need.
    QStringList shown(db::Cursor &l)
    {
        QStringList out;
        for (l.first(); !l.eof(); l.skip(1))
            out << l.text(u"salesno").trimmed() + u':' + Decimal::fromVariant(l.value(u"payprice")).toString() + u':' +
                       Decimal::fromVariant(l.value(u"tax")).round(2).toString();
        return out;
    }
    UiEnv ui;
};

TEST_P(SeniorityFills, FormulasPerEmployeeAppendedAfterTheLines)
{
    db::Cursor l = *db->openView(*db::findView(u"WKPITEM_V"), QString());
    l.appendBlank();   // the blank first line of a new document
    l.appendBlank();
    l.setValue(u"salesno", QStringLiteral("E9"));
    QString msg;
    db->resetStatements();
    const auto n = SeniorityFill::run(*db, fill("_Sy*100+_Sm+nA05", "1"), l, &msg);
    // The limit covers the whole run, so it fails if a query is moved into the loop over
    // employees.
    EXPECT_LE(db->statements().select, 7) << "one read a source";
    ASSERT_EQ(n, 2) << msg.toStdString();
    // E1 has 10 * 100 + 3 + 2000 = 3003 and E2 has 3 * 100 + 9 = 309, so values must be reset
    // between employees. The blank first line is dropped and E9 stays in front.
    EXPECT_EQ(shown(l), (QStringList{u"E9:0:0.00"_qs, u"E1:3003:0.00"_qs, u"E2:309:0.00"_qs}))
        << "E2 has no A05 although E1 had; the others are left out";

    db::Cursor a = *db->openView(*db::findView(u"WKPITEM_V"), QString());
    // Working days less leave (second string 8 not "0"): the end month's
    // calendar days (0: no row) less the three sick days to the end date.
    EXPECT_EQ(SeniorityFill::run(*db, fill("nSday*10+nAwkday+nBwkday"), a, &msg), 2);
    // E2 has 3 sick days, 30 after the factor 10, and working days of 0 - 3, together 27. E1 has
    // no attendance rows and comes to 0.
    EXPECT_EQ(shown(a), (QStringList{u"E1:0:0.00"_qs, u"E2:27:0.00"_qs}));
    // Switches the way days are counted for the rest of this test, so it must come after the check
    // above.
    setNmark(ui.env, u"2", 8, u"0");   // days by class, every line to the end date
    db::Cursor a2 = *db->openView(*db::findView(u"WKPITEM_V"), QString());
    EXPECT_EQ(SeniorityFill::run(*db, fill("nSday*10000+nAwkday*100+nBwkday"), a2, &msg), 2);
    // The factors keep the three values apart: 3 sick days, 40 days from January and March, and 20
    // from February's type B. Counting April would make the 40 into 60.
    EXPECT_EQ(shown(a2), (QStringList{u"E1:0:0.00"_qs, u"E2:34020:0.00"_qs}));

    // 1,234.6 x 1 at 5 %: 1,235 and the tax of 1,235.
    SeniorityFill t = fill("1234.6");
    t.rate = Decimal(5);
    // Limits the fill to E1, as the lower bound is empty.
    t.toEmployee = QStringLiteral("E1");
    db::Cursor b = *db->openView(*db::findView(u"WKPITEM_V"), QString());
    SeniorityFill::run(*db, t, b, &msg);
    EXPECT_EQ(shown(b), (QStringList{u"E1:1235:62.00"_qs}));
    // The setting acts on the tax and not on the price: 1234.6 still becomes 1235, while 5 percent
    // of it now stays 61.75 instead of 62.
    t.amountDecimals = 2;
    db::Cursor c = *db->openView(*db::findView(u"WKPITEM_V"), QString());
    SeniorityFill::run(*db, t, c, &msg);
    EXPECT_EQ(shown(c), (QStringList{u"E1:1235:61.75"_qs}));
}

TEST_P(SeniorityFills, RecomputedSeniorityLeavesOutTheLeaveSpans)
{
    insert("SALEFT", {{"salesno", "E2"}, {"tradedate", QDate(2021, 1, 1)}, {"backdate", QDate(2021, 12, 31)}});
    insert("SALEFT", {{"salesno", "E2"}, {"tradedate", QDate(2023, 1, 1)}});   // no return: counts nothing
    SeniorityFill f = fill("_Sy*100+_Sm");
    // Takes the seniority from the start date instead of the stored years and months. For E2 both
    // are 3 years 9 months before leave, so the leave alone makes the difference.
    f.recompute = true;
    f.fromEmployee = f.toEmployee = QStringLiteral("E2");
    db::Cursor l = *db->openView(*db::findView(u"WKPITEM_V"), QString());
    QString msg;
    ASSERT_EQ(SeniorityFill::run(*db, f, l, &msg), 1) << msg.toStdString();
    // From 1 July 2020 to 31 March 2024 are 45 months. Less the 12 of 2021, 33 remain, that is 2
    // years 9 months, shown as 209.
    EXPECT_EQ(shown(l), (QStringList{u"E2:209:0.00"_qs})) << "45 months less 12";
}

TEST_P(SeniorityFills, Refusals)
{
    db::Cursor l = *db->openView(*db::findView(u"WKPITEM_V"), QString());
    QString msg;
    SeniorityFill empty = fill("1");
    // An empty upper bound is not read as "no limit"; the run finds nobody and says so.
    empty.toEmployee.clear();
    EXPECT_FALSE(SeniorityFill::run(*db, empty, l, &msg));
    EXPECT_EQ(msg, QStringLiteral("S查無資料"));
    EXPECT_FALSE(SeniorityFill::run(*db, fill("1+"), l, &msg));
    EXPECT_EQ(msg, QStringLiteral("S非正確公式格式 請確認"));
    // A failure at the second employee keeps the first one's line.
    EXPECT_FALSE(SeniorityFill::run(*db, fill("IIF(_Sy > 5, 1, cDeptno)"), l, &msg));
    EXPECT_EQ(msg, QStringLiteral("S非正確公式格式 請確認"));
    // E1 has 10 years and gets 1, while E2 with 3 years reaches the department text, which is no
    // amount. Lines are added one by one and not taken back, so after a failure the caller may
    // hold part of a fill.
    EXPECT_EQ(shown(l), (QStringList{u"E1:1:0.00"_qs}));
    SeniorityFill blank = fill("1");
    blank.sitemno.clear();
    EXPECT_FALSE(SeniorityFill::run(*db, blank, l, &msg));
    EXPECT_EQ(msg, QStringLiteral("S 科目代號不可為空白，請輸入"));
}

QEVRA_UI_BOTH_BACKENDS(SeniorityFills);

} // namespace

namespace {

// Destination and operands have separate ranges: columns 6 and 7 can be filled but not used in a
// calculation. Names need two digits, in either case, so &Col6 is refused and &col15 accepted.
TEST(ColumnFormulas, Checks)
{
    struct Case {
        const char *destination, *expression, *message;
    } cases[] = {
        {"&col15", "&Col12*2+&COL13-&col14", ""},
        {"&Col6", "&Col12", "s目地欄位有錯"},
        {"&Col08", "&Col12", "S 目地欄位範圍不在6,7,12~24之間"},
        {"&Col07", "&Col06*2", "S 目地欄位範圍不在12~24之間"},
        {"&Col07", "100", "s運算欄位有錯"},
        {"&Col07", "CEILING(&Col12)", "s運算欄位有錯"},
        {"&Col06", "&Col24/2", ""},
    };
    // An expression must use a column and plain arithmetic: a bare 100 and a call to CEILING get
    // the same message. An empty message means accepted.
    for (const Case &c : cases)
        EXPECT_EQ(ColumnFormula::check(QString::fromLatin1(c.destination), QString::fromLatin1(c.expression)),
                  QString::fromUtf8(c.message))
            << c.destination << " " << c.expression;
}

TEST(ColumnFormulas, EveryLineFromItsOwnFields)
{
    QList<db::Column> cols;
    // The names stand for fixed fields: column 7 is tax, and 12 to 15 are amount1 to amount4. The
    // cursor is built in memory, so no database is needed.
    payroll::test::addColumns(cols, {"payprice", "tax", "amount1", "amount2", "amount3", "amount4"}, db::FieldType::Numeric, 14, 4);
    db::Cursor l(cols);
    for (int i : {1000, 2000}) {
        l.appendBlank();
        l.setValue(u"amount1", num(i));
        l.setValue(u"amount2", num(i / 10));
        l.setValue(u"amount3", num(7));
    }
    QString err;
    // The destination is written in capitals here and in small letters below, as the names ignore
    // case.
    ASSERT_TRUE(ColumnFormula::apply(l, u"&COL07"_qs, u"&Col12*0.05"_qs, &err)) << err.toStdString();
    ASSERT_TRUE(ColumnFormula::apply(l, u"&col15"_qs, u"&Col12*2+&COL13-&col14"_qs, &err)) << err.toStdString();
    // The second line is checked because its values differ from the first: reusing the first
    // line's fields would give 50 and 2093.
    l.goTo(1);
    EXPECT_EQ(Decimal::fromVariant(l.value(u"tax")), Decimal(100));
    // 2000 * 2 + 200 - 7 = 4193.
    EXPECT_EQ(Decimal::fromVariant(l.value(u"amount4")), Decimal(4193));
    // apply() makes the checks of check() itself, so a bad formula is refused even if the caller
    // did not test it first.
    EXPECT_FALSE(ColumnFormula::apply(l, u"&Col07"_qs, u"100"_qs, &err));
}

} // namespace
