/*
 * Thin wrappers over the game's level layer: Compile passes an empty string and false, and turns a
 * failure into the error's text; Print forwards unchanged.
 */
#include "tools/formats/LevelText.h"

#include "game/level/LevelText.h"

namespace formats::level {

std::vector<uint8_t> Compile(const std::string& text, std::string* error)
{
    leveltext::Error e;
    std::vector<uint8_t> bytes = leveltext::Compile(text, "", &e, false);
    if (bytes.empty() && error)
        *error = e.Text();
    return bytes;
}

bool Print(const uint8_t* bytes, size_t size, std::string& out, std::string* error)
{
    return leveltext::Print(bytes, size, out, error);
}

}  // namespace formats::level
