// Pictures of the job-grade amount windows for a person to look at:
// QEVRA_JOBS_SHOT names a folder (run under a display server, e.g. xvfb-run
// with QT_QPA_PLATFORM=xcb): jobs.png, changjobs.png, pnsdd.png and the pages
// of rpjobs.pdf and rpnsdd.pdf.
#include "output/printbar.h"
#include "output/renderer.h"
#include "output/xreport.h"
#include "payroll/jobswindow.h"
#include "payroll/sitemwindow.h"
#include "payroll/tests/payvalues.h"
#include "payroll/windows.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/uifixture.h"
#include "testsupport/windowdriver.h"
#include "ui/pchoice.h"
#include "ui/windowservices.h"

#include <QTest>

using namespace qevra;
using namespace qevra::payroll;

namespace {

// The base class supplies `dir`, the folder the pictures are written to, and `db`, the store of
// the back end the test is running on.
class JobsShots : public qevra::ui::test::ShotTest {
protected:
    JobsShots() : ShotTest("QEVRA_JOBS_SHOT") {}
};

using qevra::payroll::test::num;

TEST_P(JobsShots, Windows)
{
    qevra::ui::test::UiEnv ui;
    ui.env._xformrgb = 14215660;
    // A fixed today keeps whatever the windows work out from the current date the same from one
    // run to the next.
    ui.env.today = [] { return QDate(2026, 12, 26); };
    tables({"SEQNO", "JOBS", "JOBSITEM", "KIND", "SITEM", "JOBGRADE", "SALES", "SAITEM", "DEPT"});
    views({"JOBS_V", "JOBS_SV", "JOBSITEM_V"});
    // The registry outlives a single test while this body runs once per back end, so the windows
    // are registered only when "jobs" is not there yet.
    if (!ui::WindowRegistry::instance().contains(QStringLiteral("jobs")))
        payroll::registerWindows();
    // The windows reach their store through this hook. The lambda reads `db` through the fixture,
    // so each run has to set it again for its own fixture object.
    ui::windowServices().database = [this] { return db; };
    insert("KIND", {{"kindno", "K1"}, {"kindname", "正職人員"}});
    insert("SITEM", {{"sitemno", "A10"}, {"itemname", "職務加給"}});
    insert("DEPT", {{"deptno", "D01"}, {"deptname", "管理部"}});
    insert("DEPT", {{"deptno", "D02"}, {"deptname", "業務部"}});
    insert("JOBS", {{"tradeno", "000001"}, {"kindno", "K1"}, {"sitemno", "A10"}});
    const char *grades[] = {"G01", "G02", "G03", "G04", "G05"};
    const char *remarks[] = {"助理", "專員", "主任", "副理", "經理"};
    for (int i = 0; i < 5; ++i) {
        insert("JOBGRADE", {{"jobno", grades[i]}, {"jobgrade", QString::fromUtf8(remarks[i])}});
        insert("JOBSITEM", {{"tradeno", "000001"}, {"kindno", "K1"}, {"sitemno", "A10"}, {"line_no", QVariant::fromValue(Decimal(i + 1))},
                            {"jobno", grades[i]}, {"amount", QVariant::fromValue(Decimal(2000 + 1500 * i))},
                            {"remark", QString::fromUtf8(remarks[i]) + QStringLiteral("級距")}});
    }
    // The types 1, 2 and 3 all occur, and E0002 has a null `last`, so the data also holds an
    // employee without that date.
    const struct {
        const char *no, *name, *dept;
        int type;
        QDate start, last;
    } emps[] = {{"E0001", "王大明", "D01", 1, {2015, 3, 1}, {2019, 7, 1}},
                {"E0002", "李小華", "D01", 2, {2018, 9, 16}, {}},
                {"E0003", "陳美玲", "D02", 1, {2020, 1, 1}, {2024, 1, 1}},
                {"E0004", "張志強", "D02", 3, {2022, 5, 3}, {2026, 2, 1}}};
    for (const auto &e : emps)
        insert("SALES", {{"salesno", e.no}, {"salesname", QString::fromUtf8(e.name)}, {"deptno", e.dept},
                         {"salarytype", QVariant::fromValue(Decimal(e.type))}, {"startdate", e.start},
                         {"lastsdd", e.last}, {"salaryb", num("32000")}});

    auto *w = new JobsWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(4, 7));
    w->resize(w->width(), w->height());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Exposure alone does not mean that everything is painted; the wait keeps the event loop
    // running so that pending layout and paint events are handled before the grab.
    QTest::qWait(200);
    EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/jobs.png")));

    // The reports, drawn into PDF files.
    QString pdf;
    // `print` captures `pdf` by reference, so the path assigned just before a print decides which
    // file that print writes. `getmark` ignores its first argument and returns zeros of the wanted
    // length, "000" for 3.
    output::ReportServices rs;
    rs.getmark = [](int, int len) { return QString(len, u'0'); };
    rs.print = [&](const output::DisplayList &l, int, int) {
        QString error;
        output::writePdf(l, pdf, 0, 0, {}, &error);
        return l.pageCount();
    };
    output::ReportDriver driver(rs);
    // The driver is a local object, while the function that hands it out is shared by the payroll
    // windows. The former function is kept here and put back at the end, because the lambda would
    // otherwise outlive the driver it points to.
    const auto saved = payrollReportDriver();
    payrollReportDriver() = [&] { return &driver; };
    pdf = dir + QStringLiteral("/rpjobs.pdf");
    // Has to be armed before the print button is clicked: the click opens the report window
    // modally and comes back only once this handler has released it.
    qevra::test::whenModal<output::ReportWindow>([&](output::ReportWindow *r) {
        r->printBar()->printClicked();
        r->release();
    });
    w->cmdmenu1->prnbtn->click();
    w->release();

    auto *c = new ChangJobsWindow;
    c->openWindow(ui::StdForms::OpenArgs::pair(4, 6));
    c->sitemno->setText(QStringLiteral("A10"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
    QTest::qWait(100);
    EXPECT_TRUE(c->grab().save(dir + QStringLiteral("/changjobs.png")));
    c->release();

    // Opened by its registered name, so the result is a general window; the cast gives null if it
    // is not a report window, and the assertion then stops the test before it is used.
    auto *n = qobject_cast<output::ReportWindow *>(ui::WindowRegistry::instance().open(QStringLiteral("pnsdd"), 7, 14));
    ASSERT_TRUE(n);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(n));
    auto *period = qobject_cast<ui::PChoiceX *>(n->input(QStringLiteral("period")));
    ASSERT_TRUE(period);
    // The period boxes hold text, so the dates go through the run's own date format instead of a
    // fixed pattern.
    period->xbeginno->setText(run().dateText(QDate(2025, 1, 1)));
    period->xendno->setText(run().dateText(QDate(2026, 12, 31)));
    QTest::qWait(100);
    EXPECT_TRUE(n->grab().save(dir + QStringLiteral("/pnsdd.png")));
    // Must be set before the click, since the print service reads the path at the moment it is
    // called.
    pdf = dir + QStringLiteral("/rpnsdd.pdf");
    n->printBar()->printClicked();
    EXPECT_TRUE(QFile::exists(pdf)) << ui.messages().join(u'|').toStdString();
    n->release();
    payrollReportDriver() = saved;
}

// Supplies the back ends as test parameters; a TEST_P suite without an instantiation runs nothing.
QEVRA_UI_BOTH_BACKENDS(JobsShots);

} // namespace
