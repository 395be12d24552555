#pragma once
// Names of numbered items in animator attributes: a prefix and one character whose code is the
// item's number. Lists stop at 255 items, past which names would repeat.

#include <string>

namespace pravik::scene {

constexpr unsigned kMaxNumberedItems = 255;
constexpr unsigned kEditorFlag = 2;  // SAttributeReadWriteOptions::Flags: written for an editor

inline std::string numberedName(const char* prefix, unsigned number)
{
    return std::string(prefix) + char(number & 0xff);
}

}  // namespace pravik::scene
