/*
 * Draws a batch mesh by gathering, each frame, the batch segments that pass segment culling into a
 * per-batch run in m_runs, then drawing each run as one indexed draw over a buffer holding only
 * those segments' indices. onRegisterSceneNode fills the runs, then registers the solid batches
 * (all at once or one by one) and each visible transparent segment, packing batch and position
 * into the render data. render unpacks that value and either draws solid batches or appends
 * transparent segments to the current run, drawing the run when the batch changes or another node
 * comes next. setup, then postCompile, must run first: until postCompile builds m_visible,
 * registration and render return at once.
 */
#include "engine/scene/CBatchSceneNode.h"

#include "engine/core/ProcessBuffer.h"
#include "engine/io/IAttributes.h"
#include "engine/os/Timer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/MaterialTransparency.h"
#include "engine/scene/SViewFrustum.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterialRendererManager.h"

#include <algorithm>

namespace pravik::scene {

namespace {

constexpr unsigned kFrustumSphere = 4;  // a culling value that takes every segment

// Segment culling by literal: the node's own table, where "frustum_sphere" is 4 (take every
// segment) rather than the 3 of a node's automatic culling.
constexpr unsigned kSegmentCullingValues[] = {EAC_OFF, EAC_BOX, EAC_FRUSTUM_BOX, kFrustumSphere, EAC_FRUSTUM_BOX_3};

// Looks value up in kSegmentCullingValues and returns the name at the same position in
// AutomaticCullingNames, e.g. kFrustumSphere (4) sits at position 3 and gets
// AutomaticCullingNames[3].
const char* segmentCullingName(unsigned value)
{
    for (unsigned i = 0; i < 5; ++i)
        if (kSegmentCullingValues[i] == value) return AutomaticCullingNames[i];
    return "";
}

// A box is rejected only if it lies apart from the frustum's bounding box or outside one of the
// listed planes; planes holds indices into f.planes, and only the first planeCount of them are
// tested.
bool segmentInFrustum(const core::aabbox3d<float>& box, const SViewFrustum& f, const int* planes, int planeCount)
{
    if (boxesApart(box, f.boundingBox)) return false;
    for (int k = 0; k < planeCount; ++k)
        if (boxOutsidePlane(box, f.planes[planes[k]])) return false;
    return true;
}

}  // namespace

CBatchSceneNode::CBatchSceneNode(int id) : IMeshSceneNode(id)
{
    m_batchMesh = new CBatchMesh(44);
    m_mesh = m_batchMesh;
    // This is the node's own culling; segment culling is the separate m_segmentCulling, which
    // keeps its default here.
    setAutomaticCulling(EAC_FRUSTUM_BOX);
}

// A null mesh is replaced by a new empty batch mesh, so m_batchMesh is set by every constructor.
CBatchSceneNode::CBatchSceneNode(int id, const boost::intrusive_ptr<CBatchMesh>& mesh, bool registerSolidBatchesOnce)
    : IMeshSceneNode(id), m_mesh(mesh ? mesh : boost::intrusive_ptr<CBatchMesh>(new CBatchMesh(44))),
      m_batchMesh(static_cast<CBatchMesh*>(m_mesh.get())), m_registerSolidOnce(registerSolidBatchesOnce)
{
}

CBatchSceneNode::CBatchSceneNode(int id, const boost::intrusive_ptr<CBatchMesh>& mesh, CSceneManager* manager)
    : CBatchSceneNode(id, mesh, true)
{
    setSceneManager(manager);
}

void CBatchSceneNode::renderBatchBBoxes(video::IVideoDriver* driver, unsigned batch)
{
    // Returns early for a batch index beyond m_visible, which also covers a node whose postCompile
    // has not run.
    if (!driver || batch >= m_visible.size() || !driver->getMaterialRendererManager()) return;
    video::CMaterialRendererManager& renderers = *driver->getMaterialRendererManager();
    unsigned short id = renderers.getBuiltInId(video::E_MATERIAL_TYPE(0));
    // If the driver has no renderer for this built-in type yet, one is created; if that also gives
    // 0xffff, a null material is set.
    if (id == 0xffff) id = renderers.createMaterialRenderer(video::E_MATERIAL_TYPE(0));
    const boost::intrusive_ptr<video::CMaterial> material = id != 0xffff ? renderers.getMaterialInstance(id) : nullptr;
    driver->setMaterial(material, material ? material->getTechnique() : 255, nullptr);
    const SVisibleBatch& v = m_visible[batch];
    // Segments in the run that have no box are skipped.
    for (unsigned k = 0; k < v.VisibleCount; ++k)
        if (const core::aabbox3d<float>* box = m_runs[v.RunStart + k]->Box)
            driver->draw3DBox(*box, video::SColor(0, 255, 0, 255));
}

void CBatchSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out) return;
    ISceneNode::serializeAttributes(out, options);
    out->addEnum("SegmentAutomaticCulling", segmentCullingName(m_segmentCulling), AutomaticCullingNames, false);
    out->addBool("RegisterSolidBatchesOnce", m_registerSolidOnce, false);
    out->addBool("HasVisibleIndexCache", m_hasCache, false);
    // Shown to whoever inspects the node; deserializeAttributes does not read them back.
    out->addInt("Max index count (solid)", int(m_maxSolidIndices), true);
    out->addInt("Max index count (transparent)", int(m_maxTransparentIndices), true);
    out->addInt("Solid batch count", int(m_solidBatchCount), true);
}

void CBatchSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in) return;
    ISceneNode::deserializeAttributes(in, options);
    // getEnum gives a position among the names, mapped back through the same table; anything
    // outside 0..4 leaves the current segment culling.
    const int literal = in->getEnum("SegmentAutomaticCulling", AutomaticCullingNames);
    if (literal >= 0 && literal < 5) m_segmentCulling = E_CULLING_TYPE(kSegmentCullingValues[literal]);
    m_registerSolidOnce = in->getBool("RegisterSolidBatchesOnce");
    const bool cache = in->getBool("HasVisibleIndexCache");
    // Going through setVisibleIndexCache builds or frees the cache storage instead of only
    // flipping the flag.
    if (cache != m_hasCache) setVisibleIndexCache(cache);
}

void CBatchSceneNode::setup(bool skipPostCompile, video::IVideoDriver* driver)
{
    // sort's result becomes both the solid batch count and the first transparent batch to flush;
    // this happens before the boxes and init, which work on the sorted batches.
    m_solidBatchCount = m_currentTransparentBatch = m_batchMesh->sort(driver);
    m_batchMesh->updateBoundingBox();
    m_batchMesh->initStaticSegmentBoundingBoxes();
    m_batchMesh->init();
    // Skipping postCompile leaves m_visible empty, so the node neither registers nor draws until
    // postCompile is called.
    if (!skipPostCompile) postCompile();
}

void CBatchSceneNode::postCompile()
{
    const unsigned n = m_batchMesh->getBatchCount();
    // 0xFFFFFFFF means no solid count was set; the leading batches up to the first transparent one
    // are counted, e.g. opaque, opaque, transparent, opaque gives 2.
    if (m_solidBatchCount == 0xFFFFFFFFu) {
        unsigned solid = 0;
        while (solid < n && !isTransparent(m_batchMesh->getBatch(solid).Material.get())) ++solid;
        m_solidBatchCount = m_currentTransparentBatch = solid;
    }
    // Each batch gets a fixed slice of m_runs, which is sized to the mesh's segment count.
    m_visible.assign(n, SVisibleBatch());
    m_runs.assign(m_batchMesh->getSegmentCount(), nullptr);
    unsigned start = 0;
    for (unsigned i = 0; i < n; ++i) {
        const CBatchMesh::SBatch& b = m_batchMesh->getBatch(i);
        m_visible[i].RunStart = start;
        // Slices are laid out back to back, e.g. batches of 3, 5 and 2 segments start at 0, 3 and
        // 8.
        start += unsigned(b.EndSegment - b.FirstSegment);
        const unsigned indices = b.MeshBuffer ? b.MeshBuffer->PrimitiveStream.Count : 0;
        // The largest full index count among solid batches and among transparent ones; these size
        // the scratch buffers used when drawing without the cache.
        unsigned& most = i < m_solidBatchCount ? m_maxSolidIndices : m_maxTransparentIndices;
        most = std::max(most, indices);
    }
    invalidateVisibleIndexCache(0xFFFFFFFFu);
}

void CBatchSceneNode::setVisibleIndexCache(bool on)
{
    if (on == m_hasCache) return;
    m_hasCache = on;
    // With no batches yet there is nothing to lay out; postCompile builds the cache later.
    if (on && m_batchMesh->getBatchCount()) invalidateVisibleIndexCache(0xFFFFFFFFu);
    if (!on) {
        m_cacheBatches.clear();
        m_cache.clear();
    }
}

void CBatchSceneNode::invalidateVisibleIndexCache(unsigned batch)
{
    if (!m_hasCache) return;
    // A single batch only gets its dirty bit, so its indices are gathered again at its next draw.
    if (batch != 0xFFFFFFFFu) {
        if (batch < m_visible.size()) m_visible[batch].Dirty |= 1;
        return;
    }
    const unsigned solid = std::min(m_solidBatchCount, m_batchMesh->getBatchCount());
    // Does nothing before postCompile has sized m_visible, or when there are no solid batches.
    if (!solid || m_visible.size() < solid) return;
    // Reassigning drops every existing cache buffer, so each is created again on the batch's next
    // draw.
    m_cacheBatches.assign(solid, SCachedBatch());
    unsigned start = 0;
    for (unsigned j = 0; j < solid; ++j) {
        const CBatchMesh::SBatch& b = m_batchMesh->getBatch(j);
        m_cacheBatches[j].Capacity = b.MeshBuffer ? b.MeshBuffer->PrimitiveStream.Count : 0;
        m_cacheBatches[j].Start = start;
        // Each solid batch gets room for all of its indices, e.g. counts 600 and 300 give starts 0
        // and 600 and a cache of 900 indices.
        start += m_cacheBatches[j].Capacity;
        m_visible[j].Dirty |= 1;
    }
    m_cache.assign(start, 0);
}

// Sums the index ranges of the batch's current run, e.g. segments [0,30) and [60,90) give 60.
unsigned CBatchSceneNode::computeMaxIndices(unsigned batch) const
{
    const SVisibleBatch& v = m_visible[batch];
    unsigned total = 0;
    for (unsigned k = 0; k < v.VisibleCount; ++k)
        total += m_runs[v.RunStart + k]->EndIndex - m_runs[v.RunStart + k]->FirstIndex;
    return total;
}

unsigned CBatchSceneNode::clearVisibleSegments()
{
    // Only the counts are reset; the slices in m_runs are overwritten as segments are added again.
    for (SVisibleBatch& v : m_visible) v.VisibleCount = 0;
    return unsigned(m_visible.size());
}

unsigned CBatchSceneNode::updateInfo(unsigned first, unsigned end)
{
    unsigned total = 0;
    for (unsigned i = first; i < end; ++i) {
        SVisibleBatch& v = m_visible[i];
        if (!v.VisibleCount) continue;
        v.Stamp = os::Timer::TickCount;
        // A count that differs from the last draw means segments dropped out; newly visible ones
        // are already marked by addSegment, so together any change in the set sets the dirty bit.
        v.Dirty |= v.VisibleCount != v.PreviousCount;
        total += v.VisibleCount;
    }
    return total;
}

void CBatchSceneNode::addSegment(unsigned batch, CBatchMesh::SSegment& segment)
{
    // A segment already stamped this tick is not added twice, which also keeps its batch slice
    // from overflowing.
    if (segment.VisibilityStamp == os::Timer::TickCount || !isSegmentVisible(segment)) return;
    SVisibleBatch& v = m_visible[batch];
    if (v.Stamp != segment.VisibilityStamp) v.Dirty |= 1;  // not visible at the batch's last registration
    segment.VisibilityStamp = os::Timer::TickCount;
    m_runs[v.RunStart + v.VisibleCount++] = &segment;
}

template <class Visible>
void CBatchSceneNode::addVisibleSegments(unsigned batch, const Visible& visible)
{
    const CBatchMesh::SBatch& b = m_batchMesh->getBatch(batch);
    // Walks the batch's segment slots in order, so the run keeps mesh order.
    for (unsigned slot = b.FirstSegment; slot < b.EndSegment; ++slot) {
        CBatchMesh::SSegment& s = m_batchMesh->getSegmentAt(slot);
        if (visible(s)) addSegment(batch, s);
    }
}

bool CBatchSceneNode::onRegisterSceneNode()
{
    if (!isVisible() || !SceneManager) return true;
    preRegisterSceneNode();
    // Cleared before the culled check so a culled node keeps no run from an earlier frame.
    clearVisibleSegments();
    if (m_visible.empty() || SceneManager->isCulled(this)) return true;

    unsigned mode = EAC_OFF;
    const SViewFrustum* frustum = nullptr;
    const bool culling = SceneManager->isCullingEnabled();
    if (culling) {
        mode = m_segmentCulling;
        // The manager's culling is switched off while this node registers and switched back on at
        // the end, only if it was on.
        SceneManager->setCullingEnabled(false);
        if (ICameraSceneNode* camera = SceneManager->getActiveCamera()) frustum = camera->getViewFrustum();
        // The box modes need a frustum; without an active camera every segment is taken.
        if (!frustum && (mode == EAC_BOX || mode == EAC_FRUSTUM_BOX || mode == EAC_FRUSTUM_BOX_3)) mode = EAC_OFF;
    }
    // Plane indices into the frustum's planes; the three-plane mode tests only 2, 3 and 0.
    static constexpr int kAllPlanes[] = {0, 1, 2, 3, 4, 5};
    static constexpr int kThreePlanes[] = {2, 3, 0};
    const unsigned n = unsigned(m_visible.size());
    for (unsigned i = 0; i < n; ++i) {
        switch (mode) {
        case EAC_OFF:
        case kFrustumSphere:
            // Every segment goes into the run, with or without the cache: drawing gathers from it.
            addVisibleSegments(i, [](const CBatchMesh::SSegment&) { return true; });
            break;
        case EAC_BOX:
            addVisibleSegments(
                i, [&](const CBatchMesh::SSegment& s) { return !s.Box || !boxesApart(*s.Box, frustum->boundingBox); });
            break;
        case EAC_FRUSTUM_BOX:
            addVisibleSegments(i, [&](const CBatchMesh::SSegment& s) {
                return !s.Box || segmentInFrustum(*s.Box, *frustum, kAllPlanes, 6);
            });
            break;
        case EAC_FRUSTUM_BOX_3:
            addVisibleSegments(i, [&](const CBatchMesh::SSegment& s) {
                return !s.Box || segmentInFrustum(*s.Box, *frustum, kThreePlanes, 3);
            });
            break;
        // Any other mode value adds no segment, so nothing of this node is drawn this frame.
        default: break;
        }
    }

    const unsigned solid = std::min(m_solidBatchCount, n);
    if (m_registerSolidOnce) {
        // One registration with null render data, which makes render draw every solid batch; it is
        // made only when some solid segment is visible.
        if (solid && updateInfo(0, solid))
            SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_AUTOMATIC, nullptr,
                                                   kNodeRenderingLayer);
    } else {
        // Render data is i + 1 so batch 0 does not give the null value that means every solid
        // batch.
        for (unsigned i = 0; i < solid; ++i)
            if (m_visible[i].VisibleCount)
                SceneManager->registerNodeForRendering(this, m_batchMesh->getBatch(i).Material,
                                                       reinterpret_cast<void*>(std::uintptr_t(i + 1)), ESNRP_SOLID,
                                                       nullptr, kNodeRenderingLayer);
        // Here every solid batch is stamped, including ones with nothing visible.
        for (unsigned i = 0; i < solid; ++i) {
            m_visible[i].Stamp = os::Timer::TickCount;
            m_visible[i].Dirty |= m_visible[i].PreviousCount != m_visible[i].VisibleCount;
        }
    }
    for (unsigned i = solid; i < n; ++i) {
        SVisibleBatch& v = m_visible[i];
        const CBatchMesh::SBatch& b = m_batchMesh->getBatch(i);
        for (unsigned k = 0; k < v.VisibleCount; ++k) {
            const CBatchMesh::SSegment& s = *m_runs[v.RunStart + k];
            core::aabbox3d<float> box;
            // Without a stored box the centre comes from the segment's vertex range; with neither,
            // a default box is used.
            if (s.Box) box = *s.Box;
            else if (b.MeshBuffer && b.MeshBuffer->VertexStreams)
                b.MeshBuffer->VertexStreams->computeBoundingBox(s.FirstVertex, s.EndVertex, box);
            const core::vector3d<float> centre = (box.MinEdge + box.MaxEdge) * 0.5f;
            // The segment's place within its batch, by pointer distance from the batch's first
            // segment.
            const unsigned position = unsigned(&s - &m_batchMesh->getSegmentAt(b.FirstSegment));
            // Batch in the low half and position + 1 in the high half, so the value is always
            // above 0xFFFF; e.g. batch 3, position 2 gives 3 | (3 << 16) = 196611.
            SceneManager->registerNodeForRendering(this, b.Material,
                                                   reinterpret_cast<void*>(std::uintptr_t(i | ((position + 1) << 16))),
                                                   ESNRP_TRANSPARENT, &centre, s.Layer);
        }
        v.Stamp = os::Timer::TickCount;
        // render rebuilds the run one segment at a time in the manager's order.
        v.VisibleCount = 0;  // refilled while drawing
    }
    if (culling) SceneManager->setCullingEnabled(true);
    return true;
}

unsigned CBatchSceneNode::updateIndices(unsigned batch, const boost::intrusive_ptr<video::IBuffer>& destination,
                                        const boost::intrusive_ptr<const video::IBuffer>& source)
{
    SVisibleBatch& v = m_visible[batch];
    const video::CPrimitiveStream& p = m_batchMesh->getBatch(batch).MeshBuffer->PrimitiveStream;
    auto* to = static_cast<unsigned short*>(destination->map(video::EBMA_CLIENT_WRITE));
    const auto* from = static_cast<const unsigned char*>(source->map(video::EBRMA_CLIENT_READ));
    unsigned count = 0;
    if (to && from) {
        // The source holds 16-bit indices starting IndexOffset bytes into its mapping.
        const auto* indices = reinterpret_cast<const unsigned short*>(from + p.IndexOffset);
        for (unsigned k = 0; k < v.VisibleCount; ++k) {
            const CBatchMesh::SSegment& s = *m_runs[v.RunStart + k];
            // Ranges are packed back to back, e.g. [0,30) and [60,90) fill destination 0..59 and
            // the result is 60.
            std::copy(indices + s.FirstIndex, indices + s.EndIndex, to + count);
            count += s.EndIndex - s.FirstIndex;
        }
    }
    // Both buffers are unmapped even when a mapping failed, in which case nothing is copied and 0
    // is returned.
    source->unmap();
    destination->unmap();
    v.Dirty &= ~1u;
    return count;
}

void CBatchSceneNode::drawBatch(video::IVideoDriver* driver, unsigned batch,
                                const boost::intrusive_ptr<video::IBuffer>& indices, unsigned count)
{
    const CBatchMesh::SBatch& b = m_batchMesh->getBatch(batch);
    const video::CPrimitiveStream& p = b.MeshBuffer->PrimitiveStream;
    // Same vertex range, index type and primitive type as the batch's own stream, but over the
    // gathered indices starting at 0.
    const video::CPrimitiveStream stream(indices, 0, count, p.FirstVertex, p.VertexEnd, p.IndexType, p.PrimitiveType);
    const unsigned char t = b.Material ? b.Material->getTechnique() : 0;
    const boost::intrusive_ptr<video::CVertexAttributeMap>* maps =
        b.Material && b.AttributeMap ? &b.AttributeMap->get(t, 0) : nullptr;
    driver->setMaterial(b.Material, t, maps);
    driver->draw(b.MeshBuffer->VertexStreams, stream, nullptr, nullptr);
}

void CBatchSceneNode::renderSolidBatch(video::IVideoDriver* driver, unsigned batch)
{
    SVisibleBatch& v = m_visible[batch];
    const CBatchMesh::SBatch& b = m_batchMesh->getBatch(batch);
    if (v.VisibleCount && b.MeshBuffer && b.MeshBuffer->PrimitiveStream.IndexBuffer) {
        const boost::intrusive_ptr<const video::IBuffer> source = b.MeshBuffer->PrimitiveStream.IndexBuffer;
        if (m_hasCache && batch < m_cacheBatches.size()) {
            SCachedBatch& c = m_cacheBatches[batch];
            if (c.Capacity) {
                // Capacity * 2 bytes because indices are 16-bit.
                if (!c.Buffer)
                    c.Buffer = driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT_ONLY, c.Capacity * 2u,
                                                    &m_cache[c.Start], false);
                // Indices are gathered again only when the dirty bit is set; otherwise the count
                // from the last gathering is drawn.
                if (c.Buffer && (v.Dirty & 1)) c.Count = updateIndices(batch, c.Buffer, source);
                if (c.Buffer) drawBatch(driver, batch, c.Buffer, c.Count);
            }
        } else {
            // Without the cache the indices are gathered on every draw into scratch memory sized
            // for the largest solid batch, or for this run when that maximum is zero.
            const unsigned n = m_maxSolidIndices ? m_maxSolidIndices : computeMaxIndices(batch);
            void* scratch = core::allocProcessBuffer(int(n * 2u));
            if (scratch) {
                boost::intrusive_ptr<video::IBuffer> indices =
                    driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT_ONLY, n * 2u, scratch, false);
                if (indices) drawBatch(driver, batch, indices, updateIndices(batch, indices, source));
                indices.reset();
                core::releaseProcessBuffer(scratch);
            }
        }
    }
    // Kept for the next registration's comparison against the new visible count.
    v.PreviousCount = v.VisibleCount;
}

void CBatchSceneNode::renderTransparentSegment(video::IVideoDriver* driver, unsigned batch, unsigned position)
{
    if (batch >= m_visible.size()) return;
    SVisibleBatch& v = m_visible[batch];
    // An empty run here means this segment starts a new batch: the batch being gathered is drawn
    // first and this one becomes current.
    if (!v.VisibleCount) {
        flushTransparentBatch(driver);
        m_currentTransparentBatch = batch;
    }
    CBatchMesh::SSegment& s = m_batchMesh->getSegmentAt(m_batchMesh->getBatch(batch).FirstSegment + position);
    // The same check as in addSegment: a segment not seen at the batch's last registration makes
    // the gathered indices stale.
    if (v.Stamp != s.VisibilityStamp) v.Dirty |= 1;
    s.VisibilityStamp = os::Timer::TickCount;
    m_runs[v.RunStart + v.VisibleCount++] = &s;
    // When another node draws next, the run is drawn now, so consecutive segments of one batch
    // become one draw.
    if (SceneManager->getNextRenderedNode() != this) flushTransparentBatch(driver);
}

void CBatchSceneNode::flushTransparentBatch(video::IVideoDriver* driver)
{
    const unsigned c = m_currentTransparentBatch;
    // Nothing to draw for an index past the batches or an empty run.
    if (c >= m_visible.size() || !m_visible[c].VisibleCount) return;
    const CBatchMesh::SBatch& b = m_batchMesh->getBatch(c);
    if (b.MeshBuffer && b.MeshBuffer->PrimitiveStream.IndexBuffer) {
        const unsigned n = m_maxTransparentIndices ? m_maxTransparentIndices : computeMaxIndices(c);
        void* scratch = core::allocProcessBuffer(int(n * 2u));
        if (scratch) {
            // The one transparent index buffer is pointed at fresh scratch memory each time and
            // emptied again before the scratch is released.
            if (m_transparentIndexBuffer) m_transparentIndexBuffer->reset(n * 2u, scratch, false);
            else
                m_transparentIndexBuffer =
                    driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT_ONLY, n * 2u, scratch, false);
            if (m_transparentIndexBuffer)
                drawBatch(driver, c, m_transparentIndexBuffer,
                          updateIndices(c, m_transparentIndexBuffer, b.MeshBuffer->PrimitiveStream.IndexBuffer));
            if (m_transparentIndexBuffer) m_transparentIndexBuffer->reset(0, nullptr, false);
            core::releaseProcessBuffer(scratch);
        }
    }
    // Emptying the run lets the next segment of this batch start a new run.
    m_visible[c].VisibleCount = 0;
}

void CBatchSceneNode::render(void* renderData)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver || m_visible.empty()) return;
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    // Draw merging is turned off while this node draws and turned back on only if it was on.
    const bool merging = (driver->getOptions() & video::EVDO_MERGE_DRAWS) != 0;
    if (merging) driver->setOption(video::EVDO_MERGE_DRAWS, false);
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(renderData);
    const unsigned solid = std::min(m_solidBatchCount, unsigned(m_visible.size()));
    // 0 comes from the single registration of all solid batches, 1..0xFFFF from one solid batch's
    // registration, anything larger from a transparent segment.
    if (value == 0) {
        for (unsigned i = 0; i < solid; ++i) renderSolidBatch(driver, i);
    } else if (value <= 0xFFFF) {
        if (value - 1 < solid) renderSolidBatch(driver, unsigned(value - 1));
    } else {
        renderTransparentSegment(driver, unsigned(value & 0xFFFF), unsigned(value >> 16) - 1);
    }
    if (merging) driver->setOption(video::EVDO_MERGE_DRAWS, true);
}

}  // namespace pravik::scene
