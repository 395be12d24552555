// Emitters of the engine: creation, requests by handle, kill, listing and their 3D values.
#include "audio/DriverInterface.h"
#include "audio/KezEngineInternal.h"
#include "audio/KezMemory.h"
#include "audio/StreamInterface.h"
#include "audio/decoders/DecoderCursorInterface.h"
#include "audio/decoders/DecoderInterface.h"

namespace kez {

// The fast path uses the handle's cached pointer while its stamp equals its slot's current stamp.
// A detach bumps the slot, which sends every handle on that slot, including handles of other
// emitters sharing it, to the lookup below.
EmitterObj* KezEngineInternal::GetEmitterObject(EmitterHandle& h) {
    unsigned stamp, slot;
    h.GetTimeStamp(stamp, slot);
    if (h.GetObjectPointer() && GetTimeStamp(slot) == stamp) return static_cast<EmitterObj*>(h.GetObjectPointer());
    // A negative id never names an emitter.
    if (h.GetId() < 0) return nullptr;
    Handlable* o = m_emitterActive.Find(h.GetId());
    // The pending container is searched only after the active one, under its own read access. This
    // keeps the order of active before pending.
    if (!o) {
        ReadAccess r(m_emitterPendingControl);
        o = m_emitterPending.Find(h.GetId());
    }
    // On a hit, the handle's stamp and slot are refreshed from the found object.
    if (o) h.SetTimeStamp(GetTimeStamp(o->GetTimeStampSlot()), o->GetTimeStampSlot());
    return static_cast<EmitterObj*>(o);
}

// Read access is held while f runs, and a kill needs write access, so the emitter cannot be
// detached and freed during f. An unresolved handle runs nothing, so callers return their preset
// default.
template <typename F>
void KezEngineInternal::WithEmitter(EmitterHandle& h, F&& f) {
    ReadAccess r(m_emitterControl);
    if (EmitterObj* e = GetEmitterObject(h)) f(e);
}

void KezEngineInternal::IncreaseEmitterObjectRefCount(EmitterHandle& h) {
    WithEmitter(h, [](EmitterObj* e) { e->Retain(); });
}

void KezEngineInternal::DecreaseEmitterObjectRefCount(EmitterHandle& h) {
    WithEmitter(h, [](EmitterObj* e) { e->Release(); });
}

// The handle stores the address of the static singleton pointer, the emitter pointer, and the
// stamp of its slot at this moment.
EmitterHandle KezEngineInternal::MakeEmitterHandle(EmitterObj* e) {
    const unsigned slot = e->GetTimeStampSlot();
    return EmitterHandle(e->GetId(), &s_kezEngineInternal, e, GetTimeStamp(slot), slot);
}

EmitterHandle KezEngineInternal::CreateEmitter(DataHandle& dataHandle, int priority, void* driverData) {
    return NewEmitter(dataHandle, priority, driverData, false);
}

EmitterHandle KezEngineInternal::CreateEmitterAsync(DataHandle& dataHandle, int priority, void* driverData) {
    return NewEmitter(dataHandle, priority, driverData, true);
}

// A synchronous emitter opens its cursors and sizes its buffers here, or takes them from a spare
// of the same data source; an asynchronous one does both on the update thread (LoadAsync).
EmitterHandle KezEngineInternal::NewEmitter(DataHandle& dataHandle, int priority, void* driverData, bool async) {
    EmitterObj* e = nullptr;
    {
        // Read access on the data controller is held through the whole creation, so the data
        // source cannot be released before RegisterEmitter below.
        ReadAccess r(m_dataControl);
        DataObj* d = GetDataObject(dataHandle);
        // A missing source, stream, decoder or driver, or a source that is not ready, gives an
        // empty handle.
        if (!d || !d->IsReady() || !d->GetStream() || !d->GetDecoder() || !m_driver) return {};
        StreamInterface* stream = d->GetStream();
        DecoderInterface* decoder = d->GetDecoder();
        StreamCursorInterface* sc = nullptr;
        DecoderCursorInterface* dc = nullptr;
        void* memory = nullptr;  // a spare's, for the new emitter
        EmitterObj::Ring ring;
        TrackParams p;
        if (async) {
            p = d->GetTrackParams();
        } else if (EmitterObj* spare = TakeSpareEmitter(d)) {
            dc = spare->GetCursor();
            sc = dc->GetStreamCursor();
            ring = spare->TakeRing();
            spare->DetachCursor();
            memory = dynamic_cast<void*>(spare);
            Destruct(spare);
            dc->Reset();
            dc->SetLoop(false);
            p = dc->GetTrackParams();
        } else {
            // If the decoder cursor fails, sc still holds the stream cursor, so the failure path
            // can destroy it.
            sc = stream->CreateNewCursor();
            dc = sc ? decoder->CreateNewCursor(sc) : nullptr;
            if (dc) p = dc->GetTrackParams();
        }
        DriverSourceInterface* source = nullptr;
        // A synchronous emitter needs a decoder cursor; an asynchronous one takes its track
        // parameters from the data source. Either way the track must report channels.
        if (p.channels > 0 && (async || dc)) source = m_driver->CreateDriverSource(&p, driverData, priority);
        // Buffer references are allowed only when both the driver source and the cursor allow
        // them. An asynchronous emitter has no cursor here, so its size is 0.
        const int size =
            source && dc ? EmitterObj::BufferSize(p, source->AllowBufferReference() && dc->AllowBufferReference()) : 0;
        if (source && (async || size > 0)) {
            int64_t id;
            {
                // The id comes from the active container even though the emitter first enters the
                // pending one.
                WriteAccess w(m_emitterControl);
                id = m_emitterActive.GetFreeHandleId();
            }
            // The asynchronous emitter gets no cursor, a size of 0 and the track parameters. The
            // reused memory path also receives the spare's ring.
            if (async) e = KezNew<EmitterObj>(id, priority, d->GetPriorityBankId(), 0, source, nullptr, d, &p);
            else if (memory)
                e = new (memory) EmitterObj(id, priority, d->GetPriorityBankId(), size, source, dc, d, nullptr, &ring);
            else e = KezNew<EmitterObj>(id, priority, d->GetPriorityBankId(), size, source, dc, d);
            // The storage now belongs to e, so the failure path must not free it.
            memory = nullptr;
        }
        // If nothing was built, everything created is undone. Freed memory was already destructed,
        // so KezFree releases it without running a destructor again.
        if (!e) {
            EmitterObj::FreeRing(ring);
            KezFree(memory);
            if (source) m_driver->DestroyDriverSource(source);
            if (dc) decoder->DestroyCursor(dc);
            if (sc) stream->DestroyCursor(sc);
            return {};
        }
        // The emitter takes its data source's group and is registered with that source by id while
        // the data source is still held.
        e->SetGroup(d->GetGroup());
        d->RegisterEmitter(e->GetId());
    }
    // Slots are assigned round robin. The atomic counter gives concurrent creators distinct
    // values. Example: counter values 0 and 16 both map to slot 0.
    e->SetTimeStampSlot(m_nextSlot.fetch_add(1) % 16);
    EmitterHandle local = MakeEmitterHandle(e);
    {
        // The spare node is fetched, and the spare lock released, before write access is taken, so
        // the spare lock stays innermost.
        HandlableContainer::Map::node_type node = TakeNode();
        WriteAccess w(m_emitterPendingControl);
        m_emitterPending.Add(e, node);
    }
    return local;
}

// Only an emitter that worked, on a cursor rewound by Reset, is worth keeping; interactive music
// carries state its Reset does not undo.
bool KezEngineInternal::ParkEmitter(EmitterObj* e, DataObj* d) {
    // Parking is refused without a stream, decoder or cursor, for decoder type 4, for an emitter
    // that is not ready, and for state -1.
    if (!d || !d->GetStream() || !d->GetDecoder() || !e->GetCursor() || e->GetDecoderType() == 4 || !e->IsReady() ||
        e->GetState() == -1)
        return false;
    e->ClearDSP();
    EmitterObj* oldest = nullptr;
    {
        MutexLock l(m_spareLock);
        // A full list loses its oldest spare at the front. Example: with 32 parked, spare 0 is
        // destroyed and the new one goes to the back, so the size stays 32. DestroySpare runs
        // under this lock, as it requires.
        if (m_spareEmitters.size() >= kMaxSpareEmitters) {
            oldest = m_spareEmitters.front();
            m_spareEmitters.erase(m_spareEmitters.begin());
            DestroySpare(oldest);
        }
        m_spareEmitters.push_back(e);
    }
    return true;
}

// The search runs from the back, so the most recently parked spare of this data source is reused.
// Removal under the lock hands each spare to one caller only.
EmitterObj* KezEngineInternal::TakeSpareEmitter(DataObj* d) {
    MutexLock l(m_spareLock);
    for (size_t i = m_spareEmitters.size(); i-- > 0;)
        if (m_spareEmitters[i]->GetDataObj() == d) {
            EmitterObj* e = m_spareEmitters[i];
            m_spareEmitters.erase(m_spareEmitters.begin() + std::ptrdiff_t(i));
            return e;
        }
    return nullptr;
}

// Walking backwards means each erase shifts only entries already visited. A null d matches every
// spare.
void KezEngineInternal::DropSpareEmitters(DataObj* d) {
    MutexLock l(m_spareLock);
    for (size_t i = m_spareEmitters.size(); i-- > 0;)
        if (!d || m_spareEmitters[i]->GetDataObj() == d) {
            DestroySpare(m_spareEmitters[i]);
            m_spareEmitters.erase(m_spareEmitters.begin() + std::ptrdiff_t(i));
        }
}

// The spare's data source is alive: it drops its spares, under this lock, before it dies.
void KezEngineInternal::DestroySpare(EmitterObj* e) {
    // The cursors are destroyed through the data source's decoder and stream, which is why that
    // source must still be alive. Detaching them keeps KezDelete from touching them.
    e->CleanUp();
    DataObj* d = e->GetDataObj();
    if (DecoderCursorInterface* dc = e->GetCursor()) {
        StreamCursorInterface* sc = dc->GetStreamCursor();
        d->GetDecoder()->DestroyCursor(dc);
        d->GetStream()->DestroyCursor(sc);
        e->DetachCursor();
    }
    KezDelete(e);
}

// The returned handle carries only the id, with no cached pointer, so it resolves by lookup. It is
// empty when the emitter is unresolved or has no data source.
DataHandle KezEngineInternal::GetData(EmitterHandle& h) {
    int64_t id = -1;
    WithEmitter(h, [&](EmitterObj* e) {
        if (e->GetDataObj()) id = e->GetDataObj()->GetId();
    });
    if (id < 0) return {};
    return DataHandle(id, &s_kezEngineInternal, nullptr, 0, 0);
}

// Asked of the bank under its lock whatever the flag says: a client's AddEmitter may have chosen
// this emitter as its victim, cleared the flag and not yet stopped it. A kill that trusted the
// flag could free the emitter before that Stop.
void KezEngineInternal::LeaveBank(EmitterObj* e) {
    if (m_banks) m_banks->RemoveEmitter(e->GetPriorityBankId(), e);
    e->SetInPriorityBank(false);
}

// Leaving the bank first keeps a second Play from entering the bank twice. With no bank manager
// the emitter never plays. If accepted, a playing emitter is reset so it restarts, and the loop
// flag is set after Play. If refused, it stops at once with no fade.
void KezEngineInternal::PlayEmitter(EmitterObj* e, bool loop, float fade) {
    LeaveBank(e);
    if (!m_banks) return;
    if (m_banks->AddEmitter(e->GetPriorityBankId(), e)) {
        if (e->IsPlaying()) e->Reset();
        e->Play(fade);
        e->SetLoop(loop);
        e->SetInPriorityBank(true);
    } else {
        e->SetInPriorityBank(false);
        e->Stop(0.0f);
    }
}

// The bank place is freed at once, before the fade-out ends.
void KezEngineInternal::StopEmitter(EmitterObj* e, float fade) {
    LeaveBank(e);
    e->Stop(fade);
}

void KezEngineInternal::Play(EmitterHandle& h, bool loop, float fade) {
    WithEmitter(h, [&](EmitterObj* e) { PlayEmitter(e, loop, fade); });
}
void KezEngineInternal::Stop(EmitterHandle& h, float fade) {
    WithEmitter(h, [&](EmitterObj* e) { StopEmitter(e, fade); });
}
// Pause and Resume leave the bank alone, so a paused emitter keeps its place.
void KezEngineInternal::Pause(EmitterHandle& h, float fade) {
    WithEmitter(h, [&](EmitterObj* e) { e->Pause(fade); });
}
void KezEngineInternal::Resume(EmitterHandle& h, float fade) {
    WithEmitter(h, [&](EmitterObj* e) { e->Resume(fade); });
}

// Active access is taken before pending access, following the lock order. Pending emitters are
// included, so an emitter that is still pending is reached too.
template <typename F>
void KezEngineInternal::ForEmitters(unsigned mask, F&& f) {
    ReadAccess r(m_emitterControl);
    ReadAccess rp(m_emitterPendingControl);
    for (HandlableContainer* c : {&m_emitterActive, &m_emitterPending})
        for (auto& [id, o] : *c) {
            auto* e = static_cast<EmitterObj*>(o);
            if (e->IsGroup(mask)) f(e);
        }
}

// Each emitter keeps its own loop flag.
void KezEngineInternal::PlayAllEmitters(unsigned mask, float fade) {
    ForEmitters(mask, [&](EmitterObj* e) { PlayEmitter(e, e->GetLoop(), fade); });
}
void KezEngineInternal::StopAllEmitters(unsigned mask, float fade) {
    ForEmitters(mask, [&](EmitterObj* e) { StopEmitter(e, fade); });
}
void KezEngineInternal::PauseAllEmitters(unsigned mask, float fade) {
    ForEmitters(mask, [&](EmitterObj* e) { e->Pause(fade); });
}
void KezEngineInternal::ResumeAllEmitters(unsigned mask, float fade) {
    ForEmitters(mask, [&](EmitterObj* e) { e->Resume(fade); });
}

// Write access held. Cached pointers are invalidated before the access is released, so no other
// thread can reach the emitter afterwards.
EmitterObj* KezEngineInternal::DetachEmitterObject(int64_t id) {
    HandlableContainer::Map::node_type node;
    // The pending container is tried only when the id is not active, under its own write access.
    auto* e = static_cast<EmitterObj*>(m_emitterActive.Detach(id, node));
    if (!e) {
        WriteAccess wp(m_emitterPendingControl);
        e = static_cast<EmitterObj*>(m_emitterPending.Detach(id, node));
    }
    // The bump invalidates cached pointers in every handle on this slot before the caller's write
    // access ends.
    if (e) BumpTimeStamp(e->GetTimeStampSlot());
    // An empty node is ignored. Past 32 stashed nodes, the extra node is dropped when it leaves
    // scope.
    StashNode(node);
    return e;
}

void KezEngineInternal::StashNode(HandlableContainer::Map::node_type& node) {
    if (node.empty()) return;
    MutexLock l(m_spareLock);
    if (m_spareNodes.size() < kMaxSpareEmitters) m_spareNodes.push_back(std::move(node));
}

// This returns an empty node when none is stashed.
HandlableContainer::Map::node_type KezEngineInternal::TakeNode() {
    MutexLock l(m_spareLock);
    if (m_spareNodes.empty()) return {};
    HandlableContainer::Map::node_type node = std::move(m_spareNodes.back());
    m_spareNodes.pop_back();
    return node;
}

// Detach is by id alone, with no stamp check. The teardown runs after write access ends, so driver
// and cursor work does not hold off readers. An unknown id does nothing.
void KezEngineInternal::KillEmitter(EmitterHandle& h) {
    EmitterObj* e;
    {
        WriteAccess w(m_emitterControl);
        e = DetachEmitterObject(h.GetId());
    }
    if (e) KillEmitter(e);
}

// The driver source is destroyed before parking, so a spare never keeps one, and NewEmitter
// creates a fresh one. Data read access keeps d alive through parking and cursor teardown.
void KezEngineInternal::KillEmitter(EmitterObj* e) {
    if (!e) return;
    BumpTimeStamp(e->GetTimeStampSlot());
    LeaveBank(e);
    if (m_driver && e->GetDriverSource()) {
        m_driver->DestroyDriverSource(e->GetDriverSource());
        e->DetachDriverSource();
    }
    {
        ReadAccess r(m_dataControl);
        DataObj* d = e->GetDataObj();
        // Read before parking: a parked emitter is another thread's to take and rebuild.
        const auto id = e->GetId();
        // Parked while still registered, so the data source cannot die and miss the spare.
        const bool parked = ParkEmitter(e, d);
        if (!parked) {
            e->CleanUp();
            // Cursors go back through the data source's decoder and stream when those exist;
            // otherwise they are deleted directly.
            if (DecoderCursorInterface* dc = e->GetCursor()) {
                StreamCursorInterface* sc = dc->GetStreamCursor();
                if (d && d->GetDecoder()) d->GetDecoder()->DestroyCursor(dc);
                else KezDelete(dc);
                if (d && d->GetStream()) d->GetStream()->DestroyCursor(sc);
                else KezDelete(sc);
                e->DetachCursor();
            }
        }
        // The emitter's unregistration from its data source is queued by id. A parked emitter
        // returns before KezDelete, because the spare list owns it now.
        if (d) QueueForRelease(d, id);
        if (parked) return;
    }
    KezDelete(e);
}

void KezEngineInternal::SetLoop(EmitterHandle& h, bool loop) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetLoop(loop); });
}
void KezEngineInternal::SetGroup(EmitterHandle& h, int group) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetGroup(group); });
}
void KezEngineInternal::SetPriority(EmitterHandle& h, int p) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetPriority(p); });
}
void KezEngineInternal::SetGain(EmitterHandle& h, float g, float s) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetGain(g, s); });
}
void KezEngineInternal::SetPitch(EmitterHandle& h, float p, float s) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetPitch(p, s); });
}
void KezEngineInternal::SetAutoKillAfterDone(EmitterHandle& h, bool a) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetAutoKillAfterDone(a); });
}
void KezEngineInternal::SetUserData(EmitterHandle& h, EmitterHandleUserData& u) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetUserData(u.value); });
}
// The state is passed only for decoder type 4 with a cursor; otherwise it is ignored.
void KezEngineInternal::SetInteractiveMusicState(EmitterHandle& h, const char* state) {
    WithEmitter(h, [&](EmitterObj* e) {
        if (e->GetDecoderType() == 4 && e->GetCursor()) e->SetInteractiveMusicStateChange(state);
    });
}
void KezEngineInternal::SetDSPEmitterParameter(EmitterHandle& h, int id, void* text) {
    // Only parameter id 0 is accepted, and its pointer is read as text.
    if (id != 0) return;
    WithEmitter(h, [&](EmitterObj* e) { e->SetPendingDSPParameter(static_cast<const char*>(text)); });
}
void KezEngineInternal::SetPlayCursor(EmitterHandle& h, float s) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetPlayCursor(s); });
}

// Each query returns its preset default when the handle does not resolve: 0, false or -1, with
// true for IsDone and -1073741824 for GetPriority.
float KezEngineInternal::GetPlayCursor(EmitterHandle& h) {
    float v = 0.0f;
    WithEmitter(h, [&](EmitterObj* e) { v = e->GetPlayCursor(); });
    return v;
}
bool KezEngineInternal::IsValid(EmitterHandle& h) {
    bool v = false;
    WithEmitter(h, [&](EmitterObj*) { v = true; });
    return v;
}
bool KezEngineInternal::IsReady(EmitterHandle& h) {
    bool v = false;
    WithEmitter(h, [&](EmitterObj* e) { v = e->IsReady(); });
    return v;
}
bool KezEngineInternal::IsAlive(EmitterHandle& h) {
    bool v = false;
    WithEmitter(h, [&](EmitterObj* e) { v = e->IsAlive(); });
    return v;
}
bool KezEngineInternal::IsPlaying(EmitterHandle& h) {
    bool v = false;
    WithEmitter(h, [&](EmitterObj* e) { v = e->IsPlaying(); });
    return v;
}
bool KezEngineInternal::IsDone(EmitterHandle& h) {
    bool v = true;
    WithEmitter(h, [&](EmitterObj* e) { v = e->IsDone(); });
    return v;
}
int KezEngineInternal::GetStatus(EmitterHandle& h) {
    int v = 0;
    WithEmitter(h, [&](EmitterObj* e) { v = e->GetStatus(); });
    return v;
}
int KezEngineInternal::GetGroup(EmitterHandle& h) {
    int v = 0;
    WithEmitter(h, [&](EmitterObj* e) { v = e->GetGroup(); });
    return v;
}
int KezEngineInternal::GetPriority(EmitterHandle& h) {
    int v = -1073741824;
    WithEmitter(h, [&](EmitterObj* e) { v = e->GetPriority(); });
    return v;
}
float KezEngineInternal::GetGain(EmitterHandle& h) {
    float v = 0.0f;
    WithEmitter(h, [&](EmitterObj* e) { v = e->GetGain(); });
    return v;
}
float KezEngineInternal::GetPitch(EmitterHandle& h) {
    float v = 0.0f;
    WithEmitter(h, [&](EmitterObj* e) { v = e->GetPitch(); });
    return v;
}
int KezEngineInternal::GetUserData(EmitterHandle& h) {
    int v = -1;
    WithEmitter(h, [&](EmitterObj* e) { v = e->GetUserData(); });
    return v;
}

// Active emitters come before pending ones. The walk stops at max and returns the number written,
// so a full buffer does not tell whether more exist.
int KezEngineInternal::GetAllEmitters(EmitterHandle* out, int max) {
    if (!out || max <= 0) return 0;
    int n = 0;
    ReadAccess r(m_emitterControl);
    ReadAccess rp(m_emitterPendingControl);
    for (HandlableContainer* c : {&m_emitterActive, &m_emitterPending})
        for (auto& [id, o] : *c) {
            if (n >= max) return n;
            out[n++] = MakeEmitterHandle(static_cast<EmitterObj*>(o));
        }
    return n;
}

// The data source must resolve first. Emitters are then matched by data-source pointer across both
// containers, up to max.
int KezEngineInternal::GetEmitterHandles(DataHandle& data, EmitterHandle* out, int max) {
    if (!out || max <= 0) return 0;
    int n = 0;
    ReadAccess rd(m_dataControl);
    DataObj* d = GetDataObject(data);
    if (!d) return 0;
    ReadAccess r(m_emitterControl);
    ReadAccess rp(m_emitterPendingControl);
    for (HandlableContainer* c : {&m_emitterActive, &m_emitterPending})
        for (auto& [id, o] : *c) {
            auto* e = static_cast<EmitterObj*>(o);
            if (e->GetDataObj() != d) continue;
            if (n >= max) return n;
            out[n++] = MakeEmitterHandle(e);
        }
    return n;
}

// One callback and user pointer are stored per emitter; unregistering clears both.
void KezEngineInternal::RegisterForEmitterStateChangeNotification(EmitterHandle& h, EmitterStateCallback cb, void* u) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetStateCallback(cb, u); });
}
void KezEngineInternal::UnregisterForEmitterStateChangeNotification(EmitterHandle& h) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetStateCallback(nullptr, nullptr); });
}

void KezEngineInternal::Set3DEmitterParameteri(EmitterHandle& h, int id, int v) {
    WithEmitter(h, [&](EmitterObj* e) { e->Set3DParameteri(id, v); });
}
void KezEngineInternal::Set3DEmitterParameterf(EmitterHandle& h, int id, float v) {
    WithEmitter(h, [&](EmitterObj* e) { e->Set3DParameterf(id, v); });
}
void KezEngineInternal::Set3DEmitterParameters(EmitterHandle& h, const Kez3DEmitterParameters& p) {
    WithEmitter(h, [&](EmitterObj* e) { e->Set3DParameters(p); });
}
// Position, velocity and direction are parameter ids 8, 9 and 10, and the getters below use the
// same ids.
void KezEngineInternal::Set3DEmitterPosition(EmitterHandle& h, float x, float y, float z) {
    WithEmitter(h, [&](EmitterObj* e) { e->Set3DParameter3f(8, x, y, z); });
}
void KezEngineInternal::Set3DEmitterVelocity(EmitterHandle& h, float x, float y, float z) {
    WithEmitter(h, [&](EmitterObj* e) { e->Set3DParameter3f(9, x, y, z); });
}
void KezEngineInternal::Set3DEmitterDirection(EmitterHandle& h, float x, float y, float z) {
    WithEmitter(h, [&](EmitterObj* e) { e->Set3DParameter3f(10, x, y, z); });
}
void KezEngineInternal::Get3DEmitterParameteri(EmitterHandle& h, int id, int& out) {
    WithEmitter(h, [&](EmitterObj* e) { e->Get3DParameteri(id, out); });
}
void KezEngineInternal::Get3DEmitterParameterf(EmitterHandle& h, int id, float& out) {
    WithEmitter(h, [&](EmitterObj* e) { e->Get3DParameterf(id, out); });
}
void KezEngineInternal::Get3DEmitterParameters(EmitterHandle& h, Kez3DEmitterParameters& out) {
    WithEmitter(h, [&](EmitterObj* e) { e->Get3DParameters(out); });
}
void KezEngineInternal::Get3DEmitterPosition(EmitterHandle& h, float& x, float& y, float& z) {
    WithEmitter(h, [&](EmitterObj* e) { e->Get3DParameter3f(8, x, y, z); });
}
void KezEngineInternal::Get3DEmitterVelocity(EmitterHandle& h, float& x, float& y, float& z) {
    WithEmitter(h, [&](EmitterObj* e) { e->Get3DParameter3f(9, x, y, z); });
}
void KezEngineInternal::Get3DEmitterDirection(EmitterHandle& h, float& x, float& y, float& z) {
    WithEmitter(h, [&](EmitterObj* e) { e->Get3DParameter3f(10, x, y, z); });
}

}  // namespace kez
