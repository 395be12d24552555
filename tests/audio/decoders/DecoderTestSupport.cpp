/*
 * Implements the decoder test helpers. A StreamFixture owns a stream, either a copied memory
 * buffer or a C file, plus the first cursor made on it. A DecoderFixture builds a decoder and one
 * decoder cursor on that stream cursor; tests declare the stream fixture first, so it is destroyed
 * after the decoder. decodeAllBytes pulls fixed-size blocks until Decode stops giving data, and
 * decodeAll reads those bytes as 16-bit samples. The remaining functions run shell commands and
 * compare or scan sample vectors.
 */
#include "tests/audio/decoders/DecoderTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/KezMemory.h"
#include "audio/StreamCFile.h"
#include "audio/StreamMemoryBuffer.h"
#include "tests/support/TempDir.h"

namespace test {

StreamFixture StreamFixture::memory(const std::string& bytes)
{
    StreamFixture f;
    kez::StreamMemoryBufferParams params;
    params.data = const_cast<char*>(bytes.data());
    params.size = int(bytes.size());
    params.copyData = true;
    f.m_stream = kez::StreamMemoryBufferFactory(&params);
    // newCursor gives null when the factory made no stream, so a failed open leaves both pointers
    // null.
    f.m_cursor = f.newCursor();
    return f;
}

StreamFixture StreamFixture::file(const std::string& path)
{
    StreamFixture f;
    f.m_stream = kez::StreamCFileFactory(const_cast<char*>(path.c_str()));
    f.m_cursor = f.newCursor();
    return f;
}

// Moving nulls the source's pointers, so only one destructor releases the stream; the factories
// return by value through this constructor.
StreamFixture::StreamFixture(StreamFixture&& other) noexcept : m_stream(other.m_stream), m_cursor(other.m_cursor)
{
    other.m_stream = nullptr;
    other.m_cursor = nullptr;
}

StreamFixture::~StreamFixture()
{
    // The cursor is destroyed through its own stream before the stream itself is deleted.
    if (m_stream) {
        m_stream->DestroyCursor(m_cursor);
        kez::KezDelete(m_stream);
    }
}

DecoderFixture::DecoderFixture(kez::DecoderFactory factory, const StreamFixture& source, void* params)
{
    decoder = factory(params);
    if (decoder)
        cursor = decoder->CreateNewCursor(source.cursor());
}

DecoderFixture::~DecoderFixture()
{
    if (decoder)
        decoder->DestroyCursor(cursor);
    kez::KezDelete(decoder);
}

std::string decodeAllBytes(kez::DecoderCursorInterface& cursor, int chunk, size_t maxBytes)
{
    std::string out;
    std::string block(size_t(chunk), '\0');
    // The cap is checked before each call, so the output can pass it by up to one block: with
    // maxBytes 10 and chunk 4096, the first call may still append 4096 bytes.
    while (out.size() < maxBytes) {
        const int n = cursor.Decode(block.data(), chunk);
        // A negative result is treated like 0: decoding stops and the bytes so far are returned.
        if (n <= 0)
            break;
        out.append(block.data(), size_t(n));
    }
    return out;
}

std::vector<int16_t> decodeAll(kez::DecoderCursorInterface& cursor, int chunk, size_t maxBytes)
{
    const std::string bytes = decodeAllBytes(cursor, chunk, maxBytes);
    // A trailing odd byte is dropped: 5 bytes give 2 samples, copied in host byte order.
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

bool haveTool(const char* name)
{
    // `command -v` exits with 0 only when the shell can resolve the name; all its output is
    // discarded.
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

bool run(const std::string& commandLine) { return std::system((commandLine + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<int16_t> readRawS16(const std::string& path)
{
    const std::string bytes = readFile(path);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

int maxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t slack)
{
    const size_t longer = std::max(a.size(), b.size());
    const size_t shorter = std::min(a.size(), b.size());
    // With sizes 10 and 12, slack 1 gives -1, while slack 2 compares the first 10 samples.
    if (longer - shorter > slack)
        return -1;
    int worst = 0;
    for (size_t i = 0; i < shorter; ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

size_t firstAbove(const std::vector<int16_t>& samples, int threshold)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(int(samples[i])) > threshold)
            return i;
    // Returning size() lets callers test `< size()` to see whether any sample passed the
    // threshold.
    return samples.size();
}

}  // namespace test
