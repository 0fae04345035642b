/*
 * Builds the print run of a grade table from the rows the calling window holds. Each description
 * names a window, a layout and a view alias, and registerGradePrints turns it into a factory under
 * that name, the one GradeTableWindow's print button opens. Each call of plan looks the view up in
 * the session again, copies its rows and takes the named values from the first of them.
 */
#include "insurance/gradeprints.h"

#include "database/cursor.h"
#include "database/session.h"
#include "ui/windowregistry.h"

// Q_INIT_RESOURCE declares an external function and so cannot be used inside a namespace; hence
// this wrapper before qevra::insurance opens.
static void initInsuranceResources() { Q_INIT_RESOURCE(insurance); }

namespace qevra::insurance {

GradePrint laborPrint()
{
    return {QStringLiteral("plabor"), QStringLiteral("勞保費率表列印"), QStringLiteral("rplabor"), QStringLiteral("labor_v"),
            {{QStringLiteral("dDatadate"), QStringLiteral("datadate")}, {QStringLiteral("nLrate"), QStringLiteral("lrate")},
             {QStringLiteral("nSefrate"), QStringLiteral("sefrate")}, {QStringLiteral("nBossrate"), QStringLiteral("bossrate")},
             {QStringLiteral("nGovrate"), QStringLiteral("govrate")}, {QStringLiteral("nJbrate"), QStringLiteral("jbrate")},
             {QStringLiteral("nPyrate"), QStringLiteral("pyrate")}}};
}

GradePrint healthPrint()
{
    return {QStringLiteral("phealth"), QStringLiteral("健保費率表列印"), QStringLiteral("rphealth"), QStringLiteral("health_v"),
            {{QStringLiteral("dDatadate"), QStringLiteral("datadate")}, {QStringLiteral("nHrate"), QStringLiteral("hrate")},
             {QStringLiteral("nSefrate"), QStringLiteral("sefrate")}, {QStringLiteral("nBossrate"), QStringLiteral("bossrate")},
             {QStringLiteral("nGovrate"), QStringLiteral("govrate")}}};
}

GradePrint retlabPrint()
{
    return {QStringLiteral("pretlab"), QStringLiteral("勞退月提分級表列印"), QStringLiteral("rpretlabfmt"),
            QStringLiteral("retlab_v"), {}};
}

std::function<output::ReportDriver *()> &gradePrintDriver()
{
    // The reference returned below lets a caller replace the driver. A window asks for it once, in
    // its constructor, so a replacement reaches only windows built later.
    static std::function<output::ReportDriver *()> driver = output::ownDriver();
    return driver;
}

GradePrintWindow::GradePrintWindow(const GradePrint &print, ui::StdForms *caller, QWidget *parent)
    : output::ReportWindow(print.name, print.caption, gradePrintDriver()(), parent), m_print(print), m_caller(caller)
{
    initInsuranceResources();
    takeCaller(caller);
    if (QPushButton *adjust = printBar()->button(QStringLiteral("prgsetbtn"))) {
        adjust->setEnabled(false);
        adjust->hide();
    }
    setBuilder([this](const output::ReportSelection &) { return plan(); });
}

output::ReportPlan GradePrintWindow::plan() const
{
    db::Cursor *c = session() ? session()->cursor(m_print.view) : nullptr;
    // A missing session or view ends like an empty one, so the named values below can count on a
    // row 0.
    if (!c || c->rowCount() == 0)
        return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
    output::ReportRun run;
    run.layout = m_print.layout;
    QStringList fields;
    for (const db::Column &col : c->columns())
        fields << col.name;
    auto rows = std::make_shared<output::RowList>(fields);
    for (int i = 0; i < c->rowCount(); ++i) {
        // rowIndex turns a grid position into the index of the stored row; rows()[i] alone would
        // ignore the grid's order.
        const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
        rows->append(QVariantList(v.begin(), v.end()));
    }
    for (const auto &[name, field] : m_print.values)
        run.values.insert(name, rows->value(0, field));
    run.rows = rows;
    return output::ReportPlan::of({run});
}

void registerGradePrints()
{
    initInsuranceResources();
    // The factory copies p, because the list it refers to is gone once the loop ends.
    for (const GradePrint &p : {laborPrint(), healthPrint(), retlabPrint()})
        ui::WindowRegistry::instance().registerWindow(p.name, [p](const ui::OpenRequest &r) -> ui::StdForms * {
            return new GradePrintWindow(p, r.callerForm());
        });
}

} // namespace qevra::insurance
