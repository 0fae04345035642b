/*
 * Offers the period ranking as a report window with three range inputs and one fixed layout.
 * Opening it fills the period from the stored appraisal dates. When the report is built, the
 * builder turns the inputs into a RankingSelection, asks rankedAppraisals for the rows and makes a
 * plan of them, or gives the no-data plan when there is no session or no row.
 */
#include "talent/rankingwindow.h"

#include "database/database.h"
#include "database/session.h"
#include "output/rangechoosers.h"
#include "personnel/codewindows.h"
#include "runtime/runenv.h"
#include "talent/ranking.h"
#include "ui/adjust.h"
#include "ui/pchoice.h"
#include "ui/windowregistry.h"

static void initTalentResources() { Q_INIT_RESOURCE(talent); }

namespace qevra::talent {

// The base class is constructed first and takes the raw pointer. Moving the unique_ptr into the
// member afterwards leaves the driver at the same address, so that pointer stays valid.
RankingWindow::RankingWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : ReportWindow(QStringLiteral("checkde"), QStringLiteral("期間考核明細"), driver.get(), parent),
      m_ownDriver(std::move(driver))
{
    initTalentResources();
    using output::ReportInput;
    addInputs({ReportInput::dateRange(QStringLiteral("date"), QStringLiteral("考核日期 從")),
               ReportInput::employeeRange(QStringLiteral("sales")),
               ReportInput::departmentRange()});
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpchecker"); };
    setBuilder([this](const output::ReportSelection &s) {
        db::DataSession *data = session();
        const auto none = [] { return output::ReportPlan::none(QStringLiteral("S 查無資料"), QStringLiteral("SNo data")); };
        if (!data)
            return none();
        RankingSelection sel{s.date(QStringLiteral("date_from")), s.date(QStringLiteral("date_to")),
                             s.text(QStringLiteral("sales_from")), s.text(QStringLiteral("sales_to")),
                             s.text(QStringLiteral("dept_from")),  s.text(QStringLiteral("dept_to"))};
        std::optional<db::Cursor> rows = rankedAppraisals(data->database(), sel);
        // Only a read that succeeded without rows counts as no data; a failed one, an empty
        // optional, is passed on to workTablePlan.
        if (rows && rows->rowCount() == 0)
            return none();
        return workTablePlan(std::move(rows), QStringLiteral("rpchecker"));
    });
}

RankingWindow::~RankingWindow() = default;

void RankingWindow::Load() { qevra::run().Init(2); }

void RankingWindow::initWindowSet(const OpenArgs &args)
{
    ReportWindow::initWindowSet(args);
    // The period defaults to the first and last appraisal date; the
    // departments start without a lower bound.
    if (db::DataSession *data = session()) {
        // The condition leaves out blank dates, which would otherwise be the minimum. With no
        // dated appraisal both aggregates are null, the parsed dates are invalid and the period
        // boxes are left as they were.
        auto c = data->database().query(QStringLiteral("SELECT MIN(datadate), MAX(datadate) FROM \"CHECKER\" WHERE datadate > ''"));
        if (auto *dates = qobject_cast<ui::PChoiceX *>(input(QStringLiteral("date"))); dates && c && c->rowCount()) {
            const QDate first = QDate::fromString(c->value(0).toString().left(8), QStringLiteral("yyyyMMdd"));
            const QDate last = QDate::fromString(c->value(1).toString().left(8), QStringLiteral("yyyyMMdd"));
            if (first.isValid() && last.isValid()) {
                dates->xbeginno->setText(qevra::run().dateText(first));
                dates->xendno->setText(qevra::run().dateText(last));
            }
        }
    }
    // An empty text sorts before any department number, so only the upper bound limits the
    // departments.
    if (auto *dept = qobject_cast<output::PChoiceW *>(input(QStringLiteral("dept"))))
        dept->xbeginno->setText(QString());
}

void loadRankingLayout() { initTalentResources(); }

void registerRankingWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("checkde"), [](const ui::OpenRequest &) -> ui::StdForms * {
        // Each opened window gets a driver of its own and owns it.
        return new RankingWindow(std::make_unique<output::ReportDriver>(output::defaultReportServices()));
    });
    ui::registerAdjust(personnel::siteReportAdjust(QStringLiteral("scr_checkde"), QStringLiteral("checkde"), QStringLiteral("rpchecker")));
}

} // namespace qevra::talent
