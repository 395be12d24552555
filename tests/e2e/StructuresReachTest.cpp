// Location 2's structures reached as a player reaches them, headless on the builder's data: a
// save that opens location 2, the world map, two right arrows, its centre, its first level and
// the level start. That level (written here, in place of the shipped one) hangs a chain below its
// bricks and lays a wave over their first two rows. A ball thrown down onto the middle of the wave's first row sets its neighbours rippling;
// one thrown at the chain's last brick from the side swings the bricks above it.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tools/formats/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A diamond of bricks whose two top rows (the first red, level y 72) a wave holds, a chain of five
// bricks hanging at its left, an Eater below.
std::string chainAndWaveLevel()
{
    const std::string empty(25, '.');
    std::string map;
    for (const char* row :
         {"", "", "", "..........AAAAA..........", ".........BCCCCCB.........", "........DDDDDDDDD........",
          ".......EEFEEEBEEEE.......", "........GGGGGGGGG........", ".........HHHHHHH........."})
        map += (*row ? std::string(row) : empty) + "\n";
    for (int y = 9; y < 34; ++y)
        map += empty + "\n";
    return "size 25 34\nlegend A 10\nlegend B 41\nlegend C 11\nlegend D 12\nlegend E 13\nlegend F 38\n"
           "legend G 14\nlegend H 15\nmap\n" +
           map +
           "rec 35 id=1 x=300 y=768 f9=510 f11=1 f13=1 f17=1 f19=1\n"
           "rec 40 id=1 x=0 y=0 f7=600 f9=816\n"
           "rec 81 id=2 x=0 y=0 f7=1 f9=600 f11=816 f13=1\n"
           "rec 20 x=300 y=84 f7=6 f9=1\n"
           "rec 48 id=3 x=300 y=264 f7=1 f9=2 f11=-150 f13=-40 f15=300 f17=80 f19=2 f21=3\n"
           "rec 22 id=5 x=60 y=240 f9=4 f11=10 f15=5 f17=16 f19=1\n"
           "rec 52 id=6 x=0 y=72 f7=600 f9=48 f11=16 f13=2 f15=400\n"
           "rec 39 id=7 x=0 y=798 f7=600 f9=20 f13=1\n"
           "rec 100 id=1 p=\nrec 106 p=1,1\n";
}

// The bricks' red face, whatever the lighting: red well above green and blue.
bool red(const test::Shot& shot, int x, int y)
{
    const test::Rgb c = shot.mean({x, y, 1, 1});
    return c.r > 80 && 10 * c.r > 18 * c.g && 10 * c.r > 18 * c.b;
}

// The first column holding red in the region, or -1.
int firstRed(const test::Shot& shot, test::Region r)
{
    for (int x = r.x; x < r.x + r.w; ++x)
        for (int y = r.y; y < r.y + r.h; ++y)
            if (red(shot, x, y))
                return x;
    return -1;
}

TEST(E2EStructuresReach, Location2sWaveRipplesAndItsChainSwingsWhenHit)
{
    test::TempDir dir;
    test::copySampleApp(dir.path());
    if (HasFatalFailure())
        return;
    std::string why;
    const std::vector<uint8_t> level = leveltext::Compile(chainAndWaveLevel(), &why);
    ASSERT_FALSE(level.empty()) << why;
    ASSERT_TRUE(formats::packs::WriteItem((dir.path() / "app/native/data").string(), "16", 28, level));
    formats::save::Fields save;
    save.locations[0] = 14;  // locations 0 and 1 beaten
    save.locations[1] = 14;
    save.locations[2] = 1;  // location 2 open at its first level
    save.popupsOff = 1;
    fs::create_directories(dir.path() / "data");
    ASSERT_TRUE(formats::save::WriteFile((dir.path() / "data/wzt5.sav").string(), formats::save::Record(save)));

    // Logo and splash; the world-map brick, two right arrows, the centre and its first level;
    // taps every 20 frames let the loading go, pass the level start and serve, up to `until`.
    auto script = [&](int until, const std::string& rest) {
        std::multimap<int, std::string> lines;  // kept in frame order
        auto tap = [&lines](int frame, int x, int y) {
            lines.emplace(frame, "touch 1 " + std::to_string(x) + " " + std::to_string(y));
            lines.emplace(frame + 1, "release 1 " + std::to_string(x) + " " + std::to_string(y));
        };
        tap(205, 300, 512), tap(260, 300, 512), tap(420, 144, 666), tap(520, 437, 371), tap(570, 437, 371);
        tap(620, 300, 371), tap(720, 78, 800);
        for (int frame = 740; frame < until; frame += 20)
            tap(frame, 300, 512);
        std::istringstream more(rest);
        for (std::string line; std::getline(more, line);)
            lines.emplace(std::stoi(line), line.substr(line.find(' ') + 1));
        std::ostringstream s;
        for (const auto& [frame, what] : lines)
            s << frame << ' ' << what << '\n';
        return s.str();
    };
    // Only its trace is read: undrawn.
    const test::GameRun first = test::play(dir.path(), script(1200, "1200 exit\n"), "QUENDRAX_DRAW=off");
    ASSERT_EQ(first.status, 0) << first.err;
    const std::vector<int> started = test::inOrder(test::events(first.trace), {"level 9 2 26", "state 15 12"});
    ASSERT_FALSE(started.empty()) << first.trace;

    // The same up to play and the serve, god mode to keep the balls, and each hit a ball thrown
    // through the collision pass. Shots at frames taken from a first run (runs repeat): each at
    // rest, then while it moves.
    const int kPlay = started[1], kWave = kPlay + 88, kChain = kPlay + 188;
    const std::string shots[5] = {dir.file("wave-rest.png"), dir.file("wave-moving.png"), dir.file("chain-rest.png"),
                                  dir.file("chain-moving.png"), dir.file("start.png")};
    std::ostringstream s;
    s << kPlay + 2 << " shot " << shots[4] << "\n"
      << kPlay + 38 << " test god on\n"
      << kWave - 2 << " shot " << shots[0] << "\n"
      << kWave << " test aim structure 1 2 above\n"  // the wave's third brick: the middle of row 3
      << kWave + 12 << " shot " << shots[1] << "\n"
      << kChain - 2 << " shot " << shots[2] << "\n"
      << kChain << " test aim structure 0 4 right\n"  // the chain's last brick
      << kChain + 14 << " shot " << shots[3] << "\n"
      << kChain + 20 << " exit\n";
    const test::GameRun r = test::play(dir.path(), script(kPlay + 120, s.str()));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<int> got =
        test::inOrder(test::events(r.trace), {"level 9 2 26", "state 15 12", "test aim structure 1 2 above",
                                              "brick 12 3 …", "test aim structure 0 4 right", "brick …"});
    ASSERT_FALSE(got.empty()) << r.trace;
    ASSERT_EQ(got[1], kPlay) << r.trace;
    std::vector<test::Shot> shot;
    for (const std::string& path : shots) {
        shot.emplace_back(test::readFile(path));
        ASSERT_TRUE(shot.back().valid()) << path;
    }

    // The wave: at rest the red faces of row 3 (level y 72, under the 94-px HUD) begin 4 px
    // under its top, at screen y 170; the hit brick gone, its neighbours ride lower.
    auto lowered = [](const test::Shot& at) {
        int columns = 0;
        for (int x = 150; x < 450; ++x) {
            int y = 160;
            while (y < 200 && !red(at, x, y))
                ++y;
            columns += y >= 172 && y <= 180;
        }
        return columns;
    };
    EXPECT_EQ(lowered(shot[0]), 0);
    EXPECT_GT(lowered(shot[1]), 20);

    // The chain hangs from level y 240 at x 48-72, 25 px a brick, red at the top and red fourth:
    // at rest the two stand in one column; hit at its foot, the chain swings, the fourth brick
    // furthest, the first held at its anchor.
    auto offset = [](const test::Shot& at) {
        const int top = firstRed(at, {0, 338, 200, 16}), fourth = firstRed(at, {0, 410, 200, 20});
        return top < 0 || fourth < 0 ? 1000 : fourth - top;
    };
    EXPECT_LE(std::abs(offset(shot[2])), 1);
    const int swung = offset(shot[3]);
    EXPECT_GE(std::abs(swung), 8) << swung;
    EXPECT_LT(std::abs(swung), 100) << "both bricks in sight";
    EXPECT_EQ(offset(shot[4]), offset(shot[2])) << "the chain in sight from the start of play";
}

}  // namespace
