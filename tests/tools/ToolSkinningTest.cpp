// The sample data's deforming showcase through the tool: `bdae` lists its controllers and its
// modular skin; `render` bends the arm between 0 and 1000 ms, grows the star with its weights,
// draws the figure's two modules, and an XML scene naming the file draws the same.

#include "tests/tools/RenderShot.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/quendrax-data/SkinningShowcase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using L = qdata::SkinningLayout;

constexpr int kSize = 200;
// 0,0,30 looking at the origin: the scene's units to pixels, measured from the picture's middle.
const char* kView = "--size 200,200 --camera 0,0,30:0,0,0";

bool colourNear(const pravik::video::SColor& c, unsigned rgb, int tolerance = 40)
{
    return std::abs(int(c.getRed()) - int(rgb >> 16 & 0xff)) <= tolerance &&
           std::abs(int(c.getGreen()) - int(rgb >> 8 & 0xff)) <= tolerance &&
           std::abs(int(c.getBlue()) - int(rgb & 0xff)) <= tolerance;
}

struct Box {
    int x0 = kSize, y0 = kSize, x1 = -1, y1 = -1, count = 0;
};
Box colourBox(const test::RenderShot& shot, unsigned rgb)
{
    Box b;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (colourNear(shot.at(x, y), rgb)) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}
int countIn(const test::RenderShot& shot, unsigned rgb, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(shot.height() - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(shot.width() - 1, x1); ++x)
            n += colourNear(shot.at(x, y), rgb);
    return n;
}

class ToolSkinning : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        root = test::sampleDataRoot(&why);
        ASSERT_FALSE(root.empty()) << why;
        scene = (fs::path(root) / "app/native/data/Showcase/skinning.bdae").string();
    }
    std::string root, scene;
    test::TempDir dir;
};

TEST_F(ToolSkinning, BdaeListsControllersAndTheModularSkin)
{
    const test::ToolResult list = test::runTool("bdae " + test::quoted(scene));
    ASSERT_EQ(list.status, 0) << list.err;
    for (const char* line :
         {"\tArmSkin\ttype 0\tsource #Arm\tjoints 4\tN 2\n", "\tStarMorph\ttype 1\tmethod 0\ttargets 2\n",
          "modular-skin\tFigure\tcategories 2\tfurther 0\tlayer 0\n",
          "category\tFigure\tHead\tmodules 2\t#HeadRoundSkin*,#HeadSquareSkin\n",
          "category\tFigure\tBody\tmodules 2\t#BodyWideSkin*,#BodyNarrowSkin\n"})
        EXPECT_NE(list.out.find(line), std::string::npos) << line << "\n" << list.out;
}

TEST_F(ToolSkinning, RenderBendsTheArmGrowsTheStarAndDrawsTheFigure)
{
    const test::RenderShot straight = test::renderShot(dir, scene, std::string("--time 0 ") + kView, "t0.png");
    ASSERT_EQ(straight.run.status, 0) << straight.run.err;
    const test::RenderShot bent = test::renderShot(dir, scene, std::string("--time 1000 ") + kView, "t1000.png");
    ASSERT_EQ(bent.run.status, 0) << bent.run.err;
    ASSERT_TRUE(straight.image && bent.image);

    // The arm's tip: straight at 0 ms, curled up and back by 1000 ms.
    const Box arm0 = colourBox(straight, qdata::kSkinningArmColour), arm1 = colourBox(bent, qdata::kSkinningArmColour);
    ASSERT_GT(arm0.count, 50);
    ASSERT_GT(arm1.count, 50);
    const int tipX = arm0.x1, tipY = (arm0.y0 + arm0.y1) / 2;
    EXPECT_GT(countIn(straight, qdata::kSkinningArmColour, tipX - 4, tipY - 3, tipX, tipY + 3), 5);
    EXPECT_EQ(countIn(bent, qdata::kSkinningArmColour, tipX - 4, tipY - 3, tipX, tipY + 3), 0);
    EXPECT_LT(arm1.x1, arm0.x1 - 10);                      // shorter across
    EXPECT_GT(arm1.y1 - arm1.y0, arm0.y1 - arm0.y0 + 10);  // and taller

    // The star grows from its small target (weight 1 at 0 ms) to its large one (1000 ms).
    const int star0 = colourBox(straight, qdata::kSkinningStarColour).count;
    const int star1 = colourBox(bent, qdata::kSkinningStarColour).count;
    EXPECT_GT(star0, 10);
    EXPECT_GT(star1, 4 * star0);

    // The figure: its round head above its wide body.
    const Box head = colourBox(straight, qdata::kSkinningHeadColour),
              body = colourBox(straight, qdata::kSkinningBodyColour);
    EXPECT_GT(head.count, 50);
    EXPECT_GT(body.count, 50);
    EXPECT_LT(head.y1, body.y0 + 3);

    // The node lines: the arm skinned in software with its box; the figure's modules and buffers.
    EXPECT_NE(straight.run.out.find("\tdaes\t\t-12,-8,0:-6,-8,0\tbuffer 0 software\tbox -12,-8,0:-6,-8,0\n"),
              std::string::npos)
        << straight.run.out;
    EXPECT_NE(straight.run.out.find("module Head #HeadRoundSkin\tmodule Body #BodyWideSkin\tbuffer 0 merged 0\t"
                                    "buffer 1 merged 1\tbox "),
              std::string::npos)
        << straight.run.out;
}

TEST_F(ToolSkinning, AnXmlMeshNodeNamingTheFileDrawsTheSame)
{
    const std::string xml = dir.write("skinning.xml",
                                      "<?xml version=\"1.0\"?>\n<vuv_scene>\n<node type=\"mesh\"><attributes>"
                                      "<string name=\"Name\" value=\"holder\" /><string name=\"Mesh\" value=\"" +
                                          scene +
                                          "\" /><bool name=\"Visible\" value=\"true\" /></attributes></node>\n"
                                          "</vuv_scene>\n");
    const test::RenderShot direct = test::renderShot(dir, scene, std::string("--time 500 ") + kView, "direct.png");
    const test::RenderShot named = test::renderShot(dir, xml, std::string("--time 500 ") + kView, "named.png");
    ASSERT_EQ(direct.run.status, 0) << direct.run.err;
    ASSERT_EQ(named.run.status, 0) << named.run.err;
    for (unsigned colour : {qdata::kSkinningArmColour, qdata::kSkinningStarColour, qdata::kSkinningBodyColour}) {
        const Box a = colourBox(direct, colour), b = colourBox(named, colour);
        EXPECT_GT(a.count, 10) << std::hex << colour;
        EXPECT_NEAR(a.count, b.count, a.count / 20 + 2) << std::hex << colour;
        EXPECT_NEAR(a.x0, b.x0, 1);
        EXPECT_NEAR(a.y1, b.y1, 1);
    }
}

}  // namespace
