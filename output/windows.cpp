#include "output/windows.h"

namespace qevra::output {

void registerWindows() {}

} // namespace qevra::output
