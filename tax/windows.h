#pragma once

namespace qevra::tax {

// Puts the windows of tax/ into the window registry by name.
void registerWindows();

} // namespace qevra::tax
