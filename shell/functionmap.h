#pragma once
// The home window's hotspots: each opens a window by name with its rights
// pair. Empty until the home window is built.
#include <span>

namespace qevra::shell {

struct Hotspot {
    int panel;
    int number;
    const char *window;
    int pad;
    int row;
};

std::span<const Hotspot> functionMap();

} // namespace qevra::shell
