/*
 * Calls the registration function of each group of exchange windows in turn, so the program needs
 * one call before it opens windows such as saltran by name.
 */
#include "exchange/windows.h"

#include "exchange/attendancewindows.h"
#include "exchange/exchangewindows.h"
#include "exchange/legacywindow.h"
#include "exchange/mapimportwindow.h"
#include "exchange/paymailwindow.h"
#include "exchange/paywindows.h"
#include "exchange/transferwindows.h"

namespace qevra::exchange {

void registerWindows()
{
    registerExchangeWindows();
    registerTransferWindows();
    registerMapImportWindow();
    registerLegacyWindow();
    registerPayWindows();
    registerPayMailWindow();
    registerAttendanceWindows();
}

} // namespace qevra::exchange
