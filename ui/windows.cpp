/*
 * Registers the class library's windows first, then the family windows.
 */
#include "ui/windows.h"

#include "ui/families.h"
#include "ui/selectionwindow.h"

namespace qevra::ui {

void registerWindows()
{
    registerClassLibraryWindows();
    registerFamilyWindows();
}

} // namespace qevra::ui
