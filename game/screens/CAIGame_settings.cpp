// The game settings (44: language, story texts, erase progress) and the control settings (43:
// touch control or one of two tilt modes). Both are brick screens run by the hubs' machinery;
// here are what their bricks change and how their captions and markers follow. Every change is
// saved at once.
#include "game/controller/CAIGame.h"
#include "game/screens/BrickScreens.h"

namespace brick_screens {

namespace {

constexpr int kSoundPick = 56;
constexpr int kStoryShown = 1130, kStoryHidden = 1131;
constexpr int kStorySpecial[2][3] = {{10, 38, 66}, {9, 37, 65}};   // hidden, shown; by language 5-7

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
    if (state == STATE_GAME_SETTING) {
        if (brick == 1) {
            CAIGame::SND_PlaySFXSound(kSoundPick);
            CAIGame::_story = !CAIGame::_story;
            CAIGame::SaveWrite();
            return true;
        }
        if (brick == 2)
            CAIGame::s_confirm = 6;   // the erase-progress question
        return false;
    }
    if (state != STATE_CONTROL_SETTING || brick < 0 || brick > 2)
        return false;
    CAIGame::SND_PlaySFXSound(kSoundPick);
    CAIGame::m_isGyroscope = brick != 0;
    if (brick != 0)
        CAIGame::m_nGyroscopeMode = brick - 1;   // touch control keeps the last tilt mode
    CAIGame::SaveWrite();   // which also puts the racket's speeds back to their start values
    return true;
}

}  // namespace brick_screens
