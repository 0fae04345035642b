#include "runtime/decimal.h"
#include "runtime/decimaldigits.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace qevra {

// Every numeric cell a cursor reads is a Decimal in a QVariant: held inline, no block of its own.
static_assert(QVariant::Private::CanUseInternalSpace<Decimal>);

namespace {

constexpr __int128 pow10slow(int n)
{
    __int128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

struct Pow10Table {
    __int128 v[39];
    constexpr Pow10Table() : v()
    {
        for (int i = 0; i < 39; ++i)
            v[i] = pow10slow(i);
    }
};
constexpr Pow10Table kPow10;

// 10^n for 0 <= n <= 38, the powers that fit; callers keep n in that range.
constexpr int kMaxPow10 = 38;
constexpr __int128 pow10i(int n) { return kPow10.v[n]; }
constexpr __int128 kMaxUnits = ((__int128(1) << 126) - 1) * 2 + 1;    // 2^127 - 1
constexpr __int128 kMinUnits = -kMaxUnits - 1;                          // its negation does not fit

constexpr __int128 kInt64Safe = __int128(1) << 62;
bool fitsInt64(__int128 v) { return v < kInt64Safe && v > -kInt64Safe; }

// Divide rounding half away from zero.
__int128 divRound(__int128 a, __int128 b)
{
    if (fitsInt64(a) && fitsInt64(b)) {
        // the same in 64 bits, which is far cheaper than a 128-bit division
        long long x = (long long)a, y = (long long)b;
        if (y < 0) {
            x = -x;
            y = -y;
        }
        long long q = x / y;
        long long r = x % y;
        if (r < 0)
            r = -r;
        if (2 * r >= y)
            q += (x < 0) ? -1 : 1;
        return q;
    }
    if (a == kMinUnits) // its negation would not fit; never a value (see fromUnits)
        return 0;
    if (b < 0) {
        a = -a;
        b = -b;
    }
    __int128 q = a / b;
    __int128 r = a % b;
    if (r < 0)
        r = -r;
    if (r >= b - r) // 2r >= b without overflowing
        q += (a < 0) ? -1 : 1;
    return q;
}

// units * 10^n; false when it does not fit.
bool scaleUp(__int128 units, int n, __int128 *out)
{
    if (units == 0) {
        *out = 0;
        return true;
    }
    if (n > kMaxPow10)
        return false;
    return !__builtin_mul_overflow(units, pow10i(n), out) && *out != kMinUnits;
}

// units / 10^n rounded half away from zero (n >= 0).
__int128 scaleDown(__int128 units, int n)
{
    if (n == 0)
        return units;
    if (n > kMaxPow10)
        return 0; // |units| < 2^127 < 10^39 / 2
    return divRound(units, pow10i(n));
}

} // namespace

Decimal Decimal::invalid()
{
    Decimal d;
    d.m_invalid = true;
    return d;
}

Decimal Decimal::fromUnits(__int128 units, int scale)
{
    if (units == kMinUnits)
        return invalid();
    Decimal d;
    if (scale < 0) {
        if (!scaleUp(units, -scale, &units))
            return invalid();
        scale = 0;
    }
    if (scale > kMaxScale) {
        units = scaleDown(units, scale - kMaxScale);
        scale = kMaxScale;
    }
    d.m_units = units;
    d.m_scale = scale;
    return d;
}

Decimal Decimal::fromString(QStringView text, bool *ok)
{
    auto fail = [&]() {
        if (ok)
            *ok = false;
        return Decimal();
    };
    QStringView s = text.trimmed();
    if (s.isEmpty()) {
        if (ok)
            *ok = true;
        return Decimal();
    }
    bool neg = false;
    qsizetype i = 0;
    if (s[0] == u'-' || s[0] == u'+') {
        neg = s[0] == u'-';
        ++i;
    }
    __int128 units = 0;
    int scale = 0;
    bool digits = false, point = false;
    int dropped = 0; // digits beyond kMaxScale
    int firstDropped = -1;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit() && c.unicode() < 0x80) {
            digits = true;
            if (point && scale >= kMaxScale) {
                if (firstDropped < 0)
                    firstDropped = c.unicode() - u'0';
                ++dropped;
                continue;
            }
            units = units * 10 + (c.unicode() - u'0');
            if (point)
                ++scale;
            if (units > pow10i(36)) {
                if (ok)
                    *ok = false;
                return invalid();
            }
        } else if (c == u'.' && !point) {
            point = true;
        } else if (c == u',' && !point) {
            continue;
        } else if ((c == u'e' || c == u'E') && digits) {
            bool eok = false;
            int exp = s.mid(i + 1).toInt(&eok);
            if (!eok)
                return fail();
            exp = std::clamp(exp, -100, 100); // beyond, the value is 0 or too large anyway
            if (exp >= 0) {
                const int shift = std::min(exp, scale);
                scale -= shift;
                if (!scaleUp(units, exp - shift, &units)) {
                    if (ok)
                        *ok = false;
                    return invalid();
                }
            } else {
                scale -= exp;
            }
            break;
        } else {
            return fail();
        }
    }
    if (!digits)
        return fail();
    if (firstDropped >= 5)
        units += 1;
    if (ok)
        *ok = true;
    return fromUnits(neg ? -units : units, scale);
}

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v))
        return invalid();
    bool ok = false;
    const Decimal d = fromString(QString::number(v, 'g', 15), &ok);
    return ok ? d : invalid();
}

Decimal Decimal::fromVariant(const QVariant &v, bool *ok)
{
    if (v.userType() == qMetaTypeId<Decimal>()) { // first: canConvert costs a lookup
        if (ok)
            *ok = true;
        return *static_cast<const Decimal *>(v.constData());
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
        if (ok)
            *ok = true;
        return Decimal(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const Decimal d = fromDouble(v.toDouble());
        if (ok)
            *ok = d.isValid();
        return d;
    }
    case QMetaType::Bool:
        if (ok)
            *ok = true;
        return Decimal(v.toBool() ? 1 : 0);
    default:
        if (v.isNull()) {
            if (ok)
                *ok = true;
            return Decimal();
        }
        return fromString(v.toString(), ok);
    }
}

Decimal Decimal::round(int decimals) const
{
    if (m_invalid || decimals >= m_scale)
        return *this;
    decimals = std::max(decimals, -(kMaxPow10 + 1)); // beyond: 0 whatever the value
    if (m_scale >= kDivScale && decimals < kGuardScale) {
        const Decimal g = guarded();
        return fromUnits(scaleDown(__int128(g.m_units), kGuardScale - decimals), decimals);
    }
    return fromUnits(scaleDown(__int128(m_units), m_scale - decimals), decimals);
}

// The last places of a quotient are cut-off noise (35000 / 240 * 3 is
// 437.499999999999, 1 / 3 * 3 is 0.999999999999): they are rounded away
// before the value is rounded or cut to fewer places.
Decimal Decimal::guarded() const
{
    if (m_invalid || m_scale < kDivScale)
        return *this;
    return fromUnits(scaleDown(__int128(m_units), m_scale - kGuardScale), kGuardScale);
}

Decimal Decimal::truncate(int decimals) const
{
    if (m_invalid || decimals >= m_scale)
        return *this;
    const Decimal v = decimals < kGuardScale ? guarded() : *this;
    if (decimals >= v.m_scale)
        return v;
    if (v.m_scale - decimals > kMaxPow10)
        return Decimal();
    return fromUnits(__int128(v.m_units) / pow10i(v.m_scale - decimals), decimals);
}

Decimal Decimal::floor() const
{
    if (m_invalid)
        return *this;
    const Decimal v = guarded();
    const Decimal t = v.truncate(0);
    return (t > v) ? t - Decimal(1) : t;
}

Decimal Decimal::ceil() const
{
    if (m_invalid)
        return *this;
    const Decimal v = guarded();
    const Decimal t = v.truncate(0);
    return (t < v) ? t + Decimal(1) : t;
}

Decimal Decimal::normalized() const
{
    Decimal r(*this);
    if (fitsInt64(__int128(r.m_units))) {
        long long u = (long long)__int128(r.m_units);
        while (r.m_scale >= 4 && u % 10000 == 0) {
            u /= 10000;
            r.m_scale -= 4;
        }
        while (r.m_scale > 0 && u % 10 == 0) {
            u /= 10;
            --r.m_scale;
        }
        r.m_units = u;
        return r;
    }
    __int128 units = __int128(r.m_units);
    while (r.m_scale > 0 && units % 10 == 0) {
        units /= 10;
        --r.m_scale;
    }
    r.m_units = units;
    return r;
}

Decimal Decimal::withScale(int decimals) const
{
    decimals = std::min(decimals, kMaxScale);
    if (m_invalid || decimals < m_scale)
        return round(decimals);
    Decimal r;
    __int128 units = 0;
    if (!scaleUp(__int128(m_units), decimals - m_scale, &units))
        return invalid();
    r.m_units = units;
    r.m_scale = decimals;
    return r;
}

bool Decimal::fitsNumeric(int width, int decimals) const
{
    const Decimal r = round(decimals).withScale(decimals);
    if (!r.isValid())
        return false;
    // digits available before the point: width less the point (when decimals) and,
    // for negatives, the sign
    int intDigits = width - (decimals > 0 ? decimals + 1 : 0);
    if (__int128(r.m_units) < 0)
        --intDigits;
    if (intDigits < 0)
        return false;
    __int128 mag = __int128(r.m_units) < 0 ? -__int128(r.m_units) : __int128(r.m_units);
    return intDigits + decimals > kMaxPow10 || mag < pow10i(intDigits + decimals);
}

Decimal Decimal::operator+(const Decimal &o) const
{
    if (m_invalid || o.m_invalid)
        return invalid();
    const int s = std::max(m_scale, o.m_scale);
    __int128 x, y, sum;
    if (!__builtin_mul_overflow(__int128(m_units), pow10i(s - m_scale), &x)
        && !__builtin_mul_overflow(__int128(o.m_units), pow10i(s - o.m_scale), &y)
        && !__builtin_add_overflow(x, y, &sum))
        return fromUnits(sum, s);
    for (int t = s - 1; t >= 0; --t) {
        // at scale t; when that overflows, both give up their finest decimals
        const Decimal a = round(t), b = o.round(t);
        if (!__builtin_mul_overflow(__int128(a.m_units), pow10i(t - a.m_scale), &x)
            && !__builtin_mul_overflow(__int128(b.m_units), pow10i(t - b.m_scale), &y)
            && !__builtin_add_overflow(x, y, &sum))
            return fromUnits(sum, t);
    }
    return invalid();
}

Decimal Decimal::operator-(const Decimal &o) const { return *this + (-o); }

Decimal Decimal::operator*(const Decimal &o) const
{
    if (m_invalid || o.m_invalid)
        return invalid();
    Decimal a = *this, b = o;
    __int128 p;
    if (__builtin_mul_overflow(__int128(a.m_units), __int128(b.m_units), &p)) {
        a = a.normalized();
        b = b.normalized();
    }
    while (__builtin_mul_overflow(__int128(a.m_units), __int128(b.m_units), &p)) {
        // shed precision from the operand with more decimals
        Decimal &big = a.m_scale >= b.m_scale ? a : b;
        if (big.m_scale == 0)
            return invalid();
        big = big.round(big.m_scale - 1);
    }
    return fromUnits(p, a.m_scale + b.m_scale);
}

Decimal Decimal::operator/(const Decimal &o) const
{
    if (m_invalid || o.m_invalid)
        return invalid();
    if (__int128(o.m_units) == 0)
        return Decimal();
    // Unless scaling overflows, the quotient is a/b rounded to kDivScale places
    // whatever trailing zeros the operands carry, so they need no normalizing.
    if (const int k0 = kDivScale - m_scale + o.m_scale; k0 >= 0) {
        __int128 num;
        if (!__builtin_mul_overflow(__int128(m_units), pow10i(k0), &num))
            return fromUnits(divRound(num, __int128(o.m_units)), kDivScale).normalized();
    }
    const Decimal a = normalized(), b = o.normalized();
    // a/b = (a.u * 10^k / b.u) * 10^-(a.s - b.s + k); choose k for kDivScale places
    int k = kDivScale - a.m_scale + b.m_scale;
    __int128 num = __int128(a.m_units);
    while (k > 0) {
        __int128 t;
        if (__builtin_mul_overflow(num, (__int128)10, &t))
            break;
        num = t;
        --k;
    }
    int resultScale = kDivScale - k; // below 0 when the quotient has more whole digits than fit
    __int128 den = __int128(b.m_units);
    if (k < 0) {
        resultScale = kDivScale;
        if (!scaleUp(den, -k, &den)) {
            // |den| * 10^-k is at least 2^127 > |num|: the quotient is 0 or
            // one unit of the last place (when 2|num| >= that divisor)
            using U = unsigned __int128;
            const U n = U(num < 0 ? -num : num);
            U t = U(__int128(b.m_units) < 0 ? -__int128(b.m_units) : __int128(b.m_units));
            bool fits = true;
            for (int i = 0; fits && i < -k; ++i)
                fits = !__builtin_mul_overflow(t, U(10), &t);
            const bool unit = fits && n >= t - n; // beyond 2^128 it is more than twice any |num|
            const int sign = (num < 0) != (__int128(b.m_units) < 0) ? -1 : 1;
            return fromUnits(unit ? sign : 0, kDivScale).normalized();
        }
    }
    return fromUnits(divRound(num, den), resultScale).normalized();
}

Decimal Decimal::mod(const Decimal &o) const
{
    if (m_invalid || o.m_invalid)
        return invalid();
    if (__int128(o.m_units) == 0)
        return Decimal();
    const int s = std::max(m_scale, o.m_scale);
    __int128 a, b, r;
    if (!scaleUp(__int128(o.m_units), s - o.m_scale, &b))
        return invalid();
    if (scaleUp(__int128(m_units), s - m_scale, &a)) {
        r = a % b;
    } else {
        // a * 10^n mod b, one decimal at a time
        if (b > kMaxUnits / 10 || b < -(kMaxUnits / 10))
            return invalid();
        r = __int128(m_units) % b;
        for (int i = 0; i < s - m_scale; ++i)
            r = (r * 10) % b;
    }
    if (r != 0 && ((r < 0) != (b < 0)))
        r += b;
    return fromUnits(r, s);
}

std::strong_ordering Decimal::operator<=>(const Decimal &o) const
{
    if (m_invalid || o.m_invalid)
        return int(o.m_invalid) <=> int(m_invalid);
    const int s = std::max(m_scale, o.m_scale);
    __int128 a, b;
    if (__builtin_mul_overflow(__int128(m_units), pow10i(s - m_scale), &a)
        || __builtin_mul_overflow(__int128(o.m_units), pow10i(s - o.m_scale), &b)) {
        // too large for one scale: whole parts first, then the fractions
        a = __int128(m_units) / pow10i(m_scale);
        b = __int128(o.m_units) / pow10i(o.m_scale);
        if (a == b) {
            a = (__int128(m_units) % pow10i(m_scale)) * pow10i(kMaxScale - m_scale);
            b = (__int128(o.m_units) % pow10i(o.m_scale)) * pow10i(kMaxScale - o.m_scale);
        }
    }
    return a < b ? std::strong_ordering::less
                 : (a > b ? std::strong_ordering::greater : std::strong_ordering::equal);
}

QString Decimal::toString(int decimals) const
{
    if (m_invalid)
        return QStringLiteral("NaN");
    // More places than held are zeros written out, never a scaled value that could overflow.
    const Decimal v = decimals >= 0 && decimals < m_scale ? round(decimals) : *this;
    // Digits from the right into a buffer: |units| < 2^127 has at most 39
    // digits, kMaxScale of them at most behind the point; the places asked
    // beyond the scale go in first when they fit.
    char16_t buf[96];
    char16_t *const end = buf + std::size(buf);
    char16_t *p = end;
    const int pad = decimals > v.m_scale ? decimals - v.m_scale : 0;
    const bool padInBuffer = pad > 0 && pad <= 48;
    if (padInBuffer) {
        for (int i = 0; i < pad; ++i)
            *--p = u'0';
        if (v.m_scale == 0)
            *--p = u'.';
    }
    p = writeDecimalDigits(p, __int128(v.m_units), v.m_scale);
    QString out(reinterpret_cast<const QChar *>(p), end - p);
    if (pad > 0 && !padInBuffer)
        out += (v.m_scale == 0 ? QStringLiteral(".") : QString()) + QString(pad, u'0');
    return out;
}

double Decimal::toDouble() const
{
    return m_invalid ? std::numeric_limits<double>::quiet_NaN() : toString().toDouble();
}

long long Decimal::toLongLong() const
{
    if (m_invalid)
        return 0;
    const __int128 whole = __int128(m_units) / pow10i(m_scale);
    return (long long)std::clamp<__int128>(whole, std::numeric_limits<long long>::min(),
                                           std::numeric_limits<long long>::max());
}

} // namespace qevra
