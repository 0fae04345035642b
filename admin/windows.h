#pragma once
// The windows of administration and reference data, registered by name.
namespace qevra::admin {

void registerWindows();

} // namespace qevra::admin
