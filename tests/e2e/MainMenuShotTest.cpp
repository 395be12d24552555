// The main menu on the sample data, headless: booted by a script to the settled menu, its shot
// is probed where the menu draws (title, the three bricks with their captions, both link buttons,
// the two icons, the sky behind), with the sample data's palette. A menu that paints black, or
// leaves out a piece, fails a probe.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "tests/e2e/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tests/support/SampleApp.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using pravik::video::SColor;

struct Rgb {
    int r, g, b;
};

// Colours of the builder's palette as the menu shows them.
constexpr Rgb kTitleYellow{250, 210, 60};
constexpr Rgb kBrick0{250, 210, 60};   // yellow
constexpr Rgb kBrick1{128, 219, 232};  // light cyan
constexpr Rgb kBrick2{249, 192, 137};  // light orange
constexpr Rgb kStoreOrange{245, 140, 40};
constexpr Rgb kOnlineCyan{48, 160, 176};
constexpr Rgb kIconSky{70, 130, 220};
constexpr Rgb kCaptionInk{24, 26, 46};  // the signboard font's own colour

struct Region {
    int x, y, w, h;
};

class Shot {
public:
    explicit Shot(const std::string& png)
    {
        pravik::io::CMemoryReadFile file(const_cast<char*>(png.data()), int32_t(png.size()), "shot.png", false);
        pravik::video::CImageLoaderPng loader;
        m_image = loader.loadImage(&file);
    }
    bool valid() const { return m_image != nullptr; }

    // Pixels of the region within `tolerance` of the colour on every channel.
    int count(Region r, Rgb c, int tolerance = 30) const
    {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const SColor p = m_image->getPixel(unsigned(x), unsigned(y));
                if (std::abs(p.getRed() - c.r) <= tolerance && std::abs(p.getGreen() - c.g) <= tolerance &&
                    std::abs(p.getBlue() - c.b) <= tolerance)
                    ++n;
            }
        return n;
    }
    SColor at(int x, int y) const { return m_image->getPixel(unsigned(x), unsigned(y)); }

private:
    pravik::video::CImagePtr m_image;
};

// A star of the sparkle scene: pink, where the sky is blue, the glows warm white and the ribbons red.
bool isStar(const SColor& p) { return p.getRed() >= 200 && p.getGreen() <= 170 && p.getBlue() >= 170; }

TEST(E2EMainMenu, SettledMenuShowsEveryPiece)
{
    std::string why;
    test::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(test::copySampleApp(dir.path()));
    // Through the logo and the splash (two taps), then well past the menu's enter animations.
    const std::string script = std::string(test::kBoot) + "420 shot " + dir.file("menu.png") + "\n421 exit\n";
    const test::GameRun r = test::play(dir.path(), script);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.trace.find("state 5 26"), std::string::npos) << r.trace;
    const Shot shot(test::readFile(dir.file("menu.png")));
    ASSERT_TRUE(shot.valid());

    // The title, high in the middle, starting below the online button's corner (134 x 132).
    EXPECT_GT(shot.count({60, 140, 480, 100}, kTitleYellow), 4000);
    int titleTop = -1;
    for (int y = 0; y < 300 && titleTop < 0; ++y)
        if (shot.count({140, y, 320, 1}, kTitleYellow) > 0)
            titleTop = y;
    EXPECT_GE(titleTop, 132);

    // Each brick fills most of its touch rectangle and carries its caption.
    const struct {
        const char* why;
        Region touch;
        Rgb face;
    } bricks[] = {
        {"world map", {32, 582, 225, 168}, kBrick0},
        {"extras", {328, 570, 245, 156}, kBrick1},
        {"shop", {315, 750, 250, 154}, kBrick2},  // drawn inside the window, its touch rectangle is not
    };
    for (const auto& b : bricks) {
        SCOPED_TRACE(b.why);
        const int area = b.touch.w * b.touch.h;
        EXPECT_GT(shot.count(b.touch, b.face), area / 3);
        EXPECT_GT(shot.count(b.touch, kCaptionInk), 150);  // the caption's letters
    }

    // The link buttons: online at the top left, the store at the top right; the two icons
    // centred on (56, 968) and (158, 968); the sky elsewhere (blue over red and green).
    EXPECT_GT(shot.count({0, 0, 120, 80}, kOnlineCyan), 3000);
    EXPECT_GT(shot.count({480, 4, 110, 60}, kStoreOrange), 2000);
    for (const int x : {56, 158}) {
        SCOPED_TRACE(x);
        EXPECT_GT(shot.count({x - 40, 928, 80, 80}, kIconSky, 45), 500);  // a shaded disc; the wall beside has < 50
    }
    // (The left edge is probed high: lower down, at (20, 520), the first effect's glow shines.)
    for (const auto& [x, y] : {std::pair{300, 40}, {560, 380}, {15, 200}}) {
        SCOPED_TRACE(x);
        const SColor p = shot.at(x, y);
        EXPECT_GT(p.getBlue(), p.getRed() + 20);
        EXPECT_GT(p.getBlue(), p.getGreen());
    }
}

// The second pair of menu effects scatter the sparkle scene at (115, 350) and (500, 350): the
// trace names it with both particle systems and its wind, and two shots 60 frames apart find star
// pixels near both places, not in the same places.
TEST(E2EMainMenu, SparklesTwinkleAtBothLowerEffects)
{
    test::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(test::copySampleApp(dir.path()));
    const std::string script =
        std::string(test::kBoot) + "400 shot " + dir.file("a.png") + "\n460 shot " + dir.file("b.png") + "\n461 exit\n";
    const test::GameRun r = test::play(dir.path(), script);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.trace.find("state 5 26"), std::string::npos) << r.trace;

    std::istringstream lines(r.trace);
    int built = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find(" scene SFX/menu_sparkle.bdae ") != std::string::npos) {
            ++built;
            for (const char* kind : {" daep:", " daeg:", " daef:"})
                EXPECT_NE(line.find(kind), std::string::npos) << kind << " in " << line;
        }
    EXPECT_EQ(built, 2) << r.trace;

    const Shot a(test::readFile(dir.file("a.png"))), b(test::readFile(dir.file("b.png")));
    ASSERT_TRUE(a.valid());
    ASSERT_TRUE(b.valid());
    for (const auto& [cx, cy] : {std::pair{115, 350}, {500, 350}}) {
        SCOPED_TRACE(cx);
        std::set<std::pair<int, int>> stars[2];
        for (int i = 0; i < 2; ++i)
            for (int y = cy - 120; y <= cy + 120; ++y)
                for (int x = std::max(0, cx - 120); x <= std::min(599, cx + 120); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 120 * 120 && isStar((i ? b : a).at(x, y)))
                        stars[i].insert({x, y});
        EXPECT_GT(stars[0].size(), 20u);
        EXPECT_GT(stars[1].size(), 20u);
        EXPECT_NE(stars[0], stars[1]);
    }
}

// A scripted run repeats frame for frame: two runs of one script show the same pixels, however the
// picture decodes of the loadings and the machine's load fall. The menu past its enter animations
// draws sprites beside the effects' filtered textures, whose sampling no pass may change behind
// the driver.
TEST(E2EMainMenu, TwoRunsOfOneScriptShowTheSamePixels)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const int frames[] = {150, 320, 470};
    std::vector<std::string> shots[2];
    for (auto& run : shots) {
        test::TempDir dir;
        fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
        auto shot = [&](int frame) {
            return std::to_string(frame) + " shot " + dir.file(std::to_string(frame) + ".png") + "\n";
        };
        // The logo while the boot loads, the menu entering, the menu settled.
        const std::string script = shot(150) + test::kBoot + shot(320) + shot(470) + "471 exit\n";
        const test::GameRun r = test::play(dir.path(), script);
        ASSERT_FALSE(r.signalled) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_NE(r.trace.find("state 5 26"), std::string::npos) << r.trace;
        for (const int frame : frames)
            run.push_back(test::readFile(dir.file(std::to_string(frame) + ".png")));
    }
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(frames[i]);
        const Shot a(shots[0][i]), b(shots[1][i]);
        ASSERT_TRUE(a.valid());
        ASSERT_TRUE(b.valid());
        int differ = 0;
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 600; ++x)
                differ += !(a.at(x, y) == b.at(x, y));
        EXPECT_EQ(differ, 0);
    }
}

}  // namespace
