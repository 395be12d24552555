/*
 * These are the lifecycle and engine-wide settings of the internal engine. It is a lazily created
 * singleton. Its constructor reserves storage for the kill list, the release queue and the spares.
 * Its destructor releases every data source and then deletes the banks, the driver and the file
 * system. It also holds the stream and decoder registries, a nested suspend count, and driver
 * forwards that do nothing when there is no driver.
 */
#include "audio/KezEngineInternal.h"
#include "audio/decoders/KezNativeSubDecoder.h"

#include "audio/DriverInterface.h"
#include "audio/FileSystemInterface.h"
#include "audio/KezMemory.h"

namespace kez {

KezEngineInternal* KezEngineInternal::s_kezEngineInternal = nullptr;

// The instance is created with KezNew on first call. The destructor clears this pointer only when
// it is destroying this same instance.
KezEngineInternal* KezEngineInternal::GetKezEngineInternal() {
    if (!s_kezEngineInternal) s_kezEngineInternal = KezNew<KezEngineInternal>();
    return s_kezEngineInternal;
}

// Reserving lets the update thread's kill list and the release queue grow without allocating until
// they pass these sizes. The spare vectors never exceed kMaxSpareEmitters, so their push_back
// never reallocates while the spare lock is held. All 32 group gains start at 1.
KezEngineInternal::KezEngineInternal() {
    m_killList.reserve(128);
    m_releaseQueue.reserve(64);
    m_spareEmitters.reserve(kMaxSpareEmitters);
    m_spareNodes.reserve(kMaxSpareEmitters);
    m_banks = KezNew<PriorityBankManager>(5);
    for (float& g : m_groupGains) g = 1.0f;
}

// Pointers are gathered and the container is reset before any source is released, so no release
// runs while the container is being iterated.
KezEngineInternal::~KezEngineInternal() {
    // Every data source dies with its emitters, active then pending.
    for (HandlableContainer* c : {&m_dataActive, &m_dataPending}) {
        std::vector<DataObj*> sources;
        for (auto& [id, object] : *c) sources.push_back(static_cast<DataObj*>(object));
        c->Reset();
        for (DataObj* d : sources) ReleaseDatasource(d);
    }
    {
        // The queue is emptied only after every source it could name has been destroyed. The head
        // returns to 0, so the queue reads as empty.
        MutexLock l(m_releaseLock);
        m_releaseQueue.clear();
        m_releaseHead = 0;
    }
    // Any spare still parked is destroyed here. The banks and the driver go after the sources,
    // because the sources' emitters destroyed their driver sources through the driver.
    DropSpareEmitters(nullptr);
    KezDelete(m_banks);
    m_banks = nullptr;
    KezDelete(m_driver);
    m_driver = nullptr;
    KezNativeSubDecoder::Clean();  // the native music's mixing accumulator, once no thread mixes
    FileSystemInterface::DestroyInstance();
    if (s_kezEngineInternal == this) s_kezEngineInternal = nullptr;
}

// A driver given earlier through SetDriver is kept.
void KezEngineInternal::Initialize() {
    if (!m_driver) m_driver = CreateDriver();
    FileSystemInterface::GetInstance();
}

// The arrays hold 32 entries, but count + 1 > 31 limits each registry to 31 types, numbered 0 to
// 30. The 32nd registration returns -1.
int KezEngineInternal::RegisterStreamType(StreamFactory factory) {
    if (m_streamTypeCount + 1 > kMaxTypes) return -1;
    m_streamFactories[m_streamTypeCount] = factory;
    return m_streamTypeCount++;
}

int KezEngineInternal::RegisterDecoderType(DecoderFactoryFn factory) {
    if (m_decoderTypeCount + 1 > kMaxTypes) return -1;
    m_decoderFactories[m_decoderTypeCount] = factory;
    return m_decoderTypeCount++;
}

// Suspends nest: only the first one reaches the driver. Example: Suspend, Suspend, Resume leaves
// the count at 1, and the driver stays suspended until the second Resume. A Resume at count 0 does
// nothing. With no driver, neither call counts, so IsSuspended then reports false.
void KezEngineInternal::Suspend() {
    if (!m_driver) return;
    MutexLock l(m_engineLock);
    if (m_suspendCount == 0) m_driver->Suspend();
    ++m_suspendCount;
}

void KezEngineInternal::Resume() {
    if (!m_driver) return;
    MutexLock l(m_engineLock);
    if (m_suspendCount > 1) {
        --m_suspendCount;
    } else if (m_suspendCount == 1) {
        m_driver->Resume();
        m_suspendCount = 0;
    }
}

bool KezEngineInternal::IsSuspended() {
    MutexLock l(m_engineLock);
    return m_suspendCount > 0;
}

bool KezEngineInternal::SetPriorityBank(int bank, int minPriority, int maxEmitters, PriorityBankBehavior b) {
    return m_banks ? m_banks->SetPriorityBank(bank, minPriority, maxEmitters, b) : false;
}

// UpdateDSP and SetOutputMode reach the driver without the engine lock. The preset, routing and
// debug calls take it.
void KezEngineInternal::UpdateDSP(float seconds) {
    if (m_driver) m_driver->Update(seconds);
}

void KezEngineInternal::SetSFXPresetActive(int preset, bool active, float seconds) {
    MutexLock l(m_engineLock);
    if (m_driver) m_driver->SetSFXPresetActive(preset, active, seconds);
}

void KezEngineInternal::SetDynamicBusRouting(char* name) {
    MutexLock l(m_engineLock);
    if (m_driver) m_driver->SetDynamicBusRouting(name);
}

void KezEngineInternal::SetStaticBusRouting(char* name) {
    MutexLock l(m_engineLock);
    if (m_driver) m_driver->SetStaticBusRouting(name);
}

void KezEngineInternal::SetOutputMode(KezOutputMode mode) {
    if (m_driver) m_driver->SetOutputMode(mode);
}

int KezEngineInternal::GetOutputMode() { return m_driver ? m_driver->GetOutputMode() : -1; }

// The two counts are read under separate read accesses, so they may come from different moments.
// Playing counts only active emitters, not pending ones.
void KezEngineInternal::GetDebugInfo(DebugInfo& out) {
    {
        ReadAccess r(m_dataControl);
        out.dataSources = int(m_dataActive.Size());
    }
    ReadAccess r(m_emitterControl);
    out.emitters = int(m_emitterActive.Size());
    out.playing = 0;
    for (auto& [id, o] : m_emitterActive)
        if (static_cast<EmitterObj*>(o)->IsPlaying()) ++out.playing;
    out.reserved = -1;
}

void KezEngineInternal::PrintDebug() {
    MutexLock l(m_engineLock);
    if (m_driver) m_driver->PrintDebug();
}

}  // namespace kez
