#include "payroll/windows.h"
#include "payroll/itemreports.h"
#include "payroll/jobswindow.h"
#include "payroll/sitemwindow.h"
#include "payroll/stermwindow.h"

namespace qevra::payroll {

void registerWindows()
{
    registerSitemWindows();
    registerStermWindows();
    registerItemReportWindows();
    registerJobsWindows();
}

} // namespace qevra::payroll
