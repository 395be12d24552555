#pragma once
// Decoder type 2: Ogg Vorbis through libvorbisfile, which reads the cursor's stream cursor through
// the callbacks of VorbisStream.h, from the start of the first link to its end. Only the start is
// seekable. A stream of at most s_copyLimit bytes is read once into memory: the layout pass, the
// play and every rewind then read the copy instead of the stream. The library checks every
// length and count of the headers against the packet that holds them, so hostile headers are
// refused.

#include <vorbis/vorbisfile.h>

#include "audio/decoders/DecoderCursorInterface.h"
#include "audio/decoders/DecoderInterface.h"

namespace kez {

class StreamInterface;

class DecoderStbVorbis : public DecoderInterface {
public:
    static int s_copyLimit;  // bytes; 512 KB (tests lower it to play from the stream)

    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* streamCursor) override;
    void DestroyCursor(DecoderCursorInterface* cursor) override;
    int GetType() override { return 2; }
    void* GetParam() override { return nullptr; }
};

class DecoderStbVorbisCursor : public DecoderCursorInterface {
public:
    DecoderStbVorbisCursor(DecoderStbVorbis* decoder, StreamCursorInterface* streamCursor);
    ~DecoderStbVorbisCursor() override;

    int Decode(void* buffer, int bytes) override;  // 16-bit interleaved
    bool HasData() override;
    int Seek(unsigned int frame) override;  // only frame 0

private:
    void CopySmallStream();  // the stream from m_start into m_copy, when it fits the limit
    StreamCursorInterface* Input() const { return m_copyCursor ? m_copyCursor : m_streamCursor; }
    bool Open();                             // the library's open from the input's position; false when it fails
    int ReadFrames(short* out, int frames);  // frames written; stops at the end or a broken link

    OggVorbis_File m_file{};
    bool m_open = false;                // false when the stream did not open
    int m_position = 0;                 // frames delivered since the start
    int m_start = 0;                    // the stream cursor's position at the first page
    StreamInterface* m_copy = nullptr;  // the stream's bytes from m_start, owned
    StreamCursorInterface* m_copyCursor = nullptr;
};

DecoderInterface* DecoderStbVorbisFactory(void* params);  // params are ignored

}  // namespace kez
