// A text of the string table by its id: null while no table is loaded or for an id it lacks.
#pragma once

#include "game/controller/CAIGame.h"

namespace game_text {

inline wchar_t* Text(int id)
{
    CStringManager* strings = CAIGame::GetStringManager();
    return strings ? strings->GetString(id) : nullptr;
}

}  // namespace game_text
