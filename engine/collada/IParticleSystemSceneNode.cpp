/*
 * Base scene node for particle systems loaded from a scene file. Construction copies the names of
 * its force nodes and registers the node with the root scene node. Destruction tells each attached
 * force node to forget it, then unregisters unless forgetRoot cleared the root.
 * bindMaterialAnimations looks up, per material, a diffuse colour and a texture transform
 * animation and hands their views to the particle system through named parameter slots. Before
 * that, prepareAnimationData loads the file's animation data and, when a streaming manager exists,
 * an animation block.
 */
#include "engine/collada/IParticleSystemSceneNode.h"

#include "engine/collada/CAnimationStreamingManager.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/particle_system/CForceSceneNode.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/EShaderParameterType.h"
#include "engine/video/material/SShaderParameterDef.h"

#include <algorithm>
#include <cstring>

namespace pravik::collada {

namespace {

constexpr uint32_t kChannelMaterialParameter = 104;
constexpr uint32_t kChannelDiffuse = 25;
constexpr uint32_t kChannelAnyTextureTransform = 256;

}  // namespace

IParticleSystemSceneNode::IParticleSystemSceneNode(const CColladaDatabase& db, res::vector<res::String>* forceNames,
                                                   CRootSceneNode* root)
    : ISceneNode(-1), IObject(db, ""), m_root(root)
{
    // Names are copied into owned strings, so they stay usable apart from the file's text.
    if (CResFile* file = db.getResFile(); file && forceNames)
        for (res::String& name : file->get(*forceNames)) m_forceNames.emplace_back(file->cstr(name));
    if (m_root) m_root->addParticleSystem(this);
    setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

IParticleSystemSceneNode::~IParticleSystemSceneNode()
{
    // Force nodes are told first, so none keeps a pointer to this node.
    for (particle_system::CForceSceneNode* force : m_forceNodes) force->forget(this);
    if (m_root) m_root->removeParticleSystem(this);
}

void IParticleSystemSceneNode::removeForce(particle_system::CForceSceneNode* force)
{
    // Every entry equal to force is removed, duplicates included, and each also removes the proxy
    // of that force's parameter block.
    for (auto it = m_forceNodes.begin(); it != m_forceNodes.end();)
        if (*it == force) {
            removeForceProxy(force->getParameterBlock());
            it = m_forceNodes.erase(it);
        } else {
            ++it;
        }
}

// After this the destructor no longer calls into the root.
void IParticleSystemSceneNode::forgetRoot() { m_root = nullptr; }

boost::intrusive_ptr<video::CMaterial> IParticleSystemSceneNode::getMaterial(unsigned index) const
{
    // Out-of-range indices give null.
    return index < m_materials.size() ? m_materials[index] : nullptr;
}

const SAnimationView* IParticleSystemSceneNode::viewOf(const SAnimation* record) const
{
    CResFile* file = m_database.getResFile();
    SCollada* root = m_database.getRoot();
    if (!record || !file || !root || !m_animations) return nullptr;
    const auto all = file->get(root->animations);
    // The record must point inside the file's animation array, and its position there is the index
    // of its view; a view without a track counts as absent.
    if (all.empty() || record < all.data() || record >= all.data() + all.size()) return nullptr;
    const std::size_t index = std::size_t(record - all.data());
    const auto& views = m_animations->getAnimations();
    return index < views.size() && views[index].track ? &views[index] : nullptr;
}

bool IParticleSystemSceneNode::prepareAnimationData()
{
    // Loaded on first use and kept.
    if (!m_animations) m_animations = CAnimationFileData::get(m_database.getResFile());
    if (!m_animations || !m_animations->hasAnimations()) return false;
    // A block is requested once and only when a streaming manager exists, for clip 0 or, with no
    // clips, -1. The start time is 0 clamped into the clip's range, with the upper bound raised to
    // the start so the bounds stay ordered. A clip from 10 to 50 starts at 10; one from -5 to 20
    // starts at 0.
    if (CAnimationStreamingManager* streaming = CAnimationStreamingManager::Instance; streaming && !m_block) {
        const int clip = m_animations->getClips().empty() ? -1 : 0;
        const SAnimationClipView range = m_animations->getClip(clip);
        streaming->getAnimationBlock({m_animations, clip, std::clamp(0, range.start, std::max(range.start, range.end))},
                                     m_block);
    }
    // Gets the block's data, or null when no block was obtained.
    if (void* slot = getParticleSystemParameter("AnimationDatabase"))
        *static_cast<const void**>(slot) = m_block ? m_block->getData() : nullptr;
    return true;
}

void IParticleSystemSceneNode::bindMaterialAnimations()
{
    SCollada* root = m_database.getRoot();
    // Nothing is bound when runtimeSourcePath is non-zero or no animation data is ready.
    if (!root || root->runtimeSourcePath != 0 || !prepareAnimationData()) return;
    for (const boost::intrusive_ptr<video::CMaterial>& material : m_materials) {
        if (!material) continue;
        const char* target = material->getName();
        const video::CMaterialRenderer* renderer = material->getMaterialRenderer().get();
        const unsigned short diffuse = renderer ? renderer->getParameterID(video::ESPT_DIFFUSE_COLOR) : 0xFFFF;
        SAnimation* colour = nullptr;
        // The colour animation is tried three ways in turn: as the material parameter named like
        // the renderer's diffuse parameter, on the diffuse channel, then under the fixed parameter
        // name.
        if (diffuse != 0xFFFF)
            if (const video::SShaderParameterDef* def = renderer->getParameterDef(diffuse))
                colour = m_database.getAnimation(target, kChannelMaterialParameter, def->name.c_str());
        if (!colour) colour = m_database.getAnimation(target, kChannelDiffuse, static_cast<unsigned char>(255));
        if (!colour) colour = m_database.getAnimation(target, kChannelMaterialParameter, "__pravik_Diffuse_color");
        // Only a byte colour of 3 or 4 channels fits the particle's colour.
        const SAnimationView* colourView = viewOf(colour);
        if (colourView && colourView->track->getValueSize() != 3 && colourView->track->getValueSize() != 4)
            colourView = nullptr;
        // Each material writes the same slots, so after the loop they and the flag reflect the
        // last non-null material.
        if (void* slot = getParticleSystemParameter("DiffuseColorTrack"))
            *static_cast<const SAnimationView**>(slot) = colourView;
        const SAnimationView* transform =
            viewOf(m_database.getAnimation(target, kChannelAnyTextureTransform, static_cast<unsigned char>(255)));
        // Only a track with 20-byte values is used as the texture transform.
        if (transform && transform->track->getValueSize() != 20) transform = nullptr;
        if (void* slot = getParticleSystemParameter("TextureTransformTrack"))
            *static_cast<const SAnimationView**>(slot) = transform;
        m_hasTextureTransformTrack = transform != nullptr;
    }
}

std::vector<scene::ISceneNode*> IParticleSystemSceneNode::forceParents(scene::ISceneNode* root) const
{
    std::vector<scene::ISceneNode*> parents;
    if (!root) return parents;
    for (const std::string& name : m_forceNames) {
        if (name.empty()) continue;
        // The stored name's first character is dropped before the lookup; skipping empty names
        // keeps that offset inside the string, and names not found add no parent.
        if (scene::ISceneNode* node = root->getSceneNodeFromUID(name.c_str() + 1)) parents.push_back(node);
    }
    return parents;
}

}  // namespace pravik::collada
