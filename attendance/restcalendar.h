#pragma once
// The month arithmetic of the rest-day calendar. Month keys are those of
// runtime/datetext.h: four digits of year and two of month, the year
// Taiwan-era in the Taiwan date mode (datetext::monthKey gives the default
// month of a day: "011403" for 15 March 2025, "202503" in the other modes).
//
//   monthLength(u"011302", Mode::TaiwanEra)        // 29
//   weekendLines(u"011403", Mode::TaiwanEra)       // ten lines: 1st, 2nd, 8th ... 30th
#include "runtime/datetext.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

namespace qevra::attendance {

// The first day of the key's month; a null date when the key is no month.
QDate monthStart(QStringView key, datetext::Mode mode);
// Days of the key's month; 0 when the key is no month.
int monthLength(QStringView key, datetext::Mode mode);

// The Saturdays ("星期六") and Sundays ("星期日") of the key's month in date
// order, numbered from 1; none when the key is no month.
struct WeekendLine {
    int lineNo = 0;
    QDate date;
    QString note;
};
QList<WeekendLine> weekendLines(QStringView key, datetext::Mode mode);

// The days and working days a month is saved with: days 0 become the month's
// length, working days 0 become those days less the rest-day count.
struct MonthDays {
    int monthday = 0;
    int hwkday = 0;
};
MonthDays savedMonthDays(QStringView key, datetext::Mode mode, int monthday, int hwkday, int restDays);

} // namespace qevra::attendance
