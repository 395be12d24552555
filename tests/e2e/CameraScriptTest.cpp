// A story level built around the camera, the event script, triggers, a key hole and a dead zone,
// played headless from the main menu: a channel 5 cells wide between metal walls, 32 rows, a
// size-4 racket at the bottom, a camera limit over the level and a two-node camera path with a
// text as its intro. The first ball passes the closed key hole, sets off positional trigger 7
// (event 1 opens key hole 9) and is lost in dead zone 4; the second is held in the key hole
// (event 2), which after a second turns the dead zone off and lets the ball go up into the win
// zone. A shot while it is held finds the key hole's ring round the ball.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A frame while the key hole holds the second ball (runs repeat frame for frame).
constexpr int kHeld = 1250;

using test::kBoot;

std::string levelText()
{
    std::string text = "size 7 32\nlegend M 54\nmap\nMMMMMMM\n";
    for (int row = 1; row < 32; ++row)
        text += "M.....M\n";
    text +=
        "rec 35 id=1 x=84 y=740 f9=0 f11=1 f13=4 f15=0 f17=1 f19=1\n"
        "rec 36 id=0 x=0 y=0 f7=168 f9=768 f11=1 f13=0 f15=0 f17=168 f19=768\n"
        "rec 41 x=84 y=100 f7=3000 f9=0 f11=1 f13=812\n"
        "rec 41 x=84 y=700 f7=300 f9=500 f11=0 f13=-1\n"
        "rec 40 id=1 x=24 y=24 f7=120 f9=48 f11=1\n"
        "rec 39 id=4 x=24 y=96 f7=120 f9=48 f11=0 f13=1\n"
        "rec 80 id=7 x=24 y=200 f7=1 f9=1 f11=120 f13=48 f15=1 f17=1\n"
        "rec 85 id=9 x=84 y=400 f7=0 f9=0 f11=2\n"
        "rec 100 id=1\n"
        "rec 106 p=1,9\n"
        "rec 100 id=2\n"
        "rec 111 p=1000\n"
        "rec 112 p=0,4\n"
        "rec 121 p=9\n";
    return text;
}

// The sample data with location 0's first level replaced, and a save of an earlier run with
// its pop-ups off.
void prepare(const fs::path& dir) { test::prepareLevelRun(dir, 2, levelText(), kBoot); }

// Frame and words of each trace line but the pointer ones.
std::vector<std::pair<int, std::string>> events(const std::string& trace)
{
    std::vector<std::pair<int, std::string>> out;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        if (space == std::string::npos || line.find(" pointer ") != std::string::npos)
            continue;
        out.push_back({std::stoi(line.substr(0, space)), line.substr(space + 1)});
    }
    return out;
}

TEST(E2ECameraScript, TheKeyHoleHoldsTheSecondBallAndTheScriptLetsItWin)
{
    test::TempDir dir;
    prepare(dir.path());
    if (HasFatalFailure())
        return;
    std::ostringstream s;
    // The world-map brick, the map's centre location, its first level, taps through the
    // loading's last step and the level start, key 8 in the intro (the band at the top of the screen), a serve,
    // and the serve of the next life's ball.
    s << kBoot << "420 touch 1 144 666\n421 release 1 144 666\n520 touch 1 300 371\n521 release 1 300 371\n"
      << "620 touch 1 78 800\n621 release 1 78 800\n";
    for (int frame = 700; frame < 780; frame += 20)  // the loading's last step and the level start
        s << frame << " touch 1 300 512\n" << frame + 1 << " release 1 300 512\n";
    s << "860 touch 1 300 50\n861 release 1 300 50\n";  // the top band: key 8
    s << "900 touch 1 300 512\n901 release 1 300 512\n";
    s << "1160 touch 1 300 512\n1161 release 1 300 512\n";
    s << "1180 touch 1 300 512\n1181 release 1 300 512\n";
    s << kHeld << " shot " << dir.file("held.png") << "\n";
    s << "1560 exit\n";  // before the tally loads the next level
    // The frames above are those of the level opening its start panel at kOpens; the host's
    // picture opens there first and moves them kHostPicture frames on.
    constexpr int kOpens = 703;
    const test::GameRun r = test::play(dir.path(), test::withHostPicture(s.str(), kOpens));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const auto e = events(r.trace);
    const std::regex wanted(
        R"(sound (69|100|101|103)|camera -?\d+|event \d+ (start|end)|ball lost \d+|life \d+|end won \d+|level 9 0 0)");
    std::vector<std::string> got;
    std::map<std::string, int> frameOf;
    // From the level's load on: choosing the level sets the location's lives before it.
    bool loaded = false;
    for (const auto& [frame, words] : e)
        if ((loaded = loaded || words == "level 9 0 0") && std::regex_match(words, wanted)) {
            got.push_back(words);
            frameOf.emplace(words, frame);
        }
    // The first sound 69 is the host's picture closing.
    const std::vector<std::string> expected = {"level 9 0 0",   "life 3",        "sound 69",  "sound 69",    "camera 0",
                                               "event 1 start", "event 1 end",   "sound 103", "ball lost 0", "life 2",
                                               "sound 100",     "event 2 start", "sound 101", "event 2 end"};
    ASSERT_GE(got.size(), expected.size()) << r.trace;
    std::vector<std::string> head(got.begin(), got.begin() + long(expected.size()));
    EXPECT_EQ(head, expected) << r.trace;
    EXPECT_EQ(frameOf["event 1 start"], frameOf["event 1 end"]);
    EXPECT_EQ(frameOf["event 2 end"] - frameOf["event 2 start"], 62);
    EXPECT_EQ(frameOf["sound 101"], frameOf["event 2 end"]);
    EXPECT_TRUE(std::regex_match(got.back(), std::regex(R"(end won \d+)"))) << r.trace;
    ASSERT_LT(frameOf["event 2 start"], kHeld + test::kHostPicture);
    ASSERT_GT(frameOf["event 2 end"], kHeld + test::kHostPicture);

    // While held, the key hole's ring (sprite 68) stands round the ball: the key hole at (84, 400)
    // in the level is drawn at (106, 577), the narrow level sitting 22 px in and 177 px down.
    const test::Shot held(test::readFile(dir.file("held.png")));
    ASSERT_TRUE(held.valid());
    const test::Rgb ring = {255, 255, 130};
    EXPECT_GT(held.count({82, 553, 48, 48}, ring), 60) << "the ring round the held ball";
    EXPECT_GT(held.count({96, 567, 20, 20}, {250, 246, 234}, 30), 40) << "the ball inside it";
    EXPECT_EQ(held.count({46, 300, 120, 200}, ring), 0) << "no ring away from the key hole";
}

}  // namespace
