/*
 * Both rules pass the worktype column to the shared cursor helpers, which do the work.
 */
#include "attendance/shifttable.h"

#include "database/cursorcodes.h"

namespace qevra::attendance {

void upperCaseCodes(db::Cursor &rows) { db::upperCaseField(rows, u"worktype"); }

QString duplicateShiftCode(db::Cursor &rows) { return db::firstDuplicate(rows, u"worktype"); }

} // namespace qevra::attendance
