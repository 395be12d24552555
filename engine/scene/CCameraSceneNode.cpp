/*
 * Camera node that keeps its projection, view, view-projection and inverse-view matrices, plus the
 * frustum planes and box, in ViewArea. Each projection setter stores its value and rebuilds the
 * projection at once: perspective from Fovy, Aspect, ZNear, ZFar and FarToInfinity, or
 * orthographic from MAG. recalculateMatrices runs on every registration, rebuilding the view from
 * position, Target and UpVector and then the frustum. Only the active camera registers for the
 * camera pass, where render hands projection and view to the driver. Aspect follows the driver's
 * render target whenever the scene manager changes or attributes are read.
 */
#include "engine/scene/CCameraSceneNode.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/SceneMath.h"
#include "engine/video/IRenderTarget.h"
#include "engine/video/IVideoDriver.h"

#include <cmath>

namespace pravik::scene {

namespace {

core::vector3d<float> normalizedUnlessZero(core::vector3d<float> v)
{
    if (v.getLengthSQ() != 0.f) v.normalize();
    return v;
}

void perspective(float* M, float fovy, float aspect, float zNear, float zFar, bool farToInfinity)
{
    // h is the cotangent of half the vertical field of view; for example, fovy pi/2 gives h 1, and
    // aspect 4/3 gives M[0] 0.75.
    const double h = 1.0 / std::tan(double(fovy) / 2.0);
    for (int i = 0; i < 16; ++i) M[i] = 0.f;
    M[0] = float(h / aspect);
    M[5] = float(h);
    // View depth goes to w, so the divide by w gives perspective.
    M[11] = 1.f;
    if (farToInfinity) {
        M[10] = 1.f;
        // Depth becomes 1 - zNear/z: 0 at the near plane, approaching 1 at infinity.
        M[14] = -zNear;
    } else {
        // Depth maps near to 0 and far to 1; for example, near 1 and far 100 give M[10] about
        // 1.0101 and M[14] about -1.0101.
        M[10] = zFar / (zFar - zNear);
        M[14] = -zNear * zFar / (zFar - zNear);
    }
}

}  // namespace

CCameraSceneNode::CCameraSceneNode(int id, const core::vector3d<float>& position, const core::vector3d<float>& lookAt,
                                   bool farToInfinity)
    : ICameraSceneNode(id, position), Target(lookAt), FarToInfinity(farToInfinity)
{
    // Built from the members' initial values.
    recalculateProjectionMatrix();
    // The camera itself is never culled.
    AutomaticCulling = EAC_OFF;
}

void CCameraSceneNode::setProjectionMatrix(const core::CMatrix4<float>& projection, bool isOrthogonal)
{
    // Stored exactly as given; any later setter replaces it with a rebuilt matrix.
    IsOrthogonal = isOrthogonal;
    ViewArea.Matrices[SViewFrustum::ETS_PROJECTION] = projection;
}

void CCameraSceneNode::setNearValue(float zn)
{
    ZNear = zn;
    recalculateProjectionMatrix();
}
void CCameraSceneNode::setFarValue(float zf)
{
    ZFar = zf;
    recalculateProjectionMatrix();
}
void CCameraSceneNode::setAspectRatio(float aspect)
{
    Aspect = aspect;
    recalculateProjectionMatrix();
}
void CCameraSceneNode::setFOV(float fovy)
{
    Fovy = fovy;
    recalculateProjectionMatrix();
}
void CCameraSceneNode::setFarToInifinity(bool on)
{
    FarToInfinity = on;
    recalculateProjectionMatrix();
}
void CCameraSceneNode::setMAG(float mag)
{
    MAG = mag;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::recalculateProjectionMatrix()
{
    core::CMatrix4<float>& P = ViewArea.Matrices[SViewFrustum::ETS_PROJECTION];
    float* M = P.pointer();
    if (isOrthogonal()) {
        // The view is 2*MAG*Aspect wide and 2*MAG high; for example, MAG 5 and Aspect 2 give 20 by
        // 10.
        const float w = 2 * MAG * Aspect, v = 2 * MAG;
        for (int i = 0; i < 16; ++i) M[i] = 0.f;
        M[0] = 2 / w;
        M[5] = 2 / v;
        // Depth (z - ZNear) / (ZFar - ZNear): 0 at near, 1 at far.
        M[10] = 1 / (ZFar - ZNear);
        M[14] = ZNear / (ZNear - ZFar);
        M[15] = 1;
    } else {
        perspective(M, Fovy, Aspect, ZNear, ZFar, FarToInfinity);
    }
    P.setDefinitelyIdentityMatrix(false);
}

void CCameraSceneNode::recalculateMatrices()
{
    const core::vector3d<float> eye = getAbsolutePosition();
    const core::vector3d<float> f = normalizedUnlessZero(Target - eye);
    core::vector3d<float> u = normalizedUnlessZero(UpVector);
    const float dot = std::fabs(f.dotProduct(u));
    // When up is within 1e-6 of parallel to the view direction, nudging its X keeps the cross
    // product below from vanishing.
    if (dot + 1e-6f >= 1.f && dot - 1e-6f <= 1.f) u.X += 0.5f;

    const core::vector3d<float> z = f;
    // x is z cross u and y is x cross z, giving mutually perpendicular axes with z forward.
    const core::vector3d<float> x = normalizedUnlessZero(z.crossProduct(u));
    const core::vector3d<float> y = x.crossProduct(z);
    core::CMatrix4<float>& V = ViewArea.Matrices[SViewFrustum::ETS_VIEW];
    float* M = V.pointer();
    M[0] = x.X;
    M[1] = y.X;
    M[2] = z.X;
    M[3] = 0;
    M[4] = x.Y;
    M[5] = y.Y;
    M[6] = z.Y;
    M[7] = 0;
    M[8] = x.Z;
    M[9] = y.Z;
    M[10] = z.Z;
    M[11] = 0;
    // The translation moves the eye to the origin; for example, an eye at (0,0,-10) looking along
    // +Z gives z (0,0,1) and M[14] 10.
    M[12] = -x.dotProduct(eye);
    M[13] = -y.dotProduct(eye);
    M[14] = -z.dotProduct(eye);
    M[15] = 1;
    V.setDefinitelyIdentityMatrix(false);

    // Projection times view, in that order.
    ViewArea.Matrices[SViewFrustum::ETS_VIEW_PROJECTION] = ViewArea.Matrices[SViewFrustum::ETS_PROJECTION] * V;
    ViewArea.Matrices[SViewFrustum::ETS_VIEW_PROJECTION].setDefinitelyIdentityMatrix(false);

    core::CMatrix4<float>& inverse = ViewArea.Matrices[SViewFrustum::ETS_VIEW_INVERSE];
    inverse = V;
    // V was just marked non-identity, so the inverse is always attempted; if inverseOf fails, the
    // entry keeps a copy of V.
    if (!inverse.getDefinitelyIdentityMatrix()) {
        core::CMatrix4<float> t(core::EM4CONST_NOTHING);
        if (inverseOf(V, t)) inverse = t;
    }
    recalculateViewArea();
}

void CCameraSceneNode::recalculateViewArea()
{
    ViewArea.cameraPosition = getAbsolutePosition();
    // The planes come from the view-projection stored by the last recalculateMatrices, or from
    // ETS_VIEW and a rebuilt projection when the far plane is infinite.
    core::CMatrix4<float> VP = ViewArea.Matrices[SViewFrustum::ETS_VIEW_PROJECTION];
    if (FarToInfinity && !isOrthogonal()) {
        // The far plane at infinity has no normal: the volume is bounded at a far finite
        // distance instead, so planes and box stay finite.
        core::CMatrix4<float> P(core::EM4CONST_NOTHING);
        perspective(P.pointer(), Fovy, Aspect, ZNear, kInfiniteFarStandIn, false);
        VP = P * ViewArea.Matrices[SViewFrustum::ETS_VIEW];
    }
    // form(j) takes entries j, 4+j, 8+j and 12+j of VP, the coefficients of one clip coordinate:
    // x, y, z or w.
    auto form = [&VP](int j) { return core::plane3d<float>({VP[j], VP[4 + j], VP[8 + j]}, VP[12 + j]); };
    auto sub = [](const core::plane3d<float>& a, const core::plane3d<float>& b) {
        return core::plane3d<float>(a.Normal - b.Normal, a.D - b.D);
    };
    auto add = [](const core::plane3d<float>& a, const core::plane3d<float>& b) {
        return core::plane3d<float>(a.Normal + b.Normal, a.D + b.D);
    };
    const core::plane3d<float> c0 = form(0), c1 = form(1), c2 = form(2), c3 = form(3);
    core::plane3d<float>* p = ViewArea.planes;
    // With depth from 0 to 1, near is z' >= 0 (c2 alone) and far is z' <= w' (c3 - c2); the sides
    // are w' plus or minus x' and y'.
    p[SViewFrustum::VF_FAR_PLANE] = sub(c3, c2);
    p[SViewFrustum::VF_NEAR_PLANE] = c2;
    p[SViewFrustum::VF_LEFT_PLANE] = add(c3, c0);
    p[SViewFrustum::VF_RIGHT_PLANE] = sub(c3, c0);
    p[SViewFrustum::VF_BOTTOM_PLANE] = add(c3, c1);
    p[SViewFrustum::VF_TOP_PLANE] = sub(c3, c1);
    for (int i = 0; i < SViewFrustum::VF_PLANE_COUNT; ++i) {
        // Dividing by the negative length makes each normal unit length and reverses its sign.
        const float k = -1.f / p[i].Normal.getLength();
        p[i].Normal *= k;
        p[i].D *= k;
    }
    // The box spans the camera position and the four far corners.
    ViewArea.boundingBox.reset(ViewArea.cameraPosition);
    ViewArea.boundingBox.addInternalPoint(ViewArea.getFarLeftUp());
    ViewArea.boundingBox.addInternalPoint(ViewArea.getFarRightUp());
    ViewArea.boundingBox.addInternalPoint(ViewArea.getFarLeftDown());
    ViewArea.boundingBox.addInternalPoint(ViewArea.getFarRightDown());
}

bool CCameraSceneNode::onRegisterSceneNode()
{
    // The matrices are rebuilt even when this camera is not the active one.
    recalculateMatrices();
    if (SceneManager && SceneManager->getActiveCamera() == this)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_CAMERA, nullptr, 0x7FFFFFFF);
    return true;
}

void CCameraSceneNode::render(void*)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver) return;
    driver->setTransform(video::ETS_PROJECTION, ViewArea.Matrices[SViewFrustum::ETS_PROJECTION]);
    driver->setTransform(video::ETS_VIEW, ViewArea.Matrices[SViewFrustum::ETS_VIEW]);
}

bool CCameraSceneNode::onEvent(const SEvent& event)
{
    if (!InputReceiverEnabled) return false;
    for (ISceneNodeAnimator* a : Animators)
        if (a->isEventReceiverEnabled() && a->onEvent(event)) return true;
    return false;
}

float CCameraSceneNode::aspectFromManager() const
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (driver && driver->getCurrentRenderTarget()) {
        const auto& size = driver->getCurrentRenderTarget()->getSize();
        // For example, a 1920 by 1080 target gives about 1.778.
        if (size.Height != 0) return float(size.Width) / float(size.Height);
    }
    // 4/3 is used with no driver, no render target or a zero height.
    return 4.f / 3.f;
}

void CCameraSceneNode::onChangedSceneManager()
{
    Aspect = aspectFromManager();
    recalculateProjectionMatrix();
    recalculateViewArea();
}

void CCameraSceneNode::remove()
{
    // The manager's active camera is cleared before the node leaves the scene.
    if (SceneManager && SceneManager->getActiveCamera() == this) SceneManager->setActiveCamera(nullptr);
    ISceneNode::remove();
}

void CCameraSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out) return;
    ISceneNode::serializeAttributes(out, options);
    out->addVector3d("Target", Target);
    out->addVector3d("UpVector", UpVector);
    out->addFloat("Fovy", Fovy);
    out->addFloat("Aspect", Aspect);
    out->addFloat("ZNear", ZNear);
    out->addFloat("ZFar", ZFar);
}

void CCameraSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in) return;
    ISceneNode::deserializeAttributes(in, options);
    Target = in->getVector3d("Target");
    UpVector = in->getVector3d("UpVector");
    Fovy = in->getFloat("Fovy");
    // Aspect is taken from the render target, not from the stored attribute.
    Aspect = aspectFromManager();
    ZNear = in->getFloat("ZNear");
    ZFar = in->getFloat("ZFar");
    // The projection is rebuilt before the frustum, which reads the last stored view-projection.
    recalculateProjectionMatrix();
    recalculateViewArea();
}

}  // namespace pravik::scene
