/*
 * Builds batch configurations while a scene is compiled. The segment callback runs once per
 * captured draw. It opens a batch when none is open, adds a segment sized from the draw's
 * primitive stream, and hands the segment index to an optional user callback. The end-of-batch
 * callback copies the append buffer's filled bytes into new buffers and stores them, with a
 * renamed material clone, under the open batch's index. It then sets CurrentBatch back to -1, so
 * the next segment opens a new batch. finalize runs after all of this and turns each stored
 * configuration into a one-pass renderer, a material instance and a buffer on the batch mesh.
 */
#include "engine/scene/BatchCompileCallbacks.h"

#include "engine/core/RandomString.h"
#include "engine/scene/CAppendMeshBuffer.h"
#include "engine/scene/CBatchSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/BatchUtils.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CMaterialRendererManager.h"

#include <cstdint>
#include <cstring>

namespace pravik::scene {

void SDefaultSegmentCompileCallback::operator()(CBatchMesh*, void*, const SCompileInfo& info)
{
    CBatchMesh* mesh = BatchNode->getBatchMesh();
    // -1 means no batch is open, so the first segment after a close adds a batch, and later
    // segments join it until the end-of-batch callback resets the value.
    if (CurrentBatch == -1) CurrentBatch = int(mesh->addBatch());
    const video::CPrimitiveStream& p = *info.PrimitiveStream;
    ISceneNode* node = SceneManager->getCurrentRenderedNode();
    const short layer = node ? short(node->getRenderingLayer()) : 0;
    // The vertex count is the span VertexEnd - FirstVertex as an unsigned short, and the index
    // count is three per primitive, so 10 primitives give 30 indices.
    const unsigned segment =
        mesh->addSegment((unsigned short)(p.VertexEnd - p.FirstVertex), 3u * p.getPrimitiveCount(), layer);
    if (info.MeshBuffer && info.MeshBuffer->Dynamic) {
        // Content that may change after compilation: the segment follows its node's box.
        CBatchMesh::SSegment& s = mesh->getSegment(segment);
        // The box is borrowed from the node (BoxOwned 0) and is null when no node is being
        // rendered.
        s.Box = node ? &node->getBoundingBox() : nullptr;
        s.BoxOwned = 0;
        s.Source = info.MeshBuffer;
    }
    // The segment index travels in the void* user-data argument, and the copy forwards only the
    // streams and the mesh buffer.
    if (UserCallback) {
        SCompileInfo copy;
        copy.VertexStreams = info.VertexStreams;
        copy.PrimitiveStream = info.PrimitiveStream;
        copy.MeshBuffer = info.MeshBuffer;
        (*UserCallback)(mesh, reinterpret_cast<void*>(std::uintptr_t(segment)), copy);
    }
}

void SDefaultEndOfBatchCallback::operator()(const CAppendMeshBuffer& buffer,
                                            const boost::intrusive_ptr<video::CMaterial>& material)
{
    // When this returns early, CurrentBatch stays open, so later segments keep joining the same
    // batch.
    if (SegmentCallback->CurrentBatch < 0 || !material || !buffer.VertexBuffer || !buffer.IndexBuffer) return;
    const unsigned vertexBytes = buffer.VertexFill, indexBytes = buffer.IndexFill;
    // Vertices use BufferUsage and indices are always client-only. Both are sized to the filled
    // bytes, not to the append buffer's capacity.
    boost::intrusive_ptr<video::IBuffer> vertices =
        Driver->createBuffer(video::EBT_VERTEX, BufferUsage, vertexBytes, new unsigned char[vertexBytes], true);
    boost::intrusive_ptr<video::IBuffer> indices =
        Driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT_ONLY, indexBytes, new unsigned char[indexBytes], true);
    if (!vertices || !indices) return;
    // When either map fails, nothing is copied, but both buffers are still unmapped.
    auto copy = [](const video::IBuffer& from, video::IBuffer& to, unsigned bytes) {
        const void* source = from.map(video::EBRMA_CLIENT_READ);
        void* destination = to.map(video::EBMA_CLIENT_WRITE);
        if (source && destination) std::memcpy(destination, source, bytes);
        to.unmap();
        from.unmap();
    };
    copy(*buffer.VertexBuffer, *vertices, vertexBytes);
    copy(*buffer.IndexBuffer, *indices, indexBytes);

    // Index count is indexBytes / IndexSize and vertex end is vertexBytes / VertexStride. For
    // example, 600 bytes at size 2 give 300 indices, and 4800 bytes at stride 32 give 150
    // vertices.
    boost::intrusive_ptr<CMeshBuffer> meshBuffer(new CMeshBuffer(
        buffer.allocateConfiguredVertexStreams(vertices),
        video::CPrimitiveStream(indices, 0, indexBytes / buffer.IndexSize, 0, vertexBytes / buffer.VertexStride,
                                video::EIT_16BIT, video::EPT_TRIANGLES)));
    // operator[] creates the entry, or overwrites one already stored for the same batch index.
    SBatchConfig& config = Configurations[unsigned(SegmentCallback->CurrentBatch)];
    config.Material = material->clone(core::randomString(14).c_str());
    const video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
    const unsigned char t = material->getTechnique();
    // This is the first pass's state of the material's technique. A default state is used when the
    // technique is out of range or has no passes.
    config.PassRenderState = t < renderer.getTechniqueCount() && renderer.getTechnique(t).passCount
                                 ? renderer.getTechnique(t).passes[0].renderState
                                 : video::detail::renderpass::SRenderState();
    config.MeshBuffer = meshBuffer;
    SegmentCallback->CurrentBatch = -1;
}

void SDefaultEndOfBatchCallback::finalize()
{
    // Without a renderer manager, no configuration is applied and the batch mesh gets no buffers.
    video::CMaterialRendererManager* manager = Driver ? Driver->getMaterialRendererManager() : nullptr;
    if (!manager) return;
    for (auto& [index, config] : Configurations) {
        if (!config.Material) continue;
        const boost::intrusive_ptr<video::CMaterialRenderer>& source = config.Material->getMaterialRenderer();
        const unsigned char t = config.Material->getTechnique();
        // Same technique check as above. Such batches get no renderer and no buffer.
        if (t >= source->getTechniqueCount() || !source->getTechnique(t).passCount) continue;
        const core::stringc name = core::randomString(20);
        // Each batch gets its own renderer under a random 20-character name. It pairs the source
        // shader with the stored pass and material states.
        manager->beginMaterialRenderer(name.c_str(), true);
        manager->beginTechnique("ZeTechnique", true);
        manager->addRenderPass(source->getTechnique(t).passes[0].shader, config.PassRenderState,
                               config.MaterialRenderState);
        manager->endTechnique(true, (unsigned short)source->getBindedLightCount(t, 0));
        const unsigned short id = manager->endMaterialRenderer();
        // An id of 0xffff skips this batch.
        if (id == 0xffff) continue;
        if (const boost::intrusive_ptr<video::CMaterialRenderer>& renderer = manager->get(id))
            renderer->initParametersToIdentity();
        boost::intrusive_ptr<video::CMaterial> instance = manager->getMaterialInstance(id, false);
        if (!instance) continue;
        // The clone's parameters move onto the fresh instance before the buffer is attached at the
        // batch's index.
        core::copyMaterialParameters(instance, config.Material);
        BatchNode->getBatchMesh()->setBuffer(index, config.MeshBuffer, instance);
    }
}

}  // namespace pravik::scene
