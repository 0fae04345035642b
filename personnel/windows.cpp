#include "personnel/windows.h"

#include "personnel/employeepickers.h"

namespace qevra::personnel {

void registerWindows()
{
    // The employee window, its pickers and query windows.
    registerEmployeePickers();
}

} // namespace qevra::personnel
