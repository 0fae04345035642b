#include "personnel/windows.h"

#include "personnel/datasheetwindow.h"
#include "personnel/employeepickers.h"

namespace qevra::personnel {

void registerWindows()
{
    // The employee window, its pickers and query windows.
    registerEmployeePickers();
    registerDataSheetWindows();
}

} // namespace qevra::personnel
