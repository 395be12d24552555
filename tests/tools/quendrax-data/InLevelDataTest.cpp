// The sample data of the screens over a level: their layout layers as the tool's layer listing
// reads them, and the pictures of GUI sprite 32 and the touch sprite those screens paint.

#include "framework/CAISprite.h"
#include "framework/PackTables.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/SpriteWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Columns: element, kind, id, x, y, n, then values 5 onward.
std::vector<std::vector<int>> LayerRows(const std::string& root, int layer)
{
    const std::string file = root + "/app/native/data/14/GUIlevel" + std::to_string(layer + 1) + ".layers";
    const test::ToolResult r = test::runTool("layers " + test::quoted(file));
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::vector<int>> out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<int> v;
        for (int x; in >> x;)
            v.push_back(x);
        out.push_back(v);
    }
    return out;
}

bool LoadSprite(const std::string& root, int item, CAISprite& sprite, const char* pack = "15")
{
    const std::string path = root + "/app/native/data/" + formats::sprites::ModeFolder(pack) + "/" +
                             FindPackTable(pack)->names[item] + ".bsprite";
    const std::string bytes = test::readFile(path);
    return sprite.Load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "sample");
}

TEST(InLevelData, LayersHoldTheElementsTheirScreensRead)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const struct {
        int layer;
        size_t count;
        std::vector<int> texts, touchGraphics;
    } rows[] = {
        {24, 35, {28, 29, 30, 31, 32, 33}, {6, 7, 8, 9, 10, 11}},
        {29, 28, {3, 4, 15, 16, 25, 26, 27}, {}},
        {30, 22, {3, 4, 13, 14, 19, 20, 21}, {}},
        {31, 4, {1, 2}, {}},
        {32, 16, {13, 14, 15}, {9, 10}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.layer);
        const auto elements = LayerRows(root, row.layer);
        ASSERT_EQ(elements.size(), row.count);
        for (int t : row.texts)
            EXPECT_EQ(elements[size_t(t)][1], 2) << t;  // a text area
        for (int g : row.touchGraphics) {
            EXPECT_EQ(elements[size_t(g)][1], 1) << g;
            EXPECT_EQ(elements[size_t(g)][6], 11) << g;  // the touch sprite
            EXPECT_EQ(elements[size_t(g)][11], 0) << g;  // painted by its screen, not with the visible ones
        }
    }
    const auto keys = LayerRows(root, 7);
    EXPECT_EQ(keys[2][6], 11) << "the pause button is the touch sprite's";
    EXPECT_EQ(keys[2][7], 6);
}

TEST(InLevelData, TallyPicturesAndButtonsAreTheirOwn)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    CAISprite gui, touch;
    ASSERT_TRUE(LoadSprite(root, 32, gui));
    ASSERT_TRUE(LoadSprite(root, 29, touch));
    auto rect = [](CAISprite& s, int frame) {
        int r[4];
        s.GetFrameRect(r, frame, 0, 0, 0);
        return std::vector<int>(r, r + 4);
    };
    // The tally's backgrounds cover the screen from the logic offsets; the boss one differs.
    const std::vector<int> background = rect(gui, 30);
    EXPECT_EQ(background[1], -32);
    EXPECT_EQ(background[2], 620);
    EXPECT_EQ(background[3], 992);
    EXPECT_EQ(rect(gui, 31), rect(gui, 30));
    EXPECT_NE(gui.FrameFModuleCount(31), gui.FrameFModuleCount(30));
    EXPECT_NE(gui.FModule(gui.FrameFirstFModule(30)).index, gui.FModule(gui.FrameFirstFModule(22)).index)
        << "not the menu background";
    // The high-score panel stands under the stars (y 319) and the score (y 360).
    const std::vector<int> panel = rect(gui, 65);
    EXPECT_LE(panel[1], 300);
    EXPECT_GE(panel[3], 380);
    // The pause entry and its highlight hang from their middle height; the tally's buttons from the top.
    EXPECT_EQ(rect(touch, 22)[1], -32);
    EXPECT_EQ(rect(touch, 23)[1], -32);
    EXPECT_EQ(rect(touch, 72)[1], 0);
    EXPECT_EQ(rect(touch, 72)[2] - rect(touch, 72)[0], 180);
}

TEST(InLevelData, TheSoftKeysRegionsHoldTheButtonsPaintedThere)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    CAISprite touch;
    ASSERT_TRUE(LoadSprite(root, 29, touch));
    constexpr int kW = 600, kH = 1024;
    int key[4], back[4], pause[4];
    touch.GetFrameRect(key, 6, 0, 0, 0);
    const int w = key[2] - key[0], h = key[3] - key[1];
    // A soft key answers in frame 6's size at a bottom corner; the back button (frame 31) is
    // painted centred in the 95 x 100 corner above it.
    int bw = 0, bh = 0;
    touch.GetFrameRect(back, 31, 0, 0, 0);
    bw = back[2] - back[0], bh = back[3] - back[1];
    touch.GetFrameRect(back, 31, kW - 95 + bw / 2, kH - 100 + bh / 2, 0);
    EXPECT_LE(kW - w, back[0]) << w;
    EXPECT_LE(kH - h, back[1]) << h;
    EXPECT_GE(kW, back[2]);
    EXPECT_GE(kH, back[3]);
    // The pause button, painted from the middle of its region's top at the top right, stays inside.
    touch.GetFrameRect(pause, 6, kW - w / 2, 0, 0);
    EXPECT_GE(pause[0], 0);
    EXPECT_LE(pause[2], kW);
    EXPECT_GE(pause[1], 0);
}

// The game takes an arc piece's cells from its frame's rectangle around the arc's centre: each
// frame must be its own piece (numbered round the circle from the right, screen y down), its
// rectangle that piece's box, or the piece is drawn where the ball cannot hit it.
TEST(InLevelData, ArcFramesAreTheirPiecesBoxes)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    for (const int item : {11, 13}) {  // the arcs, the frozen arcs
        CAISprite arcs;
        ASSERT_TRUE(LoadSprite(root, item, arcs, "9"));
        ASSERT_GE(arcs.m_frameCount, 40);
        for (int f = 0; f < arcs.m_frameCount; ++f) {
            const int base = f % 40, radius = base < 8 ? 3 : base < 24 ? 5 : 8;
            const int pieces = radius == 3 ? 2 : 4, k = base < 8 ? base : (base - 8) % 16;
            const double a0 = 90.0 * k / pieces, a1 = 90.0 * (k + 1) / pieces;
            ASSERT_GE(arcs.m_frameRects.size(), size_t(4 * f + 4));
            const int16_t* box = &arcs.m_frameRects[size_t(4 * f)];  // x, y, width, height
            const int r[4] = {box[0], box[1], box[0] + box[2], box[1] + box[3]};
            double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
            for (double d = radius * 24 - 22; d <= radius * 24 - 2; d += 4)
                for (double a = a0 + 1; a <= a1 - 1; a += 0.5) {
                    const double x = d * std::cos(a * M_PI / 180), y = d * std::sin(a * M_PI / 180);
                    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
                    maxY = std::max(maxY, y);
                }
            SCOPED_TRACE("item " + std::to_string(item) + " frame " + std::to_string(f));
            EXPECT_LE(r[0], minX);
            EXPECT_GE(r[2], maxX);
            EXPECT_LE(r[1], minY);
            EXPECT_GE(r[3], maxY);
            EXPECT_GE(r[0], minX - 8);
            EXPECT_LE(r[2], maxX + 8);
            EXPECT_GE(r[1], minY - 8);
            EXPECT_LE(r[3], maxY + 8);
        }
    }
}

}  // namespace
