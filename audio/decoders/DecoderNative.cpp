/*
 * Decodes interactive music, where named states switch what plays while it plays. The decoder
 * parses the file once into music data its cursors share, and tries again with each new cursor
 * until a parse succeeds. Each cursor builds a playlist manager and a sub-decoder for the format
 * tag. While decoding, it keeps two snapshots of the sub-decoder's state a bounded distance apart,
 * so recently decoded bytes can be rewound. State requests may come in under the lock at any time.
 * Decode takes at most one of them per call, oldest first.
 */
#include "audio/decoders/DecoderNative.h"

#include <climits>

#include "audio/KezMemory.h"
#include "audio/decoders/DecoderLog.h"
#include "audio/decoders/KezNativeSubDecoderADPCM.h"
#include "audio/decoders/KezNativeSubDecoderPCM.h"

namespace kez {

DecoderNative::DecoderNative() = default;
DecoderNative::~DecoderNative() = default;

DecoderCursorInterface* DecoderNative::CreateNewCursor(StreamCursorInterface* streamCursor) {
    return KezNew<DecoderNativeCursor>(this, streamCursor);
}

void DecoderNative::DestroyCursor(DecoderCursorInterface* cursor) { KezDelete(cursor); }

bool DecoderNative::Parse(StreamCursorInterface* streamCursor) {
    if (!needsParse) return true;
    // The music is parsed into a fresh object and only replaces the shared one on success. A
    // failed retry leaves earlier data and needsParse as they were.
    auto fresh = std::make_unique<NativeMusicData>();
    std::string reason;
    if (!ParseNativeMusic(streamCursor, *fresh, reason)) {
        parseError = reason;
        DecoderLog("kzn: %s", reason.c_str());
        return false;  // the next cursor tries again
    }
    music = std::move(fresh);
    parseError.clear();
    needsParse = false;
    return true;
}

DecoderInterface* DecoderNativeFactory(void*) { return KezNew<DecoderNative>(); }

DecoderNativeCursor::DecoderNativeCursor(DecoderNative* decoder, StreamCursorInterface* streamCursor)
    : DecoderCursorInterface(decoder, streamCursor), native(decoder) {
    if (!ParseFile()) return;
    music = native->Music();
    playlists = std::make_unique<NativePlaylistsManager>(music->playlists);
    // An early return leaves no sub-decoder, so Decode gives 0 and HasData is false.
    if (!playlists->IsValid()) return;
    switch (music->chunks.format.formatTag) {
    case 1: subDecoder = std::make_unique<KezNativeSubDecoderPCM>(streamCursor, music, playlists.get()); break;
    case 0x11: subDecoder = std::make_unique<KezNativeSubDecoderIMAADPCM>(streamCursor, music, playlists.get()); break;
    case 2:
        subDecoder = std::make_unique<KezNativeSubDecoderMSADPCM>(streamCursor, music, playlists.get(),
                                                                  music->extendedFormat.get());
        break;
    default: DecoderLog("kzn: format tag %d is not played", music->chunks.format.formatTag); return;
    }
    if (!subDecoder->IsUsable()) {
        subDecoder.reset();
        return;
    }
    olderSnapshot = std::make_unique<NativeSubDecoderState>(*playlists);
    newerSnapshot = std::make_unique<NativeSubDecoderState>(*playlists);
    // Here the sub-decoder exists, but the channel count is still 0. Decode checks that count and
    // so still produces nothing.
    if (!olderSnapshot->playlists.IsValid() || !newerSnapshot->playlists.IsValid()) return;
    m_trackParams.channels = subDecoder->Channels();
    m_trackParams.sampleRate = subDecoder->SampleRate();
    m_trackParams.bitsPerSample = 16;
    // Length 0 tells callers the music has no end to measure.
    m_trackParams.numSamples = 0;  // interactive music has no length
    // This is two seconds of 16-bit output in bytes, channels × rate × 2. Example: 2 channels at
    // 44100 Hz give 176400 bytes between snapshots.
    snapshotInterval = int32_t(float(subDecoder->Channels() * subDecoder->SampleRate()) * 1000 / 500.0f);
}

DecoderNativeCursor::~DecoderNativeCursor() = default;

bool DecoderNativeCursor::ParseFile() { return native && m_streamCursor && native->Parse(m_streamCursor); }

void DecoderNativeCursor::SetInteractiveMusicState(const char* name) {
    if (!music || !name) return;
    MutexLock l(lock);
    const auto it = music->stateNames.find(name);
    // Unknown names are dropped silently. Requests are added at the front and taken from the back,
    // so they run in the order they came.
    if (it != music->stateNames.end()) pendingStates.push_front(it->second);
}

int DecoderNativeCursor::GetStateIndex() {
    MutexLock l(lock);
    if (pendingStates.empty()) return -1;
    const int s = pendingStates.back();
    pendingStates.pop_back();
    return s;
}

int DecoderNativeCursor::Decode(void* buffer, int bytes) {
    if (!subDecoder || m_trackParams.channels == 0 || !buffer || bytes <= 0) return 0;
    // The second call takes the first real snapshot. After that, a new one is taken whenever this
    // call would carry the newer snapshot past the interval. The older snapshot then lies
    // bytesSinceNewer bytes back.
    if (decodeCalls == 1 || int64_t(bytesSinceNewer) + bytes > snapshotInterval) {
        std::swap(olderSnapshot, newerSnapshot);
        subDecoder->GetState(newerSnapshot.get());
        bytesSinceOlder = bytesSinceNewer;
        bytesSinceNewer = 0;
    }
    const int request = GetStateIndex();
    if (request >= 0) {
        subDecoder->SetState(request);
        bytesSinceStateChange = 0;
    } else if (decodeCalls == 0) {
        subDecoder->SetState(0);
    }
    const int n = subDecoder->Decode(buffer, bytes);
    // Bytes from the first call come before any snapshot is taken, so they are not counted.
    if (decodeCalls != 0) {
        // The counters stop at INT32_MAX instead of wrapping.
        auto add = [n](int32_t& v) { v = int32_t(std::min<int64_t>(int64_t(v) + n, INT32_MAX)); };
        add(bytesSinceOlder);
        add(bytesSinceNewer);
        add(bytesSinceStateChange);
    }
    if (decodeCalls < INT32_MAX) ++decodeCalls;
    return n;
}

bool DecoderNativeCursor::HasData() { return subDecoder && subDecoder->HasData(); }

void DecoderNativeCursor::Reset() {
    if (!subDecoder) return;
    subDecoder->Reset();
    // With decodeCalls at 0 again, the next Decode acts as the first call: it starts state 0,
    // unless a request arrives after this clear, and restarts the snapshots.
    decodeCalls = bytesSinceOlder = bytesSinceNewer = bytesSinceStateChange = 0;
    MutexLock l(lock);
    pendingStates.clear();
}

int DecoderNativeCursor::GetRewindLimit() {
    // A state change after the newer snapshot means neither snapshot can restore the current
    // state, so nothing may be rewound. Example: older 5000, newer 1000, change 3000 gives a limit
    // of 1000.
    if (bytesSinceNewer > bytesSinceStateChange) return 0;
    if (bytesSinceStateChange < bytesSinceOlder) return bytesSinceNewer;
    return bytesSinceOlder;
}

void DecoderNativeCursor::Rewind(int bytes) {
    if (!subDecoder || bytes < 0) return;
    int forward;
    // The newest snapshot that lies far enough back is restored, and decoding is replayed up to
    // the target. Example: 1000 bytes since newer and a 400-byte rewind replays 600. A rewind
    // beyond the older snapshot is ignored.
    if (bytes <= bytesSinceNewer) {
        subDecoder->SetState(newerSnapshot.get());
        forward = bytesSinceNewer - bytes;
    } else if (bytes <= bytesSinceOlder) {
        subDecoder->SetState(olderSnapshot.get());
        forward = bytesSinceOlder - bytes;
    } else {
        return;
    }
    if (forward > 0) subDecoder->EmulateDecode(forward);
}

int DecoderNativeCursor::Seek(unsigned int frame) { return subDecoder ? subDecoder->Seek(frame) : -1; }

}  // namespace kez
