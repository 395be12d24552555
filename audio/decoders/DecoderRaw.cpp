/*
 * Makes raw cursors: the factory's params, when given, are copied into m_params, and each cursor
 * is built with those parameters.
 */
#include "audio/decoders/DecoderRaw.h"

#include "audio/KezMemory.h"
#include "audio/decoders/DecoderRawCursor.h"

namespace kez {

DecoderRaw::DecoderRaw(const TrackParams* params) {
    // A null params leaves m_params default-constructed.
    if (params) m_params = *params;
}

DecoderCursorInterface* DecoderRaw::CreateNewCursor(StreamCursorInterface* streamCursor) {
    return KezNew<DecoderRawCursor>(this, streamCursor, m_params);
}

void DecoderRaw::DestroyCursor(DecoderCursorInterface* cursor) { KezDelete(cursor); }

DecoderInterface* DecoderRawFactory(void* params) {
    return KezNew<DecoderRaw>(static_cast<const TrackParams*>(params));
}

}  // namespace kez
