#pragma once
// Menus without a mouse (KeyFocus.cpp): the desktop's keys act through the touch registry.

namespace keyfocus {

// How far the drawn frame reaches outside the focus's region: a label beside a control keeps
// further off than this to stay in sight.
constexpr int kFrameReach = 11;

void Key(int sym, bool down);  // a key or gamepad button (the platform's symbols)
void Update();                 // once a frame, before the touch pass
void Paint();                  // the focus, over all the frame's screen draws
bool Shown();                  // a focus is drawn now (the last input was a key or a pad)
int ShownEntry();              // the list entry a shown focus is on, else -1
void FocusFirst();             // the focus back on the screen's buttons, at its main action
void Clear();                  // no focus shown
// The focus's region, false when there is none; a screen whose list scrolls under the focus
// moves it to the button that now holds its entry.
bool Region(int& x, int& y, int& w, int& h);
void MoveTo(int x, int y, int w, int h);

// A control the touch registry does not hold (a slider): a stop for the focus until the screen
// changes, re-added each frame it is there; Left and Right on it call step(id, -1 or 1).
void AddSlider(int id, int x, int y, int w, int h, void (*step)(int id, int direction));

}  // namespace keyfocus
