#pragma once
// The shell's windows in the window registry: the home window fmenuv5, the
// bulletin board pubmsg and its detail window fpubmsg, the about window
// versview and the flow-chart launcher funzq8x6, and the to-do register's (with its
// built-in layout rpdwkmsg). The maintenance window
// autondx is opened by the program host itself (app/windows.h, hostWindows).
namespace qevra::shell {

void registerWindows();

} // namespace qevra::shell
