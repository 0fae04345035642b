/*
 * Verifies check digits by weighted sums. chkid trims the number and picks the checker by an exact
 * match of the kind, so "c" gives false. Both checkers test the length before they index.
 */
#include "runtime/idcheck.h"

namespace qevra {

namespace {

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

int digit(QChar c) { return c.unicode() - u'0'; }

bool businessNumber(QStringView n)
{
    if (n.size() != 8 || !allDigits(n))
        return false;
    static const int weights[8] = {1, 2, 1, 2, 1, 2, 4, 1};
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        const int p = digit(n[i]) * weights[i];
        // Adds the digits of each product. 12345675 gives 1+4+3+8+5+3+10+5 = 39; its seventh digit
        // is 7, and counting 1 instead of 10 there is the same modulo 5 as adding 1, so 40 passes.
        sum += p / 10 + p % 10;
    }
    // the seventh product of a 7 (28) may count as 10 or as 1
    return sum % 5 == 0 || (digit(n[6]) == 7 && (sum + 1) % 5 == 0);
}

bool identityNumber(QStringView n)
{
    if (n.size() != 10)
        return false;
    // codes of A..Z
    static const int codes[26] = {10, 11, 12, 13, 14, 15, 16, 17, 34, 18, 19, 20, 21,
                                  22, 35, 23, 24, 25, 26, 27, 28, 29, 32, 30, 31, 33};
    const char16_t first = n[0].toUpper().unicode();
    if (first < u'A' || first > u'Z' || !allDigits(n.mid(1)))
        return false;
    // The range test above keeps the index within 0 to 25. A123456789 has code 10, so the sum
    // starts at 1 + 9*0, the next eight digits add 120 and the last adds 9: 130 passes.
    const int code = codes[first - u'A'];
    int sum = code / 10 + 9 * (code % 10);
    for (int i = 1; i <= 8; ++i)
        sum += (9 - i) * digit(n[i]);
    sum += digit(n[9]);
    return sum % 10 == 0;
}

} // namespace

bool chkid(QStringView kind, QStringView number)
{
    const QStringView n = number.trimmed();
    if (kind == u"C")
        return businessNumber(n);
    if (kind == u"P")
        return identityNumber(n);
    return false;
}

} // namespace qevra
