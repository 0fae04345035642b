#include "personnel/windows.h"

#include "personnel/codewindows.h"
#include "personnel/licwindow.h"
#include "personnel/orgwindow.h"

namespace qevra::personnel {

void registerWindows()
{
    // Departments, organisation tree, certificates, kinds and job grades.
    registerCodeWindows();
    registerOrgWindows();
    registerLicenceWindows();
}

} // namespace qevra::personnel
