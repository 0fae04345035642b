/*
 * Tests the date and number helpers: month lengths, English and Chinese date text, length of
 * service, and numbers set in fixed widths. The tests are tables of inputs and expected results,
 * independent of one another. Units and kinds are passed as codes, and the cases also fix what an
 * unknown code or an impossible input returns.
 */
#include "runtime/dateutil.h"

#include <gtest/gtest.h>

using namespace qevra;
using datetext::Mode;

TEST(GetMmaxday, MonthLengthsInEachDateMode)
{
    // Era year 0113 is 2024, a leap year. Of the century years 2000 has a 29 February and 2100 has
    // not. Month 13 or an empty year gives 0 days.
    struct Case {
        Mode mode;
        const char *year;
        const char *month;
        int days;
    } cases[] = {
        {Mode::TaiwanEra, "0113", "02", 29},   {Mode::TaiwanEra, "0112", "02", 28},
        {Mode::TaiwanEra, "0112", "12", 31},   {Mode::TaiwanEra, "0112", "04", 30},
        {Mode::DayMonthYear, "2024", "02", 29}, {Mode::MonthDayYear, "2100", "02", 28},
        {Mode::YearMonthDay, "2000", "02", 29}, {Mode::TaiwanEra, "0112", "13", 0},
        {Mode::TaiwanEra, "", "02", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetMmaxday(c.mode, QString::fromLatin1(c.year), QString::fromLatin1(c.month)), c.days)
            << c.year << "/" << c.month;
}

TEST(Capdate, EnglishDates)
{
    // MAY is a whole word and takes no point, unlike JAN. and DEC., and the day is not padded.
    EXPECT_EQ(capdate(QDate(2023, 5, 5)), QStringLiteral("MAY 5 ,2023"));
    EXPECT_EQ(capdate(QDate(2023, 1, 21)), QStringLiteral("JAN. 21 ,2023"));
    EXPECT_EQ(capdate(QDate(2023, 12, 1)), QStringLiteral("DEC. 1 ,2023"));
    EXPECT_EQ(capdate(QDate()), QStringLiteral("    ,    "));
}

TEST(Getcaly, YearsAndMonthsFromDays)
{
    // Unit 1 gives whole years and unit 2 the whole months left over: 400 days less 365 leave 35,
    // which is one month of 30. A length of 0 must not be divided by, and unit 3 is unknown and
    // gives 0.
    const SeniorityLengths l{365, 30};
    EXPECT_EQ(getcaly(3650, u"1", l), 10);
    EXPECT_EQ(getcaly(400, u"2", l), 1);
    EXPECT_EQ(getcaly(400, u"1", l), 1);
    EXPECT_EQ(getcaly(400, u"3", l), 0);
    EXPECT_EQ(getcaly(400, u"2", {365, 0}), 0);
    EXPECT_EQ(getcaly(400, u"1", {0, 30}), 0);
    EXPECT_EQ(getcaly(400, u"2", {0, 30}), 13); // no year length: all days are months
    EXPECT_EQ(getcaly(-5, u"2", {360, 30}), 0); // start after today
    EXPECT_EQ(getcaly(-5, u"1", {360, 30}), 0);
}

TEST(Getcaly, LengthsFromTheFlagString)
{
    QString flags(500, u'0');
    // Index 395 counts from 0. Three digits of year length are followed by two of month length, so
    // "36530" is 365 and 30; blanks or a string too short to reach them read as 0.
    flags.replace(395, 5, QStringLiteral("36530"));
    const SeniorityLengths l = SeniorityLengths::fromFlags(flags);
    EXPECT_EQ(l.year, 365);
    EXPECT_EQ(l.month, 30);
    flags.replace(395, 5, QStringLiteral("     "));
    EXPECT_EQ(SeniorityLengths::fromFlags(flags).year, 0);
    EXPECT_EQ(SeniorityLengths::fromFlags(u"short").month, 0);
}

TEST(Getcalynew, CalendarMonths)
{
    // The total is in months. An unfinished last month counts once half its days are reached: 14
    // of 28 does, 15 of 31 does not, 16 of 31 does.
    struct Case {
        QDate start, end;
        int total;
    } cases[] = {
        {QDate(2023, 1, 1), QDate(2023, 12, 31), 12},
        {QDate(2023, 1, 15), QDate(2023, 12, 31), 11}, // the part first month adds nothing
        {QDate(2023, 1, 1), QDate(2023, 2, 13), 1},
        {QDate(2023, 1, 1), QDate(2023, 2, 14), 2},    // 14 of 28 days is half
        {QDate(2023, 3, 20), QDate(2023, 3, 25), 1},   // 25 of 31, measured from 1 March
        {QDate(2023, 3, 1), QDate(2023, 3, 15), 0},
        {QDate(2023, 3, 1), QDate(2023, 3, 16), 1},
        {QDate(2023, 3, 1), QDate(2023, 3, 31), 1},    // a month ending on the end date is whole
        {QDate(2023, 3, 1), QDate(2023, 4, 1), 1},
        {QDate(2023, 5, 1), QDate(2023, 3, 1), 0},     // end before the start
        {QDate(2023, 3, 20), QDate(2023, 3, 16), 1},   // ... except inside one month
        {QDate(), QDate(2023, 3, 16), 0},
        {QDate(1990, 7, 1), QDate(2023, 6, 30), 396},
    };
    // One total checks all three units: 396 months must give 33 years and 0 months over, 11 must
    // give 0 and 11.
    for (const Case &c : cases) {
        EXPECT_EQ(getcalynew(c.start, c.end, u"0"), c.total) << qPrintable(c.start.toString(Qt::ISODate)) << " " << qPrintable(c.end.toString(Qt::ISODate));
        EXPECT_EQ(getcalynew(c.start, c.end, u"1"), c.total / 12);
        EXPECT_EQ(getcalynew(c.start, c.end, u"2"), c.total % 12);
    }
    EXPECT_EQ(getcalynew(QDate(2023, 1, 1), QDate(2023, 12, 31), u"9"), 0);
}

TEST(Getcdate, ChineseNumerals)
{
    // Numbers outside a kind's range differ: kind 1 falls back to digits, as with 98 and 112,
    // while kinds 2 and 3 give an empty text, as does the unknown kind 4.
    struct Case {
        int kind, number;
        const char *text;
    } cases[] = {
        {1, 99, "九十九"},  {1, 100, "一百"},    {1, 105, "一百零五"}, {1, 110, "一百一十"},
        {1, 98, "98"},      {1, 112, "112"},     {2, 1, "一"},         {2, 10, "十"},
        {2, 11, "十一"},    {2, 12, "十二"},     {2, 13, ""},          {2, 0, ""},
        {3, 20, "二十"},    {3, 21, "二十一"},   {3, 30, "三十"},      {3, 31, "三十一"},
        {3, 32, ""},        {4, 1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getcdate(c.kind, c.number), QString::fromUtf8(c.text)) << c.kind << "," << c.number;
}

TEST(NumberPictures, InputMasksAndCommaPictures)
{
    // The point is part of the width: 10 with two decimals leaves seven places before it. A blank
    // flag counts as no decimals.
    EXPECT_EQ(getimk(10, u'2'), QStringLiteral("9999999.99"));
    EXPECT_EQ(getimk(10, u'0'), QString(10, u'9'));
    EXPECT_EQ(getimk(10, u' '), QString(10, u'9'));
    EXPECT_EQ(getimk(7, u'2'), QStringLiteral("9999.99"));
    EXPECT_EQ(getimk(14, u'4'), QStringLiteral("999999999.9999"));

    EXPECT_EQ(getpiccomma(10, 2), QStringLiteral("999,999.99"));
    EXPECT_EQ(getpiccomma(11, 2), QStringLiteral("9,999,999.99"));
    EXPECT_EQ(getpiccomma(6, 0), QStringLiteral("99,999"));
    EXPECT_EQ(getpiccomma(12, 9), QStringLiteral("9,999.9999999")); // seven decimals at most
}

TEST(Getcomma, SeparatedRightAlignedNumbers)
{
    // The text is the width plus one character for each comma its whole places can hold: 12 with 2
    // decimals leaves 9 places and two commas, so 14. Decimals are given up before digits: 999.999
    // in width 6 rounds to 1,000.00, shrinks to 1,000.0 and then loses its first character.
    struct Case {
        const char *value;
        int width, decimals;
        const char *text;
    } cases[] = {
        {"7654321.896", 12, 2, "  7,654,321.90"},
        {"-4321", 8, 0, "    -4,321"},
        {"-0.5", 6, 2, " -0.50"},
        {"2.675", 8, 2, "     2.68"},       // half away from zero
        {"-2.5", 6, 0, "     -3"},
        {"0", 6, 0, "      0"},
        {"-0.004", 6, 2, "  0.00"},        // rounds to zero: no sign
        {"1234567", 9, 0, "  1,234,567"},
        {"999.999", 6, 2, ",000.0"},      // too narrow: one place, then cut on the left,
        {"123456789.5", 11, 2, "123,456,789.5"}, // too wide for two places: one
        {"123456789.5", 9, 2, " 123456790"},   // no room for a point: whole number
        {"-123456789.5", 9, 2, "-123456790"},
        {"12345678901", 5, 0, "78,901"},        // loses its leftmost characters
    };
    // Values are built from text because a binary 2.675 lies just below the half and would round
    // to 2.67.
    for (const Case &c : cases)
        EXPECT_EQ(getcomma(Decimal::fromString(QString::fromLatin1(c.value)), c.width, c.decimals),
                  QString::fromLatin1(c.text))
            << c.value << " " << c.width << "," << c.decimals;
}

TEST(Strnum, FixedWidthNumbers)
{
    EXPECT_EQ(strnum(Decimal::fromString(u"12.345"), 8, 2), QStringLiteral("   12.35"));
    EXPECT_EQ(strnum(Decimal::fromString(u"-12.345"), 6, 2), QStringLiteral("-12.35"));
    // One character less costs a decimal place; only when the whole number itself does not fit do
    // stars replace it.
    EXPECT_EQ(strnum(Decimal::fromString(u"-12.345"), 5, 2), QStringLiteral("-12.3"));
    EXPECT_EQ(strnum(Decimal(123456), 4, 0), QStringLiteral("****"));
}
