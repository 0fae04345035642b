#pragma once
// The shell's windows in the window registry (the to-do register's, with its
// built-in layout rpdwkmsg). The home window fmenuv5 and
// the maintenance window autondx are opened by the program host itself
// (app/windows.h, hostWindows).
namespace qevra::shell {

void registerWindows();

} // namespace qevra::shell
