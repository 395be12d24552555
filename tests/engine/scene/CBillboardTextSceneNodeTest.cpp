// The billboard text node: one material and buffer per texture of a bitmap font's sprite bank,
// a refused font of another kind, its size and colours, and the laid-out characters facing the
// camera, registered once per buffer that holds some.

#include <gtest/gtest.h>

#include "engine/gui/CGUISpriteBank.h"
#include "engine/gui/IGUIFont.h"
#include "engine/scene/CBillboardTextSceneNode.h"
#include "engine/scene/CMesh.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/image/CImage.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "tests/engine/scene/SceneTestSupport.h"

#include <string>

namespace pravik::scene {
namespace {

// A font that is all glyph lookup: 'A' to 'C' on texture 0, 1 and 2 of its bank, 8 x 10 each,
// every other character on texture 0.
class FakeFont : public gui::IGUIFontBitmap {
public:
    // Only the type, the sprite bank, the sprite lookup and the constant kerning width of 2 carry
    // values; every drawing and measuring call does nothing or returns an empty result.
    FakeFont(gui::EGUI_FONT_TYPE type, gui::IGUISpriteBank* bank) : Type(type), Bank(bank) {}
    void draw(const wchar_t*, const core::rect<int>&, video::SColor, bool, bool, const core::rect<int>*) override {}
    void draw(const char*, const core::rect<int>&, video::SColor, bool, bool, const core::rect<int>*) override {}
    void drawInTexture(const wchar_t*, const boost::intrusive_ptr<video::ITexture>&, core::rect<int>, video::SColor,
                       bool, bool) override
    {
    }
    void drawInTexture(const char*, const boost::intrusive_ptr<video::ITexture>&, core::rect<int>, video::SColor, bool,
                       bool) override
    {
    }
    core::dimension2d<int> getDimension(const wchar_t*) const override { return {}; }
    core::dimension2d<int> getDimension(const char*) const override { return {}; }
    int getCharacterFromPos(const wchar_t*, int) const override { return -1; }
    gui::EGUI_FONT_TYPE getType() const override { return Type; }
    void setKerningWidth(int) override {}
    void setKerningHeight(int) override {}
    void setBorder(unsigned, video::SColor) override {}
    int getKerningWidth(const wchar_t*, const wchar_t*) const override { return 2; }
    int getKerningHeight() const override { return 0; }
    void setTracking(int) override {}
    int getTracking() const override { return 0; }
    gui::IGUISpriteBank* getSpriteBank() const override { return Bank; }
    // Characters map to sprites 'A' → 0, 'B' → 1, 'C' → 2, and everything else to 0. Through the
    // fixture's bank, sprite t uses texture t, so 'C' ends up in buffer 2.
    unsigned getSpriteNoFromChar(const wchar_t* c) const override
    {
        return *c >= L'A' && *c <= L'C' ? unsigned(*c - L'A') : 0u;
    }

private:
    gui::EGUI_FONT_TYPE Type;
    gui::IGUISpriteBank* Bank;
};

class CBillboardTextSceneNodeTest : public test::SceneFixture {
protected:
    // Builds three 32 × 32 textures, each with one rectangle and one sprite, so the font's bank
    // has three textures and thus three buffers.
    void SetUp() override
    {
        SceneFixture::SetUp();
        bank = new gui::CGUISpriteBank(nullptr);
        for (unsigned t = 0; t < 3; ++t) {
            video::CImagePtr image = new video::CImage(video::EPF_A8R8G8B8, core::dimension2d<int>(32, 32));
            bank->addTexture(
                driver->getTextureManager()->addTexture(("glyphs" + std::to_string(t)).c_str(), image, true));
            // The rectangle from (8, 16) to (16, 26) is 8 wide and 10 tall. On a 32-pixel texture
            // this gives u0 = 8/32 and v1 = 26/32.
            bank->getPositions().push_back({8, 16, 16, 26});
            gui::SGUISprite sprite;
            // Both parts of the frame are t, so sprite t draws rectangle t from texture t.
            sprite.Frames.push_back({t, t});
            bank->getSprites().push_back(sprite);
        }
    }
    void TearDown() override
    {
        // The bank is dropped only after each test's nodes are gone, since they still reach it
        // through the font.
        bank->drop();
        SceneFixture::TearDown();
    }
    video::CMaterialRendererManager& renderers() { return *driver->getMaterialRendererManager(); }

    gui::CGUISpriteBank* bank = nullptr;
};

TEST_F(CBillboardTextSceneNodeTest, OneMaterialAndEmptyBufferPerTextureOfABitmapFont)
{
    FakeFont font(gui::EGFT_BITMAP, bank);
    CBillboardTextSceneNode node(renderers(), 3, &font, L"ignored", {1, 2, 3}, {0, 5}, video::SColor(255, 1, 2, 3),
                                 video::SColor(255, 4, 5, 6));
    EXPECT_EQ(node.getType(), ESNT_TEXT);
    EXPECT_EQ(node.getText(), L"");  // the constructor does not read the text
    EXPECT_EQ(node.getFont(), &font);
    // A zero width reads back as 1, just as the zero height set later does: (0, 5) becomes (1, 5)
    // and (7, 0) becomes (7, 1).
    EXPECT_EQ(node.getSize(), core::dimension2d<float>(1, 5));
    video::SColor top, bottom;
    node.getColor(top, bottom);
    EXPECT_EQ(top, video::SColor(255, 1, 2, 3));
    EXPECT_EQ(bottom, video::SColor(255, 4, 5, 6));
    ASSERT_EQ(node.getMaterialCount(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(node.getMaterial(i), node.getMesh()->getMaterial(i));
        const auto buffer = node.getMesh()->getMeshBuffer(i);
        ASSERT_NE(buffer, nullptr);
        // Each buffer starts as an unindexed triangle list; characters fill it with six vertices
        // each.
        EXPECT_EQ(buffer->PrimitiveStream.IndexType, video::EIT_NONE);
        EXPECT_EQ(buffer->PrimitiveStream.PrimitiveType, video::EPT_TRIANGLES);
    }
    EXPECT_EQ(node.getMaterial(3), nullptr);
    node.setSize({7, 0});
    EXPECT_EQ(node.getSize(), core::dimension2d<float>(7, 1));
}

TEST_F(CBillboardTextSceneNodeTest, OtherFontsAreRefusedAndShowNothing)
{
    FakeFont vector(gui::EGFT_VECTOR, bank);
    // A vector font is refused outright. The node keeps no font and no materials, lays out no
    // text, and still returns true from registration.
    CBillboardTextSceneNode refused(renderers(), -1, &vector, nullptr, {}, {2, 2}, {}, {});
    EXPECT_EQ(refused.getFont(), nullptr);
    EXPECT_EQ(refused.getMaterialCount(), 0u);
    EXPECT_EQ(refused.getMaterial(0), nullptr);
    refused.setText(L"ABC");
    EXPECT_TRUE(refused.getSymbols().empty());
    EXPECT_TRUE(refused.onRegisterSceneNode());

    // A node made without a font takes one later, once.
    CBillboardTextSceneNode later(renderers(), -1, nullptr, nullptr, {}, {2, 2}, {}, {});
    later.setText(L"AB");
    EXPECT_EQ(later.getMaterialCount(), 0u);
    FakeFont bitmap(gui::EGFT_BITMAP, bank);
    EXPECT_TRUE(later.setFont(&bitmap));
    // A second setFont returns false once a font is set, even for the same one.
    EXPECT_FALSE(later.setFont(&bitmap));
    EXPECT_EQ(later.getMaterialCount(), 3u);
    EXPECT_EQ(later.getSymbols().size(), 2u);  // the text laid out again with the font
}

TEST_F(CBillboardTextSceneNodeTest, CharactersFaceTheCameraOneRegistrationPerUsedBuffer)
{
    FakeFont font(gui::EGFT_BITMAP, bank);
    // A 30 × 10 node with red at the top of the characters and blue at the bottom.
    auto* node = new CBillboardTextSceneNode(renderers(), -1, &font, nullptr, {0, 0, 0}, {30, 10},
                                             video::SColor(255, 255, 0, 0), video::SColor(255, 0, 0, 255));
    manager->getRootSceneNode()->addChild(node);
    node->drop();
    node->setText(L"AAC");
    ASSERT_EQ(node->getSymbols().size(), 3u);
    EXPECT_EQ(node->getSymbols()[2].bufNo, 2u);
    EXPECT_FLOAT_EQ(node->getSymbols()[0].u0, 8.f / 32);
    EXPECT_FLOAT_EQ(node->getSymbols()[0].v1, 26.f / 32);

    // Without a camera, registration builds no vertices, though the symbols are already laid out.
    EXPECT_TRUE(node->onRegisterSceneNode());  // no camera: nothing laid out
    EXPECT_EQ(node->getVertexCount(0), 0u);

    ISceneNode* camera = manager->addSceneNode("camera");
    camera->setPosition({0, 0, -50});
    camera->updateAbsolutePosition();
    node->updateAbsolutePosition();
    node->onRegisterSceneNode();
    // "AAC" puts two characters in buffer 0 (2 × 6 = 12 vertices), none in buffer 1 and one in
    // buffer 2 (6 vertices).
    EXPECT_EQ(node->getVertexCount(0), 12u);  // two characters, two triangles each
    EXPECT_EQ(node->getVertexCount(1), 0u);
    EXPECT_EQ(node->getVertexCount(2), 6u);
    const auto buffer = node->getMesh()->getMeshBuffer(0);
    // The draw range and the stream's vertex count both follow the 12 vertices built.
    EXPECT_EQ(buffer->PrimitiveStream.VertexEnd, 12u);
    EXPECT_EQ(buffer->VertexStreams->getVertexCount(), 12u);
    manager->getRootSceneNode()->removeAll();  // before the font goes
}

}  // namespace
}  // namespace pravik::scene
