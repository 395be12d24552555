#pragma once
// The Controls screen's keys and pad (KeysPanel.cpp): a panel over the hub.

namespace keys_panel {

constexpr int kLayer = 2, kDoneSlot = 36;  // where the keys' focus opens: Done changes nothing
constexpr int kNoSlot = 37;                // Reset's question: No, where its focus opens

void Open();
void Close();
bool IsOpen();
bool Update();  // true while open: the hub under it does nothing
void Paint();
int FocusSlot();               // where the keys' focus opens: Done, or No while Reset asks
bool Key(int sym, bool down);  // true when the panel took the key (Escape at its question, Down to Done)

}  // namespace keys_panel
