// Stand-ins for the world map (state 20) and the extras menu (state 46) until their screens are
// built: each starts a level loading at once. The world map starts the next story level; the
// extras start an arcade level of a random location.
#include "game/controller/CAIGame.h"

#include <algorithm>

namespace {

void startLevel(int mode, int place, int level)
{
    CAIGame::_game_mode = uint8_t(mode);
    CAIGame::_currentPlace = place;
    CAIGame::_current_level = level;
    CAIGame::SetLoadingType(2);
    CAIGame::s_loadingNextState = STATE_INGAME;
    CAIGame::SwitchState(STATE_LOADING);
}

}  // namespace

void CAIGame::game_handleMessage_STATE_ISLAND(int kind)
{
    if (kind == MSG_INIT)
        startLevel(9, 0, std::max(0, GetNextStoryLevel()));
}

void CAIGame::game_handleMessage_STATE_BONUS_SETTING(int kind)
{
    if (kind == MSG_INIT) {
        const int place = Random(7);
        startLevel(1, place, place * 13);
    }
}
