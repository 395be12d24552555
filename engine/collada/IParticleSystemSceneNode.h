#pragma once
// The common base of the two scene nodes that carry a particle system built from a scene file
// (classic "daep", new "daeg"): the particle mesh, the materials (material 0 is drawn), the
// names of the nodes whose force children act on the system, and the scene root, with which the
// node registers itself (and from which it leaves when destroyed). The node keeps the animation
// block whose key data its material tracks read.

#include "engine/collada/CAnimationFileData.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/IObject.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/ESceneNodeTypes.h"
#include "engine/scene/ISceneNode.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace pravik::video {
class IVideoDriver;
class CMaterial;
}

namespace pravik::collada {

namespace particle_system {
class CForceSceneNode;
}

constexpr scene::E_SCENE_NODE_TYPE ESNT_DAE_PARTICLE_SYSTEM =
    scene::E_SCENE_NODE_TYPE(scene::makeNodeTypeCode('d', 'a', 'e', 'p'));
constexpr scene::E_SCENE_NODE_TYPE ESNT_DAE_NEW_PARTICLE_SYSTEM =
    scene::E_SCENE_NODE_TYPE(scene::makeNodeTypeCode('d', 'a', 'e', 'g'));
constexpr scene::E_SCENE_NODE_TYPE ESNT_DAE_FORCE =
    scene::E_SCENE_NODE_TYPE(scene::makeNodeTypeCode('d', 'a', 'e', 'f'));

class IParticleSystemSceneNode : public scene::ISceneNode, public IObject, public IParticleSystemParameters {
public:
    // forceNames: the file's list of node names (each behind a one-character prefix), or null.
    IParticleSystemSceneNode(const CColladaDatabase& db, res::vector<res::String>* forceNames, CRootSceneNode* root);
    ~IParticleSystemSceneNode() override;

    const char* getUID() const override { return m_uid; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(unsigned index) const override;  // null past the end
    unsigned getMaterialCount() const override { return unsigned(m_materials.size()); }
    ISceneNode* clone() const override { return nullptr; }
    bool hasOverLifeCurve(E_SCALE) const override { return false; }
    void forgetRoot() override;

    virtual void initParticleSystem(video::IVideoDriver* driver, bool billboard) = 0;
    virtual unsigned getParticleCount() const = 0;
    virtual void setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh) = 0;
    virtual void init() = 0;
    void attach(scene::ISceneNode* root) override = 0;

    void addMaterial(const boost::intrusive_ptr<video::CMaterial>& material) { m_materials.push_back(material); }
    const std::vector<std::string>& getForceNames() const { return m_forceNames; }
    CRootSceneNode* getRoot() const { return m_root; }
    const boost::intrusive_ptr<scene::CMeshBuffer>& getParticleMesh() const { return m_particleMesh; }
    // Force nodes bound to this system: a node that goes first takes its proxies back.
    void noteForce(particle_system::CForceSceneNode* force) { m_forceNodes.push_back(force); }
    void removeForce(particle_system::CForceSceneNode* force);

protected:
    // Binds the material's colour and texture-transform animations (when the file keeps its
    // key data in memory) into the system's parameters; the last material's win.
    void bindMaterialAnimations();
    // The file's animations and the block holding time 0, its key data into "AnimationDatabase";
    // false when the file has no animations.
    bool prepareAnimationData();
    // The resolved animation record for a record of this file, or null.
    const SAnimationView* viewOf(const SAnimation* record) const;
    virtual void removeForceProxy(const void* identity) = 0;  // one proxy with that identity
    // The scene nodes named by the force names, searched under root.
    std::vector<scene::ISceneNode*> forceParents(scene::ISceneNode* root) const;

    boost::intrusive_ptr<scene::CMeshBuffer> m_particleMesh;
    unsigned m_animationTime = 0;
    std::vector<std::string> m_forceNames;
    CRootSceneNode* m_root;
    std::vector<boost::intrusive_ptr<video::CMaterial>> m_materials;
    bool m_hasTextureTransformTrack = false;
    boost::intrusive_ptr<CAnimationFileData> m_animations;
    boost::intrusive_ptr<CAnimationBlock> m_block;
    std::vector<particle_system::CForceSceneNode*> m_forceNodes;  // one entry per bind, not counted
};

}  // namespace pravik::collada
