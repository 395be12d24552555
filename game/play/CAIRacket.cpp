/*
 * Runs one racket. It works out the racket's size and edges for each of its four orientations, and
 * turns key, touch-drag, tilt and steer input into a speed along one axis. Each frame it moves the
 * racket, stops it at static bricks, level limits and automatic targets, applies recoil, plays the
 * gate animations for entering and leaving, and places the jet and bonus effects. UpdateRacket
 * sets the order: appear, disappear, position, speed, then add-ons and bonuses. The speed tuning
 * and the drag-touch state are static, so every racket shares them. Positions are in 1/256 px, and
 * each racket owns its animation holders and its effects.
 */
#include "game/play/CAIRacket.h"
#include "game/play/EffectShow.h"
#include "game/play/ScreenPos.h"

#include "effects/EffectImpl.h"
#include "framework/CGame.h"
#include "framework/GameInterface.h"
#include "framework/ScreenGeometry.h"
#include "game/SpecialFX/CSpecialFXManager.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CGameLink.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Widths in px, indexed by size 0-5. The collision width is 75% of the chosen width, or that width
// plus 20 px with the drill.
const int32_t CAIRacket::k_racketWidth[6] = {90, 120, 140, 158, 162, 172};
int32_t CAIRacket::_shieldMaxStrength = 4;
// Started here too, so that no frame runs with a racket that cannot move before the options
// or the save file set them.
int32_t CAIRacket::s_Racket_speed_max = 22016;
int32_t CAIRacket::s_Racket_speed_go_in = 12288;
int32_t CAIRacket::s_Racket_speed_go_out = 12288;
int32_t CAIRacket::s_Racket_speed_INC1_end = 1792;
int32_t CAIRacket::s_Racket_speed_INC1 = 1024;
int32_t CAIRacket::s_Racket_speed_INC = 2304;
int32_t CAIRacket::s_Racket_speed_min = 2304;
// These are class-wide, so one touch drives every racket at once.
uint8_t CAIRacket::m_bDragTouchDown = 0;
uint8_t CAIRacket::m_bDragging = 0;
// Screen px, read as left, top, right, bottom by IsTouchPointInTouchRect.
int32_t CAIRacket::m_DragTouchRect[4] = {};
int32_t CAIRacket::m_racketsWithForceField = 0;

namespace {

// 8-bit fixed-point quotient a / b, to the nearest unit.
int32_t fixedDivide(int32_t a, int32_t b) { return int32_t((int64_t(a) * 512 / b + 1) / 2); }

// The in-game move keys: left, right, up, down. The two-player pairs are left, right.
constexpr int32_t kIngameKeys[4] = {32, 34, 30, 36};
constexpr int32_t kBottomPlayerKeys[2] = {32, 34};
constexpr int32_t kTopPlayerKeys[2] = {38, 40};

// The CAIGame::_sprites index for each animation slot.
constexpr int kAnimSprite[CAIRacket::ANIM_COUNT] = {51, 56, 56, 52, 54, 75, 76, 49, 39, 49};
// The effect type created for each FX slot in InitializeVariable.
constexpr int kEffectType[CAIRacket::FX_COUNT] = {28, 28, 30, 26, 36, 37, 124};
constexpr int kRenderFlags[4] = {0, 3, 7, 4};  // by orientation

// Without a CGameLink interface this is null, and every effect slot stays null.
CSpecialFXManager* EffectManager()
{
    auto* link = dynamic_cast<CGameLink*>(&GameInterface());
    return link ? link->effects() : nullptr;
}

}  // namespace

// Worked example: (512 * 512 / 2560 + 1) / 2 = (102 + 1) / 2 = 51, so 51/256, about 0.2.
const int32_t CAIRacket::k_boostAccelerationFactor = fixedDivide(512, 2560);
const int32_t CAIRacket::k_boostRestorePositionFactor = fixedDivide(768, 2560);

// These match the static initialisers above. Speeds are in 1/256 px per frame unit of
// CAIGame::FrameScale.
void CAIRacket::SetDefaultSpeeds()
{
    s_Racket_speed_max = 22016;
    s_Racket_speed_go_in = 12288;
    s_Racket_speed_go_out = 12288;
    s_Racket_speed_INC1_end = 1792;
    s_Racket_speed_INC1 = 1024;
    s_Racket_speed_INC = 2304;
    s_Racket_speed_min = 2304;
}

// ---- Life

CAIRacket::CAIRacket(int type, int orientation, int slotId)
{
    // Runs first, so the effects exist and the fields are reset before the constructor sets the
    // rest. It leaves m_visible at 0, which is set to 1 further down.
    InitializeVariable();
    RacketSetKeys(false, true);
    // The drag area is the bottom 80 px strip of the screen. The rect is static, so each new
    // racket sets it again.
    m_DragTouchRect[0] = 0;
    m_DragTouchRect[1] = Screen_Height() - 80;
    m_DragTouchRect[2] = Screen_Width();
    m_DragTouchRect[3] = Screen_Height();
    m_slotId = slotId;
    m_type = type;
    // An orientation outside the four valid values becomes bottom.
    m_orientation =
        orientation >= ORIENTATION_BOTTOM && orientation <= ORIENTATION_LEFT ? orientation : int(ORIENTATION_BOTTOM);
    const int displayWidth = Screen_Width() - 2 * Display_Border_Left();
    // The racket starts centred in the display width. Example: width 480 with no border gives 240
    // * 256 = 61440.
    m_x = m_initialX = displayWidth / 2 * 256;
    SetRacketSize(3);
    m_initialSize = 3;
    m_thickness = kThickness;
    // The level's size is in pixels; the level reader sets the real limits afterwards.
    m_limitLeft = 0;
    m_limitRight = std::max(CAIGame::_nLevelWidth, displayWidth) * 256;
    m_limitTop = 0;
    m_limitBottom = std::max(CAIGame::_nLevelHeight, Level_Display_Height()) * 256;
    m_protagonist = 0;
    m_autoTargetX = m_autoTargetY = -1;
    for (int i = 0; i < ANIM_COUNT; ++i) {
        // Field animations exist only for bottom-oriented rackets. Those slots stay null
        // otherwise, so every use of an animation slot checks for null.
        if ((i == ANIM_FIELD_LEFT || i == ANIM_FIELD_RIGHT) && m_orientation != ORIENTATION_BOTTOM)
            continue;
        m_anims[i] = new CAIObject(CAIObject::KIND_ANIM);
        m_anims[i]->SetAnimPlayer(CAIGame::_sprites[kAnimSprite[i]], 0, 0);
    }
    if (m_anims[ANIM_MAGNET])
        m_anims[ANIM_MAGNET]->SetAnim(6);
    if (m_anims[ANIM_FROZEN])
        m_anims[ANIM_FROZEN]->SetAnim(1);
    m_renderFlags = kRenderFlags[m_orientation];
    m_helpBonusEnabled = 1;
    m_visible = 1;
    ResetShield();
    InitAddonQueue();
}

void CAIRacket::InitializeVariable()
{
    CSpecialFXManager* manager = EffectManager();
    for (int i = 0; i < FX_COUNT; ++i) {
        m_effects[i] = manager ? manager->CreateEffect(kEffectType[i]) : nullptr;
        play_fx::show(m_effects[i], false);
    }
    std::fill(std::begin(m_bonusEffects), std::end(m_bonusEffects), nullptr);
    m_state = STATE_NORMAL;
    m_orientation = ORIENTATION_BOTTOM;
    m_visible = 0;
    m_shieldTime = 1;
    std::fill(std::begin(m_aspiratorSlots), std::end(m_aspiratorSlots), -1);
    m_editorId = -1;
    m_addonId = -1;
    m_addonLevel = -1;
}

// Bonus effects are not deleted here. Aspirator structures are deleted only where m_aspiratorOwns
// is set.
CAIRacket::~CAIRacket()
{
    for (CAIObject*& anim : m_anims) {
        delete anim;
        anim = nullptr;
    }
    delete[] m_addonQueue;
    m_addonQueue = nullptr;
    for (EffectImpl*& effect : m_effects) {
        delete effect;
        effect = nullptr;
    }
    for (int i = 0; i < 3; ++i) {
        if (m_aspiratorOwns[i])
            delete m_aspiratorStructures[i];
        m_aspiratorStructures[i] = nullptr;
    }
}

// With one player, all four move keys are used. With two, only the left/right pair is set, and the
// null up/down slots make moveKeyDown report false.
void CAIRacket::RacketSetKeys(bool twoPlayers, bool bottomPlayer)
{
    if (!twoPlayers) {
        for (int i = 0; i < 4; ++i)
            m_keys[i] = &kIngameKeys[i];
        return;
    }
    const int32_t* pair = bottomPlayer ? kBottomPlayerKeys : kTopPlayerKeys;
    m_keys[0] = &pair[0];
    m_keys[1] = &pair[1];
    m_keys[2] = m_keys[3] = nullptr;
}

void CAIRacket::SetInitialSize(int size) { m_initialSize = std::clamp(size, 0, 5); }

void CAIRacket::SetLimits(int left, int right, int top, int bottom)
{
    m_limitLeft = left, m_limitRight = right, m_limitTop = top, m_limitBottom = bottom;
}

// Example: size 2 gives a nominal width of 140 * 256 = 35840.
void CAIRacket::SetRacketSize(int size)
{
    m_size = std::clamp(size, 0, 5);
    m_nominalWidth = k_racketWidth[m_size] * 256;
}

void CAIRacket::MakeRacketBigger()
{
    if (m_size < 5)
        SetRacketSize(m_size + 1);
}

void CAIRacket::MakeRacketSmaller()
{
    if (m_size > 0)
        SetRacketSize(m_size - 1);
}

void CAIRacket::SetRacketState(int state)
{
    m_state = state;
    // Caches "not normal" for IsRacketTouchHoulding.
    m_notNormal = state != STATE_NORMAL;
}

// Removes the racket's button from touch list 2 only if its slot holds one, then hides every
// effect.
void CAIRacket::Disable()
{
    SetRacketState(STATE_INACTIVE);
    CDataArray<CAITouchObj*>& buttons = CAIGame::s_Racket_button_TouchObj;
    if (m_slotId >= 0 && m_slotId < buttons.length && buttons.data[m_slotId]) {
        const int id = CAIGame::Touch_GetObjID(2, buttons.data[m_slotId]);
        if (id >= 0)
            CAIGame::Touch_RemoveObj(2, id);
    }
    for (EffectImpl* effect : m_effects)
        play_fx::show(effect, false);
}

void CAIRacket::RacketResetValues()
{
    ResetJump();
    SetRacketState(STATE_NORMAL);
    m_blinkTimer = m_straightTimer = m_slowTimer = m_invertedTimer = m_frozenTimer = 0;
    m_ballsHeld = 0;
    m_automaticMoving = 0;
    ExplodeAspiratorBricks();
    CancelAddon();
    ResetAddonQueue();
    SetRacketSize(m_initialSize);
    CancelRacketForceField();
    CancelRacketShooter();
    CancelRacketShield();
}

// ---- Geometry

int CAIRacket::effectiveNominalWidth() const
{
    // The super-racket bonus adds sizes; the result is capped at 5 and floored at 0.
    const int s = std::min(m_size + CAIGame::s_nSuperRacketBiggerWidth, 5);
    return k_racketWidth[std::max(s, 0)] * 256;
}

int CAIRacket::GetRacketWidthSHL() const
{
    const int n = effectiveNominalWidth();
    // Example at size 3 (158 px, 40448): 0.75 gives 30336, about 118.5 px; with the drill the
    // width is 40448 + 5120 = 45568.
    return m_drill ? n + 5120 : int(float(n) * 0.75f);
}

int CAIRacket::GetRacketWidth2SHL() const
{
    const int n = effectiveNominalWidth();
    // Halving happens before the 0.75 scaling. Size 3: 20224 * 0.75 = 15168.
    return m_drill ? (n + 5120) / 2 : int(float(n / 2) * 0.75f);
}

int CAIRacket::GetRacketWidth() const
{
    const int n = effectiveNominalWidth();
    return m_drill ? (n + 5120) >> 8 : int(float(n >> 8) * 0.75f);
}

int CAIRacket::GetRacketWidth2() const
{
    const int n = effectiveNominalWidth();
    return m_drill ? (n + 5120) >> 9 : int(float(n >> 9) * 0.75f);
}

// Top and bottom rackets are centred on m_x. A right-oriented racket uses m_x as its left edge and
// a left-oriented one as its right edge, with m_thickness extending across.
int CAIRacket::GetRacketLeft() const
{
    switch (m_orientation) {
    case ORIENTATION_BOTTOM:
    case ORIENTATION_TOP: return m_x - GetRacketWidth2SHL();
    case ORIENTATION_RIGHT: return m_x;
    default: return m_x - m_thickness;
    }
}

int CAIRacket::GetRacketRight() const
{
    switch (m_orientation) {
    case ORIENTATION_BOTTOM:
    case ORIENTATION_TOP: return m_x + GetRacketWidth2SHL();
    case ORIENTATION_RIGHT: return m_x + m_thickness;
    default: return m_x;
    }
}

int CAIRacket::GetRacketTop() const
{
    switch (m_orientation) {
    case ORIENTATION_BOTTOM: return m_y;
    case ORIENTATION_TOP: return m_y - m_thickness;
    default: return m_y - GetRacketWidth2SHL();
    }
}

int CAIRacket::GetRacketBottom() const
{
    switch (m_orientation) {
    case ORIENTATION_BOTTOM: return m_y + m_thickness;
    case ORIENTATION_TOP: return m_y;
    default: return m_y + GetRacketWidth2SHL();
    }
}

namespace {
// Rounds towards negative infinity, so the centre stays on one side of the edges: 3 gives 1, -3
// gives -2.
int floorHalf(int64_t v) { return int(v >= 0 ? v / 2 : -((-v + 1) / 2)); }
}  // namespace

int CAIRacket::GetRacketCenterX() const { return floorHalf(int64_t(GetRacketLeft()) + GetRacketRight()); }
int CAIRacket::GetRacketCenterY() const { return floorHalf(int64_t(GetRacketTop()) + GetRacketBottom()); }

int CAIRacket::GetRacketNormalX() const
{
    // 256 is one unit. The table is indexed by orientation & 3.
    static constexpr int n[4] = {0, 0, -256, 256};
    return n[m_orientation & 3];
}

int CAIRacket::GetRacketNormalY() const
{
    static constexpr int n[4] = {-256, 256, 0, 0};
    return n[m_orientation & 3];
}

int CAIRacket::GetRacketLeftSideX() const
{
    // The "left" end follows the racket's own direction, so it swaps for top and rotated rackets.
    return m_orientation == ORIENTATION_BOTTOM || m_orientation == ORIENTATION_RIGHT ? GetRacketLeft()
                                                                                     : GetRacketRight();
}

int CAIRacket::GetRacketLeftSideY() const
{
    return m_orientation == ORIENTATION_BOTTOM || m_orientation == ORIENTATION_LEFT ? GetRacketTop()
                                                                                    : GetRacketBottom();
}

int CAIRacket::GetRacketRightSideX() const
{
    return m_orientation == ORIENTATION_BOTTOM || m_orientation == ORIENTATION_LEFT ? GetRacketRight()
                                                                                    : GetRacketLeft();
}

int CAIRacket::GetRacketRightSideY() const
{
    switch (m_orientation) {
    case ORIENTATION_BOTTOM: return GetRacketTop();
    case ORIENTATION_TOP: return GetRacketBottom();
    case ORIENTATION_RIGHT: return GetRacketTop();
    default: return GetRacketBottom();
    }
}

int CAIRacket::GetPositionOnRacketByOffsetX(int offset) const
{
    // Offsets are measured from the racket's left-side end, past a margin of 5 px, or 15 px with
    // the drill. Example: a bottom racket with offset 0 gives GetRacketLeft() + 1280.
    const int o = offset + (m_drill ? 3840 : 1280);
    switch (m_orientation) {
    case ORIENTATION_BOTTOM: return GetRacketLeft() + o;
    case ORIENTATION_TOP: return GetRacketRight() - o;
    case ORIENTATION_RIGHT: return GetRacketLeft();
    default: return GetRacketRight();
    }
}

int CAIRacket::GetPositionOnRacketByOffsetY(int offset) const
{
    const int o = offset + (m_drill ? 3840 : 1280);
    switch (m_orientation) {
    case ORIENTATION_BOTTOM: return GetRacketTop();
    case ORIENTATION_TOP: return GetRacketBottom();
    case ORIENTATION_RIGHT: return GetRacketBottom() - o;
    default: return GetRacketTop() + o;
    }
}

// The width minus 10 px, or minus 30 px with the drill.
int CAIRacket::GetRacketShooterRange() const { return GetRacketWidthSHL() - (m_drill ? 7680 : 2560); }

// Half the width minus 1.5 px, or minus 11.5 px with the drill.
int CAIRacket::GetRacketForceFieldSize() const { return GetRacketWidth2SHL() - (m_drill ? 2944 : 384); }

// ---- Touch

void CAIRacket::OnClick(int x, int y, bool down)
{
    // A press sets the shared target. Dragging starts only for presses below the top border.
    if (down) {
        CAIGame::s_racket_target_x = x;
        CAIGame::s_racket_target_y = y;
        if (y > Display_Border_Top())
            m_bDragTouchDown = 1;
        return;
    }
    // Releasing clears the target and lifts the automatic hold on every racket, so touch steering
    // applies again.
    CAIGame::s_racket_target_x = CAIGame::s_racket_target_y = 0;
    m_bDragTouchDown = 0;
    for (CAIRacket* racket : CAIGame::_rackets)
        if (racket)
            racket->m_automaticHold = 0;
}

bool CAIRacket::OnMove(int x, int y)
{
    if (m_bDragTouchDown) {
        CAIGame::s_racket_target_x = x;
        CAIGame::s_racket_target_y = y;
        m_bDragging = 1;
    }
    // Reports whether a drag has happened; this function never clears the flag.
    return m_bDragging != 0;
}

bool CAIRacket::IsTouchPointInTouchRect(int x, int y)
{
    return x >= m_DragTouchRect[0] && x <= m_DragTouchRect[2] && y >= m_DragTouchRect[1] && y <= m_DragTouchRect[3];
}

// A finger controls the racket only in the normal state and when no automatic move holds it.
bool CAIRacket::IsRacketTouchHoulding() const { return m_bDragTouchDown && !m_notNormal && !m_automaticHold; }

// ---- Movement

bool CAIRacket::moveKeyDown(int which) const { return m_keys[which] && CAIGame::IsKeyDown(*m_keys[which]); }

void CAIRacket::MoveRacket(int dirX, int dirY)
{
    // An automatic move replaces the input with the sign of the whole-pixel distance to the
    // target.
    if (m_automaticMoving) {
        const int ex = (m_autoTargetX >> 8) - (m_x >> 8), ey = (m_autoTargetY >> 8) - (m_y >> 8);
        dirX = (ex > 0) - (ex < 0);
        dirY = (ey > 0) - (ey < 0);
    } else if (IsInvertedControls()) {
        dirX = -dirX;
        dirY = -dirY;
    }
    const bool alongX = IsHorizontal();
    int& speed = alongX ? m_speedX : m_speedY;
    const int dir = alongX ? dirX : dirY;
    // From rest or a reversal, the speed jumps to the minimum. Below INC1_end it grows by INC1,
    // otherwise by INC, up to the maximum. With the defaults, 0 becomes 2304, then 4608, and so on
    // up to 22016; the INC1 step is never taken because the minimum is already above INC1_end. A
    // zero direction leaves the speed for UpdateRacketSpeed to clear.
    if (dir > 0) {
        if (speed <= 0)
            speed = s_Racket_speed_min;
        else if (speed < s_Racket_speed_INC1_end)
            speed += s_Racket_speed_INC1;
        else
            speed += s_Racket_speed_INC;
        speed = std::min(speed, s_Racket_speed_max);
    } else if (dir < 0) {
        if (speed >= 0)
            speed = -s_Racket_speed_min;
        else if (speed > -s_Racket_speed_INC1_end)
            speed -= s_Racket_speed_INC1;
        else
            speed -= s_Racket_speed_INC;
        speed = std::max(speed, -s_Racket_speed_max);
    }
}

void CAIRacket::Steer(double pixelsPerMs)
{
    if (IsInvertedControls())
        pixelsPerMs = -pixelsPerMs;
    // A speed moves its worth every 33.33 ms (CAIGame::FrameScale).
    const double speed = std::clamp(pixelsPerMs, -8.0, 8.0) * 256 * 33.333332;
    (IsHorizontal() ? m_speedX : m_speedY) = int(std::lround(speed));
}

void CAIRacket::stepAxis(bool alongX)
{
    int& pos = alongX ? m_x : m_y;
    int& speed = alongX ? m_speedX : m_speedY;
    (alongX ? m_prevSpeedX : m_prevSpeedY) = speed;
    pos += CAIGame::FrameScale(speed);
    if (speed == 0)
        return;
    // A static brick in the half of the box ahead stops the racket at its edge.
    const int left = GetRacketLeft(), top = GetRacketTop();
    const int w = GetRacketRight() - left, h = GetRacketBottom() - top;
    const bool forward = speed > 0;
    // Widths and heights are reduced by 1 so the probe stays inside the box.
    const bool blocked = alongX ? CAIGame::AreStaticBricksInRect(forward ? left + w / 2 : left, top, w / 2 - 1, h - 1)
                                : CAIGame::AreStaticBricksInRect(left, forward ? top + h / 2 : top, w - 1, h / 2 - 1);
    if (blocked) {
        speed = 0;
        // The racket snaps to the edge given in CAIGame::s_nCollR/L/B/T after the brick query.
        pos = alongX ? (forward ? CAIGame::s_nCollR : CAIGame::s_nCollL)
                     : (forward ? CAIGame::s_nCollB : CAIGame::s_nCollT);
    }
    if (!IsRacketTouchHoulding())
        return;
    const int target = alongX ? worldTargetX() : worldTargetY();
    const int moving = alongX ? m_prevSpeedX : m_prevSpeedY;
    // While a finger holds the racket, it stops at the finger's target instead of overshooting it.
    if ((moving > 0 && pos > target) || (moving < 0 && pos < target)) {
        pos = target;
        speed = 0;
    }
}

int CAIRacket::worldTargetX() const { return FingerLevelX(IsInvertedControls()); }

int CAIRacket::worldTargetY() const { return FingerLevelY(IsInvertedControls()); }

void CAIRacket::UpdateRacketPosition()
{
    UpdateReculation();
    stepAxis(true);
    stepAxis(false);
    // The limits are not enforced during end-level animations or while appearing or leaving, so
    // the gate slide can carry the racket outside them.
    if (CAIGame::s_stateCurrent != STATE_END_LEVEL_ANIMATIONS && m_state != STATE_APPEARING &&
        m_state != STATE_LEAVING) {
        const bool alongX = IsHorizontal();
        if (CAIGame::m_isGyroscope) {
            // With the gyroscope, tilt sets the position directly, ahead of the limit clamp.
            if (alongX)
                m_x = CAIGame::s_cameraX + (m_tiltX - Display_Border_Left()) * 256;
            else
                m_y = CAIGame::s_cameraY + (m_tiltY - Display_Border_Top()) * 256;
        }
        int& pos = alongX ? m_x : m_y;
        int& speed = alongX ? m_speedX : m_speedY;
        const int low = alongX ? GetRacketLeft() : GetRacketTop();
        const int high = alongX ? GetRacketRight() : GetRacketBottom();
        const int lowLimit = alongX ? m_limitLeft : m_limitTop;
        const int highLimit = alongX ? m_limitRight : m_limitBottom;
        const int target = alongX ? m_autoTargetX : m_autoTargetY;
        bool applied = true;
        // Example: a left edge at 1000 with a limit of 2560 moves pos by +1560. Any correction
        // clears the speed and ends the automatic move.
        if (low < lowLimit)
            pos += lowLimit - low;
        else if (high > highLimit)
            pos -= high - highLimit;
        else if (m_automaticMoving && ((speed > 0 && pos > target) || (speed < 0 && pos < target)))
            pos = target;
        else
            applied = false;
        if (applied) {
            speed = 0;
            m_automaticMoving = 0;
        }
    }
    if (m_effectsPaused)
        return;
    EffectImpl* left = m_effects[FX_JET_LEFT];
    EffectImpl* right = m_effects[FX_JET_RIGHT];
    EffectImpl* up = m_effects[FX_JET_VERTICAL];
    if (!left && !right && !up)
        return;
    const bool alongX = IsHorizontal();
    // The jets follow the tilt direction with the gyroscope and the speed otherwise.
    const int horizontal = CAIGame::m_isGyroscope ? (alongX ? m_tiltDirX : 0) : m_speedX;
    const int vertical = CAIGame::m_isGyroscope ? (alongX ? 0 : m_tiltDirY) : m_speedY;
    // The jets sit halfway between the racket's centre and its bottom.
    const int jetY = (GetRacketBottom() + GetRacketCenterY()) / 2;
    auto hideReset = [](EffectImpl* e) {
        if (e) {
            e->SetVisible(false);
            e->ResetAll();
        }
    };
    if (horizontal == 0) {
        hideReset(left);
        hideReset(right);
    } else {
        // Moving left shows the right jet at the right edge, behind the motion. The opposite jet
        // is hidden and reset.
        EffectImpl* on = horizontal < 0 ? right : left;
        hideReset(horizontal < 0 ? left : right);
        if (on) {
            on->SetScale(4.0f);
            play_fx::place(on, horizontal < 0 ? GetRacketRight() : GetRacketLeft(), jetY);
            on->SetVisible(true);
        }
    }
    if (vertical == 0) {
        hideReset(up);
    } else if (up) {
        up->SetScale(4.0f);
        play_fx::place(up, GetRacketCenterX(), jetY);
        up->SetVisible(true);
    }
}

void CAIRacket::UpdateRacketSpeed()
{
    // Only the axis the racket moves along is stopped. It keeps going while a move key is down or
    // a held finger has not reached its target.
    if (m_automaticMoving)
        return;
    if (IsHorizontal()) {
        if (moveKeyDown(0) || moveKeyDown(1))
            return;
        if (IsRacketTouchHoulding() && m_x != worldTargetX())
            return;
        m_speedX = 0;
    } else {
        if (moveKeyDown(0) || moveKeyDown(1) || moveKeyDown(2) || moveKeyDown(3))
            return;
        if (IsRacketTouchHoulding() && (m_x != worldTargetX() || m_y != worldTargetY()))
            return;
        m_speedY = 0;
    }
}

void CAIRacket::UpdateRacket()
{
    if (!IsEnabled())
        return;
    UpdateAppear();
    UpdateDisappear();
    // A racket with m_pong set, in pong mode, is not moved here.
    if (!(m_pong && CAIGame::_game_mode == GAME_MODE_PONG)) {
        UpdateRacketPosition();
        UpdateRacketSpeed();
    }
    UpdateAddonQueue();
    UpdateAddons();
    UpdateBonusesAndMalus();
    UpdateBonusEffects();
}

// ---- Recoil and automatic movement

void CAIRacket::Reculate(int dx, int dy)
{
    // A type-0 racket always recoils along the fixed direction for its orientation, ignoring dx
    // and dy.
    if (m_type == 0) {
        static constexpr int kAway[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
        dx = kAway[m_orientation & 3][0];
        dy = kAway[m_orientation & 3][1];
    }
    const bool alongY = IsHorizontal();  // a horizontal racket recoils along y
    const int dir = alongY ? dy : dx;
    if (dir == 0)
        return;
    const int sign = (dir > 0) - (dir < 0);
    // The offset is limited to ±9 px. Example: a hit from 0 moves the racket by 9 * 256.
    // UpdateReculation then brings it back 1 px per frame, and a second hit while at 9 adds
    // nothing.
    const int next = std::clamp(m_recoilOffset + 9 * sign, -9, 9);
    (alongY ? m_y : m_x) += (next - m_recoilOffset) * 256;
    m_recoilOffset = next;
    m_recoiled = 1;
}

void CAIRacket::UpdateReculation()
{
    // Cleared every frame, so it is set only during the frame of a hit.
    m_recoiled = 0;
    if (m_recoilOffset == 0)
        return;
    const int step = m_recoilOffset > 0 ? -1 : 1;
    m_recoilOffset += step;
    (IsHorizontal() ? m_y : m_x) += step * 256;
}

void CAIRacket::SetAutomaticMovement(int x, int y)
{
    m_autoTargetX = x;
    m_autoTargetY = y;
    m_automaticMoving = 1;
    // The hold keeps touch input from taking over until the finger is lifted (OnClick).
    m_automaticHold = 1;
}

// ---- Appearing and leaving

void CAIRacket::AppearLeft()
{
    if (CAIObject* gate = m_anims[ANIM_GATE]) {
        gate->SetPosition(0, LevelToScreenY(m_y));
        gate->SetAnim(3);
    }
    // The racket starts one racket width to the left of the visible area.
    m_x = CAIGame::s_cameraX - Display_Border_Left() * 256 - GetRacketWidth() * 256;
    SetRacketState(STATE_APPEARING);
}

void CAIRacket::DisappearRight()
{
    if (CAIObject* gate = m_anims[ANIM_GATE]) {
        gate->SetPosition(Screen_Width(), LevelToScreenY(m_y));
        gate->SetAnim(0);
    }
    SetRacketState(STATE_LEAVING);
}

void CAIRacket::SkipAppear()
{
    if (CAIObject* gate = m_anims[ANIM_GATE])
        gate->SetAnim(6);
    RestoreInitialPosition();
    SetRacketState(STATE_NORMAL);
    CAIGame::InitBalls();
}

void CAIRacket::UpdateAppear()
{
    CAIObject* gate = m_anims[ANIM_GATE];
    if (m_state != STATE_APPEARING || !gate)
        return;
    const int anim = gate->GetCurrentAnim();
    // The gate runs 3, then 4, then 5. During 4 the racket slides in at go_in speed until its
    // screen x reaches its start; when 5 ends, the racket returns to normal.
    if (anim == 3 && gate->IsAnimEnded()) {
        gate->SetAnim(4);
    } else if (anim == 4) {
        m_x += CAIGame::FrameScale(s_Racket_speed_go_in);
        if (LevelToScreenX(m_x) >= LevelToScreenX(m_initialX)) {
            RestoreInitialPosition();
            gate->SetAnim(5);
        }
    } else if (anim == 5 && gate->IsAnimEnded()) {
        SetRacketState(STATE_NORMAL);
    }
    if (gate->m_player)
        gate->UpdateScreenAnim(CAIGame::_timeElapsed, false);
}

void CAIRacket::UpdateDisappear()
{
    CAIObject* gate = m_anims[ANIM_GATE];
    if (m_state != STATE_LEAVING || !gate)
        return;
    const int anim = gate->GetCurrentAnim();
    // The gate runs 0, then 1 with a sound, then 2. During 1 the racket slides right until it is
    // one width past the screen; when 2 ends, the racket is disabled.
    if (anim == 0 && gate->IsAnimEnded()) {
        gate->SetAnim(1);
        CAIGame::SND_PlaySFXSound(SND_PAD_RETURN);
    } else if (anim == 1) {
        if (LevelToScreenX(m_x) < Screen_Width() + GetRacketWidth())
            m_x += CAIGame::FrameScale(s_Racket_speed_go_out);
        else
            gate->SetAnim(2);
    } else if (anim == 2 && gate->IsAnimEnded()) {
        Disable();
    }
    if (gate->m_player)
        gate->UpdateScreenAnim(CAIGame::_timeElapsed, false);
}

// ---- Queries

void CAIRacket::BallReleased()
{
    // The count never goes below zero.
    if (m_ballsHeld > 0)
        --m_ballsHeld;
}

bool CAIRacket::CanHoldBall() const { return m_ballsHeld < CAIGame::_nMagnetMaxBalls; }

bool CAIRacket::isBallBehind(const CAIBall* ball) const
{
    if (!ball)
        return false;
    const int r = ball->m_radius, x = ball->m_x, y = ball->m_y;
    // A type-0 racket uses its orientation: the whole ball is past the face edge. Other types test
    // either side, by the ball's direction of travel.
    if (m_type == 0) {
        switch (m_orientation) {
        case ORIENTATION_BOTTOM: return y - r > GetRacketTop();
        case ORIENTATION_TOP: return y + r < GetRacketBottom();
        case ORIENTATION_RIGHT: return x - r > GetRacketLeft();
        default: return x + r < GetRacketRight();
        }
    }
    if (IsHorizontal())
        return (ball->m_dy > 0 && y - r > GetRacketTop()) || (ball->m_dy < 0 && y + r < GetRacketBottom());
    return (ball->m_dx > 0 && x - r > GetRacketLeft()) || (ball->m_dx < 0 && x + r < GetRacketRight());
}

void CAIRacket::CheckRacketRol(const CAIBall* ball)
{
    if (!ball)
        return;
    if (IsHorizontal()) {
        // A ball within 30 px across the racket, and inside its limits along it, makes this the
        // last racket.
        if (std::abs(int64_t(m_y) - ball->m_y) < 7680 && ball->m_x > m_limitLeft && ball->m_x < m_limitRight)
            CAIGame::s_lastRacket = this;
    } else if (std::abs(int64_t(m_x) - ball->m_x) < 7680 && ball->m_y > m_limitTop && ball->m_y < m_limitBottom) {
        CAIGame::s_lastRacket = this;
    }
}

namespace {

bool between(int64_t lo, int64_t v, int64_t hi) { return lo < v && v < hi; }

}  // namespace

bool CAIRacket::ItemIsInRangeToDrop(int x, int y, int w, int h, int direction) const
{
    const bool sideways = direction == 2 || direction == 3;
    // Within the limits on the cross axis, with strict edges, before the fall test.
    const bool inside = sideways ? (m_limitTop < y && int64_t(y) + h < m_limitBottom)
                                 : (m_limitLeft < x && int64_t(x) + w < m_limitRight);
    if (!inside)
        return false;
    return ItemIsInRangeToFall(x, y, w, h, direction);
}

bool CAIRacket::ItemIsInRangeToFall(int x, int y, int w, int h, int direction) const
{
    if (direction < 0 || direction > 3 || (m_type != 0 && m_type != 1))
        return false;
    const bool sideways = direction == 2 || direction == 3;
    const bool overlap = sideways ? (m_limitTop < int64_t(y) + h && y < m_limitBottom)
                                  : (m_limitLeft < int64_t(x) + w && x < m_limitRight);
    if (!overlap)
        return false;
    // A type-1 racket accepts any racket on the matching axis; type 0 needs the one orientation.
    // The item must be between 0 and one screen away ahead of the racket, exclusive at both ends.
    const bool dbl = m_type == 1;
    const int64_t screenH = int64_t(Screen_Height()) * 256, screenW = int64_t(Screen_Width()) * 256;
    switch (direction) {
    case 0: return (dbl ? IsHorizontal() : m_orientation == ORIENTATION_TOP) && between(0, int64_t(y) - m_y, screenH);
    case 1:
        return (dbl ? IsHorizontal() : m_orientation == ORIENTATION_BOTTOM) && between(0, int64_t(m_y) - y, screenH);
    case 2: return (dbl ? !IsHorizontal() : m_orientation == ORIENTATION_LEFT) && between(0, int64_t(x) - m_x, screenW);
    default:
        return (dbl ? !IsHorizontal() : m_orientation == ORIENTATION_RIGHT) && between(0, int64_t(m_x) - x, screenW);
    }
}

bool CAIRacket::CheckCollisionWithBricks() const
{
    const int left = GetRacketLeft(), top = GetRacketTop();
    return CAIGame::AreStaticBricksInRect(left, top, GetRacketWidthSHL(), m_thickness) ||
           CAIGame::AreMovingBricksInRect(left, top, GetRacketWidthSHL(), m_thickness);
}

CAIRacket* CAIRacket::GetProtagonist(int x, int y, int w, int h)
{
    // Returns the first active protagonist whose box meets the rectangle, edges included.
    for (CAIRacket* r : CAIGame::_rackets) {
        if (!r || r->IsInactive() || !r->m_protagonist)
            continue;
        if (std::min<int64_t>(r->GetRacketRight(), int64_t(x) + w) >= std::max(r->GetRacketLeft(), x) &&
            std::min<int64_t>(r->GetRacketBottom(), int64_t(y) + h) >= std::max(r->GetRacketTop(), y))
            return r;
    }
    return nullptr;
}

CAIRacket* CAIRacket::GetProtagonist()
{
    // The visible play area, taken from the camera.
    return GetProtagonist(CAIGame::s_cameraX, CAIGame::s_cameraY, (Screen_Width() - 2 * Display_Border_Left()) * 256,
                          (Screen_Height() - Display_Border_Top()) * 256);
}

// ---- Effects

void CAIRacket::SetBonusEffect(EffectImpl* effect)
{
    if (!effect)
        return;
    for (EffectImpl* e : m_bonusEffects)
        if (e == effect)
            return;
    // Null and duplicate effects are ignored. A new effect takes the first free slot; when every
    // slot is full, it replaces slot 0.
    for (EffectImpl*& e : m_bonusEffects) {
        if (!e) {
            e = effect;
            return;
        }
    }
    m_bonusEffects[0] = effect;
}

void CAIRacket::UpdateBonusEffects()
{
    for (EffectImpl*& e : m_bonusEffects) {
        if (!e)
            continue;
        // Finished effects are dropped. The rest follow the racket centre in whole px, with y
        // negated.
        if (e->IsFinished()) {
            e = nullptr;
            continue;
        }
        e->SetPosition(
            pravik::core::vector3d<float>(float(GetRacketCenterX() / 256), float(-(GetRacketCenterY() / 256)), 0.0f));
    }
}

void CAIRacket::SFXPause()
{
    for (EffectImpl* effect : m_effects)
        play_fx::show(effect, false);
    // SFXResume does not show the effects again; the next UpdateRacketPosition shows a jet once
    // the racket moves.
    m_effectsPaused = 1;
}

void CAIRacket::SFXResume() { m_effectsPaused = 0; }
