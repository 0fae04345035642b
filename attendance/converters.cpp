/*
 * Stateless Decimal arithmetic behind the converter windows. Text settings become numbers first,
 * with unreadable text counting as 0, and the conversions then work on those numbers. The day and
 * hour conversions round their own results, and a divisor the caller supplies is tested before the
 * division.
 */
#include "attendance/converters.h"
#include <algorithm>

namespace qevra::attendance {
namespace {

const Decimal kSixty(60);
const Decimal kHalf = Decimal::fromUnits(5, 1);

QString picture(int positions, int decimals)
{
    // At least one nine must stay before the point, hence the upper limit; picture(10, 2) gives
    // seven nines, the point and two nines.
    decimals = std::clamp(decimals, 0, positions - 2);
    if (decimals == 0)
        return QString(positions, u'9');
    return QString(positions - 1 - decimals, u'9') + u'.' + QString(decimals, u'9');
}

} // namespace

Decimal settingNumber(QStringView text)
{
    bool ok = false;
    const Decimal d = Decimal::fromString(text.trimmed(), &ok);
    return ok ? d : Decimal();
}

int decimalsSetting(QStringView text)
{
    const QStringView t = text.trimmed();
    return !t.isEmpty() && t.front().isDigit() ? t.front().digitValue() : 0;
}

Decimal gethourDays(const Decimal &minutes, const Decimal &hours, const Decimal &perDay, int dayDecimals)
{
    // Rounding here comes before the sum, so at 0 decimals 20 minutes count as 0 hours, not as a
    // third of one.
    const Decimal asHours = minutes.sign() > 0 ? (minutes / kSixty).round(dayDecimals) : Decimal();
    const Decimal sum = hours + asHours;
    if (sum.sign() <= 0 || perDay.sign() <= 0)
        return Decimal();
    return (sum / perDay).round(dayDecimals);
}

Decimal getminHours(const Decimal &minutes)
{
    return minutes.sign() > 0 ? (minutes / kSixty).round(2) : Decimal();
}

Decimal gethour2Days(const Decimal &hours, int dayDecimals)
{
    return (hours / Decimal(8)).round(dayDecimals);
}

Decimal gethour1oldDays(const Decimal &hours, const Decimal &perDay, int dayDecimals, bool confirming)
{
    // Confirming lifts only the test on hours; perDay is still tested because it divides.
    if (perDay.sign() <= 0 || (!confirming && hours.sign() <= 0))
        return Decimal();
    return (hours / perDay).round(dayDecimals);
}

Decimal gethour(const Decimal &days)
{
    return (days * Decimal(8)).round(1);
}

HoursMinutes dayConverterOpening(const Decimal &days, const Decimal &perDay)
{
    const Decimal t = (days * perDay * kSixty + kHalf).truncate(0);
    const Decimal hours = (t / kSixty).truncate(0);
    return {hours, t < kSixty ? t : t.mod(kSixty)};
}

Decimal minuteConverterOpening(const Decimal &hours)
{
    return (hours * kSixty + kHalf).truncate(0);
}

OvertimeSplit splitOvertime(const Decimal &total, const Decimal &cap1, const Decimal &cap2)
{
    if (total <= cap1)
        return {total, Decimal(), Decimal()};
    // With caps 2 and 2, a total of 3 gives {2, 1, 0}; a total of exactly 4 falls through to the
    // last line, which leaves 0 in class 3.
    if (total < cap1 + cap2)
        return {cap1, total - cap1, Decimal()};
    return {cap1, cap2, total - cap1 - cap2};
}

QString dayPicture(int dayDecimals)
{
    return picture(10, dayDecimals);
}

QString notePicture(int noteDecimals)
{
    return picture(14, noteDecimals);
}

} // namespace qevra::attendance
