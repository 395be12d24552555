/*
 * Drives one simulated touch-pad finger. Its state lives in s_finger, and every event converts
 * logic pixels to the pad's 320 by 480 space under one fixed id. A tap spans two frames: Tap
 * presses, and FinishTap lifts on the next call.
 */
#include "game/autoplayer/AutoplayFinger.h"

#include "framework/CGame.h"
#include "framework/CTouchPad.h"
#include "framework/ScreenGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace autoplay {

namespace {

// The finger's touch-pad id: apart from the ids of a script's own fingers.
void* const kFinger = reinterpret_cast<void*>(intptr_t(0x5A17));

Finger s_finger;

CTouchPad* pad()
{
    CGame* game = CGame::GetGame();
    return game ? game->GetTouchPad() : nullptr;
}

// Logic pixels to the touch pad's 320 x 480 input space.
int inX(int x) { return int(std::lround(double(x) * 320.0 / std::max(1, Screen_Width()))); }
// max(1, ...) guards against a zero size; on a 960-high screen, y = 480 becomes 240.
int inY(int y) { return int(std::lround(double(y) * 480.0 / std::max(1, Screen_Height()))); }

}  // namespace

const Finger& FingerNow() { return s_finger; }

void ForgetFinger() { s_finger = Finger{}; }

void Press(int x, int y)
{
    if (CTouchPad* p = pad()) {
        p->PadTouchEvent(inX(x), inY(y), kFinger, 1);
        // The state changes only when a touch pad exists.
        s_finger.down = true, s_finger.x = x, s_finger.y = y;
    }
}

void MoveFinger(int x, int y)
{
    if (x == s_finger.x && y == s_finger.y)
        return;
    if (CTouchPad* p = pad()) {
        p->PadMoveEvent(inX(x), inY(y), kFinger);
        s_finger.x = x, s_finger.y = y;
    }
}

void LiftFinger()
{
    if (!s_finger.down)
        return;
    if (CTouchPad* p = pad())
        p->PadUntouchEvent(inX(s_finger.x), inY(s_finger.y), kFinger, 1);
    s_finger.down = false;
}

bool Tap(int x, int y)
{
    if (s_finger.stage != 0)
        return false;
    // A held finger is released before the new press.
    LiftFinger();
    Press(x, y);
    s_finger.stage = 1;
    return true;
}

bool FinishTap()
{
    if (s_finger.stage == 0)
        return false;
    LiftFinger();
    s_finger.stage = 0;
    return true;
}

}  // namespace autoplay
