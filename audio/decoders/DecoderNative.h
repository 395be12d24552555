#pragma once
// Decoder type 4: the native interactive-music container (NativeMusic.h). The first cursor
// parses the file; later cursors share the records. Each cursor plays on its own copy of the
// playlists, takes music-state requests from any thread, and keeps two saved states about a
// second of output apart so that audio decoded but not yet heard can be taken back and decoded
// again after a state change (GetRewindLimit, Rewind).

#include <deque>
#include <memory>
#include <string>

#include "audio/Mutex.h"
#include "audio/decoders/DecoderCursorInterface.h"
#include "audio/decoders/DecoderInterface.h"
#include "audio/decoders/KezNativeSubDecoder.h"
#include "audio/decoders/NativeMusic.h"

namespace kez {

class DecoderNative : public DecoderInterface {
public:
    DecoderNative();
    ~DecoderNative() override;

    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* streamCursor) override;
    void DestroyCursor(DecoderCursorInterface* cursor) override;
    int GetType() override { return 4; }
    void* GetParam() override { return nullptr; }

    bool NeedsParse() const { return needsParse; }
    // Parses through the stream cursor unless already parsed; false with the reason kept.
    bool Parse(StreamCursorInterface* streamCursor);
    const NativeMusicData* Music() const { return music.get(); }
    const std::string& ParseError() const { return parseError; }  // "" after a good parse

private:
    std::unique_ptr<NativeMusicData> music;
    bool needsParse = true;
    std::string parseError;
};

class DecoderNativeCursor : public DecoderCursorInterface {
public:
    DecoderNativeCursor(DecoderNative* decoder, StreamCursorInterface* streamCursor);
    ~DecoderNativeCursor() override;

    int Decode(void* buffer, int bytes) override;
    bool HasData() override;
    void Reset() override;
    int GetRewindLimit() override;
    void Rewind(int bytes) override;
    int Seek(unsigned int frame) override;  // 0: interactive music has no position
    void SetLoop(bool) override {}          // playlists decide what repeats

    void SetInteractiveMusicState(const char* name);  // any thread; an unknown name is ignored
    int GetStateIndex();                              // the oldest request, taken out; -1 when none

    KezNativeSubDecoder* SubDecoder() { return subDecoder.get(); }
    int SnapshotInterval() const { return snapshotInterval; }

private:
    bool ParseFile();

    DecoderNative* native;
    const NativeMusicData* music = nullptr;
    std::unique_ptr<NativePlaylistsManager> playlists;
    std::deque<int> pendingStates;  // newest at the front
    std::unique_ptr<KezNativeSubDecoder> subDecoder;
    int32_t decodeCalls = 0;
    std::unique_ptr<NativeSubDecoderState> olderSnapshot, newerSnapshot;
    int32_t bytesSinceOlder = 0, bytesSinceNewer = 0;
    int32_t snapshotInterval = 0;
    int32_t bytesSinceStateChange = 0;
    Mutex lock;  // guards pendingStates
};

DecoderInterface* DecoderNativeFactory(void* params);  // params are ignored

}  // namespace kez
