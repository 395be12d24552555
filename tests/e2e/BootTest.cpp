// The whole program on the sample data, headless, driven by an input script: it starts, runs its
// frames and leaves cleanly, writing the shot the script asks for; damaged data (a truncated
// sprite, a missing sound archive, an empty table, a broken picture) never crashes it: it runs or
// exits with a reason.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "tests/e2e/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/PackFolderWriter.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

using test::GameRun;
using test::play;

std::string sampleData()
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    EXPECT_FALSE(root.empty()) << why;
    return root;
}

TEST(E2E, BootsOnTheSampleDataAndWritesTheShot)
{
    const std::string root = sampleData();
    ASSERT_FALSE(root.empty());
    test::TempDir dir;
    // A copy: the run may write beside its data, and the shared copy stays as built.
    fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
    const GameRun r = play(dir.path(), "90 shot " + dir.file("shot.png") + "\n100 exit\n");
    ASSERT_FALSE(r.signalled) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string shot = test::readFile(dir.file("shot.png"));
    ASSERT_FALSE(shot.empty());
    pravik::io::CMemoryReadFile file(const_cast<char*>(shot.data()), int32_t(shot.size()), "shot.png", false);
    pravik::video::CImageLoaderPng png;
    const pravik::video::CImagePtr image = png.loadImage(&file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getDimension().Width, 600);
    EXPECT_EQ(image->getDimension().Height, 1024);
    EXPECT_NE(r.trace.find("100 exit"), std::string::npos) << r.trace;
}

// The boot path: logo with the initial loading for over 3 s, splash with the system loading,
// a tap, the main menu; the first launch (on a French device) saves twice with French as the
// language, the next launch not at all.
TEST(E2E, BootsThroughLogoAndSplashToTheMainMenu)
{
    const std::string root = sampleData();
    ASSERT_FALSE(root.empty());
    test::TempDir dir;
    fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
    const std::string script = std::string(test::kBoot) + "270 exit\n";
    GameRun r = play(dir.path(), script, "LANG=fr_FR.UTF-8");
    ASSERT_FALSE(r.signalled) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.trace);
    std::string line, loads1, loads8;
    int logoFrame = -1, splashFrame = -1, menuFrame = -1, saves = 0, music = -1, tapSound = -1;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        int frame = 0;
        std::string what, a, b;
        in >> frame >> what >> a >> b;
        if (what == "state" && a == "1" && b == "2")
            logoFrame = frame;
        if (what == "state" && a == "2" && b == "5")
            splashFrame = frame;
        if (what == "state" && a == "5" && b == "26")
            menuFrame = frame;
        if (what == "load" && a == "1")
            loads1 += b + " ";
        if (what == "load" && a == "8")
            loads8 += b + " ";
        if (what == "save")
            ++saves;
        if (what == "music" && a == "1" && music < 0)
            music = frame;
        if (what == "sound" && a == "60")
            tapSound = frame;
    }
    EXPECT_NE(r.trace.find("state -1 1"), std::string::npos) << r.trace;
    EXPECT_EQ(loads1, "0 4 5 3 10 32 27 2 33 ");
    EXPECT_EQ(loads8, "57 58 59 60 61 62 63 64 65 66 67 6 9 11 32 16 18 17 19 20 26 21 28 33 ");
    ASSERT_GT(logoFrame, 0);
    EXPECT_GE(splashFrame - logoFrame, 188);  // over 3000 ms at 16 ms a frame
    EXPECT_GT(menuFrame, 260) << "a tap before the splash's loading ends does nothing";
    EXPECT_EQ(tapSound, 261);
    EXPECT_EQ(music, splashFrame + 1);
    EXPECT_EQ(saves, 2);
    const std::string save = test::readFile((dir.path() / "data/wzt5.sav").string());
    ASSERT_EQ(save.size(), 2000u);
    EXPECT_EQ(save[1], 1) << "the language";

    r = play(dir.path(), "20 exit\n", "LANG=fr_FR.UTF-8");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.trace.find("save"), std::string::npos) << r.trace;
}

// Headless, each present ends the frame's GL work as a window's swap would: the main menu's
// resident memory after 3,000 of its frames stays within a fifth of what it was after 300
// (a long run: `make test-slow`).
TEST(E2EMemorySlow, HeadlessMainMenuStaysFlat)
{
    const std::string root = sampleData();
    ASSERT_FALSE(root.empty());
    test::TempDir dir;
    fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
    const std::string script = std::string(test::kBoot) + "3300 exit\n";
    const GameRun r = play(dir.path(), script, "QUENDRAX_TRACE_MEMORY=10");
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.trace);
    std::string line;
    int menu = -1;
    long after300 = -1, after3000 = -1;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        int frame = 0;
        std::string what, a, b;
        in >> frame >> what >> a >> b;
        if (what == "state" && a == "5" && b == "26")
            menu = frame;
        if (what != "memory" || menu < 0)
            continue;
        if (after300 < 0 && frame >= menu + 300)
            after300 = std::stol(a);
        if (after3000 < 0 && frame >= menu + 3000)
            after3000 = std::stol(a);
    }
    ASSERT_GT(menu, 0) << r.trace;
    ASSERT_GT(after300, 0) << r.trace;
    ASSERT_GT(after3000, 0) << r.trace;
    RecordProperty("resident_kb_after_300", std::to_string(after300));
    RecordProperty("resident_kb_after_3000", std::to_string(after3000));
    std::printf("main menu resident memory: %ld kB after 300 frames, %ld kB after 3000\n", after300, after3000);
    EXPECT_LE(double(after3000), 1.2 * double(after300));
}

// Without a layout layer, the splash picture's item and a global table (data a builder made
// without them, its manifest not naming them) the boot goes on to the main menu; what they would
// have filled stays empty.
TEST(E2E, MissingItemsStillReachTheMainMenu)
{
    const std::string root = sampleData();
    ASSERT_FALSE(root.empty());
    test::TempDir dir;
    fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
    const fs::path manifest = dir.path() / "app/native/data/manifest.txt";
    std::string listed = "\n" + test::readFile(manifest.string());
    auto unlist = [&listed](const std::string& name) {
        const size_t at = listed.find("\n" + name + "\n");
        if (at != std::string::npos)
            listed.erase(at, name.size() + 1);
    };
    for (const auto& [pack, row] : {std::pair{"14", 37}, {"15", 2}, {"16", 1}}) {
        const std::string item = formats::packs::ItemPath(pack, row);
        ASSERT_FALSE(item.empty()) << pack << " " << row;
        // A sprite item lives in the pack's picture folder as a sprite and its image.
        const fs::path data = dir.path() / "app/native/data";
        const fs::path sprite = data / (std::string(pack) + "_P") / fs::path(item).filename();
        int removed = 0;
        for (const fs::path& p :
             {data / item, fs::path(sprite.string() + ".bsprite"), fs::path(sprite.string() + ".png")}) {
            removed += fs::remove(p);
            unlist(fs::relative(p, data).string());
        }
        ASSERT_GT(removed, 0) << item;
    }
    std::ofstream(manifest, std::ios::trunc) << listed.substr(1);
    const GameRun r = play(dir.path(), std::string(test::kBoot) + "300 exit\n");
    ASSERT_FALSE(r.signalled) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.trace.find("state 5 26"), std::string::npos) << r.trace;
}

TEST(E2E, DamagedDataNeverCrashes)
{
    const std::string root = sampleData();
    ASSERT_FALSE(root.empty());
    const struct {
        const char* name;
        const char* path;  // in the data folder
        int keep;          // bytes kept; -1 removes the file
    } damages[] = {
        {"truncated splash sprite", "15_P/MMSplash.bsprite", 40},
        {"truncated logo sprite", "4/tessivar_logo.bsprite", 7},
        {"no sound archive", "3.bar", -1},
        {"empty cosine table", "1/COS.ARRAY", 0},
        {"broken picture", "15_P/MMSplash.png", 100},
        {"no logo picture", "4/tessivar_logo.png", -1},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        test::TempDir dir;
        fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
        const fs::path target = dir.path() / "app/native/data" / d.path;
        ASSERT_TRUE(fs::exists(target));
        if (d.keep < 0)
            fs::remove(target);
        else
            fs::resize_file(target, uintmax_t(d.keep));
        const GameRun r = play(dir.path(), "60 exit\n");
        EXPECT_FALSE(r.signalled) << r.err;
        // It runs to the end of the script, or stops with a reason on its error output.
        if (r.status != 0) {
            EXPECT_FALSE(r.err.empty());
        }
    }
}


// The boot screens' pixels: under the logo its frame 0 centred on black; under the splash the
// loading bar in 0xFFF5EC89 at y = 934 from x = 45, done x 510 / 23 pixels long.
TEST(E2E, LogoAndLoadingBarPixels)
{
    const std::string root = sampleData();
    ASSERT_FALSE(root.empty());
    test::TempDir dir;
    fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
    const int splashShot = 214;
    const GameRun r = play(dir.path(), "60 shot " + dir.file("logo.png") + "\n" + std::to_string(splashShot) +
                                           " shot " + dir.file("splash.png") + "\n220 exit\n");
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    auto load = [&dir](const char* name) {
        const std::string bytes = test::readFile(dir.file(name));
        pravik::io::CMemoryReadFile file(const_cast<char*>(bytes.data()), int32_t(bytes.size()), name, false);
        return pravik::video::CImageLoaderPng().loadImage(&file);
    };

    const pravik::video::CImagePtr logo = load("logo.png");
    ASSERT_TRUE(logo);
    int left = 600, right = -1, top = 1024, bottom = -1;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 600; ++x) {
            const pravik::video::SColor c = logo->getPixel(unsigned(x), unsigned(y));
            if (c.getRed() + c.getGreen() + c.getBlue() > 30) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    ASSERT_GE(right, left) << "the logo shows nothing";
    EXPECT_NEAR((left + right) / 2, 300, 4);  // centred
    EXPECT_NEAR((top + bottom) / 2, 512, 16);
    EXPECT_GT(left, 20);  // on black
    EXPECT_GT(top, 100);

    // Steps done when the shot's frame painted: those traced up to that frame.
    std::istringstream lines(r.trace);
    std::string line;
    int done = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        int frame = 0;
        std::string what, type;
        if (in >> frame >> what >> type && what == "load" && type == "8" && frame <= splashShot)
            ++done;
    }
    ASSERT_GT(done, 0);
    ASSERT_LT(done, 23);
    const pravik::video::CImagePtr splash = load("splash.png");
    ASSERT_TRUE(splash);
    const int length = done * 510 / 23;
    auto isBar = [&splash](int x, int y) {
        const pravik::video::SColor c = splash->getPixel(unsigned(x), unsigned(y));
        return std::abs(int(c.getRed()) - 0xF5) <= 2 && std::abs(int(c.getGreen()) - 0xEC) <= 2 &&
               std::abs(int(c.getBlue()) - 0x89) <= 2;
    };
    for (int y = 934; y < 943; ++y) {
        EXPECT_FALSE(isBar(44, y)) << y;
        for (int x = 45; x < 45 + length; ++x)
            ASSERT_TRUE(isBar(x, y)) << x << "," << y;
        EXPECT_FALSE(isBar(45 + length, y)) << y;
    }
    EXPECT_FALSE(isBar(100, 933));
    EXPECT_FALSE(isBar(100, 943));
}

// A run that draws only the frames its script shoots (as the tests' runs do) shoots the same
// pictures, byte for byte, as one that draws every frame: the logo, the main menu, and a frame
// shot while the system holds the game paused (the frame drawn before the pause).
TEST(E2E, ShotsAreTheSameWhetherEveryFrameOrOnlyTheShotOnesAreDrawn)
{
    const std::string root = sampleData();
    ASSERT_FALSE(root.empty());
    const std::vector<std::string> shots = {"logo.png", "menu.png", "paused.png", "resumed.png"};
    std::map<std::string, std::vector<std::string>> taken;
    for (const char* draw : {"on", "shots"}) {
        SCOPED_TRACE(draw);
        test::TempDir dir;
        fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
        const std::string script = "90 shot " + dir.file(shots[0]) +
                                   "\n205 touch 1 300 512\n206 release 1 300 512\n260 touch 1 300 512\n"
                                   "261 release 1 300 512\n290 shot " +
                                   dir.file(shots[1]) + "\n300 pause\n320 shot " + dir.file(shots[2]) +
                                   "\n340 resume\n345 shot " + dir.file(shots[3]) + "\n360 exit\n";
        const GameRun r = play(dir.path(), script, std::string("QUENDRAX_DRAW=") + draw);
        ASSERT_FALSE(r.signalled) << r.err;
        EXPECT_EQ(r.status, 0) << r.err;
        for (const std::string& name : shots) {
            const std::string png = test::readFile(dir.file(name));
            pravik::io::CMemoryReadFile file(const_cast<char*>(png.data()), int32_t(png.size()), name.c_str(), false);
            pravik::video::CImageLoaderPng loader;
            const pravik::video::CImagePtr image = loader.loadImage(&file);
            ASSERT_TRUE(image) << name;
            EXPECT_EQ(image->getDimension().Width, 600) << name;
            taken[name].push_back(png);
        }
    }
    for (const std::string& name : shots)
        EXPECT_TRUE(taken[name][0] == taken[name][1]) << name << " differs";
    EXPECT_NE(taken["logo.png"][0], taken["menu.png"][0]);
}

// llvmpipe may free a fence while the rasteriser thread that signalled it still holds its lock
// (docs/llvmpipe-fence-race.md). The preloaded library stretches that thread's moment from
// nanoseconds to milliseconds, and freed memory is filled: a present that destroys a fence too
// soon hangs or crashes the game within its first frames. Drawn, the game runs through, its
// scenes counted on the rasteriser threads; undrawn, or drawing only the frames it shoots, no
// rasteriser thread starts at all.
TEST(E2E, NoFrameFenceIsDestroyedWhileARasteriserThreadMayHoldIt)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime must be the first library loaded";
#endif
    const std::string widen = std::string(QUENDRAX_BUILD_DIR) + "/lib/fence-race-widen.so";
    ASSERT_TRUE(fs::exists(widen)) << widen;
    const std::string root = sampleData();
    ASSERT_FALSE(root.empty());
    for (const char* draw : {"on", "shots", "off"}) {
        SCOPED_TRACE(draw);
        const bool threads = std::string_view(draw) == "on";
        test::TempDir dir;
        fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
        const std::string env =
            "LP_NUM_THREADS=2 MALLOC_PERTURB_=165 FENCE_RACE_SLEEP_US=5000 LD_PRELOAD=" + test::quoted(widen) +
            " FENCE_RACE_COUNT=" + test::quoted(dir.file("scenes")) + " QUENDRAX_DRAW=" + draw;
        const GameRun r = play(dir.path(), "250 shot " + dir.file("shot.png") + "\n300 exit\n", env);
        ASSERT_FALSE(r.signalled) << r.err;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.trace.find("300 exit"), std::string::npos) << r.trace;
        // "pid P frames F scenes S", written each hundred frames.
        std::string counted;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind("scenes.", 0) == 0 && entry.path().extension() != ".frames")
                counted = test::readFile(entry.path().string());
        std::smatch m;
        ASSERT_TRUE(std::regex_search(counted, m, std::regex("frames (\\d+) scenes (\\d+)"))) << counted;
        EXPECT_GE(std::stol(m[1].str()), 200) << counted;
        if (threads)
            EXPECT_GE(std::stol(m[2].str()), std::stol(m[1].str())) << counted;
        else
            EXPECT_EQ(m[2].str(), "0") << counted;
    }
}

// A window on software GL once showed its picture through SDL's renderer: a second llvmpipe
// screen, with rasteriser threads of its own, whose every swap waits on a fence by the unlocked
// count and then drops it. The second preloaded library makes the thread that wakes a
// rasteriser sleep just after, as a loaded machine does, so that such a swap comes to a fence
// already counted, inside the widened window: that game hung in most runs, and counted two
// screens in every one. The game in a window now runs through, every scene delayed, with the
// rasteriser threads of one screen, its own.
TEST(E2E, NoFrameFenceIsDestroyedWhileARasteriserThreadMayHoldItInAWindow)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime must be the first library loaded";
#endif
    if (!test::onPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const std::string widen = std::string(QUENDRAX_BUILD_DIR) + "/lib/fence-race-widen.so";
    const std::string delay = std::string(QUENDRAX_BUILD_DIR) + "/lib/fence-race-delay.so";
    ASSERT_TRUE(fs::exists(widen)) << widen;
    ASSERT_TRUE(fs::exists(delay)) << delay;
    const std::string root = sampleData();
    ASSERT_FALSE(root.empty());
    test::Xvfb server("720x1280x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    test::TempDir dir;
    fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
    // The delaying library first: the widening one looks past wrappers of no symbol version.
    const std::string env =
        "LP_NUM_THREADS=2 MALLOC_PERTURB_=165 FENCE_RACE_SLEEP_US=30000 FENCE_RACE_DELAY_US=15000"
        " LD_PRELOAD=" +
        test::quoted(delay + " " + widen) + " FENCE_RACE_DELAY_REPORT=" + test::quoted(dir.file("delays")) +
        " QUENDRAX_DRAW=on QUENDRAX_VIDEO=sdl SDL_VIDEODRIVER=x11 DISPLAY=" + server.display();
    const GameRun r = play(dir.path(), "250 exit\n", env);
    ASSERT_FALSE(r.signalled) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.trace.find("250 exit"), std::string::npos) << r.trace;
    // "screens N delays D"
    std::string counted;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("delays.", 0) == 0)
            counted = test::readFile(entry.path().string());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(counted, m, std::regex("screens (\\d+) delays (\\d+)"))) << counted;
    EXPECT_EQ(m[1].str(), "1") << counted;
    EXPECT_GE(std::stol(m[2].str()), 200) << counted;
}

}  // namespace
