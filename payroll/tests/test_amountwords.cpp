// Amounts in formal Chinese numerals.
#include "payroll/amountwords.h"
#include <gtest/gtest.h>

namespace qevra::payroll {
namespace {

// Turns each amount from text into a Decimal, passes it to capprice and compares the whole string,
// so a stray or lacking numeral fails the row.
TEST(AmountWords, DigitsUnitsAndSign)
{
    struct Case {
        const char *amount;
        const char16_t *words;
    };
    // The sign follows the rounded value: -0.4 becomes zero and shows no ＜負＞, -2.5 becomes -3 and
    // does. Zeros inside a number add no numeral, so 1005 reads 壹仟伍.
    const Case cases[] = {
        {"0", u"圓整"},
        {"7", u"柒圓整"},
        {"10", u"壹拾圓整"},
        {"1005", u"壹仟伍圓整"},
        {"36800", u"參萬陸仟捌佰圓整"},
        {"100005", u"壹拾萬伍圓整"},
        {"101010", u"壹拾萬壹仟壹拾圓整"},
        {"200000", u"貳拾萬圓整"},
        {"10000000", u"壹仟萬圓整"},
        {"12345678", u"壹仟貳佰參拾肆萬伍仟陸佰柒拾捌圓整"},
        {"99999999", u"玖仟玖佰玖拾玖萬玖仟玖佰玖拾玖圓整"},
        {"-500", u"＜負＞伍佰圓整"},
        {"123456789", u"壹億貳仟參佰肆拾伍萬陸仟柒佰捌拾玖圓整"},
        {"100000000", u"壹億圓整"},
        {"999999999", u"玖億玖仟玖佰玖拾玖萬玖仟玖佰玖拾玖圓整"},
        {"1234.5", u"壹仟貳佰參拾伍圓整"},     // rounded half away from zero
        {"-0.4", u"圓整"},
        {"-2.5", u"＜負＞參圓整"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(capprice(Decimal::fromString(QString::fromLatin1(c.amount))), QString::fromUtf16(c.words)) << c.amount;
}

} // namespace
} // namespace qevra::payroll
