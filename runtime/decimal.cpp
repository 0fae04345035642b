#include "runtime/decimal.h"

#include <cmath>

namespace qevra {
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

constexpr __int128 pow10i(int n) { return n >= 0 && n < 39 ? kPow10.v[n] : pow10slow(n); }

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
    if (b < 0) {
        a = -a;
        b = -b;
    }
    __int128 q = a / b;
    __int128 r = a % b;
    if (r < 0)
        r = -r;
    if (2 * r >= b)
        q += (a < 0) ? -1 : 1;
    return q;
}

// Bring a value to a larger scale.
__int128 upscale(__int128 units, int from, int to) { return units * pow10i(to - from); }

} // namespace

Decimal Decimal::fromUnits(__int128 units, int scale)
{
    Decimal d;
    if (scale < 0) {
        units *= pow10i(-scale);
        scale = 0;
    }
    if (scale > kMaxScale) {
        units = divRound(units, pow10i(scale - kMaxScale));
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
            if (units > pow10i(36))
                return fail();
        } else if (c == u'.' && !point) {
            point = true;
        } else if (c == u',' && !point) {
            continue;
        } else if ((c == u'e' || c == u'E') && digits) {
            bool eok = false;
            const int exp = s.mid(i + 1).toInt(&eok);
            if (!eok || exp > 30 || exp < -30)
                return fail();
            if (exp >= 0) {
                const int shift = std::min(exp, scale);
                scale -= shift;
                units *= pow10i(exp - shift);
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
        return Decimal();
    return fromString(QString::number(v, 'g', 15));
}

Decimal Decimal::fromVariant(const QVariant &v, bool *ok)
{
    if (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>()) {
        if (ok)
            *ok = true;
        return v.value<Decimal>();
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
    case QMetaType::Float:
        if (ok)
            *ok = true;
        return fromDouble(v.toDouble());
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
    if (decimals >= m_scale)
        return *this;
    if (decimals < -30)
        return Decimal();
    if (m_scale >= kDivScale && decimals < kGuardScale) {
        const Decimal g = guarded();
        return fromUnits(divRound(g.m_units, pow10i(kGuardScale - decimals)), decimals);
    }
    const __int128 q = divRound(m_units, pow10i(m_scale - decimals));
    return fromUnits(q, decimals);
}

// The last places of a quotient are cut-off noise (35000 / 240 * 3 is
// 437.499999999999, 1 / 3 * 3 is 0.999999999999): they are rounded away
// before the value is rounded or cut to fewer places.
Decimal Decimal::guarded() const
{
    if (m_scale < kDivScale)
        return *this;
    return fromUnits(divRound(m_units, pow10i(m_scale - kGuardScale)), kGuardScale);
}

Decimal Decimal::truncate(int decimals) const
{
    if (decimals >= m_scale)
        return *this;
    const Decimal v = decimals < kGuardScale ? guarded() : *this;
    if (decimals >= v.m_scale)
        return v;
    return fromUnits(v.m_units / pow10i(v.m_scale - decimals), decimals);
}

Decimal Decimal::floor() const
{
    const Decimal v = guarded();
    const Decimal t = v.truncate(0);
    return (t > v) ? t - Decimal(1) : t;
}

Decimal Decimal::ceil() const
{
    const Decimal v = guarded();
    const Decimal t = v.truncate(0);
    return (t < v) ? t + Decimal(1) : t;
}

Decimal Decimal::normalized() const
{
    Decimal r(*this);
    if (fitsInt64(r.m_units)) {
        long long u = (long long)r.m_units;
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
    while (r.m_scale > 0 && r.m_units % 10 == 0) {
        r.m_units /= 10;
        --r.m_scale;
    }
    return r;
}

Decimal Decimal::withScale(int decimals) const
{
    if (decimals < m_scale)
        return round(decimals);
    Decimal r;
    r.m_units = upscale(m_units, m_scale, decimals);
    r.m_scale = decimals;
    return r;
}

bool Decimal::fitsNumeric(int width, int decimals) const
{
    const Decimal r = round(decimals).withScale(decimals);
    // digits available before the point: width less the point (when decimals) and,
    // for negatives, the sign
    int intDigits = width - (decimals > 0 ? decimals + 1 : 0);
    if (r.m_units < 0)
        --intDigits;
    if (intDigits < 0)
        return false;
    __int128 mag = r.m_units < 0 ? -r.m_units : r.m_units;
    return mag < pow10i(intDigits + decimals);
}

Decimal Decimal::operator+(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    __int128 x, y, sum;
    if (!__builtin_mul_overflow(m_units, pow10i(s - m_scale), &x)
        && !__builtin_mul_overflow(o.m_units, pow10i(s - o.m_scale), &y)
        && !__builtin_add_overflow(x, y, &sum))
        return fromUnits(sum, s);
    for (int t = s - 1; t >= 0; --t) {
        // at scale t; when that overflows, both give up their finest decimals
        const Decimal a = round(t), b = o.round(t);
        if (!__builtin_mul_overflow(a.m_units, pow10i(t - a.m_scale), &x)
            && !__builtin_mul_overflow(b.m_units, pow10i(t - b.m_scale), &y)
            && !__builtin_add_overflow(x, y, &sum))
            return fromUnits(sum, t);
    }
    return Decimal(); // out of range
}

Decimal Decimal::operator-(const Decimal &o) const { return *this + (-o); }

Decimal Decimal::operator*(const Decimal &o) const
{
    Decimal a = *this, b = o;
    __int128 p;
    if (__builtin_mul_overflow(a.m_units, b.m_units, &p)) {
        a = a.normalized();
        b = b.normalized();
    }
    while (__builtin_mul_overflow(a.m_units, b.m_units, &p)) {
        // shed precision from the operand with more decimals
        Decimal &big = a.m_scale >= b.m_scale ? a : b;
        if (big.m_scale == 0)
            return Decimal(); // out of range
        big = big.round(big.m_scale - 1);
    }
    return fromUnits(p, a.m_scale + b.m_scale);
}

Decimal Decimal::operator/(const Decimal &o) const
{
    if (o.m_units == 0)
        return Decimal();
    // Unless scaling overflows, the quotient is a/b rounded to kDivScale places
    // whatever trailing zeros the operands carry, so they need no normalizing.
    if (const int k0 = kDivScale - m_scale + o.m_scale; k0 >= 0) {
        __int128 num;
        if (!__builtin_mul_overflow(m_units, pow10i(k0), &num))
            return fromUnits(divRound(num, o.m_units), kDivScale).normalized();
    }
    const Decimal a = normalized(), b = o.normalized();
    // a/b = (a.u * 10^k / b.u) * 10^-(a.s - b.s + k); choose k for kDivScale places
    int k = kDivScale - a.m_scale + b.m_scale;
    __int128 num = a.m_units;
    while (k > 0) {
        __int128 t;
        if (__builtin_mul_overflow(num, (__int128)10, &t))
            break;
        num = t;
        --k;
    }
    int resultScale = kDivScale - k;
    __int128 den = b.m_units;
    if (k < 0) {
        den *= pow10i(-k);
        resultScale = kDivScale;
    }
    return fromUnits(divRound(num, den), resultScale).normalized();
}

Decimal Decimal::mod(const Decimal &o) const
{
    if (o.m_units == 0)
        return Decimal();
    const int s = std::max(m_scale, o.m_scale);
    const __int128 a = upscale(m_units, m_scale, s);
    const __int128 b = upscale(o.m_units, o.m_scale, s);
    __int128 r = a % b;
    if (r != 0 && ((r < 0) != (b < 0)))
        r += b;
    return fromUnits(r, s);
}

std::strong_ordering Decimal::operator<=>(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    __int128 a, b;
    if (__builtin_mul_overflow(m_units, pow10i(s - m_scale), &a)
        || __builtin_mul_overflow(o.m_units, pow10i(s - o.m_scale), &b)) {
        // too large for one scale: whole parts first, then the fractions
        a = m_units / pow10i(m_scale);
        b = o.m_units / pow10i(o.m_scale);
        if (a == b) {
            a = (m_units % pow10i(m_scale)) * pow10i(kMaxScale - m_scale);
            b = (o.m_units % pow10i(o.m_scale)) * pow10i(kMaxScale - o.m_scale);
        }
    }
    return a < b ? std::strong_ordering::less
                 : (a > b ? std::strong_ordering::greater : std::strong_ordering::equal);
}

QString Decimal::toString(int decimals) const
{
    const Decimal v = decimals >= 0 ? withScale(decimals) : *this;
    __int128 mag = v.m_units < 0 ? -v.m_units : v.m_units;
    QString digits;
    if (mag == 0)
        digits = QStringLiteral("0");
    while (mag > 0) {
        digits.prepend(QChar(u'0' + int(mag % 10)));
        mag /= 10;
    }
    if (v.m_scale > 0) {
        if (digits.size() <= v.m_scale)
            digits.prepend(QString(v.m_scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - v.m_scale, u'.');
    }
    if (v.m_units < 0)
        digits.prepend(u'-');
    return digits;
}

double Decimal::toDouble() const { return toString().toDouble(); }

long long Decimal::toLongLong() const { return (long long)(m_units / pow10i(m_scale)); }

} // namespace qevra
