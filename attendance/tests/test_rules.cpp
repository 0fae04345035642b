/*
 * Pins the attendance rules that need no database, by calling each function with fixed arguments
 * and comparing the result with a worked value. Tables of cases run through one loop, and the
 * case's text is printed on a mismatch so the failing row can be found. The converters turn hours
 * and minutes into days and back, the calendar tests go from a month key to its weekend lines and
 * day counts, and the rest are pay classes, the date text handed between windows and the tiers of
 * rest day hours. The tests share no state, so their order does not matter.
 */
#include "attendance/converters.h"
#include "attendance/counterrebuild.h"
#include "attendance/restcalendar.h"
#include "attendance/restdays.h"
#include "attendance/shifthours.h"

#include <gtest/gtest.h>

namespace qevra {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in Decimal's own
// namespace. It makes a failed comparison show the number as text.
inline void PrintTo(const Decimal &d, std::ostream *os) { *os << d.toString().toStdString(); }
} // namespace qevra

using namespace qevra;
using namespace qevra::attendance;
using Mode = qevra::datetext::Mode;

namespace {
// Builds the expected value from text, so that a figure such as 0.56 is exact and not the nearest
// binary fraction.
Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text));
}
} // namespace

TEST(Converters, DaysHoursAndMinutes)
{
    // The arguments of gethourDays are minutes, hours, hours per day and decimals, in that order.
    // The minutes are rounded to the given decimals as hours before the division: at 0 decimals 90
    // minutes become 2 hours, 2 / 8 = 0.25, and that rounds to 0. A day of zero hours gives 0 and
    // does not divide.
    struct {
        const char *what;
        Decimal result, expected;
    } cases[] = {
        {"gethour 4 h at 8 h/day", gethourDays(0, 4, 8, 2), dec("0.5")},
        {"gethour 4 h 30 min", gethourDays(30, 4, 8, 2), dec("0.56")},          // 4.5 / 8 = 0.5625
        {"gethour 90 min", gethourDays(90, 0, 8, 2), dec("0.19")},               // 1.5 / 8 = 0.1875
        {"gethour 90 min, 0 decimals", gethourDays(90, 0, 8, 0), 0},             // 2 h / 8 = 0.25
        {"gethour 10 min, 0 decimals", gethourDays(10, 8, 8, 0), 1},             // the minutes count as none
        {"gethour at 0 h/day", gethourDays(0, 4, 0, 2), 0},
        {"gethour of negative hours", gethourDays(0, -4, 8, 2), 0},
        {"getmin 80", getminHours(80), dec("1.33")},
        {"getmin 0", getminHours(0), 0},
        {"getmin -30", getminHours(-30), 0},
        {"gethour2 12 h", gethour2Days(12, 2), dec("1.5")},
        {"gethour2 10 h, 0 decimals", gethour2Days(10, 0), 1},
        {"gethour2 -4 h", gethour2Days(-4, 2), dec("-0.5")},
        {"gethour1old 4 h at 8", gethour1oldDays(4, 8, 2, false), dec("0.5")},
        {"gethour1old -4 h on opening", gethour1oldDays(-4, 8, 2, false), 0},
        {"gethour1old -4 h on confirm", gethour1oldDays(-4, 8, 2, true), dec("-0.5")},
        {"gethour1old at 0 h/day", gethour1oldDays(4, 0, 2, true), 0},
        {"function gethour 1.5", gethour(dec("1.5")), dec("12.0")},
        {"function gethour 0.33333", gethour(dec("0.33333")), dec("2.7")},
        {"minute converter opens 1.5 h", minuteConverterOpening(dec("1.5")), 90},
        {"minute converter opens 0.33 h", minuteConverterOpening(dec("0.33")), 20}, // 19.8 + 0.5
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    // The text is compared as well as the value, because the result keeps one decimal place even
    // when it is zero: 1.5 days read 12.0.
    EXPECT_EQ(gethour(dec("1.5")).toString(), QStringLiteral("12.0"));

    // Days times hours per day, split into whole hours and rounded minutes: 0.3 * 8 = 2.4 hours,
    // which is 2 hours and 24 minutes. For 0.0011 days it is 0.528 of a minute, rounded up to 1.
    struct {
        const char *days, *perDay;
        int hours, minutes;
    } openings[] = {{"0.3", "8", 2, 24}, {"0.5", "8", 4, 0}, {"0.1", "8", 0, 48}, {"2", "7.5", 15, 0}, {"0.0011", "8", 0, 1}};
    for (const auto &o : openings) {
        const HoursMinutes hm = dayConverterOpening(dec(o.days), dec(o.perDay));
        EXPECT_EQ(hm.hours, Decimal(o.hours)) << o.days;
        EXPECT_EQ(hm.minutes, Decimal(o.minutes)) << o.days;
    }
}

TEST(Converters, OvertimeSplitAndPictures)
{
    // The first cap1 hours go to ot1h, the next cap2 to ot2h and the remainder to ot3h, so 5 hours
    // with caps of 2 and 2 give 2, 2 and 1. With both caps at zero the whole total lands in ot3h.
    struct {
        const char *total;
        int cap1, cap2;
        const char *ot1h, *ot2h, *ot3h;
    } cases[] = {
        {"1", 2, 2, "1", "0", "0"}, {"3", 2, 2, "2", "1", "0"}, {"4", 2, 2, "2", "2", "0"},
        {"5", 2, 2, "2", "2", "1"}, {"2.5", 0, 0, "0", "0", "2.5"}, {"0", 0, 0, "0", "0", "0"},
    };
    for (const auto &c : cases) {
        const OvertimeSplit s = splitOvertime(dec(c.total), c.cap1, c.cap2);
        EXPECT_EQ(s.ot1h, dec(c.ot1h)) << c.total;
        EXPECT_EQ(s.ot2h, dec(c.ot2h)) << c.total;
        EXPECT_EQ(s.ot3h, dec(c.ot3h)) << c.total;
    }
    EXPECT_EQ(settingNumber(u"  "), Decimal(0)); // blank caps
    EXPECT_EQ(settingNumber(u"08.00"), Decimal(8));
    EXPECT_EQ(decimalsSetting(u"2"), 2);
    // A day picture stays ten characters wide and a note picture fourteen. The decimal point takes
    // one of them, so one decimal leaves eight digits in front of it.
    EXPECT_EQ(dayPicture(0), QStringLiteral("9999999999"));
    EXPECT_EQ(dayPicture(1), QStringLiteral("99999999.9"));
    EXPECT_EQ(dayPicture(5), QStringLiteral("9999.99999"));
    EXPECT_EQ(notePicture(0), QStringLiteral("99999999999999"));
    EXPECT_EQ(notePicture(4), QStringLiteral("999999999.9999"));
}

TEST(RestCalendar, MonthsAndWeekends)
{
    // A month key is a four-digit year and a two-digit month. In the Taiwan era the year is the
    // western one less 1911, so 2025 becomes 0114 and 011302 is February of the leap year 2024.
    EXPECT_EQ(datetext::monthKey(QDate(2025, 3, 15), Mode::TaiwanEra), QStringLiteral("011403"));
    EXPECT_EQ(datetext::monthKey(QDate(2025, 3, 15), Mode::YearMonthDay), QStringLiteral("202503"));
    EXPECT_EQ(monthLength(u"011302", Mode::TaiwanEra), 29);
    EXPECT_EQ(monthLength(u"011402", Mode::TaiwanEra), 28);
    EXPECT_EQ(monthLength(u"011312", Mode::TaiwanEra), 31);
    EXPECT_EQ(monthLength(u"202402", Mode::MonthDayYear), 29);
    // Month 13 does not exist and gives length 0; below, the same key gives an empty list of
    // weekend lines.
    EXPECT_EQ(monthLength(u"011413", Mode::TaiwanEra), 0);

    const QList<WeekendLine> march = weekendLines(u"011403", Mode::TaiwanEra);
    // March 2025 begins on a Saturday, so the even indexes are Saturdays and the odd ones Sundays.
    const int days[] = {1, 2, 8, 9, 15, 16, 22, 23, 29, 30};
    ASSERT_EQ(march.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(march[i].lineNo, i + 1);
        EXPECT_EQ(march[i].date, QDate(2025, 3, days[i]));
        EXPECT_EQ(march[i].note, i % 2 == 0 ? QStringLiteral("星期六") : QStringLiteral("星期日"));
    }
    EXPECT_EQ(weekendLines(u"202503", Mode::DayMonthYear).size(), 10);
    EXPECT_TRUE(weekendLines(u"011413", Mode::TaiwanEra).isEmpty());

    // Zeros stand for fields left empty and are filled in: 31 days, less the 10 weekend lines,
    // leave 21 working days. Figures that were typed are kept, as the next case shows.
    const MonthDays saved = savedMonthDays(u"011403", Mode::TaiwanEra, 0, 0, int(march.size()));
    EXPECT_EQ(saved.monthday, 31);
    EXPECT_EQ(saved.hwkday, 21);
    const MonthDays typed = savedMonthDays(u"011403", Mode::TaiwanEra, 30, 20, 10);
    EXPECT_EQ(typed.monthday, 30);
    EXPECT_EQ(typed.hwkday, 20);
}

TEST(ShiftClasses, CodesToPayClasses)
{
    // Letters A to E map to 0 to 4 and blank counts as A. Trailing spaces are ignored, but case is
    // not: a small b, like a longer code, falls into class 5.
    EXPECT_EQ(shiftClass(u""), 0);
    EXPECT_EQ(shiftClass(u"A  "), 0);
    EXPECT_EQ(shiftClass(u"B"), 1);
    EXPECT_EQ(shiftClass(u"E"), 4);
    EXPECT_EQ(shiftClass(u"G"), 5);
    EXPECT_EQ(shiftClass(u"BB"), 5);
    EXPECT_EQ(shiftClass(u"b"), 5);
}

TEST(Getsawk, ResultText)
{
    const QString r = getsawkResult(2, QDate(2025, 3, 1), QDate(2025, 3, 31), Mode::TaiwanEra);
    // The text is Y, the option digit and two dates of ten characters with nothing between them,
    // so the reader must be given the same date mode as the writer.
    EXPECT_EQ(r, QStringLiteral("Y20114.03.010114.03.31"));
    const auto c = readGetsawk(r, Mode::TaiwanEra);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->option, 2);
    EXPECT_EQ(c->from, QDate(2025, 3, 1));
    EXPECT_EQ(c->to, QDate(2025, 3, 31));
    const auto empty = readGetsawk(getsawkResult(1, {}, {}, Mode::YearMonthDay), Mode::YearMonthDay);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->option, 1);
    EXPECT_FALSE(empty->from.isValid());
    EXPECT_FALSE(readGetsawk(u" ", Mode::TaiwanEra));
}

// The Labour Standards Act's tiers of a rest day's hours (art. 24 II): the
// 1st-2nd, the 3rd-8th, the 9th on, of each day; hours a settlement took are
// a day's first; a quantity takes the first of the hours left, any beyond
// them a day of their own.
TEST(RestDays, TiersOfEachDaysHours)
{
    const QDate d12(2026, 12, 12), d19(2026, 12, 19);
    struct Case {
        const char *what;
        std::vector<RestDay> days;
        // Left empty, the quantity sets no limit and the hours of the days are tiered as they
        // stand. A quantity of zero is different and yields no hours.
        std::optional<Decimal> quantity;
        int tiers[3];
    } cases[] = {
        {"10 h and 3 h", {{d19, 3, 0}, {d12, 10, 0}}, {}, {4, 7, 2}},
        {"one day of 13 h", {{d12, 13, 0}}, {}, {2, 6, 5}},
        {"two lines of one day", {{d12, 6, 0}, {d12, 4, 0}}, {}, {2, 6, 2}},
        {"the first 10 h taken", {{d12, 12, 10}, {d19, 3, 0}}, {}, {2, 1, 2}},
        {"taken more than worked", {{d12, 4, 6}}, {}, {0, 0, 0}},
        {"a negative line", {{d12, -2, 0}}, {}, {0, 0, 0}},
        {"a quantity of 11 of 10 h and 3 h", {{d12, 10, 0}, {d19, 3, 0}}, Decimal(11), {3, 6, 2}},
        {"a quantity beyond the days", {{d12, 1, 0}}, Decimal(4), {3, 1, 0}},
        {"a quantity without days", {}, Decimal(9), {2, 6, 1}},
        {"no quantity", {{d12, 8, 0}}, Decimal(0), {0, 0, 0}},
    };
    for (const Case &c : cases) {
        const RestDayTiers t = restDayTiers(c.days, c.quantity);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(t.hours[k], Decimal(c.tiers[k])) << c.what << ' ' << k;
    }
}
