#pragma once
// Text ("text") drawn in world space with a bitmap font: each character is a quad facing the
// active camera, the whole line `size` wide and high, centred on the node. One mesh buffer per
// texture of the font's sprite bank (a triangle list without indices) holds the quads of the
// characters on that texture; each buffer with characters registers once, its render data
// 1 + the buffer's index. A font that is not a bitmap font is refused with a message, and the
// node then has no mesh and shows nothing.

#include "engine/scene/CBillboardSceneNode.h"
#include "engine/scene/IBillboardSceneNode.h"
#include "engine/scene/ITextSceneNode.h"

#include <string>
#include <vector>

namespace pravik::gui {
class IGUIFont;
class IGUIFontBitmap;
}  // namespace pravik::gui

namespace pravik::video {
class CMaterialRendererManager;
class IVideoDriver;
}  // namespace pravik::video

namespace pravik::scene {

class CMesh;

class CBillboardTextSceneNode : public ITextSceneNode, public IBillboard {
public:
    // One laid-out character: its buffer (the sprite bank's texture), its width in font pixels,
    // the advance to the next one and its texture coordinates.
    struct SSymbolInfo {
        unsigned bufNo = 0;
        float Width = 0, Kerning = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float Height = 0;
    };
    using SVertex = CBillboardSceneNode::SVertex;

    // The font is counted when accepted; the text is not read (setText lays one out).
    CBillboardTextSceneNode(video::CMaterialRendererManager& manager, int id, gui::IGUIFont* font, const wchar_t* text,
                            const core::vector3d<float>& position, const core::dimension2d<float>& size,
                            video::SColor firstColour, video::SColor secondColour);
    ~CBillboardTextSceneNode() override;

    void setText(const wchar_t* text) override;
    void setTextColor(video::SColor color) override { TextColor = color; }
    bool onRegisterSceneNode() override;
    void render(void* renderData) override;
    const core::aabbox3d<float>& getBoundingBox() const override { return Box; }
    unsigned getMaterialCount() const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(unsigned index) const override;
    E_SCENE_NODE_TYPE getType() const override { return ESNT_TEXT; }

    void setSize(const core::dimension2d<float>& size) override;
    const core::dimension2d<float>& getSize() const override { return Size; }
    void setColor(const video::SColor& color) override;
    void setColor(const video::SColor& top, const video::SColor& bottom) override;
    void getColor(video::SColor& top, video::SColor& bottom) const override;

    const std::wstring& getText() const { return Text; }
    video::SColor getTextColor() const { return TextColor; }
    gui::IGUIFont* getFont() const;
    // Takes a font once, as the constructor would (a node made without one); false when refused
    // or when the node has one. The text is laid out again.
    bool setFont(gui::IGUIFont* font);
    const std::vector<SSymbolInfo>& getSymbols() const { return Symbols; }
    const boost::intrusive_ptr<CMesh>& getMesh() const { return Mesh; }
    unsigned getVertexCount(unsigned buffer) const;  // of the last layout, 0 outside

private:
    // The characters' quads toward the active camera, into each buffer's vertices.
    void layOut(video::IVideoDriver* driver);

    struct SBufferVertices {
        std::vector<SVertex> Vertices;
        const void* Bound = nullptr;  // the array the driver's buffer reads
    };

    std::wstring Text;
    video::SColor TextColor;
    gui::IGUIFontBitmap* Font = nullptr;
    core::dimension2d<float> Size{1, 1};
    core::aabbox3d<float> Box{-1, -1, -1, 1, 1, 1};
    video::SColor FirstColour, SecondColour;
    std::vector<SSymbolInfo> Symbols;
    boost::intrusive_ptr<CMesh> Mesh;
    std::vector<SBufferVertices> BufferVertices;
    video::CMaterialRendererManager& Renderers;
};

}  // namespace pravik::scene
