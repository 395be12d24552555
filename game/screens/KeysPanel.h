#pragma once
// The Controls screen's keys and pad (KeysPanel.cpp): a panel over the hub.

namespace keys_panel {

constexpr int kLayer = 2, kDoneSlot = 36;  // where the keys' focus opens: Done changes nothing

void Open();
void Close();
bool IsOpen();
bool Update();  // true while open: the hub under it does nothing
void Paint();

}  // namespace keys_panel
