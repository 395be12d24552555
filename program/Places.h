#pragma once
// Where the program finds its data and keeps its save, sound cache and settings.
//  - Run from a folder holding app/native/data/ (the build tree's run/, every test), or with no
//    data found anywhere: the data there and the save in <that folder>/data/, as the game always
//    had them.
//  - Installed: the data beside the program (<prefix>/share/quendrax/app/native/data/ for
//    <prefix>/bin/quendrax), or --data DIR; the save under $XDG_DATA_HOME/quendrax/ (by default
//    ~/.local/share/quendrax/), the window settings and key bindings under
//    $XDG_CONFIG_HOME/quendrax/ (~/.config/quendrax/), the sound cache under
//    $XDG_CACHE_HOME/quendrax/ (~/.cache/quendrax/). A run folder keeps all of them in
//    <that folder>/data/.
// The game's own files (by name: the save and its set-aside copies, window.cfg and keys.cfg, the
// sound cache's files) that an older run left in <working directory>/data/, or in the save folder
// before settings and cache had their own, are moved to their places, each through a temporary
// name; a player's files there stay. What a kill left of a move or a save is cleaned and the move
// finished at the next start. When two saves meet, the one that won more takes the save's name and
// the other is set aside beside it as wzt5.sav.other-N; the player is told, from a note on disk
// written before the move, so that a kill does not lose it.
// Every folder is absolute and ends in a slash.

#include <string>

struct Places {
    std::string data;
    std::string save;
    std::string config;  // window settings, key bindings
    std::string cache;   // the sound cache
    bool ok = false;     // false: `error` says why, in one line
    std::string error;
};

struct PlaceInputs {
    std::string cwd;            // the working directory
    std::string exe;            // the program's own path
    std::string dataOption;     // --data DIR, or empty
    std::string xdgDataHome;    // $XDG_DATA_HOME, or empty
    std::string home;           // $HOME, or empty
    std::string xdgConfigHome;  // $XDG_CONFIG_HOME, or empty
    std::string xdgCacheHome;   // $XDG_CACHE_HOME, or empty
};

// "<$VARIABLE>/quendrax/" when the variable holds an absolute path, else "<home>/<fallback>/quendrax/",
// else empty: the XDG rule for each of the three folders.
std::string xdgFolder(const std::string& variable, const std::string& home, const char* fallback);

Places findPlaces(const PlaceInputs& in);        // chooses; touches nothing
std::string saveFilePath(const Places& places);  // the save file in places.save
// Makes the folders and moves older files to them; false (with a line) when the save folder
// cannot be made. The config and cache folders may stay unmade: the game then runs without them.
bool preparePlaces(const Places& places, const std::string& cwd);
