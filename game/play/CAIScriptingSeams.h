// The event script's centre-the-rackets action calls a function of the rackets' respawn that is
// built beside it: until it exists the action does nothing.
// The template only defers the check to the point of use (G is always CAIGame).
#pragma once

#include "game/controller/CAIGame.h"

namespace script_seams {

template <typename G = CAIGame>
void CenterRackets(int id)
{
    if constexpr (requires { G::CenterRacketsByOmbrelId(id); })
        G::CenterRacketsByOmbrelId(id);
}

}  // namespace script_seams
