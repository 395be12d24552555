/*
 * Builds a mesh whose position and normal streams are a weighted blend of a base mesh and its
 * morph targets, computed on the CPU into output buffers of its own. The constructor resolves the
 * base (a geometry, or another controller) and the targets from a morph record, checks that they
 * can be read as three-float vertices, and registers the mesh with the root node. init then builds
 * one output buffer per base buffer. These share the base's other streams and get fresh position
 * and normal streams. onAnimate marks every buffer dirty, and onPrepareBufferForRendering calls
 * morph to refill a buffer whenever the driver hands out a process buffer or a dirty one is
 * registered.
 */
#include "engine/collada/CMorphingMesh.h"

#include "engine/collada/CResFile.h"
#include "engine/collada/CSkinnedMesh.h"
#include "engine/collada/SColladaRecords.h"
#include "engine/os/Printer.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CVertexAttributeMap.h"
#include "engine/video/material/CVertexStreams.h"
#include "engine/video/material/EVertexAttribute.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace pravik::collada {

namespace {

constexpr unsigned kPositionNormalMask = (1u << video::EVA_POSITION) | (1u << video::EVA_NORMAL);

bool isFloat3(const video::SVertexStream* s)
{
    return s && s->valueType == video::EVAVT_FLOAT && s->componentCount == 3;
}

// The streams a morph reads from a buffer: three-float positions, and normals when present.
bool readable(const scene::CMeshBuffer* buffer)
{
    if (!buffer || !buffer->VertexStreams) return false;
    video::CVertexStreams& s = *buffer->VertexStreams;
    if (!isFloat3(s.getStream(video::EVA_POSITION))) return false;
    // Normals are optional, but when a buffer has them they must also be three floats, since morph
    // copies them with the same float arithmetic.
    return !(s.getAttributeMask() & (1u << video::EVA_NORMAL)) || isFloat3(s.getStream(video::EVA_NORMAL));
}

// Maps the stream's buffer and steps to the stream's byte offset; null when there is no buffer or
// mapping fails, and the caller must unmap on success.
const unsigned char* readBase(const video::SVertexStream* s)
{
    const auto* p =
        static_cast<const unsigned char*>(s && s->buffer ? s->buffer->map(video::EBRMA_CLIENT_READ) : nullptr);
    return p ? p + int32_t(s->offset) : nullptr;
}

unsigned char* writeBase(video::SVertexStream* s)
{
    auto* p = static_cast<unsigned char*>(s && s->buffer ? s->buffer->map(video::EBMA_CLIENT_WRITE) : nullptr);
    return p ? p + int32_t(s->offset) : nullptr;
}

// out (+)= w * in over vertices [first, end), `count` floats a vertex (3, or 6 for a position
// with its normal right after it).
void blend(unsigned char* out, unsigned outStride, const unsigned char* in, unsigned inStride, unsigned first,
           unsigned end, unsigned count, float w, bool add)
{
    // Bytes per vertex: 12 for a position alone, 24 for a position with its normal.
    const size_t bytes = size_t(count) * 4;
    // Overwriting at weight 1 with tightly packed strides (12 or 24) is a plain copy of the range,
    // e.g. the base alone at weight 1.
    if (!add && w == 1.0f && outStride == bytes && inStride == bytes) {
        std::memcpy(out + size_t(first) * bytes, in + size_t(first) * bytes, size_t(end - first) * bytes);
        return;
    }
    // Any stride or base pointer not a multiple of 4 is handled through float temporaries and
    // memcpy, so no misaligned float is dereferenced.
    if (outStride % 4 || inStride % 4 || uintptr_t(out) % 4 || uintptr_t(in) % 4) {
        for (unsigned v = first; v < end; ++v) {
            // b starts at zero so that when not adding, the result is just w times the input.
            float a[6], b[6] = {0, 0, 0, 0, 0, 0};
            std::memcpy(a, in + size_t(v) * inStride, bytes);
            if (add) std::memcpy(b, out + size_t(v) * outStride, bytes);
            for (unsigned c = 0; c < count; ++c) b[c] += w * a[c];
            std::memcpy(out + size_t(v) * outStride, b, bytes);
        }
        return;
    }
    // Aligned case: walk both sides as floats, advancing by the strides counted in floats.
    float* o = reinterpret_cast<float*>(out + size_t(first) * outStride);
    const float* a = reinterpret_cast<const float*>(in + size_t(first) * inStride);
    const unsigned os = outStride / 4, is = inStride / 4;
    const unsigned n = end - first;
    if (add)
        for (unsigned v = 0; v < n; ++v, o += os, a += is)
            for (unsigned c = 0; c < count; ++c) o[c] += w * a[c];
    else
        for (unsigned v = 0; v < n; ++v, o += os, a += is)
            for (unsigned c = 0; c < count; ++c) o[c] = w * a[c];
}

}  // namespace

CMorphingMesh::CMorphingMesh(const CColladaDatabase& db, video::IVideoDriver* driver, SController& controller,
                             CRootSceneNode* root)
    : IMesh(db, db.str(controller.id)), m_root(root)
{
    CResFile* file = db.getResFile();
    // The record, its base url and later the targets are fetched through the res file, which
    // returns null for anything it cannot resolve.
    const SMorph* record = file ? file->as<SMorph>(controller.data) : nullptr;
    const char* url = record ? file->str(res::String{record->fields00[0]}) : nullptr;
    const char* why = nullptr;
    detail::CControllerNesting nesting;
    // The first failing check wins: the reason is logged and the mesh stays invalid with no
    // targets.
    if (!record) why = "no morph record";
    else if (!url || url[0] != '#' || !url[1]) why = "no base";
    else if (nesting.tooDeep()) why = "controllers deform each other in a ring";
    boost::intrusive_ptr<IMesh> base;
    if (!why) {
        // url + 1 skips the leading '#', so "#body" looks up "body": first as a geometry, then as
        // a controller, letting a morph deform a skin or another morph.
        base = db.constructGeometry(driver, url + 1);
        if (!base) base = db.constructController(driver, db.getController(url + 1), root);
        if (!base) why = "the base names no mesh";
        else if (base->getMeshBufferCount() > kMaxMeshBuffers) why = "more than 32 buffers";
        for (unsigned i = 0; !why && i < base->getMeshBufferCount(); ++i)
            if (!readable(base->getMeshBuffer(i).get())) why = "quantised base";
    }
    if (why) {
        os::Printer::logf(ELL_ERROR, "Morph controller refused in %s: %s", file ? file->getPath().c_str() : "", why);
        return;
    }
    m_method = record->fields00[1];
    const auto targets = file->get(record->targets);
    // The weight array is read with one float per target.
    const auto weights = file->get(res::vector<float>{int32_t(targets.size()), record->weights});
    m_targets.reserve(targets.size() + 1);
    // Slot 0 is always the base. Its weight is recomputed by morph, so targets start at index 1.
    m_targets.push_back({base, 1.0f});
    for (size_t k = 0; k < targets.size(); ++k) {
        auto mesh = db.constructGeometry(driver, file->as<SGeometry>(targets[k]));
        // A target must cover the base's vertex range buffer by buffer, in three-float vertices.
        bool fits = mesh && mesh->getMeshBufferCount() >= base->getMeshBufferCount();
        for (unsigned i = 0; fits && i < base->getMeshBufferCount(); ++i) {
            auto from = base->getMeshBuffer(i), to = mesh->getMeshBuffer(i);
            // The target must have at least VertexEnd vertices in buffer i, and the base's own
            // range must lie within its vertex count, since morph reads both over [FirstVertex,
            // VertexEnd).
            fits = readable(to.get()) && to->VertexStreams->getVertexCount() >= from->PrimitiveStream.VertexEnd &&
                   from->PrimitiveStream.VertexEnd <= from->VertexStreams->getVertexCount();
        }
        if (!fits) {
            os::Printer::logf(ELL_ERROR, "Morph target %u dropped in %s: it does not cover the base", unsigned(k),
                              file->getPath().c_str());
            mesh = nullptr;
        }
        // A dropped target keeps its place, so that animation still drives the right weights.
        m_targets.push_back({mesh, weights.size() == targets.size() ? weights[k] : 0.0f});
    }
    // One output slot per base buffer. Their buffers are created later by init.
    m_buffers.resize(base->getMeshBufferCount());
    // Registration happens only on success, which is why the destructor checks m_valid before
    // unregistering.
    if (m_root) m_root->addMorphingMesh(this);
    m_valid = true;
}

CMorphingMesh::~CMorphingMesh()
{
    if (m_root && m_valid) m_root->removeMorphingMesh(this);
}

float* CMorphingMesh::getTargetWeight(int target)
{
    // Index 0 is the base, whose weight morph overwrites, so writes through this pointer only
    // matter for targets 1 and up.
    return target >= 0 && size_t(target) < m_targets.size() ? &m_targets[size_t(target)].weight : nullptr;
}

boost::intrusive_ptr<scene::CMeshBuffer> CMorphingMesh::getMeshBuffer(unsigned i) const
{
    return i < m_buffers.size() ? m_buffers[i].buffer : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CMorphingMesh::getMaterial(unsigned i) const
{
    return i < m_buffers.size() ? m_buffers[i].material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CMorphingMesh::getMaterialVertexAttributeMap(unsigned i) const
{
    return i < m_buffers.size() ? m_buffers[i].map : nullptr;
}

void CMorphingMesh::setMaterial(unsigned i, const boost::intrusive_ptr<video::CMaterial>& material,
                                const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    if (i >= m_buffers.size()) return;
    // The base gets the material too, so whatever it draws or prepares itself stays consistent
    // with this mesh.
    m_targets[0].mesh->setMaterial(i, material, map);
    m_buffers[i].material = material;
    m_buffers[i].map = map;
}

const core::aabbox3d<float>& CMorphingMesh::getBoundingBox() const
{
    // The box is the base's; morphing never enlarges it.
    return m_targets.empty() ? m_emptyBox : m_targets[0].mesh->getBoundingBox();
}

void CMorphingMesh::onAnimate(unsigned timeMs)
{
    if (!m_targets.empty()) m_targets[0].mesh->onAnimate(timeMs);
    // Weights may have moved: buffers of their own are computed again at their next registration.
    m_dirty = 0xFFFFFFFFu;
}

unsigned CMorphingMesh::shaderAttributes(unsigned i) const
{
    const scene::CMeshBuffer* out = m_buffers[i].buffer.get();
    // Only the position and normal bits of the output streams count. Without an output buffer the
    // answer falls back to the bare mask 1.
    const unsigned present =
        out && out->VertexStreams ? out->VertexStreams->getAttributeMask() & kPositionNormalMask : 1u;
    const video::CMaterial* material = m_buffers[i].material.get();
    if (!material || !material->getMaterialRenderer()) return present;
    const auto& renderer = material->getMaterialRenderer();
    const unsigned char t = material->getTechnique();
    if (t >= renderer->getTechniqueCount() || !renderer->getTechnique(t).passCount) return present;
    const auto& shader = renderer->getTechnique(t).passes[0].shader;
    const unsigned read = shader ? shader->getVertexAttributeMask() : 0;
    // When the first pass's shader declares the attributes it reads, only those present are
    // requested, plus position always. For instance, a shader reading positions alone drops
    // normals from the process buffer.
    return read ? (read & present) | (1u << video::EVA_POSITION) : present;
}

void CMorphingMesh::init(video::IVideoDriver* driver, bool sharedBuffers)
{
    if (m_targets.empty()) return;
    IMesh* base = m_targets[0].mesh.get();
    // The base must be initialised first: its buffers, primitive ranges and vertex counts are read
    // just below.
    base->init(driver, sharedBuffers);
    for (unsigned i = 0; i < m_buffers.size(); ++i) {
        auto src = base->getMeshBuffer(i);
        if (!src || !src->VertexStreams) continue;
        if (!m_buffers[i].buffer) {
            // Output streams carry the same attributes as the source, so non-morphed attributes
            // can be shared by the next steps.
            auto streams = video::CVertexStreams::allocate(src->VertexStreams->getAttributeMask());
            if (!streams) continue;
            m_buffers[i].buffer = new scene::CMeshBuffer(streams, src->PrimitiveStream);
        }
        video::CVertexStreams& out = *m_buffers[i].buffer->VertexStreams;
        out.setVertexCount(src->VertexStreams->getVertexCount());
        // Every stream except position and normal is taken from the base's buffer as it is, so
        // only those two are ever written.
        out.setStreams(*src->VertexStreams, ~kPositionNormalMask, 0, false);
        for (video::SVertexStream* s = out.begin(); s != out.end(); ++s)
            if (kPositionNormalMask & (1u << s->attribute)) {
                // Position and normal are reset and declared as three floats, matching what blend
                // writes.
                s->blank();
                s->valueType = video::EVAVT_FLOAT;
                s->componentCount = 3;
            }
        out.updateHomogeneityInternal(false);
        // With buffers of its own, a binding process buffer is obtained now and the buffer counts
        // as prepared, so registration only refills it when dirty.
        if (!sharedBuffers && driver) {
            const auto& range = m_buffers[i].buffer->PrimitiveStream;
            driver->getProcessBuffer(video::EPBT_BINDING, range.FirstVertex, range.VertexEnd,
                                     kPositionNormalMask & out.getAttributeMask(), m_buffers[i].buffer->VertexStreams,
                                     &m_buffers[i].buffer->DriverBinding, true);
            m_preparedMask |= 1u << i;
        } else {
            // With shared buffers nothing is bound yet; the first registration asks the driver for
            // a process buffer.
            m_preparedMask &= ~(1u << i);
        }
    }
}

unsigned CMorphingMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, unsigned i)
{
    if (m_targets.empty() || i >= m_buffers.size() || !m_buffers[i].buffer || !driver) return EPR_NO_BUFFER;
    // The base prepares its own buffer first, whatever the step, since its streams are the source
    // of the morph.
    unsigned r = m_targets[0].mesh->onPrepareBufferForRendering(step, driver, i);
    scene::CMeshBuffer& out = *m_buffers[i].buffer;
    const auto& range = out.PrimitiveStream;
    const bool prepared = m_preparedMask >> i & 1u;
    if (step == EPBS_REGISTER && !prepared) {
        // Unprepared buffer at registration: a binding process buffer sized to what the shader
        // reads. Morph runs only when the driver actually handed one out.
        r = driver->getProcessBuffer(video::EPBT_BINDING, range.FirstVertex, range.VertexEnd, shaderAttributes(i),
                                     out.VertexStreams, &out.DriverBinding, false);
        if (r & EPR_PROCESS_BUFFER) morph(i);
    } else if (step == EPBS_REGISTER) {
        // Prepared buffer: refilled only when onAnimate marked it dirty, and its bit is cleared so
        // later registrations in the same frame skip the work.
        if (m_dirty >> i & 1u) {
            // A buffer of its own: its streams point at it again before it is filled.
            driver->getProcessBuffer(video::EPBT_BINDING, range.FirstVertex, range.VertexEnd,
                                     kPositionNormalMask & out.VertexStreams->getAttributeMask(), out.VertexStreams,
                                     &out.DriverBinding, false);
            morph(i);
            m_dirty &= ~(1u << i);
        }
    } else {
        // Any other step asks for a per-frame process buffer; receiving one marks the buffer
        // prepared until releaseProcessBuffer.
        r = driver->getProcessBuffer(video::EPBT_FRAME, range.FirstVertex, range.VertexEnd, shaderAttributes(i),
                                     out.VertexStreams, &out.DriverBinding, false);
        if (r & EPR_PROCESS_BUFFER) {
            m_preparedMask |= 1u << i;
            morph(i);
        }
    }
    return r;
}

void CMorphingMesh::releaseProcessBuffer(video::IVideoDriver* driver, unsigned i)
{
    if (i >= m_buffers.size() || !m_buffers[i].buffer || !driver) return;
    const auto& out = *m_buffers[i].buffer;
    driver->releaseProcessBuffer(video::EPBT_FRAME, out.VertexStreams, out.PrimitiveStream.FirstVertex,
                                 shaderAttributes(i), nullptr);
    // Clearing the bit sends the next registration back through the unprepared path, which
    // requests a process buffer again.
    m_preparedMask &= ~(1u << i);
}

void CMorphingMesh::morph(unsigned i)
{
    if (m_targets.empty() || i >= m_buffers.size() || !m_buffers[i].buffer) return;
    auto base = m_targets[0].mesh->getMeshBuffer(i);
    if (!base) return;
    const unsigned first = base->PrimitiveStream.FirstVertex, end = base->PrimitiveStream.VertexEnd;
    if (first >= end) return;
    // Method 0 gives the base what the targets leave: with targets at 0.3 and 0.2, the base gets 1
    // - 0.3 - 0.2 = 0.5. Any other method keeps the base at 1 and adds the targets on top.
    m_targets[0].weight = 1.0f;
    if (m_method == 0)
        for (size_t k = 1; k < m_targets.size(); ++k) m_targets[0].weight -= m_targets[k].weight;

    video::CVertexStreams& out = *m_buffers[i].buffer->VertexStreams;
    video::SVertexStream* outPosition = out.getStream(video::EVA_POSITION);
    video::SVertexStream* outNormal =
        (out.getAttributeMask() & (1u << video::EVA_NORMAL)) ? out.getStream(video::EVA_NORMAL) : nullptr;
    unsigned char* positions = writeBase(outPosition);
    if (!positions) return;
    unsigned char* normals = outNormal ? writeBase(outNormal) : nullptr;
    // A stride of 0 is taken as packed three-float vertices.
    const unsigned stride = outPosition->stride ? outPosition->stride : 12;
    const unsigned normalStride = outNormal && outNormal->stride ? outNormal->stride : 12;

    bool written = false, normalsWritten = false;
    for (size_t k = 0; k < m_targets.size(); ++k) {
        const float w = m_targets[k].weight;
        // Until something has been written, near-zero weights are skipped, so the first written
        // target overwrites the buffer. After that only exact zeros are skipped, and each target
        // adds.
        if (!m_targets[k].mesh || (written ? w == 0.0f : std::fabs(w) <= 1e-6f)) continue;
        auto src = m_targets[k].mesh->getMeshBuffer(i);
        if (!src || !src->VertexStreams) continue;
        video::CVertexStreams& in = *src->VertexStreams;
        const video::SVertexStream* p = in.getStream(video::EVA_POSITION);
        const video::SVertexStream* n =
            (in.getAttributeMask() & (1u << video::EVA_NORMAL)) ? in.getStream(video::EVA_NORMAL) : nullptr;
        const unsigned char* data = readBase(p);
        const unsigned char* normalData = normals && n ? readBase(n) : nullptr;
        if (!data) continue;
        const unsigned inStride = p->stride ? p->stride : 12;
        const unsigned inNormalStride = n && n->stride ? n->stride : 12;
        // Position and normal side by side on both sides, as interleaved buffers keep them: one pass.
        const bool together = normalData && written == normalsWritten && normalData == data + 12 &&
                              normals == positions + 12 && inNormalStride == inStride && normalStride == stride;
        // When position and normal lie interleaved, one six-float pass does both. Otherwise
        // positions go alone and normals get a second pass below.
        blend(positions, stride, data, inStride, first, end, together ? 6 : 3, w, written);
        written = true;
        if (normalData && !together)
            blend(normals, normalStride, normalData, inNormalStride, first, end, 3, w, normalsWritten);
        // Normals track their own written state, since a target without normals must not make the
        // next one overwrite instead of add.
        normalsWritten = normalsWritten || normalData;
        // Each mapped input is unmapped as soon as it has been blended.
        if (normalData) n->buffer->unmap();
        p->buffer->unmap();
    }
    // Every weight near zero: zeros rather than whatever the buffer held before.
    if (!written)
        for (unsigned v = first; v < end; ++v) std::memset(positions + size_t(v) * stride, 0, 12);
    // Output normals no target supplied are zeroed too, so no stale normals stay in the range.
    if (normals && !normalsWritten)
        for (unsigned v = first; v < end; ++v) std::memset(normals + size_t(v) * normalStride, 0, 12);
    if (normals) outNormal->unmapBuffer();
    outPosition->unmapBuffer();
}

}  // namespace pravik::collada
