/*
 * Indexes a ZIP archive by walking its local headers forward from offset 0, sorting the entries by
 * lookup name, and opening members found by binary search. Deflated members are read under the
 * mutex and inflated whole into a memory file. Stored members become bounded windows over the
 * archive. The window uses the archive file directly when the reader is not pooled; otherwise it
 * uses a pooled handle tracked by in-use flags under the same mutex. Pooled windows return their
 * handle through releaseHandle, and releaseUnusedPoolHandles later drops the spare clones.
 * Scanning happens once in the constructor, before any lookup.
 */
#include "engine/io/CZipReader.h"
#include "engine/core/LittleEndian.h"

#include "engine/core/heapsort.h"
#include "engine/io/CLimitReadFile.h"
#include "engine/io/CMemoryReadFile.h"
#include "engine/io/CReadFile.h"
#include "engine/io/CZipPoolReadFile.h"
#include "engine/os/Printer.h"

#include <cstdlib>
#include <cstring>
#include <zlib.h>

namespace pravik::io {

namespace {

constexpr int32_t kLocalHeaderSize = 30;
// Deflate cannot expand beyond about 1032:1; a larger declared size is a lie, not a member.
constexpr uint64_t kMaxDeflateRatio = 1032;

using core::le16;
using core::le32;

// Reads field by field with little-endian loads, so struct padding never matters. The two lengths
// become signed, so a stored value of 0x8000 or more turns negative and is rejected by the scan.
void parseHeader(const unsigned char* b, SZIPFileHeader& h)
{
    h.Sig = le32(b);
    h.VersionToExtract = le16(b + 4);
    h.GeneralBitFlag = le16(b + 6);
    h.CompressionMethod = le16(b + 8);
    h.LastModFileTime = le16(b + 10);
    h.LastModFileDate = le16(b + 12);
    h.CRC32 = le32(b + 14);
    h.CompressedSize = le32(b + 18);
    h.UncompressedSize = le32(b + 22);
    h.FilenameLength = int16_t(le16(b + 26));
    h.ExtraFieldLength = int16_t(le16(b + 28));
}

// Folds only A to Z; bytes outside that range are left unchanged.
void lowerAscii(core::stringc& s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
}

}  // namespace

// Grabs the file so the caller may drop its own reference.
CZipReader::CZipReader(IReadFile* file, bool ignoreCase, bool ignorePaths, uint32_t poolValue) : m_file(file)
{
    if (m_file) m_file->grab();
    init(ignoreCase, ignorePaths, poolValue);
}

CZipReader::CZipReader(const char* fileName, bool ignoreCase, bool ignorePaths, uint32_t poolValue)
    : m_file(createReadFile(fileName))
{
    init(ignoreCase, ignorePaths, poolValue);
}

// m_file is also handle 0 with its own grab from init, so it is dropped twice here: once by the
// loop and once for the reader's reference.
CZipReader::~CZipReader()
{
    // Pooled windows hold a reference to the reader, so none is open here.
    for (IReadFile* h : m_handles) h->drop();
    if (m_file) m_file->drop();
}

void CZipReader::init(bool ignoreCase, bool ignorePaths, uint32_t poolValue)
{
    if (ignoreCase) m_flags |= FLAG_IGNORE_CASE;
    if (ignorePaths) m_flags |= FLAG_IGNORE_PATHS;
    if (poolValue) m_flags |= FLAG_POOLED;
    // Without a file there are no entries and no handles.
    if (!m_file) return;
    m_fileSize = m_file->getSize();
    m_file->seek(0, false);
    // Each call consumes one member and leaves the position at the next header. The first failure
    // ends the scan, and the members found before it stay usable.
    while (scanLocalHeader()) {}
    // findFile relies on this order. Entries with equal lookup names are all kept.
    if (m_entries.size() > 1) core::heapsort(m_entries.data(), int32_t(m_entries.size()));
    // Handle 0 is the archive itself, with a reference owned by the pool.
    m_file->grab();
    m_handles.push_back(m_file);
    m_handleInUse.push_back(false);
    // Counts of 0, 1 or 1024 and above leave the pool to grow through push_back alone.
    if (poolValue > 1 && poolValue < 1024) m_handles.reserve(poolValue);
}

bool CZipReader::scanLocalHeader()
{
    const int32_t pos = m_file->getPos();
    // getPos failing, or fewer than 30 bytes remaining, ends the scan quietly.
    if (pos < 0 || m_fileSize - pos < kLocalHeaderSize) return false;
    unsigned char raw[kLocalHeaderSize] = {};
    if (m_file->read(raw, kLocalHeaderSize) != kLocalHeaderSize) return false;
    SZipFileEntry entry;
    parseHeader(raw, entry.header);
    SZIPFileHeader& h = entry.header;
    if (h.Sig != SIGNATURE && h.Sig != SIGNATURE_GBMP) return false;

    const char* archive = m_file->getFileName();
    // left counts the bytes after the fixed header, in 64 bits. For example, a size of 1000 at pos
    // 900 leaves 70.
    int64_t left = int64_t(m_fileSize) - (pos + kLocalHeaderSize);
    if (h.FilenameLength < 0 || h.ExtraFieldLength < 0 || h.FilenameLength + int64_t(h.ExtraFieldLength) > left) {
        os::Printer::log("zip: local header with a bad name or extra length, scan stopped", archive, ELL_ERROR);
        return false;
    }
    if (h.FilenameLength > 0) {
        // 32768 bytes hold the longest length a positive int16 allows.
        char name[32768];
        if (m_file->read(name, uint32_t(h.FilenameLength)) != h.FilenameLength) return false;
        // The buffer has no terminator, so strnlen bounds the length and also stops at an embedded
        // NUL.
        entry.zipFileName.assign(name, strnlen(name, size_t(h.FilenameLength)));
        extractFilename(&entry);
    }
    left -= h.FilenameLength + h.ExtraFieldLength;
    if (h.ExtraFieldLength > 0 && !m_file->seek(h.ExtraFieldLength, true)) return false;

    // Bit 3: the sizes follow the name and extra field as CRC-32, compressed, uncompressed.
    if (h.GeneralBitFlag & 8) {
        unsigned char descriptor[12];
        // The descriptor must fit in what remains, like the data after it.
        if (left < 12 || m_file->read(descriptor, 12) != 12) return false;
        left -= 12;
        h.CRC32 = le32(descriptor);
        h.CompressedSize = le32(descriptor + 4);
        h.UncompressedSize = le32(descriptor + 8);
    }
    // The 32-bit size is compared as a 64-bit value, so any size that does not fit ends the scan.
    if (h.CompressedSize > left) {
        os::Printer::log("zip: member runs past the end of the archive, scan stopped", entry.zipFileName.c_str(),
                         ELL_ERROR);
        return false;
    }
    entry.fileDataPosition = m_file->getPos();
    // Skips the data so that the next call lands on the following header.
    if (!m_file->seek(int32_t(h.CompressedSize), true)) return false;
    m_entries.push_back(std::move(entry));
    return true;
}

// For example, "Data/Tex/a.png" with case folding becomes "data/tex/a.png", with simple name
// "a.png" and path "data/tex/". Without FLAG_IGNORE_PATHS the lookup name reverts to the full
// stored name. A name with a leading '/' only gets an empty path.
void CZipReader::extractFilename(SZipFileEntry* entry) const
{
    if (m_flags & FLAG_IGNORE_CASE) lowerAscii(entry->zipFileName);
    const core::stringc& stored = entry->zipFileName;
    const size_t slash = stored.rfind('/');
    entry->simpleFileName = slash == core::stringc::npos ? stored : stored.substr(slash + 1);
    entry->path.clear();
    if (slash != core::stringc::npos && slash > 0) entry->path = stored.substr(0, slash + 1);
    if (!(m_flags & FLAG_IGNORE_PATHS)) entry->simpleFileName = stored;
}

// Normalises the query the way the entries were: it drops a leading "./", folds case, and strips
// directories at either separator. It then runs a lower-bound search.
int32_t CZipReader::findFile(const char* name) const
{
    if (!name) return -1;
    if (name[0] == '.' && name[1] == '/') name += 2;
    core::stringc key(name);
    if (m_flags & FLAG_IGNORE_CASE) lowerAscii(key);
    if (m_flags & FLAG_IGNORE_PATHS) {
        const size_t cut = key.find_last_of("/\\");
        if (cut != core::stringc::npos) key.erase(0, cut + 1);
    }
    size_t lo = 0, hi = m_entries.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (m_entries[mid].simpleFileName < key) lo = mid + 1;
        else hi = mid;
    }
    // lo is the first entry not less than key; it matches when key is not less than it either,
    // which gives the lowest index among equal names.
    if (lo < m_entries.size() && !(key < m_entries[lo].simpleFileName)) return int32_t(lo);
    return -1;
}

IReadFile* CZipReader::openFile(const char* name)
{
    const int32_t index = findFile(name);
    return index < 0 ? nullptr : openFile(index);
}

IReadFile* CZipReader::openFile(int32_t index)
{
    if (index < 0 || size_t(index) >= m_entries.size()) return nullptr;
    const SZipFileEntry& entry = m_entries[size_t(index)];
    switch (entry.header.CompressionMethod) {
    case 8: return openDeflated(entry);
    case 0: return openStored(entry);
    default:
        os::Printer::log("file has unsupported compression method.", entry.simpleFileName.c_str(), ELL_ERROR);
        return nullptr;
    }
}

IReadFile* CZipReader::openDeflated(const SZipFileEntry& entry)
{
    const uint32_t packed = entry.header.CompressedSize;
    const uint32_t size = entry.header.UncompressedSize;
    const char* hint = entry.simpleFileName.c_str();
    // The size must fit a memory file's int32 and stay within the deflate ratio. For example, 100
    // packed bytes allow at most 104224.
    if (size > uint32_t(INT32_MAX) || size > uint64_t(packed) * kMaxDeflateRatio + 1024) {
        os::Printer::log("Error decompressing", hint, ELL_ERROR);
        return nullptr;
    }
    // Allocating at least one byte makes a null result mean out of memory only.
    auto* out = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    auto* in = static_cast<unsigned char*>(std::malloc(packed ? packed : 1));
    if (!out || !in) {
        std::free(out);
        std::free(in);
        os::Printer::log("Not enough memory for decompressing", hint, ELL_ERROR);
        return nullptr;
    }
    bool readAll;
    {
        // Only the seek and read share the archive position, so only they hold the lock; inflating
        // happens outside it.
        std::lock_guard<std::mutex> lock(m_mutex);
        readAll = m_file->seek(entry.fileDataPosition, false) && m_file->read(in, packed) == int32_t(packed);
    }
    // A damaged member is an error, never data: the stream must end exactly at the declared size.
    z_stream stream{};
    stream.next_in = in;
    stream.avail_in = packed;
    stream.next_out = out;
    stream.avail_out = size;
    bool ok = false;
    // -MAX_WBITS selects raw deflate, without the zlib header, as ZIP stores it.
    if (readAll && inflateInit2(&stream, -MAX_WBITS) == Z_OK) {
        // Both buffers are complete, so one Z_FINISH call must reach the stream end.
        ok = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.total_out == size;
        inflateEnd(&stream);
    }
    std::free(in);
    if (!ok) {
        std::free(out);
        os::Printer::log("Error decompressing", hint, ELL_ERROR);
        return nullptr;
    }
    return createMemoryReadFile(out, int32_t(size), entry.zipFileName.c_str(), true);
}

IReadFile* CZipReader::openStored(const SZipFileEntry& entry)
{
    const uint32_t size = entry.header.UncompressedSize;
    // fileDataPosition lies within the archive after the scan, so the subtraction cannot go
    // negative.
    if (size > uint32_t(m_fileSize - entry.fileDataPosition)) {
        os::Printer::log("zip: stored member runs past the end of the archive", entry.simpleFileName.c_str(),
                         ELL_ERROR);
        return nullptr;
    }
    const char* name = entry.simpleFileName.c_str();
    const char* fullPath = (m_flags & FLAG_MOUNTED) ? name : nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!(m_flags & FLAG_POOLED)) {
        // Without pooling, every window starts from the shared m_file, positioned here under the
        // lock.
        if (!m_file->seek(entry.fileDataPosition, false)) return nullptr;
        return new CLimitReadFile(m_file, int32_t(size), name, fullPath, true);
    }
    // The first free handle, or a new clone of the archive file when every one is busy.
    size_t k = 0;
    while (k < m_handles.size() && m_handleInUse[k]) ++k;
    // When every handle is busy, a clone is added and the list grows by one.
    if (k == m_handles.size()) {
        IReadFile* extra = m_file->clone(false);
        if (!extra) return nullptr;
        m_handles.push_back(extra);
        m_handleInUse.push_back(false);
    }
    IReadFile* handle = m_handles[k];
    // The seek happens before the handle is marked, so a failed seek leaves it free.
    if (!handle->seek(entry.fileDataPosition, false)) return nullptr;
    m_handleInUse[k] = true;
    ++m_handlesInUse;
    return new CZipPoolReadFile(this, handle, int32_t(size), name, fullPath);
}

// Matches by pointer. An unknown handle, or one already free, changes nothing.
void CZipReader::releaseHandle(IReadFile* handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t k = 0; k < m_handles.size(); ++k)
        if (m_handles[k] == handle && m_handleInUse[k]) {
            m_handleInUse[k] = false;
            --m_handlesInUse;
            return;
        }
}

int32_t CZipReader::releaseUnusedPoolHandles()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With at most one window open the spare handles are kept for the next burst.
    if (m_handlesInUse <= 1) return 0;
    // Busy handles move down in order and free ones are dropped. For example, [file, a busy, b
    // free, c busy] becomes [file, a, c] and returns 1.
    int32_t dropped = 0;
    size_t keep = 1;  // handle 0, the archive file, always stays
    for (size_t k = 1; k < m_handles.size(); ++k) {
        if (m_handleInUse[k]) {
            m_handles[keep] = m_handles[k];
            m_handleInUse[keep] = true;
            ++keep;
        } else {
            m_handles[k]->drop();
            ++dropped;
        }
    }
    m_handles.resize(keep);
    m_handleInUse.resize(keep);
    return dropped;
}

// Puts the read position back after peeking, and accepts only the standard signature, not the GBMP
// one.
bool CZipReader::isValid(IReadFile* file)
{
    if (!file) return false;
    const int32_t pos = file->getPos();
    unsigned char sig[4] = {};
    const bool read = file->seek(0, false) && file->read(sig, 4) == 4;
    file->seek(pos, false);
    return read && le32(sig) == SIGNATURE;
}

bool CZipReader::isValid(const char* fileName)
{
    IReadFile* file = createReadFile(fileName);
    if (!file) return false;
    const bool valid = isValid(file);
    file->drop();
    return valid;
}

}  // namespace pravik::io
