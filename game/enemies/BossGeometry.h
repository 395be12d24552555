// What the bosses that throw bricks at the racket share: where the level ends and whether a
// thrown brick has reached the first racket.
#pragma once

#include <algorithm>

#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIRacket.h"

namespace boss_geometry {

// The lowest y a thrown brick can reach (1/256 px): the level's bottom, at least the screen's.
inline int levelBottom() { return std::max(CAIGame::_nLevelHeight * CAIBrick::kCell, Screen_Height() * 256); }

inline bool touchesFirstRacket(const CAIBrick* b)
{
    const CAIRacket* r = CAIGame::_rackets[0];
    return r && !r->IsInactive() && !r->IsKilled() && r->GetRacketLeft() <= b->GetBrickRight() &&
           b->GetBrickLeft() <= r->GetRacketRight() && r->GetRacketTop() <= b->GetBrickBottom() &&
           b->GetBrickTop() <= r->GetRacketBottom();
}

}  // namespace boss_geometry
