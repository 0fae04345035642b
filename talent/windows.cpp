#include "talent/windows.h"

#include "talent/intviewwindow.h"

namespace qevra::talent {

void registerWindows()
{
    // The talent pool, its number window and picker.
    registerTalentWindows();
}

} // namespace qevra::talent
