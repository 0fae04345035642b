#pragma once
// Opening a written file for the user in the desktop's program for its kind
// (through desktopLauncher() of runtime/mail.h, which tests replace).
#include <QString>

namespace qevra::output {

namespace gridlines {
constexpr int Show = 1, Hide = 2;   // any other value leaves them as the file has them
}

// Opens a spreadsheet. With Show or Hide the choice is first written into an
// .xlsx file (its selected sheet, or the first); other kinds cannot keep it.
// False, after a message, when the file is missing or no program took it.
bool excelopen(const QString &path, int gridLines = 0);
// Opens a word-processor document.
bool wordopen(const QString &path);

// Writes the grid-line choice into the .xlsx file itself; false when the file
// is not a workbook we can read (it is then left as it was).
bool setXlsxGridlines(const QString &path, bool show, QString *error = nullptr);
// The grid-line setting of the workbook's selected (or first) sheet: 1 shown,
// 0 hidden, -1 unreadable.
int xlsxGridlines(const QString &path);

} // namespace qevra::output
