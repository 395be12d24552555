// The aspirator add-on: the racket's three structures (the aspirator pulling bricks down onto
// the racket, the thrower launching them, the brick ball gathering them) join the game's
// structures the first time the add-on is used; from then the game owns them and the racket
// reaches them by slot. States: 0 idle, 1 charging, 2 charged, 3 throwing.
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/play/EffectShow.h"

#include <algorithm>

namespace {

// Indices into m_aspiratorSlots, m_aspiratorOwns and m_aspiratorStructures.
enum { ASPIRATOR, THROWER, BRICK_BALL };
enum { IDLE, CHARGING, CHARGED, THROWING };
constexpr int kCell = CAIBrick::kCell;

}  // namespace

// The structure in place `which`: the game's once registered, else the racket's own.
static CAIObject* structure(const CAIRacket& r, int which)
{
    // A slot ≥ 0 means the game's table holds the structure. Otherwise the racket's own pointer
    // counts only while it owns it.
    if (r.m_aspiratorSlots[which] >= 0)
        return CAIGame::GetMovableStructure(r.m_aspiratorSlots[which]);
    return r.m_aspiratorOwns[which] ? r.m_aspiratorStructures[which] : nullptr;
}

// A missing structure or a negative count counts as 0.
static int bricksIn(const CAIObject* s) { return s ? std::max(0, s->GetCurrentNumberOfBricks()) : 0; }

void CAIRacket::RacketAspiratorInit()
{
    // Only structures the racket still owns are deleted. Those handed to the game already had
    // their pointers nulled in PrepareToAspirate.
    m_aspiratorTimer = 0;
    m_aspiratorState = IDLE;
    for (int i = 0; i < 3; ++i) {
        if (m_aspiratorOwns[i])
            delete m_aspiratorStructures[i];
        m_aspiratorStructures[i] = nullptr;
    }
    // x is the racket's left in pixels plus GetRacketWidth2, and y is its top rounded down to a
    // multiple of 256.
    const int x = (GetRacketLeft() / 256 + GetRacketWidth2()) * 256, y = GetRacketTop() / 256 * 256;
    m_aspiratorStructures[ASPIRATOR] =
        CAIObject::CreateEmptyMovableStructureAspirator(x, y, 0, 0, 0, -1, 15, 0, 0, -1, m_orientation, m_slotId);
    m_aspiratorStructures[THROWER] =
        CAIObject::CreateEmptyMovableStructureThrower(x, y, 0, 0, 0, -1, 15, 0, 0, -1, m_orientation, m_slotId);
    m_aspiratorStructures[BRICK_BALL] = CAIObject::CreateEmptyMovableStructureBrickBall(x, y, 15, 5, m_slotId);
    // The new structures are owned and unregistered, so the next PrepareToAspirate registers them.
    for (int i = 0; i < 3; ++i) {
        m_aspiratorOwns[i] = 1;
        m_aspiratorSlots[i] = -1;
    }
    // These defaults equal PrepareToAspirate's values at level 0.
    m_aspiratorNextBrick = -1;
    m_aspiratorInterval = 500;
    m_aspiratorMaxBricks = 3;
    m_aspiratorThrowCount = 20;
    m_aspiratorCloseStarted = 0;
}

void CAIRacket::PrepareToAspirate()
{
    for (int i = 0; i < 3; ++i) {
        // Skips structures already registered, not owned, or missing, so repeated calls register
        // each one once.
        if (m_aspiratorSlots[i] >= 0 || !m_aspiratorOwns[i] || !m_aspiratorStructures[i])
            continue;
        if (i == ASPIRATOR)
            m_aspiratorStructures[i]->UpdateMovableStructureAspirator();
        const int slot = CAIGame::AddMovableStructure(m_aspiratorStructures[i]);
        if (slot < 0)
            continue;  // a full table: the racket keeps its own
        m_aspiratorSlots[i] = slot;
        m_aspiratorOwns[i] = 0;
        m_aspiratorStructures[i] = nullptr;
    }
    if (CAIObject* a = structure(*this, ASPIRATOR))
        a->ResetStructureAreaAspirator();
    if (CAIObject* t = structure(*this, THROWER))
        t->ResetStructureAreaThrower();
    const int level = std::max(m_addonLevel, 0);
    // Level 0 gives 500 ms, 3 bricks and 20 throws per call; level 4 gives 180 ms, 15 bricks and
    // 24 throws.
    m_aspiratorInterval = 500 - 80 * level;
    m_aspiratorMaxBricks = 3 * (level + 1);
    m_aspiratorThrowCount = level + 20;
    m_aspiratorCloseStarted = 0;
}

bool CAIRacket::isAspirableBrick(const CAIBrick* b)
{
    // Bricks wider than 6 cells, materials 8, 9 and 12, and puck, binary, freeze and arc bricks
    // are never pulled.
    if (!b || b->GetBrickWidth() > 6 * kCell)
        return false;
    const int m = b->GetMaterial();
    if (m == 8 || m == 9 || m == 12)
        return false;
    return !b->IsPuckBrick() && !b->IsBinaryBrick() && !b->IsFreezeBrick() && !b->IsArcBrick();
}

int CAIRacket::GetAspiratedBricksCount() const
{
    return bricksIn(structure(*this, ASPIRATOR)) + bricksIn(structure(*this, BRICK_BALL));
}

int CAIRacket::RacketAspireNextBrick() const
{
    const int top = GetRacketTop(), camTop = CAIGame::s_cameraY;
    // The search band runs up from the racket's top by one display height, clipped at the camera's
    // top. A racket at or above the camera's top finds nothing.
    if (top <= camTop)
        return -1;
    const int bandTop = std::max(camTop, top - Level_Display_Height() * 256);
    const int left = GetRacketLeft(), width = GetRacketWidthSHL();
    const int cellX = left / kCell, cellW = width / kCell;
    const int cellY = bandTop / kCell, cellH = (top - bandTop) / kCell;
    const int fixedIndex = CAIGame::GetLowestAspriableStaticBrickInRect(cellX, cellY, cellW, cellH);
    // Moving bricks are searched first in a one-cell column at the racket's centre, then across
    // its full width.
    int moving =
        CAIGame::GetLowestAspriableMovableBrickInRect(GetRacketCenterX() - kCell / 2, bandTop, kCell, top - bandTop);
    if (moving < 0)
        moving = CAIGame::GetLowestAspriableMovableBrickInRect(left, bandTop, width, top - bandTop);
    const CAIBrick* s = CAIGame::GroupAt(fixedIndex);
    const CAIBrick* m = CAIGame::GroupAt(moving);
    // The lower brick (greater bottom) wins, and ties go to the moving brick.
    if (m && (!s || m->GetBrickBottom() >= s->GetBrickBottom()))
        return moving;
    return s ? fixedIndex : -1;
}

void CAIRacket::CheckNextBrickToAspire()
{
    // There is no search while balls are held, time is out or the structures are full.
    if (m_ballsHeld > 0 || m_addonTime <= 0 || GetAspiratedBricksCount() >= m_aspiratorMaxBricks)
        return;
    m_aspiratorNextBrick = RacketAspireNextBrick();
    // The chosen brick vibrates to show it is next.
    if (CAIBrick* b = CAIGame::GroupAt(m_aspiratorNextBrick))
        b->SetVibrateNextFrame();
}

void CAIRacket::UpdateAspirator()
{
    m_aspiratorTimer += CAIGame::_timeElapsed;
    CAIObject* anim = m_anims[ANIM_ASPIRATOR];
    CAIObject* aspirator = structure(*this, ASPIRATOR);
    if (m_addonTime > 0) {
        if (aspirator && m_addonLevel >= 0) {
            // While time remains, static bricks already pulled in are moved to the brick ball
            // every frame.
            aspirator->SetAspiratorAspireToCenter(true);
            CAIGame::TransfeerStaticAspiratedBricks(m_aspiratorSlots[ASPIRATOR], m_aspiratorSlots[BRICK_BALL]);
        }
        // The animation is m_size + 6 when idle or charged, m_size + 12 when charging or throwing,
        // and m_size + 18 when closing.
        int wanted = m_size + 6;
        switch (m_aspiratorState) {
        case IDLE:
            CheckNextBrickToAspire();
            m_aspiratorState = CHARGING;
            break;
        case CHARGING:
            CheckNextBrickToAspire();
            // One brick joins per m_aspiratorInterval, and only into a registered aspirator.
            if (GetAspiratedBricksCount() < m_aspiratorMaxBricks && m_aspiratorTimer >= m_aspiratorInterval &&
                m_aspiratorNextBrick >= 0 && m_aspiratorSlots[ASPIRATOR] >= 0) {
                const int brick = m_aspiratorNextBrick;
                CAIGame::AddBrickToMovableStructure(m_aspiratorSlots[ASPIRATOR], brick, 0, 1);
                if (CAIBrick* b = CAIGame::GroupAt(brick))
                    b->SetAspiratedBrickState(0);
                m_aspiratorNextBrick = -1;
                m_aspiratorTimer = 0;
            }
            wanted = m_size + 12;
            break;
        case CHARGED:
            if (GetAspiratedBricksCount() <= 0) {
                // A negative timer delays the next pull. With a 500 ms interval, the next brick
                // waits 1000 ms.
                m_aspiratorTimer = -500;
                m_aspiratorState = IDLE;
            }
            break;
        case THROWING:
            // Throwing lasts one frame. The state then returns to CHARGED, which drops to IDLE
            // once the structures are empty.
            ThrowAllBricks();
            m_aspiratorTimer = 0;
            m_aspiratorState = CHARGED;
            wanted = m_size + 12;
            break;
        default: break;
        }
        // The animation changes unless the m_size animation is still playing.
        if (anim && anim->GetCurrentAnim() != wanted && (anim->GetCurrentAnim() != m_size || anim->IsAnimEnded()))
            anim->SetRepetitiveAnim(wanted);
    } else {
        // When time is up, bricks are thrown every frame and the closing animation starts once.
        // The add-on resets when it ends, or on the next frame if there is no animation.
        ThrowAllBricks();
        if (!m_aspiratorCloseStarted) {
            m_aspiratorCloseStarted = 1;
            if (anim)
                anim->SetAnim(m_size + 18);
        } else if (!anim || anim->IsAnimEnded()) {
            m_aspiratorCloseStarted = 0;
            ResetCurrentAddon();
        }
        if (!m_effectsPaused)
            play_fx::show(m_effects[FX_GLOW], false);
    }
    if (anim)
        anim->UpdateAnim();
    play_fx::place(m_effects[FX_GLOW], m_x, m_y);
}

void CAIRacket::RacketAspiratorOnPush()
{
    // A push while charging with bricks held locks the state at CHARGED; the release then throws.
    if (m_aspiratorState == CHARGING) {
        CAIGame::SND_PlaySFXSound(SND_ABSORPTION);
        m_aspiratorTimer = 0;
        if (GetAspiratedBricksCount() > 0)
            m_aspiratorState = CHARGED;
    } else if (m_aspiratorState == CHARGED) {
        CAIGame::SND_PlaySFXSound(SND_ABSORPTION);
        m_aspiratorTimer = 0;
    }
}

void CAIRacket::RacketAspiratorOnRelease()
{
    if (m_aspiratorState == CHARGED)
        m_aspiratorState = THROWING;
}

void CAIRacket::ThrowAllBricks()
{
    const int thrower = m_aspiratorSlots[THROWER];
    CAIObject* ball = structure(*this, BRICK_BALL);
    CAIObject* aspirator = structure(*this, ASPIRATOR);
    // Nothing is thrown without a registered thrower.
    if (thrower < 0 || (!ball && !aspirator))
        return;
    bool ballRanOut = false;
    if (ball) {
        // The brick ball always empties completely. The aspirator gives up at most
        // m_aspiratorThrowCount bricks per call.
        for (int b; (b = ball->ExtractLastBrick()) >= 0;)
            CAIGame::AddBrickToMovableStructure(thrower, b);
        ballRanOut = true;
    }
    bool ranOut = false;
    if (aspirator) {
        int thrown = 0;
        for (; thrown < m_aspiratorThrowCount; ++thrown) {
            const int b = aspirator->ExtractLastBrick();
            if (b < 0)
                break;
            CAIGame::AddBrickToMovableStructure(thrower, b);
        }
        // Set when fewer bricks than the throw count came out, meaning the aspirator is now empty.
        ranOut = thrown < m_aspiratorThrowCount;
    } else {
        ranOut = ballRanOut;
    }
    // Only an aspirator in use sounds its empty throw; resets of other rackets stay quiet.
    if (ranOut && IsAspiratorRacket())
        CAIGame::SND_PlaySFXSound(SND_WAV_REPULSION);
}

void CAIRacket::ExplodeAspiratorBricks()
{
    if (CAIObject* a = structure(*this, ASPIRATOR))
        a->ExplodeAllBricks();
    if (CAIObject* b = structure(*this, BRICK_BALL))
        b->ExplodeAllBricks();
}
