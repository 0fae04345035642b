// The declaration form and the declared-details list on both back ends: the
// six rows whatever occurs, the exact business id, the page filling and the
// number order, the refusals, and the layouts rendered.
#include "database/database.h"
#include "insurance/declarationprints.h"
#include "insurance/declarationreports.h"
#include "insurance/tests/premiumfixture.h"
#include "output/xreport.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"

#include <QFile>
#include <QTest>

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

class DeclarationPrints : public PremiumStore {
protected:
    void seed() override
    {
        tables({"CIADD", "CIADDSI"});
        request.beginMonth = u"11301"_s;
        request.endMonth = u"11312"_s;
        request.idno = u"12345678"_s;
    }
    void settlement(const char *tradeno, const char *month, const char *idno = "12345678")
    {
        insert("CIADD", {{"tradeno", tradeno}, {"paymonth", month}, {"idno", idno}});
    }
    void line(const char *tradeno, const char *type, int pkno, const char *amount, const char *fee,
              const char *pubno = "")
    {
        insert("CIADDSI", {{"tradeno", tradeno}, {"salesno", "E1"}, {"addfmt", type}, {"pkno", pkno},
                           {"paydate", QDate(2024, 3, 5)}, {"amount", dv(amount)}, {"addhifee", dv(fee)},
                           {"pubno", pubno}});
    }
    static Decimal num(const output::RowList &rows, int row, const char *field)
    {
        return Decimal::fromVariant(rows.value(row, QString::fromLatin1(field)));
    }
    DeclarationReportRequest request;
};

TEST_P(DeclarationPrints, FormHasSixRowsSumsRoundedLinesAndMatchesTheIdExactly)
{
    settlement("S1", "11303");
    settlement("S2", "11304");
    settlement("S3", "11305", "1234567");    // a shorter id is another unit
    settlement("S4", "11401");               // after the range
    line("S1", "65", 1, "1000.5", "21.5");
    line("S2", "65", 1, "2000.4", "42.4");
    line("S2", "67", 2, "300", "6");
    line("S2", "99", 3, "700", "14");        // of no row: not in the totals either
    line("S3", "65", 1, "9999", "99");
    line("S4", "65", 1, "9999", "99");
    const DeclarationReport r = declarationFormRows(*db, request);
    ASSERT_TRUE(r.ok()) << r.message.chinese.toStdString();
    ASSERT_EQ(r.rows->rowCount(), 6);
    const QStringList types{u"62"_s, u"63"_s, u"65"_s, u"66"_s, u"67"_s, u"68"_s};
    struct Want {
        int qty;
        int price, fee;
    };
    const Want want[] = {{0, 0, 0}, {0, 0, 0}, {2, 3001, 64}, {0, 0, 0}, {1, 300, 6}, {0, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(types[i].toStdString());
        EXPECT_EQ(r.rows->value(i, u"addfmt"_s).toString(), types[i]);
        EXPECT_FALSE(r.rows->value(i, u"addfmtw"_s).toString().isEmpty());
        EXPECT_EQ(num(*r.rows, i, "Qty"), Decimal(want[i].qty));
        EXPECT_EQ(num(*r.rows, i, "Price"), Decimal(want[i].price));   // 1001 + 2000: each line rounded first
        EXPECT_EQ(num(*r.rows, i, "Addhifee"), Decimal(want[i].fee));  // 22 + 42
    }
    EXPECT_EQ(Decimal::fromVariant(r.values.value(u"lnTqty"_s)), Decimal(3));
    EXPECT_EQ(Decimal::fromVariant(r.values.value(u"lnTprice"_s)), Decimal(3301));
    EXPECT_EQ(Decimal::fromVariant(r.values.value(u"lnTaddhifee"_s)), Decimal(70));
    EXPECT_EQ(Decimal::fromVariant(r.values.value(u"ln65amo"_s)), Decimal(3001));
    EXPECT_EQ(Decimal::fromVariant(r.values.value(u"ln62qty"_s)), Decimal(0));

    request.amountDecimals = 2;
    EXPECT_EQ(num(*declarationFormRows(*db, request).rows, 2, "Price"), Decimal::fromString(u"3000.9"_s));
}

TEST_P(DeclarationPrints, ListFillsWholePagesInNumberOrder)
{
    settlement("S1", "11303");
    settlement("S2", "11305", "1234567 ");
    const char *numbers[] = {"A00003", "", "A00001", "A00002"};
    for (int i = 0; i < 23; ++i)
        line("S1", i % 2 ? "62" : "65", i + 1, "100", "2", numbers[i % 4]);
    line("S2", "62", 1, "100", "2");
    struct Case {
        int page, rows;
    } cases[] = {{0, 40}, {20, 40}, {23, 23}, {10, 30}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        const DeclarationReport r = declaredListRows(*db, request, c.page);
        ASSERT_TRUE(r.ok()) << r.message.chinese.toStdString();
        EXPECT_EQ(r.rows->rowCount(), c.rows);
        EXPECT_EQ(r.values.value(u"nTotrecno"_s).toInt(), 23);
    }
    const DeclarationReport r = declaredListRows(*db, request, 0);
    QStringList order;
    for (int i = 0; i < 23; ++i)
        order << r.rows->value(i, u"pubno"_s).toString().trimmed() + u'/' + r.rows->value(i, u"addfmt"_s).toString().trimmed();
    // Blank numbers first; equal numbers in type order.
    EXPECT_TRUE(order.first().startsWith(u"/62"_s)) << order.join(u' ').toStdString();
    QStringList sorted = order;
    std::stable_sort(sorted.begin(), sorted.end());
    EXPECT_EQ(order, sorted);
    EXPECT_EQ(r.rows->value(0, u"paymonth"_s).toString().trimmed(), u"11303"_s);
    EXPECT_EQ(r.rows->value(0, u"idno"_s).toString().trimmed(), u"12345678"_s);
    EXPECT_TRUE(r.rows->value(39, u"salesno"_s).toString().isEmpty());
    EXPECT_EQ(Decimal::fromVariant(r.rows->value(39, u"amount"_s)), Decimal(0));
}

TEST_P(DeclarationPrints, RefusalsAndEmptyRanges)
{
    settlement("S1", "11303");
    line("S1", "65", 1, "100", "2");
    struct Case {
        const char *begin, *idno;
        bool list;
        const char *message, *focus;
    } cases[] = {
        {"11301", "  ", false, "S 統一編號未輸入！", "idno"},
        {"11301", "", true, "S 統一編號未輸入", "idno"},
        {" ", "12345678", true, "S 起始給付年月未輸入", "begin"},
        {"11304", "12345678", false, "S 查無資料", ""},
        {"11304", "12345678", true, "S 員工代扣明細無資料", ""},
        {"11301", "1234", false, "S 查無資料", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        DeclarationReportRequest r = request;
        r.beginMonth = QString::fromLatin1(c.begin);
        r.idno = QString::fromLatin1(c.idno);
        const DeclarationReport rep = c.list ? declaredListRows(*db, r, 0) : declarationFormRows(*db, r);
        EXPECT_EQ(rep.message.chinese, QString::fromUtf8(c.message));
        EXPECT_FALSE(rep.message.english.isEmpty());
        EXPECT_EQ(rep.focus, QString::fromLatin1(c.focus));
        EXPECT_FALSE(rep.rows);
    }
}

TEST_P(DeclarationPrints, WindowsRunBothLayoutsAndRender)
{
    UiEnv ui;
    connectWindows();
    qevra::run()._xformrgb = 0xECE9D8;   // the user's window colour (screenshots)
    settlement("S1", "11303");
    line("S1", "62", 1, "50000", "633", "A00008");
    line("S1", "66", 2, "812.5", "17");
    DeclarationPrintWindow form(DeclarationPrint::Form), list(DeclarationPrint::List);
    form.openWindow(ui::StdForms::OpenArgs::pair(11, 36));
    list.openWindow(ui::StdForms::OpenArgs::pair(11, 37));
    list.xpage_line = 5;
    if (const QString shots = qEnvironmentVariable("QEVRA_INSURANCE_SCREENSHOT"); !shots.isEmpty()) {
        form.show();
        list.show();
        QTest::qWait(100);
        form.grab().save(shots + u"/paddhidec.png"_s);
        list.grab().save(shots + u"/pbaddlist.png"_s);
    }
    output::ReportSelection s;
    s.values.insert(u"month_from"_s, u"11301"_s);
    s.values.insert(u"month_to"_s, u"11312"_s);
    s.values.insert(u"idno"_s, u"1234 5678"_s);
    s.values.insert(u"date"_s, QDate(2024, 3, 20));
    s.values.insert(u"contact"_s, u"Tom 2"_s);
    s.values.insert(u"tel"_s, u"02-1234"_s);
    const output::ReportPlan fp = form.plan(s), lp = list.plan(s);
    ASSERT_EQ(fp.count, 2);
    ASSERT_EQ(lp.count, 1);
    const output::ReportRun f1 = fp.make(0), f2 = fp.make(1), l1 = lp.make(0);
    EXPECT_EQ(f1.layout, u"rpaddhidec"_s);
    EXPECT_EQ(f2.layout, u"rpaddhidec2"_s);
    EXPECT_EQ(f2.rows->rowCount(), 6);
    EXPECT_EQ(f1.values.value(u"ldBdate"_s).toDate(), QDate(2024, 1, 1));
    EXPECT_EQ(f1.values.value(u"ldEdate"_s).toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(f1.values.value(u"nTotpage"_s).toInt(), -1);
    EXPECT_EQ(l1.rows->rowCount(), 5);
    EXPECT_EQ(l1.values.value(u"lcDeclareidno"_s).toString(), u"12345678"_s);
    EXPECT_EQ(l1.values.value(u"lcYear"_s).toString(), u"113"_s);
    EXPECT_EQ(cp950::encode(l1.values.value(u"lcContact"_s).toString()),
              QByteArray::fromHex("A2E2A2F7A2F5A140A2B1") + QByteArray("\xA1\x40", 2).repeated(20));
    EXPECT_EQ(l1.values.value(u"lcTel"_s).toString(), u"02-1234        "_s);
    output::ReportDriver driver(output::defaultReportServices({qevra::test::freshDir()}, QString(), qevra::test::freshDir()));
    const QString dir = qEnvironmentVariableIsSet("QEVRA_KEEP_PDF") ? qEnvironmentVariable("QEVRA_KEEP_PDF")
                                                                    : qevra::test::freshDir();
    for (output::ReportRun run : {f1, f2, l1}) {
        const QString pdf = dir + u'/' + run.layout + u".pdf"_s;
        EXPECT_TRUE(driver.bz_rpt2pdf(QString(), run.layout, pdf, *run.rows, run.values)) << run.layout.toStdString();
        EXPECT_GT(QFile(pdf).size(), 0);
    }
    s.values.insert(u"idno"_s, QString());
    EXPECT_EQ(list.plan(s).emptyZh, u"S 統一編號未輸入"_s);
    form.release();
    list.release();
}

class PremiumReports : public DeclarationPrints {
protected:
    void seed() override
    {
        DeclarationPrints::seed();
        if (HasFatalFailure())
            return;
        tables({"DEPT"});
        insert("SALES", {{"salesno", "E1"}, {"salesname", u"甲"_s}, {"deptno", "D1"}});
        insert("SALES", {{"salesno", "E2"}, {"salesname", u"乙"_s}, {"deptno", "D2"}});
        insert("SALES", {{"salesno", "E3"}, {"salesname", u"丙"_s}, {"deptno", ""}});
        all.firstSalesno = u"E1"_s;
        all.lastSalesno = u"E3"_s;
        all.firstDeptno = u"D1"_s;
        all.lastDeptno = u"D2"_s;
        all.firstType = u"62"_s;
        all.lastType = u"68"_s;
        all.lastDate = QDate(2024, 12, 31);
        all.firstMonth = u"11211"_s;
        all.lastMonth = u"11302"_s;
    }
    void paid(const char *tradeno, const char *salesno, const char *type, int pkno, const char *fee, const QDate &date)
    {
        insert("CIADDSI", {{"tradeno", tradeno}, {"salesno", salesno}, {"addfmt", type}, {"pkno", pkno},
                           {"paydate", date}, {"amount", dv(1000)}, {"addhifee", dv(fee)}});
    }
    PremiumReportRequest all;
};

TEST_P(PremiumReports, LinesByDateWithTypeNamesAndCurrentDepartment)
{
    paid("S1", "E2", "64", 1, "5", QDate(2024, 3, 9));   // between 62 and 68, no name
    paid("S1", "E1", "66", 2, "7", QDate(2024, 3, 1));
    paid("S1", "E1", "62", 3, "9", QDate());            // undated: before every date
    paid("S1", "E3", "65", 4, "1", QDate(2024, 3, 2));  // blank department: outside D1..D2
    paid("S1", "E9", "65", 5, "1", QDate(2024, 3, 2));  // employee gone
    paid("S1", "E1", "65", 6, "1", QDate(2025, 1, 2));  // after the range
    const DeclarationReport r = premiumLineRows(*db, all);
    ASSERT_TRUE(r.ok()) << r.message.chinese.toStdString();
    ASSERT_EQ(r.rows->rowCount(), 3);
    QStringList got;
    for (int i = 0; i < 3; ++i)
        got << r.rows->value(i, u"salesno"_s).toString().trimmed() + u'/' + r.rows->value(i, u"addname"_s).toString()
                   + u'/' + r.rows->value(i, u"deptno"_s).toString().trimmed();
    EXPECT_EQ(got, (QStringList{u"E1/逾投保金額四倍之獎金/D1"_s, u"E1/股利所得/D1"_s, u"E2//D2"_s}));

    struct Case {
        const char *firstType, *lastType;
        QDate first;
        int rows;
    } cases[] = {{"66", "66", QDate(), 1}, {"68", "62", QDate(), 0}, {"62", "68", QDate(2024, 3, 1), 2}};
    for (const Case &c : cases) {
        PremiumReportRequest q = all;
        q.firstType = QString::fromLatin1(c.firstType);
        q.lastType = QString::fromLatin1(c.lastType);
        q.firstDate = c.first;
        const DeclarationReport x = premiumLineRows(*db, q);
        EXPECT_EQ(x.rows ? x.rows->rowCount() : 0, c.rows) << c.firstType << c.lastType;
        if (!c.rows)
            EXPECT_EQ(x.message.chinese, u"S 查無資料"_s);
    }
}

TEST_P(PremiumReports, YearColumnsFollowTheMonthAndARangeIsAtMostTwelveMonths)
{
    settlement("N", "11211");
    settlement("D", "11212");
    settlement("J", "11301");
    settlement("F", "11302");
    settlement("M", "11303");
    paid("N", "E2", "65", 1, "11", QDate());
    paid("D", "E2", "65", 1, "12", QDate());
    paid("J", "E2", "65", 1, "1", QDate());
    paid("J", "E2", "66", 2, "2", QDate());
    paid("F", "E2", "65", 1, "0", QDate());
    paid("M", "E2", "65", 1, "100", QDate());   // after the range
    paid("F", "E1", "65", 1, "0", QDate());    // only zeros: a row of zeros
    const DeclarationReport r = premiumYearRows(*db, all);
    ASSERT_TRUE(r.ok()) << r.message.chinese.toStdString();
    ASSERT_EQ(r.rows->rowCount(), 2);
    EXPECT_EQ(r.rows->value(0, u"salesno"_s).toString().trimmed(), u"E1"_s);
    EXPECT_EQ(num(*r.rows, 0, "tamount"), Decimal(0));
    const struct {
        const char *month;
        int value;
    } e2[] = {{"nov", 11}, {"dec", 12}, {"jan", 3}, {"feb", 0}, {"mar", 0}, {"tamount", 26}};
    for (const auto &m : e2)
        EXPECT_EQ(num(*r.rows, 1, m.month), Decimal(m.value)) << m.month;

    PremiumReportRequest q = all;
    q.firstType = q.lastType = u"66"_s;
    EXPECT_EQ(num(*premiumYearRows(*db, q).rows, 0, "jan"), Decimal(2));
    const struct {
        const char *first, *last;
        const char *message;
    } cases[] = {{"11201", "11301", "S給付年月區間不可超過12個月"}, {"11202", "11301", ""}, {"11304", "11312", "S查無資料"},
                 {"11212", "11211", "S查無資料"}};
    for (const auto &c : cases) {
        q = all;
        q.firstMonth = QString::fromLatin1(c.first);
        q.lastMonth = QString::fromLatin1(c.last);
        EXPECT_EQ(premiumYearRows(*db, q).message.chinese, QString::fromUtf8(c.message)) << c.first << c.last;
    }
}

TEST_P(PremiumReports, EmployerSettlementsByMonthAndTheWindowsRender)
{
    UiEnv ui;
    connectWindows();
    settlement("S2", "11302");
    settlement("S1", "11211");
    settlement("S3", "11302");
    settlement("S4", "11305");
    paid("S2", "E1", "65", 1, "20", QDate(2024, 2, 5));
    const DeclarationReport r = employerPremiumRows(*db, all);
    ASSERT_TRUE(r.ok());
    QStringList order;
    for (int i = 0; i < r.rows->rowCount(); ++i)
        order << r.rows->value(i, u"tradeno"_s).toString().trimmed();
    EXPECT_EQ(order, (QStringList{u"S1"_s, u"S2"_s, u"S3"_s}));
    PremiumReportRequest none = all;
    none.firstMonth = u"11401"_s;
    EXPECT_EQ(employerPremiumRows(*db, none).message.chinese, u"S 查無資料"_s);

    output::ReportDriver driver(output::defaultReportServices({qevra::test::freshDir()}, QString(), qevra::test::freshDir()));
    const QString dir = qEnvironmentVariableIsSet("QEVRA_KEEP_PDF") ? qEnvironmentVariable("QEVRA_KEEP_PDF")
                                                                    : qevra::test::freshDir();
    output::ReportSelection s;
    s.values = {{u"emp_from"_s, u"E1"_s}, {u"emp_to"_s, u"E3"_s}, {u"dept_from"_s, u"D1"_s}, {u"dept_to"_s, u"D2"_s},
                {u"type_from"_s, u"62"_s}, {u"type_to"_s, u"68"_s}, {u"paydate_to"_s, QDate(2024, 12, 31)},
                {u"month_from"_s, u"11211"_s}, {u"month_to"_s, u"11302"_s}};
    const std::pair<DeclarationPrint, const char *> kinds[] = {
        {DeclarationPrint::Lines, "rpdsaddhi"}, {DeclarationPrint::Year, "rpysaddhi"}, {DeclarationPrint::Employer, "rpdciaddbi"}};
    for (const auto &[kind, layout] : kinds) {
        SCOPED_TRACE(layout);
        DeclarationPrintWindow w(kind);
        w.openWindow(ui::StdForms::OpenArgs::pair(11, 40));
        const output::ReportPlan p = w.plan(s);
        ASSERT_EQ(p.count, 1) << p.emptyZh.toStdString();
        output::ReportRun run = p.make(0);
        EXPECT_EQ(run.layout, QString::fromLatin1(layout));
        EXPECT_EQ(run.values.value(u"nTotpage"_s).toInt(), -1);
        const QString pdf = dir + u'/' + run.layout + u".pdf"_s;
        EXPECT_TRUE(driver.bz_rpt2pdf(QString(), run.layout, pdf, *run.rows, run.values));
        if (kind == DeclarationPrint::Lines) {
            // The default payment dates: from the empty date to today.
            const output::ReportSelection d = w.selection();
            EXPECT_FALSE(d.date(u"paydate_from"_s).isValid());
            EXPECT_EQ(d.date(u"paydate_to"_s), qevra::run().workDate());
        }
        w.release();
    }
}

} // namespace

QEVRA_UI_BOTH_BACKENDS(DeclarationPrints);
QEVRA_UI_BOTH_BACKENDS(PremiumReports);
