/*
 * Gathers the registration of the personnel folder's windows, pickers and reports into one call.
 * It holds no state and hands nothing from one step to the next: each group's own function does
 * the registering, and the groups run one after another in the order written.
 */
#include "personnel/windows.h"

#include "personnel/codewindows.h"
#include "personnel/licwindow.h"
#include "personnel/orgwindow.h"
#include "personnel/datasheetwindow.h"
#include "personnel/employeepickers.h"
#include "personnel/chgjobwindow.h"
#include "personnel/changewindows.h"
#include "personnel/spaywindow.h"
#include "personnel/changepickers.h"
#include "personnel/spayreports.h"
#include "personnel/leavingreport.h"
#include "personnel/changereports.h"
#include "personnel/personnelreportwindows.h"
#include "personnel/labelwindows.h"
#include "personnel/certificatewindows.h"

namespace qevra::personnel {

// A further group of this folder needs its call here and its header above. Nothing is checked
// between the calls.
void registerWindows()
{
    // Departments, organisation tree, certificates, kinds and job grades.
    registerCodeWindows();
    registerOrgWindows();
    registerLicenceWindows();

    // The employee window, its pickers and query windows.
    registerEmployeePickers();
    registerDataSheetWindows();

    // Personnel changes.
    registerChgJobWindow();
    registerChangeWindows();
    registerChangePickers();
    registerSpayWindows();
    registerSpayReports();
    registerLeavingReport();
    registerChangeReports();

    // Personnel reports.
    registerPersonnelReportWindows();
    registerLabelWindows();
    registerCertificateWindows();
}

} // namespace qevra::personnel
