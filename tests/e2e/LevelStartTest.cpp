// Starting a level from the main menu on the sample data, headless: the world-map brick, the
// centred location and its first level start the first story level (after the tutorial question,
// through the level start panel); the extras brick, the game modes and an open mode an arcade
// level; the loading parses and loads the level and, after the tap it waits for, level play begins.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/SaveFileWriter.h"
#include "tests/support/BootTaps.h"
#include "tests/support/SampleApp.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Through the logo and the splash, taps at the points given (one every 140 frames from frame
// 420, the first on the settled menu, the next once a hub's signboard has settled), then taps
// until the loading's last step lets go.
std::string script(const std::vector<std::pair<int, int>>& taps)
{
    std::ostringstream s;
    s << test::kBoot;
    int frame = 420;
    for (const auto& [x, y] : taps) {
        s << frame << " touch 1 " << x << " " << y << "\n" << frame + 1 << " release 1 " << x << " " << y << "\n";
        frame += 140;
    }
    for (frame += 40; frame < 1400; frame += 20)
        s << frame << " touch 1 300 512\n" << frame + 1 << " release 1 300 512\n";
    s << "1400 exit\n";
    return s.str();
}

// The trace's words after the frame numbers, a line each.
std::vector<std::string> events(const std::string& trace)
{
    std::vector<std::string> out;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        out.push_back(line.substr(std::min(line.size(), line.find(' ') + 1)));
    return out;
}

// Whether `wanted` appear in this order among the events.
bool inOrder(const std::vector<std::string>& all, const std::vector<std::string>& wanted)
{
    size_t next = 0;
    for (const std::string& e : all)
        if (next < wanted.size() && e == wanted[next])
            ++next;
    return next == wanted.size();
}

TEST(E2ELevelStart, TheWorldMapBrickStartsTheFirstStoryLevel)
{
    test::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(test::copySampleApp(dir.path()));
    // The world-map brick, the centred location 0, its level 0, yes to the tutorial pop-ups.
    const test::GameRun r =  // only the trace is read: undrawn
        test::play(dir.path(), script({{144, 666}, {300, 371}, {78, 800}, {190, 636}}), "QUENDRAX_DRAW=off");
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(inOrder(events(r.trace), {"state 26 20", "state 20 21", "state 21 31", "state 31 3", "load 2 41",
                                          "load 2 52", "level 9 0 0", "state 3 13", "state 13 15", "state 15 12"}))
        << r.trace;
}

TEST(E2ELevelStart, AnOpenGameModeStartsAnArcadeLevelOfALocation)
{
    test::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(test::copySampleApp(dir.path()));
    // The four gifts of the gallery's first page open the first mode.
    formats::save::Fields save;
    save.locations[0] = 1;
    for (int g = 0; g < 4; ++g)
        save.gifts[g] = 1;
    fs::create_directories(dir.path() / "data");
    ASSERT_TRUE(formats::save::WriteFile((dir.path() / "data/wzt5.sav").string(), formats::save::Record(save)));
    // The mode's host picture says text 721, here seven short lines: its dialog shows six.
    ASSERT_TRUE(test::replaceEnglishText(dir.path(), 721, "MMMMMM\nMMMMMM\nMMMMMM\nMMMMMM\nMMMMMM\nMMMMMM\nMMMMMM"));
    // The extras brick, the game modes, the front panel.
    const std::string taps = script({{450, 648}, {144, 666}, {222, 634}});
    const test::GameRun r = test::play(dir.path(), taps, "QUENDRAX_DRAW=off");  // only the trace is read
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.trace, m, std::regex(R"(\d+ level 1 (\d) (\d+)\n)"))) << r.trace;
    EXPECT_EQ(std::stoi(m[2]), 13 * std::stoi(m[1]));
    EXPECT_TRUE(inOrder(events(r.trace), {"state 26 46", "state 46 27", "sound 56", "state 27 3", "load 2 52",
                                          "state 3 13", "state 13 15", "state 15 12"}))
        << r.trace;

    // Again from the same save, shot on the picture once it has slid in and typed its page.
    const auto pictureAt = [](const std::string& trace) {
        for (const test::Event& e : test::events(trace))
            if (e.what == "state 3 13")
                return e.frame;
        return -1;
    };
    const int picture = pictureAt(r.trace);
    ASSERT_GT(picture, 0);
    ASSERT_TRUE(formats::save::WriteFile((dir.path() / "data/wzt5.sav").string(), formats::save::Record(save)));
    const std::string shot = (dir.path() / "host.png").string();
    const test::GameRun again =
        test::play(dir.path(), test::inFrameOrder(taps + std::to_string(picture + 40) + " shot " + shot + "\n"));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(pictureAt(again.trace), picture);
    const test::Shot host(test::readFile(shot));
    ASSERT_TRUE(host.valid());
    EXPECT_EQ(host.textLines({20, 120, 120, 215}, {255, 255, 255}), 6) << "text 721's first page, below the HUD";
}

TEST(E2ELevelStart, ALockedGameModeStartsNothing)
{
    test::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(test::copySampleApp(dir.path()));
    const test::GameRun r =  // only the trace is read: undrawn
        test::play(dir.path(), script({{450, 648}, {144, 666}, {222, 634}}), "QUENDRAX_DRAW=off");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(inOrder(events(r.trace), {"state 26 46", "state 46 27", "sound 62"})) << r.trace;
    EXPECT_EQ(r.trace.find("state 27 3"), std::string::npos) << r.trace;
}

}  // namespace
