#include "app/windows.h"

#include "admin/windows.h"
#include "attendance/windows.h"
#include "insurance/windows.h"
#include "output/windows.h"
#include "personnel/windows.h"
#include "shell/windows.h"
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
    personnel::registerWindows();
}

QStringList hostWindows() { return {QStringLiteral("autondx")}; }

} // namespace qevra::app
