#pragma once
// Administration's windows in the window registry.
namespace qevra::admin {

void registerWindows();

} // namespace qevra::admin
