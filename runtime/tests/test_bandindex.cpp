#include "runtime/bandindex.h"

#include <gtest/gtest.h>
#include <random>

using namespace qevra;

namespace {

struct Band {
    Decimal low, high;
};

// A rule of the kind the tax table and the pension bands use: the first band
// holding the amount; else, above 0, the band with the lowest lower bound over
// it; else -1.
int rule(const std::vector<Band> &bands, const BandPoint &x)
{
    for (int i = 0; i < int(bands.size()); ++i)
        if (x.atLeast(bands[i].low) && x.atMost(bands[i].high))
            return i;
    if (!x.above(Decimal()))
        return -1;
    int best = -1;
    for (int i = 0; i < int(bands.size()); ++i)
        if (!x.atLeast(bands[i].low) && (best < 0 || bands[i].low < bands[best].low))
            best = i;
    return best;
}

} // namespace

// On random tables with overlaps, gaps and inverted bands, the index answers
// every amount as the rule does at that very amount: at each bound, a cent
// and a half on either side, and far outside.
TEST(BandIndex, AnswersAsTheRuleAtEveryAmount)
{
    std::mt19937 random(20261226);
    for (int table = 0; table < 200; ++table) {
        std::vector<Band> bands;
        const int n = int(random() % 8);
        for (int i = 0; i < n; ++i) {
            const int low = int(random() % 60) - 5;
            const int high = low + int(random() % 20) - 3;
            bands.push_back({Decimal(low), Decimal(high)});
        }
        std::vector<BandPoint> points{BandPoint::justAbove(Decimal())};
        for (const Band &b : bands) {
            points.push_back(BandPoint::at(b.low));
            points.push_back(BandPoint::justAbove(b.high));
        }
        BandIndex<int> index;
        index.build(points, [&](const BandPoint &x) { return rule(bands, x); });
        for (int units = -1000; units <= 9000; units += 50) {
            for (int delta : {0, 1, -1}) {
                const Decimal x = Decimal::fromUnits(units + delta, 2);
                ASSERT_EQ(index.find(x), rule(bands, BandPoint::at(x)))
                    << "table " << table << ", amount " << x.toString().toStdString();
            }
        }
        EXPECT_EQ(index.find(Decimal(1000000)), rule(bands, BandPoint::at(Decimal(1000000))));
        EXPECT_EQ(index.find(Decimal(-1000000)), rule(bands, BandPoint::at(Decimal(-1000000))));
    }
}

TEST(BandIndex, PointsOfTheLine)
{
    const BandPoint at5 = BandPoint::at(Decimal(5));
    const BandPoint past5 = BandPoint::justAbove(Decimal(5));
    EXPECT_TRUE(at5.atMost(Decimal(5)));
    EXPECT_FALSE(past5.atMost(Decimal(5)));
    EXPECT_TRUE(past5.atLeast(Decimal(5)));
    EXPECT_FALSE(at5.above(Decimal(5)));
    EXPECT_TRUE(past5.above(Decimal(5)));
    EXPECT_TRUE(at5 < past5);
    EXPECT_TRUE(BandPoint::belowAll() < at5);
    EXPECT_FALSE(BandPoint::belowAll().atLeast(Decimal(-1000000)));
    EXPECT_TRUE(Decimal::fromString(u"5.0001") < BandPoint::justAbove(Decimal::fromString(u"5.0001")));
    EXPECT_FALSE(Decimal::fromString(u"5.0001") < past5);
}
