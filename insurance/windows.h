#pragma once
// The windows of insurance/: the grade tables, their prints and adjust
// windows, the re-grading and the pension set-up.
namespace qevra::insurance {
void registerWindows();
}
