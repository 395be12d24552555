// Data sources of the engine: loading, conversions, release and the update thread's source pass.
#include <algorithm>
#include <unistd.h>

#include "audio/KezEngineInternal.h"
#include "audio/KezMemory.h"
#include "audio/StreamInterface.h"
#include "audio/StreamMemoryBuffer.h"
#include "audio/decoders/DecoderCursorInterface.h"
#include "audio/decoders/DecoderInterface.h"

namespace kez {

// Fast path: a handle that caches a pointer is trusted only while its stamp still equals the
// current stamp of its slot. Otherwise the source is looked up by id, first among active sources
// and then among pending ones. A hit refreshes the handle's cached stamp so later calls take the
// fast path. Each caller in this file holds m_dataControl while calling.
DataObj* KezEngineInternal::GetDataObject(DataHandle& h) {
    unsigned stamp, slot;
    h.GetTimeStamp(stamp, slot);
    // Bumping a slot's stamp sends every handle cached on that slot to the id lookup. With 16
    // slots, one bump also affects unrelated sources that share the slot, but their lookup by id
    // still succeeds.
    if (h.GetObjectPointer() && GetTimeStamp(slot) == stamp) return static_cast<DataObj*>(h.GetObjectPointer());
    // A negative id returns null without searching either container.
    if (h.GetId() < 0) return nullptr;
    Handlable* o = m_dataActive.Find(h.GetId());
    if (!o) {
        // New sources stay in m_dataPending until UpdateSources merges them, so this second lookup
        // lets a handle work right after loading.
        ReadAccess r(m_dataPendingControl);
        o = m_dataPending.Find(h.GetId());
    }
    if (o) h.SetTimeStamp(GetTimeStamp(o->GetTimeStampSlot()), o->GetTimeStampSlot());
    return static_cast<DataObj*>(o);
}

// An emitter's id is unregistered under the same lock as the queueing: ReleaseDatasource reads
// the emitters of a dying source under it, so that source outlives a KillEmitter's last touch.
void KezEngineInternal::QueueForRelease(DataObj* d, int64_t unregisterEmitter) {
    MutexLock l(m_releaseLock);
    // A negative id unregisters nothing and only queues the source.
    if (unregisterEmitter >= 0) d->UnregisterEmitter(unregisterEmitter);
    // The queued flag keeps a source in the queue at most once. The update pass clears it under
    // this lock, and only for sources that survive.
    if (d->queued) return;
    d->queued = true;
    m_releaseQueue.push_back(d);
}

void KezEngineInternal::IncreaseDataObjectRefCount(DataHandle& h) {
    ReadAccess r(m_dataControl);
    if (DataObj* d = GetDataObject(h)) d->Retain();
}

void KezEngineInternal::DecreaseDataObjectRefCount(DataHandle& h) {
    ReadAccess r(m_dataControl);
    if (DataObj* d = GetDataObject(h)) {
        d->Release();
        // Queueing does not release the source: the update pass decides by calling ShouldDie.
        QueueForRelease(d);
    }
}

DataHandle KezEngineInternal::MakeDataHandle(DataObj* d) {
    const unsigned slot = d->GetTimeStampSlot();
    return DataHandle(d->GetId(), &s_kezEngineInternal, d, GetTimeStamp(slot), slot);
}

DataHandle KezEngineInternal::AddDataSource(DataObj* d, bool queueNow) {
    // The slot is a running counter modulo 16. For example, the 17th source added gets 16 % 16 = 0
    // and shares slot 0 with the first.
    d->SetTimeStampSlot(m_nextSlot.fetch_add(1) % 16);
    DataHandle local = MakeDataHandle(d);
    {
        WriteAccess w(m_dataPendingControl);
        m_dataPending.Add(d);
    }
    // Async loads are queued at once so the next UpdateSources pass reaches them and calls Update.
    if (queueNow) QueueForRelease(d);
    return local;  // the local handle's reference goes back and queues the source once
}

DataHandle KezEngineInternal::LoadDataSource(int streamType, void* streamParams, int decoderType, void* decoderParams,
                                             int group) {
    return NewDataSource(streamType, streamParams, decoderType, decoderParams, group, -1);
}

DataHandle KezEngineInternal::LoadDataSourceAsync(int streamType, void* streamParams, int decoderType,
                                                  void* decoderParams, int group, KezSourceLoadingFlags flags) {
    // Only the low 16 bits become the mode, so the value is never negative and NewDataSource takes
    // the async branch.
    return NewDataSource(streamType, streamParams, decoderType, decoderParams, group, int(flags) & 0xFFFF);
}

// asyncMode -1 probes the track parameters here; otherwise it is the loading mode the update
// thread runs at its next pass.
DataHandle KezEngineInternal::NewDataSource(int streamType, void* streamParams, int decoderType, void* decoderParams,
                                            int group, int asyncMode) {
    // An unknown or unregistered stream type gives an empty handle before anything is created.
    if (streamType < 0 || streamType >= m_streamTypeCount || !m_streamFactories[streamType]) return {};
    StreamInterface* stream = m_streamFactories[streamType](streamParams);
    if (!stream) return {};
    DecoderInterface* decoder = nullptr;
    if (decoderType >= 0 && decoderType < m_decoderTypeCount && m_decoderFactories[decoderType])
        decoder = m_decoderFactories[decoderType](decoderParams);
    // Until a DataObj takes the stream and decoder, this function deletes both on every failure
    // path.
    if (!decoder) {
        KezDelete(stream);
        return {};
    }
    TrackParams params;
    // Synchronous loads read the track parameters through temporary cursors. A source whose
    // decoder cursor fails or reports fewer than 1 channel is rejected.
    if (asyncMode < 0) {
        StreamCursorInterface* sc = stream->CreateNewCursor();
        DecoderCursorInterface* dc = sc ? decoder->CreateNewCursor(sc) : nullptr;
        if (dc) {
            params = dc->GetTrackParams();
            decoder->DestroyCursor(dc);
        }
        if (sc) stream->DestroyCursor(sc);
        if (!dc || params.channels < 1) {
            KezDelete(decoder);
            KezDelete(stream);
            return {};
        }
    }
    int64_t id;
    {
        WriteAccess w(m_dataControl);
        // The id is reserved from the active container under its write lock, yet the object itself
        // goes into the pending container.
        id = m_dataActive.GetFreeHandleId();
    }
    // A group outside the 32 gain groups would index past the gain table.
    if (group < 0 || group > 31) group = 0;
    DataObj* d = asyncMode < 0 ? KezNew<DataObj>(id, group, params, stream, decoder)
                               : KezNew<DataObj>(id, group, params, stream, decoder, 3, asyncMode);
    if (!d) {
        KezDelete(decoder);
        KezDelete(stream);
        return {};
    }
    return AddDataSource(d, asyncMode >= 0);
}

// Copies the source's whole encoded stream into a heap buffer and loads a new source from it. The
// new source uses stream type 0 with the same decoder type, decoder parameter and group. The old
// source is left as it is.
DataHandle KezEngineInternal::ConvertToRamBufferSource(DataHandle& h) {
    unsigned char* buffer = nullptr;
    int size = 0, got = -1, decoderType = -1, group = 0;
    void* decoderParam = nullptr;
    {
        ReadAccess r(m_dataControl);
        DataObj* d = GetDataObject(h);
        if (!d || !d->IsReady() || !d->GetStream() || !d->GetDecoder()) return {};
        StreamCursorInterface* sc = d->GetStream()->CreateNewCursor();
        if (!sc) return {};
        // A size of zero or less is refused, because the buffer length must be positive.
        size = d->GetStream()->Size();
        if (size <= 0) {
            d->GetStream()->DestroyCursor(sc);
            return {};
        }
        buffer = static_cast<unsigned char*>(KezAlloc(unsigned(size)));
        if (buffer) {
            // The read starts from offset 0 whatever cursor position the stream gives.
            sc->Seek(0, 0);
            got = sc->Read(buffer, size);
        }
        d->GetStream()->DestroyCursor(sc);
        decoderType = d->GetDecoder()->GetType();
        decoderParam = d->GetDecoder()->GetParam();
        group = d->GetGroup();
    }
    if (!buffer) return {};
    // A short read, or a failed one that left got at -1, frees the buffer and produces no source.
    if (got != size) {
        KezFree(buffer);
        return {};
    }
    StreamMemoryBufferParams params{buffer, size, false, true};
    return LoadDataSource(0, &params, decoderType, decoderParam, group);
}

// Decodes the whole track into one buffer and loads it as stream type 0 with decoder type 0,
// passing the track parameters as that decoder's parameter.
DataHandle KezEngineInternal::ConvertToRawSource(DataHandle& h) {
    unsigned char* buffer = nullptr;
    int n = 0, group = 0;
    TrackParams params;
    {
        ReadAccess r(m_dataControl);
        DataObj* d = GetDataObject(h);
        if (!d || !d->IsReady() || !d->GetStream()) return {};
        StreamCursorInterface* sc = d->GetStream()->CreateNewCursor();
        if (!sc) return {};
        DecoderCursorInterface* dc = d->GetDecoder() ? d->GetDecoder()->CreateNewCursor(sc) : nullptr;
        if (!dc) {
            d->GetStream()->DestroyCursor(sc);
            return {};
        }
        params = dc->GetTrackParams();
        // For example, 16 bits, 44100 samples and 2 channels give 2 * 44100 * 2 = 176400 bytes.
        // The product is computed in long long so it can be compared with the int limit below.
        const long long size = (long long)(params.bitsPerSample / 8) * params.numSamples * params.channels;
        if (size > 0 && size <= 0x7FFFFFFF) {
            buffer = static_cast<unsigned char*>(KezAlloc(unsigned(size)));
            if (buffer) {
                dc->Seek(0);
                // A negative Decode result becomes 0 bytes. The new stream then covers only the n
                // bytes that were decoded, which can be fewer than size.
                n = std::max(0, dc->Decode(buffer, int(size)));
            }
        }
        d->GetDecoder()->DestroyCursor(dc);
        d->GetStream()->DestroyCursor(sc);
        group = d->GetGroup();
        // This check is repeated after the cursors are destroyed, so a size that fails it still
        // releases both cursors.
        if (size <= 0 || size > 0x7FFFFFFF) return {};
    }
    if (!buffer) return {};
    StreamMemoryBufferParams sp{buffer, n, false, true};
    return LoadDataSource(0, &sp, 0, &params, group);
}

// Marks every source whose group matches the mask, in both containers, and queues it. The actual
// release happens in UpdateSources. Locks are taken as data, then release, the same order
// UpdateSources uses.
void KezEngineInternal::ReleaseDatasource(unsigned mask) {
    {
        ReadAccess r(m_dataControl);
        for (auto& [id, o] : m_dataActive) {
            auto* d = static_cast<DataObj*>(o);
            if (d->IsGroup(mask)) {
                d->NeedToDie();
                QueueForRelease(d);
            }
        }
    }
    ReadAccess r(m_dataPendingControl);
    for (auto& [id, o] : m_dataPending) {
        auto* d = static_cast<DataObj*>(o);
        if (d->IsGroup(mask)) {
            d->NeedToDie();
            QueueForRelease(d);
        }
    }
}

void KezEngineInternal::ReleaseDatasource(DataHandle& h) {
    ReadAccess r(m_dataControl);
    if (DataObj* d = GetDataObject(h)) {
        d->NeedToDie();
        QueueForRelease(d);
    }
}

// Runs after the update pass has detached d. The stamp bump here makes any handle that still
// caches d fall back to the id lookup, which no longer finds it.
void KezEngineInternal::ReleaseDatasource(DataObj* d) {
    if (!d) return;
    BumpTimeStamp(d->GetTimeStampSlot());
    int misses = 0;
    // The loop ends only when d reports no emitter left. Each id is read under m_releaseLock, and
    // the emitter is detached under the emitter write lock.
    for (;;) {
        int64_t id;
        {
            MutexLock l(m_releaseLock);
            id = d->LastEmitter();
        }
        if (id < 0) break;
        EmitterObj* e;
        {
            WriteAccess w(m_emitterControl);
            e = DetachEmitterObject(id);
        }
        if (e) {
            KillEmitter(e);
        } else if (++misses < 2000) {
            usleep(1000);  // another thread is killing it and will unregister it
        } else {
            d->UnregisterEmitter(id);  // an id nobody holds: do not wait forever
        }
    }
    // By now d is in no container and no handle can reach it, so deleting it here is its final
    // release.
    DropSpareEmitters(d);
    KezDelete(d);
}

bool KezEngineInternal::IsValid(DataHandle& h) {
    ReadAccess r(m_dataControl);
    return GetDataObject(h) != nullptr;
}

bool KezEngineInternal::IsReady(DataHandle& h) {
    ReadAccess r(m_dataControl);
    DataObj* d = GetDataObject(h);
    return d && d->IsReady();
}

float KezEngineInternal::GetDuration(DataHandle& h) {
    ReadAccess r(m_dataControl);
    DataObj* d = GetDataObject(h);
    return d ? d->GetDuration() : 0.0f;
}

// Active sources fill out first, then pending ones, stopping at max. The return value is the
// number of handles written. Both read locks are held together, in the same order UpdateSources
// takes them.
int KezEngineInternal::GetAllDataSources(DataHandle* out, int max) {
    if (!out || max <= 0) return 0;
    int n = 0;
    ReadAccess r(m_dataControl);
    for (auto& [id, o] : m_dataActive) {
        if (n >= max) break;
        out[n++] = MakeDataHandle(static_cast<DataObj*>(o));
    }
    ReadAccess rp(m_dataPendingControl);
    for (auto& [id, o] : m_dataPending) {
        if (n >= max) break;
        out[n++] = MakeDataHandle(static_cast<DataObj*>(o));
    }
    return n;
}

int KezEngineInternal::GetUid(DataHandle& h) {
    ReadAccess r(m_dataControl);
    DataObj* d = GetDataObject(h);
    return d ? d->GetUid() : -1;
}

void KezEngineInternal::SetUid(DataHandle& h, int uid) {
    ReadAccess r(m_dataControl);
    if (DataObj* d = GetDataObject(h)) d->SetUid(uid);
}

void KezEngineInternal::SetPriorityBankId(DataHandle& h, int bank) {
    ReadAccess r(m_dataControl);
    if (DataObj* d = GetDataObject(h)) d->SetPriorityBankId(bank);
}

int KezEngineInternal::GetUserData(DataHandle& h) {
    ReadAccess r(m_dataControl);
    DataObj* d = GetDataObject(h);
    return d ? d->GetUserData() : -1;
}

void KezEngineInternal::SetUserData(DataHandle& h, DataHandleUserData& data) {
    ReadAccess r(m_dataControl);
    if (DataObj* d = GetDataObject(h)) d->SetUserData(data.value);
}

// Runs in three steps. It merges pending sources into active ones, compacts the release queue, and
// then processes as many entries as the queue held at the start of the pass. Entries queued during
// the pass, such as by Update, wait for the next pass.
void KezEngineInternal::UpdateSources() {
    if (IsSuspended()) return;
    {
        WriteAccess w(m_dataControl);
        WriteAccess wp(m_dataPendingControl);
        if (!m_dataPending.Empty()) {
            m_dataActive.Merge(&m_dataPending);
            m_dataPending.Reset();
        }
    }
    size_t n;
    {
        MutexLock l(m_releaseLock);
        // Drops the entries consumed by the previous pass and keeps those queued since.
        m_releaseQueue.erase(m_releaseQueue.begin(), m_releaseQueue.begin() + std::ptrdiff_t(m_releaseHead));
        m_releaseHead = 0;
        n = m_releaseQueue.size();
    }
    for (size_t i = 0; i < n; ++i) {
        // The data write lock is taken before m_releaseLock, the same order that QueueForRelease
        // callers use.
        m_dataControl.GetWriteAccess();
        DataObj* d = nullptr;
        {
            MutexLock l(m_releaseLock);
            if (m_releaseHead >= m_releaseQueue.size()) {
                m_dataControl.ReleaseWriteAccess();
                break;
            }
            d = m_releaseQueue[m_releaseHead++];
        }
        // A dying source keeps queued set, so later QueueForRelease calls do not add it a second
        // time.
        if (d->ShouldDie()) {
            if (!m_dataActive.Detach(d->GetId())) {
                WriteAccess wp(m_dataPendingControl);
                m_dataPending.Detach(d->GetId());
            }
            BumpTimeStamp(d->GetTimeStampSlot());
            // The write lock is dropped before ReleaseDatasource, because that call takes the
            // release and emitter locks and may sleep.
            m_dataControl.ReleaseWriteAccess();
            ReleaseDatasource(d);
        } else {
            {
                MutexLock l(m_releaseLock);
                // Clearing queued under the release lock lets the source be queued again,
                // including during its own Update.
                d->queued = false;
            }
            m_dataControl.ReleaseWriteAccess();
            ReadAccess r(m_dataControl);
            d->Update();
        }
    }
}

}  // namespace kez
