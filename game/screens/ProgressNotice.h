#pragma once
// The notice over the current screen when progress cannot be kept (platform/Notices.h): a band
// with a text of the string table and, for a set-aside save, where its copy is. It never takes
// a touch or a key; each shows for a few seconds of the game clock, one after the other.

#include <functional>

#include "platform/Notices.h"

namespace progress_notice {

constexpr int kShowMs = 6000;

// Takes the next waiting notice when none shows; called once a frame over every screen.
void Paint();
// The text id a notice shows, or -1 (tests).
int TextOf(int cause);
// The notice on screen now, or -1 (tests).
int Showing();
// DONE runs once the notice of CAUSE has shown its time (what keeps it across a kill then goes).
void WhenShown(platform::Notice cause, std::function<void()> done);
// Nothing shows and nothing waits (tests).
void Reset();

}  // namespace progress_notice
