#pragma once
// Native music in 16-bit PCM (format tag 1): a frame is blockAlign = 2 x channels bytes, copied
// from the segment's data as it stands.

#include "audio/decoders/KezNativeSubDecoder.h"

namespace kez {

class KezNativeSubDecoderPCM : public KezNativeSubDecoder {
public:
    using KezNativeSubDecoder::KezNativeSubDecoder;
    using KezNativeSubDecoder::Seek;

protected:
    int ReadSlot(void* buffer, int bytes, SegmentState* slot, bool withOffset) override;
    int GetBytePositionFromSampleOffset(unsigned int frame) override;
    int Seek(int frame, SegmentState* slot, bool dryRun) override;  // 0, or -1 beyond the segment
};

}  // namespace kez
