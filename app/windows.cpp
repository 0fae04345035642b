#include "app/windows.h"

#include "insurance/windows.h"
#include "output/windows.h"
#include "shell/windows.h"
#include "ui/windows.h"

namespace qevra::app {

void registerWindows()
{
    ui::registerWindows();
    output::registerWindows();
    shell::registerWindows();
    insurance::registerWindows();
}

QStringList hostWindows() { return {QStringLiteral("fmenuv5"), QStringLiteral("autondx")}; }

} // namespace qevra::app
