#include "payroll/windows.h"
#include "payroll/itemreports.h"
#include "payroll/sitemwindow.h"
#include "payroll/stermwindow.h"
#include "payroll/wkpaywindow.h"

namespace qevra::payroll {

void registerWindows()
{
    registerSitemWindows();
    registerStermWindows();
    registerItemReportWindows();
    registerWkpayWindows();
}

} // namespace qevra::payroll
