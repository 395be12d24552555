/*
 * Holds one loaded sound with its stream and decoder, and performs the deferred load that turns
 * state 3 into ready (0) or failed (-1). Two mutexes split the data: m_lock guards the group,
 * bank, ids, parameters and emitter list, while m_stateLock guards only the state. This lets
 * GetState be called while a load holds m_lock. ShouldDie combines the emitter list, the reference
 * count, the must-die flag and the failed state to tell the owner when to destroy the object.
 */
#include "audio/DataObj.h"

#include <algorithm>

#include "audio/StreamInterface.h"
#include "audio/StreamMemoryBuffer.h"
#include "audio/decoders/DecoderCursorInterface.h"
#include "audio/decoders/DecoderInterface.h"
#include "audio/decoders/DecoderRaw.h"

namespace kez {

DataObj::DataObj(int64_t id, int group, const TrackParams& params, StreamInterface* stream, DecoderInterface* decoder,
                 int state, int loadingMode)
    : Handlable(id), m_group(group), m_params(params), m_stream(stream), m_decoder(decoder), m_state(state),
      m_loadingMode(loadingMode) {}

DataObj::~DataObj() {
    KezDelete(m_decoder);
    KezDelete(m_stream);
}

int DataObj::GetGroup() {
    MutexLock l(m_lock);
    return m_group;
}

bool DataObj::IsGroup(unsigned mask) {
    MutexLock l(m_lock);
    // The range check keeps the shift within 0..31. Example: group 3 with mask 0x8 gives true,
    // while group 32 gives false for any mask.
    return m_group >= 0 && m_group < 32 && (mask & (1u << m_group));
}

int DataObj::GetState() {
    MutexLock l(m_stateLock);
    return m_state;
}
void DataObj::SetState(int state) {
    MutexLock l(m_stateLock);
    m_state = state;
}
bool DataObj::IsReady() { return GetState() == 0; }

float DataObj::GetDuration() {
    // Example: 88200 samples at 44100 Hz give 2.0 seconds; a sample rate of 0 or below gives 0.
    if (!IsReady()) return 0.0f;
    MutexLock l(m_lock);
    return m_params.sampleRate > 0 ? float(m_params.numSamples) / float(m_params.sampleRate) : 0.0f;
}

int DataObj::GetUserData() {
    MutexLock l(m_lock);
    return m_userData;
}
void DataObj::SetUserData(int value) {
    MutexLock l(m_lock);
    m_userData = value;
}
int DataObj::GetUid() {
    MutexLock l(m_lock);
    return m_uid;
}
void DataObj::SetUid(int uid) {
    MutexLock l(m_lock);
    m_uid = uid;
}
int DataObj::GetPriorityBankId() {
    MutexLock l(m_lock);
    return m_bankId;
}
void DataObj::SetPriorityBankId(int bank) {
    MutexLock l(m_lock);
    m_bankId = bank;
}
TrackParams DataObj::GetTrackParams() {
    MutexLock l(m_lock);
    return m_params;
}

void DataObj::RegisterEmitter(int64_t id) {
    MutexLock l(m_lock);
    m_emitters.push_back(id);
}

// Only the first matching id is removed, so an id registered twice needs two calls; an unknown id
// is ignored.
void DataObj::UnregisterEmitter(int64_t id) {
    MutexLock l(m_lock);
    auto it = std::find(m_emitters.begin(), m_emitters.end(), id);
    if (it != m_emitters.end()) m_emitters.erase(it);
}

bool DataObj::HasEmitters() {
    MutexLock l(m_lock);
    return !m_emitters.empty();
}
int64_t DataObj::LastEmitter() {
    MutexLock l(m_lock);
    return m_emitters.empty() ? -1 : m_emitters.back();
}

// True when no emitter and no reference remain, after NeedToDie, or once the load has failed (-1).
bool DataObj::ShouldDie() {
    bool die;
    {
        MutexLock l(m_lock);
        die = (m_emitters.empty() && m_refCount == 0) || m_mustDie;
    }
    return die || GetState() == -1;
}

void DataObj::NeedToDie() {
    {
        MutexLock l(m_lock);
        m_mustDie = true;
    }
    // State 4 makes IsReady false and keeps Update from loading, because Update loads only in
    // state 3.
    SetState(4);
}

void DataObj::Update() {
    // A ready object returns without taking m_lock. The state is read again under m_lock, and a
    // load sets the new state before releasing it, so a later call never loads a second time.
    if (GetState() == 0) return;
    MutexLock l(m_lock);
    if (GetState() != 3) return;
    bool ok = true;
    switch (m_loadingMode) {
    case 0: ok = LoadStream(); break;
    case 1: ok = LoadMemory(); break;
    case 2: ok = LoadRaw(); break;
    // An unknown loading mode loads nothing and still marks the object ready.
    default: break;
    }
    SetState(ok ? 0 : -1);
}

// The three loads run with the object lock held.
bool DataObj::LoadStream() {
    // Only probes the track parameters through a temporary pair of cursors and keeps the original
    // stream; success needs a cursor and at least one channel.
    if (!m_stream || !m_decoder) return false;
    StreamCursorInterface* sc = m_stream->CreateNewCursor();
    DecoderCursorInterface* dc = sc ? m_decoder->CreateNewCursor(sc) : nullptr;
    if (dc) m_params = dc->GetTrackParams();
    // The decoder cursor is destroyed before the stream cursor it was created from.
    if (dc) m_decoder->DestroyCursor(dc);
    if (sc) m_stream->DestroyCursor(sc);
    return dc && m_params.channels > 0;
}

// Reads the whole stream into one allocation and replaces the stream with a memory stream over it,
// so later cursors read from memory.
bool DataObj::LoadMemory() {
    if (!m_stream || !m_decoder) return false;
    const int size = m_stream->Size();
    if (size <= 0) return false;
    auto* buffer = static_cast<unsigned char*>(KezAlloc(unsigned(size)));
    if (!buffer) return false;
    StreamCursorInterface* sc = m_stream->CreateNewCursor();
    const int got = sc ? sc->Read(buffer, size) : 0;
    if (sc) m_stream->DestroyCursor(sc);
    // On any failure before the memory stream exists, the buffer is freed here and the original
    // stream is kept.
    if (got != size) {
        KezFree(buffer);
        return false;
    }
    StreamMemoryBufferParams params{buffer, size, false, true};
    StreamInterface* memory = StreamMemoryBufferFactory(&params);
    if (!memory) {
        KezFree(buffer);
        return false;
    }
    // The buffer is not freed on this path; it stays with the memory stream that replaces the
    // deleted original.
    KezDelete(m_stream);
    m_stream = memory;
    sc = m_stream->CreateNewCursor();
    DecoderCursorInterface* dc = sc ? m_decoder->CreateNewCursor(sc) : nullptr;
    if (dc) m_params = dc->GetTrackParams();
    if (dc) m_decoder->DestroyCursor(dc);
    if (sc) m_stream->DestroyCursor(sc);
    return true;
}

// Decodes the whole track once, then replaces both the stream and the decoder with a memory stream
// of decoded bytes and a raw decoder.
bool DataObj::LoadRaw() {
    if (!m_stream || !m_decoder) return false;
    StreamCursorInterface* sc = m_stream->CreateNewCursor();
    DecoderCursorInterface* dc = sc ? m_decoder->CreateNewCursor(sc) : nullptr;
    auto cleanup = [&] {
        if (dc) m_decoder->DestroyCursor(dc);
        if (sc) m_stream->DestroyCursor(sc);
    };
    if (!dc) {
        cleanup();
        return false;
    }
    const TrackParams p = dc->GetTrackParams();
    // Example: 16 bits, 44100 samples and 2 channels need 2 * 44100 * 2 = 176400 bytes. The
    // product is formed in long long and must fit an int, because Decode and the memory stream
    // take int sizes.
    const long long size = (long long)(p.bitsPerSample / 8) * p.numSamples * p.channels;
    if (size <= 0 || size > 0x7FFFFFFF) {
        cleanup();
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(KezAlloc(unsigned(size)));
    if (!buffer) {
        cleanup();
        return false;
    }
    const int n = dc->Decode(buffer, int(size));
    cleanup();
    if (n <= 0) {
        KezFree(buffer);
        return false;
    }
    // The memory stream gets n, the number of bytes Decode produced, which may be fewer than were
    // allocated.
    StreamMemoryBufferParams params{buffer, n, false, true};
    StreamInterface* memory = StreamMemoryBufferFactory(&params);
    DecoderInterface* raw = DecoderRawFactory(const_cast<TrackParams*>(&p));
    // If the memory stream was created, deleting it disposes of the buffer too; the buffer is
    // freed directly only when no memory stream exists.
    if (!memory || !raw) {
        if (memory) KezDelete(memory);
        else KezFree(buffer);
        KezDelete(raw);
        return false;
    }
    KezDelete(m_stream);
    KezDelete(m_decoder);
    m_stream = memory;
    m_decoder = raw;
    // p is a copy taken before cleanup, so it is still valid after the decoder cursor is gone.
    m_params = p;
    return true;
}

// m_stream and m_decoder are read without a lock; the other values come through the getters that
// lock.
void DataObj::GetDebugInfo(DebugChunk_dataSource& out) {
    out.id = m_id;
    out.streamType = m_stream ? m_stream->GetType() : -1;
    out.decoderType = m_decoder ? m_decoder->GetType() : -1;
    out.bankId = GetPriorityBankId();
    const TrackParams p = GetTrackParams();
    out.sampleRate = p.sampleRate;
    out.channels = p.channels;
    out.bits = p.bitsPerSample;
    out.duration = GetDuration();
    out.group = GetGroup();
    out.refCount = GetRefCount();
}

}  // namespace kez
