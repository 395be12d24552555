// The level drawn for real over the sample data: a level in the text form loaded by the game's
// own loading steps, one frame with the camera moving (everything drawn directly) and then,
// with the camera still, the frame that builds the brick-layer cache and the frames that draw
// it: the same picture within the 16-bit cache's rounding, and a common brick that breaks in a
// cached frame leaves the scenery at once. Bricks of more than one cell are drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/game/GameTestSupport.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "game/level/LevelText.h"
#include "tools/quendrax-tool/LevelScene.h"

namespace {

namespace fs = std::filesystem;

// 25 x 40 cells: metal walls on three sides, six rows of common bricks in eight colours with an
// explosive and a freeze brick, a 23 x 14 paint-only mosaic below them, a racket, a background
// and a foreground element.
std::string levelText()
{
    std::string t =
        "size 25 40\nlegend M 54\nlegend a 0\nlegend b 1\nlegend c 2\nlegend d 4\nlegend e 5\n"
        "legend f 6\nlegend g 7\nlegend h 8\nlegend X 32\nlegend F 61\nlegend P 51\nmap\n";
    t += std::string(25, 'M') + "\n";
    for (int r = 1; r < 40; ++r) {
        std::string row = "M" + std::string(23, '.') + "M";
        if (r >= 4 && r < 10)
            for (int c = 2; c < 23; ++c)
                row[size_t(c)] = "abcdefgh"[(c + r) % 8];
        if (r == 6)
            row[12] = 'X';
        if (r == 8)
            row[5] = 'F';
        if (r >= 11 && r < 25)
            row.replace(1, 23, 23, 'P');
        t += row + "\n";
    }
    t += "rec 35 id=1 x=300 y=800 f11=1 f17=1 f19=1\nrec 14 x=0 y=0 f7=0 f9=0\nrec 15 x=200 y=600 f7=0 f9=0\n";
    return t;
}

struct Probe {
    int x, y;
};

// 30 points: ten on the walls, ten on the common bricks, ten on the mosaic.
std::vector<Probe> probes()
{
    std::vector<Probe> out;
    for (int i = 0; i < 10; ++i) {
        out.push_back(i % 3 == 0 ? Probe{5 + 60 * i, 100} : Probe{i % 3 == 1 ? 10 : 590, 130 + 85 * i});
        out.push_back({55 + 49 * i, 195 + 13 * i});
        out.push_back({30 + 55 * i, 365 + 32 * i});
    }
    return out;
}

const uint8_t* at(const std::vector<uint8_t>& rgba, int x, int y) { return &rgba[(size_t(y) * 600 + size_t(x)) * 4]; }

int channelGap(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y)
{
    int gap = 0;
    for (int k = 0; k < 3; ++k)
        gap = std::max(gap, std::abs(int(at(a, x, y)[k]) - int(at(b, x, y)[k])));
    return gap;
}

class LevelPixels : public testing::Test {
protected:
    void SetUp() override { start(levelText()); }
    void start(const std::string& text)
    {
        TearDown();
        std::string why;
        const std::string root = test::sampleDataRoot(&why);
        ASSERT_FALSE(root.empty()) << why;
        const std::vector<uint8_t> item = leveltext::Compile(text, &why);
        ASSERT_FALSE(item.empty()) << why;
        dir = std::make_unique<test::TempDir>();
        ASSERT_TRUE(levelscene::stage(fs::path(root) / "app/native/data", item, dir->path(), why)) << why;
        device = std::make_unique<levelscene::Device>(dir->path());
        ASSERT_TRUE(device->ok());
        f = std::make_unique<test::GameFixture>();
        levelscene::loadAndWarm(*f->game);
        ASSERT_EQ(CAIGame::m_circularBufferLayerCount, 1);
    }
    std::vector<uint8_t> shot(bool still)
    {
        levelscene::frame(*f->game, 0, 0, still);
        return levelscene::read(600, 1024);
    }

    void TearDown() override
    {
        CAIGame::s_pRenderTargetTexture = nullptr;
        f.reset();
        device.reset();
        fs::current_path(m_cwd);  // the device went into the staged folder, which goes next
        dir.reset();
    }

    const fs::path m_cwd = fs::current_path();
    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<levelscene::Device> device;
    std::unique_ptr<test::GameFixture> f;
};

TEST_F(LevelPixels, CachedFramesShowWhatDirectFramesShow)
{
    const std::vector<uint8_t> moving = shot(false);
    EXPECT_EQ(CAIGame::s_pRenderTargetTexture, nullptr);  // a moving camera makes no cache
    const std::vector<uint8_t> building = shot(true);
    ASSERT_TRUE(CAIGame::s_pRenderTargetTexture);
    EXPECT_FALSE(CAIGame::s_bNeedCacheBG);
    EXPECT_EQ(CAIGame::g_OptimizeFlag[0], 0);  // 25 + 2 x 39 wall cells and more: the cache pays
    const std::vector<int> builds = f->traced("cache");
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_GE(builds[0], 300);
    const std::vector<uint8_t> cached = shot(true);
    EXPECT_EQ(f->traced("cache").size(), 1u);  // built once while the camera stays
    int drawn = 0;
    for (const Probe& p : probes()) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_LE(channelGap(moving, building, p.x, p.y), 0);
        EXPECT_LE(channelGap(moving, cached, p.x, p.y), 17);
        drawn += at(moving, p.x, p.y)[0] + at(moving, p.x, p.y)[1] + at(moving, p.x, p.y)[2] > 0;
    }
    EXPECT_GE(drawn, 28);  // the probes land on drawn pixels, not on a cleared surface
    // The wall differs from the scenery beside it, so the cache really holds the wall.
    EXPECT_GT(std::abs(int(at(cached, 12, 106)[0]) - int(at(cached, 60, 160)[0])) +
                  std::abs(int(at(cached, 12, 106)[2]) - int(at(cached, 60, 160)[2])),
              20);
}

TEST_F(LevelPixels, ABrokenCommonBrickShowsTheSceneryInTheNextCachedFrame)
{
    shot(true);  // builds the cache
    const std::vector<uint8_t> before = shot(true);
    // The brick at cell (12, 5), drawn at (300, 226) on the screen.
    const int brick = CAIGame::getBrick(12, 5);
    ASSERT_GE(brick, 0);
    CAIGame::DeleteGroup(brick, 0);
    const std::vector<uint8_t> after = shot(true);
    EXPECT_EQ(f->traced("cache").size(), 1u);  // no rebuild
    const std::vector<uint8_t> direct = shot(false);
    EXPECT_GT(channelGap(before, after, 300, 226), 20);
    EXPECT_LE(channelGap(after, direct, 300, 226), 17);
    EXPECT_LE(channelGap(before, after, 300, 226 + 48), 0);  // its neighbours stay
}

TEST_F(LevelPixels, ABuildOfFewerThan300BlitsLeavesTheLevelDrawnDirectly)
{
    // n metal cells, one tile each, in a level as wide as the screen: n blits.
    for (int n : {300, 299}) {
        SCOPED_TRACE(n);
        std::string t = "size 25 40\nlegend M 54\nmap\n";
        for (int c = 0; c < 25 * 40; ++c)
            t += std::string(1, c < n ? 'M' : '.') + (c % 25 == 24 ? "\n" : "");
        start(t);
        shot(true);
        ASSERT_EQ(f->traced("cache"), std::vector<int>{n});
        EXPECT_EQ(CAIGame::g_OptimizeFlag[0], n < 300 ? 1 : 0);
        shot(false);
        shot(true);  // still again: a rebuild unless the level draws directly for good
        EXPECT_EQ(f->traced("cache").size(), n < 300 ? 1u : 2u);
    }
}

// Every brick of more than one cell in a row, a red brick inside the ring, a brick sized by its
// markers below them, and a brick of one cell whose keys the game lays as two cells.
std::string bigBricksText()
{
    std::string t =
        "size 25 40\nlegend W wide\nlegend T tall\nlegend B block\nlegend R ring\nlegend C circle\n"
        "legend V sized-by-markers\nlegend E row-end\nlegend F column-end\nlegend A plain-red\n"
        "legend P tile-113\nmap\n";
    for (int r = 0; r < 40; ++r)
        t += (r == 4    ? "..W...T..B....R....C....."
              : r == 5  ? "...............A........."
              : r == 9  ? "..V...E.................."
              : r == 12 ? "..F......................"
              : r == 15 ? "..P......................"
                        : std::string(25, '.')) +
             std::string("\n");
    return t + "rec 35 id=1 x=300 y=800 f11=1 f17=1 f19=1\n";
}

// The largest channel difference between two pixels of one picture.
int pixelGap(const std::vector<uint8_t>& rgba, int x0, int y0, int x1, int y1)
{
    int g = 0;
    for (int k = 0; k < 3; ++k)
        g = std::max(g, std::abs(int(at(rgba, x0, y0)[k]) - int(at(rgba, x1, y1)[k])));
    return g;
}

// The share of the points along the seams between a brick's cells where the two pixels either
// side differ as an edge does: a brick drawn whole has next to none, one laid from separate
// tiles' pieces has a bevel along every seam. `hole`: the ring's middle cell, not its own.
double seamEdges(const std::vector<uint8_t>& rgba, int col, int row, int w, int h, bool hole = false)
{
    const auto gap = [&](int x0, int y0, int x1, int y1) { return pixelGap(rgba, x0, y0, x1, y1); };
    const auto own = [&](int i, int j) { return !(hole && i == 1 && j == 1); };
    const int left = 24 * col, top = 94 + 24 * row;
    int points = 0, edges = 0;
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            for (int t = 4; t <= 20; t += 2) {
                if (i + 1 < w && own(i, j) && own(i + 1, j)) {
                    const int x = left + 24 * (i + 1), y = top + 24 * j + t;
                    ++points, edges += gap(x - 1, y, x, y) > 40;
                }
                if (j + 1 < h && own(i, j) && own(i, j + 1)) {
                    const int x = left + 24 * i + t, y = top + 24 * (j + 1);
                    ++points, edges += gap(x, y - 1, x, y) > 40;
                }
            }
    return points ? double(edges) / points : 1.0;
}

// Each brick of more than one cell reads as one brick: no edge where two of its cells meet, the
// ring open where it holds a brick. The block, hit once, shows its damaged look at its size and
// whole, and breaks at the second hit as before.
TEST_F(LevelPixels, BricksOfManyCellsAreDrawnWholeAndStayWholeWhenDamaged)
{
    start(bigBricksText());
    const std::vector<uint8_t> level = shot(false);
    struct Big {
        const char* name;
        int col, row, w, h;
        bool hole;
    };
    const Big bigs[] = {{"wide", 2, 4, 2, 1, false}, {"tall", 6, 4, 1, 2, false},    {"block", 9, 4, 3, 2, false},
                        {"ring", 14, 4, 3, 3, true}, {"circle", 19, 4, 2, 2, false}, {"sized", 2, 9, 4, 3, false}};
    for (const Big& b : bigs) {
        SCOPED_TRACE(b.name);
        const int i = CAIGame::getBrick(b.col, b.row);
        ASSERT_GE(i, 0);
        ASSERT_EQ(CAIGame::getBrick(b.col + b.w - 1, b.row + b.h - 1), i) << "one brick of " << b.w << " x " << b.h;
        EXPECT_LT(seamEdges(level, b.col, b.row, b.w, b.h, b.hole), 0.15);
    }
    ASSERT_NE(CAIGame::getBrick(15, 5), CAIGame::getBrick(14, 4));
    const uint8_t* inside = at(level, 24 * 15 + 12, 94 + 24 * 5 + 12);  // the red brick, seen through the ring
    EXPECT_GT(int(inside[0]), int(inside[2]) + 60);

    // Nothing under the one-cell brick: the cell below it is as bare as one far from it.
    ASSERT_GE(CAIGame::getBrick(2, 15), 0);
    EXPECT_LE(pixelGap(level, 24 * 2 + 12, 94 + 24 * 16 + 12, 24 * 8 + 12, 94 + 24 * 16 + 12), 8);

    const int block = CAIGame::getBrick(9, 4);
    const uint8_t* face = at(level, 24 * 9 + 8, 94 + 24 * 4 + 8);
    const int before[3] = {face[0], face[1], face[2]};
    CAIGame::HitBrick(block, nullptr, 15, 0, 0);
    ASSERT_EQ(CAIGame::getBrick(9, 4), block);
    ASSERT_FALSE(CAIGame::GroupAt(block)->IsDestroyed()) << "two hits";
    std::vector<uint8_t> damaged;
    for (int k = 0; k < 30; ++k)  // past the hit's flash
        damaged = shot(false);
    EXPECT_LT(seamEdges(damaged, 9, 4, 3, 2), 0.15);
    const uint8_t* now = at(damaged, 24 * 9 + 8, 94 + 24 * 4 + 8);
    EXPECT_GT(std::abs(now[0] - before[0]) + std::abs(now[1] - before[1]) + std::abs(now[2] - before[2]), 60)
        << "the damaged look";
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            const uint8_t* p = at(damaged, 24 * (9 + i) + 6, 94 + 24 * (4 + j) + 18);
            EXPECT_GT(p[0] + p[1] + p[2], 150) << "cell " << i << "," << j << " drawn";
        }
    CAIGame::HitBrick(block, nullptr, 15, 0, 0);
    EXPECT_TRUE(CAIGame::GroupAt(block)->IsVanishing() || CAIGame::GroupAt(block)->IsDestroyed());
}

}  // namespace
