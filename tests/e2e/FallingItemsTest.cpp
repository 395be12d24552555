// Falling items played headless from the main menu, as LevelPlayTest enters a level: the
// builder's data with a pool of one-brick pieces in column 12, each brick carrying an item
// (enlarge 4, laser 9, shield 10, blink 12, money 8 by row), the racket under the column and
// the ball served straight up. The broken bricks drop their items onto the racket: each catch
// is traced with its pick-up sound in the same frame.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/LevelText.h"
#include "tools/formats/PackFolderWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const char* kBoot = "205 touch 1 300 512\n206 release 1 300 512\n260 touch 1 300 512\n261 release 1 300 512\n";
constexpr int kItems[5] = {4, 9, 10, 12, 8};

int itemOfRow(int row) { return kItems[row % 5]; }

void prepare(const fs::path& dir)
{
    std::string text = test::brickColumnLevel();
    // The random level takes its rows from the pool's pieces: every row that may hold a brick
    // gets an item record (the record's field 7 is the id less one); empty cells take none.
    for (int row = 1; row < 24; ++row)
        text += "rec 20 x=300 y=" + std::to_string(row * 24 + 12) + " f7=" + std::to_string(itemOfRow(row) - 1) +
                " f9=1 f11=0 f13=0\n";
    test::prepareLevelRun(dir, 130, text, kBoot);
}

// To the level: the extras brick, the game modes, the open first mode, taps through the loading
// and the level start, and the serve. The serve waits for the camera to settle over the ball, and
// taps over the racket's column, so that the tap leaves the racket where it stands.
std::string toLevel()
{
    const int serve = test::kArcadePlay + 98;
    std::ostringstream s;
    s << kBoot << test::kToArcadeLevel << test::throughLevelStart(test::kArcadeLoadingTap) << serve
      << " touch 1 300 512\n" << serve + 1 << " release 1 300 512\n";
    return s.str();
}

TEST(E2EFallingItems, BrokenBricksDropItemsThatTheRacketCatchesWithTheirSounds)
{
    test::TempDir dir;
    prepare(dir.path());
    if (HasFatalFailure())
        return;
    const test::GameRun r = test::play(dir.path(), toLevel() + std::to_string(test::kArcadePlay + 1998) + " exit\n");
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::map<int, int> kSound = {{4, 157}, {9, 151}, {10, 159}, {12, 172}, {8, 155}};
    std::map<int, std::vector<int>> soundsOfFrame;
    std::vector<std::pair<int, int>> caught;   // frame, id
    std::istringstream lines(r.trace);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, std::regex(R"((\d+) sound (\d+))"))) {
            soundsOfFrame[std::stoi(m[1])].push_back(std::stoi(m[2]));
        } else if (std::regex_match(line, m, std::regex(R"((\d+) item (\d+))"))) {
            caught.push_back({std::stoi(m[1]), std::stoi(m[2])});
        }
    }
    ASSERT_GE(caught.size(), 3u) << r.trace;
    for (const auto& [frame, id] : caught) {
        ASSERT_TRUE(kSound.count(id)) << "item " << id << "\n" << r.trace;
        const std::vector<int>& s = soundsOfFrame[frame];
        EXPECT_NE(std::find(s.begin(), s.end(), kSound.at(id)), s.end()) << "item " << id << " at " << frame;
    }
    EXPECT_EQ(r.trace.find("ball lost"), std::string::npos) << r.trace;
}

}  // namespace
