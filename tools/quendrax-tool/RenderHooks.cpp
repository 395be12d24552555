// The rows of `render` every node shares, and the materials scenes drawn by it wear.
// User data "Texture" (a file name; "" for none) gives a mesh node's material 0: vertex colours,
// modulated by the texture.

#include "RenderHooks.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/CMeshSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/gl/CFixedGLShaderManager.h"
#include "engine/video/gl/SFixedGLShaderState.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRendererManager.h"

#include <map>
#include <utility>

namespace tool {
namespace {

using namespace pravik;

// Head of the list of registered rows, linked through `next`. Each RenderNodeKind constructor
// pushes itself on the front, so the list reads newest first and is never unlinked; every row here
// is a namespace-scope const that lives for the whole run.
const RenderNodeKind* g_kinds = nullptr;

// One renderer per driver and kind, built on first use.
unsigned short rendererId(video::IVideoDriver& driver, bool textured)
{
    // Keyed by the driver's address and the textured flag, so each driver gets at most two
    // renderers, built once and then reused. A failure is not stored, so the next call tries
    // again.
    static std::map<std::pair<const void*, bool>, unsigned short> built;
    const auto key = std::make_pair(static_cast<const void*>(&driver), textured);
    if (const auto it = built.find(key); it != built.end())
        return it->second;
    // Returns 0xffff if the driver's shader manager is not the fixed-function GL one or it has no
    // renderer manager. renderMaterial then yields null.
    auto* shaders = dynamic_cast<video::CFixedGLShaderManager*>(driver.getShaderManager());
    video::CMaterialRendererManager* renderers = driver.getMaterialRendererManager();
    if (!shaders || !renderers)
        return 0xffff;
    // Vertex colours feed the colour material with smooth shading. The fragment stage uses one
    // texture unit when textured and none otherwise, which is what modulates the colours by the
    // texture.
    video::SFixedGLShaderVertexState vs;
    vs.setColorMaterialEnable(true);
    vs.setShadeModel(video::ESM_SMOOTH);
    video::SFixedGLShaderFragmentState fs;
    fs.setActiveUnitCount(textured ? 1 : 0);
    const char* name = textured ? "render textured" : "render colours";
    const boost::intrusive_ptr<video::IShader> shader = shaders->createShader(name, vs, fs);
    // One technique holding one pass with the default render state. The id returned by
    // endMaterialRenderer is what renderers->get(id) resolves later.
    renderers->beginMaterialRenderer(name, true);
    renderers->beginTechnique("Technique #1", true);
    renderers->addRenderPass(boost::intrusive_ptr<const video::IShader>(shader),
                             video::detail::renderpass::SRenderState());
    renderers->endTechnique(true, 0);
    const unsigned short id = renderers->endMaterialRenderer();
    built[key] = id;
    return id;
}

void meshTexture(scene::CSceneManager& manager, scene::ISceneNode& node, const io::IAttributes& data)
{
    // Acts only on mesh nodes that have a mesh and a "Texture" entry. An empty name still replaces
    // material 0, with the untextured vertex-colour material.
    auto* mesh = dynamic_cast<scene::CMeshSceneNode*>(&node);
    if (!mesh || !mesh->getMesh() || !data.existsAttribute("Texture"))
        return;
    video::IVideoDriver* driver = manager.getVideoDriver();
    if (!driver)
        return;
    const core::stringc name = data.getString("Texture");
    boost::intrusive_ptr<video::ITexture> texture;
    if (!name.empty())
        texture = renderTexture(*driver, name.c_str());
    mesh->getMesh()->setMaterial(0, renderMaterial(*driver, texture), nullptr);
}

// Has no words, only user data. The cast in meshTexture limits its effect to mesh nodes, though
// the row matches every node type.
const RenderNodeKind anyNode(scene::ESNT_ANY, nullptr, meshTexture);

}  // namespace

RenderNodeKind::RenderNodeKind(pravik::scene::E_SCENE_NODE_TYPE type_, RenderWordsFn words_, RenderUserDataFn userData_)
    : type(type_), words(words_), userData(userData_), next(g_kinds)
{
    g_kinds = this;
}

const RenderNodeKind* renderNodeKinds() { return g_kinds; }

boost::intrusive_ptr<video::CMaterial> renderMaterial(video::IVideoDriver& driver,
                                                      const boost::intrusive_ptr<video::ITexture>& texture)
{
    // The kind of renderer follows whether a texture was found, so a failed lookup gives a plain
    // vertex-colour material instead of null.
    const unsigned short id = rendererId(driver, texture != nullptr);
    video::CMaterialRendererManager* renderers = driver.getMaterialRendererManager();
    if (id == 0xffff || !renderers)
        return nullptr;
    // A new material on each call, sharing the cached renderer. The texture is bound to the
    // renderer's texture parameter for unit 0.
    boost::intrusive_ptr<video::CMaterial> material = video::CMaterial::allocate(renderers->get(id));
    if (material && texture)
        material->setParameter(material->getMaterialRenderer()->getParameterID(video::ESPT_TEXTURE, 0), 0, texture);
    return material;
}

boost::intrusive_ptr<video::ITexture> renderTexture(video::IVideoDriver& driver, const char* name)
{
    video::CTextureManager* textures = driver.getTextureManager();
    // A null name or a driver without a texture manager gives null with no lookup.
    return textures && name ? textures->getTexture(name) : nullptr;
}

}  // namespace tool
