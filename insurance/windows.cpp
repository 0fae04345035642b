#include "insurance/windows.h"

#include "insurance/bonuswindows.h"
#include "insurance/declarationwindow.h"
#include "insurance/declarationprints.h"
#include "insurance/exportwindows.h"
#include "insurance/deductionwindow.h"
#include "insurance/gradeprints.h"
#include "insurance/gradewindows.h"
#include "insurance/monthlyprints.h"
#include "insurance/monthlywindows.h"
#include "insurance/paymentslipwindow.h"
#include "insurance/pensionwindow.h"
#include "insurance/regradewindow.h"
#include "insurance/settlementwindows.h"
#include "insurance/slipwindows.h"
#include "ui/adjust.h"
#include "ui/families.h"
#include "ui/windowregistry.h"

namespace qevra::insurance {

namespace {
// scr_<window>: the report option edits the print's layout, the screen option
// the window's script.
void registerAdjust(const QString &name, const QString &caption, const QString &reportCaption,
                    const QString &printWindow, const QString &layout)
{
    ui::registerAdjust({.name = name, .title = caption, .report = printWindow, .layout = layout,
                        .captions = {reportCaption}, .hidden = {3}});
}
} // namespace

void registerWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("labor"), [](const ui::OpenRequest &) { return new LaborWindow; });
    reg.registerWindow(QStringLiteral("health"), [](const ui::OpenRequest &) { return new HealthWindow; });
    reg.registerWindow(QStringLiteral("retlab"), [](const ui::OpenRequest &) { return new RetlabWindow; });
    reg.registerWindow(QStringLiteral("chglh"), [](const ui::OpenRequest &) { return new RegradeWindow; });
    registerGradePrints();
    reg.registerWindow(QStringLiteral("retlabsa"), [](const ui::OpenRequest &) { return new PensionSetupWindow; });
    registerAdjust(QStringLiteral("scr_labor"), QStringLiteral("勞保費率資料管理調整劃面"),
                   QStringLiteral("勞保費率表格式調整(Report)"), QStringLiteral("plabor"), QStringLiteral("rplabor"));
    registerAdjust(QStringLiteral("scr_health"), QStringLiteral("健保費率資料管理調整劃面"),
                   QStringLiteral("健保費率表格式調整(Report)"), QStringLiteral("phealth"), QStringLiteral("rphealth"));
    registerAdjust(QStringLiteral("scr_retlab"), QStringLiteral("調整劃面"), QStringLiteral("報表格式調整(Report)"),
                   QStringLiteral("pretlab"), QStringLiteral("rpretlabfmt"));
    // The supplementary premium's bonus period and accumulated bonus base.
    registerBonusWindows();

    // Monthly insurance records, slips and their reports.
    registerMonthlyWindows();
    registerMonthlyPrints();
    registerSlipWindows();
    // The monthly supplementary-premium settlement.
    registerSettlementWindows();
    // The declaration media file.
    reg.registerWindow(QStringLiteral("addhvat"), [](const ui::OpenRequest &) { return new DeclarationWindow; });
    registerDeclarationPrints();
    // The income-earner and income-detail exports.
    registerPremiumExportWindows();
    // The payment slips with web filing, and the upload page.
    registerPaymentSlipWindows();
    // The deduction certificates.
    registerDeductionWindows();
}

} // namespace qevra::insurance
