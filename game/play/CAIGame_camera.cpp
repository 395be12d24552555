// The level camera: the view's top-left corner in 1/256 px. It follows the protagonist ball inside
// the current camera limit, goes to a target (camera paths, scripted focus), scrolls by keys or
// climbs in looping levels, shakes, and places the engine camera over the view. Limits are
// {left, right, top, bottom}; a limit's trigger rectangle, entered by the view's centre, makes
// it current, and leaving the current limit falls back to the whole level (-1).
#include "framework/CVuvDevice.h"
#include "base/TerminalText.h"
#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIRacket.h"

#include <cstdio>
#include <iterator>

namespace {

// Capacity of the limit table; AddCameraLimit drops limits beyond it.
constexpr int kMaxLimits = int(std::size(CAIGame::s_cameraLimits));
// The follow camera settles once within kStillRange (1 px). A settled camera wakes when the target
// is farther than kWakeRange (100 px), which also caps the follow speed.
constexpr int kStillRange = 256, kWakeRange = 25600;
constexpr int kFreeSpeed = 2560;

// The test is open: a point lying on any edge of r = {left, right, top, bottom} is outside.
bool strictlyInside(const int32_t* r, int x, int y) { return r[0] < x && x < r[1] && r[2] < y && y < r[3]; }

}  // namespace

// The view excludes both side borders and is measured in 1/256 px.
int CAIGame::ViewWidthUnits() { return (Screen_Width() - 2 * Display_Border_Left()) * 256; }
int CAIGame::ViewHeightUnits() { return Level_Display_Height() * 256; }

// In climb and held states the view's top is the ball's ceiling; in every other state it is 0.
int CAIGame::BallCeiling() { return s_cameraState == kCameraClimb || s_cameraState == kCameraHeld ? s_cameraY : 0; }

// ---- Placing

void CAIGame::SetCameraPosition(int x, int y)
{
    // The given point becomes the view's centre: half the screen width (Screen_Width()*128) is
    // subtracted and the left border added back. Example: with a 320 px screen and a 16 px border,
    // x = 100000 gives 100000 + 4096 - 40960 = 63136.
    s_cameraX = x + Display_Border_Left() * 256 - Screen_Width() * 128;
    s_cameraY = y - Level_Display_Height() * 128;
}

void CAIGame::SetCameraTarget(int x, int y)
{
    // Uses the same centre-to-corner conversion as SetCameraPosition, and clears the reached flag
    // so UpdateCameraGoToTarget moves again.
    s_targetPosX = x + Display_Border_Left() * 256 - Screen_Width() * 128;
    s_targetPosY = y - Level_Display_Height() * 128;
    s_cameraReachedTarget = false;
}

void CAIGame::InitCamera()
{
    s_cameraShake = false;
    s_cameraShakeX = s_cameraShakeY = 0;
    s_currentCameraLimitId = s_lastCameraLimitId = -1;
    s_cameraReachedTarget = false;
    s_cameraState = kCameraFollow;
    s_cameraSubState = 0;
    s_lastCameraState = -1;
    // The camera starts centred on the level, with the target and last position equal to it so
    // nothing moves on the first frame.
    SetCameraPosition(LevelWidthUnits() / 2, LevelHeightUnits() / 2);
    s_targetPosX = s_lastCameraX = s_cameraX;
    s_targetPosY = s_lastCameraY = s_cameraY;
}

// ---- Limits

void CAIGame::ClearCameraLimits()
{
    // Only the count is reset; stored rectangles stay until AddCameraLimit overwrites them.
    s_cameraLimitCount = 0;
    s_currentCameraLimitId = s_lastCameraLimitId = -1;
    delete[] s_cameraLimitOrientation;
    s_cameraLimitOrientation = nullptr;
}

void CAIGame::InitCameraLimits() { ClearCameraLimits(); }

void CAIGame::AddCameraLimit(int x, int y, int w, int h, int tx, int ty, int tw, int th)
{
    // Limits beyond capacity are reported on stderr and dropped.
    if (s_cameraLimitCount >= kMaxLimits) {
        std::fprintf(stderr, "quendrax: %s\n",
                     base::tr("level {1}: more than {2} camera limits",
                              {std::to_string(_current_level), std::to_string(kMaxLimits)})
                         .c_str());
        return;
    }
    // A limit smaller than the view grows to it, keeping its bottom and its left.
    if (h < ViewHeightUnits())
        y -= ViewHeightUnits() - h, h = ViewHeightUnits();
    if (w < ViewWidthUnits())
        w = ViewWidthUnits();
    int32_t* limit = s_cameraLimits[s_cameraLimitCount];
    int32_t* trigger = s_cameraTriggers[s_cameraLimitCount];
    limit[0] = x, limit[1] = x + w, limit[2] = y, limit[3] = y + h;
    trigger[0] = tx, trigger[1] = tx + tw, trigger[2] = ty, trigger[3] = ty + th;
    ++s_cameraLimitCount;
}

void CAIGame::SetCurrentCameraLimit(int id, int left, int right, int top, int bottom)
{
    // Traces only when the id changes.
    if (id != s_currentCameraLimitId)
        Trace("camera %d", id);
    s_currentCameraLimitId = id;
    s_currentCamaraLimit[0] = left, s_currentCamaraLimit[1] = right;
    s_currentCamaraLimit[2] = top, s_currentCamaraLimit[3] = bottom;
}

void CAIGame::ComputeOrientationOfCameraLimits()
{
    delete[] s_cameraLimitOrientation;
    // The array gets at least one zero-filled entry even with no limits. Each limit takes the
    // orientation of the protagonist racket found inside it, or bottom when none is found.
    s_cameraLimitOrientation = new int32_t[size_t(std::max(s_cameraLimitCount, 1))]();
    for (int i = 0; i < s_cameraLimitCount; ++i) {
        const int32_t* l = s_cameraLimits[i];
        const CAIRacket* r = CAIRacket::GetProtagonist(l[0], l[2], l[1] - l[0], l[3] - l[2]);
        s_cameraLimitOrientation[i] = r ? r->GetRacketOrientation() : int(CAIRacket::ORIENTATION_BOTTOM);
    }
}

bool CAIGame::CheckAndSetCameraLimit(int tx, int ty)
{
    const int before = s_currentCameraLimitId;
    // Turns the view's top-left corner back into its centre, the inverse of SetCameraPosition.
    // Leaving the current limit falls back to the whole level. Every other trigger holding the
    // centre is then applied in turn, so the last match wins. The current limit's own trigger is
    // skipped, and the return value tells whether the id changed.
    const int cx = tx + Screen_Width() * 128 - Display_Border_Left() * 256;
    const int cy = ty + Level_Display_Height() * 128;
    if (!strictlyInside(s_currentCamaraLimit, cx, cy))
        SetCurrentCameraLimit(-1, 0, LevelWidthUnits(), 0, LevelHeightUnits());
    for (int i = 0; i < s_cameraLimitCount; ++i)
        if (i != s_currentCameraLimitId && strictlyInside(s_cameraTriggers[i], cx, cy)) {
            const int32_t* l = s_cameraLimits[i];
            SetCurrentCameraLimit(i, l[0], l[1], l[2], l[3]);
        }
    return s_currentCameraLimitId != before;
}

int CAIGame::ApplyCameraLimitToTargetPosition()
{
    const int32_t* l = s_currentCamaraLimit;
    int clamped = 0;
    // Bit 1 reports an x clamp and bit 2 a y clamp. The upper bound is applied before the lower
    // one, so for a limit narrower than the view the left or top edge wins. Example: a limit of
    // 0..100000 with a 76800-unit view gives maxX 23200, so a target of 30000 becomes 23200 and
    // sets bit 1.
    const int maxX = l[1] - ViewWidthUnits(), maxY = l[3] - ViewHeightUnits();
    if (s_targetPosX > maxX)
        s_targetPosX = maxX, clamped |= 1;
    if (s_targetPosX < l[0])
        s_targetPosX = l[0], clamped |= 1;
    if (s_targetPosY > maxY)
        s_targetPosY = maxY, clamped |= 2;
    if (s_targetPosY < l[2])
        s_targetPosY = l[2], clamped |= 2;
    return clamped;
}

int CAIGame::GetCameraLimitContainer(int x, int y)
{
    // Returns the first limit whose open rectangle holds the point.
    for (int i = 0; i < s_cameraLimitCount; ++i)
        if (strictlyInside(s_cameraLimits[i], x, y))
            return i;
    return -1;
}

bool CAIGame::RectInCameraLimit(int id, int x, int y, int w, int h)
{
    if (id < 0 || id >= s_cameraLimitCount)
        return true;  // the whole level
    const int32_t* l = s_cameraLimits[id];
    // Touching edges do not count here, unlike IsInCamera.
    return x < l[1] && x + w > l[0] && y < l[3] && y + h > l[2];
}

bool CAIGame::RectInCurrentCameraLimit(int x, int y, int w, int h)
{
    const int32_t* l = s_currentCamaraLimit;
    // When no limit is current (-1) the whole level is the limit, so this is always true.
    return s_currentCameraLimitId == -1 || (x < l[1] && x + w > l[0] && y < l[3] && y + h > l[2]);
}

bool CAIGame::IsInCamera(int x, int y, int w, int h)
{
    // Touching edges count. Sums in 64 bits: a hostile level's far-off structure must not wrap
    // into view.
    return x <= int64_t(s_clipX) + s_clipW && int64_t(x) + w >= s_clipX && y <= int64_t(s_clipY) + s_clipH &&
           int64_t(y) + h >= s_clipY;
}

bool CAIGame::IsCameraStatic()
{
    // The camera counts as static only while following, settled (sub-state 1), and inside a real
    // limit.
    return s_cameraState == kCameraFollow && s_cameraSubState == 1 && s_currentCameraLimitId != -1;
}

// ---- Movement

void CAIGame::UndoShakeMovement()
{
    // The last frame's shake is removed before any movement, so the offsets never pile up and the
    // state logic sees the unshaken position.
    s_cameraX -= s_cameraShakeX;
    s_cameraY -= s_cameraShakeY;
    s_cameraShakeX = s_cameraShakeY = 0;
}

int CAIGame::GetCameraDistanceToTarget()
{
    return Math_FixedPoint_Norm(s_targetPosX - s_cameraX, s_targetPosY - s_cameraY);
}

void CAIGame::CameraMove(int dirX, int dirY, int speed)
{
    // dirX and dirY form a fixed-point unit direction (256 = 1) multiplied by speed; FrameScale
    // then adjusts the step.
    s_cameraX += FrameScale(Math_FixedPoint_Multiply(dirX, speed));
    s_cameraY += FrameScale(Math_FixedPoint_Multiply(dirY, speed));
}

void CAIGame::UpdateCamera()
{
    // The order matters: remove the shake, record the last position (UpdateCameraGoToTarget tests
    // for overshoot against it), run the state, add a new shake, then place the engine camera.
    UndoShakeMovement();
    s_lastCameraX = s_cameraX;
    s_lastCameraY = s_cameraY;
    switch (s_cameraState) {
    case kCameraFollow: UpdateCameraFollowBall(); break;
    case kCameraGoToTarget: UpdateCameraGoToTarget(); break;
    case kCameraFree: UpdateCameraFree(); break;
    case kCameraClimb: UpdateCameraGoingUp(); break;
    default: break;  // held: nothing moves
    }
    if (s_cameraShake) {
        // The new offset is stored so the next frame's UndoShakeMovement can take it away.
        s_cameraShakeX = (Random(3) - 1) * 256;
        s_cameraShakeY = (Random(3) - 1) * 256;
        s_cameraX += s_cameraShakeX;
        s_cameraY += s_cameraShakeY;
    }
    if (CVuvDevice* device = CVuvDevice::GetVuvDevice())
        device->UpdateCurCamera({float((s_cameraX >> 8) + Screen_Width() / 2 - Display_Border_Left()),
                                 float(Display_Border_Top() - ((s_cameraY >> 8) + Screen_Height() / 2)), 0.0f});
}

void CAIGame::UpdateCameraFollowBall()
{
    // The previous limit id is kept before this frame can change it. With no protagonist ball
    // nothing moves.
    s_lastCameraLimitId = s_currentCameraLimitId;
    const CAIBall* ball = s_protagonistBall;
    if (!ball)
        return;
    // The previous target is kept to detect a target that moves while pressed against a limit
    // edge.
    const int lastX = s_targetPosX, lastY = s_targetPosY;
    SetCameraTarget(ball->GetBallPosX(), ball->GetBallPosY());
    CheckAndSetCameraLimit(s_targetPosX, s_targetPosY);
    const int clamped = ApplyCameraLimitToTargetPosition();
    const int e = GetCameraDistanceToTarget();
    int speed = 0;
    // Sub-state 0 moves at e/6, capped at kWakeRange, and settles within kStillRange. Example: e =
    // 60000 gives speed 10000, and e = 300000 gives 25600. Sub-state 1 stays still and wakes when
    // the target is far off, or when it moved along an axis it was clamped on.
    if (s_cameraSubState == 0) {
        if (e <= kStillRange)
            s_cameraSubState = 1;
        else
            speed = std::min(e / 6, kWakeRange);
    } else if (e > kWakeRange || (s_targetPosX != lastX && (clamped & 1)) || (s_targetPosY != lastY && (clamped & 2))) {
        s_cameraSubState = 0;  // moves again from the next frame
    }
    s_linearSpeed = speed;
    // Dividing each component by e makes the direction a unit vector.
    if (speed > 0 && e > 0)
        CameraMove(Math_FixedPoint_Divide(s_targetPosX - s_cameraX, e),
                   Math_FixedPoint_Divide(s_targetPosY - s_cameraY, e), speed);
}

void CAIGame::UpdateCameraGoToTarget()
{
    // Once the target is reached the camera stays put until SetCameraTarget clears the flag.
    if (s_cameraReachedTarget)
        return;
    const int e = GetCameraDistanceToTarget();
    if (e != 0) {
        CameraMove(Math_FixedPoint_Divide(s_targetPosX - s_cameraX, e),
                   Math_FixedPoint_Divide(s_targetPosY - s_cameraY, e), s_linearSpeed);
        // The dot product compares the remaining offset with the offset from last frame's
        // position. Zero or less means the step reached or passed the target, so the camera snaps
        // onto it. Example: target 1000, last 900, now 1100 gives (-100)·(100) < 0, so it snaps.
        const int64_t dot = int64_t(s_targetPosX - s_cameraX) * (s_targetPosX - s_lastCameraX) +
                            int64_t(s_targetPosY - s_cameraY) * (s_targetPosY - s_lastCameraY);
        if (dot > 0)
            return;
    }
    s_cameraReachedTarget = true;
    s_cameraX = s_targetPosX;
    s_cameraY = s_targetPosY;
}

void CAIGame::UpdateCameraFree()
{
    // Each held key adds its own step, so two keys together move diagonally.
    if (IsKeyDown(30))
        CameraMove(0, -256, kFreeSpeed);
    if (IsKeyDown(36))
        CameraMove(0, 256, kFreeSpeed);
    if (IsKeyDown(32))
        CameraMove(-256, 0, kFreeSpeed);
    if (IsKeyDown(34))
        CameraMove(256, 0, kFreeSpeed);
}

void CAIGame::UpdateCameraGoingUp()
{
    // The camera climbs only while the ball is launched, moving up at s_linearSpeed.
    if (IsBallLaunched()) {
        CameraMove(0, -256, s_linearSpeed);
        if (s_cameraY < kCell) {
            // The level loops: everything moves down by the same offset in this frame.
            const int offset = s_cameraLoopOffsetY;
            // The camera, balls, enemies and items all shift by the same offset, so their
            // positions relative to each other stay unchanged.
            s_cameraY += offset;
            UpdateCameraTileClippingZone();
            // Indices are bounded by both the stored count and the array size.
            for (int i = 0; i < _nb_ball && i < int(std::size(_ball)); ++i)
                if (CAIBall* b = _ball[i]) {
                    b->m_y += offset;
                    // Shifting the previous y as well keeps the ball's frame-to-frame motion
                    // unchanged.
                    b->m_prevY += offset;
                }
            for (int i = 0; i < s_enemyCount && i < int(std::size(s_enemyInstance)); ++i)
                if (CAIEnemy* e = s_enemyInstance[i]) {
                    e->m_y += offset;
                    e->TreatCameraLoop();
                }
            for (CAIObject* item : _items_instance) {
                if (!item || item->m_kind != CAIObject::KIND_ITEM)
                    continue;
                // Items above one screen height in level units are shifted; the rest are freed.
                if (item->m_y < Screen_Height() * 256)
                    item->m_y += offset;
                else
                    item->m_kind = CAIObject::KIND_FREE;
            }
        }
    }
    // Dead zones and the first racket track the view every climb frame, even when the ball is not
    // launched. The racket's initial y follows too.
    for (int z = 0; z < s_deadZoneCount; ++z)
        SetDeadZonePosY(z, s_cameraY + s_cameraGoingUpOffsetY + 2304);
    if (CAIRacket* r = _rackets[0]) {
        r->SetPosition(r->GetRacketPosX(), s_cameraY + s_cameraGoingUpOffsetY);
        r->SetInitialPositionY(s_cameraY + s_cameraGoingUpOffsetY);
    }
}
