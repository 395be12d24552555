/*
 * The base emitter interface pairs a setter with a getter for each shared setting. Each shape
 * interface adds its own pairs and overrides getType with its enum value, so an object reports the
 * type of the most derived of these interfaces unless an implementation overrides it again.
 */
#pragma once
// What the standard particle scene node asks of an emitter: the particles born since its
// previous step (emitt), and the settings every emitter shares. The type numbers are stored in
// attribute files by their names in ParticleEmitterTypeNames.

#include "engine/core/aabbox3d.h"
#include "engine/io/IAttributeExchangingObject.h"
#include "engine/scene/SParticle.h"

#include <boost/intrusive_ptr.hpp>

namespace pravik::scene {

class IMesh;
class IAnimatedMeshSceneNode;

// The values index ParticleEmitterTypeNames, so this enum and that array must list the types in
// the same order.
enum E_PARTICLE_EMITTER_TYPE {
    EPET_POINT = 0,
    EPET_ANIMATED_MESH,
    EPET_BOX,
    EPET_CYLINDER,
    EPET_MESH,
    EPET_RING,
    EPET_SPHERE,
    // Not a type: it is 7, the number of types, and it sizes the name array.
    EPET_COUNT
};

// One more entry than there are types.
extern const char* const ParticleEmitterTypeNames[EPET_COUNT + 1];

// Virtual inheritance, so a class that reaches IAttributeExchangingObject by a second path still
// holds a single base object.
class IParticleEmitter : public virtual io::IAttributeExchangingObject {
public:
    using io::IAttributeExchangingObject::deserializeAttributes;

    // The number of particles born; output then points at them (owned by the emitter, valid
    // until the next call).
    virtual int emitt(std::uint32_t now, std::uint32_t elapsed, SParticle*& output) = 0;
    virtual void setDirection(const core::vector3d<float>& direction) = 0;
    virtual void setMinParticlesPerSecond(std::uint32_t rate) = 0;
    virtual void setMaxParticlesPerSecond(std::uint32_t rate) = 0;
    virtual void setMinStartColor(const video::SColor& colour) = 0;
    virtual void setMaxStartColor(const video::SColor& colour) = 0;
    virtual const core::vector3d<float>& getDirection() const = 0;
    virtual std::uint32_t getMinParticlesPerSecond() const = 0;
    virtual std::uint32_t getMaxParticlesPerSecond() const = 0;
    virtual const video::SColor& getMinStartColor() const = 0;
    virtual const video::SColor& getMaxStartColor() const = 0;
    // Reads the emitter's attributes; the index of the last one read, or -1 (0 when none are read).
    virtual int deserializeAttributes(int startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options)
    {
        (void)startIndex, (void)in, (void)options;
        // Reads nothing, so an emitter without attributes of its own need not override this.
        return 0;
    }
    // Plain emitters report EPET_POINT.
    virtual E_PARTICLE_EMITTER_TYPE getType() const { return EPET_POINT; }
    virtual std::uint32_t getMinLifeTime() const = 0;
    virtual std::uint32_t getMaxLifeTime() const = 0;
    virtual int getMaxAngleDegrees() const = 0;
};

class IParticleBoxEmitter : public IParticleEmitter {
public:
    virtual void setBox(const core::aabbox3d<float>& box) = 0;
    virtual const core::aabbox3d<float>& getBox() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_BOX; }
};

class IParticleSphereEmitter : public IParticleEmitter {
public:
    virtual void setCenter(const core::vector3d<float>& center) = 0;
    virtual void setRadius(float radius) = 0;
    virtual const core::vector3d<float>& getCenter() const = 0;
    virtual float getRadius() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_SPHERE; }
};

class IParticleCylinderEmitter : public IParticleEmitter {
public:
    virtual void setCenter(const core::vector3d<float>& center) = 0;
    virtual void setNormal(const core::vector3d<float>& normal) = 0;
    virtual void setRadius(float radius) = 0;
    virtual void setLength(float length) = 0;
    virtual void setOutlineOnly(bool outline) = 0;
    virtual const core::vector3d<float>& getCenter() const = 0;
    virtual const core::vector3d<float>& getNormal() const = 0;
    virtual float getRadius() const = 0;
    virtual float getLength() const = 0;
    virtual bool getOutlineOnly() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_CYLINDER; }
};

class IParticleRingEmitter : public IParticleEmitter {
public:
    virtual void setCenter(const core::vector3d<float>& center) = 0;
    virtual void setRadius(float radius) = 0;
    virtual void setRingThickness(float thickness) = 0;
    virtual const core::vector3d<float>& getCenter() const = 0;
    virtual float getRadius() const = 0;
    virtual float getRingThickness() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_RING; }
};

class IParticleMeshEmitter : public IParticleEmitter {
public:
    // The mesh is held through a counted pointer to const, so the emitter keeps it alive but
    // cannot change it through that pointer.
    virtual void setMesh(const boost::intrusive_ptr<const IMesh>& mesh) = 0;
    virtual void setUseNormalDirection(bool use) = 0;
    virtual void setNormalDirectionModifier(float modifier) = 0;
    virtual void setEveryMeshVertex(bool every) = 0;
    // A reference to the held pointer, valid as long as the emitter lives.
    virtual const boost::intrusive_ptr<const IMesh>& getMesh() const = 0;
    virtual bool isUsingNormalDirection() const = 0;
    virtual float getNormalDirectionModifier() const = 0;
    virtual bool getEveryMeshVertex() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_MESH; }
};

class IParticleAnimatedMeshSceneNodeEmitter : public IParticleEmitter {
public:
    // A plain pointer: the emitter takes no count on the node.
    virtual void setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node) = 0;
    virtual void setUseNormalDirection(bool use) = 0;
    virtual void setNormalDirectionModifier(float modifier) = 0;
    virtual void setEveryMeshVertex(bool every) = 0;
    virtual IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() const = 0;
    virtual bool isUsingNormalDirection() const = 0;
    virtual float getNormalDirectionModifier() const = 0;
    virtual bool getEveryMeshVertex() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_ANIMATED_MESH; }
};

}  // namespace pravik::scene
