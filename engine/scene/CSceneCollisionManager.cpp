/*
 * Answers the collision manager's queries with plain vector math. Screen and ray conversions use
 * the given or active camera's matrices or frustum, together with the current render target's
 * viewport. Box picking walks the node tree depth first and tests the ray against each node's
 * local box, while triangle queries copy triangles from a selector into one reused buffer.
 * Ellipsoid movement divides every coordinate by the radius so the body becomes a unit sphere. It
 * then sweeps that sphere against triangles, slides along the nearest contact up to six times and
 * multiplies the result back by the radius.
 */
#include "engine/scene/CSceneCollisionManager.h"

#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/scene/SceneMath.h"
#include "engine/video/IRenderTarget.h"
#include "engine/video/IVideoDriver.h"

#include <cfloat>
#include <cmath>

namespace pravik::scene {

namespace {

using core::vector3d;

// Normalises a non-zero vector and returns a zero vector unchanged, so callers never divide by a
// zero length; for example (0,3,4) becomes (0,0.6,0.8).
vector3d<float> unitOrSelf(vector3d<float> v)
{
    if (v.getLengthSQ() != 0.f) v.normalize();
    return v;
}

// The engine's plane through three points: normal (P2 - P0) x (P1 - P0), normalised.
core::plane3d<float> trianglePlane(const core::triangle3d<float>& t)
{
    // For A=(0,0,0), B=(1,0,0), C=(0,1,0) the cross product is (0,0,-1) and D is 0. Collinear
    // points give a zero normal, which unitOrSelf leaves at zero, so the plane equation then
    // yields D for every point.
    const vector3d<float> n = unitOrSelf((t.pointC - t.pointA).crossProduct(t.pointB - t.pointA));
    return core::plane3d<float>(n, -n.dotProduct(t.pointA));
}

// Per-axis product and quotient, converting between world space and the space where the
// ellipsoid's radii become 1. Callers must keep every component of the divisor non-zero, as
// collideEllipsoidWithWorld checks first.
vector3d<float> scaled(const vector3d<float>& a, const vector3d<float>& b) { return {a.X * b.X, a.Y * b.Y, a.Z * b.Z}; }
vector3d<float> divided(const vector3d<float>& a, const vector3d<float>& b)
{
    return {a.X / b.X, a.Y / b.Y, a.Z / b.Z};
}

// Where three planes meet: the line of the first two, then the third plane.
vector3d<float> corner(const core::plane3d<float>& p0, const core::plane3d<float>& p1, const core::plane3d<float>& p2)
{
    // Solves for the point on the first two planes' shared line that is a combination of their
    // normals. det is the determinant of that 2x2 system, built from the normals' lengths and
    // their dot product.
    const double l0 = p0.Normal.getLength(), l1 = p1.Normal.getLength(), c = p0.Normal.dotProduct(p1.Normal);
    const double det = l0 * l1 - c * c;
    // Near-parallel first two planes have no single line, so the origin is returned. The same
    // happens below when the third plane is parallel to that line, so a caller cannot tell this
    // from a real corner at the origin.
    if (std::fabs(det) < 1e-8) return {0, 0, 0};
    const double f0 = (c * p1.D - l1 * p0.D) / det, f1 = (c * p0.D - l0 * p1.D) / det;
    const vector3d<float> q = p0.Normal * float(f0) + p1.Normal * float(f1);
    // v runs along the first two planes' shared line; the return moves from q along v to where the
    // third plane's equation is zero.
    const vector3d<float> v = p1.Normal.crossProduct(p0.Normal);
    const float d = p2.Normal.dotProduct(v);
    if (d == 0.f) return {0, 0, 0};
    return q + v * (-(p2.Normal.dotProduct(q) + p2.D) / d);
}

}  // namespace

CSceneCollisionManager::CSceneCollisionManager(CSceneManager* manager, video::IVideoDriver* driver)
    : SceneManager(manager), Driver(driver)
{
    // The driver is grabbed for this object's lifetime and dropped in the destructor; the scene
    // manager pointer is stored without a reference.
    if (Driver) Driver->grab();
}

CSceneCollisionManager::~CSceneCollisionManager()
{
    if (Driver) Driver->drop();
}

bool CSceneCollisionManager::viewport(int& x0, int& y0, int& x1, int& y1) const
{
    // Fails when there is no driver or no current render target; the outputs are then left
    // untouched and must not be read.
    const video::IRenderTarget* target = Driver ? Driver->getCurrentRenderTarget() : nullptr;
    if (!target) return false;
    const core::rect<int>& v = target->getViewport();
    x0 = v.UpperLeftCorner.X;
    y0 = v.UpperLeftCorner.Y;
    x1 = v.LowerRightCorner.X;
    y1 = v.LowerRightCorner.Y;
    return true;
}

core::position2d<int> CSceneCollisionManager::getScreenCoordinatesFrom3DPosition(const vector3d<float>& pos,
                                                                                 ICameraSceneNode* camera)
{
    // A null camera means the scene manager's active camera.
    if (!camera && SceneManager) camera = SceneManager->getActiveCamera();
    int x0, y0, x1, y1;
    // (-1000,-1000) marks a missing manager, driver, camera or viewport. Points behind the camera
    // get (-10000,-10000) instead, so the two cases differ.
    if (!SceneManager || !Driver || !camera || !viewport(x0, y0, x1, y1)) return {-1000, -1000};
    const int halfW = (x1 - x0) / 2, halfH = (y1 - y0) / 2;
    const core::CMatrix4<float>& P = camera->getProjectionMatrix();
    const core::CMatrix4<float>& V = camera->getViewMatrix();
    // Skips the multiply when one matrix is known to be the identity. Output component i reads
    // T[i], T[i+4], T[i+8] and T[i+12], so w comes from elements 3, 7, 11 and 15.
    const core::CMatrix4<float> T = V.getDefinitelyIdentityMatrix() ? P : P.getDefinitelyIdentityMatrix() ? V : P * V;
    const float w = pos.X * T[3] + pos.Y * T[7] + pos.Z * T[11] + T[15];
    if (w < 0) return {-10000, -10000};
    // A w of zero divides by 1 instead, leaving the value unscaled.
    const float k = w == 0 ? 1.f : 1.f / w;
    // Normalised x in [-1,1] maps to [0, 2*halfW], rounded half up: with halfW 400 and x 0.5 the
    // result is 400 + floor(200.5) = 600. The y axis is flipped, so +1 lands at 0. Results are
    // relative to the viewport's size and are not offset by its upper-left corner.
    const float x =
        float(halfW) + std::floor(0.5f + k * (float(halfW) * (pos.X * T[0] + pos.Y * T[4] + pos.Z * T[8] + T[12])));
    const float y =
        float(halfH) - std::floor(0.5f + float(halfH) * (k * (pos.X * T[1] + pos.Y * T[5] + pos.Z * T[9] + T[13])));
    return {int(x), int(y)};
}

core::line3d<float> CSceneCollisionManager::getRayFromScreenCoordinates(const core::position2d<int>& pos,
                                                                        ICameraSceneNode* camera)
{
    if (!camera && SceneManager) camera = SceneManager->getActiveCamera();
    int x0, y0, x1, y1;
    // A zero-width or zero-height viewport would divide by zero below, so it returns a default
    // line, as do a missing manager, camera or viewport.
    if (!SceneManager || !camera || !viewport(x0, y0, x1, y1) || x1 == x0 || y1 == y0) return {};
    const SViewFrustum& f = *camera->getViewFrustum();
    // Three corners of one frustum face, each where plane 0 meets two side planes chosen by index;
    // across and down are that face's edges from lu.
    const vector3d<float> lu = corner(f.planes[0], f.planes[5], f.planes[2]);
    const vector3d<float> ru = corner(f.planes[0], f.planes[5], f.planes[3]);
    const vector3d<float> ld = corner(f.planes[0], f.planes[4], f.planes[2]);
    // Pixel fractions of the viewport size, taken without subtracting its origin. Pixel (200,150)
    // in an 800x600 viewport gives 0.25 and 0.25, so the end lies a quarter along each edge.
    const float dx = float(pos.X) / float(x1 - x0), dy = float(pos.Y) / float(y1 - y0);
    const vector3d<float> across = ru - lu, down = ld - lu;
    core::line3d<float> ray(f.cameraPosition, lu + across * dx + down * dy);
    // An orthogonal camera starts the ray at the camera position shifted by the same fractions
    // minus 0.5, while the end stays on the face.
    if (camera->isOrthogonal()) ray.start = f.cameraPosition + across * (dx - 0.5f) + down * (dy - 0.5f);
    return ray;
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromScreenCoordinatesBB(const core::position2d<int>& pos, int idMask,
                                                                        bool skipDebugObjects)
{
    const core::line3d<float> ray = getRayFromScreenCoordinates(pos);
    // A ray whose ends coincide yields no node.
    if (ray.start == ray.end) return nullptr;
    return getSceneNodeFromRayBB(ray, idMask, skipDebugObjects, nullptr);
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromCameraBB(ICameraSceneNode* camera, int idMask,
                                                             bool skipDebugObjects)
{
    if (!camera) return nullptr;
    const vector3d<float> start = camera->getAbsoluteTransformation().getTranslation();
    // When the target equals the camera position the direction is zero, so end equals start and
    // the box test sees a zero-length segment.
    const vector3d<float> end = start + unitOrSelf(camera->getTarget() - start) * camera->getFarValue();
    return getSceneNodeFromRayBB({start, end}, idMask, skipDebugObjects, nullptr);
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromRayBB(const core::line3d<float>& ray, int idMask,
                                                          bool skipDebugObjects, ISceneNode* root)
{
    float best = FLT_MAX;
    ISceneNode* bestNode = nullptr;
    // Without a root, the whole tree under the manager's root is searched. best starts at FLT_MAX,
    // so any finite first hit is taken.
    if (!root && SceneManager) root = SceneManager->getRootSceneNode();
    if (root) getPickedNodeBB(root, ray, idMask, skipDebugObjects, best, bestNode);
    return bestNode;
}

void CSceneCollisionManager::getPickedNodeBB(ISceneNode* root, const core::line3d<float>& ray, int idMask,
                                             bool skipDebugObjects, float& bestDistance, ISceneNode*& bestNode)
{
    // Depth first, parent before children. An invisible node is skipped together with its subtree,
    // while a node rejected by the debug flag or id mask is not tested but its children still are.
    for (ISceneNode* child : root->getChildren()) {
        if (!child->isVisible()) continue;
        // idMask 0 accepts every id. Otherwise the node's id must share at least one bit with the
        // mask: mask 6 accepts id 2 but not id 1.
        const bool candidate =
            !(skipDebugObjects && child->isDebugObject()) && !(idMask != 0 && !(child->getID() & idMask));
        if (candidate) {
            core::CMatrix4<float> inverse(core::EM4CONST_NOTHING);
            if (!inverseOf(child->getAbsoluteTransformation(), inverse)) continue;  // with its subtree
            // The segment is moved into the node's local space so it can be tested against the
            // local box from getBoundingBox.
            vector3d<float> s = ray.start, e = ray.end;
            inverse.transformVect(s);
            inverse.transformVect(e);
            const core::aabbox3d<float>& box = child->getBoundingBox();
            const float smin[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
            const float smax[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
            const float sv[3] = {s.X, s.Y, s.Z}, ev[3] = {e.X, e.Y, e.Z};
            float t0 = 0, t1 = 1;
            bool hit = true;
            // Slab test: each axis narrows the parameter range [t0,t1] to where the segment lies
            // between that axis's faces, and an empty range is a miss. For x going from -2 to 2
            // against a box from -1 to 1, the range becomes 0.25 to 0.75.
            for (int axis = 0; axis < 3 && hit; ++axis) {
                const float a0 = sv[axis], a1 = ev[axis], mn = smin[axis], mx = smax[axis];
                float a, b;
                if (a0 < a1) {
                    if (a0 > mx || a1 < mn) {
                        hit = false;
                        break;
                    }
                    a = a0 < mn ? (mn - a0) / (a1 - a0) : 0.f;
                    b = a1 > mx ? (mx - a0) / (a1 - a0) : 1.f;
                } else {
                    if (a1 > mx || a0 < mn) {
                        hit = false;
                        break;
                    }
                    a = a0 > mx ? (mx - a0) / (a1 - a0) : 0.f;
                    b = a1 < mn ? (mn - a0) / (a1 - a0) : 1.f;
                }
                // The first axis starts the range, clamped to the segment's own 0..1.
                if (axis == 0) {
                    t0 = std::max(a, 0.f);
                    t1 = std::min(b, 1.f);
                } else {
                    t0 = std::max(t0, a);
                    t1 = std::min(t1, b);
                }
                if (t0 > t1) hit = false;
            }
            if (hit) {
                // The squared distance is measured in local space from the segment start to the
                // farthest box corner, not to the entry point, so a scaled node is measured in its
                // own units.
                float farthest = 0;
                for (int c = 0; c < 8; ++c) {
                    const vector3d<float> p(c & 1 ? box.MaxEdge.X : box.MinEdge.X,
                                            c & 2 ? box.MaxEdge.Y : box.MinEdge.Y,
                                            c & 4 ? box.MaxEdge.Z : box.MinEdge.Z);
                    farthest = std::max(farthest, s.getDistanceFromSQ(p));
                }
                // Only a strictly smaller value wins, so on a tie the node reached first stays.
                if (bestDistance > farthest) {
                    bestDistance = farthest;
                    bestNode = child;
                }
            }
        }
        getPickedNodeBB(child, ray, idMask, skipDebugObjects, bestDistance, bestNode);
    }
}

int CSceneCollisionManager::fetchTriangles(ITriangleSelector* selector, const core::aabbox3d<float>& box,
                                           const core::CMatrix4<float>* transform)
{
    // Negative counts are treated as zero, and the buffer only grows. Each call overwrites it, so
    // triangles from one fetch must be used before the next.
    const int count = std::max(0, selector->getTriangleCount());
    if (Triangles.size() < size_t(count)) Triangles.resize(size_t(count));
    int written = 0;
    selector->getTriangles(Triangles.data(), count, written, box, transform);
    return std::clamp(written, 0, count);  // a selector cannot make us read past what it was given
}

bool CSceneCollisionManager::getCollisionPoint(const core::line3d<float>& ray, ITriangleSelector* selector,
                                               vector3d<float>& outPoint, core::triangle3d<float>& outTriangle)
{
    // With no selector, or no triangle hit, false is returned and both outputs keep their old
    // values.
    if (!selector) return false;
    // The box spanning the segment limits the selector's query, and below it rejects triangles
    // lying wholly beyond one of its faces.
    core::aabbox3d<float> box(ray.start);
    box.addInternalPoint(ray.end);
    const int n = fetchTriangles(selector, box, nullptr);
    const vector3d<float> dir = unitOrSelf(ray.end - ray.start);
    const float L = (ray.end - ray.start).getLengthSQ();
    float nearest = FLT_MAX;
    bool found = false;
    const float lo[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z},
                hi[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
    for (int i = 0; i < n; ++i) {
        const core::triangle3d<float>& t = Triangles[size_t(i)];
        bool outside = false;
        for (int a = 0; a < 3 && !outside; ++a) {
            const float p0 = (&t.pointA.X)[a], p1 = (&t.pointB.X)[a], p2 = (&t.pointC.X)[a];
            outside = (p0 < lo[a] && p1 < lo[a] && p2 < lo[a]) || (p0 > hi[a] && p1 > hi[a] && p2 > hi[a]);
        }
        if (outside) continue;
        // Triangles whose three corners are all at least as far (squared) from the start as the
        // best hit so far are skipped.
        if (t.pointA.getDistanceFromSQ(ray.start) >= nearest && t.pointB.getDistanceFromSQ(ray.start) >= nearest &&
            t.pointC.getDistanceFromSQ(ray.start) >= nearest)
            continue;
        const core::plane3d<float> plane = trianglePlane(t);
        const float nd = plane.Normal.dotProduct(dir);
        // A segment nearly parallel to the plane would divide by almost zero, so such triangles
        // are skipped.
        if (std::fabs(nd) <= 1e-6f) continue;
        // The distance along the unit direction is (n·A - n·start)/(n·dir). With plane z=0, start
        // (0,0,5), direction (0,0,-1) and normal (0,0,-1), this gives (0+5)/1 = 5 and the point
        // (0,0,0).
        const vector3d<float> p =
            ray.start + dir * (-(plane.Normal.dotProduct(ray.start) - plane.Normal.dotProduct(t.pointA)) / nd);
        // The point is inside when, for each corner, it lies on that corner's side of the opposite
        // edge.
        if (!(t.isOnSameSide(p, t.pointA, t.pointB, t.pointC) && t.isOnSameSide(p, t.pointB, t.pointA, t.pointC) &&
              t.isOnSameSide(p, t.pointC, t.pointA, t.pointB)))
            continue;
        const float q = p.getDistanceFromSQ(ray.start);
        // Both squared distances must be below the squared length L, which keeps the point between
        // the ends. For length 10, a point 3 past the start gives 9 and 49, both under 100, while
        // a point 3 behind it gives 169 to the end.
        if (q < L && p.getDistanceFromSQ(ray.end) < L && q < nearest) {
            nearest = q;
            outPoint = p;
            outTriangle = t;
            found = true;
        }
    }
    return found;
}

vector3d<float> CSceneCollisionManager::getCollisionResultPosition(
    ITriangleSelector* selector, const vector3d<float>& position, const vector3d<float>& radius,
    const vector3d<float>& velocity, core::triangle3d<float>& outTriangle, bool& falling, float slidingDistance,
    const vector3d<float>& gravity)
{
    return collideEllipsoidWithWorld(selector, position, radius, velocity, slidingDistance, gravity, outTriangle,
                                     falling);
}

vector3d<float> CSceneCollisionManager::collideEllipsoidWithWorld(ITriangleSelector* selector,
                                                                  const vector3d<float>& position,
                                                                  const vector3d<float>& radius,
                                                                  const vector3d<float>& velocity,
                                                                  float slidingDistance, const vector3d<float>& gravity,
                                                                  core::triangle3d<float>& outTriangle, bool& falling)
{
    // A null selector or any zero radius returns the position unchanged and leaves outTriangle and
    // falling untouched; the zero check also keeps divided from dividing by zero.
    if (!selector || radius.X == 0 || radius.Y == 0 || radius.Z == 0) return position;
    SCollisionData data;
    data.Radius = radius;
    data.WorldPosition = position;
    data.WorldVelocity = velocity;
    data.HitDistance = FLT_MAX;
    data.Selector = selector;
    data.CloseDistance = slidingDistance;
    // The first pass runs in radius-scaled space: radius (2,4,2) turns position (10,8,0) into
    // (5,2,0), where the body is a unit sphere.
    vector3d<float> result = collideWithWorld(0, data, divided(position, radius), divided(velocity, radius));
    falling = false;
    // The gravity pass starts from the first result and resets HitCount, so falling is true only
    // when that pass touches nothing. Without gravity, falling stays false.
    if (gravity != vector3d<float>(0, 0, 0)) {
        data.WorldPosition = scaled(result, radius);
        data.WorldVelocity = gravity;
        data.HitCount = 0;
        result = collideWithWorld(0, data, result, divided(gravity, radius));
        falling = data.HitCount == 0;
    }
    // HitCount here counts the gravity pass when there is one, else the first pass. The stored
    // triangle is the last accepted hit, scaled back to world units.
    if (data.HitCount != 0) {
        outTriangle = data.HitTriangle;
        outTriangle.pointA = scaled(outTriangle.pointA, radius);
        outTriangle.pointB = scaled(outTriangle.pointB, radius);
        outTriangle.pointC = scaled(outTriangle.pointC, radius);
    }
    return scaled(result, radius);
}

vector3d<float> CSceneCollisionManager::collideWithWorld(int depth, SCollisionData& data, vector3d<float> start,
                                                         vector3d<float> velocity)
{
    // Recursion ends after depth 5, so there are at most six sweeps, and the start is returned
    // unmoved.
    if (depth > 5) return start;
    data.Velocity = velocity;
    data.Direction = unitOrSelf(velocity);
    data.Start = start;
    data.Hit = false;
    data.HitDistance = FLT_MAX;

    // The selector's query box spans the world position and move set by the caller, which this
    // recursion does not update, padded by the radius. The matrix passed with it divides each axis
    // by the radius, so triangles come back in sphere space.
    core::aabbox3d<float> box(data.WorldPosition);
    box.addInternalPoint(data.WorldPosition + data.WorldVelocity);
    box.MinEdge -= data.Radius;
    box.MaxEdge += data.Radius;
    core::CMatrix4<float> scale(core::EM4CONST_NOTHING);
    scale[0] = 1.f / data.Radius.X;
    scale[5] = 1.f / data.Radius.Y;
    scale[10] = 1.f / data.Radius.Z;
    scale[15] = 1.f;
    const int n = fetchTriangles(data.Selector, box, &scale);
    for (int i = 0; i < n; ++i) testTriangleIntersection(&data, Triangles[size_t(i)]);
    // No contact, so the full move is taken.
    if (!data.Hit) return start + velocity;

    const float c = data.CloseDistance;
    const vector3d<float> dest = start + velocity;
    vector3d<float> newStart = start;
    // A contact farther than the close distance c lets the sphere advance to c short of it, and
    // the hit point is pulled back along the move by c. A nearer contact leaves the sphere at
    // start.
    if (data.HitDistance >= c) {
        const vector3d<float> u = unitOrSelf(velocity) * (data.HitDistance - c);
        newStart = data.Start + u;
        data.HitPoint -= unitOrSelf(u) * c;
    }
    // m is the normal of the sliding plane through the hit point. The destination is projected
    // onto that plane, and the remaining move runs from the hit point to it.
    const vector3d<float> m = unitOrSelf(newStart - data.HitPoint);
    const vector3d<float> newDest = dest - m * (m.dotProduct(dest) - m.dotProduct(data.HitPoint));
    const vector3d<float> newVelocity = newDest - data.HitPoint;
    // A remaining slide shorter than c ends the movement at the new start.
    if (double(newVelocity.getLength()) < double(c)) return newStart;
    return collideWithWorld(depth + 1, data, newStart, newVelocity);
}

// Returns the smaller root of a*x^2 + b*x + c strictly between 0 and limit, else the larger one if
// that is in range. With a=1, b=-3, c=2 the roots are 1 and 2, so limit 1.5 gives 1 and limit 1
// gives neither.
bool CSceneCollisionManager::getLowestRoot(float a, float b, float c, float limit, float* root)
{
    const float d = b * b - 4.f * a * c;
    if (d < 0) return false;
    const float sq = std::sqrt(d);
    float r1 = (-b - sq) / (2 * a), r2 = (sq - b) / (2 * a);
    if (r1 > r2) std::swap(r1, r2);
    if (r1 > 0 && r1 < limit) {
        *root = r1;
        return true;
    }
    if (r2 > 0 && r2 < limit) {
        *root = r2;
        return true;
    }
    return false;
}

bool CSceneCollisionManager::testTriangleIntersection(SCollisionData* data, const core::triangle3d<float>& triangle)
{
    const core::plane3d<float> plane = trianglePlane(triangle);
    const vector3d<float>& n = plane.Normal;
    // Triangles whose normal points along the move are ignored, so only faces the sphere moves
    // toward can stop it.
    if (n.dotProduct(data->Direction) > 0) return false;
    // s is the start's signed distance to the plane and v its change over the whole move; these
    // are true distances because the normal has unit length for non-degenerate triangles.
    const float s = n.dotProduct(data->Start) + plane.D;
    const float v = n.dotProduct(data->Velocity);
    bool embedded = false;
    float t0, t1;
    // When moving parallel to the plane, contact is possible only if the sphere already cuts it,
    // and then over the whole move.
    if (std::fabs(v) <= 1e-6f) {
        if (std::fabs(s) >= 1) return false;
        embedded = true;
        t0 = 0;
        t1 = 1;
    } else {
        // These are the times when the centre is at distance -1 and +1 from the plane. For s 3 and
        // v -4 they come out as 1 and 0.5, then are swapped to 0.5 and 1.
        t0 = (-1 - s) / v;
        t1 = (1 - s) / v;
        if (t0 > t1) std::swap(t0, t1);
        // There is no touch within the move when the interval lies wholly outside 0..1; t0 is then
        // clamped into it.
        if (t0 > 1 || t1 < 0) return false;
        t0 = std::clamp(t0, 0.f, 1.f);
    }
    bool hit = false;
    float t = 1;
    vector3d<float> point;
    if (!embedded) {
        // The sphere's surface point facing the plane (start minus the normal) is moved to the
        // first touch time. It is kept only when it falls inside the triangle: x and y
        // non-negative and x+y below a*c - b*b.
        const vector3d<float> p = data->Start - n + data->Velocity * t0;
        const vector3d<float> f = triangle.pointB - triangle.pointA, g = triangle.pointC - triangle.pointA,
                              h = p - triangle.pointA;
        const float a = f.dotProduct(f), b = f.dotProduct(g), c = g.dotProduct(g);
        const float x = h.dotProduct(f) * c - h.dotProduct(g) * b;
        const float y = h.dotProduct(g) * a - h.dotProduct(f) * b;
        const float z = x + y - (a * c - b * b);
        if (std::signbit(z) && !std::signbit(x) && !std::signbit(y)) {
            hit = true;
            t = t0;
            point = p;
        }
    }
    // Otherwise the corners are tried, then the edges. t starts at 1 and each accepted root
    // becomes the new limit, so later tests accept only earlier contacts.
    if (!hit) {
        const vector3d<float>& V = data->Velocity;
        const vector3d<float>& S = data->Start;
        const float a = V.dotProduct(V);
        float root;
        // Each corner solves |S + t*V - P|^2 = 1, and the loop stops at the first corner with a
        // root below t.
        for (const vector3d<float>* P : {&triangle.pointA, &triangle.pointB, &triangle.pointC}) {
            if (hit) break;
            const float b = 2.f * V.dotProduct(S - *P);
            const float c = (*P - S).getLengthSQ() - 1.f;
            if (getLowestRoot(a, b, c, t, &root)) {
                t = root;
                point = *P;
                hit = true;
            }
        }
        const vector3d<float>* edges[3][2] = {{&triangle.pointA, &triangle.pointB},
                                              {&triangle.pointB, &triangle.pointC},
                                              {&triangle.pointC, &triangle.pointA}};
        // Each edge solves for when the centre is 1 from the edge's infinite line. f then places
        // the closest point along the edge, 0 at its first end and 1 at its second, and roots
        // outside the segment are dropped.
        for (const auto& edge : edges) {
            const vector3d<float> E = *edge[1] - *edge[0];
            const vector3d<float> Q = *edge[0] - S;
            const float ee = E.dotProduct(E), ev = E.dotProduct(V), eq = E.dotProduct(Q);
            const float qa = -ee * V.dotProduct(V) + ev * ev;
            const float qb = ee * 2.f * V.dotProduct(Q) - 2.f * ev * eq;
            const float qc = ee * (1.f - Q.dotProduct(Q)) + eq * eq;
            if (getLowestRoot(qa, qb, qc, t, &root)) {
                const float f = (ev * root - eq) / ee;
                if (f >= 0 && f <= 1) {
                    t = root;
                    point = *edge[0] + E * f;
                    hit = true;
                }
            }
        }
    }
    if (!hit) return false;
    // The contact distance is t times the move's length, both in sphere space.
    const float distance = float(double(t) * double(data->Velocity.getLength()));
    // A later triangle replaces an earlier hit in this sweep only when strictly nearer.
    if (data->Hit && !(distance < data->HitDistance)) return false;
    data->HitDistance = distance;
    data->HitPoint = point;
    data->Hit = true;
    data->HitTriangle = triangle;
    // Counts every accepted replacement, not distinct contacts.
    ++data->HitCount;
    return true;
}

}  // namespace pravik::scene
