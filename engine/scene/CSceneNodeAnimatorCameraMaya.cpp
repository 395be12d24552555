/*
 * Orbits a camera round a target from mouse drags: the left button turns it, the right pans the
 * target, and the middle or left and right together change the distance. onEvent keeps button
 * states and the cursor position. animateNode measures each drag from where it began and shows it
 * live, committing it to RotX, RotY, CurrentZoom or OldTarget on the first frame after release.
 * The position is rebuilt each frame from target, distance and two angles, and
 * updateAnimationState reads those back from Pos and Target.
 */
#include "engine/scene/CSceneNodeAnimatorCameraMaya.h"

#include "engine/SEvent.h"
#include "engine/gui/ICursorControl.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/SViewFrustum.h"

#include <cmath>

namespace pravik::scene {

namespace {

constexpr double kToRadians = 0.017453292519943295;

core::vector3d<float> normalized(core::vector3d<float> v)
{
    if (v.getLengthSQ() != 0) v.normalize();
    return v;
}

// Turns p about c by degrees in the XY or the XZ plane.
core::vector3d<float> turnXY(const core::vector3d<float>& p, const core::vector3d<float>& c, double degrees)
{
    // Plain rotation about c: (1,0,0) turned 90 degrees about the origin lands on (0,1,0); in
    // turnXZ it lands on (0,0,1).
    const float cs = float(std::cos(degrees * kToRadians)), sn = float(std::sin(degrees * kToRadians));
    return {(p.X - c.X) * cs - (p.Y - c.Y) * sn + c.X, (p.X - c.X) * sn + (p.Y - c.Y) * cs + c.Y, p.Z};
}
core::vector3d<float> turnXZ(const core::vector3d<float>& p, const core::vector3d<float>& c, double degrees)
{
    const float cs = float(std::cos(degrees * kToRadians)), sn = float(std::sin(degrees * kToRadians));
    return {(p.X - c.X) * cs - (p.Z - c.Z) * sn + c.X, p.Y, (p.X - c.X) * sn + (p.Z - c.Z) * cs + c.Z};
}

}  // namespace

// The cursor position is read now so the first drag starts from a real value; without a cursor
// control MousePos never changes.
CSceneNodeAnimatorCameraMaya::CSceneNodeAnimatorCameraMaya(gui::ICursorControl* cursor, float rotateSpeed,
                                                           float zoomSpeed, float translationSpeed)
    : CursorControl(cursor), ZoomSpeed(zoomSpeed), RotateSpeed(rotateSpeed), TranslateSpeed(translationSpeed)
{
    if (CursorControl) {
        CursorControl->grab();
        MousePos = CursorControl->getRelativePosition();
    }
}

CSceneNodeAnimatorCameraMaya::~CSceneNodeAnimatorCameraMaya()
{
    if (CursorControl) CursorControl->drop();
}

// MouseKeys holds left, middle and right at 0, 1 and 2. Wheel events and the code tested by value
// below return false; the rest are consumed.
bool CSceneNodeAnimatorCameraMaya::onEvent(const SEvent& event)
{
    if (event.EventType != EET_MOUSE_INPUT_EVENT) return false;
    switch (event.MouseInput.Event) {
    case EMIE_LMOUSE_PRESSED_DOWN: MouseKeys[0] = true; break;
    case EMIE_RMOUSE_PRESSED_DOWN: MouseKeys[2] = true; break;
    case EMIE_MMOUSE_PRESSED_DOWN: MouseKeys[1] = true; break;
    case EMIE_LMOUSE_LEFT_UP: MouseKeys[0] = false; break;
    case EMIE_RMOUSE_LEFT_UP: MouseKeys[2] = false; break;
    case EMIE_MMOUSE_LEFT_UP: MouseKeys[1] = false; break;
    case EMIE_MOUSE_MOVED:
        if (CursorControl) MousePos = CursorControl->getRelativePosition();
        break;
    case EMIE_MOUSE_WHEEL: return false;
    default:
        if (int(event.MouseInput.Event) == 8) return false;
        break;
    }
    return true;
}

void CSceneNodeAnimatorCameraMaya::animateNode(ISceneNode* node, unsigned)
{
    if (!node || node->getType() != ESNT_CAMERA) return;
    auto* camera = static_cast<ICameraSceneNode*>(node);
    // The first time a camera is seen, OldTarget moves to its target, so panning starts from where
    // it looks.
    if (camera != OldCamera) {
        OldTarget = camera->getTarget();
        OldCamera = camera;
    }
    Target = camera->getTarget();
    // These start at the committed values and only change below while a drag is under way.
    float h = RotX, v = RotY, z = CurrentZoom;

    const bool zoomHeld = (isMouseKeyDown(0) && isMouseKeyDown(2)) || isMouseKeyDown(1);
    if (zoomHeld) {
        if (!Zooming) {
            ZoomStart = MousePos;
            Zooming = true;
        } else {
            // Dragging left widens the distance: start X 0.5, now 0.4 and speed 20 give 2 more
            // units. The preview never drops below 0.1.
            z = CurrentZoom + (ZoomStart.X - MousePos.X) * ZoomSpeed;
            if (z < 0.1f) z = 0.1f;
        }
    } else if (Zooming) {
        // On release a negative result is discarded and the distance stays as it was.
        const float committed = CurrentZoom + (ZoomStart.X - MousePos.X) * ZoomSpeed;
        if (!(committed < 0)) CurrentZoom = committed;
        z = CurrentZoom;
        Zooming = false;
    }

    const core::vector3d<float> up = camera->getUpVector();
    // tx is sideways from last frame's position; ty is the view crossed with the far plane's
    // bottom edge, flipped when up points down. Without a frustum ty is zero, so vertical panning
    // does nothing.
    const core::vector3d<float> tx = normalized(up.crossProduct(Pos - Target));
    const SViewFrustum* frustum = camera->getViewFrustum();
    const core::vector3d<float> a = frustum ? frustum->getFarLeftDown() : core::vector3d<float>();
    const core::vector3d<float> b = frustum ? frustum->getFarRightDown() : core::vector3d<float>();
    const core::vector3d<float> w = up.Y > 0 ? Pos - Target : Target - Pos;
    const core::vector3d<float> ty = normalized(w.crossProduct(a - b));

    core::vector3d<float> translated = OldTarget;
    auto dragged = [&] {
        return OldTarget +
               (tx * (TranslateStart.X - MousePos.X) + ty * (TranslateStart.Y - MousePos.Y)) * TranslateSpeed;
    };
    // Not while zooming, since the right button is also half of the zoom chord.
    if (isMouseKeyDown(2) && !Zooming) {
        if (!Translating) {
            TranslateStart = MousePos;
            Translating = true;
        } else {
            translated = dragged();
        }
    } else if (Translating) {
        translated = dragged();
        OldTarget = translated;
        Translating = false;
    }

    // Start X 0.5, now 0.3 and speed 100 give h 20 degrees past RotX.
    if (isMouseKeyDown(0) && !Zooming) {
        if (!Rotating) {
            RotateStart = MousePos;
            Rotating = true;
        } else {
            h = RotX + (RotateStart.X - MousePos.X) * RotateSpeed;
            v = RotY + (RotateStart.Y - MousePos.Y) * RotateSpeed;
        }
    } else if (Rotating) {
        RotX += (RotateStart.X - MousePos.X) * RotateSpeed;
        RotY += (RotateStart.Y - MousePos.Y) * RotateSpeed;
        h = RotX;
        v = RotY;
        Rotating = false;
    }

    Target = translated;
    // z units along +X from the target, tilted by v in XY, then swung by h in XZ: z 10, v 0, h 90
    // gives target plus (0,0,10).
    Pos = Target + core::vector3d<float>(z, 0, 0);
    Pos = turnXY(Pos, Target, v);
    Pos = turnXZ(Pos, Target, h);
    core::vector3d<float> upVector = turnXY({0, 1, 0}, {0, 0, 0}, -double(v));
    upVector = turnXZ(upVector, {0, 0, 0}, double(h) + 180.0);
    camera->setPosition(Pos);
    camera->setTarget(Target);
    camera->setUpVector(upVector);
}

// Degrees of (x, y), with the axes handled before dividing: y 0 gives 0 or 180, x 0 gives 90 for
// negative y and 270 otherwise, and (1,1) gives 45 + 270 = 315.
double CSceneNodeAnimatorCameraMaya::angleOfPair(float x, float y)
{
    if (y == 0) return x < 0 ? 180 : 0;
    if (x == 0) return y < 0 ? 90 : 270;
    const float s = y / std::sqrt(x * x + y * y);
    const double a = std::atan(std::sqrt(1 - double(s) * s) / s) / kToRadians;
    if (x > 0 && y > 0) return a + 270;
    if (x > 0 && y < 0) return a + 90;
    if (x < 0 && y < 0) return 90 - a;
    return 270 - a;
}

// RotX is the offset's XZ angle; X is turned by it before RotY is taken from X and Y, and
// CurrentZoom is the offset's length.
void CSceneNodeAnimatorCameraMaya::updateAnimationState()
{
    core::vector3d<float> d = Pos - Target;
    RotX = float(angleOfPair(d.X, d.Z));
    d.X = float(d.X * std::cos(RotX * kToRadians) - d.Z * std::sin(RotX * kToRadians));
    RotY = float(-angleOfPair(d.X, d.Y));
    CurrentZoom = float(std::sqrt(double((Pos - Target).getLengthSQ())));
}

ISceneNodeAnimator* CSceneNodeAnimatorCameraMaya::createClone() const
{
    // Only the cursor control and speeds carry over; angles, distance and drag state are not
    // copied.
    return new CSceneNodeAnimatorCameraMaya(CursorControl, RotateSpeed, ZoomSpeed, TranslateSpeed);
}

}  // namespace pravik::scene
