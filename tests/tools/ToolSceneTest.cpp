// quendrax-tool scene FILE.xml: loads through the engine's scene manager and lists the nodes.

#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

TEST(ToolScene, ListsTheNodesWithCullingAndSavesAgain)
{
    test::TempDir dir;
    // The cube is nested in a transformation at x 10, so its world position and box must carry the
    // parent's offset.
    const std::string scene =
        "<?xml version=\"1.0\"?>\n<vuv_scene>\n"
        "<node type=\"dummyTransformation\"><attributes><string name=\"Name\" value=\"carrier\" />"
        "<int name=\"Id\" value=\"4\" /><vector3d name=\"Position\" value=\"10, 0, 0\" />"
        "<vector3d name=\"Scale\" value=\"1, 1, 1\" /><bool name=\"Visible\" value=\"true\" /></attributes>"
        "<node type=\"cube\"><attributes><string name=\"Name\" value=\"box\" />"
        "<vector3d name=\"Scale\" value=\"1, 1, 1\" /><bool name=\"Visible\" value=\"true\" />"
        "<enum name=\"AutomaticCulling\" value=\"box\" /></attributes></node></node>\n"
        "</vuv_scene>\n";
    dir.write("level.xml", scene);
    const std::string path = test::quoted((dir.path() / "level.xml").string());
    const std::string copy = (dir.path() / "copy.xml").string();

    const auto r = test::runTool("scene " + path + " --camera 0,0,50:0,0,0 --save " + test::quoted(copy));
    EXPECT_EQ(r.status, 0) << r.err;
    // Columns are tab-separated: index, type, name, id, position, box, visibility; the root
    // manager has an empty name and id -1.
    EXPECT_NE(r.out.find("0\tsmgr\t\t-1\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1\tdummyTransformation\tcarrier\t4\t10,0,0\t"), std::string::npos) << r.out;
    // A unit cube centred at 10,0,0 gives the box 9.5..10.5 on x and -0.5..0.5 on y and z, and the
    // camera at z 50 facing the origin sees it.
    EXPECT_NE(r.out.find("2\tmesh\tbox\t0\t10,0,0\t9.5,-0.5,-0.5:10.5,0.5,0.5\tshown\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\tcamera\t"), std::string::npos);

    // The saved cube is a mesh node that names no cached mesh: read back, it has none.
    const auto again = test::runTool("scene " + test::quoted(copy) + " --camera 0,0,50:0,0,100");
    EXPECT_EQ(again.status, 0) << again.err;
    // With no mesh the box collapses to the node's position, and the camera now faces away toward
    // z 100, so the node is culled.
    EXPECT_NE(again.out.find("2\tmesh\tbox\t0\t10,0,0\t10,0,0:10,0,0\tculled\n"), std::string::npos) << again.out;

    // No file, a camera given only two numbers, and a missing path; each must leave stdout empty
    // and start stderr with "scene: ".
    const std::string badRuns[] = {"scene", "scene " + path + " --camera 1,2", "scene /no/such.xml"};
    for (const std::string& args : badRuns) {
        SCOPED_TRACE(args);
        const auto bad = test::runTool(args);
        EXPECT_NE(bad.status, 0);
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.err.rfind("scene: ", 0), 0u) << bad.err;
    }
}
