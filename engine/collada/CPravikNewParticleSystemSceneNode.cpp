/*
 * Maps a new-system emitter record onto the particle system's named parameters, binds per-life
 * scale curves from the database's animations, and points the system at this node's world matrix
 * and the active camera's view. mapRecord always writes the over-life flags; bindCurves later
 * reads those flags back through parameter<int> to choose which animations to look up.
 * hasOverLifeCurve checks the same flag and track pairs, indexing kCurves by E_SCALE, so the order
 * of kCurves must match that enum.
 */
#include "engine/collada/CPravikNewParticleSystemSceneNode.h"

#include "engine/collada/ParticleRecordReader.h"
#include "engine/collada/particle_system/CForceSceneNode.h"

#include <string>

namespace pravik::collada {

namespace {

// Ties an animation id suffix to the parameter that receives the curve and to the flag parameter
// that turns the curve on.
struct SCurve {
    const char* suffix;
    const char* track;
    const char* flag;
};
const SCurve kCurves[4] = {{"_particle_size_scale", "SizeScaleTrack", "SizeScaleOverLife"},
                           {"_particle_speed_scale", "SpeedScaleTrack", "SpeedScaleOverLife"},
                           {"_spin_scale", "SpinScaleTrack", "SpinScaleOverLife"},
                           {"_motion_random_scale", "MotionRandomScaleTrack", "MotionRandomScaleOverLife"}};

}  // namespace

CPravikNewParticleSystemSceneNode::CPravikNewParticleSystemSceneNode(const CColladaDatabase& db, SPNPSEmitter& record,
                                                                     res::vector<res::String>* forceNames,
                                                                     CRootSceneNode* root)
    : TParticleSystemSceneNode(db, forceNames, root), m_record(record)
{
    m_uid = db.str(record.id);
    setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

int CPravikNewParticleSystemSceneNode::recordMaxParticles(bool forMesh) const
{
    const SParticleRecordReader r{reinterpret_cast<const unsigned char*>(&m_record), m_database.getResFile()};
    // The variation is added only for the mesh case, and the sum is taken in 64 bits and clamped
    // to [-1, 2147483647] so it cannot wrap. For example, 2000000000 + 500000000 gives 2147483647.
    const long long n = (long long)r.i32(24) + (forMesh ? r.i32(28) : 0);
    return int(std::clamp<long long>(n, -1, 2147483647));
}

// Record layout: 8 emitter type, 12 sizes, 16/20 birth rate, 24/28 maximum, 32/36 life, 40 render
// kind and 44 its data, 48/60 size, 72 size scale (84 its curve flag), 88/92 speed, 96 speed scale
// (100), 104/116 direction, 128 start angle type, 129 keep aligned, 132/136 phase, 140/144 spin
// speed, 148 spin scale (152), 157 axis in local space, 160/172 spin axis, 184 pivot, 200/204
// motion random, 208 its scale (212), 216 cells, 218 random cell.
void CPravikNewParticleSystemSceneNode::mapRecord()
{
    const SParticleRecordReader r{reinterpret_cast<const unsigned char*>(&m_record), m_database.getResFile()};
    System& s = *m_system;
    mapEmitterShape(s, r);
    s.setParameter("BirthRate", r.f32(16));
    s.setParameter("BirthRateVariation", r.f32(20));
    s.setParameter("MaxParticles", r.i32(24));
    s.setParameter("MaxParticlesVariation", r.i32(28));
    s.setParameter("Life", r.f32(32));
    s.setParameter("LifeVariation", r.f32(36));
    s.setParameter("TargetSize", r.vec(48));
    s.setParameter("SizeVariation", r.vec(60));
    // A fixed scale is set only when the over-life flag at 84 is 0. The flag itself is always
    // written so bindCurves can read it. The speed, spin and motion-random scales below follow the
    // same rule.
    if (r.u8(84) == 0) s.setParameter("SizeScale", r.vec(72));
    s.setParameter("SizeScaleOverLife", int(r.u8(84)));
    s.setParameter("Speed", r.f32(88));
    s.setParameter("SpeedVariation", r.f32(92));
    if (r.u8(100) == 0) s.setParameter("SpeedScale", r.f32(96));
    s.setParameter("SpeedScaleOverLife", int(r.u8(100)));
    s.setParameter("Direction", r.vec(104));
    s.setParameter("DirectionVariation", r.vec(116));
    s.setParameter("StartAngleType", int(r.u8(128)));
    s.setParameter("SpinKeepAlignedToMotion", int(r.u8(129)));
    s.setParameter("SpinPhase", r.f32(132));
    s.setParameter("SpinPhaseVariation", r.f32(136));
    s.setParameter("SpinTime", r.f32(140));
    s.setParameter("SpinVariation", r.f32(144));
    if (r.u8(152) == 0) s.setParameter("SpinScale", r.f32(148));
    s.setParameter("SpinScaleOverLife", int(r.u8(152)));
    s.setParameter("SpinAxisType", int(r.u8(156)));
    s.setParameter("SpinAxisInLocalSpace", int(r.u8(157)));
    s.setParameter("SpinAxis", r.vec(160));
    s.setParameter("SpinAxisVariation", r.vec(172));
    s.setParameter("SpinPivotPoint", r.vec(184));
    s.setParameter("MotionRandom", r.f32(200));
    s.setParameter("MotionRandomVariation", r.f32(204));
    if (r.u8(212) == 0) s.setParameter("MotionRandomScale", r.f32(208));
    s.setParameter("MotionRandomScaleOverLife", int(r.u8(212)));
    // The writer stores the cell count twice (216, 217); the vertical count is read from 216.
    s.setParameter("TextureSubDiviseH", int(r.u8(216)));
    s.setParameter("TextureSubDiviseV", int(r.u8(216)));
    s.setParameter("TextureSubDiviseRandomPick", int(r.u8(218)));
    // Render kind 1 carries a 54-byte block at 44. A second reader over that block, given no
    // resource file, takes the up vector at 4 and the alignment flags at 52 and 53. A null block
    // sets none of them.
    if (r.u8(40) == 1)
        if (const unsigned char* mesh = r.bytes<54>(44)) {
            const SParticleRecordReader m{mesh, nullptr};
            s.setParameter("UpVector", m.vec(4));
            s.setParameter("AlignUpToVelocity", int(m.u8(52)));
            s.setParameter("KeepAlignUpToVelocity", int(m.u8(53)));
        }
}

void CPravikNewParticleSystemSceneNode::bindCurves()
{
    // Returns without binding anything when prepareAnimationData reports false. A null uid becomes
    // an empty string, so the ids are then just the suffixes.
    if (!prepareAnimationData()) return;
    const std::string uid = m_uid ? m_uid : "";
    for (const SCurve& curve : kCurves) {
        const int* flag = parameter<int>(curve.flag);
        // Curves whose flag is missing or not positive are skipped, so a fixed scale keeps its
        // value. For example, uid "fx1" with SpeedScaleOverLife 1 looks up
        // "fx1_particle_speed_scale".
        if (!flag || *flag <= 0) continue;
        // The track is written only when both the animation view and the track parameter exist;
        // otherwise it keeps its earlier value.
        if (const SAnimationView* view = viewOf(m_database.getAnimation((uid + curve.suffix).c_str())))
            if (auto* slot = parameter<const SAnimationView*>(curve.track)) *slot = view;
    }
}

bool CPravikNewParticleSystemSceneNode::hasOverLifeCurve(E_SCALE scale) const
{
    // Returns false for an out-of-range scale or a node without a system, before kCurves is
    // indexed.
    if (!m_system || unsigned(scale) >= 4) return false;
    // parameter is reached through a non-const pointer; the two lookups below only read.
    auto* self = const_cast<CPravikNewParticleSystemSceneNode*>(this);
    const int* flag = self->parameter<int>(kCurves[scale].flag);
    auto* const* track = self->parameter<const SAnimationView* const>(kCurves[scale].track);
    // Returns true only when the flag is on and a track was actually bound, so a curve whose
    // animation was missing reports false.
    return flag && *flag > 0 && track && *track;
}

void CPravikNewParticleSystemSceneNode::bindForce(scene::ISceneNode* force)
{
    // The static cast requires a particle_system::CForceSceneNode.
    static_cast<particle_system::CForceSceneNode*>(force)->bind(this);
}

void CPravikNewParticleSystemSceneNode::afterInitParticleSystem()
{
    // m_system is dereferenced without a check, so this must run after the system is made. Unlike
    // the classic node, the world matrix pointer is set only here.
    m_system->setWorldMatrixPtr(&AbsoluteTransformation);
}

void CPravikNewParticleSystemSceneNode::beforeUpdate()
{
    // Only systems that expose ViewRotMatrix get the active camera's view matrix. Without a scene
    // manager or camera they get a default-constructed matrix.
    if (auto* rotation = parameter<core::CMatrix4<float>>("ViewRotMatrix")) {
        scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
        *rotation = camera ? camera->getViewMatrix() : core::CMatrix4<float>();
    }
}

}  // namespace pravik::collada
