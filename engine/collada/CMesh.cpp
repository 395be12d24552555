#include "engine/collada/CMesh.h"

#include "engine/collada/CResFile.h"
#include "engine/os/Printer.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/video/IBuffer.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CVertexAttributeMap.h"
#include "engine/video/material/CVertexStreams.h"
#include "engine/video/material/EVertexAttribute.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>

namespace pravik::collada {

namespace {

using video::EVA_COUNT;
using Inspection = video::detail::SVertexAttributeTypeInspection;

bool refuse(const char* why)
{
    os::Printer::log("Scene-file mesh refused", why, ELL_ERROR);
    return false;
}

// The record's present attributes in ascending attribute order: (attribute, index), with
// their mask, the number of texture coordinate sets and the largest index among them. A record
// names at most 18; kept on the stack, as every mesh buffer of a file is built through here.
constexpr unsigned kMaxRecordAttributes = 18;
struct SRecordAttribute {
    unsigned attribute;
    int index;
};
struct SRecordAttributes {
    SRecordAttribute items[kMaxRecordAttributes];  // the first count are set
    unsigned count = 0;
    unsigned mask = 0;
    unsigned texCoords = 0;
    int highest = -1;  // -1 for none
    const SRecordAttribute* begin() const { return items; }
    const SRecordAttribute* end() const { return items + count; }
};

// The byte of each attribute's number among the record's 18 (position, normal, two colours,
// four texture coordinate sets, four binormals, four tangents, skin weights and indices).
constexpr int8_t kNumberByte[EVA_COUNT] = {0,  4,  5, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                           -1, -1, 1, 2, 3, 12, 13, 14, 15, 8,  9,  10, 11, 16, 17};
static_assert(offsetof(SMeshBuffer, skinIndices) - offsetof(SMeshBuffer, position) == 17);

// Bit k set where byte k of eight has its top bit clear.
uint32_t nonNegativeBytes(const int8_t* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    const uint64_t clear = ~word & 0x8080808080808080ull;
    return uint32_t(((clear >> 7) * 0x0102040810204080ull) >> 56);
}

// The set bits of a 4-bit group up to its first clear one: a run of sets stops at a gap.
uint32_t leadingRun(uint32_t group) { return (~group & (group + 1)) - 1; }

SRecordAttributes attributesOf(const SMeshBuffer& b)
{
    const int8_t* numbers = &b.position;
    const uint32_t present = nonNegativeBytes(numbers) | nonNegativeBytes(numbers + 8) << 8 |
                             uint32_t(numbers[16] >= 0) << 16 | uint32_t(numbers[17] >= 0) << 17;
    const uint32_t texCoords = leadingRun((present >> 4) & 15);
    SRecordAttributes out;
    out.mask = (present & 1) | texCoords << video::EVA_TEXCOORD0 | ((present >> 1) & 7) << video::EVA_NORMAL |
               leadingRun((present >> 12) & 15) << video::EVA_TANGENT0 |
               leadingRun((present >> 8) & 15) << video::EVA_BINORMAL0 |
               ((present >> 16) & 3) << video::EVA_SKIN_WEIGHTS;
    out.texCoords = unsigned(std::countr_one(texCoords));
    for (uint32_t rest = out.mask; rest; rest &= rest - 1) {
        const unsigned attribute = unsigned(std::countr_zero(rest));
        const int index = numbers[kNumberByte[attribute]];
        out.items[out.count++] = {attribute, index};
        out.highest = std::max(out.highest, index);
    }
    return out;
}

// A driver buffer over file data, cached under the record that holds the data.
[[gnu::always_inline]] inline boost::intrusive_ptr<video::IBuffer> cachedBuffer(
    CResFile& file, video::IVideoDriver* driver, uint32_t recordRef, video::E_BUFFER_TYPE type,
    const SBufferConfig& config, void* data, uint32_t size)
{
    // One probe finds the entry or makes it; an entry left empty (the driver made nothing) is
    // tried again next time.
    auto* held = file.bufferCache().obtain(recordRef);
    if (held && *held) return *held;
    const auto usage =
        config.usage <= video::EBU_CLIENT_ONLY ? video::E_BUFFER_USAGE(config.usage) : video::EBU_CLIENT_ONLY;
    auto buffer = driver->createBuffer(type, usage, size, data, false);
    if (held) *held = buffer;
    return buffer;
}

// Whether any of count indices lies above highest. Blocks of 16 bytes are compared as vectors
// (the indices need no alignment; each block is copied in); a list of at least one block ends
// with the block that ends it, overlapping the one before, and a shorter list is taken one by one.
typedef uint16_t SixteenBitLanes __attribute__((vector_size(16)));
typedef uint32_t ThirtyTwoBitLanes __attribute__((vector_size(16)));

template <class Index, class Lanes>
bool anyIndexAbove(const void* indices, uint32_t count, uint32_t highest)
{
    static_assert(sizeof(Lanes) == 16 && sizeof(Lanes{}[0]) == sizeof(Index));
    if (highest >= std::numeric_limits<Index>::max()) return false;
    constexpr uint32_t kLanes = 16 / sizeof(Index);
    const auto* bytes = static_cast<const unsigned char*>(indices);
    const Index limit = Index(highest);
    if (count < kLanes) {
        bool any = false;
        for (uint32_t k = 0; k < count; ++k) {
            Index index;
            std::memcpy(&index, bytes + size_t(k) * sizeof(Index), sizeof index);
            any |= index > limit;
        }
        return any;
    }
    const Lanes limits = Lanes{} + limit;
    decltype(limits > limits) above{};
    auto check = [&](uint32_t first) {
        Lanes block;
        std::memcpy(&block, bytes + size_t(first) * sizeof(Index), sizeof block);
        above |= block > limits;
    };
    for (uint32_t k = 0; count - k >= kLanes; k += kLanes) check(k);
    check(count - kLanes);
    uint64_t halves[2];
    std::memcpy(halves, &above, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// A file's buffer tables are sized at their first use for every geometry record it holds
// (commonly one mesh buffer over one vertex block each), so they need not grow step by step.
void sizeTables(const CColladaDatabase& db, CResFile& file)
{
    SCollada* root = db.getRoot();
    const size_t geometries = root ? file.get(root->geometries).size() : 0;
    if (file.meshBufferCache().empty()) file.meshBufferCache().reserve(geometries);
    if (file.bufferCache().empty()) file.bufferCache().reserve(2 * geometries);
}

const video::E_PRIMITIVE_TYPE kPrimitives[] = {video::EPT_TRIANGLES, video::EPT_TRIANGLE_STRIP, video::EPT_LINES,
                                               video::EPT_LINE_STRIP, video::EPT_LINE_LOOP};

// The mesh buffer of a record resolved from recordRef. Driver buffers are cached under the
// reference the data's record was resolved from (the block, the source, the buffer record).
boost::intrusive_ptr<scene::CMeshBuffer> buildMeshBuffer(CResFile& file, video::IVideoDriver* driver, const SMesh& mesh,
                                                         const SMeshBuffer& record, uint32_t recordRef,
                                                         const SBufferConfig& vertexConfig,
                                                         const SBufferConfig& indexConfig)
{
    const res::File& image = file.getFile();
    if (record.kind > 4) return refuse("primitive kind above 4"), nullptr;
    const bool wide = record.highestIndex >= 65536;
    const uint32_t indexSize = wide ? 4 : 2;
    if (record.indexCount > 0x3fffffffu) return refuse("index count"), nullptr;
    void* indices = image.resolve(record.indices, record.indexCount * indexSize, indexSize);
    if (record.indexCount && !indices) return refuse("index data outside the file"), nullptr;
    // Indices themselves must stay below the highest index the record declares.
    const bool above = wide
                           ? anyIndexAbove<uint32_t, ThirtyTwoBitLanes>(indices, record.indexCount, record.highestIndex)
                           : anyIndexAbove<uint16_t, SixteenBitLanes>(indices, record.indexCount, record.highestIndex);
    if (above) return refuse("index above the highest index"), nullptr;
    // The vertices drawn run from the first to the highest index: a first one past them would
    // wrap the range's length into billions of vertices to make room for.
    if (uint64_t(record.firstVertex) > uint64_t(record.highestIndex) + 1)
        return refuse("first vertex past the highest index"), nullptr;
    // Something is drawn up to the highest index: by the indices, or without them by the range
    // from the first vertex (which is empty only when the first lies just past the highest).
    const bool drawsToHighest = record.indexCount || record.firstVertex <= record.highestIndex;

    // The set is made first and its records filled in place: one record per attribute, in
    // the same ascending order as the mask gives them.
    const auto attributes = attributesOf(record);
    const unsigned texCoords = attributes.texCoords;
    const uint32_t n = uint32_t(attributes.highest + 1);  // array entries the attributes reach
    auto set = video::CVertexStreams::allocate(0, attributes.mask, (unsigned char)texCoords,
                                               (unsigned char)attributes.count, nullptr, nullptr);
    if (!set) return nullptr;
    video::SVertexStream* streams = set->begin();
    video::CVertexStreams::SScaleOffset* quantisation = set->getScaleAndOffsets();
    for (unsigned q = 0; q <= texCoords; ++q) quantisation[q] = {{1, 1, 1}, {0, 0, 0}};
    unsigned short flags = 0;
    unsigned states = 3;  // flag bits 1 and 2: homogeneous, client-side
    unsigned streamCount = 0;
    uint32_t vertexCount = 0;
    if (mesh.layout != 0) {
        const auto* block = file.as<SInterleavedBlock>(mesh.sources);
        if (!block) return refuse("no vertex block"), nullptr;
        vertexCount = mesh.vertexCount;
        const uint32_t stride = block->stride;
        if (stride == 0 || stride > 0xffff || uint64_t(stride) * vertexCount > 0x7fffffffu)
            return refuse("vertex stride"), nullptr;
        if (drawsToHighest && record.highestIndex >= vertexCount) return refuse("index past the vertices"), nullptr;
        void* data = image.resolve(block->data, stride * vertexCount, 1);
        if (!data && vertexCount) return refuse("vertex data outside the file"), nullptr;
        const uint32_t* offsets =
            n ? static_cast<const uint32_t*>(image.resolve(block->offsets.ref, 4 * n, 4)) : nullptr;
        const uint32_t* types =
            n ? static_cast<const uint32_t*>(image.resolve(block->valueTypes.ref, 4 * n, 4)) : nullptr;
        const uint32_t* counts =
            n ? static_cast<const uint32_t*>(image.resolve(block->componentCounts.ref, 4 * n, 4)) : nullptr;
        const uint32_t* dequantisation =
            n ? static_cast<const uint32_t*>(image.resolve(block->dequantisation.ref, 4 * n, 4)) : nullptr;
        if (n && (!offsets || !types || !counts)) return refuse("attribute number beyond the sources"), nullptr;
        for (const auto& [attribute, index] : attributes) {
            const uint32_t type = types[index], components = counts[index] & 0xffff, offset = offsets[index];
            if (type >= video::EVAVT_COUNT || components == 0 || components > 4 ||
                uint64_t(offset) + Inspection::ValueTypeSize[type] * components > stride)
                return refuse("attribute format"), nullptr;
            video::SVertexStream& s = streams[streamCount++];
            s.offset = offset;
            s.attribute = (unsigned short)attribute;
            s.valueType = (unsigned short)type;
            s.componentCount = (unsigned short)components;
            s.stride = (unsigned short)stride;
            const unsigned entry = attribute <= video::EVA_TEXCOORD0 + 3 ? attribute : 99;
            if (entry <= texCoords && dequantisation && dequantisation[index]) {
                const auto* six = static_cast<const float*>(image.resolve(dequantisation[index], 24, 4));
                if (six) {
                    std::memcpy(static_cast<void*>(&quantisation[entry]), six, 24);
                    flags |= (unsigned short)(4u << entry);
                }
            }
        }
        // The record is sound: every stream reads the block's one driver buffer.
        const auto buffer =
            cachedBuffer(file, driver, mesh.sources, video::EBT_VERTEX, vertexConfig, data, stride * vertexCount);
        for (unsigned k = 0; k < streamCount; ++k) streams[k].buffer = buffer;
        // One buffer under every stream: the set is homogeneous, and client-side when the
        // buffer keeps its data (what updateStates would find).
        states = buffer && streamCount && !buffer->getData() ? 1 : 3;
    } else {
        auto sources = std::span<const SSource>();
        if (n) {
            auto* first = static_cast<const SSource*>(image.resolve(mesh.sources, sizeof(SSource) * n, 4));
            if (!first) return refuse("attribute number beyond the sources"), nullptr;
            sources = std::span<const SSource>(first, n);
        }
        const int positionIndex = record.position;
        const uint32_t verticesOfSources = positionIndex >= 0 ? sources[size_t(positionIndex)].valueCount / 3 : 0;
        if (drawsToHighest && record.highestIndex >= verticesOfSources)
            return refuse("index past the vertices"), nullptr;
        for (const auto& [attribute, index] : attributes) {
            const SSource& source = sources[size_t(index)];
            const uint32_t components = source.components & 0xffff;
            if (source.valueType >= video::EVAVT_COUNT || components == 0 || components > 4)
                return refuse("attribute format"), nullptr;
            const uint32_t elementSize = Inspection::ValueTypeSize[source.valueType] * components;
            if (uint64_t(elementSize) * verticesOfSources > 0x7fffffffu) return refuse("source size"), nullptr;
            void* data = image.resolve(source.values, elementSize * verticesOfSources, 1);
            if (!data && verticesOfSources) return refuse("source data outside the file"), nullptr;
            video::SVertexStream& s = streams[streamCount++];
            s.buffer = cachedBuffer(file, driver, mesh.sources + uint32_t(sizeof(SSource)) * uint32_t(index),
                                    video::EBT_VERTEX, vertexConfig, data, elementSize * verticesOfSources);
            s.attribute = (unsigned short)attribute;
            s.valueType = (unsigned short)source.valueType;
            s.componentCount = (unsigned short)components;
            s.stride = (unsigned short)elementSize;
        }
        vertexCount = 0;  // the draw takes its range from the primitive stream
        set->updateStates(false);
        states = set->getFlags() & 3u;
    }
    set->setVertexCount(vertexCount);
    set->setFlags((unsigned short)((set->getFlags() & ~3u) | states | flags));

    auto indexBuffer = record.indexCount ? cachedBuffer(file, driver, recordRef, video::EBT_INDEX, indexConfig, indices,
                                                        record.indexCount * indexSize)
                                         : nullptr;
    const video::CPrimitiveStream primitives(indexBuffer, 0, record.indexCount, record.firstVertex,
                                             record.highestIndex + 1, wide ? video::EIT_32BIT : video::EIT_16BIT,
                                             kPrimitives[record.kind]);
    return boost::intrusive_ptr<scene::CMeshBuffer>(new scene::CMeshBuffer(set, primitives));
}

}  // namespace

boost::intrusive_ptr<scene::CMeshBuffer> createMeshBuffer(CResFile& file, video::IVideoDriver* driver, SMesh& mesh,
                                                          unsigned i, const SBufferConfig& vertexConfig,
                                                          const SBufferConfig& indexConfig)
{
    SMeshBuffer* record = file.at(mesh.buffers, int32_t(i));
    if (!record || !driver) return nullptr;
    // The records lie in one run from the vector's reference (at() resolved it whole).
    const uint32_t ref = mesh.buffers.data.ref + uint32_t(sizeof(SMeshBuffer)) * i;
    return buildMeshBuffer(file, driver, mesh, *record, ref, vertexConfig, indexConfig);
}

CMesh::CMesh(const CColladaDatabase& db, video::IVideoDriver* driver, const SGeometry& geometry,
             const SBufferConfig& vertexConfig, const SBufferConfig& indexConfig, bool share)
    : IMesh(db, db.str(geometry.id))
{
    CResFile* file = db.getResFile();
    SMesh* mesh = file ? file->get(geometry.mesh) : nullptr;
    if (!mesh) return;
    auto records = file->get(mesh->buffers);
    if (records.size() > kMaxMeshBuffers) {
        refuse("more than 32 mesh buffers");
        return;
    }
    if (mesh->buffers.count < 0 || size_t(mesh->buffers.count) != records.size()) {
        refuse("mesh buffer records outside the file");
        return;
    }
    if (!driver) return;
    auto& shared = file->meshBufferCache();
    if (file->bufferCache().empty() || (share && shared.empty())) sizeTables(db, *file);
    m_entries.reserve(records.size());
    for (unsigned i = 0; i < records.size(); ++i) {
        // The records lie in one run from the vector's reference (get() resolved it whole).
        const uint32_t ref = mesh->buffers.data.ref + uint32_t(sizeof(SMeshBuffer)) * i;
        // One probe finds a shared buffer or makes its entry; building it touches only the
        // driver-buffer table, so the entry stays where it is.
        auto* held = share ? shared.obtain(ref) : nullptr;
        boost::intrusive_ptr<scene::CMeshBuffer> buffer = held ? *held : nullptr;
        if (!buffer) {
            buffer = buildMeshBuffer(*file, driver, *mesh, records[i], ref, vertexConfig, indexConfig);
            if (!buffer) {
                m_entries.clear();
                return;
            }
            if (held) *held = buffer;
        }
        m_entries.push_back({std::move(buffer), nullptr, nullptr});
    }
    m_box = core::aabbox3d<float>(mesh->box[0], mesh->box[1], mesh->box[2], mesh->box[3], mesh->box[4], mesh->box[5]);
    m_valid = true;
}

CMesh::CMesh(const CMesh& other)
    : IMesh(other.m_database, ""), m_valid(other.m_valid), m_entries(other.m_entries), m_box(other.m_box)
{
}

boost::intrusive_ptr<scene::IMesh> CMesh::clone() const { return boost::intrusive_ptr<scene::IMesh>(new CMesh(*this)); }

boost::intrusive_ptr<scene::CMeshBuffer> CMesh::getMeshBuffer(unsigned i) const
{
    return i < m_entries.size() ? m_entries[i].buffer : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CMesh::getMaterial(unsigned i) const
{
    return i < m_entries.size() ? m_entries[i].material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CMesh::getMaterialVertexAttributeMap(unsigned i) const
{
    return i < m_entries.size() ? m_entries[i].map : nullptr;
}

void CMesh::setMaterial(unsigned i, const boost::intrusive_ptr<video::CMaterial>& material,
                        const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    if (i >= m_entries.size()) return;
    m_entries[i].material = material;
    m_entries[i].map = map;
}

}  // namespace pravik::collada
