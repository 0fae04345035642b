#pragma once

namespace qevra::personnel {

// Registers the windows of the employee register by name.
void registerWindows();

} // namespace qevra::personnel
