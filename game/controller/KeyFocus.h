#pragma once
// Menus without a mouse (CAIGame_keyfocus.cpp): the desktop's keys act through the touch registry.

namespace keyfocus {

void Key(int sym, bool down);  // a key or gamepad button (the platform's symbols)
void Update();                 // once a frame, before the touch pass
void Paint();                  // the focus, over the frame's 2D layer
void FocusFirst();             // the focus on the first button in reading order
void Clear();                  // no focus shown

}  // namespace keyfocus
