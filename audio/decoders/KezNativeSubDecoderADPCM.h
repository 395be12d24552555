#pragma once
// Native music in IMA ADPCM (format tag 0x11, at most 8 channels) and MS ADPCM (tag 2, 1 or 2
// channels): a segment's data are blocks of blockAlign bytes, the last one possibly shorter,
// decoded as the WAVE sub-decoders decode them. Each sounding slot owns one of three decoding
// buffers holding its current block; a slot marked for resync rebuilds its block from the data
// (after a restore or a dry run, which never decodes).

#include <vector>

#include "audio/decoders/AdpcmDecoder.h"
#include "audio/decoders/KezMSWavSubDecoderMSADPCM.h"
#include "audio/decoders/KezNativeSubDecoder.h"

namespace kez {

class KezNativeBlockSubDecoder : public KezNativeSubDecoder {
public:
    KezNativeBlockSubDecoder(StreamCursorInterface* stream, const NativeMusicData* music, NativePlaylistsManager* lists,
                             int samplesPerBlock);
    using KezNativeSubDecoder::Seek;

    int GetDecodingBuffer();  // a free buffer, now in use; -1 when all three are
    void ReleaseDecodingBuffer(int i);
    int SamplesPerBlock() const { return samplesPerBlock; }

protected:
    int ReadSlot(void* buffer, int bytes, SegmentState* slot, bool withOffset) override;
    int GetBytePositionFromSampleOffset(unsigned int frame) override;
    int Seek(int frame, SegmentState* slot, bool dryRun) override;
    bool UsesBuffers() const override { return true; }
    void ResetBuffers() override;
    void ResetBuffers(int i) override;

    // The slot's next block into `out`: frames, cut at the segment's end; 0 ends the slot.
    virtual int DecodeBlock(int16_t* out, SegmentState* slot) = 0;
    virtual int FramesOfBlock(int bytes) const = 0;  // frames a block of that many bytes gives
    int EmulateDecodeBlock(SegmentState* slot);
    int ReadBlock(SegmentState* slot);  // the slot's next raw block into blockBuffer; bytes read
    int CutToSegment(int frames, const SegmentState* slot) const;
    void SetDecodingBufferToSegmentPosition(SegmentState* slot, bool dryRun);

    int samplesPerBlock = 0;
    std::vector<int16_t> decodingBuffers[3];
    int32_t decodedFrames[3] = {};
    int32_t readOffset[3] = {};
    std::vector<unsigned char> blockBuffer;
};

class KezNativeSubDecoderIMAADPCM : public KezNativeBlockSubDecoder {
public:
    KezNativeSubDecoderIMAADPCM(StreamCursorInterface* stream, const NativeMusicData* music,
                                NativePlaylistsManager* lists);

protected:
    int DecodeBlock(int16_t* out, SegmentState* slot) override;
    int FramesOfBlock(int bytes) const override;

private:
    AdpcmState states[8];
};

class KezNativeSubDecoderMSADPCM : public KezNativeBlockSubDecoder {
public:
    KezNativeSubDecoderMSADPCM(StreamCursorInterface* stream, const NativeMusicData* music,
                               NativePlaylistsManager* lists, const FmtExtendedInfos* extendedFormat);

protected:
    int DecodeBlock(int16_t* out, SegmentState* slot) override;
    int FramesOfBlock(int bytes) const override;

private:
    const FmtExtendedInfos* extendedFormat;
};

}  // namespace kez
