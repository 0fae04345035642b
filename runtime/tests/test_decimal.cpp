/*
 * Checks decimal arithmetic whose values are a 128-bit count of units plus a scale, from plain
 * rounding up to the largest number that fits. Literals mostly enter as text through D, pass
 * through one or a few operations and are compared as text, because text shows the scale as well
 * as the value while == ignores trailing zeros. Quotients get special attention, since they are
 * cut at twelve places and later steps must not let that show.
 */
#include "runtime/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using qevra::Decimal;

static Decimal D(const char *s) { return Decimal::fromString(QString::fromLatin1(s)); }

TEST(Decimal, RoundsHalfAwayFromZero)
{
    // Negative places count to the left of the point: 1235 to -1 gives 1240, while 1234.5 gives
    // 1230. 2.675 and 1.005 are true ties here, though the doubles nearest to them lie just below.
    // Rounding adds no places, so 7 to 2 stays 7.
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
    // The double nearest 2.675 lies slightly below it, so fromDouble has to settle on the short
    // decimal before round sees it. The sum on the next line is about 0.30000000000000004 and has
    // to come out as 0.3 in the same way.
    EXPECT_EQ(Decimal::fromDouble(2.675).round(2).toString(), QStringLiteral("2.68"));
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toString(), QStringLiteral("0.3"));
}

TEST(Decimal, ArithmeticIsExact)
{
    EXPECT_EQ((D("0.1") + D("0.2")), D("0.3"));
    // The two places of 1.10 survive the product, so the text ends in a zero; a quotient drops
    // such zeros instead.
    EXPECT_EQ((D("1.10") * D("3")).toString(), QStringLiteral("3.30"));
    EXPECT_EQ((D("100") / D("3")).round(5).toString(), QStringLiteral("33.33333"));
    EXPECT_EQ((D("2") / D("3")).round(4).toString(), QStringLiteral("0.6667"));
    // Division by zero yields a valid 0, in contrast to a quotient too large to hold, which is
    // invalid.
    EXPECT_EQ((D("10") / D("0")), Decimal());
    // The result takes the sign of the divisor, as with a floored quotient: -7 - (-3)*3 = 2 and 7
    // - (-3)*(-3) = -2.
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
    // The width w counts the point and a minus sign along with the digits: 999.9 and -99.9 both
    // fill 5, -100.0 needs 6. The value is rounded to d places before it is measured, so 999.95
    // becomes 1000.0 and no longer fits.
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
    // The product has about 1.2e21 units at eight places, more than 64 bits hold, so the
    // intermediate must be wider.
    EXPECT_EQ((a * b).round(4).toString(), QStringLiteral("12193263123451.1812"));
    const Decimal third = D("1") / D("3");
    EXPECT_EQ((third * D("300000000")).round(2).toString(), QStringLiteral("100000000.00"));
}

TEST(Decimal, DivisionKeepsValueAndScale)
{
    struct Case { const char *a, *b, *quotient; } cases[] = {
        {"2.5000", "0.5", "5"},          {"10", "4", "2.5"},         {"1", "3", "0.333333333333"},
        {"2", "3", "0.666666666667"},    {"-2", "3", "-0.666666666667"}, {"36000.00", "240", "150"},
        {"0.000001", "3", "0.000000333333"}, {"1", "0.000000000003", "333333333333.333333333333"},
        {"5", "0.0000000000002", "25000000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ((D(c.a) / D(c.b)).toString(), QString::fromLatin1(c.quotient)) << c.a << " / " << c.b;

    // Any pair: the quotient is a/b rounded half away from zero to 12 places,
    // with no trailing zeros, whatever zeros the operands carry.
    const char *values[] = {"1",   "-1",     "3",         "7.00",        "240",
                            "2.5000", "-0.5", "36000",  "0.000001",    "980.5",
                            "100000000", "-12345.6789", "1.000000000000000000",
                            "123456789012", "0.333333333333", "-7654321.896"};
    // One unit in the last place a quotient keeps; half of it is the largest error that correct
    // rounding allows.
    const Decimal ulp = D("0.000000000001"), half = D("0.5");
    for (const char *x : values)
        for (const char *y : values) {
            const Decimal a = D(x), b = D(y), q = a / b;
            EXPECT_LE(q.scale(), Decimal::kDivScale) << x << " / " << y;
            // At scale 0 a final 0 belongs to the whole number, as in 240/1; at a higher scale it
            // is a zero that had to be dropped.
            EXPECT_TRUE(q.scale() == 0 || q.units() % 10 != 0) << x << " / " << y;
            // |q - a/b| <= ulp/2, i.e. |q*b - a| <= |b|*ulp/2
            EXPECT_LE((q * b - a).abs(), b.abs() * ulp * half) << x << " / " << y;
        }
}

TEST(Decimal, NormalizedDropsTrailingZerosOnly)
{
    // 120 keeps its zero because it has no decimals: 120 units at scale 0. The long value has more
    // units than 64 bits can hold, so stripping must work at full width.
    struct Case { const char *value; const char *expected; } cases[] = {
        {"1.500", "1.5"}, {"-2.000", "-2"}, {"0.000", "0"}, {"120", "120"},
        {"12345678901234567890.100", "12345678901234567890.1"}, {"-0.010", "-0.01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(D(c.value).normalized().toString(), QString::fromLatin1(c.expected)) << c.value;
}

TEST(Decimal, SumsAndComparisonsOfLargeAndFineValuesStayRight)
{
    // Bringing both to the finer scale would overflow: the finer one gives up
    // decimals instead of the sum wrapping round.
    const Decimal big = D("300000000000000000000"), fine = D("0.000000000000000001");
    // At 18 places big would need 3e38 units, above the limit of about 1.7e38.
    EXPECT_EQ((big + fine).round(2).toString(), QStringLiteral("300000000000000000000.00"));
    EXPECT_EQ((fine - big).round(2).toString(), QStringLiteral("-300000000000000000000.00"));
    EXPECT_EQ((big + D("0.125")).toString(), QStringLiteral("300000000000000000000.125"));
    EXPECT_GT(big, fine);
    EXPECT_LT(-big, fine);
    EXPECT_GT(big + D("0.5"), big);
}

TEST(Decimal, QuotientsRoundAsTheirTrueValue)
{
    // The quotient is cut off after 12 places; its rounding must not fall
    // below a half that the true value reaches.
    struct Case { const char *a, *b, *times; int places; const char *expected; } cases[] = {
        {"35000", "240", "3", 0, "438"},      // 145.8333... * 3 = 437.5
        {"-35000", "240", "3", 0, "-438"},
        {"1", "3", "7.5", 0, "3"},            // 2.5
        {"1", "3", "3", 0, "1"},
        {"1", "3", "3", 2, "1.00"},
        {"10", "3", "0.15", 0, "1"},          // 0.5
        {"35000", "240", "2", 0, "292"},      // 291.67: no half, unchanged
        {"1", "3", "1", 5, "0.33333"},
    };
    // 35000/240 is held as 145.833333333333, and three times that is 437.499999999999. Rounding
    // the held digits would give 437, but the true 437.5 calls for 438. The row with 291.67 shows
    // that a value away from a half is left alone.
    for (const auto &c : cases)
        EXPECT_EQ((D(c.a) / D(c.b) * D(c.times)).round(c.places).toString(), QString::fromLatin1(c.expected))
            << c.a << "/" << c.b << "*" << c.times;
    // The held product is 0.999999999999. truncate, floor and ceil need the same allowance as
    // round, or a whole 1 would drop to 0; 2/3 shows that a real fraction is still cut.
    EXPECT_EQ((D("1") / D("3") * D("3")).truncate(0).toString(), QStringLiteral("1"));
    EXPECT_EQ((D("1") / D("3") * D("3")).floor().toString(), QStringLiteral("1"));
    EXPECT_EQ((D("-1") / D("3") * D("3")).ceil().toString(), QStringLiteral("-1"));
    EXPECT_EQ((D("2") / D("3")).truncate(0).toString(), QStringLiteral("0"));
    EXPECT_EQ((D("-2") / D("3")).floor().toString(), QStringLiteral("-1"));
    // Values with fewer places round exactly as they are.
    EXPECT_EQ(D("2.4999999999").round(0).toString(), QStringLiteral("2"));
    EXPECT_EQ(D("0.44999").round(1).toString(), QStringLiteral("0.4"));
    EXPECT_EQ((D("35000") / D("240") * D("3")).toString(2), QStringLiteral("437.50"));
}

// A result that does not fit is the invalid value, never a wrapped number or
// a silent 0, and stays invalid through whatever arithmetic follows.
TEST(Decimal, OverflowGivesTheInvalidValue)
{
    const Decimal big = D("100000000000000000000"); // 1e20
    const Decimal tiny = D("0.000000000000000001"); // 1e-18
    const Decimal near = D("100000000000000000000000000000000000"); // 1e35
    // The largest unit count is 2^127-1, about 1.7e38. near * 1000 is 1e38 and fits, but adding it
    // to itself does not; near * 1600 fits too, until rounding to -38 lifts it to 2e38.
    // near.units() * 1000 stays within __int128, so the overflow in that row comes from the scale
    // of -5 and not from the test's own multiplication.
    struct Case { const char *what; Decimal value; } overflows[] = {
        {"1e20 * 1e20", big * big},
        {"1e35 * 10000", near * Decimal(10000)},
        {"1e21 / 1e-18", D("1e21") / tiny},
        {"-1e21 / 1e-18", -D("1e21") / tiny},
        {"1e35 * 1000 + 1e35 * 1000", near * Decimal(1000) + near * Decimal(1000)},
        {"1e35 * 1000 - -1e35 * 1000", near * Decimal(1000) - (-near * Decimal(1000))},
        {"units at scale -5", Decimal::fromUnits(near.units() * 1000, -5)},
        {"1e35 * 1000 rounded to -38", (near * Decimal(1600)).round(-38)},
        {"1e30 with 18 places", D("1e30").withScale(18)},
        {"1e40 from text", D("10000e36")},
        {"1e300 from a double", Decimal::fromDouble(1e300)},
        {"infinity", Decimal::fromDouble(std::numeric_limits<double>::infinity())},
    };
    for (const auto &c : overflows) {
        EXPECT_FALSE(c.value.isValid()) << c.what << " gave " << c.value.toString().toStdString();
        EXPECT_FALSE(c.value.isZero()) << c.what;
        EXPECT_EQ(c.value.toString(), QStringLiteral("NaN")) << c.what;
    }
    const Decimal bad = Decimal::invalid();
    // Invalid wins over the rules that otherwise yield 0: neither multiplying by 0 nor dividing by
    // 0 brings back a valid number.
    for (const Decimal &v : {bad + Decimal(1), Decimal(1) - bad, bad * Decimal(0), Decimal(0) / bad, bad / Decimal(0),
                             bad.mod(Decimal(3)), bad.round(2), bad.truncate(0), bad.floor(), bad.ceil(), bad.abs(),
                             -bad, bad.withScale(2), bad.normalized()})
        EXPECT_FALSE(v.isValid());
    EXPECT_FALSE(bad.fitsNumeric(20, 2));
    EXPECT_TRUE(std::isnan(bad.toDouble()));
    EXPECT_EQ(bad.toLongLong(), 0);
    // Unlike a floating-point NaN, the invalid value equals itself, and it sorts below even a
    // large negative number, so comparisons have a definite answer.
    EXPECT_EQ(bad, Decimal::invalid());
    EXPECT_LT(bad, -near);
    bool ok = true;
    EXPECT_FALSE(Decimal::fromString(bad.toString(), &ok).isValid() && ok);
    EXPECT_FALSE(Decimal::fromVariant(QVariant(std::numeric_limits<double>::quiet_NaN()), &ok).isValid());
    EXPECT_FALSE(ok);
    Decimal::fromString(u"1e39", &ok);
    EXPECT_FALSE(ok);
}

// Values at the edge that do fit keep their exact value.
TEST(Decimal, ValuesAtTheEdgeStayExact)
{
    const Decimal tiny = D("0.000000000000000001");
    // At scale 18 this would take 1e39 units, so the zeros have to be written into the text and
    // cannot come from rescaling the value.
    EXPECT_EQ(D("1e21").toString(18), QStringLiteral("1000000000000000000000.000000000000000000"));
    EXPECT_EQ(D("12.5").toString(20), QStringLiteral("12.50000000000000000000"));
    EXPECT_EQ(D("7").toString(3), QStringLiteral("7.000"));
    EXPECT_EQ((D("1e20") / tiny).toString(), QStringLiteral("100000000000000000000000000000000000000"));
    EXPECT_EQ((tiny / D("1000000000000000000000000000000000")).toString(), QStringLiteral("0"));
    // At 18 places the dividend would be 1e48 units, so the remainder has to be found without
    // forming that number. 10^48 leaves 1 on division by 7, hence one unit of 1e-18.
    EXPECT_EQ(D("1e30").mod(D("0.000000000000000007")).toString(), QStringLiteral("0.000000000000000001"));
    EXPECT_EQ(D("1e30").mod(D("7")), D("1"));
    EXPECT_EQ(D("123.456").round(-40), Decimal());
    EXPECT_EQ((D("1e35") * Decimal(1000)).toString(), QStringLiteral("100000000000000000000000000000000000000"));
    // The scale stops at 18, so asking for 30 places leaves 18.
    EXPECT_EQ(Decimal(0).withScale(30).toString(), QStringLiteral("0.000000000000000000"));
    // A value beyond long long saturates at the maximum and does not wrap.
    EXPECT_EQ(D("1e20").toLongLong(), std::numeric_limits<long long>::max());
    EXPECT_EQ(D("1e38").toString(), QStringLiteral("100000000000000000000000000000000000000"));
    EXPECT_EQ(D("5e-70"), Decimal());
}

TEST(Decimal, TextOfUnitsAtEveryScale)
{
    // Values built from units, so the text is the only conversion under test:
    // leading zeros behind the point, the sign, more places asked than held,
    // and units beyond 64 bits (the largest that fits).
    const __int128 max = ~(__int128(1) << 127);
    const __int128 past64 = __int128(1) << 64;
    struct Case { __int128 units; int scale; int places; const char *expected; } cases[] = {
        {0, 0, -1, "0"},         {0, 2, -1, "0.00"},       {0, 0, 2, "0.00"},
        {-5, 2, -1, "-0.05"},    {5, 3, -1, "0.005"},      {-1, 18, -1, "-0.000000000000000001"},
        {123450, 2, -1, "1234.50"}, {-123450, 2, 1, "-1234.5"}, {-123455, 2, 1, "-1234.6"},
        {7, 0, 3, "7.000"},      {-75, 1, 4, "-7.5000"},   {1000, 0, -1, "1000"},
        {past64, 0, -1, "18446744073709551616"},           {-past64, 2, -1, "-184467440737095516.16"},
        {past64 - 1, 0, -1, "18446744073709551615"},
        {max, 0, -1, "170141183460469231731687303715884105727"},
        {-max, 18, -1, "-170141183460469231731.687303715884105727"},
    };
    for (const auto &c : cases) {
        const Decimal d = Decimal::fromUnits(c.units, c.scale);
        const QString text = d.toString(c.places);
        EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.expected;
        // Places of -1 asks for the text at the value's own scale. Rows with explicit places may
        // lose digits, as -1234.55 does when written as -1234.6, so they are not read back.
        if (c.places < 0 && c.units != max && c.units != -max) // the parser stops at 36 digits
            EXPECT_EQ(D(c.expected), d) << "read back: " << c.expected;
    }
}
