// The presses of the transfer windows: the checks in their order, the file
// through the bank's writer, the roster runs, on both back ends.
#include "bank/transferpress.h"
#include "database/database.h"
#include "testsupport/uifixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::bank;
using namespace Qt::StringLiterals;

namespace {

// Amounts and small codes are bound as Decimal rather than int, the type the tests also compare
// totals in.
QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }

// Every test starts from its own store and its own temporary directory. The directory goes away
// with the fixture, so a file left by one test cannot satisfy or upset another.
class Presses : public qevra::ui::test::StoreTest {
protected:
    QTemporaryDir dir;
    // Names the tables the presses work on and inserts no rows; a test states its own data through
    // employee(), pay() and insert().
    void seed() override
    {
        tables({"PAY", "SALES", "DEPT", "WKPAY", "WKPITEM", "SITEM", "SASIG"});
    }
    // trantype decides whether the employee is paid by transfer: 1 is taken into the file, 2 is
    // left out. The default account has 14 digits; tests for banks that take 13 pass or set
    // another one.
    void employee(const QString &no, int trantype, const char *account = "12345678901234")
    {
        insert("SALES", {{"salesno", no}, {"salesname", u"員工"_s}, {"trantype", num(trantype)}, {"account", account},
                         {"idno", "A123456789"}, {"accname", u"戶名"_s}, {"salarytype", num(1)}});
    }
    // pmonth must equal the month set in form(), or the salary press would not find the record.
    // paymark 0 means the payment is not held back.
    void pay(const QString &tradeno, const QString &salesno, int amount)
    {
        insert("PAY", {{"tradeno", tradeno}, {"salesno", salesno}, {"tamount", num(amount)}, {"pmonth", "011512"},
                       {"paymark", 0}});
    }
    // A form that is complete but for what a test changes. Month 011512 is December of year 0115,
    // the same month as the 2026 dates, and dateFrom and dateTo cover just the day the allowance
    // items are dated. The bank label goes through fromUtf8 because it holds Chinese text; the
    // branch is plain digits.
    TransferForm form(const char *bank, const char *branch = "0012")
    {
        TransferForm f;
        f.month = u"011512"_s;
        f.bank = QString::fromUtf8(bank);
        f.branch = QString::fromLatin1(branch);
        f.fileName = dir.filePath(u"pay.txt"_s);
        f.date = QDate(2026, 12, 21);
        f.dateFrom = f.dateTo = QDate(2026, 12, 1);
        return f;
    }
    // hyphen and footer keep their defaults here, so a test that depends on either sets it on its
    // own copy. comid is the number expected on the roster when the form has no customer.
    TransferSettings settings() const
    {
        TransferSettings s;
        s.comid = u"12345678"_s;
        s.btaxno = u"123456789"_s;
        s.title = u"大同行"_s;
        return s;
    }
};

// The same form goes to both checks, true for the transfer and false for the roster. In the first
// row month and customer are both missing: the transfer asks for the customer, while the roster
// needs none and goes on to the month. An empty expected text means the form passed. The leading s
// belongs to the returned message; the window shows the text without such a letter.
TEST_P(Presses, SalaryChecksInOrder)
{
    struct Case {
        const char *what, *month, *bank, *branch, *customer;
        QString transfer, roster;
    } cases[] = {
        {"012 without a customer first", "", "012台北富邦", "", "", u"s請輸入客戶/企業編號(7碼)"_s, u"s請輸入薪資月份,否則無法轉存"_s},
        {"the month", "", "", "", "", u"s請輸入薪資月份,否則無法轉存"_s, u"s請輸入薪資月份,否則無法轉存"_s},
        {"the bank", "011512", "", "", "", u"s請輸入金融單位,否則無法轉存"_s, u"s請輸入金融單位,否則無法轉存"_s},
        {"a typed code no entry", "011512", "999", "0012", "", u"s金融單位不在清單中,無法轉存"_s, u"s金融單位不在清單中,無法轉存"_s},
        {"050 needs a branch", "011512", "050臺灣企銀", "", "", u"s請輸入支庫/分行代號,否則無法轉存"_s, u"s請輸入支庫/分行代號,否則無法轉存"_s},
        {"so does the post office", "011512", "!!!郵局", "", "", u"s請輸入支庫/分行代號,否則無法轉存"_s, u"s請輸入支庫/分行代號,否則無法轉存"_s},
        {"806 needs none", "011512", "806元大銀行", "", "", u""_s, u""_s},
        {"nor 011", "011512", "011上海銀行", "", "", u""_s, u""_s},
    };
    // Starting from form() keeps the file name and dates filled in, so a row can fail just on the
    // four fields it sets.
    for (const Case &c : cases) {
        TransferForm f = form(c.bank, c.branch);
        f.month = QString::fromLatin1(c.month);
        f.customer = QString::fromLatin1(c.customer);
        EXPECT_EQ(checkSalaryForm(f, true), c.transfer) << c.what;
        EXPECT_EQ(checkSalaryForm(f, false), c.roster) << c.what;
    }
}

// For 012 the customer is again asked for before the dates, and by the transfer alone. An
// allowance number does not replace the dates.
TEST_P(Presses, AllowanceChecksInOrder)
{
    TransferForm f = form("012台北富邦", "");
    f.dateFrom = QDate();
    EXPECT_EQ(checkAllowanceForm(f, true), u"s請輸入客戶/企業編號(7碼)");
    EXPECT_EQ(checkAllowanceForm(f, false), u"s請輸入建檔日期,否則無法轉存");
    f.tradeno = u"W0001"_s;
    EXPECT_EQ(checkAllowanceForm(f, false), u"s請輸入建檔日期,否則無法轉存") << "dates required with a number";
    // Building the form anew brings dateFrom back; with the date still missing, the expected bank
    // message might not be the one returned.
    f = form("806元大銀行", "");
    EXPECT_EQ(checkAllowanceForm(f, true), u"s金融單位不在清單中,無法轉存") << "806 is no allowance entry";
    f = form("808玉山銀行", "");
    EXPECT_EQ(checkAllowanceForm(f, true), u"s請輸入支庫/分行代號,否則無法轉存");
}

// E1 has two payments and E2 is not paid by transfer, so the file holds 30000 and 5000 as separate
// lines and the 800 is left out. The roster must agree with the file on the number of rows.
TEST_P(Presses, SalaryTransferWritesTheFile)
{
    employee(u"E1"_s, 1);
    employee(u"E2"_s, 2);
    pay(u"P1"_s, u"E1"_s, 30000);
    pay(u"P2"_s, u"E1"_s, 5000);
    pay(u"P3"_s, u"E2"_s, 800);
    TransferForm f = form("008華南銀行");
    f.customer = u"87654321"_s;
    const PressResult r = salaryTransfer(*db, f, settings());
    EXPECT_EQ(r.message, u"S存檔完成");
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.outcome.details, 2) << "two records of one employee, two lines";
    QFile file(r.outcome.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readLine();
    // Offset 12 counts from 0. The eight digits are padded with two blanks to fill the ten
    // character field.
    EXPECT_EQ(first.mid(12, 10), QByteArray("87654321  ")) << "the customer in place of the company number";
    const RosterResult roster = salaryRoster(*db, f, settings());
    ASSERT_EQ(roster.runs.size(), 1);
    EXPECT_EQ(roster.runs[0].layout, u"rptotbk");
    EXPECT_EQ(roster.runs[0].source->rowCount(), 2);
    EXPECT_EQ(roster.runs[0].values.value(u"cIdno"_s).toString(), u"87654321");
    // With the customer cleared, the roster falls back to comid from the settings.
    f.customer.clear();
    EXPECT_EQ(salaryRoster(*db, f, settings()).runs[0].values.value(u"cIdno"_s).toString(), u"12345678");
}

// The payment exists, but its employee has trantype 2, so the selection is empty. That ends in a
// message for file and roster alike, and no empty file is created.
TEST_P(Presses, NothingToPayWritesNoFile)
{
    employee(u"E1"_s, 2);
    pay(u"P1"_s, u"E1"_s, 30000);
    const TransferForm f = form("006合作金庫");
    const PressResult r = salaryTransfer(*db, f, settings());
    EXPECT_EQ(r.message, u"S無此資料");
    EXPECT_FALSE(QFile::exists(f.fileName));
    EXPECT_EQ(salaryRoster(*db, f, settings()).message, u"S無此資料");
}

// A file with a counted header or trailer comes out whole, and a row refused after many written ones
// leaves the earlier file as it was, with no part file beside it.
TEST_P(Presses, AFileOfManyRowsIsWrittenWholeOrNotAtAll)
{
    // Amounts run from 1001 to 1040: 40 * 1000 + (1 + ... + 40) = 40000 + 820 = 40820, the total
    // expected below. Padding the numbers to two digits makes E40 and P40 sort last as text too.
    for (int i = 1; i <= 40; ++i) {
        const QString no = u"E%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        employee(no, 1);
        pay(u"P%1"_s.arg(i, 2, 10, QLatin1Char('0')), no, 1000 + i);
    }
    struct Case {
        const char *bank, *branch;
        // Lines in the whole file: the 40 details alone for 006, one more for 050 and 806, two
        // more for CCB.
        int lines;
        int countAt, totalAt;   // 0-based, in the first line; -1: none there
    } cases[] = {
        {"006合作金庫", "0012", 40, -1, -1},
        {"CCB彰化銀行", "0012", 42, -1, -1},
        {"050臺灣企銀", "1234567", 41, 7, 16},
        {"806元大銀行", "", 41, -1, -1},
    };
    for (const Case &c : cases) {
        // Needed on every pass: it gives the accounts 13 digits and also restores E40, whose
        // account the previous pass blanked. Without it the next bank would be refused at once.
        ASSERT_TRUE(db->exec(u"UPDATE %1 SET account = ?"_s.arg(db::Database::quote(u"SALES"_s)), {u"1234567890123"_s}));
        const TransferForm f = form(c.bank, c.branch);
        const PressResult r = salaryTransfer(*db, f, settings());
        ASSERT_TRUE(r.written) << c.bank << ": " << r.message.toStdString();
        EXPECT_EQ(r.outcome.details, 40) << c.bank;
        EXPECT_EQ(r.outcome.lines, c.lines) << c.bank;
        EXPECT_EQ(r.outcome.total, Decimal(40820)) << c.bank;
        QFile file(r.outcome.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        file.close();
        // The count equals the number of lines, so the last line is terminated as well.
        EXPECT_EQ(written.count("\r\n"), c.lines) << c.bank;
        if (c.countAt >= 0) {
            // Two adjoining fields of nine digits: the count at 7 to 15, the total from 16.
            EXPECT_EQ(written.mid(c.countAt, 9), QByteArray("000000040")) << c.bank;
            EXPECT_EQ(written.mid(c.totalAt, 9), QByteArray("000040820")) << c.bank;
        }
        // The last employee's account blanked: refused whole.
        ASSERT_TRUE(db->exec(u"UPDATE %1 SET account = ? WHERE salesno = ?"_s.arg(db::Database::quote(u"SALES"_s)),
                             {u""_s, u"E40"_s}));
        // The 39 rows before P40 are still good, so the refusal comes late, and the message has to
        // name the record at fault.
        const PressResult refused = salaryTransfer(*db, f, settings());
        EXPECT_FALSE(refused.written) << c.bank;
        EXPECT_TRUE(refused.message.contains(u"P40")) << refused.message.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), written) << c.bank << ": the earlier file stays";
        file.close();
        // Directories are listed along with files, so a leftover of either kind beside pay.txt
        // would show.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{u"pay.txt"_s})
            << c.bank;
        // The next bank must start without an earlier file, or its own first write would not be
        // what is tested.
        QFile::remove(r.outcome.path);
    }
}

// The blank account is found while the file is being made, not by the form check. The message must
// name the payment so the clerk can find it, and no file may appear.
TEST_P(Presses, WriterRefusalsReachTheClerkAsOneList)
{
    employee(u"E1"_s, 1, "");
    pay(u"P1"_s, u"E1"_s, 30000);
    const TransferForm f = form("006合作金庫");
    const PressResult r = salaryTransfer(*db, f, settings());
    EXPECT_FALSE(r.written);
    EXPECT_NE(r.message, u"S存檔完成");
    EXPECT_TRUE(r.message.contains(u"P1")) << r.message.toStdString();
    EXPECT_FALSE(QFile::exists(f.fileName));
}

// E00 and E01 have trantype 2, so 33 of the 35 employees remain. The marker and a blank row bring
// the roster back to 35, which matches the number inserted by chance; nTotqty, 33, is the figure
// that counts people.
TEST_P(Presses, AllowancePostOfficeRoster)
{
    insert("SITEM", {{"sitemno", "A01"}, {"itemtype", "+"}});
    insert("WKPAY", {{"tradeno", "W0001"}, {"givetype", num(2)}});
    insert("WKPAY", {{"tradeno", "W0002"}, {"givetype", num(1)}});
    for (int i = 0; i < 35; ++i) {
        const QString no = u"E%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        employee(no, i < 2 ? 2 : 1);
        insert("WKPITEM", {{"tradeno", "W0001"}, {"salesno", no}, {"sitemno", "A01"}, {"payprice", num(100)},
                           {"datadate", QDate(2026, 12, 1)}});
    }
    // E10 is paid by transfer, so W0002 is not empty: its refusal comes from givetype 1, an
    // allowance paid with the salary.
    insert("WKPITEM", {{"tradeno", "W0002"}, {"salesno", "E10"}, {"sitemno", "A01"}, {"payprice", num(100)},
                       {"datadate", QDate(2026, 12, 1)}});
    TransferForm f = form("!!!郵局", "1234567");
    f.tradeno = u"W0001"_s;
    TransferSettings s = settings();
    s.hyphen = true;
    const RosterResult r = allowanceRoster(*db, f, s);
    ASSERT_TRUE(r.message.isEmpty()) << r.message.toStdString();
    ASSERT_EQ(r.runs.size(), 2);
    EXPECT_EQ(r.runs[0].layout, u"rptotbkp");
    EXPECT_EQ(r.runs[1].layout, u"rptotbkt");
    const output::RowSource &rows = *r.runs[0].source;
    EXPECT_EQ(rows.rowCount(), 35) << "33 rows, the marker and one blank";
    // Rows count from 0: the 33 employees are rows 0 to 32 and the marker follows directly.
    EXPECT_EQ(rows.value(33, u"accname"_s).toString(), u"***以下空白***");
    EXPECT_EQ(Decimal::fromVariant(r.runs[0].values.value(u"nTotqty"_s)), Decimal(33));
    // hyphen sets a dash before the last of the seven digits.
    EXPECT_EQ(r.runs[0].values.value(u"lcBkno"_s).toString(), u"123456-7");
    EXPECT_EQ(rows.value(0, u"postno"_s).toString(), u"123456-7");
    f.tradeno = u"W0002"_s;
    EXPECT_EQ(allowanceRoster(*db, f, s).message, u"S此津貼/扣項為合併薪資發放,已隨薪資發給,不可再轉帳");
    f.bank = u"007第一銀行"_s;
    EXPECT_FALSE(allowanceTransfer(*db, f, s).written);
    EXPECT_FALSE(QFile::exists(f.fileName));
}

// footerCode selects the SASIG row, whose line_1 to line_3 feed the lnLine values. With footer off
// the value is empty even though the code is still set.
TEST_P(Presses, FooterLinesReachTheRoster)
{
    insert("SASIG", {{"signo", "01"}, {"line_1", u"經辦"_s}, {"line_2", u"主管"_s}, {"line_3", u"總經理"_s}});
    employee(u"E1"_s, 1);
    pay(u"P1"_s, u"E1"_s, 100);
    TransferSettings s = settings();
    s.footer = true;
    s.footerCode = u"01"_s;
    const RosterResult r = salaryRoster(*db, form("006合作金庫"), s);
    ASSERT_EQ(r.runs.size(), 1);
    EXPECT_EQ(r.runs[0].values.value(u"lnLine_1"_s).toString(), u"經辦");
    EXPECT_EQ(r.runs[0].values.value(u"lnLine_3"_s).toString(), u"總經理");
    s.footer = false;
    EXPECT_EQ(salaryRoster(*db, form("006合作金庫"), s).runs[0].values.value(u"lnLine_1"_s).toString(), u"");
}

// The total is the price less the tax: 1000 - 50 = 950. An empty header in a case means that the
// first line is already a detail line, so the branch is looked for there.
TEST_P(Presses, AllowanceFilesOf808And008)
{
    insert("SITEM", {{"sitemno", "A01"}, {"itemtype", "+"}});
    insert("WKPAY", {{"tradeno", "W0001"}, {"givetype", num(2)}});
    employee(u"E1"_s, 1, "1234567890123");
    insert("WKPITEM", {{"tradeno", "W0001"}, {"salesno", "E1"}, {"sitemno", "A01"}, {"payprice", num(1000)},
                       {"tax", num(50)}, {"datadate", QDate(2026, 12, 1)}});
    struct Case {
        const char *bank;
        int at, width;
        QByteArray header, detail;
    } cases[] = {
        {"808玉山銀行", 43, 3, "003", "103"},   // the allowance form
        {"008華南銀行", 8, 4, "", "0012"},      // all four characters of the branch
    };
    for (const Case &c : cases) {
        TransferForm f = form(c.bank, "0012");
        f.tradeno = u"W0001"_s;
        const PressResult r = allowanceTransfer(*db, f, settings());
        ASSERT_TRUE(r.written) << c.bank << ": " << r.message.toStdString();
        EXPECT_EQ(r.outcome.total, Decimal(950)) << c.bank;
        QFile file(r.outcome.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Splitting at the line feed leaves a carriage return at the end of a line, which does not
        // move the columns compared.
        const QList<QByteArray> lines = file.readAll().split('\n');
        if (!c.header.isEmpty()) {
            EXPECT_EQ(lines[0].mid(c.at, c.width), c.header) << c.bank;
            EXPECT_EQ(lines[1].mid(c.at, c.width), c.detail) << c.bank;
        } else {
            EXPECT_EQ(lines[0].mid(c.at, c.width), c.detail) << c.bank;
        }
    }
}

// TEST_P bodies run only through an instantiation; this one supplies the two back ends.
QEVRA_UI_BOTH_BACKENDS(Presses);

} // namespace
