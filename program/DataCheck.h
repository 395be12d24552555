#pragma once
// Before anything is written: is the chosen data folder the game's data? A run with none says where
// it looked and how to make or name data; a folder of other files is told apart from game data with
// files missing, which the builder's manifest (manifest.txt, every file it wrote) names.

#include <string>
#include <vector>

struct DataCheck {
    bool ok = false;
    std::vector<std::string> lines;  // one or two lines for the terminal when !ok
};

// `data`: the folder chosen (absolute, ending in a slash); `named`: it was given with --data;
// `beside`: where an installed program looks (<prefix>/share/quendrax/app/native/data/);
// `builderBeside`: the data builder sits beside the program (a build tree), so the hint is to
// make data with it; else the hint names the data package.
DataCheck checkData(const std::string& data, bool named, const std::string& beside, bool builderBeside);

// Whether quendrax-data sits, runnable, in the program's own folder.
bool builderBesideProgram(const std::string& exe);

// The installed program's data folder, from the program's own path.
std::string dataBesideProgram(const std::string& exe);
