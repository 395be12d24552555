#pragma once
// The classic particle system of a scene file ("daep"), built from an emitter record (144
// bytes): the record's fields become the system's named parameters; the node animates the
// system with its own clock in seconds and draws the baked particles in the transparent pass.

#include "engine/collada/TParticleSystemSceneNode.h"

namespace pravik::collada {

class CParticleSystemSceneNode final : public TParticleSystemSceneNode<ps::SParticle> {
public:
    CParticleSystemSceneNode(const CColladaDatabase& db, SEmitter& record, res::vector<res::String>* forceNames,
                             CRootSceneNode* root);
    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_DAE_PARTICLE_SYSTEM; }
    const SEmitter& getRecord() const { return m_record; }

protected:
    void mapRecord() override;
    int recordMaxParticles(bool) const override;
    void bindForce(scene::ISceneNode* force) override;
    void beforeUpdate() override;

private:
    const SEmitter& m_record;
};

}  // namespace pravik::collada
