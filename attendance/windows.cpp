/*
 * Calls each group's registration function in turn; the window classes and their names stay in the
 * groups' own sources.
 */
#include "attendance/windows.h"

#include "attendance/converterwindows.h"
#include "attendance/holidaywindow.h"
#include "attendance/notecalc.h"
#include "attendance/periodwindows.h"
#include "attendance/pieceworkwindows.h"
#include "attendance/rebuildwindows.h"
#include "attendance/specialleavewindows.h"
#include "attendance/witemwindow.h"
#include "attendance/wkdaywindow.h"
#include "attendance/yearlywindows.h"

namespace qevra::attendance {

// A further group of windows becomes reachable through this one entry point once its register
// function is called here too.
void registerWindows()
{
    registerConverterWindows();
    registerWitemWindows();
    registerHolidayWindows();
    registerNoteWindows();
    registerRebuildWindows();
    registerWkdayWindows();
    registerPeriodWindows();
    registerYearlyWindows();
    registerSpecialLeaveWindows();
    registerPieceWorkWindows();
}

} // namespace qevra::attendance
