// The scripted player's one finger on the touch pad, at screen (logic) pixels; its own id keeps
// it apart from a script's fingers.
#pragma once

namespace autoplay {

struct Finger {
    bool down = false;
    int x = 0, y = 0;  // where it is
    int stage = 0;     // a tap: 1 pressed, released next frame
};

const Finger& FingerNow();
void ForgetFinger();  // the finger's state dropped as it is, without lifting it

void Press(int x, int y);
void MoveFinger(int x, int y);
void LiftFinger();
// A tap: the finger goes up, comes down at (x, y) and goes up the next frame. False while one
// is under way.
bool Tap(int x, int y);
// The second half of a tap under way; true when it took this frame.
bool FinishTap();

}  // namespace autoplay
