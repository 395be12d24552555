#pragma once
// The string tables' texts in every language: English from the builder's own table, the other
// eight from the translators' PO files (po/<lang>.po) built into the builder.

#include "Po.h"

#include <string>
#include <vector>

namespace qdata {

struct LanguageTexts {
    std::vector<std::string> texts;     // kTextCount entries, UTF-8
    std::vector<std::string> problems;  // "file: what": ids lacking or added, stale or fuzzy entries
    std::vector<std::string> faults;    // characters the language cannot draw: the build stops
    int translated = 0;                 // ids whose text came from the PO file
};

// `english` with the catalogue's translations laid over it: an entry missing, fuzzy, empty or
// written for another English text leaves the English in place.
LanguageTexts compileTexts(const std::vector<std::string>& english, const PoCatalogue& po, int language,
                           const std::string& name);

// Language 0-8 (en fr de it sp cn jp ko br) from the built-in PO files; English for 0 and for a
// language without a file.
LanguageTexts languageTexts(int language);

// A language's table against the English, over the ids English has a text for: how many, how
// many of them are empty, start with a language's code and a blank ("fr Play"), or equal the English.
struct TableSummary {
    int texts = 0, empty = 0, marked = 0, same = 0;
};
TableSummary summarizeTable(int language);

// Text `id` of language 0-8 as a picture shows it: break marks taken out. The tables are compiled
// once.
std::string pictureText(int language, int id);

// A text as the string table stores it: Chinese, Japanese and Korean write line breaks as the two
// characters '\' 'n' and get '|' break points where their lines may end (between words in Korean,
// between characters but not before closing punctuation in Chinese and Japanese).
std::u32string tableText(const std::string& utf8, int language);

// Language 0-8's own name as its speakers write it, on the language grid's flags; a '\n' splits
// a name too long for one line. "" for any other.
std::string ownLanguageName(int language);
// The size a flag's name is drawn at (a two-line name 4 smaller), and the room it has.
constexpr int kFlagNameSize = 24, kFlagNameWidth = 119;

// The characters (code points) of every text of a language, space included, ascending.
std::vector<char32_t> charactersOf(const std::vector<std::string>& texts, int language);

}  // namespace qdata
