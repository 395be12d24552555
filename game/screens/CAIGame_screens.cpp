// Screen handlers. Most screens are not built yet: their handlers are generated from
// CAIGame_screens.inc and call empty functions under the screens' own names. Every empty call
// of the frame and overlay passes is below too, so that one file lists what remains:
//   UnLoadAllMMSprites (main menu),
//   StateMMPaint_New_Added and the other hubs' Paint_Added overlays (front end).
// The in-level frame (CAIGame_ingame.cpp) runs the balls, pucks and rackets; its other steps
// come with their parts: camera and cinematics, ball modifiers, bricks' bookkeeping and level
// completion, items, bullets, enemies and bosses, effects and explosions, triggers and dead
// zones, fade texts, the game modes and the level script.
#include "game/controller/CAIGame.h"


#define QX_SCREEN(state, HandlerName, Init, Update, Paint, Exit) \
    void CAIGame::HandlerName(int kind)                          \
    {                                                            \
        switch (kind) {                                          \
        case MSG_INIT: Init(); break;                            \
        case MSG_UPDATE: Update(); break;                        \
        case MSG_PAINT: Paint(); break;                          \
        case MSG_EXIT: Exit(); break;                            \
        default: break;                                          \
        }                                                        \
    }                                                            \
    void CAIGame::Init() {}                                      \
    void CAIGame::Update() {}                                    \
    void CAIGame::Paint() {}                                     \
    void CAIGame::Exit() {}
#define QX_SCREEN_NOTIFY(state, HandlerName, Init, Update, Paint, Exit, Notify) \
    void CAIGame::HandlerName(int kind)                                         \
    {                                                                           \
        switch (kind) {                                                         \
        case MSG_INIT: Init(); break;                                           \
        case MSG_UPDATE: Update(); break;                                       \
        case MSG_PAINT: Paint(); break;                                         \
        case MSG_EXIT: Exit(); break;                                           \
        default: Notify(); break;                                               \
        }                                                                       \
    }                                                                           \
    void CAIGame::Init() {}                                                     \
    void CAIGame::Update() {}                                                   \
    void CAIGame::Paint() {}                                                    \
    void CAIGame::Exit() {}
#define QX_SCREEN_BARE(state, HandlerName) \
    void CAIGame::HandlerName(int) {}
#include "game/screens/CAIGame_screens.inc"
#undef QX_SCREEN
#undef QX_SCREEN_NOTIFY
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
    s_menuLastIndex[11] = s_confirm == 4 ? 0 : 1;
    s_can_touch = true;
}

void CAIGame::StateMessageHideNotify() {}

// ---- Placeholders of other screens' parts (listed at the top)
void CAIGame::StateGameModeMainMenuPaint_Added() {}



// ---- What the level drawing calls that other parts build
// The camera's stillness: state 0, sub-state 1, inside a current camera limit.
