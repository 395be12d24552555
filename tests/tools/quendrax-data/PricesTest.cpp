// The shop's prices against what a player earns (the casual player's money column over Green
// Hills, the least and the most of its seeds): a first upgrade within reach after the first three
// levels, a first level every two levels or so through the location, the rest left for the next
// locations, and no second level beside three first ones in the first location.

#include "tools/quendrax-data/Prices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

namespace prices = qdata::prices;

// Thousands of money the casual player earns: Green Hills' first three levels (the least of its
// seeds), and its thirteen levels (the least and the most).
constexpr int kFirstThreeLeast = 59;
constexpr int kGreenHillsLeast = 224, kGreenHillsMost = 260;

std::vector<int> sortedPrices(int level)
{
    std::vector<int> p;
    for (int u = 0; u < prices::kUpgrades; ++u)
        p.push_back(prices::Upgrade(u, level));
    std::sort(p.begin(), p.end());
    return p;
}

int cheapest(int level, int count)
{
    const std::vector<int> p = sortedPrices(level);
    return std::accumulate(p.begin(), p.begin() + count, 0);
}

TEST(Prices, AFirstUpgradeSoonAndAnotherEveryTwoLevelsThroughGreenHills)
{
    EXPECT_LE(cheapest(0, 1), kFirstThreeLeast) << "nothing to buy after Green Hills' third level";
    EXPECT_LE(cheapest(0, 6), kGreenHillsLeast) << "fewer than one first level every two levels";
    EXPECT_GT(cheapest(0, 9), kGreenHillsMost) << "the first levels all bought in the first location";
    EXPECT_GT(cheapest(1, 1) + cheapest(0, 3), kGreenHillsMost) << "a second level beside three first ones";
    EXPECT_GT(cheapest(2, 1), cheapest(1, 2)) << "a third level as cheap as two second levels";
}

}  // namespace
