#pragma once
// The fuzz targets linked into the replay program, by name (the table is written by the build).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct ReplayTarget {
    const char* name;
    int (*input)(const uint8_t* data, size_t size);
    std::vector<std::string> (*seeds)();
};

extern const ReplayTarget kReplayTargets[];
extern const size_t kReplayTargetCount;

}  // namespace fuzz
