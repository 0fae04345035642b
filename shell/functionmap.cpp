#include "shell/functionmap.h"

namespace qevra::shell {

std::span<const Hotspot> functionMap() { return {}; }

} // namespace qevra::shell
