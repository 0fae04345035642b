// The selections the transfer windows hand the writers and the rosters, on
// both back ends: filters, nets, totals, post-office padding, flat reads.
#include "bank/selections.h"
#include "database/database.h"
#include "testsupport/uifixture.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::bank;
using namespace Qt::StringLiterals;

namespace {

// Goes through text, so that a fraction such as "12.5" reaches the table as the exact decimal and
// not as a binary floating-point neighbour.
QVariant num(const char *v) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(v))); }
QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }
// Brings a field back to Decimal so that amounts are compared as numbers; as text, the result
// would depend on how many decimals the value carries.
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }

// Reads one field down the rows in their own order, so a single comparison checks both which rows
// were selected and how they are sorted. Values are trimmed because a character field may come
// back padded with blanks.
QStringList column(const output::RowSource &rows, const char *field)
{
    QStringList out;
    for (int i = 0; i < rows.rowCount(); ++i)
        out << rows.value(i, QString::fromLatin1(field)).toString().trimmed();
    return out;
}

// The salary rows as the writers are handed them; none when they cannot be read.
std::optional<QList<TransferRow>> salaryTransfer(db::Database &db, const SalarySelection &s, QString *error = nullptr)
{
    // The query holds no row, so the lambda keeps a copy of each one. A read that fails part way
    // gives nullopt and drops the rows collected until then; an empty list therefore means that
    // nothing was selected.
    QList<TransferRow> out;
    if (!eachSalaryRow(db, s, [&](const TransferRow &r) { out << r; }, error))
        return std::nullopt;
    return out;
}

// For salary rows the key is the pay record's number, which lets SalaryFiltersInOrder compare
// these with the roster's tradeno column.
QStringList keys(const QList<TransferRow> &rows)
{
    QStringList out;
    for (const TransferRow &r : rows)
        out << r.key;
    return out;
}

// Fixture for the tests that need a store. Each test inserts its own employees and documents,
// mostly through the helpers below, and the parameter supplied at the end of the file chooses the
// back end behind `db`.
class Selections : public qevra::ui::test::StoreTest {
protected:
    void seed() override
    {
        // The list covers every table these tests insert into; a test that needs another one has
        // to extend it.
        tables({"PAY", "SALES", "DEPT", "WKPAY", "WKPITEM", "SITEM"});
    }
    // trantype has no default because it decides whether the employee is paid by transfer at all:
    // the tests pass 2 or 3 for those who must be left out. The defaults describe an employee of
    // bank 004 with a 14-digit account, so a test states just what differs.
    void employee(const QString &no, int trantype, const char *bankno = "004", int salarytype = 1,
                  const char *account = "12345678901234", const char *dept = "D1")
    {
        insert("SALES", {{"salesno", no}, {"salesname", u"員工"_s + no}, {"trantype", num(trantype)},
                         {"bankno", bankno}, {"salarytype", num(salarytype)}, {"account", account},
                         {"idno", "A123456789"}, {"accname", u"戶名"_s}, {"deptno", dept}});
    }
    // The record carries its own department, apart from the employee's. A test that moves somebody
    // passes the department to both helpers, as for E3 and D2 in RosterTotalsPerEmployee. A
    // paymark of 1 makes the record a held one.
    void pay(const QString &tradeno, const QString &salesno, int amount, int paymark = 0, const char *month = "011503",
             QDate date = QDate(2026, 3, 5), const char *dept = "D1")
    {
        insert("PAY", {{"tradeno", tradeno}, {"salesno", salesno}, {"tamount", num(amount)}, {"paymark", paymark},
                       {"pmonth", month}, {"tradedate", date}, {"deptno", dept}});
    }
};

// With no filter beyond the month, six of the eleven records remain: P04 and P05 go by trantype,
// P08 and P10 are held, and P11 belongs to another month. E2 shows that trantype 0 is paid by
// transfer just like 1.
TEST_P(Selections, SalaryFiltersInOrder)
{
    employee(u"E1"_s, 1);
    employee(u"E2"_s, 0);
    employee(u"E3"_s, 2);             // paid in person
    employee(u"E4"_s, 3);             // otherwise
    employee(u"E5"_s, 1, "005");      // another bank
    employee(u"E6"_s, 1, "004", 2);   // day pay
    pay(u"P01"_s, u"E1"_s, 30000);
    pay(u"P02"_s, u"E1"_s, 5000);     // a second record: a second row
    pay(u"P03"_s, u"E2"_s, 100);
    pay(u"P04"_s, u"E3"_s, 100);
    pay(u"P05"_s, u"E4"_s, 100);
    pay(u"P06"_s, u"E5"_s, 100);
    pay(u"P07"_s, u"E6"_s, 100);
    pay(u"P08"_s, u"E2"_s, 900, 1);   // held
    pay(u"P09"_s, u"E9"_s, 700);      // employee gone
    pay(u"P10"_s, u"E9"_s, 700, 1);   // gone and held
    pay(u"P11"_s, u"E1"_s, 100, 0, "011502");
    // P09 stays in under each bank and type filter, because its employee is gone and the selection
    // must still hand the record on. The employee range goes by the number on the pay record, so
    // E9 falls outside E2 to E6 and P09 drops out there.
    struct Case {
        const char *what;
        int type;
        const char *bankno, *from, *to;
        QStringList expected;
    } cases[] = {
        {"every type and bank", 5, "", "", "", {"P01", "P02", "P03", "P06", "P07", "P09"}},
        {"bank 004", 5, "004", "", "", {"P01", "P02", "P03", "P07", "P09"}},
        {"monthly pay", 1, "", "", "", {"P01", "P02", "P03", "P06", "P09"}},
        {"day pay of 004", 2, "004", "", "", {"P07", "P09"}},
        {"employee range", 5, "", "E2", "E6", {"P03", "P06", "P07"}},
    };
    for (const Case &c : cases) {
        SalarySelection s;
        s.month = u"011503"_s;
        s.payType = c.type;
        s.bankno = QString::fromLatin1(c.bankno);
        s.salesFrom = QString::fromLatin1(c.from);
        s.salesTo = QString::fromLatin1(c.to);
        QString error;
        const auto rows = salaryTransfer(*db, s, &error);
        ASSERT_TRUE(rows) << error.toStdString();
        EXPECT_EQ(keys(*rows), c.expected) << c.what;
    }
    SalarySelection s;
    s.month = u"011503"_s;
    const QList<TransferRow> t = *salaryTransfer(*db, s);
    // Asserted because the lines below index up to t[5]. The first two rows both belong to E1:
    // 30000 and 5000 stay apart instead of becoming 35000.
    ASSERT_EQ(t.size(), 6);
    EXPECT_EQ(t[0].amount, Decimal(30000));
    EXPECT_EQ(t[0].name, u"員工E1");
    EXPECT_EQ(t[1].amount, Decimal(5000));
    EXPECT_FALSE(t[0].employeeMissing);
    EXPECT_TRUE(t[5].employeeMissing) << "the writer names the record of the employee gone";
    const auto rows = salaryRows(*db, s);
    ASSERT_TRUE(rows);
    EXPECT_EQ(column(*rows, "tradeno"), keys(t)) << "the roster prints the rows the file holds";
    // The layouts read columns by name. rbankno and rbkname are not among those shared by every
    // roster source; they are the salary rows' own.
    for (const char *f : {"tradeno", "salesno", "deptno", "idno", "account", "accname", "bankname", "bankno", "trantype",
                          "tamount", "tax", "addhifee", "postno", "paccount", "rbankno", "rbkname"})
        EXPECT_TRUE(rows->hasField(QString::fromLatin1(f))) << f;
}

// An empty selection is a successful read: both calls still return a value, holding zero rows, so
// a caller can tell "no data" from a failed query.
TEST_P(Selections, SalaryAllPaidInPersonIsEmpty)
{
    employee(u"E1"_s, 2);
    pay(u"P01"_s, u"E1"_s, 30000);
    SalarySelection s;
    s.month = u"011503"_s;
    EXPECT_EQ(salaryTransfer(*db, s)->size(), 0);
    EXPECT_EQ(salaryRows(*db, s)->rowCount(), 0);
}

TEST_P(Selections, AllowanceNetsAndTotals)
{
    employee(u"E1"_s, 1);
    employee(u"E2"_s, 1);
    employee(u"E3"_s, 1);
    employee(u"E4"_s, 2);   // paid in person
    employee(u"E5"_s, 1);
    insert("SITEM", {{"sitemno", "A01"}, {"itemtype", "+"}});
    insert("SITEM", {{"sitemno", "B01"}, {"itemtype", "-"}});
    // The minus sign here is the full-width character, which must count as a deduction just like
    // the ASCII one on B01.
    insert("SITEM", {{"sitemno", "B02"}, {"itemtype", "－"}});
    insert("WKPAY", {{"tradeno", "W0001"}, {"givetype", num(2)}, {"datadate", QDate(2026, 3, 1)}});
    // W00011 begins with W0001, so matching the document number by prefix would pull E5's 500 into
    // the first two cases.
    insert("WKPAY", {{"tradeno", "W00011"}, {"givetype", num(2)}, {"datadate", QDate(2026, 3, 1)}});
    insert("WKPAY", {{"tradeno", "W0002"}, {"givetype", num(1)}, {"datadate", QDate(2026, 3, 1)}});
    // Price and tax are text so that a line can carry 12.5; the premium defaults to 0 and is set
    // on one line of E1, which makes that employee alone sensitive to mergePremium.
    auto line = [&](const char *doc, const char *emp, const char *item, const char *price, const char *tax, int fee = 0) {
        insert("WKPITEM", {{"tradeno", doc}, {"salesno", emp}, {"sitemno", item}, {"payprice", num(price)},
                           {"tax", num(tax)}, {"addhifee", num(fee)}, {"datadate", QDate(2026, 3, 1)}});
    };
    line("W0001", "E1", "A01", "1000", "50", 20);
    line("W0001", "E1", "B01", "200", "0");
    line("W0001", "E2", "A01", "1000", "12.5");
    line("W0001", "E3", "B02", "300", "0");
    line("W0001", "E3", "ZZZ", "100", "0");   // item gone: an addition
    line("W0001", "E4", "A01", "999", "0");
    line("W00011", "E5", "A01", "500", "0");
    line("W0002", "E5", "A01", "400", "0");
    // E1 nets 1000 - 50 - 200 = 750, and 20 less when the premium is merged. E2 nets 1000 - 12.5 =
    // 987.5, read below as 988. E3 has -300 from B02 and +100 from the unknown item, so -200: a
    // negative total is kept. By date, E5 adds 500 from W00011 but not the 400 of W0002, whose
    // givetype is 1.
    struct Case {
        const char *what;
        bool premium;
        const char *tradeno;
        QStringList employees;
        QList<int> totals;
    } cases[] = {
        {"document W0001", false, "W0001", {"E1", "E2", "E3"}, {750, 988, -200}},
        {"premium merged", true, "W0001", {"E1", "E2", "E3"}, {730, 988, -200}},
        {"by date: givetype 2 only", false, "", {"E1", "E2", "E3", "E5"}, {750, 988, -200, 500}},
    };
    for (const Case &c : cases) {
        AllowanceSelection s;
        s.tradeno = QString::fromLatin1(c.tradeno);
        s.dateFrom = QDate(2026, 3, 1);
        s.dateTo = QDate(2026, 3, 31);
        s.mergePremium = c.premium;
        // Two decimals let E2's 987.5 through the selection; the whole number compared below comes
        // from toString(0) in the test.
        s.amountDecimals = 2;
        QString error;
        const auto r = allowanceSelection(*db, s, &error);
        ASSERT_TRUE(r) << error.toStdString();
        EXPECT_FALSE(r->paidWithSalary);
        EXPECT_EQ(column(r->rows, "salesno"), c.employees) << c.what;
        QList<int> totals;
        for (int i = 0; i < r->rows.rowCount(); ++i)
            totals << dec(r->rows.value(i, u"tamount"_s)).toString(0).toInt();
        EXPECT_EQ(totals, c.totals) << c.what;
    }
    AllowanceSelection s;
    s.tradeno = u"W0002"_s;
    const auto refused = allowanceSelection(*db, s);
    // Naming a givetype 1 document is not an error: the result has a value, with the flag set and
    // no rows, so the window can tell it from a failed read and from an ordinary empty selection.
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->paidWithSalary) << "paid with the salary already";
    EXPECT_EQ(refused->rows.rowCount(), 0);
}

// One selection `s` is changed step by step, so each setting stays in force until it is set again;
// skipNoAccount and byAccount = false, for instance, hold from their first use to the end.
TEST_P(Selections, RosterTotalsPerEmployee)
{
    insert("DEPT", {{"deptno", "D1"}, {"deptname", "行政部"}});
    employee(u"E1"_s, 1, "004", 1, "222");
    employee(u"E2"_s, 1, "004", 1, "");
    employee(u"E3"_s, 1, "004", 1, "111", "D2");
    employee(u"E4"_s, 1, "004", 1, "");
    employee(u"E5"_s, 1);
    employee(u"E6"_s, 2);
    const QDate d(2026, 12, 5);
    pay(u"P1"_s, u"E1"_s, 30000, 0, "011512", d);
    pay(u"P2"_s, u"E1"_s, 5000, 0, "011512", d);
    pay(u"P3"_s, u"E2"_s, 100, 0, "011512", d);
    pay(u"P4"_s, u"E3"_s, 200, 0, "011512", d, "D2");
    pay(u"P5"_s, u"E4"_s, 300, 0, "011512", d);
    pay(u"P6"_s, u"E5"_s, 5000, 1, "011512", d);   // both held: out
    pay(u"P7"_s, u"E5"_s, 5000, 1, "011512", d);
    pay(u"P8"_s, u"E6"_s, 999, 0, "011512", d);    // paid in person
    RosterSelection s;
    s.from = s.to = d;
    auto r = rosterTotals(*db, s);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rosters.size(), 1u);
    EXPECT_EQ(r->lcMonth, u"12");
    // Sorted by account: E2 and E4 have none and follow employee order, then E3 with 111, then E1
    // with 222. E5 is missing because both records are held, E6 because of trantype 2. E1 is
    // therefore row 3, with 30000 + 5000.
    const output::RowSource &rows = *r->rosters[0].rows;
    EXPECT_EQ(column(rows, "salesno"), (QStringList{u"E2"_s, u"E4"_s, u"E3"_s, u"E1"_s})) << "blank accounts first";
    EXPECT_EQ(dec(rows.value(3, u"tamount"_s)), Decimal(35000));
    // The field is the account with character code 1 in front of it, not the bare account.
    EXPECT_EQ(rows.value(3, u"attention"_s).toString(), QString(QChar(1)) + u"222"_s);
    s.skipNoAccount = true;
    s.byAccount = false;
    s.to = d.addDays(1);
    r = rosterTotals(*db, s);
    EXPECT_EQ(column(*r->rosters[0].rows, "salesno"), (QStringList{u"E1"_s, u"E3"_s}));
    EXPECT_EQ(r->lcMonth, u"") << "a range of several days";
    // One held record: the other alone.
    ASSERT_TRUE(db->exec(u"UPDATE %1 SET paymark = 1 WHERE tradeno = ?"_s.arg(db::Database::quote(u"PAY"_s)), {u"P2"_s}));
    // Two departments have somebody left to pay, so there are two rosters: E1 in D1, now with
    // 30000 alone, and E3 in D2. D2 has no DEPT row, which leaves the label without a name but
    // does not lose the roster.
    s.byDept = true;
    r = rosterTotals(*db, s);
    ASSERT_EQ(r->rosters.size(), 2u);
    EXPECT_EQ(r->rosters[0].cDeptname, u"部門:行政部");
    EXPECT_EQ(r->rosters[1].cDeptname, u"部門:") << "no such department";
    EXPECT_EQ(dec(r->rosters[0].rows->value(0, u"tamount"_s)), Decimal(30000));
    // Each department padded on its own.
    EXPECT_EQ(postOfficeRoster(r->rosters[0].rows, false, u""_s).rows->rowCount(), 35);
    EXPECT_EQ(postOfficeRoster(r->rosters[1].rows, false, u""_s).nTotqty, 1);
    s.byDept = false;
    // With monthByPayDate off, the month is the pay record's pmonth as stored, "011512", and no
    // longer the "12" taken from the pay date.
    s.monthByPayDate = false;
    s.to = d;
    EXPECT_EQ(rosterTotals(*db, s)->lcMonth, u"011512") << "the pay month of the lowest employee";
}

// The roster's rows are read as the report asks for them: in account order
// over many employees, asked again from the start, and padded for the post
// office, the same rows and totals whatever the order of the asking.
TEST_P(Selections, RosterRowsReadAsTheyArePrinted)
{
    const QDate d(2026, 12, 5);
    QStringList byAccount;
    int total = 0;
    for (int i = 1; i <= 40; ++i) {
        // Zero-padded to two digits, so that text order and numeric order of the employees agree;
        // unpadded, E10 would sort before E2.
        const QString no = u"E%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        // Accounts against the employee order, two employees to an account.
        const QByteArray account = QByteArray::number(90000 - (i + 1) / 2 * 2);
        // The integer division pairs the employees: 9 and 10 both get 90000 - 10 = 89990, while 39
        // and 40 get 89960, the lowest. All accounts have five digits, so sorting them as text is
        // sorting them by value.
        employee(no, i == 7 ? 2 : 1, "004", 1, account.constData());
        pay(u"P%1a"_s.arg(i, 2, 10, QLatin1Char('0')), no, 100 * i, 0, "011512", d);
        pay(u"P%1b"_s.arg(i, 2, 10, QLatin1Char('0')), no, i, 0, "011512", d);
        pay(u"P%1c"_s.arg(i, 2, 10, QLatin1Char('0')), no, 5000, 1, "011512", d);   // held
        if (i != 7)
            total += 101 * i;
    }
    RosterSelection s;
    s.from = s.to = d;
    // Resetting here leaves the inserts above out of the count, so the check below sees what
    // rosterTotals itself ran.
    db->resetStatements();
    auto r = rosterTotals(*db, s);
    ASSERT_TRUE(r);
    EXPECT_EQ(db->statements().select, 1) << "counted once, no row held";
    const output::RowSource &rows = *r->rosters[0].rows;
    ASSERT_EQ(rows.rowCount(), 39) << "one paid in person";
    QStringList accounts, employees;
    Decimal sum;
    for (int i = 0; i < rows.rowCount(); ++i) {
        accounts << rows.value(i, u"account"_s).toString().trimmed();
        employees << rows.value(i, u"salesno"_s).toString().trimmed();
        sum = sum + dec(rows.value(i, u"tamount"_s));
        // The number inside the employee code gives the expected net: E09 has 100 * 9 + 9 = 909,
        // and the held 5000 must not appear in it.
        const int n = employees.last().mid(1).toInt();
        EXPECT_EQ(dec(rows.value(i, u"tamount"_s)), Decimal(101 * n)) << "the nets of one employee summed";
    }
    EXPECT_EQ(sum, Decimal(total));
    QStringList sorted = accounts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(accounts, sorted) << "by account";
    EXPECT_EQ(employees.indexOf(u"E09"_s) + 1, employees.indexOf(u"E10"_s)) << "a shared account in employee order";
    // Asked again from the start, and backwards.
    for (int i = rows.rowCount() - 1; i >= 0; i -= 7)
        EXPECT_EQ(rows.value(i, u"salesno"_s).toString().trimmed(), employees.at(i)) << i;
    // Asking past the end gives an invalid value; it neither fails nor repeats the last row held.
    EXPECT_FALSE(rows.value(39, u"salesno"_s).isValid()) << "past the last row";
    // The post office's rows over them.
    const PostOfficeRoster p = postOfficeRoster(r->rosters[0].rows, false, u"1234567"_s);
    // Thirty-nine employees need two pages of 35, so 70 rows. Filler starts at index 39, its first
    // row carries the marking text, and neither the count nor the total includes it.
    EXPECT_EQ(p.nTotqty, 39);
    EXPECT_EQ(p.nTamount, Decimal(total));
    ASSERT_EQ(p.rows->rowCount(), 70);
    EXPECT_EQ(p.rows->value(38, u"salesno"_s).toString().trimmed(), employees.last());
    EXPECT_EQ(p.rows->value(39, u"accname"_s).toString(), u"***以下空白***");
    EXPECT_EQ(p.rows->value(40, u"accname"_s).toString(), u"");
    EXPECT_EQ(dec(p.rows->value(69, u"tamount"_s)), Decimal());
    // The account has five digits, fewer than the seven that go to the office number, so postno
    // holds all of it.
    EXPECT_EQ(p.rows->value(0, u"postno"_s).toString().trimmed(), accounts.first());
    // By employee.
    s.byAccount = false;
    r = rosterTotals(*db, s);
    EXPECT_EQ(column(*r->rosters[0].rows, "salesno").first(), u"E01");
    EXPECT_EQ(column(*r->rosters[0].rows, "salesno").last(), u"E40");
}

TEST(PostOffice, PaddingAndSplitting)
{
    output::RowList rows({u"tradeno"_s, u"account"_s, u"accname"_s, u"trantype"_s, u"tamount"_s, u"postno"_s, u"paccount"_s});
    // Filler completes a page already begun: 36 rows grow to 70, 33 to 35. A full page of 35 gets
    // none, and an empty roster stays empty instead of becoming a blank page.
    struct Case {
        int listed, total;
    } cases[] = {{36, 70}, {35, 35}, {33, 35}, {0, 0}};
    for (const Case &c : cases) {
        output::RowList in(rows.fieldNames());
        // Five values are given for seven fields; postno and paccount are left for
        // postOfficeRoster to fill from the account.
        for (int i = 0; i < c.listed; ++i)
            in.append({u"P"_s, u"12345678901234"_s, u"王"_s, 0, QVariant::fromValue(Decimal(100))});
        const PostOfficeRoster p = postOfficeRoster(std::make_shared<output::RowList>(in), false, u"1234567"_s);
        EXPECT_EQ(p.rows->rowCount(), c.total) << c.listed;
        EXPECT_EQ(p.nTotqty, c.listed);
        EXPECT_EQ(p.nTamount, Decimal(100 * c.listed));
        if (c.total > c.listed) {
            EXPECT_EQ(p.rows->value(c.listed, u"accname"_s).toString(), u"***以下空白***");
            EXPECT_EQ(p.rows->value(c.listed + 1, u"accname"_s).toString().trimmed(), u"");
        }
    }
    output::RowList one(rows.fieldNames());
    one.append({u"P"_s, u"12345678901234"_s, u"王"_s, 0, QVariant::fromValue(Decimal(100))});
    one.append({u"Q"_s, QVariant(), u"李"_s, 2, QVariant::fromValue(Decimal(5))});
    // The 14 digits split seven and seven, and the hyphen goes before the last digit of each half:
    // 1234567 becomes 123456-7 and 8901234 becomes 890123-4. The branch is treated alike.
    PostOfficeRoster p = postOfficeRoster(std::make_shared<output::RowList>(one), true, u"7654321"_s, 0);
    EXPECT_EQ(p.rows->rowCount(), 2) << "no filler with 0 lines a page";
    EXPECT_EQ(p.rows->value(0, u"postno"_s).toString(), u"123456-7");
    EXPECT_EQ(p.rows->value(0, u"paccount"_s).toString(), u"890123-4");
    EXPECT_EQ(p.lcBkno, u"765432-1");
    // The second row came in with trantype 2 and no account: it leaves with trantype 1 and an
    // account of 20 blanks, not a null.
    EXPECT_EQ(dec(p.rows->value(1, u"trantype"_s)), Decimal(1));
    EXPECT_EQ(p.rows->value(1, u"account"_s).toString(), QString(20, u' '));
    p = postOfficeRoster(std::make_shared<output::RowList>(one), false, u"7654321"_s, 0);
    EXPECT_EQ(p.rows->value(0, u"postno"_s).toString(), u"1234567");
    EXPECT_EQ(p.rows->value(0, u"paccount"_s).toString(), u"8901234");
    EXPECT_EQ(p.lcBkno, u"7654321");
}

// Guards against a query per employee. Each employee added here falls into all three selections,
// so such a query would make the second count higher than the first.
TEST_P(Selections, ReadsStayFlatAsEmployeesGrow)
{
    insert("SITEM", {{"sitemno", "A01"}, {"itemtype", "+"}});
    insert("WKPAY", {{"tradeno", "W1"}, {"givetype", num(2)}, {"datadate", QDate(2026, 3, 1)}});
    auto add = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const QString no = u"E%1"_s.arg(i, 4, 10, QLatin1Char('0'));
            employee(no, 1);
            pay(u"P%1"_s.arg(i, 4, 10, QLatin1Char('0')), no, 100);
            insert("WKPITEM", {{"tradeno", "W1"}, {"salesno", no}, {"sitemno", "A01"}, {"payprice", num(100)},
                               {"datadate", QDate(2026, 3, 1)}});
        }
    };
    auto run = [&] {
        // Reset at the start of each run, so the inserts made by `add` between the two runs are
        // not counted.
        db->resetStatements();
        SalarySelection s;
        s.month = u"011503"_s;
        eachSalaryRow(*db, s, [](const TransferRow &) {});
        AllowanceSelection a;
        a.dateFrom = QDate(2026, 3, 1);
        a.dateTo = QDate(2026, 3, 1);
        allowanceSelection(*db, a);
        RosterSelection r;
        r.from = r.to = QDate(2026, 3, 5);
        rosterTotals(*db, r);
        return db->statements();
    };
    add(0, 3);
    const auto few = run();
    add(3, 60);
    EXPECT_EQ(run(), few);
    // Three selections, at most one SELECT each; equality with the first run alone would also
    // accept a larger fixed number.
    EXPECT_LE(few.select, 3);
}

// Supplies the parameter for the TEST_P cases above. The PostOffice test uses no store and runs
// once, outside it.
QEVRA_UI_BOTH_BACKENDS(Selections);

} // namespace
