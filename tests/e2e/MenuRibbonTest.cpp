// The main menu's first effects build the ribbon scene: booted on the sample data to the settled
// menu, the trace names the scene with its skinned and morphing nodes, and two shots 30 frames
// apart find the ribbon's colour beside the second effect's place (120, 440), swayed between them
// (it stands aside, where the effect's own glow, drawn after the scene, leaves it seen).

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "tests/e2e/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/quendrax-data/SkinningShowcase.h"
#include "tests/support/SampleApp.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, count = 0;
    bool operator==(const Box&) const = default;
};

// The ribbon's pixels within the region.
Box ribbonBox(const std::string& png, int x0, int y0, int x1, int y1)
{
    pravik::io::CMemoryReadFile file(const_cast<char*>(png.data()), int32_t(png.size()), "shot.png", false);
    pravik::video::CImageLoaderPng loader;
    const pravik::video::CImagePtr image = loader.loadImage(&file);
    Box b;
    if (!image)
        return b;
    const unsigned rgb = qdata::kMenuRibbonColour;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const auto p = image->getPixel(unsigned(x), unsigned(y));
            if (std::abs(int(p.getRed()) - int(rgb >> 16)) <= 40 &&
                std::abs(int(p.getGreen()) - int(rgb >> 8 & 0xff)) <= 40 &&
                std::abs(int(p.getBlue()) - int(rgb & 0xff)) <= 40) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
                ++b.count;
            }
        }
    return b;
}

TEST(E2EMenuRibbon, TheMenuSwaysItsRibbons)
{
    test::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(test::copySampleApp(dir.path()));
    const std::string script =
        std::string(test::kBoot) + "420 shot " + dir.file("a.png") + "\n450 shot " + dir.file("b.png") + "\n451 exit\n";
    const test::GameRun r = test::play(dir.path(), script);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.trace.find("state 5 26"), std::string::npos) << r.trace;

    // Each menu effect builds the scene: one skinned ribbon and one morphing flower node each.
    std::istringstream lines(r.trace);
    int built = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find(" scene SFX/menu_ribbon.bdae ") != std::string::npos) {
            ++built;
            EXPECT_NE(line.find(" daes:1"), std::string::npos) << line;
            EXPECT_NE(line.find(" daem:1"), std::string::npos) << line;
        }
    EXPECT_GE(built, 4) << r.trace;

    const Box a = ribbonBox(test::readFile(dir.file("a.png")), 60, 340, 240, 500);
    const Box b = ribbonBox(test::readFile(dir.file("b.png")), 60, 340, 240, 500);
    EXPECT_GT(a.count, 40);
    EXPECT_GT(b.count, 40);
    EXPECT_NE(a, b);
}

}  // namespace
