// Calls from the script, the triggers, the dead zones and the camera into parts of play built
// beside them (structures and modifiers, enemies, falling items, fade texts, the combo, the
// painters' animations). A call is made once its callee exists; until then it does nothing and
// the stated fallback answers, so these parts and their neighbours land in either order.
// The templates only defer the check to the point of use (G is always CAIGame).
#pragma once

#include "framework/CStringManager.h"
#include "game/controller/CAIGame.h"

namespace script_seams {

// ---- Editor-id handlers of the script's actions
template <typename G = CAIGame>
void SetBallModifierState(int id, bool on)
{
    if constexpr (requires { G::SetBallModifierStateByOmbrelID(id, (unsigned char)on); })
        G::SetBallModifierStateByOmbrelID(id, (unsigned char)on);
}
template <typename G = CAIGame>
void SetMiniMapState(int id, bool on)
{
    if constexpr (requires { G::SetMiniMapStateByOmbrelID(id, (unsigned char)on); })
        G::SetMiniMapStateByOmbrelID(id, (unsigned char)on);
}
template <typename G = CAIGame>
void SetStructureState(int id, int state)
{
    if constexpr (requires { G::SetStructureStateByOmbrelId(id, state); })
        G::SetStructureStateByOmbrelId(id, state);
}
template <typename G = CAIGame>
void RespawnStructure(int id)
{
    if constexpr (requires { G::GetStructureByOmbrelId(id)->RespawnAllMovableStructureBricks(); }) {
        if (auto* s = G::GetStructureByOmbrelId(id))
            s->RespawnAllMovableStructureBricks();
    }
}
template <typename G = CAIGame>
void CenterRackets(int id)
{
    if constexpr (requires { G::CenterRacketsByOmbrelId(id); })
        G::CenterRacketsByOmbrelId(id);
}
template <typename G = CAIGame>
void EnableEnemy(int id, bool on)
{
    if constexpr (requires { G::EnableDisableEnemyByOmbrelId((unsigned char)on, id); })
        G::EnableDisableEnemyByOmbrelId((unsigned char)on, id);
}
template <typename G = CAIGame>
void EnemyFollowPath(int enemyId, int pathId)
{
    if constexpr (requires { G::GetEnemyByOmbrelId(enemyId)->StartFollowPath(0); }) {
        auto* enemy = G::GetEnemyByOmbrelId(enemyId);
        const int path = G::GetPathIndexByOmbrelId(pathId);
        if (enemy && path >= 0)
            enemy->StartFollowPath(path);
    }
}

// ---- Fade texts (fallback: none queued)
template <typename G = CAIGame>
void AddScreenText(int textId, int time, int x, int y, bool banner, int a, int b, int priority)
{
    if constexpr (requires(wchar_t* text) {
                      G::AddFadeText(text, 3, x, y, 0, time, (unsigned char)banner, a, b, 84, 0, 0, priority);
                  }) {
        if (CStringManager* strings = G::GetStringManager())
            G::AddFadeText(strings->GetString(textId), 3, x, y, 0, time, (unsigned char)banner, a, b, 84, 0, 0,
                           priority);
    }
}
template <typename G = CAIGame>
void CancelTexts(int replaceType)
{
    if constexpr (requires { G::CancelMessage(replaceType); })
        G::CancelMessage(replaceType);
}
template <typename G = CAIGame>
void CancelAllTexts()
{
    if constexpr (requires { G::CancelAllMessages(); })
        G::CancelAllMessages();
}
template <typename G = CAIGame>
int QueuedTexts()
{
    if constexpr (requires { G::GetFadeTextCount(); })
        return G::GetFadeTextCount();
    else
        return 0;
}

// ---- Falling items at the win zone
template <typename G = CAIGame>
void ExplodeItem(int slot)
{
    if constexpr (requires { G::ExplodeItem(slot); })
        G::ExplodeItem(slot);
}
template <typename G = CAIGame>
void ItemReachesGoal(int slot, int x, int y)
{
    if constexpr (requires { G::ItemsCollideGoalTrigger(slot, x, y); })
        G::ItemsCollideGoalTrigger(slot, x, y);
}

// ---- Combo, goal star and the dead zones' animations
template <typename G = CAIGame>
void ComboFailed()
{
    if constexpr (requires { G::CombSystemEvent_CombFaild(); })
        G::CombSystemEvent_CombFaild();
}
template <typename G = CAIGame>
void UpdateGoalStar()
{
    if constexpr (requires { G::UpdateGoalStarEffect(); })
        G::UpdateGoalStarEffect();
    if constexpr (requires { G::UpdateStarAnimation(); })
        G::UpdateStarAnimation();
}
template <typename G = CAIGame>
bool UpdateDeadZoneAnims()   // false: the painters do not animate them yet
{
    if constexpr (requires { G::UpdateDeadZoneAnim(); }) {
        G::UpdateDeadZoneAnim();
        return true;
    } else {
        return false;
    }
}

}  // namespace script_seams
