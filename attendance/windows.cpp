#include "attendance/windows.h"

#include "attendance/converterwindows.h"
#include "attendance/holidaywindow.h"
#include "attendance/notecalc.h"
#include "attendance/rebuildwindows.h"
#include "attendance/witemwindow.h"

namespace qevra::attendance {

void registerWindows()
{
    registerConverterWindows();
    registerWitemWindows();
    registerHolidayWindows();
    registerNoteWindows();
    registerRebuildWindows();
}

} // namespace qevra::attendance
