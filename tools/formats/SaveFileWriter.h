// Writes save records "wzt5.sav" (layout in game/controller/SaveRecord.h) from a plain field struct.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/controller/SaveRecord.h"

namespace formats::save {

using Fields = SSaveFields;

std::vector<uint8_t> Record(const Fields& fields);       // exactly 2000 bytes, sealed as the game writes it
std::vector<uint8_t> OlderRecord(const Fields& fields);  // without the seal, as older saves were
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);  // false when it cannot

}  // namespace formats::save
