// Players' level sets: folders of level files read at run time, no rebuild needed. A set is a
// folder (the player's own under $XDG_DATA_HOME/quendrax/levels/SET/, or one under --levels DIR)
// of `*.level` files and an optional `set.txt`:
//
//   title Arches and rings       the set's title (else the folder's name)
//   author Ann                   who made it
//   order arch.level ring.level  the levels' order (one or more lines); the rest follow by name
//
// Every file is hostile input: sizes are capped, each level is compiled with the checks a shipped
// level passes, and a fault is kept as one line naming its file, line and column.
#pragma once

#include "game/level/LevelText.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace levelsets {

constexpr size_t kMaxFileBytes = leveltext::kMaxTextBytes;  // a level or set.txt larger than this is refused
constexpr int kMaxSets = 64;                                // sets read from one folder
constexpr int kMaxLevels = 200;                             // levels listed from one set, in the set's order
constexpr int kMaxNames = 100000;                           // directory entries looked at in one folder

struct Level {
    std::string file;      // its name in the set's folder: "arch.level"
    std::string path;      // absolute
    std::string title;     // its first comment line, else the file's name (UTF-8)
    bool checked = false;  // compiled: ok and error hold
    bool ok = false;
    std::string error;       // when !ok: "FILE:LINE:COLUMN: why"
    leveltext::Error fault;  // the same, to be said in the player's language
};

struct Set {
    std::string name;  // the folder's name
    std::string path;  // the folder, ending in '/'
    std::string title, author;
    std::vector<Level> levels;
    int found = 0;           // level files the folder holds: more than levels.size() past kMaxLevels
    std::string error;       // a fault of set.txt or of the folder ("" when none); the set lists all the same
    leveltext::Error fault;  // the same, to be said in the player's language
};

struct SetInfo {
    std::string title, author;
    std::vector<std::string> order;
};

// The folders sets are looked for in, the player's own first. By default the player's own only.
void SetFolders(const std::vector<std::string>& folders);
const std::vector<std::string>& Folders();

// $XDG_DATA_HOME/quendrax/levels/ (or ~/.local/share/quendrax/levels/), ending in '/'; the
// folder a new set is made in. Not made here.
std::string PlayerFolder();

// Every set of every folder (a folder holding level files itself is one set too), each with
// its levels compiled unless `compile` is false; by folder, then by name as people read it
// (reading_order), at most kMaxSets a folder. `fault`, when given, names a folder that is there
// but cannot be read, and why; `found`, when given, receives how many sets the folders hold,
// those past the limit too.
std::vector<Set> List(bool compile = true, std::string* fault = nullptr, size_t* found = nullptr);

// The set in folder `path` (ending in '/' or not): its levels in set.txt's order, the rest by
// name as people read it.
Set ReadSet(const std::string& path, bool compile = true);

// Reads and compiles one listed level: its title, ok and error. The bytes read.
size_t Compile(Level& level);

// A level file's title: its purpose line's first sentence (after a byte order mark, if the file
// starts with one), else the file's name without ".level" (UTF-8).
std::string Title(const std::string& path);

bool ParseSetFile(std::string_view text, const std::string& file, SetInfo& info, leveltext::Error& error);

// A level file's text as the game reads one: a regular file of at most kMaxFileBytes, never
// waited on (a FIFO named like a level is no file); false with the fault naming the file.
bool ReadLevelText(const std::string& path, std::string& text, leveltext::Error& error);

// A level file read (within kMaxFileBytes) and compiled as a level to play.
// `doc`, when given, receives what was read (its header and play lines included).
bool LoadLevel(const std::string& path, std::vector<uint8_t>& bytes, leveltext::Error& error,
               leveltext::Document* doc = nullptr);

// A fault of reading or compiling a player's file as the terminal says it: a text of the string
// table's in the terminal's language (base/TerminalText.h), a line of the system's as it came.
std::string TerminalLine(const leveltext::Error& fault);

// A player's text as the game shows it: UTF-8 kept, a broken sequence and a control each one
// replacement mark (U+FFFD), at most `most` characters. A character the language's font lacks
// is left for the drawing to mark.
std::string Displayable(std::string_view text, size_t most = 60);

// Best scores of players' levels, kept in PlayerFolder()'s scores.txt by the set's folder name
// and the file's name, so a set keeps them when its folder moves. Lines keyed by a whole path
// (as they once were) are read as the same key.
std::string ScoreKey(const std::string& path);
std::map<std::string, int> ReadScores();               // by ScoreKey
int BestScore(const std::string& path);                // 0 when none
bool RecordScore(const std::string& path, int score);  // true when it is a new best (and was kept)

}  // namespace levelsets
