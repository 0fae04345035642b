/*
 * The functions build on monthStart: its null date for a key that cannot be parsed becomes length
 * 0 and an empty list further up.
 */
#include "attendance/restcalendar.h"

namespace qevra::attendance {

QDate monthStart(QStringView key, datetext::Mode mode)
{
    int year = 0, month = 0;
    if (!datetext::parseMonthKey(key, mode, &year, &month))
        return {};
    return QDate(year, month, 1);
}

int monthLength(QStringView key, datetext::Mode mode)
{
    const QDate first = monthStart(key, mode);
    return first.isValid() ? first.daysInMonth() : 0;
}

QList<WeekendLine> weekendLines(QStringView key, datetext::Mode mode)
{
    QList<WeekendLine> lines;
    const QDate first = monthStart(key, mode);
    if (!first.isValid())
        return lines;
    // Stepping by day until the month number changes covers months of 28 to 31 days without asking
    // for a length.
    for (QDate d = first; d.month() == first.month(); d = d.addDays(1)) {
        if (d.dayOfWeek() == Qt::Saturday)
            lines.append({int(lines.size()) + 1, d, QStringLiteral("星期六")});
        else if (d.dayOfWeek() == Qt::Sunday)
            lines.append({int(lines.size()) + 1, d, QStringLiteral("星期日")});
    }
    return lines;
}

MonthDays savedMonthDays(QStringView key, datetext::Mode mode, int monthday, int hwkday, int restDays)
{
    MonthDays m{monthday, hwkday};
    if (m.monthday == 0)
        m.monthday = monthLength(key, mode);
    // Runs after monthday is filled in: 0 and 0 with 8 rest days for March give 31, then 31 - 8 =
    // 23.
    if (m.hwkday == 0)
        m.hwkday = m.monthday - restDays;
    return m;
}

} // namespace qevra::attendance
