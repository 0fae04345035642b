#include "runtime/dateutil.h"
#include "runtime/idcheck.h"

#include <gtest/gtest.h>

using qevra::chkid;

TEST(Chkid, BusinessNumbers)
{
    struct Case {
        const char *number;
        bool valid;
    } cases[] = {
        {"04595257", true},   // sum 40
        {" 04595257 ", true}, // trimmed first
        {"22099131", true},   // sum 30
        {"10458574", true},   // seventh digit 7, sum 29: 28 counts as 1
        {"10000078", true},   // seventh digit 7, sum 19
        {"10000008", false},  // sum 9, seventh digit not 7
        {"12345678", false},  // sum 42
        {"10000004", true},   // sum 5: numbers issued under the widened rule
        {"10000073", true},   // seventh digit 7, sum 14 + 1 divisible by 5
        {"00000015", false},  // sum 9
        {"0459525", false},   // 7 digits
        {"045952570", false}, // 9 digits
        {"0459525A", false},  // a letter is no digit
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chkid(u"C", QString::fromLatin1(c.number)), c.valid) << c.number;
}

TEST(Chkid, IdentityNumbers)
{
    struct Case {
        const char *number;
        bool valid;
    } cases[] = {
        {"A123456789", true},
        {"a123456789", true}, // checked as its upper-case letter
        {"A123456788", false},
        {"I123456781", true}, // I is 34: adds 3 + 9 * 4
        {"I123456789", false},
        {"1123456789", false}, // must begin with a letter
        {"A12345678", false},  // 9 characters
        {"A1234567890", false},
        {"A12345678O", false}, // letter O for a zero
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chkid(u"P", QString::fromLatin1(c.number)), c.valid) << c.number;
}

TEST(Chkid, OtherKindsAreRefused)
{
    EXPECT_FALSE(chkid(u"X", u"04595257"));
    EXPECT_FALSE(chkid(u"", u"A123456789"));
}

TEST(Ntop, CodesDigitsPointAndSigns)
{
    using qevra::Decimal;
    using qevra::ntop;
    // ten letters then a point
    EXPECT_EQ(ntop(Decimal::fromString(u"1234.5"), u"ABCDEFGHIJ.", u"2"), QStringLiteral("BCDE.FA"));
    // ten characters only: point, plus and minus become blanks
    EXPECT_EQ(ntop(Decimal::fromString(u"-10.5"), u"ABCDEFGHIJ", u"1"), QStringLiteral(" BA F"));
    EXPECT_EQ(ntop(Decimal(907), u"ABCDEFGHIJ", u"0"), QStringLiteral("JAH"));
    // a code character that is itself a digit is coded again at its own turn
    EXPECT_EQ(ntop(Decimal(10), u"5BCDE0GHIJ", u"0"), QStringLiteral("B0"));
}
