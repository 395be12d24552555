/*
 * Pins the Randomizer's sequence after reset and its next value for chosen seeds. It also checks
 * the standard random wrapper in three ways: its range, its repeatability from a seed, and that
 * batch fills continue the same stream as single draws.
 */
#include "engine/os/Randomizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/os/StandardRandom.h"

using pravik::os::Randomizer;

TEST(Randomizer, FirstValuesAndReset)
{
    const std::int32_t kFirst[] = {632802407, 1669591634, 1237959964};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // reset must restore Seed to 0x0f0f0f0f, so both rounds yield the same three values.
        Randomizer::reset();
        EXPECT_EQ(Randomizer::Seed, 0x0f0f0f0f);
        for (std::int32_t expected : kFirst)
            EXPECT_EQ(Randomizer::rand(), expected);
        Randomizer::rand();  // the second round must not depend on where the first stopped
    }
}

TEST(Randomizer, SeedEdges)
{
    const struct {
        std::int32_t seed, next;
    } kCases[] = {{0, 0}, {1, 40692}, {2147483398, 2147483399 - 40692}, {52774, 2147483399 - 3791}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.seed);
        Randomizer::Seed = c.seed;
        EXPECT_EQ(Randomizer::rand(), c.next);
    }
    // Puts the seed back so later tests see the reset sequence.
    Randomizer::reset();
}

TEST(StandardRandom, RangeAndRepeatableFromASeed)
{
    pravik::os::seedStandardRand(1234);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        const int v = pravik::os::standardRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
        first.push_back(v);
    }
    // This is only a spread check: at least 900 distinct values out of 1000 draws.
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 900u);
    pravik::os::seedStandardRand(1234);
    for (int v : first)
        ASSERT_EQ(pravik::os::standardRand(), v);

    // Draws taken several at a time continue the same sequence.
    pravik::os::seedStandardRand(1234);
    std::vector<int> filled(first.size(), -1);
    // Batch sizes cycle 1, 2, …, 9, 1, …, so the offsets run 0, 1, 3, 6, …; the last batch is
    // clipped by min to what is left.
    for (size_t at = 0, n = 1; at < filled.size(); at += n, n = n % 9 + 1)
        pravik::os::standardRandFill(filled.data() + at, int(std::min(n, filled.size() - at)));
    EXPECT_EQ(filled, first);
    // The draw after the fills must equal the 1001st single draw, so the fill leaves the state
    // exactly as 1000 single calls would.
    const int next = pravik::os::standardRand();  // and leave the state where the calls would
    pravik::os::seedStandardRand(1234);
    for (int i = 0; i < 1000; ++i)
        pravik::os::standardRand();
    EXPECT_EQ(pravik::os::standardRand(), next);
}
