/*
 * Adds, over the shared emitter base, the flags that say how a mesh would be used and a count of
 * the vertices in each of the mesh's buffers. Each of the two final classes holds its own source,
 * a mesh or a node with its animated mesh. Each refreshes the counts through takeVertexCounts
 * whenever that source is set.
 */
#pragma once
// The standard node's mesh emitters: one over a mesh, one over frame 0 of an animated mesh scene
// node's mesh. They keep the common settings, how a mesh would be used and the vertex count of
// each of the mesh's buffers; they emit nothing. A null mesh or node (or a node without an
// animated mesh) gives no buffers.

#include "engine/scene/CParticleEmitters.h"
#include "engine/scene/IMesh.h"

#include <vector>

namespace pravik::scene {

// Vertex counts of a mesh's buffers, and the flags that choose how the mesh would be used.
template <class I>
class CParticleMeshEmitterBase : public CParticleEmitterBase<I> {
public:
    CParticleMeshEmitterBase(bool useNormalDirection, const core::vector3d<float>& direction, float normalModifier,
                             int mbNumber, bool everyMeshVertex, std::uint32_t minRate, std::uint32_t maxRate,
                             const video::SColor& minColour, const video::SColor& maxColour, std::uint32_t minLife,
                             std::uint32_t maxLife, int maxAngle)
        : CParticleEmitterBase<I>(direction, minRate, maxRate, minColour, maxColour, minLife, maxLife, maxAngle),
          MBNumber(mbNumber), EveryMeshVertex(everyMeshVertex), UseNormalDirection(useNormalDirection),
          NormalDirectionModifier(normalModifier)
    {
    }
    // Returns 0 and leaves output untouched, so the node's n > 0 check adds nothing; the shared
    // base's emitt is not used.
    int emitt(std::uint32_t, std::uint32_t, SParticle*&) override { return 0; }
    void setUseNormalDirection(bool use) override { UseNormalDirection = use; }
    void setNormalDirectionModifier(float m) override { NormalDirectionModifier = m; }
    void setEveryMeshVertex(bool every) override { EveryMeshVertex = every; }
    bool isUsingNormalDirection() const override { return UseNormalDirection; }
    float getNormalDirectionModifier() const override { return NormalDirectionModifier; }
    bool getEveryMeshVertex() const override { return EveryMeshVertex; }
    // Same value as isUsingNormalDirection, outside the interface; the node's clone reads it
    // through the concrete class.
    bool getUseNormalDirection() const { return UseNormalDirection; }
    int getMBNumber() const { return MBNumber; }
    // Sum of BufferVertexCounts.
    std::uint32_t getVertexTotal() const { return VertexTotal; }
    std::uint32_t getBufferCount() const { return BufferCount; }
    const std::vector<int>& getBufferVertexCounts() const { return BufferVertexCounts; }

protected:
    // Clears and rebuilds, so the total and the list describe only the latest mesh. A buffer that
    // is null or has no vertex streams counts 0 but keeps its slot, so the list's size always
    // equals BufferCount. Example: buffers with 4 vertices, a null buffer and 6 vertices give {4,
    // 0, 6} and a total of 10.
    void takeVertexCounts(const IMesh* mesh)
    {
        VertexTotal = 0;
        BufferCount = mesh ? mesh->getMeshBufferCount() : 0;
        BufferVertexCounts.clear();
        for (std::uint32_t i = 0; i < BufferCount; ++i) {
            const boost::intrusive_ptr<CMeshBuffer> b = mesh->getMeshBuffer(i);
            const int n = b && b->VertexStreams ? int(b->VertexStreams->getVertexCount()) : 0;
            BufferVertexCounts.push_back(n);
            VertexTotal += std::uint32_t(n);
        }
    }

    std::uint32_t VertexTotal = 0;
    std::uint32_t BufferCount = 0;
    int MBNumber;
    // One entry per buffer, in buffer index order.
    std::vector<int> BufferVertexCounts;
    bool EveryMeshVertex;
    bool UseNormalDirection;
    float NormalDirectionModifier;
};

class CParticleMeshEmitter final : public CParticleMeshEmitterBase<IParticleMeshEmitter> {
public:
    CParticleMeshEmitter(const boost::intrusive_ptr<const IMesh>& mesh, bool useNormalDirection,
                         const core::vector3d<float>& direction, float normalModifier, int mbNumber,
                         bool everyMeshVertex, std::uint32_t minRate, std::uint32_t maxRate,
                         const video::SColor& minColour, const video::SColor& maxColour, std::uint32_t minLife,
                         std::uint32_t maxLife, int maxAngle);
    void setMesh(const boost::intrusive_ptr<const IMesh>& mesh) override;
    const boost::intrusive_ptr<const IMesh>& getMesh() const override { return Mesh; }

private:
    // Holds a reference, so the mesh lives at least as long as the emitter keeps it.
    boost::intrusive_ptr<const IMesh> Mesh;
};

class CParticleAnimatedMeshSceneNodeEmitter final
    : public CParticleMeshEmitterBase<IParticleAnimatedMeshSceneNodeEmitter> {
public:
    CParticleAnimatedMeshSceneNodeEmitter(IAnimatedMeshSceneNode* node, bool useNormalDirection,
                                          const core::vector3d<float>& direction, float normalModifier, int mbNumber,
                                          bool everyMeshVertex, std::uint32_t minRate, std::uint32_t maxRate,
                                          const video::SColor& minColour, const video::SColor& maxColour,
                                          std::uint32_t minLife, std::uint32_t maxLife, int maxAngle);
    void setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node) override;
    IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() const override { return Node; }

private:
    IAnimatedMeshSceneNode* Node = nullptr;  // not counted
    // Both are held by reference, so frame 0's mesh stays usable even after the node takes another
    // mesh; the counts do not follow such a change.
    boost::intrusive_ptr<IAnimatedMesh> NodeAnimatedMesh;
    boost::intrusive_ptr<IMesh> FrameZeroMesh;
};

}  // namespace pravik::scene
