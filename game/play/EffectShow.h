// Showing and placing an effect of play that may be missing (no effect manager, no effect file).
#pragma once

#include "effects/EffectImpl.h"
#include "framework/CGame.h"

namespace play_fx {

inline void show(EffectImpl* effect, bool visible)
{
    if (effect)
        effect->SetVisible(visible);
}

inline void place(EffectImpl* effect, int x, int y)
{
    if (!effect)
        return;
    if (CGame* game = CGame::GetGame())
        game->SetEffectPosition(effect, x, y);
}

}  // namespace play_fx
