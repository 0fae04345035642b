#pragma once
// The catalogue of the menu bar: pads and entries in menu order. An entry's
// pad and row are its rights pair (the element of _xur and the two
// parameters its window opens with); row 0 means no rights pair.
#include <span>

namespace qevra::shell {

struct MenuPad {
    int pad;
    const char16_t *caption;
};

struct MenuEntry {
    enum class Kind {
        Window,                     // opens its window with (pad, row)
        NeedsJobTable,              // only when position 121 of string 2 is "1"
        NeedsSerialHealthNumbers,   // enabled only when position 83 of string 2 is "0"
        NeedsSerialPayNumbers,      // enabled only when position 363 of the main string is "0"
        Maintenance,                // closes the home window, runs autondx, ends the run
        Help,                       // the help viewer over the help table
        About,                      // the about window, no rights pair
        Exit,                       // ends the event loop
        Never,                      // always disabled
        SubMenu,                    // a sub-menu of the optional-module pad
    };
    int pad;
    int row;
    const char16_t *caption;
    const char *window;             // nullptr: opens no window
    Kind kind;
    int page;                       // page of the optional-module settings, 0 none
    int module;                     // switch position in flag string 7, 0 none
    const char16_t *submenu;        // caption of the sub-menu it stands in, nullptr on the pad
    bool separatorBefore;
};

std::span<const MenuPad> menuPads();
std::span<const MenuEntry> menuEntries();

} // namespace qevra::shell
