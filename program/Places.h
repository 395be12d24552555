#pragma once
// Where the program finds its data and keeps its save, sound cache and settings.
//  - Run from a folder holding app/native/data/ (the build tree's run/, every test), or with no
//    data found anywhere: the data there and the save in <that folder>/data/, as the game always
//    had them.
//  - Installed: the data beside the program (<prefix>/share/quendrax/app/native/data/ for
//    <prefix>/bin/quendrax), or --data DIR; the save under $XDG_DATA_HOME/quendrax/ (by default
//    ~/.local/share/quendrax/). A save left in <working directory>/data/ by an older run is moved
//    there once, when the new folder holds none.
// Every folder is absolute and ends in a slash.

#include <string>

struct Places {
    std::string data;
    std::string save;
    bool ok = false;  // false: `error` says why, in one line
    std::string error;
};

struct PlaceInputs {
    std::string cwd;          // the working directory
    std::string exe;          // the program's own path
    std::string dataOption;   // --data DIR, or empty
    std::string xdgDataHome;  // $XDG_DATA_HOME, or empty
    std::string home;         // $HOME, or empty
};

Places findPlaces(const PlaceInputs& in);                          // chooses; touches nothing
bool preparePlaces(const Places& places, const std::string& cwd);  // makes the save folder, moves an old save
