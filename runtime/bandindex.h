#pragma once
// A rule over bands of amounts, evaluated once per stretch between the bands'
// bounds and then answered by a binary search (tax table, pension bands).
//
//   BandIndex<int> index;
//   std::vector<BandPoint> bounds;
//   for (const Band &b : bands) {
//       bounds.push_back(BandPoint::at(b.low));        // "x >= low" turns true at low
//       bounds.push_back(BandPoint::justAbove(b.high)); // "x <= high" turns false past high
//   }
//   index.build(bounds, [&](const BandPoint &x) { ...x.atLeast(low), x.atMost(high)... });
//   int answer = index.find(amount);
//
// The rule may only compare the point with the bounds given to build (and
// compare bounds with each other); its answer is then the same for every
// amount of a stretch, so one evaluation at the stretch's start stands for all.
#include "runtime/decimal.h"
#include <algorithm>
#include <vector>

namespace qevra {

// A point of the amount line: a value, the point just above a value, or
// below every value.
class BandPoint {
public:
    static BandPoint at(const Decimal &v) { return BandPoint(v, false, false); }
    static BandPoint justAbove(const Decimal &v) { return BandPoint(v, true, false); }
    static BandPoint belowAll() { return BandPoint({}, false, true); }

    bool atLeast(const Decimal &low) const { return !m_belowAll && low <= m_value; }
    bool atMost(const Decimal &high) const { return m_belowAll || (m_justAbove ? m_value < high : m_value <= high); }
    bool above(const Decimal &v) const { return !m_belowAll && (m_justAbove ? v <= m_value : v < m_value); }

    // Order of the line; an amount x lies at or past the point when !(x < point).
    bool operator<(const BandPoint &o) const
    {
        if (m_belowAll || o.m_belowAll)
            return m_belowAll && !o.m_belowAll;
        if (m_value != o.m_value)
            return m_value < o.m_value;
        return !m_justAbove && o.m_justAbove;
    }
    bool operator==(const BandPoint &o) const { return !(*this < o) && !(o < *this); }
    friend bool operator<(const Decimal &x, const BandPoint &p)
    {
        return !p.m_belowAll && (p.m_justAbove ? x <= p.m_value : x < p.m_value);
    }

private:
    BandPoint(const Decimal &v, bool justAbove, bool belowAll)
        : m_value(v), m_justAbove(justAbove), m_belowAll(belowAll)
    {
    }
    Decimal m_value;
    bool m_justAbove;
    bool m_belowAll;
};

template <typename Answer>
class BandIndex {
public:
    template <typename Rule>
    void build(std::vector<BandPoint> points, Rule &&rule)
    {
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        m_points = std::move(points);
        m_answers.clear();
        m_answers.reserve(m_points.size() + 1);
        m_answers.push_back(rule(BandPoint::belowAll()));
        for (const BandPoint &p : m_points)
            m_answers.push_back(rule(p));
    }
    // The answer of the stretch the amount lies in.
    const Answer &find(const Decimal &x) const
    {
        const auto it = std::upper_bound(m_points.begin(), m_points.end(), x,
                                         [](const Decimal &v, const BandPoint &p) { return v < p; });
        return m_answers[it - m_points.begin()];
    }

private:
    std::vector<BandPoint> m_points;
    std::vector<Answer> m_answers; // [0] below every point, [i + 1] from point i on
};

} // namespace qevra
