/*
 * Declares the abstract particle-node interface, whose pure virtual setters cover particle size,
 * the global flag, the emitter and the affectors, and the final node that implements it with plain
 * fields behind inline accessors. The node reports one shared material, a stored box and an empty
 * render. Scene code that draws, picks or lists materials therefore sees only those fields.
 * Callers read particles, affectors and size back through const getters that expose the live
 * members.
 */
#pragma once
// The standard particle scene node ("ptcl", "particleSystem"): one emitter, a list of affectors
// and up to 16,250 particles in emission order. Each animation step (on the engine clock) asks
// the emitter for new particles, lets the affectors act, removes the particles whose end time
// has passed, moves the rest and keeps a box around them in the node's space. It draws nothing.
// Its attribute form stores the emitter and the affectors by type name; only point and box
// emitters, and fade-out, gravity, size and spin affectors, are rebuilt from it.

#include "engine/scene/CParticleAffectors.h"
#include "engine/scene/CParticleEmitters.h"
#include "engine/scene/CParticleMeshEmitters.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/material/CMaterial.h"

#include <list>
#include <vector>

namespace pravik::scene {

// Only one billboard mode exists, with value 0, and BillboardType starts at it.
enum E_PARTICLE_BILLBOARD_TYPE { EPBT_DEFAULT = 0 };

// Pure interface over ISceneNode. The using-declaration lets it be built with any ISceneNode
// constructor.
class IParticleSystemSceneNode : public ISceneNode {
public:
    using ISceneNode::ISceneNode;
    virtual void setParticleSize(const core::dimension2d<float>& size) = 0;
    virtual void setParticlesAreGlobal(bool global) = 0;
    virtual IParticleEmitter* getEmitter() = 0;
    virtual void setEmitter(IParticleEmitter* emitter) = 0;
    virtual void addAffector(IParticleAffector* affector) = 0;
    virtual void removeAllAffectors() = 0;
};

class CParticleSystemSceneNode final : public IParticleSystemSceneNode {
public:
    // Particle cap as a compile-time constant; 16250 fits in the uint32_t count returned by
    // getNumberOfParticles.
    static constexpr std::uint32_t MAX_PARTICLES = 16250;

    // The default-emitter flag is ignored: a new node has no emitter.
    CParticleSystemSceneNode(bool defaultEmitter, int id, const core::vector3d<float>& position = {0, 0, 0},
                             const core::vector3d<float>& rotation = {0, 0, 0},
                             const core::vector3d<float>& scale = {1, 1, 1});
    ~CParticleSystemSceneNode() override;

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    bool onRegisterSceneNode() override;
    void onAnimate(unsigned timeMs) override;
    // Empty body: the node issues no draw calls of its own, and the unnamed parameter is ignored.
    void render(void*) override {}
    // Returns a reference to the member itself, so a caller holding it sees later changes to
    // BoundingBox. Until then it is the cube from -1 to 1 set below.
    const core::aabbox3d<float>& getBoundingBox() const override { return BoundingBox; }
    unsigned getMaterialCount() const override { return 1; }
    // The index is ignored, matching the count of one: every slot yields the same Material. That
    // pointer is null until setMaterial is called, since a default intrusive_ptr holds nothing.
    boost::intrusive_ptr<video::CMaterial> getMaterial(unsigned) const override { return Material; }
    E_SCENE_NODE_TYPE getType() const override { return ESNT_PARTICLE_SYSTEM; }
    ISceneNode* clone() const override;

    // Both setters only store the value; nothing else is recomputed at this point.
    void setParticleSize(const core::dimension2d<float>& size) override { ParticleSize = size; }
    void setParticlesAreGlobal(bool global) override { ParticlesAreGlobal = global; }
    // Returns the stored raw pointer without touching its reference count; it is null for a new
    // node.
    IParticleEmitter* getEmitter() override { return Emitter; }
    void setEmitter(IParticleEmitter* emitter) override;
    void addAffector(IParticleAffector* affector) override;
    void removeAllAffectors() override;
    // Copying the intrusive_ptr adds a reference, so the node keeps the material alive until it is
    // replaced or the node is destroyed.
    void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) { Material = material; }
    void setBillboardType(E_PARTICLE_BILLBOARD_TYPE type) { BillboardType = type; }
    void setTransparency(float t) { Transparency = t; }

    // Each emitter factory returns the interface of its own kind, so a caller can reach
    // kind-specific members without a cast.
    IParticleEmitter* createPointEmitter(const core::vector3d<float>& direction, std::uint32_t minRate,
                                         std::uint32_t maxRate, const video::SColor& minColour,
                                         const video::SColor& maxColour, std::uint32_t minLife, std::uint32_t maxLife,
                                         int maxAngle);
    IParticleBoxEmitter* createBoxEmitter(const core::aabbox3d<float>& box, const core::vector3d<float>& direction,
                                          std::uint32_t minRate, std::uint32_t maxRate, const video::SColor& minColour,
                                          const video::SColor& maxColour, std::uint32_t minLife, std::uint32_t maxLife,
                                          int maxAngle);
    IParticleSphereEmitter* createSphereEmitter(const core::vector3d<float>& centre, float radius,
                                                const core::vector3d<float>& direction, std::uint32_t minRate,
                                                std::uint32_t maxRate, const video::SColor& minColour,
                                                const video::SColor& maxColour, std::uint32_t minLife,
                                                std::uint32_t maxLife, int maxAngle);
    IParticleRingEmitter* createRingEmitter(const core::vector3d<float>& centre, float radius, float thickness,
                                            const core::vector3d<float>& direction, std::uint32_t minRate,
                                            std::uint32_t maxRate, const video::SColor& minColour,
                                            const video::SColor& maxColour, std::uint32_t minLife,
                                            std::uint32_t maxLife, int maxAngle);
    IParticleCylinderEmitter* createCylinderEmitter(const core::vector3d<float>& centre, float radius,
                                                    const core::vector3d<float>& normal, float length, bool outlineOnly,
                                                    const core::vector3d<float>& direction, std::uint32_t minRate,
                                                    std::uint32_t maxRate, const video::SColor& minColour,
                                                    const video::SColor& maxColour, std::uint32_t minLife,
                                                    std::uint32_t maxLife, int maxAngle);
    IParticleMeshEmitter* createMeshEmitter(const boost::intrusive_ptr<const IMesh>& mesh, bool useNormalDirection,
                                            const core::vector3d<float>& direction, float normalModifier, int mbNumber,
                                            bool everyMeshVertex, std::uint32_t minRate, std::uint32_t maxRate,
                                            const video::SColor& minColour, const video::SColor& maxColour,
                                            std::uint32_t minLife, std::uint32_t maxLife, int maxAngle);
    IParticleAnimatedMeshSceneNodeEmitter* createAnimatedMeshSceneNodeEmitter(
        IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3d<float>& direction,
        float normalModifier, int mbNumber, bool everyMeshVertex, std::uint32_t minRate, std::uint32_t maxRate,
        const video::SColor& minColour, const video::SColor& maxColour, std::uint32_t minLife, std::uint32_t maxLife,
        int maxAngle);
    // All affector factories return the common affector interface; only their parameter lists
    // differ.
    IParticleAffector* createAttractionAffector(const core::vector3d<float>& point, float speed, bool attract,
                                                bool affectX, bool affectY, bool affectZ);
    IParticleAffector* createFadeOutParticleAffector(const video::SColor& target, std::uint32_t fadeOutTime);
    IParticleAffector* createGravityAffector(const core::vector3d<float>& gravity, std::uint32_t timeForceLost);
    IParticleAffector* createRotationAffector(const core::vector3d<float>& speed, const core::vector3d<float>& pivot);
    IParticleAffector* createSizeAffector(float targetSize, float variation, std::uint32_t growTime,
                                          std::uint32_t fadeTime);
    IParticleAffector* createSpinAffector(std::uint32_t spinTime, float variation);

    // Narrows the vector's size_t to 32 bits.
    std::uint32_t getNumberOfParticles() const { return std::uint32_t(Particles.size()); }
    // Both getters return the live containers, so their contents change with later steps.
    // Iterators into Particles become invalid whenever the vector reallocates or has elements
    // erased.
    const std::vector<SParticle>& getParticles() const { return Particles; }
    const std::list<IParticleAffector*>& getAffectors() const { return Affectors; }
    const core::dimension2d<float>& getParticleSize() const { return ParticleSize; }
    bool getParticlesAreGlobal() const { return ParticlesAreGlobal; }

    // One simulation step at now (ms of the engine clock).
    void doParticleSystem(std::uint32_t now);

private:
    // Raw pointers, changed through addAffector and removeAllAffectors.
    std::list<IParticleAffector*> Affectors;
    // Starts null; getEmitter hands this pointer out as is.
    IParticleEmitter* Emitter = nullptr;
    std::vector<SParticle> Particles;
    core::dimension2d<float> ParticleSize{5.f, 5.f};
    std::uint32_t PreviousStepTime = 0;
    // Starts as the cube from -1 to 1 rather than an empty box. A node with no particles therefore
    // still has a box of size 2 for anything that reads getBoundingBox, such as bounding-box
    // picking.
    core::aabbox3d<float> BoundingBox{-1, -1, -1, 1, 1, 1};
    boost::intrusive_ptr<video::CMaterial> Material;
    E_PARTICLE_BILLBOARD_TYPE BillboardType = EPBT_DEFAULT;
    // Defaults to true; setParticlesAreGlobal writes it and getParticlesAreGlobal reads it
    // directly.
    bool ParticlesAreGlobal = true;
    // Starts at 1; setTransparency stores any float unchecked, and no getter is declared for it.
    float Transparency = 1.f;
};

}  // namespace pravik::scene
