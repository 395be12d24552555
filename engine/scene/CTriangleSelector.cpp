/*
 * Builds a flat list of world-space triangles, each with its axis-aligned box, from mesh buffers
 * or from a terrain's render buffer, and answers box queries by scanning that list. SPositions
 * reads a buffer's float3 position stream, bounded by the buffer's byte size. The mesh constructor
 * first turns each primitive stream into a vertex order, then cuts that order into triangles by
 * primitive type. getTriangles filters on the stored boxes and can transform the copies it hands
 * out.
 */
#include "engine/scene/CTriangleSelector.h"

#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/scene/IMesh.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/SViewFrustum.h"

#include <algorithm>
#include <cstring>

namespace pravik::scene {

namespace {

using core::vector3d;

// Any missing or non-float3 position stream leaves count at 0, which callers take as "skip this
// buffer".
struct SPositions {
    explicit SPositions(const CMeshBuffer& buffer)
    {
        if (!buffer.VertexStreams) return;
        const video::CVertexStreams& streams = *buffer.VertexStreams;
        const video::SVertexStream* s = streams.getStream(video::EVA_POSITION, streams.begin(), streams.end());
        if (s == streams.end() || s->attribute != video::EVA_POSITION || !s->buffer ||
            s->valueType != video::EVAVT_FLOAT || s->componentCount != 3)
            return;
        data = static_cast<const unsigned char*>(s->buffer->getData());
        const size_t bytes = s->buffer->getSize();
        // A stride of 0 means tightly packed positions, 12 bytes each.
        stride = s->stride ? s->stride : 12;
        // Only vertices wholly inside the buffer count.
        if (data && bytes >= size_t(s->offset) + 12)
            count = std::min<size_t>(streams.getVertexCount(), (bytes - s->offset - 12) / stride + 1);
        if (data) data += s->offset;
    }
    vector3d<float> at(size_t i) const
    {
        vector3d<float> v;
        // memcpy because the stream bytes need not be aligned for float.
        std::memcpy(&v.X, data + i * stride, 12);
        return v;
    }
    const unsigned char* data = nullptr;
    size_t stride = 12;
    size_t count = 0;
};

}  // namespace

void CTriangleSelector::addTriangle(const core::triangle3d<float>& t)
{
    // Boxes stays parallel to Triangles, index for index; getTriangles reads them by the same i.
    Triangles.push_back(t);
    core::aabbox3d<float> box(t.pointA);
    box.addInternalPoint(t.pointB);
    box.addInternalPoint(t.pointC);
    Boxes.push_back(box);
}

CTriangleSelector::CTriangleSelector(const IMesh* mesh, const ISceneNode* node)
{
    if (!mesh) return;
    const core::CMatrix4<float> world =
        node ? node->getAbsoluteTransformation() : core::CMatrix4<float>(core::EM4CONST_IDENTITY);
    for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b) {
        const boost::intrusive_ptr<CMeshBuffer> buffer = mesh->getMeshBuffer(b);
        if (!buffer) continue;
        const SPositions positions(*buffer);
        if (!positions.count) continue;
        const video::CPrimitiveStream& p = buffer->PrimitiveStream;
        std::vector<size_t> order;
        const unsigned indexSize = video::CPrimitiveStream::getIndexSize(p.IndexType);
        if (p.IndexBuffer && indexSize) {
            const unsigned char* raw = static_cast<const unsigned char*>(p.IndexBuffer->getData());
            const size_t bytes = p.IndexBuffer->getSize();
            // An index offset past the end of the buffer drops the whole mesh buffer.
            if (!raw || p.IndexOffset > bytes) continue;
            // The index count is capped both by the stream's Count and by what the buffer's bytes
            // can hold.
            const size_t n = std::min<size_t>(p.Count, (bytes - p.IndexOffset) / indexSize);
            for (size_t i = 0; i < n; ++i) {
                const unsigned char* e = raw + p.IndexOffset + i * indexSize;
                unsigned v = 0;
                if (indexSize == 1) v = *e;
                else if (indexSize == 2) {
                    unsigned short s;
                    std::memcpy(&s, e, 2);
                    v = s;
                } else std::memcpy(&v, e, 4);
                order.push_back(v);
            }
        } else {
            // Non-indexed streams take consecutive vertices from FirstVertex and stop at the last
            // readable position.
            for (size_t i = 0; i < p.Count && p.FirstVertex + i < positions.count; ++i)
                order.push_back(p.FirstVertex + i);
        }
        // Only the triangle with an out-of-range index is dropped; the rest of the buffer still
        // counts.
        auto emit = [&](size_t a, size_t b2, size_t c) {
            if (a >= positions.count || b2 >= positions.count || c >= positions.count) return;
            core::triangle3d<float> t(positions.at(a), positions.at(b2), positions.at(c));
            world.transformVect(t.pointA);
            world.transformVect(t.pointB);
            world.transformVect(t.pointC);
            addTriangle(t);
        };
        // Lists use three indices per triangle and ignore one or two left over. Strips swap the
        // last two on odd i to keep the winding: i = 1 gives order 1, 3, 2. Fans pivot on
        // order[0]. Any other primitive type gives no triangles.
        if (p.PrimitiveType == video::EPT_TRIANGLES)
            for (size_t i = 0; i + 2 < order.size(); i += 3) emit(order[i], order[i + 1], order[i + 2]);
        else if (p.PrimitiveType == video::EPT_TRIANGLE_STRIP)
            for (size_t i = 0; i + 2 < order.size(); ++i)
                emit(order[i], order[i + 1 + (i & 1)], order[i + 2 - (i & 1)]);
        else if (p.PrimitiveType == video::EPT_TRIANGLE_FAN)
            for (size_t i = 1; i + 1 < order.size(); ++i) emit(order[0], order[i], order[i + 1]);
    }
}

CTriangleSelector::CTriangleSelector(const CTerrainSceneNode* terrain)
{
    if (!terrain || !terrain->getRenderBuffer()) return;
    const SPositions positions(*terrain->getRenderBuffer());
    const size_t S = size_t(terrain->getTerrainData().Size);
    // The S x S grid needs S * S positions; a smaller render buffer gives an empty selector.
    if (S < 2 || positions.count < S * S) return;
    for (size_t r = 0; r + 1 < S; ++r)
        for (size_t c = 0; c + 1 < S; ++c) {
            // Each cell is split along the i1 to i4 diagonal. With S = 3, r = 0, c = 1 this gives
            // i1 = 1, i2 = 2, i3 = 4, i4 = 5.
            const size_t i1 = r * S + c, i2 = i1 + 1, i3 = i1 + S, i4 = i3 + 1;
            addTriangle({positions.at(i1), positions.at(i3), positions.at(i4)});
            addTriangle({positions.at(i1), positions.at(i4), positions.at(i2)});
        }
}

void CTriangleSelector::getTriangles(core::triangle3d<float>* out, int capacity, int& written,
                                     const core::aabbox3d<float>& box, const core::CMatrix4<float>* transform) const
{
    // Reset first, so a null output or a capacity of 0 or less reports zero triangles.
    written = 0;
    if (!out) return;
    for (size_t i = 0; i < Triangles.size() && written < capacity; ++i) {
        // The test uses the stored untransformed boxes, so transform changes only the copies
        // written, not which triangles are chosen.
        if (boxesApart(Boxes[i], box)) continue;  // the box is in the selector's space
        core::triangle3d<float> t = Triangles[i];
        if (transform) {
            transform->transformVect(t.pointA);
            transform->transformVect(t.pointB);
            transform->transformVect(t.pointC);
        }
        out[written++] = t;
    }
}

}  // namespace pravik::scene
