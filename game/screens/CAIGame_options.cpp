// Three option screens the state machine keeps though no screen opens them any more: the sound
// question (state 4), the older options list (state 29) and the older on/off sound settings
// (state 42), a brick screen of two bricks. Each changes and saves its settings at once.
#include <iterator>

#include "framework/CGame.h"
#include "framework/CKezManager.h"
#include "framework/CTouchPad.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/ViDuzPlayer.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"

namespace {

// The layout layer that holds the options list.
constexpr int kListLayer = 14;
// A flag bit set on a menu entry when it is disabled; the low 16 bits are the entry's text id.
constexpr int kDisabled = 0x10000;

// The ids are the cases of OptionsEntryAction: story, pop-ups, music, sound, tilt control (1081)
// and erasing progress (269).
int s_optionsMenu[6] = {243, 244, 245, 246, 1081, 269};
int s_soundMenu[2] = {225, 226};
constexpr int kSoundMenu = 4;

// Any of these four keys confirms the selected entry.
bool Confirmed()
{
    return CAIGame::WasKeyPressed(GAME_KEY_CONFIRM) || CAIGame::WasKeyPressed(1) || CAIGame::WasKeyPressed(3) ||
           CAIGame::WasKeyPressed(33);
}

// Volumes are only ever 0 or 100 here, and they are handed to the mixer as floats.
void ApplyVolumes()
{
    CKezManager* kez = CKezManager::GetInstance();
    kez->SetVFXVolume(float(CAIGame::s_nVolumeSFX));
    kez->SetBGMVolume(float(CAIGame::s_nVolumeMusic));
}

}  // namespace

void CAIGame::OptionsEntryAction(int id)
{
    switch (id) {
    case 243:
        _story = !_story;
        SaveWrite();
        break;
    case 244:
        m_isDeactivatedPopUp = !m_isDeactivatedPopUp;
        SaveWrite();
        break;
    case 245:
        DisableKeys(380);
        s_nVolumeMusic = s_nVolumeMusic != 0 ? 0 : 100;
        SaveWrite();
        // Title music starts again only when music was switched on.
        if (s_nVolumeMusic != 0)
            SND_PlayBGMusic(SND_MUSIC_TITLE, true);
        ApplyVolumes();
        break;
    case 246:
        DisableKeys(380);
        s_nVolumeSFX = s_nVolumeSFX != 0 ? 0 : 100;
        SaveWrite();
        ApplyVolumes();
        // Turning sound on plays a sample after the volumes are applied, so that it can be heard.
        if (s_nVolumeSFX != 0)
            SND_PlaySFXSound(SND_MENU_BROWSE_2);
        break;
    case 269:
        // Erasing asks first: the confirm screen opens with the erase question.
        s_confirm = CONFIRM_ERASE_PROGRESS;
        s_menuTransition = 4;
        s_loadingNextState = STATE_CONFIRM;
        break;
    case 1081:
        // Leaving tilt control releases the racket before the flag flips.
        if (m_isGyroscope)
            CAIRacket::OnClick(0, 0, false);
        m_isGyroscope = !m_isGyroscope;
        // Saving restores the racket's speeds as well.
        SaveWrite();  // which puts the racket's speeds back too
        break;
    default: break;
    }
}

void CAIGame::game_handleMessage_STATE_OPTIONS(int kind)
{
    switch (kind) {
    case MSG_INIT: StateOptionsInit(); break;
    case MSG_UPDATE: StateOptionsUpdate(); break;
    case MSG_PAINT: StateOptionsPaint(); break;
    default: break;
    }
}

void CAIGame::StateOptionsInit()
{
    Menu_Init(9, s_optionsMenu, int(std::size(s_optionsMenu)), 9);
    Menu_ResetWindowAnim();
    _leftSoftkeyId = 253;
    _rightSoftkeyId = 254;
    ResetLayerData(kListLayer);
    // Erasing stays disabled until progression has started.
    if (!ProgressionStarted())
        Menu_DisableItem(269, 0);
}

void CAIGame::StateOptionsUpdate()
{
    UpdateGameLayerAnims(kListLayer);
    // An out-of-range selection gives 0, which matches no action.
    const int selected = s_menuSelection >= 0 && s_menuSelection < s_menuNumItems ? s_menuCurrent[s_menuSelection] : 0;
    // Disabled entries are ignored; the flag is masked off before the id is used.
    if (Confirmed() && !(selected & kDisabled)) {
        DisableKeys(200);
        OptionsEntryAction(selected & 0xFFFF);
    }
    Menu_Update();
    if (WasKeyPressed(GAME_KEY_BACK)) {
        SaveWrite();
        s_menuTransition = 4;
        s_loadingNextState = STATE_OPTIONS_MAIN_MENU;
    }
    Menu_WindowUpdate(1);
}

void CAIGame::StateOptionsPaint()
{
    PaintGradientRectItem(kListLayer, 1, 0, 0);
    PaintRectItem(kListLayer, 0, 0, 0);
    PaintAllVisibleItems(kListLayer);
    Touch_Add_List(1, 1, 0, -1, GAME_KEY_CONFIRM, 0);
    // Before progression starts, only the first four rows are painted, so tilt and erase are
    // hidden.
    const int shown = ProgressionStarted() ? 6 : 4;
    for (int i = 0; i < shown && i < s_menuNumItems; ++i) {
        const bool selected = i == s_menuSelection;
        const bool disabled = (s_menuCurrent[i] & kDisabled) != 0;
        PaintGraphItem(kListLayer, 12 + i, selected ? 1 : 0, 0, 0);
        wchar_t text[kMenuStringSize];
        GetMenuString(s_menuCurrent[i] & 0xFFFF, text);
        PaintTextAreaItem(text, kListLayer, 24 + i, 0, 0, 0, selected && !disabled ? COLOR_WHITE : COLOR_NAME(10));
        if (selected)
            _rightSoftkeyId = disabled ? 204 : 254;
    }
    PaintTextAreaItem(230, kListLayer, 30);
    DrawNewKeyHints(_leftSoftkeyId, _rightSoftkeyId, false);
}

// ---- Sound question (state 4): yes plays with both volumes whole, no silences both

void CAIGame::game_handleMessage_STATE_SOUND_QUESTION(int kind)
{
    switch (kind) {
    case MSG_INIT: StateSoundInit(); break;
    case MSG_UPDATE: StateSoundUpdate(); break;
    case MSG_PAINT: StateSoundPaint(); break;
    default: break;
    }
}

void CAIGame::StateSoundInit()
{
    s_first_intoConfirm = true;
    // Entry 1 ("no") is the default selection.
    s_menuLastIndex[kSoundMenu] = 1;
    Menu_Init(kSoundMenu, s_soundMenu, int(std::size(s_soundMenu)), 6);
    Menu_ResetWindowAnim();
    _leftSoftkeyId = 204;
    _rightSoftkeyId = 254;
}

void CAIGame::StateSoundUpdate()
{
    Menu_Update();
    // "No" stays forced each update while the screen is new and no touch animation runs.
    if (s_first_intoConfirm && s_touch_ani_cnt == 0)
        s_menuSelection = 1;  // "no" until the player touches the box
    if (WasKeyPressed(GAME_KEY_CONFIRM) && s_menuTransition == 0) {
        const bool yes = Menu_GetSelectedID() == s_soundMenu[0];
        // Yes sets both volumes to 100; no sets both to 0.
        s_nVolumeSFX = s_nVolumeMusic = yes ? 100 : 0;
        ApplyVolumes();
        if (yes)
            SND_PlaySFXSound(SND_MENU_CONFIRM);
        SaveWrite();
        s_menuTransition = 4;
        // Either answer saves and moves on to the splash screen.
        s_loadingNextState = STATE_SPLASH;
    }
    Menu_WindowUpdate(1);
}

void CAIGame::StateSoundPaint()
{
    PaintMMBG();
    PaintNewConfirmMenus(231);
}
