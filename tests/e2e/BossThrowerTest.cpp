// The Thrower fought from the main menu on the sample data, headless: a save with locations 0 and
// 1 beaten and location 2 open up to its boss, the world map, two steps right, the location, the
// boss level 12 and its level start; then test lines: god mode, the intro let run, the ball
// thrown at the Thrower again and again (it throws its Kamikazes, aims and throws an attack
// brick, is hurt and at last beaten), and its star. Shots probe the pot whole and cracked.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/BossRuns.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using test::countOf;
using test::Event;
using test::events;
using test::inOrder;
using test::tap;

constexpr test::Rgb kInk{24, 26, 46};

const char* const kBoot = test::kBossBoot;
constexpr std::pair<int, int> kMapBrick{144, 666}, kRightArrow{437, 371}, kCentre{300, 371}, kBoss{528, 330};

class BossThrower : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        const std::string root = test::sampleDataRoot(&why);
        ASSERT_FALSE(root.empty()) << why;
        const std::string failed = test::prepareBossRun(dir.path(), root, 2);
        ASSERT_TRUE(failed.empty()) << failed;
    }
    std::string path(const char* name) const { return (dir.path() / name).string(); }

    test::TempDir dir;
};

TEST_F(BossThrower, FromTheMainMenuToItsStar)
{
    std::ostringstream s;
    s << kBoot << tap(420, kMapBrick) << tap(520, kRightArrow) << tap(570, kRightArrow) << tap(620, kCentre)
      << tap(720, kBoss);
    for (int frame = 760; frame < 1000; frame += 20)
        s << tap(frame, {300, 512});
    s << "1000 test god on\n";
    // The intro is over by 1530. Thrown from below the box, not inside it: one ball, bouncing
    // between the racket and the pot, a hit every second or so.
    std::map<int, std::string> lines;
    for (int frame = 1400; frame < 2500; frame += 25)
        lines[frame] = "test aim enemy boss below far";
    lines[1531] = "shot " + path("whole.png");    // before the first hit
    lines[1873] = "shot " + path("cracked.png");  // twelve hits of 15: 240 of 420 left, 57 %
    for (int frame = 2510; frame < 2800; frame += 30)
        lines[frame] = "test aim star";
    lines[3000] = "exit";
    for (const auto& [at, line] : lines)
        s << at << " " << line << "\n";
    // The frames above are those of the level opening its start panel at kOpens; its host's
    // picture opens there first and moves them kHostPicture frames on.
    constexpr int kOpens = 823;
    const test::GameRun r = test::play(dir.path(), test::withHostPicture(s.str(), kOpens));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = events(r.trace);
    EXPECT_FALSE(inOrder(all, {"level 9 2 38", "boss 11 21"}).empty()) << r.trace;
    const std::vector<int> at =
        inOrder(all, {"boss 11 2", "boss 11 21", "boss 11 3", "boss 11 22", "boss 11 24", "boss 11 23", "boss 11 25",
                      "boss 11 4", "boss 11 26", "boss 11 0", "test aim star", "end won…"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_LT(at.back(), 3000 + test::kHostPicture) << "won within 3000 frames";
    EXPECT_EQ(countOf(all, "boss 11 4", 0, at[8]), 28) << "28 hits of 15 beat it";

    // The pot's face is drawn in ink, and at 57 % so is its crack: more ink round the pot, the
    // playfield's dark purple aside.
    const test::Shot whole(test::readFile(path("whole.png"))), cracked(test::readFile(path("cracked.png")));
    ASSERT_TRUE(whole.valid() && cracked.valid());
    const test::Region field{150, 150, 300, 400};
    const int before = whole.count(field, kInk, 12), after = cracked.count(field, kInk, 12);
    EXPECT_GT(before, 40) << "the face";
    EXPECT_GT(after, before + 60) << before << " " << after;
}

}  // namespace
