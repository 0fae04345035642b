#pragma once
// Decimal numbers for amounts, days, hours, rates and quantities.
// Exact decimal arithmetic; rounding is half away from zero (2.675 -> 2.68,
// -2.5 -> -3). Computations keep up to kMaxScale decimals (division keeps
// kDivScale), far above the five the run requires.
//
// A result that does not fit (about 38 significant digits) is the invalid
// value, never a wrapped or zero one: isValid() is false, and every operation
// with an invalid operand gives the invalid value again, so a chain of
// arithmetic shows the overflow at its end. The table layer refuses to write
// it and the formula evaluator reports it as an error.
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>

namespace qevra {

class Decimal {
public:
    static constexpr int kMaxScale = 18;
    static constexpr int kDivScale = 12;
    // A value carrying kDivScale places or more is first rounded to kGuardScale
    // places when it is rounded or cut to fewer, so that the cut-off of a
    // quotient does not turn a half into less than a half, or 1 into 0.99...
    static constexpr int kGuardScale = 10;

    constexpr Decimal() = default;
    Decimal(int v) : m_units(v) {}
    Decimal(long v) : m_units(v) {}
    Decimal(long long v) : m_units(v) {}
    // units * 10^-scale; invalid when it does not fit.
    static Decimal fromUnits(__int128 units, int scale);
    // The value of a result that did not fit.
    static Decimal invalid();
    // Parses "-1,234.5", "  12", "1e3", ".5". Text that is no number gives 0
    // with ok false; a number too large to hold gives invalid() with ok false.
    static Decimal fromString(QStringView text, bool *ok = nullptr);
    // From a binary double through its shortest decimal form (15 significant
    // digits); infinity, NaN and values too large give invalid().
    static Decimal fromDouble(double v);
    static Decimal fromVariant(const QVariant &v, bool *ok = nullptr);

    __int128 units() const { return m_units; }
    int scale() const { return m_scale; }

    bool isValid() const { return !m_invalid; }
    bool isZero() const { return m_units.lo == 0 && m_units.hi == 0 && !m_invalid; }
    bool isNegative() const { return m_units.hi < 0; }
    int sign() const { return m_units.hi < 0 ? -1 : (m_units.hi > 0 || m_units.lo ? 1 : 0); }

    // Rounded half away from zero to `decimals` places (negative: tens, hundreds...);
    // see kGuardScale.
    Decimal round(int decimals) const;
    // Cut towards zero to `decimals` places; see kGuardScale.
    Decimal truncate(int decimals) const;
    Decimal floor() const;
    Decimal ceil() const;
    Decimal abs() const { return m_units.hi < 0 ? -*this : *this; }
    // Trailing zero decimals removed.
    Decimal normalized() const;
    // Value with exactly `decimals` places (rounded when fewer).
    Decimal withScale(int decimals) const;

    // Does the value, rounded to d places, fit numeric(w,d)? w counts the
    // point and the sign: numeric(5,1) holds -99.9 .. 999.9. Never for invalid().
    bool fitsNumeric(int width, int decimals) const;

    Decimal operator-() const { Decimal r(*this); r.m_units = -__int128(r.m_units); return r; } // |units| < 2^127
    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;
    Decimal operator*(const Decimal &o) const;
    // Division to kDivScale places; a zero divisor gives 0.
    Decimal operator/(const Decimal &o) const;
    // Remainder with the sign of the divisor (as MOD does); zero divisor gives 0.
    Decimal mod(const Decimal &o) const;
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }
    Decimal &operator*=(const Decimal &o) { return *this = *this * o; }
    Decimal &operator/=(const Decimal &o) { return *this = *this / o; }

    // invalid() equals itself and sorts before every valid value.
    std::strong_ordering operator<=>(const Decimal &o) const;
    bool operator==(const Decimal &o) const { return (*this <=> o) == 0; }

    // Plain text: "-1234.50" with exactly `decimals` places (-1: as held);
    // "NaN" for invalid(), which no parser takes for a number.
    QString toString(int decimals = -1) const;
    double toDouble() const; // NaN for invalid()
    long long toLongLong() const; // truncated towards zero, held to the 64-bit range; 0 for invalid()
    QVariant toVariant() const { return QVariant::fromValue(toString()); }

private:
    Decimal guarded() const;

    // The units as two 64-bit halves: 8-byte aligned, so that a Decimal
    // (24 bytes) is held inside a QVariant rather than in a block of its own.
    struct Units {
        quint64 lo = 0;
        qint64 hi = 0;
        constexpr Units() = default;
        constexpr Units(__int128 v) : lo(quint64(v)), hi(qint64(v >> 64)) {}
        constexpr operator __int128() const { return __int128((unsigned __int128)(quint64)hi << 64 | lo); }
    };

    Units m_units;
    int m_scale = 0;
    bool m_invalid = false;
};

} // namespace qevra

Q_DECLARE_TYPEINFO(qevra::Decimal, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(qevra::Decimal)
