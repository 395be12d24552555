// Image construction, ownership, pixel access and rectangle copies. All format work goes through
// the pixel-format table and pixel_format::convert.

#include "engine/video/image/CImage.h"

#include "engine/video/image/pixel_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace pravik::video {

namespace pf = pixel_format;

namespace {

// Bytes of one separate level: enough for both the pixel count and the format's own size rule.
size_t separateLevelBytes(E_PIXEL_FORMAT f, int w, int h)
{
    const size_t byPixels = size_t(w) * size_t(h) * pf::desc(f).BytesPerPixel;
    const size_t bySize = pf::computeSizeInBytes(f, unsigned(w), unsigned(h));
    return std::max(byPixels, bySize);
}

// Counts the halvings down to 1x1, where a side at 1 stays at 1. For 8x2 the steps are 4x1, 2x1
// and 1x1, which gives 3.
unsigned countHalvings(int w, int h)
{
    unsigned n = 0;
    while (w > 1 || h > 1) {
        if (w > 1) w >>= 1;
        if (h > 1) h >>= 1;
        ++n;
    }
    return n;
}

// Packs A1R5G5B5 from the alpha top bit and the top five bits of each channel. For r=255, g=128,
// b=0, a=255 the result is 0x8000 | 0x7C00 | 0x0200 = 0xFE00.
uint16_t to16(const SColor& c)
{
    return uint16_t((c.a & 0x80) << 8 | (c.r & 0xF8) << 7 | (c.g & 0xF8) << 2 | c.b >> 3);
}

}  // namespace

// A blank image with no levels: initData allocates pitch x height zeroed bytes.
CImage::CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size)
    : IReferenceCounted(0), m_dim(size), m_format(format)
{
    initData(false, false);
}

// With withMipmaps, initData also gives each level down to 1x1 its own block.
CImage::CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, bool withMipmaps)
    : IReferenceCounted(0), m_dim(size), m_format(format)
{
    initData(withMipmaps, withMipmaps);
}

CImage::CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, void* data, bool useDirectly, bool ownsData)
    : IReferenceCounted(0), m_dim(size), m_format(format)
{
    // The block is taken before initData, so initData sees a non-null m_data and allocates
    // nothing. ownsData decides whether makeEmpty frees it later.
    if (useDirectly) {
        m_data = static_cast<unsigned char*>(data);
        m_ownsData = ownsData;
    }
    initData(false, false);
    // In the copy path initData allocated a fresh zeroed block, and a null data leaves it zeroed.
    if (!useDirectly && m_data && data) std::memcpy(m_data, data, size_t(m_pitch) * m_dim.Height);
}

CImage::CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, void* data, void** levels, bool useDirectly,
               bool ownsData)
    : IReferenceCounted(0), m_dim(size), m_format(format)
{
    if (useDirectly) {
        m_data = static_cast<unsigned char*>(data);
        m_ownsData = ownsData;
        initData(false, false);
        if (!m_data || !levels) return;
        // The caller's array is kept as the level table. Because m_separateLevels is set,
        // makeEmpty frees it and its levels only when ownsData is true.
        m_levels = reinterpret_cast<unsigned char**>(levels);
        m_separateLevels = true;
        int w = m_dim.Width, h = m_dim.Height;
        // Counts the halvings down to 1x1, then any further non-null entries, and stops after 32.
        // The array is read only once both sides reach 1.
        for (unsigned i = 0; i < 32 && (w > 1 || h > 1 || m_levels[i]); ++i) {
            if (w > 1) w >>= 1;
            if (h > 1) h >>= 1;
            ++m_mipCount;
        }
        return;
    }
    // In the copy path, separate levels are allocated whenever levels are given, so m_mipCount
    // comes from the image size and not from the caller's array.
    initData(levels != nullptr, levels != nullptr);
    if (!m_data) return;
    if (data) std::memcpy(m_data, data, size_t(m_pitch) * m_dim.Height);
    if (!levels || !m_levels) return;
    int w = m_dim.Width, h = m_dim.Height;
    for (unsigned i = 0; i < m_mipCount && levels[i]; ++i) {
        if (w > 1) w >>= 1;
        if (h > 1) h >>= 1;
        // Copies width x height x bits / 8 bytes for each level. The copy stops at the caller's
        // first null entry or at the allocated count.
        std::memcpy(m_levels[i], levels[i], size_t(w) * h * getBitsPerPixel() / 8);
    }
}

CImage::CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, void* data, unsigned dataSize,
               unsigned levelCount, bool useDirectly, bool ownsData)
    : IReferenceCounted(0), m_dim(size), m_size(dataSize), m_format(format)
{
    if (useDirectly) {
        m_data = static_cast<unsigned char*>(data);
        m_ownsData = ownsData;
    }
    initData(false, false);
    if (!m_data) return;
    m_size = dataSize;  // initData takes a size of 0 for "unknown"; here it is the block's own
    if (m_size < pf::computeSizeInBytes(format, unsigned(m_dim.Width), unsigned(m_dim.Height))) {
        makeEmpty();  // the block cannot even hold level 0
        return;
    }
    if (!useDirectly && data) std::memcpy(m_data, data, dataSize);
    // Level i + 1 starts after levels 0..i; a level that does not fit the block ends the chain.
    uint64_t offset = 0;
    unsigned fitting = 0;
    // Level i + 1 is kept only if it ends inside the block. With level sizes 64, 16 and 4 bytes,
    // levelCount 2 and dataSize 84: i=0 gives 64+16=80, which fits, and i=1 gives 80+4=84, which
    // fits, so fitting is 2.
    for (unsigned i = 0; i < levelCount && i < 32; ++i) {
        offset += pf::computeMipmapSizeInBytes(format, unsigned(m_dim.Width), unsigned(m_dim.Height), (unsigned char)i,
                                               false);
        const uint64_t next = pf::computeMipmapSizeInBytes(format, unsigned(m_dim.Width), unsigned(m_dim.Height),
                                                           (unsigned char)(i + 1), false);
        if (offset + next > dataSize) break;
        ++fitting;
    }
    m_mipCount = fitting;
    if (fitting == 0) return;
    // The table has fitting + 1 entries: pointers into m_data and then a null terminator.
    // m_separateLevels stays false, so makeEmpty frees only the table and never the levels one by
    // one.
    m_levels = new unsigned char*[fitting + 1];
    offset = 0;
    for (unsigned i = 0; i < fitting; ++i) {
        offset += pf::computeMipmapSizeInBytes(format, unsigned(m_dim.Width), unsigned(m_dim.Height), (unsigned char)i,
                                               false);
        m_levels[i] = m_data + offset;
    }
    m_levels[fitting] = nullptr;
}

CImage::CImage(const boost::intrusive_ptr<CImage>& source, const core::position2d<int>& pos,
               const core::dimension2d<int>& size)
    : IReferenceCounted(0)
{
    if (!source || !source->m_data) {
        initData(false, false);
        return;
    }
    m_format = source->m_format;
    // Cut the requested rectangle to the source, so no row outside it is ever read.
    const int x0 = std::max(pos.X, 0), y0 = std::max(pos.Y, 0);
    // The sums are done in 64 bits so a large pos plus size cannot overflow. For a 100x50 source,
    // pos (90,-5) and size 20x20, the result is x0=90, y0=0, x1=100, y1=15, which gives a 10x15
    // image.
    const int x1 = int(std::min<int64_t>(int64_t(pos.X) + size.Width, source->m_dim.Width));
    const int y1 = int(std::min<int64_t>(int64_t(pos.Y) + size.Height, source->m_dim.Height));
    m_dim = core::dimension2d<int>(std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    // Separate levels are allocated only when the source has them. Only level 0 is copied below.
    initData(source->m_separateLevels, source->m_separateLevels);
    if (!m_data || m_dim.Width == 0 || m_dim.Height == 0) return;
    const SPixelFormatDesc& d = pf::desc(m_format);
    // For block formats the start row counts block rows, so y0 is divided by the block height.
    const unsigned rowOf = d.BlockHeight > 1 ? unsigned(y0) / d.BlockHeight : unsigned(y0);
    const unsigned char* from =
        source->m_data + size_t(rowOf) * source->m_pitch + pf::computePitch(m_format, unsigned(x0));
    pf::convert(m_format, from, source->m_pitch, m_format, m_data, m_pitch, unsigned(m_dim.Width),
                unsigned(m_dim.Height), false);
}

CImage::CImage(E_PIXEL_FORMAT format, const boost::intrusive_ptr<CImage>& source)
    : IReferenceCounted(0), m_format(format)
{
    if (!source || !source->m_data) {
        makeEmpty();
        return;
    }
    m_dim = source->m_dim;
    // Keeps the source's size and its separate-level layout; only level 0 is converted.
    initData(source->m_separateLevels, source->m_separateLevels);
    if (!m_data) return;
    if (!pf::convert(source->m_format, source->m_data, source->m_pitch, m_format, m_data, m_pitch,
                     unsigned(m_dim.Width), unsigned(m_dim.Height), false))
        makeEmpty();
}

CImage::~CImage() { makeEmpty(); }

void CImage::makeEmpty()
{
    // An owned image frees its data and its table, and also each separate level. A borrowed block
    // keeps its data, but the table this class built over it is still deleted.
    if (m_ownsData) {
        if (m_levels && m_separateLevels && m_levels[0])
            for (unsigned i = 0; m_levels[i]; ++i) delete[] m_levels[i];
        delete[] m_levels;
        delete[] m_data;
    } else if (m_levels && !m_separateLevels) {
        delete[] m_levels;  // our own table of pointers into the caller's block
    }
    m_data = nullptr;
    m_levels = nullptr;
    // EPF_COUNT with size 0 is the empty state that the other methods test through a null m_data.
    m_format = EPF_COUNT;
    m_dim = core::dimension2d<int>(0, 0);
    m_size = 0;
    m_pitch = 0;
    m_mipCount = 0;
    m_ownsData = false;
}

void CImage::initData(bool withLevels, bool wantSeparateLevels)
{
    // A width of 0 or less gives pitch 0, and a negative height gives 0 rows.
    const uint64_t pitch = m_dim.Width > 0 ? pf::computePitch(m_format, unsigned(m_dim.Width)) : 0;
    const uint64_t rows = m_dim.Height > 0 ? uint64_t(m_dim.Height) : 0;
    // Negative sizes, no format, or a block past what 32-bit sizes can say: an empty image.
    if (m_format >= EPF_COUNT || m_dim.Width < 0 || m_dim.Height < 0 ||
        pitch * rows > std::numeric_limits<uint32_t>::max() / 2) {
        // A borrowed block is dropped first, so the makeEmpty call frees only memory this image
        // allocated.
        if (!m_ownsData) m_data = nullptr;
        m_ownsData = true;
        makeEmpty();
        return;
    }
    m_pitch = unsigned(pitch);
    // A size of 0 means it is computed as pitch x rows. The contiguous-block constructor sets its
    // own size afterwards.
    if (m_size == 0) m_size = unsigned(pitch * rows);
    if (!m_data) {
        // At least one byte is allocated, so an image of width or height 0 still has non-null
        // data. The () zero-fills it.
        m_data = new unsigned char[m_size ? m_size : 1]();
        m_ownsData = true;
    }
    if (withLevels) {
        // Reset here; allocateSeparateLevels sets it again from the number of halvings.
        m_mipCount = 0;
        if (wantSeparateLevels && !m_levels) allocateSeparateLevels();
    }
}

void CImage::allocateSeparateLevels()
{
    const unsigned count = countHalvings(m_dim.Width, m_dim.Height);
    m_mipCount = count;
    m_separateLevels = true;
    m_levels = new unsigned char*[count + 1];
    int w = m_dim.Width, h = m_dim.Height;
    for (unsigned i = 0; i < count; ++i) {
        if (w > 1) w >>= 1;
        if (h > 1) h >>= 1;
        // Each level has the halved size, clamped at 1, and gets its own new[] block that
        // makeEmpty frees later.
        const size_t bytes = separateLevelBytes(m_format, w, h);
        m_levels[i] = new unsigned char[bytes];
        std::memset(m_levels[i], int((15 * i) & 0xFF), bytes);
    }
    m_levels[count] = nullptr;
}

core::dimension2d<int> CImage::getDimension(unsigned level) const
{
    if (level == 0 || m_dim.Width <= 0 || m_dim.Height <= 0) return m_dim;
    // Shifts of 31 or more are avoided, and each side is floored at 1. For 256x16 at level 5 the
    // result is 8x1.
    const int w = level >= 31 ? 0 : m_dim.Width >> level;
    const int h = level >= 31 ? 0 : m_dim.Height >> level;
    return {std::max(w, 1), std::max(h, 1)};
}

unsigned CImage::getBytesPerPixel() const { return pf::desc(m_format).BytesPerPixel; }
unsigned CImage::getBitsPerPixel() const { return pf::desc(m_format).BitsPerPixel; }

void* CImage::getMipMapData(unsigned level) const
{
    // Level 1 is m_levels[0]. Level 0, or a level past the count, gives nullptr.
    if (level == 0 || level > m_mipCount || !m_levels) return nullptr;
    return m_levels[level - 1];
}

SColor CImage::getPixel(unsigned x, unsigned y) const
{
    // The image is read only at level 0. A position outside the image, or an empty image, gives
    // all-zero colour.
    if (!m_data || x >= unsigned(m_dim.Width) || y >= unsigned(m_dim.Height)) return {};
    const unsigned char* row = rowAt(y);
    switch (m_format) {
    case EPF_A8: return {0, 0, 0, row[x]};
    case EPF_R5G6B5: {
        uint16_t v;
        std::memcpy(&v, row + 2 * x, 2);
        const unsigned r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
        // The high bits are repeated into the low bits, so full-scale values reach 255: r=31 gives
        // 248 | 7 = 255, and g=63 gives 252 | 3 = 255.
        return {uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255};
    }
    case EPF_A1R5G5B5: {
        uint16_t v;
        std::memcpy(&v, row + 2 * x, 2);
        const unsigned r = v >> 10 & 31, g = v >> 5 & 31, b = v & 31;
        return {uint8_t(r << 3 | r >> 2), uint8_t(g << 3 | g >> 2), uint8_t(b << 3 | b >> 2),
                uint8_t(v & 0x8000 ? 255 : 0)};
    }
    case EPF_R8G8B8: {
        const unsigned char* p = row + 3 * x;
        return {p[0], p[1], p[2], 255};
    }
    case EPF_A8R8G8B8: {
        const unsigned char* p = row + 4 * x;
        // The bytes in memory are A, R, G, B, so the colour takes bytes 1-3 as RGB and byte 0 as
        // alpha.
        return {p[1], p[2], p[3], p[0]};
    }
    case EPF_B8G8R8A8: {
        const unsigned char* p = row + 4 * x;
        return {p[2], p[1], p[0], p[3]};
    }
    case EPF_R8G8B8A8: {
        const unsigned char* p = row + 4 * x;
        return {p[0], p[1], p[2], p[3]};
    }
    default: return {};
    }
}

void CImage::setPixel(unsigned x, unsigned y, const SColor& c)
{
    if (!m_data || x >= unsigned(m_dim.Width) || y >= unsigned(m_dim.Height)) return;
    unsigned char* row = rowAt(y);
    switch (m_format) {
    case EPF_A8: row[x] = c.a; break;
    case EPF_R5G6B5: {
        // Keeps the top 5, 6 and 5 bits. White becomes 0xF800 | 0x07E0 | 0x001F = 0xFFFF.
        const uint16_t v = uint16_t((c.r & 0xF8) << 8 | (c.g & 0xFC) << 3 | c.b >> 3);
        std::memcpy(row + 2 * x, &v, 2);
        break;
    }
    case EPF_A1R5G5B5: {
        const uint16_t v = to16(c);
        std::memcpy(row + 2 * x, &v, 2);
        break;
    }
    case EPF_R8G8B8: {
        unsigned char* p = row + 3 * x;
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
        break;
    }
    case EPF_A8R8G8B8: {
        unsigned char* p = row + 4 * x;
        p[0] = c.a, p[1] = c.r, p[2] = c.g, p[3] = c.b;
        break;
    }
    case EPF_B8G8R8A8: {
        unsigned char* p = row + 4 * x;
        p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a;
        break;
    }
    case EPF_R8G8B8A8: {
        unsigned char* p = row + 4 * x;
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        break;
    }
    default: break;
    }
}

void CImage::fill(const SColor& c)
{
    if (!m_data) return;
    uint32_t word;
    bool sixteen = false;
    switch (m_format) {
    case EPF_R5G6B5: {
        const uint32_t v = uint32_t((c.r & 0xF8) << 8 | (c.g & 0xFC) << 3 | c.b >> 3);
        // Two copies of the 16-bit pixel fill one 32-bit word, so the loop below writes two pixels
        // per step.
        word = v | v << 16;
        sixteen = true;
        break;
    }
    case EPF_A1R5G5B5: {
        const uint32_t v = to16(c);
        word = v | v << 16;
        sixteen = true;
        break;
    }
    case EPF_A8R8G8B8: word = uint32_t(c.a) | c.r << 8 | c.g << 16 | uint32_t(c.b) << 24; break;
    case EPF_B8G8R8A8: word = uint32_t(c.b) | c.g << 8 | c.r << 16 | uint32_t(c.a) << 24; break;
    case EPF_R8G8B8A8: word = c.toWord(); break;
    // A8, R8G8B8 and any other format are left unchanged.
    default: return;
    }
    // The whole m_size is written. For the contiguous-block constructor that includes the levels
    // packed after level 0.
    const size_t words = m_size / 4;
    for (size_t i = 0; i < words; ++i) std::memcpy(m_data + 4 * i, &word, 4);
    // A 16-bit image whose size is not a multiple of 4 still gets its last pixel.
    if (sixteen && m_size % 4 >= 2) {
        const uint16_t half = uint16_t(word);
        std::memcpy(m_data + 4 * words, &half, 2);
    }
}

void CImage::copyTo(const boost::intrusive_ptr<CImage>& target, const core::position2d<int>& pos, unsigned level)
{
    copyTo(target, pos, core::rect<int>(0, 0, m_dim.Width, m_dim.Height), nullptr, level);
}

void CImage::copyTo(const boost::intrusive_ptr<CImage>& target, const core::position2d<int>& pos,
                    const core::rect<int>& sourceRect, const core::rect<int>* clipRect, unsigned level)
{
    // The target must have data and the level must exist. Level 0 is always accepted.
    if (!target || !m_data || !target->m_data || level > target->m_mipCount) return;
    const core::dimension2d<int> levelSize = target->getDimension(level);
    core::rect<int> clip(0, 0, levelSize.Width, levelSize.Height);
    if (clipRect) clip.clipAgainst(*clipRect);  // a given clip never reaches outside the level

    // The source rectangle stays inside this image; the position follows its left and top edges.
    core::rect<int> src = sourceRect;
    int x = pos.X, y = pos.Y;
    // A negative source edge moves the position by the same amount. A source left edge of -3 with
    // pos.X 10 becomes 0, and pos.X becomes 13.
    if (src.UpperLeftCorner.X < 0) x -= src.UpperLeftCorner.X, src.UpperLeftCorner.X = 0;
    if (src.UpperLeftCorner.Y < 0) y -= src.UpperLeftCorner.Y, src.UpperLeftCorner.Y = 0;
    src.LowerRightCorner.X = std::min(src.LowerRightCorner.X, m_dim.Width);
    src.LowerRightCorner.Y = std::min(src.LowerRightCorner.Y, m_dim.Height);

    if (x > clip.LowerRightCorner.X || y > clip.LowerRightCorner.Y) return;
    // Whatever lies left of or above the clip is skipped in the source. With x=-3 and clip left 0,
    // the source left edge moves right by 3 and x becomes 0.
    if (x < clip.UpperLeftCorner.X) {
        src.UpperLeftCorner.X += clip.UpperLeftCorner.X - x;
        x = clip.UpperLeftCorner.X;
    }
    if (y < clip.UpperLeftCorner.Y) {
        src.UpperLeftCorner.Y += clip.UpperLeftCorner.Y - y;
        y = clip.UpperLeftCorner.Y;
    }
    // Cuts the right edge. With x=0, width 7 and clip right 5, the source right edge moves in by
    // 2, leaving width 5.
    if (x + src.getWidth() > clip.LowerRightCorner.X)
        src.LowerRightCorner.X -= x + src.getWidth() - clip.LowerRightCorner.X;
    if (y + src.getHeight() > clip.LowerRightCorner.Y)
        src.LowerRightCorner.Y -= y + src.getHeight() - clip.LowerRightCorner.Y;
    const int w = src.getWidth(), h = src.getHeight();
    if (w <= 0 || h <= 0) return;

    unsigned char* dstBase = target->m_data;
    unsigned dstPitch = target->m_pitch;
    // For a level of 1 or more, the destination is that level's block, with a pitch worked out
    // from its width.
    if (level >= 1) {
        dstBase = static_cast<unsigned char*>(target->getMipMapData(level));
        dstPitch = pf::computePitch(target->m_format, unsigned(levelSize.Width));
        if (!dstBase) return;
    }
    // Both offsets in x come from computePitch over the column count, so packed formats step by
    // their byte size.
    const unsigned char* from =
        m_data + size_t(src.UpperLeftCorner.Y) * m_pitch + pf::computePitch(m_format, unsigned(src.UpperLeftCorner.X));
    unsigned char* to = dstBase + size_t(y) * dstPitch + pf::computePitch(target->m_format, unsigned(x));
    pf::convert(m_format, from, m_pitch, target->m_format, to, dstPitch, unsigned(w), unsigned(h), false);
}

}  // namespace pravik::video
