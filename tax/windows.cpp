/*
 * Fills the shared window registry with the tax windows by pairing names with factories, so
 * registering builds no window here; a lambda's `new` runs only when its factory is called with an
 * open request.
 */
#include "tax/windows.h"

#include "tax/filingunitwindow.h"
#include "tax/mediawindow.h"
#include "tax/payreportwindows.h"
#include "tax/statementprints.h"
#include "tax/statementwindow.h"
#include "tax/taxwindows.h"
#include "ui/windowregistry.h"


namespace qevra::tax {

void registerWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("tax"), [](const ui::OpenRequest &) { return new TaxWindow; });
    reg.registerWindow(QStringLiteral("ptax1"), makeTaxPrint);
    ui::registerAdjust(taxAdjustSpec());
    reg.registerWindow(QStringLiteral("trantax"), [](const ui::OpenRequest &) { return new TaxReloadWindow; });
    // This name and the next share one maker and differ only in the bool, so a change in
    // makeTaxRate reaches both; the request is passed on, while the other lambdas here ignore it.
    reg.registerWindow(QStringLiteral("gettax"), [](const ui::OpenRequest &r) { return makeTaxRate(false, r); });
    reg.registerWindow(QStringLiteral("gettaxh"), [](const ui::OpenRequest &r) { return makeTaxRate(true, r); });
    registerStatementWindows();
    registerFilingUnitWindows();
    registerStatementPrints();
    registerPayReportWindows();
    reg.registerWindow(QStringLiteral("taxltcopy"), [](const ui::OpenRequest &) { return new MediaCopyWindow; });
}

} // namespace qevra::tax
