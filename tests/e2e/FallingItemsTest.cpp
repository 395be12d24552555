// Falling items played headless from the main menu, as LevelPlayTest enters a level: the
// builder's data with a pool of one-brick pieces in column 12, each brick carrying an item
// (enlarge 4, laser 9, shield 10, blink 12, money 8 by row), the racket under the column and
// the ball served straight up. The broken bricks drop their items onto the racket: each catch
// is traced with its pick-up sound in the same frame. On the story level, reached through the
// world map, a channel of bricks drops each item and the first gift once: the shooter fires,
// the blink alternates its sounds, and shots show the shield bar, the enlarged racket, the
// shooter's guns and the blink's outline.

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
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using test::kBoot;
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
      << " touch 1 300 512\n"
      << serve + 1 << " release 1 300 512\n";
    return s.str();
}

TEST(E2EFallingItems, BrokenBricksDropItemsThatTheRacketCatchesWithTheirSounds)
{
    test::TempDir dir;
    prepare(dir.path());
    if (HasFatalFailure())
        return;
    // Only the trace is read: undrawn.
    const test::GameRun r =
        test::play(dir.path(), toLevel() + std::to_string(test::kArcadePlay + 1998) + " exit\n", "QUENDRAX_DRAW=off");
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::map<int, int> kSound = {{4, 157}, {9, 151}, {10, 159}, {12, 172}, {8, 155}};
    std::map<int, std::vector<int>> soundsOfFrame;
    std::vector<std::pair<int, int>> caught;  // frame, id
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

// Location 0's first level: 30 rows with a camera limit over them, a channel five cells wide
// between metal walls, a racket of size 4 spanning it, three rows of bricks in it carrying items 4, 9, 10, 12 and 8 and the first gift (item
// 52), falling straight down onto a racket that spans the channel.
std::string channelLevel()
{
    std::string text = "size 25 30\nlegend M 54\nlegend P 0\nmap\n";
    for (int row = 0; row < 30; ++row)
        text +=
            std::string(9, '.') + "M" + (row >= 19 && row <= 21 ? "PPPPP" : ".....") + "M" + std::string(9, '.') + "\n";
    text +=
        "rec 35 id=1 x=300 y=650 f9=0 f11=1 f13=4 f17=1 f19=1\n"
        "rec 36 id=0 x=0 y=0 f7=600 f9=720 f11=1 f13=0 f15=0 f17=600 f19=720\n";
    // Cells (column, row) and their items: record 20's field 7 is the id less one.
    const int items[5][3] = {{12, 21, 4}, {10, 21, 10}, {12, 20, 9}, {11, 20, 8}, {12, 19, 12}};
    for (const auto& [c, r, id] : items)
        text += "rec 20 x=" + std::to_string(24 * c + 12) + " y=" + std::to_string(24 * r + 12) +
                " f7=" + std::to_string(id - 1) + " f9=1 f11=0 f13=0\n";
    return text + "rec 21 x=348 y=516 f7=1 f9=1\n";
}

TEST(E2EFallingItems, OnTheStoryLevelEachItemAndTheGiftIsCaughtWithItsSound)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 2, channelLevel(), kBoot);
    if (HasFatalFailure())
        return;
    // The first gift not yet won, so that the level holds it.
    const std::string savePath = (dir.path() / "data/wzt5.sav").string();
    std::string save = test::readFile(savePath);
    save[save_offset::kGifts] = 0;

    SealSaveRecord(reinterpret_cast<unsigned char*>(save.data()));
    std::ofstream(savePath, std::ios::binary) << save;
    constexpr int kPlay = test::kStoryPlay;
    std::ostringstream s;
    s << kBoot << test::kToStoryLevel << test::throughLevelStart(test::kStoryLoadingTap) << kPlay + 18
      << " touch 1 300 512\n"
      << kPlay + 19 << " release 1 300 512\n";
    // Shots at frames taken from a first run (runs repeat): before and after the shield (item 10,
    // caught 104 frames into play), the enlarge (item 4, at 145), in the blink (item 12, at
    // 601; its frames 12-51 show the outline) and in the shooter's 20 s (item 9, at 339).
    const int kShots[] = {kPlay + 98, kPlay + 108, kPlay + 138, kPlay + 150, kPlay + 598, kPlay + 628, kPlay + 450};
    for (int f : std::set<int>(std::begin(kShots), std::end(kShots)))
        s << f << " shot " << dir.file("s" + std::to_string(f) + ".png") << "\n";
    s << kPlay + 1518 << " exit\n";
    const test::GameRun r = test::play(dir.path(), s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.trace.find(" level 9 0 0\n"), std::string::npos) << r.trace;
    std::map<int, std::vector<int>> soundsOfFrame;
    std::map<int, int> caughtAt;  // id, frame
    std::istringstream lines(r.trace);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, std::regex(R"((\d+) sound (\d+))"))) {
            soundsOfFrame[std::stoi(m[1])].push_back(std::stoi(m[2]));
        } else if (std::regex_match(line, m, std::regex(R"((\d+) item (\d+))"))) {
            EXPECT_EQ(caughtAt.count(std::stoi(m[2])), 0u) << "item " << m[2] << " caught twice";
            caughtAt[std::stoi(m[2])] = std::stoi(m[1]);
        }
    }
    // Each item and the gift once, in the frame of its pick-up sound.
    const std::map<int, int> kSound = {{4, 157}, {9, 151}, {10, 159}, {12, 172}, {8, 155}, {52, 123}};
    ASSERT_EQ(caughtAt.size(), kSound.size()) << r.trace;
    for (const auto& [id, frame] : caughtAt) {
        ASSERT_TRUE(kSound.count(id)) << "item " << id << "\n" << r.trace;
        const std::vector<int>& at = soundsOfFrame[frame];
        EXPECT_NE(std::find(at.begin(), at.end(), kSound.at(id)), at.end()) << "item " << id << " at " << frame;
    }
    auto soundsFrom = [&](int sound, int from) {
        std::vector<int> frames;
        for (const auto& [frame, list] : soundsOfFrame)
            if (frame >= from && std::find(list.begin(), list.end(), sound) != list.end())
                frames.push_back(frame);
        return frames;
    };
    // The shooter fires as soon as it is caught, and goes on.
    const std::vector<int> shots = soundsFrom(133, caughtAt[9]);
    ASSERT_GE(shots.size(), 3u) << r.trace;
    EXPECT_LE(shots[0] - caughtAt[9], 2);
    // Blinking: the outline's sound, and the racket's back 52 frames later.
    const std::vector<int> out = soundsFrom(169, caughtAt[12]), back = soundsFrom(170, caughtAt[12]);
    ASSERT_FALSE(out.empty() || back.empty()) << r.trace;
    EXPECT_EQ(back[0] - out[0], 52) << r.trace;

    // The shots, valid only where the catches fall between them as in the first run.
    ASSERT_TRUE(caughtAt[10] > kShots[0] && caughtAt[10] <= kShots[1]) << "the shield at " << caughtAt[10];
    ASSERT_TRUE(caughtAt[4] > kShots[2] && caughtAt[4] <= kShots[3]) << "the enlarge at " << caughtAt[4];
    ASSERT_TRUE(caughtAt[12] + 12 <= kShots[5] && caughtAt[12] + 51 > kShots[5]) << "the blink at " << caughtAt[12];
    ASSERT_TRUE(caughtAt[9] < kShots[6] && caughtAt[9] + 1250 > kShots[6]) << "the shooter at " << caughtAt[9];
    std::vector<test::Shot> shot;
    for (int f : kShots) {
        shot.emplace_back(test::readFile(dir.file("s" + std::to_string(f) + ".png")));
        ASSERT_TRUE(shot.back().valid()) << f;
    }
    // The shield: a 3-px bar in (208, 216, 2) across the channel under the racket.
    const test::Region under{0, 880, 600, 30}, racket{0, 850, 600, 45};
    const test::Rgb shieldColour{208, 216, 2}, racketColour{79, 192, 211};
    EXPECT_EQ(shot[0].count(under, shieldColour, 30), 0);
    const test::Region bar = shot[1].box(under, shieldColour, 30);
    EXPECT_EQ(bar.h, 3);
    EXPECT_GT(bar.w, 120);
    // The enlarge: the racket's face from frame 4's 121.5 px to frame 5's 129.
    EXPECT_EQ(shot[2].box(racket, racketColour, 30).w, 122);
    EXPECT_EQ(shot[3].box(racket, racketColour, 30).w, 129);
    // The shooter: the save bought no upgrade, so the catch gives level L = 1, and L + 1 guns
    // stand on the face R / L apart, R the shooter range (the face less 10 px). Their dark
    // muzzles are the only pixels of that colour in the channel round the racket.
    auto guns = [&](const test::Shot& at) {
        std::vector<int> columns;
        for (int x = 200; x < 400; ++x)
            if (at.count({x, 850, 1, 30}, {24, 26, 46}, 12) > 0)
                columns.push_back(x);
        std::vector<std::pair<int, int>> runs;  // first column, width
        for (int x : columns)
            if (!runs.empty() && runs.back().first + runs.back().second == x)
                ++runs.back().second;
            else
                runs.push_back({x, 1});
        return runs;
    };
    EXPECT_TRUE(guns(shot[2]).empty());
    constexpr int kLevel = 1, kRange = 129 - 10;
    const std::vector<std::pair<int, int>> gun = guns(shot[6]);
    ASSERT_EQ(gun.size(), size_t(kLevel + 1));
    for (size_t i = 0; i < gun.size(); ++i) {
        EXPECT_EQ(gun[i].second, 4) << "gun " << i;
        if (i > 0) {
            EXPECT_EQ(gun[i].first - gun[i - 1].first, kRange / kLevel) << "gun " << i;
        }
    }
    // The blink: the outline's pale body, not the racket's face (the catch's effect, from the
    // effect library the level's loading preloads, may still cover some of it).
    const test::Rgb outline{203, 208, 215};
    EXPECT_GT(shot[4].count(racket, racketColour, 30), 500);
    EXPECT_LT(shot[4].count(racket, outline, 10), 200);
    EXPECT_LT(shot[5].count(racket, racketColour, 30), 200);
    EXPECT_GT(shot[5].count(racket, outline, 10), 225);
}
