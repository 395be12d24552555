// A story level with structures and modifiers played headless: level 0 replaced by a level in
// the text form with a wheel of eight bricks, a wave wall, a turbo above the racket and a vortex
// cannon above it. The serve runs into the turbo; a hold catches the ball in the cannon and the
// release lets it go.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/LevelText.h"
#include "tools/formats/PackFolderWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const char* kBoot = "205 touch 1 300 512\n206 release 1 300 512\n260 touch 1 300 512\n261 release 1 300 512\n";

std::string levelText()
{
    std::ostringstream t;
    t << "size 25 34\nlegend P 0\nmap\n";
    for (int y = 0; y < 34; ++y)
        t << (y == 2 || y == 3 ? "." + std::string(23, 'P') + "." : y == 8 ? "....." + std::string(15, 'P') + "....."
                                                                            : std::string(25, '.'))
          << "\n";
    t << "rec 35 id=1 x=300 y=768 f9=200 f11=1 f13=1 f17=1 f19=1\n"
         "rec 22 id=2 x=300 y=330 f7=2 f9=90 f13=0 f15=8 f17=30 f19=60\n"   // a wheel of template 0's 8 bricks
         "rec 52 id=3 x=120 y=192 f7=360 f9=24 f11=20 f13=2 f15=400\n"      // the wave over row 8
         "rec 45 id=4 x=300 y=680 f7=0 f9=1\n"                              // a turbo pushing up
         "rec 47 id=5 x=300 y=520 f7=1\n";                                  // a vortex cannon
    return t.str();
}

void prepare(const fs::path& dir)
{
    test::prepareLevelRun(dir, 2, levelText(), kBoot);
}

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
    // and the level start (one of them serves), then a hold while the ball climbs past the cannon,
    // and the release.
    std::ostringstream s;
    s << kBoot << "420 touch 1 144 666\n421 release 1 144 666\n520 touch 1 300 371\n521 release 1 300 371\n"
      << "620 touch 1 78 800\n621 release 1 78 800\n";
    for (int frame : {700, 720, 760, 780})   // the loading, the level start (after its window), the serve
        s << frame << " touch 1 321 512\n" << frame + 1 << " release 1 321 512\n";
    s << "790 touch 1 321 512\n860 release 1 321 512\n960 exit\n";
    const test::GameRun r = test::play(dir.path(), s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const int level = frameOf(r.trace, "level 9 0 0"), play = frameOf(r.trace, "state 15 12");
    const int turbo = frameOf(r.trace, "sound 115"), cannon = frameOf(r.trace, "sound 90");
    ASSERT_GT(level, 0) << r.trace;
    EXPECT_GT(play, level) << r.trace;
    EXPECT_GT(turbo, play) << r.trace;
    EXPECT_GT(cannon, turbo) << r.trace;
    EXPECT_LT(cannon, 860) << "caught while held";
}

}  // namespace
