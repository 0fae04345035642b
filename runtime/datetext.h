#pragma once
// Date text in the date mode of the run (flag 31 of the main settings string):
//   "1" MM/DD/YYYY, "2" YYYY/MM/DD, "3" DD/MM/YYYY,
//   anything else: Taiwan era YYYY.MM.DD with the era year (Gregorian - 1911)
//   zero-padded to four digits (1 May 2023 is 0112.05.01).
// The empty date is an invalid QDate; its text is blanks of the date width.
#include <QDate>
#include <QString>

namespace qevra::datetext {

enum class Mode { MonthDayYear, YearMonthDay, DayMonthYear, TaiwanEra };

constexpr int kEraOffset = 1911;
constexpr int kDateWidth = 10;

Mode modeFromFlag(QChar flag31);

// "05/01/2023", "2023/05/01", "01/05/2023" or "0112.05.01"; blanks for the empty date.
QString format(const QDate &d, Mode mode);
// Reads the same forms; also accepts digits without separators of the mode's
// order ("20230501", "01120501"), one-digit month or day, and blanks (empty date).
// `ok` is false for text that is neither a date nor blank.
QDate parse(QStringView text, Mode mode, bool *ok = nullptr);

// Taiwan-era year of a Gregorian year and back (2023 <-> 112).
inline int eraYear(int gregorianYear) { return gregorianYear - kEraOffset; }
inline int gregorianYear(int eraYear) { return eraYear + kEraOffset; }

// Month key "YYYYMM": in the Taiwan mode the era year padded to four digits
// ("011205"), else the Gregorian year ("202305").
QString monthKey(int gregorianYear, int month, Mode mode);
QString monthKey(const QDate &d, Mode mode);
// The Gregorian year and month of a month key read in the given mode.
bool parseMonthKey(QStringView key, Mode mode, int *gregorianYear, int *month);

// "YYYYMMDD" in the Gregorian calendar, blanks for the empty date (index keys).
QString dtos(const QDate &d);

} // namespace qevra::datetext
