// The premium reports' work tables and their built-in layouts.
#include "database/database.h"
#include "insurance/basicdata.h"
#include "insurance/certificates.h"
#include "insurance/monthlylists.h"
#include "insurance/monthlyprints.h"
#include "insurance/pensionreports.h"
#include "insurance/tests/regradefixture.h"
#include "output/xreport.h"
#include "testsupport/testenv.h"

#include "output/stopkey.h"
#include "output/printbar.h"
#include "insurance/gradeprints.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/pchoice.h"
#include "ui/windowregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QLineEdit>

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;

namespace {

// Fixture of the report tests. It adds the pay and premium tables to the insurance store and has
// short writers for premium records, pay records and pay lines. Department D01 is the single one
// on file, so a record in D02 shows what a report does when the department name is missing.
class Lists : public InsuranceStore {
protected:
    void seed() override
    {
        tables({"HLT", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "DEPT"});
        insert("DEPT", {{"deptno", "D01"}, {"deptname", "總務部"}});
    }
    // The employer's cost is three times the employee's premium, and there is no processing date;
    // tests that need one insert their own record.
    void hlt(const char *no, const char *salesno, const char *dept, const char *month, int labop)
    {
        insert("HLT", {{"tradeno", no}, {"salesno", salesno}, {"deptno", dept}, {"pmonth", month}, {"labop", dv(labop)},
                       {"lcomcost", dv(labop * 3)}});
    }
    // The table name decides the kind of line: PAYITEMB for deductions, PAYITEMA for additions.
    // The period month is separate from the date, because a premium can be paid in a later month
    // than the one it belongs to.
    void line(const char *table, const char *trade, const char *salesno, const char *code, int price, QDate date,
              const char *month = "011301")
    {
        insert(table, {{"tradeno", trade}, {"salesno", salesno}, {"sitemno", code}, {"price", dv(price)},
                       {"tradedate", date}, {"pmonth", month}});
    }
    // The department name written into the pay record, such as 部D01, differs from the 總務部 in DEPT.
    // A report's output therefore tells which of the two it used.
    void pay(const char *trade, const char *salesno, const char *dept, QDate date)
    {
        insert("PAY", {{"tradeno", trade}, {"salesno", salesno}, {"deptno", dept}, {"deptname", "部" + QByteArray(dept)},
                       {"tradedate", date}});
    }
    // The pay item codes that mark labour and health premiums. The additions switch keeps its
    // default, under which the reports read the deduction lines.
    static PremiumCodes codes()
    {
        PremiumCodes c;
        c.labCode = QStringLiteral("L01");
        c.healCode = QStringLiteral("H01");
        return c;
    }
};

// Five records, of which three belong to the month. The expected order is D01 with E2 and E9, then
// D02 with E1: department first, employee second, and not the order of the record numbers.
TEST_P(Lists, WithholdingRowsTakeTheMonthInDepartmentAndEmployeeOrder)
{
    employee("E2", 30000, {{"idno", "A123456789"}});
    employee("E1", 30000);
    hlt("000001", "E2", "D01", "011505", 700);
    hlt("000002", "E1", "D02", "011505", 600);   // a department not in DEPT
    hlt("000003", "E9", "D01", "011505", 500);   // an employee not in SALES
    hlt("000004", "E1", "D01", "011504", 400);   // another month
    hlt("000005", "E1", "D01", "11505", 300);    // the month in another form
    QString err;
    // The month arrives padded with blanks, as an input field delivers it, and still has to match.
    // The second and third fields bound the department, and empty fields set no limit.
    auto rows = withholdingRows(*db, {QStringLiteral("011505  "), {}, {}, {}, {}}, &err);
    ASSERT_TRUE(rows) << err.toStdString();
    // "11505" is not taken for "011505": the month key has to be stored in the same form to be
    // found.
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->value(0, QStringLiteral("salesno")).toString(), QStringLiteral("E2"));
    EXPECT_EQ(rows->value(0, QStringLiteral("deptname")).toString(), QStringLiteral("總務部"));
    EXPECT_EQ(rows->value(0, QStringLiteral("idno")).toString(), QStringLiteral("A123456789"));
    EXPECT_EQ(rows->value(1, QStringLiteral("salesno")).toString(), QStringLiteral("E9"));
    // A record whose employee or department is not on file keeps its row and shows an empty name.
    // Dropping it would make the listed premiums fall short of the withheld ones.
    EXPECT_EQ(rows->value(1, QStringLiteral("salesname")).toString(), QString());
    EXPECT_EQ(rows->value(2, QStringLiteral("deptno")).toString(), QStringLiteral("D02"));
    EXPECT_EQ(rows->value(2, QStringLiteral("deptname")).toString(), QString());
    rows = withholdingRows(*db, {QStringLiteral("011505"), QStringLiteral("D02"), QStringLiteral("D02"), {}, {}}, &err);
    ASSERT_EQ(rows->rowCount(), 1);
    rows = withholdingRows(*db, {QStringLiteral("011503"), {}, {}, {}, {}}, &err);
    // A month without records gives a list with no rows, which callers can tell apart from a
    // failed read, where there is no list.
    EXPECT_EQ(rows->rowCount(), 0);
}

// Lines are summed into one row for each pay record, labour in amount and health in amountb. P1
// has 700 and 5 for labour and 400 for health; P2 has health alone and shows 0 for labour; P3 has
// no premium among its deductions and gets no row.
TEST_P(Lists, PeriodPremiumsGiveOneRowAPayRecord)
{
    employee("E1", 30000);
    employee("E2", 30000);
    pay("P1", "E1", "D01", QDate(2024, 2, 1));
    pay("P2", "E2", "D02", QDate(2024, 1, 15));
    pay("P3", "E1", "D01", QDate(2024, 1, 15));
    line("PAYITEMB", "P1", "E1", "L01", 700, QDate(2024, 2, 1));
    line("PAYITEMB", "P1", "E1", "H01", 400, QDate(2024, 2, 1));
    line("PAYITEMB", "P1", "E1", "L01X", 5, QDate(2024, 2, 1));   // begins with the code: labour
    line("PAYITEMB", "P2", "E2", "H01", 300, QDate(2024, 1, 15));
    line("PAYITEMB", "P3", "E1", "T01", 99, QDate(2024, 1, 15));  // no premium
    line("PAYITEMA", "P3", "E1", "L01", 88, QDate(2024, 1, 15));  // an addition line
    PeriodSelection s;
    // In this style the dates read as day first, so a sort by text would put 1 February before 15
    // January. The order checked below holds only if the dates themselves are compared.
    s.dateMode = datetext::Mode::DayMonthYear;
    QString err;
    auto rows = periodPremiumRows(*db, s, codes(), &err);
    ASSERT_TRUE(rows) << err.toStdString();
    ASSERT_EQ(rows->rowCount(), 2);
    // By the date's value: 15 January before 1 February in every date style.
    EXPECT_EQ(rows->value(0, QStringLiteral("tradeno")).toString(), QStringLiteral("P2"));
    EXPECT_EQ(Decimal::fromVariant(rows->value(0, QStringLiteral("amount"))), Decimal(0));
    EXPECT_EQ(Decimal::fromVariant(rows->value(0, QStringLiteral("amountb"))), Decimal(300));
    // The name comes from the pay record, not from the department table.
    EXPECT_EQ(rows->value(1, QStringLiteral("deptname")).toString(), QStringLiteral("部D01"));
    EXPECT_EQ(Decimal::fromVariant(rows->value(1, QStringLiteral("amount"))), Decimal(705));
    EXPECT_EQ(Decimal::fromVariant(rows->value(1, QStringLiteral("amountb"))), Decimal(400));
    // Without the date order and with the department set, P2 of D02 falls away and P1 is left.
    s.byDate = false;
    s.deptno = QStringLiteral("D01");
    rows = periodPremiumRows(*db, s, codes(), &err);
    ASSERT_EQ(rows->rowCount(), 1);
    // With additions on, the other table is read: the 88 of P3 counts now, and the deductions of
    // P1 and P2 no longer give rows.
    PremiumCodes added = codes();
    added.additions = true;
    rows = periodPremiumRows(*db, {}, added, &err);
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(Decimal::fromVariant(rows->value(0, QStringLiteral("amount"))), Decimal(88));
}

// Both December premiums here are paid in the following January, so the two ways of assigning a
// month give different figures. By pay date, January 2024 holds 700 and 50; by period month it
// holds the 50 alone, and December 113 holds the 248 that was paid in 2025.
TEST_P(Lists, YearPremiumsFollowThePayDateOrThePeriodMonth)
{
    employee("E1", 30000);
    pay("P1", "E1", "D01", QDate(2024, 1, 5));
    pay("P2", "E1", "D01", QDate(2024, 1, 20));
    pay("P3", "E1", "D01", QDate(2025, 1, 5));
    line("PAYITEMB", "P1", "E1", "L01", 700, QDate(2024, 1, 5), "011212");   // December paid in January
    line("PAYITEMB", "P2", "E1", "L01", 50, QDate(2024, 1, 20), "011301");
    line("PAYITEMB", "P3", "E1", "L01", 248, QDate(2025, 1, 5), "011312");   // December paid in January
    line("PAYITEMB", "P2", "E1", "H01", 999, QDate(2024, 1, 20), "011301");
    YearSelection y;
    // Year 113 of the Taiwan era is 2024, as 113 + 1911. The period months begin with the same
    // year, so "011312" is December 113 and "011212" belongs to the year before.
    y.year = 113;
    QString err;
    auto rows = yearPremiumRows(*db, y, codes(), &err);
    ASSERT_TRUE(rows) << err.toStdString();
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(Decimal::fromVariant(rows->value(0, QStringLiteral("JAN"))), Decimal(750));
    EXPECT_EQ(Decimal::fromVariant(rows->value(0, QStringLiteral("DEC"))), Decimal(0));
    y.byPayDate = false;
    rows = yearPremiumRows(*db, y, codes(), &err);
    EXPECT_EQ(Decimal::fromVariant(rows->value(0, QStringLiteral("JAN"))), Decimal(50));
    EXPECT_EQ(Decimal::fromVariant(rows->value(0, QStringLiteral("DEC"))), Decimal(248));
    // The health switch selects the other code: the 999 of P2 appears, and the labour amounts are
    // left out.
    y.health = true;
    rows = yearPremiumRows(*db, y, codes(), &err);
    EXPECT_EQ(Decimal::fromVariant(rows->value(0, QStringLiteral("JAN"))), Decimal(999));
    // The year is read in the style of the date mode, so 2024 here means the same year as 113
    // above and gives the same 750.
    y.year = 2024;
    y.dateMode = datetext::Mode::YearMonthDay;
    y.byPayDate = true;
    y.health = false;
    rows = yearPremiumRows(*db, y, codes(), &err);
    EXPECT_EQ(Decimal::fromVariant(rows->value(0, QStringLiteral("JAN"))), Decimal(750));
}

// With no records the plan carries a message in place of a report, and the blanks after the month
// must not get into it.
TEST_P(Lists, AnEmptyMonthNamesTheMonthInItsMessage)
{
    ui::test::UiEnv ui;
    connectWindows();
    MonthlyPrintWindow labour(MonthlyPrint::Labour), health(MonthlyPrint::Health);
    labour.openWindow(ui::StdForms::OpenArgs::pair(5, 9));
    health.openWindow(ui::StdForms::OpenArgs::pair(5, 10));
    output::ReportSelection s;
    s.values.insert(QStringLiteral("month"), QStringLiteral("011505  "));
    EXPECT_EQ(labour.plan(s).emptyZh, QStringLiteral("s無011505月份的勞保費用資料"));
    EXPECT_EQ(health.plan(s).emptyZh, QStringLiteral("s無011505月份的健保費用資料"));
    hlt("000001", "E1", "D01", "011505", 700);
    // One choice switches the health report between two layouts: with the labour premium it is
    // rphealthm2, without it rphealthm.
    s.values.insert(QStringLiteral("labour"), true);
    const output::ReportPlan p = health.plan(s);
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(p.make(0).layout, QStringLiteral("rphealthm2"));
    s.values.insert(QStringLiteral("labour"), false);
    EXPECT_EQ(health.plan(s).make(0).layout, QStringLiteral("rphealthm"));
    labour.release();
    health.release();
}

// Walks the certificates through their selections by year, department and processing date, then
// through the print window. E1 has two records in different departments, E2 one, and E3 one for
// December 112 that was made in January 113.
TEST_P(Lists, CertificatesTotalTheYearAndFillFiveDependantSlots)
{
    tables({"HLTITEM"});
    employee("E1", 30000, {{"idno", "A123456789"}});
    employee("E2", 30000);
    employee("E3", 30000);
    auto rec = [&](const char *no, const char *salesno, const char *dept, const char *month, int labop, int healp, QDate made) {
        insert("HLT", {{"tradeno", no}, {"salesno", salesno}, {"deptno", dept}, {"pmonth", month}, {"labop", dv(labop)},
                       {"healp", dv(healp)}, {"datadate", made}});
    };
    auto dep = [&](const char *no, const char *salesno, const char *month, const char *id, const char *name, int cost) {
        insert("HLTITEM", {{"tradeno", no}, {"salesno", salesno}, {"pmonth", month}, {"famidno", id}, {"famname", name},
                           {"famcost", dv(cost)}});
    };
    rec("000002", "E1", "D02", "011302", 700, 2000, QDate(2024, 2, 28));
    rec("000001", "E1", "D01", "011301", 700, 2000, QDate(2024, 1, 31));
    rec("000003", "E2", "D01", "011301", 500, 900, QDate(2024, 1, 31));
    rec("000009", "E3", "D01", "011212", 500, 900, QDate(2024, 1, 5));   // December made in January
    dep("000001", "E1", "011301", "B2", "乙", 667);
    dep("000002", "E1", "011302", "B2", "乙", 667);
    // Together with B2 these make six dependants for E1, one more than the certificate has slots.
    for (const char *id : {"C1", "C2", "C3", "C4", "C5"})
        dep("000001", "E1", "011301", id, id, 10);   // a sixth ID: left in the own share
    CertificateSelection sel;
    sel.year = 113;
    // The department decides who gets a certificate, not which records are summed. E1 qualifies
    // through the February record, and the January record in D01 still counts: labour 700 + 700,
    // health 2000 + 2000.
    sel.deptno = QStringLiteral("D02");
    CertificateLoad l = Certificates::load(*db, sel);
    ASSERT_TRUE(l.error.isEmpty()) << l.error.toStdString();
    ASSERT_EQ(l.certificates.size(), 1u);   // E1 has a D02 record; both its records count
    const Certificate &c = l.certificates[0];
    EXPECT_EQ(c.labour, Decimal(1400));
    EXPECT_EQ(c.health, Decimal(4000));
    // The earlier record is the one carried along, although the later one was stored first.
    EXPECT_EQ(c.record.value(QStringLiteral("tradeno")).toString(), QStringLiteral("000001"));
    EXPECT_EQ(c.family[0].idno, QStringLiteral("B2"));
    // A dependant found in several months is summed under one ID: 667 twice is 1334. The slots
    // then go to C1 up to C4, and C5 finds none.
    EXPECT_EQ(c.family[0].amount, Decimal(1334));
    EXPECT_EQ(c.family[4].idno, QStringLiteral("C4"));
    const output::ReportRun r = Certificates::run(c, QStringLiteral("rpinsudoc"), QStringLiteral("負責人"), QDate(2025, 3, 4),
                                                  datetext::Mode::TaiwanEra, sel);
    // The five slots add up to 1334 + 4 times 10 = 1374. The employee's own share is the rest,
    // 4000 - 1374 = 2626, which includes the 10 of C5, so the two parts still make up the whole
    // premium.
    EXPECT_EQ(Decimal::fromVariant(r.values.value(QStringLiteral("nTfam"))), Decimal(1374));
    EXPECT_EQ(Decimal::fromVariant(r.values.value(QStringLiteral("nTHeal"))), Decimal(4000 - 1374));
    // The year of the issue date is written in the style of the date mode: 2025 becomes 0114 in
    // the Taiwan era and stays 2025 below.
    EXPECT_EQ(r.values.value(QStringLiteral("lcTyear")).toString(), QStringLiteral("0114"));
    EXPECT_EQ(r.values.value(QStringLiteral("cIdno")).toString(), QStringLiteral("A123456789"));
    // The printed row shows the year's total and not the 700 of the record it was taken from.
    EXPECT_EQ(Decimal::fromVariant(r.rows->value(0, QStringLiteral("labop"))), Decimal(1400));

    // Without a department E1 and E2 are found. E3 is not, because its record belongs to December
    // 112.
    sel.deptno.clear();
    l = Certificates::load(*db, sel);
    ASSERT_EQ(l.certificates.size(), 2u);
    const output::ReportRun r2 = Certificates::run(l.certificates[1], QStringLiteral("rpinsudoc"), {}, QDate(2025, 3, 4),
                                                   datetext::Mode::YearMonthDay, sel);
    EXPECT_EQ(Decimal::fromVariant(r2.values.value(QStringLiteral("nTHeal"))), Decimal(900));   // no dependants
    EXPECT_EQ(r2.values.value(QStringLiteral("lcTyear")).toString(), QStringLiteral("2025"));
    // By processing date the December record made in January counts.
    sel.byYear = false;
    // January 2024 by processing date takes one record of each employee. For E1 the February
    // record falls out, so the totals drop to 700 and to 667 for B2.
    sel.from = QDate(2024, 1, 1);
    sel.to = QDate(2024, 1, 31);
    l = Certificates::load(*db, sel);
    ASSERT_EQ(l.certificates.size(), 3u);
    EXPECT_EQ(l.certificates[0].labour, Decimal(700));
    EXPECT_EQ(l.certificates[0].family[0].amount, Decimal(667));

    ui::test::UiEnv ui;
    connectWindows();
    MonthlyPrintWindow w(MonthlyPrint::Certificate);
    w.openWindow(ui::StdForms::OpenArgs::pair(5, 13));
    output::ReportSelection s;
    // The same selection by year, now as the window passes it on: two certificates, so the plan
    // counts two runs, and layout choice 3 is rpinsudoc.
    s.values.insert(QStringLiteral("dtype"), 1);
    s.values.insert(QStringLiteral("year"), QStringLiteral("113"));
    s.values.insert(QStringLiteral("layout"), 3);
    const output::ReportPlan p = w.plan(s);
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p.make(1).layout, QStringLiteral("rpinsudoc"));
    // Year 100 has no records and leads to the message for an empty report.
    s.values.insert(QStringLiteral("year"), QStringLiteral("100"));
    EXPECT_EQ(w.plan(s).emptyZh, QStringLiteral("S無此資料"));
    w.release();
}

// The certificates run one report an employee through the print frame: F4
// stops after the certificate in progress, and an export without its script
// asks once for all of them.
TEST_P(Lists, CertificatesStopOnF4AndAskAboutAMissingExportScriptOnce)
{
    // Three employees give three certificates, so a stop after the first one and a question asked
    // once can both be told apart from the normal course.
    tables({"HLTITEM"});
    for (const char *no : {"E1", "E2", "E3"}) {
        employee(no, 30000);
        insert("HLT", {{"tradeno", QByteArray("0000") + no}, {"salesno", no}, {"pmonth", "011301"}, {"labop", dv(700)}});
    }
    const QString home = qevra::test::freshDir();
    // The script directory exists but is empty, which is the state that makes the export ask.
    QDir().mkpath(home + QStringLiteral("/prg"));
    output::ReportServices services = output::defaultReportServices({home}, home + QStringLiteral("/prg"), home);
    int printed = 0;
    QStringList chosen;
    // Stands in for the printer. It requests the stop while the first certificate is still being
    // printed, then reports its pages as printed; the stop must take effect before the second one.
    services.print = [&](const output::DisplayList &l, int, int) {
        if (++printed == 1)
            output::StopKey::request();
        return l.pageCount();
    };
    // An empty file name means the clerk cancelled the file dialog. The names proposed are kept,
    // so the number of dialogs can be counted.
    services.chooseExportFile = [&](const QString &suggested) {
        chosen << suggested;
        return QString();
    };
    output::ReportDriver driver(services);
    // gradePrintDriver() is shared by the whole program. The replacement refers to a local driver,
    // so the saved one has to be put back before this test returns, or later prints would use a
    // driver that no longer exists.
    const auto saved = gradePrintDriver();
    gradePrintDriver() = [&driver] { return &driver; };
    {
        ui::test::UiEnv ui;
        ui.env._xformrgb = 14215660;   // the installation's default colour
        connectWindows();
        auto *w = new MonthlyPrintWindow(MonthlyPrint::Certificate);
        w->openWindow(ui::StdForms::OpenArgs::pair(5, 13));
        qobject_cast<QLineEdit *>(w->input(QStringLiteral("year")))->setText(QStringLiteral("113"));
        // Saves a picture of the window only when the environment variable is set; the checks do
        // not depend on it.
        if (qEnvironmentVariableIsSet("QEVRA_SCREENSHOT_DIR"))
            w->grab().save(qEnvironmentVariable("QEVRA_SCREENSHOT_DIR") + QStringLiteral("/pinsudoc.png"));
        w->printBar()->printClicked();
        EXPECT_EQ(printed, 1);
        EXPECT_EQ(w->lastRunCount(), 1);
        // The answer is queued before the click, because the question appears while
        // exportClicked() is still running.
        ui.boxes.answer(button::Yes);   // the rows as they are
        w->printBar()->exportClicked();
        int asked = 0;
        // Counts the yes/no boxes by their kind. Three certificates without a script still ask one
        // question, and one file dialog follows.
        for (const auto &m : ui.boxes.shown())
            asked += m.kind == u'Y';
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(chosen.size(), 1);
        w->release();
    }
    gradePrintDriver() = saved;
}

// The statements of the certificates stay the same however many employees.
TEST_P(Lists, CertificatesReadEachSourceOnce)
{
    // Compares the count of statements for 3 employees with the count for 30. A query inside the
    // loop over employees would make the second count larger.
    tables({"HLTITEM"});
    auto add = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            // The padded number gives E000, E001 and so on. The byte array is kept in a variable
            // because the calls below take a pointer into it.
            const QByteArray no = QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
            employee(no.constData(), 30000);
            insert("HLT", {{"tradeno", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))}, {"salesno", no.constData()},
                           {"pmonth", "011301"}, {"labop", dv(700)}});
        }
    };
    add(0, 3);
    CertificateSelection sel;
    sel.year = 113;
    // The counters are reset right before each load, so the inserts of the setup are not counted.
    db->resetStatements();
    EXPECT_EQ(Certificates::load(*db, sel).certificates.size(), 3u);
    const db::StatementCounts few = db->statements();
    add(3, 30);
    db->resetStatements();
    EXPECT_EQ(Certificates::load(*db, sel).certificates.size(), 30u);
    EXPECT_EQ(db->statements(), few);
}

// One employee for each case of the contribution: E1 on a band's wage, E2 inside a band, E3
// without a wage, E4 below the first band and E5 in the old scheme. E1 has also left the company,
// which the selections by kind further down rely on.
TEST_P(Lists, ContributionsAreTheBandsWageAtTheSchemesRate)
{
    // Removes the bands already stored, so the wages below are looked up in these three alone.
    db->exec(QStringLiteral("DELETE FROM \"RETLAB\""));
    insert("RETLAB", {{"line_no", dv(1)}, {"paydown", dv(1)}, {"payup", dv(150)}, {"retlabor", dv(150)}});
    insert("RETLAB", {{"line_no", dv(2)}, {"paydown", dv(1201)}, {"payup", dv(1250)}, {"retlabor", dv(1225)}});
    insert("RETLAB", {{"line_no", dv(3)}, {"paydown", dv(45001)}, {"payup", dv(45800)}, {"retlabor", dv(45800)}});
    employee("E1", 0, {{"retlabor", dv(45800)}, {"deptno", "D02"}, {"startdate", QDate(2020, 3, 1)}, {"leftdate", QDate(2024, 9, 1)}});
    employee("E2", 0, {{"retlabor", dv(1230)}});
    employee("E3", 0, {{"retlabor", dv(0)}});
    employee("E4", 0, {{"retlabor", dv("0.5")}});
    employee("E5", 0, {{"retlabor", dv(45800)}, {"oldmk", dv(1)}});
    ContributionSelection c;
    c.kind = 3;
    c.order = 2;
    c.newRate = Decimal(6);
    c.oldRate = Decimal(2);
    c.recomputeSeniority = true;
    // The reference day is fixed, so seniority does not depend on the day the test runs.
    c.today = QDate(2026, 5, 20);
    QString err;
    auto rows = contributionRows(*db, c, &err);
    ASSERT_TRUE(rows) << err.toStdString();
    ASSERT_EQ(rows->rowCount(), 5);
    const auto amount = [&](int i, const char *f) { return Decimal::fromVariant(rows->value(i, QString::fromLatin1(f))); };
    // 45800 at 6 % is 2748. For E2 the wage 1230 is first replaced by its band's 1225, and 6 % of
    // that is 73.5, rounded up to 74.
    EXPECT_EQ(amount(0, "tax"), Decimal(2748));
    EXPECT_EQ(amount(1, "retlabor"), Decimal(1225));
    EXPECT_EQ(amount(1, "tax"), Decimal(74));
    EXPECT_EQ(amount(2, "tax"), Decimal(0));
    EXPECT_EQ(amount(2, "otrate"), Decimal(6));
    // A wage of 0.5 is below the first band and is raised to its 150, so the contribution is 9. A
    // wage of 0 stays at 0 and pays nothing, although its rate is still filled in.
    EXPECT_EQ(amount(3, "retlabor"), Decimal(150));
    EXPECT_EQ(amount(3, "tax"), Decimal(9));
    EXPECT_EQ(amount(4, "tax"), Decimal(916));   // the old scheme's rate
    // From 1 March 2020 to 1 September 2024 is 4 years and 6 months. Counting to the reference day
    // in 2026 would give 6 years.
    EXPECT_EQ(amount(0, "tyear"), Decimal(4));    // to the leaving date, not today
    EXPECT_EQ(amount(0, "tmonth"), Decimal(6));
    EXPECT_EQ(rows->value(0, QStringLiteral("otherdrvid")).toString(), QStringLiteral("年"));
    // Kind 2 takes those who have left, E1 alone; kind 1 takes the other four. The 5 rows above
    // came from kind 3, which takes both.
    c.kind = 2;
    EXPECT_EQ(contributionRows(*db, c, &err)->rowCount(), 1);
    c.kind = 1;
    c.order = 1;
    rows = contributionRows(*db, c, &err);
    ASSERT_EQ(rows->rowCount(), 4);
    EXPECT_EQ(rows->value(3, QStringLiteral("salesno")).toString(), QStringLiteral("E5"));
    // E1 has between one and five years but has left, so with kind 1 the range finds nobody.
    c.yearsFrom = 1;
    c.yearsTo = 5;
    EXPECT_EQ(contributionRows(*db, c, &err)->rowCount(), 0);
}

// The same records are grouped in two ways. By department the first row is D01 and the group has
// the department's name; by employee E1 comes before E2, so record 000002 is first although 000001
// has the lower number.
TEST_P(Lists, PensionMonthsNameTheRangeWhenEmpty)
{
    employee("E1", 30000);
    employee("E2", 30000);
    hlt("000001", "E2", "D01", "011301", 1);
    hlt("000002", "E1", "D02", "011302", 1);
    hlt("000003", "E1", "D01", "011303", 1);
    QString err;
    PensionMonthSelection m;
    m.monthFrom = QStringLiteral("011301");
    m.monthTo = QStringLiteral("011302");
    auto rows = pensionMonthRows(*db, m, &err);
    ASSERT_TRUE(rows) << err.toStdString();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->value(0, QStringLiteral("deptno")).toString(), QStringLiteral("D01"));
    EXPECT_EQ(rows->value(0, QStringLiteral("groupname")).toString(), QStringLiteral("總務部"));
    m.byDepartment = false;
    // Both ends of the range count: with 011303 as the end, the third record is included.
    m.monthTo = QStringLiteral("011303");
    rows = pensionMonthRows(*db, m, &err);
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->value(0, QStringLiteral("tradeno")).toString(), QStringLiteral("000002"));
    EXPECT_EQ(rows->value(0, QStringLiteral("groupkey")).toString(), QStringLiteral("E1"));

    ui::test::UiEnv ui;
    connectWindows();
    MonthlyPrintWindow w(MonthlyPrint::PensionMonths);
    w.openWindow(ui::StdForms::OpenArgs::pair(7, 6));
    output::ReportSelection s;
    // The range is padded like field input and lies in a year without records. The message has to
    // name both months without the blanks.
    s.values.insert(QStringLiteral("month_from"), QStringLiteral("011201  "));
    s.values.insert(QStringLiteral("month_to"), QStringLiteral("011212  "));
    EXPECT_EQ(w.plan(s).emptyZh, QStringLiteral("s無011201月至011212月的勞退提撥資料"));
    w.release();
}

// The list has a row for each dependant, so an employee with three of them appears three times
// while the totals must count that person once. E1 has an amount between two labour grades, E2 has
// more dependants than are charged, and E3 has left.
TEST_P(Lists, BasicDataListsEachDependantAndCountsTheEmployeeOnce)
{
    tables({"SAFAM"});
    // Clears the labour grades already stored, so 250 is sure to lie between the 240 and 252 added
    // here.
    db->exec(QStringLiteral("DELETE FROM \"LABOR\""));
    insert("LABOR", {{"line_no", "0001"}, {"laboinsu", dv(240)}, {"laboprice", dv(6)}});
    insert("LABOR", {{"line_no", "0002"}, {"laboinsu", dv(252)}, {"laboprice", dv(7)}});
    employee("E1", 0, {{"laboinsu", dv(250)}, {"healinsu", dv(28800)}, {"people2", dv(2)}, {"deptno", "D02"}});
    employee("E2", 0, {{"laboinsu", dv(252)}, {"healinsu", dv(30300)}, {"people2", dv(6)}, {"deptno", "D01"}});
    employee("E3", 0, {{"leftdate", QDate(2024, 1, 1)}});
    auto fam = [&](const char *no, int line, const char *name, bool insured) {
        insert("SAFAM", {{"salesno", no}, {"line_no", dv(line)}, {"famname", name}, {"faminsu", dv(insured ? 1 : 0)}});
    };
    // The stored line numbers start at 7, so the numbers 1 and 2 given to the insured dependants
    // cannot be mistaken for the stored ones.
    fam("E1", 7, "甲", true);
    fam("E1", 8, "乙", false);
    fam("E1", 9, "丙", true);
    fam("E2", 4, "丁", true);
    BasicDataSelection b;
    b.dependantCap = QStringLiteral("0");
    BasicData d = basicDataRows(*db, b);
    ASSERT_TRUE(d.error.isEmpty()) << d.error.toStdString();
    ASSERT_EQ(d.rows->rowCount(), 4);
    // Captures d by reference, so after d is assigned again below, the same helper reads the new
    // rows.
    const auto num = [&](int i, const char *f) { return Decimal::fromVariant(d.rows->value(i, QString::fromLatin1(f))); };
    EXPECT_EQ(num(0, "line_no"), Decimal(1));
    EXPECT_EQ(num(1, "line_no"), Decimal(8));   // not insured: its own number
    EXPECT_EQ(num(2, "line_no"), Decimal(2));
    EXPECT_EQ(num(3, "line_no"), Decimal(1));   // numbered again for the next employee
    EXPECT_EQ(num(0, "allbon"), Decimal(7));    // 250 charged at 252
    // Two dependants and the employee make three persons at 350. With six dependants the charge
    // stops at five, so E2 pays for six persons at 367.
    EXPECT_EQ(num(0, "tax"), Decimal(350 * 3)); // 28,800 with two dependants
    EXPECT_EQ(num(3, "tax"), Decimal(367 * 6)); // six dependants charged as five
    EXPECT_EQ(d.values.value(QStringLiteral("lnCounter")).toInt(), 2);
    // 250 + 252 = 502, and the premiums 7 + 7 = 14. Adding up all four rows without regard to the
    // employee would count E1 three times.
    EXPECT_EQ(Decimal::fromVariant(d.values.value(QStringLiteral("lnLinsu"))), Decimal(502));
    EXPECT_EQ(Decimal::fromVariant(d.values.value(QStringLiteral("lnTlpay"))), Decimal(14));
    EXPECT_EQ(d.values.value(QStringLiteral("lcPtype")).toString(), QStringLiteral("在職員工"));
    // Irregular data such as the amount between two grades does not stop the list; the rows come
    // back together with notes, and the error stays empty.
    EXPECT_FALSE(d.notes.isEmpty());

    // By department E2 of D01 moves to the front, followed by the three rows of E1. The insured
    // amount shows 250 on the first of these and 0 on the next one, while the premium 7 is
    // repeated.
    b.byDepartment = true;
    d = basicDataRows(*db, b);
    ASSERT_EQ(d.rows->rowCount(), 4);
    EXPECT_EQ(d.rows->value(0, QStringLiteral("salesno")).toString(), QStringLiteral("E2"));
    EXPECT_EQ(num(1, "laboinsu"), Decimal(250));
    EXPECT_EQ(num(2, "laboinsu"), Decimal(0));
    EXPECT_EQ(num(2, "allbon"), Decimal(7));
    // Kind 3 includes those who have left, so E3 is counted even without a dependant.
    b.kind = 3;
    EXPECT_EQ(basicDataRows(*db, b).values.value(QStringLiteral("lnCounter")).toInt(), 3);
}

} // namespace

// The prints open on the first and the last value on file: pay dates,
// processing dates (a record without one left out) or month keys.
TEST_P(Lists, PrintsOpenOnTheFirstAndLastValueOnFile)
{
    // The dates are stored out of order, so the first and last record are not the earliest and
    // latest. In HLT the earliest month, 011212, belongs to the record with the latest processing
    // date, and the latest month to one without a date; each range therefore has to look at its
    // own column.
    pay("P1", "E1", "D01", QDate(2024, 3, 5));
    pay("P2", "E1", "D01", QDate(2024, 1, 5));
    pay("P3", "E2", "D01", QDate(2024, 2, 5));
    insert("HLT", {{"tradeno", "000001"}, {"salesno", "E1"}, {"pmonth", "011302"}, {"datadate", QDate(2024, 2, 10)}});
    insert("HLT", {{"tradeno", "000002"}, {"salesno", "E1"}, {"pmonth", "011212"}, {"datadate", QDate(2024, 4, 10)}});
    insert("HLT", {{"tradeno", "000003"}, {"salesno", "E2"}, {"pmonth", "011305"}});
    ui::test::UiEnv ui;
    connectWindows();
    struct Case {
        MonthlyPrint kind;
        const char *input;
        QVariant first, last;   // dates are shown in the run's date mode
    };
    for (const Case &c : {Case{MonthlyPrint::Period, "period", QDate(2024, 1, 5), QDate(2024, 3, 5)},
                          Case{MonthlyPrint::Certificate, "period", QDate(2024, 2, 10), QDate(2024, 4, 10)},
                          Case{MonthlyPrint::PensionMonths, "month", QStringLiteral("011212"), QStringLiteral("011305")}}) {
        MonthlyPrintWindow w(c.kind);
        w.openWindow(ui::StdForms::OpenArgs::pair(5, 13));
        // Dates are compared as the window displays them, in the date mode of the run; month keys
        // are compared as they are.
        const auto shown = [](const QVariant &v) {
            return v.metaType() == QMetaType::fromType<QDate>() ? datetext::format(v.toDate(), run().dateMode()) : v.toString();
        };
        auto *range = qobject_cast<ui::PChoiceX *>(w.input(QString::fromLatin1(c.input)));
        ASSERT_TRUE(range) << c.input;
        EXPECT_EQ(range->xbeginno->text().trimmed(), shown(c.first)) << int(c.kind);
        EXPECT_EQ(range->xendno->text().trimmed(), shown(c.last)) << int(c.kind);
        w.release();
    }
}

QEVRA_UI_BOTH_BACKENDS(Lists);

namespace {
// Lets Certificates::run produce the values, so the layouts are rendered with the names and
// figures a real certificate hands over. The dependants take 8004 + 8004 = 16008 of the 24000,
// which leaves 7992 as the employee's own share.
QVariantHash certificateValues()
{
    Certificate c;
    c.salesname = QStringLiteral("王大明");
    c.idno = QStringLiteral("A123456789");
    c.labour = Decimal(9096);
    c.health = Decimal(24000);
    c.family[0] = {QStringLiteral("王小明"), QStringLiteral("A234567890"), Decimal(8004)};
    c.family[1] = {QStringLiteral("王小美"), QStringLiteral("A234567891"), Decimal(8004)};
    c.record.insert(QStringLiteral("salesno"), QStringLiteral("E001"));
    CertificateSelection s;
    s.year = 113;
    return Certificates::run(c, QStringLiteral("rpinsudoc"), QStringLiteral("陳負責"), QDate(2025, 1, 15),
                             datetext::Mode::TaiwanEra, s).values;
}
} // namespace

namespace {
// Totals that agree with the 30 rows of the layout test: 30 times 30300 is 909000, 30 times 758 is
// 22740 and 30 times 1340 is 40200.
QVariantHash basicValues()
{
    return {{QStringLiteral("lcPtype"), QStringLiteral("在職員工")}, {QStringLiteral("lnCounter"), 30},
            {QStringLiteral("lnLinsu"), QVariant::fromValue(Decimal(909000))}, {QStringLiteral("lnTlpay"), QVariant::fromValue(Decimal(22740))},
            {QStringLiteral("lnHinsu"), QVariant::fromValue(Decimal(909000))}, {QStringLiteral("lnThpay"), QVariant::fromValue(Decimal(40200))}};
}
} // namespace

// The report option of each print's adjust window edits the layout its own
// choice names.
TEST(MonthlyLayouts, AdjustWindowsEditTheLayoutTheirChoiceNames)
{
    ui::test::UiEnv ui;
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // The registry is shared by the whole program. The names found now are remembered, and at the
    // end whatever this test added is taken out again. Registration is skipped if the certificate
    // print is already there.
    const QStringList before = reg.names();
    if (!reg.contains(QStringLiteral("scr_pinsudoc")))
        registerMonthlyPrints();
    // Each row is a window, the choices made in it and the layout it should edit. A window can be
    // listed more than once: the certificate opens on rpinsudoc1, and choices 2 and 3 lead to
    // rpinsudoc2 and rpinsudoc.
    const struct {
        const char *window;
        int option;      // of layoutchoice; 0 as it opens
        bool checked;    // labourbox
        const char *layout;
    } cases[] = {{"scr_plaborm", 0, false, "rplaborm"},     {"scr_pinsu", 0, false, "rpinsu"},
                 {"scr_phealthm", 0, false, "rphealthm"},   {"scr_phealthm", 0, true, "rphealthm2"},
                 {"scr_pinsubas", 0, true, "rpinsubas2"},   {"scr_pinsudoc", 0, false, "rpinsudoc1"},
                 {"scr_pinsudoc", 2, false, "rpinsudoc2"},  {"scr_pinsudoc", 3, false, "rpinsudoc"},
                 {"scr_psalretdi", 0, false, "rpsalretdi"}, {"scr_psalretdi", 2, false, "rpsalretdi2"}};
    for (const auto &c : cases) {
        auto *w = qobject_cast<ui::CustomisationWindow *>(reg.open(QString::fromLatin1(c.window), 0, 0));
        ASSERT_TRUE(w) << c.window;
        // Not each window has these controls, so they are looked up by name and skipped where
        // absent. Option 0 leaves the choice untouched, which tests the layout the window opens
        // with.
        if (auto *choice = w->findChild<ui::OpKey *>(QStringLiteral("layoutchoice")); choice && c.option)
            choice->setValue(c.option);
        if (auto *box = w->findChild<QCheckBox *>(QStringLiteral("labourbox")))
            box->setChecked(c.checked);
        EXPECT_EQ(w->layoutName(), QString::fromLatin1(c.layout)) << c.window << " " << c.option << c.checked;
        w->release();
    }
    // Removes the windows registered by this test and leaves those that were there before.
    for (const QString &name : reg.names())
        if (!before.contains(name))
            reg.unregisterWindow(name);
}

// Each built-in layout renders a work table of its report.
TEST(MonthlyLayouts, EachLayoutRendersItsWorkTable)
{
    ui::test::UiEnv ui;
    registerMonthlyPrints();
    // One list with the columns of several reports serves most of the layouts. The values appended
    // below are matched by position, so a column added here needs a value at the same place in
    // each row.
    output::RowList hltRows({QStringLiteral("salesno"), QStringLiteral("salesname"), QStringLiteral("idno"),
                             QStringLiteral("birthdate"), QStringLiteral("labordate"), QStringLiteral("deptno"),
                             QStringLiteral("deptname"), QStringLiteral("pmonth"), QStringLiteral("laboinsu"),
                             QStringLiteral("healinsu"), QStringLiteral("labop"), QStringLiteral("lcomcost"),
                             QStringLiteral("healp"), QStringLiteral("hcomcost"), QStringLiteral("people2"),
                             QStringLiteral("startdate"), QStringLiteral("tyear"), QStringLiteral("tmonth"), QStringLiteral("otherdrvid"),
                             QStringLiteral("langoth"), QStringLiteral("oldmk"), QStringLiteral("retaccno"), QStringLiteral("retlabor"),
                             QStringLiteral("otrate"), QStringLiteral("tax"), QStringLiteral("retlabm"), QStringLiteral("retlabself"),
                             QStringLiteral("groupkey"), QStringLiteral("groupname"), QStringLiteral("allbon"),
                             QStringLiteral("line_no"), QStringLiteral("famname"), QStringLiteral("famp"), QStringLiteral("famidno"),
                             QStringLiteral("insubdate"), QStringLiteral("insuedate"), QStringLiteral("faminsu")});
    // Thirty rows with the department changing after the twelfth, so grouped layouts have to close
    // one group and open the next. The contribution fits the wage: 6 % of 30300 is 1818.
    for (int i = 0; i < 30; ++i)
        hltRows.append({QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("員工%1").arg(i), QStringLiteral("A12345678%1").arg(i % 10),
                        QDate(1990, 1 + i % 12, 1), QDate(2020, 3, 1), i < 12 ? QStringLiteral("D01") : QStringLiteral("D02"),
                        i < 12 ? QStringLiteral("總務部") : QStringLiteral("業務部"), QStringLiteral("011505"),
                        QVariant::fromValue(Decimal(30300)), QVariant::fromValue(Decimal(30300)), QVariant::fromValue(Decimal(758)),
                        QVariant::fromValue(Decimal(2723)), QVariant::fromValue(Decimal(1340)), QVariant::fromValue(Decimal(1476)),
                        QVariant::fromValue(Decimal(i % 3)), QDate(2015, 4, 1), QVariant::fromValue(Decimal(11)),
                        QVariant::fromValue(Decimal(1)), QStringLiteral("年"), QStringLiteral("月"), QVariant::fromValue(Decimal(0)),
                        QStringLiteral("0012345678901"), QVariant::fromValue(Decimal(30300)), QVariant::fromValue(Decimal(6).withScale(3)),
                        QVariant::fromValue(Decimal(1818)), QVariant::fromValue(Decimal(1818)), QVariant::fromValue(Decimal(0)),
                        i < 12 ? QStringLiteral("D01") : QStringLiteral("D02"), i < 12 ? QStringLiteral("總務部") : QStringLiteral("業務部"),
                        QVariant::fromValue(Decimal(758)), QVariant::fromValue(Decimal(i % 4)), QStringLiteral("眷%1").arg(i),
                        QStringLiteral("子"), QStringLiteral("B12345678%1").arg(i % 10), QDate(2021, 1, 1), QVariant(),
                        QVariant::fromValue(Decimal(1))});
    output::RowList periodRows({QStringLiteral("tradedate"), QStringLiteral("tradeno"), QStringLiteral("salesno"),
                                QStringLiteral("salesname"), QStringLiteral("deptname"), QStringLiteral("amount"),
                                QStringLiteral("amountb")});
    // A record with a health premium alone, so the layout also has to print a zero amount.
    periodRows.append({QDate(2024, 1, 15), QStringLiteral("P2"), QStringLiteral("E2"), QStringLiteral("員工二"),
                       QStringLiteral("業務部"), QVariant::fromValue(Decimal(0)), QVariant::fromValue(Decimal(300))});
    // The year list has the employee's number and name and then one column for each month, named
    // by its English abbreviation. The amounts run from 700.00 to 711.00, which makes swapped
    // months easy to see in a kept PDF.
    QStringList yf{QStringLiteral("salesno"), QStringLiteral("salesname")};
    for (const char *m : {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"})
        yf << QString::fromLatin1(m);
    output::RowList yearRows(yf);
    QVariantList y{QStringLiteral("E1"), QStringLiteral("員工一")};
    for (int m = 0; m < 12; ++m)
        y << QVariant::fromValue(Decimal(700 + m).withScale(2));
    yearRows.append(y);
    const QString out = qevra::test::freshDir();
    output::ReportDriver driver(output::defaultReportServices({qevra::test::freshDir()}, QString(), qevra::test::freshDir()));
    // The tuples point to the row lists above, which therefore have to outlive the loop. Layouts
    // that print figures from outside the rows get them as named values; the others get an empty
    // set.
    const QList<std::tuple<QString, const output::RowList *, QVariantHash>> cases{
        {QStringLiteral("rplaborm"), &hltRows, {}},
        {QStringLiteral("rphealthm"), &hltRows, {}},
        {QStringLiteral("rphealthm2"), &hltRows, {}},
        {QStringLiteral("rpinsu"), &periodRows, {}},
        {QStringLiteral("rpinsudoc"), &hltRows, certificateValues()},
        {QStringLiteral("rpinsudoc1"), &hltRows, certificateValues()},
        {QStringLiteral("rpinsudoc2"), &hltRows, certificateValues()},
        {QStringLiteral("rpsalretdi"), &hltRows, {{QStringLiteral("lcPtype"), QStringLiteral("在職員工")}, {QStringLiteral("lcStype"), QStringLiteral("依部門")}}},
        {QStringLiteral("rpsalretdi2"), &hltRows, {{QStringLiteral("lcPtype"), QStringLiteral("在職員工")}, {QStringLiteral("lcStype"), QStringLiteral("依部門")}}},
        {QStringLiteral("rpretlabm"), &hltRows, {}},
        {QStringLiteral("rpinsubas"), &hltRows, basicValues()},
        {QStringLiteral("rpinsubas2"), &hltRows, basicValues()},
        {QStringLiteral("rpyinsu"), &yearRows, {{QStringLiteral("cPtype"), QStringLiteral("勞保保費")}, {QStringLiteral("cYear"), QStringLiteral("113")}}}};
    // The tuple is copied, because the page total is added to the values and the list itself is
    // const.
    for (auto [layout, rows, values] : cases) {
        values.insert(QStringLiteral("nTotpage"), -1);
        const QString pdf = out + u'/' + layout + QStringLiteral(".pdf");
        EXPECT_TRUE(driver.bz_rpt2pdf(QString(), layout, pdf, *rows, values)) << layout.toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 1000) << layout.toStdString();
        // A message box during rendering is a failure even if the PDF was written, and its text is
        // reported with the layout's name.
        for (const auto &m : ui.boxes.shown())
            ADD_FAILURE() << layout.toStdString() << ": " << m.message.toStdString();
    }
    // Keeps the PDFs for inspection when the variable names a directory. QFile::copy does not
    // overwrite, so a PDF of the same name from an earlier run stays as it was.
    if (qEnvironmentVariableIsSet("QEVRA_KEEP_PDF"))
        for (const auto &[layout, rows, values] : cases)
            QFile::copy(out + u'/' + layout + QStringLiteral(".pdf"),
                        qEnvironmentVariable("QEVRA_KEEP_PDF") + u'/' + layout + QStringLiteral(".pdf"));
}
