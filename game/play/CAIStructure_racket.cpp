// The racket-mounted structures (aspirator, thrower, brick ball) and the mini map that builds
// itself brick by brick. Racket-owned structures follow their racket every frame; a racket id
// outside the racket table leaves them where they are.
#include "game/play/CAIObject.h"

#include "framework/CKezManager.h"
#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIRacket.h"

#include <algorithm>
#include <climits>

namespace {

// The shared parameters of a racket-owned structure: never clipped, its area the point.
int* fill(int type, int x, int y, int speed, int extra, int maxDistance, int templ, int capacity, int friction,
          int radius, int id)
{
    // Clipping is disabled, so ClipMovableStructure never hides these structures wherever their
    // racket goes.
    CAIObject::PopulateGenericParametersArray(type, speed, extra, maxDistance, templ, capacity, friction, radius, id);
    int* p = CAIGame::s_genericParameters;
    p[CAIObject::SP_CLIPPING] = 0;
    p[CAIObject::SP_LEFT] = x >> 8, p[CAIObject::SP_TOP] = y >> 8;
    p[CAIObject::SP_RIGHT] = (x >> 8) + 1, p[CAIObject::SP_BOTTOM] = (y >> 8) + 1;
    return p;
}

// A racket's anchor point: the middle of its left-to-right extent, at its top.
bool racketAnchor(int racketId, int& x, int& y)
{
    const CAIRacket* r = CAIGame::GetRacketById(racketId);
    if (!r)
        return false;
    // The racket's left edge plus half its width, in the same units as its left edge.
    x = r->GetRacketLeft() + r->GetRacketWidthSHL() / 2;
    y = r->GetRacketTop();
    return true;
}

}  // namespace

CAIObject* CAIObject::CreateEmptyMovableStructureBrickBall(int x, int y, int capacity, int radius, int racketId)
{
    int* p = fill(ST_BRICK_BALL, x, y, 0, 0, 0, 0, capacity, 0, radius, -1);
    // For a brick ball, SP_22 holds the racket id and SP_23 the spin angle, which starts at 0 and
    // is advanced every frame.
    p[SP_22] = racketId;
    p[SP_23] = 0;
    // The object is built directly from the parameter array rather than added through
    // AddNewMovableStructure.
    return new CAIObject(KIND_MOVABLE, x, y, p, 0);
}

CAIObject* CAIObject::CreateEmptyMovableStructureThrower(int x, int y, int speed, int extra, int maxDistance, int templ,
                                                         int capacity, int friction, int radius, int id, int value,
                                                         int racketId)
{
    int* p = fill(ST_THROWER, x, y, speed, extra, maxDistance, templ, capacity, friction, radius, id);
    // SP_22 holds the given value and SP_23 the racket id, the same layout the aspirator uses.
    p[SP_22] = value;
    p[SP_23] = racketId;
    return new CAIObject(KIND_MOVABLE, x, y, p, 0);
}

CAIObject* CAIObject::CreateEmptyMovableStructureAspirator(int x, int y, int speed, int extra, int maxDistance,
                                                           int templ, int capacity, int friction, int radius, int id,
                                                           int value, int racketId)
{
    int* p = fill(ST_ASPIRATOR, x, y, speed, extra, maxDistance, templ, capacity, friction, radius, id);
    p[SP_22] = value;
    p[SP_23] = racketId;
    // SP_24 is rewritten each frame with the count of bricks still falling.
    p[SP_24] = p[SP_25] = 0;
    return new CAIObject(KIND_MOVABLE, x, y, p, 0);
}

int CAIObject::AddMovableStructureMiniMap(int x, int y, int templ, int id)
{
    PopulateGenericParametersArray(ST_MINI_MAP, 0, 0, 0, templ, 0, 0, 0, id);
    int* p = CAIGame::s_genericParameters;
    // A mini map starts inactive. Adding its first brick activates it and sets up its appearance.
    p[SP_ACTIVE] = 0;
    p[SP_22] = 1;
    p[SP_23] = 0;
    p[SP_24] = 0;
    p[SP_25] = -1;
    p[SP_26] = 0;
    // The area starts as a zero-size point at the anchor, in whole pixels.
    p[SP_LEFT] = p[SP_RIGHT] = x >> 8;
    p[SP_TOP] = p[SP_BOTTOM] = y >> 8;
    return CAIGame::AddNewMovableStructure(x, y, p);
}

// ---- Aspirator

void CAIObject::ResetStructureAreaAspirator()
{
    // Without the racket, the area keeps its last value.
    if (const CAIRacket* r = CAIGame::GetRacketById(GetAspiratorRelatedRacketId())) {
        SetStructureAreaLeft(r->GetRacketLeft() >> 8), SetStructureAreaTop(r->GetRacketTop() >> 8);
        SetStructureAreaRight((r->GetRacketLeft() >> 8) + 1), SetStructureAreaBottom((r->GetRacketTop() >> 8) + 1);
    }
}

namespace {

void followRacket(CAIObject& s, int racketId)
{
    int x = 0, y = 0;
    if (!racketAnchor(racketId, x, y))
        return;
    // Bricks move by the same delta as the anchor, so they keep their place relative to it.
    const int dx = x - s.m_x, dy = y - s.m_y;
    s.m_x = x, s.m_y = y;
    for (int e = 0; e < s.m_brickList.length; ++e)
        if (CAIBrick* b = s.ListedGroup(e))
            b->m_x += dx, b->m_y += dy;
}

}  // namespace

void CAIObject::UpdateMovableStructureAspirator()
{
    ResetStructureAreaAspirator();
    followRacket(*this, GetAspiratorRelatedRacketId());
    // Counts bricks in state 0, those still falling toward a rest.
    int falling = 0;
    for (int e = 0; e < m_brickList.length; ++e)
        if (const CAIBrick* b = ListedGroup(e); b && b->GetAspiratedBrickState() == 0)
            ++falling;
    SetParam(SP_24, falling);
    // Each frame compacts the list, so gone bricks do not leave gaps that GetBaseBrick would skip
    // over.
    CleanDeletedBricks(true);
}

int CAIObject::GetBaseBrick(const CAIBrick* brick) const
{
    if (!brick)
        return -1;
    // The last entry holding the brick. If the brick is not listed, at stays -1 and the search
    // below never runs.
    int at = -1;
    for (int e = 0; e < m_brickList.length; ++e)
        if (m_brickList.data[e] == brick->m_groupIndex)
            at = e;
    // The nearest earlier entry that overlaps the brick horizontally (edges inclusive) is the
    // brick it rests on.
    for (int e = at - 1; e >= 0; --e)
        if (const CAIBrick* b = ListedGroup(e);
            b && b->GetBrickLeft() <= brick->GetBrickRight() && b->GetBrickRight() >= brick->GetBrickLeft())
            return m_brickList.data[e];
    return -1;
}

int CAIObject::GetFirstStaticBrick() const
{
    if (!IsStructureActivated())
        return -1;
    for (int e = 0; e < m_brickList.length; ++e)
        if (const CAIBrick* b = ListedGroup(e); b && b->GetAspiratedBrickState() == 1)
            return m_brickList.data[e];
    return -1;
}

void CAIObject::UpdateStructureBrick_Aspirator(CAIBrick* brick)
{
    const int height = brick->m_h * CAIBrick::kCell;
    // The base is needed here for a brick at rest. A falling brick looks it up again after moving.
    const CAIBrick* base = CAIGame::GroupAt(GetBaseBrick(brick));
    if (brick->GetAspiratedBrickState() == 0) {
        // Falls by a frame-scaled step each frame.
        brick->m_y += CAIGame::FrameScale(9216);
        if (GetAspiratorAspireToCenter()) {
            const int step = CAIGame::FrameScale(5120);
            // When drawing to the centre, the brick moves toward the anchor x by at most one
            // frame-scaled step.
            brick->m_x += std::clamp(m_x - brick->m_x, -step, step);
        }
        base = CAIGame::GroupAt(GetBaseBrick(brick));
        bool rest = false;
        // A brick that has sunk into its base is placed one brick height above the base. With no
        // base, it rests one height above the anchor, the racket top.
        if (base && base->GetBrickTop() < brick->GetBrickBottom())
            brick->m_y = base->m_y - height, rest = true;
        else if (brick->GetBrickBottom() > m_y)
            brick->m_y = m_y - height, rest = true;
        if (rest) {
            // The offset is cleared so the brick's top and bottom match the place it rests at.
            brick->m_structOffsetY = 0;
            brick->SetAspiratedBrickState(1);
        }
        return;
    }
    if (brick->GetAspiratedBrickState() == 1) {
        // A resting brick falls again once the gap to its base grows past its own height, or, with
        // no base, once it is above the anchor.
        if ((base && height < base->m_y - brick->m_y) || (!base && brick->GetBrickBottom() < m_y))
            brick->SetAspiratedBrickState(0);
    }
}

// ---- Thrower

void CAIObject::ResetStructureAreaThrower()
{
    if (const CAIRacket* r = CAIGame::GetRacketById(GetThrowerRelatedRacketId())) {
        SetStructureAreaLeft(r->GetRacketLeft() >> 8), SetStructureAreaTop(r->GetRacketTop() >> 8);
        SetStructureAreaRight((r->GetRacketLeft() >> 8) + 1), SetStructureAreaBottom((r->GetRacketTop() >> 8) + 1);
    }
}

void CAIObject::UpdateMovableStructureThrowerPosition() { followRacket(*this, GetThrowerRelatedRacketId()); }

void CAIObject::UpdateMovableStructureThrower()
{
    ResetStructureAreaThrower();
    UpdateMovableStructureThrowerPosition();
    CleanDeletedBricks(true);
}

void CAIObject::UpdateStructureBrick_Thrower(CAIBrick* brick)
{
    if (brick->IsBrickDestroyed())
        return;
    // A thrown brick rises by a frame-scaled step each frame and is tested against enemies after
    // each move.
    brick->m_y -= CAIGame::FrameScale(9216);
    CAIGame::CheckEnemiesCollision(brick);
    // Measured from the anchor, a brick whose norm passes screen height squared times 256 is
    // destroyed.
    const int64_t far = int64_t(Screen_Height()) * Screen_Height() * 256;
    if (Math_FixedPoint_NormPow(m_x - brick->GetBrickLeft(), m_y - brick->GetBrickTop()) > far)
        brick->SetDestroyed();
}

// ---- Brick ball

void CAIObject::UpdateMovableStructureBrickBallPosition()
{
    int x = 0, y = 0;
    if (racketAnchor(GetBrickBallRelatedRacketId(), x, y))
        m_x = x, m_y = y;
}

void CAIObject::UpdateMovableStructureBrickBall()
{
    UpdateMovableStructureBrickBallPosition();
    // The spin angle advances by a frame-scaled 10 each frame.
    SetParam(SP_23, GetParameter(SP_23) + CAIGame::FrameScale(10));
    int count = 0;
    for (int e = 0; e < m_brickList.length; ++e)
        count += ListedGroup(e) != nullptr;
    // Each brick sits 256 (one pixel) farther out and 500 / (count + 1) further round than the one
    // before. Four bricks are spaced 100 apart.
    int r = GetStructureRadius(), a = GetParameter(SP_23);
    int top = INT_MAX, bottom = INT_MIN;
    for (int e = 0; e < m_brickList.length; ++e) {
        CAIBrick* b = ListedGroup(e);
        if (!b)
            continue;
        const int angle = Math_DegreeToFixedPointAngle(a);
        const int ux = Math_FixedPoint_Multiply(256, Math_Cos(angle));
        const int uy = Math_FixedPoint_Multiply(256, Math_Sin(angle));
        // Positions are first computed around the origin and centred on the brick, so the spiral's
        // height can be measured before it is placed.
        b->m_x = Math_FixedPoint_Multiply(ux, r) - b->GetBrickWidth() / 2;
        b->m_y = Math_FixedPoint_Multiply(uy, r) - b->GetBrickHeight() / 2;
        top = std::min(top, b->m_y + b->m_structOffsetY);
        bottom = std::max(bottom, b->m_y + b->m_structOffsetY + b->GetBrickHeight());
        r += 256;
        a += 500 / (count + 1);
    }
    // The vertical span of the spiral, offsets included. It is 0 with no bricks.
    const int h = count > 0 ? bottom - top : 0;
    for (int e = 0; e < m_brickList.length; ++e)
        if (CAIBrick* b = ListedGroup(e))
            b->m_x += m_x, b->m_y += m_y - h / 2;
    CleanDeletedBricks(true);
}

// ---- Mini map

void CAIObject::ResetMovableStructureMiniMap()
{
    if (GetMovableStructureBlinkOnEnable()) {
        // With blinking, the counter starts just below zero. Appearance then begins from the first
        // brick, and the sweep runs once every brick has appeared.
        SetMovableStructureAppearCounter(-1);
        SetMovableStructureFlashMade(false);
    } else {
        // Without blinking, every brick shows at once, and marking the flash as made skips the
        // sweep.
        SetMovableStructureAppearCounter(GetCurrentNumberOfBricks() * 256);
        SetMovableStructureFlashMade(true);
    }
    SetMovableStructureFlashCounter(0);
}

void CAIObject::AvoidBlinkMovableStructureMiniMap()
{
    SetMovableStructureBlinkOnEnable(false);
    ResetMovableStructureMiniMap();
}

void CAIObject::UpdateBricksCreation()
{
    const int n = std::min(GetCurrentNumberOfBricks(), m_brickList.length);
    // The counter is in 1/256 of a brick. A cinematic freezes both the appearance and the sweep.
    const int step = CAIGame::IsInCinematic() ? 0 : CAIGame::_timeElapsed * 5;
    int counter = GetMovableStructureAppearCounter();
    if ((counter >> 8) < n) {
        const int before = counter;
        // dt 20 gives step 100, which adds 51, about a fifth of a brick. The counter stops at n *
        // 256.
        counter = std::min(counter + step * 512 / 1000, n * 256);
        SetMovableStructureAppearCounter(counter);
        // The sound is requested once, on the frame the counter crosses zero. It happens only if
        // the camera state is above 1 or the anchor lies within a screen of the target position.
        if (before < 0 && counter >= 0) {
            const int w = Screen_Width() * 256, h = (Screen_Height() - Display_Border_Top()) * 256;
            const int64_t dx = int64_t(m_x) - CAIGame::s_targetPosX, dy = int64_t(m_y) - CAIGame::s_targetPosY;
            if (CAIGame::s_cameraState > 1 || (dx >= 0 && dx < w && dy >= 0 && dy < h))
                ++CKezManager::GetInstance()->m_structureSoundRequests;
        }
        // While bricks are still appearing, the one now appearing flashes, except entry 0.
        if ((counter >> 8) < n) {
            if ((counter >> 8) > 0)
                if (CAIBrick* b = ListedGroup(counter >> 8))
                    b->SetFlashNextFrame();
            return;
        }
    }
    if (GetMovableStructureFlashMade())
        return;
    const int sweep = GetMovableStructureFlashCounter();
    const int f = sweep >> 8;
    // The sweep runs until f reaches n + 2, so the last two bricks get their trailing flash.
    if (f >= n + 2) {
        SetMovableStructureFlashMade(true);
        return;
    }
    auto flash = [&](int position) {
        if (position >= 0 && position < n)
            if (CAIBrick* b = ListedGroup(position))
                b->SetFlashNextFrame();
    };
    // During its first two units, the sweep flashes only entry 0. After that it flashes the two
    // entries just behind it.
    if (sweep < 512) {
        flash(0);
    } else {
        flash(f - 2);
        flash(f - 1);
    }
    // The sweep advances at twice the appearance rate.
    SetMovableStructureFlashCounter(sweep + step * 1024 / 1000);
}

void CAIObject::PaintMovableStructureMiniMap()
{
    if (!IsStructureActivated() || m_clipped)
        return;
    UpdateBricksCreation();
    // The brick appearing now, then those before it.
    const int shown = GetMovableStructureAppearCounter() >> 8;
    // Above 255, at least one brick has fully appeared. The entry at the counter, still appearing,
    // is painted first and the earlier ones after it.
    if (GetMovableStructureAppearCounter() > 255)
        if (CAIBrick* b = ListedGroup(shown))
            b->PaintBrick();
    for (int e = 0; e < shown && e < m_brickList.length; ++e)
        if (CAIBrick* b = ListedGroup(e))
            b->PaintBrick();
}

int CAIObject::GetLowestAspirableBrickInRect(int x, int y, int w, int h) const
{
    if (m_clipped || !IsStructureActivated() || !RectInsideMovableStructureArea(x, y, w, h))
        return -1;
    const int t = GetMovableStructureType();
    // Only wave, wheel and mini map structures give up bricks to aspiration.
    if (t != ST_WAVE && t != ST_WHEEL && t != ST_WHEEL_LINKED && t != ST_MINI_MAP)
        return -1;
    // Starts below any bottom the bricks can have. A strictly greater bottom replaces the best, so
    // on a tie the first entry wins.
    int best = -1, bottom = -256000;
    for (int e = 0; e < m_brickList.length; ++e) {
        const CAIBrick* b = ListedGroup(e);
        if (!b || b->IsBrickDestroyed() || !CAIRacket::isAspirableBrick(b) || !b->IsBrickInHorizontalRange(x, w))
            continue;
        if (b->GetBrickBottom() > bottom)
            bottom = b->GetBrickBottom(), best = m_brickList.data[e];
    }
    return best;
}
