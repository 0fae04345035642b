#pragma once
// The windows of the personnel folder, registered by name.
namespace qevra::personnel {
void registerWindows();
}
