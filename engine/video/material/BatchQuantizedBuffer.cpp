// A quantised copy of a mesh buffer: texture coordinates as shorts with a scale and offset,
// normals as bytes or shorts, positions as shorts with a scale and offset when asked. Each
// source vertex buffer becomes one new interleaved buffer; the index data is shared.
// Only float data is converted: a stream already stored as integers keeps its type.

#include "engine/scene/CMeshBuffer.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/BatchUtils.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <vector>

namespace pravik::core {

using namespace video;

namespace {

// Bytes per component, indexed by vertex value type; only indices below EVAVT_COUNT reach it,
// because streams with any other type are skipped before the lookup.
const unsigned char* const kSize = video::detail::SVertexAttributeTypeInspection::ValueTypeSize;

// One per distinct source buffer: layout grows as each stream is appended and is finally rounded
// up to a multiple of largest to give the stride.
struct SBufferData {
    boost::intrusive_ptr<IBuffer> buffer;
    unsigned short layout = 0;   // bytes per vertex so far; the stride once finished
    unsigned short largest = 0;  // largest element size met
};

// One per copied stream: which new buffer it goes to, at what byte offset inside each vertex, and
// its value type after quantisation.
struct SQuantizationOpData {
    const SVertexStream* source = nullptr;
    SBufferData* target = nullptr;
    unsigned offset = 0;
    unsigned valueType = EVAVT_NONE;
    unsigned short componentCount = 0;
};

// Texture set n keeps its scale and offset in table entry n + 1, which exists for the first
// texCoordSets sets only; other layouts than 3-component positions and normals and 2-component
// coordinates are copied as they are.
unsigned newValueType(const SVertexStream& s, bool normalsAs16Bit, bool quantizePositions, unsigned texCoordSets)
{
    if (s.valueType != EVAVT_FLOAT) return s.valueType;
    // For non-texture attributes this unsigned subtraction wraps, but set is only read inside the
    // texture branch.
    const unsigned set = s.attribute - EVA_TEXCOORD0;
    if (s.attribute >= EVA_TEXCOORD0 && s.attribute <= EVA_TEXCOORD15)
        return s.componentCount == 2 && set < texCoordSets ? unsigned(EVAVT_SHORT) : s.valueType;
    if (s.attribute == EVA_NORMAL && s.componentCount == 3)
        return normalsAs16Bit ? unsigned(EVAVT_SHORT) : unsigned(EVAVT_BYTE);
    if (s.attribute == EVA_POSITION && s.componentCount == 3 && quantizePositions) return EVAVT_SHORT;
    return s.valueType;
}

}  // namespace

boost::intrusive_ptr<scene::CMeshBuffer> createQuantizedBuffer(
    const boost::intrusive_ptr<const scene::CMeshBuffer>& meshBuffer, bool normalsAs16Bit, bool quantizePositions,
    IVideoDriver* driver)
{
    if (!meshBuffer || !meshBuffer->VertexStreams || !driver) return nullptr;
    const CVertexStreams& from = *meshBuffer->VertexStreams;
    const unsigned vertexCount = from.getVertexCount();
    const unsigned activeMask = from.getActiveAttributeMask();
    const unsigned texCoordSets = unsigned(std::popcount(activeMask & EVAM_TEXCOORDS));
    // Keyed by source buffer, so streams interleaved in one buffer land interleaved in one new
    // buffer; std::map keeps element addresses fixed as entries are added, which op.target relies
    // on.
    std::map<const IBuffer*, SBufferData> buffers;
    std::vector<SQuantizationOpData> ops;
    for (const SVertexStream* s = from.begin(); s != from.end(); ++s) {
        if (!s->buffer || s->valueType >= EVAVT_COUNT) continue;
        SBufferData& data = buffers[s->buffer.get()];
        if (!data.buffer) {
            // Created empty with the source's usage; it gets its size and zeroed storage only once
            // every layout is known.
            data.buffer = driver->createBuffer(EBT_VERTEX, s->buffer->getUsage(), 0, nullptr, false);
            if (!data.buffer) return nullptr;
        }
        SQuantizationOpData op;
        op.source = s;
        op.target = &data;
        op.valueType = newValueType(*s, normalsAs16Bit, quantizePositions, texCoordSets);
        op.componentCount = s->componentCount;
        const unsigned size = kSize[op.valueType];
        // Each element starts at a multiple of its component size; e.g. after a 3-byte normal
        // ending at 9, a short-based element starts at 10.
        op.offset = (data.layout + size - 1) / size * size;
        // E.g. positions as three shorts take bytes 0 to 6, byte normals 6 to 9, and two-short
        // texture coordinates 10 to 14.
        data.layout = (unsigned short)(op.offset + size * op.componentCount);
        data.largest = std::max<unsigned short>(data.largest, (unsigned short)size);
        ops.push_back(op);
    }
    for (auto& [source, data] : buffers) {
        // Rounding the stride to the largest component keeps every vertex aligned like the first;
        // e.g. 9 with largest 2 becomes 10.
        if (data.largest)
            data.layout = (unsigned short)((data.layout + data.largest - 1) / data.largest * data.largest);
        const size_t bytes = size_t(data.layout) * vertexCount;
        // The trailing () zero-fills the array, so padding bytes and anything left unwritten read
        // as 0.
        data.buffer->reset(unsigned(bytes), new unsigned char[bytes](), true);
    }

    boost::intrusive_ptr<CVertexStreams> to = CVertexStreams::allocate(activeMask);
    if (!to) return nullptr;
    to->setVertexCount(vertexCount);
    // Entry 0 holds the position scale and offset, entry n + 1 those of texture set n.
    CVertexStreams::SScaleOffset* table = to->getScaleAndOffsets();
    for (const SQuantizationOpData& op : ops) {
        const SVertexStream& s = *op.source;
        SVertexStream* out = to->getStream(s.attribute);
        // Attributes for which the new container holds no stream are dropped.
        if (out == to->end()) continue;
        const unsigned stride = op.target->layout;
        const auto* in =
            static_cast<const unsigned char*>(static_cast<const IBuffer*>(s.buffer.get())->map(EBRMA_CLIENT_READ));
        auto* dest = static_cast<unsigned char*>(op.target->buffer->map(EBMA_CLIENT_WRITE));
        if (in && dest) {
            in += s.offset;
            dest += op.offset;
            const unsigned set = s.attribute - EVA_TEXCOORD0;
            // Unchanged types are copied vertex by vertex, moving from the source stride to the
            // new one.
            if (op.valueType == s.valueType) {
                const size_t element = size_t(kSize[s.valueType]) * s.componentCount;
                for (unsigned v = 0; v < vertexCount; ++v)
                    std::memcpy(dest + size_t(v) * stride, in + size_t(v) * s.stride, element);
            } else if (s.attribute == EVA_POSITION) {
                quantizeScaleOffset(dest, stride, reinterpret_cast<const vector3d<float>*>(in), s.stride, vertexCount,
                                    table[0].scale, table[0].offset);
                // Flag value 4 is set alongside the position entry of the table.
                to->setFlags((unsigned short)(to->getFlags() | 4u));
            } else if (s.attribute == EVA_NORMAL) {
                const auto* normals = reinterpret_cast<const vector3d<float>*>(in);
                if (op.valueType == EVAVT_SHORT) quantize<short>(dest, stride, normals, s.stride, vertexCount);
                else quantize<char>(dest, stride, normals, s.stride, vertexCount);
            } else {
                vector2d<float> scale, offset;
                quantizeScaleOffset(dest, stride, reinterpret_cast<const vector2d<float>*>(in), s.stride, vertexCount,
                                    scale, offset);
                table[set + 1].scale.set(scale.X, scale.Y, 0);
                table[set + 1].offset.set(offset.X, offset.Y, 0);
                // Each texture set sets its own flag bit, 8 shifted by the set number: set 0 gives
                // 8, set 1 gives 16.
                to->setFlags((unsigned short)(to->getFlags() | (8u << set)));
            }
        }
        if (dest) op.target->buffer->unmap();
        if (in) s.buffer->unmap();
        // The stream is pointed at the new buffer even when a map failed, which leaves its bytes
        // zero.
        out->buffer = op.target->buffer;
        out->offset = op.offset;
        out->valueType = (unsigned short)op.valueType;
        out->componentCount = op.componentCount;
        out->stride = (unsigned short)stride;
    }
    to->updateHomogeneityInternal(false);
    // The primitive stream is passed on as it is, so the index data is shared with the source mesh
    // buffer.
    boost::intrusive_ptr<scene::CMeshBuffer> result(new scene::CMeshBuffer(to, meshBuffer->PrimitiveStream));
    result->Dynamic = meshBuffer->Dynamic;
    return result;
}

}  // namespace pravik::core
