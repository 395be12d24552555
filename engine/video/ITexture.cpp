// Texture base: level table, client block, dirty levels, mapping and sampling parameters.

#include "engine/video/ITexture.h"

#include "engine/io/IAttributes.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/TexelOpacity.h"
#include "engine/video/image/pixel_format.h"

#include <cstring>

namespace pravik::video {

namespace {

// Rounds up to a multiple of 128, so 200 gives 256 and 256 stays 256; face blocks after the first
// start on such a boundary.
unsigned align128(unsigned n) { return (n + 127u) & ~127u; }

// Counts halvings until one remains, so 0 and 1 give 0 and 5 gives 2.
unsigned floorLog2(unsigned v)
{
    unsigned r = 0;
    while (v > 1) {
        v >>= 1;
        ++r;
    }
    return r;
}

bool isMipmapFilter(unsigned f) { return f > ETFT_LINEAR; }

}  // namespace

// Example: a 256x64 2D texture with mipmaps gets floor log2 values of 8, 6 and 0, so its level
// count is 9 and its max LOD is 8.
ITexture::ITexture(const char* name, IVideoDriver* driver, const STextureDesc& desc)
    : IReferenceCounted(0), m_name(name ? name : ""), m_width(desc.width), m_height(int(desc.height)),
      m_depth(desc.type == ETT_3D ? int(desc.depth) : 1), m_driver(driver)
{
    if (desc.hasMipmaps) {
        // A zero dimension has no logarithm; it counts as 1.
        const unsigned w = desc.width > 0 ? unsigned(desc.width) : 1u;
        const unsigned h = desc.height ? desc.height : 1u;
        const unsigned d = desc.depth ? desc.depth : 1u;
        unsigned largest = floorLog2(w);
        if (floorLog2(h) > largest) largest = floorLog2(h);
        if (floorLog2(d) > largest) largest = floorLog2(d);
        m_mipCount = (unsigned char)(1 + largest);
    }
    if (desc.isRenderTarget) m_stateFlags = ETSF_RENDER_TARGET;
    m_maxLod = float(m_mipCount - 1);
    // Packs type into bits 0-1, layout into 2-3, format into 4-9, usage into 10-11, and the min
    // filter into 12-14, which is 3 (ETFT_LINEAR_MIPMAP_NEAREST) with mipmaps and 1 (ETFT_LINEAR)
    // without; bit 15 is set as well.
    m_params = (desc.type & 3u) | (desc.layout & 3u) << 2 | (desc.format & 0x3fu) << 4 | (desc.usage & 3u) << 10 |
               (desc.hasMipmaps ? 3u : 1u) << 12 | 1u << 15;

    const unsigned m = m_mipCount;
    // The level table holds m+1 byte offsets followed by getDirtyLevelWordCount further words, all
    // in one allocation.
    const unsigned words = m + 1 + getDirtyLevelWordCount();
    m_levels = new unsigned[words];
    const bool uniform = desc.layout == ETL_LINEAR_UNIFORM_PITCH;
    // A width of zero or less is passed as 0 to the size computation, while the log count above
    // treated it as 1.
    const unsigned w = desc.width > 0 ? unsigned(desc.width) : 0u;
    const unsigned d = desc.depth;
    unsigned offset = 0;
    // Entry i is the byte offset of level i within one face, and entry m is the size of the whole
    // chain. With level sizes 1024 and 256 the entries are 0, 1024 and 1280.
    for (unsigned i = 0; i <= m; ++i) {
        m_levels[i] = offset;
        if (i < m)
            offset += pixel_format::computeMipmapSizeInBytes(desc.format, w, desc.height, d, (unsigned char)i, uniform);
    }
    for (unsigned i = m + 1; i < words; ++i) m_levels[i] = ~0u;
    m_dirtyFlags = ETDF_NEW;
}

ITexture::~ITexture()
{
    // The owned client block is freed before m_levels is deleted, and nothing after that reads the
    // level table.
    ForgetTexelOpacity(this);
    setData(nullptr, true, false);
    m_proxy.reset();
    delete[] m_levels;
}

E_DRIVER_TYPE ITexture::getDriverType() const { return m_driver ? m_driver->getDriverType() : EDT_NULL; }

// In level-0-only mode a face holds just level 0; otherwise it holds the whole chain.
unsigned ITexture::faceBytes() const
{
    if (m_stateFlags & ETSF_ONLY_LEVEL0) return m_levels[1] - m_levels[0];
    return m_levels[m_mipCount];
}

// Every face except the last is padded to 128 bytes. Example: 1000-byte faces of a 6-face texture
// take 1000 + 5 * 1024 = 6120 bytes.
unsigned ITexture::getSizeInBytes() const
{
    const unsigned f = faceBytes();
    return f + (getFaceCount() - 1) * align128(f);
}

void* ITexture::getClientPointer(unsigned face, unsigned char level) const
{
    if (!m_clientData) return nullptr;
    auto* base = static_cast<unsigned char*>(m_clientData);
    // In level-0-only mode the level is ignored and faces follow each other at the unpadded
    // level-0 size. Otherwise the face stride is the padded chain size, and an out-of-range level
    // falls back to level 0.
    if (m_stateFlags & ETSF_ONLY_LEVEL0) return base + size_t(face) * faceBytes();
    return base + size_t(face) * align128(m_levels[m_mipCount]) + m_levels[level < m_mipCount ? level : 0];
}

bool ITexture::isLevelDirty(unsigned face, unsigned char level) const
{
    // Bits are ordered face by face, then level by level. Example: face 2, level 3 of a 9-level
    // texture is bit 21 of word 0.
    const unsigned bit = face * m_mipCount + level;
    return (getDirtyLevelBits()[bit / 32] >> (bit % 32)) & 1u;
}

void ITexture::markDirty()
{
    m_dirtyFlags |= ETDF_DATA;
    unsigned* bits = getDirtyLevelBits();
    const unsigned words = getDirtyLevelWordCount();
    // In level-0-only mode only the level-0 bit of each face is set, because no other level has
    // client storage.
    if (m_stateFlags & ETSF_ONLY_LEVEL0) {
        for (unsigned f = 0; f < getFaceCount(); ++f) {
            const unsigned bit = f * m_mipCount;
            bits[bit / 32] |= 1u << (bit % 32);
        }
    } else {
        for (unsigned i = 0; i < words; ++i) bits[i] = ~0u;
    }
}

// Passing the current pointer again frees nothing, so only the ownership and level-0 mode are
// updated, and no level is marked dirty.
void ITexture::setData(void* data, bool takeOwnership, bool onlyLevel0)
{
    bool changed = false;
    if (data != m_clientData) {
        if ((m_stateFlags & ETSF_OWNS_DATA) && m_clientData) delete[] static_cast<unsigned char*>(m_clientData);
        m_clientData = data;
        changed = data != nullptr;
    }
    // With no client data the pending-data flag is dropped only when a driver object still holds
    // the contents; pending mipmap generation is always dropped.
    if (!data) {
        m_stateFlags |= ETSF_OWNS_DATA;
        if (m_stateFlags & ETSF_DRIVER_OBJECT) m_dirtyFlags &= ~ETDF_DATA;
        m_dirtyFlags &= ~ETDF_MIPMAPS;
        if (onlyLevel0 && m_mipCount > 1) m_stateFlags |= ETSF_ONLY_LEVEL0;
        else m_stateFlags &= ~ETSF_ONLY_LEVEL0;
        return;
    }
    if (takeOwnership) m_stateFlags |= ETSF_OWNS_DATA;
    else m_stateFlags &= ~ETSF_OWNS_DATA;
    if (m_mipCount > 1 && onlyLevel0) {
        // Entering level-0-only mode clears every dirty bit, so no bit remains for a level that
        // has no storage.
        if (!(m_stateFlags & ETSF_ONLY_LEVEL0))
            std::memset(getDirtyLevelBits(), 0, getDirtyLevelWordCount() * sizeof(unsigned));
        m_stateFlags |= ETSF_ONLY_LEVEL0;
    } else {
        m_stateFlags &= ~ETSF_ONLY_LEVEL0;
    }
    if (changed) markDirty();
}

// A nested map must name the same face and level as the open mapping; otherwise it returns null
// and leaves the count unchanged. The place packs the face into bits 0-2 and the level into bits
// 3-7.
void* ITexture::map(E_BUFFER_MAP_ACCESS access, E_TEXTURE_CUBE_MAP_FACE face, unsigned char level)
{
    if (m_mapState & 0x1f) {
        if (m_mappedPlace != (unsigned char)(face | level << 3)) return nullptr;
        ++m_mapState;
        return (m_stateFlags & ETSF_DRIVER_MAPPING) ? getMappedPtr() : getClientPointer(face, level);
    }
    // As with IBuffer, accesses below 4 go to the driver object when one exists, and so does any
    // access when there is no client block.
    if ((m_stateFlags & ETSF_DRIVER_OBJECT) && (access < 4 || !m_clientData))
        return mapImpl((unsigned char)((access & 1u) | 2u), face, level);
    // With no block yet, a zero-filled one of the full size is made and owned, keeping the current
    // level-0 mode.
    if (!m_clientData) {
        const unsigned size = getSizeInBytes();
        setData(new unsigned char[size](), true, (m_stateFlags & ETSF_ONLY_LEVEL0) != 0);
        if (!m_clientData) return nullptr;
    }
    // The access goes into bits 5-7 and the nesting count into bits 0-4, starting at 1.
    m_mapState = (unsigned char)(access * 32 + 1);
    m_mappedPlace = (unsigned char)(face | level << 3);
    if (face == 0 && level == 0) m_stateFlags |= ETSF_WHOLE_MAPPING;
    m_dirtyFlags |= ETDF_DATA;
    const unsigned bit = unsigned(face) * m_mipCount + level;
    // The bound check keeps a bit index past the dirty words from writing outside the table.
    if (bit < getDirtyLevelWordCount() * 32) getDirtyLevelBits()[bit / 32] |= 1u << (bit % 32);
    return getClientPointer(face, level);
}

// Each unmap undoes one map; only the last one releases a driver mapping and clears the place and
// whole-mapping flag, which is written through a const_cast because the method is const.
void ITexture::unmap() const
{
    if ((m_mapState & 0x1f) > 1) {
        --m_mapState;
        return;
    }
    if (m_stateFlags & ETSF_DRIVER_MAPPING) unmapImpl();
    m_mappedPlace = 0;
    m_mapState = 0;
    const_cast<ITexture*>(this)->m_stateFlags &= ~ETSF_WHOLE_MAPPING;
}

// Returns false when the block is already owned or there is none. Otherwise it copies
// getSizeInBytes bytes into a new owned block.
bool ITexture::copy()
{
    // Without a block there is nothing to copy from.
    if (((m_stateFlags & ETSF_OWNS_DATA) && m_clientData) || !m_clientData) return false;
    const unsigned size = getSizeInBytes();
    auto* block = new unsigned char[size];
    std::memcpy(block, m_clientData, size);
    m_clientData = block;
    m_stateFlags |= ETSF_OWNS_DATA;
    return true;
}

// Example: a shift of 12, a width of 3 and a value of 5 give mask 0x7000 and bits 0x5000. Bits of
// the value beyond the width are dropped, and the dirty flag is raised only on a real change.
void ITexture::setField(unsigned shift, unsigned width, unsigned value, unsigned short dirty)
{
    const unsigned mask = ((1u << width) - 1u) << shift;
    const unsigned bits = (value << shift) & mask;
    if ((m_params & mask) == bits) return;
    m_params = (m_params & ~mask) | bits;
    m_dirtyFlags |= dirty;
}

void ITexture::setFloat(float& field, float value, unsigned short dirty)
{
    if (field == value) return;
    field = value;
    m_dirtyFlags |= dirty;
}

// A mipmap filter on a single-level texture is ignored, so the current filter stays in place.
void ITexture::setMinFilter(E_TEXTURE_FILTER_TYPE f)
{
    if (f == getMinFilter()) return;
    if (m_mipCount > 1 || !isMipmapFilter(f)) setField(12, 3, f, ETDF_MIN_FILTER);
}

// Values below 1 become 1, so a missing attribute that reads as 0 yields an anisotropy of 1.
void ITexture::setAnisotropy(float a) { setFloat(m_anisotropy, a < 1.f ? 1.f : a, ETDF_ANISOTROPY); }

// Each value goes through its setter, so only values that differ raise dirty flags, and a mipmap
// min filter may still be refused. Wrap R and the compare settings are not copied.
void ITexture::copyParametersFrom(const boost::intrusive_ptr<ITexture>& other)
{
    if (!other) return;
    setAnisotropy(other->m_anisotropy);
    setLODBias(other->m_lodBias);
    setMinLOD(other->m_minLod);
    setMaxLOD(other->m_maxLod);
    setMinFilter(other->getMinFilter());
    setMagFilter(other->getMagFilter());
    setWrapS(other->getWrapS());
    setWrapT(other->getWrapT());
}

// An existing driver object with no pending data counts as bound. Otherwise the result is true
// only when bindImpl succeeds and a driver exists that reports EVDF_TEXTURE_COMMIT.
bool ITexture::bind(bool releaseClientData)
{
    if ((m_stateFlags & ETSF_DRIVER_OBJECT) && !(m_dirtyFlags & ETDF_DATA)) return true;
    if (!bindImpl(releaseClientData)) return false;
    return m_driver && m_driver->queryFeature(EVDF_TEXTURE_COMMIT);
}

bool ITexture::generateMipmaps()
{
    // Binding first brings the driver object up to date before it generates levels; the bind
    // result itself is not checked.
    if (m_mipCount <= 1 || !m_driver || !m_driver->queryFeature(EVDF_MIP_MAP_GENERATION)) return false;
    bind(false);
    generateMipmapsImpl();
    return true;
}

// Uniform-pitch layouts keep the full width at every level. Other layouts halve it per level with
// a minimum of 1, so width 100 at level 3 gives 12, and levels from 32 up give 1.
unsigned ITexture::getPitch(unsigned char level) const
{
    unsigned w = unsigned(m_width);
    if (getLayout() != ETL_LINEAR_UNIFORM_PITCH) {
        w = level < 32 ? w >> level : 0;
        if (w < 1) w = 1;
    }
    return pixel_format::computePitch(getPixelFormat(), w);
}

void ITexture::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (!out) return;
    out->addString("Name", m_name.c_str(), true);
    out->addInt("Id", m_id, true);
    out->addEnum("Type", int(getType()), getStringsInternal((E_TEXTURE_TYPE*)nullptr), true);
    out->addEnum("Layout", int(getLayout()), getStringsInternal((E_TEXTURE_LAYOUT*)nullptr), true);
    out->addEnum("Usage", int(getUsage()), getStringsInternal((E_BUFFER_USAGE*)nullptr), true);
    out->addEnum("Pixel Format", int(getPixelFormat()), getStringsInternal((E_PIXEL_FORMAT*)nullptr), true);
    out->addInt("Width", m_width, true);
    out->addInt("Height", m_height, true);
    out->addInt("Depth", m_depth, true);
    out->addInt("Size", int(getSizeInBytes()), true);
    // Pitch and slice pitch are written for level 0 only.
    const unsigned pitch = pixel_format::computePitch(getPixelFormat(), unsigned(m_width));
    out->addInt("Pitch", int(pitch), true);
    out->addInt("Slice Pitch", int(pitch * unsigned(m_height)), true);
    out->addInt("Mipmap Count", m_mipCount, true);
    out->addBool("Has Only Client Level 0", (m_stateFlags & ETSF_ONLY_LEVEL0) != 0, true);
    out->addBool("Is Render Target", (m_stateFlags & ETSF_RENDER_TARGET) != 0, true);
    out->addString("Bind Status",
                   (m_stateFlags & ETSF_DRIVER_OBJECT)   ? "bound"
                   : (m_stateFlags & ETSF_DRIVER_FAILED) ? "failed"
                                                         : "not bound",
                   true);
    out->push("Sampling State");
    const char* const* filters = getStringsInternal((E_TEXTURE_FILTER_TYPE*)nullptr);
    const char* const* clamps = getStringsInternal((E_TEXTURE_CLAMP*)nullptr);
    out->addEnum("Min Filter", int(getMinFilter()), filters, false);
    out->addEnum("Max Filter", int(getMagFilter()), filters, false);
    out->addEnum("Wrap S", int(getWrapS()), clamps, false);
    out->addEnum("Wrap T", int(getWrapT()), clamps, false);
    out->addEnum("Wrap R", int(getWrapR()), clamps, false);
    out->addBool("Compare R To Texture", getCompareRToTexture(), false);
    out->addEnum("Compare Mode", int(getCompareMode()), getStringsInternal((E_COMPARE_FUNC*)nullptr), false);
    out->addFloat("Anisotropy", m_anisotropy, false);
    out->addFloat("LOD Bias", m_lodBias, false);
    out->addFloat("Min LOD", m_minLod, false);
    out->addFloat("Max LOD", m_maxLod, false);
    out->pop();
}

// Only the Sampling State group is read back. The bool and float values are applied even when
// their keys are absent, and a compare mode is accepted only in the range 0-7.
void ITexture::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    if (!in) return;
    in->push("Sampling State");
    const char* const* filters = getStringsInternal((E_TEXTURE_FILTER_TYPE*)nullptr);
    const char* const* clamps = getStringsInternal((E_TEXTURE_CLAMP*)nullptr);
    // An unknown name reads as -1: such a value is left alone rather than masked into the word.
    int v = in->getEnum("Min Filter", filters);
    if (v >= 0) setMinFilter(E_TEXTURE_FILTER_TYPE(v));
    if ((v = in->getEnum("Max Filter", filters)) >= 0) setMagFilter(E_TEXTURE_FILTER_TYPE(v));
    if ((v = in->getEnum("Wrap S", clamps)) >= 0) setWrapS(E_TEXTURE_CLAMP(v));
    if ((v = in->getEnum("Wrap T", clamps)) >= 0) setWrapT(E_TEXTURE_CLAMP(v));
    if ((v = in->getEnum("Wrap R", clamps)) >= 0) setWrapR(E_TEXTURE_CLAMP(v));
    setCompareRToTexture(in->getBool("Compare R To Texture"));
    if ((v = in->getEnum("Compare Mode", getStringsInternal((E_COMPARE_FUNC*)nullptr))) >= 0 && v < 8)
        setCompareMode(E_COMPARE_FUNC(v));
    setAnisotropy(in->getFloat("Anisotropy"));
    setLODBias(in->getFloat("LOD Bias"));
    setMinLOD(in->getFloat("Min LOD"));
    setMaxLOD(in->getFloat("Max LOD"));
    in->pop();
}

}  // namespace pravik::video
