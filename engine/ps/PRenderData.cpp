/*
 * Prepares the render data a particle system draws from. It starts as unindexed triangles, then
 * matches its vertex streams to the mesh's attributes over the buffer already bound and records
 * the bytes one particle needs.
 */
#include "engine/ps/PRenderData.h"
#include "engine/scene/CMeshBuffer.h"

namespace pravik::ps {

PRenderData::PRenderData()
{
    PrimitiveStream.IndexType = video::EIT_NONE;
    PrimitiveStream.PrimitiveType = video::EPT_TRIANGLES;
}

void PRenderData::setRenderDataInfo(scene::CMeshBuffer* mesh, video::IVideoDriver*)
{
    if (!mesh || !mesh->VertexStreams) return;
    boost::intrusive_ptr<video::IBuffer> buffer;
    if (VertexStreams && VertexStreams->begin() != VertexStreams->end()) buffer = VertexStreams->begin()->buffer;
    const unsigned mask = mesh->VertexStreams->getActiveAttributeMask();
    // Streams are rebuilt only when absent or lacking an attribute the mesh uses; a superset is
    // kept.
    if (!VertexStreams || (mask & ~VertexStreams->getAttributeMask()) != 0)
        VertexStreams = video::CVertexStreams::allocate(mask);
    const unsigned stride = VertexStreams->setupStreams(buffer, mask);
    // For example, a 36-byte stride over a four-vertex mesh gives 144 bytes per particle.
    BytesPerParticle = stride * mesh->VertexStreams->getVertexCount();
}

}  // namespace pravik::ps
