#include "exchange/windows.h"

#include "exchange/exchangewindows.h"

namespace qevra::exchange {

void registerWindows() { registerExchangeWindows(); }

} // namespace qevra::exchange
