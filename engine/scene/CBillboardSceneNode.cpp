/*
 * Draws one quad that faces the active camera. The constructor sets up a four-vertex stream over
 * the Vertices array and gives the corners fixed texture coordinates and two colours. Each render
 * rebuilds the corner positions from the camera's position, target and up vector, then draws them
 * as a triangle strip with an identity world transform. setSize keeps Size nonzero and derives a
 * cube bounding box. The colour methods treat vertices 1 and 3 as the top and 0 and 2 as the
 * bottom, and serialization stores the size and those two shades.
 */
#include "engine/scene/CBillboardSceneNode.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/EVertexAttribute.h"

namespace pravik::scene {

namespace {

// Mask of position, first texture coordinate, normal and colour; the same mask sizes the stream
// and binds the buffer to it.
constexpr unsigned kAttributes =
    (1u << video::EVA_POSITION) | (1u << video::EVA_TEXCOORD0) | (1u << video::EVA_NORMAL) | (1u << video::EVA_COLOR0);

// Returns v at unit length, or unchanged when it is the zero vector, so a zero vector is never
// normalized.
core::vector3d<float> normalizedUnlessZero(core::vector3d<float> v)
{
    if (v.getLengthSQ() != 0.f) v.normalize();
    return v;
}

}  // namespace

CBillboardSceneNode::CBillboardSceneNode(video::IVideoDriver* driver, int id, const core::vector3d<float>& position,
                                         const core::dimension2d<float>& size, video::SColor top, video::SColor bottom)
    : IBillboardSceneNode(id, position)
{
    setSize(size);
    // One stream holding kAttributes; when allocation fails the node keeps no streams and render
    // draws nothing.
    VertexStreams = video::CVertexStreams::allocate(1, kAttributes);
    if (VertexStreams) {
        VertexStreams->setVertexCount(4);
        if (driver) {
            boost::intrusive_ptr<video::IBuffer> buffer =
                driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_ONLY, sizeof Vertices, Vertices, false);
            if (buffer) VertexStreams->setupStreams(buffer, kAttributes);
        }
    }
    // Corner i gets the coordinate paired with render's offset i: corners 0 and 1 lie on the +h
    // side (u 1), 2 and 3 on the -h side (u 0), and 1 and 3 on the -v side (texture v 0).
    const float tc[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        Vertices[i].TCoords[0] = tc[i][0];
        Vertices[i].TCoords[1] = tc[i][1];
    }
    setColor(top, bottom);
}

void CBillboardSceneNode::setSize(const core::dimension2d<float>& size)
{
    Size = size;
    // Only an exact zero is replaced by 1; negative sizes are kept.
    if (Size.Width == 0.f) Size.Width = 1.f;
    if (Size.Height == 0.f) Size.Height = 1.f;
    // The box is a cube whose half-extent is a sixth of the given width plus height; for example 3
    // by 3 gives half 1, a cube from -1 to 1.
    const float half = (size.Width + size.Height) / 6;
    BBox = core::aabbox3d<float>(-half, -half, -half, half, half, half);
}

void CBillboardSceneNode::setColor(const video::SColor& color)
{
    for (SVertex& v : Vertices) v.Color = color;
}

void CBillboardSceneNode::setColor(const video::SColor& top, const video::SColor& bottom)
{
    // In render, vertices 0 and 2 are the +v corners and 1 and 3 the -v corners; getColor and
    // serialization read vertex 1 as top and vertex 0 as bottom.
    Vertices[0].Color = bottom;
    Vertices[2].Color = bottom;
    Vertices[1].Color = top;
    Vertices[3].Color = top;
}

void CBillboardSceneNode::getColor(video::SColor& top, video::SColor& bottom) const
{
    top = Vertices[1].Color;
    bottom = Vertices[0].Color;
}

bool CBillboardSceneNode::onRegisterSceneNode()
{
    if (SceneManager)
        SceneManager->registerNodeForRendering(this, Material, reinterpret_cast<void*>(1), ESNRP_AUTOMATIC, nullptr,
                                               kNodeRenderingLayer);
    return true;
}

void CBillboardSceneNode::render(void* renderData)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera) return;

    const core::vector3d<float> c = getAbsolutePosition();
    const core::vector3d<float> e = camera->getAbsolutePosition();
    const core::vector3d<float> u = camera->getUpVector();
    const core::vector3d<float> d = normalizedUnlessZero(camera->getTarget() - e);
    core::vector3d<float> h = d.crossProduct(u);
    // When the view direction is parallel to up, the cross product is zero, so swapping up's X and
    // Y supplies the axis; for example, up (0,1,0) becomes (1,0,0).
    if (h.getLength() == 0.f) h.set(u.Y, u.X, u.Z);
    h = normalizedUnlessZero(h) * (Size.Width / 2);
    // v is d cross h, scaled to half the height, so the quad spans Size.Width by Size.Height
    // around the node.
    const core::vector3d<float> v = normalizedUnlessZero(d.crossProduct(h)) * (Size.Height / 2);

    // The node's rotation turns the corners the way its relative matrix turns a vector.
    const core::vector3d<float> q(Rotation.X, Rotation.Y, Rotation.Z);
    const float w = Rotation.W;
    // With q zero and w 1, turn returns p unchanged, so an unrotated node keeps the corners
    // exactly as computed.
    auto turn = [&q, w](const core::vector3d<float>& p) {
        return p - q.crossProduct(p) * (2 * w) + q.crossProduct(q.crossProduct(p)) * 2.f;
    };
    const core::vector3d<float> offsets[4] = {h + v, h - v, -h + v, -h - v};
    for (int i = 0; i < 4; ++i) {
        // Every normal points back toward the camera.
        Vertices[i].Normal = -d;
        Vertices[i].Pos = c + turn(offsets[i]);
    }
    // The corners are refreshed even when nothing is drawn.
    if (!renderData || !VertexStreams) return;
    // Positions are already in world space, so the world transform is identity.
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    driver->setMaterial(Material, Material ? Material->getTechnique() : 255, nullptr);
    // Four vertices from index 0 with no index buffer, drawn as a strip: triangles 0-1-2 and
    // 1-2-3.
    const video::CPrimitiveStream strip(nullptr, 0, 4, 0, 4, video::EIT_NONE, video::EPT_TRIANGLE_STRIP);
    driver->draw(VertexStreams, strip);
}

void CBillboardSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out) return;
    ISceneNode::serializeAttributes(out, options);
    out->addFloat("Width", Size.Width);
    out->addFloat("Height", Size.Height);
    out->addColor("Shade_Top", Vertices[1].Color);
    out->addColor("Shade_Down", Vertices[0].Color);
}

void CBillboardSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in) return;
    ISceneNode::deserializeAttributes(in, options);
    const core::dimension2d<float> size(in->getFloat("Width"), in->getFloat("Height"));
    setColor(in->getColor("Shade_Top"), in->getColor("Shade_Down"));
    // The colours are set first; setSize then turns any zero dimension into 1 and rebuilds the
    // box.
    setSize(size);
}

ISceneNode* CBillboardSceneNode::clone() const
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    // The copy creates its own vertex buffer from the same driver; cloneMembers then copies the
    // base node's state, and Material is shared by reference count.
    auto* copy = new CBillboardSceneNode(driver, ID, Position, Size);
    copy->cloneMembers(this);
    copy->Material = Material;
    return copy;
}

}  // namespace pravik::scene
