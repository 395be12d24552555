/*
 * Builds world-space text from a bitmap font's sprite bank. setFont creates one mesh buffer per
 * bank texture, each with its own material bound to that texture, plus a matching SBufferVertices
 * entry. setText turns the string into SSymbolInfo entries holding each character's buffer, pixel
 * size, advance and texture coordinates. On each registration, layOut writes six camera-facing
 * vertices per symbol into its buffer's array and rebinds a driver buffer whenever that array has
 * moved. Every non-empty buffer then registers with its index plus one, which render turns back
 * into the index to draw that buffer's triangle list.
 */
#include "engine/scene/CBillboardTextSceneNode.h"

#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/os/Printer.h"
#include "engine/scene/CMesh.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "engine/video/material/EVertexAttribute.h"

#include <algorithm>
#include <cstdint>

namespace pravik::scene {

namespace {

// Position, first texture coordinate, normal and colour, used for every buffer's streams and
// bindings.
constexpr unsigned kAttributes =
    (1u << video::EVA_POSITION) | (1u << video::EVA_TEXCOORD0) | (1u << video::EVA_NORMAL) | (1u << video::EVA_COLOR0);
// The one material type used both for the renderer and for every per-texture material instance.
constexpr video::E_MATERIAL_TYPE kMaterialType = video::EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING;

// The zero vector comes back unchanged rather than normalized.
core::vector3d<float> normalizedUnlessZero(core::vector3d<float> v)
{
    if (v.getLengthSQ() != 0.f) v.normalize();
    return v;
}

}  // namespace

// The text argument is unused, so Text starts empty; the font goes through setFont, which lays out
// that empty text.
CBillboardTextSceneNode::CBillboardTextSceneNode(video::CMaterialRendererManager& manager, int id, gui::IGUIFont* font,
                                                 const wchar_t*, const core::vector3d<float>& position,
                                                 const core::dimension2d<float>& size, video::SColor firstColour,
                                                 video::SColor secondColour)
    : ITextSceneNode(id, position), FirstColour(firstColour), SecondColour(secondColour), Renderers(manager)
{
    setFont(font);
    setSize(size);
    // Culling tests Box, which stays the cube from -1 to 1 on each axis.
    AutomaticCulling = EAC_BOX;
}

CBillboardTextSceneNode::~CBillboardTextSceneNode()
{
    // The mesh reference is released before the font is dropped.
    Mesh = nullptr;
    // Balances the grab taken when setFont accepted the font.
    if (Font) Font->drop();
}

gui::IGUIFont* CBillboardTextSceneNode::getFont() const { return Font; }

bool CBillboardTextSceneNode::setFont(gui::IGUIFont* font)
{
    // A null font, or a node that already holds one, returns false, so a font is taken at most
    // once.
    if (!font || Font) return false;
    if (font->getType() != gui::EGFT_BITMAP) {
        os::Printer::log("Sorry, CBillboardTextSceneNode does not support this font type", ELL_INFORMATION);
        return false;
    }
    video::CMaterialRendererManager& manager = Renderers;
    // 0xffff from createMaterialRenderer means no renderer; the texture parameter is then 0xffff
    // too, and no material gets a texture.
    const unsigned short rendererId = manager.createMaterialRenderer(kMaterialType);
    const boost::intrusive_ptr<video::CMaterialRenderer> renderer =
        rendererId != 0xffff ? manager.get(rendererId) : nullptr;
    const unsigned short textureParameter =
        renderer ? renderer->getParameterID(video::ESPT_TEXTURE, 0) : (unsigned short)0xffff;
    // The type check above makes this cast agree with the font's reported type.
    Font = static_cast<gui::IGUIFontBitmap*>(font);
    Font->grab();
    Mesh = new CMesh();
    gui::IGUISpriteBank* bank = Font->getSpriteBank();
    // Without a sprite bank there are zero buffers, and setText produces no symbols.
    const unsigned textures = bank ? bank->getTextureCount() : 0;
    for (unsigned i = 0; i < textures; ++i) {
        // Texture i gets its own material instance with bank texture i in texture slot 0, and
        // buffer i starts as an empty triangle list.
        boost::intrusive_ptr<video::CMaterial> material = manager.createMaterialInstance(kMaterialType);
        if (material && textureParameter != 0xffff) material->setParameter(textureParameter, 0, bank->getTexture(i));
        boost::intrusive_ptr<CMeshBuffer> buffer(new CMeshBuffer());
        buffer->VertexStreams = video::CVertexStreams::allocate(1, kAttributes);
        buffer->PrimitiveStream = video::CPrimitiveStream(nullptr, 0, 0, 0, 0, video::EIT_NONE, video::EPT_TRIANGLES);
        Mesh->addMeshBuffer(buffer, material);
    }
    // One vertex array per buffer, index-aligned with the mesh buffers; layOut and
    // onRegisterSceneNode index both by the same number.
    BufferVertices.assign(textures, {});
    // setText assigns Text from its argument, so it receives a separate copy of the text.
    const std::wstring text = Text;
    setText(text.c_str());
    return true;
}


// Each character takes its sprite's first frame: the texture it lies on, its rectangle there,
// and the font's spacing to the next one.
void CBillboardTextSceneNode::setText(const wchar_t* text)
{
    // Null becomes empty text, and the text is kept even when no font or mesh lets it be laid out.
    Text = text ? text : L"";
    Symbols.clear();
    if (!Font || !Mesh) return;
    gui::IGUISpriteBank* bank = Font->getSpriteBank();
    if (!bank) return;
    const std::vector<gui::SGUISprite>& sprites = bank->getSprites();
    const std::vector<core::rect<int>>& rects = bank->getPositions();
    for (size_t i = 0; i < Text.size(); ++i) {
        const wchar_t* c = &Text[i];
        const unsigned n = Font->getSpriteNoFromChar(c);
        // A character is dropped from Symbols when its sprite, frame, rectangle, buffer or texture
        // is missing, or when the texture has no area, so bufNo always indexes an existing buffer.
        if (n >= sprites.size() || sprites[n].Frames.empty()) continue;
        const gui::SGUISpriteFrame& frame = sprites[n].Frames[0];
        if (frame.rectangleNumber >= rects.size() || frame.textureNumber >= Mesh->getMeshBufferCount()) continue;
        const boost::intrusive_ptr<video::ITexture> texture = bank->getTexture(frame.textureNumber);
        if (!texture || texture->getWidth() <= 0 || texture->getHeight() <= 0) continue;
        const core::rect<int>& r = rects[frame.rectangleNumber];
        SSymbolInfo s;
        s.bufNo = frame.textureNumber;
        s.Width = float(r.getWidth());
        s.Height = float(r.getHeight());
        // Kerning is taken against the previous character in Text, and against none for the first.
        s.Kerning = float(Font->getKerningWidth(c, i > 0 ? c - 1 : nullptr));
        const float w = float(texture->getWidth()), h = float(texture->getHeight());
        // Texture coordinates are rectangle corners over texture size; for example, (16,0)-(32,16)
        // on a 256 by 128 texture gives u 0.0625 to 0.125 and v 0 to 0.125.
        s.u0 = float(r.UpperLeftCorner.X) / w;
        s.v0 = float(r.UpperLeftCorner.Y) / h;
        s.u1 = float(r.LowerRightCorner.X) / w;
        s.v1 = float(r.LowerRightCorner.Y) / h;
        Symbols.push_back(s);
    }
}

void CBillboardTextSceneNode::setSize(const core::dimension2d<float>& size)
{
    Size = size;
    // Only an exact zero becomes 1.
    if (Size.Width == 0.f) Size.Width = 1.f;
    if (Size.Height == 0.f) Size.Height = 1.f;
}

void CBillboardTextSceneNode::setColor(const video::SColor& color) { FirstColour = SecondColour = color; }

void CBillboardTextSceneNode::setColor(const video::SColor& top, const video::SColor& bottom)
{
    FirstColour = top;
    SecondColour = bottom;
}

void CBillboardTextSceneNode::getColor(video::SColor& top, video::SColor& bottom) const
{
    top = FirstColour;
    bottom = SecondColour;
}

unsigned CBillboardTextSceneNode::getMaterialCount() const { return Mesh ? Mesh->getMeshBufferCount() : 0; }

boost::intrusive_ptr<video::CMaterial> CBillboardTextSceneNode::getMaterial(unsigned index) const
{
    // Null when there is no mesh or the index is past the last buffer.
    return Mesh && index < Mesh->getMeshBufferCount() ? Mesh->getMaterial(index) : nullptr;
}

unsigned CBillboardTextSceneNode::getVertexCount(unsigned buffer) const
{
    return buffer < BufferVertices.size() ? unsigned(BufferVertices[buffer].Vertices.size()) : 0;
}

// The line is Size.Width wide and Size.Height high: the characters share the width by their
// advances, the first colour at their tops and the second at their bottoms.
void CBillboardTextSceneNode::layOut(video::IVideoDriver* driver)
{
    // The arrays are cleared first, so a missing camera or mesh, or symbols with no extent, leave
    // every array empty and nothing registers.
    for (SBufferVertices& b : BufferVertices) b.Vertices.clear();
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!Mesh || !camera) return;
    // line sums every advance (width plus kerning) in font pixels, and tallest is the greatest
    // symbol height.
    float line = 0, tallest = 0;
    for (const SSymbolInfo& s : Symbols) {
        line += s.Width + s.Kerning;
        tallest = std::max(tallest, s.Height);
    }
    if (line <= 0.f || tallest <= 0.f) return;

    const core::vector3d<float> c = getAbsolutePosition();
    const core::vector3d<float> e = camera->getAbsolutePosition();
    const core::vector3d<float> u = camera->getUpVector();
    const core::vector3d<float> d = normalizedUnlessZero(camera->getTarget() - e);
    core::vector3d<float> h = d.crossProduct(u);
    // Same fallback as the single billboard when the view direction is parallel to up.
    if (h.getLength() == 0.f) h.set(u.Y, u.X, u.Z);
    h = normalizedUnlessZero(h);
    const core::vector3d<float> v = normalizedUnlessZero(d.crossProduct(h));
    const float perPixelX = Size.Width / line, perPixelY = Size.Height / tallest;

    float x = -Size.Width / 2;
    for (const SSymbolInfo& s : Symbols) {
        // The tallest symbol spans Size.Height; shorter ones are scaled alike and centred on the
        // node.
        const float w = s.Width * perPixelX, half = s.Height * perPixelY / 2;
        // h points to the right of the view and v down it.
        const core::vector3d<float> left = c + h * x, right = c + h * (x + w);
        const core::vector3d<float> top = -v * half, bottom = v * half;
        const SVertex corners[4] = {
            {left + top, {s.u0, s.v0}, -d, FirstColour},
            {right + top, {s.u1, s.v0}, -d, FirstColour},
            {right + bottom, {s.u1, s.v1}, -d, SecondColour},
            {left + bottom, {s.u0, s.v1}, -d, SecondColour},
        };
        std::vector<SVertex>& out = BufferVertices[s.bufNo].Vertices;
        // Two triangles per character, 0-1-2 and 0-2-3, as six vertices with no index buffer.
        for (int k : {0, 1, 2, 0, 2, 3}) out.push_back(corners[k]);
        // The advance includes kerning, so the last symbol's kerning lies inside Size.Width.
        x += (s.Width + s.Kerning) * perPixelX;
    }

    for (unsigned i = 0; i < BufferVertices.size(); ++i) {
        SBufferVertices& b = BufferVertices[i];
        const boost::intrusive_ptr<CMeshBuffer> buffer = Mesh->getMeshBuffer(i);
        if (!buffer || !buffer->VertexStreams) continue;
        const unsigned count = unsigned(b.Vertices.size());
        // The driver reads the node's own array: a new buffer whenever the array moved.
        if (count && b.Bound != b.Vertices.data() && driver) {
            boost::intrusive_ptr<video::IBuffer> vertices =
                driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_ONLY,
                                     unsigned(b.Vertices.capacity() * sizeof(SVertex)), b.Vertices.data(), false);
            if (vertices) {
                buffer->VertexStreams->setupStreams(vertices, kAttributes);
                b.Bound = b.Vertices.data();
            }
        }
        // When no driver buffer reads the current array (no driver, or creation failed), its
        // vertices are dropped and this buffer draws none this frame.
        if (b.Bound != b.Vertices.data()) b.Vertices.clear();
        // The vertex count and the primitive range both follow the array size, zero included.
        buffer->VertexStreams->setVertexCount(unsigned(b.Vertices.size()));
        buffer->PrimitiveStream =
            video::CPrimitiveStream(nullptr, 0, unsigned(b.Vertices.size()), 0, unsigned(b.Vertices.size()),
                                    video::EIT_NONE, video::EPT_TRIANGLES);
    }
}

bool CBillboardTextSceneNode::onRegisterSceneNode()
{
    if (!SceneManager || !Mesh) return true;
    // The layout is redone at every registration, from the camera as it is at that moment.
    layOut(SceneManager->getVideoDriver());
    for (unsigned i = 0; i < BufferVertices.size(); ++i)
        if (!BufferVertices[i].Vertices.empty())
            SceneManager->registerNodeForRendering(this, Mesh->getMaterial(i),
                                                   reinterpret_cast<void*>(uintptr_t(i) + 1), ESNRP_AUTOMATIC, nullptr,
                                                   kNodeRenderingLayer);
    return true;
}

void CBillboardTextSceneNode::render(void* renderData)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!renderData || !driver || !Mesh) return;
    const unsigned i = unsigned(reinterpret_cast<uintptr_t>(renderData) - 1);
    // Vertices were written in world space, so the world transform is identity.
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    const boost::intrusive_ptr<video::CMaterial> material = Mesh->getMaterial(i);
    const unsigned char technique = material ? material->getTechnique() : 255;
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map = Mesh->getMaterialVertexAttributeMap(i);
    // Passes the mesh's vertex-attribute map entry for this technique and 0, or null when the mesh
    // has none for this buffer.
    driver->setMaterial(material, technique, map ? &map->get(technique, 0) : nullptr);
    const boost::intrusive_ptr<CMeshBuffer> buffer = Mesh->getMeshBuffer(i);
    // Buffers whose primitive range is empty are not drawn.
    if (buffer && buffer->VertexStreams && buffer->PrimitiveStream.VertexEnd > 0)
        driver->draw(buffer->VertexStreams, buffer->PrimitiveStream);
}

}  // namespace pravik::scene
