/*
 * Manages one variable-size block that holds a stream-set header, its vertex stream records in
 * ascending attribute order, and a scale-and-offset table with one entry per texture coordinate
 * set plus one. allocate builds all three in a single allocation. getStream walks the ordered
 * records, so the bulk operations step through attribute bits from lowest to highest and carry a
 * search cursor forward. Flag bit 0 tracks whether neighbouring records share a buffer, bit 1
 * whether every bound buffer has data, and bit 2 whether the first table entry scales the bounding
 * box.
 */
#include "engine/video/material/CVertexStreams.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace pravik::video {

namespace {

// Rounds n up to a multiple of a, e.g. alignUp(13, 4) is 16.
size_t alignUp(size_t n, size_t a) { return (n + a - 1) / a * a; }

// Attributes of 32 or more have no mask bit, so the shift never overflows.
unsigned bitOf(unsigned attribute) { return attribute < 32 ? 1u << attribute : 0u; }

}  // namespace

// The records start right after the header, and the table starts right after the records; each is
// padded to its own alignment, and allocate sizes the block from these offsets.
size_t CVertexStreams::recordsOffset() { return alignUp(sizeof(CVertexStreams), alignof(SVertexStream)); }

size_t CVertexStreams::tableOffset(unsigned streamCount)
{
    return alignUp(recordsOffset() + streamCount * sizeof(SVertexStream), alignof(SScaleOffset));
}

// Flags start at 3, meaning homogeneous with all data present; m_end stays null until allocate has
// built the records.
CVertexStreams::CVertexStreams(unsigned vertexCount, unsigned mask, unsigned char texCoordSetCount,
                               unsigned char streamCount)
    : m_attributeMask(mask), m_vertexCount(vertexCount), m_texCoordSetCount(texCoordSetCount),
      m_streamCount(streamCount), m_flags(3), m_end(nullptr)
{
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::allocate(unsigned vertexCount, unsigned attributeMask,
                                                              unsigned char texCoordSetCount, unsigned char streamCount,
                                                              const SVertexStream* streams,
                                                              const SScaleOffset* scaleAndOffsets)
{
    // One table entry per texture coordinate set, plus the first entry, which computeBoundingBox
    // applies to positions.
    const unsigned tableEntries = texCoordSetCount + 1u;
    const size_t bytes = tableOffset(streamCount) + tableEntries * sizeof(SScaleOffset);
    void* memory = ::operator new(bytes, std::nothrow);
    // An allocation failure returns a null pointer instead of throwing.
    if (!memory) return nullptr;
    auto* set = new (memory) CVertexStreams(vertexCount, attributeMask, texCoordSetCount, streamCount);
    SVertexStream* record = set->begin();
    unsigned remaining = attributeMask;
    for (unsigned k = 0; k < streamCount; ++k, ++record) {
        if (streams) {
            new (record) SVertexStream(streams[k]);
        } else {
            new (record) SVertexStream();
            // Without source records, each record takes the lowest remaining mask bit, e.g. mask
            // 0b1011 gives attributes 0, 1 and 3; records beyond the mask's bit count get
            // attribute 0.
            record->attribute = remaining ? (unsigned short)std::countr_zero(remaining) : 0;
            remaining &= remaining - 1;
        }
    }
    // m_end marks the last record built; the destructor and every walk stop there.
    set->m_end = record;
    SScaleOffset* table = set->getScaleAndOffsets();
    for (unsigned i = 0; i < tableEntries; ++i)
        new (table + i) SScaleOffset(scaleAndOffsets ? scaleAndOffsets[i] : SScaleOffset{});
    return set;
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::allocate(unsigned attributeMask)
{
    // Bit 0 is always set, so the first record carries attribute 0; e.g. mask 0b110 becomes 0b111
    // with three records.
    attributeMask |= 1u;
    return allocate(0, attributeMask, (unsigned char)std::popcount(attributeMask & EVAM_TEXCOORDS),
                    (unsigned char)std::popcount(attributeMask), nullptr, nullptr);
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::allocate(unsigned char texCoordSetCount, unsigned attributeMask)
{
    // Clears the two top bits and forces bit 0, then adds the bits of up to 16 texture coordinate
    // sets; the stored set count is the argument as given, even above 16.
    attributeMask &= ~(1u | 0xC0000000u);
    attributeMask |= 1u;
    for (unsigned i = 0; i < texCoordSetCount && i < 16; ++i) attributeMask |= bitOf(EVA_TEXCOORD0 + i);
    return allocate(0, attributeMask, texCoordSetCount, (unsigned char)std::popcount(attributeMask), nullptr, nullptr);
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::clone() const
{
    // The copy gets the same records, table and flags in a block of its own.
    auto copy =
        allocate(m_vertexCount, m_attributeMask, m_texCoordSetCount, m_streamCount, begin(), getScaleAndOffsets());
    if (copy) copy->m_flags = m_flags;
    return copy;
}

CVertexStreams::~CVertexStreams()
{
    // The records were placement-constructed, so they are destroyed by hand, up to m_end.
    for (SVertexStream* s = begin(); s != m_end; ++s) s->~SVertexStream();
}

// This linear search relies on ascending attribute order and stops at the first record not below
// the wanted attribute. A miss returns m_end even when last lies earlier; e.g. records 0, 2, 5
// searched for 3 stop at 5 and return m_end.
SVertexStream* CVertexStreams::getStream(unsigned attribute, SVertexStream* first, SVertexStream* last)
{
    while (first != last && first->attribute < attribute) ++first;
    return first != last && first->attribute == attribute ? first : m_end;
}

const SVertexStream* CVertexStreams::getStream(unsigned attribute, const SVertexStream* first,
                                               const SVertexStream* last) const
{
    while (first != last && first->attribute < attribute) ++first;
    return first != last && first->attribute == attribute ? first : m_end;
}

unsigned CVertexStreams::getActiveAttributeMask() const
{
    // Only records bound to a buffer count, so the result can be a subset of the allocated
    // attribute mask.
    unsigned mask = 0;
    for (const SVertexStream* s = begin(); s != m_end; ++s)
        if (s->buffer) mask |= bitOf(s->attribute);
    return mask;
}

void CVertexStreams::addOffset(int delta)
{
    // A negative delta wraps through unsigned arithmetic, e.g. offset 16 with delta -4 gives 12.
    for (SVertexStream* s = begin(); s != m_end; ++s) s->offset = (unsigned)(s->offset + delta);
}

bool CVertexStreams::isHomogeneous(unsigned mask) const
{
    const SVertexStream* s = begin();
    const IBuffer* reference = nullptr;
    bool haveReference = false;
    // Visits the selected attributes in ascending order, resuming each search from the last hit,
    // and a missing record ends the check with true. While the reference is null, the next
    // record's buffer replaces it, so leading unbound records are ignored; once it is set, any
    // other buffer, null included, gives false.
    for (unsigned selected = mask & m_attributeMask; selected; selected &= selected - 1) {
        s = getStream((unsigned)std::countr_zero(selected), s, m_end);
        if (s == m_end) break;
        if (!haveReference || !reference) {
            reference = s->buffer.get();
            haveReference = true;
        } else if (s->buffer.get() != reference) {
            return false;
        }
    }
    return true;
}

// Compares only adjacent records and skips unbound ones, so buffers A, none, B still count as
// homogeneous; forcing clears bit 0 without looking at the records.
void CVertexStreams::updateHomogeneityInternal(bool forceInhomogeneous)
{
    if (forceInhomogeneous) {
        m_flags &= ~1u;
        return;
    }
    for (SVertexStream* s = begin(); s != m_end; ++s) {
        if (s == begin()) continue;
        const IBuffer* a = (s - 1)->buffer.get();
        const IBuffer* b = s->buffer.get();
        if (a && b && a != b) {
            m_flags &= ~1u;
            return;
        }
    }
    m_flags |= 1u;
}

void CVertexStreams::updateStatesInternal(bool forceInhomogeneous)
{
    // Bits 0 and 1 are reset to 3, or to 2 when forced so that bit 0 stays clear; higher bits such
    // as the scale flag survive.
    m_flags = (unsigned short)((m_flags & ~3u) | (forceInhomogeneous ? 2u : 3u));
    // Neighbours only: a record without a buffer matches either side, as in the homogeneity update.
    for (SVertexStream* s = begin(); s != m_end; ++s) {
        if (!s->buffer) continue;
        // A bound buffer without data clears bit 1.
        if (!s->buffer->getData()) m_flags &= ~2u;
        const IBuffer* previous = s != begin() ? (s - 1)->buffer.get() : nullptr;
        if (previous && s->buffer.get() != previous) m_flags &= ~1u;
    }
}

unsigned CVertexStreams::copyStreams(const CVertexStreams& source, unsigned first, unsigned last, unsigned destFirst,
                                     unsigned mask)
{
    // Only attributes present in both sets and in the mask are tried. The returned mask drops each
    // one whose record is missing or unbound, or whose value type or component count differs. E.g.
    // with selected 0b101, and attribute 2 stored as floats here and as shorts there, the result
    // is 0b001.
    unsigned selected = m_attributeMask & source.m_attributeMask & mask;
    unsigned copied = selected;
    SVertexStream* here = begin();
    const SVertexStream* there = source.begin();
    for (unsigned rest = selected; rest; rest &= rest - 1) {
        const unsigned attribute = (unsigned)std::countr_zero(rest);
        here = getStream(attribute, here, m_end);
        there = source.getStream(attribute, there, source.m_end);
        if (here == m_end || there == source.m_end || !here->buffer || !there->buffer ||
            here->valueType != there->valueType || here->componentCount != there->componentCount) {
            copied &= ~bitOf(attribute);
            continue;
        }
        here->copyStream(*there, first, last, destFirst);
    }
    return copied;
}

unsigned CVertexStreams::setStreams(const CVertexStreams& source, unsigned mask, int offsetDelta,
                                    bool forceInhomogeneous)
{
    // Copies bindings rather than vertex data, and returns the selected mask even for attributes
    // whose record is missing. Each copied offset is shifted by offsetDelta, wrapping as in
    // addOffset.
    const unsigned selected = m_attributeMask & source.m_attributeMask & mask;
    SVertexStream* here = begin();
    const SVertexStream* there = source.begin();
    for (unsigned rest = selected; rest; rest &= rest - 1) {
        const unsigned attribute = (unsigned)std::countr_zero(rest);
        here = getStream(attribute, here, m_end);
        there = source.getStream(attribute, there, source.m_end);
        if (here == m_end || there == source.m_end) continue;
        here->buffer = there->buffer;
        here->offset = (unsigned)(there->offset + offsetDelta);
        here->valueType = there->valueType;
        here->componentCount = there->componentCount;
        here->stride = there->stride;
    }
    // Homogeneity is recomputed only when something was selected.
    if (selected) updateHomogeneityInternal(forceInhomogeneous);
    return selected;
}

unsigned short CVertexStreams::setupStreams(const boost::intrusive_ptr<IBuffer>& buffer, unsigned mask)
{
    // Lays the selected attributes out interleaved in one buffer, in record order, each in its
    // default format. E.g. defaults of 12 and 8 bytes give offsets 0 and 12.
    unsigned short offset = 0;
    for (SVertexStream* s = begin(); s != m_end; ++s) {
        if (!(mask & bitOf(s->attribute)) || s->attribute >= EVA_COUNT) {
            s->blank();
            continue;
        }
        const auto& format = detail::SVertexAttributeTypeInspection::Defaults[s->attribute];
        s->buffer = buffer;
        s->offset = offset;
        s->valueType = format.valueType;
        s->componentCount = format.componentCount;
        s->stride = 0;
        offset = (unsigned short)(offset + format.componentCount *
                                               detail::SVertexAttributeTypeInspection::ValueTypeSize[format.valueType]);
    }
    // The stride is the total vertex size, which is known only after the first pass, so a second
    // pass writes it to every selected record (20 in the example above); the same value is
    // returned.
    for (SVertexStream* s = begin(); s != m_end; ++s)
        if (mask & bitOf(s->attribute)) s->stride = offset;
    // Every bound record now shares one buffer, so the set is marked homogeneous without a check.
    m_flags |= 1u;
    return offset;
}

unsigned CVertexStreams::setupStreams(const SVertexStreamData* descriptions, unsigned mask, bool forceInhomogeneous)
{
    const unsigned selected = mask & m_attributeMask;
    unsigned k = 0;
    for (SVertexStream* s = begin(); s != m_end; ++s, ++k) {
        if (!(selected & bitOf(s->attribute))) {
            s->blank();
            continue;
        }
        // Descriptions are indexed by record position, not by attribute, so the array needs one
        // entry per record; entries for unselected records are not read.
        const SVertexStreamData& d = descriptions[k];
        s->buffer = d.buffer;
        s->offset = d.offset;
        s->valueType = d.valueType;
        s->componentCount = d.componentCount;
        s->stride = d.stride;
    }
    updateHomogeneityInternal(forceInhomogeneous);
    return selected;
}

void CVertexStreams::computeBoundingBox(unsigned first, unsigned last, core::aabbox3d<float>& box) const
{
    // The first record is taken as positions.
    const SVertexStream* position = begin();
    const auto* data = static_cast<const unsigned char*>(position != m_end ? position->mapBuffer(EBRMA_READ) : nullptr);
    // Also taken when mapping the first record fails.
    if (!data) {
        box.reset(0.0f, 0.0f, 0.0f);  // no position data to measure
        return;
    }
    // Reads last minus first vertices, starting at vertex first; a reversed range counts as zero
    // and so gives the origin box.
    core::computeBoundingBox(data + size_t(first) * position->stride, position->valueType, position->componentCount,
                             position->stride, last > first ? last - first : 0, box);
    position->unmapBuffer();
    // With bit 2 set, both corners are mapped through the first table entry.
    if (m_flags & 4u) {
        const SScaleOffset& q = getScaleAndOffsets()[0];
        box.MinEdge = box.MinEdge * q.scale + q.offset;
        box.MaxEdge = box.MaxEdge * q.scale + q.offset;
    }
}

void SVertexStream::copyStream(const SVertexStream& source, unsigned first, unsigned last, unsigned destFirst)
{
    const auto* from = static_cast<const unsigned char*>(source.mapBuffer(EBRMA_CLIENT_READ));
    auto* to = static_cast<unsigned char*>(mapBuffer(EBMA_CLIENT_WRITE));
    // Each element is moved on its own because the source and destination strides may differ, and
    // memmove stays correct if the ranges overlap. Element i lands at destFirst + (i - first);
    // e.g. first 2, last 5 and destFirst 0 copy elements 2 to 4 into 0 to 2.
    const unsigned size = elementSize();
    if (from && to) {
        for (unsigned i = first; i < last; ++i)
            std::memmove(to + size_t(destFirst + (i - first)) * stride, from + size_t(i) * source.stride, size);
    }
    // If only one mapping succeeded, nothing is copied, but that mapping is still released.
    if (to) unmapBuffer();
    if (from) source.unmapBuffer();
}

}  // namespace pravik::video

namespace pravik::core {

namespace {

template <class T>
void widen(const unsigned char* data, unsigned n, unsigned stride, unsigned count, aabbox3d<float>& box)
{
    // Components past n stay 0, so two-component positions get a z of 0.
    T lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    auto read = [&](unsigned k, unsigned c) {
        T v;
        std::memcpy(&v, data + size_t(k) * stride + c * sizeof(T), sizeof(T));
        return v;
    };
    for (unsigned c = 0; c < n; ++c) lo[c] = hi[c] = read(0, c);
    // With stride 0, every read hits the first vertex, so it alone gives the box.
    if (stride != 0) {
        for (unsigned k = 1; k < count; ++k)
            for (unsigned c = 0; c < n; ++c) {
                const T v = read(k, c);
                lo[c] = std::min(lo[c], v);
                hi[c] = std::max(hi[c], v);
            }
    }
    // Values convert to float only here, so the comparisons above use the source type.
    box.MinEdge.set(float(lo[0]), float(lo[1]), float(lo[2]));
    box.MaxEdge.set(float(hi[0]), float(hi[1]), float(hi[2]));
}

}  // namespace

void computeBoundingBox(const void* data, unsigned valueType, unsigned componentCount, unsigned stride, unsigned count,
                        aabbox3d<float>& box)
{
    // An unknown value type leaves the box untouched, and so does any type without a case below.
    if (valueType >= video::EVAVT_COUNT) return;
    if (count == 0) {
        box.reset(0.0f, 0.0f, 0.0f);
        return;
    }
    // At most three components reach the box; for four-component data the fourth is ignored.
    const unsigned n = std::min(componentCount, 3u);
    const auto* bytes = static_cast<const unsigned char*>(data);
    switch (valueType) {
    case video::EVAVT_BYTE: widen<signed char>(bytes, n, stride, count, box); break;
    case video::EVAVT_UBYTE: widen<unsigned char>(bytes, n, stride, count, box); break;
    case video::EVAVT_SHORT: widen<short>(bytes, n, stride, count, box); break;
    case video::EVAVT_USHORT: widen<unsigned short>(bytes, n, stride, count, box); break;
    case video::EVAVT_INT: widen<int>(bytes, n, stride, count, box); break;
    case video::EVAVT_UINT: widen<unsigned int>(bytes, n, stride, count, box); break;
    case video::EVAVT_FLOAT: widen<float>(bytes, n, stride, count, box); break;
    }
}

}  // namespace pravik::core
