/*
 * Builds a six-sided sky box whose faces are four-vertex squares, each drawn as a triangle fan
 * from one shared 24-vertex array, with one unlit, no-depth material instance per face. The
 * constructor fills the vertex array, creates one renderer and the six materials, hands each face
 * its texture through setFaceTexture, and binds the vertex streams and the attribute map that
 * render later uses. Each frame, onRegisterSceneNode puts the node in the sky-box pass, and render
 * either recentres the box on a perspective camera or paints one face across the whole target for
 * an orthographic one.
 */
#include "engine/scene/CSkyBoxSceneNode.h"

#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/video/C2DDriver.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CVertexAttributeMap.h"
#include "engine/video/material/CVertexStreams.h"
#include "engine/video/material/EVertexAttribute.h"

#include <cmath>

namespace pravik::scene {

namespace {

// Both the stream allocation and setupStreams take this same mask, so the streams allocated are
// exactly the ones that get configured.
constexpr unsigned kAttributes = (1u << video::EVA_POSITION) | (1u << video::EVA_TEXCOORD0);

// u, v; x, y, z of the four corners of each face, drawn as a fan.
constexpr float kFaces[24][5] = {
    {1, 1, -10, -10, -10}, {0, 1, 10, -10, -10}, {0, 0, 10, 10, -10},   {1, 0, -10, 10, -10},  {1, 1, 10, -10, -10},
    {0, 1, 10, -10, 10},   {0, 0, 10, 10, 10},   {1, 0, 10, 10, -10},   {1, 1, 10, -10, 10},   {0, 1, -10, -10, 10},
    {0, 0, -10, 10, 10},   {1, 0, 10, 10, 10},   {1, 1, -10, -10, 10},  {0, 1, -10, -10, -10}, {0, 0, -10, 10, -10},
    {1, 0, -10, 10, 10},   {1, 1, 10, 10, -10},  {0, 1, 10, 10, 10},    {0, 0, -10, 10, 10},   {1, 0, -10, 10, -10},
    {0, 0, 10, -10, 10},   {1, 0, 10, -10, -10}, {1, 1, -10, -10, -10}, {0, 1, -10, -10, 10},
};

}  // namespace

CSkyBoxSceneNode::CSkyBoxSceneNode(video::IVideoDriver* driver, const TexturePtr& top, const TexturePtr& bottom,
                                   const TexturePtr& left, const TexturePtr& right, const TexturePtr& front,
                                   const TexturePtr& back, int id)
    : ISceneNode(id)
{
    // The box is moved onto the camera in render, so its own position says nothing about
    // visibility, and Box stays an empty box at the origin.
    AutomaticCulling = EAC_OFF;
    for (int v = 0; v < 24; ++v)
        for (int k = 0; k < 5; ++k) Vertices[v * 5 + k] = kFaces[v][k];
    // With no driver or no manager, rendererId stays at the 0xffff sentinel, so there is no
    // renderer, no parameter IDs and no materials, and getFaceTexture later returns null for every
    // face, leaving nothing drawn.
    video::CMaterialRendererManager* renderers = driver ? driver->getMaterialRendererManager() : nullptr;
    const unsigned short rendererId =
        renderers ? renderers->createMaterialRenderer(video::EMT_UNLIT_TEXTURED_NO_DEPTH) : 0xffff;
    boost::intrusive_ptr<video::CMaterialRenderer> renderer =
        rendererId != 0xffff ? renderers->get(rendererId) : nullptr;
    if (renderer) {
        // Both IDs are looked up once on the renderer, and all six material instances below come
        // from the same material type, so they share these IDs.
        TextureParameter = renderer->getParameterID(video::ESPT_TEXTURE, 0);
        DiffuseParameter = renderer->getParameterID(video::ESPT_DIFFUSE_COLOR, 0);
    }
    // Face f gets *order[f]: for example face 0, the z = -10 square, gets front, and face 4, the y
    // = 10 square, gets top.
    const TexturePtr* order[6] = {&front, &left, &back, &right, &top, &bottom};
    for (unsigned face = 0; face < 6; ++face) {
        // Without a renderer, Materials[face] stays null and the setFaceTexture call just below
        // returns at once.
        if (renderer) Materials[face] = renderers->createMaterialInstance(video::EMT_UNLIT_TEXTURED_NO_DEPTH);
        setFaceTexture(face, *order[face]);
    }
    VertexStreams = video::CVertexStreams::allocate(1, kAttributes);
    if (VertexStreams && driver) {
        boost::intrusive_ptr<video::IBuffer> buffer =
            driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_ONLY, sizeof Vertices, Vertices, false);
        if (buffer) {
            video::SVertexStreamData streams[2];
            // Each vertex is five floats, 20 bytes: the position is three floats at byte offset 8
            // and the texture coordinate is two floats at offset 0, matching the u, v, x, y, z
            // rows of kFaces.
            streams[0] = {buffer, 8, video::EVAVT_FLOAT, 3, 20};
            streams[1] = {buffer, 0, video::EVAVT_FLOAT, 2, 20};
            VertexStreams->setupStreams(streams, kAttributes, false);
            // That is 6 faces × 4 corners; render selects each face's run of four vertices.
            VertexStreams->setVertexCount(24);
            VertexStreams->updateStates(false);
        }
    }
    // Without the map, render passes null attribute maps to setMaterial.
    if (renderer && VertexStreams)
        AttributeMap = video::CMaterialVertexAttributeMap::allocate(renderer, *VertexStreams);
}

CSkyBoxSceneNode::~CSkyBoxSceneNode()
{
    // The attribute map, built from the renderer, is released before the materials, and the
    // materials are released from face 5 down to face 0.
    AttributeMap = nullptr;
    for (int face = 5; face >= 0; --face) Materials[size_t(face)] = nullptr;
}

boost::intrusive_ptr<video::CMaterial> CSkyBoxSceneNode::getMaterial(unsigned index) const
{
    return index < 6 ? Materials[index] : nullptr;
}

CSkyBoxSceneNode::TexturePtr CSkyBoxSceneNode::getFaceTexture(unsigned face) const
{
    TexturePtr texture;
    // Null when the face is 6 or more, when the face has no material, when the texture parameter
    // was never found, or when the material holds no texture in that slot.
    if (face >= 6 || !Materials[face] || TextureParameter == 0xffff) return nullptr;
    if (!Materials[face]->getParameter(TextureParameter, 0, texture)) return nullptr;
    return texture;
}

void CSkyBoxSceneNode::setFaceTexture(unsigned face, const TexturePtr& texture)
{
    if (face >= 6 || !Materials[face] || !texture || TextureParameter == 0xffff) return;
    // Clamping both axes stops filtering at a square's border from sampling texels on the opposite
    // edge of the image, which would show as seams where faces meet.
    texture->setWrapS(video::ETC_CLAMP_TO_EDGE);
    texture->setWrapT(video::ETC_CLAMP_TO_EDGE);
    Materials[face]->setParameter(TextureParameter, 0, texture);
    // Opaque white (all four channels 255) is written whenever the renderer has a diffuse
    // parameter.
    if (DiffuseParameter != 0xffff)
        Materials[face]->setParameter(DiffuseParameter, 0, video::SColor(255, 255, 255, 255));
}

bool CSkyBoxSceneNode::onRegisterSceneNode()
{
    // With no scene manager the node is never queued, but the method still returns true.
    if (SceneManager)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SKY_BOX, nullptr, kNodeRenderingLayer);
    return true;
}

unsigned CSkyBoxSceneNode::faceFacing(const core::vector3d<float>& direction)
{
    const float ax = std::fabs(direction.X), ay = std::fabs(direction.Y), az = std::fabs(direction.Z);
    // The largest absolute component decides, and ties go to the earlier test. For example, (0.2,
    // -0.9, 0.1) has |Y| largest and Y negative, so the result is face 5. A zero vector also ends
    // here, with X > 0 false, giving face 2.
    if (ax >= ay && ax >= az) return direction.X > 0 ? 0 : 2;
    if (ay >= ax && ay >= az) return direction.Y > 0 ? 4 : 5;
    if (az >= ax && az >= ay) return direction.Z > 0 ? 1 : 3;
    // Reached only when a component is NaN, since every comparison is then false.
    return 0;
}

void CSkyBoxSceneNode::render(void*)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera) return;
    if (!camera->isOrthogonal()) {
        core::CMatrix4<float> world = AbsoluteTransformation;
        // Keeping the node's rotation and scale but taking the camera's position keeps the box
        // centred on the viewer, so it can never be reached by moving.
        world.setTranslation(camera->getAbsolutePosition());
        driver->setTransform(video::ETS_WORLD, world);
        if (!VertexStreams) return;
        for (unsigned face = 0; face < 6; ++face) {
            // A face without a texture is skipped; this test also rules out a null material before
            // it is used below.
            if (!getFaceTexture(face)) continue;
            const boost::intrusive_ptr<video::CMaterial>& material = Materials[face];
            const unsigned char t = material->getTechnique();
            const boost::intrusive_ptr<video::CVertexAttributeMap>* maps =
                AttributeMap ? &AttributeMap->get(t, 0) : nullptr;
            driver->setMaterial(material, t, maps);
            // Face f draws vertices 4f to 4f + 3. For example, face 3 uses vertices 12 to 15 of
            // the single stream.
            const video::CPrimitiveStream fan(nullptr, 0, 4, face * 4, face * 4 + 4, video::EIT_NONE,
                                              video::EPT_TRIANGLE_FAN);
            driver->draw(VertexStreams, fan);
        }
        return;
    }
    core::vector3d<float> view = camera->getTarget() - camera->getAbsolutePosition();
    // A zero-length view vector is left as it is, and faceFacing then returns face 2.
    if (view.getLength() != 0) view.normalize();
    const TexturePtr texture = getFaceTexture(faceFacing(view));
    const video::IRenderTarget* target = driver->getCurrentRenderTarget();
    if (!texture || !target) return;
    const core::dimension2d<int> size = target->getSize();
    driver->beginScene2D();  // screen space; the 3D set-up comes back after
    // The whole target: a rectangle one pixel to the left would leave the last column bare.
    video::C2DDriver::draw2DImage(driver, texture, core::rect<int>(0, 0, size.Width, size.Height),
                                  core::rect<int>(0, 0, texture->getWidth(), texture->getHeight()), nullptr, nullptr,
                                  false);
    driver->endScene2D();
}

ISceneNode* CSkyBoxSceneNode::clone(ISceneNode*, CSceneManager* newManager) const
{
    // The copy's materials come from this driver; the six arguments that follow are null textures,
    // so its constructor sets no face texture.
    CSceneManager* manager = newManager ? newManager : SceneManager;
    auto* copy = new CSkyBoxSceneNode(manager ? manager->getVideoDriver() : nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, ID);
    copy->cloneMembers(this);
    // The copy's own fresh materials are replaced by these shared pointers, so a setFaceTexture
    // call on either node changes what both draw.
    copy->Materials = Materials;
    copy->TextureParameter = TextureParameter;
    copy->DiffuseParameter = DiffuseParameter;
    return copy;
}

}  // namespace pravik::scene
