// An effect of level play at a level position (1/256 px), told to the brick observer first so
// that tests see it without a running game.
#pragma once

#include "framework/CGame.h"
#include "game/play/CAIBrick.h"

inline void PlayLevelEffect(int effect, int x, int y, float scale = 1.0f, pravik::scene::ISceneNode* node = nullptr,
                            const pravik::core::quaternion* rotation = nullptr)
{
    if (CAIBrick::s_observer)
        CAIBrick::s_observer(CAIBrick::EVENT_EFFECT, effect, x, y);
    if (CGame* game = CGame::GetGame())
        game->PlayEffectAtLogicPos(effect, x, y, scale, node, rotation);
}
