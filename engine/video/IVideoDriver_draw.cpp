// Materials and draw paths of the driver: the commit rule, merging of small draws into the
// append buffers, forced texture upload, lines, shapes and rectangle clipping.

#include "engine/core/ProcessBuffer.h"
#include "engine/os/Printer.h"
#include "engine/scene/CAppendMeshBuffer.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "engine/video/material/CVertexAttributeMap.h"
#include "engine/video/material/CVertexStreams.h"
#include "engine/video/material/IBatchBaker.h"
#include "engine/video/material/IShader.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pravik::video {

namespace {

struct SLineVertex {
    SColor color;
    float x, y, z;
};
static_assert(sizeof(SLineVertex) == 16, "line vertices are 16 bytes");

// Tests the changed-mask bit at the material's own technique, not at a technique passed in by the
// caller; for example, with getTechnique() returning 2 it reads bit 2 of getChangedMask().
bool changedFor(const CMaterial& m) { return (m.getChangedMask() >> m.getTechnique()) & 1u; }

}  // namespace

// Records the material as current, then sends it to the renderer only when something differs from
// the last commit. The last committed material and technique are kept separately from the current
// ones, so repeated commits of an unchanged material cost no commitCurrentMaterial call.
void IVideoDriver::commit(CMaterial* material, unsigned char technique)
{
    m_currentMaterial = material;
    // 255 is the "no technique" value used throughout this file when there is no material.
    m_currentTechnique = material ? technique : 255;
    if (!material) return;
    const CMaterialRenderer& renderer = *material->getMaterialRenderer();
    // This is the fast path: the same material and technique as the last commit, with no changed
    // bit at the material's own technique.
    if (material == m_committedMaterial && !changedFor(*material) && technique == m_committedTechnique) {
        if (technique < renderer.getTechniqueCount()) {
            const auto& tech = renderer.getTechnique(technique);
            // Even on the fast path the renderer is committed again when the technique has several
            // passes, or when its only pass is flagged changed.
            if (tech.passCount > 1 || (tech.passCount == 1 && tech.passes[0].changed))
                commitMaterialRenderer(material->getMaterialRenderer());
        }
        return;
    }
    // Runs after m_currentMaterial and m_currentTechnique are updated above, and before the
    // committed pair is replaced.
    commitCurrentMaterial();
    m_committedMaterial = material;
    m_committedTechnique = technique;
    // Only techniques 0 to 7 get changed-bit and hash bookkeeping; higher techniques are committed
    // but their bits are left alone.
    if (technique >= 8) return;
    const unsigned b = 1u << technique;
    if (material->getChangedMask() & b) {
        material->clearChangedBit(technique);
        const unsigned char own = material->getTechnique();
        // The parameter hash is refreshed only when the hash bit for this technique is set and the
        // material's own technique has exactly one pass.
        if ((material->getHashMask() & b) && own < renderer.getTechniqueCount() &&
            renderer.getTechnique(own).passCount == 1)
            material->updateParametersHashCode(technique);
    }
}

// The member is nulled before the heap copy is destroyed, so it never points at a destroyed copy.
void IVideoDriver::destroyBatchSourceCopy()
{
    if (m_batchSourceCopy) {
        CMaterial* copy = m_batchSourceCopy;
        m_batchSourceCopy = nullptr;
        CMaterial::destroyProcessBufferHeap(copy);
    }
    m_batchSource = nullptr;
    // 255 marks "no batch source", so the `same` test in setMaterial fails for any material
    // afterwards.
    m_batchSourceTechnique = 255;
}

void IVideoDriver::releaseBatchState()
{
    // Drops the baker and batch material first, then the source copy, leaving no merge state
    // behind.
    m_batchBaker.reset();
    m_batchMaterial.reset();
    destroyBatchSourceCopy();
}

void IVideoDriver::configureNextAppendBufferIfNeeded()
{
    // The flag is a one-shot request raised by drawPendingBatch when the next append buffer has a
    // different stream layout. It is cleared even when there is no baker or buffer to configure.
    if (!(m_internalFlags & EVDIF_CONFIGURE_APPEND)) return;
    m_internalFlags &= ~EVDIF_CONFIGURE_APPEND;
    if (m_batchBaker && m_currentAppendBuffer) m_batchBaker->configureAppendBuffer(m_currentAppendBuffer);
}

void IVideoDriver::setMaterial(const boost::intrusive_ptr<CMaterial>& material, unsigned char technique,
                               const boost::intrusive_ptr<CVertexAttributeMap>* attributeMap)
{
    CMaterial* toCommit = material.get();
    unsigned char commitTechnique = technique;
    // When merging, the material actually committed is the baker's batch material; the caller's
    // material becomes the batch source, and a heap copy of it is what bake and the unmerged path
    // use.
    if (m_options & EVDO_MERGE_DRAWS) {
        // The batch source's own technique stands for "the current technique": after a merged
        // draw the driver's current technique is the batch material's.
        const bool same = material && material.get() == m_batchSource && !changedFor(*material) &&
                          technique == m_batchSourceTechnique;
        // With no baker yet, one is built from this material; this may leave the baker null if the
        // shader offers none.
        if (!m_batchBaker) {
            resetBatchMaterial(material, technique);
        } else if (!same) {
            // Geometry already baked for the old batch material is drawn before the baker is
            // replaced, so it is not baked against the new one.
            if (!m_batchBaker->isCompatible(material, technique)) {
                flush();
                resetBatchMaterial(material, technique);
            } else if (m_internalFlags & EVDIF_CONFIGURE_APPEND) {
                m_batchBaker->configureAppendBuffer(m_currentAppendBuffer);
            }
        } else if (m_internalFlags & EVDIF_CONFIGURE_APPEND) {
            m_batchBaker->configureAppendBuffer(m_currentAppendBuffer);
        }
        // A new batch source replaces the previous heap copy with a fresh clone. The changed-bit
        // and hash bookkeeping that commit would do is applied here, because the source itself is
        // not committed when the batch material is used.
        if (!same) {
            destroyBatchSourceCopy();
            if (material) {
                {
                    // A full (or absent) process-buffer heap must not lose the copy: it spills.
                    core::SScopedEnableProcessBufferHeapExcess excess(true);
                    m_batchSourceCopy = material->cloneHeap();
                }
                m_batchSource = material.get();
                m_batchSourceTechnique = technique;
                if (technique < 8 && (material->getChangedMask() & (1u << technique))) {
                    material->clearChangedBit(technique);
                    const CMaterialRenderer& r = *material->getMaterialRenderer();
                    const unsigned char own = material->getTechnique();
                    if ((material->getHashMask() & (1u << technique)) && own < r.getTechniqueCount() &&
                        r.getTechnique(own).passCount == 1)
                        material->updateParametersHashCode(technique);
                }
            }
        }
        // Cleared on every merging path, whether or not a baker was there to configure the buffer.
        m_internalFlags &= ~EVDIF_CONFIGURE_APPEND;
        // A material whose shader offers no baker is drawn unmerged. The batch material draws
        // with its own technique (the light baker's colour-material choice; 0 otherwise).
        if (m_batchBaker && m_batchMaterial) {
            toCommit = m_batchMaterial.get();
            commitTechnique = m_batchMaterial->getTechnique();
        }
    } else {
        // Only the baker is dropped when merging is off; the batch material and source copy are
        // kept until releaseBatchState.
        m_batchBaker.reset();
    }
    // Only the pointer to the caller's intrusive_ptr is stored; bakeIntoAppendBuffer dereferences
    // it later, so that object must still exist when draws are made.
    m_currentAttributeMap = attributeMap;
    // A null material clears the current state without a commit; the last committed material stays
    // recorded.
    if (!toCommit) {
        m_currentMaterial = nullptr;
        m_currentTechnique = 255;
        return;
    }
    commit(toCommit, commitTechnique);
}

// The baker comes from the shader of the first pass of the requested technique. The function
// returns with both baker and batch material null when the technique is out of range, has no
// passes, has no shader, or the shader has no baker.
void IVideoDriver::resetBatchMaterial(const boost::intrusive_ptr<CMaterial>& material, unsigned char technique)
{
    m_batchBaker.reset();
    m_batchMaterial.reset();
    if (!material) return;
    const CMaterialRenderer& r = *material->getMaterialRenderer();
    if (technique >= r.getTechniqueCount() || r.getTechnique(technique).passCount == 0) return;
    const SRenderPass& pass = r.getTechnique(technique).passes[0];
    if (!pass.shader) return;
    m_batchBaker = pass.shader->getBatchBaker();
    if (!m_batchBaker) return;
    m_batchMaterial = m_batchBaker->getBatchMaterial(material, technique);
    // A fresh baker configures the current append buffer at once, so it does not wait for the
    // configure flag.
    if (m_currentAppendBuffer) m_batchBaker->configureAppendBuffer(m_currentAppendBuffer);
}

void IVideoDriver::draw(const boost::intrusive_ptr<CVertexStreams>& streams, const CPrimitiveStream& primitives,
                        CDriverBinding** binding, const scene::CMeshBuffer*)
{
    // Empty primitive streams are dropped before any merge or flush work.
    if (primitives.Count == 0) return;
    if (m_options & EVDO_MERGE_DRAWS) appendBatch(streams, primitives, binding);
    else drawImpl(streams, primitives, binding);
}

// Merges the draw into the current append buffer when it qualifies. Otherwise it draws the
// geometry directly with the source copy committed. Both paths return true.
bool IVideoDriver::appendBatch(const boost::intrusive_ptr<CVertexStreams>& streams, const CPrimitiveStream& primitives,
                               CDriverBinding** binding)
{
    scene::CAppendMeshBuffer* a = m_currentAppendBuffer;
    // A reversed range gives V = 0, which makes the draw unmergeable.
    const unsigned V =
        primitives.VertexEnd >= primitives.FirstVertex ? primitives.VertexEnd - primitives.FirstVertex : 0u;
    const unsigned P = primitives.getPrimitiveCount();
    // Quad kinds are left out: the index rewrite knows only triangle lists, strips and fans.
    const bool mergeable = m_batchBaker && m_batchMaterial && a && streams && V > 0 && P > 0 &&
                           V <= a->VertexCapacity / a->VertexStride && 3u * P <= a->IndexCapacity / a->IndexSize &&
                           V <= m_mergeVertexLimit && primitives.PrimitiveType >= EPT_TRIANGLE_STRIP &&
                           primitives.PrimitiveType <= EPT_TRIANGLES &&
                           (primitives.IndexType == EIT_16BIT || !primitives.IndexBuffer);
    // A draw qualifies only if it would fit an empty append buffer, stays under
    // m_mergeVertexLimit, is a triangle kind, and is 16-bit indexed or unindexed. Three index
    // slots are reserved per primitive, matching the fill bookkeeping in bakeIntoAppendBuffer.
    if (mergeable) {
        // The pending batch is flushed when the remaining space is short, or when the total vertex
        // count would reach 65536, which 16-bit indices cannot address. For example, 65000 used
        // plus 600 new gives 65600, so a flush happens. The empty buffer that follows always fits,
        // by the checks above.
        if (V > (a->VertexCapacity - a->VertexFill) / a->VertexStride ||
            3u * P > (a->IndexCapacity - a->IndexFill) / a->IndexSize ||
            V + a->VertexFill / a->VertexStride >= 0x10000u) {
            drawPendingBatch();
            configureNextAppendBufferIfNeeded();
            a = m_currentAppendBuffer;
        }
        // If mapping fails, control falls through to the direct draw below.
        if (a->isMapped() || a->map()) {
            bakeIntoAppendBuffer(*streams, primitives, *a);
            return true;
        }
    }
    // Without EVDO_KEEP_PENDING_DRAW, merged geometry is drawn before this direct draw, so draw
    // order is preserved. With the option set, the pending batch is drawn later, after this one.
    if (!(m_options & EVDO_KEEP_PENDING_DRAW)) {
        drawPendingBatch();
        configureNextAppendBufferIfNeeded();
    }
    // The committed material may be the batch material, so the copy of the source is committed for
    // the direct draw.
    if (m_batchSourceCopy) commit(m_batchSourceCopy, m_batchSourceTechnique);
    drawImpl(streams, primitives, binding);
    // The batch material is committed again so that following merged draws find it current.
    if ((m_options & EVDO_KEEP_PENDING_DRAW) && m_batchMaterial)
        commit(m_batchMaterial.get(), m_batchMaterial->getTechnique());
    return true;
}

void IVideoDriver::bakeIntoAppendBuffer(const CVertexStreams& streams, const CPrimitiveStream& primitives,
                                        scene::CAppendMeshBuffer& a)
{
    // The table maps each vertex attribute to a source stream index. It comes from the caller's
    // attribute map, or else from the stream order.
    const unsigned char* table;
    if (m_currentAttributeMap && *m_currentAttributeMap) {
        table = (*m_currentAttributeMap)->getTable();
    } else {
        // 255 marks attributes with no stream, and attributes 30 and above are skipped. For
        // example, position attribute 0 in stream 0 and colour attribute 3 in stream 1 give
        // table[0] = 0, table[3] = 1, and 255 everywhere else.
        std::memset(DefaultAttribMap, 255, sizeof DefaultAttribMap);
        unsigned i = 0;
        for (const SVertexStream* s = streams.begin(); s != streams.end(); ++s, ++i)
            if (s->attribute < 30) DefaultAttribMap[s->attribute] = (unsigned char)i;
        table = DefaultAttribMap;
    }
    const unsigned V =
        primitives.VertexEnd >= primitives.FirstVertex ? primitives.VertexEnd - primitives.FirstVertex : 0u;
    const unsigned P = primitives.getPrimitiveCount();
    const boost::intrusive_ptr<CVertexAttributeMap>& bakerMap = m_batchBaker->getVertexAttributeMap();
    // The counts already in the buffer are passed to bake as the offsets where the new vertices
    // and triangles begin.
    const unsigned usedVertices = a.VertexFill / a.VertexStride;
    const unsigned usedTriangles = a.IndexFill / a.IndexSize / 3;
    m_batchBaker->bake(&streams, &primitives, m_batchSourceCopy, m_batchSourceTechnique, table,
                       a.getVertexStreams().get(), &a.getPrimitiveStream(), m_batchMaterial.get(),
                       bakerMap ? bakerMap->getTable() : nullptr, this, primitives.FirstVertex, primitives.VertexEnd, 0,
                       P, usedVertices, usedTriangles, 0xffffffffu);
    // Fill only grows, by V vertices and 3P indices. For example, stride 24, 100 used and V = 20
    // give a VertexFill of at least 2880.
    a.VertexFill = std::max(a.VertexFill, a.VertexStride * (usedVertices + V));
    a.IndexFill = std::max(a.IndexFill, a.IndexSize * 3u * (usedTriangles + P));
}

bool IVideoDriver::drawPendingBatch()
{
    scene::CAppendMeshBuffer* a = m_currentAppendBuffer;
    if (!a) return true;
    // The buffer is unmapped before drawing; an empty buffer returns without drawing or rotating.
    if (a->isMapped()) a->unmap();
    const unsigned vertices = a->VertexFill / a->VertexStride;
    const unsigned indices = a->IndexFill / a->IndexSize;
    if (!vertices || !indices) return true;
    CPrimitiveStream& p = a->getPrimitiveStream();
    // The 16-bit index type matches the 65536-vertex cap that appendBatch enforces.
    p.IndexType = EIT_16BIT;
    p.Count = indices;
    p.FirstVertex = 0;
    p.VertexEnd = vertices;
    a->getVertexStreams()->setVertexCount(vertices);

    // The merged draw is made with an identity world transform. The world transform is only set
    // and restored when it is not already identity.
    const core::CMatrix4<float> world = getTransform(ETS_WORLD);
    const bool moved = !world.getDefinitelyIdentityMatrix() && !world.isIdentity();
    if (moved) setTransform(ETS_WORLD, core::IdentityMatrix);
    const boost::intrusive_ptr<CVertexAttributeMap>* kept = m_currentAttributeMap;
    // The append buffer's streams follow the baker's attribute map; the caller's map pointer is
    // put back after the draw.
    if (m_batchBaker) m_currentAttributeMap = &m_batchBaker->getVertexAttributeMap();
    drawImpl(a->getVertexStreams(), p, nullptr);
    m_currentAttributeMap = kept;
    if (moved) setTransform(ETS_WORLD, world);

    a->clear();
    // Append buffers are used round-robin; for example, with 3 buffers index 2 wraps to 0.
    m_currentAppendBufferIndex = unsigned((m_currentAppendBufferIndex + 1) % m_appendBuffers.size());
    scene::CAppendMeshBuffer* next = m_appendBuffers[m_currentAppendBufferIndex].get();
    // A reconfigure is requested only when the next buffer's configured streams differ from the
    // one just drawn.
    if (next->ConfiguredStreams != a->ConfiguredStreams) m_internalFlags |= EVDIF_CONFIGURE_APPEND;
    m_currentAppendBuffer = next;
    return true;
}

// Makes the texture's upload happen at once by drawing one point with a material that samples it.
// Merging is switched off meanwhile so the point draws directly instead of being baked.
void IVideoDriver::forceCommitTexture(const boost::intrusive_ptr<ITexture>& texture)
{
    if (!(m_options & EVDO_TEXTURE_COMMIT) || !texture || !m_rendererManager || !m_textureCommitPoint) return;
    const bool merging = (m_options & EVDO_MERGE_DRAWS) != 0;
    if (merging) setOption(EVDO_MERGE_DRAWS, false);
    const unsigned short id = m_rendererManager->createMaterialRenderer(EMT_FORCE_COMMIT_TEXTURE);
    boost::intrusive_ptr<CMaterial> instance = m_rendererManager->getMaterialInstance(id, true);
    if (instance) {
        // The texture type serves both as the parameter id and as the technique committed below.
        const unsigned short parameter = (unsigned short)texture->getType();
        instance->setParameter(parameter, 0, texture);
        CMaterial* keptMaterial = m_currentMaterial;
        const unsigned char keptTechnique = m_currentTechnique;
        const boost::intrusive_ptr<CVertexAttributeMap>* keptMap = m_currentAttributeMap;
        m_currentAttributeMap = &m_textureCommitMaps[0];
        commit(instance.get(), (unsigned char)texture->getType());
        // One unindexed point, read from m_textureCommitPoint.
        draw(m_textureCommitPoint, CPrimitiveStream(nullptr, 0, 1, 0, 1, EIT_NONE, EPT_POINTS));
        // Clearing the parameter stops the shared instance from keeping a reference to the
        // texture.
        instance->setParameter(parameter, 0, boost::intrusive_ptr<ITexture>());
        // With no previous material, the current one is nulled without a commit, so the
        // force-commit instance stays as the committed material.
        if (keptMaterial) {
            commit(keptMaterial, keptTechnique);
        } else {
            m_currentMaterial = nullptr;
            m_currentTechnique = keptTechnique;
        }
        m_currentAttributeMap = keptMap;
    }
    if (merging) setOption(EVDO_MERGE_DRAWS, true);
}

// --- lines and shapes ---------------------------------------------------------------------------

void IVideoDriver::draw3DLine(const core::vector3d<float>& start, const core::vector3d<float>& end, SColor color)
{
    // The two vertices are built on the stack in SLineVertex layout and drawn as one unindexed
    // line.
    if (!m_vertexBuffer || !m_lineStreams) return;
    SLineVertex v[2] = {{color, start.X, start.Y, start.Z}, {color, end.X, end.Y, end.Z}};
    m_vertexBuffer->reset(sizeof v, v, false);
    m_lineStreams->setVertexCount(2);
    draw(m_lineStreams, CPrimitiveStream(nullptr, 0, 2, 0, 2, EIT_NONE, EPT_LINES));
    m_vertexBuffer->reset(0, nullptr, false);  // the vertices lived on the stack
}

void IVideoDriver::draw2DLine(const core::position2d<int>& start, const core::position2d<int>& end, SColor color)
{
    draw3DLine(core::vector3d<float>(float(start.X), float(start.Y), 0.f),
               core::vector3d<float>(float(end.X), float(end.Y), 0.f), color);
}

void IVideoDriver::draw3DLines(const core::vector3d<float>* positions, const unsigned short* indices,
                               const SColor* colors, unsigned vertexCount, unsigned lineCount)
{
    if (!m_vertexBuffer || !m_lineListStreams || !positions || !indices || !colors || !vertexCount || !lineCount)
        return;
    // At most 65536 vertices fit 16-bit indices, and the line cap keeps lineCount * 4 within
    // unsigned: 0x10000000 * 4 is 0x40000000.
    if (vertexCount > 0x10000u || lineCount > 0x10000000u) return;
    // The sizes are 12 bytes per position (three floats), 4 per colour, and 4 per line (two 16-bit
    // indices); each buffer is reset to empty after the draw.
    m_vertexBuffer->reset(vertexCount * 12u, const_cast<core::vector3d<float>*>(positions), false);
    m_colorBuffer->reset(vertexCount * 4u, const_cast<SColor*>(colors), false);
    m_indexBuffer->reset(lineCount * 4u, const_cast<unsigned short*>(indices), false);
    m_lineListStreams->setVertexCount(vertexCount);
    draw(m_lineListStreams, CPrimitiveStream(m_indexBuffer, 0, lineCount * 2u, 0, vertexCount, EIT_16BIT, EPT_LINES));
    m_vertexBuffer->reset(0, nullptr, false);
    m_colorBuffer->reset(0, nullptr, false);
    m_indexBuffer->reset(0, nullptr, false);
}

void IVideoDriver::draw2DLines(const core::position2d<int>* positions, const unsigned short* indices,
                               const SColor* colors, unsigned vertexCount, unsigned lineCount)
{
    // The same vertex cap as draw3DLines applies before any scratch is taken.
    if (!positions || !vertexCount || vertexCount > 0x10000u) return;
    // The conversion takes scratch from the process buffers while it fits, else the heap.
    const size_t bytes = size_t(vertexCount) * sizeof(core::vector3d<float>);
    // Process-buffer scratch is used only when the whole conversion fits the available
    // process-buffer heap; otherwise the vector below supplies the memory.
    void* scratch =
        bytes <= size_t(core::getProcessBufferHeapAvailableMemory() > 0 ? core::getProcessBufferHeapAvailableMemory()
                                                                        : 0)
            ? core::allocProcessBuffer(int(bytes))
            : nullptr;
    std::vector<core::vector3d<float>> heap;
    core::vector3d<float>* points = static_cast<core::vector3d<float>*>(scratch);
    if (!points) {
        heap.resize(vertexCount);
        points = heap.data();
    }
    for (unsigned i = 0; i < vertexCount; ++i)
        points[i] = core::vector3d<float>(float(positions[i].X), float(positions[i].Y), 0.f);
    draw3DLines(points, indices, colors, vertexCount, lineCount);
    core::releaseProcessBuffer(scratch);
}

void IVideoDriver::draw3DTriangle(const core::triangle3d<float>& triangle, SColor color)
{
    // The triangle becomes three lines, 0-1, 1-2 and 2-0, all in one colour.
    const core::vector3d<float> corners[3] = {triangle.pointA, triangle.pointB, triangle.pointC};
    const unsigned short pairs[6] = {0, 1, 1, 2, 2, 0};
    const SColor colors[3] = {color, color, color};
    draw3DLines(corners, pairs, colors, 3, 3);
}

void IVideoDriver::draw3DBox(const core::aabbox3d<float>& box, SColor color)
{
    core::vector3d<float> corners[8];
    // In the corner index, bit 2 selects MaxEdge.X, bit 0 selects MaxEdge.Y and bit 1 selects
    // MaxEdge.Z. For example, i = 5 gives (Max X, Max Y, Min Z).
    for (unsigned i = 0; i < 8; ++i)
        corners[i] =
            core::vector3d<float>((i & 4) ? box.MaxEdge.X : box.MinEdge.X, (i & 1) ? box.MaxEdge.Y : box.MinEdge.Y,
                                  (i & 2) ? box.MaxEdge.Z : box.MinEdge.Z);
    // The twelve edges are grouped as follows: the first four form the ring of odd corners (Y
    // max), the next four the ring of even corners (Y min), and the last four join pairs that
    // differ only in bit 0.
    const unsigned short pairs[24] = {5, 1, 1, 3, 3, 7, 7, 5, 0, 2, 2, 6, 6, 4, 4, 0, 1, 0, 3, 2, 7, 6, 5, 4};
    SColor colors[8];
    for (auto& c : colors) c = color;
    draw3DLines(corners, pairs, colors, 8, 12);
}

void IVideoDriver::drawFullScreenQuad(const SColor colors[4])
{
    if (!m_vertexBuffer || !m_lineStreams) return;
    // All three transforms are saved and set to identity, so the positions are clip-space corners;
    // they are restored after the draw.
    const core::CMatrix4<float> world = getTransform(ETS_WORLD), view = getTransform(ETS_VIEW),
                                projection = getTransform(ETS_PROJECTION);
    setTransform(ETS_WORLD, core::IdentityMatrix);
    setTransform(ETS_VIEW, core::IdentityMatrix);
    setTransform(ETS_PROJECTION, core::IdentityMatrix);
    // The strip order (-1,-1), (-1,1), (1,-1), (1,1) makes two triangles covering the screen.
    // colors[i] goes to the corner at position i.
    SLineVertex v[4] = {{colors[0], -1, -1, 0}, {colors[1], -1, 1, 0}, {colors[2], 1, -1, 0}, {colors[3], 1, 1, 0}};
    m_vertexBuffer->reset(sizeof v, v, false);
    m_lineStreams->setVertexCount(4);
    draw(m_lineStreams, CPrimitiveStream(nullptr, 0, 4, 0, 4, EIT_NONE, EPT_TRIANGLE_STRIP));
    m_vertexBuffer->reset(0, nullptr, false);
    setTransform(ETS_WORLD, world);
    setTransform(ETS_VIEW, view);
    setTransform(ETS_PROJECTION, projection);
}

// Clips dest to c in place and returns false when they do not overlap; rectangles that only touch
// still count as overlapping. The source rectangle is shrunk by the same fraction on each clipped
// side. Corner colours are ordered 0 upper left, 1 lower left, 2 lower right, 3 upper right.
bool IVideoDriver::clip(core::rect<int>& dest, core::rect<float>& source, const core::rect<int>& c, SColor* colors)
{
    if (c.LowerRightCorner.X < dest.UpperLeftCorner.X || c.LowerRightCorner.Y < dest.UpperLeftCorner.Y ||
        dest.LowerRightCorner.X < c.UpperLeftCorner.X || dest.LowerRightCorner.Y < c.UpperLeftCorner.Y)
        return false;
    const float w = float(dest.LowerRightCorner.X - dest.UpperLeftCorner.X);
    const float h = float(dest.LowerRightCorner.Y - dest.UpperLeftCorner.Y);
    // The right edge is clipped first. For example, dest x 0..100 clipped at 80 gives d = 0.2, and
    // source x 0..1 becomes 0..0.8; the right colours move toward the left ones by d.
    if (c.LowerRightCorner.X < dest.LowerRightCorner.X) {
        const float d = float(dest.LowerRightCorner.X - c.LowerRightCorner.X) / w;
        source.LowerRightCorner.X += d * (source.UpperLeftCorner.X - source.LowerRightCorner.X);
        if (colors) {
            colors[3] = colors[0].getInterpolated(colors[3], d);
            colors[2] = colors[1].getInterpolated(colors[2], d);
        }
        dest.LowerRightCorner.X = c.LowerRightCorner.X;
    }
    // Like the right-edge case; the lower colours move toward the upper ones by the clipped
    // fraction of h.
    if (c.LowerRightCorner.Y < dest.LowerRightCorner.Y) {
        const float d = float(dest.LowerRightCorner.Y - c.LowerRightCorner.Y) / h;
        source.LowerRightCorner.Y += d * (source.UpperLeftCorner.Y - source.LowerRightCorner.Y);
        if (colors) {
            colors[1] = colors[0].getInterpolated(colors[1], d);
            colors[2] = colors[3].getInterpolated(colors[2], d);
        }
        dest.LowerRightCorner.Y = c.LowerRightCorner.Y;
    }
    // The width is measured after any right clip, so the fraction is of the already-shrunk
    // rectangle. For example, dest 0..80 clipped at 20 gives d = 0.25, and source 0..0.8 starts at
    // 0.2.
    if (dest.UpperLeftCorner.X < c.UpperLeftCorner.X) {
        const float d = float(c.UpperLeftCorner.X - dest.UpperLeftCorner.X) /
                        float(dest.LowerRightCorner.X - dest.UpperLeftCorner.X);
        source.UpperLeftCorner.X += d * (source.LowerRightCorner.X - source.UpperLeftCorner.X);
        if (colors) {
            colors[0] = colors[3].getInterpolated(colors[0], d);
            colors[1] = colors[2].getInterpolated(colors[1], d);
        }
        dest.UpperLeftCorner.X = c.UpperLeftCorner.X;
    }
    // The height is likewise taken after the bottom clip; the upper colours move toward the lower
    // ones by d.
    if (dest.UpperLeftCorner.Y < c.UpperLeftCorner.Y) {
        const float d = float(c.UpperLeftCorner.Y - dest.UpperLeftCorner.Y) /
                        float(dest.LowerRightCorner.Y - dest.UpperLeftCorner.Y);
        source.UpperLeftCorner.Y += d * (source.LowerRightCorner.Y - source.UpperLeftCorner.Y);
        if (colors) {
            colors[0] = colors[1].getInterpolated(colors[0], d);
            colors[3] = colors[2].getInterpolated(colors[3], d);
        }
        dest.UpperLeftCorner.Y = c.UpperLeftCorner.Y;
    }
    return true;
}

}  // namespace pravik::video
