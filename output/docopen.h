#pragma once
// Opening a written file for the user in the desktop's program for its kind
// (through desktopLauncher() of runtime/mail.h, which tests replace).
#include <QString>

namespace qevra::output {

// Opens a spreadsheet in the desktop's program, as the file is: the file is
// never changed to open it (so its grid lines show as it has them). False,
// after a message, when the file is missing or no program took it.
bool excelopen(const QString &path);
// Opens a word-processor document.
bool wordopen(const QString &path);

} // namespace qevra::output
