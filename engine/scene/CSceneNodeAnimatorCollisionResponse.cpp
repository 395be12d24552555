/*
 * setNode takes a baseline position and the camera flag; each animateNode call takes the node's
 * own motion since that baseline, hands it with this frame's gravity to the scene's collision
 * manager, writes back the result and makes it the next baseline. Falling and the fall's start
 * time carry over between frames and scale gravity; setWorld clears both.
 */
#include "engine/scene/CSceneNodeAnimatorCollisionResponse.h"

#include "engine/io/IAttributes.h"
#include "engine/os/Timer.h"
#include "engine/scene/CSceneCollisionManager.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ITriangleSelector.h"

namespace pravik::scene {

CSceneNodeAnimatorCollisionResponse::CSceneNodeAnimatorCollisionResponse(
    CSceneManager* manager, ITriangleSelector* world, ISceneNode* node, const core::vector3d<float>& ellipsoidRadius,
    const core::vector3d<float>& gravity, const core::vector3d<float>& ellipsoidTranslation, float slidingSpeed)
    : Radius(ellipsoidRadius), Gravity(gravity * 0.001f), Translation(ellipsoidTranslation), World(world),
      SceneManager(manager), SlidingSpeed(slidingSpeed)
{
    if (World) World->grab();
    setNode(node);
}

CSceneNodeAnimatorCollisionResponse::~CSceneNodeAnimatorCollisionResponse()
{
    if (World) World->drop();
}

void CSceneNodeAnimatorCollisionResponse::setNode(ISceneNode* node)
{
    Object = node;
    if (node) {
        LastPosition = node->getPosition();
        IsCamera = node->getType() == ESNT_CAMERA;
    }
    LastTime = FallStartTime = os::Timer::getTime();
}

void CSceneNodeAnimatorCollisionResponse::setWorld(ITriangleSelector* world)
{
    Falling = false;
    LastTime = FallStartTime = os::Timer::getTime();
    // Grabbing the new world before dropping the old keeps it alive when the current world is
    // passed again.
    if (world) world->grab();
    if (World) World->drop();
    World = world;
}

void CSceneNodeAnimatorCollisionResponse::animateNode(ISceneNode* node, unsigned timeMs)
{
    // A different node is rebound without being moved: its current position becomes the baseline,
    // so the next frame sees only motion made after binding.
    if (node != Object) {
        setNode(node);
        return;
    }
    if (!World || !Object) return;
    const unsigned elapsed = timeMs - LastTime;
    LastTime = timeMs;
    core::vector3d<float> pos = Object->getPosition();
    const core::vector3d<float> movement = pos - LastPosition;
    // While falling, gravity is scaled by fall time times frame time, truncated to a whole number:
    // after 200 ms of falling at 16 ms a frame k is 3200, so the default stored gravity (0, -0.1,
    // 0) becomes (0, -320, 0); on ground k is 1.
    const float k = Falling ? float(unsigned((timeMs - FallStartTime) * elapsed)) : 1.f;
    const core::vector3d<float> gravity = Gravity * k;
    const core::vector3d<float> total = movement + gravity;
    ISceneCollisionManager* collision = SceneManager ? SceneManager->getSceneCollisionManager() : nullptr;
    if (collision && (total.X != 0 || total.Y != 0 || total.Z != 0)) {
        core::triangle3d<float> hit;
        bool falling = false;
        // The ellipsoid's centre sits Translation away from the node's origin, so the query starts
        // from the offset centre and the result is shifted back.
        pos = collision->getCollisionResultPosition(World, LastPosition - Translation, Radius, movement, hit, falling,
                                                    SlidingSpeed, gravity) +
              Translation;
        if (falling) {
            // Only the first falling frame sets the fall start, so k grows from there until the
            // world reports ground again.
            if (!Falling) FallStartTime = timeMs;
            Falling = true;
        } else {
            Falling = false;
        }
        Object->setPosition(pos);
    }
    if (AnimateCameraTarget && IsCamera) {
        auto* camera = static_cast<ICameraSceneNode*>(Object);
        // This is the shift the collision added to the node's own movement (new position minus
        // this frame's starting position); it is zero when no query ran.
        const core::vector3d<float> correction = Object->getPosition() - LastPosition - movement;
        camera->setTarget(camera->getTarget() + correction);
    }
    LastPosition = Object->getPosition();
}

ISceneNodeAnimator* CSceneNodeAnimatorCollisionResponse::createClone() const
{
    // Gravity is stored divided by 1000 and the constructor divides again, so the clone passes it
    // back multiplied.
    return new CSceneNodeAnimatorCollisionResponse(SceneManager, World, Object, Radius, Gravity * 1000.f, Translation,
                                                   SlidingSpeed);
}

void CSceneNodeAnimatorCollisionResponse::serializeAttributes(io::IAttributes* out,
                                                              io::SAttributeReadWriteOptions*) const
{
    if (!out) return;
    out->addVector3d("Radius", Radius);
    out->addVector3d("Gravity", Gravity);
    out->addVector3d("Translation", Translation);
    out->addBool("AnimateCameraTarget", AnimateCameraTarget);
}

void CSceneNodeAnimatorCollisionResponse::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    if (!in) return;
    Radius = in->getVector3d("Radius");
    Gravity = in->getVector3d("Gravity");
    Translation = in->getVector3d("Translation");
    AnimateCameraTarget = in->getBool("AnimateCameraTarget");
}

}  // namespace pravik::scene
