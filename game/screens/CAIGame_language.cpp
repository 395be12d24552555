// The language selection (state 45): a grid of nine flags, en fr de / it sp cn / jp ko br. A tap
// on a flag selects it and switches the texts at once; the choice is saved only when it really
// changes. Leaving reloads the menu sprites so the menu scene follows the new language.
#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/ViDuzPlayer.h"
#include "game/controller/CAIGame.h"
#include "game/screens/ScreenHelpers.h"

namespace {

constexpr int kGUI = 32;
constexpr int kFlagSprite = 111, kFlagItem = 36;
constexpr int kLanguages = 9;
// The back button takes the touch slot right after flag slots 0 to 8, so one slot number tells a
// flag from the back button.
constexpr int kBackSlot = 9;
constexpr int kTitle = 919;

using screen_helpers::FingerOn;
}  // namespace

// Takes the size from frame 31 of the touch sprite, or 0 by 0 when that sprite is missing.
void CAIGame::BackButtonSize(int& w, int& h)
{
    w = h = 0;
    if (!s_touchSpr)
        return;
    int r[4];
    s_touchSpr->GetFrameRect(r, 31, 0, 0, 0);
    w = r[2] - r[0], h = r[3] - r[1];
}

// Any earlier player is replaced. It sits half the button size past the corner of the back touch
// rect at width minus 95 and height minus 100.
void CAIGame::CreateBackButtonPlayer()
{
    delete g_pTouchAnimPlayer;
    g_pTouchAnimPlayer = new ViDuzPlayer;
    g_pTouchAnimPlayer->SetSprite(s_touchSpr);
    int bw, bh;
    BackButtonSize(bw, bh);
    g_pTouchAnimPlayer->SetPos(Screen_Width() + bw / 2 - 95, Screen_Height() + bh / 2 - 100);
    StartBackTranslation(0, 2);
}

void CAIGame::PaintMenuBackground()
{
    if (CAISprite* gui = GetGUISprite(kGUI)) {
        const int mode = ScreenGeometry_Mode();
        // Screen geometry modes 0 and 3 use frame 76; all other modes use frame 22.
        gui->PaintFrame(mode == 0 || mode == 3 ? 76 : 22, CGame::GetLogicWidthOffset(), CGame::GetLogicHeighOffset(),
                        0);
    }
}

void CAIGame::ReleaseGUISprite(int slot)
{
    if (CAISprite* sprite = GetGUISprite(slot)) {
        sprite->drop();
        // The slot is emptied after the drop.
        m_spritesGUI.data[slot] = nullptr;
    }
}

void CAIGame::game_handleMessage_STATE_LANGUAGE_SETTING(int kind)
{
    switch (kind) {
    case MSG_INIT: StateLanguageSettingInit(); break;
    case MSG_UPDATE: StateLanguageSettingUpdate(); break;
    case MSG_PAINT: StateLanguageSettingPaint(); break;
    case MSG_EXIT:
        // The exit runs between unloading and reloading the menu sprites, so they come back after
        // any language change.
        UnLoadAllMMSprites();
        StateLanguageSettingExit();
        LoadAllMMSprites();
        break;
    default: break;
    }
}

void CAIGame::StateLanguageSettingInit()
{
    LoadGUISprite(kGUI, true);
    ViDuz::Pack_Open("15");
    // Unloading first makes the load replace any copy of the flag sprite already held.
    UnloadSprite(kFlagSprite);
    LoadSprite(kFlagSprite, kFlagItem, 0, true);
    ViDuz::Pack_Close();
    CreateBackButtonPlayer();
    // The highlight starts on the current language.
    s_scrollMenuSelected_New = s_gameLanguage;
    SetAllUIExitAnimOver();
    s_arrUIExitAnimOver[2] = 0;
}

void CAIGame::StateLanguageSettingUpdate()
{
    UpdateUIStateChangeTranslation();
    if (g_pTouchAnimPlayer)
        g_pTouchAnimPlayer->Update(_timeElapsed);
    // While the back translation runs, no buttons are added and no input is read.
    if (UpdateBackTranslation() != 0)
        return;
    const int lw = CGame::GetLogicWidthOffset(), lh = CGame::GetLogicHeighOffset();
    // Slot i lies in column i % 3 and row i / 3, 164 apart. For example, slot 5 gets column 2, row
    // 1, at (lw + 414, lh + 462).
    for (int i = 0; i < kLanguages; ++i)
        Touch_Add_Button(1, i, 0, CAITouchObj::RECT, lw + 86 + 164 * (i % 3), lh + 298 + 164 * (i / 3), 141, 132, -1,
                         GAME_KEY_CONFIRM, 0);
    int bw, bh;
    BackButtonSize(bw, bh);
    Touch_Add_Button(1, kBackSlot, 0, CAITouchObj::RECT, Screen_Width() - 95, Screen_Height() - 100, bw, bh, -1,
                     GAME_KEY_CONFIRM, 0);
    if (g_nMenuBackTranslationMode == 0) {
        // While translation mode is 0, the back button shows animation 3 under a finger and 2
        // otherwise.
        const int wanted = FingerOn(kBackSlot) ? 3 : 2;
        if (g_pTouchAnimPlayer && g_pTouchAnimPlayer->GetAnim() != wanted)
            StartBackTranslation(0, wanted);
    }
    if (!WasKeyReleased(GAME_KEY_CONFIRM) || !s_curObj)
        return;
    ResetAKey(GAME_KEY_CONFIRM);
    const int slot = s_curObj->m_slot;
    if (slot >= 0 && slot < kLanguages) {
        // The sound plays only when the highlighted flag changes.
        if (slot != s_scrollMenuSelected_New) {
            s_scrollMenuSelected_New = slot;
            SND_PlaySFXSound(SND_MENU_CONFIRM);
        }
        // The texts switch and the save is written only on a real change, so tapping the current
        // flag writes nothing.
        if (slot != s_gameLanguage) {
            s_gameLanguage = slot;
            SetStringLanguage(slot);
            SaveWrite();
        }
    } else if (slot == kBackSlot) {
        screen_helpers::GoBack(STATE_GAME_SETTING, true);
    }
}

void CAIGame::StateLanguageSettingPaint()
{
    PaintMenuBackground();
    const int lw = CGame::GetLogicWidthOffset(), lh = CGame::GetLogicHeighOffset();
    if (CAISprite* flags = _sprites[kFlagSprite])
        for (int i = 0; i < kLanguages; ++i) {
            // The current language is drawn at scale 100 and the rest at 80.
            const int scale = i == s_gameLanguage ? 100 : 80;
            // Each flag is drawn 70 and 66 past its button corner, close to the centre of its 141
            // by 132 touch rect.
            flags->PaintFrame(i, lw + 156 + 164 * (i % 3), lh + 364 + 164 * (i / 3), 0, 0, 0, 255, 0, scale, scale,
                              nullptr, -1);
        }
    CStringManager* strings = GetStringManager();
    if (_sprites[5] && strings)
        _sprites[5]->DrawString(strings->GetString(kTitle), Screen_Width() / 2, 50, 17, COLOR_NONE);
    if (g_pTouchAnimPlayer)
        g_pTouchAnimPlayer->Render();
}

void CAIGame::StateLanguageSettingExit()
{
    // This releases what StateLanguageSettingInit loaded and created.
    ReleaseGUISprite(kGUI);
    UnloadSprite(kFlagSprite);
    delete g_pTouchAnimPlayer;
    g_pTouchAnimPlayer = nullptr;
}
