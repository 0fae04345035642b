#include "admin/windows.h"

#include "admin/settingswindow.h"

namespace qevra::admin {

void registerWindows() { registerSettingsWindows(); }

} // namespace qevra::admin
