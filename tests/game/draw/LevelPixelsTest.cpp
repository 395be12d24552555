// The level drawn for real over the sample data: a level in the text form loaded by the game's
// own loading steps, one frame with the camera moving (everything drawn directly) and then,
// with the camera still, the frame that builds the brick-layer cache and the frames that draw
// it: the same picture within the 16-bit cache's rounding, and a common brick that breaks in a
// cached frame leaves the scenery at once.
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

}  // namespace
