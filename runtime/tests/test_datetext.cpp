/*
 * Tests dates as text in four modes chosen by a flag character. Text from format must parse back
 * to the same date, and month keys follow the same year rule. In the Taiwan era mode the year is
 * the Gregorian one less 1911, written with four digits.
 */
#include "runtime/datetext.h"

#include <gtest/gtest.h>

using namespace qevra::datetext;

TEST(DateText, FormatsAndParsesEveryMode)
{
    const QDate d(2023, 5, 1);
    // The flags '0', blank and '9' all give the era form, where 2023 becomes 0112.
    struct Case { QChar flag; const char *text; } cases[] = {
        {u'1', "05/01/2023"}, {u'2', "2023/05/01"}, {u'3', "01/05/2023"},
        {u'0', "0112.05.01"}, {u' ', "0112.05.01"}, {u'9', "0112.05.01"},
    };
    for (const auto &c : cases) {
        const Mode m = modeFromFlag(c.flag);
        EXPECT_EQ(format(d, m), QString::fromLatin1(c.text));
        bool ok = false;
        EXPECT_EQ(parse(QString::fromLatin1(c.text), m, &ok), d) << c.text;
        EXPECT_TRUE(ok);
    }
}

TEST(DateText, EmptyDatesAndBadText)
{
    // Blank and bad text both give an invalid date; only ok tells them apart, being true for a
    // blank picture.
    bool ok = false;
    EXPECT_EQ(format(QDate(), Mode::TaiwanEra), QString(10, u' '));
    EXPECT_FALSE(parse(u"    .  .  ", Mode::TaiwanEra, &ok).isValid());
    EXPECT_TRUE(ok);
    EXPECT_FALSE(parse(u"  /  /    ", Mode::YearMonthDay, &ok).isValid());
    EXPECT_TRUE(ok);
    EXPECT_FALSE(parse(u"0112.02.30", Mode::TaiwanEra, &ok).isValid());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(parse(u"abc", Mode::YearMonthDay, &ok).isValid());
    EXPECT_FALSE(ok);
}

TEST(DateText, RoundTripsAcrossTheYear)
{
    for (Mode m : {Mode::MonthDayYear, Mode::YearMonthDay, Mode::DayMonthYear, Mode::TaiwanEra}) {
        // Steps of 7 days reach every month of a leap year.
        for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(7)) {
            bool ok = false;
            ASSERT_EQ(parse(format(d, m), m, &ok), d);
            ASSERT_TRUE(ok);
        }
    }
    // Without separators the last four digits are month and day, so 1130229 is 29 February 2024.
    EXPECT_EQ(parse(u"1130229", Mode::TaiwanEra), QDate(2024, 2, 29));
    EXPECT_EQ(parse(u"113.2.9", Mode::TaiwanEra), QDate(2024, 2, 9));
}

TEST(DateText, MonthKeysAndEraYears)
{
    EXPECT_EQ(monthKey(2023, 5, Mode::TaiwanEra), QStringLiteral("011205"));
    EXPECT_EQ(monthKey(2023, 5, Mode::YearMonthDay), QStringLiteral("202305"));
    EXPECT_EQ(monthKey(QDate(1999, 12, 31), Mode::TaiwanEra), QStringLiteral("008812"));
    int y = 0, m = 0;
    ASSERT_TRUE(parseMonthKey(u"011302", Mode::TaiwanEra, &y, &m));
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 2);
    // Month 13 is refused although the key has the right length.
    EXPECT_FALSE(parseMonthKey(u"011313", Mode::TaiwanEra, &y, &m));
    EXPECT_EQ(eraYear(2023), 112);
    EXPECT_EQ(gregorianYear(113), 2024);
    EXPECT_EQ(dtos(QDate(2023, 5, 1)), QStringLiteral("20230501"));
}
