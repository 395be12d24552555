// The emitter half of the update pass, the master and group gains and the general 3D values.
#include <algorithm>

#include "audio/DriverInterface.h"
#include "audio/KezEngineInternal.h"

namespace kez {

namespace {
// Limits a gain to the range 0 to 1.
float clamp01(float g) { return g < 0.0f ? 0.0f : g > 1.0f ? 1.0f : g; }
}

// For each set bit a ramp restarts from its current value toward the clamped gain. A mask of 0x5,
// for example, affects groups 0 and 2. The extra 1 ms keeps the duration above zero when seconds
// is 0.
void KezEngineInternal::SetGroupGain(unsigned mask, float gain, float seconds) {
    MutexLock l(m_engineLock);
    for (int i = 0; i < 32; ++i)
        if (mask & (1u << i)) m_groupRamps[i].Restart(m_groupRamps[i].Value(), clamp01(gain), seconds + 0.001f);
}

void KezEngineInternal::SetMasterGain(float gain, float seconds) {
    MutexLock l(m_engineLock);
    m_masterRamp.Restart(m_masterRamp.Value(), clamp01(gain), seconds + 0.001f);
}

// Returns the ramp's target, not the value reached so far.
float KezEngineInternal::GetMasterGain() {
    MutexLock l(m_engineLock);
    return m_masterRamp.target;
}

float KezEngineInternal::GetGroupGain(int group) {
    if (group < 0 || group > 31) return 0.0f;
    MutexLock l(m_engineLock);
    return m_groupRamps[group].target;
}

float KezEngineInternal::GetEffectiveGroupGain(int group) {
    if (group < 0 || group > 31) return 0.0f;
    MutexLock l(m_engineLock);
    // Returns master times group gain as computed by the last UpdateEmitters, not the targets.
    return m_groupGains[group];
}

void KezEngineInternal::Set3DGeneralParameteri(int id, int value) {
    MutexLock l(m_engineLock);
    // Ids 2 and 3 are integer parameters. Any other id returns without setting a dirty flag, and
    // Update3D sends only flagged ids.
    if (id == 2) m_general.distanceModel = value;
    else if (id == 3) m_general.enable3D = value;
    else return;
    m_3dDirty[id] = true;
}

void KezEngineInternal::Get3DGeneralParameteri(int id, int& out) {
    MutexLock l(m_engineLock);
    // Only id 2 is readable here. For any other id, out is left unchanged.
    if (id == 2) out = m_general.distanceModel;
}

void KezEngineInternal::Set3DGeneralParameterf(int id, float value) {
    MutexLock l(m_engineLock);
    if (id == 0) m_general.dopplerFactor = value;
    else if (id == 1) m_general.speedOfSound = value;
    else return;
    m_3dDirty[id] = true;
}

void KezEngineInternal::Get3DGeneralParameterf(int id, float& out) {
    MutexLock l(m_engineLock);
    if (id == 0) out = m_general.dopplerFactor;
    else if (id == 1) out = m_general.speedOfSound;
}

void KezEngineInternal::Set3DGeneralParameter(const Kez3DGeneralParameters& p) {
    MutexLock l(m_engineLock);
    m_general = p;
    // Only the four general flags are set; the listener entries 4 to 6 keep their state.
    for (int i = 0; i < 4; ++i) m_3dDirty[i] = true;
}

void KezEngineInternal::Get3DGeneralParameter(Kez3DGeneralParameters& out) {
    MutexLock l(m_engineLock);
    out = m_general;
}

void KezEngineInternal::Set3DListenerPosition(float x, float y, float z) {
    MutexLock l(m_engineLock);
    m_listenerPosition[0] = x;
    m_listenerPosition[1] = y;
    m_listenerPosition[2] = z;
    m_3dDirty[4] = true;
}

void KezEngineInternal::Set3DListenerVelocity(float x, float y, float z) {
    MutexLock l(m_engineLock);
    m_listenerVelocity[0] = x;
    m_listenerVelocity[1] = y;
    m_listenerVelocity[2] = z;
    m_3dDirty[5] = true;
}

void KezEngineInternal::Set3DListenerOrientation(float fx, float fy, float fz, float ux, float uy, float uz) {
    MutexLock l(m_engineLock);
    const float v[6] = {fx, fy, fz, ux, uy, uz};
    std::copy(v, v + 6, m_listenerOrientation);
    m_3dDirty[6] = true;
}

void KezEngineInternal::Get3DListenerPosition(float& x, float& y, float& z) {
    MutexLock l(m_engineLock);
    x = m_listenerPosition[0];
    y = m_listenerPosition[1];
    z = m_listenerPosition[2];
}

void KezEngineInternal::Get3DListenerVelocity(float& x, float& y, float& z) {
    MutexLock l(m_engineLock);
    x = m_listenerVelocity[0];
    y = m_listenerVelocity[1];
    z = m_listenerVelocity[2];
}

void KezEngineInternal::Get3DListenerOrientation(float& fx, float& fy, float& fz, float& ux, float& uy, float& uz) {
    MutexLock l(m_engineLock);
    fx = m_listenerOrientation[0];
    fy = m_listenerOrientation[1];
    fz = m_listenerOrientation[2];
    ux = m_listenerOrientation[3];
    uy = m_listenerOrientation[4];
    uz = m_listenerOrientation[5];
}

// Engine lock held.
void KezEngineInternal::Update3D() {
    // Without a driver the dirty flags stay set, and the values are sent on a later pass that has
    // one.
    if (!m_driver) return;
    // Indexed by parameter id 0 to 6, the same numbering as m_3dDirty. Entries 4 and 5 point at
    // the listener arrays themselves.
    void* values[7] = {&m_general.dopplerFactor,
                       &m_general.speedOfSound,
                       &m_general.distanceModel,
                       &m_general.enable3D,
                       m_listenerPosition,
                       m_listenerVelocity,
                       nullptr};
    float orientation[6];
    std::copy(m_listenerOrientation, m_listenerOrientation + 6, orientation);
    values[6] = orientation;
    for (int id = 0; id < 7; ++id) {
        if (!m_3dDirty[id]) continue;
        m_driver->Set3DParameter(id, values[id]);
        m_3dDirty[id] = false;
    }
}

// The 3D state, DSP and gain ramps advance under the engine lock. The gains are copied out so the
// emitter loop runs without that lock.
void KezEngineInternal::UpdateEmitters(float dt) {
    float gains[32];
    {
        MutexLock l(m_engineLock);
        if (m_suspendCount > 0) return;
        // dt is clamped to 0 to 0.1 seconds, so a 0.25 s stall advances ramps by only 0.1 s.
        dt = dt < 0.0f ? 0.0f : dt > 0.1f ? 0.1f : dt;
        Update3D();
        UpdateDSP(dt);
        m_masterRamp.Advance(dt);
        const float master = m_masterRamp.Value();
        for (int i = 0; i < 32; ++i) {
            m_groupRamps[i].Advance(dt);
            // For example, a master of 0.5 and a group ramp of 0.8 give an effective gain of 0.4.
            m_groupGains[i] = master * m_groupRamps[i].Value();
        }
        std::copy(m_groupGains, m_groupGains + 32, gains);
    }
    {
        WriteAccess w(m_emitterControl);
        WriteAccess wp(m_emitterPendingControl);
        // Emitters added since the last pass join the active set under both write locks.
        if (!m_emitterPending.Empty()) m_emitterActive.MoveFrom(&m_emitterPending);
    }
    {
        ReadAccess r(m_emitterControl);
        for (auto& [id, o] : m_emitterActive) {
            auto* e = static_cast<EmitterObj*>(o);
            const int g = e->GetGroup();
            // An emitter with a group outside 0 to 31 gets group 0's gain.
            e->SetGainModifier(gains[(g < 0 || g > 31) ? 0 : g]);
            e->Update(dt);
        }
        // Ids are collected here instead of killed in place, because killing needs the write lock
        // and would change the container during iteration.
        for (auto& [id, o] : m_emitterActive) {
            auto* e = static_cast<EmitterObj*>(o);
            if (e->ShouldDie()) m_killList.push_back(id);
        }
        if (m_banks) m_banks->Update();
    }
    if (!m_killList.empty()) {
        // By id: between the two accesses a client's KillEmitter may have destroyed one of them,
        // and its memory may already hold a new emitter.
        WriteAccess w(m_emitterControl);
        while (!m_killList.empty()) {
            HandlableContainer::Map::node_type node;
            auto* e = static_cast<EmitterObj*>(m_emitterActive.Detach(m_killList.back(), node));
            m_killList.pop_back();
            // The detached map node goes to StashNode instead of being freed with the emitter.
            StashNode(node);
            KillEmitter(e);
        }
    }
}

}  // namespace kez
