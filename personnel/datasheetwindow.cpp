/*
 * Builds the employee data print window and registers it, together with two adjust entries for the
 * layout rpsalfmt. The builder reads the selected employees and the departments once, then hands
 * back a lazy plan. The plan's callback later positions the shared employee cursor on one record
 * at a time and turns that record into the variables of one sheet. registerDataSheetWindows has to
 * run before the window can be opened by its registered name.
 */
#include "personnel/datasheetwindow.h"

#include "database/database.h"
#include "database/session.h"
#include "personnel/codewindows.h"
#include "personnel/datasheet.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/adjust.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <QGridLayout>

// The built-in layout rpsalfmt.
static void initPersonnelResources() { Q_INIT_RESOURCE(personnel); }

namespace qevra::personnel {

// The base class is initialized before m_ownDriver, so driver.get() still sees the pointer that
// the member then takes over.
DataSheetWindow::DataSheetWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : ReportWindow(QStringLiteral("psalfmt"), QStringLiteral("員工資料列印視窗"), driver.get(), parent),
      m_ownDriver(std::move(driver))
{
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    using output::ReportInput;
    ReportInput range = ReportInput::employeeRange();
    addInputs({range, ReportInput::check(QStringLiteral("noleft"), QStringLiteral("排除離職"), true)});
    inputGrid()->addWidget(new ui::SLabel(QStringLiteral("按F4中斷列印"), this), inputGrid()->rowCount(), 1);
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpsalfmt"); };
    setBuilder([this](const output::ReportSelection &s) {
        db::DataSession *data = session();
        // Without a session there is nothing to query, so the plan is an empty one carrying the
        // no-data message.
        if (!data)
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
        db::Database &db = data->database();
        auto rows = dataSheetEmployees(db, s.text(QStringLiteral("emp_from")), s.text(QStringLiteral("emp_to")),
                                       s.checked(QStringLiteral("noleft")));
        auto depts = db.selectTable(u"DEPT");
        if (!rows || !depts) {
            ui::reportReadFailure(db.lastError());
            return output::ReportPlan::none({}, {});
        }
        QHash<QString, QString> names;
        // The first row of a department code wins; later duplicates are skipped. Code and name are
        // trimmed, so the map's keys hold no padding.
        for (depts->first(); !depts->eof(); depts->skip())
            if (!names.contains(depts->text(u"deptno").trimmed()))
                names.insert(depts->text(u"deptno").trimmed(), depts->text(u"deptname").trimmed());
        // The cursor moves into shared ownership because the plan's callback outlives this builder
        // call and keeps using it.
        auto employees = std::make_shared<db::Cursor>(std::move(*rows));
        const DataSheetAmounts amounts = DataSheetAmounts::fromRun();
        const QDate today = qevra::run().workDate();
        // The callback depends on nothing local to the builder: names, amounts and today are
        // copies, so one print run uses the same settings and work date for each sheet.
        return output::ReportPlan::lazy(employees->rowCount(), [employees, names, amounts, today](int i) {
            employees->goTo(i);
            output::ReportRun r;
            r.layout = QStringLiteral("rpsalfmt");
            r.values = dataSheetValues(*employees, names, amounts, today);
            r.values.insert(QStringLiteral("nTotpage"), -1);
            // The one blank row the sheet is printed over.
            auto one = std::make_shared<output::RowList>(QStringList{QStringLiteral("salesno")});
            one->append({r.values.value(QStringLiteral("cSalesno"))});
            r.rows = one;
            return r;
        });
    });
}

DataSheetWindow::~DataSheetWindow() = default;

// Both ends start at the employee the employee window shows.
void DataSheetWindow::initWindowSet(const OpenArgs &args)
{
    // The base set-up runs first; the employee shown then replaces what it left in both ends. With
    // "E0001" shown the range becomes E0001 to E0001, one sheet. A blank variable leaves the range
    // as it is.
    ReportWindow::initWindowSet(args);
    const QString shown = qevra::run().value(QStringLiteral("cInitsalesno")).toString().trimmed();
    if (auto *range = qobject_cast<output::PChoiceW *>(input(QStringLiteral("emp"))); range && !shown.isEmpty()) {
        range->xbeginno->setText(shown);
        range->xendno->setText(shown);
    }
}

void registerDataSheetWindows()
{
    // Q_INIT_RESOURCE can't be used inside a namespace, hence the helper at file scope.
    initPersonnelResources();
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("psalfmt"), [](const ui::OpenRequest &) -> ui::StdForms * {
        return new DataSheetWindow(std::make_unique<output::ReportDriver>(output::defaultReportServices()));
    });
    ui::registerAdjust(siteReportAdjust(QStringLiteral("scr_psalfmt"), QStringLiteral("psalfmt"), QStringLiteral("rpsalfmt")));
    // The second entry concerns the same window and layout under another name; its spec is changed
    // before it is registered.
    ui::AdjustSpec sales = siteReportAdjust(QStringLiteral("scr_sales"), QStringLiteral("psalfmt"), QStringLiteral("rpsalfmt"));
    sales.title = QStringLiteral("員工資料管理調整劃面");
    sales.reportFromOpener = false;
    sales.captions = {QStringLiteral("員工基本資料表格式調整(Report)")};
    sales.hidden = {3};
    ui::registerAdjust(sales);
}

} // namespace qevra::personnel
