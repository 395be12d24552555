/*
 * Checks that a binary scene file becomes a tree of scene nodes. Each test writes a file with the
 * format writer through the fixture's write helper. It then builds the scene, either through a
 * CColladaDatabase or through the static constructScene, and inspects the root and its children
 * for type codes, UIDs, names, placement, visibility and lookups. The built root holds the file in
 * the manager's cache until it is dropped, so each test drops what it builds. Other cases feed
 * records that point at themselves, run past the file, nest beyond the depth bound or name no
 * scene, and expect a bounded or empty tree instead of a failure.
 */
#include "engine/collada/CColladaDatabase.h"

#include "engine/collada/CColladaFactory.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/CSceneNode.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/CColladaBinaryFileLoader.h"
#include "tests/engine/collada/SceneFileTestSupport.h"
#include "tools/formats/BresWriter.h"

#include <cstddef>

namespace pravik::collada {
namespace {

using formats::bres::SNodeSpec;
using formats::bres::Writer;

class CColladaDatabaseTest : public test::SceneFileFixture {};

// Packs the first four characters of s into a node type code, so s must hold at least four
// characters; the tests use "daer" for a scene root and "daen" for a node.
scene::E_SCENE_NODE_TYPE makeTypeCode(const char* s)
{
    return scene::E_SCENE_NODE_TYPE(scene::makeNodeTypeCode(s[0], s[1], s[2], s[3]));
}

// Keeps the order of getChildren, so comparing against a vector checks the order of the children
// as well as which children there are.
std::vector<std::string> childUIDs(const scene::ISceneNode* node)
{
    std::vector<std::string> out;
    for (const scene::ISceneNode* child : node->getChildren())
        out.push_back(child->getUID());
    return out;
}

TEST_F(CColladaDatabaseTest, EffectSceneBuildsARootWithItsNode)
{
    const std::string path = write("effect.bdae", formats::bres::effectScene());
    CRootSceneNode* root = CColladaDatabase::constructScene(driver.get(), path.c_str(), nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getType(), makeTypeCode("daer"));
    // A root built from a path takes that path as its UID, while its name comes from the visual
    // scene record ("Scene01").
    EXPECT_STREQ(root->getUID(), path.c_str());
    EXPECT_STREQ(root->getName(), "Scene01");
    EXPECT_TRUE(root->isPostLoaded());
    ASSERT_EQ(root->getChildren().size(), 1u);
    scene::ISceneNode* dummy = root->getChildren().front();
    EXPECT_EQ(dummy->getType(), makeTypeCode("daen"));
    EXPECT_STREQ(dummy->getUID(), "Dummy01");
    EXPECT_STREQ(dummy->getName(), "Dummy01");
    EXPECT_TRUE(dummy->isVisible());
    // A lookup by UID through the root returns the same node object as the one reached by walking
    // the children.
    EXPECT_EQ(root->getSceneNodeFromUID("Dummy01"), dummy);
    // The built scene keeps the file cached; letting the root go unloads it.
    EXPECT_EQ(manager->getCachedCount(), 1u);
    root->drop();
    EXPECT_EQ(manager->getCachedCount(), 0u);
}

TEST_F(CColladaDatabaseTest, SceneManagerMeshLoaderAddsTheScene)
{
    const std::string path = write("x.bdae", formats::bres::effectScene());
    // getMesh gives back no mesh for a scene file. The loader instead adds the scene's root as the
    // last child of the scene manager's root, which the next line fetches.
    EXPECT_EQ(sceneManager->getMesh(path.c_str()), nullptr);
    scene::ISceneNode* root = sceneManager->getRootSceneNode()->getChildren().back();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getType(), makeTypeCode("daer"));
    EXPECT_NE(sceneManager->getSceneNodeFromUID("Dummy01"), nullptr);
    scene::CColladaBinaryFileLoader loader(sceneManager, fileSystem);
    // The extension check accepts a zipped name and is case-sensitive, so an upper-case ".BDAE" is
    // refused.
    EXPECT_TRUE(loader.isALoadableFileExtension("a.bdae.zip"));
    EXPECT_FALSE(loader.isALoadableFileExtension("a.BDAE"));
}

// Two nodes with children; the second root node is placed and hidden.
std::string treeScene()
{
    Writer w;
    const auto nodes =
        formats::bres::addVisualScene(w, "Tree", {{"A", {{"A1", {}}, {"A2", {{"A2x", {}}}}}}, {"B", {}}});
    // The last offset returned is B's record; the fields below are written straight into it.
    const uint32_t b = nodes.back();
    w.f32(b + offsetof(SNode, position), 10.f);
    // Adding 4 to the scale field's offset writes the second float (y); the test expects x and z
    // to read back as 1, giving (1, 2, 1).
    w.f32(b + offsetof(SNode, scale) + 4, 2.f);
    w.u32(b + offsetof(SNode, visible), 0);
    w.str(b + offsetof(SNode, scopeId), "scope");
    // The user property string is stored in its own allocation, and B's userProperty field points
    // at it.
    const uint32_t property = w.alloc(4);
    w.str(property, "user text");
    w.ptr(b + offsetof(SNode, userProperty), property);
    return w.finish();
}

TEST_F(CColladaDatabaseTest, NodeTreesKeepOrderPlacementAndRecordFields)
{
    CColladaDatabase db(write("tree.bdae", treeScene()).c_str());
    ASSERT_TRUE(db.isValid()) << manager->getLastError();
    CRootSceneNode* root = db.constructScene(driver.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(childUIDs(root), (std::vector<std::string>{"A", "B"}));
    scene::ISceneNode* a = root->getChildren().front();
    EXPECT_EQ(childUIDs(a), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(childUIDs(a->getChildren().back()), (std::vector<std::string>{"A2x"}));
    auto* b = static_cast<CSceneNode*>(root->getChildren().back());
    EXPECT_EQ(b->getPosition(), core::vector3d<float>(10, 0, 0));
    EXPECT_EQ(b->getScale(), core::vector3d<float>(1, 2, 1));
    EXPECT_FALSE(b->isVisible());
    EXPECT_STREQ(b->getScopeID(), "scope");
    EXPECT_STREQ(b->getUserPropertyStr(), "user text");
    // B hangs directly under the root, so its absolute translation is expected to match its
    // recorded position.
    EXPECT_EQ(b->getAbsoluteTransformation().getTranslation(), core::vector3d<float>(10, 0, 0));
    // Put back to the record after being moved.
    b->setPosition(core::vector3d<float>(0, 5, 0));
    // The call is made on the root, yet B, one level down, is expected to get its recorded
    // position back.
    root->resetTransform(true);
    EXPECT_EQ(b->getPosition(), core::vector3d<float>(10, 0, 0));
    // Lookups.
    EXPECT_STREQ(db.str(db.getNode("A2x")->id), "A2x");
    EXPECT_EQ(db.getNode("missing"), nullptr);
    // With a parent given, the search stays under that parent: A1 is found under A but not under
    // B.
    EXPECT_EQ(db.getNode("A1", *db.getNode("B")), nullptr);
    EXPECT_NE(db.getNode("A1", *db.getNode("A")), nullptr);
    // find takes the mask by reference and narrows it to the category where the id was found, so
    // materials plus visual scenes comes back as visual scenes alone.
    unsigned mask = ELM_MATERIALS | ELM_VISUAL_SCENES;
    EXPECT_EQ(db.find("Tree", mask), db.getVisualScene(0));
    EXPECT_EQ(mask, unsigned(ELM_VISUAL_SCENES));
    mask = ELM_MATERIALS;
    EXPECT_EQ(db.find("Tree", mask), nullptr);
    EXPECT_EQ(db.getVisualScene(1), nullptr);
    // Index 1 is past the file's single visual scene and -1 is below zero; both give null, as does
    // a material index in a file with no materials.
    EXPECT_EQ(db.getVisualScene(-1), nullptr);
    EXPECT_EQ(db.getMaterial(0), nullptr);
    // A single node with a root of its own.
    CRootSceneNode* single = db.constructNode(driver.get(), "A2");
    ASSERT_NE(single, nullptr);
    // The new root holds A2 itself as its one child, not A2's children.
    EXPECT_EQ(childUIDs(single), (std::vector<std::string>{"A2"}));
    single->drop();
    io::CAttributes attributes(nullptr);
    root->serializeAttributes(&attributes);
    // The root serializes its database's path as the "Source" attribute.
    EXPECT_STREQ(attributes.getString("Source").c_str(), db.getPath());
    root->drop();
}

// A child list that points back at its own node, and an instance list past the file.
TEST_F(CColladaDatabaseTest, CyclicAndOversizedRecordsBuildNothingTwice)
{
    Writer w;
    const auto nodes = formats::bres::addVisualScene(w, "Loop", {{"Self", {}}});
    // One child entry that points at Self's own record, so following children without a guard
    // would never end.
    w.vec(nodes[0] + offsetof(SNode, children), 1, nodes[0]);
    // Claims 100000 instance entries starting at Self's record, far more than the file holds.
    w.vec(nodes[0] + offsetof(SNode, instances), 100000, nodes[0]);
    const uint32_t scene = w.alloc(sizeof(SInstanceEntry));
    w.u32(scene, EIK_VISUAL_SCENE);
    w.ptr(scene + 4, nodes[0]);  // an instance record that is a node, url "Self"... read as an instance
    CColladaDatabase db(write("loop.bdae", w.finish()).c_str());
    CRootSceneNode* root = db.constructScene(driver.get());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildren().size(), 1u);
    // Self is built once, and neither its looping child list nor its oversized instance list adds
    // anything under it.
    EXPECT_TRUE(root->getChildren().front()->getChildren().empty());
    EXPECT_EQ(db.getNode("nothing"), nullptr);
    root->drop();
}

// A chain of children far deeper than any scene: searched and built without running the
// stack out, cut at the depth bound.
TEST_F(CColladaDatabaseTest, DeepNodeChainsAreCutAtTheDepthBound)
{
    Writer w;
    uint32_t node = formats::bres::addVisualScene(w, "Deep", {{"N0", {}}})[0];
    // 200000 nodes, each the only child of the one before it.
    constexpr int kChain = 200000;
    for (int i = 1; i < kChain; ++i) {
        // newVec stores a one-element vector in the parent's children field and returns the offset
        // of the new child record it allocated.
        const uint32_t child = w.newVec(node + offsetof(SNode, children), 1, sizeof(SNode));
        w.u32(child + offsetof(SNode, visible), 1);
        node = child;
    }
    // Only the deepest node gets an id, so a search must reach the bottom of the chain to find it.
    w.str(node + offsetof(SNode, id), "Last");
    CColladaDatabase db(write("deep.bdae", w.finish()).c_str());
    ASSERT_TRUE(db.isValid()) << manager->getLastError();
    // The search stops at the depth bound before reaching "Last", so the lookup fails instead of
    // running the stack out.
    EXPECT_EQ(db.getNode("Last"), nullptr);
    CRootSceneNode* root = db.constructScene(driver.get());
    ASSERT_NE(root, nullptr);
    int depth = 0;
    // Counts edges down the chain of first children from the root; directly under the root counts
    // as 1.
    for (scene::ISceneNode* n = root; !n->getChildren().empty(); n = n->getChildren().front())
        ++depth;
    EXPECT_EQ(depth, CColladaDatabase::kMaxNodeDepth);
    root->drop();
}

TEST_F(CColladaDatabaseTest, EmptyOrForeignSceneEntriesBuildAnEmptyRoot)
{
    Writer w;
    // Writes a scene vector into the root record with one entry whose kind is 3, which the test
    // expects to build no nodes.
    const uint32_t entry = w.newVec(offsetof(SCollada, scene), 1, sizeof(SInstanceEntry));
    w.u32(entry, 3);
    CColladaDatabase db(write("none.bdae", w.finish()).c_str());
    CRootSceneNode* root = db.constructScene(driver.get());
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->getChildren().empty());
    root->drop();
    // A file that does not exist gives an invalid database, and both the member and the static
    // constructScene return null for it.
    CColladaDatabase missing(dir.file("missing.bdae").c_str());
    EXPECT_FALSE(missing.isValid());
    EXPECT_EQ(missing.constructScene(driver.get()), nullptr);
    EXPECT_EQ(CColladaDatabase::constructScene(driver.get(), dir.file("missing.bdae").c_str(), nullptr), nullptr);
}

}  // namespace
}  // namespace pravik::collada
