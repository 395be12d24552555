/*
 * Fills a created texture's client memory from a file and converts the pixels when the file's
 * format or pitch differs from the texture's. loadData chooses whether a conversion buffer is
 * needed, maps face 0 level 0 and hands an SLoadInfo to one of three strategies. Each strategy's
 * load sets the source pitch and file level count, calls preprocess once to read data, then calls
 * process for every face and, within it, every level. That order matters because process moves the
 * source and destination forward from the previous level's position. Errors are logged and kept in
 * m_error, and once the map succeeded the texture is unmapped before loadData returns.
 */
#include "engine/video/ITextureDataLoading.h"

#include "engine/io/IReadFile.h"
#include "engine/os/Printer.h"
#include "engine/video/ITexture.h"
#include "engine/video/image/pixel_format.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace pravik::video {

namespace pf = pixel_format;

namespace {

const char* nameOf(io::IReadFile* file)
{
    // Falls back to an empty name so the log's %s never receives null.
    const char* name = file ? file->getFileName() : nullptr;
    return name ? name : "";
}

void logLoading(io::IReadFile* file, const char* what, ELOG_LEVEL level)
{
    char text[1100];
    // The name is cut at 1000 characters and snprintf truncates anything beyond the buffer.
    std::snprintf(text, sizeof text, "loading %.1000s: %s", nameOf(file), what);
    os::Printer::log(text, level);
}

// Counts halvings until the value is at most 1: 512 and 600 both give 9, while 0 and 1 give 0.
unsigned floorLog2(unsigned v)
{
    unsigned n = 0;
    while (v > 1) v >>= 1, ++n;
    return n;
}

// Size of a mip level along one axis, never below 1; shifts of 32 or more become 0 before the
// raise, e.g. 100 at level 3 gives 12 and at level 8 gives 1.
unsigned shrink(unsigned size, unsigned level) { return std::max(level < 32 ? size >> level : 0u, 1u); }

// Formats whose components are neither 8-bit unsigned nor absent; only these get byte-swapped from
// big-endian files.
bool hasWideChannels(E_PIXEL_FORMAT format)
{
    const uint8_t type = pf::desc(format).ComponentType;
    return type != ECT_UNSIGNED_INT8 && type != ECT_NONE;
}

// Rounds up to a multiple of 128: 300 gives 384, 256 stays 256.
unsigned align128(unsigned n) { return (n + 127u) & ~127u; }

}  // namespace

// ---- shared steps ----

const char* ITextureDataLoading::fileName() const { return nameOf(m_file); }

bool ITextureDataLoading::onlyLevel0() const { return (m_loadInfo->texture->getStateFlags() & ETSF_ONLY_LEVEL0) != 0; }

// Difference of neighbouring level offsets; a level past the mip count gives 0. With a table
// starting {0, 4096, 5120}, level 1 is 1024 bytes.
unsigned ITextureDataLoading::levelSize(unsigned char level) const
{
    const ITexture& t = *m_loadInfo->texture;
    if (level >= t.getMipmapCount()) return 0;
    const unsigned* table = t.getLevelTable();
    return table[level + 1] - table[level];
}

unsigned ITextureDataLoading::faceSize() const
{
    const ITexture& t = *m_loadInfo->texture;
    // The table's word at the mip count is the whole face size.
    return onlyLevel0() ? levelSize(0) : t.getLevelTable()[t.getMipmapCount()];
}

unsigned ITextureDataLoading::faceStart(unsigned face) const
{
    // Faces are packed tightly when only level 0 is held, otherwise aligned: a face size of 5460
    // puts face 2 at 2 * 5504 = 11008.
    return onlyLevel0() ? face * levelSize(0) : face * align128(faceSize());
}

// Returns the level whose file data precedes this one: level L follows L-1 and level 0 of the next
// face follows the last mip. With 4 mips, level 0 gives 3 and level 2 gives 1.
unsigned char ITextureDataLoading::stepIndex(unsigned char level) const
{
    if (m_fileLevelCount == 1) return 0;
    return level == 0 ? (unsigned char)(m_loadInfo->texture->getMipmapCount() - 1) : (unsigned char)(level - 1);
}

unsigned ITextureDataLoading::fileLevelSize(unsigned char level) const
{
    const ITexture& t = *m_loadInfo->texture;
    // Computed pitches shrink with the level, so the level's size must shrink with them too.
    if (m_computedPitch)
        return pf::computeMipmapSizeInBytes(m_desc->format, unsigned(std::max(m_desc->width, 1)), m_desc->height,
                                            m_desc->depth, level, false);
    // Multiplied in 64 bits and clamped, so a large pitch times height and depth cannot wrap.
    // Pitch 256 at level 2 of a 64-high texture gives 256 * 16 = 4096.
    const uint64_t size =
        uint64_t(m_sourcePitch) * shrink(unsigned(t.getHeight()), level) * shrink(unsigned(t.getDepth()), level);
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : unsigned(size);
}

bool ITextureDataLoading::advanceSource(unsigned char level)
{
    // Must come before the pitch is replaced: the offset steps past the previous level using the
    // pitch that still belongs to it.
    m_sourceOffset += fileLevelSize(stepIndex(level));
    const unsigned pitch = m_info->getFilePitch(level);
    m_computedPitch = pitch == 0;
    m_sourcePitch =
        pitch ? pitch : pf::computePitch(m_desc->format, shrink(unsigned(std::max(m_desc->width, 1)), level));
    return true;
}

unsigned char* ITextureDataLoading::bufferAt(uint64_t offset) const
{
    // An offset equal to the size yields the end pointer; callers check the length they need
    // separately.
    return offset <= m_loadInfo->bufferSize ? m_loadInfo->buffer.get() + offset : nullptr;
}

bool ITextureDataLoading::read(void* buffer, unsigned n)
{
    // Zero bytes succeed without touching the file; larger counts are refused so the comparison
    // with the signed count read stays exact.
    if (n != 0 && (!buffer || n > 0x7FFFFFFFu || m_file->read(buffer, n) != int32_t(n))) {
        logLoading(m_file, "read error", ELL_ERROR);
        return fail();
    }
    if (m_loadInfo->swapBytes) pf::swapBytes(m_desc->format, buffer, n, m_info->isLittleEndian(), buffer);
    return true;
}

bool ITextureDataLoading::skip(uint64_t n)
{
    if (n == 0) return true;
    // Relative seek, limited to the positive int32 range.
    if (n > 0x7FFFFFFFu || !m_file->seek(int32_t(n), true)) {
        logLoading(m_file, "read error", ELL_ERROR);
        return fail();
    }
    return true;
}

bool ITextureDataLoading::fail()
{
    // The flag is sticky; load checks it after every process call.
    m_error = true;
    return false;
}

void ITextureDataLoading::markDirty()
{
    ITexture& t = *m_loadInfo->texture;
    // Nothing is marked without client data.
    if (t.getData()) t.markDirty();
}

bool ITextureDataLoading::load(io::IReadFile* file, const IDataInfo& info, const STextureDesc& fileDesc,
                               SLoadInfo& loadInfo)
{
    m_file = file;
    m_info = &info;
    m_desc = &fileDesc;
    m_loadInfo = &loadInfo;
    m_destination = static_cast<unsigned char*>(loadInfo.mapped);
    ITexture& t = *loadInfo.texture;
    const E_PIXEL_FORMAT textureFormat = t.getPixelFormat(), fileFormat = fileDesc.format;
    const unsigned width = unsigned(std::max(t.getWidth(), 1)), height = unsigned(std::max(t.getHeight(), 1)),
                   depth = unsigned(std::max(t.getDepth(), 1));

    // The conversion buffer is read by offset; a file pitch of 0 means the pitch comes from the
    // file's format and width, and later levels' sizes then come from the descriptor.
    if (loadInfo.buffer) {
        m_sourceOffset = 0;
        m_sourcePitch = info.getFilePitch(0);
        if (m_sourcePitch == 0) {
            m_sourcePitch = pf::computePitch(fileFormat, unsigned(std::max(fileDesc.width, 1)));
            m_computedPitch = true;
        }
    } else {
        // Without a buffer the data lands straight in the mapping, so source and destination
        // coincide.
        m_source = m_destination;
        m_sourcePitch = pf::computePitch(textureFormat, width);
    }
    if (fileDesc.hasMipmaps) {
        const unsigned mips = t.getMipmapCount();
        // With several texture mips the file count follows the texture (1 when only level 0 is
        // held); otherwise it is a full chain, e.g. 256x64x1 gives 1 + 8 = 9.
        m_fileLevelCount = mips > 1
                               ? (onlyLevel0() ? 1 : mips)
                               : (unsigned char)(1 + std::max({floorLog2(width), floorLog2(height), floorLog2(depth)}));
    }
    // A false preprocess ends the load: success when it only meant no conversion is needed,
    // failure when m_error is set.
    if (!preprocess()) return !m_error;

    // Only levels present in both file and texture are walked, faces outer, levels inner, the
    // order stepIndex assumes.
    const unsigned levels = std::min<unsigned>(m_fileLevelCount, t.getMipmapCount());
    const unsigned faces = t.getFaceCount();
    for (unsigned face = 0; face < faces; ++face) {
        for (unsigned level = 0; level < levels; ++level) {
            if (process(E_TEXTURE_CUBE_MAP_FACE(face), (unsigned char)level) && loadInfo.needsConversion) {
                const unsigned w = shrink(width, level), h = shrink(height, level), d = shrink(depth, level);
                // A linear uniform-pitch layout keeps level 0's row pitch for every level.
                const unsigned destinationPitch =
                    pf::computePitch(textureFormat, t.getLayout() == ETL_LINEAR_UNIFORM_PITCH ? width : w);
                const void* source = m_source;
                if (loadInfo.buffer) {
                    // The rows convert reads must lie in the file's data.
                    const unsigned blockHeight = std::max<unsigned>(pf::desc(fileFormat).BlockHeight, 1);
                    // h * d rows grouped into block rows: with h 8, d 1 and block height 4 there
                    // are 2, so with pitch 256 and a tight row of 128, 384 bytes must remain.
                    const uint64_t rows = (uint64_t(h) * d + blockHeight - 1) / blockHeight;
                    const uint64_t bytes = (rows - 1) * m_sourcePitch + pf::computePitch(fileFormat, w);
                    source = bufferAt(m_sourceOffset);
                    // A non-null bufferAt means the offset is at most bufferSize, so the
                    // subtraction cannot wrap.
                    if (!source || bytes > loadInfo.bufferSize - m_sourceOffset) {
                        logLoading(m_file, "read error", ELL_ERROR);
                        return fail();
                    }
                }
                // Depth slices are converted as extra rows.
                if (!pf::convert(fileFormat, source, m_sourcePitch, textureFormat, m_destination, destinationPitch, w,
                                 h * d, info.needsFlip()))
                    return fail();
            }
            if (m_error) return false;
        }
    }
    return !m_error;
}

// ---- strategies ----

bool IMappedWholeLoading::preprocess()
{
    // Every level is marked dirty at once since all are written inside the one mapping.
    markDirty();
    return true;
}

bool IMappedWholeLoading::process(E_TEXTURE_CUBE_MAP_FACE face, unsigned char level)
{
    // Face 0 level 0 was already positioned by load.
    if (face == 0 && level == 0) return true;
    const unsigned step = m_fileLevelCount == 1 ? faceSize() : levelSize(stepIndex(level));
    // Later levels follow the previous level in the mapping; level 0 of a later face jumps to that
    // face's start.
    if (level > 0) m_destination += step;
    else m_destination = static_cast<unsigned char*>(m_loadInfo->mapped) + faceStart(face);
    if (!m_loadInfo->buffer) {
        m_source = m_destination;
        m_sourcePitch = m_loadInfo->texture->getPitch(level);
        return true;
    }
    return advanceSource(level);
}

bool CWholeLoading::preprocess()
{
    IMappedWholeLoading::preprocess();
    // One read of the whole file data into the buffer, or of the texture's full size into the
    // mapping.
    const bool ok = m_loadInfo->buffer ? read(m_loadInfo->buffer.get(), m_loadInfo->bufferSize)
                                       : read(m_source, m_loadInfo->texture->getSizeInBytes());
    // Without a conversion everything is already in place.
    return ok && m_loadInfo->needsConversion;
}

bool CPerFaceLoading::preprocess()
{
    IMappedWholeLoading::preprocess();
    const unsigned faces = m_loadInfo->texture->getFaceCount();
    const unsigned offset = m_info->getFaceStartOffset();
    // With a conversion buffer the faces lie one after another in it, each with the file's
    // share of the data, so no face is read past the buffer's end.
    const uint64_t skipped = uint64_t(faces - 1) * offset;
    const unsigned faceBytes =
        m_loadInfo->bufferSize > skipped ? unsigned((m_loadInfo->bufferSize - skipped) / faces) : 0;
    for (unsigned face = 0; face < faces; ++face) {
        // The offset is skipped before every face, including the first.
        if (offset && !skip(offset)) return false;
        const bool ok = m_loadInfo->buffer
                            ? read(m_loadInfo->buffer.get() + uint64_t(face) * faceBytes, faceBytes)
                            : read(static_cast<unsigned char*>(m_loadInfo->mapped) + faceStart(face), faceSize());
        if (!ok) return false;
    }
    return m_loadInfo->needsConversion;
}

bool CPerLevelRemapLoading::preprocess()
{
    const unsigned offset = m_info->getFaceStartOffset();
    if (offset && !skip(offset)) return false;
    // Only face 0 level 0 is read into the mapping loadData made; the buffer path reads all file
    // data at once.
    const bool ok =
        m_loadInfo->buffer ? read(m_loadInfo->buffer.get(), m_loadInfo->bufferSize) : read(m_source, levelSize(0));
    if (ok && m_loadInfo->texture->getMipmapCount() == 1 && !m_loadInfo->buffer)
        m_sourcePitch = m_loadInfo->texture->getPitch(0);
    return ok;
}

bool CPerLevelRemapLoading::process(E_TEXTURE_CUBE_MAP_FACE face, unsigned char level)
{
    if (face == 0 && level == 0) return true;
    const unsigned offset = m_info->getFaceStartOffset();
    if (level == 0 && offset && !skip(offset)) return false;
    ITexture& t = *m_loadInfo->texture;
    // Each face and level gets its own mapping; the previous one is released first and a failed
    // map is an error.
    t.unmap();
    m_loadInfo->mapped = t.map(m_loadInfo->access, face, level);
    if (!m_loadInfo->mapped) return fail();
    m_destination = static_cast<unsigned char*>(m_loadInfo->mapped);

    // A file with levels that the texture does not want: step over the previous face's.
    uint64_t skipBytes = 0;
    // Only reached for level 0 of later faces, since one texture level limits the walk to level 0;
    // the previous face's file levels 1 and up are stepped over.
    if (t.getMipmapCount() == 1 && m_desc->hasMipmaps && m_fileLevelCount > 1) {
        const unsigned w = unsigned(std::max(m_desc->width, 1));
        for (unsigned l = 1; l < m_fileLevelCount; ++l) {
            const unsigned pitch = m_info->getFilePitch((unsigned char)l);
            skipBytes += pitch ? uint64_t(pitch) * shrink(m_desc->height, l) * shrink(m_desc->depth, l)
                               : pf::computeMipmapSizeInBytes(m_desc->format, w, m_desc->height, m_desc->depth,
                                                              (unsigned char)l, false);
        }
    }
    if (!m_loadInfo->buffer) {
        if (!skip(skipBytes) || !read(m_destination, levelSize(level))) return false;
        m_sourcePitch = t.getPitch(level);
        m_source = m_destination;
        return true;
    }
    m_sourceOffset += skipBytes;
    return advanceSource(level);
}

// ---- entry ----

bool loadData(io::IReadFile* file, const IDataInfo& info, const STextureDesc& fileDesc,
              const boost::intrusive_ptr<ITexture>& texture)
{
    // Returns false without logging.
    if (!file || !texture) return false;
    ITexture& t = *texture;
    const E_PIXEL_FORMAT textureFormat = t.getPixelFormat(), fileFormat = fileDesc.format;
    const SPixelFormatDesc& fileFormatDesc = pf::desc(fileFormat);

    SLoadInfo loadInfo;
    loadInfo.swapBytes = !info.isLittleEndian() && !fileFormatDesc.has(EPFF_COMPRESSED) && hasWideChannels(fileFormat);
    const unsigned filePitch = info.getFilePitch(0);
    bool sizesDiffer = false;
    // A buffer is needed when bits per pixel differ or the file pitch differs from the texture's
    // level-0 pitch, because the data cannot then be converted in place.
    if (pf::desc(textureFormat).BitsPerPixel != fileFormatDesc.BitsPerPixel ||
        (filePitch != 0 && filePitch != pf::computePitch(textureFormat, unsigned(std::max(t.getWidth(), 1))))) {
        loadInfo.bufferSize = info.getFileDataSize();
        // At least one byte; nothrow lets the failure be logged instead of thrown.
        loadInfo.buffer.reset(new (std::nothrow) unsigned char[std::max(loadInfo.bufferSize, 1u)]);
        if (!loadInfo.buffer) {
            logLoading(file, "out of memory", ELL_ERROR);
            return false;
        }
        loadInfo.needsConversion = true;
    } else {
        loadInfo.needsConversion = textureFormat != fileFormat;
        // A size mismatch sends the load to the per-face strategy.
        sizesDiffer = info.getFileDataSize() != t.getSizeInBytes();
    }
    const bool extraLevels = t.getMipmapCount() == 1 && fileDesc.hasMipmaps;
    // Read-write when converting in place or swapping bytes, since those read back what was
    // written.
    loadInfo.access = (loadInfo.needsConversion && !loadInfo.buffer) || loadInfo.swapBytes ? EBMA_CLIENT_READ_WRITE
                                                                                           : EBMA_CLIENT_WRITE;
    loadInfo.texture = texture;
    loadInfo.mapped = t.map(loadInfo.access, ETCMF_POSITIVE_X, 0);
    if (!loadInfo.mapped) {
        logLoading(file, "map failed", ELL_ERROR);
        return false;
    }

    bool result;
    // One mapping of the whole block serves the whole and per-face strategies; otherwise each
    // level is mapped separately.
    if ((t.getStateFlags() & ETSF_WHOLE_MAPPING) && !extraLevels) {
        if (sizesDiffer || info.getFaceStartOffset() != 0) {
            CPerFaceLoading strategy;
            result = strategy.load(file, info, fileDesc, loadInfo);
        } else {
            CWholeLoading strategy;
            result = strategy.load(file, info, fileDesc, loadInfo);
        }
    } else {
        if (extraLevels)
            logLoading(file, "superfluous texture data (texture file has mipmaps but texture requests none)",
                       ELL_WARNING);
        CPerLevelRemapLoading strategy;
        result = strategy.load(file, info, fileDesc, loadInfo);
    }
    loadInfo.buffer.reset();
    // Releases whichever mapping is current, including one made by the per-level strategy.
    t.unmap();
    return result;
}

void setTextureDesc(const SImageFileDesc& header, STextureDesc& desc)
{
    desc.type = E_TEXTURE_TYPE(header.type);
    desc.format = header.format;
    // Layout is always linear, whatever the header says.
    desc.layout = ETL_LINEAR;
    desc.width = int(header.width);
    desc.height = header.height;
    desc.depth = header.depth;
    desc.hasMipmaps = header.hasMipmaps;
}

}  // namespace pravik::video
