#pragma once
// The work table of rptwkdr (ptwkdr): per employee the hours from which the
// layout prints the attendance and absence rates. Days become hours by the
// line's shift (whours, else the setting) or, with `expected`, as the
// period's working days less rest days times the setting's hours, with a
// row for every active employee of the ranges.
//
//   RateSettings r = RateSettings::fromFlags();
//   auto rows = absenceRateRows(db, selection, r);   // one row per employee
#include "attendance/periodlists.h"
#include "runtime/decimal.h"

namespace qevra::attendance {

struct RateSettings {
    bool expected = false;     // get2mark(8,1) "1": working days less leave
    Decimal hoursPerDay;       // get2mark(75,5)
    QString other1, other2;    // getmark(275,6), getmark(281,6)
    static RateSettings fromFlags();
};

// The absenteeism heading, whichever class carries it.
inline QString absenceHeading() { return QStringLiteral("曠職"); }

// Every WKDITEM column, deptno and deptname of the first line's slip,
// salesname and posin; workday, ot1h (all four classes), the leave hours,
// dother1 (the class named "曠職", else 0) and spday (total leave hours).
// Empty when no line is selected (the roster is then not read).
std::shared_ptr<SpooledRows> absenceRateRows(db::Database &db, const PeriodSelection &s, const RateSettings &r);

} // namespace qevra::attendance
