// Screen handlers that do nothing (listed with their reasons in CAIGame_screens.inc), the empty
// handlers of the ball selection and ranking states, the hide notifications of the overlay
// screens, and the empty calls of the frame and overlay passes.
#include "game/controller/CAIGame.h"


#define QX_SCREEN_BARE(state, HandlerName) \
    void CAIGame::HandlerName(int) {}
#include "game/screens/CAIGame_screens.inc"
#undef QX_SCREEN_BARE

void CAIGame::game_handleMessage_STATE_SELECTBALL(int) {}
void CAIGame::game_handleMessage_STATE_RANKING(int) {}

// ---- The play hub's overlay: the hub is never entered
void CAIGame::StateGameModeMainMenuPaint_Added() {}
