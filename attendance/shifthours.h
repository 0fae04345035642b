#pragma once
// The hours per day of a day line, by its shift code: WITEM's whours of the
// shift (the row stored first when a code is used twice, trailing blanks
// ignored); when that is 0, the shift's typed worktime when above 0; else, and
// for a code not in WITEM, the hours-per-day setting get2mark(75,5).
//
//   auto shifts = ShiftHours::load(db, &err);          // WITEM once
//   Decimal p = shifts->perDay(line.worktype, settingNumber(get2mark(75, 5)));
#include "runtime/decimal.h"
#include <QHash>
#include <QString>
#include <QStringView>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::attendance {

class ShiftHours {
public:
    // nullopt, with the reason in *error, when WITEM cannot be read.
    static std::optional<ShiftHours> load(db::Database &db, QString *error = nullptr);
    Decimal perDay(QStringView worktype, const Decimal &settingHours) const;

private:
    QHash<QString, Decimal> m_hours; // code -> whours, else worktime; 0 for neither
};

// Pay classes of days worked by shift code: 0 for "A" or a blank code, 1 to 4
// for "B" to "E", 5 (class F) for every other code.
int shiftClass(QStringView worktype);
constexpr int kShiftClasses = 6;

} // namespace qevra::attendance
