// The Gel fought from the main menu on the sample data, headless: a save with location 0 open up
// to its boss, the world map, the location, the boss level 12 and its level start; then test
// lines: god mode, the intro let run, blows from the left and the right until the mask is gone,
// the racket kept under the Gel so its aspirator tears the tentacles off, each gel ball's Anger
// knocked out, and the star. A shot probes the Gel with its left part cracked and its centre
// whole; later ones the goal star its win zone shows above the bricks, where the aim at the star
// puts the ball.

#include "tests/e2e/BossRuns.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using test::countOf;
using test::Event;
using test::events;
using test::inOrder;

constexpr test::Rgb kBone{236, 228, 204}, kInk{24, 26, 46}, kStarGold{251, 217, 89}, kBall{250, 246, 234};

class BossGel : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        const std::string root = test::sampleDataRoot(&why);
        ASSERT_FALSE(root.empty()) << why;
        const std::string failed = test::prepareGelRun(dir.path(), root);
        ASSERT_TRUE(failed.empty()) << failed;
    }
    std::string path(const char* name) const { return (dir.path() / name).string(); }

    test::TempDir dir;
};

TEST_F(BossGel, FromTheMainMenuToItsStar)
{
    std::map<int, std::string> lines;  // test lines by frame
    test::gelFight(lines);
    // Two blows resolved on the left part, none on the others; the ball just thrown at the right.
    lines[1602] = "shot " + path("cracked.png");
    // The last Anger dies some 60 frames before, up under the HUD's add-on slots; the Gel's star
    // is released where it was. A free ball the Anger aims keep throwing takes it some 35 frames
    // after this aim; before it, the star alone, then the ball put 40 px below it a frame later.
    constexpr int kAim = 5048;
    lines[kAim - 1] = "shot " + path("star.png");
    lines[kAim] = "test aim star";
    lines[kAim + 1] = "shot " + path("aimed.png");
    lines[kAim + 300] = "exit";
    const std::string script = test::withHostPicture(test::toGelBoss() + test::scriptOf(lines), test::kGelOpens);
    const test::GameRun r = test::play(dir.path(), script);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = events(r.trace);
    const std::vector<int> at =
        inOrder(all, {"level 9 0 12", "boss 4 2", "boss 4 21", "boss 4 3", "boss 4 37", "boss 4 4", "boss 4 30",
                      "boss 4 31", "boss 4 33", "boss 4 34", "boss 4 35", "boss 4 36", "enemy 0 killed", "end won…"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_LT(at.back(), 6000 + test::kHostPicture) << "won within 6000 frames of play";
    EXPECT_GE(at.back(), kAim + test::kHostPicture) << "no free ball took the star before the aim";
    EXPECT_GE(countOf(all, "enemy 0 killed", at[11]), 2) << "the last two Angers";
    EXPECT_EQ(countOf(all, "boss 4 35"), 5) << "five tentacles torn off";

    // The mask: bone-white parts side by side, the left one crossed by its cracks, the centre
    // whole; the right part, its mirror, has only its eye hole and the eye.
    const test::Shot shot(test::readFile(path("cracked.png")));
    ASSERT_TRUE(shot.valid());
    const test::Region mask = shot.box({0, 200, 600, 500}, kBone, 12);
    EXPECT_GT(mask.w, 100) << "three parts standing";
    EXPECT_LT(mask.w, 140);
    // Dark strokes in each part's upper half: the brows and pupils of both sides, and on the
    // left the cracks as well.
    const int third = mask.w / 3, half = mask.h / 2;
    const int left = shot.count({mask.x, mask.y, third, half}, kInk, 60);
    const int centre = shot.count({mask.x + third, mask.y, third, half}, kInk, 60);
    const int right = shot.count({mask.x + 2 * third, mask.y, third, half}, kInk, 60);
    EXPECT_GT(left, right * 5 / 4) << left << " " << right;
    EXPECT_LT(centre, right / 2) << "the centre whole: its ridge alone " << centre;

    // The goal star: none while the Gel lives; once it is gone the star stands above the bricks
    // where the last Anger was, its lower tips below the HUD's add-on slots that hide its middle,
    // and the ball aimed at the win zone's centre is found on it or just below it.
    const test::Region top{110, 95, 490, 66}, belowSlots{110, 133, 490, 28};
    EXPECT_EQ(shot.count(top, kStarGold, 30), 0) << "no star during the fight";
    const test::Shot won(test::readFile(path("star.png"))), aimed(test::readFile(path("aimed.png")));
    ASSERT_TRUE(won.valid());
    ASSERT_TRUE(aimed.valid());
    const test::Region star = won.box(top, kStarGold, 30);
    ASSERT_GT(star.w, 20) << "the star drawn";
    EXPECT_LT(star.w, 60);
    EXPECT_LT(star.h, 60);
    EXPECT_GT(won.count(star, kStarGold, 30), star.w * star.h / 4) << "a filled star";
    // Its two lower tips, side by side around its centre.
    const test::Region tips = won.box(belowSlots, kStarGold, 30);
    ASSERT_GT(tips.w, 12) << "the lower tips";
    EXPECT_LT(tips.w, 40);
    const test::Region ball = aimed.box({tips.x - 30, 97, tips.w + 60, 80}, kBall, 12);
    ASSERT_GT(ball.w, 4) << "the aimed ball";
    const int dx = (ball.x + ball.w / 2) - (tips.x + tips.w / 2), dy = (ball.y + ball.h / 2) - (tips.y + tips.h);
    // Aimed at the zone's centre from below, it is there (some 16 px above the tips) or on its
    // way up to it (the scene's light specks behind may widen the ball's box by a pixel).
    EXPECT_LE(std::abs(dx), 5);
    EXPECT_GE(dy, -20);
    EXPECT_LT(dy, 30);
    EXPECT_LE(at.back(), kAim + 2 + test::kHostPicture) << "the aimed ball takes the star";
}

}  // namespace
