#include "runtime/decimal.h"

#include <gtest/gtest.h>

using qevra::Decimal;

static Decimal D(const char *s) { return Decimal::fromString(QString::fromLatin1(s)); }

TEST(Decimal, RoundsHalfAwayFromZero)
{
    struct Case { const char *value; int places; const char *expected; } cases[] = {
        {"2.675", 2, "2.68"}, {"1.005", 2, "1.01"}, {"-2.5", 0, "-3"}, {"980.5", 0, "981"},
        {"2.5", 0, "3"},      {"-1.005", 2, "-1.01"}, {"0.4999", 0, "0"}, {"-0.5", 0, "-1"},
        {"1234.5", -1, "1230"}, {"1235", -1, "1240"}, {"12.3449", 3, "12.345"}, {"7", 2, "7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(D(c.value).round(c.places).toString(), QString::fromLatin1(c.expected))
            << c.value << " to " << c.places;
}

TEST(Decimal, ParsesAndFormats)
{
    bool ok = false;
    EXPECT_EQ(Decimal::fromString(u"-1,234.50", &ok).toString(), QStringLiteral("-1234.50"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(D(".5").toString(), QStringLiteral("0.5"));
    EXPECT_EQ(D("  12 ").toString(2), QStringLiteral("12.00"));
    EXPECT_EQ(D("1e3").toString(), QStringLiteral("1000"));
    EXPECT_EQ(D("2.675").toString(0), QStringLiteral("3"));
    Decimal::fromString(u"12a", &ok);
    EXPECT_FALSE(ok);
    Decimal::fromString(u"", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Decimal::fromDouble(2.675).round(2).toString(), QStringLiteral("2.68"));
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toString(), QStringLiteral("0.3"));
}

TEST(Decimal, ArithmeticIsExact)
{
    EXPECT_EQ((D("0.1") + D("0.2")), D("0.3"));
    EXPECT_EQ((D("1.10") * D("3")).toString(), QStringLiteral("3.30"));
    EXPECT_EQ((D("100") / D("3")).round(5).toString(), QStringLiteral("33.33333"));
    EXPECT_EQ((D("2") / D("3")).round(4).toString(), QStringLiteral("0.6667"));
    EXPECT_EQ((D("10") / D("0")), Decimal());
    EXPECT_EQ(D("-7").mod(D("3")), D("2"));
    EXPECT_EQ(D("7").mod(D("-3")), D("-2"));
    EXPECT_EQ(D("-2.5").floor(), D("-3"));
    EXPECT_EQ(D("-2.5").ceil(), D("-2"));
    EXPECT_EQ(D("2.5").truncate(0), D("2"));
    // (base pay)/240/2*8 style chains keep their precision
    const Decimal hourly = (D("36000") + D("2000")) / D("240") / D("2") * D("8");
    EXPECT_EQ(hourly.round(0).toString(), QStringLiteral("633"));
    EXPECT_LT(D("-1"), D("0.5"));
    EXPECT_EQ(D("1.50"), D("1.5"));
}

TEST(Decimal, FitsDeclaredNumeric)
{
    struct Case { const char *value; int w, d; bool fits; } cases[] = {
        {"999.9", 5, 1, true},  {"1000.0", 5, 1, false}, {"-99.9", 5, 1, true},
        {"-100.0", 5, 1, false}, {"999999999", 9, 0, true}, {"1000000000", 9, 0, false},
        {"999.94", 5, 1, true}, {"999.95", 5, 1, false}, {"9999999999.9999", 14, 4, false},
        {"999999999.9999", 14, 4, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(D(c.value).fitsNumeric(c.w, c.d), c.fits) << c.value << " in " << c.w << "," << c.d;
}

TEST(Decimal, LargeProductsKeepMoneyPrecision)
{
    const Decimal a = D("123456789.1234"), b = D("98765.4321");
    EXPECT_EQ((a * b).round(4).toString(), QStringLiteral("12193263123451.1812"));
    const Decimal third = D("1") / D("3");
    EXPECT_EQ((third * D("300000000")).round(2).toString(), QStringLiteral("100000000.00"));
}
