/*
 * Builds archive images byte by byte for the file-system tests and returns them as strings. le16
 * and le32 write little-endian fields, and rawDeflate and lzmaAlone compress member data through
 * zlib and liblzma. ZipBuilder, PakBuilder and LzmaPackBuilder collect members through chained add
 * calls and lay out the whole image only when bytes() is called. readAll and memoryFile move bytes
 * between these strings and the engine's IReadFile.
 */
#include "tests/engine/io/ArchiveBuilders.h"

#include "engine/io/CMemoryReadFile.h"
#include "engine/io/CZipLZMAReader.h"

#include <cstdlib>
#include <cstring>
#include <lzma.h>
#include <stdexcept>
#include <zlib.h>

namespace test {

// Keeps only the low 16 bits, so le16(0x12345) yields the bytes 45 23.
std::string le16(uint32_t v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
// Low half first, so le32(0x04034b50) yields 50 4b 03 04.
std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

std::string rawDeflate(std::string_view data, int level)
{
    z_stream s{};
    // Window bits of -15 select raw deflate with no zlib header or checksum, which is the form a
    // ZIP member with method 8 holds.
    if (deflateInit2(&s, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives the worst-case size for this input, so the single Z_FINISH call below has
    // room for the whole stream; any other result throws.
    std::string out(deflateBound(&s, uLong(data.size())), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    if (deflate(&s, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate");
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::string lzmaAlone(std::string_view data, uint32_t lc, uint32_t lp, uint32_t pb, bool endMarkerOnly)
{
    lzma_options_lzma opt;
    lzma_lzma_preset(&opt, 6);
    opt.lc = lc;
    opt.lp = lp;
    opt.pb = pb;
    opt.dict_size = 1u << 20;
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&s, &opt) != LZMA_OK)
        throw std::runtime_error("lzma_alone_encoder");
    // Room is the input plus half again plus 4096 bytes; if the stream does not fit, lzma_code
    // does not report stream end and the function throws.
    std::string out(data.size() + data.size() / 2 + 4096, '\0');
    s.next_in = reinterpret_cast<const uint8_t*>(data.data());
    s.avail_in = data.size();
    s.next_out = reinterpret_cast<uint8_t*>(out.data());
    s.avail_out = out.size();
    if (lzma_code(&s, LZMA_FINISH) != LZMA_STREAM_END)
        throw std::runtime_error("lzma_code");
    out.resize(s.total_out);
    lzma_end(&s);
    if (!endMarkerOnly)
        out.replace(5, 8, le32(uint32_t(data.size())) + le32(0));
    return out;
}

std::string ZipRecord::bytes() const
{
    // nameLength and extraLength are written as stored, not from name and extra, so a test can
    // make the header disagree with the bytes that follow.
    return le32(signature) + le16(10) + le16(flags) + le16(method) + le16(0) + le16(0x21) + le32(crc) +
           le32(compressedSize) + le32(uncompressedSize) + le16(uint16_t(nameLength)) + le16(uint16_t(extraLength)) +
           name + extra + data;
}

ZipBuilder& ZipBuilder::add(std::string name, std::string data, bool deflate)
{
    m_members.push_back({std::move(name), std::move(data), deflate});
    return *this;
}

ZipBuilder& ZipBuilder::signature(uint32_t sig)
{
    m_signature = sig;
    return *this;
}

std::string ZipBuilder::bytes() const
{
    std::string out, central;
    for (const auto& m : m_members) {
        // The CRC always covers the uncompressed data, whichever method is used.
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), uInt(m.data.size())));
        ZipRecord r;
        r.signature = m_signature;
        r.method = m.deflate ? 8 : 0;
        r.crc = crc;
        r.data = m.deflate ? rawDeflate(m.data) : m.data;
        r.compressedSize = uint32_t(r.data.size());
        r.uncompressedSize = uint32_t(m.data.size());
        r.name = m.name;
        r.nameLength = int16_t(m.name.size());
        const uint32_t offset = uint32_t(out.size());
        out += r.bytes();
        // The central entry repeats the method, CRC, sizes, name and local offset, but it always
        // uses the standard central signature, so signature() alters only the local headers.
        central += le32(0x02014b50) + le16(20) + le16(20) + le16(0) + le16(r.method) + le16(0) + le16(0x21) +
                   le32(crc) + le32(r.compressedSize) + le32(r.uncompressedSize) + le16(uint32_t(m.name.size())) +
                   le16(0) + le16(0) + le16(0) + le16(0) + le32(0) + le32(offset) + m.name;
    }
    const uint32_t cdOffset = uint32_t(out.size());
    out += central;
    // End record: both entry counts equal the member count, followed by the central directory's
    // size and offset and an empty comment.
    out += le32(0x06054b50) + le16(0) + le16(0) + le16(uint32_t(m_members.size())) + le16(uint32_t(m_members.size())) +
           le32(uint32_t(central.size())) + le32(cdOffset) + le16(0);
    return out;
}

PakBuilder& PakBuilder::add(std::string name, std::string data)
{
    m_files.emplace_back(std::move(name), std::move(data));
    return *this;
}
PakBuilder& PakBuilder::tag(std::string fourBytes)
{
    m_tag = std::move(fourBytes);
    return *this;
}
PakBuilder& PakBuilder::dirLength(uint32_t length)
{
    m_dirLength = length;
    return *this;
}
PakBuilder& PakBuilder::dirOffset(uint32_t offset)
{
    m_dirOffset = offset;
    return *this;
}

std::string PakBuilder::bytes() const
{
    std::string data, dir;
    for (const auto& [name, bytes] : m_files) {
        // Each directory entry is a 56-byte zero-padded name (longer names are cut at 56), then
        // the data offset and size, 64 bytes in all.
        std::string record(56, '\0');
        std::memcpy(record.data(), name.data(), std::min<size_t>(56, name.size()));
        // Data follows the 12-byte header: with "pak" (3 bytes) then "paky", the offsets are 12
        // and 15.
        dir += record + le32(uint32_t(12 + data.size())) + le32(uint32_t(bytes.size()));
        data += bytes;
    }
    // The -1 sentinel means the value is computed: the directory goes right after the data (19 in
    // that example) at 64 bytes per file. The int64 members keep every uint32 override distinct
    // from the sentinel.
    const uint32_t offset = m_dirOffset >= 0 ? uint32_t(m_dirOffset) : uint32_t(12 + data.size());
    const uint32_t length = m_dirLength >= 0 ? uint32_t(m_dirLength) : uint32_t(dir.size());
    // substr keeps at most four tag bytes, so a shorter tag also shortens the header.
    return m_tag.substr(0, 4) + le32(offset) + le32(length) + data + dir;
}

LzmaPackBuilder& LzmaPackBuilder::add(std::string name, std::string data)
{
    // The key and hash come from the reader's own functions, so a member added by name is found
    // under that name.
    const auto key = pravik::io::CZipLZMAReader::makeKey(name.c_str());
    return addMember(pravik::io::CZipLZMAReader::ComputeHash(key.c_str()), lzmaAlone(data));
}

LzmaPackBuilder& LzmaPackBuilder::addMember(int32_t hash, std::string member)
{
    m_members.emplace_back(hash, std::move(member));
    return *this;
}

std::string LzmaPackBuilder::bytes() const
{
    const size_t n = m_members.size();
    std::string index = le32(uint32_t(n));
    std::string data;
    // Layout: a count, 12 index bytes per member, 12 zero bytes, then the data. pos is the
    // absolute offset where the next member lands.
    size_t pos = 4 + 12 * n + 12;
    for (const auto& [hash, member] : m_members) {
        // Offsets are stored in units of four, so members start on 4-byte boundaries: with one
        // member pos is 28 and the index says 7. A next member after 10 bytes is padded from 38 to
        // 40 and gets 10.
        while (pos % 4)
            ++pos, data += '\0';
        index += le32(uint32_t(hash)) + le32(uint32_t(pos / 4)) + le32(uint32_t(member.size()));
        data += member;
        pos += member.size();
    }
    return index + std::string(12, '\0') + data;
}

std::string readAll(pravik::io::IReadFile* file)
{
    std::string out;
    if (!file)
        return out;
    char buffer[4096];
    for (;;) {
        const int32_t n = file->read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, size_t(n));
    }
    return out;
}

pravik::io::IReadFile* memoryFile(const std::string& bytes, const char* name)
{
    // At least one byte is allocated even for empty input, while the true length is still passed;
    // the true flag gives the copy to the file.
    void* copy = std::malloc(bytes.size() ? bytes.size() : 1);
    std::memcpy(copy, bytes.data(), bytes.size());
    return pravik::io::createMemoryReadFile(copy, int32_t(bytes.size()), name, true);
}

}  // namespace test
