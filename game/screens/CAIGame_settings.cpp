// The game settings (44: language, story texts, erase progress), the control settings (43:
// touch control or one of two tilt modes) and the older on/off sound settings (42, which no
// screen opens any more). All are brick screens run by the hubs' machinery;
// here are what their bricks change and how their captions and markers follow. Every change is
// saved at once. Also the racket's touch zone that level play paints at the bottom.
#include <algorithm>

#include "effects/EffectImpl.h"
#include "engine/video/ITexture.h"
#include "framework/CGame.h"
#include "framework/CKezManager.h"
#include "framework/CPhoneDevice.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/screens/BrickScreens.h"

namespace brick_screens {

namespace {

constexpr int kStoryShown = 1130, kStoryHidden = 1131;
constexpr int kNoTiltSensor = 1140;
constexpr int kStorySpecial[2][3] = {{10, 38, 66}, {9, 37, 65}};  // hidden, shown; by language 5-7

}  // namespace

void SettingsLook(int state, int brick, int language, SBrickLook& look)
{
    const bool wide = language >= 5 && language <= 7;
    if (state == STATE_GAME_SETTING && brick == 1) {
        const bool shown = CAIGame::_story;
        look.text2 = shown ? kStoryShown : kStoryHidden;
        if (wide)
            look.special = kStorySpecial[shown ? 1 : 0][language - 5];
        if (shown)
            look.marker = 117;
    } else if (state == STATE_SOUND_SETTING && brick != 1) {
        const bool effects = brick == 0;
        const bool on = effects ? CAIGame::s_nVolumeSFX != 0 : CAIGame::s_nVolumeMusic != 0;
        look.text2 = on ? 232 : 233;
        if (wide) {
            const int base = effects ? 17 : 19;  // on, then off, by language block
            look.special = base + (on ? 0 : 1) + 28 * (language - 5);
        }
        if (on)
            look.marker = effects ? 115 : 116;
    } else if (state == STATE_CONTROL_SETTING) {
        const bool tilt = CAIGame::m_isGyroscope;
        const int mode = CAIGame::m_nGyroscopeMode;
        if (brick == 0 && !tilt)
            look.marker = 115;
        else if (brick == 1 && tilt && mode == 0)
            look.marker = 117;
        else if (brick == 2 && tilt && mode == 1)
            look.marker = 116;
    }
}

bool SettingsAct(int state, int brick)
{
    if (state == STATE_SOUND_SETTING) {
        CKezManager* kez = CKezManager::GetInstance();
        if (brick == 0) {
            CAIGame::s_nVolumeSFX = CAIGame::s_nVolumeSFX != 0 ? 0 : 100;
            CAIGame::SaveWrite();
            kez->SetVFXVolume(float(CAIGame::s_nVolumeSFX));
            if (CAIGame::s_nVolumeSFX != 0)
                CAIGame::SND_PlaySFXSound(SND_MENU_CONFIRM);
        } else if (brick == 2) {
            CAIGame::s_nVolumeMusic = CAIGame::s_nVolumeMusic != 0 ? 0 : 100;
            CAIGame::SaveWrite();
            if (CAIGame::s_nVolumeSFX != 0) {
                const int volume = CAIGame::s_nVolumeSFX;
                CAIGame::s_nVolumeSFX = 100;
                CAIGame::SND_PlaySFXSound(SND_MENU_CONFIRM);
                CAIGame::s_nVolumeSFX = volume;
            }
            kez->SetBGMVolume(float(CAIGame::s_nVolumeMusic));
        }
        return true;
    }
    if (state == STATE_GAME_SETTING) {
        if (brick == 1) {
            CAIGame::SND_PlaySFXSound(SND_MENU_CONFIRM);
            CAIGame::_story = !CAIGame::_story;
            CAIGame::SaveWrite();
            return true;
        }
        if (brick == 2)
            CAIGame::s_confirm = CONFIRM_ERASE_PROGRESS;  // the erase-progress question
        return false;
    }
    if (state != STATE_CONTROL_SETTING || brick < 0 || brick > 2)
        return false;
    if (brick != 0 && !CPhoneDevice::HasTiltSensor()) {
        // Tilt here would leave a racket nothing moves: said on the spot, nothing changed.
        CAIGame::SND_PlaySFXSound(SND_MENU_BACK);
        CAIGame::ShowNotice(kNoTiltSensor);
        return true;
    }
    CAIGame::SND_PlaySFXSound(SND_MENU_CONFIRM);
    CAIGame::m_isGyroscope = brick != 0;
    if (brick != 0)
        CAIGame::m_nGyroscopeMode = brick - 1;  // touch control keeps the last tilt mode
    CAIGame::SaveWrite();                       // which also puts the racket's speeds back to their start values
    return true;
}

}  // namespace brick_screens

// ---- The racket's touch zone at the bottom of level play

int CAIGame::TouchZoneAnim(int location, bool wide)
{
    switch (location) {
    case 1: return wide ? 9 : 8;
    case 2: return wide ? 11 : 10;
    case 3: return wide ? 13 : 12;
    case 5: return wide ? 15 : 14;
    case 6: return wide ? 17 : 16;
    default: return wide ? 7 : 4;
    }
}

void CAIGame::PaintRacketTouchRect()
{
    const int sw = Screen_Width(), sh = Screen_Height();
    ViDuz::SetClip(0, 0, sw, sh);
    const bool wide = sw > 640;
    if (s_TouchZoneAnim) {
        s_TouchZoneAnim->SetAnimIfDiferent(TouchZoneAnim(g_current_place_ForDisplay, wide));
        s_TouchZoneAnim->PaintAnimByScrPos(wide ? CGame::GetLogicWidthOffset() : 0, sh - 55);
    }
    if (s_stateCurrent != STATE_INGAME)
        return;
    const bool still = s_stateNext < 0 && !IsInCinematic();
    CGame* game = CGame::GetGame();
    if (s_pTouchZoneEffect) {
        s_pTouchZoneEffect->SetVisible(still);
        if (still && game)
            game->SetEffectPositionByRealScr(s_pTouchZoneEffect, sw / 2, sh - 20);
    }
    pravik::video::ITexture* image = s_TouchPointImage.get();
    const bool point = still && image && CAIRacket::IsRacketTouchDown() &&
                       CAIRacket::IsTouchPointInTouchRect(s_racket_target_x, s_racket_target_y);
    if (point) {
        const int w = int(image->getWidth()), h = int(image->getHeight());
        const int x = std::clamp(s_racket_target_x - w / 2, 0, std::max(0, sw - w));
        const int y = int(sh * 0.92f);
        ViDuz::DrawImage(image, x, y, 0, 0);
        if (s_pTouchZoneTrail) {
            s_pTouchZoneTrail->SetVisible(true);
            if (game)
                game->SetEffectPositionByRealScr(s_pTouchZoneTrail, x + w / 2, y + h / 2);
        }
    } else if (s_pTouchZoneTrail) {
        s_pTouchZoneTrail->SetVisible(false);
    }
}
