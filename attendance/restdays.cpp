/*
 * Sorts the days, merges those of one date, and passes the unpaid span of each date to addSpan,
 * which cuts it at hours 2 and 8.
 */
#include "attendance/restdays.h"

#include <algorithm>

namespace qevra::attendance {

namespace {

// The hours (from, to] of one day added to the tiers they fall in.
void addSpan(RestDayTiers &t, const Decimal &from, const Decimal &to)
{
    static const Decimal starts[3] = {Decimal(0), Decimal(2), Decimal(8)};
    for (int k = 0; k < 3; ++k) {
        // The span is cut to tier k: from 1 to 9 gives 1 hour, 6 hours and 1 hour.
        const Decimal lo = std::max(from, starts[k]);
        const Decimal hi = k < 2 ? std::min(to, starts[k + 1]) : to;
        if (lo < hi)
            t.hours[k] += hi - lo;
    }
}

} // namespace

RestDayTiers restDayTiers(std::vector<RestDay> days, const std::optional<Decimal> &quantity)
{
    std::stable_sort(days.begin(), days.end(), [](const RestDay &a, const RestDay &b) { return a.date < b.date; });
    RestDayTiers t;
    std::optional<Decimal> left = quantity;
    for (size_t i = 0; i < days.size();) {
        Decimal hours(0), taken(0);
        const QDate date = days[i].date;
        for (; i < days.size() && days[i].date == date; ++i) {
            hours += days[i].hours;
            taken += days[i].taken;
        }
        // Hours taken beyond the day's hours leave an empty span, not a negative one.
        const Decimal from = std::clamp(taken, Decimal(0), std::max(hours, Decimal(0)));
        Decimal to = std::max(hours, Decimal(0));
        if (left) {
            to = std::min(to, from + std::max(*left, Decimal(0)));
            *left -= to - from;
        }
        addSpan(t, from, to);
    }
    // The rest starts again at hour 0: quantity 5 against one 3-hour day gives 2 + 1, then 2 more,
    // so 4, 1, 0.
    if (left && *left > Decimal(0))
        addSpan(t, Decimal(0), *left);
    return t;
}

} // namespace qevra::attendance
