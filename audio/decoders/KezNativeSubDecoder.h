#pragma once
// The music logic of one native cursor: up to three segment slots sound at once (current, old
// that fades out or plays its tail, dying that is cut within one pass), switched at cue points
// by the transition rules of the music states; each slot has a linear gain ramp (2^30 = full
// scale) and the slots are mixed into 16-bit output with clamping. The variants (PCM, IMA and
// MS ADPCM) read one slot's data; a dry run advances everything without output, and the whole
// state can be saved and restored (the cursor's rewinds).
// Positions, delays and fade lengths count sample frames of the format.

#include <cstdint>
#include <memory>

#include "audio/decoders/NativeMusic.h"
#include "audio/decoders/NativePlaylists.h"

namespace kez {

struct SegmentState {
    int32_t segment = -1;
    int32_t life = 0;  // 1 current, 2 old, 3 dying, 0 stopped
    int32_t bytePosition = 0;
    int32_t samplePosition = 0;
    int32_t loopStart = 0;
    int32_t endSample = 0;  // last frame of the pass
    int32_t loopCount = 1;  // negative: never runs out
    int32_t loopsLeft = 1;
    int32_t playPostExit = 0;
    int32_t playState = 2;  // 0 cut, 1 finished, 2 idle, 3 playing, 4 ending
    int32_t fadeDelay = 0;
    int32_t fadeLength = 0;
    int32_t fadeRemaining = 0;
    int32_t fadeStep = 0;
    int32_t gain = 0;             // 0 while no ramp: full level
    int32_t decodingBuffer = -1;  // ADPCM buffer, -1 none
    bool resync = false;          // the buffer must be rebuilt at the position before reading
};

// Where a sub-decoder stands in its music: what the cursor's snapshots save and restore, beside
// the playlists; no decoded audio.
struct NativeSubDecoderProgress {
    int32_t olderState = -1, lastState = -1, requestedState = -1;
    int32_t olderPlaylist = -1, lastPlaylist = -1, targetPlaylist = -1;
    bool resetPending = true;
    PlaylistElement olderElement, lastElement, nextElement;
    int32_t lastRuleIndex = -1, requestedRuleIndex = -1;
    int32_t activeSegments = 0;
    SegmentState dying, old, current;
    int32_t switchPosition = -1;
    int32_t startOffset = 0;
    bool hasData = true;
    int32_t bufferInUse[3] = {};  // ADPCM only
};

// A saved sub-decoder state (the cursor's snapshots).
struct NativeSubDecoderState : NativeSubDecoderProgress {
    explicit NativeSubDecoderState(const NativePlaylistsManager& playlists) : playlists(playlists) {}
    NativePlaylistsManager playlists;
};
using NativeSubDecoderPCMState = NativeSubDecoderState;
using NativeSubDecoderIMAADPCMState = NativeSubDecoderState;
using NativeSubDecoderMSADPCMState = NativeSubDecoderState;

class KezNativeSubDecoder : protected NativeSubDecoderProgress {
public:
    KezNativeSubDecoder(StreamCursorInterface* streamCursor, const NativeMusicData* data,
                        NativePlaylistsManager* playlists);
    virtual ~KezNativeSubDecoder() = default;
    KezNativeSubDecoder(const KezNativeSubDecoder&) = delete;
    KezNativeSubDecoder& operator=(const KezNativeSubDecoder&) = delete;

    virtual bool HasData() { return hasData; }
    virtual int Seek(unsigned int) { return 0; }  // interactive music has no position
    virtual void Reset();

    void SetState(int state);  // a music-state request
    int Decode(void* buffer, int bytes);
    int EmulateDecode(int bytes);  // Decode's bookkeeping without output; the bytes it would give
    virtual void GetState(NativeSubDecoderState* record);
    virtual void SetState(NativeSubDecoderState* record);

    bool IsUsable() const { return formatTag != 0; }  // false when construction failed
    int Channels() const { return channels; }
    int SampleRate() const { return int(sampleRate); }
    const SegmentState& Slot(int life) const { return life == 1 ? current : life == 2 ? old : dying; }
    int ActiveSegments() const { return activeSegments; }

    static void Clean();  // frees the mixing accumulator shared by every instance

protected:
    // Reading one slot: `bytes` of output into `buffer` (null: a dry run), bytes produced.
    // withOffset: the current slot's pass, with its silence before a switch point.
    virtual int ReadSlot(void* buffer, int bytes, SegmentState* slot, bool withOffset) = 0;
    virtual int GetBytePositionFromSampleOffset(unsigned int frame) = 0;
    virtual int Seek(int frame, SegmentState* slot, bool dryRun) = 0;
    virtual bool UsesBuffers() const { return false; }
    virtual void ResetBuffers() {}     // every buffer empty
    virtual void ResetBuffers(int) {}  // one buffer empty, given back to the pool

    // The end of a slot's pass (its position passed endSample): loops, the switch, the finish.
    // False when the slot reads no more in this pass.
    bool PassEnded(SegmentState* slot, bool isCurrent, bool dryRun);
    const std::vector<int32_t>& Cues(int segment) const { return data->cueLists[size_t(segment)]; }
    const AudioSegment& Segment(int segment) const { return data->segments[size_t(segment)]; }
    bool SeekStreamTo(int64_t offset);  // the stream at that file offset (sought only when elsewhere)
    void AssignBuffers();               // ADPCM: one buffer for every sounding slot, none shared

    StreamCursorInterface* streamCursor;
    const NativeMusicData* data;
    int16_t formatTag = 0;
    int16_t channels = 0;
    uint32_t sampleRate = 0;
    int16_t blockAlign = 0;
    int16_t bitsPerSample = 16;
    uint32_t audioDataOffset = 0;
    NativePlaylistsManager* playlists;

private:
    void InterpretTransitionRule(int ruleIndex);
    void UpdateSegmentsStates();
    int GetNextDyingSegmentLifeState() const;
    void ApplyTransitionRule(const TransitionRule& rule);
    bool IsExtraSegmentNeeded(const TransitionRule* rule) const;
    void UpdateOldSegmentState(const TransitionRule* rule);
    void UpdateDyingSegmentState(const TransitionRule* rule);
    void UpdateCurrentSegmentState(const TransitionRule* rule, bool extra);
    void SwapOldAndCurrentSegments();
    void StopSegment(SegmentState* slot);
    int MixMultipleSegments(void* buffer, int bytes, bool dryRun);
    void MixSegmentInBuffer(const int16_t* samples, int bytes, SegmentState* slot);
    int Frames(float seconds) const;  // (int)(rate x seconds), kept within ±2^30

    static int32_t* s_pMixingBuffer;
    static int s_nbMixingBufferBytes;
};

}  // namespace kez
