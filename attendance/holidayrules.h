#pragma once
// The rules of the rest-day calendar window holiday over its month row and
// its lines, without widgets: the weekend fill ("週休複製") and the steps of
// the save. Messages go through msgbox.
//
//   fillWeekends(*month, *lines, run().dateMode());   // asks before replacing dated lines
//   prepareMonth(*month, *lines, run().dateMode());   // before the command bar's save
#include "runtime/datetext.h"

namespace qevra::db {
class Cursor;
}

namespace qevra::attendance {

enum class WeekendFill { NoMonth, Declined, NoDates, Filled };

// The Saturdays and Sundays of the month's key replace every line of the
// month (after asking when its first line has a date); "S無資料" and the lines
// untouched when the key is no month; "S請輸入月份" for a blank key.
WeekendFill fillWeekends(db::Cursor &month, db::Cursor &lines, datetext::Mode mode);

// The save's steps: lines numbered 0 dropped, the key stamped into the rest,
// days 0 filled with the month's length and working days 0 with the days less
// the rest-day count. Returns the rest-day count.
int prepareMonth(db::Cursor &month, db::Cursor &lines, datetext::Mode mode);

// The live lines of the month.
int restDayCount(db::Cursor &lines);

} // namespace qevra::attendance
