// The pause menu (state 30) and the in-level options (state 48): text lists over the frozen
// level under a black veil, their entries painted in layout layer 24 centred by how many
// entries the game mode leaves. The music is paused while either is up and resumes only when
// play does.
#include <algorithm>

#include "framework/CKezManager.h"
#include "framework/CPhoneDevice.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/level/PlayerLevel.h"
#include "game/controller/CAIGame.h"
#include "game/screens/ScreenHelpers.h"

namespace {

constexpr int kPauseMenu = 10;
constexpr int kLayer = 24;
constexpr int kVeilMax = 180;
constexpr int kIdMask = int(0x9FF4FFFFu);

// Resume, restart, options, quit to the world map, quit to the main menu, help.
int s_pauseList[6] = {242, 241, 230, 227, 248, 235};
// Pop-up boxes, sound volumes, tilt control.
int s_optionsList[3] = {244, 911, 1081};

using screen_helpers::Transition;

void AskConfirm(int kind)
{
    CAIGame::s_confirm = kind;
    Transition(STATE_CONFIRM);
}

void GrowVeil() { CAIGame::_nMenuAlpha = std::min(kVeilMax, CAIGame::_nMenuAlpha + 24); }

void CountEffect()
{
    if (CAIGame::_nMenuEffectCounter < 10)
        ++CAIGame::_nMenuEffectCounter;
}

// Either list, all its entries shown until hideEntry leaves some out.
void openList(int* ids, int count)
{
    CAIGame::ResetMenuTransitionTime(70);
    CAIGame::Menu_Init(kPauseMenu, ids, count, 11);
    CAIGame::s_nNumCurShownIGM = count;
    CAIGame::Menu_ResetWindowAnim();
    CAIGame::_leftSoftkeyId = 253;
    CAIGame::_rightSoftkeyId = 254;
}

// An entry the game mode or the device has no use for: the rest are centred without it.
void hideEntry(int id)
{
    CAIGame::Menu_DisableItem(id, true);
    --CAIGame::s_nNumCurShownIGM;
}

// The list shown from its first entry; the music waits while it is up.
void showList()
{
    CAIGame::UpdateGameLayerAnims(kLayer);
    CAIGame::s_menuSelection = 0;
    CAIGame::s_menuStartIndex = 0;
    if (CKezManager* kez = CKezManager::GetInstance())
        kez->PauseBGM(1.0f);
}

}  // namespace

int CAIGame::PauseMenuFirstRow() { return (11 - s_nNumCurShownIGM) / 2; }

// ---- Pause menu (state 30)

void CAIGame::game_handleMessage_STATE_INGAME_MENU(int kind)
{
    switch (kind) {
    case MSG_INIT: StateInGameMenuInit(); break;
    case MSG_UPDATE: StateInGameMenuUpdate(); break;
    case MSG_PAINT: StateInGameMenuPaint(); break;
    case MSG_EXIT: StateInGameMenuExit(); break;
    default: break;
    }
}

void CAIGame::StateInGameMenuInit()
{
    s_pauseList[3] = playerlevel::WayBackText();  // a player's level goes back where it came from
    openList(s_pauseList, 6);
    if (s_stateLast == STATE_INGAME) {
        _nMenuAlpha = 0;
        _nMenuEffectCounter = 0;
    }
    if (_game_mode != GAME_MODE_STORY)
        hideEntry(s_pauseList[3]);
    if (_game_mode != GAME_MODE_STORY && _game_mode != GAME_MODE_INSTANT_PLAY)
        hideEntry(241);
    showList();
    const int last = s_stateLast;
    if (last != 8 && last != STATE_HELP && last != STATE_CONFIRM && last != STATE_IGM_OPTIONS &&
        last != STATE_EQUIP_MENU)
        SND_PlaySFXSound(SND_MENU_BROWSE_2);
}

void CAIGame::StateInGameMenuUpdate()
{
    GrowVeil();
    CountEffect();
    if (WasKeyPressed(7) && s_menuTransition == 0) {
        DisableKeys(200);
        switch (Menu_GetSelectedID()) {
        case 242: Transition(STATE_INGAME); break;
        case 241: AskConfirm(CONFIRM_RESTART_LEVEL); break;
        case 230: Transition(STATE_IGM_OPTIONS); break;
        case 227:
        case 438:
        case 845: AskConfirm(CONFIRM_QUIT_TO_WORLD_MAP); break;
        case 248: AskConfirm(CONFIRM_QUIT_TO_MAIN_MENU); break;
        case 235: Transition(STATE_HELP); break;
        default: break;
        }
    }
    Menu_Update();
    UpdateGameLayerAnims(kLayer);
    Menu_WindowUpdate(1);
}

void CAIGame::StateInGameMenuExit()
{
    if (s_stateNext != STATE_INGAME)
        return;
    _isGamePaused = false;
    ClipObjects();
    SND_PlaySFXSound(SND_GAME_BEGIN);
    if (CKezManager* kez = CKezManager::GetInstance())
        kez->ResumeBGM(0.5f);
}

void CAIGame::StateInGameMenuPaint()
{
    const int W = Screen_Width(), H = Screen_Height();
    PaintIngameFreeze();
    ViDuz::SetClip(0, 0, W, H);
    ViDuz::SetColorRGBA(unsigned(std::clamp(_nMenuAlpha, 0, 255)) << 24);
    ViDuz::FillRect(0, 0, W, H);
    PaintAllVisibleItems(kLayer);

    const int r0 = PauseMenuFirstRow();
    Touch_Add_List(1, 1, 0, 23, 7, 10);
    const int shown = std::min({s_menuMaxItemsShown, s_menuNumItems, 40});
    wchar_t text[kMenuStringSize];
    for (int i = 0; i < shown; ++i) {
        const bool selected = i == s_menuSelection;
        PaintGraphItemTouch(kLayer, r0 + i + 4, 22, selected);
        SetParamValue(kLayer, r0 + i + 26, 8, selected ? 4 : 10);
        GetMenuString(s_menuCurrent[i] & kIdMask, text);
        PaintTextAreaItem(text, kLayer, r0 + i + 26);
    }
    if (s_stateCurrent == STATE_IGM_OPTIONS)
        DrawNewKeyHints(_rightSoftkeyId, _leftSoftkeyId, false);
}

// ---- In-level options (state 48)

void CAIGame::game_handleMessage_STATE_IGM_OPTIONS(int kind)
{
    switch (kind) {
    case MSG_INIT: StateIGMOptionsInit(); break;
    case MSG_UPDATE: StateIGMOptionsUpdate(); break;
    case MSG_PAINT: StateIGMOptionsPaint(); break;
    default: break;
    }
}

void CAIGame::StateIGMOptionsInit()
{
    openList(s_optionsList, 3);
    _nMenuAlpha = kVeilMax;
    _nMenuEffectCounter = 0;
    if (_game_mode != GAME_MODE_STORY)
        hideEntry(244);
    if (!CPhoneDevice::HasTiltSensor())  // tilt is offered only where something tilts
        hideEntry(1081);
    showList();
}

void CAIGame::StateIGMOptionsUpdate()
{
    CountEffect();
    if (WasKeyPressed(7) && s_menuTransition == 0) {
        DisableKeys(200);
        switch (Menu_GetSelectedID()) {
        case 911: Transition(STATE_SOUND_SETTING_NEW); break;
        case 1081: StepTiltControl(); break;
        case 244:
            m_isDeactivatedPopUp = !m_isDeactivatedPopUp;
            s_touch_ani_cnt = 0;
            s_can_touch = true;
            SaveWrite();
            break;
        default: break;
        }
    }
    Menu_Update();
    UpdateGameLayerAnims(kLayer);
    if (WasKeyPressed(8) && s_menuTransition == 0)
        Transition(STATE_INGAME_MENU);
    Menu_WindowUpdate(1);
}

void CAIGame::StateIGMOptionsPaint() { StateInGameMenuPaint(); }

void CAIGame::StateIGMOptionsExit() {}

// Off, on in position mode, on in offset mode, off again; switching off lets go of the racket.
void CAIGame::StepTiltControl()
{
    if (!m_isGyroscope) {
        m_isGyroscope = true;
        m_nGyroscopeMode = 0;
    } else if (m_nGyroscopeMode == 0) {
        m_nGyroscopeMode = 1;
    } else {
        CAIRacket::OnClick(0, 0, false);
        m_isGyroscope = false;
    }
    SaveWrite();
    CAIRacket::SetDefaultSpeeds();
    s_touch_ani_cnt = 0;
    s_can_touch = true;
}
