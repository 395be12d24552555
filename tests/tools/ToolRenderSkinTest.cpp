// quendrax-tool render over a scene file with a skinned mesh: the node's technique and box.

#include "engine/collada/SColladaRecords.h"
#include "tests/tools/RenderShot.h"
#include "tools/formats/BresWriter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

using namespace formats::bres;

// Builds a scene in memory: a four-vertex quad, a skin binding it to the single joint j0 with an
// identity inverse bind, a node named Joint, and a node Holder that instances the skin controller.
// The expected box is the joints' box. The only joint sits at x = 3, so the box shrinks to the
// point 3,0,0.
TEST(ToolRenderSkin, ListsEachBuffersTechniqueAndTheJointsBox)
{
    test::TempDir dir;
    Writer w;
    SGeometrySpec g;
    g.id = "Quad", g.stride = 12, g.vertexCount = 4;
    g.attributes = {{0, 6, 3}};
    const float corners[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    g.vertices.assign(reinterpret_cast<const char*>(corners), sizeof corners);
    SMeshBufferSpec b;
    b.highestIndex = 3;
    b.indices = {0, 1, 2, 0, 2, 3};
    g.buffers = {b};
    addGeometries(w, {g});
    SSkinSpec skin;
    skin.id = "QuadSkin", skin.source = "Quad", skin.joints = {"j0"};
    skin.inverseBinds = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    const float one = 1;
    // Writes four zero bytes followed by the float 1 for each of the four vertices.
    for (int v = 0; v < 4; ++v)
        skin.skinData += std::string(4, '\0') + std::string(reinterpret_cast<const char*>(&one), 4);
    addSkinControllers(w, {skin});
    const auto nodes = addVisualScene(w, "Scene", {{"Joint", {}}, {"Holder", {}}});
    // Patches the written node in place at the SNode field offsets. The scope id j0 lets the joint
    // name resolve to this node, and the first float of its position becomes 3.
    w.str(nodes[0] + offsetof(pravik::collada::SNode, scopeId), "j0");
    w.f32(nodes[0] + offsetof(pravik::collada::SNode, position), 3);
    addControllerInstance(w, nodes[1], "QuadSkin", {});
    const test::RenderShot shot = test::renderShot(dir, dir.write("skin.bdae", w.finish()), "--size 32,32");
    ASSERT_EQ(shot.run.status, 0) << shot.run.err;
    // The reported technique for buffer 0 is software.
    EXPECT_NE(shot.run.out.find("\tbuffer 0 software\tbox 3,0,0:3,0,0"), std::string::npos) << shot.run.out;
}

}  // namespace
