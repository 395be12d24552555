/*
 * Writes vertex streams, primitive streams and mesh buffers to a file as binary records and reads
 * them back into driver buffers, byte-swapping every multi-byte value when asked. Saving repacks
 * the buffered streams into one interleaved block laid out by packedLayout, then writes headers,
 * the scale and offset table, the vertex count and the block. Loading checks every header and
 * every declared count against the file's remaining bytes before asking the driver for one static
 * buffer that all streams share. A mesh-buffer record is a dynamic byte, a vertex-stream record
 * and a primitive record, read back in that order.
 */
#include "engine/io/StreamFiles.h"

#include "engine/os/Printer.h"
#include "engine/video/IVideoDriver.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace pravik::io {

using namespace video;

namespace {

// Byte size of one component for each value type, indexed by type; each index used here is a type
// already checked against EVAVT_COUNT.
const unsigned char* const kSize = detail::SVertexAttributeTypeInspection::ValueTypeSize;

// Reverses size bytes in place, turning one byte order into the other, so it is applied to one
// element at a time.
void reverse(void* p, unsigned size)
{
    std::reverse(static_cast<unsigned char*>(p), static_cast<unsigned char*>(p) + size);
}

// Values of 2, 4 (or 8) bytes, each reversed when swapping.
class CWriter {
public:
    CWriter(IWriteFile* file, bool swap) : m_file(file), m_swap(swap) {}
    template <class T>
    void put(T value)
    {
        if (m_swap) reverse(&value, sizeof value);
        m_file->write(&value, sizeof value);
    }
    // Raw bytes, not swapped: callers swap multi-byte elements beforehand, as swapElements does
    // for the vertex block.
    void bytes(const void* data, size_t size) { m_file->write(data, uint32_t(size)); }

private:
    IWriteFile* m_file;
    bool m_swap;
};

// Reads values back in the order CWriter wrote them, swapping the same way; get reports a short
// read instead of leaving a partial value in use.
class CReader {
public:
    CReader(IReadFile* file, bool swap) : m_file(file), m_swap(swap) {}
    template <class T>
    bool get(T& value)
    {
        if (m_file->read(&value, sizeof value) != int32_t(sizeof value)) return false;
        if (m_swap) reverse(&value, sizeof value);
        return true;
    }
    // A zero-size request succeeds without touching the file, so an empty block is not taken for a
    // short read.
    bool bytes(void* data, size_t size) { return size == 0 || m_file->read(data, uint32_t(size)) == int32_t(size); }
    uint64_t left() const
    {
        // Bytes from the position to the end, or 0 when the position is negative or at or past the
        // end; loaders compare 64-bit sizes against it before allocating.
        const int32_t size = m_file->getSize(), pos = m_file->getPos();
        return size > pos && pos >= 0 ? uint64_t(size - pos) : 0;
    }

private:
    IReadFile* m_file;
    bool m_swap;
};

// Logs why as an error and returns answer, by default a value-initialised T (null pointer, empty
// stream), so each failure path is one return.
template <class T>
T fail(const char* why, T answer = T())
{
    os::Printer::log(why, ELL_ERROR);
    return answer;
}

// A static driver buffer of `bytes` filled from the file, or null with the reason logged: `noBuffer`
// when the driver refuses it, `cutShort` when the file ends first. The caller has checked `bytes`
// against what the file has left.
boost::intrusive_ptr<IBuffer> readBuffer(CReader& in, IVideoDriver* driver, E_BUFFER_TYPE type, size_t bytes,
                                         const char* noBuffer, const char* cutShort, unsigned char** data)
{
    // At least one byte is allocated, so the block is never zero-length.
    auto* block = new unsigned char[bytes ? bytes : 1];
    boost::intrusive_ptr<IBuffer> buffer = driver->createBuffer(type, EBU_STATIC, unsigned(bytes), block, true);
    if (!buffer) {
        // The block is freed here only when the driver refuses it; once a buffer exists it is not
        // deleted here, even when the read below falls short.
        delete[] block;
        return fail<boost::intrusive_ptr<IBuffer>>(noBuffer);
    }
    if (!in.bytes(block, bytes)) return fail<boost::intrusive_ptr<IBuffer>>(cutShort);
    *data = block;
    return buffer;
}

// The packed layout of the buffered streams: an offset each (-1 for a stream without buffer)
// and the stride.
unsigned packedLayout(const CVertexStreams& streams, std::vector<int>& offsets)
{
    // first holds the element size of the first buffered stream, which sets the stride's final
    // alignment.
    unsigned size = 0, first = 0;
    for (const SVertexStream* s = streams.begin(); s != streams.end(); ++s) {
        if (!s->buffer || s->valueType >= EVAVT_COUNT) {
            offsets.push_back(-1);
            continue;
        }
        const unsigned element = kSize[s->valueType];
        if (!first) first = element;
        // Aligns the offset to this stream's element size. Example: 3 four-byte components give
        // offset 0, size 12; 3 one-byte components then sit at 12, size 15; rounded up to the
        // first's 4, the stride is 16.
        size = (size + element - 1) / element * element;
        offsets.push_back(int(size));
        size += element * s->componentCount;
    }
    // 0 when no stream has a buffer.
    return first ? (size + first - 1) / first * first : 0;
}

// Reverses each element of the given streams in a block of packed vertices.
void swapElements(unsigned char* block, unsigned vertexCount, unsigned stride,
                  const std::vector<SVertexStreamHeader>& headers)
{
    // Every component wider than one byte is reversed in place at the vertex's stride times index
    // plus the header's offset.
    for (unsigned v = 0; v < vertexCount; ++v)
        for (const SVertexStreamHeader& h : headers) {
            const unsigned element = kSize[h.ValueType];
            if (element < 2) continue;
            for (unsigned c = 0; c < h.ComponentCount; ++c)
                reverse(block + size_t(v) * stride + h.Offset + c * element, element);
        }
}

}  // namespace

// The stride save would write for these streams, from the same packing.
unsigned getVertexStreamsStride(const CVertexStreams& streams)
{
    std::vector<int> offsets;
    return packedLayout(streams, offsets);
}

// Returns the bytes before the vertex block. Example: 2 headers and 1 texture-coordinate set give
// 4 + 24 + 24 + 24 + 4 = 80.
unsigned save(const boost::intrusive_ptr<const CVertexStreams>& streams, IWriteFile* file, bool swap)
{
    CWriter out(file, swap);
    std::vector<int> offsets;
    const unsigned stride = packedLayout(*streams, offsets);
    std::vector<SVertexStreamHeader> headers;
    unsigned k = 0;
    // Streams without a buffer or with an invalid value type get no header and no bytes;
    // offsets[k] stays paired with the k-th stream.
    for (const SVertexStream* s = streams->begin(); s != streams->end(); ++s, ++k)
        if (offsets[k] >= 0)
            headers.push_back({uint32_t(offsets[k]), s->attribute, s->valueType, s->componentCount, uint16_t(stride)});
    out.put(uint32_t(headers.size()));
    // Fields go out one by one, each in its own width, so struct padding is not written; the
    // return value counts 12 bytes for the five.
    for (const SVertexStreamHeader& h : headers) {
        out.put(h.Offset);
        out.put(h.Attribute);
        out.put(h.ValueType);
        out.put(h.ComponentCount);
        out.put(h.Stride);
    }
    const unsigned sets = streams->getTexCoordSetCount();
    const CVertexStreams::SScaleOffset* table = streams->getScaleAndOffsets();
    // One entry more than the texture-coordinate sets, each a scale then an offset of three
    // floats, 24 bytes.
    for (unsigned e = 0; e <= sets; ++e)
        for (const core::vector3d<float>* v : {&table[e].scale, &table[e].offset})
            out.put(v->X), out.put(v->Y), out.put(v->Z);
    const unsigned vertexCount = streams->getVertexCount();
    out.put(uint32_t(vertexCount));

    // Zero-filled, so a stream whose buffer cannot be mapped is written as zeros and the layout
    // still matches the headers.
    std::vector<unsigned char> block(size_t(stride) * vertexCount, 0);
    k = 0;
    for (const SVertexStream* s = streams->begin(); s != streams->end(); ++s, ++k) {
        if (offsets[k] < 0) continue;
        const auto* in =
            static_cast<const unsigned char*>(static_cast<const IBuffer*>(s->buffer.get())->map(EBRMA_CLIENT_READ));
        if (in) {
            // Each vertex's element moves from the source's own offset and stride into its packed
            // slot.
            const unsigned element = s->elementSize();
            for (unsigned v = 0; v < vertexCount; ++v)
                std::memcpy(&block[size_t(v) * stride + unsigned(offsets[k])], in + s->offset + size_t(v) * s->stride,
                            element);
            s->buffer->unmap();
        }
    }
    if (swap) swapElements(block.data(), vertexCount, stride, headers);
    out.bytes(block.data(), block.size());
    return 4 + 12 * unsigned(headers.size()) + 24 + 24 * sets + 4;
}

// Writes six 32-bit fields, the 24-byte header it returns, then Count indices of the index type's
// width.
unsigned save(const CPrimitiveStream& stream, IWriteFile* file, bool swap)
{
    CWriter out(file, swap);
    out.put(uint32_t(stream.PrimitiveType));
    out.put(uint32_t(stream.IndexType));
    out.put(uint32_t(stream.Count));
    out.put(uint32_t(stream.getPrimitiveCount()));
    out.put(uint32_t(stream.FirstVertex));
    out.put(uint32_t(stream.VertexEnd));
    const unsigned size = CPrimitiveStream::getIndexSize(stream.IndexType);
    // With no index buffer or a zero index size, only the header is written.
    if (!stream.IndexBuffer || !size) return 24;
    const auto* in = static_cast<const unsigned char*>(
        static_cast<const IBuffer*>(stream.IndexBuffer.get())->map(EBRMA_CLIENT_READ));
    // Zero-filled, so an unmappable buffer still writes Count indices' worth of bytes.
    std::vector<unsigned char> indices(size_t(stream.Count) * size, 0);
    if (in) {
        std::memcpy(indices.data(), in + stream.IndexOffset, indices.size());
        stream.IndexBuffer->unmap();
    }
    if (swap && size > 1)
        for (size_t i = 0; i < indices.size(); i += size) reverse(&indices[i], size);
    out.bytes(indices.data(), indices.size());
    return 24;
}

// The Dynamic byte goes out raw, as one byte needs no swap; *vertexHeaderBytes counts it with the
// vertex header, while the return and *primitiveHeaderBytes are the primitive header's 24 bytes.
unsigned save(const boost::intrusive_ptr<const scene::CMeshBuffer>& meshBuffer, IWriteFile* file, bool swap,
              unsigned* vertexHeaderBytes, unsigned* primitiveHeaderBytes)
{
    file->write(&meshBuffer->Dynamic, 1);
    const unsigned vertexHeader =
        save(boost::intrusive_ptr<const CVertexStreams>(meshBuffer->VertexStreams), file, swap);
    save(meshBuffer->PrimitiveStream, file, swap);
    if (vertexHeaderBytes) *vertexHeaderBytes = 1 + vertexHeader;
    if (primitiveHeaderBytes) *primitiveHeaderBytes = 24;
    return 24;
}

// A null file or driver gives null without a log.
boost::intrusive_ptr<CVertexStreams> loadVS(IReadFile* file, bool swap, IVideoDriver* driver)
{
    using Result = boost::intrusive_ptr<CVertexStreams>;
    if (!file || !driver) return nullptr;
    CReader in(file, swap);
    uint32_t n = 0;
    if (!in.get(n)) return fail<Result>("stream record: no header count");
    // At least one header and at most one per attribute, since attributes must be distinct.
    if (n == 0 || n > EVA_COUNT) return fail<Result>("stream record: header count out of range");
    std::vector<SVertexStreamHeader> headers(n);
    unsigned mask = 0;
    for (uint32_t k = 0; k < n; ++k) {
        SVertexStreamHeader& h = headers[k];
        if (!in.get(h.Offset) || !in.get(h.Attribute) || !in.get(h.ValueType) || !in.get(h.ComponentCount) ||
            !in.get(h.Stride))
            return fail<Result>("stream record: cut short in its headers");
        // Strictly rising attributes rule out duplicates and fix the order in which headers are
        // later paired with the set's streams.
        if (h.Attribute >= EVA_COUNT || (k && h.Attribute <= headers[k - 1].Attribute))
            return fail<Result>("stream record: attributes out of range or out of order");
        if (h.ValueType >= EVAVT_COUNT || h.ComponentCount == 0 || h.ComponentCount > 4)
            return fail<Result>("stream record: bad value type or component count");
        // All headers share the first's nonzero stride; Offset is tested first so Stride - Offset
        // cannot wrap. Example: stride 16, offset 12 leaves 4 bytes, enough for one 4-byte
        // component, not two.
        if (h.Stride != headers[0].Stride || h.Stride == 0 || h.Offset > h.Stride ||
            kSize[h.ValueType] * h.ComponentCount > h.Stride - h.Offset)
            return fail<Result>("stream record: an attribute lies outside its vertex");
        // The set is allocated from these bits, and refused when its stream count differs from n.
        mask |= 1u << h.Attribute;
    }
    Result set = CVertexStreams::allocate(mask);
    if (!set || set->getStreamCount() != n) return fail<Result>("stream record: streams the set cannot hold");
    CVertexStreams::SScaleOffset* table = set->getScaleAndOffsets();
    // Same count and order as save writes: one entry more than the set's texture-coordinate sets.
    for (unsigned e = 0; e <= set->getTexCoordSetCount(); ++e)
        for (core::vector3d<float>* v : {&table[e].scale, &table[e].offset})
            if (!in.get(v->X) || !in.get(v->Y) || !in.get(v->Z))
                return fail<Result>("stream record: cut short in its scales");
    uint32_t vertexCount = 0;
    if (!in.get(vertexCount)) return fail<Result>("stream record: no vertex count");
    const unsigned stride = headers[0].Stride;
    // Checked in 64 bits before any allocation, so a large declared count can neither wrap nor ask
    // for a huge buffer.
    if (uint64_t(vertexCount) * stride > in.left()) return fail<Result>("stream record: more vertices than bytes");
    const size_t bytes = size_t(vertexCount) * stride;
    unsigned char* block = nullptr;
    const boost::intrusive_ptr<IBuffer> buffer =
        readBuffer(in, driver, EBT_VERTEX, bytes, "stream record: no vertex buffer",
                   "stream record: cut short in its vertices", &block);
    if (!buffer) return {};
    if (swap) swapElements(block, vertexCount, stride, headers);
    unsigned k = 0;
    // The k-th stream takes the k-th header; all streams share the one buffer and stride.
    for (SVertexStream* s = set->begin(); s != set->end(); ++s, ++k) {
        s->buffer = buffer;
        s->offset = headers[k].Offset;
        s->valueType = headers[k].ValueType;
        s->componentCount = headers[k].ComponentCount;
        s->stride = uint16_t(stride);
    }
    set->updateHomogeneityInternal(false);
    unsigned short flags = set->getFlags() & 3u;  // quantisation flags follow the value types read
    // Bit 4 marks a non-float position; 8 << t marks texture-coordinate set t, read from stream t
    // + 1, as non-float. Example: short positions and shorts in set 1 add 4 and 16.
    if (set->begin()->attribute == EVA_POSITION && set->begin()->valueType != EVAVT_FLOAT) flags |= 4u;
    for (unsigned t = 0; t < set->getTexCoordSetCount() && t + 1 < n; ++t)
        if (set->begin()[t + 1].valueType != EVAVT_FLOAT) flags |= uint16_t(8u << t);
    set->setFlags(flags);
    set->setVertexCount(vertexCount);
    return set;
}

// *ok tells a valid stream from a failure and stays false until the end is reached.
CPrimitiveStream loadPS(IReadFile* file, bool swap, IVideoDriver* driver, bool* ok)
{
    if (ok) *ok = false;
    if (!file || !driver) return {};
    CReader in(file, swap);
    SPrimitiveStreamDesc d;
    if (!in.get(d.PrimitiveType) || !in.get(d.IndexType) || !in.get(d.IndexCount) || !in.get(d.PrimitiveCount) ||
        !in.get(d.FirstVertex) || !in.get(d.EndVertex))
        return fail<CPrimitiveStream>("primitive record: cut short");
    // A backward vertex range is refused, so EndVertex - FirstVertex below cannot wrap.
    if (d.PrimitiveType >= EPT_COUNT || d.FirstVertex > d.EndVertex)
        return fail<CPrimitiveStream>("primitive record: bad primitive type or vertex range");
    const auto type = E_INDEX_TYPE(d.IndexType);
    // An unindexed stream reads no index bytes; its count is the vertex range, not the stored
    // index count.
    if (d.IndexType == EIT_NONE) {
        if (ok) *ok = true;
        return CPrimitiveStream(nullptr, 0, d.EndVertex - d.FirstVertex, d.FirstVertex, d.EndVertex, EIT_NONE,
                                E_PRIMITIVE_TYPE(d.PrimitiveType));
    }
    // Types past EIT_32BIT get size 0 and are refused like an unknown type.
    const unsigned size = d.IndexType <= EIT_32BIT ? CPrimitiveStream::getIndexSize(type) : 0;
    if (!size) return fail<CPrimitiveStream>("primitive record: bad index type");
    if (uint64_t(d.IndexCount) * size > in.left())
        return fail<CPrimitiveStream>("primitive record: more indices than bytes");
    const size_t bytes = size_t(d.IndexCount) * size;
    unsigned char* block = nullptr;
    const boost::intrusive_ptr<IBuffer> buffer =
        readBuffer(in, driver, EBT_INDEX, bytes, "primitive record: no index buffer",
                   "primitive record: cut short in its indices", &block);
    if (!buffer) return {};
    if (swap && size > 1)
        for (size_t i = 0; i < bytes; i += size) reverse(block + i, size);
    if (ok) *ok = true;
    // The indices start their own buffer, so the index offset is 0.
    return CPrimitiveStream(buffer, 0, d.IndexCount, d.FirstVertex, d.EndVertex, type,
                            E_PRIMITIVE_TYPE(d.PrimitiveType));
}

// Failures inside loadVS and loadPS are logged there, so this only returns null for them.
boost::intrusive_ptr<scene::CMeshBuffer> loadMB(IReadFile* file, bool swap, IVideoDriver* driver)
{
    using Result = boost::intrusive_ptr<scene::CMeshBuffer>;
    unsigned char dynamic = 0;
    if (!file || file->read(&dynamic, 1) != 1) return fail<Result>("mesh buffer record: cut short");
    boost::intrusive_ptr<CVertexStreams> streams = loadVS(file, swap, driver);
    if (!streams) return nullptr;
    bool ok = false;
    CPrimitiveStream primitives = loadPS(file, swap, driver, &ok);
    if (!ok) return nullptr;
    // Every index must name a vertex of the record, or drawing would read past the vertices.
    const unsigned vertices = streams->getVertexCount();
    // Checked for every stream, also unindexed ones that draw by range alone.
    if (primitives.VertexEnd > vertices) return fail<Result>("mesh buffer record: vertex range past the vertices");
    if (primitives.IndexBuffer) {
        const auto* data = static_cast<const unsigned char*>(primitives.IndexBuffer->getData());
        const unsigned size = CPrimitiveStream::getIndexSize(primitives.IndexType);
        // Each index is widened into a zeroed 32-bit value. Example: a 16-bit index stored as
        // bytes 07 00 reads as 7, which must be below the vertex count.
        for (unsigned i = 0; i < primitives.Count; ++i) {
            uint32_t index = 0;
            std::memcpy(&index, data + size_t(i) * size, size);  // little-endian host
            if (index >= vertices) return fail<Result>("mesh buffer record: an index names no vertex");
        }
    }
    Result buffer(new scene::CMeshBuffer(streams, primitives));
    buffer->Dynamic = dynamic;
    return buffer;
}

}  // namespace pravik::io
