#pragma once
// The native interactive-music container "3/Music/m_interactive.kzn": not read by the game (its
// music is tracker modules); heard through `quendrax-tool play` and `quendrax-tool kzn`.

#include <string>

namespace qdata {

class DataFolder;

// Stereo PCM at 32000 Hz: an intro of 2 s; "calm" and "action", 4 s each and aligned, that
// cross-fade in 0.5 s keeping their position; an ending of 3 s with an upbeat of 8000 frames and
// a tail from frame 80000, reached from either at the exit cue.
std::string composeInteractiveMusic();
void addInteractiveMusic(DataFolder& folder);

}  // namespace qdata
