/*
 * Shows the print window for both certificates and turns its inputs into report runs. One class
 * serves both: the leaving flag given at construction decides the title, the inputs, the default
 * remark and the layout, and later which query plan() calls. The base window calls plan() through
 * the builder set in the constructor; plan() fetches all certificates at once and hands back a
 * lazy plan that makes each employee's run on request.
 */
#include "personnel/certificatewindows.h"

#include "database/session.h"
#include "output/families/editing.h"
#include "output/reportkit.h"
#include "output/xreport.h"
#include "personnel/personnelreportwindows.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/entryboxes.h"
#include "ui/families.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <QGridLayout>

namespace qevra::personnel {

using output::ReportInput;

// The base class is built before the members, so it receives driver.get() while the parameter
// still owns the driver; only then does m_ownDriver take it over. The window therefore owns the
// driver that its base merely points to.
CertificateWindow::CertificateWindow(bool leaving, std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : output::ReportWindow(leaving ? QStringLiteral("pleftdoc") : QStringLiteral("pwkdoc"),
                           leaving ? QStringLiteral("員工離職證明書列印") : QStringLiteral("員工在職證明書列印"), driver.get(), parent),
      m_leaving(leaving), m_ownDriver(std::move(driver))
{
    ensurePersonnelReportResources();
    if (leaving)
        addInputs({ReportInput::keyBox(QStringLiteral("salesno"), QStringLiteral("員工代號"), QStringLiteral("SALES"), QStringLiteral("salesno"),
                                       QStringLiteral("seeksales"), 10)});
    else
        addInputs({ReportInput::employeeRange(QStringLiteral("sales"))});
    // The remark takes the first free grid row, so the count has to be read after addInputs has
    // placed the boxes above.
    const int row = inputGrid()->rowCount();
    inputGrid()->addWidget(new ui::SLabel(QStringLiteral("備        註"), this), row, 0, Qt::AlignTop);
    auto *text = new ui::TextGet(this);
    text->props.penablephrase = true;   // the phrase pick on double-click
    remark = text;
    remark->setObjectName(QStringLiteral("edit1"));
    remark->setPlainText(leaving ? certificates::leavingRemark() : certificates::employmentRemark());
    remark->setMinimumHeight(cellY(5));
    inputGrid()->addWidget(remark, row, 1, 1, -1);
    // These names must match the ones certificates.cpp puts into Certificates::layout, since each
    // run takes its layout from there.
    const QString layout = leaving ? QStringLiteral("rpleftdoc") : QStringLiteral("rpwkdoc");
    chooseLayout = [layout](const output::ReportSelection &) { return layout; };
    openAdjust = personnelReportAdjust(m_ownDriver.get());
    setBuilder([this](const output::ReportSelection &s) { return plan(s); });
}

CertificateWindow::~CertificateWindow() = default;

void CertificateWindow::Load() { qevra::run().Init(2); }

output::ReportPlan CertificateWindow::plan(const output::ReportSelection &s)
{
    if (!session())
        return output::ReportPlan::none(QStringLiteral("S無此員工資料"), QStringLiteral("S無此員工資料"));
    const QDate today = qevra::run().workDate();
    const QString boss = get2mark(40, 20);
    db::Database &db = session()->database();
    // Held by a shared pointer because the lazy plan below still reads it after this function has
    // returned.
    auto c = std::make_shared<certificates::Certificates>(
        m_leaving ? certificates::leavingCertificate(db, s.text(QStringLiteral("salesno")), remark->toPlainText(), today, boss)
                  : certificates::employmentCertificates(db, s.text(QStringLiteral("sales_from")), s.text(QStringLiteral("sales_to")),
                                                         remark->toPlainText(), today, boss));
    if (!c->error.isEmpty()) {
        // The failure has been reported here, so the plan returned carries no message of its own.
        ui::reportReadFailure(c->error);
        return output::ReportPlan::none({}, {});
    }
    if (!c->message.isEmpty())
        return output::ReportPlan::none(c->message, c->message);
    // One run per employee, over that employee's row.
    return output::ReportPlan::lazy(c->rows.rowCount(), [c](int i) {
        output::ReportRun run;
        run.layout = c->layout;
        // Each run gets its own list holding just row i, while values.at(i) is the set built for
        // that same row. The index is good for both because the plan was given the row count.
        auto one = std::make_shared<output::RowList>(c->rows.fieldNames());
        one->append(c->rows.row(i));
        run.rows = one;
        run.values = c->values.at(i);
        return run;
    });
}

void registerCertificateWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    for (bool leaving : {false, true})
        reg.registerWindow(leaving ? QStringLiteral("pleftdoc") : QStringLiteral("pwkdoc"), [leaving](const ui::OpenRequest &) -> ui::StdForms * {
            return new CertificateWindow(leaving, std::make_unique<output::ReportDriver>(output::defaultReportServices()));
        });
}

} // namespace qevra::personnel
