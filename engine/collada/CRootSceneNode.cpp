/*
 * Roots a built scene and holds what the build registers: materials, images, lights, cameras,
 * morphing meshes, particle systems, skins and light-parameter links, looked up by id or record.
 * Materials and images are built through the database on first request and reused afterwards. Work
 * that needs the finished tree is done in onPostLoad (skins, camera targets, particle systems,
 * position and bounds) and resolveURLs (light parameters of materials and renderers). Skins handed
 * over after post-load are attached at once.
 */
#include "engine/collada/CRootSceneNode.h"

#include "engine/collada/CCameraSceneNode.h"
#include "engine/collada/CColladaFactory.h"
#include "engine/collada/CImage.h"
#include "engine/collada/CSkinnedMesh.h"
#include "engine/io/IAttributes.h"
#include "engine/os/Printer.h"
#include "engine/scene/CLightSceneNode.h"
#include "engine/video/ITexture.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CVertexAttributeMap.h"

#include <algorithm>
#include <cstring>

#include <strings.h>

namespace pravik::collada {

CRootSceneNode::CRootSceneNode(const CColladaDatabase& db) : CSceneNode(db, nullptr)
{
    AutomaticCulling = scene::EAC_OFF;
}

// Children are removed before the lists are cleared; particle systems are told to forget this root
// before their list is cleared.
CRootSceneNode::~CRootSceneNode()
{
    removeAll();
    m_links.clear();
    m_iflAnimations.clear();
    m_lights.clear();
    m_morphingMeshes.clear();
    for (IParticleSystemParameters* system : m_particleSystems) system->forgetRoot();
    m_particleSystems.clear();
    m_cameras.clear();
    m_images.clear();
    m_materials.clear();
}

void CRootSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    CSceneNode::serializeAttributes(out, options);
    if (out) out->addString("Source", m_database.getPath() ? m_database.getPath() : "", false);
}

void CRootSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    CSceneNode::deserializeAttributes(in, options);
}

void CRootSceneNode::onAnimate(unsigned timeMs) { CSceneNode::onAnimate(timeMs); }

const char* CRootSceneNode::getUID() const { return m_database.getPath() ? m_database.getPath() : ""; }

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::getMaterial(unsigned i) const
{
    // An index past the end gives null.
    return i < m_materials.size() ? m_materials[i].material : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::hasMaterial(const char* id) const
{
    if (!id) return nullptr;
    // First record whose id matches exactly (case-sensitive), by linear scan.
    for (const SMaterialInfo& info : m_materials)
        if (std::strcmp(m_database.str(info.record->id), id) == 0) return info.material;
    return nullptr;
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::addMaterial(SMaterial* record, video::IVideoDriver* driver)
{
    auto material = m_database.constructMaterial(driver, record, this);
    // Only a constructed material is kept, so a failed construction is tried again on the next
    // request.
    if (material) m_materials.push_back({record, material});
    return material;
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::addMaterial(const char* id, video::IVideoDriver* driver)
{
    unsigned mask = ELM_MATERIALS;
    auto* record = static_cast<SMaterial*>(m_database.find(id, mask));
    return record ? addMaterial(record, driver) : nullptr;
}

// Existing materials are returned even without a driver; nothing new is built without one.
boost::intrusive_ptr<video::CMaterial> CRootSceneNode::getMaterial(const char* id, video::IVideoDriver* driver)
{
    if (auto existing = hasMaterial(id)) return existing;
    return driver ? addMaterial(id, driver) : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::getMaterial(SMaterial* record, video::IVideoDriver* driver)
{
    if (!record) return nullptr;
    // Record address first, then record id, so another record with the same id gets the material
    // already built.
    for (const SMaterialInfo& info : m_materials)
        if (info.record == record) return info.material;
    if (auto existing = hasMaterial(m_database.str(record->id))) return existing;
    return driver ? addMaterial(record, driver) : nullptr;
}

boost::intrusive_ptr<CImage> CRootSceneNode::getImage(const char* id)
{
    if (!id) return nullptr;
    // Matched by exact name; a newly constructed image is kept only when construction succeeded.
    for (const auto& image : m_images)
        if (std::strcmp(image->getName(), id) == 0) return image;
    auto image = m_database.constructImage(id, this);
    if (image) m_images.push_back(image);
    return image;
}

scene::CLightSceneNode* CRootSceneNode::getLight(const char* id) const
{
    if (!id) return nullptr;
    // Lights and morphing meshes match ids case-sensitively; particle systems below match
    // case-insensitively, and entries without a UID are skipped.
    for (scene::CLightSceneNode* light : m_lights)
        if (std::strcmp(light->getUID(), id) == 0) return light;
    return nullptr;
}

void CRootSceneNode::removeMorphingMesh(IMorphTargetWeights* mesh)
{
    const auto it = std::find(m_morphingMeshes.begin(), m_morphingMeshes.end(), mesh);
    if (it != m_morphingMeshes.end()) m_morphingMeshes.erase(it);
}

IMorphTargetWeights* CRootSceneNode::getMorphingMesh(const char* id) const
{
    if (!id) return nullptr;
    for (IMorphTargetWeights* mesh : m_morphingMeshes)
        if (const char* uid = mesh->getUID(); uid && std::strcmp(uid, id) == 0) return mesh;
    return nullptr;
}

void CRootSceneNode::removeParticleSystem(IParticleSystemParameters* system)
{
    const auto it = std::find(m_particleSystems.begin(), m_particleSystems.end(), system);
    if (it != m_particleSystems.end()) m_particleSystems.erase(it);
}

IParticleSystemParameters* CRootSceneNode::getParticleSystem(const char* id) const
{
    if (!id) return nullptr;
    for (IParticleSystemParameters* system : m_particleSystems)
        if (const char* uid = system->getUID(); uid && strcasecmp(uid, id) == 0) return system;
    return nullptr;
}

void CRootSceneNode::addIFLAnimation(SAnimation* animation, const boost::intrusive_ptr<video::CMaterial>& material,
                                     unsigned short parameter)
{
    // operator[] creates the animation's list on first use.
    m_iflAnimations[animation].push_back({material, parameter});
}

void CRootSceneNode::setIFLAnimationValue(SAnimation* animation, const boost::intrusive_ptr<video::ITexture>& texture)
{
    // An unknown animation gets an empty list and nothing is set; each registered material
    // receives the texture at index 0 of its parameter.
    for (SParameterInfo& info : m_iflAnimations[animation])
        if (info.material) info.material->setParameter(info.parameter, 0u, texture);
}

void CRootSceneNode::addURLToResolve(const boost::intrusive_ptr<video::CMaterial>& material, unsigned short parameter,
                                     unsigned index, const char* url)
{
    // Kind 0 marks a material link and kind 1 a renderer link; resolveURLs picks the database
    // lookup by this kind.
    m_links.push_back({0, url, material.get(), nullptr, parameter, index});
}

void CRootSceneNode::addURLToResolve(const boost::intrusive_ptr<video::CMaterialRenderer>& renderer,
                                     unsigned short parameter, unsigned index, const char* url)
{
    m_links.push_back({1, url, nullptr, renderer.get(), parameter, index});
}

void CRootSceneNode::attachParticleSystems()
{
    // A system may leave the list while forces bind (it never does today); walk a copy.
    const std::vector<IParticleSystemParameters*> systems = m_particleSystems;
    for (IParticleSystemParameters* system : systems) system->attach(this);
}

void CRootSceneNode::attachSkin(CSkinnedMesh* mesh)
{
    if (!mesh) return;
    // Before post-load the skin is queued for onPostLoad; afterwards it is attached immediately.
    if (m_postLoaded) mesh->attach(this);
    else m_skins.push_back(mesh);
}

void CRootSceneNode::attachSkin()
{
    for (const auto& mesh : m_skins) mesh->attach(this);
    m_skins.clear();
}

void CRootSceneNode::onPostLoad()
{
    // Skins, camera targets and particle systems are attached before positions are updated and the
    // bounding box computed; the box is then flagged dirty.
    attachSkin();
    attachCameras();
    attachParticleSystems();
    updateAbsolutePosition(true);
    computeBoundingBox();
    Flags |= scene::ESNF_BOUNDING_BOX_DIRTY;
    m_postLoaded = true;
}

void CRootSceneNode::resolveURLs()
{
    // A URL starting with '#' is tried first among this root's lights by the id after '#'. When
    // that fails, or for any other URL, the database looks for an external light node for the
    // material or renderer.
    for (const SURLLink& link : m_links) {
        scene::ISceneNode* node = nullptr;
        if (link.url && link.url[0] == '#') node = getLight(link.url + 1);
        if (!node) {
            node = link.kind == 0
                       ? m_database.getExternalLightSceneNode(boost::intrusive_ptr<video::CMaterial>(link.material),
                                                              link.parameter, link.index, link.url)
                       : m_database.getExternalLightSceneNode(
                             boost::intrusive_ptr<video::CMaterialRenderer>(link.renderer), link.parameter, link.index,
                             link.url);
        }
        // Non-light or missing nodes are logged and skipped; the light goes to whichever of
        // material or renderer the link holds.
        if (!node || node->getType() != scene::ESNT_LIGHT) {
            os::Printer::log("failed to resolve light parameter", ELL_ERROR);
            continue;
        }
        const auto& light = static_cast<scene::CLightSceneNode*>(node)->getLight();
        if (link.material) link.material->setParameter(link.parameter, link.index, light);
        if (link.renderer) link.renderer->setParameter(link.parameter, link.index, light);
    }
    // Links are resolved in a single pass: failures are not kept for another try.
    m_links.clear();
}

}  // namespace pravik::collada

namespace pravik::collada {

void CRootSceneNode::attachCameras()
{
    for (CCameraSceneNode* camera : m_cameras) {
        SCamera* record = camera->getRecord();
        const char* url = record ? m_database.str(record->target) : "";
        // Cameras with an empty target are skipped; otherwise the first character of the target is
        // dropped and the node with that UID becomes the target.
        if (!url[0]) continue;
        camera->setTargetNode(getSceneNodeFromUID(url + 1));
    }
}

}  // namespace pravik::collada
