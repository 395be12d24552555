/*
 * Maps a classic emitter record onto the particle system's named parameters, reading each field at
 * a fixed byte offset through an SParticleRecordReader built over the record bytes and the
 * database's resource file. It also overrides the base node's hooks that bind a force to this node
 * and hand the system the node's world transform.
 */
#include "engine/collada/CParticleSystemSceneNode.h"

#include "engine/collada/ParticleRecordReader.h"
#include "engine/collada/particle_system/CForceSceneNode.h"

namespace pravik::collada {

CParticleSystemSceneNode::CParticleSystemSceneNode(const CColladaDatabase& db, SEmitter& record,
                                                   res::vector<res::String>* forceNames, CRootSceneNode* root)
    : TParticleSystemSceneNode(db, forceNames, root), m_record(record)
{
    m_uid = db.str(record.id);
    setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

int CParticleSystemSceneNode::recordMaxParticles(bool) const
{
    // The mesh flag is ignored: the classic record has a single maximum at offset 24, so both
    // cases get the same count.
    return SParticleRecordReader{reinterpret_cast<const unsigned char*>(&m_record), m_database.getResFile()}.i32(24);
}

// Record layout: 8 emitter type, 12 sizes, 24 maximum, 32 birth rate, 40/44 life, 48/52 size,
// 56/60 growth and fade, 64/68 speed, 72 direction kind and 76 its data, 92/96 animation offset,
// 100 key mapping, 104/108 animation length, 112/116 scale multiplier, 120/124 spin time,
// 128/132 spin phase, 136 spin axis type and 140 its data.
void CParticleSystemSceneNode::mapRecord()
{
    const SParticleRecordReader r{reinterpret_cast<const unsigned char*>(&m_record), m_database.getResFile()};
    System& s = *m_system;
    mapEmitterShape(s, r);
    s.setParameter("MaxParticles", r.i32(24));
    s.setParameter("BirthRate", r.f32(32));
    s.setParameter("Life", r.f32(40));
    s.setParameter("LifeVariation", r.f32(44));
    s.setParameter("TargetSize", r.f32(48));
    s.setParameter("SizeVariation", r.f32(52));
    s.setParameter("SizeGrowthTime", r.f32(56));
    s.setParameter("SizeFadeTime", r.f32(60));
    s.setParameter("Speed", r.f32(64));
    s.setParameter("SpeedVariation", r.f32(68));
    // The direction kind picks how the data at 76 is read: 0 sets a zero vector, 1 reads four
    // floats as a direction plus its variation, and 2 reads two floats and uses only the second as
    // variation. Other kinds set nothing, and so does a null read.
    switch (r.i32(72)) {
    case 0: s.setParameter("Direction", core::vector3d<float>()); break;
    case 1:
        if (const float* d = r.floats<4>(76)) {
            s.setParameter("Direction", core::vector3d<float>(d[0], d[1], d[2]));
            s.setParameter("DirectionVariation", d[3]);
        }
        break;
    case 2:
        if (const float* d = r.floats<2>(76)) s.setParameter("DirectionVariation", d[1]);
        break;
    default: break;
    }
    s.setParameter("AnimOffset", r.f32(92));
    s.setParameter("AnimOffsetVariation", r.f32(96));
    s.setParameter("AnimKeyMappingType", r.i32(100));
    s.setParameter("AnimLength", r.f32(104));
    s.setParameter("AnimLengthVariation", r.f32(108));
    // A stored multiplier of 0 becomes 1, so a zero in the record leaves the animation unscaled
    // rather than collapsed; 2.5 stays 2.5.
    s.setParameter("AnimScaleMultiplier", r.f32(112) == 0.f ? 1.f : r.f32(112));
    s.setParameter("AnimScaleMultiplierVariation", r.f32(116));
    s.setParameter("SpinTime", r.f32(120));
    s.setParameter("SpinVariation", r.f32(124));
    s.setParameter("SpinPhase", r.f32(128));
    s.setParameter("SpinPhaseVariation", r.f32(132));
    s.setParameter("SpinAxisType", r.i32(136));
    // The axis data is read only for axis type 1. Any other type, or a null read, gives a zero
    // axis and a variation of 0.
    const float* axis = r.i32(136) == 1 ? r.floats<4>(140) : nullptr;
    s.setParameter("SpinAxis", axis ? core::vector3d<float>(axis[0], axis[1], axis[2]) : core::vector3d<float>());
    s.setParameter("SpinAxisVariation", axis ? axis[3] : 0.f);
}

void CParticleSystemSceneNode::bindForce(scene::ISceneNode* force)
{
    // The cast is static, so every force passed here must be a particle_system::CForceSceneNode;
    // the force then binds itself to this node.
    static_cast<particle_system::CForceSceneNode*>(force)->bind(this);
}

void CParticleSystemSceneNode::beforeUpdate()
{
    // The system gets the address of AbsoluteTransformation, not a copy of it. This is skipped
    // while no system exists.
    if (m_system) m_system->setWorldMatrixPtr(&AbsoluteTransformation);
}

}  // namespace pravik::collada
