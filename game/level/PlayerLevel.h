// A player's level file played in place of a story level: `quendrax --play FILE` and the Custom
// levels page. The level's item is the file compiled at the moment it is opened (no rebuild); it
// stands in for a level of its location (its scene, host and music, the story's rules),
// and leaves the story's progress alone: its best score is kept with the player's sets.
#pragma once

#include "game/level/LevelText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace playerlevel {

// Compiles `path` and makes it the level to play; false with `error` (file, line, column) when it
// does not compile. `returnState`: the screen the level's end leads back to; `exitAfter`: the
// program ends after the level's tally instead (--play).
bool Open(const std::string& path, leveltext::Error& error, int returnState, bool exitAfter);
void Close();

bool Active();
const std::string& Path();
const std::vector<uint8_t>& Bytes();
int Location();  // 0-6: its "location" line, else the background-element's set, else 0
int Clock();     // seconds from its "clock" line, -1 without one
int Music();     // 0-12 from its "music" line, -1 without one
// The story level whose place it takes: Location() * 13 + 1, or its location's boss level when it
// holds a boss, which the story lets fight only there (its entry, ball speed and HUD come with it).
int StandInLevel();
int ReturnState();
bool ExitAfter();

// --play: the level waits for the title screens to pass, then starts at once.
void SetPendingStart(bool pending);
bool PendingStart();

// Starts it as the level selection starts a level: its loading, then its start panel.
void Start();

// Its title as the start panel names it (UTF-8): its purpose line's first sentence, else
// its file's name.
const std::string& Title();

// The text id naming where the pause menu's and the tally's way back leads: "World Map" (227)
// for the story, "Custom levels" or "Level editor" for a player's level played from them.
int WayBackText();
// The question before that way back (211 "Quit to the world map?" for the story), naming it too.
int WayBackQuestion();

// Where leaving a level for `storyTarget` leads: the player's level's own return screen while
// one is played, but the main menu stays the main menu. With --play the program ends instead
// (and the story target is kept).
int LeaveTo(int storyTarget);

// Its end: the best score kept; true when it is a new best.
bool RecordEnd(int score);

}  // namespace playerlevel
