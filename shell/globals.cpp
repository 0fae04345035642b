#include "shell/globals.h"

namespace qevra::shell {

namespace {
ShellGlobals g_globals;
}

ShellGlobals &globals() { return g_globals; }

void resetGlobals() { g_globals = ShellGlobals(); }

} // namespace qevra::shell
