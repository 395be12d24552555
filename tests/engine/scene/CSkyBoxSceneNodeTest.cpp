// The sky box: the face an orthographic camera shows, and a factory-made box without textures.

#include <gtest/gtest.h>

#include "engine/scene/CSkyBoxSceneNode.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace pravik::scene {
namespace {

TEST(CSkyBoxSceneNode, OrthographicCameraShowsTheFaceOfItsLargestComponent)
{
    const struct {
        core::vector3d<float> direction;
        unsigned face;
    } kCases[] = {
        {{1, 1, 0}, 0},  {{0, 0, -1}, 3}, {{0, 1, 1}, 4}, {{-1, 0, 0}, 2},
        {{0, -1, 0}, 5}, {{0, 0, 1}, 1},  {{0, 0, 0}, 2}, {{1, 0, 1}, 0},
    };
    // Ties go to the earlier axis, X before Y before Z: (1, 1, 0) and (1, 0, 1) give face 0, and
    // (0, 1, 1) gives face 4. The zero vector gives face 2.
    for (const auto& c : kCases)
        EXPECT_EQ(CSkyBoxSceneNode::faceFacing(c.direction), c.face)
            << c.direction.X << "," << c.direction.Y << "," << c.direction.Z;
}

class CSkyBoxSceneNodeTest : public test::SceneFixture {};

TEST_F(CSkyBoxSceneNodeTest, FactoryBoxHasSixFacesNoTexturesAndIsNeverCulled)
{
    ISceneNode* node = manager->addSceneNode("skyBox", manager->getRootSceneNode());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getType(), ESNT_SKY_BOX);
    EXPECT_EQ(node->getMaterialCount(), 6u);
    // Index 6 is past the six faces and yields null, as getFaceTexture does for 6 below.
    EXPECT_EQ(node->getMaterial(6), nullptr);
    EXPECT_EQ(node->getAutomaticCulling(), EAC_OFF);
    auto* sky = static_cast<CSkyBoxSceneNode*>(node);
    for (unsigned face = 0; face < 7; ++face)
        EXPECT_EQ(sky->getFaceTexture(face), nullptr);
    manager->addSceneNode("camera");
    manager->update(16);
    manager->drawAll();  // registers, finds nothing to draw
    // The false adopts the reference clone returns. The clone shares each material pointer with
    // the original.
    boost::intrusive_ptr<ISceneNode> copy(sky->clone(nullptr, nullptr), false);
    ASSERT_TRUE(copy);
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(copy->getMaterial(i), sky->getMaterial(i));
}

}  // namespace
}  // namespace pravik::scene
