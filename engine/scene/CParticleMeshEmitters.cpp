/*
 * Builds the two mesh emitters: each hands the common settings to its base, stores its source, and
 * then recounts the vertices of that source's buffers, so the counts always describe the source
 * most recently set.
 */
#include "engine/scene/CParticleMeshEmitters.h"

#include "engine/scene/IAnimatedMeshSceneNode.h"

namespace pravik::scene {

CParticleMeshEmitter::CParticleMeshEmitter(const boost::intrusive_ptr<const IMesh>& mesh, bool useNormalDirection,
                                           const core::vector3d<float>& direction, float normalModifier, int mbNumber,
                                           bool everyMeshVertex, std::uint32_t minRate, std::uint32_t maxRate,
                                           const video::SColor& minColour, const video::SColor& maxColour,
                                           std::uint32_t minLife, std::uint32_t maxLife, int maxAngle)
    : CParticleMeshEmitterBase(useNormalDirection, direction, normalModifier, mbNumber, everyMeshVertex, minRate,
                               maxRate, minColour, maxColour, minLife, maxLife, maxAngle),
      Mesh(mesh)
{
    // Counts come from Mesh after it is stored; a null mesh gives zero buffers.
    takeVertexCounts(Mesh.get());
}

void CParticleMeshEmitter::setMesh(const boost::intrusive_ptr<const IMesh>& mesh)
{
    Mesh = mesh;
    takeVertexCounts(Mesh.get());
}

CParticleAnimatedMeshSceneNodeEmitter::CParticleAnimatedMeshSceneNodeEmitter(
    IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3d<float>& direction, float normalModifier,
    int mbNumber, bool everyMeshVertex, std::uint32_t minRate, std::uint32_t maxRate, const video::SColor& minColour,
    const video::SColor& maxColour, std::uint32_t minLife, std::uint32_t maxLife, int maxAngle)
    : CParticleMeshEmitterBase(useNormalDirection, direction, normalModifier, mbNumber, everyMeshVertex, minRate,
                               maxRate, minColour, maxColour, minLife, maxLife, maxAngle)
{
    // Goes through the setter so construction fills Node, both meshes and the counts exactly as a
    // later change does.
    setAnimatedMeshSceneNode(node);
}

// Keeps frame 0 of the node's animated mesh as the node has it now.
void CParticleAnimatedMeshSceneNodeEmitter::setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node)
{
    Node = node;
    // Each null link passes null on: no node gives no animated mesh, no animated mesh gives no
    // frame mesh, and the counts end at zero buffers.
    NodeAnimatedMesh = node ? node->getMesh() : nullptr;
    FrameZeroMesh = NodeAnimatedMesh ? NodeAnimatedMesh->getMesh(0, 255, -1, -1) : nullptr;
    // Counted once per call of this setter; later animation of the node does not update them.
    takeVertexCounts(FrameZeroMesh.get());
}

}  // namespace pravik::scene
