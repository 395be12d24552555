// A story level with structures and modifiers played headless: level 0 replaced by a level in
// the text form with a wheel of eight bricks, a wave wall, a turbo above the racket and a vortex
// cannon above it. The serve runs into the turbo; a hold catches the ball in the cannon and the
// release lets it go. Shots show the wheel's bricks turning round its centre; later serves break
// wheel and wave bricks, and a shot shows the wave lifted round a hit.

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
#include <cmath>
#include <regex>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

using test::kBoot;

std::string levelText()
{
    std::ostringstream t;
    t << "size 25 34\nlegend P 0\nmap\n";
    for (int y = 0; y < 34; ++y)
        t << (y == 2 || y == 3 ? "." + std::string(23, 'P') + "."
              : y == 8         ? "....." + std::string(15, 'P') + "....."
                               : std::string(25, '.'))
          << "\n";
    t << "rec 35 id=1 x=300 y=768 f9=200 f11=1 f13=1 f17=1 f19=1\n"
         "rec 22 id=2 x=300 y=330 f7=2 f9=90 f13=0 f15=8 f17=30 f19=60\n"  // a wheel of template 0's 8 bricks
         "rec 52 id=3 x=120 y=192 f7=360 f9=24 f11=20 f13=2 f15=400\n"     // the wave over row 8
         "rec 45 id=4 x=300 y=680 f7=0 f9=1\n"                             // a turbo pushing up
         "rec 47 id=5 x=300 y=520 f7=1\n";                                 // a vortex cannon
    return t.str();
}

void prepare(const fs::path& dir) { test::prepareLevelRun(dir, 2, levelText(), kBoot); }

// The frame number of the first trace line `words`, or -1.
int frameOf(const std::string& trace, const std::string& words)
{
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (line.substr(std::min(line.size(), line.find(' ') + 1)) == words)
            return std::stoi(line);
    return -1;
}

TEST(E2ELevelStructures, TheServeRunsIntoTheTurboAndAHoldCatchesItInTheCannon)
{
    test::TempDir dir;
    prepare(dir.path());
    if (HasFatalFailure())
        return;
    // The world-map brick, the map's centre location, its first level, taps through the loading
    // and the level start, the serve, then a hold while the ball climbs past the cannon, and the
    // release.
    constexpr int kPlay = test::kStoryPlay;
    std::ostringstream s;
    s << kBoot << test::kToStoryLevel << test::throughLevelStart(test::kStoryLoadingTap, 321, 512);
    s << kPlay + 18 << " touch 1 321 512\n" << kPlay + 19 << " release 1 321 512\n";  // the serve
    s << kPlay + 28 << " touch 1 321 512\n" << kPlay + 98 << " release 1 321 512\n";
    s << kPlay + 118 << " shot " << dir.file("w1.png") << "\n" << kPlay + 148 << " shot " << dir.file("w2.png") << "\n";
    for (int frame : {kPlay + 198, kPlay + 698})
        s << frame << " touch 1 321 512\n" << frame + 1 << " release 1 321 512\n";
    // The wave row at rest, and just after the ball has hit it.
    s << kPlay + 818 << " shot " << dir.file("rest.png") << "\n";
    s << kPlay + 834 << " shot " << dir.file("ripple.png") << "\n";
    s << kPlay + 1698 << " exit\n";
    const test::GameRun r = test::play(dir.path(), s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const int level = frameOf(r.trace, "level 9 0 0"), play = frameOf(r.trace, "state 15 12");
    const int turbo = frameOf(r.trace, "sound 115"), cannon = frameOf(r.trace, "sound 90");
    ASSERT_GT(level, 0) << r.trace;
    EXPECT_GT(play, level) << r.trace;
    EXPECT_GT(turbo, play) << r.trace;
    EXPECT_GT(cannon, turbo) << r.trace;
    EXPECT_LT(cannon, kPlay + 98) << "caught while held";

    // Later serves break wheel bricks: their cells lie round the wheel's centre (cell 12, 13).
    int wheelBricks = 0;
    const std::regex brickLine(R"(\d+ brick (\d+) (\d+) -?\d+)");
    for (auto it = std::sregex_iterator(r.trace.begin(), r.trace.end(), brickLine); it != std::sregex_iterator();
         ++it) {
        const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]);
        wheelBricks += x >= 10 && x <= 15 && y >= 11 && y <= 16;
    }
    EXPECT_GE(wheelBricks, 1) << r.trace;
    // And cells of the wave (row 8, columns 5-19). A rippling brick rises toward the ball until it
    // touches it, and breaks where the ripple has carried it: up to a cell above its row.
    int waveBricks = 0;
    for (auto it = std::sregex_iterator(r.trace.begin(), r.trace.end(), brickLine); it != std::sregex_iterator();
         ++it) {
        const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]);
        waveBricks += (y == 7 || y == 8) && x >= 5 && x <= 19;
    }
    EXPECT_GE(waveBricks, 1) << r.trace;

    // The turning wheel: on the circle of 60 px round its centre (level x 300, screen y 424: under
    // the 94-px HUD) lie its eight bricks, and 30 frames later they have moved round it. The
    // camera follows the ball across the level, which is wider than the view: each shot places the
    // level by the first brick of its top rows (cell 1, x 24). The vortex cannon stands over the
    // background.
    const test::Shot w1(test::readFile(dir.file("w1.png"))), w2(test::readFile(dir.file("w2.png")));
    ASSERT_TRUE(w1.valid() && w2.valid());
    const test::Rgb background = {42, 7, 42};
    auto levelX = [&](const test::Shot& shot) {
        int x = 0;
        while (x < 100 && shot.count({x, 166, 1, 1}, background) == 1)
            ++x;
        return x - 24;
    };
    const int x1 = levelX(w1), x2 = levelX(w2);
    auto ring = [&](const test::Shot& shot, int x0) {
        std::vector<bool> lit(360);
        for (int a = 0; a < 360; ++a) {
            const double t = a * M_PI / 180;
            const int x = int(std::lround(x0 + 300 + 60 * std::cos(t)));
            const int y = int(std::lround(424 - 60 * std::sin(t)));
            lit[size_t(a)] = shot.count({x, y, 1, 1}, background) == 0;
        }
        return lit;
    };
    const std::vector<bool> a = ring(w1, x1), b = ring(w2, x2);
    for (const auto* lit : {&a, &b}) {
        int on = 0, runs = 0;
        for (int i = 0; i < 360; ++i) {
            on += (*lit)[size_t(i)];
            runs += (*lit)[size_t(i)] && !(*lit)[size_t((i + 359) % 360)];
        }
        EXPECT_EQ(runs, 8) << "one lit stretch a brick";
        EXPECT_GT(on, 150);
        EXPECT_LT(on, 260);
    }
    int moved = 0;
    for (size_t i = 0; i < 360; ++i)
        moved += a[i] != b[i];
    EXPECT_GT(moved, 40) << "the wheel turns";
    EXPECT_GT(w1.count({x1 + 314, 627, 20, 20}, {250, 244, 226}), 50) << "the vortex cannon";

    // The wave: at rest the top edge of its row lies at screen y 286 (row 8 under the HUD); a
    // ball's hit lifts the bricks round it, and they ripple.
    const test::Shot rest(test::readFile(dir.file("rest.png"))), ripple(test::readFile(dir.file("ripple.png")));
    ASSERT_TRUE(rest.valid() && ripple.valid());
    auto highestTop = [&](const test::Shot& shot) {
        int top = 1024;
        for (int x = 100; x < 500; x += 4)
            for (int y = 270; y < 300; ++y)
                if (shot.count({x, y, 1, 1}, background) == 0) {
                    top = std::min(top, y);
                    break;
                }
        return top;
    };
    EXPECT_EQ(highestTop(rest), 286);
    EXPECT_LE(highestTop(ripple), 282) << "the hit lifts the wave";
    // Where the ball passed no trail stays; the turbo under it is drawn with its sprite.
    EXPECT_LT(w1.count({x1 + 290, 764, 20, 20}, background), 400) << "the turbo where the ball passed";
}

}  // namespace
