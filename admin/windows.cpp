#include "admin/windows.h"

#include "admin/backupwindow.h"
#include "admin/commandwindow.h"
#include "admin/settingswindow.h"
#include "admin/userswindow.h"

namespace qevra::admin {

void registerWindows()
{
    registerSettingsWindows();
    registerUsersWindows();
    registerBackupWindows();
    registerCommandWindows();
}

} // namespace qevra::admin
