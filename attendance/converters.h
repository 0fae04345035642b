#pragma once
// The arithmetic of the hour and day converters, the openings the day lines
// give them, the weekday overtime split and the day and note pictures. The
// converter windows and the day-line pages call these; none keeps a copy.
//
//   gethourDays(30, 4, 8, 2)          // 0.56: 30 min -> 0.5 h first, 4.5 / 8
//   dayConverterOpening(0.3, 8)       // {2, 24}: 2 h 24 min
//   splitOvertime(5, 2, 2)            // {2, 2, 1}
//
// Days round to the day decimals d (getmark(273,1)), hours to 2, halves away
// from zero.
#include "runtime/decimal.h"
#include <QString>
#include <QStringView>

namespace qevra::attendance {

// What a converter window hands back when the user quits.
constexpr int kQuit = -999;

// The numeric value of a setting's text ("08.00", "2 "); blank or no number is 0.
Decimal settingNumber(QStringView text);
// A one-digit decimals setting (getmark(273,1), getNmark('3',3,1)); 0 when not a digit.
int decimalsSetting(QStringView text);

// Day converter gethour: minutes m are first made hours at d decimals (0 when
// m is not above 0), then days = (h + those hours) / p at d decimals; 0 when
// the sum or p is not above 0.
Decimal gethourDays(const Decimal &minutes, const Decimal &hours, const Decimal &perDay, int dayDecimals);
// Minute converter getmin: m / 60 at 2 decimals; 0 when m is not above 0.
Decimal getminHours(const Decimal &minutes);
// Eight-hour converter gethour2: h / 8 at d decimals, for any h.
Decimal gethour2Days(const Decimal &hours, int dayDecimals);
// Older day converter gethour1old: h / p at d decimals; 0 when p is not above
// 0, and, except on confirm, when h is not above 0.
Decimal gethour1oldDays(const Decimal &hours, const Decimal &perDay, int dayDecimals, bool confirming);
// The function gethour: days x 8 at 1 decimal.
Decimal gethour(const Decimal &days);

// The hours and minutes a day count opens the day converter with: t = D x p x
// 60 + 0.5 with the fraction dropped; hours t / 60 without the fraction,
// minutes t below 60, else t mod 60.
struct HoursMinutes {
    Decimal hours, minutes;
};
HoursMinutes dayConverterOpening(const Decimal &days, const Decimal &perDay);
// The minutes an overtime cell opens the minute converter with: H x 60 + 0.5,
// the fraction dropped.
Decimal minuteConverterOpening(const Decimal &hours);

// Weekday overtime total T over classes 1 to 3 by the caps c1, c2
// (get2mark(69,2), get2mark(71,2)); class 3 has no cap.
struct OvertimeSplit {
    Decimal ot1h, ot2h, ot3h;
};
OvertimeSplit splitOvertime(const Decimal &total, const Decimal &cap1, const Decimal &cap2);

// Input pictures: the day picture of 10 positions (ten nines for 0 decimals,
// else 9 - d nines, a point, d nines) and the note picture of 14.
QString dayPicture(int dayDecimals);
QString notePicture(int noteDecimals);

} // namespace qevra::attendance
