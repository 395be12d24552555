#pragma once
// The new particle system of a scene file ("daeg"), built from a new-system emitter record
// (252 bytes). Differs from the classic node in its record, the per-life curves it binds by
// animation id (uid + "_particle_size_scale", "_particle_speed_scale", "_spin_scale",
// "_motion_random_scale", each only when the record turns its curve on), the camera rotation
// it hands its spin model, and the world matrix it gives the system once.

#include "engine/collada/TParticleSystemSceneNode.h"

namespace pravik::collada {

class CPravikNewParticleSystemSceneNode final : public TParticleSystemSceneNode<ps::PNPSParticle> {
public:
    CPravikNewParticleSystemSceneNode(const CColladaDatabase& db, SPNPSEmitter& record,
                                      res::vector<res::String>* forceNames, CRootSceneNode* root);
    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_DAE_NEW_PARTICLE_SYSTEM; }
    bool hasOverLifeCurve(E_SCALE scale) const override;
    const SPNPSEmitter& getRecord() const { return m_record; }

protected:
    void mapRecord() override;
    int recordMaxParticles(bool forMesh) const override;
    void bindForce(scene::ISceneNode* force) override;
    void bindCurves() override;
    void afterInitParticleSystem() override;
    void beforeUpdate() override;

private:
    const SPNPSEmitter& m_record;
};

}  // namespace pravik::collada
