// Scene files naming each node type and each animator the default factories make, written
// with the scene-file writer and read back through the scene manager.

#include <gtest/gtest.h>

#include "engine/io/CFileSystem.h"
#include "engine/io/CMemoryReadFile.h"
#include "engine/scene/CDefaultSceneNodeFactory.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tools/formats/SceneXmlWriter.h"

namespace pravik::scene {
namespace {

namespace xml = formats::scenexml;

// Each test gets a null driver, a file system and a scene manager over both, so scenes load from
// memory.
class SceneXmlKindsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver = ::test::makeNullDriver();
        files = new io::CFileSystem();
        manager = new CSceneManager(driver.get(), files);
    }
    // Only the manager is dropped here; the driver and file system go with their pointers.
    void TearDown() override { manager->drop(); }
    bool load(const std::string& text)
    {
        // The memory file reads a mutable copy of the text.
        std::string copy = text;
        io::CMemoryReadFile file(copy.data(), int32_t(copy.size()), "scene.xml", false);
        return manager->loadScene(&file);
    }
    static xml::Node node(const std::string& type)
    {
        // Every node is named "it", with unit scale, identity rotation and visible set, so it can
        // be found by name.
        xml::Node n;
        n.type = type;
        n.attributes.text("Name", "it").vec3("Scale", 1, 1, 1).quat("Rotation", 0, 0, 0, 1).flag("Visible", true);
        return n;
    }

    CEngineServicesScope services;
    ::test::ProcessBufferHeap heap;
    boost::intrusive_ptr<video::CNullDriver> driver;
    boost::intrusive_ptr<io::IFileSystem> files;
    CSceneManager* manager = nullptr;
};

TEST_F(SceneXmlKindsTest, EveryTypeNameGivesItsNode)
{
    const struct {
        const char* name;
        unsigned code;
        // -1 means no animator is expected; code 0 means no node is expected.
        int animator;
    } kinds[] = {
        {"cube", ESNT_MESH, -1},
        {"sphere", ESNT_MESH, -1},
        {"text", ESNT_TEXT, -1},
        {"terrain", ESNT_TERRAIN, -1},
        {"skyBox", ESNT_SKY_BOX, -1},
        {"shadowVolume", 0, -1},
        {"mesh", ESNT_MESH, -1},
        {"light", ESNT_LIGHT, -1},
        {"empty", ESNT_EMPTY, -1},
        {"dummyTransformation", ESNT_DUMMY_TRANSFORMATION, -1},
        {"camera", ESNT_CAMERA, -1},
        {"billBoard", ESNT_BILLBOARD, -1},
        {"animatedMesh", ESNT_ANIMATED_MESH, -1},
        {"cameraMaya", ESNT_CAMERA, ESNAT_CAMERA_MAYA},
        {"cameraFPS", ESNT_CAMERA, ESNAT_CAMERA_FPS},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        // Emptied before each kind so the root holds only the node just loaded.
        manager->clear();
        xml::Scene s;
        s.nodes.push_back(node(k.name));
        ASSERT_TRUE(load(s.bytes()));
        const auto& children = manager->getRootSceneNode()->getChildren();
        // A kind with code 0 still loads successfully but adds no child to the root.
        if (!k.code) {
            EXPECT_TRUE(children.empty());
            continue;
        }
        ASSERT_EQ(children.size(), 1u);
        EXPECT_EQ(unsigned(children.front()->getType()), k.code);
        if (k.animator >= 0) {
            ASSERT_EQ(children.front()->getAnimators().size(), 1u);
            EXPECT_EQ(children.front()->getAnimators()[0]->getType(), E_SCENE_NODE_ANIMATOR_TYPE(k.animator));
            // The two camera kinds that come with an animator also become the active camera.
            EXPECT_EQ(static_cast<ISceneNode*>(manager->getActiveCamera()), children.front());
        }
    }
    CDefaultSceneNodeFactory factory(manager, nullptr, files);
    // Names are case-sensitive: "empty" works, "Empty" does not.
    EXPECT_EQ(factory.getTypeFromName("Empty"), ESNT_UNKNOWN);
    // Packs four character codes with the first in the lowest byte.
    EXPECT_EQ(unsigned(ESNT_UNKNOWN), unsigned('u' | 'n' << 8 | 'k' << 16 | 'n' << 24));
    EXPECT_EQ(int(ESNAT_OTHER), 10);
}

TEST_F(SceneXmlKindsTest, EveryAnimatorNameGivesItsAnimatorInOrder)
{
    const char* const names[] = {"flyCircle", "flyStraight",       "followSpline", "rotation",   "texture",
                                 "deletion",  "collisionResponse", "cameraFPS",    "cameraMaya", "fly"};
    xml::Node n = node("empty");
    for (const char* name : names)
        n.animator(name, xml::Attributes().integer("TimePerFrame", 100).integer("Time", 1000000));
    xml::Scene s;
    s.nodes.push_back(n);
    ASSERT_TRUE(load(s.bytes()));
    ISceneNode* read = manager->getSceneNodeFromName("it");
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getAnimators().size(), 9u);  // "fly" is no animator
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(read->getAnimators()[size_t(i)]->getType(), E_SCENE_NODE_ANIMATOR_TYPE(i));
}

}  // namespace
}  // namespace pravik::scene
