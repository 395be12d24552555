// Level play on the sample data, headless: a ball inside the Gel crawls.

#include "tests/e2e/BossRuns.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr test::Rgb kBall{250, 246, 234};

// The Gel's level reached from the main menu; after its intro a ball is thrown up at it from
// beyond its box. Two shots a frame apart while the ball climbs towards it, two more once the
// ball is inside its body (the entry's sound 81, the mask struck): inside it keeps 30 % of its
// speed, so it covers well under a third of the way it covered outside.
TEST(LevelPlayHoles, ABallInsideTheGelCrawls)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    test::TempDir dir;
    ASSERT_EQ(test::prepareGelRun(dir.path(), root), "");
    constexpr int kAim = 1500;   // the intro is over by 1400
    std::map<int, std::string> lines;
    lines[900] = "test god on";
    lines[kAim] = "test aim enemy boss below far";
    for (const int at : {1, 2, 4, 5})
        lines[kAim + at] = "shot " + dir.file("at" + std::to_string(at) + ".png");
    lines[kAim + 40] = "exit";
    const std::string script = test::withHostPicture(test::toGelBoss() + test::scriptOf(lines), test::kGelOpens);
    const test::GameRun r = test::play(dir.path(), script);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const int entry = kAim + 4 + test::kHostPicture;
    EXPECT_EQ(test::countOf(test::events(r.trace), "sound 81", entry, entry + 1), 1) << r.trace;

    // The ball's centre below the mask (whose whites would pass for it), or none.
    const auto centre = [&](int at, int& x, int& y) {
        const test::Shot shot(test::readFile(dir.file("at" + std::to_string(at) + ".png")));
        if (!shot.valid())
            return false;
        const test::Region ball = shot.box({0, 400, 600, 400}, kBall, 12);
        x = ball.x + ball.w / 2, y = ball.y + ball.h / 2;
        return ball.w >= 6 && ball.w <= 16 && ball.h >= 6 && ball.h <= 16;
    };
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, x4 = 0, y4 = 0, x5 = 0, y5 = 0;
    ASSERT_TRUE(centre(1, x1, y1));
    ASSERT_TRUE(centre(2, x2, y2));
    ASSERT_TRUE(centre(4, x4, y4));
    ASSERT_TRUE(centre(5, x5, y5));
    const int outside = std::abs(x2 - x1) + std::abs(y2 - y1), inside = std::abs(x5 - x4) + std::abs(y5 - y4);
    EXPECT_GE(outside, 5) << "the ball climbing at its speed";
    EXPECT_LE(inside * 3, outside) << x1 << "," << y1 << " " << x2 << "," << y2 << " then " << x4 << "," << y4
                                   << " " << x5 << "," << y5;
}

}  // namespace
