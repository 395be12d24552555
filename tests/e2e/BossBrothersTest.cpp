// The Gel brothers fought from the main menu on the sample data, headless: a save with locations
// 0-4 done and location 5 open up to its boss, the world map, the location, the boss level and
// its level start; then test lines: god mode, the intro let run, blows on the joined Gel until it
// splits, a ball thrown at a brother waiting to pair, caught, and the ray laid, then blows on each brother until they fly
// back, blows on the re-formed Gel until it dies, and the star. Shots probe a free brother's
// tail and the ray between the brothers.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/BossRuns.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using test::Event;
using test::events;
using test::inOrder;
using test::tap;

constexpr test::Rgb kAttacking{250, 210, 60}, kRayPink{255, 130, 165}, kWhite{255, 255, 255}, kTailBlue{82, 74, 156},
    kGelGreen{65, 155, 72};
// The field between the top racket and the bottom one, where the brothers fight.
constexpr test::Region kField{0, 150, 600, 620};

const char* const kBoot = test::kBossBoot;
constexpr std::pair<int, int> kMapBrick{144, 666}, kRightArrow{437, 371}, kCentre{300, 371}, kBoss{528, 330};

class BossBrothers : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        const std::string root = test::sampleDataRoot(&why);
        ASSERT_FALSE(root.empty()) << why;
        const std::string failed = test::prepareBossRun(dir.path(), root, 5);
        ASSERT_TRUE(failed.empty()) << failed;
    }
    std::string path(const char* name) const { return (dir.path() / name).string(); }

    test::TempDir dir;
};

// From the main menu to the boss level's play, taps through the loading and the level start.
std::string toBoss()
{
    std::ostringstream s;
    s << kBoot << tap(420, kMapBrick);
    for (int location = 0; location < 5; ++location)
        s << tap(520 + 50 * location, kRightArrow);
    s << tap(800, kCentre) << tap(900, kBoss);
    for (int frame = 940; frame < 1180; frame += 20)
        s << tap(frame, {300, 512});
    return s.str();
}

// Frames taken from a first run's trace: the intro is over by 2300, the joined Gel splits at
// 4400 under the last of the throws at it (some are lost with a ball that falls and is served
// again), the brothers wait to pair from 5693, the ray's one frame is 5787, the re-formed Gel
// dies at 7501.
TEST_F(BossBrothers, FromTheMainMenuToTheirStar)
{
    std::map<int, std::string> lines;  // test lines by frame
    lines[1200] = "test god on";
    int frame = 2300;
    for (int k = 0; k < 22; ++k, frame += 100)
        lines[frame] = "test aim enemy boss below";
    lines[5160] = "shot " + path("tail.png");  // the brothers free, each trailing its tail
    lines[5710] = "test aim enemy 1 left";     // both wait to pair: the ball is caught, the ray laid
    lines[5787] = "shot " + path("ray.png");   // the ray's one frame: it kills the racket
    frame = 5880;
    for (int k = 0; k < 16; ++k, frame += 80)
        lines[frame] = "test aim enemy " + std::to_string(1 + k % 2) + (k % 4 < 2 ? " left" : " right");
    for (int k = 0; k < 8; ++k, frame += 80)
        lines[frame] = "test aim enemy boss below";
    for (int k = 0; k < 10; ++k, frame += 30)
        lines[frame] = "test aim star";
    lines[frame + 300] = "exit";
    std::ostringstream s;
    s << toBoss();
    for (const auto& [at, line] : lines)
        s << at << " " << line << "\n";
    // The frames above are those of the level opening its start panel at kOpens; its host's
    // picture opens there first and moves them kHostPicture frames on.
    constexpr int kOpens = 963;
    const test::GameRun r = test::play(dir.path(), test::withHostPicture(s.str(), kOpens));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = events(r.trace);
    // The joined form's intro begins as its level is reported, in the same frame.
    const std::vector<int> level = inOrder(all, {"state 21 3", "level 9 5 77"});
    ASSERT_FALSE(level.empty()) << r.trace;
    const std::vector<int> joined =
        inOrder(all,
                {"boss 6 21", "boss 6 22", "boss 6 23", "boss 6 24", "boss 6 25", "boss 6 26", "boss 6 27", "boss 6 28",
                 "boss 6 3", "boss 6 31", "boss 6 32", "boss 6 33", "boss 6 34", "boss 6 35"},
                level[0]);
    ASSERT_FALSE(joined.empty()) << r.trace;
    // The brothers appear at the split, attack, are stunned and fly back at 90.
    for (const char* kind : {"7", "8"}) {
        std::vector<std::string> wanted;
        for (const char* phase : {"25", "3", "21", "22", "23", "24", "4", "5", "27", "28"})
            wanted.push_back(std::string("boss ") + kind + " " + phase);
        EXPECT_FALSE(inOrder(all, wanted, joined.back()).empty()) << kind << "\n" << r.trace;
    }
    // The ray: the line texture's pink and white from Mr Bonus (yellow while attacking) to the
    // other brother, whose caught ball covers him; its zigzag never strays far from the straight
    // line between them. The city's windows share the ray's pink, so its ends are found by the
    // white of its core and of the caught ball, which the city does not have.
    const test::Shot shot(test::readFile(path("ray.png")));
    ASSERT_TRUE(shot.valid());
    const test::Region bonus = shot.box(kField, kAttacking, 40);
    ASSERT_GT(bonus.w, 20) << "Mr Bonus attacking";
    const test::Region ray = shot.box(kField, kWhite, 10);
    ASSERT_GT(ray.h, 200) << "the ray reaches the other brother";
    const int bx = bonus.x + bonus.w / 2, by = bonus.y + bonus.h / 2;
    const int my = by > ray.y + ray.h / 2 ? ray.y : ray.y + ray.h - 1;  // the end away from Mr Bonus
    const test::Region far = shot.box({0, my, 600, 1}, kWhite, 10);
    const int mx = far.x + far.w / 2;
    // The rows between the two: Mr Bonus and the caught ball at the far end are drawn over the ray.
    constexpr int kBall = 24;
    int rows = 0, lit = 0;
    for (int y = std::min(my, by); y < std::max(my, by); y += 4) {
        if ((y >= bonus.y && y < bonus.y + bonus.h) || std::abs(y - my) < kBall)
            continue;
        ++rows;
        const test::Region near{bx + (mx - bx) * (y - by) / (my - by) - 25, y, 50, 1};
        lit += shot.count(near, kRayPink, 50) + shot.count(near, kWhite, 10) > 0;
    }
    EXPECT_GT(lit, rows * 9 / 10) << lit << " of " << rows;

    // Each free brother trails its blue tail; while the brothers pair for the ray they have none.
    // The blue is counted around the brothers alone, clear of the city's lights: in the tail's
    // shot each is found by its green body, one in each half of the field, and in the ray's shot
    // Mr Bonus and the other brother stand at the ray's two ends.
    const test::Shot free(test::readFile(path("tail.png")));
    ASSERT_TRUE(free.valid());
    const auto around = [](int x, int y) {
        const int x0 = std::max(0, x - 50), y0 = std::max(0, y - 50);
        return test::Region{x0, y0, std::min(600, x + 50) - x0, std::min(1024, y + 50) - y0};
    };
    int tails = 0;
    for (int half : {0, 300}) {
        const test::Region body = free.box({half, kField.y, 300, kField.h}, kGelGreen, 40);
        ASSERT_TRUE(body.w > 25 && body.w < 60 && body.h > 25 && body.h < 60) << "a brother in the half from " << half;
        const int tail = free.count(around(body.x + body.w / 2, body.y + body.h / 2), kTailBlue, 35);
        EXPECT_GE(tail, 8) << "the tail of the brother in the half from " << half;
        tails += tail;
    }
    const int paired = shot.count(around(bx, by), kTailBlue, 35) + shot.count(around(mx, my), kTailBlue, 35);
    EXPECT_GT(tails, 4 * paired + 10) << tails << " against " << paired;

    // The Gel re-forms as the second brother to fly back arrives, whichever that is. The frame's
    // death traces phase 6 before 40 in the same frame: the lines are read in order.
    const char* const second = inOrder(all, {"boss 7 29"}, joined.back()).empty() ? "boss 8 29" : "boss 7 29";
    const std::vector<int> end = inOrder(all,
                                         {second, "boss 6 36", "boss 6 37", "boss 6 28", "boss 6 3", "boss 6 5",
                                          "boss 6 40", "boss 6 6", "boss 6 0", "end won…"},
                                         joined.back());
    ASSERT_FALSE(end.empty()) << r.trace;
    EXPECT_LT(end.back(), 8000 + test::kHostPicture) << "won within 8000 frames";
}

}  // namespace
