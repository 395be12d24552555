#pragma once
// The game's texts: an English text for every string id the game shows; the other languages
// come from the translators' PO files (Translations.h).

#include <string>
#include <vector>

namespace qdata {

constexpr int kTextCount = 1500;

// Ids 0..1499; ids the game never shows are empty.
std::vector<std::string> englishTexts();

}  // namespace qdata
