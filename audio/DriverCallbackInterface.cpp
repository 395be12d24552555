/*
 * Implements the mixer driver. Sources created on request are listed in m_sources, and sources
 * given back are parked in m_spareSources for reuse. Each pass mixes every listed source into a
 * 32-bit stereo buffer and then clamps the result to 16 bits. m_driverLock guards the lists, the
 * 3D values and the active flag: the public entry points take it, while ReuseSource, ParkSource
 * and Set3DParameterLocked expect it to be held. DriverCallbackMixer is the subclass with no
 * device; its constructor sets the static sample rate and period, loads default 3D values and
 * marks the mixer active.
 */
#include "audio/DriverCallbackInterface.h"

#include <algorithm>
#include <cstring>

#include "audio/KezMemory.h"

namespace kez {

namespace {

// The one concrete source type that AddSource creates; it adds only an empty PrintDebug to the
// base source.
class MixerSource : public DriverCallbackSourceInterface {
public:
    using DriverCallbackSourceInterface::DriverCallbackSourceInterface;
    void PrintDebug() override {}
};

}  // namespace

DriverCallbackInterface::DriverCallbackInterface() = default;

DriverCallbackInterface::~DriverCallbackInterface() {
    MutexLock l(m_driverLock);
    KezFree(m_mixBuffer);
    m_mixBuffer = nullptr;
    m_mixCapacity = 0;
    // The static work buffer is released together with this driver's mix buffer.
    DriverCallbackSourceInterface::FreeWorkBuffer();
    // Sources still listed belong to nobody any more (the engine destroys its own first).
    for (DriverCallbackSourceInterface* s : m_sources) KezDelete(s);
    m_sources.clear();
    for (DriverCallbackSourceInterface* s : m_spareSources) KezDelete(s);
    m_spareSources.clear();
}

DriverCallbackSourceInterface* DriverCallbackInterface::ReuseSource(const TrackParams* params, const void* driverData) {
    if (m_spareSources.empty()) return nullptr;
    DriverCallbackSourceInterface* s = m_spareSources.back();
    // splice moves the last spare's list node into m_sources, so no node is allocated; each reuse
    // takes a fresh id from m_nextSourceId.
    m_sources.splice(m_sources.end(), m_spareSources, std::prev(m_spareSources.end()));
    s->Recycle(params, driverData, m_nextSourceId++);
    s->Init();
    return s;
}

bool DriverCallbackInterface::ParkSource(DriverSourceInterface* source) {
    auto it = std::find(m_sources.begin(), m_sources.end(), source);
    if (it == m_sources.end()) return false;
    // Once 32 spares are parked, a source given back is deleted instead of kept.
    if (m_spareSources.size() >= kMaxSpareSources) {
        m_sources.erase(it);
        KezDelete(source);
    } else {
        m_spareSources.splice(m_spareSources.end(), m_sources, it);
    }
    return true;
}

void DriverCallbackInterface::Init(void*) {
    // The class-wide buffers start empty; they grow at the first pass.
}

bool DriverCallbackInterface::IsActive() {
    MutexLock l(m_driverLock);
    return m_active;
}
int DriverCallbackInterface::SourceCount() {
    MutexLock l(m_driverLock);
    return int(m_sources.size());
}

void DriverCallbackInterface::Set3DParameter(int id, void* value) {
    if (!value) return;
    MutexLock l(m_driverLock);
    Set3DParameterLocked(id, value);
}

void DriverCallbackInterface::Set3DParameterLocked(int id, const void* value) {
    const float* f = static_cast<const float*>(value);
    // Ids 0 and 1 read one float, 2 and 3 one int32_t, 4 and 5 three floats, and 6 six floats
    // (forward, then up); any other id changes nothing.
    switch (id) {
    case 0: m_general.dopplerFactor = *f; break;
    case 1: m_general.speedOfSound = *f; break;
    case 2: m_general.distanceModel = *static_cast<const int32_t*>(value); break;
    case 3: m_general.enable3D = *static_cast<const int32_t*>(value); break;
    case 4: std::copy(f, f + 3, m_listener.position); break;
    case 5: std::copy(f, f + 3, m_listener.velocity); break;
    case 6:
        std::copy(f, f + 3, m_listener.forward);
        std::copy(f + 3, f + 6, m_listener.up);
        break;
    default: break;
    }
}

void DriverCallbackInterface::SetDefaultParameter(bool lockHeld) {
    // Without the lock held, the call takes it and repeats itself with lockHeld true.
    if (!lockHeld) {
        MutexLock l(m_driverLock);
        SetDefaultParameter(true);
        return;
    }
    // Defaults: Doppler factor 1, speed of sound 343.3, distance model 2, 3D switched off, and the
    // listener at the origin and at rest, facing (0, 0, -1) with up (0, 1, 0).
    float doppler = 1.0f, speed = 343.3f;
    int32_t model = 2, sw = 0;
    float zero[3] = {0, 0, 0};
    float orientation[6] = {0, 0, -1, 0, 1, 0};
    Set3DParameterLocked(0, &doppler);
    Set3DParameterLocked(1, &speed);
    Set3DParameterLocked(2, &model);
    Set3DParameterLocked(3, &sw);
    Set3DParameterLocked(4, zero);
    Set3DParameterLocked(5, zero);
    Set3DParameterLocked(6, orientation);
}

void DriverCallbackInterface::_FillBuffer(short* out, int frames) {
    // The listener and general values are copied into static state at every pass, so each pass
    // sees the values current at that moment.
    DriverCallbackSourceInterface::Set3DParameters(m_listener, m_general);
    // The buffer grows to exactly `frames` when a pass asks for more and never shrinks. If the
    // allocation fails, capacity drops to 0 and `out` is left unwritten.
    if (frames > m_mixCapacity) {
        KezFree(m_mixBuffer);
        m_mixBuffer = static_cast<int32_t*>(KezAlloc(unsigned(frames) * 2u * sizeof(int32_t)));
        m_mixCapacity = m_mixBuffer ? frames : 0;
        if (!m_mixBuffer) return;
    }
    if (m_mixCapacity < 1 || frames < 1) return;
    // Two int32_t per frame, left and right, cleared before each source adds into them.
    std::memset(m_mixBuffer, 0, size_t(frames) * 2 * sizeof(int32_t));
    for (DriverCallbackSourceInterface* s : m_sources) s->FillBuffer(m_mixBuffer, frames);
    for (int k = 0; k < frames * 2; ++k) {
        const int v = m_mixBuffer[k];
        // Example: a sum of 40000 is written as 32767, and -40000 as -32768.
        out[k] = short(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    }
}

void DriverCallbackInterface::FillBuffer(short* out, int frames) {
    MutexLock l(m_driverLock);
    // An inactive driver leaves `out` untouched.
    if (m_active) _FillBuffer(out, frames);
}

DriverCallbackSourceInterface* DriverCallbackInterface::AddSource(const TrackParams* params, const void* driverData) {
    MutexLock l(m_driverLock);
    auto* s = KezNew<MixerSource>(params, driverData, m_nextSourceId++);
    if (!s) return nullptr;
    s->Init();
    m_sources.push_back(s);
    return s;
}

void DriverCallbackInterface::RemoveSource(DriverSourceInterface* source) {
    if (!source) return;
    MutexLock l(m_driverLock);
    auto it = std::find(m_sources.begin(), m_sources.end(), source);
    // A source that is not listed, including a parked spare, is neither removed nor deleted.
    if (it == m_sources.end()) return;
    m_sources.erase(it);
    KezDelete(source);
}

DriverCallbackMixer::DriverCallbackMixer(int sampleRate, float period) {
    DriverCallbackSourceInterface::SetDriverSampleRate(sampleRate);
    DriverCallbackSourceInterface::SetDriverCallbackPeriod(period);
    SetDefaultParameter();
    m_active = true;
}

DriverSourceInterface* DriverCallbackMixer::CreateDriverSource(void* params, void* driverData, int) {
    {
        MutexLock l(m_driverLock);
        // The lock ends before AddSource, which takes it again itself.
        if (DriverSourceInterface* s = ReuseSource(static_cast<const TrackParams*>(params), driverData)) return s;
    }
    return AddSource(static_cast<const TrackParams*>(params), driverData);
}

void DriverCallbackMixer::DestroyDriverSource(DriverSourceInterface* source) {
    if (!source) return;
    MutexLock l(m_driverLock);
    // Sources are parked for reuse instead of deleted; a source that is not listed is ignored.
    ParkSource(source);
}

}  // namespace kez
