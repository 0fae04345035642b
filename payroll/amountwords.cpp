/*
 * Writes an amount as Chinese numerals on two levels: capprice sets the sign aside and cuts the
 * rounded digits into fours from the units up, group spells each four, and capprice adds the unit
 * of that group.
 */
#include "payroll/amountwords.h"

namespace qevra::payroll {
namespace {

// One group of four digits (0 .. 9999): each non-zero digit with its unit.
QString group(int n)
{
    static const char16_t digits[] = u"零壹貳參肆伍陸柒捌玖";
    static const char16_t *units[] = {u"仟", u"佰", u"拾", u""};
    QString out;
    int div = 1000;
    for (int i = 0; i < 4; ++i, div /= 10) {
        const int d = (n / div) % 10;
        if (d != 0)
            out += QChar(digits[d]) + QString::fromUtf16(units[i]);
    }
    return out;
}

} // namespace

QString capprice(const Decimal &amount)
{
    const Decimal whole = amount.round(0);
    const bool negative = whole < Decimal(0);
    // Digits of the whole amount, groups of four from the units up.
    QString digits = (negative ? -whole : whole).toString();
    if (const qsizetype point = digits.indexOf(u'.'); point >= 0)
        digits.truncate(point);
    static const char16_t *groupUnits[] = {u"", u"萬", u"億", u"兆"};
    QString out;
    const qsizetype groups = (digits.size() + 3) / 4;
    for (qsizetype g = groups - 1; g >= 0; --g) {
        const qsizetype end = digits.size() - 4 * g;
        const qsizetype start = std::max<qsizetype>(0, end - 4);
        const int n = digits.mid(start, end - start).toInt();
        // The test on n drops the unit of an all-zero group too: 100005000 splits into 1, 0000 and
        // 5000 and gives 壹億伍仟圓整. The bound g < 4 matches the four entries of groupUnits. Zero
        // itself leaves only 圓整.
        if (n != 0 && g < 4)
            out += group(n) + QString::fromUtf16(groupUnits[g]);
    }
    return (negative ? QStringLiteral("＜負＞") : QString()) + out + QStringLiteral("圓整");
}

} // namespace qevra::payroll
