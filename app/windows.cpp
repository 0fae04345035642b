/*
 * Fills the window registry by calling the registration function of each folder included below,
 * and names the one window left to the program host. Payroll takes two calls, its overtime windows
 * having a function of their own. The calls run in sequence and pass nothing between them.
 */
#include "app/windows.h"

#include "admin/windows.h"
#include "attendance/windows.h"
#include "bank/windows.h"
#include "exchange/windows.h"
#include "insurance/windows.h"
#include "output/windows.h"
#include "personnel/windows.h"
#include "payroll/windows.h"
#include "payroll/overtimewindow.h"
#include "shell/windows.h"
#include "talent/windows.h"
#include "tax/windows.h"
#include "ui/windows.h"

namespace qevra::app {

void registerWindows()
{
    ui::registerWindows();
    output::registerWindows();
    shell::registerWindows();
    attendance::registerWindows();
    admin::registerWindows();
    insurance::registerWindows();
    tax::registerWindows();
    exchange::registerWindows();
    personnel::registerWindows();
    payroll::registerWindows();
    payroll::registerOvertimeWindows();
    talent::registerWindows();
    bank::registerWindows();
}

QStringList hostWindows() { return {QStringLiteral("autondx")}; }

} // namespace qevra::app
