// What `render` reads and prints for the scene nodes of the engine's scene module.
// User data: a sky box takes "Top", "Bottom", "Left", "Right", "Front" and "Back" (texture file
// names, in the constructor's order). Words: a sky box prints "faces" and, per face 0-5, its
// number when it has a texture or "-"; an animated mesh prints "frame F".
// A text node takes "Text", "Color" and "Font" (a font file, "" for the built-in one) and
// prints "text" and its text; a billboard text takes "Width", "Height" and "Color2" as well and
// prints "billboard text", its text and its material count.
// A terrain takes "Texture" (its material: vertex colours by that texture, "" for none) and
// prints "size S" and "lods" with every patch's level of detail, rows first. An animated mesh
// takes "Frames", "Radius", "Pulse" and "MeshName": that many spheres whose radius swells by
// Pulse round a sine, cached under the name. Any node takes "World", the name of a terrain or
// mesh node whose triangles become the world of its collision response animators; such a node
// prints "falling 0|1" and "ground H", the height of the first terrain under it.

#include "RenderHooks.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/CAnimatedMeshSceneNode.h"
#include "engine/scene/CBillboardTextSceneNode.h"
#include "engine/scene/CGeometryCreator.h"
#include "engine/scene/CMeshCache.h"
#include "engine/scene/CMeshSceneNode.h"
#include "engine/scene/CSceneNodeAnimatorCollisionResponse.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/scene/CTriangleSelector.h"
#include "engine/scene/CSceneManager.h"
#include "engine/core/StringConversion.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/scene/CSkyBoxSceneNode.h"
#include "engine/scene/CTextSceneNode.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CVertexAttributeMap.h"
#include "engine/video/material/CVertexStreams.h"

#include <cmath>
#include <cstring>
#include <cstdio>
#include <numbers>

namespace {

using namespace pravik;

void skyFaces(scene::CSceneManager& manager, scene::ISceneNode& node, const io::IAttributes& data)
{
    auto* sky = dynamic_cast<scene::CSkyBoxSceneNode*>(&node);
    video::IVideoDriver* driver = manager.getVideoDriver();
    if (!sky || !driver)
        return;
    // Constructor order top, bottom, left, right, front, back onto faces 4, 5, 1, 3, 0, 2.
    const struct {
        const char* name;
        unsigned face;
    } kFaces[] = {{"Top", 4}, {"Bottom", 5}, {"Left", 1}, {"Right", 3}, {"Front", 0}, {"Back", 2}};
    for (const auto& f : kFaces)
        if (data.existsAttribute(f.name))
            if (auto texture = tool::renderTexture(*driver, data.getString(f.name).c_str()))
                sky->setFaceTexture(f.face, texture);
}

std::string skyWords(scene::CSceneManager&, scene::ISceneNode& node)
{
    auto* sky = dynamic_cast<scene::CSkyBoxSceneNode*>(&node);
    if (!sky)
        return {};
    std::string faces;
    for (unsigned face = 0; face < 6; ++face)
        faces += sky->getFaceTexture(face) ? char('0' + face) : '-';
    return "faces " + faces;
}

gui::IGUIFont* namedFont(const io::IAttributes& data)
{
    gui::IGUIEnvironment* gui = tool::renderGui();
    const core::stringc name = data.getString("Font");
    return !gui ? nullptr : name.empty() ? gui->getBuiltInFont() : gui->getFont(name.c_str());
}

// A billboard text takes its font first, then its text, its size ("Width", "Height") and the
// colours of its tops and bottoms ("Color", "Color2").
void billboardLabel(scene::CBillboardTextSceneNode& text, const io::IAttributes& data)
{
    if (data.existsAttribute("Font"))
        text.setFont(namedFont(data));
    if (data.existsAttribute("Text"))
        text.setText(data.getStringW("Text").c_str());
    if (data.existsAttribute("Width") && data.existsAttribute("Height"))
        text.setSize({data.getFloat("Width"), data.getFloat("Height")});
    if (data.existsAttribute("Color")) {
        const video::SColor top = data.getColor("Color");
        text.setColor(top, data.existsAttribute("Color2") ? data.getColor("Color2") : top);
    }
}

void textLabel(scene::CSceneManager&, scene::ISceneNode& node, const io::IAttributes& data)
{
    if (auto* billboard = dynamic_cast<scene::CBillboardTextSceneNode*>(&node))
        return billboardLabel(*billboard, data);
    auto* text = dynamic_cast<scene::CTextSceneNode*>(&node);
    if (!text)
        return;
    if (data.existsAttribute("Text"))
        text->setText(data.getStringW("Text").c_str());
    if (data.existsAttribute("Color"))
        text->setTextColor(data.getColor("Color"));
    if (data.existsAttribute("Font"))
        text->setFont(namedFont(data));
}

std::string narrowText(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t c : text)
        narrow += c >= 0x20 && c < 0x7f ? char(c) : '?';
    return narrow;
}

std::string textWords(scene::CSceneManager&, scene::ISceneNode& node)
{
    if (auto* billboard = dynamic_cast<scene::CBillboardTextSceneNode*>(&node))
        return "billboard text " + narrowText(billboard->getText()) + " materials " +
               std::to_string(billboard->getMaterialCount());
    auto* text = dynamic_cast<scene::CTextSceneNode*>(&node);
    return text ? "text " + narrowText(text->getText()) : std::string();
}

std::string animatedMeshWords(scene::CSceneManager&, scene::ISceneNode& node)
{
    auto* animated = dynamic_cast<scene::CAnimatedMeshSceneNode*>(&node);
    if (!animated)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "frame %g", animated->getFrameNr());
    return text;
}

void terrainMaterial(scene::CSceneManager& manager, scene::ISceneNode& node, const io::IAttributes& data)
{
    auto* terrain = dynamic_cast<scene::CTerrainSceneNode*>(&node);
    video::IVideoDriver* driver = manager.getVideoDriver();
    if (!terrain || !driver || !data.existsAttribute("Texture"))
        return;
    const core::stringc name = data.getString("Texture");
    boost::intrusive_ptr<video::ITexture> texture;
    if (!name.empty())
        texture = tool::renderTexture(*driver, name.c_str());
    const boost::intrusive_ptr<video::CMaterial> material = tool::renderMaterial(*driver, texture);
    const auto buffer = terrain->getRenderBuffer();
    if (!material || !buffer || !buffer->VertexStreams)
        return;
    // Without a colour per vertex the material's diffuse colour stands for it: white, so the
    // texture shows as it is.
    const unsigned short diffuse = material->getMaterialRenderer()->getParameterID(video::ESPT_DIFFUSE_COLOR, 0);
    if (diffuse != 0xffff)
        material->setParameter(diffuse, 0, video::SColor(255, 255, 255, 255));
    // The terrain's vertices carry their coordinates in set 1 alone: texture unit 0 reads them.
    const video::CVertexStreams& streams = *buffer->VertexStreams;
    unsigned char table[video::EVA_COUNT];
    std::memcpy(table, video::CVertexAttributeMap(streams).getTable(), sizeof table);
    if (table[video::EVA_TEXCOORD0] >= streams.getStreamCount())
        table[video::EVA_TEXCOORD0] = table[video::EVA_TEXCOORD0 + 1];
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> maps =
        video::CMaterialVertexAttributeMap::allocate(material->getMaterialRenderer(), streams);
    maps->set(0, 0, new (::operator new(sizeof(video::CVertexAttributeMap))) video::CVertexAttributeMap(table));
    terrain->setMaterial(material, maps);
}

std::string terrainWords(scene::CSceneManager&, scene::ISceneNode& node)
{
    auto* terrain = dynamic_cast<scene::CTerrainSceneNode*>(&node);
    if (!terrain)
        return {};
    std::vector<int> lods;
    terrain->getCurrentLODOfPatches(lods);
    std::string words = "size " + std::to_string(terrain->getTerrainData().Size) + "\tlods ";
    for (size_t i = 0; i < lods.size(); ++i)
        words += (i ? "," : "") + std::to_string(lods[i]);
    return words;
}

void animatedFrames(scene::CSceneManager& manager, scene::ISceneNode& node, const io::IAttributes& data)
{
    auto* animated = dynamic_cast<scene::CAnimatedMeshSceneNode*>(&node);
    video::IVideoDriver* driver = manager.getVideoDriver();
    if (!animated || !driver || !data.existsAttribute("Frames"))
        return;
    const int frames = data.getInt("Frames");
    const float radius = data.getFloat("Radius"), pulse = data.getFloat("Pulse");
    if (frames < 1 || frames > 256 || !(radius > 0.f) || !(radius < 1e6f) || !(std::fabs(pulse) < 1.f))
        return;
    boost::intrusive_ptr<scene::SAnimatedMesh> mesh(new scene::SAnimatedMesh());
    const boost::intrusive_ptr<video::CMaterial> material = tool::renderMaterial(*driver, nullptr);
    for (int k = 0; k < frames; ++k) {
        const float r = radius * (1.f + pulse * std::sin(2.f * std::numbers::pi_v<float> * float(k) / float(frames)));
        boost::intrusive_ptr<scene::CMesh> sphere = scene::createSphereMesh(0x60003, driver, r, 16, 16);
        if (!sphere)
            return;
        sphere->setMaterial(0, material, nullptr);
        mesh->Meshes.push_back(sphere);
    }
    mesh->recalculateBoundingBox();
    const core::stringc name = data.getString("MeshName");
    if (!name.empty() && manager.getMeshCache())
        manager.getMeshCache()->addMesh(name.c_str(), mesh);
    animated->setMesh(mesh);
}

void collisionWorld(scene::CSceneManager& manager, scene::ISceneNode& node, const io::IAttributes& data)
{
    if (!data.existsAttribute("World"))
        return;
    scene::ISceneNode* source = manager.getSceneNodeFromName(data.getString("World").c_str());
    boost::intrusive_ptr<scene::CTriangleSelector> world;
    if (auto* terrain = dynamic_cast<scene::CTerrainSceneNode*>(source)) {
        world.reset(new scene::CTriangleSelector(terrain), false);  // made with its one reference
    } else if (auto* mesh = dynamic_cast<scene::CMeshSceneNode*>(source)) {
        source->updateAbsolutePosition();
        world.reset(new scene::CTriangleSelector(mesh->getMesh().get(), source), false);
    }
    if (!world)
        return;
    for (scene::ISceneNodeAnimator* a : node.getAnimators())
        if (auto* response = dynamic_cast<scene::CSceneNodeAnimatorCollisionResponse*>(a))
            response->setWorld(world.get());
}

std::string collisionWords(scene::CSceneManager& manager, scene::ISceneNode& node)
{
    for (scene::ISceneNodeAnimator* a : node.getAnimators())
        if (auto* response = dynamic_cast<scene::CSceneNodeAnimatorCollisionResponse*>(a)) {
            std::string words = std::string("falling ") + (response->isFalling() ? "1" : "0");
            if (auto* terrain =
                    dynamic_cast<scene::CTerrainSceneNode*>(manager.getSceneNodeFromType(scene::ESNT_TERRAIN))) {
                const core::vector3d<float> at = node.getAbsolutePosition();
                char text[64];
                std::snprintf(text, sizeof text, "\tground %g", terrain->getHeight(at.X, at.Z));
                words += text;
            }
            return words;
        }
    return {};
}

const tool::RenderNodeKind terrainKind(scene::ESNT_TERRAIN, terrainWords, terrainMaterial);
const tool::RenderNodeKind collisionKind(scene::ESNT_ANY, collisionWords, collisionWorld);
const tool::RenderNodeKind skyBoxKind(scene::ESNT_SKY_BOX, skyWords, skyFaces);
const tool::RenderNodeKind textKind(scene::ESNT_TEXT, textWords, textLabel);
const tool::RenderNodeKind animatedMeshKind(scene::ESNT_ANIMATED_MESH, animatedMeshWords, animatedFrames);

}  // namespace
