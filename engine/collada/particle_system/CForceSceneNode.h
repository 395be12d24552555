#pragma once
// Particle forces placed in a scene ("daef"): gravity, wind and deflector nodes. A force node
// draws nothing; its absolute transformation places and orients the force, and its parameter
// block (a pointer to that transformation, then the force's values copied from the scene
// file's record) is what the proxies it binds to particle systems read on every update.
// Binding twice applies the force twice. A node takes its proxies back when it is destroyed
// before the systems it was bound to, and a system that goes first is forgotten.

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/IParticleSystemSceneNode.h"
#include "engine/ps/PForces.h"
#include "engine/scene/ISceneNode.h"

#include <vector>

namespace pravik::collada {

class CParticleSystemSceneNode;
class CPravikNewParticleSystemSceneNode;

namespace particle_system {

class CForceSceneNode : public scene::ISceneNode {
public:
    CForceSceneNode(const CColladaDatabase& db, SForce* record);
    ~CForceSceneNode() override;

    void render(void*) override {}
    const core::aabbox3d<float>& getBoundingBox() const override;
    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_DAE_FORCE; }

    virtual void bind(CParticleSystemSceneNode* system);
    virtual void bind(CPravikNewParticleSystemSceneNode* system);
    // The system leaves first: nothing is taken back from it later.
    void forget(IParticleSystemSceneNode* system);
    SForce* getRecord() const { return m_record; }
    // The identity of this node's proxies (its parameter block); valid while the node is whole.
    const void* getParameterBlock() const { return m_block; }

protected:
    void bound(IParticleSystemSceneNode* system);

    CColladaDatabase m_database;
    SForce* m_record;
    const void* m_block = nullptr;
    std::vector<IParticleSystemSceneNode*> m_bound;  // one entry per bind
};

class CGravityForceSceneNode final : public CForceSceneNode {
public:
    CGravityForceSceneNode(const CColladaDatabase& db, SForce* record);
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    void bind(CParticleSystemSceneNode* system) override;
    void bind(CPravikNewParticleSystemSceneNode* system) override;
    ps::SGravityParameters Parameters;
};

class CWindForceSceneNode final : public CForceSceneNode {
public:
    CWindForceSceneNode(const CColladaDatabase& db, SForce* record);
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    void bind(CParticleSystemSceneNode* system) override;
    void bind(CPravikNewParticleSystemSceneNode* system) override;
    ps::SWindParameters Parameters;
};

class CDeflectorForceSceneNode final : public CForceSceneNode {
public:
    CDeflectorForceSceneNode(const CColladaDatabase& db, SForce* record);
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    void bind(CParticleSystemSceneNode* system) override;
    void bind(CPravikNewParticleSystemSceneNode* system) override;
    ps::SDeflectorParameters Parameters;
};

}  // namespace particle_system
}  // namespace pravik::collada
