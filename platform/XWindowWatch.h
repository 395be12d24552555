#pragma once
// The desktop window's X connection watched instead of trusted: a protocol error (a window
// another program destroyed, say) or a lost connection is noted, never fatal inside Xlib, and the
// window's own destruction is seen in its events. The main loop asks each turn and ends the game
// in its own time. Nothing is watched off X11 (Wayland, headless).

#include <SDL2/SDL.h>

#include <string>

namespace platform {

// Once the window exists: Xlib's handlers that would end the process are replaced.
void watchXWindow(SDL_Window* window);
// True for the event that tells the watched window is destroyed (SDL's system events must be on).
bool xWindowDestroyed(const SDL_Event& event);
// True once, at the first turn after the window or its connection was lost; `line` says why.
bool takeXWindowLoss(std::string& line);
// True from the first loss on: nothing more is to be asked of the window.
bool xWindowLost();
// Asks the X server, in one round trip, whether the watched window is still there; a window gone
// or a connection lost becomes the loss. True where nothing is watched.
bool xWindowAlive();

// The handlers' own work, apart from Xlib, for the tests: an error's code, or the connection's end.
void noteXError(int code);
void noteXConnectionLost();
void noteXWindowDestroyed();
void resetXWindowWatch();

}  // namespace platform
