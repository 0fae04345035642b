#pragma once
// The home window's function map: the hotspots of the eight flow-chart
// panels as one table, each opening its window by name with the menu's
// rights pair; and the forty areas of the flow-chart launcher. The click
// rules take the run and a window host, so they run without windows.
//
//   for (const Hotspot &h : hotspots(4)) ...          // the changes panel
//   clickHotspot(run(), host, *findHotspot(6, 17));   // rights, gate, open
#include "shell/gates.h"

#include <QString>

#include <span>

namespace qevra {
class RunEnv;
}

namespace qevra::shell {

class WindowHost;
struct MenuEntry;

struct Hotspot {
    int panel;         // 1..8 (f1..f8)
    int number;        // within the panel
    const char *window;
    int pad;
    int row;
    Gate gate = Gate::None;
    int page = 0;      // a further argument: the settings page
};

std::span<const Hotspot> functionMap();
// The hotspots of one panel, in number order.
std::span<const Hotspot> hotspots(int panel);
const Hotspot *findHotspot(int panel, int number);
// Captions of the navigation labels 1..9 and the panels f1..f8.
QString navigationCaption(int label);

// The first menu entry that opens `window` (its pair and caption), nullptr when none.
const MenuEntry *menuEntryOf(const char *window);
// The box caption of a window on a chart: its menu caption without blanks.
QString chartCaption(const char *window);

enum class ClickResult { Opened, Refused, Gated };
// A hotspot click: the rights test, then the gate, then a new instance of
// the window with its pair (and page).
ClickResult clickHotspot(const RunEnv &env, WindowHost &host, const Hotspot &hotspot);

// An area of the flow-chart launcher: its window and caption; the pair is
// the menu's pair of that window.
struct LauncherArea {
    const char *window;
    const char16_t *caption;
};
std::span<const LauncherArea> launcherAreas();
// A launcher click. With the rights test off only paytot takes its pair
// (after its gate); hltfam opens after its gate, every other window opens
// without a pair. With it on: the rights of the menu pair, the gate, then
// the window with that pair.
ClickResult clickLauncherArea(const RunEnv &env, WindowHost &host, const LauncherArea &area);

} // namespace qevra::shell
