// The frame entry points, the state machine and its message dispatch, and the small services of
// play that every screen uses: music and sound requests, keys, effect pausing.
#include <array>
#include <cstring>

#include "engine/os/Timer.h"
#include "engine/video/C2DDriver.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "game/autoplayer/Autoplay.h"
#include "game/controller/CAIGame.h"
#include "game/controller/KeyFocus.h"
#include "game/screens/ProgressNotice.h"

// Null unless set; when set, StateMachine_SendMessage calls it with the current state and the
// message kind just before that state's handler runs.
CAIGame::MessageObserver CAIGame::s_messageObserver = nullptr;

namespace {

// StateMachine_Update caps the frame time at this, so a 200 ms stall advances the state by only 50
// ms.
constexpr int kMaxFrameMs = 50;
// The about screen gets the larger cap of 100 ms per frame instead.
constexpr int kMaxFrameMsAbout = 100;
// WasAnyKeyPressed returns this when no key from 0 to CPad::KEY_COUNT - 1 reports.
constexpr int kNoKeyReleased = 14;
// Render3D treats a held touch on the object in this slot as a press of the bomb button.
constexpr int kBombButtonSlot = 40;

}  // namespace

// ---- Dispatch

// One handler a state number; null where a state has none.
const CAIGame::Handler* CAIGame::Handlers()
{
    // The lambda runs once, on the first call; the value-initialized array leaves every slot it
    // does not fill as null.
    static const auto table = [] {
        std::array<Handler, STATE_COUNT> handlers{};
// Each QX_SCREEN_BARE entry in the included list writes its handler first, so for a state that
// also appears in the assignments below, the later assignment is the one kept.
#define QX_SCREEN_BARE(state, HandlerName) handlers[state] = &CAIGame::HandlerName;
#include "game/screens/CAIGame_screens.inc"
#undef QX_SCREEN_BARE
        handlers[STATE_MAIN] = &CAIGame::game_handleMessage_STATE_MAIN;
        handlers[STATE_INGAME] = &CAIGame::game_handleMessage_STATE_INGAME;
        handlers[STATE_INIT] = &CAIGame::game_handleMessage_STATE_INIT;
        handlers[STATE_QRN_LOGO] = &CAIGame::game_handleMessage_STATE_QRN_LOGO;
        handlers[STATE_LOADING] = &CAIGame::game_handleMessage_STATE_LOADING;
        handlers[STATE_SPLASH] = &CAIGame::game_handleMessage_STATE_SPLASH;
        handlers[STATE_SELECTBALL] = &CAIGame::game_handleMessage_STATE_SELECTBALL;
        handlers[STATE_RANKING] = &CAIGame::game_handleMessage_STATE_RANKING;
        handlers[STATE_ISLAND] = &CAIGame::game_handleMessage_STATE_ISLAND;
        handlers[STATE_BONUS_SETTING] = &CAIGame::game_handleMessage_STATE_BONUS_SETTING;
        handlers[STATE_SELECT_WORLD_LEVEL] = &CAIGame::game_handleMessage_STATE_SELECT_WORLD_LEVEL;
        handlers[STATE_SELECT_LEVEL] = &CAIGame::game_handleMessage_STATE_SELECT_LEVEL;
        handlers[STATE_OPTIONS_MAIN_MENU] = &CAIGame::game_handleMessage_STATE_OPTIONS_MAIN_MENU;
        handlers[STATE_INFORMATION] = &CAIGame::game_handleMessage_STATE_INFORMATION;
        handlers[STATE_RECORD] = &CAIGame::game_handleMessage_STATE_RECORD;
        // the screens over a level
        handlers[STATE_LEVEL_START] = &CAIGame::game_handleMessage_STATE_LEVEL_START;
        handlers[STATE_LOCATION_COMPLETE] = &CAIGame::game_handleMessage_STATE_LOCATION_COMPLETE;
        handlers[STATE_GAME_POPUP_BOX] = &CAIGame::game_handleMessage_STATE_GAME_POPUP_BOX;
        handlers[STATE_INGAME_MENU] = &CAIGame::game_handleMessage_STATE_INGAME_MENU;
        handlers[STATE_CONFIRM] = &CAIGame::game_handleMessage_STATE_CONFIRM;
        handlers[STATE_MESSAGE] = &CAIGame::game_handleMessage_STATE_MESSAGE;
        handlers[STATE_IGM_OPTIONS] = &CAIGame::game_handleMessage_STATE_IGM_OPTIONS;
        // the front end's settings and extras
        handlers[STATE_CHEATS] = &CAIGame::game_handleMessage_STATE_CHEATS;
        handlers[STATE_ABOUT] = &CAIGame::game_handleMessage_STATE_ABOUT;
        handlers[STATE_HELP] = &CAIGame::game_handleMessage_STATE_HELP;
        handlers[STATE_GALLERY] = &CAIGame::game_handleMessage_STATE_GALLERY;
        handlers[STATE_GAME_MODES] = &CAIGame::game_handleMessage_STATE_GAME_MODES;
        handlers[STATE_HIGHSCORE] = &CAIGame::game_handleMessage_STATE_HIGHSCORE;
        handlers[STATE_OPTIONS] = &CAIGame::game_handleMessage_STATE_OPTIONS;
        handlers[STATE_SOUND_QUESTION] = &CAIGame::game_handleMessage_STATE_SOUND_QUESTION;
        handlers[STATE_SOUND_SETTING] = &CAIGame::game_handleMessage_STATE_SOUND_SETTING;
        handlers[STATE_CONTROL_SETTING] = &CAIGame::game_handleMessage_STATE_CONTROL_SETTING;
        handlers[STATE_GAME_SETTING] = &CAIGame::game_handleMessage_STATE_GAME_SETTING;
        handlers[STATE_LANGUAGE_SETTING] = &CAIGame::game_handleMessage_STATE_LANGUAGE_SETTING;
        handlers[STATE_ACHIEVEMENT] = &CAIGame::game_handleMessage_STATE_ACHIEVEMENT;
        handlers[STATE_SOUND_SETTING_NEW] = &CAIGame::game_handleMessage_STATE_SOUND_SETTING_NEW;
        handlers[STATE_SHOW_BABE] = &CAIGame::game_handleMessage_STATE_SHOW_BABE;
        handlers[STATE_LEVEL_SPECIALEND] = &CAIGame::game_handleMessage_STATE_LEVEL_SPECIALEND;
        handlers[STATE_END_LEVEL_ANIMATIONS] = &CAIGame::game_handleMessage_STATE_END_LEVEL_ANIMATIONS;
        handlers[STATE_END_LEVEL_EXPLOSION] = &CAIGame::game_handleMessage_STATE_END_LEVEL_EXPLOSION;
        handlers[STATE_SHOP] = &CAIGame::game_handleMessage_STATE_SHOP;
        handlers[STATE_SHOP_BUY] = &CAIGame::game_handleMessage_STATE_SHOP_BUY;
        handlers[STATE_EQUIP_MENU] = &CAIGame::game_handleMessage_STATE_EQUIP_MENU;
        handlers[STATE_SLOT_MACHINE_MENU] = &CAIGame::game_handleMessage_STATE_SLOT_MACHINE_MENU;
        handlers[STATE_CUSTOM_LEVELS] = &CAIGame::game_handleMessage_STATE_CUSTOM_LEVELS;
        handlers[STATE_LEVEL_EDITOR] = &CAIGame::game_handleMessage_STATE_LEVEL_EDITOR;
        return handlers;
    }();
    // The pointer covers STATE_COUNT entries, so callers must bound the index themselves, as
    // HasStateHandler does.
    return table.data();
}

// The bounds test comes before indexing, so -1 or an out-of-range state simply answers false.
bool CAIGame::HasStateHandler(int state) { return state >= 0 && state < STATE_COUNT && Handlers()[state] != nullptr; }


// ---- Frame entry points

void CAIGame::Game_update()
{
    // Differences modulo 2^32: a wrap of the clock gives a short frame, not a huge one.
    const uint32_t now = pravik::os::Timer::getRealTime();
    // Zero means no earlier frame, so the first call only records the clock. Across a wrap,
    // 0xFFFFFFF0 followed by 0x10 gives a delta of 0x20, which is 32 ms.
    if (s_nLastUpdateTime != 0) {
        s_game_frameDT = int32_t(now - uint32_t(s_nLastUpdateTime));
        // The sum is taken in unsigned arithmetic, so it wraps instead of overflowing a signed
        // int.
        s_game_totalExecutionTime = int32_t(uint32_t(s_game_totalExecutionTime) + uint32_t(s_game_frameDT));
    }
    s_nLastUpdateTime = int32_t(now);

    // Textures whose pictures a loading left decoding are made as their decodes end.
    CAISprite::MakeDecodedTextures();
    // Input is gathered first (keys, focus, play keys, touch), so the state handler called next
    // sees this frame's input.
    UpdateKeypad();
    keyfocus::Update();
    UpdatePlayKeys();
    Touch_update();
    StateMachine_Update();

    // A touch event stays visible in s_touchState for exactly one Touch_update pass.
    if (!s_touchStateNeedProcessed) {
        // An event nobody flagged for processing is dropped after this frame.
        s_touchState = 0;
    } else if (s_touchStateHasProcessed) {
        s_touchState = 0;
        s_touchStateNeedProcessed = false;
    }
    // These per-frame markers go back to -1 after the handlers have read them.
    _last_list_id = -1;
    s_release_x = -1;
    s_release_y = -1;
    // The scripted player's finger moves between two frames, as a script's does.
    autoplay::Frame();
}

// Painting uses the same dispatch as every other message: the current state's handler draws on
// MSG_PAINT.
void CAIGame::Game_Paint() { StateMachine_SendMessage(MSG_PAINT); }

void CAIGame::Render3D()
{
    switch (s_stateCurrent) {
    case STATE_INGAME:
        // The 32 bound keeps the loop inside the ball array even if _nb_ball is larger.
        for (int i = 0; i < _nb_ball && i < 32; ++i) {
            if (_ball[i])
                _ball[i]->Render3D();
        }
        if (s_bNeedPaintVortexCannonFont)
            PaintBallModifiersFont();
        if (IsInCinematic()) {
            PaintCinematic();
            DrawNewKeyHints(_leftSoftkeyId, _rightSoftkeyId, false);
        }
        break;
    case STATE_MAIN:
        StateMMPaint_New_Added();
        if (s_bShowConfirm && s_bConfirmInited)
            StateConfirmPaint();
        break;
    case STATE_OPTIONS_MAIN_MENU: StateOptionsMainMenuPaint_Added(); break;
    case STATE_GAME_MODE_MAIN_MENU: StateGameModeMainMenuPaint_Added(); break;
    case STATE_INFORMATION: StateInformationPaint_Added(); break;
    case STATE_RECORD: StateRecordPaint_Added(); break;
    case STATE_SOUND_SETTING: StateSoundSettingPaint_Added(); break;
    case STATE_CONTROL_SETTING: StateControlSettingPaint_Added(); break;
    case STATE_GAME_SETTING: StateGameSettingPaint_Added(); break;
    case STATE_BONUS_SETTING: StateBonusSettingPaint_Added(); break;
    default: break;
    }

    // The play interface is drawn during play outside cinematics, and throughout the end-level
    // animations.
    if ((s_stateCurrent == STATE_INGAME && !IsInCinematic()) || s_stateCurrent == STATE_END_LEVEL_ANIMATIONS) {
        PaintInterface();
        DrawNewKeyHints(_leftSoftkeyId, _rightSoftkeyId, false);
        // Unless the bomb player is in animation 4 or 14, its animation follows the button. For
        // example, a finger held on slot 40 while CanUseBomb is true gives 12; no touch while it
        // is false gives 11.
        if (s_pBombPlayer && s_pBombPlayer->GetAnim() != 4 && s_pBombPlayer->GetAnim() != 14) {
            const bool held = s_touchPressedNew && !s_touchReleased && s_curObj && s_curObj->m_slot == kBombButtonSlot;
            const int anim = held ? (CanUseBomb() ? 12 : 13) : (CanUseBomb() ? 9 : 11);
            // The animation is set only when it differs, so it is not set again every frame.
            if (s_pBombPlayer->GetAnim() != anim)
                s_pBombPlayer->SetAnim(anim, -1);
        }
        // The bomb button is not drawn when DisableShopForNOOK is set.
        if (!DisableShopForNOOK)
            PaintBombButton();
    }

    // The focus over all a screen draws, its badges and panels included; notices pass over it.
    keyfocus::Paint();
    // Achievements and progress notices are painted after the focus, so they appear over it.
    PaintAchievement();
    progress_notice::Paint();
}

// ---- State machine

void CAIGame::StateMachine_Init()
{
    // Because s_stateEnterNext starts true, the first update sends MSG_INIT to STATE_INIT with no
    // MSG_EXIT before it.
    s_stateCurrent = STATE_INIT;
    s_stateLast = -1;
    s_stateNext = -1;
    s_stateExitCurrent = false;
    s_stateEnterNext = true;
    s_stateFrameCounter = 0;
    s_stateTime = 0;
    s_scrollingTime = -2000;
    _stateTimer = 0;
    _stateMillis = 0;
}

// The switch is only recorded here; MSG_EXIT and MSG_INIT happen on the next StateMachine_Update.
// If it is called twice before then, the last target wins.
void CAIGame::SwitchState(int next)
{
    s_stateNext = next;
    s_stateExitCurrent = true;
    // Overlay states pause the effects of play, and going back to STATE_INGAME resumes them.
    if (next == STATE_GAME_POPUP_BOX || next == STATE_INGAME_MENU || next == STATE_CONFIRM ||
        next == STATE_END_LEVEL_ANIMATIONS)
        SFXPause();
    else if (next == STATE_INGAME)
        SFXResume();
    else if (next == STATE_MAIN) {
        if (CVuvDevice* device = CVuvDevice::GetVuvDevice())
            device->ResetCamera();
    }
    // g_bCurrentInGame is cleared on every switch request, whatever the target state is.
    g_bCurrentInGame = 0;
}

void CAIGame::StateMachine_Update()
{
    m_nCurrentFrameTime = s_nLastUpdateTime;  // the frame's clock reading, taken once
    ++s_game_currentFrameNB;

    // The cap is chosen by the current state before any switch happens in this update.
    const int cap = s_stateCurrent == STATE_ABOUT ? kMaxFrameMsAbout : kMaxFrameMs;
    if (s_game_frameDT > cap)
        s_game_frameDT = cap;

    // Handlers read _timeElapsed, which has bullet time applied; _timeElapsedWithoutBulletTime
    // keeps the capped raw delta.
    _timeElapsed = ApplyBulletTime(s_game_frameDT);
    _timeElapsedWithoutBulletTime = s_game_frameDT;

    bool switched = false;
    // Within one update the old state receives MSG_EXIT, then the new state becomes current and
    // receives MSG_INIT below. Its first MSG_UPDATE therefore arrives on the next frame.
    if (s_stateExitCurrent) {
        StateMachine_SendMessage(MSG_EXIT);
        s_stateExitCurrent = false;
        s_stateEnterNext = true;
        s_stateLast = s_stateCurrent;
        s_stateCurrent = s_stateNext;
        Trace("state %d %d", s_stateLast, s_stateCurrent);
        switched = true;
        // Loading for STATE_LEVEL_COMPLETE starts before that state's MSG_INIT is sent.
        if (s_stateCurrent == STATE_LEVEL_COMPLETE)
            StartLoadingWithLevelComplete();
        s_stateNext = -1;
    }

    // The counters are reset before MSG_INIT, so the handler sees zero on entry.
    if (s_stateEnterNext) {
        if (!switched)
            Trace("state %d %d", s_stateLast, s_stateCurrent);  // the machine's first entry
        s_stateEnterNext = false;
        s_stateFrameCounter = 0;
        s_stateTime = 0;
        s_scrollingTime = -2000;
        _stateTimer = 0;
        _stateMillis = 0;
        StateMachine_SendMessage(MSG_INIT);
    } else {
        StateMachine_SendMessage(MSG_UPDATE);
    }

    // Because the counter advances after the message, MSG_INIT sees 0 and the first MSG_UPDATE
    // sees 1.
    ++s_stateFrameCounter;
    s_stateTime += s_game_frameDT;

    // Scrolling time advances only while s_genericCounter is zero and s_genericTimer equals
    // s_menu_box_reveal_time.
    if (s_genericCounter == 0 && s_genericTimer == s_menu_box_reveal_time)
        s_scrollingTime += s_game_frameDT;

    s_currFrameNB = s_game_currentFrameNB;
}

void CAIGame::StateMachine_SendMessage(int kind)
{
    if (kind == MSG_UPDATE) {
        if (_life > 99)
            _life = 99;
        // A zero _stateTimer marks the first update after entry. _stateMillis therefore sums the
        // bullet-time-scaled milliseconds from that update onward.
        if (_stateTimer == 0)
            _stateMillis = 0;
        _stateMillis += _timeElapsed;
        ++_stateTimer;
    } else if (kind == MSG_EXIT) {
        // Leaving a state drops all of its touch objects and the counts of touch animations and
        // pressed items.
        s_touch_ani_cnt = 0;
        Touch_RemoveAllObj();
        s_press_item_cnt = 0;
        s_can_touch = true;
        // The old screen's 3D resources go back: 2D textures, batch bakers, unheld material
        // instances and every material renderer; the game's renderers are built again.
        if (pravik::video::IVideoDriver* driver = CVuvDevice::GetVideoDriver()) {
            // The order matters: textures are freed, then batch bakers, unheld instances and all
            // renderers are removed. Only after that does the device rebuild the material
            // renderers and reset its vertex buffers.
            pravik::video::C2DDriver::freeTextures(driver);
            if (pravik::video::CMaterialRendererManager* renderers = driver->getMaterialRendererManager()) {
                renderers->removeAllBatchBaker();
                renderers->clearUnusedInstances();
                renderers->removeAll(false);
            }
        }
        if (CVuvDevice* device = CVuvDevice::GetVuvDevice()) {
            device->InitializeMaterialRender();
            device->GetM3DRender().ResetAllVertexBuffer();
        }
    } else if (kind == MSG_INIT) {
        s_touch_ani_cnt = 0;
        s_press_item_cnt = 0;
        s_can_touch = true;
    }
    // m_bDontUseAlphaBlend is cleared before every message, so a handler must set it again each
    // time it needs it.
    m_bDontUseAlphaBlend = 0;

    // For a state with no handler the message is dropped and the observer is not called either.
    if (!HasStateHandler(s_stateCurrent))
        return;
    if (s_messageObserver)
        s_messageObserver(s_stateCurrent, kind);
    (this->*Handlers()[s_stateCurrent])(kind);
}

// The in-game menu is allowed only during play while _life is not negative.
bool CAIGame::CanActivateIngameMenu() { return s_stateCurrent == STATE_INGAME && _life >= 0; }

void CAIGame::WinLevel()
{
    Trace("time %lld", static_cast<long long>(s_gameTimeLeft));
    Trace("end won %d", GetTotalLevelScore());
    // The state switch itself happens on the next update, but the touch trail is hidden right
    // away.
    SwitchState(STATE_END_LEVEL_ANIMATIONS);
    if (s_pTouchZoneTrail)
        s_pTouchZoneTrail->SetVisible(false);
}

bool CAIGame::ActivatePopupBox()
{
    // With no popup items there is no switch, and the caller gets false.
    if (_nrPopupBoxItems <= 0)
        return false;
    SwitchState(STATE_GAME_POPUP_BOX);
    return true;
}

// ---- Music and sounds

void CAIGame::SND_PlayBGMusic(int id, bool loop)
{
    Trace("music %d", id);
    CKezManager::GetInstance()->PlayBGM(id, loop, 0.0f);
    // The id is kept so that SND_StopBGMusic knows which track to stop.
    s_loopingMusicId = id;
}

void CAIGame::SND_StopBGMusic()
{
    // Stopping is asked for only when a track is recorded; afterwards -1 marks that none is
    // playing.
    if (s_loopingMusicId != -1)
        CKezManager::GetInstance()->StopBGM(s_loopingMusicId, true, 1.0f);
    s_loopingMusicId = -1;
}

void CAIGame::SND_PlaySFXSound(int id)
{
    Trace("sound %d", id);
    CKezManager::GetInstance()->PlaySoundWithBank(id, false, 0.0f, 500);
}

// ---- Keys

void CAIGame::UpdateKeypad()
{
    // While the timer is positive, key presses are cleared every frame and the timer counts down
    // by the frame time. DisableKeys(300) at 50 ms frames clears six frames; 0x7FFFFFFF never
    // counts down.
    if (s_keysDisabledTimer <= 0)
        return;
    ResetKey();
    if (s_keysDisabledTimer != 0x7FFFFFFF)
        s_keysDisabledTimer -= s_game_frameDT;
}

namespace {
// When set, this pad replaces the game's pad for every key query.
CPad* g_keyPad = nullptr;
}  // namespace

CPad* CAIGame::KeyPad()
{
    if (g_keyPad)
        return g_keyPad;
    // With neither pad available the result is null, and every key query then answers false.
    CGame* application = CGame::GetGame();
    return application ? application->GetPad() : nullptr;
}

void CAIGame::SetKeyPad(CPad* pad) { g_keyPad = pad; }
void CAIGame::DisableKeys(int ms) { s_keysDisabledTimer = ms; }

void CAIGame::ResetKey()
{
    if (CPad* pad = KeyPad())
        pad->ClearKeyPress();
}

bool CAIGame::IsKeyDown(int key) { return KeyPad() && KeyPad()->IsKeyHold(key); }
bool CAIGame::WasKeyPressed(int key) { return KeyPad() && KeyPad()->IsKeyReleased(key); }
bool CAIGame::WasKeyReleased(int key) { return WasKeyPressed(key); }
void CAIGame::ResetAKey(int) { ResetKey(); }

int CAIGame::WasAnyKeyPressed()
{
    // The scan returns the lowest-numbered key that reports, or kNoKeyReleased when none does.
    for (int key = 0; key < CPad::KEY_COUNT; ++key) {
        if (WasKeyPressed(key))
            return key;
    }
    return kNoKeyReleased;
}

int CAIGame::WasAnyKeyReleased() { return WasAnyKeyPressed(); }

void CAIGame::SetTouchFlagReleased()
{
    // Forces the touch into the released state and clears the highlighted frame id.
    s_touchPressedNew = false;
    s_touchPressed = false;
    s_touchReleased = true;
    s_frame_HL_id = -1;
}

void CAIGame::SetBulletTime(unsigned char on, unsigned char keepDelay)
{
    s_bulletTime = on != 0;
    // With keepDelay zero the bullet-time delay restarts from 0; otherwise it keeps its value.
    if (!keepDelay)
        s_bulletTimeDelay = 0;
}

// ---- Effects of level play

void CAIGame::SFXPause()
{
    // Visits up to 32 balls, up to 20 enemies, items of kind 2 and every racket, then hides both
    // touch-zone effects.
    for (int i = 0; i < _nb_ball && i < 32; ++i) {
        if (_ball[i])
            _ball[i]->SFXPause();
    }
    for (int i = 0; i < s_enemyCount && i < 20; ++i) {
        if (s_enemyInstance[i])
            s_enemyInstance[i]->SFXPause();
    }
    for (CAIObject* item : _items_instance) {
        if (item && item->m_kind == 2)
            item->SFXPause();
    }
    for (CAIRacket* racket : _rackets) {
        if (racket)
            racket->SFXPause();
    }
    if (s_pTouchZoneTrail)
        s_pTouchZoneTrail->SetVisible(false);
    if (s_pTouchZoneEffect)
        s_pTouchZoneEffect->SetVisible(false);
}

void CAIGame::SFXResume()
{
    for (int i = 0; i < _nb_ball && i < 32; ++i) {
        if (_ball[i])
            _ball[i]->SFXResume();
    }
    for (int i = 0; i < s_enemyCount && i < 20; ++i) {
        if (s_enemyInstance[i])
            s_enemyInstance[i]->SFXResume();
    }
    for (CAIObject* item : _items_instance) {
        if (item && item->m_kind == 2)
            item->SFXResume();
    }
    for (CAIRacket* racket : _rackets) {
        // Only enabled rackets resume; disabled ones stay paused.
        if (racket && racket->IsEnabled())
            racket->SFXResume();
    }
    if (s_pTouchZoneEffect)
        s_pTouchZoneEffect->SetVisible(true);  // the trail stays hidden until it is used
}
