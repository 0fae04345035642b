#pragma once
// Values as the file writers take them and the readers give them: text
// (QString), numbers (Decimal, int, double or their text), dates (QDate, the
// invalid date being the empty date).
#include "output/files/problems.h"
#include "runtime/decimal.h"
#include "runtime/fileerror.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace qevra::files {

bool isNumberValue(const QVariant &v);
// Text of a value: a number in plain digits, a date as YYYYMMDD.
QString valueText(const QVariant &v);
// A number from a number or its text ("1,234.5", " 12"); blank or no value is
// 0. `ok` is false for text that is not a number.
Decimal valueNumber(const QVariant &v, bool *ok = nullptr);
// A date from a date or its text (YYYYMMDD, YYYY-MM-DD, YYYY/MM/DD); blank or
// no value is the empty date. `ok` is false for text that is not a date,
// including an impossible one (20240230).
QDate valueDate(const QVariant &v, bool *ok = nullptr);

// The same for imports: a value that cannot be read adds a problem of its row
// and field and gives 0 or the empty date, so every problem of a file shows at
// once. Numbers are rounded half away from zero to `scale` (-1: as read).
Decimal readNumber(const QVariant &v, int row, const QString &field, ProblemList *problems, int scale = -1);
QDate readDate(const QVariant &v, int row, const QString &field, ProblemList *problems);

// "含有 Big5 無法表示的字:堃" and its English.
Reason unencodableReason(QStringView text);

// Folder and file name joined with one separator (none added after a folder
// ending in / or \); both trimmed; a blank folder gives the name alone.
QString joinFolder(const QString &folder, const QString &name);

// The folder a file window offers before the clerk types one: the run's
// temporary folder (where old installations had C:\TEMP\), in native
// separators and ending in one.
QString defaultFileFolder();

// "檔案無法寫入:<path> (<why>)" and its English.
Reason cannotWriteReason(const QString &path, const FileFailure &why);

// Writes `bytes` beside `path` and moves them over it; `error` tells why not.
bool writeBytesBeside(const QString &path, const QByteArray &bytes, Reason *error);

} // namespace qevra::files
