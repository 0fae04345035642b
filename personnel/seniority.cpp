/*
 * Counts days with both end days included, and asks getcalynew for years and months only when that
 * count is positive.
 */
#include "personnel/seniority.h"
#include "runtime/dateutil.h"

namespace qevra::personnel {

QDate seniorityEnd(const QDate &leftdate, const QDate &today)
{
    return leftdate.isValid() && leftdate < today ? leftdate : today;
}

int tduring(const QDate &start, const QDate &end)
{
    if (!start.isValid() || !end.isValid() || start > end)
        return 0;
    // Both end days count: 1 March to 1 March gives 1, 1 to 31 March gives 31.
    return int(start.daysTo(end)) + 1;
}

Seniority seniority(const QDate &start, const QDate &leftdate, const QDate &today)
{
    const QDate end = seniorityEnd(leftdate, today);
    Seniority s;
    s.days = tduring(start, end);
    if (s.days > 0) {
        s.years = getcalynew(start, end, u"1");
        s.months = getcalynew(start, end, u"2");
    }
    return s;
}

} // namespace qevra::personnel
