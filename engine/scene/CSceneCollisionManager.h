/*
 * Declares the reference-counted query interface and the manager that implements it. In the
 * defaults, a null camera, a zero id mask and a null root stand for the active camera, every id
 * and the scene root. The ellipsoid steps are public and share one SCollisionData:
 * collideEllipsoidWithWorld fills it, and collideWithWorld sets the per-sweep fields and calls
 * testTriangleIntersection for each fetched triangle. testTriangleIntersection records the nearest
 * contact, using getLowestRoot for corner and edge sweeps. All triangle queries fill the one
 * Triangles buffer through fetchTriangles.
 */
#pragma once
// Geometric questions about the scene: the ray through a screen point and the screen point of
// a world position (through the viewport of the driver's current render target), picking the
// nearest node whose box a ray meets, the nearest triangle a segment hits, and where an
// ellipsoid sliding through triangles comes to rest, with an optional gravity pass. The
// triangle queries read from a caller's selector.

#include "engine/IReferenceCounted.h"
#include "engine/core/CMatrix4.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/line3d.h"
#include "engine/core/position2d.h"
#include "engine/core/triangle3d.h"
#include "engine/core/vector3d.h"

#include <vector>

namespace pravik::video {
class IVideoDriver;
}

namespace pravik::scene {

class CSceneManager;
class ICameraSceneNode;
class ISceneNode;
class ITriangleSelector;

class ISceneCollisionManager : public IReferenceCounted {
public:
    virtual bool getCollisionPoint(const core::line3d<float>& ray, ITriangleSelector* selector,
                                   core::vector3d<float>& outPoint, core::triangle3d<float>& outTriangle) = 0;
    virtual core::vector3d<float> getCollisionResultPosition(
        ITriangleSelector* selector, const core::vector3d<float>& position, const core::vector3d<float>& radius,
        const core::vector3d<float>& velocity, core::triangle3d<float>& outTriangle, bool& falling,
        float slidingDistance, const core::vector3d<float>& gravity) = 0;
    virtual core::line3d<float> getRayFromScreenCoordinates(const core::position2d<int>& pos,
                                                            ICameraSceneNode* camera = nullptr) = 0;
    virtual core::position2d<int> getScreenCoordinatesFrom3DPosition(const core::vector3d<float>& pos,
                                                                     ICameraSceneNode* camera = nullptr) = 0;
    virtual ISceneNode* getSceneNodeFromScreenCoordinatesBB(const core::position2d<int>& pos, int idMask = 0,
                                                            bool skipDebugObjects = false) = 0;
    virtual ISceneNode* getSceneNodeFromRayBB(const core::line3d<float>& ray, int idMask = 0,
                                              bool skipDebugObjects = false, ISceneNode* root = nullptr) = 0;
    virtual ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, int idMask = 0,
                                                 bool skipDebugObjects = false) = 0;
};

class CSceneCollisionManager : public ISceneCollisionManager {
public:
    // State for one ellipsoid move. The world fields are set once per pass, the others once per
    // sweep, and the hit fields collect the nearest contact of the current sweep.
    struct SCollisionData {
        // Per-axis radii in world units; dividing by them gives the space where the body is a unit
        // sphere.
        core::vector3d<float> Radius;
        // World move and start, used only to size the selector's query box.
        core::vector3d<float> WorldVelocity;
        core::vector3d<float> WorldPosition;
        // Velocity, its unit Direction and Start describe the current sweep in sphere space;
        // Direction is zero when Velocity is.
        core::vector3d<float> Velocity;
        core::vector3d<float> Direction;
        core::vector3d<float> Start;
        // Reset at the start of each sweep. HitDistance is the sphere-space distance along the
        // move to the nearest contact found so far.
        bool Hit = false;
        float HitDistance = 0;
        // Contact point and triangle, both in sphere space.
        core::vector3d<float> HitPoint;
        core::triangle3d<float> HitTriangle;
        // Counts accepted hits across all sweeps of a pass; it is reset only before the gravity
        // pass.
        int HitCount = 0;
        // The sliding distance: the gap kept before a contact and the shortest slide still taken.
        float CloseDistance = 0;
        // Borrowed, never grabbed or dropped here.
        ITriangleSelector* Selector = nullptr;
    };

    CSceneCollisionManager(CSceneManager* manager, video::IVideoDriver* driver);  // holds the driver
    ~CSceneCollisionManager() override;

    bool getCollisionPoint(const core::line3d<float>& ray, ITriangleSelector* selector, core::vector3d<float>& outPoint,
                           core::triangle3d<float>& outTriangle) override;
    core::vector3d<float> getCollisionResultPosition(ITriangleSelector* selector, const core::vector3d<float>& position,
                                                     const core::vector3d<float>& radius,
                                                     const core::vector3d<float>& velocity,
                                                     core::triangle3d<float>& outTriangle, bool& falling,
                                                     float slidingDistance,
                                                     const core::vector3d<float>& gravity) override;
    core::line3d<float> getRayFromScreenCoordinates(const core::position2d<int>& pos,
                                                    ICameraSceneNode* camera = nullptr) override;
    core::position2d<int> getScreenCoordinatesFrom3DPosition(const core::vector3d<float>& pos,
                                                             ICameraSceneNode* camera = nullptr) override;
    ISceneNode* getSceneNodeFromScreenCoordinatesBB(const core::position2d<int>& pos, int idMask = 0,
                                                    bool skipDebugObjects = false) override;
    ISceneNode* getSceneNodeFromRayBB(const core::line3d<float>& ray, int idMask = 0, bool skipDebugObjects = false,
                                      ISceneNode* root = nullptr) override;
    ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, int idMask = 0,
                                         bool skipDebugObjects = false) override;

    // Callers start bestDistance at FLT_MAX and bestNode at null; both are replaced only by a
    // nearer hit.
    void getPickedNodeBB(ISceneNode* root, const core::line3d<float>& ray, int idMask, bool skipDebugObjects,
                         float& bestDistance, ISceneNode*& bestNode);
    core::vector3d<float> collideEllipsoidWithWorld(ITriangleSelector* selector, const core::vector3d<float>& position,
                                                    const core::vector3d<float>& radius,
                                                    const core::vector3d<float>& velocity, float slidingDistance,
                                                    const core::vector3d<float>& gravity,
                                                    core::triangle3d<float>& outTriangle, bool& falling);
    core::vector3d<float> collideWithWorld(int depth, SCollisionData& data, core::vector3d<float> start,
                                           core::vector3d<float> velocity);
    bool testTriangleIntersection(SCollisionData* data, const core::triangle3d<float>& triangle);
    // Static: it uses only its arguments and writes root only when it returns true.
    static bool getLowestRoot(float a, float b, float c, float limit, float* root);

private:
    // Reads the current render target's viewport; the outputs are set only on success.
    bool viewport(int& x0, int& y0, int& x1, int& y1) const;
    int fetchTriangles(ITriangleSelector* selector, const core::aabbox3d<float>& box,
                       const core::CMatrix4<float>* transform);

    // Not reference-counted; every method that uses it checks it for null first.
    CSceneManager* SceneManager;
    video::IVideoDriver* Driver;
    // Scratch buffer shared by every triangle query on this instance; it only grows.
    std::vector<core::triangle3d<float>> Triangles;
};

}  // namespace pravik::scene
