// The ball's look: the animation of sprite 18 and the palette its power-ups and size choose each
// frame (the same update ends super jump and turns a crazy ball), and its drawing: the glow and
// border effect in the level paint, the animation in the 3D pass, the puck's own sprite.
#include "game/play/CAIBall.h"
#include "game/play/ScreenPos.h"

#include <algorithm>

#include "framework/CAISprite.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"

namespace {

// Sizes compared with m_size to pick size-specific animations; kCannonSmall is checked only for
// cannon balls.
constexpr int kSmall = 4864, kBig = 9728, kCannonSmall = 7168;

}  // namespace

void CAIBall::UpdateBallAnim()
{
    if (m_anim)
        m_anim->UpdateAnim();
    if (IsSuperJumpBall()) {
        const int angle = CAIGame::atan2(m_dx, m_dy);
        // Super jump ends when no bounces remain or when the heading falls within 455 to 1592.
        if (m_superJumpBounces <= 0 || (angle >= 455 && angle <= 1592)) {
            ResetJetpackBall();
            computeSpeed(false);
        }
    } else if (IsCrazyBall()) {
        crazyBallChangeDirection();
    }
    // The palette is set before the animation is chosen, and DrawBall hands it to the animation
    // when drawing.
    setBallInstancePalette();
    const int look = ChooseBallAnim();
    if (look >= 0)
        SetBallAnim(look);
    // Any look other than the flash clears the flash timer, so an interrupted flash never resumes
    // later.
    if (look != kFlashAnim)
        m_bounceFlashTime = 0;
}

// The first matching state wins, hot before crazy, gel, cannon, fire and freezer; -1 means keep
// the current animation.
int CAIBall::ChooseBallAnim()
{
    const int current = m_anim ? m_anim->GetCurrentAnim() : -1;
    if (IsHotBall()) {
        // A hot ball lets a running 15 or 16 finish and does not restart 22 while it plays.
        const bool bouncing = (current == 15 || current == 16) && !(m_anim && m_anim->IsAnimEnded());
        return current == 22 || bouncing ? -1 : 22;
    }
    if (IsCrazyBall())
        return 12;
    if (IsGelBall())
        return IsRacketBall() ? 20 : 21;
    if (IsCannonBall())
        return m_size == kCannonSmall ? 13 : 14;
    if (IsFireball())
        return m_size == kBig ? 28 : m_size == kSmall ? 26 : 27;
    if (IsFreezerBall())
        return m_size == kBig ? 25 : m_size == kSmall ? 23 : 24;
    if (CAIGame::ProtagonistHasExplosive())
        return 29;
    if (m_size == kBig)
        return 2;
    if (m_size == kSmall)
        return 0;
    // Only a normal-sized plain ball flashes; with 50 left and 16 elapsed it keeps 34, and the
    // call that reaches 0 still shows the flash, the next one returns 1.
    if (m_bounceFlashTime > 0) {
        m_bounceFlashTime = std::max(0, m_bounceFlashTime - CAIGame::_timeElapsed);
        return kFlashAnim;
    }
    return 1;
}

void CAIBall::SetBallAnim(int anim)
{
    if (!m_anim)
        return;
    // A running animation is not restarted when chosen again, except on a racket ball, which
    // restarts it on every call.
    if (!IsRacketBall() && m_anim->GetCurrentAnim() == anim && !m_anim->IsAnimEnded())
        return;
    m_anim->SetAnim(anim);
}

void CAIBall::setBallInstancePalette()
{
    // Fire-type power-ups win over the freezer look, and being inside the gel boss overrides both.
    if (m_powerUp & (POWER_FIRE | POWER_SUPER_JUMP | POWER_TEMP_FIRE | POWER_HOT))
        m_palette = 1;
    else if (IsFreezerBall())
        m_palette = 2;
    else
        m_palette = 0;
    if (CAIEnemy::IsInsideGelBoss(this))
        m_palette = 0;
}

void CAIBall::draw(int)
{
    if (m_state == STATE_COLLECTED || m_state == STATE_FIREBALL_SWALLOWED || !m_visible)
        return;
    if (IsPuck())
        DrawPuck();
    else
        DrawBall();
}

void CAIBall::DrawBall()
{
    // Only the shine and border effect are painted here; the animation gets its palette and
    // position and is painted later by Render3D.
    const int sx = LevelToScreenX(m_x), sy = LevelToScreenY(m_y);
    CAIGame::SetLevelClip();
    CAIGame::RenderBallShine(sx, sy, this);
    CAIGame::BallBorderFX_Paint(m_x, m_y, sx, sy);
    if (m_anim) {
        m_anim->SetAnimPalette(m_palette);
        m_anim->SetPosition(m_x, m_y);
    }
}

void CAIBall::DrawPuck()
{
    CAISprite* s = CAIGame::_sprites[CAIBall::kPuckSprite];
    if (!s)
        return;
    const CAIBrick* brick = CAIGame::GroupAt(m_puckBrick);
    const int hits = brick ? brick->m_hitCount : 0;
    // The frame is the brick's hit count, with 0 for counts below 1 or when the brick is missing.
    const int frame = hits < 1 ? 0 : hits;
    // The radius shifted down by 8 moves the top-left corner up and left of the ball's centre.
    const int x = LevelToScreenX(m_x) - (m_radius >> 8), y = LevelToScreenY(m_y) - (m_radius >> 8);
    for (int m = 0; m < s->FrameFModuleCount(frame); ++m)
        s->PaintFModule(frame, m, x, y, 0, 0, 0, 255, 0, 100, 100, nullptr, -1);
}

void CAIBall::Render3D()
{
    if (m_state == STATE_COLLECTED || m_state == STATE_FIREBALL_SWALLOWED || !m_visible || !m_anim)
        return;
    m_anim->PaintAnim();
}
