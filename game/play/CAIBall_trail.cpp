// The ball's trail: one particle effect a kind of ball (normal, fire, cannon, ice, hot, crazy),
// made on first use, hidden when another kind takes over, and following the ball while it moves.
#include "game/play/CAIBall.h"

#include "effects/EffectImpl.h"
#include "engine/scene/CSceneManager.h"
#include "framework/CGame.h"
#include "framework/CVuvDevice.h"
#include "framework/GameInterface.h"
#include "framework/GameStates.h"
#include "game/SpecialFX/CSpecialFXManager.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CGameLink.h"

namespace {

// Trail kinds 0 to 5 map to effect types 3 to 8.
constexpr int kFirstTrailEffect = 3;  // effect types 3-8, by trail kind
constexpr float kTrailScale = 3.0f;

CSpecialFXManager* effectManager()
{
    // When the game interface is not a CGameLink there is no effect manager and no trail is
    // created.
    auto* link = dynamic_cast<CGameLink*>(&GameInterface());
    return link ? link->effects() : nullptr;
}

int trailKind(const CAIBall& b)
{
    // The order sets precedence: crazy before fire, freezer, cannon and hot.
    if (b.IsCrazyBall())
        return 5;
    if (b.IsFireball())
        return 1;
    if (b.IsFreezerBall())
        return 3;
    if (b.IsCannonBall())
        return 2;
    if (b.IsHotBall())
        return 4;
    return 0;
}

}  // namespace

void CAIBall::Update3D()
{
    // Trails update only during play with no state change pending.
    if (CAIGame::s_stateCurrent == STATE_INGAME && CAIGame::s_stateNext == -1)
        UpdateTrail();
}

void CAIBall::UpdateTrail()
{
    // Returning here also skips the kind check, so a change of kind waits until the ball moves
    // again.
    if (m_speed == 0 || m_state == STATE_RACKET || m_state == STATE_COLLECTED || m_state == STATE_LOCKED ||
        m_state == STATE_DISAPPEARING) {
        if (m_trailEffect)
            m_trailEffect->SetVisible(false);
        return;
    }
    if (m_trailEffect) {
        m_trailEffect->SetVisible(true);
        // Position and scale are applied before the kind check, so a newly chosen effect gets its
        // position on the next call.
        if (CGame* game = CGame::GetGame())
            game->SetEffectPosition(m_trailEffect, m_x, m_y);
        m_trailEffect->SetScale(kTrailScale);
    }
    const int kind = trailKind(*this);
    if (kind != m_trailKind)
        SetCurrentTrail(kind);
}

void CAIBall::SetCurrentTrail(int kind)
{
    // An out-of-range kind leaves the current effect showing.
    if (kind < 0 || kind >= kTrailKinds)
        return;
    if (m_trailEffect)
        m_trailEffect->SetVisible(false);
    m_trailEffect = nullptr;
    m_trailKind = kind;
    // Each kind's effect is made once and cached, so switching back to a kind reuses it.
    EffectImpl*& slot = m_trailEffects[kind];
    if (!slot) {
        CSpecialFXManager* manager = effectManager();
        slot = manager ? manager->CreateEffect(SFX_EFFECT_TYPE(kFirstTrailEffect + kind)) : nullptr;
        if (!slot)
            return;  // no effect: the kind is still recorded, so creation is not retried each frame
        slot->SetVisible(false);
        // All trail effects share one scene node, created on first need.
        if (!m_trailNode)
            if (pravik::scene::CSceneManager* scene = CVuvDevice::GetSceneManager())
                m_trailNode = scene->addSceneNode("dummyTransformation", nullptr);
        if (m_trailNode)
            slot->AttachToNode(m_trailNode);
    }
    m_trailEffect = slot;
    m_trailEffect->SetVisible(true);
    // The effect is reset so it starts without old particles from its last use.
    m_trailEffect->ResetAll();
}

void CAIBall::ResetTrail()
{
    if (m_trailEffect) {
        m_trailEffect->ResetAll();
        m_trailEffect->SetVisible(false);
    }
    m_trailEffect = nullptr;
    // Kind -1 matches no trailKind result, so the next UpdateTrail picks an effect again; cached
    // effects are hidden but kept.
    m_trailKind = -1;
    for (EffectImpl* effect : m_trailEffects)
        if (effect) {
            effect->ResetAll();
            effect->SetVisible(false);
        }
}

void CAIBall::SFXPause()
{
    if (m_trailEffect) {
        // Pausing hides the trail and clears its particles; resuming only shows it again.
        m_trailEffect->SetVisible(false);
        m_trailEffect->ResetAll();
    }
}

void CAIBall::SFXResume()
{
    if (m_trailEffect)
        m_trailEffect->SetVisible(true);
}
