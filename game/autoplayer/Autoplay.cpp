// The scripted player: one finger on the touch pad, moved once a frame after the game's update,
// as a script's finger arrives between two frames. It plays only while a script runs.
// Each level it plays starts the game's random generator from one state, so that a level plays
// the same whether it is the first of a run or follows others.
// On the screens around a level it taps its way on; in play the player chosen plays.
#include "game/autoplayer/Autoplay.h"

#include "framework/AppPlaybook.h"
#include "framework/CRandom.h"
#include "framework/ScreenGeometry.h"
#include "game/autoplayer/AutoplayFinger.h"
#include "game/autoplayer/AutoplayPlayers.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CAITouchObj.h"

#include <charconv>

namespace autoplay {

namespace {

constexpr int kTapEvery = 20;  // frames between taps on the screens around a level

bool s_on = false;
int s_menuTimer = 0;

// The centre of the tally's "Next Level" button, once it is offered.
bool nextButton(int& x, int& y)
{
    if (!CAIGame::m_bShowLevelCompleteWhenLoading || CAIGame::s_touch_vector.length < 1 ||
        !CAIGame::s_touch_vector.data || !CAIGame::s_touch_vector.data[0])
        return false;
    for (const CAITouchObj* o : *CAIGame::s_touch_vector.data[0])
        if (o && o->m_slot == 4 && o->m_key == 8) {
            x = o->m_x + o->m_w / 2, y = o->m_y + o->m_h / 2;
            return true;
        }
    return false;
}

void screens()
{
    if (++s_menuTimer < kTapEvery)
        return;
    int x = Screen_Width() / 2, y = Screen_Height() / 2;
    nextButton(x, y);
    if (Tap(x, y))
        s_menuTimer = 0;
}

}  // namespace

bool Command(const std::vector<std::string_view>& words)
{
    unsigned seed = 1;
    const bool novice = !words.empty() && words[0] == "novice";
    if (words.size() == 2 && (words[0] == "casual" || novice)) {
        const auto [end, ec] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), seed);
        if (ec != std::errc() || end != words[1].data() + words[1].size())
            return false;
    } else if (words.size() != 1 || (words[0] != "on" && words[0] != "off" && words[0] != "casual" && !novice)) {
        return false;
    }
    const bool on = words[0] != "off";
    if (!on)
        LiftFinger();
    ForgetFinger();
    s_on = on, s_menuTimer = 0;
    ChoosePlayer(words[0] == "casual" || novice, novice, seed);
    return true;
}

bool IsOn() { return s_on; }

void Frame()
{
    if (!s_on || !IsScriptedRun())
        return;
    if (FinishTap())
        return;
    switch (CAIGame::s_stateCurrent) {
    case STATE_INGAME:
        if (CAIGame::IsInCinematic() || CAIGame::_isGamePaused)
            LiftFinger();
        else
            PlayFrame();
        break;
    case STATE_LOADING:
    case STATE_SHOW_BABE:
    case STATE_LEVEL_START:
    case STATE_LEVEL_SPECIALEND:
    case STATE_GAME_POPUP_BOX:
        LiftFinger();
        screens();
        break;
    default: LiftFinger(); break;
    }
}

void LevelLoads()
{
    if (s_on)
        CRandom::GetRandom()->Reseed(PlayerSeed());
}

void PlayStarts()
{
    if (!s_on)
        return;
    LevelLoads();
    LiftFinger();
    ForgetFinger();
    s_menuTimer = 0;
    PlayerStartsLevel();
}

void Reset()
{
    LiftFinger();
    ForgetFinger();
    s_on = false, s_menuTimer = 0;
    ForgetPlayer();
}

}  // namespace autoplay
