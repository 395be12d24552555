// Physical objects (level objects of kind 9) made by the level's bricks: the heavy load (type 21),
// a two-cell weight that falls through empty cells, crushes the bricks it lands on and kills the
// rackets it touches; and the collectable star (type 29), which flies to a ball that comes within
// about 66 px and is collected 20 px from it. Parameters 0-3 hold the rectangle (the heavy load
// from its top-left, the star around its centre), in 1/256 px.
#include "framework/CGame.h"
#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIGame_items_view.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include <algorithm>
#include <iterator>

namespace {

// One level cell, 24 px in 1/256 px; levelBottom uses the same 24 px rows.
constexpr int kCell = 6144;
// Compared with Math_FixedPoint_NormPow of a ball's offset, so no root is taken per ball.
constexpr int64_t kStarReachPow = 1128774;  // about 66 px, squared
// Compared with the Math_FixedPoint_Norm distance while the star is flying.
constexpr int kStarCatch = 5120;            // 20 px

void playEffect(int type, int x, int y)
{
    // Does nothing without a game; the effect plays at scale 1.0.
    if (CGame* game = CGame::GetGame())
        game->PlayEffectAtLogicPos(type, x, y, 1.0f);
}

// The larger of the rows' height and the display height, in 1/256 px. Example: 20 rows make 480
// px; with a 400 px display the result is 480 * 256 = 122880.
int64_t levelBottom() { return int64_t(std::max(CAIGame::_nLevelHeight * 24, Level_Display_Height())) * 256; }

}  // namespace

void CAIObject::SetPhisical(const int* p)
{
    // A null p zeroes the rectangle and type. Force, timer and counter reset; state 1 is the
    // star's waiting state and a live load's.
    for (int i = 0; i < 5; ++i)
        setParameter(i, p ? p[i] : 0);
    setParameter(5, 0);
    setParameter(6, 0);
    setParameter(7, 1);
    setParameter(8, -1);
    setParameter(9, -1);
    SetRepetitiveAnim(1);
}

int CAIObject::GetPhisicalRect() const
{
    // The result goes into shared s_genericParameters, so the next call overwrites it. Example: a
    // star centred at 25600 with w = 5120 has its left at 23040.
    int* out = CAIGame::s_genericParameters;
    const int w = GetParameter(2), h = GetParameter(3);
    const bool star = IsCollectableStar();
    out[0] = star ? GetParameter(0) - w / 2 : GetParameter(0);
    out[1] = star ? GetParameter(1) - h / 2 : GetParameter(1);
    out[2] = w;
    out[3] = h;
    return GetPhisicalType();
}

bool CAIObject::IsRectCollidingPhisical(int x, int y, int w, int h) const
{
    // Called only to fill s_genericParameters.
    GetPhisicalRect();
    const int* r = CAIGame::s_genericParameters;
    return itemview::overlaps(x, y, w, h, r[0], r[1], r[0] + r[2], r[1] + r[3]);
}

// A point is a zero-sized rectangle.
bool CAIObject::IsPointCollidePhisical(int x, int y) const { return IsRectCollidingPhisical(x, y, 0, 0); }

bool CAIObject::IsBallCollidingPhisical(const CAIBall* ball) const
{
    // A null ball never collides.
    return ball &&
           IsRectCollidingPhisical(ball->GetBallLeft(), ball->GetBallTop(), ball->GetBallRight() - ball->GetBallLeft(),
                                   ball->GetBallBottom() - ball->GetBallTop());
}

bool CAIObject::IsPhisicalCollidingRacket() const
{
    // Null and disabled rackets are skipped; the first overlap is enough.
    for (const CAIRacket* r : CAIGame::_rackets)
        if (r && r->IsEnabled() &&
            IsRectCollidingPhisical(r->GetRacketLeft(), r->GetRacketTop(), r->GetRacketRight() - r->GetRacketLeft(),
                                    r->GetRacketBottom() - r->GetRacketTop()))
            return true;
    return false;
}

void CAIObject::UpdatePhisicalGenericTimer() { setParameter(8, GetParameter(8) + CAIGame::_timeElapsed); }

// ---- Per frame

void CAIObject::UpdatePhisicalItem()
{
    // The update code reads p[0]-p[9] directly. A collected object does nothing more.
    if (m_params.length < 10 || IsCollected())
        return;
    // A clipped heavy load is neither moved nor animated.
    if (GetPhisicalType() == 21) {
        if (!IsClipped())
            UpdateHeavyLoad();
    } else if (GetPhisicalType() == 29) {
        UpdateCollectableStar();
    }
}

void CAIObject::UpdateHeavyLoad()
{
    int* p = m_params.data;
    // State 3 marks the load collected, so it stops updating and CanDestroy holds.
    if (IsPhisicalCollidingRacket()) {
        CAIGame::KillRackets();
        CAIGame::DestroyAllBalls();
        p[7] = 3;
        CAIGame::SND_PlaySFXSound(SND_BRICK_DESTROY);
        return;
    }
    // c is the load's left column and r the row just under its bottom. Example: p[0] = 12288 gives
    // c = 2; p[1] = 24576 with p[3] = 12288 gives r = 36864 / 6144 = 6.
    const int c = p[0] / kCell, r = int((int64_t(p[1]) + p[3]) / kCell);
    // The load spans two cells, so c + 1 must exist. Anything outside the level counts as empty.
    const bool outside = c < 0 || r < 0 || c + 1 >= CAIGame::_nLevelWidth || r >= CAIGame::_nLevelHeight;
    if (outside || (CAIGame::getBrick(c, r) < 0 && CAIGame::getBrick(c + 1, r) < 0)) {
        SetRepetitiveAnimIfDiferent(2);
        // The load falls 5 px per frame unit while its force grows by 3.
        p[1] += CAIGame::FrameScale(1280);
        p[6] += 3;
    } else if (p[6] > 0) {
        // Landing with force snaps the top down to a cell line: 25000 becomes 24576.
        p[1] = p[1] / kCell * kCell;
        int sum = 0;
        int last = -1;
        // last keeps a group that covers both cells from being hit twice.
        for (int cell : {c, c + 1}) {
            const int g = CAIGame::getBrick(cell, r);
            if (g < 0 || g == last)
                continue;
            last = g;
            if (const CAIBrick* brick = CAIGame::GroupAt(g))
                sum += std::max(0, brick->GetStrength());
            CAIGame::HitBrick(g, nullptr, p[6] / 2, 4, 0);
        }
        if (sum > 0)
            SetAnimIfDiferent(0);
        // Absorbed strength uses up force. Example: force 30 on a strength-12 group hits with 15
        // and leaves 18. At force 0 the load rests on whatever is below.
        p[6] = std::max(0, p[6] - sum);
    }
    if (m_currentAnim == 0 && IsAnimEnded())
        SetRepetitiveAnim(1);
    // UpdateAnim can clear m_kind when a play-once animation such as 0 ends.
    const uint8_t kind = m_kind;
    UpdateAnim();
    m_kind = kind;  // a physical object ends by its state, never by its animation
}

void CAIObject::UpdateCollectableStar()
{
    int* p = m_params.data;
    const uint8_t kind = m_kind;
    UpdateAnim();
    m_kind = kind;
    if (p[7] == 1) {
        // State 1: the first active ball in reach, among the first 32, starts the chase.
        for (int i = 0; i < CAIGame::_nb_ball && i < 32; ++i) {
            const CAIBall* ball = CAIGame::_ball[i];
            if (!ball || !ball->IsBallActive())
                continue;
            if (Math_FixedPoint_NormPow(ball->GetBallPosX() - p[0], ball->GetBallPosY() - p[1]) <= kStarReachPow) {
                p[8] = 0;
                p[9] = CAIGame::GetBallPoolSlot(ball);  // the list index moves when a ball is lost
                // State 2 flies the star, with the timer counting from 0.
                p[7] = 2;
                SetRepetitiveAnim(2);
                break;
            }
        }
    } else if (p[7] == 2) {
        const int slot = p[9];
        const CAIBall* ball =
            slot >= 0 && slot < int(std::size(CAIGame::s_ballPool)) ? CAIGame::s_ballPool[slot] : nullptr;
        // If the slot no longer holds the same ball, the star goes back to waiting.
        if (!ball || CAIGame::GetBallPoolSlot(ball) != slot) {
            p[7] = 1;
            return;
        }
        const int dx = ball->GetBallPosX() - p[0], dy = ball->GetBallPosY() - p[1];
        const int e = Math_FixedPoint_Norm(dx, dy);
        p[8] += CAIGame::_timeElapsed;
        // Within 20 px the star is collected and stops.
        if (e < kStarCatch) {
            p[7] = 3;
            CollectStar();
            return;
        }
        // Speed grows with chase time: the base is 1024 plus 10240 per second. After 500 ms it is
        // 6144 before FrameScale, and the >> 8 happens before the step multiplies the direction.
        const int step = CAIGame::FrameScale(int(int64_t(p[8]) * 10240 / 1000) + 1024) >> 8;
        p[0] += step * Math_FixedPoint_Divide(dx, e);
        p[1] += step * Math_FixedPoint_Divide(dy, e);
    }
}

void CAIObject::CollectStar()
{
    // The caller has already set state 3.
    CAIGame::SND_PlaySFXSound(SND_SMALL_STAR);
    playEffect(23, GetParameter(0), GetParameter(1));
}

bool CAIObject::PhisicalHittedByBall(CAIBall* ball)
{
    // Returns false for anything but a heavy load.
    if (GetPhisicalType() != 21)
        return false;
    // A ball's corners can name one load twice in a frame: a broken load takes no second hit.
    if (!IsCollected())
        HeavyLoadHittedByBall(ball);
    return true;
}

void CAIObject::HeavyLoadHittedByBall(CAIBall* ball)
{
    // A falling load (animation 2) breaks; a resting one only bounces the ball, with effect 12.
    if (IsFalling()) {
        SetPhisicalState(3);
        // Sound 105 is shared with other crashes: the trace names this one.
        Trace("load broken %d %d", GetParameter(0) >> 8, GetParameter(1) >> 8);
        CAIGame::SND_PlaySFXSound(SND_BRICK_DESTROY);
        playEffect(18, GetParameter(0), GetParameter(1));
    } else {
        CAIGame::SND_PlayBallBounceSound(ball, nullptr, nullptr);
        playEffect(12, GetParameter(0), GetParameter(1));
    }
}

// A load below the level bottom, or any collected object, may be destroyed.
bool CAIObject::CanDestroy() const { return GetParameter(1) > levelBottom() || IsCollected(); }

bool CAIObject::ForceDeletionOfPhisical() const
{
    // Holds only when _nRacketDeadCounter is exactly 3 and the object has reached the level
    // bottom.
    return CAIGame::_nRacketDeadCounter == 3 && GetParameter(1) >= levelBottom();
}

void CAIObject::PaintPhisicalItem()
{
    if (IsClipped())
        return;
    // m_x and m_y change only here, from the parameters: the top-left for a load, the centre for a
    // star.
    m_x = GetParameter(0);
    m_y = GetParameter(1);
    PaintAnim();
}
