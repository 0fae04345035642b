// The premium deduction certificates on both back ends: which certificates
// each format gives, the monthly groups and the one-per-payment order, the
// selection (one withholding unit, months, employees), the refusals, and the
// window: its defaults, layouts, F4 between employees, the export question
// and every layout rendered.
#include "database/database.h"
#include "insurance/deductioncerts.h"
#include "insurance/deductionwindow.h"
#include "insurance/gradeprints.h"
#include "insurance/tests/premiumfixture.h"
#include "output/rangechoosers.h"
#include "output/renderer.h"
#include "output/stopkey.h"
#include "output/xreport.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/pchoice.h"
#include "ui/windowservices.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

// Both suites share this data. The tables start empty of lines, and each test adds its own
// employees, settlements and lines, then asks for certificates through load() with the selection
// kept in request.
class DeductionCerts : public qevra::ui::test::StoreTest {
protected:
    void seed() override
    {
        tables({"SALES", "CIADD", "CIADDSI"});
        // Months are the year less 1911 followed by two digits, so 11301 to 11312 is January to
        // December 2024. The tests narrow or widen these defaults by changing request before they
        // load.
        request.beginMonth = u"11301"_s;
        request.endMonth = u"11312"_s;
        request.firstSalesno = u"E1"_s;
        request.lastSalesno = u"E9"_s;
        request.unitIdno = u"12345678"_s;
    }
    void employee(const char *no, const QString &name, const char *idno = "A123456789")
    {
        insert("SALES", {{"salesno", no}, {"salesname", name}, {"idno", idno}, {"add2", u"台北市中山路1號"_s}});
    }
    // A settlement is the header that gives its lines their month and withholding unit. Lines in
    // CIADDSI reach it by tradeno, so a line whose tradeno has no settlement belongs to no unit or
    // month.
    void settlement(const char *tradeno, const char *month, const char *idno = "12345678")
    {
        insert("CIADD", {{"tradeno", tradeno}, {"paymonth", month}, {"idno", idno}});
    }
    // Amounts and fees are passed as text and go through dv, so no binary fraction comes into the
    // expected sums. A null QDate for paid makes an undated payment.
    void line(const char *tradeno, int pkno, const char *salesno, const char *type, const char *amount, const char *fee,
              const QDate &paid = QDate(2024, 3, 5))
    {
        insert("CIADDSI", {{"tradeno", tradeno}, {"pkno", pkno}, {"salesno", salesno}, {"addfmt", type},
                           {"amount", dv(amount)}, {"addhifee", dv(fee)}, {"paydate", paid}});
    }
    // The format is set on a copy, so loading one format leaves the shared request as the test set
    // it.
    DeductionLoad load(int format)
    {
        DeductionRequest r = request;
        r.format = format;
        return loadDeductionCertificates(*db, r);
    }
    // "employee/type" of every certificate.
    static QStringList which(const DeductionLoad &l)
    {
        QStringList out;
        for (const DeductionCertificate &c : l.certificates)
            out << c.values.value(u"lcSalesno"_s).toString() + u'/' + c.type;
        return out;
    }
    static Decimal num(const QVariantHash &v, const QString &name) { return Decimal::fromVariant(v.value(name)); }
    DeductionRequest request;
};

// The three formats differ in what they do with zeros. E1 paid nothing and E2's 100 and -100
// cancel, so format 1 leaves out both. Format 2 keeps both, and format 3 drops E1's empty payment
// but gives E2 one certificate for each of the two payments.
TEST_P(DeductionCerts, EachFormatGivesItsCertificates)
{
    employee("E1", u"王小明"_s);
    employee("E2", u"李大同"_s);
    employee("E3", u"陳美麗"_s);
    employee("E4", u"林一"_s);
    settlement("S1", "11303");
    settlement("S2", "11304");
    line("S1", 1, "E1", "65", "0", "0");          // nothing paid: format 2 only
    line("S1", 2, "E2", "65", "100", "2");
    line("S2", 1, "E2", "65", "-100", "-2", QDate(2024, 4, 5));   // cancels the first: totals 0
    // E3's 68 line is entered ahead of the 67 line, yet E3/67 is expected first, so certificates
    // of one employee follow the type and not pkno.
    line("S1", 3, "E3", "68", "500", "10");
    line("S1", 4, "E3", "67", "1000", "20");
    line("S1", 5, "E4", "64", "900", "9");        // no such type: no certificate
    line("S1", 6, "E5", "62", "300", "6");        // not in SALES: printed with blanks
    const struct {
        int format;
        QStringList certificates;
        QString layout, filingLayout;
    } cases[] = {
        {1, {u"E3/67"_s, u"E3/68"_s, u"E5/62"_s}, u"rpcutpayprot"_s, u"rpcutpayprot2"_s},
        {2, {u"E1/65"_s, u"E2/65"_s, u"E3/67"_s, u"E3/68"_s, u"E5/62"_s}, u"rpcutpayproy"_s, u"rpcutpayproy"_s},
        {3, {u"E2/65"_s, u"E2/65"_s, u"E3/67"_s, u"E3/68"_s, u"E5/62"_s}, u"rpcutpaypros"_s, u"rpcutpaypros2"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        // Only formats 1 and 3 change their layout for the filing copy. Format 2 keeps the same
        // one, so there the copy shows only in lnBackupmk.
        for (const bool filing : {false, true}) {
            request.filingCopy = filing;
            const DeductionLoad l = load(c.format);
            ASSERT_TRUE(l.ok()) << l.message.chinese.toStdString();
            EXPECT_EQ(which(l), c.certificates);
            // Employees are counted before any certificate is left out: E4, whose type gives none,
            // is among the five, and so are E1 and E2 in format 1.
            EXPECT_EQ(l.employees, 5);
            for (const DeductionCertificate &cert : l.certificates) {
                EXPECT_EQ(cert.layout, filing ? c.filingLayout : c.layout);
                EXPECT_EQ(cert.values.value(u"lnBackupmk"_s).toBool(), filing);
                EXPECT_EQ(cert.values.value(u"lnPtype"_s).toInt(), c.format);
                EXPECT_EQ(cert.values.value(u"nTotpage"_s).toInt(), -1);
                EXPECT_EQ(cert.values.value(u"lcAddfmt"_s).toString(), cert.type);
                EXPECT_TRUE(cert.rows && cert.rows->rowCount() > 0);
            }
        }
        // The loop above ends on the filing copy, so the flag goes back before the list and the
        // run are loaded for comparison from the same request.
        request.filingCopy = false;
        const DeductionLoad l = load(c.format);
        // The run a print walks gives the same certificates an employee at a time.
        DeductionRequest r = request;
        r.format = c.format;
        const std::shared_ptr<DeductionRun> run = DeductionRun::load(*db, r);
        // This has to stop the test when it fails, because the loop below uses the run's index on
        // the loaded list.
        ASSERT_EQ(run->count(), int(l.certificates.size()));
        // Walking backwards shows that a certificate can be asked for by index in any order, with
        // no need to have built the ones before it.
        for (int i = run->count() - 1; i >= 0; --i) {
            // Numbers start at 0 and are not closed up over employees without certificates, so E5
            // is number 4 even in format 1, where E1, E2 and E4 give nothing.
            EXPECT_EQ(run->employeeOf(i), l.certificates[size_t(i)].employee);
            EXPECT_EQ(run->certificate(i).values, l.certificates[size_t(i)].values);
        }
        // Certificates of one employee share the employee's number in the run.
        EXPECT_EQ(l.certificates.back().employee, 4);
        // The last certificate is E5's in all three formats, the employee with lines but no SALES
        // row.
        const DeductionCertificate &last = l.certificates.back();
        EXPECT_TRUE(last.values.value(u"lcSalesname"_s).toString().isEmpty());
        EXPECT_TRUE(last.values.value(u"lcSalesidno"_s).toString().isEmpty());
        const DeductionCertificate &e3 = *std::find_if(l.certificates.begin(), l.certificates.end(),
                                                       [](const DeductionCertificate &x) { return x.type == u"68"_s; });
        EXPECT_EQ(e3.values.value(u"lcSalesname"_s).toString(), u"陳美麗"_s);
        EXPECT_EQ(e3.values.value(u"lcSalesadd2"_s).toString(), u"台北市中山路1號"_s);
        EXPECT_EQ(e3.values.value(u"lcSalesidno"_s).toString(), u"A123456789"_s);
        // Formats 1 and 2 carry totals under lnTotamount and lnTotaddhifee, while format 3 carries
        // the single payment under lnAmount and lnAddhifee. E3 has 1000 under type 67 and 500
        // under 68, so a sum over both types would show 1500 here.
        if (c.format != 3) {
            // Each type's certificate holds only its own type's lines.
            EXPECT_EQ(num(e3.values, u"lnTotamount"_s), Decimal(500));
            EXPECT_EQ(num(e3.values, u"lnTotaddhifee"_s), Decimal(10));
        } else {
            EXPECT_EQ(num(e3.values, u"lnAmount"_s), Decimal(500));
            EXPECT_EQ(num(e3.values, u"lnAddhifee"_s), Decimal(10));
        }
    }
}

// The same four payments are read in three ways: grouped by month in format 2, one by one by date
// in format 3, and as a single total in format 1. Their dates are out of step with pkno, and one
// is missing, so sorting and grouping both show.
TEST_P(DeductionCerts, MonthsAddUpAndPaymentsComeByDate)
{
    employee("E1", u"王小明"_s);
    settlement("S1", "11303");
    settlement("S2", "11304");
    settlement("S3", "11305");
    // In run order: S1/1, S1/2, S2/1, S3/1.
    line("S1", 1, "E1", "65", "100", "5", QDate(2024, 3, 20));
    line("S1", 2, "E1", "65", "200", "7", QDate(2024, 3, 2));
    line("S2", 1, "E1", "65", "50", "1", QDate());
    line("S3", 1, "E1", "65", "300", "3", QDate(2024, 5, 1));

    // All four lines are one employee and one type, so format 2 gives one certificate: 100 + 200 +
    // 50 + 300 = 650 in amounts and 5 + 7 + 1 + 3 = 16 in premiums.
    const DeductionLoad months = load(2);
    ASSERT_EQ(months.certificates.size(), 1u);
    const DeductionCertificate &m = months.certificates.front();
    EXPECT_EQ(num(m.values, u"lnTotamount"_s), Decimal(650));
    EXPECT_EQ(num(m.values, u"lnTotaddhifee"_s), Decimal(16));
    // The undated group first; March's premiums summed under its first line's date.
    const struct {
        QDate date;
        // March's 12 is 5 + 7 from the two lines of S1. The fourth pair has no month behind it and
        // must come out with a null date and 0.
        int fee;
    } pairs[] = {{QDate(), 1}, {QDate(2024, 3, 20), 12}, {QDate(2024, 5, 1), 3}, {QDate(), 0}};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(m.values.value(u"ldPaydate%1"_s.arg(n)).toDate(), pairs[n - 1].date);
        EXPECT_EQ(num(m.values, u"lnCutpay%1"_s.arg(n)), Decimal(pairs[n - 1].fee));
    }
    // With three groups in use the values still hold pairs up to 13, so a layout can name each of
    // those without checking. A fourteenth appears only when there are enough months, as the
    // longer run below shows.
    EXPECT_TRUE(m.values.contains(u"lnCutpay13"_s));
    EXPECT_FALSE(m.values.contains(u"lnCutpay14"_s));
    // The work table has one row for each group, in the order of the pairs. Row 0 is the undated
    // payment and row 1 is March.
    ASSERT_EQ(m.rows->rowCount(), 3);
    EXPECT_EQ(Decimal::fromVariant(m.rows->value(1, u"amount"_s)), Decimal(100));   // the first line's, not a sum
    EXPECT_EQ(Decimal::fromVariant(m.rows->value(1, u"addhifee"_s)), Decimal(12));

    // In format 3 the undated payment sorts first, and 2 March comes ahead of 20 March although
    // its pkno is higher. The null date formats as an empty string, which leaves the first entry
    // starting with its colon.
    const DeductionLoad single = load(3);
    QStringList order;
    for (const DeductionCertificate &c : single.certificates)
        order << c.values.value(u"ldPaydate"_s).toDate().toString(u"MMdd"_s) + u':'
                     + num(c.values, u"lnAmount"_s).normalized().toString() + u'/' + num(c.values, u"lnAddhifee"_s).normalized().toString();
    EXPECT_EQ(order, (QStringList{u":50/1"_s, u"0302:200/7"_s, u"0320:100/5"_s, u"0501:300/3"_s}));
    // A single-payment certificate has only its own line as work table, whereas the totals
    // certificate below keeps all four.
    EXPECT_EQ(single.certificates.front().rows->rowCount(), 1);

    const DeductionLoad totals = load(1);
    ASSERT_EQ(totals.certificates.size(), 1u);
    EXPECT_EQ(num(totals.certificates.front().values, u"lnTotamount"_s), Decimal(650));
    EXPECT_EQ(totals.certificates.front().values.value(u"lcIdno"_s).toString(), u"12345678"_s);
    EXPECT_EQ(totals.certificates.front().rows->rowCount(), 4);

    // Fourteen months with a payment each fill fourteen pairs.
    employee("E2", u"李大同"_s);
    // The months run from 10 January 2024 to 10 February 2025. The month text is built from the
    // date, so i = 0 gives 11301 and i = 13 gives 11402, which is why endMonth is moved to 11402
    // before loading.
    for (int i = 0; i < 14; ++i) {
        const QDate d = QDate(2024, 1, 10).addMonths(i);
        const QByteArray no = "M" + QByteArray::number(i);
        const QByteArray month = QByteArray::number(d.year() - 1911) + QByteArray::number(d.month()).rightJustified(2, '0');
        settlement(no.constData(), month.constData());
        line(no.constData(), 1, "E2", "67", "100", "2", d);
    }
    request.firstSalesno = request.lastSalesno = u"E2"_s;
    request.endMonth = u"11402"_s;
    // The counters start again here so that they cover the next load alone, without the inserts
    // above.
    db->resetStatements();
    const DeductionLoad fourteen = load(2);
    ASSERT_EQ(fourteen.certificates.size(), 1u);
    // The counts are copied now, because the inserts and the second load below go on changing the
    // database's own counters.
    const db::StatementCounts one = db->statements();
    // Two employees or two hundred: the same two statements.
    for (int i = 0; i < 200; ++i) {
        // The numbers run from E3000 to E3199. As text they sort after E2 and before E9, so all of
        // them fall inside the widened range.
        const QByteArray no = "E3" + QByteArray::number(i).rightJustified(3, '0');
        employee(no.constData(), u"員工"_s);
        // pkno 1 of M0 is E2's line, so the new lines start at 2.
        line("M0", i + 2, no.constData(), "65", "100", "2", QDate(2024, 1, 10));
    }
    request.lastSalesno = u"E9"_s;
    // The 200 employee and line inserts must not count, or the comparison with the first load
    // would fail for the wrong reason.
    db->resetStatements();
    // One certificate for E2 and one for each of the 200 new employees. E1 stays out because
    // firstSalesno is still E2.
    EXPECT_EQ(load(2).certificates.size(), 201u);
    EXPECT_EQ(db->statements(), one);
    EXPECT_EQ(fourteen.certificates.front().values.value(u"ldPaydate14"_s).toDate(), QDate(2025, 2, 10));
    EXPECT_EQ(num(fourteen.certificates.front().values, u"lnCutpay14"_s), Decimal(2));
}

// Each line that must be left out has an amount of its own kind, 7000 or 9000. E1's total is then
// exactly 1000 only if the other units, the later month and the line without a header are all kept
// out.
TEST_P(DeductionCerts, OneUnitsSettlementsInTheRangesAndTheRefusals)
{
    employee("E1", u"王小明"_s);
    employee("E2", u"李大同"_s);
    settlement("S1", "11303");
    settlement("S2", "11303", "87654321");   // another unit
    // This id is the wanted one without its last digit, so it would slip in if ids were compared
    // by their beginning.
    settlement("S3", "11303", "1234567");    // a shorter id is another unit too
    settlement("S4", "11401");               // after the months
    line("S1", 1, "E1", "65", "1000", "21");
    line("S1", 2, "E2", "65", "3000", "63");
    line("S1", 3, "F1", "65", "9000", "99");  // after the employees
    line("S2", 1, "E1", "65", "7000", "70");
    line("S3", 1, "E1", "65", "7000", "70");
    line("S4", 1, "E1", "65", "7000", "70");
    line("S9", 1, "E1", "65", "7000", "70");  // no settlement header
    // The unit is given with a space inside. It must still match 12345678 in the settlements,
    // while the certificate shows it as it was typed, which lcCutidno checks below.
    request.unitIdno = u"1234 5678"_s;
    const DeductionLoad l = load(1);
    ASSERT_TRUE(l.ok()) << l.message.chinese.toStdString();
    ASSERT_EQ(which(l), (QStringList{u"E1/65"_s, u"E2/65"_s}));
    const DeductionCertificate &first = l.certificates.front();
    EXPECT_EQ(num(first.values, u"lnTotamount"_s), Decimal(1000));
    // A totals certificate's work table is its own employee's lines.
    ASSERT_EQ(first.rows->rowCount(), 1);
    EXPECT_EQ(first.rows->value(0, u"salesno"_s).toString(), u"E1"_s);
    EXPECT_EQ(first.rows->value(0, u"paymonth"_s).toString(), u"11303"_s);
    EXPECT_EQ(first.rows->value(0, u"idno"_s).toString(), u"12345678"_s);
    EXPECT_EQ(first.values.value(u"lcCutidno"_s).toString(), u"1234 5678"_s);
    EXPECT_EQ(first.values.value(u"lcBpayym"_s).toString(), u"11301"_s);
    EXPECT_EQ(first.values.value(u"lcEsalesno"_s).toString(), u"E9"_s);

    // Only the blank unit names an input to go back to. The other four find no lines: the months
    // begin after the unit's March settlement, a range is reversed, which is not swapped round, or
    // no settlement has the unit.
    const struct {
        const char *unit, *begin, *end, *firstEmp, *lastEmp;
        const char *message, *focus;
    } cases[] = {
        {"  ", "11301", "11312", "E1", "E9", "S 請輸入扣費單位統一編號", "idno"},
        {"12345678", "11304", "11312", "E1", "E9", "S查無資料", ""},
        {"12345678", "11312", "11301", "E1", "E9", "S查無資料", ""},
        {"12345678", "11301", "11312", "E9", "E1", "S查無資料", ""},
        {"99999999", "11301", "11312", "E1", "E9", "S查無資料", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        DeductionRequest r = request;
        r.unitIdno = QString::fromLatin1(c.unit);
        r.beginMonth = QString::fromLatin1(c.begin);
        r.endMonth = QString::fromLatin1(c.end);
        r.firstSalesno = QString::fromLatin1(c.firstEmp);
        r.lastSalesno = QString::fromLatin1(c.lastEmp);
        const DeductionLoad x = loadDeductionCertificates(*db, r);
        EXPECT_EQ(x.message.chinese, QString::fromUtf8(c.message));
        EXPECT_FALSE(x.message.english.isEmpty());
        EXPECT_EQ(x.focus, QString::fromLatin1(c.focus));
        EXPECT_TRUE(x.certificates.empty());
    }
}

// The window over a driver whose prints are kept; `stopAt` asks F4 during that print.
class DeductionWindowTest : public DeductionCerts {
protected:
    void seed() override
    {
        DeductionCerts::seed();
        // A fatal assertion in the base seed only returns from that function, so the failure has
        // to be tested here before the print driver is built and installed.
        if (HasFatalFailure())
            return;
        home = qevra::test::freshDir(u"pcutpaypro"_s);
        QDir().mkpath(home + u"/prg"_s);
        output::ReportServices rs;
        // Layouts are looked up under this test's own folder too, which lets a test put a layout
        // of its own in home/rpt.
        rs.searchPath = {home};
        rs.prgFolder = home + u"/prg"_s;
        rs.tempFolder = home;
        rs.getmark = [](int p, int n) { return getmark(p, n); };
        rs.decimals = [](int p) { return getmark(p, 1).toInt(); };
        // Each print is kept instead of going to a printer, and all its pages are reported as
        // done. The list grows before the comparison, so stopAt counts from 1 and its default 0
        // never matches.
        rs.print = [this](const output::DisplayList &l, int, int) {
            printed << l;
            if (int(printed.size()) == stopAt)
                output::StopKey::request();
            return l.pageCount();
        };
        rs.chooseExportFile = [](const QString &) { return QString(); };
        driver = std::make_unique<output::ReportDriver>(rs);
        saved = gradePrintDriver();
        // The function put here holds this fixture and hands out a pointer to a driver the fixture
        // owns, so it may be called only while the fixture lives.
        gradePrintDriver() = [this] { return driver.get(); };
    }
    void TearDown() override
    {
        if (saved)
            gradePrintDriver() = saved;
        DeductionCerts::TearDown();
    }
    // Flags and run globals are set before the window is created, since its defaults come from
    // them: the text in flag 253 is what the unit box is expected to show. The caller ends the
    // window with release().
    DeductionCertificateWindow *open(UiEnv &ui)
    {
        connectWindows();
        ui.flag(253, "12345678");
        ui.flag(266, "0");
        qevra::run()._xtitle = u"測試股份有限公司"_s;
        qevra::run()._xaddress = u"台北市信義路五段7號"_s;
        qevra::run()._xformrgb = 0xECE9D8;
        auto *w = new DeductionCertificateWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 39));
        return w;
    }
    // Only the first page is read, and a list without pages gives an empty text. The bar between
    // items keeps two neighbouring texts from joining into a false match.
    static QString pageText(const output::DisplayList &l)
    {
        QStringList texts;
        for (const output::DrawItem &it : l.pages.value(0).items)
            if (it.kind == output::DrawItem::Text)
                texts << it.text;
        return texts.join(u'|');
    }
    // E1 and E2 two certificates each (65 and 67), E3 one (62).
    void threeEmployees()
    {
        employee("E1", u"王小明"_s);
        employee("E2", u"李大同"_s);
        employee("E3", u"陳美麗"_s);
        settlement("S1", "11303");
        line("S1", 1, "E1", "65", "1000", "21");
        line("S1", 2, "E1", "67", "2000", "42");
        line("S1", 3, "E2", "65", "3000", "63");
        line("S1", 4, "E2", "67", "4000", "84");
        line("S1", 5, "E3", "62", "50000", "633");
    }
    // The months are set outright because the window's defaults follow the work date, which need
    // not reach the settlement of 11303. The employee range is left as it is.
    void setInputs(DeductionCertificateWindow &w, int format, bool filing)
    {
        auto *m = qobject_cast<ui::PChoiceX *>(w.input(u"month"_s));
        m->xbeginno->setText(u"11301"_s);
        m->xendno->setText(u"11312"_s);
        qobject_cast<ui::OpKey *>(w.input(u"format"_s))->setValue(format);
        qobject_cast<QCheckBox *>(w.input(u"backup"_s))->setChecked(filing);
    }
    QString home;
    std::unique_ptr<output::ReportDriver> driver;
    std::function<output::ReportDriver *()> saved;
    QList<output::DisplayList> printed;
    int stopAt = 0;
};

// The window's state carries on from step to step here: the opening defaults come first, then the
// year box, then the layouts, and last the refusal, which blanks the unit and so makes a later
// print impossible until it is filled again.
TEST_P(DeductionWindowTest, DefaultsTheYearBoxAndTheLayouts)
{
    UiEnv ui;
    threeEmployees();
    DeductionCertificateWindow *w = open(ui);
    // The expected months come from the run's work date, the same date for the whole test. In May
    // 2024 the year is 2024 - 1911 = 113 and the months are 11301 to 11305.
    const QDate today = qevra::run().workDate();
    const QString year = QString::number(today.year() - 1911);
    output::ReportSelection s = w->selection();
    EXPECT_EQ(w->windowTitle(), u"補充保費扣費證明列印作業"_s);
    EXPECT_EQ(s.text(u"year"_s), year);
    EXPECT_EQ(s.text(u"month_from"_s), year + u"01"_s);
    EXPECT_EQ(s.text(u"month_to"_s), year + u"%1"_s.arg(today.month(), 2, 10, QLatin1Char('0')));
    EXPECT_EQ(s.text(u"idno"_s), u"12345678"_s);
    // Employee numbers may come back padded to the column's width, so they are trimmed before
    // comparing.
    EXPECT_EQ(s.text(u"emp_from"_s).trimmed(), u"E1"_s);
    EXPECT_EQ(s.text(u"emp_to"_s).trimmed(), u"E3"_s);
    EXPECT_EQ(s.option(u"format"_s), 1);
    EXPECT_FALSE(s.checked(u"backup"_s));

    // Leaving the year sets the months; months typed later hold until the year is left again.
    auto *yearBox = qobject_cast<QLineEdit *>(w->input(u"year"_s));
    auto *months = qobject_cast<ui::PChoiceX *>(w->input(u"month"_s));
    yearBox->setText(u"102"_s);
    // setText does not emit editingFinished, so the handler is called directly. The signal emitted
    // further down then shows that the box is really connected to it.
    w->payYearLeft();
    // Leaving the year takes the whole of it, 10201 to 10212, where the opening default ends at
    // the month of the work date.
    EXPECT_EQ(w->selection().text(u"month_from"_s), u"10201"_s);
    EXPECT_EQ(w->selection().text(u"month_to"_s), u"10212"_s);
    months->xendno->setText(u"10206"_s);
    EXPECT_EQ(w->selection().text(u"month_to"_s), u"10206"_s);
    emit yearBox->editingFinished();
    EXPECT_EQ(w->selection().text(u"month_to"_s), u"10212"_s);
    EXPECT_EQ(yearBox->maxLength(), 3);

    // The layout of each format and filing-copy choice, in the window and in its adjust window.
    ui::CustomisationWindow *adjust = makeDeductionAdjustWindow(u"pcutpaypro"_s);
    const struct {
        int format;
        bool filing;
        const char *layout;
    } layouts[] = {{1, false, "rpcutpayprot"}, {1, true, "rpcutpayprot2"}, {2, false, "rpcutpayproy"},
                   {2, true, "rpcutpayproy"},  {3, false, "rpcutpaypros"}, {3, true, "rpcutpaypros2"}};
    for (const auto &l : layouts) {
        SCOPED_TRACE(l.layout);
        // This also replaces the months of year 102 left by the steps above, for which there are
        // no settlements and the plan would be empty.
        setInputs(*w, l.format, l.filing);
        const output::ReportPlan p = w->plan(w->selection());
        // make(0) needs at least one certificate, so an empty plan ends the test here.
        ASSERT_GT(p.count, 0);
        EXPECT_EQ(p.make(0).layout, QString::fromLatin1(l.layout));
        EXPECT_EQ(w->layoutName(), QString::fromLatin1(l.layout));
        adjust->findChild<ui::OpKey *>(u"opkey2"_s)->setValue(l.format);
        adjust->findChild<QCheckBox *>(u"backup"_s)->setChecked(l.filing);
        EXPECT_EQ(adjust->layoutName(), QString::fromLatin1(l.layout));
    }
    // The adjust window's choice is its own.
    EXPECT_EQ(adjust->pfuture2.toString(), u"pcutpaypro"_s);
    delete adjust;

    // A blank unit is refused with the focus on it.
    qobject_cast<QLineEdit *>(w->input(u"idno"_s))->setText(QString());
    w->printBar()->printClicked();
    EXPECT_EQ(ui.messages().last(), u"請輸入扣費單位統一編號"_s);
    EXPECT_TRUE(printed.isEmpty());
    // A picture of the window is saved only when this variable names a folder. An ordinary run
    // skips the block.
    if (const QString shots = qEnvironmentVariable("QEVRA_INSURANCE_SCREENSHOT"); !shots.isEmpty()) {
        setInputs(*w, 1, false);
        w->show();
        w->grab().save(shots + u"/pcutpaypro.png"_s);
    }
    w->release();
}

// F4 is asked from inside a print, as a user would press it mid-run. The run may stop only where
// the employee changes, so nobody is left with half of their certificates.
TEST_P(DeductionWindowTest, F4StopsBetweenEmployeesAndAMissingExportScriptIsAskedOnce)
{
    UiEnv ui;
    threeEmployees();
    DeductionCertificateWindow *w = open(ui);
    setInputs(*w, 1, false);
    // F4 during the first certificate of E2: E2's second still prints, E3's never.
    stopAt = 3;
    w->printBar()->printClicked();
    ASSERT_EQ(printed.size(), 4);
    EXPECT_TRUE(pageText(printed[2]).contains(u"李大同"_s));
    EXPECT_TRUE(pageText(printed[3]).contains(u"李大同"_s));
    // The count takes in the certificate printed after F4, not just those before it.
    EXPECT_EQ(w->lastRunCount(), 4);
    stopAt = 0;
    printed.clear();
    // The second run prints all five, so the earlier stop request must not carry over into a new
    // run.
    w->printBar()->printClicked();
    EXPECT_EQ(printed.size(), 5);
    // A certificate of two pages begun after F4 is not cut at its page break.
    QDir().mkpath(home + u"/rpt"_s);
    // This layout has the name of the one format 1 uses and is found through the search path. Its
    // title stands on a page of its own, so a certificate with one detail line takes two pages.
    qevra::test::writeFile(home + u"/rpt/rpcutpayprot.json"_s,
              R"({"format": "qevra-report-layout", "version": 1, "name": "rpcutpayprot",
                  "bands": {"title": {"height": 10, "own_page": true,
                                      "elements": [{"type": "field", "expr": "lcSalesname", "x": 0, "y": 0, "w": 80, "h": 8}]},
                            "detail": {"height": 8, "elements": [{"type": "field", "expr": "addfmt", "x": 0, "y": 0, "w": 20, "h": 8}]}}})");
    printed.clear();
    stopAt = 3;
    w->printBar()->printClicked();
    ASSERT_EQ(printed.size(), 4);
    // Print 4 is the one begun after F4 was asked during print 3. It must come out with both pages
    // and without the stopped mark, although the request is already pending at its page break.
    EXPECT_EQ(printed[3].pageCount(), 2);
    EXPECT_FALSE(printed[3].stopped);
    stopAt = 0;
    // The layout is removed so that the export below does not run on the two-page one.
    QFile::remove(home + u"/rpt/rpcutpayprot.json"_s);

    // Three certificates exported without ex_pcutpaypro: one question for the run.
    auto *emp = qobject_cast<output::PChoiceW *>(w->input(u"emp"_s));
    emp->xbeginno->setText(u"E2"_s);
    // Messages from the prints above are already in the list, so only those from this point on
    // belong to the export.
    const int before = int(ui.messages().size());
    // Two answers are queued although one question is expected. If the question were repeated, it
    // would have an answer waiting and would show up as a second entry in the count.
    ui.boxes.answer(button::No);
    ui.boxes.answer(button::No);
    w->printBar()->exportClicked();
    const QStringList asked = ui.messages().mid(before);
    EXPECT_EQ(asked.filter(u"匯出格式檔未製作"_s).size(), 1) << asked.join(u'|').toStdString();
    // E2's two certificates and E3's one make three, so the single question is not just the result
    // of a single certificate.
    EXPECT_EQ(w->plan(w->selection()).count, 3);
    w->release();
}

TEST_P(DeductionWindowTest, EveryLayoutRendersItsValues)
{
    UiEnv ui;
    threeEmployees();
    // With this second payment E3's totals are 50000 + 20000 = 70,000 and 633 + 253 = 886. It is
    // dated after the first one, on 5 March, so in format 3 it becomes the last certificate.
    line("S1", 6, "E3", "62", "20000", "253", QDate(2024, 3, 25));
    DeductionCertificateWindow *w = open(ui);
    qobject_cast<QLineEdit *>(w->input(u"year"_s))->setText(u"113"_s);
    const QString dir = qEnvironmentVariableIsSet("QEVRA_KEEP_PDF") ? qEnvironmentVariable("QEVRA_KEEP_PDF") : home;
    // Five rows cover all the layouts, since format 2 uses the same one for both copies. Each text
    // is a figure which that layout must show: a total for formats 1 and 2, the later payment's
    // date or premium for format 3.
    const struct {
        int format;
        bool filing;
        const char *layout, *text;
    } layouts[] = {{1, false, "rpcutpayprot", "70,000"}, {1, true, "rpcutpayprot2", "886"},
                   {2, false, "rpcutpayproy", "886"},    {3, false, "rpcutpaypros", "0113.03.25"},
                   {3, true, "rpcutpaypros2", "253"}};
    for (const auto &l : layouts) {
        SCOPED_TRACE(l.layout);
        setInputs(*w, l.format, l.filing);
        auto *emp = qobject_cast<output::PChoiceW *>(w->input(u"emp"_s));
        // Starting at E3, formats 1 and 2 print one certificate and format 3 prints two, so the
        // last print is the one that holds the expected text.
        emp->xbeginno->setText(u"E3"_s);
        printed.clear();
        w->printBar()->printClicked();
        ASSERT_FALSE(printed.isEmpty());
        const output::DisplayList &page = printed.last();
        // A value or expression the layout cannot work out is gathered in errors rather than
        // ending the print, so the list has to be checked as well as the text.
        EXPECT_TRUE(page.errors.isEmpty()) << page.errors.join(u'|').toStdString();
        EXPECT_EQ(page.pageCount(), 1);
        const QString text = pageText(page);
        EXPECT_TRUE(text.contains(u"陳美麗"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"12345678"_s));
        EXPECT_TRUE(text.contains(QString::fromLatin1(l.text))) << text.toStdString();
        QString err;
        const QString pdf = dir + u'/' + QString::fromLatin1(l.layout) + u".pdf"_s;
        EXPECT_EQ(output::writePdf(page, pdf, 1, 1, {}, &err), 1) << err.toStdString();
    }
    w->release();
}

} // namespace

// Tests written with TEST_P run only for the suites instantiated, and the window suite is not
// covered by its base class, so each fixture needs its own line.
QEVRA_UI_BOTH_BACKENDS(DeductionCerts);
QEVRA_UI_BOTH_BACKENDS(DeductionWindowTest);
