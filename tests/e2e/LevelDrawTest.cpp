// A level drawn in the whole program: the sample data with location 0's first level replaced by
// a level in the text form (metal walls on three sides, a 23 x 14 paint-only mosaic, below it six
// rows of common bricks in eight colours with an explosive, a binary and a freeze brick, a racket,
// a background and a foreground element), a save with the pop-ups off, entered from the main
// menu through the world map and location 0's level selection. A camera limit keeps the camera
// still once it is in it: the brick cache is built once, and two shots 30 frames apart, drawn
// directly and from the cache, show the same walls, bricks, mosaic, scenery, racket and held ball
// where the level puts them.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The frame the camera settles in its limit and the cache is built, 46 frames into play (runs
// repeat frame for frame).
constexpr int kSettle = test::kStoryPlay + 46;

using test::kBoot;

std::string levelText()
{
    std::string t =
        "size 25 40\nlegend M 54\nlegend a 0\nlegend b 1\nlegend c 2\nlegend d 4\nlegend e 5\n"
        "legend f 6\nlegend g 7\nlegend h 8\nlegend X 32\nlegend B 47\nlegend F 61\nlegend P 51\nmap\n";
    t += std::string(25, 'M') + "\n";
    for (int r = 1; r < 40; ++r) {
        std::string row = "M" + std::string(23, '.') + "M";
        if (r >= 2 && r < 16)
            row.replace(1, 23, 23, 'P');
        if (r >= 17 && r < 23)
            for (int c = 2; c < 23; ++c)
                row[size_t(c)] = "abcdefgh"[(c + r) % 8];
        if (r == 19)
            row[6] = 'X';
        if (r == 20)
            row[18] = 'B';
        if (r == 21)
            row[9] = 'F';
        t += row + "\n";
    }
    t += "rec 35 id=1 x=300 y=800 f9=520 f11=1 f13=0 f17=1 f19=1\nrec 14 x=0 y=0 f7=0 f9=0\nrec 15 x=200 y=660 f7=0 "
         "f9=0\n";
    // A camera limit of 23 x 35 cells, grown to the view: once the camera is in it, it stays.
    t += "rec 36 id=0 x=24 y=24 f7=552 f9=840 f11=1 f13=0 f15=0 f17=552 f19=840\n";
    return t;
}

void prepare(const fs::path& dir) { test::prepareLevelRun(dir, 2, levelText(), kBoot); }

struct Shot {
    explicit Shot(const std::string& png)
    {
        if (png.empty())
            return;
        pravik::io::CMemoryReadFile file(const_cast<char*>(png.data()), int32_t(png.size()), "shot.png", false);
        pravik::video::CImageLoaderPng loader;
        image = loader.loadImage(&file);
    }
    int channel(int x, int y, int k) const
    {
        const pravik::video::SColor p = image->getPixel(unsigned(x), unsigned(y));
        return k == 0 ? p.getRed() : k == 1 ? p.getGreen() : p.getBlue();
    }
    int sum(int x, int y) const { return channel(x, y, 0) + channel(x, y, 1) + channel(x, y, 2); }
    pravik::video::CImagePtr image;
};

// The screen point of the middle of cell (c, r). The camera stands in its limit, grown to the
// view keeping its bottom: 14 px down the level.
constexpr int kCameraY = 14;
int cx(int c) { return 24 * c + 12; }
int cy(int r) { return 94 + 24 * r + 12 - kCameraY; }

TEST(E2ELevelDraw, WallsBricksMosaicAndSceneryStandWhereTheLevelPutsThem)
{
    test::TempDir dir;
    prepare(dir.path());
    if (HasFatalFailure())
        return;
    std::ostringstream s;
    // The world map, its centre location, its first level; the loading's last step and the level
    // start after its window.
    s << kBoot << test::kToStoryLevel << test::throughLevelStart(test::kStoryLoadingTap, 321, 512);
    // The settle frame, drawn directly while the cache is built, and 30 frames later, drawn from it.
    s << kSettle << " shot " << dir.file("a.png") << "\n" << kSettle + 30 << " shot " << dir.file("b.png") << "\n";
    s << kSettle + 60 << " touch 1 321 512\n" << kSettle + 61 << " release 1 321 512\n";  // the launch
    s << kSettle + 200 << " exit\n";
    const test::GameRun r = test::play(dir.path(), s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.trace.find(" level 9 0 0\n"), std::string::npos) << r.trace;
    // Bricks break after the launch; the brick cache is built once, when the camera settles in its
    // limit, and pays.
    std::smatch m;
    EXPECT_TRUE(std::regex_search(r.trace, m, std::regex(R"(\n\d+ brick \d+ \d+ -?\d+\n)"))) << r.trace;
    const std::regex cacheLine(R"((\d+) cache (\d+))");
    std::vector<std::pair<int, int>> builds;  // frame, blits
    for (auto it = std::sregex_iterator(r.trace.begin(), r.trace.end(), cacheLine); it != std::sregex_iterator(); ++it)
        builds.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
    ASSERT_EQ(builds.size(), 1u) << r.trace;
    EXPECT_GE(builds[0].second, 300);
    EXPECT_EQ(builds[0].first, kSettle) << r.trace;

    const Shot a(test::readFile(dir.file("a.png"))), b(test::readFile(dir.file("b.png")));
    ASSERT_TRUE(a.image && b.image);
    // 20 probes: walls, common bricks, mosaic, scenery; the same 30 frames later.
    const int probes[20][2] = {{cx(0), cy(0)},  {cx(12), cy(0)},  {cx(24), cy(0)},  {cx(0), cy(20)},  {cx(24), cy(30)},
                               {cx(3), cy(17)}, {cx(8), cy(18)},  {cx(15), cy(19)}, {cx(20), cy(22)}, {cx(6), cy(19)},
                               {cx(9), cy(21)}, {cx(18), cy(20)}, {cx(2), cy(3)},   {cx(12), cy(5)},  {cx(22), cy(8)},
                               {cx(5), cy(14)}, {cx(17), cy(11)}, {cx(1), cy(2)},   {cx(6), cy(9)},   {cx(3), cy(13)}};
    int lit = 0;
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(std::abs(a.channel(p[0], p[1], k) - b.channel(p[0], p[1], k)), 20);
        lit += a.sum(p[0], p[1]) > 60;
    }
    EXPECT_GE(lit, 18);
    // Before the launch both shots show the held ball on the racket (at 300, 800 in the level),
    // the foreground block and the empty level around them.
    for (const Shot* shot : {&a, &b}) {
        EXPECT_GT(shot->sum(298, 862), 600) << "the ball";
        EXPECT_GT(shot->sum(280, 880), 500) << "the racket, left of the ball";
        EXPECT_GT(shot->sum(316, 880), 500) << "the racket, right of the ball";
        EXPECT_GT(shot->channel(222, 764, 0), 180) << "the foreground block";
        EXPECT_LT(shot->channel(222, 764, 2), 120) << "the foreground block";
        EXPECT_LT(shot->sum(100, 900), 200) << "the empty level";
    }
    // The wall, a brick and the mosaic are not the same picture.
    EXPECT_GT(
        std::abs(a.sum(cx(0), cy(20)) - a.sum(cx(12), cy(5))) + std::abs(a.sum(cx(3), cy(17)) - a.sum(cx(12), cy(5))),
        30);
}

}  // namespace
