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

// Resume and suspend of the sound question: the selection back on "yes", the touch forgotten.
void CAIGame::StateSoundHideNotify()
{
    if (s_touch_ani_cnt == 0)
        s_menuSelection = 1;
    s_menuStartIndex = 0;
    s_first_intoConfirm = true;
    s_racket_target_x = s_racket_target_y = 0;
    s_touch_x = s_touch_y = 0;
    s_release_x = s_release_y = 0;
    s_touchReleased = false;
    s_touchPressed = false;
    s_touchState = 0;
}

// Resume and suspend of the confirm box: its remembered selection follows the kind of box.
void CAIGame::StateConfirmHideNotify()
{
    s_menuLastIndex[11] = s_confirm == CONFIRM_CONTINUE ? 0 : 1;
    s_can_touch = true;
}

void CAIGame::StateMessageHideNotify() {}

// ---- The play hub's overlay: the hub is never entered
void CAIGame::StateGameModeMainMenuPaint_Added() {}
