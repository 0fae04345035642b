/*
 * Gathers the registration of the payroll windows into one call, which runs the registration
 * function of each group in turn.
 */
#include "payroll/windows.h"
#include "payroll/adjustreports.h"
#include "payroll/allowancebatch.h"
#include "payroll/holdslip.h"
#include "payroll/paydialogs.h"
#include "payroll/partialmonthwindow.h"
#include "payroll/paypickers.h"
#include "payroll/itemreports.h"
#include "payroll/jobswindow.h"
#include "payroll/loanreports.h"
#include "payroll/loanwindows.h"
#include "payroll/paymvwindow.h"
#include "payroll/payslipwindow.h"
#include "payroll/registerwindows.h"
#include "payroll/reportadjust.h"
#include "payroll/paystatswindows.h"
#include "payroll/paytot.h"
#include "payroll/paywindow.h"
#include "payroll/saitemexwindow.h"
#include "payroll/structurewindow.h"
#include "payroll/userregisterwindows.h"
#include "payroll/sitemwindow.h"
#include "payroll/stermwindow.h"
#include "payroll/wkpayadjust.h"
#include "payroll/wkpayfinders.h"
#include "payroll/wkpayformat.h"
#include "payroll/wkpayperiod.h"
#include "payroll/wkpayprints.h"
#include "payroll/wkpaywindow.h"

namespace qevra::payroll {

// A new group of payroll windows needs its header included above and its function called here; a
// group that is registered nowhere cannot be opened by name.
void registerWindows()
{
    registerSitemWindows();
    registerStermWindows();
    registerItemReportWindows();
    registerPayStatsWindows();
    registerJobsWindows();
    registerStructureWindows();
    registerSaitemexWindow();
    registerPaymvWindows();
    registerAdjustmentReportWindows();
    registerWkpayWindows();
    registerPayslipWindows();
    registerRegisterWindows();
    registerReportAdjustWindows();
    registerPaytotWindow();
    registerPayWindow();
    registerLoanWindows();
    registerWkpayFinders();
    registerLoanReportWindows();
    // Covers the adjust windows scr_wkpay, scr_pwkpay, scr_pdwkpay, scr_pwkpauto and scr_pwkpsig.
    // The ones for the format reports are a different class, ReportAdjustWindow.
    registerWkpayAdjustWindows();
    registerWkpayPrintWindows();
    registerAllowancePeriodWindow();
    registerFormatPrintWindows();
    // One call registers three names: ppayauto, ptpdauto and pspayauto. It stores factories, so no
    // window or report driver is created at this step.
    registerUserReportWindows();
    registerAllowanceBatch();
    registerPayPickers();
    registerPayDialogs();
    registerHoldSlipWindows();
    registerPartialMonthWindows();
}

} // namespace qevra::payroll
