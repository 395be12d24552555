// The shop's prices against what a player earns: the casual player's earnings over Green Hills
// (the playtest's money column) buy two or three first levels of the upgrades, not four, and no
// second level beside two first ones.

#include "tools/quendrax-data/Prices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

namespace prices = qdata::prices;

// Thousands of money the casual player earns over Green Hills' thirteen levels and its secrets,
// the least and the most its seeds came to.
constexpr int kGreenHillsLeast = 220, kGreenHillsMost = 280;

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

TEST(Prices, GreenHillsBuysTwoOrThreeFirstLevelsAndNoMore)
{
    EXPECT_LE(cheapest(0, 3), kGreenHillsLeast) << "three first levels out of reach after Green Hills";
    EXPECT_GT(cheapest(0, 4), kGreenHillsMost) << "a fourth first level within reach after Green Hills";
    EXPECT_GT(cheapest(1, 1) + cheapest(0, 2), kGreenHillsMost) << "a second level beside two first ones";
}

}  // namespace
