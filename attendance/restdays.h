#pragma once
// Rest-day overtime by the day. The Labour Standards Act (art. 24 II) prices
// the hours worked on a rest day in tiers of that day's hours: its 1st and
// 2nd, its 3rd to 8th, its 9th to 12th; never in tiers of a month's total.
// The payroll run and the overtime settlement hand the tiers to the item
// formulas under the names below.
//
//   std::vector<RestDay> days = ...;              // each day's hours, those a settlement took
//   RestDayTiers all = restDayTiers(days);        // the run: every hour still to pay
//   RestDayTiers paid = restDayTiers(days, coth4); // a settlement paying coth4 of them
#include "runtime/decimal.h"

#include <QDate>
#include <optional>
#include <vector>

namespace qevra::attendance {

// A rest day's overtime hours, and of them the first ones a settlement took.
struct RestDay {
    QDate date;
    Decimal hours, taken;
};

struct RestDayTiers {
    Decimal hours[3];   // of the 1st-2nd, the 3rd-8th and the 9th and later hours of each day
};

// The tiers of each day's hours after those taken, days of one date as one,
// in date order; with `quantity`, of that many hours only (the first ones),
// any beyond the days' hours counted as a day of their own. Hours past a
// day's 12th, which the law does not allow, stand in the last tier.
RestDayTiers restDayTiers(std::vector<RestDay> days, const std::optional<Decimal> &quantity = std::nullopt);

// The tiers' names: run values and their formula names.
inline constexpr const char16_t *kRestDayTierNames[3] = {u"nOt4h1", u"nOt4h2", u"nOt4h3"};
inline constexpr const char16_t *kRestDayTierFormulas[3] = {u"_J1", u"_J2", u"_J3"};

} // namespace qevra::attendance
