#pragma once
// The save rules of the shift table window witem: codes in capitals, and a
// code used on two rows refused (the hours lookup would only ever find the
// first). Rows with a blank code are dropped by the save and not counted.
//
//   upperCaseCodes(view);
//   if (const QString dup = duplicateShiftCode(view); !dup.isEmpty()) ... refuse, naming dup
#include <QString>

namespace qevra::db {
class Cursor;
}

namespace qevra::attendance {

// worktype of every row in capitals; the current row stays current.
void upperCaseCodes(db::Cursor &rows);
// The first code (trimmed) that two rows share; "" when every code is unique.
QString duplicateShiftCode(db::Cursor &rows);

} // namespace qevra::attendance
