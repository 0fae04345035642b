#pragma once
// Opening a written file for the user in the desktop's program for its kind
// (through desktopLauncher() of runtime/mail.h, which tests replace).
#include <QString>

namespace qevra::output {

namespace gridlines {
constexpr int Show = 1, Hide = 2;   // any other value leaves them as the file has them
}

// Opens a spreadsheet in the desktop's program, as the file is: the file is
// never changed to open it, so a grid-line choice (Show, Hide) that only the
// spreadsheet program's window could take is not carried over. False, after
// a message, when the file is missing or no program took it.
bool excelopen(const QString &path, int gridLines = 0);
// Opens a word-processor document.
bool wordopen(const QString &path);

} // namespace qevra::output
