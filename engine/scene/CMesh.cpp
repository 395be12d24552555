/*
 * Static meshes as a list of buffer, material and attribute-map triples, and animated meshes as a
 * list of frames, each with a box that covers its parts. Boxes are only recomputed on request.
 * Both clone methods copy the lists of intrusive pointers, so the copies share the buffers or
 * frames themselves.
 */
#include "engine/scene/CMesh.h"

namespace pravik::scene {

namespace {

// Grows box by other's maximum corner, then its minimum corner.
void merge(core::aabbox3d<float>& box, const core::aabbox3d<float>& other)
{
    box.addInternalPoint(other.MaxEdge);
    box.addInternalPoint(other.MinEdge);
}

}  // namespace

void CMesh::addMeshBuffer(const boost::intrusive_ptr<CMeshBuffer>& buffer,
                          const boost::intrusive_ptr<video::CMaterial>& material,
                          const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap)
{
    // Null buffers are dropped, so a buffer added here is never null.
    if (buffer) Buffers.push_back({buffer, material, attributeMap});
}

void CMesh::setMaterial(unsigned index, const boost::intrusive_ptr<video::CMaterial>& material,
                        const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap)
{
    if (index >= Buffers.size()) return;
    Buffers[index].Material = material;
    Buffers[index].AttributeMap = attributeMap;
}

void CMesh::recalculateBoundingBox()
{
    if (Buffers.empty()) {
        BoundingBox = core::aabbox3d<float>(0, 0, 0, 0, 0, 0);
        return;
    }
    for (size_t i = 0; i < Buffers.size(); ++i) {
        const CMeshBuffer& b = *Buffers[i].MeshBuffer;
        core::aabbox3d<float> box(0, 0, 0, 0, 0, 0);
        // A buffer without vertex streams keeps the origin-point box, so the merged box then
        // includes the origin.
        if (b.VertexStreams)
            b.VertexStreams->computeBoundingBox(b.PrimitiveStream.FirstVertex, b.PrimitiveStream.VertexEnd, box);
        // The first box replaces the old box, so earlier contents never leak into the result.
        if (i == 0) BoundingBox = box;
        else merge(BoundingBox, box);
    }
}

boost::intrusive_ptr<IMesh> CMesh::clone() const
{
    boost::intrusive_ptr<CMesh> copy(new CMesh());
    copy->Buffers = Buffers;
    copy->BoundingBox = BoundingBox;
    return copy;
}

SAnimatedMesh::SAnimatedMesh(const boost::intrusive_ptr<IMesh>& mesh, E_ANIMATED_MESH_TYPE type) : Type(type)
{
    if (mesh) {
        Meshes.push_back(mesh);
        recalculateBoundingBox();
    }
}

void SAnimatedMesh::recalculateBoundingBox()
{
    BoundingBox = core::aabbox3d<float>(0, 0, 0, 0, 0, 0);
    for (size_t i = 0; i < Meshes.size(); ++i) {
        // An empty frame list leaves the zero box at the origin.
        if (i == 0) BoundingBox = Meshes[0]->getBoundingBox();
        else merge(BoundingBox, Meshes[i]->getBoundingBox());
    }
}

boost::intrusive_ptr<IMesh> SAnimatedMesh::getMesh(int frame, int, int, int)
{
    // Only the frame index selects; the other arguments are ignored.
    if (Meshes.empty() || frame < 0 || size_t(frame) >= Meshes.size()) return nullptr;
    return Meshes[size_t(frame)];
}

boost::intrusive_ptr<IMesh> SAnimatedMesh::clone() const
{
    boost::intrusive_ptr<SAnimatedMesh> copy(new SAnimatedMesh(nullptr, Type));
    copy->BoundingBox = BoundingBox;
    copy->Meshes = Meshes;
    return copy;
}

}  // namespace pravik::scene
