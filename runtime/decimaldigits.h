#pragma once
// The text of units * 10^-scale ("-1234.50", at least one digit before the
// point), written backwards so that it ends at `end`; returns where it
// begins; it takes 41 characters at most.
#include <limits>

namespace qevra {

template <class Char>
Char *writeDecimalDigits(Char *end, __int128 units, int scale)
{
    Char *p = end;
    unsigned __int128 mag = units < 0 ? -(unsigned __int128)units : (unsigned __int128)units;
    int written = 0;
    auto digit = [&](unsigned d) {
        if (scale > 0 && written == scale)
            *--p = Char('.');
        *--p = Char('0' + d);
        ++written;
    };
    while (mag > std::numeric_limits<unsigned long long>::max()) {
        digit(unsigned(mag % 10));
        mag /= 10;
    }
    // the rest in 64 bits, far cheaper than 128-bit divisions
    for (unsigned long long m = (unsigned long long)mag; m > 0; m /= 10)
        digit(unsigned(m % 10));
    while (written <= scale) // at least one digit before the point
        digit(0);
    if (units < 0)
        *--p = Char('-');
    return p;
}

} // namespace qevra
