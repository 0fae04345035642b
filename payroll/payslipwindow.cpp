/*
 * Turns the choices made in the payslip window into a lazy report plan, one report per pay record.
 * The constructor sets up the inputs and hands plan() to the base window as its builder. plan()
 * converts the inputs to a PayslipSelection, loads a PayslipBuilder and returns a plan whose
 * callback asks that builder for one payslip at a time. The pay-month switch is read once at
 * construction and governs both the input shown and the query.
 */
#include "payroll/payslipwindow.h"

#include "database/session.h"
#include "output/rangechoosers.h"
#include "payroll/registers.h"
#include "payroll/reportadjust.h"
#include "payroll/sitemwindow.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/keyboxes.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <mutex>

// Stays outside the namespace because Q_INIT_RESOURCE declares a function that must resolve at
// global scope.
static void initPayslipResources() { Q_INIT_RESOURCE(payslips); }

namespace qevra::payroll {

using output::ReportInput;

void ensurePayslipResources()
{
    static std::once_flag once;
    std::call_once(once, [] { initPayslipResources(); });
}

PayslipWindow::PayslipWindow(output::ReportDriver *driver, QWidget *parent)
    : output::ReportWindow(QStringLiteral("ppaylist"), QStringLiteral("員工薪資條(袋)列印"), driver, parent),
      m_byMonth(getmark(248, 1) == QLatin1String("1"))
{
    ensurePayslipResources();
    addInputs({m_byMonth ? ReportInput::month(QStringLiteral("month"), QStringLiteral("發薪月份"))
                         : ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("發薪日期")),
               ReportInput::keyRange(QStringLiteral("emp"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                     QStringLiteral("salesno"), QStringLiteral("seeksales")),
               ReportInput::keyRange(QStringLiteral("dept"), QStringLiteral("部門代號 從"), QStringLiteral("DEPT"),
                                     QStringLiteral("deptno"), QStringLiteral("seekdept")),
               ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"),
                                   {QStringLiteral("依員工代號"), QStringLiteral("依部門代號")}),
               ReportInput::check(QStringLiteral("nozero"), QStringLiteral("金額0不印"))});
    chooseLayout = [](const output::ReportSelection &) { return payslipFormat(getmark(261, 1)).layout; };
    // The adjust window has no parent or other owner here, so WA_DeleteOnClose is what frees it.
    openAdjust = [this, driver](const QString &, const QString &, const QString &) {
        auto *w = new ReportAdjustWindow(AdjustedReport::Payslips, driver);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowModality(Qt::ApplicationModal);
        w->openWindow(OpenArgs::other({QStringLiteral("ppaylist")}));
    };
    setBuilder([this](const output::ReportSelection &s) { return plan(s); });
}

void PayslipWindow::Load() { qevra::run().Init(2); }

void PayslipWindow::openDataEnvironment()
{
    // The base call comes first, so a start value it may put in the department box is cleared
    // afterwards.
    output::ReportWindow::openDataEnvironment();
    // Departments from blank to the largest.
    if (auto *w = qobject_cast<output::PChoiceW *>(input(QStringLiteral("dept"))))
        w->xbeginno->clear();
}

PayslipSelection PayslipWindow::payslipSelection(const output::ReportSelection &s) const
{
    PayslipSelection p;
    p.period.byMonth = m_byMonth;
    p.period.month = s.text(QStringLiteral("month"));
    s.period(p.period.from, p.period.to);
    s.range(QStringLiteral("emp"), p.period.salesFrom, p.period.salesTo);
    s.range(QStringLiteral("dept"), p.period.deptFrom, p.period.deptTo);
    // Options count from 1: 依員工代號 gives 1 and 依部門代號 gives 2, so only the second choice sorts by
    // department.
    p.byDepartment = s.option(QStringLiteral("order")) == 2;
    p.dropZero = s.checked(QStringLiteral("nozero"));
    return p;
}

output::ReportPlan PayslipWindow::plan(const output::ReportSelection &s) const
{
    db::DataSession *data = session();
    if (!data)
        return output::ReportPlan::none(QStringLiteral("S無此薪資資料"), QStringLiteral("S無此薪資資料"));
    PayslipSettings settings = PayslipSettings::fromFlags();
    // Overrides the value fromFlags() has just read: if setting 248 changes while the window is
    // open, the query still matches the month or date input on screen.
    settings.byMonth = m_byMonth;
    QString error;
    auto built = PayslipBuilder::load(data->database(), payslipSelection(s), settings, &error);
    if (!built) {
        ui::reportReadFailure(error);
        // The failure has already been reported, so the plan carries no message of its own.
        return output::ReportPlan::none({}, {});
    }
    if (built->count() == 0)
        return output::ReportPlan::none(QStringLiteral("S無此薪資資料"), QStringLiteral("S無此薪資資料"));
    if (built->layout().isEmpty())
        return output::ReportPlan::none(noLayoutMessage(), noLayoutMessage());
    // The callback runs after plan() has returned, so it shares ownership of the builder, which
    // can be moved but not copied.
    auto slips = std::make_shared<PayslipBuilder>(std::move(*built));
    // One report a payslip, built when its turn comes.
    return output::ReportPlan::lazy(slips->count(), [slips](int i) {
        Payslip p = slips->build(i);
        output::ReportRun r;
        // build() signals a failed read only through error(), so this is checked before the
        // payslip is used; earlier payslips may already have been handed over by then.
        if (!slips->error().isEmpty()) {
            ui::reportReadFailure(slips->error());
            r.stop = true;
            return r;
        }
        r.layout = p.layout;
        r.rows = std::move(p.rows);
        r.values = std::move(p.values);
        return r;
    });
}

void registerPayslipWindows()
{
    // The first call yields the driver factory and the second calls it, each time a window is
    // opened.
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("ppaylist"), [](const ui::OpenRequest &) {
        return new PayslipWindow(payrollReportDriver()());
    });
}

} // namespace qevra::payroll
