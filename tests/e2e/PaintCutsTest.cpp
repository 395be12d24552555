// The painter's cuts against the plain paint, on the sample data, headless: the same scripts run
// twice, once with QUENDRAX_PLAIN_PAINT=1 (every run drawn blended as painted) and once as the
// game runs, and their shots of the main menu, the options hub, the world map, a level as dense as
// a level can be (every brick group the game holds) under autoplay and the Vampire's level must
// hold the same pixels.
// A cut that changes what the screen shows fails here.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tools/formats/SaveFileWriter.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using test::kBoot;

// A story level of 570 one-cell bricks in three colours, every brick group the game holds, on a
// tall scrolling map: the most the painter can be asked to draw.
std::string wallLevel()
{
    std::string text = "size 25 44\nlegend A 0\nlegend B 1\nlegend C 2\nmap\n";
    int bricks = 0;
    for (int row = 0; row < 44; ++row) {
        for (int col = 0; col < 25; ++col) {
            const bool brick = row >= 3 && bricks < 570;
            bricks += brick;
            text += brick ? "ABC"[(row + col) % 3] : '.';
        }
        text += "\n";
    }
    return text +
           "rec 35 id=1 x=300 y=1008 f9=510 f11=1 f13=1 f17=1 f19=1\n"
           "rec 40 id=1 f7=600 f9=1056\n"
           "rec 81 id=2 f7=1 f9=600 f11=1056 f13=1\n"
           "rec 100 id=1\nrec 106 p=1,1\n"
           "rec 14 f7=0\n";
}

// The story level item the dense level takes: location 3, level 12 (level 50 of the story).
constexpr int kWallItem = 2 + 3 * 13 + 11;

// A run folder: the sample data (with the dense level) and the save of a player with location 0
// open, the pop-ups off.
void prepare(const fs::path& dir)
{
    fs::create_directories(dir);
    test::copySampleApp(dir);
    if (testing::Test::HasFatalFailure())
        return;
    std::string why;
    const std::vector<uint8_t> wall = leveltext::Compile(wallLevel(), &why);
    ASSERT_FALSE(wall.empty()) << why;
    ASSERT_TRUE(formats::packs::WriteItem((dir / "app/native/data").string(), "16", kWallItem, wall));
    formats::save::Fields f;
    f.locations[0] = 1;
    f.popupsOff = 1;
    fs::create_directories(dir / "data");
    ASSERT_TRUE(formats::save::WriteFile((dir / "data/wzt5.sav").string(), formats::save::Record(f)));
}

std::string shotAt(int frame, const fs::path& dir, const char* name)
{
    return std::to_string(frame) + " shot " + (dir / name).string() + "\n";
}

// Level `location` `index` started as the level selection starts it, taps through the loading
// and the start panel (and "no" to the tilt question), then god mode and autoplay; shot at `shot`.
std::string levelScript(const fs::path& dir, const char* start, int shot)
{
    std::ostringstream s;
    s << "1 accel 0 0 0\n";  // a device with a tilt sensor: a first level asks about tilt control
    s << kBoot << "420 test start " << start << "\n";
    for (int frame = 440; frame < 820; frame += 20)
        s << test::tap(frame, {300, 512});
    s << test::tap(530, {410, 636});  // "No" to the tilt question of a first level
    s << "830 test god on\n831 test autoplay on\n" << shotAt(shot, dir, "level.png") << shot + 1 << " exit\n";
    return test::inFrameOrder(s.str());
}

struct SPair {
    std::string plainTrace, cutTrace;
};

// Runs `script(dir)` in a plain-paint folder and a cut folder side by side.
template <class Script>
SPair runBoth(const fs::path& root, Script&& script)
{
    const fs::path plain = root / "plain", cut = root / "cut";
    prepare(plain);
    prepare(cut);
    if (testing::Test::HasFatalFailure())
        return {};
    auto a = std::async(std::launch::async, [&] { return test::play(plain, script(plain), "QUENDRAX_PLAIN_PAINT=1"); });
    const test::GameRun b = test::play(cut, script(cut));
    const test::GameRun r = a.get();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(b.status, 0) << b.err;
    return {r.trace, b.trace};
}

// Pixels of two shots whose channels differ by more than `tolerance`; -1 when either is missing.
int differing(const fs::path& a, const fs::path& b, int tolerance = 2)
{
    const test::Shot x(test::readFile(a.string())), y(test::readFile(b.string()));
    if (!x.valid() || !y.valid())
        return -1;
    int n = 0;
    for (int j = 0; j < 1024; ++j)
        for (int i = 0; i < 600; ++i) {
            const test::Rgb p = x.at(i, j), q = y.at(i, j);
            n += std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance;
        }
    return n;
}

void expectSameShots(const fs::path& root, const std::vector<const char*>& names)
{
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const test::Shot shot(test::readFile((root / "cut" / name).string()));
        ASSERT_TRUE(shot.valid());
        EXPECT_GT(shot.light({0, 0, 600, 1024}) + shot.count({0, 0, 600, 1024}, {0, 0, 0}, 250), 0);
        // The menu's glows differ by a few dozen pixels from one run to the next, cut or not.
        const int n = differing(root / "plain" / name, root / "cut" / name);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 100);
    }
}

TEST(E2EPaintCuts, FrontEndShotsMatchThePlainPaint)
{
    test::TempDir tmp;
    const SPair t = runBoth(tmp.path(), [](const fs::path& dir) {
        std::ostringstream s;
        s << kBoot << shotAt(410, dir, "menu.png") << test::tap(420, {158, 968}) << shotAt(540, dir, "hub.png")
          << test::tap(560, {552, 956}) << test::tap(700, {144, 666}) << shotAt(840, dir, "map.png") << "841 exit\n";
        return s.str();
    });
    ASSERT_FALSE(HasFailure());
    for (const std::string& trace : {t.plainTrace, t.cutTrace}) {
        EXPECT_NE(trace.find("state 26 36"), std::string::npos) << trace;  // the options hub
        EXPECT_EQ(trace, t.plainTrace);
    }
    expectSameShots(tmp.path(), {"menu.png", "hub.png", "map.png"});
}

TEST(E2EPaintCuts, DensestLevelShotMatchesThePlainPaint)
{
    test::TempDir tmp;
    const SPair t = runBoth(tmp.path(), [](const fs::path& dir) { return levelScript(dir, "9 3 50", 1100); });
    ASSERT_FALSE(HasFailure());
    EXPECT_NE(t.cutTrace.find("level 9 3 50"), std::string::npos) << t.cutTrace;
    EXPECT_EQ(t.cutTrace, t.plainTrace);
    expectSameShots(tmp.path(), {"level.png"});
}

TEST(E2EPaintCuts, VampireLevelShotMatchesThePlainPaint)
{
    test::TempDir tmp;
    const SPair t = runBoth(tmp.path(), [](const fs::path& dir) { return levelScript(dir, "9 6 12", 1500); });
    ASSERT_FALSE(HasFailure());
    EXPECT_NE(t.cutTrace.find("level 9 6 12"), std::string::npos) << t.cutTrace;
    EXPECT_EQ(t.cutTrace, t.plainTrace);
    expectSameShots(tmp.path(), {"level.png"});
}

}  // namespace
