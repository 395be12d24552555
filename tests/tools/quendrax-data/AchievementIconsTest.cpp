// The achievements' icons say what each is without a word of any language: what the builder
// draws under a pictogram is a count in digits (or a mark read alike everywhere), and no two
// icons are alike without a letter (the burnt and the frozen bricks, the two enemies and the
// three sums of money once differed by an initial alone).

#include "AchievementArt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AchievementIcons, CarryNoLetter)
{
    for (int a = 0; a < 30; ++a) {
        SCOPED_TRACE(a);
        const qdata::AchievementLook& look = qdata::kAchievementLooks[a];
        for (const char* p = look.count; *p; ++p)
            EXPECT_TRUE((*p >= '0' && *p <= '9') || *p == '!' || *p == '?') << "'" << *p << "' under the pictogram";
        EXPECT_FALSE(look.count[0] && look.pips) << "a count and pips in one place";
    }
}

// Steps of one pictogram are told apart by their counts or pips, never by an initial: no two
// icons are drawn from the same description.
TEST(AchievementIcons, NoTwoAreDrawnAlike)
{
    auto same = [](const qdata::AchievementLook& a, const qdata::AchievementLook& b) {
        return a.emblem == b.emblem && (a.emblem != qdata::Emblem::Icon || a.icon == b.icon) &&
               std::string(a.count) == b.count && a.pips == b.pips;
    };
    for (int a = 0; a < 30; ++a)
        for (int b = a + 1; b < 30; ++b)
            EXPECT_FALSE(same(qdata::kAchievementLooks[a], qdata::kAchievementLooks[b])) << a << " and " << b;
}

}  // namespace
