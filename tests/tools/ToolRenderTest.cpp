// quendrax-tool render: a scene drawn headless after stepped time, its nodes listed.

#include "tests/tools/RenderShot.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/DefaultEffects.h"
#include "tools/formats/PngWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include <unistd.h>
#include <string>
#include <vector>

namespace {

// The scene template for a single cube node. The placeholder %X% stands for the x position, and
// the texture name is left empty.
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
    // Only the first %X% is replaced, and the template holds just one.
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
    // The centre pixel is lit but the corners are dark, as are points at (50,40) and (20,80). This
    // shows the cube covers the middle without filling the frame.
    EXPECT_TRUE(shot.lit(50, 80));
    for (const auto& [x, y] : {std::pair{2, 2}, {97, 2}, {2, 157}, {97, 157}, {50, 40}, {20, 80}})
        EXPECT_FALSE(shot.lit(x, y)) << x << "," << y;
    // The listing starts with the root at id 0, typed smgr, with an empty name field.
    EXPECT_EQ(shot.run.out.rfind("0\tsmgr\t\t", 0), 0u) << shot.run.out;
    const auto box = shot.nodes("box");
    ASSERT_EQ(box.size(), 1u) << shot.run.out;
    EXPECT_EQ(box[0][0], "1");
    EXPECT_EQ(box[0][1], "mesh");
    // The fourth tab-separated column is the node's box, min:max: ±5 on each axis for a scale of
    // 10.
    EXPECT_EQ(box[0][3], "-5,-5,-5:5,5,5");

    // Moved right, the cube's picture moves right; the default size is the game's window.
    const test::RenderShot moved =
        test::renderShot(dir, dir.write("right.xml", cubeAt(20)), "--time 40 --camera 0,0,50:0,0,0");
    ASSERT_EQ(moved.run.status, 0) << moved.run.err;
    EXPECT_EQ(moved.width(), 600);
    EXPECT_EQ(moved.height(), 1024);
    EXPECT_FALSE(moved.lit(300, 512));
    // left starts at 600 so that a row with no lit pixel fails the last check. A cube moved right
    // must begin past the centre column 300.
    int left = 600;
    for (int x = 0; x < 600; ++x)
        if (moved.lit(x, 512)) {
            left = x;
            break;
        }
    EXPECT_GT(left, 300);
    EXPECT_LT(left, 600);
}

// Builds an 8 by 8 PNG whose four quadrants share one colour, which gives a solid picture.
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
    // Each face gets its own colour. The camera sits at the origin and looks toward that face.
    const struct {
        const char* name;
        uint32_t rgba;
        const char* camera;
    } kFaces[] = {
        {"Top", 0xff0000ff, "0,0,0:0.01,10,0"}, {"Bottom", 0x00ff00ff, "0,0,0:0.01,-10,0"},
        {"Left", 0x0000ffff, "0,0,0:10,0,0"},   {"Right", 0xffff00ff, "0,0,0:-10,0,0"},
        {"Front", 0xff00ffff, "0,0,0:0,0,-10"}, {"Back", 0x00ffffff, "0,0,0:0,0,10"},
    };
    std::string userData;
    for (const auto& f : kFaces) {
        dir.write(std::string("sky/") + f.name + ".png", solidPng(f.rgba));
        userData += std::string("<string name=\"") + f.name + "\" value=\"sky/" + f.name + ".png\" />";
    }
    const std::string scene = dir.write(
        "scenes/sky.xml",
        "<?xml version=\"1.0\"?>\n<vuv_scene><node type=\"skyBox\"><attributes>"
        "<string name=\"Name\" value=\"sky\" /><bool name=\"Visible\" value=\"true\" /><vector3d name=\"Scale\" "
        "value=\"1, 1, 1\" /><vector3d name=\"Rotation\" value=\"0, 0, 0\" /></attributes><userData><attributes>" +
            userData + "</attributes></userData></node></vuv_scene>\n");
    for (const auto& f : kFaces) {
        SCOPED_TRACE(f.name);
        const test::RenderShot shot = test::renderShot(dir, scene, std::string("--size 64,64 --camera ") + f.camera);
        ASSERT_EQ(shot.run.status, 0) << shot.run.err;
        ASSERT_TRUE(shot.image);
        for (const auto& [x, y] : {std::pair{32, 32}, {5, 5}, {58, 58}}) {
            const pravik::video::SColor c = shot.at(x, y);
            // The colour is packed as 0xRRGGBBAA, so red is the top byte. A tolerance of 8 allows
            // for filtering.
            EXPECT_NEAR(c.getRed(), int(f.rgba >> 24), 8) << x << "," << y;
            EXPECT_NEAR(c.getGreen(), int(f.rgba >> 16 & 0xff), 8) << x << "," << y;
            EXPECT_NEAR(c.getBlue(), int(f.rgba >> 8 & 0xff), 8) << x << "," << y;
        }
        // The sky node is listed with type sky_, and its last column names all six faces as
        // loaded.
        EXPECT_EQ(shot.nodes("sky").at(0)[1], "sky_") << shot.run.out << shot.run.err;
        EXPECT_EQ(shot.nodes("sky").at(0).back(), "faces 012345") << shot.run.out;
    }
}

// Lit pixels' box: left, top, right, bottom.
std::vector<int> litBox(const test::RenderShot& shot)
{
    // The box starts inverted, at width, height, -1, -1, so the first lit pixel sets all four
    // sides. If nothing is lit, right stays -1, which is checked at 679.
    std::vector<int> box{shot.width(), shot.height(), -1, -1};
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.lit(x, y))
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    return box;
}

TEST(ToolRender, TextIsCentredOnItsProjectionAtOneSizeAtEveryDistance)
{
    test::TempDir dir;
    dir.write("DefaultEffects.bdae", formats::bres::defaultEffectsFile());
    const std::string scene = dir.write(
        "label.xml",
        "<?xml version=\"1.0\"?>\n<vuv_scene><node type=\"text\"><attributes><string name=\"Name\" value=\"label\" />"
        "<bool name=\"Visible\" value=\"true\" /><vector3d name=\"Position\" value=\"0, 10, 0\" />"
        "<vector3d name=\"Scale\" value=\"1, 1, 1\" /><vector3d name=\"Rotation\" value=\"0, 0, 0\" /></attributes>"
        "<userData><attributes><string name=\"Text\" value=\"Summit\" /><color name=\"Color\" value=\"ffffffff\" />"
        "<string name=\"Font\" value=\"\" /></attributes></userData></node></vuv_scene>\n");
    std::vector<int> boxes[2];
    const char* cameras[] = {"0,0,50:0,0,0", "0,0,100:0,0,0"};
    for (int i = 0; i < 2; ++i) {
        const test::RenderShot shot =
            test::renderShot(dir, scene, std::string("--size 200,200 --camera ") + cameras[i]);
        ASSERT_EQ(shot.run.status, 0) << shot.run.err;
        EXPECT_EQ(shot.nodes("label").at(0).back(), "text Summit");
        boxes[i] = litBox(shot);
        ASSERT_GE(boxes[i][2], 0);
        // The label's columns must be centred on x = 100, the middle of the 200-pixel picture.
        EXPECT_NEAR((boxes[i][0] + boxes[i][2]) / 2.0, 100, 2);
    }
    // 10 units up at 50 and 100 units away, with a vertical field of view of 72 degrees.
    const double half = 100 * 10 / std::tan(36 * 3.14159265 / 180);
    EXPECT_NEAR((boxes[0][1] + boxes[0][3]) / 2.0, 100 - half / 50, 3);
    EXPECT_NEAR((boxes[1][1] + boxes[1][3]) / 2.0, 100 - half / 100, 3);
    // Equal widths and heights at both distances show that the text is drawn at a fixed pixel size
    // rather than scaled with depth.
    EXPECT_EQ(boxes[0][2] - boxes[0][0], boxes[1][2] - boxes[1][0]);
    EXPECT_EQ(boxes[0][3] - boxes[0][1], boxes[1][3] - boxes[1][1]);
}

TEST(ToolRender, RefusesBadArgumentsWithOneLine)
{
    test::TempDir dir;
    const std::string scene = test::quoted(dir.write("cube.xml", cubeAt(0)));
    const std::string png = " --png " + test::quoted(dir.file("x.png"));
    const std::string events = test::quoted(dir.write("events.txt", "100 move 1 2\n200 jump\n"));
    const std::string garbage = test::quoted(dir.write("garbage.xml", "<<<not xml"));
    // Each run is refused. The cases are: no scene, no --png, a negative or overlarge time, a zero
    // or one-number size, a camera without a target, an events file the tool does not accept, a
    // missing events file, a missing scene, and a file that is not XML.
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
        // A refused run prints nothing on stdout.
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.err.rfind("render: ", 0), 0u) << bad.err;
        // The first newline must be the last character, which makes the error exactly one line.
        EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1) << bad.err;
    }
}

// Counts distinct RGB values and ignores alpha. Requiring at least 16 at 742 means the framed
// scene shows more than a plain background.
int colours(const test::RenderShot& shot)
{
    std::set<uint32_t> seen;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            seen.insert(uint32_t(shot.at(x, y).r) << 16 | uint32_t(shot.at(x, y).g) << 8 | shot.at(x, y).b);
    return int(seen.size());
}

// Without --camera and with no camera in the file, the showcase scenes of the sample data are
// drawn through a camera that frames what they hold at the time given.
TEST(ToolRender, SceneWithoutCameraIsFramedWhole)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    test::TempDir dir;
    for (const char* scene : {"particles.bdae", "particles.xml", "skinning.bdae", "nodes.xml"}) {
        SCOPED_TRACE(scene);
        const test::RenderShot shot = test::renderShot(dir, root + "/app/native/data/Showcase/" + scene, "--time 2000");
        ASSERT_EQ(shot.run.status, 0) << shot.run.err;
        ASSERT_TRUE(shot.image);
        EXPECT_GE(colours(shot), 16);
    }
}

// A relative --png is written where the command was started, not in the scene's data folder.
TEST(ToolRender, RelativePictureIsWrittenBesideTheCaller)
{
    namespace fs = std::filesystem;
    test::TempDir dir;
    const std::string scene = dir.write("scenes/cube.xml", cubeAt(0));
    // The process id keeps the file name apart from other test processes that share the working
    // directory.
    const std::string name = "render-relative-" + std::to_string(::getpid()) + ".png";
    const fs::path here = fs::current_path() / name;
    const test::ToolResult run = test::runTool("render " + test::quoted(scene) + " --png " + name);
    ASSERT_EQ(run.status, 0) << run.err;
    std::error_code ec;
    // The picture must exist in the current directory and must not appear under the scene's
    // folder. It is removed afterwards, and errors go into ec.
    EXPECT_TRUE(fs::is_regular_file(here, ec)) << here;
    EXPECT_FALSE(fs::exists(dir.path() / "scenes" / name, ec));
    fs::remove(here, ec);
}

}  // namespace
