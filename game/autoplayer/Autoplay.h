// The scripted player of "test autoplay on": it reads the screen as a player would and answers
// with one finger on the touch pad, never with the racket's own fields. In play it keeps the
// racket under the ball that reaches the racket's line first, serves a held ball with a tap and
// taps again to fire an add-on; on the screens around a level it taps its way on (the loading's
// last step, the host's picture, the start panel, the tally's "Next Level").
#pragma once

#include <string_view>
#include <vector>

namespace autoplay {

// The test line's words after "autoplay": "on", "off", "casual [SEED]" (the playtest player:
// a person's reaction time, hand speed and aim; SEED a number, 1 when left out) or "novice
// [SEED]" (a slower person who follows the ball without aiming); false otherwise.
bool Command(const std::vector<std::string_view>& words);
bool IsOn();
void Frame();       // once a frame, after the game's update: the finger's next move
void LevelLoads();  // a level is about to be built
void PlayStarts();  // a level's play begins (not a return from the pause menu)
void Reset();       // off, finger forgotten

}  // namespace autoplay
