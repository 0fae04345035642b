#include "payroll/windows.h"
#include "payroll/adjustreports.h"
#include "payroll/allowancebatch.h"
#include "payroll/holdslip.h"
#include "payroll/paydialogs.h"
#include "payroll/partialmonthwindow.h"
#include "payroll/paypickers.h"
#include "payroll/itemreports.h"
#include "payroll/jobswindow.h"
#include "payroll/paymvwindow.h"
#include "payroll/payslipwindow.h"
#include "payroll/registerwindows.h"
#include "payroll/reportadjust.h"
#include "payroll/paystatswindows.h"
#include "payroll/paytot.h"
#include "payroll/saitemexwindow.h"
#include "payroll/structurewindow.h"
#include "payroll/sitemwindow.h"
#include "payroll/stermwindow.h"
#include "payroll/wkpaywindow.h"

namespace qevra::payroll {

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
    registerAllowanceBatch();
    registerPayPickers();
    registerPayDialogs();
    registerHoldSlipWindows();
    registerPartialMonthWindows();
}

} // namespace qevra::payroll
