#include "shell/windows.h"

namespace qevra::shell {

void registerWindows() {}

} // namespace qevra::shell
