#pragma once
// The class library's windows in the window registry: the selection windows
// (seeksales, seekphra) and the standard adjust window scr_stdadj.
namespace qevra::ui {

void registerWindows();

} // namespace qevra::ui
