/*
 * Provides the machinery shared by the skin techniques, the software technique, and the CPU blend
 * in skinVertices. The shared part resolves joint nodes, composes skin matrices, computes a
 * bounding box, and builds the proxy mesh buffer whose skin streams point into the skin's data
 * buffer. Bits in m_cache->dirty gate each cached stage, and the joint pointers are always
 * refreshed before anything that reads them. The software path runs in three stages. init builds
 * the proxy and replaces the position and normal streams with empty float outputs.
 * onPrepareBufferForRendering asks the driver for a process buffer at each step. skin then blends
 * the source positions and normals into that buffer.
 */
#include "engine/collada/CColladaSkinTechnique.h"

#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CVertexStreams.h"
#include "engine/video/material/EVertexAttribute.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace pravik::collada {

namespace detail {

// Multiplies two affine matrices without the rest of a full 4×4 product. Rows 0–2 are the 3×3
// product; row 3 is a's translation run through b, plus b's translation. Translating by (1, 0, 0)
// and then by (0, 2, 0) gives a translation of (1, 2, 0).
core::CMatrix4<float> affineThen(const core::CMatrix4<float>& a, const core::CMatrix4<float>& b)
{
    core::CMatrix4<float> r(core::EM4CONST_NOTHING);
    float* m = r.pointer();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            float s = i == 3 ? b[12 + j] : 0.0f;
            for (int k = 0; k < 3; ++k) s += a[4 * i + k] * b[4 * k + j];
            m[4 * i + j] = s;
        }
    // The result was left uninitialised, so its last column is forced to (0, 0, 0, 1). It is never
    // flagged as identity.
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
    r.setDefinitelyIdentityMatrix(false);
    return r;
}

void IColladaSkinTechnique::preparePtrCache()
{
    if (!(m_cache->dirty & ESD_JOINT_POINTERS)) return;
    const unsigned joints = m_skin->jointCount();
    // Every joint starts as null. Joints are looked up only when there is a scope, yet the dirty
    // bit is cleared either way.
    m_cache->jointPointers.assign(joints, nullptr);
    for (unsigned i = 0; i < joints && m_scope; ++i)
        if (const scene::ISceneNode* joint = m_scope->getSceneNodeFromScopeID(m_skin->jointIds[i]))
            m_cache->jointPointers[i] = &joint->getAbsoluteTransformation();
    m_cache->dirty &= ~uint32_t(ESD_JOINT_POINTERS);
}

// The joint's world transform is applied after its inverse bind matrix, and the bind-shape matrix
// before both. The call reads 16 floats at offset 16·i, so i must index an existing inverse bind
// matrix.
core::CMatrix4<float> IColladaSkinTechnique::computeSkinMatrix(unsigned i) const
{
    core::CMatrix4<float> bindShape(core::EM4CONST_NOTHING);
    std::memcpy(bindShape.pointer(), m_skin->bindShape, sizeof(float) * 16);
    core::CMatrix4<float> inverseBind(core::EM4CONST_NOTHING);
    std::memcpy(inverseBind.pointer(), m_skin->inverseBindMatrices.data() + 16 * i, sizeof(float) * 16);
    // A joint that was not found stays where it was bound.
    const core::CMatrix4<float>* joint = i < m_cache->jointPointers.size() ? m_cache->jointPointers[i] : nullptr;
    core::CMatrix4<float> t =
        joint && !joint->getDefinitelyIdentityMatrix() ? affineThen(inverseBind, *joint) : inverseBind;
    t.setDefinitelyIdentityMatrix(false);
    return affineThen(bindShape, t);
}

void IColladaSkinTechnique::prepareSkinMatrices()
{
    if (!(m_cache->dirty & ESD_SKIN_MATRICES)) return;
    preparePtrCache();
    const unsigned joints = unsigned(m_cache->jointPointers.size());
    // The array grows or shrinks to the joint count, and every entry is then overwritten.
    m_cache->skinMatrices.resize(joints, core::CMatrix4<float>());
    for (unsigned i = 0; i < joints; ++i) m_cache->skinMatrices[i] = computeSkinMatrix(i);
    m_cache->dirty &= ~uint32_t(ESD_SKIN_MATRICES);
}

core::aabbox3d<float> IColladaSkinTechnique::computeBoundingBox()
{
    preparePtrCache();
    constexpr float F = std::numeric_limits<float>::max();
    // The box starts inverted, so the first point sets both corners. With no joints it is returned
    // still inverted.
    core::aabbox3d<float> box(F, F, F, -F, -F, -F);
    auto add = [&box](const core::vector3d<float>& p) {
        box.MinEdge.X = std::min(box.MinEdge.X, p.X);
        box.MinEdge.Y = std::min(box.MinEdge.Y, p.Y);
        box.MinEdge.Z = std::min(box.MinEdge.Z, p.Z);
        box.MaxEdge.X = std::max(box.MaxEdge.X, p.X);
        box.MaxEdge.Y = std::max(box.MaxEdge.Y, p.Y);
        box.MaxEdge.Z = std::max(box.MaxEdge.Z, p.Z);
    };
    const core::CMatrix4<float> identity;
    // Every joint counts, however many there are.
    const size_t joints = m_cache->jointPointers.size();
    for (size_t i = 0; i < joints; ++i) {
        // A joint that was not found counts as the identity.
        const core::CMatrix4<float>& m = m_cache->jointPointers[i] ? *m_cache->jointPointers[i] : identity;
        if (!m_skin->jointBoxes.empty()) {
            // Each joint's box takes six floats: the minimum x, y, z, then the maximum x, y, z.
            // Only these two corners are transformed.
            const float* b = m_skin->jointBoxes.data() + 6 * i;
            core::vector3d<float> lo(b[0], b[1], b[2]), hi(b[3], b[4], b[5]);
            if (!m.getDefinitelyIdentityMatrix()) {
                m.transformVect(lo);
                m.transformVect(hi);
            }
            add(lo);
            add(hi);
        } else {
            // Without joint boxes, each joint contributes only its position.
            add(m.getTranslation());
        }
    }
    m_cache->dirty &= ~uint32_t(ESD_BOUNDING_BOX);
    return box;
}

namespace {

constexpr unsigned kSkinStreamsMask = (1u << video::EVA_SKIN_WEIGHTS) | (1u << video::EVA_SKIN_INDICES);
constexpr unsigned kPositionNormalMask = (1u << video::EVA_POSITION) | (1u << video::EVA_NORMAL);

// A stream's vertex 0; the offset may be negative when the buffer starts at a later vertex.
const unsigned char* streamBase(const video::SVertexStream* s)
{
    const auto* p = static_cast<const unsigned char*>(s->buffer ? s->buffer->map(video::EBRMA_CLIENT_READ) : nullptr);
    return p ? p + int32_t(s->offset) : nullptr;
}
unsigned char* streamBase(video::SVertexStream* s, video::E_BUFFER_MAP_ACCESS access)
{
    // The same as the read-only form, with the map access chosen by the caller.
    auto* p = static_cast<unsigned char*>(s->buffer ? s->buffer->map(access) : nullptr);
    return p ? p + int32_t(s->offset) : nullptr;
}

void detach(video::SVertexStream* stream, unsigned components)
{
    if (!stream) return;
    // The stream keeps no buffer of its own; it only declares float components of the given count.
    stream->blank();
    stream->valueType = video::EVAVT_FLOAT;
    stream->componentCount = (unsigned short)components;
}

}  // namespace

scene::CMeshBuffer* IColladaSkinTechnique::initProxyBuffer(scene::CMeshBuffer* source, SSkinBuffer& buffer,
                                                           video::IVideoDriver* driver)
{
    if (!source || !source->VertexStreams) return nullptr;
    const video::CVertexStreams& from = *source->VertexStreams;
    // The proxy is created once per skin buffer. Its streams cover the source's attributes plus
    // both skin streams and COLOR0, and the position of the skin-index stream is recorded in
    // boneIndexStream.
    if (!buffer.proxy) {
        const unsigned mask = from.getAttributeMask() | kSkinStreamsMask | (1u << video::EVA_COLOR0);
        boost::intrusive_ptr<video::CVertexStreams> streams = video::CVertexStreams::allocate(mask);
        if (!streams) return nullptr;
        buffer.proxy = new scene::CMeshBuffer(streams, source->PrimitiveStream);
        for (const video::SVertexStream* s = streams->begin(); s != streams->end(); ++s)
            if (s->attribute == video::EVA_SKIN_INDICES) buffer.boneIndexStream = (unsigned char)(s - streams->begin());
    }
    video::CVertexStreams& to = *buffer.proxy->VertexStreams;
    to.setVertexCount(from.getVertexCount());
    // On every call, the vertex count and all streams other than the skin streams are copied from
    // the source again.
    to.setStreams(from, ~kSkinStreamsMask, 0, false);

    // One buffer over the record's per-vertex skin data serves every proxy of the skin.
    const unsigned stride = m_skin->stride();
    boost::intrusive_ptr<video::IBuffer>& data = m_skin->dataBuffer();
    // Computed in 64 bits so the product cannot overflow. With a stride of 20 and 100 source
    // vertices, need is 2000 bytes.
    const uint64_t need = uint64_t(stride) * from.getVertexCount();
    // The buffer is rebuilt only when it is missing or too small, and only when a driver and skin
    // data exist and the skin has at least as many vertices as the source. It is sized for all of
    // the skin's vertices.
    if ((!data || data->getSize() < need) && driver && m_skin->skinData && m_skin->vertexCount >= from.getVertexCount())
        data = driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_ONLY, stride * m_skin->vertexCount,
                                    const_cast<unsigned char*>(m_skin->skinData), false);
    const bool fits = data && data->getSize() >= need;
    if (video::SVertexStream* indices = to.getStream(video::EVA_SKIN_INDICES); indices != to.end()) {
        indices->blank();
        // If the buffer is missing or too small, both skin streams stay blank. Each record starts
        // with four index bytes, and its weights follow at byte offset 4.
        if (fits) {
            indices->buffer = data;
            indices->valueType = video::EVAVT_UBYTE;
            indices->componentCount = 4;
            indices->stride = (unsigned short)stride;
        }
    }
    if (video::SVertexStream* weights = to.getStream(video::EVA_SKIN_WEIGHTS); weights != to.end()) {
        weights->blank();
        // A skin with no influences gets no weight stream.
        if (fits && m_skin->influences) {
            weights->buffer = data;
            weights->offset = 4;
            weights->valueType = video::EVAVT_FLOAT;
            weights->componentCount = (unsigned short)m_skin->influences;
            weights->stride = (unsigned short)stride;
        }
    }
    // Recomputed because the streams were just rewritten.
    to.updateHomogeneityInternal(false);
    return buffer.proxy.get();
}

// Chooses which of position and normal the driver's process buffer must provide. For example, if
// the proxy has both and the shader reads position and a texture coordinate, only position is
// requested.
unsigned CColladaSoftwareSkinTechnique::outputMask(const SSkinBuffer& buffer)
{
    unsigned present = 0;
    if (buffer.proxy && buffer.proxy->VertexStreams)
        present = buffer.proxy->VertexStreams->getAttributeMask() & kPositionNormalMask;
    const video::CMaterial* material = buffer.material.get();
    if (!material || !material->getMaterialRenderer()) return present;
    const auto& renderer = material->getMaterialRenderer();
    const unsigned char t = material->getTechnique();
    // An out-of-range technique index, or a technique with no passes, falls back to every present
    // output.
    if (t >= renderer->getTechniqueCount() || !renderer->getTechnique(t).passCount) return present;
    const auto& shader = renderer->getTechnique(t).passes[0].shader;
    // A shader that declares no attributes still draws positions.
    const unsigned read = shader ? shader->getVertexAttributeMask() : 0;
    return read ? (read & present) | (1u << video::EVA_POSITION) : present;
}

bool CColladaSoftwareSkinTechnique::init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver,
                                         bool sharedBuffers)
{
    scene::CMeshBuffer* proxy = initProxyBuffer(source, buffer, driver);
    if (!proxy) return false;
    video::CVertexStreams& streams = *proxy->VertexStreams;
    // Position is always replaced by a three-float output; normal only when the proxy has one.
    detach(streams.getStream(video::EVA_POSITION), 3);
    if (streams.getAttributeMask() & (1u << video::EVA_NORMAL)) detach(streams.getStream(video::EVA_NORMAL), 3);
    streams.updateHomogeneityInternal(false);
    // With shared buffers or no driver, no binding buffer is requested and the result is false.
    if (sharedBuffers || !driver) return false;
    const auto& range = proxy->PrimitiveStream;
    driver->getProcessBuffer(video::EPBT_BINDING, range.FirstVertex, range.VertexEnd, outputMask(buffer),
                             proxy->VertexStreams, &proxy->DriverBinding, true);
    return true;
}

unsigned CColladaSoftwareSkinTechnique::onPrepareBufferForRendering(unsigned step, video::IVideoDriver* driver,
                                                                    SSkinBuffer& buffer, scene::CMeshBuffer* source)
{
    scene::CMeshBuffer* proxy = buffer.proxy.get();
    if (!proxy || !driver) return video::EDAR_NOTHING;
    const auto& range = proxy->PrimitiveStream;
    // Step 0 asks for the binding buffer; any later step asks for a per-frame one.
    const unsigned r = driver->getProcessBuffer(step == 0 ? video::EPBT_BINDING : video::EPBT_FRAME, range.FirstVertex,
                                                range.VertexEnd, outputMask(buffer), proxy->VertexStreams,
                                                &proxy->DriverBinding, false);
    // Vertices are written only when the driver reports success. Its result is returned unchanged
    // either way.
    if (r & video::EDAR_SUCCESS) skin(buffer, source);
    return r;
}

void CColladaSoftwareSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer* source)
{
    scene::CMeshBuffer* proxy = buffer.proxy.get();
    if (!proxy || !source || !source->VertexStreams) return;
    video::CVertexStreams& in = *source->VertexStreams;
    video::CVertexStreams& out = *proxy->VertexStreams;
    video::SVertexStream* inPosition = in.getStream(video::EVA_POSITION);
    video::SVertexStream* outPosition = out.getStream(video::EVA_POSITION);
    // Only three-float positions and normals are read (quantised sources are refused earlier).
    auto isFloat3 = [](const video::SVertexStream* s) {
        return s && s->buffer && s->valueType == video::EVAVT_FLOAT && s->componentCount == 3;
    };
    if (!isFloat3(inPosition) || !outPosition || !outPosition->buffer) return;
    video::SVertexStream* inNormal =
        (in.getAttributeMask() & (1u << video::EVA_NORMAL)) ? in.getStream(video::EVA_NORMAL) : nullptr;
    video::SVertexStream* outNormal =
        (out.getAttributeMask() & (1u << video::EVA_NORMAL)) ? out.getStream(video::EVA_NORMAL) : nullptr;
    const bool normals = isFloat3(inNormal) && outNormal && outNormal->buffer;

    SSkinStreams s;
    s.positions = streamBase(inPosition);
    // A stride of 0 is read as tightly packed three-float values, which is 12 bytes.
    s.positionStride = inPosition->stride ? inPosition->stride : 12;
    s.outPositions = streamBase(outPosition, video::EBMA_CLIENT_WRITE);
    s.outPositionStride = outPosition->stride ? outPosition->stride : 12;
    if (normals) {
        s.normals = streamBase(inNormal);
        s.normalStride = inNormal->stride ? inNormal->stride : 12;
        s.outNormals = streamBase(outNormal, video::EBMA_CLIENT_WRITE);
        s.outNormalStride = outNormal->stride ? outNormal->stride : 12;
    }
    s.firstVertex = proxy->PrimitiveStream.FirstVertex;
    // Vertices past the source's count are never read.
    s.endVertex = std::min(proxy->PrimitiveStream.VertexEnd, in.getVertexCount());
    if (s.positions && s.outPositions) skin(s);
    if (normals) {
        outNormal->unmapBuffer();
        inNormal->unmapBuffer();
    }
    outPosition->unmapBuffer();
    inPosition->unmapBuffer();
}

void CColladaSoftwareSkinTechnique::skin(const SSkinStreams& streams)
{
    prepareCache();
    // This relies on prepareCache having left one matrix per joint in skinMatrices.
    skinVertices(*m_skin, m_cache->skinMatrices.data(), unsigned(m_cache->skinMatrices.size()), streams);
}

}  // namespace detail

void skinVertices(const SSkinView& skin, const core::CMatrix4<float>* matrices, unsigned matrixCount,
                  const SSkinStreams& s)
{
    // The influence count is capped at kMaxSkinInfluences. Each vertex is skinned only if it lies
    // below both the stream's end and the skin's vertex count.
    const unsigned n = std::min(skin.influences, kMaxSkinInfluences);
    const unsigned stride = skin.stride();
    const unsigned end = std::min(s.endVertex, skin.vertexCount);
    const bool normals = s.normals && s.outNormals;
    for (unsigned v = s.firstVertex; v < end; ++v) {
        const unsigned char* record = skin.skinData + size_t(v) * stride;
        float p[3], nr[3] = {0, 0, 0};
        std::memcpy(p, s.positions + size_t(v) * s.positionStride, sizeof p);
        if (normals) std::memcpy(nr, s.normals + size_t(v) * s.normalStride, sizeof nr);
        float op[3] = {0, 0, 0}, on[3] = {0, 0, 0};
        for (unsigned k = 0; k < n; ++k) {
            float w;
            std::memcpy(&w, record + 4 + 4 * k, 4);
            // Weights are read in order, and the first zero weight ends the list. A vertex whose
            // first weight is zero therefore comes out at the origin.
            if (w == 0.0f) break;
            const unsigned j = record[k];
            // An influence with a joint index past the matrix count is dropped along with its
            // weight, and the remaining weights are not rescaled.
            if (j >= matrixCount) continue;
            const float* m = matrices[j].pointer();
            for (int c = 0; c < 3; ++c) {
                // Component c is the point dotted with column c of the 3×3 part, plus translation
                // c. With weights 0.75 and 0.25, the result is 0.75·M·p + 0.25·N·p. Normals skip
                // the translation and are not renormalised.
                op[c] += w * (p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c]);
                on[c] += w * (nr[0] * m[c] + nr[1] * m[4 + c] + nr[2] * m[8 + c]);
            }
        }
        std::memcpy(s.outPositions + size_t(v) * s.outPositionStride, op, sizeof op);
        if (normals) std::memcpy(s.outNormals + size_t(v) * s.outNormalStride, on, sizeof on);
    }
}

}  // namespace pravik::collada
