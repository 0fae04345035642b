#pragma once
// The output folder's windows in the window registry (none yet: the print
// bar, preview and range choosers are parts of other windows), and the
// customisation window's layout search and check.
namespace qevra::output {

void registerWindows();

} // namespace qevra::output
