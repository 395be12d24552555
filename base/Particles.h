#pragma once
// Korean particles after a word filled in at run time. A translation writes the pair as Korean
// software does ("을(를)", "이(가)", "은(는)", "과(와)", "(으)로", "(이)라는"): the fill puts in its
// place the one the word's last sound takes, and leaves the pair where that sound cannot be told
// (a Latin word, a path), where it still reads right.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace base::particles {

// How a word ends read aloud: ㄹ takes 로 as a vowel does, and every other particle as a consonant.
enum class Ending { Unknown, Vowel, Rieul, Consonant };

// The last sound of UTF-8 `word`, closing quotes after it left out: its last Hangul
// syllable's final, or its number read in Korean (3 삼, 10 십, 100 백); Unknown for anything else.
Ending EndingOf(std::string_view word);

struct Pair {
    const char* written;         // "을(를)"
    const char* afterConsonant;  // "을"
    const char* afterVowel;      // "를"
};
extern const Pair kPairs[];
extern const size_t kPairCount;

// The particle of `pair` a word with `ending` takes; the pair as written for Unknown.
const char* Choose(const Pair& pair, Ending ending);

// `rest` is the text after the filled-in `word`. Where it starts with a pair (after a closing
// quote), appends that much of `rest` to `out` with the pair chosen for `word`, and returns
// the bytes of `rest` it stands for; 0, appending nothing, otherwise.
size_t Fit(std::string_view word, std::string_view rest, std::string& out);

// The same over a text's units as its string table stores them (glyph indices in Korean), `units`
// turning UTF-8 into them.
size_t Fit(std::string_view word, std::wstring_view rest, std::wstring& out,
           const std::function<std::wstring(std::string_view utf8)>& units);

}  // namespace base::particles
