// The world map, the level selection and the hubs on the sample data, headless: from the main
// menu by taps to location 0's first level; drags, arrows and locks; every hub and its back; the
// shots probed with the builder's palette where the screens draw.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tests/support/BootTaps.h"
#include "tests/support/SampleApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using test::countOf;
using test::drag;
using test::Event;
using test::events;
using test::inOrder;
using test::Region;
using test::Rgb;
using test::Shot;
using test::tap;

constexpr Rgb kYellow{250, 210, 60};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGreen{80, 190, 90};
constexpr Rgb kCyan{60, 200, 220};

using test::kBoot;

// Points of the screens (window pixels).
constexpr std::pair<int, int> kMapBrick{144, 666}, kExtrasBrick{450, 648}, kInfoIcon{56, 968}, kOptionsIcon{158, 968},
    kBack{540, 960}, kCentre{300, 371}, kRightArrow{437, 371}, kLevel0{78, 800}, kLevel1{198, 740},
    kThirdBrick{460, 830}, kShare{57, 968};

class WorldMapRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(test::copySampleApp(dir.path())); }
    test::GameRun play(const std::string& script) { return test::play(dir.path(), script); }
    std::string shot(const char* name) const { return (dir.path() / name).string(); }

    test::TempDir dir;
};

TEST_F(WorldMapRun, FromTheMainMenuToLocation0sFirstLevel)
{
    std::ostringstream s;
    s << kBoot << tap(420, kMapBrick) << "500 shot " << shot("map.png") << "\n"
      << tap(520, kCentre) << "610 shot " << shot("levels.png") << "\n"
      << tap(620, kLevel0) << tap(690, {190, 636});   // yes to the tutorial pop-ups
    for (int frame = 760; frame < 1000; frame += 20)  // the loading, the host picture, the level start
        s << tap(frame, {300, 512});
    s << "1000 exit\n";
    const test::GameRun r = play(s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = events(r.trace);
    // A fresh save asks about the tutorial pop-ups first; the level opens with its host's picture,
    // then its start panel.
    const std::vector<int> at =
        inOrder(all, {"sound 56", "state 26 20", "sound 56", "state 20 21", "sound 56", "state 21 31", "state 31 3",
                      "load 2 \xE2\x80\xA6", "level 9 0 0", "state 3 13", "state 13 15", "state 15 12"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_GE(at[3] - at[2], 30) << "the map blinks its choice for 30 frames";

    const Shot map(test::readFile(shot("map.png")));
    ASSERT_TRUE(map.valid());
    EXPECT_GT(map.count({180, 45, 240, 50}, kWhite, 20), 300) << "the title";
    EXPECT_GT(map.count({200, 292, 200, 6}, kYellow), 400) << "the centre item's frame (module 37)";
    EXPECT_GT(map.count({522, 354, 30, 34}, kYellow, 60), 40) << "the lock of location 2 on its card";
    int marks = 0;
    for (int k = 0; k < 15; ++k) {
        const int x = k < 8 ? 42 + 70 * k : 70 * (k == 12 ? 14 : k == 13 ? 12 : k == 14 ? 13 : k) - 480;
        const int y = k < 8 ? 660 : 730;
        const Region mark{x - 20, y + 32, 32, 32}, beside{x + 17, y + 32, 32, 32};
        marks += map.count(mark, kYellow) == 0 && map.light(mark) > map.light(beside) + 40;
    }
    EXPECT_EQ(marks, 15) << "fifteen empty marks, none yellow";
    const Region panel = map.box({0, 540, 600, 20}, {250, 244, 226}, 12);
    EXPECT_GT(panel.x, 0) << "the description's label (frame 66) inside the window";
    EXPECT_LE(std::abs(panel.x - (600 - panel.x - panel.w)), 4) << "centred: " << panel.x << " + " << panel.w;

    const Shot levels(test::readFile(shot("levels.png")));
    ASSERT_TRUE(levels.valid());
    EXPECT_GT(levels.count({40, 762, 76, 76}, kGreen, 50), 1500) << "level 0's open button";
    const Rgb locked = levels.mean({160, 702, 76, 76});
    EXPECT_LT(std::abs(locked.r - locked.b), 40) << "level 1's locked button is grey";
    EXPECT_GT(levels.count({30, 752, 96, 8}, kYellow), 100) << "the next-level marker on level 0";
}

TEST_F(WorldMapRun, ASavedStarShowsYellow)
{
    const test::GameRun first = play(std::string(kBoot) + "300 exit\n");
    ASSERT_EQ(first.status, 0) << first.err;
    const fs::path save = dir.path() / "data/wzt5.sav";
    std::string bytes = test::readFile(save.string());
    ASSERT_EQ(bytes.size(), size_t(kSaveRecordSize));
    bytes[save_offset::kStars] = 1;

    SealSaveRecord(reinterpret_cast<unsigned char*>(bytes.data()));
    std::ofstream(save, std::ios::binary) << bytes;
    const test::GameRun r =
        play(std::string(kBoot) + tap(420, kMapBrick) + "500 shot " + shot("map.png") + "\n520 exit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Shot map(test::readFile(shot("map.png")));
    ASSERT_TRUE(map.valid());
    EXPECT_GT(map.count({22, 692, 32, 32}, kYellow), 100) << "level 0's mark";
    EXPECT_EQ(map.count({92, 692, 32, 32}, kYellow), 0) << "level 1's mark";
}

TEST_F(WorldMapRun, AFastLeftDragCoastsToTheLastLocation)
{
    std::ostringstream s;
    s << kBoot << tap(420, kMapBrick) << drag(520, 450, -100, 3) << "620 shot " << shot("drag.png") << "\n"
      << "630 exit\n";
    const test::GameRun r = play(s.str());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = events(r.trace);
    EXPECT_EQ(countOf(all, "sound 61"), 6) << r.trace;
    const Shot shotAfter(test::readFile(shot("drag.png")));
    ASSERT_TRUE(shotAfter.valid());
    const Rgb icon = shotAfter.mean({270, 341, 60, 40});  // location 6's icon, centred at (300, 371)
    EXPECT_GT(icon.r, icon.b + 60) << icon.r << " " << icon.g << " " << icon.b;
}

TEST_F(WorldMapRun, ASlowDragArrowsAndLocks)
{
    std::ostringstream s;
    // A slow right drag onto the shop, then back to the menu.
    s << kBoot << tap(420, kMapBrick) << drag(520, 150, 100, 8) << "600 shot " << shot("shop.png") << "\n"
      << tap(620, kBack);
    // Anew: the right arrow onto location 1 and a tap on it.
    s << tap(800, kMapBrick) << tap(900, kRightArrow) << tap(950, kCentre) << tap(1000, kBack);
    // Anew: into location 0's levels and a tap on the locked level 1.
    s << tap(1200, kMapBrick) << tap(1300, kCentre) << tap(1420, kLevel1) << "1500 exit\n";
    const test::GameRun r = play(s.str());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = events(r.trace);
    EXPECT_EQ(countOf(all, "sound 61", 500, 620), 1) << r.trace;
    const Shot shop(test::readFile(shot("shop.png")));
    ASSERT_TRUE(shop.valid());
    EXPECT_GT(shop.count({270, 341, 60, 40}, kYellow, 60), 100) << "the shop's coin centred";

    EXPECT_EQ(countOf(all, "sound 61", 900, 950), 1);
    EXPECT_EQ(countOf(all, "sound 62", 950, 1000), 1);
    EXPECT_FALSE(inOrder(all, {"state 20 26", "state 26 20", "state 20 26"}).empty()) << r.trace;
    EXPECT_EQ(countOf(all, "state 20 21", 800, 1200), 0);

    EXPECT_EQ(countOf(all, "state 20 21", 1200, 1420), 1);
    int after = 0;
    for (const Event& e : all)
        after += e.frame >= 1420 && (e.what.rfind("sound", 0) == 0 || e.what.rfind("state", 0) == 0);
    EXPECT_EQ(after, 0) << "a locked level takes no tap";
}

TEST_F(WorldMapRun, EveryHubAndItsBack)
{
    std::ostringstream s;
    // A hub's signboard takes some 65 frames to settle before its bricks and back take taps.
    s << kBoot << tap(420, kExtrasBrick) << tap(560, kBack)  // 46 and back
      << tap(740, kInfoIcon) << tap(880, kThirdBrick)        // 39, then 40
      << tap(1020, kBack)                                    // back to 39
      << tap(1160, kShare) << tap(1210, kBack)               // the share link; back to 26
      << tap(1400, kOptionsIcon) << tap(1540, kBack) << "1700 exit\n";
    // Links opened are debug lines; only they and the trace are read: undrawn.
    const test::GameRun r = test::play(dir.path(), s.str(), "QUENDRAX_DEBUG_LOG=1 QUENDRAX_DRAW=off");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = events(r.trace);
    EXPECT_FALSE(inOrder(all, {"state 26 46", "sound 57", "save", "state 46 26", "state 26 39", "state 39 40",
                               "sound 57", "save", "state 40 39", "sound 56", "sound 57", "save", "state 39 26",
                               "state 26 36", "sound 57", "save", "state 36 26"})
                     .empty())
        << r.trace;
    EXPECT_EQ(countOf(all, "state 39 26", 1160, 1210), 0) << "the hub stays after the share link";
    EXPECT_NE(r.out.find("https://share.quendrax.example/redir/?from=QDRX&op=QX&game=QDRX&t=social"), std::string::npos)
        << r.out;
}

}  // namespace
