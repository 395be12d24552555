// The text node made by the factory, and its text.

#include <gtest/gtest.h>

#include "engine/scene/CTextSceneNode.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace pravik::scene {
namespace {

class CTextSceneNodeTest : public test::SceneFixture {};

TEST_F(CTextSceneNodeTest, FactoryTextHasNoFontRegistersAndDrawsNothing)
{
    ISceneNode* node = manager->addSceneNode("text", manager->getRootSceneNode());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getType(), ESNT_TEXT);
    auto* text = static_cast<CTextSceneNode*>(node);
    EXPECT_EQ(text->getText(), L"example");
    EXPECT_EQ(text->getTextColor(), video::SColor(255, 255, 255, 100));
    EXPECT_TRUE(node->getBoundingBox() == core::aabbox3d<float>(-1, -1, -1, 1, 1, 1));
    manager->addSceneNode("camera");
    manager->update(16);
    manager->drawAll();
    EXPECT_EQ(manager->getTransparentCount(), 0u);  // drawn (nothing) and cleared

    // Its own text handed back keeps its characters.
    text->setText(text->getText().c_str() + 2);
    EXPECT_EQ(text->getText(), L"ample");
    text->setText(nullptr);
    EXPECT_EQ(text->getText(), L"");
}

}  // namespace
}  // namespace pravik::scene
