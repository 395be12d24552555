// The node showcase of the sample data drawn by `quendrax-tool render`: the listed nodes where
// their animators put them (the circling sphere on its circle, the ball resting on the terrain,
// finer levels of detail near the camera) and the pictures (sky above, terrain below, the label
// at the summit's projection and moving sideways when the orbit camera is dragged, the
// billboard text shrinking with distance, the flip-book cube in each tile's colour in turn).

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/quendrax-data/Showcase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

using L = qdata::ShowcaseLayout;

struct Listed {
    float min[3] = {}, max[3] = {};
    std::map<std::string, std::string> words;  // first word of each column: the rest
    float centre(int axis) const { return (min[axis] + max[axis]) / 2; }
};

struct Rendered {
    int status = -1;
    std::string err;
    std::map<std::string, Listed> nodes;
    pravik::video::CImagePtr image;

    // Pixels of the box within 40 of the colour (0xRRGGBB) on every channel.
    int count(int x0, int y0, int w, int h, unsigned rgb) const
    {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const pravik::video::SColor p = image->getPixel(unsigned(x), unsigned(y));
                n += std::abs(int(p.getRed()) - int(rgb >> 16)) <= 40 &&
                     std::abs(int(p.getGreen()) - int((rgb >> 8) & 0xff)) <= 40 &&
                     std::abs(int(p.getBlue()) - int(rgb & 0xff)) <= 40;
            }
        return n;
    }
    // Left, top, right and bottom of the pixels of that colour; left > right when there are none.
    std::vector<int> box(unsigned rgb) const
    {
        std::vector<int> b{1 << 20, 1 << 20, -1, -1};
        const auto size = image->getDimension();
        for (int y = 0; y < size.Height; ++y)
            for (int x = 0; x < size.Width; ++x)
                if (count(x, y, 1, 1, rgb)) {
                    b[0] = std::min(b[0], x), b[1] = std::min(b[1], y);
                    b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
                }
        return b;
    }
    // Mean x and y of the pixels of that colour, or false.
    bool centroid(unsigned rgb, float& cx, float& cy) const
    {
        double sx = 0, sy = 0;
        int n = 0;
        const auto size = image->getDimension();
        for (int y = 0; y < size.Height; ++y)
            for (int x = 0; x < size.Width; ++x)
                if (count(x, y, 1, 1, rgb))
                    sx += x, sy += y, ++n;
        if (n < 20)
            return false;
        cx = float(sx / n), cy = float(sy / n);
        return true;
    }
};

class SceneNodesE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        root = test::sampleDataRoot(&why);
        ASSERT_FALSE(root.empty()) << why;
        scene = root + "/app/native/data/Showcase/nodes.xml";
    }

    Rendered render(int ms, const std::string& extra = "")
    {
        Rendered r;
        const std::string png = dir.file("shot" + std::to_string(ms) + ".png");
        const test::ToolResult run = test::runTool("render " + test::quoted(scene) + " --png " + test::quoted(png) +
                                                   " --time " + std::to_string(ms) + " " + extra);
        r.status = run.status;
        r.err = run.err;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> cols;
            std::istringstream in(line);
            for (std::string c; std::getline(in, c, '\t');)
                cols.push_back(c);
            if (cols.size() < 4)
                continue;
            Listed n;
            std::sscanf(cols[3].c_str(), "%f,%f,%f:%f,%f,%f", &n.min[0], &n.min[1], &n.min[2], &n.max[0], &n.max[1],
                        &n.max[2]);
            for (size_t i = 4; i < cols.size(); ++i) {
                const size_t space = cols[i].find(' ');
                n.words[cols[i].substr(0, space)] = space == std::string::npos ? "" : cols[i].substr(space + 1);
            }
            r.nodes[cols[2]] = n;
        }
        std::string bytes = test::readFile(png);
        pravik::io::CMemoryReadFile file(bytes.data(), int32_t(bytes.size()), "shot.png", false);
        pravik::video::CImageLoaderPng loader;
        r.image = loader.loadImage(&file);
        return r;
    }

    std::string root, scene;
    test::TempDir dir;
};

TEST_F(SceneNodesE2E, NodesMoveAsTheirAnimatorsSay)
{
    for (const int ms : {0, 1000, 2500}) {
        SCOPED_TRACE(ms);
        const Rendered r = render(ms);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_TRUE(r.nodes.count("Circling") && r.nodes.count("Ball") && r.nodes.count("Terrain"));
        const Listed& circling = r.nodes.at("Circling");
        const float dx = circling.centre(0) - L::kCircleCentre[0], dz = circling.centre(2) - L::kCircleCentre[2];
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), L::kCircleRadius, 0.01f);
        EXPECT_NEAR(circling.centre(1), L::kCircleCentre[1], 0.01f);
        EXPECT_EQ(r.nodes.at("Summit").words.at("text"), "Summit");
        EXPECT_EQ(r.nodes.at("Terrain").words.at("size"), "129");

        // Levels of detail: 8 x 8 patches, rows along x; the camera is over patch (5, 4).
        std::vector<int> lods;
        std::istringstream in(r.nodes.at("Terrain").words.at("lods"));
        for (std::string v; std::getline(in, v, ',');)
            lods.push_back(std::atoi(v.c_str()));
        ASSERT_EQ(lods.size(), 64u);
        const int nearest = lods[5 * 8 + 4], farthest = lods[0 * 8 + 4];
        EXPECT_GE(nearest, 0);
        EXPECT_GT(farthest, nearest);
        if (ms == 2500) {
            const Listed& ball = r.nodes.at("Ball");
            EXPECT_NEAR(ball.centre(1), std::atof(ball.words.at("ground").c_str()) + L::kBallRadius, 1.f);
        }
    }
}

TEST_F(SceneNodesE2E, SkyAboveTerrainBelowAndTheLabelFollowsTheOrbit)
{
    const Rendered still = render(1000);
    ASSERT_EQ(still.status, 0) << still.err;
    ASSERT_NE(still.image, nullptr);
    EXPECT_GT(still.count(0, 0, 600, 150, 0x3C6AD0), 600 * 150 * 9 / 10);  // the sky's upper blue
    // The grass-textured terrain, drawn over the sky box's light face that fills the view.
    EXPECT_GT(still.count(0, 900, 600, 124, 0x3C8C32), 600 * 124 * 9 / 10);
    // The summit seen from the orbit camera: straight ahead, 16 units below the eye at 170 ahead.
    const float expectedY = 512.f + 16.f / (170.f * std::tan(1.2566371f / 2)) * 512.f;
    float x = 0, y = 0;
    ASSERT_TRUE(still.centroid(qdata::kShowcaseLabelColour, x, y));
    EXPECT_NEAR(x, 300.f, 20.f);
    EXPECT_NEAR(y, expectedY, 20.f);

    std::ofstream(dir.file("drag.txt")) << "0 move 300 512\n100 press left\n"
                                           "150 move 325 512\n200 move 350 512\n250 move 375 512\n"
                                           "300 move 400 512\n350 move 425 512\n400 move 450 512\n"
                                           "500 release left\n";
    const Rendered dragged = render(1000, "--events " + test::quoted(dir.file("drag.txt")));
    ASSERT_EQ(dragged.status, 0) << dragged.err;
    float x2 = 0, y2 = 0;
    ASSERT_TRUE(dragged.centroid(qdata::kShowcaseLabelColour, x2, y2));
    EXPECT_GT(std::fabs(x2 - x), 50.f);
}

TEST_F(SceneNodesE2E, LabelKeepsItsSizeAtAnyDistanceCentredOnItsPoint)
{
    const float label[3] = {L::kSummit[0], L::kSummit[1] + L::kLabelLift, L::kSummit[2]};
    std::vector<std::vector<int>> boxes;
    for (const float distance : {40.f, 120.f}) {
        char camera[128];
        std::snprintf(camera, sizeof camera, "--camera %g,%g,%g:%g,%g,%g", label[0] + distance, label[1], label[2],
                      label[0], label[1], label[2]);
        const Rendered r = render(0, camera);
        ASSERT_EQ(r.status, 0) << r.err;
        boxes.push_back(r.box(qdata::kShowcaseLabelColour));
        const std::vector<int>& b = boxes.back();
        ASSERT_LT(b[0], b[2]) << distance;
        EXPECT_NEAR((b[0] + b[2]) / 2.f, 300.f, 2.f) << distance;  // straight ahead: the middle
        EXPECT_NEAR((b[1] + b[3]) / 2.f, 512.f, 6.f) << distance;
    }
    EXPECT_NEAR(boxes[0][2] - boxes[0][0], boxes[1][2] - boxes[1][0], 1);
    EXPECT_NEAR(boxes[0][3] - boxes[0][1], boxes[1][3] - boxes[1][1], 1);
}

// The billboard text is drawn in the world: its line keeps its width in world units, so on the
// screen it halves when the camera stands twice as far, centred on its point all the same.
TEST_F(SceneNodesE2E, BillboardTextStandsInTheWorldAndShrinksWithDistance)
{
    const Rendered still = render(1000);
    ASSERT_EQ(still.status, 0) << still.err;
    ASSERT_TRUE(still.nodes.count("Sign"));
    EXPECT_EQ(still.nodes.at("Sign").words.at("billboard"), "text Quendrax materials 1");
    float cx = 0, cy = 0;
    EXPECT_TRUE(still.centroid(qdata::kShowcaseSignColour, cx, cy)) << "seen from the orbit camera";

    const float* at = L::kSign;
    const float focal = 512.f / std::tan(1.2566371f / 2);  // pixels a unit at distance 1
    std::vector<int> widths;
    for (const float distance : {40.f, 80.f}) {
        SCOPED_TRACE(distance);
        char camera[128];
        std::snprintf(camera, sizeof camera, "--camera %g,%g,%g:%g,%g,%g", at[0] + distance, at[1], at[2], at[0], at[1],
                      at[2]);
        const Rendered r = render(0, camera);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<int> b = r.box(qdata::kShowcaseSignColour);
        ASSERT_LT(b[0], b[2]);
        EXPECT_NEAR((b[0] + b[2]) / 2.f, 300.f, 8.f);
        EXPECT_NEAR((b[1] + b[3]) / 2.f, 512.f, 8.f);
        const float expected = L::kSignSize[0] * focal / distance;
        EXPECT_NEAR(float(b[2] - b[0]), expected, expected * 0.1f);
        EXPECT_LT(b[3] - b[1], (b[2] - b[0]) / 3) << "a line, wider than high";
        widths.push_back(b[2] - b[0]);
    }
    EXPECT_NEAR(float(widths[0]) / float(widths[1]), 2.f, 0.15f);
}

TEST_F(SceneNodesE2E, FlipBookCubeShowsEachTileInTurn)
{
    // Close in front of the cube's -z face, so that its upper part fills the probe.
    const float* c = L::kFlipBookCube;
    char camera[128];
    std::snprintf(camera, sizeof camera, "--camera %g,%g,%g:%g,%g,%g", c[0], c[1], c[2] - 12, c[0], c[1], c[2]);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Rendered r = render(250 * k, camera);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_GT(r.count(270, 200, 60, 40, qdata::kShowcaseTileColours[k]), 60 * 40 * 9 / 10);
    }
}

}  // namespace
