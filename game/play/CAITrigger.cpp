// Triggers (level objects of kind 12): a rectangle, or a key hole's centre, that watches its
// condition each frame and starts a script event a limited number of times. Types: 0 clear zone,
// 1 positional, 2 percentage, 3 win zone, 4 hit bricks (fired by the bricks), 5 initial,
// 6 key hole (draws in, holds and later releases a ball).
#include "effects/EffectImpl.h"
#include "framework/CGame.h"
#include "framework/FixedPointMath.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIScripting.h"
#include "game/play/ScreenPos.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

// Shared by every clear zone: the milliseconds spent in the pause after the last blink sweep. Each
// zone that is pausing adds its frame time to the same counter, and the first one past kBlinkPause
// sets it back to 0.
int32_t CAIObject::s_nBrickFlashTime = 0;

namespace {

// Capacity of m_brickList. Entry 0 is never used and bricks go in from entry 1, so at most 549
// group indices are recorded.
constexpr int kBrickListSize = 550;
// Milliseconds a zone waits before its first blink sweep, and milliseconds of pause between one
// finished sweep and the next.
constexpr int kBlinkWait = 1000, kBlinkPause = 5000;
// A free ball whose Math_FixedPoint_NormPow distance to the key hole is at most this is trapped at
// once.
constexpr int kKeyHoleCore = 0x23FFF;  // 24 px, squared in 8-bit fixed point
// Exit directions of a key hole: twelve around the circle, from straight up, counter-clockwise.
constexpr int kExitX[12] = {0, -1, -2, -2, -2, -1, 0, 1, 2, 2, 2, 1};
// Read by the same index as kExitX. ReleaseBall normalises the pair, so a straight exit of length
// 2 and a diagonal like (2, 2) leave at the same speed.
constexpr int kExitY[12] = {-2, -2, -1, 0, 1, 2, 2, 2, 1, 0, -1, -2};

// Clamps the game's ball count to the size of the _ball array, so loops over balls never index
// past it.
int ballCount() { return std::min<int>(CAIGame::_nb_ball, int(std::size(CAIGame::_ball))); }

// All edges are strict, so a point on the border is outside: with x = 0 and w = 10, px = 0 and px
// = 10 are out and 1 to 9 are in.
bool insideRect(int px, int py, int x, int y, int w, int h) { return x < px && px < x + w && y < py && py < y + h; }

void collectEffect(const CAIObject& t)
{
    // Plays effect 13 at the trigger's centre at scale 4; without a running game nothing is
    // played.
    if (CGame* game = CGame::GetGame())
        game->PlayEffectAtLogicPos(13, t.m_x + t.GetTriggerWidth() / 2, t.m_y + t.GetTriggerHeight() / 2, 4.0f);
}

// A static brick recorded inside a clear zone that still has to go. Static bricks do not move,
// so while one remains the zone waits without scanning its rectangle again.
bool listedStaticBrickNeeded(const CAIObject& t)
{
    // Parameter 13 holds the number of listed bricks. It is clamped to length - 1 because entries
    // start at 1; an unallocated list gives n = -1, and the loop is skipped.
    const int n = std::min(t.GetParameter(13), t.m_brickList.length - 1);
    for (int e = 1; e <= n; ++e) {
        // A group index with no brick yields null and is passed over.
        const CAIBrick* b = CAIGame::GroupAt(t.m_brickList.data[e]);
        if (b && !b->IsMovableBrick() && !b->IsBrickDestroyed() && b->ClearZoneDestroyNeeded())
            return true;
    }
    return false;
}

}  // namespace

// Without data the trigger is left as it was and is not initialised.
void CAIObject::SetTriggerObject(const int* p)
{
    if (!p)
        return;
    // Parameter 10 is never copied here.
    for (int i = 0; i <= 6; ++i)
        SetParam(i, p[i]);
    // Parameter 7 keeps the level's repeat count, because parameter 6 counts down in
    // ActivateTrigger.
    SetParam(7, GetParameter(6));
    SetParam(8, p[8]);
    SetParam(9, p[9]);
    if (GetTriggerType() == TRIGGER_KEY_HOLE) {
        // Only a key hole reads parameters 11 and 12 from the data. For a clear zone,
        // InitTriggerClearZone uses them as its blink state.
        SetParam(11, p[11]);
        SetParam(12, p[12]);
    }
    InitTrigger();
}

void CAIObject::InitTrigger()
{
    // Restores the full repeat count, so each init, including EnableTrigger, lets the trigger fire
    // its whole count again.
    SetParam(6, GetParameter(7));
    if (GetTriggerType() == TRIGGER_CLEAR_ZONE)
        InitTriggerClearZone();
    else if (GetTriggerType() == TRIGGER_KEY_HOLE)
        InitTriggerKeyHole();
}

void CAIObject::InitTriggerClearZone()
{
    // Parameter 9 = 0 asks for one scan of the rectangle. Parameter 11 is the milliseconds waited
    // before blinking, and parameter 12 = -1 means the blink is still waiting.
    SetParam(9, 0);
    SetParam(11, 0);
    SetParam(12, -1);
    // The list is allocated once; later inits keep the array and its contents.
    if (m_brickList.length == 0)
        m_brickList.NewArray(kBrickListSize);
}

// An enabled key hole starts with its opening animation, a disabled one closed.
void CAIObject::InitTriggerKeyHole() { SetKeyHoleState(IsTriggerEnabled() ? KEYHOLE_OPENING : KEYHOLE_CLOSED); }

void CAIObject::EnableTrigger()
{
    // Sets parameter 2 to 1, then re-runs the per-type init so counts and state start over.
    SetParam(2, 1);
    InitTrigger();
}

void CAIObject::ActivateTrigger(CAIBall* ball)
{
    const int n = GetTriggerRepeatTimes();
    // A trigger with no fires left does nothing. Example: with n = 3, parameter 6 becomes 2; with
    // n = 1 it becomes 0 and the trigger is disabled before the event starts.
    if (n <= 0)
        return;
    SetParam(6, n - 1);
    if (n == 1)
        DisableTrigger();
    // The event is started only after the count and enabled state are updated, so the script sees
    // the trigger as already used.
    if (!CAIScripting::INT_StartEvent(GetTriggerEventId(), ball))
        SetParam(6, n);  // the fire is given back; the state stays
}

void CAIObject::UpdateTrigger()
{
    // Hit-brick triggers are not dispatched here, and initial triggers go through
    // UpdateInitialTrigger.
    switch (GetTriggerType()) {
    case TRIGGER_CLEAR_ZONE: UpdateTriggerClearZone(); break;
    case TRIGGER_POSITIONAL: UpdateTriggerPositional(); break;
    case TRIGGER_PERCENTAGE: UpdateTriggerPercentageCompleted(); break;
    case TRIGGER_WIN_ZONE: UpdateTriggerWinLevel(); break;
    case TRIGGER_KEY_HOLE: UpdateKeyHoleTrigger(); break;
    default: break;
    }
}

void CAIObject::UpdateInitialTrigger()
{
    // With no ball given, the event runs without one. Each call fires again while fires remain, so
    // a repeat count of 1 fires once.
    if (GetTriggerType() == TRIGGER_INITIAL && IsTriggerEnabled())
        ActivateTrigger(nullptr);
}

// ---- Balls inside

bool CAIObject::BallInsideTrigger(const CAIBall* ball) const
{
    // Balls following the protagonist never count as inside.
    return ball && ball->GetBallState() != CAIBall::STATE_FOLLOW_PROTAGONIST &&
           insideRect(ball->GetBallPosX(), ball->GetBallPosY(), m_x, m_y, GetTriggerWidth(), GetTriggerHeight());
}

CAIBall* CAIObject::GetBallInsideTrigger() const
{
    // Returns the first ball inside in index order; later balls are not looked at.
    for (int i = 0; i < ballCount(); ++i)
        if (BallInsideTrigger(CAIGame::_ball[i]))
            return CAIGame::_ball[i];
    return nullptr;
}

bool CAIObject::BallsInsideTrigger() const { return GetBallInsideTrigger() != nullptr; }

// ---- Clear zone

void CAIObject::UpdateTriggerClearZone()
{
    if (!IsTriggerEnabled())
        return;
    const int x = m_x, y = m_y, w = GetTriggerWidth(), h = GetTriggerHeight();
    // Blinking runs only while the zone is on screen and has its brick list.
    if (!IsClipped() && m_brickList.length > 0) {
        // Points the player at the bricks still to clear: three at a time, 40 a second, then a pause.
        if (GetParameter(12) == -1) {
            // The wait does not advance during cinematics.
            if (!CAIGame::IsInCinematic() && GetParameter(11) < kBlinkWait) {
                SetParam(11, GetParameter(11) + CAIGame::_timeElapsed);
                if (GetParameter(11) >= kBlinkWait) {  // a wait landing on 1000 exactly starts too
                    SetParam(11, kBlinkWait);
                    // Parameter 12 = 0 starts the sweep. Parameter 14 is the sweep's position in
                    // 8-bit fixed point, from entry 0.
                    SetParam(12, 0);
                    SetParam(14, 0);
                }
            }
        } else if (GetParameter(12) == 0 && GetParameter(15) == 0) {
            // A frame time of 0 during cinematics freezes both the sweep and the pause.
            const int dt = CAIGame::IsInCinematic() ? 0 : CAIGame::_timeElapsed;
            const int i = GetParameter(14) >> 8, n = GetParameter(13);
            if (i <= n) {
                // 10240 per 1000 ms is 40 whole entries a second. Example: a 25 ms frame adds 256,
                // one entry.
                SetParam(14, GetParameter(14) + dt * 10240 / 1000);
                // Lights entries i to i + 2. Entry 0 and anything past the count or the array are
                // skipped, so the first window shows only entries 1 and 2.
                for (int e = i; e < i + 3; ++e) {
                    if (e < 1 || e > n || e >= m_brickList.length)
                        continue;
                    const int index = m_brickList.data[e];
                    CAIBrick* brick = CAIGame::GroupAt(index);
                    if (brick && !brick->IsBrickDestroyed())
                        brick->SetFlashNextFrame();
                }
            } else {
                // Once the position passes the last entry, the shared pause runs, and after more
                // than 5000 ms the sweep restarts from entry 0.
                s_nBrickFlashTime += dt;
                if (s_nBrickFlashTime > kBlinkPause) {
                    SetParam(14, 0);
                    s_nBrickFlashTime = 0;
                }
            }
        }
    }
    // The rectangle is scanned once; parameter 9 becomes 1 below, even when nothing was found.
    if (GetParameter(9) == 0) {
        // Parameter 15 = 1 means only physical bricks in the rectangle hold the zone back; it
        // drops to 0 when static bricks or structures are needed.
        SetParam(15, 1);
        if (CAIGame::AreDestroyNeededStaticBricksInRect(x, y, w, h) ||
            CAIGame::AreDestroyNeededStructuresInRect(x, y, w, h)) {
            SetParam(15, 0);
            int n = 0;
            // Because n stays below 549, the pre-increment write at ++n never goes past entry 549.
            for (int i = 0; i < CAIGame::m_groupsNumber && i < kMaxGroups && n < kBrickListSize - 1; ++i) {
                CAIBrick* b = CAIGame::GroupAt(i);
                if (!b || !b->IsDestroyNeededFlag() || b->IsBrickDestroyed())
                    continue;
                bool inside = false;
                // A movable brick is in when its structure's origin lies in the rectangle;
                // otherwise, or when the structure is missing, its own rectangle is tested.
                if (b->IsMovableBrick()) {
                    const int s = b->m_structureIndex;
                    const CAIObject* structure =
                        s < CAIGame::_movables_instance.length ? CAIGame::_movables_instance.data[s] : nullptr;
                    inside = structure && insideRect(structure->m_x, structure->m_y, x, y, w, h);
                }
                if (!inside)
                    inside = b->IsRectCollidingBrick(x, y, w, h);
                if (inside && m_brickList.length > 0)
                    m_brickList.data[++n] = i;
            }
            SetParam(13, n);
        }
        SetParam(9, 1);
    }
    // Each frame, any remaining condition returns before the fire; only a zone with nothing left
    // to destroy and no enemy area reaches ActivateTrigger.
    if (GetParameter(15)) {
        if (CAIGame::AreDestroyNeededPhisicalBricksInRect(x, y, w, h))
            return;
    } else if (listedStaticBrickNeeded(*this) || CAIGame::AreDestroyNeededStaticBricksInRect(x, y, w, h) ||
               CAIGame::AreDestroyNeededStructuresInRect(x, y, w, h)) {
        return;  // the rescan still catches bricks that melted into the zone or moved in
    }
    if (CAIGame::AreEnemiesAreaInRect(x, y, w, h))
        return;
    // Fires each clear frame until the repeat count runs out.
    ActivateTrigger(nullptr);
}

// ---- Positional and percentage

void CAIObject::UpdateTriggerPositional()
{
    if (!IsTriggerEnabled())
        return;
    // Parameter 9 remembers whether a ball was inside last frame.
    const bool last = GetParameter(9) == 1;
    CAIBall* inside = GetBallInsideTrigger();
    SetParam(9, inside ? 1 : 0);
    // Parameter 8 = 0 fires on the frame the last ball leaves, with no ball. Parameter 8 = 1 fires
    // when a ball enters, passing that ball.
    if (GetParameter(8) == 0 && last && !inside)
        ActivateTrigger(nullptr);
    else if (GetParameter(8) == 1 && !last && inside)
        ActivateTrigger(inside);
}

void CAIObject::UpdateTriggerPercentageCompleted()
{
    // A level without bricks never fires, which also keeps the division below from dividing by
    // zero.
    if (!IsTriggerEnabled() || CAIGame::s_totalNumberOfBricks == 0)
        return;
    // Parameter 9 is a percentage of bricks still left, and the 64-bit product avoids overflow.
    // Example: 45 left of 200 gives 22, which fires for a threshold of 25.
    if (int64_t(CAIGame::s_bricksLeft) * 100 / CAIGame::s_totalNumberOfBricks < GetParameter(9))
        ActivateTrigger(nullptr);
}

// ---- Win zone

void CAIObject::UpdateTriggerWinLevel()
{
    if (!IsTriggerEnabled())
        return;
    if (CAIBall* protagonist = CAIGame::s_protagonistBall) {
        if (protagonist->GetBallState() == CAIBall::STATE_COLLECTED) {
            CAIGame::SetBulletTime(1, 0);
            // Both collections run every frame before the test, so balls and items keep moving in
            // together; the level is won only when both are done and no fade text is left.
            const bool balls = UpdateBallCollection();
            const bool items = UpdateItemCollection();
            if (balls && items && UpdateWaitForFadeTexts())
                CAIGame::WinLevel();
        } else if (CAIBall* ball = GetBallInsideTrigger()) {
            CAIGame::s_followProtagonist = false;
            CAIGame::DoOthersBallsFollowBall(ball);
            CAIGame::CollectBall(ball);
            collectEffect(*this);
            CAIGame::CancelAllMessages();
        }
    }
    // The goal star effects update every frame the zone is enabled, whatever the protagonist does.
    CAIGame::UpdateGoalStarEffect();
    CAIGame::UpdateStarAnimation();
}

bool CAIObject::UpdateBallCollection()
{
    bool outside = false;
    for (int i = 0; i < ballCount(); ++i) {
        CAIBall* b = CAIGame::_ball[i];
        // Only balls following the protagonist are gathered; balls in any other state do not hold
        // the win back.
        if (!b || b->GetBallState() != CAIBall::STATE_FOLLOW_PROTAGONIST)
            continue;
        if (insideRect(b->GetBallPosX(), b->GetBallPosY(), m_x, m_y, GetTriggerWidth(), GetTriggerHeight())) {
            CAIGame::CollectBall(b);
            collectEffect(*this);
        } else {
            // A following ball not yet inside keeps the result false.
            outside = true;
        }
    }
    return !outside;
}

bool CAIObject::UpdateItemCollection()
{
    // Only the first 100 item slots are looked at. Items go in with the balls they follow; any
    // other (dropped, or its ball gone or still playing) explodes. An item still on its way to
    // the zone holds the win back.
    bool outside = false;
    for (int i = 0; i < 100; ++i) {
        const CAIObject* item = CAIGame::_items_instance[i];
        if (!item || item->m_kind != KIND_ITEM)
            continue;
        const CAIBall* ball = item->GetItemFollowedBall();
        if (!ball || item->IsItemDropped() ||
            (ball->GetBallState() != CAIBall::STATE_FOLLOW_PROTAGONIST &&
             ball->GetBallState() != CAIBall::STATE_COLLECTED)) {
            CAIGame::ExplodeItem(i);
            continue;
        }
        // The item's box against the zone, edges touching counting as in.
        if (item->GetItemLeft() <= m_x + GetTriggerWidth() && item->GetItemRight() >= m_x &&
            item->GetItemTop() <= m_y + GetTriggerHeight() && item->GetItemBottom() >= m_y)
            CAIGame::ItemsCollideGoalTrigger(i, m_x + GetTriggerWidth() / 2, m_y + GetTriggerHeight() / 2);
        // An item whose kind is still KIND_ITEM after the collide call counts as not yet
        // collected.
        outside |= item->m_kind == KIND_ITEM;
    }
    return !outside;
}

// True once every fade text has gone.
bool CAIObject::UpdateWaitForFadeTexts() { return CAIGame::GetFadeTextCount() == 0; }

// ---- Key hole

void CAIObject::UpdateKeyHoleTrigger()
{
    // Balls are drawn in only while the key hole is enabled and empty.
    if (IsTriggerEnabled() && !IsBallTrapped()) {
        // The effect distance in pixels becomes level units, so a cheap box test can drop far
        // balls before the norm is taken.
        const int reach = GetKeyHoleEffectDistance() * 256;
        for (int i = 0; i < ballCount(); ++i) {
            CAIBall* b = CAIGame::_ball[i];
            if (!b || b->GetBallState() != CAIBall::STATE_FREE)
                continue;
            const int dx = m_x - b->GetBallPosX(), dy = m_y - b->GetBallPosY();
            if (std::abs(dx) > reach || std::abs(dy) > reach)
                continue;
            const int64_t q = Math_FixedPoint_NormPow(dx, dy);
            // The first ball inside the core is trapped, and the loop stops, so at most one ball
            // is caught per frame.
            if (q <= kKeyHoleCore) {
                TrapBall(i);
                break;
            }
            // Compared in the same scale as kKeyHoleCore, distance squared times 256. A ball in
            // range turns toward the centre by the angular variation each frame.
            if (q < int64_t(GetKeyHoleEffectDistance()) * GetKeyHoleEffectDistance() * 256)
                b->RotateBallDirToPoint(m_x, m_y, GetKeyHoleAngularVariation());
        }
    }
    // The trapped ball is pinned to the centre each frame.
    if (IsBallTrapped() && m_ball)
        m_ball->SetBallPosition(m_x, m_y);
    UpdateKeyHoleAnim();
    if (!IsAnimEnded())
        UpdateAnim();  // a key hole keeps the last frame of an ended animation
}

void CAIObject::UpdateKeyHoleAnim()
{
    const bool enabled = IsTriggerEnabled();
    // OPEN closes when the trigger is disabled. HOLDING opens or closes once the ball has gone.
    // CLOSED opens when enabled. OPENING and CLOSING wait for their animation to end, or move on
    // at once without an animation player.
    switch (GetKeyHoleState()) {
    case KEYHOLE_OPEN:
        SetAnimIfDiferent(0);
        if (!enabled)
            SetKeyHoleState(KEYHOLE_CLOSING);
        break;
    case KEYHOLE_HOLDING:
        SetAnimIfDiferent(0);
        if (!IsBallTrapped())
            SetKeyHoleState(enabled ? KEYHOLE_OPEN : KEYHOLE_CLOSING);
        break;
    case KEYHOLE_CLOSED:
        SetAnimIfDiferent(2);
        if (enabled)
            SetKeyHoleState(KEYHOLE_OPENING);
        break;
    case KEYHOLE_OPENING:
        SetAnimIfDiferent(3);
        if (IsAnimEnded() || !m_player)
            SetKeyHoleState(KEYHOLE_OPEN);
        break;
    case KEYHOLE_CLOSING:
        SetAnimIfDiferent(4);
        if (IsAnimEnded() || !m_player)
            SetKeyHoleState(KEYHOLE_CLOSED);
        break;
    default: break;
    }
}

void CAIObject::TrapBall(int ballIndex)
{
    // An index outside the balls, or an empty slot, traps nothing.
    if (ballIndex < 0 || ballIndex >= ballCount() || !CAIGame::_ball[ballIndex])
        return;
    CAIBall* ball = CAIGame::_ball[ballIndex];
    // Parameter 8 = 1 marks the hole as holding a ball until ReleaseBall clears it.
    SetParam(8, 1);
    m_ball = ball;
    ball->SetBallState(CAIBall::STATE_LOCKED);
    ball->ResetBallToNormal();
    ball->ResetJetpackBall();
    ball->SetBallPosition(m_x, m_y);
    CAIGame::SND_PlaySFXSound(SND_BALL_LOCKED);
    CAIGame::CombSystemEvent_CombFaild();
    // The holding state is set before ActivateTrigger, so the event started with this ball finds
    // the key hole already holding it.
    SetKeyHoleState(KEYHOLE_HOLDING);
    ActivateTrigger(ball);
}

void CAIObject::ReleaseBall()
{
    if (!IsBallTrapped() || !m_ball)
        return;
    // Parameter 9 picks one of the twelve exits.
    int e = GetParameter(9);
    if (e < 0 || e >= 12)
        e = 0;  // an unknown exit goes straight up
    const int vx = kExitX[e] * 256, vy = kExitY[e] * 256;
    const int norm = Math_FixedPoint_Norm(vx, vy);
    // Keeps the ball's speed: its set speed, or else the length of its current velocity. Example:
    // exit 1 is (-1, -2), normalised and scaled by that speed.
    const int speed = m_ball->GetSpeed() > 0 ? m_ball->GetSpeed() : CAIBall::Length(m_ball->GetDx(), m_ball->GetDy());
    m_ball->SetVelocity(Math_FixedPoint_Multiply(Math_FixedPoint_Divide(vx, norm), speed),
                        Math_FixedPoint_Multiply(Math_FixedPoint_Divide(vy, norm), speed));
    m_ball->SetBallState(CAIBall::STATE_FREE);
    SetParam(8, 0);
    m_ball = nullptr;
}

// ---- Painting

void CAIObject::PaintTrigger(int dy)
{
    // Clipped triggers draw nothing; only win zones and key holes draw here.
    if (IsClipped())
        return;
    if (GetTriggerType() == TRIGGER_WIN_ZONE)
        PaintTriggerWinLevel(dy);
    else if (GetTriggerType() == TRIGGER_KEY_HOLE)
        PaintKeyHoleTrigger(dy);
}

void CAIObject::PaintTriggerWinLevel(int dy)
{
    if (!IsTriggerEnabled())
        return;
    // dy is added to the centre's level y before the conversion to the screen.
    CAIGame::PaintGoalStarEffect(LevelToScreenX(m_x + GetTriggerWidth() / 2),
                                 LevelToScreenY(m_y + GetTriggerHeight() / 2 + dy));
}
