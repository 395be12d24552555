/*
 * Keeps the WAVE chunk record that all of this decoder's cursors share, and frees that record's
 * data-chunk list when the decoder goes. Cursors are made and destroyed with KezNew and KezDelete.
 */
#include "audio/decoders/DecoderMSWav.h"

#include "audio/KezMemory.h"
#include "audio/decoders/DecoderMSWavCursor.h"

namespace kez {

DecoderMSWav::~DecoderMSWav() {
    if (m_chunk.dataList) {
        // The list's nodes are dropped before the head is deleted. After that the record no longer
        // points at freed memory.
        m_chunk.dataList->DropNodes();
        KezDelete(m_chunk.dataList);
        m_chunk.dataList = nullptr;
    }
}

DecoderCursorInterface* DecoderMSWav::CreateNewCursor(StreamCursorInterface* streamCursor) {
    return KezNew<DecoderMSWavCursor>(this, streamCursor);
}

void DecoderMSWav::DestroyCursor(DecoderCursorInterface* cursor) { KezDelete(cursor); }

DecoderInterface* DecoderMSWavFactory(void*) { return KezNew<DecoderMSWav>(); }

}  // namespace kez
