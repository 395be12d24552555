// quendrax-tool render: a scene drawn headless after stepped time, its nodes listed.

#include "tests/tools/RenderShot.h"
#include "tools/formats/DefaultEffects.h"
#include "tools/formats/PngWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* kCubeScene =
    "<?xml version=\"1.0\"?>\n<vuv_scene>\n"
    "<node type=\"cube\"><attributes><string name=\"Name\" value=\"box\" />"
    "<vector3d name=\"Position\" value=\"%X%, 0, 0\" />"
    "<vector3d name=\"Scale\" value=\"10, 10, 10\" /><bool name=\"Visible\" value=\"true\" /></attributes>"
    "<userData><attributes><string name=\"Texture\" value=\"\" /></attributes></userData></node>\n"
    "</vuv_scene>\n";

std::string cubeAt(int x)
{
    std::string s = kCubeScene;
    s.replace(s.find("%X%"), 3, std::to_string(x));
    return s;
}

TEST(ToolRender, DrawsTheSceneThroughTheCameraAndListsItsNodes)
{
    test::TempDir dir;
    const std::string scene = dir.write("cube.xml", cubeAt(0));
    // 100 x 160 pixels; the cube's front face 45 units away.
    const test::RenderShot shot = test::renderShot(dir, scene, "--size 100,160 --camera 0,0,50:0,0,0");
    ASSERT_EQ(shot.run.status, 0) << shot.run.err;
    ASSERT_TRUE(shot.image);
    EXPECT_EQ(shot.width(), 100);
    EXPECT_EQ(shot.height(), 160);
    EXPECT_TRUE(shot.lit(50, 80));
    for (const auto& [x, y] : {std::pair{2, 2}, {97, 2}, {2, 157}, {97, 157}, {50, 40}, {20, 80}})
        EXPECT_FALSE(shot.lit(x, y)) << x << "," << y;
    EXPECT_EQ(shot.run.out.rfind("0\tsmgr\t\t", 0), 0u) << shot.run.out;
    const auto box = shot.nodes("box");
    ASSERT_EQ(box.size(), 1u) << shot.run.out;
    EXPECT_EQ(box[0][0], "1");
    EXPECT_EQ(box[0][1], "mesh");
    EXPECT_EQ(box[0][3], "-5,-5,-5:5,5,5");

    // Moved right, the cube's picture moves right; the default size is the game's window.
    const test::RenderShot moved = test::renderShot(dir, dir.write("right.xml", cubeAt(20)), "--time 40 --camera 0,0,50:0,0,0");
    ASSERT_EQ(moved.run.status, 0) << moved.run.err;
    EXPECT_EQ(moved.width(), 600);
    EXPECT_EQ(moved.height(), 1024);
    EXPECT_FALSE(moved.lit(300, 512));
    int left = 600;
    for (int x = 0; x < 600; ++x)
        if (moved.lit(x, 512)) { left = x; break; }
    EXPECT_GT(left, 300);
    EXPECT_LT(left, 600);
}

std::string solidPng(uint32_t rgba)
{
    const uint32_t colours[4] = {rgba, rgba, rgba, rgba};
    const std::vector<uint8_t> png = formats::images::PngRGBA(8, 8, formats::images::QuadrantsRGBA(8, 8, colours));
    return std::string(png.begin(), png.end());
}

TEST(ToolRender, SkyBoxShowsTheFaceTheCameraLooksAt)
{
    test::TempDir dir;
    dir.write("DefaultEffects.bdae", formats::bres::defaultEffectsFile());
    const struct { const char* name; uint32_t rgba; const char* camera; } kFaces[] = {
        {"Top", 0xff0000ff, "0,0,0:0.01,10,0"},   {"Bottom", 0x00ff00ff, "0,0,0:0.01,-10,0"},
        {"Left", 0x0000ffff, "0,0,0:10,0,0"},     {"Right", 0xffff00ff, "0,0,0:-10,0,0"},
        {"Front", 0xff00ffff, "0,0,0:0,0,-10"},   {"Back", 0x00ffffff, "0,0,0:0,0,10"},
    };
    std::string userData;
    for (const auto& f : kFaces) {
        dir.write(std::string("sky/") + f.name + ".png", solidPng(f.rgba));
        userData += std::string("<string name=\"") + f.name + "\" value=\"sky/" + f.name + ".png\" />";
    }
    const std::string scene = dir.write(
        "scenes/sky.xml", "<?xml version=\"1.0\"?>\n<vuv_scene><node type=\"skyBox\"><attributes>"
                          "<string name=\"Name\" value=\"sky\" /><bool name=\"Visible\" value=\"true\" /><vector3d name=\"Scale\" value=\"1, 1, 1\" /><vector3d name=\"Rotation\" value=\"0, 0, 0\" /></attributes><userData><attributes>" +
                              userData + "</attributes></userData></node></vuv_scene>\n");
    for (const auto& f : kFaces) {
        SCOPED_TRACE(f.name);
        const test::RenderShot shot = test::renderShot(dir, scene, std::string("--size 64,64 --camera ") + f.camera);
        ASSERT_EQ(shot.run.status, 0) << shot.run.err;
        ASSERT_TRUE(shot.image);
        for (const auto& [x, y] : {std::pair{32, 32}, {5, 5}, {58, 58}}) {
            const pravik::video::SColor c = shot.at(x, y);
            EXPECT_NEAR(c.getRed(), int(f.rgba >> 24), 8) << x << "," << y;
            EXPECT_NEAR(c.getGreen(), int(f.rgba >> 16 & 0xff), 8) << x << "," << y;
            EXPECT_NEAR(c.getBlue(), int(f.rgba >> 8 & 0xff), 8) << x << "," << y;
        }
        EXPECT_EQ(shot.nodes("sky").at(0)[1], "sky_") << shot.run.out << shot.run.err;
        EXPECT_EQ(shot.nodes("sky").at(0).back(), "faces 012345") << shot.run.out;
    }
}

TEST(ToolRender, RefusesBadArgumentsWithOneLine)
{
    test::TempDir dir;
    const std::string scene = test::quoted(dir.write("cube.xml", cubeAt(0)));
    const std::string png = " --png " + test::quoted(dir.file("x.png"));
    const std::string events = test::quoted(dir.write("events.txt", "100 move 1 2\n200 jump\n"));
    const std::string garbage = test::quoted(dir.write("garbage.xml", "<<<not xml"));
    const std::string badRuns[] = {
        "render",
        "render " + scene,  // no picture named
        "render " + scene + png + " --time -1",
        "render " + scene + png + " --time 99999999999",
        "render " + scene + png + " --size 0,10",
        "render " + scene + png + " --size 100",
        "render " + scene + png + " --camera 1,2,3",
        "render " + scene + png + " --events " + events,
        "render " + scene + png + " --events /no/such/events",
        "render /no/such.xml" + png,
        "render " + garbage + png,
    };
    for (const std::string& args : badRuns) {
        SCOPED_TRACE(args);
        const auto bad = test::runTool(args);
        EXPECT_EQ(bad.status, 1);
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.err.rfind("render: ", 0), 0u) << bad.err;
        EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1) << bad.err;
    }
}

}  // namespace
