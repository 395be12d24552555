// Stand-ins on the way into a level while the screens between are not built: the extras hub's
// game modes start an arcade level of a random location, as the game modes' own start would.
#include "game/controller/CAIGame.h"

void CAIGame::StopGapArcadeStart()
{
    const int place = Random(7);
    _game_mode = 1;
    _currentPlace = place;
    _current_level = place * 13;
    SetLoadingType(2);
    s_loadingNextState = STATE_INGAME;
}
