#include "shell/windows.h"

#include "shell/todowindow.h"

namespace qevra::shell {

void registerWindows() { registerTodoWindows(); }

} // namespace qevra::shell
