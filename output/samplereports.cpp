/*
 * Builds made-up data for the report layouts without any file or database. Each sample function
 * fills a FamilySample with a layout name, rows and named values. Everything is computed from the
 * row or employee index, so the same arguments give the same data again. Values are appended by
 * position and must stay in the order of the field list given to the RowList. samplePayslipPlan
 * turns the slip sample into a plan of one run per employee.
 */
#include "output/samplereports.h"

#include "output/families/worktable.h"
#include "runtime/decimal.h"

#include <QDate>

namespace qevra::output {
namespace {

// Reached through i % 8, so row 8 has the name of row 0 again but its own number, E00009. The 8
// has to follow the length of this array.
const char16_t *kNames[] = {u"陳志明", u"林淑芬", u"黃家豪", u"張雅婷", u"李冠宇", u"王怡君", u"吳俊傑", u"劉美玲"};
const char16_t *kStreets[] = {u"台北市中正區重慶南路一段122號", u"新北市板橋區中山路一段161號",
                              u"台中市西屯區台灣大道三段99號", u"高雄市苓雅區四維三路2號5樓之1",
                              u"桃園市桃園區縣府路1號"};

// Takes hundredths, so that amounts are written as integers and no floating point is involved:
// 4523125 becomes 45231.25.
QVariant money(qint64 cents) { return QVariant::fromValue(Decimal::fromUnits(cents, 2)); }
QVariant whole(qint64 v) { return QVariant::fromValue(Decimal(v)); }
QString name(int i) { return QString::fromUtf16(kNames[i % 8]); }
// The index counts from 0 and the number from 1, padded to five digits: 0 gives E00001.
QString empNo(int i) { return QStringLiteral("E%1").arg(i + 1, 5, 10, QChar(u'0')); }

} // namespace

FamilySample sampleRegister()
{
    FamilySample s;
    s.layout = QStringLiteral("qregister");
    s.rows = RowList({QStringLiteral("deptno"), QStringLiteral("deptname"), QStringLiteral("salesno"),
                      QStringLiteral("name"), QStringLiteral("salary"), QStringLiteral("allowance"),
                      QStringLiteral("deduction")});
    // Amounts are in hundredths, for money(). Rows of one department stand together, so the
    // department changes once, after the third row.
    const struct { const char16_t *dept, *dname; qint64 sal, allow, ded; } data[] = {
        {u"D01", u"管理部", 4523125, 250050, 120075},
        {u"D01", u"管理部", 3810040, 180025, 98050},
        {u"D01", u"管理部", 2950000, 120000, 76025},
        {u"D02", u"業務部", 3300055, 500000, 88000},
        {u"D02", u"業務部", 2875000, 325075, 71050},
    };
    int i = 0;
    for (const auto &d : data) {
        s.rows.append({QString::fromUtf16(d.dept), QString::fromUtf16(d.dname), empNo(i), name(i), money(d.sal),
                       money(d.allow), money(d.ded)});
        ++i;
    }
    s.values.insert(QStringLiteral("cMonth"), QStringLiteral("011512"));
    s.values.insert(QStringLiteral("nTotpage"), 1);
    s.values.insert(QStringLiteral("lnLine_1"), QStringLiteral("核准:              覆核:              製表:"));
    s.values.insert(QStringLiteral("lnLine_2"), QString());
    s.values.insert(QStringLiteral("lnLine_3"), QStringLiteral("本名冊金額以新臺幣元計"));
    return s;
}

FamilySample sampleList(int count)
{
    FamilySample s;
    s.layout = QStringLiteral("qlist");
    s.rows = RowList({QStringLiteral("salesno"), QStringLiteral("name"), QStringLiteral("deptname"),
                      QStringLiteral("indate"), QStringLiteral("address")});
    // A count of 0 gives a list that has its fields but no rows.
    for (int i = 0; i < count; ++i) {
        QString address = QString::fromUtf16(kStreets[i % 5]);
        // Rows 3, 10, 17 and so on get a much longer address. As the streets repeat every 5 rows
        // and this every 7, the addition falls on different streets in a long list.
        if (i % 7 == 3)
            address += QStringLiteral("(請由管理室代收,平日上午九時至下午五時)");
        // The halves use integer division: a count of 5 puts two rows in the first department and
        // three in the second. The dates are 131 days apart, so row 1 has 2010-05-15.
        s.rows.append({empNo(i), name(i), i < count / 2 ? QStringLiteral("管理部") : QStringLiteral("業務部"),
                       QDate(2010, 1, 4).addDays(i * 131), address});
    }
    s.values.insert(QStringLiteral("nTotpage"), 1);
    return s;
}

FamilySample sampleColumns()
{
    FamilySample s;
    s.layout = QStringLiteral("qcolumns");
    QStringList fields = {QStringLiteral("deptno"), QStringLiteral("deptname"), QStringLiteral("salesno"),
                          QStringLiteral("name")};
    // Adds nCol1 to nCol23 after the four text fields. The same bound is used for the row values
    // and for the captions below, and the three must change together.
    for (int c = 1; c <= 23; ++c)
        fields << QStringLiteral("nCol%1").arg(c);
    s.rows = RowList(fields);
    for (int i = 0; i < 8; ++i) {
        QVariantList v = {i < 5 ? QStringLiteral("D01") : QStringLiteral("D02"),
                          i < 5 ? QStringLiteral("管理部") : QStringLiteral("業務部"), empNo(i), name(i)};
        // Column 1 is far larger than the rest: row 1 has 31250 there and 285 in column 2 (2 * 137
        // + 11).
        for (int c = 1; c <= 23; ++c)
            v << whole(c == 1 ? 30000 + i * 1250 : (c * 137 + i * 11) % 5000);
        s.rows.append(v);
    }
    static const char16_t *captions[] = {u"本薪", u"伙食", u"交通", u"全勤", u"加班", u"職務", u"績效", u"夜班",
                                          u"輪班", u"證照", u"房租", u"其他加", u"勞保", u"健保", u"勞退",
                                          u"福利金", u"所得稅", u"借支", u"請假", u"遲到", u"罰款", u"團保",
                                          u"其他扣"};
    // Names count from 1 and the array from 0, so cName1 takes captions[0]. nTot is 1 for odd
    // columns and 0 for even ones, which gives both settings in one report.
    for (int c = 1; c <= 23; ++c) {
        s.values.insert(QStringLiteral("cName%1").arg(c), QString::fromUtf16(captions[c - 1]));
        s.values.insert(QStringLiteral("nTot%1").arg(c), c % 2);
    }
    s.values.insert(QStringLiteral("nTotpage"), 1);
    return s;
}

FamilySample sampleCrosstab()
{
    FamilySample s;
    s.layout = QStringLiteral("qcrosstab");
    RowList pay({QStringLiteral("deptno"), QStringLiteral("deptname"), QStringLiteral("salesno"),
                 QStringLiteral("name"), QStringLiteral("month"), QStringLiteral("amount")});
    // One row per employee and month, 72 in all, to be turned into columns by pivot. December is
    // 20000 higher: employee 0 has 32000 in the other months and 52000 in month 12.
    for (int i = 0; i < 6; ++i)
        for (int m = 1; m <= 12; ++m)
            pay.append({i < 4 ? QStringLiteral("D01") : QStringLiteral("D02"),
                        i < 4 ? QStringLiteral("管理部") : QStringLiteral("業務部"), empNo(i), name(i),
                        QStringLiteral("%1").arg(m, 2, 10, QChar(u'0')), whole(32000 + i * 1500 + (m == 12 ? 20000 : 0))});
    // The months are written as in the rows, two digits with a leading zero, so that "01" here
    // equals "01" there.
    QVariantList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("%1").arg(m, 2, 10, QChar(u'0'));
    // The four leading fields are the same in all twelve rows of an employee and so identify the
    // employee.
    s.rows = pivot(pay, {QStringLiteral("deptno"), QStringLiteral("deptname"), QStringLiteral("salesno"),
                         QStringLiteral("name")},
                   QStringLiteral("month"), QStringLiteral("amount"), months);
    s.values.insert(QStringLiteral("cYear"), QStringLiteral("0115"));
    s.values.insert(QStringLiteral("nTotpage"), 1);
    return s;
}

// Builds additions and deductions as two separate lists, which may differ in length, and then
// joins them side by side. The totals are summed while the items are made, so they agree with the
// printed lines. For 3 additions, 2 deductions and employee 0 they are 37750 and 780, leaving
// 36970.
FamilySample sampleSlip(int additions, int deductions, int employee)
{
    static const char16_t *addNames[] = {u"本薪", u"伙食津貼", u"交通津貼", u"全勤獎金", u"加班費",
                                         u"職務加給", u"績效獎金", u"夜班津貼", u"證照加給", u"其他加項"};
    static const char16_t *dedNames[] = {u"勞保費", u"健保費", u"勞退自提", u"所得稅", u"福利金",
                                         u"借支", u"請假扣款", u"遲到扣款", u"團保費", u"其他扣項"};
    FamilySample s;
    s.layout = QStringLiteral("qslip");
    RowList a({QStringLiteral("itemname"), QStringLiteral("price")});
    RowList d({QStringLiteral("itemname"), QStringLiteral("price")});
    qint64 ta = 0, tb = 0;
    for (int i = 0; i < additions; ++i) {
        // The first item varies with the employee: % and * work from left to right, so employee
        // 100 gets 36000 + 3 * 10 = 36030. Later items depend on their position only: 750, 1000,
        // 1250.
        const qint64 v = i == 0 ? 36000 + employee % 97 * 10 : 500 + i * 250;
        ta += v;
        a.append({QString::fromUtf16(addNames[i % 10]), whole(v)});
    }
    for (int i = 0; i < deductions; ++i) {
        const qint64 v = 300 + i * 180;
        tb += v;
        d.append({QString::fromUtf16(dedNames[i % 10]), whole(v)});
    }
    // Both lists use the same two field names, so a second pair, rem and amount, is given to keep
    // the sides apart in one row.
    s.rows = pairSides(a, d, {{QStringLiteral("itemname"), QStringLiteral("rem")},
                              {QStringLiteral("price"), QStringLiteral("amount")}});
    auto &v = s.values;
    v.insert(QStringLiteral("lcSalesno"), empNo(employee));
    v.insert(QStringLiteral("lcSalesname"), name(employee));
    v.insert(QStringLiteral("lcDeptname"), QStringLiteral("管理部"));
    v.insert(QStringLiteral("lcPosin"), QStringLiteral("專員"));
    v.insert(QStringLiteral("lnWorkday"), whole(22));
    v.insert(QStringLiteral("lnOt1h"), QVariant::fromValue(Decimal::fromUnits(125, 1)));
    v.insert(QStringLiteral("lcYear"), QStringLiteral("0115"));
    v.insert(QStringLiteral("lcMonth"), QStringLiteral("12"));
    v.insert(QStringLiteral("lnAmounta"), whole(ta));
    v.insert(QStringLiteral("lnAmountb"), whole(tb));
    v.insert(QStringLiteral("lnTamount"), whole(ta - tb));
    v.insert(QStringLiteral("lcRem"), QStringLiteral("本月薪資已於 12 月 5 日匯入薪資帳戶,如有疑問請洽人事室。"));
    return s;
}

FamilySample sampleForm(int count)
{
    FamilySample s;
    s.layout = QStringLiteral("qform");
    s.rows = RowList({QStringLiteral("name"), QStringLiteral("idno"), QStringLiteral("taxyear"),
                      QStringLiteral("amount"), QStringLiteral("tax"), QStringLiteral("paydate"),
                      QStringLiteral("address"), QStringLiteral("docno")});
    // The tax is 3% of the amount in every row, as 18360 is 3% of 612000 and 1050 is 3% of 35000.
    // The last digit of idno repeats after ten rows, while docno goes on counting.
    for (int i = 0; i < count; ++i)
        s.rows.append({name(i), QStringLiteral("A12345678%1").arg(i % 10), whole(114), whole(612000 + i * 35000),
                       whole(18360 + i * 1050), QDate(2025, 12, 31), QString::fromUtf16(kStreets[i % 5]),
                       QStringLiteral("W114-%1").arg(i + 1, 5, 10, QChar(u'0'))});
    // Follows the number of rows here, where the other samples that set it use 1.
    s.values.insert(QStringLiteral("nTotpage"), count);
    return s;
}

FamilySample sampleLabel(int count)
{
    FamilySample s;
    s.layout = QStringLiteral("qlabel");
    s.rows = RowList({QStringLiteral("zip"), QStringLiteral("address"), QStringLiteral("name"),
                      QStringLiteral("salesno")});
    // In the order of kStreets and read with the same index, so that each code stays with its
    // address. A change to one array needs the same change in the other.
    static const char *zips[] = {"100", "220", "407", "802", "330"};
    for (int i = 0; i < count; ++i)
        s.rows.append({QLatin1String(zips[i % 5]), QString::fromUtf16(kStreets[i % 5]), name(i), empNo(i)});
    s.values.insert(QStringLiteral("nTotpage"), 1);
    return s;
}

ReportPlan samplePayslipPlan(int employees)
{
    // A slip is made only when its run is asked for, and the lambda captures nothing, so it can
    // outlive this call. The additions go from 3 to 8 and the deductions from 2 to 5; employee 7
    // gets 4 and 5, a slip whose deductions are the longer side.
    return ReportPlan::lazy(employees, [](int i) {
        FamilySample s = sampleSlip(3 + i % 6, 2 + i % 4, i);
        ReportRun r;
        r.layout = s.layout;
        // The rows move into shared ownership because s ends with this call while the run is still
        // to be printed.
        r.rows = std::make_shared<RowList>(std::move(s.rows));
        r.values = std::move(s.values);
        r.padField = QStringLiteral("itemname");
        return r;
    }, QStringLiteral("S無此薪資資料"), QStringLiteral("SNo such salary data"));
}

} // namespace qevra::output
