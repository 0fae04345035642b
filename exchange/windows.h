#pragma once
// The data exchange windows by name.
namespace qevra::exchange {
void registerWindows();
}
