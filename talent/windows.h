#pragma once

namespace qevra::talent {

// Registers the windows of recruitment and appraisal by name.
void registerWindows();

} // namespace qevra::talent
