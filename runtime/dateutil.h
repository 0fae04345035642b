#pragma once
// Small date, seniority and number-text helpers shared by the payroll run,
// the employee windows and the reports.
#include "runtime/datetext.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <QStringView>

namespace qevra {

// Days of a month. The year is written in the era of the date mode (the
// Taiwan-era year "0113" in the era mode, the Gregorian year otherwise), the
// month as "01" to "12". 0 for a year or month that cannot be read.
int GetMmaxday(datetext::Mode mode, QStringView year, QStringView month);

// "MAY 5 ,2023", "JAN. 21 ,2023"; the empty date gives "    ,    ".
QString capdate(const QDate &date);

// Lengths of a seniority year and month in days (settings 396-398 and 399-400
// of the main flag string).
struct SeniorityLengths {
    int year = 0;
    int month = 0;
    // Read from the main flag string; blanks or non-digits read as 0.
    static SeniorityLengths fromFlags(QStringView sysmark);
};

// Seniority from a day count: kind "1" whole years, "2" whole months beyond
// them, anything else 0. A zero month length gives 0 months, a zero year
// length 0 years (the months are then counted over all the days). A negative
// count (start after today) gives 0.
int getcaly(int days, QStringView kind, SeniorityLengths lengths);

// Calendar months between two dates: kind "0" the total, "1" whole years,
// "2" months beyond the years, anything else 0. The first month counts only
// when it starts on its first day; the last counts when the end reaches half
// of it. An empty date gives 0.
int getcalynew(const QDate &start, const QDate &end, QStringView kind);

// Chinese numerals for printed dates: kind 1 era years 99 to 110 (other years
// as digits), kind 2 months 1-12, kind 3 days 1-31; anything else "".
QString getcdate(int kind, int number);

// Input mask of a number box: "9999999.99" for (10, '2'); width nines for
// decimals '0' or blank.
QString getimk(int width, QChar decimals);

// Display picture with thousands separators, e.g. (10, 2) "999,999.99";
// may be one longer than width when the cut begins with a separator.
QString getpiccomma(int width, int decimals);

// The value rounded to `decimals`, with thousands separators, right-aligned
// in width plus the separators it allows: (7654321.896, 12, 2) "  7,654,321.90".
QString getcomma(const Decimal &value, int width, int decimals);

// The whole number at the start of a text, leading blanks skipped; 0 when
// it does not begin with a digit (reading stops at the first non-digit).
qint64 leadingNumber(QStringView text);

// Right-aligned text of a number in `width` characters with `decimals`
// places; fewer places when the value does not fit, no point when only the
// whole part fits, and `width` asterisks when not even that fits.
QString strnum(const Decimal &value, int width, int decimals);

// The value with `decimals` places (a one-digit text), trimmed, then coded
// digit by digit with the 13-character code string (0-9 . + -).
QString ntop(const Decimal &value, QStringView code, QStringView decimals);

} // namespace qevra
