/*
 * Plays tracker modules through libmodplug, and checks Impulse Tracker modules for out-of-range
 * values without playing them. The decoder holds optional output parameters and, when the stream
 * cannot lend its memory, one copy of the module bytes that its cursors load from. Each cursor
 * briefly installs its own settings in the library's process-wide settings, loads its module, and
 * puts the previous settings back. Seeking and loop changes work around the library fixing the
 * loop count at load time, and around the library losing track of the song's end after a seek.
 */
#include "audio/decoders/DecoderMod.h"

#include <libmodplug/modplug.h>

#include <cstdint>
#include <cstring>

#include "audio/KezEndian.h"
#include "audio/KezMemory.h"
#include "audio/StreamInterface.h"
#include "audio/decoders/DecoderLog.h"

namespace kez {

// This is shared by every decoder, so the library's default settings are written only by the first
// decoder made in the process.
bool DecoderMod::m_isFirst = true;

DecoderMod::DecoderMod(const DecoderModParams* params) {
    if (m_isFirst) {
        ModPlug_Settings settings;
        ModPlug_GetSettings(&settings);
        settings.mChannels = 2;
        settings.mBits = 16;
        settings.mFrequency = 32000;
        settings.mResamplingMode = MODPLUG_RESAMPLE_LINEAR;
        ModPlug_SetSettings(&settings);
        m_isFirst = false;
    }
    if (params) {
        // Without a parameter record the defaults declared in the header are kept, and HasParams
        // stays false so cursors use the library's current settings instead.
        m_params = *params;
        m_hasParams = true;
    }
}

DecoderMod::~DecoderMod() { KezFree(m_data); }

void DecoderMod::PushData(unsigned char* data) {
    // Pushing the buffer already held keeps it rather than freeing memory that is still in use.
    if (m_data && m_data != data) KezFree(m_data);
    m_data = data;
}

DecoderCursorInterface* DecoderMod::CreateNewCursor(StreamCursorInterface* streamCursor) {
    return KezNew<DecoderModCursor>(this, streamCursor);
}

void DecoderMod::DestroyCursor(DecoderCursorInterface* cursor) { KezDelete(cursor); }

DecoderInterface* DecoderModFactory(void* params) {
    return KezNew<DecoderMod>(static_cast<const DecoderModParams*>(params));
}

DecoderModCursor::DecoderModCursor(DecoderMod* decoder, StreamCursorInterface* streamCursor)
    : DecoderCursorInterface(decoder, streamCursor) {
    Init();
}

DecoderModCursor::~DecoderModCursor() {
    if (m_module) Shutdown();
}

void DecoderModCursor::Init() {
    m_position = 0;
    m_stopAt = 0;
    auto* decoder = static_cast<DecoderMod*>(m_decoder);
    // The settings are process-wide, so they are saved here and restored after the load. Each
    // cursor's choices apply only to its own module.
    ModPlug_Settings saved;
    ModPlug_GetSettings(&saved);
    const bool install = decoder->HasParams();
    ModPlug_Settings settings = saved;
    if (install) {
        settings.mChannels = decoder->Params().channels;
        settings.mBits = decoder->Params().bitsPerSample;
        settings.mFrequency = decoder->Params().sampleRate;
        settings.mResamplingMode = decoder->Params().resamplingMode;
    }
    // A looping song loops inside the library: stopping at the end and seeking back to the start
    // lets the last notes die and starts the first ones late, a gap the ear catches.
    settings.mLoopCount = m_loop ? -1 : 0;
    ModPlug_SetSettings(&settings);

    StreamCursorInterface* cursor = m_streamCursor;
    // The size comes from the whole stream, and the reads below take it from the cursor's current
    // position. SetLoop rewinds the cursor before reloading for that reason.
    const int size = cursor && cursor->GetStream() ? cursor->GetStream()->Size() : 0;
    unsigned char* bytes = nullptr;
    if (size > 0) {
        // Three sources are tried in order: memory lent by the stream, the decoder's copy from an
        // earlier cursor, and a fresh read whose buffer the decoder then owns.
        if (cursor->AllowBufferReference()) {
            if (cursor->ReadRef(bytes, size) != size) bytes = nullptr;
        } else if (decoder->GetData()) {
            bytes = decoder->GetData();
        } else if (auto* buffer = static_cast<unsigned char*>(KezAlloc(unsigned(size)))) {
            if (cursor->Read(buffer, size) == size) {
                decoder->PushData(buffer);
                bytes = buffer;
            } else {
                KezFree(buffer);
            }
        }
    }
    if (bytes) {
        // Quiets the library's shared filters first, so sound left over from another song does not
        // click at the start of this one.
        ResetModPlugMixer();
        m_module = ModPlug_Load(bytes, size);
    }
    ModPlug_SetSettings(&saved);

    if (!m_module) {
        DecoderLog("mod: not a module libmodplug can load");
        // Zeroed track parameters let callers tell that the load failed. FrameBytes then falls
        // back to 1 byte.
        m_trackParams = TrackParams{};
        return;
    }
    ModPlug_SetMasterVolume(m_module, 256);
    m_hasData = true;
    if (install) {
        m_trackParams.channels = decoder->Params().channels;
        m_trackParams.bitsPerSample = decoder->Params().bitsPerSample;
        m_trackParams.sampleRate = decoder->Params().sampleRate;
    } else {
        m_trackParams.channels = saved.mChannels;
        m_trackParams.bitsPerSample = saved.mBits;
        m_trackParams.sampleRate = saved.mFrequency;
    }
    // The library gives the length in milliseconds, which is turned into frames at the output
    // rate. Example: 90000 ms at 32000 Hz is 2,880,000 frames, clamped to the int32 range.
    const int64_t frames = int64_t(ModPlug_GetLength(m_module)) * m_trackParams.sampleRate / 1000;
    m_trackParams.numSamples = int32_t(frames < 0 ? 0 : frames > INT32_MAX ? INT32_MAX : frames);
}

void DecoderModCursor::Shutdown() {
    if (m_module) ModPlug_Unload(m_module);
    m_module = nullptr;
    m_hasData = false;
}

int DecoderModCursor::Decode(void* buffer, int bytes) {
    if (!m_module || !buffer || bytes <= 0) return 0;
    if (m_stopAt && !m_loop) {
        const unsigned left = m_stopAt > m_position ? m_stopAt - m_position : 0;
        if (!left) {
            m_hasData = false;
            return 0;
        }
        // The request is trimmed to the frames before m_stopAt. Example: stop 1000, position 990,
        // 4-byte frames, 400 bytes asked: 100 frames is more than the 10 left, so 40 bytes are
        // read.
        if (unsigned(bytes) / FrameBytes() > left) bytes = int(left * FrameBytes());
    }
    int n = ModPlug_Read(m_module, buffer, bytes);
    if (n > 0) {
        m_position += unsigned(n) / FrameBytes();
        return n;
    }
    // The library loops the song itself when looping is on. This restart only handles a read that
    // still comes back empty, and a second failure ends the data.
    if (m_loop) {
        Seek(0);
        n = ModPlug_Read(m_module, buffer, bytes);
        if (n <= 0) m_hasData = false;
        if (n > 0) m_position += unsigned(n) / FrameBytes();
        return n > 0 ? n : 0;
    }
    m_hasData = false;
    return 0;
}

bool DecoderModCursor::HasData() { return m_module && m_hasData; }

int DecoderModCursor::Seek(unsigned int frame) {
    if (!m_module || m_trackParams.sampleRate <= 0) return -1;
    // Example: frame 48000 at 32000 Hz gives 1500 ms. The library seeks by time, so the position
    // is only as exact as its millisecond steps.
    const int64_t ms = int64_t(frame) * 1000 / m_trackParams.sampleRate;
    ModPlug_Seek(m_module, int(ms > INT32_MAX ? INT32_MAX : ms));
    m_position = frame;
    // After a seek into the song the library no longer finds its end: the length does.
    m_stopAt = frame ? unsigned(m_trackParams.numSamples) : 0;
    m_hasData = true;
    return 0;
}

// The library takes its loop count at load time: a change reloads the song where it stands.
void DecoderModCursor::SetLoop(bool loop) {
    if (loop == m_loop) return;
    m_loop = loop;
    if (!m_module) return;
    const unsigned length = unsigned(m_trackParams.numSamples);
    // A looping cursor's position can run past the length, so it is folded back into the song.
    // Example: length 1000 and position 2500 reload at 500.
    const unsigned position = length ? m_position % length : 0;
    Shutdown();
    // Init reads the module from the stream's current position, so the stream is rewound before
    // the reload.
    if (m_streamCursor) m_streamCursor->Seek(0, 0);
    Init();
    // Position 0 needs no seek, and skipping it keeps m_stopAt at 0.
    if (position) Seek(position);
}

unsigned DecoderModCursor::FrameBytes() const {
    // Example: 2 channels of 16 bits give 4 bytes. Zeroed parameters give 1, so the divisions in
    // Decode never divide by zero.
    const int bytes = m_trackParams.channels * m_trackParams.bitsPerSample / 8;
    return bytes > 0 ? unsigned(bytes) : 1u;
}

}  // namespace kez

namespace kez {

namespace {

// One pattern's packed rows: each ends with a zero byte, the cells between name a channel, maybe
// a new mask, and the fields the mask asks for. Null when every value is one the format has.
const char* patternOutOfRange(const unsigned char* at, size_t size) {
    // The pattern header is 8 bytes: a 16-bit packed length, a 16-bit row count and 4 reserved
    // bytes that must be zero.
    if (size < 8) return "a pattern runs past the end";
    const unsigned length = le16(at), rows = le16(at + 2);
    if (rows < 32 || rows > 200) return "a pattern's row count is outside 32-200";
    if (le32(at + 4) != 0) return "a pattern's reserved bytes are not zero";
    // size is at least 8 here, so size - 8 cannot wrap.
    if (length > size - 8) return "a pattern runs past the end";
    const unsigned char* p = at + 8;
    const unsigned char* const end = p + length;
    // A mask is remembered per channel until a cell replaces it. A channel's first cell without a
    // mask byte therefore reads no fields.
    unsigned char masks[64] = {};
    for (unsigned row = 0; row < rows; ++row) {
        for (;;) {
            if (p >= end) return "a pattern holds fewer rows than it declares";
            const unsigned channelByte = *p++;
            if (channelByte == 0) break;
            // Channel bytes above 64 wrap onto the 64 slots through the & 63 rather than being
            // rejected.
            const unsigned channel = (channelByte - 1) & 63;
            if (channelByte & 0x80) {
                if (p >= end) return "a pattern cell runs past its pattern";
                masks[channel] = *p++;
            }
            const unsigned mask = masks[channel];
            // Mask bits 1, 2 and 4 each add one byte and bit 8 adds two, so mask 0x0F needs 5
            // bytes. Higher bits add nothing here.
            const size_t need = (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1) + 2 * ((mask >> 3) & 1);
            if (size_t(end - p) < need) return "a pattern cell runs past its pattern";
            if (mask & 1) {
                const unsigned note = *p++;
                // Notes 0-119 and 246-255 pass. Only the values between are rejected.
                if (note > 119 && note < 246) return "a note is outside the notes of the format";
            }
            if (mask & 2) {
                if (*p++ > 99) return "a cell's sample number is outside 0-99";
            }
            if (mask & 4) {
                if (*p++ > 212) return "a volume column value is outside 0-212";
            }
            if (mask & 8) {
                if (*p > 26) return "an effect command is outside A-Z";
                p += 2;
            }
        }
    }
    // The rows must use the packed length exactly. Bytes left over are reported just like a
    // shortfall.
    return p == end ? nullptr : "a pattern holds more than its rows";
}

}  // namespace

const char* ItModuleOutOfRange(const unsigned char* bytes, size_t size) {
    // The fixed header takes 0xC0 bytes. The order list and three 4-byte offset tables follow it.
    if (!bytes || size < 0xC0 || std::memcmp(bytes, "IMPM", 4) != 0) return "no Impulse Tracker header";
    const size_t orders = le16(bytes + 0x20), instruments = le16(bytes + 0x22), samples = le16(bytes + 0x24),
                 patterns = le16(bytes + 0x26);
    // Example: 10 orders, 2 instruments, 3 samples and 4 patterns end the tables at 0xC0 + 10 + 36
    // = 238.
    const size_t tableEnd = 0xC0 + orders + 4 * (instruments + samples + patterns);
    if (tableEnd > size) return "its order and offset tables run past the end";
    if (bytes[0x30] > 128 || bytes[0x31] > 128 || bytes[0x34] > 128) return "a header volume is outside 0-128";
    for (int c = 0; c < 64; ++c) {
        const unsigned pan = bytes[0x40 + c] & 0x7F;
        // Panning is checked on its low 7 bits and may be 0-64 or exactly 100.
        if ((pan > 64 && pan != 100) || bytes[0x80 + c] > 64) return "a channel's panning or volume is out of range";
    }
    for (size_t i = 0; i < orders; ++i) {
        const unsigned order = bytes[0xC0 + i];
        // Order values of 254 and above are not checked against the pattern count.
        if (order < 254 && order >= patterns) return "an order names a pattern the module does not have";
    }
    const unsigned char* offsets = bytes + 0xC0 + orders;
    for (size_t i = 0; i < instruments; ++i) {
        const uint32_t at = le32(offsets + 4 * i);
        // An instrument offset must point past the tables, leave room for its 4-byte tag and find
        // "IMPI" there.
        if (at < tableEnd || at > size - 4 || std::memcmp(bytes + at, "IMPI", 4) != 0)
            return "an instrument offset is no instrument";
    }
    offsets += 4 * instruments;
    for (size_t i = 0; i < samples; ++i) {
        const uint32_t at = le32(offsets + 4 * i);
        // A sample header is 0x50 bytes, and all of it must lie inside the file before its fields
        // are read.
        if (at < tableEnd || size < 0x50 || at > size - 0x50 || std::memcmp(bytes + at, "IMPS", 4) != 0)
            return "a sample offset is no sample header";
        const unsigned char* s = bytes + at;
        if (s[0x11] > 64 || s[0x13] > 64 || (s[0x2F] & 0x7F) > 64)
            return "a sample's volume or panning is out of range";
        const uint32_t length = le32(s + 0x30), loopBegin = le32(s + 0x34), loopEnd = le32(s + 0x38);
        if (le32(s + 0x3C) > 9999999) return "a sample's C5 speed is outside 0-9999999";
        if (s[0x4C] > 64 || s[0x4D] > 64 || s[0x4F] > 3) return "a sample's vibrato is out of range";
        const unsigned flags = s[0x12];
        if ((flags & 0x10) && (loopBegin > loopEnd || loopEnd > length)) return "a sample's loop lies outside it";
        // The length is doubled for flag 0x02 and again for flag 0x04. Example: 1000 with both
        // flags needs 4000 bytes after the data offset.
        const uint64_t bytesOfData = uint64_t(length) * ((flags & 0x02) ? 2 : 1) * ((flags & 0x04) ? 2 : 1);
        const uint32_t data = le32(s + 0x48);
        // The data is checked only when flag 0x01 is set and flag 0x08 is clear. Other samples'
        // data is not measured.
        if ((flags & 0x01) && !(flags & 0x08) && (data > size || bytesOfData > size - data))
            return "a sample's data runs past the end";
    }
    offsets += 4 * samples;
    for (size_t i = 0; i < patterns; ++i) {
        const uint32_t at = le32(offsets + 4 * i);
        if (at == 0) continue;  // an empty pattern of 64 rows
        if (at < tableEnd || at > size) return "a pattern offset lies outside the file";
        // The first problem found is returned. Later patterns are not examined.
        if (const char* why = patternOutOfRange(bytes + at, size - at)) return why;
    }
    return nullptr;
}

}  // namespace kez
