/*
 * Reads a fuzz finding from the source tree's fixtures folder and, when its name ends in ".xz",
 * decompresses the whole file in memory with liblzma's stream decoder.
 */
#include "tests/support/Fixtures.h"

#include <lzma.h>

#include <cstdint>
#include <fstream>
#include <iterator>

namespace test {

namespace {

std::string unxz(const std::string& packed)
{
    lzma_stream s = LZMA_STREAM_INIT;
    // UINT64_MAX as the memory limit and no flags: the decoder gets no memory cap.
    if (lzma_stream_decoder(&s, UINT64_MAX, 0) != LZMA_OK)
        return {};
    std::string out;
    char block[1 << 16];
    s.next_in = reinterpret_cast<const std::uint8_t*>(packed.data());
    s.avail_in = packed.size();
    lzma_ret r = LZMA_OK;
    // Each lzma_code call fills at most one 64 KiB block, which is appended; the loop stops once
    // the result is anything but LZMA_OK, either the stream's end or an error.
    while (r == LZMA_OK) {
        s.next_out = reinterpret_cast<std::uint8_t*>(block);
        s.avail_out = sizeof block;
        r = lzma_code(&s, LZMA_FINISH);
        out.append(block, sizeof block - s.avail_out);
    }
    lzma_end(&s);
    // A truncated or corrupt stream answers "", just as a missing file does.
    return r == LZMA_STREAM_END ? out : std::string();
}

}  // namespace

std::string findingBytes(const std::string& name)
{
    std::ifstream in(std::string(QUENDRAX_SOURCE_DIR) + "/tests/fixtures/fuzz-findings/" + name, std::ios::binary);
    if (!in)
        return {};
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string xz = ".xz";
    // The name must be longer than ".xz", so a file named just ".xz" is returned as read.
    if (name.size() > xz.size() && name.compare(name.size() - xz.size(), xz.size(), xz) == 0)
        return unxz(bytes);
    return bytes;
}

}  // namespace test
