#pragma once
// The files of the levels folder, built into the data builder: path under levels/ and text.

#include <cstddef>

namespace qdata {

struct LevelFile {
    const char* path;
    const char* text;
};

extern const LevelFile kLevelFiles[];
extern const size_t kLevelFileCount;

}  // namespace qdata
